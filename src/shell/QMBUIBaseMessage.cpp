/*
 * Turns numbered messages into page changes. OnMsg shows a message to the observer and passes it
 * to OnMsgDelay, which opens, reuses or pops pages on g_navigationController or hands the work to
 * the shown page or the quote window; OnDealMessage feeds a kept message back in. Pages come by
 * name from the shell hooks and are reached through dynamic casts to their interfaces, so a page
 * lacking one skips that step. Chart and list pages are pushed, while logins and the history sheet
 * go through IPadPushViewController as form sheets. A trade login may first bring up the system
 * login, which receives the waiting message as a record.
 */
#include "shell/QMBUIBaseMessage.h"

#include "comm/JYServiceLoginData.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBLoginData.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBReportInfo.h"
#include "platform/RunLoop.h"
#include "platform/ui/UINavigationController.h"
#include "shell/PageIds.h"
#include "shell/QMBMyTimerViewController.h"
#include "shell/QMBUIBaseHQView.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUIBaseTabBarViewController.h"
#include "shell/QMBUIBaseView.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/ShellPages.h"
#include "shell/VantleAppDelegate.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace {

using platform::MsgParam;
using platform::UIViewController;

// Both ends are included. OnMsgDelay handles this range before its switch.
constexpr int kAutoRegistFirst = 3701;
constexpr int kAutoRegistLast = 3799;
constexpr float kSystermLoginDelay = 0.2f;
constexpr std::int32_t kSystermLoginBits = 0x30000;      // done, or automatic login declined
constexpr std::int32_t kSystermLoginOrGuest = 0x70000;   // ... or guest entry offered
constexpr std::int16_t kDefaultSortItem = 10057;
constexpr std::uint16_t kFuturesSpecial = 0x4600;
constexpr const char* kCombinedRankingTab = "综合排名";
// The frame a chart or special report page builds its quote view with, before the page is pushed.
constexpr CGRect kChartDispRect{{0, 0}, {320, 460}};
constexpr CGRect kHisTrendDispRect{{0, 0}, {450, 400}};

// Made on first use, so setting an observer does not depend on the order in which static objects
// are constructed. The reference lets SetMessageObserver replace it.
QMBUIBaseMessage::MessageObserver& messageObserver() {
    static QMBUIBaseMessage::MessageObserver observer;
    return observer;
}

platform::UINavigationController* nav() { return g_navigationController.get(); }
UIViewController* topPage() { return nav() ? nav()->topViewController() : nullptr; }
UIViewController* shownPage() { return g_pCurrentShowVC.get(); }

const StockUserInfo* stockOf(const MsgParam& p) { return p.as<StockUserInfo>(); }

// Popped pages may be the very page whose button posted the message: they
// are released on the next turn of the loop, after every handler returned.
template <class T>
void releaseLater(T popped) {
    // The task does nothing; its capture keeps the pages alive until the loop has run and dropped
    // it.
    platform::runLoop().post([keep = std::move(popped)] {});
}

// A page of the named interface file, or none (with a console line) while
// that page is not built yet.
std::shared_ptr<UIViewController> makePage(const char* name, int nMsg) {
    // A name without an entry, an empty maker and a maker that returns null all end the same way:
    // one log line and a null page, which callers must test for.
    const auto& makers = GetShellHooks().makePage;
    const auto it = makers.find(name);
    std::shared_ptr<UIViewController> page = it != makers.end() && it->second ? it->second() : nullptr;
    if (!page) {
        char line[160];
        std::snprintf(line, sizeof line, "QMBUIBaseMessage: no page %s; message %d ignored", name, nMsg);
        QMBCMacFilePath::WriteLog(std::string(line));
    }
    return page;
}

QMBQuoteView* quoteViewOf(UIViewController* page) {
    return page ? dynamic_cast<QMBQuoteView*>(page->view()) : nullptr;
}

void setStock(UIViewController* page, const StockUserInfo* stock) {
    if (auto* titled = dynamic_cast<QMBUIBaseTitleVC*>(page)) titled->SetStock(stock);
}

void requestOnView(UIViewController* page, const StockUserInfo* stock) {
    if (auto* view = page ? dynamic_cast<QMBUIBaseView*>(page->view()) : nullptr) view->RequestData(stock);
}

// Callers do this after building the quote view and before requesting data, so the window is
// already registered with g_pComm when the request goes out.
void addMsgWndToComm(UIViewController* page) {
    auto* base = dynamic_cast<QMBUIBaseViewController*>(page);
    if (g_pComm && base && base->GetMsgWnd()) g_pComm->Add(base->GetMsgWnd());
}

