/*
 * Shows a shared array of packages as table rows and reports searches and orders to a delegate.
 * The search text goes out through the delegate, and rows come in through setMyArray, which
 * reloads the table. While filling a cell, the table callback writes the row number into the order
 * button's tag; the click handler reads it back to find the record. The layout also reloads the
 * table, since new cells take their width from it.
 */
#include "home/ordercenter/ServiceSearchSubView.h"

#include "core/QMBColorFunctions.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

using platform::NSIndexPath;
using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIControlStateSelected;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UILabel;
using platform::UILineBreakMode;
using platform::UISearchBar;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UITableViewCellSelectionStyleNone;
using platform::UITableViewCellStyleDefault;
using platform::UITextAlignment;
using platform::UIViewAutoresizingFlexibleHeight;
using platform::UIViewAutoresizingFlexibleWidth;

namespace {

constexpr const char* kCellIdentifier = "Cell";
// Bases for the tags of a row's two labels, with kOrderButtonTag as the third. Row 12 gets 10012,
// 20012 and 30012; the ranges stay apart as long as there are fewer than 10000 rows.
constexpr int kNameLabelTag = 10000;
constexpr int kDescLabelTag = 20000;
constexpr double kOrderButtonWidth = 90;
constexpr double kOrderButtonHeight = 31;

// Makes a new view on each call, because a view can sit in only one place and a cell needs
// separate normal and selected backgrounds.
std::shared_ptr<UIImageView> searchRowBack(const char* name) {
    auto view = New<UIImageView>();
    view->setImage(UIImage::imageNamed(name));
    return view;
}

}  // namespace

// ---- row cell ----

VQPLMyTableViewCell::VQPLMyTableViewCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyleDefault, reuseIdentifier) {}

void VQPLMyTableViewCell::initWithFrame(CGRect frame) {
    UITableViewCell::initWithFrame(frame);
    myLabel1 = New<UILabel>();
    myLabel1->setFont(UIFont::boldSystemFontOfSize(15));
    myLabel1->setBackgroundColor(UIColor::clearColor());
    myLabel1->setTextAlignment(UITextAlignment::Left);
    myLabel1->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // This tag and the two below are starting values; cellForRowAtIndexPath replaces them with
    // tags that depend on the row.
    myLabel1->setTag(9999);
    myLabel2 = New<UILabel>();
    myLabel2->setFont(UIFont::systemFontOfSize(13));
    myLabel2->setNumberOfLines(0);
    myLabel2->setBackgroundColor(UIColor::clearColor());
    myLabel2->setTextAlignment(UITextAlignment::Left);
    myLabel2->setAutoresizingMask(UIViewAutoresizingFlexibleHeight);
    myLabel2->setTag(9998);
    myButton1 = UIButton::buttonWithType(UIButtonTypeCustom);
    myButton1->setBackgroundColor(UIColor::clearColor());
    myButton1->setBackgroundImage(UIImage::imageNamed("OC_SearchOrderButton.png"), UIControlStateNormal);
    myButton1->setBackgroundImage(UIImage::imageNamed("OC_SearchOrderButton.png"), UIControlStateSelected);
    myButton1->setBackgroundImage(UIImage::imageNamed("OC_SearchOrderButtonHL.png"), UIControlStateHighlighted);
    myButton1->setTag(9997);
    contentView()->addSubview(myLabel1);
    contentView()->addSubview(myLabel2);
    contentView()->addSubview(myButton1);
    layoutParts(frame.size);
}

void VQPLMyTableViewCell::setFrame(CGRect frame) {
    UITableViewCell::setFrame(frame);
    layoutParts(frame.size);
}

