/*
 * Paints a tip banner: background, icon, a sentence with the message count, and the count once
 * more in red. setShowFlash starts or stops a repeating timer whose ticks read the count from the
 * chat engine, alternate the icon and ask for a redraw. drawRect never asks the engine; it paints
 * the count and images the other methods left, with defaults where none are set yet.
 */
#include "chat/QMBUIIMShowTips.h"

#include "chat/QMBIMLoginAndUserInfoData.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/UIFont.h"

#include <cstddef>
#include <limits>

using platform::CGContext;
using platform::UIColor;
using platform::UIFont;
using platform::UIGraphicsGetCurrentContext;
using platform::UIImage;
using platform::UILineBreakMode;
using platform::UITextAlignment;

namespace {

constexpr std::string_view kTipsCountMark = "%@";
// What comes before the count in the text: the count is drawn again after it.
constexpr std::string_view kTipsLead = "你有";

// The components run from 0 to 1, and the .0 keeps the division from being an integer one: 82 /
// 255 would be 0, 82 / 255.0 is about 0.32.
UIColor tipsTextColour() { return UIColor::colorWithRed(82 / 255.0, 38 / 255.0, 9 / 255.0, 1); }

}  // namespace

QMBUIIMShowTips::QMBUIIMShowTips() = default;

// The timer's callback captures this, so it must not fire once the view is gone.
QMBUIIMShowTips::~QMBUIIMShowTips() { timerFlashTips.invalidate(); }

void QMBUIIMShowTips::setPIMData(QMBIMLoginAndUserInfoData* pIMData) { m_pIMData = pIMData; }

std::shared_ptr<UIImage> QMBUIIMShowTips::imgTips() const {
    return m_imgTips ? m_imgTips : UIImage::imageNamed(kIconImage);
}

std::shared_ptr<UIImage> QMBUIIMShowTips::imgBG() const {
    return m_imgBG ? m_imgBG : UIImage::imageNamed(kPortraitBackground);
}

std::string QMBUIIMShowTips::TipsText(const std::string& count) {
    std::string text(kTipsFormat);
    const std::size_t mark = text.find(kTipsCountMark);
    // Replaces the first mark, so count "3" puts "3" in place of "%@"; a format without the mark
    // comes back unchanged.
    if (mark != std::string::npos) text.replace(mark, kTipsCountMark.size(), count);
    return text;
}

void QMBUIIMShowTips::setShowFlash(bool showFlash) {
    // Setting the same state again leaves a running timer and its alternation undisturbed.
    if (showFlash == m_showFlash) return;
    m_showTimes = 0;
    m_showFlash = showFlash;
    timerFlashTips.invalidate();
    m_imgTips = UIImage::imageNamed(kIconImage);
    if (showFlash) timerFlashTips.start(kFlashSeconds, true, [this] { FlashMsgTips(); });
    setNeedsDisplay();
}

void QMBUIIMShowTips::FlashMsgTips() {
    QMBIMLoginAndUserInfoData* engine = m_pIMData.get();
    // With no engine the tick changes nothing, and the last count and icon stay on screen.
    if (!engine) return;
    if (engine->HaveSystemMsg()) {
        // Wraps to an even count, keeping the alternation, long before it could overflow.
        m_showTimes = m_showTimes == std::numeric_limits<std::int32_t>::max() ? 0 : m_showTimes + 1;
        m_msgCount = std::to_string(engine->m_ayShowMsg.size());
    } else {
        m_showTimes = 0;
        m_msgCount = "0";
    }
    // While messages wait, ticks 1, 2, 3 show flash, plain, flash; with none the counter is 0,
    // which gives the plain icon.
    m_imgTips = UIImage::imageNamed(m_showTimes % 2 != 0 ? kIconFlashImage : kIconImage);
    setNeedsDisplay();
}

void QMBUIIMShowTips::setDeviceLandscape(bool landscape) {
    m_deviceLandscape = landscape;
    m_imgBG = UIImage::imageNamed(landscape ? kLandscapeBackground : kPortraitBackground);
    setNeedsDisplay();
}

void QMBUIIMShowTips::drawRect(CGRect) {
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context) return;
    const double width = bounds().size.width;
    const double height = bounds().size.height;
    const std::shared_ptr<UIImage> icon = imgTips();
    // Without an icon image the default size still holds its place, so the text starts where it
    // otherwise would.
    const CGSize iconSize = icon ? icon->size() : CGSizeMake(kIconWidth, kIconHeight);
    if (const std::shared_ptr<UIImage> background = imgBG()) background->drawInRect(CGRectMake(0, 0, width, height));

    const double iconX = m_deviceLandscape ? kLandscapeIconX : 0;
    if (icon) icon->drawInRect(CGRectMake(iconX, (height - iconSize.height) / 2, iconSize.width, iconSize.height));

    // No count exists before the first tick that reaches the engine, and the dereferences below
    // need one.
    if (!m_msgCount) m_msgCount = "0";
    const std::string text = TipsText(*m_msgCount);
    const UIFont font = UIFont::boldSystemFontOfSize(kFontSize);
    const double textX = iconX + iconSize.width;
    const double textWidth = width - iconSize.width - 2;
    const CGSize measured = font.sizeWithText(text, textWidth, UILineBreakMode::WordWrap);
    const double textY = (height - measured.height) / 2;
    context->setFillColor(tipsTextColour().cgColor());
    context->drawTextInRect(text, CGRectMake(textX, textY, textWidth, height), font, UILineBreakMode::WordWrap,
                            UITextAlignment::Left);

    // The count once more, in red, over where it stands in the text.
    const double countX = textX + font.sizeWithText(kTipsLead).width;
    context->setFillColor(UIColor::colorWithRed(1, 0, 0, 1).cgColor());
    context->drawText(*m_msgCount, CGPointMake(countX, textY), font);
}
