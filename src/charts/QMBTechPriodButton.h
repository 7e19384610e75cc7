#pragma once
// The row of buttons the K-line page shows in the horizontal layout: zoom
// out, the eight periods and zoom in (for the fund kinds: zoom out, day and
// zoom in). The page places it over the cursor data box, draws it while no
// cursor line or range is shown and asks it which button a touch hit.
#include "core/QMBCMenuData.h"
#include "core/QMBCOrvGeometry.h"

#include <cstdint>
#include <memory>

class QMBCOrvCDC;

class QMBTechPriodButton {
public:
    // init: hidden, nothing selected, the default buttons, no geometry.
    QMBTechPriodButton();

    // The menu's items in order; no menu or an empty one gives the default
    // buttons, a negative count an empty row. The selection is cleared.
    void InitByMenuData(const QMBCMenuData* pMenu);
    // Zoom out, day, zoom in; the selection is cleared.
    void InitOutFund();
    void SetSpace(int nSpace) { m_nSpace = nSpace < 0 ? 0 : nSpace; }
    // Equal buttons across the rectangle, nPerHead pixels in from each side.
    void SetSize(const QMBCOrvRect& rect, int nPerHead);
    void DrawButton(QMBCOrvCDC* pDC) const;
    void SetShow(int bShow) { m_nShow = bShow; }
    void SetPriodIndex(int nID) { m_nSelect = nID; }
    // The menu id of the button at the position, -1 outside the row.
    int GetPriodByIndex(int nIndex) const;
    // The menu id of the button under the point (edges included), -1 for
    // none; a period button becomes the selection, a zoom button does not.
    int GetClickID(int x, int y);
    // Button i's rectangle.
    QMBCOrvRect ButtonRect(int i) const;
    int ButtonCount() const;

    int m_nShow = 0;
    int m_nSelect = -1;
    std::unique_ptr<QMBCMenuData> m_ayPriodBtn;
    QMBCOrvRect m_rcFirst{};
    int m_nSpace = 0;
    int m_nWidth = 0;
};
