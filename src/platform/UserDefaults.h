#pragma once
// The standard defaults: a dictionary of settings kept in a plist file.
// Values are read from the file on first use; changes stay in memory until
// synchronize() writes them.
#include "platform/Plist.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class UserDefaults {
public:
    // The standard file, Library/Preferences/qmbclient.plist under the
    // application home, located afresh at each load and write.
    UserDefaults();
    // A defaults file at an explicit path.
    explicit UserDefaults(std::string path);

    std::string path() const;

    std::optional<PlistValue> objectForKey(std::string_view key) const;
    // Texts; numbers and booleans answer their decimal text.
    std::optional<std::string> stringForKey(std::string_view key) const;
    // Numbers, booleans (0/1) and texts that begin with a number; else 0.
    std::int64_t integerForKey(std::string_view key) const;
    // Booleans, non-zero numbers, texts beginning with Y, y, T, t or 1-9; else false.
    bool boolForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    std::optional<std::string> dataForKey(std::string_view key) const;
    std::optional<PlistValue::Array> arrayForKey(std::string_view key) const;
    std::optional<PlistValue::Dictionary> dictionaryForKey(std::string_view key) const;

    // A null value removes the key.
    void setObject(std::string_view key, PlistValue value);
    void setString(std::string_view key, std::string value);
    void setInteger(std::string_view key, std::int64_t value);
    void setBool(std::string_view key, bool value);
    void setDouble(std::string_view key, double value);
    void setData(std::string_view key, std::string bytes);
    void removeObjectForKey(std::string_view key);

    // Writes the values when they changed since the last load or write.
    // True when the file now holds what is in memory.
    bool synchronize();
    // Rereads the file, dropping unsaved changes. A missing file reads as no
    // values; false (and no values) when the file is unreadable or is not a
    // dictionary plist.
    bool reload();

private:
    const PlistValue& values() const;
    bool load() const;

    std::string m_path;  // empty: the standard file
    mutable PlistValue m_values = PlistValue::dictionary();
    mutable bool m_loaded = false;
    mutable bool m_dirty = false;
};

// The defaults of the process. Until one is installed this is the standard file.
UserDefaults& userDefaults();
// Installs defaults (not owned); nullptr restores the standard ones.
void setUserDefaults(UserDefaults* defaults);

}  // namespace platform
