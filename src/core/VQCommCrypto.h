#pragma once
// Local file protection: whole files and data blocks enciphered under a
// password, password-to-key derivation and Base64.
//
// Enciphered files are AES-256 in ECB mode with PKCS#7 padding and no IV;
// the key is the password's first 32 bytes, zero-padded. Such a file
// deciphers with `openssl enc -d -aes-256-ecb -K <hex key> -nosalt`.
//
// The default file password and the key-derivation salt are installation
// configuration: section "FileCrypto", keys "DefaultPassword" and "KeySalt"
// (32 hexadecimal digits) of the bundle's "QMBSystermSetting.ini". Nothing
// falls back to a built-in value: without them the operations that need
// them answer none.
//
// No log line holds a password or key bytes.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// Operations.
inline constexpr int kVQCryptEncrypt = 0;
inline constexpr int kVQCryptDecrypt = 1;

// Statuses of the cipher functions besides 0 (success). The numbers are
// those of the common platform crypto status codes, so that log lines from
// other installations read the same.
inline constexpr int kVQCryptParamError = -4300;
inline constexpr int kVQCryptAlignmentError = -4303;  // input not whole blocks
inline constexpr int kVQCryptDecodeError = -4304;     // padding check failed
// Reading the input or writing the output failed.
inline constexpr int kVQCryptIOError = -1;

// Data-cipher option bits.
inline constexpr int kVQCryptOptionPKCS7Padding = 0x1;
inline constexpr int kVQCryptOptionECBMode = 0x2;

// Enciphers (operation 0) or deciphers (1) the file at srcPath into dstPath
// (created or overwritten) under the password, or under the configured
// default password when the password is null or empty. Gives the whole
// content of the destination file, or none on failure. The result is written
// beside dstPath and renamed over it once whole, so a failure leaves dstPath
// as it was.
std::optional<std::string> FileCommCryptCreateWithPathAndPass(const char* srcPath, const char* dstPath,
                                                              int cryptOp, const char* password);

// The same cipher into dstPath without reading the result back and without
// waiting for the disk: for a working file that is made again from its source
// whenever it is needed. True when dstPath holds the whole result; on false
// it is as it was.
bool FileCommCryptIntoWorkingFile(const char* srcPath, const char* dstPath, int cryptOp, const char* password);

// Ciphers everything read from `in` into `out` with AES-256-ECB/PKCS#7 under
// the password's first 32 bytes (zero-padded). 0 on success; a status above
// otherwise: kVQCryptParamError for a null stream, a null or empty password
// or an unknown operation, kVQCryptDecodeError for a wrong password
// (padding check), kVQCryptIOError for a read or write error.
int StreamCryptAndPassword(std::FILE* in, std::FILE* out, int cryptOp, const char* password);

class VQCommCrypto {
public:
    // FileCommCryptCreateWithPathAndPass; with removeDst the destination file
    // it wrote is deleted afterwards (after a failure there is none, and a file
    // that was there before stays). An empty path counts as none.
    static std::optional<std::string> FileCommCryptCreateWithPath(const std::string& srcPath,
                                                                  const std::string& dstPath,
                                                                  int cryptOp, const char* passwd,
                                                                  bool removeDst);

    // One-shot cipher of a data block. Algorithms: 0 (and any value outside
    // 1-6) AES-256, 1 DES, 2 triple DES, 3 CAST, 4 RC4, 5 RC2, 6 Blowfish.
    // The key is the password's bytes cut or zero-padded to the algorithm's
    // key length. Options are the bits above; without ECB the chained mode
    // starts from the IV (cut or zero-padded to the block size), or zeros.
    // None for absent data or password, a password shorter than the
    // algorithm's least length (CAST 5, RC4 1, RC2 1, Blowfish 8) or a
    // cipher error.
    static std::optional<std::string> dataCryptWithData(std::optional<std::string_view> data,
                                                        int operation, int encryptType,
                                                        int options,
                                                        std::optional<std::string_view> password,
                                                        std::optional<std::string_view> ivBuffer);

    // AES-256, PKCS#7, chained from the IV.
    static std::optional<std::string> AES256EncryptWithPlainData(std::optional<std::string_view> data,
                                                                 std::optional<std::string_view> password,
                                                                 std::optional<std::string_view> ivBuffer);
    static std::optional<std::string> AES256DecryptWithCipherdata(std::optional<std::string_view> data,
                                                                  std::optional<std::string_view> password,
                                                                  std::optional<std::string_view> ivBuffer);
    static std::optional<std::string> AES256EncryptWithPlainText(std::optional<std::string_view> text,
                                                                 std::optional<std::string_view> password,
                                                                 std::optional<std::string_view> ivBuffer);

    static std::optional<std::string> EncryptWithPlainData(std::optional<std::string_view> data,
                                                           int encryptType, int options,
                                                           std::optional<std::string_view> password,
                                                           std::optional<std::string_view> ivBuffer);
    static std::optional<std::string> DecryptWithCipherdata(std::optional<std::string_view> data,
                                                            int encryptType, int options,
                                                            std::optional<std::string_view> password,
                                                            std::optional<std::string_view> ivBuffer);
    static std::optional<std::string> EncryptWithPlainText(std::optional<std::string_view> text,
                                                           int encryptType, int options,
                                                           std::optional<std::string_view> password,
                                                           std::optional<std::string_view> ivBuffer);

    // A 32-byte key by PBKDF2-HMAC-SHA1, 10000 rounds, the configured salt.
    // Of the password's UTF-8 bytes as many are used as the text has UTF-16
    // units, so that keys derived on other installations match. None when the
    // salt is not configured or derivation fails.
    static std::optional<std::string> AESKeyForPassword(const std::string& password);
    // A key of keySize bytes by PBKDF2 with the pseudo-random function
    // numbered `algorithm` (1 HMAC-SHA1, 2 SHA-224, 3 SHA-256, 4 SHA-384,
    // 5 SHA-512) over the first keySize bytes of the salt. None for an
    // absent password, a size of 0, a salt shorter than keySize or a failure.
    static std::optional<std::string> commKeyForPassword(std::optional<std::string_view> password,
                                                         std::size_t keySize, int algorithm,
                                                         std::string_view salt, unsigned times);

    // Base64 (RFC 4648 alphabet, "=" padding). Decoding skips white space and
    // "=" wherever they stand; none for an empty text, a character outside
    // the alphabet or ASCII, or a trailing single character.
    static std::optional<std::string> dataWithBase64EncodedString(std::string_view text);
    // "" for empty data.
    static std::string stringWithBase64Encoding(std::string_view data);
    // The same with "@" after every 60 characters.
    static std::string stringWithBase64EncodingEx(std::string_view data);

    // Logs "DataHex:" and the bytes in hexadecimal; nothing for empty data.
    // Never call it on password or key material.
    static void OutputDataHEX(std::string_view data);

    static void Test();
};
