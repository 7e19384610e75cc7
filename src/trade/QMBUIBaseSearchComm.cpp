/*
 * Runs one paged query over the trade connection, from writing the request to splitting the reply
 * into titles and rows. A setter stores form, action and key, SearchInfo writes the text and marks
 * it pending, OnRequestData sends it when the connection is up, and OnCommNotify takes the reply.
 * The paging position ties the two halves together: it goes into the request and later decides
 * whether the reply's first row is read as titles. The query must therefore be set up and
 * registered through viewDidAppear before a page is loaded. The two subclasses at the end read
 * extra column numbers from the first page and use them to rewrite cells of the data rows.
 */
#include "trade/QMBUIBaseSearchComm.h"

#include "comm/CommGlobals.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/ReplyCells.h"
#include "comm/RequestText.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "trade/TradePages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using platform::LifetimeWatch;
using platform::MsgParam;

namespace {

// The alerts at the ends of the pages go by themselves after 2 seconds.
constexpr int kSearchAlertCentred = 1;
constexpr std::uint32_t kSearchAlertTwoSeconds = 257;

// The trade pages whose request lines name the account.
constexpr std::int32_t kSearchTransferFlowPage = tradepage::kAllocationQuery;
constexpr std::int32_t kSearchFundTransferPage = tradepage::kFundTransferHistory;
constexpr std::int32_t kSearchFundCollectPage = tradepage::kFundCollect;

// These are matched against the query type of the object, while the withdraw list below is matched
// against the global page type.
constexpr std::int32_t kSearchFilteredTypes[] = {4016, 4057, 4058, 4060, 4061, 4063, 4065, 4070};
constexpr std::int32_t kSearchWithdrawPages[] = {tradepage::kStockWithdraw, 3907, tradepage::kMarginWithdraw, 4648};

// An empty or missing cell shows as one blank.
constexpr char kSearchBlankCell[] = " ";

// The value of a cell, as it may go back to a server: read whole or not at
// all, so a cell that does not decode has none (one blank).
std::string searchCellValue(const QMBCHqDataBuffer& cell) {
    const std::string_view raw = QMBBufferText(cell);
    if (raw.empty()) return kSearchBlankCell;
    // A failed decode gives a blank instead of a partly repaired text, because a cell such as an
    // order number may be sent back in a later request.
    return ChangeGBKToUTF8Ex(raw.data(), static_cast<int>(raw.size())).value_or(kSearchBlankCell);
}

// The text of a cell the user reads: what does not decode shows as U+FFFD.
std::string searchCellShown(const QMBCHqDataBuffer& cell) {
    std::string text = replycells::shownText(cell);
    return text.empty() ? kSearchBlankCell : text;
}

}  // namespace

QMBUIBaseSearchComm::QMBUIBaseSearchComm() : m_key(this) {}

// Leaves the dispatcher even when viewDidDisappear never ran, so no listener entry outlives the
// query. The global may already be gone, hence the test.
QMBUIBaseSearchComm::~QMBUIBaseSearchComm() {
    if (g_pExchangeComm) g_pExchangeComm->Remove(this);
}

void QMBUIBaseSearchComm::viewDidAppear(bool) {
    if (g_pExchangeComm) g_pExchangeComm->Add(this);
}

void QMBUIBaseSearchComm::viewDidDisappear(bool) {
    if (g_pExchangeComm) g_pExchangeComm->Remove(this);
    // Out of sight the query hears no connected report: nothing confirmed waits for one.
    m_confirmed.LeavePage();
}

// ---- setting up ---------------------------------------------------------------

void QMBUIBaseSearchComm::SetSearchDate(std::int32_t lBegDate, std::int32_t lEndDate) {
    // As yyyymmdd numbers the dates compare in calendar order. Equal dates pass and give a one-day
    // query. A refusal leaves both stored dates untouched.
    if (lEndDate < lBegDate) {
        OrvMsgBox(kWrongDates);
        return;
    }
    m_QuestInfo.m_nBegDate = lBegDate;
    m_QuestInfo.m_nEndDate = lEndDate;
}

