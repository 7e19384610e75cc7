#include "comm/QMBCCommDataManager.h"

#include "comm/ConnectionReports.h"
#include "comm/QMBCDataSocket.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCHSDisk.h"
#include "core/ByteReader.h"
#include "core/QMBCMacFilePath.h"
#include "core/QuoteHeader.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr double kHeartbeatSeconds = 20.0;
constexpr double kAutoConnectSeconds = 1.0;
constexpr std::size_t kMaxParkedSessions = 5;
// Quote requests kept for a connection that is down; older ones are stale.
constexpr std::size_t kMaxWaitingQuotePackets = 16;
constexpr std::int32_t kMaxQuoteReconnects = 10;
constexpr std::int32_t kMaxSkippedTicks = 5;
constexpr std::int32_t kQuoteTransType = 0;
constexpr std::int32_t kExchangeTransType = 0x2000;
// Where a push registration holds its code count.
constexpr std::int32_t kPushCountOffset = 16;

const char* textOf(const std::unique_ptr<QMBCHqDataBuffer>& buffer) {
    return buffer && buffer->data() ? buffer->data() : nullptr;
}

int setAddress(std::unique_ptr<QMBCHqDataBuffer>& stored, std::int32_t& storedPort, const char* host,
               std::int32_t nPort, bool nForce) {
    if (!stored) stored = std::make_unique<QMBCHqDataBuffer>();
    if (host && *host && (nForce || stored->IsEmpty())) stored->CopyStr(host);
    if (nPort > 0) storedPort = nPort;
    return 1;
}

void makeDispatcher(std::unique_ptr<QMBCExchangeComm>& dispatcher, QMBCConnectionManager* manager, bool info) {
    if (dispatcher) return;
    dispatcher = std::make_unique<QMBCExchangeComm>();
    if (info) dispatcher->m_nIsInfoComm = 1;
    dispatcher->SetCommDataManager(manager);
}

}  // namespace

int QMBCCommDataManager::connectSession(std::unique_ptr<QMBCConnectionManager>& held,
                                        std::unique_ptr<QMBCExchangeComm>* dispatcher, bool info,
                                        const std::unique_ptr<QMBCHqDataBuffer>& storedHost, std::int32_t storedPort,
                                        const char* host, std::int32_t nPort, bool nForce, std::int32_t transType) {
    if (!host) host = textOf(storedHost);
    if (!host || !*host) return 0;
    // The stored text may change while connecting; the session keeps its own copy.
    const std::string target = host;
    if (!held) held = std::make_unique<QMBCCommDataManager>();
    QMBCCommDataManager* manager = ManagerOf(held);
    if (dispatcher) makeDispatcher(*dispatcher, manager, info);
    manager->InitSession(nForce);
    if (transType == kQuoteTransType && !g_pHSDisk) {
        g_pHSDisk = std::make_unique<QMBCHSDisk>();
        g_pHSDisk->CHSDisk_(manager);
    }
    const std::int32_t port = nPort != 0 ? nPort : storedPort;
    QMBCMacFilePath::WriteLog("connect " + target + ":" + std::to_string(port));
    return manager->m_pSession->Connect(target.c_str(), port, "", "", transType, 0);
}

// Defined together so that, at the end of the program, the dispatchers go
// before the managers they listen to.
std::unique_ptr<QMBCConnectionManager> g_pComm;
std::unique_ptr<QMBCConnectionManager> g_pExchangeCommManager;
std::unique_ptr<QMBCConnectionManager> g_pExchangeCommManagerZX;
std::unique_ptr<QMBCExchangeComm> g_pExchangeComm;
std::unique_ptr<QMBCExchangeComm> g_pExchangeCommZX;

std::unique_ptr<QMBCHqDataBuffer> g_curHQConnect;
std::unique_ptr<QMBCHqDataBuffer> g_curJYConnect;
std::unique_ptr<QMBCHqDataBuffer> g_curZXConnect;
std::int32_t g_nHQPort = 8001;
std::int32_t g_nJYPort = 7778;
std::int32_t g_nZXPort = 7779;

std::int32_t nReConnectTimer = 0;

void ResetConnectionGlobals() {
    // The disk cache keeps the quote manager: it goes first.
    g_pHSDisk.reset();
    g_pExchangeComm.reset();
    g_pExchangeCommZX.reset();
    g_pComm.reset();
    g_pExchangeCommManager.reset();
    g_pExchangeCommManagerZX.reset();
    g_curHQConnect.reset();
    g_curJYConnect.reset();
    g_curZXConnect.reset();
    g_nHQPort = 8001;
    g_nJYPort = 7778;
    g_nZXPort = 7779;
    nReConnectTimer = 0;
}

