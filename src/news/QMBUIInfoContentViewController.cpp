/*
 * Shows one article as plain text in a read-only text view, which holds a waiting line until a
 * reply comes. OnCommNotify lets through only what OwnReply accepts, then swaps the text for the
 * error message or the reply's grid text. A page turn moves the builder first and sends a new
 * request through OnReflush only if the builder could move.
 */
#include "news/QMBUIInfoContentViewController.h"

#include "comm/QMBCJyDataParse.h"
#include "core/QMBColorFunctions.h"
#include "news/InfoContentPage.h"
#include "news/QMBZXArticlePage.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

using platform::MsgParam;
using platform::New;
using platform::UIColor;
using platform::UIFont;
using platform::UIImage;
using platform::UITextView;

namespace {

constexpr double kTextFontSize = 18;
constexpr std::uint32_t kTextColour = 0xC7C7C7;
constexpr CGSize kSheetSize{540, 580};
constexpr CGSize kPopoverSize{515, 580};

}  // namespace

void QMBUIInfoContentViewController::viewDidLoad() {
    QMBInfoRequestPage::viewDidLoad();
    // In a form sheet the box itself is resized, not just the view, so later readers of
    // m_rcFixedBox see 540 x 580; its origin is kept.
    if (!m_bShowInViewNoNav) {
        m_rcFixedBox.size = kSheetSize;
        view()->setFrame(m_rcFixedBox);
    }
    m_text = New<UITextView>(CGRectMake(0, 0, 320, 460));
    m_text->setMultipleTouchEnabled(true);
    m_text->setEditable(false);
    m_text->setTextColor(UIColorRandom::colorByCOLORREF(kTextColour));
    m_text->setFont(UIFont::boldSystemFontOfSize(kTextFontSize));
    m_text->setBackgroundColor(UIColor::colorWithPatternImage(UIImage::imageNamed("行情左边背景.png")));
    m_text->setText(kWaitingText);
    view()->addSubview(m_text);
    setContentSizeForViewInPopover(kPopoverSize);
}

void QMBUIInfoContentViewController::ResetViewBox(CGRect rect) {
    QMBInfoRequestPage::ResetViewBox(rect);
    // m_text is null until viewDidLoad has run, and in full screen the text keeps its present
    // frame.
    if (m_bFullScreen || !m_text) return;
    CGRect frame = ContentFrame(rect);
    if (!m_bShowInViewNoNav) frame.size = kSheetSize;
    m_text->setFrame(frame);
}

void QMBUIInfoContentViewController::OnTurnPageNext() {
    if (m_pInfoBase() && m_pInfoBase()->NextContent()) OnReflush();
}

void QMBUIInfoContentViewController::OnTurnPageBack() {
    if (m_pInfoBase() && m_pInfoBase()->BackContent()) OnReflush();
}

std::uint32_t QMBUIInfoContentViewController::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = OwnReply(wParam);
    if (!reply) return 0;
    OnRecvDataState();
    if (!m_text) return 0;
    // Only numbers below zero count as errors; zero and above are shown as an article.
    if (reply->GetErrorNo() < 0)
        m_text->setText(infocontent::ReplyErrorMessage(*reply));
    else
        m_text->setText(zxarticle::ReplyGridText(*reply));
    return 0;
}
