/*
 * Draws the finance rows and keeps them tied to the current stock. QMBUIFinanceView owns a scroll
 * view with one inner view, both built on the first setFrame, and hands the inner view the
 * window's finance object plus a flag telling whether the stock has figures. The inner view then
 * draws either every row or a single no-data text. Each value passes through ValueText, which gets
 * its unit and divisor from AutoAdjustUnit. Stock changes, requests and redraws all go through
 * refreshInner, so the inner view follows the window's current finance object.
 */
#include "quotes/QMBUIFinanceView.h"

#include "market/QMBCMsgWnd.h"
#include "market/QMBFinanceData.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIScrollView.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kNoFinance = "无相关财务数据";
constexpr double kFontSize = 18;
constexpr int kTextGrey = 0xE1;
// Inclusive ranges of data ids: the first holds share counts, the second takes its unit from
// unitOfRow, and an id outside both is shown unscaled in 元.
constexpr int kFirstShareID = 11151, kLastShareID = 11159;
constexpr int kFirstOtherID = 11172, kLastOtherID = 11199;

enum class Unit { Shares, Amount, PerShare, Ratio };

// Rows are the zero-based places in Titles(), so the two must change together: row 17 is 每股公积金,
// rows 31 to 34 run from 每股未分配 to 调整每股净资, and rows 35 and 36 are ratios.
Unit unitOfRow(int row) {
    if (row <= 8) return Unit::Shares;
    switch (row) {
    case 17:
    case 31:
    case 32:
    case 33:
    case 34: return Unit::PerShare;
    case 35:
    case 36: return Unit::Ratio;
    default: return Unit::Amount;
    }
}

// Listed shares of the Shanghai and Shenzhen family (not its indexes).
bool hasFinance(const StockUserInfo* pStock) {
    const std::uint16_t type = pStock->m_ciStockCode.m_cCodeType;
    // The mask compares only the top four bits, so 0x1100 and 0x1200 both pass it and the index
    // test then decides.
    return (type & 0xF000) == 0x1000 && !QMBIsIndexMarket(type);
}

}  // namespace

const std::vector<std::string>& QMBUIFinanceINView::Titles() {
    static const std::vector<std::string> titles = {
        "总股本",   "国家股",   "发起人法人股", "法人股",     "B股",       "H股",       "流通A股",   "职工股",
        "A2转配股", "总资产",   "流动资产",     "固定资产",   "无形资产",  "长期投资",  "流动负债",  "长期负债",
        "资本公积金", "每股公积金", "股东权益",   "主营收入",   "主营利润",  "其他利润",  "营业利润",  "投资收益",
        "补贴收入", "营业外收支", "上年损益调整", "利润总额",  "税后利润 ", "净利润",    "未分配利润", "每股未分配",
        "每股收益", "每股净资产", "调整每股净资", "股东权益比", "净资收益率"};
    return titles;
}

void QMBUIFinanceINView::AutoAdjustUnit(int nRow, double dbData, std::string* strUnit, double* pUnit) {
    if (!strUnit || !pUnit) return;
    const int id = QMBFinanceData::GetDataID(nRow + 2);
    // The thresholds are compared with the absolute value, so a loss is scaled like a gain of the
    // same size.
    const double v = std::fabs(dbData);
    // Share counts are held in 万: 25000 is divided by 10000 and reads 2.50亿, while 9999 stays
    // 9999.00万.
    if (id >= kFirstShareID && id <= kLastShareID) {
        *strUnit = v >= 10000 ? "亿" : "万";
        *pUnit = v >= 10000 ? 10000 : 1;
    } else if (id < kFirstOtherID || id > kLastOtherID) {
        *strUnit = "元";
        *pUnit = 1;
    } else {
        switch (unitOfRow(nRow)) {
        // Amounts are held in thousands of 元: 250000 is divided by 100000 and reads 2.50亿, and 500
        // is divided by 10 and reads 50.00万.
        case Unit::Amount:
            *strUnit = v >= 100000 ? "亿" : "万";
            *pUnit = v >= 100000 ? 100000 : 10;
            break;
        case Unit::Ratio:
            *strUnit = "％";
            *pUnit = 1;
            break;
        default:
            *strUnit = "元";
            *pUnit = 1;
            break;
        }
    }
    if (*pUnit == 0) *pUnit = 1;
}

std::string QMBUIFinanceINView::ValueText(int nRow, double dbData) {
    // A figure the server did not send holds the no-value marker: blank, as zero is.
    if (dbData == QMBFinanceData::kNoValue || !std::isfinite(dbData) || std::fabs(dbData) < 0.0001) return {};
    std::string unit;
    double divisor = 1;
    AutoAdjustUnit(nRow, dbData, &unit, &divisor);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", dbData / divisor);
    return text + unit;
}

