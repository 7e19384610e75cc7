/*
 * Shows a scrolling list of rows in sections and keeps cells only for the rows in sight, plus a
 * row being dragged. reloadData asks the data source and delegate for counts, titles, header and
 * footer views and heights; computeLayout turns the heights into vertical positions, and
 * layoutVisible fetches, places and recycles cells whenever the table scrolls or changes size.
 * Setting the data source, the delegate or the row height only marks the data stale, and the next
 * layout or window change reloads it. Index paths tie the shared state together: m_visible maps
 * them to live cells, m_selected holds the selected one, and m_drag holds the start and the
 * proposed place of a row being moved. Cells report taps, editing controls and drags back to the
 * table, which passes the outcome to the delegate or data source.
 */
#include "platform/ui/UITableView.h"

#include "platform/ui/QtViews.h"

#include <QDebug>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr double kGroupedGap = 10;
constexpr double kGroupedTitledHeader = 44;
constexpr double kGroupedTitledFooter = 30;
constexpr double kHeaderInset = 15;
// A dragged row held this close to the top or bottom edge scrolls the table,
// faster the closer it is, by up to the step every interval.
constexpr double kAutoScrollBand = 40;
// At full speed this makes 8 points every 1/60 second, about 480 points a second.
constexpr double kAutoScrollStep = 8;
constexpr double kAutoScrollInterval = 1.0 / 60;

// Draws a section title given as text, for sections where the delegate supplied no view of its
// own. The same class serves headers and footers; the grouped flag decides between bare text and a
// filled bar.
class HeaderView : public UIView {
public:
    HeaderView(std::string title, bool grouped, bool footer) : m_title(std::move(title)), m_grouped(grouped), m_footer(footer) {
        // The title takes no touches itself, so it does not act as a control on top of the table.
        setUserInteractionEnabled(false);
    }

protected:
    void paintWidget(QPainter& painter) override {
        const double w = bounds().size.width, h = bounds().size.height;
        TextStyle style;
        // Grouped titles sit close to the rows they belong to: a header's text fills the lower
        // half of its view, a footer's starts 4 points below the top. In a header 44 points tall
        // the text area begins at 22 and is 20 high.
        if (m_grouped) {
            style.font = UIFont::systemFontOfSize(m_footer ? 13 : 14);
            style.color = UIColor::colorWithWhite(0.43, 1);
            style.lines = 0;
            const CGRect r = m_footer ? CGRectMake(kHeaderInset, 4, w - 2 * kHeaderInset, h - 8)
                                      : CGRectMake(kHeaderInset, h / 2, w - 2 * kHeaderInset, h / 2 - 2);
            drawText(painter, m_title, style, r);
            return;
        }
        // The plain bar is slightly see-through (alpha 240 of 255), because rows scroll beneath it
        // while it is held at the top. The one-point line along the bottom edge parts it from
        // them.
        painter.fillRect(QRectF(0, 0, w, h), QColor(0xee, 0xee, 0xf0, 240));
        painter.fillRect(QRectF(0, h - 1, w, 1), QColor(0xcc, 0xcc, 0xcc));
        style.font = UIFont::boldSystemFontOfSize(16);
        style.color = UIColor::colorWithWhite(0.25, 1);
        drawText(painter, m_title, style, CGRectMake(kHeaderInset, 0, w - 2 * kHeaderInset, h));
    }

private:
    std::string m_title;
    bool m_grouped;
    bool m_footer;
};

}  // namespace

// A delegate that does not override this still follows setRowHeight, since the table asks the
// delegate rather than m_rowHeight whenever one is set.
double UITableViewDelegate::heightForRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) {
    (void)indexPath;
    return tableView->rowHeight();
}

UITableView::UITableView(UITableViewStyle style) : m_style(style) {
    if (style == UITableViewStyleGrouped) {
        m_sectionHeaderHeight = kGroupedGap;
        m_sectionFooterHeight = kGroupedGap;
    }
}

// The vertical bounce is turned on here, so a table shorter than its frame can still be pulled.
void UITableView::initWithFrame(CGRect frame) {
    UIScrollView::initWithFrame(frame);
    setAlwaysBounceVertical(true);
    setBackgroundColor(m_style == UITableViewStyleGrouped ? UIColor::colorWithRed(0.937, 0.937, 0.957, 1)
                                                          : UIColor::whiteColor());
}

// Nothing is asked of the new source here. The reload waits for the next layout, so setting
// source, delegate and row height in a row costs one reload rather than three.
void UITableView::setDataSource(UITableViewDataSource* dataSource) {
    m_dataSource = dataSource;
    m_needsReload = true;
    setNeedsLayout();
}

// The same object also becomes the scroll view's delegate. A reload is needed because heights and
// section views come from the delegate and are stored at reload time.
void UITableView::setDelegate(UITableViewDelegate* delegate) {
    m_tableDelegate = delegate;
    UIScrollView::setDelegate(delegate);
    m_needsReload = true;
    setNeedsLayout();
}