void closePopover(UIViewController* page) {
    if (auto* ipad = dynamic_cast<QMBUIBaseIPadViewController*>(page)) ipad->PushViewController(nullptr, 0);
}

QMBChartPage* chartPage(UIViewController* page) { return dynamic_cast<QMBChartPage*>(page); }

// Expects a navigation controller: OnMsgDelay has tested for one, and reportPage tests again after
// it has sent a message of its own.
void push(const std::shared_ptr<UIViewController>& page) { nav()->pushViewController(page, false); }

// The popped pages of a navigation controller that does not take them off
// the connections itself (the platform's More list).
void unregisterIfPlainNav(platform::UINavigationController* pNav,
                          const std::vector<std::shared_ptr<UIViewController>>& popped) {
    // A QMBUIBaseNavController is skipped because it unregisters its popped pages itself.
    if (!popped.empty() && !dynamic_cast<QMBUIBaseNavController*>(pNav))
        QMBUIBaseNavController::UnregisterPoppedPages(popped);
}

// QMBg_pTopVC, when set, takes the place of the real root as the page to return to. The popped
// pages are unregistered first, since releaseLater takes the list over.
void rootView() {
    platform::UINavigationController* n = nav();
    std::vector<std::shared_ptr<UIViewController>> popped =
        QMBg_pTopVC ? n->popToViewController(QMBg_pTopVC.get(), false) : n->popToRootViewControllerAnimated(false);
    unregisterIfPlainNav(n, popped);
    releaseLater(std::move(popped));
}

void returnBack() {
    platform::UINavigationController* n = nav();
    auto popped = n->popViewControllerAnimated(false);
    // There is nothing to unregister when no page was popped, as when only the root page is left.
    if (popped) unregisterIfPlainNav(n, {popped});
    releaseLater(std::move(popped));
}

// With reuse, a chart page of the same kind on top just takes the new stock. In any other case a
// new page goes on top of the stack; MSG_PRICE_PAGE never reuses. Without a stock the message is
// dropped.
void openChartPage(int nMsg, QMBChartPageKind kind, const char* name, const StockUserInfo* stock, bool reuse) {
    if (!stock) return;
    UIViewController* top = topPage();
    if (reuse && chartPage(top) && chartPage(top)->ChartPageKind() == kind) {
        setStock(top, stock);
        requestOnView(top, stock);
        return;
    }
    auto page = makePage(name, nMsg);
    if (!page) return;
    // Order matters: build the view, register its window, set the stock, then ask for data. The
    // page is pushed last, already set up.
    if (auto* quoteView = quoteViewOf(page.get())) quoteView->NewDispObject(kChartDispRect, 0);
    addMsgWndToComm(page.get());
    setStock(page.get(), stock);
    requestOnView(page.get(), stock);
    push(page);
}

// Steps through a ring, forwards FenShi, NewPrice, Tech and FenShi again, backwards the other way
// round. The old chart is popped before the next one opens, so cycling does not make the stack
// grow.
void chartCycle(int nMsg, const MsgParam& w, const MsgParam& l) {
    // Tested before the pop: openChartPage drops a message without a stock, and the user would
    // then lose the current chart and get none in its place.
    if (!stockOf(w)) return;
    QMBChartPage* chart = chartPage(topPage());
    if (!chart) return;
    const bool forwards = nMsg == MSG_CHART_NEXT;
    int next = 0;
    switch (chart->ChartPageKind()) {
    case QMBChartPageKind::FenShi: next = forwards ? MSG_PRICE_PAGE : MSG_TECH_PAGE; break;
    case QMBChartPageKind::Tech: next = forwards ? MSG_TREND_PAGE : MSG_PRICE_PAGE; break;
    case QMBChartPageKind::NewPrice: next = forwards ? MSG_TECH_PAGE : MSG_TREND_PAGE; break;
    }
    // The stock may live in the page that goes: it stays until the next turn.
    auto popped = nav()->popViewControllerAnimated(false);
    QMBUIBaseMessage::OnMsg(next, w, l);
    releaseLater(std::move(popped));
}

