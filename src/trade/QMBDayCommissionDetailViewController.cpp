/*
 * Steps through the rows of a query screen's result, showing each row as title and value lines in
 * a pop-over. Open copies the titles and the row before the view loads; after that the owning
 * screen's selection is the shared state, which the step buttons move first and TakeSelectedRow
 * then reads back. The owner is held weakly, so its uses test for its absence. A cancel goes from
 * Operator to the confirmed-request service, and the reply carrying the pop-up's key reloads the
 * owner's list and closes the pop-up.
 */
#include "trade/QMBDayCommissionDetailViewController.h"

#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBColorFunctions.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBTableCells.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "platform/ui/UINavigationBar.h"
#include "trade/QMBUIBaseSearchView.h"
#include "shell/QMBUIBaseTradeView.h"
#include "trade/StockQueryScreens.h"

#include <algorithm>

using platform::MsgParam;
using platform::NSIndexPath;
using platform::New;
using platform::UIBarStyleBlack;
using platform::UIColor;
using platform::UIControl;
using platform::UIEdgeInsets;
using platform::UINavigationBar;
using platform::UINavigationController;
using platform::UIScrollViewIndicatorStyle;
using platform::UIScrollViewIndicatorStyleBlack;
using platform::UIScrollViewIndicatorStyleWhite;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UITableViewCellSeparatorStyleSingleLine;
using platform::UITableViewCellStyleDefault;
using platform::UIToolbar;

namespace {

// Background and separator are turned into colours by the users of a look; title and value stay
// plain numbers, as SetContentTextColor takes them.
struct DetailLook {
    std::uint32_t background;
    std::uint32_t separator;
    UIScrollViewIndicatorStyle indicator;
    std::uint32_t title;
    std::uint32_t value;
};

constexpr DetailLook kDetailDarkLook{0x232323, 0x3B3B3B, UIScrollViewIndicatorStyleWhite, 0xFFFF00, 0xCCCCCC};
constexpr DetailLook kDetailLightLook{0xF3F3F3, 0xD6D6D6, UIScrollViewIndicatorStyleBlack, 0x3D3D3D, 0x919191};

// Zero picks the dark look and all other values the light one, so an unexpected format still gets
// a complete set of colours.
const DetailLook& detailLook(std::int32_t nDrawFormat) { return nDrawFormat == 0 ? kDetailDarkLook : kDetailLightLook; }

}  // namespace

QMBDayCommissionDetailViewController::QMBDayCommissionDetailViewController() : m_key(this) {}

