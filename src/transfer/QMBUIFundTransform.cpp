/*
 * Runs three trade screens: a list of fund accounts whose selected row can be collected, a form
 * that moves money between two fund accounts, and a flow list. In the first, each first-page reply
 * tells which columns hold the account and currency; the query object keeps those positions, the
 * screen copies them, and the collection reads the selected row through them. The form asks for
 * the accounts when it appears, keeps them in lists that share one index, and fills its two fields
 * from a picker. Both kinds of money movement go through the confirmed-request service, which
 * calls a writer that puts its own key into the record.
 */
#include "transfer/QMBUIFundTransform.h"

#include "comm/FundRequestRecords.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/TradeRequestRecords.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBColorFunctions.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "platform/TextCodec.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/Weak.h"
#include "core/QMBTMenuViewData.h"
#include "platform/RunLoop.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBConfirmedRequests.h"
#include "shell/QMBMyMenuView.h"
#include "shell/QMBUIBaseStyle.h"
#include "shell/ShellGlobals.h"
#include "shell/VQUIDropPickerView.h"
#include "trade/FormSupport.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "comm/ReplyCells.h"
#include "trade/RequestField.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

using platform::MsgParam;
using platform::NSRange;
using platform::New;
using platform::UIBarButtonItem;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIFont;
using platform::UILabel;
using platform::UITextAlignment;
using platform::UITextField;
using platform::runLoop;
using platform::utf8ToGb18030;

namespace {

constexpr std::int64_t kFundAmountScale = 1000000;  // millionths of a unit
constexpr std::int64_t kFundAmountFloor = 100;      // 0.0001
// Twelve whole digits and six decimals reach at most 999999999999999999 millionths, which fits in
// a signed 64-bit integer (about 9.22e18). One more digit on either side could overflow the sum in
// ReadAmount.
constexpr std::size_t kFundAmountWholeDigits = 12;
constexpr std::size_t kFundAmountDecimals = 6;
// Twelve digits, a point and six decimals take 19 characters, so the longest amount ReadAmount
// takes without leading zeros still fits.
constexpr int kFundAmountChars = 20;
constexpr double kFundLabelWidth = 80, kFundLabelHeight = 21, kFundLabelX = 26;
constexpr double kFundFieldX = 112, kFundFieldWidth = 175, kFundFieldHeight = 25;
constexpr double kFundOutY = 47, kFundInY = 89;
constexpr double kFundAmountWidth = 159, kFundAmountHeight = 30;
constexpr double kFundFontSize = 17;
constexpr double kFundPickerHeight = 200, kFundPickerOverhang = 15, kFundPickerExtra = 30;
constexpr int kFundRowOut = 16, kFundRowIn = 17, kFundRowAmount = 18;
constexpr const char* kFundExchangeAction = "FUNDEXCHANGE";
constexpr const char* kFundListActionPrefix = "InquireAllFund";
constexpr const char* kFundExchangeNotSent = "转帐请求未能发出，请稍后再试。";

// A transfer's record, its accounts and amount wiped when the last holder lets it go.
std::shared_ptr<FundExchange> fundExchangeKept() {
    // The byte-wise clear requires FundExchange to stay a plain record. A member that owns memory,
    // such as a std::string, would be destroyed by it before delete runs.
    return std::shared_ptr<FundExchange>(new FundExchange{}, [](FundExchange* record) {
        std::memset(record, 0, sizeof *record);
        delete record;
    });
}

// One flag for the whole process, false until SetTransferButtonsShown changes it. It is read while
// a toolbar is being built, so a change shows on toolbars built afterwards.
bool& fundTransferButtons() {
    static bool shown = false;
    return shown;
}

std::shared_ptr<UILabel> fundLabel(const std::string& text) {
    return tradeform::rowLabel(CGRectMake(kFundLabelX, 0, kFundLabelWidth, kFundLabelHeight), text);
}

std::shared_ptr<QMBUIBaseTextField> fundAccountField(double y, const std::string& placeholder) {
    auto field = New<QMBUIBaseTextField>(CGRectMake(kFundFieldX, y, kFundFieldWidth, kFundFieldHeight));
    field->setFont(UIFont::boldSystemFontOfSize(kFundFontSize));
    field->setTextAlignment(UITextAlignment::Center);
    // Black would vanish on the dark style's field background.
    field->setTextColor(tradeform::valueColour());
    field->setBackgroundColor(UIColor::clearColor());
    field->setPlaceholderAlignment(static_cast<int>(UITextAlignment::Center));
    field->setHaveRight(0);
    field->setPlaceholder(placeholder);
    // Only the picker changes it.
    field->setEnabled(false);
    return field;
}

}  // namespace

