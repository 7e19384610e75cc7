/*
 * Shows waiting chat messages one at a time as an HTML page and takes those shown off the engine's
 * list on closing. An entry goes from ShowMessage through SplitMessage into two buffers, then
 * through GetWebData and MessagePageHTML into the web view. aryIndex is the position in the
 * engine's list and must be set before ShowMessage, which records it with the entry in m_shown.
 * The arrows move aryIndex and call ShowMessage again; cancel works through m_shown and then
 * dismisses the dialog.
 */
#include "home/QMBIMPopMsgDialog.h"

#include "chat/QMBIMLoginAndUserInfoData.h"
#include "core/QMBStringFunctions.h"
#include "news/InfoContentPage.h"
#include "platform/Paths.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

#include <algorithm>
#include <cstddef>

using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateNormal;
using platform::UIImage;
using platform::UIViewAutoresizingFlexibleHeight;
using platform::UIViewAutoresizingFlexibleWidth;
using platform::UIWebView;
using platform::kApplicationURLScheme;

namespace {

// Built anew for every message.
constexpr std::string_view kPopMsgTemplate =
    "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\r\n"
    "<title>无标题文档</title>\r\n<link href=\"style_message.css\" rel=\"stylesheet\" type=\"text/css\" />\r\n"
    "</head>\r\n<body>\r\n<div id=\"info_box\">\r\n<div class=\"info_ti\">[-info_title-]</div>\r\n"
    "<div class=\"info_text\">&nbsp;&nbsp;&nbsp;&nbsp;[-info-body-]</div>\r\n</div>\r\n</body>\r\n</html>\r\n";
// Both markers must match the template letter for letter, as they are the places where
// MessagePageHTML puts the text.
constexpr std::string_view kTitleSlot = "[-info_title-]";
constexpr std::string_view kBodySlot = "[-info-body-]";

// The page's own host under the application's scheme.
constexpr const char* kPopMsgHost = "chatmessage";
// The page's background, colour integer 1447446: red, green and blue 22 each.
constexpr std::uint32_t kPopMsgPageColour = 1447446;

constexpr const char* kPopCloseImage = "QMBButtonClose.png";
constexpr const char* kPopPreviousImage = "IMPopMsgPrevious.png";
constexpr const char* kPopNextImage = "IMPopMsgNext.png";
constexpr double kPopCloseSize = 36;
constexpr double kPopStepWidth = 44, kPopStepHeight = 44, kPopStepMargin = 8;

// Reads the integer as 0xRRGGBB: 0xFF8000 gives red 1, green 128 / 255 = 0.502 and blue 0. Bits
// above the lowest 24 are ignored and the result is opaque.
UIColor colourOfInteger(std::uint32_t value) {
    return UIColor::colorWithRed(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0,
                                 1);
}

std::string popBufferText(const QMBCHqDataBuffer& buffer) {
    if (!buffer.IsValid() || buffer.IsEmpty()) return {};
    return std::string(buffer.data(), static_cast<std::size_t>(buffer.size()));
}

QMBCHqDataBuffer popBufferOf(const std::string& text) {
    QMBCHqDataBuffer buffer;
    buffer.CopyData(text.data(), static_cast<std::int32_t>(text.size()));
    return buffer;
}

}  // namespace

QMBIMPopMsgDialog::QMBIMPopMsgDialog() = default;

QMBIMPopMsgDialog::~QMBIMPopMsgDialog() = default;

void QMBIMPopMsgDialog::setPData(QMBIMLoginAndUserInfoData* pData) { m_pData = pData; }