// A special report goes to its own page, reused when it is already on top. Any other report type
// selects the combined ranking tab.
void reportPage(const MsgParam& w, const MsgParam& l) {
    QMBReportInfo* info = w.as<QMBReportInfo>();
    // The two values are -1 in its signed and its 32-bit unsigned form; a message with another
    // lParam is ignored.
    if (!info || (l.number() != -1 && l.number() != 0xFFFFFFFF)) return;
    if (info->IsSpacial()) {
        const std::string name = info->m_strName ? std::string(QMBBufferText(*info->m_strName)) : std::string();
        UIViewController* top = topPage();
        if (auto* report = dynamic_cast<QMBSpacialReportPage*>(top)) {
            top->view()->setTag(0);
            closePopover(top);
            top->setTitle(name);
            // The second argument tells a page that is reused (1) from one just made (0).
            report->InitReport(info, 1);
        } else if (auto page = makePage(pagename::kSpacialReport, MSG_REPORT_PAGE)) {
            if (auto* quoteView = quoteViewOf(page.get())) quoteView->NewDispObject(kChartDispRect, 0);
            addMsgWndToComm(page.get());
            page->setTitle(name);
            if (auto* created = dynamic_cast<QMBSpacialReportPage*>(page.get())) created->InitReport(info, 0);
            // Pops to the root first, so the report page lies directly on it and reports do not
            // pile up. It goes through OnMsg, so the observer sees this step too; afterwards the
            // controller is looked up again.
            QMBUIBaseMessage::OnMsg(MSG_ROOT_VIEW, 0, 0);
            if (nav()) push(page);
        }
        closePopover(shownPage());
        return;
    }
    // Written into the sender's own record, even if the futures test below then ends the message.
    info->m_nPageItem = kDefaultSortItem;
    // The mask drops the lowest four bits, so types 0x4600 to 0x460F all end here.
    if ((static_cast<std::uint16_t>(info->m_nReportType) & 0xFFF0u) == kFuturesSpecial) return;
    // The tab is found by its title, so renaming it in the interface without changing
    // kCombinedRankingTab would make this do nothing.
    if (UIViewController* tab = QMBUIBaseMessage::getRootViewControll(kCombinedRankingTab))
        if (VantleAppDelegate* app = g_pAppDelegate.get()) app->ShowViewController(tab);
}

// A chart on top of the stack comes first and simply changes its stock. Otherwise the shown page
// decides: a search page takes the stock, a report list follows the configured mode, and any other
// page leads to the trend chart.
void searchStock(const MsgParam& w, const MsgParam& l) {
    const StockUserInfo* stock = stockOf(w);
    if (!stock) return;
    UIViewController* top = topPage();
    if (chartPage(top)) {
        setStock(top, stock);
        requestOnView(top, stock);
        closePopover(top);
        return;
    }
    UIViewController* shown = shownPage();
    if (auto* news = dynamic_cast<QMBSearchStockPage*>(shown)) {
        news->SetSearchStock(stock);
    } else if (auto* list = dynamic_cast<QMBReportListPage*>(shown)) {
        // Mode 1 opens the trend chart, 2 the stock page, and any other value, or no
        // configuration, selects the stock in the list. The 2 sent to the stock page is not 1, so
        // it does not ask for the K-line first.
        const int mode = g_pSystermConfig ? g_pSystermConfig->m_bReturnQueryStock : 0;
        if (mode == 1)
            QMBUIBaseMessage::OnMsg(MSG_TREND_PAGE, w, 1);
        else if (mode == 2)
            QMBUIBaseMessage::OnMsg(MSG_STOCK_PAGE, w, 2);
        else
            list->SetStock(stock, true);
        closePopover(topPage());
    } else {
        QMBUIBaseMessage::OnMsg(MSG_TREND_PAGE, w, l);
    }
    closePopover(shownPage());
}

// An lParam of 1 asks for the K-line first. That choice is set before the stock in both branches,
// so it is already in place when the page receives the stock.
void stockPage(const MsgParam& w, const MsgParam& l) {
    const StockUserInfo* stock = stockOf(w);
    if (!stock) return;
    const bool kLineFirst = l.number() == 1;
    UIViewController* top = topPage();
    if (auto* display = dynamic_cast<QMBStockDisplayPage*>(top)) {
        display->setShowKLine(kLineFirst);
        closePopover(top);
        setStock(top, stock);
        return;
    }
    auto page = makePage(pagename::kStockDisplayNew, MSG_STOCK_PAGE);
    if (!page) return;
    if (auto* display = dynamic_cast<QMBStockDisplayPage*>(page.get())) display->setShowKLine(kLineFirst);
    // A new page's quote view gets a message window of its own.
    if (auto* quoteView = quoteViewOf(page.get())) quoteView->setM_pMsgDraw(std::make_shared<QMBCMsgWnd>());
    setStock(page.get(), stock);
    push(page);
}

