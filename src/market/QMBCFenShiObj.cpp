/*
 * Sends what a quote window receives to the content object of one selected page, and turns menu
 * commands into page switches and settings. SetPageType stores the type and fills the matching
 * pointer, current() maps the type back to that pointer, and the routing methods test the type
 * before they pass a call on. A request goes from RequestData through the timer to incrementBar,
 * which looks up page and stock again when it fires; an answer comes in through OnUpdateData and
 * goes to the page that is current then. In OnMenuMsg the page is switched before the stock is
 * passed, because SetStock reaches the current page alone.
 */
#include "market/QMBCFenShiObj.h"

#include "core/QMBCDisStyleObj.h"
#include "market/ChartObjectMakers.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBRealInfoF10.h"

#include <cctype>
#include <cstring>
#include <string_view>

namespace {

constexpr double kRequestDelaySeconds = 0.05;

// Commands of the page object.
constexpr std::uint32_t kPageScroll = 2673, kPageFinance = 2674, kPageTrend = 2675, kPageTech = 2676;
constexpr std::uint32_t kPageReport = 2677, kPageNone = 2678, kPageRealInfo = 2679;
constexpr std::uint32_t kFirstListCommand = 1738, kLastListCommand = 1748;
constexpr std::uint32_t kLiangBiNone = 1640, kLiangBiBuySell = 1641, kLiangBiRatio = 1642;
constexpr std::uint32_t kFirstPeriod = 1657, kLastPeriod = 1664;
constexpr std::uint32_t kVolumeIndicator = 22, kFirstIndicator = 1677, kLastIndicator = 1696;
constexpr std::uint32_t kFirstIndexView = 1700, kLastIndexView = 1721;
// Index views reached from the time-share command for index codes.
constexpr std::uint32_t kCompositeIndexSZ = 1713, kCompositeIndexSH = 1704;
constexpr std::uint32_t kOtherIndexSH = 1710, kOtherIndexSZ = 1719;

// The sizes are compared first so that one index is valid in both views. The casts matter: tolower
// is undefined for negative values, which a plain char above 0x7F can be.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The index view a time-share command turns into for an index code; 0 for
// any other code.
std::uint32_t indexCommandOf(const StockUserInfo& stock) {
    const CodeInfo code = stock.m_ciStockCode;
    // strnlen bounds the length, since a code that fills the whole array has no terminating zero.
    const std::string_view text(code.m_cCode, strnlen(code.m_cCode, sizeof code.m_cCode));
    // The two literal codes are tested before the type bits, so they get their own views whatever
    // their type says.
    if (equalsNoCase(text, "2A01")) return kCompositeIndexSZ;
    if (equalsNoCase(text, "1A0001")) return kCompositeIndexSH;
    const std::uint16_t type = code.m_cCodeType;
    const int exchange = type & 0x0F00, kind = type & 0x000F;
    // The type is read in hex digits: the first must be 1, the second names the exchange and must
    // not be 0, the last must be 0 or E. So 0x1100 gives 1710, 0x1200 gives 1719, and 0x1101 fails
    // on its last digit and gives 0.
    if ((type & 0xF000) == 0x1000 && exchange != 0 && (kind == 0 || kind == 0xE))
        return exchange == 0x0100 ? kOtherIndexSH : kOtherIndexSZ;
    return 0;
}

// What one index command sets: stockType and liangBi go to the price pane, pageSwitch decides
// whether the time-share page is brought up, and mode is the type handed on with the stock.
struct IndexView {
    std::uint32_t id;
    int stockType;
    int liangBi;  // -1 unchanged
    bool pageSwitch;
    int mode;
};

// Commands 1701, 1702 and 1720 lie within the index range but have no row, so OnMenuMsg treats
// them like an unknown command and just passes the stock.
constexpr IndexView kIndexViews[] = {
    {1700, 1, 0, true, 0},  {1703, 1, 0, true, 0},  {1705, 1, 0, true, 0},  {1711, 1, 0, true, 0},
    {1712, 1, 0, true, 0},  {1714, 1, 0, true, 0},  {1715, 1, 0, true, 0},  {1721, 1, 0, true, 0},
    {1704, 2, 0, true, 0},  {1706, 1, -1, true, 0}, {1713, 2, -1, true, 0}, {1707, 1, 3, true, 3},
    {1716, 1, 3, true, 3},  {1708, 1, 4, true, 4},  {1717, 1, 4, true, 4},  {1709, 1, 5, true, 5},
    {1718, 1, 5, true, 5},  {1710, 1, 0, false, 0}, {1719, 1, 0, false, 0},
};

const IndexView* indexViewOf(std::uint32_t nID) {
    for (const IndexView& view : kIndexViews)
        if (view.id == nID) return &view;
    return nullptr;
}

// Shared by all page objects and incremented before use, so the first serial is 1 and 0 stays free
// to mean that no timer is pending.
std::uint64_t g_nTimerSerial = 0;

}  // namespace

