/*
 * Fills the left menu with the configured pages and shows the chosen one in a web view over the
 * centre area, with an optional advertisement strip under it. The settings are read first, as the
 * number of pages found decides whether the menu part is wanted at all. A menu choice becomes an
 * index into ayDetailList, whose entries follow the order of the menu ids. Layout passes reuse the
 * web views once they are made and fit them to the present shape. The content view's delegate
 * calls drive the loading state.
 */
#include "news/QMBUITempInformationViewController.h"

#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTMenuViewData.h"
#include "core/QMBTextConvert.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationBar.h"
#include "shell/PageIds.h"
#include "shell/QMBUIBaseLeftView.h"
#include "shell/QMBUINavgationbarView.h"
#include "shell/ShellHooks.h"

#include <cstdio>

using platform::NSError;
using platform::NSURLErrorCancelled;
using platform::NSURLRequest;
using platform::New;
using platform::UIBarButtonItem;
using platform::UIView;
using platform::UIWebView;
using platform::UIWebViewNavigationType;
using platform::UIWebViewNavigationTypeLinkClicked;

namespace {

constexpr int kBackButtonTag = 4;

// A settings value as text: UTF-8 when it is, else its bytes one by one.
std::string settingText(const QMBCHqDataBuffer& value) {
    return value.IsEmpty() ? std::string() : NSStringEx::AllocMultChar(value.data());
}

}  // namespace

// The web views are shared pointers and may outlive this controller; without the reset a late
// callback would reach a destroyed delegate.
QMBUITempInformationViewController::~QMBUITempInformationViewController() {
    if (contentWebView) contentWebView->setDelegate(nullptr);
    if (adWebView) adWebView->setDelegate(nullptr);
}

// The list is loaded before the base's viewDidLoad, so m_nPageInfo already tells which parts are
// wanted when the base runs.
void QMBUITempInformationViewController::viewDidLoad() {
    leftViewWidth = kLeftWidth;
    m_nPageInfo = kPartLeft | kPartCenter;
    ayWebData.clear();
    ayDetailList.clear();
    ayURLList.clear();
    preMenuID = 0;
    LoadWebList();
    // One page needs no menu.
    if (ayWebData.size() < 2) m_nPageInfo = kPartCenter;
    QMBUIBaseIPadViewController::viewDidLoad();
    LoadTableViewCellData(0);
}

void QMBUITempInformationViewController::LoadWebList() {
    if (!g_pSystermConfig) return;
    const QMBCHqDataBuffer list = g_pSystermConfig->GetSysCFGInfo(kSection, "InfoList", "");
    // Without a list the advertisement settings stay unread too, so m_nSupportAD keeps its 0 and
    // no strip appears.
    if (list.IsEmpty()) return;
    std::vector<QMBCHqDataBuffer> names;
    QMBAnalyzeStr(list.data(), "|", names, true);
    // Each name is also the key of its address in the same section: a list "A|B" needs the entries
    // A and B. A name without an address is skipped, so the pages kept are numbered without gaps.
    for (const QMBCHqDataBuffer& name : names) {
        if (name.IsEmpty()) continue;
        const QMBCHqDataBuffer address = g_pSystermConfig->GetSysCFGInfo(kSection, name.data(), "");
        if (address.IsEmpty()) continue;
        ayWebData.push_back(QMBUIWebURLData::initWithName(settingText(name), settingText(address)));
    }
    g_pSystermConfig->GetSysCFGInfo(kSection, "SupportAD", "0", m_nSupportAD, 0);
    m_nsADURL = settingText(g_pSystermConfig->GetSysCFGInfo(kSection, "ADURL", ""));
    m_szADPageSize = CGSizeMake(0, 0);
    const QMBCHqDataBuffer size = g_pSystermConfig->GetSysCFGInfo(kSection, "ADPageSize", "0");
    int width = 0;
    int height = 0;
    // Both numbers must be read: "320,50" gives 320 by 50, while the default "0" yields only one
    // and leaves the size at zero.
    if (!size.IsEmpty() && std::sscanf(size.data(), "%d,%d", &width, &height) == 2)
        m_szADPageSize = CGSizeMake(width, height);
}

// ayDetailList grows in step with the menu, so the address for menu id 100 + i lies at index i;
// OnMenu relies on that.
void QMBUITempInformationViewController::LoadLeftViewData(std::uint32_t) {
    QMBCMenuData* menu = m_pLeftMenu();
    if (!menu || ayWebData.empty()) return;
    for (std::size_t i = 0; i < ayWebData.size(); ++i) {
        menu->AppendMenu(0, kFirstMenuID + static_cast<std::uint32_t>(i), ayWebData[i]->name);
        ayDetailList.push_back(ayWebData[i]->URL);
    }
}

void QMBUITempInformationViewController::OnMenu(int nMenuID, QMBTMenuViewData* pItem) {
    QMBUIBaseIPadViewController::OnMenu(nMenuID, pItem);
    if (!pItem || pItem->m_nID == QMBTMenuViewData::kReturnAll) return;
    const std::int64_t id = pItem->m_nID;
    // Choosing the page already chosen does nothing, so it is not loaded anew. preMenuID starts at
    // 0, below the first id, and cannot block a first choice. With three pages the ids 100 to 102
    // pass, and 101 picks index 1.
    if (id == preMenuID || id < kFirstMenuID || id >= kFirstMenuID + static_cast<std::int64_t>(ayDetailList.size()))
        return;
    preMenuID = static_cast<std::int32_t>(id);
    ayURLList.clear();
    ShowWebView(pItem->m_strName, ayDetailList[static_cast<std::size_t>(id - kFirstMenuID)]);
}

