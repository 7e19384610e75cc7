/*
 * Lets a customer buy a portfolio of funds in one batch: pick it, look up its components, split an
 * amount over them and send the result. A pick in the list stores the portfolio and sends the
 * first request; from there the accepted replies drive the chain, merging their columns into
 * m_ayCodeInfo and starting the timer for the next step. That table is the shared state: row 0
 * holds titles, later rows hold components, and the split, the checks and the batch read it by
 * fixed cell index. The amounts must be generated before the batch can be made, and clearing the
 * form withdraws that permission.
 */
#include "funds/VQJJExtendZuHeApplyView.h"

#include "comm/FundRequestRecords.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/ui/OrvMsgBox.h"
#include "funds/FundPanelSupport.h"
#include "platform/TextCodec.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBUIBaseStyle.h"
#include "shell/ShellGlobals.h"
#include "trade/FormSupport.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "comm/ReplyCells.h"
#include "shell/QMBConfirmedRequests.h"
#include "trade/RequestField.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <strings.h>
#include <utility>

using platform::MsgParam;
using platform::NSRange;
using platform::New;
using platform::UIBarButtonItem;
using platform::UITextField;

namespace {

// Dialog row modes of the form.
constexpr int kZuHeCodeRow = 16;
constexpr int kZuHeShownRow = 529;
constexpr int kZuHeAmountRow = 18;

// A decimal text as an exact number of billionths; the leading number of
// the text, as a C reader takes it, and 0 for a text that starts with none.
// Digits past the ninth decimal are dropped, and whole parts stop growing at
// 10^15 (the amount field holds 15 characters), which keeps every product
// of the split inside 128 bits.
using ZuHeUnits = __int128;
// In these units 1.00 is 1000000000 and one cent is 10000000, so an amount is whole cents exactly
// when it divides by kZuHeCent.
constexpr ZuHeUnits kZuHeScale = 1000000000;
constexpr ZuHeUnits kZuHeCent = kZuHeScale / 100;

// Never fails: reading stops at the first character that does not fit. "12.345" gives whole 12 and
// fraction 345000000, so 12345000000; "12abc" gives 12.00, and "" or "-" gives 0. Callers that
// must tell a missing number from a zero have to look at the text themselves.
ZuHeUnits zuheParseUnits(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    ZuHeUnits whole = 0;
    // The limit is applied after every digit, so whole never passes 10^16 even for a moment and a
    // very long digit string cannot overflow.
    constexpr ZuHeUnits kLimit = 1000000000000000;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        whole = std::min(kLimit, whole * 10 + (text[i] - '0'));
    ZuHeUnits fraction = 0;
    ZuHeUnits place = kZuHeScale;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            // place goes from 10^8 for the first decimal to 1 for the ninth, then integer division
            // makes it 0, so later digits add nothing while the loop still walks over them.
            place /= 10;
            fraction += (text[i] - '0') * place;
        }
    }
    const ZuHeUnits value = whole * kZuHeScale + fraction;
    return negative ? -value : value;
}

// Rounds towards minus infinity.
ZuHeUnits zuheFloorDiv(ZuHeUnits a, ZuHeUnits b) {
    ZuHeUnits q = a / b;
    // C++ division truncates towards zero, so an inexact quotient of operands with different signs
    // is one too high: -7 / 2 gives -3 and is corrected to -4.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// floor(a × b ÷ c) for c > 0, without forming a × b whole.
ZuHeUnits zuheMulDivFloor(ZuHeUnits a, ZuHeUnits b, ZuHeUnits c) {
    // Splitting b into whole multiples of c and a rest keeps the products small. With a at 10^17
    // cents and b at 10^24 units, a × b would be 10^41, past the 1.7 × 10^38 a signed 128-bit
    // number holds; here the rest is below c, 10^11 for percentages, and its product stays below
    // 10^28.
    return a * (b / c) + zuheFloorDiv(a * (b % c), c);
}

// Digits are taken from the low end and put in front, then padded to three so that a digit always
// stands before the point: 5 becomes "005" and then "0.05", and 0 becomes "0.00". The sign is set
// aside first, because % on a negative number would give negative digits.
std::string zuheCentsText(ZuHeUnits cents) {
    const bool negative = cents < 0;
    ZuHeUnits magnitude = negative ? -cents : cents;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude > 0);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    digits.insert(digits.end() - 2, '.');
    return negative ? "-" + digits : digits;
}

// The format's "%@" filled with the text.
std::string zuheFill(const char* format, const std::string& text) {
    // Only the first "%@" is replaced, and the inserted text is not searched again, so a "%@"
    // inside a company name stays as it is. A format without the mark comes back unchanged.
    std::string out = format;
    const std::size_t at = out.find("%@");
    if (at != std::string::npos) out.replace(at, 2, text);
    return out;
}