// The history sheet already presented by the top page, if any.
UIViewController* presentedHistoryPage() {
    // The popover is looked at first and the modal page only if the popover holds no
    // QMBUIBaseNavController. The history page must be the root of the controller found.
    auto* ipad = dynamic_cast<QMBUIBaseIPadViewController*>(topPage());
    if (!ipad) return nullptr;
    auto* candidate = dynamic_cast<QMBUIBaseNavController*>(ipad->PopoverContent());
    if (!candidate) candidate = dynamic_cast<QMBUIBaseNavController*>(ipad->modalViewController());
    UIViewController* root = candidate ? candidate->rootVC() : nullptr;
    return dynamic_cast<QMBHistoryTrendPage*>(root) ? root : nullptr;
}

// The lParam is the date. A history sheet already open takes the new date and asks again instead
// of a second sheet being stacked over it.
void hisTrend(const MsgParam& w, const MsgParam& l) {
    const StockUserInfo* stock = stockOf(w);
    if (!stock) return;
    const auto date = static_cast<std::int32_t>(l.number());
    if (UIViewController* shown = presentedHistoryPage()) {
        if (auto* quoteView = quoteViewOf(shown)) {
            // The date goes to the window before the request is made; the new sheet below keeps
            // the same order.
            if (QMBCMsgWnd* wnd = quoteView->GetMsgWnd()) wnd->SetHisActiveDate(date);
        }
        requestOnView(shown, stock);
        return;
    }
    auto page = makePage(pagename::kHistoryTrend, MSG_HIS_TREND);
    if (!page) return;
    if (auto* history = dynamic_cast<QMBHistoryTrendPage*>(page.get())) history->setM_bHaveToolbar(true);
    QMBQuoteView* quoteView = quoteViewOf(page.get());
    // Unlike the chart pages, a history page without a quote view is given up here, because the
    // date and the request need it.
    if (!quoteView) return;
    quoteView->NewDispObject(kHisTrendDispRect, 1);
    addMsgWndToComm(page.get());
    if (QMBCMsgWnd* wnd = quoteView->GetMsgWnd()) wnd->SetHisActiveDate(date);
    setStock(page.get(), stock);
    requestOnView(page.get(), stock);
    // The wrapping controller is required: IPadPushViewController reads the sheet's kind from its
    // root page, and presentedHistoryPage finds the sheet through it.
    QMBUIBaseMessage::IPadPushViewController(shownPage(), std::make_shared<QMBUIBaseNavController>(page), 1);
}

// Packs a message so that it can wait with a login page; OnDealMessage turns the type back into an
// int.
std::unique_ptr<QMBUIMessage> record(int nMsg, const MsgParam& w, const MsgParam& l) {
    auto msg = std::make_unique<QMBUIMessage>();
    msg->m_nMsgType = static_cast<std::uint32_t>(nMsg);
    msg->m_wParam = w;
    msg->m_lParam = l;
    return msg;
}

// Shows the trade login form, or the system login first if that is still needed, with this message
// attached as a record.
void tradeLogin(int nMsg, const MsgParam& w, const MsgParam& l) {
    const int loginType = nMsg == MSG_MARGIN_LOGIN ? JY_LOGIN_MARGIN : JY_LOGIN_STOCK;
    const bool needRegist = !g_pSystermConfig || g_pSystermConfig->m_bDonotNeedRegist == 0;
    // Without a configuration registration counts as needed. 0x70000 includes the guest bit
    // 0x40000, so guest entry is enough here, whereas the automatic registration branch tests
    // 0x30000 without it.
    if (needRegist && !QMBServerListDeal::IsHaveTradeLogin(kSystermLoginOrGuest)) {
        QMBUIBaseMessage::SystermLogin(record(nMsg, w, l), false, kSystermLoginDelay);
        return;
    }
    auto page = makePage(pagename::kTradeLogin, nMsg);
    if (!page) return;
    page->setTitle(loginType == JY_LOGIN_MARGIN ? "融资融券登录" : "交易登录");
    if (auto* login = dynamic_cast<QMBTradeLoginPage*>(page.get())) {
        login->setM_nLoginType(loginType);
        // Only kLoginShowsTab says that wParam holds a page; with any other lParam it must not be
        // read as one.
        if (l.number() == kLoginShowsTab) login->setM_pTabBarShowVC(w.as<UIViewController>());
        // True when the shown workspace already belongs to this kind of login: the margin page for
        // a margin login, either stock trade page for a stock login.
        bool selfView = false;
        if (auto* workspace = dynamic_cast<QMBTradeWorkspacePage*>(shownPage())) {
            const std::uint32_t type = workspace->TradePageType();
            selfView = loginType == JY_LOGIN_MARGIN ? type == pageid::kMarginTrade
                                                    : (type == pageid::kStockTrade || type == pageid::kStockTradeEx);
        }
        login->setSelfViewLogin(selfView);
    }
    QMBUIBaseMessage::IPadPushViewController(shownPage(), std::make_shared<QMBUIBaseNavController>(page), 1);
}

