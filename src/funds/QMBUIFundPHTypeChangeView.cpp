/*
 * Lays out the dividend-mode panel, binds it to the grid of fund shares and sends the change of
 * mode. A chosen row runs from OnSelectLine through FHChange into the panel's setters; a
 * six-character code also starts a look-up, and its answer in OnCommNotify overwrites the name and
 * company taken from the row. The company code is never shown, yet OnChangeType refuses to go on
 * without it. Look-ups are written into the pending buffer, while changes go to the confirmed
 * requests, so neither can displace the other.
 */
#include "funds/QMBUIFundPHTypeChangeView.h"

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
#include "shell/QMBConfirmedRequests.h"

#include <algorithm>
#include <string>

using platform::MsgParam;
using platform::NSRange;
using platform::New;
using platform::UIBarButtonItem;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIControlEventTouchUpInside;
using platform::UITextField;

namespace {

constexpr int kPHTypeCodeRow = 16;
constexpr int kPHTypeModeRow = 17;
constexpr int kPHTypeCurrentRow = 529;
constexpr int kPHTypeNameRow = 530;
// Compared with std::string::size(), so it counts bytes rather than characters on the screen.
constexpr std::size_t kPHTypeCodeLength = 6;

}  // namespace

// ---- the dividend-mode panel ------------------------------------------------------

void QMBUIFundBasePHTypeChangeView::InitData() {
    QMBUIBaseTradeView::InitData();
    m_headString = kHeading;
    // -1 stands for no choice; viewDidLoad replaces it with 0 once the list of modes exists.
    m_nSelFHType = -1;
    m_code.clear();
    InitIndex();
}

// Resets only the stored values; text already in the fields stays, which is why setM_nsCode blanks
// the fields itself. With the company empty, OnChangeType stops at kBadCompany until a row or a
// look-up supplies one.
void QMBUIFundBasePHTypeChangeView::InitIndex() {
    m_nJJMCIndex = -1;
    m_nCodeIndex = -1;
    m_nGSDM = -1;
    m_nFHType = -1;
    m_curFHType.clear();
    m_name.clear();
    m_gsdm.clear();
}

void QMBUIFundBasePHTypeChangeView::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    viewDidLoad();
}

void QMBUIFundBasePHTypeChangeView::viewDidLoad() {
    m_lblCode = fundpanel::caption("基金代码", fundpanel::kDialogFont);
    m_btfCode = fundpanel::cellField(kCodeTag);
    // The result is the top of the next row, so the rows have to be placed in the order they
    // appear.
    int top = QMBUIBaseStyle::SetDialogTableCell(this, 0, kPHTypeCodeRow, m_lblCode.get(), m_btfCode.get());
    m_lblMode = fundpanel::caption("分红方式", fundpanel::kDialogFont);
    m_btfMode = fundpanel::cellField(kModeTag);
    m_btfMode->setPlaceholder(kModePlaceholder);
    top = QMBUIBaseStyle::SetDialogTableCell(this, top, kPHTypeModeRow, m_lblMode.get(), m_btfMode.get());
    m_btnMode = UIButton::buttonWithType(UIButtonTypeCustom);
    // The button covers the mode field, so that a tap opens the list instead of editing text. Its
    // frame is copied once, hence only after the field has been placed.
    m_btnMode->setFrame(m_btfMode->frame());
    m_btnMode->addTarget(this, &QMBUIFundBasePHTypeChangeView::OnSelectFHType, UIControlEventTouchUpInside);
    m_lblCur = fundpanel::caption("当前设置", fundpanel::kDialogFont);
    m_btfCur = fundpanel::cellField(0);
    top = QMBUIBaseStyle::SetDialogTableCell(this, top, kPHTypeCurrentRow, m_lblCur.get(), m_btfCur.get());
    m_lblName = fundpanel::caption("基金名称", fundpanel::kDialogFont);
    m_btfName = fundpanel::cellField(kNameTag);
    QMBUIBaseStyle::SetDialogTableCell(this, top, kPHTypeNameRow, m_lblName.get(), m_btfName.get());
    // The order matters: a later subview lies above an earlier one, so m_btnMode must follow
    // m_btfMode to receive the tap.
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{
             m_lblCode, m_btfCode, m_lblMode, m_btfMode, m_btnMode, m_lblCur, m_btfCur, m_lblName, m_btfName})
        addSubview(view);
    // The setters also work before the fields exist and then only store their text; these lines
    // show what was stored.
    m_btfCode->setText(m_code);
    m_btfCur->setText(m_curFHType);
    m_btfName->setText(m_name);

    // The position in this list is the value sent by OnChangeType: 0 for kShares, 1 for kCash.
    // Reordering the items would change what is sent.
    m_modes = {kShares, kCash};
    m_nSelFHType = 0;
    m_btfMode->setText(m_modes[0]);
    CreateToolBar();
    setBackgroundColor(tradeform::backgroundColour());
}

