// The communication test page: its controls, the raw request it sends over
// the information connection to the loopback server (nothing added but the
// requester key, GBK on the wire), and the reply shown in its web view with
// every server text escaped, hostile values included.
#include "comm/CommNotifyInfo.h"
#include "comm/ManagerProbe.h"
#include "comm/ManagerTestSupport.h"
#include "core/FreshDocuments.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCSystermConfig.h"
#include "platform/ui/QtViews.h"
#include "settings/QMBUIServiceCenterViewController.h"
#include "settings/QMBUITestMobileStockCommViewController.h"
#include "settings/SettingsShellHooks.h"
#include "shell/QMBPageInfoItem.h"
#include "shell/ShellHooks.h"
#include "testserver/AccountScript.h"
#include "testserver/InfoScript.h"
#include "testserver/TestServer.h"
#include "../ui/UITestSupport.h"
#include "SettingsPageFixture.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using platform::MsgParam;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateNormal;
using platform::UIInterfaceOrientationPortrait;
using platform::UIWebView;
using platform::UIWebViewDelegate;
using platform::grabView;
using testserver::Channel;
using testserver::ReplyText;
using testserver::TradeReply;
using testserver::TradeRequest;
using testsupport::processEventsUntil;

using Page = QMBUITestMobileStockCommViewController;
namespace info = testserver::info;

