/*
 * Encrypts and decrypts files, streams and in-memory data with a password, derives keys from
 * passwords, and converts bytes to and from Base64. File calls run through cryptFileIntoPath,
 * which settles the password, opens both ends and lets StreamCryptAndPassword move the bytes in
 * chunks before the new file replaces the destination. In-memory calls end in dataCryptWithData,
 * which picks the cipher by type number and fits password and iv to its sizes. The bundle's
 * settings file supplies the default password and the salt, and is read again whenever one is
 * needed.
 */
#include "core/VQCommCrypto.h"

#include "core/QMBCMacFilePath.h"
#include "core/QMBCProfileManager.h"
#include "platform/AtomicFile.h"
#include "platform/Crypto.h"
#include "platform/Paths.h"

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr std::size_t kStreamChunkSize = 4096;
constexpr std::size_t kFileKeySize = 32;
constexpr std::size_t kKeySaltSize = 16;
// The salt, this count and the key size all go into the derived key, so changing any one means
// keys derived earlier can't be made again.
constexpr unsigned kAesKeyRounds = 10000;
constexpr const char* kSettingsFileName = "QMBSystermSetting.ini";
constexpr const char* kFileCryptoSection = "FileCrypto";
constexpr const char* kDefaultPasswordKey = "DefaultPassword";
constexpr const char* kKeySaltKey = "KeySalt";

using platform::crypto::CipherDirection;

void WriteLog(const std::string& text) { QMBCMacFilePath::WriteLog(text); }

[[gnu::format(printf, 1, 2)]] void WriteLogFormat(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    WriteLog(line);
}

// A value of the "FileCrypto" section of the bundle settings; none when the
// file, the section or the key is missing or the value is empty.
std::optional<std::string> fileCryptoSetting(const char* key) {
    const std::string path = platform::Paths::bundle() + "/" + kSettingsFileName;
    QMBCProfileManager profile;
    profile.SetFileName(path.c_str());
    profile.ReadIniFile();
    auto value = profile.GetFileString(kFileCryptoSection, key, "").GetNsString();
    if (!value || value->empty()) return std::nullopt;
    return value;
}

std::optional<std::string> configuredKeySalt() {
    auto hex = fileCryptoSetting(kKeySaltKey);
    if (!hex) return std::nullopt;
    auto salt = platform::crypto::fromHex(*hex);
    // The setting must hold 32 hexadecimal digits, which give 16 bytes; any other length counts as
    // no salt.
    if (!salt || salt->size() != kKeySaltSize) return std::nullopt;
    return salt;
}

// The bytes cut or zero-padded to `size`.
std::string fitKey(std::string_view bytes, std::size_t size) {
    // With size 8, "abc" gains five zero bytes and a 12-byte text loses its last four. Both
    // directions must fit the password the same way to arrive at one key.
    std::string key(bytes.substr(0, size));
    key.resize(size, '\0');
    return key;
}

// One cipher as dataCryptWithData uses it. The password is checked against leastPasswordSize
// before it is fitted to keySize; blockSize sets the iv length and the alignment check. Equal
// names mark a stream cipher, which gets no iv.
struct DataCipher {
    const char* ecbName;
    const char* chainedName;  // the same as ecbName for a stream cipher
    std::size_t keySize;
    std::size_t leastPasswordSize;
    std::size_t blockSize;
};

const DataCipher& dataCipherFor(int encryptType) {
    static const std::array<DataCipher, 7> ciphers = {{
        {"aes-256-ecb", "aes-256-cbc", 32, 0, 16},
        {"des-ecb", "des-cbc", 8, 0, 8},
        {"des-ede3", "des-ede3-cbc", 24, 0, 8},
        {"cast5-ecb", "cast5-cbc", 16, 5, 8},
        {"rc4", "rc4", 512, 1, 8},
        {"rc2-ecb", "rc2-cbc", 128, 1, 8},
        {"bf-ecb", "bf-cbc", 56, 8, 8},
    }};
    // The type number is the index, so the order of the rows must stay: 1 is DES, 6 is Blowfish. 0
    // and numbers out of range give AES.
    if (encryptType < 1 || encryptType > 6) return ciphers[0];
    return ciphers[static_cast<std::size_t>(encryptType)];
}

