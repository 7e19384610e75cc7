/*
 * Scrolls one line of server text across a strip and decides which of two kinds of text to ask for
 * next. A start begins the timers and calls RequestPMD, which stores a request; OnRequestData
 * sends it once the connection is there, and OnCommNotify turns the reply into m_nsShowMsg. Each
 * scroll tick derives m_nsNewMsg and m_nDrawPoint from that text, and drawRect paints from these
 * two. The measured character count and the switch counter are shared between tickers, while kind,
 * text and position belong to one view.
 */
#include "news/QMBUIScrollerNews.h"

#include "comm/CommGlobals.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "core/QMBColorFunctions.h"
#include "core/QMBTextConvert.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIFont.h"
#include "shell/QMBUIBaseView.h"

#include <cmath>

using platform::CGContext;
using platform::MsgParam;
using platform::Timer;
using platform::UIFont;
using platform::UIGraphicsGetCurrentContext;

namespace {

// Shared by every ticker: the measured count of fitting characters (-1 not
// yet measured) and the counter of the kind switching.
int s_nValidCount = -1;
// The kind is kept per ticker but this counter is not, so the replies of several tickers add up in
// it.
int s_nSwitchCount = 0;

constexpr std::uint32_t kNewsColor = 0xFFFFFF;
constexpr std::uint32_t kUpColor = 0xFF0000;
constexpr std::uint32_t kDownColor = 0x00FF00;
constexpr double kLineWidth = 3;
constexpr double kTextHeight = 30;
// The line sits this much of the strip's height below its top, halved.
constexpr double kTextInset = 20;
// A character is this wide when the font gives no width.
constexpr double kFallbackCharWidth = 8;
constexpr int kSwitchAfter = 2;

std::string tickerUtf8(const QMBCHqDataBuffer& gbk) {
    if (!gbk.IsValid() || gbk.IsEmpty()) return {};
    return ChangeGBKToUTF8Lenient(gbk.data(), gbk.GetLength());
}

// UTF-8: every byte that is not a continuation byte begins a character.
bool tickerCharStart(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

std::int32_t tickerCharCount(const std::string& text) {
    std::int32_t count = 0;
    for (char c : text) count += tickerCharStart(c) ? 1 : 0;
    return count;
}

// The byte offset of character n (the length when there are fewer).
std::size_t tickerCharOffset(const std::string& text, std::int32_t n) {
    // n counts down only at bytes that begin a character, since the && stops before n-- elsewhere.
    // In "国A" the first character takes bytes 0 to 2, so character 1 is found at offset 3.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (tickerCharStart(text[i]) && n-- == 0) return i;
    return text.size();
}

UIFont tickerFont() { return UIFont::boldSystemFontOfSize(QMBUIScrollerNews::kFontSize); }

}  // namespace

QMBUIScrollerNews::~QMBUIScrollerNews() {
    // The timer callbacks hold a bare this and the connection may still list this view, so both
    // ties are cut before the object goes. The connection itself may be gone already, hence the
    // test.
    if (QMBCExchangeComm* comm = g_pExchangeCommZX.get()) comm->Remove(this);
    EndTimer(kTimerRequest);
    EndTimer(kTimerScroller);
    m_pTimerScrolHQ.invalidate();
}

void QMBUIScrollerNews::InitData() {
    QMBUIBaseTradeView::InitData();
    // The information connection, but listening only while shown.
    setRequestZX(1);
    if (QMBCExchangeComm* comm = ExchangeComm()) comm->Remove(this);
    hiddenTimerView = 1;
}

void QMBUIScrollerNews::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    m_newsColor = UIColorRandom::colorByCOLORREF(kNewsColor);
    m_upColor = UIColorRandom::colorByCOLORREF(kUpColor);
    m_downColor = UIColorRandom::colorByCOLORREF(kDownColor);
    m_szIndex.Empty();
    m_shIndex.Empty();
    m_showMsg.Empty();
    m_newMsg.Empty();
    m_bTimerScroller = m_bTimerRequest = 0;
    bSendRegistData = 0;
    m_pTimerRequest.invalidate();
    m_pTimerScroller.invalidate();
    m_pTimerScrolHQ.invalidate();
    m_nRequestType = 0;
    m_nsShowMsg.clear();
    m_nsNewMsg.clear();
    m_nCurrentPos = 0;
    m_nDrawPoint = 0;
    // Without force a count measured earlier by another ticker is taken over, whatever this
    // frame's width; setFrame measures again.
    m_nMaxCount = GetValidCount(0);
    setBackgroundColor(UIColorRandom::colorByCOLORREF(kBackground));
}

void QMBUIScrollerNews::setFrame(CGRect frame) {
    QMBUIBaseTradeView::setFrame(frame);
    m_nMaxCount = GetValidCount(1);
    // The forced start also sends a new request at once, so each resize of a scrolling ticker
    // costs one request.
    if (m_bTimerScroller) StarScroll(1, 1);
}

void QMBUIScrollerNews::viewDidAppear(bool animated) { QMBUIBaseTradeView::viewDidAppear(animated); }