void QMBUIFundBasePHTypeChangeView::CreateToolBar() {
    tradeform::placeToolbar(this, m_toolbar, fundpanel::kPanelWidth, [this] {
        return std::vector<std::shared_ptr<UIBarButtonItem>>{
            QMBBarButtonItem::initWithTitle("更改", kChangeItemTag, this, [this] { OnChangeType(); })};
    });
}

void QMBUIFundBasePHTypeChangeView::setM_nsCode(const std::string& text) {
    if (text.size() != kPHTypeCodeLength) {
        // Not a fund code: nothing of another fund may stay beside it.
        m_code.clear();
        if (m_btfCode) m_btfCode->setText(std::string());
        InitIndex();
        if (m_btfCur) m_btfCur->setText(std::string());
        if (m_btfName) m_btfName->setText(std::string());
        return;
    }
    m_code = text;
    // The field is filled first because OnInquireFundCode reads the code from the field, not from
    // m_code. While there is no field, nothing is looked up.
    if (m_btfCode) m_btfCode->setText(text);
    OnInquireFundCode();
}

void QMBUIFundBasePHTypeChangeView::setM_nsCurFHType(const std::string& text) {
    m_curFHType = text;
    if (m_btfCur) m_btfCur->setText(text);
}

void QMBUIFundBasePHTypeChangeView::setM_nsName(const std::string& text) {
    m_name = text;
    if (m_btfName) m_btfName->setText(text);
}

void QMBUIFundBasePHTypeChangeView::OnInquireFundCode() {
    const std::string code = m_btfCode ? m_btfCode->text() : std::string();
    if (code.size() != kPHTypeCodeLength) return;
    InquireFundDataEx data{};
    if (!requestfield::write(data.m_code, code)) {
        OrvMsgBox(fundpanel::kUnsendable);
        return;
    }
    // Drawn only after the code has been written, so a code that does not fit leaves the key of
    // the look-up before it untouched.
    data.m_nKey = m_lookupKey.Next(this);
    // Whatever still waits in the pending buffer is dropped in favour of this look-up. A tap on
    // another row therefore replaces an unsent look-up instead of queueing behind it.
    m_strSending.Empty();
    m_cBeSending = 0;
    if (QMBExchangeDealRequest::JJInquireFundEx(&data, &m_strSending) > 0) OnSendDataState();
}

// The reply itself says which column holds which value, so the numbers hold for this reply only.
// OnCommNotify tests them against each row before it reads a cell.
void QMBUIFundBasePHTypeChangeView::DealIndex(const QMBCJyDataParse& reply) {
    m_nJJMCIndex = replycells::textColumn(reply, "JJMCIndex");
    m_nCodeIndex = replycells::textColumn(reply, "JJDMIndex");
    m_nGSDM = replycells::textColumn(reply, "JJGSDM");
    m_nFHType = replycells::textColumn(reply, "CurrentSet");
}

// Tries the reply as the answer to the last look-up first, then as one under the panel's own key.
// Returns 0 when the reply was taken and 1 when it was not.
std::uint32_t QMBUIFundBasePHTypeChangeView::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    if (const QMBCJyDataParse* lookup = m_lookupKey.Accept(*this, wParam, "145")) {
        m_nJJMCIndex = m_nCodeIndex = m_nGSDM = m_nFHType = -1;
        DealIndex(*lookup);
        const QMBJyGrid& grid = lookup->m_ayRetGrid;
        // Row 0 is passed over and the last row with a cell wins: of three rows, 1 and 2 are read
        // and the name in row 2 stays. A grid of one row or none leaves the name and company from
        // the tapped row in place.
        for (std::size_t i = 1; i < grid.size(); ++i) {
            const QMBJyGridRow& row = grid[i];
            if (replycells::inside(row, m_nJJMCIndex))
                setM_nsName(replycells::text(row, m_nJJMCIndex));
            if (replycells::inside(row, m_nGSDM))
                setM_nsGSDM(replycells::text(row, m_nGSDM));
        }
        return 0;
    }
    const QMBCJyDataParse* reply = AcceptReply(wParam);
    // A look-up answer under the panel's own key answers no look-up.
    if (!reply || reply->IsAction("145")) return 1;
    const std::string message = ReplyShownText(*reply, "ErrorMessage");
    if (!message.empty()) OrvMsgBox(message.c_str());
    return 0;
}

