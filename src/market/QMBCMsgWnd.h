#pragma once
// The quote message window: one per quote view. It is the view's
// communication client (a listener of the quote connection manager), the
// owner of the view's chart objects, and the holder of the current code's
// quote snapshot that the quote panels draw. Chart objects keep it as their
// m_pMsgWnd and call back into it for requests, redraws, messages and the
// display mode.
//
// Hosts make it in this order: construct, SetCommDataManager(g_pComm),
// m_ShowNowAndTrace (display mode), optionally supportAutoPush, Create with
// the view's rectangle, a quote menu id, the view's stock, no data and mask
// 1, then SetView. Answers of the connection reach it through OnCommNotify:
// composite answers are split, answers of dead requesters dropped, and the
// rest handed to the page object, whose objects keep what carries their key.
//
// Everything runs on the main thread.
#include "comm/QMBCCommMsgBase.h"
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBCOrvGeometry.h"
#include "core/StockRecords.h"
#include "market/QMBCBase.h"
#include "market/QMBReportInfo.h"
#include "market/QuoteHost.h"
#include "market/QuoteRecords.h"
#include "platform/RequesterKeys.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMBCFenShiObj;
class QMBCOrvCDC;
class QMBDrawImageData;
class QMBFinanceData;
class QMBCReportBase;

struct StartPageSet {
    std::int32_t m_nID = 0;
    std::int16_t m_nPageType = 1;
    std::int16_t m_nRadioSel = 1;
    QMBReportInfo m_riReportInfo;
};

class QMBCMsgWnd : public QMBCCommMsgBase {
public:
    // init (CMsgWndInit): counters, flags and floats 0, m_cIsRefresh 1; no
    // page object, manager or view; the start page on "上证A股"; the
    // background image 109 loaded; pushes supported.
    QMBCMsgWnd();
    // CMsgWndRelease: the page object and the boxes get Delete and go.
    ~QMBCMsgWnd() override;

    // ---- Creation (menu id → page type, objects as the display mode asks) ----
    // Maps the menu id to a page type and creates with it. Returns 0.
    int Create(const QMBCOrvRect& rect, std::uint32_t nMenuID, const StockUserInfo* pStock, const char* pData,
               std::int32_t nLen, int nMask);
    int Create(const QMBCOrvRect& rect, std::uint32_t nMenuID, const StockUserInfo* pStock, const char* pData,
               std::int32_t nLen, int nMask, int nType);
    // The page type of a menu id.
    static int PageTypeOfMenu(std::uint32_t nMenuID);
    void InitPenList() { OnInitTechMap(); }
    void OnInitTechMap();
    void DeletPenList() { DeletTechMap(); }
    void DeletTechMap() { m_TechMap.reset(); }
    // The menu id of an indicator or period name; 0 when the map is empty or
    // does not hold it.
    std::uint32_t GetTechCmd(const char* szName) const;

    // ---- Display modes ----
    bool ShowNow() const;
    bool ShowTrace() const;
    bool ShowNowOrTrace() const;
    bool ShowHistoryTrend() const { return m_ShowNowAndTrace == 5; }
    bool ShowTrend() const { return m_ShowNowAndTrace == 5; }
    bool ShowSplit() const { return m_ShowNowAndTrace >= 6 && m_ShowNowAndTrace <= 9; }
    bool ShowHorizontal() const { return m_ShowNowAndTrace == 10; }
    bool ShowOutFund() const { return m_ShowNowAndTrace == 11; }

    // ---- Layout and drawing ----
    // Lays out the window; an empty rectangle re-lays out in m_rcWhole.
    void SetRect(const QMBCOrvRect& rect);
    void SetRect(const QMBCOrvRect& rect, bool bFlush);
    void UpdateRect(const QMBCOrvRect& rect, bool bForce);
    QMBCOrvRect GetRect() const { return m_rect; }
    // Asks the hosting view to redraw; the rectangle is not used.
    void RefreshCtrl(const QMBCOrvRect& rect);
    // A fresh drawing context in the style's font, the background, then the content.
    void DrawSelf();
    void DrawBack();
    void DrawBack(QMBCOrvCDC* pDC, const QMBCOrvRect& rect);
    void Draw(QMBCOrvCDC* pDC, const QMBCOrvRect& rect, const StockUserInfo* pStock);
    void DrawLog(const std::optional<std::string>& text);
    void ChangeDCFontSize();

    // ---- Snapshot of the current code ----
    void SetStockOtherData(const StockOtherData* pOther);
    // Zeroes m_nowData and copies in the record of the market; nLen must
    // cover it, else nothing is copied (with a debug-log line).
    void SetShareRealTimeData(const char* pRecord, std::int32_t nLen, std::uint16_t nMarket);
    // A tick answer (count at 16, ticks from 20): at most 100 ticks copied.
    // No answer zeroes all; a count that runs past the answer drops it.
    void SetStockTraceData(const char* pData, std::int32_t nLen);
    void SetIndexNowData(const HSIndexRealTime* pIndex);