QMBDayCommissionDetailViewController::~QMBDayCommissionDetailViewController() {
    // viewDidDisappear removes the registration too; this one covers a pop-up destroyed without
    // having disappeared, which the comm object would otherwise go on notifying.
    if (g_pExchangeComm) g_pExchangeComm->Remove(this);
    // The table is shared and may outlive the controller, so its plain pointers back to it are
    // cleared.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

// ---- opening ----------------------------------------------------------------------

std::shared_ptr<QMBDayCommissionDetailViewController> QMBDayCommissionDetailViewController::Open(
    QMBUIBaseSearchView& screen, const QMBSearchRowDetail& detail) {
    UINavigationController* nav = g_navigationController.get();
    // Just an iPad page can host the pop-over. With no navigation controller, or another kind of
    // page on top, nothing is created and the caller gets nullptr.
    auto* page = nav ? dynamic_cast<QMBUIBaseIPadViewController*>(nav->topViewController()) : nullptr;
    if (!page) return nullptr;
    auto popup = std::make_shared<QMBDayCommissionDetailViewController>();
    // Owner, format, titles and row are set before the page is given the pop-up, because
    // viewDidLoad builds the table and the button states from them.
    popup->m_Delegate = &screen;
    popup->m_nDrawFormat = detail.nDrawFormat;
    popup->titileOfStock = detail.titles;
    popup->DetailOfStock = detail.row;
    popup->setTitle(detail.title);
    popup->setContentSizeForViewInPopover(kPopoverSize);
    auto holder = std::make_shared<QMBUIBaseNavController>(popup);
    holder->setContentSizeForViewInPopover(kPopoverSize);
    page->PopViewController(holder, kPopoverFrom, kPopoverType);
    return popup;
}

void QMBDayCommissionDetailViewController::InstallAsRowDetailOpener() {
    // The pointer Open returns is dropped here, so the pop-up lives on through the navigation
    // controller handed to the page.
    QMBUIBaseSearchView::SetRowDetailOpener(
        [](QMBUIBaseSearchView& screen, const QMBSearchRowDetail& detail) { Open(screen, detail); });
}

// ---- the view ---------------------------------------------------------------------

void QMBDayCommissionDetailViewController::viewDidLoad() {
    QMBMyTimerViewController::viewDidLoad();
    // The platform's flip-side grey; the lines cover it.
    view()->setBackgroundColor(UIColor::colorWithRed(0.12, 0.13, 0.14, 1));
    CreateTableView();
    CreateToolbar();
    // Comes after CreateToolbar, since LockInterface has no buttons to set until m_bar exists.
    LockInterface(true);
    ReuseOfDetailData(DetailOfStock);
    navigationItem()->setHidesBackButton(false);
    view()->setFrame(kViewFrame);
}

void QMBDayCommissionDetailViewController::CreateTableView() {
    const DetailLook& look = detailLook(m_nDrawFormat);
    m_table = New<UITableView>(kTableFrame);
    m_table->setSeparatorStyle(UITableViewCellSeparatorStyleSingleLine);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setBackgroundColor(UIColorRandom::colorByCOLORREF(look.background));
    m_table->setSeparatorColor(UIColorRandom::colorByCOLORREF(look.separator));
    m_table->setIndicatorStyle(look.indicator);
    view()->setBackgroundColor(UIColorRandom::colorByCOLORREF(look.background));
    view()->addSubview(m_table);
}

void QMBDayCommissionDetailViewController::CreateToolbar() {
    m_bar = New<UIToolbar>(kToolbarFrame);
    m_bar->setBarStyle(UIBarStyleBlack);
    m_bar->setItems({
        QMBBarButtonItem::initWithTitle("上一条", kTagBackPage, this, [this] { BackPage(); }),
        QMBBarButtonItem::initWithTitle("下一条", kTagNextPage, this, [this] { NextPage(); }),
    });
    view()->addSubview(m_bar);
}

void QMBDayCommissionDetailViewController::ReuseOfDetailData(const std::vector<std::string>& row) {
    // Cells beyond the titles are cut off: 5 titles and 7 cells give 5 values. With 7 titles and 5
    // cells the last two lines show an empty value. The row passed in must not be subArray itself,
    // which is emptied before the copy.
    subArray.clear();
    if (titileOfStock.empty()) return;
    const std::size_t n = std::min(row.size(), titileOfStock.size());
    subArray.assign(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(n));
}

// ---- stepping -----------------------------------------------------------------------

void QMBDayCommissionDetailViewController::TakeSelectedRow() {
    // Loads the row the owner's selection now points at. If the owner is gone or the selection
    // lies outside its grid, the row shown before stays.
    QMBUIBaseSearchView* screen = m_Delegate.get();
    if (!screen) return;
    const auto& rows = *screen->m_ayGridData();
    const std::int32_t select = screen->m_nSelectRow();
    if (select < 0 || static_cast<std::size_t>(select) >= rows.size()) return;
    // The row is copied, so the lines and a later cancel do not depend on the owner's grid, which
    // may be reloaded meanwhile.
    DetailOfStock = rows[static_cast<std::size_t>(select)];
    ReuseOfDetailData(DetailOfStock);
    if (m_table) m_table->reloadData();
    // The new row may be the first or the last, so the step buttons are worked out again.
    LockInterface(true);
}

void QMBDayCommissionDetailViewController::NextPage() {
    QMBUIBaseSearchView* screen = m_Delegate.get();
    if (!screen) return;
    // An empty grid gives -1 here, so a selection of -1 or above stops at the next test. With
    // three rows last is 2, and stepping from row 2 does nothing.
    const auto last = static_cast<std::int32_t>(screen->m_ayGridData()->size()) - 1;
    if (screen->m_nSelectRow() >= last) return;
    // The owner's selection moves first, because TakeSelectedRow reads the row number back from
    // it.
    screen->setM_nSelectRow(screen->m_nSelectRow() + 1);
    TakeSelectedRow();
}

void QMBDayCommissionDetailViewController::BackPage() {
    QMBUIBaseSearchView* screen = m_Delegate.get();
    // Stops at the first row and also when the selection is negative.
    if (!screen || screen->m_nSelectRow() <= 0) return;
    screen->setM_nSelectRow(screen->m_nSelectRow() - 1);
    TakeSelectedRow();
}

void QMBDayCommissionDetailViewController::LockInterface(bool bUnlock) {
    QMBUIBaseSearchView* screen = m_Delegate.get();
    const std::int32_t select = screen ? screen->m_nSelectRow() : 0;
    const auto count = screen ? static_cast<std::int32_t>(screen->m_ayGridData()->size()) : 0;
    // With three rows and row 0 selected, back is off and next is on (1 < 3); at row 2 back is on
    // and next is off (3 < 3 fails). Passing false switches both off whatever the selection.
    const bool back = bUnlock && screen && select > 0;
    const bool next = bUnlock && screen && select + 1 < count;
    if (!m_bar) return;
    for (const auto& item : m_bar->items()) {
        auto* button = dynamic_cast<UIControl*>(item->customView().get());
        if (!button) continue;
        // The button's tag is compared with the low four bits of the item tag: 81 & 0xF is 1. A
        // button with another tag is taken as the next button.
        const bool on = button->tag() == (kTagBackPage & 0xF) ? back : next;
        item->setEnabled(on);
        button->setEnabled(on);
    }
}

// ---- cancelling through the owner -------------------------------------------------

void QMBDayCommissionDetailViewController::Operator() {
    // Just a today's-orders screen can cancel; for other owners the cast fails and nothing
    // happens.
    auto* screen = dynamic_cast<QMBUISearchDRWTView*>(m_Delegate.get());
    if (!screen) return;
    // The order shown here, not the page's selection, which a page landing
    // under the pop-up moves.
    std::optional<QMBUISearchDRWTView::HeldOrder> order = screen->OrderOfRow(DetailOfStock, true);
    // Without an order in the row the method ends silently, while an order that has left the list
    // is reported to the user.
    if (!order) return;
    if (!screen->Lists(*order)) {
        OrvMsgBox(QMBUISearchDRWTView::kNoLongerListed);
        return;
    }
    screen->ConfirmCancel(this, m_confirmed, std::move(order));
}

QMBCExchangeComm* QMBDayCommissionDetailViewController::ConfirmedOwner::ConfirmedComm() const {
    return g_pExchangeComm.get();
}

std::int32_t QMBDayCommissionDetailViewController::ConfirmedOwner::ConfirmedLoginType() const {
    // The login type follows the owning screen; once that is gone the stock login is used.
    const QMBUIBaseSearchView* screen = m_popup.m_Delegate.get();
    return screen ? screen->QueryLoginType() : JY_LOGIN_STOCK;
}

bool QMBDayCommissionDetailViewController::ConfirmedOwner::ConfirmedQueued() {
    m_popup.StarProcessBar(1);
    // Both step buttons go off, so the user cannot move to another row while the request is
    // queued.
    m_popup.LockInterface(false);
    return QMBCConnectionManager::InitExchangeComm(nullptr, 0, false) != 0;
}

void QMBDayCommissionDetailViewController::viewDidAppear(bool animated) {
    // Registration lasts from appearing to disappearing, so replies that land while the pop-up is
    // hidden are not handled here.
    if (g_pExchangeComm) g_pExchangeComm->Add(this);
    QMBMyTimerViewController::viewDidAppear(animated);
    KeepLinesBelowTheBar();
}

void QMBDayCommissionDetailViewController::KeepLinesBelowTheBar() {
    UINavigationController* nav = navigationController();
    if (!nav || !m_table || !isViewLoaded()) return;
    // The page reaches under its navigation bar: the first line starts below it.
    double inset = 0;
    if (UINavigationBar* bar = nav->navigationBar(); bar && !bar->isHidden()) {
        // The bar's frame is converted to the table's superview, the coordinates the table's own
        // frame uses. A bar ending at 44 over a table starting at 0 gives an inset of 44; a bar
        // ending above the table gives 0.
        const CGRect r = bar->convertRectToView(bar->bounds(), m_table->superview());
        inset = std::max(0.0, r.origin.y + r.size.height - m_table->frame().origin.y);
    }
    m_table->setContentInset(UIEdgeInsets{inset, 0, 0, 0});
    // The inset alone would not move lines already laid out; the negative offset scrolls the first
    // one to just under the bar.
    m_table->setContentOffset(CGPointMake(0, -inset));
}

void QMBDayCommissionDetailViewController::viewDidDisappear(bool animated) {
    if (g_pExchangeComm) g_pExchangeComm->Remove(this);
    QMBMyTimerViewController::viewDidDisappear(animated);
    m_confirmed.LeavePage();
}

std::uint32_t QMBDayCommissionDetailViewController::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    // Replies reach all registered listeners, so those with another requester key are passed over.
    if (!reply || !reply->IsIphoneKey(GetRequesterKey())) return 0;
    OnRecvDataState();
    const std::string message = QMBUIBaseTradeView::ReplyShownText(*reply, "ErrorMessage");
    if (!message.empty()) OrvMsgBox(message.c_str());
    // A session error goes to the login handling and leaves the pop-up open, without reloading the
    // list. Other replies, failed ones included, reload and close.
    if (QMBExchangeDealRequest::IsExitError(reply->GetErrorNo())) {
        OnNeedLoginout(1);
        return 0;
    }
    // The list behind shows the orders as they now are.
    if (QMBUIBaseSearchView* screen = m_Delegate.get()) screen->m_pComm()->LoadPage();
    // Closing comes last because it may let go of this controller.
    OnCancel();
    return 0;
}

