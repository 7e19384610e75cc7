/*
 * Runs a page made of a list grid in a sliding panel and a display for the selected stock.
 * ChangeViewState turns a panel state into a width, an offset and a full-screen flag, and
 * LoadLayoutMutilViews turns these into frames, creating the panel and the display once and moving
 * them afterwards. A row chosen in the grid reaches the display through showStock. While
 * bEditStock is set, grid data and the panel's own moves are ignored and watchlist changes go to
 * the editor; closing it lets the list catch up. The web page for company data is at the end.
 */
#include "quotes/QMBUIReportStockViewController.h"

#include "market/QMBCMsgWnd.h"
#include "market/QMBUserStockLists.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWebView.h"
#include "quotes/QMBUIEditUserStock.h"
#include "quotes/QMBUIRightChartView.h"
#include "shell/PageIds.h"
#include "shell/QMBUIBaseHQView.h"
#include "shell/ShellGlobals.h"

using platform::New;
using platform::UIButton;
using platform::UIColor;
using platform::UIView;

namespace {

constexpr const char* kEditTitle = "编辑";
constexpr const char* kDoneTitle = "完成";
constexpr const char* kEditImage = "QMBNavButtonBG.png";
constexpr const char* kEditImageHighlighted = "QMBNavButtonBGHight.png";
// Width and height of the edit button when its background image cannot be loaded.
constexpr double kEditButtonFallback = 30;
constexpr double kTitleFontSize = 20;
constexpr double kTitleMinimumFontSize = 14;
constexpr double kEditFontSize = 16;

}  // namespace

QMBUIReportStockViewController::~QMBUIReportStockViewController() {
    // Both views are shared and may outlive the controller, so their pointers back to it are
    // cleared here.
    if (m_panel) m_panel->setM_delegate(nullptr);
    if (m_display) m_display->m_pDelegate = nullptr;
}

void QMBUIReportStockViewController::SetMainReport(bool bMain, int nPage) {
    QMBUIReportViewController::SetMainReport(bMain, nPage);
    // This has to follow the base call, so that the base's own choice of layout cannot replace it.
    // For other page types the base's choice stands.
    if (m_nPageType == 1 || m_nPageType == 2) {
        m_nPageInfo = 6;
        m_bHaveHQView = false;
    }
}

void QMBUIReportStockViewController::viewDidLoad() {
    m_nPageState = 0;
    // Set before the base call, so that any layout run inside it already finds the panel's width.
    leftViewWidth = kPanelWidth;
    QMBUIReportViewController::viewDidLoad();
    m_nLeftViewState = kPanelSplit;
}

void QMBUIReportStockViewController::viewWillAppear(bool animated) {
    QMBUIReportViewController::viewWillAppear(animated);
    // Back from a page that may have changed the watchlist (its own editor).
    if (bEditStock) RefreshEditor();
}

void QMBUIReportStockViewController::viewDidAppear(bool animated) {
    // Raised before the base call, so that a layout run inside it hands the display the new value.
    bViewDidLoad = 1;
    QMBUIReportViewController::viewDidAppear(animated);
}

// ---- Layout ----

