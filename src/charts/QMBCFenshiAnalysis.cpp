/*
 * Keeps the minute series of one security in ten parallel vectors of equal length and shows them
 * through three child panes for price, volume and a lower figure. ChangeFenShiRang allocates,
 * wipes, grows or frees the vectors. SetData then hands the panes pointers into them, so the panes
 * must let go of the old pointers whenever the vectors move. SetStock or takeStock chooses the
 * security and the length of its day, SetSize lays out the panes, and Draw paints them. Touches
 * set m_nCursorPos, from which DrawCursorLine fills the trace box and places the line that the
 * next Draw paints.
 */
#include "charts/QMBCFenshiAnalysis.h"

#include "charts/ChartValues.h"
#include "charts/QMBCDrawBase.h"
#include "charts/QMBCLiangBi.h"
#include "charts/QMBCPriceAVG.h"
#include "charts/QMBCTraceBox.h"
#include "charts/QMBCVolume.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCMacImage.h"
#include "core/QMBCOrvCDC.h"
#include "core/QMBDrawImageData.h"
#include "core/QMBSort.h"
#include "market/QMBCCommRealUnPack.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBStockTypeEx.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace {

// The smallest capacity ever allocated. It lies above kSmallestGrowable, so a capacity that fails
// that test means the series are not allocated.
constexpr int kDayPoints = 241;
constexpr int kSmallestGrowable = 240;  // capacities above it grow in steps
constexpr int kGrowStep = 60;
constexpr int kTickCount = 15;
constexpr int kPriceLeftMargin = 62;
constexpr int kNewsImage = 108;
constexpr int kNewsBand = 25;
constexpr int kNewsMarkerLeft = 8, kNewsMarkerRight = 9, kNewsMarkerHeight = 17;
constexpr int MSG_REALINFO = 3445;

// Volume counts as shown when the style or its parameters are absent; only an explicit 0 hides it.
bool volumeShown() { return !g_pDefStyle || !g_pDefStyle->m_pParam || g_pDefStyle->m_pParam->GetGifVolume() != 0; }