// Sets the web view and button members that show() and ShowMessage use; both call contentView()
// first for that reason.
void QMBIMPopMsgDialog::loadContentView() {
    auto content = New<UIView>(CGRectMake(0, 0, kContentWidth, kContentHeight));
    content->setBackgroundColor(colourOfInteger(kPopMsgPageColour));
    content->layer().setCornerRadius(6);
    // The corner radius alone would round just the background; clipping makes the web view follow
    // it.
    content->setClipsToBounds(true);

    m_webInfoView = New<UIWebView>(content->bounds());
    m_webInfoView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // The server's text: no script runs in it.
    m_webInfoView->setJavaScriptEnabled(false);
    content->addSubview(m_webInfoView);

    auto makeButton = [&](const char* image, const char* fallback, int tag, CGRect frame) {
        auto b = UIButton::buttonWithType(UIButtonTypeCustom);
        b->setFrame(frame);
        b->setTag(tag);
        if (auto picture = UIImage::imageNamed(image))
            b->setImage(picture, UIControlStateNormal);
        else
            b->setTitle(fallback, UIControlStateNormal);
        content->addSubview(b);
        return b;
    };
    m_btnClose = makeButton(kPopCloseImage, "X", kTagClose,
                            CGRectMake(kContentWidth - kPopCloseSize, 0, kPopCloseSize, kPopCloseSize));
    m_btnClose->addTarget(this, &QMBIMPopMsgDialog::cancel, UIControlEventTouchUpInside);
    // 360 - 44 - 8 puts both arrows at y 308; the right one starts at x 520 - 44 - 8 = 468.
    const double stepY = kContentHeight - kPopStepHeight - kPopStepMargin;
    m_btnLeft = makeButton(kPopPreviousImage, "<", kTagPrevious,
                           CGRectMake(kPopStepMargin, stepY, kPopStepWidth, kPopStepHeight));
    m_btnRight = makeButton(kPopNextImage, ">", kTagNext,
                            CGRectMake(kContentWidth - kPopStepWidth - kPopStepMargin, stepY, kPopStepWidth,
                                       kPopStepHeight));
    m_btnLeft->addTarget(this, &QMBIMPopMsgDialog::onButtonClicked, UIControlEventTouchUpInside);
    m_btnRight->addTarget(this, &QMBIMPopMsgDialog::onButtonClicked, UIControlEventTouchUpInside);
    setContentView(content);
}

void QMBIMPopMsgDialog::show() {
    if (showing()) return;
    contentView();
    m_webInfoView->setBackgroundColor(colourOfInteger(kPopMsgPageColour));
    setBackgroundColor(UIColor::clearColor());
    // The close button leaves the content for the dialog itself, above all.
    m_btnClose->removeFromSuperview();
    addSubview(m_btnClose);
    // The web view covers the whole content, so it has to lie behind the arrows to leave them
    // visible and open to taps.
    if (UIView* holder = m_webInfoView->superview()) holder->sendSubviewToBack(m_webInfoView.get());
    QMBHomepageDialog::show();
}

// "Hi|News|x" has bars at 2 and 7, so the body is "Hi" and the title the 7 - 2 - 1 = 4 characters
// "News". For "Hi|" the title starts at the very end, which substr allows, and is empty.
std::pair<std::string, std::string> QMBIMPopMsgDialog::SplitMessage(std::string_view message) {
    const std::size_t bar = message.find('|');
    if (bar == std::string_view::npos) return {std::string(message), std::string()};
    // Pieces after the second are dropped.
    const std::size_t next = message.find('|', bar + 1);
    const std::string_view title =
        message.substr(bar + 1, next == std::string_view::npos ? std::string_view::npos : next - bar - 1);
    return {std::string(message.substr(0, bar)), std::string(title)};
}

void QMBIMPopMsgDialog::ShowMessage(const std::string& message) {
    // Recorded on each showing, so going round the list adds repeats, which forgetShownMessages
    // has to deal with.
    m_shown.push_back({aryIndex, message});
    const auto [body, title] = SplitMessage(message);
    ShowMessage(popBufferOf(body), popBufferOf(title));
}

void QMBIMPopMsgDialog::ShowMessage(const QMBCHqDataBuffer& showMSG, const QMBCHqDataBuffer& title) {
    contentView();
    GetWebData(nullptr, showMSG, title, m_webInfoView.get());
}

std::string QMBIMPopMsgDialog::MessagePageHTML(std::string_view body, std::string_view title) {
    // Escaped first, so that only the breaks and blanks made here are markup.
    std::string shownBody = QMBReplaceAll(QMBHtmlEscape(body), "\r\n", "<BR>");
    // Can run after the line breaks because "<BR>" holds no blank: "a<b\r\nc d" ends as
    // "a&lt;b<BR>c&nbsp;d". A lone "\n" is left as it is.
    shownBody = QMBReplaceAll(shownBody, " ", "&nbsp;");
    const std::string shownTitle = QMBHtmlEscape(title);
    return infocontent::FillPageSlots(kPopMsgTemplate, {{kTitleSlot, shownTitle}, {kBodySlot, shownBody}});
}

