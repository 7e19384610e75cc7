/*
 * Runs the sheet on which a user picks a saved trade account, enters its password and logs in, and
 * from which accounts are refreshed, added or deleted. The accounts live in the login session, one
 * list per login type; pickerData is their text in the same order, so a picker row is also an
 * index into that list. Requests go out through the page's exchange, which lock the buttons, and
 * OnCommNotify unlocks them and moves on to the next step. Steps that close the page or follow a
 * reply are mostly started by short timers, so the reply handler can return first. The login type
 * has to be set before the view loads.
 */
#include "login/QMBLoginViewController.h"

#include "comm/CommGlobals.h"
#include "comm/DealRequestRecords.h"
#include "comm/JYServiceLoginData.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBColorFunctions.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "login/AccountSheetParts.h"
#include "comm/ReplyCells.h"
#include "login/QMBAddAccountViewController.h"
#include "login/QMBUIVQPLViewController.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationBar.h"
#include "shell/QMBUIBaseHQViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUIBasePopEmpytViewController.h"
#include "shell/QMBUINavgationbarView.h"
#include "shell/ShellGlobals.h"
#include "shell/TradeLoginHooks.h"
#include "shell/VQUIDropPickerView.h"
#include "shell/VantleAppDelegate.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr double kSavedLoginTitleWidth = 460;
constexpr double kSavedLoginPanelWidth = 320;
constexpr double kSavedLoginPanelHeight = 372;
// The sheet's title bar lies over the top of the page.
constexpr double kSavedLoginBarHeight = 44;
constexpr double kSavedLoginNextSeconds = 0.1;
constexpr double kSavedLoginOptionSeconds = 1.0;
constexpr int kSavedAccountListId = 0;
constexpr int kSavedAnnounceLoggedIn = 3;
constexpr int kSavedAnnounceLoginStarts = 2;
constexpr std::int32_t kSavedKeepConnectionBit = 0x10000000;
constexpr int kSavedCentred = 1;
constexpr std::size_t kSavedDeleteQuestionBytes = 200;

constexpr char kSavedNoPassword[] = "密码不能为空,请重新输入!";
constexpr char kSavedAlreadyLoggedIn[] = "您已经登录交易，确定重新登录？";
constexpr char kSavedNoAccount[] = "输入的账号不能为空";
constexpr char kSavedUnknownAccount[] = "请核对当前帐号是否正确！";
constexpr char kSavedEmptyList[] = "当前账号列表为空，请添加账号或者重新刷新。";
constexpr char kSavedNothingToDelete[] = "没有账号可以操作";
constexpr char kSavedListTitle[] = "账号列表";

void showReplyMessage(const QMBCJyDataParse& reply) {
    const std::string message = replycells::shownText(reply, "ErrorMessage");
    if (!message.empty()) OrvMsgBox(message.c_str());
}

// Compares byte by byte, and texts of different length never match. The casts matter because
// tolower is undefined for negative char values, which bytes of non-ASCII text can be.
bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The parent shares ownership of the field through addSubview; the caller keeps the returned
// pointer to read the text later.
std::shared_ptr<platform::UITextField> makeDialogField(platform::UIView* parent, CGRect frame, const char* placeholder) {
    auto field = platform::New<platform::UITextField>(frame);
    field->setPlaceholder(placeholder);
    field->setBorderStyle(platform::UITextBorderStyleRoundedRect);
    field->setFont(platform::UIFont::systemFontOfSize(16));
    field->setKeyboardType(platform::UIKeyboardTypePhonePad);
    field->setAutocapitalizationType(platform::UITextAutocapitalizationTypeNone);
    field->setAutocorrectionType(platform::UITextAutocorrectionTypeNo);
    parent->addSubview(field);
    return field;
}

}  // namespace

// The stock type is a start value: the real login type is set on the page after construction, and
// viewDidLoad passes it to the exchange.
QMBLoginViewController::QMBLoginViewController()
    : m_exchange(std::make_unique<QMBVQPLLoginExchange>(*this, QMBVQPLLoginExchange::Screen::Dialog, JY_LOGIN_STOCK)) {}

QMBLoginViewController::~QMBLoginViewController() {
    // The picker goes first because it reports its choice to this page. The exchange holds a
    // reference to the page as its form, so it is released while the fields it reads still exist.
    closeAccountSheet(this, m_picker);
    m_exchange.reset();
}

