/*
 * Lets the user add a trading account: pick a broker, then one of its branches and an account
 * kind, enter the account and passwords, and send. Picking a broker starts a delayed branch
 * request through m_exchange, and the reply arrives in OnCommNotify, which refills the lists and
 * fields. The broker, branch and kind tables are global; the sheet keeps only their names and the
 * chosen indexes. It listens for replies from viewDidAppear until viewDidDisappear. Closing runs
 * through OnCancel, which also decides whether and how a login is offered next.
 */
#include "login/QMBAddAccountViewController.h"

#include "comm/CommGlobals.h"
#include "comm/DealRequestRecords.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBColorFunctions.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "login/AccountSheetParts.h"
#include "comm/ReplyCells.h"
#include "login/QMBLoginAccounts.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationBar.h"
#include "shell/QMBUIBaseHQViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUINavgationbarView.h"
#include "shell/ShellGlobals.h"
#include "shell/VQUIDropPickerView.h"

#include <cstring>

namespace {

constexpr double kAddPanelWidth = 320;
constexpr double kAddPanelHeight = 372;
// The sheet's title bar lies over the top of the page; the sheet is 300
// points wide, the controls keep within that.
constexpr double kAddBarHeight = 44;
constexpr double kAddTitleWidth = 540;
// The delays in milliseconds go to PostMessage, those in seconds straight to the run loop.
constexpr int kAddBranchesDelayMs = 200;
constexpr int kAddCloseDelayMs = 100;
constexpr double kAddDelegateSeconds = 0.2;
constexpr double kAddOptionSeconds = 0.3;
constexpr int kAddLoginShowsTab = 4;

constexpr char kAddNoBroker[] = "没有相应的信息来获取相关营业部列表！";
constexpr char kAddNoBranch[] = "没有相应的信息来添加账号！";
constexpr char kAddNoAccount[] = "账号不能为空！";
constexpr char kCentralKind[] = "ZJACCOUNT";
constexpr char kCentralBranch[] = "16384";

// False as well when no configuration is loaded. When true, the sheet hides the broker, branch,
// kind and trading password rows, and AddAccount sends a fixed kind and branch.
bool centralisedTrading() { return g_pSystermConfig && g_pSystermConfig->m_cJiZhongJY == 1; }

}  // namespace

QMBAddAccountViewController::QMBAddAccountViewController()
    : m_exchange(std::make_unique<QMBVQPLLoginExchange>(*this, QMBVQPLLoginExchange::Screen::Dialog, JY_LOGIN_STOCK)) {}

QMBAddAccountViewController::~QMBAddAccountViewController() {
    // The sheet leaves the dispatcher here as well as in viewDidDisappear, so no entry for it
    // remains if it goes without having disappeared. The exchange was built with this sheet, so it
    // is destroyed while the sheet's other members still exist.
    closeAccountSheet(this, m_picker);
    m_exchange.reset();
}

void QMBAddAccountViewController::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    m_pAutoCenterView = makeAccountSheetPanel(view(), CGRectMake(0, kAddBarHeight, kAddPanelWidth, kAddPanelHeight));
    platform::UIView* panel = m_pAutoCenterView.get();

    auto label = [&](double y, const char* text) { return makeAccountSheetLabel(panel, CGRectMake(4, y, 80, 30), text); };
    // A field without a border is one filled from a list: it gets a flat grey ground, and the code
    // below disables it so that its text comes from a picker and not from typing.
    auto field = [&](double y, double width, const char* placeholder, bool border) {
        auto f = platform::New<platform::UITextField>(CGRectMake(86, y, width, 30));
        f->setPlaceholder(placeholder);
        f->setBorderStyle(border ? platform::UITextBorderStyleRoundedRect : platform::UITextBorderStyleNone);
        if (!border) f->setBackgroundColor(platform::UIColor::colorWithWhite(0.96, 1));
        f->setFont(platform::UIFont::systemFontOfSize(16));
        f->setKeyboardType(platform::UIKeyboardTypeNumberPad);
        panel->addSubview(f);
        return f;
    };
    auto listButton = [&](double y) { return makeAccountSheetListButton(panel, CGRectMake(262, y, 30, 30)); };
    lbZQGS = label(4, "券商");
    tfZQGS = field(4, 172, "请选择券商", false);
    tfZQGS->setEnabled(false);
    btnSelectZQGS = listButton(4);
    lbYYB = label(38, "营业部");
    tfYYB = field(38, 172, "请选择营业部", false);
    tfYYB->setEnabled(false);
    btnSelectYYB = listButton(38);
    lbType = label(72, "账号类型");
    tfType = field(72, 172, "请选择账号类型", false);
    tfType->setEnabled(false);
    btnSelectType = listButton(72);
    lbAccount = label(106, "账号");
    tfAccount = field(106, 206, "请输入账号", true);
    lbPasswd = label(140, "交易密码");
    tfPasswd = field(140, 206, "请输入交易密码", true);
    tfPasswd->setSecureTextEntry(true);
    lbComPwd = label(174, "通信密码");
    tfComPwd = field(174, 206, "请输入通信密码", true);
    tfComPwd->setSecureTextEntry(true);
    // The communication password row stays hidden until a branch reply asks for it.
    lbComPwd->setHidden(true);
    tfComPwd->setHidden(true);
    // This needs all the labels and fields above, since it hides some of them and moves others.
    LoadInterface();
    // A broker table that is already filled is used at once, without a request.
    if (!g_ZQGSListArray.empty()) OnSetPicker(kListZQGS);
    LoadBtn();

    auto button = [&](double x, const char* title, void (QMBAddAccountViewController::*action)()) {
        auto b = makeAccountSheetButton(panel, CGRectMake(x, 214, 84, 34), title);
        b->addTarget(this, action, platform::UIControlEventTouchUpInside);
        return b;
    };
    btAdd = button(8, "添加", &QMBAddAccountViewController::AddAccount);
    btReflush = button(108, "刷新", &QMBAddAccountViewController::OnReflush);
    btBack = button(208, "返回", &QMBAddAccountViewController::OnCancel);
}

