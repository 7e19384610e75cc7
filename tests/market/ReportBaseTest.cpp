// The stock list engine: list kinds, the page table and its wrap rules, row
// navigation, the request bytes of each list kind, answers (stale ones
// dropped), pushes with the client re-sort and the three-second highlight,
// combined rankings with their group blocks and re-request windows.
#include "ReportTestSupport.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBStringFunctions.h"

#include <gtest/gtest.h>

#include <ctime>

using reporttest::ReportFixture;
using reporttest::codeAt;
using reporttest::codeBytes;
using reporttest::compositeParts;
using reporttest::i32At;
using reporttest::item;
using reporttest::le16;
using reporttest::le32;
using reporttest::pushAnswer;
using reporttest::rankingAnswer;
using reporttest::realTimeAnswer;
using reporttest::stockItem;
using reporttest::u16At;

namespace {

class ReportBaseTest : public ReportFixture {};

// ---- Loading and the page table ----

TEST_F(ReportBaseTest, ConstructionKeepsPageTypeZeroUntilADescriptorIsLoaded) {
    // The window's start page names a ranking of "上证A股".
    EXPECT_EQ(list->m_nPageType, 0);
    EXPECT_EQ(list->m_nReportType, 0x1101);
    EXPECT_EQ(list->m_nPageItem, 10057);
    EXPECT_EQ(std::string(QMBBufferText(list->m_strPageName)), "上证A股");
    EXPECT_TRUE(list->m_PageInfoT.empty());
    // -1 stands for no page, which goes with the empty table.
    EXPECT_EQ(list->m_nActivePage, -1);
}

// Both bounds of a page are inclusive and count from 0. That makes 21 rows {0, 19} and {20, 20},
// and 20 rows a single page without an empty one behind it.
TEST_F(ReportBaseTest, PageTablesCutListsIntoPagesOfTwentyRows) {
    struct Case {
        int rows;
        std::vector<std::pair<int, int>> pages;
    };
    const Case cases[] = {
        {45, {{0, 19}, {20, 39}, {40, 44}}},
        {20, {{0, 19}}},
        {21, {{0, 19}, {20, 20}}},
        {7, {{0, 6}}},
        {0, {}},
    };
    for (const Case& c : cases) {
        loadViewList(c.rows);
        EXPECT_EQ(pages(), c.pages) << c.rows << " rows";
        EXPECT_EQ(list->m_nPageNumT, static_cast<int>(c.pages.size())) << c.rows << " rows";
        EXPECT_EQ(list->m_nRowCount, c.rows);
        EXPECT_EQ(list->m_pData.size(), 20u) << "twenty rows even for an empty list";
        EXPECT_EQ(list->HasActivePage(), c.rows > 0);
    }
}

// PageUpAndDown takes 0 for the next page and 1 for the previous. The list opens on page 0, so two
// steps lead to page 2, whose rows 40 to 44 begin with 600040.
TEST_F(ReportBaseTest, NextPageWrapsForEveryListButOnlyARankingWrapsBackwards) {
    loadViewList(45);
    sender.sent.clear();
    list->PageUpAndDown(0);
    list->PageUpAndDown(0);
    EXPECT_EQ(list->m_nActivePage, 2);
    EXPECT_EQ(rowCodes().front(), "600040") << "rows refilled from the list";
    EXPECT_EQ(rowCodes().size(), 5u);
    list->PageUpAndDown(0);
    EXPECT_EQ(list->m_nActivePage, 0) << "next after the last page is the first";
    // Taken just before the step back, so that the requests and redraws of the steps forward are
    // not counted.
    const std::size_t sent = sender.sent.size();
    const int redraws = host.redraws;
    list->PageUpAndDown(1);
    EXPECT_EQ(list->m_nActivePage, 0) << "a user list does not wrap backwards";
    EXPECT_EQ(sender.sent.size(), sent) << "and asks nothing";
    EXPECT_EQ(host.redraws, redraws);

    // A ranking of 45 rows.
    load(1, 0x1101, 10057, 0);
    // The request comes first because an answer is taken only with the packet index of the latest
    // request.
    list->RequestData(nullptr);
    deliver(rankingAnswer(list->m_nPacketIndex, list->GetKey(), 45, {stockItem(mkttest::code(0x1101, "600000"), 10000, 10100)}));
    // The table follows the total of 45 that the answer names, not the single row it carries.
    ASSERT_EQ(pages(), (std::vector<std::pair<int, int>>{{0, 19}, {20, 39}, {40, 44}}));
    list->PageUpAndDown(1);
    EXPECT_EQ(list->m_nActivePage, 2);
    // The selection moves to the first row of the new page, 2 * 20 = 40.
    EXPECT_EQ(list->m_nCurSelT, 40);
}

TEST_F(ReportBaseTest, RankingOfBlockKind0x0800KeepsOnePageWhateverTheTotal) {
    load(1, 0x0800, 10057, 0);
    list->RequestData(nullptr);
    // By the usual rule a total of 300 would make 15 pages.
    deliver(rankingAnswer(list->m_nPacketIndex, list->GetKey(), 300, {stockItem(mkttest::code(0x1101, "600000"), 10000, 10100)}));
    EXPECT_EQ(pages(), (std::vector<std::pair<int, int>>{{0, 19}}));
    EXPECT_EQ(list->m_nRowCount, 20);
}

// The page bounds must fit a signed 16-bit number, in which 40000 would turn into -25536. Cut to
// 32767 rows, the last page runs from 32760 to 32766.
TEST_F(ReportBaseTest, ListsLongerThanSixteenBitsAreCutWithALogLine) {
    // The setting turns the log on; without it the search for the line at the end would find
    // nothing.
    mkttest::ScopedStyle logging("DebugInfo=1\r\n");
    loadViewList(40000);
    EXPECT_EQ(list->m_nRowCount, QMBCReportBase::kMaxRows);
    ASSERT_FALSE(list->m_PageInfoT.empty());
    EXPECT_EQ(list->m_PageInfoT.back().m_nEnd, QMBCReportBase::kMaxRows - 1);
    EXPECT_GE(list->m_PageInfoT.back().m_nStart, 0) << "no page bound wrapped negative";
    EXPECT_NE(logging.log().find("cut to 32767"), std::string::npos);
}

TEST_F(ReportBaseTest, NavigationStaysInsideTheActivePage) {
    loadViewList(45);
    // Moves to page 1, the rows 600020 to 600039, so that neighbours exist on both sides that the
    // navigation must not reach.
    list->PageUpAndDown(0);
    const StockUserInfo last = mkttest::stock(0x1101, "600039");
    const StockUserInfo first = mkttest::stock(0x1101, "600020");
    EXPECT_EQ(mkttest::codeText(list->GetNextStock(&last)), "600020") << "the page's first row, not page 2's";
    EXPECT_EQ(mkttest::codeText(list->GetPreviousStock(&first)), "600039");
    const StockUserInfo elsewhere = mkttest::stock(0x1101, "600000");
    // 600000 is in the list but on page 0, and a stock outside the active page has no neighbours.
    EXPECT_EQ(list->GetNextStock(&elsewhere), nullptr);
    EXPECT_EQ(mkttest::codeText(list->GetCurCode()), "600020");
    CodeList codes;
    list->GetStockList(&codes);
    ASSERT_EQ(codes.size(), 20u);
    EXPECT_EQ(std::string(QMBCodeText(codes.back())), "600039");
}

TEST_F(ReportBaseTest, SetCodeLoadsTheFixedListsByTheirShortCodes) {
    struct Case {
        const char* code;
        std::uint16_t reportType;
        int pageType;
        const char* name;
    };
    // The quotation marks belong to the stored names. The order matters at the end: the last row
    // leaves page type 3, which the codes without a list must not change.
    const Case cases[] = {
        {"3", 0x1201, 0, "\"深证A股\""},
        {"62", 0x1102, 1, "\"上证B股排名\""},
        {"86", 0x1211, 2, "\"深圳债券综合排名\""},
        {"88", 0x1211, 3, "\"自选股\""},
    };
    for (const Case& c : cases) {
        list->SetCode(c.code, 0);
        EXPECT_EQ(list->m_nReportType, c.reportType) << c.code;
        EXPECT_EQ(list->m_nPageType, c.pageType) << c.code;
        EXPECT_EQ(std::string(QMBBufferText(list->m_strPageName)), c.name) << c.code;
    }
    list->SetCode("7", 0);
    list->SetCode("123", 0);
    list->SetCode("", 0);
    EXPECT_EQ(list->m_nPageType, 3) << "other codes change nothing";
}

TEST_F(ReportBaseTest, MenuItemThatMapsToTheCurrentSortColumnChangesNothing) {
    load(1, 0x1101, 10057, 0);
    sender.sent.clear();
    // The item maps to 10057, which is the current column already, so no request goes out.
    list->OnMenuMsg(1743);  // "成交量" ranks by change percent on this market
    EXPECT_TRUE(sender.sent.empty());
    list->OnMenuMsg(10070);
    EXPECT_EQ(list->m_nPageItem, 10070);
    // The choice is also written to the window's start page, not just to the list.
    EXPECT_EQ(window.m_sStartPage.m_riReportInfo.m_nPageItem, 10070);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(i32At(sender.sent[0], 28), 10070);
    list->OnMenuMsg(1740);
    EXPECT_EQ(list->m_bAscending, 1) << "1740 inverts the order";
}

// ---- Requests ----

TEST_F(ReportBaseTest, UserListAsksForTheRealTimeRowsOfItsPageInOneComposite) {
    // 25 rows make page 0 with 20 and page 1 with 5.
    loadViewList(25);
    list->PageUpAndDown(0);  // page 1: five rows
    ASSERT_FALSE(sender.sent.empty());
    const std::vector<std::string> parts = compositeParts(sender.sent.back());
    ASSERT_EQ(parts.size(), 1u);
    const std::string& request = parts[0];
    // The codes start at byte 20 and take 8 bytes each, so five end at 60 and the empty one ends
    // at 68 = 28 + 8 * 5. The count at byte 16 stays 5 and leaves the empty one out.
    EXPECT_EQ(request.size(), 28u + 8 * 5) << "the codes and one empty code";
    EXPECT_EQ(u16At(request, 0), HQ_REALTIME);
    EXPECT_EQ(static_cast<std::uint8_t>(request[2]), list->m_nPacketIndex);
    EXPECT_EQ(i32At(request, 4), list->GetKey());
    EXPECT_EQ(u16At(request, 16), 5);
    EXPECT_EQ(codeAt(request, 20), "600020");
    EXPECT_EQ(codeAt(request, 52), "600024");
    EXPECT_EQ(request.substr(60), std::string(8, '\0'));
    // 0 means that a request is out. An answer sets 1 and a push 2.
    EXPECT_EQ(list->m_nCommState, 0);
    EXPECT_EQ(host.starts, std::vector<int>{1}) << "the loading indicator starts";
}

TEST_F(ReportBaseTest, RankingRequestsCarryTheirFieldsAtTheirOffsets) {
    struct Case {
        std::uint16_t reportType;
        std::int16_t pageItem;
        bool ascending;
        std::size_t length;
        std::int16_t entries;
        std::int32_t column;
        std::int16_t option;
    };
    // The entry count at byte 16 fits the length in units of 8 after the 20 bytes in front: 20 + 3
    // * 8 = 44 and 20 + 68 * 8 = 564. For 0x4101 the page item 4 is translated into column 10172,
    // while the other rows send theirs unchanged.
    const Case cases[] = {
        {0x1101, 10057, false, 44, 3, 10057, 0},
        {0x1101, 10070, true, 44, 3, 10070, 0},
        {0x4101, 4, false, 44, 3, 10172, 0},
        {0x0800, 10057, false, 564, 68, 10057, 5},
        {0x0400, 10057, false, 564, 68, 10057, 5},
    };
    for (const Case& c : cases) {
        load(1, c.reportType, c.pageItem, 0, "有色金属");
        list->SetAscending(c.ascending);
        // Drops what the setup has sent, so the single message left is the one from RequestData.
        sender.sent.clear();
        list->RequestData(nullptr);
        ASSERT_EQ(sender.sent.size(), 1u) << c.reportType;
        const std::string& r = sender.sent[0];
        ASSERT_EQ(r.size(), c.length) << c.reportType;
        EXPECT_EQ(u16At(r, 0), HQ_RANKING);
        EXPECT_EQ(static_cast<std::uint8_t>(r[2]), list->m_nPacketIndex);
        EXPECT_EQ(i32At(r, 4), list->GetKey());
        EXPECT_EQ(static_cast<std::int16_t>(u16At(r, 16)), c.entries);
        EXPECT_EQ(u16At(r, 20), c.reportType);
        EXPECT_EQ(u16At(r, 22), 0) << "first row";
        EXPECT_EQ(u16At(r, 24), 20) << "rows of the page";
        // The byte is 1 for descending, the reverse of the list's own ascending flag.
        EXPECT_EQ(r[26], c.ascending ? 0 : 1);
        EXPECT_EQ(i32At(r, 28), c.column);
        EXPECT_EQ(static_cast<std::int16_t>(u16At(r, 32)), c.option);
        // Only this block type sends the page's name. It has eight GBK bytes and four for the
        // ending, and zeros fill the field up to 32 bytes. 0x0800 has the same length but leaves
        // the field empty.
        if (c.reportType == 0x0400) {
            EXPECT_EQ(r.substr(40, 12), "\xD3\xD0\xC9\xAB\xBD\xF0\xCA\xF4.blk") << "GBK name and .blk";
            EXPECT_EQ(r.substr(52, 20), std::string(20, '\0'));
        } else if (c.length == 564) {
            EXPECT_EQ(r.substr(40, 32), std::string(32, '\0'));
        }
    }
}

TEST_F(ReportBaseTest, CombinedRankingAsksForAllGroupsAndCancelsPushes) {
    load(2, 0x1101, 5, 5);
    sender.sent.clear();
    list->RequestData(nullptr);
    ASSERT_EQ(sender.sent.size(), 1u);
    const std::vector<std::string> parts = compositeParts(sender.sent[0]);
    ASSERT_EQ(parts.size(), 2u);
    const std::string& r = parts[0];
    // Two entries of 8 bytes follow the first 20 bytes, which makes 36.
    ASSERT_EQ(r.size(), 36u);
    EXPECT_EQ(u16At(r, 0), HQ_COMBINED_RANKING);
    EXPECT_EQ(i32At(r, 4), list->GetKey());
    EXPECT_EQ(u16At(r, 8), 0x1101) << "report type in the private key";
    EXPECT_EQ(u16At(r, 16), 2);
    EXPECT_EQ(u16At(r, 20), 0x1101);
    EXPECT_EQ(u16At(r, 22), 5) << "entries per group";
    // Nine bits, one for each group.
    EXPECT_EQ(u16At(r, 24), 0x01FF);
    EXPECT_EQ(u16At(r, 26), 5) << "minutes of the quick groups";
    EXPECT_EQ(r.substr(28), std::string(8, '\0'));
    // The count is 0, yet one empty code of 8 bytes still follows the first 20.
    EXPECT_EQ(parts[1].size(), 28u);
    EXPECT_EQ(u16At(parts[1], 0), HQ_AUTO_PUSH);
    EXPECT_EQ(u16At(parts[1], 16), 0) << "no codes: every push cancelled";
}

TEST_F(ReportBaseTest, PlainListsAndEmptyListsSendNothing) {
    load(0, 0x1101, 10057, 0);
    list->RequestData(nullptr);
    loadViewList(0);
    list->RequestData(nullptr);
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_GE(host.loads, 1) << "an empty user list still tells the view";
}

// ---- Answers ----

TEST_F(ReportBaseTest, AnswerOfAnOlderRequestIsDroppedWithItsNotice) {
    load(1, 0x1101, 10057, 0);
    list->RequestData(nullptr);
    // The second request steps the index, which makes this one stale although key and type still
    // match.
    const std::uint8_t older = list->m_nPacketIndex;
    list->RequestData(nullptr);
    page.messages.clear();
    deliver(rankingAnswer(older, list->GetKey(), 45, {stockItem(mkttest::code(0x1101, "600777"), 10000, 10100)}));
    // The notice goes out even for a dropped answer.
    EXPECT_EQ(chartDataKinds(), std::vector<int>{2});
    EXPECT_EQ(mkttest::codeText(&list->m_pData[0]->Stock), "") << "no row changed";
    // Still the 20 rows from before; the total of 45 in the stale answer was not taken over.
    EXPECT_EQ(list->m_nRowCount, 20);
    EXPECT_EQ(list->m_nCommState, 0);

    deliver(rankingAnswer(list->m_nPacketIndex, list->GetKey(), 45, {stockItem(mkttest::code(0x1101, "600777"), 10000, 10100)}));
    EXPECT_EQ(mkttest::codeText(&list->m_pData[0]->Stock), "600777");
    EXPECT_EQ(list->m_nCommState, 1);
    EXPECT_EQ(list->m_nRowCount, 45);
}

// The index is compared with the one the list kept from its own request, not with the process-wide
// one, which other requests move on.
TEST_F(ReportBaseTest, RequestsOfOtherObjectsInBetweenDoNotMakeTheAnswerStale) {
    load(1, 0x1101, 10057, 0);
    list->RequestData(nullptr);
    const std::uint8_t mine = list->m_nPacketIndex;
    window.SendEmptyAutoPush();  // another request steps the process-wide index
    // Makes sure that the index really moved; otherwise the test would pass without proving
    // anything.
    ASSERT_NE(QMBPacketIndex(0), mine);
    deliver(rankingAnswer(mine, list->GetKey(), 20, {stockItem(mkttest::code(0x1101, "600777"), 10000, 10100)}));
    EXPECT_EQ(mkttest::codeText(&list->m_pData[0]->Stock), "600777");
}

TEST_F(ReportBaseTest, RankingAnswerFillsRowsInServerOrderAndLeavesTheRestAsTheyWere) {
    load(1, 0x1101, 10057, 0);
    list->RequestData(nullptr);
    // The first stock falls by 10% and the second rises by 10%, so a descending sort would swap
    // them.
    deliver(rankingAnswer(list->m_nPacketIndex, list->GetKey(), 20,
                          {stockItem(mkttest::code(0x1101, "600001"), 10000, 9000),
                           stockItem(mkttest::code(0x1101, "600002"), 10000, 11000)}));
    EXPECT_EQ(rowCodes()[0], "600001") << "no client sort of a ranking answer";
    EXPECT_EQ(rowCodes()[1], "600002");
    EXPECT_EQ(rowCodes()[2], "");
    EXPECT_EQ(chartDataKinds(), std::vector<int>{2});
    EXPECT_GE(host.loads, 1);
    // A total of 0 keeps the page table.
    list->RequestData(nullptr);
    deliver(rankingAnswer(list->m_nPacketIndex, list->GetKey(), 0, {stockItem(mkttest::code(0x1101, "600003"), 10000, 9000)}));
    EXPECT_EQ(pages(), (std::vector<std::pair<int, int>>{{0, 19}}));
}

TEST_F(ReportBaseTest, AnswersForAnotherRequesterChangeNothing) {
    loadViewList(3);
    // The packet index is right here, so the key alone must keep the answer out.
    deliver(realTimeAnswer(list->m_nPacketIndex, list->GetKey() + 1000, {stockItem(mkttest::code(0x1101, "600000"), 10000, 10500)}));
    EXPECT_EQ(list->m_pData[0]->pShare->m_nowData.m_lNewPrice, 0);
}

TEST_F(ReportBaseTest, RealTimeAnswerFillsUserRowsAndLeavesAViewListInItsOrder) {
    loadViewList(3);
    page.messages.clear();
    // The changes are +1%, +9% and -5%; sorting by them would put 600001 first.
    deliver(realTimeAnswer(list->m_nPacketIndex, list->GetKey(),
                           {stockItem(mkttest::code(0x1101, "600000"), 10000, 10100),
                            stockItem(mkttest::code(0x1101, "600001"), 10000, 10900),
                            stockItem(mkttest::code(0x1101, "600002"), 10000, 9500)}));
    // A view list sorts nothing on the client: only rankings and user stocks do.
    EXPECT_EQ(rowCodes(), (std::vector<std::string>{"600000", "600001", "600002"}));
    // A real-time answer is announced as kind 4, where a ranking answer gives 2.
    EXPECT_EQ(chartDataKinds(), std::vector<int>{4});
    EXPECT_EQ(list->m_nCommState, 1);
    EXPECT_EQ(list->m_pData[1]->pShare->m_nowData.m_lNewPrice, 10900);
}

// ---- Pushes, client sort and the highlight ----

class ReportPushTest : public ReportFixture {
protected:
    void SetUp() override {
        load(1, 0x1101, 10057, 0);
        list->SetAscending(0);
        list->RequestData(nullptr);
        deliver(rankingAnswer(list->m_nPacketIndex, list->GetKey(), 3,
                              {stockItem(mkttest::code(0x1101, "600001"), 10000, 10900),
                               stockItem(mkttest::code(0x1101, "600002"), 10000, 10500),
                               stockItem(mkttest::code(0x1101, "600003"), 10000, 10100)}));
        // A fatal failure in SetUp skips the test body, so the tests can rely on this order, with
        // changes of +9%, +5% and +1%.
        ASSERT_EQ(rowCodes(), (std::vector<std::string>{"600001", "600002", "600003"}));
        ASSERT_TRUE(list->GetGridData());
    }
    // The page column of the change percent (10057) in the bundled default set.
    int percentColumn() const {
        // Searches by column code, as the place depends on the column set. A missing column gives
        // -1, which the caller has to check before using it as an index.
        for (std::size_t j = 0; j < list->m_strHeadName.size(); ++j)
            if (list->m_strHeadName[j].m_nColCode == 10057) return static_cast<int>(j);
        return -1;
    }
};

TEST_F(ReportPushTest, PushReSortsThePageAndHighlightsTheChangeForThreeSeconds) {
    const int redraws = host.redraws;
    // 11000 against 10000 is +10%, above the +9% and +5% of the others, so the last row moves to
    // the top and each row shows another stock.
    deliver(pushAnswer({stockItem(mkttest::code(0x1101, "600003"), 10000, 11000)}));
    EXPECT_EQ(list->m_nCommState, 2);
    EXPECT_EQ(rowCodes(), (std::vector<std::string>{"600003", "600001", "600002"})) << "descending by change";
    EXPECT_GT(host.redraws, redraws);
    EXPECT_TRUE(list->IsDisplayTimerRunning());

    const int column = percentColumn();
    ASSERT_GE(column, 0);
    std::optional<QMBReportGrid> grid = list->GetGridData();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->nCommState, 2);
    EXPECT_EQ(std::string(grid->pGrid->GetContentDataAt(0, column)), "10.00%");
    EXPECT_EQ(grid->pGrid->IsChangeAt(0, column), 1) << "the pushed row's change is highlighted";
    EXPECT_EQ(grid->pGrid->IsChangeAt(1, column), 1) << "row 1 now shows another stock";

