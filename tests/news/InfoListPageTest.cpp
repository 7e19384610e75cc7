// The information title list of the quote panels: its requests by panel
// type, stock and column, the replies it lists (good, empty, error), the
// nested lists and article pages it opens through taps on its rows, and its
// paging; the requests are recorded at the information dispatcher.
#include "comm/ManagerTestSupport.h"
#include "comm/RequestTextSupport.h"
#include "core/QMBStringFunctions.h"
#include "news/QMBUIInfoContentViewController.h"
#include "news/QMBUIInfoContentWebViewController.h"
#include "news/QMBUIInformationViewController.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIWindow.h"
#include "shell/PageIds.h"
#include "shell/QMBUIBaseInfoView.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellHooks.h"
#include "support/TestSupport.h"
#include "testserver/AccountScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::NSIndexPath;

// The test sources are UTF-8 but the information server writes GBK, so text meant to look like the
// server's goes through here.
std::string serverGbk(const std::string& utf8) { return testserver::account::gbk(utf8.c_str()); }

// A list reply as the information server writes it: rows are UTF-8 here,
// "|"-joined, and go out in GBK.
std::string listReply(std::int32_t key, const std::vector<std::string>& rows, const std::string& extra = "") {
    // The key decides which page takes the reply. Lines passed as extra go before the grid and
    // must bring their own line end, as in "MaxCount=45\r\n". With no rows the grid is left out
    // entirely instead of being sent empty.
    std::string text = "Action=82\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=0\r\n" + extra;
    if (rows.empty()) return text;
    text += "<GRID0>";
    for (const std::string& row : rows) text += serverGbk(row) + "\r\n";
    return text + "</GRID0>\r\n";
}

// An empty message leaves the ErrorMessage line out, so a page can be tested with an error that
// explains nothing.
std::string errorReply(std::int32_t key, const std::string& errorNo, const std::string& message) {
    std::string text = "Action=82\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=" + errorNo + "\r\n";
    if (!message.empty()) text += "ErrorMessage=" + serverGbk(message) + "\r\n";
    return text;
}

// Hands the text to the information connection as a received record, so replies are handled at
// once and no server is needed.
void offer(const std::string& text) { mgrtest::offerRecord(*g_pExchangeCommZX, text); }

// The code must have at least six characters, since exactly six are copied. The zeroed structure
// supplies what follows them.
StockUserInfo stockOf(const char* code, const char* name) {
    StockUserInfo stock{};
    stock.m_ciStockCode.m_cCodeType = 0x1101;
    std::memcpy(stock.m_ciStockCode.m_cCode, code, 6);
    SetStockInfoName(std::string(name), &stock);
    return stock;
}

// The lines of a request before its "Reqno=" line, and after it up to the
// information header.
struct RequestLines {
    std::vector<std::string> before, after;
};

// Cuts a request at its "Reqno=" line and drops that line, so its number is never compared. The
// news panel's first request gives "Action=80", "MaxCount=1", "StartPos=0" before it and
// "HsString=", "Volume=19" after it. The closing header is checked here against the key, so
// callers need not do it.
RequestLines splitRequest(const std::string& text, std::int32_t key) {
    const std::vector<std::string> lines = reqtest::linesOf(text);
    const std::vector<std::string> header = reqtest::linesOf(reqtest::infoHeader(key));
    RequestLines out;
    std::size_t i = 0;
    for (; i < lines.size() && lines[i].rfind("Reqno=", 0) != 0; ++i) out.before.push_back(lines[i]);
    EXPECT_LT(i, lines.size()) << "no Reqno line: " << text;
    // The first step skips the Reqno line itself. The bound is written as a sum because these
    // sizes are unsigned: subtracting the header from a shorter request would wrap round to a huge
    // number.
    for (++i; i + header.size() < lines.size(); ++i) out.after.push_back(lines[i]);
    EXPECT_GE(lines.size(), header.size());
    // The expectation above records a failure but does not stop, so the size is tested again
    // before an iterator is moved back from the end.
    if (lines.size() >= header.size()) {
        EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(header.size()), lines.end()), header);
    }
    return out;
}

