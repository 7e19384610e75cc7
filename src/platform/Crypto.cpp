/*
 * Wraps OpenSSL's EVP calls for digests, AES-256, key derivation, random bytes and ciphers chosen
 * by name, with hexadecimal conversion beside them. A named cipher passes through openCipher,
 * which checks the arguments and keys a context; cipher() then runs it in one go through
 * runCipher, while CipherStream keeps it between calls. AES-256 ECB shares runCipher, but GCM
 * takes its own steps because of the tag. Ciphers and key derivation check lengths first, because
 * OpenSSL takes them as int and receives key and iv without a length.
 */
#include "platform/Crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>
#include <stdexcept>

namespace platform::crypto {
namespace {

// EVP takes int lengths; anything near that is not a buffer we handle.
constexpr std::size_t kMaxCipherInput = INT_MAX / 2;

const EVP_MD* mdFor(DigestAlgorithm a) {
    switch (a) {
    case DigestAlgorithm::MD5: return EVP_md5();
    case DigestAlgorithm::SHA1: return EVP_sha1();
    case DigestAlgorithm::SHA224: return EVP_sha224();
    case DigestAlgorithm::SHA256: return EVP_sha256();
    case DigestAlgorithm::SHA384: return EVP_sha384();
    case DigestAlgorithm::SHA512: return EVP_sha512();
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return EVP_sha256();
}

// Frees the context on every early return; EVP_CIPHER_CTX_free also clears the key material inside
// it.
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// A fetched cipher is a counted reference that must be given back. An initialised context holds
// its own, so this one may go when openCipher returns.
struct CipherFree {
    void operator()(EVP_CIPHER* c) const { EVP_CIPHER_free(c); }
};
using FetchedCipher = std::unique_ptr<EVP_CIPHER, CipherFree>;

const unsigned char* bytesOf(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}
unsigned char* bytesOf(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

// Runs init (already done by the caller), update and final over the input.
std::optional<std::string> runCipher(EVP_CIPHER_CTX* ctx, std::string_view input) {
    if (input.size() > kMaxCipherInput) return std::nullopt;
    // Padding can add a whole block: 16 bytes under AES encrypt to 32, which fits the 16 + 32
    // reserved here.
    std::string out(input.size() + EVP_MAX_BLOCK_LENGTH, '\0');
    int len1 = 0;
    int len2 = 0;
    if (EVP_CipherUpdate(ctx, bytesOf(out), &len1, bytesOf(input), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx, bytesOf(out) + len1, &len2) != 1) {
        // The error queue belongs to the thread; entries left on it could be taken for the failure
        // of a later, unrelated call.
        ERR_clear_error();
        return std::nullopt;
    }
    // Cuts the spare room and any removed padding: two AES blocks, the second all padding, decrypt
    // to 16 bytes.
    out.resize(static_cast<std::size_t>(len1 + len2));
    return out;
}

std::optional<std::string> aes256Ecb(std::string_view key, std::string_view input, int enc) {
    // OpenSSL gets the key as a bare pointer and reads 32 bytes from it, so a shorter key would be
    // read past its end.
    if (key.size() != kAes256KeySize) return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, bytesOf(key), nullptr, enc) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    return runCipher(ctx.get(), input);
}

// Old ciphers live in OpenSSL's "legacy" provider. It is loaded, with
// "default" beside it, into a library context of our own, so the default
// context the rest of the process uses stays as it was.
class LegacyCiphers {
public:
    static LegacyCiphers& instance() {
        // Made after OpenSSL has initialised, so it is torn down before
        // OpenSSL's own clean-up at exit.
        static LegacyCiphers ciphers;
        return ciphers;
    }
    // Null unless both providers loaded; fetchCipher then treats the name as unknown.
    OSSL_LIB_CTX* context() const { return m_legacy && m_standard ? m_ctx : nullptr; }

private:
    LegacyCiphers()
        : m_ctx(OSSL_LIB_CTX_new()),
          m_legacy(m_ctx ? OSSL_PROVIDER_load(m_ctx, "legacy") : nullptr),
          m_standard(m_ctx ? OSSL_PROVIDER_load(m_ctx, "default") : nullptr) {
        // A provider that fails to load leaves errors queued; context() reports the failure
        // instead.
        ERR_clear_error();
    }
    // The providers are unloaded before the context they were loaded into is freed.
    ~LegacyCiphers() {
        if (m_standard) OSSL_PROVIDER_unload(m_standard);
        if (m_legacy) OSSL_PROVIDER_unload(m_legacy);
        OSSL_LIB_CTX_free(m_ctx);
    }

    // Declared first because the provider initialisers read it, and members are initialised in
    // declaration order.
    OSSL_LIB_CTX* m_ctx;
    OSSL_PROVIDER* m_legacy;
    OSSL_PROVIDER* m_standard;
};

// Tries the default context first, so the legacy providers are loaded only for a name not found
// there. Null means neither context supplied the cipher.
FetchedCipher fetchCipher(std::string_view name) {
    std::string n(name);
    FetchedCipher c(EVP_CIPHER_fetch(nullptr, n.c_str(), nullptr));
    if (c) return c;
    ERR_clear_error();
    if (OSSL_LIB_CTX* legacy = LegacyCiphers::instance().context())
        c.reset(EVP_CIPHER_fetch(legacy, n.c_str(), nullptr));
    if (!c) ERR_clear_error();
    return c;
}

// A context ready to run the named cipher; null when the cipher, the key or
// the iv is refused.
CipherCtx openCipher(std::string_view name, CipherDirection direction, std::string_view key,
                     std::string_view iv, bool padding) {
    FetchedCipher c = fetchCipher(name);
    if (!c) return nullptr;
    // Neither runCipher nor CipherStream has a way to take or return an authentication tag.
    if (EVP_CIPHER_get_flags(c.get()) & EVP_CIPH_FLAG_AEAD_CIPHER) return nullptr;
    // The iv also goes to OpenSSL without its length, so it is compared here. ECB reports 0 and
    // thus accepts only an empty iv.
    if (iv.size() != static_cast<std::size_t>(EVP_CIPHER_get_iv_length(c.get()))) return nullptr;
    if (key.empty() || key.size() > kMaxCipherKeySize) return nullptr;
    // Providers do not report which ciphers take other key lengths; the
    // cipher itself refuses a length it cannot use.
    const bool otherKeyLength = key.size() != static_cast<std::size_t>(EVP_CIPHER_get_key_length(c.get()));

    const int enc = direction == CipherDirection::Encrypt ? 1 : 0;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    // The order matters: first the cipher without a key, then the key length, then key and iv. A
    // length can be set only on a known cipher and must be in place before the key is read. An
    // 8-byte key for bf-ecb, whose default is 16, needs the middle step.
    if (!ctx || EVP_CipherInit_ex(ctx.get(), c.get(), nullptr, nullptr, nullptr, enc) != 1 ||
        (otherKeyLength && EVP_CIPHER_CTX_set_key_length(ctx.get(), static_cast<int>(key.size())) != 1) ||
        EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, bytesOf(key), iv.empty() ? nullptr : bytesOf(iv), enc) != 1) {
        ERR_clear_error();
        return nullptr;
    }
    // With padding off, ECB and CBC fail at the final step unless the whole input fills complete
    // blocks.
    EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0);
    return ctx;
}

}  // namespace