void QMBLoginViewController::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    // Both the exchange and its store of remembered accounts must know the login type before
    // LoadHandleAccountList below reads that store.
    m_exchange->m_nLoginType = m_cLoginType;
    m_exchange->m_MagageAccount.setM_cLoginType(m_cLoginType);
    // The panel is centred under the title bar: (460 - 320) / 2 puts its left edge at 70.
    m_pAutoCenterView = makeAccountSheetPanel(
        view(), CGRectMake((kSavedLoginTitleWidth - kSavedLoginPanelWidth) / 2, kSavedLoginBarHeight,
                           kSavedLoginPanelWidth, kSavedLoginPanelHeight));
    platform::UIView* panel = m_pAutoCenterView.get();

    tfAccount = makeDialogField(panel, CGRectMake(10, 24, 262, 34), "请选择客户号码");
    // The account cannot be typed here; its text comes from the list or from the current account
    // set at the end of this method.
    tfAccount->setEnabled(false);
    btnSelectAccount = makeAccountSheetListButton(panel, CGRectMake(276, 24, 34, 34));
    btnSelectAccount->setHidden(true);
    // The whole account row opens the list too.
    btnAccountArea = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    // The clear button spans x 10 to 310, the same width as the field and the list button
    // together, and is added after them so that it takes the touches.
    btnAccountArea->setFrame(CGRectMake(10, 24, 300, 34));
    btnAccountArea->setBackgroundColor(platform::UIColor::clearColor());
    panel->addSubview(btnAccountArea);

    tfPasswd = makeDialogField(panel, CGRectMake(10, 70, 300, 34), "请输入交易密码");
    tfPasswd->setSecureTextEntry(true);
    lbComPwd = makeAccountSheetLabel(panel, CGRectMake(10, 116, 80, 34), "通信密码");
    tfComPwd = makeDialogField(panel, CGRectMake(90, 116, 220, 34), "请输入通信密码");
    tfComPwd->setSecureTextEntry(true);
    // The check code row has the same place as the communication password row, so at most one of
    // the two may be visible; both start hidden.
    lbChkPwd = makeAccountSheetLabel(panel, CGRectMake(10, 116, 80, 34), "");
    tfChkPwd = makeDialogField(panel, CGRectMake(90, 116, 220, 34), "");
    for (platform::UIView* v : std::initializer_list<platform::UIView*>{lbComPwd.get(), tfComPwd.get(), lbChkPwd.get(),
                                                                        tfChkPwd.get()})
        v->setHidden(true);
    stSaveAccount = platform::New<platform::UISwitch>(CGRectMake(10, 166, 79, 27));
    stSaveAccount->setOn(true);
    stSaveAccount->setHidden(true);
    panel->addSubview(stSaveAccount);

    btLogin = makeAccountSheetButton(panel, CGRectMake(30, 166, 110, 40), "登录");
    btCancel = makeAccountSheetButton(panel, CGRectMake(180, 166, 110, 40), "取消");
    // Shares its frame with the cancel button and is therefore hidden while that one is in use.
    btClear = makeAccountSheetButton(panel, CGRectMake(180, 166, 110, 40), "删除");
    btClear->setHidden(true);
    btReflush = makeAccountSheetButton(panel, CGRectMake(45, 216, 80, 34), "刷新");
    btAdd = makeAccountSheetButton(panel, CGRectMake(120, 216, 80, 34), "添加");
    btDelete = makeAccountSheetButton(panel, CGRectMake(195, 216, 80, 34), "删除");
    // Three buttons of width 70 with gaps of 10 fill x 45 to 275, which leaves 45 free on either
    // side of the 320 wide panel.
    btReflush->setFrame(CGRectMake(45, 216, 70, 34));
    btAdd->setFrame(CGRectMake(125, 216, 70, 34));
    btDelete->setFrame(CGRectMake(205, 216, 70, 34));

    // LoadBtn
    btnSelectAccount->addTarget(this, &QMBLoginViewController::showAccounts, platform::UIControlEventTouchUpInside);
    btnAccountArea->addTarget(this, &QMBLoginViewController::showAccounts, platform::UIControlEventTouchUpInside);
    btLogin->addTarget(this, &QMBLoginViewController::doLogin, platform::UIControlEventTouchUpInside);
    btCancel->addTarget(this, &QMBLoginViewController::OnCancel, platform::UIControlEventTouchUpInside);
    btClear->addTarget(this, &QMBLoginViewController::OnDelAccount, platform::UIControlEventTouchUpInside);
    btReflush->addTarget(this, &QMBLoginViewController::OnReflush, platform::UIControlEventTouchUpInside);
    btAdd->addTarget(this, &QMBLoginViewController::OnAddAccount, platform::UIControlEventTouchUpInside);
    btDelete->addTarget(this, &QMBLoginViewController::OnDelAccount, platform::UIControlEventTouchUpInside);

    // Shows the current account until the server's list arrives; OnSetPicker then overwrites it
    // with the chosen row.
    if (!g_nsJyCurAccount.empty()) tfAccount->setText(g_nsJyCurAccount);
    LoadHandleAccountList();
}