namespace {

// A hung engine ends the run; a working one answers long before.
constexpr double kWebGuardSeconds = 30.0;

// Turns UTF-8 source text into the GBK bytes the server side sends and receives. The result is raw
// bytes, so it must not be compared with text shown on the page.
std::string gbk(const char* utf8) { return testserver::account::gbk(utf8); }

// Joins the page to a scripted server on the loopback address. Tests go one of two ways: send()
// presses the button and waits until the request has crossed a real connection, while offer()
// skips the connection and hands the page a parsed reply. Replies are matched by the page's
// requester key, so a reply made by hand has to carry key().
class CommTestPageTest : public SettingsPageTest {
protected:
    void SetUp() override {
        SettingsPageTest::SetUp();
        testserver::installInfoScript(server);
        // Port 0 lets the system choose a free one, so the number can be read only after listening
        // has succeeded.
        ASSERT_TRUE(server.listen(Channel::Info, 0));
        QMBCCommDataManager::InitAllComm();
        // Has to follow both listen, which fixes the port, and InitAllComm, which sets up the
        // managers.
        QMBCCommDataManager::SetZXAddress("127.0.0.1", server.port(Channel::Info), true);
    }
    void TearDown() override {
        // A test that never opens the page leaves the pointer null. The view leaves the window
        // before the page that owns it is released.
        if (page) page->view()->removeFromSuperview();
        page.reset();
        SettingsPageTest::TearDown();
    }
    // The appearance call is made by hand because no controller does it here; hiding the page by
    // the matching call is what takes it off the connection.
    void open() {
        page = std::make_shared<Page>();
        window->addSubview(page->view());
        page->viewDidAppear(false);
        loop->runPending();
    }
    // Presses "Send" and waits for the request to reach the server.
    const TradeRequest* send() {
        // Taken before the press, so an earlier request in the same test cannot be mistaken for
        // the new one.
        const std::size_t before = server.tradeRequests().size();
        page->btnSendData->sendActionsForControlEvents(UIControlEventTouchUpInside);
        // A connection already up reports again a tenth of a second later.
        loop->advance(0.1);
        // Gives null when nothing arrives in time. Otherwise the pointer leads into the server's
        // list and should be read before the next request comes in.
        if (!processEventsUntil([&] { return server.tradeRequests().size() > before; })) return nullptr;
        return &server.tradeRequests().back();
    }
    // A parsed reply from its text, offered to the page.
    std::uint32_t offer(const std::string& text) {
        // A copy, because the record is built on a writable buffer. It lives until the page has
        // answered.
        std::string bytes = text;
        CommNotifyInfo record = CommReceivedRecord(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        // Passed to the page by address, as the connection would pass it, and valid for this one
        // call. The answer is 1 when the page accepts the reply and 0 for an error or for somebody
        // else's reply.
        QMBCJyDataParse parse;
        parse.NewExecute(&record);
        return page->OnCommNotify(MsgParam(&parse), &record);
    }
    // The key as a reply carries it in IphoneKey and as a request ends with it.
    std::string key() const { return std::to_string(page->GetRequesterKey()); }

    // Declared first, so it is destroyed last, after the page and the communication objects that
    // talk to it.
    testserver::TestServer server{mgrtest::kKey};
    mgrtest::ScopedComm comm;
    std::shared_ptr<Page> page;
};

TEST_F(CommTestPageTest, ControlsAreLaidOutInTheCentre) {
    open();
    EXPECT_EQ(page->m_bIsInfoComm, 1);
    ASSERT_TRUE(page->backView && page->btnSendData && page->tfSendText && page->tfRecvText);
    std::string shown = page->tfSendText->text();
    std::string expected = Page::kDefaultRequest;
    // Carriage returns are dropped from both texts, since the field may keep its line breaks in
    // another form.
    std::erase(shown, '\r');
    std::erase(expected, '\r');
    EXPECT_EQ(shown, expected) << "line breaks aside";
    EXPECT_EQ(page->btnSendData->titleForState(UIControlStateNormal), "Send");
    // The left pane and the button keep their sizes and the right pane takes the rest: it starts
    // at 330 and ends at 886, 8 points short of 894. Both panes are 600 - 50 = 550 high.
    page->SetViewSize(CGRectMake(0, 0, 894, 600));
    EXPECT_TRUE(CGRectEqualToRect(page->backView->frame(), CGRectMake(0, 0, 894, 600)));
    EXPECT_TRUE(CGRectEqualToRect(page->btnSendData->frame(), CGRectMake(4, 5, 200, 30)));
    EXPECT_TRUE(CGRectEqualToRect(page->tfSendText->frame(), CGRectMake(4, 40, 320, 550)));
    EXPECT_TRUE(CGRectEqualToRect(page->tfRecvText->frame(), CGRectMake(330, 40, 556, 550)));
    EXPECT_TRUE(page->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationPortrait));
}

TEST_F(CommTestPageTest, DefaultRequestGoesOutRawAndItsTableIsShown) {
    open();
    const TradeRequest* sent = send();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->channel, Channel::Info);
    // Compared as a whole, so anything added to the typed text besides the key line would fail.
    EXPECT_EQ(sent->text, std::string(Page::kDefaultRequest) + "\r\niphonekey=" + key());
    EXPECT_FALSE(sent->hasField("Reqno")) << "no request number";
    EXPECT_FALSE(sent->hasField("mobilecode")) << "no common header";
    EXPECT_NE(sent->grid.find("<func_id>99040201</func_id>"), std::string::npos);
    // An empty text means that no reply has been shown yet, so this waits for the first one.
    ASSERT_TRUE(processEventsUntil([&] { return !page->shownHtml().empty(); }));
    // Each cell is closed by a bar and each row by a line break, the last ones too.
    EXPECT_EQ(page->shownHtml(), "<pre>序号|功能|状态|\r\n1|行情服务|正常|\r\n2|交易服务|正常|\r\n3|资讯服务|正常|\r\n"
                                 "4|视频服务|维护中|\r\n</pre>");
    EXPECT_FALSE(page->IsLoadingData()) << "the overlay went with the reply";
}

TEST_F(CommTestPageTest, TypedTextGoesOutAsGbkAndAnEmptyTextStillCarriesTheKey) {
    // A lone line feed becomes a carriage return and line feed, while a pair already typed is not
    // doubled. An empty text still sends the line break before the key.
    const struct {
        const char* name;
        std::string typed;
        std::string onTheWire;  // before "\r\niphonekey="
    } cases[] = {
        {"Chinese", "Action=20106\r\nfilename=报告.pdf", "Action=20106\r\nfilename=" + gbk("报告.pdf")},
        {"empty", "", ""},
        {"line feeds typed", "Action=1\nA=2\r\nB=3", "Action=1\r\nA=2\r\nB=3"},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page->tfSendText->setText(c.typed);
        const TradeRequest* sent = send();
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(sent->text, c.onTheWire + "\r\niphonekey=" + key());
        // A text without an action gets no answer: the user cancels the wait.
        page->OnDealCancel();
    }
}

