/*
 * Shows a QMBCMenuData tree in two ways: as a table with an optional toolbar, and as a chain of
 * action sheets, one per level. Both views hold the root in m_menu and a second pointer to the
 * level on display. A tap only records its index; a delayed step then looks that index up in the
 * displayed level and either changes the level or reports the choice to the delegate. The table
 * swaps its list and reloads, while the sheet view drops its sheet and builds another.
 */
#include "shell/QMBMyMenuView.h"

#include "core/QMBTMenuViewData.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBUIBaseStyle.h"

#include <algorithm>

using platform::NSIndexPath;
using platform::New;
using platform::UIActionSheet;
using platform::UIActionSheetStyleBlackTranslucent;
using platform::UIBarStyleBlack;
using platform::UIButton;
using platform::UIColor;
using platform::UIControlStateNormal;
using platform::UILabel;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UITableViewCellAccessoryCheckmark;
using platform::UITableViewCellAccessoryNone;
using platform::UITableViewCellStyleDefault;
using platform::UITableViewScrollPositionTop;
using platform::UITableViewStylePlain;
using platform::UIToolbar;
using platform::runLoop;

namespace {

constexpr int kExitMenuTag = 1;
constexpr int kUpperMenuTag = 6;
// A position in the toolbar's item list, not a tag: CreateTableAndToolbar puts the exit item at 0
// and the upper-level item at 1.
constexpr int kUpperMenuItem = 1;

}  // namespace

// ---------------------------------------------------------------- table menu

QMBMyMenuView::~QMBMyMenuView() {
    DestoryMenu();
    // The superview's list can keep the table alive past this destructor, so its pointers back to
    // this view are cleared before the reference is let go.
    if (m_pTable) {
        m_pTable->setDelegate(nullptr);
        m_pTable->setDataSource(nullptr);
    }
    m_pTable.reset();
    m_pToolbar.reset();
}

// Since CreateTableAndToolbar decides by the two view pointers whether to build or only to move,
// the next layout after this call builds a new table and toolbar. An index or ID of -1 stands for
// none.
void QMBMyMenuView::InitData() {
    m_pTable.reset();
    m_pToolbar.reset();
    m_menu.reset();
    m_menuShow.reset();
    m_bRef = 0;
    m_delegate.reset();
    m_menuType = 0xFFFFFFFFu;
    m_nSelectIndex = -1;
    m_nDefaultID = -1;
    m_bHaveToolbar = 0;
    m_szMargen = CGSizeZero;
}

void QMBMyMenuView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    CreateTableAndToolbar(frame);
}

void QMBMyMenuView::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    CreateTableAndToolbar(frame);
}

// Builds both views on the first call and only moves them afterwards, so setFrame can call it for
// each resize. A 320 by 480 frame with margins 10 and 5 and no toolbar gives a table at (10, 5)
// sized 300 by 470. With the toolbar the table loses kToolbarHeight and the bar takes that strip,
// which keeps the bottom margin at 5.
void QMBMyMenuView::CreateTableAndToolbar(CGRect rect) {
    // Done on the first pass only, so a background set later survives a resize.
    if (!m_pTable) setBackgroundColor(UIColor::clearColor());
    const double mx = m_szMargen.width;
    const double my = m_szMargen.height;
    double tableHeight = rect.size.height - 2 * my;
    if (m_bHaveToolbar) tableHeight -= kToolbarHeight;
    const double width = rect.size.width - 2 * mx;

    const CGRect tableFrame = CGRectMake(mx, my, width, tableHeight);
    if (!m_pTable) {
        m_pTable = New<UITableView>(tableFrame, UITableViewStylePlain);
        QMBUIBaseStyle::SetTableViewStyleMenu(m_pTable.get(), 0);
        m_pTable->setDelegate(this);
        m_pTable->setDataSource(this);
        addSubview(m_pTable);
    } else {
        m_pTable->setFrame(tableFrame);
    }

    const CGRect barFrame = CGRectMake(mx, tableHeight + my, width, kToolbarHeight);
    if (!m_pToolbar) {
        m_pToolbar = New<UIToolbar>(barFrame);
        m_pToolbar->setBarStyle(UIBarStyleBlack);
        m_pToolbar->setAlpha(1);
        m_pToolbar->setOpaque(true);
        auto exitItem = QMBBarButtonItem::initWithTitle("退出菜单", kExitMenuTag, this, [this] { OnReturnAll(); });
        auto upperItem = QMBBarButtonItem::initWithTitle("上级菜单", kUpperMenuTag, this, [this] { OnReturnBack(); });
        m_pToolbar->setItems({exitItem, upperItem});
        addSubview(m_pToolbar);
        // Must come after setItems, because OnEnableBack does nothing while the bar has fewer than
        // two items.
        OnEnableBack(false);
    } else {
        m_pToolbar->setFrame(barFrame);
    }
    // The toolbar is made even when unwanted, and a change of m_bHaveToolbar shows only after the
    // next layout pass.
    m_pToolbar->setHidden(!m_bHaveToolbar);
}

