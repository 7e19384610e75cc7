/*
 * Runs a trade page: a left menu, one trade screen in the centre view and, unless the page takes
 * the full height, a mini chart below it. Screens come from a table of makers keyed by page id. A
 * menu tap goes through OnMenu, which checks the login, drops the old screen, builds the new one,
 * wires its delegates and shows it; rows picked there come back through OnSearchViewSel and set
 * the chart's stock. m_nPreDisplayID holds the page last opened and decides the layout, and
 * loginAccount holds the account used to notice a change of login.
 */
#include "trade/QMBUIBaseJYClientList.h"

#include "comm/QMBCConnectionManager.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBTMenuViewData.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QuoteHost.h"
#include "platform/RunLoop.h"
#include "platform/ui/UILabel.h"
#include "shell/QMBMyMenuView.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/VantleAppDelegate.h"
#include "trade/QMBSearchPanelHost.h"
#include "trade/QMBUIBaseSearchView.h"
#include "trade/QMBUIStockBuySaleView.h"
#include "trade/TradePages.h"

#include <map>

using platform::UIColor;

namespace {

// The table is built on the first call, so a registration that runs during static initialisation
// of another source file still finds it constructed.
std::map<std::uint32_t, QMBUIBaseJYClientList::TradeScreenMaker>& makers() {
    static std::map<std::uint32_t, QMBUIBaseJYClientList::TradeScreenMaker> table;
    return table;
}

// Shanghai and Shenzhen securities (market types 0x1000 to 0x1FFF).
bool isShSzMarket(int market) { return (market & 0xF000) == 0x1000; }

// Where picked rows go, as WireScreen reads it: 0 to the chart, 2 to the chart or the panel
// depending on the page, anything else to the panel. Without a configuration it is 1, the panel.
std::int32_t searchToTrade() { return g_pSystermConfig ? g_pSystermConfig->m_bSearchToTrade : 1; }

// CurrentAccount returns a reference, so its "no account" answer needs a string that outlives the
// call.
const std::string kNoAccount;

}  // namespace

// ---- The stand-in ----

void QMBUITradeComingView::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    m_label = platform::New<platform::UILabel>(CGRectMake(0, 0, frame.size.width, frame.size.height));
    m_label->setText(kComingText);
    m_label->setTextAlignment(platform::UITextAlignment::Center);
    m_label->setBackgroundColor(UIColor::clearColor());
    m_label->setTextColor(g_nQMBBlackTitle == 1 ? UIColor::colorWithRed(0.8, 0.8, 0.8, 1)
                                                : UIColor::colorWithRed(0.24, 0.24, 0.24, 1));
    m_label->setFont(platform::UIFont::systemFontOfSize(18));
    addSubview(m_label);
}

void QMBUITradeComingView::setFrame(CGRect frame) {
    QMBUIBaseTradeView::setFrame(frame);
    // The label fills the screen from its own origin, so only the size is taken from the frame.
    // Before initWithFrame has made the label there is nothing to resize.
    if (m_label) m_label->setFrame(CGRectMake(0, 0, frame.size.width, frame.size.height));
}

// ---- The page factory ----

QMBUIBaseJYClientList::~QMBUIBaseJYClientList() {
    if (m_screen) m_screen->removeFromSuperview();
    if (m_chart) {
        // The chart is shared and may outlive this controller, so it must not keep pointing back
        // at it.
        m_chart->setDelegate(nullptr);
        m_chart->removeFromSuperview();
    }
}

void QMBUIBaseJYClientList::RegisterTradeScreen(std::uint32_t nPageID, TradeScreenMaker maker) {
    // A second registration for the same id replaces the first.
    makers()[nPageID] = std::move(maker);
}

void QMBUIBaseJYClientList::RegisterPageScreen(std::uint32_t nPageID, TradeScreenMaker maker) {
    RegisterTradeScreen(nPageID, [nPageID, make = std::move(maker)](CGRect frame) {
        // Set before the maker runs, so a screen can read its page id from g_nPageType while it is
        // being built; GetBaseSearchView sets it only afterwards.
        g_nPageType = static_cast<std::int32_t>(nPageID);
        return make ? make(frame) : nullptr;
    });
}

bool QMBUIBaseJYClientList::IsTradePage(std::uint32_t nPageID) { return tradepage::IsTradePage(nPageID); }

