#pragma once
// The listener protocol of the connections. A connection manager offers every
// record of its connection to its listeners in order of registration.
#include "comm/CommNotifyInfo.h"
#include "platform/MsgParam.h"

#include <cstdint>
#include <vector>

class ListenerList;

// What a listener heard before the screens (a confirmed request's,
// QMBCExchangeComm::AddWaiting) answers of a reply: the screens take it as it
// is, or it was settled there (its request's own answer, said by its
// service) and no screen takes it.
inline constexpr std::uint32_t kReplyOffered = 0;
inline constexpr std::uint32_t kReplySettled = 1;

class CCommMsg {
public:
    CCommMsg() = default;
    // A copy is a listener of its own: registrations stay with the original.
    CCommMsg(const CCommMsg&) {}
    CCommMsg& operator=(const CCommMsg&) { return *this; }
    // Leaves every listener list it is in.
    virtual ~CCommMsg();
    // The same without going: the lists that still exist forget it.
    void LeaveLists();
    // On at least one list.
    bool IsListed() const { return !m_lists.empty(); }

    // A connection event or a complete unit of data. The word is 0 on the
    // quote connection; on the trade and information connections it is the
    // parsed reply for data (valid only during the call) and 0 otherwise.
    // Callers ignore the result, but for the dispatcher's waiting listeners'
    // answer to a reply (kReplyOffered, kReplySettled).
    virtual std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) {
        (void)wParam;
        (void)lParam;
        return 0;
    }
    // A trade or information connection is up: send the request that waits.
    virtual std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) {
        (void)wParam;
        (void)lParam;
        return 0;
    }
    // A trade or information connect failed or the connection closed (before
    // OnCommNotify hears it): a request that waits to be sent at the next
    // connected report would now wait for good. A screen drops it and stops
    // waiting, quietly, and answers true; the dispatcher then says once that
    // requests were not sent, unless a confirmed request's own word was said
    // (a confirmed request's listener answers true when it said one) or the
    // close was asked for.
    // infoConnection tells which connection: a listener of both answers only
    // for the requests of the one it lost.
    virtual bool OnConnectionLost(const CommNotifyInfo& record, bool infoConnection) {
        (void)record;
        (void)infoConnection;
        return false;
    }

private:
    friend class ListenerList;
    std::vector<ListenerList*> m_lists;
};