    const int before = host.redraws;
    loop->advance(2.9);
    EXPECT_EQ(host.redraws, before) << "the highlight holds";
    // Reaches exactly 3.0 seconds on the virtual clock. One redraw and a stopped timer show that
    // the refresh runs once and does not repeat.
    loop->advance(0.1);
    EXPECT_EQ(host.redraws, before + 1) << "the highlight refresh after three seconds";
    EXPECT_FALSE(list->IsDisplayTimerRunning());
    // The grid has to be fetched again; the one taken before still carries the highlight.
    grid = list->GetGridData();
    EXPECT_EQ(grid->pGrid->IsChangeAt(0, column), 0) << "unchanged texts lose their highlight";
    EXPECT_EQ(grid->pGrid->IsChangeAt(1, column), 0);
}

TEST_F(ReportPushTest, PushForACodeOffThePageChangesNothingAndIsIgnoredWhileARequestIsOut) {
    const int redraws = host.redraws;
    // The code belongs to no row of the page, so there is nothing to update or sort.
    deliver(pushAnswer({stockItem(mkttest::code(0x1101, "600999"), 10000, 11000)}));
    EXPECT_EQ(rowCodes(), (std::vector<std::string>{"600001", "600002", "600003"}));
    EXPECT_EQ(host.redraws, redraws) << "no redraw for a code that is not shown";

    list->RequestData(nullptr);
    ASSERT_EQ(list->m_nCommState, 0);
    deliver(pushAnswer({stockItem(mkttest::code(0x1101, "600003"), 10000, 11000)}));
    EXPECT_EQ(list->m_nCommState, 0) << "pushes wait for the answer";
    // The price is still that of the first answer, so the push was dropped and not kept for later.
    EXPECT_EQ(list->m_pData[2]->pShare->m_nowData.m_lNewPrice, 10100);
}

