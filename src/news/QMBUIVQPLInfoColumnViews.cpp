/*
 * Fills the three news columns with cells and turns touches on them into either a row choice or a
 * drag for the page. setMyarray copies the list, lets the column prepare its texts and reloads;
 * the row count query then lays the bands that getSubViewIndex searches. A touch runs through
 * touchesBegan, touchesMoved and touchesEnded, which share isMove, and only one that has not moved
 * reaches selectAt, which reloads and calls tellSelection. The subclasses supply row height, cells
 * and the delegate call. initWithFrame has to run before a list is set, since it makes the table
 * its own data source and delegate.
 */
#include "news/QMBUIVQPLInfoColumnViews.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBColorFunctions.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

#include <array>

using platform::NSIndexPath;
using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlStateNormal;
using platform::UIEvent;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UILabel;
using platform::UITableViewCell;
using platform::UITableViewCellAccessoryNone;
using platform::UITableViewCellSeparatorStyleNone;
using platform::UITableViewCellSeparatorStyleSingleLine;
using platform::UITableViewCellStyleDefault;
using platform::UITextAlignment;
using platform::UITouch;
using platform::UITouchSet;
using platform::UIView;

namespace {

// An empty touch set gives the point (0, 0), so callers need no null check of their own.
CGPoint columnTouchPoint(const UITouchSet& touches, const UIView* view) {
    UITouch* touch = touches.anyObject();
    return touch ? touch->locationInView(view) : CGPointMake(0, 0);
}

// One menu entry: the item text it belongs to, which has to match exactly, and the file names of
// its plain and its chosen icon.
struct LeftMenuIcon {
    const char* title;
    const char* image;
    const char* selected;
};

// The position in this table is also the index into Images, m_unselectedImages and
// m_selectedImages. The last entry doubles as the fallback for unknown titles, so a new one
// belongs before it. The size has to match the list: a larger number would leave null pointers,
// from which no std::string can be built.
constexpr std::array<LeftMenuIcon, 14> kLeftMenuIcons = {{
    {"港澳资讯", "持仓股资讯.png", "持仓股资讯_hover.png"},
    {"实时资讯", "实时资讯.png", "实时资讯_hover.png"},
    {"交易备忘", "交易备忘.png", "交易备忘_hover.png"},
    {"高层内参", "高层内参.png", "高层内参_hover.png"},
    {"证券特情", "证券特色.png", "证券特色_hover.png"},
    {"国际资讯", "国际资讯.png", "国际资讯_hover.png"},
    {"精华周刊", "精华周刊.png", "精华周刊_hover.png"},
    {"投资组合", "投资组合.png", "投资组合_hover.png"},
    {"朔禾视点", "朔禾视点.png", "朔禾视点_hover.png"},
    {"朔禾特色研究", "朔禾特色研究.png", "朔禾特色研究_hover.png"},
    {"投资工具", "投资工具.png", "投资工具_hover.png"},
    {"投资学堂", "投资学堂.png", "投资学堂_hover.png"},
    {"视频", "icon_朔禾视频.png", "icon_朔禾视频_选中.png"},
    {"自选股资讯", "自选股资讯.png", "自选股资讯_hover.png"},
}};

}  // namespace

// --- QMBUIVQPLInfoColumnTable ---

void QMBUIVQPLInfoColumnTable::initWithFrame(CGRect frame) {
    UITableView::initWithFrame(frame);
    setDataSource(this);
    setDelegate(this);
    setDirectionalLockEnabled(true);
    setShowsHorizontalScrollIndicator(false);
    // The page must hear a touch as it begins, not once the table has
    // decided that it is no scroll.
    setDelaysContentTouches(false);
}

// Replaces the list and the chosen row together; a null list leaves both as they were. index is
// stored unchecked, and a value such as -1 simply matches no row when the cells are built.
void QMBUIVQPLInfoColumnTable::setMyarray(const QMBImforItemArray* items, int index) {
    if (!items) {
        QMBCMacFilePath::WriteLog("news columns: no list to show");
        return;
    }
    m_items = *items;
    m_selectRow = index;
    // Has to come before the reload, because the article list's cells read titleArray and
    // dateArray, which are rebuilt here.
    itemsChanged();
    reloadData();
}

