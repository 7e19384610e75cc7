/*
 * Runs the title bar and trading commands of a quote page: it puts a strip of chart buttons into
 * the navigation title, keeps the add/remove button in step with the stock, and opens order sheets
 * and popovers. Buy, sell and withdraw first pass needLogin, which parks the command in nFlag and
 * its button in m_sender when no trade login exists. ResumeChartOrder then runs the parked command
 * again, while AbandonChartOrder or the page's disappearance drops it. The quote connection is
 * held from viewDidAppear to viewDidDisappear.
 */
#include "shell/QMBUIBaseHQViewController.h"

#include "core/QMBServerListDeal.h"
#include "market/QMBCMsgWnd.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UIView.h"
#include "shell/PageIds.h"
#include "shell/QMBUIBaseHQView.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUIBasePopEmpytViewController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/SystemFunctions.h"

#include <algorithm>

namespace {

constexpr int kStripRightMargin = 10;
constexpr int kStripRightMarginWithButton = 50;
constexpr double kAnchorBelowBar = 20;
constexpr double kAnchorAboveBar = 44;

}  // namespace

QMBUIBaseHQViewController::~QMBUIBaseHQViewController() {
    // The strip was also added to the title view, so it can outlive m_strip; clearing its delegate
    // first keeps it from calling a destroyed page.
    if (QMBRightChartStrip* s = strip()) s->setDelegate(nullptr);
    m_strip.reset();
    m_sender = nullptr;
}

// Null both when there is no strip and when the view is of another type, so callers need just one
// test.
QMBRightChartStrip* QMBUIBaseHQViewController::strip() const { return dynamic_cast<QMBRightChartStrip*>(m_strip.get()); }

void QMBUIBaseHQViewController::setM_nNowSender(platform::UIView* sender) { m_sender = sender; }

void QMBUIBaseHQViewController::viewDidLoad() {
    // These defaults go in before the base loads; set afterwards, they would overwrite a strip
    // width already measured by CreateNavTitleView.
    m_nHaveRightButton = 0;
    m_nNavTitleWidth = kDefaultStripWidth;
    nFlag = kNoOrder;
    QMBUIBaseIPadViewController::viewDidLoad();
}

void QMBUIBaseHQViewController::viewDidAppear(bool animated) {
    QMBUIBaseIPadViewController::viewDidAppear(animated);
    OnAddHQComm();
}

void QMBUIBaseHQViewController::viewDidDisappear(bool animated) {
    // An order that waited for a login belongs to this showing of the page;
    // a later, unrelated login must not open it.
    dropChartOrder();
    OnRemoveHQComm();
    QMBUIBaseIPadViewController::viewDidDisappear(animated);
}

int QMBUIBaseHQViewController::SetStock(const StockUserInfo* pStock) {
    const int taken = QMBUIBaseIPadViewController::SetStock(pStock);
    // The base must take the stock first, because ChangeNavTitle looks up GetStock(). The
    // user-stock list page is left out: its button 0 holds state 2, which the lookup would replace
    // with 0 or 1.
    if (taken && m_nPageType != pageid::kUserStockList) ChangeNavTitle();
    return taken;
}

void QMBUIBaseHQViewController::OnEditUserStock() { QMBUIBaseMessage::OnMsg(MSG_EDIT_USER_STOCK, 0, 0); }

void QMBUIBaseHQViewController::ChangeNavTitle() {
    QMBRightChartStrip* s = strip();
    if (!s || s->haveEditStock() != 1) return;
    // FindUserStock gives an index, so 0 or more means listed (state 1) and a negative result
    // means not listed (state 0).
    s->ResetButtonInfo(0, QMBCMsgWnd::FindUserStock(0, GetStock(), 0) >= 0 ? 1 : 0);
}

// ---- The strip ----

void QMBUIBaseHQViewController::CreateTitleView() {
    QMBUIBaseIPadViewController::CreateTitleView();
    CreateNavTitleView();
}

