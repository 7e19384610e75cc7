#pragma once
// The one-line news ticker of the iPad pages (the process-wide g_pScrollNews):
// every 30 seconds it asks the information server for the current headlines
// ("Getspecialinfo", answered as action 80) and scrolls them from right to
// left every 0.4 seconds.
//
// Two kinds of text alternate: news ("PMD", kind 0) until two replies have
// brought none, then index comments ("ZSPMD", kind 1) for at most two
// replies, a reply without text sending it back to news at once. An error
// reply's message is scrolled as the text and counts as a reply without
// text. The new kind is asked from the next request on.
//
// The ticker sends on the information connection without the loading
// overlay and listens there only while its page shows it; the page base
// starts it (1, 0) when such a page appears and stops it (0, 1) when it goes.
// The kind, the switch counter and the scrolled text survive a stop.
//
// Scrolling: the text enters at the right end of the strip, moves 18 points
// a tick until it is left of x = 69, then loses one character a tick at
// x = 50 until it is gone, and starts again at the right.
#include "core/QMBCHqDataBuffer.h"
#include "platform/RunLoop.h"
#include "platform/graphics/CGColor.h"
#include "platform/ui/Weak.h"
#include "shell/ShellPages.h"
#include "shell/QMBUIBaseTradeView.h"

#include <cstdint>
#include <string>
#include <vector>

class QMBCJyDataParse;
class QMBUIBaseView;

class QMBUIScrollerNews : public QMBUIBaseTradeView, public QMBMarqueeStrip {
public:
    static constexpr int kTimerRequest = 100;
    static constexpr int kTimerScroller = 101;
    static constexpr int kTimerScrolHQ = 102;
    static constexpr double kRequestSeconds = 30.0;
    static constexpr double kScrollSeconds = 0.4;
    static constexpr double kScrolHQSeconds = 3.0;
    static constexpr const char* kReplyAction = "80";
    // Between the headlines of one reply.
    static constexpr const char* kGap = "       ";
    static constexpr std::uint32_t kBackground = 0x40220F;
    static constexpr double kFontSize = 18;
    // The strip leaves this much of its width to the text's ends.
    static constexpr int kTextMargin = 100;
    static constexpr int kEnterStep = 18;
    static constexpr int kEatLimit = 69;
    static constexpr int kEatPoint = 50;

    QMBUIScrollerNews() = default;
    ~QMBUIScrollerNews() override;

    void InitData() override;
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    // Listens on the information connection while shown.
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Start: with bForce everything is restarted; otherwise nothing when both
    // timers run already. Timers 101 and 100 start and the current kind is
    // asked at once. Stop: every timer ends.
    void StarScroll(int nStart, int nForce) override;
    // Writes the request of the kind (0 news, else index comments) as the
    // pending text and asks for the information connection.
    void RequestPMD(int nType);
    // The connection is up: the pending text goes out. The text stays in
    // the buffer until the next request replaces it.
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // Only this view's action-80 replies; the text and the kind follow them.
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // Whether the reply brought text: an error's message becomes the text
    // (false); no rows leave the text (false); cell 0 of every row does (true).
    bool GetRecPMDMsg(const QMBCJyDataParse* pParse, const QMBCHqDataBuffer* errMsg);
    // The text to scroll, as received (GBK); the scroll timer restarts when
    // it was running.
    void SetScrollText(const QMBCHqDataBuffer* pText);
    // The texts one after another, each followed by kGap.
    void SetScrollTextArray(const std::vector<QMBCHqDataBuffer>& ayText);

    // Timers 100 (repeating 30 s), 101 (repeating 0.4 s) and 102 (one-shot
    // 3 s); any other id does nothing.
    void BegTimer(int nID);
    void EndTimer(int nID);
    void OnTimer(int nID);
    // One scroll step (see the top of the file).
    void GetCurScrollText(int nFlag);
    // The width the text may use: the view's less kTextMargin.
    int GetScrolNewWidth() const;
    // How many characters fit: measured once for every ticker, or again
    // when forced (8 points a character when the font gives no width).
    int GetValidCount(int bForce);
    void drawRect(CGRect rect) override;

    // The values every ticker shares go back to those of a new process.
    static void ResetShared();
    static int SharedValidCount();
    static int SharedSwitchCount();

    const QMBCHqDataBuffer& m_strSZIndex() const { return m_szIndex; }
    const QMBCHqDataBuffer& m_strSHIndex() const { return m_shIndex; }
    const QMBCHqDataBuffer& m_strShowMsg() const { return m_showMsg; }
    const QMBCHqDataBuffer& m_strNewMsg() const { return m_newMsg; }
    // UTF-8.
    const std::string& nsShowMsg() const { return m_nsShowMsg; }
    const std::string& nsNewMsg() const { return m_nsNewMsg; }
    const platform::UIColor& clNewsColor() const { return m_newsColor; }
    const platform::UIColor& clUpColor() const { return m_upColor; }
    const platform::UIColor& clDownColor() const { return m_downColor; }
    void setClNewsColor(const platform::UIColor& color) { m_newsColor = color; }
    // A quote strip that timer 102 asks to refresh; nothing attaches one.
    QMBUIBaseView* m_pHQScrol() const { return m_hqScrol.get(); }
    void setM_pHQScrol(QMBUIBaseView* pView) { m_hqScrol = pView; }
    // Whether the timer of the id is running now.
    bool IsTimerRunning(int nID) const;

    std::uint8_t m_bTimerScroller = 0;
    std::uint8_t m_bTimerRequest = 0;
    std::int32_t m_nDrawPoint = 0;
    std::int32_t m_nMaxCount = 0;
    std::int32_t m_nCurrentPos = 0;
    std::int32_t m_nRequestType = 0;
    std::uint8_t bSendRegistData = 0;

private:
    platform::Timer* TimerOf(int nID);

    QMBCHqDataBuffer m_szIndex, m_shIndex, m_showMsg, m_newMsg;
    std::string m_nsShowMsg, m_nsNewMsg;
    platform::UIColor m_newsColor, m_upColor, m_downColor;
    platform::Timer m_pTimerRequest, m_pTimerScroller, m_pTimerScrolHQ;
    platform::Weak<QMBUIBaseView> m_hqScrol;
};
