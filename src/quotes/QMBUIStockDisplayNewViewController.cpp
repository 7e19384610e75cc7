/*
 * Runs a single stock's page: the base class passes the stock to the panels, swaps the main chart
 * and opens items of the web lists, while the derived class creates the panels and works out their
 * frames. A new stock goes through SetStock, which lays the page out again if the buy/sell panel
 * has to appear or go, and then has the panels request their data. The flags bShowMaiMai,
 * showInfoView and showKLine steer the layout. Panels are made on the first layout pass and moved
 * on later ones, so layout can run at any time after the view has loaded.
 */
#include "quotes/QMBUIStockDisplayNewViewController.h"

#include "core/QMBCDisStyleObj.h"
#include "core/QMBColorFunctions.h"
#include "market/QMBCMsgWnd.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UISegmentedControl.h"
#include "quotes/QMBUIChartHostViews.h"
#include "quotes/QMBUIMutilHQViews.h"
#include "quotes/VQUIStockInfoExtendView.h"
#include "shell/PageIds.h"
#include "shell/QMBUIBaseHQView.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUIBasePopEmpytViewController.h"
#include "shell/QMBUINavgationbarView.h"
#include "shell/ShellHooks.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using platform::New;
using platform::UIButton;
using platform::UIImage;

namespace {

// These two titles are also compared by code: OnTitleButtonClicked picks the chart by checking a
// button's title against this one.
constexpr const char* kFenshiTitle = "分时";
constexpr const char* kKLineTitle = "K线";
constexpr const char* kHideInfoTitle = "隐藏资讯";
constexpr const char* kShowInfoTitle = "显示资讯";
constexpr const char* kFenshiImage = "行情大图按钮_分时.png";
constexpr const char* kFenshiSelectedImage = "行情大图按钮_分时选中.png";
constexpr const char* kKLineImage = "行情大图按钮_K线.png";
constexpr const char* kKLineSelectedImage = "行情大图按钮_K线选中.png";
constexpr const char* kSwitchInfoImage = "QMBSysSettingButton.png";
constexpr std::uint32_t kSwitchInfoTitleColour = 0x191919;
constexpr int kChartButtonWidth = 73;
// The two chart buttons end at 2 * 73 = 146, so this start leaves a gap of 37 before the info
// switch.
constexpr int kSwitchInfoX = 183;
constexpr int kSwitchInfoWidth = 110;

// The web lists of the page's layout, left then right, by title.
constexpr const char* kWebListTitles[] = {"个股资讯", "市场资讯"};

// An item of a web list: its page shows with scripts off.
class QMBWebInfoPopPage : public QMBUIBasePopEmpytViewController {
public:
    void PrepareWebView(platform::UIWebView* webView) override {
        if (webView) webView->setJavaScriptEnabled(false);
    }
    // "关闭" takes down the sheet this page is in: the page shown underneath
    // is the stock page pushed over a list, which presents nothing itself.
    void OnReturnBack() override { QMBUIBaseMessage::IPadPopViewController(this, 0); }
};

// Gives null both for an empty pointer and for a view that is no web list, so callers need one
// check.
QMBWebInfoList* webListOf(const std::shared_ptr<platform::UIView>& view) {
    return dynamic_cast<QMBWebInfoList*>(view.get());
}

// Null while there is no style object or it has no settings. The page then works from its own
// showInfoView and stores nothing.
QMBCHqDataBufferArray_Kpe* displaySettings() { return g_pDefStyle ? g_pDefStyle->m_pParam.get() : nullptr; }

std::shared_ptr<UIButton> customButton(const std::string& title, const platform::UIColor& colour) {
    auto button = UIButton::buttonWithType(platform::UIButtonTypeCustom);
    button->setTitle(title, platform::UIControlStateNormal);
    button->setTitleColor(colour, platform::UIControlStateNormal);
    return button;
}

}  // namespace

// ---- The page ----

QMBUIStockDisplayNewViewController::~QMBUIStockDisplayNewViewController() = default;

