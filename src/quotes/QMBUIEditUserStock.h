#pragma once
// Editing the user's own stock list (user-stock list 0): the full editing
// page pushed from the quote pages, and the editing table laid over the
// quote list grid in edit mode. Both edit a copy of the list and store it
// when the user is done; every change marks the list changed so the quote
// lists ask for their data again.
//
// The list can change elsewhere while a copy is being edited (the single-
// stock display's "+", the other editor, a quote view's question). Storing
// a copy therefore stores the edits made on it, applied to the list as it
// is stored then, so that no change made in one place is undone by another.
#include "core/StockRecords.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseView.h"
#include "shell/ShellPages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The copy of the list being edited, with the stored list it was taken from.
class QMBUserStockEditList {
public:
    void Load();
    // Stores the edits made on the copy as list 0 and reloads the global list
    // from it. The edits (deletions, moves, additions) are applied to list 0
    // as it is stored now: rows added, deleted or moved elsewhere since the
    // copy was taken keep that change, unless an edit here moved or deleted
    // the same row.
    void Save();
    // Takes in what changed in the stored list since the copy was taken,
    // keeping the edits made here; true when the rows changed.
    bool Refresh();
    bool Delete(int row);
    // Moves the row at from to to (both inside the list).
    bool Move(int from, int to);
    // Puts the stock first; false when it is already in the list.
    bool AddFirst(const StockUserInfo& stock);
    int Find(const StockUserInfo& stock) const;
    int size() const { return static_cast<int>(m_rows.size()); }
    const StockUserInfo& at(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    // The row texts: the code tables' name (the record's own name bytes for
    // a code they lack), the code's 6 characters.
    static std::string NameOf(const StockUserInfo& stock);
    static std::string CodeOf(const StockUserInfo& stock);

private:
    std::vector<StockUserInfo> m_rows;
    // The stored list the rows were last taken from.
    std::vector<StockUserInfo> m_base;
};

class QMBUIEditStockTableCell : public platform::UITableViewCell {
public:
    QMBUIEditStockTableCell();
    void initWithFrame(CGRect frame) override;
    void SetLable(double x, double first, double second);
    void SetContentText(const std::string& first, const std::string& second);
    // Colour references 0x00RRGGBB; both −1: the theme's colours.
    void SetContentTextColor(std::int32_t first, std::int32_t second);
    void setSelected(bool selected, bool animated) override;
    platform::UILabel* nameLabel() const { return m_name.get(); }
    platform::UILabel* codeLabel() const { return m_code.get(); }
    std::int32_t firstLabelCL = -1, secondLabelCL = -1;

private:
    void applyColours(bool selected);
    std::shared_ptr<platform::UILabel> m_name, m_code;
};

// Shared table answers of both editors.
class QMBUserStockEditTable : public platform::UITableViewDataSource, public platform::UITableViewDelegate {
public:
    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;
    bool canEditRowAtIndexPath(platform::UITableView*, platform::NSIndexPath) override { return true; }
    void commitEditingStyle(platform::UITableView* tableView, platform::UITableViewCellEditingStyle style,
                            platform::NSIndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::UITableView*, platform::NSIndexPath) override { return 40; }
    // Rows of the grid's overlay are narrow: name at 40 and code at 130, 90 wide each.
    virtual bool NarrowRows() const { return true; }
    // Every row of the list can be dragged to another place by its grip.
    bool canMoveRowAtIndexPath(platform::UITableView*, platform::NSIndexPath indexPath) override {
        return indexPath.row >= 0 && indexPath.row < ayStockList.size();
    }
    void moveRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath from, platform::NSIndexPath to) override;

    QMBUserStockEditList ayStockList;
};

class QMBUIEditStockView : public QMBUIBaseView, public QMBUserStockEditTable {
public:
    void setFrame(CGRect frame) override;
    void LoadUserStock();
    void SaveUserStock();
    // Shows what changed in the stored list meanwhile, keeping the edits made here.
    void RefreshUserStock();
    platform::UITableView* m_tvMenu() const { return m_table.get(); }

private:
    std::shared_ptr<platform::UITableView> m_table;
};

class QMBUIEditUserStockViewController : public QMBUIBaseIPadViewController,
                                         public QMBEditUserStockPage,
                                         public QMBUserStockEditTable,
                                         public platform::UIAlertViewDelegate {
public:
    static constexpr int kConfirmTag = 3405;
    void viewDidLoad() override;
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;
    // A "关闭" title-bar button that leaves the page; none for nType -1.
    void SetRightButtonItem(int nType, const std::string& title, platform::Trackable* target,
                            std::function<void()> action) override;
    void LoadUserStock();
    // "修改完成": stores the list and leaves the page.
    void SaveUserStock();
    // "添加自选": the stock search page in add mode, in a popover at the
    // button; anything but a button is ignored.
    void OnAddStock(platform::UIControl* sender);
    void AddStock(const StockUserInfo* pStock) override;
    void alertView(platform::UIAlertView* alertView, int clickedButtonIndex) override;

    std::optional<std::string> titleForHeaderInSection(platform::UITableView*, int) override {
        return std::string("自选股编辑");
    }
    double heightForHeaderInSection(platform::UITableView*, int) override { return 45; }
    std::shared_ptr<platform::UIView> viewForHeaderInSection(platform::UITableView* tableView, int section) override;
    bool NarrowRows() const override { return false; }

    platform::UITableView* m_tvMenu() const { return m_table.get(); }
    const std::optional<StockUserInfo>& pending() const { return m_pending; }

private:
    std::shared_ptr<platform::UITableView> m_table;
    std::optional<StockUserInfo> m_pending;
};