std::string QMBIMPopMsgDialog::MessageBaseURL() {
    // Without scripts a page may not read local files, a file base included:
    // the application's scheme serves the style sheet, and only it.
    std::string base = kApplicationURLScheme;
    // The closing slash matters: the page links the style sheet by its bare name, which resolves
    // to this base plus kStyleSheetName, the very address served below.
    base.append("://").append(kPopMsgHost).append("/");
    UIWebView::serveApplicationFile(base + kStyleSheetName, platform::Paths::bundle() + "/" + kStyleSheetName, "text/css");
    return base;
}

int QMBIMPopMsgDialog::GetWebData(QMBCHqDataBuffer* pageBuffer, const QMBCHqDataBuffer& showMSG,
                                  const QMBCHqDataBuffer& title, UIWebView* webView) {
    m_shownPage = MessagePageHTML(popBufferText(showMSG), popBufferText(title));
    if (pageBuffer) {
        pageBuffer->Empty();
        pageBuffer->CopyData(m_shownPage.data(), static_cast<std::int32_t>(m_shownPage.size()));
    }
    if (webView) webView->loadHTMLString(m_shownPage, MessageBaseURL());
    return 0;
}

void QMBIMPopMsgDialog::onButtonClicked(UIButton* button) {
    QMBIMLoginAndUserInfoData* engine = m_pData.get();
    if (!engine || !engine->HaveSystemMsg()) return;
    const auto count = static_cast<std::int32_t>(std::min<std::size_t>(engine->m_ayShowMsg.size(), INT32_MAX));
    if (button == m_btnLeft.get()) {
        // Before the first (or past a list that shrank): the last.
        aryIndex = (aryIndex <= 0 || aryIndex > count) ? count - 1 : aryIndex - 1;
    } else if (button == m_btnRight.get()) {
        // With three messages, next goes 0, 1, 2 and back to 0; an index beyond the end of a
        // shorter list also restarts at 0.
        aryIndex = (aryIndex < 0 || aryIndex >= count - 1) ? 0 : aryIndex + 1;
    }
    // For a button that is neither arrow, aryIndex has not been adjusted and may lie outside the
    // list.
    if (aryIndex < 0 || aryIndex >= count) aryIndex = 0;
    ShowMessage(engine->m_ayShowMsg[static_cast<std::size_t>(aryIndex)]);
}

// Positions are only a first guess, as the engine's list may have changed since; the stored entry
// decides. With A, B, C waiting and A and C shown, index 2 goes first and then 0, leaving B.
// Without an engine the records are kept.
void QMBIMPopMsgDialog::forgetShownMessages() {
    QMBIMLoginAndUserInfoData* engine = m_pData.get();
    if (!engine) return;
    std::vector<std::string>& waiting = engine->m_ayShowMsg;
    // Latest index first, so earlier indexes still hold.
    std::vector<Shown> shown = m_shown;
    std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.index > b.index; });
    // Neighbours with the same index and text become one record: a second one would find its
    // message gone and could remove an equal entry through the search below.
    shown.erase(std::unique(shown.begin(), shown.end(),
                            [](const Shown& a, const Shown& b) { return a.index == b.index && a.entry == b.entry; }),
                shown.end());
    for (const Shown& s : shown) {
        // Erased by position only when the same text still stands there; otherwise a different
        // message would be lost.
        if (s.index >= 0 && static_cast<std::size_t>(s.index) < waiting.size() &&
            waiting[static_cast<std::size_t>(s.index)] == s.entry) {
            waiting.erase(waiting.begin() + s.index);
            continue;
        }
        // Moved since: the same entry wherever it is now.
        const auto found = std::find(waiting.begin(), waiting.end(), s.entry);
        if (found != waiting.end()) waiting.erase(found);
    }
    m_shown.clear();
}

void QMBIMPopMsgDialog::cancel() {
    forgetShownMessages();
    dismissAnimated(true);
}
