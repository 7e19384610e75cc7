/*
 * Carries one login screen's talk with the trade server, from checking the typed input to applying
 * or undoing the login. One request at a time is written to m_strSending, a connection is asked
 * for, OnRequestData hands the bytes over, and OnCommNotify sorts the reply by action.
 * m_requestKind, m_cBeSending and m_bAwaitingReply record how far that request has come, so that a
 * lost connection or a timeout can be told to the user correctly. A login reply changes the shared
 * login globals at once; where further accounts must be asked for, m_pendingMore keeps the former
 * values until that second reply arrives. Until then rollBackLogin can put everything back.
 */
#include "login/QMBVQPLLoginExchange.h"

#include "comm/CommGlobals.h"
#include "comm/DealRequestRecords.h"
#include "comm/JYServiceLoginData.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/ReplyCells.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "platform/ui/UIAlertView.h"
#include "shell/TradeLoginHooks.h"

#include <cstring>

namespace {

// The delay lets OnCommNotify return before the next step runs: OnLoginSucc and the
// further-accounts query both start from a timer, not from inside the handling of the reply.
constexpr double kVQPLLoginExchangeHandOverSeconds = 0.1;
// As long as a loading overlay waits before it cancels itself.
constexpr double kAnswerWaitSeconds = 50;
constexpr char kZJAccount[] = "ZJACCOUNT";
// Used both as the action of the outgoing query and to recognise its reply, so the two cannot
// drift apart.
constexpr char kMoreAccountsAction[] = "340";
constexpr std::int32_t kMarginQueryKind = 2;

constexpr char kNoAccountKind[] = "选择帐号类型不能为空,请重新选择!";
constexpr char kNoAccount[] = "账号不能为空,请重新输入!";
constexpr char kNoPassword[] = "密码不能为空,请重新输入!";
constexpr char kNoSmsPassword[] = "动态口令不能为空,请重新输入!";
constexpr char kNoCheckCode[] = "验证码不能为空,请重新输入!";
constexpr char kWrongCheckCode[] = "验证码错误，请重新输入!";
constexpr char kSmsPasswordSent[] = "动态口令已发送,请短信接收验证码!";
constexpr char kCheckCodeFailed[] = "获取验证码失败, 请点击重试!";
constexpr char kRegistrationFailed[] = "用户注册失败, 请重新注册!";
// A typed value that no request line can carry (a line break).
constexpr char kUnsendableInput[] = "输入内容含有不能发送的字符,请重新输入!";
constexpr char kMoreAccountsTimeout[] = "查询资金账号超时,请重新登录!";
// The trade connection went while a request waited for its reply.
constexpr char kLostLogin[] = "与交易服务器的连接已断开,登录未完成,请重新登录!";
constexpr char kLostBranchList[] = "与交易服务器的连接已断开,未能取得营业部列表,请点击营业部重试!";
constexpr char kLostRequest[] = "与交易服务器的连接已断开,请求未完成,请重试!";
constexpr char kCannotConnect[] = "无法连接交易服务器,请检查网络设置后重试!";
constexpr char kLoginUnanswered[] = "交易服务器未应答,登录未完成,请重新登录!";

// An empty cell is valid and gives an empty string. A failed conversion clears *ok, and nothing
// here sets it back to true, so a caller can share one flag over several cells and test it once.
std::string cellText(const QMBCHqDataBuffer& cell, bool* ok) {
    const std::string_view raw = QMBBufferText(cell);
    if (raw.empty()) return {};
    auto text = ChangeGBKToUTF8Ex(raw.data(), static_cast<int>(raw.size()));
    if (!text) *ok = false;
    return text.value_or(std::string());
}

std::string tokenOf(std::int32_t loginType) {
    const JYServiceLoginData& r = *g_pJYLoginData;
    return std::string(JYServiceLoginData::FieldText(loginType == JY_LOGIN_MARGIN ? r.m_xyToken : r.m_token));
}

void setToken(std::int32_t loginType, const char* token, bool zero) {
    if (loginType == JY_LOGIN_MARGIN) {
        QMBExchangeDealRequest::SetCommXYToken(token, zero);
    } else {
        QMBExchangeDealRequest::SetCommToken(token, zero);
    }
}

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. "账号" takes
// six bytes and counts as 2.
std::size_t characterCount(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

bool isRegistrationAction(const QMBCJyDataParse& reply) {
    for (const char* action :
         {"25006", "25004", "25007", "VQSENDCHKCODE", "VqServiceAcctRegist", "VqServiceAcctInfoSet"})
        if (reply.IsAction(action)) return true;
    return false;
}

}  // namespace

// A dialog serves the one login type it is given and uses a single account store. The launch
// screen can log in either way, so it prepares one store for stock and another for margin.
// Construction does not register the object; Register does that.
QMBVQPLLoginExchange::QMBVQPLLoginExchange(QMBVQPLLoginForm& form, Screen screen, std::int32_t dialogLoginType)
    : m_screen(screen), m_nLoginType(dialogLoginType), m_form(form), m_key(this) {
    if (m_screen == Screen::Dialog) {
        m_MagageAccount.setM_cLoginType(static_cast<std::int8_t>(m_nLoginType));
    } else {
        m_MagageAccount.setM_cLoginType(JY_LOGIN_STOCK);
        m_MagageAccountRZRQ.setM_cLoginType(JY_LOGIN_MARGIN);
    }
}

QMBVQPLLoginExchange::~QMBVQPLLoginExchange() {
    // Taken off the exchange list first, so that the object is no longer listed there while the
    // login is being undone.
    Unregister();
    // A screen closed between the login reply and the further-accounts reply
    // leaves no half login: nobody will take that reply now.
    rollBackLogin();
}

void QMBVQPLLoginExchange::Register() {
    if (g_pExchangeComm) g_pExchangeComm->Add(this);
}

void QMBVQPLLoginExchange::Unregister() {
    if (g_pExchangeComm) g_pExchangeComm->Remove(this);
}

// On the launch screen the branch shown in the form decides the type: the margin branch label
// means a margin login, and whatever else is shown means a stock login.
std::int32_t QMBVQPLLoginExchange::CurrentLoginType() const {
    if (m_screen == Screen::Dialog) return m_nLoginType;
    return m_form.BranchLabel() == kBranchMargin ? JY_LOGIN_MARGIN : JY_LOGIN_STOCK;
}

void QMBVQPLLoginExchange::alert(const char* message) {
    platform::UIAlertView::create(kLoginAlertTitle, message, nullptr, std::string(kLoginAlertButton))->show();
}

// ---- Input checks and requests ----

bool QMBVQPLLoginExchange::warningMsg(bool smsButton) {
    // A result of true means the input was refused and the user has been told, so callers stop on
    // true. The checks run in order and the first failure ends them, giving one alert at a time.
    // For the trial and service kinds m_YybIndex is replaced here, before the login record is
    // filled from it.
    const std::string kind = m_form.AccountKindLabel();
    if (kind == kKindTrial) m_YybIndex = kYybIndexTrial;
    if (kind == kKindService) m_YybIndex = kYybIndexService;
    if (kind.empty()) return alert(kNoAccountKind), true;
    if (m_form.AccountText().empty()) return alert(kNoAccount), true;
    if (m_form.PasswordText().empty()) return alert(kNoPassword), true;
    // The button asks for the dynamic password to be sent, so the code field cannot be required
    // yet.
    if (smsButton) return false;
    const bool smsMode = m_form.LoginModeLabel() == kModeSms;
    const std::string code = m_form.CheckCodeText();
    if (code.empty()) return alert(smsMode ? kNoSmsPassword : kNoCheckCode), true;
    // A dynamic password can only be judged by the server. The other code is compared here with
    // the one on display, and a mismatch draws a new one before the alert.
    if (!smsMode && code != m_form.ShownCheckCode()) {
        m_form.RenewCheckCode();
        return alert(kWrongCheckCode), true;
    }
    return false;
}

// The argument that gives "written" is evaluated before the call, so m_strSending already holds
// the request, or nothing usable, on entry. A refused request is emptied out here and leaves
// m_requestKind as it was.
bool QMBVQPLLoginExchange::queue(bool written, RequestKind kind) {
    if (!written) {
        m_strSending.Empty();
        alert(kUnsendableInput);
        return false;
    }
    m_requestKind = kind;
    // Started before the overlay, whose own cancel then comes too late to
    // take the message's place.
    if (kind == RequestKind::Login) {
        m_loginGuard.start(kAnswerWaitSeconds, false, [this] { onLoginUnanswered(); });
    } else {
        // Another kind of request now takes over m_requestKind, so the timer of an earlier login
        // has nothing left to watch.
        m_loginGuard.invalidate();
    }
    // Comes last because it asks for the connection: the text and the request kind must be in
    // place by the time OnRequestData or a connection event looks at them.
    OnSendDataState();
    return true;
}

void QMBVQPLLoginExchange::onLoginUnanswered() {
    // The timer speaks up for a login that is still queued or still waiting for its reply. If it
    // was settled or replaced meanwhile, the message would be about nothing.
    if (m_requestKind != RequestKind::Login || (!m_cBeSending && !m_bAwaitingReply)) return;
    // Not sent by now, it is not sent later; a reply that still comes is handled.
    m_strSending.Empty();
    m_bAwaitingReply = false;
    QMBCMacFilePath::WriteLog("login screen: no answer to the login");
    // Frees the form before the message is shown.
    OnRecvDataState();
    OrvMsgBox(kLoginUnanswered);
}

// A result of true means the login was queued, not that it succeeded; the outcome arrives later in
// OnCommNotify. m_logData stays filled afterwards, because QueueLogin sends it again and onLogin
// and handOverToBanks read the account and password from it.
bool QMBVQPLLoginExchange::OnOK() {
    if (warningMsg(false)) return false;
    const std::int32_t loginType = CurrentLoginType();
    // Wipes what an earlier attempt left, password included, before the fields are filled again.
    std::memset(&m_logData, 0, sizeof(m_logData));
    m_logData.m_nKey = GetRequesterKey();
    SetRecordField(m_logData.m_accountType, m_AccountIndex);
    SetRecordField(m_logData.m_account, m_form.AccountText());
    SetRecordField(m_logData.m_cellIndex, m_YybIndex);
    SetRecordField(m_logData.m_strPwd, m_form.PasswordText());
    SetRecordField(m_logData.m_strCommPwd, m_form.CheckCodeText());
    m_logData.m_nLoginType = loginType;
    m_logData.m_nPassType = m_form.LoginModeLabel() == kModeSms ? 1 : 16;
    m_strSending.Empty();
    if (!queue(QMBExchangeDealRequest::JYLogin(&m_logData, &m_strSending) > 0, RequestKind::Login)) return false;
    if (m_screen == Screen::Launch) m_form.ShowProgress(true);
    // False is passed while a request is out and true once it is over, so the argument says
    // whether the form may be used.
    m_form.LockInterface(false);
    return true;
}

// Sends m_logData as it stands, without reading the form or running warningMsg, so the record must
// have been filled beforehand, key and login type included.
bool QMBVQPLLoginExchange::QueueLogin() {
    m_strSending.Empty();
    if (!queue(QMBExchangeDealRequest::JYLogin(&m_logData, &m_strSending) > 0, RequestKind::Login)) return false;
    m_form.LockInterface(false);
    return true;
}

bool QMBVQPLLoginExchange::OnSmsButton() {
    if (warningMsg(true)) return false;
    GetCheckNum request{};
    request.m_nKey = GetRequesterKey();
    SetRecordField(request.m_account, m_form.AccountText());
    // The branch sent here is the service one whatever kind the form shows; m_YybIndex is not
    // used.
    SetRecordField(request.m_yybCode, kYybIndexService);
    SetRecordField(request.m_mobileCode, m_form.RegistrationPhone());
    SetRecordField(request.m_password, m_form.PasswordText());
    SetRecordField(request.m_accountType, m_AccountIndex);
    m_strSending.Empty();
    const bool queued =
        queue(QMBExchangeDealRequest::GetRegisterLoginCheckNum(&request, &m_strSending) > 0, RequestKind::Other);
    // The request carries the password: no copy stays in this record.
    std::memset(request.m_password, 0, sizeof(request.m_password));
    return queued;
}

// The list itself arrives in onBranchList. lockForm matters on the launch screen alone, since a
// dialog gets its progress display from OnSendDataState.
bool QMBVQPLLoginExchange::OnLoadYYB(bool lockForm) {
    GetYYBListData request{};
    request.m_nKey = GetRequesterKey();
    SetRecordField(request.m_qsCode, kBrokerCode);
    m_strSending.Empty();
    if (!queue(QMBExchangeDealRequest::GetYYBList(&request, &m_strSending) > 0, RequestKind::BranchList)) return false;
    if (lockForm && m_screen == Screen::Launch) {
        m_form.ShowProgress(true);
        m_form.LockInterface(false);
    }
    return true;
}

// Second half of a login, started by the timer set in onLogin. It does not go through queue, whose
// failure path would blame typed input; here the globals have already changed, so a failure has to
// undo them.
bool QMBVQPLLoginExchange::InquireMoreAccount() {
    SetRecordField(m_QuestInfo.m_action, kMoreAccountsAction);
    m_QuestInfo.m_nKey = GetRequesterKey();
    // Set each time: a margin login before must not give a stock login the margin header.
    m_QuestInfo.m_nKind = isMarginLogin(m_logData.m_nLoginType) ? kMarginQueryKind : 0;
    m_strSending.Empty();
    if (QMBExchangeDealRequest::GetQuestDate(&m_QuestInfo, &m_strSending, false) <= 0) {
        // Without the query the login cannot complete.
        m_strSending.Empty();
        rollBackLogin();
        return false;
    }
    // Set before the connection is asked for, so that a loss from here on is reported as an
    // unfinished login.
    m_requestKind = RequestKind::MoreAccounts;
    OnSendDataState();
    // No answer (a server that says nothing, say) must not leave the login half made.
    m_moreAccountsGuard.start(kAnswerWaitSeconds, false, [this] {
        // The reply, a cancel or a lost connection may already have settled the login.
        if (!m_pendingMore) return;
        rollBackLogin();
        m_form.ShowProgress(false);
        m_form.LockInterface(true);
        OrvMsgBox(kMoreAccountsTimeout);
    });
    return true;
}

// Shows progress for every request of a dialog; on the launch screen the callers that want it show
// it themselves. Nothing is sent here: the connection is asked for, and OnRequestData hands over
// the queued text.
void QMBVQPLLoginExchange::OnSendDataState() {
    m_cBeSending = true;
    if (m_screen == Screen::Dialog) m_form.ShowProgress(true);
    QMBCConnectionManager::InitExchangeComm(nullptr, 0, false);
}

// Asks for the connection again while a request still waits. After OnRequestData has run, both
// conditions are false and the call does nothing.
void QMBVQPLLoginExchange::SendQueued() {
    if (m_cBeSending && !m_strSending.IsEmpty()) QMBCConnectionManager::InitExchangeComm(nullptr, 0, false);
}

// Common end of a request, whether answered, timed out or lost. It leaves m_strSending alone, so a
// path that gives up on an unsent request empties that itself.
void QMBVQPLLoginExchange::OnRecvDataState() {
    m_form.ShowProgress(false);
    m_cBeSending = false;
    m_form.LockInterface(true);
}

void QMBVQPLLoginExchange::OnDealCancel() {
    m_loginGuard.invalidate();
    m_form.ShowProgress(false);
    m_form.LockInterface(true);
    // The user stops waiting: a reply that still comes is handled, a lost one is not announced.
    m_bAwaitingReply = false;
    // After this a late further-accounts reply finds no pending login and is ignored by
    // onMoreAccounts.
    if (m_pendingMore) rollBackLogin();
}

std::uint32_t QMBVQPLLoginExchange::OnRequestData(platform::MsgParam, CommNotifyInfo*) {
    if (m_cBeSending && !m_strSending.IsEmpty() && g_pExchangeComm) {
        g_pExchangeComm->SendData(m_strSending.data(), m_strSending.size());
        // Set only when the bytes were handed over, because onConnectionLost uses it to tell a
        // sent request from an unsent one.
        m_bAwaitingReply = true;
    }
    m_cBeSending = false;
    // Emptied so that a second call does not send the same request twice.
    m_strSending.Empty();
    return 0;
}

// What happens depends on how far the request came. With nothing queued or awaited the event is
// ignored. An unsent request survives a closed connection and is tried again, but a failed connect
// gives it up. A request already sent is given up in both cases, since its reply cannot come any
// more.
void QMBVQPLLoginExchange::onConnectionLost(std::int32_t event) {
    const bool queued = m_cBeSending && !m_strSending.IsEmpty();
    if (!m_bAwaitingReply && !queued) return;
    if (!m_bAwaitingReply && event == COMM_EVENT_CLOSED) {
        // Not sent yet: the request goes on the next connection, which is
        // asked for once the closing record has been handled.
        m_askAgain.start(0, false, [this] {
            // The request may have been sent or dropped before this runs, and then no connection
            // is needed for it.
            if (m_cBeSending) QMBCConnectionManager::InitExchangeComm(nullptr, 0, false);
        });
        return;
    }
    m_loginGuard.invalidate();
    // The kind and the sent state are copied before the flags are cleared, because the message is
    // chosen from them at the end.
    const RequestKind kind = m_requestKind;
    const bool sent = m_bAwaitingReply;
    m_bAwaitingReply = false;
    m_strSending.Empty();
    QMBCMacFilePath::WriteLog("login screen: the trade connection went before a reply came");
    if (m_pendingMore) rollBackLogin();
    OnRecvDataState();
    const char* message = kLostRequest;
    if (!sent) {
        message = kCannotConnect;
    } else if (kind == RequestKind::Login || kind == RequestKind::MoreAccounts) {
        message = kLostLogin;
    } else if (kind == RequestKind::BranchList) {
        message = kLostBranchList;
    }
    OrvMsgBox(message);
}

// ---- Replies ----

std::uint32_t QMBVQPLLoginExchange::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) {
    // Without a reply object the call is a connection event, and lParam may be null.
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    if (!reply) {
        if (lParam && (lParam->m_nEvent == COMM_EVENT_CLOSED || lParam->m_nEvent == COMM_EVENT_CONNECT_FAILED))
            onConnectionLost(lParam->m_nEvent);
        return 0;
    }
    // Checked before the timer and the flags are touched, so that a reply meant for another
    // requester does not end this screen's wait.
    if (!reply->IsIphoneKey(GetRequesterKey())) return 0;
    m_loginGuard.invalidate();
    m_bAwaitingReply = false;
    OnRecvDataState();
    if (reply->GetErrorNo() < 0) {
        // Of the failed replies, this is the one with something to undo: a refused login has not
        // changed the globals yet, as that happens in onLogin.
        if (reply->IsAction(kMoreAccountsAction)) rollBackLogin();
        showError(*reply);
        return 0;
    }
    if (reply->IsGetYYB()) {
        onBranchList(*reply);
    } else if (reply->IsAction("100")) {
        // A dialog goes by the type it was opened for, whichever login action comes back. The
        // launch screen takes the type from the action.
        onLogin(*reply, m_screen == Screen::Dialog ? m_nLoginType : JY_LOGIN_STOCK);
    } else if (reply->IsAction("104") || reply->IsAction("RZRQLogin")) {
        onLogin(*reply, m_screen == Screen::Dialog ? m_nLoginType : JY_LOGIN_MARGIN);
    } else if (reply->IsAction(kMoreAccountsAction)) {
        onMoreAccounts(*reply);
    } else if (reply->IsAction("395")) {
        onSmsPassword(*reply);
    } else if (m_screen == Screen::Launch && isRegistrationAction(*reply)) {
        m_form.OnRegistrationReply(*reply);
    }
    return 0;
}

