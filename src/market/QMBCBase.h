#pragma once
// The base of every chart object and page object that a quote message window
// owns. None of them is a view: each holds a rectangle in the coordinates of
// the window's hosting view, draws into the window's drawing context when
// asked, and receives touches, keys, menu commands and quote answers through
// the window.
//
// The base holds what they share (rectangle, back links, children, minimum
// size, minimise box, request state, requester key) and the do-nothing
// defaults of every operation the page object, the window and the host views
// send to the objects: a subclass overrides those it answers, and the base
// default stands for "does not answer".
//
// Objects are made whole by their constructor and torn down by Delete before
// they go; Delete must be harmless when sent twice. Children listed with
// AddObj belong to the list. The window and parent links do not own.
#include "core/QMBCOrvGeometry.h"
#include "core/StockRecords.h"
#include "platform/RequesterKeys.h"
#include "platform/ui/UIAlertView.h"

#include <cstdint>
#include <memory>
#include <vector>

class QMBCMsgWnd;
class QMBCOrvCDC;

// A key message for OnKey: message (0x100 key down, 0x101 key up), key code,
// flags.
struct OrvMSG {
    std::uint32_t message = 0;
    std::uint32_t wParam = 0;
    std::uint32_t lParam = 0;
};

// The request packets of a combined request, their lengths, and the stocks
// they ask for, as the objects append them.
using QuotePacketList = std::vector<std::unique_ptr<char[]>>;
using QuoteLengthList = std::vector<std::int32_t>;
using StockPointerList = std::vector<const StockUserInfo*>;
// Codes registered for push: copies of the codes on show.
using CodeList = std::vector<CodeInfo>;

// The process-wide object counter; each construction takes the next value.
extern std::uint32_t atlObjectID;

class QMBCBase : public platform::UIAlertViewDelegate {
public:
    // CBase_:pMsgWnd_:pParent_: stores the rectangle, window and parent, then
    // DefaultBase. Takes a requester key for the object's requests.
    QMBCBase(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd, QMBCBase* pParent);
    // Sends the base Delete, drops the links and the children.
    ~QMBCBase() override;
    QMBCBase(const QMBCBase&) = delete;
    QMBCBase& operator=(const QMBCBase&) = delete;

    // Id from the counter, splitter type 2, shown, previous point 0, minimum
    // 10 × 10, not minimised, empty minimise box, force-inner 0, state -1.
    void DefaultBase();
    // Explicit teardown; subclasses free their data here. Empty in the base.
    virtual void Delete() {}
    // Takes the id (and splitter type) only when the id is above the counter.
    int SetID(std::uint32_t nID, int eType);
    virtual int MouseDown(std::uint32_t nFlags, QMBCOrvPoint point);
    virtual QMBCOrvRect GetRect() const { return m_DrawRect; }
    int IsMinisize() const { return m_bMin; }
    std::uint32_t GetID() const { return m_ctrlId; }
    virtual void Unbind() {}
    virtual int AttachAsLeftPane(std::uint32_t) { return 0; }
    virtual int AttachAsRightPane(std::uint32_t) { return 0; }
    virtual int AttachAsAbovePane(std::uint32_t) { return 0; }
    virtual int AttachAsBelowPane(std::uint32_t) { return 0; }
    void SetMinWidth(int nWidth, int nRightBelow);
    virtual void RecalcLayout() {}
    // Whether the object is shown.
    virtual int MouseUp(std::uint32_t nFlags, QMBCOrvPoint point);
    virtual int MouseMove(std::uint32_t nFlags, QMBCOrvPoint point);
    int IsHor() const { return m_splitterType == 0; }
    int IsVer() const { return m_splitterType == 1; }
    int IsBoth() const { return m_splitterType == 2; }
    virtual int IsSplitter() const { return 0; }
    virtual void Show(int bShow) { m_bShow = bShow; }
    int IsShow() const { return m_bShow; }
    virtual int OnCursor(std::uint32_t nFlags, QMBCOrvPoint point);
    // The list keeps the child alive.
    void AddObj(std::unique_ptr<QMBCBase> pObj);
    QMBCBase* GetObj(std::uint32_t nID) const;
    QMBCBase* GetAtObj(std::int16_t nIndex) const;
    virtual void SetSplitterType(int) {}
    std::int16_t GetObjCount() const { return static_cast<std::int16_t>(m_pObjList.size()); }
    int GetMinWidth() const { return m_minWidth; }
    int GetMinHeight() const { return m_minHeight; }
    virtual void SetMagin(QMBCOrvSize) {}
    virtual std::uint8_t IsShowTip() const { return 1; }
    virtual void OnTipMsg(std::uint32_t, std::uint32_t, std::uint32_t) {}
    virtual void OnTipUpdata(std::uint32_t, std::uint32_t, std::uint32_t) {}
    // Stores the rectangle and, unless minimised, the 12 × 12 minimise box at
    // its top right.
    virtual void SetSize(const QMBCOrvRect& rect);
    virtual void Draw(QMBCOrvCDC* pDC) { (void)pDC; }
    void Minisize(int bMin) { m_bMin = static_cast<std::uint8_t>(bMin & 0xFF); }
    virtual void SplitterUp(void*) {}
    virtual void DrawTrace() {}
    virtual void UnDrawTrace() {}
    virtual int IsDraw() const { return 1; }
    // Side and bottom margins: size × count, or the small fixed margin while
    // the display setting of that scale (left prices, right rates, the time
    // axis) is off.
    int nLeftMargin(int nSize, int l) const;
    int nRightMargin(int nSize, int l) const;
    int nBottomMargin(int nSize, int l) const;
    // Objects that take pushed rows do so only once their answer has come.
    bool IsCanRecvAutoPush() const { return m_nCommState == 1 || m_nCommState == 2; }
    void setM_nCommState(int nState) { m_nCommState = nState; }
    // The key this object's requests carry; its answers echo it.
    std::int32_t GetKey() const { return m_key.value(); }

