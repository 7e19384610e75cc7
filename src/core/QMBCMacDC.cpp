/*
 * Passes drawing calls on to a platform graphics context, held as a plain pointer that the wrapper
 * does not free. Pens and brushes are copied into the context's state when selected, so they must
 * be selected before the shape is drawn. The font stays in the wrapper and is read at each
 * DrawText.
 */
#include "core/QMBCMacDC.h"

std::unique_ptr<QMBCMacDC> QMBCMacDC::InitDC() {
    auto dc = std::make_unique<QMBCMacDC>();
    dc->m_hDC = platform::UIGraphicsGetCurrentContext();
    dc->m_bRef = 0;
    return dc;
}

// Both wrappers then draw into one context, so a pen selected through one also affects the other.
// The selected font is not carried over.
std::unique_ptr<QMBCMacDC> QMBCMacDC::CopyDC(const QMBCMacDC* other) {
    auto dc = std::make_unique<QMBCMacDC>();
    dc->m_hDC = other ? other->m_hDC : nullptr;
    dc->m_bRef = 1;
    return dc;
}

void QMBCMacDC::saveState() {
    if (m_hDC) m_hDC->saveGState();
}

void QMBCMacDC::restoreState() {
    if (m_hDC) m_hDC->restoreGState();
}

void QMBCMacDC::SelectObjectPen(const QMBCMacPen* pen) {
    if (!m_hDC || !pen) return;
    m_hDC->setLineWidth(pen->m_nLineWidth);
    // A pen without a colour still sets the width and keeps the current stroke colour.
    if (pen->m_clLineColor) m_hDC->setStrokeColor(*pen->m_clLineColor);
}

void QMBCMacDC::SelectObjectBrush(const QMBCMacBrush* brush) {
    if (!m_hDC || !brush) return;
    if (brush->m_clBrushColor) m_hDC->setFillColor(*brush->m_clBrushColor);
}

void QMBCMacDC::SelectObjectFont(std::shared_ptr<QMBCMacFont> font) {
    m_pFont = std::move(font);
}

void QMBCMacDC::DrawLine(CGPoint first, CGPoint last) {
    if (m_hDC) m_hDC->strokeLineSegment(first, last);
}

void QMBCMacDC::DrawRect(CGRect rect) {
    if (m_hDC) m_hDC->strokeRect(rect);
}

void QMBCMacDC::DrawEllipse(CGRect rect) {
    if (m_hDC) m_hDC->strokeEllipseInRect(rect);
}

void QMBCMacDC::FillRect(CGRect rect) {
    if (!m_hDC) return;
    // Starts a fresh path so that shapes left in the context are not painted along with this one.
    m_hDC->beginPath();
    m_hDC->addRect(rect);
    m_hDC->drawPath(platform::CGPathDrawingMode::FillStroke);
}

void QMBCMacDC::FillEllipse(CGRect rect) {
    if (!m_hDC) return;
    m_hDC->beginPath();
    m_hDC->addEllipseInRect(rect);
    m_hDC->drawPath(platform::CGPathDrawingMode::FillStroke);
}

void QMBCMacDC::DrawImage(const platform::UIImage* image, CGPoint point) {
    if (!m_hDC || !image) return;
    const CGSize size = image->size();
    m_hDC->drawImage(CGRectMake(point.x, point.y, size.width, size.height), *image);
}

void QMBCMacDC::DrawText(const std::optional<std::string>& text, CGPoint point) {
    // Without a selected font the text is silently dropped.
    if (!m_hDC || !text || !m_pFont || !m_pFont->m_hFont) return;
    m_hDC->drawText(*text, point, *m_pFont->m_hFont);
}

void QMBCMacDC::SetDrawTextMode(int nMode) {
    if (!m_hDC) return;
    // Refused before the cast, so a mode outside 0 to 7 leaves the current one in force.
    if (nMode < 0 || nMode > 7) return;
    m_hDC->setTextDrawingMode(static_cast<platform::CGTextDrawingMode>(nMode));
}

void QMBCMacDC::SetDrawTextSpace(int nSpace) {
    if (m_hDC) m_hDC->setCharacterSpacing(nSpace);
}

void QMBCMacDC::ShowText(const char* szText, int nLen) {
    // The length is explicit, so the text needs no closing zero, but nLen bytes must be readable.
    if (!m_hDC || !szText || nLen <= 0) return;
    m_hDC->showText(std::string_view(szText, static_cast<size_t>(nLen)));
}

void QMBCMacDC::ShowTextAtPoint(CGPoint point, const char* szText, int nLen) {
    if (!m_hDC || !szText || nLen <= 0) return;
    m_hDC->showTextAtPoint(point.x, point.y, std::string_view(szText, static_cast<size_t>(nLen)));
}
