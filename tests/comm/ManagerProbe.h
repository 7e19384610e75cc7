#pragma once
// What tests look at inside a connection manager and a communication client,
// which comm keeps to itself: the manager's current and parked sessions, its
// send, and the manager a client is bound to.
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCSession.h"

#include <cstdint>
#include <deque>
#include <memory>

class ManagerProbe {
public:
    // The current session; none between sessions or without a manager.
    static QMBCSession* Session(const QMBCCommDataManager& manager) { return manager.m_pSession.get(); }
    static QMBCSession* Session(const std::unique_ptr<QMBCConnectionManager>& held) {
        return held ? Session(*ManagerOf(held)) : nullptr;
    }
    // The current session's slot, to take the session away.
    static std::unique_ptr<QMBCSession>& SessionSlot(QMBCCommDataManager& manager) { return manager.m_pSession; }
    static std::unique_ptr<QMBCSession>& SessionSlot(const std::unique_ptr<QMBCConnectionManager>& held) {
        return SessionSlot(*ManagerOf(held));
    }
    // The parked sessions, oldest first.
    static const std::deque<std::unique_ptr<QMBCSession>>& Parked(const QMBCCommDataManager& manager) {
        return manager.m_aySessionList;
    }
    static const std::deque<std::unique_ptr<QMBCSession>>& Parked(const std::unique_ptr<QMBCConnectionManager>& held) {
        return Parked(*ManagerOf(held));
    }
    // The client's own SendData: a manager's quote send, the base's hand-over
    // to the bound manager's session, or a subclass's.
    static int SendData(QMBCCommMsgBase& client, const char* pData, std::int32_t cbBuffer) {
        return client.SendData(pData, cbBuffer);
    }
    // The manager the client was bound to, as SetCommDataManager stored it.
    static QMBCCommMsgBase* BoundManager(const QMBCCommMsgBase& client) { return client.m_pCommDataManager; }
    // The bound manager while it is there, else none.
    static QMBCCommMsgBase* LiveManager(const QMBCCommMsgBase& client) { return client.GetCommDataManager(); }
    static void SetBoundManager(QMBCCommMsgBase& client, QMBCCommMsgBase* manager) {
        client.m_pCommDataManager = manager;
    }
};