    // Operations the page object, the window and the host views send; each
    // object answers those of its kind.
    virtual void RequestData(const StockUserInfo* pStock) { (void)pStock; }
    virtual void GetRequestData(const StockUserInfo* pStock, std::uint8_t nPacketIndex, QuotePacketList* ayReqData,
                                QuoteLengthList* ayReqLen, StockPointerList* ayStock);
    // A quote answer: nLen bytes from its 16-byte head on. Objects keep only
    // the answers they own.
    virtual void OnUpdateData(const char* pData, std::int32_t nLen) {
        (void)pData;
        (void)nLen;
    }
    virtual void SetStock(const StockUserInfo* pStock) { (void)pStock; }
    virtual void SetStock(const StockUserInfo* pStock, int nType) {
        (void)pStock;
        (void)nType;
    }
    virtual void SetCurrentStock(const StockUserInfo* pStock) { (void)pStock; }
    virtual const StockUserInfo* GetCurrentStock() { return nullptr; }
    virtual int OnDblClk(std::uint32_t nFlags, QMBCOrvPoint point);
    // The bottom strip and the quote panel: whether a double tap hit a price.
    virtual int OnLButtonDblClk(std::uint32_t nFlags, QMBCOrvPoint point) {
        (void)nFlags;
        (void)point;
        return 0;
    }
    virtual int OnTwoPointMove(QMBCOrvPoint first, QMBCOrvPoint second);
    virtual void OnKey(OrvMSG msg) { (void)msg; }
    virtual void OnESC() {}
    virtual void OnHomeEnd(std::uint8_t bHome) { (void)bHome; }
    virtual void OnMenuMsg(std::uint32_t nID) { (void)nID; }
    virtual void SetData() {}
    virtual void Clear() {}
    virtual void SetSplPos(std::int16_t nPos) { (void)nPos; }
    virtual int GetDrawCurLineFlag() { return 0; }
    virtual void GetStockList(CodeList* ayStock) { (void)ayStock; }
    // The K-line page.
    virtual std::int32_t GetPreHisActiveDate() { return 0; }
    virtual std::int32_t GetNextHisActiveDate() { return 0; }
    virtual void OnF8(int nPeriod) { (void)nPeriod; }
    virtual void SetTechAnaObj(std::uint32_t nID) { (void)nID; }
    // The time-share chart: its price pane, and a page of ticks.
    virtual QMBCBase* GetFenshiPrice() { return nullptr; }
    virtual void RequestTrace(const StockUserInfo* pStock, int nDirection, int nCount);
    virtual int GetTraceCount() { return 0; }
    // The time-share price pane: kind of security and lower-pane mode.
    virtual bool IsStockType(int nType) { (void)nType; return false; }
    virtual void SetStockType(int nType) { (void)nType; }
    virtual void SetLiangBi(std::int16_t nMode) { (void)nMode; }
    virtual void setM_nLiangBi(std::int16_t nMode) { (void)nMode; }
    // The quote panel: draw its report variant.
    virtual void setM_bDrawNewReport(std::uint8_t bFlag) { (void)bFlag; }

    int m_bShow = 1;
    std::uint32_t m_ctrlId = 0;
    std::vector<std::unique_ptr<QMBCBase>> m_pObjList;
    int m_splitterType = 2;
    int m_prevx = 0;
    int m_prevy = 0;
    int m_minWidth = 10;
    int m_minHeight = 10;
    QMBCOrvRect m_DrawRect;
    QMBCMsgWnd* m_pMsgWnd = nullptr;
    QMBCBase* m_pParent = nullptr;
    std::uint8_t m_bMin = 0;
    QMBCOrvRect m_oMinRect;
    int m_nForceInner = 0;
    int m_nCommState = -1;

private:
    platform::RequesterKey m_key;
};