// The first check that fails shows its alert and ends the change: one still waiting, a short code,
// no company code, then a text that does not fit its field. Nothing is queued before all four have
// passed.
void QMBUIFundBasePHTypeChangeView::OnChangeType() {
    if (ConfirmedWaiting()) {
        OrvMsgBox(kChangeWaiting);
        return;
    }
    const std::string code = m_btfCode ? m_btfCode->text() : std::string();
    if (code.size() < kPHTypeCodeLength) {
        OrvMsgBox(kBadCode);
        return;
    }
    if (m_gsdm.empty()) {
        OrvMsgBox(kBadCompany);
        return;
    }
    JJFHTypeChange data{};
    data.m_nKey = GetRequesterKey();
    if (!requestfield::write(data.m_fundCompany, m_gsdm) || !requestfield::write(data.m_fundCode, code)) {
        OrvMsgBox(fundpanel::kUnsendable);
        return;
    }
    // The index in m_modes is sent as it is: 1 goes out as 1, while -1, no choice yet, becomes 0,
    // the same as kShares.
    data.m_cFHType = static_cast<std::int8_t>(std::max(m_nSelFHType, 0));
    data.m_cReserved = static_cast<std::int8_t>(-1);
    // The texts differ in what the user may do next: after notSent and notConnected a retry is
    // invited, whereas unknown warns against repeating a change that may already have taken
    // effect.
    QMBConfirmedTexts texts;
    texts.notWritten = fundpanel::kUnsendable;
    texts.notSent = kChangeNotSent;
    texts.notConnected = kChangeNotConnected;
    texts.waiting = kChangeWaiting;
    texts.unknown = kChangeUnknown;
    // No confirmation: the change is written now and waits for the connection
    // where a look-up cannot take its place.
    Confirmed().Queue(
        [data](QMBMoneyRequest& request) {
            // The fund and mode were captured by value, so a row tapped later cannot alter this
            // change. The captured data is const here, hence the copy, which takes the key of the
            // request in place of the panel's own.
            struct JJFHTypeChange keyed = data;
            keyed.m_nKey = request.Key();
            return QMBExchangeDealRequest::JJFHTypeChange(&keyed, &request) > 0;
        },
        texts);
}

void QMBUIFundBasePHTypeChangeView::OnSelectFHType() { ShowComboxView(kModeList, kModeTitle); }

void QMBUIFundBasePHTypeChangeView::ShowComboxView(int nType, const std::string& nsTitle) {
    // The field is needed as the place to open the list at. The list number passed on here is the
    // one OnComboxSel compares with nListID.
    if (nType != kModeList || !m_btfMode) return;
    fundpanel::showList(this, *m_btfMode, fundpanel::kDialogListOverhang, fundpanel::kDialogListExtra, nType, nsTitle,
                        m_modes, m_nSelFHType);
}

void QMBUIFundBasePHTypeChangeView::OnComboxSel(std::uint32_t nListID, int nSel, const std::string&) {
    if (nListID != static_cast<std::uint32_t>(kModeList)) return;
    // A pick outside the list keeps the earlier choice; with two modes only 0 and 1 get through.
    // The text shown comes from m_modes, so that it always matches the index sent.
    if (nSel < 0 || static_cast<std::size_t>(nSel) >= m_modes.size()) return;
    m_nSelFHType = nSel;
    if (m_btfMode) m_btfMode->setText(m_modes[static_cast<std::size_t>(nSel)]);
}

void QMBUIFundBasePHTypeChangeView::DealInputData(UITextField* field, int) {
    // Only puts the keyboard away; finishing the input starts no look-up.
    if (field) field->resignFirstResponder();
}

bool QMBUIFundBasePHTypeChangeView::shouldChangeCharactersInRange(UITextField* textField, NSRange range,
                                                                  const std::string& replacement) {
    return tradeform::acceptTyped(textField, range, replacement);
}

