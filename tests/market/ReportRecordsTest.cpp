// The small value types of the stock lists: the page descriptor, the grid of
// cells and the two kinds of list row.
#include "comm/CommTestSupport.h"
#include "market/QMBReportInfo.h"
#include "market/QMBUserReportGridData.h"
#include "market/ReportRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using commtest::bytes;

namespace {

// The length comes from GetLength rather than from a terminator, so a stray zero byte inside the
// text would show up in a comparison. A buffer without storage reads as an empty string.
std::string reportRecordsText(const QMBCHqDataBuffer& buffer) {
    return buffer.data() ? std::string(buffer.data(), static_cast<std::size_t>(buffer.GetLength())) : "";
}

// The code bytes start zeroed and at most six are copied, so a shorter code is padded with zeros
// while one such as "600000" fills all six and has no terminator.
CodeInfo recordCode(std::uint16_t type, const char* six) {
    CodeInfo c{type, {}};
    std::memcpy(c.m_cCode, six, strnlen(six, 6));
    return c;
}

}  // namespace

TEST(ReportInfoTest, NewDescriptorIsInvalidUntilSet) {
    QMBReportInfo info;
    EXPECT_FALSE(info.m_strName);
    EXPECT_EQ(info.m_nReportType, -1);
    EXPECT_FALSE(info.IsValid());

    const QMBCHqDataBuffer name("上证A股");
    // After the name come report type, page item, page type and current type. The 1 is therefore
    // the page type, and it is what makes IsPaiming true below.
    info.SetData(&name, 0x1101, 10057, 1, 0);
    ASSERT_TRUE(info.m_strName);
    EXPECT_EQ(reportRecordsText(*info.m_strName), "上证A股");
    EXPECT_TRUE(info.IsValid());
    EXPECT_TRUE(info.IsPaiming());

    // Empty clears the text but leaves the buffer object in place, so from here on a non-null
    // m_strName no longer tells that the descriptor has a name.
    info.Empty();
    ASSERT_TRUE(info.m_strName) << "Empty keeps the name buffer";
    EXPECT_TRUE(info.m_strName->IsEmpty());
    EXPECT_EQ(info.m_nPageType, -1);
}

