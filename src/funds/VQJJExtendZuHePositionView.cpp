/*
 * Shows the fund positions of the portfolio picked in the list and redeems all their available
 * shares in one batch. A selection stores the portfolio code in the query and loads the page;
 * building the grid then starts a delayed share query, whose reply lowers the available figures in
 * the kept rows. Operator builds the redemption from those same rows, and its reply sets the
 * figures to zero and schedules a reload. RequestChiCang ties this together: at 1 a grid build
 * starts the share query, and OnResetFundValue holds it at 0 during its own redraw.
 */
#include "funds/VQJJExtendZuHePositionView.h"

#include "funds/FundPanelSupport.h"
#include "funds/VQJJExtendZuHeApplyView.h"
#include "funds/VQJJExtendZuHeListView.h"

#include "comm/FundRequestRecords.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/RequestText.h"
#include "platform/ui/OrvMsgBox.h"
#include "platform/TextCodec.h"
#include "shell/QMBBarButtonItem.h"
#include "comm/ReplyCells.h"
#include "shell/QMBConfirmedRequests.h"
#include "trade/RequestField.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

using platform::MsgParam;
using platform::utf8ToGb18030;

namespace {

// A share figure as a decimal: sign, whole digits without leading zeros,
// fraction digits without trailing zeros. Text after the number is ignored
// and no number reads as 0, as a cell is read for its value.
struct PositionShares {
    // False for zero, however it was written, so "-0.00" and "0" compare equal.
    bool negative = false;
    // Empty when the number is below one: "0.5" has no whole digits and the fraction "5".
    std::string whole;
    std::string fraction;
};

// Reads blanks, one optional sign, digits, then a point with more digits, and stops at the first
// character that does not fit. " -007.50" gives negative, "7" and "5".
PositionShares positionSharesOf(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    PositionShares out;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) out.negative = text[at++] == '-';
    const auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    while (digit(at)) out.whole.push_back(text[at++]);
    if (at < text.size() && text[at] == '.')
        for (++at; digit(at);) out.fraction.push_back(text[at++]);
    // For "000" the search finds nothing and returns npos; min turns that into the length, so all
    // the zeros are erased.
    out.whole.erase(0, std::min(out.whole.find_first_not_of('0'), out.whole.size()));
    while (!out.fraction.empty() && out.fraction.back() == '0') out.fraction.pop_back();
    if (out.whole.empty() && out.fraction.empty()) out.negative = false;
    return out;
}

// -1, 0 or 1 as a is below, equal to or above b, exactly.
int positionCompareShares(std::string_view a, std::string_view b) {
    // The digits are compared as text and never turned into floating point, so long figures are
    // not rounded.
    const PositionShares x = positionSharesOf(a);
    const PositionShares y = positionSharesOf(b);
    // Zero is never negative here, so differing signs settle the order alone.
    if (x.negative != y.negative) return x.negative ? -1 : 1;
    int magnitude = 0;
    // Without leading zeros the longer whole part is the larger, so "1000" beats "999". Fractions
    // compare from the left: "5" is above "45", as 0.5 is above 0.45.
    if (x.whole.size() != y.whole.size())
        magnitude = x.whole.size() < y.whole.size() ? -1 : 1;
    else if (const int c = x.whole.compare(y.whole); c != 0)
        magnitude = c < 0 ? -1 : 1;
    else if (const int f = x.fraction.compare(y.fraction); f != 0)
        magnitude = f < 0 ? -1 : 1;
    // Among negative numbers the larger magnitude is the smaller value: -5 against -3 has
    // magnitude 1 and returns -1.
    return x.negative ? -magnitude : magnitude;
}

// An empty cell, text without a number, zero and negative figures all count as no shares.
bool positionHasShares(std::string_view shares) { return positionCompareShares(shares, "0") > 0; }