TEST_F(ReportPushTest, RowsWithoutQuotesSortFirstAscendingAndLastDescending) {
    // An empty real-time record for the middle row.
    std::string empty = item(mkttest::code(0x1101, "600002"), 10000, std::string(112, '\0'));
    deliver(pushAnswer({empty}));
    // The row with the empty record goes behind +9% and +1%.
    EXPECT_EQ(rowCodes(), (std::vector<std::string>{"600001", "600003", "600002"}));
    list->SetAscending(1);
    // Repeats the price that 600001 has already, so the new order comes from the sort direction
    // and not from new data.
    deliver(pushAnswer({stockItem(mkttest::code(0x1101, "600001"), 10000, 10900)}));
    EXPECT_EQ(rowCodes(), (std::vector<std::string>{"600002", "600003", "600001"}));
}

TEST_F(ReportPushTest, AllSortValuesZeroKeepTheServerOrder) {
    // Prices equal to the previous close make each change 0, which leaves nothing to sort by.
    deliver(pushAnswer({stockItem(mkttest::code(0x1101, "600001"), 10000, 10000),
                        stockItem(mkttest::code(0x1101, "600002"), 10000, 10000),
                        stockItem(mkttest::code(0x1101, "600003"), 10000, 10000)}));
    EXPECT_EQ(rowCodes(), (std::vector<std::string>{"600001", "600002", "600003"}));
}

