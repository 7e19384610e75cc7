#pragma once
// The base of every view that sends text requests to the trade server (or,
// with requestZX set, to the information server) and acts on the replies.
//
// The request cycle: a subclass empties m_strSending, writes its request
// there (QMBExchangeDealRequest, with GetRequesterKey() as the key) and calls
// OnSendDataState, which shows the loading overlay, marks the text pending
// and asks for the connection. When the connection reports that it is up, the
// dispatcher asks every registered view OnRequestData: a view with a pending
// text sends it, and every view empties its buffer. The parsed reply is then
// offered to every registered view through OnCommNotify; each keeps only the
// replies that carry its own key (AcceptReply does the common part).
//
// A view is on its dispatcher's listener list from viewDidAppear to
// viewDidDisappear; a view that is not registered neither sends nor hears.
// Cancelling the overlay only hides it: the text stays pending and a late
// reply is still handled. The overlay cancels itself after 50 seconds
// (OnDealCancel), which is how a request that got no answer reaches the view.
//
// A request the trader confirmed is queued with OnSendConfirmedState instead,
// naming what to say should it not be handed on: when the session refuses it
// at the connected report, the waiting ends and that text is shown, once;
// nothing goes out later. Until the report it is pending like any text, and
// whatever would be written over it (a look-up, another confirmed request)
// asks HoldBehindConfirmed first.
#include "comm/CCommMsg.h"
#include "core/QMBCHqDataBuffer.h"
#include "platform/RequesterKeys.h"
#include "shell/QMBBaseTimerView.h"
#include "shell/ShellPages.h"

#include <cstdint>
#include <optional>
#include <string>

class QMBCExchangeComm;
class QMBCJyDataParse;
namespace platform {
class UIViewController;
}

// The mark of a request that a trader confirmed, for the pending buffer that
// holds it: what to say when the connected report cannot hand it on. The
// mark holds while the buffer holds the very bytes marked; a text written
// in their place is an ordinary one. The trade views and the paged queries
// keep theirs the same way.
class QMBConfirmedSend {
public:
    // The length bytes at data, just written, are a confirmed request;
    // notSentText is what to say if they are not handed on. None or empty
    // leaves nothing marked.
    void Mark(const char* notSentText, const char* data, std::int32_t length);
    // The buffer (data, length) still holds the marked request.
    bool Holds(const char* data, std::int32_t length) const;
    // The connected report: hands length bytes of data to comm when pending
    // and there is something to hand. Returns what to say: the mark's text
    // when the buffer held the marked request, pending, and it was not
    // taken (no dispatcher, or SendData answering 0 or less); none
    // otherwise, and always for an ordinary text. The mark ends with the
    // offer.
    std::optional<std::string> Offer(QMBCExchangeComm* comm, bool pending, const char* data, std::int32_t length);
    void Clear();

private:
    std::string m_notSent;
    std::string m_request;
};

class QMBUIBaseTradeView : public QMBBaseTimerView, public CCommMsg, public QMBTradeScreenView {
public:
    // The message shown by the trade-login gate without its login page.
    static constexpr const char* kTradeLoggedOut = "交易已经登出，请重新登录交易。";
    // What an order that the trade connection cannot take says.
    static constexpr const char* kOrderNotSent = "委托未能发出：交易连接已断开，请稍后重新委托！";
    // "确定" of a confirmation whose order was let go meanwhile.
    static constexpr const char* kOrderStale = "该确认已失效，委托未发出，请重新委托！";

    // nKeyCount: how many consecutive requester keys the view holds (the
    // first is its own; views that tell their rows apart by key take more).
    explicit QMBUIBaseTradeView(int nKeyCount = 1);
    ~QMBUIBaseTradeView() override;

    void InitData() override;
    // Registers with the dispatcher of the chosen connection / leaves it.
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // 0 the trade connection, 1 the information connection. A change moves
    // the registration at once, shown or not.
    void setRequestZX(std::uint8_t bZX);
    std::uint8_t requestZX() const { return m_requestZX; }
    // The dispatcher of the chosen connection, or none.
    QMBCExchangeComm* ExchangeComm() const;

    // The base ignores replies (1); subclasses override.
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // The connection is up: a pending text goes out; the buffer is emptied.
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // After the request was written into m_strSending: waiting, overlay,
    // pending, and the connection asked for (not forced).
    void OnSendDataState() override;
    // OnSendDataState for a request the trader confirmed, just written into
    // m_strSending. Should the connected report not hand it on (no
    // dispatcher, or SendData answering 0 or less), the waiting ends
    // (OnRecvDataState) and notSentText is shown; the text is dropped and
    // never sent later. It is offered once. An empty or missing notSentText
    // queues an ordinary text.
    void OnSendConfirmedState(const char* notSentText);
    // A confirmed request waits in m_strSending for the connected report.
    bool ConfirmedWaiting() const;
    // For a request about to be written into m_strSending (a look-up, or
    // another confirmed request): while a confirmed request waits (true) it
    // must not be written; the overlay shows again and the connection is
    // asked for again, so that the waiting request goes out. False, doing
    // nothing, otherwise.
    bool HoldBehindConfirmed();
    // The reply is handled: not waiting, no overlay.
    void OnRecvDataState() override;
    // The trade session has ended: the logout message, then the login
    // message (the margin pair on the margin pages).
    virtual void OnNeedLoginout(int nCount);
    // The trade-login gate of the view's page type
    // (tradepage::ScreenGateLogin). Without that login:
    // with bPop the login page of that type opens over popVC, else the
    // alert kTradeLoggedOut; false either way. A page type outside the
    // trade ranges is refused without a word.
    bool IsCanTrade(bool bPop, platform::UIViewController* popVC);
    // Subclasses clear their inputs and results.
    virtual void ClearInterface() {}

    // The common steps of a reply handler: the parsed reply of wParam when it
    // carries this view's key and is no error. For its own reply the waiting
    // ends (OnRecvDataState); an error reply shows its "ErrorMessage" and,
    // for an ended session, runs OnNeedLoginout(1). None otherwise.
    const QMBCJyDataParse* AcceptReply(platform::MsgParam wParam);
    // replycells::text and replycells::shownText, for the many screens that
    // read their replies by these names.
    static std::string ReplyText(const QMBCJyDataParse& reply, const char* key);
    static std::string ReplyShownText(const QMBCJyDataParse& reply, const char* key);

    // Not empty and only ASCII digits and letters.
    static bool IsDigtalChar(const char* szText);
    // Holds at least one ASCII digit.
    static bool IsHaveDigtal(const char* szText);

    std::int32_t GetRequesterKey() const { return m_key.value(); }
    bool OwnsRequesterKey(std::int32_t nKey) const { return m_key.contains(nKey); }
    int RequesterKeyCount() const { return m_key.count(); }

    QMBCHqDataBuffer m_strSending;
    std::uint8_t m_cBeSending = 0;
    std::int32_t m_bIsWhite = 0;
    std::uint8_t m_cWaitRecvData = 0;

private:
    // The bytes of m_strSending that the connected report hands on.
    std::int32_t PendingLength() const;

    std::uint8_t m_requestZX = 0;
    platform::RequesterKey m_key;
    QMBConfirmedSend m_confirmed;
};
