#pragma once
// The table view: a scroll view of rows in sections, plain (headers stay
// at the top while their section scrolls under them) or grouped. The data
// source answers the counts and makes the cells; only the visible rows have
// cells, and a cell that scrolls away is kept for reuse under its
// identifier. The delegate answers heights and header views and hears
// selection, accessory taps and editing. A tap on a row selects it (will
// select, then did select); in editing mode the rows show delete or insert
// controls, and a confirmed delete or an insert reaches the data source's
// commitEditingStyle, which updates its data and calls deleteRows or insertRows.
// Rows the data source lets move show a grip while editing: dragging it
// lifts the row, the other rows of its section make room as it passes (the
// table scrolls when it is held near an edge), and the drop reaches the data
// source's moveRowAtIndexPath; a cancelled drag puts the row back. A row
// moves within its section.
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableViewCell.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class UITableView;

enum UITableViewStyle : int { UITableViewStylePlain = 0, UITableViewStyleGrouped = 1 };

enum UITableViewScrollPosition : int {
    UITableViewScrollPositionNone = 0,
    UITableViewScrollPositionTop = 1,
    UITableViewScrollPositionMiddle = 2,
    UITableViewScrollPositionBottom = 3,
};

enum UITableViewRowAnimation : int {
    UITableViewRowAnimationFade = 0,
    UITableViewRowAnimationRight = 1,
    UITableViewRowAnimationLeft = 2,
    UITableViewRowAnimationTop = 3,
    UITableViewRowAnimationBottom = 4,
    UITableViewRowAnimationNone = 5,
    UITableViewRowAnimationMiddle = 6,
    UITableViewRowAnimationAutomatic = 100,
};

enum UITableViewCellSeparatorStyle : int {
    UITableViewCellSeparatorStyleNone = 0,
    UITableViewCellSeparatorStyleSingleLine = 1,
    UITableViewCellSeparatorStyleSingleLineEtched = 2,
};

// A height of this value asks the table for its own default.
inline constexpr double UITableViewAutomaticDimension = -1;

class UITableViewDataSource : public virtual Trackable {
public:
    virtual int numberOfSectionsInTableView(UITableView* tableView) {
        (void)tableView;
        return 1;
    }
    virtual int numberOfRowsInSection(UITableView* tableView, int section) = 0;
    virtual std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(UITableView* tableView, int section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooterInSection(UITableView* tableView, int section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    virtual bool canEditRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) {
        (void)tableView;
        (void)indexPath;
        return true;
    }
    virtual void commitEditingStyle(UITableView* tableView, UITableViewCellEditingStyle style, NSIndexPath indexPath) {
        (void)tableView;
        (void)style;
        (void)indexPath;
    }
    // Whether the row shows the grip while the table edits; a source that
    // lets rows move takes their drops in moveRowAtIndexPath.
    virtual bool canMoveRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) {
        (void)tableView;
        (void)indexPath;
        return false;
    }
    // The user dropped the row at from on the place to (same section; the
    // rows between moved by one). The source moves it in its data; the table
    // reloads its rows afterwards.
    virtual void moveRowAtIndexPath(UITableView* tableView, NSIndexPath from, NSIndexPath to) {
        (void)tableView;
        (void)from;
        (void)to;
    }
};