void QMBUIScrollerNews::viewDidDisappear(bool animated) { QMBUIBaseTradeView::viewDidDisappear(animated); }

void QMBUIScrollerNews::StarScroll(int nStart, int nForce) {
    if (!nStart) {
        EndTimer(kTimerScrolHQ);
        EndTimer(kTimerScroller);
        EndTimer(kTimerRequest);
        return;
    }
    if (nForce) {
        EndTimer(kTimerScrolHQ);
        EndTimer(kTimerScroller);
        EndTimer(kTimerRequest);
    }
    // Both flags are needed to return: if just one timer runs, both are begun anew and BegTimer
    // replaces the running one.
    if (m_bTimerScroller && m_bTimerRequest) return;
    BegTimer(kTimerScroller);
    BegTimer(kTimerRequest);
    // The repeating timer first fires after kRequestSeconds, so without this call a new ticker
    // would wait 30 seconds before asking for its text.
    RequestPMD(m_nRequestType);
}

void QMBUIScrollerNews::RequestPMD(int nType) {
    // Text and flag are set before the connection is asked for, because OnRequestData sends only
    // when both are in place.
    m_strSending.Empty();
    QMBExchangeDealRequest::GetScrollerNews(nType != 0, &m_strSending, GetRequesterKey());
    m_cBeSending = 1;
    QMBCConnectionManager::InitExchangeCommZX(nullptr, 0, false);
}

std::uint32_t QMBUIScrollerNews::OnRequestData(MsgParam, CommNotifyInfo*) {
    QMBCExchangeComm* comm = g_pExchangeCommZX.get();
    if (comm && m_cBeSending && m_strSending.IsValid()) comm->SendData(m_strSending.data(), m_strSending.size());
    // Cleared even when nothing went out, so a further call does not send the same text again
    // until RequestPMD sets the flag.
    m_cBeSending = 0;
    return 0;
}

std::uint32_t QMBUIScrollerNews::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    if (!reply || !reply->IsIphoneKey(GetRequesterKey()) || !reply->IsAction(kReplyAction)) return 0;
    QMBCHqDataBuffer errMsg;
    if (const auto message = reply->GetByName("ErrorMessage")) errMsg.Copy(message.get());
    const bool gotText = GetRecPMDMsg(reply, &errMsg);
    // From a counter of 0, two news replies without text take it to 1 and 2, which resets it and
    // selects kind 1. There one reply with text gives 1 and the next gives 2, back to kind 0; one
    // without text jumps straight to 2. A news reply with text leaves the counter as it is.
    if (m_nRequestType != 0) {
        s_nSwitchCount = gotText ? s_nSwitchCount + 1 : kSwitchAfter;
        if (s_nSwitchCount >= kSwitchAfter) {
            s_nSwitchCount = 0;
            m_nRequestType = 0;
        }
    } else if (!gotText) {
        ++s_nSwitchCount;
        if (s_nSwitchCount >= kSwitchAfter) {
            s_nSwitchCount = 0;
            m_nRequestType = 1;
        }
    }
    return 0;
}

bool QMBUIScrollerNews::GetRecPMDMsg(const QMBCJyDataParse* pParse, const QMBCHqDataBuffer* errMsg) {
    if (!pParse) return false;
    if (pParse->GetErrorNo() < 0) {
        SetScrollText(errMsg);
        return false;
    }
    std::vector<QMBCHqDataBuffer> texts;
    for (const QMBJyGridRow& row : pParse->m_ayRetGrid)
        if (!row.empty()) texts.push_back(row.front());
    // Returning here keeps the old text scrolling; passing on an empty list would blank it.
    if (texts.empty()) return false;
    SetScrollTextArray(texts);
    return true;
}

void QMBUIScrollerNews::SetScrollText(const QMBCHqDataBuffer* pText) {
    // Read first, because EndTimer clears the flag. The scroll position is not reset, so the new
    // text takes over at the next tick from wherever the old one stood.
    const bool running = m_bTimerScroller != 0;
    if (running) EndTimer(kTimerScroller);
    m_showMsg.Empty();
    if (pText) m_showMsg.Copy(pText);
    m_nsShowMsg = tickerUtf8(m_showMsg);
    if (running) BegTimer(kTimerScroller);
}

void QMBUIScrollerNews::SetScrollTextArray(const std::vector<QMBCHqDataBuffer>& ayText) {
    QMBCHqDataBuffer joined;
    for (const QMBCHqDataBuffer& text : ayText) {
        joined.AddRef(&text);
        joined.AddStr(kGap);
    }
    SetScrollText(&joined);
}

Timer* QMBUIScrollerNews::TimerOf(int nID) {
    switch (nID) {
    case kTimerRequest: return &m_pTimerRequest;
    case kTimerScroller: return &m_pTimerScroller;
    case kTimerScrolHQ: return &m_pTimerScrolHQ;
    default: return nullptr;
    }
}

bool QMBUIScrollerNews::IsTimerRunning(int nID) const {
    // Asks the timers themselves, not the flags, since timer 102 has no flag.
    switch (nID) {
    case kTimerRequest: return m_pTimerRequest.isValid();
    case kTimerScroller: return m_pTimerScroller.isValid();
    case kTimerScrolHQ: return m_pTimerScrolHQ.isValid();
    default: return false;
    }
}

