#include "shell/QMBUIBaseTradeView.h"

#include "comm/CommGlobals.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/ReplyCells.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBServerListDeal.h"
#include "shell/ShellTradePages.h"
#include "shell/QMBUIBaseMessage.h"

#include <string_view>
#include <utility>

using platform::MsgParam;
using platform::UIViewController;

void QMBConfirmedSend::Mark(const char* notSentText, const char* data, std::int32_t length) {
    Clear();
    if (!notSentText || !*notSentText || !data || length <= 0) return;
    m_notSent = notSentText;
    m_request.assign(data, static_cast<std::size_t>(length));
}

bool QMBConfirmedSend::Holds(const char* data, std::int32_t length) const {
    return !m_notSent.empty() && data && length > 0 &&
           std::string_view(data, static_cast<std::size_t>(length)) == m_request;
}

std::optional<std::string> QMBConfirmedSend::Offer(QMBCExchangeComm* comm, bool pending, const char* data,
                                                   std::int32_t length) {
    const bool marked = Holds(data, length);
    std::string said = std::exchange(m_notSent, std::string());
    m_request.clear();
    bool taken = false;
    if (comm && pending && data && length > 0) taken = comm->SendData(data, length) > 0;
    if (!pending || taken || !marked) return std::nullopt;
    return said;
}

void QMBConfirmedSend::Clear() {
    m_notSent.clear();
    m_request.clear();
}

QMBUIBaseTradeView::QMBUIBaseTradeView(int nKeyCount) : m_key(this, nKeyCount) {}

QMBUIBaseTradeView::~QMBUIBaseTradeView() {
    if (QMBCExchangeComm* comm = ExchangeComm()) comm->Remove(this);
}

void QMBUIBaseTradeView::InitData() {
    QMBBaseTimerView::InitData();
    m_strSending.Empty();
    m_cBeSending = 0;
    m_cWaitRecvData = 0;
    m_bIsWhite = 0;
    m_requestZX = 0;
    m_confirmed.Clear();
}

QMBCExchangeComm* QMBUIBaseTradeView::ExchangeComm() const {
    return m_requestZX ? g_pExchangeCommZX.get() : g_pExchangeComm.get();
}

void QMBUIBaseTradeView::viewDidAppear(bool animated) {
    QMBBaseTimerView::viewDidAppear(animated);
    if (QMBCExchangeComm* comm = ExchangeComm()) comm->Add(this);
}

void QMBUIBaseTradeView::viewDidDisappear(bool animated) {
    QMBBaseTimerView::viewDidDisappear(animated);
    if (QMBCExchangeComm* comm = ExchangeComm()) comm->Remove(this);
}

void QMBUIBaseTradeView::setRequestZX(std::uint8_t bZX) {
    bZX = bZX ? 1 : 0;
    if (bZX == m_requestZX) return;
    if (QMBCExchangeComm* comm = ExchangeComm()) comm->Remove(this);
    m_requestZX = bZX;
    if (QMBCExchangeComm* comm = ExchangeComm()) comm->Add(this);
}

std::uint32_t QMBUIBaseTradeView::OnCommNotify(MsgParam, CommNotifyInfo*) { return 1; }

std::int32_t QMBUIBaseTradeView::PendingLength() const { return m_strSending.IsEmpty() ? 0 : m_strSending.size(); }

std::uint32_t QMBUIBaseTradeView::OnRequestData(MsgParam, CommNotifyInfo*) {
    const std::optional<std::string> notSent =
        m_confirmed.Offer(ExchangeComm(), m_cBeSending != 0, m_strSending.data(), PendingLength());
    m_strSending.Empty();
    m_cBeSending = 0;
    if (notSent) {
        OnRecvDataState();
        OrvMsgBox(notSent->c_str());
    }
    return 0;
}

void QMBUIBaseTradeView::OnSendConfirmedState(const char* notSentText) {
    // Marked before the connection is asked for: its report may come at once.
    m_confirmed.Mark(notSentText, m_strSending.data(), PendingLength());
    OnSendDataState();
}

bool QMBUIBaseTradeView::ConfirmedWaiting() const {
    return m_cBeSending && m_confirmed.Holds(m_strSending.data(), PendingLength());
}

bool QMBUIBaseTradeView::HoldBehindConfirmed() {
    if (!ConfirmedWaiting()) return false;
    OnSendDataState();
    return true;
}

void QMBUIBaseTradeView::OnSendDataState() {
    m_cWaitRecvData = 1;
    StarProcessBar(1);
    m_cBeSending = 1;
    if (m_requestZX)
        QMBCCommDataManager::InitExchangeCommZX(nullptr, 0, false);
    else
        QMBCCommDataManager::InitExchangeComm(nullptr, 0, false);
}

void QMBUIBaseTradeView::OnRecvDataState() {
    m_cWaitRecvData = 0;
    QMBBaseTimerView::OnRecvDataState();
}

void QMBUIBaseTradeView::OnNeedLoginout(int) {
    const bool margin = tradepage::IsMarginPage(pageType());
    QMBUIBaseMessage::OnMsg(margin ? MSG_MARGIN_LOGOUT : MSG_TRADE_LOGOUT, MsgParam(0), MsgParam(0));
    QMBUIBaseMessage::OnMsg(margin ? MSG_MARGIN_LOGIN : MSG_TRADE_LOGIN, MsgParam(0), MsgParam(0));
}

bool QMBUIBaseTradeView::IsCanTrade(bool bPop, UIViewController* popVC) {
    const std::int32_t type = tradepage::ScreenGateLogin(pageType());
    if (type == 0) return false;
    if (QMBServerListDeal::IsTradeLogin(type)) return true;
    if (bPop)
        QMBUIBaseMessage::StockTradeLogin(popVC, static_cast<std::uint32_t>(type));
    else
        OrvMsgBox(kTradeLoggedOut);
    return false;
}

std::string QMBUIBaseTradeView::ReplyText(const QMBCJyDataParse& reply, const char* key) {
    return replycells::text(reply, key);
}

std::string QMBUIBaseTradeView::ReplyShownText(const QMBCJyDataParse& reply, const char* key) {
    return replycells::shownText(reply, key);
}

const QMBCJyDataParse* QMBUIBaseTradeView::AcceptReply(MsgParam wParam) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    if (!reply || !reply->IsIphoneKey(GetRequesterKey())) return nullptr;
    OnRecvDataState();
    const std::int32_t error = reply->GetErrorNo();
    if (error >= 0) return reply;
    const std::string message = ReplyShownText(*reply, "ErrorMessage");
    if (!message.empty()) OrvMsgBox(message.c_str());
    if (QMBExchangeDealRequest::IsExitError(error)) OnNeedLoginout(1);
    return nullptr;
}

bool QMBUIBaseTradeView::IsDigtalChar(const char* szText) { return QMBExchangeDealRequest::IsDigtalChar(szText); }

bool QMBUIBaseTradeView::IsHaveDigtal(const char* szText) {
    if (!szText) return false;
    for (const char* p = szText; *p; ++p)
        if (*p >= '0' && *p <= '9') return true;
    return false;
}
