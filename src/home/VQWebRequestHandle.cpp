/*
 * Builds and sends two requests under one key and hands the matching replies to a weakly held
 * delegate. Each request picks its connection with setRequestZX, fills m_strSending and then calls
 * OnSendDataState, which tells the delegate as well. OnCommNotify filters replies by the same key.
 */
#include "home/VQWebRequestHandle.h"

#include "comm/InfoRequestRecords.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"
#include "shell/QMBHomePageView.h"

#include <cstring>

namespace {

constexpr const char* kHandleFundAccountType = "ZJACCOUNT";
// "ZJACCOUNT" and its end.
constexpr std::size_t kHandleAccountTypeCompare = 10;

}  // namespace

std::int32_t VQWebRequestHandle::getIPhoneKey() const {
    return iPhoneKey == 0 || iPhoneKey == -1 ? GetRequesterKey() : iPhoneKey;
}

void VQWebRequestHandle::OnRequestPrivelege() {
    m_strSending.Empty();
    setRequestZX(1);
    JYUserPrivilegeData record{};
    record.m_nKey = getIPhoneKey();
    // Ten bytes take in the closing zero, so "ZJACCOUNT" matches but "ZJACCOUNT2" goes to the else
    // branch, which sends the fund account under the fixed type instead.
    if (std::memcmp(loginData.accountType, kHandleFundAccountType, kHandleAccountTypeCompare) == 0) {
        SetRecordField(record.m_account, RecordFieldText(loginData.loginAccount));
        SetRecordField(record.m_accountType, RecordFieldText(loginData.accountType));
    } else {
        SetRecordField(record.m_account, RecordFieldText(loginData.fundAccount));
        SetRecordField(record.m_accountType, kHandleFundAccountType);
    }
    SetRecordField(record.m_cellIndex, RecordFieldText(loginData.branchCode));
    if (QMBExchangeDealRequest::JYUserPrivilege(&record, &m_strSending) <= 0) {
        m_strSending.Empty();
        return;
    }
    OnSendDataState();
}

void VQWebRequestHandle::OnRequestChiCang() {
    setRequestZX(0);
    if (QMBHomePageView::WriteHeldStockRequest(getIPhoneKey(), &m_strSending)) OnSendDataState();
}

void VQWebRequestHandle::OnSendDataState() {
    QMBUIBaseTradeView::OnSendDataState();
    if (VQWebRequestHandleDelegate* d = delegate.get()) d->OnSendDataState();
}

void VQWebRequestHandle::OnRecvDataState() {
    if (VQWebRequestHandleDelegate* d = delegate.get()) d->OnRecvDataState();
    QMBUIBaseTradeView::OnRecvDataState();
}

std::uint32_t VQWebRequestHandle::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    if (!reply || !reply->IsIphoneKey(getIPhoneKey())) return 0;
    // Set before the delegate runs: a delegate that answers this reply with OnRequestChiCang sets
    // 0 again, and a reset after the call would undo that. The waiting ends first for a like
    // reason.
    setRequestZX(1);
    OnRecvDataState();
    if (VQWebRequestHandleDelegate* d = delegate.get()) d->OnCommNotify(*reply);
    return 1;
}