// Compares whole codes without regard to case, so "1a0001" equals "1A0001" but "1A00011" does not.
// strnlen bounds the read, since m_cCode may fill its array without a terminator.
bool equalsNoCase(const CodeInfo& code, std::string_view text) {
    const std::string_view own(code.m_cCode, strnlen(code.m_cCode, sizeof code.m_cCode));
    if (own.size() != text.size()) return false;
    for (std::size_t i = 0; i < own.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(own[i])) != std::toupper(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

}  // namespace

QMBCFenshiAnalysis::QMBCFenshiAnalysis(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd)
    : QMBCBase(rect, pMsgWnd, nullptr) {
    // The price pane comes first because the other two are built with a pointer to it. The raw
    // pointers are taken before std::move gives the objects to the child list, which owns them
    // from then on.
    auto price = std::make_unique<QMBCPriceAVG>(rect, pMsgWnd);
    auto volume = std::make_unique<QMBCVolume>(rect, pMsgWnd, price.get());
    auto lower = std::make_unique<QMBCLiangBi>(rect, pMsgWnd, price.get());
    m_pPrice = price.get();
    m_pVolume = volume.get();
    m_pLiangBi = lower.get();
    AddObj(std::move(price));
    AddObj(std::move(volume));
    AddObj(std::move(lower));
    if (pMsgWnd) pMsgWnd->m_nCurTraceDataCount = kTickCount;
    ChangeFenShiRang(0, kDayPoints);
    SetMinWidth(120, 40);
    m_pReakInfoBmp = std::make_unique<QMBDrawImageData>();
    m_pReakInfoBmp->Load(kNewsImage);
}

QMBCFenshiAnalysis::~QMBCFenshiAnalysis() { QMBCFenshiAnalysis::Delete(); }

// May run twice, by a caller and again from the destructor: the second time the list is empty and
// the pointers are null.
void QMBCFenshiAnalysis::Delete() {
    for (const auto& child : m_pObjList) child->Delete();
    m_pObjList.clear();
    // Must be null before ChangeFenShiRang below, whose seriesMoved would otherwise call into
    // panes already destroyed.
    m_pPrice = nullptr;
    m_pVolume = nullptr;
    m_pLiangBi = nullptr;
    m_pReakInfoBmp.reset();
    ChangeFenShiRang(2, 0);
}

// Wipes the values but keeps the capacity and m_stockInfo, so the same security can be filled
// again without allocating.
void QMBCFenshiAnalysis::Clear() {
    ChangeFenShiRang(1, 0);
    m_nValueNum = 0;
    m_lTotalPrice = m_lTotalVol = 0;
    emptyTraceBox();
    if (m_pPrice) m_pPrice->Clear();
    if (m_pVolume) m_pVolume->ReleaseSeries();
    if (m_pLiangBi) m_pLiangBi->ReleaseSeries();
    // Without a window the panes are still emptied; only the window's own figures and the repaint
    // are skipped.
    if (!m_pMsgWnd) return;
    m_pMsgWnd->SetStockOtherData(nullptr);
    m_pMsgWnd->SetShareRealTimeData(nullptr, 0, 0);
    m_pMsgWnd->SetStockTraceData(nullptr, 0);
    m_pMsgWnd->SetIndexNowData(nullptr);
    m_pMsgWnd->RefreshCtrl(m_DrawRect);
}

// ---- Security ----

void QMBCFenshiAnalysis::SetStock(const StockUserInfo* pStock, int nType) {
    if (!pStock) return;
    // A changed sub type can change the number of panes, so they are laid out again in the present
    // rectangle.
    if (m_pPrice && m_pPrice->GetSubType() != nType) {
        m_pPrice->SetLiangBi(static_cast<std::int16_t>(nType));
        SetSize();
    }
    // Another security's minutes never stay under this one's name, whatever
    // the lower pane shows.
    const bool other = QMBComCodeInfo(&pStock->m_ciStockCode, &m_stockInfo.m_ciStockCode) != 0;
    if (other) Clear();
    // For the same code m_stockInfo stays as it was, previous close included, even if pStock
    // carries newer figures. takeStock is the path that overwrites it unconditionally.
    if (other) m_stockInfo = *pStock;
    m_nUsedRang = GetMarketDataLen(m_stockInfo.m_ciStockCode.m_cCodeType);
    // Action 4 grows without keeping values. A capacity that is already large enough is left
    // alone, so short days reuse the vectors of a longer one.
    if (m_nCurFenShiRang < m_nUsedRang) ChangeFenShiRang(4, m_nUsedRang);
    // The axis choice toggled by ChageLeftVer is dropped on each call, even for the same security.
    if (m_pPrice) m_pPrice->m_bShowRateLeft = 0;
}

void QMBCFenshiAnalysis::SetCurrentStock(const StockUserInfo* pStock) {
    if (pStock) takeStock(*pStock);
}

// Unlike SetStock, this neither wipes the series nor grows them; a longer day gets its room later
// through CheckValidAndRenew.
void QMBCFenshiAnalysis::takeStock(const StockUserInfo& stock) {
    m_stockInfo = stock;
    // The new-day test compares the points held with this length: a full day only.
    m_nUsedRang = GetMarketDataLen(m_stockInfo.m_ciStockCode.m_cCodeType);
}

// The code is compared byte by byte with a value-initialised one, so a single nonzero byte in it,
// market type included, counts as a security.
bool QMBCFenshiAnalysis::HoldsStock() const {
    const CodeInfo none{};
    return std::memcmp(&m_stockInfo.m_ciStockCode, &none, sizeof none) != 0;
}

// Besides answering, it lays the panes out again when the sub type does not suit the kind of
// security. The two composite codes answer 0 even in an index market. An index in sub type 1, for
// example, returns 1 and triggers SetSize.
int QMBCFenshiAnalysis::IsZhiShu(const CodeInfo* pCode) {
    if (!pCode) return 0;
    const bool composite = equalsNoCase(*pCode, "1A0001") || equalsNoCase(*pCode, "2A01");
    const bool index = IsShSzIndexMarket(pCode->m_cCodeType) && !composite;
    const int mode = m_pPrice ? m_pPrice->GetSubType() : 0;
    if ((index && mode != 0) || (composite && mode == 1) || (!index && !composite && mode > 2)) SetSize();
    return index ? 1 : 0;
}

// ---- Series ----

std::vector<QMBCFenshiAnalysis::Series*> QMBCFenshiAnalysis::allSeries() {
    // Each series must be listed here: one left out would keep its old length and values while
    // SetData hands out its pointer with the common count.
    return {&m_pPriceValues, &m_pChengJiaoValues, &m_pAvePriceValues, &m_pLiangBiValues, &m_pBuyValues,
            &m_pSellValues,  &m_pADLValues,       &m_pDuoKongValues,  &m_pRealInfoFlag,  &m_pChiCangValues};
}

// Rounds the shortfall up to whole steps of 60. With 241 held and 331 wanted, 90 are missing,
// which makes two steps and a capacity of 361. Expects nValue to be above the present capacity.
int QMBCFenshiAnalysis::grownCapacity(int nValue) const {
    const int missing = nValue - m_nCurFenShiRang;
    return m_nCurFenShiRang + kGrowStep * ((missing + kGrowStep - 1) / kGrowStep);
}

// Call after any change that may move the vectors' storage. The panes drop their old pointers
// first, because SetData can return early and would then leave them pointing at freed memory.
void QMBCFenshiAnalysis::seriesMoved() {
    if (m_pPrice) m_pPrice->Clear();
    if (m_pVolume) m_pVolume->ReleaseSeries();
    if (m_pLiangBi) m_pLiangBi->ReleaseSeries();
    m_nValueNum = std::min(m_nValueNum, m_nCurFenShiRang);
    SetData();
}

// Actions: 0 allocates zeroed series, 1 fills them with a byte, 2 frees them, 3 makes room and
// keeps values, 4 makes room and drops them. Returns -1 when refused, the new capacity when action
// 3 extends existing series, and otherwise 0.
int QMBCFenshiAnalysis::ChangeFenShiRang(int nAction, int nValue) {
    switch (nAction) {
    case 0: {
        const int capacity = std::max(nValue, kDayPoints);
        for (Series* s : allSeries()) s->assign(static_cast<std::size_t>(capacity), 0);
        m_nCurFenShiRang = capacity;
        seriesMoved();
        return 0;
    }
    case 1: {
        // Refuses when nothing is allocated or when more points are claimed than the series can
        // hold.
        if (m_nCurFenShiRang < 1 || m_nCurFenShiRang < m_nValueNum) return -1;
        // The fill works on bytes, not elements: 0 gives 0 and 0xFF gives -1, but 1 would give
        // 0x01010101 in each element.
        const auto byte = static_cast<unsigned char>(nValue & 0xFF);
        for (Series* s : allSeries())
            if (!s->empty()) std::memset(s->data(), byte, s->size() * sizeof(std::int32_t));
        return 0;
    }
    case 2:
        // Swapping with an empty temporary releases the memory, which clear() would not do.
        for (Series* s : allSeries()) Series().swap(*s);
        m_nCurFenShiRang = 0;
        seriesMoved();
        return 0;
    case 3:
    case 4:
        // True for any allocated series, given the floor of 241, unless nValue is negative.
        if (m_nCurFenShiRang > kSmallestGrowable && nValue >= 0) {
            if (nValue <= m_nCurFenShiRang) {
                if (nAction == 4) return ChangeFenShiRang(1, 0);
                // Action 3 with enough room keeps the first nValue points and zeroes the rest: for
                // 100 of 241, points 0 to 99 stay. The storage does not move, so the panes keep
                // their pointers.
                for (Series* s : allSeries()) std::fill(s->begin() + nValue, s->end(), 0);
                return 0;
            }
            const int capacity = grownCapacity(nValue);
            if (nAction == 4) return ChangeFenShiRang(0, capacity);
            for (Series* s : allSeries()) s->resize(static_cast<std::size_t>(capacity), 0);
            m_nCurFenShiRang = capacity;
            seriesMoved();
            return capacity;
        }
        // Reached with nothing allocated or a negative nValue. Both actions then start from zeroed
        // series, without rounding to steps: capacity 0 and 331 wanted gives exactly 331.
        return ChangeFenShiRang(0, std::max(nValue, m_nCurFenShiRang));
    default:
        return -1;
    }
}

// -1 asks whether the series are allocated at all; other counts ask whether they would fit.
bool QMBCFenshiAnalysis::IsValidFenshiRang(int nCount) const {
    if (nCount == -1) return m_nCurFenShiRang > kSmallestGrowable;
    return nCount <= m_nCurFenShiRang;
}

int QMBCFenshiAnalysis::CheckValidAndRenew(int nCount) {
    if (IsValidFenshiRang(nCount)) return 1;
    const int needed = GetMarketDataLen(m_stockInfo.m_ciStockCode.m_cCodeType);
    // A count beyond the market's full day is refused rather than given room.
    if (nCount > needed) return 0;
    m_nUsedRang = needed;
    // Action 3 keeps the minutes already received. With 241 held, a count of 300 and a day of 331,
    // the series grow to 361.
    return ChangeFenShiRang(3, needed);
}

// The length is one more than m_nTotalTime and never below 241: 330 gives 331, while 200 still
// gives 241. Market families not listed get 241 without a lookup.
int QMBCFenshiAnalysis::GetMarketDataLen(std::uint16_t nMarket) {
    switch (MarketFamily(nMarket)) {
    case 0x1000: case 0x2000: case 0x4000: case 0x5000: case 0x8000: {
        const StockType* type = g_pStockTypeEx ? g_pStockTypeEx->Get(nMarket) : nullptr;
        return type ? std::max(type->m_nTotalTime + 1, kDayPoints) : kDayPoints;
    }
    default:
        return kDayPoints;
    }
}

// Does nothing until a previous close is known, because the price pane is scaled against it. The
// panes receive pointers and a count, so it must run again after the series move or the count
// changes.
void QMBCFenshiAnalysis::SetData() {
    if (m_stockInfo.m_lPrevClose == 0 || !m_pPrice || !m_pVolume || !m_pLiangBi || !m_pMsgWnd) return;
    const int n = std::clamp(m_nValueNum, 0, m_nCurFenShiRang);
    const std::int32_t prevClose = m_stockInfo.m_lPrevClose;
    const std::uint16_t market = m_stockInfo.m_ciStockCode.m_cCodeType;
    const int mode = m_pPrice->GetSubType();
    auto feedVolume = [&] {
        m_pVolume->SetUnitValue(m_pChengJiaoValues.data(), m_pPriceValues.data(), 0, n);
        // The mask ignores the last hex digit, so 0x4650 to 0x465F are excluded from the total
        // series.
        if (MarketFamily(market) == 0x4000 && (market & 0xFFF0) != 0x4650)
            m_pVolume->SetTotalValue(m_pChiCangValues.data(), m_pPriceValues.data(), 0, n);
    };
    auto feedLower = [&] {
        // The sub type picks the pair for the lower pane; outside 1 and 2 it gets nothing.
        if (mode == 1) m_pLiangBi->SetUnitValue(m_pLiangBiValues.data(), m_pPriceValues.data(), 0, n);
        if (mode == 2) m_pLiangBi->SetUnitValue(m_pBuyValues.data(), m_pSellValues.data(), 0, n);
    };
    // The stock type decides where the day's high and low come from: the quote for 0, the index
    // record for 2, and the points themselves for 1.
    switch (m_pPrice->GetStockType()) {
    case 0: {
        const HSStockRealTime& now = m_pMsgWnd->m_nowData.m_nowData;
        m_pPrice->SetUnitValue(m_pPriceValues.data(), m_pAvePriceValues.data(), 0, n, now.m_lMaxPrice, now.m_lMinPrice,
                               prevClose);
        feedVolume();
        feedLower();
        break;
    }
    case 2: {
        const HSIndexRealTime& index = m_pMsgWnd->m_ABprice.m_indData;
        m_pPrice->SetUnitValue(m_pPriceValues.data(), m_pAvePriceValues.data(), 0, n, index.m_lMaxPrice,
                               index.m_lMinPrice, prevClose);
        // For this type m_pLiangBiValues holds the trend curve, so the same series can serve both
        // the price pane and, in sub type 1, the lower one.
        m_pPrice->SetTrendValue(m_pLiangBiValues.data());
        feedVolume();
        feedLower();
        break;
    }
    case 1:
        if (mode >= 3 && mode <= 5) return;  // the index answers feed these panes
        m_pPrice->SetUnitValue(m_pPriceValues.data(), m_pAvePriceValues.data(), 0, n, 0, 0, prevClose);
        m_pPrice->setM_lReference(prevClose);
        // High and low were passed as 0, so the scale is set here from the largest difference to
        // the previous close among the points held.
        if (QMBCDrawBase* base = m_pPrice->GetObj())
            m_pPrice->setM_lMaxDiff(base->GetMaxDiff(m_pPriceValues.data(), 0, n, prevClose, 0));
        feedVolume();
        break;
    default:
        break;
    }
}

// ---- Placement and drawing ----

void QMBCFenshiAnalysis::SetSize(const QMBCOrvRect& rect) {
    // An empty rectangle keeps the last one, so the panes can be laid out again without knowing
    // it.
    if (!QMBIsRectEmpty(&rect)) m_DrawRect = rect;
    if (!m_pPrice || !m_pVolume || !m_pLiangBi) return;
    const int L = m_DrawRect.left, T = m_DrawRect.top, R = m_DrawRect.right, B = m_DrawRect.bottom;
    const int H = B - T;
    const int c = g_pDefStyle && g_pDefStyle->m_nDrawVerScale ? QMBCDisStyleObj::m_szFont.cx : 0;
    const int bottom = B - nBottomMargin(QMBCDisStyleObj::m_szFont.cy, 1);
    // In split view price and volume share one full-height rectangle, and the lower pane is
    // neither moved nor shown or hidden.
    if (m_pMsgWnd && m_pMsgWnd->ShowSplit()) {
        const QMBCOrvRect whole = QMBCOrvRectMake(L + nLeftMargin(c, 4), T, R - nRightMargin(c, 4), B);
        m_pPrice->SetSize(whole);
        m_pVolume->SetSize(whole);
        return;
    }
    if (m_pPrice->IsLiangBi()) {
        const int left = L + nLeftMargin(c, 4), right = R - nRightMargin(c, 4);
        // Price takes half the height and volume a sixth; the lower pane takes what is left above
        // the bottom margin, including rounding remainders. A height of 250 gives 125 and 41.
        const int priceBottom = T + H / 2;
        const int volumeBottom = priceBottom + H / 6;
        m_pPrice->SetSize(QMBCOrvRectMake(left, T, right, priceBottom));
        m_pVolume->SetSize(QMBCOrvRectMake(left, priceBottom, right, volumeBottom));
        m_pLiangBi->SetSize(QMBCOrvRectMake(left, volumeBottom, right, bottom));
        m_pLiangBi->Show(1);
        return;
    }
    const int left = L + kPriceLeftMargin, right = R - nRightMargin(c, 4);
    // Divides before doubling, so a height of 200 gives 132 rather than 133; the volume pane
    // absorbs the difference.
    const int priceBottom = T + 2 * (H / 3);
    if (volumeShown()) {
        m_pPrice->SetSize(QMBCOrvRectMake(left, T, right, priceBottom));
        m_pVolume->SetSize(QMBCOrvRectMake(left, priceBottom, right, bottom));
        m_pVolume->Show(1);
    } else {
        m_pPrice->SetSize(QMBCOrvRectMake(left, T, right, bottom));
        m_pVolume->Show(0);
    }
    m_pLiangBi->Show(0);
}

void QMBCFenshiAnalysis::Draw(QMBCOrvCDC* pDC) {
    if (QMBIsRectEmpty(&m_DrawRect)) {
        QMBCMacFilePath::WriteLog("m_DrawRect.QMBIsRectEmpty()\r");
        return;
    }
    if (!m_pPrice || !m_pVolume || !m_pLiangBi) {
        QMBCMacFilePath::WriteLog("m_pPrice == NULL || m_pVolume == NULL || m_pLiangBi == NULL\r");
        return;
    }
    if (!pDC) return;
    // Without a window the mode is 0, the plain view with news markers.
    const int mode = m_pMsgWnd ? m_pMsgWnd->m_ShowNowAndTrace : 0;
    switch (mode) {
    case 6:
        // Volume goes first so that the price lies on top where the two share a rectangle.
        m_pVolume->Draw(pDC);
        m_pPrice->Draw(pDC);
        return;
    case 7:
    case 9:
        return;
    case 8:
        DrawTraceBottom(pDC);
        return;
    default:
        break;
    }
    // Markers are painted before the price pane, so its curve stays visible over them.
    if (mode == 0) DrawRealInfo(pDC);
    m_pPrice->Draw(pDC);
    if (volumeShown()) m_pVolume->Draw(pDC);
    m_pLiangBi->Draw(pDC);
    // The cursor line comes last, one pixel wide, over all panes. An m_prevx of 0 means no
    // position has been set.
    if (m_bNeedDrawCurLine && m_prevx != 0)
        pDC->FillRect(QMBCOrvRectMake(m_prevx, m_DrawRect.top + 1, m_prevx + 1,
                                      m_DrawRect.bottom - m_hBottom - QMBCDisStyleObj::m_szFont.cy),
                      static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_clWhite)));
}

