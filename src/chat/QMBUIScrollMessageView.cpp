/*
 * Stacks message bubbles from the top down and keeps the scroll area as tall as the stack. The
 * list hands its width to a bubble, which answers with its size; the list places it at the running
 * height and adds that height on. Adding a bubble continues from there, while a changed frame
 * width of at least 100 starts again at 0 and places every bubble anew. Both paths share
 * perShowWidth and curMaxViewHeight.
 */
#include "chat/QMBUIScrollMessageView.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIFont.h"

#include <cmath>

using platform::CGContext;
using platform::New;
using platform::UIColor;
using platform::UIFont;
using platform::UIGraphicsGetCurrentContext;
using platform::UILineBreakMode;
using platform::UITextAlignment;

namespace {

constexpr double kBubbleFontSize = 20;
constexpr double kBubbleFrameWidth = 3;
constexpr double kBubbleIndent = 20;

}  // namespace

const std::string& QMBUIOneMsgView::SampleSentence() {
    static const std::string sample =
        "尊敬的客户您好，今日市场整体震荡上行，成交量较前一交易日有所放大，请您关注持仓个股的公告与业绩预告，"
        "合理控制仓位，注意防范市场波动带来的风险。如需进一步的投资建议，欢迎随时与您的专属顾问联系，我们将竭诚为"
        "您服务。";
    return sample;
}

// At width 320 the text wraps at 280: measured 72 high it gives 142, measured 1500 it is capped
// and gives 1070. Width 59 gives zero; 60 is the least that is measured.
CGSize QMBUIOneMsgView::GetViewHeight(double width, const std::string& text) {
    if (width - kSideRoom < 20) return CGSizeMake(0, 0);
    const CGSize measured =
        UIFont::boldSystemFontOfSize(kBubbleFontSize).sizeWithText(text, width - kSideRoom, UILineBreakMode::WordWrap);
    return CGSizeMake(width, std::fmin(measured.height, kMaxTextHeight) + kExtraHeight);
}

CGSize QMBUIOneMsgView::GetViewHeight(double width) const { return GetViewHeight(width, SampleSentence()); }

void QMBUIOneMsgView::drawRect(CGRect) {
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context) return;
    const CGSize size = bounds().size;
    context->setStrokeColor(UIColor::yellowColor().cgColor());
    context->setLineWidth(kBubbleFrameWidth);
    context->strokeRect(CGRectMake(0, 0, size.width, size.height));
    const UIFont font = UIFont::systemFontOfSize(kBubbleFontSize);
    const CGRect band = CGRectMake(0, 0, size.width, kBandHeight);
    context->setFillColor(UIColor::blackColor().cgColor());
    context->drawTextInRect(talkerName, band, font, UILineBreakMode::TailTruncation, UITextAlignment::Center);
    context->drawTextInRect(kPlaceholderTime, band, font, UILineBreakMode::TailTruncation, UITextAlignment::Right);
    context->setFillColor(UIColor::darkGrayColor().cgColor());
    context->drawTextInRect("", CGRectMake(kBubbleIndent, kBandHeight, size.width - kBubbleIndent, size.height - kBandHeight),
                            font, UILineBreakMode::WordWrap, UITextAlignment::Left);
}

void QMBUIScrollMessageView::setFrame(CGRect frame) {
    QMBUIScrollView::setFrame(frame);
    AutoCalcViewsContent(static_cast<int>(frame.size.width), false);
}

void QMBUIScrollMessageView::setNeedsDisplay() {
    for (const auto& bubble : ayMsgViews) bubble->setNeedsDisplay();
    QMBUIScrollView::setNeedsDisplay();
}

void QMBUIScrollMessageView::AddOneMsgView(const std::string& strName) {
    auto bubble = New<QMBUIOneMsgView>(CGRectZero);
    // While perShowWidth is still 0 this size is zero, so the bubble takes no room until a
    // restack.
    const CGSize size = bubble->GetViewHeight(perShowWidth);
    bubble->setFrame(CGRectMake(0, curMaxViewHeight, size.width, size.height));
    bubble->talkerName = strName;
    ayMsgViews.push_back(bubble);
    addSubview(bubble);
    // The fraction is dropped as in AutoCalcViewsContent, so 94.6 moves the next bubble down 94
    // and both ways of stacking agree.
    curMaxViewHeight += static_cast<std::int32_t>(size.height);
    setContentSize(CGSizeMake(perShowWidth, curMaxViewHeight));
    setNeedsDisplay();
}

void QMBUIScrollMessageView::AutoCalcViewsContent(int nWidth, bool bForce) {
    if (!bForce && nWidth == perShowWidth) return;
    // Kept even when nothing is restacked: bubbles added next are measured with it, and going from
    // 320 to 80 and back counts as a change.
    perShowWidth = nWidth;
    if (nWidth < kMinWidth || ayMsgViews.empty()) return;
    std::int32_t y = 0;
    for (const auto& bubble : ayMsgViews) {
        const CGSize size = bubble->GetViewHeight(nWidth);
        bubble->setFrame(CGRectMake(0, y, size.width, size.height));
        y += static_cast<std::int32_t>(size.height);
    }
    curMaxViewHeight = y;
    setContentSize(CGSizeMake(nWidth, curMaxViewHeight));
}