void QMBUIBaseSearchComm::SetAction(const char* szAction) {
    std::memset(m_QuestInfo.m_action, 0, sizeof m_QuestInfo.m_action);
    if (!szAction) return;
    // One byte stays free for the terminator, and the memset above has already zeroed it. A longer
    // action is cut, and the cut text is also what OnCommNotify compares replies with.
    const std::size_t n = std::min(std::strlen(szAction), sizeof m_QuestInfo.m_action - 1);
    std::memcpy(m_QuestInfo.m_action, szAction, n);
}

// Stores form, key and action together, since SearchInfo does nothing without a key and an action.
// The dated setters call this first, so a refused date range still leaves the new form and action
// in place with the old dates.
void QMBUIBaseSearchComm::setForm(std::int32_t nForm, const char* szAction) {
    m_nSearchT = nForm;
    m_QuestInfo.m_nKey = GetRequesterKey();
    SetAction(szAction);
}

void QMBUIBaseSearchComm::SetSearchSimple(const char* szAction) { setForm(kFormSimple, szAction); }

void QMBUIBaseSearchComm::SetGGSearchSimple(const char* szAction) { setForm(kFormDirection, szAction); }

void QMBUIBaseSearchComm::SetRZRQSearchSimple(const char* szAction) { setForm(kFormMargin, szAction); }

void QMBUIBaseSearchComm::SetSearchExtand(const char* szAction, std::int32_t lBegDate, std::int32_t lEndDate) {
    setForm(kFormDated, szAction);
    SetSearchDate(lBegDate, lEndDate);
}

void QMBUIBaseSearchComm::SetRZRQSearchExtand(const char* szAction, std::int32_t lBegDate,
                                              std::int32_t lEndDate) {
    setForm(kFormMarginDated, szAction);
    SetSearchDate(lBegDate, lEndDate);
}

// ---- requests -----------------------------------------------------------------

void QMBUIBaseSearchComm::SearchInfo(std::int32_t) {
    // The key is 0 until one of the setters has run, so a query that was never set up returns here
    // without touching the buffer.
    if (m_QuestInfo.m_nKey <= 0 || m_QuestInfo.m_action[0] == '\0') return;
    m_QuestInfo.m_nStartPos = m_startPos;
    const std::int32_t rows = IsNeedFilterQuest() ? kFilteredRows : m_requestRows;
    // Both count fields carry the same number: 200 for a filtered query type, otherwise the page
    // size.
    m_QuestInfo.m_nMaxCount = rows;
    m_QuestInfo.m_nVolume = rows;

    m_sending.Empty();
    bool dated = false;
    // The form picks the kind, an extra line and the date variant. A dated query becomes kind 2
    // only for margin query types, while the two margin forms always set it. The simple form falls
    // to the default and adds nothing.
    switch (m_nSearchT) {
    case kFormDated:
        if (IsRZRQMsgType(m_questType)) m_QuestInfo.m_nKind = 2;
        dated = true;
        break;
    case kFormDirection:
        m_sending.AddStr("Direction=1\r\n");
        break;
    case kFormMargin:
        m_QuestInfo.m_nKind = 2;
        break;
    case kFormMarginDated:
        m_QuestInfo.m_nKind = 2;
        dated = true;
        break;
    default:
        break;
    }
    const std::int32_t written = dated ? QMBExchangeDealRequest::GetQuestDateEx(&m_QuestInfo, &m_sending, false)
                                       : QMBExchangeDealRequest::GetQuestDate(&m_QuestInfo, &m_sending, false);
    // Emptying the buffer matters here: OnRequestData sends nothing of zero length, so a
    // half-written request cannot go out with a later connected report.
    if (written <= 0) {
        m_sending.Empty();
        return;
    }

    QMBRequestText tail;
    // The tail depends on the global page type at the moment of writing, not on anything stored in
    // the query. That global must already hold the page of this query's screen.
    if (IsWITHDRAW(g_nPageType)) tail.line("Direction=1");
    switch (g_nPageType) {
    case kSearchTransferFlowPage:
        tail.line("ACCOUNTTYPE=ZJACCOUNT").value("account=", "");
        break;
    case kSearchFundTransferPage:
        // This page always names a fund account, with an empty value when none is set. The default
        // branch writes the line only when an account has been set.
        tail.value("FUNDACCOUNT=", m_fundAccount.value_or(std::string()));
        break;
    case kSearchFundCollectPage:
        break;
    default:
        if (m_fundAccount) tail.value("FUNDACCOUNT=", *m_fundAccount);
        break;
    }
    // A fund account that would add lines of its own sends nothing at all.
    if (!tail.AppendTo(&m_sending)) {
        m_sending.Empty();
        return;
    }
    OnSendDataState();
}