// The status of a failed one-shot cipher, by what made it fail.
int failureStatus(const DataCipher& c, int operation, bool padding, std::size_t inputSize) {
    // Block ciphers need whole blocks unless encryption pads them. 20 bytes with AES leave 20 % 16
    // = 4, an alignment error when decrypting or without padding; encrypting them with padding
    // gives the parameter error instead.
    const bool streamCipher = std::strcmp(c.ecbName, c.chainedName) == 0;
    if (!streamCipher && inputSize % c.blockSize != 0 && (!padding || operation == kVQCryptDecrypt))
        return kVQCryptAlignmentError;
    return operation == kVQCryptDecrypt ? kVQCryptDecodeError : kVQCryptParamError;
}

// Number of UTF-16 units of UTF-8 text.
std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (unsigned char c : text) {
        // Bytes of the form 10xxxxxx continue a character and add nothing; a lead byte from 0xF0
        // up starts a four-byte character, which UTF-16 holds in two units. One letter, one
        // Chinese character of three bytes and one emoji of four count 1 + 1 + 2 = 4.
        if ((c & 0xC0) == 0x80) continue;
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

bool writeAll(std::FILE* out, std::string_view bytes) {
    // An empty piece is a success, since a cipher may hold back input until it has a full block.
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

std::optional<std::string> readStream(std::FILE* in) {
    std::string content;
    // Room for the whole file at once: growing a large block piece by piece
    // copies it over and over into fresh memory.
    struct stat info {};
    // The size is only a hint for the reservation: the loop below reads to the end whatever fstat
    // reported.
    if (::fstat(::fileno(in), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        content.reserve(static_cast<std::size_t>(info.st_size) + 1);
    char chunk[kStreamChunkSize];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, in);
        content.append(chunk, n);
        if (n < sizeof chunk) {
            if (std::ferror(in)) return std::nullopt;
            if (std::feof(in)) return content;
        }
    }
}

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kBase64LineLength = 60;
constexpr signed char kBase64Skip = -1;
constexpr signed char kBase64Invalid = -2;

// Maps an ASCII code to its 6-bit value, or to a negative mark for bytes to skip or reject. With
// 128 entries, a caller must check the byte before indexing.
const std::array<signed char, 128>& base64DecodingTable() {
    static const std::array<signed char, 128> table = [] {
        std::array<signed char, 128> t{};
        t.fill(kBase64Invalid);
        for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<signed char>(i);
        // '=' is skipped like white space, so the decoder learns the length of the last group by
        // counting characters, not padding.
        for (char c : {' ', '\t', '\n', '\v', '\f', '\r', '='}) t[static_cast<unsigned char>(c)] = kBase64Skip;
        return t;
    }();
    return table;
}

}  // namespace

namespace {

// Ciphers srcPath into dstPath, put in place only once whole.
bool cryptFileIntoPath(const char* srcPath, const char* dstPath, int cryptOp, const char* password,
                       platform::Durability durability) {
    if (!srcPath || !dstPath) {
        WriteLog("FileCommCryptCreateWithPathAndPass::传入文件路径为空！");
        return false;
    }
    // Declared at this level because password may point into it until the cipher run is over.
    std::string defaultPassword;
    if (!password || !*password) {
        WriteLog("FileCommCryptCreateWithPathAndPass::传入密码为空，使用默认密码！！！");
        auto configured = fileCryptoSetting(kDefaultPasswordKey);
        if (!configured) {
            WriteLog("FileCommCryptCreateWithPathAndPass::未配置默认密码！");
            return false;
        }
        defaultPassword = std::move(*configured);
        password = defaultPassword.c_str();
    }
    if (!*srcPath || !*dstPath) {
        WriteLog("FileCommCryptCreateWithPathAndPass::创建输入输出文件URL失败！");
        return false;
    }
    std::FILE* in = std::fopen(srcPath, "rb");
    if (!in) {
        WriteLog("FileCommCryptCreateWithPathAndPass::不能读取输入文件！");
        return false;
    }
    // The result goes in place only once it is whole: a failure leaves the
    // destination as it was, never half a file or the bytes of a wrong key.
    platform::AtomicFileWriter out(dstPath, durability);
    if (!out.stream()) {
        std::fclose(in);
        WriteLog("FileCommCryptCreateWithPathAndPass::不能读取输出文件！");
        return false;
    }
    const int status = StreamCryptAndPassword(in, out.stream(), cryptOp, password);
    std::fclose(in);
    if (status != 0 || !out.commit()) {
        WriteLog("FileCommCryptCreateWithPathAndPass::加解密出错！！");
        return false;
    }
    return true;
}

}  // namespace

// Ciphers the file, then opens the destination again and returns its whole content. A failed read
// back also gives none, although the new file is already in place by then.
std::optional<std::string> FileCommCryptCreateWithPathAndPass(const char* srcPath, const char* dstPath,
                                                              int cryptOp, const char* password) {
    if (!cryptFileIntoPath(srcPath, dstPath, cryptOp, password, platform::Durability::Synced)) return std::nullopt;
    std::FILE* result = std::fopen(dstPath, "rb");
    if (!result) return std::nullopt;
    auto content = readStream(result);
    std::fclose(result);
    return content;
}

bool FileCommCryptIntoWorkingFile(const char* srcPath, const char* dstPath, int cryptOp, const char* password) {
    return cryptFileIntoPath(srcPath, dstPath, cryptOp, password, platform::Durability::ReplaceOnly);
}

// Ciphers in to out until the end of in and returns 0 or a status. Both streams stay open and
// belong to the caller. Output already written stays there after a failure, so out is usable only
// when 0 comes back.
int StreamCryptAndPassword(std::FILE* in, std::FILE* out, int cryptOp, const char* password) {
    if (!in || !out || !password || !*password) return kVQCryptParamError;
    std::unique_ptr<platform::crypto::CipherStream> cipher;
    if (cryptOp == kVQCryptEncrypt || cryptOp == kVQCryptDecrypt) {
        const std::string key = fitKey(password, kFileKeySize);
        cipher = platform::crypto::CipherStream::create(
            "aes-256-ecb", cryptOp == kVQCryptEncrypt ? CipherDirection::Encrypt : CipherDirection::Decrypt,
            key, "", true);
    }
    const int createStatus = cipher ? 0 : kVQCryptParamError;
    WriteLogFormat("StreamCryptAndPassword::resultCreate:%d", createStatus);
    if (createStatus != 0) return createStatus;

    std::size_t totalIn = 0;
    char chunk[kStreamChunkSize];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, in);
        // A short chunk isn't taken as the end: it is ciphered, and the loop reads again. If an
        // error cut it short, the stream's error flag is still set when a read returns 0 and is
        // found here.
        if (n == 0) {
            // A read error is not the end of the input: half a file must not
            // pass for a whole one.
            if (std::ferror(in)) return kVQCryptIOError;
            break;
        }
        totalIn += n;
        auto moved = cipher->update(std::string_view(chunk, n));
        if (!moved) {
            const int status = cryptOp == kVQCryptDecrypt ? kVQCryptDecodeError : kVQCryptParamError;
            WriteLogFormat("StreamCryptAndPassword::resultUpdate:%d,%ld", status, 0L);
            return status;
        }
        if (n < sizeof chunk)
            WriteLogFormat("StreamCryptAndPassword::resultUpdate:%d,%ld", 0, static_cast<long>(moved->size()));
        // This only logs: moved is a string that grows as needed and is still written whole.
        if (moved->size() > kStreamChunkSize)
            WriteLogFormat("StreamCryptAndPassword::输出缓冲区溢出了:%d,%ld", 0, static_cast<long>(moved->size()));
        if (!writeAll(out, *moved)) return kVQCryptIOError;
    }

    // The cipher can hold back the last block until now, so the output isn't complete before
    // finish succeeds. With PKCS#7 padding, encrypting 4096 bytes gives 4112, because input that
    // already ends on a block gains a full block of padding.
    auto last = cipher->finish();
    if (!last) {
        // totalIn tells two decrypt failures apart: 4100 bytes leave 4 over and give the alignment
        // error, while 4096 bytes with a wrong last block give the decode error.
        const int status = cryptOp == kVQCryptDecrypt && totalIn % platform::crypto::kAesBlockSize != 0
                               ? kVQCryptAlignmentError
                               : kVQCryptDecodeError;
        WriteLogFormat("StreamCryptAndPassword::resultFinal:%d,%ld", status, 0L);
        return status;
    }
    WriteLogFormat("StreamCryptAndPassword::resultFinal:%d,%ld", 0, static_cast<long>(last->size()));
    // The flush brings out write errors that buffering would hide, so 0 isn't returned for bytes
    // that never left the buffer.
    if (!writeAll(out, *last) || std::fflush(out) != 0) return kVQCryptIOError;
    cipher.reset();
    WriteLogFormat("StreamCryptAndPassword::resultRelease:%d", 0);
    return 0;
}