// In these cases the page type picks the kind: 0 report, 1 paiming, 2 spacial, 3 user stock, 4
// user block. IsRecent also needs current type 3, so 4/3 is both block and recent while 4/100 is
// block alone. Current type -1 makes the descriptor invalid, yet its kind is still reported.
TEST(ReportInfoTest, KindPredicatesFollowPageAndCurrentType) {
    struct Case {
        std::uint16_t market;
        std::int16_t pageType;
        std::int16_t curType;
        bool valid, report, paiming, spacial, user, block, recent;
    };
    const Case cases[] = {
        {0x1101, 0, 0, true, true, false, false, false, false, false},
        {0x1201, 1, 0, true, false, true, false, false, false, false},
        {0x1101, 2, 5, true, false, false, true, false, false, false},
        {0, 3, 0, true, false, false, false, true, false, false},
        {0xB000, 4, 100, true, false, false, false, false, true, false},
        {0, 4, 3, true, false, false, false, false, true, true},
        {0x1101, 1, -1, false, false, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        QMBReportInfo info;
        const QMBCHqDataBuffer name("list");
        info.SetData(&name, c.market, 10057, c.pageType, c.curType);
        // The pair of page type and current type differs from row to row, so a label such as
        // "1/-1" points to one case.
        const std::string what = std::to_string(c.pageType) + "/" + std::to_string(c.curType);
        EXPECT_EQ(info.IsValid(), c.valid) << what;
        EXPECT_EQ(info.IsReport(), c.report) << what;
        EXPECT_EQ(info.IsPaiming(), c.paiming) << what;
        EXPECT_EQ(info.IsSpacial(), c.spacial) << what;
        EXPECT_EQ(info.IsUserStock(), c.user) << what;
        EXPECT_EQ(info.IsUserBlock(), c.block) << what;
        EXPECT_EQ(info.IsRecent(), c.recent) << what;
    }
}

// The target starts without a name buffer, so CopyData has to create one for the text. The file
// name is set on the source just to show that it stays behind.
TEST(ReportInfoTest, CopyTakesNameAndNumbersButNotTheFileName) {
    QMBReportInfo from;
    const QMBCHqDataBuffer name("我的板块");
    from.SetData(&name, 0x0800, 12, 4, 7);
    from.m_strFileName = std::make_unique<QMBCHqDataBuffer>("mine.blk");
    QMBReportInfo to;
    to.CopyData(&from);
    EXPECT_EQ(reportRecordsText(*to.m_strName), "我的板块");
    EXPECT_EQ(to.m_nReportType, 0x0800);
    EXPECT_EQ(to.m_nPageItem, 12);
    EXPECT_EQ(to.m_nCurReportType, 7);
    EXPECT_FALSE(to.m_strFileName);
}

TEST(ReportGridTest, CellsKeepAtMostThirtyOneBytesAndNeverHalfACharacter) {
    struct Case {
        const char* what;
        std::string in;
        std::string kept;
    };
    // 31 bytes is the longest text that fits in front of the terminator at index 31.
    const std::string thirtyOne(31, 'x');
    // The limit counts bytes, not characters. In the mixed text, 30 bytes are whole characters and
    // the cut at 31 would leave half of the last one, so 30 are kept. The final case is 1 + 10 x 3
    // = 31 bytes and loses nothing.
    const Case cases[] = {
        {"short", "10.25", "10.25"},
        {"exactly 31", thirtyOne, thirtyOne},
        {"ASCII cut at 31", thirtyOne + "yz", thirtyOne},
        // 10 three-byte characters and a 2-byte tail: 30 + 2 = 32 bytes; the
        // last character must go whole.
        {"UTF-8 cut inside a character", "一二三四五六七八九十" + std::string("é"), "一二三四五六七八九十"},
        {"UTF-8 ending on the boundary", "a一二三四五六七八九十", "a一二三四五六七八九十"},
    };
    for (const Case& c : cases) {
        ReportContent cell{};
        ReportContentSetChar(&cell, c.in.c_str());
        EXPECT_EQ(std::string(cell.m_szText), c.kept) << c.what;
        // Checked even for short texts: the byte after the longest possible text has to be zero,
        // or a full cell would read on into whatever follows.
        EXPECT_EQ(cell.m_szText[31], '\0') << c.what;
    }
    ReportContentSetChar(nullptr, "ignored");  // an absent cell is ignored
}

// The flag describes the latest store alone: it is set when the new text differs from a non-empty
// old one and is cleared by the next equal store.
TEST(ReportGridTest, ChangedFlagComparesWithTheTextTheCellHeld) {
    ReportContent cell{};
    cell.m_lColor = 0x123456;
    ReportContentSetAndCmpChar(&cell, "10.00");
    EXPECT_EQ(cell.m_bChanged, 0) << "an empty cell never counts as changed";
    ReportContentSetAndCmpChar(&cell, "10.01");
    EXPECT_EQ(cell.m_bChanged, 1);
    ReportContentSetAndCmpChar(&cell, "10.01");
    EXPECT_EQ(cell.m_bChanged, 0) << "the same text again clears it";
    EXPECT_EQ(cell.m_lColor, 0x123456) << "the colour is not touched";

    // The cell keeps 31 of these 40 bytes. Comparing the uncut input with the stored text would
    // report a change each time, so the second store giving 0 shows that the cut is taken into
    // account.
    const std::string longText(40, 'q');
    ReportContentSetAndCmpChar(&cell, longText.c_str());
    EXPECT_EQ(cell.m_bChanged, 1);
    ReportContentSetAndCmpChar(&cell, longText.c_str());
    EXPECT_EQ(cell.m_bChanged, 0) << "a long text stored twice is no change";
}

TEST(ReportGridTest, SizesGrowButNeverShrinkAndResetTheCells) {
    QMBUserReportGridData grid;
    EXPECT_FALSE(grid.IsValid());
    grid.InitSize(0, 4);
    EXPECT_FALSE(grid.IsValid()) << "rows and columns must be above 0";

    grid.InitSize(3, 4);
    ASSERT_TRUE(grid.IsValid());
    EXPECT_EQ(grid.GetMaxSize(), 12);
    // Cells of a freshly sized grid carry colour -1, which stands apart from a real colour and
    // from the 0 of zeroed memory.
    EXPECT_EQ(grid.GetColorDataAt(2, 3), -1);
    grid.SetDataAt("up", 0xFF0000, 2, 3);
    EXPECT_STREQ(grid.GetContentDataAt(2, 3), "up");

    // 2 x 2 = 4 cells fit in the existing 12, so the block stays. All 12 are zeroed, but -1 goes
    // just to the cells in use: slot 11, which held "up" as the last cell of the 3 x 4 grid, ends
    // with colour 0, while (1, 1) has -1.
    grid.SetSize(2, 2);
    EXPECT_EQ(grid.GetMaxSize(), 12) << "the block is never shrunk";
    EXPECT_EQ(grid.GetMnRow(), 2);
    EXPECT_EQ(grid.GetMnCol(), 2);
    EXPECT_EQ(grid.m_pData[11].m_szText[0], '\0') << "every cell of the capacity is zeroed";
    EXPECT_EQ(grid.m_pData[11].m_lColor, 0);
    EXPECT_EQ(grid.GetColorDataAt(1, 1), -1);

    // 5 x 5 = 25 exceeds the capacity of 12, so this time the block has to grow.
    grid.SetSize(5, 5);
    EXPECT_EQ(grid.GetMaxSize(), 25);
    EXPECT_EQ(grid.GetColorDataAt(4, 4), -1);

    grid.Empty();
    EXPECT_FALSE(grid.IsValid());
    EXPECT_EQ(grid.GetMnRow(), 0);
}

TEST(ReportGridTest, AccessOutsideTheGridDoesNothing) {
    QMBUserReportGridData grid;
    grid.InitSize(2, 3);
    // Rows and columns are probed separately, just below 0 and one past the end. (0, 3) matters
    // most: a row-by-row offset of 0 x 3 + 3 = 3 would still lie within the six cells, so each
    // index needs its own check.
    const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {2, 0}, {0, 3}, {100, 100}};
    for (auto [r, c] : outside) {
        EXPECT_EQ(grid.GetDataAt(r, c), nullptr) << r << "," << c;
        grid.SetDataAt("x", 1, r, c);
        grid.SetColorDataAt(5, r, c);
        grid.SetChangeAt(1, r, c);
        EXPECT_EQ(grid.GetColorDataAt(r, c), -1);
        EXPECT_EQ(grid.IsChangeAt(r, c), 0);
        EXPECT_EQ(grid.GetContentDataAt(r, c), nullptr);
    }
    // Reads the raw cells, so a write that slipped through to a neighbouring cell would be found
    // here.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(grid.m_pData[i].m_szText[0], '\0');
        EXPECT_EQ(grid.m_pData[i].m_lColor, -1);
    }
}

