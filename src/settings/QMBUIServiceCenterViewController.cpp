/*
 * Fills a content area according to the row picked in the left menu, using one shared web view,
 * one child page from the shell hooks or one trade screen. OnMenu is the entry point: web rows go
 * through ShowUrlView, which drops the embedded page and reveals the web view, while the other
 * pages go through ShowInView, which hides the web view. preMenuID holds the row on show; m_webRow
 * and m_rowsUnder record whose pages stand in the web view's history, so that OnGoBack can restore
 * the matching row. releaseEmbedded has to run before a new page is stored in the members.
 */
#include "settings/QMBUIServiceCenterViewController.h"

#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "login/VQUISpeedTestViewController.h"
#include "market/QMBCDealInitStock.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationBar.h"
#include "shell/PageIds.h"
#include "shell/QMBMyMenuView.h"
#include "shell/QMBUIBaseLeftView.h"
#include "shell/ShellHooks.h"

using platform::NSError;
using platform::NSURLRequest;
using platform::New;
using platform::UIBarButtonItem;
using platform::UIView;
using platform::UIWebView;
using platform::UIWebViewNavigationType;
using platform::UIWebViewNavigationTypeLinkClicked;

namespace {

std::string configText(const QMBCHqDataBuffer& buffer) { return std::string(QMBBufferText(buffer)); }

}  // namespace

QMBUIServiceCenterViewController::QMBUIServiceCenterViewController() = default;

QMBUIServiceCenterViewController::~QMBUIServiceCenterViewController() {
    // The web view is held by shared pointer and may outlive this object, so its delegate pointer
    // is cleared before it can dangle.
    if (contentWebView) contentWebView->setDelegate(nullptr);
}

// Without a configuration object the two optional rows are left out. That gives six rows, and
// eight when both flags are set.
std::vector<std::pair<int, std::string>> QMBUIServiceCenterViewController::MenuRows() const {
    std::vector<std::pair<int, std::string>> rows = {{kVersion, "版本信息"}, {kWebSite, "朔禾网站"},
                                                     {kDisplaySettings, "行情设置"}};
    if (g_pSystermConfig && g_pSystermConfig->m_bOpenChangeServerAdd) rows.emplace_back(kServerSettings, "服务器设置");
    rows.emplace_back(kRefreshCodes, "刷新代码表");
    rows.emplace_back(kSpeedTest, "站点测速");
    rows.emplace_back(kComPassword, "通讯密码");
    if (g_pSystermConfig && g_pSystermConfig->m_bOpenCommTest) rows.emplace_back(kCommTest, "功能测试");
    return rows;
}

void QMBUIServiceCenterViewController::viewDidLoad() {
    m_nPageInfo = kPartLeft | kPartCenter;
    // No row is on show yet, so OnMenu does not drop the first selection below as a repeat.
    preMenuID = 0;
    leftViewWidth = kLeftWidth;
    QMBUIBaseIPadViewController::viewDidLoad();
    if (std::shared_ptr<QMBTMenuViewData> first = LoadTableViewCellData(-1))
        OnMenu(static_cast<int>(first->m_nID), first.get());
}

// The title, target and action passed in are ignored: the button made here is the back button and
// calls OnGoBack.
void QMBUIServiceCenterViewController::SetRightButtonItem(int nType, const std::string&, platform::Trackable*,
                                                          std::function<void()>) {
    navigationItem()->setRightBarButtonItem(nullptr);
    if (nType == -1) return;
    pBackBtn = QMBUINavgationbarView::initWithTitle(QMBUINavgationbarView::kBackTitle, kBackButtonTag, this,
                                                    [this] { OnGoBack(); }, false);
    // The button can be rebuilt while a row is open, so its visibility is taken from the current
    // row.
    pBackBtn->setHidden(preMenuID != kWebSite);
    navigationItem()->setRightBarButtonItem(New<UIBarButtonItem>(pBackBtn));
}

void QMBUIServiceCenterViewController::LoadLeftViewData(std::uint32_t) {
    if (!m_pLeftMenu()) return;
    for (const auto& [id, caption] : MenuRows()) m_pLeftMenu()->AppendMenu(0, static_cast<std::uint32_t>(id), caption);
}

