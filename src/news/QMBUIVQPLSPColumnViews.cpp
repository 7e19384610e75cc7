/*
 * Fills the rows of the video page's two columns and reports a chosen row to the page. Each
 * cellForRowAtIndexPath works out a cell's look afresh from m_items and m_selectRow, because a
 * recycled cell may have shown another row before. A choice leaves through tellSelection, by a
 * weak pointer, so a column may outlive its page. In the video column, drawing the chosen row also
 * puts its title in the player pane's caption.
 */
#include "news/QMBUIVQPLSPColumnViews.h"

#include "news/QMBUIVQPLSPRightView.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

using platform::NSIndexPath;
using platform::UIColor;
using platform::UIFont;
using platform::UILabel;
using platform::UITableViewCell;
using platform::UITableViewCellStyleDefault;

namespace {

constexpr int kSPIconCount = 3;

}  // namespace

// --- QMBUIVQPLSPLeftView ---

void QMBUIVQPLSPLeftView::initWithFrame(CGRect frame) {
    QMBUIVQPLInfoColumnTable::initWithFrame(frame);
    // Meant to run once for a column: the loop appends, so a second call would leave six names in
    // each icon list instead of three.
    for (int i = 0; i < kSPIconCount; ++i) {
        m_unselectedImages.emplace_back("icon_朔禾视频.png");
        m_selectedImages.emplace_back("icon_朔禾视频_选中.png");
    }
    Images = {"视频", "视频1", "视频2"};
    setBackgroundColor(UIColor::clearColor());
    setSeparatorColor(columnRGB(0x414141));
}

void QMBUIVQPLSPLeftView::setFrame(CGRect frame) {
    QMBUIVQPLInfoColumnTable::setFrame(frame);
    addMenuEdgeLine(frame, pRightView);
}

std::shared_ptr<UITableViewCell> QMBUIVQPLSPLeftView::cellForRowAtIndexPath(UITableView* tableView,
                                                                            NSIndexPath indexPath) {
    auto cell = menuCell(tableView);
    UILabel* label = cell->textLabel();
    // Replaced before the cases split, so a cell that served the chosen row earlier can't keep its
    // menu_bg.png.
    cell->setBackgroundView(columnImage("", CGRectMake(0, 0, 230, 50)));
    const int row = indexPath.row;
    // With three items, rows 0 to 2 pass; row 3 or -1 gets a blank grey cell and returns before
    // m_items is read.
    if (row < 0 || row >= static_cast<int>(m_items.size())) {
        cell->setBackgroundView(columnImage("QMBGrayCellBack.png", CGRectMake(0, 0, 230, 50)));
        label->setText("");
        return cell;
    }
    cell->setSelectedBackgroundView(columnImage("menu_bg.png", CGRectMake(0, 0, 230, 50)));
    label->setText(m_items[row]->m_newscontent);
    label->setNumberOfLines(1);
    const bool selected = row == m_selectRow;
    cell->setSelected(selected);
    if (selected) {
        cell->setBackgroundView(columnImage("menu_bg.png", CGRectMake(0, 0, 230, 50)));
        label->setTextColor(UIColor::whiteColor());
    }
    return cell;
}

void QMBUIVQPLSPLeftView::tellSelection(int row) {
    // If the page is gone the choice is dropped.
    if (QMBUIVQPLSPLeftViewDealEvent* page = leftViewDelegate.get()) page->DealLeftSelectRow(this, row);
}

// --- QMBUIVQPLSPCenterView ---

void QMBUIVQPLSPCenterView::initWithFrame(CGRect frame) {
    QMBUIVQPLInfoColumnTable::initWithFrame(frame);
    setBackgroundColor(UIColor::whiteColor());
    setShowsVerticalScrollIndicator(false);
    setBounces(false);
    // Paging stops the scroll at multiples of the column's height, so rows stay whole at a stop if
    // that height is a multiple of kRowHeight: 550 shows ten rows of 55.
    setPagingEnabled(true);
}

std::shared_ptr<UITableViewCell> QMBUIVQPLSPCenterView::cellForRowAtIndexPath(UITableView* tableView,
                                                                              NSIndexPath indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, "Cell");
    UILabel* label = cell->textLabel();
    // A reused cell may come from the chosen row with white text, so the plain look is set first
    // and the chosen row overrides the colour at the end.
    label->setFont(UIFont::systemFontOfSize(16));
    label->setTextColor(UIColor::blackColor());
    label->setBackgroundColor(UIColor::clearColor());
    const int row = indexPath.row;
    if (row < 0 || row >= static_cast<int>(m_items.size())) {
        label->setText("");
        // The arrow of the cell's earlier row would otherwise stay on a blank one.
        cell->setAccessoryView(nullptr);
        return cell;
    }
    const bool selected = row == m_selectRow;
    cell->setAccessoryView(rowArrow(selected));
    const double width = bounds().size.width;
    cell->setSelectedBackgroundView(columnImage("资讯选中背景.png", CGRectMake(0, 0, width, 55)));
    cell->setBackgroundView(columnImage(selected ? "资讯选中背景.png" : "", CGRectMake(0, 0, width, 55)));
    const std::string& title = m_items[row]->m_newscontent;
    label->setText(title);
    label->setNumberOfLines(1);
    if (selected) label->setTextColor(UIColor::whiteColor());
    // The caption names the chosen video, not whichever row was drawn last.
    if (selected)
        if (QMBUIVQPLSPRightView* pane = captionPane.get()) pane->setCaption(title);
    return cell;
}

void QMBUIVQPLSPCenterView::tellSelection(int row) {
    if (QMBUIVQPLSPCenterViewDealEvent* page = centerViewDelegate.get()) page->DealCenterViewSelectRow(this, row);
}
