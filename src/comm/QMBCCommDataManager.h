#pragma once
// The owner of one server connection: the quote connection (g_pComm), the
// trade connection (g_pExchangeCommManager) or the information connection
// (g_pExchangeCommManagerZX). A manager owns the current session, hears
// every record of it and passes the records on to its listeners (inflating
// compressed quote answers first), keeps quote packets asked for while the
// connection is down until it is back, parks ended sessions until they can
// be released, and, for the quote connection, drives the 20-second
// heartbeat that also reconnects a lost connection.
//
// Records of a session that is no longer the current one (parked, or never
// made current) are ignored. Quote packets that wait for the connection wait
// in order, at most 16: a newer one beyond them pushes the oldest out, with a
// debug-log line. They go out at the next connected record, at the next
// packet sent on a connected session, or as soon as a new quote session
// brings its first answer (its login's): a new quote session reports no
// connected record of its own. A compressed quote answer that does not
// inflate to exactly its stated size (at most kMaxFrameBytes) is dropped
// with a debug-log line; the connection goes on.
//
// The quote heartbeat runs from the first quote session on, not only from a
// connected record, and a new quote session's first answer ends the
// reconnection state as a connected record does. The reconnect counter is
// cleared by a connected record or by a beat that finds a connection that
// has answered, never by a first answer alone: a connection that is made,
// answers its login and closes again, over and over, still reaches the limit
// of closes. The newest push registration (an HQ_AUTO_PUSH packet with codes)
// is kept and sent again on every new quote session, ahead of the waiting
// packets, as the server holds registrations per connection.
//
// Comm's own: the layers above see a manager through
// comm/QMBCConnectionManager.h, and only the quote manager; its session and
// its send stay inside.
#include "comm/ListenerList.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCSession.h"
#include "core/QMBCHqDataBuffer.h"
#include "platform/RunLoop.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class QMBCCommDataManager : public QMBCConnectionManager {
public:
    // A new session bound to this manager, heartbeat enabled, nothing waiting.
    QMBCCommDataManager();
    // Stops the heartbeat, releases the parked sessions and the current one.
    ~QMBCCommDataManager() override;

    // Registers a listener once (none is ignored); logs the new count.
    void Add(CCommMsg* pListener) override;
    void Remove(CCommMsg* pListener) override;
    // Asks the current session to close.
    void Disconnect() override;
    // The records of the sessions.
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;

    // The quote heartbeat. BegHeartPaket clears the reconnection state and
    // starts the repeating 20-second timer (restarting it only with
    // bRestart); EndHeartPaket with bStop stops it.
    void BegHeartPaket(bool bRestart);
    void EndHeartPaket(bool bStop);
    void OnSendHartPack();
    // Reconnects the quote connection with force.
    void OnAutoConnect();
    // The heartbeat timer runs (it is never stopped once started).
    bool IsHeartbeatRunning() const { return m_theHeartPackTimer.isValid(); }

    // The session list.
    void CloseAllSession();
    // With nForce the current session is closed quietly and parked; a new
    // session is made when there is none. A trade or information session
    // parked while connecting or connected is then reported to the
    // listeners as closed (or its connect as failed) with stage
    // COMM_STAGE_REPLACED: what went or waited on it ends at once.
    void InitSession(bool nForce);
    // Parks an ended session (releasing the oldest when five are parked).
    void AddCloseSession(std::unique_ptr<QMBCSession> pSession);
    void RemoveCloseSession();

    // Listeners in order of registration, each once.
    ListenerList m_pObjList;
    platform::Timer m_theHeartPackTimer;
    bool m_cOpenHeart = true;
    // The heartbeat started a reconnection that no connected record has
    // confirmed yet.
    bool m_cAutoOpen = false;
    bool m_bSendPrev = false;
    // The quote packets waiting for the connection, oldest first, at most 16.
    std::deque<QMBCHqDataBuffer> m_strSendData;
    std::int32_t m_nReConnectTimer = 0;
    // The newest push registration with codes; empty after a cancel.
    QMBCHqDataBuffer m_pushRegistration;

protected:
    QMBCSession* GetCommSession() override { return m_pSession.get(); }

private:
    friend class QMBCConnectionManager;
    // Tests look inside through it (tests/comm/ManagerProbe.h).
    friend class ManagerProbe;

    // The quote message window's way to send: 1 when the connected session
    // took the packet (behind any packets still waiting); otherwise 0, the
    // packet waits behind the newest earlier ones, and the quote connection
    // is reconnected with force. Waiting packets go out at the next
    // connected record.
    int SendData(const char* pData, std::int32_t nBuffer) override;

    // The steps every connection takes, on the manager held (made when
    // missing); the session's connect result, or 0 when no host is known.
    static int connectSession(std::unique_ptr<QMBCConnectionManager>& held,
                              std::unique_ptr<QMBCExchangeComm>* dispatcher, bool info,
                              const std::unique_ptr<QMBCHqDataBuffer>& storedHost, std::int32_t storedPort,
                              const char* host, std::int32_t nPort, bool nForce, std::int32_t transType);

    bool isQuote() const;
    bool isFromCurrentSession(const CommNotifyInfo& info) const;
    // Parks the current session; there is none afterwards.
    void parkSession();
    void sendWaitingPackets();
    // A quote session was made: the heartbeat runs; the push registration
    // waits for the new connection ahead of any other packet.
    void quoteSessionMade();
    // Keeps a push registration, or forgets it for a cancel.
    void notePushRegistration(const char* pData, std::int32_t nBuffer);

    std::unique_ptr<QMBCSession> m_pSession;
    // Ended sessions, oldest first, at most five.
    std::deque<std::unique_ptr<QMBCSession>> m_aySessionList;
    // The current quote session has brought no answer since it was made.
    bool m_bAwaitingFirstAnswer = false;

    platform::Timer m_autoConnectTimer;
};

// The trade and information managers (g_pComm is in the public header), held
// by the same face; made by InitAllComm and kept while the program runs.
extern std::unique_ptr<QMBCConnectionManager> g_pExchangeCommManager;
extern std::unique_ptr<QMBCConnectionManager> g_pExchangeCommManagerZX;

// The manager a global holds by its face; none when it holds none.
inline QMBCCommDataManager* ManagerOf(const std::unique_ptr<QMBCConnectionManager>& held) {
    return static_cast<QMBCCommDataManager*>(held.get());
}

// Heartbeat ticks skipped since the last reconnection attempt.
extern std::int32_t nReConnectTimer;

// Every value above and in comm/QMBCConnectionManager.h, and the quote disk
// cache, as a new process has them; the cache and the dispatchers go before
// the managers they hold.
void ResetConnectionGlobals();
