// The portfolio list view, the portfolio quote page and the one-key base
// view: pseudo-stocks and report types, the components by report type and
// index in list and detail state, the one-key collection modes, the delay
// timers on the virtual clock, the page's reply handling (list error,
// empty grid text, a document that does not parse, another requester's
// reply) and layout, and the one-key base view's shared lists.
#include "../ui/UITestSupport.h"
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCJyDataParse.h"
#include "core/QMBTextConvert.h"
#include "market/QMBCReportBase.h"
#include "market/QMBUserReportGridData.h"
#include "market/ReportRows.h"
#include "platform/ui/UIAlertView.h"
#include "portfolio/OneKeyZhBaseTradeView.h"
#include "portfolio/VQOneKeyUnionViewReport.h"
#include "portfolio/VQUIUnionHQViewController.h"
#include "portfolio/VQUIUnionViewReport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::UIAlertView;

namespace {

// A list document of n portfolios "P0" … whose portfolio i holds i + 1 stocks.
std::string portfolioDocument(int n) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><extinfo><func_id>30001</func_id>";
    for (int i = 0; i < n; ++i) {
        // Codes run from "ZH0012" for the first portfolio, "ZH0013" for the second and so on, so
        // an expected code follows from the portfolio's index alone.
        char code[16];
        std::snprintf(code, sizeof code, "ZH%04d", 12 + i);
        text += "<portfolio><id>" + std::to_string(i + 1) + "</id><zh_name>P" + std::to_string(i) +
                "</zh_name><zh_code>" + code + "</zh_code><p_type>1</p_type>";
        // The last digit wraps after ten stocks, which keeps every code six digits long. Portfolio
        // 11 has twelve stocks and so repeats 600000 and 600001; the test that expects twelve
        // components from it also shows that duplicates are counted.
        for (int s = 0; s <= i; ++s)
            text += "<stock><SecuCode>60000" + std::to_string(s % 10) + "</SecuCode><MarketId>1</MarketId>"
                    "<Weight>1</Weight></stock>";
        text += "</portfolio>";
    }
    return text + "</extinfo>";
}

// Parses the document and hands the reader over in shared ownership, as setDealXML takes it. The
// check is not fatal: on a failed parse the test is marked as failed, but the reader is still
// returned.
std::shared_ptr<VQDealInfoXML> readerOf(const std::string& document) {
    auto reader = std::make_shared<VQDealInfoXML>();
    EXPECT_TRUE(reader->DealParserXMLData(document, 0));
    return reader;
}

// Runs the raw reply bytes through the receive record and the parser, so the tests feed a page the
// same kind of object that a notification carries. The buffer and the record belong to this call,
// so nothing may read them through the returned object later.
std::unique_ptr<QMBCJyDataParse> replyOf(std::string bytes) {
    CommNotifyInfo info = CommReceivedRecord(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    auto parse = std::make_unique<QMBCJyDataParse>();
    parse->NewExecute(&info);
    return parse;
}

// Reads the messages in the order the alerts are listed and dismisses each one, without animation.
// A call therefore also clears the screen, and the next call reports only what has come up since.
std::vector<std::string> takeAlerts() {
    std::vector<std::string> messages;
    for (auto& alert : UIAlertView::visibleAlerts()) {
        messages.push_back(alert->message());
        alert->dismissWithClickedButtonIndex(0, false);
    }
    return messages;
}

// Replaces the push and the two page turns with counters, so a test can see when a timer or a page
// code triggers them without their real work being done.
class CountingUnionView : public VQUIUnionViewReport {
public:
    void SendAutoPush() override { ++pushes; }
    void OnTurnPageNext() override { ++next; }
    void OnTurnPageBack() override { ++back; }
    int pushes = 0, next = 0, back = 0;
};

class PortfolioViewsTest : public uitest::UIKitTest {
protected:
    // Open alerts and the one-key view's shared lists are static and would outlive the fixture.
    // Both are cleared before the base class takes down the UI, so the next test starts with no
    // alerts and no lists.
    void TearDown() override {
        takeAlerts();
        OneKeyZhBaseTradeView::ResetShared();
        UIKitTest::TearDown();
    }
};

}  // namespace

