#pragma once
// The time-share (minute) chart of one security, page type 1 of the page
// object. It owns three panes — price and average (which holds the
// lower-pane mode and the kind of security), volume, and the lower pane —
// and ten per-minute series that the quote answers and pushes fill and that
// it hands to the panes (SetData). It lays the panes out, draws them, moves
// the cursor and fills the window's cursor data box, marks minutes with news
// and switches the left axis between prices and percentages.
//
// The series hold at least 241 points and grow in steps of 60 for markets
// with longer days; whenever their storage moves, the panes let go of the
// old one and are fed again.
#include "market/QMBCBase.h"
#include "market/QuoteRecords.h"
#include "market/RealTimeItems.h"
#include "market/TimeShareAnswers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QMBCPriceAVG;
class QMBCVolume;
class QMBCLiangBi;
class QMBDrawImageData;

class QMBCFenshiAnalysis : public QMBCBase {
public:
    using Series = std::vector<std::int32_t>;

    // CFenshiAnalysis_:pMsgWnd_: the three panes (the price pane parent of
    // the other two), 241-point series, tick count 15 in the window, minimum
    // size 120 × 40, the news marker image.
    QMBCFenshiAnalysis(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd);
    ~QMBCFenshiAnalysis() override;

    // Deletes the panes, lets the image go and frees the series.
    void Delete() override;
    // Zeroes the series and the price pane, clears the window's snapshot and redraws.
    void Clear() override;

    // ---- Security ----
    void SetStock(const StockUserInfo* pStock) override { SetStock(pStock, 0); }
    // Mode and security; the data goes with a new security unless the mode is 2.
    void SetStock(const StockUserInfo* pStock, int nType) override;
    // The security and the day length of its market.
    void SetCurrentStock(const StockUserInfo* pStock) override;
    // None while no security is held (an all-zero code).
    const StockUserInfo* GetCurrentStock() override { return HoldsStock() ? &m_stockInfo : nullptr; }
    bool HoldsStock() const;
    // 1 for a Shanghai/Shenzhen index other than the two composites; lays
    // out again when the lower-pane mode does not suit the code.
    int IsZhiShu(const CodeInfo* pCode);

    // ---- Series and range ----
    // Actions: 0 allocate (at least 241), 1 fill with the value's low byte,
    // 2 free, 3 grow (zeroing from the value on), 4 make room.
    int ChangeFenShiRang(int nAction, int nValue);
    // Whether count fits the capacity; -1 asks whether it is above 240.
    bool IsValidFenshiRang(int nCount) const;
    // 1 when the count fits or the series could grow to the market's day; 0 drops the answer.
    int CheckValidAndRenew(int nCount);
    // Trading minutes + 1 of the market (at least 241) for the families
    // with a trading-time table; 241 otherwise.
    static int GetMarketDataLen(std::uint16_t nMarket);
    // Hands the series to the panes by the kind of security.
    void SetData() override;

    // ---- Placement and drawing ----
    void SetSize(const QMBCOrvRect& rect) override;
    void SetSize() { SetSize(QMBCOrvRect{}); }
    void Draw(QMBCOrvCDC* pDC) override;
    void DrawTraceBottom(QMBCOrvCDC* pDC);
    void ResetLeftMargin(int) {}
    void DrawRealInfo(QMBCOrvCDC* pDC);
    void DrawRealInfoImg(QMBCOrvCDC* pDC, int xPos);

    // ---- Cursor, touches and keys ----
    void DrawCursorLine() { DrawCursorLine(QMBCOrvPoint{0, 0}, 1); }
    void DrawCursorLine(QMBCOrvPoint point, int bKey);
    int MouseDown(std::uint32_t nFlags, QMBCOrvPoint point) override;
    int MouseMove(std::uint32_t nFlags, QMBCOrvPoint point) override;
    int MouseUp(std::uint32_t, QMBCOrvPoint) override { return 1; }
    int OnDblClk(std::uint32_t, QMBCOrvPoint) override { return 1; }
    int OnCursor(std::uint32_t, QMBCOrvPoint) override { return 0; }
    void OnKey(OrvMSG) override {}
    void OnESC() override {}
    void OnHomeEnd(std::uint8_t) override {}
    void OnMenuMsg(std::uint32_t) override {}
    void SplitterUp(void*) override {}
    void HistendEveryTime() {}
    int GetDrawCurLineFlag() override { return m_bNeedDrawCurLine; }
    void SetDrawCurLineFlag(int bFlag) { m_bNeedDrawCurLine = static_cast<std::int8_t>(bFlag); }
    // Passes the cursor to the panes (the argument is not used).
    void SetCurrentPoint(int);
    // Toggles the left axis between prices and percentages.
    void ChageLeftVer(QMBCOrvPoint point);
    // 1 when the point hits the news band over the price pane's top edge
    // (news of the minutes near it is reported to the shown page).
    int GetRealInfo(QMBCOrvPoint point);
    // Shares per lot from the window's real-time record; 1 when unset.
    int GetHand() const;
    // Whether the security has traded by the point: a minute up to it with a
    // volume or a price other than the previous close, which only stands in
    // for the minutes before the first trade.
    bool TradedBy(int nPoint) const;
    // The clock time ("hh:mm") of the last point.
    std::string GetNewTime() const;
    int GetTraceCount() override { return m_uTraceCount; }
    void SetReqOffset(std::uint16_t nOffset) { m_nOffset = nOffset; }
    QMBCBase* GetFenshiPrice() override;
    std::int16_t GetSplPos() const { return m_nSplPosType; }
    void SetSplPos(std::int16_t nPos) override { m_nSplPosType = nPos; }
    void SetCurrentDate(int lDate) { m_lDate = lDate; }
    void SetPageType(std::int16_t nType, int) { m_nPageType = nType; }