// Decides from three four-bit fields of the market type whether the buy/sell panel is shown. For
// 0x1100 the family is 1, the exchange 1 and the kind 0, so the answer is false. 0x1101 passes
// because of its kind, and 0x1000 because its exchange is 0. Families 4, 5 and 8 are refused
// whatever the other fields hold.
bool QMBUIStockDisplayNewViewController::HasMaiMai(std::uint16_t nMarketType) {
    const unsigned family = (nMarketType >> 12) & 0xF;
    const unsigned exchange = (nMarketType >> 8) & 0xF;
    const unsigned kind = nMarketType & 0xF;
    if (family == 0x4 || family == 0x5 || family == 0x8) return false;
    if (family == 0x1 && exchange != 0 && (kind == 0 || kind == 0xE)) return false;
    return true;
}

std::shared_ptr<QMBUIBaseHQView> QMBUIStockDisplayNewViewController::MakePanel(int nPageType, CGSize size) {
    return QMBUIMutilHQViews::GetBaseView(nPageType, CGRectMake(0, 0, size.width, size.height), nullptr);
}

// Moves a panel and its message window together. The window's rectangle starts at 0,0 because it
// is relative to the panel, and its size loses any fraction, so a width of 300.7 becomes 300.
// Setting the frame alone would leave the window at its former size.
void QMBUIStockDisplayNewViewController::PlacePanel(QMBUIBaseHQView* panel, CGRect frame) {
    if (!panel) return;
    panel->setFrame(frame);
    // The panels draw over their whole frame.
    if (QMBCMsgWnd* wnd = panel->GetMsgWnd())
        wnd->SetRect(QMBCOrvRectMake(0, 0, static_cast<int>(frame.size.width), static_cast<int>(frame.size.height)));
    panel->setNeedsDisplay();
}

QMBWebInfoList* QMBUIStockDisplayNewViewController::infoViewLeft() const { return webListOf(m_webLeft); }

QMBWebInfoList* QMBUIStockDisplayNewViewController::infoViewRight() const { return webListOf(m_webRight); }

// Does nothing without the hook that makes web lists, or once the left list exists, so a second
// call adds no further lists.
void QMBUIStockDisplayNewViewController::LoadLayoutViews() {
    const auto& make = GetShellHooks().makeWebInfoList;
    if (!make || m_webLeft) return;
    m_webLeft = make(CGRectZero);
    m_webRight = make(CGRectZero);
    std::shared_ptr<platform::UIView>* lists[] = {&m_webLeft, &m_webRight};
    for (std::size_t i = 0; i < std::size(lists); ++i) {
        QMBWebInfoList* list = webListOf(*lists[i]);
        // A view from the hook that is no web list is let go here, and the layout then finds an
        // empty pointer to skip.
        if (!list) {
            lists[i]->reset();
            continue;
        }
        list->setWebTitle(std::string(kWebListTitles[i]));
        list->setWebInfoDelegate(this);
        view()->addSubview(*lists[i]);
    }
}

void QMBUIStockDisplayNewViewController::QMBUIWebInfoViewShowContent(QMBWebInfoList* pView, const std::string& html) {
    // The null check comes first because a missing list is null too, and a null sender would
    // otherwise match it.
    if (!pView || (pView != infoViewLeft() && pView != infoViewRight())) return;
    auto page = std::make_shared<QMBWebInfoPopPage>();
    page->setTitle(pView->webTitle());
    page->m_nPageID = 0;
    page->showType = 1;
    page->showWebView = true;
    page->showHTMLData = html;
    QMBUIBaseMessage::IPadPushViewController(this, std::make_shared<QMBUIBaseNavController>(page), 1);
}

void QMBUIStockDisplayNewViewController::viewDidLoad() {
    m_nPageInfo |= kPartCenter;
    // Before the base's first layout, which places them.
    LoadLayoutViews();
    QMBUIBaseHQViewController::viewDidLoad();
    m_nHaveRightButton = 1;
    LayoutTitleView();
    bWillDidAppear = 0;
}

void QMBUIStockDisplayNewViewController::viewDidAppear(bool animated) {
    SetTitle(nullptr);
    QMBUIBaseHQViewController::viewDidAppear(animated);
    bWillDidAppear = 1;
}