void UITableView::setRowHeight(double height) {
    // A negative height counts as zero; it would otherwise make row positions run backwards.
    m_rowHeight = std::max(0.0, height);
    m_needsReload = true;
    setNeedsLayout();
}

void UITableView::setSeparatorStyle(UITableViewCellSeparatorStyle style) {
    m_separatorStyle = style;
    layoutVisible();
}

void UITableView::setSeparatorColor(const UIColor& color) {
    m_separatorColor = color;
    layoutVisible();
}

void UITableView::setBackgroundView(const std::shared_ptr<UIView>& view) {
    if (m_backgroundView) m_backgroundView->removeFromSuperview();
    m_backgroundView = view;
    if (view) {
        // The background takes the lowest place among the subviews. layoutVisible relies on that
        // when it inserts cells at index 1, and it moves the view along with the visible area so
        // that it does not scroll away.
        insertSubview(view.get(), 0);
        view->setFrame(bounds());
    }
}

void UITableView::setTableHeaderView(const std::shared_ptr<UIView>& view) {
    if (m_headerView) m_headerView->removeFromSuperview();
    m_headerView = view;
    if (view) addSubview(view);
    // The header's height shifts every section down, so positions are worked out again before the
    // rows are placed. The counts and row heights already stored stay valid and are not asked for
    // again.
    computeLayout();
    layoutVisible();
}

void UITableView::setTableFooterView(const std::shared_ptr<UIView>& view) {
    if (m_footerView) m_footerView->removeFromSuperview();
    m_footerView = view;
    if (view) addSubview(view);
    computeLayout();
    layoutVisible();
}

// ---- data

void UITableView::reloadData() {
    // Cleared before anything else runs, so that a layout set off during the reload does not start
    // a second one.
    m_needsReload = false;
    // The drag must end while the old sections still exist: ending it lays the rows out again, and
    // its index path would mean nothing in the new data.
    endDrag();
    // The old cells go to the reuse store before the data source is asked for new ones, so it can
    // take them straight back through dequeueReusableCellWithIdentifier.
    for (auto& [path, cell] : m_visible) enqueue(cell);
    m_visible.clear();
    // Clearing m_sections alone would leave these views on screen, because the table holds them as
    // subviews too.
    for (auto& section : m_sections) {
        if (section.headerView) section.headerView->removeFromSuperview();
        if (section.footerView) section.footerView->removeFromSuperview();
    }
    m_sections.clear();
    UITableViewDataSource* source = dataSource();
    UITableViewDelegate* d = delegate();
    if (source) {
        const int count = std::max(0, source->numberOfSectionsInTableView(this));
        for (int s = 0; s < count; ++s) {
            Section section;
            section.rows = std::max(0, source->numberOfRowsInSection(this, s));
            section.headerTitle = source->titleForHeaderInSection(this, s);
            section.footerTitle = source->titleForFooterInSection(this, s);
            if (d) {
                section.headerView = d->viewForHeaderInSection(this, s);
                section.footerView = d->viewForFooterInSection(this, s);
            }
            const bool grouped = m_style == UITableViewStyleGrouped;
            // Picks a header or footer height in this order: the delegate's answer if it is zero
            // or more, the height of the delegate's view, then a default. With an answer of -1 and
            // no view, a titled grouped header gets 44 and an untitled one 10, while an untitled
            // header in a plain table gets 0. A view whose own height is zero falls back to the
            // table's section height.
            auto height = [&](double asked, bool hasContent, bool isFooter, const std::shared_ptr<UIView>& view) {
                if (asked >= 0) return asked;
                if (view) return view->frame().size.height > 0 ? view->frame().size.height
                                                                : (isFooter ? m_sectionFooterHeight : m_sectionHeaderHeight);
                if (grouped)
                    return hasContent ? (isFooter ? kGroupedTitledFooter : kGroupedTitledHeader) : kGroupedGap;
                return hasContent ? (isFooter ? m_sectionFooterHeight : m_sectionHeaderHeight) : 0.0;
            };
            section.headerHeight = height(d ? d->heightForHeaderInSection(this, s) : -1, section.headerTitle.has_value(),
                                          false, section.headerView);
            section.footerHeight = height(d ? d->heightForFooterInSection(this, s) : -1, section.footerTitle.has_value(),
                                          true, section.footerView);
            // A title view is made only when the delegate gave none and there is room for it. A
            // delegate that answers a height of zero therefore hides the title.
            if (!section.headerView && section.headerTitle && section.headerHeight > 0)
                section.headerView = makeHeader(*section.headerTitle, false);
            if (!section.footerView && section.footerTitle && section.footerHeight > 0)
                section.footerView = makeHeader(*section.footerTitle, true);
            for (int r = 0; r < section.rows; ++r) {
                const double h = d ? d->heightForRowAtIndexPath(this, NSIndexPath{s, r}) : m_rowHeight;
                section.rowHeights.push_back(std::max(0.0, h));
            }
            m_sections.push_back(std::move(section));
        }
    }
    // The selection is kept by position, not by content: after a reload the same index path stays
    // selected as long as it still exists.
    if (m_selected && (m_selected->section >= numberOfSections() ||
                       m_selected->row >= numberOfRowsInSection(m_selected->section)))
        m_selected.reset();
    computeLayout();
    layoutVisible();
}