void QMBUIBaseHQViewController::CreateNavTitleView() {
    const std::shared_ptr<platform::UIView>& title = navigationItem()->titleView();
    // A second call leaves the existing strip alone, so the title never gets two.
    if (!title || m_strip) return;
    const auto& make = GetShellHooks().makeRightChartView;
    std::shared_ptr<platform::UIView> view = make ? make() : nullptr;
    auto* s = dynamic_cast<QMBRightChartStrip*>(view.get());
    if (!s) return;
    m_strip = view;
    s->setM_nType(static_cast<int>(m_nPageType));
    s->setDelegate(this);
    m_strip->setTag(kStripTag);
    s->CreateMenuButton(0);
    // The width is asked for once the type is set and the buttons are made. The strip is then
    // right-aligned: a title 300 wide with buttons 120 wide puts it at x = 180.
    m_nNavTitleWidth = s->GetAllButtonSize(0);
    m_strip->setFrame(
        CGRectMake(title->frame().size.width - m_nNavTitleWidth, 0, m_nNavTitleWidth, kStripHeight));
    if (m_nPageType == pageid::kUserStockList) s->ResetButtonInfo(0, 2);
    m_strip->setBackgroundColor(platform::UIColor::clearColor());
    title->addSubview(m_strip);
    navigationItem()->setTitleView(title);
}

void QMBUIBaseHQViewController::LayoutTitleView() {
    QMBUIBaseIPadViewController::LayoutTitleView();
    const std::shared_ptr<platform::UIView>& title = navigationItem()->titleView();
    if (!title || !m_strip) return;
    // Unlike at creation, a margin is kept on the right. With a title of 300 and a strip of 120, x
    // is 170, or 130 when the page has a right button.
    const int margin = m_nHaveRightButton ? kStripRightMarginWithButton : kStripRightMargin;
    m_strip->setFrame(CGRectMake(title->frame().size.width - m_nNavTitleWidth - margin, 0, m_nNavTitleWidth,
                                 kStripHeight));
}

CGRect QMBUIBaseHQViewController::ChartAnchorRect(platform::UIView* sender) {
    QMBRightChartStrip* s = strip();
    CGRect r = s ? s->GetButtonRectByBtn(sender, 1) : CGRectZero;
    // Shifts the button's rectangle to where the popover should point: y = 0 becomes 20 on systems
    // over 7 and -44 on older ones. Without a strip the shift applies to an empty rectangle.
    r.origin.y += IsOSOver7() ? kAnchorBelowBar : -kAnchorAboveBar;
    r.origin.x = std::min(r.origin.x, kMaxAnchorX);
    return r;
}

CGRect QMBUIBaseHQViewController::GetNowButtonRect(int nIndex) {
    QMBRightChartStrip* s = strip();
    platform::UIView* sender = m_sender.get();
    // Returned as the strip gives it, without the shift of ChartAnchorRect. An index other than 0
    // or 1 opens nothing and just yields the rectangle.
    const CGRect r = s ? s->GetButtonRectByBtn(sender, 1) : CGRectZero;
    if (nIndex == 1)
        ChartSearchStock(sender);
    else if (nIndex == 0)
        ChartStockWithdraw(sender);
    return r;
}

void QMBUIBaseHQViewController::SetFieldTextValue(const std::string& text) {
    if (QMBRightChartStrip* s = strip()) {
        if (platform::UISearchBar* bar = s->m_searchBar()) bar->setText(text);
    }
}

// ---- Commands ----

void QMBUIBaseHQViewController::AddAndDelStock(platform::UIView* sender) {
    if (m_nPageType == pageid::kUserStockList) {
        OnEditUserStock();
        return;
    }
    // viewIfLoaded avoids building the view merely to find that it has no stock to offer.
    auto* quoteView = dynamic_cast<QMBUIBaseHQView*>(viewIfLoaded());
    if (!quoteView || !sender) return;
    StockUserInfo* stock = quoteView->GetStock();
    // A result of -1 goes on, since an unlisted stock can be added; lower values stop here. Mode 0
    // then makes the view ask the user before it changes the list.
    if (QMBCMsgWnd::FindUserStock(0, stock, 0) < -1) return;
    quoteView->AddDelUserStock(0, stock, 0, 1);
}