int QMBUIStockDisplayNewViewController::SetStock(const StockUserInfo* pStock) {
    QMBUIBaseHQViewController::SetStock(pStock);
    SetTitle(nullptr);
    // A null argument stands for the page's current stock, read after the base class has had its
    // turn.
    if (!pStock) pStock = GetStock();
    const std::uint8_t maiMai = HasMaiMai(GetStock()->m_ciStockCode.m_cCodeType) ? 1 : 0;
    // The right column is divided differently with and without the buy/sell panel, so a change of
    // the flag needs a new layout. Before the view is loaded the flag alone is stored. The layout
    // runs ahead of the requests below, so panels it creates receive the stock in this same call.
    if (maiMai != bShowMaiMai) {
        bShowMaiMai = maiMai;
        if (isViewLoaded()) LoadLayoutMutilViews(0, 0);
    }
    // The stock is set before the request, so that the panel already belongs to the new stock when
    // it asks for data.
    auto follow = [pStock](QMBUIBaseHQView* panel) {
        if (!panel) return;
        panel->SetStock(pStock);
        panel->RequestData(pStock);
    };
    follow(m_main.get());
    follow(m_newPrice.get());
    // A hidden buy/sell panel is passed over. When a later stock brings it back, the flag has been
    // updated above and the panel catches up here.
    if (bShowMaiMai) follow(m_maiMai.get());
    follow(m_report.get());
    // A right panel of page type 8 or 9 gets neither the stock nor a request from this method.
    if (m_right && m_right->pageType() != 8 && m_right->pageType() != 9) follow(m_right.get());
    for (QMBWebInfoList* list : {infoViewLeft(), infoViewRight()})
        if (list) list->RequestData(pStock);
    return 1;
}

void QMBUIStockDisplayNewViewController::SetTitle(const StockUserInfo* pStock) {
    if (!pStock) pStock = GetStock();
    setTitle(StockNameOf(pStock) + "––" + StockCodeOf(pStock));
    SetTitleView(pStock);
}

// The passed title and action are ignored: whatever the type, the button closes the page through
// OnReturnBack.
void QMBUIStockDisplayNewViewController::SetRightButtonItem(int nType, const std::string&, platform::Trackable*,
                                                            std::function<void()>) {
    QMBCloseButtonItem(this, nType, [this] { OnReturnBack(); });
}

// Asks the main chart for the day before its active one; -1 means there is no main chart to ask.
int QMBUIStockDisplayNewViewController::GetPreHisTrendDate() { return m_main ? m_main->GetPreActiveDate() : -1; }

int QMBUIStockDisplayNewViewController::GetNextHisTrendDate() { return m_main ? m_main->GetNextActiveDate() : -1; }

// Serves both a segmented control and plain buttons. Segment 0 is the time-share chart and any
// other segment the K line; a button is read by its title. A chart of another type then replaces
// the shown one in the same frame.
void QMBUIStockDisplayNewViewController::OnTitleButtonClicked(platform::UIControl* sender) {
    if (!m_main || !sender) return;
    int type = 0;
    auto* button = dynamic_cast<UIButton*>(sender);
    if (auto* segments = dynamic_cast<platform::UISegmentedControl*>(sender)) {
        type = segments->selectedSegmentIndex() == 0 ? kTrendPage : kKLinePage;
    } else if (button) {
        const std::optional<std::string> title = button->titleForState(platform::UIControlStateNormal);
        if (!title || title->empty()) return;
        type = *title == kFenshiTitle ? kTrendPage : kKLinePage;
        // This must run before the swap, because the base version compares the chosen type with
        // the chart still on screen.
        MainChartChosen(button, type);
    } else {
        return;
    }
    // Choosing the chart already shown keeps it, with no new request.
    if (type == m_main->pageType()) return;
    const CGRect frame = m_main->frame();
    auto chart = QMBUIMutilHQViews::GetBaseView(type, frame, nullptr);
    // The new chart is made before the old one is removed, so a failure here leaves the old chart
    // in place.
    if (!chart) return;
    m_main->removeFromSuperview();
    m_main = chart;
    PlacePanel(m_main.get(), frame);
    view()->addSubview(m_main);
    view()->bringSubviewToFront(m_main.get());
    m_main->SetStock(GetStock());
    m_main->RequestData(GetStock());
}