// Replaces the server with a recorder. A request is held until connected() brings the connection
// up, is then read from info->sent, and is answered by offer() with the key of the asking page.
// Between those steps a test can look at the waiting state.
class InfoListPageTest : public reqtest::RequestTextTest {
protected:
    void SetUp() override {
        RequestTextTest::SetUp();
        platform::UIAnimationService::shared().reset();
        window = platform::New<platform::UIWindow>(CGRectMake(0, 0, 1024, 768));
        window->makeKeyAndVisible();
        // From here on requests to the information dispatcher are recorded; the panels are built
        // later so that even their first request is caught.
        info = recordInfo();
    }
    // Panels are released before the window, and the loop runs once more so that work posted while
    // they went away is done before the base class takes its own support down.
    void TearDown() override {
        panels.clear();
        window.reset();
        platform::UIAnimationService::shared().reset();
        platform::UIApplication::sharedApplication().resetForTesting();
        loop->runPending();
        RequestTextTest::TearDown();
    }

    // The information connection comes up: waiting pages send.
    void connected() { mgrtest::connectionUp(*info); }
    // The one request sent since the last call.
    std::string takeSent() {
        // Expects exactly one request, so a page that asks twice fails here. The record is cleared
        // afterwards, which lets the next call count from zero; with nothing sent it returns an
        // empty string.
        connected();
        EXPECT_EQ(info->sent.size(), 1u);
        const std::string last = info->sent.empty() ? std::string() : info->sent.back();
        info->sent.clear();
        return last;
    }

    // The information panel (its own navigation) of the type, on the stock.
    QMBUIBaseInfoView* infoPanel(int type, const StockUserInfo& stock) {
        // The type is set first and the stock is given before RequestData, since both shape the
        // request. The panel is kept in panels, so the returned pointer stays good until TearDown
        // even if a test takes the view off the window.
        auto panel = platform::New<QMBUIBaseInfoView>(CGRectMake(0, 400, 560, 300));
        panel->setInfoType(type);
        panel->NewDispObject(CGRectMake(0, 0, 560, 300), 0);
        window->addSubview(panel);
        panel->setFrame(panel->frame());
        panel->SetStock(&stock);
        panel->RequestData(&stock);
        finishAnimations();
        panels.push_back(panel);
        return panel.get();
    }
    // The latest-news panel (no navigation) of the type, on the stock.
    QMBUIBaseInfoViewEx* latestPanel(int type, const StockUserInfo& stock) {
        // Differs from infoPanel() in the panel class: this one holds its list directly, so
        // columns have nowhere to open and articles need another place to appear.
        auto panel = platform::New<QMBUIBaseInfoViewEx>(CGRectMake(600, 100, 400, 400));
        panel->setInfoType(type);
        panel->NewDispObject(CGRectMake(0, 0, 400, 400), 0);
        window->addSubview(panel);
        panel->setFrame(panel->frame());
        panel->SetStock(&stock);
        panel->RequestData(&stock);
        panels.push_back(panel);
        return panel.get();
    }
    static QMBUIInformationViewController* listOf(QMBUIBaseInformationViewController* page) {
        return dynamic_cast<QMBUIInformationViewController*>(page);
    }
    // The page on top of the panel's navigation.
    static QMBUIBaseInformationViewController* topOf(QMBUIBaseInfoView* panel) {
        // The result is null when the top controller is not an information page, so callers
        // compare or cast it before use.
        return dynamic_cast<QMBUIBaseInformationViewController*>(panel->pNavVC()->topViewController());
    }
    // A tap in the middle of a row of the list, through the window.
    void tapRow(QMBUIInformationViewController* list, int row) {
        // A failed assertion leaves only this helper, not the calling test; it keeps a null list
        // from being used here.
        ASSERT_NE(list, nullptr);
        platform::UITableView* table = list->m_tableView();
        const CGRect r = table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
        const CGPoint p = table->convertPointToView(CGPointMake(r.origin.x + 120, r.origin.y + r.size.height / 2), nullptr);
        tap(p);
    }
    // Began and ended touches at the same point make a tap. The pending work then runs the
    // selection, and finishing the animations puts the pushed or popped page in its final place
    // before the test looks at it.
    void tap(CGPoint p) {
        window->sendTouch(1, platform::UITouchPhaseBegan, p);
        window->sendTouch(1, platform::UITouchPhaseEnded, p);
        loop->runPending();
        finishAnimations();
    }
    // Reads the cell the table would show and not the entry behind it, so blank filler rows can be
    // checked as well.
    static std::string rowText(QMBUIInformationViewController* list, int row) {
        platform::UITableViewCell* cell = list->m_tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
        return cell ? cell->textLabel()->text() : "<no cell>";
    }
    void finishAnimations() { platform::UIAnimationService::shared().finishAll(); }