void QMBUIReportStockViewController::LoadLayoutMutilViews(int nPageInfo, int nMode) {
    QMBUIBaseHQViewController::LoadLayoutMutilViews(nPageInfo, nMode);
    UIView* centre = m_pCenterView();
    if (!centre) return;
    // Full screen gives the whole width to the left area, and the panel
    // lives in the centre area: the centre takes the left area's place.
    if (leftViewFullScreen) centre->setFrame(GetSplitViewRect(0));
    const CGRect area = centre->bounds();
    PlaceLoadingOverlay();
    CreateGridViews();
    QMBUIReportGridView* grid = m_pGridView();
    if (!grid) return;

    // The offset pushes the panel out to the left. With 255 and 250 it spans -250 to 5 and the
    // display below starts at x = 5; with offset 0 it spans 0 to 255 and the display starts at
    // 255.
    const CGRect panelRect = CGRectMake(-leftViewXPos, 0, leftViewWidth, area.size.height);
    if (m_panel) {
        m_panel->setFrame(panelRect);
    } else {
        grid->SetNoStockCodeCol();
        m_panel = New<QMBUIBaseLeftView>(panelRect);
        m_panel->setBackgroundColor(UIColor::clearColor());
        m_panel->setM_delegate(this);
        // The grid moves from the centre area into the panel, which takes its place.
        centre->insertSubviewAbove(m_panel.get(), grid);
        // The panel was inserted while the grid was still its sibling in the centre area, because
        // the insertion uses the grid as its reference. The shared pointer keeps the grid alive
        // while it changes parent.
        std::shared_ptr<UIView> shown = grid->shared_from_this();
        m_panel->setShowInView(shown);
    }

    // In full screen the panel's band for its toggle reaches past the page,
    // and the grid with it: the grid stops at the page's edge, so that its
    // last column can be scrolled wholly into view.
    const double over = CGRectGetMaxX(grid->convertRectToView(grid->bounds(), centre)) - area.size.width;
    // The overhang is measured in the centre's coordinates, since the grid's frame is relative to
    // its own parent. If the area is 1024 wide and the grid ends at 1044, over is 20 and the grid
    // becomes 20 narrower. An overhang as wide as the grid is left alone, as it would leave no
    // width at all.
    if (over > 0 && over < grid->frame().size.width) {
        CGRect fitted = grid->frame();
        fitted.size.width -= over;
        grid->setFrame(fitted);
    }

    const double x = panelRect.origin.x + panelRect.size.width;
    const CGRect displayRect = CGRectMake(x, 0, area.size.width - x, area.size.height);
    if (m_display) {
        m_display->setFrame(displayRect);
        m_display->setNeedsDisplay();
        centre->bringSubviewToFront(m_display.get());
        m_display->setViewDidLoad(bViewDidLoad);
    } else {
        m_display = New<QMBUIStockDisplayView>(displayRect);
        m_display->m_pDelegate = this;
        m_display->setBackgroundColor(UIColor::blackColor());
        centre->insertSubviewBelow(m_display.get(), m_panel.get());
        grid->setShowColNum(kSplitColumns);
        // A stock chosen before the display existed could not be passed on by showStock, so it is
        // handed over now.
        if (m_stock) {
            m_display->SetStock(&*m_stock);
            m_display->RequestData(&*m_stock);
        }
    }
}

// State | leftViewWidth | leftViewXPos | full screen | button inside | columns | display
//   0   |      255      |     250      |     no      |      no       |    -    | shown
//   1   |      255      |      0       |     no      |      no       |    2    | shown
//   2   |  view width   |      0       |     yes     |      yes      |   16    | hidden
void QMBUIReportStockViewController::ChangeViewState(int nState) {
    // Any value outside 0 to 2 counts as pushed out, which lets OnMenu step without checking
    // bounds: -1 becomes 0, and so does 3.
    if (nState < kPanelHidden || nState > kPanelFullScreen) nState = kPanelHidden;
    m_nLeftViewState = nState;
    QMBUIReportGridView* grid = m_pGridView();
    if (nState == kPanelFullScreen) {
        leftViewWidth = static_cast<std::int32_t>(view()->bounds().size.width);
        leftViewXPos = 0;
        if (m_display) m_display->setHidden(true);
        if (m_panel) m_panel->setShowButtonInner(true);
        if (grid) grid->setShowColNum(kFullColumns);
        // Full screen goes through the setter and returns without calling the layout here. The
        // other states write the flag directly and run the layout themselves as their last step.
        setLeftViewFullScreen(true);
        return;
    }
    leftViewFullScreen = 0;
    leftViewWidth = kPanelWidth;
    leftViewXPos = nState == kPanelHidden ? kPanelHiddenXPos : 0;
    if (m_panel) m_panel->setShowButtonInner(false);
    // The pushed-out state keeps the column count it finds: 2 when coming from the split, 16 when
    // coming straight from full screen.
    if (nState == kPanelSplit && grid) grid->setShowColNum(kSplitColumns);
    if (m_display) m_display->setHidden(false);
    // Comes last because the layout reads the flag, width and offset set above.
    LoadLayoutMutilViews(0, 1);
}

