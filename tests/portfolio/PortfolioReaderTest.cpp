// The portfolio record and its readers: the record's texts and codes, the
// component lists of a range (whole blocks deciphered, the tail kept, 11
// bytes a component), the index file's length rule, decoded index bytes,
// ranges outside a blob (also one whose end wraps), the XML list in both
// forms with letter case ignored and the product-type filter, the caps on
// what one list may make, the conversions and the rights checks.
#include "../market/MarketTestSupport.h"
#include "comm/VQDealInfoXML.h"
#include "core/QMBTextConvert.h"
#include "core/VQCommCrypto.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "portfolio/PortfolioFixtures.h"
#include "portfolio/VQDealUnionStockInfo.h"
#include "portfolio/VQUnionStockInfo.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using pftest::RecordFixture;
using pftest::append;
using pftest::component;
using pftest::enciphered;
using pftest::writeSetting;

namespace {

// The stored texts are GBK while the literals here are UTF-8, so a fixture text must pass through
// this before its bytes or its size are used. Each Chinese character becomes two bytes: a
// four-character text takes 8.
std::string gbkOf(const std::string& utf8) {
    QMBCHqDataBuffer b;
    ChangeUTF8ToGBK(utf8.c_str(), static_cast<int>(utf8.size()), &b);
    return std::string(b.data(), static_cast<std::size_t>(b.GetLength()));
}

// The code is taken as exactly six characters, not as a C string, so no terminator is needed after
// it.
std::string codeOf(const VQStock& s) { return std::string(s.code, 6); }

// Two portfolios over one blob: 3 components (33 bytes) and 2 (22 bytes).
struct TwoPortfolios {
    // The blob grows in the order of the append calls: risk at 0 (8 bytes), the first stocks at 8
    // (33), ploy at 41 (8), the second stocks at 49 (22), latest at 71 (8), 79 bytes in all. Each
    // record keeps the returned range, so the calls can be reordered without touching any offsets.
    std::string idx, blob;
    TwoPortfolios() {
        RecordFixture a;
        a.id = 7;
        a.name = gbkOf("稳健组合");
        a.code = "ZH0012";
        a.first = gbkOf("股票组合");
        a.period = 5;
        a.level = 1;
        a.risk = append(blob, gbkOf("风险提示"));
        // The id given to enciphered must equal the record's id, since the reader builds the key
        // from the id. Of the 33 bytes, 32 are enciphered and the last stays as it is.
        a.stocks = append(blob, enciphered(component('1', "600000", 40.5f) + component('0', "000001", 30.0f) +
                                               component('0', "000002", 29.5f),
                                           7));
        a.ploy = append(blob, gbkOf("选股策略"));
        RecordFixture b;
        b.id = 12;
        b.name = gbkOf("成长组合");
        b.code = "ZH0013";
        b.period = 0;
        b.level = 3;
        // Here 22 bytes give two whole blocks, so 16 are enciphered and 6 are stored in the clear.
        b.stocks = append(blob, enciphered(component('1', "600001", 50.0f) + component('1', "600002", 50.0f), 12));
        b.latest = append(blob, gbkOf("最新调仓"));
        // Two records of 686 bytes make an index of 1372 bytes, the length that the cut and padded
        // cases below start from.
        idx = a.bytes() + b.bytes();
    }
};

// Wraps the elements in the reply's envelope and parses them. The caller owns the reader and must
// keep it while the list is read, because ReadVQUnionHQByXML gets only the bare pointer.
std::unique_ptr<VQDealInfoXML> parsed(const std::string& elements) {
    auto reader = std::make_unique<VQDealInfoXML>();
    EXPECT_TRUE(reader->DealParserXMLData(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><extinfo><func_id>30001</func_id>" + elements + "</extinfo>", 0));
    return reader;
}

}  // namespace

// The record is read straight from stored bytes, so the struct must have no padding. With natural
// alignment a 32-bit field such as posPloy could not sit at 134, which is no multiple of 4, and
// every later field would move.
TEST(PortfolioRecordTest, FieldsSitAtTheirOffsets) {
    struct Case {
        const char* name;
        std::size_t offset, expected;
    };
    const Case cases[] = {
        {"zh_name", offsetof(Vq_Portfolios, zh_name), 2},        {"zh_code", offsetof(Vq_Portfolios, zh_code), 34},
        {"zh_firstLevel", offsetof(Vq_Portfolios, zh_firstLevel), 48},
        {"zh_secondaryLevel", offsetof(Vq_Portfolios, zh_secondaryLevel), 80},
        {"zh_level", offsetof(Vq_Portfolios, zh_level), 114},    {"posPloy", offsetof(Vq_Portfolios, posPloy), 134},
        {"lenPloy", offsetof(Vq_Portfolios, lenPloy), 138},      {"zh_notify", offsetof(Vq_Portfolios, zh_notify), 152},
        {"zh_remind", offsetof(Vq_Portfolios, zh_remind), 408},  {"zh_amount", offsetof(Vq_Portfolios, zh_amount), 666},
        {"len", offsetof(Vq_Portfolios, len), 674},              {"posLatest", offsetof(Vq_Portfolios, posLatest), 678},
    };
    for (const Case& c : cases) EXPECT_EQ(c.offset, c.expected) << c.name;
    EXPECT_EQ(sizeof(Vq_Portfolios), 686u);
}

// Both conversions turn an unknown code into a text of their own instead of an empty one. One
// table serves both: 4 and 5 are known frequencies but lie outside the risk levels 1 to 3.
TEST(PortfolioRecordTest, FrequencyAndRiskTexts) {
    struct Case {
        int code;
        const char* period;
        const char* level;
    };
    const Case cases[] = {{1, "周", "高"}, {2, "双周", "中"}, {3, "月", "低"}, {4, "季", "未知风险级别"},
                          {5, "不定期", "未知风险级别"}, {0, "未知更新频率", "未知风险级别"}, {-1, "未知更新频率", "未知风险级别"}};
    for (const Case& c : cases) {
        EXPECT_EQ(VQUnionStockInfo::GetPeriodString(c.code), c.period) << c.code;
        EXPECT_EQ(VQUnionStockInfo::GetLevelString(c.code), c.level) << c.code;
    }
}

// The id goes into the key as plain decimal digits, without padding and with its minus sign. 32767
// is the largest value a 16-bit id can hold.
TEST(PortfolioRecordTest, ComponentListKeysAreTheIdAndTheSuffix) {
    EXPECT_EQ(VQPortfolioKey(7), "7_qmbzh");
    EXPECT_EQ(VQPortfolioKey(32767), "32767_qmbzh");
    EXPECT_EQ(VQPortfolioKey(-3), "-3_qmbzh");
}

// Follows one blob through the whole path: index bytes to records, the records' ranges to texts
// and deciphered components. The 1 returned means success, not a count; the number of portfolios
// is the list's size.
TEST(PortfolioReaderTest, RecordsOfTheBlobGiveTextsAndComponents) {
    const TwoPortfolios two;
    VQUnionStockList list;
    ASSERT_EQ(VQDealUnionStockInfo::ReadVQUnionHQByData(&list, two.idx, two.blob), 1);
    ASSERT_EQ(list.size(), 2u);
    const VQUnionStockInfo& a = *list[0];
    EXPECT_EQ(a.zh_name, "稳健组合");
    EXPECT_EQ(a.zh_code, "ZH0012");
    EXPECT_EQ(a.zh_firstLevel, "股票组合");
    EXPECT_EQ(a.zh_period, "不定期");
    EXPECT_EQ(a.zh_level, "高");
    EXPECT_EQ(a.zh_Risk, "风险提示");
    EXPECT_EQ(a.zh_Ploy, "选股策略");
    // This record leaves its latest range at position 0 and length 0, which must read as an empty
    // text and not as the start of the blob.
    EXPECT_EQ(a.zh_Latest, "");
    ASSERT_EQ(a.stockCount, 3);
    EXPECT_EQ(a.stockList[0]->market, '1');
    EXPECT_EQ(codeOf(*a.stockList[0]), "600000");
    EXPECT_FLOAT_EQ(a.stockList[0]->weight, 40.5f);
    EXPECT_EQ(codeOf(*a.stockList[2]), "000002");
    const VQUnionStockInfo& b = *list[1];
    EXPECT_EQ(b.zh_period, "未知更新频率");
    EXPECT_EQ(b.zh_level, "低");
    EXPECT_EQ(b.zh_Latest, "最新调仓");
    ASSERT_EQ(b.stockCount, 2);
    EXPECT_EQ(codeOf(*b.stockList[1]), "600002");
    // With a null list GetStockUserInfoList only reports how many components it would convert.
    EXPECT_EQ(a.GetStockUserInfoList(nullptr), 3) << "counting allocates nothing";
}

// Decoded bytes are read as far as whole records go: 700 / 686 gives one record and the 14 bytes
// left over are dropped. 685 bytes hold no record and still succeed with an empty list; only 0
// bytes make the call fail.
TEST(PortfolioReaderTest, DecodedIndexBytesKeepWholeRecordsOnly) {
    const TwoPortfolios two;
    struct Case {
        const char* name;
        std::size_t bytes;
        int result;
        std::size_t portfolios;
    };
    const Case cases[] = {{"700 bytes", 700, 1, 1}, {"685 bytes", 685, 1, 0}, {"1372 bytes", 1372, 1, 2}, {"none", 0, 0, 0}};
    for (const Case& c : cases) {
        VQUnionStockList list;
        // An old entry is put in first, so the sizes compared below also show that a successful
        // read replaces the list's content.
        list.push_back(std::make_shared<VQUnionStockInfo>());
        std::string idx = two.idx;
        // This only ever shortens the index, as no case is longer than its 1372 bytes; the fill
        // character is never used.
        idx.resize(c.bytes, 'x');
        EXPECT_EQ(VQDealUnionStockInfo::ReadVQUnionHQByData(&list, idx, two.blob), c.result) << c.name;
        // After a failed read only the result is checked; what becomes of the old entry is left
        // open here.
        if (c.result) {
            EXPECT_EQ(list.size(), c.portfolios) << c.name;
        }
    }
    EXPECT_EQ(VQDealUnionStockInfo::ReadVQUnionHQByData(nullptr, two.idx, two.blob), 0);
}

TEST(PortfolioReaderTest, ComponentRangesByLength) {
    // 20 bytes: 16 deciphered, the last 4 as stored; one component.
    const std::string clear = component('1', "600000", 1.0f) + std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9);
    // The clear list is 11 + 9 = 20 bytes. Two whole blocks, 16 bytes, are enciphered, so the one
    // complete component, bytes 0 to 10, lies entirely in the deciphered part.
    std::string stored = enciphered(clear, 5);
    ASSERT_EQ(stored.substr(16), clear.substr(16)) << "the tail is stored in the clear";
    struct Case {
        const char* name;
        std::string blob;
        std::uint32_t pos, len;
        int components;
    };
    // These 33 bytes were enciphered over 32. A range of 23 deciphers just 16, so bytes 16 to 22
    // stay enciphered and the second component's content is not meaningful. That case can
    // therefore compare only the count, 23 / 11 = 2.
    const std::string three = enciphered(component('1', "600000", 1) + component('0', "000001", 2) + component('1', "600001", 3), 5);
    // A range that leaves the blob gives no components at all, not a shortened list: 10 + 30 = 40
    // is past the 33 bytes. In the last case 0xFFFFFFF0 + 0x20 wraps to 16 in 32 bits, which would
    // seem to fit, so the bounds check must not rely on a 32-bit sum.
    const Case cases[] = {
        {"20 bytes", stored, 0, 20, 1},
        {"10 bytes", enciphered(std::string(10, 'a'), 5), 0, 10, 0},
        {"23 bytes: two, the last byte ignored", three, 0, 23, 2},
        {"empty range", three, 0, 0, 0},
        {"past the end", three, 10, 30, 0},
        {"start past the end", three, 40, 1, 0},
        {"a sum that wraps", three, 0xFFFFFFF0u, 0x20, 0},
    };
    for (const Case& c : cases) {
        Vq_Portfolios record{};
        record.zh_id = 5;
        record.pos = c.pos;
        record.len = c.len;
        VQStockList list;
        // The old component must vanish in every case, also when the new range is empty or
        // refused; otherwise a portfolio would keep stocks that are not its own.
        list.push_back(std::make_unique<VQStock>());
        EXPECT_EQ(VQDealUnionStockInfo::ReadVQUnionHQStockData(&record, &list, c.blob), c.components) << c.name;
        EXPECT_EQ(static_cast<int>(list.size()), c.components) << c.name << ": old components dropped";
    }
    // The table compares counts only. This reads the 20-byte list once more to see that
    // deciphering with the key of id 5 gives back the code itself; the position is 0 from the
    // zeroed record.
    Vq_Portfolios record{};
    record.zh_id = 5;
    record.len = 20;
    VQStockList list;
    ASSERT_EQ(VQDealUnionStockInfo::ReadVQUnionHQStockData(&record, &list, stored), 1);
    EXPECT_EQ(codeOf(*list[0]), "600000");
}

// The blob is 4 bytes long. In 32 bits 1 + 0xFFFFFFFF wraps to 0 and 0xFFFFFFFF + 2 wraps to 1,
// both inside the blob, so a wrapped sum would let these ranges through. The risk range, which
// fits exactly, shows that the full length is still allowed.
TEST(PortfolioReaderTest, TextRangesOutsideTheBlobAreEmpty) {
    const std::string blob = gbkOf("风险");
    Vq_Portfolios record{};
    record.zh_id = 1;
    record.posRisk = 0;
    record.lenRisk = static_cast<std::uint32_t>(blob.size());
    record.posPloy = 1;
    record.lenPloy = 0xFFFFFFFFu;
    record.posLatest = 0xFFFFFFFFu;
    record.lenLatest = 2;
    EXPECT_EQ(VQDealUnionStockInfo::ReadVQUnionHQRiskData(&record, blob), "风险");
    EXPECT_EQ(VQDealUnionStockInfo::ReadVQUnionHQPloyData(&record, blob), "");
    EXPECT_EQ(VQDealUnionStockInfo::ReadVQUnionHQLatestData(&record, blob), "");
}

TEST(PortfolioReaderTest, ATextRangeWithABadByteShowsTheRest) {
    // The lone byte sits between two words of 4 bytes each. It must cost one replacement character
    // and no more: a conversion that gave up there, or took the next byte with it, would lose or
    // garble the second word.
    const std::string blob = gbkOf("风险") + "\x80" + gbkOf("提示");
    Vq_Portfolios record{};
    record.zh_id = 1;
    record.posRisk = 0;
    record.lenRisk = static_cast<std::uint32_t>(blob.size());
    EXPECT_EQ(VQDealUnionStockInfo::ReadVQUnionHQRiskData(&record, blob), "风险\uFFFD提示");
}

// The record keeps its place in the list, so positions still match the index, but none of its
// texts or components are taken over.
TEST(PortfolioReaderTest, ARecordWithoutAPositiveIdStaysEmpty) {
    RecordFixture r;
    r.id = 0;
    r.name = "X";
    r.code = "ZH0012";
    // The components are enciphered with the key of id 0 and would decipher correctly, so the
    // empty result comes from the id and not from a bad list.
    std::string blob = enciphered(component('1', "600000", 1), 0);
    r.stocks = {0, static_cast<std::uint32_t>(blob.size())};
    VQUnionStockList list;
    ASSERT_EQ(VQDealUnionStockInfo::ReadVQUnionHQByData(&list, r.bytes(), blob), 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->zh_name, "");
    EXPECT_EQ(list[0]->stockCount, 0);
    EXPECT_TRUE(list[0]->stockList.empty());
}

// The file rule is stricter than the one for decoded bytes: a single byte too many, 1373, refuses
// the whole index instead of dropping the rest. The result here is the number of portfolios, so 0
// stands for the refusal.
TEST(PortfolioReaderTest, IndexFileOfWholeRecordsOnly) {
    const TwoPortfolios two;
    // Both files must be in the Setting folder: the index gives the ranges and the data file the
    // bytes they point at. The data stays the same for all cases.
    writeSetting(kVQPortfolioDataFile, two.blob);
    struct Case {
        const char* name;
        std::string idx;
        int portfolios;
    };
    const Case cases[] = {{"1372 bytes", two.idx, 2}, {"1373 bytes", two.idx + "x", 0}, {"686 bytes", two.idx.substr(0, 686), 1}};
    for (const Case& c : cases) {
        writeSetting(kVQPortfolioIndexFile, c.idx);
        VQUnionStockList list;
        EXPECT_EQ(VQDealUnionStockInfo::ReadVQUnionHQIndexFile(&list), c.portfolios) << c.name;
        EXPECT_EQ(static_cast<int>(list.size()), c.portfolios) << c.name;
    }
    // The last case left an index of one record, so the full one is written back before the reader
    // object loads it.
    writeSetting(kVQPortfolioIndexFile, two.idx);
    VQDealUnionStockInfo reader;
    // Fills unionStockList from the same two files; the list is looked at only after this call.
    reader.CreateAllUnionStockInfo();
    ASSERT_EQ(reader.unionStockList->size(), 2u);
    EXPECT_EQ((*reader.unionStockList)[0]->zh_Risk, "风险提示");
    EXPECT_EQ((*reader.unionStockList)[1]->stockCount, 2);
}

// The file holds 10 bytes. A count that is too large is cut to what remains, so start 8 with count
// 50 gives 2 bytes, while a start at or past the end gives no block instead of an empty one.
TEST(PortfolioReaderTest, FileRangesClampToWhatRemains) {
    writeSetting("range.bin", "0123456789");
    struct Case {
        const char* name;
        std::int64_t start, count;
        const char* bytes;  // none: no block
    };
    const Case cases[] = {
        {"a middle range", 2, 3, "234"},  {"start -1 means 0", -1, 2, "01"}, {"count -1 to the end", 7, -1, "789"},
        {"clamped to what remains", 8, 50, "89"}, {"start at the end", 10, 1, nullptr}, {"start past the end", 99, 1, nullptr},
    };
    for (const Case& c : cases) {
        // The start value -5 matches no expected length, so a call that left the length unwritten
        // would be noticed, also when no block is returned.
        std::int32_t length = -5;
        const auto got = VQDealUnionStockInfo::ReadRangeDataOfFile("range.bin", c.start, c.count, &length);
        if (!c.bytes) {
            EXPECT_FALSE(got) << c.name;
            EXPECT_EQ(length, 0) << c.name;
            continue;
        }
        ASSERT_TRUE(got) << c.name;
        EXPECT_EQ(*got, c.bytes) << c.name;
        EXPECT_EQ(length, static_cast<std::int32_t>(std::strlen(c.bytes))) << c.name;
    }
    // An empty name, a missing file, a name that steps out of the folder and an empty file all
    // give no block. For the empty file, start 0 is already the end.
    std::int32_t length = 1;
    EXPECT_FALSE(VQDealUnionStockInfo::ReadRangeDataOfFile("", 0, 1, &length));
    EXPECT_FALSE(VQDealUnionStockInfo::ReadRangeDataOfFile("missing.bin", 0, 1, &length));
    EXPECT_FALSE(VQDealUnionStockInfo::ReadRangeDataOfFile("../range.bin", 0, 1, &length));
    writeSetting("empty.bin", "");
    EXPECT_FALSE(VQDealUnionStockInfo::ReadRangeDataOfFile("empty.bin", 0, 1, &length));
}

// However a hostile list points its records, what it makes stays within
// the caps: the first portfolios only, no components for a list longer than
// any model's, no text for a range longer than any text's.
TEST(PortfolioListTest, AListStaysWithinItsCapsHoweverItsRecordsPoint) {
    // The limits are taken from the reader itself, so the cases stay exactly at and one past each
    // cap when a cap is changed.
    constexpr std::size_t kPortfolios = VQDealUnionStockInfo::kMaxPortfolios;
    constexpr std::size_t kStocks = VQDealUnionStockInfo::kMaxPortfolioStocks;
    constexpr std::size_t kText = VQDealUnionStockInfo::kMaxPortfolioTextBytes;
    // records records of id 1, all pointing at one component list and one text.
    const auto blobList = [](std::size_t records, std::size_t stocks, std::size_t textBytes) {
        // Every record points at the same list and the same text, so the blob stays small while
        // the result grows with records times components. That is why the caps must hold for what
        // is made and not just for the size of the input.
        std::string list;
        for (std::size_t i = 0; i < stocks; ++i) list += component('1', "600000", 1.0f);
        std::string blob;
        RecordFixture r;
        r.id = 1;
        r.name = "P";
        r.stocks = append(blob, enciphered(list, 1));
        r.risk = append(blob, std::string(textBytes, 'r'));
        // The three texts share one range, so a single text length tests the cap for all of them.
        r.ploy = r.latest = r.risk;
        std::string idx;
        for (std::size_t i = 0; i < records; ++i) idx += r.bytes();
        VQUnionStockList out;
        VQDealUnionStockInfo::ReadVQUnionHQByData(&out, idx, blob);
        return out;
    };
    // The same limits for the XML form. The type 1 is needed for a portfolio to be listed at all,
    // and no text elements are given, hence the text length 0 in these cases.
    const auto elementList = [](std::size_t portfolios, std::size_t stocks) {
        std::string stock;
        for (std::size_t i = 0; i < stocks; ++i) stock += "<stock><SecuCode>600000</SecuCode><MarketId>1</MarketId></stock>";
        std::string elements;
        for (std::size_t i = 0; i < portfolios; ++i) elements += "<portfolio><zh_name>P</zh_name><p_type>1</p_type>" + stock + "</portfolio>";
        const auto reader = parsed(elements);
        VQUnionStockList out;
        VQDealUnionStockInfo::ReadVQUnionHQByXML(&out, reader.get());
        return out;
    };
    struct Case {
        const char* name;
        // Each case builds its list only when it is run, so the large inputs are not all held at
        // once. The lambdas refer to blobList and elementList above, which must outlive the table.
        std::function<VQUnionStockList()> read;
        std::size_t portfolios, stocks, riskBytes;  // stocks and text of each
    };
    // The caps act in two ways. Too many portfolios are cut to the first ones, but one component
    // or one text byte too many drops that whole list or text, so a portfolio is never shown with
    // part of its stocks. The portfolio itself stays listed with a count of 0.
    const Case cases[] = {
        {"records up to the cap", [&] { return blobList(kPortfolios, 1, 1); }, kPortfolios, 1, 1},
        {"records past the cap: the first ones", [&] { return blobList(kPortfolios + 1, 1, 1); }, kPortfolios, 1, 1},
        {"components up to the cap", [&] { return blobList(2, kStocks, 1); }, 2, kStocks, 1},
        {"one component past the cap: none", [&] { return blobList(2, kStocks + 1, 1); }, 2, 0, 1},
        {"a text up to the cap", [&] { return blobList(2, 1, kText); }, 2, 1, kText},
        {"a text past the cap: empty", [&] { return blobList(2, 1, kText + 1); }, 2, 1, 0},
        {"portfolio elements past the cap", [&] { return elementList(kPortfolios + 1, 1); }, kPortfolios, 1, 0},
        {"stock elements up to the cap", [&] { return elementList(1, kStocks); }, 1, kStocks, 0},
        {"stock elements past the cap: none", [&] { return elementList(1, kStocks + 1); }, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VQUnionStockList list = c.read();
        ASSERT_EQ(list.size(), c.portfolios);
        // stockCount is kept beside the vector, so both are compared: a dropped list must also
        // bring the count back to 0.
        for (const auto& p : list) {
            ASSERT_EQ(p->stockList.size(), c.stocks);
            ASSERT_EQ(p->stockCount, static_cast<int>(c.stocks));
            ASSERT_EQ(p->zh_Risk.size(), c.riskBytes);
            ASSERT_EQ(p->zh_Latest.size(), c.riskBytes);
        }
    }
}

// The reply carries either two Base64 blobs or portfolio elements. Both blobs must be there for
// the first form; with idx alone the reader goes on to the elements.
TEST(PortfolioListTest, BothFormsOfTheReplyAndTheirFallbacks) {
    const TwoPortfolios two;
    const std::string idx64 = VQCommCrypto::stringWithBase64Encoding(two.idx);
    const std::string data64 = VQCommCrypto::stringWithBase64Encoding(two.blob);
    // The letter case of the tags is mixed on purpose, as element names are matched without regard
    // to it. It has a single stock element, while the portfolio with three below has a repeated
    // one; both shapes must be read.
    const std::string one = "<portfolio><id>4</id><ZH_NAME>大写组合</ZH_NAME><zh_code>ZH0020</zh_code><P_TYPE>1</P_TYPE>"
                            "<zh_period>2</zh_period><Zh_Level>2</Zh_Level>"
                            "<stock><SecuCode>600000</SecuCode><MarketId>1</MarketId><Weight>60.5</Weight></stock></portfolio>";
    // The product type 2 keeps this one out of the list, although it is otherwise complete enough
    // to be listed.
    const std::string fund = "<portfolio><id>5</id><zh_name>基金组合</zh_name><p_type>2</p_type></portfolio>";
    // The third code has seven characters and its component still counts, so the expected number
    // is 3.
    const std::string many = "<portfolio><id>6</id><zh_name>三只</zh_name><p_type>1</p_type>"
                             "<stock><SecuCode>600001</SecuCode><MarketId>1</MarketId><Weight>1</Weight></stock>"
                             "<stock><SecuCode>000002</SecuCode><MarketId>0</MarketId><Weight>2</Weight></stock>"
                             "<stock><SecuCode>0000021</SecuCode><MarketId>0</MarketId><Weight>3</Weight></stock></portfolio>";
    const std::string none = "<portfolio><id>7</id><zh_name>空</zh_name><p_type>1</p_type></portfolio>";
    struct Case {
        const char* name;
        std::string elements;
        std::vector<std::string> names;
        std::vector<int> counts;
    };
    // An idx that holds an element instead of text ends in an empty list even though valid
    // portfolio elements follow: the fallback applies when data is absent, not when idx is
    // unusable.
    const Case cases[] = {
        {"idx and data", "<idx>" + idx64 + "</idx><data>" + data64 + "</data>", {"稳健组合", "成长组合"}, {3, 2}},
        {"idx without data: the portfolio elements", "<idx>" + idx64 + "</idx>" + one, {"大写组合"}, {1}},
        {"upper-case names, one stock element", one, {"大写组合"}, {1}},
        {"a fund is not listed", one + fund, {"大写组合"}, {1}},
        {"several stock elements", many + none, {"三只", "空"}, {3, 0}},
        {"idx that is no text", "<idx><a>1</a></idx><data>" + data64 + "</data>" + one, {}, {}},
        {"nothing", "<other>1</other>", {}, {}},
    };
    for (const Case& c : cases) {
        const auto reader = parsed(c.elements);
        VQUnionStockList list;
        // The old entry must be gone in every case, also when the reply holds no portfolios.
        list.push_back(std::make_shared<VQUnionStockInfo>());
        VQDealUnionStockInfo::ReadVQUnionHQByXML(&list, reader.get());
        std::vector<std::string> names;
        std::vector<int> counts;
        for (const auto& p : list) {
            names.push_back(p->zh_name);
            counts.push_back(p->stockCount);
        }
        EXPECT_EQ(names, c.names) << c.name;
        EXPECT_EQ(counts, c.counts) << c.name;
    }
}

// An element fills two sets of fields: the object's own texts and the stored record inside it,
// unionStock. Both are checked, since later code may read either.
TEST(PortfolioListTest, ADictionaryFillsTextsRecordFieldsAndComponents) {
    const auto reader = parsed(
        "<portfolio><id>4</id><zh_name>大写组合</zh_name><zh_code>ZH0020AB</zh_code><p_type>1</p_type>"
        "<zh_period>2</zh_period><zh_level>3</zh_level><risk>r</risk><ploy>p</ploy><latest>l</latest>"
        "<zh_amount>50000</zh_amount><stock><SecuCode>600000</SecuCode><MarketId>1</MarketId>"
        "<Weight>60.5</Weight></stock></portfolio>");
    VQUnionStockList list;
    VQDealUnionStockInfo::ReadVQUnionHQByXML(&list, reader.get());
    ASSERT_EQ(list.size(), 1u);
    const VQUnionStockInfo& p = *list[0];
    EXPECT_EQ(p.dataType, 1);
    EXPECT_EQ(p.zh_ID, "4");
    EXPECT_EQ(p.zh_period, "双周");
    EXPECT_EQ(p.zh_level, "低");
    // Joined in this order, the three one-letter texts also show that none was put in another's
    // place.
    EXPECT_EQ(p.zh_Risk + p.zh_Ploy + p.zh_Latest, "rpl");
    EXPECT_EQ(p.zh_amount, "50000");
    // The record keeps all eight characters of the code, not just the six of a usual one.
    EXPECT_EQ(std::string(p.unionStock.zh_code, 8), "ZH0020AB");
    // The record's name is in GBK like a stored one, while zh_name of the object stays UTF-8.
    EXPECT_EQ(std::string(p.unionStock.zh_name), gbkOf("大写组合"));
    ASSERT_EQ(p.stockCount, 1);
    EXPECT_EQ(p.stockList[0]->market, '1');
    EXPECT_FLOAT_EQ(p.stockList[0]->weight, 60.5f);
    // Without a dictionary, or with an empty one, the call returns 0 and needs no further
    // preparation by the caller.
    EXPECT_EQ(VQUnionStockInfo().DealStockInfoByDic(nullptr, true), 0);
    VQXmlDictionary empty;
    EXPECT_EQ(VQUnionStockInfo().DealStockInfoByDic(&empty, true), 0);
}

// Without code tables the type follows from the market character alone: '0' gives 0x1201, '1'
// gives 0x1101 and any other 0. The code is copied in each case, also when the market is unknown.
TEST(PortfolioConversionTest, MarketsCodesAndTheCodeTables) {
    struct Case {
        char market;
        std::uint16_t type;
    };
    const Case cases[] = {{'0', 0x1201}, {'1', 0x1101}, {'2', 0}, {0, 0}};
    for (const Case& c : cases) {
        VQStock s{};
        s.market = c.market;
        std::memcpy(s.code, "600000", 6);
        const CodeInfo code = VQDealUnionStockInfo::ConvertVQStock2CodeInfo(&s);
        EXPECT_EQ(code.m_cCodeType, c.type) << c.market;
        EXPECT_EQ(std::string(code.m_cCode, 6), "600000");
        const StockUserInfo info = VQDealUnionStockInfo::ConvertVQStock2StockUserInfo(&s);
        EXPECT_EQ(info.m_ciStockCode.m_cCodeType, c.type);
        EXPECT_EQ(info.m_cStockName[0], '\0') << "no code tables: no name";
        EXPECT_EQ(info.m_lPrevClose, 0);
    }
    EXPECT_EQ(VQDealUnionStockInfo::ConvertVQStock2CodeInfo(nullptr).m_cCodeType, 0);
    VQUnionStockInfo p;
    p.stockList.push_back(std::make_unique<VQStock>(VQStock{'1', {'6', '0', '0', '0', '0', '1'}, 1}));
    // Three old keys go in and one must come out, since GetCodeInfoList replaces the content of
    // its list. GetStockUserInfoList below appends instead, so 1 + 1 = 2 records; a caller who
    // wants a fresh list must empty it first.
    std::vector<CodeInfo> codes(3);
    EXPECT_EQ(p.GetCodeInfoList(&codes), 1);
    ASSERT_EQ(codes.size(), 1u) << "the old keys go first";
    StockUserInfoList records;
    records.push_back(std::make_unique<StockUserInfo>());
    EXPECT_EQ(p.GetStockUserInfoList(&records), 1);
    EXPECT_EQ(records.size(), 2u) << "appended, the list not emptied";
}

// A code that both exchanges hold (a Shanghai index, a Shenzhen share) is
// named from the component's own exchange; another market takes the first.
TEST(PortfolioConversionTest, ACodeOfBothExchangesIsTheComponentsOwn) {
    // The home must live until the loop is done, because the conversions look up the tables
    // delivered to its loader.
    markettest::MarketHome home;
    const auto entry = [](std::uint16_t type, const char* code, const char* name) {
        return testserver::MarketStock{type, code, testserver::gbk(std::string(name)), "", 1000, 50};
    };
    const auto block = [](std::uint16_t type, std::vector<testserver::MarketStock> stocks) {
        testserver::MarketBlockData b;
        b.name = "测试";
        b.type = type;
        b.stocks = std::move(stocks);
        return b.bytes();
    };
    // The code 000001 stands in both blocks, as an index in the first and as a share in the
    // second. Only the component's market tells them apart.
    markettest::deliver(home.loader(),
                        markettest::initAnswer({block(0x1100, {entry(0x1100, "000001", "上证指数"), entry(0x1101, "600000", "华信银行")}),
                                                block(0x1200, {entry(0x1200, "2A01", "深证成指"), entry(0x1201, "000001", "深圳银行")})}));
    struct Case {
        char market;
        const char* code;
        std::uint16_t type;
        const char* name;
    };
    // With tables the type comes from the entry that was found: market '1' with 000001 gives the
    // index type 0x1100, where the rule without tables would give 0x1101.
    const Case cases[] = {
        {'1', "000001", 0x1100, "上证指数"},
        {'0', "000001", 0x1201, "深圳银行"},
        {'1', "600000", 0x1101, "华信银行"},
        {'2', "000001", 0x1201, "深圳银行"},  // the search's first hit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.market) + " " + c.code);
        VQStock s{};
        s.market = c.market;
        std::memcpy(s.code, c.code, 6);
        const StockUserInfo info = VQDealUnionStockInfo::ConvertVQStock2StockUserInfo(&s);
        EXPECT_EQ(info.m_ciStockCode.m_cCodeType, c.type);
        const std::string name = testserver::gbk(std::string(c.name));
        // The name field is a fixed character array, so the comparison covers just the length of
        // the expected GBK name.
        EXPECT_EQ(std::string(info.m_cStockName, name.size()), name);
    }
}

TEST(PortfolioRightsTest, RightsIdsFromTheCodes) {
    // The rights map is global. It is emptied before the test, so earlier rights cannot decide a
    // case, and again at the end, so these do not reach other tests.
    ResetZXMapGlobals();
    // Entries are parted by '/' and their fields by '&'. The third field is the id that a
    // portfolio code is matched with and the fourth its level: 12 has level 2 and counts, 13 has
    // level 3 and does not.
    ASSERT_TRUE(QMBJumpToZXZhongXin::ResetZXMap("80&组合&12&2/81&组合&13&3"));
    struct Case {
        const char* code;
        bool record;
        bool byChar;
    };
    const Case cases[] = {
        {"ZH0012", true, true},      // id 12, valid
        {"ZH001299", false, true},   // record: 1299; text: the four characters 0012
        {"ZH0013", false, false},    // id 13 is not level 2
        {"ZH012", false, false},     // shorter than six characters
        {"", false, false},
    };
    for (const Case& c : cases) {
        // The zeroed record ends each code with zero bytes, as a stored one would, so the digits
        // stop where the code does.
        Vq_Portfolios record{};
        std::memcpy(record.zh_code, c.code, std::strlen(c.code));
        EXPECT_EQ(VQDealUnionStockInfo::IsCanShowDetailInfo(&record), c.record) << c.code;
        EXPECT_EQ(VQDealUnionStockInfo::IsCanShowDetailInfoByChar(c.code), c.byChar) << c.code;
    }
    // The text form accepts null and answers that the details may not be shown.
    EXPECT_FALSE(VQDealUnionStockInfo::IsCanShowDetailInfoByChar(nullptr));
    ResetZXMapGlobals();
}
