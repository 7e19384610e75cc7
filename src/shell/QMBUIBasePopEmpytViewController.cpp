/*
 * Hosts either a view picked by page id or a web view, and fits the popover to it. viewDidLoad
 * reads the public fields (page id, showType, showWebView, the HTML text or address), so they must
 * be set before the view loads. After that, appearing and disappearing are passed on to a hosted
 * trade screen, while web loading drives the progress overlay and the interface lock. Closing pops
 * the navigation stack when full screen and goes through IPadPopViewController otherwise.
 */
#include "shell/QMBUIBasePopEmpytViewController.h"

#include "comm/CCommMsg.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "core/QMBColorFunctions.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/ShellTradePages.h"
#include "shell/QMBUINavgationbarView.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/ShellPages.h"
#include "shell/SystemFunctions.h"

#include <algorithm>

using platform::NSError;
using platform::NSURLRequest;
using platform::New;
using platform::UIBarButtonItem;
using platform::UIWebView;
using platform::UIWebViewNavigationType;
using platform::UIWebViewNavigationTypeLinkClicked;

namespace {

constexpr double kBasePopEmpytViewControllerNavigationBar = 44;
constexpr std::uint32_t kWebBackground = 0x1D1D1D;

// On a match side becomes 1 for buying or 0 for selling, the value CreateShowView hands to
// setM_nBS; for other ids it stays untouched.
bool isOrderPanelPage(std::uint32_t id, int* side) {
    switch (id) {
    case MSG_SHOW_BUY:
    case tradepage::kMarginCollateralBuy: *side = 1; return true;
    case MSG_SHOW_SELL:
    case tradepage::kMarginCollateralSell: *side = 0; return true;
    default: return false;
    }
}

// The width of a trade screen the workspace's factory makes, 0 for none.
double tradeScreenWidth(std::uint32_t id) {
    switch (id) {
    case tradepage::kStockWithdraw:
    case tradepage::kMarginWithdraw: return QMBUIBasePopEmpytViewController::kOrderPanelWidth;
    case tradepage::kStockPassword:
    case tradepage::kBankToDealer:
    case tradepage::kDealerToBank:
    case tradepage::kBankBalance: return QMBUIBasePopEmpytViewController::kSmallScreenWidth;
    default: return 0;
    }
}

// A Shanghai/Shenzhen security that is not an index: the order panel takes its code.
bool tradableCode(std::uint16_t type) {
    // The top four bits must be 1, the next four are the exchange and the lowest four the kind. So
    // 0x1101 passes, 0x1100 and 0x110E are refused, and 0x100E passes because exchange 0 is
    // accepted with any kind.
    if ((type & 0xF000) != 0x1000) return false;
    const unsigned exchange = (type >> 8) & 0xF;
    const unsigned kind = type & 0xF;
    return exchange == 0 || (kind != 0 && kind != 0xE);
}

}  // namespace

QMBUIBasePopEmpytViewController::~QMBUIBasePopEmpytViewController() {
    // The web view is shared and may outlive this page, so it must not keep a pointer to it as its
    // delegate.
    if (m_webView) m_webView->setDelegate(nullptr);
    // A hosted view that listens for replies leaves both connections before m_showView is
    // released, or they would keep a dangling listener. Either connection may already be gone.
    if (auto* listener = dynamic_cast<CCommMsg*>(m_showView.get())) {
        if (g_pExchangeCommZX) g_pExchangeCommZX->Remove(listener);
        if (g_pExchangeComm) g_pExchangeComm->Remove(listener);
    }
}

std::shared_ptr<QMBUIBaseView> QMBUIBasePopEmpytViewController::CreateShowView(std::uint32_t nPageID,
                                                                             const StockUserInfo* pStock) {
    auto& hooks = GetShellHooks();
    int side = 0;
    if (isOrderPanelPage(nPageID, &side)) {
        if (!hooks.makeOrderPanel) return nullptr;
        auto panel = hooks.makeOrderPanel(CGRectMake(0, 0, kOrderPanelWidth, kTradeViewHeight));
        auto* order = dynamic_cast<QMBOrderPanel*>(panel.get());
        // Anything but an order panel, a null result included, goes back as made, with no side,
        // page type or code set.
        if (!order) return panel;
        order->setM_nBS(side);
        panel->setPageType(static_cast<std::int32_t>(nPageID));
        QMBCHqDataBuffer* code = order->m_nsCurCode();
        if (pStock && code && tradableCode(pStock->m_ciStockCode.m_cCodeType)) {
            // The code field may fill all six characters without a closing zero, so it is copied
            // by length. A shorter code is cut at its first zero; when there is none, find gives
            // npos and substr keeps all six.
            const std::string six(pStock->m_ciStockCode.m_cCode, 6);
            code->CopyStr(six.substr(0, six.find('\0')).c_str());
        }
        return panel;
    }
    const double width = tradeScreenWidth(nPageID);
    // A width of 0 marks an id this page does not host, so the factory is not even asked.
    if (width == 0 || !hooks.makeTradeScreen) return nullptr;
    auto screen = hooks.makeTradeScreen(nPageID, CGRectMake(0, 0, width, kTradeViewHeight));
    if (screen) screen->setPageType(static_cast<std::int32_t>(nPageID));
    return screen;
}

QMBFormSheetKind QMBUIBasePopEmpytViewController::FormSheetKind() const {
    // The cast of a null view gives null, so a web page, or a page whose view is not loaded yet,
    // answers Plain.
    return dynamic_cast<QMBOrderPanel*>(m_showView.get()) ? QMBFormSheetKind::PopBuySale : QMBFormSheetKind::Plain;
}

