// The combined-ranking page and its nine ranking windows: blocks taken within
// their bounds, unknown codes left out, value texts and colours, change
// marks, selection across windows, double taps, the delayed request on the
// virtual clock, both orientations, the dispatcher's way in, and the page
// drawn with an answer, compared with a reference picture.
#include "../market/MsgWndTestSupport.h"
#include "../ui/UITestSupport.h"
#include "support/ScopedShellHooks.h"
#include "testserver/QuoteMarket.h"
#include "core/QMBCSystermConfig.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBCReportBase.h"
#include "market/QMBStockTypeEx.h"
#include "platform/ui/QtViews.h"
#include "quotes/VQUISpacialReportViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"

#include <QImage>
#include <gtest/gtest.h>

using mkttest::le16;
using mkttest::le32;

namespace {

// Three different colours, put into the style by SetUp, so a check on a cell's colour tells
// rising, falling and neutral apart.
constexpr std::uint32_t kUp = 0xFF3232, kDown = 0x00E600, kWhite = 0xE6E6E6;

// One entry of a block: market type, code, price, value.
struct SpacialEntry {
    std::uint16_t type;
    const char* code;
    // Prices are in thousandths: 7500 shows as 7.50. The scale of the value depends on the kind of
    // ranking: 3734 is 3.73% for a rise, but 410 is 4.10% for an amplitude.
    std::int32_t price, value;
};

std::string entryBytes(const SpacialEntry& e) { return mkttest::codeBytes(e.type, e.code) + le32(e.price) + le32(e.value); }

// A block as the report model hands it on: answer head, kind, count, 2 bytes,
// minutes, entries.
std::string block(std::int16_t kind, const std::vector<SpacialEntry>& entries, std::optional<std::int16_t> count = {},
                  std::int16_t minutes = 5) {
    // Without a given count the real number of entries is written. A test can pass another one,
    // even a negative one, to make the head disagree with the bytes that follow.
    std::string out = mkttest::answerHead(HQ_COMBINED_RANKING, 1, 7) + le16(static_cast<std::uint16_t>(kind)) +
                      le16(static_cast<std::uint16_t>(count.value_or(static_cast<std::int16_t>(entries.size())))) +
                      le16(0) + le16(static_cast<std::uint16_t>(minutes));
    for (const SpacialEntry& e : entries) out += entryBytes(e);
    return out;
}

// A whole combined-ranking answer: mask, entries per group, minutes, groups.
std::string answer(std::uint8_t index, std::int32_t key, std::uint16_t mask,
                   const std::vector<std::vector<SpacialEntry>>& groups, std::int16_t minutes = 5) {
    // The head has room for one entry count, taken from the first group, so a caller must give all
    // groups the same length or the later groups would be read at the wrong place.
    const std::size_t per = groups.empty() ? 0 : groups.front().size();
    std::string out = mkttest::answerHead(HQ_COMBINED_RANKING, index, key) + le16(mask) +
                      le16(static_cast<std::uint16_t>(per)) + le16(0) + le16(static_cast<std::uint16_t>(minutes));
    for (const auto& group : groups)
        for (const SpacialEntry& e : group) out += entryBytes(e);
    return out;
}

// The small market of the test server: 600000 示例银行 (close 7.230),
// 600001 中华科技 (15.100), 000001 深圳银行 (10.450), 000002 中国地产 (7.800).
class SpacialFixture : public uitest::UIKitTest {
protected:
    // The tables are filled before a page exists because the windows look up names and previous
    // closes in them when a block arrives.
    void SetUp() override {
        UIKitTest::SetUp();
        InstallSpacialReportPage();
        g_pStockTypeEx = std::make_unique<QMBStockTypeEx>();
        g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
        for (testserver::MarketBlockData b : testserver::QuoteMarket::Small().blocks) {
            // The loop variable is a copy, so the date can be set on each block without touching
            // the market it came from.
            b.date = 20261214;
            const std::string bytes = b.bytes();
            g_pDealInitStock->AddMarketData(bytes.data(), static_cast<int>(b.stocks.size()),
                                            static_cast<int>(bytes.size()));
        }
        g_pDefStyle->m_UpColor = kUp;
        g_pDefStyle->m_DownColor = kDown;
        g_pDefStyle->m_clWhite = kWhite;
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        // Each posted message is recorded with the code of the stock it carries, or with an empty
        // code when its first parameter is not a stock.
        QMBUIBaseMessage::SetMessageObserver([this](int msg, const platform::MsgParam& w, const platform::MsgParam& l) {
            const StockUserInfo* s = w.as<StockUserInfo>();
            posted.push_back({msg, s ? mkttest::codeText(s) : "", l.number()});
        });
    }
    void TearDown() override {
        // The observer captures this fixture, so it is taken away first; messages sent while the
        // page is being closed are then not recorded.
        QMBUIBaseMessage::SetMessageObserver(nullptr);
        // The shell's globals are cleared while nav still holds the controllers, so they do not go
        // on naming objects that have been released.
        g_navigationController.reset();
        g_pCurrentShowVC.reset();
        window->setRootViewController(nullptr);
        nav.reset();
        page.reset();
        // What is still waiting in the loop runs after the page is released but before the tables
        // and settings are taken away.
        loop->runPending();
        g_pSystermConfig.reset();
        g_pDealInitStock.reset();
        g_pStockTypeEx.reset();
        saved.restore();
        UIKitTest::TearDown();
    }
    // The page on a navigation controller, shown, its window sending to the recorder.
    void show() {
        // A plain root controller lies under the page, which lets tests pop the page and see what
        // happens when it is left.
        auto root = std::make_shared<QMBUIBaseIPadViewController>();
        nav = std::make_shared<QMBUIBaseNavController>(root);
        window->setRootViewController(nav);
        finishAnimations();
        g_navigationController = nav.get();
        g_pCurrentShowVC = root.get();
        page = std::make_shared<VQUISpacialReportViewController>();
        // The call is made for its effect: it loads the view, so the page is built before its
        // message window is fetched on the next line.
        page->view();
        // The recorder is attached before the report is set up and the page is pushed, so requests
        // that follow from being shown end up in sender.sent.
        page->GetMsgWnd()->SetCommDataManager(&sender);
        QMBReportInfo info;
        const QMBCHqDataBuffer name("上证A股综和排名");
        info.SetData(&name, 0x1101, 9, 2, 5);
        page->InitReport(&info, 0);
        nav->pushViewController(page, false);
        finishAnimations();
    }
    // The page owns the window; the pointer is good as long as the page lives. A wrong index
    // throws here instead of reading outside the array.
    VQHQGridTableSpe* win(int i) const { return page->aySpacialView.at(static_cast<std::size_t>(i)).get(); }
    // This is a reference into the live grid, so its contents change with the next block. Fetch it
    // again after each delivery instead of keeping it.
    const std::vector<QMBHQGridRow>& rows(int i) const { return win(i)->m_pGridView()->m_ayGriddata; }
    // The name, price and value texts of a window's row.
    std::vector<std::string> texts(int i, int row) const {
        std::vector<std::string> out;
        for (const QMBHQGridData& c : rows(i).at(static_cast<std::size_t>(row))) out.push_back(c.nsName);
        return out;
    }
    void deliver(std::uint16_t mask, const std::vector<std::vector<SpacialEntry>>& groups, std::int16_t minutes = 5) {
        // The answer is stamped with the report's own packet index and key, read at the time of
        // the call, and goes in through the report, which shares it out to the windows. Tests of a
        // single window skip this and call HandleReportData themselves.
        QMBCReportBase* report = page->host()->GetReport();
        const std::string a = answer(report->m_nPacketIndex, report->GetKey(), mask, groups, minutes);
        report->OnUpdateData(a.data(), static_cast<std::int32_t>(a.size()));
    }
    std::vector<std::string> combinedRequests() const {
        std::vector<std::string> out;
        // A request is recognised by the byte pair 05 02 anywhere in the packet, so other packets
        // the page sends are not counted.
        for (const std::string& p : sender.sent)
            if (p.find(std::string("\x05\x02", 2)) != std::string::npos) out.push_back(p);
        return out;
    }
    // A tap on a row of a window's grid, through the window.
    void tapRow(int i, int row, int taps = 1) {
        QMBUIHQINCenterView* cells = win(i)->m_pGridView()->m_pINCenterView();
        // The point is the middle of the second column and of the row: for row 1 it lies 1.5 cell
        // heights down. It is converted to window coordinates because the tap enters at the window
        // and has to find its view.
        const CGPoint at = cells->convertPointToView(
            CGPointMake(cells->cellWidth * 1.5, cells->cellHeight * (row + 0.5)), window.get());
        tap(at, 1);
        // A double tap arrives as in UIKit, first a touch with tap count 1 and then one with 2, so
        // the row is also handled as a single tap before it opens anything.
        if (taps == 2) tap(at, 2);
    }