// On the launch screen a failed check-code request shows the fixed text and then the server's own
// message, if there is one. A failed registration shows the fixed text alone.
void QMBVQPLLoginExchange::showError(const QMBCJyDataParse& reply) {
    const std::string message = replycells::shownText(reply, "ErrorMessage");
    if (m_screen == Screen::Launch) {
        if (reply.IsAction("25006") || reply.IsAction("VQSENDCHKCODE")) {
            OrvMsgBox(kCheckCodeFailed);
        } else if (reply.IsAction("25007") || reply.IsAction("VqServiceAcctInfoSet")) {
            OrvMsgBox(kRegistrationFailed);
            return;
        }
    }
    if (!message.empty()) OrvMsgBox(message.c_str());
}

void QMBVQPLLoginExchange::onBranchList(const QMBCJyDataParse& reply) {
    // An empty answer keeps the lists already loaded, and the form is not notified.
    if (reply.m_ayRetGrid.empty()) return;
    g_YYBListArray.clear();
    for (const QMBJyGridRow& row : reply.m_ayRetGrid) {
        // Index and name are required; the code in the third cell is optional and becomes empty
        // when absent.
        if (row.size() < 2) continue;
        bool ok = true;
        const std::string index = cellText(row[0], &ok);
        const std::string name = cellText(row[1], &ok);
        const std::string code = row.size() > 2 ? cellText(row[2], &ok) : std::string();
        if (!ok || !IsStorableLoginText(index) || !IsStorableLoginText(name) || !IsStorableLoginText(code)) {
            QMBCMacFilePath::WriteLog("branch list: a malformed row was left out");
            continue;
        }
        g_YYBListArray.push_back(MakeYYBListRow(index, name, code));
    }

    g_AccountTypeArray.clear();
    std::vector<QMBCHqDataBuffer> pieces;
    const auto kinds = reply.GetByName("accounttype");
    if (kinds && kinds->IsValid()) QMBAnalyzeStr2(kinds.get(), "|", pieces, true);
    // The field is a flat run of code and name pieces taken in pairs. With five pieces, 0 and 1
    // form a row, 2 and 3 form the next, and the fifth is left out.
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        bool ok = true;
        const std::string code = cellText(pieces[i], &ok);
        const std::string name = cellText(pieces[i + 1], &ok);
        if (!ok || !IsStorableLoginText(code) || !IsStorableLoginText(name)) {
            QMBCMacFilePath::WriteLog("branch list: a malformed account kind was left out");
            continue;
        }
        g_AccountTypeArray.push_back(MakeAccountTypeRow(code, name));
    }

    // The list begins with a blank row, added before the list is passed on to be stored.
    // CheckYYBList has its own rule for such rows.
    g_YYBListArray.insert(g_YYBListArray.begin(), MakeYYBListRow({}, {}, {}));
    QMBVQPLManageAccount::SaveAndLoadAllAccountType(&g_AccountTypeArray, true);
    QMBVQPLManageAccount::SaveAndLoadAllYYBListInfo(&g_YYBListArray, true);
    // Filtered before the form is told, so that the branch rows and index are up to date when
    // OnBranchListLoaded runs.
    if (m_screen == Screen::Dialog) filterDialogList();
    m_form.OnBranchListLoaded();
}