std::shared_ptr<UIView> UITableView::makeHeader(const std::string& title, bool footer) const {
    return New<HeaderView>(CGRectZero, title, m_style == UITableViewStyleGrouped, footer);
}

// Stacks the table header, the sections and the table footer from the top and stores where each
// part begins. With a table header of 50, a section header of 10, two rows of 44 and a section
// footer of 10, the rows start at 60 and 104, the footer at 148, and the section ends at 158. It
// uses only stored heights and asks nobody, so it may run at any time after the heights change.
void UITableView::computeLayout() {
    double y = m_headerView ? m_headerView->frame().size.height : 0;
    for (Section& section : m_sections) {
        section.top = y;
        y += section.headerHeight;
        section.rowTops.clear();
        for (double h : section.rowHeights) {
            section.rowTops.push_back(y);
            y += h;
        }
        section.footerTop = y;
        y += section.footerHeight;
        section.end = y;
    }
    if (m_footerView) y += m_footerView->frame().size.height;
    setContentSize(CGSizeMake(bounds().size.width, y));
}

void UITableView::reloadIfNeeded() {
    // No reload starts while layoutVisible runs, since that would replace the sections and cells
    // it is walking through. The flag stays set, so a later layout picks the reload up.
    if (m_needsReload && !m_laying) reloadData();
}

void UITableView::layoutSubviews() {
    reloadIfNeeded();
    layoutVisible();
}

void UITableView::setFrame(CGRect frame) {
    const bool widthChanged = frame.size.width != this->frame().size.width;
    UIScrollView::setFrame(frame);
    // Row heights do not depend on the width, but the content size does. A change of height alone
    // only alters which rows are in sight.
    if (widthChanged) computeLayout();
    layoutVisible();
}

void UITableView::didMoveToWindow() {
    reloadIfNeeded();
    layoutVisible();
}

void UITableView::contentOffsetDidChange() { layoutVisible(); }

// Brings a cell into line with the table's state: separator, editing style, movability and
// selection. It runs for each cell newly taken into view, so a recycled cell does not keep the
// state of its former row, and again for the visible cells when editing is switched.
void UITableView::configureCell(UITableViewCell* cell, NSIndexPath indexPath) {
    cell->m_table = this;
    if (m_separatorStyle != UITableViewCellSeparatorStyleNone)
        cell->m_separatorColor = m_separatorColor;
    else
        cell->m_separatorColor.reset();
    UITableViewDataSource* source = dataSource();
    UITableViewDelegate* d = delegate();
    // Outside editing the style stays None. While editing, a row the data source allows to be
    // edited gets the delegate's style, or the delete control if there is no delegate.
    UITableViewCellEditingStyle style = UITableViewCellEditingStyleNone;
    if (m_editing && (!source || source->canEditRowAtIndexPath(this, indexPath)))
        style = d ? d->editingStyleForRowAtIndexPath(this, indexPath) : UITableViewCellEditingStyleDelete;
    cell->m_editingStyle = style;
    // Moving needs a data source that allows both editing and moving of this row; without a source
    // no row can be moved, although it could still show a delete control.
    cell->m_movable = m_editing && source && source->canEditRowAtIndexPath(this, indexPath) &&
                      source->canMoveRowAtIndexPath(this, indexPath);
    cell->setEditing(m_editing);
    cell->setSelected(m_selected == indexPath);
}