std::vector<std::uint32_t> QMBUIBaseJYClientList::RegisteredPages() {
    // Ids come out in ascending order, as the map keeps them; entries with an empty maker are left
    // out.
    std::vector<std::uint32_t> pages;
    for (const auto& [page, maker] : makers())
        if (maker) pages.push_back(page);
    return pages;
}

bool QMBUIBaseJYClientList::IsFullHeightPage(std::int32_t nPageID) { return tradepage::IsFullHeightPage(nPageID); }

std::shared_ptr<QMBUIBaseTradeView> QMBUIBaseJYClientList::GetBaseSearchView(std::uint32_t nPageID, CGRect frame) {
    std::shared_ptr<QMBUIBaseTradeView> screen;
    std::int32_t type = static_cast<std::int32_t>(nPageID);
    // An id no menu names gets the portfolio subscription's screen, once it is registered.
    if (!IsTradePage(nPageID) && !makers().contains(nPageID)) type = -1;
    const std::uint32_t maker = type == -1 ? tradepage::kUnknownPageScreen : nPageID;
    if (const auto it = makers().find(maker); it != makers().end() && it->second) {
        screen = it->second(frame);
        if (!screen) return nullptr;
    } else {
        screen = platform::New<QMBUITradeComingView>(frame);
    }
    screen->setPageType(type);
    g_nPageType = type;
    return screen;
}

// ---- Layout ----

void QMBUIBaseJYClientList::viewDidLoad() {
    // No page is open yet. This and the widths below are set before the base viewDidLoad, so that
    // any layout it starts already finds them.
    m_nPreDisplayID = -1;
    m_nBaseHQViewHeight = kTradeViewHeight;
    showHQView = 1;
    loginAccount.clear();
    m_nPageInfo = kPartLeft | kPartCenter;
    leftViewWidth = m_nPageType == kWideMenuPage ? kWideLeftWidth : kLeftWidth;
    QMBUIBaseIPadViewController::viewDidLoad();
    LoadTableViewCellData(0);
}

CGRect QMBUIBaseJYClientList::GetBaseTradeFrame(std::uint32_t nPageID) {
    platform::UIView* centre = m_pCenterView();
    if (!centre) return CGRectZero;
    // The screen lies in the centre view: its own origin is the centre's corner.
    const CGRect f = centre->frame();
    // A full-height page gets the whole centre view; any other is cut to kTradeViewHeight, which
    // leaves the rest for the chart.
    if (IsFullHeightPage(static_cast<std::int32_t>(nPageID))) return CGRectMake(0, 0, f.size.width, f.size.height);
    m_nBaseHQViewHeight = kTradeViewHeight;
    return CGRectMake(0, 0, f.size.width, kTradeViewHeight);
}

// Depends on m_nPreDisplayID alone, so the answer can change the moment OnMenu stores a new id,
// before the new screen exists.
bool QMBUIBaseJYClientList::IsShowHQView() const { return !IsFullHeightPage(m_nPreDisplayID); }

void QMBUIBaseJYClientList::LoadLayoutMutilViews(int nPageInfo, int nMode) {
    QMBUIBaseIPadViewController::LoadLayoutMutilViews(nPageInfo, nMode);
    platform::UIView* centre = m_pCenterView();
    if (!centre) return;
    // The menu's handle stands right of the menu; over the work area it
    // would hide the first button of every screen's toolbar.
    centre->setFrame(CentreRectRightOfMenuToggle());
    showHQView = IsShowHQView() ? 1 : 0;
    const CGRect f = centre->frame();
    // Before the first menu tap a blank base screen holds the place, so the code below has
    // something to size.
    if (!m_screen) {
        m_screen = platform::New<QMBUIBaseTradeView>(CGRectZero);
        centre->addSubview(m_screen);
    }
    m_screen->setFrame(CGRectMake(0, 0, f.size.width, showHQView ? kTradeViewHeight : f.size.height));
    const CGRect chartFrame = CGRectMake(0, kTradeViewHeight, f.size.width, f.size.height - kTradeViewHeight);
    // The chart is made on the first layout that can make it; if CreateHQView yields none, the
    // next layout tries again.
    if (!m_chart) {
        CreateHQView();
        if (m_chart) centre->addSubview(m_chart);
    }
    if (!m_chart) return;
    m_chart->setFrame(chartFrame);
    // On a full-height page the chart is hidden, not destroyed, so it keeps its stock for the next
    // page that shows it.
    m_chart->setHidden(!showHQView);
}