class UITableViewDelegate : public UIScrollViewDelegate {
public:
    virtual double heightForRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath);
    virtual double heightForHeaderInSection(UITableView* tableView, int section) {
        (void)tableView;
        (void)section;
        return UITableViewAutomaticDimension;
    }
    virtual double heightForFooterInSection(UITableView* tableView, int section) {
        (void)tableView;
        (void)section;
        return UITableViewAutomaticDimension;
    }
    virtual std::shared_ptr<UIView> viewForHeaderInSection(UITableView* tableView, int section) {
        (void)tableView;
        (void)section;
        return nullptr;
    }
    virtual std::shared_ptr<UIView> viewForFooterInSection(UITableView* tableView, int section) {
        (void)tableView;
        (void)section;
        return nullptr;
    }
    virtual void willDisplayCell(UITableView* tableView, UITableViewCell* cell, NSIndexPath indexPath) {
        (void)tableView;
        (void)cell;
        (void)indexPath;
    }
    // The row to select instead, or none to select nothing.
    virtual std::optional<NSIndexPath> willSelectRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) {
        (void)tableView;
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) {
        (void)tableView;
        (void)indexPath;
    }
    virtual void didDeselectRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) {
        (void)tableView;
        (void)indexPath;
    }
    virtual void accessoryButtonTappedForRowWithIndexPath(UITableView* tableView, NSIndexPath indexPath) {
        (void)tableView;
        (void)indexPath;
    }
    virtual UITableViewCellEditingStyle editingStyleForRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) {
        (void)tableView;
        (void)indexPath;
        return UITableViewCellEditingStyleDelete;
    }
    virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView* tableView,
                                                                          NSIndexPath indexPath) {
        (void)tableView;
        (void)indexPath;
        return "删除";
    }
    virtual void willBeginEditingRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) {
        (void)tableView;
        (void)indexPath;
    }
    virtual void didEndEditingRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) {
        (void)tableView;
        (void)indexPath;
    }
    // The place a row dragged from source takes while the finger is over
    // proposed (a place in the same section); another place of that section
    // redirects it.
    virtual NSIndexPath targetIndexPathForMoveFromRowAtIndexPath(UITableView* tableView, NSIndexPath source,
                                                                 NSIndexPath proposed) {
        (void)tableView;
        (void)source;
        return proposed;
    }
};

class UITableView : public UIScrollView {
public:
    explicit UITableView(UITableViewStyle style = UITableViewStylePlain);
    void initWithFrame(CGRect frame) override;