void QMBLoginViewController::viewDidAppear(bool animated) {
    QMBUIBaseIPadViewController::viewDidAppear(animated);
    // Registration comes before the delayed refresh, so the page is already listening when the
    // reply to it arrives. It is repeated at each appearance because viewDidDisappear undoes it,
    // and the list is asked for again each time as well.
    m_exchange->Register();
    if (g_pExchangeComm) g_pExchangeComm->Add(this);
    m_reflushTimer.start(kReflushSeconds, false, [this] { OnReflush(); });
}

void QMBLoginViewController::viewDidDisappear(bool animated) {
    m_exchange->Unregister();
    if (g_pExchangeComm) g_pExchangeComm->Remove(this);
    QMBUIBaseIPadViewController::viewDidDisappear(animated);
}

// ---- The form the exchange reads ----

std::string QMBLoginViewController::AccountKindLabel() const { return m_accountKind; }
std::string QMBLoginViewController::AccountText() const { return tfAccount ? tfAccount->text() : std::string(); }
std::string QMBLoginViewController::PasswordText() const { return tfPasswd ? tfPasswd->text() : std::string(); }

void QMBLoginViewController::ShowProgress(bool show) {
    if (show)
        StarProcessBar(1);
    else
        StopProcessBar();
}

void QMBLoginViewController::LockInterface(bool enable) {
    // The cancel button is left out on purpose of the lock's reach, so the sheet can still be
    // closed during a wait. The null check lets the lock be used before viewDidLoad has made the
    // buttons.
    for (platform::UIButton* b : {btnSelectAccount.get(), btnAccountArea.get(), btLogin.get(), btReflush.get(),
                                  btAdd.get(), btDelete.get()})
        if (b) b->setEnabled(enable);
}

void QMBLoginViewController::OnDealCancel() {
    QMBUIBaseIPadViewController::OnDealCancel();
    // A cancelled wait brings no reply to unlock the page, so the buttons are released here after
    // the exchange has dropped its side.
    m_exchange->OnDealCancel();
    LockInterface(true);
}

// ---- Requests of the page's own ----

void QMBLoginViewController::sendOwn(std::int32_t written) {
    // The argument is the result of the request builder that filled m_strSending. The page is
    // locked only once the request is queued, as otherwise no reply would come to unlock it.
    if (!m_exchange->QueueRequest(written)) return;
    LockInterface(false);
}

void QMBLoginViewController::OnReflush() {
    // The session list is emptied before asking, so a refresh that ends in an error leaves no
    // accounts in it, and OnDelAccount then does nothing.
    g_LoginSession.AccountsOfType(m_cLoginType).Clear();
    m_exchange->m_strSending.Empty();
    sendOwn(QMBExchangeDealRequest::GetAccount(m_exchange->GetRequesterKey(), &m_exchange->m_strSending));
}

void QMBLoginViewController::OnAddAccount() {
    m_exchange->m_strSending.Empty();
    // Only asks for the brokers. The add page opens from OnCommNotify once the reply has filled
    // the broker list, since it has nothing to offer before that.
    sendOwn(QMBExchangeDealRequest::GetQSList(m_exchange->GetRequesterKey(), &m_exchange->m_strSending));
}

void QMBLoginViewController::goAddAccount() {
    auto add = std::make_shared<QMBAddAccountViewController>();
    add->setTitle("添加账户");
    add->m_pTabBarShowVC = m_pTabBarShowVC;
    // Despite its name, this member of the add page takes a message id, not a login type:
    // MSG_FUTURES_LOGIN for futures and MSG_TRADE_LOGIN for everything else.
    add->m_nLoginType = m_cLoginType == JY_LOGIN_FUTURES ? MSG_FUTURES_LOGIN : MSG_TRADE_LOGIN;
    // An account added shows up in the saved-account login at once.
    add->SetDelegate(add.get(), [type = m_cLoginType, tab = m_pTabBarShowVC] { Present(type, tab); });
    // This page goes with its sheet: it lives to the end of this call.
    const auto self = weak_from_this().lock();
    // The login sheet is closed before the next one is pushed, so the add page is presented by the
    // page underneath and not by a sheet that is going away.
    QMBUIBaseMessage::IPadPopViewController(nullptr, 0);
    QMBUIBaseMessage::IPadPushViewController(g_pCurrentShowVC.get(), std::make_shared<QMBUIBaseNavController>(add), 1);
}