    struct Posted {
        int msg;
        std::string code;
        std::int64_t l;
    };
    mkttest::ScopedStyle style;
    // The page's message window keeps the address of this recorder. TearDown releases the page
    // while the recorder, a member, is still there.
    mkttest::RecordingSender sender;
    // Members are built before SetUp runs, so this exists before the page's hook is installed;
    // TearDown puts the hooks back.
    testsupport::ScopedShellHooks saved;
    std::shared_ptr<QMBUIBaseNavController> nav;
    std::shared_ptr<VQUISpacialReportViewController> page;
    std::vector<Posted> posted;
};

// ---- Windows ----

using SpacialWindowTest = SpacialFixture;

TEST_F(SpacialWindowTest, UnknownCodesAreLeftOutAndLaterRowsKeepTheirOwnFigures) {
    show();
    VQHQGridTableSpe* rise = win(0);
    const std::string b = block(SORT_RISE, {{0x1101, "600000", 7500, 3734},
                                            {0x1101, "699999", 9999, 9999},  // not in the code tables
                                            {0, "600001", 15000, 1},         // no market type
                                            {0x1201, "000001", 10000, -4306}});
    // Two of the four entries are dropped. The last one must still show its own 10.00 and 4.31%,
    // not the figures of a dropped entry that stood before it.
    rise->HandleReportData(b.data(), static_cast<std::int32_t>(b.size()), 0);
    ASSERT_EQ(rows(0).size(), 2u);
    EXPECT_EQ(texts(0, 0), (std::vector<std::string>{"示例银行", "7.50", "3.73%"}));
    // The value -4306 is shown without its sign and rounded, 4.306 to 4.31; the colour tells the
    // direction.
    EXPECT_EQ(texts(0, 1), (std::vector<std::string>{"深圳银行", "10.00", "4.31%"}));
    // The colour comes from the price against the previous close: 7.50 is above 7.230, and 10.00
    // in the next row is below 10.450.
    EXPECT_EQ(rows(0)[0][1].clColor, kUp);
    EXPECT_EQ(rows(0)[0][2].clColor, kUp);
    EXPECT_EQ(rows(0)[1][1].clColor, kDown);
    EXPECT_EQ(rows(0)[1][2].clColor, kDown);
    // The stock list drops the same entries as the grid, so one row number serves for both.
    EXPECT_EQ(mkttest::codeText(&rise->m_pStockList()[1]), "000001");
}

TEST_F(SpacialWindowTest, EntriesAreTakenOnlyAsFarAsTheBlockGoes) {
    show();
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t rows;
    };
    const SpacialEntry a{0x1101, "600000", 7300, 100}, b{0x1201, "000001", 10400, -50};
    const std::string two = block(SORT_AMPLITUDE, {a, b});
    const Case cases[] = {
        {"count as held", two, 2},
        {"count past the answer", block(SORT_AMPLITUDE, {a, b}, 5), 2},
        {"count below what is held", block(SORT_AMPLITUDE, {a, b}, 1), 1},
        {"a cut last entry", two.substr(0, two.size() - 3), 1},
        {"negative count", block(SORT_AMPLITUDE, {a, b}, -3), 0},
        {"head only", block(SORT_AMPLITUDE, {}, 0), 0},
        {"head cut", two.substr(0, 23), 0},
    };
    for (const Case& c : cases) {
        // A null block empties the window first. A block without usable entries leaves the old
        // rows standing, so without this step the cases that expect no rows would find those of
        // the case before.
        win(6)->HandleReportData(nullptr, 0, 6);
        win(6)->HandleReportData(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()), 6);
        ASSERT_EQ(rows(6).size(), c.rows) << c.what;
        if (c.rows == 2) {
            // The second row shows that reading stayed in step over the first entry. An amplitude
            // of -50 is in hundredths and loses its sign: 0.50%.
            EXPECT_EQ(texts(6, 1), (std::vector<std::string>{"深圳银行", "10.40", "0.50%"})) << c.what;
        }
    }
}