// Leaves m_chart null when there is no maker hook or centre view. The chart's message window joins
// the connection before ShowChartStock sends the first request. Adding the chart to the centre
// view is left to LoadLayoutMutilViews.
void QMBUIBaseJYClientList::CreateHQView() {
    const auto& make = GetShellHooks().makeTradeChart;
    platform::UIView* centre = m_pCenterView();
    if (!make || !centre) return;
    const CGRect f = centre->frame();
    m_chart = make(kTrendChart, CGRectMake(0, kTradeViewHeight, f.size.width, f.size.height - kTradeViewHeight));
    if (!m_chart) return;
    if (QMBCMsgWnd* wnd = m_chart->GetMsgWnd(); wnd && g_pComm) g_pComm->Add(wnd);
    m_chart->setDelegate(this);
    if (const auto& fixed = GetShellHooks().fixedStockUserInfo)
        if (std::unique_ptr<StockUserInfo> stock = fixed()) ShowChartStock(*stock);
}

void QMBUIBaseJYClientList::ShowChartStock(const StockUserInfo& stock) {
    if (!m_chart) return;
    m_chart->SetStock(&stock);
    m_chart->RequestData(&stock);
}

// ---- Appearance ----

const std::string& QMBUIBaseJYClientList::CurrentAccount() const {
    // The margin and futures pages have accounts of their own; page type 0 has none, and the other
    // types use the current stock login.
    switch (m_nPageType) {
    case pageid::kMarginTrade: return g_nsCurLoginRZRQAccount;
    case pageid::kFuturesTrade: return g_nsQHAccount;
    default: return m_nPageType == 0 ? kNoAccount : g_nsCurLoginAccount;
    }
}

void QMBUIBaseJYClientList::viewDidAppear(bool animated) {
    QMBUIBaseIPadViewController::viewDidAppear(animated);
    g_pCurrentShowVC = this;
    // loginAccount is empty from viewDidLoad until TradeLoginChange fills it, so with no login
    // remembered nothing is cleared here.
    if (loginAccount.size() > 1 && m_screen) {
        // Another account logged in while the page was hidden: its rows are not ours.
        if (const std::string& account = CurrentAccount(); account != loginAccount) {
            m_screen->EmptyInterface();
            loginAccount = account;
        }
    }
    if (m_chart) {
        m_chart->viewDidAppear(animated);
        // Away, the chart heard nothing and the page shown put its own codes
        // into the connection's push registration: asking for the day again
        // registers the chart anew and brings the minutes it missed.
        if (m_chartAway) m_chart->RequestData(m_chart->GetStock());
    }
    m_chartAway = false;
    // Comes after the account check, so the screen has been emptied of the old account's rows by
    // the time it is told to appear.
    if (m_screen) m_screen->viewDidAppear(true);
}

void QMBUIBaseJYClientList::viewDidDisappear(bool animated) {
    QMBUIBaseIPadViewController::viewDidDisappear(animated);
    if (m_chart) m_chart->viewDidDisappear(animated);
    // Makes the next viewDidAppear ask for the chart's data again.
    m_chartAway = true;
    if (m_screen) m_screen->viewDidDisappear(true);
}

// ---- Menu taps ----

