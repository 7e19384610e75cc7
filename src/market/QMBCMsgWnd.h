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
// Between StarProcess and StopProcess the window waits for data. When the
// quote connection closes or cannot be made meanwhile, what was asked is
// lost with it: the page object asks again (the request waits for a new
// connection, which it sets off), and the view's indicator says so; when that
// is lost too before any data came, the indicator says the data could not be
// had, and nothing more is asked.
//
// Everything runs on the main thread.
#include "comm/QMBCCommMsgBase.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBCOrvTime.h"
#include "core/QMBCOrvGeometry.h"
#include "core/StockRecords.h"
#include "market/InitDataRecords.h"
#include "market/QMBCBase.h"
#include "market/QMBReportInfo.h"
#include "market/QuoteHost.h"
#include "market/QuoteRecords.h"
#include "platform/RequesterKeys.h"

#include <array>
#include <cstdint>
#include <ctime>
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

// A tappable price as drawn: the text rectangle, the grid cell, the price
// as shown, whether and on which side it can be tapped, and the code.
struct ClickMaiMaiPrice {
    QMBCOrvRect m_rcPrice;
    std::int32_t m_nCell = 0;
    double m_dPrice = 0;
    std::uint8_t m_cFlag = 0;
    StockUserInfo m_stock{};
};

// How QMBCMsgWnd::DrawText draws a value: a marker left of x (bArrow), the
// text itself (bShowText; on the report background when nFlag is 1), its
// sign (bDispAddSub), ending at x (bPre). The default draws the bare text.
struct DrawTextStyle {
    int bArrow = 0;
    int bShowText = 1;
    int bDispAddSub = 0;
    int bPre = 0;
    int nFlag = 0;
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

    // ---- Touches, keys and menu commands (QMBCMsgWnd_Input.cpp) ----
    // Each goes to the page object; without one they answer as noted.
    int OnLButtonDown(std::uint32_t nFlags, QMBCOrvPoint point);  // 1
    int OnMouseMove(std::uint32_t nFlags, QMBCOrvPoint point);    // 0
    int OnTwoPointMove(QMBCOrvPoint first, QMBCOrvPoint second);  // 0
    // The bottom strip, the quote panel or the page object, whichever holds the point.
    int OnLButtonDblClk(std::uint32_t nFlags, QMBCOrvPoint point);
    // A swipe arrives as arrow key 37 to 40 in nKey. Always 1.
    int OnLButtonUp(std::uint32_t nKey, QMBCOrvPoint point);
    // A pinch on the K-line page zooms; 1 there, else 0.
    int OnViewScale(int bFlag);
    void OnMenuMsg(std::uint32_t nID);
    void OnMenuMsg(std::uint32_t nID, const StockUserInfo* pStock);
    // Both toggle between the time-share and the K-line page.
    void OnFenShi();
    void OnTech();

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
    // The base's automatic-push request, none (length 0) while the display
    // style has automatic push off: the connections read no style.
    std::unique_ptr<char[]> GetEveryReqData(const std::vector<const CodeInfo*>& ayStock, std::uint8_t nPacketIndex,
                                            std::uint16_t& lRetLen, std::int32_t lLoginSrv) const;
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
    // Waiting for data (between StarProcess and StopProcess).
    bool IsWaitingForData() const { return m_bWaitingForData; }
    // What the indicator says while data lost with a connection is asked
    // again, and when it could not be had.
    static constexpr char kAskingAgainText[] = "行情数据未到，正在重新连接行情服务器⋯⋯";
    static constexpr char kNoDataText[] = "未能取得行情数据，请稍后重试";
    // Stops the progress indicator, then passes the message to the shown page.
    void OnBackMsg(int nMsg, platform::MsgParam wParam, platform::MsgParam lParam);

    // The view this window's own requests carry as requester key.
    std::int32_t GetKey() const { return m_key.value(); }
    void SetView(QMBHQHostView* pView) { m_pView = pView; }