// The length test comes first because strncasecmp, limited to a's length, would otherwise accept a
// b that merely starts with a.
bool zuheSameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ::strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// The ranges are spelled out rather than taken from isalnum, so the answer does not depend on the
// locale and bytes of multi-byte characters fail. Empty text fails too.
bool zuheAsciiAlnum(const std::string& text) {
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

// The text into a record field in the server's encoding, whole: false,
// after the message of why, when it is not text or longer than max bytes.
template <std::size_t N>
bool zuheServerField(char (&field)[N], const std::string& utf8, std::size_t max, const char* tooLong) {
    static_assert(N > 0);
    const std::optional<std::size_t> length = requestfield::write(field, utf8);
    if (!length) {
        OrvMsgBox(fundpanel::kUnsendable);
        return false;
    }
    // The length tested is the one in the server's encoding, not that of the UTF-8 text. Two
    // limits hold: max is the caller's, and N keeps room for the closing zero, so a text of
    // exactly N bytes is refused.
    if (*length > max || *length >= N) {
        OrvMsgBox(tooLong);
        return false;
    }
    return true;
}

std::shared_ptr<QMBUIBaseTradeView> zuheApplyMakeScreen(CGRect frame) {
    return New<VQJJExtendZuHeApplyView>(frame);
}

}  // namespace

// ---- the component grid -----------------------------------------------------------

void VQJJExtendZuHeContentView::setGridView(const std::vector<std::vector<std::string>>& rows) {
    // The old cells go first, and the lists below start empty, so rows without a title row leave a
    // blank grid rather than the previous content.
    ClearSubViewArray();
    std::string corner;
    std::vector<std::string> titles;
    std::vector<std::string> first;
    std::vector<std::vector<std::string>> cells;
    if (!rows.empty() && !rows.front().empty()) {
        corner = rows.front().front();
        titles.assign(rows.front().begin() + 1, rows.front().end());
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const auto& row = rows[i];
            first.push_back(row.empty() ? std::string() : row.front());
            // An empty row must start at begin(), since begin() + 1 would lie past its end; it
            // still yields a blank title and an empty cell list, which keeps titles and cells at
            // the same row index.
            cells.emplace_back(row.empty() ? row.begin() : row.begin() + 1, row.end());
        }
    }
    setTopLeftString(corner);
    setAyGridString(cells);
    setAyHeaderString(titles);
    setAyTitleString(first);
    SetCenterViewSize(CGSizeMake(maxCalcWidth + 1, kContentHeight));
    setNeedsDisplayAll();
}

// ---- the form ---------------------------------------------------------------------

VQJJExtendZuHeTradeView::~VQJJExtendZuHeTradeView() { m_stepTimer.invalidate(); }

// Returns the form to the state before any reply. m_pInfo is not touched here, so the chosen
// portfolio outlives this call.
void VQJJExtendZuHeTradeView::InitData() {
    QMBUIBaseTradeView::InitData();
    m_nCreateApplyList = 0;
    m_nNeedOpenAccountGS.reset();
    m_ayCodeInfo.clear();
}

// viewDidLoad is called from here, so the fields and the toolbar exist once initWithFrame returns.
void VQJJExtendZuHeTradeView::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    viewDidLoad();
}

void VQJJExtendZuHeTradeView::viewDidLoad() {
    using fundpanel::caption;
    m_codeLabel = caption("组合代码");
    m_nameLabel = caption("组合名称");
    m_canUseLabel = caption("可用资金");
    m_minLabel = caption("最小申购");
    m_initDateLabel = caption("创建日期");
    m_updateDateLabel = caption("更新日期");
    m_amountLabel = caption("申购金额");

    m_name = fundpanel::shownField(kNameTag);
    m_canUse = fundpanel::shownField(kCanUseTag);
    m_initDate = fundpanel::shownField(kInitDateTag);
    m_updateDate = fundpanel::shownField(kUpdateDateTag);
    m_min = fundpanel::shownField(kMinTag);

    m_code = fundpanel::inputField(kCodeTag, kCodeLength, 1, this);
    // The code cannot be typed: it is set from the chosen portfolio in OnSearchViewSel, which
    // keeps it in step with m_pInfo.
    m_code->setEnabled(false);
    m_amount = fundpanel::inputField(kAmountTag, kAmountLength, 4, this);
    // Money is split in cents: a finer amount cannot be typed.
    m_amount->textDecimal = 2;

    // addRow returns the top of the following row, so the order of these calls is the order on
    // screen and a new row only needs to be put in its place.
    int top = 0;
    top = fundpanel::addRow(this, top, kZuHeCodeRow, m_codeLabel, m_code);
    top = fundpanel::addRow(this, top, kZuHeShownRow, m_nameLabel, m_name);
    top = fundpanel::addRow(this, top, kZuHeShownRow, m_initDateLabel, m_initDate);
    top = fundpanel::addRow(this, top, kZuHeShownRow, m_updateDateLabel, m_updateDate);
    top = fundpanel::addRow(this, top, kZuHeShownRow, m_canUseLabel, m_canUse);
    top = fundpanel::addRow(this, top, kZuHeShownRow, m_minLabel, m_min);
    fundpanel::addRow(this, top, kZuHeAmountRow, m_amountLabel, m_amount);

    setBackgroundColor(tradeform::backgroundColour());
    CreateToolBar();
}