// Besides answering the count, this query keeps the bands in step with the list, so the hit test
// depends on the table having asked it. Bands are added by ascending row, an order getSubViewIndex
// relies on. With rows 50 high, row 2 gets the band from y = 100 to 150.
int QMBUIVQPLInfoColumnTable::numberOfRowsInSection(UITableView*, int) {
    subviewCount = static_cast<std::int32_t>(m_items.size());
    // A band per row; those of an earlier, longer list stay. A band already
    // there for the row is not made again: the hit test takes the first.
    const double height = columnRowHeight();
    for (int i = 0; i < subviewCount; ++i) {
        if (viewWithTag(kRegionTag + i)) continue;
        auto band = New<UIView>(CGRectMake(0, i * height, regionWidth(), height));
        band->setBackgroundColor(UIColor::clearColor());
        band->setTag(kRegionTag + i);
        addSubview(band);
    }
    return subviewCount;
}

// Rows and bands take their height from the same columnRowHeight. If the two differed, a tap would
// choose another row than the one under the finger.
double QMBUIVQPLInfoColumnTable::heightForRowAtIndexPath(UITableView*, NSIndexPath) { return columnRowHeight(); }

// Returns the first band whose lower edge is not above the point; x is not looked at. With rows 50
// high, y = 120 lies below the edges 50 and 100 of bands 0 and 1 and gives row 2, while y = 50
// still gives row 0. A negative y, or one below the last band, gives -1.
int QMBUIVQPLInfoColumnTable::getSubViewIndex(CGPoint point) const {
    if (subviews().empty()) {
        QMBCMacFilePath::WriteLog("news columns: no rows to hit");
        return -1;
    }
    const double height = columnRowHeight();
    for (const auto& view : subviews()) {
        const int tag = view->tag();
        // Subviews that are no bands fall outside this range, and so do bands left from a longer
        // list: when 14 rows shrink to 5, tags 1005 to 1013 are passed over.
        if (tag < kRegionTag || tag >= kRegionTag + subviewCount) continue;
        if (point.y >= 0 && point.y <= view->frame().origin.y + height) return tag - kRegionTag;
    }
    return -1;
}

void QMBUIVQPLInfoColumnTable::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    // At rest isBegin is true and isEnd false; a touch that is taken swaps them until its own end.
    // A second finger put down in between is dropped here, before it can overwrite m_touchId or
    // beginPoint.
    if (gatesTouches()) {
        if (!isBegin) return;
        isBegin = false;
        isEnd = true;
        m_touchId = touches.anyObject() ? touches.anyObject()->touchId() : 0;
    }
    beginPoint = columnTouchPoint(touches, this);
    curPoint = beginPoint;
    // True means "not moved yet": the first touchesMoved clears it, and touchesEnded takes a flag
    // that is still set as a tap.
    isMove = true;
    // Keeps the table from scrolling under a finger that may be dragging a card. touchesEnded
    // turns scrolling on again, so a touch taken here has to reach it, a cancelled one included.
    setScrollEnabled(false);
    if (QMBUIVQPLInfoDragHost* page = mainViewContrl.get()) page->touchesBegan(touches, event);
}

void QMBUIVQPLInfoColumnTable::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    if (gatesTouches() && !isOwnTouch(touches)) return;
    curPoint = columnTouchPoint(touches, this);
    // There is no minimum distance: one move event, however small, rules out a tap.
    isMove = false;
    if (QMBUIVQPLInfoDragHost* page = mainViewContrl.get()) page->touchesMoved(touches, event);
}

void QMBUIVQPLInfoColumnTable::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    // The end of another finger returns before the gate, the scrolling or the page is touched.
    if (gatesTouches()) {
        if (!isOwnTouch(touches)) return;
        isBegin = true;
        isEnd = false;
    }
    endPoint = columnTouchPoint(touches, this);
    setScrollEnabled(true);
    QMBUIVQPLInfoDragHost* page = mainViewContrl.get();
    if (isMove) {
        // The page heard this touch begin: close it there, or its drag gate
        // would wait for an end that never comes.
        if (page) page->HandleEndMove();
        selectAt(endPoint);
        return;
    }
    // A drag is the page's business alone; the chosen row stays as it is.
    if (page) page->touchesEnded(touches, event);
}

void QMBUIVQPLInfoColumnTable::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    // A lost touch ends as a drag, so that the page's card drag is closed too.
    isMove = false;
    touchesEnded(touches, event);
}

// isEnd is tested as well, because m_touchId keeps its number after the touch has ended.
bool QMBUIVQPLInfoColumnTable::isOwnTouch(const UITouchSet& touches) const {
    // A second finger must not end the drag or the tap of the first.
    return isEnd && touches.anyObject() && touches.anyObject()->touchId() == m_touchId;
}

