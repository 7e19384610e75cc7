// The query screens: a reply split into the grid's corner, titles, first
// column and cells; replies without rows or with rows that do not match
// their titles; rows per page on tall screens; narrow screens; the paging
// toolbar and the date bar by real taps; the fund-code filter; the picked
// row handed to the workspace; the fund-collection request and the row
// detail of a row; the session-lost path; and over the loopback test server
// the demo account's positions paged forward and back, with the picture of
// the screen (saved to QMB_SCREENSHOT_DIR when set).
#include "trade/SearchScreenTestSupport.h"

using searchtest::ScreenFields;
using searchtest::ScreenRows;
using searchtest::SearchViewLoopbackTest;
using searchtest::SearchViewTest;
using searchtest::screenBeijingClock;
using searchtest::screenReply;
using testsupport::processEventsUntil;

namespace {

// The profit title 盈亏 is column 3 of the reply, and column 2 of the cells once the first column
// has been split off. The expected profit index of 2 in several tests comes from this.
const std::vector<std::string> kHoldTitles{"证券代码", "证券名称", "股份余额", "盈亏"};
const ScreenRows kHoldRows{{"600000", "浦发银行", "2000", "540.00"}, {"000001", "平安银行", "1500", "-525.00"}};

// Each case is checked twice, once in the screen's own split data and once in the grid's views, so
// a split that is right but not passed on fails too.
TEST_F(SearchViewTest, ReplySplitIntoCornerTitlesFirstColumnAndCells) {
    struct SplitCase {
        const char* name;
        std::vector<std::string> titles;
        ScreenRows rows;
        const char* drawFirstCol;  // none: not in the reply
        // Counts in the columns of the reply, before the first column is taken out; -1 hides
        // nothing.
        int notDraw;
        std::string corner;
        std::vector<std::string> header;
        std::vector<std::string> first;
        ScreenRows cells;
        // Counts in the cells as shown, so columns removed before it shift it. With 盈亏 at column
        // 4, the first column split off and column 2 hidden, the index is 4 - 1 - 1 = 2. It is -1
        // when no profit column is among the cells.
        int yingKui;
    };
    // The chosen first column goes to the corner and the left, the hidden one disappears, and the
    // others keep their order. With first column 1 and column 3 hidden, columns 0, 2 and 4 remain:
    // 代码, 余额, 市值. A first column outside the titles, such as 7 of 5 or -2, falls back to 0.
    const std::vector<SplitCase> cases = {
        {"first column 0, nothing hidden", kHoldTitles, kHoldRows, nullptr, -1, "证券代码",
         {"证券名称", "股份余额", "盈亏"}, {"600000", "000001"},
         {{"浦发银行", "2000", "540.00"}, {"平安银行", "1500", "-525.00"}}, 2},
        {"first column 7 of 5 titles is column 0", {"代码", "名称", "余额", "成本", "盈亏"},
         {{"600000", "浦发", "100", "7.8", "12"}}, "7", -1, "代码", {"名称", "余额", "成本", "盈亏"}, {"600000"},
         {{"浦发", "100", "7.8", "12"}}, 3},
        {"first column 1, column 3 hidden", {"代码", "名称", "余额", "股东", "市值"},
         {{"600000", "浦发", "100", "A1", "812"}}, "1", 3, "名称", {"代码", "余额", "市值"}, {"浦发"},
         {{"600000", "100", "812"}}, -1},
        {"a negative first column is column 0", {"代码", "名称"}, {{"600000", "浦发"}}, "-2", -1, "代码", {"名称"},
         {"600000"}, {{"浦发"}}, -1},
        {"a hidden column before the profit column", {"代码", "名称", "股东", "余额", "盈亏"},
         {{"600000", "浦发", "A1", "100", "-3"}}, nullptr, 2, "代码", {"名称", "余额", "盈亏"}, {"600000"},
         {{"浦发", "100", "-3"}}, 2},
        {"the profit column as first column is not coloured", {"盈亏", "代码"}, {{"-3", "600000"}}, nullptr, -1,
         "盈亏", {"代码"}, {"-3"}, {{"600000"}}, -1},
        {"an empty title and an empty cell show as a blank", {"代码", "", "余额"}, {{"600000", "", "100"}}, nullptr,
         -1, "代码", {" ", "余额"}, {"600000"}, {{" ", "100"}}, -1},
    };
    auto screen = makeScreen(CGRectMake(0, 0, 1024, 335));
    QMBUIBaseSearchComm& query = *screen->m_pComm();
    QMBUITradeGridView& grid = *screen->m_pGridView();
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One screen serves all the cases, so the query is put back to its start first. The hidden
        // column is set after that, so that the reset comes before the case's own setting.
        query.InitSearch();
        query.setM_nNotDrawIndex(c.notDraw);
        ScreenRows table{c.titles};
        table.insert(table.end(), c.rows.begin(), c.rows.end());
        ScreenFields fields;
        // Without the field the screen has to choose column 0 by itself, which differs from being
        // told a number.
        if (c.drawFirstCol) fields.push_back({"DrawFirstCol", c.drawFirstCol});
        tradetest::offerTradeReply(screenReply(query, fields, table));
        EXPECT_EQ(screen->m_nsTopLeftData(), c.corner);
        EXPECT_EQ(screen->m_ayHeaderData(), c.header);
        EXPECT_EQ(screen->m_ayFirstColData(), c.first);
        EXPECT_EQ(screen->m_ayScrollerData(), c.cells);
        EXPECT_EQ(screen->m_nYingKui, c.yingKui);
        // What the grid got.
        EXPECT_EQ(grid.m_pINTopLeftView()->nsTitle, c.corner);
        EXPECT_EQ(grid.m_pINHeaderView()->ayHeaderString, c.header);
        EXPECT_EQ(grid.m_pINTitleView()->ayTitleString, c.first);
        EXPECT_EQ(grid.m_pINGridView()->stringArray, c.cells);
        EXPECT_EQ(grid.m_pINGridView()->m_nYinKuiIndex, c.yingKui);
    }
    // Column numbers outside the table are corrected silently; the user sees no message for them.
    EXPECT_TRUE(takeAlerts().empty());
}

