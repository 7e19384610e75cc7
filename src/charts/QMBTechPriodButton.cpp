/*
 * Keeps a row of equally wide buttons, backed by a menu whose item order is the order on screen.
 * Choosing a menu clears the selection but not the geometry, so SetSize must follow each change of
 * the button count. Until it has succeeded once the width is 0, and neither drawing nor hit
 * testing does anything. The selection holds a menu id, not an index.
 */
#include "charts/QMBTechPriodButton.h"

#include "charts/QMBCDrawBase.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacBrush.h"
#include "core/QMBCMacFont.h"
#include "core/QMBCMacPen.h"
#include "core/QMBCOrvCDC.h"

namespace {

constexpr std::uint32_t kZoomOut = 1654, kZoomIn = 1655;
constexpr int kCentre = 1;

struct Button {
    std::uint32_t id;
    const char* caption;
};

// The id is what GetClickID returns and what the selection is compared with, so it has to be
// unique within a row.
constexpr Button kDefaultButtons[] = {{kZoomOut, "缩小"}, {1657, "1"},     {1658, "5"},     {1659, "15"},
                                      {1660, "30"},       {1661, "60"},    {1662, "日线"}, {1663, "周线"},
                                      {1664, "月线"},   {kZoomIn, "放大"}};
constexpr Button kFundButtons[] = {{kZoomOut, "缩小"}, {1662, "日线"}, {kZoomIn, "放大"}};

template <std::size_t N>
std::unique_ptr<QMBCMenuData> menuOf(const Button (&buttons)[N]) {
    auto menu = std::make_unique<QMBCMenuData>();
    for (const Button& b : buttons) menu->AppendMenu(0, b.id, b.caption);
    return menu;
}

}  // namespace

QMBTechPriodButton::QMBTechPriodButton() { InitByMenuData(nullptr); }

void QMBTechPriodButton::InitByMenuData(const QMBCMenuData* pMenu) {
    m_nSelect = -1;
    if (!pMenu || pMenu->GetCount() == 0) {
        m_ayPriodBtn = menuOf(kDefaultButtons);
        return;
    }
    // The items are copied, so the caller's menu is not referred to afterwards. A missing item is
    // skipped, which makes the row shorter than the menu.
    m_ayPriodBtn = std::make_unique<QMBCMenuData>();
    for (int i = 0; i < pMenu->GetCount(); ++i) {
        const auto item = pMenu->GetDataAt(i);
        if (item) m_ayPriodBtn->AppendMenu(item->m_nType & 0xFFFF, item->m_nID, item->m_strName);
    }
}

void QMBTechPriodButton::InitOutFund() {
    m_nSelect = -1;
    m_ayPriodBtn = menuOf(kFundButtons);
}

int QMBTechPriodButton::ButtonCount() const { return m_ayPriodBtn ? m_ayPriodBtn->GetCount() : 0; }

void QMBTechPriodButton::SetSize(const QMBCOrvRect& rect, int nPerHead) {
    const int n = ButtonCount();
    // Unusable input keeps the previous geometry, here and when the width comes out below 1.
    if (n <= 0 || rect.right - rect.left <= 0 || rect.bottom - rect.top <= 0) return;
    if (m_nSpace < 0) m_nSpace = 0;
    const int a = nPerHead < 0 ? 0 : nPerHead;
    // Whole pixels per button: 320 wide with 10 at each side, gaps of 4 and 10 buttons gives (320
    // - 20 - 36) / 10 = 26. The 4 pixels left over stay free at the right.
    const int w = (rect.right - rect.left - 2 * a - m_nSpace * (n - 1)) / n;
    if (w <= 0) return;
    m_nWidth = w;
    m_rcFirst = QMBCOrvRect{rect.left + a, rect.top, rect.left + a + w, rect.bottom};
}

// The index is not checked; callers keep it below ButtonCount. With width 26 and gap 4, button 2
// lies 60 pixels right of the first.
QMBCOrvRect QMBTechPriodButton::ButtonRect(int i) const {
    QMBCOrvRect r = m_rcFirst;
    const int dx = i * (m_nWidth + m_nSpace);
    r.left += dx;
    r.right += dx;
    return r;
}

void QMBTechPriodButton::DrawButton(QMBCOrvCDC* pDC) const {
    const int n = ButtonCount();
    if (!m_nShow || !pDC || n <= 0 || m_nWidth < 1) return;
    const auto white = static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_clWhite));
    const auto oldPen = pDC->SelectObjectPen(QMBCMacPen::CreatePenWidth(1, 0, white));
    const auto oldBrush = pDC->SelectObjectBrush(QMBCMacBrush::CreateBrushWidth(1, 0, white));
    const int cx = QMBCDisStyleObj::m_szFont.cx;
    const auto oldFont = pDC->m_pFont;
    pDC->SelectObjectFont(QMBCMacFont::CreateFontName(nullptr, cx));
    const auto selected = static_cast<std::uint32_t>(QMBCDisStyleObj::OrvRGB(39, 74, 144));
    for (int i = 0; i < n; ++i) {
        const auto item = m_ayPriodBtn->GetDataAt(i);
        if (!item) continue;
        QMBCOrvRect r = ButtonRect(i);
        // Filled before the rectangle is shifted for the text, so the highlight covers the button
        // itself.
        if (static_cast<int>(item->m_nID) == m_nSelect) pDC->FillRoundRect(r, selected);
        // Half the height the font leaves free: 40 high with size 16 moves the text down by 12.
        // Moving both edges keeps the height.
        const int down = (r.bottom - r.top - cx) / 2;
        r.top += down;
        r.bottom += down;
        pDC->DrawText(item->m_strName.c_str(), r, kCentre, white);
    }
    pDC->SelectObjectPen(oldPen);
    pDC->SelectObjectBrush(oldBrush);
    // Selecting can only replace a font, and the context may have had none.
    pDC->m_pFont = oldFont;
}

int QMBTechPriodButton::GetPriodByIndex(int nIndex) const {
    if (nIndex < 0 || nIndex >= ButtonCount()) return -1;
    const auto item = m_ayPriodBtn->GetDataAt(nIndex);
    return item ? static_cast<int>(item->m_nID) : -1;
}

int QMBTechPriodButton::GetClickID(int x, int y) {
    const int n = ButtonCount();
    if (!m_nShow || n <= 0 || m_nWidth <= 0) return -1;
    for (int i = 0; i < n; ++i) {
        // Buttons without a gap share an edge, and a touch on it goes to the left one because the
        // search stops at the first hit.
        if (!QMBPtInRect(ButtonRect(i), QMBCOrvPoint{x, y})) continue;
        const int id = GetPriodByIndex(i);
        // Zooming leaves the period as it is, so its highlight must survive a zoom touch.
        if (id != static_cast<int>(kZoomOut) && id != static_cast<int>(kZoomIn)) m_nSelect = id;
        return id;
    }
    return -1;
}
