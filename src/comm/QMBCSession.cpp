#include "comm/QMBCSession.h"

#include "comm/CommGlobals.h"
#include "comm/ConnectionReports.h"
#include "comm/MoneyActions.h"
#include "comm/QMBCCommMsgBase.h"
#include "comm/QMBCDataSocket.h"
#include "comm/TradeCipher.h"
#include "core/ByteReader.h"
#include "core/ByteWriter.h"
#include "core/QMBCMacFilePath.h"
#include "core/QuoteHeader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <span>
#include <string>

namespace {

constexpr std::int32_t kChunkBytes = 1024;
constexpr double kIdleLimitSeconds = 1800.0;
// A chunk the socket has not taken for three heartbeats: the peer stopped reading.
constexpr double kStallLimitSeconds = 60.0;
// More than a heartbeat's interval: by the check that finds it, a heartbeat
// sent while the request waited has had 20 s to be answered too. Checked at
// each beat, a stall is found 25 to 45 s after the request, before a loading
// overlay cancels itself.
constexpr double kAnswerLimitSeconds = 25.0;
constexpr double kRepeatConnectSeconds = 0.1;
constexpr std::size_t kLoginPacketBytes = 148;
constexpr std::int16_t kLoginCodeUnits = 16;
constexpr std::uint16_t kLoginOption = 0x8040;
constexpr std::size_t kHeartbeatBytes = 4;
constexpr std::size_t kSessionQuoteHeaderBytes = 8;
constexpr std::size_t kSessionTradeHeaderBytes = 6;
// The word of every record. Copied from constant memory: a word built on the
// stack just before the call is copied again into the call's arguments, and
// that copy waits for the stores to drain.
constexpr platform::MsgParam kNoWord{};

// Every stamp of the session, taken at each read among others, and every
// check against them: seconds count here, not microseconds.
double now() { return platform::runLoop().coarseMonotonicSeconds(); }

// Counts up over the run; only ever compared for equality.
std::uint64_t g_lastSessionSerial = 0;

// A quote packet the server answers: neither the heartbeat nor a push
// registration, whose answers are pushes that come when the market moves.
bool expectsAnswer(const char* pData, std::int32_t cbBuffer) {
    if (!pData || cbBuffer < 2) return false;
    ByteReader reader(pData, static_cast<std::size_t>(cbBuffer));
    const std::uint16_t type = reader.readU16();
    return type != HQ_HEARTBEAT && type != HQ_AUTO_PUSH;
}

// A completed frame holds index() payload bytes.
bool isHeartbeatAnswer(const QMBCDataBuffer& frame) {
    if (frame.index() != std::int32_t(kHeartbeatBytes)) return false;
    ByteReader reader(frame.data(), static_cast<std::size_t>(frame.index()));
    return reader.readU16() == HQ_HEARTBEAT;
}

}  // namespace

QMBCSession::QMBCSession(QMBCCommMsgBase* pComm) : m_pComm(pComm), m_nSerial(++g_lastSessionSerial) {}

QMBCSession::~QMBCSession() {
    m_lifetime.end();
    if (m_pSocket) EndSession(false);
    m_pSocket.reset();
}

void QMBCSession::CSession_(QMBCCommMsgBase* pComm) { m_pComm = pComm; }