TEST_F(SpacialWindowTest, PriceZeroShowsThePreviousCloseInTheNeutralColour) {
    show();
    const std::string b = block(SORT_RISE, {{0x1101, "600001", 0, 250}});
    win(0)->HandleReportData(b.data(), static_cast<std::int32_t>(b.size()), 0);
    ASSERT_EQ(rows(0).size(), 1u);
    // With no price yet, the close of 15.100 stands in as 15.10, while the value still comes from
    // the entry: 250 thousandths are 0.25%.
    EXPECT_EQ(texts(0, 0), (std::vector<std::string>{"中华科技", "15.10", "0.25%"}));
    EXPECT_EQ(rows(0)[0][1].clColor, kWhite);
    // The value is positive yet stays white, because the colour follows the price, which here
    // counts as unchanged.
    EXPECT_EQ(rows(0)[0][2].clColor, kWhite);
}

TEST_F(SpacialWindowTest, NeutralKindsShowTheirValueInWhite) {
    show();
    const std::string b = block(SORT_AMOUNT, {{0x1101, "600000", 7000, 100000}, {0x1201, "000001", 10450, 99999}});
    win(8)->HandleReportData(b.data(), static_cast<std::int32_t>(b.size()), 8);
    // Amounts are in hundreds. 100000 is ten million, shown as 0.10亿, while 99999, one step below,
    // still appears in 万 as 999.99, so the two rows lie on either side of the change of unit.
    EXPECT_EQ(texts(8, 0), (std::vector<std::string>{"示例银行", "7.00", "0.10亿"}));
    EXPECT_EQ(texts(8, 1), (std::vector<std::string>{"深圳银行", "10.45", "999.99万"}));
    // The price keeps its own colour, 7.00 being below 7.230, while the amount beside it stays
    // white. In the second row the price equals the close of 10.450 and is white as well.
    EXPECT_EQ(rows(8)[0][1].clColor, kDown);
    EXPECT_EQ(rows(8)[0][2].clColor, kWhite);
    EXPECT_EQ(rows(8)[1][1].clColor, kWhite);
    // The row's closing cell is empty, in the style's white.
    for (const QMBHQGridData& last : win(8)->m_pGridView()->m_ayCodeData) {
        EXPECT_EQ(last.nsName, "");
        EXPECT_EQ(last.clColor, kWhite);
    }
}