void QMBMyMenuView::setDelegate(Trackable* pDelegate, std::uint32_t nMenuType) {
    m_delegate = pDelegate;
    m_menuType = nMenuType;
}

void QMBMyMenuView::ClearMenu() {
    if (m_menu) m_menu->ClearMenu();
}

// Starts an empty tree owned by this view; m_bRef marks one handed in through SetMenu, of which
// only this view's share is released. The table is not reloaded here, so callers append their
// items and then call reloadData.
void QMBMyMenuView::CreateMenu() {
    if (m_bRef) {
        m_menu.reset();
        m_bRef = 0;
    }
    m_menu = std::make_shared<QMBCMenuData>();
    m_menuShow = m_menu;
}

// With both pointers empty the table falls back to kMinRows blank rows at its next reload.
void QMBMyMenuView::DestoryMenu() {
    m_menuShow.reset();
    m_menu.reset();
}

// Items are dropped silently until CreateMenu or SetMenu has supplied a tree. After SetMenu they
// go into the caller's own tree, which is shared and not copied.
void QMBMyMenuView::AppendMenu(std::uint32_t nType, std::uint32_t nID, const std::string& nsName) {
    if (m_menu) m_menu->AppendMenu(nType, nID, nsName);
}

void QMBMyMenuView::AppendMenu(std::uint32_t nType, std::uint32_t nID, const char* szName) {
    if (m_menu) m_menu->AppendMenu(nType, nID, szName);
}

void QMBMyMenuView::AppendMenuData(const QMBCMenuData::ItemList& items) {
    if (m_menu) m_menu->AppendMenuData(items);
}

void QMBMyMenuView::SetMenu(std::shared_ptr<QMBCMenuData> pMenu) {
    // Copied first and moved second; the other way round would leave m_menu empty.
    m_menu = pMenu;
    m_menuShow = std::move(pMenu);
    m_bRef = 1;
    reloadData();
}

void QMBMyMenuView::reloadData() {
    if (m_pTable) m_pTable->reloadData();
}

int QMBMyMenuView::numberOfSectionsInTableView(UITableView*) { return 1; }

double QMBMyMenuView::heightForRowAtIndexPath(UITableView*, NSIndexPath) { return kRowHeight; }

// Short menus are padded with blank rows, so cellForRowAtIndexPath is also asked for rows that
// have no item behind them.
int QMBMyMenuView::numberOfRowsInSection(UITableView*, int) {
    const int count = m_menuShow ? m_menuShow->GetCount() : 0;
    return count >= kMinRows ? count : kMinRows;
}

