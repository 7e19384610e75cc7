/*
 * Writes and sends the request for one page of a list or for one article, and moves the position
 * that the next request will carry. The paging and stepping methods change fields only, so the
 * owner must call GetMenu afterwards to fetch anything. Page moves and article moves share
 * m_nHaveCur and m_nHaveMax: for pages they hold a row offset and a total, for articles an index
 * and a count. SetArticleIds overwrites the total with the article count, so an owner that goes
 * back to paging must store the server's total again.
 */
#include "comm/QMBCInfoBase.h"

#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/RequestText.h"
#include "comm/RequestValueCheck.h"
#include "core/QMBStringFunctions.h"

#include <string>
#include <string_view>

namespace {

constexpr std::int32_t kHoldingsMaxCount = 50;
constexpr const char* kHsStringSeparator = "\\r";

// The buffer's text up to its first zero byte; bytes after that zero other
// than padding zeros make the value unsafe.
std::string_view bufferValue(const QMBCHqDataBuffer& buffer, bool& bSafe) {
    // bSafe is only ever cleared here, never set, so one flag can gather the verdict over several
    // calls; the caller must start it at true.
    if (!buffer.IsValid()) return {};
    const std::string_view all(buffer.data(), static_cast<std::size_t>(buffer.size()));
    const std::size_t zero = all.find('\0');
    if (zero == std::string_view::npos) {
        if (!QMBRequestValueIsSafe(all)) bSafe = false;
        return all;
    }
    // A value of "12" followed by zero bytes reads as "12", while "12", a zero byte and then "X"
    // clears the flag.
    if (all.find_first_not_of('\0', zero) != std::string_view::npos) bSafe = false;
    const std::string_view text = all.substr(0, zero);
    if (!QMBRequestValueIsSafe(text)) bSafe = false;
    return text;
}

void appendLine(std::string& text, std::string_view key, std::string_view value) {
    text.append(key).append(value).append("\r\n");
}

}  // namespace

std::int32_t QMBCInfoBase::GetMenu(const QMBCHqDataBuffer* pMenuID, QMBCHqDataBuffer* retStr, std::int32_t nKey,
                                   bool bComm) {
    if (!retStr) return 0;
    bool safe = true;
    const std::string_view column = bufferValue(pMenuID ? *pMenuID : m_sMenuID, safe);
    const std::string_view stockCode = bufferValue(m_sStockCode, safe);
    // Called for its check alone; the extra ids are split further down, where nothing tests them
    // again.
    bufferValue(m_sFirstHsString, safe);
    // Every refusal for a bad value happens before any text is built, so the caller's buffer is
    // still untouched.
    if (!safe || !QMBExchangeDealRequest::CanWriteHeader(QMBExchangeDealRequest::HeaderKind::Info, 0)) return 0;

    std::string text;
    // The holdings flag wins over everything else. Without it, no stock gives Action 80, a stock
    // without a column 81, and both together 82. A pMenuID that is given but empty counts as no
    // column; m_sMenuID is used only when the pointer is null.
    if (m_bIsChiCangInfo) {
        text += "Action=79\r\n";
        appendLine(text, "StockCode=", stockCode);
        appendLine(text, "MaxCount=", std::to_string(kHoldingsMaxCount));
    } else if (stockCode.empty()) {
        text += "Action=80\r\n";
        appendLine(text, "MaxCount=", std::to_string(m_nMaxCount));
    } else if (column.empty()) {
        text += "Action=81\r\n";
        appendLine(text, "StockCode=", stockCode);
        appendLine(text, "MaxCount=", std::to_string(m_nMaxCount));
    } else {
        text += "Action=82\r\n";
        appendLine(text, "StockCode=", stockCode);
        appendLine(text, "MaxCount=", std::to_string(m_nMaxLine - 1));
    }
    switch (m_bUsetMenuSite) {
        case 1: text += "Direction=0\r\n"; break;
        case 2: text += "Direction=3\r\n"; break;
        case 3: text += "Direction=4\r\n"; break;
        case 4: text += "Op_type=1\r\n"; break;
        case 5: text += "Op_type=1\r\nmenu_kind=3\r\n"; break;
        default: break;
    }
    appendLine(text, "StartPos=", std::to_string(m_nStartPos));
    text += QMBExchangeDealRequest::GetReno();

    std::vector<QMBCHqDataBuffer> parts;
    QMBAnalyzeStr2(&m_sFirstHsString, kHsStringSeparator, parts, true);
    auto partText = [](const QMBCHqDataBuffer& part) {
        return part.IsValid() ? std::string_view(part.data(), static_cast<std::size_t>(part.GetLength()))
                              : std::string_view();
    };
    // With parts A, B and C and no column, A follows "HsString=" and B and C come as bare lines.
    // With column X, X takes the key, only B follows, and A is left out.
    if (column.empty() && !parts.empty()) {
        appendLine(text, "HsString=", partText(parts[0]));
        for (std::size_t i = 1; i < parts.size(); ++i) appendLine(text, "", partText(parts[i]));
    } else {
        appendLine(text, "HsString=", column);
        if (parts.size() >= 2) appendLine(text, "", partText(parts[1]));
    }
    appendLine(text, "Volume=", std::to_string(m_nMaxLine - 1));

    // The new text follows the caller's text, wherever size() stands.
    const std::int32_t start = retStr->IsValid() ? retStr->GetLength() : 0;
    retStr->AddStr(text.data(), static_cast<std::int32_t>(text.size()));
    const std::int32_t length = QMBExchangeDealRequest::AddHeaderInfo(nKey, retStr);
    QMBCExchangeComm* dispatcher = bComm ? g_pExchangeCommZX.get() : g_pExchangeComm.get();
    if (!QMBSendRequestText(dispatcher, *retStr, start)) return 0;
    return length;
}