void QMBAddAccountViewController::LoadInterface() {
    if (!centralisedTrading()) return;
    for (platform::UIView* v : std::initializer_list<platform::UIView*>{
             lbZQGS.get(), tfZQGS.get(), btnSelectZQGS.get(), lbYYB.get(), tfYYB.get(), btnSelectYYB.get(),
             lbType.get(), tfType.get(), btnSelectType.get(), lbPasswd.get(), tfPasswd.get()})
        v->setHidden(true);
    lbAccount->setText("客户号");
    // The account row moves into the space of the hidden branch row, so its y goes from 106 to 38.
    // Only y changes for the field, which keeps its own width of 206.
    lbAccount->setFrame(lbYYB->frame());
    CGRect f = tfAccount->frame();
    f.origin.y = tfYYB->frame().origin.y;
    tfAccount->setFrame(f);
}

void QMBAddAccountViewController::LoadBtn() {
    btnSelectZQGS->addTarget(this, &QMBAddAccountViewController::showSelectZQGS, platform::UIControlEventTouchUpInside);
    btnSelectYYB->addTarget(this, &QMBAddAccountViewController::showSelectYYB, platform::UIControlEventTouchUpInside);
    btnSelectType->addTarget(this, &QMBAddAccountViewController::showSelectTYPE, platform::UIControlEventTouchUpInside);
}

void QMBAddAccountViewController::viewDidAppear(bool animated) {
    QMBUIBaseIPadViewController::viewDidAppear(animated);
    m_exchange->Register();
    if (g_pExchangeComm) g_pExchangeComm->Add(this);
    // With a single broker there is nothing to choose, so it is selected for the user and its
    // branches are requested 200 ms later. The names are rebuilt first because front() needs a
    // filled list. This happens at each appearance of the sheet.
    if (g_ZQGSListArray.size() == 1) {
        OnSetPicker(kListZQGS);
        m_nZQGSIndex = 0;
        tfZQGS->setText(pickerDataZQGS.front());
        PostMessage(2, kAddBranchesDelayMs);
    }
}

void QMBAddAccountViewController::viewDidDisappear(bool animated) {
    m_exchange->Unregister();
    if (g_pExchangeComm) g_pExchangeComm->Remove(this);
    QMBUIBaseIPadViewController::viewDidDisappear(animated);
}

void QMBAddAccountViewController::ShowProgress(bool show) {
    if (show)
        StarProcessBar(1);
    else
        StopProcessBar();
}

void QMBAddAccountViewController::LockInterface(bool enable) {
    // The parameter is the enabled state, so false locks the three list buttons. The text fields
    // and the buttons at the bottom stay usable.
    for (platform::UIButton* b : {btnSelectZQGS.get(), btnSelectYYB.get(), btnSelectType.get()})
        if (b) b->setEnabled(enable);
}

void QMBAddAccountViewController::OnDealCancel() {
    QMBUIBaseIPadViewController::OnDealCancel();
    m_exchange->OnDealCancel();
}