std::shared_ptr<QMBLoginViewController> QMBLoginViewController::Present(
    std::int32_t loginType, const std::shared_ptr<platform::UIViewController>& tab,
    platform::UIViewController* fallback) {
    auto login = std::make_shared<QMBLoginViewController>();
    // Type and tab are set before the push, as viewDidLoad reads the type to set up the exchange.
    login->m_cLoginType = static_cast<std::int8_t>(loginType);
    login->m_pTabBarShowVC = tab;
    login->setTitle("交易登录");
    // When a fallback is given it takes precedence; the page currently shown is used only without
    // one.
    platform::UIViewController* presenter = fallback ? fallback : g_pCurrentShowVC.get();
    QMBUIBaseMessage::IPadPushViewController(presenter, std::make_shared<QMBUIBaseNavController>(login), 1);
    return login;
}

// ---- The account list ----

void QMBLoginViewController::showAccounts() { ShowComboxView(kSavedAccountListId, kSavedListTitle); }

void QMBLoginViewController::ShowComboxView(std::uint32_t nListID, const std::string& nsTitle) {
    if (pickerData.empty()) {
        OrvMsgBox(kSavedEmptyList);
        return;
    }
    // An index outside the rows, such as -1 when nothing has been chosen yet, opens the picker on
    // row 0.
    const int chosen = m_nSelectIndex >= 0 && m_nSelectIndex < static_cast<int>(pickerData.size()) ? m_nSelectIndex : 0;
    showAccountSheetPicker(m_picker, view(), VQUIBaseDroplistView::getDefaultRect(), this, nsTitle, nListID, pickerData,
                           chosen);
    tfAccount->resignFirstResponder();
    tfPasswd->resignFirstResponder();
}

void QMBLoginViewController::OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) {
    (void)nListID;
    QMBZJAccountSet& l = g_LoginSession.AccountsOfType(m_cLoginType);
    m_nSelectIndex = nSel;
    tfAccount->setText(nsText);
    // The row number is valid for the session list because OnSetPicker adds one row per record in
    // order. The account is remembered only if the list accepts the choice, and the record's own
    // text is saved, not the displayed one.
    if (l.Choose(nSel)) {
        QMBCHqDataBuffer account(l.ChosenAccount()->m_account);
        QMBServerListDeal::SaveAndLoadLoginAccount(0, m_cLoginType, &account);
    }
}

// Rebuilds the picker rows from the session list and chooses the account used last. With an empty
// list the rows are cleared and the account field is left as it is.
void QMBLoginViewController::OnSetPicker() {
    pickerData.clear();
    QMBZJAccountSet& l = g_LoginSession.AccountsOfType(m_cLoginType);
    if (l.List().empty()) return;
    QMBCHqDataBuffer remembered;
    // With 1 as first argument the remembered account is read into the buffer; the calls with 0
    // store it.
    QMBServerListDeal::SaveAndLoadLoginAccount(1, m_cLoginType, &remembered);
    const std::string_view last = QMBBufferText(remembered);
    std::int32_t chosen = -1;
    for (std::size_t i = 0; i < l.List().size(); ++i) {
        const char* account = l.List()[i].m_account;
        // Masking type 0 matches no branch of EncryptString, so the row shows the full account.
        pickerData.emplace_back(QMBBufferText(EncryptString(account, 0, 0)));
        // The first match wins, and case is ignored here, unlike in the lookup of
        // GetAndSaveHandleInput.
        if (chosen < 0 && !last.empty() && equalNoCase(RecordFieldText(l.List()[i].m_account), last))
            chosen = static_cast<std::int32_t>(i);
    }
    // With accounts A, B, C and B remembered, chosen is 1. If none matches it stays -1, that
    // choice is refused and the first account is taken.
    if (!l.Choose(chosen)) l.Choose(0);
    m_nSelectIndex = l.Chosen();
    // The index is in range here: the list is not empty and pickerData has just received one row
    // for each record.
    tfAccount->setText(pickerData[static_cast<std::size_t>(l.Chosen())]);
    btnSelectAccount->setHidden(false);
    tfPasswd->becomeFirstResponder();
}