// Works on a copy, so the shared list stays complete for other login types. A margin login gets
// just the margin rows; other types get the rest.
QMBYYBList QMBVQPLLoginExchange::FilteredYYBList(std::int32_t loginType) {
    QMBYYBList copy = g_YYBListArray;
    CheckYYBList(&copy, kBranchMargin, loginType == JY_LOGIN_MARGIN ? 0 : 1);
    return copy;
}

void QMBVQPLLoginExchange::filterDialogList() {
    m_ayYYBList = FilteredYYBList(m_nLoginType);
    if (m_nLoginType != JY_LOGIN_MARGIN) return;
    // A margin dialog preselects the last margin row. Without one it shows the standard margin
    // label and leaves m_YybIndex unchanged.
    const YYBListRow* last = m_ayYYBList.empty() ? nullptr : YYBRowAt(m_ayYYBList, m_ayYYBList.size() - 1);
    if (!last) {
        m_form.SetBranchLabel(kBranchMargin);
        return;
    }
    m_form.SetBranchLabel(std::string(RecordFieldText(last->m_yybName)));
    m_YybIndex = std::string(RecordFieldText(last->m_yybIndex));
}

void QMBVQPLLoginExchange::onLogin(const QMBCJyDataParse& reply, std::int32_t loginType) {
    const bool margin = isMarginLogin(loginType);
    // Taken from the record that was sent, not from the account field of the form.
    const std::string account(RecordFieldText(m_logData.m_account));
    const std::string kind = m_form.AccountKindLabel();

    // The snapshot must be complete before SetTradeLogState and the writes below, or a rollback
    // would restore values of the new login.
    LoginSnapshot before;
    before.loginType = loginType;
    // Tells a rollback whether an earlier login of this type existed, and so whether the state
    // goes back to "logged in" or to "logged out".
    before.hadLoginBit = QMBServerListDeal::IsTradeLogin(loginType) == 1;
    before.token = tokenOf(loginType);
    before.isLoginNotTrade = g_bIsLoginNotTrade;
    before.account = margin ? g_nsRZRQAccount : g_nsJyCurAccount;
    before.curAccount = margin ? g_nsCurLoginRZRQAccount : g_nsCurLoginAccount;
    before.lastNetAddr = g_nsLastNetAddr;
    before.lastLoginTime = g_nsLastLoginTime;
    before.reserveMsg = g_nsReserveMsg;
    before.record = loginData;

    QMBServerListDeal::SetTradeLogState(1, loginType);
    // Trial and service accounts are logged in without trading, and for them the further-accounts
    // query is skipped below.
    g_bIsLoginNotTrade = kind == kKindTrial || kind == kKindService;
    if (const char* token = reply.GetToken()) {
        if (!JYServiceLoginData::CopyField(margin ? g_pJYLoginData->m_xyToken : g_pJYLoginData->m_token, token))
            QMBCMacFilePath::WriteLog("login reply: a token that cannot be sent was not kept");
    }
    handOverToBanks(reply, false);
    if (margin) {
        g_nsCurLoginRZRQAccount = g_nsRZRQAccount = account;
    } else {
        g_nsCurLoginAccount = g_nsJyCurAccount = account;
    }
    // A margin login made in a dialog updates the last-login details only while a stock login is
    // on. Stock logins, and those from the launch screen, update them regardless.
    const bool updateLastLogin = m_screen == Screen::Launch || !margin ||
                                 QMBServerListDeal::IsHaveTradeLogin(JY_LOGIN_STOCK) == 1;
    if (updateLastLogin) {
        g_nsLastNetAddr = replycells::shownText(reply, "LastNetAddr");
        g_nsLastLoginTime = replycells::shownText(reply, "LastLoginTime");
        g_nsReserveMsg = replycells::text(reply, "YLXX");
        SetRecordField(loginData.loginAccount, account);
        SetRecordField(loginData.accountType, m_AccountIndex);
        SetRecordField(loginData.branchCode, m_YybCode);
        // The hook is optional and runs last, so it sees the fields filled above and may change
        // them.
        if (const auto& parse = GetTradeLoginHooks().parseLoginData) parse(&reply, &loginData);
    }
    if (!account.empty() && !m_form.RemembersAccountsItself()) rememberAccount(loginType, account);

    if (g_bIsLoginNotTrade || !m_form.AsksMoreAccounts(loginType)) {
        // The login is complete, so a later cancel or the destructor must find nothing to roll
        // back.
        m_pendingMore.reset();
        m_handOver.start(kVQPLLoginExchangeHandOverSeconds, false, [this] { m_form.OnLoginSucc(); });
        return;
    }
    // From here until the further-accounts reply the login counts as half made, and each failure
    // path undoes it from this snapshot.
    m_pendingMore = before;
    m_handOver.start(kVQPLLoginExchangeHandOverSeconds, false, [this] { InquireMoreAccount(); });
}