bool QMBUIFundBasePHTypeChangeView::textFieldShouldReturn(UITextField* textField) {
    DealInputData(textField, 1);
    return true;
}

// ---- the shares list --------------------------------------------------------------

void QMBUIFundSearchGuFenPHView::InitComm() {
    // The base call comes first because m_pComm() has to exist on the next line.
    QMBUIFundSearchGuFenView::InitComm();
    m_pComm()->setM_nQuestType(kQuestType);
    // The toolbar of the first layout came before the query: "设置" needs it.
    if (platform::UIToolbar* bar = m_pToolbar()) CreateToolbar(true, bar->frame());
}

// ---- the page ---------------------------------------------------------------------

void QMBUIFundPHTypeChangeView::InitData() {
    QMBUIFundSearchGuFenPHView::InitData();
    // Has to precede the first LayoutSearchView, which derives the panel's frame from these
    // settings and adds the panel only if the flag is not 0.
    fundpanel::placePanelLeft(*this);
    m_nTradeType = static_cast<std::int32_t>(kPageType);
}

void QMBUIFundPHTypeChangeView::LayoutSearchView(bool bRedraw) {
    const CGRect rect = fundpanel::panelFrame(*this);
    if (m_panel) {
        m_panel->setFrame(rect);
    } else {
        // The screen takes tapped rows itself; the panel is not its delegate.
        m_panel = New<QMBUIFundBasePHTypeChangeView>(rect);
        if (m_nExtendViewFlag != 0) addSubview(m_panel);
    }
    QMBUIFundSearchGuFenPHView::LayoutSearchView(bRedraw);
}

void QMBUIFundPHTypeChangeView::viewDidAppear(bool animated) {
    QMBUIFundSearchGuFenPHView::viewDidAppear(animated);
    if (m_panel) m_panel->viewDidAppear(animated);
}

void QMBUIFundPHTypeChangeView::viewDidDisappear(bool animated) {
    // Leaving runs in the reverse order of appearing: the panel first, then the screen.
    if (m_panel) m_panel->viewDidDisappear(animated);
    QMBUIFundSearchGuFenPHView::viewDidDisappear(animated);
}

void QMBUIFundPHTypeChangeView::OnSelectLine(UIView*, int row) {
    // Kept before the call because FHChange takes no row and reads the selection back.
    setM_nSelectRow(row);
    FHChange();
}

void QMBUIFundPHTypeChangeView::FHChange() {
    const std::int32_t row = m_nSelectRow();
    const auto& rows = *m_ayGridData();
    if (!m_panel || row < 0 || static_cast<std::size_t>(row) >= rows.size()) return;
    const std::int32_t codeIndex = m_pComm() ? m_pComm()->m_nCodeIndex() : -1;
    // The code and the company are required; the current setting and the name may be missing and
    // are then skipped below. m_nGSDM, m_nJJMCIndex and m_nFHType are the screen's own here,
    // describing its grid, not the panel's members of the same names.
    if (codeIndex < 0 || m_nGSDM < 0) return;
    const auto& cells = rows[static_cast<std::size_t>(row)];
    // One comparison covers all four columns: with columns 1, 0, 5 and 3 the widest is 5, so a row
    // needs at least six cells. A missing column, -1, never raises the maximum.
    const std::int32_t widest = std::max({m_nJJMCIndex, codeIndex, m_nGSDM, m_nFHType});
    if (static_cast<std::int64_t>(cells.size()) <= widest) return;
    const auto cell = [&](std::int32_t column) { return replycells::cell(cells, column); };
    const std::string code = cell(codeIndex);
    // The code goes in before the other values because any text that is not a fund code makes the
    // setter empty them all.
    m_panel->setM_nsCode(code);
    // A row without a fund code leaves the panel empty (see the setter).
    if (code.size() != kPHTypeCodeLength) return;
    if (m_nFHType >= 0) m_panel->setM_nsCurFHType(cell(m_nFHType));
    if (m_nJJMCIndex >= 0) m_panel->setM_nsName(cell(m_nJJMCIndex));
    m_panel->setM_nsGSDM(cell(m_nGSDM));
}

void RegisterFundDividendScreens() {
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIFundPHTypeChangeView>(QMBUIFundPHTypeChangeView::kPageType);
}