// Finds the record that belongs to the account text shown, or builds one for an account not in the
// list. False means there is no usable account, and the output record is then not filled.
bool QMBLoginViewController::GetAndSaveHandleInput(bool bFlag, std::int32_t type, ZJAccountInfo* account) {
    (void)type;
    if (!account) return false;
    const std::string text = AccountText();
    if (text.empty()) return false;
    QMBZJAccountSet& l = g_LoginSession.AccountsOfType(m_cLoginType);
    // A masked text cannot be compared with the stored accounts, so it is resolved through the
    // selected index instead; a plain text is looked up by exact comparison.
    const bool masked = text.find('*') != std::string::npos;
    int match = -1;
    if (!masked) {
        for (std::size_t i = 0; i < l.List().size(); ++i)
            if (RecordFieldText(l.List()[i].m_account) == text) {
                match = static_cast<int>(i);
                break;
            }
    } else if (m_nSelectIndex >= 0 && m_nSelectIndex < l.Count()) {
        match = m_nSelectIndex;
    }
    if (match >= 0) {
        m_nSelectIndex = match;
        *account = l.List()[static_cast<std::size_t>(match)];
        return true;
    }
    // A masked text without a valid selection cannot be turned back into an account, and a text
    // with a dash is not accepted as a typed one.
    if (masked || text.find('-') != std::string::npos) return false;
    const ZJAccountInfo typed = MakeTypedZJAccount(text, ConfiguredYYBCode(m_cLoginType));
    // Keeping a new account takes both the caller's wish and the save switch, which OnLogin copies
    // into bSaveAccount beforehand.
    if (bFlag && bSaveAccount) {
        l.Append(typed);
        AddHandleAccount(text);
        SaveHandleAccountList();
        QMBCHqDataBuffer last(text.c_str());
        // Stored as the last account before OnSetPicker runs, because that method chooses the row
        // by this value and so lands on the account just appended.
        QMBServerListDeal::SaveAndLoadLoginAccount(0, m_cLoginType, &last);
        OnSetPicker();
        m_nSelectIndex = l.Chosen();
        const ZJAccountInfo* chosen = l.ChosenAccount();
        if (!chosen) return false;
        *account = *chosen;
        return true;
    }
    *account = typed;
    m_nSelectIndex = -1;
    OnSetPicker();
    return true;
}

// ---- Login ----

void QMBLoginViewController::doLogin() {
    // The password is checked here and not in OnLogin, which is also run directly by the timer
    // after the question about logging in again.
    if (PasswordText().empty()) {
        OrvMsgBox(kSavedNoPassword);
        return;
    }
    tfChkPwd->setHidden(true);
    lbChkPwd->setHidden(true);
    OnLogin();
}

void QMBLoginViewController::OnLogin() {
    // An existing login is not replaced without asking. The answer arrives in alertView, which
    // resets the state and calls OnLogin again.
    if (QMBServerListDeal::IsTradeLogin(m_cLoginType) == 1) {
        OrvMsgBox7(std::string(kSavedAlreadyLoggedIn), this, std::vector<std::string>{kOrvButtonOK, kOrvButtonCancel},
                   kSavedCentred, kReloginAlertTag);
        return;
    }
    if (AccountText().empty()) {
        OrvMsgBox(kSavedNoAccount);
        return;
    }
    // The session is reset before the announcement, so whoever reacts to the message does not find
    // the values of the previous login.
    g_LoginSession.Reset(QMBLoginSession::ResetScope::LoginAnnounced);
    QMBUIBaseMessage::OnMsg(MSG_TRADE_LOGIN_CHANGED, kSavedAnnounceLoginStarts, 0);
    bSaveAccount = stSaveAccount->isOn();
    QMBServerListDeal::SetSaveAccount(bSaveAccount ? 1 : 0);
    ZJAccountInfo record{};
    // Runs before the buttons are locked, so an account that cannot be resolved leaves the page
    // ready for another try.
    if (!GetAndSaveHandleInput(true, m_cLoginType, &record)) {
        OrvMsgBox(kSavedUnknownAccount);
        return;
    }
    tfPasswd->resignFirstResponder();
    LockInterface(false);
    g_LoginSession.Reset(QMBLoginSession::ResetScope::LoginStarts);
    JYLoginData& data = m_exchange->m_logData;
    // The structure is reused for each login, so it is zeroed first; otherwise fields not set
    // below would carry values from the attempt before.
    std::memset(&data, 0, sizeof(data));
    data.m_nKey = m_exchange->GetRequesterKey();
    SetRecordField(data.m_accountType, RecordFieldText(record.m_accountType));
    SetRecordField(data.m_account, RecordFieldText(record.m_account));
    SetRecordField(data.m_cellIndex, RecordFieldText(record.m_cellIndex));
    SetRecordField(data.m_strPwd, PasswordText());
    data.m_nLoginType = m_cLoginType;
    // Kept because the exchange asks for it through AccountKindLabel; it has to be set before
    // QueueLogin.
    m_accountKind = std::string(RecordFieldText(record.m_accountType));
    QMBCHqDataBuffer last(std::string(RecordFieldText(record.m_account)).c_str());
    // Remembered before the outcome is known, so the account is preselected next time even if this
    // login fails.
    QMBServerListDeal::SaveAndLoadLoginAccount(0, m_cLoginType, &last);
    // If nothing was queued no reply will follow, so the lock set above is taken back at once.
    if (!m_exchange->QueueLogin()) LockInterface(true);
}

