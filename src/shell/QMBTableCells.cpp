/*
 * Builds the shell's table cells, a table that notices double taps, and an image view that
 * stretches or tiles its picture. The cells create their labels once in initWithFrame and mostly
 * find them again by tag, so filling a reused cell only changes what its labels show. A press on a
 * cell's button climbs the responder chain to the first object that takes such presses;
 * QMBTouchTableView's handler turns the cell into its index path and tells the delegate.
 */
#include "shell/QMBTableCells.h"

#include "core/QMBColorFunctions.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIImageView.h"
#include "shell/QMBUIBaseStyle.h"
#include "shell/ShellGlobals.h"

#include <algorithm>
#include <cmath>

using platform::NSIndexPath;
using platform::New;
using platform::UIColor;
using platform::UIEvent;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UILabel;
using platform::UIResponder;
using platform::UITableViewCell;
using platform::UITableViewDelegate;
using platform::UITableViewScrollPositionNone;
using platform::UITextAlignment;
using platform::UITouch;
using platform::UITouchSet;
using platform::UIView;

namespace {

constexpr std::uint32_t kYellow = 0xFFFF00, kDarkRed = 0x902F2B, kLightGrey = 0xCCCCCC, kDarkGrey = 0x3D3D3D;
constexpr double kColumnFontSize = 18;
constexpr double kColumnStep = 75;

// Subviews go into the content view where the cell has one, and onto the cell itself otherwise.
UIView* holder(UITableViewCell* cell) { return cell->contentView() ? cell->contentView() : cell; }

// The view tree keeps the label alive: callers let the returned pointer go and find the label by
// its tag later, so a tag must be unique within the cell.
std::shared_ptr<UILabel> label(UITableViewCell* cell, CGRect frame, int tag) {
    auto l = New<UILabel>(frame);
    l->setTag(tag);
    l->setBackgroundColor(UIColor::clearColor());
    holder(cell)->addSubview(l);
    return l;
}

UILabel* labelWithTag(const UITableViewCell* cell, int tag) {
    // Gives null when the tag is absent or belongs to another kind of view, which is why the
    // setters test the result before they use it.
    return dynamic_cast<UILabel*>(const_cast<UITableViewCell*>(cell)->viewWithTag(tag));
}

}  // namespace

bool QMBSendCellButton(UITableViewCell* cell) {
    // The walk starts above the cell, so a cell never answers its own press. The nearest taker
    // ends the search; a null cell or a chain without a taker gives false.
    for (UIResponder* r = cell ? cell->nextResponder() : nullptr; r; r = r->nextResponder()) {
        if (auto* target = dynamic_cast<QMBCellButtonResponder*>(r)) {
            target->clickTableCellButton(cell);
            return true;
        }
    }
    return false;
}

// ---- QMBMyTableViewCellEx ----

void QMBMyTableViewCellEx::initWithFrame(CGRect frame) {
    UITableViewCell::initWithFrame(frame);
    createInfoLabel();
}

void QMBMyTableViewCellEx::createInfoLabel() {
    auto caption = label(this, CGRectMake(20, 0, 160, 43), kCellCaptionTag);
    caption->setTextAlignment(UITextAlignment::Left);
    QMBUIBaseStyle::SetTableCellSubLbl(caption.get(), 0);
}

UILabel* QMBMyTableViewCellEx::caption() const { return labelWithTag(this, kCellCaptionTag); }

void QMBMyTableViewCellEx::SetContentText(const std::string& text, const std::shared_ptr<UIView>& subView, double y) {
    if (UILabel* l = caption()) {
        l->setText(text);
        CGRect r = l->frame();
        r.origin.y = y;
        l->setFrame(r);
    }
    if (!subView) return;
    // The control of the row shown before goes; the caption stays.
    UIView* before = m_placed.get();
    if (before && before != subView.get() && before != caption() && before->superview()) before->removeFromSuperview();
    // The caption spans 20 to 180 and the control 176 to 296, so they overlap by four points, with
    // the control added after the caption and so drawn over it.
    subView->setFrame(CGRectMake(176, y, 120, 43));
    holder(this)->addSubview(subView);
    m_placed = subView.get();
}

// ---- QMBSearchGridTableCell ----

