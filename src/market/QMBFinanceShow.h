#pragma once
// The finance object of page type 7: up to 39 finance values of the held
// stock, asked for with one all-fields HQ_FINANCE request. It draws
// nothing; the finance screen reads the values through the window's
// GetFinanceData after MSG_CHART_DATA 13.
#include "market/QMBCBase.h"
#include "market/QMBFinanceData.h"
#include "market/QuoteRecords.h"

#include <cstdint>
#include <memory>

class QMBFinanceShow : public QMBCBase {
public:
    // QMBFinanceShow_:pMsgWnd_: empty values, no stock.
    QMBFinanceShow(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd);
    ~QMBFinanceShow() override;

    // Lets the values go.
    void Delete() override;
    // Keeps a non-empty rectangle.
    void SetSize(const QMBCOrvRect& rect) override;
    void Draw(QMBCOrvCDC* pDC) override { (void)pDC; }
    void DrawFinance(QMBCOrvCDC* pDC, const QMBCOrvRect& rect) {
        (void)pDC;
        (void)rect;
    }
    using QMBCBase::SetStock;
    // Another stock is held and its values emptied; the same stock keeps them.
    void SetStock(const StockUserInfo* pStock) override;
    void SetCurrentStock(const StockUserInfo* pStock) override { SetStock(pStock); }
    const StockUserInfo* GetCurrentStock() override { return &m_pStock; }
    // Holds the given stock, then asks for the held stock's values.
    void RequestData(const StockUserInfo* pStock) override;
    // Sends the all-fields request of the code (nType is not read); 1.
    int GetAndSendFinaceData(const CodeInfo* pCode, int nType);
    // Appends the all-fields request of the held stock (a new packet index).
    void GetRequestData(const StockUserInfo* pStock, std::uint8_t nPacketIndex, QuotePacketList* ayReqData,
                        QuoteLengthList* ayReqLen, StockPointerList* ayStock) override;
    // The 28-byte all-fields request (size and option 9999); none and -1 for no code.
    static std::unique_ptr<char[]> GetFinanceDataAll(const CodeInfo* pCode, std::int32_t nKey, std::uint8_t packIndex,
                                                     std::int32_t& lReturn);
    // The one-field request of a report column; none and -1 for no code or
    // a column without a finance position.
    static std::unique_ptr<char[]> GetFinanceData(const CodeInfo* pCode, int nID, std::int32_t nKey,
                                                  std::uint8_t packIndex, std::int32_t& lReturn);
    // Takes the HQ_FINANCE answer of this object for the held code.
    void OnUpdateData(const char* pData, std::int32_t nLen) override;

    AskData askData{};
    std::unique_ptr<QMBFinanceData> m_pFinance;
    StockUserInfo m_pStock{};
    HisFinanceData financeData{};
};
