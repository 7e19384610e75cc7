/*
 * Checks that property lists survive the trip between PlistValue and bytes. Values are built in
 * memory, written as XML and read back, or parsed from fixed XML and binary samples that did not
 * come from the writer, so a mistake shared by reader and writer still shows. Other tests cover
 * what must fail: malformed input gives no value, and a value the format cannot hold leaves the
 * existing file untouched. The file tests work in a temporary directory of their own, which also
 * lets them count leftover files.
 */
#include "support/TestSupport.h"
#include "platform/Plist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using platform::PlistKeyOrder;
using platform::PlistValue;

namespace {

// Turns each pair of hex digits into one byte, so "0a" becomes the byte 10. A single digit left at
// the end is dropped, because the loop needs i + 1 to lie inside the text.
std::string fromHexText(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// Written by Python's plistlib (the platform's binary format) from
// {Blob: <00 01 fe>, Count: 42, List: [1, "two"], Name: "中文", Neg: -7,
//  Nested: {k: "v"}, On: true, Ratio: 2.5, When: 2014-05-06T07:08:09Z}.
const char* const kBinaryPlistHex =
    "62706c6973743030d90102030405060708090a0b0c0f101114151654426c6f62"
    "55436f756e74544c697374544e616d65534e6567564e6573746564524f6e5552"
    "6174696f545768656e430001fe102aa20d0e10015374776f624e2d658713ffff"
    "fffffffffff9d11213516b5176092340040000000000003341b918c1d9000000"
    "081b20262b30343b3e44494d4f5254585d66696b6d6e77000000000000010100"
    "0000000000001700000000000000000000000000000080";

// Returns the keys in the order the dictionary holds them, which the ordering tests depend on. A
// value that is not a dictionary gives an empty list.
std::vector<std::string> keysOf(const PlistValue& v) {
    std::vector<std::string> keys;
    if (auto d = v.asDictionary())
        for (const auto& [k, _] : *d) keys.push_back(k);
    return keys;
}

// Counts the direct entries of a folder, subfolders included, without going deeper. The write
// tests use it to notice a temporary file that was not cleaned up.
std::size_t filesIn(const std::string& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

}  // namespace

TEST(PlistTest, EveryTypeSurvivesWriteAndRead) {
    testsupport::TempDir dir;
    PlistValue root = PlistValue::dictionary();
    root.set("yes", true);
    root.set("no", false);
    root.set("zero", 0);
    root.set("negative", -7);
    // The two ends of the signed range are where a reader or writer going through a double would
    // lose digits.
    root.set("min", std::numeric_limits<std::int64_t>::min());
    root.set("max", std::numeric_limits<std::int64_t>::max());
    root.set("tenth", 0.1);
    root.set("huge", 1e300);
    // Holds text outside ASCII next to characters that XML must escape, so both encoding and
    // escaping have to be undone on reading.
    root.set("text", "中文 <&> \"quoted\"");
    root.set("emptyText", "");
    // The length is given because the first byte is zero; built from the bare literal, the string
    // would end there and be empty.
    root.set("bytes", PlistValue::data(std::string("\x00\x01\xff\x7f", 4)));
    root.set("noBytes", PlistValue::data(""));
    root.set("when", PlistValue::date(1399360089));
    // Dates are seconds since the start of 1970, so this negative one is 365 days earlier, at the
    // start of 1969.
    root.set("beforeEpoch", PlistValue::date(-86400.0 * 365));
    PlistValue nested = PlistValue::dictionary();
    nested.set("inner", PlistValue::Array{1, "two", PlistValue::Array{}});
    root.set("nested", nested);
    root.set("emptyDict", PlistValue::dictionary());

    const std::string path = dir.file("all.plist");
    // Keeping the insertion order brings the keys back as they were set, so the comparison with
    // root does not depend on whether equality looks at order.
    ASSERT_TRUE(platform::writePlist(path, root, PlistKeyOrder::AsInserted));
    auto back = platform::readPlist(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, root);

    const std::string text = testsupport::readFile(path);
    // A backward search limited to position 0 can only match at the very start, so this tests that
    // the file begins with the XML declaration.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_NE(text.find("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\""), std::string::npos);
    EXPECT_NE(text.find("<integer>-7</integer>"), std::string::npos);
}

TEST(PlistTest, IntegersKeepTheirExactValueAcrossTheWholeSignedAndUnsignedRange) {
    testsupport::TempDir dir;
    constexpr std::uint64_t kUnsignedMax = std::numeric_limits<std::uint64_t>::max();
    constexpr std::int64_t kSignedMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* name;
        PlistValue value;
        const char* text;                      // as written in the file
        // The two optional columns say which accessor can give the number. -1 has no unsigned
        // value, 2^63 has no signed one, and 7 has both.
        std::optional<std::int64_t> signedValue;
        std::optional<std::uint64_t> unsignedValue;
    };
    const Case cases[] = {
        {"zero", PlistValue(0), "<integer>0</integer>", 0, 0u},
        {"minus one", PlistValue(-1), "<integer>-1</integer>", -1, std::nullopt},
        {"signed minimum", PlistValue(std::numeric_limits<std::int64_t>::min()),
         "<integer>-9223372036854775808</integer>", std::numeric_limits<std::int64_t>::min(), std::nullopt},
        {"signed maximum", PlistValue(kSignedMax), "<integer>9223372036854775807</integer>", kSignedMax,
         std::uint64_t(kSignedMax)},
        {"one above the signed range", PlistValue(std::uint64_t(kSignedMax) + 1),
         "<integer>9223372036854775808</integer>", std::nullopt, std::uint64_t(kSignedMax) + 1},
        {"unsigned maximum", PlistValue(kUnsignedMax), "<integer>18446744073709551615</integer>", std::nullopt,
         kUnsignedMax},
        {"small unsigned", PlistValue(std::uint32_t(7)), "<integer>7</integer>", 7, 7u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.type(), PlistValue::Type::Integer);
        // The number is wrapped in an array, so it is checked as an element inside a container,
        // and the root is the same kind in every row.
        ASSERT_TRUE(platform::writePlist(dir.file("n.plist"), PlistValue(PlistValue::Array{c.value})));
        EXPECT_NE(testsupport::readFile(dir.file("n.plist")).find(c.text), std::string::npos);
        auto back = platform::readPlist(dir.file("n.plist"));
        ASSERT_TRUE(back.has_value());
        ASSERT_EQ(back->asArray()->size(), 1u);
        const PlistValue& read = back->asArray()->front();
        EXPECT_EQ(read, c.value);
        // Rebuilds the result as an optional int64 so that it has the same type as the expected
        // column and an absent value compares as absent.
        EXPECT_EQ(read.asInteger() ? std::optional<std::int64_t>(*read.asInteger()) : std::nullopt, c.signedValue);
        EXPECT_EQ(read.asUnsigned(), c.unsignedValue);
    }
}

// In 64-bit two's complement both numbers have the same bits, all ones, so a reader that kept just
// the low eight bytes could not tell them apart.
TEST(PlistTest, BinaryPlistsTellMinusOneFromTheUnsignedMaximum) {
    // Python's plistlib: [2**64 - 1, -1] in the platform's binary format.
    const std::string bytes = fromHexText(
        "62706c6973743030a20102140000000000000000ffffffffffffffff13ffffffffffffffff080b1c00000000000001"
        "01000000000000000300000000000000000000000000000025");
    auto v = platform::parsePlist(bytes);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, PlistValue(PlistValue::Array{std::numeric_limits<std::uint64_t>::max(), -1}));
}