// Brings the subviews in line with the visible area: picks the rows in sight, recycles the other
// cells, fetches missing ones, then places headers, footers and the dragged row. It goes through
// all rows on each call, so its cost grows with the table's length, though only rows in sight get
// cells.
void UITableView::layoutVisible() {
    // Placing views or asking the data source can lead back here; the inner call returns at once
    // and the outer one finishes the work.
    if (m_laying) return;
    m_laying = true;
    const CGRect visible = bounds();
    const double width = visible.size.width;
    if (m_backgroundView) m_backgroundView->setFrame(visible);
    if (m_headerView) {
        const CGSize s = m_headerView->frame().size;
        m_headerView->setFrame(CGRectMake(0, 0, width, s.height));
    }
    // The rows in sight; cells of rows that left it go back for reuse first.
    // A dragged row keeps its cell wherever it is.
    std::vector<NSIndexPath> wanted;
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& section = m_sections[s];
        for (int r = 0; r < section.rows; ++r) {
            const NSIndexPath path{s, r};
            const double top = displayedTop(path), h = section.rowHeights[r];
            const bool dragged = m_drag && m_drag->from == path;
            // A row that only touches an edge of the visible area is out of sight, and a row of
            // zero height gets no cell. The dragged row is exempt, because losing its cell would
            // end the gesture the user is making.
            if (!dragged && (top + h <= visible.origin.y || top >= CGRectGetMaxY(visible) || h <= 0)) continue;
            wanted.push_back(path);
        }
    }
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        // The search relies on wanted being sorted, which holds because it was filled section by
        // section and row by row.
        if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            ++it;
            continue;
        }
        enqueue(it->second);
        it = m_visible.erase(it);
    }
    UITableViewDataSource* source = dataSource();
    for (const NSIndexPath& path : wanted) {
        std::shared_ptr<UITableViewCell> cell;
        if (auto it = m_visible.find(path); it != m_visible.end()) {
            cell = it->second;
        } else if (source) {
            cell = source->cellForRowAtIndexPath(this, path);
            // The row's space stays empty. As no cell is stored for it, the data source is asked
            // again at the next layout.
            if (!cell) {
                qWarning("table view: the data source gave no cell for row %d of section %d", path.row, path.section);
                continue;
            }
            // Stored before the delegate hears of it, so that cellForRowAtIndexPath and
            // indexPathForCell already find the cell from within willDisplayCell.
            m_visible[path] = cell;
            configureCell(cell.get(), path);
            if (UITableViewDelegate* d = delegate()) d->willDisplayCell(this, cell.get(), path);
        }
        if (!cell) continue;
        // Cells go in just above the background, or at the very bottom without one, which keeps
        // them under the headers and other subviews.
        if (cell->superview() != this) insertSubview(cell.get(), m_backgroundView ? 1 : 0);
        cell->setHidden(false);
        const Section& section = m_sections[path.section];
        const double top = m_drag && m_drag->from == path ? m_drag->top : displayedTop(path);
        cell->setFrame(CGRectMake(0, top, width, section.rowHeights[path.row]));
    }
    // Headers and footers; a plain table keeps a section's header at the top while the section scrolls.
    for (Section& section : m_sections) {
        if (section.headerView) {
            double y = section.top;
            // The header follows the top of the visible area but stays within its section. With a
            // section top of 100, a header of 20 and the footer at 300, an offset of 150 puts it
            // at 150, while at 290 it stops at 280 and is pushed out by the section's end. The
            // inner max keeps the range valid for a section without rows.
            if (m_style == UITableViewStylePlain)
                y = std::clamp(visible.origin.y, section.top, std::max(section.top, section.footerTop - section.headerHeight));
            const bool shown = y + section.headerHeight > visible.origin.y && y < CGRectGetMaxY(visible);
            if (shown && section.headerView->superview() != this) addSubview(section.headerView);
            if (!shown && section.headerView->superview() == this) section.headerView->removeFromSuperview();
            section.headerView->setFrame(CGRectMake(0, y, width, section.headerHeight));
            if (shown) bringSubviewToFront(section.headerView.get());
        }
        if (section.footerView) {
            const bool shown = section.footerTop + section.footerHeight > visible.origin.y &&
                               section.footerTop < CGRectGetMaxY(visible);
            if (shown && section.footerView->superview() != this) addSubview(section.footerView);
            if (!shown && section.footerView->superview() == this) section.footerView->removeFromSuperview();
            section.footerView->setFrame(CGRectMake(0, section.footerTop, width, section.footerHeight));
        }
    }
    if (m_footerView) {
        // The table footer follows the last section, or the table header directly when there are
        // no sections.
        const double top = m_sections.empty() ? (m_headerView ? m_headerView->frame().size.height : 0) : m_sections.back().end;
        m_footerView->setFrame(CGRectMake(0, top, width, m_footerView->frame().size.height));
    }
    // The lifted row floats over everything else.
    if (m_drag)
        if (UITableViewCell* lifted = cellForRowAtIndexPath(m_drag->from); lifted && lifted->superview() == this)
            bringSubviewToFront(lifted);
    m_laying = false;
}

// Where a row is drawn, as opposed to its resting place in rowTops. The two differ only during a
// drag, and only for the other rows of the dragged row's section.
double UITableView::displayedTop(NSIndexPath indexPath) const {
    const Section& section = m_sections[indexPath.section];
    const double top = section.rowTops[indexPath.row];
    if (!m_drag || indexPath.section != m_drag->from.section || indexPath == m_drag->from) return top;
    // The other rows close up behind the dragged row and open a gap where it would go.
    const int from = m_drag->from.row;
    const double h = section.rowHeights[from];
    // The row's number once the dragged row is taken out, which is how target.row counts too. With
    // rows of 44 starting at 0, row 1 dragged to place 2: row 2 becomes number 1 and moves up from
    // 88 to 44, row 3 becomes number 2 and stays at 132, so the gap lies at 88.
    const int among = indexPath.row < from ? indexPath.row : indexPath.row - 1;
    return top - (indexPath.row > from ? h : 0) + (among >= m_drag->target.row ? h : 0);
}

// Takes a cell off the table and keeps it for reuse under its identifier. A cell without an
// identifier is not stored, since no request could name its kind.
void UITableView::enqueue(const std::shared_ptr<UITableViewCell>& cell) {
    if (!cell) return;
    cell->removeFromSuperview();
    if (cell->reuseIdentifier().empty()) return;
    m_reuse[cell->reuseIdentifier()].push_back(cell);
}

