/*
 * Builds the chart pages around a quote view: loadView makes that view the page's root, the layout
 * step sizes its chart from the centre area, and the title is put together from the stock. The
 * three full pages differ in the view MakeQuoteView returns and in when viewDidAppear refreshes
 * the title. The history window also listens for a notification that carries a day as text;
 * OnViewPage compares that day with hisDate, then retitles and fades the window. InstallChartPages
 * has to run before the shell can make these pages by name.
 */
#include "quotes/QMBUIChartPages.h"

#include "core/QMBStringFunctions.h"
#include "market/QMBCMsgWnd.h"
#include "market/QuoteHost.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationBar.h"
#include "quotes/QMBUIChartHostViews.h"
#include "quotes/QMBUIStockTechView.h"
#include "shell/PageIds.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUINavgationbarView.h"
#include "shell/ShellHooks.h"
#include "shell/SystemFunctions.h"

#include <charconv>

using platform::New;

namespace {

constexpr const char* kHisTitle = "历史分时";
// The same name is used to add and to remove the observer, and whoever posts the day must use it
// too.
constexpr const char* kHisTrendNotification = "HQHisTrendPage";
constexpr double kStatusBar = 20;

}  // namespace

// ---- The full-page chart pages ----

void QMBUIStockChartPageBase::loadView() { setView(MakeQuoteView()); }

void QMBUIStockChartPageBase::viewDidLoad() {
    m_nPageInfo |= kPartCenter;
    QMBUIBaseHQViewController::viewDidLoad();
    // Set before LayoutTitleView, so that the title layout runs with the right button already
    // asked for.
    m_nHaveRightButton = 1;
    LayoutTitleView();
}

// view() is not const, hence the cast. The result is null when the root view is not a quote view,
// and callers test for that.
QMBUIBaseHQView* QMBUIStockChartPageBase::quoteView() const {
    return dynamic_cast<QMBUIBaseHQView*>(const_cast<QMBUIStockChartPageBase*>(this)->view());
}

// The result is 1 whatever the base returns. The title is built from the record passed in; a null
// falls back to the page's own stock in SetTitle.
int QMBUIStockChartPageBase::SetStock(const StockUserInfo* pStock) {
    QMBUIBaseHQViewController::SetStock(pStock);
    SetTitle(pStock);
    return 1;
}

void QMBUIStockChartPageBase::SetTitle(const StockUserInfo* pStock) {
    if (!pStock) pStock = GetStock();
    // Both helpers accept null, so a page without a stock gets a title of just the two blanks.
    setTitle(StockNameOf(pStock) + "  " + StockCodeOf(pStock));
    SetTitleView(pStock);
}

void QMBUIStockChartPageBase::SetRightButtonItem(int nType, const std::string&, platform::Trackable*,
                                                 std::function<void()>) {
    // The caller's title, target and action are ignored: the right button closes the page through
    // OnReturnBack whatever was asked for.
    QMBCloseButtonItem(this, nType, [this] { OnReturnBack(); });
}

void QMBUIStockChartPageBase::LoadLayoutMutilViews(int, int) {
    // The base layout runs first, since the centre's frame is read from it below. The arguments
    // received are replaced by zeros.
    QMBUIBaseHQViewController::LoadLayoutMutilViews(0, 0);
    QMBUIBaseHQView* quote = quoteView();
    platform::UIView* centre = m_pCenterView();
    if (!quote || !centre) return;
    // The quote view is the root view, which the navigation controller sizes
    // to the whole screen again at its next layout: moved to the centre area
    // it would be drawn under the bars. The chart keeps to the area instead.
    quote->SetPageArea(centre->frame());
    quote->setNeedsDisplay();
}

void QMBUIStockFenShiViewController::viewDidAppear(bool animated) {
    // Null makes SetTitle ask GetStock again, so the title follows the stock the page holds at
    // each appearance.
    SetTitle(nullptr);
    QMBUIBaseHQViewController::viewDidAppear(animated);
}

