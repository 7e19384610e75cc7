/*
 * Queries the fund portfolios page by page on the information connection and shows them in a grid.
 * SearchInfo writes one request into the sending buffer, OnSendDataState marks it pending and asks
 * for the connection, and OnRequestData sends it and clears the mark. On the way back,
 * OnDealSearchDataEx records which reply column holds which field. GetArrayDataFromReceivedData
 * uses those numbers to hide or reword columns for display, and GetZuHeInfoByIndex uses them to
 * read a portfolio from the untouched rows. Both rely on the numbers belonging to the reply whose
 * rows are held.
 */
#include "funds/VQJJExtendZuHeListView.h"

#include "comm/CommGlobals.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/RequestText.h"
#include "core/QMBTextValue.h"
#include "comm/ReplyCells.h"

#include <string>
#include <utility>

using platform::MsgParam;

namespace {

constexpr std::uint32_t kZuHeListFirstType = 1;
constexpr std::uint32_t kZuHeListLastType = 3;

// One UTF-8 character.
bool zuHeListSingleCharacter(const std::string& cell) {
    // An empty cell stops here, so cell[0] exists below and in the switches of both callers.
    if (cell.empty()) return false;
    const auto lead = static_cast<unsigned char>(cell[0]);
    // The first byte tells how many bytes the character takes. "高" starts with 0xE9, giving 3, and
    // has 3 bytes, so it counts as one character; "12" gives 1 but has 2 bytes, so it does not.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return cell.size() == length;
}

// Only a cell that is exactly one character is taken as a code: "1" becomes "高", while "10" keeps
// its text instead of being read by its first digit. Codes outside the switch also pass through
// unchanged.
std::string zuHeListRiskWords(const std::string& cell) {
    if (!zuHeListSingleCharacter(cell)) return cell;
    switch (cell[0]) {
    case '1': return "高";
    case '2': return "中";
    case '3': return "低";
    default: return cell;
    }
}

std::string zuHeListFrequencyWords(const std::string& cell) {
    if (!zuHeListSingleCharacter(cell)) return cell;
    switch (cell[0]) {
    case '1': return "周";
    case '2': return "双周";
    case '3': return "月";
    case '4': return "季";
    case '5': return "不定期";
    default: return cell;
    }
}

}  // namespace

// ---- the query ------------------------------------------------------------------

VQJJExtendZuHeListComm::~VQJJExtendZuHeListComm() {
    // Destruction may come without viewDidDisappear, and the dispatcher must not be left holding a
    // destroyed query.
    if (g_pExchangeCommZX) g_pExchangeCommZX->Remove(this);
}

void VQJJExtendZuHeListComm::viewDidAppear(bool) {
    if (g_pExchangeCommZX) g_pExchangeCommZX->Add(this);
}

void VQJJExtendZuHeListComm::viewDidDisappear(bool) {
    if (g_pExchangeCommZX) g_pExchangeCommZX->Remove(this);
}

void VQJJExtendZuHeListComm::OnSendDataState() {
    if (CCommMsgInterface* face = m_delegateFace()) face->OnSendData();
    // Set before the connection is asked for, because OnRequestData sends nothing without the
    // mark.
    m_cBeSending = 1;
    QMBCConnectionManager::InitExchangeCommZX(nullptr, 0, false);
}

std::uint32_t VQJJExtendZuHeListComm::OnRequestData(MsgParam, CommNotifyInfo*) {
    const QMBCHqDataBuffer& text = m_strSending();
    if (m_cBeSending && g_pExchangeCommZX && text.GetLength() > 0)
        g_pExchangeCommZX->SendData(text.data(), text.GetLength());
    // Cleared whether or not anything went out, so a repeated notification does not send the same
    // text twice. The next OnSendDataState sets it again.
    m_cBeSending = 0;
    return 0;
}

void VQJJExtendZuHeListComm::SearchInfo(std::int32_t) {
    // Without a positive key and an action nothing is written, and the buffer keeps its earlier
    // content.
    if (m_QuestInfo.m_nKey <= 0 || m_QuestInfo.m_action[0] == '\0') return;
    m_QuestInfo.m_nStartPos = m_StartPos();
    const std::int32_t rows = IsNeedFilterQuest() ? kFilteredRows : m_nRequestRows();
    m_QuestInfo.m_nMaxCount = rows;
    m_QuestInfo.m_nVolume = rows;

    QMBCHqDataBuffer& sending = SendingText();
    sending.Empty();
    const std::int32_t written = m_nSearchT == kFormDated
                                     ? QMBExchangeDealRequest::GetQuestDateEx(&m_QuestInfo, &sending, false)
                                     : QMBExchangeDealRequest::GetQuestDate(&m_QuestInfo, &sending, false);
    // A header that could not be written leaves no partial text behind, and the connection is not
    // asked for.
    if (written <= 0) {
        sending.Empty();
        return;
    }
    // Type 0, the initial value, and types above 3 go out without the field, so the request names
    // no portfolio type.
    if (m_searchZuHeType >= kZuHeListFirstType && m_searchZuHeType <= kZuHeListLastType)
        QMBRequestText().number("p_type=", m_searchZuHeType).AppendTo(&sending);
    OnSendDataState();
}