// Hands out the most recently stored cell and gives up the table's hold on it. A null result means
// the data source has to make a new cell. The cell is reset here, when it is about to be used,
// rather than when it is stored.
std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = m_reuse.find(identifier);
    if (it == m_reuse.end() || it->second.empty()) return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

// ---- queries

int UITableView::numberOfRowsInSection(int section) const {
    return section >= 0 && section < numberOfSections() ? m_sections[section].rows : 0;
}

// Finds only cells the table currently holds; a valid row that is scrolled out of sight gives
// null.
UITableViewCell* UITableView::cellForRowAtIndexPath(NSIndexPath indexPath) const {
    auto it = m_visible.find(indexPath);
    return it == m_visible.end() ? nullptr : it->second.get();
}

std::vector<UITableViewCell*> UITableView::visibleCells() const {
    std::vector<UITableViewCell*> cells;
    for (const auto& [path, cell] : m_visible) cells.push_back(cell.get());
    return cells;
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() const {
    std::vector<NSIndexPath> paths;
    for (const auto& [path, cell] : m_visible) paths.push_back(path);
    return paths;
}

std::optional<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell* cell) const {
    for (const auto& [path, c] : m_visible)
        if (c.get() == cell) return path;
    return std::nullopt;
}

// Takes a point in content coordinates and compares it with the resting positions, so shifts
// during a drag do not count. Points on headers, footers or gaps give no row, but a header held at
// the top does not hide the row beneath it.
std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) const {
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& section = m_sections[s];
        for (int r = 0; r < section.rows; ++r)
            if (point.y >= section.rowTops[r] && point.y < section.rowTops[r] + section.rowHeights[r] && point.x >= 0 &&
                point.x < bounds().size.width)
                return NSIndexPath{s, r};
    }
    return std::nullopt;
}

CGRect UITableView::rectForRowAtIndexPath(NSIndexPath indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= numberOfSections()) return CGRectZero;
    const Section& section = m_sections[indexPath.section];
    if (indexPath.row < 0 || indexPath.row >= section.rows) return CGRectZero;
    return CGRectMake(0, section.rowTops[indexPath.row], bounds().size.width, section.rowHeights[indexPath.row]);
}

CGRect UITableView::rectForSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return CGRectZero;
    const Section& s = m_sections[section];
    return CGRectMake(0, s.top, bounds().size.width, s.end - s.top);
}

CGRect UITableView::rectForHeaderInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return CGRectZero;
    const Section& s = m_sections[section];
    return CGRectMake(0, s.top, bounds().size.width, s.headerHeight);
}

CGRect UITableView::rectForFooterInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return CGRectZero;
    const Section& s = m_sections[section];
    return CGRectMake(0, s.footerTop, bounds().size.width, s.footerHeight);
}

UIView* UITableView::headerViewForSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return nullptr;
    return m_sections[section].headerView.get();
}

// ---- selection

void UITableView::selectRowAtIndexPath(std::optional<NSIndexPath> indexPath, bool animated,
                                       UITableViewScrollPosition scrollPosition) {
    if (m_selected)
        if (UITableViewCell* old = cellForRowAtIndexPath(*m_selected)) old->setSelected(false, animated);
    // The old selection is dropped before the new path is checked, so passing no path, or one
    // outside the table, simply clears the selection. The delegate is not told of selections made
    // this way.
    m_selected.reset();
    if (!indexPath || indexPath->section >= numberOfSections() || indexPath->row >= numberOfRowsInSection(indexPath->section) ||
        indexPath->section < 0 || indexPath->row < 0)
        return;
    // Set before scrolling: a cell fetched because the scroll brings it into sight is then
    // configured as selected.
    m_selected = indexPath;
    if (scrollPosition != UITableViewScrollPositionNone) scrollToRowAtIndexPath(*indexPath, scrollPosition, animated);
    if (UITableViewCell* cell = cellForRowAtIndexPath(*indexPath)) cell->setSelected(true, animated);
}

void UITableView::deselectRowAtIndexPath(NSIndexPath indexPath, bool animated) {
    if (m_selected != indexPath) return;
    m_selected.reset();
    if (UITableViewCell* cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false, animated);
}

void UITableView::scrollToRowAtIndexPath(NSIndexPath indexPath, UITableViewScrollPosition position, bool animated) {
    const CGRect row = rectForRowAtIndexPath(indexPath);
    // A path outside the table gives an empty rectangle, as does a row of zero height; neither
    // scrolls.
    if (CGRectIsEmpty(row)) return;
    const double h = bounds().size.height;
    double y = contentOffset().y;
    switch (position) {
    case UITableViewScrollPositionTop: y = row.origin.y; break;
    case UITableViewScrollPositionMiddle: y = CGRectGetMidY(row) - h / 2; break;
    case UITableViewScrollPositionBottom: y = CGRectGetMaxY(row) - h; break;
    default:
        // Without a named position the table scrolls just far enough to show the row. In a table
        // 320 high at offset 0, a row from 300 to 344 moves the offset to 24; a row already fully
        // in sight moves nothing.
        if (row.origin.y < y) y = row.origin.y;
        else if (CGRectGetMaxY(row) > y + h) y = CGRectGetMaxY(row) - h;
        break;
    }
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset(CGPointMake(contentOffset().x, y), animated);
}