// Every step starts from a full display of two rows: what is left of it
// after a reply without rows, with rows that do not match the titles, or
// without any table.
TEST_F(SearchViewTest, RepliesWithoutRowsOrWithMalformedRowsLeaveNoEarlierRows) {
    struct EmptyCase {
        const char* name;
        ScreenRows table;
        std::string corner;
        std::vector<std::string> header;
        std::vector<std::string> first;
        std::vector<std::string> alerts;
    };
    // One bad row spoils the whole reply: in the second case the good row before the short one is
    // not shown either, the titles go too, and an alert says so. A reply that merely has no rows
    // raises no alert and says 查无记录! in the first column instead.
    const std::vector<EmptyCase> cases = {
        {"titles and no rows", {kHoldTitles}, "证券代码", {"证券名称", "股份余额", "盈亏"}, {"查无记录!"}, {}},
        {"a row one cell short",
         {kHoldTitles, {"600000", "浦发银行", "2000", "540.00"}, {"000001", "平安银行", "1500"}}, "", {}, {},
         {QMBUIBaseSearchView::kMalformedReply}},
        {"a row one cell long", {kHoldTitles, {"600000", "浦发银行", "2000", "540.00", "x"}}, "", {}, {},
         {QMBUIBaseSearchView::kMalformedReply}},
        {"no table at all", {}, "", {}, {"查无记录!"}, {}},
    };
    auto screen = makeScreen(CGRectMake(0, 0, 1024, 335));
    QMBUIBaseSearchComm& query = *screen->m_pComm();
    QMBUITradeGridView& grid = *screen->m_pGridView();
    tradetest::offerTradeReply(screenReply(query, {{"StockIndex", "0"}}, {}));
    for (const EmptyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenRows full{kHoldTitles};
        full.insert(full.end(), kHoldRows.begin(), kHoldRows.end());
        tradetest::offerTradeReply(screenReply(query, {}, full));
        // The two earlier rows must really be on the screen, or finding none after the next reply
        // would prove nothing.
        ASSERT_EQ(grid.m_pINGridView()->stringArray.size(), 2u);
        // Showing a full reply can itself tell a pick of row 0, so the list is emptied before the
        // reply under test.
        picked.picks.clear();

        tradetest::offerTradeReply(screenReply(query, {}, c.table));
        EXPECT_EQ(grid.m_pINTopLeftView()->nsTitle, c.corner);
        EXPECT_EQ(grid.m_pINHeaderView()->ayHeaderString, c.header);
        EXPECT_EQ(grid.m_pINTitleView()->ayTitleString, c.first);
        EXPECT_TRUE(grid.m_pINGridView()->stringArray.empty());
        // The profit column follows the titles: where they stay, 盈亏 is cell column 2, and where
        // they are gone, the index falls back to -1.
        EXPECT_EQ(screen->m_nYingKui, c.header.empty() ? -1 : 2);
        // The stored rows have to go along with the displayed ones, since a pick takes its code
        // from them.
        EXPECT_TRUE(screen->m_ayGridData()->empty());
        EXPECT_EQ(takeAlerts(), c.alerts);
        // No row to pick: a touch on the first row tells nobody.
        tap(in(grid.m_pINGridView(), 40, 10));
        EXPECT_TRUE(picked.picks.empty());
    }
}

TEST_F(SearchViewTest, TallScreensShowAndAskMoreRows) {
    struct TallCase {
        const char* name;
        CGRect frame;
        bool grows;
    };
    const TallCase cases[] = {
        {"768 high, no panel", CGRectMake(0, 0, 1024, 768), true},
        {"600 high", CGRectMake(0, 0, 899, 600), true},
        {"335 high, under a chart", CGRectMake(0, 0, 1024, 335), false},
    };
    // LoadPage writes a request only for a logged-in account, and the request's row counts are
    // read below.
    logIn();
    for (const TallCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = makeScreen(c.frame);
        QMBUITradeGridView& grid = *screen->m_pGridView();
        // The title row takes 34 points of the content, and the rest is divided among rows of the
        // same height.
        const double rowsHeight = grid.GetContentRect().size.height - 34;
        const int rows = screen->maxShowRows();
        if (c.grows) {
            EXPECT_GT(rows, 10);
            // A partly visible last row counts as a row. If 690 points are left for rows, 690 / 34
            // is about 20.3, so 21 rows are shown: 21 * 34 = 714 covers the space and 20 * 34 =
            // 680 does not.
            EXPECT_GE(rows * 34, rowsHeight) << "rounded up";
            EXPECT_LT((rows - 1) * 34, rowsHeight);
        } else {
            EXPECT_EQ(rows, 10);
        }
        // The height is stored only when the grid has grown beyond its ten rows; -1 means that it
        // was left alone.
        EXPECT_EQ(screen->m_nGridHeight, c.grows ? rows * 34 : -1);
        EXPECT_EQ(grid.maxShowRows(), rows);
        screen->LoadPage();
        const std::string sent = tradetest::requestText(*screen->m_pComm());
        // The request must ask for as many rows as the grid can show, or a tall screen would stay
        // partly empty.
        EXPECT_EQ(tradetest::requestField(sent, "MaxCount"), std::to_string(rows));
        EXPECT_EQ(tradetest::requestField(sent, "Volume"), std::to_string(rows));
        // The toolbar takes the lowest 44 points whatever the number of rows: a screen 335 high
        // leaves 291 for the grid.
        EXPECT_EQ(grid.frame().size.height, c.frame.size.height - 44);
        EXPECT_EQ(screen->m_pToolbar()->frame().origin.y, c.frame.size.height - 44);
    }
}