TEST_F(PortfolioViewsTest, PortfoliosBecomePseudoStocksOfMarketType18000) {
    auto view = platform::New<VQUIUnionViewReport>(CGRectMake(0, 0, 340, 400));
    view->setDealXML(readerOf(portfolioDocument(3)));
    StockUserInfoList list;
    // One stale record is put in first: a size of 3 instead of 4 afterwards shows that the call
    // empties the list before filling it.
    list.push_back(std::make_unique<StockUserInfo>());
    ASSERT_EQ(view->GetStockUserInfoList(&list), 3);
    ASSERT_EQ(list.size(), 3u) << "the old records go first";
    for (int i = 0; i < 3; ++i) {
        const StockUserInfo& s = *list[static_cast<std::size_t>(i)];
        EXPECT_EQ(s.m_ciStockCode.m_cCodeType, 18000);
        // The code is read with an explicit length of six, so the check does not depend on a
        // terminator in the field. For i = 0 it must be "ZH0012".
        EXPECT_EQ(std::string(s.m_ciStockCode.m_cCode, 6), "ZH00" + std::to_string(12 + i));
        EXPECT_EQ(std::string(s.m_cStockName), "P" + std::to_string(i));
        EXPECT_EQ(s.m_lPrevClose, 0);
    }
    // The list still holds the three records from above, but a view without a reader must report 0
    // all the same.
    auto empty = platform::New<VQUIUnionViewReport>(CGRectMake(0, 0, 340, 400));
    EXPECT_EQ(empty->GetStockUserInfoList(&list), 0) << "no list reply: no portfolios";
}

TEST_F(PortfolioViewsTest, ReportTypesAndComponentsByIndexInListAndDetailState) {
    struct Info {
        int index;
        std::uint16_t type;
    };
    // A portfolio's type is 0xE000 plus its index, so index 10 gives 0xE00A; index -1 stands for
    // the list itself and gives 0xD000.
    const Info infos[] = {{-1, 0xD000}, {0, 0xE000}, {9, 0xE009}, {10, 0xE00A}, {11, 0xE00B}};
    for (const Info& i : infos) {
        const auto info = VQUIUnionViewReport::GetUnionReportInfo(i.index, "组合");
        // Both sides are compared as unsigned 16-bit values. Held in a signed 16-bit number,
        // 0xE000 would read as -8192 and never equal the expected value.
        EXPECT_EQ(static_cast<std::uint16_t>(info->m_nReportType), i.type) << i.index;
        EXPECT_EQ(info->m_nPageItem, 10057);
        EXPECT_EQ(info->m_nPageType, 4);
        EXPECT_EQ(info->m_nCurReportType, 100);
    }
    auto view = platform::New<VQUIUnionViewReport>(CGRectMake(0, 0, 340, 400));
    view->setDealXML(readerOf(portfolioDocument(12)));
    // The expected count also tells which portfolio was picked, because portfolio i holds i + 1
    // stocks: a result of 3 can only come from index 2. A count of 0 means that the id named no
    // portfolio in that state.
    struct Case {
        const char* name;
        int state, buyPay, selected;
        std::int16_t id;
        int components;
    };
    // An id is either a plain index or a base plus an index, and the base depends on the state:
    // 0xE000 in the list state, 0xC000 in the detail state. 0xE002 thus gives index 2 and three
    // stocks in the list state, but nothing in the detail state. In the last case the one-key mode
    // overrides the id, and selectZHIndex 4 gives five stocks.
    const Case cases[] = {
        {"index 0", 0, 0, 0, 0, 1},
        {"index 11", 0, 0, 0, 11, 12},
        {"index past the list", 0, 0, 0, 12, 0},
        {"0xE000 + 2 in the list state", 0, 0, 0, static_cast<std::int16_t>(0xE002), 3},
        {"0xE000 + 9", 0, 0, 0, static_cast<std::int16_t>(0xE009), 10},
        {"0xE000 + 10 (the eleventh portfolio)", 0, 0, 0, static_cast<std::int16_t>(0xE00A), 11},
        {"0xE000 + 11", 0, 0, 0, static_cast<std::int16_t>(0xE00B), 12},
        {"0xE000 + 2 in the detail state", 1, 0, 0, static_cast<std::int16_t>(0xE002), 0},
        {"0xC000 + 2 in the detail state", 1, 0, 0, static_cast<std::int16_t>(0xC002), 3},
        {"0xC000 + 2 in the list state", 0, 0, 0, static_cast<std::int16_t>(0xC002), 0},
        {"the list's type", 0, 0, 0, static_cast<std::int16_t>(0xD000), 0},
        {"detail state, one-key mode: the chosen portfolio", 1, 1, 4, static_cast<std::int16_t>(0xE002), 5},
    };
    // One view serves all the cases, so the three fields are set anew each time; a field left out
    // would carry its value over from the case before.
    for (const Case& c : cases) {
        view->unionSt_HQ = c.state;
        view->isBuy_Pay = c.buyPay;
        view->selectZHIndex = c.selected;
        StockUserInfoList list;
        // The return value and the list's size are checked separately, since a caller may rely on
        // either one.
        EXPECT_EQ(view->GetStockUserInfoListDetail(&list, c.id), c.components) << c.name;
        EXPECT_EQ(static_cast<int>(list.size()), c.components) << c.name;
    }
}