    UITableViewStyle style() const { return m_style; }
    UITableViewDataSource* dataSource() const { return m_dataSource.get(); }
    void setDataSource(UITableViewDataSource* dataSource);
    UITableViewDelegate* delegate() const { return m_tableDelegate.get(); }
    void setDelegate(UITableViewDelegate* delegate);

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height) { m_sectionHeaderHeight = height; }
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height) { m_sectionFooterHeight = height; }
    UITableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(UITableViewCellSeparatorStyle style);
    const UIColor& separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const UIColor& color);
    UIView* backgroundView() const { return m_backgroundView.get(); }
    void setBackgroundView(const std::shared_ptr<UIView>& view);
    UIView* tableHeaderView() const { return m_headerView.get(); }
    void setTableHeaderView(const std::shared_ptr<UIView>& view);
    UIView* tableFooterView() const { return m_footerView.get(); }
    void setTableFooterView(const std::shared_ptr<UIView>& view);
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsSelectionDuringEditing() const { return m_allowsSelectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool allows) { m_allowsSelectionDuringEditing = allows; }

    // Asks the data source and delegate everything again and rebuilds the rows.
    void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);
    void reloadSections(const std::vector<int>& sections, UITableViewRowAnimation animation);
    // The data source has already changed its data; the table follows it
    // (the selection moves with its row, a deleted selected row is no longer
    // selected). Counts that do not add up are logged and taken as they are.
    void insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);
    void insertSections(const std::vector<int>& sections, UITableViewRowAnimation animation);
    void deleteSections(const std::vector<int>& sections, UITableViewRowAnimation animation);
    void beginUpdates();
    void endUpdates();

    // Another cell with that identifier that scrolled away, or nullptr.
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    int numberOfSections() const { return static_cast<int>(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    // The cell of a visible row, else nullptr.
    UITableViewCell* cellForRowAtIndexPath(NSIndexPath indexPath) const;
    std::vector<UITableViewCell*> visibleCells() const;
    std::vector<NSIndexPath> indexPathsForVisibleRows() const;
    std::optional<NSIndexPath> indexPathForCell(const UITableViewCell* cell) const;
    std::optional<NSIndexPath> indexPathForRowAtPoint(CGPoint point) const;
    CGRect rectForRowAtIndexPath(NSIndexPath indexPath) const;
    CGRect rectForSection(int section) const;
    CGRect rectForHeaderInSection(int section) const;
    CGRect rectForFooterInSection(int section) const;
    // The header view shown for a section (a plain view with a label when
    // the delegate gives none), if the section has a visible header.
    UIView* headerViewForSection(int section) const;

    std::optional<NSIndexPath> indexPathForSelectedRow() const { return m_selected; }
    // Selects without asking the delegate, and scrolls the row into view.
    void selectRowAtIndexPath(std::optional<NSIndexPath> indexPath, bool animated,
                              UITableViewScrollPosition scrollPosition);
    void deselectRowAtIndexPath(NSIndexPath indexPath, bool animated);
    void scrollToRowAtIndexPath(NSIndexPath indexPath, UITableViewScrollPosition position, bool animated);

    bool isEditing() const { return m_editing; }
    // Leaving editing mode ends a drag; the dragged row goes back.
    virtual void setEditing(bool editing, bool animated = false);
    // The row being dragged by its grip, if any.
    std::optional<NSIndexPath> indexPathForDraggedRow() const;

    void layoutSubviews() override;
    void setFrame(CGRect frame) override;
    void didMoveToWindow() override;

    // Kit: what the cells report.
    void cellTapped(UITableViewCell* cell);
    void cellAccessoryTapped(UITableViewCell* cell);
    void cellCommitted(UITableViewCell* cell, UITableViewCellEditingStyle style);
    void cellEditingControlTapped(UITableViewCell* cell);
    // The grip of a cell lifts, drags and drops its row (points in the
    // table's coordinates); a drag not dropped puts it back.
    void cellReorderBegan(UITableViewCell* cell, CGPoint point);
    void cellReorderMoved(UITableViewCell* cell, CGPoint point);
    void cellReorderEnded(UITableViewCell* cell, bool dropped);

protected:
    void contentOffsetDidChange() override;
    void paintWidget(QPainter& painter) override;

private:
    struct Section {
        int rows = 0;
        double top = 0;  // of the header
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowTops;
        std::vector<double> rowHeights;
        std::optional<std::string> headerTitle;
        std::optional<std::string> footerTitle;
        std::shared_ptr<UIView> headerView;
        std::shared_ptr<UIView> footerView;
        double footerTop = 0;
        double end = 0;  // below the footer
    };
    void computeLayout();
    void layoutVisible();
    void enqueue(const std::shared_ptr<UITableViewCell>& cell);
    void configureCell(UITableViewCell* cell, NSIndexPath indexPath);
    std::shared_ptr<UIView> makeHeader(const std::string& title, bool footer) const;
    void reloadIfNeeded();
    void updateAfterChange(const std::vector<NSIndexPath>& inserted, const std::vector<NSIndexPath>& deleted);
    void selectTapped(NSIndexPath indexPath);
    void endConfirmation();
    // A drag by the grip: the row's first place, the place it would take
    // now, where the finger holds it and where the row's top is.
    struct RowDrag {
        NSIndexPath from;
        NSIndexPath target;  // where it would go now
        double grab = 0;     // from the row's top to the finger
        double top = 0;      // of the lifted row, in content coordinates
        double fingerY = 0;  // in the visible area
        Weak<UITableViewCell> cell;
    };
    // Where a row shows while another one of its section is dragged.
    double displayedTop(NSIndexPath indexPath) const;
    void followFinger();
    void autoScrollStep();
    void endDrag();

    UITableViewStyle m_style;
    Weak<UITableViewDataSource> m_dataSource;
    Weak<UITableViewDelegate> m_tableDelegate;
    std::vector<Section> m_sections;
    std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> m_visible;
    std::map<std::string, std::vector<std::shared_ptr<UITableViewCell>>> m_reuse;
    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIView> m_headerView;
    std::shared_ptr<UIView> m_footerView;
    std::optional<NSIndexPath> m_selected;
    Weak<UITableViewCell> m_confirmingCell;
    std::optional<RowDrag> m_drag;
    Timer m_autoScroll;
    UIColor m_separatorColor = UIColor::colorWithWhite(0.8, 1);
    UITableViewCellSeparatorStyle m_separatorStyle = UITableViewCellSeparatorStyleSingleLine;
    double m_rowHeight = 44;
    double m_sectionHeaderHeight = 22;
    double m_sectionFooterHeight = 22;
    int m_updateDepth = 0;
    bool m_needsReload = true;
    bool m_editing = false;
    bool m_allowsSelection = true;
    bool m_allowsSelectionDuringEditing = false;
    bool m_laying = false;
};

}  // namespace platform
