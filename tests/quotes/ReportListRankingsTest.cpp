// Rankings on the quote list page: the groups of a combined ranking as
// blocks, values and grid rows; the page drawing them; rankings chosen in
// the left menu, the option menus and the "排名选项" sheet, which a press
// held on the grid's header opens.
#include "../charts/ChartTestSupport.h"
#include "../market/MarketTestSupport.h"
#include "../market/MsgWndTestSupport.h"
#include "../ui/UITestSupport.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMenuData.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTMenuViewData.h"
#include "platform/ui/UITableView.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCReportBase.h"
#include "market/QMBPaimingItem.h"
#include "quotes/CombinedRankingRows.h"
#include "quotes/QMBUIReportViewController.h"
#include "shell/QMBMyMenuView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

// The low byte goes out first, and put32 sends its low half first, so both write little-endian
// whatever the host's byte order. Negative numbers go out in two's complement: -40 becomes D8 FF
// FF FF.
void put16(std::string& out, std::int32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::int32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, (v >> 16) & 0xFFFF);
}

// The plain values behind one 16-byte entry. rankingBlockOf writes the fields in this order: 2
// bytes of type, 6 of code, 4 of price and 4 of value.
struct Entry {
    std::uint16_t type;
    const char* code;
    std::int32_t price, value;
};

// A block as the engine hands it: the 16-byte answer head, kind, count, a
// spare word, minutes, then 16 bytes an entry.
std::string rankingBlockOf(std::int16_t kind, std::int16_t count, std::int16_t minutes, const std::vector<Entry>& entries) {
    // The answer head is filled with 5s rather than zeros, so a parser that took a field from
    // inside it would read 0x0505 instead of a harmless 0. With the four words after it, the
    // entries start at byte 24.
    std::string out(16, '\x05');
    put16(out, kind);
    // The count is written as given and never checked against entries.size(), which lets a test
    // build blocks whose count is negative or larger than what follows.
    put16(out, count);
    put16(out, 0);
    put16(out, minutes);
    for (const Entry& e : entries) {
        put16(out, e.type);
        // A code shorter than six characters is filled up with zero bytes, so the entry keeps its
        // 16 bytes and the next one starts in the right place. A six-character code has no
        // terminator.
        char code[6] = {};
        std::memcpy(code, e.code, std::min<std::size_t>(6, std::strlen(e.code)));
        out.append(code, 6);
        put32(out, e.price);
        put32(out, e.value);
    }
    return out;
}

// Starts from a zeroed CodeInfo, so a short code is followed by zeros and not by stray bytes that
// could upset a comparison. The type counts as part of the stock's identity along with the text.
CodeInfo codeInfoOf(std::uint16_t type, const char* text) {
    CodeInfo c{};
    c.m_cCodeType = type;
    std::memcpy(c.m_cCode, text, std::min<std::size_t>(6, std::strlen(text)));
    return c;
}

// Reads a colour from the style in force through a member pointer, so the tests follow the style
// instead of fixing colour numbers. g_pDefStyle is dereferenced unchecked and must exist by then.
// The cast gives both sides of the comparison an unsigned type.
std::uint32_t colour(std::int32_t QMBCDisStyleObj::*field) { return static_cast<std::uint32_t>((*g_pDefStyle).*field); }

}  // namespace

TEST(CombinedRankingBlockTest, ParsesTheHeadAndWholeEntries) {
    // Two entries make 24 + 2 * 16 = 56 bytes. The cases below cut this string at the borders that
    // matter: 23 bytes lack part of the head, 24 are a valid block with no entries, and 55 leave
    // the second entry one byte short, so it is dropped while the first stays.
    const std::string good = rankingBlockOf(4, 2, 5, {{0x1101, "600000", 7300, 250}, {0x1201, "000001", 0, -40}});
    struct Case {
        const char* what;
        std::string bytes;
        bool parsed;
        std::size_t entries;
    } cases[] = {
        {"whole", good, true, 2},
        {"one byte short of the head", good.substr(0, 23), false, 0},
        {"head only", good.substr(0, 24), true, 0},
        {"second entry cut", good.substr(0, 24 + 16 + 15), true, 1},
        {"negative count", rankingBlockOf(4, -1, 5, {}), false, 0},
        {"count above the entries", rankingBlockOf(1, 9, 0, {{0x1101, "600000", 1, 2}}), true, 1},
    };
    // The rule under test: a short head or a negative count refuses the whole block, while a count
    // larger than the data is cut down to the whole entries present. A count of 9 over one entry
    // gives one entry, with no read past the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto block = ParseCombinedRankingBlock(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()));
        ASSERT_EQ(block.has_value(), c.parsed);
        if (block) {
            EXPECT_EQ(block->entries.size(), c.entries);
        }
    }
    // A null pointer is refused even when the length claims 100 bytes.
    EXPECT_FALSE(ParseCombinedRankingBlock(nullptr, 100));
    const auto block = ParseCombinedRankingBlock(good.data(), static_cast<std::int32_t>(good.size()));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->kind, 4);
    EXPECT_EQ(block->minutes, 5);
    // The second entry is checked because it begins at byte 40: a wrong entry size would show here
    // and not in the first. Its value of -40 also proves that the sign survives.
    EXPECT_TRUE(QMBSameCodeInfo(block->entries[1].code, codeInfoOf(0x1201, "000001")));
    EXPECT_EQ(block->entries[0].price, 7300);
    EXPECT_EQ(block->entries[1].value, -40);
}