    // ---- Forwarding to the page object (0 or none without one) ----
    QMBCFenShiObj* GetFenShiObj() const { return m_pPrice.get(); }
    QMBCBase* GetTraceBox() const { return m_pTraceBox.get(); }
    QMBCBase* GetTraceBottom() const { return m_pTraceBottom.get(); }
    bool IsTechPage() const;
    bool IsFenShiPage() const;
    bool IsReportPage() const;
    bool IsStockType(int nType) const;
    int GetDrawCurLineFlag() const;
    std::int32_t GetPreHisActiveDate() const;
    std::int32_t GetNextHisActiveDate() const;
    const StockUserInfo* GetCurrentStock() const;
    void SetCurrentStock(const StockUserInfo* pStock);
    void SetStock(const StockUserInfo* pStock);
    const StockUserInfo* GetPreviousStock(const StockUserInfo* pStock) const;
    const StockUserInfo* GetNextStock(const StockUserInfo* pStock) const;
    void GetStockList(CodeList* ayStock) const;
    QMBFinanceData* GetFinanceData() const;
    void SetAscending(int bAscending);
    void SetHisActiveDate(std::int32_t nDate) { m_nHisActiveDate = nDate; }
    const StockUserInfo* GetPositionStock() const;
    const StockUserInfo* GetCodeFromPageType(int nPageType) const;

    // ---- Hooks kept for callers and subclasses; fixed answers ----
    virtual void Default() {}
    virtual void SetMagin() {}
    virtual void OnRecievedData(const char* pData, std::int32_t lDataTransmited) {
        (void)pData;
        (void)lDataTransmited;
    }
    virtual void OnLogin() {}
    virtual void OnBig() {}
    virtual void OnExit() {}
    virtual void OnDestroy() {}
    virtual void ChangeBar(int nBar) { (void)nBar; }
    virtual void OpenStart() {}
    virtual void OnCommDisconnect() {}
    virtual void OnCommConnect() {}
    virtual void StartAutoRefresh() {}
    virtual void PopMenu(int nMenu) { (void)nMenu; }
    virtual void CheckItem() {}
    virtual void SetAutoPushData(int bSet) { (void)bSet; }
    virtual void SendingDelayRequest(int bSend) { (void)bSend; }
    virtual void OnKeyDown(std::uint32_t nChar, std::uint32_t nRepCnt, std::uint32_t nFlags);
    virtual void OnChar(std::uint32_t nChar, std::uint32_t nRepCnt, std::uint32_t nFlags);
    const char* GetReportMarketName(std::uint16_t nMarket, QMBCHqDataBuffer* buffer) const;
    int GetDataTime(const CodeInfo* pCode, const StockInitInfo* pStockInitInfo, const StockOtherData* pOthers) const;
    int GetTempletData(int nID, const char* szName) const;
    int GetBourseMinute(std::uint16_t nMarket, int nTime) const;
    int FindStockUserInfo(const char* szCode, std::uint16_t cCodeType, int nMode) const;
    int GetStockTotal(std::uint16_t nMarket) const;
    int GetStockBegin(std::uint16_t nMarket) const;
    const StockUserInfo* GetStockUserInfo(const char* szCode, std::uint16_t cCodeType, int nMode) const;
    int IsCanDelayRequest() const { return 0; }
    static const StockUserInfo* GetCode(const char* szCode);

    // ---- Requests (QMBCMsgWnd_Comm.cpp) ----
    // With a manager: the disk cache hook, then the manager's pending-packet
    // rule; 1 when sent. 0 without a manager.
    int SendData(const char* pData, std::int32_t cbBuffer) override;
    int OnSendData(std::int32_t nLen, const char* pData) { return SendData(pData, nLen); }
    int SendMessage(std::uint32_t nIgnored, std::int32_t nLen, const char* pData);
    void RequestData(const StockUserInfo* pStock);
    void GetRequestData(const StockUserInfo* pStock, std::uint8_t nPacketIndex, QuotePacketList* ayReqData,
                        QuoteLengthList* ayReqLen, StockPointerList* ayStock);
    // A page of ticks in display modes 3 and 15.
    void RequestTrace(int nDirection);

    bool IsCanSendPush() const;
    // Registers the codes for push; an empty list cancels every push.
    void SendAuotPushData(const CodeList* ayStock);
    void SendEmptyAutoPush();
    // The 28-byte cancel-all packet; none and length -1 without memory.
    static std::unique_ptr<char[]> GetEmptyAutoPush(std::uint8_t nPacketIndex, std::int16_t& lRetrun);

