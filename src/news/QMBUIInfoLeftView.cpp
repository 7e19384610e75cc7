/*
 * Draws a menu as a single table and reports the chosen row to a delegate. The first setFrame
 * builds the table with this object as its data source and delegate; setMyarray then supplies the
 * entries and reloads it. The table asks back for rows, and a tap stores m_selectRow, tells the
 * delegate and reloads, so the highlight is drawn from m_selectRow alone.
 */
#include "news/QMBUIInfoLeftView.h"
#include "core/QMBColorFunctions.h"

#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

#include <algorithm>

using platform::NSIndexPath;
using platform::New;
using platform::UIColor;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UILabel;
using platform::UILineBreakMode;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UITableViewCellSelectionStyleBlue;
using platform::UITableViewCellSelectionStyleNone;
using platform::UITableViewCellStyleDefault;

namespace {

constexpr unsigned kLeftTextColour = 0xC9CACA;
constexpr double kLeftFontSize = 18;
constexpr CGRect kLeftTableFrame{{0, 0}, {222, 642}};
constexpr CGRect kLeftCellBackFrame{{0, 0}, {320, 62}};

// Makes a new view on each call, because a view can sit in only one parent and every cell needs
// its own backgrounds.
std::shared_ptr<UIImageView> leftPaneImage(const char* name) {
    auto view = New<UIImageView>(kLeftCellBackFrame);
    view->setImage(UIImage::imageNamed(name));
    return view;
}

}  // namespace

void QMBUIInfoLeftView::setFrame(CGRect frame) {
    QMBUIBaseView::setFrame(frame);
    LoadPageInfo();
}

void QMBUIInfoLeftView::LoadPageInfo() {
    // The table keeps its size whatever the pane's.
    if (leftTableV) {
        leftTableV->setFrame(kLeftTableFrame);
        return;
    }
    leftTableV = New<UITableView>(kLeftTableFrame);
    leftTableV->setDataSource(this);
    leftTableV->setDelegate(this);
    addSubview(leftTableV);
}

void QMBUIInfoLeftView::setMyarray(const QMBImforItemArray* items) {
    if (!items) return;
    // Copies the array, so entries the caller later adds or removes do not show until this is
    // called again. Entries must not be null, as cellForRowAtIndexPath reads each one directly.
    // m_selectRow is kept, so the same position stays highlighted in the new menu.
    m_items = *items;
    if (leftTableV) leftTableV->reloadData();
}

int QMBUIInfoLeftView::numberOfRowsInSection(UITableView*, int) {
    // Short menus are padded: 4 entries give 15 rows, 20 entries give 20.
    return std::max(static_cast<int>(m_items.size()), kMinRows);
}

double QMBUIInfoLeftView::heightForRowAtIndexPath(UITableView*, NSIndexPath) { return kRowHeight; }

std::shared_ptr<UITableViewCell> QMBUIInfoLeftView::cellForRowAtIndexPath(UITableView* tableView,
                                                                          NSIndexPath indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, "Cell");
    UILabel* label = cell->textLabel();
    // A dequeued cell still carries the look of the row it showed before, so font, backgrounds,
    // selection style and text are set again for every row.
    label->setFont(UIFont::systemFontOfSize(kLeftFontSize));
    label->setBackgroundColor(UIColor::clearColor());
    label->setNumberOfLines(1);
    label->setLineBreakMode(UILineBreakMode::WordWrap);
    cell->setSelectedBackgroundView(leftPaneImage("QMBMenuSelect.png"));
    const int row = indexPath.row;
    // Padding rows leave here before m_items is indexed; with 4 entries, rows 4 to 14 take this
    // branch.
    if (row < 0 || row >= static_cast<int>(m_items.size())) {
        cell->setBackgroundView(leftPaneImage("QMBGrayCellBack.png"));
        cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
        label->setText("");
        return cell;
    }
    cell->setSelectionStyle(UITableViewCellSelectionStyleBlue);
    // The row is known not to be negative here, so the cast to the unsigned type of m_selectRow
    // keeps its value.
    const bool selected = static_cast<std::uint32_t>(row) == m_selectRow;
    cell->setBackgroundView(leftPaneImage(selected ? "QMBMenuSelect.png" : "QMBReportHQTitle.png"));
    label->setTextColor(selected ? UIColor::whiteColor() : UIColorRandom::colorByCOLORREF(kLeftTextColour));
    label->setText(m_items[static_cast<std::size_t>(row)]->m_newscontent);
    return cell;
}

void QMBUIInfoLeftView::didSelectRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) {
    m_selectRow = static_cast<std::uint32_t>(indexPath.row);
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(m_items.size())) return;
    // The delegate is held weakly and may be gone, in which case only the highlight changes. The
    // reload comes after the call, so it also shows whatever the delegate changed, and it repaints
    // both the old and the new row.
    if (QMBUIInfoLeftViewDealEvent* target = delegate.get()) target->DealLeftSelectRow(tableView, indexPath);
    if (leftTableV) leftTableV->reloadData();
}
