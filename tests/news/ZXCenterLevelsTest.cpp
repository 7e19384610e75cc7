// The news centre's levels against the loopback server, with taps through
// the window: the first level with the two fixed menus and the rights
// filter, the descent to the next level, the article list, the retry rule
// and the held-/own-stock requests.
#include "ZXCenterTestSupport.h"

#include "comm/QMBLoginData.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBCMsgWnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

using zxtest::ZXCenterTest;
using zxtest::kOtherTab;
using zxtest::zxStock;

namespace info = testserver::info;

// Drives the news centre page inside a launched application and judges it from two sides: the
// requests the loopback server recorded and the lists the page holds. A test launches on the other
// tab with a rights text, shows the centre, taps rows through the window and calls settle before
// it looks, because answers come in through the run loop. The recorded requests add up over a
// whole test, so later steps compare with a count taken before the tap. The last test needs no
// page and checks the static code-list functions alone.
TEST_F(ZXCenterTest, TheFirstLevelListsTheFixedMenusThenTheReadableServerMenus) {
    launchApp();
    showCentre();
    QMBVQPLZXCenterViewController* page = centre();
    ASSERT_NE(page, nullptr);
    const auto asked = infoRequests(info::kInfoTree);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].field("HsString"), "");
    EXPECT_EQ(asked[0].field("StartPos"), "0");
    EXPECT_EQ(asked[0].field("MaxCount"), "1");
    EXPECT_EQ(asked[0].field("Volume"), "19");
    // The order matters to the other tests too, since they tap by row number: with the default
    // rights row 2 is "1" and row 3 is "8".
    EXPECT_EQ(sites(page->firstMenuArray),
              (std::vector<std::string>{"chicang1000", "zixuan1000", "1", "8", "3", "0"}));
    EXPECT_EQ(page->title(), "资讯中心--持仓股资讯");
    // Only one tree request has gone out at this point, so the children of the fixed menu are
    // listed without asking the server for them.
    EXPECT_EQ(sites(page->secondMenuArray), (std::vector<std::string>{"chicang10001", "chicang10002"}));
    EXPECT_TRUE(infoRequests(info::kHeldStockNews).empty()) << "the list card is not out";
}

namespace {

// The market follows from the first digit: "600000" becomes a Shanghai stock, "000001" a Shenzhen
// one. An empty list of codes hands over an empty stock list.
void setOwnStocks(const std::vector<const char*>& codes) {
    StockUserInfoList list;
    for (const char* code : codes)
        list.push_back(std::make_unique<StockUserInfo>(zxStock(code[0] == '6' ? kMarketShanghai : kMarketShenzhen, code)));
    QMBCMsgWnd::SetUserStock(0, &list);
}

}  // namespace

TEST_F(ZXCenterTest, AMenuRequestTheSessionDoesNotTakeIsSaidOnceAndTheOverlayEnds) {
    launchApp();
    mgrtest::ScopedReports reports;
    // Put in place after the launch and before the centre is shown: launchApp stays on the other
    // tab, and it is the showing that sends the first menu request.
    mgrtest::RefusingDispatcher* dispatcher = mgrtest::refusingInfoDispatcher();
    showCentre();
    ASSERT_NE(centre(), nullptr);
    EXPECT_EQ(reports.notSent(), std::vector<std::string>{"not sent on info"});
    EXPECT_FALSE(centre()->IsLoadingData());
    // The refusal happens on the application's side, so the server has seen nothing.
    EXPECT_TRUE(infoRequests(info::kInfoTree).empty());

    dispatcher->refuse = false;
    // Leaving the tab and coming back is what makes the page ask again; lifting the refusal alone
    // sends nothing that this test waits for.
    delegate->VQPL_ChangeToTabBarByIndex(kOtherTab);
    loop->runPending();
    showCentre();
    const auto asked = infoRequests(info::kInfoTree);
    ASSERT_EQ(asked.size(), 1u) << "asked again when shown again";
    EXPECT_EQ(asked[0].field("HsString"), "");
    // The reports are still being collected, so an unchanged list means the second showing added
    // no message.
    EXPECT_EQ(reports.notSent(), std::vector<std::string>{"not sent on info"});
}