void QMBUIBasePopEmpytViewController::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    if (m_nFullScreen) m_nPageInfo = kPartCenter;
    if (!showWebView) m_showView = CreateShowView(m_nPageID, GetStock());
    // The default size stands for a web page and for an id that yields no view; a hosted view
    // replaces it with its own size below.
    CGSize content = CGSizeMake(kContentWidth, kContentHeight);
    setContentSizeForViewInPopover(content);
    if (m_showView) {
        CGRect frame = m_showView->frame();
        if (showType == 1) {
            // Centres a narrow view in the 540 wide page: a width of 320 gives x = (540 - 320) / 2
            // = 110. An order panel stays at the left edge.
            frame.origin.x = dynamic_cast<QMBOrderPanel*>(m_showView.get()) ? 0 : (kContentWidth - frame.size.width) / 2;
            if (IsOSOver7()) frame.origin.y += kBasePopEmpytViewControllerNavigationBar;
            m_showView->setFrame(frame);
        }
        view()->addSubview(m_showView);
        content = frame.size;
        setContentSizeForViewInPopover(content);
    }
    if (showWebView) {
        m_webView = New<UIWebView>(CGRectMake(0, IsOSOver7() ? kBasePopEmpytViewControllerNavigationBar : 0, content.width, content.height));
        m_webView->setScalesPageToFit(true);
        m_webView->setMultipleTouchEnabled(true);
        // The delegate and the settings from PrepareWebView have to be in place before the load
        // below, or the first load would run without them.
        m_webView->setDelegate(this);
        m_webView->setBackgroundColor(UIColorRandom::colorByCOLORREF(kWebBackground));
        m_webView->setOpaque(false);
        PrepareWebView(m_webView.get());
        // HTML text wins over an address when both are set; with neither the web view stays blank.
        if (showHTMLData)
            m_webView->loadHTMLString(*showHTMLData, "");
        else if (showURLData)
            m_webView->loadRequest(NSURLRequest::requestWithURL(*showURLData));
        view()->addSubview(m_webView);
    }
}

void QMBUIBasePopEmpytViewController::LoadLayoutMutilViews(int nPageInfo, int nMode) {
    // In a sheet or popover the frames set in viewDidLoad stand; the parts of the base layout
    // apply to the full-screen page alone.
    if (!m_nFullScreen) return;
    QMBUIBaseIPadViewController::LoadLayoutMutilViews(nPageInfo, nMode);
    if (m_webView && m_pCenterView()) m_webView->setFrame(m_pCenterView()->frame());
}

void QMBUIBasePopEmpytViewController::viewDidAppear(bool animated) {
    QMBUIBaseIPadViewController::viewDidAppear(animated);
    if (dynamic_cast<QMBTradeScreenView*>(m_showView.get())) m_showView->viewDidAppear(animated);
}

void QMBUIBasePopEmpytViewController::viewDidDisappear(bool animated) {
    // The hosted screen is told before the base, the reverse of viewDidAppear. Views that are not
    // trade screens are not told.
    if (dynamic_cast<QMBTradeScreenView*>(m_showView.get())) m_showView->viewDidDisappear(animated);
    QMBUIBaseIPadViewController::viewDidDisappear(animated);
}

void QMBUIBasePopEmpytViewController::SetRightButtonItem(int nType, const std::string&, Trackable*,
                                                         std::function<void()>) {
    // The old button goes first, so kind -1 leaves the bar without one. The title, target and
    // action passed in are ignored: the close button here calls OnReturnBack.
    navigationItem()->setRightBarButtonItem(nullptr);
    if (nType == -1) return;
    auto button = QMBUINavgationbarView::initWithTitle(QMBUINavgationbarView::kCloseTitle, kCloseButtonTag, this,
                                                       [this] { OnReturnBack(); }, false);
    navigationItem()->setRightBarButtonItem(New<UIBarButtonItem>(button));
}

void QMBUIBasePopEmpytViewController::OnReturnBack() {
    if (m_nFullScreen) {
        if (auto* nav = g_navigationController.get()) nav->popViewControllerAnimated(false);
        return;
    }
    QMBUIBaseMessage::IPadPopViewController(nullptr, 0);
}

bool QMBUIBasePopEmpytViewController::shouldStartLoadWithRequest(UIWebView* webView, const NSURLRequest& request,
                                                                  UIWebViewNavigationType navigationType) {
    // Loads started by code are let through. A tapped link is refused and loaded again through
    // loadRequest, which does not count as a tap and so passes this test the second time.
    if (navigationType != UIWebViewNavigationTypeLinkClicked) return true;
    // Only a web address is loaded again here, as the page's own link would be.
    if (webView && UIWebView::isWebAddress(request.URL)) webView->loadRequest(request);
    return false;
}

void QMBUIBasePopEmpytViewController::webViewDidStartLoad(UIWebView*) {
    // A start shows the overlay and locks the page, so each way a load can end must undo both;
    // that is why a failure runs the same code as a finish.
    StarProcessBar(1);
    LockInterface(false);
}

void QMBUIBasePopEmpytViewController::webViewDidFinishLoad(UIWebView*) {
    StopProcessBar();
    LockInterface(true);
}

// A page that cannot load ends its wait too, at once rather than when the
// overlay gives up.
void QMBUIBasePopEmpytViewController::didFailLoadWithError(UIWebView* webView, const NSError&) {
    webViewDidFinishLoad(webView);
}
