#pragma once
// One attempt at one of the three server connections (quote, trade,
// information). The connection manager creates it, asks it to connect and to
// send, and hears every event of it as a CommNotifyInfo record. The session
// frames outgoing packets (enciphering trade and information requests),
// writes frames in chunks of at most 1024 bytes, cuts the incoming stream
// back into frames, logs in to the quote server and sends its heartbeat. An
// ended session is never reused.
//
// Frames handed over while another is being written wait in order behind it;
// a frame that has started to go out is always finished. A header cut by the
// end of a read is completed by the next read. A frame that states more than
// kMaxFrameBytes is refused with a debug-log line and the connection is
// closed as if the other side had ended it.
//
// A connect over TCP that is not made within kConnectLimitSeconds (15 s) is
// given up: the session ends with a connect-failed record.
//
// Each heartbeat of the quote session first runs the idle test (1800 s
// without quote data or a heartbeat answer ends the session silently), the
// stall test (a chunk the socket has not taken for 60 s ends the session as
// dropped by the peer) and the answer test (a request handed over more than
// 25 s ago with nothing at all received since: the receiver of connection
// reports hears of it and the session ends as dropped by the peer), whatever
// is queued. Heartbeats and push registrations expect no answer of their
// own: they never start the answer test's wait.
#include "comm/CommNotifyInfo.h"
#include "comm/FrameScanner.h"
#include "core/QMBCDataBuffer.h"
#include "core/QMBCHqDataBuffer.h"
#include "platform/Lifetime.h"
#include "platform/MsgParam.h"
#include "platform/RunLoop.h"

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <optional>

class QMBCCommMsgBase;
class QMBCDataSocket;
class QMBMoneyPass;

class QMBCSession {
public:
    // A connect not made by then is given up and reported as failed. Well
    // under the loading overlay's 50 s, so what waited on it is told while
    // its screen still shows that it waits; and a connect that takes longer
    // than this on any network a trader uses will not come at all (the
    // system itself would try for a minute or more).
    static constexpr double kConnectLimitSeconds = 15.0;

    // A new session for the manager: no socket, status 0, framing on.
    explicit QMBCSession(QMBCCommMsgBase* pComm = nullptr);
    // Ends the session without a record when it still has a socket.
    ~QMBCSession();
    QMBCSession(const QMBCSession&) = delete;
    QMBCSession& operator=(const QMBCSession&) = delete;

    // Called by the connection manager.
    // Binds the session to its manager.
    void CSession_(QMBCCommMsgBase* pComm);
    // Starts the connection (transport type 0 quote, 0x2000 trade and
    // information). 0 when the socket fails to start, 2 when the session
    // already had a socket (a connected record follows after 0.1 s; a
    // connected session stays connected), 1 otherwise. User, password and
    // proxy information are not used.
    int Connect(const char* pszHost, std::int32_t nPort, const char* pszUID, const char* pszPwd,
                std::int32_t nTransType, std::int32_t cProxyInfo);
    // Frames and queues a packet; with no bytes and length 0 on the quote
    // session, the heartbeat. 1, or 0 when the frame could not be made.
    // Trade and information requests are enciphered in the frame's own copy.
    // A trade or information text that names a money action on any line
    // (comm/MoneyActions.h) is refused, 0 and a debug-log line: money goes
    // only with its pass.
    int Send(const char* pData, std::int32_t cbBuffer);
    // The same for a money request's text, with the pass of the dispatcher's
    // money send (the confirmed-request service's road).
    int Send(const char* pData, std::int32_t cbBuffer, const QMBMoneyPass& pass);
    // Closes on request (deferred while a record is being delivered).
    void Close();
    // Closes quietly: no record now or later.
    void CloseEx();
    // Releases the socket adapter.
    void ReleaseEx();
    bool IsConnect() const { return m_nSessionStatus == 2; }
    // What Send takes now goes out now: the session is connected, or it is a
    // tunnel session, which sends each frame as it comes. A session still
    // connecting would only hold it, and lets it go should the connect fail.
    bool CanSendNow() const;
    // A connect is under way and not yet made: its own report follows.
    bool IsConnecting() const;
    bool IsExchange() const { return (m_nTransType & 0x2000) != 0; }
    // Tells this session from every other of the run (sessions are never reused).
    std::uint64_t Serial() const { return m_nSerial; }
    std::int32_t GetLoginType() const { return m_nLoginSrvType; }
    bool CanClose() const { return m_nInNotify <= 0; }

