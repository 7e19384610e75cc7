#pragma once
// The two menu views and what they tell their delegate.
//
// QMBMyMenuView lists a menu tree as a table of 43-point rows (never fewer
// than 25, the rest empty), expands pop-up items in place and marks the
// default item. QMBMyMenuActionSheet shows one level of a tree as an action
// sheet, walks into sub-menus and back out with "取消".
//
// A choice is delivered on the run loop a little after the tap (0.2 s; a
// sub-menu opens after 0.1 s) so that the tap's own highlight finishes
// first. Delegates are held weakly and are asked only what they answer:
// the table menu prefers QMBMenuIDMessage over QMBMenuMessage.
#include "core/QMBCMenuData.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/Weak.h"

#include <cstdint>
#include <memory>
#include <string>

class QMBTMenuViewData;

// OnMenu:MenuViewData: the menu id (the table menu's menu type, or the
// sheet id) and the chosen item, none for a row without an item.
class QMBMenuMessage : public virtual platform::Trackable {
public:
    virtual void OnMenu(int nMenuID, QMBTMenuViewData* pItem) = 0;
};

// OnMenu:nMenuID:nMenuType: the menu view, the chosen item's id (0 for a
// row without an item) and the view's menu type.
class QMBMenuIDMessage : public virtual platform::Trackable {
public:
    virtual void OnMenu(platform::UIView* pMenuView, int nMenuID, std::uint32_t nMenuType) = 0;
};

class QMBMyMenuView : public platform::UIView,
                      public platform::UITableViewDelegate,
                      public platform::UITableViewDataSource {
public:
    static constexpr double kRowHeight = 43;
    static constexpr int kMinRows = 25;
    // The smallest a caption shrinks to in a narrow menu.
    static constexpr double kMinCaptionFontSize = 10;
    static constexpr double kToolbarHeight = 44;
    static constexpr double kSendDelay = 0.2;
    static constexpr double kSubMenuDelay = 0.1;

    QMBMyMenuView() = default;
    ~QMBMyMenuView() override;

    void InitData();
    void initData() override { InitData(); }
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    // Lays out the table and the toolbar in a rectangle of that size.
    void CreateTableAndToolbar(CGRect rect);

    platform::Trackable* delegate() const { return m_delegate.get(); }
    void setDelegate(platform::Trackable* pDelegate, std::uint32_t nMenuType);

    void ClearMenu();
    // A new empty tree of the view's own, shown.
    void CreateMenu();
    void DestoryMenu();
    void AppendMenu(std::uint32_t nType, std::uint32_t nID, const std::string& nsName);
    void AppendMenu(std::uint32_t nType, std::uint32_t nID, const char* szName);
    void AppendMenuData(const QMBCMenuData::ItemList& items);
    // Shows the tree (shared with the caller).
    void SetMenu(std::shared_ptr<QMBCMenuData> pMenu);
    void reloadData();

    // Table.
    int numberOfSectionsInTableView(platform::UITableView* tableView) override;
    double heightForRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;
    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;

    void OnSendMenuID();
    void OnPopSubMenu();
    void SetDefaultID(int nID) { m_nDefaultID = nID; }
    void OnReturnAll();
    void OnReturnBack();
    void OnEnableBack(bool bEnable);
    // Selects the row and acts as a tap on it would.
    void SetSelect(int nRow);
    void OnAutoSelectNext() {}

    platform::UITableView* m_tvMenu() const { return m_pTable.get(); }
    platform::UIToolbar* m_tbToolbar() const { return m_pToolbar.get(); }
    const std::shared_ptr<QMBCMenuData>& m_pMenu() const { return m_menu; }
    const std::shared_ptr<QMBCMenuData>& m_pMenuShow() const { return m_menuShow; }
    std::uint32_t m_nMenuType() const { return m_menuType; }

    std::uint8_t m_bRef = 0;
    std::int32_t m_nSelectIndex = -1;
    std::int32_t m_nDefaultID = -1;
    std::uint8_t m_bHaveToolbar = 0;
    CGSize m_szMargen = CGSizeZero;

private:
    void runLater(double seconds, void (QMBMyMenuView::*step)());
    void fitCaption(platform::UITableViewCell* cell) const;

    std::shared_ptr<platform::UITableView> m_pTable;
    std::shared_ptr<platform::UIToolbar> m_pToolbar;
    std::shared_ptr<QMBCMenuData> m_menu;
    std::shared_ptr<QMBCMenuData> m_menuShow;
    platform::Weak<platform::Trackable> m_delegate;
    std::uint32_t m_menuType = 0xFFFFFFFFu;
};

class QMBMyMenuActionSheet : public platform::UIView, public platform::UIActionSheetDelegate, public QMBMenuMessage {
public:
    static constexpr double kOKDelay = 0.2;
    static constexpr double kSubMenuDelay = 0.1;

    QMBMyMenuActionSheet() = default;
    ~QMBMyMenuActionSheet() override;

    void initWithFrame(CGRect frame) override;

    // With the flag an existing sheet goes first; a sheet is built and shown
    // unless one exists.
    void CreateSheet(bool bDropOld);
    void CreateSheet();
    platform::Trackable* delegate() const { return m_delegate.get(); }
    void setDelegate(platform::Trackable* pDelegate) { m_delegate = pDelegate; }
    void setTitle(const std::string& title);
    // The sheet id and the tree; the first sheet is built on a later turn of the run loop.
    void SetActionSheet(std::uint32_t nSheetID, std::shared_ptr<QMBCMenuData> pMenu);
    void OnOK();
    void OnCancel() {}
    void OnPopSubMenu();
    void OnReturnBack();
    void OnMenu(int nMenuID, QMBTMenuViewData* pItem) override {
        (void)nMenuID;
        (void)pItem;
    }
    void actionSheet(platform::UIActionSheet* actionSheet, int clickedButtonIndex) override;

    platform::UIActionSheet* m_baseSheet() const { return m_sheet.get(); }
    const std::shared_ptr<QMBCMenuData>& m_pMenu() const { return m_menu; }
    QMBCMenuData* m_pShowMenu() const { return m_showMenu; }

    std::uint32_t m_nActionSheetID = 0xFFFFFFFFu;
    std::int32_t m_nSelectIndex = -1;
    std::int32_t m_nCancleID = -1;

private:
    void DropSheet();
    void runLater(double seconds, void (QMBMyMenuActionSheet::*step)());

    std::shared_ptr<platform::UIActionSheet> m_sheet;
    std::shared_ptr<QMBCMenuData> m_menu;
    // A level of m_menu; sub-menus are kept alive by their pop-up items.
    QMBCMenuData* m_showMenu = nullptr;
    platform::Weak<platform::Trackable> m_delegate;
};