// The minutes matter just for kinds 4 and 8, the rise and fall over a window. There 1, 5 and 15
// are named in the title, while 0 and 20 fall back to "快速". Kinds are single bits, so 3, which is
// two bits together, has no title and gives an empty string.
TEST(CombinedRankingBlockTest, TitlesOfTheKinds) {
    struct Case {
        std::int16_t kind;
        int minutes;
        const char* title;
    } cases[] = {
        {1, 5, "今日涨幅排名"},   {4, 5, "5分钟涨幅排名"},  {8, 5, "5分钟跌幅排名"},  {4, 0, "快速涨幅排名"},
        {8, 20, "快速跌幅排名"},  {4, 15, "15分钟涨幅排名"}, {4, 1, "1分钟涨幅排名"},  {16, 5, "今日委比前排名"},
        {2, 5, "今日跌幅排名"},   {32, 5, "今日委比后排名"}, {64, 5, "今日震幅排名"},  {128, 5, "今日量比排名"},
        {256, 5, "今日总金额排名"}, {3, 5, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CombinedRankingTitle(c.kind, c.minutes), c.title) << c.kind << "/" << c.minutes;
}

// The scale depends on the kind. Kinds 1 and 2 hold thousandths of a percent, so 1234 is 1.23%;
// the other percentages and the volume ratio hold hundredths, so 250 is 2.50% and 150 is 1.50. The
// sign is dropped, since -5678 reads 5.68%. Amounts are hundredths of 万 and change to 亿 from
// 100000 up: 99999 is 999.99万, 100000 is 0.10亿.
TEST(CombinedRankingBlockTest, ValuesInTheKindsUnits) {
    struct Case {
        std::int16_t kind;
        std::int32_t value;
        const char* text;
    } cases[] = {
        {1, 1234, "1.23%"},   {2, -5678, "5.68%"},    {4, 250, "2.50%"},       {8, -75, "0.75%"},
        {16, -9999, "99.99%"}, {64, 812, "8.12%"},     {128, 150, "1.50"},      {256, 99999, "999.99万"},
        {256, 100000, "0.10亿"}, {256, 123456789, "123.46亿"}, {1, 0, "0.00%"},
    };
    for (const Case& c : cases) EXPECT_EQ(CombinedRankingValueText(c.kind, c.value), c.text) << c.kind << "/" << c.value;
}

// Supplies two known stocks and a lookup over them, so rows can be built without loading any code
// tables. The closes, in thousandths, are 7.23 for 600000 and 10.45 for 000001; the tests choose
// prices on either side of them.
class CombinedRankingRowsTest : public testing::Test {
protected:
    void SetUp() override {
        for (auto [type, code, close] : {std::tuple{0x1101, "600000", 7230}, std::tuple{0x1201, "000001", 10450}}) {
            StockInitInfo r{};
            // All 16 bytes are copied with no zero between name and initials, so code that reads
            // the name as a C string would run on into "PYJC".
            std::memcpy(r.m_cStockName, "ABCDEFGHIJKLPYJC", 16);  // 12 name bytes, 4 initials
            r.m_ciStockCode = codeInfoOf(static_cast<std::uint16_t>(type), code);
            r.m_lPrevClose = close;
            records[std::string(code)] = r;
        }
        // Finds the record by code text and then compares the type too, so the same digits in
        // another market are unknown. The pointer returned leads into the map and holds as long as
        // the fixture does; null means the stock is not known.
        lookup = [this](const CodeInfo& c) -> const StockInitInfo* {
            auto it = records.find(std::string(QMBCodeText(c)));
            return it == records.end() || it->second.m_ciStockCode.m_cCodeType != c.m_cCodeType ? nullptr : &it->second;
        };
    }
    charttest::ChartHome home;
    std::map<std::string, StockInitInfo> records;
    StockInitLookup lookup;
};

TEST_F(CombinedRankingRowsTest, KnownStocksOnlyWithPricesAndValuesInTheirColours) {
    ASSERT_TRUE(g_pDefStyle);
    CombinedRankingBlock block;
    block.kind = SORT_RISE;
    block.entries = {{codeInfoOf(0x1101, "600000"), 0, 0},           // no trade yet: the close, neutral
                     {codeInfoOf(0x1101, "600999"), 9000, 2000},     // not in the code tables
                     {codeInfoOf(0, "000000"), 0, 0},                // padding
                     {codeInfoOf(0x1201, "000001"), 11000, 5263}};   // above the close
    // Four entries go in and two rows come out: the unknown code and the padding are skipped, and
    // the order of the rest is kept. The empty last argument means there are no earlier rows to
    // compare with.
    const auto rows = MakeCombinedRankingRows(block, lookup, {});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name.nsName, "ABCDEFGHIJKL") << "the 12 name bytes, never the initials";
    // The entry's price is 0, so the row shows the previous close instead, 7230 as 7.23. A price
    // equal to the close is neither up nor down and is drawn white.
    EXPECT_EQ(rows[0].price.nsName, "7.23");
    EXPECT_EQ(rows[0].price.clColor, colour(&QMBCDisStyleObj::m_clWhite));
    EXPECT_EQ(rows[0].value.nsName, "0.00%");
    EXPECT_EQ(rows[0].value.clColor, colour(&QMBCDisStyleObj::m_clWhite)) << "the price's colour";
    EXPECT_TRUE(QMBSameCodeInfo(rows[1].stock.m_ciStockCode, codeInfoOf(0x1201, "000001")));
    // This row comes from the fourth entry but is the second row. Prices taken by row number
    // instead of entry number would show 9.00, from the skipped 600999.
    EXPECT_EQ(rows[1].price.nsName, "11.00") << "the later row keeps its own price";
    EXPECT_EQ(rows[1].price.clColor, colour(&QMBCDisStyleObj::m_UpColor));
    EXPECT_EQ(rows[1].value.nsName, "5.26%");
    EXPECT_EQ(rows[1].value.clColor, colour(&QMBCDisStyleObj::m_UpColor));
    EXPECT_FALSE(rows[0].price.cChanged) << "nothing before: nothing changed";

    // Below the close: the falling colour; a white-valued kind stays white.
    CombinedRankingBlock ratio;
    ratio.kind = SORT_VOLUME_RATIO;
    ratio.entries = {{codeInfoOf(0x1101, "600000"), 7000, 150}};
    // The rows made above are passed as the earlier ones, and cells are compared place by place.
    // The first row is still 600000, so its name is unchanged, while the price goes from 7.23 to
    // 7.00 and the value from 0.00% to 1.50.
    const auto down = MakeCombinedRankingRows(ratio, lookup, rows);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].price.nsName, "7.00");
    EXPECT_EQ(down[0].price.clColor, colour(&QMBCDisStyleObj::m_DownColor));
    EXPECT_EQ(down[0].value.clColor, colour(&QMBCDisStyleObj::m_clWhite));
    EXPECT_FALSE(down[0].name.cChanged) << "the same stock in the same place";
    EXPECT_TRUE(down[0].price.cChanged);
    EXPECT_TRUE(down[0].value.cChanged);

    // A block of unknown stocks only gives no rows.
    CombinedRankingBlock unknown;
    unknown.kind = SORT_RISE;
    unknown.entries = {{codeInfoOf(0x1101, "600999"), 1, 1}};
    EXPECT_TRUE(MakeCombinedRankingRows(unknown, lookup, {}).empty());
}