std::size_t digestSize(DigestAlgorithm algorithm) {
    return static_cast<std::size_t>(EVP_MD_get_size(mdFor(algorithm)));
}

// Failure throws std::runtime_error; an empty string could be mistaken for a result.
std::string digest(DigestAlgorithm algorithm, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), out, &len, mdFor(algorithm), nullptr) != 1)
        throw std::runtime_error("digest failed");
    return std::string(reinterpret_cast<char*>(out), len);
}

Digest::Digest(DigestAlgorithm algorithm) : m_algorithm(algorithm), m_ctx(EVP_MD_CTX_new()) {
    if (!m_ctx || EVP_DigestInit_ex(m_ctx, mdFor(m_algorithm), nullptr) != 1) {
        // The destructor does not run when a constructor throws, so the context is freed here;
        // freeing null does nothing.
        EVP_MD_CTX_free(m_ctx);
        throw std::runtime_error("digest init failed");
    }
}

Digest::~Digest() { EVP_MD_CTX_free(m_ctx); }

void Digest::update(std::string_view data) { EVP_DigestUpdate(m_ctx, data.data(), data.size()); }

std::string Digest::finish() {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal_ex(m_ctx, out, &len);
    // The final call ends the computation, so the context must be initialised again before
    // update() can be used.
    EVP_DigestInit_ex(m_ctx, mdFor(m_algorithm), nullptr);
    return std::string(reinterpret_cast<char*>(out), len);
}