int QMBCConnectionManager::InitAllComm() {
    if (!g_pComm) g_pComm = std::make_unique<QMBCCommDataManager>();
    if (!g_pExchangeCommManager) g_pExchangeCommManager = std::make_unique<QMBCCommDataManager>();
    makeDispatcher(g_pExchangeComm, g_pExchangeCommManager.get(), false);
    if (!g_pExchangeCommManagerZX) g_pExchangeCommManagerZX = std::make_unique<QMBCCommDataManager>();
    makeDispatcher(g_pExchangeCommZX, g_pExchangeCommManagerZX.get(), true);
    SetHQAddress(nullptr, -1, false);
    SetJYAddress(nullptr, -1, false);
    SetZXAddress(nullptr, -1, false);
    return 0;
}

int QMBCConnectionManager::InitComm(const char* host, std::int32_t nPort, bool nForce) {
    const QMBCSession* before = g_pComm ? ManagerOf(g_pComm)->m_pSession.get() : nullptr;
    const bool beforeHadSocket = before && before->m_pSocket;
    QMBCCommDataManager::connectSession(g_pComm, nullptr, false, g_curHQConnect, g_nHQPort, host, nPort, nForce,
                                        kQuoteTransType);
    // A session asked before is parked, never released here: a different
    // current session, or one that had no socket yet, starts a new connection.
    const QMBCSession* after = g_pComm ? ManagerOf(g_pComm)->m_pSession.get() : nullptr;
    if (after && after->m_pSocket && (after != before || !beforeHadSocket)) ManagerOf(g_pComm)->quoteSessionMade();
    return 0;
}

int QMBCConnectionManager::InitComm(const char* host, std::int32_t nPort) { return InitComm(host, nPort, false); }

int QMBCConnectionManager::InitExchangeComm(const char* host, std::int32_t nPort, bool nForce) {
    return QMBCCommDataManager::connectSession(g_pExchangeCommManager, &g_pExchangeComm, false, g_curJYConnect,
                                               g_nJYPort, host, nPort, nForce, kExchangeTransType);
}

int QMBCConnectionManager::InitExchangeCommZX(const char* host, std::int32_t nPort, bool nForce) {
    return QMBCCommDataManager::connectSession(g_pExchangeCommManagerZX, &g_pExchangeCommZX, true, g_curZXConnect,
                                               g_nZXPort, host, nPort, nForce, kExchangeTransType);
}

int QMBCConnectionManager::SetHQAddress(const char* host, std::int32_t nPort, bool nForce) {
    return setAddress(g_curHQConnect, g_nHQPort, host, nPort, nForce);
}

int QMBCConnectionManager::SetJYAddress(const char* host, std::int32_t nPort, bool nForce) {
    return setAddress(g_curJYConnect, g_nJYPort, host, nPort, nForce);
}

int QMBCConnectionManager::SetZXAddress(const char* host, std::int32_t nPort, bool nForce) {
    return setAddress(g_curZXConnect, g_nZXPort, host, nPort, nForce);
}

bool QMBCConnectionManager::IsExchangeSocket(const QMBCDataSocket* pSocket) {
    const QMBCCommDataManager* trade = ManagerOf(g_pExchangeCommManager);
    if (!pSocket || !trade) return false;
    if (trade->m_pSession && trade->m_pSession->m_pSocket.get() == pSocket) return true;
    return std::any_of(trade->m_aySessionList.begin(), trade->m_aySessionList.end(),
                       [pSocket](const auto& session) { return session && session->m_pSocket.get() == pSocket; });
}

QMBCCommDataManager::QMBCCommDataManager() : m_pSession(std::make_unique<QMBCSession>(this)) {}

QMBCCommDataManager::~QMBCCommDataManager() {
    m_theHeartPackTimer.invalidate();
    m_autoConnectTimer.invalidate();
    CloseAllSession();
    m_pSession.reset();
}

void QMBCCommDataManager::Add(CCommMsg* pListener) {
    if (!m_pObjList.add(pListener)) return;
    QMBCMacFilePath::WriteLog("listeners " + std::to_string(m_pObjList.size()));
}

void QMBCCommDataManager::Remove(CCommMsg* pListener) {
    m_pObjList.remove(pListener);
    QMBCMacFilePath::WriteLog("listeners " + std::to_string(m_pObjList.size()));
}

void QMBCCommDataManager::Disconnect() {
    if (m_pSession) m_pSession->Close();
}