TEST_F(SpacialWindowTest, BlocksOfOtherKindsEmptyOnesAndUnknownStocksChangeNothing) {
    show();
    const std::string first = block(SORT_FALL, {{0x1101, "600000", 7000, -3181}});
    // The window needs a row of its own first, so that a block wrongly accepted, or one that
    // wrongly clears the list, can be noticed.
    win(3)->HandleReportData(first.data(), static_cast<std::int32_t>(first.size()), 3);
    ASSERT_EQ(rows(3).size(), 1u);
    const std::string others[] = {
        block(SORT_RISE, {{0x1201, "000001", 10000, 1}}),
        block(SORT_FALL, {}),
        block(SORT_FALL, {{0x1101, "699999", 1, 1}, {0, "000000", 0, 0}}),
    };
    // The blocks are of another kind, without entries, and with entries that all fail the lookup.
    // In each case the earlier row has to survive.
    for (const std::string& b : others) {
        win(3)->HandleReportData(b.data(), static_cast<std::int32_t>(b.size()), 3);
        ASSERT_EQ(rows(3).size(), 1u);
        EXPECT_EQ(texts(3, 0)[0], "示例银行");
    }
    // A null block is different from an empty one: it clears both the grid and the stock list.
    win(3)->HandleReportData(nullptr, 0, 3);
    EXPECT_TRUE(rows(3).empty());
    EXPECT_TRUE(win(3)->m_pStockList().empty());
}

