#include "charts/QMBCTraceBottomBox.h"

#include "charts/QMBCDrawBase.h"
#include "charts/QMBCFenshiAnalysis.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacImage.h"
#include "core/QMBCOrvCDC.h"
#include "core/QMBDrawImageData.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBFinanceData.h"
#include "market/QuoteHost.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr char kBackgroundImage[] = "最新价背景.png";
constexpr std::uint32_t kBottomBoxPureWhite = 0xFFFFFF;
constexpr std::int32_t kTraceBottomBoxChangeMask = 0x1F1;
constexpr char kTraceBottomBoxEmptyText[] = " \u2014";
constexpr int kTextTop = 10;
constexpr int kValueBack = 15;
constexpr int kLabelIndent = 5;
const char* const kLabels[2][3] = {{"最高 ", "开盘 ", "涨幅 "}, {"最低 ", "昨收 ", "量比 "}};

// A text of the strip: where it begins, where it must end at the latest,
// and its drawing (with 0, only measured), which gives its width.
struct BoxText {
    int x;
    int limit;
    std::function<int(int show)> draw;
};

// The font the layout gives (the largest whose digits are lower than the
// height and narrower than the width), made current; when a text would run
// past its end in it, the largest narrower one in which all fit, down to
// digits one pixel wide.
std::shared_ptr<QMBCMacFont> FitBoxFont(QMBCOrvCDC* pDC, int height, int width, const std::vector<BoxText>& texts) {
    const auto fits = [&texts] {
        return std::all_of(texts.begin(), texts.end(), [](const BoxText& t) { return t.x + t.draw(0) <= t.limit; });
    };
    std::shared_ptr<QMBCMacFont> font = pDC->GetTextObjeceFont(height, width, nullptr);
    pDC->SelectObjectFont(font);
    for (int narrower = width - 1; font && narrower >= 1 && !fits(); --narrower) {
        std::shared_ptr<QMBCMacFont> next = pDC->GetTextObjeceFont(height, narrower, nullptr);
        if (!next) break;
        font = std::move(next);
        pDC->SelectObjectFont(font);
    }
    return font;
}