std::uint32_t QMBCCommDataManager::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) {
    if (!lParam) return 0;
    if (!isFromCurrentSession(*lParam)) {
        QMBCMacFilePath::WriteLog("record of a session no longer current ignored: event " +
                                  std::to_string(lParam->m_nEvent));
        return 0;
    }
    const bool quote = isQuote();
    switch (lParam->m_nEvent) {
    case COMM_EVENT_CONNECT_FAILED:
        if (m_pSession) {
            if (quote) ++m_nReConnectTimer;
            parkSession();
        }
        break;
    case COMM_EVENT_CONNECTED:
        if (quote) {
            BegHeartPaket(false);
            sendWaitingPackets();
        }
        break;
    case COMM_EVENT_CLOSED:
        if (m_pSession) {
            if (quote && ++m_nReConnectTimer > kMaxQuoteReconnects) {
                connectionReports().QuoteConnectionFailing();
                m_nReConnectTimer = 0;
                parkSession();
                return 0;
            }
            parkSession();
        }
        break;
    case COMM_EVENT_RECEIVE: {
        if (lParam->m_nStage != COMM_STAGE_COMPLETE) return 0;
        if (!quote) break;
        if (m_bAwaitingFirstAnswer) {
            // The new connection answers: the heartbeat beats again at once
            // (a reconnection is confirmed), and what waited for it goes now.
            // The reconnect counter stays: a connection that closes again
            // straight after its login answer still counts towards the limit.
            m_bAwaitingFirstAnswer = false;
            m_cAutoOpen = false;
            sendWaitingPackets();
            if (!isFromCurrentSession(*lParam)) return 0;
        }
        // The listeners get a record of their own: the sender's must not be
        // left pointing at the inflated block once it is gone.
        CommNotifyInfo answer = *lParam;
        std::unique_ptr<char[]> inflated;
        // The frame was whole and the stream stays in step: only this answer goes.
        if (!QMBUnZipData(answer.m_pData, &answer, inflated)) return 0;
        // Each listener gets a copy: what one does to its record never
        // reaches the next, but for the stage word, by which a listener that
        // took the answer hides it from those served after it.
        m_pObjList.forEach([&](CCommMsg& listener) {
            CommNotifyInfo own = answer;
            listener.OnCommNotify(wParam, &own);
            answer.m_nStage = own.m_nStage;
        });
        return 0;
    }
    default:
        break;
    }
    m_pObjList.forEach([&](CCommMsg& listener) { listener.OnCommNotify(wParam, lParam); });
    return 0;
}

void QMBCCommDataManager::BegHeartPaket(bool bRestart) {
    m_cAutoOpen = false;
    m_nReConnectTimer = 0;
    if (!bRestart && m_theHeartPackTimer.isValid()) return;
    m_theHeartPackTimer.start(kHeartbeatSeconds, true, [this] { OnSendHartPack(); });
}

void QMBCCommDataManager::EndHeartPaket(bool bStop) {
    if (bStop) m_theHeartPackTimer.invalidate();
}

void QMBCCommDataManager::OnSendHartPack() {
    if (m_cAutoOpen && nReConnectTimer <= kMaxSkippedTicks) {
        ++nReConnectTimer;
        return;
    }
    nReConnectTimer = 0;
    if (m_pSession && m_pSession->IsConnect()) {
        // The connection has lasted a beat: its earlier closes no longer count.
        if (!m_bAwaitingFirstAnswer) m_nReConnectTimer = 0;
        m_pSession->Send(nullptr, 0);
        return;
    }
    m_cAutoOpen = true;
    ++m_nReConnectTimer;
    connectionReports().QuoteReconnecting();
    m_autoConnectTimer.start(kAutoConnectSeconds, false, [this] { OnAutoConnect(); });
}

void QMBCCommDataManager::OnAutoConnect() { InitComm(nullptr, g_nHQPort, true); }

void QMBCCommDataManager::CloseAllSession() {
    std::deque<std::unique_ptr<QMBCSession>> sessions = std::move(m_aySessionList);
    m_aySessionList.clear();
    for (std::unique_ptr<QMBCSession>& session : sessions) {
        session->ReleaseEx();
        session.reset();
    }
}

void QMBCCommDataManager::InitSession(bool nForce) {
    std::optional<CommNotifyInfo> replaced;
    if (nForce && m_pSession) {
        // A trade or information connection closed quietly is still told to
        // what waited on it: its answers will not come now.
        const bool live = m_pSession->m_pSocket && m_pSession->m_pSocket->m_hSocket != 0;
        if (!isQuote() && live) {
            const bool connected = m_pSession->CanSendNow();
            CommNotifyInfo record{};
            record.m_nMsgType = connected ? COMM_MSG_CLOSED : COMM_MSG_CONNECT_FAILED;
            record.m_nEvent = connected ? COMM_EVENT_CLOSED : COMM_EVENT_CONNECT_FAILED;
            record.m_nStage = COMM_STAGE_REPLACED;
            record.m_nAttempt = m_pSession->Serial();
            replaced = record;
        }
        m_pSession->CloseEx();
        AddCloseSession(std::move(m_pSession));
    }
    if (!m_pSession) {
        m_pSession = std::make_unique<QMBCSession>(this);
    }
    if (replaced) m_pObjList.forEach([&](CCommMsg& listener) { listener.OnCommNotify(platform::MsgParam(0), &*replaced); });
}