TEST_F(SpacialWindowTest, ChangedCellsAreMarkedUntilTheReportIsLoadedAgain) {
    show();
    const std::string a = block(SORT_AMPLITUDE, {{0x1101, "600000", 7300, 500}, {0x1201, "000001", 10500, 400}});
    const std::string b = block(SORT_AMPLITUDE, {{0x1101, "600000", 7400, 500}, {0x1201, "000001", 10500, 410}});
    win(6)->HandleReportData(a.data(), static_cast<std::int32_t>(a.size()), 6);
    // The first block has no earlier rows to be compared with, so nothing is marked.
    for (const QMBHQGridRow& r : rows(6))
        for (const QMBHQGridData& c : r) EXPECT_EQ(c.cChanged, 0);
    // The second block changes one price and one other value, in different rows, which shows that
    // marks are set per cell and not per row.
    win(6)->HandleReportData(b.data(), static_cast<std::int32_t>(b.size()), 6);
    EXPECT_EQ(rows(6)[0][0].cChanged, 0);  // the name
    EXPECT_EQ(rows(6)[0][1].cChanged, 1);  // 7.30 → 7.40
    EXPECT_EQ(rows(6)[0][2].cChanged, 0);
    EXPECT_EQ(rows(6)[1][1].cChanged, 0);
    EXPECT_EQ(rows(6)[1][2].cChanged, 1);  // 4.00% → 4.10%
    QMBReportInfo info;
    // The page gets a copy, so InitReport does not read from the same object that the page itself
    // holds.
    info.CopyData(page->m_riReportInfo.get());
    page->InitReport(&info, 0);
    // The first block again differs from what was last shown, 7.30 against 7.40. No mark appears,
    // so loading the report has dropped the rows used for comparison.
    win(6)->HandleReportData(a.data(), static_cast<std::int32_t>(a.size()), 6);
    for (const QMBHQGridRow& r : rows(6))
        for (const QMBHQGridData& c : r) EXPECT_EQ(c.cChanged, 0);
}

TEST_F(SpacialWindowTest, NMinuteWindowsTakeEachBlocksMinutes) {
    show();
    EXPECT_EQ(win(1)->m_lblPageName()->text(), "5分钟涨幅排名");
    EXPECT_EQ(win(4)->m_lblPageName()->text(), "5分钟跌幅排名");
    const std::string b = block(SORT_QUICK_RISE, {{0x1101, "600000", 7300, 120}}, {}, 20);
    win(1)->HandleReportData(b.data(), static_cast<std::int32_t>(b.size()), 1);
    // With 20 minutes in the block the title does not name the number but turns to the general
    // wording for quick rises. The titles of the day's rankings, checked next, are untouched.
    EXPECT_EQ(win(1)->m_lblPageName()->text(), "快速涨幅排名");
    EXPECT_EQ(win(0)->m_lblPageName()->text(), "今日涨幅排名");
    EXPECT_EQ(win(8)->m_lblPageName()->text(), "今日总金额排名");
}

