/*
 * Shows the form for repaying margin debt in cash and sends the repayment once the user has
 * confirmed it. A funds query fills the currency picker and the two read-only amounts, and its
 * reply also tells which column holds what, so nothing can be repaid before it has arrived. On
 * "确定" the input is checked and copied into a HeldReturn, which the confirmation keeps and writes
 * out later, apart from whatever the form shows by then. The reply to a repayment starts a new
 * funds query. Server cells are kept in GBK as received and converted only for display.
 */
#include "margin/QMBUIStockRZRQFundReturnView.h"

#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/RequestText.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBColorFunctions.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "platform/graphics/UIFont.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBConfirmedRequests.h"
#include "shell/QMBUIBaseStyle.h"
#include "shell/ShellGlobals.h"
#include "shell/VQUIDropPickerView.h"
#include "trade/FormSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

using platform::MsgParam;
using platform::NSRange;
using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIFont;
using platform::UILabel;
using platform::UITextAlignment;
using platform::UITextBorderStyleNone;
using platform::UITextField;
using platform::UITextFieldViewModeNever;

namespace {

constexpr double kRepayLabelX = 26, kRepayLabelWidth = 80, kRepayLabelHeight = 21;
constexpr double kRepayFieldX = 112, kRepayFieldWidth = 175, kRepayFieldHeight = 30;
constexpr double kRepayFieldFont = 18;
constexpr int kRepayRowMoney = 16, kRepayRowShown = 17, kRepayRowVolume = 18;
// Asked for as both the row limit and the volume of the funds query.
constexpr std::int32_t kRepayRows = 10;
// The longest server cell, in bytes, that repayLineSafe lets into a request line.
constexpr std::size_t kRepayFieldBytes = 125;
constexpr int kRepayAvailableChars = 6, kRepayDueChars = 9, kRepayVolumeChars = 8;
// The five places are filled in this order by CheckInput: account, currency, available, due,
// amount. A change here needs the same change in the arguments there.
constexpr const char* kRepaySummary =
    " 委托帐号:%s\r\n 币种类别:%s\r\n 可用金额:%s\r\n 需还款额:%s\r\n 还款金额:%s\r\n \r\n 确认还款?\r\n";

std::shared_ptr<UILabel> repayLabel(const std::string& text) {
    return tradeform::rowLabel(CGRectMake(kRepayLabelX, 0, kRepayLabelWidth, kRepayLabelHeight), text);
}

// A reply column number; the previous one when the reply lacks the key.
void repayColumn(const QMBCJyDataParse& reply, const char* key, std::int32_t* column) {
    const auto value = reply.GetByName(key);
    if (!value || !value->IsValid()) return;
    *column = std::atoi(std::string(QMBBufferText(*value)).c_str());
}

// For display only; the request takes the unconverted cell.
std::string repayShown(const std::string& cell) {
    return ChangeGBKToUTF8Lenient(cell.data(), static_cast<int>(cell.size()));
}

// A server cell that may go into one request line whole.
bool repayLineSafe(const std::string& cell) { return cell.size() <= kRepayFieldBytes && QMBRequestValueIsSafe(cell); }

}  // namespace

// Brings a typed amount to one plain form, or gives none when it is not a positive decimal number.
// "007.50" splits into "007" and "50" and becomes "7.5"; ".5" becomes "0.5" and "5." becomes "5".
std::optional<std::string> QMBUIStockRZRQFundReturnView::NormalAmount(std::string_view text) {
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Signs, spaces and letters fail the digit test. So does a second point: "1.2.3" splits at the
    // first one and leaves "2.3" as the fraction. A lone point fails as both parts are empty.
    if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction)) return std::nullopt;
    // For a part of zeros only, the search finds nothing and returns a huge value; the minimum
    // limits it to the length, since removing more than the view holds is undefined.
    whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
    // When the fraction is all zeros the search result plus 1 wraps to 0, which leaves an empty
    // fraction.
    fraction = fraction.substr(0, fraction.find_last_not_of('0') + 1);
    if (whole.empty() && fraction.empty()) return std::nullopt;  // zero
    std::string plain = whole.empty() ? std::string("0") : std::string(whole);
    if (!fraction.empty()) plain += "." + std::string(fraction);
    return plain;
}

// The fields and the picker are shared objects that may outlive this view, so they must lose their
// delegate before it is gone. The null checks cover a view destroyed before its controls were
// made.
QMBUIStockRZRQFundReturnView::~QMBUIStockRZRQFundReturnView() {
    for (QMBUINumTextField* field : {T_UseableMoney.get(), T_NeedToPay.get(), T_Volume.get()})
        if (field) field->setDelegate(nullptr);
    if (m_picker) {
        m_picker->setDelegate(nullptr);
        m_picker->removeFromSuperview();
    }
}