// The server's bytes of a text; none when it has no GBK form.
std::optional<std::string> positionServerText(const std::string& utf8) { return utf8ToGb18030(utf8); }

}  // namespace

// ---- the query ----------------------------------------------------------------------

void VQJJExtendZuHePositionComm::SearchInfo(std::int32_t) {
    if (m_QuestInfo.m_nKey <= 0 || m_QuestInfo.m_action[0] == '\0') return;
    m_QuestInfo.m_nStartPos = m_StartPos();
    const std::int32_t rows = IsNeedFilterQuest() ? kFilteredRows : m_nRequestRows();
    m_QuestInfo.m_nMaxCount = rows;
    m_QuestInfo.m_nVolume = rows;
    QMBCHqDataBuffer& text = SendingText();
    text.Empty();
    if (QMBExchangeDealRequest::GetQuestDate(&m_QuestInfo, &text, false) <= 0) {
        text.Empty();
        return;
    }
    // Before a portfolio has been chosen vqCode is unset and the request goes out without this
    // field.
    if (vqCode) {
        QMBRequestText tail;
        tail.value("fundpfcode=", positionServerText(*vqCode).value_or(std::string()));
        // If the code cannot be added, the finished header is dropped too; sent alone it would ask
        // without naming the chosen portfolio.
        if (!tail.AppendTo(&text)) {
            text.Empty();
            return;
        }
    }
    OnSendDataState();
}

void VQJJExtendZuHePositionComm::setVqCode(const std::optional<std::string>& code, bool bRequest) {
    vqCode = code;
    if (bRequest) LoadPage();
}

// ---- the pane -----------------------------------------------------------------------

VQJJExtendZuHePositionView::~VQJJExtendZuHePositionView() = default;

void VQJJExtendZuHePositionView::InitData() {
    QMBUIBaseSearchView::InitData();
    // -1 means the column is unknown, which HasPositionColumns refuses. With RequestChiCang at 0,
    // grid builds start no share query until a portfolio is selected.
    KYIndex = JJDMIndex = PfCodeIndex = ExKeyIndex = -1;
    RequestChiCang = 0;
}

void VQJJExtendZuHePositionView::InitComm() {
    AttachComm(std::make_unique<VQJJExtendZuHePositionComm>());
    m_pComm()->SetSearchSimple(kAction);
}

VQJJExtendZuHePositionComm* VQJJExtendZuHePositionView::positionComm() const {
    return dynamic_cast<VQJJExtendZuHePositionComm*>(m_pComm());
}

void VQJJExtendZuHePositionView::viewDidAppear(bool animated) {
    // Calls QMBUIBaseTradeView by name and passes the event to the query itself, if one is
    // attached.
    QMBUIBaseTradeView::viewDidAppear(animated);
    if (m_pComm()) m_pComm()->viewDidAppear(animated);
}

void VQJJExtendZuHePositionView::viewDidDisappear(bool animated) {
    QMBUIBaseTradeView::viewDidDisappear(animated);
    if (m_pComm()) m_pComm()->viewDidDisappear(animated);
}

void VQJJExtendZuHePositionView::OnDealSearchDataEx(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) {
    QMBUIBaseSearchView::OnDealSearchDataEx(pParse, pCom);
    // Only this pane's own page query may set the column numbers; share and redemption replies are
    // read in OnCommNotify.
    if (!pParse || pCom != m_pComm()) return;
    KYIndex = replycells::column(*pParse, "KYIndex");
    JJDMIndex = replycells::column(*pParse, "JJDMIndex");
    PfCodeIndex = replycells::column(*pParse, "PfCodeIndex");
    ExKeyIndex = replycells::column(*pParse, "ExKeyIndex");
}

void VQJJExtendZuHePositionView::CreateAllViews() {
    QMBUIBaseSearchView::CreateAllViews();
    // Runs after the grid is built. Without the flag, the redraw after a share reply would start
    // another query, whose reply would redraw again, without end.
    if (RequestChiCang == 1) m_shareTimer.start(kShareQueryDelay, false, [this] { OnRequestChiCang(); });
}