void QMBUIBaseJYClientList::OnMenu(int nMenuID, QMBTMenuViewData* pItem) {
    QMBUIBaseIPadViewController::OnMenu(nMenuID, pItem);
    if (!pItem || pItem->IsReturnAll()) return;
    // Only the page's own left menu opens screens (not its pop-up lists).
    if (!m_pLeftView() || nMenuID != static_cast<int>(m_pLeftView()->m_nMenuType())) return;
    const std::uint32_t id = pItem->m_nID;
    // Login commands are carried out as messages and open no screen; the current one stays.
    if (tradepage::IsLoginCommand(id)) {
        QMBUIBaseMessage::OnMsg(static_cast<int>(id), platform::MsgParam(1), platform::MsgParam(0));
        return;
    }
    // A type of 0 means the page needs no login. Otherwise the login is started and the tap ends
    // here with m_nPreDisplayID unchanged, so the page has to be tapped again afterwards.
    if (const std::int32_t type = tradepage::MenuTapLogin(id); type != 0 && !QMBServerListDeal::IsTradeLogin(type)) {
        QMBUIBaseMessage::StockTradeLogin(this, static_cast<std::uint32_t>(type));
        return;
    }
    ResetTitleByMenu(pItem);
    // Tapping the open page again refreshes its screen instead of building a new one. The flag is
    // false for pages that refresh quietly and true for the others.
    if (m_screen && static_cast<std::int32_t>(id) == m_nPreDisplayID) {
        m_screen->viewDidAppear(!tradepage::RefreshesQuietly(id));
        return;
    }
    // Has to be read before the next line changes the id IsShowHQView looks at; the comparison at
    // the end would otherwise never see a difference.
    const bool chartBefore = IsShowHQView();
    m_nPreDisplayID = static_cast<std::int32_t>(id);
    if (m_screen) {
        m_screen->removeFromSuperview();
        m_screen->viewDidDisappear(true);
        m_screen.reset();
    }
    m_screen = GetBaseSearchView(id, GetBaseTradeFrame(id));
    if (!m_screen || !m_pCenterView()) return;
    // Delegates are set before viewDidAppear, so whatever the screen reports from then on has a
    // receiver.
    WireScreen(m_screen.get(), id);
    m_pCenterView()->addSubview(m_screen);
    m_screen->viewDidAppear(true);
    // A new layout is needed only when the chart has to appear or vanish; between two pages of the
    // same kind the frame from GetBaseTradeFrame already fits.
    if (chartBefore != IsShowHQView()) LoadLayoutMutilViews(0, 0);
}

void QMBUIBaseJYClientList::WireScreen(QMBUIBaseTradeView* screen, std::uint32_t nPageID) {
    auto* query = dynamic_cast<QMBUIBaseSearchView*>(screen);
    if (!query) return;
    if (auto* orders = dynamic_cast<QMBUIBaseSearchViewBS*>(screen)) {
        // The panel fills itself from a picked row unless the setting sends
        // picks to the chart.
        if (QMBUIBaseBuySaleView* panel = orders->m_pDateView()) {
            panel->m_pDelegate = static_cast<OnSearchViewPostMsg*>(this);
            panel->setPageType(static_cast<std::int32_t>(nPageID));
        }
        // With 0 picks go to the chart on every order page, with 2 only on the stock buying page.
        // Otherwise the delegate is left as the screen set it up.
        const std::int32_t setting = searchToTrade();
        if (setting == 0 || (setting == 2 && orders->pageType() == static_cast<std::int32_t>(tradepage::kStockBuy)))
            orders->delegate = static_cast<OnSearchViewPostMsg*>(this);
        return;
    }
    if (auto* host = dynamic_cast<QMBSearchPanelHost*>(screen); host && host->RowPanel()) {
        auto* self = static_cast<OnSearchViewPostMsg*>(this);
        host->SetRowPanelDelegate(self);
        // Setting 2 works by exclusion here: picks go to the chart except on the one page the host
        // names, where the panel keeps them. Setting 1 gives them to the panel on every such page.
        const std::int32_t setting = searchToTrade();
        const bool toChart =
            setting == 0 || (setting == 2 && static_cast<std::int32_t>(nPageID) != host->PanelKeepsRowsPage());
        query->delegate = toChart ? self : host->RowPanel();
        return;
    }
    // A query without a panel has no other taker for its rows, so the setting is not consulted.
    query->delegate = static_cast<OnSearchViewPostMsg*>(this);
}

// ---- The mini chart ----

void QMBUIBaseJYClientList::OnSearchViewSel(platform::UIView*, const std::string& stock, int market) {
    if (stock.size() < 2 || !g_pDealInitStock || !m_chart) return;
    // Both -1 and 0 mean that the market is unknown. The code is then searched for and the first
    // hit's market is used; if that record is null, the stock is looked up with market 0 instead.
    int nMarket = market == -1 ? 0 : market;
    if (nMarket == 0) {
        QMBSearchDisplay shown;
        QMBSearchRecords records;
        if (g_pDealInitStock->Search(shown, records, stock.c_str(), 0) <= 0 || records.empty()) return;
        if (const StockInitInfo* first = records.front()) {
            nMarket = first->m_ciStockCode.m_cCodeType;
        } else {
            int count = 0;
            const auto found = g_pDealInitStock->GetStockUserInfoEx(stock.c_str(), 0, count);
            if (found && !found->empty()) ShowChartStock(found->front());
            return;
        }
    }
    // On a fund page a code with a Shanghai or Shenzhen market, say 0x1101, is not looked up: the
    // chart shows the fixed stock, the same one it starts with.
    if (tradepage::IsFundPage(m_nPreDisplayID) && isShSzMarket(nMarket)) {
        if (const auto& fixed = GetShellHooks().fixedStockUserInfo)
            if (std::unique_ptr<StockUserInfo> index = fixed()) ShowChartStock(*index);
        return;
    }
    int count = 0;
    const auto found = g_pDealInitStock->GetStockUserInfoEx(stock.c_str(), static_cast<std::uint16_t>(nMarket), count);
    if (!found || found->empty()) return;
    ShowChartStock(found->front());
}