TEST_F(ReportPushTest, HighlightTimerStaysOffWhenTheSettingIsOff) {
    // Has to be set before the push, which is what starts the timer.
    g_pSystermConfig->m_bReportShowBG = 0;
    deliver(pushAnswer({stockItem(mkttest::code(0x1101, "600003"), 10000, 11000)}));
    EXPECT_FALSE(list->IsDisplayTimerRunning());
}

// ---- Combined rankings ----

std::string combinedAnswer(std::uint8_t index, std::int32_t key, std::uint16_t mask, std::int16_t perGroup,
                           int groupsPresent, std::int16_t minutes = 5) {
    // The first 24 bytes are the 16 of the answer head and four 16-bit fields. The mask says which
    // groups are announced and groupsPresent how many really follow, so a test can build an answer
    // that promises more than it holds.
    std::string out = mkttest::answerHead(HQ_COMBINED_RANKING, index, key) + le16(mask) +
                      le16(static_cast<std::uint16_t>(perGroup)) + le16(0) + le16(static_cast<std::uint16_t>(minutes));
    // An entry has 16 bytes: 8 of code, 4 of price and 4 of value. The value g * 100 + e names its
    // group and place, so 301 is the second entry of group 3. A negative perGroup writes none.
    for (int g = 0; g < groupsPresent; ++g)
        for (int e = 0; e < perGroup; ++e)
            out += codeBytes(0x1101, "6000" + std::to_string(10 + g)) + le32(10000 + e) + le32(g * 100 + e);
    return out;
}

