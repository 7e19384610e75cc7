/*
 * Draws and handles two menu tables, a left column and a middle list, each view being data source
 * and delegate of the table inside it. Entries come in through setMyArray, which reloads the
 * table; the table then asks back for row count, heights and cells. A tap stores the selection in
 * the view's own numbers and tells a weakly held delegate. The highlight is painted from those
 * numbers while a cell is built, so a change shows only after a reload. The left column borrows
 * its list, while the middle one holds a copy.
 */
#include "home/ordercenter/VQPLOrderCenterLeftView.h"

#include "core/QMBColorFunctions.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"

using platform::NSIndexPath;
using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UILabel;
using platform::UILineBreakMode;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UITableViewCellSeparatorStyleNone;
using platform::UITableViewCellStyleDefault;
using platform::UITextAlignment;

namespace {

constexpr const char* kLeftCellIdentifier = "Cell";
constexpr CGRect kRowBackFrame{{0, 0}, {320, 62}};

// Makes a new image view on each call because a view can sit under one parent at a time; sharing
// one between rows would pull it out of the previous cell.
std::shared_ptr<UIImageView> menuRowBack(const char* name) {
    auto view = New<UIImageView>(kRowBackFrame);
    view->setImage(UIImage::imageNamed(name));
    return view;
}

}  // namespace

// ---- left column ----

void VQPLOrderCenterLeftView::initWithFrame(CGRect frame) {
    QMBUIBaseView::initWithFrame(frame);
    backGroundImage = New<UIImageView>();
    backGroundImage->setImage(UIImage::imageNamed("OC_LeftBackgrnd.png"));
    leftTableView = New<UITableView>();
    leftTableView->setDataSource(this);
    leftTableView->setDelegate(this);
    leftTableView->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    leftTableView->setSeparatorColor(UIColorRandom::colorByVCRed(232, 199, 145));
    leftTableView->setBackgroundColor(UIColor::clearColor());
    // The picture goes in first and the table, with its clear background, on top of it, so the
    // picture shows behind the rows.
    addSubview(backGroundImage);
    addSubview(leftTableView);
    // Must be true before adjustView runs, which otherwise returns at once and leaves both
    // subviews without their frames.
    bInit = true;
    adjustView(frame.size);
}

void VQPLOrderCenterLeftView::setFrame(CGRect frame) {
    QMBUIBaseView::setFrame(frame);
    adjustView(frame.size);
}

void VQPLOrderCenterLeftView::adjustView(CGSize size) {
    // A frame change can arrive while the base class is still being set up, before the picture and
    // the table exist; the flag keeps such a call away from the null pointers.
    if (!bInit) return;
    backGroundImage->setFrame(CGRectMake(0, 0, size.width, size.height));
    // The table stops 2 points short of the right edge, so a strip of the picture stays visible
    // there: a column 201 wide gets a table 199 wide.
    leftTableView->setFrame(CGRectMake(0, 0, size.width - 2, size.height));
}

// Keeps the address and makes no copy, so the list must stay alive for as long as this view may
// draw from it. After rebuilding the same list the caller has to call again, because the reload
// here is what makes the table count the rows anew. A null leaves the former list in place.
void VQPLOrderCenterLeftView::setMyArray(const VQPLServiceInfoArray* items) {
    if (!items) return;
    leftArray = items;
    if (leftTableView) leftTableView->reloadData();
}

int VQPLOrderCenterLeftView::numberOfRowsInSection(UITableView*, int) {
    return leftArray ? static_cast<int>(leftArray->size()) : 0;
}

double VQPLOrderCenterLeftView::heightForRowAtIndexPath(UITableView*, NSIndexPath) { return kRowHeight; }

