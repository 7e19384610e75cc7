// The quote message window: creation, display modes, layout, drawing, the
// snapshot of the current code and forwarding to the page object. Requests
// and answers are in QMBCMsgWnd_Comm.cpp.
#include "market/QMBCMsgWnd.h"

#include "core/ByteReader.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCMacImage.h"
#include "core/QMBCOrvCDC.h"
#include "core/QMBDrawImageData.h"
#include "market/ChartObjectMakers.h"
#include "market/QMBCCommRealUnPack.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCReportBase.h"
#include "market/QMBFinanceShow.h"
#include "market/QuoteAnswers.h"
#include "platform/graphics/CGContext.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr int kBackgroundImageId = 109;
constexpr float kTitleFontSize = 15;
constexpr int kWideWindow = 400;  // wider windows get the large background
constexpr char kWideBackground[] = "行情大图背景.png";
constexpr char kNarrowBackground[] = "行情左边背景.png";
constexpr std::int32_t kChartFontBytes = 259;
// The most ticks taken from one answer; a longer list is cut to its first 100.
constexpr std::size_t kTicks = 100;
constexpr int kMsgWndCodeChars = 6;
// The title starts this many chart text widths right of the window's left,
// 5 for ordinary securities, 7 for indexes.
constexpr int kTitleIndentStock = 5, kTitleIndentIndex = 7, kTitleGap = 5, kTitleTop = -2;
constexpr double kHorizontalStripRows = 1.5;
constexpr int kBottomStripRows = 5;

// Maps names, as they are saved or shown, to the commands OnMenuMsg takes. Lookup is byte for
// byte, so the full-width letters and digits in the index names must stay as they are. Two names
// may share a command, as WR and W%R do.
const std::pair<const char*, std::uint32_t> kTechNames[] = {
    {"VOL", 22},
    {"MACD", 1677},
    {"DMI", 1678},
    {"DMA", 1679},
    {"EXPMA", 1696},
    {"TRIX", 1680},
    {"BRAR", 1681},
    {"CR", 1695},
    {"VR", 1682},
    {"OBV", 1683},
    {"ASI", 1684},
    {"EMV", 1685},
    {"WVAD", 1686},
    {"RSI", 1687},
    {"WR", 1688},
    {"W%R", 1688},  // the indicator's own name, as the last choice is saved
    {"SAR", 1694},
    {"KDJ", 1689},
    {"CCI", 1690},
    {"ROC", 1691},
    {"MIKE", 1693},
    {"BOLL", 1692},
    {"1分钟线", 1657},
    {"5分钟线", 1658},
    {"15分钟线", 1659},
    {"30分钟线", 1660},
    {"60分钟线", 1661},
    {"日线", 1662},
    {"周线", 1663},
    {"月线", 1664},
    {"上证１８０指数", 1700},
    {"上证Ａ股走势", 1705},
    {"上证Ｂ股走势", 1706},
    {"上证ＡＤＬ指标", 1707},
    {"上证多空指标", 1708},
    {"上证买卖力道", 1709},
    {"上证走势", 1703},
    {"沪深300", 1721},
    {"深证领先指标", 1713},
    {"深证Ａ股走势", 1714},
    {"深证Ｂ股走势", 1715},
    {"深证综指走势", 1711},
    {"深证成指走势", 1712},
    {"深证ＡＤＬ指标", 1716},
    {"深证多空指标", 1717},
    {"深证买卖力道", 1718},
};

// May be null, as the style object or its parameters can be absent. The helpers below turn that
// into false, null or 0, so their callers need no test of their own.
const QMBCHqDataBufferArray_Kpe* settings() { return g_pDefStyle ? g_pDefStyle->m_pParam.get() : nullptr; }

bool wantsTitleLine() {
    const QMBCHqDataBufferArray_Kpe* param = settings();
    return param && param->GetGifWanthead() != 0;
}

const char* commonFontName() {
    const QMBCHqDataBufferArray_Kpe* param = settings();
    return param ? param->GetCommFontName() : nullptr;
}

