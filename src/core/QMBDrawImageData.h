#pragma once
// One placed image of a list page or chart: where it is drawn and hit
// tested, its id and whether it shows. QMBDrawImage draws an image object
// into a given context.
#include "core/QMBCMacImage.h"
#include "core/QMBCOrvGeometry.h"
#include "platform/graphics/CGContext.h"

#include <cstdint>
#include <memory>

class QMBDrawImageData {
public:
    QMBDrawImageData() = default;  // all zero
    // Not referenced, id -1, shown, empty rectangle, no bitmap.
    void DrawImageData_();

    // Only while no bitmap is loaded: the bundle image of the id (101
    // "QMBReportUp.png" ... 109 "QMBInnerBack.png", any other id
    // "QMBReportSep.png"), id stored, shown, not referenced.
    void Load(int nID);
    // Only while no bitmap is loaded: id stored and a new image object
    // referring to the given object's platform image.
    void Load(int nID, const QMBCMacImage* bitmap);
    // The id when shown and the point lies in m_rc (edges included), else -1.
    int QMBPtInRect(const QMBCOrvPoint& pt) const;

    std::shared_ptr<QMBCMacImage> m_pBitmap;
    QMBCOrvRect m_rc;
    std::int32_t m_nID = 0;
    std::uint8_t m_bShow = 0;
    std::uint8_t m_bRef = 0;
};

// Draws the image object into the context (DrawImageRect) when both are given.
void QMBDrawImage(platform::CGContext* hDC, const QMBCOrvRect& rect, const QMBCMacImage* image, int nFormat,
                  int nMode);