void QMBSearchGridTableCell::initWithFrame(CGRect frame) {
    UITableViewCell::initWithFrame(frame);
    const UIFont font = UIFont::boldSystemFontOfSize(16);
    auto first = label(this, CGRectMake(15, 8, 150, 24), kCellCaptionTag);
    auto second = label(this, CGRectMake(180, 8, 130, 24), kCellSecondTag);
    for (UILabel* l : {first.get(), second.get()}) {
        l->setTextAlignment(UITextAlignment::Left);
        l->setFont(font);
    }
    // The style is read only while the cell is built; a cell that already exists keeps these
    // colours until SetContentTextColor changes them.
    first->setTextColor(UIColorRandom::colorByCOLORREF(IsDarkStyle() ? kYellow : kDarkRed));
    second->setTextColor(UIColorRandom::colorByCOLORREF(IsDarkStyle() ? kLightGrey : kDarkGrey));
    setBackgroundColor(UIColor::whiteColor());
}

void QMBSearchGridTableCell::SetContentText(const std::string& first, const std::string& second) {
    if (UILabel* l = labelWithTag(this, kCellCaptionTag)) l->setText(first);
    if (UILabel* l = labelWithTag(this, kCellSecondTag)) l->setText(second);
}

void QMBSearchGridTableCell::SetContentTextColor(std::uint32_t first, std::uint32_t second) {
    if (UILabel* l = labelWithTag(this, kCellCaptionTag)) l->setTextColor(UIColorRandom::colorByCOLORREF(first));
    if (UILabel* l = labelWithTag(this, kCellSecondTag)) l->setTextColor(UIColorRandom::colorByCOLORREF(second));
}

// ---- QMBStockListTableCell ----

std::shared_ptr<UILabel> QMBStockListTableCell::GetCellLabel(CGRect frame, int tag) {
    auto l = New<UILabel>(frame);
    l->setTag(tag);
    l->setFont(UIFont::boldSystemFontOfSize(kColumnFontSize));
    l->setAdjustsFontSizeToFitWidth(true);
    // With so low a limit a long text shrinks to fit its narrow column instead of being cut off.
    l->setMinimumFontSize(1);
    l->setBackgroundColor(UIColor::clearColor());
    return l;
}

void QMBStockListTableCell::initWithFrame(CGRect frame) {
    UITableViewCell::initWithFrame(frame);
    UIView* into = holder(this);
    auto first = GetCellLabel(CGRectMake(0, 2, 80, 30), kCellFirstColumnTag);
    first->setTextColor(UIColorRandom::colorByCOLORREF(kYellow));
    into->addSubview(first);
    // The columns after the first start at multiples of 75: k = 0 makes the second column at 75, k
    // = 1 the third at 150. Their tags run on from the first column's without a gap, which
    // column() relies on when it adds its index to that tag.
    for (int k = 0; k < kCellColumnCount - 1; ++k) {
        auto l = GetCellLabel(CGRectMake(kColumnStep * (k + 1), 8, 75, 20), kCellFirstColumnTag + 1 + k);
        l->setTextColor(UIColorRandom::colorByCOLORREF(kLightGrey));
        into->addSubview(l);
    }
    m_more = New<UILabel>(CGRectMake(0, 0, 320, 40));
    m_more->setTextColor(UIColorRandom::colorByCOLORREF(kLightGrey));
    m_more->setFont(UIFont::boldSystemFontOfSize(24));
    m_more->setTextAlignment(UITextAlignment::Center);
    m_more->setBackgroundColor(UIColor::clearColor());
    into->addSubview(m_more);
    auto background = New<UIImageView>(frame);
    background->setImage(UIImage::imageNamed("QMBReportContentBG.png"));
    setBackgroundView(background);
}

UILabel* QMBStockListTableCell::column(int k) const { return labelWithTag(this, kCellFirstColumnTag + k); }

void QMBStockListTableCell::SetCellTextEmpt() {
    for (int k = 0; k < kCellColumnCount; ++k) {
        if (UILabel* l = column(k)) l->setText("");
    }
}