std::optional<std::string> VQCommCrypto::FileCommCryptCreateWithPath(const std::string& srcPath,
                                                                     const std::string& dstPath,
                                                                     int cryptOp, const char* passwd,
                                                                     bool removeDst) {
    // Empty paths become null, so they are refused before the password is looked up.
    auto content = FileCommCryptCreateWithPathAndPass(srcPath.empty() ? nullptr : srcPath.c_str(),
                                                      dstPath.empty() ? nullptr : dstPath.c_str(),
                                                      cryptOp, passwd);
    // Only a destination this call wrote is removed: after a failure it holds
    // what it held before.
    if (removeDst && content && std::remove(dstPath.c_str()) != 0) {
        WriteLog(std::string("FileCommCryptCreateWithPath::删除目标文件失败【") + std::strerror(errno) + "】");
    }
    return content;
}

std::optional<std::string> VQCommCrypto::dataCryptWithData(std::optional<std::string_view> data,
                                                           int operation, int encryptType,
                                                           int options,
                                                           std::optional<std::string_view> password,
                                                           std::optional<std::string_view> ivBuffer) {
    if (!data || !password) return std::nullopt;
    const DataCipher& c = dataCipherFor(encryptType);
    // Missing input or a password that is too short ends the call without a log line; later
    // failures log a status, and the caller sees none in both cases.
    if (password->size() < c.leastPasswordSize) return std::nullopt;
    const bool padding = (options & kVQCryptOptionPKCS7Padding) != 0;
    if (operation != kVQCryptEncrypt && operation != kVQCryptDecrypt) {
        WriteLogFormat("EncryptStatus:%d", kVQCryptParamError);
        return std::nullopt;
    }

    const bool ecb = (options & kVQCryptOptionECBMode) != 0;
    const bool streamCipher = std::strcmp(c.ecbName, c.chainedName) == 0;
    const std::string key = fitKey(*password, c.keySize);
    std::string iv;
    // Only chained block modes take an iv. It is cut or zero-padded to one block, and decryption
    // must get the same iv as encryption or the first block comes out wrong.
    if (!ecb && !streamCipher) iv = fitKey(ivBuffer.value_or(std::string_view()), c.blockSize);
    auto output = platform::crypto::cipher(
        ecb ? c.ecbName : c.chainedName,
        operation == kVQCryptEncrypt ? CipherDirection::Encrypt : CipherDirection::Decrypt, key, iv,
        *data, padding);
    if (!output) {
        WriteLogFormat("EncryptStatus:%d", failureStatus(c, operation, padding, data->size()));
        return std::nullopt;
    }
    return output;
}

