#pragma once
// The trade login exchange that the launch login screen and the trade login
// dialog share: the checks of the form, the trade login record, the four
// requests (trade login 100/104, SMS dynamic password 395, branch list 201,
// further accounts 340), one pending request at a time sent when the trade
// connection is up, and the replies with everything a successful login leaves
// behind, up to the 0.1 s hand-over to the screen's success operation.
//
// A screen owns one exchange, implements QMBVQPLLoginForm for it, registers
// it with the trade reply dispatcher while its view is loaded, and forwards
// its OK, SMS and cancel buttons and the loading overlay's cancel here.
//
// Replies are filtered by requester key before anything else: a reply for
// another listener changes nothing here, not even the pending state or the
// form. A login whose further-accounts query fails (error reply, or the wait
// cancelled) is rolled back: login bit, token, current-account texts and the
// last-login record are as they were before it, and the user sees the error.
// A screen that goes while its login waits for the further accounts rolls
// that login back too.
//
// A request sent and not answered when the trade connection closes (the
// server ended it, a reply could not be read, a frame was refused) is lost:
// the wait ends at once with a message that says what did not happen, and a
// login waiting for its further accounts is rolled back. A request still
// waiting for the connection when it closes asks for it again; when the
// connection cannot be made, the wait ends with a message too. A login
// with no answer at all ends its wait with a message before the loading
// overlay would cancel itself.
// No request text, password, token or check code is logged.
#include "comm/CCommMsg.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBServerListDeal.h"
#include "login/QMBVQPLManageAccount.h"
#include "platform/RequesterKeys.h"
#include "platform/RunLoop.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QMBCJyDataParse;

// Texts of the system the exchange compares the form's labels with.
inline constexpr char kBranchMargin[] = "融资融券";
inline constexpr char kKindService[] = "服务账号";
inline constexpr char kKindTrial[] = "体验账号";
inline constexpr char kModeSimple[] = "简易登录";
inline constexpr char kModeSms[] = "口令登录";
// Branch indexes of the service and trial kinds, the broker code of the
// branch list request.
inline constexpr char kYybIndexTrial[] = "22655";
inline constexpr char kYybIndexService[] = "22656";
inline constexpr char kBrokerCode[] = "22528";
// Title and button of the input-check alerts.
inline constexpr char kLoginAlertTitle[] = "提示";
inline constexpr char kLoginAlertButton[] = "好";
// Fund accounts are completed to this many characters.
inline constexpr std::size_t kFundAccountLength = 12;

// What the exchange needs of a login screen's form.
class QMBVQPLLoginForm {
public:
    virtual ~QMBVQPLLoginForm() = default;

    virtual std::string AccountKindLabel() const = 0;  // m_nsAccountList
    virtual std::string BranchLabel() const = 0;       // m_nsYybList
    virtual std::string AccountText() const = 0;       // m_nsAccount
    virtual std::string PasswordText() const = 0;      // m_nsPassed
    virtual std::string CheckCodeText() const = 0;     // m_nsChkPwd
    virtual std::string ShownCheckCode() const = 0;    // m_lbChkPwd
    virtual std::string LoginModeLabel() const = 0;    // m_LoginTpList
    virtual bool IsRememberAccountOn() const = 0;      // m_AccountSwitch
    // The registration panel's phone field (launch screen); empty elsewhere.
    virtual std::string RegistrationPhone() const { return {}; }

