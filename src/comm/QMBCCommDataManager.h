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
#include "comm/ListenerList.h"
#include "comm/QMBCCommMsgBase.h"
#include "comm/QMBCSession.h"
#include "core/QMBCHqDataBuffer.h"
#include "platform/RunLoop.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class QMBCCommDataManager : public QMBCCommMsgBase {
public:
    // Connection set-up (class operations).
    // Creates, each only when missing: g_pComm, g_pExchangeCommManager,
    // g_pExchangeComm (listening to the trade manager),
    // g_pExchangeCommManagerZX, g_pExchangeCommZX (information flag 1,
    // listening to the information manager); makes sure the three host
    // texts exist. Returns 0.
    static int InitAllComm();
    // (Re)connects the quote connection to host (none: g_curHQConnect) and
    // nPort (0: g_nHQPort); with nForce the current session is closed
    // quietly and parked first. Nothing without a host. Returns 0.
    static int InitComm(const char* host, std::int32_t nPort, bool nForce);
    static int InitComm(const char* host, std::int32_t nPort);
    // The same for the trade and the information connection (creating the
    // manager and its dispatcher when missing). The session's connect
    // result: 0 when the socket could not start, 2 when the session already
    // had a socket (a connected record follows after 0.1 s), 1 otherwise; 0
    // when no host is known.
    static int InitExchangeComm(const char* host, std::int32_t nPort, bool nForce);
    static int InitExchangeCommZX(const char* host, std::int32_t nPort, bool nForce);
    // Create the host text when missing; a non-empty host replaces the
    // stored one when nForce is set or the stored one is empty; a port above
    // 0 replaces the stored port. No reconnection. Return 1.
    static int SetHQAddress(const char* host, std::int32_t nPort, bool nForce);
    static int SetJYAddress(const char* host, std::int32_t nPort, bool nForce);
    static int SetZXAddress(const char* host, std::int32_t nPort, bool nForce);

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

    // The quote message window's way to send: 1 when the connected session
    // took the packet (behind any packets still waiting); otherwise 0, the
    // packet waits behind the newest earlier ones, and the quote connection
    // is reconnected with force. Waiting packets go out at the next
    // connected record.
    int SendData(const char* pData, std::int32_t nBuffer) override;

    std::unique_ptr<QMBCSession> m_pSession;
    // Listeners in order of registration, each once.
    ListenerList m_pObjList;
    platform::Timer m_theHeartPackTimer;
    bool m_cOpenHeart = true;
    // The heartbeat started a reconnection that no connected record has
    // confirmed yet.
    bool m_cAutoOpen = false;
    // Ended sessions, oldest first, at most five.
    std::deque<std::unique_ptr<QMBCSession>> m_aySessionList;
    bool m_bSendPrev = false;
    // The quote packets waiting for the connection, oldest first, at most 16.
    std::deque<QMBCHqDataBuffer> m_strSendData;
    std::int32_t m_nReConnectTimer = 0;
    // The newest push registration with codes; empty after a cancel.
    QMBCHqDataBuffer m_pushRegistration;

protected:
    QMBCSession* GetCommSession() override { return m_pSession.get(); }

private:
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

    // The current quote session has brought no answer since it was made.
    bool m_bAwaitingFirstAnswer = false;

    platform::Timer m_autoConnectTimer;
};

class QMBCExchangeComm;

// The three managers and the two reply dispatchers; made by InitAllComm and
// kept while the program runs.
extern std::unique_ptr<QMBCCommDataManager> g_pComm;
extern std::unique_ptr<QMBCCommDataManager> g_pExchangeCommManager;
extern std::unique_ptr<QMBCCommDataManager> g_pExchangeCommManagerZX;
extern std::unique_ptr<QMBCExchangeComm> g_pExchangeComm;
extern std::unique_ptr<QMBCExchangeComm> g_pExchangeCommZX;

// The host texts of the quote, trade and information servers; none until
// set or made by InitAllComm.
extern std::unique_ptr<QMBCHqDataBuffer> g_curHQConnect;
extern std::unique_ptr<QMBCHqDataBuffer> g_curJYConnect;
extern std::unique_ptr<QMBCHqDataBuffer> g_curZXConnect;
// The ports; these values at start, replaced from the settings and the
// server lists.
extern std::int32_t g_nHQPort;  // 8001
extern std::int32_t g_nJYPort;  // 7778
extern std::int32_t g_nZXPort;  // 7779

// Heartbeat ticks skipped since the last reconnection attempt.
extern std::int32_t nReConnectTimer;

// Every value above and the quote disk cache as a new process has them; the
// cache and the dispatchers go before the managers they hold.
void ResetConnectionGlobals();