bool QMBCInfoBase::HaveBackPage() const { return m_nStartPos > 0; }

// With 20 lines and a total of 45, a page starting at 19 has a next one (39 < 45), and a page
// starting at 38 has none (58).
bool QMBCInfoBase::HaveNextPage() const { return m_nHaveCur + m_nMaxLine < m_nHaveMax; }

int QMBCInfoBase::NextPage() {
    if (!HaveNextPage()) return 0;
    // With 20 lines the start goes 0, 19, 38. m_nHaveCur must follow it, because HaveNextPage
    // reads that field and not m_nStartPos.
    m_nStartPos = m_nStartPos + m_nMaxLine - 1;
    m_nHaveCur = m_nStartPos;
    return 1;
}

int QMBCInfoBase::BackPage() {
    if (!HaveBackPage()) return 0;
    m_nStartPos = m_nStartPos - m_nMaxLine + 1;
    m_nHaveCur = m_nStartPos;
    // From 19 a step back of 19 lands on 0 and keeps the total. From 10 it gives -9, so all three
    // fields are cleared, and HaveNextPage answers false until the owner stores a total again.
    if (m_nStartPos < 0) {
        m_nStartPos = 0;
        m_nHaveCur = 0;
        m_nHaveMax = 0;
    }
    if (m_nHaveCur < 0) m_nHaveCur = 0;
    return 1;
}

bool QMBCInfoBase::HaveBackContent() const { return m_nHaveCur > 0; }

bool QMBCInfoBase::HaveNextContent() const { return m_nHaveCur < m_nHaveMax - 1; }

int QMBCInfoBase::NextContent() {
    if (!HaveNextContent()) return 0;
    ++m_nHaveCur;
    // m_nHaveMax may hold a server total larger than the id list, so the index is tested against
    // the list itself before it is used.
    if (m_nHaveCur >= 0 && static_cast<std::size_t>(m_nHaveCur) < m_myarray.size())
        m_sMenuID.Copy(&m_myarray[static_cast<std::size_t>(m_nHaveCur)]);
    return 1;
}

int QMBCInfoBase::BackContent() {
    if (!HaveBackContent()) return 0;
    --m_nHaveCur;
    if (m_nHaveCur >= 0 && static_cast<std::size_t>(m_nHaveCur) < m_myarray.size())
        m_sMenuID.Copy(&m_myarray[static_cast<std::size_t>(m_nHaveCur)]);
    return 1;
}

void QMBCInfoBase::SetArticleIds(const std::vector<const QMBCHqDataBuffer*>& ids) {
    // The current position is not reset here; the owner sets m_nHaveCur to the article it shows.
    m_myarray.clear();
    for (const QMBCHqDataBuffer* itemId : ids) {
        QMBCHqDataBuffer id;
        id.Copy(itemId);
        m_myarray.push_back(std::move(id));
    }
    m_nHaveMax = static_cast<std::int32_t>(m_myarray.size());
}