void tradeMenuAfresh() {
    // This cast only tests that a workspace is shown; the reload method belongs to the iPad page
    // base and needs the second cast.
    if (!dynamic_cast<QMBTradeWorkspacePage*>(shownPage())) return;
    if (auto* workspace = dynamic_cast<QMBUIBaseIPadViewController*>(shownPage())) workspace->LoadTableViewCellData(0);
}

void tradeLogout(std::int32_t loginType, const MsgParam& l, const char* alert) {
    // Sent before the login state is cleared, so the workspace and the chat hook run while the old
    // state still stands.
    QMBUIBaseMessage::OnMsg(MSG_TRADE_LOGIN_CHANGED, 2, 0);
    QMBServerListDeal::SetTradeLogState(0, loginType);
    // The record of the last trade login goes with the last trade login, so
    // the next customer never sees this one's token or code.
    if (!QMBServerListDeal::IsHaveTradeLogin(JY_LOGIN_STOCK | JY_LOGIN_FUTURES | JY_LOGIN_HK | JY_LOGIN_MARGIN))
        ResetLoginData();
    // The quiet bit in lParam suppresses the alert, not the logout.
    if (!(l.number() & kMsgQuiet)) OrvMsgBox(alert);
}

// OnMsg handles the message before it returns, so the local record is alive while reportPage reads
// it. The -1 is the lParam that reportPage insists on.
void fundNetValue() {
    QMBReportInfo info;
    const QMBCHqDataBuffer name("基金净值");
    info.SetData(&name, 0x1204, kDefaultSortItem, 1, 0);
    QMBUIBaseMessage::OnMsg(MSG_REPORT_PAGE, &info, -1);
}

// A hook, when set, takes precedence over the view that QMBUIBaseHQView reports.
QMBQuoteView* topQuoteView() {
    const auto& hook = GetShellHooks().topQuoteView;
    return hook ? hook() : QMBUIBaseHQView::GetTopUIView();
}

void pushNamedPage(const char* name, int nMsg, const std::function<void(UIViewController*)>& setUp) {
    auto page = makePage(name, nMsg);
    if (!page) return;
    // Runs before the push, so the page is configured by the time it is on the stack.
    setUp(page.get());
    push(page);
}

// The frame of a form sheet of the root page's kind in a container of
// width w, height h at x; none keeps the platform's frame. Only the sizes
// are used: the sheet is centred where it is shown.
std::optional<CGRect> formSheetFrame(QMBFormSheetKind kind, double w, double h, double x) {
    // Compares width with height to tell portrait from landscape. A system login in a 768 x 1024
    // container gets 560 x 370, in a 1024 x 768 one 370 x 560. The tests for x 84 choose another
    // origin but the same size, and the history sheet counts a square container as portrait.
    switch (kind) {
    case QMBFormSheetKind::LoginView: return w < h ? CGRectMake(110, 400, 460, 300) : CGRectMake(125, 250, 300, 460);
    case QMBFormSheetKind::SystermLogin:
        return w < h ? CGRectMake(100, 300, 560, 370) : CGRectMake(100, 230, 370, 560);
    case QMBFormSheetKind::AddAccount:
        if (w < h) return CGRectMake(230, 300, 300, 372);
        return x == 84 ? CGRectMake(200, 400, 372, 300) : CGRectMake(200, 380, 372, 300);
    case QMBFormSheetKind::PopBuySale:
        if (w < h) return CGRectMake(200, 300, 434, 374);
        return x == 84 ? CGRectMake(155, 290, 374, 434) : CGRectMake(250, 300, 374, 434);
    case QMBFormSheetKind::HistoryTrend:
        return w <= h ? CGRectMake(120, 300, 455, 450) : CGRectMake(200, 280, 450, 455);
    case QMBFormSheetKind::Plain: break;
    }
    return std::nullopt;
}

}  // namespace

// The observer is told first, so it also sees messages that are then ignored. Handlers that send
// further messages through OnMsg show it those as well.
void QMBUIBaseMessage::OnMsg(int nMsg, MsgParam wParam, MsgParam lParam) {
    if (messageObserver()) messageObserver()(nMsg, wParam, lParam);
    OnMsgDelay(nMsg, wParam, lParam);
}

