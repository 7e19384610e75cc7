// Which sends compile outside comm's classes. A text reaches the trade wire
// only through the dispatcher's plain send (which refuses money) or the
// confirmed-request service: the roads around them (the base send on a
// dispatcher, the manager's own send, the manager's session, a dispatcher's
// manager) must not compile. Each road is tried here as code outside the
// classes would write it; the controls try the same forms where they are
// open, so a detection that could never succeed fails them.
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCSession.h"
#include "market/QMBCMsgWnd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <type_traits>

namespace {

template <class T>
concept PlainSendCompiles = requires(T& t, const char* p, std::int32_t n) { t.SendData(p, n); };
template <class T>
concept BaseSendCompiles = requires(T& t, const char* p, std::int32_t n) { t.QMBCCommMsgBase::SendData(p, n); };
template <class T>
concept BaseDisconnectCompiles = requires(T& t) { t.QMBCCommMsgBase::Disconnect(); };
template <class T>
concept ManagerHandOverCompiles = requires(T& t, const char* p, std::int32_t n) { t.SendToManager(p, n); };
template <class T>
concept SessionFieldCompiles = requires(T& t, const char* p, std::int32_t n) { t.m_pSession->Send(p, n); };
template <class T>
concept ParkedSessionsCompile = requires(T& t) { t.m_aySessionList.front(); };
template <class T>
concept SessionGetterCompiles = requires(T& t) { t.GetCommSession(); };
template <class T>
concept BoundManagerFieldCompiles = requires(T& t) { t.m_pCommDataManager; };
template <class T>
concept QualifiedBoundManagerCompiles = requires(T& t) { t.QMBCCommMsgBase::m_pCommDataManager; };
template <class T>
concept BoundManagerGetterCompiles = requires(const T& t) { t.GetCommDataManager(); };
template <class T>
concept ListenerListCompiles = requires(T& t) { t.m_pObjList; };

// The same forms, open.
struct OpenSession {
    std::unique_ptr<QMBCSession> m_pSession;
    std::deque<std::unique_ptr<QMBCSession>> m_aySessionList;
    QMBCSession* GetCommSession() { return m_pSession.get(); }
    QMBCCommMsgBase* m_pCommDataManager = nullptr;
    QMBCCommMsgBase* GetCommDataManager() const { return m_pCommDataManager; }
    int SendToManager(const char*, std::int32_t) { return 0; }
};

// A manager face made above comm would not be a QMBCCommDataManager.
struct FaceOfOurOwn : QMBCConnectionManager {};

}  // namespace

TEST(ClosedRoadsTest, OnlyTheDispatchersPlainSendAndTheQuoteSendsCompileOutsideComm) {
    struct Case {
        const char* name;
        bool compiles;
        bool open;
    };
    const Case cases[] = {
        // The roads.
        {"g_pExchangeComm->QMBCCommMsgBase::SendData", BaseSendCompiles<QMBCExchangeComm>, false},
        {"g_pExchangeCommManager->SendData (its face)", PlainSendCompiles<QMBCConnectionManager>, false},
        {"g_pExchangeCommManager->SendData (the manager)", PlainSendCompiles<QMBCCommDataManager>, false},
        {"g_pExchangeCommManager->m_pSession->Send", SessionFieldCompiles<QMBCCommDataManager>, false},
        {"a manager's parked sessions", ParkedSessionsCompile<QMBCCommDataManager>, false},
        {"a manager's GetCommSession", SessionGetterCompiles<QMBCCommDataManager>, false},
        {"a face's GetCommSession", SessionGetterCompiles<QMBCConnectionManager>, false},
        {"a client's base SendData", PlainSendCompiles<QMBCCommMsgBase>, false},
        {"a dispatcher's hand-over to its manager", ManagerHandOverCompiles<QMBCExchangeComm>, false},
        {"a quote window's hand-over to its manager", ManagerHandOverCompiles<QMBCMsgWnd>, false},
        {"g_pExchangeComm->m_pCommDataManager", BoundManagerFieldCompiles<QMBCExchangeComm>, false},
        {"g_pExchangeComm->QMBCCommMsgBase::m_pCommDataManager", QualifiedBoundManagerCompiles<QMBCExchangeComm>,
         false},
        {"g_pExchangeComm->GetCommDataManager", BoundManagerGetterCompiles<QMBCExchangeComm>, false},
        {"a manager face made above comm", std::is_default_constructible_v<FaceOfOurOwn>, false},
        // What stays open, and the same forms where they are open.
        {"g_pExchangeComm->SendData (the plain send)", PlainSendCompiles<QMBCExchangeComm>, true},
        {"a quote window's SendData", PlainSendCompiles<QMBCMsgWnd>, true},
        {"g_pExchangeComm->QMBCCommMsgBase::Disconnect", BaseDisconnectCompiles<QMBCExchangeComm>, true},
        {"a manager's listener list in comm's own header", ListenerListCompiles<QMBCCommDataManager>, true},
        {"an open session field", SessionFieldCompiles<OpenSession>, true},
        {"open parked sessions", ParkedSessionsCompile<OpenSession>, true},
        {"an open session getter", SessionGetterCompiles<OpenSession>, true},
        {"an open hand-over", ManagerHandOverCompiles<OpenSession>, true},
        {"an open manager field", BoundManagerFieldCompiles<OpenSession>, true},
        {"an open manager getter", BoundManagerGetterCompiles<OpenSession>, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.compiles, c.open);
    }
}