// The four buttons call the form's methods directly through their lambdas. Refresh is the same
// OnInquireFundCode that a new selection runs, so it starts the whole chain again and also clears
// the typed amount.
void VQJJExtendZuHeTradeView::CreateToolBar() {
    tradeform::placeToolbar(this, m_toolbar, fundpanel::kPanelWidth, [this] {
        return std::vector<std::shared_ptr<UIBarButtonItem>>{
            QMBBarButtonItem::initWithTitle("刷新", kRefreshItemTag, this, [this] { OnInquireFundCode(); }),
            QMBBarButtonItem::initWithTitle("开户", kOpenItemTag, this, [this] { BuildAccount(); }),
            QMBBarButtonItem::initWithTitle("清单", kListItemTag, this, [this] { OnCreateList(); }),
            QMBBarButtonItem::initWithTitle("申购", kApplyItemTag, this, [this] { Trade(); })};
    });
}

void VQJJExtendZuHeTradeView::ShowList() {
    // m_pContentView is weak and stays empty until the page links the grid in LayoutView; until
    // then the list changes without being drawn.
    if (VQJJExtendZuHeContentView* grid = m_pContentView.get()) grid->setGridView(m_ayCodeInfo);
}

// All steps share the one m_stepTimer, so a single invalidate drops whichever step is pending. The
// callback holds a plain this, which is why the destructor has to invalidate the timer as well.
void VQJJExtendZuHeTradeView::After(void (VQJJExtendZuHeTradeView::*step)()) {
    m_stepTimer.start(kStepDelay, false, [this, step] { (this->*step)(); });
}

// ---- choosing a portfolio ---------------------------------------------------------

void VQJJExtendZuHeTradeView::OnSearchViewSel(UIView* sender, int selectIndex) {
    auto* list = dynamic_cast<VQJJExtendZuHeListView*>(sender);
    if (!list) return;
    std::shared_ptr<VQZuHeInfo> info = list->GetZuHeInfoByIndex(selectIndex, true);
    if (!info || !info->IsValid()) return;
    // The info is replaced before the code is compared, so tapping the same portfolio again
    // refreshes what OnRisk and OnLeastInfo show without starting the chain anew.
    m_pInfo = info;
    m_pInfo->print();
    const std::string code = info->code.value_or(std::string());
    if (!zuheAsciiAlnum(code) || code == m_code->text()) return;
    m_code->setText(code);
    m_name->setText(info->name.value_or(std::string()));
    m_min->setText(info->minAmount.value_or(std::string()));
    if (info->updateDate) m_updateDate->setText(*info->updateDate);
    if (info->initDate) m_initDate->setText(*info->initDate);
    DealInputData(m_code.get(), 0);
}

// Only the code field can start the chain, and only when its text differs from preString; any
// other field just gives up the focus. The second argument is not used.
void VQJJExtendZuHeTradeView::DealInputData(UITextField* field, int) {
    if (!field) return;
    if (field == m_code.get() && field->tag() == kCodeTag && m_code->text() != m_code->preString) OnInquireFundCode();
    field->resignFirstResponder();
}

bool VQJJExtendZuHeTradeView::shouldChangeCharactersInRange(UITextField* textField, NSRange range,
                                                            const std::string& replacement) {
    return tradeform::acceptTyped(textField, range, replacement);
}

bool VQJJExtendZuHeTradeView::textFieldShouldReturn(UITextField* textField) {
    DealInputData(textField, 1);
    return true;
}

// ---- the chain --------------------------------------------------------------------

void VQJJExtendZuHeTradeView::OnInquireFundCode() {
    // A step still waiting belongs to the previous portfolio's chain and would send its request
    // between those of the new one, so it is dropped before anything else.
    m_stepTimer.invalidate();
    m_nNeedOpenAccountGS.reset();
    ClearInterface();
    m_ayCodeInfo.clear();
    const std::string code = m_code->text();
    // The field and m_pInfo are set at different moments in OnSearchViewSel, so they are compared
    // before a request is made from both. When they disagree, the emptied list is shown and
    // nothing is sent.
    if (code.empty() || !m_pInfo || !zuheSameText(code, m_pInfo->code.value_or(std::string()))) {
        ShowList();
        return;
    }
    if (m_pInfo->listCodeInfo && !m_pInfo->listCodeInfo->empty()) {
        // The title row needs kCellCount entries because the replies write into it by cell index.
        // The five blank titles are filled from row 0 of the 612 and 624 replies; the amount title
        // is in neither, so the one given here stays.
        m_ayCodeInfo.push_back({"基金代码", "权重", "申购金额", "", "", "", "", ""});
        for (const auto& component : *m_pInfo->listCodeInfo) {
            // Component rows are made here and nowhere else: the replies only fill rows that
            // already exist. A portfolio without listCodeInfo therefore has no components, and the
            // next step stops with kNoList.
            std::vector<std::string> row(kCellCount);
            row[kCodeCell] = component->code.value_or(std::string());
            row[kWeightCell] = component->weight.value_or(std::string());
            m_ayCodeInfo.push_back(std::move(row));
        }
    }
    // The components of another portfolio never stay in the grid.
    ShowList();
    InquireZuHeFundData data{};
    data.m_nKey = GetRequesterKey();
    SetRecordField(data.m_portfolioCode, code);
    // The type travels as the number itself in a single byte, not as its digit character; a
    // missing or non-numeric type becomes 0.
    data.m_type[0] = static_cast<char>(std::atoi(m_pInfo->type.value_or(std::string()).c_str()));
    m_strSending.Empty();
    SendWritten(QMBExchangeDealRequest::JJInquireZuHeFundData(&data, &m_strSending));
}