// Runs the message at once, in stages: the menu refresh, the test for a navigation controller, the
// automatic registration range, then the switch, which drops unknown numbers.
void QMBUIBaseMessage::OnMsgDelay(int nMsg, MsgParam w, MsgParam l) {
    // Acts on the page shown alone, with or without a navigation controller.
    if (nMsg == MSG_TRADE_MENU_AFRESH) {
        tradeMenuAfresh();
        return;
    }
    // The handlers below use nav() without testing it again, so this check must stay ahead of
    // them.
    if (!nav()) return;
    if (nMsg >= kAutoRegistFirst && nMsg <= kAutoRegistLast) {
        const bool autoRegist = g_pSystermConfig && g_pSystermConfig->m_bOpenAutoRegist != 0;
        // The login is shown only if the message is quiet, automatic registration is on and
        // neither bit of 0x30000 is set. In every other case the message just returns to the root
        // page.
        if ((l.number() & kMsgQuiet) && autoRegist && !QMBServerListDeal::IsHaveTradeLogin(kSystermLoginBits))
            SystermLogin(record(nMsg, w, l), false, kSystermLoginDelay);
        else
            rootView();
        return;
    }
    switch (nMsg) {
    case MSG_REPORT_PAGE: reportPage(w, l); break;
    case MSG_SYSTEM_LOGIN: SystermLogin(nullptr, false, kSystermLoginDelay); break;
    case MSG_ROOT_VIEW:
    case MSG_BUY_SELL: rootView(); break;
    case MSG_TREND_PAGE:
        openChartPage(nMsg, QMBChartPageKind::FenShi, pagename::kStockFenShi, stockOf(w), true);
        break;
    case MSG_TECH_PAGE:
        openChartPage(nMsg, QMBChartPageKind::Tech, pagename::kStockTech, stockOf(w), true);
        break;
    case MSG_PRICE_PAGE:
        openChartPage(nMsg, QMBChartPageKind::NewPrice, pagename::kStockNewPrice, stockOf(w), false);
        break;
    case MSG_MY_USER_STOCK:
        OnMsg(MSG_ROOT_VIEW, 0, 0);
        QMBCMsgWnd::GetUserStock(0, 0);
        break;
    case MSG_RECENT_BROWSE: QMBCMsgWnd::GetRecentBrowseCount(0); break;
    case MSG_SEARCH_STOCK: searchStock(w, l); break;
    case MSG_RETURN_BACK: returnBack(); break;
    case MSG_FUND_NET_VALUE: fundNetValue(); break;
    case MSG_CLEAR_RECENT: {
        QMBQuoteView* quoteView = topQuoteView();
        // A quote view with a message window clears the list itself; otherwise the static call
        // does it.
        if (quoteView && quoteView->GetMsgWnd())
            quoteView->ClearRecentList();
        else
            QMBCMsgWnd::ClearRecentList();
        break;
    }
    case MSG_PHONE_LIST:
        if (auto* page = dynamic_cast<QMBUIBaseViewController*>(shownPage())) page->OnShowPhoneList();
        break;
    case MSG_HIS_TREND: hisTrend(w, l); break;
    case MSG_STOP_PROCESS: StopProcess(); break;
    case MSG_STOCK_QUERY_PAGE:
        pushNamedPage(pagename::kStockQuery, nMsg, [](UIViewController* page) {
            if (auto* query = dynamic_cast<QMBStockQueryPage*>(page)) {
                query->setNeedCancelButton(false);
                query->setSearchOrAddSotck(0);
            }
        });
        break;
    case MSG_ASK_CLEAR_USER_STOCK:
        if (QMBQuoteView* quoteView = topQuoteView()) quoteView->ClearUserStockList();
        break;
    case MSG_CLEAR_USER_STOCK: QMBCMsgWnd::ClearUserStockList(); break;
    case MSG_ADD_USER_STOCK:
        if (auto* edit = dynamic_cast<QMBEditUserStockPage*>(topPage()); edit && stockOf(w)) edit->AddStock(stockOf(w));
        break;
    case MSG_OPEN_WEB_SITE:
        if (auto* page = dynamic_cast<QMBUIBaseViewController*>(shownPage())) page->OnOpenNetView();
        break;
    case MSG_STOCK_PAGE: stockPage(w, l); break;
    case MSG_EDIT_USER_STOCK:
        pushNamedPage(pagename::kEditUserStock, nMsg,
                      [](UIViewController* page) { page->setTitle("自选股编辑"); });
        break;
    case MSG_USER_STOCK_INFO:
        if (g_pDealInitStock) g_pDealInitStock->OnReqUserStockListInfo(static_cast<int>(w.number()));
        break;
    case MSG_CLEAR_LOG:
        if (QMBCMacFilePath::ClearLog()) OrvMsgBox("清空日志成功!");
        break;
    case MSG_CHART_PREV:
    case MSG_CHART_NEXT: chartCycle(nMsg, w, l); break;
    case MSG_TRADE_LOGIN:
    case MSG_MARGIN_LOGIN: tradeLogin(nMsg, w, l); break;
    case MSG_TRADE_LOGOUT: tradeLogout(JY_LOGIN_STOCK, l, "帐号已经登出。"); break;
    case MSG_MARGIN_LOGOUT: tradeLogout(JY_LOGIN_MARGIN, l, "融资融券帐号已经登出。"); break;
    case MSG_TRADE_LOGIN_CHANGED:
        // The workspace hears of the change before the chat hook, which gets 0 for logins and
        // logouts alike.
        if (auto* workspace = dynamic_cast<QMBTradeWorkspacePage*>(shownPage()))
            workspace->TradeLoginChange(static_cast<int>(w.number()));
        if (const auto& chat = GetShellHooks().chatTradeLoginOut) chat(0);
        break;
    default: break;
    }
}