TEST_F(PortfolioViewsTest, OneKeyModesCollectNamePriceAndCode) {
    auto view = platform::New<VQUIUnionViewReport>(CGRectMake(0, 0, 600, 400));
    // Columns as the engine has them: name, code, then data, here part of
    // the book out of order; the grid shows name, data…, code.
    struct Column {
        std::int16_t code;
        const char* title;
    };
    // Only bids 1 and 2 and asks 1 and 2 are present, in mixed order. A price must therefore be
    // found by its column code and not by its position, and a level without a column must give
    // "0".
    const Column set[] = {{10047, "名称"}, {10058, "代码"}, {10049, "最新"}, {10114, "卖二"},
                          {10102, "买一"}, {10112, "卖一"}, {10104, "买二"}};
    constexpr int kColumns = 7;
    std::vector<QMBColumnConfig> columns(kColumns);
    for (int j = 0; j < kColumns; ++j) {
        columns[static_cast<std::size_t>(j)].m_nColCode = set[j].code;
        columns[static_cast<std::size_t>(j)].m_nsName = set[j].title;
    }
    // Two cells are awkward on purpose: the code " 600000\r\n" must come out trimmed as "600000",
    // and the price "x1" must come out as "0" while the other row keeps its 8.01.
    const char* cells[2][kColumns] = {{"甲", " 600000\r\n", "10.50", "10.52", "10.49", "x1", "10.48"},
                                      {"乙", "000001", "8.00", "8.02", "7.99", "8.01", "7.98"}};
    QMBUserReportGridData grid;
    grid.InitSize(2, kColumns);
    ReportRowList rows;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < kColumns; ++j) grid.SetDataAt(cells[i][j], 0xFFFFFF, i, j);
        rows.push_back(std::make_unique<QMBUserNewReportData>());
    }
    // The page description only points at the rows, the grid and the columns, so these must live
    // as long as it is used. It also means that a later change to a column is seen without filling
    // the structure again.
    QMBReportGrid params;
    params.nRows = 2;
    params.pRows = &rows;
    params.pGrid = &grid;
    params.pColumns = &columns;
    params.nColumns = kColumns;
    params.nCommState = 2;
    // The two modes count the same ten levels from opposite ends, so level n in mode 1 is level 11
    // - n in mode 2. Level 4 in mode 1 and level 7 in mode 2 are both bid 2, column 10104, with
    // the prices 10.48 and 7.98.
    struct Case {
        const char* name;
        int mode, level;
        std::vector<std::string> prices, codes;
    };
    const std::vector<std::string> codes = {"600000", "000001"};
    // Mode 1 levels: bid 5 … bid 1 (1 to 5), ask 1 … ask 5 (6 to 10);
    // mode 2: ask 5 … ask 1, bid 1 … bid 5.
    const Case cases[] = {
        {"mode 1, level 4: bid 2", 1, 4, {"10.48", "7.98"}, codes},
        {"mode 1, level 5: bid 1", 1, 5, {"10.49", "7.99"}, codes},
        {"mode 1, level 6: ask 1, a letter gives 0", 1, 6, {"0", "8.01"}, codes},
        {"mode 1, level 7: ask 2", 1, 7, {"10.52", "8.02"}, codes},
        {"mode 2, level 4: ask 2", 2, 4, {"10.52", "8.02"}, codes},
        {"mode 2, level 5: ask 1", 2, 5, {"0", "8.01"}, codes},
        {"mode 2, level 6: bid 1", 2, 6, {"10.49", "7.99"}, codes},
        {"mode 2, level 7: bid 2", 2, 7, {"10.48", "7.98"}, codes},
        {"mode 1, level 1: bid 5 is not listed", 1, 1, {"0", "0"}, codes},
        {"mode 2, level 10: bid 5 is not listed", 2, 10, {"0", "0"}, codes},
        {"no level chosen", 2, 0, {"0", "0"}, codes},
        {"a level past the pickers", 1, 11, {"0", "0"}, codes},
        {"mode 0 collects nothing", 0, 3, {}, {}},
    };
    // The same view takes all the cases in turn, so exact matches also show that each call
    // replaces the collected values. The last case proves it for mode 0, which must leave the
    // lists empty after twelve calls that filled them.
    for (const Case& c : cases) {
        view->isBuy_Pay = c.mode;
        view->selectIndex = c.level;
        view->QMBUIBaseHQViewSetData(view.get(), &params);
        EXPECT_EQ(view->stockPriceValue, c.prices) << c.name;
        EXPECT_EQ(view->stockCodeValue, c.codes) << c.name;
        const std::vector<std::string> names = c.mode ? std::vector<std::string>{"甲", "乙"} : std::vector<std::string>{};
        EXPECT_EQ(view->stockNameValueArray, names) << c.name;
    }
    // The first level's short codes serve as well.
    columns[4].m_nColCode = 10055;
    // Level 6 in mode 2 is bid 1, whose column has just been given the code 10055 in place of
    // 10102. The prices must be the same as in the case above.
    view->isBuy_Pay = 2;
    view->selectIndex = 6;
    view->QMBUIBaseHQViewSetData(view.get(), &params);
    EXPECT_EQ(view->stockPriceValue, (std::vector<std::string>{"10.49", "7.99"}));
    // The same two-row page has now been set fourteen times. Sizes of 2 show that rows are
    // replaced and not appended.
    EXPECT_EQ(view->m_pGridView()->m_ayGriddata.size(), 2u);
    EXPECT_EQ(view->m_pStockList().size(), 2u);
    view->QMBUIBaseHQViewSetData(view.get(), nullptr);
    EXPECT_TRUE(view->m_pStockList().empty()) << "no page: the grid is emptied";
    EXPECT_TRUE(view->stockPriceValue.empty());
}