// ---- the screen -------------------------------------------------------------------

void VQJJExtendZuHeListView::InitData() {
    QMBUIBaseSearchView::InitData();
    setRequestZX(1);
}

void VQJJExtendZuHeListView::InitComm() {
    auto comm = std::make_unique<VQJJExtendZuHeListComm>();
    // Brings over a type set before the query existed; setSearchZuHeType could only store it in
    // the screen then.
    comm->setSearchZuHeType(m_searchZuHeType);
    // Taken before the move, since comm is empty after AttachComm while the object lives on with
    // its new owner.
    VQJJExtendZuHeListComm& query = *comm;
    AttachComm(std::move(comm));
    query.SetSearchSimple(VQJJExtendZuHeListComm::kAction);
}

void VQJJExtendZuHeListView::setSearchZuHeType(std::uint32_t type) { setSearchZuHeType(type, false); }

void VQJJExtendZuHeListView::setSearchZuHeType(std::uint32_t type, bool bRequest) {
    m_searchZuHeType = type;
    // Null before InitComm has attached the query. The query must have the type before LoadPage,
    // or the request would carry the previous one.
    if (auto* query = dynamic_cast<VQJJExtendZuHeListComm*>(m_pComm())) query->setSearchZuHeType(type);
    if (bRequest) LoadPage();
}

void VQJJExtendZuHeListView::OnDealSearchDataEx(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) {
    QMBUIBaseSearchView::OnDealSearchDataEx(pParse, pCom);
    // A reply of another query must not renumber the columns of the rows held here.
    if (!pParse || !pCom || pCom != m_pComm()) return;
    setAllIndex(pParse);
    // A first page without the component column shows every column, even
    // after one that had it.
    pCom->setM_nNotDrawIndex(groupStockIndex);
}

void VQJJExtendZuHeListView::initAllIndex() {
    for (std::int32_t* index : {&productIndex, &groupNameIndex, &groupCodeIndex, &groupTypeIndex, &initDateIndex,
                                &updateDateIndex, &riskWarningIndex, &amountIndex, &groupStockIndex, &latestIndex})
        *index = -1;
}

// Resets first, so a key absent from this reply does not keep the previous reply's number. A null
// reply leaves all ten unknown.
void VQJJExtendZuHeListView::setAllIndex(const QMBCJyDataParse* pParse) {
    initAllIndex();
    if (!pParse) return;
    // A new column must be added here, in initAllIndex and in checkIndexByMax; the three lists are
    // kept by hand.
    const std::pair<const char*, std::int32_t*> keys[] = {
        {"productIndex", &productIndex},         {"groupNameIndex", &groupNameIndex},
        {"groupCodeIndex", &groupCodeIndex},     {"groupTypeIndex", &groupTypeIndex},
        {"initDateIndex", &initDateIndex},       {"updateDateIndex", &updateDateIndex},
        {"riskWarningIndex", &riskWarningIndex}, {"amountIndex", &amountIndex},
        {"groupStockIndex", &groupStockIndex},   {"latestIndex", &latestIndex},
    };
    for (const auto& [key, index] : keys) {
        if (!pParse->GetByName(key)) continue;
        const std::string text = ReplyText(*pParse, key);
        // A missing or empty value stays -1, not 0, because 0 is a real column.
        if (!text.empty()) *index = QMBTextIntValue(text);
    }
}