// Goes past the observer, so a message that waited for a login is not shown to it again. The
// record is destroyed on return.
void QMBUIBaseMessage::OnDealMessage(std::unique_ptr<QMBUIMessage> pMsg) {
    if (!pMsg) return;
    OnMsgDelay(static_cast<int>(pMsg->m_nMsgType), pMsg->m_wParam, pMsg->m_lParam);
}

// With automatic registration on and no mobile code stored, the registration page takes over. The
// controller is returned only with bBuildOnly; otherwise the sheet is presented and the result is
// null, just as when the page cannot be made, so null does not tell the two apart.
std::shared_ptr<QMBUIBaseNavController> QMBUIBaseMessage::SystermLogin(std::unique_ptr<QMBUIMessage> pMsg,
                                                                       bool bBuildOnly, float fTimeSpace) {
    const int autoRegist = g_pSystermConfig ? g_pSystermConfig->m_bOpenAutoRegist : 0;
    if (autoRegist && g_pJYLoginData->m_mobilecode[0] == '\0')
        return SystermLoginRegist(std::move(pMsg), bBuildOnly, fTimeSpace);
    auto page = makePage(pagename::kSystermLogin, MSG_SYSTEM_LOGIN);
    if (!page) return nullptr;
    page->setTitle("登录");
    if (auto* login = dynamic_cast<QMBSystermLoginPage*>(page.get())) {
        // 1 with automatic registration on, 0 with it off; the registration page uses 2 through
        // the same interface.
        login->setM_nLoginType(autoRegist ? 1 : 0);
        login->setM_pMsg(std::move(pMsg));
        login->setM_fTimeSpace(fTimeSpace);
    }
    auto navigation = std::make_shared<QMBUIBaseNavController>(page);
    if (bBuildOnly) return navigation;
    IPadPushViewController(shownPage(), navigation, 1);
    return nullptr;
}

// A setting of 2 selects kTradeRegist and any other value kTradeRegistHandle. Message, delay and
// return value work as in SystermLogin.
std::shared_ptr<QMBUIBaseNavController> QMBUIBaseMessage::SystermLoginRegist(std::unique_ptr<QMBUIMessage> pMsg,
                                                                             bool bBuildOnly, float fTimeSpace) {
    const int autoRegist = g_pSystermConfig ? g_pSystermConfig->m_bOpenAutoRegist : 0;
    auto page = makePage(autoRegist == 2 ? pagename::kTradeRegist : pagename::kTradeRegistHandle, MSG_SYSTEM_LOGIN);
    if (!page) return nullptr;
    page->setTitle("激活");
    if (auto* regist = dynamic_cast<QMBSystermLoginPage*>(page.get())) {
        regist->setM_nLoginType(2);
        regist->setM_pMsg(std::move(pMsg));
        regist->setM_fTimeSpace(fTimeSpace);
    }
    auto navigation = std::make_shared<QMBUIBaseNavController>(page);
    if (bBuildOnly) return navigation;
    IPadPushViewController(shownPage(), navigation, 1);
    return nullptr;
}

