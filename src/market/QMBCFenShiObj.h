#pragma once
// The page object of a quote view: every quote message window owns one. It
// holds one content object per page type, made the first time its page is
// shown and kept while the page object lives, and passes every message to
// the object of the current page. Requests are debounced: RequestData sends
// 0.05 seconds after the last call, so paging fast through stocks sends one.
//
// Page types: 1 time-share, 2 K-line, 3 stock list or ranking, 6 company
// data, 7 finance, 8 scrolling report (0 is taken as 1). Types without an
// object (4, 5, any other) drop every routed message.
#include "market/QMBCBase.h"
#include "platform/RunLoop.h"

#include <cstdint>

class QMBCFenShiObj : public QMBCBase {
public:
    // CFenShiObj_:pMsgWnd_:pageType:bRefresh_: no parent, split types 0, no
    // timer, then SetPageType.
    QMBCFenShiObj(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd, int nPageType, std::uint8_t bRefresh);
    // CFenShiObj_:pMsgWnd_: the objects of all six page types at once, on
    // the time-share page. Nothing of the client makes a page object so.
    QMBCFenShiObj(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd);
    // Stops the timer, then Delete.
    ~QMBCFenShiObj() override;

    // Forgets the content objects and deletes every child.
    void Delete() override;

    // Page selection. Nothing without a window; otherwise the object of the
    // type is made when missing, and with bRefresh the page is laid out again.
    void SetPageType(int nPageType, std::uint8_t bRefresh);
    int GetPageType() const { return m_nPageType; }
    bool IsFenShiPage() const { return m_nPageType == 1; }
    bool IsTechPage() const { return m_nPageType == 2; }
    bool IsReportPage() const { return m_nPageType == 3; }
    bool IsRealInfo() const { return m_nPageType == 6; }
    bool IsFinance() const { return m_nPageType == 7; }
    bool IsScrolReport() const { return m_nPageType == 8; }
    QMBCBase* GetFenshiObj() const { return m_pFenSelObj; }
    QMBCBase* GetTechObj() const { return m_pTechSelObj; }
    // The price pane of the time-share object, or none.
    QMBCBase* GetFenshiPrice() override;
    void SetFenshiSplType(std::int16_t nType) { m_nFenshiSplType = nType; }
    std::int16_t GetFenshiSplType() const { return m_nFenshiSplType; }
    void SetTechSplType(std::int16_t nType) { m_nTechSplType = nType; }
    std::int16_t GetTechSplType() const { return m_nTechSplType; }
    // The page is wider than high.
    bool IsPanauision() const;

    // Requests. RequestData makes the stock current, restarts the 0.05 s
    // timer and puts the stock first in the recent-browse list; when the
    // timer fires the current page's object is asked for its data.
    void RequestData(const StockUserInfo* pStock) override;
    void startTimer();
    void endTimer();
    void incrementBar(std::uint64_t nTimer);
    // The packets of a combined request, from the current page's object.
    void GetRequestData(const StockUserInfo* pStock, std::uint8_t nPacketIndex, QuotePacketList* ayReqData,
                        QuoteLengthList* ayReqLen, StockPointerList* ayStock) override;

    // Routing to the current page's object.
    void OnUpdateData(const char* pData, std::int32_t nLen) override;
    void Draw(QMBCOrvCDC* pDC) override;
    void SetStock(const StockUserInfo* pStock, int nType) override;
    void SetStock(const StockUserInfo* pStock) override;
    void SetCurrentStock(const StockUserInfo* pStock) override;
    const StockUserInfo* GetCurrentStock() override;
    void SetData() override;
    int MouseDown(std::uint32_t nFlags, QMBCOrvPoint point) override;
    int MouseMove(std::uint32_t nFlags, QMBCOrvPoint point) override;
    int MouseUp(std::uint32_t nFlags, QMBCOrvPoint point) override;
    int OnTwoPointMove(QMBCOrvPoint first, QMBCOrvPoint second) override;
    int OnDblClk(std::uint32_t nFlags, QMBCOrvPoint point) override;
    void OnKey(OrvMSG msg) override;
    int GetDrawCurLineFlag() override;
    std::int32_t GetPreHisActiveDate() override;
    std::int32_t GetNextHisActiveDate() override;
    void GetStockList(CodeList* ayStock) override;
    int OnCursor(std::uint32_t nFlags, QMBCOrvPoint point) override;

    // Placement: the page takes the window's content rectangle whatever the
    // argument, and places the current page's object in it.
    void SetSize(const QMBCOrvRect& rect) override;
    void SetSize();

    // Menu commands: page switches, list commands, lower-pane modes, index
    // views, K-line periods and indicators; see the .cpp.
    void OnMenuMsg(std::uint32_t nID, const StockUserInfo* pStock);
    using QMBCBase::OnMenuMsg;

    int m_nPageType = 1;
    std::int16_t m_nFenshiSplType = 0;
    QMBCBase* m_pFenSelObj = nullptr;
    std::int16_t m_nTechSplType = 0;
    QMBCBase* m_pTechSelObj = nullptr;
    QMBCBase* m_pReport = nullptr;
    QMBCBase* m_pRealInfo = nullptr;
    QMBCBase* m_pFinaceObj = nullptr;
    QMBCBase* m_pScrolReport = nullptr;
    platform::Timer m_Timer;
    int iTimer = 0;

private:
    // The object of the current page, or none.
    QMBCBase* current() const;
    // SetStock with the mode, when a stock was given.
    void passStock(const StockUserInfo* pStock, int nMode);
    void showFenShiPage() { SetPageType(1, 1); }
    // Index views of the time-share page (commands 1700 to 1721).
    void indexView(std::uint32_t nID, const StockUserInfo* pStock);

    std::uint64_t m_nPendingTimer = 0;
};