// Splits the width into a quarter for the name, a half for the description and a quarter with the
// button centred in it. For a cell of 800 by 84 the name spans 5 to 200, the description 205 to
// 600, and the button starts at x = 600 + (200 - 90) / 2 = 655 and y = 26.5. The null tests allow
// a frame change that comes before initWithFrame has made the parts.
void VQPLMyTableViewCell::layoutParts(CGSize size) {
    const double w = size.width;
    const double h = size.height;
    if (myLabel1) myLabel1->setFrame(CGRectMake(5, 0, w / 4 - 5, h));
    if (myLabel2) myLabel2->setFrame(CGRectMake(w / 4 + 5, 0, w / 2 - 5, h));
    if (myButton1)
        myButton1->setFrame(CGRectMake(3 * w / 4 + (w / 4 - kOrderButtonWidth) / 2, (h - kOrderButtonHeight) / 2,
                                       kOrderButtonWidth, kOrderButtonHeight));
}

void VQPLMyUISearchBar::initWithFrame(CGRect frame) {
    UISearchBar::initWithFrame(frame);
    setDrawsBackground(false);
}

// ---- pane ----

void ServiceSearchSubView::initWithFrame(CGRect frame) {
    QMBUIBaseView::initWithFrame(frame);
    backGroundImage = New<UIImageView>();
    searchTableView = New<UITableView>();
    // The table can ask for rows from here on, even before a search: with no array set,
    // numberOfRowsInSection answers 0.
    searchTableView->setDataSource(this);
    searchTableView->setDelegate(this);
    searchTableView->setBackgroundColor(UIColor::clearColor());
    searchTableView->setSeparatorColor(UIColorRandom::colorByVCRed(238, 216, 177));
    // This frame is only a start; adjustView below sets the one that fits the pane's shape.
    theSearchBar = New<UISearchBar>(CGRectMake(465, 22, 342, 22));
    theSearchBar->setBackgroundColor(UIColor::clearColor());
    theSearchBar->setDrawsBackground(false);
    theSearchBar->setPlaceholder("请输入栏目名称");
    theSearchBar->setDelegate(this);
    titleLabel = New<UILabel>();
    titleLabel->setText("服务套餐搜索");
    titleLabel->setTextColor(UIColor::whiteColor());
    titleLabel->setBackgroundColor(UIColor::clearColor());
    titleLabel->setFont(UIFont::systemFontOfSize(16));
    titleLabel->setNumberOfLines(0);
    titleLabel->setLineBreakMode(UILineBreakMode::CharacterWrap);
    // Opens adjustView, which uses the four views without null tests and so must not run its
    // layout before this point.
    bInit = true;
    adjustView(frame);
    addSubview(backGroundImage);
    addSubview(searchTableView);
    addSubview(theSearchBar);
    addSubview(titleLabel);
}

void ServiceSearchSubView::setFrame(CGRect frame) {
    adjustView(frame);
    QMBUIBaseView::setFrame(frame);
}

void ServiceSearchSubView::adjustView(CGRect frame) {
    if (!bInit) return;
    const double w = frame.size.width;
    const double h = frame.size.height;
    // A square frame counts as portrait.
    const bool portrait = w <= h;
    backGroundImage->setFrame(CGRectMake(10, 10, w - 20, h - 20));
    backGroundImage->setImage(
        UIImage::imageNamed(portrait ? "OC_SearchVertBackgrnd_1.png" : "OC_SearchBackgrnd_1.png"));
    // Starts at 55 to clear the title and search bar, and ends at h - 15, 5 points above the lower
    // edge of the background.
    searchTableView->setFrame(CGRectMake(10, 55, w - 20, h - 70));
    // Must be set before reloadData, because cellForRowAtIndexPath makes new cells at this width.
    // The fraction is cut off.
    nTableWidth = static_cast<int>(w - 20);
    nTableHeight = static_cast<int>(h - 20);
    searchTableView->reloadData();
    theSearchBar->setFrame(portrait ? CGRectMake(273, 22, 280, 22) : CGRectMake(465, 22, 342, 22));
    titleLabel->setFrame(CGRectMake(20, 20, 200, 20));
}

void ServiceSearchSubView::setMyArray(const std::shared_ptr<VQPLSearchDataArray>& rows) {
    // A null pointer leaves the present rows in place; to clear the table, pass an empty array.
    if (!rows) return;
    // The array is shared, not copied. If its owner changes it later, the table needs another
    // reload to match.
    pkgArray = rows;
    if (searchTableView) searchTableView->reloadData();
}