// ---- the collection list -----------------------------------------------------------

void QMBUISearchFundList::DealOtherSearchData(const QMBCJyDataParse* pParse) {
    // Column positions are taken from the reply that starts at row 0; replies for later pages
    // leave them as they were. With no positions in that first reply, the account type is column
    // 1, the currency column 2, the account column 0, and the stock column -1, meaning none.
    if (m_StartPos() == 0) {
        const std::optional<std::string> stock = replyValue(pParse, "StockIndex");
        m_nStockIndex = stock && !stock->empty() ? replyInt(pParse, "StockIndex", -1) : -1;
        const auto column = [pParse](const char* key, std::int32_t fallback) {
            const std::optional<std::string> text = replyValue(pParse, key);
            return text && !text->empty() ? replyInt(pParse, key, fallback) : fallback;
        };
        m_nAccountType = column("AccountType", 1);
        m_nMoneyType = column("MoneyType", 2);
        m_nAccountCode = column("AccountCode", 0);
    }
    QMBUIBaseSearchComm::DealOtherSearchData(pParse);
}

// Shows the server's message first, then loads the list again so that its rows reflect what the
// request changed.
void QMBUISearchFundList::DealOtherData(const QMBCJyDataParse* pParse) {
    ShowReplyMessage(pParse);
    LoadPage();
}

void QMBUIFundTransformUnion::InitComm() {
    // The query object must be attached before the next line, which reaches it through m_pComm().
    AttachComm(std::make_unique<QMBUISearchFundList>());
    m_pComm()->SetSearchSimple(kAction);
}

void QMBUIFundTransformUnion::InitData() {
    QMBUIBaseSearchView::InitData();
    // -1 stands for a column not yet known; OnRecvData replaces these with the positions of the
    // list reply.
    m_nAccountType = -1;
    m_nMoneyType = -1;
    m_nAccountCode = -1;
    m_nStockIndex = -1;
    m_sStockCode.reset();
    m_sAccount.clear();
}

void QMBUIFundTransformUnion::CreateToolbar(bool bRecreate, CGRect frame) {
    CreateOwnToolbar(bRecreate, frame, [this] {
        std::vector<std::shared_ptr<UIBarButtonItem>> items{
            QMBBarButtonItem::initWithTitle("刷新", kTagRefresh, this, [this] { LoadPage(); }),
            QMBBarButtonItem::initWithTitle("上页", kTagBack, this, [this] { BackPage(); }),
            QMBBarButtonItem::initWithTitle("下页", kTagNext, this, [this] { NextPage(); }),
            QMBBarButtonItem::initWithTitle("归集", kTagOperator, this, [this] { Operator(); }),
        };
        // The two page buttons are added at build time and only when the shared flag is set; the
        // four list buttons are there either way.
        if (fundTransferButtons()) {
            items.push_back(QMBBarButtonItem::initWithTitle(kExchangeTitle, kTagExchange, this, [this] {
                OpenPage(kFundExchangePage, QMBUIFundTransformExchange::kTitle);
            }));
            items.push_back(QMBBarButtonItem::initWithTitle(kFlowTitle, kTagFlow, this,
                                                            [this] { OpenPage(kFundFlowPage, "内转流水"); }));
        }
        return items;
    });
}

void QMBUIFundTransformUnion::SetTransferButtonsShown(bool shown) { fundTransferButtons() = shown; }

