#pragma once
// The K-line page (page type 2 of the page object): the bars of one stock in
// one of eight periods, a K-line pane and one indicator pane (each a
// QMBCDrawPKLine owning its indicator) and, in the horizontal layout, the
// period strip over the cursor data box.
//
// Requests ask for the newest bars first and then further history in steps;
// every answer is merged into one array ascending by date, unique by date,
// which both panes read. Touches move a cursor line whose bar the window's
// cursor data box shows; two fingers in the horizontal layout mark a range
// whose statistics the box shows instead. Keys page, zoom and switch periods.
//
// QMBCTechAnalysis.cpp: construction, requests, answers and merging, stock
// and period changes. _Layout.cpp: geometry, drawing, labels, time texts and
// zoom. _Input.cpp: cursor, touches, keys, range statistics, indicators.
#include "charts/QMBCDrawPKLine.h"
#include "charts/QMBTechPriodButton.h"
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBCMacImage.h"
#include "core/QMBCOrvTime.h"
#include "market/QMBCBase.h"
#include "market/QuoteRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMBCTechMasterObj;
class QMBCTraceBox;

// ReqDayData (QuoteRecords.h) is the request state, also the request body.
static_assert(sizeof(ReqDayData) == 20);

// What the K-line page asks of the view that hosts its window, beyond
// redrawing; host views that offer it adopt this interface.
class QMBKLineHostView {
public:
    virtual ~QMBKLineHostView() = default;
    // Lay the view out again (new bars arrived).
    virtual void setNeedsLayout() {}
    // A press on a name label: the period and indicator picker. Non-zero when handled.
    virtual int DealLongPress(float x, float y) {
        (void)x;
        (void)y;
        return 0;
    }
    // The range changed: the view fetches its title through GetPriodTime.
    virtual void SetVCData() {}
};

// The range title of the horizontal layout.
struct QMBTechPriodTitle {
    std::string text;
    class QMBCTechAnalysis* page = nullptr;
};

class QMBCTechAnalysis : public QMBCBase {
public:
    // CTechAnalysis_:pMsgWnd_: the K-line pane, the indicator pane (unless
    // the window is split), the period strip (horizontal layout only); zoom
    // index 4.
    QMBCTechAnalysis(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd);
    ~QMBCTechAnalysis() override;
    // The panes go, the bars and money-flow block are freed.
    void Delete() override;

    // ---- Requests and answers ----
    void RequestData(const StockUserInfo* pStock) override;
    // Takes a given record and sends the request for it.
    void RequestDayLineData(const StockUserInfo* pStock);
    // The 44-byte request (none for a period outside the table or kind 2);
    // with bSend it is sent and nothing is returned.
    std::unique_ptr<char[]> GetRequestData(const StockUserInfo* pStock, std::uint8_t nPacketIndex,
                                           std::int32_t& lRetLen, int bSend);
    void GetRequestData(const StockUserInfo* pStock, std::uint8_t nPacketIndex, QuotePacketList* ayReqData,
                        QuoteLengthList* ayReqLen, StockPointerList* ayStock) override;
    void OnUpdateData(const char* pData, std::int32_t nLen) override;
    // Merges bars into the held ones (ascending, one per date).
    void HandleDayData(const StockCompDayDataEx* pData, int nSize, int bDisk = 0);
    static bool OrvIsNotDayData(const StockCompDayDataEx& bar);
    // The period's code and base periods per bar; 0 for an index outside 0..7.
    static int GetPeriodType(int nIndex, std::int16_t& nPeriodNumber, std::int16_t& nPeriodType);
    static const char* PeriodName(int nIndex);

    // ---- Stock, period, kind ----
    void SetStock(const StockUserInfo* pStock) override;
    void SetStock(const StockUserInfo* pStock, int) override { SetStock(pStock); }
    void SetCurrentStock(const StockUserInfo* pStock) override;
    const StockUserInfo* GetCurrentStock() override { return &m_stockInfo; }
    // A period index, or -1 for the next period.
    void OnF8(int nIndex) override;
    void SetKLineType(int nKind);
    int GetKLineType() const { return m_nKLineType; }
    void SetZJLCData(const char* pData, int nSize);
    void ReleaseZJLCData();
    void ReleaseMem(int bFlag);
    int GetLastTransDay();
    bool ShowDayPeriodType() const;
    // 100 for week and month bars of an index, else 1.
    int GetZsIndexDiv() const;
    std::unique_ptr<QMBCTechMasterObj> GetTechAnalysisObj(int nType) const;
    void OnUpdate();
    void SetSplPos(std::int16_t nPos) override { m_nSplPosType = nPos; }
    std::int16_t GetSplPos() const { return m_nSplPosType; }
    int OnCursor(std::uint32_t, QMBCOrvPoint) override { return 0; }

