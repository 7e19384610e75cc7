// The stock evaluation page: opened by a tap on "评测" of a quote page's
// strip, its 25020 request 0.1 s after every appearance once the
// information connection is up, its reading of good, short, empty and
// error replies (the error's message reaching the user), replies of others
// ignored, values kept across replies, "关闭", and the summary sheet that a
// row's button opens.
#include "../market/MsgWndTestSupport.h"
#include "comm/CommNotifyInfo.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/RequestTextSupport.h"
#include "market/QuoteHost.h"
#include "news/QMBStockEvaluationViewController.h"
#include "news/QMBSummaryViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/TextCodec.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIWindow.h"
#include "quotes/QMBUIRightChartView.h"
#include "shell/QMBUIBaseHQView.h"
#include "shell/QMBUIBaseHQViewController.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "support/ScopedShellHooks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the evaluation page in a window with a recording dispatcher in place of a real connection.
// An appearance puts the page on the information list and, after a delay, makes its request; a
// connection event sends it, and a reply with action 25020 and the page's key fills the view. The
// show helper sets a page up for a stock, and answer walks the later steps in that order. Made-up
// replies go through g_pExchangeCommZX, so a page out of sight hears nothing. Alerts, animations,
// shell hooks and the current page are global, so the fixture resets them around a test.
std::string pageGbk(const std::string& text) { return platform::utf8ToGb18030(text).value_or(text); }

// The first row of GRID0 has 21 cells, the last being the summary text; the second stops after 7
// and so has no summary button. GRID2 starts with a line end, as the history split expects.
const std::string kFullBody = "name=" + pageGbk("浦发银行") + "\r\ncode=600000\r\nrate=" + pageGbk("买入") +
                              "\r\nPrice=12.50\r\nvalue=4.20\r\nbuy=3\r\ninc=1\r\nBeginDate=2024\r\n"
                              "<GRID0>2024-05-06|A|B|C|10.5|12.0|D|1|2|3|4|5|6|7|8|9|10|11|12|x|" +
                              pageGbk("业绩稳健增长") +
                              "|\r\n2024-04-01|E|F|G|9|11|H|\r\n</GRID0>\r\n<GRID1>2024E|100|5|20|3|0.9|12|1.1|\r\n"
                              "</GRID1>\r\n<GRID2>\r\n2024-01|3|\r\n2024-02|4|\r\n</GRID2>\r\n";

std::string evaluationReply(std::int32_t key, const std::string& body, const char* action = "25020") {
    return std::string("Action=") + action + "\r\nIphoneKey=" + std::to_string(key) + "\r\n" + body;
}

void offerEvaluation(const std::string& text) {
    std::string payload = text;
    CommNotifyInfo record = mgrtest::completeRecord(payload);
    g_pExchangeCommZX->OnCommNotify(platform::MsgParam(0), &record);
}

void infoConnected() {
    CommNotifyInfo info{};
    info.m_nEvent = COMM_EVENT_CONNECTED;
    g_pExchangeCommZX->OnCommNotify(platform::MsgParam(0), &info);
}

class EvaluationQuotePage : public QMBUIBaseHQViewController {
public:
    void loadView() override { setView(platform::New<QMBUIBaseHQView>(CGRectMake(0, 0, 1024, 642))); }
};

class EvaluationPageTest : public reqtest::RequestTextTest {
protected:
    void SetUp() override {
        reqtest::RequestTextTest::SetUp();
        platform::UIAnimationService::shared().reset();
        // The presenter is handed over by address and belongs to the fixture, which is why
        // TearDown sets it back to null before the member goes.
        platform::setAlertPresenter(&alerts);
        window = platform::New<platform::UIWindow>(CGRectMake(0, 0, 1024, 768));
        window->makeKeyAndVisible();
        info = recordInfo();
        InstallStockEvaluationPage();
    }
    void TearDown() override {
        // The globals are cleared before the objects they point to, and the root controller is
        // taken off while window, dispatcher and alert presenter still exist, because leaving the
        // screen runs the page's disappearance code.
        g_navigationController.reset();
        g_pCurrentShowVC.reset();
        if (window) window->setRootViewController(nullptr);
        nav.reset();
        page.reset();
        window.reset();
        platform::UIAnimationService::shared().reset();
        platform::UIApplication::sharedApplication().resetForTesting();
        // Work queued while the window came down runs now, while the presenter and the base
        // fixture are still in place.
        loop->runPending();
        platform::setAlertPresenter(nullptr);
        // The hooks go back to what savedHooks held from the fixture's construction, so hooks
        // replaced in SetUp do not reach the next test.
        savedHooks.restore();
        reqtest::RequestTextTest::TearDown();
    }