// Position 0 asks for the page that carries the title row. The old total is dropped too, so until
// the reply brings a new one NextPage finds no further page.
void QMBUIBaseSearchComm::LoadPage() {
    m_startPos = 0;
    m_MaxCount = 0;
    SearchInfo(m_nSearchT);
}

void QMBUIBaseSearchComm::NextPage() {
    if (HavePageInfo(1)) {
        AfxOrvMsgBoxEx(std::string(kLastPage), kSearchAlertCentred, kSearchAlertTwoSeconds);
        return;
    }
    // Position 0 counts as record 1, so with 10 rows a page the steps are 0 to 11, then 21.
    m_startPos = std::max(1, m_startPos) + m_requestRows;
    SearchInfo(m_nSearchT);
}

void QMBUIBaseSearchComm::BackPage() {
    if (m_startPos < 2) {
        AfxOrvMsgBoxEx(std::string(kFirstPage), kSearchAlertCentred, kSearchAlertTwoSeconds);
        return;
    }
    // Going back ends at 1, not 0: from 21 to 11 to 1, and a short step such as 5 is raised to 1.
    // A reply for position 1 is read as data from its first row, and the titles already held stay.
    m_startPos = std::max(1, m_startPos - m_requestRows);
    SearchInfo(m_nSearchT);
}

bool QMBUIBaseSearchComm::HavePageInfo(int nFlag) const {
    if (nFlag == 0) return m_startPos < 2;
    // 64 bits: a server's "MaxCount" near the top of the range must not wrap.
    if (m_startPos <= 0) return m_requestRows >= m_MaxCount;
    // There is no next page when its first record would lie beyond the total. With 10 rows and a
    // total of 25, position 11 gives 21, so a page follows; position 21 gives 31, so it is the
    // last. A total of 20 ends at position 11, since 21 is greater than 20.
    return static_cast<std::int64_t>(m_startPos) + m_requestRows > m_MaxCount;
}

void QMBUIBaseSearchComm::OnSendDataState() {
    if (CCommMsgInterface* face = m_faceDelegate.get()) face->OnSendData();
    // The flag goes up before the connection is asked for, because OnRequestData sends nothing
    // while it is 0.
    m_cBeSending = 1;
    QMBCConnectionManager::InitExchangeComm(nullptr, 0, false);
}

QMBCExchangeComm* QMBUIBaseSearchComm::ConfirmedOwner::ConfirmedComm() const { return g_pExchangeComm.get(); }

// Leaves m_cBeSending alone: a confirmed request is not the page text, and raising the flag here
// would send whatever text the buffer still holds.
bool QMBUIBaseSearchComm::ConfirmedOwner::ConfirmedQueued() {
    if (CCommMsgInterface* face = m_query.m_faceDelegate.get()) face->OnSendData();
    return QMBCConnectionManager::InitExchangeComm(nullptr, 0, false) != 0;
}