void QMBAddAccountViewController::PostMessage(int nKind, int lDelay) {
    // The kind is also the index into m_timers, so values outside 0 to 2 are dropped before it is
    // used.
    if (nKind < 0 || nKind > 2) return;
    // The timer counts in seconds: a delay of 200 becomes 0.2. Kind 0 closes the sheet, 1 sends
    // the account and 2 asks for the branches.
    m_timers[nKind].start(lDelay / 1000.0, false, [this, nKind] {
        if (nKind == 0) OnCancel();
        if (nKind == 1) AddAccount();
        if (nKind == 2) OnLoadYYB();
    });
}

// ---- Lists ----

void QMBAddAccountViewController::OnSetPicker(std::uint32_t nListID) {
    // Rebuilds the names of one list from its global table. For brokers and kinds a name has the
    // same position as its table row, so the chosen index can be used on the table directly;
    // branches need m_yybRows in between.
    if (nListID == kListZQGS) {
        pickerDataZQGS.clear();
        for (const ZQGSListRow& broker : g_ZQGSListArray) pickerDataZQGS.emplace_back(RecordFieldText(broker.m_name));
    } else if (nListID == kListYYB) {
        pickerDataYYB.clear();
        m_yybRows.clear();
        for (std::size_t i = 0; i < g_YYBListArray.size(); ++i) {
            const YYBListRow& row = g_YYBListArray[i];
            // The stored list begins with a blank row for the launch screen.
            if (row.m_yybIndex[0] == '\0' && row.m_yybName[0] == '\0') continue;
            // Skipping blank rows shifts the positions, so each shown name records its table row.
            // With a blank row 0 followed by two branches m_yybRows is {1, 2}, and choosing the
            // first name leads to table row 1.
            m_yybRows.push_back(i);
            pickerDataYYB.emplace_back(RecordFieldText(row.m_yybName));
        }
    } else if (nListID == kListType) {
        pickerDataType.clear();
        for (const AccountTypeRow& kind : g_AccountTypeArray) pickerDataType.emplace_back(RecordFieldText(kind.m_name));
    }
}

void QMBAddAccountViewController::ShowComboxView(std::uint32_t nListID, const std::string& nsTitle) {
    const std::vector<std::string>& names = nListID == kListZQGS  ? pickerDataZQGS
                                            : nListID == kListYYB ? pickerDataYYB
                                                                  : pickerDataType;
    const int chosen = nListID == kListZQGS ? m_nZQGSIndex : nListID == kListYYB ? m_nYYBIndex : m_nTypeIndex;
    if (names.empty() || !g_pServerInfo) return;
    // Names alone are not enough to open a list: it stays closed unless the server information
    // also gives at least one port.
    const auto ports = g_pServerInfo->InitDefaultPort(false);
    if (!ports || ports->empty()) return;
    showAccountSheetPicker(m_picker, view(), CGRectMake(10, 40, 300, 200), this, nsTitle, nListID, names, chosen);
    // Ending the editing puts the number pad away, so that it does not lie over the list.
    for (platform::UITextField* f : {tfAccount.get(), tfPasswd.get(), tfComPwd.get()}) f->resignFirstResponder();
}

void QMBAddAccountViewController::OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) {
    if (nListID == kListZQGS) {
        m_nZQGSIndex = nSel;
        tfZQGS->setText(nsText);
        // A negative selection asks for nothing, since OnLoadYYB would only answer it with a
        // message.
        if (nSel >= 0) PostMessage(2, kAddBranchesDelayMs);
    } else if (nListID == kListYYB) {
        m_nYYBIndex = nSel;
        tfYYB->setText(nsText);
    } else if (nListID == kListType) {
        m_nTypeIndex = nSel;
        tfType->setText(nsText);
    }
}

const YYBListRow* QMBAddAccountViewController::chosenBranch() const {
    // Turns the position in the shown list into a row of the branch table. The result is null for
    // -1 and for a position past the shown rows, and AddAccount takes null as no branch chosen.
    if (m_nYYBIndex < 0 || static_cast<std::size_t>(m_nYYBIndex) >= m_yybRows.size()) return nullptr;
    return YYBRowAt(g_YYBListArray, m_yybRows[static_cast<std::size_t>(m_nYYBIndex)]);
}

// ---- Requests ----

