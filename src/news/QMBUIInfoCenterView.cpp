/*
 * Draws a titled list pane and reports taps on its rows and its two buttons to a weakly held
 * delegate. Setting the frame builds the subviews on first use and lays them out; setMyarray then
 * fills the table, which asks back for row counts and cells. The list and the selected row index
 * are the state the cells are drawn from, so a change to either shows after a reload. Rows past
 * the end of the list are blank filler.
 */
#include "news/QMBUIInfoCenterView.h"
#include "core/QMBColorFunctions.h"

#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UITableViewCell.h"

#include <algorithm>

using platform::NSIndexPath;
using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UILabel;
using platform::UILineBreakMode;
using platform::UINavigationBar;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UITableViewCellSelectionStyleBlue;
using platform::UITableViewCellSelectionStyleNone;
using platform::UITableViewCellStyleDefault;

namespace {

constexpr unsigned kCenterTextColour = 0x595757;
constexpr double kCenterFontSize = 18;
constexpr CGRect kCenterCellBackFrame{{0, 0}, {320, 62}};
constexpr CGRect kCenterAccessoryFrame{{2, 2}, {40, 40}};
constexpr CGRect kCenterAccessoryHolder{{0, 0}, {44, 44}};
constexpr double kTitleX = 8;

// Makes a new image view per call, since a view can sit in just one parent and each cell needs its
// own.
std::shared_ptr<UIImageView> centerPaneImage(const char* name) {
    auto view = New<UIImageView>(kCenterCellBackFrame);
    view->setImage(UIImage::imageNamed(name));
    return view;
}

// The frame stays zero here; LoadPageInfo sets it from the pane's width.
std::shared_ptr<UIButton> centerPaneButton(const char* image) {
    auto button = std::make_shared<UIButton>(UIButtonTypeCustom);
    button->initWithFrame(CGRectZero);
    button->setImage(UIImage::imageNamed(image), UIControlStateNormal);
    return button;
}

}  // namespace

void QMBUIInfoCenterView::setFrame(CGRect frame) {
    QMBUIBaseView::setFrame(frame);
    LoadPageInfo();
}

void QMBUIInfoCenterView::LoadPageInfo() {
    const double w = frame().size.width;
    const double h = frame().size.height;
    // The bar stands for the whole set: all the subviews are created together, so testing one is
    // enough. The order of adding matters, as later views lie on top: the image covers the bar,
    // and the label and buttons lie over the image.
    if (!navBar) {
        navBar = New<UINavigationBar>(CGRectZero);
        navImage = New<UIImageView>(CGRectZero);
        navImage->setImage(UIImage::imageNamed("QMBZXnavBar.png"));
        navBarLabel = New<UILabel>(CGRectZero);
        navBarLabel->setBackgroundColor(UIColor::clearColor());
        upButton = centerPaneButton("QMBUIZXupButton.png");
        upButton->addTarget(this, &QMBUIInfoCenterView::upPage, UIControlEventTouchUpInside);
        downButton = centerPaneButton("QMBUIZXdownButton.png");
        downButton->addTarget(this, &QMBUIInfoCenterView::downPage, UIControlEventTouchUpInside);
        centerTableV = New<UITableView>(CGRectZero);
        centerTableV->setDataSource(this);
        centerTableV->setDelegate(this);
        addSubview(navBar);
        addSubview(navImage);
        addSubview(navBarLabel);
        addSubview(upButton);
        addSubview(downButton);
        addSubview(centerTableV);
    }
    navBar->setFrame(CGRectMake(0, 0, w, kBarHeight));
    navImage->setFrame(CGRectMake(0, 0, w, kBarHeight));
    // For a pane 320 wide the title runs from 8 to 168, the up button from 250 to 270 and the down
    // button from 290 to 310.
    navBarLabel->setFrame(CGRectMake(kTitleX, 0, w / 2, kBarHeight));
    upButton->setFrame(CGRectMake(w - 70, 0, 20, kBarHeight));
    downButton->setFrame(CGRectMake(w - 30, 0, 20, kBarHeight));
    // A pane lower than the bar gives the table height 0 instead of a negative one.
    centerTableV->setFrame(CGRectMake(0, kBarHeight, w, std::max(0.0, h - kBarHeight)));
}