void VQJJExtendZuHePositionView::CreateToolbar(bool, CGRect frame) {
    // Made once; later calls only move it.
    CreateOwnToolbar(false, frame, [this] {
        return std::vector<std::shared_ptr<platform::UIBarButtonItem>>{
            QMBBarButtonItem::initWithTitle("刷新", kTagLoadPage, this, [this] { LoadPage(); }),
            QMBBarButtonItem::initWithTitle("赎回", kTagRedeem, this, [this] { Operator(); }),
        };
    });
}

// ---- choosing a portfolio ---------------------------------------------------------------

void VQJJExtendZuHePositionView::OnSearchViewSel(UIView* sender, int selectIndex) {
    auto* list = dynamic_cast<VQJJExtendZuHeListView*>(sender);
    if (!list) return;
    // With true, only the row currently selected in the list is accepted, so a late or stale row
    // number gives no portfolio.
    const std::shared_ptr<VQZuHeInfo> info = list->GetZuHeInfoByIndex(selectIndex, true);
    if (!info || !info->IsValid()) return;
    // A missing code becomes an empty string and is left to the digit check on the next line.
    const std::string code = info->code.value_or(std::string());
    if (!IsDigtalChar(code.c_str())) return;
    // Passes false because LoadPage below sends the request; true would load twice. The code and
    // RequestChiCang must both be set before that load, so that the new page is the chosen
    // portfolio's and its grid build asks for shares.
    if (VQJJExtendZuHePositionComm* query = positionComm()) query->setVqCode(code, false);
    RequestChiCang = 1;
    LoadPage();
}

// ---- available shares -------------------------------------------------------------------

bool VQJJExtendZuHePositionView::HasPositionColumns() const {
    const auto& rows = *m_ayGridData();
    if (rows.empty() || KYIndex < 0 || JJDMIndex < 0 || PfCodeIndex < 0 || ExKeyIndex < 0) return false;
    // If the highest column is inside the row, the other three are too: for 3, 1, 7 and 5 only 7
    // is tested. Only the first row is looked at, so later rows need their own check.
    return replycells::inside(rows.front(), std::max({KYIndex, JJDMIndex, PfCodeIndex, ExKeyIndex}));
}

void VQJJExtendZuHePositionView::OnRequestChiCang() {
    const auto& rows = *m_ayGridData();
    if (rows.size() < 2 || !replycells::inside(rows.front(), JJDMIndex) || !replycells::inside(rows.front(), ExKeyIndex))
        return;
    std::string codes;
    // Each code is closed by a semicolon, the last one included.
    for (const auto& row : rows) codes += replycells::cell(row, JJDMIndex) + ";";
    BatchJJInquireGuFenData record{};
    record.m_nKey = GetRequesterKey();
    const std::optional<std::size_t> length = requestfield::write(record.m_text, codes);
    if (!length) return;
    // Too long a list is reported and not cut, since funds left out would later count as having no
    // shares.
    if (*length > kMaxCodeListBytes) {
        OrvMsgBox(kCodeListTooLong);
        return;
    }
    m_strSending.Empty();
    if (QMBExchangeDealRequest::JJBatchJJInquireGuFenData(&record, &m_strSending) <= 0) {
        m_strSending.Empty();
        return;
    }
    OnSendDataState();
}