// ---- The page ----

class ReportPageRankingsTest : public uitest::UIKitTest {
protected:
    // The view leaves the window before the page is released, and both happen before the base
    // class takes down its own set-up. The check on page covers a test that stopped before opening
    // one.
    void TearDown() override {
        if (page) page->view()->removeFromSuperview();
        page.reset();
        UIKitTest::TearDown();
    }
    void open(std::uint32_t pageType) {
        // The market menu is built first, from whatever the loader holds at that moment, so a test
        // that needs particular tables must deliver or remove them before calling open. The page
        // type is also set before the view is first asked for. A second call replaces page without
        // detaching the old view; the caller has to do that.
        g_pDealInitStock->InitMarketMenu(true);
        page = std::make_shared<QMBUIReportViewController>();
        page->SetMainReport(false, static_cast<int>(pageType));
        page->view()->setFrame(CGRectMake(0, 0, 1024, 700));
        window->addSubview(page->viewShared());
    }
    // The run loop in force (the chart home installs its own).
    std::string shownName() const {
        // A list without a name gives an empty string, so a comparison fails with a readable
        // message instead of following a null pointer.
        return page->m_riReportInfo.m_strName ? std::string(QMBBufferText(*page->m_riReportInfo.m_strName)) : "";
    }
    charttest::ChartHome home;
    std::shared_ptr<QMBUIReportViewController> page;
};