int QMBCSession::Connect(const char* pszHost, std::int32_t nPort, const char*, const char*, std::int32_t nTransType,
                         std::int32_t) {
    m_nTransType = nTransType;
    m_nPort = nPort;
    m_strURL.CopyStr(pszHost ? pszHost : "");

    if (m_pSocket) {
        platform::Timer& timer = m_repeatConnectTimers.emplace_back();
        timer.start(kRepeatConnectSeconds, false, [this, watch = m_lifetime.watch()] {
            // A live connection stays connected and usable.
            if (m_nSessionStatus != 2) m_nSessionStatus = 1;
            report(COMM_MSG_CONNECTED, COMM_EVENT_CONNECTED, 0);
            if (!watch.alive()) return;
            closeIfPending();
        });
        m_repeatConnectTimers.remove_if([](const platform::Timer& t) { return !t.isValid(); });
        return 2;
    }

    m_pSocket = std::make_unique<QMBCDataSocket>(this);
    if (!m_pSocket->Connect(pszHost, nPort)) {
        m_pSocket.reset();
        return 0;
    }

    // One limit, over TCP and through the tunnel alike.
    theConnectTimer.start(kConnectLimitSeconds, false, [this] { connectTimedOut(); });

    const platform::Lifetime::Guard guard(m_lifetime);
    if (IsExchange()) {
        if (g_bUseCMWap) {
            m_nSessionStatus = 1;
            report(COMM_MSG_CONNECTING, COMM_EVENT_CONNECTED, 0);
        } else {
            report(COMM_MSG_CONNECTING, COMM_EVENT_CONNECTING, 0);
        }
        if (guard.alive()) closeIfPending();
        return 1;
    }

    // The quote session counts as connected once its login frame is queued.
    m_nSessionStatus = 1;
    if (sendLogin() == 1 && guard.alive() && m_nSessionStatus == 1) m_nSessionStatus = 2;
    return 1;
}

bool QMBCSession::CanSendNow() const { return m_nSessionStatus == 2 || (m_nSessionStatus == 1 && g_bUseCMWap); }

bool QMBCSession::IsConnecting() const { return !CanSendNow() && m_pSocket && m_pSocket->m_hSocket != 0; }

int QMBCSession::Send(const char* pData, std::int32_t cbBuffer) {
    if (!pData && cbBuffer == 0) return sendHeartbeat();
    if (cbBuffer < 0 || (!pData && cbBuffer > 0)) return 0;
    if (IsExchange()) {
        if (const std::optional<QMBMoneyAction> money =
                QMBMoneyActionIn(std::string_view(pData, static_cast<std::size_t>(cbBuffer)))) {
            QMBCMacFilePath::WriteLog(std::string(role()) + "拒发未经确认的资金请求: " + std::string(money->what));
            return 0;
        }
    }
    return sendFrame(pData, cbBuffer);
}

int QMBCSession::Send(const char* pData, std::int32_t cbBuffer, const QMBMoneyPass&) {
    if (!pData || cbBuffer <= 0) return 0;
    return sendFrame(pData, cbBuffer);
}

int QMBCSession::sendFrame(const char* pData, std::int32_t cbBuffer) {

    const platform::Lifetime::Guard guard(m_lifetime);
    if (m_nSessionStatus == 0 && hasWaitingFrames()) {
        report(COMM_MSG_CLOSED, COMM_EVENT_CLOSED, 2);
        if (!guard.alive()) return 0;
        dropWaitingFrames();
    }

    const bool trade = IsExchange();
    if (trade && TradeCipherKey().empty()) {
        QMBCMacFilePath::WriteLog("trade request not sent: no cipher key is installed");
        return 0;
    }
    const std::size_t headerBytes = trade ? kSessionTradeHeaderBytes : kSessionQuoteHeaderBytes;
    const std::int64_t frameBytes = std::int64_t(cbBuffer) + std::int64_t(headerBytes);
    if (frameBytes > kMaxFrameBytes) return 0;
    QMBCDataBuffer frame;
    if (!frame.Alloc(static_cast<std::int32_t>(frameBytes))) return 0;
    ByteWriter writer(frame.data(), static_cast<std::size_t>(frame.size()));
    if (trade) {
        writer.writeU16(g_nJyHeader);
    } else {
        writer.writeBytes(PACKET_FLAG, sizeof(PACKET_FLAG) - 1);
    }
    writer.writeI32(cbBuffer);
    writer.writeBytes(pData, static_cast<std::size_t>(cbBuffer));
    // The caller's buffer stays plain: a resent request must send the same bytes.
    if (trade) RC4(frame.data() + headerBytes, cbBuffer);

    char* const data = frame.data();
    const std::int32_t total = frame.size();
    m_WaitingData.push_back(std::move(frame));
    if (!trade && !m_tmAwaitingAnswer && expectsAnswer(pData, cbBuffer)) m_tmAwaitingAnswer = now();
    if (m_nSessionStatus == 2) {
        report(COMM_MSG_DATA, COMM_EVENT_SEND, COMM_STAGE_BEGIN, total, total, data);
        if (!guard.alive()) return 1;
    }
    if (!m_bBusy) {
        OnSendData();
    } else {
        closeIfPending();
    }
    return 1;
}