// Without a centre view the whole page counts as the content area.
CGRect QMBUIServiceCenterViewController::contentRect() {
    if (!m_pCenterView()) return view()->bounds();
    return CentreRectRightOfMenuToggle();
}

// Takes down the trade screen, the free-standing view and the child page, and leaves the web view
// alone. Afterwards all three members are null, so a second call does nothing.
void QMBUIServiceCenterViewController::releaseEmbedded() {
    if (showTradeScreen) {
        // Off the trade replies before it goes.
        showTradeScreen->viewDidDisappear(false);
        // The screen is usually the shown view as well; dropping that pointer here keeps the next
        // step from removing it twice.
        if (showInView == showTradeScreen) showInView.reset();
        showTradeScreen->removeFromSuperview();
        showTradeScreen.reset();
    }
    // A view that belongs to the child page is left to removeChildViewController below; only a
    // free-standing view is removed here.
    if (showInView && (!showViewController || showInView.get() != showViewController->viewIfLoaded()))
        showInView->removeFromSuperview();
    showInView.reset();
    if (showViewController) {
        // It disappears before it goes, as when the whole centre goes: the
        // settings page saves.
        removeChildViewController(showViewController.get());
        showViewController.reset();
    }
}

void QMBUIServiceCenterViewController::OnMenu(int nMenuID, QMBTMenuViewData* pItem) {
    QMBUIBaseIPadViewController::OnMenu(nMenuID, pItem);
    if (!pItem) return;
    const int id = static_cast<int>(pItem->m_nID);
    // Picking the row on show again changes nothing, so its page is not rebuilt. With the speed
    // test open preMenuID is 3478, and a second pick of 3478 ends here.
    if (id == -1 || id == preMenuID) return;
    // No row counts as shown until a case below claims it. The refresh row never does, so it can
    // be picked twice in a row: 3461 is compared with -1 and passes.
    preMenuID = -1;
    // A cast of a null pointer gives null, so this is skipped when no page is embedded. The stop
    // is also sent for the refresh row, although that row leaves the page in place.
    if (auto* speedTest = dynamic_cast<VQUISpeedTestViewController*>(showViewController.get()))
        speedTest->OnStopFinished();
    if (pBackBtn) pBackBtn->setHidden(id != kWebSite);
    // Refreshing is an action without a page of its own, so the title of the page on show stays.
    if (id != kRefreshCodes) ResetTitleByMenu(pItem);
    switch (id) {
        case kVersion: {
            preMenuID = kVersion;
            m_webRow = kVersion;
            ShowWebView(VersionPageHtml(g_pSystermConfig ? configText(g_pSystermConfig->m_strAboutCopyright)
                                                         : std::string()));
            break;
        }
        case kWebSite:
            preMenuID = kWebSite;
            if (!g_pSystermConfig) break;
            // Notes whose page the web view holds before the site is loaded over it. If the
            // version page stands at history index 0, {0, 3436} is stored, and going back to index
            // 0 later restores row 3436.
            if (contentWebView && m_webRow) m_rowsUnder.push_back({contentWebView->historyIndex(), m_webRow});
            m_webRow = kWebSite;
            ShowUrlView(configText(g_pSystermConfig->m_strMobileWebSite));
            break;
        case kDisplaySettings:
            preMenuID = kDisplaySettings;
            embed(pagename::kSystermSetting, "行情设置", false);
            break;
        case kServerSettings:
            preMenuID = kServerSettings;
            embed(pagename::kServerSetting, "服务器设置", true);
            break;
        case kRefreshCodes:
            if (g_pDealInitStock) g_pDealInitStock->ReQuestInitData(0x102);
            break;
        case kSpeedTest:
            preMenuID = kSpeedTest;
            embed(pagename::kSpeedTest, "站点测速", false);
            break;
        case kComPassword: {
            preMenuID = kComPassword;
            const auto& make = GetShellHooks().makeTradeScreen;
            const CGRect r = contentRect();
            std::shared_ptr<QMBUIBaseView> screen =
                make ? make(static_cast<std::uint32_t>(kComPassword), CGRectMake(r.origin.x, r.origin.y, 320, 416))
                     : nullptr;
            // The old page is released whether or not a screen was made.
            releaseEmbedded();
            if (!screen) break;
            ShowInView(screen);
            // Kept apart from showInView so that releaseEmbedded knows to send viewDidDisappear,
            // the counterpart of the viewDidAppear below.
            showTradeScreen = screen;
            screen->viewDidAppear(true);
            break;
        }
        case kCommTest:
            preMenuID = kCommTest;
            embed(pagename::kCommTest, "功能测试", false);
            break;
        default: break;
    }
}