void QMBUIStockRZRQFundReturnView::InitData() {
    QMBUIBaseTradeView::InitData();
    m_strSending.Empty();
    m_pToolBar.reset();
}

// Building the view also sends the first funds query, since viewDidLoad ends with it; the old rows
// are cleared before that.
void QMBUIStockRZRQFundReturnView::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    m_ayGridData.clear();
    pickerData.clear();
    m_rowOfEntry.clear();
    viewDidLoad();
}

void QMBUIStockRZRQFundReturnView::viewDidLoad() {
    setBackgroundColor(tradeform::backgroundColour());
    m_lblMoneyType = repayLabel("选择币种");
    m_lblUseableMoney = repayLabel("可用金额");
    m_lblNeedtoPay = repayLabel("需还款额");
    m_lblVolume = repayLabel("还款金额");

    T_KindOfMoneyType = New<QMBUIBaseTextField>(CGRectMake(kRepayFieldX, 0, kRepayFieldWidth, kRepayFieldHeight));
    T_KindOfMoneyType->setPlaceholder("请选择币种");
    T_KindOfMoneyType->setFont(UIFont::systemFontOfSize(kRepayFieldFont));
    T_KindOfMoneyType->setBorderStyle(UITextBorderStyleNone);
    T_KindOfMoneyType->setClearButtonMode(UITextFieldViewModeNever);
    T_KindOfMoneyType->setBackgroundColor(UIColor::clearColor());
    T_KindOfMoneyType->setTextColor(tradeform::valueColour());
    // Only the picker fills it.
    T_KindOfMoneyType->setEnabled(false);
    // A clear button over the disabled currency field takes the tap and opens the picker.
    B_KindOfMoneyType = UIButton::buttonWithType(UIButtonTypeCustom);
    B_KindOfMoneyType->setBackgroundColor(UIColor::clearColor());
    B_KindOfMoneyType->addTarget(this, &QMBUIStockRZRQFundReturnView::goSelectBZ, UIControlEventTouchUpInside);

    // Makes the three amount fields alike; only the repayment amount can be edited, the other two
    // are filled from the chosen row.
    const auto numberField = [&](const char* placeholder, int length, bool editable) {
        auto field =
            tradeform::numberField(CGRectMake(kRepayFieldX, 0, kRepayFieldWidth, kRepayFieldHeight), length, 4, this);
        field->setPlaceholder(placeholder);
        field->setPlaceholderAlignment(static_cast<int>(UITextAlignment::Left));
        field->setSecureTextEntry(false);
        field->setTextColor(tradeform::valueColour());
        field->setEnabled(editable);
        return field;
    };
    T_UseableMoney = numberField("可用金额", kRepayAvailableChars, false);
    T_NeedToPay = numberField("需还款额", kRepayDueChars, false);
    T_Volume = numberField("还款金额", kRepayVolumeChars, true);

    int top = 0;
    // Sets the starting height; each row call below returns the height for the next row, so the
    // order of the calls is the order on the screen.
    m_section = QMBUIBaseStyle::initQMBUIBaseCellSection(this, "现金还款", &top);
    top = QMBUIBaseStyle::SetDialogTableCell(this, top, kRepayRowMoney, m_lblMoneyType.get(), T_KindOfMoneyType.get());
    top = QMBUIBaseStyle::SetDialogTableCell(this, top, kRepayRowShown, m_lblUseableMoney.get(), T_UseableMoney.get());
    top = QMBUIBaseStyle::SetDialogTableCell(this, top, kRepayRowShown, m_lblNeedtoPay.get(), T_NeedToPay.get());
    QMBUIBaseStyle::SetDialogTableCell(this, top, kRepayRowVolume, m_lblVolume.get(), T_Volume.get());
    // Copied only now, because the field gets its final place from the row call above; until then
    // its top is 0.
    B_KindOfMoneyType->setFrame(T_KindOfMoneyType->frame());
    // The button is last in the list and so lies above the currency field, where it receives the
    // tap.
    for (const std::shared_ptr<UIView>& view : std::initializer_list<std::shared_ptr<UIView>>{
             m_lblMoneyType, m_lblUseableMoney, m_lblNeedtoPay, m_lblVolume, T_KindOfMoneyType, T_UseableMoney,
             T_NeedToPay, T_Volume, B_KindOfMoneyType})
        addSubview(view);
    CreateToolbar();
    // Comes last, so that the controls exist when the reply fills them.
    doQueryFundInfo();
}