std::string toHex(std::string_view bytes, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The unsigned type keeps the shift non-negative, so the index stays within the table: 0xAF
    // picks entries 10 and 15, giving "af".
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0xF]);
    }
    return out;
}

std::optional<std::string> fromHex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size() / 2);
    // The even length checked above makes text[i + 1] valid on every pass. "4F" gives 4 and 15,
    // joined as 0x4F; empty text gives an empty string, not none.
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int hi = nibble(text[i]);
        int lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<char>(hi << 4 | lo));
    }
    return out;
}

// Padding adds 1 to 16 bytes: 16 bytes of plaintext give 32, and empty plaintext gives 16.
std::optional<std::string> aes256EcbEncrypt(std::string_view key, std::string_view plaintext) {
    return aes256Ecb(key, plaintext, 1);
}

std::optional<std::string> aes256EcbDecrypt(std::string_view key, std::string_view ciphertext) {
    // Even an empty plaintext encrypts to one block, so an empty ciphertext cannot be valid.
    if (ciphertext.empty() || ciphertext.size() % kAesBlockSize != 0) return std::nullopt;
    return aes256Ecb(key, ciphertext, 0);
}

std::optional<std::string> aes256GcmSeal(std::string_view key, std::string_view plaintext,
                                         std::string_view associatedData) {
    if (key.size() != kAes256KeySize || plaintext.size() > kMaxCipherInput ||
        associatedData.size() > kMaxCipherInput)
        return std::nullopt;
    // GCM loses its protection when a nonce repeats under one key, so each message draws its own;
    // without random bytes nothing is sealed.
    auto nonce = randomBytes(kGcmNonceSize);
    if (!nonce) return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kGcmNonceSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytesOf(key), bytesOf(*nonce)) != 1)
        return std::nullopt;
    int len = 0;
    // A null output pointer marks the bytes as associated data, which the tag covers but the
    // result does not contain. They must go in before the plaintext.
    if (!associatedData.empty() &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytesOf(associatedData),
                          static_cast<int>(associatedData.size())) != 1)
        return std::nullopt;
    std::string out = *nonce;
    out.resize(kGcmNonceSize + plaintext.size() + kGcmTagSize);
    // Five bytes of plaintext give 33 in all: nonce at 0 to 11, ciphertext at 12 to 16, tag at 17
    // to 32.
    unsigned char* body = bytesOf(out) + kGcmNonceSize;
    int len1 = 0;
    int len2 = 0;
    // The tag exists only after the final step. GCM adds no padding, so len1 + len2 equals the
    // plaintext size and the tag ends exactly where out does.
    if (EVP_EncryptUpdate(ctx.get(), body, &len1, bytesOf(plaintext), static_cast<int>(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), body + len1, &len2) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagSize, body + len1 + len2) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> aes256GcmOpen(std::string_view key, std::string_view sealed,
                                         std::string_view associatedData) {
    if (key.size() != kAes256KeySize || sealed.size() < kGcmNonceSize + kGcmTagSize ||
        sealed.size() > kMaxCipherInput || associatedData.size() > kMaxCipherInput)
        return std::nullopt;
    std::string_view nonce = sealed.substr(0, kGcmNonceSize);
    // The minimum length checked above keeps this subtraction from wrapping; 28 sealed bytes leave
    // an empty body.
    std::string_view body = sealed.substr(kGcmNonceSize, sealed.size() - kGcmNonceSize - kGcmTagSize);
    // Copied because the control call that sets the tag takes a non-const pointer.
    std::string tag(sealed.substr(sealed.size() - kGcmTagSize));
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kGcmNonceSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytesOf(key), bytesOf(nonce)) != 1)
        return std::nullopt;
    int len = 0;
    if (!associatedData.empty() &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytesOf(associatedData),
                          static_cast<int>(associatedData.size())) != 1)
        return std::nullopt;
    std::string out(body.size(), '\0');
    int len1 = 0;
    int len2 = 0;
    // Update writes plaintext before anything is verified. The final step compares the tag, so the
    // tag must be set before it.
    if (EVP_DecryptUpdate(ctx.get(), bytesOf(out), &len1, bytesOf(body), static_cast<int>(body.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), bytesOf(out) + len1, &len2) != 1) {
        // Nothing of a message that fails authentication is handed out.
        OPENSSL_cleanse(out.data(), out.size());
        ERR_clear_error();
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(len1 + len2));
    return out;
}

