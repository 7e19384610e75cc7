/*
 * Joins a grid of fund companies to a panel that requests an account with one of them. The grid
 * notes the code and name columns of its own query's reply; a tapped row is then read through
 * those columns and its company is stored in the panel. The panel combines that company with the
 * chosen kind and, for an added account, the typed number, sends one request and shows the message
 * of the reply. The columns must be known before a tap can take effect, and a company must be
 * stored before a request can go out.
 */
#include "funds/QMBUIFundOpenAccountView.h"

#include "comm/FundRequestRecords.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/ui/OrvMsgBox.h"
#include "funds/FundPanelSupport.h"
#include "funds/QMBUIFundPanelSearchView.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBUIBaseStyle.h"
#include "shell/ShellGlobals.h"
#include "trade/FormSupport.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "comm/ReplyCells.h"
#include "trade/RequestField.h"

#include <algorithm>

using platform::MsgParam;
using platform::NSRange;
using platform::New;
using platform::UIBarButtonItem;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIControlEventTouchUpInside;
using platform::UIImageView;
using platform::UIKeyboardTypeNumbersAndPunctuation;
using platform::UIReturnKeyDone;
using platform::UITextBorderStyleNone;
using platform::UITextField;
using platform::UIView;

namespace {

constexpr int kOpenAcctCompanyRow = 16;
constexpr int kOpenAcctKindRow = 17;
constexpr int kOpenAcctNumberRow = 18;

}  // namespace

// ---- the opening panel ------------------------------------------------------------

void QMBUIFundBaseOpenAccountView::InitData() {
    QMBUIBaseTradeView::InitData();
    m_headString = kHeading;
    m_nSelectType = -1;
    // Code and name are emptied together, so no company is chosen afterwards and OnOpenAccount
    // does nothing until a row is tapped.
    m_gsdm.clear();
    m_gsmc.clear();
    m_nTop = 0;
}

void QMBUIFundBaseOpenAccountView::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    // The controls are built as soon as the frame is set. InitData has to run before this: run
    // later, it would put the selection back to -1 after viewDidLoad had chosen kind 0.
    viewDidLoad();
}

void QMBUIFundBaseOpenAccountView::viewDidLoad() {
    m_lblCompany = fundpanel::caption("基金公司", fundpanel::kDialogFont);
    m_btfCompany = fundpanel::cellField(kCompanyTag);
    // Each call returns the top at which the next row starts, so the rows must be placed in this
    // order.
    int top = QMBUIBaseStyle::SetDialogTableCell(this, 0, kOpenAcctCompanyRow, m_lblCompany.get(), m_btfCompany.get());
    // A name stored before the field existed is shown now; setM_nsGSMC keeps the text even without
    // a field.
    m_btfCompany->setText(m_gsmc);

    m_lblKind = fundpanel::caption("开户类别", fundpanel::kDialogFont);
    m_btfKind = fundpanel::cellField(kKindTag);
    m_btfKind->setPlaceholder(kKindPlaceholder);
    top = QMBUIBaseStyle::SetDialogTableCell(this, top, kOpenAcctKindRow, m_lblKind.get(), m_btfKind.get());
    m_btnKind = UIButton::buttonWithType(UIButtonTypeCustom);
    // The button takes the frame of the kind field, which is final only after the row above has
    // been placed. A tap there opens the list.
    m_btnKind->setFrame(m_btfKind->frame());
    m_btnKind->addTarget(this, &QMBUIFundBaseOpenAccountView::OnSelectAccount, UIControlEventTouchUpInside);

    m_lblNew = fundpanel::caption("新增账号", fundpanel::kDialogFont);
    m_ntfNew = New<QMBUINumTextField>(CGRectZero);
    m_ntfNew->setTag(kAccountTag);
    m_ntfNew->numOfLength = kAccountLength;
    m_ntfNew->textType = 1;
    m_ntfNew->setKeyboardType(UIKeyboardTypeNumbersAndPunctuation);
    m_ntfNew->setReturnKeyType(UIReturnKeyDone);
    m_ntfNew->setBorderStyle(UITextBorderStyleNone);
    m_ntfNew->setDelegate(this);
    QMBUIBaseStyle::SetTableCellSubTxt(m_ntfNew.get(), 0);
    // Keeps the top of the account row; the position after that row is not needed, so the last
    // call's result is dropped.
    m_nTop = top;
    QMBUIBaseStyle::SetDialogTableCell(this, top, kOpenAcctNumberRow, m_lblNew.get(), m_ntfNew.get());

    // The button comes after the kind field in this list, so it lies above the field and receives
    // the tap.
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{
             m_lblCompany, m_btfCompany, m_lblKind, m_btfKind, m_btnKind, m_lblNew, m_ntfNew})
        addSubview(view);

    // The order carries meaning: index 0 is a new account and index 1 an added one.
    // OnSelectOpenType and OnOpenAccount both compare with 1.
    m_types = {kNewAccount, kAddAccount};
    m_nSelectType = 0;
    CreateToolBar();
    // Comes after the types, the selection and the subviews are set, because it reads all three,
    // the last through AccountRowBackground.
    OnSelectOpenType();
    setBackgroundColor(tradeform::backgroundColour());
}