TEST_F(PortfolioViewsTest, DelayTimersWaitAtLeastHalfASecond) {
    auto view = platform::New<CountingUnionView>(CGRectMake(0, 0, 340, 400));
    // The arguments are the timer's id, open or close, restart and the delay in seconds. A delay
    // of 0.1 is raised to 0.5, so nothing is pushed at 0.4 and one push comes at 0.5 on the
    // virtual clock.
    view->OpenAndCloseTimer(1, true, true, 0.1);
    loop->advance(0.4);
    EXPECT_EQ(view->pushes, 0);
    loop->advance(0.1);
    EXPECT_EQ(view->pushes, 1);
    // The timer fires once and is then closed, so the next open call needs no restart flag.
    EXPECT_FALSE(view->IsTimerRunning(1));
    // The second call asks for 0.5 seconds without restart while the 2.0 second timer is open, and
    // is ignored. Nothing is pushed at 0.6; the push comes once the clock has reached 2.0, within
    // the next advance.
    view->OpenAndCloseTimer(1, true, false, 2.0);
    view->OpenAndCloseTimer(1, true, false, 0.5);
    loop->advance(0.6);
    EXPECT_EQ(view->pushes, 1) << "an open timer is not replaced without restart";
    loop->advance(1.5);
    EXPECT_EQ(view->pushes, 2);
    view->OpenAndCloseTimer(1, true, true, 0.5);
    view->OpenAndCloseTimer(1, false, false, 0);
    loop->advance(1);
    EXPECT_EQ(view->pushes, 2) << "closed";
    // Asking for a timer with id 7 starts none, even with open and restart both set.
    view->OpenAndCloseTimer(7, true, true, 0.5);
    EXPECT_FALSE(view->IsTimerRunning(7));
    // Code 40 turns to the next page and 39 to the previous one. Code 38 must do neither, which is
    // why both counters stay at 1.
    view->OnPageChanged(nullptr, 40);
    view->OnPageChanged(nullptr, 39);
    view->OnPageChanged(nullptr, 38);
    EXPECT_EQ(view->next, 1);
    EXPECT_EQ(view->back, 1);
}