void QMBCSession::Close() {
    QMBCMacFilePath::WriteLog(IsExchange() ? "交易手动断开连接" : "行情手动断开连接");
    m_bRemoteClose = false;
    endOrDefer();
}

void QMBCSession::CloseEx() {
    stopTimers();
    m_bRemoteClose = true;
    m_bToClose = true;
    if (m_pSocket) {
        // With the handle cleared no later step can report this end.
        m_pSocket->m_hSocket = 0;
        m_pSocket->Close();
    }
    m_nSessionStatus = 0;
}

void QMBCSession::ReleaseEx() { m_pSocket.reset(); }

void QMBCSession::OnConnect(bool bConnected) {
    // A repeat report while a trade connection was still being made marks it
    // 1; its real connection is still made known, so that what waits for a
    // connection that can send now goes.
    const bool tradeStillConnecting = IsExchange() && m_nSessionStatus == 1 && !g_bUseCMWap;
    if (bConnected) theConnectTimer.invalidate();
    if (!bConnected || (m_nSessionStatus != 0 && !tradeStillConnecting)) return;
    const platform::Lifetime::Guard guard(m_lifetime);
    m_nSessionStatus = 1;
    if (IsExchange()) {
        m_nSessionStatus = 2;
        report(COMM_MSG_CONNECTED, COMM_EVENT_CONNECTED, 0);
    } else {
        sendLogin();
    }
    if (guard.alive()) closeIfPending();
}

void QMBCSession::OnReceiveData(const char* pData, std::int32_t nLen) {
    if (!m_pSocket || m_nSessionStatus == 0 || nLen < 0) return;
    const char* at = pData;
    std::size_t left = pData ? static_cast<std::size_t>(nLen) : 0;
    receive([&at, &left](char* into, std::size_t max) {
        const std::size_t n = std::min(max, left);
        if (n == 0) return n;
        std::memcpy(into, at, n);
        at += n;
        left -= n;
        return n;
    });
}

void QMBCSession::OnReceiveReady() {
    QMBCDataSocket* const socket = m_pSocket.get();
    if (!socket) return;
    if (m_nSessionStatus == 0) {
        dropWaitingBytes(*socket);
        return;
    }
    receive([this, socket](char* into, std::size_t max) -> std::size_t {
        // Nothing more is read once a listener has ended or released the connection.
        if (m_pSocket.get() != socket || socket->m_hSocket == 0) return 0;
        const std::int32_t n = socket->Receive(into, static_cast<std::int32_t>(std::min<std::size_t>(max, INT32_MAX)), 0);
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    });
}

// Bytes of an ended session are read and dropped.
void QMBCSession::dropWaitingBytes(QMBCDataSocket& socket) {
    std::array<char, 1024> dropped;
    while (socket.Receive(dropped.data(), static_cast<std::int32_t>(dropped.size()), 0) > 0) {
    }
}