// Here one button toggles between the charts, and its title names the chart the next tap will
// bring. With the time-share chart shown it reads "K线"; the tap picks the K line and the title
// becomes "分时", which the next tap reads back as the time-share choice.
void QMBUIStockDisplayNewViewController::MainChartChosen(UIButton* button, int nPageType) {
    if (!m_main) return;
    const int shown = m_main->pageType();
    if (nPageType == kTrendPage && shown != kTrendPage)
        button->setTitle(kKLineTitle, platform::UIControlStateNormal);
    else if (nPageType == kKLinePage && shown != kKLinePage)
        button->setTitle(kFenshiTitle, platform::UIControlStateNormal);
}

// ---- The edition page ----

VQUIStockDisplayNewViewController::~VQUIStockDisplayNewViewController() = default;

int VQUIStockDisplayNewViewController::SetStock(const StockUserInfo* pStock) {
    // The base goes first so that GetStock already answers with the new stock when the info panel
    // is filled.
    const int answer = QMBUIStockDisplayNewViewController::SetStock(pStock);
    ShowInfoForStock();
    return answer;
}

void VQUIStockDisplayNewViewController::viewDidAppear(bool animated) {
    QMBUIStockDisplayNewViewController::viewDidAppear(animated);
    // Back from the system login: the panel now gets the stock it waited for.
    if (m_info && !QMBSameCodeInfo(m_info->GetStock()->m_ciStockCode, GetStock()->m_ciStockCode)) ShowInfoForStock();
}

void VQUIStockDisplayNewViewController::ShowInfoForStock() {
    if (!m_info) return;
    // Without the system login the panel has no stock, so its tabs ask for
    // nothing; it says what it waits for.
    const bool allowed = QMBUIMutilHQViews::InfoPagesAllowed();
    // The hint is set in both directions, so it also disappears once the login is there.
    m_info->ShowLoginHint(!allowed);
    if (!allowed) return;
    // The stock has to be in the panel before its first tab is opened, since the tabs ask for data
    // by that stock.
    m_info->SetStock(GetStock());
    m_info->onClickFirstButton();
}

// Works out the chart and info row for either state without moving anything, so that layout and
// the animated switch agree. With a centre 700 high and an info height of 200, T is 500: the row
// starts 500 down when shown and 700 down when hidden, just below the centre. Its height stays the
// same, so hiding it is a pure slide.
VQUIStockDisplayNewViewController::Frames VQUIStockDisplayNewViewController::ChartAndInfoFrames(bool bShowInfo) const {
    platform::UIView* centre = m_pCenterView();
    const CGRect c = centre ? centre->frame() : CGRectZero;
    const double L = std::floor(c.size.width - kRightWidth);
    const double T = std::floor(c.size.height - kInfoHeight);
    const bool portrait = platform::UIInterfaceOrientationIsPortrait(interfaceOrientation());
    Frames f;
    // With the info row shown, the chart ends exactly at T, where the row begins. Hidden, it gets
    // a height of T plus kChartExtra.
    f.chart = CGRectMake(c.origin.x, c.origin.y + kChartTop, L, bShowInfo ? T - kChartTop : T + kChartExtra);
    // In portrait the row spans the whole centre. In landscape it stops at L, because the right
    // column then runs the full height.
    const CGRect row = CGRectMake(c.origin.x, c.origin.y + T + (bShowInfo ? 0 : kInfoHeight),
                                  portrait ? c.size.width : L, kInfoHeight);
    f.info = row;
    if (m_webLeft || m_webRight) {
        // The two web lists take their widths from the right end of the row and the info panel
        // keeps the rest. The limit at zero stops a narrow row from giving a negative width. Space
        // for both is taken even when one list exists.
        const double infoWidth = std::max(0.0, row.size.width - 2 * kWebListWidth);
        f.info.size.width = infoWidth;
        f.webLeft = CGRectMake(row.origin.x + infoWidth, row.origin.y, kWebListWidth, kInfoHeight);
        f.webRight = CGRectMake(row.origin.x + infoWidth + kWebListWidth, row.origin.y, kWebListWidth, kInfoHeight);
    }
    return f;
}