    // ---- Number rules (QMBCMsgWnd_Format.cpp) ----
    // Values are signed integers scaled by a unit; "close" is the reference
    // that chooses the sign and colour. Texts begin with the sign position
    // (a sign or a blank); drawing drops it unless asked to show the sign.
    //
    // 1000 for families 0x1, 0x2, 0x4 and 0x5; 10000 for the others.
    static std::uint16_t GetStockPriceUnit(std::uint16_t nMarket);
    // Price decimals of a code: the market table's, Shenzhen bonds 3, the
    // code's own (GetStockDecimal), then by market type. 2 for no code.
    static std::int16_t GetStockPriceDecimal(const CodeInfo* pCode, std::int32_t lPrevClose);
    static std::int16_t GetStockPriceDecimal2(std::uint16_t nMarket, std::int32_t lPrevClose);
    // 3 for codes beginning 03, 18, 20, 51, 58 or 500; 2 for AU; else -1.
    static std::int16_t GetStockDecimal(const CodeInfo* pCode);
    // Shares to a lot: a positive nHand as given, else by market type.
    static std::int32_t GetStockHand(std::uint16_t nMarket, std::int32_t nHand);
    // 1 for no code, 0x110A and Hong Kong; else GetStockHand.
    static std::int32_t GetStockHand2(const CodeInfo* pCode, std::int32_t nHand);
    // The lot field of the market's real-time record, through GetStockHand.
    static std::int32_t GetStockHand3(const CodeInfo* pCode, const ShareRealTimeData* pData);
    // Hong Kong: the snapshot's lot (m_nowData.m_nHand) when positive; 1 otherwise.
    std::int32_t GetStockHKHand(const CodeInfo* pCode) const;
    // Mode 0: the value; else the low 28 bits, negated when a top bit is set.
    static std::int32_t GetOutFundData(std::int32_t lValue, int nMode);

    // The text of a value into the buffer (replacing its content); answers
    // the buffer's text, none without a buffer. Mask bits: 0x1 no "+", 0x2
    // no "-", 0x4 append "%", 0x8 an empty value is two blanks, 0x10-0x100
    // an empty value is zero with 0-4 decimals (all five: nDecimal of them).
    // An empty value is 0 or a unit of 0 or less. Decimals below 0 pad the
    // whole part with zeros to that many digits.
    static const char* LongToString(std::int32_t lValue, std::int32_t lClose, std::int32_t lUnit,
                                    std::int16_t nDecimal, QMBCHqDataBuffer* buffer, std::int32_t lMask = 0);
    // Unsigned value, no mask; an empty value is a blank and 0.00.
    static const char* LongToString2(std::uint32_t lValue, std::uint32_t lClose, std::int32_t lUnit,
                                     std::int16_t nDecimal, QMBCHqDataBuffer* buffer);
    // Floating value; a unit of 0 divides by 1, a value of 0 or a unit below
    // 0 gives the empty forms.
    static const char* LongToString3(double lValue, double lClose, std::int32_t lUnit, std::int16_t nDecimal,
                                     QMBCHqDataBuffer* buffer, std::int32_t lMask);
    static void CheckDataLen(const char* pData, int nLen) {
        (void)pData;
        (void)nLen;
    }

    // Draws a value in the chart font: colour cl (or -1: by sign, under mask
    // 0x1/0x2 by value against close), in the given style. A clicked-price
    // record gets the text rectangle and the number shown. Answers the text
    // width; 0, drawing nothing, for an empty text.
    int DrawText(QMBCOrvCDC* pDC, std::int32_t lValue, std::int32_t lClose, std::int32_t lUnit,
                 std::int16_t nDecimal, int x, int y, std::int32_t cl, DrawTextStyle style, std::int32_t lMask = 0,
                 ClickMaiMaiPrice* pRect = nullptr);
    // A ready text in the chart font; colour -1 is white with the square.
    int DrawTextString(QMBCOrvCDC* pDC, const char* szValue, int x, int y, std::int32_t cl, int bArrow,
                       int bShowText, int bDispAddSub, int bPre, int nFlag);
    // A ready text in the context's font; colour -1 goes by the sign.
    static int DrawText3(QMBCOrvCDC* pDC, const char* szValue, int x, int y, std::int32_t cl, int bArrow,
                         int bShowText, int bDispAddSub, int bPre, int nFlag);
    static int DrawText2(QMBCOrvCDC* pDC, const QMBCHqDataBuffer* strValue, int x, int y, std::int32_t cl,
                         int bArrow, int bShowText, int bDispAddSub, int bPre, int nFlag);

