/*
 * Builds the operator's pages and the controller that swaps them. A menu choice goes through
 * OnMenu to ShowMenuPage, which makes a new page; the page's button runs OnSend, which turns the
 * operator record and the page's fields into a document for Send. The reply comes back through
 * didDealReceiveData, which shows it and passes it to OnAnswer. The login flag and the operator
 * record live outside the pages because a page is dropped at each switch: the login page fills
 * them, ShowMenuPage reads the flag, and the query and registration pages refuse to send while the
 * record is null.
 */
#include "home/backoffice/VQUISelfOpenViewController.h"

#include "platform/ui/OrvMsgBox.h"
#include "home/backoffice/KessServiceDocuments.h"
#include "platform/graphics/CGColor.h"
#include "shell/QMBMyMenuView.h"

#include <variant>

using platform::New;
using platform::UIButton;
using platform::UIButtonTypeRoundedRect;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateNormal;
using platform::UITextBorderStyleRoundedRect;
using platform::UITextField;
using platform::UITextView;

std::int32_t g_nOperatorLogin = 0;
// Null until a login answer has been taken and again from the next login or logout on, so read it
// through OperatorField or test it first.
VQXmlDictionaryPtr g_dicOperatorInfo;

void ResetOperatorState() {
    g_nOperatorLogin = 0;
    g_dicOperatorInfo.reset();
}

namespace {

constexpr double kSelfOpenFieldX = 20;
constexpr double kSelfOpenFieldW = 200;
constexpr double kSelfOpenFieldH = 30;
// The fixed request values of the back office's test deployment.
constexpr const char* kOrderBgnDate = "20130101";
constexpr const char* kScheduleBgnDate = "20130901";
constexpr const char* kOrderEndDate = "20131119";
constexpr const char* kOrderOpCode = "33146";
constexpr const char* kBgnOpenTime = "1900-01-01 00:00:00";
constexpr const char* kEndOpenTime = "3000-01-01 23:59:59";
constexpr const char* kAppSn = "2012122800000020";
constexpr const char* kSerialNo = "2013010200000002";
constexpr const char* kCheckTime = "20131201";
constexpr const char* kCheckBank = "ZHCG";

// The rectangle of one control in the left column: fieldRect(60) is x 20, y 60, 200 wide and 30
// high, so it ends at y 90. The pages step y by 40, which leaves a gap of 10 between controls.
CGRect fieldRect(double y) { return CGRectMake(kSelfOpenFieldX, y, kSelfOpenFieldW, kSelfOpenFieldH); }

// The first row of a record: the row itself, or the first of several.
VQXmlDictionaryPtr firstRow(const VQXmlDictionary& record) {
    // The value under "row" has two shapes, a dictionary for a single row or an array for several,
    // and both must be tried. An empty array, or one whose first item is no dictionary, gives null
    // like a missing "row".
    const auto it = record.find("row");
    if (it == record.end()) return nullptr;
    if (const auto* dic = std::get_if<VQXmlDictionaryPtr>(&it->second)) return *dic;
    if (const auto* rows = std::get_if<VQXmlArrayPtr>(&it->second); rows && *rows && !(*rows)->empty())
        if (const auto* dic = std::get_if<VQXmlDictionaryPtr>(&(*rows)->front())) return *dic;
    return nullptr;
}

// Empties the operator record (made when missing) and fills it from the row.
void takeOperatorRow(const VQXmlDictionary& record) {
    // The row is looked up before anything is cleared, so an answer without a row leaves the
    // present operator record as it was.
    const VQXmlDictionaryPtr row = firstRow(record);
    if (!row) return;
    if (!g_dicOperatorInfo) g_dicOperatorInfo = std::make_shared<VQXmlDictionary>();
    g_dicOperatorInfo->clear();
    for (const auto& entry : *row) g_dicOperatorInfo->insert(entry);
}

// Collects the values the order and the schedule query share; only the start date differs between
// them. The list is positional, with the user code both first and last, so its order must follow
// the fields of kess::OrderQuery.
kess::OrderQuery orderQuery(const char* bgnDate) {
    const std::string user = VQUISelfOpenBaseView::OperatorField("USER_CODE");
    return {user,
            bgnDate,
            kOrderEndDate,
            VQUISelfOpenBaseView::OperatorField("INT_ORG"),
            VQUISelfOpenBaseView::OperatorField("USER_NAME"),
            VQUISelfOpenBaseView::OperatorField("ID_CODE"),
            kOrderOpCode,
            user};
}

}  // namespace