// ---- The page ----

using SpacialPageTest = SpacialFixture;

TEST_F(SpacialPageTest, AnAnswerOfRiseAndAmountFillsTopLeftAndBottomRightOnly) {
    show();
    // Two bits in the mask mean two groups. The first goes to window 0 and the second to window 8,
    // so a group's place in the answer is not its window number.
    deliver(SORT_RISE | SORT_AMOUNT, {{{0x1101, "600000", 7500, 3734}, {0x1201, "000002", 8000, 2564}},
                                      {{0x1201, "000001", 10000, 99999}, {0x1101, "600001", 15000, 100000}}});
    for (int i = 0; i < 9; ++i) {
        const bool filled = i == 0 || i == 8;
        EXPECT_EQ(rows(i).size(), filled ? 2u : 0u) << i;
    }
    EXPECT_EQ(texts(8, 0), (std::vector<std::string>{"深圳银行", "10.00", "999.99万"}));
    EXPECT_EQ(texts(8, 1), (std::vector<std::string>{"中华科技", "15.00", "0.10亿"}));
    // The rise window announced its selected first row: the page's stock follows.
    EXPECT_EQ(mkttest::codeText(page->GetStock()), "600000");
}

TEST_F(SpacialPageTest, ATapInOneWindowClearsTheOtherWindowsSelections) {
    show();
    deliver(SORT_RISE | SORT_FALL, {{{0x1101, "600000", 7500, 3734}, {0x1201, "000002", 8000, 2564}},
                                    {{0x1201, "000001", 10000, -4306}, {0x1101, "600001", 15000, -66}}});
    // After an answer the rise window has its first row selected and the fall window has none,
    // shown by -1. The tap has to move the selection from one window to the other.
    EXPECT_EQ(win(0)->m_pGridView()->selectTableIndex(), 0);
    EXPECT_EQ(win(3)->m_pGridView()->selectTableIndex(), -1);
    tapRow(3, 1);
    EXPECT_EQ(win(3)->m_pGridView()->selectTableIndex(), 1);
    EXPECT_EQ(win(0)->m_pGridView()->selectTableIndex(), -1);
    // The cell view inside the grid keeps its own record of taps, which must be reset too, or it
    // would disagree with the grid's selection.
    EXPECT_EQ(win(0)->m_pGridView()->m_pINCenterView()->storeTaps, std::vector<int>{-1});
    EXPECT_EQ(mkttest::codeText(page->GetStock()), "600001");
    EXPECT_EQ(mkttest::codeText(win(3)->GetStock()), "600001");
    // A single tap changes the page's stock without posting any message.
    EXPECT_TRUE(posted.empty());
}

TEST_F(SpacialPageTest, ADoubleTapOpensTheTimeShareOrTheStockPage) {
    struct Case {
        int returnQueryStock;
        int msg;
        std::int64_t l;
    };
    // The settings 0 and 1 both lead to the time-share page with parameter 1; 2 leads to the stock
    // page with parameter 2.
    const Case cases[] = {{0, MSG_TREND_PAGE, 1}, {1, MSG_TREND_PAGE, 1}, {2, MSG_STOCK_PAGE, 2}};
    show();
    deliver(SORT_FALL, {{{0x1201, "000001", 10000, -4306}, {0x1101, "600001", 15000, -66}}});
    for (const Case& c : cases) {
        // The setting is changed while the page is already open, so it must be read when the tap
        // comes and not when the page is built.
        g_pSystermConfig->m_bReturnQueryStock = static_cast<std::int8_t>(c.returnQueryStock);
        posted.clear();
        // Row 0 is tapped first to move the selection away from row 1, where the previous case
        // left it. The stock that opens must then come from this double tap.
        tapRow(3, 0);
        tapRow(3, 1, 2);
        bool opened = false;
        // The list is searched for the expected message because a double tap may post others as
        // well.
        for (const Posted& p : posted)
            if (p.msg == c.msg) {
                opened = true;
                EXPECT_EQ(p.code, "600001") << c.returnQueryStock;
                EXPECT_EQ(p.l, c.l) << c.returnQueryStock;
            }
        EXPECT_TRUE(opened) << c.returnQueryStock;
        while (nav->topViewController() != page.get()) nav->popViewControllerAnimated(false);
    }
}