TEST_F(ReportPageRankingsTest, ACombinedRankingShowsItsGroupsNumberedFromOne) {
    open(0x8000);
    page->RequestDataWithHotKey(0x1101, 9, "上证A股综和排名", 2, 5);
    ASSERT_TRUE(page->m_riReportInfo.IsSpacial());
    QMBUIReportGridView* grid = page->m_pGridView();

    // The middle entry, 688999, is not in the tables and must vanish without leaving a gap:
    // 600000, third in the block, becomes the second row.
    const std::string rise = rankingBlockOf(1, 3, 5, {{0x1101, "600001", 16000, 5960}, {0x1101, "688999", 1, 1},
                                               {0x1101, "600000", 7300, 968}});
    const std::string amount = rankingBlockOf(256, 2, 5, {{0x1201, "000001", 10500, 250000}, {0, "", 0, 0}});
    // The last argument is the group's place, which is the position of the kind's bit: kind 1
    // belongs at 0, kind 256 at 8 and the fall window, kind 8, at 3. Groups are drawn in the order
    // of their places.
    page->HandleReportData(rise.data(), static_cast<std::int32_t>(rise.size()), 0);
    page->HandleReportData(amount.data(), static_cast<std::int32_t>(amount.size()), 8);
    // An amount block given to the fall window's place is not its own.
    page->HandleReportData(amount.data(), static_cast<std::int32_t>(amount.size()), 3);

    ASSERT_EQ(grid->m_ayGriddata.size(), 3u) << "two known rises and one amount";
    ASSERT_EQ(page->m_pStockList().size(), 3u);
    EXPECT_EQ(grid->startpos, 1) << "the first row is number 1";
    EXPECT_EQ(grid->m_pINLeftView()->indexStarPos, 1);
    EXPECT_EQ(grid->m_ayTitle.size(), 3u);
    // The first cell of a group's first row carries the group's title. Row 2 is therefore headed
    // by the amount title, as the first row of the second group.
    EXPECT_EQ(grid->m_ayGriddata[0][0].nsName, "今日涨幅排名");
    EXPECT_EQ(grid->m_ayGriddata[0][1].nsName, "16.00");
    EXPECT_EQ(grid->m_ayGriddata[0][2].nsName, "5.96%");
    EXPECT_EQ(grid->m_ayGriddata[2][0].nsName, "今日总金额排名");
    EXPECT_EQ(grid->m_ayGriddata[2][2].nsName, "0.25亿");
    // The code list runs parallel to the grid rows and the stock list, so one index must mean the
    // same stock in all three. Row 1 is 600000 here, which shows that the skipped entry was left
    // out of the codes as well.
    EXPECT_NE(grid->m_ayCodeData[1].nsName.find("600000"), std::string::npos);
    EXPECT_TRUE(QMBSameCodeInfo(page->m_pStockList()[2].m_ciStockCode, codeInfoOf(0x1201, "000001")));
    ASSERT_TRUE(page->m_stock) << "the selected row's stock is shown once";
    EXPECT_TRUE(QMBSameCodeInfo(page->m_stock->m_ciStockCode, codeInfoOf(0x1101, "600001")));
    EXPECT_EQ(grid->m_pReportBase, nullptr) << "header taps sort nothing on a combined ranking";

    // The next rise block replaces its group and marks what changed.
    const std::string rise2 = rankingBlockOf(1, 2, 5, {{0x1101, "600001", 16100, 6623}, {0x1101, "600000", 7300, 968}});
    // The new block goes to place 0, so the two rise rows are exchanged and the amount row stays,
    // which keeps the total at three. Only 600001 has a new price, 16.00 to 16.10; 600000 still
    // reads 7.30 and must not be marked.
    page->HandleReportData(rise2.data(), static_cast<std::int32_t>(rise2.size()), 0);
    ASSERT_EQ(grid->m_ayGriddata.size(), 3u);
    EXPECT_EQ(grid->m_ayGriddata[0][1].nsName, "16.10");
    EXPECT_TRUE(grid->m_ayGriddata[0][1].cChanged);
    EXPECT_FALSE(grid->m_ayGriddata[1][1].cChanged);

    // A tap on the third row (as the grid reports it) chooses its stock;
    // a selection by program does not.
    grid->setSelectTableIndex(1);
    EXPECT_TRUE(QMBSameCodeInfo(page->m_stock->m_ciStockCode, codeInfoOf(0x1101, "600001")));
    page->OnSelectLine(grid, 2, 1);
    EXPECT_TRUE(QMBSameCodeInfo(page->m_stock->m_ciStockCode, codeInfoOf(0x1201, "000001")));

    // Another list drops the groups; later blocks are not for it.
    auto watchlist = QMBUIReportViewController::GetUserStockReportInfo();
    page->InitReport(watchlist.get(), false);
    // A copy, not a reference, because the grid may change its rows when the late block arrives
    // and the sizes are compared afterwards.
    const auto shown = grid->m_ayGriddata;
    for (const QMBHQGridRow& row : shown) EXPECT_NE(row[0].nsName, "今日涨幅排名");
    page->HandleReportData(rise.data(), static_cast<std::int32_t>(rise.size()), 0);
    EXPECT_EQ(grid->m_ayGriddata.size(), shown.size());
}