std::shared_ptr<QMBUIBaseHQView> QMBUIStockFenShiViewController::MakeQuoteView() {
    return New<QMBUIStockTrendViewEx>(CGRectZero);
}

void QMBUIStockNewPriceViewController::viewDidAppear(bool animated) {
    SetTitle(nullptr);
    QMBUIBaseHQViewController::viewDidAppear(animated);
}

std::shared_ptr<QMBUIBaseHQView> QMBUIStockNewPriceViewController::MakeQuoteView() {
    auto view = New<QMBUIStockDetailView>(CGRectZero);
    // The mode must be in place before NewDispObject runs, because the window takes it when it is
    // built and later calls keep that window.
    view->m_ShowNowAndTrace = 2;
    return view;
}

void QMBUIStockTechViewController::viewDidAppear(bool animated) {
    QMBUIBaseHQViewController::viewDidAppear(animated);
    SetTitle(nullptr);
}

std::shared_ptr<QMBUIBaseHQView> QMBUIStockTechViewController::MakeQuoteView() {
    return New<QMBUIStockTechView>(CGRectZero);
}

int QMBUIStockTechViewController::GetPreHisTrendDate() {
    // Testing isViewLoaded first means that asking for a date does not touch view() on a page
    // whose view is not loaded.
    QMBUIBaseHQView* quote = isViewLoaded() ? quoteView() : nullptr;
    return quote ? quote->GetPreActiveDate() : -1;
}

int QMBUIStockTechViewController::GetNextHisTrendDate() {
    QMBUIBaseHQView* quote = isViewLoaded() ? quoteView() : nullptr;
    return quote ? quote->GetNextActiveDate() : -1;
}

// ---- The history time-share window ----

QMBHistoryTrendViewController::QMBHistoryTrendViewController() { m_bHaveToolbar = 0; }

// The observer's handler holds a plain pointer to this controller, so it has to be removed before
// the object goes; otherwise the next notification would call into a dead page.
QMBHistoryTrendViewController::~QMBHistoryTrendViewController() { viewDidUnload(); }

void QMBHistoryTrendViewController::loadView() { setView(New<QMBUIHistoryTrendView>(CGRectZero)); }

QMBUIBaseHQView* QMBHistoryTrendViewController::quoteView() const {
    return dynamic_cast<QMBUIBaseHQView*>(const_cast<QMBHistoryTrendViewController*>(this)->view());
}

void QMBHistoryTrendViewController::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    setTitle(kHisTitle);
    setContentSizeForViewInPopover(CGSizeMake(kWidth, kHeight));
    if (IsOSOver7()) setPreferredContentSize(CGSizeMake(kWidth, kHeight));
    platform::notificationCenter().addObserver(this, kHisTrendNotification, [this](const platform::Notification& n) {
        // A notification whose object is not a std::string is ignored.
        if (const auto* text = std::any_cast<std::string>(&n.object)) OnViewPage(*text);
    });
}

void QMBHistoryTrendViewController::viewDidUnload() { platform::notificationCenter().removeObserver(this, kHisTrendNotification); }

std::string QMBHistoryTrendViewController::dayTitle(std::int32_t date) const {
    QMBUIBaseHQView* quote = quoteView();
    const StockUserInfo* stock = quote ? quote->GetStock() : nullptr;
    return std::to_string(date) + "  " + StockNameOf(stock) + "  " + StockCodeOf(stock);
}

void QMBHistoryTrendViewController::viewDidAppear(bool animated) {
    QMBUIBaseHQView* quote = isViewLoaded() ? quoteView() : nullptr;
    // The active date is asked for only once the view has its window; before that the fixed title
    // stands in.
    m_titleText = quote && quote->GetMsgWnd() ? dayTitle(quote->GetActiveDate()) : std::string(kHisTitle);
    setTitle(m_titleText);
    QMBUIBaseIPadViewController::viewDidAppear(animated);
}