int commonFontSize() {
    const QMBCHqDataBufferArray_Kpe* param = settings();
    return param ? param->GetCommFontSize() : 0;
}

// The text calls take a C string, so a buffer without data is given to them as empty text.
const char* textOf(const QMBCHqDataBuffer& buffer) { return buffer.data() ? buffer.data() : ""; }

}  // namespace

QMBCMsgWnd::QMBCMsgWnd() : m_pBackgroundBmp(std::make_unique<QMBDrawImageData>()), m_key(this) {
    const QMBCHqDataBuffer name("上证A股");
    m_sStartPage.m_riReportInfo.SetData(&name, 0x1101, 10057, 1, 0);
    m_pBackgroundBmp->DrawImageData_();
    m_pBackgroundBmp->Load(kBackgroundImageId);
}

QMBCMsgWnd::~QMBCMsgWnd() {
    // Rows pushed for a view that is gone would only cost the connection.
    if (g_pPushOwner == this) {
        // The empty request has to go out while this window still owns the push; the global is
        // then cleared so that it does not point at a destroyed window.
        if (IsCanSendPush()) SendEmptyAutoPush();
        g_pPushOwner = nullptr;
    }
    // The objects hold this window as their m_pMsgWnd: they go first.
    for (std::unique_ptr<QMBCBase>* box : {&m_pTraceBox, &m_pTraceBottom, &m_pNowAndTrace}) {
        // Delete lets an object drop its own children before the object itself is destroyed.
        if (*box) (*box)->Delete();
        box->reset();
    }
    if (m_pPrice) m_pPrice->Delete();
    m_pPrice.reset();
    // Just the pointer is dropped; the array is not freed here.
    m_psiInfo = nullptr;
    DeletPenList();
    RemoveCommDataManager();
}

// ---- Creation ----

int QMBCMsgWnd::PageTypeOfMenu(std::uint32_t nMenuID) {
    switch (nMenuID) {
    case MENU_HQ_FINANCE:
        return 7;
    case MENU_HQ_TREND:
        return 1;
    case MENU_HQ_TECH:
        return 2;
    case MENU_HQ_REPORT:
        return 3;
    case MENU_HQ_SCROLL:
        return 8;
    default:
        break;
    }
    // These are the indicator and period commands that OnMenuMsg answers by switching to page 2,
    // so the window starts on the page the command would choose. The two places must agree when a
    // range changes. Other commands, index views included, start on page 1.
    if (nMenuID == 22 || (nMenuID >= 1657 && nMenuID <= 1664) || (nMenuID >= 1677 && nMenuID <= 1696)) return 2;
    return 1;
}

int QMBCMsgWnd::Create(const QMBCOrvRect& rect, std::uint32_t nMenuID, const StockUserInfo* pStock,
                       const char* pData, std::int32_t nLen, int nMask) {
    return Create(rect, nMenuID, pStock, pData, nLen, nMask, PageTypeOfMenu(nMenuID));
}