// A panel beside, above or below the grid takes its room; the toolbar
// stays under the grid.
TEST_F(SearchViewTest, PanelPlacesMoveTheGridAndToolbar) {
    struct PanelCase {
        const char* name;
        // x is the panel's width and y its height, not a position; the flag tells the side. On
        // this screen a left panel of 439 leaves 1024 - 439 = 585 of width, and a panel of 84
        // above leaves 600 - 44 - 84 = 472 of height.
        std::int32_t flag, x, y;
        CGRect grid;
    };
    // The screen is 1024 x 600.
    const PanelCase cases[] = {
        {"no panel", 0, 0, 0, CGRectMake(0, 0, 1024, 556)},
        {"panel 439 wide at the left", 0x10, 439, 0, CGRectMake(439, 0, 585, 556)},
        {"panel 200 wide at the right", 0x20, 200, 0, CGRectMake(0, 0, 824, 556)},
        {"panel 84 high above", 1, 0, 84, CGRectMake(0, 84, 1024, 472)},
        {"panel 100 high below", 2, 0, 100, CGRectMake(0, 0, 1024, 456)},
    };
    class PanelScreen : public QMBUISearchStockView {
    public:
        // All three fields are set before the layout runs, so that it does not work with half of a
        // new placement.
        void Place(std::int32_t flag, std::int32_t x, std::int32_t y) {
            m_nExtendViewFlag = flag;
            m_nGridViewXPos = x;
            m_nGridViewYPos = y;
            LayoutSearchView(true);
        }
    };
    auto screen = makeScreen<PanelScreen>(CGRectMake(0, 0, 1024, 600));
    // One screen goes through all the places, so each layout has to start from the screen's own
    // size and not from the frame that the case before left behind.
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        screen->Place(c.flag, c.x, c.y);
        EXPECT_EQ(screen->m_pGridView()->frame(), c.grid);
        // The toolbar takes over the grid's left edge and width as well as its bottom. With the
        // panel at the left it lies at x 439 and is 585 wide, not across the whole screen.
        EXPECT_EQ(screen->m_pToolbar()->frame(),
                  CGRectMake(c.grid.origin.x, c.grid.origin.y + c.grid.size.height, c.grid.size.width, 44));
    }
}

TEST_F(SearchViewTest, NarrowScreensShowNeitherGridNorToolbar) {
    struct NarrowCase {
        double width;
        bool hidden;
    };
    // The limit lies between 167 and 168: at 168 points both views are shown, and one point less
    // hides both.
    const NarrowCase cases[] = {{100, true}, {167, true}, {168, false}, {600, false}};
    for (const NarrowCase& c : cases) {
        SCOPED_TRACE(c.width);
        auto screen = makeScreen(CGRectMake(0, 0, c.width, 335));
        EXPECT_EQ(screen->m_pGridView()->isHidden(), c.hidden);
        EXPECT_EQ(screen->m_pToolbar()->isHidden(), c.hidden);
        // A wider frame later shows both.
        screen->setFrame(CGRectMake(0, 0, 900, 335));
        EXPECT_FALSE(screen->m_pGridView()->isHidden());
        EXPECT_FALSE(screen->m_pToolbar()->isHidden());
        EXPECT_EQ(screen->m_pToolbar()->frame().size.width, 900);
    }
}

TEST_F(SearchViewTest, ToolbarButtonsPageByRealTaps) {
    auto screen = makeScreen(CGRectMake(0, 0, 1024, 335));
    QMBUIBaseSearchComm& query = *screen->m_pComm();
    const auto& items = screen->m_pToolbar()->items();
    // The steps below depend on exactly these three buttons, so the test stops here if the toolbar
    // holds anything else.
    ASSERT_EQ(items.size(), 3u);
    std::vector<std::string> titles;
    std::vector<int> tags;
    for (const auto& item : items) {
        auto* button = dynamic_cast<QMBBarButtonItem*>(item.get());
        ASSERT_TRUE(button);
        titles.push_back(button->GetTitleString());
        tags.push_back(button->customView()->tag());
        EXPECT_TRUE(button->IsHaveActionAndDelegate());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"上页", "刷新", "下页"}));
    // Only the low four bits of the numbers become tags, so 66, 67 and 68 give 2, 3 and 4.
    EXPECT_EQ(tags, (std::vector<int>{66 & 0xF, 67 & 0xF, 68 & 0xF}));
    // With three items there is no fifth one that could be the operator, so the answer is 0.
    EXPECT_EQ(screen->IsHaveOperator(), 0);

    // Not logged in: the gate refuses and nothing is written.
    tap(centreOf(toolbarButton(*screen, "刷新")));
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBUIBaseTradeView::kTradeLoggedOut});
    EXPECT_EQ(tradetest::requestText(query), "");

    // Logging in comes only now, because the taps above need the gate closed.
    logIn();
    struct TapStep {
        const char* button;
        int startPos;                     // the query's position after the tap
        std::optional<std::string> sent;  // the StartPos of the request, none: no request
        std::vector<std::string> alerts;
    };
    // A refresh starts at 0, while the later pages count records from 1. With ten rows a page the
    // next button leads from 0 to 11 and on to 21, and the previous button from 21 to 11 and then
    // to 1. From 0 the previous button only reports the first page and leaves the position alone.
    const TapStep steps[] = {
        {"刷新", 0, "0", {}},
        {"上页", 0, std::nullopt, {"第一页!"}},
        {"下页", 11, "11", {}},
        {"下页", 21, "21", {}},
        {"上页", 11, "11", {}},
        {"上页", 1, "1", {}},
        {"刷新", 0, "0", {}},
    };
    for (const TapStep& s : steps) {
        SCOPED_TRACE(s.button);
        // requestText gives the last request again when nothing new was written, so a tap without
        // a request is recognised by an unchanged text.
        const std::string before = tradetest::requestText(query);
        tap(centreOf(toolbarButton(*screen, s.button)));
        EXPECT_EQ(query.m_StartPos(), s.startPos);
        // Each request asks another position than the one before it.
        const std::string sent = tradetest::requestText(query);
        EXPECT_EQ(sent == before ? std::nullopt : tradetest::requestField(sent, "StartPos"), s.sent);
        EXPECT_EQ(takeAlerts(), s.alerts);
        // The answer takes the overlay off the toolbar: 35 records in all.
        EXPECT_EQ(screen->m_pTimerView != nullptr, s.sent.has_value());
        // Only a step that sent a request is answered. Without the answer the overlay would still
        // lie over the toolbar and catch the next tap.
        if (s.sent) tradetest::offerTradeReply(screenReply(query, {{"MaxCount", "35"}}, {}));
    }
}