std::shared_ptr<UITableViewCell> VQPLOrderCenterLeftView::cellForRowAtIndexPath(UITableView* tableView,
                                                                                NSIndexPath indexPath) {
    // A dequeued cell still carries the look of the row it showed before, so text, colours and
    // backgrounds are set anew on each path below.
    auto cell = tableView->dequeueReusableCellWithIdentifier(kLeftCellIdentifier);
    if (!cell) cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, kLeftCellIdentifier);
    UILabel* label = cell->textLabel();
    label->setBackgroundColor(UIColor::clearColor());
    label->setNumberOfLines(1);
    label->setLineBreakMode(UILineBreakMode::WordWrap);
    cell->setSelectedBackgroundView(menuRowBack("OC_LeftBackgrnd.png"));
    // Icon and accessory are cleared for the paths that set neither: a top item gets no arrow, and
    // one with an empty icon name gets no picture.
    cell->imageView()->setImage(nullptr);
    cell->setAccessoryView(nullptr);
    const int row = indexPath.row;
    // The list belongs to someone else and may have become shorter since the table last counted
    // it; a row past its end is drawn blank instead of being read.
    if (!leftArray || row < 0 || row >= static_cast<int>(leftArray->size())) {
        cell->setBackgroundView(menuRowBack("OC_LeftMenuNullBackgrnd.png"));
        cell->setSelectedBackgroundView(menuRowBack("OC_LeftMenuNullBackgrnd"));
        label->setText("");
        return cell;
    }
    const VQPLServiceInfo& item = *(*leftArray)[static_cast<std::size_t>(row)];
    label->setText(item.strCategoryTitle);
    if (item.bIsChild) {
        label->setTextAlignment(UITextAlignment::Center);
        label->setFont(UIFont::systemFontOfSize(14));
        const bool selected = m_selSecondIndex == item.SubNumber();
        cell->setBackgroundView(menuRowBack(selected ? "OC_LeftSubMenuBackHL.png" : "OC_LeftMenuNullBackgrnd.png"));
        label->setTextColor(selected ? UIColorRandom::colorByVCRed(189, 48, 18) : UIColorRandom::colorByVCRed(95, 59, 35));
        // A reused cell had its accessory taken above, so each sub-item row gets its arrow.
        auto arrow = UIButton::buttonWithType(UIButtonTypeCustom);
        arrow->setFrame(CGRectMake(2, 2, 9, 13));
        arrow->setImage(UIImage::imageNamed("OC_ArrowIcon.png"), UIControlStateNormal);
        arrow->setEnabled(false);
        arrow->setTag(kArrowTag + row);
        cell->setAccessoryView(arrow);
        return cell;
    }
    label->setTextAlignment(UITextAlignment::Left);
    label->setFont(UIFont::systemFontOfSize(16));
    // A tap on a sub-item stores its top number too, so its parent stays lit. After a tap on
    // sub-item 2 of top item 3 the stored numbers are 3 and 2, and both rows are drawn
    // highlighted.
    const bool selected = m_selFirstIndex == item.TopNumber();
    cell->setBackgroundView(menuRowBack(selected ? "OC_LeftMenuBackgrndHL.png" : "OC_LeftMenuBackgrnd.png"));
    label->setTextColor(selected ? UIColorRandom::colorByVCRed(21, 12, 5) : UIColorRandom::colorByVCRed(254, 255, 255));
    const std::string& icon = selected ? item.strHLIconName : item.strIconName;
    if (!icon.empty()) cell->imageView()->setImage(UIImage::imageNamed(icon));
    return cell;
}

void VQPLOrderCenterLeftView::didSelectRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) {
    m_selectRow = indexPath.row;
    // The platform's table forgets its selection when it reloads; ours keeps
    // it, and its selected background would hide the lit row's.
    tableView->deselectRowAtIndexPath(indexPath, false);
    if (!leftArray || indexPath.row < 0 || indexPath.row >= static_cast<int>(leftArray->size())) return;
    // The entry is held: the delegate may hand the column a new list.
    const std::shared_ptr<VQPLServiceInfo> item = (*leftArray)[static_cast<std::size_t>(indexPath.row)];
    m_selFirstIndex = item->TopNumber();
    // A top item stores -1 for "no sub-item", which drops the highlight of a sub-item tapped
    // earlier.
    m_selSecondIndex = item->bIsChild ? item->SubNumber() : -1;
    // The selection numbers are stored before this call because the delegate may call setMyArray,
    // and the reload in there already paints the rows from them.
    if (OrderCenterLeftViewDealEvent* target = m_delegate.get()) target->DealLeftSelectRow(this, indexPath);
    // For these two items the reload is left to the delegate: the controller's ShowView reaches
    // setMyArray through HandLeftList when the item has children. A delegate that does not hand
    // over a list here leaves the old highlight on screen.
    const bool expands = !item->bIsChild && (item->TopNumber() == 3 || item->TopNumber() == 5);
    if (!expands) tableView->reloadData();
}