// Takes available shares by fund code; null stands for no shares at all. A fund missing from the
// map or with an empty figure counts as "0". Figures only go down: a row showing 1000 becomes 800
// for a reply of 800, but stays at 1000 for 1200.
void VQJJExtendZuHePositionView::OnResetFundValue(const std::map<std::string, std::string>* values) {
    if (!HasPositionColumns()) return;
    for (auto& row : *m_ayGridData()) {
        // A row too short for either column is left as it is, because the write below indexes it
        // directly.
        if (!replycells::inside(row, std::max(KYIndex, JJDMIndex))) continue;
        std::string value = "0";
        if (values) {
            const auto found = values->find(replycells::cell(row, JJDMIndex));
            if (found != values->end() && !found->second.empty()) value = found->second;
        }
        std::string& shares = row[static_cast<std::size_t>(KYIndex)];
        // Strictly below, so an equal figure keeps its own spelling: "100.00" is not replaced by
        // "100".
        if (positionCompareShares(value, replycells::cell(row, KYIndex)) < 0) shares = value;
    }
    // Off only while the changed rows are redrawn, so that this build does not ask for shares
    // again; later builds do.
    RequestChiCang = 0;
    GetArrayDataFromReceivedData();
    RequestChiCang = 1;
}

void VQJJExtendZuHePositionView::OnShareReply(const QMBCJyDataParse& reply) {
    const std::int32_t code = replycells::column(reply, "JJDMIndex");
    const std::int32_t shares = replycells::column(reply, "KYIndex");
    // Both columns are needed and must differ, otherwise a fund code would be read as its own
    // share figure.
    if (code < 0 || shares < 0 || code == shares) return;
    const auto needed = static_cast<std::size_t>(std::max(code, shares));
    std::map<std::string, std::string> values;
    const QMBJyGrid& grid = reply.m_ayRetGrid;
    // Starts at 1, so row 0 gives no figure. If a code appears twice, the later row wins.
    for (std::size_t r = 1; r < grid.size(); ++r) {
        // A row must reach the higher column: with columns 1 and 3 it needs at least 4 cells.
        if (grid[r].size() <= needed) continue;
        values[replycells::text(grid[r], code)] =
            replycells::text(grid[r], shares);
    }
    OnResetFundValue(&values);
}

// ---- the one-key redemption -------------------------------------------------------------

std::optional<BatchJJRedeemFundData> VQJJExtendZuHePositionView::MakeRedemption(std::string* confirmation) const {
    if (!HasPositionColumns()) return std::nullopt;
    const auto& rows = *m_ayGridData();
    const auto& titles = *m_ayTitleData();
    const auto title = [&](std::int32_t index) {
        // A missing title only leaves the label empty; it does not stop the redemption.
        return static_cast<std::size_t>(index) < titles.size() ? titles[static_cast<std::size_t>(index)] : std::string();
    };
    std::string items;
    std::string text = kConfirmHead;
    bool any = false;
    for (const auto& row : rows) {
        const std::string shares = replycells::cell(row, KYIndex);
        if (!positionHasShares(shares)) continue;
        const std::string code = replycells::cell(row, JJDMIndex);
        // A separator in a cell would split or add items of the batch.
        if (!fundpanel::batchCellFits(code) || !fundpanel::batchCellFits(shares)) {
            OrvMsgBox(fundpanel::kUnsendable);
            return std::nullopt;
        }
        any = true;
        items += code + "," + shares + ";";
        text += title(JJDMIndex) + ":" + code + "\r\n" + title(KYIndex) + ":" + shares + "\r\n\r\n";
    }
    if (!any) {
        OrvMsgBox(kNoShares);
        return std::nullopt;
    }
    BatchJJRedeemFundData record{};
    record.m_nKey = GetRequesterKey();
    const std::optional<std::size_t> itemBytes = requestfield::write(record.m_text, items);
    // One mark serves the whole batch and comes from the first row, which HasPositionColumns has
    // shown to be long enough.
    const std::optional<std::size_t> markBytes =
        requestfield::write(record.m_keyId, replycells::cell(rows.front(), ExKeyIndex));
    if (!itemBytes || !markBytes) {
        OrvMsgBox(fundpanel::kUnsendable);
        return std::nullopt;
    }
    if (*itemBytes > kMaxItemListBytes) {
        OrvMsgBox(kItemListTooLong);
        return std::nullopt;
    }
    if (*markBytes > kMaxMarkBytes) {
        OrvMsgBox(kMarkTooLong);
        return std::nullopt;
    }
    // Tried before the user is asked, so nobody confirms a request whose header cannot be written.
    if (!QMBExchangeDealRequest::CanWriteHeader(QMBExchangeDealRequest::HeaderKind::Common, HEADER_NO_ACTIVECODE)) {
        OrvMsgBox(kNotWritten);
        return std::nullopt;
    }
    // Filled only on success, so the caller's string is untouched when nothing is returned.
    if (confirmation) *confirmation = std::move(text);
    return record;
}