std::uint32_t QMBUIBaseSearchComm::OnRequestData(MsgParam, CommNotifyInfo*) {
    // What was confirmed went before this, from the service's own slot.
    int sent = 0;
    if (g_pExchangeComm && m_cBeSending && m_sending.GetLength() > 0)
        sent = g_pExchangeComm->SendData(m_sending.data(), m_sending.GetLength());
    // Cleared whatever the send returned, so one request goes out at most once. The text stays in
    // the buffer, and without this a second connected report would send it again.
    m_cBeSending = 0;
    // A money action without its confirmation was refused: no answer comes.
    if (sent < 0) OnRecvDataState();
    return 0;
}

bool QMBUIBaseSearchComm::OnConnectionLost(const CommNotifyInfo&, bool infoConnection) {
    // Losing the info connection does not concern a trade query, and with nothing pending there is
    // no wait to end. Both cases report false.
    if (infoConnection || !m_cBeSending || m_sending.GetLength() <= 0) return false;
    m_cBeSending = 0;
    OnRecvDataState();
    return true;
}

void QMBUIBaseSearchComm::OnRecvDataState() {
    if (CCommMsgInterface* face = m_faceDelegate.get()) face->OnRecvData();
}

// ---- replies ------------------------------------------------------------------

std::optional<std::string> QMBUIBaseSearchComm::replyValue(const QMBCJyDataParse* pParse, const char* szKey) {
    if (!pParse) return std::nullopt;
    // A missing value gives none, whereas a value that is there but does not decode gives an empty
    // text. Callers can thus tell a field that was not sent from one that cannot be read.
    const auto value = pParse->GetByName(szKey);
    if (!value || !value->IsValid()) return std::nullopt;
    const std::string_view raw = QMBBufferText(*value);
    return ChangeGBKToUTF8Ex(raw.data(), static_cast<int>(raw.size())).value_or(std::string());
}

void QMBUIBaseSearchComm::ShowReplyMessage(const QMBCJyDataParse* pParse) {
    if (!pParse) return;
    const std::string message = replycells::shownText(*pParse, "ErrorMessage");
    if (!message.empty()) OrvMsgBox(message.c_str());
}

std::int32_t QMBUIBaseSearchComm::replyInt(const QMBCJyDataParse* pParse, const char* szKey, std::int32_t fallback) {
    const std::optional<std::string> text = replyValue(pParse, szKey);
    if (!text) return fallback;
    const long long n = std::atoll(text->c_str());
    // The fallback serves only a missing value. Text that is no number reads as 0, and a number
    // outside 32 bits is held at the limit, so 3000000000 becomes 2147483647.
    return static_cast<std::int32_t>(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
}

std::uint32_t QMBUIBaseSearchComm::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    // Replies to other requesters are dropped here by key, before any state changes or any
    // delegate is told.
    if (!reply || !reply->IsIphoneKey(GetRequesterKey())) return 0;
    // The delegates may let the query go while they handle the reply.
    const LifetimeWatch alive = m_life.watch();
    // The wait ends before the reply is examined, so the loading notice goes away for failed
    // replies as well.
    OnRecvDataState();
    if (!alive.alive()) return 0;

    const std::int32_t error = reply->GetErrorNo();
    if (error < 0) {
        ShowReplyMessage(reply);
        // The face delegate takes precedence: when there is one, it alone hears of the error. The
        // page delegate is asked only without it, and then only for a session-ending error it has
        // declared it answers.
        if (CCommMsgInterface* face = m_faceDelegate.get()) {
            face->OnDealError(error);
        } else if (CCommMsgPageData* page = m_pageDelegate.get()) {
            if (QMBExchangeDealRequest::IsExitError(error) && page->AnswersNeedLoginout()) page->OnNeedLoginout(1);
        }
        return 0;
    }
    // The action separates the query's own page from other replies under the same key, such as the
    // answer to a cancel. The column numbers are read before the rows, because CheckValidRow and
    // DataRowRule depend on them.
    if (reply->IsAction(m_QuestInfo.m_action)) {
        DealOtherSearchData(reply);
        if (!alive.alive()) return 0;
        CreateGridData(reply);
    } else {
        DealOtherData(reply);
    }
    return 0;
}