TEST_F(ReportPageRankingsTest, ALeftMenuPageShowsItsFirstRowsRanking) {
    open(4);
    ASSERT_TRUE(page->m_pLeftView());
    ASSERT_GT(page->m_pLeftMenu()->GetCount(), 0) << "the Shanghai/Shenzhen markets";
    const auto first = page->m_pLeftMenu()->GetDataAt(0);
    // The clock is virtual: moving it on runs the delayed work at once, so the first row's ranking
    // can be checked without real waiting.
    testsupport::virtualClock().advance(0.3);
    EXPECT_TRUE(page->m_riReportInfo.IsPaiming());
    // The low 16 bits of the menu row's id are the market type, and the report info keeps them as
    // a signed 16-bit number, hence the cast before comparing.
    EXPECT_EQ(page->m_riReportInfo.m_nReportType, static_cast<std::int16_t>(first->m_nID & 0xFFFF));
    EXPECT_EQ(shownName(), first->m_strName);
    EXPECT_EQ(page->m_pGridView()->reportType, 1);

    // Appearing loads the menu again (not twice over) and makes the page the shown one.
    const int rows = page->m_pLeftMenu()->GetCount();
    page->viewDidAppear(false);
    page->viewDidAppear(false);
    EXPECT_EQ(page->m_pLeftMenu()->GetCount(), rows);
    EXPECT_EQ(g_pCurrentShowVC.get(), page.get());
    // TearDown lets go of the fixture's own pointer alone, so the global one is cleared here to
    // keep this page out of the next test.
    g_pCurrentShowVC.reset();
}

// Hong Kong and futures before their code tables: no other market's list,
// a line that says so; the tables' arrival brings the market's first kind.
TEST_F(ReportPageRankingsTest, AMarketWithoutCodeTablesShowsNothingUntilTheyCome) {
    // The family is the top four bits of a market type, shared by its kinds: 0x2101 & 0xF000 is
    // 0x2000. firstKind is the list expected once the tables are there.
    struct Case {
        const char* name;
        std::uint32_t page;
        std::uint16_t family;
        std::uint16_t firstKind;
        const char* kindName;
    };
    const Case cases[] = {
        {"港股", 8, 0x2000, 0x2101, "主板"},
        {"期货", 0x10, 0x4000, 0x4101, "大连合约"},
    };
    const std::vector<testserver::MarketBlockData> all = testserver::QuoteMarket::Small().blocks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The family's blocks are set aside from the test server's data before they are taken out
        // of the loader, so the same tables can be delivered later in the case.
        std::vector<std::string> family;
        for (const testserver::MarketBlockData& b : all)
            if ((b.type & 0xF000) == c.family) family.push_back(b.bytes());
        ASSERT_FALSE(family.empty()) << "the test server's tables hold the market";
        // Removes the family's tables from the loader, and also any held buffer that does not
        // decode to a market block. This has to happen before open, which builds the menu from
        // what is left.
        std::erase_if(g_pDealInitStock->m_pObjList, [&](const QMBCHqDataBuffer& held) {
            const auto block = QMBCDealInitStock::GetOneMarketData(&held);
            return !block || (block->marketType & 0xF000) == c.family;
        });
        // On the second pass the page of the first is still in the window, and open would replace
        // the pointer without detaching its view.
        if (page) page->view()->removeFromSuperview();
        open(c.page);
        testsupport::virtualClock().advance(0.3);
        EXPECT_FALSE(page->m_riReportInfo.IsValid()) << "no list of another market";
        EXPECT_TRUE(page->m_pStockList().empty());
        ASSERT_TRUE(page->emptyHint());
        EXPECT_FALSE(page->emptyHint()->isHidden());
        EXPECT_EQ(page->emptyHint()->text(), QMBUIReportViewController::kNothingToShow);

        // The tables arrive through the loader while the page is already open, so the page has to
        // pick its first list by itself: no menu call or tap follows.
        markettest::deliver(*g_pDealInitStock, markettest::initAnswer(family));
        testsupport::virtualClock().advance(0.3);
        ASSERT_GT(page->m_pLeftMenu()->GetCount(), 0);
        EXPECT_TRUE(page->m_riReportInfo.IsPaiming());
        EXPECT_EQ(page->m_riReportInfo.m_nReportType, static_cast<std::int16_t>(c.firstKind));
        EXPECT_EQ(shownName(), c.kindName);
        EXPECT_TRUE(page->emptyHint()->isHidden());
    }
}