void QMBUIFundTransformUnion::OpenPage(std::uint32_t nPageID, const char* szTitle) {
    // The posted task captures the host weakly and its own copy of the title, and never this,
    // because the screen may be gone when it runs. A host that has gone or is not a trade
    // workspace, or one without a left menu, ends the task quietly.
    platform::Weak<OnSearchViewPostMsg> host = delegate;
    const std::string title = szTitle;
    // The workspace lets this screen go when it shows another.
    runLoop().post([host, nPageID, title] {
        auto* workspace = dynamic_cast<QMBUIBaseJYClientList*>(host.get());
        if (!workspace || !workspace->m_pLeftView()) return;
        QMBTMenuViewData item(0, nPageID, title);
        workspace->OnMenu(static_cast<int>(workspace->m_pLeftView()->m_nMenuType()), &item);
    });
}

void QMBUIFundTransformUnion::OnRecvData(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) {
    // The positions are copied before the base class handles the reply, so anything it does with
    // the new rows already sees matching columns. A reply for another query object leaves them
    // alone.
    if (auto* list = dynamic_cast<QMBUISearchFundList*>(pCom); list && pCom == m_pComm()) {
        m_nAccountType = list->m_nAccountType;
        m_nMoneyType = list->m_nMoneyType;
        m_nAccountCode = list->m_nAccountCode;
        m_nStockIndex = list->m_nStockIndex;
        m_sStockCode = list->m_sStockCode;
    }
    QMBUIBaseSearchView::OnRecvData(pParse, pCom);
}

// The result points into the grid, so it holds only until the grid changes; callers copy what they
// need. A selection below 0 or past the last row gives null.
const std::vector<std::string>* QMBUIFundTransformUnion::SelectedRow() const {
    const auto& rows = *m_ayGridData();
    const std::int32_t select = m_nSelectRow();
    if (select < 0 || static_cast<std::size_t>(select) >= rows.size()) return nullptr;
    return &rows[static_cast<std::size_t>(select)];
}

std::optional<QMBUIFundTransformUnion::HeldCollection> QMBUIFundTransformUnion::SelectedCollection() const {
    // Builds all that a collection needs, or shows why it cannot and gives nothing. With no row
    // selected it gives nothing and shows no message. The account text and the record are copies,
    // so they no longer depend on the grid.
    const std::vector<std::string>* row = SelectedRow();
    if (!row) return std::nullopt;
    const bool complete = replycells::inside(*row, m_nAccountType) && replycells::inside(*row, m_nMoneyType) &&
                          replycells::inside(*row, m_nAccountCode);
    HeldCollection held;
    // The account stays empty when a column lies outside the row, so the one test below covers
    // both a short row and an empty account cell.
    if (complete) held.account = replycells::cell(*row, m_nAccountCode);
    if (held.account.empty()) {
        OrvMsgBox(kIncomplete);
        return std::nullopt;
    }
    if (!requestfield::write(held.record.m_outFundAccount, held.account) ||
        !requestfield::write(held.record.m_moneyType, replycells::cell(*row, m_nMoneyType))) {
        OrvMsgBox(kUnsendable);
        return std::nullopt;
    }
    SetRecordField(held.record.m_cashCheck, kCashCheck);
    // Checked before the confirmation, so the user is not asked to confirm a request whose header
    // cannot be written.
    if (!QMBExchangeDealRequest::CanWriteHeader(QMBExchangeDealRequest::HeaderKind::Common, HEADER_NO_ACTIVECODE)) {
        OrvMsgBox(kNotWritten);
        return std::nullopt;
    }
    return held;
}