TEST_F(CommTestPageTest, SendPressedTwiceBeforeTheConnectionSendsOnce) {
    server.setConnectionSetup(Channel::Info, {true, false});  // receives, answers nothing
    open();
    page->btnSendData->sendActionsForControlEvents(UIControlEventTouchUpInside);
    page->btnSendData->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_TRUE(processEventsUntil([&] { return server.tradeRequests().size() == 1; }));
    // Waiting for one request would succeed even if a second were on its way; settling gives that
    // one time to arrive before the count is read again.
    ASSERT_TRUE(testsupport::settle());
    EXPECT_EQ(server.tradeRequests().size(), 1u);
    EXPECT_TRUE(page->IsLoadingData()) << "still waiting for the reply";
}

TEST_F(CommTestPageTest, RepliesAreShownEscaped) {
    open();
    const std::string k = key();
    // The cases run in order on one page, and the last relies on that: a reply with a foreign key
    // must leave the text of the case before it. Names are put in upper case before they are
    // escaped, so "A<b" gives "A&lt;B" and not a broken entity. Bytes that fit neither encoding
    // are shown one character each, 0xFF as U+00FF. A negative ErrorNo returns 0 but still shows
    // its fields and raises the alert.
    const struct {
        const char* name;
        std::string reply;
        std::uint32_t result;
        std::string html;  // what the web view shows; "" = unchanged
        std::vector<std::string> alerts;
    } cases[] = {
        {"fields with markup in keys and values",
         ReplyText().field("Action", "1").field("IphoneKey", k).field("ErrorNo", "0")
             .field("Note", "<script>alert(1)</script>").field("A<b", "x&y \"q\" 'r'").text(),
         1,
         "ACTION=1<BR>IPHONEKEY=" + k + "<BR>ERRORNO=0<BR>NOTE=&lt;script&gt;alert(1)&lt;/script&gt;<BR>"
         "A&lt;B=x&amp;y &quot;q&quot; &#39;r&#39;<BR>",
         {}},
        {"GBK value",
         ReplyText().field("Action", "1").field("IphoneKey", k).field("Name", gbk("示例银行")).text(), 1,
         "ACTION=1<BR>IPHONEKEY=" + k + "<BR>NAME=示例银行<BR>", {}},
        {"grid text with markup",
         ReplyText().field("Action", "1").field("IphoneKey", k).field("ErrorNo", "0")
             .rawGrid(gbk("<img src=x onerror=alert(1)>说明</body>")).text(),
         1, "<pre>&lt;img src=x onerror=alert(1)&gt;说明&lt;/body&gt;</pre>", {}},
        {"grid text that is neither GBK nor UTF-8",
         ReplyText().field("Action", "1").field("IphoneKey", k).rawGrid(std::string("a\xFF<\x80", 4)).text(), 1,
         "<pre>a\xC3\xBF&lt;\xC2\x80</pre>", {}},
        {"rows with markup",
         ReplyText().field("Action", "1").field("IphoneKey", k).grid({{"<b>1</b>", gbk("名称")}, {"&", "\""}}).text(),
         1, "<pre>&lt;b&gt;1&lt;/b&gt;|名称|\r\n&amp;|&quot;|\r\n</pre>", {}},
        {"error shows the fields and the server's message",
         ReplyText().field("Action", "1").field("IphoneKey", k).field("ErrorNo", "-5")
             .field("ErrorMessage", gbk("<无权限>")).text(),
         0, "ACTION=1<BR>IPHONEKEY=" + k + "<BR>ERRORNO=-5<BR>ERRORMESSAGE=&lt;无权限&gt;<BR>", {"<无权限>"}},
        {"another page's reply",
         ReplyText().field("Action", "1").field("IphoneKey", std::to_string(page->GetRequesterKey() + 1))
             .field("X", "<i>").text(),
         0, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = page->shownHtml();
        // The alerts pile up over the loop, so each case looks at those added since this count.
        const std::size_t alertsBefore = comm.alertMessages().size();
        EXPECT_EQ(offer(c.reply), c.result);
        EXPECT_EQ(page->shownHtml(), c.html.empty() ? before : c.html);
        // Held in a variable so that both ends of the range below come from the same list.
        const std::vector<std::string> all = comm.alertMessages();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(alertsBefore), all.end()), c.alerts);
    }
}