// Starts at row 1 to leave out the titles. Each six-character code takes 7 bytes with its
// semicolon, so kMaxCodeList of 511 holds exactly 73 of them and a 74th makes SendCodeList refuse
// the list.
std::string VQJJExtendZuHeTradeView::CodeListText() const {
    std::string codes;
    for (std::size_t i = 1; i < m_ayCodeInfo.size(); ++i) codes += m_ayCodeInfo[i][kCodeCell] + ";";
    return codes;
}

bool VQJJExtendZuHeTradeView::SendWritten(std::int32_t nWritten) {
    // A writer result of 0 or less means there is no request to send; the buffer is emptied so
    // that no part of one stays behind in m_strSending.
    if (nWritten <= 0) {
        m_strSending.Empty();
        OrvMsgBox(fundpanel::kUnsendable);
        return false;
    }
    OnSendDataState();
    return true;
}

template <class Data>
void VQJJExtendZuHeTradeView::SendCodeList(std::int32_t (*write)(const Data*, QMBCHqDataBuffer*)) {
    // A size of 1 is the title row alone. Every early return here also ends the chain at this
    // step, because the following step is started by the reply to this request.
    if (m_ayCodeInfo.size() <= 1) {
        OrvMsgBox(kNoList);
        return;
    }
    Data data{};
    data.m_nKey = GetRequesterKey();
    if (!zuheServerField(data.m_text, CodeListText(), kMaxCodeList, kCodesTooLong)) return;
    m_strSending.Empty();
    SendWritten(write(&data, &m_strSending));
}

void VQJJExtendZuHeTradeView::OnInquireFundAccount() {
    SendCodeList(&QMBExchangeDealRequest::JJBatchInquireJJZHData);
}

std::optional<BatchJJBuildAccountData> VQJJExtendZuHeTradeView::MakeBuildAccount() const {
    if (!m_pInfo || !m_nNeedOpenAccountGS) return std::nullopt;
    std::string companies = *m_nNeedOpenAccountGS;
    // The stored text has a line break after each company for the alert; the record takes the same
    // entries run together, so "01,A;" and "02,B;" on two lines become "01,A;02,B;". The stored
    // text itself stays as it was.
    for (std::size_t at; (at = companies.find("\r\n")) != std::string::npos;) companies.erase(at, 2);
    BatchJJBuildAccountData data{};
    data.m_nKey = GetRequesterKey();
    if (!zuheServerField(data.m_text, companies, kMaxCompanyList, kCompaniesTooLong)) return std::nullopt;
    return data;
}

// Asked before a confirmation opens, so that the customer is not made to confirm something whose
// header cannot be written.
bool VQJJExtendZuHeTradeView::CanWriteRequest() {
    if (QMBExchangeDealRequest::CanWriteHeader(QMBExchangeDealRequest::HeaderKind::Common, HEADER_NO_ACTIVECODE))
        return true;
    OrvMsgBox(fundpanel::kUnsendable);
    return false;
}

void VQJJExtendZuHeTradeView::OnInquireFundCodeList() {
    SendCodeList(&QMBExchangeDealRequest::JJBatchInquireFundDataEx);
}

void VQJJExtendZuHeTradeView::OnInquireFundCanUse() {
    m_strSending.Empty();
    SendWritten(QMBExchangeDealRequest::JJInquireMoney(&m_strSending, GetRequesterKey()));
}

int VQJJExtendZuHeTradeView::GetFundCodeListIndexByCode(const std::string& code) const {
    // Row 0 holds titles, so a valid result is at least 1 and callers can use it directly as an
    // index. If a code occurs twice, the first row is returned.
    if (code.size() != 6 || m_ayCodeInfo.size() < 2) return -1;
    for (std::size_t i = 1; i < m_ayCodeInfo.size(); ++i)
        if (zuheSameText(m_ayCodeInfo[i][kCodeCell], code)) return static_cast<int>(i);
    return -1;
}

namespace {

// The reply's rows into the list: the title row into row 0 (made when the
// list is empty), every other row into the component of its code. Each pair
// is (reply column, list cell).
template <class Form>
void zuheApplyRows(Form& form, const QMBCJyDataParse& reply, std::int32_t codeColumn,
                   const std::vector<std::pair<std::int32_t, std::size_t>>& cells) {
    std::int32_t largest = codeColumn;
    for (const auto& [column, cell] : cells) largest = std::max(largest, column);
    for (std::size_t r = 0; r < reply.m_ayRetGrid.size(); ++r) {
        const QMBJyGridRow& row = reply.m_ayRetGrid[r];
        // A row must reach the largest wanted column or it is skipped whole, so a component is
        // never half updated: with largest 5, a row of 5 cells is passed over and one of 6 is
        // taken.
        if (static_cast<std::int64_t>(row.size()) <= largest) continue;
        int target = 0;
        if (r == 0) {
            if (form.m_ayCodeInfo.empty()) form.m_ayCodeInfo.emplace_back(Form::kCellCount);
        } else {
            // Reply rows may come in any order and may hold codes the list does not have; those
            // are ignored. If two reply rows carry the same code, the later one overwrites the
            // earlier.
            target = form.GetFundCodeListIndexByCode(replycells::text(row, codeColumn));
            if (target < 0) continue;
        }
        auto& to = form.m_ayCodeInfo[static_cast<std::size_t>(target)];
        to[Form::kCodeCell] = replycells::text(row, codeColumn);
        for (const auto& [column, cell] : cells) to[cell] = replycells::text(row, column);
    }
}

}  // namespace