TEST_F(SearchViewTest, OperatorIsTheFifthToolbarItemWhenItActs) {
    // Adds two items behind the three of the base toolbar, so that 撤单 stands at index 4, the place
    // IsHaveOperator looks at.
    class FiveButtonScreen : public QMBUISearchStockView {
    public:
        void CreateToolbar(bool bRecreate, CGRect frame) override {
            QMBUISearchStockView::CreateToolbar(bRecreate, frame);
            // CreateToolbar can run again for the same screen. If the five items are already
            // there, a second pass must not append another two.
            if (m_pToolbar()->items().size() > 3) return;
            auto items = m_pToolbar()->items();
            items.push_back(QMBBarButtonItem::initWithTitle("明细", 0x51, this, [] {}));
            items.push_back(QMBBarButtonItem::initWithTitle("撤单", 0x52, this, [] {}));
            m_pToolbar()->setItems(items);
        }
    };
    struct OperatorCase {
        bool target, action;
        int result;
    };
    // The result is the item's index, 4, when it has both a target and an action. Lacking either
    // one is enough to give 0, which stands for no operator.
    const OperatorCase cases[] = {{true, true, 4}, {false, true, 0}, {true, false, 0}};
    for (const OperatorCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << c.action);
        auto screen = makeScreen<FiveButtonScreen>(CGRectMake(0, 0, 1024, 335));
        ASSERT_EQ(screen->m_pToolbar()->items().size(), 5u);
        auto* fifth = dynamic_cast<QMBBarButtonItem*>(screen->m_pToolbar()->items()[4].get());
        ASSERT_TRUE(fifth);
        if (!c.target) fifth->m_delegate = nullptr;
        if (!c.action) fifth->m_action = nullptr;
        EXPECT_EQ(screen->IsHaveOperator(), c.result);
    }
}

// The dated screen: the bar across the top is the screen's; its OK reloads
// with its dates, and an end before the begin keeps the dates sent before.
TEST_F(SearchViewTest, HistoryTradesReloadWithTheDateBarsDates) {
    // Set before the screen is made, because the date bar derives its default range from the
    // clock. On 15 December the range runs from 15 November to 14 December, one month back up to
    // yesterday.
    loop->setWallClock(screenBeijingClock(2026, 12, 15, 10, 0));
    logIn();
    auto screen = makeScreen<QMBUISearchLSCJView>(CGRectMake(0, 0, 1024, 600), 3826);
    QMBUIBaseDateView* bar = screen->m_pDateView();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->frame(), CGRectMake(0, 0, 1024, 84));
    // The bar takes 84 points at the top and the toolbar 44 at the bottom, which leaves 472 of the
    // 600 for the grid.
    EXPECT_EQ(screen->m_pGridView()->frame(), CGRectMake(0, 84, 1024, 600 - 84 - 44));
    EXPECT_EQ(screen->m_pToolbar()->frame().origin.y, 600 - 44);
    // The screen has several base classes, so its delegate part may have another address than the
    // screen itself. The cast makes both sides the same kind of pointer.
    EXPECT_EQ(bar->m_pDelegate.get(), static_cast<QMBUIBaseDateViewDelegate*>(screen.get()));

    QMBUIBaseSearchComm& query = *screen->m_pComm();
    EXPECT_EQ(query.m_nSearchT, QMBUIBaseSearchComm::kFormDated);
    struct DateStep {
        const char* name;
        double begin, end;  // picked on the bar; 0 keeps the bar's
        const char* beginSent;
        const char* endSent;
        std::vector<std::string> alerts;
    };
    // The steps build on each other, as the bar and the query keep their state. In the last one
    // the end, 2 December, lies before the begin, 12 December. The range of the step before, 1 to
    // 10 December, therefore stays in the request, and the alert tells why.
    const DateStep steps[] = {
        {"the bar's default range", 0, 0, "20261115", "20261214", {}},
        {"a picked range", screenBeijingClock(2026, 12, 1, 9, 0), screenBeijingClock(2026, 12, 10, 9, 0), "20261201",
         "20261210", {}},
        {"an end before the begin keeps the dates", screenBeijingClock(2026, 12, 12, 9, 0),
         screenBeijingClock(2026, 12, 2, 9, 0), "20261201", "20261210",
         {QMBUIBaseSearchComm::kWrongDates}},
    };
    for (const DateStep& s : steps) {
        SCOPED_TRACE(s.name);
        // Only the day reaches the request: 9:00 on 1 December 2026 in Beijing is sent as
        // 20261201, without the hour.
        if (s.begin) bar->SetBegDateText(s.begin);
        if (s.end) bar->SetEndDateText(s.end);
        tap(centreOf(bar->btnOK()));
        const std::string sent = tradetest::requestText(query);
        EXPECT_EQ(tradetest::requestField(sent, "Action"), "115");
        EXPECT_EQ(tradetest::requestField(sent, "BeginDate"), s.beginSent);
        EXPECT_EQ(tradetest::requestField(sent, "EndDate"), s.endSent);
        // New dates make a new list, so the OK button starts again at position 0.
        EXPECT_EQ(tradetest::requestField(sent, "StartPos"), "0");
        EXPECT_EQ(takeAlerts(), s.alerts);
    }
}

