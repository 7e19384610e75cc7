#pragma once
// The stock list engine: the model behind every quote list screen (market
// rankings, combined rankings, the user's own stocks, recently browsed
// stocks, the index block and lists the hosting view supplies). It keeps the
// rows of the active page, cuts the list into pages of 20 rows, knows the
// columns to show, asks the quote server for the active page, takes the
// answers and pushes, re-sorts the page on the client and turns the rows
// into a grid of formatted cells for the list screens to draw.
//
// The page object makes it for page type 3; a screen loads a page
// descriptor (LoadReportInfo), then asks for data (RequestData). Answers of
// older requests of this list (another packet index) are dropped.
//
// Pages, loading and navigation: QMBCReportBase.cpp. Requests, answers,
// pushes, sorting and timers: QMBCReportBase_Comm.cpp. Grid cells and sort
// values: QMBCReportBase_Grid.cpp.
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBColumnConfig.h"
#include "market/QMBCBase.h"
#include "market/QMBUserReportGridData.h"
#include "market/RealTimeItems.h"
#include "market/ReportRows.h"
#include "platform/RunLoop.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMBReportInfo;

// One page of the list: its first and last whole-list row.
struct PAGEINFO {
    std::int16_t m_nStart = 0;
    std::int16_t m_nEnd = 0;
};

using ReportRowList = std::vector<std::unique_ptr<QMBUserNewReportData>>;

// What the list screens get to draw (GetGridData). A combined ranking fills
// only the first four members.
struct QMBReportGrid {
    std::int32_t nRows = 0;                              // rows of the active page
    ReportRowList* pRows = nullptr;                      // the page's rows
    QMBUserReportGridData* pGrid = nullptr;              // their cells
    class QMBCReportBase* pReport = nullptr;             // the list itself
    const std::vector<QMBColumnConfig>* pColumns = nullptr;
    std::int32_t nFixed = 3;
    std::int32_t nColumns = 0;
    std::int32_t nCommState = 0;
    std::int32_t nFirstRow = 0;
    std::int32_t nActivePage = 0;
    std::int32_t nPageCount = 0;
    std::uint8_t bAscending = 0;
    bool bComplete = true;  // false for a combined ranking
};

// Combined-ranking groups in the order the answer holds them.
inline constexpr std::uint16_t SORT_RISE = 1, SORT_FALL = 2, SORT_QUICK_RISE = 4, SORT_QUICK_FALL = 8;
inline constexpr std::uint16_t SORT_BID_RATIO_TOP = 16, SORT_BID_RATIO_BOTTOM = 32, SORT_AMPLITUDE = 64;
inline constexpr std::uint16_t SORT_VOLUME_RATIO = 128, SORT_AMOUNT = 256;
inline constexpr std::uint16_t g_aySortType[9] = {SORT_RISE,       SORT_QUICK_RISE,       SORT_BID_RATIO_TOP,
                                                  SORT_FALL,       SORT_QUICK_FALL,       SORT_BID_RATIO_BOTTOM,
                                                  SORT_AMPLITUDE,  SORT_VOLUME_RATIO,     SORT_AMOUNT};
// The list-reload notice of the server.
inline constexpr std::uint16_t HQ_LIST_RELOAD = 0x0D03;

class QMBCReportBase : public QMBCBase {
public:
    static constexpr std::int32_t kRowsPerPage = 20;
    // Longer lists are cut here: page bounds and request fields are 16-bit.
    static constexpr std::int32_t kMaxRows = 32767;

    // CReportBase_:pMsgWnd_: no pages, no rows; the report type, page item,
    // kind, name and file name of the window's start page when it holds a
    // valid descriptor, else "上证A股" (0x1101, 10057). Page type 0 until a
    // descriptor is loaded.
    QMBCReportBase(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd);
    ~QMBCReportBase() override;

    // ---- Chart object overrides ----
    void Delete() override;
    int MouseDown(std::uint32_t nFlags, QMBCOrvPoint point) override;
    int MouseUp(std::uint32_t nFlags, QMBCOrvPoint point) override;
    int MouseMove(std::uint32_t nFlags, QMBCOrvPoint point) override;
    // A non-empty rectangle is kept; the display rectangle is 1500 wide.
    void SetSize(const QMBCOrvRect& rect) override;
    // The list screens draw the grid.
    void Draw(QMBCOrvCDC* pDC) override;
    int OnDblClk(std::uint32_t nFlags, QMBCOrvPoint point) override;

