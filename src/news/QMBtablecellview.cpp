/*
 * Builds a row of an information list from two tagged labels and places the count label by the
 * measured width of the content text. The labels are created in initWithFrame and looked up by tag
 * at each layout, so the class keeps no pointers to them. Handing over an item with
 * setCommunityItem lays the row out at once, while SetImforItem leaves that to a later
 * updateLayout. The detail button's click is passed up the responder chain.
 */
#include "news/QMBtablecellview.h"

#include "core/QMBColorFunctions.h"
#include "news/QMBImforItem.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"

#include <cmath>

using platform::New;
using platform::UIColor;
using platform::UIFont;
using platform::UILabel;
using platform::UILineBreakMode;
using platform::UITableViewCell;
using platform::UITableViewCellSelectionStyleBlue;
using platform::UITextAlignment;

namespace {

constexpr double kFontSize = 18;
constexpr double kContentWidth = 280;
constexpr std::uint32_t kContentGrey = 0x979797, kSelectedWhite = 0xFFFFFF;

// Null when the tag is absent or belongs to a view that is not a label, so callers test the
// result.
UILabel* labelOf(UITableViewCell* cell, int tag) { return dynamic_cast<UILabel*>(cell->viewWithTag(tag)); }

}  // namespace

// The item plays no part: content is held to three lines instead of making the row taller.
double QMBtablecellview::GetCellHeightForItem(const QMBImforItem* item) {
    (void)item;
    return kCellHeight;
}

void QMBtablecellview::initWithFrame(CGRect frame) {
    UITableViewCell::initWithFrame(frame);
    UIView* into = contentView() ? contentView() : this;
    auto count = New<UILabel>(CGRectZero);
    count->setTag(kInfoCountTag);
    count->setTextColor(UIColor::colorWithRed(1, 1, 0, 1));
    count->setFont(UIFont::boldSystemFontOfSize(kFontSize));
    count->setTextAlignment(UITextAlignment::Left);
    count->setLineBreakMode(UILineBreakMode::TailTruncation);
    count->setNumberOfLines(1);
    auto content = New<UILabel>(CGRectZero);
    content->setTag(kInfoContentTag);
    content->setTextColor(UIColorRandom::colorByCOLORREF(kContentGrey));
    content->setFont(UIFont::boldSystemFontOfSize(kFontSize));
    content->setTextAlignment(UITextAlignment::Left);
    content->setNumberOfLines(3);
    content->setLineBreakMode(UILineBreakMode::WordWrap);
    for (UILabel* l : {count.get(), content.get()}) {
        l->setBackgroundColor(UIColor::clearColor());
        into->addSubview(l);
    }
    setSelectionStyle(UITableViewCellSelectionStyleBlue);
}

void QMBtablecellview::setCommunityItem(std::shared_ptr<QMBImforItem> item) {
    m_Infoitem = std::move(item);
    updateLayout();
    setNeedsDisplay();
}

void QMBtablecellview::updateLayout() {
    if (!m_Infoitem) return;
    const double h = kCellHeight - 5;
    UILabel* content = labelOf(this, kInfoContentTag);
    UILabel* count = labelOf(this, kInfoCountTag);
    if (content) {
        content->setFrame(CGRectMake(4, 2, kContentWidth, h));
        content->setText(m_Infoitem->m_newscontent);
    }
    double x = 17;
    if (!m_Infoitem->m_newscontent.empty()) {
        // The width is cut to whole points, so 100.6 gives 100 and the count starts at 107. From
        // 280 on the count starts at 287, just past the content label; with empty content it stays
        // at 17.
        const double width =
            std::floor(UIFont::boldSystemFontOfSize(kFontSize).sizeWithText(m_Infoitem->m_newscontent).width);
        x = width < kContentWidth ? width + 7 : kContentWidth + 7;
    }
    if (count) {
        count->setFrame(CGRectMake(x, 5, 100, h));
        count->setText(m_Infoitem->m_newsSubCount);
    }
    if (UIView* marker = viewWithTag(kInfoMarkerTag)) {
        if (m_Infoitem->m_nIsIndex < 0) {
            marker->setHidden(true);
        } else {
            // Shown again explicitly, because an earlier item with a negative flag may have hidden
            // the marker.
            marker->setHidden(false);
            marker->setFrame(CGRectMake(kContentWidth, 5, 40, h));
        }
    }
}

void QMBtablecellview::setSelected(bool selected, bool animated) {
    if (UILabel* count = labelOf(this, kInfoCountTag)) count->setTextColor(UIColorRandom::colorByCOLORREF(kSelectedWhite));
    UITableViewCell::setSelected(selected, animated);
}

bool QMBtablecellview::OnClickDetalButton() {
    // The search starts above the cell and stops at the first responder that implements the
    // interface.
    for (UIResponder* r = nextResponder(); r; r = r->nextResponder()) {
        if (auto* target = dynamic_cast<QMBInfoCellButtonResponder*>(r)) {
            target->OnClickTableCellButton(this);
            return true;
        }
    }
    return false;
}
