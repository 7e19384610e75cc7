#pragma once
// What the video page's tests share: a launched application whose first
// tab is the video page, pointed at the loopback server's information side,
// with the scripted movie backend, and touches through the window.
#include "../shell/ShellTestSupport.h"
#include "comm/CommNotifyInfo.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/TradeCipher.h"
#include "core/QMBStringFunctions.h"
#include "news/QMBVQPLSPViewController.h"
#include "platform/TextCodec.h"
#include "platform/ui/UIAnimationService.h"
#include "support/ScriptedMovieBackend.h"
#include "testserver/AccountScript.h"
#include "testserver/InfoScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sptest {

// The video page first, quotes second.
inline constexpr const char* kVideoPageTabs =
    "\n[FirstPageOrder]\nPageIDList=Video|Quote\nVideo=400000|||朔禾视频|1|\nQuote=1|||行情|1|\n";
inline constexpr int kVideoPageTab = 0;
inline constexpr int kVideoOtherTab = 1;

class VideoPageTest : public shelltest::LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        writeSettings(kVideoPageTabs);
        // A restart (a case of a table) keeps the server and its mishaps,
        // and counts the requests from there.
        requestBase = server.tradeRequests().size();
        if (info) return;
        accounts = testserver::installAccountScript(server);
        info = testserver::installInfoScript(server);
        ASSERT_TRUE(server.listen(testserver::Channel::Info, 0));
    }

    // Launched on the other tab, pointed at the server.
    void launchApp() {
        launch(0);
        SetTradeCipherKey(mgrtest::kKey);
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager::SetZXAddress("127.0.0.1", server.port(testserver::Channel::Info), true);
        delegate->VQPL_ChangeToTabBarByIndex(kVideoOtherTab);
        loop->runPending();
    }
    QMBVQPLSPViewController* page() const { return dynamic_cast<QMBVQPLSPViewController*>(tabPage(kVideoPageTab)); }
    void showVideoTab() {
        delegate->VQPL_ChangeToTabBarByIndex(kVideoPageTab);
        loop->runPending();
        settle();
    }
    // Waits until the page has no request out and no overlay.
    bool settle() {
        return testsupport::processEventsAndClockUntil(
            [&] { return page() && !page()->m_cBeSending && !page()->IsLoadingData(); });
    }
    // Waits until a download was asked for and its answer taken, then lets
    // the downloader's end notice come.
    bool settleDownload() {
        const bool answered = testsupport::processEventsAndClockUntil(
            [&] {
                return !infoRequests(testserver::info::kDownLoadFile).empty() && page() &&
                       page()->downloadFile->requestNumber() < 0;
            },
            0.1, 50);
        loop->advance(QMBNSBaseDownLoadFile::kEndDelay + 0.1);
        loop->runPending();
        return answered;
    }
    std::vector<testserver::TradeRequest> infoRequests(int action) const {
        std::vector<testserver::TradeRequest> out;
        const auto& all = server.tradeRequests();
        for (std::size_t i = requestBase; i < all.size(); ++i)
            if (const auto& request = all[i]; request.channel == testserver::Channel::Info && request.action == action) out.push_back(request);
        return out;
    }
    // The "HsString=" of the menu requests, in order.
    std::vector<std::string> menuRequests() const {
        std::vector<std::string> out;
        for (const auto& request : infoRequests(testserver::info::kInfoTree)) out.push_back(request.field("HsString"));
        return out;
    }
    static std::vector<std::string> titles(const QMBImforItemArray& items) {
        std::vector<std::string> out;
        for (const auto& item : items) out.push_back(item->m_newscontent);
        return out;
    }
    platform::UIWindow* window() const { return delegate->window.get(); }
    CGPoint inWindow(const platform::UIView* view, CGPoint p) const { return view->convertPointToView(p, nullptr); }
    void tapAt(CGPoint p) {
        window()->sendTouch(1, platform::UITouchPhaseBegan, p);
        window()->sendTouch(1, platform::UITouchPhaseEnded, p);
        loop->runPending();
    }
    void tapCategory(int row) {
        tapAt(inWindow(page()->leftView(), CGPointMake(20, row * 50 + 25)));
        settle();
    }
    void tapVideo(int row) {
        tapAt(inWindow(page()->centerView(), CGPointMake(20, row * 55 + 27)));
        loop->runPending();
    }
    // Chooses a video and lets its download end and the cards slide; the
    // download's alerts are dropped. False when no download was answered.
    bool chooseVideo(int row) {
        tapVideo(row);
        const bool answered = settleDownload();
        alerts.clear();
        finishAnimations();
        return answered;
    }
    // One finger from a to b (window points) in steps on the virtual clock.
    void drag(CGPoint a, CGPoint b, int steps = 10, bool lift = true) {
        window()->sendTouch(1, platform::UITouchPhaseBegan, a);
        for (int i = 1; i <= steps; ++i) {
            loop->advance(0.01);
            window()->sendTouch(1, platform::UITouchPhaseMoved,
                                CGPointMake(a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps));
        }
        if (lift) window()->sendTouch(1, platform::UITouchPhaseEnded, b);
        loop->runPending();
    }
    void finishAnimations() { platform::UIAnimationService::shared().finishAll(); }
    static std::string cacheFolder() { return std::string(QMBBufferText(QMBVQPLSPViewController::GetTemporaryDirectory())); }

    // A reply to the page's request in flight, made from fields and rows
    // (UTF-8 here, GBK on the wire), handed to the page.
    void answerPage(const std::string& fields, const std::vector<std::string>& rows) {
        std::string text = "IphoneKey=" + std::to_string(page()->GetRequesterKey()) + "\r\n" + fields + "<GRID0>";
        for (const std::string& row : rows) text += platform::utf8ToGb18030(row).value() + "\r\n";
        text += "</GRID0>\r\n";
        CommNotifyInfo record = CommReceivedRecord(text.data(), static_cast<std::int32_t>(text.size()));
        QMBCJyDataParse reply;
        reply.NewExecute(&record);
        page()->OnCommNotify(platform::MsgParam(&reply), &record);
    }

    testsupport::ScriptedMovies movies;
    std::size_t requestBase = 0;
    testserver::TestServer server{mgrtest::kKey};
    std::shared_ptr<testserver::AccountControls> accounts;
    std::shared_ptr<testserver::InfoControls> info;
};

}  // namespace sptest