TEST_F(CommTestPageTest, GridTextIsShownRatherThanTheRows) {
    open();
    // Two tables: the rows of GRID0, the text of the last one.
    const std::string reply = ReplyText().field("Action", "1").field("IphoneKey", key())
                                  .grid({{"row"}}).rawGrid("<html>page</html>").text();
    EXPECT_EQ(offer(reply), 1u);
    // Markup in the text is shown as source and not rendered, even when it is a whole page.
    EXPECT_EQ(page->shownHtml(), "<pre>&lt;html&gt;page&lt;/html&gt;</pre>");
}

TEST(CommTestPageRows, RowsAreEscapedAndNothingIsShownForRowsThatAreNotGbk) {
    // Wraps raw bytes with an explicit length, which lets a cell hold bytes that are not text.
    auto cell = [](const std::string& bytes) {
        QMBCHqDataBuffer b;
        b.CopyData(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        return b;
    };
    // The rows differ in length on purpose: each is written with as many cells as it has.
    QMBJyGrid rows = {{cell("<b>1</b>"), cell(gbk("名称"))}, {cell("&")}};
    EXPECT_EQ(Page::GridRowsHtml(rows), "<pre>&lt;b&gt;1&lt;/b&gt;|名称|\r\n&amp;|\r\n</pre>");
    // One cell that is not GBK drops the whole output, the good rows included.
    rows.push_back({cell(std::string("\xFF\xFF", 2))});
    EXPECT_EQ(Page::GridRowsHtml(rows), "");
    // No rows at all is a valid, empty table, unlike the empty string that stands for rows that
    // cannot be read.
    EXPECT_EQ(Page::GridRowsHtml({}), "<pre></pre>");
}

TEST_F(CommTestPageTest, RequestThatCannotGoOutEndsTheWaitWithAnAlert) {
    open();
    QMBCCommDataManager::InitExchangeCommZX(nullptr, 0, false);
    // The connection has to be up first, so that the failure below comes from sending and not from
    // connecting.
    ASSERT_TRUE(processEventsUntil([] {
        const QMBCSession* s = ManagerProbe::Session(g_pExchangeCommManagerZX);
        return s && s->IsConnect();
    }));
    SetTradeCipherKey("");  // the session refuses to send
    page->btnSendData->sendActionsForControlEvents(UIControlEventTouchUpInside);
    // Asks the page for its request at once, where the connection would do so a moment after the
    // press.
    page->OnRequestData(MsgParam(), nullptr);
    EXPECT_FALSE(page->IsLoadingData());
    // The whole list is compared, so a second alert for the same failure would be noticed.
    EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{"请求未能发出，请检查网络连接。"});
    // The page no longer wants to send, so the connection's next question does not repeat the
    // request.
    EXPECT_EQ(page->m_cBeSending, 0);
}

TEST_F(CommTestPageTest, HiddenPageHearsNoReplies) {
    open();
    page->viewDidDisappear(false);
    // The page is made to want to send, so that its missing registration is the one thing keeping
    // it quiet.
    page->m_cBeSending = 1;
    // A screen registered after the page is asked too once the connection is
    // up: its request is the first the server sees unless the page sent before it.
    mgrtest::Screen later(g_pExchangeCommZX.get());
    g_pExchangeCommZX->Add(&later);
    later.wantToSend();
    QMBCCommDataManager::InitExchangeCommZX(nullptr, 0, false);
    ASSERT_TRUE(processEventsUntil([&] { return !server.tradeRequests().empty(); }));
    // "132" is the action of the later screen. Had the page still been registered, it would have
    // been asked earlier and its request would stand in front.
    EXPECT_EQ(server.tradeRequests().front().field("Action"), "132")
        << "a page that is not registered is not asked to send";
    // The connection was given a pointer to a local object, which must be withdrawn before the
    // test returns.
    g_pExchangeCommZX->Remove(&later);
}