void QMBUIStockRZRQFundReturnView::CreateToolbar() {
    tradeform::placeToolbar(this, m_pToolBar, kToolbarMaxWidth, [this] {
        return std::vector<std::shared_ptr<platform::UIBarButtonItem>>{
            QMBBarButtonItem::initWithTitle("确定", kOkItemTag, this, [this] { doOk(); }),
            QMBBarButtonItem::initWithTitle("刷新", kFreshItemTag, this, [this] { doQueryFundInfo(); })};
    });
}

void QMBUIStockRZRQFundReturnView::setFrame(CGRect frame) {
    QMBUIBaseTradeView::setFrame(frame);
    // A frame can be set before viewDidLoad has made the toolbar; only an existing one is placed
    // again.
    if (m_pToolBar) CreateToolbar();
}

// Asks for the funds rows, at first, on "刷新" and after a repayment. The record is reset as a whole
// so that no value of an earlier query stays in it.
void QMBUIStockRZRQFundReturnView::doQueryFundInfo() {
    m_QuestInfo = GetQuestInfo{};
    m_QuestInfo.m_nKey = GetRequesterKey();
    SetRecordField(m_QuestInfo.m_action, kFundsAction);
    m_QuestInfo.m_nStartPos = 0;
    m_QuestInfo.m_nMaxCount = kRepayRows;
    m_QuestInfo.m_nVolume = kRepayRows;
    m_QuestInfo.m_nKind = 2;
    // An earlier query still waiting to be sent is dropped, so only the newest one waits.
    m_strSending.Empty();
    m_cBeSending = 0;
    // Sent now it would overtake a confirmed repayment that waits for the
    // connection's report: only written, it goes after it.
    const bool now = !ConfirmedWaiting();
    // The query is written in either case. Only when it was also allowed to go at once is the text
    // cleared; otherwise it stays in m_strSending for the sending below.
    if (QMBExchangeDealRequest::GetQuestDate(&m_QuestInfo, &m_strSending, now) > 0 && now) {
        m_strSending.Empty();
        return;
    }
    // Written but not sent: it goes when the connection is up.
    if (!m_strSending.IsEmpty()) OnSendDataState();
}

void QMBUIStockRZRQFundReturnView::goSelectBZ() { ShowComboxView("选择币种"); }

void QMBUIStockRZRQFundReturnView::ShowComboxView(const std::string& nsTitle) {
    // There is nothing to choose until a funds reply has brought rows.
    if (pickerData.empty()) return;
    // The previous picker is detached first, so it can no longer report a choice to this view.
    if (m_picker) {
        m_picker->setDelegate(nullptr);
        m_picker->removeFromSuperview();
    }
    m_picker = New<VQUIDropPickerView>(VQUIBaseDroplistView::getDefaultRect());
    m_picker->setDelegate(static_cast<VQDroplistSelect*>(this));
    m_picker->setTitle(&nsTitle);
    m_picker->SetCombox(kMoneyPicker, pickerData, 0);
    m_picker->showInView(this, 3, CGRectZero, 1);
}

void QMBUIStockRZRQFundReturnView::OnComboxSel(std::uint32_t, int nSel, const std::string&) {
    // Choosing the current entry again changes nothing. The upper limit is the present list: with
    // two entries, 1 is accepted and 2 is ignored.
    if (nSel == m_nSelectIndex || nSel < 0 || static_cast<std::size_t>(nSel) >= pickerData.size()) return;
    m_nSelectIndex = nSel;
    OnSelectMoneyType(nSel);
}

// Goes from the picker entry to its grid row through m_rowOfEntry, since rows without a currency
// cell have no entry. With m_rowOfEntry holding 0 and 2, entry 1 means row 2. The pointer holds
// only until TakeFunds replaces the rows.
const std::vector<std::string>* QMBUIStockRZRQFundReturnView::ChosenRow() const {
    if (m_nSelectIndex < 0 || static_cast<std::size_t>(m_nSelectIndex) >= m_rowOfEntry.size()) return nullptr;
    return &m_ayGridData[m_rowOfEntry[static_cast<std::size_t>(m_nSelectIndex)]];
}

// The raw cell of the chosen row, or an empty text when there is no row or no such column.
std::string QMBUIStockRZRQFundReturnView::Cell(std::int32_t nColumn) const {
    const std::vector<std::string>* row = ChosenRow();
    if (!row || nColumn < 0 || static_cast<std::size_t>(nColumn) >= row->size()) return {};
    return (*row)[static_cast<std::size_t>(nColumn)];
}

