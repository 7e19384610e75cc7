/*
 * Carries a trade page's request from the wait display to the reply, over one of two exchange
 * services chosen by m_requestZX. The view registers with that service on appearing and leaves it
 * on disappearing. OnSendDataState marks a request as waiting and asks for the connection;
 * OnRequestData then sends the text in m_strSending, or OnConnectionLost gives it up. AcceptReply
 * ends the wait and sorts out errors. Confirmed actions take their own way through ConfirmedOwner,
 * which shares the wait flag and progress bar.
 */
#include "shell/QMBUIBaseTradeView.h"

#include "comm/CommGlobals.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/ReplyCells.h"
#include "platform/ui/OrvMsgBox.h"
#include "platform/ui/Weak.h"
#include "core/QMBServerListDeal.h"
#include "shell/ShellTradePages.h"
#include "shell/QMBUIBaseMessage.h"

#include <vector>

using platform::MsgParam;
using platform::UIViewController;

QMBUIBaseTradeView::QMBUIBaseTradeView(int nKeyCount) : m_key(this, nKeyCount) {}

QMBUIBaseTradeView::~QMBUIBaseTradeView() {
    if (QMBCExchangeComm* comm = ExchangeComm()) comm->Remove(this);
}

// Clears m_requestZX directly, without moving the registration as setRequestZX does, so it belongs
// before the view is added to a service.
void QMBUIBaseTradeView::InitData() {
    QMBBaseTimerView::InitData();
    m_strSending.Empty();
    m_cBeSending = 0;
    m_cWaitRecvData = 0;
    m_bIsWhite = 0;
    m_requestZX = 0;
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
    // Out of sight the view hears no connected report: nothing confirmed waits for one.
    m_confirmed.LeavePage();
}

// Any nonzero value counts as 1, so passing 2 while the flag is 1 changes nothing. ExchangeComm
// follows the flag: the view must be removed before the flag changes and added after it, or it
// would stay registered with the old service.
void QMBUIBaseTradeView::setRequestZX(std::uint8_t bZX) {
    bZX = bZX ? 1 : 0;
    if (bZX == m_requestZX) return;
    if (QMBCExchangeComm* comm = ExchangeComm()) comm->Remove(this);
    m_requestZX = bZX;
    if (QMBCExchangeComm* comm = ExchangeComm()) comm->Add(this);
}

std::uint32_t QMBUIBaseTradeView::OnCommNotify(MsgParam, CommNotifyInfo*) { return 1; }

// Text without the mark, or the mark without text, sends nothing. Both are cleared either way, so
// a further report cannot send the same request twice. After a normal send the wait goes on until
// AcceptReply.
std::uint32_t QMBUIBaseTradeView::OnRequestData(MsgParam, CommNotifyInfo*) {
    // What was confirmed went before this, from the service's own slot.
    int sent = 0;
    if (QMBCExchangeComm* comm = ExchangeComm(); comm && m_cBeSending && !m_strSending.IsEmpty())
        sent = comm->SendData(m_strSending.data(), m_strSending.size());
    m_strSending.Empty();
    m_cBeSending = 0;
    // A money action without its confirmation was refused: no answer comes.
    if (sent < 0) OnRecvDataState();
    return 0;
}

// Reacts only to the loss of the connection this view uses: with m_requestZX at 0, a lost info
// connection is ignored. A request already sent has no mark any more, so its wait is not ended
// here.
bool QMBUIBaseTradeView::OnConnectionLost(const CommNotifyInfo&, bool infoConnection) {
    // Some views write their request only at the connected report: the
    // mark alone says that one waits.
    if (!m_cBeSending || infoConnection != (m_requestZX != 0)) return false;
    m_strSending.Empty();
    m_cBeSending = 0;
    OnRecvDataState();
    return true;
}

