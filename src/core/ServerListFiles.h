#pragma once
// What the parts of QMBServerListDeal share: "Systerm.cfg" read afresh on
// every access (its "Systerm" section unless a section is named), and the
// configured default address.
#include "core/QMBCHqDataBuffer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QMBCProfileManager;

namespace serverlist {

QMBCHqDataBuffer bufferOf(std::string_view text);

// Points the profile at "Systerm.cfg" and reads it.
void openConfig(QMBCProfileManager& profile);
QMBCHqDataBuffer readKey(const char* key, const char* def = nullptr);
std::int32_t readInt(const char* key, std::int32_t def);
// True once the file holds the value.
bool writeKey(const char* key, std::string_view value);
bool writeInt(const char* key, std::int32_t value);
// The value as UTF-8 text; none when empty or not UTF-8.
std::optional<std::string> readTextObject(const char* key);

// Removes every entry of the key from every section of that name, in the
// lines held; true when one was there.
bool removeEntry(QMBCProfileManager& profile, const char* section, const char* key);
bool hasEntry(const QMBCProfileManager& profile, const char* section, const char* key);

// The configuration's default server address; empty without a configuration.
std::string configuredAddress();

}  // namespace serverlist