    // Empties the check-code field and shows a newly drawn code.
    virtual void RenewCheckCode() = 0;
    // Shows the text in the check-code label.
    virtual void SetCheckCodeLabel(const std::string& text) = 0;
    // Shows the text in the branch label.
    virtual void SetBranchLabel(const std::string& text) { (void)text; }
    // LockInterface: 1 enables the form, 0 disables it.
    virtual void LockInterface(bool enable) = 0;
    // The page's loading overlay: StarProcessBar 1 / StopProcessBar.
    virtual void ShowProgress(bool show) = 0;
    // The screen's success operation, 0.1 s after the last login reply.
    virtual void OnLoginSucc() = 0;
    // A reply to a registration step (launch screen only), after the error
    // messages of a failed one were shown.
    virtual void OnRegistrationReply(const QMBCJyDataParse& reply) { (void)reply; }
    // The SMS password was sent: the launch screen closes its registration panel.
    virtual void CloseRegistrationPanel() {}
    // A branch list came and was stored.
    virtual void OnBranchListLoaded() {}
    // The saved-account login keeps the remembered accounts itself.
    virtual bool RemembersAccountsItself() const { return false; }
    // Whether a login of that type asks for the further accounts before it
    // completes; without, the success operation follows the login reply.
    virtual bool AsksMoreAccounts(std::int32_t loginType) const { return (void)loginType, true; }
};

// The result of completing a fund account when its field loses the keyboard.
struct QMBFundAccountCompletion {
    std::string text;      // what the field shows afterwards
    bool tooLong = false;  // branch code and account exceed 12 characters: text unchanged, tell the user
};
inline constexpr char kFundAccountTooLongMessage[] = "营业部代码与账号合计超过12位,请核对后重新输入!";

class QMBVQPLLoginExchange : public CCommMsg {
public:
    enum class Screen { Launch, Dialog };

    // The launch screen decides a login's type by its branch label and keeps
    // two remembered-account managers (types 1 and 16); the dialog logs in
    // with its own type (1 or 16) and keeps one manager of that type.
    QMBVQPLLoginExchange(QMBVQPLLoginForm& form, Screen screen, std::int32_t dialogLoginType = JY_LOGIN_STOCK);
    ~QMBVQPLLoginExchange() override;

    // The requester key the screen's requests carry.
    std::int32_t GetRequesterKey() const { return m_key.value(); }
    // Add: / Remove: on the trade reply dispatcher (nothing without one).
    void Register();
    void Unregister();

    // The input checks; true (1) when an alert was shown and the action stops.
    // Sets m_YybIndex for the service and trial kinds first, also for the
    // SMS button, whose checks end after the password.
    bool warningMsg(bool smsButton);
    // The OK button after the keyboard went: checks, fills m_logData and
    // queues the trade login; the form is disabled and the overlay shown.
    // True when the request was queued.
    bool OnOK();
    // Queues the trade login the screen has filled m_logData with.
    bool QueueLogin();
    // The SMS button: checks and queues the dynamic-password request.
    bool OnSmsButton();
    // Queues the branch list request. With lockForm the overlay is shown and
    // the form disabled (not during the launch screen's set-up, before the
    // form exists).
    bool OnLoadYYB(bool lockForm = true);
    // Queues the further-accounts query of the login just made; without an
    // answer within 50 s the login is rolled back and the user told.
    bool InquireMoreAccount();

    // Queues a request the screen wrote into m_strSending itself (the
    // writer's result, above 0 when written), as the exchange's own requests
    // are queued; a text that could not be written is dropped and the user told.
    bool QueueRequest(std::int32_t written) { return queue(written > 0, RequestKind::Other); }

    // Marks the pending request and asks for the trade connection (the
    // dialog also shows the overlay).
    void OnSendDataState();
    // Asks for the connection again for a request still queued.
    void SendQueued();
    // Overlay gone, nothing pending, form enabled.
    void OnRecvDataState();
    // The overlay's cancel (or its own after 50 s): overlay gone, form
    // enabled; the request stays queued. A login waiting for its further
    // accounts is rolled back.
    void OnDealCancel();

    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;