void QMBUIFinanceINView::drawRect(CGRect rect) {
    platform::CGContext* context = platform::UIGraphicsGetCurrentContext();
    if (!context) return;
    const float grey = kTextGrey / 255.0f;
    context->setFillColor(platform::CGColorCreateDeviceRGB(grey, grey, grey, 1));
    if (auto image = platform::UIImage::imageNamed("财务背景.png")) context->drawImage(frame(), *image);
    const platform::UIFont font = platform::UIFont::systemFontOfSize(kFontSize);
    // The window's finance object may exist although the stock has no figures, so the flag is
    // tested as well as the pointer.
    if (!m_pFinance || !haveFinance) {
        const CGSize size = font.sizeWithText(kNoFinance, rect.size.width, platform::UILineBreakMode::CharacterWrap);
        const CGRect centred = CGRectMake(rect.origin.x, rect.origin.y + (rect.size.height - size.height) / 2,
                                          rect.size.width, size.height);
        context->drawTextInRect(kNoFinance, centred, font, platform::UILineBreakMode::CharacterWrap,
                                platform::UITextAlignment::Center);
        return;
    }
    if (m_ayTitle.empty()) m_ayTitle = Titles();
    const double e = font.sizeWithText(kNoFinance, rect.size.width, platform::UILineBreakMode::CharacterWrap).height;
    // Centres a line of text in its row, rounded to a whole point: a text height of 15 gives (20 -
    // 15) / 2 + 0.5 = 3.
    const double offset = std::trunc((kRowHeight - e) / 2 + 0.5);
    for (int k = 0; k < kRowCount; ++k) {
        const CGRect row = CGRectMake(rect.origin.x, rect.origin.y + kRowHeight * k + offset, rect.size.width, kRowHeight);
        context->drawTextInRect(m_ayTitle[static_cast<std::size_t>(k)], row, font, platform::UILineBreakMode::CharacterWrap,
                                platform::UITextAlignment::Left);
        // Row k is position k + 2 of the finance object. AutoAdjustUnit uses the same shift for
        // the data id, so value and unit belong to the same figure.
        const std::string value = ValueText(k, m_pFinance->GetDataByPos(k + 2));
        if (!value.empty())
            context->drawTextInRect(value, row, font, platform::UILineBreakMode::CharacterWrap,
                                    platform::UITextAlignment::Right);
    }
}

// The child views are built once; later calls only resize them. The content height stays kHeight
// whatever the panel's height, so a shorter panel scrolls.
void QMBUIFinanceView::setFrame(CGRect frame) {
    QMBUIStockDetailView::setFrame(frame);
    if (!m_scroll) {
        m_scroll = platform::New<platform::UIScrollView>(CGRectZero);
        m_scroll->setBackgroundColor(platform::UIColor::clearColor());
        m_scroll->setIndicatorStyle(platform::UIScrollViewIndicatorStyleWhite);
        m_inView = platform::New<QMBUIFinanceINView>(CGRectZero);
        m_inView->setBackgroundColor(platform::UIColor::clearColor());
        m_inView->m_pFinance = GetMsgWnd() ? GetMsgWnd()->GetFinanceData() : nullptr;
        // A stock given before the first layout still decides the panel.
        m_inView->haveFinance = hasFinance(GetStock()) ? 1 : 0;
        m_scroll->addSubview(m_inView);
        addSubview(m_scroll);
    }
    const CGRect content = GetContentRect();
    m_scroll->setFrame(content);
    m_scroll->setContentSize(CGSizeMake(content.size.width, QMBUIFinanceINView::kHeight));
    m_inView->setFrame(CGRectMake(0, 0, content.size.width, QMBUIFinanceINView::kHeight));
}

// Does nothing before the first layout, when there is no inner view. Without a window the pointer
// becomes null, and drawRect falls back to the no-data text.
void QMBUIFinanceView::refreshInner() {
    if (!m_inView) return;
    m_inView->m_pFinance = GetMsgWnd() ? GetMsgWnd()->GetFinanceData() : nullptr;
    m_inView->setNeedsDisplay();
}

void QMBUIFinanceView::SetStock(const StockUserInfo* pStock) {
    if (!pStock) return;
    QMBUIStockDetailView::SetStock(pStock);
    // The flag must change with the stock, since drawRect and RequestData go by it and do not look
    // at the stock's market again.
    if (m_inView) m_inView->haveFinance = hasFinance(pStock) ? 1 : 0;
    refreshInner();
}

void QMBUIFinanceView::RequestData(const StockUserInfo* pStock) {
    // haveFinance describes the stock last given to SetStock, not pStock, so SetStock has to come
    // before the request.
    if (!m_inView || !GetMsgWnd() || !m_inView->haveFinance) return;
    QMBUIStockDetailView::RequestData(pStock);
    refreshInner();
}

void QMBUIFinanceView::setNeedsDisplay() {
    // The inner view draws itself and has to be marked separately from this panel.
    refreshInner();
    QMBUIStockDetailView::setNeedsDisplay();
}