void QMBAddAccountViewController::OnReflush() {
    // Starts the sheet over. Texts, name lists and indexes are cleared together, because an index
    // kept from the old lists could name another row of the new ones. The broker names come back
    // through OnCommNotify once the reply is in.
    for (platform::UITextField* f :
         {tfZQGS.get(), tfYYB.get(), tfType.get(), tfAccount.get(), tfPasswd.get(), tfComPwd.get()})
        f->setText("");
    pickerDataZQGS.clear();
    pickerDataYYB.clear();
    pickerDataType.clear();
    m_yybRows.clear();
    m_nZQGSIndex = m_nYYBIndex = m_nTypeIndex = -1;
    m_cShowCmbType = 0;
    m_exchange->m_strSending.Empty();
    m_exchange->QueueRequest(QMBExchangeDealRequest::GetQSList(m_exchange->GetRequesterKey(), &m_exchange->m_strSending));
}

void QMBAddAccountViewController::OnLoadYYB() {
    // This runs 200 ms after the choice and the broker table is shared, so the index is checked
    // against the table as it is now.
    if (m_nZQGSIndex < 0 || static_cast<std::size_t>(m_nZQGSIndex) >= g_ZQGSListArray.size()) {
        OrvMsgBox(kAddNoBroker);
        return;
    }
    // The list buttons are locked while the request is out, so that another broker cannot be
    // picked before these branches arrive. OnCommNotify unlocks them on this sheet's next reply.
    // If the request could not be queued there is no reply to wait for, and they are unlocked
    // right here.
    LockInterface(false);
    GetYYBListData request{};
    request.m_nKey = m_exchange->GetRequesterKey();
    SetRecordField(request.m_qsCode, RecordFieldText(g_ZQGSListArray[static_cast<std::size_t>(m_nZQGSIndex)].m_code));
    m_exchange->m_strSending.Empty();
    if (!m_exchange->QueueRequest(QMBExchangeDealRequest::GetYYBList(&request, &m_exchange->m_strSending)))
        LockInterface(true);
}

void QMBAddAccountViewController::AddAccount() {
    const bool central = centralisedTrading();
    const YYBListRow* branch = chosenBranch();
    const bool kindChosen = m_nTypeIndex >= 0 && static_cast<std::size_t>(m_nTypeIndex) < g_AccountTypeArray.size();
    // Centralised trading skips this test because its branch and kind are fixed. In the other case
    // both must be valid, which is what lets the code below use branch and the kind index without
    // asking again.
    if (!central && (!branch || !kindChosen)) {
        OrvMsgBox(kAddNoBranch);
        return;
    }
    if (tfAccount->text().empty()) {
        OrvMsgBox(kAddNoAccount);
        return;
    }
    AddAccountData request{};
    request.m_nKey = m_exchange->GetRequesterKey();
    if (central) {
        SetRecordField(request.m_accountType, kCentralKind);
        SetRecordField(request.m_yybCode, kCentralBranch);
    } else {
        SetRecordField(request.m_accountType,
                       RecordFieldText(g_AccountTypeArray[static_cast<std::size_t>(m_nTypeIndex)].m_code));
        SetRecordField(request.m_yybCode, RecordFieldText(branch->m_yybIndex));
    }
    SetRecordField(request.m_account, tfAccount->text());
    SetRecordField(request.m_password, tfPasswd->text());
    // Text left in the field from an earlier branch is not sent once the row is hidden, as the
    // flag follows the latest branch reply.
    if (m_cShowComm) SetRecordField(request.m_commPassword, tfComPwd->text());
    m_exchange->m_strSending.Empty();
    m_exchange->QueueRequest(QMBExchangeDealRequest::AddAccount(&request, &m_exchange->m_strSending));
    // The passwords stay in the request text only.
    std::memset(request.m_password, 0, sizeof(request.m_password));
    std::memset(request.m_commPassword, 0, sizeof(request.m_commPassword));
}