// ---- Page base ----

void VQUISelfOpenBaseView::initWithFrame(CGRect frame) {
    QMBUIBaseView::initWithFrame(frame);
    // The answer area starts at x 240, 20 to the right of the control column, which ends at 20 +
    // 200 = 220.
    funcAnsView = New<UITextView>(CGRectMake(240, 20, 480, 500));
    funcAnsView->setEditable(false);
    addSubview(funcAnsView);
}

std::shared_ptr<UIButton> VQUISelfOpenBaseView::AddButton(CGRect frame, const char* title,
                                                          void (VQUISelfOpenBaseView::*action)()) {
    auto button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
    button->setFrame(frame);
    button->setTitle(title, UIControlStateNormal);
    // The action is a pointer to a member of the base class. Given &VQUISelfOpenBaseView::OnSend,
    // the call is still virtual and reaches the OnSend of the actual page.
    button->addTarget(static_cast<VQUISelfOpenBaseView*>(this), action, UIControlEventTouchUpInside);
    addSubview(button);
    return button;
}

std::shared_ptr<UITextField> VQUISelfOpenBaseView::AddField(CGRect frame, const char* placeholder,
                                                            const std::string& text) {
    auto field = New<UITextField>(frame);
    field->setBorderStyle(UITextBorderStyleRoundedRect);
    field->setPlaceholder(placeholder);
    field->setText(text);
    addSubview(field);
    return field;
}

void VQUISelfOpenBaseView::EndEditing() {
    for (const auto& sub : subviews()) sub->resignFirstResponder();
}

void VQUISelfOpenBaseView::ClearAnswer() {
    if (funcAnsView) funcAnsView->setText("");
}

// Gives "" when there is no record, no such field, or a field that holds a nested dictionary or
// array instead of text. Callers can therefore put the result straight into a document, but can't
// tell a missing field from an empty one.
std::string VQUISelfOpenBaseView::OperatorField(const char* name) {
    if (!g_dicOperatorInfo) return "";
    const auto it = g_dicOperatorInfo->find(name);
    if (it == g_dicOperatorInfo->end()) return "";
    if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    return "";
}

// Replaces the page's request, so at most one call per page is current. The delegate and the
// settings are filled in first because OnRequestData works from them.
void VQUISelfOpenBaseView::Send(const char* operation, const std::string& document) {
    auto request = std::make_unique<VQUISOAPRequest>();
    request->soapDelegate = this;
    request->requestData = kess::MakeRequestData(operation, document);
    // The earlier request goes with its answer.
    soapRequest = std::move(request);
    // Sending comes after soapRequest is set: the callbacks compare their request with
    // soapRequest.get() and would ignore one that arrived before the assignment.
    soapRequest->OnRequestData();
}

std::string VQUISelfOpenBaseView::AnswerLines(const std::string& answer) {
    std::string out;
    out.reserve(answer.size());
    // Copies character by character and adds a break only where ">" meets "<": "<a><b>1</b></a>"
    // becomes "<a>", "<b>1</b>" and "</a>" on three lines, while the text 1 stays beside its tags.
    // The test of i + 1 keeps the look-ahead inside the text at the last character.
    for (std::size_t i = 0; i < answer.size(); ++i) {
        out += answer[i];
        if (answer[i] == '>' && i + 1 < answer.size() && answer[i + 1] == '<') out += "\r\n";
    }
    return out;
}

void VQUISelfOpenBaseView::didDealReceiveData(VQUISOAPRequest* request, const std::string& soapXML) {
    if (!request || request != soapRequest.get()) return;
    // The overlay goes first, so it no longer covers the page when the answer is shown and
    // OnAnswer brings up a prompt.
    EndWaiting(request);
    if (funcAnsView) funcAnsView->setText(AnswerLines(soapXML));
    OnAnswer(request, soapXML);
}

void VQUISelfOpenBaseView::willReceiveData(VQUISOAPRequest* request) {
    if (!request || request != soapRequest.get()) return;
    if (VQUISelfOpenViewController* h = host.get()) h->StarProcessBar(1);
}

void VQUISelfOpenBaseView::didFailWithError(VQUISOAPRequest* request) {
    if (!request || request != soapRequest.get()) return;
    EndWaiting(request);
    if (request->connState() != VQUISOAPRequest::kConnectionFailed) OrvMsgBox(kUnreadableAnswer);
}