void QMBUIScrollerNews::BegTimer(int nID) {
    Timer* timer = TimerOf(nID);
    if (!timer) return;
    EndTimer(nID);
    switch (nID) {
    case kTimerRequest:
        timer->start(kRequestSeconds, true, [this] { OnTimer(kTimerRequest); });
        m_bTimerRequest = 1;
        break;
    case kTimerScroller:
        timer->start(kScrollSeconds, true, [this] { OnTimer(kTimerScroller); });
        m_bTimerScroller = 1;
        break;
    // Only 102 gets here, as TimerOf has already turned unknown ids away.
    default: timer->start(kScrolHQSeconds, false, [this] { OnTimer(kTimerScrolHQ); }); break;
    }
}

void QMBUIScrollerNews::EndTimer(int nID) {
    Timer* timer = TimerOf(nID);
    if (!timer) return;
    timer->invalidate();
    if (nID == kTimerRequest) m_bTimerRequest = 0;
    if (nID == kTimerScroller) m_bTimerScroller = 0;
}

void QMBUIScrollerNews::OnTimer(int nID) {
    switch (nID) {
    case kTimerRequest: RequestPMD(m_nRequestType); break;
    case kTimerScroller:
        GetCurScrollText(1);
        setNeedsDisplay();
        break;
    case kTimerScrolHQ:
        EndTimer(kTimerScrolHQ);
        // The strip is held weakly, so it may be gone by the time the timer fires.
        if (QMBUIBaseView* strip = m_hqScrol.get()) strip->RequestData(strip->GetStock());
        break;
    default: break;
    }
}

void QMBUIScrollerNews::GetCurScrollText(int) {
    // Entering phase. In a view 400 wide the text starts at 300 + 50 = 350 and moves 18 a tick
    // through 80 to 62; 62 is below 69, so the next tick goes on to the eating phase below.
    if (m_nDrawPoint >= kEatLimit) {
        m_nDrawPoint -= kEnterStep;
        m_nsNewMsg = m_nsShowMsg;
        return;
    }
    // Whole characters, so that none is ever cut in half.
    const std::int32_t p = m_nCurrentPos;
    m_nDrawPoint = kEatPoint;
    m_nCurrentPos = p + 1;
    // For "ABC" at x = 50 the ticks show "BC", then "C", and the third falls through to start
    // again at the right. The count is signed, so an empty text compares with -1 and falls through
    // as well, as does a position beyond the end of a newly set shorter text.
    if (p >= 0 && p < tickerCharCount(m_nsShowMsg) - 1) {
        m_nsNewMsg = m_nsShowMsg.substr(tickerCharOffset(m_nsShowMsg, p + 1));
        return;
    }
    m_nCurrentPos = 0;
    m_nDrawPoint = GetScrolNewWidth() + kEatPoint;
    m_nsNewMsg = m_nsShowMsg;
}

int QMBUIScrollerNews::GetScrolNewWidth() const {
    // Negative for a view narrower than kTextMargin; drawRect then paints no text.
    return static_cast<int>(frame().size.width) - kTextMargin;
}

int QMBUIScrollerNews::GetValidCount(int bForce) {
    if (s_nValidCount == -1 || bForce) {
        double charWidth = tickerFont().sizeWithText("国").width;
        // Written as a negation so that a NaN width also takes the fallback. With 300 points of
        // text width, 8 a character gives 37.5, cut to 37.
        if (!(charWidth > 0)) charWidth = kFallbackCharWidth;
        s_nValidCount = static_cast<int>(std::trunc(GetScrolNewWidth() / charWidth));
    }
    return s_nValidCount;
}

void QMBUIScrollerNews::drawRect(CGRect rect) {
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context) return;
    context->setLineWidth(kLineWidth);
    context->setStrokeColor(m_newsColor.cgColor());
    context->setFillColor(m_newsColor.cgColor());
    // Adding 0.5 before cutting rounds to the nearest whole point: a height of 45 gives 12.5 +
    // 0.5, so 13.
    const double top = rect.origin.y + std::trunc((rect.size.height - kTextInset) * 0.5 + 0.5);
    const CGRect line = CGRectMake(m_nDrawPoint, top, GetScrolNewWidth(), kTextHeight);
    if (m_nsNewMsg.empty() || line.size.width <= 0) return;
    context->saveGState();
    // The clip box starts at the draw point and moves with the text, cutting off what is longer
    // than the text width. The saved state is restored so that the clip does not outlast this
    // text.
    context->clipToRect(line);
    context->drawText(m_nsNewMsg, line.origin, tickerFont());
    context->restoreGState();
}

void QMBUIScrollerNews::ResetShared() {
    // -1 makes the next GetValidCount measure again even without force.
    s_nValidCount = -1;
    s_nSwitchCount = 0;
}

int QMBUIScrollerNews::SharedValidCount() { return s_nValidCount; }

int QMBUIScrollerNews::SharedSwitchCount() { return s_nSwitchCount; }