TEST_F(SearchViewTest, FundPagesKeepOnlyFundCodes) {
    g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
    // Two code prefixes, each closed by "&"; the count set below has to agree with them. 510050
    // begins with 51 and 159901 with 15, so both are kept, while 600000 and 000001 match neither.
    g_pSystermConfig->m_strFundJJDM = QMBCHqDataBuffer("51&15&");
    g_pSystermConfig->m_nFundJJDMCount = 2;
    const std::vector<std::string> titles{"基金名称", "基金代码", "份额"};
    struct FundCase {
        const char* name;
        std::int32_t page;
        ScreenRows rows;
        std::string corner;
        std::vector<std::string> first;
        std::vector<std::string> header;
        std::vector<std::string> kept;  // codes left in the rows
    };
    const std::vector<std::string> shown{"基金代码", "份额"};
    // When the filter leaves nothing, the titles go as well and the corner says 处理成功. A fund page
    // that got only titles ends up the same way, whereas a positions page keeps its titles without
    // rows.
    const std::vector<FundCase> cases = {
        {"a fund page keeps the fund codes", 4016,
         {{"浦发", "600000", "1"}, {"上证50", "510050", "2"}, {"深成", "159901", "3"}, {"平安", "000001", "4"}},
         "基金名称", {"上证50", "深成"}, shown, {"510050", "159901"}},
        {"4052 is a fund page too", 4052, {{"浦发", "600000", "1"}, {"上证50", "510050", "2"}}, "基金名称",
         {"上证50"}, shown, {"510050"}},
        {"no fund code left", 4070, {{"浦发", "600000", "1"}, {"平安", "000001", "4"}}, "处理成功", {"查无记录!"},
         {}, {}},
        {"no rows at all", 4016, {}, "处理成功", {"查无记录!"}, {}, {}},
        {"positions are not filtered", 3822, {{"浦发", "600000", "1"}, {"上证50", "510050", "2"}}, "基金名称",
         {"浦发", "上证50"}, shown, {"600000", "510050"}},
    };
    for (const FundCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = makeScreen(CGRectMake(0, 0, 1024, 335), c.page);
        EXPECT_EQ(screen->IsNeedFilterQuest(), c.page != 3822);
        // Rows are dropped only after the reply has come, so a page of ten could end up nearly
        // empty. The filtered pages ask for 200 rows instead.
        EXPECT_EQ(screen->m_pComm()->m_nRequestRows(), c.page != 3822 ? 200 : 10);
        ScreenRows table{titles};
        table.insert(table.end(), c.rows.begin(), c.rows.end());
        tradetest::offerTradeReply(screenReply(*screen->m_pComm(), {{"JJDMIndex", "1"}}, table));
        EXPECT_EQ(screen->m_nCodeIndex, 1);
        QMBUITradeGridView& grid = *screen->m_pGridView();
        EXPECT_EQ(grid.m_pINTopLeftView()->nsTitle, c.corner);
        EXPECT_EQ(grid.m_pINTitleView()->ayTitleString, c.first);
        EXPECT_EQ(grid.m_pINHeaderView()->ayHeaderString, c.header);
        std::vector<std::string> kept, cellCodes;
        // The kept rows hold the whole reply row, with the code in column 1. In the cells it is
        // column 0, because the fund name has moved to the first column. Both lists must lose the
        // same rows, or a tapped row would give another fund's code.
        for (const auto& row : *screen->m_ayGridData()) kept.push_back(row[1]);
        for (const auto& row : grid.m_pINGridView()->stringArray) cellCodes.push_back(row[0]);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(cellCodes, c.kept) << "the cells lose the same rows";
    }
}

// A title or cell with bytes that do not decode shows the rest of its text
// with U+FFFD in their place. The cell keeps no value (one blank): the
// picked code, the cancel and the other requests take values, never the
// shown text.
TEST_F(SearchViewTest, UndecodableBytesShowAsReplacementAndLeaveNoValue) {
    using testserver::account::gbk;
    const std::string fffd = "\xEF\xBF\xBD";
    struct UndecodedCase {
        const char* name;
        std::vector<std::string> titles;  // GBK, as the server sends them
        std::vector<std::string> row;
        std::string corner;
        std::vector<std::string> header;
        std::vector<std::string> first;
        std::vector<std::string> cells;
        // The whole row in the reply's column order, the first column included. A cell with a
        // damaged byte becomes one blank here, although its text is shown with the replacement
        // sign.
        std::vector<std::string> values;
    };
    const std::vector<std::string> titles{gbk("证券代码"), gbk("证券名称"), gbk("股份余额")};
    // FF cannot stand in GBK text at all, and 81 opens a two-byte character that a blank cannot
    // finish. Only the 81 is replaced then, and the blank stays. The literal "6000\xFF" is closed
    // before the "0" because a hex escape would otherwise take that digit in. A damaged title
    // costs no values, as only cells have them.
    const std::vector<UndecodedCase> cases = {
        {"a lone FF in a name", titles, {"600000", gbk("浦发") + "\xFF" + gbk("银行"), "2000"}, "证券代码",
         {"证券名称", "股份余额"}, {"600000"}, {"浦发" + fffd + "银行", "2000"}, {"600000", " ", "2000"}},
        {"a lead byte before a blank", titles, {"600000", gbk("浦发") + "\x81\x20" + gbk("银行"), "2000"},
         "证券代码", {"证券名称", "股份余额"}, {"600000"}, {"浦发" + fffd + " 银行", "2000"},
         {"600000", " ", "2000"}},
        {"the code in the first column", titles, {"6000\xFF" "0", gbk("浦发银行"), "2000"}, "证券代码",
         {"证券名称", "股份余额"}, {"6000" + fffd + "0"}, {"浦发银行", "2000"}, {" ", "浦发银行", "2000"}},
        {"a title and the corner", {gbk("证券") + "\xFF", gbk("名称") + "\x81", gbk("股份余额")},
         {"600000", gbk("浦发银行"), "2000"}, "证券" + fffd, {"名称" + fffd, "股份余额"}, {"600000"},
         {"浦发银行", "2000"}, {"600000", "浦发银行", "2000"}},
    };
    auto screen = makeScreen(CGRectMake(0, 0, 1024, 335));
    QMBUIBaseSearchComm& query = *screen->m_pComm();
    QMBUITradeGridView& grid = *screen->m_pGridView();
    for (const UndecodedCase& c : cases) {
        SCOPED_TRACE(c.name);
        query.InitSearch();
        picked.picks.clear();
        // Built by hand, because screenReply would take the text for UTF-8 and convert it, and the
        // damaged bytes have to arrive exactly as written.
        testserver::ReplyText reply;
        reply.field("Action", "117").field("IphoneKey", std::to_string(query.GetRequesterKey()));
        // Makes the first column the code, so the case with the damaged code shows what is picked
        // then: a single blank, recorded as " @-1".
        reply.field("StockIndex", "0");
        reply.grid({c.titles, c.row});
        tradetest::offerTradeReply(reply.text());
        EXPECT_EQ(screen->m_nsTopLeftData(), c.corner);
        EXPECT_EQ(grid.m_pINHeaderView()->ayHeaderString, c.header);
        EXPECT_EQ(grid.m_pINTitleView()->ayTitleString, c.first);
        EXPECT_EQ(grid.m_pINGridView()->stringArray, ScreenRows{c.cells});
        EXPECT_EQ(*screen->m_ayGridData(), ScreenRows{c.values});
        // The workspace is told the code's value.
        EXPECT_EQ(picked.picks, std::vector<std::string>{c.values.front() + "@-1"});
        // c refers to the element in the list itself, so comparing addresses singles out the first
        // case and the picture is taken once.
        if (&c == &cases.front()) testsupport::saveScreenshot(platform::grabScreen(), "search_grid_undecoded.png");
    }
    EXPECT_TRUE(takeAlerts().empty());
}