void VQJJExtendZuHePositionView::Operator() {
    if (!IsCanTrade(true, nullptr)) return;
    // Nothing shown, nothing to say.
    if (m_ayGridData()->empty()) return;
    // MakeRedemption makes the same check but returns without a message; testing here tells the
    // user why nothing happens.
    if (!HasPositionColumns()) {
        OrvMsgBox(kIncompleteColumns);
        return;
    }
    std::string text;
    const std::optional<BatchJJRedeemFundData> record = MakeRedemption(&text);
    // The failing step in MakeRedemption has already shown its own message.
    if (!record) return;
    QMBConfirmation confirmation;
    confirmation.message = std::move(text);
    confirmation.texts = QMBConfirmedTexts{kNotWritten, kNotSent, kStale, kWaiting, kUnknown, kNotConnected};
    // "确定" hands it on at once; a reload while the alert is open changes nothing of it.
    confirmation.delay = 0;
    // The record is captured by value, so it does not depend on the rows or this function's locals
    // when the user answers.
    Confirmed().Confirm(this, std::move(confirmation), [redemption = *record](QMBMoneyRequest& out) {
        BatchJJRedeemFundData keyed = redemption;
        // The confirmed request has its own key, which replaces the one MakeRedemption filled in.
        // The captured record is const here, hence the second copy.
        keyed.m_nKey = out.Key();
        return QMBExchangeDealRequest::JJBatchJJRedeemFundData(&keyed, &out) > 0;
    });
}

void VQJJExtendZuHePositionView::OnRedeemReply(const QMBCJyDataParse& reply) {
    std::string text = VQJJExtendZuHeTradeView::OnDealGridErrorInfo(reply);
    // The grid's error text comes first; the reply's ErrorMessage is used only when that is empty.
    if (text.empty()) text = ReplyShownText(reply, "ErrorMessage");
    if (!text.empty()) OrvMsgBox(text.c_str());
    // Zeroes the positive figures, so until fresh data arrives another press of the redeem button
    // finds no shares in these rows.
    OnResetFundValue(nullptr);
    // OnResetFundValue returns early when columns are missing and then leaves the flag alone;
    // setting it here makes the reloaded page ask for shares in that case too.
    RequestChiCang = 1;
    m_reloadTimer.start(kReloadDelay, false, [this] { LoadPage(); });
}

// ---- replies ------------------------------------------------------------------------

std::uint32_t VQJJExtendZuHePositionView::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = AcceptReply(wParam);
    // 1 means the message was not taken as a reply for this pane. An accepted reply returns 0 even
    // when its action is neither of the two.
    if (!reply) return 1;
    if (reply->IsAction("625"))
        OnShareReply(*reply);
    else if (reply->IsAction("623"))
        OnRedeemReply(*reply);
    return 0;
}

void VQJJExtendZuHePositionView::OnDealError(std::int32_t nErrorNo) {
    if (QMBExchangeDealRequest::IsExitError(nErrorNo)) {
        OnNeedLoginout(1);
        return;
    }
    // Any error other than an exit error schedules the share query again, without looking at
    // RequestChiCang; OnRequestChiCang itself stops when the rows cannot supply the codes.
    m_shareTimer.start(kShareQueryDelay, false, [this] { OnRequestChiCang(); });
}
