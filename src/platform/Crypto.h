#pragma once
// Digests and ciphers on OpenSSL. Byte strings are std::string / string_view
// holding any bytes; every operation that can fail answers none.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_md_ctx_st;
struct evp_cipher_ctx_st;

namespace platform::crypto {

enum class DigestAlgorithm { MD5, SHA1, SHA224, SHA256, SHA384, SHA512 };

// Length of the algorithm's digest in bytes.
std::size_t digestSize(DigestAlgorithm algorithm);
// The raw digest of `data`.
std::string digest(DigestAlgorithm algorithm, std::string_view data);

// A digest over data fed in chunks.
class Digest {
public:
    explicit Digest(DigestAlgorithm algorithm);
    ~Digest();
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void update(std::string_view data);
    // The raw digest of everything given since construction or the last
    // finish(); the object then starts over.
    std::string finish();

private:
    DigestAlgorithm m_algorithm;
    evp_md_ctx_st* m_ctx;
};

// Lower-case (or upper-case) hexadecimal text of the bytes.
std::string toHex(std::string_view bytes, bool upperCase = false);
// The bytes of hexadecimal text (either case); none for odd length or a non-hex character.
std::optional<std::string> fromHex(std::string_view text);

constexpr std::size_t kAes256KeySize = 32;
constexpr std::size_t kAesBlockSize = 16;
constexpr std::size_t kGcmNonceSize = 12;
constexpr std::size_t kGcmTagSize = 16;

// AES-256 in ECB mode with PKCS#7 padding. The key must be 32 bytes.
// Decryption fails on a length that is not a whole number of blocks and on
// bad padding.
std::optional<std::string> aes256EcbEncrypt(std::string_view key, std::string_view plaintext);
std::optional<std::string> aes256EcbDecrypt(std::string_view key, std::string_view ciphertext);

// AES-256-GCM under a fresh random nonce. The sealed form is
// nonce (12) + ciphertext + tag (16); open() fails when any byte of it, the
// key or the associated data differs from what was sealed.
std::optional<std::string> aes256GcmSeal(std::string_view key, std::string_view plaintext,
                                         std::string_view associatedData = {});
std::optional<std::string> aes256GcmOpen(std::string_view key, std::string_view sealed,
                                         std::string_view associatedData = {});

// PBKDF2 with HMAC-SHA1; `length` bytes of derived key.
std::optional<std::string> pbkdf2HmacSha1(std::string_view password, std::string_view salt,
                                          unsigned iterations, std::size_t length);

// PBKDF2 with HMAC over the given digest; `length` bytes of derived key.
std::optional<std::string> pbkdf2Hmac(DigestAlgorithm prf, std::string_view password,
                                      std::string_view salt, unsigned iterations, std::size_t length);

// Bytes from the operating system's secure generator.
std::optional<std::string> randomBytes(std::size_t count);

enum class CipherDirection { Encrypt, Decrypt };
// One-shot encryption or decryption with any OpenSSL cipher by name
// ("aes-128-cbc", "des-ecb", "bf-ecb", "cast5-ecb", "rc2-ecb", "rc4", ...).
// Old ciphers come from OpenSSL's legacy provider, loaded on first need.
// The iv must have the cipher's IV length (empty for ECB and stream
// ciphers); the key its key length, or any other length the cipher accepts
// (Blowfish, CAST5, RC2, RC4), at most kMaxCipherKeySize bytes.
// Authenticated (AEAD) modes are refused here.
constexpr std::size_t kMaxCipherKeySize = 512;
std::optional<std::string> cipher(std::string_view name, CipherDirection direction,
                                  std::string_view key, std::string_view iv,
                                  std::string_view input, bool padding = true);

// The same ciphers over input given in pieces, such as a file read in
// chunks. update() hands out what is complete so far; finish() the rest
// (the padding block, or the padding check when decrypting).
class CipherStream {
public:
    // None when the cipher, the key or the iv is refused (as by cipher()).
    static std::unique_ptr<CipherStream> create(std::string_view name, CipherDirection direction,
                                                std::string_view key, std::string_view iv,
                                                bool padding = true);
    ~CipherStream();
    CipherStream(const CipherStream&) = delete;
    CipherStream& operator=(const CipherStream&) = delete;

    std::optional<std::string> update(std::string_view input);
    // After finish() the stream takes no more input.
    std::optional<std::string> finish();

private:
    explicit CipherStream(evp_cipher_ctx_st* ctx) : m_ctx(ctx) {}
    evp_cipher_ctx_st* m_ctx;
};

}  // namespace platform::crypto