int QMBUIBaseTradeView::AskConnection() const {
    if (m_requestZX) return QMBCConnectionManager::InitExchangeCommZX(nullptr, 0, false);
    return QMBCConnectionManager::InitExchangeComm(nullptr, 0, false);
}

// The mark is set before the connection is asked for, so that a report arriving during that call
// already finds the request waiting. A text to send has to be in m_strSending by then.
void QMBUIBaseTradeView::OnSendDataState() {
    m_cWaitRecvData = 1;
    StarProcessBar(1);
    m_cBeSending = 1;
    AskConnection();
}

std::int32_t QMBUIBaseTradeView::ConfirmedOwner::ConfirmedLoginType() const {
    // A page outside the trade ranges trades under the stock login.
    const std::int32_t type = tradepage::ScreenGateLogin(m_view.pageType());
    return type != 0 ? type : JY_LOGIN_STOCK;
}

// The wait starts before the connection is asked for; the result is true when AskConnection
// answers nonzero.
bool QMBUIBaseTradeView::ConfirmedOwner::ConfirmedQueued() {
    m_view.m_cWaitRecvData = 1;
    m_view.StarProcessBar(1);
    return m_view.AskConnection() != 0;
}

void QMBUIBaseTradeView::ConfirmedOwner::ConfirmedGoing() {
    m_view.m_cWaitRecvData = 1;
    m_view.StarProcessBar(1);
}

void QMBUIBaseTradeView::EmptyInterface() {
    // The panels inside the page hold confirmations of their own. They are
    // all found first: letting one go stops an overlay, which changes the tree.
    std::vector<platform::UIView*> views{this};
    std::vector<platform::Weak<QMBUIBaseTradeView>> trades;
    // The list grows while it is walked, so the loop goes by index: push_back may move the
    // elements and would break iterators. Panels at any depth are reached, with this view first.
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (auto* trade = dynamic_cast<QMBUIBaseTradeView*>(views[i])) trades.emplace_back(trade);
        for (const auto& sub : views[i]->subviews()) views.push_back(sub.get());
    }
    const platform::LifetimeWatch alive = lifeToken();
    // Emptying one view may destroy others, even this one. The weak pointers skip views that are
    // gone, and the watch taken beforehand keeps ClearInterface from running on a destroyed page.
    for (const platform::Weak<QMBUIBaseTradeView>& trade : trades)
        if (QMBUIBaseTradeView* view = trade.get()) view->EmptyConfirmed();
    if (alive.alive()) ClearInterface();
}

void QMBUIBaseTradeView::OnRecvDataState() {
    m_cWaitRecvData = 0;
    QMBBaseTimerView::OnRecvDataState();
}

// The logout message goes out before the login message, and both are for the same kind of account,
// margin or stock, as the page type decides.
void QMBUIBaseTradeView::OnNeedLoginout(int) {
    const bool margin = tradepage::IsMarginPage(pageType());
    QMBUIBaseMessage::OnMsg(margin ? MSG_MARGIN_LOGOUT : MSG_TRADE_LOGOUT, MsgParam(0), MsgParam(0));
    QMBUIBaseMessage::OnMsg(margin ? MSG_MARGIN_LOGIN : MSG_TRADE_LOGIN, MsgParam(0), MsgParam(0));
}

// False even when the login page is opened, so the caller must drop the action and ask again after
// the login. A page type without a trade login gives false with no message.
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

// Returns null for a missing reply, one with another requester's key, or an error. A foreign reply
// leaves the wait running; an own reply ends it even when it failed. Error numbers from 0 up count
// as success, negative ones show the reply's message if it has any, and an exit error also starts
// a new login.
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

// One digit anywhere is enough: "A1" gives true, while "AB", "" and null give false.
bool QMBUIBaseTradeView::IsHaveDigtal(const char* szText) {
    if (!szText) return false;
    for (const char* p = szText; *p; ++p)
        if (*p >= '0' && *p <= '9') return true;
    return false;
}
