/*
 * Builds and updates one conversation's transcript and its tab. Both views make their subviews on
 * the first setFrame and only reposition them on later ones. Messages collect in strContent, which
 * is the full transcript and is copied whole into the text view at each addition. The tab draws
 * its own image and name, and passes taps and the close button to its delegate with itself as the
 * argument, so the delegate can tell which conversation is meant.
 */
#include "chat/QMBUITalkViews.h"

#include "core/QMBStringFunctions.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIFont.h"

using platform::CGContext;
using platform::NSRange;
using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIEvent;
using platform::UIFont;
using platform::UIGraphicsGetCurrentContext;
using platform::UIImage;
using platform::UILabel;
using platform::UILineBreakMode;
using platform::UITextAlignment;
using platform::UITextView;
using platform::UITouchSet;

namespace {

constexpr double kTalkFontSize = 20;
constexpr double kTalkTitleFontSize = 30;
constexpr const char* kTalkCloseImage = "IMTalkClose.png";

// The text's length as the text view counts it (UTF-16 units).
int textViewLength(const std::string& text) {
    int units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of the form 10xxxxxx continue a character and add nothing. A lead byte of 0xF0 or
        // more starts a four-byte character, which UTF-16 stores as a surrogate pair. So "a"
        // counts 1, a two-byte "é" counts 1 and a four-byte emoji counts 2.
        if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace

void QMBUITalkView::InitData() {
    QMBUIBaseTradeView::InitData();
    strContent.clear();
}

void QMBUITalkView::setFrame(CGRect frame) {
    QMBUIBaseTradeView::setFrame(frame);
    if (!lb_Title) {
        lb_Title = New<UILabel>(CGRectZero);
        lb_Title->setBackgroundColor(UIColor::clearColor());
        lb_Title->setTextAlignment(UITextAlignment::Center);
        lb_Title->setFont(UIFont::systemFontOfSize(kTalkTitleFontSize));
        addSubview(lb_Title);
        contentView = New<UITextView>(CGRectZero);
        contentView->setEditable(false);
        contentView->setFont(UIFont::systemFontOfSize(kTalkFontSize));
        // Messages may have been added before the first layout, when there was no text view; they
        // show from here.
        contentView->setText(strContent);
        addSubview(contentView);
    }
    lb_Title->setFrame(CGRectMake(0, 0, frame.size.width, kTitleHeight));
    contentView->setFrame(CGRectMake(0, kTitleHeight, frame.size.width, frame.size.height - kTitleHeight));
}

void QMBUITalkView::AddTalkingMsg(const std::string& strMsg) {
    strContent += strMsg;
    strContent += "\n";
    if (contentView) {
        contentView->setText(strContent);
        // An empty range just past the last unit scrolls the newest line into view. The byte
        // length would lie beyond the end for non-ASCII text.
        contentView->scrollRangeToVisible(NSRange{textViewLength(strContent), 0});
    }
}

void QMBUITalkView::setTalkTitle(const std::string& strTitle) {
    if (lb_Title) lb_Title->setText(strTitle);
}

void QMBUITalkHandleView::setFrame(CGRect frame) {
    QMBUIBaseView::setFrame(frame);
    if (!m_closeButton) {
        m_closeButton = UIButton::buttonWithType(UIButtonTypeCustom);
        m_closeButton->setTag(kCloseTag);
        const std::shared_ptr<UIImage> image = UIImage::imageNamed(kTalkCloseImage);
        m_closeButton->setImage(image, UIControlStateNormal);
        m_closeButton->setImage(image, UIControlStateHighlighted);
        // Without the image the button still gets a 24 by 24 area, so it can be tapped.
        const CGSize size = image ? image->size() : CGSizeMake(24, 24);
        m_closeButton->setFrame(CGRectMake(0, 0, size.width, size.height));
        m_closeButton->addTarget(this, &QMBUITalkHandleView::OnClickTalkClose, UIControlEventTouchUpInside);
        addSubview(m_closeButton);
    }
    const CGSize button = m_closeButton->frame().size;
    // The size set at creation is read back, so only the position follows the tab's width: a tab
    // 200 wide with a 24-point button puts it at x = 176.
    m_closeButton->setFrame(CGRectMake(frame.size.width - button.width, 0, button.width, button.height));
}

void QMBUITalkHandleView::drawRect(CGRect) {
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context) return;
    const CGSize size = bounds().size;
    if (const std::shared_ptr<UIImage>& image = talking ? imgSelect : imgNormal) {
        // The image keeps its own size at the left edge, centred vertically: 40 high in a tab of
        // 60 starts at y = 10. With no image for the current state, only the name is drawn.
        const CGSize own = image->size();
        image->drawInRect(CGRectMake(0, (size.height - own.height) / 2, own.width, own.height));
    }
    const std::string name = talkName.empty() ? std::string("   ") : talkName;
    const UIFont font = UIFont::systemFontOfSize(kTalkFontSize);
    const CGSize text = font.sizeWithText(name, size.width, UILineBreakMode::WordWrap);
    context->setFillColor(UIColor::blackColor().cgColor());
    context->drawTextInRect(name, CGRectMake(0, (size.height - text.height) / 2, size.width, text.height), font,
                            UILineBreakMode::WordWrap, UITextAlignment::Center);
}

void QMBUITalkHandleView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    QMBUIBaseView::touchesEnded(touches, event);
    if (QMBUITalkHandleViewDelegate* target = delegate.get()) target->OnClickTalk(this);
}

bool QMBUITalkHandleView::isTalkUID(const std::string& strUin) const {
    return !talkUID.empty() && !strUin.empty() && QMBEqualNoCaseAscii(talkUID, strUin);
}

void QMBUITalkHandleView::setTalking(bool bTalking) {
    // drawRect picks between imgSelect and imgNormal by this flag, hence the redraw.
    talking = bTalking;
    setNeedsDisplay();
}

void QMBUITalkHandleView::setTalkTitle(const std::string& strTitle) {
    // This changes the transcript's heading only; the tab itself goes on drawing talkName.
    if (talkView) talkView->setTalkTitle(strTitle);
}

void QMBUITalkHandleView::OnClickTalkClose() {
    if (QMBUITalkHandleViewDelegate* target = delegate.get()) target->OnClickTalkClose(this);
}