void QMBUITempInformationViewController::ShowWebView(const std::string&, const std::string& nsURL) {
    // A choice may come before a layout pass has made the view. No view is made while there is no
    // centre view, hence the second check.
    if (!contentWebView) LoadWebViewContent();
    if (contentWebView) contentWebView->loadRequest(NSURLRequest::requestWithURL(nsURL));
}

void QMBUITempInformationViewController::LoadLayoutMutilViews(int nPageInfo, int nMode) {
    QMBUIBaseIPadViewController::LoadLayoutMutilViews(nPageInfo, nMode);
    LoadWebViewContent();
}

CGRect QMBUITempInformationViewController::GetWebAreaRect() { return CentreRectRightOfMenuToggle(); }

void QMBUITempInformationViewController::LoadWebViewContent() {
    UIView* centre = m_pCenterView();
    if (!centre) return;
    CGRect frame = GetWebAreaRect();
    const CGSize shape = centre->frame().size;
    // The shape test takes the whole centre view, while the page gets the area from
    // GetWebAreaRect. If that area is 960 high, the page keeps 790 and the strip takes 170.
    if (m_nSupportAD && shape.height > shape.width) {
        ShowADView(true);
        frame.size.height -= kADHeight;
    } else {
        ShowADView(false);
    }
    // Later passes skip this block and only set the frame, so a rotation keeps the loaded page.
    if (!contentWebView) {
        contentWebView = New<QMBUIWebView>(frame);
        contentWebView->setScalesPageToFit(true);
        contentWebView->setDelegate(this);
        view()->insertSubviewAbove(contentWebView.get(), centre);
    }
    contentWebView->setFrame(frame);
}

void QMBUITempInformationViewController::ShowADView(bool bShow) {
    UIView* centre = m_pCenterView();
    if (!centre) return;
    // A view that was never shown is not made.
    if (!bShow && !adWebView) return;
    const CGRect c = GetWebAreaRect();
    // The strip takes the lowest 170 of the web area: with y 0 and height 960 it starts at 790,
    // where LoadWebViewContent ends the page.
    const CGRect frame = CGRectMake(c.origin.x, c.origin.y + c.size.height - kADHeight, c.size.width, kADHeight);
    if (!adWebView) {
        adWebView = New<QMBUIWebView>(frame);
        adWebView->setScalesPageToFit(true);
        view()->insertSubviewAbove(adWebView.get(), centre);
    }
    adWebView->setFrame(frame);
    if (!bShow || !m_nSupportAD) {
        adWebView->setHidden(true);
        return;
    }
    adWebView->setHidden(false);
    // Each call that shows the strip requests its page again, even if the strip was already
    // visible.
    adWebView->loadRequest(NSURLRequest::requestWithURL(m_nsADURL.empty() ? kDefaultADURL : m_nsADURL));
}

bool QMBUITempInformationViewController::shouldStartLoadWithRequest(UIWebView* webView, const NSURLRequest& request,
                                                                    UIWebViewNavigationType navigationType) {
    if (navigationType != UIWebViewNavigationTypeLinkClicked) return true;
    // A tapped link, one for a new window too, opens in this view as a load
    // of its own; mail, phone and text links open nowhere.
    if (webView && UIWebView::isWebAddress(request.URL)) webView->loadRequest(request);
    return false;
}

// Opens the loading state; webViewDidFinishLoad, or a failure that is not a cancel, closes it
// through OnRecvDataState.
void QMBUITempInformationViewController::webViewDidStartLoad(UIWebView*) { OnSendDataState(); }

void QMBUITempInformationViewController::webViewDidFinishLoad(UIWebView*) { OnRecvDataState(); }

void QMBUITempInformationViewController::didFailLoadWithError(UIWebView* webView, const NSError& error) {
    // A page that cannot load ends the loading state; a load stopped for
    // another (a new page, a cancel) leaves it to that one.
    if (error.code == NSURLErrorCancelled || (webView && webView->isLoading())) return;
    OnRecvDataState();
}

void QMBUITempInformationViewController::OnDealCancel() {
    QMBUIBaseIPadViewController::OnDealCancel();
    if (contentWebView && contentWebView->isLoading()) contentWebView->stopLoading();
}

void QMBUITempInformationViewController::OnReload() {
    if (contentWebView && !contentWebView->isLoading()) contentWebView->reload();
}

void QMBUITempInformationViewController::OnGoBack() {
    if (contentWebView) contentWebView->goBack();
}

void QMBUITempInformationViewController::OnGoForward() {
    if (contentWebView && contentWebView->canGoForward()) contentWebView->goForward();
}

// The old button goes first, so kind -1 leaves the right side empty. For other kinds the caller's
// title, target and action are not used.
void QMBUITempInformationViewController::SetRightButtonItem(int nType, const std::string&, Trackable*,
                                                            std::function<void()>) {
    navigationItem()->setRightBarButtonItem(nullptr);
    if (nType == -1) return;
    auto button = QMBUINavgationbarView::initWithTitle(QMBUINavgationbarView::kBackTitle, kBackButtonTag, this,
                                                       [this] { OnGoBack(); }, false);
    navigationItem()->setRightBarButtonItem(New<UIBarButtonItem>(button));
}

// Replaces the maker of the kNews page, so only pages made after this call are affected. The maker
// gives a new controller each time and ignores the item passed to it.
void InstallWebInfoTab() {
    GetShellHooks().makeTabPage[pageid::kNews] = [](const QMBPageInfoItem&) -> ShellPage {
        return std::make_shared<QMBUITempInformationViewController>();
    };
}