void QMBUIInfoCenterView::setMyarray(const QMBImforItemArray* items) {
    if (!items) return;
    // The array is copied, so later additions to or removals from the caller's array do not change
    // the row count here. The table may not exist yet; it then reads the copy once it is built.
    m_items = *items;
    m_selectRow = 0;
    if (centerTableV) centerTableV->reloadData();
}

void QMBUIInfoCenterView::upPage() {
    // The delegate is held weakly, so the tap is dropped when it is gone. It can tell up from down
    // by comparing the button with upButton and downButton.
    if (QMBUIInfoCenterViewDealEvent* target = delegate.get()) target->DealCenterViewButton(this, upButton.get());
}

void QMBUIInfoCenterView::downPage() {
    if (QMBUIInfoCenterViewDealEvent* target = delegate.get()) target->DealCenterViewButton(this, downButton.get());
}

int QMBUIInfoCenterView::numberOfRowsInSection(UITableView*, int) {
    // Three items still give 20 rows, 17 of them blank; 25 items give 25. The other table methods
    // therefore have to check a row against the list before using it as an index.
    return std::max(static_cast<int>(m_items.size()), kMinRows);
}

double QMBUIInfoCenterView::heightForRowAtIndexPath(UITableView*, NSIndexPath) { return kRowHeight; }

// A reused cell still carries the look of its former row, so everything that depends on the row is
// set again on each call, for blank rows too.
std::shared_ptr<UITableViewCell> QMBUIInfoCenterView::cellForRowAtIndexPath(UITableView* tableView,
                                                                            NSIndexPath indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, "Cell");
    const int row = indexPath.row;
    UILabel* label = cell->textLabel();
    label->setFont(UIFont::systemFontOfSize(kCenterFontSize));
    label->setBackgroundColor(UIColor::clearColor());
    label->setNumberOfLines(1);
    label->setLineBreakMode(UILineBreakMode::WordWrap);
    cell->setSelectedBackgroundView(centerPaneImage("QMBZXCenterSelected.png"));

    // The accessory is a picture only, on a holder of the cell's; a reused
    // cell brings its own.
    std::shared_ptr<UIButton> accessory;
    if (UIView* holder = cell->accessoryView(); holder && !holder->subviews().empty())
        accessory = std::dynamic_pointer_cast<UIButton>(holder->subviews().front());
    if (!accessory) {
        auto holder = New<UIView>(kCenterAccessoryHolder);
        holder->setBackgroundColor(UIColor::clearColor());
        accessory = std::make_shared<UIButton>(UIButtonTypeCustom);
        accessory->initWithFrame(kCenterAccessoryFrame);
        accessory->setEnabled(false);
        holder->addSubview(accessory);
        cell->setAccessoryView(holder);
    }
    // The tag follows the row the cell now shows: row 3 gets 10003.
    accessory->setTag(kAccessoryTag + row);

    const bool entry = row >= 0 && row < static_cast<int>(m_items.size());
    // Testing entry first keeps an empty list from highlighting blank row 0, which is what
    // m_selectRow holds after setMyarray.
    const bool selected = entry && static_cast<std::uint32_t>(row) == m_selectRow;
    accessory->setImage(UIImage::imageNamed(selected ? "QMBAccessButtonF.png" : "QMBAccessButtonB.png"),
                        UIControlStateNormal);
    accessory->setHidden(!entry);
    cell->setSelectionStyle(entry ? UITableViewCellSelectionStyleBlue : UITableViewCellSelectionStyleNone);
    cell->setBackgroundView(centerPaneImage(selected ? "QMBZXCenterSelected.png" : "QMBZXCenterIndex.png"));
    label->setTextColor(selected ? UIColor::whiteColor() : UIColorRandom::colorByCOLORREF(kCenterTextColour));
    // The list is indexed for real entries alone; a filler row gets an empty text, which also
    // wipes what a reused cell showed.
    label->setText(entry ? m_items[static_cast<std::size_t>(row)]->m_newscontent : std::string());
    return cell;
}

void QMBUIInfoCenterView::didSelectRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) {
    m_selectRow = static_cast<std::uint32_t>(indexPath.row);
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(m_items.size())) return;
    // The new selection is already stored, so the delegate can read it from m_selectRow. If it
    // answers by calling setMyarray, the selection returns to row 0.
    if (QMBUIInfoCenterViewDealEvent* target = delegate.get()) target->DealCenterSelectRow(tableView, indexPath);
    // Repaints both the row that lost the highlight and the one that gained it, since the cells
    // take it from m_selectRow.
    if (centerTableV) centerTableV->reloadData();
}