    // The page for the stock code, shown as the root of its navigation.
    void show(const char* code) {
        page = std::make_shared<QMBStockEvaluationViewController>();
        const StockUserInfo stock = mkttest::stock(0x1101, code);
        // The stock is set before the page is shown, since the request made shortly after the
        // appearance carries its code.
        page->SetStock(&stock);
        nav = std::make_shared<QMBUIBaseNavController>(page);
        window->setRootViewController(nav);
        platform::UIAnimationService::shared().finishAll();
        g_navigationController = nav.get();
        g_pCurrentShowVC = page.get();
    }
    std::string sent() const { return reqtest::textOf(*page->sending()); }
    // The page's request made and answered with the body.
    void answer(const std::string& body) {
        // The order matters: the delay has to pass before a request exists, and the connection
        // event then sends it. The reply carries the page's own key, without which it would be
        // ignored.
        loop->advance(QMBStockEvaluationViewController::kRequestDelay);
        infoConnected();
        offerEvaluation(evaluationReply(page->GetRequesterKey(), body));
    }
    void tapCentreOf(platform::UIView* view) {
        // A null target means window coordinates, which sendTouch expects. A view scrolled off the
        // screen has to be brought into sight first.
        const CGRect r = view->convertRectToView(view->bounds(), nullptr);
        const CGPoint p = CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r));
        window->sendTouch(1, platform::UITouchPhaseBegan, p);
        window->sendTouch(1, platform::UITouchPhaseEnded, p);
    }

    testsupport::ScopedVirtualRunLoop loop;
    testsupport::ScopedShellHooks savedHooks;
    platform::RecordingAlertPresenter alerts;
    std::shared_ptr<platform::UIWindow> window;
    reqtest::RecordingDispatcher* info = nullptr;
    std::shared_ptr<QMBStockEvaluationViewController> page;
    std::shared_ptr<QMBUIBaseNavController> nav;
};

}  // namespace

TEST_F(EvaluationPageTest, TheRequestGoesATenthOfASecondAfterAppearingOnceTheConnectionIsUp) {
    struct Case {
        const char* code;
        std::string stockCode;
    };
    const Case cases[] = {{"600010", "600010"}, {"8888", "8888"}};
    for (const Case& c : cases) {
        // Both passes begin with the same writer state and no recorded texts, so the expected
        // header and the count of one fit either case.
        QMBExchangeDealRequest::ResetWriterState(0);
        info->sent.clear();
        show(c.code);
        ASSERT_TRUE(page->evaluationView()) << c.code;
        EXPECT_EQ(page->evaluationView()->noDrawData, 1) << "empty before a reply";
        EXPECT_TRUE(info->m_pObjList.contains(page.get())) << c.code;
        // Two steps of 0.05 s show that nothing is made halfway and that the request exists at 0.1
        // s.
        loop->advance(0.05);
        EXPECT_FALSE(page->sending()) << "not yet";
        loop->advance(0.05);
        ASSERT_TRUE(page->sending()) << c.code;
        const std::string request =
            "ACTION=25020\r\n" + reqtest::ordinaryHeader(page->GetRequesterKey()) + "StockCode=" + c.stockCode;
        EXPECT_EQ(sent(), request) << c.code;
        EXPECT_EQ(page->m_cBeSending, 1);
        EXPECT_TRUE(info->sent.empty()) << "waits for the connection";
        infoConnected();
        // The second event finds m_cBeSending cleared and sends nothing more.
        infoConnected();
        EXPECT_EQ(info->sent, std::vector<std::string>{request}) << "sent once";
        EXPECT_EQ(page->m_cBeSending, 0);
        // Takes the page off the screen, so that it does not hear the events meant for the next
        // case.
        window->setRootViewController(nullptr);
    }
}