void QMBUIFundBaseOpenAccountView::CreateToolBar() {
    tradeform::placeToolbar(this, m_toolbar, fundpanel::kPanelWidth, [this] {
        return std::vector<std::shared_ptr<UIBarButtonItem>>{
            QMBBarButtonItem::initWithTitle("开户", kOpenItemTag, this, [this] { OnOpenAccount(); })};
    });
}

// No pointer to the row background is kept, so it is found by position: the first image view whose
// frame encloses the whole account field. The result is owned by the panel's subviews; null means
// that no such view exists.
UIView* QMBUIFundBaseOpenAccountView::AccountRowBackground() const {
    if (!m_ntfNew) return nullptr;
    const CGRect field = m_ntfNew->frame();
    for (const auto& view : subviews()) {
        if (!dynamic_cast<UIImageView*>(view.get())) continue;
        if (CGRectContainsRect(view->frame(), field)) return view.get();
    }
    return nullptr;
}

void QMBUIFundBaseOpenAccountView::setM_nsGSMC(const std::string& text) {
    m_gsmc = text;
    if (m_btfCompany) m_btfCompany->setText(text);
}

// Makes the panel match m_nSelectType. A selection out of range, such as the -1 from InitData,
// changes nothing. Kind 1 shows an empty account row; kind 0 hides the row and puts kMayBeEmpty in
// the field, which OnOpenAccount recognises. Either way a number typed earlier is lost.
void QMBUIFundBaseOpenAccountView::OnSelectOpenType() {
    if (m_nSelectType < 0 || static_cast<std::size_t>(m_nSelectType) >= m_types.size() || !m_ntfNew) return;
    m_btfKind->setText(m_types[static_cast<std::size_t>(m_nSelectType)]);
    const bool adding = m_nSelectType == 1;
    m_ntfNew->setText(adding ? std::string() : std::string(kMayBeEmpty));
    m_lblNew->setHidden(!adding);
    m_ntfNew->setHidden(!adding);
    if (UIView* row = AccountRowBackground()) row->setHidden(!adding);
}

void QMBUIFundBaseOpenAccountView::OnOpenAccount() {
    if (m_gsdm.empty()) return;
    JJInZhuCeAccountData data{};
    data.m_nKey = GetRequesterKey();
    // Only selection 1 asks for an added account; any other value goes out as 0.
    data.m_cAction = static_cast<std::int8_t>(m_nSelectType == 1 ? 1 : 0);
    const std::string account = m_ntfNew ? m_ntfNew->text() : std::string();
    // kMayBeEmpty is a marker and not an account number, so it is never written and m_taCode stays
    // zeroed. If a text cannot be written into its record field, the user is told and nothing is
    // sent.
    if (!requestfield::write(data.m_fundCompany, m_gsdm) ||
        (account != kMayBeEmpty && !requestfield::write(data.m_taCode, account))) {
        OrvMsgBox(fundpanel::kUnsendable);
        return;
    }
    // The buffer is emptied first so that it holds this request alone; it is sent only if the
    // builder reports a positive result.
    m_strSending.Empty();
    m_cBeSending = 0;
    if (QMBExchangeDealRequest::JJInZhuCeAccount(&data, &m_strSending) > 0) OnSendDataState();
}

std::uint32_t QMBUIFundBaseOpenAccountView::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    // Success and refusal alike end in the server's words.
    const QMBCJyDataParse* reply = AcceptReply(wParam);
    if (!reply) return 1;
    const std::string message = ReplyShownText(*reply, "ErrorMessage");
    // A reply without a message brings up no box.
    if (!message.empty()) OrvMsgBox(message.c_str());
    return 0;
}

void QMBUIFundBaseOpenAccountView::OnSelectAccount() { ShowComboxView(kKindList, kKindTitle); }

void QMBUIFundBaseOpenAccountView::ShowComboxView(int nType, const std::string& nsTitle) {
    if (nType != kKindList || !m_btfKind) return;
    fundpanel::showList(this, *m_btfKind, fundpanel::kDialogListOverhang, fundpanel::kDialogListExtra, nType, nsTitle,
                        m_types, m_nSelectType);
}

void QMBUIFundBaseOpenAccountView::OnComboxSel(std::uint32_t nListID, int nSel, const std::string&) {
    if (nListID != static_cast<std::uint32_t>(kKindList)) return;
    // Choosing the current kind again is ignored, since OnSelectOpenType would wipe an account
    // number already typed.
    if (nSel < 0 || static_cast<std::size_t>(nSel) >= m_types.size() || nSel == m_nSelectType) return;
    m_nSelectType = nSel;
    OnSelectOpenType();
}

void QMBUIFundBaseOpenAccountView::DealInputData(UITextField* field, int) {
    if (field) field->resignFirstResponder();
}