// The order of the steps matters: the row is stored first so that the reload paints it, and
// m_preSelectRow is written last, so that it still holds the former row while the page is told.
// After taps on rows 1 and 3, the page hears 3 while m_preSelectRow is still 1, unless the page
// has set it itself.
void QMBUIVQPLInfoColumnTable::selectAt(CGPoint point) {
    const int row = getSubViewIndex(point);
    m_selectRow = row;
    // The list is tested too, since the hit test goes by subviewCount, which dates from the
    // table's last count query.
    if (row < 0 || row >= static_cast<int>(m_items.size())) {
        QMBCMacFilePath::WriteLog("news columns: tap outside the rows");
        return;
    }
    reloadData();
    tellSelection(row);
    m_preSelectRow = row;
}

UIColor QMBUIVQPLInfoColumnTable::columnRGB(unsigned rgb) {
    return UIColorRandom::colorByCOLORREF(rgb);
}

// An empty name gives a view without an image, which the cell methods use to wipe the highlight
// from a reused cell.
std::shared_ptr<UIImageView> QMBUIVQPLInfoColumnTable::columnImage(const std::string& name, CGRect frame) {
    auto view = New<UIImageView>(frame);
    if (!name.empty()) view->setImage(UIImage::imageNamed(name));
    return view;
}

void QMBUIVQPLInfoColumnTable::addMenuEdgeLine(CGRect frame, std::shared_ptr<UIImageView>& line) {
    // setFrame may run many times; without this test each run would stack another line on the
    // table.
    if (line) return;
    auto image = UIImage::imageNamed("左菜单竖线.png");
    const CGSize size = image ? image->size() : CGSizeMake(0, 0);
    // The line starts 2 points inside the right edge, at x = 228 for a frame 230 wide. When the
    // image cannot be found its size counts as 0 by 0.
    line = New<UIImageView>(CGRectMake(frame.size.width - 2, 0, size.width, size.height));
    line->setImage(image);
    addSubview(line);
}

// The bottom line goes only into a new cell, as a reused one still carries it. Font and colours
// are set on every call, because a cell that last showed the chosen row comes back with white
// text.
std::shared_ptr<UITableViewCell> QMBUIVQPLInfoColumnTable::menuCell(UITableView* tableView) {
    auto cell = tableView->dequeueReusableCellWithIdentifier("Cell");
    if (!cell) {
        cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, "Cell");
        cell->contentView()->addSubview(columnImage("菜单底线.png", CGRectMake(0, 0, bounds().size.width, 49)));
        cell->setBackgroundColor(UIColor::clearColor());
    }
    UILabel* label = cell->textLabel();
    label->setFont(UIFont::systemFontOfSize(18));
    label->setTextColor(columnRGB(0xC9CACA));
    label->setBackgroundColor(UIColor::clearColor());
    return cell;
}

// Makes a new button on every call, since a view can sit in only one parent and so cannot be
// shared between rows.
std::shared_ptr<UIView> QMBUIVQPLInfoColumnTable::rowArrow(bool selected) {
    auto accessory = std::make_shared<UIButton>(UIButtonTypeCustom);
    accessory->initWithFrame(CGRectMake(2, 2, 40, 40));
    accessory->setImage(UIImage::imageNamed(selected ? "QMBAccessButtonF.png" : "QMBAccessButtonB.png"),
                        UIControlStateNormal);
    accessory->setEnabled(false);
    return accessory;
}

// --- QMBUIVQPLInfoLeftView ---

void QMBUIVQPLInfoLeftView::initWithFrame(CGRect frame) {
    QMBUIVQPLInfoColumnTable::initWithFrame(frame);
    // The three lists are filled side by side, so that one result of iconIndexOfTitle fits them
    // all.
    for (const LeftMenuIcon& icon : kLeftMenuIcons) {
        Images.emplace_back(icon.title);
        m_unselectedImages.emplace_back(icon.image);
        m_selectedImages.emplace_back(icon.selected);
    }
    setBackgroundColor(UIColor::clearColor());
    setSeparatorColor(columnRGB(0x414141));
    setSeparatorStyle(UITableViewCellSeparatorStyleNone);
}

void QMBUIVQPLInfoLeftView::setFrame(CGRect frame) {
    QMBUIVQPLInfoColumnTable::setFrame(frame);
    addMenuEdgeLine(frame, pRightView);
}

// Compares the whole title: "实时资讯" gives 1, while an empty or unlisted title gives 13, the last
// entry.
int QMBUIVQPLInfoLeftView::iconIndexOfTitle(const std::string& title) {
    for (std::size_t i = 0; i < kLeftMenuIcons.size(); ++i)
        if (!title.empty() && title == kLeftMenuIcons[i].title) return static_cast<int>(i);
    return static_cast<int>(kLeftMenuIcons.size()) - 1;
}