TEST(PlistTest, DictionaryKeysAreWrittenSortedUnlessTheirOrderIsKept) {
    testsupport::TempDir dir;
    PlistValue root = PlistValue::dictionary();
    for (const char* k : {"b", "C", "a", "ab"}) root.set(k, k);
    struct Case {
        PlistKeyOrder order;
        std::vector<std::string> keys;
    };
    // Sorting goes by character code, not by alphabet: "C" comes before "a" because capitals have
    // lower codes, and "a" comes before "ab" because it is a prefix of it.
    const Case cases[] = {
        {PlistKeyOrder::Sorted, {"C", "a", "ab", "b"}},
        {PlistKeyOrder::AsInserted, {"b", "C", "a", "ab"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order == PlistKeyOrder::Sorted ? "sorted" : "as inserted");
        ASSERT_TRUE(platform::writePlist(dir.file("order.plist"), root, c.order));
        auto back = platform::readPlist(dir.file("order.plist"));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(keysOf(*back), c.keys);
    }
}

TEST(PlistTest, ReadsABinaryPlistOfThePlatform) {
    testsupport::TempDir dir;
    // The sample goes through a file so that readPlist, and not just parsePlist, is shown to
    // recognise the binary form; nothing but the content tells it which form it has.
    testsupport::writeFile(dir.file("bin.plist"), fromHexText(kBinaryPlistHex));
    auto v = platform::readPlist(dir.file("bin.plist"));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(keysOf(*v), (std::vector<std::string>{"Blob", "Count", "List", "Name", "Neg", "Nested",
                                                    "On", "Ratio", "When"}));
    // Again an explicit length, as the blob starts with a zero byte.
    EXPECT_EQ(*v->find("Blob"), PlistValue::data(std::string("\x00\x01\xfe", 3)));
    EXPECT_EQ(*v->find("Count"), PlistValue(42));
    EXPECT_EQ(*v->find("List"), PlistValue(PlistValue::Array{1, "two"}));
    EXPECT_EQ(*v->find("Name"), PlistValue("中文"));
    EXPECT_EQ(*v->find("Neg"), PlistValue(-7));
    EXPECT_EQ(*v->find("Nested")->find("k"), PlistValue("v"));
    EXPECT_EQ(*v->find("On"), PlistValue(true));
    EXPECT_EQ(*v->find("Ratio"), PlistValue(2.5));
    // This is 2014-05-06T07:08:09Z counted in seconds from 1970, so a reader that left the time in
    // the binary format's own count from 2001 would be off by 978307200.
    EXPECT_EQ(*v->find("When"), PlistValue::date(1399360089));
}

TEST(PlistTest, ReadsAnXmlPlistAsThePlatformWritesIt) {
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n"
        "\t<key>LeftMenuProfile</key>\n\t<array>\n\t\t<string>行情 &amp; 交易</string>\n"
        "\t\t<real>-1.25</real>\n\t\t<false/>\n\t</array>\n"
        "\t<key>Stamp</key>\n\t<date>2001-01-01T00:01:40Z</date>\n"
        "\t<key>Raw</key>\n\t<data>\n\tAAH/\n\t</data>\n"
        "</dict>\n</plist>\n";
    auto v = platform::parsePlist(xml);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v->find("LeftMenuProfile"), PlistValue(PlistValue::Array{"行情 & 交易", -1.25, false}));
    // 978307200 is the start of 2001 in seconds since 1970, and the sample's time is 1 minute 40
    // seconds later, hence the 100.
    EXPECT_EQ(*v->find("Stamp"), PlistValue::date(978307200 + 100));
    // Four base64 characters carry three bytes; the tabs and line breaks around them inside the
    // element must be skipped.
    EXPECT_EQ(*v->find("Raw"), PlistValue::data(std::string("\x00\x01\xff", 3)));
}