QMBCFenShiObj::QMBCFenShiObj(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd, int nPageType, std::uint8_t bRefresh)
    : QMBCBase(rect, pMsgWnd, nullptr) {
    SetPageType(nPageType, bRefresh);
}

QMBCFenShiObj::QMBCFenShiObj(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd) : QMBCBase(rect, pMsgWnd, nullptr) {
    // Each call overwrites m_nPageType, so type 1 has to come last for the object to end on the
    // time-share page. With bRefresh 0 nothing is laid out yet.
    for (int type : {8, 7, 6, 3, 2, 1}) SetPageType(type, 0);
}

QMBCFenShiObj::~QMBCFenShiObj() {
    // The timer callback captures this, so it is stopped before anything it would use is torn
    // down.
    endTimer();
    Delete();
}

void QMBCFenShiObj::Delete() {
    // These pointers refer to objects held in the child list, so they are cleared before the list
    // is. Afterwards current() yields null and routed calls are dropped, while m_nPageType keeps
    // its value and a later SetPageType can build the object again.
    m_pFenSelObj = m_pTechSelObj = m_pReport = m_pRealInfo = m_pFinaceObj = m_pScrolReport = nullptr;
    for (const auto& child : m_pObjList) child->Delete();
    m_pObjList.clear();
}

// ---- Page selection ----

void QMBCFenShiObj::SetPageType(int nPageType, std::uint8_t bRefresh) {
    if (!m_pMsgWnd) return;
    // The type is stored before the object exists. If the maker returns nothing, the page has
    // still changed, its pointer stays null, and the next SetPageType for that type tries again.
    m_nPageType = nPageType == 0 ? 1 : nPageType;
    QMBCBase** field = nullptr;
    ChartObjectKind kind{};
    switch (m_nPageType) {
    case 1: field = &m_pFenSelObj, kind = ChartObjectKind::FenshiAnalysis; break;
    case 2: field = &m_pTechSelObj, kind = ChartObjectKind::TechAnalysis; break;
    case 3: field = &m_pReport, kind = ChartObjectKind::ReportBase; break;
    case 6: field = &m_pRealInfo, kind = ChartObjectKind::RealInfoF10; break;
    case 7: field = &m_pFinaceObj, kind = ChartObjectKind::FinanceShow; break;
    case 8: field = &m_pScrolReport, kind = ChartObjectKind::ScrolReport; break;
    default: break;
    }
    // field points at the member itself, which lets one block create and store any of the six
    // objects. A page that already has its object keeps it, with its state.
    if (field && !*field) {
        std::unique_ptr<QMBCBase> made = MakeChartObject(kind, m_DrawRect, m_pMsgWnd);
        if (made) {
            if (m_nPageType == 1 || m_nPageType == 2) made->SetSplPos(0);
            *field = made.get();
            AddObj(std::move(made));
        }
    }
    if (bRefresh) SetSize();
}

QMBCBase* QMBCFenShiObj::current() const {
    switch (m_nPageType) {
    case 1: return m_pFenSelObj;
    case 2: return m_pTechSelObj;
    case 3: return m_pReport;
    case 6: return m_pRealInfo;
    case 7: return m_pFinaceObj;
    case 8: return m_pScrolReport;
    default: return nullptr;
    }
}

// Works whichever page is current, so menu commands can set up the price pane before they switch
// to it. Null until the time-share object has been made.
QMBCBase* QMBCFenShiObj::GetFenshiPrice() { return m_pFenSelObj ? m_pFenSelObj->GetFenshiPrice() : nullptr; }

bool QMBCFenShiObj::IsPanauision() const {
    return QMBWidth(&m_DrawRect) > QMBHeight(&m_DrawRect);
}

// ---- Requests ----