// Turns a login type into its login message; 1 and 2 both mean the stock login and an unlisted
// value sends nothing. The marker kLoginShowsTab lets tradeLogin read the page from wParam and
// give it to the form.
void QMBUIBaseMessage::StockTradeLogin(UIViewController* pController, std::uint32_t nLoginType) {
    int nMsg = 0;
    switch (nLoginType) {
    case 1:
    case 2: nMsg = MSG_TRADE_LOGIN; break;
    case 4: nMsg = MSG_FUTURES_LOGIN; break;
    case 8: nMsg = MSG_HK_LOGIN; break;
    case 16: nMsg = MSG_MARGIN_LOGIN; break;
    default: return;
    }
    OnMsg(nMsg, MsgParam(pController), MsgParam(kLoginShowsTab));
}

// The presentation styles are set in any case, but the page is presented only with nType 1 and a
// presenter. A sheet is resized only if it is a QMBUIBaseNavController whose root page is a
// QMBFormSheetPage.
void QMBUIBaseMessage::IPadPushViewController(UIViewController* pPresenter,
                                              const std::shared_ptr<UIViewController>& pController, int nType) {
    if (!pController) return;
    pController->setModalPresentationStyle(platform::UIModalPresentationFormSheet);
    pController->setModalTransitionStyle(platform::UIModalTransitionStyleCoverVertical);
    if (nType != 1 || !pPresenter) return;
    // Has to come before the lines below: they need the container view, and the page's view lies
    // in one only once it is presented.
    pPresenter->presentViewController(pController, false);
    platform::UIView* container = pController->view()->superview();
    const CGRect f = container ? container->frame() : CGRectZero;
    auto* navigation = dynamic_cast<QMBUIBaseNavController*>(pController.get());
    auto* root = navigation ? dynamic_cast<QMBFormSheetPage*>(navigation->rootVC()) : nullptr;
    if (!root || !container) return;
    if (auto frame = formSheetFrame(root->FormSheetKind(), f.size.width, f.size.height, f.origin.x)) {
        // The table's origins place a sheet on a portrait screen; in this
        // window (landscape, 1024 x 768) they would put it off-centre, the
        // history sheet over the tab bar. The sheet keeps the table's size
        // and lies in the middle of the area it is shown in.
        CGRect placed = *frame;
        if (const platform::UIView* area = container->superview()) {
            // A 455 x 450 sheet in a 1024 x 768 area lands at x 284 (284.5 rounded down) and y
            // 159. Rounding down keeps the sheet on whole points.
            const CGRect b = area->bounds();
            placed.origin.x = std::floor((b.size.width - placed.size.width) / 2);
            placed.origin.y = std::floor((b.size.height - placed.size.height) / 2);
        }
        container->setFrame(placed);
        // The sheet appeared before it took its size: its title bar follows now.
        navigation->layoutNavigation();
        if (auto* titled = dynamic_cast<QMBUIBaseTitleVC*>(navigation->rootVC())) titled->LayoutTitleView();
    }
}

// Null stands for the page now shown. Only nType 0 animates the dismissal.
void QMBUIBaseMessage::IPadPopViewController(UIViewController* pController, int nType) {
    UIViewController* presenter = pController ? pController : shownPage();
    if (!presenter) return;
    presenter->dismissViewControllerAnimated(nType == 0);
}

// Compares the exact title of the tab bar's direct pages and returns the first match. The pointer
// is not owned by the caller; the tab bar keeps the page.
UIViewController* QMBUIBaseMessage::getRootViewControll(const std::string& title) {
    QMBUIBaseTabBarViewController* tabs = g_tbTabBarController.get();
    if (!tabs) {
        QMBCMacFilePath::WriteLog(std::string("getRootViewControll: there is no root tab bar controller"));
        return nullptr;
    }
    for (const auto& c : tabs->viewControllers())
        if (c && c->title() == title) return c.get();
    return nullptr;
}

// Acts on the top page of the navigation stack, not on the shown page, and does nothing if that
// page is no timer page.
void QMBUIBaseMessage::StarProcess() {
    if (auto* page = dynamic_cast<QMBMyTimerViewController*>(topPage())) page->StarProcessBar(0);
}

void QMBUIBaseMessage::StopProcess() {
    if (auto* page = dynamic_cast<QMBMyTimerViewController*>(topPage())) page->StopProcessBar();
}

// There is one observer at a time: a new one replaces the last, and an empty function turns
// observing off.
void QMBUIBaseMessage::SetMessageObserver(MessageObserver observer) { messageObserver() = std::move(observer); }