    // ---- Loading (QMBCReportBase.cpp) ----
    void LoadReportInfo(const QMBReportInfo* pInfo, int nMode);
    // A ranking: report type, name (unless empty), page item (-1 keeps), file name.
    void Load(std::uint16_t nReportType, const QMBCHqDataBuffer* strName, std::int16_t nPageItem,
              const QMBCHqDataBuffer* strFileName);
    // A fixed list by a one- or two-digit code (0-6 plain, 61-66 ranking,
    // 81-86 combined ranking, 88 user stock); other codes change nothing.
    void SetCode(const char* szCode, int nSubType);
    void SetReportType(std::int32_t nType) { m_nCurReportType = nType; }
    void SetPageType(std::uint8_t nType) { m_nPageType = nType; }
    // Columns, rows and pages for the loaded kind.
    void ChangeType();
    void InitData();
    // Recounts the rows (nTotal for rankings) and rebuilds the page table.
    void CutPageT(std::int32_t nTotal);
    std::int32_t CalPageCount(std::int32_t nTotal) const;
    void CalCurrent();
    void ResetReportHeader(int bFlag);

    // ---- Pages and rows ----
    // 1 previous, 0 next page.
    void PageUpAndDown(int bUp);
    void SetReportPage(std::int32_t nPage);
    // 1738 next page, 1739 previous, 1740 order inverted, others a ranking item.
    void OnMenuMsg(std::uint32_t nID) override;
    void OnClickHeadCol(const QMBColumnConfig& column);
    const StockUserInfo* GetCurCode() const;
    const StockUserInfo* GetPreviousStock(const StockUserInfo* pStock) const;
    const StockUserInfo* GetNextStock(const StockUserInfo* pStock) const;
    void GetStockList(CodeList* ayStock) override;
    void Set(const StockUserInfo* pStock);
    void OnClickOpenFenshi();
    ReportRowList* GetReportList() { return m_pData.empty() ? nullptr : &m_pData; }
    std::int32_t GetReportListCount() const { return m_nRowCount; }
    std::int16_t GetnPageItem() const { return m_nPageItem; }
    std::uint8_t GetAscending() const { return m_bAscending; }
    void SetAscending(int bAscending) { m_bAscending = bAscending != 0; }
    bool IsReport() const { return m_nPageType == 0; }
    bool IsPaiming() const { return m_nPageType == 1; }
    bool IsSpacial() const { return m_nPageType == 2; }
    bool IsUserStock() const { return m_nPageType == 3; }
    bool IsUserBlock() const { return m_nPageType == 4; }
    QMBCReportBase* FindObj(QMBCOrvPoint) { return this; }
    int ConvertMousePointToRow(QMBCOrvPoint, QMBCReportBase*) const { return 0; }
    bool IsNeedShowCol(std::int32_t) const { return true; }
    int CheckColWidth(std::int32_t, const char*, std::int32_t) const { return 0; }
    int AutoScaleColWidth() const { return 0; }
    // The active page: its first row, row count; -1 / 0 without one.
    bool HasActivePage() const;
    const PAGEINFO* ActivePage() const;

    // ---- Requests and answers (QMBCReportBase_Comm.cpp) ----
    void RequestData(const StockUserInfo* pStock) override;
    void GetRequestData(const StockUserInfo* pStock, std::uint8_t nPacketIndex, QuotePacketList* ayReqData,
                        QuoteLengthList* ayReqLen, StockPointerList* ayStock) override;
    void GetRequestData(const StockUserInfo* pStock, std::uint8_t nPacketIndex, QuotePacketList* ayReqData,
                        QuoteLengthList* ayReqLen, StockPointerList* ayStock, bool bSend);
    void GetReportCommData(std::uint8_t nPacketIndex, QuotePacketList* ayReqData, QuoteLengthList* ayReqLen,
                           StockPointerList* ayStock, bool bSend);
    void GetPaimingCommData(std::uint8_t nPacketIndex, QuotePacketList* ayReqData, QuoteLengthList* ayReqLen);
    void GetSpacialCommData(std::uint8_t nPacketIndex, QuotePacketList* ayReqData, QuoteLengthList* ayReqLen);
    // The page's HQ_AUTO_PUSH packet (caller owns it); none and -1 without a page.
    std::unique_ptr<char[]> GetCurStockAutoPush(std::uint8_t nPacketIndex, std::int16_t& lReturn);
    // The request builders; none and length 0 without an active page.
    std::unique_ptr<char[]> BuildRealTimeRequest(std::uint16_t nType, std::uint8_t nPacketIndex, std::int32_t nKey,
                                                 std::int32_t& nLen);
    std::unique_ptr<char[]> BuildRankingRequest(std::uint8_t nPacketIndex, std::int32_t& nLen);
    std::unique_ptr<char[]> BuildCombinedRequest(std::uint8_t nPacketIndex, std::int32_t& nLen);