    void RequestNextStock(const StockUserInfo* pStock);
    void RequestPrevStock(const StockUserInfo* pStock);
    void RequestCaiWuLiuTong(const CodeInfo* pCode, std::int32_t nKey);
    void FindCode(const CodeInfo* pCode, std::uint32_t nCmd);
    // Builders of 28-byte requests; none and length -1 for no code (and, for
    // GetFinanceData, a column without a finance position).
    static std::unique_ptr<char[]> GetWinceFindStock(const CodeInfo* pCode, std::int32_t nKey, std::uint16_t nDirect,
                                                     std::uint8_t nPackIndex, std::int16_t& lRetrun);
    static std::unique_ptr<char[]> GetWinceFindNextStock(const CodeInfo* pCode, std::int32_t nKey,
                                                         std::uint8_t nPackIndex, std::int16_t& lRetrun);
    static std::unique_ptr<char[]> GetWinceFindPrevStock(const CodeInfo* pCode, std::int32_t nKey,
                                                         std::uint8_t nPackIndex, std::int16_t& lRetrun);
    static std::unique_ptr<char[]> GetCaiWuLiuTong(const CodeInfo* pCode, std::int32_t nKey, std::uint8_t nPackIndex,
                                                   std::int16_t& lRetrun);
    static std::unique_ptr<char[]> GetFinanceData(const CodeInfo* pCode, int nID, std::int32_t nKey,
                                                  std::uint8_t nPackIndex, std::int16_t& lRetrun);

    // ---- Receiving ----
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;

    // ---- Progress and messages ----
    void StarProcess();
    void StopProcess();
    // Stops the progress indicator, then passes the message to the shown page.
    void OnBackMsg(int nMsg, platform::MsgParam wParam, platform::MsgParam lParam);

    // The view this window's own requests carry as requester key.
    std::int32_t GetKey() const { return m_key.value(); }
    void SetView(QMBHQHostView* pView) { m_pView = pView; }
    // Puts the stock first in the recent-browse list.
    static void AddRecentBrowse(const StockUserInfo* pStock, int nMode);

    // ---- Fields ----
    int m_bIsConnect = 0;
    int m_bIsSocketConnect = 0;
    std::int16_t m_nSHIndex = 0;
    std::int16_t m_nSZIndex = 0;
    // An outside list of stocks, not owned.
    const StockUserInfo* m_psiInfo = nullptr;
    int m_nTotalStock = 0;
    int m_nActivePos = 0;
    std::int32_t m_nHisActiveDate = 0;
    CodeInfo m_strFirstCode{};
    // The chart area left after the title line and the cursor box strip.
    QMBCOrvRect m_rect;
    QMBCOrvRect m_rcWhole;
    StockUserInfo m_pStock{};
    StockTick m_ptraData[100]{};
    StockOtherData m_othData{};
    ShareRealTimeData m_nowData{};
    IndexNowData_Disp m_ABprice{};
    QMBCOrvRect m_PromptRect;
    QMBCOrvRect m_MenuRect;
    int m_nDelay = 0;
    int m_nTimer = 0;
    int m_nScrollPos = 0;
    int m_nRefreshTimer = 0;
    std::uint8_t m_cIsRefresh = 1;
    std::uint32_t m_nCmd = 0;
    QMBCHqDataBuffer m_outBuffer;
    QMBCHqDataBuffer m_errorBuffer;
    std::unique_ptr<QMBCOrvCDC> m_orvCDC;
    QMBCHqDataBuffer m_Titlebuffer;
    QMBCHqDataBuffer m_ChartFont;
    std::vector<CodeInfo> m_ayCode;
    QMBHQHostView* m_pView = nullptr;
    StartPageSet m_sStartPage;
    std::int16_t m_ShowNowAndTrace = 0;
    int m_nCurTraceDataCount = 0;
    std::unique_ptr<QMBCFenShiObj> m_pPrice;
    std::unique_ptr<QMBCBase> m_pTraceBox;
    std::unique_ptr<QMBCBase> m_pTraceBottom;
    std::unique_ptr<QMBCBase> m_pNowAndTrace;
    // Indicator and period names to menu ids; made on first use.
    std::unique_ptr<std::map<std::string, std::uint32_t>> m_TechMap;
    std::unique_ptr<QMBDrawImageData> m_pBackgroundBmp;
    StockUserInfo findStockInfo{};
    float m_fCaiWuLiuTong = 0;
    float m_fCaiWuPerIncome = 0;
    std::uint8_t supportAutoPush = 1;
    std::uint8_t supportDelayRequest = 0;

private:
    // Handles one complete answer (OnCommNotify after the checks).
    void route(const char* pData, std::int32_t nLen, CommNotifyInfo* pInfo);
    // Sends a request built here and lets it go.
    void sendBuilt(std::unique_ptr<char[]> packet, std::int32_t nLen);
    // The page object's stock list object, or none.
    QMBCReportBase* reportObject() const;
    // Whether the hosting view has a loading indicator.
    QMBProcessBarView* processBarView() const;

    platform::RequesterKey m_key;
    bool m_bInComposite = false;
};

// The window whose push registration the connection holds now (each
// registration replaces the one before), or none. A window that goes while
// it holds the registration cancels it.
extern QMBCMsgWnd* g_pPushOwner;
