/*
 * Checks the digest functions against published values, for text, files and open streams, and
 * checks which inputs give no digest. Where a call takes a type number, that number selects the
 * algorithm, and each result is an optional hex string, so comparing it with a literal also proves
 * that a digest came back. The file and stream tests write one million 'a' characters to a
 * temporary folder and compare with one shared table, whose order the stream test depends on.
 */
#include "core/VQCalcCommDigestHash.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// FIPS 180 / RFC 1321 test vectors.
constexpr const char* kMd5Abc = "900150983cd24fb0d6963f7d28e17f72";
constexpr const char* kMd5Empty = "d41d8cd98f00b204e9800998ecf8427e";

struct MillionA {
    int type;
    const char* hex;
};
// Rows stand in type order, 0 to 5, and two tests rely on it: the stream test pairs row i with
// function i, and the file test takes row 0 as the MD5 value.
const MillionA kMillionA[] = {
    {0, "7707d6ae4e027c70eea2a935c2296f21"},
    {1, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    {2, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    {3, "20794655980c91d8bbb4c1ea97618a4bf03f42581948b2ee4ee7ad67"},
    {4, "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973eb"
        "de0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b"},
    {5, "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b"
        "07b8b3dc38ecc4ebae97ddd87f3d8985"},
};

}  // namespace

TEST(VQCalcCommDigestHashTest, TextDigestsMatchKnownVectorsAndUnknownTypesAreMd5) {
    struct Case {
        int type;
        const char* hex;
    };
    // Numbers outside 0 to 5 fall back to MD5 instead of failing. 6 is the first one past the
    // table and -1 the first below it.
    const Case cases[] = {
        {0, kMd5Abc},
        {1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {2, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {3, "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
        {4, "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
            "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {5, "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed"
            "8086072ba1e7cc2358baeca134c825a7"},
        {9, kMd5Abc},
        {-1, kMd5Abc},
        {6, kMd5Abc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        EXPECT_EQ(VQCalcCommDigestHash::VQCalcStringCommHash("abc", c.type), c.hex);
        EXPECT_EQ(StringCommDigestHashCreate("abc", c.type), c.hex);
    }
}

TEST(VQCalcCommDigestHashTest, FileDigestsAreTheSameForEveryChunkSize) {
    testsupport::TempDir dir;
    const std::string path = dir.file("million-a.txt");
    testsupport::writeFile(path, std::string(1000000, 'a'));
    // None of these may change the digest, not even 0. 7 leaves 1 byte over (142857 * 7 = 999999),
    // 4096 leaves 576 after 244 chunks, and 1000001 is more than the file holds, so its first read
    // comes back short.
    const std::size_t chunkSizes[] = {0, 1, 7, 4096, 1000001};
    for (const MillionA& m : kMillionA) {
        for (std::size_t chunk : chunkSizes) {
            SCOPED_TRACE("type " + std::to_string(m.type) + ", chunk " + std::to_string(chunk));
            EXPECT_EQ(FileCommDigestHashCreateWithPath(path.c_str(), m.type, chunk), m.hex);
        }
        EXPECT_EQ(VQCalcCommDigestHash::VQCalcFileCommHash(path, m.type), m.hex);
    }
    EXPECT_EQ(VQCalcCommDigestHash::VQCalcFileMD5(path), kMillionA[0].hex);
}

TEST(VQCalcCommDigestHashTest, EachStreamFunctionDigestsTheRestOfTheStream) {
    testsupport::TempDir dir;
    const std::string path = dir.file("million-a.txt");
    testsupport::writeFile(path, std::string(1000000, 'a'));
    using StreamHash = std::optional<std::string> (*)(std::FILE*, std::size_t);
    // The order has to be that of kMillionA, where SHA-224 follows SHA-256 and SHA-384 follows
    // SHA-512.
    const StreamHash functions[] = {StreamMD5Hash,    StreamSHA1Hash,   StreamSHA256Hash,
                                    StreamSHA224Hash, StreamSHA512Hash, StreamSHA384Hash};
    for (std::size_t i = 0; i < std::size(functions); ++i) {
        SCOPED_TRACE("type " + std::to_string(kMillionA[i].type));
        // Opened afresh for each function, because the one before has read its stream to the end
        // and a reused stream would have nothing left to digest.
        std::FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(functions[i](f, 0), kMillionA[i].hex);
        std::fclose(f);
        EXPECT_FALSE(functions[i](nullptr, 0).has_value());
    }
}

TEST(VQCalcCommDigestHashTest, MissingUnreadableAndEmptyInputsGiveNone) {
    testsupport::TempDir dir;
    const std::string empty = dir.file("empty");
    testsupport::writeFile(empty, "");
    // A file of zero bytes is readable and has a digest, unlike empty text, which gives none
    // further down.
    EXPECT_EQ(VQCalcCommDigestHash::VQCalcFileMD5(empty), kMd5Empty);

    std::filesystem::create_directory(dir.file("folder"));
    const std::string missing = dir.file("missing");
    const std::string folder = dir.file("folder");
    EXPECT_FALSE(VQCalcCommDigestHash::VQCalcFileMD5(missing).has_value());
    // A folder opens but cannot be read.
    EXPECT_FALSE(FileCommDigestHashCreateWithPath(folder.c_str(), 1, 0).has_value());
    EXPECT_FALSE(FileCommDigestHashCreateWithPath(nullptr, 0, 0).has_value());
    EXPECT_FALSE(FileCommDigestHashCreateWithPath("", 0, 0).has_value());
    EXPECT_FALSE(VQCalcCommDigestHash::VQCalcFileCommHash("", 0).has_value());
    EXPECT_FALSE(StringCommDigestHashCreate(nullptr, 0).has_value());
    EXPECT_FALSE(StringCommDigestHashCreate("", 0).has_value());
    EXPECT_FALSE(VQCalcCommDigestHash::VQCalcStringCommHash("", 1).has_value());
}

TEST(VQCalcCommDigestHashTest, TextDigestIsOverTheUtf8Bytes) {
    // MD5 of the UTF-8 bytes e4 b8 ad e6 96 87 ("中文").
    EXPECT_EQ(VQCalcCommDigestHash::VQCalcStringCommHash("中文", 0), "a7bac2239fcdcb3a067903d8077c4a07");
}