// Repeats the check for the current request, so a late call for a replaced one can't end the
// overlay of its successor. The host is tested because a page has none until ShowMenuPage sets it.
void VQUISelfOpenBaseView::EndWaiting(VQUISOAPRequest* request) {
    if (!request || request != soapRequest.get()) return;
    if (VQUISelfOpenViewController* h = host.get()) h->StopProcessBar();
}

// For pages that only display: the check is made for its prompt on failure, and the record it
// fills is dropped on return.
void VQUISelfOpenBaseView::OnAnswer(VQUISOAPRequest*, const std::string& answer) {
    VQXmlDictionary record;
    VQUISOAPRequest::CheckAnsDataAndDealRecord(answer, kTipsOnFailure, &record);
}

// ---- Login ----

void VQUISelfOpenOperatorLogin::initWithFrame(CGRect frame) {
    VQUISelfOpenBaseView::initWithFrame(frame);
    tfLoginAccount = AddField(fieldRect(60), "输入账户", "");
    tfLoginPasssword = AddField(fieldRect(100), "输入密码", "");
    tfLoginPasssword->setSecureTextEntry(true);
    loginBtn = AddButton(fieldRect(140), "登陆", &VQUISelfOpenBaseView::OnSend);
    logoutBtn = UIButton::buttonWithType(UIButtonTypeRoundedRect);
    logoutBtn->setFrame(fieldRect(180));
    logoutBtn->setTitle("登出", UIControlStateNormal);
    // OnLogout is not a member of the base class, so AddButton can't take it and the button is
    // wired here by hand.
    logoutBtn->addTarget(this, &VQUISelfOpenOperatorLogin::OnLogout, UIControlEventTouchUpInside);
    addSubview(logoutBtn);
}

// Shared by login and logout, so both need an account and a password, although the logout document
// carries only the account. With either one empty nothing is sent and the earlier answer stays on
// view.
bool VQUISelfOpenOperatorLogin::ReadFields() {
    EndEditing();
    if (tfLoginAccount->text().empty() || tfLoginPasssword->text().empty()) return false;
    ClearAnswer();
    return true;
}

void VQUISelfOpenOperatorLogin::OnSend() {
    if (!ReadFields()) return;
    // No query may run as the operator of an earlier login.
    g_dicOperatorInfo.reset();
    m_lastWasLogout = false;
    const std::string account = tfLoginAccount->text();
    Send(kess::kOperatorLogin, kess::OperatorLoginDocument(account, tfLoginPasssword->text(), kess::AgentAddress()));
}

void VQUISelfOpenOperatorLogin::OnLogout() {
    if (!ReadFields()) return;
    // The login ends here, before the call and whatever its outcome: the next page shown through
    // the menu is the login page even if the back office never answers.
    g_nOperatorLogin = 0;
    g_dicOperatorInfo.reset();
    m_lastWasLogout = true;
    Send(kess::kOperatorLogout, kess::OperatorLogoutDocument(tfLoginAccount->text()));
}

// Login and logout share one request slot, and m_lastWasLogout, set just before each Send, tells
// whose answer this is. A logout always prompts; a login prompts only on failure.
void VQUISelfOpenOperatorLogin::OnAnswer(VQUISOAPRequest*, const std::string& answer) {
    VQXmlDictionary record;
    const int ok = VQUISOAPRequest::CheckAnsDataAndDealRecord(answer, m_lastWasLogout ? kTipsAlways : kTipsOnFailure,
                                                              &record);
    // For a logout the result is the flag, which OnLogout has set to 0, so a successful logout
    // answer doesn't refill the operator record. For a login it is the outcome of the check, which
    // also becomes the new flag.
    const int result = m_lastWasLogout ? g_nOperatorLogin : ok;
    if (!m_lastWasLogout) g_nOperatorLogin = ok;
    if (result == 1) takeOperatorRow(record);
}

// ---- Queries and registration ----

void VQUISelfOpenQueryOrderInfo::initWithFrame(CGRect frame) {
    VQUISelfOpenBaseView::initWithFrame(frame);
    loginBtn = AddButton(fieldRect(100), "查询", &VQUISelfOpenBaseView::OnSend);
}

void VQUISelfOpenQueryOrderInfo::OnSend() {
    EndEditing();
    // The test is on the record and not on the login flag, because the document is built from the
    // record's fields. A refusal here leaves the earlier answer on view.
    if (!g_dicOperatorInfo) {
        OrvMsgBox(kNoOperator);
        return;
    }
    ClearAnswer();
    Send(kess::kQueryOrderInfo, kess::OrderInfoDocument(OperatorField("USER_CODE"), orderQuery(kOrderBgnDate)));
}