    void OnUpdateData(const char* pData, std::int32_t nLen) override;
    void OnReportData(const char* pData, std::int32_t nLen);
    void OnPaimingData(const char* pData, std::int32_t nLen);
    void UpdateAutoPaiming(const char* pData, std::int32_t nLen);
    void OnSpacialData(const char* pData, std::int32_t nLen);
    void UpdataRow(const RealTimeItem& item, int nDataPos);
    void UpdataPaimingRow(const RealTimeItem& item, int nPos);
    void SortPaimingRow(int nStar, int nEnd);
    static double GetSortColData(double value, std::int32_t lClose, std::int32_t lUnit, std::int16_t nDecimal);
    int GetPaiMingData() const { return -1; }
    std::int32_t GetPaimingDataColor() const;

    // Highlight refresh after a push, and the combined ranking's re-request.
    void startTimer(double seconds, int nFlag, bool bForce);
    void endTimer(bool bForce);
    void OnTimer();
    void StarDelayRequest();
    void EndDelayRequest();
    void OnDelayRequest();
    bool IsDisplayTimerRunning() const { return theDisplayTimer.isValid(); }
    bool IsDelayRequestRunning() const { return theDelayRequest.isValid(); }

    // ---- Grid (QMBCReportBase_Grid.cpp) ----
    // The grid of the active page, filled; none without one.
    std::optional<QMBReportGrid> GetGridData();
    void PreDrawContent(QMBCOrvCDC* pDC);
    int SetGridData(int nRow, int nCol);
    // The row's sort value for the page item column.
    double GetSortColData(const QMBUserNewReportData& row) const;
    // The text and colour of one cell (-1: the sign decides); the number the
    // cell shows, as its sort value, into *pSort when given.
    std::int32_t CellText(const QMBUserNewReportData& row, std::int32_t nColID, std::string& text,
                          double* pSort) const;

    // ---- Fields ----
    StockUserInfoList m_ayBlockList;
    ReportRowList m_pData;
    std::unique_ptr<QMBUserReportGridData> m_pGridData;
    std::vector<PAGEINFO> m_PageInfoT;
    std::int32_t m_nMaxRowNum = kRowsPerPage;
    std::int32_t m_nCurSelT = 0;
    std::int32_t m_nPageNumT = 0;
    std::int32_t m_nActivePage = -1;
    QMBCOrvRect m_rectDisp;
    std::int32_t m_nRowCount = 0;
    std::int32_t m_nColCount = 0;
    std::vector<QMBColumnConfig> m_strHeadName;
    std::uint16_t m_nReportType = 0x1101;
    std::uint8_t m_nPageType = 0;
    std::int32_t m_nCurReportType = 0;
    std::uint8_t m_bAscending = 0;
    QMBCHqDataBuffer m_strPageName;
    std::int16_t m_nPageItem = 10057;
    QMBCHqDataBuffer m_strFileName;
    QMBCReportBase* m_pCurSelObj = nullptr;
    platform::Timer theDisplayTimer;
    platform::Timer theDelayRequest;
    // The packet index of this list's last request; answers of others are stale.
    std::uint8_t m_nPacketIndex = 0;

private:
    // Rows: 20 fresh ones, and the page's rows from the block list.
    void makeRows(std::int32_t nDataCount);
    void fillRowsFromBlockList(std::int32_t nFirst);
    // Row total of a user list (or -1 when the kind keeps it).
    std::int32_t userListCount();
    std::int32_t cappedTotal(std::int64_t nTotal, const char* szWhat) const;
    // The MSG_CHART_DATA kind of this list (0: none).
    int chartDataKind(bool bWithCombined) const;
    void postChartData(int nKind);
    void loadHost();
    void refresh();
    // The row nStep away from the stock inside the active page, wrapping there.
    const StockUserInfo* neighbour(const StockUserInfo* pStock, int nStep) const;
};
