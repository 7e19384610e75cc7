/*
 * Hosts the K-line window and turns a long press into a choice of indicator and period. Building
 * the window also fills the two name lists and sets the starting rows. A long press opens a picker
 * preselected from those rows, and the picker's answer is compared with them, so that only a
 * column that changed is sent on by name. Row_zhibiao and Row_zhouqi therefore have to match what
 * the picker was opened with.
 */
#include "quotes/QMBUIStockTechView.h"

#include "charts/QMBCTechMasterObj.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCHqDataBufferArray_Kpe.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "quotes/QMBUIChartHostViews.h"

namespace {

constexpr const char* kPeriods[] = {"1分钟线", "5分钟线", "15分钟线", "30分钟线", "60分钟线", "日线", "周线", "月线"};
constexpr const char* kIndicators[] = {"VOL", "MACD", "DMI", "DMA",  "TRIX", "BRAR", "VR",  "OBV", "ASI",
                                       "EMV", "WVAD", "RSI", "WR", "KDJ",  "CCI",  "ROC", "BOLL"};
constexpr std::uint32_t kZoomIn = 1654;
constexpr std::uint32_t kZoomOut = 1655;
constexpr double kAnchorSide = 20;

}  // namespace

QMBUIStockTechView::~QMBUIStockTechView() { RemoveHostMsgWnd(this); }

void QMBUIStockTechView::InitData() {
    QMBUIBaseHQView::InitData();
    ayZhouQi.clear();
    ayZhiBiao.clear();
}

void QMBUIStockTechView::NewDispObject(CGRect rect, int bRefresh) {
    QMBUIBaseHQView::NewDispObject(rect, bRefresh);
    // A second call stops here, so the lists and chosen rows survive while the window exists.
    if (GetMsgWnd()) return;
    ayZhouQi.assign(std::begin(kPeriods), std::end(kPeriods));
    ayZhiBiao.assign(std::begin(kIndicators), std::end(kIndicators));
    // Searches ayZhiBiao, so the list has to be filled first; on an empty list the result would be
    // -1.
    Row_zhibiao = FindSaveZhiBiao();
    Row_zhouqi = kDayRow;
    m_nNewZhiBiaoIndex = Row_zhibiao;
    m_nNewZhouQiIndex = Row_zhouqi;
    BuildHostMsgWnd(this, rect, bRefresh, 0, MENU_HQ_TECH);
}

// Each missing link, from the window down to the indicator's name, falls through to the saved
// name, and without one to "VOL".
std::string QMBUIStockTechView::GetZhiBiaoName() const {
    QMBCMsgWnd* wnd = const_cast<QMBUIStockTechView*>(this)->m_pMsgDraw.get();
    QMBCFenShiObj* page = wnd ? wnd->GetFenShiObj() : nullptr;
    if (auto* tech = page ? dynamic_cast<QMBCTechAnalysis*>(page->GetTechObj()) : nullptr) {
        if (auto obj = tech->GetTechAnalysisObj(tech->m_nTechIndex); obj && obj->GetName()) return obj->GetName();
    }
    const char* saved = g_pDefStyle && g_pDefStyle->m_pParam ? g_pDefStyle->m_pParam->GetGifZbkind() : nullptr;
    return saved ? saved : "VOL";
}

int QMBUIStockTechView::FindSaveZhiBiao() const {
    const std::string name = GetZhiBiaoName();
    if (name.empty()) return -1;
    for (std::size_t i = 0; i < ayZhiBiao.size(); ++i)
        if (ayZhiBiao[i] == name) return static_cast<int>(i);
    return -1;
}

void QMBUIStockTechView::OnZoomIn() {
    if (m_pMsgDraw) m_pMsgDraw->OnMenuMsg(kZoomIn);
}

void QMBUIStockTechView::OnZoomOut() {
    if (m_pMsgDraw) m_pMsgDraw->OnMenuMsg(kZoomOut);
}

bool QMBUIStockTechView::DealLongPress(CGPoint point) {
    showZhouqi(point);
    return true;
}

void QMBUIStockTechView::showZhouqi(CGPoint point) {
    QMBCFenShiObj* page = m_pMsgDraw ? m_pMsgDraw->GetFenShiObj() : nullptr;
    auto* tech = page ? dynamic_cast<QMBCTechAnalysis*>(page->GetTechObj()) : nullptr;
    if (tech) {
        // The half of the view that was pressed picks the label the picker hangs under: with a
        // height of 600, y = 299 takes m_rcDrawZq and y = 300 takes m_rcDrawZb.
        const QMBCOrvRect& label = point.y < bounds().size.height / 2 ? tech->m_rcDrawZq : tech->m_rcDrawZb;
        showRect = QMBCOrvRectMakeCG(&label);
    } else {
        // With no K-line object to supply a label, a 20 by 20 square at the touch point is the
        // anchor.
        showRect = CGRectMake(point.x, point.y, kAnchorSide, kAnchorSide);
    }
    m_picker = platform::New<VQUIDropPickerViewEx>(CGRectMake(showRect.origin.x,
                                                              showRect.origin.y + showRect.size.height,
                                                              kPickerWidth, kPickerHeight));
    m_picker->setDelegate(this);
    const std::string title = "请选择指标和周期";
    m_picker->setTitle(&title);
    m_picker->setHiddenTitle(false);
    // Read again at each opening, as the shown indicator may differ from the last one picked here.
    // It may stay -1 while the picker preselects row 0; confirming that row then still counts as a
    // change and sends its name.
    Row_zhibiao = FindSaveZhiBiao();
    // An indicator not in the list preselects the first row.
    m_picker->SetCombox(0, ayZhiBiao, Row_zhibiao < 0 ? 0 : Row_zhibiao, ayZhouQi, Row_zhouqi);
    m_picker->setArrowRect(showRect);
    m_picker->showInView(this, 0, CGRectZero, 2);
}

void QMBUIStockTechView::OnComboxSel(std::uint32_t, int nSel, const std::string& nsText, int nSelEx,
                                     const std::string& nsTextEx) {
    m_nNewZhiBiaoIndex = nSel;
    m_nNewZhouQiIndex = nSelEx;
    // The row is stored before the message goes out, so code run by the message already sees the
    // new choice.
    if (nSel != Row_zhibiao) {
        Row_zhibiao = nSel;
        OnMenuMsg(nsText);
    }
    if (nSelEx != Row_zhouqi) {
        Row_zhouqi = nSelEx;
        OnMenuMsg(nsTextEx);
    }
}
