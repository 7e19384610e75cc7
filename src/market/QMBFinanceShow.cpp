/*
 * Asks for the finance values of the held stock and stores the answer. SetStock fixes the code, a
 * request is built by GetFinanceDataAll and either sent at once or appended to a caller's batch,
 * and OnUpdateData later matches the answer against this object's key and the held code. Accepted
 * values go first to financeData and from there to m_pFinance, and only then is the window told.
 * The stock therefore has to be set before its answer arrives.
 */
#include "market/QMBFinanceShow.h"

#include "core/ByteReader.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCOrvGeometry.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCMsgWnd.h"
#include "market/QuoteAnswers.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>

namespace {

constexpr std::int16_t kAllFields = 9999;
constexpr std::size_t kFinanceShowCountAt = 20;
constexpr std::size_t kValuesAt = 24;
constexpr int kShowValueCount = 39;
constexpr int kChartDataFinance = 13;

}  // namespace

QMBFinanceShow::QMBFinanceShow(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd)
    : QMBCBase(rect, pMsgWnd, nullptr), m_pFinance(std::make_unique<QMBFinanceData>()) {}

QMBFinanceShow::~QMBFinanceShow() { Delete(); }

// Runs from the destructor too and may run more than once. Other methods test m_pFinance because
// it is null from here on.
void QMBFinanceShow::Delete() { m_pFinance.reset(); }

void QMBFinanceShow::SetSize(const QMBCOrvRect& rect) {
    if (!QMBIsRectEmpty(&rect)) m_DrawRect = rect;
}

void QMBFinanceShow::SetStock(const StockUserInfo* pStock) {
    // Only the code is compared, so a stock with the same code but other user fields leaves
    // m_pStock as it was.
    if (!pStock || QMBSameCodeInfo(pStock->m_ciStockCode, m_pStock.m_ciStockCode)) return;
    m_pStock = *pStock;
    if (m_pFinance) m_pFinance->Empty();
}

void QMBFinanceShow::RequestData(const StockUserInfo* pStock) {
    if (pStock) SetStock(pStock);
    const CodeInfo code = m_pStock.m_ciStockCode;
    GetAndSendFinaceData(&code, 999);
}

int QMBFinanceShow::GetAndSendFinaceData(const CodeInfo* pCode, int) {
    std::int32_t length = 0;
    const std::unique_ptr<char[]> packet = GetFinanceDataAll(pCode, GetKey(), QMBPacketIndex(1), length);
    if (!packet) return 1;
    // Keeps the leading bytes of the request; the packet must be at least sizeof askData long.
    std::memcpy(&askData, packet.get(), sizeof askData);
    // Emptied before sending, so values of an earlier answer are not read as current while the new
    // one is awaited.
    if (m_pFinance) m_pFinance->Empty();
    // The progress indicator starts only when SendData reports 1; the method itself returns 1 in
    // either case.
    if (m_pMsgWnd && m_pMsgWnd->SendData(packet.get(), length) == 1) m_pMsgWnd->StarProcess();
    return 1;
}

void QMBFinanceShow::GetRequestData(const StockUserInfo*, std::uint8_t, QuotePacketList* ayReqData,
                                    QuoteLengthList* ayReqLen, StockPointerList*) {
    std::int32_t length = 0;
    std::unique_ptr<char[]> packet = GetFinanceDataAll(&m_pStock.m_ciStockCode, GetKey(), QMBPacketIndex(1), length);
    // Both lists grow together or not at all, which keeps the length of a packet at the same index
    // as the packet.
    if (!packet || !ayReqData || !ayReqLen || length <= 0) return;
    ayReqData->push_back(std::move(packet));
    ayReqLen->push_back(length);
}

std::unique_ptr<char[]> QMBFinanceShow::GetFinanceDataAll(const CodeInfo* pCode, std::int32_t nKey,
                                                          std::uint8_t packIndex, std::int32_t& lReturn) {
    if (!pCode) {
        lReturn = -1;
        return nullptr;
    }
    return QMBOneCodeRequest(HQ_FINANCE, packIndex, nKey, *pCode, kAllFields, kAllFields, *pCode, lReturn);
}

std::unique_ptr<char[]> QMBFinanceShow::GetFinanceData(const CodeInfo* pCode, int nID, std::int32_t nKey,
                                                       std::uint8_t packIndex, std::int32_t& lReturn) {
    const int position = QMBFinanceData::GetDataIndex(nID);
    if (!pCode || position < 0) {
        lReturn = -1;
        return nullptr;
    }
    // The size is 1 and the option is the bitwise complement of the position: column 11157 has
    // position 8, and ~8 as 16 bits is 0xFFF7.
    return QMBOneCodeRequest(HQ_FINANCE, packIndex, nKey, *pCode, 1, static_cast<std::uint16_t>(~position), *pCode,
                             lReturn);
}

void QMBFinanceShow::OnUpdateData(const char* pData, std::int32_t nLen) {
    const std::span<const char> answer = QuoteAnswerBytes(pData, nLen);
    const std::optional<QuoteAnswerHead> head = ReadQuoteAnswerHead(answer);
    // An answer to a request made before the stock changed carries another code and is dropped
    // here.
    if (!head || head->type != HQ_FINANCE || head->key != GetKey() ||
        !QMBSameCodeInfo(head->code, m_pStock.m_ciStockCode))
        return;

    ByteReader reader(answer.data(), answer.size());
    reader.seek(kFinanceShowCountAt);
    const std::int32_t claimed = reader.readI32();
    // Whole floats that fit behind the 24-byte front: 180 bytes give 156 / 4 = 39, 30 bytes give 6
    // / 4 = 1 with the two odd bytes ignored, and 24 or fewer give 0.
    const std::int32_t present = nLen > static_cast<std::int32_t>(kValuesAt)
                                     ? (nLen - static_cast<std::int32_t>(kValuesAt)) / static_cast<std::int32_t>(sizeof(float))
                                     : 0;
    // The smaller of the announced and arrived counts, held to 0..39, bounds the writes into the
    // array; a negative announced count reads nothing.
    const int count = std::clamp(std::min(claimed, present), 0, kShowValueCount);
    // Positions the answer leaves out hold no value, not the last stock's.
    std::fill(std::begin(financeData.m_fFinanceData), std::end(financeData.m_fFinanceData), QMBFinanceData::kNoValue);
    reader.seek(kValuesAt);
    for (int i = 0; i < count; ++i) {
        financeData.m_fFinanceData[i] = reader.readF32();
        QMBCMacFilePath::WriteLog(QMBFormatText("And %f", static_cast<double>(financeData.m_fFinanceData[i])));
    }
    if (m_pFinance) {
        m_pFinance->data = financeData;
        for (int i = 0; i < count; ++i) QMBCMacFilePath::WriteLog(QMBFormatText("Fin %f", static_cast<double>(m_pFinance->data.m_fFinanceData[i])));
    }
    if (!m_pMsgWnd) return;
    // Sent after both copies are filled, so whoever reacts to the message reads the new values.
    m_pMsgWnd->OnBackMsg(MSG_CHART_DATA, kChartDataFinance, 0);
    if (m_pMsgWnd->m_pView) m_pMsgWnd->m_pView->setNeedsDisplay();
}