void QMBCFenShiObj::RequestData(const StockUserInfo* pStock) {
    // The stock is set before the timer starts because the callback carries no stock: incrementBar
    // asks GetCurrentStock when it fires.
    SetCurrentStock(pStock);
    endTimer();
    startTimer();
    QMBCMsgWnd::AddRecentBrowse(pStock, 0);
}

void QMBCFenShiObj::startTimer() {
    // The serial is captured by value and marks this one start. If start 7 is followed by start 8,
    // a late callback with 7 finds 8 pending and returns without sending.
    const std::uint64_t serial = ++g_nTimerSerial;
    m_nPendingTimer = serial;
    m_Timer.start(kRequestDelaySeconds, false, [this, serial] { incrementBar(serial); });
}

void QMBCFenShiObj::endTimer() {
    m_Timer.invalidate();
    // Clearing the serial as well rejects a callback that still arrives after the timer was
    // stopped.
    m_nPendingTimer = 0;
}

void QMBCFenShiObj::incrementBar(std::uint64_t nTimer) {
    if (nTimer == 0 || nTimer != m_nPendingTimer) return;
    // Cleared before the request goes out, so the same serial cannot send twice.
    m_nPendingTimer = 0;
    ++iTimer;
    const StockUserInfo* stock = GetCurrentStock();
    QMBCBase* object = current();
    if (!object) return;
    // Pages 1, 2, 6 and 7 are about one stock and ask for nothing without it. Page 3 asks with
    // null, and page 8 gets null too, since GetCurrentStock has no stock for that type.
    switch (m_nPageType) {
    case 1: case 2: case 6: case 7:
        if (stock) object->RequestData(stock);
        break;
    case 3:
        object->RequestData(nullptr);
        break;
    case 8:
        object->RequestData(stock);
        break;
    default:
        break;
    }
}

void QMBCFenShiObj::GetRequestData(const StockUserInfo* pStock, std::uint8_t nPacketIndex,
                                   QuotePacketList* ayReqData, QuoteLengthList* ayReqLen, StockPointerList* ayStock) {
    // A null stock means the current one; on list pages that is null again.
    if (!pStock) pStock = GetCurrentStock();
    QMBCBase* object = current();
    if (!object) return;
    switch (m_nPageType) {
    case 1: case 2: case 7:
        if (pStock) object->GetRequestData(pStock, nPacketIndex, ayReqData, ayReqLen, ayStock);
        break;
    case 3:
        object->GetRequestData(nullptr, nPacketIndex, ayReqData, ayReqLen, ayStock);
        break;
    case 8:
        object->GetRequestData(pStock, nPacketIndex, ayReqData, ayReqLen, ayStock);
        break;
    case 6:
        // The company data makes its own request here and gets none of the packet lists, so they
        // stay as the caller passed them.
        if (auto* realInfo = dynamic_cast<QMBRealInfoF10*>(object)) realInfo->RequestRealInfoListData(pStock);
        break;
    default:
        break;
    }
}

// ---- Routing ----

void QMBCFenShiObj::OnUpdateData(const char* pData, std::int32_t nLen) {
    if (QMBCBase* object = current()) object->OnUpdateData(pData, nLen);
}

void QMBCFenShiObj::Draw(QMBCOrvCDC* pDC) {
    if (QMBIsRectEmpty(&m_DrawRect) || m_nPageType == 6) return;
    // Chart pages give way to a window that shows only its quote panel.
    if (m_nPageType != 3 && m_pMsgWnd && m_pMsgWnd->ShowNowOrTrace()) return;
    if (QMBCBase* object = current()) object->Draw(pDC);
}

void QMBCFenShiObj::SetStock(const StockUserInfo* pStock, int nType) {
    QMBCBase* object = current();
    if (!object) return;
    switch (m_nPageType) {
    case 1:
        // The time-share page alone takes nType; the other stock pages get the one-argument form,
        // and pages 3 and 8 ignore the call.
        object->SetStock(pStock, nType);
        break;
    case 2: case 6: case 7:
        object->SetStock(pStock);
        break;
    default:
        break;
    }
}

void QMBCFenShiObj::SetStock(const StockUserInfo* pStock) {
    // Null is dropped here, whereas the two-argument form hands it on to the object.
    if (pStock) SetStock(pStock, 0);
}