TEST_F(SpacialPageTest, TheRequestGoesHalfASecondAfterThePageIsShownAndWaitsWhileLoading) {
    show();
    EXPECT_TRUE(page->IsTimerRunning());
    // The clock stops just short of half a second, and the next step takes it to 0.51, so the two
    // checks enclose the moment the timer fires.
    loop->advance(0.49);
    EXPECT_TRUE(combinedRequests().empty());
    loop->advance(0.02);
    EXPECT_FALSE(page->IsTimerRunning());
    // The host's window sends on its own short delay.
    loop->advance(0.05);
    ASSERT_EQ(combinedRequests().size(), 1u);
    EXPECT_FALSE(page->IsTimerRunning());

    // A delay of 0.1 is asked for but raised to the minimum.
    page->OpenAndCloseTimer(false, 0, 0, 0.1);  // at least half a second
    page->m_cLoading = 1;
    // The timer comes due while the page counts as loading: nothing is sent, but it keeps running
    // and tries again later.
    loop->advance(0.5);
    EXPECT_EQ(combinedRequests().size(), 1u);
    EXPECT_TRUE(page->IsTimerRunning());
    page->m_cLoading = 0;
    // This covers another half second and the window's own short sending delay, with a little to
    // spare.
    loop->advance(0.56);
    EXPECT_EQ(combinedRequests().size(), 2u);

    // With true as the first argument no timer is started.
    page->OpenAndCloseTimer(true, 0, 0, 0.5);  // skipped
    EXPECT_FALSE(page->IsTimerRunning());
    page->OpenAndCloseTimer(false, 0, 0, 2);
    // A 1 as the second argument stops the timer just started. The clock then runs 3 seconds, past
    // the 2 it was set for, and the number of requests stays the same.
    page->OpenAndCloseTimer(false, 1, 0, 0);  // stopped
    loop->advance(3);
    EXPECT_EQ(combinedRequests().size(), 2u);
}

TEST_F(SpacialPageTest, LeavingThePageStopsTheTimer) {
    show();
    EXPECT_TRUE(page->IsTimerRunning());
    // The fixture still holds the page after the pop, so the timer stops because the page was
    // left, not because it was destroyed.
    nav->popViewControllerAnimated(false);
    finishAnimations();
    EXPECT_FALSE(page->IsTimerRunning());
    loop->advance(1);
    EXPECT_TRUE(combinedRequests().empty());
}

TEST_F(SpacialPageTest, TurningToPortraitSwitchesImagesWithoutNewWindows) {
    show();
    std::vector<VQHQGridTableSpe*> before;
    for (int i = 0; i < 9; ++i) {
        before.push_back(win(i));
        EXPECT_FALSE(win(i)->bUpDown);
        // In landscape the style is the window's column, 0 to 2. Portrait adds 3, so window 4 goes
        // from style 1 to style 4.
        EXPECT_EQ(win(i)->GetFrameStyle(), i % 3) << i;
    }
    // The screen, the window's frame and the rotation callback are each set or called by hand, in
    // this order, so the page finds the new size when it lays out its windows.
    platform::ScreenWidget::shared().setPortrait(true);
    window->setFrame(CGRectMake(0, 0, 768, 1024));
    page->willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientationPortrait, 0);
    ASSERT_EQ(page->aySpacialView.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        // The same pointers must come back: turning lays the existing windows out anew, so they
        // are not replaced.
        EXPECT_EQ(win(i), before[static_cast<std::size_t>(i)]) << i;
        EXPECT_TRUE(win(i)->bUpDown) << i;
        EXPECT_EQ(win(i)->frameStyle, 3 + i % 3) << i;
    }
    EXPECT_LT(win(0)->frame().size.width, win(0)->frame().size.height);
}