void QMBVQPLLoginExchange::rememberAccount(std::int32_t loginType, const std::string& account) {
    QMBVQPLManageAccount& manager =
        (m_screen == Screen::Launch && isMarginLogin(loginType)) ? m_MagageAccountRZRQ : m_MagageAccount;
    // A reference into the manager: the save and delete calls below are not given the branch
    // details, so these must be written first.
    QMBYybInfo& record = manager.strWriteYybInfo;
    record.setM_nsAccountName(m_form.AccountKindLabel());
    record.setM_nsYybName(m_form.BranchLabel());
    record.setM_AccountIndex(m_AccountIndex);
    record.setM_YybIndex(m_YybIndex);
    record.setM_YybCode(m_YybCode);
    if (m_form.IsRememberAccountOn()) {
        manager.IsSaveUserAccount(1, account.c_str());
        manager.IsSaveYybInfo(1);
    } else {
        // With remembering switched off, a successful login also removes what was stored for this
        // account before.
        manager.IsDelUserAccount(1, account.c_str());
        manager.IsDelYybInfo(1);
    }
}

void QMBVQPLLoginExchange::handOverToBanks(const QMBCJyDataParse& reply, bool more) {
    const TradeLoginHooks& hooks = GetTradeLoginHooks();
    const auto& hook = more ? hooks.SaveMoreBankToDealerInfo : hooks.SaveBankToDealerInfo;
    if (!hook) return;
    QMBBankHandOver handOver;
    // Points at the reply being handled rather than a copy, so a hook must not keep the pointer
    // after it returns.
    handOver.JYDataParse = &reply;
    handOver.LoginAccount = std::string(RecordFieldText(m_logData.m_account));
    handOver.LoginPassword = std::string(RecordFieldText(m_logData.m_strPwd));
    handOver.BankList = m_strBankList;
    handOver.LoginType = isMarginLogin(m_logData.m_nLoginType) ? "RZRQ" : "Stock";
    hook(handOver);
}