// Works in a fixed order: fonts and title, then the objects, then the layout, then the command,
// and the data last. Objects that already exist are kept, so another call on the same window
// reuses them and nType no longer picks the page; OnMenuMsg does.
int QMBCMsgWnd::Create(const QMBCOrvRect& rect, std::uint32_t nMenuID, const StockUserInfo* pStock,
                       const char* pData, std::int32_t nLen, int nMask, int nType) {
    m_nCmd = nMenuID;
    if (!m_orvCDC) m_orvCDC = QMBCOrvCDC::initWithFontName(commonFontName(), commonFontSize());
    InitPenList();
    if (const QMBCHqDataBufferArray_Kpe* param = settings()) {
        const char* font = param->GetGifFontName();
        // The length is capped at the field's limit, and a missing font name copies 0 bytes.
        m_ChartFont.CopynStr(font, std::min<std::int32_t>(kChartFontBytes, font ? std::int32_t(std::strlen(font)) : 0));
    }
    if (wantsTitleLine() && pStock) {
        // Drawn as local text: the name decoded, then the code.
        m_Titlebuffer = GetStockInfoName(*pStock);
        const QMBCHqDataBufferArray_Kpe* param = settings();
        if (!(param && param->GetGifNotWantCode())) {
            const CodeInfo code = pStock->m_ciStockCode;
            // At most six characters of the code follow the name, and strnlen stops earlier at a
            // zero.
            m_Titlebuffer.AddStr(code.m_cCode, static_cast<std::int32_t>(strnlen(code.m_cCode, kMsgWndCodeChars)));
        }
    }
    if (pStock) m_pStock = *pStock;
    if (nMenuID == MENU_HQ_TECH) {
        const QMBCHqDataBufferArray_Kpe* param = settings();
        // m_nCmd becomes the command of the indicator named in the settings, or 0 when the name is
        // unknown or OnInitTechMap has not run. nMenuID stays as it was, so the page object
        // further down still receives the general K-line command.
        m_nCmd = GetTechCmd(param ? param->GetGifZbkind() : nullptr);
        nType = 2;
    }
    const bool reportVariant = m_ShowNowAndTrace == 14;
    // The mode tests do not list 14, so it is folded into 2, which they do. The local flag keeps
    // the difference for the quote panel made below.
    if (reportVariant) m_ShowNowAndTrace = 2;

    // Passing 0 for bRefresh skips a layout here: m_pPrice is not yet assigned and SetRect lays
    // out everything a few lines on.
    if (!m_pPrice) m_pPrice = std::make_unique<QMBCFenShiObj>(rect, this, nType, 0);
    // The trace box is made just when neither a split mode, a quote panel nor a title line is
    // wanted.
    if (!m_pTraceBox && !ShowSplit() && !ShowNow() && !wantsTitleLine())
        m_pTraceBox = MakeChartObject(ChartObjectKind::TraceBox, rect, this);
    if (!m_pTraceBottom && nType == 1 && (m_ShowNowAndTrace == 5 || m_ShowNowAndTrace == 8))
        m_pTraceBottom = MakeChartObject(ChartObjectKind::TraceBottomBox, rect, this);
    if (!m_pNowAndTrace && nType == 1 && ShowNowOrTrace()) {
        m_pNowAndTrace = MakeChartObject(ChartObjectKind::NowAndTrace, rect, this);
        if (m_pNowAndTrace) m_pNowAndTrace->setM_bDrawNewReport(reportVariant ? 1 : 0);
    }
    // Has to follow the creation of the objects, since it places those that exist, and come before
    // OnMenuMsg, whose page switch lays the page out from the window's rectangle.
    SetRect(rect);
    m_pPrice->OnMenuMsg(nMenuID, pStock);
    // The data follows the command because it goes to the current page, which the command may have
    // changed.
    m_pPrice->OnUpdateData(pData, pData ? nLen : 0);
    // A nonzero nMask leaves the first drawing to the caller.
    if (nMask == 0 && pStock) DrawSelf();
    return 0;
}

void QMBCMsgWnd::OnInitTechMap() {
    if (m_TechMap) return;
    m_TechMap = std::make_unique<std::map<std::string, std::uint32_t>>();
    // emplace keeps the first entry if a name occurs twice, so a repeated row would not replace an
    // earlier one.
    for (const auto& [name, id] : kTechNames) m_TechMap->emplace(name, id);
}

std::uint32_t QMBCMsgWnd::GetTechCmd(const char* szName) const {
    // 0 stands for no command and covers a map not yet built, a null name and an unknown one.
    if (!m_TechMap || m_TechMap->empty() || !szName) return 0;
    const auto it = m_TechMap->find(szName);
    return it == m_TechMap->end() ? 0 : it->second;
}

// ---- Display modes ----

bool QMBCMsgWnd::ShowNow() const {
    switch (m_ShowNowAndTrace) {
    case 1: case 2: case 3: case 9: case 13:
        // Mode 13 counts here but not in ShowNowOrTrace: it suppresses the trace box, yet no quote
        // panel is made for it.
        return true;
    default:
        return false;
    }
}