// A pick happens at two moments, when a reply is shown (row 0) and when a row is touched, and both
// take the code from the column that the reply names. The replies carry no market, and the picks
// say -1 for it.
TEST_F(SearchViewTest, PickedRowTellsTheWorkspaceItsCode) {
    const std::vector<std::string> titles{"基金代码", "证券代码", "名称"};
    const ScreenRows rows{{"510050", "600000", "浦发"}, {"159901", "000001", "平安"}, {"510300", "601318", "中国平安"}};
    struct PickCase {
        const char* name;
        ScreenFields fields;
        // Counts in the whole reply row. A number outside the row, such as 5 of 3 columns, is
        // stored as it came but leads to no pick.
        int codeIndex;
        std::vector<std::string> onReply;  // row 0, told as the reply is shown
        std::vector<std::string> onTap;    // the tapped row 2
        // Stands last with a default, so only the cases on other pages have to name one.
        std::int32_t page = 3822;
    };
    // The over-the-counter fund pages' shares name the fund's name by "StockIndex".
    const std::vector<PickCase> cases = {
        {"StockIndex", {{"StockIndex", "1"}}, 1, {"600000@-1"}, {"601318@-1"}},
        {"JJDMIndex", {{"JJDMIndex", "0"}}, 0, {"510050@-1"}, {"510300@-1"}},
        {"both: StockIndex wins", {{"JJDMIndex", "0"}, {"StockIndex", "1"}}, 1, {"600000@-1"}, {"601318@-1"}},
        {"a code column outside the rows", {{"StockIndex", "5"}}, 5, {}, {}},
        {"no code column", {}, -1, {}, {}},
        {"fund shares of 4001: FundCodeIndex, not StockIndex",
         {{"JJDMIndex", "1"}, {"FundCodeIndex", "0"}, {"StockIndex", "2"}}, 0, {"510050@-1"}, {"510300@-1"}, 4001},
        {"fund shares of 4003 without FundCodeIndex: JJDMIndex", {{"JJDMIndex", "0"}, {"StockIndex", "2"}}, 0,
         {"510050@-1"}, {"510300@-1"}, 4003},
        {"fund shares without a code column", {{"StockIndex", "2"}}, -1, {}, {}, 4002},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = makeScreen(CGRectMake(0, 0, 1024, 335), c.page);
        picked.picks.clear();
        ScreenRows table{titles};
        table.insert(table.end(), rows.begin(), rows.end());
        tradetest::offerTradeReply(screenReply(*screen->m_pComm(), c.fields, table));
        EXPECT_EQ(screen->m_nCodeIndex, c.codeIndex);
        EXPECT_EQ(picked.picks, c.onReply);
        // Cleared between the two moments, so that the pick made by the reply cannot pass for the
        // one made by the touch.
        picked.picks.clear();
        tap(in(screen->m_pGridView()->m_pINGridView(), 40, 2 * 34 + 10));
        // The touched row becomes the selected one even where there is no code to tell, as in the
        // cases with an empty onTap.
        EXPECT_EQ(screen->m_nSelectRow(), 2);
        EXPECT_EQ(picked.picks, c.onTap);
        if (!c.onTap.empty()) {
            EXPECT_EQ(picked.lastSender, screen.get());
        }
    }
    // A later page's reply keeps the code column of the first.
    auto screen = screens.back();
    screen->m_pComm()->setM_StartPos(11);
    // A reply for a later position brings rows only, so this table has no title row in front.
    tradetest::offerTradeReply(screenReply(*screen->m_pComm(), {{"StockIndex", "0"}}, {{"510050", "600000", "浦发"}}));
    EXPECT_EQ(screen->m_nCodeIndex, -1);
}

TEST_F(SearchViewTest, RowDetailOfTheSelectedRowOnTheTransferPages) {
    std::vector<QMBSearchRowDetail> opened;
    // The opener fills a list that lives in this test. TearDown removes it, so that it is not
    // called for later tests.
    QMBUIBaseSearchView::SetRowDetailOpener(
        [&](QMBUIBaseSearchView&, const QMBSearchRowDetail& detail) { opened.push_back(detail); });
    struct DetailCase {
        std::int32_t page;
        int select;
        const char* title;  // none: nothing opens
    };
    // Three pages have a detail, each with its own title. 3822 has none even with a valid row, and
    // row 2 of 3816 lies past the two rows of the reply, so nothing opens there.
    const DetailCase cases[] = {
        {3814, 1, "资金归集"}, {3816, 0, "调拨流水"}, {3819, 1, "转账流水"}, {3822, 0, nullptr}, {3816, 2, nullptr},
    };
    const std::vector<std::string> titles{"账号", "币种", "金额"};
    const ScreenRows rows{{"880001", "人民币", "100"}, {"880002", "人民币", "200"}};
    for (const DetailCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << " row " << c.select);
        auto screen = makeScreen(CGRectMake(0, 0, 1024, 335), c.page);
        ScreenRows table{titles};
        table.insert(table.end(), rows.begin(), rows.end());
        tradetest::offerTradeReply(screenReply(*screen->m_pComm(), {}, table));
        // The selection is set directly, without a touch, which also allows a row that does not
        // exist.
        screen->setM_nSelectRow(c.select);
        opened.clear();
        screen->OnDetail();
        // Has to stop the test on a wrong count, because the first element is read right below.
        ASSERT_EQ(opened.size(), c.title ? 1u : 0u);
        if (!c.title) continue;
        EXPECT_EQ(opened[0].title, c.title);
        EXPECT_EQ(opened[0].nDrawFormat, 1);
        EXPECT_EQ(opened[0].titles, titles);
        // The detail gets the complete row in the reply's order, including the column that the
        // grid shows separately at the left.
        EXPECT_EQ(opened[0].row, rows[static_cast<std::size_t>(c.select)]);
    }
}