    // Copies the market's real-time record (112 bytes for Shanghai/Shenzhen
    // stocks, 80 for their indexes, 108 Hong Kong, 96 futures and
    // international markets, 24 foreign exchange); its size, or -1 with
    // nothing copied without either pointer or for another family.
    static int MemcpyNowData(void* pDest, const void* pSrc, std::uint16_t nMarket);

    // ---- Requests (QMBCFenshiAnalysis_Requests.cpp) ----
    // The price pane's kind of security before a request: 1 for indexes and
    // the two composites (unless already 2), 0 for the rest.
    void ReqSetStockType(const CodeInfo* pCode);
    // The 28-byte minute request of the day by kind of security and lower-pane
    // mode; a given stock becomes the chart's. None without a price pane or
    // for an unknown kind.
    std::unique_ptr<char[]> GetRequestData(const StockUserInfo* pStock, std::uint8_t nPacketIndex,
                                           std::int16_t& lRetLen);
    // The 36-byte minute request of the window's past day.
    std::unique_ptr<char[]> RequestHisTrend(const StockUserInfo* pStock, std::uint8_t nPacketIndex,
                                            std::int16_t& lRetLen);
    // 0x0309 for Shanghai/Shenzhen indexes, 0x0304 for every other code.
    static std::uint16_t SetIndexHisTrend(std::uint16_t nMarket);
    // The 28-byte futures extras request; none and -1 without a stock.
    std::unique_ptr<char[]> GetFuturesData(const StockUserInfo* pStock, std::uint8_t nPackIndex,
                                           std::int16_t& lRetrun);
    // The 36-byte tick request (families 0x1, 0x2, 0x4 only). With bSend it
    // goes out at once and none is returned.
    std::unique_ptr<char[]> RequestTrace(const StockUserInfo* pStock, int nDirection, int nCount, std::uint8_t bSend,
                                         std::uint8_t nPacketIndex, std::int16_t& lRetLen);
    void RequestTrace(const StockUserInfo* pStock, int nDirection, int nCount) override;
    void RequestTrace(const StockUserInfo* pStock) { RequestTrace(pStock, 4, 11); }
    // The paging offset a tick request carries for the held offset.
    static std::uint16_t TraceOffset(std::uint16_t nHeld, int nCount, int nDirection);
    void GetRequestData(const StockUserInfo* pStock, std::uint8_t nPacketIndex, QuotePacketList* ayReqData,
                        QuoteLengthList* ayReqLen, StockPointerList* ayStock) override;
    // Finance fields, futures extras, minutes, ticks and push registration as
    // one composite packet.
    void RequestData(const StockUserInfo* pStock) override;

    // ---- Answers (QMBCFenshiAnalysis_Answers.cpp) ----
    // Takes the answers to this chart's requests for its security.
    void OnUpdateData(const char* pData, std::int32_t nLen) override;
    // Copies a page of ticks into the tick list (newest kept at the start).
    static void MergerTraceData(StockTick* pDst, int nDstLen, const StockTick* pSrc, int nSrcLen);
    // The volume ratio of a point: the day's volume so far against the five
    // days' average over the market's whole day; 0 without five-day volume.
    // Answers and pushes share it, so the curve does not jump between them.
    int VolumeRatio(double cumulative, int index) const;
    // The minute of the day a news time (hhmmss) counts for: 0 up to the
    // open, the lunch break on 120, after the close 240.
    static int NewsMinute(std::int32_t hhmmss);