// Takes the day now drawn and updates the title and the fade only when it differs from the last
// one. The first day is merely remembered, since viewDidAppear sets the opening title. For
// example, 20150612 followed by 20150611 records kCurlDown, and a repeat of 20150611 does nothing.
void QMBHistoryTrendViewController::OnViewPage(const std::string& text) {
    std::int32_t date = 0;
    // from_chars leaves date at 0 when the text is empty, does not start with a number or
    // overflows, so the test below drops such input. Characters after the digits are ignored.
    std::from_chars(text.data(), text.data() + text.size(), date);
    if (date < 1) return;
    if (hisDate == 0) {
        hisDate = date;
        return;
    }
    if (date == hisDate) return;
    m_titleText = dayTitle(date);
    // The direction comes from the old hisDate, so it must be worked out before hisDate is
    // overwritten below.
    m_lastCurl = date > hisDate ? kCurlUp : kCurlDown;
    // The kit has no page-curl transition: the page fades through the change.
    if (platform::UIView* page = isViewLoaded() ? view() : nullptr) {
        page->setAlpha(0.6);
        platform::UIView::animateWithDuration(kCurlSeconds, 0, platform::UIViewAnimationOptionCurveLinear,
                                              [page] { page->setAlpha(1); }, {});
    }
    hisDate = date;
    SetTitleView(m_titleText, "");
}

void QMBHistoryTrendViewController::SetTitleView(const std::string& first, const std::string& second) {
    QMBUIBaseTitleVC::SetTitleView(first, second, kHisTitle);
}

void QMBHistoryTrendViewController::willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientation,
                                                                              double) {
    view()->setTransform(platform::CGAffineTransform{});
    LayoutTitleView();
    view()->setNeedsDisplay();
}

void QMBHistoryTrendViewController::LoadLayoutMutilViews(int, int) {
    // Before system version 7 the whole step is skipped, the base layout included.
    if (!IsOSOver7()) return;
    QMBUIBaseIPadViewController::LoadLayoutMutilViews(0, 0);
    QMBUIBaseHQView* quote = quoteView();
    platform::UIView* centre = m_pCenterView();
    if (!quote || !centre) return;
    CGRect frame = centre->frame();
    // Moving the top up by 20 and adding 20 to the height keeps the bottom edge in place: y 64
    // with height 336 becomes y 44 with height 356, and both end at 400.
    frame.origin.y -= kStatusBar;
    frame.size.height += kStatusBar;
    quote->setFrame(frame);
    // The window fills the view: the centre's height and the 20 points above it.
    if (QMBCMsgWnd* wnd = quote->GetMsgWnd())
        wnd->SetRect(QMBCOrvRectMake(0, 0, static_cast<int>(frame.size.width), static_cast<int>(frame.size.height)));
    quote->setNeedsDisplay();
}

void QMBHistoryTrendViewController::SetRightButtonItem(int nType, const std::string&, platform::Trackable*,
                                                       std::function<void()>) {
    QMBCloseButtonItem(this, nType, [this] { OnCancel(); });
}

void QMBHistoryTrendViewController::OnCancel() {
    // The page shown is told to drop its history window before the pop, and no member is used
    // afterwards, as the pop may release this controller. A page of another kind fails the cast
    // and is left alone.
    if (auto* under = dynamic_cast<QMBPopHisViewPage*>(g_pCurrentShowVC.get())) under->setPopHisView(nullptr);
    QMBUIBaseMessage::IPadPopViewController(nullptr, 0);
}

void InstallChartPages() {
    // A reference is needed here, because entries added to a copy would never reach the shell.
    // Each entry makes a new page per request, and installing twice just replaces the entries.
    auto& pages = GetShellHooks().makePage;
    pages[pagename::kStockFenShi] = [] { return std::make_shared<QMBUIStockFenShiViewController>(); };
    pages[pagename::kStockNewPrice] = [] { return std::make_shared<QMBUIStockNewPriceViewController>(); };
    pages[pagename::kStockTech] = [] { return std::make_shared<QMBUIStockTechViewController>(); };
    pages[pagename::kHistoryTrend] = [] { return std::make_shared<QMBHistoryTrendViewController>(); };
}