TEST(PlistTest, MissingOrMalformedFilesReadAsFailure) {
    testsupport::TempDir dir;
    const std::string binary = fromHexText(kBinaryPlistHex);
    std::string deep;
    // The elements are properly closed, so this document can fail on its depth alone. Code that
    // calls itself for each level needs such a bound to keep within the stack.
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    for (int i = 0; i < 5000; ++i) deep += "</array>";
    struct Case {
        const char* name;
        std::optional<std::string> content;  // none: no file at all
    };
    const Case cases[] = {
        {"missing", std::nullopt},
        {"empty", std::string()},
        {"text", std::string("name=value\n")},
        {"truncated xml", std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>")},
        {"unclosed string", std::string("<plist version=\"1.0\"><array><string>x</array></plist>")},
        {"unknown element", std::string("<plist version=\"1.0\"><foo/></plist>")},
        {"truncated binary", binary.substr(0, 100)},
        {"binary header only", std::string("bplist00")},
        {"nesting too deep", "<plist version=\"1.0\">" + deep + "</plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a file named after it, so no row reads what another wrote and the path of
        // the "missing" row never exists.
        const std::string path = dir.file(std::string(c.name) + ".plist");
        if (c.content) testsupport::writeFile(path, *c.content);
        EXPECT_FALSE(platform::readPlist(path).has_value());
    }
    EXPECT_FALSE(platform::readPlist(dir.path()).has_value()) << "a folder is not a plist";
}

// A refused value has to fail before the old file is touched. Each row therefore checks both the
// conversion and the write, then compares the file with the bytes saved at the start.
TEST(PlistTest, ValuesAPlistCannotHoldAreRefusedAndTheOldFileStays) {
    testsupport::TempDir dir;
    const std::string path = dir.file("keep.plist");
    ASSERT_TRUE(platform::writePlist(path, PlistValue::Array{"old"}));
    const std::string before = testsupport::readFile(path);

    PlistValue nullInDict = PlistValue::dictionary();
    // The dictionary has to store the null for this row to mean anything, since an empty
    // dictionary can be written.
    nullInDict.set("k", PlistValue());
    PlistValue zeroKey = PlistValue::dictionary();
    // The length of 3 keeps the zero byte and the "b" in the key. XML has no way to write a zero
    // character, not even as an escape.
    zeroKey.set(std::string("a\0b", 3), 1);
    struct Case {
        const char* name;
        PlistValue value;
    };
    // The date 4e9 falls in 2096, beyond the limit named in its row. The last row is a real with
    // no numeric value.
    const Case cases[] = {
        {"null root", PlistValue()},
        {"null in array", PlistValue::Array{1, PlistValue()}},
        {"null in dictionary", nullInDict},
        {"zero byte in text", PlistValue(std::string("a\0b", 3))},
        {"zero byte in key", zeroKey},
        {"date after 2069", PlistValue::date(4e9)},
        {"not a number", PlistValue(std::nan(""))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(platform::toXmlPlist(c.value).has_value());
        EXPECT_FALSE(platform::writePlist(path, c.value));
        EXPECT_EQ(testsupport::readFile(path), before);
    }
    EXPECT_EQ(filesIn(dir.path()), 1u) << "no temporary file is left behind";
}

// The hard link keeps the first file reachable after the second write. If the path is given a new
// file, the link still shows the old text; if the old file were overwritten, both names would show
// the new one.
TEST(PlistTest, WritingReplacesTheFileWholeRatherThanRewritingItInPlace) {
    testsupport::TempDir dir;
    const std::string path = dir.file("prefs.plist");
    ASSERT_TRUE(platform::writePlist(path, PlistValue::Array{"first"}));
    // A second name for the old file: an in-place rewrite would change it too.
    ASSERT_EQ(::link(path.c_str(), dir.file("old-link").c_str()), 0);
    const std::string before = testsupport::readFile(path);

    ASSERT_TRUE(platform::writePlist(path, PlistValue::Array{"second"}));
    EXPECT_EQ(testsupport::readFile(dir.file("old-link")), before);
    EXPECT_EQ(*platform::readPlist(path), PlistValue(PlistValue::Array{"second"}));
    // The two entries are prefs.plist and old-link.
    EXPECT_EQ(filesIn(dir.path()), 2u) << "no temporary file is left behind";
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The finished file is readable and writable by its owner and by nobody else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Missing parent folders are not created; the write reports failure.
    EXPECT_FALSE(platform::writePlist(dir.file("no/such/folder/x.plist"), PlistValue::Array{}));
}

TEST(PlistTest, DictionaryEditsKeepPositionsAndIgnoreOtherTypes) {
    PlistValue d;
    d.set("a", 1);  // a null becomes a dictionary
    d.set("b", 2);
    // Setting an existing key replaces the value in place, so "a" stays ahead of "b" in the
    // comparison below.
    d.set("a", "one");
    EXPECT_EQ(d, PlistValue(PlistValue::Dictionary{{"a", "one"}, {"b", 2}}));
    // The result tells whether the key was there, so the second removal of the same key gives
    // false.
    EXPECT_TRUE(d.remove("a"));
    EXPECT_FALSE(d.remove("a"));
    EXPECT_EQ(d.find("a"), nullptr);
    ASSERT_NE(d.find("b"), nullptr);

    PlistValue text("x");
    // Only a null turns into a dictionary. On a text value set does nothing, find gives null and
    // remove gives false.
    text.set("a", 1);
    EXPECT_EQ(text, PlistValue("x"));
    EXPECT_EQ(text.find("a"), nullptr);
    EXPECT_FALSE(text.remove("a"));
}