std::optional<std::string> VQCommCrypto::AES256EncryptWithPlainData(std::optional<std::string_view> data,
                                                                    std::optional<std::string_view> password,
                                                                    std::optional<std::string_view> ivBuffer) {
    // Type 0 without the ECB option selects aes-256-cbc. Padding fills up the last block and adds
    // one to whole blocks, so 10 bytes become 16 and 16 become 32.
    return dataCryptWithData(data, kVQCryptEncrypt, 0, kVQCryptOptionPKCS7Padding, password, ivBuffer);
}

std::optional<std::string> VQCommCrypto::AES256DecryptWithCipherdata(std::optional<std::string_view> data,
                                                                     std::optional<std::string_view> password,
                                                                     std::optional<std::string_view> ivBuffer) {
    return dataCryptWithData(data, kVQCryptDecrypt, 0, kVQCryptOptionPKCS7Padding, password, ivBuffer);
}

std::optional<std::string> VQCommCrypto::AES256EncryptWithPlainText(std::optional<std::string_view> text,
                                                                    std::optional<std::string_view> password,
                                                                    std::optional<std::string_view> ivBuffer) {
    return AES256EncryptWithPlainData(text, password, ivBuffer);
}

std::optional<std::string> VQCommCrypto::EncryptWithPlainData(std::optional<std::string_view> data,
                                                              int encryptType, int options,
                                                              std::optional<std::string_view> password,
                                                              std::optional<std::string_view> ivBuffer) {
    // The caller picks padding and mode in options. Without padding a block cipher takes whole
    // blocks only: a multiple of 16 bytes for AES and of 8 for the others.
    return dataCryptWithData(data, kVQCryptEncrypt, encryptType, options, password, ivBuffer);
}

