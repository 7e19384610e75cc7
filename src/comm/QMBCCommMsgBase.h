#pragma once
// The base of the communication clients: the connection manager, the reply
// dispatchers, the quote message window and the code-table loader. It binds a
// client to its connection manager, sends through the manager's session,
// writes the composite and automatic-push quote requests and splits
// composite answers into single answers.
#include "comm/CCommMsg.h"
#include "core/CodeInfo.h"
#include "platform/Lifetime.h"

#include <cstdint>
#include <memory>
#include <vector>

class QMBCSession;
class QMBMoneyPass;

class QMBCCommMsgBase : public CCommMsg {
public:
    QMBCCommMsgBase() = default;
    // Leaves the manager's listeners.
    ~QMBCCommMsgBase() override;
    QMBCCommMsgBase(const QMBCCommMsgBase&) = delete;
    QMBCCommMsgBase& operator=(const QMBCCommMsgBase&) = delete;

    // Listener registration; the connection manager keeps the list, here
    // they do nothing.
    virtual void Add(CCommMsg* pListener);
    virtual void Remove(CCommMsg* pListener);
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // Splits a composite answer (pHead, pInfo2->m_nTotal bytes) and passes
    // each packet to OnCommNotify as a complete record with the composite's
    // kind, socket and event. A malformed answer is logged and passes nothing.
    // Returns 0.
    int DealCompAsk(platform::MsgParam wParam, char* pHead, CommNotifyInfo* pInfo2);
    // Stores the manager and, when there is one, registers with it.
    void SetCommDataManager(QMBCCommMsgBase* pManager);
    // Leaves the manager's listeners and forgets the manager.
    void RemoveCommDataManager();
    // Whether a packet handed over now would go out now.
    enum class SendReadiness {
        Now,         // the session is connected, or a tunnel
        Connecting,  // its connect is under way: the connection's report follows
        Closed,      // no session, or one without a connection: it would hold
                     // the packet for a connection it does not make
    };
    virtual SendReadiness Readiness();
    // The session a packet handed over now would go to (QMBCSession::Serial),
    // 0 for none: what waits for a connection waits for this attempt.
    virtual std::uint64_t ConnectionAttempt();
    // Same market word and the second's code equal to the first's, ignoring
    // case, over the first's code length (at most 6).
    bool OrvCompareCode(const CodeInfo* pSrc, const CodeInfo* pDes) const;
    bool IsInStockArray(const CodeInfo* pCode, const std::vector<const CodeInfo*>& ayStock) const;
    // Appends the codes of aySrc not yet in ayCurStock; returns its count.
    int GetEveryCodeAy(const std::vector<const CodeInfo*>& aySrc, std::vector<const CodeInfo*>& ayCurStock,
                       std::int32_t lLoginSrv) const;
    // The HQ_AUTO_PUSH request for the distinct codes of ayStock (28 + 8n
    // bytes; no codes cancels every push), or none when the codes do not fit
    // a 16-bit length. lRetLen is its length. Whether automatic push is on
    // (the display style) is for the caller to ask (IsCanSendPush).
    std::unique_ptr<char[]> GetEveryReqData(const std::vector<const CodeInfo*>& ayStock,
                                            std::uint8_t nPacketIndex, std::uint16_t& lRetLen,
                                            std::int32_t lLoginSrv) const;
    // The HQ_COMPOSITE request of the packets, in order; the packets are
    // released and both arrays emptied. None (arrays and nLen untouched) for
    // no packets, arrays of different sizes, or a packet that does not fit
    // the 16-bit lengths of the layout.
    std::unique_ptr<char[]> GetUnionPack(std::vector<std::unique_ptr<char[]>>& ayReq,
                                         std::vector<std::int32_t>& ayReqLen, std::int32_t& nLen) const;
    // Asks the manager to close its connection.
    virtual void Disconnect();

protected:
    // Tests look inside through it (tests/comm/ManagerProbe.h).
    friend class ManagerProbe;

    // Hands the packet to the manager's session; 0 when there is none, else
    // what the session's Send answers. The connection manager and the quote
    // message window send their own way. Not public: a client bound to a
    // connection's manager would put any text on its wire.
    virtual int SendData(const char* pData, std::int32_t cbBuffer);
    // The same for a money text, with its pass (the dispatcher's money send).
    int SendMoneyData(const char* pData, std::int32_t cbBuffer, const QMBMoneyPass& pass);
    // Hands the packet to the manager's own SendData (the quote manager's
    // way to send); 0 without a manager.
    int SendToManager(const char* pData, std::int32_t cbBuffer);

    // The manager set by SetCommDataManager while it is there, else none.
    QMBCCommMsgBase* GetCommDataManager() const;

    // The connection manager this client sends through and listens to (a
    // QMBCCommDataManager), or none; set through SetCommDataManager. Not
    // public: a dispatcher's is the trade or information manager.
    QMBCCommMsgBase* m_pCommDataManager = nullptr;

    // The current session of a connection manager; none for other clients.
    virtual QMBCSession* GetCommSession();

private:
    platform::Lifetime m_lifetime;
    platform::LifetimeWatch m_managerLife;
};