// ---- middle list ----

void VQPLOrderCenterMidView::setFrame(CGRect frame) {
    QMBUIBaseView::setFrame(frame);
    const CGRect fill = CGRectMake(0, 0, frame.size.width, frame.size.height);
    // The table is made once and has its data source from the start, so a list given to setMyArray
    // before the first frame change is picked up when the table asks for its rows.
    if (!midTableView) {
        midTableView = New<UITableView>(fill);
        midTableView->setDataSource(this);
        midTableView->setDelegate(this);
        addSubview(midTableView);
        AddObject(midTableView);
    }
    // The view's creation is already a frame change here: the table follows later ones.
    midTableView->setFrame(fill);
}

// Copies the array but shares the entries, so later insertions or removals in the caller's list
// need another call. The selected row number is kept, and the same position is lit in the new
// list.
void VQPLOrderCenterMidView::setMyArray(const VQPLServiceInfoArray& items) {
    midArray = items;
    if (midTableView) midTableView->reloadData();
}

int VQPLOrderCenterMidView::numberOfRowsInSection(UITableView*, int) { return static_cast<int>(midArray.size()); }

double VQPLOrderCenterMidView::heightForRowAtIndexPath(UITableView*, NSIndexPath) { return kRowHeight; }

std::shared_ptr<UITableViewCell> VQPLOrderCenterMidView::cellForRowAtIndexPath(UITableView* tableView,
                                                                               NSIndexPath indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kLeftCellIdentifier);
    if (!cell) cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, kLeftCellIdentifier);
    const int row = indexPath.row;
    // The stored row starts at 0, so the first row is drawn selected before a tap has happened.
    const bool selected = static_cast<std::uint32_t>(row) == m_selectRow;
    UILabel* label = cell->textLabel();
    label->setFont(UIFont::systemFontOfSize(18));
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextColor(selected ? UIColor::whiteColor() : UIColorRandom::colorByVCRed(89, 87, 87));
    if (row >= 0 && row < static_cast<int>(midArray.size()))
        label->setText(midArray[static_cast<std::size_t>(row)]->strCategoryTitle);
    auto accessory = UIButton::buttonWithType(UIButtonTypeCustom);
    accessory->setFrame(CGRectMake(2, 2, 40, 40));
    // The button is decoration and has no target; a tap on the row is handled by
    // didSelectRowAtIndexPath.
    accessory->setEnabled(false);
    accessory->setTag(10000 + row);
    accessory->setImage(UIImage::imageNamed(selected ? "QMBAccessButtonF.png" : "QMBAccessButtonB.png"),
                        UIControlStateNormal);
    cell->setAccessoryView(accessory);
    cell->setBackgroundView(menuRowBack(selected ? "QMBZXCenterSelected.png" : "QMBZXCenterIndex.png"));
    cell->setSelectedBackgroundView(menuRowBack("QMBZXCenterSelected.png"));
    return cell;
}

void VQPLOrderCenterMidView::didSelectRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) {
    m_selectRow = static_cast<std::uint32_t>(indexPath.row);
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(midArray.size())) {
        if (OrderCenterMidViewDealEvent* target = m_delegate.get()) target->DealMidSelectRow(this, indexPath);
    }
    // Repaints the row that lost the highlight along with the new one: going from row 0 to row 2,
    // row 0 turns grey again and row 2 white. It comes after the delegate call, so list changes
    // made there are drawn too.
    tableView->reloadData();
}