void QMBLoginViewController::alertView(platform::UIAlertView* alert, int clickedButtonIndex) {
    // Button 0 is OK in both questions. Any other answer also drops the account waiting for
    // deletion, so that a later confirmation cannot hit it.
    if (!alert || clickedButtonIndex != 0) {
        m_pendingDelete.clear();
        return;
    }
    if (alert->tag() == kReloginAlertTag) {
        // The login state is set to 0 first, so that the repeated OnLogin is meant to pass its
        // question instead of asking it again.
        QMBServerListDeal::SetTradeLogState(0, m_cLoginType | kSavedKeepConnectionBit);
        m_reloginTimer.start(kReflushSeconds, false, [this] { OnLogin(); });
    } else if (alert->tag() == kDeleteAlertTag) {
        DelAccount();
    }
}

std::uint32_t QMBLoginViewController::OnRequestData(platform::MsgParam, CommNotifyInfo*) { return 0; }

void QMBLoginViewController::handOverFutures(const QMBCJyDataParse& reply) {
    // Set before OnOK is scheduled, since OnOK reads the login state to decide whether to announce
    // the login.
    QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_FUTURES);
    QMBExchangeDealRequest::SetCommToken(reply.GetToken(), false);
    if (const auto& hook = GetTradeLoginHooks().SaveBankToDealerInfo) {
        QMBBankHandOver handOver;
        // A bare pointer to the reply, which belongs to the caller; the hook must not keep it
        // beyond its call.
        handOver.JYDataParse = &reply;
        handOver.LoginAccount = std::string(RecordFieldText(m_exchange->m_logData.m_account));
        handOver.LoginPassword = std::string(RecordFieldText(m_exchange->m_logData.m_strPwd));
        handOver.BankList = m_strBankList;
        handOver.LoginType = "Stock";
        hook(handOver);
    }
    g_nsQHAccount = AccountText();
    // OnOK closes the page, so it runs 0.1 s later, after the reply handler that led here has
    // returned.
    m_okTimer.start(kSavedLoginNextSeconds, false, [this] { OnOK(); });
}

// The login, its further accounts and errors are the exchange's; the page
// takes what only it asks for. The exchange has already ended the wait.
std::uint32_t QMBLoginViewController::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) {
    (void)lParam;
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    // Replies carry the key of their requester; those meant for another page are left alone and
    // reported as not handled.
    if (!reply || !reply->IsIphoneKey(m_exchange->GetRequesterKey())) return 0;
    // Unlocking comes before the error check, so a failed request also gives the page back to the
    // user.
    LockInterface(true);
    if (reply->GetErrorNo() < 0) return 0;
    if (reply->IsAction("100")) {
        // A stock login also leaves its password for the transfers.
        g_nsZJAccount = AccountText();
        g_nsJyCurAccountPW = PasswordText();
    } else if (reply->IsAction("101")) {
        handOverFutures(*reply);
    } else if (reply->IsGetAccount()) {
        showReplyMessage(*reply);
        // A reply without rows changes neither the session list nor the picker.
        if (FillZJAccountList(m_cLoginType, *reply)) OnSetPicker();
    } else if (reply->IsGetZQGS()) {
        showReplyMessage(*reply);
        // goAddAccount closes this page, so it is put off until this handler is done.
        if (FillZQGSList(*reply)) m_addTimer.start(kReflushSeconds, false, [this] { goAddAccount(); });
    } else if (reply->IsDelAccount()) {
        showReplyMessage(*reply);
        // The fields are cleared because they still name the deleted account; the refresh then
        // fetches the list as the server has it now.
        tfAccount->setText("");
        tfPasswd->setText("");
        m_reflushTimer.start(kReflushSeconds, false, [this] { OnReflush(); });
    }
    // Reached by every reply of this page without an error, including actions that none of the
    // branches above takes.
    return 1;
}

// ---- Closing ----