void QMBUIFundTransformUnion::Operator() {
    if (!IsCanTrade(true, nullptr)) return;
    QMBUIBaseSearchComm* query = m_pComm();
    if (!query) return;
    // The row is read before the question is asked. If the list reloads or the selection moves
    // while the question is open, the request still carries the account named in the message.
    std::optional<HeldCollection> held = SelectedCollection();
    if (!held) return;
    QMBConfirmation confirmation;
    confirmation.message = std::string(kConfirmUnion) + kConfirmAccount + held->account;
    confirmation.texts = QMBConfirmedTexts{kNotWritten, kNotSent, kStale, kWaiting, kUnknown, kNotConnected};
    // "确定" writes the collection at once.
    confirmation.delay = 0;
    // The record does not keep the screen.
    const platform::Weak<QMBUIFundTransformUnion> screen(this);
    // The captured values are const inside this lambda, so the record is copied before the
    // request's key is set in it. The writer reports success only when GetFundUnion wrote
    // something. If the screen has gone by then, the request is still written and just the note of
    // the account on the screen is skipped.
    auto write = [held = std::move(*held), screen](QMBMoneyRequest& request) {
        FundUnion record = held.record;
        record.m_nKey = request.Key();
        const bool written = QMBExchangeDealRequest::GetFundUnion(&record, &request) > 0;
        if (written && screen) screen->m_sAccount = held.account;
        return written;
    };
    query->Confirmed().Confirm(this, std::move(confirmation), std::move(write));
}

// ---- the transfer between fund accounts ---------------------------------------------

std::optional<std::int64_t> QMBUIFundTransformExchange::ReadAmount(std::string_view text) {
    // Splits at the first point: "12.5" gives "12" and "5", and text without a point is all whole
    // part. A second point lands in the fraction and fails the digit test, as do signs and spaces.
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // The digit test passes on an empty part, so "5." and ".5" are accepted; the first condition
    // is what refuses an empty text and a lone point.
    if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction)) return std::nullopt;
    // A seventh decimal is refused, not rounded, because the typed text itself is sent and must
    // equal the value checked here.
    if (fraction.size() > kFundAmountDecimals) return std::nullopt;
    // Leading zeros say nothing; more digits than any account holds do.
    const std::string_view significant = whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
    // For "000" the search finds no other digit and returns npos; the std::min above turns that
    // into the length, giving an empty view where substr would otherwise throw. Such a whole part
    // counts as 0.
    if (significant.size() > kFundAmountWholeDigits) return std::nullopt;
    std::int64_t amount = 0;
    for (char c : significant) amount = amount * 10 + (c - '0');
    std::int64_t millionths = 0;
    // Missing decimals count as zeros, so "5" becomes 500000. For "12.5" the total is 12 * 1000000
    // + 500000 = 12500000.
    for (std::size_t i = 0; i < kFundAmountDecimals; ++i)
        millionths = millionths * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    amount = amount * kFundAmountScale + millionths;
    // "0.0001" is 100 millionths and passes; "0.00009" is 90 and is refused, as is zero.
    if (amount < kFundAmountFloor) return std::nullopt;
    return amount;
}

QMBUIFundTransformExchange::~QMBUIFundTransformExchange() {
    // The amount field is shared and may outlive the screen, so its link back is cut here. It is
    // null when viewDidLoad never ran.
    if (ntfExchange) ntfExchange->setDelegate(nullptr);
}

void QMBUIFundTransformExchange::InitData() {
    QMBUIBaseTradeView::InitData();
    m_ayAccount.clear();
    m_ayMoney.clear();
    // -1 means no receiving account has been picked, and doOk then sends nothing.
    m_nSelect = -1;
    m_fMoneyExchange = 0;
}

void QMBUIFundTransformExchange::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    viewDidLoad();
}

void QMBUIFundTransformExchange::viewDidLoad() {
    // The labels, fields and buttons must exist before OnAddSubViews, which colours, places and
    // adds them without null checks.
    lblOutAccount = fundLabel("转出帐户");
    lblInAccount = fundLabel("转入帐户");
    lblExchange = fundLabel("转帐金额");
    tfOutAccount = fundAccountField(kFundOutY, "请选择转出帐户");
    tfInAccount = fundAccountField(kFundInY, "请选择转入帐户");
    btnOutAccount = UIButton::buttonWithType(UIButtonTypeCustom);
    btnInAccount = UIButton::buttonWithType(UIButtonTypeCustom);
    btnOutAccount->addTarget(this, &QMBUIFundTransformExchange::doSelectOut, UIControlEventTouchUpInside);
    btnInAccount->addTarget(this, &QMBUIFundTransformExchange::doSelectIn, UIControlEventTouchUpInside);
    for (UIView* clear : std::initializer_list<UIView*>{btnOutAccount.get(), btnInAccount.get()})
        clear->setBackgroundColor(UIColor::clearColor());
    OnAddSubViews();
    CreateToolbar();
}