    // ---- Layout, drawing, zoom (_Layout.cpp) ----
    void SetSize(const QMBCOrvRect& rect) override;
    void Draw(QMBCOrvCDC* pDC) override;
    int ZoomInOut(int nStep);
    int SetHoriCellWidth(int nWidth);
    void DrawKLineName(QMBCOrvCDC* pDC, const QMBCOrvRect& rect);
    void DrawZbName(QMBCOrvCDC* pDC, const QMBCOrvRect& rect);
    void DrawFsName(QMBCOrvCDC* pDC);
    void DrawTimeMark(QMBCOrvCDC* pDC, int y);
    void DrawOutFundInfo(const QMBCOrvRect& rect, QMBCOrvCDC* pDC);
    // The bar's time text; empty outside the bars.
    QMBCHqDataBuffer GetTime(int nIndex) const;
    // The time of a date number (modulo 100000000): yyyymmdd at midnight,
    // else mmddhhmm of the current year; months and days out of range become 1.
    static QMBCOrvTime LongToDate(std::int32_t lDate);

    // ---- Cursor, touches, keys, ranges, indicators (_Input.cpp) ----
    void DrawCursorLine() { DrawCursorLine(QMBCOrvPoint{0, 0}, 1, 1); }
    void DrawCursorLine(QMBCOrvPoint point, int bKey, int bRefresh);
    void SetCurrentPoint(int nIndex, QMBCOrvCDC* pDC, int bMove);
    void RefreshValueRect();
    void SetDrawCurLineFlag(int bFlag) { m_bDrawCurLine = bFlag != 0; }
    int GetDrawCurLineFlag() override { return m_bDrawCurLine ? 1 : 0; }
    std::int32_t GetPreHisActiveDate() override;
    std::int32_t GetNextHisActiveDate() override;
    int MouseDown(std::uint32_t nFlags, QMBCOrvPoint point) override;
    int MouseMove(std::uint32_t nFlags, QMBCOrvPoint point) override;
    int MouseUp(std::uint32_t, QMBCOrvPoint) override { return 1; }
    int OnDblClk(std::uint32_t, QMBCOrvPoint) override { return 1; }
    int OnTwoPointMove(QMBCOrvPoint first, QMBCOrvPoint second) override;
    void AreaStatistics(const StockCompDayDataEx* pData, int nBegin, int nEnd, int nType);
    std::optional<QMBTechPriodTitle> GetPriodTime() const;
    void OnKey(OrvMSG msg) override;
    void OnHomeEnd(std::uint8_t) override {}
    // Kind 1 and an indicator type 22 or 1677..1692: the indicator pane's indicator.
    int SetTechAnaObj(int nType);
    void SetTechAnaObj(std::uint32_t nID) override { SetTechAnaObj(static_cast<int>(nID)); }
    int SetTechAnaObjTurn(int bForward);

    // The cursor data box of the window, when it has one of that kind.
    QMBCTraceBox* TraceBox() const;
    // The requester key the page's requests carry.
    std::int32_t RequestKey() const { return GetKey(); }

    // ---- Fields ----
    int m_nValueNum = 0;
    std::int32_t m_lTotalVol = 0;
    StockUserInfo m_stockInfo{};
    int m_nLastTransDay = 0;
    std::uint16_t m_nPKLineType = 5;
    ReqDayData m_pAsk{};
    QMBCDrawPKLine* m_pKLineObj = nullptr;
    QMBCDrawPKLine* m_pVolumeObj = nullptr;  // never made: the volume is an indicator of the lower pane
    QMBCDrawPKLine* m_pTechAnaObj = nullptr;
    int m_nTechIndex = 22;
    std::string m_strPKLineName = "日 线";
    std::string m_strMark;
    std::vector<StockCompDayDataEx> m_pData;
    int m_nCursorPos = 0;
    bool m_bDrawCurLine = false;
    int m_nCurLine = 0;
    std::int16_t m_nSplPosType = -1;
    QMBCOrvRect m_rcDrawContent{}, m_rcDrawZq{}, m_rcDrawZb{}, m_rcDrawFs{}, m_rcDrawLeft{}, m_rcDrawRight{};
    int m_nKLineType = 1;
    int m_nZJLCTech = 0;
    std::vector<char> m_lpZJLCTech;
    std::unique_ptr<QMBTechPriodButton> m_pPriodBtn;
    int m_nAreaCalc = 0;
    int m_nSecondLine = -1;
    std::shared_ptr<QMBCMacImage> m_pImgDate, m_pImgTech;
    QMBCOrvPoint m_pStartPoint{0, 0};
    int m_nCursorPosTemp = 0;

    // The last range whose statistics were computed (first, last bar); each
    // page keeps its own and forgets it when the stock, period or bars change.
    int m_nLastAreaBegin = -10;
    int m_nLastAreaEnd = -10;

private:
    // The indicator pane when it is shown.
    QMBCDrawPKLine* shownTechPane() const;
    // In the plain layout the panes' legends end before the period and
    // indicator labels that share their rows.
    void endLegendsBeforeLabels();
    // Feeds every pane all bars with the volume divisor.
    void feedPanes();
    void forgetArea() { m_nLastAreaBegin = m_nLastAreaEnd = -10; }
    bool isSplit() const;
    bool isHorizontal() const;
    const ZJLC* zjlcRecords() const;
    // Number of bars the next continued request asks for.
    int m_nWantBars = 0;
};