// The exchange has ended the wait, shown error messages and, for a branch
// reply with rows, refilled the branch and kind lists.
std::uint32_t QMBAddAccountViewController::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) {
    (void)lParam;
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    // Replies for other requesters are turned away before the unlock below, so they cannot free
    // the list buttons while this sheet still waits.
    if (!reply || !reply->IsIphoneKey(m_exchange->GetRequesterKey())) return 0;
    // Unlocking comes before the error test, so a failed request leaves the lists usable for
    // another try.
    LockInterface(true);
    if (reply->GetErrorNo() < 0) {
        if (QMBExchangeDealRequest::IsExitError(reply->GetErrorNo())) OnNeedLoginout(1);
        return 0;
    }
    if (reply->IsGetZQGS()) {
        // A reply without an error number can still carry a message. It is shown, and the broker
        // list is filled all the same.
        const std::string message = replycells::shownText(*reply, "ErrorMessage");
        if (!message.empty()) OrvMsgBox(message.c_str());
        if (FillZQGSList(*reply)) OnSetPicker(kListZQGS);
    } else if (reply->IsGetYYB()) {
        // Searching backwards from position 0 tests only the start of the text: "1" and "10" show
        // the password row, while "01" and an empty text hide it. AddAccount reads the same flag
        // later.
        m_cShowComm = replycells::text(*reply, "ComPassword").rfind('1', 0) == 0;
        lbComPwd->setHidden(!m_cShowComm);
        tfComPwd->setHidden(!m_cShowComm);
        // A reply without rows leaves the branch and kind lists and the current choice as they
        // were; only the password row has been updated.
        if (reply->m_ayRetGrid.empty()) return 1;
        OnSetPicker(kListYYB);
        OnSetPicker(kListType);
        // The old indexes belong to the lists just replaced, so they and their texts are dropped
        // before anything is preselected.
        m_nYYBIndex = m_nTypeIndex = -1;
        tfYYB->setText("");
        tfType->setText("");
        // A single branch is chosen for the user, together with the first kind, even if there are
        // several kinds. With two or more branches both fields stay empty.
        if (pickerDataYYB.size() == 1) {
            m_nYYBIndex = 0;
            tfYYB->setText(pickerDataYYB.front());
            if (!pickerDataType.empty()) {
                m_nTypeIndex = 0;
                tfType->setText(pickerDataType.front());
            }
        }
    } else if (reply->IsAddAccount()) {
        const std::string message = replycells::shownText(*reply, "ErrorMessage");
        if (!message.empty()) OrvMsgBox(message.c_str());
        // OnCancel reads this flag and does not open the login for the quote page once an account
        // was added. The sheet closes by timer 100 ms later, so this handler returns before the
        // page is popped.
        bAddedAccount = true;
        PostMessage(0, kAddCloseDelayMs);
    }
    return 1;
}

// ---- Closing ----

void QMBAddAccountViewController::SetDelegate(platform::Trackable* delegate, std::function<void()> action) {
    // The delegate only has to be set for OnCancel to run the action; it is not called itself. The
    // action is copied into the scheduled block, so it can run after the sheet is gone.
    m_delegate = delegate;
    m_action = std::move(action);
}

void QMBAddAccountViewController::OnCancel() {
    // Popping the page may release the last reference to it, and self keeps the members read below
    // alive until the method ends.
    const auto self = weak_from_this().lock();
    QMBUIBaseMessage::IPadPopViewController(nullptr, 0);
    bool loginAsked = false;
    // The login is opened directly only if no account was added, a login type and a page to return
    // to are set, and the page now shown is a quote page with no order. If one of these fails, the
    // stored action is used instead.
    if (!bAddedAccount && m_nLoginType > 0 && m_pTabBarShowVC) {
        auto* quote = dynamic_cast<QMBUIBaseHQViewController*>(g_pCurrentShowVC.get());
        if (quote && quote->nFlag == QMBUIBaseHQViewController::kNoOrder) {
            QMBUIBaseMessage::OnMsg(m_nLoginType, platform::MsgParam(m_pTabBarShowVC.get()), kAddLoginShowsTab);
            loginAsked = true;
        }
    }
    // Otherwise the login this page came from comes back, added or not: left
    // without it, the user would be where no login is offered and nothing said.
    if (!loginAsked && m_delegate && m_action)
        platform::runLoop().schedule(kAddDelegateSeconds, false, [action = m_action] { action(); });
    // This comes 0.1 s after the login action, which is set for 0.2 s, and looks up the current
    // page only then. The block captures nothing of this sheet, which may no longer exist.
    platform::runLoop().schedule(kAddOptionSeconds, false, [] {
        if (auto* page = dynamic_cast<QMBUIBaseHQViewController*>(g_pCurrentShowVC.get()))
            QMBUIBaseHQViewController::ResumeChartOrder(page);
        // The trading workspace shown picks its first menu entry afresh.
        QMBUIBaseMessage::OnMsg(MSG_TRADE_MENU_AFRESH, 0, 0);
    });
}

void QMBAddAccountViewController::SetRightButtonItem(int nType, const std::string& title, platform::Trackable* target,
                                                     std::function<void()> action) {
    (void)title, (void)target, (void)action;
    // The title, target and action passed in have no effect: the item is the sheet's own close
    // button, which runs OnCancel. Type -1 leaves the place empty.
    navigationItem()->setRightBarButtonItem(nullptr);
    if (nType == -1) return;
    auto button = QMBUINavgationbarView::initWithTitle(QMBUINavgationbarView::kCloseTitle, kCloseButtonTag, this,
                                                       [this] { OnCancel(); }, false);
    navigationItem()->setRightBarButtonItem(platform::New<platform::UIBarButtonItem>(button));
}