    testsupport::ScopedVirtualRunLoop loop;
    std::shared_ptr<platform::UIWindow> window;
    // Set in SetUp and not owned by this class. A test changes its answer field to make the
    // session refuse requests.
    reqtest::RecordingDispatcher* info = nullptr;
    std::vector<std::shared_ptr<platform::UIView>> panels;
    const StockUserInfo pufa = stockOf("600000", "浦发银行");
};

// Rows of a first page: a column with its count, an article, and rows the
// list skips.
const std::vector<std::string> kRows = {
    "C01|公司公告(3)|0||1|(3)",       // a column: the count leaves its title
    "A01|年报摘要|2026-12-15|09:30|0",  // an article
    "A02|短行|x",                        // too few cells
    "|无编号|x|x|0",                     // no id
    "A03|无标记|x|x|",                   // no node flag
    "A04|链接)(中间)(尾|x|x|0||u|http://x", // file cells are not this list's
};

}  // namespace

TEST_F(InfoListPageTest, EachPanelAsksByItsTypeStockAndColumn) {
    struct Case {
        const char* name;
        bool latest;
        int type;
        std::vector<std::string> before, after;
    };
    // The general columns go out as action 80 and name no stock, while the F10 ones use 81 with
    // the stock code. The top lists send an empty HsString; the latest-news panels start inside a
    // fixed column, 4 or 10005. The stock's latest news is the one case here with a MaxCount of 19
    // instead of 1.
    const Case cases[] = {
        {"news panel: no stock", false, 1, {"Action=80", "MaxCount=1", "StartPos=0"}, {"HsString=", "Volume=19"}},
        {"F10 panel: the stock's columns", false, 0, {"Action=81", "StockCode=600000", "MaxCount=1", "StartPos=0"},
         {"HsString=", "Volume=19"}},
        {"latest news: column 4", true, 1, {"Action=80", "MaxCount=1", "StartPos=0"}, {"HsString=4", "Volume=19"}},
        {"latest news of the stock: column 10005", true, 0,
         {"Action=82", "StockCode=600000", "MaxCount=19", "StartPos=0"}, {"HsString=10005", "Volume=19"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBUIBaseInformationViewController* page =
            c.latest ? latestPanel(c.type, pufa)->pInfoVC() : infoPanel(c.type, pufa)->pInfoVC();
        QMBUIInformationViewController* list = listOf(page);
        ASSERT_NE(list, nullptr) << "the page factory makes the list";
        EXPECT_EQ(list->m_nType(), c.type);
        EXPECT_TRUE(list->IsLoadingData());
        // The list was loading before this call, so the overlay starts when the panel asks and not
        // when the request leaves.
        const RequestLines lines = splitRequest(takeSent(), list->GetRequesterKey());
        EXPECT_EQ(lines.before, c.before);
        EXPECT_EQ(lines.after, c.after);
        // Until a reply comes, the list holds one placeholder entry, which is what the first row
        // shows.
        EXPECT_EQ(list->m_myarray().size(), 1u);
        EXPECT_EQ(rowText(list, 0), QMBUIInformationViewController::kWaitingTitle);
        // Takes the panel off the window for the next case, though panels still holds it. If an
        // earlier page asked again on a later connected(), takeSent() would count more than one
        // request and fail.
        window->subviews().back()->removeFromSuperview();
    }
}

TEST_F(InfoListPageTest, ARequestTheSessionDoesNotTakeIsSaidOnceAndTheOverlayEnds) {
    struct Case {
        const char* name;
        bool latest;
        int type;
    };
    const Case cases[] = {{"news panel", false, 1}, {"F10 panel", false, 0}, {"latest news of the stock", true, 0}};
    // Collects what would be reported to the user, so that the wording and the number of messages
    // can both be checked.
    mgrtest::ScopedReports reports;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.reports.clear();
        // An answer of 0 makes the recorder behave like a session that does not take the request.
        // It is set before the panel exists so that the first attempt already meets it.
        info->answer = 0;
        QMBUIBaseInformationViewController* page =
            c.latest ? latestPanel(c.type, pufa)->pInfoVC() : infoPanel(c.type, pufa)->pInfoVC();
        QMBUIInformationViewController* list = listOf(page);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->IsLoadingData());
        connected();
        EXPECT_FALSE(list->IsLoadingData()) << "nothing will answer it";
        EXPECT_EQ(reports.reports, std::vector<std::string>{"not sent on info"});
        // A second connection must not bring the refused request back: the page has given it up,
        // and only the user's refresh makes a new one.
        connected();
        EXPECT_EQ(reports.reports, std::vector<std::string>{"not sent on info"}) << "said once, not asked again";

        // 刷新 asks again once the session takes it.
        info->answer = 1;
        // Whatever the refused attempt left in the record is dropped, so that takeSent() counts
        // the refreshed request alone.
        info->sent.clear();
        list->OnReflush();
        const std::vector<std::string> asked = splitRequest(takeSent(), list->GetRequesterKey()).before;
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front(), c.latest ? "Action=82" : (c.type == 1 ? "Action=80" : "Action=81"));
        // The list of reports still has its one old entry, so the successful retry adds no
        // message.
        EXPECT_EQ(reports.reports, std::vector<std::string>{"not sent on info"});
        window->subviews().back()->removeFromSuperview();
    }
}