class CombinedRankingTest : public ReportFixture {
protected:
    void SetUp() override {
        load(2, 0x1101, 2, 5);
        sender.sent.clear();
        list->RequestData(nullptr);
    }
    // Sets the clock before delivering, because the time at which the answer arrives decides about
    // the next request. The month counts from 0, so 11 is December.
    void deliverAt(int hour, int minute) {
        std::tm tm{};
        tm.tm_year = 2026 - 1900;
        tm.tm_mon = 11;
        tm.tm_mday = 14;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_isdst = -1;
        loop->setWallClock(static_cast<double>(std::mktime(&tm)));
        deliver(combinedAnswer(list->m_nPacketIndex, list->GetKey(), 0x01FF, 2, 9));
    }
};

TEST_F(CombinedRankingTest, OpenedFirstItStillPassesEveryGroupToTheView) {
    ASSERT_TRUE(list->m_PageInfoT.empty()) << "a combined ranking builds no pages";
    deliverAt(10, 0);
    ASSERT_EQ(host.blocks.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        const std::string& block = host.blocks[static_cast<std::size_t>(i)].first;
        EXPECT_EQ(host.blocks[static_cast<std::size_t>(i)].second, i);
        // Each block repeats the 24 bytes of the head and adds the group's own two entries, 24 + 2
        // * 16 = 56 bytes.
        ASSERT_EQ(block.size(), 24u + 2 * 16) << i;
        EXPECT_EQ(u16At(block, 16), g_aySortType[i]) << "the group's own bit replaces the mask";
        EXPECT_EQ(u16At(block, 18), 2);
        EXPECT_EQ(codeAt(block, 24), "6000" + std::to_string(10 + i)) << "groups in answer order";
        // The value stands at byte 12 of an entry, so the first one is at 24 + 12 = 36.
        EXPECT_EQ(i32At(block, 36), i * 100) << "the entry's value";
    }
    EXPECT_EQ(chartDataKinds(), std::vector<int>{14});
}