void QMBUIFundTransformExchange::OnAddSubViews() {
    setBackgroundColor(tradeform::backgroundColour());

    ntfExchange = tradeform::numberField(CGRectMake(kFundFieldX, 0, kFundAmountWidth, kFundAmountHeight),
                                         kFundAmountChars, 4, this);
    ntfExchange->setTag(kAmountTag);
    // The same limit as in ReadAmount, so the field and the check agree on how many decimals an
    // amount may have.
    ntfExchange->textDecimal = static_cast<std::int32_t>(kFundAmountDecimals);
    ntfExchange->setPlaceholderAlignment(static_cast<int>(UITextAlignment::Left));
    ntfExchange->setPlaceholder("转帐金额");
    ntfExchange->setTextColor(tradeform::valueColour());

    for (UILabel* label : {lblOutAccount.get(), lblInAccount.get(), lblExchange.get()})
        label->setTextColor(tradeform::labelColour());

    int top = 0;
    // Each call returns the top for the next row, so the order of these calls is the order of the
    // rows on the screen.
    m_section = QMBUIBaseStyle::initQMBUIBaseCellSection(this, kTitle, &top);
    top = QMBUIBaseStyle::SetDialogTableCell(this, top, kFundRowOut, lblOutAccount.get(), tfOutAccount.get());
    top = QMBUIBaseStyle::SetDialogTableCell(this, top, kFundRowIn, lblInAccount.get(), tfInAccount.get());
    QMBUIBaseStyle::SetDialogTableCell(this, top, kFundRowAmount, lblExchange.get(), ntfExchange.get());
    // The buttons take the frames of the account fields, so this must follow the calls that lay
    // out the rows.
    btnOutAccount->setFrame(tfOutAccount->frame());
    btnInAccount->setFrame(tfInAccount->frame());
    // Later subviews lie in front, so the buttons come last: transparent, they cover the disabled
    // account fields and take the taps that open the pickers.
    for (const std::shared_ptr<UIView>& view : std::initializer_list<std::shared_ptr<UIView>>{
             lblOutAccount, lblInAccount, lblExchange, tfOutAccount, tfInAccount, ntfExchange, btnOutAccount,
             btnInAccount})
        addSubview(view);
}

void QMBUIFundTransformExchange::CreateToolbar() {
    tradeform::placeToolbar(this, m_pToolBar, kToolbarMaxWidth, [this] {
        return std::vector<std::shared_ptr<UIBarButtonItem>>{
            QMBBarButtonItem::initWithTitle("确定", kOkTag, this, [this] { doOk(); })};
    });
}

void QMBUIFundTransformExchange::setFrame(CGRect frame) {
    QMBUIBaseTradeView::setFrame(frame);
    // The toolbar is rebuilt for the new frame, but only once viewDidLoad has made one; an earlier
    // frame change has nothing to rebuild.
    if (m_pToolBar) CreateToolbar();
}

void QMBUIFundTransformExchange::ShowPicker(std::uint32_t nListID, const std::string& title,
                                            const QMBUIBaseTextField* below) {
    // Until the account reply has filled the list there is nothing to choose from, and a tap does
    // nothing.
    if (m_ayAccount.empty() || !below) return;
    const CGRect field = below->frame();
    // The list opens right under its field and sticks out 15 on both sides: a field at x 112 and
    // 175 wide gets a list at x 97 and 205 wide. The list's number comes back in OnComboxSel and
    // tells which field was chosen for.
    auto list = New<VQUIDropPickerView>(CGRectMake(field.origin.x - kFundPickerOverhang,
                                                   field.origin.y + field.size.height,
                                                   field.size.width + kFundPickerExtra, kFundPickerHeight));
    list->setTitle(&title);
    list->SetCombox(nListID, m_ayAccount, 0);
    list->setDelegate(this);
    list->showInView(this, 0, CGRectZero, 0);
}