std::shared_ptr<UITableViewCell> QMBUIVQPLInfoLeftView::cellForRowAtIndexPath(UITableView* tableView,
                                                                              NSIndexPath indexPath) {
    auto cell = menuCell(tableView);
    UILabel* label = cell->textLabel();
    const int row = indexPath.row;
    // Without an item there is no title to look up, so such a row gets only the grey background
    // and m_items is not indexed.
    if (row < 0 || row >= static_cast<int>(m_items.size())) {
        cell->setBackgroundView(columnImage("QMBGrayCellBack.png", CGRectMake(0, 0, 230, 50)));
        return cell;
    }
    // The plain look is set for every row first and the chosen row is painted over it further
    // down, which also clears an old highlight from a reused cell.
    cell->setBackgroundView(columnImage("", CGRectMake(0, 0, 230, 50)));
    cell->setSelectedBackgroundView(columnImage("menu_bg.png", CGRectMake(0, 0, 230, 50)));
    const std::string& title = m_items[row]->m_newscontent;
    const int icon = iconIndexOfTitle(title);
    cell->imageView()->setImage(UIImage::imageNamed(m_unselectedImages[icon]));
    label->setText(title);
    label->setNumberOfLines(1);
    // m_selectRow alone decides the highlight, so a change of that field shows only after a
    // reload.
    const bool selected = row == m_selectRow;
    cell->setSelected(selected);
    if (selected) {
        cell->imageView()->setImage(UIImage::imageNamed(m_selectedImages[icon]));
        cell->setBackgroundView(columnImage("menu_bg.png", CGRectMake(0, 0, 230, 50)));
        label->setTextColor(UIColor::whiteColor());
    }
    return cell;
}

void QMBUIVQPLInfoLeftView::tellSelection(int row) {
    // With no page behind the weak link, the tap still moves the highlight and merely goes
    // unreported.
    if (QMBUIVQPLInfoLeftViewDealEvent* page = leftViewDelegate.get()) page->DealLeftSelectRow(this, row);
}

// --- QMBUIVQPLInfoCenterView ---

void QMBUIVQPLInfoCenterView::initWithFrame(CGRect frame) {
    QMBUIVQPLInfoColumnTable::initWithFrame(frame);
    setBackgroundColor(UIColor::whiteColor());
    setSeparatorStyle(UITableViewCellSeparatorStyleSingleLine);
    setShowsVerticalScrollIndicator(false);
    setBounces(false);
    setPagingEnabled(true);
}

std::shared_ptr<UITableViewCell> QMBUIVQPLInfoCenterView::cellForRowAtIndexPath(UITableView* tableView,
                                                                                NSIndexPath indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier("CenterCell");
    if (!cell) cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, "CenterCell");
    UILabel* label = cell->textLabel();
    label->setFont(UIFont::systemFontOfSize(18));
    // Back to black on every call, as a reused cell may have been the chosen one; the chosen row
    // is made white again at the end.
    label->setTextColor(UIColor::blackColor());
    label->setBackgroundColor(UIColor::clearColor());
    const int row = indexPath.row;
    const bool selected = row == m_selectRow;
    cell->setAccessoryView(rowArrow(selected));
    const double width = bounds().size.width;
    // With m_selectRow at 2, row 2 gets the image and the other rows an imageless view in its
    // place.
    cell->setBackgroundView(columnImage(selected ? "资讯选中背景.png" : "", CGRectMake(0, 0, width, 55)));
    cell->setSelectedBackgroundView(columnImage("资讯选中背景.png", CGRectMake(0, 0, width, 55)));
    if (row >= 0 && row < static_cast<int>(m_items.size())) label->setText(m_items[row]->m_newscontent);
    label->setNumberOfLines(1);
    if (selected) label->setTextColor(UIColor::whiteColor());
    return cell;
}

void QMBUIVQPLInfoCenterView::tellSelection(int row) {
    if (QMBUIVQPLInfoCenterViewDealEvent* page = centerViewDelegate.get()) page->DealCenterViewSelectRow(this, row);
}

// --- QMBUIVQPLInfoCenterView2 ---

void QMBUIVQPLInfoCenterView2::initWithFrame(CGRect frame) {
    QMBUIVQPLInfoColumnTable::initWithFrame(frame);
    setBackgroundColor(UIColor::whiteColor());
    setShowsVerticalScrollIndicator(false);
    setBounces(false);
}