TEST_F(CombinedRankingTest, GroupsWithNoEntriesPassTheirHeadAlone) {
    deliver(combinedAnswer(list->m_nPacketIndex, list->GetKey(), 1 | 2 | 256, 0, 0));
    ASSERT_EQ(host.blocks.size(), 3u);
    EXPECT_EQ(host.blocks[0].second, 0);
    // The index is the group's place in g_aySortType, not the number of its bit: the bit 2 stands
    // there at place 3.
    EXPECT_EQ(host.blocks[1].second, 3);
    EXPECT_EQ(host.blocks[2].second, 8);
    for (const auto& [block, index] : host.blocks) EXPECT_EQ(block.size(), 24u) << index;
}

TEST_F(CombinedRankingTest, GroupsAreReadOnlyInsideTheAnswer) {
    mkttest::ScopedStyle logging("DebugInfo=1\r\n");
    // Nine groups of 3 announced, two and a half present.
    std::string cut = combinedAnswer(list->m_nPacketIndex, list->GetKey(), 0x01FF, 3, 3);
    // Three groups of 3 take 24 + 3 * 48 = 168 bytes. Without the last 8 the third group has 40 of
    // its 48 bytes and is left out as a whole.
    cut.resize(cut.size() - 8);
    deliver(cut);
    EXPECT_EQ(host.blocks.size(), 2u) << "only whole groups";
    EXPECT_NE(logging.log().find("runs past its end"), std::string::npos);
    host.blocks.clear();
    deliver(combinedAnswer(list->m_nPacketIndex, list->GetKey(), 0x01FF, -4, 0));
    EXPECT_TRUE(host.blocks.empty()) << "a negative entry count passes nothing";
}