template <class Read>
void QMBCSession::receive(Read&& read) {
    const platform::Lifetime::Guard guard(m_lifetime);
    const bool quote = !IsExchange();
    const double time = now();
    m_tmRequest = time;
    m_tmAwaitingAnswer.reset();
    // Bytes came: the connection is made, whatever reported it.
    theConnectTimer.invalidate();

    FrameAssembler& frames = quote ? m_quoteFrames : m_tradeFrames;
    bool payload = false;
    for (;;) {
        // Each read goes straight into the frame being assembled.
        const std::span<char> room = frames.readSpace();
        const std::size_t n = room.empty() ? 0 : read(room.data(), room.size());
        bool events = room.empty();  // a refusal also shows as no room
        if (n > 0) {
            events = frames.commit(n);
            payload = payload || frames.payloadTaken() > 0;
        }
        for (FrameAssembler::Event event; events && (event = frames.next()) != FrameAssembler::Event::None;) {
            if (event == FrameAssembler::Event::Refused) {
                QMBCMacFilePath::WriteLog(std::string(role()) + "帧长度 " + std::to_string(frames.refusedLength()) +
                                          " 超出上限，断开 " + hostText() + ":" + std::to_string(m_nPort));
                refuseFrame();
                return;
            }
            if (event == FrameAssembler::Event::Begun) {
                if (m_nSessionStatus == 2)
                    reportReceived(guard, COMM_STAGE_BEGIN, frames.frameLength(), 0);
            } else {
                m_nPacketFlagReceived = 0;
                if (quote && isHeartbeatAnswer(m_ReceivedData)) {
                    m_tmCheckCommBegin = time;
                } else if (m_nSessionStatus == 2) {
                    reportReceived(guard, COMM_STAGE_COMPLETE, frames.frameLength(), frames.frameLength());
                }
            }
            if (!guard.alive()) return;
        }
        // A read that leaves room has taken all there was.
        if (n < room.size() || room.empty()) break;
    }
    if (quote && payload) m_tmCheckCommBegin = time;
    m_nPacketFlagReceived = static_cast<std::int32_t>(frames.pendingHeaderBytes());

    if (frames.inFrame() && m_nSessionStatus == 2) {
        reportReceived(guard, COMM_STAGE_PROGRESS, frames.frameLength(), m_ReceivedData.index());
        if (!guard.alive()) return;
    }
    if (m_bToClose) closeIfPending();
}

void QMBCSession::OnSendData() {
    const platform::Lifetime::Guard guard(m_lifetime);
    m_bBusy = false;
    writeNextChunk();
    if (guard.alive()) closeIfPending();
}

void QMBCSession::connectTimedOut() {
    QMBCMacFilePath::WriteLog(std::string(role()) + "连接超时，放弃 " + hostText() + ":" + std::to_string(m_nPort));
    // Reported as the connect that failed, whatever the status says: a
    // quote session counts as connected once its login frame is queued.
    m_nSessionStatus = 0;
    m_bRemoteClose = true;
    endOrDefer();
}

void QMBCSession::OnSessionEnd() {
    QMBCMacFilePath::WriteLog(std::string(role()) + " " + hostText() + ":" + std::to_string(m_nPort));
    QMBCMacFilePath::WriteLog(IsExchange() ? "交易自动断开连接" : "行情自动断开连接");
    m_bRemoteClose = true;
    endOrDefer();
}

int QMBCSession::SendMessage(std::uint32_t, std::uint32_t, platform::MsgParam wParam, CommNotifyInfo* lParam) {
    const platform::Lifetime::Guard guard(m_lifetime);
    deliver(wParam, lParam, guard);
    return 0;
}

void QMBCSession::deliver(const platform::MsgParam& wParam, CommNotifyInfo* lParam,
                          const platform::Lifetime::Guard& guard) {
    if (!m_pComm) return;
    ++m_nInNotify;
    m_pComm->OnCommNotify(wParam, lParam);
    if (guard.alive()) --m_nInNotify;
}

void QMBCSession::EndSession(bool bReport) {
    // An ended session is never heard of again.
    stopTimers();
    if (!m_pSocket || m_pSocket->m_hSocket == 0) return;
    m_pSocket->m_hSocket = 0;
    m_pSocket->Close();
    const std::int32_t oldStatus = m_nSessionStatus;
    m_nSessionStatus = 0;
    m_bToClose = false;
    m_bBusy = false;
    if (!bReport) return;
    // A connect that failed tells, as a close does, whether it was given up
    // on request (0) or by the network (1).
    report(oldStatus == 2 ? COMM_MSG_CLOSED : COMM_MSG_CONNECT_FAILED,
           oldStatus == 2 ? COMM_EVENT_CLOSED : COMM_EVENT_CONNECT_FAILED, m_bRemoteClose ? 1 : 0);
}