void VQUIStockDisplayNewViewController::createButtons() {
    // Layout calls this on every pass; the first button stands for all three being made.
    if (m_fenshi) return;
    const platform::UIColor white = platform::UIColor::whiteColor();
    m_fenshi = customButton(kFenshiTitle, white);
    m_kline = customButton(kKLineTitle, white);
    // Taps go to the base class's handler, which comes back to this class through MainChartChosen.
    for (UIButton* b : {m_fenshi.get(), m_kline.get()})
        b->addTarget(static_cast<QMBUIStockDisplayNewViewController*>(this),
                     &QMBUIStockDisplayNewViewController::OnTitleButtonClicked, platform::UIControlEventTouchUpInside);
    // The button marked at the start follows showKLine, the flag that also picks the first main
    // chart.
    styleChartButtons(showKLine != 0);
    m_showInfo = customButton(showInfoView ? kHideInfoTitle : kShowInfoTitle,
                              UIColorRandom::colorByCOLORREF(kSwitchInfoTitleColour));
    m_showInfo->setBackgroundImage(UIImage::imageNamed(kSwitchInfoImage), platform::UIControlStateNormal);
    m_showInfo->addTarget(this, &VQUIStockDisplayNewViewController::SwitchInfoView,
                          platform::UIControlEventTouchUpInside);
    for (const auto& b : {m_fenshi, m_kline, m_showInfo}) view()->addSubview(b);
}

void VQUIStockDisplayNewViewController::styleChartButtons(bool bKLine) {
    if (!m_fenshi || !m_kline) return;
    m_fenshi->setBackgroundImage(UIImage::imageNamed(bKLine ? kFenshiImage : kFenshiSelectedImage),
                                 platform::UIControlStateNormal);
    m_kline->setBackgroundImage(UIImage::imageNamed(bKLine ? kKLineSelectedImage : kKLineImage),
                                platform::UIControlStateNormal);
}

// Changes the images and leaves the titles alone. Each button here stands for one fixed chart, and
// the tap handler identifies it by its title.
void VQUIStockDisplayNewViewController::MainChartChosen(UIButton*, int nPageType) {
    styleChartButtons(nPageType == kKLinePage);
}

void VQUIStockDisplayNewViewController::LoadLayoutMutilViews(int nPageInfo, int nMode) {
    QMBUIStockDisplayNewViewController::LoadLayoutMutilViews(nPageInfo, nMode);
    platform::UIView* centre = m_pCenterView();
    if (!centre) return;
    // Set before any measuring, because the heights in the right column depend on it.
    bShowMaiMai = HasMaiMai(GetStock()->m_ciStockCode.m_cCodeType) ? 1 : 0;
    const CGRect c = centre->frame();
    const double cx = c.origin.x, cy = c.origin.y;
    const int L = static_cast<int>(std::floor(c.size.width - kRightWidth));
    const int T = static_cast<int>(std::floor(c.size.height - kInfoHeight));
    const bool landscape = platform::UIInterfaceOrientationIsLandscape(interfaceOrientation());
    // The right column's height: all of the centre in landscape, but down to the info row in
    // portrait, where that row crosses the full width. For a centre 700 high and an info height of
    // 200 that is 700 or 500.
    const int G = landscape ? static_cast<int>(c.size.height) : T;

    // Creates a missing panel and adds it to the page, then sets its frame. An existing panel is
    // just moved, and one that could not be made is skipped and tried again at the next layout.
    auto place = [this](std::shared_ptr<QMBUIBaseHQView>& panel, int type, CGRect frame) {
        if (!panel) {
            panel = MakePanel(type, frame.size);
            if (panel) view()->addSubview(panel);
        }
        PlacePanel(panel.get(), frame);
    };
    place(m_newPrice, kNewPricePage, CGRectMake(cx, cy, L, kNewPriceHeight));

    createButtons();
    m_fenshi->setFrame(CGRectMake(cx, cy + kNewPriceHeight, kChartButtonWidth, kButtonHeight));
    m_kline->setFrame(CGRectMake(cx + kChartButtonWidth, cy + kNewPriceHeight, kChartButtonWidth, kButtonHeight));
    m_showInfo->setFrame(CGRectMake(cx + kSwitchInfoX, cy + kNewPriceHeight, kSwitchInfoWidth, kButtonHeight));

    // The stored setting wins over the page's own flag when there are settings. The title is set
    // again afterwards because the button may date from an earlier state.
    if (QMBCHqDataBufferArray_Kpe* settings = displaySettings()) showInfoView = settings->GetShowInfoView() != 0;
    m_showInfo->setTitle(showInfoView ? kHideInfoTitle : kShowInfoTitle, platform::UIControlStateNormal);
    const Frames frames = ChartAndInfoFrames(showInfoView != 0);
    // The type counts only while there is no main chart. A chart the user switched to later stays
    // and is merely moved, whatever showKLine says.
    place(m_main, showKLine ? kKLinePage : kTrendPage, frames.chart);
    if (m_main) m_main->setClipsToBounds(true);

    const double x = cx + L;
    // With the buy/sell panel, three panels of a third each share the column: a height of 700
    // gives 233 each, one left over. Without it, the report panel moves to the top with three
    // fifths and the detail panel takes two fifths, 420 and 280.
    const int third = G / 3;
    place(m_maiMai, kMaiMaiPage, CGRectMake(x, cy, kRightWidth, third));
    // The panel is hidden rather than removed, so it is ready when a stock that needs it comes
    // back.
    if (m_maiMai) m_maiMai->setHidden(!bShowMaiMai);
    const int reportHeight = bShowMaiMai ? third : G * 3 / 5;
    const double reportY = cy + (bShowMaiMai ? third : 0);
    place(m_report, kReportPage, CGRectMake(x, reportY, kRightWidth, reportHeight));
    place(m_right, kDetailPage,
          CGRectMake(x, reportY + reportHeight, kRightWidth, bShowMaiMai ? third : G * 2 / 5));

    if (!m_info) {
        m_info = New<VQUIStockInfoExtendView>(frames.info);
        m_info->setBackgroundColor(platform::UIColor::blackColor());
        m_info->setClipsToBounds(true);
        view()->addSubview(m_info);
    }
    // The kind first: the panel lays its tabs out for it.
    m_info->setShowMaiMai(bShowMaiMai);
    m_info->setFrame(frames.info);
    // Over the content area, as the panels made here.
    for (const auto& list : {m_webLeft, m_webRight}) {
        if (!list) continue;
        list->setFrame(list == m_webLeft ? frames.webLeft : frames.webRight);
        view()->bringSubviewToFront(list.get());
    }
    view()->setNeedsDisplay();
}