void QMBCCommDataManager::AddCloseSession(std::unique_ptr<QMBCSession> pSession) {
    RemoveCloseSession();
    if (pSession) m_aySessionList.push_back(std::move(pSession));
}

void QMBCCommDataManager::RemoveCloseSession() {
    if (m_aySessionList.size() < kMaxParkedSessions) return;
    std::unique_ptr<QMBCSession> oldest = std::move(m_aySessionList.front());
    m_aySessionList.pop_front();
    oldest->ReleaseEx();
}

int QMBCCommDataManager::SendData(const char* pData, std::int32_t nBuffer) {
    if (isQuote()) notePushRegistration(pData, nBuffer);
    if (m_pSession && m_pSession->IsConnect()) {
        // Packets still waiting from before go first.
        sendWaitingPackets();
        if (m_pSession) {
            m_pSession->Send(pData, nBuffer);
            return 1;
        }
    }
    if (pData && nBuffer > 0) {
        QMBCHqDataBuffer packet;
        packet.CopyData(pData, nBuffer);
        if (packet.size() == nBuffer) {
            if (m_strSendData.size() >= kMaxWaitingQuotePackets) {
                QMBCMacFilePath::WriteLog("quote request of " + std::to_string(m_strSendData.front().size()) +
                                          " bytes dropped: it waited too long for the connection");
                m_strSendData.pop_front();
            }
            m_strSendData.push_back(std::move(packet));
        }
    }
    m_bSendPrev = true;
    InitComm(nullptr, g_nHQPort, true);
    return 0;
}

bool QMBCCommDataManager::isQuote() const { return this == g_pComm.get(); }

bool QMBCCommDataManager::isFromCurrentSession(const CommNotifyInfo& info) const {
    // The socket identifies the session: a record comes from a session that is alive.
    return m_pSession && info.m_pSocket == m_pSession->m_pSocket.get();
}

void QMBCCommDataManager::quoteSessionMade() {
    // A new quote session reports no connected record, which is what starts
    // the heartbeat; without this a lost connection would never be noticed.
    if (!m_theHeartPackTimer.isValid())
        m_theHeartPackTimer.start(kHeartbeatSeconds, true, [this] { OnSendHartPack(); });
    m_bAwaitingFirstAnswer = true;
    if (m_pushRegistration.IsEmpty()) return;
    for (const QMBCHqDataBuffer& waiting : m_strSendData) {
        ByteReader reader(waiting.data(), static_cast<std::size_t>(std::max(waiting.size(), 0)));
        if (reader.readU16() == HQ_AUTO_PUSH) return;  // a newer registration waits already
    }
    m_strSendData.push_front(m_pushRegistration);
    if (m_strSendData.size() > kMaxWaitingQuotePackets) m_strSendData.pop_back();
    m_bSendPrev = true;
}

void QMBCCommDataManager::notePushRegistration(const char* pData, std::int32_t nBuffer) {
    if (!pData || nBuffer < kPushCountOffset + 2) return;
    ByteReader reader(pData, static_cast<std::size_t>(nBuffer));
    if (reader.readU16() != HQ_AUTO_PUSH) return;
    reader.seek(kPushCountOffset);
    if (reader.readI16() <= 0) {
        m_pushRegistration.Empty();
        return;
    }
    m_pushRegistration.CopyData(pData, nBuffer);
}

void QMBCCommDataManager::parkSession() {
    if (m_pSession) AddCloseSession(std::move(m_pSession));
}

void QMBCCommDataManager::sendWaitingPackets() {
    if (!m_bSendPrev || !m_pSession) return;  // without a session they wait for the next one
    // Straight to the session: a repeated connect reports while the session
    // is not yet counted as connected, and SendData would queue them again.
    m_bSendPrev = false;
    while (!m_strSendData.empty() && m_pSession) {
        QMBCHqDataBuffer packet = std::move(m_strSendData.front());
        m_strSendData.pop_front();
        m_pSession->Send(packet.data(), packet.size());
    }
    if (!m_strSendData.empty()) m_bSendPrev = true;
}