int QMBCSession::sendHeartbeat() {
    if (IsExchange()) return 1;
    const double time = now();
    if (m_cTestSrvData) {
        if (!m_tmCheckCommBegin) {
            m_tmCheckCommBegin = time;
        } else if (time - *m_tmCheckCommBegin > kIdleLimitSeconds) {
            m_tmCheckCommBegin = time;
            EndSession(false);
            return 1;
        }
    }
    if (m_bBusy && m_tmChunkHandedOver && time - *m_tmChunkHandedOver > kStallLimitSeconds) {
        QMBCMacFilePath::WriteLog(std::string(role()) + "发送停滞，断开 " + hostText() + ":" + std::to_string(m_nPort));
        OnSessionEnd();
        return 1;
    }
    if (m_tmAwaitingAnswer && time - *m_tmAwaitingAnswer > kAnswerLimitSeconds) {
        QMBCMacFilePath::WriteLog(std::string(role()) + "应答停滞，断开 " + hostText() + ":" + std::to_string(m_nPort));
        m_tmAwaitingAnswer.reset();
        const platform::Lifetime::Guard guard(m_lifetime);
        connectionReports().QuoteAnswersStalled();
        if (guard.alive()) OnSessionEnd();
        return 1;
    }
    // The heartbeat would only wait behind frames that are still going out.
    if (hasWaitingFrames()) return 1;
    std::array<char, kHeartbeatBytes> packet{};
    ByteWriter writer(packet.data(), packet.size());
    writer.writeU16(HQ_HEARTBEAT);
    writer.writeU16(0);
    return Send(packet.data(), static_cast<std::int32_t>(packet.size()));
}

int QMBCSession::sendLogin() {
    std::array<char, kLoginPacketBytes> packet{};
    ByteWriter writer(packet.data(), packet.size());
    writer.writeU16(HQ_LOGIN);
    writer.writeU8(0);  // packet index
    writer.writeU8(0);  // operator byte
    writer.writeI32(g_nHqReqVer);
    writer.writeZeros(sizeof(HSPrivateKey));
    writer.writeI16(kLoginCodeUnits);
    writer.writeU16(kLoginOption);
    return Send(packet.data(), static_cast<std::int32_t>(packet.size()));
}

void QMBCSession::stopTimers() {
    theConnectTimer.invalidate();
    m_repeatConnectTimers.clear();
}

bool QMBCSession::hasWaitingFrames() const { return m_SendData.data() || !m_WaitingData.empty(); }

void QMBCSession::dropWaitingFrames() {
    m_SendData.Free();
    m_WaitingData.clear();
}