void VQUISelfOpenQueryOperatorMenuList::initWithFrame(CGRect frame) {
    VQUISelfOpenBaseView::initWithFrame(frame);
    loginBtn = AddButton(fieldRect(100), "查询", &VQUISelfOpenBaseView::OnSend);
}

void VQUISelfOpenQueryOperatorMenuList::OnSend() {
    EndEditing();
    ClearAnswer();
    if (!g_dicOperatorInfo) {
        OrvMsgBox(kNoOperator);
        return;
    }
    Send(kess::kQueryOperatorMenuList, kess::MenuListDocument(OperatorField("USER_CODE")));
}

void VQUISelfOpenQueryOperatorOrgList::initWithFrame(CGRect frame) {
    VQUISelfOpenBaseView::initWithFrame(frame);
    tfORGType = AddField(fieldRect(20), "机构类型：@-全部0-内部机构1-银行2-登记公司3-基金公司4-期货公司", "@");
    // The start value "2" is neither 0 nor 1, which by the placeholder means that rights are
    // disregarded, just as "@" above asks for all types. Both texts are sent as typed, without a
    // check.
    tfRightFlag = AddField(fieldRect(60), "权限标识：0-无权限1-有权限 其他-不关心权限", "2");
    loginBtn = AddButton(fieldRect(100), "查询", &VQUISelfOpenBaseView::OnSend);
}

void VQUISelfOpenQueryOperatorOrgList::OnSend() {
    EndEditing();
    ClearAnswer();
    if (!g_dicOperatorInfo) {
        OrvMsgBox(kNoOperator);
        return;
    }
    Send(kess::kQueryOperatorOrgList,
         kess::OrgListDocument(OperatorField("USER_CODE"), tfORGType->text(), tfRightFlag->text()));
}

void VQUISelfOpenQuerySchedule::initWithFrame(CGRect frame) {
    VQUISelfOpenBaseView::initWithFrame(frame);
    loginBtn = AddButton(fieldRect(100), "查询", &VQUISelfOpenBaseView::OnSend);
}

void VQUISelfOpenQuerySchedule::OnSend() {
    EndEditing();
    if (!g_dicOperatorInfo) {
        OrvMsgBox(kNoOperator);
        return;
    }
    ClearAnswer();
    Send(kess::kQuerySchedule, kess::ScheduleDocument(OperatorField("USER_CODE"), orderQuery(kScheduleBgnDate),
                                                      kBgnOpenTime, kEndOpenTime));
}

void VQUISelfOpenRegistSummaryInfo::initWithFrame(CGRect frame) {
    VQUISelfOpenBaseView::initWithFrame(frame);
    loginBtn = AddButton(fieldRect(100), "登记", &VQUISelfOpenBaseView::OnSend);
}

void VQUISelfOpenRegistSummaryInfo::OnSend() {
    EndEditing();
    if (!g_dicOperatorInfo) {
        OrvMsgBox(kNoOperator);
        return;
    }
    ClearAnswer();
    const std::string user = OperatorField("USER_CODE");
    const std::string name = OperatorField("USER_NAME");
    kess::RegistSummary s;
    s.intOrg = OperatorField("INT_ORG");
    s.opCode = s.pUserCode = s.fUserCode = user;
    s.opName = s.fUserName = name;
    // The name with the code in brackets: name "Op" and user code "77" give "Op[77]".
    s.pUserName = name + "[" + user + "]";
    s.appSn = kAppSn;
    s.serialNo = kSerialNo;
    s.checkTime = kCheckTime;
    s.checkAddress = kess::CheckAddress();
    s.checkBank = kCheckBank;
    Send(kess::kRegistSummaryInfo, kess::RegistSummaryDocument(user, s));
}

// ---- Controller ----

VQUISelfOpenViewController::VQUISelfOpenViewController() {
    m_nPageType = kPageType;
    m_nPageInfo = kPartLeft | kPartCenter;
}

VQUISelfOpenViewController::~VQUISelfOpenViewController() = default;

void VQUISelfOpenViewController::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    setLeftViewWidth(kLeftWidth);
    // The menu has to be loaded before its first row is read below.
    ReloadLeftMenu();
    // The first row's page shows from the start: no empty centre.
    if (m_pLeftMenu() && m_pLeftMenu()->GetCount() > 0)
        if (const std::shared_ptr<QMBTMenuViewData> first = m_pLeftMenu()->GetDataAt(0))
            ShowMenuPage(static_cast<int>(first->m_nID));
}