bool QMBCMsgWnd::ShowTrace() const {
    return m_ShowNowAndTrace == 1 || m_ShowNowAndTrace == 3 || m_ShowNowAndTrace == 15;
}

// Keeps its own list and is not the union of the two tests above: 15 comes from ShowTrace, while
// 13 of ShowNow is left out. Create uses it to decide whether the quote panel exists, and the
// chart pages skip drawing while it is true.
bool QMBCMsgWnd::ShowNowOrTrace() const {
    switch (m_ShowNowAndTrace) {
    case 1: case 2: case 3: case 9: case 15:
        return true;
    default:
        return false;
    }
}

// ---- Layout and drawing ----

void QMBCMsgWnd::SetRect(const QMBCOrvRect& rect) {
    // An empty rectangle re-lays out in the last whole one.
    if (!QMBIsRectEmpty(&rect)) m_rcWhole = rect;
    // T moves down as strips are taken off the top. With top 0, bottom 480, a text height of 16,
    // no title and a horizontal trace box, the strip is 0 to 24 and m_rect runs from 24 to 480. A
    // bottom strip then begins at 480 - 5 * 16 = 400.
    const int L = m_rcWhole.left, R = m_rcWhole.right, B = m_rcWhole.bottom;
    int T = m_rcWhole.top;
    const int h = QMBCDisStyleObj::m_szFont.cy;

    if (!m_Titlebuffer.IsEmpty() && wantsTitleLine() && m_orvCDC) {
        // The title is measured with the font and size Draw uses, so the space reserved fits the
        // text drawn.
        const int height = m_orvCDC->GetChineseTextExtent(textOf(m_Titlebuffer), textOf(m_ChartFont), kTitleFontSize).cy;
        if (height > 0) T += height;
    }
    // The box first gets the whole area below the title and is cut down to a strip further on,
    // unless ShowNow holds, in which case it keeps the full area.
    if (m_pTraceBox) m_pTraceBox->SetSize(QMBCOrvRectMake(L, T, R, B));
    m_PromptRect = QMBCOrvRectMake(L, T, R, B);
    if (m_pTraceBox && !ShowNow()) {
        const int stripBottom = ShowHorizontal() ? static_cast<int>(T + kHorizontalStripRows * h) : T + h;
        m_pTraceBox->SetSize(QMBCOrvRectMake(L, T, R, stripBottom));
        T = stripBottom;
    }
    // Stored before the page object is placed, because that object ignores its argument and reads
    // the window's rectangle back.
    m_rect = QMBCOrvRectMake(L, T, R, B);
    if (m_pTraceBottom) {
        if (ShowSplit()) {
            // In a split mode the bottom box fills the whole content area instead of five rows.
            m_pTraceBottom->SetSize(m_rect);
        } else {
            // m_rect stays as it is: the page finds the strip's top by itself, while the raised T
            // also moves the quote panel placed last into the strip's area.
            T = B - kBottomStripRows * h;
            m_pTraceBottom->SetSize(QMBCOrvRectMake(L, T, R, B));
        }
    }
    // Comes after the bottom strip, whose top the time-share and finance pages use as their lower
    // edge.
    if (m_pPrice) m_pPrice->SetSize();
    if (m_pNowAndTrace) m_pNowAndTrace->SetSize(QMBCOrvRectMake(L, T, R, B));
}

void QMBCMsgWnd::SetRect(const QMBCOrvRect& rect, bool bFlush) {
    SetRect(rect);
    if (bFlush) RefreshCtrl(rect);
}

void QMBCMsgWnd::UpdateRect(const QMBCOrvRect& rect, bool bForce) {
    const bool same = rect.left == m_rcWhole.left && rect.top == m_rcWhole.top && rect.right == m_rcWhole.right &&
                      rect.bottom == m_rcWhole.bottom;
    // The comparison is with the last whole rectangle, so an unchanged frame costs no layout
    // unless it is forced. An empty rectangle counts as different, and SetRect then lays out again
    // in the stored one.
    if (bForce || !same) SetRect(rect);
}