// True means the caller must stop: the order is parked and the login started. The order is stored
// before the login call, so a resume finds it however soon it comes.
bool QMBUIBaseHQViewController::needLogin(ChartOrder order, platform::UIView* sender) {
    if (QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK)) return false;
    nFlag = order;
    m_sender = sender;
    QMBUIBaseMessage::StockTradeLogin(nullptr, JY_LOGIN_STOCK);
    return true;
}

void QMBUIBaseHQViewController::dropChartOrder() {
    nFlag = kNoOrder;
    m_sender = nullptr;
}

void QMBUIBaseHQViewController::ChartStockBuy(platform::UIView* sender) {
    if (needLogin(kBuy, sender)) return;
    showOrderSheet("买入" + std::string(24, ' '), kBuyPageId, sender);
}

void QMBUIBaseHQViewController::ChartStockSell(platform::UIView* sender) {
    if (needLogin(kSell, sender)) return;
    showOrderSheet("卖出" + std::string(24, ' '), kSellPageId, sender);
}

void QMBUIBaseHQViewController::stockEvaluation() {
    std::shared_ptr<platform::UIViewController> page = MakeNamedShellPage(pagename::kStockEvaluation);
    platform::UINavigationController* nav = g_navigationController.get();
    if (!page || !nav) return;
    // The stock is handed over before the push, so the page has it when it appears; a page without
    // a title base is pushed without one.
    if (auto* titled = dynamic_cast<QMBUIBaseTitleVC*>(page.get())) titled->SetStock(GetStock());
    nav->pushViewController(page, false);
}

// ---- Resuming after a trade login ----

bool QMBUIBaseHQViewController::ResumeChartOrder(platform::UIViewController* pShown) {
    auto* page = dynamic_cast<QMBUIBaseHQViewController*>(pShown);
    if (!page) return false;
    platform::UIView* sender = page->m_sender.get();
    switch (page->nFlag) {
    case kBuy: page->ChartStockBuy(sender); return true;
    case kSell: page->ChartStockSell(sender); return true;
    case kWithdraw: page->ChartStockWithdraw(sender); return true;
    default: return false;
    }
}

void QMBUIBaseHQViewController::AbandonChartOrder(platform::UIViewController* pShown) {
    if (auto* page = dynamic_cast<QMBUIBaseHQViewController*>(pShown)) page->dropChartOrder();
}

// ---- Sheets and popovers over the page ----

void QMBUIBaseHQViewController::showOrderSheet(const std::string& title, int nPageId, platform::UIView* sender) {
    auto sheet = std::make_shared<QMBUIBasePopEmpytViewController>();
    sheet->setTitle(title);
    sheet->m_nPageID = static_cast<std::uint32_t>(nPageId);
    sheet->showType = 1;
    sheet->SetStock(GetStock());
    m_sender = sender;
    QMBUIBaseMessage::IPadPushViewController(this, std::make_shared<QMBUIBaseNavController>(sheet), 1);
    // The order is done once its sheet is presented; left set, a later login would open the same
    // sheet again.
    nFlag = kNoOrder;
}

void QMBUIBaseHQViewController::ChartStockWithdraw(platform::UIView* sender) {
    if (needLogin(kWithdraw, sender)) return;
    auto list = std::make_shared<QMBUIBasePopEmpytViewController>();
    list->m_nPageID = kWithdrawPageId;
    // A call without a button keeps the one remembered earlier.
    if (sender) m_sender = sender;
    PopViewController(list, ChartAnchorRect(sender), 1);
    nFlag = kNoOrder;
}

void QMBUIBaseHQViewController::ChartSearchStock(platform::UIView* sender) {
    std::shared_ptr<platform::UIViewController> query = MakeNamedShellPage(pagename::kStockQuery);
    m_sender = sender;
    if (!query) return;
    // Set before view() is called below, since that call may load the view, which should already
    // know it needs no cancel button. Searching needs no trade login.
    if (auto* search = dynamic_cast<QMBStockQueryPage*>(query.get())) search->setNeedCancelButton(false);
    query->view()->setBackgroundColor(platform::UIColor::whiteColor());
    PopViewController(query, ChartAnchorRect(sender), 1);
}
