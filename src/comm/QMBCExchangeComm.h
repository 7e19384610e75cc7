#pragma once
// The reply dispatcher of a trade or information connection (g_pExchangeComm,
// g_pExchangeCommZX): the only listener of its connection manager. When the
// connection comes up it asks every registered screen to send its waiting
// request; each complete reply is unwrapped (deciphered and inflated) and
// parsed once, its token kept, and the parsed reply offered to every screen,
// which keeps only replies carrying its own requester key and action.
//
// A connection that closes or cannot be made is passed on to every screen as
// its record with word 0 (no reply): a request sent and not yet answered, or
// waiting for the connection, is lost with it, and a screen that waits for
// one ends that wait. Nothing is sent again by the dispatcher itself. A
// connected report while the session is still connecting (the repeat report
// of a second connect) is held back: the session's own report follows, and
// what a screen sent on the early one would only be held, and lost unsaid
// should the connect fail.
//
// Confirmed requests that wait for this connection or for their answers
// (AddWaiting) hear every connected, connect-failed and closed report and
// every reply before the screens do, so a confirmed request goes ahead of
// any look-up, ends with the attempt it waited on, and knows its answer
// came; an answer a waiting listener settles (kReplySettled: its request's
// own, said by its service) reaches no screen. At a connect-failed or closed
// report each screen first drops a request that waited to be sent
// (OnConnectionLost); when one did, the connection reports say once that
// requests were not sent. A connection closed because a new one was forced
// (stage COMM_STAGE_REPLACED) ends only what waited on it there: the
// confirmed requests hear it; the screens' pending requests go on the new
// one. A money request (comm/MoneyRequest.h) goes only through SendMoney,
// which only the confirmed-request service may call, with the pass the trade
// session asks of a money text; a plain text that names a money action on any
// line is refused by SendData, which says so through the connection reports
// and sends nothing.
//
// Also here: the two reply unwrappers and the reply form of the trade cipher.
// "ZLIB!" marks a compressed reply only at the start of its payload; a marked
// reply that does not inflate to exactly its stated size (at most
// kMaxFrameBytes) is refused with a debug-log line, and the dispatcher ends
// its connection as if the server had ended it.
#include "comm/ListenerList.h"
#include "comm/QMBCCommMsgBase.h"
#include "platform/Lifetime.h"
#include "platform/RunLoop.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class QMBCJyDataParse;
class QMBMoneyPass;
class QMBMoneyRequest;

class QMBCExchangeComm : public QMBCCommMsgBase {
public:
    // Information flag 0, no screens.
    QMBCExchangeComm() = default;

    // Registers a screen once (none is ignored).
    void Add(CCommMsg* pListener) override;
    void Remove(CCommMsg* pListener) override;
    // A confirmed request's listener, heard before the screens while it waits.
    void AddWaiting(CCommMsg* pListener) { m_waiting.add(pListener); }
    void RemoveWaiting(CCommMsg* pListener) { m_waiting.remove(pListener); }
    // The plain send of a screen's request; -1, nothing sent, for a money action.
    int SendData(const char* pData, std::int32_t cbBuffer) override;
    // The records of the manager.
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // Lets the parsed reply keep its token; nothing for none.
    void SetCommToken(const QMBCJyDataParse* pParse);
    bool IsInfoComm() const { return m_nIsInfoComm != 0; }
    // Posts the notification "QMB_OnAutoConnect" with no object.
    void OnAutoConnect();
    // Ends with the dispatcher.
    platform::LifetimeWatch Life() const { return m_life.watch(); }

    std::int32_t m_nIsInfoComm = 0;  // 1: the information dispatcher
    // Screens in order of registration, each once.
    ListenerList m_pObjList;
    std::int32_t m_nReConnectTimer = 0;
    bool bFirstSucc = false;  // set when the first data record arrives

protected:
    // What both sends hand to the manager's session: a money request with
    // its pass, anything else without.
    virtual int Transmit(const char* pData, std::int32_t cbBuffer, const QMBMoneyPass* pass);

private:
    friend class QMBConfirmedRequests;
    // The one send of a money request: the confirmed-request service's.
    int SendMoney(const QMBMoneyRequest& request);

    void scheduleAutoConnect(double seconds);
    void receiveReply(CommNotifyInfo* lParam);

    std::list<platform::Timer> m_autoConnectTimers;
    ListenerList m_waiting;
    platform::Lifetime m_life;
};

// Unwraps a trade or information reply in place: a payload that starts with
// "ZLIB!" (plain, or once deciphered with RC5) is inflated, and the record
// then points at pNewData (kept by the caller while the record is used).
// Anything else stays as it arrived. Returns the record, or none when the
// reply is marked but does not inflate to exactly its stated size.
CommNotifyInfo* QMBUnZipJYData(CommNotifyInfo* pInfo, std::unique_ptr<char[]>& pNewData);

// Inflates a compressed quote answer (type 0x8001): the record then points
// at pNewData, which is returned. Another payload is returned unchanged.
// None when there is no payload, the answer does not inflate to exactly its
// stated size, or it inflates to another compressed answer: the answer must
// be dropped.
char* QMBUnZipData(char* pData, CommNotifyInfo* pInfo, std::unique_ptr<char[]>& pNewData);

// The trade cipher on replies, in place; the same routine as RC4.
void RC5(char* pData, std::int32_t nLen);