std::optional<std::string> VQCommCrypto::DecryptWithCipherdata(std::optional<std::string_view> data,
                                                               int encryptType, int options,
                                                               std::optional<std::string_view> password,
                                                               std::optional<std::string_view> ivBuffer) {
    return dataCryptWithData(data, kVQCryptDecrypt, encryptType, options, password, ivBuffer);
}

std::optional<std::string> VQCommCrypto::EncryptWithPlainText(std::optional<std::string_view> text,
                                                              int encryptType, int options,
                                                              std::optional<std::string_view> password,
                                                              std::optional<std::string_view> ivBuffer) {
    return EncryptWithPlainData(text, encryptType, options, password, ivBuffer);
}

std::optional<std::string> VQCommCrypto::AESKeyForPassword(const std::string& password) {
    auto salt = configuredKeySalt();
    std::optional<std::string> key;
    if (salt) {
        const std::string_view used = std::string_view(password).substr(0, utf16Length(password));
        key = platform::crypto::pbkdf2HmacSha1(used, *salt, kAesKeyRounds, kFileKeySize);
    }
    if (!key) WriteLogFormat("Unable to create AES key for spassword: %d", kVQCryptParamError);
    return key;
}

// Numbers 2 and 3 are SHA-224 and SHA-256 here, the reverse of VQCalcCommDigestHash. A number
// outside 1 to 5 ends like a short salt: logged, and none returned. A 32-byte key needs at least
// 32 bytes of salt, and bytes beyond the 32nd are ignored.
std::optional<std::string> VQCommCrypto::commKeyForPassword(std::optional<std::string_view> password,
                                                            std::size_t keySize, int algorithm,
                                                            std::string_view salt, unsigned times) {
    using platform::crypto::DigestAlgorithm;
    if (!password || keySize == 0) return std::nullopt;
    std::optional<DigestAlgorithm> prf;
    switch (algorithm) {
    case 1: prf = DigestAlgorithm::SHA1; break;
    case 2: prf = DigestAlgorithm::SHA224; break;
    case 3: prf = DigestAlgorithm::SHA256; break;
    case 4: prf = DigestAlgorithm::SHA384; break;
    case 5: prf = DigestAlgorithm::SHA512; break;
    default: break;
    }
    std::optional<std::string> key;
    // The salt is as long as the key, as keys derived before were made.
    if (prf && salt.size() >= keySize)
        key = platform::crypto::pbkdf2Hmac(*prf, *password, salt.substr(0, keySize), times, keySize);
    if (!key) WriteLogFormat("Unable to create AES key for spassword: %d", kVQCryptParamError);
    return key;
}