void QMBCFenShiObj::SetCurrentStock(const StockUserInfo* pStock) {
    if ((m_nPageType == 1 || m_nPageType == 2) && current()) current()->SetCurrentStock(pStock);
}

const StockUserInfo* QMBCFenShiObj::GetCurrentStock() {
    switch (m_nPageType) {
    case 1: case 2: case 6: case 7:
        return current() ? current()->GetCurrentStock() : nullptr;
    default:
        return nullptr;
    }
}

void QMBCFenShiObj::SetData() {
    if ((m_nPageType == 1 || m_nPageType == 2) && current()) current()->SetData();
}

int QMBCFenShiObj::MouseDown(std::uint32_t nFlags, QMBCOrvPoint point) {
    // The object's answer is discarded and 0 returned, unlike MouseMove, which passes the answer
    // back.
    if (m_nPageType >= 1 && m_nPageType <= 3 && current()) current()->MouseDown(nFlags, point);
    return 0;
}

int QMBCFenShiObj::MouseMove(std::uint32_t nFlags, QMBCOrvPoint point) {
    if ((m_nPageType == 1 || m_nPageType == 2) && current()) return current()->MouseMove(nFlags, point);
    return 0;
}

int QMBCFenShiObj::MouseUp(std::uint32_t, QMBCOrvPoint) { return 1; }

int QMBCFenShiObj::OnTwoPointMove(QMBCOrvPoint first, QMBCOrvPoint second) {
    return m_nPageType == 2 && current() ? current()->OnTwoPointMove(first, second) : 0;
}

int QMBCFenShiObj::OnDblClk(std::uint32_t nFlags, QMBCOrvPoint point) {
    return m_nPageType == 3 && current() ? current()->OnDblClk(nFlags, point) : 0;
}

void QMBCFenShiObj::OnKey(OrvMSG msg) {
    if (m_nPageType == 2 && current()) current()->OnKey(msg);
}

int QMBCFenShiObj::GetDrawCurLineFlag() {
    return (m_nPageType == 1 || m_nPageType == 2) && current() ? current()->GetDrawCurLineFlag() : 0;
}

std::int32_t QMBCFenShiObj::GetPreHisActiveDate() {
    return m_nPageType == 2 && current() ? current()->GetPreHisActiveDate() : 0;
}

std::int32_t QMBCFenShiObj::GetNextHisActiveDate() {
    return m_nPageType == 2 && current() ? current()->GetNextHisActiveDate() : 0;
}

void QMBCFenShiObj::GetStockList(CodeList* ayStock) {
    QMBCBase* object = current();
    if (!object || !ayStock) return;
    switch (m_nPageType) {
    case 1: case 2:
        // A chart page appends its single stock without clearing the list; the list pages fill it
        // themselves.
        if (const StockUserInfo* stock = object->GetCurrentStock()) ayStock->push_back(stock->m_ciStockCode);
        break;
    case 3: case 8:
        object->GetStockList(ayStock);
        break;
    default:
        break;
    }
}

int QMBCFenShiObj::OnCursor(std::uint32_t, QMBCOrvPoint) { return 0; }

// ---- Placement ----

void QMBCFenShiObj::SetSize(const QMBCOrvRect&) {
    const QMBCOrvRect page = m_pMsgWnd ? m_pMsgWnd->GetRect() : QMBCOrvRect{};
    QMBCBase::SetSize(page);
    if (!m_pMsgWnd) return;
    if (m_pMsgWnd->m_pNowAndTrace) m_pMsgWnd->m_pNowAndTrace->Show(m_pMsgWnd->ShowNowOrTrace() ? 1 : 0);
    QMBCBase* object = current();
    if (!object) return;
    switch (m_nPageType) {
    case 3: case 8:
        object->SetSize(page);
        break;
    case 2:
        object->SetMagin(QMBCDisStyleObj::m_szFont);
        object->SetSize(page);
        break;
    case 1: case 7: {
        object->SetMagin(QMBCDisStyleObj::m_szFont);
        QMBCOrvRect rect = page;
        // The chart ends where the bottom strip begins: with a strip top of 400, the chart's
        // bottom is 400 as well. The window therefore has to place the strip before it calls
        // SetSize.
        if (m_pMsgWnd->m_pTraceBottom) rect.bottom = m_pMsgWnd->m_pTraceBottom->GetRect().top;
        object->SetSize(rect);
        break;
    }
    default:
        break;  // the company data keeps the rectangle it was made with
    }
}