void QMBCFenshiAnalysis::DrawTraceBottom(QMBCOrvCDC* pDC) {
    if (!m_pMsgWnd || m_nValueNum <= 0) return;
    if (QMBCBase* strip = m_pMsgWnd->GetTraceBottom()) strip->Draw(pDC);
}

void QMBCFenshiAnalysis::DrawRealInfo(QMBCOrvCDC* pDC) {
    if (MarketFamily(m_stockInfo.m_ciStockCode.m_cCodeType) != 0x1000 || m_nValueNum <= 0 || !m_pPrice) return;
    QMBCDrawBase* base = m_pPrice->GetObj();
    if (!base) return;
    // The point count is limited to the flag series, which is indexed directly below.
    const int n = std::min(m_nValueNum, static_cast<int>(m_pRealInfoFlag.size()));
    for (int i = 0; i < n; ++i)
        if (m_pRealInfoFlag[static_cast<std::size_t>(i)] != 0) {
            const int x = base->GetMinutePos(i);
            if (x >= 0) DrawRealInfoImg(pDC, x);
        }
}

void QMBCFenshiAnalysis::DrawRealInfoImg(QMBCOrvCDC* pDC, int xPos) {
    if (!pDC || !m_pPrice || !m_pReakInfoBmp || !m_pReakInfoBmp->m_pBitmap) return;
    const int top = m_pPrice->m_DrawRect.top;
    // The marker is 17 by 17 pixels around the minute's x: for x = 100 it runs from 92 to 109.
    const QMBCOrvRect rect =
        QMBCOrvRectMake(xPos - kNewsMarkerLeft, top, xPos + kNewsMarkerRight, top + kNewsMarkerHeight);
    QMBDrawImage(pDC->m_hDC, rect, m_pReakInfoBmp->m_pBitmap.get(), 0, 0);
}