// Shows the row of m_nSelectIndex, not of the argument, so the index must be set before the call.
void QMBUIStockRZRQFundReturnView::OnSelectMoneyType(std::int32_t) {
    if (m_ayGridData.empty()) return;
    const std::vector<std::string>* chosen = ChosenRow();
    if (!chosen) return;
    T_KindOfMoneyType->setText(pickerData[static_cast<std::size_t>(m_nSelectIndex)]);
    const std::vector<std::string>& row = *chosen;
    // A column outside the row leaves its field as it was; MakeReturn refuses to repay from such a
    // row.
    const auto inside = [&](std::int32_t column) { return column >= 0 && static_cast<std::size_t>(column) < row.size(); };
    if (inside(m_nKYIndex)) T_UseableMoney->setText(repayShown(Cell(m_nKYIndex)));
    if (inside(m_nZFZIndex)) T_NeedToPay->setText(repayShown(Cell(m_nZFZIndex)));
}

void QMBUIStockRZRQFundReturnView::doOk() {
    if (!IsCanTrade(true, nullptr)) return;
    CheckInput();
}

// Copies what the repayment needs out of the chosen row, or shows why it cannot and gives none.
// The copy matters because a funds reply may replace the rows and the selection while the
// confirmation is still open.
std::optional<QMBUIStockRZRQFundReturnView::HeldReturn> QMBUIStockRZRQFundReturnView::MakeReturn(
    const std::string& volume) const {
    const std::vector<std::string>* chosen = ChosenRow();
    bool complete = chosen && !chosen->empty();
    // Asks for all five columns, also those that are only displayed, so the user never confirms a
    // summary whose amounts did not come from this row.
    for (std::int32_t column : {m_nZJAccountIndex, m_nCurrencyIndex, m_nZFZIndex, m_nKYIndex, m_nMoneyType})
        complete = complete && column >= 0 && static_cast<std::size_t>(column) < chosen->size();
    // An incomplete row leaves the account empty, so the next test catches both that and a row
    // whose account cell is empty.
    HeldReturn held{complete ? Cell(m_nZJAccountIndex) : std::string(), Cell(m_nMoneyType), volume};
    if (held.account.empty()) {
        OrvMsgBox(kIncompleteRow);
        return std::nullopt;
    }
    // Both cells go into the request as text lines, so one that is too long or fails the value
    // check is refused whole rather than cut.
    if (!repayLineSafe(held.account) || !repayLineSafe(held.moneyType)) {
        OrvMsgBox(kUnsendableRow);
        return std::nullopt;
    }
    // Tested before the question is put, so that the user is not asked to confirm a request whose
    // header cannot be written.
    if (!QMBExchangeDealRequest::CanWriteHeader(QMBExchangeDealRequest::HeaderKind::Common,
                                                HEADER_NO_ACTIVECODE | HEADER_MARGIN)) {
        OrvMsgBox(kNotWritten);
        return std::nullopt;
    }
    return held;
}

// Builds the request text in a fixed order: the value lines, then the margin header, then the
// hand-over to the money request. The chain stops at the first step that fails and returns false,
// so a partly built text is not handed over.
bool QMBUIStockRZRQFundReturnView::WriteReturn(const HeldReturn& held, std::int32_t nKey, QMBMoneyRequest& request) {
    QMBRequestText lines;
    lines.value("Account=", held.account).value("VOLUME=", held.volume).value("MoneyType=", held.moneyType);
    QMBCHqDataBuffer text;
    return lines.AppendTo(&text) && QMBExchangeDealRequest::AddRZRQHeader(nKey, &text) > 0 &&
           request.Write(QMBMoneyKind::DirectRepayment, text);
}

