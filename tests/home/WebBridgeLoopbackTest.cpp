// The bundled local home page, unpacked by the refresh, in the bridge's view
// against the loopback test server: the page is set up, asks for its notice
// (Action 25002 on the information connection) and shows the answer; an
// error answer comes up as an alert.
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBCOrvFile.h"
#include "home/VQUIWebHomeView.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "support/TestSupport.h"
#include "support/WebScript.h"
#include "testserver/InfoScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The limit handed to each script call made through js.
constexpr double kBridgeGuardSeconds = testsupport::kGuardSeconds;

// Most parts are held by pointer, so SetUp and TearDown decide when each is made and dropped
// instead of the order of the members.
class WebBridgeLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UIAnimationService::shared().reset();
        comm = std::make_unique<mgrtest::ScopedComm>();
        QMBServerListDeal::InitAllState(0);
        QMBCCommDataManager::InitAllComm();
        server = std::make_unique<testserver::TestServer>(mgrtest::kKey);
        controls = testserver::installInfoScript(*server);
        ASSERT_TRUE(server->listen(testserver::Channel::Info, 0));
        // The address is set after listen, because the port is picked by the system and is not
        // known earlier.
        QMBCCommDataManager::SetZXAddress("127.0.0.1", server->port(testserver::Channel::Info), true);
        window = platform::New<platform::UIWindow>(CGRectMake(0, 0, 1024, 768));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // The view is absent if a test stopped before making it. Otherwise it is told that it
        // disappears before it is released.
        if (view) view->viewDidDisappear(false);
        view.reset();
        window.reset();
        platform::UIAnimationService::shared().reset();
        platform::UIApplication::sharedApplication().resetForTesting();
        // The client side is dropped before the script's controls and the server it talks to.
        comm.reset();
        controls.reset();
        server.reset();
    }
    // Runs the script in the inner web view and returns its result as text. It needs the view that
    // showHomePage makes.
    std::string js(const std::string& script) {
        return testsupport::runScript(*view->innerWebView, script, kBridgeGuardSeconds);
    }
    void showHomePage() {
        // Unpacks the bundled page into place; the result must be 1 before a view is pointed at
        // it.
        ASSERT_EQ(VQUIWebHomeView::checkLocalHomePage(), 1);
        view = platform::New<VQUIWebHomeView>(CGRectMake(0, 0, 1024, 768));
        window->addSubview(view);
        view->viewDidAppear(false);
        // The page's name must be set before OnHomePage, which loads it. From then on the page
        // itself asks for the notice.
        view->setLocalHomePage(VQUIWebHomeView::GetLocalHomeHtmlName().GetNsString().value_or(""));
        view->OnHomePage();
    }

    // Declared first and so destroyed last: the folder outlives the view, the connection and the
    // server.
    testsupport::TempDir home{true};
    testsupport::ScopedVirtualRunLoop loop;
    std::unique_ptr<mgrtest::ScopedComm> comm;
    std::unique_ptr<testserver::TestServer> server;
    std::shared_ptr<testserver::InfoControls> controls;
    std::shared_ptr<platform::UIWindow> window;
    std::shared_ptr<VQUIWebHomeView> view;
};

}  // namespace

TEST_F(WebBridgeLoopbackTest, TheHomePageGetsItsNoticeFromTheServer) {
    showHomePage();
    // The page shows the notice text and its time on two lines, so both parts of the answer are
    // checked together.
    const std::string expected = std::string(testserver::info::kWebNoticeText) + "\n" + testserver::info::kWebNoticeTime;
    // Kept outside the condition so that a failed wait can print the last text the page held.
    std::string notice;
    ASSERT_TRUE(testsupport::processEventsAndClockUntil(
        [&] {
            // The page is asked afresh on each round, since the notice turns up some time after
            // the page has loaded.
            notice = js("document.getElementById('notice').textContent");
            return notice == expected;
        },
        VQUIWebInnerView::kPumpSeconds, 200))
        << notice;
    EXPECT_EQ(js("document.getElementById('state').textContent"), "已连接");
    // The answered request has been taken off the list, so nothing is left waiting.
    EXPECT_TRUE(view->requestList()->empty());
    EXPECT_TRUE(comm->alertMessages().empty());
}

TEST_F(WebBridgeLoopbackTest, AnErrorAnswerIsShown) {
    // Set before the page is shown, because the page sends its request without further prompting
    // once it is up.
    controls->failNext(testserver::info::kWebNotice, -7, "系统繁忙");
    showHomePage();
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !comm->alertMessages().empty(); },
                                                        VQUIWebInnerView::kPumpSeconds, 200));
    // The alert carries the server's own words without the error number -7, and there is exactly
    // one.
    EXPECT_EQ(comm->alertMessages(), std::vector<std::string>{"系统繁忙"});
    EXPECT_TRUE(view->requestList()->empty()) << "the failed request is dropped";
}