// ---- Cursor and touches ----

void QMBCFenshiAnalysis::DrawCursorLine(QMBCOrvPoint point, int bKey) {
    if (!m_pMsgWnd || !m_pMsgWnd->GetFenShiObj() || !m_pPrice || !m_pPrice->GetObj()) return;
    QMBCDrawBase* base = m_pPrice->GetObj();
    // With bKey set, m_nCursorPos is taken as already moved and the point supplies only y.
    // Otherwise the position comes from the touch, or is the last point when the window shows now
    // or trace.
    if (!bKey) {
        if (m_pMsgWnd->ShowNowOrTrace()) {
            m_nCursorPos = m_nValueNum - 1;
        } else {
            const int under = base->GetHoriPos(point);
            m_nCursorPos = under < 0 ? 0 : under;
        }
    }
    // With no points this gives -1. A touch then empties the trace box and stops below, while a
    // key call is raised to 0 and goes on.
    if (m_nCursorPos > m_nValueNum - 1) m_nCursorPos = m_nValueNum - 1;
    if (bKey && m_nCursorPos < 0) m_nCursorPos = 0;
    if (m_nCursorPos < 0) {
        emptyTraceBox();
        return;
    }

    // With the line switched off, the box returns to the latest point.
    const int i = m_bNeedDrawCurLine ? m_nCursorPos : m_nValueNum - 1;
    if (auto* box = dynamic_cast<QMBCTraceBox*>(m_pMsgWnd->GetTraceBox())) {
        const auto at = [i](const Series& s) { return i >= 0 && i < static_cast<int>(s.size()) ? s[static_cast<std::size_t>(i)] : 0; };
        if (m_pPriceValues.empty() || m_pAvePriceValues.empty() || m_pChengJiaoValues.empty() || i < 0) {
            box->m_lTime.Empty();
        } else if (!TradedBy(i)) {
            // Before the first trade (all day for a suspended stock) the
            // series hold the previous close only to draw a line: no figure.
            box->m_lTime.CopyStr(base->GetPosTime(i).c_str());
            box->m_pValues.fill(0);
        } else {
            box->m_lTime.CopyStr(base->GetPosTime(i).c_str());
            const std::int32_t price = at(m_pPriceValues);
            const std::int32_t prevClose = m_stockInfo.m_lPrevClose;
            box->m_pValues[0] = price;
            box->m_pValues[1] = clampValue(std::int64_t{price} - prevClose);
            // Computed in 64 bits because the product with 100 can exceed 32, and cut to whole
            // percent: a close of 1000 and a price of 1025 give 2. A previous close of 0 gives 0
            // instead of a division by zero.
            box->m_pValues[2] = prevClose != 0 ? clampValue((std::int64_t{price} - prevClose) * 100 / prevClose) : 0;
            // This slot changes meaning with the stock type: the average price for type 0, the
            // minute's volume otherwise.
            box->m_pValues[3] = m_pPrice->IsStockType(0) ? at(m_pAvePriceValues) : at(m_pChengJiaoValues);
            // GetHand returns at least 1, so the divisor is never zero.
            box->m_pValues[4] = at(m_pChengJiaoValues) / GetHand();
        }
        box->Show(1);
    }
    if (m_pLiangBi && m_pLiangBi->IsShow()) m_pLiangBi->SetCurrentPoint(i);
    // Only the position is stored here; the line is painted by the Draw that follows the refresh.
    m_prevx = base->GetMinutePos(i);
    m_prevy = point.y;
    m_pMsgWnd->RefreshCtrl(QMBCOrvRect{});
}