// The block page's first row holds the block groups: besides opening them,
// the page lists the first block.
TEST_F(ReportPageRankingsTest, TheBlockPageShowsItsFirstBlock) {
    const std::string text = testserver::gbk("[地区板块]\r\n1=上海板块\r\n2=深圳板块\r\n[概念板块]\r\n1=新能源\r\n");
    // The name field has a fixed width of 256 bytes, filled with zeros. The length sent before the
    // text is that of the converted GBK bytes, which differs from the length of the UTF-8 literal.
    std::string name = "block.def";
    name.resize(256, '\0');
    markettest::deliver(*g_pDealInitStock, mkttest::answerHead(0x0708, 0, g_pDealInitStock->GetRequesterKey()) +
                                               mkttest::le32(0) + mkttest::le32(7) + name +
                                               mkttest::le32(static_cast<std::int32_t>(text.size())) + text);
    open(0x40000);
    testsupport::virtualClock().advance(0.3);
    EXPECT_TRUE(page->m_riReportInfo.IsPaiming());
    EXPECT_EQ(page->m_riReportInfo.m_nReportType, 0x0400);
    EXPECT_EQ(shownName(), "上海板块");
    EXPECT_GT(page->m_nRequests, 0) << "its list is asked for";
    // The hint may never have been made, as a list was found straight away; a missing hint and a
    // hidden one are equally right.
    ASSERT_TRUE(page->emptyHint() == nullptr || page->emptyHint()->isHidden());
}

