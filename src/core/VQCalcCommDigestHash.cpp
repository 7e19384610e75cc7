/*
 * Computes MD5 and SHA digests as hexadecimal text. File and stream calls meet in streamHash,
 * which feeds the input to one digest object chunk by chunk, while text calls hash their bytes in
 * one step. Where the caller gives a type number, algorithmFor turns it into an algorithm. An
 * empty file still gives a digest, whereas an empty text gives none.
 */
#include "core/VQCalcCommDigestHash.h"

#include "platform/Crypto.h"

#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kDefaultChunkSize = 4096;

using platform::crypto::DigestAlgorithm;

// 2 is SHA-256 and 3 is SHA-224 here; commKeyForPassword in VQCommCrypto numbers these two the
// other way round, so the numbers can't be passed from one to the other.
DigestAlgorithm algorithmFor(int hashType) {
    switch (hashType) {
    case 1: return DigestAlgorithm::SHA1;
    case 2: return DigestAlgorithm::SHA256;
    case 3: return DigestAlgorithm::SHA224;
    case 4: return DigestAlgorithm::SHA512;
    case 5: return DigestAlgorithm::SHA384;
    default: return DigestAlgorithm::MD5;
    }
}

std::optional<std::string> streamHash(DigestAlgorithm algorithm, std::FILE* stream, std::size_t chunkSize) {
    if (!stream) return std::nullopt;
    // With an empty buffer fread would return 0 without ever reaching the end, and the loop would
    // not stop.
    if (chunkSize == 0) chunkSize = kDefaultChunkSize;
    std::vector<char> chunk(chunkSize);
    platform::crypto::Digest digest(algorithm);
    for (;;) {
        const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), stream);
        if (n > 0) digest.update(std::string_view(chunk.data(), n));
        // A full chunk says nothing about the end: 8192 bytes in chunks of 4096 take two full
        // reads and a third that returns 0. The error flag is tested first, so a broken read never
        // yields the digest of a part.
        if (n < chunk.size()) {
            if (std::ferror(stream)) return std::nullopt;
            if (std::feof(stream)) break;
        }
    }
    return platform::crypto::toHex(digest.finish());
}

}  // namespace

std::optional<std::string> FileCommDigestHashCreateWithPath(const char* filePath, int hashType,
                                                            std::size_t chunkSizeForReadingData) {
    if (!filePath || !*filePath) return std::nullopt;
    std::FILE* file = std::fopen(filePath, "rb");
    if (!file) return std::nullopt;
    // The result is held until the file is closed, so a read error closes it too.
    auto result = streamHash(algorithmFor(hashType), file, chunkSizeForReadingData);
    std::fclose(file);
    return result;
}

std::optional<std::string> StreamMD5Hash(std::FILE* stream, std::size_t chunkSizeForReadingData) {
    // Reading starts at the stream's current position, and the stream stays open for the caller to
    // close.
    return streamHash(DigestAlgorithm::MD5, stream, chunkSizeForReadingData);
}

std::optional<std::string> StreamSHA1Hash(std::FILE* stream, std::size_t chunkSizeForReadingData) {
    return streamHash(DigestAlgorithm::SHA1, stream, chunkSizeForReadingData);
}

std::optional<std::string> StreamSHA224Hash(std::FILE* stream, std::size_t chunkSizeForReadingData) {
    return streamHash(DigestAlgorithm::SHA224, stream, chunkSizeForReadingData);
}

std::optional<std::string> StreamSHA256Hash(std::FILE* stream, std::size_t chunkSizeForReadingData) {
    return streamHash(DigestAlgorithm::SHA256, stream, chunkSizeForReadingData);
}

std::optional<std::string> StreamSHA384Hash(std::FILE* stream, std::size_t chunkSizeForReadingData) {
    return streamHash(DigestAlgorithm::SHA384, stream, chunkSizeForReadingData);
}

std::optional<std::string> StreamSHA512Hash(std::FILE* stream, std::size_t chunkSizeForReadingData) {
    return streamHash(DigestAlgorithm::SHA512, stream, chunkSizeForReadingData);
}

std::optional<std::string> StringCommDigestHashCreate(const char* bytes, int hashType) {
    if (!bytes || !*bytes) return std::nullopt;
    return platform::crypto::toHex(
        platform::crypto::digest(algorithmFor(hashType), std::string_view(bytes, std::strlen(bytes))));
}

std::optional<std::string> VQCalcCommDigestHash::VQCalcFileCommHash(const std::string& path, int hashType) {
    if (path.empty()) return std::nullopt;
    return FileCommDigestHashCreateWithPath(path.c_str(), hashType, kDefaultChunkSize);
}

std::optional<std::string> VQCalcCommDigestHash::VQCalcFileMD5(const std::string& path) {
    return VQCalcFileCommHash(path, 0);
}

std::optional<std::string> VQCalcCommDigestHash::VQCalcStringCommHash(const std::string& text, int hashType) {
    if (text.empty()) return std::nullopt;
    return StringCommDigestHashCreate(text.c_str(), hashType);
}
