#pragma once
// Hexadecimal MD5 and SHA digests of files, streams and texts. Files and
// streams are read in chunks, so a file of any size is digested in little
// memory. Digest types: 0 MD5, 1 SHA-1, 2 SHA-256, 3 SHA-224, 4 SHA-512,
// 5 SHA-384; any other value is MD5. Results are lower-case hexadecimal,
// two characters a byte.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

// The digest of the file at `filePath`, read in chunks of the given size
// (0 means 4096); none for a null or empty path, a file that cannot be
// opened or a read error.
std::optional<std::string> FileCommDigestHashCreateWithPath(const char* filePath, int hashType,
                                                            std::size_t chunkSizeForReadingData);

// The digest of everything read from the open stream until its end; none
// for a null stream or a read error. A chunk size of 0 means 4096.
std::optional<std::string> StreamMD5Hash(std::FILE* stream, std::size_t chunkSizeForReadingData);
std::optional<std::string> StreamSHA1Hash(std::FILE* stream, std::size_t chunkSizeForReadingData);
std::optional<std::string> StreamSHA224Hash(std::FILE* stream, std::size_t chunkSizeForReadingData);
std::optional<std::string> StreamSHA256Hash(std::FILE* stream, std::size_t chunkSizeForReadingData);
std::optional<std::string> StreamSHA384Hash(std::FILE* stream, std::size_t chunkSizeForReadingData);
std::optional<std::string> StreamSHA512Hash(std::FILE* stream, std::size_t chunkSizeForReadingData);

// The digest of the NUL-terminated bytes; none for null or empty bytes.
std::optional<std::string> StringCommDigestHashCreate(const char* bytes, int hashType);

class VQCalcCommDigestHash {
public:
    // The file's digest read in chunks of 4096 bytes; none for an empty path.
    static std::optional<std::string> VQCalcFileCommHash(const std::string& path, int hashType);
    static std::optional<std::string> VQCalcFileMD5(const std::string& path);
    // The digest of the text's UTF-8 bytes; none for an empty text.
    static std::optional<std::string> VQCalcStringCommHash(const std::string& text, int hashType);
};