TEST_F(ReportPageRankingsTest, LeftMenuChoices) {
    open(4);
    testsupport::virtualClock().advance(0.3);
    // OnMenu is told by its first argument which menu a choice comes from, so the left menu's own
    // type is passed to have the items handled as left-menu rows.
    const int menu = static_cast<int>(page->m_pLeftView()->m_nMenuType());
    struct Case {
        // Two sorts of id are covered. The block ids, here 0xFFB00001 and 0xFFCFFFFF, all become
        // market 0x0400 and are told apart by name; a plain market id such as 0x1101 is used as
        // the market itself.
        std::uint32_t id;
        const char* name;
        std::int16_t market;
    } cases[] = {
        {0xFFB00001, "地区板块", 0x0400},
        {0xFFCFFFFF, "最后板块", 0x0400},
        {0x1101, "上证A股", 0x1101},
        {0x1201, "深证A股", 0x1201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBTMenuViewData item(0, c.id, std::string(c.name));
        page->OnMenu(menu, &item);
        EXPECT_TRUE(page->m_riReportInfo.IsPaiming());
        EXPECT_EQ(page->m_riReportInfo.m_nReportType, c.market);
        EXPECT_EQ(page->m_riReportInfo.m_nPageItem, 10057);
        EXPECT_EQ(shownName(), c.name);
    }
    // The block list download shows nothing new.
    QMBTMenuViewData update(0, 0xFFCFFFFE, std::string("更新板块"));
    page->OnMenu(menu, &update);
    EXPECT_EQ(shownName(), "深证A股");
    page->OnMenu(menu, nullptr);
    EXPECT_EQ(shownName(), "深证A股");
}

TEST_F(ReportPageRankingsTest, ABlockListDownloadedFromTheLeftMenuIsShownThere) {
    // A block list as the server sends it for the loader.
    auto deliverBlocks = [](const std::string& utf8) {
        const std::string text = testserver::gbk(utf8);
        std::string name = "block.def";
        name.resize(256, '\0');
        markettest::deliver(*g_pDealInitStock, mkttest::answerHead(0x0708, 0, g_pDealInitStock->GetRequesterKey()) +
                                                   mkttest::le32(0) + mkttest::le32(7) + name +
                                                   mkttest::le32(static_cast<std::int32_t>(text.size())) + text);
    };
    deliverBlocks("[旧板块]\r\n上海=600000\r\n");
    open(0x40000);
    testsupport::virtualClock().advance(0.3);
    QMBMyMenuView* left = page->m_pLeftView();
    ASSERT_TRUE(left);
    // Reads the rows from the menu shown at the time of the call and is called afresh after each
    // step, because the menu object can be exchanged when the block list changes.
    auto rows = [&] {
        std::vector<std::string> out;
        if (const auto& shown = left->m_pMenuShow())
            for (int i = 0; i < shown->GetCount(); ++i) out.push_back(shown->GetDataAt(i)->m_strName);
        return out;
    };
    // Goes through a real touch rather than calling OnMenu, so the table's own hit testing and
    // selection take part. The ASSERT inside ends this lambda and not the test, which is why the
    // checks after a tap still matter.
    auto tapRow = [&](const std::string& name) {
        const auto shown = rows();
        const auto at = std::find(shown.begin(), shown.end(), name);
        ASSERT_NE(at, shown.end()) << name << " in " << testing::PrintToString(shown);
        platform::UITableView* table = left->m_tvMenu();
        // The row's rectangle is in the table's coordinates; converting to a null view gives
        // window coordinates, which the tap needs. The middle of the row is touched.
        const CGRect r = table->convertRectToView(
            table->rectForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(static_cast<int>(at - shown.begin()), 0)),
            nullptr);
        tap(CGPointMake(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2));
        testsupport::virtualClock().advance(0.3);
    };
    auto has = [&](const char* name) {
        const auto shown = rows();
        return std::find(shown.begin(), shown.end(), name) != shown.end();
    };
    // The page opened with its first row, the block groups, open.
    if (!has("更新板块")) tapRow("板块");
    ASSERT_TRUE(has("旧板块")) << testing::PrintToString(rows());

    tapRow("更新板块");
    // The flag shows a request under way: the tap sets it and the arrival of the list clears it,
    // which is checked on both sides of the delivery.
    ASSERT_TRUE(g_pDealInitStock->m_bRequestBlockInit) << "the block list is asked for";
    deliverBlocks("[新板块]\r\n新能源=600003\r\n");
    EXPECT_FALSE(g_pDealInitStock->m_bRequestBlockInit);
    testsupport::virtualClock().advance(2.5);  // the loader's progress box goes
    finishAnimations();

    // The left menu is built again: the old group is no longer shown, and
    // "板块" opens the groups of the new list.
    EXPECT_FALSE(has("旧板块")) << testing::PrintToString(rows());
    const auto shown = rows();
    const auto blocks = std::find(shown.begin(), shown.end(), "板块");
    ASSERT_NE(blocks, shown.end());
    // The groups are read from the submenu of "板块" and need not be unfolded. Comparing the whole
    // list proves that the update row stays first and that nothing of the old list remains.
    const auto groups = left->m_pMenuShow()->GetDataAt(static_cast<int>(blocks - shown.begin()))->GetPopMenu();
    ASSERT_TRUE(groups);
    std::vector<std::string> names;
    for (int i = 0; i < groups->GetCount(); ++i) names.push_back(groups->GetDataAt(i)->m_strName);
    EXPECT_EQ(names, (std::vector<std::string>{"更新板块", "新板块"}));
}