void ServiceSearchSubView::OnOrderButtonClicked(UIButton* sender) {
    if (!sender || !pkgArray) return;
    // Undoes the tagging done in cellForRowAtIndexPath: tag 30002 is row 2, the third record.
    const int row = sender->tag() - kOrderButtonTag;
    // The shared array may have become shorter since the button was tagged, so the row is checked
    // against its present size.
    if (row < 0 || row >= static_cast<int>(pkgArray->size())) return;
    const VQPLSearchData& data = *(*pkgArray)[static_cast<std::size_t>(row)];
    // Id and type are passed on as optionals, so the delegate has to deal with an absent one.
    if (ServiceSearchDelegate* target = m_delegate.get()) target->JumpToOrderPage(data.strPackId, data.strDZLX);
}

void ServiceSearchSubView::searchBarSearchButtonClicked(UISearchBar* searchBar) {
    // Gives up the keyboard focus first, so the keyboard is dismissed whether or not a delegate
    // takes the search.
    searchBar->resignFirstResponder();
    if (ServiceSearchDelegate* target = m_delegate.get()) target->OnStartSearch(searchBar->text());
}

// Clears the text only; the rows found earlier stay in the table.
void ServiceSearchSubView::searchBarCancelButtonClicked(UISearchBar* searchBar) { searchBar->setText(""); }

int ServiceSearchSubView::numberOfRowsInSection(UITableView*, int) {
    return pkgArray ? static_cast<int>(pkgArray->size()) : 0;
}

double ServiceSearchSubView::heightForRowAtIndexPath(UITableView*, NSIndexPath) { return kRowHeight; }

std::shared_ptr<UITableViewCell> ServiceSearchSubView::cellForRowAtIndexPath(UITableView* tableView,
                                                                             NSIndexPath indexPath) {
    // The cast gives null both when no cell is waiting for reuse and when the waiting one is of
    // another type; either way a new cell is made below.
    std::shared_ptr<VQPLMyTableViewCell> cell =
        std::dynamic_pointer_cast<VQPLMyTableViewCell>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = New<VQPLMyTableViewCell>(CGRectMake(0, 0, nTableWidth, kRowHeight), std::string(kCellIdentifier));
    const int row = indexPath.row;
    // Stripes the table by row parity. The selected background uses the same image, so selecting a
    // row doesn't change its look.
    const char* back = row % 2 == 0 ? "OC_SearchTableBodyBack2.png" : "OC_SearchTableBodyBack.png";
    cell->setBackgroundView(searchRowBack(back));
    cell->setSelectedBackgroundView(searchRowBack(back));
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    cell->myLabel1->setTag(kNameLabelTag + row);
    cell->myLabel2->setTag(kDescLabelTag + row);
    // Has to be written on every pass, since a reused cell still carries the tag of its earlier
    // row and would order the wrong package.
    cell->myButton1->setTag(kOrderButtonTag + row);
    // Drops the target left from the cell's earlier use, so one handler is registered however
    // often the cell is reused.
    cell->myButton1->removeAllTargets();
    cell->myButton1->addTarget(this, &ServiceSearchSubView::OnOrderButtonClicked, UIControlEventTouchUpInside);
    cell->myLabel1->setTextColor(UIColorRandom::colorByVCRed(28, 180, 167));
    cell->myLabel2->setTextColor(UIColor::blackColor());
    // Guards the lookup, as the row comes from the table while the array can be changed from
    // outside.
    if (pkgArray && row >= 0 && row < static_cast<int>(pkgArray->size())) {
        const VQPLSearchData& data = *(*pkgArray)[static_cast<std::size_t>(row)];
        // An absent name or description is written as empty text, which also wipes what a reused
        // cell showed before.
        cell->myLabel1->setText(data.strPackName.value_or(""));
        cell->myLabel2->setText(data.strPackDesc.value_or(""));
    }
    return cell;
}