void QMBCFenshiAnalysis::emptyTraceBox() {
    if (auto* box = m_pMsgWnd ? dynamic_cast<QMBCTraceBox*>(m_pMsgWnd->GetTraceBox()) : nullptr) box->Empty();
}

// True once any minute up to nPoint has volume or a price off the previous close. If minute 3
// brings the first volume, minutes 0 to 2 give false and all later ones true, even quiet ones. A
// negative nPoint gives false.
bool QMBCFenshiAnalysis::TradedBy(int nPoint) const {
    const int last = std::min({nPoint, static_cast<int>(m_pPriceValues.size()) - 1,
                               static_cast<int>(m_pChengJiaoValues.size()) - 1});
    for (int i = 0; i <= last; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (m_pChengJiaoValues[at] != 0 || m_pPriceValues[at] != m_stockInfo.m_lPrevClose) return true;
    }
    return false;
}

int QMBCFenshiAnalysis::MouseDown(std::uint32_t, QMBCOrvPoint point) {
    if (!m_pMsgWnd) return 1;
    const int mode = m_pMsgWnd->m_ShowNowAndTrace;
    if (mode != 0 && mode != 6 && !m_pMsgWnd->ShowHistoryTrend()) return 1;
    // News is tried only while the cursor is off. GetRealInfo also answers 1 for a tap in its band
    // that hits no news, so such a tap does not switch the cursor on.
    if (mode == 0 && !m_bNeedDrawCurLine && GetRealInfo(point)) return 1;
    if (m_pMsgWnd->ShowNow()) return 0;
    if (g_pDefStyle && g_pDefStyle->m_nDrawVerScale && m_pPrice) {
        // The strip left of the price pane holds the axis; a tap there switches its labels instead
        // of the cursor.
        const QMBCOrvRect axis =
            QMBCOrvRectMake(m_DrawRect.left, m_pPrice->m_DrawRect.top, m_pPrice->m_DrawRect.left, m_pPrice->m_DrawRect.bottom);
        if (QMBPtInRect(axis, point)) {
            ChageLeftVer(point);
            return 1;
        }
    }
    // Toggled before DrawCursorLine, which reads the flag to choose between the cursor's point and
    // the latest one.
    m_bNeedDrawCurLine = m_bNeedDrawCurLine ? 0 : 1;
    DrawCursorLine(point, 0);
    return 1;
}