TEST(ReportGridTest, ClearDataZeroesOneRowOrTheWholeGrid) {
    QMBUserReportGridData grid;
    grid.InitSize(2, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) grid.SetDataAt("v", 7, r, c);
    grid.SetChangeAt(1, 0, 0);

    // Row 1 is cleared and row 0 keeps its text. A row index of -1, used further down, stands for
    // the whole grid.
    grid.ClearData(1);
    EXPECT_STREQ(grid.GetContentDataAt(0, 1), "v");
    EXPECT_STREQ(grid.GetContentDataAt(1, 1), "");
    EXPECT_EQ(grid.GetColorDataAt(1, 1), 0);

    grid.ClearData(-1);
    EXPECT_STREQ(grid.GetContentDataAt(0, 0), "");
    EXPECT_EQ(grid.GetColorDataAt(0, 0), 0) << "zeroed, not -1";
    EXPECT_EQ(grid.IsChangeAt(0, 0), 0);

    grid.SetDataAt("w", 3, 0, 0);
    // Emptying one cell puts the colour back to -1 as after sizing, whereas ClearData leaves 0.
    // The two are not interchangeable for code that looks at the colour.
    grid.SetDataEmptyAt(0, 0);
    EXPECT_STREQ(grid.GetContentDataAt(0, 0), "");
    EXPECT_EQ(grid.GetColorDataAt(0, 0), -1);
}

TEST(ReportRowTest, CodeTableRecordFillsTheRowWithoutItsInitials) {
    StockInitInfo info{};
    // Six characters fill all 12 name bytes, the initials follow directly.
    const std::string name = bytes("C9 CF BA A3 C6 D6 B6 AB B7 A2 D5 B9");  // 上海浦东发展
    // The 6 x 2 = 12 GBK bytes leave no room for a terminator. Reading the name has to stop after
    // 12 bytes, or "SHPD" would be appended to it.
    std::memcpy(info.m_cStockName, name.data(), 12);
    std::memcpy(info.m_cStockName + 12, "SHPD", 4);
    info.m_ciStockCode = recordCode(0x1101, "600000");
    info.m_lPrevClose = 10250;
    info.m_l5DayVol = 777;

    QMBUserNewReportData row;
    // Planted before the call, so that copying the record's initials into the row would overwrite
    // it and be noticed.
    std::memcpy(row.Stock.m_cStockPYJC, "KEEP", 4);
    row.SetStockInitInfo(info);
    EXPECT_EQ(reportRecordsText(row.GetStockName()), "上海浦东发展");
    EXPECT_EQ(reportRecordsText(row.GetStockCode()), "600000");
    EXPECT_EQ(row.Stock.m_lPrevClose, 10250);
    EXPECT_EQ(row.Stock.m_l5DayVol, 777u);
    EXPECT_EQ(std::string(row.Stock.m_cStockPYJC, 4), "KEEP");
    EXPECT_TRUE(row.IsStock());
}