TEST_F(EvaluationPageTest, RepliesFillTheViewOrEmptyItAndShowTheirError) {
    show("600000");
    const std::int32_t key = page->GetRequesterKey();
    struct Case {
        const char* what;
        std::string reply;
        std::vector<std::string> alerts;
        int noDrawData;
        int rowCount;
        std::string code;
    };
    // The row count is the number of GRID0 rows plus 2: two rows give 4, one gives 3, none gives
    // 2. An error hides the scroll area but leaves code and row count from the full reply, hence 4
    // and 600000. A foreign key or action changes nothing at all.
    const Case cases[] = {
        {"a full reply", evaluationReply(key, "ErrorNo=0\r\n" + kFullBody), {}, 0, 4, "600000"},
        {"a short reply: some keys, a short row, no history",
         evaluationReply(key, "ErrorNo=0\r\ncode=600002\r\n<GRID0>2024-05-06|A|\r\n</GRID0>\r\n"), {}, 0, 3, "600002"},
        {"an empty reply: no rows", evaluationReply(key, "ErrorNo=0\r\ncode=000001\r\n"), {}, 0, 2, "000001"},
        {"an error with its message",
         evaluationReply(key, "ErrorNo=-1\r\nErrorMessage=" + pageGbk("无此股票的评测数据") + "\r\n"), {"无此股票的评测数据"}, 1,
         4, "600000"},
        {"an error without a message", evaluationReply(key, "ErrorNo=-2\r\n"), {}, 1, 4, "600000"},
        {"another requester", evaluationReply(key + 1, "ErrorNo=-1\r\nErrorMessage=x\r\n"), {}, 0, 4, "600000"},
        {"another action", evaluationReply(key, "ErrorNo=0\r\ncode=999999\r\n", "25021"), {}, 0, 4, "600000"},
    };
    for (const Case& c : cases) {
        // Every case starts from a full reply, which also brings the view back after the error
        // cases; without it the kept values would depend on the case before.
        offerEvaluation(evaluationReply(key, "ErrorNo=0\r\n" + kFullBody));
        ASSERT_EQ(page->evaluationView()->noDrawData, 0) << c.what;
        const std::size_t before = alerts.alerts().size();
        offerEvaluation(c.reply);
        QMBUIStockEvaluationView* view = page->evaluationView();
        std::vector<std::string> shown;
        for (std::size_t i = before; i < alerts.alerts().size(); ++i) shown.push_back(alerts.alerts()[i].content.message);
        EXPECT_EQ(shown, c.alerts) << c.what;
        EXPECT_EQ(view->noDrawData, c.noDrawData) << c.what;
        EXPECT_EQ(view->m_nRowCount, c.rowCount) << c.what;
        EXPECT_EQ(view->stockCode.value_or(""), c.code) << c.what;
        EXPECT_EQ(view->scroll()->isHidden(), c.noDrawData == 1) << c.what;
    }
}