void QMBCMsgWnd::RefreshCtrl(const QMBCOrvRect&) {
    // The rectangle is ignored and the whole view is marked; drawing follows in the view's next
    // display pass, not in this call.
    if (m_pView) m_pView->setNeedsDisplay();
}

void QMBCMsgWnd::DrawSelf() {
    m_orvCDC = QMBCOrvCDC::initWithFontName(commonFontName(), commonFontSize());
    // The background goes first, since its fill covers the whole window and would hide the
    // content.
    DrawBack(m_orvCDC.get(), m_rect);
    Draw(m_orvCDC.get(), m_rect, GetCurrentStock());
}

void QMBCMsgWnd::DrawBack() {
    if (!m_orvCDC) return;
    m_orvCDC->InitDC(nullptr);
    DrawBack(m_orvCDC.get(), m_rect);
}

void QMBCMsgWnd::DrawBack(QMBCOrvCDC* pDC, const QMBCOrvRect&) {
    if (!pDC) return;
    // The colour is laid under the image, so a window whose image fails to load still has a
    // painted background.
    pDC->FillRect(m_rcWhole, static_cast<std::uint32_t>(g_pDefStyle ? g_pDefStyle->m_BackColor : 0));
    // The test is strict: a window exactly 400 wide still gets the narrow image.
    const bool wide = QMBWidth(&m_rcWhole) > kWideWindow;
    const std::shared_ptr<QMBCMacImage> image = QMBCMacImage::CreateImageName(wide ? kWideBackground : kNarrowBackground);
    if (image && image->m_hImage) QMBDrawImage(pDC->m_hDC, m_rcWhole, image.get(), 0, 0);
}

void QMBCMsgWnd::Draw(QMBCOrvCDC* pDC, const QMBCOrvRect& rect, const StockUserInfo*) {
    if (!pDC) return;
    // UIKit has a current context just while a view or an image is being drawn, so it is fetched
    // on each call and not stored.
    pDC->InitDC(platform::UIGraphicsGetCurrentContext());
    if (!ShowSplit() && !m_Titlebuffer.IsEmpty() && wantsTitleLine() && m_pPrice) {
        // With left 0 and a text width of 8, the title starts at 5 * 8 + 5 = 45 for a stock and at
        // 7 * 8 + 5 = 61 for an index.
        const int k = IsStockType(0) ? kTitleIndentStock : kTitleIndentIndex;
        const int x = rect.left + k * QMBCDisStyleObj::m_szFont.cx + kTitleGap;
        pDC->TextChinese(x, kTitleTop, textOf(m_Titlebuffer),
                         static_cast<std::uint32_t>(g_pDefStyle ? g_pDefStyle->m_TitleColor : 0), kTitleFontSize, 0,
                         textOf(m_ChartFont));
    }
    if (!m_pPrice) return;
    // The page is painted first, so the panels and strips drawn after it end up on top where they
    // overlap.
    m_pPrice->Draw(pDC);
    if (m_pNowAndTrace) m_pNowAndTrace->Draw(pDC);
    if (m_pTraceBox) m_pTraceBox->Draw(pDC);
    if (m_pTraceBottom) m_pTraceBottom->Draw(pDC);
}

void QMBCMsgWnd::DrawLog(const std::optional<std::string>& text) {
    QMBCOrvCDC::DrawLog(text, QMBCOrvRectMakeCG(&m_rcWhole));
}

void QMBCMsgWnd::ChangeDCFontSize() {
    if (m_orvCDC) m_orvCDC->SetFontName(commonFontName(), commonFontSize());
}

// ---- Snapshot ----

void QMBCMsgWnd::SetStockOtherData(const StockOtherData* pOther) { m_othData = pOther ? *pOther : StockOtherData{}; }

