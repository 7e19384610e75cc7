// The chat engine's count of waiting messages in the web home view, with a
// page of the unpacked page folder in the offscreen web engine: the page's
// functions come with the scripts its load runs, so a count that comes while
// the page loads reaches it once its load has ended (only the last count,
// once), a count after that goes at once, and a page loaded anew gets the
// last count again.
#include "home/VQUIWebHomeView.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "support/QtMessageCapture.h"
#include "support/TestSupport.h"
#include "support/WebScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

// Without the bridge: the load runs the page scripts, whose SetIMMessageInfo
// hands each count to onIMCount.
constexpr const char* kChatCountPage = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><script>
var counts = [];
function onIMCount(count) { counts.push(count); }
function onPageLoad() {}
</script></head><body></body></html>)";

class LoadCountingHomeView : public VQUIWebHomeView {
public:
    void webViewDidStartLoad(platform::UIWebView* webView) override {
        VQUIWebHomeView::webViewDidStartLoad(webView);
        if (duringLoad) std::exchange(duringLoad, nullptr)();
    }
    void webViewDidFinishLoad(platform::UIWebView* webView) override {
        VQUIWebHomeView::webViewDidFinishLoad(webView);
        ++finishedLoads;
    }
    void OnFirstLoadPage() override {
        VQUIWebHomeView::OnFirstLoadPage();
        ++setUps;
    }
    // Runs once the next load has begun.
    std::function<void()> duringLoad;
    int finishedLoads = 0;
    int setUps = 0;
};

class WebHomeChatCountTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UIAnimationService::shared().reset();
        ASSERT_EQ(VQUIWebHomeView::checkLocalHomePage(), 1);
        const std::string folder = VQUIWebHomeView::GetLocalHomeHtmlPath().GetNsString().value_or("");
        ASSERT_FALSE(folder.empty());
        testsupport::writeFile(folder + "count.html", kChatCountPage);
        window = platform::New<platform::UIWindow>(CGRectMake(0, 0, 1024, 768));
        window->makeKeyAndVisible();
        view = platform::New<LoadCountingHomeView>(CGRectMake(0, 0, 1024, 768));
        window->addSubview(view);
        view->setLocalHomePage(folder + "count.html");
    }
    void TearDown() override {
        view.reset();
        window.reset();
        platform::UIAnimationService::shared().reset();
        platform::UIApplication::sharedApplication().resetForTesting();
    }
    std::string js(const std::string& script) { return testsupport::runScript(*view->innerWebView, script); }
    // The page's load ends (the engine's signal), then its set-up runs.
    void loadEnds(int loads) {
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return view->finishedLoads == loads; }))
            << view->innerWebView->unavailableMessage();
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return view->setUps == loads; }));
    }
    // What the page's SetIMMessageInfo was given, after the pushes asked for so far.
    std::string counts() { return js("JSON.stringify(counts)"); }

    testsupport::TempDir home{true};
    testsupport::ScopedVirtualRunLoop loop;
    std::shared_ptr<platform::UIWindow> window;
    std::shared_ptr<LoadCountingHomeView> view;
};

}  // namespace

TEST_F(WebHomeChatCountTest, ACountBeforeTheLoadEndsReachesThePageOnceAfterIt) {
    testsupport::ScopedQtMessages terminal;
    view->onUpdateIMMsgCount("2");
    view->duringLoad = [&] { view->onUpdateIMMsgCount("5"); };
    view->OnHomePage();
    ASSERT_NO_FATAL_FAILURE(loadEnds(1));
    EXPECT_EQ(counts(), R"(["5"])") << "the last count, once";

    view->onUpdateIMMsgCount("7");
    EXPECT_EQ(counts(), R"(["5","7"])") << "after the load a count goes at once";

    view->OnHomePage();
    ASSERT_NO_FATAL_FAILURE(loadEnds(2));
    EXPECT_EQ(counts(), R"(["7"])") << "the page loaded anew gets the last count";

    view->duringLoad = [&] { view->onUpdateIMMsgCount("9"); };
    view->OnHomePage();
    ASSERT_NO_FATAL_FAILURE(loadEnds(3));
    EXPECT_EQ(counts(), R"(["9"])") << "a count while the page loads waits for it";
    EXPECT_EQ(terminal.mentioning("SetIMMessageInfo"), "") << "never sent to a page without it";
}