std::shared_ptr<UITableViewCell> QMBMyMenuView::cellForRowAtIndexPath(UITableView*, NSIndexPath indexPath) {
    auto cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, "CellIdentifier");
    const int row = indexPath.row;
    const int count = m_menuShow ? m_menuShow->GetCount() : 0;
    // The bounds test also covers a missing menu, whose count is 0.
    std::shared_ptr<QMBTMenuViewData> item = row < count ? m_menuShow->GetDataAt(row) : nullptr;
    if (!item) {
        QMBUIBaseStyle::SetTableCellStyleMenu(cell.get(), "");
        return cell;
    }
    // The ID is unsigned and m_nDefaultID signed, hence the cast. Drawing the default row also
    // selects it: with m_nDefaultID 5 and ID 5 in row 2, m_nSelectIndex becomes 2.
    if (!item->IsPopMenu() && static_cast<std::int32_t>(item->m_nID) == m_nDefaultID) {
        cell->setAccessoryType(UITableViewCellAccessoryCheckmark);
        m_nSelectIndex = row;
    } else {
        cell->setAccessoryType(UITableViewCellAccessoryNone);
    }
    if (item->GetMenuLevel() != 0)
        QMBUIBaseStyle::SetVQTableCellStyleMenuEx(cell.get(), item->m_strName, 1);
    else
        QMBUIBaseStyle::SetVQTableCellStyleMenu(cell.get(), item->m_strName, item->m_nType,
                                                item->IsPopMenu() && item->IsMenuExpanded());
    // Has to follow the style calls, since it looks for their caption by tag.
    fitCaption(cell.get());
    return cell;
}

void QMBMyMenuView::fitCaption(UITableViewCell* cell) const {
    // The styles' caption runs past a trading menu's narrow column: a long
    // caption (退出融资融券) shrinks to the column instead of being cut.
    auto* caption = dynamic_cast<UILabel*>(cell->contentView()->viewWithTag(QMBUIBaseStyle::kCaptionTag));
    if (!caption) return;
    CGRect f = caption->frame();
    const double room = bounds().size.width - f.origin.x;
    // In a view 100 wide, a caption starting at 10 has room for 90: one of 200 is cut to 90, one
    // of 80 is left alone. Without a positive room, as before the view has a size, nothing
    // changes.
    if (room <= 0 || room >= f.size.width) return;
    f.size.width = room;
    caption->setFrame(f);
    caption->setAdjustsFontSizeToFitWidth(true);
    caption->setMinimumFontSize(kMinCaptionFontSize);
}

// Only the row number is kept for the delayed step, which fetches the item again from whatever
// list is displayed by then. A row without an item goes the OnSendMenuID way.
void QMBMyMenuView::didSelectRowAtIndexPath(UITableView*, NSIndexPath indexPath) {
    m_nSelectIndex = indexPath.row;
    if (!m_menuShow) return;
    auto item = m_menuShow->GetDataAt(m_nSelectIndex);
    if (item && (item->IsPopMenu() || item->IsReturnBack()))
        runLater(kSubMenuDelay, &QMBMyMenuView::OnPopSubMenu);
    else
        runLater(kSendDelay, &QMBMyMenuView::OnSendMenuID);
}

// The weak reference lets the view be destroyed during the delay, in which case the step is
// dropped.
void QMBMyMenuView::runLater(double seconds, void (QMBMyMenuView::*step)()) {
    std::weak_ptr<UIView> weak = weak_from_this();
    runLoop().schedule(seconds, false, [weak, step] {
        if (auto self = std::dynamic_pointer_cast<QMBMyMenuView>(weak.lock())) (self.get()->*step)();
    });
}

void QMBMyMenuView::OnSendMenuID() {
    Trackable* target = m_delegate.get();
    if (!target || !m_menuShow) return;
    auto item = m_menuShow->GetDataAt(m_nSelectIndex);
    if (item && item->IsReturnAll()) return;
    // A delegate implementing both interfaces is called through QMBMenuIDMessage only. A missing
    // item is reported as ID 0 there and as a null item through QMBMenuMessage.
    if (auto* byID = dynamic_cast<QMBMenuIDMessage*>(target)) {
        byID->OnMenu(this, item ? static_cast<int>(item->m_nID) : 0, m_menuType);
    } else if (auto* byItem = dynamic_cast<QMBMenuMessage*>(target)) {
        byItem->OnMenu(static_cast<int>(m_menuType), item.get());
    }
}