void QMBLoginViewController::OnOK() {
    // Closing the sheet may release the last owner of this page, while members are still read
    // below; this reference keeps it alive until the method returns.
    const auto self = weak_from_this().lock();
    const bool loggedIn = QMBServerListDeal::IsTradeLogin(m_cLoginType) == 1;
    QMBUIBaseMessage::IPadPopViewController(nullptr, 0);
    if (loggedIn) {
        // A cleared flag suppresses exactly one announcement: it is set again here, so the next
        // login through this page is announced.
        if (selfViewLogin)
            QMBUIBaseMessage::OnMsg(MSG_TRADE_LOGIN_CHANGED, kSavedAnnounceLoggedIn, 0);
        else
            selfViewLogin = true;
    }
    // A placeholder page of the type tested here is not brought back; the flow then continues as
    // if no tab page had been given.
    if (m_pTabBarShowVC && !dynamic_cast<QMBUIBasePopEmpytViewController*>(m_pTabBarShowVC.get())) {
        if (VantleAppDelegate* delegate = g_pAppDelegate.get()) delegate->ShowViewController(m_pTabBarShowVC.get());
    } else if (loggedIn) {
        // Over the launch login (the start option) the user, logged in, would
        // be back at a login with no word: the tab bar takes over as after
        // the launch login, once this call has returned.
        platform::runLoop().post([] {
            // Looked up again when the block runs, not captured, and the switch happens only if
            // the launch login is still the root of the window at that moment.
            VantleAppDelegate* delegate = g_pAppDelegate.get();
            if (delegate && delegate->vqplLoginNavController &&
                delegate->window->rootViewController() == delegate->vqplLoginNavController.get())
                delegate->VQPL_ChangeToTabBarByIndex(QMBUIVQPLViewController::kLoginTab);
        });
    }
    // The page is gone by then: the run loop holds the timer.
    platform::runLoop().schedule(kSavedLoginOptionSeconds, false, [] {
        // The page shown one second later decides: if it is of another type, or there is none, the
        // cast gives null and nothing is resumed.
        if (auto* page = dynamic_cast<QMBUIBaseHQViewController*>(g_pCurrentShowVC.get()))
            QMBUIBaseHQViewController::ResumeChartOrder(page);
    });
}

// The same step as the timer at the end of OnOK, but carried out at once.
void QMBLoginViewController::OnDealOption() {
    if (auto* page = dynamic_cast<QMBUIBaseHQViewController*>(g_pCurrentShowVC.get()))
        QMBUIBaseHQViewController::ResumeChartOrder(page);
}

void QMBLoginViewController::OnCancel() { QMBUIBaseMessage::IPadPopViewController(nullptr, 0); }

void QMBLoginViewController::SetRightButtonItem(int nType, const std::string& title, platform::Trackable* target,
                                                std::function<void()> action) {
    (void)title, (void)target, (void)action;
    // The old item is removed in every case, so type -1 leaves the bar without a button. Any other
    // type gives the page's own close button; the title, target and action passed in are ignored.
    navigationItem()->setRightBarButtonItem(nullptr);
    if (nType == -1) return;
    auto button = QMBUINavgationbarView::initWithTitle(QMBUINavgationbarView::kCloseTitle, kCloseButtonTag, this,
                                                       [this] { OnCancel(); }, false);
    navigationItem()->setRightBarButtonItem(platform::New<platform::UIBarButtonItem>(button));
}

void QMBLoginViewController::setMsgID(std::int32_t nMsgID, void* pMsgInfo, std::int32_t lparam) {
    m_nMsgID = nMsgID;
    // The pointer is stored without taking ownership, so the caller has to keep the object alive.
    m_pMsgInfo = pMsgInfo;
    m_lparam = lparam;
}

// ---- Deleting ----

const ZJAccountInfo* QMBLoginViewController::chosenRecord() {
    // The result belongs to the session list and may not outlive a refresh of it, so it is fetched
    // anew for each use and not stored.
    return g_LoginSession.AccountsOfType(m_cLoginType).ChosenAccount();
}

