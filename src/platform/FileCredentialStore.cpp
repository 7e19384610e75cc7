#include "platform/FileCredentialStore.h"

#include "platform/AtomicFile.h"
#include "platform/Crypto.h"
#include "platform/Paths.h"

#include <openssl/crypto.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform {
namespace {

// Identifies the format; it is also the associated data of the cipher, so a
// file of another format or version never deciphers.
constexpr std::string_view kMagic = "QMBCRED1";
constexpr std::size_t kMaxStoreBytes = 1u << 20;
constexpr std::size_t kMaxKeyFileBytes = 64;

// Clears secret bytes before their memory goes back to the heap.
struct Wiped {
    std::string bytes;
    ~Wiped() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

struct WipedEntries {
    std::map<std::string, std::string, std::less<>> entries;
    ~WipedEntries() {
        for (auto& [name, secret] : entries) OPENSSL_cleanse(secret.data(), secret.size());
    }
};

void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool getU32(std::string_view& in, std::uint32_t& v) {
    if (in.size() < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    in.remove_prefix(4);
    return true;
}

bool getText(std::string_view& in, std::string& out) {
    std::uint32_t len = 0;
    if (!getU32(in, len) || in.size() < len) return false;
    out.assign(in.substr(0, len));
    in.remove_prefix(len);
    return true;
}

// Entries as (length, name, length, secret) pairs, little-endian lengths.
void serialize(const WipedEntries& e, Wiped& out) {
    std::size_t total = 0;
    for (const auto& [name, secret] : e.entries) total += 8 + name.size() + secret.size();
    out.bytes.reserve(total);  // no reallocation leaves a stray copy behind
    for (const auto& [name, secret] : e.entries) {
        putU32(out.bytes, static_cast<std::uint32_t>(name.size()));
        out.bytes += name;
        putU32(out.bytes, static_cast<std::uint32_t>(secret.size()));
        out.bytes += secret;
    }
}

bool deserialize(std::string_view in, WipedEntries& e) {
    while (!in.empty()) {
        std::string name;
        Wiped secret;
        if (!getText(in, name) || !getText(in, secret.bytes)) return false;
        e.entries[std::move(name)] = secret.bytes;
    }
    return true;
}

enum class Load { Ok, Missing, Unreadable };

}  // namespace

FileCredentialStore::FileCredentialStore(std::string folder) : m_folder(std::move(folder)) {}

std::string FileCredentialStore::folder() const {
    if (m_folder.empty()) return Paths::library();
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    return m_folder;
}

namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// The installation key; with `create`, a new one is made when there is none
// (a key file of the wrong size is moved aside first).
std::optional<Wiped> loadKey(const std::string& folder, bool create) {
    const std::string path = folder + "/" + FileCredentialStore::kKeyFileName;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (auto bytes = readWholeFile(path, kMaxKeyFileBytes)) {
            Wiped key{std::move(*bytes)};
            if (key.bytes.size() == crypto::kAes256KeySize) return key;
            if (!create || ::rename(path.c_str(), (path + ".damaged").c_str()) != 0) return std::nullopt;
        } else if (!create || exists(path)) {
            return std::nullopt;
        }
        auto fresh = crypto::randomBytes(crypto::kAes256KeySize);
        if (!fresh) return std::nullopt;
        Wiped key{std::move(*fresh)};
        switch (createFileExclusively(path, key.bytes)) {
        case CreateResult::Created: return key;
        case CreateResult::AlreadyExists: continue;  // another process won; use its key
        case CreateResult::Failed: return std::nullopt;
        }
    }
    return std::nullopt;
}

Load loadEntries(const std::string& folder, const Wiped& key, WipedEntries& out) {
    const std::string path = folder + "/" + FileCredentialStore::kStoreFileName;
    auto file = readWholeFile(path, kMaxStoreBytes);
    if (!file) return exists(path) ? Load::Unreadable : Load::Missing;
    std::string_view body(*file);
    if (body.substr(0, kMagic.size()) != kMagic) return Load::Unreadable;
    body.remove_prefix(kMagic.size());
    auto plain = crypto::aes256GcmOpen(key.bytes, body, kMagic);
    if (!plain) return Load::Unreadable;
    Wiped clear{std::move(*plain)};
    return deserialize(clear.bytes, out) ? Load::Ok : Load::Unreadable;
}

bool saveEntries(const std::string& folder, const Wiped& key, const WipedEntries& entries) {
    Wiped clear;
    serialize(entries, clear);
    auto sealed = crypto::aes256GcmSeal(key.bytes, clear.bytes, kMagic);
    if (!sealed) return false;
    std::string file(kMagic);
    file += *sealed;
    return writeFileAtomically(folder + "/" + FileCredentialStore::kStoreFileName, file);
}

// Without a key: nothing was ever stored when there is no store file either;
// a store file without its key cannot be read.
Load keylessLoad(const std::string& folder) {
    return exists(folder + "/" + FileCredentialStore::kStoreFileName) ? Load::Unreadable : Load::Missing;
}

// Reads the entries for a change. A store that cannot be deciphered is kept
// aside (the key may yet come back) and the change starts from nothing.
bool entriesForChange(const std::string& folder, const Wiped& key, WipedEntries& entries) {
    switch (loadEntries(folder, key, entries)) {
    case Load::Ok:
    case Load::Missing: return true;
    case Load::Unreadable: break;
    }
    entries.entries.clear();
    const std::string path = folder + "/" + FileCredentialStore::kStoreFileName;
    return ::rename(path.c_str(), (path + ".damaged").c_str()) == 0;
}

}  // namespace

bool FileCredentialStore::storeNow(std::string_view name, std::string_view secret) {
    const std::string dir = folder();
    auto key = loadKey(dir, true);
    if (!key) return false;
    WipedEntries entries;
    if (!entriesForChange(dir, *key, entries)) return false;
    auto& slot = entries.entries[std::string(name)];
    OPENSSL_cleanse(slot.data(), slot.size());
    slot.assign(secret);
    return saveEntries(dir, *key, entries);
}

CredentialRead FileCredentialStore::readNow(std::string_view name) {
    const std::string dir = folder();
    WipedEntries entries;
    switch (auto key = loadKey(dir, false); key ? loadEntries(dir, *key, entries) : keylessLoad(dir)) {
    case Load::Ok: break;
    case Load::Missing: return {true, std::nullopt};
    case Load::Unreadable: return {};
    }
    auto it = entries.entries.find(name);
    if (it == entries.entries.end()) return {true, std::nullopt};
    return {true, it->second};
}

bool FileCredentialStore::removeNow(std::string_view name) {
    const std::string dir = folder();
    if (!exists(dir + "/" + kStoreFileName)) return true;
    auto key = loadKey(dir, true);
    if (!key) return false;
    WipedEntries entries;
    if (!entriesForChange(dir, *key, entries)) return false;
    auto it = entries.entries.find(name);
    if (it == entries.entries.end()) return true;
    OPENSSL_cleanse(it->second.data(), it->second.size());
    entries.entries.erase(it);
    return saveEntries(dir, *key, entries);
}

}  // namespace platform
