#pragma once
// The index strip of the quote screens (page type 8): the Shanghai and
// Shenzhen composite indexes side by side, each as name, last value, change
// percent and change, kept current from real-time answers and pushes, and
// drawn through the window's drawing context.
//
// Pushes count only after the real-time answer came (m_nCommState 1 or 2;
// a request sets 0). A row's name comes from the code tables once its first
// answer arrived, when they hold its code.
#include "core/QMBCMacFont.h"
#include "market/QMBCBase.h"
#include "market/QMBUserReportGridData.h"
#include "market/ReportRows.h"
#include "market/RealTimeItems.h"

#include <cstdint>
#include <memory>

class QMBScrolReport : public QMBCBase {
public:
    // Value slots of a row: price (three times), volume, current volume,
    // high, low, bid, ask, open, lot, average or open interest.
    static constexpr std::int32_t kValueSlots = 12;

    // QMBScrolReport_:pMsgWnd_: no rows yet, the report font, an empty grid.
    QMBScrolReport(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd);
    ~QMBScrolReport() override;

    void Delete() override;
    // Keeps a non-empty rectangle.
    void SetSize(const QMBCOrvRect& rect) override;
    // Cells, then the strip; nothing without a window.
    void Draw(QMBCOrvCDC* pDC) override;

    // The two fixed rows, once.
    void InitData();
    // Two rows (fresh ones when the count was another); the grid 2 × columns.
    void CutPageT(int nIgnored);
    // Sends the real-time request of both rows; pushes wait for its answer.
    void RequestData(const StockUserInfo* pStock) override;
    // Appends the request (and, with a list, the rows' stocks).
    void GetReportCommData(std::uint8_t nPacketIndex, QuotePacketList* ayReqData, QuoteLengthList* ayReqLen,
                           StockPointerList* ayStock, int bSend);
    void GetRequestData(const StockUserInfo* pStock, std::uint8_t nPacketIndex, QuotePacketList* ayReqData,
                        QuoteLengthList* ayReqLen, StockPointerList* ayStock) override;
    void OnUpdateData(const char* pData, std::int32_t nLen) override;
    // The real-time answer: item i updates row i when it holds one item per row.
    void OnReportData(const char* pData, std::int32_t nLen);
    void UpdataRow(const RealTimeItem& item, int nDataPos);
    // Pushed items update the rows of their codes; whether any row changed.
    bool UpdateAutoPaiming(const char* pData, std::int32_t nLen);
    // The first row in [nStar, nEnd) with the code, or -1.
    int FindRealtimeRow(const CodeInfo& code, int nStar, int nEnd) const;
    void UpdataPaimingRow(const RealTimeItem& item, int nPos);
    // The codes of both rows, for push registration.
    void GetStockList(CodeList* ayStock) override;
    // Copies the record into the row with its code.
    void Set(const StockUserInfo* pStock);
    using QMBCBase::SetStock;
    void SetStock(const StockUserInfo* pStock) override { (void)pStock; }
    void SetCurrentStock(const StockUserInfo* pStock) override { SetStock(pStock); }
    const StockUserInfo* GetCurrentStock() override { return nullptr; }
    // The cells of both rows from their values.
    void PreDrawContent(QMBCOrvCDC* pDC);
    void DrawModen(QMBCOrvCDC* pDC);

    std::unique_ptr<QMBUserReportData[]> m_pData;
    std::unique_ptr<QMBUserReportGridData> m_pGridData;
    std::int32_t m_nRowCount = 0;
    std::int32_t m_nColCount = 0;
    std::unique_ptr<std::int32_t[]> m_nColWidth;
    std::int32_t m_nMaxWidth = 200;
    QMBCOrvSize m_szFontSize;
    std::shared_ptr<QMBCMacFont> m_pReportFont;

private:
    // The 44-byte real-time request of both rows.
    std::unique_ptr<char[]> buildRequest(std::uint8_t nPacketIndex, std::int32_t& nLen) const;
    // The value slots of a row from an item (Hong Kong only when bHongKong).
    void fillSlots(QMBUserReportData& row, const RealTimeItem& item, bool bHongKong) const;
    bool hasRows() const { return m_pData && m_nRowCount >= 2 && m_nColCount >= 4; }
};