void QMBVQPLLoginExchange::onMoreAccounts(const QMBCJyDataParse& reply) {
    // A late answer to a login already rolled back completes nothing.
    if (!m_pendingMore) return;
    handOverToBanks(reply, true);
    // Cleared before the hand-over timer starts: if the screen closes in that short gap, the
    // finished login is not undone.
    m_pendingMore.reset();
    m_moreAccountsGuard.invalidate();
    m_handOver.start(kVQPLLoginExchangeHandOverSeconds, false, [this] { m_form.OnLoginSucc(); });
}

void QMBVQPLLoginExchange::onSmsPassword(const QMBCJyDataParse& reply) {
    if (m_screen == Screen::Launch) {
        m_form.CloseRegistrationPanel();
        m_form.LockInterface(true);
    }
    OrvMsgBox(kSmsPasswordSent);
    const std::string answer = replycells::text(reply, "AnswerNo");
    if (!answer.empty()) m_form.SetCheckCodeLabel(answer);
}

// Returns at once when no login is pending, so callers need not check first. If stock account A
// was logged in and a login as B fails halfway, the token, names and login record go back to A and
// the login bit stays on.
void QMBVQPLLoginExchange::rollBackLogin() {
    if (!m_pendingMore) return;
    // Copied out because the reset destroys the stored snapshot; resetting this early also makes a
    // nested call return at once.
    const LoginSnapshot before = *m_pendingMore;
    m_pendingMore.reset();
    // A cancel may come before the further-accounts query has started, and that query must not go
    // out for a login that is being undone.
    m_handOver.invalidate();
    m_moreAccountsGuard.invalidate();
    const bool margin = isMarginLogin(before.loginType);
    setToken(before.loginType, before.token.c_str(), true);
    g_bIsLoginNotTrade = before.isLoginNotTrade;
    (margin ? g_nsRZRQAccount : g_nsJyCurAccount) = before.account;
    (margin ? g_nsCurLoginRZRQAccount : g_nsCurLoginAccount) = before.curAccount;
    g_nsLastNetAddr = before.lastNetAddr;
    g_nsLastLoginTime = before.lastLoginTime;
    g_nsReserveMsg = before.reserveMsg;
    loginData = before.record;
    if (before.hadLoginBit) return;
    // The password lives only as long as the stock login it came with.
    if (before.loginType == JY_LOGIN_STOCK) g_LoginSession.Reset(QMBLoginSession::ResetScope::StockLoginEnded);
    // The bit alone, at once; the stock login's end also ends the server's
    // session, after this reply has been handled.
    QMBServerListDeal::SetGGTradeLogState(0, before.loginType);
    if (before.loginType == JY_LOGIN_STOCK) {
        platform::runLoop().post([] {
            // Checked again when the posted step runs, because a new stock login may have been
            // made in between and must keep its connection.
            if (QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK) == 0 && g_pExchangeComm) g_pExchangeComm->Disconnect();
        });
    }
}

