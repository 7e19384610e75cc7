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
// A pending text whose connect fails, or whose connection closes before it
// went, is dropped and the view stops waiting; the dispatcher says so.
//
// A request that moves money takes another road: the view's confirmed-
// request service (Confirmed(), shell/QMBConfirmedRequests.h) holds it from
// its confirmation, sends it at the connected report ahead of every pending
// text (or at once), waits for its answer, and says what does not go and
// what went without an answer. The pending text cannot hold one (a money
// request has no bytes for it), and refuses a text naming a money action
// (the dispatcher's SendData): a view that writes one there is told, and
// stops waiting.
#include "comm/CCommMsg.h"
#include "core/QMBCHqDataBuffer.h"
#include "platform/RequesterKeys.h"
#include "shell/QMBConfirmedRequests.h"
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

class QMBUIBaseTradeView : public QMBBaseTimerView, public CCommMsg, public QMBTradeScreenView {
public:
    // The message shown by the trade-login gate without its login page.
    static constexpr const char* kTradeLoggedOut = "交易已经登出，请重新登录交易。";
    // What an order that the trade connection cannot take says.
    static constexpr const char* kOrderNotSent = kConfirmedNotSent;
    // "确定" of a confirmation whose order was let go meanwhile.
    static constexpr const char* kOrderStale = kConfirmedStale;
    // Another order while a confirmed one still waits for the connection.
    static constexpr const char* kOrderWaiting = kConfirmedWaiting;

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
    // The view's connection was lost: a pending text that did not go is
    // dropped and the view stops waiting (true).
    bool OnConnectionLost(const CommNotifyInfo& record, bool infoConnection) override;
    // After the request was written into m_strSending: waiting, overlay,
    // pending, and the connection asked for (not forced).
    void OnSendDataState() override;
    // The view's confirmed requests.
    QMBConfirmedRequests& Confirmed() { return m_confirmed; }
    // A confirmed request waits for the connected report.
    bool ConfirmedWaiting() const { return m_confirmed.Waiting(); }
    // The page is emptied (another login, another account): every confirmed
    // request of the view and of the trade views inside it is let go, said
    // when one was confirmed, then ClearInterface.
    void EmptyInterface();
    // This view's confirmed requests let go as its page is emptied; a view
    // with other owners of such requests (its query) lets theirs go too.
    virtual void EmptyConfirmed() { m_confirmed.EmptyPage(); }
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
    // What the confirmed-request service needs of the view.
    class ConfirmedOwner : public QMBConfirmedOwner {
    public:
        explicit ConfirmedOwner(QMBUIBaseTradeView& view) : m_view(view) {}
        QMBCExchangeComm* ConfirmedComm() const override { return m_view.ExchangeComm(); }
        std::int32_t ConfirmedLoginType() const override;
        bool ConfirmedQueued() override;
        void ConfirmedGoing() override;
        void ConfirmedConnect() override { m_view.AskConnection(); }
        void ConfirmedWaitEnded() override { m_view.OnRecvDataState(); }
        std::int32_t ConfirmedAnswerKey() const override { return m_view.GetRequesterKey(); }

    private:
        QMBUIBaseTradeView& m_view;
    };

    // The connection of requestZX asked for (not forced); the connect's result.
    int AskConnection() const;

    std::uint8_t m_requestZX = 0;
    platform::RequesterKey m_key;
    ConfirmedOwner m_owner{*this};
    QMBConfirmedRequests m_confirmed{m_owner};
};