TEST_F(CommTestPageTest, ReachedFromThePageFactoryAndTheServiceCentreWhenTheConfigurationOpensIt) {
    // The factory is looked up by page id, the way the shell makes a tab page, and the type of
    // what it returns is checked.
    const auto made = GetShellHooks().makeTabPage.find(Page::kPageId);
    ASSERT_NE(made, GetShellHooks().makeTabPage.end());
    EXPECT_NE(dynamic_cast<Page*>(made->second(QMBPageInfoItem()).get()), nullptr);

    for (int open : {0, 1}) {
        SCOPED_TRACE(open);
        // Set before the service centre is created, so that the menu it builds can follow the
        // setting.
        g_pSystermConfig->m_bOpenCommTest = static_cast<std::int8_t>(open);
        auto centre = std::make_shared<QMBUIServiceCenterViewController>();
        window->addSubview(centre->view());
        loop->runPending();
        std::shared_ptr<QMBTMenuViewData> row;
        for (int i = 0; i < centre->m_pLeftMenu()->GetCount(); ++i)
            if (centre->m_pLeftMenu()->GetDataAt(i)->m_nID == QMBUIServiceCenterViewController::kCommTest)
                row = centre->m_pLeftMenu()->GetDataAt(i);
        // The entry must be there with the setting at 1 and missing at 0; with 0 the rest of the
        // pass is skipped.
        EXPECT_EQ(row != nullptr, open == 1);
        if (row) {
            EXPECT_EQ(row->m_strName, "功能测试");
            // Stands for a tap on the row. The menu data stays owned by the list and by row during
            // the call.
            centre->OnMenu(static_cast<int>(row->m_nID), row.get());
            // A borrowed pointer: the service centre owns the embedded page.
            auto* embedded = dynamic_cast<Page*>(centre->showViewController.get());
            ASSERT_NE(embedded, nullptr);
            EXPECT_EQ(embedded->title(), "功能测试");
            EXPECT_EQ(centre->preMenuID, QMBUIServiceCenterViewController::kCommTest);
            // The embedded page sends and hears its reply.
            const std::size_t before = server.tradeRequests().size();
            // The fixture's open() was not used for this page, so a reply arrives only if the
            // service centre itself put it on the connection.
            embedded->btnSendData->sendActionsForControlEvents(UIControlEventTouchUpInside);
            ASSERT_TRUE(processEventsUntil([&] { return !embedded->shownHtml().empty(); }));
            EXPECT_EQ(server.tradeRequests().size(), before + 1);
        }
        centre->view()->removeFromSuperview();
    }
}