void QMBUIFundTransformExchange::doSelectOut() { ShowPicker(kPickOut, "选择转出帐户", tfOutAccount.get()); }

void QMBUIFundTransformExchange::doSelectIn() { ShowPicker(kPickIn, "选择转入帐户", tfInAccount.get()); }

void QMBUIFundTransformExchange::OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) {
    // The picker was filled from m_ayAccount, which shares its index with m_accountValues. The
    // field shows the display text, while the value as received is kept for the request. An index
    // outside the list leaves an empty value, which doOk refuses.
    const bool listed = nSel >= 0 && static_cast<std::size_t>(nSel) < m_accountValues.size();
    const std::string value = listed ? m_accountValues[static_cast<std::size_t>(nSel)] : std::string();
    if (nListID == kPickOut) {
        m_outValue = value;
        tfOutAccount->setText(nsText);
    } else if (nListID == kPickIn) {
        // The index is kept for the receiving account alone, because doOk takes the currency of
        // the transfer from that account's row.
        m_nSelect = nSel;
        m_inValue = value;
        tfInAccount->setText(nsText);
    }
}

void QMBUIFundTransformExchange::doOk() {
    if (!IsCanTrade(true, nullptr)) return;
    // The checks run from cheap to final: both accounts chosen, the two different, the amount
    // valid, a currency known for the receiving row. The record is made after these have passed.
    const std::string out = tfOutAccount->text();
    const std::string in = tfInAccount->text();
    if (out.empty() || in.empty()) {
        OrvMsgBox(kNoAccount);
        return;
    }
    if (out == in) {
        OrvMsgBox(kSameAccount);
        return;
    }
    const std::string amountText = ntfExchange->text();
    const std::optional<std::int64_t> amount = ReadAmount(amountText);
    if (!amount) {
        OrvMsgBox(kBadAmount);
        return;
    }
    // Kept in millionths, not as a decimal fraction: 12.5 is stored as 12500000.
    m_fMoneyExchange = *amount;
    // Guards the use of m_nSelect as an index into m_ayMoney when the currency is written below.
    if (m_nSelect < 0 || static_cast<std::size_t>(m_nSelect) >= m_ayMoney.size()) return;

    // Held by a shared pointer because the writer given to Queue outlives this call; the record is
    // cleared and freed when the last copy of that writer goes.
    const std::shared_ptr<FundExchange> record = fundExchangeKept();
    FundExchange& fields = *record;
    // The accounts go as the server sent them: one it sent unreadable cannot go.
    if (m_outValue.empty() || m_inValue.empty() || !requestfield::write(fields.m_outFundAccount, m_outValue) ||
        !requestfield::write(fields.m_inFundAccount, m_inValue) ||
        !requestfield::write(fields.m_moneyType, m_ayMoney[static_cast<std::size_t>(m_nSelect)])) {
        OrvMsgBox(kNoAccount);
        return;
    }
    SetRecordField(fields.m_cashCheck, kCashCheck);
    // The amount goes as typed: the text whose value was checked.
    SetRecordField(fields.m_amount, amountText);
    // Its own slot: the accounts query of a later appearance cannot write over it.
    Confirmed().Queue(
        [record](QMBMoneyRequest& request) {
            // The key belongs to the request being written and is known only here, so it is set
            // now and not with the other fields.
            record->m_nKey = request.Key();
            return QMBExchangeDealRequest::GetFundExchanged(record.get(), &request) > 0;
        },
        QMBConfirmedTexts{kFundExchangeNotSent, kNotSent, kStale, kWaiting, kUnknown, kNotConnected});
}

void QMBUIFundTransformExchange::RequestAccounts() {
    InquireAllFund record{};
    record.m_nKey = GetRequesterKey();
    record.m_nStartPos = 0;
    record.m_nMaxCount = kListRows;
    record.m_nVolume = kListRows;
    // Emptied before writing and again on failure, so the sending text never keeps an earlier
    // request or a partly written one. OnSendDataState is reached only with a complete query.
    m_strSending.Empty();
    if (QMBExchangeDealRequest::GetInquireAllFund(&record, &m_strSending) <= 0) {
        m_strSending.Empty();
        return;
    }
    OnSendDataState();
}