void QMBUIReportStockViewController::OnMenu(QMBUIBaseLeftView*, UIView*, int nMoveFlag) {
    if (bEditStock) return;
    // Flag 37 steps down and 39 steps up. Any other value, such as the button's 0, goes from 0 to
    // 1, from 1 to 2 and from 2 back to 1, so the button never pushes the panel out.
    int state = m_nLeftViewState;
    if (nMoveFlag == 37)
        --state;
    else if (nMoveFlag == 39)
        ++state;
    else
        state = state == kPanelFullScreen ? kPanelSplit : state + 1;
    ChangeViewState(state);
}

void QMBUIReportStockViewController::OnDoubleClickedMainView() {
    // Both other states lead to the split; only the split itself leads to pushed out.
    ChangeViewState(m_nLeftViewState == kPanelSplit ? kPanelHidden : kPanelSplit);
}

// ---- The list and the selected stock ----

void QMBUIReportStockViewController::showStock(const StockUserInfo& stock, bool doubleClick) {
    // No chart page: the display on the right shows the stock.
    QMBUIReportViewController::showStock(stock, false);
    // The display gets the stock even while full screen hides it, so the request is already made
    // when the state change below uncovers it.
    if (m_display) {
        m_display->SetStock(&stock);
        m_display->RequestData(&stock);
    }
    if (doubleClick && m_nLeftViewState == kPanelFullScreen) ChangeViewState(kPanelSplit);
}

void QMBUIReportStockViewController::QMBUIBaseHQViewSetData(QMBUIBaseHQView* view, const QMBReportGrid* params) {
    // Data arriving during editing is dropped, not kept for later.
    if (bEditStock) return;
    // The first data builds the display through a layout and selects row 0 before the base takes
    // the rows. If the layout could not make the display, the next data tries again.
    if (!m_display) {
        LoadLayoutMutilViews(0, 1);
        if (QMBUIReportGridView* g = m_pGridView()) g->setSelectTableIndex(0);
    }
    QMBUIReportViewController::QMBUIBaseHQViewSetData(view, params);
}

void QMBUIReportStockViewController::GetChartStockList(CodeList* codes) {
    // Without a display the caller's list is left untouched.
    if (m_display) m_display->GetStockList(codes);
}

// ---- Title and the watchlist editor ----