int QMBCFenshiAnalysis::MouseMove(std::uint32_t, QMBCOrvPoint point) {
    if (!m_bNeedDrawCurLine) return 0;
    DrawCursorLine(point, 0);
    return 1;
}

// The argument is ignored: the panes follow m_nCursorPos, so that must be set first.
void QMBCFenshiAnalysis::SetCurrentPoint(int) {
    if (m_pPrice) m_pPrice->SetCurrentPoint(m_nCursorPos);
    if (m_pVolume) m_pVolume->SetCurrentPoint(m_nCursorPos);
    if (m_pLiangBi && m_pLiangBi->IsShow()) m_pLiangBi->SetCurrentPoint(m_nCursorPos);
}

void QMBCFenshiAnalysis::ChageLeftVer(QMBCOrvPoint) {
    if (!m_pPrice) return;
    m_pPrice->m_bShowRateLeft = m_pPrice->m_bShowRateLeft ? 0 : 1;
    if (m_pMsgWnd) m_pMsgWnd->RefreshCtrl(QMBCOrvRect{});
}

// Returns 1 for any tap within the band around the price pane's top edge, whether or not news was
// found, and 0 outside it or for other markets.
int QMBCFenshiAnalysis::GetRealInfo(QMBCOrvPoint point) {
    if (MarketFamily(m_stockInfo.m_ciStockCode.m_cCodeType) != 0x1000 || !m_pPrice || !m_pPrice->GetObj()) return 0;
    const QMBCOrvRect pane = m_pPrice->m_DrawRect;
    const int dy = point.y - pane.top;
    if (dy <= -kNewsBand || dy >= kNewsBand) return 0;
    if (point.x < pane.left - kNewsBand || point.x > pane.right + kNewsBand) return 0;
    QMBCDrawBase* base = m_pPrice->GetObj();
    int lastMinute = -1;
    // Walks 50 pixels around the tap because a marker is wider than a minute. Neighbouring pixels
    // often give the same minute, which is skipped, so each news minute is reported once; several
    // in reach send several messages.
    for (int x = point.x - kNewsBand; x < point.x + kNewsBand; ++x) {
        const int minute = base->GetHoriPos(QMBCOrvPoint{x, point.y});
        if (minute < 0 || minute == lastMinute) continue;
        lastMinute = minute;
        if (minute >= static_cast<int>(m_pRealInfoFlag.size())) continue;
        const std::int32_t news = m_pRealInfoFlag[static_cast<std::size_t>(minute)];
        if (news != 0 && m_pMsgWnd) m_pMsgWnd->OnBackMsg(MSG_REALINFO, &m_stockInfo, news);
    }
    return 1;
}

// The lot size as a divisor: anything below 1 after narrowing to 16 bits, such as 0 before a quote
// arrives, becomes 1.
int QMBCFenshiAnalysis::GetHand() const {
    if (!m_pMsgWnd) return 1;
    const auto lot = static_cast<std::int16_t>(m_pMsgWnd->m_nowData.m_nowData.m_nHand);
    return lot < 1 ? 1 : lot;
}

std::string QMBCFenshiAnalysis::GetNewTime() const {
    if (!m_pPrice || !m_pPrice->GetObj()) return {};
    return m_pPrice->GetObj()->GetPosTime(m_nValueNum - 1);
}

QMBCBase* QMBCFenshiAnalysis::GetFenshiPrice() { return m_pPrice; }

int QMBCFenshiAnalysis::MemcpyNowData(void* pDest, const void* pSrc, std::uint16_t nMarket) {
    return QMBCopyNowData(pDest, pSrc, nMarket);
}
