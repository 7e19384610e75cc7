#pragma once
// What the trade screens' tests share: a reply handed to the trade
// dispatcher as if it had come in, the text of a written request, fingers
// on a view and a number field, and the trading workspace as the window's
// root with its left menu tapped.
#include "../ui/UITestSupport.h"
#include "comm/CCommMsg.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBExchangeDealRequest.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBCHqDataBuffer.h"
#include "platform/MsgParam.h"
#include "platform/ui/UITableView.h"
#include "shell/CMyTimerView.h"
#include "shell/QMBBaseTimerView.h"
#include "shell/QMBMyMenuView.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseLeftView.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUIBaseTextField.h"
#include "shell/ShellGlobals.h"
#include "shell/VQUIDropPickerView.h"
#include "testserver/AccountScript.h"
#include "testserver/TestServer.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/QMBUIBaseSearchComm.h"

#include <QLineEdit>
#include <QTest>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tradetest {

// The drop-down list shown under the view (one in a view tree), or none.
inline VQUIDropPickerView* openDropPicker(platform::UIView* view) {
    if (auto* list = dynamic_cast<VQUIDropPickerView*>(view)) return list->superview() ? list : nullptr;
    for (const auto& sub : view->subviews())
        if (VQUIDropPickerView* found = openDropPicker(sub.get())) return found;
    return nullptr;
}

// No login, no connections, the request numbers from the start, no page
// type, the dark style: where every trade screen test begins.
// The trade address a screen test connects to until it names a server: its
// connects are held, so a request that waits for the connection waits
// (mgrtest::HeldConnects). No test server listens on a port this low.
inline constexpr std::uint16_t kHeldTradePort = 7778;

inline void resetTradeState() {
    QMBServerListDeal::InitAllState(0);
    QMBCCommDataManager::InitAllComm();
    QMBExchangeDealRequest::ResetWriterState(0);
    g_nPageType = 0;
    g_nQMBBlackTitle = 1;
    if (mgrtest::HeldConnects* connects = mgrtest::HeldConnects::current()) {
        connects->HoldPort(kHeldTradePort);
        QMBCCommDataManager::SetJYAddress("127.0.0.1", kHeldTradePort, true);
    }
}

// The loopback test server with the demo account, as the trade address.
struct DemoAccountServer {
    // False when it cannot listen.
    bool start() {
        controls = testserver::installAccountScript(server);
        if (!server.listen(testserver::Channel::Trade, 0)) return false;
        QMBCCommDataManager::SetJYAddress("127.0.0.1", server.port(testserver::Channel::Trade), true);
        return true;
    }

    testserver::TestServer server{mgrtest::kKey};
    std::shared_ptr<testserver::AccountControls> controls;
};

// The reply offered to every listener of the trade dispatcher.
inline void offerTradeReply(const std::string& text) {
    std::string payload = text;
    CommNotifyInfo record = mgrtest::completeRecord(payload);
    g_pExchangeComm->OnCommNotify(platform::MsgParam(0), &record);
}

// The written request, empty for none.
inline std::string requestText(const QMBCHqDataBuffer& b) {
    return b.IsValid() ? std::string(b.data(), static_cast<std::size_t>(b.GetLength())) : std::string();
}

// The text a paged query has written and not yet sent.
inline std::string requestText(const QMBUIBaseSearchComm& query) { return requestText(query.m_strSending()); }

// The value of a line of a request text, none when absent.
inline std::optional<std::string> requestField(const std::string& text, const std::string& key) {
    const std::string start = key + "=";
    std::size_t at = 0;
    if (text.compare(0, start.size(), start) != 0) {
        at = text.find("\r\n" + start);
        if (at == std::string::npos) return std::nullopt;
        at += 2;
    }
    const std::size_t end = text.find("\r\n", at);
    return text.substr(at + start.size(), end - at - start.size());
}

// A money request the server took went under a key of its own: neither its
// screen's (screenKey) nor that of any other request the server took.
inline void expectOwnKey(const testserver::TestServer& server, const testserver::TradeRequest& request,
                         std::int32_t screenKey) {
    const std::string key = request.field("IphoneKey");
    EXPECT_FALSE(key.empty());
    EXPECT_NE(key, std::to_string(screenKey)) << "a money request goes under a key of its own";
    int carried = 0;
    for (const testserver::TradeRequest& r : server.tradeRequests()) carried += r.field("IphoneKey") == key ? 1 : 0;
    EXPECT_EQ(carried, 1) << "no other request carries its key " << key;
}

