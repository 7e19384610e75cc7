#pragma once
// The process-wide system facts every screen reads: the major version of the
// (emulated) mobile system recorded at launch, with its tests, and the
// keyboard type of code-entry fields.
#include <cstdint>
#include <optional>
#include <string_view>

// Major system version; 0 until the launch records one.
extern std::int8_t g_IPhoneOSVer;
// The version is at least 4.0, respectively 6.0.
extern bool g_bIsIPhone4OS;
extern bool g_bIsIPhone6OS;
// Keyboard type of code-entry fields: 0 until set, 1 the ASCII-capable
// keyboard, 2 the numbers-and-punctuation keyboard.
extern int g_keyType;

// The launch's first step: with a version text, its leading number plus
// 0.005 sets the two flags and its leading integer g_IPhoneOSVer ("6.9.9"
// gives 6 and both flags). Without one nothing changes.
void RecordSystemVersion(std::optional<std::string_view> versionText);

// iOS 5, 7 and 8 or later: g_IPhoneOSVer above 4, 6 and 7.
bool IsOSOver5();
bool IsOSOver7();
bool IsOSOver8();

// The display setting "Keyboard": 1 selects keyboard type 2, 0 type 1; any
// other value keeps the type.
void SetKeyboardType(int nKeyboard);

// Back to the start of a run (tests).
void ResetSystemFunctions();