void VQJJExtendZuHeTradeView::OnDealZuHeCode(const QMBCJyDataParse& reply) {
    const std::int32_t code = replycells::column(reply, "JJDMIndex");
    const std::int32_t weight = replycells::column(reply, "QZIndex");
    const std::int32_t mark = replycells::column(reply, "ExKeyIndex");
    // With any of the three columns missing the list keeps the weights it got from the portfolio
    // info, and the chain still goes on.
    if (code >= 0 && weight >= 0 && mark >= 0) {
        zuheApplyRows(*this, reply, code, {{weight, kWeightCell}, {mark, kMarkCell}});
        ShowList();
    }
    After(&VQJJExtendZuHeTradeView::OnInquireFundAccount);
}

std::string VQJJExtendZuHeTradeView::OnDealFundGSInfo(const QMBCJyDataParse& reply) {
    const std::int32_t code = replycells::column(reply, "JJGSDM");
    const std::int32_t name = replycells::column(reply, "JJGSMC");
    std::string text;
    // Without both columns the text is empty, which OnCommNotify takes as no company to open.
    if (code < 0 || name < 0) return text;
    for (std::size_t r = 1; r < reply.m_ayRetGrid.size(); ++r) {
        const QMBJyGridRow& row = reply.m_ayRetGrid[r];
        if (!replycells::inside(row, code) || !replycells::inside(row, name)) continue;
        text += replycells::text(row, code) + "," + replycells::text(row, name) + ";\r\n";
    }
    return text;
}

void VQJJExtendZuHeTradeView::OnDealFundCodeList(const QMBCJyDataParse& reply) {
    const std::int32_t code = replycells::column(reply, "JJDMIndex");
    const std::int32_t company = replycells::column(reply, "JJGSDM");
    const std::int32_t name = replycells::column(reply, "JJMCIndex");
    const std::int32_t price = replycells::column(reply, "PriceIndex");
    const std::int32_t state = replycells::column(reply, "JJSTATEINDEX");
    // All five columns are needed before any is taken over. If one is missing, the company cells
    // stay blank and Trade later names those funds as not found.
    if (code >= 0 && company >= 0 && name >= 0 && price >= 0 && state >= 0) {
        zuheApplyRows(*this, reply, code,
                      {{company, kCompanyCell}, {name, kNameCell}, {price, kPriceCell}, {state, kStateCell}});
        ShowList();
    }
    After(&VQJJExtendZuHeTradeView::OnInquireFundCanUse);
}

std::string VQJJExtendZuHeTradeView::OnDealGridErrorInfo(const QMBCJyDataParse& reply) {
    const QMBJyGrid& grid = reply.m_ayRetGrid;
    if (grid.empty()) return {};
    std::vector<std::string> titles;
    for (std::size_t c = 0; c < grid.front().size(); ++c)
        titles.push_back(replycells::text(grid.front(), static_cast<std::int32_t>(c)));
    std::string text;
    for (std::size_t r = 1; r < grid.size(); ++r) {
        const QMBJyGridRow& row = grid[r];
        // A cell past the titles is shown without one rather than lost.
        for (std::size_t c = 0; c < row.size(); ++c)
            text += (c < titles.size() ? titles[c] : std::string()) + ":" +
                    replycells::text(row, static_cast<std::int32_t>(c)) + "\r\n";
        text += "\r\n";
    }
    // Every row past the titles adds at least its closing line break, so the text is empty here
    // only for a reply with titles alone; the titles are then shown with nothing after the colon.
    // A reply without any row returned an empty text at the top.
    if (text.empty())
        for (const std::string& title : titles) text += title + ":\r\n";
    return text;
}

// ---- the buttons ------------------------------------------------------------------

void VQJJExtendZuHeTradeView::ShowOpenAccountAlert(const char* format) {
    // The companies the alert names are the ones opened, whatever the
    // chain finds before "确定" and its 0.1 s.
    const std::optional<BatchJJBuildAccountData> data = MakeBuildAccount();
    // Whichever of the two fails has already shown its reason, or there was nothing to open, so no
    // message is added here.
    if (!data || !CanWriteRequest()) return;
    QMBConfirmation confirmation;
    confirmation.message = zuheFill(format, m_nNeedOpenAccountGS.value_or(std::string()));
    confirmation.alignment = 0;
    confirmation.tag = kOpenAccountAlert;
    confirmation.texts.notSent = kOpenNotSent;
    confirmation.texts.notConnected = kOpenNotConnected;
    confirmation.texts.stale = kOpenStale;
    confirmation.texts.waiting = kOpenWaiting;
    confirmation.texts.unknown = kOpenUnknown;
    confirmation.delay = kStepDelay;
    // The lambda owns a copy of the record, so a chain restarted in the meantime cannot change
    // what is sent. The key put in by MakeBuildAccount is replaced by the request's own key at the
    // moment of writing.
    Confirmed().Confirm(this, std::move(confirmation), [record = *data](QMBMoneyRequest& request) {
        BatchJJBuildAccountData keyed = record;
        keyed.m_nKey = request.Key();
        return QMBExchangeDealRequest::JJBatchJJBuildAccountData(&keyed, &request) > 0;
    });
}