std::int32_t traceBottomBoxClamp32(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<std::int32_t>(std::clamp<double>(v, std::numeric_limits<std::int32_t>::min() + 1.0,
                                                        std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

QMBCTraceBottomBox::QMBCTraceBottomBox(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd)
    : QMBCBase(rect, pMsgWnd, nullptr), m_MaiMaiPrice(std::make_unique<ClickMaiMaiPrice>()) {
    m_nMode = 0;
    m_pValues.fill(0);
    m_bShow = 1;
}

QMBCTraceBottomBox::~QMBCTraceBottomBox() { QMBCTraceBottomBox::Delete(); }

void QMBCTraceBottomBox::Delete() { m_MaiMaiPrice.reset(); }

void QMBCTraceBottomBox::Draw(QMBCOrvCDC* pDC) {
    if (!pDC || !IsShow() || QMBIsRectEmpty(&m_DrawRect) || !m_pMsgWnd) return;
    QMBCFenShiObj* page = m_pMsgWnd->GetFenShiObj();
    if (!page) return;
    if (const std::shared_ptr<QMBCMacImage> image = QMBCMacImage::CreateImageName(kBackgroundImage);
        image && image->m_hImage)
        QMBDrawImage(pDC->m_hDC, m_DrawRect, image.get(), 0, 0);
    if (!page->IsFenShiPage()) return;
    if (m_MaiMaiPrice) {
        m_MaiMaiPrice->m_rcPrice = QMBCOrvRect{};
        m_MaiMaiPrice->m_nCell = 0;
        m_MaiMaiPrice->m_dPrice = 0;
        m_MaiMaiPrice->m_cFlag = 0;
    }
    DrawGridBox(pDC, m_DrawRect.left, m_DrawRect.top, m_DrawRect.right, m_DrawRect.bottom, 2, 3,
                StyleColour(&QMBCDisStyleObj::m_clWhite));
}

std::int32_t QMBCTraceBottomBox::SetDataHand(const StockUserInfo* pStock) {
    if (!pStock || !m_pMsgWnd) return 0;
    const CodeInfo& code = pStock->m_ciStockCode;
    const std::uint16_t market = code.m_cCodeType;
    const ShareRealTimeData& now = m_pMsgWnd->m_nowData;
    std::int32_t lot = 0;
    const auto four = [this](std::int32_t latest, std::int32_t high, std::int32_t low, std::int32_t open) {
        m_pValues[0] = latest;
        m_pValues[1] = high;
        m_pValues[2] = low;
        m_pValues[3] = open;
    };
    switch (MarketFamily(market)) {
    case 0x1000:
        if (QMBIsIndexMarket(market)) {
            const HSIndexRealTime& index = m_pMsgWnd->m_ABprice.m_indData;
            four(index.m_lNewPrice, index.m_lMaxPrice, index.m_lMinPrice, index.m_lOpen);
            m_pValues[4] = static_cast<std::int32_t>(index.m_lPreClose);
            lot = QMBCMsgWnd::GetStockHand2(&code, index.m_nHand);
        } else {
            const HSStockRealTime& stock = now.m_nowData;
            four(stock.m_lNewPrice, stock.m_lMaxPrice, stock.m_lMinPrice, stock.m_lOpen);
            lot = QMBCMsgWnd::GetStockHand2(&code, stock.m_nHand);
            if (m_MaiMaiPrice) m_MaiMaiPrice->m_cFlag = 1;
        }
        break;
    case 0x4000:
    case 0x5000:
        four(now.m_qhData.m_lNewPrice, now.m_qhData.m_lMaxPrice, now.m_qhData.m_lMinPrice, now.m_qhData.m_lOpen);
        lot = QMBCMsgWnd::GetStockHand2(&code, now.m_qhData.m_nHand);
        break;
    case 0x8000:
        four(now.m_whData.m_lNewPrice, now.m_whData.m_lMaxPrice, now.m_whData.m_lMinPrice, now.m_whData.m_lOpen);
        lot = QMBCMsgWnd::GetStockHand2(&code, 0);
        break;
    case 0x2000:
        four(now.m_hkData.m_lNewPrice, now.m_hkData.m_lMaxPrice, now.m_hkData.m_lMinPrice, now.m_hkData.m_lOpen);
        lot = m_pMsgWnd->GetStockHKHand(&code);
        break;
    default:
        return 0;
    }
    return lot == 0 ? 1 : lot;
}

void QMBCTraceBottomBox::DrawGridBox(QMBCOrvCDC* pDC, int, int, int right, int bottom, int, int, std::int32_t) {
    if (!pDC || !m_pMsgWnd) return;
    const int L = m_DrawRect.left, T = m_DrawRect.top;
    const StockUserInfo* current = m_pMsgWnd->GetCurrentStock();
    const StockUserInfo stock = current ? *current : StockUserInfo{};
    if (current && m_MaiMaiPrice) m_MaiMaiPrice->m_stock = stock;

    const int textHeight = QMBCDisStyleObj::m_szFont.cy;
    float u = static_cast<float>(bottom - T) * 0.5f;
    if (u < static_cast<float>(textHeight)) u = static_cast<float>(textHeight - 1);
    const float w = static_cast<float>(right - L) / 5;
    const int v = static_cast<int>(u + 0.5f);
    const std::shared_ptr<QMBCMacFont> previous = pDC->m_pFont;
    pDC->SelectObjectFont(pDC->GetTextObjeceFont(v, static_cast<int>(w / 11), nullptr));
    const auto fix = static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_FixTextColor));
    int labels = 0;
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k)
            labels = std::max(labels, pDC->TextOut(static_cast<int>(L + w * static_cast<float>(k + 2) + kLabelIndent),
                                                   static_cast<int>(T + u * static_cast<float>(i) + kTextTop),
                                                   kLabels[i][k], fix, 0));
    const int g = std::max(labels, static_cast<int>(w * 0.5f));
    const std::int32_t lot = current ? SetDataHand(&stock) : 0;
    if (lot == 0) {
        pDC->SelectObjectFont(previous);
        return;
    }

    const std::int32_t reference = stock.m_lPrevClose;
    const std::uint16_t market = stock.m_ciStockCode.m_cCodeType;
    const std::int32_t unit = QMBCMsgWnd::GetStockPriceUnit(market);
    const std::int16_t decimals = QMBCMsgWnd::GetStockPriceDecimal(&stock.m_ciStockCode, 0);
    const int y0 = T + kTextTop, y1 = static_cast<int>(T + u + kTextTop);
    // Where column c begins. A text ends where the next column begins (its
    // label stands a label's indent further), one of the last column a
    // label's indent short of the right edge.
    const auto column = [&](int c) { return static_cast<int>(L + w * static_cast<float>(c)); };
    const auto figure = [&](std::int32_t number, int at, int y, int limit) {
        return BoxText{at, limit, [=, this](int show) {
                           return m_pMsgWnd->DrawText(pDC, number, reference, unit, decimals, at, y, -1, {0, show});
                       }};
    };
    const auto plain = [pDC](int at, int y, int limit, std::string text, std::uint32_t colour) {
        return BoxText{at, limit, [=](int show) {
                           return show ? pDC->TextOut(at, y, text.c_str(), colour, 0)
                                       : pDC->GetTextExtent(text.c_str()).cx;
                       }};
    };

    const QMBCHqDataBuffer name = GetStockInfoName(stock);
    QMBCFenShiObj* page = m_pMsgWnd->GetFenShiObj();
    const auto* chart = page ? dynamic_cast<const QMBCFenshiAnalysis*>(page->GetFenshiObj()) : nullptr;
    const std::string time = chart ? chart->GetNewTime() : std::string();
    std::vector<BoxText> titles;
    if (!name.IsEmpty()) {
        const int x = L + 2 * (textHeight / 2);
        titles.push_back(plain(x, y0, column(1), std::string(QMBBufferText(name)),
                               static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_nReportName))));
        titles.push_back(plain(x, y1, column(1), std::string(QMBBufferText(GetCodeInfoCode(stock.m_ciStockCode))),
                               static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_clTotalHand))));
    }
    FitBoxFont(pDC, v, static_cast<int>(w / 10), titles);
    for (const BoxText& title : titles) title.draw(1);

    const BoxText latest{column(1), column(2), [&](int show) {
                             return m_pMsgWnd->DrawText(pDC, m_pValues[0], reference, unit, decimals, column(1), y0, -1,
                                                        {0, show}, 0, show ? m_MaiMaiPrice.get() : nullptr);
                         }};
    FitBoxFont(pDC, v, static_cast<int>(w / 6), {latest});
    latest.draw(1);
    if (!time.empty()) {
        const BoxText clock = plain(column(1), y1, column(2), time, kBottomBoxPureWhite);
        FitBoxFont(pDC, v, static_cast<int>(w / 10), {clock});
        clock.draw(1);
    }

    // In a narrow strip the column's half width no longer clears its label:
    // a value then starts where the widest label (with its blank) ends.
    const auto x = [&](int c) { return std::max(column(c) + g - kValueBack, column(c) + kLabelIndent + labels); };
    const int last = right - kLabelIndent, x4 = x(4);
    std::vector<BoxText> values = {figure(m_pValues[1], x(2), y0, column(3)), figure(m_pValues[2], x(2), y1, column(3)),
                                   figure(m_pValues[3], x(3), y0, column(4)), figure(reference, x(3), y1, column(4))};
    // No percentage without a latest price or a previous close.
    if (m_pValues[0] < 1 || reference <= 0) {
        values.push_back({x4, last, [=, this](int show) {
                              return m_pMsgWnd->DrawTextString(pDC, kTraceBottomBoxEmptyText, x4, y0, -1, 0, show, 0, 0,
                                                               0);
                          }});
    } else {
        QMBCHqDataBuffer buffer;
        const char* number = QMBCMsgWnd::LongToString(
            traceBottomBoxClamp32((static_cast<double>(m_pValues[0]) - reference) * 100), 0, reference, 2, &buffer, kTraceBottomBoxChangeMask);
        const std::int32_t cl = m_pValues[0] > reference   ? StyleColour(&QMBCDisStyleObj::m_UpColor)
                                : m_pValues[0] < reference ? StyleColour(&QMBCDisStyleObj::m_DownColor)
                                                           : static_cast<std::int32_t>(kBottomBoxPureWhite);
        values.push_back(plain(x4, y0, last, std::string(number ? number : "") + "%", static_cast<std::uint32_t>(cl)));
    }
    if (stock.m_l5DayVol != 0) {
        // The market's whole day, as the time-share chart's ratio pane counts it.
        const int dayMinutes = QMBCFenshiAnalysis::GetMarketDataLen(market) - 1;
        const float ratio = static_cast<float>(lot) * static_cast<float>(m_pMsgWnd->m_nowData.m_nowData.m_lTotal) *
                            static_cast<float>(dayMinutes) /
                            (static_cast<float>(stock.m_l5DayVol) * static_cast<float>(m_pMsgWnd->m_othData.m_nTime + 1));
        const std::int32_t shown = traceBottomBoxClamp32(static_cast<double>(ratio));
        const std::int32_t squared = traceBottomBoxClamp32(static_cast<double>(lot) * lot);
        values.push_back({x4 + 4, last, [=, this](int show) {
                              return m_pMsgWnd->DrawText(pDC, shown, 0, squared, 2, x4 + 4, y1, -1, {0, show});
                          }});
    } else {
        values.push_back({x4, last, [=, this](int show) {
                              return m_pMsgWnd->DrawText(pDC, 0, 0, 1, 0, x4, y1, -1, {0, show});
                          }});
    }
    FitBoxFont(pDC, v, static_cast<int>(w / 10), values);
    for (const BoxText& value : values) value.draw(1);
    pDC->SelectObjectFont(previous);
}

int QMBCTraceBottomBox::OnLButtonDblClk(std::uint32_t nFlags, QMBCOrvPoint point) {
    if (!m_pMsgWnd || m_pMsgWnd->ShowHistoryTrend()) return 0;
    return IsClickPrice(nFlags, point);
}

int QMBCTraceBottomBox::IsClickPrice(std::uint32_t, QMBCOrvPoint point) {
    if (!m_MaiMaiPrice || m_MaiMaiPrice->m_cFlag == 0 || !QMBPtInRect(m_MaiMaiPrice->m_rcPrice, point)) return 0;
    if (m_pMsgWnd)
        m_pMsgWnd->OnBackMsg(MSG_CLICK_PRICE, platform::MsgParam(m_MaiMaiPrice.get()), platform::MsgParam(0));
    return 1;
}