TEST_F(SearchViewTest, ClearingEmptiesTheDisplayAndRestartsThePaging) {
    auto screen = makeScreen(CGRectMake(0, 0, 1024, 335));
    ScreenRows table{kHoldTitles};
    table.insert(table.end(), kHoldRows.begin(), kHoldRows.end());
    // Names a code column and brings a profit column, so both indexes are set before the clearing
    // and their return to -1 means something.
    tradetest::offerTradeReply(screenReply(*screen->m_pComm(), {{"StockIndex", "0"}}, table));
    // Pretends that the user has paged on to the third page, since a fresh query would stand at 0
    // anyway.
    screen->m_pComm()->setM_StartPos(21);
    picked.picks.clear();
    screen->ClearInterface();
    EXPECT_EQ(screen->m_nCodeIndex, -1);
    EXPECT_EQ(screen->m_nYingKui, -1);
    EXPECT_EQ(screen->m_pComm()->m_StartPos(), 0);
    QMBUITradeGridView& grid = *screen->m_pGridView();
    EXPECT_EQ(grid.m_pINTopLeftView()->nsTitle, "");
    EXPECT_TRUE(grid.m_pINHeaderView()->ayHeaderString.empty());
    EXPECT_TRUE(grid.m_pINTitleView()->ayTitleString.empty());
    EXPECT_TRUE(grid.m_pINGridView()->stringArray.empty());
    EXPECT_EQ(grid.m_pINGridView()->m_nYinKuiIndex, -1);
    // The touch lands where the first row was. It must not report a code left over from the
    // cleared rows.
    tap(in(grid.m_pINGridView(), 40, 10));
    EXPECT_TRUE(picked.picks.empty());
}

// The loading overlay covers the grid and the toolbar; errors end the
// session only for the exit errors.
TEST_F(SearchViewTest, OverlayAndErrors) {
    logIn();
    auto screen = makeScreen(CGRectMake(0, 0, 1024, 600));
    screen->LoadPage();
    const CGRect grid = screen->m_pGridView()->frame();
    ASSERT_TRUE(screen->m_pTimerView);
    // The overlay reaches 44 points below the grid so that no toolbar button can be tapped while a
    // reply is awaited. Here the grid is 556 high, the overlay 600, and the progress bar takes the
    // grid's last 10 points from 546 on.
    EXPECT_EQ(screen->m_pTimerView->frame(), CGRectMake(grid.origin.x, grid.origin.y, grid.size.width, grid.size.height + 44));
    EXPECT_EQ(screen->ProgressBarRect(), CGRectMake(grid.origin.x, grid.origin.y + grid.size.height - 10, grid.size.width, 10));
    // Stands at 1 while a reply is awaited; the replies below bring it back to 0.
    EXPECT_EQ(screen->m_cWaitRecvData, 1);

    struct ErrorCase {
        int error;
        std::vector<int> posted;
    };
    // The three exit errors post 3802 and then 3801, and the order is part of the check. With -1
    // the user only sees the message and the session goes on.
    const ErrorCase cases[] = {{-1, {}}, {-207001, {3802, 3801}}, {-204009, {3802, 3801}}, {-204007, {3802, 3801}}};
    // The same screen takes all the replies, so its query must still be listening after an exit
    // error.
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.error);
        posted.clear();
        tradetest::offerTradeReply(screenReply(*screen->m_pComm(), {{"ErrorNo", std::to_string(c.error)}, {"ErrorMessage", "失败"}}, {}));
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{"失败"});
        EXPECT_FALSE(screen->m_pTimerView) << "the reply ends the overlay";
        EXPECT_EQ(screen->m_cWaitRecvData, 0);
    }
}