// Checks the currency, then the amount, then the row, and stops at the first failure with its own
// message. True means what Confirm returned, not that the server took the repayment.
bool QMBUIStockRZRQFundReturnView::CheckInput() {
    if (T_KindOfMoneyType->text().empty()) {
        OrvMsgBox(kNoMoneyType);
        return false;
    }
    const std::string typed = T_Volume->text();
    if (typed.empty()) {
        OrvMsgBox(kNoVolume);
        return false;
    }
    // From here on the plain form is used, so the summary shows the very amount that will be sent:
    // a typed "0100.50" appears as "100.5".
    const std::optional<std::string> volume = NormalAmount(typed);
    if (!volume) {
        OrvMsgBox(kBadVolume);
        return false;
    }
    std::optional<HeldReturn> held = MakeReturn(*volume);
    if (!held) return false;
    const std::string account = repayShown(held->account);
    char summary[1024];
    // Limited to the buffer: a longer summary would be cut, not written past its end.
    std::snprintf(summary, sizeof summary, kRepaySummary, account.c_str(), T_KindOfMoneyType->text().c_str(),
                  T_UseableMoney->text().c_str(), T_NeedToPay->text().c_str(), held->volume.c_str());
    QMBConfirmation confirmation;
    confirmation.message = summary;
    confirmation.alignment = static_cast<int>(UITextAlignment::Left);
    confirmation.texts = QMBConfirmedTexts{kNotWritten, kNotSent, kStale, kWaiting, kUnknown, kNotConnected};
    // "确定" writes the repayment at once.
    confirmation.delay = 0;
    // The function owns its copy of the held values and has no pointer to this view, so later
    // changes to the form cannot reach the request. Its key is the one the money request brings,
    // not the key of the funds query.
    return Confirmed().Confirm(this, std::move(confirmation),
                               [held = std::move(*held)](QMBMoneyRequest& request) {
                                   return WriteReturn(held, request.Key(), request);
                               });
}

// Takes a funds reply into the rows, the picker entries and the map between them. The column
// numbers come first, because the currency column decides which rows get an entry.
void QMBUIStockRZRQFundReturnView::TakeFunds(const QMBCJyDataParse& reply) {
    repayColumn(reply, "ZJAccountIndex", &m_nZJAccountIndex);
    repayColumn(reply, "MoneyNameIndex", &m_nCurrencyIndex);
    repayColumn(reply, "FZJEIndex", &m_nZFZIndex);
    repayColumn(reply, "ZJKYIndex", &m_nKYIndex);
    repayColumn(reply, "MoneyTypeIndex", &m_nMoneyType);
    m_ayGridData.clear();
    pickerData.clear();
    m_rowOfEntry.clear();
    const QMBJyGrid& grid = reply.m_ayRetGrid;
    // Starts at 1, as the first grid row is not taken as data.
    for (std::size_t i = 1; i < grid.size(); ++i) {
        const QMBJyGridRow& source = grid[i];
        std::vector<std::string> row;
        // A row too short for the currency column is still stored, but empty and without an entry.
        // If the second of three data rows is short, the stored rows are 0, 1 and 2 and the map
        // holds 0 and 2.
        if (m_nCurrencyIndex >= 0 && static_cast<std::size_t>(m_nCurrencyIndex) < source.size()) {
            for (const QMBCHqDataBuffer& cell : source) row.emplace_back(QMBBufferText(cell));
            pickerData.push_back(repayShown(row[static_cast<std::size_t>(m_nCurrencyIndex)]));
            m_rowOfEntry.push_back(m_ayGridData.size());
        }
        m_ayGridData.push_back(std::move(row));
    }
    // Each funds reply returns the choice to the first entry, also after "刷新". The row is shown by
    // a direct call, because OnComboxSel would ignore an index that is already current.
    m_nSelectIndex = 0;
    OnSelectMoneyType(m_nSelectIndex);
}

// Returns 0 for a reply with another key and 1 for one of this view's, failed ones included.
std::uint32_t QMBUIStockRZRQFundReturnView::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    if (!reply || !reply->IsIphoneKey(GetRequesterKey())) return 0;
    OnRecvDataState();
    // Every error, an ended session too, only shows its text here.
    if (reply->GetErrorNo() < 0) {
        const std::string message = ReplyShownText(*reply, "ErrorMessage");
        if (!message.empty()) OrvMsgBox(message.c_str());
        return 1;
    }
    if (reply->IsAction(kFundsAction)) {
        TakeFunds(*reply);
    } else if (reply->IsAction(kReturnAction)) {
        // The repayment changes the amounts, so they are asked for again before its message is
        // shown.
        doQueryFundInfo();
        const std::string message = ReplyShownText(*reply, "ErrorMessage");
        if (!message.empty()) OrvMsgBox(message.c_str());
    }
    return 1;
}

bool QMBUIStockRZRQFundReturnView::shouldChangeCharactersInRange(UITextField* textField, NSRange range,
                                                                 const std::string& replacement) {
    // Filters single edits only; CheckInput still puts the whole text through NormalAmount.
    return tradeform::acceptTyped(textField, range, replacement);
}

bool QMBUIStockRZRQFundReturnView::textFieldShouldReturn(UITextField* textField) {
    // The return key only closes the keyboard; a repayment starts from the toolbar alone.
    DealInputData(textField, 1);
    return true;
}

void QMBUIStockRZRQFundReturnView::DealInputData(UITextField* field, int) {
    if (field) field->resignFirstResponder();
}