void QMBUIBaseSearchComm::OnRecvData(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) {
    if (CCommMsgPageData* page = m_pageDelegate.get()) page->OnRecvData(pParse, pCom);
}

void QMBUIBaseSearchComm::DealOtherSearchData(const QMBCJyDataParse* pParse) {
    // Later pages keep what the first page said about its columns.
    if (m_startPos != 0) return;
    m_drawInFirstCol = replyInt(pParse, "DrawFirstCol", 0);
    if (CCommMsgPageData* page = m_pageDelegate.get()) page->OnDealSearchDataEx(pParse, this);
}

void QMBUIBaseSearchComm::DealOtherData(const QMBCJyDataParse* pParse) {
    if (CCommMsgPageData* page = m_pageDelegate.get()) page->OnDealOtherData(pParse, this);
}

int QMBUIBaseSearchComm::CheckValidRow(const QMBJyGridRow* pRow, int nRowIndex) const {
    // The title row of a first page is taken unfiltered, as its code column holds a heading, not a
    // code. Queries of other types take every row.
    if ((m_startPos == 0 && nRowIndex == 0) || !IsNeedFilterQuest()) return 1;
    if (!pRow) return 0;
    // A filtered query needs its code column set. With the default of -1, or a row too short for
    // it, the caller stops taking rows altogether.
    if (m_codeIndex < 0 || static_cast<std::size_t>(m_codeIndex) >= pRow->size()) return -1;
    const std::string code(QMBBufferText((*pRow)[static_cast<std::size_t>(m_codeIndex)]));
    if (code.empty()) return 0;
    return IsNeedFilter(code.c_str()) ? 0 : 1;
}

void QMBUIBaseSearchComm::CreateGridData(const QMBCJyDataParse* pParse) {
    // The locked references keep the arrays alive until the function returns, even if the screen
    // lets go of them meanwhile. Without a row or title array nothing is taken and the delegate is
    // not told.
    const std::shared_ptr<QMBSearchRows> rows = m_rows.lock();
    const std::shared_ptr<QMBSearchTitles> titles = m_titles.lock();
    if (!pParse || !rows || !titles) return;
    const std::shared_ptr<QMBSearchRows> shown = m_shownRows.lock();
    rows->clear();
    if (shown) shown->clear();
    const bool firstPage = m_startPos == 0;
    // Only a first page brings titles, so clearing them on a later page would leave the columns
    // without headings.
    if (firstPage) titles->clear();
    // A reply without a total keeps the earlier one, so paging still works when only the first
    // page states it.
    if (const std::optional<std::string> total = replyValue(pParse, "MaxCount"); total)
        m_MaxCount = replyInt(pParse, "MaxCount", 0);

    const QMBJyGrid& grid = pParse->m_ayRetGrid;
    const auto texts = [](const QMBJyGridRow& row, std::string (*read)(const QMBCHqDataBuffer&)) {
        std::vector<std::string> cells;
        cells.reserve(row.size());
        for (const QMBCHqDataBuffer& cell : row) cells.push_back(read(cell));
        return cells;
    };
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const int verdict = CheckValidRow(&grid[i], static_cast<int>(i));
        if (verdict < 0) break;
        if (verdict == 0) continue;
        // The row index alone is not enough: on a later page row 0 is already a record.
        if (firstPage && i == 0) {
            *titles = texts(grid[i], searchCellShown);
            continue;
        }
        std::vector<std::string> cells = texts(grid[i], searchCellValue);
        // The subclass rule changes the value cells only. The shown row below is read afresh from
        // the reply and keeps the text as received.
        DataRowRule(grid[i], cells);
        rows->push_back(std::move(cells));
        // Added in the same pass as the value row, so that one index means the same record in both
        // arrays.
        if (shown) shown->push_back(texts(grid[i], searchCellShown));
    }
    OnRecvData(pParse, this);
}