TEST_F(CombinedRankingTest, ReRequestsOnlyInsideTheMorningAndAfternoonWindows) {
    struct Case {
        int hour, minute;
        bool again;
    };
    // Local clock as hour × 100 + minute: 920 to 1140 and 1290 to 1510.
    const Case cases[] = {{9, 19, false}, {9, 20, true},   {11, 40, true},  {11, 41, false}, {12, 50, false},
                          {12, 59, false}, {13, 0, true},  {15, 10, true},  {15, 11, false}};
    // No clock time gives 1290 to 1299, since minutes end at 59, so the afternoon window opens at
    // 13:00: 12:59 is 1259 and 13:00 is 1300.
    for (const Case& c : cases) {
        // A fresh request for each row, sent and cleared before the answer, so that what is in the
        // list afterwards can only come from the delayed request.
        list->RequestData(nullptr);
        sender.sent.clear();
        deliverAt(c.hour, c.minute);
        EXPECT_EQ(list->IsDelayRequestRunning(), c.again) << c.hour << ":" << c.minute;
        loop->advance(3.9);
        EXPECT_TRUE(sender.sent.empty()) << c.hour << ":" << c.minute;
        // Completes the four seconds of the delay. Inside a window exactly one request follows,
        // outside none.
        loop->advance(0.1);
        EXPECT_EQ(sender.sent.size(), c.again ? 1u : 0u) << c.hour << ":" << c.minute;
        if (c.again) {
            EXPECT_EQ(u16At(compositeParts(sender.sent[0]).at(0), 0), HQ_COMBINED_RANKING);
        }
    }
}

TEST_F(CombinedRankingTest, NoReRequestWithoutTheAmountGroup) {
    // 0x00FF lacks the bit 0x100. Without it the answer starts no delay and sends no notice to the
    // chart.
    deliver(combinedAnswer(list->m_nPacketIndex, list->GetKey(), 0x00FF, 1, 8));
    EXPECT_FALSE(list->IsDelayRequestRunning());
    EXPECT_TRUE(chartDataKinds().empty());
}

}  // namespace