bool QMBUIBaseJYClientList::QMBUIBaseHQViewMoving(QMBUIBaseHQView* view, int dir) {
    // Returns true only when the chart has been replaced; every false leaves the present one in
    // place and untouched.
    if (dir != 37 && dir != 39) return false;
    if (!view || view != m_chart.get()) return false;
    const auto& make = GetShellHooks().makeTradeChart;
    if (!make) return false;
    // 37 moves one page type up and 39 one down. From 21, 39 gives 20 and so the trend chart; 37
    // gives 22 and so the technical chart, unless 22 is kTrendChart itself.
    const int moved = view->pageType() + (dir == 37 ? 1 : -1);
    const int type = moved > 20 && moved != kTrendChart ? kTechChart : kTrendChart;
    auto next = make(type, view->frame());
    if (!next) return false;
    if (QMBCMsgWnd* wnd = next->GetMsgWnd()) {
        if (type == kTrendChart) wnd->supportAutoPush = 1;
        if (g_pComm) g_pComm->Add(wnd);
    }
    next->setDelegate(this);
    next->setHidden(view->isHidden());
    // The old chart is the caller: it stays alive until the next turn.
    std::shared_ptr<QMBUIBaseHQView> old = m_chart;
    old->setDelegate(nullptr);
    // The new chart goes in directly above the old one before that is removed, so it takes the
    // same place among the sibling views.
    if (platform::UIView* parent = old->superview()) parent->insertSubviewAbove(next.get(), old.get());
    old->removeFromSuperview();
    // Must come before ShowChartStock, which works on m_chart. The stock is copied out of the old
    // chart so that it does not depend on that chart's lifetime.
    m_chart = next;
    const StockUserInfo stock = *old->GetStock();
    ShowChartStock(stock);
    // The empty task exists for its capture: it holds a reference to the old chart until the run
    // loop has run and dropped it, by which time this call has returned into the chart.
    platform::runLoop().post([old] {});
    return true;
}

// -1 stands for no chart, here and in GetNextHisTrendDate.
int QMBUIBaseJYClientList::GetPreHisTrendDate() { return m_chart ? m_chart->GetPreActiveDate() : -1; }

int QMBUIBaseJYClientList::GetNextHisTrendDate() { return m_chart ? m_chart->GetNextActiveDate() : -1; }

// ---- Logins ----

void QMBUIBaseJYClientList::TradeLoginChange(int nChange) {
    // A change of 2 leaves this page for the watchlist tab and keeps the screen's contents; if
    // that tab or the app delegate is missing, nothing happens.
    if (nChange == 2) {
        if (platform::UIViewController* tab = QMBUIBaseMessage::getRootViewControll("我的自选"))
            if (VantleAppDelegate* app = g_pAppDelegate.get()) app->ShowViewController(tab);
        return;
    }
    // The order matters: the old rows go first, then the account is remembered for the check in
    // viewDidAppear and the menu is reloaded, and only then is the screen told to appear again.
    if (m_screen) m_screen->EmptyInterface();
    loginAccount = g_nsCurLoginAccount;
    LoadTableViewCellData(0);
    if (m_screen) m_screen->viewDidAppear(true);
}

int QMBUIBaseJYClientList::LoginTypeAndState(int nType, int nState) {
    // The base class runs first but its result is dropped: the alert is shown and 1 returned for
    // every type and state.
    QMBUIBaseIPadViewController::LoginTypeAndState(nType, nState);
    OrvMsgBox(kLoginAlert);
    return 1;
}