    // Removes rows from the list: with keep 1 the rows named `name` (letter
    // case ignored; the margin branch), with keep 0 every other row; rows
    // with neither index nor name go only with keep 0. A missing list gives
    // 0; a missing or empty name or an empty list leaves it as it is. The
    // number of rows left. Callers filter a copy, never g_YYBListArray.
    static int CheckYYBList(QMBYYBList* list, const char* name, int keep);
    // The branch list for a dialog of that login type: a filtered copy of
    // g_YYBListArray.
    static QMBYYBList FilteredYYBList(std::int32_t loginType);
    // Fund-account completion: for the kind code exactly "ZJACCOUNT" and a
    // typed account of 1 to 11 characters, the branch code, "0"s up to 12
    // characters and the typed text; anything else stays as typed. When the
    // branch code and the account together exceed 12 characters nothing is
    // cut: the text stays and tooLong is set.
    static QMBFundAccountCompletion CompleteFundAccount(std::string_view kindCode, std::string_view yybCode,
                                                        std::string_view typed);

    // The login type the OK button would log in with now.
    std::int32_t CurrentLoginType() const;
    // Refills the dialog's copy from g_YYBListArray, filtered for its login
    // type; the number of rows it holds.
    std::size_t FilterDialogYYBList() {
        m_ayYYBList = FilteredYYBList(m_nLoginType);
        return m_ayYYBList.size();
    }
    // The dialog's filtered branch list, refreshed after each branch list reply.
    const QMBYYBList& DialogYYBList() const { return m_ayYYBList; }
    bool IsWaitingForMoreAccounts() const { return m_pendingMore.has_value(); }
    // A request went out and its reply has not come.
    bool IsAwaitingReply() const { return m_bAwaitingReply; }

    Screen m_screen;
    std::int32_t m_nLoginType;  // dialog: 1 or 16
    JYLoginData m_logData{};
    QMBCHqDataBuffer m_strSending;
    bool m_cBeSending = false;
    GetQuestInfo m_QuestInfo{};
    std::string m_AccountIndex;
    std::string m_YybIndex;
    std::string m_YybCode;
    std::string m_strBankList;
    QMBVQPLManageAccount m_MagageAccount;
    QMBVQPLManageAccount m_MagageAccountRZRQ;  // launch screen only

private:
    // Everything a login reply changes that a failed further-accounts query
    // puts back.
    struct LoginSnapshot {
        std::int32_t loginType = 0;
        bool hadLoginBit = false;
        std::string token;
        bool isLoginNotTrade = false;
        std::string account;
        std::string curAccount;
        std::string lastNetAddr, lastLoginTime, reserveMsg;
        QMBLoginDataRecord record{};
    };

    // What the request now pending is, for the message when it is lost.
    enum class RequestKind { Login, BranchList, MoreAccounts, Other };

    void alert(const char* message);
    bool queue(bool written, RequestKind kind);
    // The trade connection closed (or could not be made) while a request
    // was pending.
    void onConnectionLost(std::int32_t event);
    void onLoginUnanswered();
    bool isMarginLogin(std::int32_t loginType) const { return loginType == JY_LOGIN_MARGIN; }
    void showError(const QMBCJyDataParse& reply);
    void onBranchList(const QMBCJyDataParse& reply);
    void onLogin(const QMBCJyDataParse& reply, std::int32_t loginType);
    void onMoreAccounts(const QMBCJyDataParse& reply);
    void onSmsPassword(const QMBCJyDataParse& reply);
    void handOverToBanks(const QMBCJyDataParse& reply, bool more);
    void rememberAccount(std::int32_t loginType, const std::string& account);
    void rollBackLogin();
    void filterDialogList();

    QMBVQPLLoginForm& m_form;
    platform::RequesterKey m_key;
    std::optional<LoginSnapshot> m_pendingMore;
    platform::Timer m_handOver;
    platform::Timer m_moreAccountsGuard;
    // Ends the wait of a login that got no answer.
    platform::Timer m_loginGuard;
    // Asks for the connection again after the record that closed it.
    platform::Timer m_askAgain;
    RequestKind m_requestKind = RequestKind::Other;
    bool m_bAwaitingReply = false;
    QMBYYBList m_ayYYBList;
};