void QMBCFenShiObj::SetSize() { SetSize(QMBCOrvRect{}); }

// ---- Menu commands ----

void QMBCFenShiObj::passStock(const StockUserInfo* pStock, int nMode) {
    // Without a stock the page keeps the one it has, so a command can change the view alone.
    if (pStock) SetStock(pStock, nMode);
}

void QMBCFenShiObj::indexView(std::uint32_t nID, const StockUserInfo* pStock) {
    const IndexView* view = indexViewOf(nID);
    if (!view) {
        passStock(pStock, 0);
        return;
    }
    // Pane settings come first, then the page, then the stock. Command 1707 sets stock type 1 and
    // lower-pane mode 3, shows page 1 and passes the stock with mode 3; 1706 leaves the lower-pane
    // mode unchanged.
    if (QMBCBase* price = GetFenshiPrice()) {
        price->SetStockType(view->stockType);
        if (view->liangBi >= 0) price->SetLiangBi(static_cast<std::int16_t>(view->liangBi));
    }
    if (view->pageSwitch) showFenShiPage();
    passStock(pStock, view->mode);
}

// The ranges are tested in turn and the first match returns. A command that matches none still
// passes the stock to the current page.
void QMBCFenShiObj::OnMenuMsg(std::uint32_t nID, const StockUserInfo* pStock) {
    if (!m_pMsgWnd) return;
    if (nID >= kPageScroll && nID <= kPageRealInfo) {
        switch (nID) {
        case kPageScroll: SetPageType(8, 1); break;
        case kPageFinance: SetPageType(7, 1); break;
        case kPageTrend: SetPageType(1, 1); break;
        case kPageTech: SetPageType(2, 1); break;
        case kPageReport: SetPageType(3, 1); break;
        case kPageRealInfo: SetPageType(6, 1); break;
        case kPageNone: default: break;
        }
        // Page 1 is already selected at this point, so views such as 1710, whose row has no page
        // switch, also end up on the time-share page.
        const std::uint32_t index = nID == kPageTrend && pStock ? indexCommandOf(*pStock) : 0;
        if (index != 0)
            indexView(index, pStock);
        else
            passStock(pStock, 0);
        return;
    }
    if (nID >= kFirstListCommand && nID <= kLastListCommand) {
        // List commands act just while the list page is showing, and they pass no stock.
        if (m_nPageType == 3 && m_pReport) m_pReport->OnMenuMsg(nID);
        return;
    }
    if (nID == kLiangBiNone || nID == kLiangBiBuySell) {
        const std::int16_t mode = nID == kLiangBiNone ? 0 : 2;
        if (QMBCBase* price = GetFenshiPrice()) price->setM_nLiangBi(mode);
        showFenShiPage();
        // Read after the page switch, so this is the time-share object's own stock and not pStock.
        passStock(GetCurrentStock(), mode);
        return;
    }
    if (nID == kLiangBiRatio) {
        if (QMBCBase* price = GetFenshiPrice()) price->setM_nLiangBi(1);
        showFenShiPage();
        // This mode does not pass the stock again; the object is just told to set its data.
        if (m_pFenSelObj) m_pFenSelObj->SetData();
        return;
    }
    if (nID >= kFirstIndexView && nID <= kLastIndexView && indexViewOf(nID)) {
        indexView(nID, pStock);
        return;
    }
    if (nID >= kFirstPeriod && nID <= kLastPeriod) {
        SetPageType(2, 1);
        // OnF8 takes the period as an offset from the first command: 1657 gives 0 and 1664 gives
        // 7.
        if (m_pTechSelObj) m_pTechSelObj->OnF8(static_cast<int>(nID - kFirstPeriod));
        passStock(pStock, 0);
        return;
    }
    if (nID == kVolumeIndicator || (nID >= kFirstIndicator && nID <= kLastIndicator)) {
        SetPageType(2, 1);
        // The page switch above makes the K-line object if it was missing, so the indicator can be
        // set at once. The layout is then redone and a repaint asked for.
        if (m_pTechSelObj) m_pTechSelObj->SetTechAnaObj(nID);
        SetSize();
        m_pMsgWnd->RefreshCtrl(QMBCOrvRect{});
        passStock(pStock, 0);
        return;
    }
    passStock(pStock, 0);
}