TEST(ReportRowTest, SameCodeKeepsTheRowAnotherClearsIt) {
    QMBUserNewReportData row;
    row.Stock.m_ciStockCode = recordCode(0x1101, "600000");
    row.Stock.m_lPrevClose = 990;
    row.SetStockCode(recordCode(0x1101, "600000"));
    EXPECT_EQ(row.Stock.m_lPrevClose, 990);
    // The six digits are the same and just the type differs, which already counts as another code:
    // the row is cleared first and then takes the new code.
    row.SetStockCode(recordCode(0x1201, "600000"));
    EXPECT_EQ(row.Stock.m_lPrevClose, 0);
    EXPECT_EQ(row.Stock.m_ciStockCode.m_cCodeType, 0x1201);
    EXPECT_FALSE(row.IsStock());
}

TEST(ReportRowTest, RealTimeRecordIsCopiedByTheRowsMarket) {
    struct Case {
        std::uint16_t market;
        int copied;  // bytes expected from the record
    };
    const Case cases[] = {{0x1101, 112}, {0x1100, 80}, {0x2101, 108}, {0x4201, 96}, {0x8100, 24}, {0x3000, 0}};
    std::string record(112, '\0');
    // The bytes run from 1 to 112, so none is 0 and no two are equal. A copied byte can be told
    // from a cleared one, and a shifted copy would show.
    for (int i = 0; i < 112; ++i) record[i] = static_cast<char>(i + 1);
    for (const Case& c : cases) {
        QMBUserNewReportData row;
        row.SetShareRealTimeData(record.data(), 112);  // no block yet: nothing happens
        EXPECT_FALSE(row.pShare);
        row.Stock.m_ciStockCode = recordCode(c.market, "000001");
        row.Data(1);
        ASSERT_TRUE(row.pShare);
        row.SetShareRealTimeData(record.data(), 112);
        const auto* block = reinterpret_cast<const unsigned char*>(row.pShare.get());
        // For 0x8100, bytes 0 to 23 must hold 1 to 24 and the remaining 88 must be 0. For 0x3000
        // the whole block stays 0.
        for (int i = 0; i < 112; ++i)
            ASSERT_EQ(block[i], i < c.copied ? i + 1 : 0) << std::hex << c.market << " byte " << std::dec << i;
    }
}

TEST(ReportRowTest, ShortRealTimeRecordLeavesTheBlockCleared) {
    QMBUserNewReportData row;
    row.Stock.m_ciStockCode = recordCode(0x1101, "600000");
    row.Data(1);
    const std::string record(112, '\x11');
    row.SetShareRealTimeData(record.data(), 112);
    // 60 bytes are too few for this market's 112-byte record. The block was filled just before, so
    // all zeros means that neither the old record nor a part of the new one remains.
    row.SetShareRealTimeData(record.data(), 60);
    const auto* block = reinterpret_cast<const unsigned char*>(row.pShare.get());
    for (int i = 0; i < 112; ++i) ASSERT_EQ(block[i], 0) << i;
}

TEST(ReportRowTest, EmptyFreesTheBlockAndClearsTheRow) {
    QMBUserNewReportData row;
    row.Stock.m_lPrevClose = 5;
    row.SetSortValue(2.5);
    row.Data(1);
    row.Empty();
    EXPECT_FALSE(row.pShare);
    EXPECT_EQ(row.Stock.m_lPrevClose, 0);
    EXPECT_EQ(row.GetSortValue(), 0);
}

TEST(ReportRowTest, ScrollingReportRowHoldsItsValues) {
    QMBUserReportData row;
    // Data(n) hands out n zeroed values, and Data(0) frees them again. The second allocation below
    // gives Empty something to release.
    row.Data(4);
    ASSERT_TRUE(row.pValue);
    EXPECT_EQ(row.m_nValueCount, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(row.pValue[i], 0);
    row.Data(0);
    EXPECT_FALSE(row.pValue);
    row.Stock.m_ciStockCode = recordCode(0x1100, "1A0001");
    EXPECT_EQ(reportRecordsText(row.GetStockCode()), "1A0001");
    row.Data(2);
    row.Empty();
    EXPECT_FALSE(row.pValue);
    EXPECT_EQ(row.Stock.m_ciStockCode.m_cCodeType, 0);
}