TEST_F(ZXCenterTest, AMenuDescendsToItsReadableChildrenAndASecondLevelTapToItsArticles) {
    launchApp();
    showCentre();
    QMBVQPLZXCenterViewController* page = centre();
    ASSERT_NE(page, nullptr);
    // Guards the row number used by the next tap; a changed menu order stops the test here instead
    // of opening another menu.
    ASSERT_EQ(sites(page->firstMenuArray)[3], "8");
    tapFirstLevel(3);
    ASSERT_TRUE(settle());
    EXPECT_EQ(page->title(), "资讯中心--朔禾视点");
    EXPECT_EQ(infoRequests(info::kInfoTree).back().field("HsString"), "8");
    EXPECT_EQ(sites(page->secondMenuArray), (std::vector<std::string>{"80", "82"})) << "81 is not readable";
    // The two are the first level's request with an empty HsString and the one for "8".
    EXPECT_EQ(infoRequests(info::kInfoTree).size(), 2u) << "no article list while the list card is in";
    EXPECT_TRUE(page->cards.movedCenterView2->isHidden());

    // Row 1 is counted in the filtered list {"80", "82"}, so the tap lands on "82" and not on the
    // unreadable "81".
    tapSecondLevel(1);
    ASSERT_TRUE(settle());
    // The card slides in with an animation; its frame and hidden state are compared only after the
    // slide has been brought to its end.
    finishAnimations();
    EXPECT_EQ(infoRequests(info::kInfoTree).back().field("HsString"), "82");
    EXPECT_FALSE(page->cards.movedCenterView2->isHidden());
    EXPECT_EQ(page->cards.movedCenterView->frame().origin.x, 48);
    // The next line dereferences this result, so a missing answer in the server's script must stop
    // the test here.
    ASSERT_TRUE(info::treeRows("82", ""));
    EXPECT_EQ(page->thirdMenuArray.size(), info::treeRows("82", "")->size()) << "article lists are not filtered";
    EXPECT_EQ(page->cards.centerView2->myarray().size(), page->thirdMenuArray.size());
    // One request for each step so far: the empty HsString, "8" and "82".
    EXPECT_EQ(infoRequests(info::kInfoTree).size(), 3u) << "no article while the content card is in";

    // Back to the first level: the lower levels start from their first rows.
    tapFirstLevel(2);
    // With the list card out, one tap leads to more than the menu's own request: the last one asks
    // for the articles of "10", a child of the tapped "1". Settling waits until the page has
    // nothing out and no overlay.
    ASSERT_TRUE(settle());
    EXPECT_EQ(page->secondMenuSelectedRow, 0);
    EXPECT_EQ(page->thirdMenuSelectedRow, 0);
    EXPECT_EQ(infoRequests(info::kInfoTree).back().field("HsString"), "10")
        << "the article list of the new menu's first child, the list card being out";
    EXPECT_EQ(sites(page->secondMenuArray), (std::vector<std::string>{"10", "12"}));
}

// Each rights record has four fields joined by "&", and records are joined by "/". The rows show
// that a record ending in 2 makes its column readable, while 3 and 5 do not. A first-level menu
// appears when one of its children is readable: "80" brings "8", "10" brings "1" and "zixuan10002"
// brings "zixuan1000". Menu "0" appears in every row, even without rights.
TEST_F(ZXCenterTest, TheRightsDecideWhichMenusShow) {
    struct Row {
        const char* name;
        const char* rights;  // "" : no rights text yet
        std::vector<std::string> first;
    };
    const std::vector<Row> rows = {
        {"no rights yet", "", {"0"}},
        {"one readable column", "80&投资晨报&1005&2", {"8", "0"}},
        {"an unreadable level only", "80&投资晨报&1005&3/zixuan10001&公司公告&1003&5", {"0"}},
        {"the own-stock menu by its child", "zixuan10002&新闻信息&1004&2/10&财讯精选&1016&2", {"zixuan1000", "1", "0"}},
    };
    // An empty text makes launchApp skip ResetZXMap, so the loop alone decides which rights are
    // set.
    launchApp("");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rights are kept outside the page and would outlast a row. A row with an empty text
        // makes no ResetZXMap call, so it depends on this reset.
        ResetZXMapGlobals();
        if (*row.rights) {
            ASSERT_TRUE(QMBJumpToZXZhongXin::ResetZXMap(row.rights));
        }
        // Every appearance starts again from the first level.
        delegate->VQPL_ChangeToTabBarByIndex(kOtherTab);
        loop->runPending();
        showCentre();
        ASSERT_NE(centre(), nullptr);
        EXPECT_EQ(sites(centre()->firstMenuArray), row.first);
    }
}

