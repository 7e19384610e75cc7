/*
 * Shows one article as HTML by laying the reply into a page template. OnReflush puts a fresh
 * template into currentStr before the request goes out, and OnCommNotify fills it when the page's
 * own reply arrives, with show() handing the result to the web view. The builder and m_cellIndex
 * both mark the current article, so a page turn has to move them together.
 */
#include "news/QMBUIInfoContentWebViewController.h"

#include "comm/QMBCJyDataParse.h"
#include "core/QMBColorFunctions.h"
#include "core/QMBStringFunctions.h"
#include "news/InfoContentPage.h"
#include "news/QMBZXArticlePage.h"

using platform::MsgParam;
using platform::New;
using platform::UIWebView;

namespace {

constexpr std::uint32_t kWebBackground = 0x1D1D1D;
constexpr CGSize kWebSheetSize{540, 580};
constexpr CGSize kWebPopoverSize{535, 580};
constexpr double kWebInset = 4;

}  // namespace

void QMBUIInfoContentWebViewController::viewDidLoad() {
    QMBInfoRequestPage::viewDidLoad();
    CGRect frame = CGRectMake(m_rcFixedBox.origin.x, m_rcFixedBox.origin.y, kWebSheetSize.width, kWebSheetSize.height);
    // Embedded, the box less the inset and the title bar is used: a box 600 wide gives a web view
    // 596 wide.
    if (m_bShowInViewNoNav)
        frame.size = CGSizeMake(m_rcFixedBox.size.width - kWebInset, m_rcFixedBox.size.height - kTitleBarHeight);
    m_web = New<UIWebView>(frame);
    // Server text is shown as a document only.
    m_web->setJavaScriptEnabled(false);
    m_web->setMultipleTouchEnabled(true);
    m_web->setBackgroundColor(UIColorRandom::colorByCOLORREF(kWebBackground));
    m_web->setOpaque(false);
    view()->addSubview(m_web);
    setContentSizeForViewInPopover(kWebPopoverSize);
}

void QMBUIInfoContentWebViewController::ResetViewBox(CGRect rect) {
    QMBInfoRequestPage::ResetViewBox(rect);
    if (m_bFullScreen || !m_web) return;
    CGRect frame = ContentFrame(rect);
    if (!m_bShowInViewNoNav) frame.size = kWebSheetSize;
    m_web->setFrame(frame);
}

void QMBUIInfoContentWebViewController::OnTurnPageNext() {
    if (!m_pInfoBase() || !m_pInfoBase()->NextContent()) return;
    // Moved only after NextContent() agreed and before OnReflush(), so the reply is matched with
    // the entry the builder now points at.
    ++m_cellIndex;
    OnReflush();
}

void QMBUIInfoContentWebViewController::OnTurnPageBack() {
    if (!m_pInfoBase() || !m_pInfoBase()->BackContent()) return;
    if (m_cellIndex > 0) --m_cellIndex;
    OnReflush();
}

void QMBUIInfoContentWebViewController::OnReflush() {
    // Starting from an empty buffer and the whole template keeps the previous article out of the
    // next page.
    currentStr = QMBCHqDataBuffer();
    currentStr.CopynStr(infocontent::kArticleTemplate.data(), static_cast<int>(infocontent::kArticleTemplate.size()));
    QMBInfoRequestPage::OnReflush();
}

std::uint32_t QMBUIInfoContentWebViewController::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = OwnReply(wParam);
    if (!reply) return 0;
    OnRecvDataState();
    // A view, not a copy: currentStr must stay unchanged until the page has been built from it.
    const std::string_view page = QMBBufferText(currentStr);
    if (reply->GetErrorNo() < 0) {
        show(infocontent::ErrorPage(page, infocontent::ReplyErrorMessage(*reply)));
        return 0;
    }
    // Type 0 articles are not laid out here; an error reply has already been shown by this point,
    // whatever the type.
    if (m_nType() == 0) return 0;
    const std::string text = zxarticle::ReplyGridText(*reply);
    // An index below zero, one past the end (3 with three entries) or a null entry all give a null
    // chosen title instead of a bad read.
    const bool inList = m_cellIndex >= 0 && static_cast<std::size_t>(m_cellIndex) < m_cellArray.size() &&
                        m_cellArray[static_cast<std::size_t>(m_cellIndex)];
    const std::string* chosen = inList ? &m_cellArray[static_cast<std::size_t>(m_cellIndex)]->m_newscontent : nullptr;
    // When ArticlePage yields nothing, show() is skipped and the page already on screen stays.
    if (std::optional<std::string> html = infocontent::ArticlePage(page, text, chosen, title())) show(*html);
    return 0;
}

void QMBUIInfoContentWebViewController::show(const std::string& html) {
    // Recorded even if the web view does not exist yet, so shownHTML() gives the last page built.
    m_shown = html;
    if (m_web) m_web->loadHTMLString(html, "");
}