// Texts of the reply with bytes that do not decode keep the rest, with
// U+FFFD in their place: the stock's name, a history label, the error's
// message. Before, such a text was kept as its GBK bytes.
TEST_F(EvaluationPageTest, ServerTextsKeepTheirReadablePartAroundUndecodableBytes) {
    show("600000");
    const std::int32_t key = page->GetRequesterKey();
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* what;
        std::string body;
        std::string name;   // the view's after the reply
        std::string label;  // the last history label, shown first
        std::vector<std::string> alerts;
    };
    // The order counts: the error case comes first, while the view has no values yet, and leaves
    // name and label empty. In the last case FF is replaced on its own, while the 81 before the
    // blank is replaced and the blank kept.
    const Case cases[] = {
        {"an error's message, before any values",
         "ErrorNo=-1\r\nErrorMessage=" + pageGbk("无此股票") + "\x80" + pageGbk("评测数据") + "\r\n", "", "",
         {"无此股票" + fffd + "评测数据"}},
        {"GBK texts", "ErrorNo=0\r\nname=" + pageGbk("浦发银行") + "\r\n<GRID2>\r\n" + pageGbk("买入") + "|5|\r\n</GRID2>\r\n",
         "浦发银行", "买入", {}},
        {"a lone FF in the name, a lead byte before a blank in a label",
         "ErrorNo=0\r\nname=" + pageGbk("浦发") + "\xFF" + pageGbk("银行") + "\r\n<GRID2>\r\n" + pageGbk("买") +
             "\x81\x20|5|\r\n</GRID2>\r\n",
         "浦发" + fffd + "银行", "买" + fffd + " ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = alerts.alerts().size();
        offerEvaluation(evaluationReply(key, c.body));
        QMBUIStockEvaluationView* view = page->evaluationView();
        std::vector<std::string> shown;
        for (std::size_t i = before; i < alerts.alerts().size(); ++i) shown.push_back(alerts.alerts()[i].content.message);
        EXPECT_EQ(shown, c.alerts);
        EXPECT_EQ(view->stockName.value_or(""), c.name);
        EXPECT_EQ(view->xArray.empty() ? std::string() : view->xArray.front(), c.label);
    }
}

TEST_F(EvaluationPageTest, AnErrorReplyIsHandledAndOthersAreNot) {
    show("600000");
    const std::int32_t key = page->GetRequesterKey();
    struct Case {
        std::string text;
        std::uint32_t result;
    };
    // 1 reports an error reply of this page as handled; its good reply gives 0 just as one with
    // another key does, so 0 does not mean that the page ignored the reply.
    const Case cases[] = {{evaluationReply(key, "ErrorNo=-1\r\n"), 1}, {evaluationReply(key, "ErrorNo=0\r\n" + kFullBody), 0},
                          {evaluationReply(key + 1, "ErrorNo=-1\r\n"), 0}};
    for (const Case& c : cases) {
        std::string text = c.text;
        CommNotifyInfo record = CommReceivedRecord(text.data(), static_cast<std::int32_t>(text.size()));
        QMBCJyDataParse parsed;
        parsed.NewExecute(&record);
        EXPECT_EQ(page->OnCommNotify(platform::MsgParam(&parsed), nullptr), c.result) << c.text;
    }
}

TEST_F(EvaluationPageTest, ALaterReplyKeepsTheValuesItLacks) {
    show("600000");
    answer("ErrorNo=0\r\n" + kFullBody);
    QMBUIStockEvaluationView* view = page->evaluationView();
    EXPECT_EQ(view->stockName, std::optional<std::string>("浦发银行"));
    EXPECT_EQ(view->strRate, std::optional<std::string>("买入"));
    EXPECT_EQ(view->strBeginDate, std::optional<std::string>("2024"));
    EXPECT_EQ(view->xArray, (std::vector<std::string>{"2024-02", "2024-01"}));
    // This reply has a new code, an empty name and no grids. Absent and empty fields keep their
    // old values, but the history is rebuilt from the reply at hand and is therefore empty
    // afterwards.
    offerEvaluation(evaluationReply(page->GetRequesterKey(), "ErrorNo=0\r\ncode=600001\r\nname=\r\n"));
    EXPECT_EQ(view->stockCode, std::optional<std::string>("600001"));
    EXPECT_EQ(view->stockName, std::optional<std::string>("浦发银行")) << "an empty value leaves the field";
    EXPECT_EQ(view->strPrice, std::optional<std::string>("12.50"));
    EXPECT_TRUE(view->xArray.empty()) << "no history now";
}