// What the picture is for: on the page's orange, the "Send" button, the
// request typed on the left and the reply's five lines at the top of the
// web view on the right, nothing below them.
TEST_F(CommTestPageTest, ThePictureShowsTheRequestBesideTheReply) {
    // Without a working engine the later waits could only time out, so the test stops here with
    // the engine's own message.
    ASSERT_TRUE(UIWebView::engineProblem().empty()) << UIWebView::engineProblem();
    docs.reset();  // hands the folders back before the shipped bundle's home takes them
    docs = std::make_unique<FreshDocuments>(FreshDocuments::Bundle::Shipped);
    open();
    page->SetViewSize(CGRectMake(0, 0, 1024, 642));
    // Counts finished loads, because the engine loads the reply some time after the page has set
    // it.
    struct LoadWatch : UIWebViewDelegate {
        int finished = 0;
        void webViewDidFinishLoad(UIWebView*) override { ++finished; }
    } watch;
    // Set before the request goes out, so that a quick load cannot finish unseen.
    page->tfRecvText->setDelegate(&watch);
    const TradeRequest* sent = send();
    ASSERT_NE(sent, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return watch.finished > 0; }, kWebGuardSeconds)) << "the engine loads the reply";
    std::string text;
    bool answered = false;
    // The result comes through a callback while events are processed. A separate flag marks its
    // arrival, since the text alone could not tell an empty result from none.
    page->tfRecvText->evaluateJavaScript("document.querySelector('pre').textContent", [&](const std::string& result) {
        text = result;
        answered = true;
    });
    ASSERT_TRUE(processEventsUntil([&] { return answered; }, kWebGuardSeconds));
    // The page was given carriage return and line feed pairs; the HTML parser turns each into a
    // single line feed.
    EXPECT_EQ(text, "序号|功能|状态|\n1|行情服务|正常|\n2|交易服务|正常|\n3|资讯服务|正常|\n4|视频服务|维护中|\n");
    // The engine paints its frame after the load: the reply's ink in the view.
    const CGRect reply = page->tfRecvText->convertRectToView(page->tfRecvText->bounds(), page->view());
    QImage picture;
    // Takes a new picture on each round until more than 200 dark pixels lie in the reply's area.
    // The last picture taken serves the checks that follow.
    EXPECT_TRUE(processEventsUntil([&] {
        picture = grabView(page->view());
        return testsupport::pixelsLike(picture, reply, Qt::black, 96) > 200;
    }, kWebGuardSeconds)) << "the reply is drawn";
    testsupport::saveScreenshot(picture, "comm_test_page.png");
    using testsupport::boundsUnlike;
    using testsupport::rectText;
    // A point near the right edge in the strip above the panes, where nothing but the page's
    // ground lies.
    const QColor orange = testsupport::colourAt(picture, CGPointMake(1020, 20));
    EXPECT_TRUE(testsupport::coloursAlike(orange, QColor(255, 128, 0), 2)) << testsupport::colourText(orange);
    EXPECT_TRUE(testsupport::coloursAlike(testsupport::colourAt(picture, CGPointMake(327, 300)), orange, 2))
        << "the page between the two panes";
    // The search area lies well inside the button, which spans 4 to 204 across and 5 to 35 down,
    // so its edge is not counted as ink. The button's middle is 4 + 200 / 2 = 104.
    const CGRect send = boundsUnlike(picture, CGRectMake(20, 10, 168, 20), Qt::white, 48);
    EXPECT_GT(send.size.width, 20) << "\"Send\" on the button: " << rectText(send);
    EXPECT_NEAR(CGRectGetMidX(send), 104, 4) << "in its middle";
    const CGRect typed = page->tfSendText->convertRectToView(page->tfSendText->bounds(), page->view());
    // Two points are cut off on each side to keep the pane's border out of the measured text.
    const CGRect request = boundsUnlike(picture, CGRectInset(typed, 2, 2), Qt::white, 96);
    EXPECT_LT(request.origin.y, typed.origin.y + 20) << "from the top: " << rectText(request);
    EXPECT_GT(request.size.width, 200) << "the request's long lines: " << rectText(request);
    EXPECT_GT(request.size.height, 8 * 14) << "nine short lines or more: " << rectText(request);
    // The text ends in the upper part of a pane much taller than 300 points, so nothing is drawn
    // further down.
    EXPECT_LT(CGRectGetMaxY(request), typed.origin.y + 300) << rectText(request);
    const CGRect shown = boundsUnlike(picture, CGRectInset(reply, 2, 2), Qt::white, 96);
    EXPECT_LT(shown.origin.y, reply.origin.y + 20) << "at the top: " << rectText(shown);
    EXPECT_LT(shown.origin.x, reply.origin.x + 20) << "at the left: " << rectText(shown);
    // Together with the next check this allows 10 to 25 points a line: less would mean lost lines,
    // more would mean wrapped or additional ones.
    EXPECT_GT(shown.size.height, 5 * 10) << "five lines: " << rectText(shown);
    EXPECT_LT(shown.size.height, 5 * 25) << "five lines: " << rectText(shown);
    EXPECT_LT(shown.size.width, 250) << "short ones: " << rectText(shown);
    // The watcher is a local object and goes before the page does, so the web view must let go of
    // it here.
    page->tfRecvText->setDelegate(nullptr);
}

}  // namespace