// No texts: the columns are emptied. The row after the last data row offers
// the next ten rows; a data row empties the columns and the offer (a reused
// cell shows nothing of the row it showed before), then takes up to
// thirteen texts, each with its colour when one is given. Rows beyond that
// change nothing.
void QMBStockListTableCell::SetCellText(const std::optional<std::vector<std::string>>& texts,
                                        const std::optional<std::vector<std::uint32_t>>& colors, int index,
                                        int rowCount) {
    if (!texts) {
        SetCellTextEmpt();
        return;
    }
    // With a rowCount of 20, rows 0 to 19 hold data, row 20 carries the offer and row 21 leaves
    // the cell as it is.
    if (index == rowCount) {
        m_more->setText(kMoreText);
        return;
    }
    if (index > rowCount) return;
    SetCellTextEmpt();
    m_more->setText("");
    // The smaller count bounds the loop both ways: 5 texts fill 5 columns and leave the others
    // empty, while texts beyond the last column are dropped.
    const int n = std::min(static_cast<int>(texts->size()), kCellColumnCount);
    for (int k = 0; k < n; ++k) {
        UILabel* l = column(k);
        if (!l) continue;
        l->setText((*texts)[static_cast<std::size_t>(k)]);
        // The colour list may be shorter than the texts: with 3 colours for 5 texts, the last two
        // columns keep the colour they have.
        if (colors && k < static_cast<int>(colors->size()))
            l->setTextColor(UIColorRandom::colorByCOLORREF((*colors)[static_cast<std::size_t>(k)]));
    }
}

void QMBStockListTableCell::doClick() { QMBSendCellButton(this); }

// ---- QMBTouchTableView ----

void QMBTouchTableView::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    UITableView::touchesBegan(touches, event);
    const UITouch* touch = touches.anyObject();
    if (!touch) return;
    const std::optional<NSIndexPath> touched = indexPathForRowAtPoint(touch->locationInView(this));
    // A touch on a table that is being dragged or still gliding does not count as a double tap.
    // The test is for more than one tap, so a quick third tap on the same row reports again.
    if (!isDragging() && !isDecelerating() && touch->tapCount() > 1) {
        // The second tap must land on the very row of the first, section included.
        auto* d = dynamic_cast<QMBTouchTableViewDelegate*>(delegate());
        if (touched && m_last && *touched == *m_last && d) d->didDoubleTapRowAtIndexPath(this, *touched);
    }
    // Stored only after the comparison, or every second tap would match itself. A touch beside the
    // rows stores none, so the tap after it cannot match either.
    m_last = touched;
}

void QMBTouchTableView::clickTableCellButton(UITableViewCell* cell) {
    const std::optional<NSIndexPath> path = indexPathForCell(cell);
    auto* d = dynamic_cast<QMBTouchTableViewDelegate*>(delegate());
    // The press is dropped when the cell has no row in the table or the delegate does not take
    // button presses.
    if (path && d) d->clickButtonForRowWithIndexPath(this, *path);
}

void QMBTouchTableView::didSelectRowAtIndexPath(NSIndexPath indexPath) {
    // Tells the delegate of a selection without changing the table's own;
    // immediatelySelectRowAtIndexPath is the one that selects, without animation or scrolling.
    if (UITableViewDelegate* d = delegate()) d->didSelectRowAtIndexPath(this, indexPath);
}

void QMBTouchTableView::immediatelySelectRowAtIndexPath(NSIndexPath indexPath) {
    selectRowAtIndexPath(indexPath, false, UITableViewScrollPositionNone);
}

// ---- QMBUIBaseImageView ----

void QMBUIBaseImageView::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    // The stretch and the number of tiles depend on the size, so a new frame needs a new drawing.
    setNeedsDisplay();
}

int QMBUIBaseImageView::TileCount(double viewHeight, double imageHeight) {
    const auto h = static_cast<long>(viewHeight), ih = static_cast<long>(imageHeight);
    // Heights are cut to whole points for the remainder, so an image less than one point high
    // would divide by zero below; it gets no tiles.
    if (ih <= 0) return 0;
    // Whole tiles plus one for a remainder: a view of 100 with an image of 30 gives 3 + 1 = 4, a
    // view of 90 gives 3.
    return static_cast<int>(viewHeight / imageHeight) + (h % ih != 0 ? 1 : 0);
}

void QMBUIBaseImageView::drawRect(CGRect rect) {
    if (!image) return;
    const double w = rect.size.width, h = rect.size.height;
    const CGSize size = image->size();
    // Style 1 tiles downwards; other styles, and an image without a width or height, take the
    // single stretched drawing at the end.
    if (drawStyle == 1 && size.width > 0 && size.height > 0) {
        const int n = TileCount(h, size.height);
        // Each tile is stretched to the full width but keeps the image's height. The last may run
        // past the bottom: 4 tiles of 30 reach 120 in a view of 100.
        for (int k = 0; k < n; ++k) image->drawInRect(CGRectMake(0, k * size.height, w, size.height));
        return;
    }
    image->drawInRect(CGRectMake(0, 0, w, h));
}