bool QMBUIFundBaseOpenAccountView::shouldChangeCharactersInRange(UITextField* textField, NSRange range,
                                                                 const std::string& replacement) {
    return tradeform::acceptTyped(textField, range, replacement);
}

bool QMBUIFundBaseOpenAccountView::textFieldShouldReturn(UITextField* textField) {
    DealInputData(textField, 1);
    return true;
}

// ---- the company list -------------------------------------------------------------

void QMBUIFundSearchGSDMView::InitData() {
    QMBUIBaseSearchView::InitData();
    // -1 stands for a column not found yet.
    m_nGSMC = -1;
    m_nGSDM = -1;
}

void QMBUIFundSearchGSDMView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    m_pComm()->SetSearchSimple(kAction);
}

void QMBUIFundSearchGSDMView::OnDealSearchDataEx(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) {
    QMBUIBaseSearchView::OnDealSearchDataEx(pParse, pCom);
    // The base class sees every reply, but the columns are taken only from this view's own query;
    // a reply to another one would give numbers that do not fit the grid.
    if (!pParse || pCom != m_pComm()) return;
    m_nGSMC = -1;
    m_nGSDM = -1;
    m_nGSDM = replycells::textColumn(*pParse, "JJGSDM");
    m_nGSMC = replycells::textColumn(*pParse, "JJGSMC");
}

void QMBUIFundSearchGSDMView::CreateToolbar(bool bRecreate, CGRect frame) {
    CreateOwnToolbar(bRecreate, frame, [this] {
        return std::vector<std::shared_ptr<platform::UIBarButtonItem>>{
            QMBBarButtonItem::initWithTitle("刷新", kTagRefresh, this, [this] { LoadPage(); }),
            QMBBarButtonItem::initWithTitle("上页", kTagBack, this, [this] { BackPage(); }),
            QMBBarButtonItem::initWithTitle("下页", kTagNext, this, [this] { NextPage(); })};
    });
}

// ---- the page ---------------------------------------------------------------------

void QMBUIFundOpenAccountView::InitData() {
    QMBUIFundSearchGSDMView::InitData();
    fundpanel::placePanelLeft(*this);
    m_nTradeType = static_cast<std::int32_t>(kAddPageType);
}

// The panel is created once and only moved on later layouts, so the company and the typed text
// survive a resize. It is created even when m_nExtendViewFlag is 0, but is then not added to the
// view.
void QMBUIFundOpenAccountView::LayoutSearchView(bool bRedraw) {
    const CGRect rect = fundpanel::panelFrame(*this);
    if (m_panel) {
        m_panel->setFrame(rect);
    } else {
        // The screen takes tapped rows itself; the panel is not its delegate.
        m_panel = New<QMBUIFundBaseOpenAccountView>(rect);
        if (m_nExtendViewFlag != 0) addSubview(m_panel);
    }
    QMBUIFundSearchGSDMView::LayoutSearchView(bRedraw);
}

void QMBUIFundOpenAccountView::viewDidAppear(bool animated) {
    QMBUIFundSearchGSDMView::viewDidAppear(animated);
    if (m_panel) m_panel->viewDidAppear(animated);
}

void QMBUIFundOpenAccountView::viewDidDisappear(bool animated) {
    // The reverse of viewDidAppear: the panel goes before the grid, as it came after it.
    if (m_panel) m_panel->viewDidDisappear(animated);
    QMBUIFundSearchGSDMView::viewDidDisappear(animated);
}

void QMBUIFundOpenAccountView::OnSelectLine(UIView*, int row) {
    // The row is stored first because OpenAccount reads the selection and takes no argument.
    setM_nSelectRow(row);
    OpenAccount();
}

void QMBUIFundOpenAccountView::OpenAccount() {
    const std::int32_t row = m_nSelectRow();
    const auto& rows = *m_ayGridData();
    // The selection may be negative or lie beyond the rows now loaded: with 10 rows, only 0 to 9
    // pass.
    if (!m_panel || row < 0 || static_cast<std::size_t>(row) >= rows.size()) return;
    const auto& cells = rows[static_cast<std::size_t>(row)];
    // Both columns must lie within the row; otherwise the panel keeps its previous company, code
    // and name together.
    if (!replycells::inside(cells, m_nGSDM) || !replycells::inside(cells, m_nGSMC)) return;
    const std::string code = replycells::cell(cells, m_nGSDM);
    if (code.empty()) OrvMsgBox(kBadCompany);
    // An empty code is still handed over after the message. It replaces the previous company's
    // code, so OnOpenAccount stops instead of sending that old code under the newly shown name.
    m_panel->setM_nsGSDM(code);
    m_panel->setM_nsGSMC(replycells::cell(cells, m_nGSMC));
}

void RegisterFundAccountScreens() {
    // Both page numbers open the same screen class.
    for (std::uint32_t page : {QMBUIFundOpenAccountView::kPageType, QMBUIFundOpenAccountView::kAddPageType})
        QMBUIBaseJYClientList::RegisterPageScreen<QMBUIFundOpenAccountView>(page);
}