TEST_F(EvaluationPageTest, OutOfSightThePageNeitherAsksNorListens) {
    show("600000");
    auto other = std::make_shared<QMBUIBaseIPadViewController>();
    nav->pushViewController(other, false);
    platform::UIAnimationService::shared().finishAll();
    EXPECT_FALSE(info->m_pObjList.contains(page.get()));
    // 1 s is ten times the delay, so a request still scheduled would have been made by now.
    loop->advance(1);
    EXPECT_FALSE(page->sending()) << "the request of the last appearance is dropped";
    // The key is right and still nothing changes, because the covered page is off the dispatcher's
    // list.
    offerEvaluation(evaluationReply(page->GetRequesterKey(), "ErrorNo=0\r\n" + kFullBody));
    EXPECT_EQ(page->evaluationView()->noDrawData, 1);

    nav->popViewControllerAnimated(false);
    platform::UIAnimationService::shared().finishAll();
    EXPECT_TRUE(info->m_pObjList.contains(page.get())) << "each appearance registers again";
    // The delay begins again with the new appearance, so answer can go through the full sequence.
    answer("ErrorNo=0\r\n" + kFullBody);
    EXPECT_EQ(page->evaluationView()->noDrawData, 0);
}

TEST_F(EvaluationPageTest, TheViewFillsTheCentreAreaUnderItsTitle) {
    show("600000");
    const CGRect centre = page->m_pCenterView()->frame();
    EXPECT_EQ(page->evaluationView()->frame(), centre);
    EXPECT_EQ(page->view()->backgroundColor(), platform::UIColor::blackColor());
    // The way out is the button on the right, whose tag is 4, so the ordinary back button stays
    // hidden.
    EXPECT_TRUE(page->navigationItem()->hidesBackButton());
    auto* close = dynamic_cast<platform::UIButton*>(page->navigationItem()->rightBarButtonItem()->customView().get());
    ASSERT_TRUE(close);
    EXPECT_EQ(close->tag(), 4);
}

TEST_F(EvaluationPageTest, CloseGoesBackToTheQuotePage) {
    show("600000");
    auto evaluation = page;
    auto root = std::make_shared<QMBUIBaseIPadViewController>();
    // The page is taken out of its first navigation controller before it is pushed on another; the
    // new one has a root under it, so that closing has somewhere to go back to.
    window->setRootViewController(nullptr);
    nav = std::make_shared<QMBUIBaseNavController>(root);
    window->setRootViewController(nav);
    nav->pushViewController(evaluation, false);
    platform::UIAnimationService::shared().finishAll();
    ASSERT_EQ(nav->topViewController(), evaluation.get());
    auto close = evaluation->navigationItem()->rightBarButtonItem()->customView();
    tapCentreOf(close.get());
    platform::UIAnimationService::shared().finishAll();
    EXPECT_EQ(nav->topViewController(), root.get());
}

TEST_F(EvaluationPageTest, ASummaryButtonOpensTheSheetThatNeverEdits) {
    show("600000");
    answer("ErrorNo=0\r\n" + kFullBody);
    QMBUIStockEvaluationView* view = page->evaluationView();
    ASSERT_EQ(view->detail()->summaryButtons().size(), 1u) << "the short row has none";
    // Taps go by window coordinates, so the button near the right end of the wide table is
    // scrolled into sight: x = 2620 lands on the right edge. For a scroll view 1000 points wide
    // the offset would be 1620.
    view->scroll()->setContentOffset(CGPointMake(2620 - view->scroll()->frame().size.width, 0));
    tapCentreOf(view->detail()->summaryButtons()[0].get());
    platform::UIAnimationService::shared().finishAll();
    // The sheet comes wrapped in a navigation controller of its own, which gives it the bar with
    // the close button.
    auto* sheetNav = dynamic_cast<QMBUIBaseNavController*>(page->presentedViewController());
    ASSERT_TRUE(sheetNav);
    auto* sheet = dynamic_cast<QMBSummaryViewController*>(sheetNav->rootVC());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->textView);
    EXPECT_EQ(sheet->textView->text(), "业绩稳健增长");
    EXPECT_EQ(sheet->textView->frame().size, CGSizeMake(540, 600));
    EXPECT_FALSE(sheet->textView->becomeFirstResponder()) << "the summary never edits";
    EXPECT_EQ(sheet->title(), QMBSummaryViewController::kTitle);

    auto close = sheet->navigationItem()->rightBarButtonItem()->customView();
    tapCentreOf(close.get());
    platform::UIAnimationService::shared().finishAll();
    EXPECT_FALSE(page->presentedViewController());
}