TEST_F(ReportPageRankingsTest, TheOptionsSheetAndItsChoices) {
    open(4);
    testsupport::virtualClock().advance(0.3);
    QMBCReportBase* report = page->host()->GetReport();
    ASSERT_TRUE(report);
    const std::uint16_t market = static_cast<std::uint16_t>(page->m_riReportInfo.m_nReportType);

    // "排名选项" from the page's option menu.
    QMBTMenuViewData options(0, 3415, std::string("排名选项"));
    page->OnMenu(1, &options);
    ASSERT_TRUE(page->GetAblePaiMingMenu());
    // The expected menu is made for the market the page shows, since the ranking items depend on
    // it. The flag checked afterwards, 1, is the sign that the sheet was asked for.
    QMBCMenuData expected;
    QMBPaimingItem::GetPaimingMenu(&expected, market);
    ASSERT_EQ(page->GetAblePaiMingMenu()->GetCount(), expected.GetCount());
    EXPECT_EQ(page->m_cOpenOptional, 1);

    // Reverse order from the sheet flips the model's order.
    const int ascending = report->GetAscending();
    QMBTMenuViewData reverse(0, 3416, std::string("逆序"));
    page->OnMenu(-1, &reverse);
    EXPECT_NE(report->GetAscending(), ascending);

    // A ranking item chosen through GotoPaixu: its sort item, descending,
    // its place in the options menu.
    const int last = page->GetAblePaiMingMenu()->GetCount() - 1;
    const auto item = page->GetAblePaiMingMenu()->GetDataAt(last);
    ASSERT_TRUE(page->GotoPaixu(item.get()));
    EXPECT_EQ(page->GetPaimingPageItem(),
              QMBPaimingItem::CalPaimingItem(static_cast<std::int32_t>(item->m_nID) - 1741, market));
    EXPECT_EQ(page->m_riReportInfo.m_nPageItem, page->GetPaimingPageItem());
    EXPECT_EQ(page->GetSortItem(), 3474);
    EXPECT_EQ(page->GetPaiMingIndex(), last);
    EXPECT_FALSE(page->GotoPaixu(nullptr));

    // The hot-key form: page type 1, current type 0, item = index - 1741.
    page->refreshViewWithMarketType(0x1201, 1743, "深证A股");
    EXPECT_EQ(page->m_riReportInfo.m_nReportType, 0x1201);
    EXPECT_EQ(page->m_riReportInfo.m_nPageItem, 2);
    EXPECT_TRUE(page->m_riReportInfo.IsPaiming());
}

// A press held on the header past its 0.5 s (after the scroll view has
// held the touch back 0.15 s) is offered to the list model, which takes
// none: no sheet opens and the release sorts, as a short tap does.
TEST_F(ReportPageRankingsTest, AHeldHeaderPressDoesNothingAndItsReleaseSorts) {
    struct Case {
        std::uint32_t pageType;
        double held;
        // The two waits add up to 0.65 s, so 0.8 s is a long press and 0.1 s an ordinary tap. Both
        // must end alike on page type 4, and the long one on page type 1 too.
        bool sheet, sorted;
    } cases[] = {{4, 0.8, false, true}, {4, 0.1, false, true}, {1, 0.8, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pageType << " held " << c.held);
        open(c.pageType);
        testsupport::virtualClock().advance(0.3);
        QMBUIReportGridView* grid = page->m_pGridView();
        // A header that lists a column to press.
        std::vector<QMBColumnConfig> titles(4);
        titles[0].m_nsName = "名称";
        titles[1].m_nsName = "成交量";
        titles[1].m_nColCode = 10051;
        titles[2].m_nsName = "涨幅";
        titles[2].m_nColCode = 10057;
        titles[3].m_nsName = "代码";
        grid->CreatePageData({{QMBHQGridData{}, QMBHQGridData{}, QMBHQGridData{}, QMBHQGridData{}}}, titles);
        QMBCReportBase* report = page->host()->GetReport();
        const std::int16_t item = report->GetnPageItem();
        const int ascending = report->GetAscending();
        // Cleared just before the touch, so a value of 1 afterwards can come from this press
        // alone.
        page->m_cOpenOptional = 0;
        const CGRect header = grid->m_pINTopView()->convertRectToView(grid->m_pINTopView()->bounds(), nullptr);
        const CGPoint at = CGPointMake(header.origin.x + 10, header.origin.y + 10);
        window->sendTouch(1, platform::UITouchPhaseBegan, at, 1);
        // Time passes between touch-down and release on the virtual clock, which lets the press
        // timers fire as they would under a finger.
        testsupport::virtualClock().advance(c.held);
        window->sendTouch(1, platform::UITouchPhaseEnded, at, 1);
        EXPECT_EQ(page->m_cOpenOptional == 1, c.sheet);
        EXPECT_FALSE(grid->m_pINTopView()->IsLongPressRunning());
        // Either change counts as a sort: a press can choose another column or turn the order of
        // the one already in use.
        const bool sorted = report->GetnPageItem() != item || report->GetAscending() != ascending;
        EXPECT_EQ(sorted, c.sorted);
        // The view is detached at the end of each pass because the next open puts a new page in
        // the same window, where the old one would still be in the way of touches.
        page->view()->removeFromSuperview();
    }
}
