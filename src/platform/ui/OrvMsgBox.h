#pragma once
// The alert functions every user-visible notice goes through. All show the
// alert at once and return; an absent message shows nothing.
#include "platform/ui/UIAlertView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Title of every alert and the standard button captions.
inline constexpr const char* kOrvMsgBoxTitle = "系统提示";
inline constexpr const char* kOrvButtonOK = "确定";
inline constexpr const char* kOrvButtonCancel = "取消";
inline constexpr const char* kOrvButtonYes = "是";
inline constexpr const char* kOrvButtonNo = "否";

using OrvTitleArray = std::optional<std::vector<std::string>>;  // none differs from empty
using OrvDelegate = platform::UIAlertViewDelegate;

// message: NUL-terminated UTF-8 bytes; bytes that are not UTF-8 show nothing.
void OrvMsgBox(const char* message);
void OrvMsgBox3(const char* message, OrvDelegate* delegate, const OrvTitleArray& titles);
void OrvMsgBox2(const char* message, OrvDelegate* delegate);
void OrvMsgBox4(const std::optional<std::string>& message, OrvDelegate* delegate, const OrvTitleArray& titles);
void OrvMsgBox5(const std::optional<std::string>& message, OrvDelegate* delegate, const OrvTitleArray& titles,
                int alignment);
void OrvMsgBox7(const std::optional<std::string>& message, OrvDelegate* delegate, const OrvTitleArray& titles,
                int alignment, int tag);
// OrvMsgBox7 with a delegate the alert keeps while it lives: the answer comes
// even when whoever opened the alert has gone.
void OrvMsgBoxOwning(const std::string& message, std::shared_ptr<OrvDelegate> delegate, const OrvTitleArray& titles,
                     int alignment, int tag);
void OrvMsgBox6(const std::optional<std::string>& message, OrvDelegate* delegate, int alignment, int tag);
// The low 8 bits of dismissWord, when not 0, make the alert go by itself after
// (dismissWord mod 255) seconds: 257, 258 and 259 give 2, 3 and 4 seconds.
void AfxOrvMsgBoxEx(const std::optional<std::string>& message, int alignment, std::uint32_t dismissWord);