// A finger on the left-menu row of that name of the page (the trading
// workspace) as its menu shows it; the menu slides away after each pick, and
// its button brings it back first. touch taps a window point and lets the
// page settle. skip passes over that many rows of the name first (a
// sub-menu may repeat its parent's entries). False without such a row.
template <class Page>
bool openMenuEntry(Page& page, const std::string& name, const std::function<void(CGPoint)>& touch, int skip = 0) {
    QMBMyMenuView* menu = page.m_pLeftView();
    platform::UITableView* table = menu->m_tvMenu();
    table->layoutIfNeeded();
    const auto& shown = menu->m_pMenuShow();
    for (int row = 0; shown && row < shown->GetCount(); ++row) {
        if (shown->GetDataAt(row)->m_strName != name || skip-- > 0) continue;
        const platform::NSIndexPath path = platform::NSIndexPath::indexPathForRow(row, 0);
        if (table->convertPointToView(CGPointZero, nullptr).x < 0) {
            platform::UIView* button = page.view()->viewWithTag(QMBUIBaseLeftView::kButtonTag);
            if (!button) return false;
            const CGRect b = button->bounds();
            touch(button->convertPointToView(CGPointMake(b.size.width / 2, b.size.height / 2), nullptr));
        }
        table->scrollToRowAtIndexPath(path, platform::UITableViewScrollPositionMiddle, false);
        table->layoutIfNeeded();
        const CGRect r = table->rectForRowAtIndexPath(path);
        touch(table->convertPointToView(CGPointMake(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2),
                                        nullptr));
        return true;
    }
    return false;
}

// Whether a loading overlay shows under the view: a list or an answer still
// on its way.
inline bool loadingShown(const platform::UIView* view) {
    if (view->isHidden()) return false;
    if (dynamic_cast<const CMyTimerView*>(view)) return true;
    for (const auto& sub : view->subviews())
        if (loadingShown(sub.get())) return true;
    return false;
}

// One finger down and up on the centre of the view, in its window.
inline void touchCentre(platform::UIWindow& window, const platform::UIView* view);

// The user gives up waiting: a finger on the "取消" of the view's loading
// overlay (what waits stays waiting).
inline void cancelOverlay(platform::UIWindow& window, QMBBaseTimerView& view) {
    ASSERT_TRUE(view.m_pTimerView) << "no overlay";
    platform::UIView* button = view.m_pTimerView->viewWithTag(CMyTimerView::kCancelButtonTag);
    ASSERT_NE(button, nullptr);
    touchCentre(window, button);
    testsupport::virtualClock().advance(0.02);
}

inline void touchCentre(platform::UIWindow& window, const platform::UIView* view) {
    const CGRect b = view->bounds();
    const CGPoint p = view->convertPointToView(CGPointMake(b.size.width / 2, b.size.height / 2), nullptr);
    window.sendTouch(1, platform::UITouchPhaseBegan, p, 1);
    window.sendTouch(1, platform::UITouchPhaseEnded, p, 1);
}

// The field's text replaced by keys typed where the finger put the caret.
inline void replaceText(platform::UIWindow& window, QMBUINumTextField* field, const char* keys) {
    touchCentre(window, field);
    QLineEdit* editor = platform::lineEditOf(field);
    while (!field->text().empty()) QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, keys);
}

// The trading workspace as the window's root of a UI kit test (Base): shown
// with its navigation bar hidden (it would lie over the menu's first row),
// its left menu's entries tapped, and taken away again.
template <class Base>
class WorkspaceHost : public Base {
protected:
    // The workspace of the page type (256: stock trading) as the window's
    // root, its animations done.
    void placeWorkspace(std::uint32_t pageType) {
        page = std::make_shared<QMBUIBaseJYClientList>();
        page->setM_nPageType(pageType);
        nav = std::make_shared<QMBUIBaseNavController>(page);
        nav->setNavigationBarHidden(true);
        this->window->setRootViewController(nav);
        this->finishAnimations();
    }
    // Placed, and settled as its first entry shows.
    void showWorkspace(std::uint32_t pageType = 256) {
        placeWorkspace(pageType);
        this->loop->advance(0.3);
    }
    void closeWorkspace() {
        if (!page) return;
        this->window->setRootViewController(nullptr);
        page.reset();
        nav.reset();
    }
    // A finger on the left menu's entry of that name as the menu shows it.
    bool openEntry(const std::string& name, int skip = 0) {
        return openMenuEntry(
            *page, name,
            [this](CGPoint p) {
                this->tap(p);
                this->loop->advance(0.3);
                this->finishAnimations();
            },
            skip);
    }

    std::shared_ptr<QMBUIBaseJYClientList> page;
    std::shared_ptr<QMBUIBaseNavController> nav;
};

}  // namespace tradetest