TEST_F(InfoListPageTest, ARepliedListShowsItsEntriesInAtLeastSevenRows) {
    QMBUIInformationViewController* list = listOf(infoPanel(0, pufa)->pInfoVC());
    takeSent();
    // A reply with a key one higher belongs to another requester. The list has to ignore it and go
    // on waiting.
    offer(listReply(list->GetRequesterKey() + 1, kRows));
    EXPECT_TRUE(list->IsLoadingData()) << "another key's reply is not the list's";
    offer(listReply(list->GetRequesterKey(), kRows, "MaxCount=45\r\n"));
    EXPECT_FALSE(list->IsLoadingData());
    // Of the six rows in kRows the column C01 and the articles A01 and A04 remain. The rows with
    // too few cells, without an id and without a node flag are skipped and leave no gap, so A04
    // becomes entry 2.
    ASSERT_EQ(list->m_myarray().size(), 3u);
    // The total comes from the MaxCount line of the reply and is independent of the three entries
    // actually listed.
    EXPECT_EQ(list->m_pInfoBase()->m_nHaveMax, 45);
    const struct {
        int row;
        std::string text;
        bool accessory;
    } rows[] = {{0, "公司公告", true}, {1, "年报摘要", true}, {2, "链接)(中间)(尾", true}, {3, "", false}, {5, "", false}};
    // Three entries are filled up to seven rows. The filler rows do have cells, but with no text
    // and no accessory, as rows 3 and 5 show.
    EXPECT_EQ(list->m_tableView()->numberOfRowsInSection(0), 7);
    for (const auto& r : rows) {
        EXPECT_EQ(rowText(list, r.row), r.text) << "row " << r.row;
        platform::UITableViewCell* cell = list->m_tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(r.row, 0));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->accessoryView() != nullptr, r.accessory) << "row " << r.row;
        if (cell->accessoryView()) {
            // The tag carries the row number on top of 10000, so row 2 has 10002. Code that looks
            // up or handles the accessory by tag depends on this offset.
            EXPECT_EQ(cell->accessoryView()->tag(), 10000 + r.row);
        }
    }
    // The count is cut from the title shown in row 0 but kept in its own field, with its brackets.
    EXPECT_EQ(list->m_myarray()[0]->m_newsSubCount, "(3)");
    EXPECT_TRUE(list->m_pTextView()->isHidden());

    // No rows: the list empties and the table still shows seven blank rows.
    list->OnReflush();
    takeSent();
    // A good reply without a grid must clear the three entries of the reply before it; keeping
    // them would show old news as current.
    offer(listReply(list->GetRequesterKey(), {}));
    EXPECT_TRUE(list->m_myarray().empty());
    EXPECT_EQ(list->m_tableView()->numberOfRowsInSection(0), 7);
    EXPECT_EQ(rowText(list, 0), "");
}