TEST_F(PortfolioViewsTest, PageRepliesListErrorsAndOtherRequesters) {
    auto page = std::make_shared<VQUIUnionHQViewController>();
    page->view()->setFrame(CGRectMake(0, 0, 1024, 700));
    window->addSubview(page->viewShared());
    ASSERT_TRUE(page->unionView());
    // The reply has to carry the page's own requester key, so the key is read from the page and
    // not fixed in the text.
    const std::string key = std::to_string(page->GetRequesterKey());
    const std::string good = "<GRID0>" + portfolioDocument(2) + "</GRID0>\r\n";
    // The page is kept through all the cases, so their order matters: portfolios is the count held
    // after the reply, not the count in it. It stays 0 until the good list brings 2, and the
    // failing replies after that must leave those 2 in place.
    struct Case {
        const char* name;
        std::string bytes;
        std::uint32_t result;
        std::size_t portfolios;
        std::vector<std::string> alerts;
    };
    // The result does not simply tell success from failure. A reply refused for its ErrorNo or
    // Action returns 1, while one accepted with ErrorNo=1 returns 0 even if its grid text is empty
    // or broken and an alert is shown.
    const Case cases[] = {
        {"ErrorNo 0 with a list is not read", "Action=25002\r\nIphoneKey=" + key + "\r\nErrorNo=0\r\n" + good, 1, 0, {}},
        {"no ErrorNo", "Action=25002\r\nIphoneKey=" + key + "\r\n" + good, 1, 0, {}},
        {"another Action", "Action=25003\r\nIphoneKey=" + key + "\r\nErrorNo=1\r\n" + good, 1, 0, {}},
        {"a list", "Action=25002\r\nIphoneKey=" + key + "\r\nErrorNo=1\r\n" + good, 0, 2, {}},
        {"an error with its message: the old list stays",
         "Action=25002\r\nIphoneKey=" + key + "\r\nErrorNo=-3\r\nErrorMessage=abc\r\n" + good, 1, 2, {"abc"}},
        {"no grid text", "Action=25002\r\nIphoneKey=" + key + "\r\nErrorNo=1\r\n", 0, 2, {"获取组合行情数据失败!"}},
        {"a document that does not parse",
         "Action=25002\r\nIphoneKey=" + key + "\r\nErrorNo=1\r\n<GRID0><extinfo><portfolio></extinfo></GRID0>\r\n", 0, 2,
         {"数据解析异常", "解析组合行情数据失败!"}},
    };
    for (const Case& c : cases) {
        // Drops alerts left on screen, so the messages compared below belong to this reply only.
        takeAlerts();
        const auto reply = replyOf(c.bytes);
        EXPECT_EQ(page->OnCommNotify(platform::MsgParam(reply.get()), nullptr), c.result) << c.name;
        const VQUnionStockList* list = page->unionView()->unionStockList();
        // Before the first good reply there may be no list at all, which counts as 0 portfolios
        // here.
        EXPECT_EQ(list ? list->size() : 0u, c.portfolios) << c.name;
        std::vector<std::string> alerts = takeAlerts();
        EXPECT_EQ(alerts, c.alerts) << c.name;
    }
    // Another requester's reply changes nothing, the overlay stays.
    page->OnSendDataState();
    ASSERT_TRUE(page->IsLoadingData());
    const auto other = replyOf("Action=25002\r\nIphoneKey=" + std::to_string(page->GetRequesterKey() + 1) +
                               "\r\nErrorNo=1\r\n<GRID0>" + portfolioDocument(5) + "</GRID0>\r\n");
    // The document holds five portfolios under the page's key plus one. If it were read by
    // mistake, the count would change from 2 to 5.
    EXPECT_EQ(page->OnCommNotify(platform::MsgParam(other.get()), nullptr), 0u);
    EXPECT_TRUE(page->IsLoadingData());
    EXPECT_EQ(page->unionView()->unionStockList()->size(), 2u);
    page->OnRecvDataState();
    page->view()->removeFromSuperview();
}