    // ---- Pushes (QMBCFenshiAnalysis_Push.cpp) ----
    // Eleven slots filled from a pushed item's market record, by market.
    using GeneralData = std::array<std::int32_t, 11>;
    // A pushed answer (count at 16, items from 20), taken in states 1 and 2.
    void OnAutoPush(const char* pData, std::size_t nLen);
    // The items of the chart's security update the series by its kind:
    // ordinary security, index, composite index.
    void RealTimeGeneralStock(const char* pData, std::size_t nLen);
    void RealTimeIndexStock(const char* pData, std::size_t nLen);
    void RealTimeShSzStock(const char* pData, std::size_t nLen);
    // Fills the general record (when given) from the item's record; the
    // record's size. Futures and international markets also take their
    // previous settlement price as the previous close.
    int GetRealTimeData(const RealTimeItem& item, GeneralData* generalData);
    // Appends ticks at the end of a list of the capacity, the oldest dropping out.
    static void AddedTraceData(StockTick* pDst, int nDstLen, const StockTick* pSrc, int nSrcLen);

    QMBCPriceAVG* m_pPrice = nullptr;
    QMBCVolume* m_pVolume = nullptr;
    QMBCLiangBi* m_pLiangBi = nullptr;
    Series m_pPriceValues;
    Series m_pChengJiaoValues;
    Series m_pAvePriceValues;
    Series m_pLiangBiValues;
    Series m_pBuyValues;
    Series m_pSellValues;
    Series m_pADLValues;
    Series m_pDuoKongValues;
    Series m_pRealInfoFlag;
    Series m_pChiCangValues;
    std::int32_t m_lMax = 0;
    std::int32_t m_lMin = 0;
    int m_hBottom = 0;
    int m_nValueNum = 0;
    int m_nHoriPoints = 241;
    int m_nCursorPos = 0;
    double m_lTotalPrice = 0;
    double m_lTotalVol = 0;
    std::int16_t m_nPageType = 0;
    int m_lDate = 0;
    StockUserInfo m_stockInfo{};
    std::int16_t m_nSplPosType = -1;
    int m_uTraceCount = 15;
    int m_nDirction = 0;
    std::uint16_t m_nOffset = 0;
    int m_nUsedRang = 0;
    int m_nCurFenShiRang = 241;
    std::int8_t m_bNeedDrawCurLine = 0;
    std::unique_ptr<QMBDrawImageData> m_pReakInfoBmp;

private:
    // Unreadable minute answers since the last request from outside.
    int m_nDroppedAnswers = 0;
    enum class PushKind { General, Index, Composite };
    // A security given with a request or on its own: it and its market's day length.
    void takeStock(const StockUserInfo& stock);
    // One walk over a pushed answer's items for the kind; false when a
    // minute did not fit and the walk ended without feeding the panes.
    bool walkPush(const char* pData, std::size_t nLen, PushKind kind);
    bool pushItem(const RealTimeItem& item, PushKind kind);
    void fillGap(int j, PushKind kind, int mode);
    void appendTick(int minute, std::int32_t price, std::int32_t bid, std::int32_t ask);

    std::uint16_t currentMarket() const;
    int dayMessage(bool splitSilent) const;
    // The minute's own volume from a record volume, moving the running volume c.
    std::int32_t minuteVolume(std::uint32_t volume, bool ownVolume, double& c) const;
    void applyMinute(int i, std::int32_t price, std::uint32_t volume, bool ownVolume, double& c, bool average,
                     bool ratio);
    void takeDayPrevClose(const TimeShareDayHead& head, bool futuresRule);
    void takeDaySnapshot(const TimeShareDayHead& head);
    bool decodeStockPrices(const char* pData, std::size_t length);
    bool decodeStockVolumes(const char* pData, std::size_t length);
    void decodePastDay(const char* pData, std::size_t length, std::uint16_t type);
    bool decodeIndexModes(const char* pData, std::size_t length, int mode);
    // The price, volume and lower panes of an index in lower-pane modes 3 to 5.
    void setIndexPanes();
    bool decodeFutures(const char* pData, std::size_t length);
    void decodeFinance(const char* pData, std::size_t length);
    bool decodeStockMinutes(const char* pData, std::size_t length, bool offsets);
    bool decodeBuySell(const char* pData, std::size_t length);
    bool decodeIndexMinutes(const char* pData, std::size_t length, bool composite);
    bool decodeTicks(const char* pData, std::size_t length);
    // A minute answer to this chart's request could not be read: the wait
    // ends, and the chart asks once more.
    void answerDropped();
    // Empties the window's cursor box: nothing of a security stays in it
    // once the chart no longer holds that security's minutes.
    void emptyTraceBox();

    // The ten series, in declaration order.
    std::vector<Series*> allSeries();
    // Capacity + whole steps of 60 to hold the value.
    int grownCapacity(int nValue) const;
    // The series storage moved: the panes forget it and are fed again.
    void seriesMoved();
};