void QMBMyMenuView::OnPopSubMenu() {
    // Submenus open inside the list only in the form without a toolbar; with one, the tap ends
    // here.
    if (m_bHaveToolbar || !m_menuShow) return;
    auto item = m_menuShow->GetDataAt(m_nSelectIndex);
    if (!item || !item->IsPopMenu() || !item->GetPopMenu()) return;
    if (item->IsMenuExpanded())
        item->SetMenuExpanded(false, 1);
    else
        item->SetMenuExpanded(true, 0);
    // The list is derived from the root again, not from the current list, so a row number taken
    // before this may name another item afterwards.
    if (m_menu) m_menuShow = m_menu->GetMenuExpandedCopy();
    reloadData();
    OnEnableBack(true);
}

void QMBMyMenuView::OnReturnAll() { removeFromSuperview(); }

void QMBMyMenuView::OnReturnBack() {
    if (!m_menuShow || m_menuShow == m_menu) {
        OnEnableBack(false);
        return;
    }
    // GetParent gives a raw pointer, so the new shared_ptr borrows m_menu's ownership. One made
    // from the bare pointer would delete a level that the tree still owns.
    if (QMBCMenuData* parent = m_menuShow->GetParent()) {
        // Every level is part of the tree the view holds.
        m_menuShow = parent == m_menu.get() ? m_menu : std::shared_ptr<QMBCMenuData>(m_menu, parent);
        reloadData();
    }
}

void QMBMyMenuView::OnEnableBack(bool bEnable) {
    if (!m_pToolbar || m_pToolbar->items().size() < 2) return;
    const auto& upper = m_pToolbar->items()[kUpperMenuItem];
    const std::string title = bEnable ? "上级菜单" : "";
    upper->setEnabled(bEnable);
    upper->setTitle(title);
    // A button used as custom view keeps its own title and enabled state, so it is set along with
    // the bar item.
    if (auto* button = dynamic_cast<UIButton*>(upper->customView().get())) {
        button->setEnabled(bEnable);
        button->setTitle(title, UIControlStateNormal);
    }
}

void QMBMyMenuView::SetSelect(int nRow) {
    if (!m_pTable) return;
    const NSIndexPath path = NSIndexPath::indexPathForRow(nRow, 0);
    m_pTable->selectRowAtIndexPath(path, false, UITableViewScrollPositionTop);
    // In UIKit, selecting a row from code does not notify the delegate, so the tap handler is
    // called by hand and the delayed step follows as for a real tap.
    didSelectRowAtIndexPath(m_pTable.get(), path);
}

// ---------------------------------------------------------------- action sheet

QMBMyMenuActionSheet::~QMBMyMenuActionSheet() { DropSheet(); }

void QMBMyMenuActionSheet::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    m_nActionSheetID = 0xFFFFFFFFu;
    m_sheet.reset();
    m_nSelectIndex = -1;
    m_menu.reset();
    m_showMenu = nullptr;
    m_nCancleID = -1;
    m_delegate.reset();
}

void QMBMyMenuActionSheet::DropSheet() {
    if (!m_sheet) return;
    // Cleared before the dismissal so that it cannot come back through actionSheet as a click on
    // cancel and schedule OnReturnBack.
    m_sheet->setDelegate(nullptr);
    if (m_sheet->isVisible()) m_sheet->dismissWithClickedButtonIndex(m_nCancleID, false);
    m_sheet.reset();
}

// Without bDropOld an existing sheet stays and nothing is built. Button numbers must equal item
// numbers, so a missing item still gets a button with an empty title. Three items take buttons 0
// to 2 and cancel becomes 3.
void QMBMyMenuActionSheet::CreateSheet(bool bDropOld) {
    if (bDropOld) DropSheet();
    if (m_sheet || !m_showMenu) return;
    m_sheet = std::make_shared<UIActionSheet>("  ", this, std::nullopt, std::nullopt, std::vector<std::string>{});
    const int count = m_showMenu->GetCount();
    for (int i = 0; i < count; ++i) {
        auto item = m_showMenu->GetDataAt(i);
        m_sheet->addButtonWithTitle(item ? item->m_strName : std::string());
    }
    m_nCancleID = m_sheet->addButtonWithTitle("取消");
    m_sheet->setCancelButtonIndex(m_nCancleID);
    m_sheet->setActionSheetStyle(UIActionSheetStyleBlackTranslucent);
    m_sheet->showInView(this);
}