TEST_F(PortfolioViewsTest, PageLayoutPlacesTheColumnAndTheGrid) {
    auto page = std::make_shared<VQUIUnionHQViewController>();
    page->view()->setFrame(CGRectMake(0, 0, 1024, 700));
    window->addSubview(page->viewShared());
    VQUIUnionViewReport* column = page->unionView();
    ASSERT_TRUE(column);
    const CGRect grid = page->m_pGridView()->frame();
    EXPECT_EQ(column->frame().size.width, 340);
    EXPECT_EQ(grid.origin.x, column->frame().origin.x + 340);
    // The grid takes what the column leaves: 1024 - 340 = 684.
    EXPECT_EQ(grid.size.width, 684) << "a 1024-point area leaves 684 beside the column";
    EXPECT_EQ(column->frame().size.height, grid.size.height);
    // The column is moved out of place first, so a layout that touches it can be told from one
    // that does not: mode 1 leaves the width at 100, mode 0 brings back 340.
    column->setFrame(CGRectMake(5, 5, 100, 100));
    page->LoadPageAndResize(page->m_nPageInfo, 1);
    EXPECT_EQ(column->frame().size.width, 100) << "mode 1: only the base layout";
    page->LoadPageAndResize(page->m_nPageInfo, 0);
    EXPECT_EQ(column->frame().size.width, 340);
    EXPECT_EQ(page->m_pGridView()->frame().size.width, 684);
    page->view()->removeFromSuperview();
}