// Works from the companies the last 620 or 621 reply left in m_nNeedOpenAccountGS; it does not ask
// the server again.
void VQJJExtendZuHeTradeView::BuildAccount() {
    if (m_nNeedOpenAccountGS)
        ShowOpenAccountAlert(kOpenAgainFmt);
    else
        OrvMsgBox(kNothingToOpen);
}

void VQJJExtendZuHeTradeView::OnCreateList() {
    if (m_code->text().empty()) {
        OrvMsgBox(kBadCode);
        return;
    }
    const ZuHeUnits amount = zuheParseUnits(m_amount->text());
    // An empty field reads as 0. Until the money reply has filled m_canUse, every positive amount
    // is therefore refused, and a missing minimum sets no lower bound above 0.
    if (amount > zuheParseUnits(m_canUse->text()) || amount < zuheParseUnits(m_min->text())) {
        OrvMsgBox(kBadAmount);
        return;
    }
    // Works on the exact units: 12.345 is 12345000000, leaves 5000000 over a whole cent and is
    // refused, while 12.340 passes.
    if (amount % kZuHeCent != 0) {
        OrvMsgBox(kAmountCents);
        return;
    }
    if (m_ayCodeInfo.size() <= 1) {
        OrvMsgBox(kNoComponents);
        return;
    }
    // Each part cut to the cent; the cents lost go to the largest weight.
    const ZuHeUnits cents = amount / kZuHeCent;
    // Weights are percentages in the same billionths, so 33.3 is 33300000000 and is divided by 100
    // in those units.
    const ZuHeUnits percent = 100 * kZuHeScale;
    ZuHeUnits weightSum = 0;
    ZuHeUnits partsSum = 0;
    std::size_t largest = 1;
    ZuHeUnits largestWeight = 0;
    std::vector<ZuHeUnits> parts(m_ayCodeInfo.size(), 0);
    for (std::size_t i = 1; i < m_ayCodeInfo.size(); ++i) {
        const ZuHeUnits weight = zuheParseUnits(m_ayCodeInfo[i][kWeightCell]);
        // For 100.01 over weights 33.3, 33.3 and 33.4 there are 10001 cents, and the parts are cut
        // to 3330, 3330 and 3340, which is 10000 in all and one cent short.
        parts[i] = zuheMulDivFloor(cents, weight, percent);
        weightSum += weight;
        partsSum += parts[i];
        // The first component is always taken, so largest names a real row even if all weights are
        // 0. The comparison is strict, so among equal weights the earliest gets the lost cents.
        if (i == 1 || weight > largestWeight) {
            largest = i;
            largestWeight = weight;
        }
    }
    // The whole, rounded half up to the cent.
    const ZuHeUnits whole = cents * (weightSum / percent) +
                            zuheFloorDiv(2 * cents * (weightSum % percent) + percent, 2 * percent);
    // In the example the whole is 10001, so the third part becomes 3341, or 33.41. Cutting only
    // lowers the parts, so the difference is never negative. The whole follows the weights, not
    // the amount: weights adding up to 99.9 give 9991 cents of the 10001, and the rest is not
    // handed out.
    if (whole > partsSum) parts[largest] += whole - partsSum;
    bool zero = false;
    for (std::size_t i = 1; i < m_ayCodeInfo.size(); ++i) {
        m_ayCodeInfo[i][kAmountCell] = zuheCentsText(parts[i]);
        // Small amounts can end here too: 0.01 over two weights of 50 is cut to 0 and 0, the first
        // gets the lost cent and the second stays at 0.00.
        zero = zero || parts[i] <= 0;
    }
    // A split with a part of nothing is shown but is no list to subscribe.
    m_nCreateApplyList = zero ? 0 : 1;
    if (zero) OrvMsgBox(kZeroItem);
    ShowList();
}

bool VQJJExtendZuHeTradeView::CheckCodeAndList() const {
    if (m_code->text().empty()) {
        OrvMsgBox(kBadCode);
        return false;
    }
    if (m_ayCodeInfo.size() <= 1) {
        OrvMsgBox(kNoComponents);
        return false;
    }
    return true;
}

bool VQJJExtendZuHeTradeView::CheckMarkAndGenerated() const {
    // Reads row 1 without a size test, so CheckCodeAndList must have passed before. The first
    // component's mark stands for the whole list, as it is the one MakeApply sends.
    if (m_ayCodeInfo[1][kMarkCell].empty()) {
        OrvMsgBox(kNoMark);
        return false;
    }
    if (m_nCreateApplyList == 0) {
        OrvMsgBox(kNotGenerated);
        return false;
    }
    return true;
}