// Handles a user's tap: the delegate may refuse the selection or redirect it to another row, then
// hears of the row that lost the selection and of the one that gained it. Tapping the selected row
// again reports only the selection.
void UITableView::selectTapped(NSIndexPath indexPath) {
    // The delegate may let go of the table in one of these calls; this keeps it alive until the
    // method returns. The delegate is fetched anew for each call because it may be replaced along
    // the way.
    auto keep = retain(static_cast<UIView*>(this));
    UITableViewDelegate* d = delegate();
    std::optional<NSIndexPath> target = d ? d->willSelectRowAtIndexPath(this, indexPath) : indexPath;
    if (!target) return;
    if (m_selected && m_selected != target) {
        const NSIndexPath old = *m_selected;
        deselectRowAtIndexPath(old, false);
        if (UITableViewDelegate* dd = delegate()) dd->didDeselectRowAtIndexPath(this, old);
    }
    selectRowAtIndexPath(target, false, UITableViewScrollPositionNone);
    if (UITableViewDelegate* dd = delegate()) dd->didSelectRowAtIndexPath(this, *target);
}

void UITableView::cellTapped(UITableViewCell* cell) {
    // While a delete button is showing, a tap on a row only puts the button away and selects
    // nothing.
    if (m_confirmingCell.get()) {
        endConfirmation();
        return;
    }
    if (!m_allowsSelection || (m_editing && !m_allowsSelectionDuringEditing)) return;
    if (auto path = indexPathForCell(cell)) selectTapped(*path);
}

void UITableView::cellAccessoryTapped(UITableViewCell* cell) {
    if (auto path = indexPathForCell(cell))
        if (UITableViewDelegate* d = delegate()) d->accessoryButtonTappedForRowWithIndexPath(this, *path);
}

void UITableView::endConfirmation() {
    if (UITableViewCell* cell = m_confirmingCell.get()) {
        cell->m_confirming = false;
        cell->updateEditingControl();
    }
    m_confirmingCell.reset();
}

void UITableView::cellEditingControlTapped(UITableViewCell* cell) {
    auto path = indexPathForCell(cell);
    if (!path) return;
    // Insertion is carried out at once; only deletion asks for a second step.
    if (cell->m_editingStyle == UITableViewCellEditingStyleInsert) {
        cellCommitted(cell, UITableViewCellEditingStyleInsert);
        return;
    }
    // The delete control turns and shows the delete button; a second tap hides it.
    const bool wasConfirming = m_confirmingCell.get() == cell;
    // Closes the open confirmation whichever cell it belongs to, so at most one row shows its
    // delete button.
    endConfirmation();
    if (wasConfirming) return;
    cell->m_confirming = true;
    cell->updateEditingControl();
    m_confirmingCell = cell;
}

// Passes the confirmed edit to the data source and changes no rows itself. The data source is
// expected to alter its data and then report it, for instance through deleteRowsAtIndexPaths.
void UITableView::cellCommitted(UITableViewCell* cell, UITableViewCellEditingStyle style) {
    auto path = indexPathForCell(cell);
    m_confirmingCell.reset();
    if (!path) return;
    auto keep = retain(static_cast<UIView*>(this));
    if (UITableViewDataSource* source = dataSource()) source->commitEditingStyle(this, style, *path);
}

void UITableView::setEditing(bool editing, bool animated) {
    (void)animated;
    if (editing == m_editing) return;
    // A confirmation or drag belongs to the mode being left, so both end before the flag changes
    // and the visible cells are configured afresh.
    endConfirmation();
    endDrag();
    m_editing = editing;
    for (auto& [path, cell] : m_visible) configureCell(cell.get(), path);
}

// ---- moving rows

std::optional<NSIndexPath> UITableView::indexPathForDraggedRow() const {
    return m_drag ? std::optional<NSIndexPath>(m_drag->from) : std::nullopt;
}

// Lifts a row, with the point in content coordinates. It does nothing outside editing, during
// another drag, or for a cell the table does not hold.
void UITableView::cellReorderBegan(UITableViewCell* cell, CGPoint point) {
    if (m_drag || !m_editing || !cell) return;
    const auto path = indexPathForCell(cell);
    if (!path) return;
    endConfirmation();
    const CGRect row = rectForRowAtIndexPath(*path);
    RowDrag drag;
    drag.from = drag.target = *path;
    drag.top = row.origin.y;
    // The distance from the row's top to the finger is kept for the whole drag, so the row does
    // not jump under it. fingerY is measured from the visible top instead, because it must stay
    // put while the content scrolls.
    drag.grab = point.y - row.origin.y;
    drag.fingerY = point.y - contentOffset().y;
    drag.cell = cell;
    m_drag = drag;
    // The lifted row is backed by the first opaque colour behind the table.
    std::optional<UIColor> backing;
    for (const UIView* v = this; v && !backing; v = v->superview())
        if (const auto& colour = v->backgroundColor(); colour && !colour->patternImage() && colour->cgColor().alpha >= 1)
            backing = *colour;
    cell->setLifted(true, backing);
    layoutVisible();
}