    // Called by the socket adapter.
    void OnConnect(bool bConnected);
    void OnReceiveData(const char* pData, std::int32_t nLen);
    // Bytes wait at the socket adapter: they are read (Receive) straight
    // into the frame being assembled until none are left, then handled as
    // OnReceiveData handles one read.
    void OnReceiveReady();
    // A write finished: write the next chunk.
    void OnSendData();
    // The connection was lost.
    void OnSessionEnd();

    // Towards the manager: delivers the record to its OnCommNotify.
    int SendMessage(std::uint32_t hWnd, std::uint32_t message, platform::MsgParam wParam, CommNotifyInfo* lParam);
    // Ends the connection and stops every timer of the session; with
    // bReport, a closed (was connected) or connect-failed record follows.
    void EndSession(bool bReport);

    std::int32_t m_nPeerPort = 0;
    bool m_bUseProxy = false;
    bool m_bWrapData = true;
    std::uint32_t m_hWnd = 0;
    std::uint32_t m_nNotifyMessage = 0;
    std::unique_ptr<QMBCDataSocket> m_pSocket;
    // A chunk has been handed to the socket and its write has not finished.
    bool m_bBusy = false;
    std::int32_t m_nPacketFlagReceived = 0;
    // The frame being received: index() payload bytes received, the block
    // (size() bytes) holds them and two zero bytes; the frame assembler
    // knows the stated length. A small block stays between frames.
    QMBCDataBuffer m_ReceivedData;
    // The frame being written, header included: index() bytes written.
    QMBCDataBuffer m_SendData;
    std::int32_t m_nInNotify = 0;
    bool m_bToClose = false;
    bool m_bRemoteClose = false;
    std::int32_t m_nSessionStatus = 0;  // 0 not connected, 1 connecting, 2 connected
    std::int32_t m_nTransType = 0;
    std::int32_t m_nLoginSrvType = 0;
    QMBCCommMsgBase* m_pComm = nullptr;
    // The connect's time-out: a connect not made in time is given up and
    // reported as failed (connect-failed record).
    platform::Timer theConnectTimer;
    // The run loop's coarse monotonic seconds of the last received bytes, and
    // of the last quote payload or heartbeat answer (the idle test); the
    // stamps below are on the same clock.
    std::optional<double> m_tmRequest;
    std::optional<double> m_tmCheckCommBegin;
    // When the chunk being written was handed to the socket (the stall test).
    std::optional<double> m_tmChunkHandedOver;
    // When the oldest quote request handed over since the last received
    // bytes was handed over (the answer test).
    std::optional<double> m_tmAwaitingAnswer;
    bool m_cTestSrvData = true;
    QMBCHqDataBuffer m_strURL;
    std::int32_t m_nPort = -1;
    bool bFirst = true;

private:
    // One read's worth of bytes, taken by read(into, max) -> count until a
    // count falls short of max.
    template <class Read>
    void receive(Read&& read);
    static void dropWaitingBytes(QMBCDataSocket& socket);
    void stopTimers();
    int sendFrame(const char* pData, std::int32_t cbBuffer);
    int sendHeartbeat();
    int sendLogin();
    bool hasWaitingFrames() const;
    void dropWaitingFrames();
    // Writes the next chunk of the frame at the head of the queue.
    void writeNextChunk();
    void refuseFrame();
    void connectTimedOut();
    void endOrDefer();
    void closeIfPending();
    // Hands a record to the manager; the caller's guard tells whether the
    // session outlived it.
    void deliver(const platform::MsgParam& wParam, CommNotifyInfo* lParam, const platform::Lifetime::Guard& guard);
    void reportWatched(const platform::Lifetime::Guard& guard, std::int32_t kind, std::int32_t event, std::int32_t stage,
                       std::int32_t total, std::int32_t soFar, char* data);
    // The same for a record of the frame being received, made at every read:
    // its few arguments all go in registers.
    void reportReceived(const platform::Lifetime::Guard& guard, std::int32_t stage, std::int32_t total,
                        std::int32_t soFar);
    void notify(const platform::Lifetime::Guard& guard, CommNotifyInfo& info);
    void report(std::int32_t kind, std::int32_t event, std::int32_t stage, std::int32_t total = 0,
                std::int32_t soFar = 0, char* data = nullptr);
    std::string hostText() const;
    const char* role() const;

    // Frames behind m_SendData, in the order they were handed over.
    std::deque<QMBCDataBuffer> m_WaitingData;
    FrameAssembler m_quoteFrames{FrameFormat::Quote, m_ReceivedData};
    FrameAssembler m_tradeFrames{FrameFormat::Trade, m_ReceivedData};
    std::list<platform::Timer> m_repeatConnectTimers;
    const std::uint64_t m_nSerial;
    platform::Lifetime m_lifetime;
};