TEST_F(ZXCenterTest, TheFixedMenusAskForTheNewsOfTheHeldAndOwnStocks) {
    // Gives both fixed menus two readable children, so second-level rows 0 and 1 exist under
    // either one. The request's HsString is the child's site without its leading word:
    // "zixuan10005" is asked for as "10005".
    constexpr const char* kAllFixed =
        "chicang10001&公司公告&1001&2/chicang10005&行业研究&2002&2/zixuan10002&新闻信息&1004&2/"
        "zixuan10005&行业研究&2004&2";
    struct Row {
        const char* name;
        int firstRow;
        int secondRow;
        std::vector<const char*> ownStocks;
        const char* held;
        const char* hsString;
        const char* direction;
        const char* stockCode;
    };
    StockUserInfoList defaults;
    QMBUserDefineBlock::GetDefaultUserStock(&defaults, 0);
    // The last row keeps a bare pointer into this string, so it must be declared before the rows
    // and stay unchanged while they are used.
    const std::string defaultCodes = QMBVQPLZXCenterViewController::OwnStockCodeList(defaults);
    const std::vector<Row> rows = {
        {"own stocks, company news", 1, 0, {"600000", "000001"}, "", "10002", "0", "600000,000001,"},
        {"own stocks, industry research", 1, 1, {"600000", "000001"}, "", "10005", "3", "600000,000001,"},
        {"held stocks", 0, 0, {}, "600000,600036,", "10001", "0", "600000,600036,"},
        {"held stocks that are no code list", 0, 1, {}, "600000;rm -rf", "10005", "3", ""},
        // An emptied own-stock list is the default list again, as on the own-stock screens.
        {"emptied own-stock list", 1, 0, {}, "", "10002", "0", defaultCodes.c_str()},
    };
    launchApp(kAllFixed);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setOwnStocks(row.ownStocks);
        // The copy below stops one byte short of the field, and the zeroing guarantees that last
        // byte ends the text. It also clears the codes of the row before.
        std::memset(loginData.heldStocks, 0, sizeof(loginData.heldStocks));
        std::strncpy(loginData.heldStocks, row.held, sizeof(loginData.heldStocks) - 1);
        // Going to the other tab and back starts the page again at its first level, so a row does
        // not depend on where the previous one ended.
        delegate->VQPL_ChangeToTabBarByIndex(kOtherTab);
        loop->runPending();
        showCentre();
        QMBVQPLZXCenterViewController* page = centre();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(sites(page->firstMenuArray).at(0), "chicang1000");
        ASSERT_EQ(sites(page->firstMenuArray).at(1), "zixuan1000");
        tapFirstLevel(row.firstRow);
        ASSERT_TRUE(settle());
        // Counted only after the first-level tap has settled, because that tap may itself ask for
        // a list when the list card is still out from an earlier row.
        const std::size_t before = infoRequests(info::kHeldStockNews).size();
        tapSecondLevel(row.secondRow);
        ASSERT_TRUE(settle());
        const auto asked = infoRequests(info::kHeldStockNews);
        ASSERT_GT(asked.size(), before);
        // The index "before" is the first request caused by the second-level tap, and the
        // assertion above keeps it in range. Held text that is no code list still leads to a
        // request, with an empty StockCode.
        EXPECT_EQ(asked[before].field("StockCode"), row.stockCode);
        EXPECT_EQ(asked[before].field("HsString"), row.hsString);
        EXPECT_EQ(asked[before].field("Direction"), row.direction);
        EXPECT_EQ(asked[before].field("MaxCount"), "50");
        EXPECT_EQ(asked[before].field("StartPos"), "0");
    }
}