// The stock trading tab's 查询 section opens both screens; each loads its
// first page as it shows.
TEST_F(SearchViewTest, StockMenuOpensThePositionsAndHistoryScreens) {
    // Has to come before a menu entry is opened, as the registered screens are what the menu can
    // create.
    RegisterStockQueryScreens();
    logIn();
    auto page = std::make_shared<QMBUIBaseJYClientList>();
    page->setM_nPageType(256);
    auto nav = std::make_shared<QMBUIBaseNavController>(page);
    window->setRootViewController(nav);
    // The views must have come to rest first, because the menu rows are touched where they are at
    // that moment.
    finishAnimations();
    loop->advance(0.3);
    // A finger on the menu row of that name as the menu shows it.
    auto openEntry = [&](const std::string& name) {
        return tradetest::openMenuEntry(*page, name, [&](CGPoint p) {
            tap(p);
            loop->advance(0.3);
            finishAnimations();
        });
    };
    // The section has to be open before its entries can be touched, so the cases below depend on
    // this step.
    ASSERT_TRUE(openEntry("查询"));
    struct MenuCase {
        const char* entry;
        std::int32_t page;
        bool dated;
        const char* action;
        // A list that leaves room below it has a fixed height; the dated screen fills the whole
        // centre.
        double height;  // 0: the centre's
    };
    const MenuCase cases[] = {{"资金股份", 3822, false, "117", QMBUIBaseJYClientList::kTradeViewHeight},
                              {"历史成交", 3826, true, "115", 0}};
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_TRUE(openEntry(c.entry)) << "the stock trading menu lists the screen";
        auto* screen = dynamic_cast<QMBUIBaseSearchView*>(page->m_pGridView());
        ASSERT_TRUE(screen);
        // Only the dated screen is of the extended class, so the cast tells the two kinds apart.
        EXPECT_EQ(dynamic_cast<QMBUIBaseSearchViewEx*>(screen) != nullptr, c.dated);
        EXPECT_EQ(screen->pageType(), c.page);
        EXPECT_EQ(g_nPageType, c.page);
        EXPECT_EQ(screen->superview(), page->m_pCenterView());
        const CGSize centre = page->m_pCenterView()->frame().size;
        EXPECT_EQ(screen->frame().size, CGSizeMake(centre.width, c.height > 0 ? c.height : centre.height));
        QMBUIBaseSearchComm* query = screen->m_pComm();
        EXPECT_TRUE(g_pExchangeComm->m_pObjList.contains(query)) << "the query listens";
        EXPECT_FALSE(g_pExchangeComm->m_pObjList.contains(screen)) << "the screen does not";
        // Opening the entry must already have sent the first page's request, with no tap on the
        // toolbar.
        const std::string sent = tradetest::requestText(*query);
        EXPECT_EQ(tradetest::requestField(sent, "Action"), c.action);
        EXPECT_EQ(tradetest::requestField(sent, "StartPos"), "0");
        // The begin date belongs to the dated request only, and the positions request must not
        // carry the field at all.
        EXPECT_EQ(tradetest::requestField(sent, "BeginDate").has_value(), c.dated);
    }
    // Leaving the page has to take its queries off the list, so that later replies are not offered
    // to a page that is no longer shown.
    page->viewDidDisappear(false);
    EXPECT_TRUE(g_pExchangeComm->m_pObjList.empty());
}

TEST_F(SearchViewLoopbackTest, PositionsPageForwardAndBack) {
    namespace account = testserver::account;
    logIn();
    window->setBackgroundColor(platform::UIColor::blackColor());
    // The query is not made to listen here, because viewDidAppear below starts it and loads the
    // first page in one go.
    auto screen = makeScreen(CGRectMake(0, 0, 1024, 335), 3822, false);
    auto utf8 = [](const std::vector<std::string>& cells) {
        std::vector<std::string> out;
        // Follows what the grid shows: an empty cell becomes one blank. A cell that does not
        // decode becomes "?", so that a fault in the script shows up as a mismatch.
        for (const auto& cell : cells) out.push_back(cell.empty() ? " " : platform::gb18030ToUtf8(cell).value_or("?"));
        return out;
    };
    auto firstColumnOf = [&](int startPos) {
        std::vector<std::string> out;
        const auto page = account::positionPage(startPos, 10);
        // Only the page at position 0 begins with a title row, which is skipped. The pages at 11
        // and 1 hold rows from the start.
        for (std::size_t i = startPos == 0 ? 1 : 0; i < page.size(); ++i) out.push_back(utf8(page[i])[0]);
        return out;
    };
    QMBUITradeGridView& grid = *screen->m_pGridView();
    auto waitForFirstColumn = [&](const std::vector<std::string>& expected) {
        // Waits for the complete list of the new page, so the page still on display cannot end the
        // wait early.
        return processEventsUntil([&] { return grid.m_pINTitleView()->ayTitleString == expected; });
    };

    screen->viewDidAppear(true);
    ASSERT_TRUE(waitForFirstColumn(firstColumnOf(0)));
    std::vector<std::string> titles = utf8(account::positionTitles().front());
    EXPECT_EQ(grid.m_pINTopLeftView()->nsTitle, titles[0]);
    // The first title sits in the corner, so what remains are the header's titles. The profit
    // index counted in them below is then the cell index that the screen uses.
    titles.erase(titles.begin());
    EXPECT_EQ(grid.m_pINHeaderView()->ayHeaderString, titles);
    const int profit = static_cast<int>(std::find(titles.begin(), titles.end(), "盈亏") - titles.begin());
    EXPECT_EQ(screen->m_nYingKui, profit);
    EXPECT_EQ(picked.picks, std::vector<std::string>{"600000@-1"}) << "row 0 is picked as the page shows";
    EXPECT_FALSE(screen->m_pTimerView);
    // Pending work is finished first, so that the picture shows the page as it settles.
    loop->runPending();
    const QImage picture = platform::grabScreen();
    testsupport::saveScreenshot(picture, "trade_positions_screen.png");

    tap(centreOf(toolbarButton(*screen, "下页")));
    loop->advance(0.1);
    ASSERT_TRUE(waitForFirstColumn(firstColumnOf(11)));
    EXPECT_EQ(grid.m_pINHeaderView()->ayHeaderString, titles) << "the titles stay";
    tap(centreOf(toolbarButton(*screen, "上页")));
    loop->advance(0.1);
    // Going back from 11 asks for position 1, not 0, so the first page is fetched a second time
    // without its titles.
    ASSERT_TRUE(waitForFirstColumn(firstColumnOf(1)));

    std::vector<std::string> asked;
    for (const auto& r : server.tradeRequests()) asked.push_back(r.field("Action") + "@" + r.field("StartPos"));
    // The server's own record proves that three steps made three requests, with none sent twice
    // and in this order.
    EXPECT_EQ(asked, (std::vector<std::string>{"117@0", "117@11", "117@1"}));
    EXPECT_TRUE(server.problems().empty());
    EXPECT_TRUE(takeAlerts().empty());

    bool written = false;
    // Only the screen's own 1024 by 335 points are compared, so the rest of the window has no
    // influence.
    const std::string failure = testsupport::compareWithReference(picture.copy(0, 0, 1024, 335),
                                                                  "trade_positions_screen.png", &written);
    // A reference just written proves nothing yet, so the test counts as skipped and not as
    // passed. This stands at the end because the skip leaves the test at once.
    if (written) GTEST_SKIP() << "reference written";
    EXPECT_EQ(failure, "");
}

}  // namespace