void QMBUIFundTransformExchange::viewDidAppear(bool animated) {
    QMBUIBaseTradeView::viewDidAppear(animated);
    // Asked for at each appearance, so a return to the screen brings a fresh account list.
    RequestAccounts();
}

void QMBUIFundTransformExchange::TakeAccounts(const QMBCJyDataParse& reply) {
    // The three lists must stay the same length and in the same order, since one picker index is
    // used on all of them.
    m_ayAccount.clear();
    m_accountValues.clear();
    m_ayMoney.clear();
    const QMBJyGrid& grid = reply.m_ayRetGrid;
    // Row 0 is passed over, and a row needs at least three cells, as the currency is in the third.
    // A skipped row is left out of all three lists: if row 2 is short, row 3 takes index 1 in
    // each.
    for (std::size_t i = 1; i < grid.size(); ++i) {
        if (grid[i].size() <= 2) continue;
        m_ayAccount.push_back(replycells::shownText(grid[i][0]));
        m_accountValues.push_back(replycells::text(grid[i][0]));
        m_ayMoney.push_back(replycells::text(grid[i][2]));
    }
}

std::uint32_t QMBUIFundTransformExchange::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    // A reply that AcceptReply does not give back is left unhandled, with 0 as the result. An
    // accepted one gives 1, even when its action matches neither branch.
    const QMBCJyDataParse* reply = AcceptReply(wParam);
    if (!reply) return 0;
    const char* action = reply->GetAction();
    // The answer to a transfer just shows its message, if it has one; the chosen accounts and the
    // lists stay as they are.
    if (reply->IsAction(kAction) || reply->IsAction(kFundExchangeAction)) {
        const std::string message = ReplyShownText(*reply, "ErrorMessage");
        if (!message.empty()) OrvMsgBox(message.c_str());
    } else if (reply->IsAction(kListAction) ||
               (action && std::strncmp(action, kFundListActionPrefix, std::strlen(kFundListActionPrefix)) == 0)) {
        TakeAccounts(*reply);
    }
    return 1;
}

bool QMBUIFundTransformExchange::shouldChangeCharactersInRange(UITextField* textField, NSRange range,
                                                               const std::string& replacement) {
    // Edits go through the filter shared by the trade forms; ReadAmount still checks the whole
    // text when the user confirms.
    return tradeform::acceptTyped(textField, range, replacement);
}

bool QMBUIFundTransformExchange::textFieldShouldReturn(UITextField* textField) {
    // The return key just puts the keyboard away; the transfer starts from the toolbar button.
    DealInputData(textField, 1);
    return true;
}

void QMBUIFundTransformExchange::DealInputData(UITextField* field, int) {
    if (field) field->resignFirstResponder();
}

void QMBUIFundTransformExchange::ClearInterface() {
    // The shown texts and the values behind them are cleared together with the lists, so no index
    // or account from the earlier list can reach a request. The fields are tested because this can
    // be called before viewDidLoad has made them.
    QMBUIBaseTradeView::ClearInterface();
    m_ayAccount.clear();
    m_accountValues.clear();
    m_outValue.clear();
    m_inValue.clear();
    m_ayMoney.clear();
    if (tfOutAccount) tfOutAccount->setText("");
    if (tfInAccount) tfInAccount->setText("");
    m_nSelect = -1;
}

// ---- the transfer flow -------------------------------------------------------------

void QMBUIFundTransformLS::InitComm() {
    // This screen attaches no query object of its own, so the base call must come first to provide
    // the one used on the next line.
    QMBUIBaseSearchView::InitComm();
    m_pComm()->SetSearchSimple(kAction);
}

// Ties each screen class to its page number. It has to run before OpenPage asks the workspace for
// the transfer or flow page, as those are found by these numbers.
void RegisterFundTransformScreens() {
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIFundTransformUnion>(QMBUIFundTransformUnion::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIFundTransformExchange>(kFundExchangePage);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIFundTransformLS>(kFundFlowPage);
}