void UITableView::cellReorderMoved(UITableViewCell* cell, CGPoint point) {
    if (!m_drag || m_drag->cell.get() != cell) return;
    m_drag->fingerY = point.y - contentOffset().y;
    followFinger();
    const double band = std::min(kAutoScrollBand, bounds().size.height / 4);
    const bool nearEdge = m_drag->fingerY < band || m_drag->fingerY > bounds().size.height - band;
    // The timer keeps the table scrolling while the finger rests near an edge and sends no further
    // moves. It is started only if it is not already running.
    if (nearEdge && !m_autoScroll.isValid())
        m_autoScroll.start(kAutoScrollInterval, true, [this] { autoScrollStep(); });
}

// Moves the lifted row to the finger, works out the place it would take and lays the others out
// around it. It needs a drag in progress, and runs both when the finger moves and when the table
// scrolls beneath it.
void UITableView::followFinger() {
    const Section& section = m_sections[m_drag->from.section];
    const int from = m_drag->from.row;
    const double h = section.rowHeights[from];
    const double first = section.rowTops.front();
    const double end = section.rowTops.back() + section.rowHeights.back();
    // The row cannot leave its own section: its top stays between the first row's top and the last
    // position where it still fits.
    m_drag->top = std::clamp(contentOffset().y + m_drag->fingerY - m_drag->grab, first, std::max(first, end - h));
    // The place whose top is nearest the row's top, counted among the
    // section's other rows as they would stand without it.
    int k = 0;
    // With three rows of 44 starting at 0, row 0 dragged to a top of 50: place 0 is 50 away, place
    // 1 at 44 is 6 away and place 2 at 88 is 38 away, so k becomes 1. On equal distance the
    // earlier place stays.
    double gapTop = first, best = std::fabs(m_drag->top - first);
    for (int among = 0, r = 0; r < section.rows; ++r) {
        if (r == from) continue;
        gapTop += section.rowHeights[r];
        ++among;
        if (const double distance = std::fabs(m_drag->top - gapTop); distance < best) {
            best = distance;
            k = among;
        }
    }
    const NSIndexPath proposed{m_drag->from.section, k};
    NSIndexPath target = proposed;
    if (UITableViewDelegate* d = delegate()) {
        const NSIndexPath asked = d->targetIndexPathForMoveFromRowAtIndexPath(this, m_drag->from, proposed);
        // Only a place of the row's own section can take it.
        if (m_drag && asked.section == m_drag->from.section && asked.row >= 0 && asked.row < section.rows) target = asked;
    }
    // The delegate's answer may have come after it ended the drag, for example by reloading the
    // table.
    if (!m_drag) return;
    m_drag->target = target;
    layoutVisible();
}

void UITableView::autoScrollStep() {
    if (!m_drag) {
        m_autoScroll.invalidate();
        return;
    }
    const double height = bounds().size.height;
    const double band = std::min(kAutoScrollBand, height / 4);
    // Runs from -1 to 1 with the finger's depth in the edge band. In a table 480 high the band is
    // 40, so a finger at 10 gives -0.75 and a step of 6 points upwards. A finger beyond the edge
    // counts as being on it, which caps the speed.
    double speed = 0;
    if (m_drag->fingerY < band) speed = -(band - std::max(m_drag->fingerY, 0.0)) / band;
    else if (m_drag->fingerY > height - band) speed = (std::min(m_drag->fingerY, height) - (height - band)) / band;
    const double y = std::clamp(contentOffset().y + speed * kAutoScrollStep, minimumContentOffset().y,
                                maximumContentOffset().y);
    // The timer stops once the finger has left the band or the content has reached its end. The
    // next finger move near an edge starts it again.
    if (speed == 0 || y == contentOffset().y) {
        m_autoScroll.invalidate();
        return;
    }
    auto keep = retain(static_cast<UIView*>(this));
    setContentOffset(CGPointMake(contentOffset().x, y));
    // The finger stays in place on screen while the content has moved under it, so the row's
    // position and target are worked out again.
    if (m_drag) followFinger();
}

void UITableView::cellReorderEnded(UITableViewCell* cell, bool dropped) {
    if (!m_drag || m_drag->cell.get() != cell) return;
    auto keep = retain(static_cast<UIView*>(this));
    // A copy, because endDrag clears m_drag and the start and target are still needed afterwards.
    // If the row was not dropped or ends where it began, endDrag has already put everything back.
    const RowDrag drag = *m_drag;
    endDrag();
    if (!dropped || drag.target == drag.from) return;
    // The selection goes with its row; the rows in between shift by one.
    if (m_selected && m_selected->section == drag.from.section) {
        int r = m_selected->row;
        if (r == drag.from.row) {
            r = drag.target.row;
        } else {
            // Taking the row out moves later rows up, putting it in moves those from its new place
            // on down. Moving row 1 to 3 takes a selection at 3 to 2; moving row 3 to 1 takes one
            // at 2 to 3.
            if (r > drag.from.row) --r;
            if (r >= drag.target.row) ++r;
        }
        m_selected->row = r;
    }
    // The data source must have its data in the new order when this returns, since the reload
    // reads it straight away.
    if (UITableViewDataSource* source = dataSource()) source->moveRowAtIndexPath(this, drag.from, drag.target);
    reloadData();
}