void QMBCMsgWnd::SetShareRealTimeData(const char* pRecord, std::int32_t nLen, std::uint16_t nMarket) {
    // Reset before any check, so a record that is missing or too short leaves default values and
    // not those of the previous code.
    m_nowData = ShareRealTimeData{};
    if (!pRecord) return;
    const CodeInfo code{nMarket, {}};
    // The size depends on the market, so a code carrying nothing but the market is enough to look
    // it up. The comparison must come before QMBCopyNowData, which is given no length.
    const int size = QMBCCommRealUnPack::GetStructSize(&code, 0);
    if (size > 0 && nLen < size) {
        QMBCMacFilePath::WriteLog("real-time record of " + std::to_string(nLen) + " bytes dropped: market " +
                                  std::to_string(nMarket) + " needs " + std::to_string(size));
        return;
    }
    QMBCopyNowData(&m_nowData, pRecord, nMarket);
}

void QMBCMsgWnd::SetStockTraceData(const char* pData, std::int32_t nLen) {
    if (!pData) {
        // Null clears all ticks; an answer that is dropped further down leaves them as they were.
        std::fill(std::begin(m_ptraData), std::end(m_ptraData), StockTick{});
        return;
    }
    ByteReader reader(pData, nLen > 0 ? static_cast<std::size_t>(nLen) : 0);
    reader.seek(kQuoteCountAt);
    const std::int32_t count = reader.readI32();
    // Tested before the count is used, because a failed read has no count to trust.
    if (!reader.ok()) {
        QMBCMacFilePath::WriteLog("tick answer of " + std::to_string(nLen) + " bytes dropped: no count");
        return;
    }
    if (count <= 0) return;
    // Dividing the bytes left, instead of multiplying the count, keeps a huge count from
    // overflowing. If two whole ticks remain and the count says 3, the answer is dropped as a
    // whole. The cast is sound because counts of 0 or less have already returned.
    if (reader.remaining() / sizeof(StockTick) < static_cast<std::size_t>(count)) {
        QMBCMacFilePath::WriteLog("tick answer dropped: " + std::to_string(count) + " ticks do not fit its " +
                                  std::to_string(nLen) + " bytes");
        return;
    }
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), kTicks);
    for (std::size_t i = 0; i < n; ++i) reader.readRecord(m_ptraData[i]);
}

void QMBCMsgWnd::SetIndexNowData(const HSIndexRealTime* pIndex) {
    m_ABprice.m_indData = pIndex ? *pIndex : HSIndexRealTime{};
}

// ---- Forwarding ----

bool QMBCMsgWnd::IsTechPage() const { return m_pPrice && m_pPrice->IsTechPage(); }

bool QMBCMsgWnd::IsFenShiPage() const { return m_pPrice && m_pPrice->IsFenShiPage(); }

bool QMBCMsgWnd::IsReportPage() const { return m_pPrice && m_pPrice->IsReportPage(); }

bool QMBCMsgWnd::IsStockType(int nType) const {
    // The answer comes from the price pane of the time-share object, so it is false for any type
    // until that object exists; the title then uses the index indent.
    QMBCBase* price = m_pPrice ? m_pPrice->GetFenshiPrice() : nullptr;
    return price && price->IsStockType(nType);
}

int QMBCMsgWnd::GetDrawCurLineFlag() const { return m_pPrice ? m_pPrice->GetDrawCurLineFlag() : 0; }

std::int32_t QMBCMsgWnd::GetPreHisActiveDate() const { return m_pPrice ? m_pPrice->GetPreHisActiveDate() : 0; }

std::int32_t QMBCMsgWnd::GetNextHisActiveDate() const { return m_pPrice ? m_pPrice->GetNextHisActiveDate() : 0; }

// Null on the list and scrolling pages too, because the page object reports no stock for them.
const StockUserInfo* QMBCMsgWnd::GetCurrentStock() const { return m_pPrice ? m_pPrice->GetCurrentStock() : nullptr; }

void QMBCMsgWnd::SetCurrentStock(const StockUserInfo* pStock) {
    if (m_pPrice) m_pPrice->SetCurrentStock(pStock);
}