TEST_F(ZXCenterTest, AFailingLevelIsAskedThreeTimesBeforeItsMessageShows) {
    struct Row {
        const char* name;
        int failures;
        bool messageShown;
    };
    const std::vector<Row> rows = {{"two failures, then the list", 2, false}, {"three failures", 3, true}};
    launchApp();
    showCentre();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Queues failures for menu "8" alone; other requests are answered as usual.
        for (int i = 0; i < row.failures; ++i) info->failNext(info::treeKind("8"), -9, "服务忙");
        const std::size_t before = infoRequests(info::kInfoTree).size();
        const std::size_t alertsBefore = alertMessages().size();
        tapFirstLevel(3);
        ASSERT_TRUE(settle());
        const auto asked = infoRequests(info::kInfoTree);
        std::size_t menuAsked = 0;
        // Adds one for each new request that names "8", leaving out those the same tap may cause
        // for a child's articles.
        for (std::size_t i = before; i < asked.size(); ++i) menuAsked += asked[i].field("HsString") == "8";
        // Both rows end at three: two failures and a success, or three failures with no fourth
        // attempt.
        EXPECT_EQ(menuAsked, 3u);
        if (row.messageShown) {
            ASSERT_EQ(alertMessages().size(), alertsBefore + 1);
            EXPECT_EQ(alertMessages().back(), "资讯:无资讯信息!");
            // The row before filled this list with "80" and "82", so an empty list shows that the
            // final failure does not leave old children on display.
            EXPECT_TRUE(centre()->secondMenuArray.empty());
        } else {
            EXPECT_EQ(alertMessages().size(), alertsBefore);
            EXPECT_EQ(sites(centre()->secondMenuArray), (std::vector<std::string>{"80", "82"}));
        }
        EXPECT_FALSE(centre()->IsLoadingData());
    }
}

TEST_F(ZXCenterTest, AnOwnStockListThatFailsNamesTheColumn) {
    launchApp("zixuan10002&新闻信息&1004&2");
    setOwnStocks({"600000"});
    showCentre();
    // With this single right the held-stock menu is not listed, so row 0 is the own-stock menu.
    tapFirstLevel(0);
    ASSERT_TRUE(settle());
    ASSERT_EQ(sites(centre()->secondMenuArray), (std::vector<std::string>{"zixuan10002"}));
    // Three failures use up all the attempts of one tap, so the next tap is answered normally.
    for (int i = 0; i < 3; ++i) info->failNext(info::kHeldStockKind, -9, "服务忙");
    tapSecondLevel(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(infoRequests(info::kHeldStockNews).size(), 3u);
    ASSERT_FALSE(alertMessages().empty());
    // The column name in the message is the one from the rights text given at launch.
    EXPECT_EQ(alertMessages().back(), "资讯:自选股子栏目 新闻信息 暂无资讯信息!");
    EXPECT_EQ(centre()->isUserStock, 0);
    // A list that comes in marks the own stocks as asked.
    tapSecondLevel(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(centre()->isUserStock, 1);
    EXPECT_EQ(centre()->thirdMenuArray.size(), 1u);
}

TEST(ZXCenterCodeListTest, OnlyWholeCodesEnterTheOwnStockList) {
    StockUserInfoList stocks;
    for (int i = 0; i < 40; ++i) {
        // Six digits and the closing zero.
        char code[7];
        std::snprintf(code, sizeof code, "%06d", 600000 + i);
        stocks.push_back(std::make_unique<StockUserInfo>(zxStock(kMarketShanghai, code)));
    }
    const std::string list = QMBVQPLZXCenterViewController::OwnStockCodeList(stocks);
    // Of the 40 codes 36 are taken, each with six digits and a comma: 252 characters. The other
    // four are dropped whole, so the list ends with "600035," and not with part of a code.
    EXPECT_EQ(list.size(), 36u * 7);
    EXPECT_EQ(list.substr(list.size() - 7), "600035,");
    EXPECT_TRUE(QMBVQPLZXCenterViewController::checkIsStock(list));

    struct Row {
        const char* text;
        bool valid;
    };
    // Digits, commas and a space pass; an empty text, a semicolon, a line break and other
    // characters fail.
    for (const Row& row : std::vector<Row>{{"600000,000001,", true},
                                           {"600000, 000001", true},
                                           {"", false},
                                           {"600000;", false},
                                           {"60000\r\n", false},
                                           {"股票", false}}) {
        EXPECT_EQ(QMBVQPLZXCenterViewController::checkIsStock(row.text), row.valid) << row.text;
    }
}