void QMBUIReportStockViewController::SetTitleView(const std::string& first, const std::string&, const std::string&) {
    m_lTitleNum = 1;
    m_lLeftbtnWidth = static_cast<std::int32_t>(m_szLog.width);
    // The title view is made only if the navigation item has none; if there is still none
    // afterwards, nothing can be placed and the call ends.
    if (!navigationItem()->titleView()) CreateTitleView();
    const std::shared_ptr<UIView> titleView = navigationItem()->titleView();
    if (!titleView) return;
    if (!m_editButton) {
        m_editButton = UIButton::buttonWithType(platform::UIButtonTypeCustom);
        m_editButton->setTag(kEditButtonTag);
        const auto image = platform::UIImage::imageNamed(kEditImage);
        m_editButton->setBackgroundImage(image, platform::UIControlStateNormal);
        m_editButton->setBackgroundImage(platform::UIImage::imageNamed(kEditImageHighlighted),
                                         platform::UIControlStateHighlighted);
        const CGSize size = image ? image->size() : CGSizeMake(kEditButtonFallback, kEditButtonFallback);
        // Centres the button in its 80-point room and in the bar's height. An image 50 wide starts
        // (80 - 50) / 2 = 15 points into the room; the 30-point fallback starts 25 points in.
        m_editButton->setFrame(CGRectMake(m_lLeftbtnWidth + (kEditButtonRoom - size.width) * 0.5,
                                          (m_lNavHeight - size.height) * 0.5, size.width, size.height));
        if (platform::UILabel* label = m_editButton->titleLabel()) {
            label->setFont(platform::UIFont::boldSystemFontOfSize(kEditFontSize));
            label->setTextAlignment(platform::UITextAlignment::Center);
        }
        m_editButton->setTitleColor(UIColor::whiteColor(), platform::UIControlStateNormal);
        m_editButton->addTarget(this, &QMBUIReportStockViewController::OnEditUserStock,
                                platform::UIControlEventTouchUpInside);
        titleView->addSubview(m_editButton);
    }
    // Set on every call, so that a title changed during editing still shows the right caption for
    // bEditStock.
    m_editButton->setTitle(bEditStock ? kDoneTitle : kEditTitle, platform::UIControlStateNormal);
    const CGRect labelFrame = CGRectMake(m_lLeftbtnWidth + kEditButtonRoom, 0, kTitleLabelWidth, m_lNavHeight);
    // The tag lets later calls find the label made here instead of adding a second one. A view of
    // another type under that tag counts as no label.
    auto* label = dynamic_cast<platform::UILabel*>(titleView->viewWithTag(kTitleLabelTag));
    if (!label) {
        auto made = New<platform::UILabel>(labelFrame);
        made->setTag(kTitleLabelTag);
        made->setFont(platform::UIFont::systemFontOfSize(kTitleFontSize));
        made->setTextAlignment(platform::UITextAlignment::Left);
        // A title too long for the 300-point label is shrunk from 20 points, but not below 14.
        made->setAdjustsFontSizeToFitWidth(true);
        made->setMinimumFontSize(kTitleMinimumFontSize);
        made->setTextColor(UIColor::whiteColor());
        made->setBackgroundColor(UIColor::clearColor());
        titleView->addSubview(made);
        label = made.get();
    }
    label->setFrame(labelFrame);
    label->setText(first);
    navigationItem()->setTitleView(titleView);
}

void QMBUIReportStockViewController::OnEditUserStock(UIButton* sender) {
    QMBUIReportGridView* grid = m_pGridView();
    if (!sender || !grid) return;
    // The flag changes before the calls below because OnStockChangeForce reads it: still set, it
    // would only refresh the editor and the list would not be loaded again.
    bEditStock = bEditStock ? 0 : 1;
    if (bEditStock) {
        if (m_editButton) m_editButton->setTitle(kDoneTitle, platform::UIControlStateNormal);
        // Calls ChangeViewState directly, since OnMenu refuses every move once the flag is set.
        ChangeViewState(kPanelSplit);
        grid->setEditStock(1);
    } else {
        if (m_editButton) m_editButton->setTitle(kEditTitle, platform::UIControlStateNormal);
        grid->setEditStock(0);
        OnStockChangeForce();
    }
}

void QMBUIReportStockViewController::OnBtnUserStock(UIButton* sender) {
    // On any page type but the watchlist the button does nothing.
    if (m_nPageType == pageid::kUserStockList) OnEditUserStock(sender);
}

void QMBUIReportStockViewController::doShowTopView() { ChartStockBuy(m_nNowSender()); }

int QMBUIReportStockViewController::didClearText() {
    auto* strip = dynamic_cast<QMBUIRightChartView*>(m_pNavTitleView());
    return strip ? strip->didClearText() : 0;
}

void QMBUIReportStockViewController::RefreshEditor() {
    QMBUIReportGridView* grid = m_pGridView();
    if (QMBUIEditStockView* editor = grid ? grid->pEditView() : nullptr) editor->RefreshUserStock();
}