std::optional<std::string> pbkdf2HmacSha1(std::string_view password, std::string_view salt,
                                          unsigned iterations, std::size_t length) {
    // The upper bounds keep the casts to int below from overflowing.
    if (iterations == 0 || iterations > INT_MAX || length == 0 || length > kMaxCipherInput ||
        password.size() > kMaxCipherInput || salt.size() > kMaxCipherInput)
        return std::nullopt;
    std::string out(length, '\0');
    if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), bytesOf(salt),
                               static_cast<int>(salt.size()), static_cast<int>(iterations),
                               static_cast<int>(length), bytesOf(out)) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    return out;
}

// Same limits and steps as pbkdf2HmacSha1, but mdFor picks the digest; with SHA1 both derive the
// same key.
std::optional<std::string> pbkdf2Hmac(DigestAlgorithm prf, std::string_view password,
                                      std::string_view salt, unsigned iterations, std::size_t length) {
    if (iterations == 0 || iterations > INT_MAX || length == 0 || length > kMaxCipherInput ||
        password.size() > kMaxCipherInput || salt.size() > kMaxCipherInput)
        return std::nullopt;
    std::string out(length, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), bytesOf(salt),
                          static_cast<int>(salt.size()), static_cast<int>(iterations), mdFor(prf),
                          static_cast<int>(length), bytesOf(out)) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> randomBytes(std::size_t count) {
    if (count > kMaxCipherInput) return std::nullopt;
    std::string out(count, '\0');
    // A count of 0 skips the generator and gives an empty string, which differs from none.
    if (count > 0 && RAND_bytes(bytesOf(out), static_cast<int>(count)) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> cipher(std::string_view name, CipherDirection direction,
                                  std::string_view key, std::string_view iv,
                                  std::string_view input, bool padding) {
    CipherCtx ctx = openCipher(name, direction, key, iv, padding);
    if (!ctx) return std::nullopt;
    return runCipher(ctx.get(), input);
}

std::unique_ptr<CipherStream> CipherStream::create(std::string_view name, CipherDirection direction,
                                                   std::string_view key, std::string_view iv,
                                                   bool padding) {
    CipherCtx ctx = openCipher(name, direction, key, iv, padding);
    if (!ctx) return nullptr;
    // The private constructor is out of reach for make_unique. From release() on, the stream owns
    // the context.
    return std::unique_ptr<CipherStream>(new CipherStream(ctx.release()));
}

CipherStream::~CipherStream() { EVP_CIPHER_CTX_free(m_ctx); }

std::optional<std::string> CipherStream::update(std::string_view input) {
    if (!m_ctx || input.size() > kMaxCipherInput) return std::nullopt;
    // A block cipher holds back incomplete blocks, so a piece may yield less or more than its own
    // size. Encrypting with aes-128-cbc, 10 bytes yield nothing, 10 more yield 16, and 4 stay
    // held.
    std::string out(input.size() + EVP_MAX_BLOCK_LENGTH, '\0');
    int len = 0;
    if (EVP_CipherUpdate(m_ctx, bytesOf(out), &len, bytesOf(input), static_cast<int>(input.size())) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(len));
    return out;
}

std::optional<std::string> CipherStream::finish() {
    if (!m_ctx) return std::nullopt;
    std::string out(EVP_MAX_BLOCK_LENGTH, '\0');
    int len = 0;
    const int ok = EVP_CipherFinal_ex(m_ctx, bytesOf(out), &len);
    // Freed and cleared whether or not the final step succeeded, so later calls answer none and
    // the destructor has nothing left to free.
    EVP_CIPHER_CTX_free(m_ctx);
    m_ctx = nullptr;
    if (ok != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    // With padding on, those 4 held bytes come out here as one block of 16; when decrypting, the
    // padding is gone and the rest may be empty.
    out.resize(static_cast<std::size_t>(len));
    return out;
}

}  // namespace platform::crypto