    // Local time in seconds of a trading minute of the market's day; 0 when
    // the minute lies in no session or the market has no description.
    // bLast moves a minute within 10 of the day's end to the end.
    static std::uint32_t GetTimer(std::uint16_t nMarket, int nCurTimePos, bool bLast);
    static QMBCOrvTime GetTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST);
    // The kind record of a market block for the type's kind nibble (kind 0
    // past the block's kinds); none without a block or kinds.
    static const StockType* GetStockType(const MarketBlockView* pInfo, std::uint16_t cCodeType);
    // That kind's session table; nSize 11.
    static const HSTypeTime* GetTypeTime(const MarketBlockView* pInfo, std::uint16_t cCodeType, int& nSize);
    // 1 and the clock time of the minute in tm when it lies in a session, else 0.
    static int CalcDataTime(const MarketBlockView* pInfo, std::tm* tm, std::uint16_t cCodeType, int nCurTimePos,
                            bool bLast);

    static std::int32_t OrvRGB(std::int32_t r, std::int32_t g, std::int32_t b) {
        return QMBCDisStyleObj::OrvRGB(r, g, b);
    }
    static std::int32_t OrvIntToRGBInt(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t cl) {
        return QMBCDisStyleObj::OrvIntToRGBInt(RGBData{r, g, b}, cl);
    }
    static std::int32_t OrvIntToRGB(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t r2,
                                    std::int32_t g2, std::int32_t b2) {
        return QMBCDisStyleObj::OrvIntToRGB(RGBData{r, g, b}, r2, g2, b2);
    }
    static void ShowMsg(const char* szMsg);
    static void ShowMsg(const char* szMsg, platform::UIAlertViewDelegate* delegate);

    // ---- User-stock and recent-browse lists (QMBCMsgWnd_Lists.cpp) ----
    // User-stock list n lives in g_ayUserStock while it is the list loaded
    // last; every operation on list n first makes sure it is the one held.
    //
    // "UserStock" for n = 0, "UserStock<n>" otherwise.
    static QMBCHqDataBuffer GetUserStockListName(int nIdx);
    // -2 for no stock or market type 0; else the index of the code in list
    // n (loaded when bRefresh is 1 or it is not held), -1 when absent.
    static int FindUserStock(int bRefresh, const StockUserInfo* pStock, int nIdx);
    // List n for the screens (an empty list gets the default stocks and is
    // saved); its count.
    static int GetUserStock(int nIdx, int bRefresh);
    // List n into the given list; -1 without one.
    static int GetUserStock(int nIdx, StockUserInfoList* ayList);
    static int SetUserStock(int nIdx, const StockUserInfoList* ayList);
    // The changes below answer whether list n's file now holds the change;
    // a change the file did not take is undone in memory too and its prompt
    // says it failed.
    //
    // Appends the stock to list n when absent and saves it; prompts unless bNoPrompt.
    static bool AddUserStock(int nIgnored, const StockUserInfo* pStock, int nIdx, int bNoPrompt);
    // nOperation -1 adds, -2 deletes, anything else toggles; see the .cpp.
    static bool AddDelUserStock(int nOperation, const StockUserInfo* pStock, int nIdx, int bNoPrompt);
    static bool MoveUserStockUpAndDown(const StockUserInfo* pStock, int nIdx, bool bUp);
    // Empties list 0 (an empty file).
    static bool ClearUserStockList();
    // List 0's codes, as 6-character texts.
    static int GetUserStockList(std::vector<QMBCHqDataBuffer>* ayList);
    // List 0 as [market type in decimal, code, name] triples.
    static int GetUserStockArray(std::vector<std::array<std::string, 3>>* ayList);
    static int GetRecentBrowseCount(int bRefresh);
    // Puts the stock first in the recent-browse list (at most 19 kept).
    static void AddRecentBrowse(const StockUserInfo* pStock, int nMode);
    static void ClearRecentList();
    // A fixed index code (case ignored) into the record: 1; else 0, record untouched.
    static int GetIndexStockInfo(const char* szCode, StockUserInfo* pStock);
    static std::unique_ptr<StockUserInfo> GetStockUserInfo(const char* szCode);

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

    // The connection went while the window waited for data.
    void connectionLost();

    platform::RequesterKey m_key;
    bool m_bInComposite = false;
    bool m_bWaitingForData = false;
    // Requests lost with a connection and made again since data last came.
    int m_nAskedAgain = 0;
};

// The window whose push registration the connection holds now (each
// registration replaces the one before), or none. A window that goes while
// it holds the registration cancels it.
extern QMBCMsgWnd* g_pPushOwner;