TEST_F(PortfolioViewsTest, OneKeyBaseViewSharesItsListsAndReadsOnlyGoodLists) {
    auto first = platform::New<OneKeyZhBaseTradeView>(CGRectMake(0, 0, 600, 400));
    // Index 0 gives the price levels from ask 5 down to bid 5, index 1 the same ten from bid 5 up
    // to ask 5. Any other index gives null, as the check with 2 shows.
    const std::vector<std::string>* buy = OneKeyZhBaseTradeView::getPriceArray(0);
    const std::vector<std::string>* sell = OneKeyZhBaseTradeView::getPriceArray(1);
    ASSERT_TRUE(buy && sell);
    EXPECT_EQ(buy->front(), "卖五价");
    EXPECT_EQ(buy->back(), "买五价");
    EXPECT_EQ(sell->front(), "买五价");
    EXPECT_EQ(sell->back(), "卖五价");
    EXPECT_EQ(buy->size(), 10u);
    EXPECT_EQ(OneKeyZhBaseTradeView::getPriceArray(2), nullptr);
    auto second = platform::New<OneKeyZhBaseTradeView>(CGRectMake(0, 0, 600, 400));
    // The addresses are compared, not the contents: pointers taken before the second view was made
    // must stay valid.
    EXPECT_EQ(OneKeyZhBaseTradeView::getPriceArray(0), buy) << "a second view makes no new lists";
    ASSERT_TRUE(OneKeyZhBaseTradeView::getUnionArray());
    EXPECT_TRUE(OneKeyZhBaseTradeView::getUnionArray()->empty());

    // The reply goes to the first view, but the list it fills is shared, and the second view
    // relies on it further down.
    const std::string key = std::to_string(first->GetRequesterKey());
    const std::string good = "<GRID0>" + portfolioDocument(3) + "</GRID0>\r\n";
    const auto zero = replyOf("Action=25002\r\nIphoneKey=" + key + "\r\nErrorNo=0\r\n" + good);
    EXPECT_EQ(first->OnCommNotify(platform::MsgParam(zero.get()), nullptr), 1u);
    EXPECT_TRUE(OneKeyZhBaseTradeView::getUnionArray()->empty()) << "ErrorNo 0 is no list";
    const auto list = replyOf("Action=25002\r\nIphoneKey=" + key + "\r\nErrorNo=1\r\n" + good);
    EXPECT_EQ(first->OnCommNotify(platform::MsgParam(list.get()), nullptr), 0u);
    EXPECT_EQ(OneKeyZhBaseTradeView::getUnionArray()->size(), 3u);

    // With the list held, the connection-ready call sends nothing, and
    // nothing waits any more: a later lost connection drops nothing.
    second->m_cBeSending = 1;
    EXPECT_EQ(second->OnRequestData(platform::MsgParam(), nullptr), 0u);
    EXPECT_EQ(second->m_nListRequests, 0);
    EXPECT_EQ(second->m_cBeSending, 0);
    EXPECT_FALSE(second->OnConnectionLost(CommNotifyInfo{}, true));
}

TEST_F(PortfolioViewsTest, OneKeyListReportListsTheComponentsOfItsPortfolios) {
    auto view = platform::New<VQOneKeyUnionViewReport>(CGRectMake(0, 0, 300, 200));
    ASSERT_TRUE(view->m_pGridView());
    EXPECT_EQ(view->m_pGridView()->frame().size.width, 300);
    VQUnionStockList portfolios;
    // The reader is a temporary that ends with this statement, so only what has been read into
    // portfolios is used from here on.
    VQDealUnionStockInfo::ReadVQUnionHQByXML(&portfolios, readerOf(portfolioDocument(3)).get());
    view->stockInfoList = portfolios;
    StockUserInfoList list;
    EXPECT_EQ(view->GetStockUserInfoList(&list), 0) << "no stock count: nothing";
    view->stockCount = 4;
    // The three portfolios hold 1 + 2 + 3 = 6 stocks, so a result of 4 follows stockCount and not
    // the full sum.
    EXPECT_EQ(view->GetStockUserInfoList(&list), 4);
    EXPECT_EQ(list.size(), 4u);
    // Here the id is a plain index into stockInfoList: index 2 has three stocks, and index 3 lies
    // past the end and gives none. The list still holds earlier records on each call, and they do
    // not count.
    EXPECT_EQ(view->GetStockUserInfoListDetail(&list, 2), 3);
    EXPECT_EQ(view->GetStockUserInfoListDetail(&list, 3), 0);
}