// Collects four 6-bit values at a time and turns them into three bytes. White space and '=' are
// passed over wherever they stand; any other foreign character makes the whole result none. A text
// of skipped characters alone gives an empty result, not none.
std::optional<std::string> VQCommCrypto::dataWithBase64EncodedString(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto& table = base64DecodingTable();
    std::string out;
    out.reserve(text.size() / 4 * 3 + 3);
    unsigned group[4];
    std::size_t count = 0;
    for (unsigned char ch : text) {
        if (ch >= table.size()) return std::nullopt;
        const signed char value = table[ch];
        if (value == kBase64Skip) continue;
        if (value == kBase64Invalid) return std::nullopt;
        group[count++] = static_cast<unsigned>(value);
        if (count == 4) {
            // For "TWFu" the values are 19, 22, 5 and 46: 19 << 2 | 22 >> 4 = 77, 6 << 4 | 5 >> 2
            // = 97 and 1 << 6 | 46 = 110, which spell "Man".
            out.push_back(static_cast<char>(group[0] << 2 | group[1] >> 4));
            out.push_back(static_cast<char>((group[1] & 0xF) << 4 | group[2] >> 2));
            out.push_back(static_cast<char>((group[2] & 0x3) << 6 | group[3]));
            count = 0;
        }
    }
    // One leftover character holds 6 bits, too few for a byte. Two give one byte and three give
    // two, so "TWE=" yields "Ma".
    if (count == 1) return std::nullopt;
    if (count >= 2) out.push_back(static_cast<char>(group[0] << 2 | group[1] >> 4));
    if (count == 3) out.push_back(static_cast<char>((group[1] & 0xF) << 4 | group[2] >> 2));
    return out;
}

std::string VQCommCrypto::stringWithBase64Encoding(std::string_view data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // Three bytes form a 24-bit number that is cut into four 6-bit indexes from the top; v >>
        // 18 needs no mask because nothing lies above bit 23.
        const unsigned v = static_cast<unsigned char>(data[i]) << 16 |
                           static_cast<unsigned char>(data[i + 1]) << 8 | static_cast<unsigned char>(data[i + 2]);
        out.push_back(kBase64Alphabet[v >> 18]);
        out.push_back(kBase64Alphabet[v >> 12 & 0x3F]);
        out.push_back(kBase64Alphabet[v >> 6 & 0x3F]);
        out.push_back(kBase64Alphabet[v & 0x3F]);
    }
    const std::size_t rest = data.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero, and '=' stands for the characters they would have filled:
        // "M" gives the indexes 19 and 16, so "TQ==".
        unsigned v = static_cast<unsigned char>(data[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(data[i + 1]) << 8;
        out.push_back(kBase64Alphabet[v >> 18]);
        out.push_back(kBase64Alphabet[v >> 12 & 0x3F]);
        out.push_back(rest == 2 ? kBase64Alphabet[v >> 6 & 0x3F] : '=');
        out.push_back('=');
    }
    return out;
}

std::string VQCommCrypto::stringWithBase64EncodingEx(std::string_view data) {
    const std::string plain = stringWithBase64Encoding(data);
    std::string out;
    out.reserve(plain.size() + plain.size() / kBase64LineLength);
    for (std::size_t i = 0; i < plain.size(); i += kBase64LineLength) {
        const std::string_view line = std::string_view(plain).substr(i, kBase64LineLength);
        out += line;
        // The mark follows full lines, a full last line included: 100 characters become 101 and
        // 120 become 122. dataWithBase64EncodedString refuses '@', so the marks must be taken out
        // before decoding.
        if (line.size() == kBase64LineLength) out.push_back('@');
    }
    return out;
}

void VQCommCrypto::OutputDataHEX(std::string_view data) {
    if (data.empty()) return;
    // The text goes straight to WriteLog because the 512-byte line of WriteLogFormat would cut
    // long data.
    WriteLog("DataHex:" + platform::crypto::toHex(data));
}

void VQCommCrypto::Test() {}