void VQJJExtendZuHeTradeView::Trade() {
    if (!CheckCodeAndList()) return;
    // Companies still without an account come before all checks of the list: the opening is
    // offered instead of the batch, and the customer has to press the button again afterwards.
    if (m_nNeedOpenAccountGS && m_nNeedOpenAccountGS->size() > 1) {
        ShowOpenAccountAlert(kOpenAgainFmt);
        return;
    }
    if (!CheckMarkAndGenerated()) return;
    const std::string& codeTitle = m_ayCodeInfo[0][kCodeCell];
    const std::string& nameTitle = m_ayCodeInfo[0][kNameCell];
    const std::string& amountTitle = m_ayCodeInfo[0][kAmountCell];
    const std::string& priceTitle = m_ayCodeInfo[0][kPriceCell];
    std::string confirmation = kApplyHead;
    std::string missing;
    for (std::size_t i = 1; i < m_ayCodeInfo.size(); ++i) {
        const auto& row = m_ayCodeInfo[i];
        confirmation += codeTitle + ":" + row[kCodeCell] + "\r\n" + nameTitle + ":" + row[kNameCell] + "\r\n" +
                        amountTitle + ":" + row[kAmountCell] + "\r\n" + priceTitle + ":" + row[kPriceCell] +
                        "\r\n\r\n";
        // The company cell is filled by the 624 reply alone, so a blank one shows that the fund's
        // details did not arrive. All such funds are gathered first to be named in one message.
        if (row[kCompanyCell].empty()) missing += row[kCodeCell] + "\r\n";
    }
    if (!missing.empty()) {
        OrvMsgBox((std::string(kMissingFunds) + missing).c_str());
        return;
    }
    // The record is built before the confirmation opens, so a list that does not fit is refused
    // before the customer is asked to agree to it.
    const std::optional<BatchJJApplyFundData> data = MakeApply();
    if (!data || !CanWriteRequest()) return;
    QMBConfirmation alert;
    alert.message = std::move(confirmation);
    alert.alignment = 0;
    alert.tag = kApplyAlert;
    alert.delay = kStepDelay;
    alert.texts.unknown = kApplyUnknown;
    alert.texts.notSent = kApplyNotSent;
    alert.texts.notConnected = kApplyNotConnected;
    // What the confirmation shows is what goes, whatever the list shows by then.
    Confirmed().Confirm(this, std::move(alert), [record = *data](QMBMoneyRequest& request) {
        // The held record stays unchanged; only this copy gets the key of the request that is
        // really being written.
        BatchJJApplyFundData keyed = record;
        keyed.m_nKey = request.Key();
        return QMBExchangeDealRequest::JJBatchJJApplyFundData(&keyed, &request) > 0;
    });
}

std::optional<BatchJJApplyFundData> VQJJExtendZuHeTradeView::MakeApply() const {
    std::string items;
    for (std::size_t i = 1; i < m_ayCodeInfo.size(); ++i) {
        const std::string& code = m_ayCodeInfo[i][kCodeCell];
        if (!fundpanel::batchCellFits(code)) {
            OrvMsgBox(fundpanel::kUnsendable);
            return std::nullopt;
        }
        // Each item is "code,amount;", for example "000001,33.30;". The amounts are the cells
        // written by the last split, not the present text of the amount field.
        items += code + "," + m_ayCodeInfo[i][kAmountCell] + ";";
    }
    BatchJJApplyFundData data{};
    data.m_nKey = GetRequesterKey();
    // The second field is not tried once the first has failed, so one message is shown at most.
    if (!zuheServerField(data.m_text, items, kMaxItemList, kItemsTooLong) ||
        !zuheServerField(data.m_keyId, m_ayCodeInfo[1][kMarkCell], kMaxMarkBytes, kMarkTooLong))
        return std::nullopt;
    return data;
}

// Takes back the permission to subscribe together with the amounts, but keeps the components,
// weights and marks. After a 622 reply the same portfolio can thus be split again without new
// look-ups, while the old split cannot be sent a second time.
void VQJJExtendZuHeTradeView::ClearInterface() {
    QMBUIBaseTradeView::ClearInterface();
    m_nCreateApplyList = 0;
    if (m_amount) m_amount->setText("");
    for (std::size_t i = 1; i < m_ayCodeInfo.size(); ++i) m_ayCodeInfo[i][kAmountCell].clear();
    ShowList();
}

// A missing portfolio, a missing text and an empty one all lead to the same standard message;
// OnLeastInfo works the same way.
void VQJJExtendZuHeTradeView::OnRisk() {
    const std::string text = m_pInfo ? m_pInfo->riskInfo.value_or(std::string()) : std::string();
    OrvMsgBox(text.empty() ? kNoRisk : text.c_str());
}

void VQJJExtendZuHeTradeView::OnLeastInfo() {
    const std::string text = m_pInfo ? m_pInfo->latestInfo.value_or(std::string()) : std::string();
    OrvMsgBox(text.empty() ? kNoLatest : text.c_str());
}

// ---- replies ----------------------------------------------------------------------