// ---- Opened from a quote page ----

namespace {

class OpenedFromQuotePageTest : public EvaluationPageTest {
protected:
    void SetUp() override {
        EvaluationPageTest::SetUp();
        // Set after the base SetUp, and undone with the other hooks in the inherited TearDown.
        // Without a strip there would be no button to tap.
        GetShellHooks().makeRightChartView = [] { return platform::New<QMBUIRightChartView>(CGRectZero); };
    }
    mkttest::ScopedStyle style;
};

}  // namespace

TEST_F(OpenedFromQuotePageTest, ATapOnEvaluationPushesThePageForTheQuotedStock) {
    auto quote = std::make_shared<EvaluationQuotePage>();
    quote->setM_nPageType(2);
    nav = std::make_shared<QMBUIBaseNavController>(quote);
    window->setRootViewController(nav);
    platform::UIAnimationService::shared().finishAll();
    g_navigationController = nav.get();
    g_pCurrentShowVC = quote.get();
    // The stock is set after the page is on screen, so the tap has to read the quote page's
    // current stock and not one from its start.
    const StockUserInfo stock = mkttest::stock(0x1101, "600036");
    quote->SetStock(&stock);

    auto* strip = dynamic_cast<QMBUIRightChartView*>(quote->m_pNavTitleView());
    ASSERT_TRUE(strip);
    platform::UIButton* evaluate = nullptr;
    for (const auto& item : *strip->buttons())
        if (item->button->currentTitle() == "评测") evaluate = item->button.get();
    ASSERT_TRUE(evaluate);
    tapCentreOf(evaluate);
    platform::UIAnimationService::shared().finishAll();

    auto* opened = dynamic_cast<QMBStockEvaluationViewController*>(nav->topViewController());
    ASSERT_TRUE(opened) << "the evaluation page is pushed";
    EXPECT_EQ(mkttest::codeText(opened->GetStock()), "600036");
    // The helpers answer and sent cannot be used here: the tap made the page, and the fixture's
    // page member is still empty.
    loop->advance(QMBStockEvaluationViewController::kRequestDelay);
    infoConnected();
    ASSERT_EQ(info->sent.size(), 1u);
    EXPECT_NE(info->sent[0].find("StockCode=600036"), std::string::npos);
    EXPECT_EQ(info->sent[0].rfind("ACTION=25020\r\n", 0), 0u);
}

// A refused or closed information connection brings no reply: the page keeps
// what it shows, shows no alert, and its request goes once the connection is up.
TEST_F(EvaluationPageTest, AFailedOrClosedConnectionLeavesThePageAsItIs) {
    struct Case {
        const char* what;
        std::int32_t event;
    };
    const Case cases[] = {{"refused", COMM_EVENT_CONNECT_FAILED}, {"closed", COMM_EVENT_CLOSED}};
    for (const Case& c : cases) {
        info->sent.clear();
        show("600000");
        answer("ErrorNo=0\r\n" + kFullBody);
        ASSERT_EQ(page->evaluationView()->noDrawData, 0) << c.what;
        const std::size_t alertsBefore = alerts.alerts().size();
        // Makes a second request without waiting for an appearance; it is the one that has to
        // outlast the failed or closed connection.
        page->MakeStrData();
        CommNotifyInfo down{};
        down.m_nEvent = c.event;
        g_pExchangeCommZX->OnCommNotify(platform::MsgParam(0), &down);
        EXPECT_EQ(page->evaluationView()->noDrawData, 0) << c.what;
        EXPECT_EQ(alerts.alerts().size(), alertsBefore) << c.what;
        infoConnected();
        // Two texts: the one that answer sent first and the one that waited through the lost
        // connection.
        ASSERT_EQ(info->sent.size(), 2u) << c.what;
        EXPECT_EQ(info->sent[1].rfind("ACTION=25020\r\n", 0), 0u) << c.what;
        window->setRootViewController(nullptr);
    }
}