TEST_F(InfoListPageTest, AnErrorReplyTakesThePlaceOfTheTableUntilTheNextGoodReply) {
    struct Case {
        const char* errorNo;
        std::string message;
    };
    // The error numbers differ, yet all are shown the same way. The last case has no message, so
    // the text view must still replace the table although it has nothing to say.
    const Case cases[] = {{"-1", "资讯服务暂停"}, {"-204007", "会话已结束"}, {"-3", ""}};
    QMBUIInformationViewController* list = listOf(infoPanel(0, pufa)->pInfoVC());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errorNo);
        list->OnReflush();
        takeSent();
        offer(errorReply(list->GetRequesterKey(), c.errorNo, c.message));
        EXPECT_FALSE(list->IsLoadingData());
        ASSERT_EQ(list->m_myarray().size(), 1u);
        // The entries are replaced by a single one marked -1, which is not an entry that can be
        // opened.
        EXPECT_EQ(list->m_myarray()[0]->m_nIsIndex, -1);
        EXPECT_EQ(list->m_pTextView()->text(), c.message);
        EXPECT_FALSE(list->m_pTextView()->isHidden());
        EXPECT_TRUE(list->m_tableView()->isHidden());

        list->OnReflush();
        takeSent();
        // A good reply after each error checks the way back: the table returns, the text view is
        // hidden and its old message is cleared, so it cannot reappear with a later error that has
        // no text.
        offer(listReply(list->GetRequesterKey(), kRows));
        EXPECT_FALSE(list->m_tableView()->isHidden());
        EXPECT_TRUE(list->m_pTextView()->isHidden());
        EXPECT_EQ(list->m_pTextView()->text(), "");
        EXPECT_EQ(list->m_myarray().size(), 3u);
    }
}

TEST_F(InfoListPageTest, ChoosingAColumnOpensANestedListOnThePanelsNavigation) {
    QMBUIBaseInfoView* panel = infoPanel(0, pufa);
    QMBUIInformationViewController* list = listOf(panel->pInfoVC());
    takeSent();
    // At this point the only row is the placeholder, which a user can touch while the list loads.
    // It must neither push a page nor send a request.
    tapRow(list, 0);
    EXPECT_EQ(topOf(panel), list) << "the waiting entry opens nothing";
    EXPECT_TRUE(info->sent.empty());

    offer(listReply(list->GetRequesterKey(), kRows));
    tapRow(list, 0);
    QMBUIInformationViewController* nested = listOf(topOf(panel));
    ASSERT_NE(nested, nullptr);
    // A cast that succeeds is not enough, because the first list has the same type; the page must
    // also be a different object.
    ASSERT_NE(nested, list);
    EXPECT_EQ(list->m_selectRow(), 0);
    EXPECT_TRUE(nested->m_bHaveReturn);
    EXPECT_EQ(nested->m_nType(), 0);
    EXPECT_EQ(nested->title(), "F10");
    // The builder keeps the name as GBK bytes in a fixed buffer, so the expected name is converted
    // before comparing. It also shows that the stock was passed on to the nested list.
    EXPECT_EQ(QMBBufferText(nested->m_pInfoBase()->m_sStockName), serverGbk("浦发银行"));
    const RequestLines lines = splitRequest(takeSent(), nested->GetRequesterKey());
    // Inside a column the request changes: action 82 with a MaxCount of 19 and the column's id,
    // where the top F10 list sent action 81 with an empty id.
    EXPECT_EQ(lines.before, (std::vector<std::string>{"Action=82", "StockCode=600000", "MaxCount=19", "StartPos=0"}));
    EXPECT_EQ(lines.after, (std::vector<std::string>{"HsString=C01", "Volume=19"}));

    // Its return button goes back to the list, which asks again.
    auto* back = dynamic_cast<platform::UIButton*>(nested->navigationItem()->titleView()->viewWithTag(256));
    ASSERT_NE(back, nullptr);
    // A null target view means window coordinates, which the touch needs. The button sits in the
    // title view of the page's navigation item, not in the page's own view.
    const CGRect b = back->convertRectToView(back->bounds(), nullptr);
    tap(CGPointMake(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2));
    finishAnimations();
    EXPECT_EQ(topOf(panel), list);
    // Coming back makes the list send its own request again, still under its own key and with
    // action 81, and not the nested column's.
    EXPECT_EQ(splitRequest(takeSent(), list->GetRequesterKey()).before.front(), "Action=81");

    // A list outside a navigation ignores columns.
    QMBUIInformationViewController* latest = listOf(latestPanel(0, pufa)->pInfoVC());
    takeSent();
    offer(listReply(latest->GetRequesterKey(), kRows));
    // The selection is called directly here, without a touch, so the result depends on the handler
    // alone. connected() follows to flush out a request that might be waiting.
    latest->DealSelectRow(NSIndexPath::indexPathForRow(0, 0));
    connected();
    EXPECT_TRUE(info->sent.empty());
}