void QMBUIReportStockViewController::OnStockChangeForce() {
    // The grid takes no data while the editor is open: the editor shows the
    // change now, and the list is shown again when the editor closes.
    if (bEditStock) {
        RefreshEditor();
        return;
    }
    if (m_nPageType != pageid::kUserStockList || !g_bIsUserStockChanged) return;
    // Cleared before the reload, so that one change leads to one reload; closing the editor with
    // the flag unset loads nothing. On other page types the flag stays set, as the test above
    // returns first.
    g_bIsUserStockChanged = 0;
    InitReport(&m_riReportInfo, false);
    OpenAndCloseTimer(0, true, kRequestDelay);
}

// ---- History days, company data and rotation ----

int QMBUIReportStockViewController::GetPreHisTrendDate() {
    QMBUIBaseHQView* chart = m_display ? m_display->hqViewMain() : nullptr;
    // -1 means that there is no display or no main chart to ask; GetNextHisTrendDate answers the
    // same way.
    return chart ? chart->GetPreActiveDate() : -1;
}

int QMBUIReportStockViewController::GetNextHisTrendDate() {
    QMBUIBaseHQView* chart = m_display ? m_display->hqViewMain() : nullptr;
    return chart ? chart->GetNextActiveDate() : -1;
}

CGRect QMBUIReportStockViewController::GetHisTrendFrame() {
    platform::UIButton* button = m_display ? m_display->pBtnHisTrend.get() : nullptr;
    if (!button) return GetHisTendFrame();
    CGRect frame = button->frame();
    // The button's frame is relative to the display, which starts where the panel ends. With the
    // panel at 0 and 255 wide, a button at x = 40 is reported at 295. A pushed-out panel has a
    // negative x and adds nothing.
    if (const CGRect panel = m_panel ? m_panel->frame() : CGRectZero; panel.origin.x >= 0 && panel.size.width > 0)
        frame.origin.x += panel.size.width;
    return frame;
}

void QMBUIReportStockViewController::OpenWebViewF10(const std::string& url, const std::string& title) {
    if (url.empty()) return;
    auto page = std::make_shared<QMBF10WebViewController>();
    page->m_nFullScreen = 1;
    page->setTitle(title);
    page->m_nPageID = 0;
    page->showType = 1;
    page->showWebView = true;
    page->showURLData = url;
    // The page is fully set up before it is pushed, as it may read these fields while loading.
    // Without a navigation controller it is released when this function returns.
    if (platform::UINavigationController* nav = g_navigationController.get()) nav->pushViewController(page, false);
}

void QMBUIReportStockViewController::willAnimateRotationToInterfaceOrientation(
    platform::UIInterfaceOrientation orientation, double duration) {
    QMBUIReportViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
    // The redraw is left to a short timer rather than done in this callback, which runs before the
    // rotation has finished.
    m_rotationTimer.start(kRotationRedrawDelay, false, [this] { OnTimer(); });
}

void QMBUIReportStockViewController::OnTimer() {
    // Display, chart and window are looked up when the timer fires, not when it is started, so a
    // view replaced in between is not touched.
    QMBUIBaseHQView* chart = m_display ? m_display->hqViewMain() : nullptr;
    QMBCMsgWnd* wnd = chart ? chart->GetMsgWnd() : nullptr;
    if (wnd) wnd->RefreshCtrl(QMBCOrvRect{});
}

// ---- The company-data web page ----

void QMBF10WebViewController::PrepareWebView(platform::UIWebView* webView) {
    if (webView) webView->setJavaScriptEnabled(false);
}

bool QMBF10WebViewController::shouldStartLoadWithRequest(platform::UIWebView* webView,
                                                         const platform::NSURLRequest& request,
                                                         platform::UIWebViewNavigationType navigationType) {
    // The address check comes before the base call, so the base cannot let through what the check
    // refuses. An address that passes can still be turned down by the base.
    if (!QMBUIStockDisplayView::IsF10NavigationAllowed(request.URL)) return false;
    return QMBUIBasePopEmpytViewController::shouldStartLoadWithRequest(webView, request, navigationType);
}