// ---- Branch list filtering and fund-account completion ----

int QMBVQPLLoginExchange::CheckYYBList(QMBYYBList* list, const char* name, int keep) {
    // Filters in place and returns the number of rows left. With keep 0 the rows called name stay;
    // with keep 1 they are removed. For the rows blank, A and margin, filtering on margin leaves 1
    // row with keep 0, and blank and A, so 2, with keep 1.
    if (!list) return 0;
    if (!name || !*name || list->empty()) return static_cast<int>(list->size());
    for (std::size_t i = 0; i < list->size();) {
        const YYBListRow* row = YYBRowAt(*list, i);
        bool remove;
        if (!row || (row->m_yybIndex[0] == '\0' && row->m_yybName[0] == '\0')) {
            remove = keep == 0;
        } else {
            const bool same = QMBEqualNoCaseAscii(RecordFieldText(row->m_yybName), name);
            remove = same ? keep == 1 : keep == 0;
        }
        // After an erase the next row moves to index i, so i advances only when the row stays.
        if (remove) {
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return static_cast<int>(list->size());
}

// Builds a full-length account from branch code, zeros and typed digits. If kFundAccountLength
// were 12, code "0101" and typed "345" would need 12 - 4 - 3 = 5 zeros, giving "010100000345".
QMBFundAccountCompletion QMBVQPLLoginExchange::CompleteFundAccount(std::string_view kindCode,
                                                                   std::string_view yybCode,
                                                                   std::string_view typed) {
    QMBFundAccountCompletion result{std::string(typed), false};
    const std::size_t typedLength = characterCount(typed);
    // Other account kinds, empty input and input that already has the full length come back
    // exactly as typed.
    if (kindCode != kZJAccount || typedLength == 0 || typedLength >= kFundAccountLength) return result;
    const std::size_t codeLength = characterCount(yybCode);
    // This test also protects the subtraction below: the lengths are unsigned, and a negative
    // result would wrap to a huge count of zeros. The typed text is returned unchanged along with
    // the flag.
    if (codeLength + typedLength > kFundAccountLength) {
        result.tooLong = true;
        return result;
    }
    result.text = std::string(yybCode) + std::string(kFundAccountLength - codeLength - typedLength, '0') +
                  std::string(typed);
    return result;
}