TEST_F(InfoListPageTest, ChoosingAnArticleOpensThePageOfTheListsType) {
    struct Case {
        int type;
        bool html;
    };
    // Type 0 lists open the plain text page and type 1 lists the web page; the rest of the loop
    // checks what the two have in common.
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.type);
        QMBUIBaseInfoView* panel = infoPanel(c.type, pufa);
        QMBUIInformationViewController* list = listOf(panel->pInfoVC());
        takeSent();
        offer(listReply(list->GetRequesterKey(), kRows));
        tapRow(list, 1);
        QMBUIBaseInformationViewController* page = topOf(panel);
        auto* plain = dynamic_cast<QMBUIInfoContentViewController*>(page);
        auto* web = dynamic_cast<QMBUIInfoContentWebViewController*>(page);
        ASSERT_TRUE(c.html ? web != nullptr : plain != nullptr);
        // The cast gives both branches one common type, which the conditional operator needs for
        // two unrelated page classes.
        QMBInfoRequestPage* article = c.html ? static_cast<QMBInfoRequestPage*>(web) : plain;
        EXPECT_TRUE(article->m_bHaveReturn);
        EXPECT_TRUE(article->m_bShowInViewNoNav);
        QMBCInfoBase* builder = article->m_pInfoBase();
        // For an article the builder counts within the list it was opened from: the current
        // position is the tapped row 1 and the limit is the three listed entries. For a list the
        // same field holds the server's total.
        EXPECT_EQ(builder->m_nHaveCur, 1);
        EXPECT_EQ(builder->m_nHaveMax, 3);
        EXPECT_EQ(QMBBufferText(builder->m_sMenuID), "A01");
        const RequestLines lines = splitRequest(takeSent(), article->GetRequesterKey());
        // Both types send StartPos 1 for an article. The other values follow the panel type as
        // they do for lists: the stock code and 19 for F10, neither stock nor more than 1 for
        // news.
        const std::vector<std::string> expected =
            c.type == 0 ? std::vector<std::string>{"Action=82", "StockCode=600000", "MaxCount=19", "StartPos=1"}
                        : std::vector<std::string>{"Action=80", "MaxCount=1", "StartPos=1"};
        EXPECT_EQ(lines.before, expected);
        EXPECT_EQ(lines.after.front(), "HsString=A01");
        if (web) {
            EXPECT_EQ(web->m_cellIndex, 1);
            // The web page gets the list's entries along with the index, which lets it step to
            // neighbours without going back to the list.
            EXPECT_EQ(web->m_cellArray.size(), 3u);
            EXPECT_FALSE(web->tvContent()->isJavaScriptEnabled());
        }
        panel->removeFromSuperview();
    }
}

TEST_F(InfoListPageTest, AnArticleOfAListOutsideANavigationOpensInAFormSheet) {
    auto host = std::make_shared<platform::UIViewController>();
    window->setRootViewController(host);
    // The list has no navigation to push on, so the page is presented from this global controller.
    // It is a plain pointer to a controller that lives only in this test, hence the reset at the
    // end.
    g_pCurrentShowVC = host.get();
    QMBUIInformationViewController* latest = listOf(latestPanel(1, pufa)->pInfoVC());
    takeSent();
    offer(listReply(latest->GetRequesterKey(), kRows));
    tapRow(latest, 1);
    auto* nav = dynamic_cast<QMBUIBaseNavController*>(host->presentedViewController());
    ASSERT_NE(nav, nullptr);
    // The article is wrapped in a navigation controller of its own, so it is reached through the
    // root of the presented one.
    auto* web = dynamic_cast<QMBUIInfoContentWebViewController*>(nav->rootVC());
    ASSERT_NE(web, nullptr);
    // On a panel's navigation this flag is set; in the sheet it stays off, and the page has its
    // own title and the size checked below.
    EXPECT_FALSE(web->m_bShowInViewNoNav);
    EXPECT_EQ(web->title(), "最新资讯");
    EXPECT_EQ(testsupport::rectText(web->tvContent()->frame()), "0,0 540x580");
    g_pCurrentShowVC = nullptr;
}