std::uint32_t VQJJExtendZuHeTradeView::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    // A reply that AcceptReply does not hand over changes nothing in the form.
    const QMBCJyDataParse* reply = AcceptReply(wParam);
    if (!reply) return 0;
    if (reply->IsAction("612")) {
        OnDealZuHeCode(*reply);
    } else if (reply->IsAction("620")) {
        std::string companies = OnDealFundGSInfo(*reply);
        // Even a row with blank code and name gives ",;" and a line break, 4 characters, so this
        // test is true as soon as one company row was read.
        if (companies.size() >= 3) {
            m_nNeedOpenAccountGS = std::move(companies);
            // No next step is started in this branch: the chain waits for the opening and goes on
            // from the 621 reply.
            ShowOpenAccountAlert(kOpenAskFmt);
        } else {
            m_nNeedOpenAccountGS.reset();
            After(&VQJJExtendZuHeTradeView::OnInquireFundCodeList);
        }
    } else if (reply->IsAction("621")) {
        std::string companies = OnDealFundGSInfo(*reply);
        if (companies.size() >= 3) {
            // The companies named by this reply replace the earlier ones, so the open button then
            // offers just these. Unlike after 620, the chain goes on in both cases.
            m_nNeedOpenAccountGS = std::move(companies);
            OrvMsgBox7(zuheFill(kOpenFailedFmt, OnDealGridErrorInfo(*reply)), nullptr,
                       std::vector<std::string>{kOrvButtonOK}, 0, kOpenFailedAlert);
        } else {
            m_nNeedOpenAccountGS.reset();
        }
        After(&VQJJExtendZuHeTradeView::OnInquireFundCodeList);
    } else if (reply->IsAction("624")) {
        OnDealFundCodeList(*reply);
    } else if (reply->IsJJInquireMoney()) {
        const std::int32_t usable = replycells::column(*reply, "UsableIndex");
        for (std::size_t i = 1; i < reply->m_ayRetGrid.size(); ++i) {
            const QMBJyGridRow& row = reply->m_ayRetGrid[i];
            // With several rows the last one that has the column stays in the field. OnCreateList
            // later reads this text back as a number.
            if (replycells::inside(row, usable)) m_canUse->setText(replycells::text(row, usable));
        }
    } else if (reply->IsAction("622")) {
        const std::string result = OnDealGridErrorInfo(*reply);
        // The result grid is preferred because it speaks for each fund; the reply's error message
        // is used only when the grid gives no text.
        const std::string message = result.empty() ? ReplyShownText(*reply, "ErrorMessage") : result;
        if (!message.empty()) OrvMsgBox(message.c_str());
        ClearInterface();
    }
    return 0;
}

// ---- the page ---------------------------------------------------------------------

void VQJJExtendZuHeApplyView::setFrame(CGRect frame) {
    QMBUIBaseTradeView::setFrame(frame);
    LayoutView();
}

void VQJJExtendZuHeApplyView::LayoutView() {
    const CGSize size = bounds().size;
    const CGRect form = CGRectMake(0, 0, kFormWidth, kFormHeight);
    // The sizes are held at 0 or more: a page 300 wide would otherwise give the grid a width of
    // -20.
    const CGRect grid = CGRectMake(kFormWidth, 0, std::max(0.0, size.width - kFormWidth), kFormHeight);
    const CGRect list = CGRectMake(0, kFormHeight, size.width, std::max(0.0, size.height - kFormHeight));
    // The three panes are made together, so m_trade alone tells whether they exist.
    if (m_trade) {
        m_trade->setFrame(form);
        m_content->setFrame(grid);
        m_list->setFrame(list);
        return;
    }
    m_trade = New<VQJJExtendZuHeTradeView>(form);
    m_content = New<VQJJExtendZuHeContentView>(grid);
    m_content->setPageType(static_cast<std::int32_t>(kPageType));
    m_list = New<VQJJExtendZuHeListView>(list);
    m_list->setPageType(kListPageType);
    m_list->setSearchZuHeType(kPortfolioType);
    m_list->setMaxShowRows(10);
    // These two links join the panes: taps in the list reach the form's OnSearchViewSel, and the
    // form's ShowList reaches the grid. Without the first no chain starts; without the second the
    // grid stays blank.
    m_list->delegate = m_trade.get();
    m_trade->m_pContentView = m_content.get();
    addSubview(m_trade);
    addSubview(m_content);
    addSubview(m_list);
}

void VQJJExtendZuHeApplyView::viewDidAppear(bool animated) {
    QMBUIBaseTradeView::viewDidAppear(animated);
    // The panes do not exist before the first LayoutView, so each one is tested before the call is
    // passed on.
    if (m_content) m_content->viewDidAppear(animated);
    if (m_list) m_list->viewDidAppear(animated);
    if (m_trade) m_trade->viewDidAppear(animated);
}

// Passes the call on in the reverse order of viewDidAppear, with the base class last.
void VQJJExtendZuHeApplyView::viewDidDisappear(bool animated) {
    if (m_trade) m_trade->viewDidDisappear(animated);
    if (m_list) m_list->viewDidDisappear(animated);
    if (m_content) m_content->viewDidDisappear(animated);
    QMBUIBaseTradeView::viewDidDisappear(animated);
}

// Only the maker function is registered here; a page is built each time that function is called.
void RegisterFundPortfolioApplyScreens() {
    QMBUIBaseJYClientList::RegisterTradeScreen(VQJJExtendZuHeApplyView::kPageType, zuheApplyMakeScreen);
}
