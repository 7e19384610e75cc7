/*
 * Loads, resets, hit-tests and draws the placed images of a page. An image is loaded once, from a
 * bundle name picked by id or from an existing image object, and both ways do nothing while a
 * bitmap is held.
 */
#include "core/QMBDrawImageData.h"

namespace {

const char* imageNameOfID(int nID) {
    switch (nID) {
    case 101: return "QMBReportUp.png";
    case 102: return "QMBReportDown.png";
    case 103: return "QMBReportLeft.png";
    case 104: return "QMBReportRight.png";
    case 105: return "QMBReportSep.png";
    case 106: return "QMBReportSortUp.png";
    case 107: return "QMBReportSortDown.png";
    case 108: return "QMBRealInfo.png";
    case 109: return "QMBInnerBack.png";
    default: return "QMBReportSep.png";
    }
}

}  // namespace

void QMBDrawImageData::DrawImageData_() {
    m_bRef = 0;
    m_nID = -1;
    m_bShow = 1;
    m_rc = QMBCOrvRect{};
    m_pBitmap.reset();
}

void QMBDrawImageData::Load(int nID) {
    if (m_pBitmap) return;
    m_nID = nID;
    m_bShow = 1;
    m_bRef = 0;
    m_pBitmap = QMBCMacImage::CreateImageName(imageNameOfID(nID));
}

void QMBDrawImageData::Load(int nID, const QMBCMacImage* bitmap) {
    if (m_pBitmap) return;
    // Unlike the other Load, this leaves m_bShow as it is: on a default-constructed object it is
    // still 0, so the hit test gives -1.
    m_nID = nID;
    m_pBitmap = QMBCMacImage::CreateImageCopy(bitmap ? bitmap->m_hImage : nullptr);
}

int QMBDrawImageData::QMBPtInRect(const QMBCOrvPoint& pt) const {
    // The leading :: is needed because this method's name hides the free function.
    if (m_bShow && ::QMBPtInRect(m_rc, pt)) return m_nID;
    return -1;
}

void QMBDrawImage(platform::CGContext* hDC, const QMBCOrvRect& rect, const QMBCMacImage* image, int nFormat,
                  int nMode) {
    if (!hDC || !image) return;
    // The image draws into the current context; make that the one given.
    platform::UIGraphicsContextScope scope(hDC);
    image->DrawImageRect(rect, nFormat, nMode);
}