TEST_F(InfoListPageTest, PagingMovesByNineteenRowsAndNeverPastEitherEnd) {
    QMBUIInformationViewController* list = listOf(infoPanel(0, pufa)->pInfoVC());
    takeSent();
    offer(listReply(list->GetRequesterKey(), kRows, "MaxCount=45\r\n"));
    struct Step {
        bool next;
        int startPos;  // -1: nothing sent
    };
    // With 45 rows in pages of 19 the starts are 0, 19 and 38. A further step would begin at 57,
    // beyond the total, so nothing is sent and the start stays at 38. That is why the next step
    // back asks for 19. Steps before 0 are refused the same way.
    const Step steps[] = {{false, -1}, {true, 19}, {true, 38}, {true, -1}, {false, 19}, {false, 0}, {false, -1}};
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n++);
        if (s.next)
            list->OnTurnPageNext();
        else
            list->OnTurnPageBack();
        // Needed in the silent steps too: without it a wrongly made request would stay held back
        // and the empty check would pass.
        connected();
        if (s.startPos < 0) {
            EXPECT_TRUE(info->sent.empty());
            continue;
        }
        ASSERT_EQ(info->sent.size(), 1u);
        const RequestLines lines = splitRequest(info->sent.back(), list->GetRequesterKey());
        info->sent.clear();
        EXPECT_EQ(lines.before.back(), "StartPos=" + std::to_string(s.startPos));
        // Every request is answered before the next step, so the list is never paging while it
        // loads, and the total of 45 is set again each time.
        offer(listReply(list->GetRequesterKey(), kRows, "MaxCount=45\r\n"));
    }
}

TEST_F(InfoListPageTest, TheHtmlPageStepsOnlyWhileTheBuilderMovesAndNeverPastAnEnd) {
    QMBUIBaseInfoView* panel = infoPanel(1, pufa);
    QMBUIInformationViewController* list = listOf(panel->pInfoVC());
    takeSent();
    offer(listReply(list->GetRequesterKey(), kRows));
    // Row 2 is A04, the last entry after the skipped rows are left out, so the page opens at the
    // upper end and the first step forward has to be refused.
    tapRow(list, 2);
    auto* web = dynamic_cast<QMBUIInfoContentWebViewController*>(topOf(panel));
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(splitRequest(takeSent(), web->GetRequesterKey()).after.front(), "HsString=A04");
    struct Step {
        bool next;
        int index;
        const char* sent;  // nullptr: nothing sent
    };
    // The walk goes from 2 down to 0 and back, with one refused step at each end. Index 0 is a
    // column, and stepping does not skip it: it is asked for by its id C01 like an article.
    const Step steps[] = {{true, 2, nullptr},     {false, 1, "HsString=A01"}, {false, 0, "HsString=C01"},
                          {false, 0, nullptr},    {true, 1, "HsString=A01"},  {true, 2, "HsString=A04"},
                          {true, 2, nullptr}};
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n++);
        if (s.next)
            web->OnTurnPageNext();
        else
            web->OnTurnPageBack();
        connected();
        // The page's index and the builder's position must move together. If one moved at a
        // refused step, the next request would name the wrong entry.
        EXPECT_EQ(web->m_cellIndex, s.index);
        EXPECT_EQ(web->m_pInfoBase()->m_nHaveCur, s.index);
        if (!s.sent) {
            EXPECT_TRUE(info->sent.empty());
            continue;
        }
        ASSERT_EQ(info->sent.size(), 1u);
        EXPECT_EQ(splitRequest(info->sent.back(), web->GetRequesterKey()).after.front(), s.sent);
        // No reply is offered between the steps, so moving on does not depend on the earlier
        // article having arrived.
        info->sent.clear();
    }
}