// The about text is the bundle's own, from the shipped settings file: it
// goes in as written, markup included.
std::string QMBUIServiceCenterViewController::VersionPageHtml(const std::string& aboutText) {
    // kVersionPage has to keep the mark: without it find gives npos and replace throws. Only the
    // mark in the frame is replaced, so the same characters inside the about text would stay.
    std::string page = kVersionPage;
    const std::string mark = "[-bodyInfo-]";
    page.replace(page.find(mark), mark.size(), aboutText);
    return page;
}

// Replaces the content with a page looked up by name. A maker registered in the shell hooks comes
// first; the speed test has its own class to fall back on.
void QMBUIServiceCenterViewController::embed(const char* pageName, const std::string& title, bool fixedSize) {
    const auto& makers = GetShellHooks().makePage;
    const auto maker = makers.find(pageName);
    std::shared_ptr<UIViewController> page = maker == makers.end() ? nullptr : maker->second();
    // The name is compared as a std::string, because comparing two char pointers would compare
    // addresses.
    if (!page && std::string(pageName) == pagename::kSpeedTest) page = std::make_shared<VQUISpeedTestViewController>();
    // With no page to show, the web view is hidden too, so the previous row's content does not
    // stay under the new row's title.
    if (!page) {
        releaseEmbedded();
        if (contentWebView) contentWebView->setHidden(true);
        return;
    }
    releaseEmbedded();
    // Has to be set before ShowInView, which looks here for a page to resize and checks whether
    // the view belongs to a child page.
    showViewController = page;
    page->setTitle(title);
    UIView* pageView = page->view();
    // A fixed-size page gets 320 by 416 at the corner of the content area. ShowInView may still
    // resize a page that supports SetViewSize.
    if (fixedSize) {
        const CGRect r = contentRect();
        pageView->setFrame(CGRectMake(r.origin.x, r.origin.y, 320, 416));
    }
    ShowInView(pageView->shared_from_this());
}

void QMBUIServiceCenterViewController::ShowWebView(const std::string& html) {
    // The empty address only creates and reveals the web view, which makes contentWebView usable
    // on the next line.
    ShowUrlView(std::string());
    contentWebView->loadHTMLString(html, std::string());
}

void QMBUIServiceCenterViewController::ShowUrlView(const std::string& address) {
    if (!contentWebView) {
        contentWebView = New<UIWebView>(contentRect());
        contentWebView->setDelegate(this);
        view()->addSubview(contentWebView);
    }
    // An embedded page would cover the web view or keep running behind it, so it goes first.
    if (showInView || showViewController) releaseEmbedded();
    contentWebView->setHidden(false);
    // An earlier load is stopped so that it cannot finish over the page about to be shown.
    if (contentWebView->isLoading()) contentWebView->stopLoading();
    if (!address.empty()) contentWebView->loadRequest(NSURLRequest::requestWithURL(address));
}

// Puts a view in the content area in place of the web view. A null view only clears the area. The
// caller has already released the old child page or trade screen.
void QMBUIServiceCenterViewController::ShowInView(const std::shared_ptr<UIView>& pageView) {
    if (showInView && showInView != pageView) showInView->removeFromSuperview();
    showInView.reset();
    if (contentWebView) {
        // Also a load asked for but not yet begun: a hidden page keeps no overlay up.
        contentWebView->stopLoading();
        contentWebView->setHidden(true);
        // A stopped load may not report its end, so the overlay is taken down here.
        OnRecvDataState();
    }
    if (!pageView) return;
    if (auto* settings = dynamic_cast<QMBSizablePage*>(showViewController.get()))
        settings->SetViewSize(contentRect());
    else if (auto* speedTest = dynamic_cast<VQUISpeedTestViewController*>(showViewController.get()))
        speedTest->SetViewSize(contentRect());
    showInView = pageView;
    // A free-standing page is inserted beneath the left menu view, so the menu stays on top;
    // without that view the page is simply added last.
    UIView* left = m_pLeftBaseView();
    // The embedded page is a child page: it appears and disappears with the
    // centre (the speed test joins the trade replies only while shown).
    if (showViewController && showViewController->viewIfLoaded() == pageView.get())
        addChildViewController(showViewController, view(), left);
    else if (left)
        view()->insertSubviewBelow(pageView.get(), left);
    else
        view()->addSubview(pageView);
}