void VQJJExtendZuHeListView::GetArrayDataFromReceivedData() {
    const std::shared_ptr<QMBSearchTitles>& titlesPtr = m_ayTitleData();
    const std::shared_ptr<QMBSearchRows>& rowsPtr = m_ayGridData();
    if (!titlesPtr || !rowsPtr || !m_pGridView()) return;
    const QMBSearchTitles& titles = *titlesPtr;
    const QMBSearchRows& rows = *rowsPtr;
    const auto count = static_cast<std::int32_t>(titles.size());
    // A page without rows, or rows that do not match their titles, must not
    // leave another page's portfolios on show: a tap would pick from rows
    // that are no longer there.
    if (count == 0 && !rows.empty()) return ShowMalformedReply();
    // A first column outside the titles falls back to 0: with 5 titles, 7 becomes 0.
    const std::int32_t first = m_nDrawInFirstCol >= 0 && m_nDrawInFirstCol < count ? m_nDrawInFirstCol : 0;
    const auto hidden = [&](std::int32_t i) { return i == m_nNotDrawIndex || i == groupStockIndex; };

    std::string corner = count > 0 ? titles[static_cast<std::size_t>(first)] : std::string();
    std::vector<std::string> header;
    std::int32_t yingKui = -1;
    std::int32_t frequencyIndex = -1;
    std::int32_t riskIndex = -1;
    for (std::int32_t i = 0; i < count; ++i) {
        if (i == first || hidden(i)) continue;
        const std::string& title = titles[static_cast<std::size_t>(i)];
        // The grid colours the column by its place among the shown titles.
        if (title == kYingKuiTitle) yingKui = static_cast<std::int32_t>(header.size());
        // These two keep the reply's column number, since shownCell compares them with i, whereas
        // yingKui counts shown titles. With first 0, column 2 hidden and kYingKuiTitle in column
        // 4, the header already holds columns 1 and 3, so yingKui is 2.
        if (title == kFrequencyTitle) frequencyIndex = i;
        if (title == kRiskTitle) riskIndex = i;
        header.push_back(title.empty() ? " " : title);
    }

    // Works on a copy, so the kept rows still hold the codes. An empty result becomes one space,
    // as empty titles do.
    const auto shownCell = [&](std::int32_t i, const std::string& cell) {
        std::string text = cell;
        if (i == groupTypeIndex)
            text = VQZuHeInfo::TypeWords(cell);
        else if (i == riskIndex)
            text = zuHeListRiskWords(cell);
        else if (i == frequencyIndex)
            text = zuHeListFrequencyWords(cell);
        return text.empty() ? std::string(" ") : text;
    };

    QMBSearchRows cells;
    std::vector<std::string> firstCol;
    for (const auto& row : rows) {
        // A row of another length would put cells under the wrong titles. Everything built so far
        // is local, so returning here drops it.
        if (static_cast<std::int32_t>(row.size()) != count) return ShowMalformedReply();
        std::vector<std::string> shown;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::string& cell = row[static_cast<std::size_t>(i)];
            // Tested before hidden, so the first column is filled for each row even if its number
            // is also a hidden one; its cells are not reworded.
            if (i == first)
                firstCol.push_back(cell.empty() ? std::string(" ") : cell);
            else if (!hidden(i))
                shown.push_back(shownCell(i, cell));
        }
        cells.push_back(std::move(shown));
    }
    if (rows.empty()) firstCol.push_back(kNoRecord);

    SetShownContent(std::move(corner), std::move(header), std::move(cells), std::move(firstCol), yingKui);
    // The limit only grows: 35 rows raise 20 to 35, and a later page of 10 leaves it at 35.
    if (static_cast<std::int32_t>(rows.size()) > maxShowRows()) setMaxShowRows(static_cast<std::int32_t>(rows.size()));
    CreateAllViews();
}

// One unknown column fails the whole check. For nCount 10 the accepted numbers are 0 to 9.
bool VQJJExtendZuHeListView::checkIndexByMax(std::int32_t nCount) const {
    for (const std::int32_t index : {productIndex, groupNameIndex, groupCodeIndex, groupTypeIndex, initDateIndex,
                                     updateDateIndex, riskWarningIndex, amountIndex, groupStockIndex, latestIndex})
        if (index < 0 || index >= nCount) return false;
    return true;
}

std::shared_ptr<VQZuHeInfo> VQJJExtendZuHeListView::GetZuHeInfoByIndex(std::int32_t nRow, bool bCheck) const {
    const std::shared_ptr<QMBSearchRows>& rows = m_ayGridData();
    if (!rows || rows->empty()) return nullptr;
    if (bCheck && nRow != m_nSelectRow()) return nullptr;
    if (nRow < 0 || static_cast<std::size_t>(nRow) >= rows->size()) return nullptr;
    const std::vector<std::string>& row = (*rows)[static_cast<std::size_t>(nRow)];
    // Checked against this row's own length, so the reads below stay inside it.
    if (!checkIndexByMax(static_cast<std::int32_t>(row.size()))) return nullptr;

    auto info = std::make_shared<VQZuHeInfo>();
    info->ID = replycells::cell(row, productIndex);
    info->name = replycells::cell(row, groupNameIndex);
    info->code = replycells::cell(row, groupCodeIndex);
    info->type = replycells::cell(row, groupTypeIndex);
    info->initDate = replycells::cell(row, initDateIndex);
    info->updateDate = replycells::cell(row, updateDateIndex);
    info->riskInfo = replycells::cell(row, riskWarningIndex);
    info->minAmount = replycells::cell(row, amountIndex);
    info->latestInfo = replycells::cell(row, latestIndex);
    info->SetListCode(replycells::cell(row, groupStockIndex));
    return info;
}

void VQJJExtendZuHeListView::OnSelectLine(UIView* view, int row) {
    // The base goes first so the row is selected before the delegate hears of it; a delegate
    // calling GetZuHeInfoByIndex with bCheck gets nothing for an unselected row.
    QMBUIBaseSearchView::OnSelectLine(view, row);
    if (OnSearchViewPostMsg* target = delegate.get()) target->OnSearchViewSel(this, row);
}