// The argument is ignored: the base class is given m_nPageType, so the menu loaded is that of this
// controller's own page type.
void VQUISelfOpenViewController::LoadLeftViewData(std::uint32_t) {
    m_nPageInfo = kPartLeft | kPartCenter;
    QMBUIBaseIPadViewController::LoadLeftViewData(m_nPageType);
}

// Makes a new page at each call, so typed fields and a shown answer don't survive a switch. Ids
// 1001 and 1002 share one class, since the login page carries both the login and the logout
// button.
std::shared_ptr<VQUISelfOpenBaseView> VQUISelfOpenViewController::MakePage(int menuID) {
    switch (menuID) {
        case 1001:
        case 1002: return New<VQUISelfOpenOperatorLogin>();
        case 1003: return New<VQUISelfOpenQueryOrderInfo>();
        case 1004: return New<VQUISelfOpenQueryOperatorMenuList>();
        case 1005: return New<VQUISelfOpenQueryOperatorOrgList>();
        case 1006: return New<VQUISelfOpenQuerySchedule>();
        case 1101: return New<VQUISelfOpenRegistSummaryInfo>();
        default: return nullptr;
    }
}

void VQUISelfOpenViewController::OnMenu(int nMenuID, QMBTMenuViewData* pItem) {
    QMBUIBaseIPadViewController::OnMenu(nMenuID, pItem);
    if (!pItem || pItem->IsReturnAll()) return;
    if (!m_pLeftView() || static_cast<std::uint32_t>(nMenuID) != m_pLeftView()->m_nMenuType()) return;
    const int id = static_cast<int>(pItem->m_nID);
    // preSelectMenuID holds the page shown, not the row chosen. While logged out, choosing 1003
    // shows 1002 and stores 1002; after the login, 1003 still differs from it and opens the query
    // page. Choosing the page already shown keeps it with its fields and answer.
    if (id == preSelectMenuID) return;
    ShowMenuPage(id);
}

void VQUISelfOpenViewController::ShowMenuPage(int id) {
    preSelectMenuID = g_nOperatorLogin == 1 ? id : kLoginPage;
    if (subFuncView) subFuncView->removeFromSuperview();
    // The call of the page that goes goes with it.
    StopProcessBar();
    // Null for an id without a page; the centre then stays empty, and the later uses of
    // subFuncView test for that.
    subFuncView = MakePage(preSelectMenuID);
    if (subFuncView) {
        subFuncView->host = this;
        if (m_pCenterView()) subFuncView->setFrame(m_pCenterView()->frame());
        // Under the menu panel, so its slide button stays in reach.
        if (m_pLeftBaseView())
            view()->insertSubviewBelow(subFuncView.get(), m_pLeftBaseView());
        else
            view()->addSubview(subFuncView);
    }
    LoadLayoutMutilViews(0, 0);
}

void VQUISelfOpenViewController::LoadLayoutMutilViews(int nPageInfo, int nMode) {
    // The base class lays out its parts first, so the centre frame read below is the new one. This
    // can also run with no page present, hence the test.
    QMBUIBaseIPadViewController::LoadLayoutMutilViews(nPageInfo, nMode);
    if (!subFuncView) return;
    if (m_pCenterView()) subFuncView->setFrame(m_pCenterView()->frame());
    subFuncView->setBackgroundColor(UIColor::colorWithRed(1, 0.5, 0, 1));
}

void VQUISelfOpenViewController::willReceiveData(VQUISOAPRequest*) { StarProcessBar(1); }

void VQUISelfOpenViewController::didFailWithError(VQUISOAPRequest*) { StopProcessBar(); }

void VQUISelfOpenViewController::didDealReceiveData(VQUISOAPRequest* request, const std::string& soapXML) {
    StopProcessBar();
    if (!request || request != soapRequest.get()) return;
    VQXmlDictionary record;
    g_nOperatorLogin = VQUISOAPRequest::CheckAnsDataAndDealRecord(soapXML, VQUISelfOpenBaseView::kTipsOnFailure, &record);
    if (g_nOperatorLogin != 1) return;
    // Reached only after a successful check; the name shown below comes from the same first row
    // that fills the operator record.
    takeOperatorRow(record);
    if (const VQXmlDictionaryPtr row = firstRow(record)) {
        const auto it = row->find("USER_NAME");
        if (it != row->end())
            if (const auto* name = std::get_if<std::string>(&it->second)) AfxOrvMsgBoxEx(*name, 1, 0);
    }
}