// The argument is dropped: the base class receives 2 whatever the caller passes.
void QMBDayCommissionDetailViewController::OnNeedLoginout(int) { QMBUIBaseViewController::OnNeedLoginout(2); }

void QMBDayCommissionDetailViewController::OnCancel() {
    // The pop-over of the top page closes; the pages under it stay.
    UINavigationController* nav = g_navigationController.get();
    auto* page = nav ? dynamic_cast<QMBUIBaseIPadViewController*>(nav->topViewController()) : nullptr;
    // Comparing with the own navigation controller leaves a different pop-over on that page alone.
    if (page && page->PopoverContent() == navigationController()) {
        page->PushViewController(nullptr, 0);
        return;
    }
    // Covers the controller having been pushed on the main stack itself instead of shown in a
    // pop-over.
    if (nav && nav->topViewController() == this) nav->popViewControllerAnimated(false);
}

// ---- the lines ------------------------------------------------------------------------

int QMBDayCommissionDetailViewController::numberOfRowsInSection(UITableView*, int) {
    // Counts titles and not values, so a title without a cell in the row still gets its line.
    return static_cast<int>(titileOfStock.size());
}

std::shared_ptr<UITableViewCell> QMBDayCommissionDetailViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                           NSIndexPath indexPath) {
    // The cast gives null both when no cell can be reused and when the reused one is of another
    // type; either way a new cell is made.
    auto cell = std::dynamic_pointer_cast<QMBSearchGridTableCell>(tableView->dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) {
        cell = std::make_shared<QMBSearchGridTableCell>(UITableViewCellStyleDefault, "Cell");
        cell->initData();
        cell->initWithFrame(CGRectMake(0, 0, kTableFrame.size.width, kLineHeight));
    }
    const auto row = static_cast<std::size_t>(indexPath.row);
    const DetailLook& look = detailLook(m_nDrawFormat);
    // A reused cell still carries another line's content, so both texts and the colours are set on
    // each call, with empty text past the end of either list.
    cell->SetContentText(row < titileOfStock.size() ? titileOfStock[row] : std::string(),
                         row < subArray.size() ? subArray[row] : std::string());
    cell->SetContentTextColor(look.title, look.value);
    cell->setBackgroundColor(UIColorRandom::colorByCOLORREF(look.background));
    return cell;
}

double QMBDayCommissionDetailViewController::heightForRowAtIndexPath(UITableView*, NSIndexPath) { return kLineHeight; }

void QMBDayCommissionDetailViewController::didSelectRowAtIndexPath(UITableView*, NSIndexPath) {}