void QMBCSession::writeNextChunk() {
    if (!m_SendData.data()) {
        if (m_WaitingData.empty()) return;
        m_SendData = std::move(m_WaitingData.front());
        m_WaitingData.pop_front();
    }
    if (!m_pSocket || m_nSessionStatus == 0) return;

    const platform::Lifetime::Guard guard(m_lifetime);
    m_bBusy = true;
    m_tmChunkHandedOver = now();
    const std::int32_t chunk = std::min(m_SendData.size() - m_SendData.index(), kChunkBytes);
    const char* at = m_SendData.data() + m_SendData.index();
    const std::string host = hostText();
    const std::int32_t count = g_bUseCMWap ? m_pSocket->SendByHttp(at, chunk, host, m_nPort, IsExchange() ? 0 : 1)
                                           : m_pSocket->Send(at, chunk, 0);
    QMBCMacFilePath::WriteLog("send " + std::to_string(count) + " port " + std::to_string(m_nPort) + " " + host);

    if (count > 0) {
        m_SendData.setM_nIndex(m_SendData.index() + count);
        char* const data = m_SendData.data();
        const std::int32_t total = m_SendData.size();
        const std::int32_t written = m_SendData.index();
        if (written < total) {
            if (m_nSessionStatus == 2) report(COMM_MSG_DATA, COMM_EVENT_SEND, COMM_STAGE_PROGRESS, total, written, data);
            return;
        }
        if (m_nSessionStatus == 2) report(COMM_MSG_DATA, COMM_EVENT_SEND, COMM_STAGE_COMPLETE, total, written, data);
        if (guard.alive()) m_SendData.Free();
        return;
    }

    // Nothing was taken: the connection is gone, and so is every waiting frame.
    m_bBusy = false;
    std::deque<QMBCDataBuffer> failed;
    failed.push_back(std::move(m_SendData));
    m_SendData = QMBCDataBuffer();
    while (!m_WaitingData.empty()) {
        failed.push_back(std::move(m_WaitingData.front()));
        m_WaitingData.pop_front();
    }
    for (QMBCDataBuffer& frame : failed) {
        if (m_nSessionStatus != 2) break;
        report(COMM_MSG_DATA, COMM_EVENT_SEND, COMM_STAGE_FAILED, frame.size(), frame.index(),
               frame.data());
        if (!guard.alive()) return;
    }
    OnSessionEnd();
}

void QMBCSession::refuseFrame() {
    // A stream whose framing cannot be trusted is not read any further.
    const platform::Lifetime::Guard guard(m_lifetime);
    OnSessionEnd();
    if (guard.alive()) closeIfPending();
}

void QMBCSession::endOrDefer() {
    if (m_nInNotify <= 0) {
        EndSession(true);
    } else {
        m_bToClose = true;
    }
}

void QMBCSession::closeIfPending() {
    if (!m_bToClose || m_nInNotify > 0) return;
    m_bToClose = false;
    EndSession(true);
}

void QMBCSession::report(std::int32_t kind, std::int32_t event, std::int32_t stage, std::int32_t total,
                         std::int32_t soFar, char* data) {
    const platform::Lifetime::Guard guard(m_lifetime);
    reportWatched(guard, kind, event, stage, total, soFar, data);
}

void QMBCSession::reportWatched(const platform::Lifetime::Guard& guard, std::int32_t kind, std::int32_t event,
                                std::int32_t stage, std::int32_t total, std::int32_t soFar, char* data) {
    if (!m_pComm) return;
    CommNotifyInfo info;
    info.m_nMsgType = kind;
    info.m_nEvent = event;
    info.m_nStage = stage;
    info.m_nTotal = total;
    info.m_nSoFar = soFar;
    info.m_pData = data;
    notify(guard, info);
}

void QMBCSession::reportReceived(const platform::Lifetime::Guard& guard, std::int32_t stage, std::int32_t total,
                                 std::int32_t soFar) {
    if (!m_pComm) return;
    CommNotifyInfo info;
    info.m_nMsgType = COMM_MSG_DATA;
    info.m_nEvent = COMM_EVENT_RECEIVE;
    info.m_nStage = stage;
    info.m_nTotal = total;
    info.m_nSoFar = soFar;
    info.m_pData = m_ReceivedData.data();
    notify(guard, info);
}

// The connection's fields of a record, then the record to the manager.
inline void QMBCSession::notify(const platform::Lifetime::Guard& guard, CommNotifyInfo& info) {
    info.m_pSocket = m_pSocket.get();
    info.m_nLoginType = m_nLoginSrvType;
    info.m_nAttempt = m_nSerial;
    ++m_nInNotify;
    m_pComm->OnCommNotify(kNoWord, &info);
    if (guard.alive()) --m_nInNotify;
}

std::string QMBCSession::hostText() const { return m_strURL.data() ? m_strURL.data() : ""; }

const char* QMBCSession::role() const { return IsExchange() ? "交易" : "行情"; }