void QMBUIServiceCenterViewController::LoadLayoutMutilViews(int nPageInfo, int nMode) {
    QMBUIBaseIPadViewController::LoadLayoutMutilViews(nPageInfo, nMode);
    // The base layout can move the centre, so the rectangle is worked out again after it.
    if (contentWebView) contentWebView->setFrame(contentRect());
    if (auto* settings = dynamic_cast<QMBSizablePage*>(showViewController.get()))
        settings->SetViewSize(contentRect());
}

void QMBUIServiceCenterViewController::OnGoBack() {
    if (!contentWebView || !contentWebView->canGoBack()) return;
    // Read before goBack, so the target does not depend on when the web view updates its index.
    const int to = contentWebView->historyIndex() - 1;
    contentWebView->goBack();
    // Back past the web site's first page, onto the page of the row it
    // was opened over.
    int under = 0;
    // Drops each entry at or above the target index; the last one dropped names the row. With {0,
    // 3436} and {3, 3471} stored, going from 4 to 3 gives 3471, going on to 2 drops nothing, and
    // reaching 0 gives 3436. When nothing is dropped, under stays 0 and the row on show is kept.
    while (!m_rowsUnder.empty() && m_rowsUnder.back().historyIndex >= to) {
        under = m_rowsUnder.back().id;
        m_rowsUnder.pop_back();
    }
    if (under) ShowRowUnder(under);
}

// Changes only the marks around the web view. It does not go through OnMenu, which would load the
// row's page anew although the web view has already gone back to it.
void QMBUIServiceCenterViewController::ShowRowUnder(int id) {
    preMenuID = id;
    m_webRow = id;
    if (pBackBtn) pBackBtn->setHidden(id != kWebSite);
    QMBMyMenuView* menu = m_pLeftView();
    // The list the menu is showing is preferred, because the index found below is also used to
    // select a table row.
    const QMBCMenuData* rows = menu && menu->m_pMenuShow() ? menu->m_pMenuShow().get() : m_pLeftMenu();
    for (int i = 0; rows && i < rows->GetCount(); ++i) {
        const std::shared_ptr<QMBTMenuViewData> row = rows->GetDataAt(i);
        if (!row || static_cast<int>(row->m_nID) != id) continue;
        ResetTitleByMenu(row.get());
        if (menu && menu->m_tvMenu()) {
            menu->m_nSelectIndex = i;
            menu->m_tvMenu()->selectRowAtIndexPath(platform::NSIndexPath::indexPathForRow(i, 0), false,
                                                   platform::UITableViewScrollPositionNone);
        }
        return;
    }
}

bool QMBUIServiceCenterViewController::shouldStartLoadWithRequest(UIWebView* webView, const NSURLRequest& request,
                                                                  UIWebViewNavigationType navigationType) {
    // Loads that do not come from a tapped link, such as those started by this class, go ahead
    // unchanged.
    if (navigationType != UIWebViewNavigationTypeLinkClicked) return true;
    // Only a web address is loaded here; mail, phone and text links are not.
    if (webView && UIWebView::isWebAddress(request.URL)) webView->loadRequest(request);
    // Refused in either case: a web address has already been loaded by the call above, and other
    // links are not followed.
    return false;
}

void QMBUIServiceCenterViewController::webViewDidStartLoad(UIWebView* webView) {
    // The overlay covers the web page on screen, never one an embedded page hides.
    if (webView && !webView->isHidden()) OnSendDataState();
}

void QMBUIServiceCenterViewController::webViewDidFinishLoad(UIWebView*) { OnRecvDataState(); }

// A failed load ends the wait just as a finished one does; otherwise the overlay would stay up.
void QMBUIServiceCenterViewController::didFailLoadWithError(UIWebView*, const NSError&) { OnRecvDataState(); }
