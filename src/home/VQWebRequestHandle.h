#pragma once
// The request view of the web home page: the rights request (Action 25000,
// information connection) and the held-stock request (Action 117, trade
// connection, one page of 20). A reply with its key goes, after the waiting
// ends, to the delegate; the handle then listens on the information
// connection again. Nothing of a request or reply is logged.
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseTradeView.h"

#include <cstdint>

class QMBCJyDataParse;

class VQWebRequestHandleDelegate : public virtual platform::Trackable {
public:
    virtual void OnSendDataState() {}
    virtual void OnRecvDataState() {}
    virtual void OnCommNotify(const QMBCJyDataParse& reply) = 0;

protected:
    ~VQWebRequestHandleDelegate() override = default;
};

class VQWebRequestHandle : public QMBUIBaseTradeView {
public:
    static constexpr const char* kRightsAction = "25000";
    static constexpr const char* kHeldStockAction = "117";

    // The owner's key, unless it is 0 or -1: then the handle's own.
    std::int32_t getIPhoneKey() const;
    bool isIPhoneKey(std::int32_t key) const { return key == getIPhoneKey(); }
    void setIPhoneKey(std::int32_t key) { iPhoneKey = key; }

    void OnRequestPrivelege();
    void OnRequestChiCang();
    void OnSendDataState() override;
    void OnRecvDataState() override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;

    std::int32_t iPhoneKey = 0;
    platform::Weak<VQWebRequestHandleDelegate> delegate;
};