void QMBLoginViewController::OnDelAccount() {
    if (g_LoginSession.AccountsOfType(m_cLoginType).List().empty()) return;
    const ZJAccountInfo* record = chosenRecord();
    if (!record) {
        OrvMsgBox(kSavedNothingToDelete);
        return;
    }
    // A record with server text is deleted without a question. One without it, such as a typed
    // account, is confirmed first.
    if (record->m_serverText[0] != '\0') {
        deleteRecord(*record);
        return;
    }
    // The account text is kept instead of the record, so DelAccount can tell whether the chosen
    // record is still the one the user was asked about.
    m_pendingDelete = std::string(RecordFieldText(record->m_account));
    std::string question = " 确定删除账户" + m_pendingDelete + "本地保存记录吗？\r\n";
    // The fixed text takes 45 bytes in UTF-8, so the limit of 200 is reached only by an account
    // longer than 155 bytes.
    if (question.size() > kSavedDeleteQuestionBytes) question.resize(kSavedDeleteQuestionBytes);
    OrvMsgBox7(question, this, std::vector<std::string>{kOrvButtonOK, kOrvButtonCancel}, kSavedCentred, kDeleteAlertTag);
}

void QMBLoginViewController::DelAccount() {
    const ZJAccountInfo* record = chosenRecord();
    // The list may have been refreshed while the question was shown.
    if (!record || RecordFieldText(record->m_account) != m_pendingDelete) {
        m_pendingDelete.clear();
        return;
    }
    m_pendingDelete.clear();
    deleteRecord(*record);
}

void QMBLoginViewController::deleteRecord(const ZJAccountInfo& record) {
    // Copied because the record lies in the session list, which later steps may replace.
    const std::string account(RecordFieldText(record.m_account));
    // The remembered accounts are tried first. A result of 0 ends the matter locally: the fields
    // are cleared and the list is reloaded. Otherwise the server is asked to delete it, and the
    // same clean-up follows in OnCommNotify when its reply arrives.
    if (DelHandleAccount(account) == 0) {
        btnSelectAccount->setHidden(true);
        tfAccount->setText("");
        tfPasswd->setText("");
        m_reflushTimer.start(kReflushSeconds, false, [this] { OnReflush(); });
        return;
    }
    DelAccountData request{};
    request.m_nKey = m_exchange->GetRequesterKey();
    SetRecordField(request.m_accountType, RecordFieldText(record.m_accountType));
    SetRecordField(request.m_account, account);
    // The record's m_cellIndex holds the branch code, as MakeTypedZJAccount also fills it, and
    // goes into the request under that meaning.
    SetRecordField(request.m_yybCode, RecordFieldText(record.m_cellIndex));
    m_exchange->m_strSending.Empty();
    sendOwn(QMBExchangeDealRequest::DelAccount(&request, &m_exchange->m_strSending));
}

// ---- Remembered accounts ----

void QMBLoginViewController::AddHandleAccount(const std::string& account) {
    if (account.empty()) return;
    m_exchange->m_MagageAccount.AddHandleAccount(account.c_str());
}

int QMBLoginViewController::DelHandleAccount(const std::string& account) {
    return m_exchange->m_MagageAccount.DelHandleAccount(account.c_str());
}

void QMBLoginViewController::SaveHandleAccountList() { m_exchange->m_MagageAccount.SaveHandleAccountList(); }
void QMBLoginViewController::LoadHandleAccountList() { m_exchange->m_MagageAccount.LoadHandleAccountList(); }

int QMBLoginViewController::DelAccountListAll(const std::vector<QMBCHqDataBuffer>& ayList) {
    // Replaces the remembered accounts with the given list and saves them. An empty list changes
    // nothing, so this cannot be used to clear the store; the result is 0 either way.
    if (!ayList.empty()) {
        m_ayAccountList() = ayList;
        SaveHandleAccountList();
    }
    return 0;
}

// ---- Masking ----

QMBCHqDataBuffer QMBLoginViewController::EncryptString(const char* text, int encryType, int format) {
    (void)format;
    // Masks bytes with stars without changing the length. Null becomes an empty text, and a type
    // or length that no branch below covers comes back unchanged, as do 7 or 8 bytes with type 3.
    std::string s = text ? std::string(text) : std::string();
    const std::size_t n = s.size();
    auto star = [&s](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) s[i] = '*';
    };
    if (encryType == 1 && n >= 3) {
        // Hides the first two: "12345" becomes "**345".
        star(0, 2);
    } else if (encryType == 2 && n >= 5) {
        // Leaves two at each end: "12345678" becomes "12****78".
        star(2, n - 2);
    } else if (encryType == 3 && n >= 5 && n <= 6) {
        // Leaves the first and the last three: "123456" becomes "1**456".
        star(1, n - 3);
    } else if (encryType == 3 && n >= 9) {
        // Leaves the first three and the last five: "123456789012" becomes "123****89012". The
        // minimum of 9 ensures that at least one byte is hidden.
        star(3, n - 5);
    }
    return QMBCHqDataBuffer(s.c_str());
}