void VQUIStockDisplayNewViewController::SwitchInfoView() {
    if (!m_main || !m_info || !m_showInfo) return;
    m_main->setClipsToBounds(true);
    m_info->setClipsToBounds(true);
    // Both frames come from the page's layout for the new state, so that a
    // layout in between (a rotation, another stock) cannot leave the panel
    // taller than its 200 pixels.
    showInfoView = showInfoView ? 0 : 1;
    m_showInfo->setTitle(showInfoView ? kHideInfoTitle : kShowInfoTitle, platform::UIControlStateNormal);
    // Layout reads this setting back, so without storing it the next layout would undo the switch.
    if (QMBCHqDataBufferArray_Kpe* settings = displaySettings()) settings->SetShowInfoView(showInfoView);
    const Frames frames = ChartAndInfoFrames(showInfoView != 0);
    // The chart keeps its position and width, and the switch changes its height alone.
    const CGRect chart = CGRectMake(m_main->frame().origin.x, m_main->frame().origin.y, m_main->frame().size.width,
                                    frames.chart.size.height);
    // Weak pointers let the animation skip a view that has gone, without keeping any of them
    // alive.
    std::weak_ptr<QMBUIBaseHQView> main = m_main;
    std::weak_ptr<VQUIStockInfoExtendView> info = m_info;
    std::weak_ptr<platform::UIView> webLeft = m_webLeft, webRight = m_webRight;
    platform::UIView::animateWithDuration(kSwitchSeconds, [main, info, webLeft, webRight, chart, frames] {
        if (auto m = main.lock()) PlacePanel(m.get(), chart);
        if (auto i = info.lock()) i->setFrame(frames.info);
        if (auto l = webLeft.lock()) l->setFrame(frames.webLeft);
        if (auto r = webRight.lock()) r->setFrame(frames.webRight);
    });
}

void InstallStockDisplayPages() {
    // Registers the derived page under its page name; each call of the maker returns a fresh page.
    GetShellHooks().makePage[pagename::kStockDisplayNew] = [] {
        return std::make_shared<VQUIStockDisplayNewViewController>();
    };
}