TEST_F(InfoListPageTest, TheHtmlPageShowsTheReplyOrItsErrorAsAnEscapedPage) {
    QMBUIBaseInfoView* panel = infoPanel(1, pufa);
    QMBUIInformationViewController* list = listOf(panel->pInfoVC());
    takeSent();
    // The first title carries a bracketed prefix and a tag, so the head of the page shows both the
    // cutting and the escaping.
    offer(listReply(list->GetRequesterKey(), {"A01|【12-15】要闻<b>|x|x|0", "A02|次条|x|x|0"}));
    tapRow(list, 0);
    auto* web = dynamic_cast<QMBUIInfoContentWebViewController*>(topOf(panel));
    ASSERT_NE(web, nullptr);
    struct Case {
        std::string reply;
        std::vector<std::string> shown;  // pieces of the page, in order
    };
    // The key belongs to the page and not to a single request, so one value serves for all the
    // replies below.
    const std::int32_t key = web->GetRequesterKey();
    const std::string ok = "Action=80\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=0\r\n<GRID0>";
    // In the first reply the head comes from the tapped entry, "【12-15】要闻<b>", less its prefix and
    // escaped, and not from the "x" after 标题. The date in brackets fills the time, and the line
    // end before "& end" becomes "</p><p>". The second reply is an error, whose message is escaped
    // as well.
    const Case cases[] = {
        {ok + serverGbk("(2026-12-15)标题:x\r\n<script>alert(1)</script>\r\n& end") + "</GRID0>\r\n",
         {">要闻&lt;b&gt;</font>", ">2026-12-15</font>", "&lt;script&gt;alert(1)&lt;/script&gt;</p><p>&amp; end"}},
        {errorReply(key, "-2", "<i>暂停</i>"), {">温馨提示</font>", "&lt;i&gt;暂停&lt;/i&gt;"}},
    };
    for (const Case& c : cases) {
        // The page is made to wait again before each reply, so that the end of loading can be put
        // down to that reply.
        web->OnReflush();
        takeSent();
        EXPECT_TRUE(web->IsLoadingData());
        offer(c.reply);
        EXPECT_FALSE(web->IsLoadingData());
        // Each search starts where the piece before was found, which checks the order as well as
        // the presence. Once a piece is missing, the later ones fail too.
        std::size_t at = 0;
        for (const std::string& piece : c.shown) {
            at = web->shownHTML().find(piece, at);
            EXPECT_NE(at, std::string::npos) << piece << " in " << web->shownHTML();
        }
        // Neither raw script markup nor an unfilled slot may remain, whichever of the two replies
        // was shown.
        EXPECT_EQ(web->shownHTML().find("<script>"), std::string::npos);
        EXPECT_EQ(web->shownHTML().find("[-"), std::string::npos);
    }
    // With m_nType 0 the page renders nothing but errors.
    const std::string before = web->shownHTML();
    web->setM_nType(0);
    web->OnReflush();
    takeSent();
    // The same good reply that filled the page in the loop now has to leave it alone, so the type
    // alone makes the difference. The page compared with is the error page of the last case.
    offer(cases[0].reply);
    EXPECT_EQ(web->shownHTML(), before);
}

TEST_F(InfoListPageTest, ThePlainPageShowsTheReplyTextOrItsError) {
    QMBUIBaseInfoView* panel = infoPanel(0, pufa);
    QMBUIInformationViewController* list = listOf(panel->pInfoVC());
    takeSent();
    offer(listReply(list->GetRequesterKey(), kRows));
    tapRow(list, 1);
    auto* plain = dynamic_cast<QMBUIInfoContentViewController*>(topOf(panel));
    ASSERT_NE(plain, nullptr);
    // Checked before anything is sent, so the waiting text is there from the moment the page
    // opens.
    EXPECT_EQ(plain->tvContent()->text(), QMBUIInfoContentViewController::kWaitingText);
    EXPECT_FALSE(plain->tvContent()->isEditable());
    takeSent();
    const std::int32_t key = plain->GetRequesterKey();
    struct Case {
        std::string reply;
        std::string text;
    };
    // A text view needs no escaping, so the tags stay as they came and only "\r\n" turns into
    // "\n". A reply without a grid empties the text left by the error before it. The bytes 0x80
    // and 0xFF, which do not decode, become one U+FFFD each, and the characters after them
    // survive, in the body and in the error message alike.
    const Case cases[] = {
        {"Action=82\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=0\r\n<GRID0>" + serverGbk("年报<b>正文</b>\r\n第二行") +
             "</GRID0>\r\n",
         "年报<b>正文</b>\n第二行"},
        {errorReply(key, "-1", "文章不存在"), "文章不存在"},
        {"Action=82\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=0\r\n", ""},
        {"Action=82\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=0\r\n<GRID0>" + serverGbk("年报") + "\x80" +
             serverGbk("正文") + "</GRID0>\r\n",
         "年报\uFFFD正文"},
        {"Action=82\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=-1\r\nErrorMessage=" + serverGbk("文章") +
             "\xFF" + serverGbk("不存在") + "\r\n",
         "文章\uFFFD不存在"},
    };
    for (const Case& c : cases) {
        plain->OnReflush();
        takeSent();
        // Another requester's error comes first and must neither end the waiting nor put its
        // message on the page.
        offer(errorReply(key + 1, "-1", "别人的"));
        EXPECT_TRUE(plain->IsLoadingData());
        offer(c.reply);
        EXPECT_FALSE(plain->IsLoadingData());
        EXPECT_EQ(plain->tvContent()->text(), c.text);
    }
    // Stepping: the next article, then nothing past the last.
    plain->OnTurnPageNext();
    // The page was opened at entry 1, so the next one is A04, the last of the three. After it a
    // further step sends nothing, and connected() makes sure that no request is merely waiting.
    EXPECT_EQ(splitRequest(takeSent(), key).after.front(), "HsString=A04");
    plain->OnTurnPageNext();
    connected();
    EXPECT_TRUE(info->sent.empty());
}