void QMBUIVQPLInfoCenterView2::getTitleAndDate() {
    // The old texts stay when the list is empty, but no row shows them: the cell method checks the
    // row against m_items first.
    if (m_items.empty()) return;
    titleArray.clear();
    dateArray.clear();
    // Kept per row, so that a title that does not split leaves its row to
    // the raw title instead of shifting the later rows.
    for (const auto& item : m_items) {
        std::vector<std::string> parts;
        const std::string& text = item->m_newscontent;
        std::size_t from = 0;
        for (std::size_t at = text.find(")("); at != std::string::npos; at = text.find(")(", from)) {
            parts.push_back(text.substr(from, at - from));
            // Steps over both characters of the separator, so that neither bracket ends up in a
            // part.
            from = at + 2;
        }
        parts.push_back(text.substr(from));
        if (parts.size() >= 3) {
            // Nothing is put between the two, so a space has to come from the text itself: "05-12
            // )(Profit up)(09:30" gives the date "05-12 09:30" and the title "Profit up". Parts
            // after the third are not used.
            dateArray.push_back(parts[0] + parts[2]);
            titleArray.push_back(parts[1]);
        } else {
            dateArray.emplace_back();
            titleArray.emplace_back();
        }
    }
}

std::shared_ptr<UITableViewCell> QMBUIVQPLInfoCenterView2::cellForRowAtIndexPath(UITableView* tableView,
                                                                                 NSIndexPath indexPath) {
    // Both tags stay below kRegionTag, so that a search for a band by its tag cannot find one of
    // these labels.
    constexpr int kTitleTag = 17;
    constexpr int kDateTag = 16;
    const double width = bounds().size.width;
    auto cell = tableView->dequeueReusableCellWithIdentifier("ListCell");
    if (!cell) {
        cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, "ListCell");
        auto title = New<UILabel>(CGRectMake(0, 0, width, 35));
        title->setTag(kTitleTag);
        title->setTextAlignment(UITextAlignment::Left);
        auto date = New<UILabel>(CGRectMake(0, 35, width, 35));
        date->setTag(kDateTag);
        date->setTextAlignment(UITextAlignment::Right);
        for (const auto& label : {title, date}) {
            label->setBackgroundColor(UIColor::clearColor());
            label->setFont(UIFont::systemFontOfSize(18));
            cell->contentView()->addSubview(label);
        }
    }
    auto* title = static_cast<UILabel*>(cell->contentView()->viewWithTag(kTitleTag));
    auto* date = static_cast<UILabel*>(cell->contentView()->viewWithTag(kDateTag));
    // A reused cell may date from another table width, so both labels are fitted anew: the title
    // in the upper 35 points of the 70 point row, the date in the lower 35.
    title->setFrame(CGRectMake(0, 0, width, 35));
    date->setFrame(CGRectMake(0, 35, width, 35));
    UILabel* own = cell->textLabel();
    own->setFont(UIFont::systemFontOfSize(18));
    own->setTextAlignment(UITextAlignment::Left);
    own->setNumberOfLines(1);
    const int row = indexPath.row;
    if (row < 0 || row >= static_cast<int>(m_items.size())) return cell;
    const bool selected = row == m_selectRow;
    cell->setBackgroundView(columnImage(selected ? "资讯选中背景.png" : "", CGRectMake(0, 0, width, 35)));
    cell->setSelectedBackgroundView(columnImage("资讯选中背景.png", CGRectMake(0, 0, width, 35)));
    cell->setAccessoryType(UITableViewCellAccessoryNone);
    const UIColor colour = selected ? UIColor::whiteColor() : UIColor::blackColor();
    for (UILabel* label : {own, title, date}) label->setTextColor(colour);
    // An empty title marks a text that did not split. "a)()(b" ends here too, since its middle
    // part is empty, and is shown raw.
    const bool split = row < static_cast<int>(titleArray.size()) && row < static_cast<int>(dateArray.size()) &&
                       !titleArray[row].empty();
    if (split) {
        title->setText("  " + titleArray[row]);
        date->setText(dateArray[row]);
        // The side not in use is emptied in both branches, or a reused cell would show its former
        // text beneath the new one.
        own->setText("");
    } else {
        own->setText(m_items[row]->m_newscontent);
        title->setText("");
        date->setText("");
    }
    return cell;
}

void QMBUIVQPLInfoCenterView2::tellSelection(int row) {
    if (QMBUIVQPLInfoCenterView2DealEvent* page = centerView2Delegate.get()) page->DealCenterView2SelectRow(this, row);
}