// Resets paging and column numbers only. Form, action, dates and key stay, so LoadPage can follow
// without setting the query up again.
void QMBUIBaseSearchComm::InitSearch() {
    m_MaxCount = 0;
    m_startPos = 0;
    m_codeIndex = -1;
    m_notDrawIndex = -1;
    m_drawInFirstCol = 0;
}

// ---- class operations ---------------------------------------------------------

bool QMBUIBaseSearchComm::IsNeedFilterQuest() const {
    return std::find(std::begin(kSearchFilteredTypes), std::end(kSearchFilteredTypes), m_questType) !=
           std::end(kSearchFilteredTypes);
}

bool QMBUIBaseSearchComm::IsWITHDRAW(std::int32_t nPageType) {
    return std::find(std::begin(kSearchWithdrawPages), std::end(kSearchWithdrawPages), nPageType) !=
           std::end(kSearchWithdrawPages);
}

bool QMBUIBaseSearchComm::IsRZRQMsgType(std::int32_t nType) { return tradepage::IsMarginMessage(nType); }

bool QMBUIBaseSearchComm::IsNeedFilter(const char* szCode) {
    // Without a configuration every code counts as a fund code (no prefix
    // list is configured); an empty code never does.
    if (!g_pSystermConfig) return !szCode || !*szCode;
    return g_pSystermConfig->IsFundCode(szCode) == 0;
}

// ---- today's orders -----------------------------------------------------------

void QMBUISearchDRWTComm::DealOtherSearchData(const QMBCJyDataParse* pParse) {
    // Read before the base call, which passes the reply to the page delegate: by then the numbers
    // are current, and the delegate may let the query go. A column the reply does not name becomes
    // -1.
    if (m_StartPos() == 0) {
        m_nStockIndex = replyInt(pParse, "StockIndex", -1);
        m_nAccountIndex = replyInt(pParse, "AccountIndex", -1);
        m_nContactIndex = replyInt(pParse, "ContactIndex", -1);
        m_nDrawIndex = replyInt(pParse, "DrawIndex", -1);
    }
    QMBUIBaseSearchComm::DealOtherSearchData(pParse);
}

void QMBUISearchDRWTComm::DataRowRule(const QMBJyGridRow&, std::vector<std::string>& cells) const {
    if (m_nDrawIndex < 0 || static_cast<std::size_t>(m_nDrawIndex) >= cells.size()) return;
    std::string& flag = cells[static_cast<std::size_t>(m_nDrawIndex)];
    // A nonzero number reads as yes. An empty cell arrives as one blank, which atoi turns into 0,
    // so it reads as no.
    flag = std::atoi(flag.c_str()) != 0 ? "是" : "否";
}

// Replaces the base behaviour, so the page delegate does not hear of these replies. Reloading
// returns to the first page whatever page was shown, with fresh order states.
void QMBUISearchDRWTComm::DealOtherData(const QMBCJyDataParse* pParse) {
    ShowReplyMessage(pParse);
    LoadPage();
}

// ---- delivery records ---------------------------------------------------------

void QMBUISearchJGComm::DealOtherSearchData(const QMBCJyDataParse* pParse) {
    if (m_StartPos() == 0) m_nBuyDirection = replyInt(pParse, "BuyDirection", -1);
    QMBUIBaseSearchComm::DealOtherSearchData(pParse);
}

void QMBUISearchJGComm::DataRowRule(const QMBJyGridRow& raw, std::vector<std::string>& cells) const {
    // Without the column in the first-page reply the rule is off and blanks stay blanks.
    if (m_nBuyDirection < 0) return;
    // The raw cell is tested because an empty one is already a blank in the texts. A cell that
    // failed to decode is also a blank there, but it is not empty in the reply and so keeps its
    // blank.
    for (std::size_t i = 0; i < cells.size() && i < raw.size(); ++i)
        if (QMBBufferText(raw[i]).empty()) cells[i] = "其他";
}