TEST_F(SpacialPageTest, TheDispatcherOpensThePageAndReusesItWhenOnTop) {
    show();
    nav->popViewControllerAnimated(false);
    finishAnimations();
    // The test gives up its own pointer, so the page found on top later is one the dispatcher
    // made.
    page.reset();
    QMBReportInfo info;
    const QMBCHqDataBuffer name("深证A股综和排名");
    info.SetData(&name, 0x1201, 9, 2, 5);
    QMBUIBaseMessage::OnMsg(MSG_REPORT_PAGE, &info, -1);
    finishAnimations();
    auto* opened = dynamic_cast<VQUISpacialReportViewController*>(nav->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->title(), "深证A股综和排名");
    EXPECT_EQ(opened->m_riReportInfo->m_nReportType, 0x1201);
    EXPECT_EQ(opened->aySpacialView.size(), 9u);
    // The same message comes again while such a page is on top; the controller on top must then be
    // the same object, not a second page over the first.
    QMBUIBaseMessage::OnMsg(MSG_REPORT_PAGE, &info, -1);
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), opened);
}

TEST_F(SpacialPageTest, ThePageWithAnAnswerLooksAsDrawnBefore) {
    show();
    // The mask has nine bits set and there are nine groups of three. They mix rising and falling
    // prices, one price of zero and amounts on both sides of the unit change, so the picture
    // covers these ways of drawing a cell.
    deliver(0x01FF, {
                        {{0x1101, "600000", 7500, 3734}, {0x1201, "000002", 8000, 2564}, {0x1101, "600001", 0, 0}},
                        {{0x1101, "600001", 15300, 132}, {0x1101, "600000", 7300, 97}, {0x1201, "000002", 7820, 26}},
                        {{0x1201, "000001", 10500, 8734}, {0x1101, "600000", 7300, 5020}, {0x1201, "000002", 7900, 1200}},
                        {{0x1201, "000001", 10000, -4306}, {0x1101, "600001", 14900, -662}, {0x1201, "000002", 7700, -128}},
                        {{0x1201, "000001", 10300, -101}, {0x1201, "000002", 7790, -13}, {0x1101, "600001", 15050, -3}},
                        {{0x1101, "600001", 15000, -9120}, {0x1201, "000002", 7800, -4410}, {0x1101, "600000", 7230, -300}},
                        {{0x1201, "000001", 10000, 812}, {0x1101, "600000", 7500, 640}, {0x1101, "600001", 15000, 233}},
                        {{0x1101, "600001", 15000, 412}, {0x1201, "000002", 8000, 233}, {0x1201, "000001", 10000, 98}},
                        {{0x1201, "000001", 10000, 235678}, {0x1101, "600000", 7500, 99999}, {0x1101, "600001", 15000, 100000}},
                    });
    // The tap puts the selected row into window 4, so the picture also shows a selection outside
    // the first window.
    tapRow(4, 1);
    const QImage picture = platform::grabView(page->view());
    bool written = false;
    const std::string failure = testsupport::compareWithReference(picture, "quotes_spacial_report.png", &written);
    // When there was no reference and one has just been written, nothing was compared, so the test
    // counts as skipped and not as passed.
    if (written) GTEST_SKIP() << "reference written";
    EXPECT_EQ(failure, "");
}

}  // namespace