void UITableView::endDrag() {
    m_autoScroll.invalidate();
    if (!m_drag) return;
    if (UITableViewCell* cell = m_drag->cell.get()) cell->setLifted(false, std::nullopt);
    // Cleared before the layout, so that displayedTop gives the resting positions again. Calling
    // endDrag without a drag only stops the timer.
    m_drag.reset();
    layoutVisible();
}

// ---- changes

void UITableView::reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation) {
    (void)animation;
    // Visible cells are handed back and the layout asks the data source for them again. Row counts
    // and heights stay as stored, and rows out of sight need nothing, because they get a fresh
    // cell when they scroll in.
    for (const NSIndexPath& path : indexPaths) {
        auto it = m_visible.find(path);
        if (it == m_visible.end()) continue;
        enqueue(it->second);
        m_visible.erase(it);
    }
    layoutVisible();
}

void UITableView::reloadSections(const std::vector<int>& sections, UITableViewRowAnimation animation) {
    (void)sections;
    (void)animation;
    reloadData();
}

// Moves the selection along with the change, reloads everything and checks the new counts. The
// data source must already hold the changed data when this is called.
void UITableView::updateAfterChange(const std::vector<NSIndexPath>& inserted, const std::vector<NSIndexPath>& deleted) {
    // Inside an update block nothing happens yet; the outermost endUpdates does a single reload.
    if (m_updateDepth > 0) return;
    // The selection follows its row.
    if (m_selected) {
        // Deleted paths count in the old order, inserted ones in the new, so deletions are applied
        // first. With row 5 selected, deleting rows 1 and 3 gives 3; inserting at 0 and then 4
        // gives 4 and then 5. This relies on the inserted paths being in ascending order.
        NSIndexPath sel = *m_selected;
        bool gone = false;
        for (const NSIndexPath& d : deleted) {
            if (d == *m_selected) gone = true;
            if (d.section == m_selected->section && d.row < m_selected->row) --sel.row;
        }
        for (const NSIndexPath& i : inserted)
            if (i.section == sel.section && i.row <= sel.row) ++sel.row;
        if (gone)
            m_selected.reset();
        else
            m_selected = sel;
    }
    // The old counts are saved here because the reload overwrites them, and the check below needs
    // both.
    std::vector<int> before;
    for (const Section& s : m_sections) before.push_back(s.rows);
    const auto selected = m_selected;
    reloadData();
    m_selected = selected;
    if (m_selected && (m_selected->section >= numberOfSections() || m_selected->row >= numberOfRowsInSection(m_selected->section)))
        m_selected.reset();
    for (auto& [path, cell] : m_visible) cell->setSelected(m_selected == path);
    // Report data sources whose counts do not match the change.
    for (int s = 0; s < numberOfSections() && s < static_cast<int>(before.size()); ++s) {
        // A section of 5 rows with one inserted and two deleted should now have 4. A mismatch is
        // only logged; the table goes on with the counts the data source gave.
        int expected = before[s];
        for (const NSIndexPath& i : inserted) expected += i.section == s ? 1 : 0;
        for (const NSIndexPath& d : deleted) expected -= d.section == s ? 1 : 0;
        if (expected != numberOfRowsInSection(s))
            qWarning("table view: section %d has %d rows after the update, %d expected", s, numberOfRowsInSection(s),
                     expected);
    }
}

void UITableView::insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation) {
    (void)animation;
    updateAfterChange(indexPaths, {});
}

void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation) {
    (void)animation;
    updateAfterChange({}, indexPaths);
}

void UITableView::insertSections(const std::vector<int>& sections, UITableViewRowAnimation animation) {
    (void)sections;
    (void)animation;
    // Section changes reload the whole table, so the section numbers passed in are not needed.
    if (m_updateDepth == 0) reloadData();
}

void UITableView::deleteSections(const std::vector<int>& sections, UITableViewRowAnimation animation) {
    (void)sections;
    (void)animation;
    if (m_updateDepth == 0) reloadData();
}

// Blocks may be nested; a counter makes sure only the last endUpdates reloads.
void UITableView::beginUpdates() { ++m_updateDepth; }

void UITableView::endUpdates() {
    // An endUpdates without a matching beginUpdates is ignored, which keeps the counter from going
    // below zero and blocking later reloads.
    if (m_updateDepth == 0) return;
    if (--m_updateDepth == 0) {
        const auto selected = m_selected;
        reloadData();
        m_selected = selected;
        // A section that no longer exists reports zero rows, so this test also drops a selection
        // whose whole section is gone.
        if (m_selected && m_selected->row >= numberOfRowsInSection(m_selected->section)) m_selected.reset();
    }
}

void UITableView::paintWidget(QPainter& painter) { UIScrollView::paintWidget(painter); }

}  // namespace platform