void QMBCMsgWnd::SetStock(const StockUserInfo* pStock) {
    if (!m_pPrice || !pStock) return;
    // A code of these futures shows only as K-line.
    if ((pStock->m_ciStockCode.m_cCodeType & 0xFFF0) == 0x4600) m_pPrice->SetPageType(2, 1);
    // Selecting the current type again is no empty step: it makes the page's object if it is
    // missing and repeats the layout before the stock arrives.
    m_pPrice->SetPageType(m_pPrice->GetPageType(), 1);
    m_pPrice->SetStock(pStock, 0);
}

QMBCReportBase* QMBCMsgWnd::reportObject() const {
    // Uses the list object even when another page is showing, so the previous and next stock can
    // be found from a chart. The cast gives null when the object is missing or of another class.
    return m_pPrice ? dynamic_cast<QMBCReportBase*>(m_pPrice->m_pReport) : nullptr;
}

const StockUserInfo* QMBCMsgWnd::GetPreviousStock(const StockUserInfo* pStock) const {
    const QMBCReportBase* report = reportObject();
    return report ? report->GetPreviousStock(pStock) : nullptr;
}

const StockUserInfo* QMBCMsgWnd::GetNextStock(const StockUserInfo* pStock) const {
    const QMBCReportBase* report = reportObject();
    return report ? report->GetNextStock(pStock) : nullptr;
}

void QMBCMsgWnd::GetStockList(CodeList* ayStock) const {
    if (m_pPrice) m_pPrice->GetStockList(ayStock);
}

QMBFinanceData* QMBCMsgWnd::GetFinanceData() const {
    const auto* finance = m_pPrice ? dynamic_cast<const QMBFinanceShow*>(m_pPrice->m_pFinaceObj) : nullptr;
    // The pointer is borrowed: the finance object keeps ownership, so the result must not be
    // deleted or kept beyond that object's life.
    return finance ? finance->m_pFinance.get() : nullptr;
}

void QMBCMsgWnd::SetAscending(int bAscending) {
    // Unlike the previous and next lookups, this needs the list page to be the current one.
    if (!m_pPrice || !m_pPrice->IsReportPage()) return;
    if (QMBCReportBase* report = reportObject()) report->SetAscending(bAscending);
}

const StockUserInfo* QMBCMsgWnd::GetPositionStock() const {
    // The upper bound is exclusive, so a total of 0 rejects every position; for a total of 10,
    // position 9 is the last valid one.
    if (!m_psiInfo || m_nActivePos < 0 || m_nActivePos >= m_nTotalStock) return nullptr;
    return &m_psiInfo[m_nActivePos];
}

// The lookup it would use (FindStockUserInfo) finds nothing.
const StockUserInfo* QMBCMsgWnd::GetCodeFromPageType(int) const { return nullptr; }

// ---- Fixed answers ----

void QMBCMsgWnd::OnKeyDown(std::uint32_t, std::uint32_t, std::uint32_t) {}

void QMBCMsgWnd::OnChar(std::uint32_t, std::uint32_t, std::uint32_t) {}

const char* QMBCMsgWnd::GetReportMarketName(std::uint16_t, QMBCHqDataBuffer*) const { return nullptr; }

int QMBCMsgWnd::GetDataTime(const CodeInfo*, const StockInitInfo*, const StockOtherData*) const { return 0; }

int QMBCMsgWnd::GetTempletData(int, const char*) const { return 1; }

int QMBCMsgWnd::GetBourseMinute(std::uint16_t, int) const { return 0; }

// No table is searched: any input gives -1, which cannot be mistaken for a position as 0 could.
// The lookups by code below give null in the same way, so callers must handle both.
int QMBCMsgWnd::FindStockUserInfo(const char*, std::uint16_t, int) const { return -1; }

int QMBCMsgWnd::GetStockTotal(std::uint16_t) const { return 0; }

int QMBCMsgWnd::GetStockBegin(std::uint16_t) const { return 0; }

const StockUserInfo* QMBCMsgWnd::GetStockUserInfo(const char*, std::uint16_t, int) const { return nullptr; }

const StockUserInfo* QMBCMsgWnd::GetCode(const char*) { return nullptr; }