void QMBMyMenuActionSheet::CreateSheet() { CreateSheet(true); }

// Reaches only the sheet that exists now; the one built for another level starts with the blank
// title again.
void QMBMyMenuActionSheet::setTitle(const std::string& title) {
    if (m_sheet) m_sheet->setTitle(title);
}

void QMBMyMenuActionSheet::SetActionSheet(std::uint32_t nSheetID, std::shared_ptr<QMBCMenuData> pMenu) {
    m_nActionSheetID = nSheetID;
    m_menu = std::move(pMenu);
    // A borrowed pointer into the tree that m_menu keeps alive, so the two have to be replaced
    // together.
    m_showMenu = m_menu.get();
    std::weak_ptr<UIView> weak = weak_from_this();
    // The sheet appears on a later run-loop pass, which leaves the caller time to set the delegate
    // and place the view. If the view is gone by then, nothing is shown.
    runLoop().post([weak] {
        if (auto self = std::dynamic_pointer_cast<QMBMyMenuActionSheet>(weak.lock())) self->CreateSheet();
    });
}

void QMBMyMenuActionSheet::runLater(double seconds, void (QMBMyMenuActionSheet::*step)()) {
    // The view stays alive until the step has run, even once it left its superview.
    auto self = std::dynamic_pointer_cast<QMBMyMenuActionSheet>(shared_from_this());
    runLoop().schedule(seconds, false, [self, step] { (self.get()->*step)(); });
}

void QMBMyMenuActionSheet::actionSheet(UIActionSheet* sheet, int clickedButtonIndex) {
    (void)sheet;
    // removeFromSuperview may release the last other owner, so this reference keeps the object
    // valid to the end of the method.
    auto keep = shared_from_this();
    m_nSelectIndex = clickedButtonIndex;
    if (!m_showMenu) {
        removeFromSuperview();
        return;
    }
    // Tested before the lookup because the cancel button lies one past the last item.
    if (clickedButtonIndex == m_nCancleID) {
        runLater(kSubMenuDelay, &QMBMyMenuActionSheet::OnReturnBack);
        return;
    }
    auto item = m_showMenu->GetDataAt(clickedButtonIndex);
    if (!item) {
        removeFromSuperview();
    } else if (item->IsPopMenu()) {
        runLater(kSubMenuDelay, &QMBMyMenuActionSheet::OnPopSubMenu);
    } else {
        runLater(kOKDelay, &QMBMyMenuActionSheet::OnOK);
        removeFromSuperview();
    }
}

void QMBMyMenuActionSheet::OnOK() {
    Trackable* target = m_delegate.get();
    if (!target || !m_showMenu) return;
    // The range is checked again since the menu may have been replaced during the delay.
    if (m_nSelectIndex < 0 || m_nSelectIndex >= m_showMenu->GetCount()) return;
    // Unlike the table, this view serves QMBMenuMessage alone; a delegate with only
    // QMBMenuIDMessage hears nothing.
    if (auto* byItem = dynamic_cast<QMBMenuMessage*>(target))
        byItem->OnMenu(static_cast<int>(m_nActionSheetID), m_showMenu->GetDataAt(m_nSelectIndex).get());
}

void QMBMyMenuActionSheet::OnPopSubMenu() {
    if (!m_showMenu) return;
    auto item = m_showMenu->GetDataAt(m_nSelectIndex);
    if (!item || !item->IsPopMenu()) return;
    auto sub = item->GetPopMenu();
    if (!sub) return;
    // A submenu without a parent link gets the level being left, which is what lets OnReturnBack
    // climb again. An existing link is kept.
    if (!sub->GetParent()) sub->m_pParent = m_showMenu;
    m_showMenu = sub.get();
    CreateSheet(true);
}

// Cancel goes up one level at a time: from the second submenu to the first, then to the root, and
// from the root the view is removed.
void QMBMyMenuActionSheet::OnReturnBack() {
    if (m_showMenu && m_showMenu != m_menu.get() && m_showMenu->GetParent()) {
        m_showMenu = m_showMenu->GetParent();
        CreateSheet(true);
        return;
    }
    removeFromSuperview();
}
