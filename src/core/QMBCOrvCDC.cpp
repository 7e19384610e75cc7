/*
 * Draws lines, shapes, images and text on a platform graphics context with a pen, a brush and a
 * font of its own. A colour given to a drawing call usually goes into the pen or brush,
 * SelectObjectPen or SelectObjectBrush writes it to the context, and the path is then stroked or
 * filled. The font is not set on the context but handed to each text call. Without a context the
 * shape calls draw nothing, while the text calls still measure. Text drawing is bracketed by two
 * setDrawTextMode calls that save and restore the graphics state.
 */
#include "core/QMBCOrvCDC.h"

#include "core/QMBTextConvert.h"
#include "platform/graphics/UIImage.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kDefaultFontName = "Arial";
constexpr int kDefaultFontSize = 14;
constexpr double kDashLength = 3.0;
constexpr double kCdcPercent = 100.0;
constexpr int kRoundRectInset = 4;  // half the outline width: the corner radius
constexpr double kRoundRectLineWidth = 8.0;
constexpr double kTriangleHalfBase = 0.866;
constexpr int kMaxFittedFontSize = 60;
constexpr const char* kChineseSample = "新";
constexpr const char* kDigitSample = "1";
constexpr double kLogFontSize = 18.0;
constexpr const char* kDefaultLogText = "错误日志";
constexpr int kLogIndent = 10;

platform::CGLineCap lineCap(int style) {
    // A style outside 0 to 2 becomes a butt cap, so the cast sees only values the enum is meant to
    // hold.
    return style >= 0 && style <= 2 ? static_cast<platform::CGLineCap>(style) : platform::CGLineCap::Butt;
}

platform::CGLineJoin lineJoin(int join) {
    return join >= 0 && join <= 2 ? static_cast<platform::CGLineJoin>(join) : platform::CGLineJoin::Miter;
}

// The text of a NUL-terminated byte string, as drawn.
std::string textOf(const char* str) {
    return NSStringEx::AllocMultChar(str);
}

}  // namespace

// The context is the one current at construction and may be null; InitDC or SetFontName can supply
// one later.
QMBCOrvCDC::QMBCOrvCDC()
    : m_hDC(platform::UIGraphicsGetCurrentContext()),
      m_pFont(QMBCMacFont::CreateFontName(kDefaultFontName, kDefaultFontSize)),
      m_pPen(QMBCMacPen::CreatePen()),
      m_pBrush(QMBCMacBrush::CreateBrush()) {}

std::unique_ptr<QMBCOrvCDC> QMBCOrvCDC::initWithFontName(const char* szName, int nSize) {
    auto dc = std::make_unique<QMBCOrvCDC>();
    // One unusable argument replaces both: a null name with size 20 still gives size 14.
    if (!szName || !*szName || nSize < 2) {
        szName = kDefaultFontName;
        nSize = kDefaultFontSize;
    }
    dc->m_pFont = QMBCMacFont::CreateFontName(szName, nSize);
    return dc;
}

void QMBCOrvCDC::InitDC(platform::CGContext* hDC) {
    // A given context replaces the held one, whereas null only fills a gap and leaves a context
    // set earlier in place.
    if (hDC) {
        m_hDC = hDC;
        SelectObjectFont(m_pFont);
    } else if (!m_hDC) {
        m_hDC = platform::UIGraphicsGetCurrentContext();
    }
}

void QMBCOrvCDC::InitFont(int nIgnored, const char* szName, int nSize) {
    (void)nIgnored;
    // Unlike initWithFontName, an unusable name or size keeps the present font instead of going
    // back to the default.
    if (szName && *szName && nSize >= 2) m_pFont = QMBCMacFont::CreateFontName(szName, nSize);
}

void QMBCOrvCDC::SetFontName(const char* szName, int nSize) {
    if (!m_hDC) m_hDC = platform::UIGraphicsGetCurrentContext();
    if (szName && *szName && nSize > 1) m_pFont = QMBCMacFont::CreateFontName(szName, nSize);
}

// Writes the pen's settings to the context without storing the pen: m_pPen stays the same and is
// what comes back. Callers here that pass a temporary pen save the graphics state first and
// restore it afterwards, which removes its settings again.
std::shared_ptr<QMBCMacPen> QMBCOrvCDC::SelectObjectPen(const std::shared_ptr<QMBCMacPen>& pen) {
    if (m_hDC && pen) {
        m_hDC->setLineWidth(pen->m_nLineWidth);
        m_hDC->setLineCap(lineCap(pen->m_nLineStyle));
        m_hDC->setLineJoin(lineJoin(pen->m_nLineJoin));
        if (pen->m_clLineColor) m_hDC->setStrokeColor(*pen->m_clLineColor);
    }
    return m_pPen;
}

std::shared_ptr<QMBCMacBrush> QMBCOrvCDC::SelectObjectBrush(const std::shared_ptr<QMBCMacBrush>& brush) {
    if (m_hDC && brush && brush->m_clBrushColor) m_hDC->setFillColor(*brush->m_clBrushColor);
    return m_pBrush;
}

// In contrast to pen and brush, the given font is stored, and the font held before is returned so
// that a caller can select it again later. Null changes nothing and returns the present font.
std::shared_ptr<QMBCMacFont> QMBCOrvCDC::SelectObjectFont(const std::shared_ptr<QMBCMacFont>& font) {
    std::shared_ptr<QMBCMacFont> previous = m_pFont;
    if (font) m_pFont = font;
    return previous;
}

void QMBCOrvCDC::saveState() {
    if (m_hDC) m_hDC->saveGState();
}

void QMBCOrvCDC::restoreState() {
    if (m_hDC) m_hDC->restoreGState();
}

void QMBCOrvCDC::SetDCAlpha(float fAlpha) {
    if (m_hDC) m_hDC->setAlpha(fAlpha);
}

void QMBCOrvCDC::setDashLineMode(int nMode) {
    if (!m_hDC) return;
    // An empty pattern means a solid line. Modes other than -1 give dashes of 3 with gaps of 3.
    if (nMode == -1)
        m_hDC->setLineDash(0, {});
    else
        m_hDC->setLineDash(0, {kDashLength, kDashLength});
}

QMBCOrvPoint QMBCOrvCDC::MoveTo(int x, int y, std::uint32_t crLineColor) {
    (void)crLineColor;
    // The position is recorded even without a context, here and in LineTo, so the returned point
    // does not depend on one.
    m_point = QMBCOrvPointMake(x, y);
    if (m_hDC) m_hDC->moveToPoint(x, y);
    return m_point;
}

QMBCOrvPoint QMBCOrvCDC::MoveTo(const QMBCOrvPoint* point, std::uint32_t crLineColor) {
    if (!point) return m_point;
    return MoveTo(point->x, point->y, crLineColor);
}

// Needs a current point in the context's path, left by MoveTo or an earlier LineTo. Calls that
// begin a new path, such as Line, discard that point, so MoveTo has to come again after them.
int QMBCOrvCDC::LineTo(int x, int y, std::uint32_t crLineColor) {
    m_pPen->SetVCColor(crLineColor);
    SelectObjectPen(m_pPen);
    if (m_hDC) {
        // Stroking empties the path, so the end point starts the next segment.
        m_hDC->addLineToPoint(x, y);
        m_hDC->strokePath();
        m_hDC->moveToPoint(x, y);
    }
    m_point = QMBCOrvPointMake(x, y);
    return 0;
}

int QMBCOrvCDC::LineTo(const QMBCOrvPoint* point, std::uint32_t crLineColor) {
    if (!point) return 0;
    return LineTo(point->x, point->y, crLineColor);
}

void QMBCOrvCDC::Line(int x1, int y1, int x2, int y2, std::uint32_t crLineColor) {
    m_pPen->SetVCColor(crLineColor);
    // The state is not saved here, so the pen's width, cap, join and colour stay on the context
    // after the call.
    SelectObjectPen(m_pPen);
    if (!m_hDC) return;
    // Discards a path left over from MoveTo, so that only this segment is stroked. m_point is not
    // changed.
    m_hDC->beginPath();
    m_hDC->moveToPoint(x1, y1);
    m_hDC->addLineToPoint(x2, y2);
    m_hDC->strokePath();
}

void QMBCOrvCDC::Line(const QMBCOrvPoint* pointFrom, const QMBCOrvPoint* pointTo, std::uint32_t crLineColor) {
    if (!pointFrom || !pointTo) return;
    Line(pointFrom->x, pointFrom->y, pointTo->x, pointTo->y, crLineColor);
}

void QMBCOrvCDC::DrawLine(int x1, int y1, int x2, int y2, bool bUser, std::uint32_t lColor) {
    (void)bUser;
    setDashLineMode(1);
    Line(x1, y1, x2, y2, lColor);
    // The dash pattern would otherwise stay on the context and break up later lines. This sets
    // solid lines, whatever pattern was there before the call.
    setDashLineMode(-1);
}

int QMBCOrvCDC::Rectangle(int x1, int y1, int x2, int y2, std::uint32_t crLineColor) {
    if (!m_hDC) return 0;
    m_hDC->saveGState();
    m_pPen->SetVCColor(crLineColor);
    SelectObjectPen(m_pPen);
    // Casting before the subtraction keeps the difference in double; two far-apart int coordinates
    // could overflow.
    m_hDC->strokeRect(CGRectMake(x1, y1, static_cast<double>(x2) - x1, static_cast<double>(y2) - y1));
    m_hDC->restoreGState();
    return 0;
}

int QMBCOrvCDC::Rectangle(const QMBCOrvRect& rect, std::uint32_t crLineColor) {
    return Rectangle(rect.left, rect.top, rect.right, rect.bottom, crLineColor);
}

void QMBCOrvCDC::FillRect(const QMBCOrvRect& rect, std::uint32_t lColor) {
    if (!m_hDC) return;
    // A fill changes only the fill colour, so only that is put back: saving
    // the whole state costs more than the one-pixel fills of a chart's grid
    // lines and volume bars.
    const platform::CGColor before = m_hDC->fillColor();
    m_pBrush->SetVCColor(lColor);
    SelectObjectBrush(m_pBrush);
    m_hDC->fillRect(QMBCOrvRectMakeCG(&rect));
    m_hDC->setFillColor(before);
}

int QMBCOrvCDC::FillRectangle(const QMBCOrvRect& rect, std::uint32_t crLineColor, int nFormat) {
    if (!m_hDC) return 0;
    m_hDC->saveGState();
    m_pBrush->SetVCColor(crLineColor);
    SelectObjectBrush(m_pBrush);
    // 40 sets an alpha of 0.4, and a negative nFormat leaves the context's alpha as it is.
    // restoreGState undoes the change.
    if (nFormat >= 0) m_hDC->setAlpha(nFormat / kCdcPercent);
    m_hDC->beginPath();
    m_hDC->addRect(QMBCOrvRectMakeCG(&rect));
    // FillStroke also draws an outline, with the stroke colour and line width the context already
    // has, since only the fill colour is set above.
    m_hDC->drawPath(platform::CGPathDrawingMode::FillStroke);
    m_hDC->restoreGState();
    return 0;
}

void QMBCOrvCDC::FillRoundRect(const QMBCOrvRect& rect, std::uint32_t lColor) {
    if (!m_hDC) return;
    m_hDC->saveGState();
    m_pBrush->SetVCColor(lColor);
    SelectObjectBrush(m_pBrush);
    // Fill and outline take the same colour so that they read as one shape. The dereference relies
    // on SetVCColor having given the brush a colour.
    m_hDC->setStrokeColor(*m_pBrush->m_clBrushColor);
    m_hDC->setLineWidth(kRoundRectLineWidth);
    m_hDC->setLineJoin(platform::CGLineJoin::Round);

    QMBCOrvRect inner = rect;
    QMBNormalizeRect(&inner);
    const int width = QMBWidth(&inner);
    const int height = QMBHeight(&inner);
    // A rectangle 20 wide is inset by 4 on each side. One only 5 wide is inset by 2, because 4 on
    // both sides would make its edges cross.
    const int dx = width < 2 * kRoundRectInset ? width / 2 : kRoundRectInset;
    const int dy = height < 2 * kRoundRectInset ? height / 2 : kRoundRectInset;
    QMBDeflateRect(&inner, dx, dy, dx, dy);
    // The thick round-joined outline reaches back out to the given edges.
    m_hDC->beginPath();
    m_hDC->addRect(QMBCOrvRectMakeCG(&inner));
    m_hDC->drawPath(platform::CGPathDrawingMode::FillStroke);

    SelectObjectPen(m_pPen);
    m_hDC->restoreGState();
}

int QMBCOrvCDC::Ellipse(const QMBCOrvRect& rect, std::uint32_t crLineColor) {
    // The result is 1 with or without a context.
    if (!m_hDC) return 1;
    m_hDC->saveGState();
    m_pPen->SetVCColor(crLineColor);
    SelectObjectPen(m_pPen);
    m_hDC->strokeEllipseInRect(QMBCOrvRectMakeCG(&rect));
    m_hDC->restoreGState();
    return 1;
}

int QMBCOrvCDC::FilledEllipse(const QMBCOrvRect& rect, std::uint32_t crLineColor) {
    if (!m_hDC) return 1;
    m_hDC->saveGState();
    m_pBrush->SetVCColor(crLineColor);
    SelectObjectBrush(m_pBrush);
    m_hDC->beginPath();
    m_hDC->addEllipseInRect(QMBCOrvRectMakeCG(&rect));
    m_hDC->drawPath(platform::CGPathDrawingMode::FillStroke);
    m_hDC->restoreGState();
    return 1;
}

void QMBCOrvCDC::FillPolygon(const QMBCOrvPoint* points, int nCount, std::uint32_t crFillColor) {
    if (!points || nCount < 3 || !m_hDC) return;
    m_hDC->saveGState();
    // A temporary brush leaves the colour of m_pBrush alone, and restoreGState takes its fill
    // colour off the context.
    auto brush = QMBCMacBrush::CreateBrush();
    brush->SetVCColor(crFillColor);
    SelectObjectBrush(brush);
    m_hDC->beginPath();
    m_hDC->moveToPoint(points[0].x, points[0].y);
    for (int i = 1; i < nCount; ++i) m_hDC->addLineToPoint(points[i].x, points[i].y);
    m_hDC->closePath();
    m_hDC->fillPath();
    m_hDC->restoreGState();
}

void QMBCOrvCDC::DrawPolygon(const QMBCOrvPoint* points, int nCount, std::uint32_t crFillColor) {
    if (!points || nCount < 3 || !m_hDC) return;
    m_hDC->saveGState();
    // The outline uses the width, cap and join that CreatePen sets, not those of m_pPen.
    auto pen = QMBCMacPen::CreatePen();
    pen->SetVCColor(crFillColor);
    SelectObjectPen(pen);
    m_hDC->beginPath();
    m_hDC->moveToPoint(points[0].x, points[0].y);
    for (int i = 1; i < nCount; ++i) m_hDC->addLineToPoint(points[i].x, points[i].y);
    // Joins the last point back to the first, so callers need not repeat the first point.
    m_hDC->closePath();
    m_hDC->strokePath();
    m_hDC->restoreGState();
}

void QMBCOrvCDC::Polyline(const QMBCOrvPoint* points, int nCount, std::uint32_t crLineColor) {
    // The line stays open, so two points are enough, against three for the polygon calls.
    if (!points || nCount < 2) return;
    m_pPen->SetVCColor(crLineColor);
    SelectObjectPen(m_pPen);
    if (!m_hDC) return;
    m_hDC->beginPath();
    m_hDC->moveToPoint(points[0].x, points[0].y);
    for (int i = 1; i < nCount; ++i) m_hDC->addLineToPoint(points[i].x, points[i].y);
    m_hDC->strokePath();
}

void QMBCOrvCDC::DrawTriangle(int x, int y, int iRadius, std::uint32_t crFillColor, bool bUp) {
    // An upward triangle of radius 10 at (50, 50) has f 8, cut from 8.66, and g 5. Its apex is at
    // (50, 40) and its base runs from (42, 55) to (58, 55).
    const int f = static_cast<int>(iRadius * kTriangleHalfBase);
    const int g = (iRadius + 1) / 2;
    int apexX = x, rightX = x + f, leftX = x - f;
    // A triangle that would cross the left edge is moved right as a whole, keeping its shape. With
    // x 3 and f 8, leftX would be -5, so the apex goes to 8 and the base runs from 0 to 16.
    if (leftX < 0) {
        apexX = f;
        rightX = 2 * f;
        leftX = 0;
    }
    const int apexY = bUp ? y - iRadius : y + iRadius;
    const int baseY = bUp ? y + g : y - g;
    const QMBCOrvPoint points[3] = {{apexX, apexY}, {rightX, baseY}, {leftX, baseY}};
    FillPolygon(points, 3, crFillColor);
}

void QMBCOrvCDC::DrawImage(const QMBCOrvRect& rect, std::uint32_t crFillColor, int nFormat) {
    if (!m_hDC) return;
    // The snapshot must be taken before the fill, or the picture drawn back would already contain
    // it. When no snapshot is made, the plain fill remains.
    const std::shared_ptr<platform::UIImage> before = m_hDC->createImage();
    FillRect(rect, crFillColor);
    if (!before) return;
    const CGSize size = before->size();
    // The whole snapshot is laid back from the origin at its own size, not just the part inside
    // rect. An nFormat of 30 draws it at alpha 0.3 over the fill, a negative one at full strength.
    m_hDC->drawImage(CGRectMake(0, 0, size.width, size.height), *before, platform::CGBlendMode::Normal,
                     nFormat < 0 ? 1.0 : nFormat / kCdcPercent);
}

// Works as a bracket: -1 restores the state, and the other modes save it, so each of those needs
// one later call with -1. Mode -2 only saves, without setting a colour or text mode.
void QMBCOrvCDC::setDrawTextMode(int nMode, std::uint32_t crTextColor) {
    if (!m_hDC) return;
    if (nMode == -1) {
        m_hDC->restoreGState();
        return;
    }
    m_hDC->saveGState();
    if (nMode == -2) return;
    // Pen and brush are temporary, so m_pPen and m_pBrush keep their colours. Both take the text
    // colour, which makes filled and stroked text look alike.
    auto pen = QMBCMacPen::CreatePen();
    auto brush = QMBCMacBrush::CreateBrush();
    pen->SetVCColor(crTextColor);
    brush->SetVCColor(crTextColor);
    pen->SetWidth(1);
    SelectObjectPen(pen);
    SelectObjectBrush(brush);
    // Limits the value to 0-7 before it is cast to the platform's text mode; others become 0.
    if (nMode < 0 || nMode > 7) nMode = 0;
    m_hDC->setTextDrawingMode(static_cast<platform::CGTextDrawingMode>(nMode));
}

// The pointer leads into the font object held by m_pFont. It must not be kept beyond a change of
// m_pFont or a DeleteObject on that font.
const platform::UIFont* QMBCOrvCDC::currentFont() const {
    return m_pFont && m_pFont->m_hFont ? &*m_pFont->m_hFont : nullptr;
}

int QMBCOrvCDC::TextOut(int x, int y, const char* str, std::uint32_t crLineColor, int nFormat) {
    (void)nFormat;
    const platform::UIFont* font = currentFont();
    if (!str || !font) return 0;
    const std::string text = textOf(str);
    setDrawTextMode(0, crLineColor);
    // Without a context the text is only measured, so the returned width can still be used to
    // place what follows.
    const CGSize size = m_hDC ? m_hDC->drawText(text, CGPointMake(x, y), *font) : font->sizeWithText(text);
    setDrawTextMode(-1, 0);
    return QMBCOrvSizeFromCG(size).cx;
}

QMBCOrvSize QMBCOrvCDC::TextChinese(int x, int y, const char* str, std::uint32_t crLineColor, float nSize,
                                    int nFormat, const char* szFont) {
    (void)nFormat;
    if (!str) return QMBCOrvSizeMake(0, 0);
    // The size loses its fraction, so 12.9 asks for 12. Anything that truncates below 1 takes the
    // present font's size instead.
    const auto made = m_pFont ? m_pFont->CreateCopyFont(szFont, static_cast<int>(nSize)) : nullptr;
    // The copy holds no font when the platform has none of that name; the present font is then
    // used at its own size. made has to stay in scope because font may point into it.
    const platform::UIFont* font = made && made->m_hFont ? &*made->m_hFont : currentFont();
    if (!font) return QMBCOrvSizeMake(0, 0);
    const std::string text = textOf(str);
    setDrawTextMode(0, crLineColor);
    const CGSize size = m_hDC ? m_hDC->drawText(text, CGPointMake(x, y), *font) : font->sizeWithText(text);
    setDrawTextMode(-1, 0);
    return QMBCOrvSizeFromCG(size);
}

int QMBCOrvCDC::DrawText(const char* str, const QMBCOrvRect& lpRect, int nFormat, std::uint32_t crLineColor) {
    const platform::UIFont* font = currentFont();
    if (!str || !font) return 0;
    QMBCOrvRect rect = lpRect;
    // Centres one line by moving only the top, with the point size taken as the text height. A
    // height of 30 and a size of 14 move it down by 8; a height of 10 moves it up by 2.
    if (nFormat & 0x4) rect.top += ((rect.bottom - rect.top) - m_pFont->GetFontWidth()) / 2;
    // The centre bit is tested first, so 0x3 centres rather than aligning right, and 0x5 centres
    // both ways.
    const auto alignment = (nFormat & 0x1)   ? platform::UITextAlignment::Center
                           : (nFormat & 0x2) ? platform::UITextAlignment::Right
                                             : platform::UITextAlignment::Left;
    const std::string text = textOf(str);
    const CGRect box = QMBCOrvRectMakeCG(&rect);
    setDrawTextMode(0, crLineColor);
    const CGSize size =
        m_hDC ? m_hDC->drawTextInRect(text, box, *font, platform::UILineBreakMode::WordWrap, alignment)
              : font->sizeWithText(text, box.size.width, platform::UILineBreakMode::WordWrap);
    setDrawTextMode(-1, 0);
    return QMBCOrvSizeFromCG(size).cx;
}

QMBCOrvSize QMBCOrvCDC::GetTextExtent(const char* str) const {
    const platform::UIFont* font = currentFont();
    if (!str || !font) return QMBCOrvSizeMake(0, 0);
    return QMBCOrvSizeFromCG(font->sizeWithText(textOf(str)));
}

QMBCOrvSize QMBCOrvCDC::GetChineseTextExtent(const char* str, const char* szFont, float nSize) const {
    if (!str) return QMBCOrvSizeMake(0, 0);
    const auto made = m_pFont ? m_pFont->CreateCopyFont(szFont, static_cast<int>(nSize)) : nullptr;
    // Picks the font just as TextChinese does, so the size measured here is for the font that call
    // would draw with.
    const platform::UIFont* font = made && made->m_hFont ? &*made->m_hFont : currentFont();
    if (!font) return QMBCOrvSizeMake(0, 0);
    return QMBCOrvSizeFromCG(font->sizeWithText(textOf(str)));
}

// Tries whole sizes from nHeight downwards and takes the first at which the sample is strictly
// smaller than both limits. Each try builds a font through GetChineseTextExtent, so the cost grows
// with nHeight. pFit must not be null and is written only on success; when nothing fits, as with
// an nWidth of 0, the result is null.
std::shared_ptr<QMBCMacFont> QMBCOrvCDC::fittingFont(const char* sample, int nHeight, int nWidth,
                                                     QMBCOrvSize* pFit) const {
    if (nHeight <= 0 || !m_pFont) return nullptr;
    for (int n = nHeight; n >= 1; --n) {
        const QMBCOrvSize size = GetChineseTextExtent(sample, nullptr, static_cast<float>(n));
        if (size.cy < nHeight && size.cx < nWidth) {
            // A search that ends at 75 still returns a font of size 60. The cy stored in pFit is
            // this chosen size, not the measured line height.
            const int chosen = std::min(n, kMaxFittedFontSize);
            *pFit = QMBCOrvSizeMake(size.cx, chosen);
            return m_pFont->CreateCopyFont(nullptr, chosen);
        }
    }
    return nullptr;
}

std::shared_ptr<QMBCMacFont> QMBCOrvCDC::GetChineseObjeceFont(int nHeight, int nWidth, int* pWidth) const {
    QMBCOrvSize fit;
    // The sample is a single Chinese character, so nWidth is the room for one character and not
    // for a whole text.
    auto font = fittingFont(kChineseSample, nHeight, nWidth, &fit);
    if (pWidth) *pWidth = fit.cx;
    return font;
}

std::shared_ptr<QMBCMacFont> QMBCOrvCDC::GetChineseObjeceFont(int nHeight, int nWidth, QMBCOrvSize* pSize) const {
    QMBCOrvSize fit;
    auto font = fittingFont(kChineseSample, nHeight, nWidth, &fit);
    if (pSize) *pSize = fit;
    return font;
}

std::shared_ptr<QMBCMacFont> QMBCOrvCDC::GetTextObjeceFont(int nHeight, int nWidth, int* pWidth) const {
    QMBCOrvSize fit;
    // The same search with a digit as the sample, so here nWidth limits the width of one digit.
    auto font = fittingFont(kDigitSample, nHeight, nWidth, &fit);
    if (pWidth) *pWidth = fit.cx;
    return font;
}

QMBCOrvSize QMBCOrvCDC::GetFontSize() const {
    const platform::UIFont* font = currentFont();
    if (!font) return QMBCOrvSizeMake(0, 0);
    // cx is the point size and cy the line height; no text is measured.
    return QMBCOrvSizeFromCG(CGSizeMake(font->pointSize(), font->lineHeight()));
}

int QMBCOrvCDC::GetTextMetrics(Orv_TEXTMETRIC* pMetric) const {
    // Clears the whole struct so that a caller reads zeros instead of leftover values.
    if (pMetric) std::memset(pMetric, 0, sizeof(*pMetric));
    return 0;
}

int QMBCOrvCDC::DrawString(int x, int ysize, const StockInitInfo* pStockInitInfo) {
    (void)x;
    (void)ysize;
    (void)pStockInitInfo;
    return 1;
}

void QMBCOrvCDC::Draw3dRect(const QMBCOrvRect* rect, std::uint32_t clrTopLeft, std::uint32_t clrBottomRight) {
    (void)rect;
    (void)clrTopLeft;
    (void)clrBottomRight;
}

void QMBCOrvCDC::DrawLog(const std::optional<std::string>& text, int x, int y) {
    // Uses the context current at the time of the call instead of m_hDC, and sets colour, line and
    // text mode itself, so the result does not depend on this object's pen, brush or font.
    platform::CGContext* context = platform::UIGraphicsGetCurrentContext();
    if (!context) return;
    const platform::CGColor red = platform::CGColorCreateDeviceRGB(1.0f, 0.0f, 0.0f, 1.0f);
    context->saveGState();
    context->setFillColor(red);
    context->setStrokeColor(red);
    context->setLineWidth(1.0);
    context->setLineCap(platform::CGLineCap::Round);
    context->setLineJoin(platform::CGLineJoin::Bevel);
    context->setTextDrawingMode(platform::CGTextDrawingMode::Fill);
    // The default text appears only when none is given; an empty string is passed on as it is.
    context->drawText(text ? *text : std::string(kDefaultLogText), CGPointMake(x, y),
                      platform::UIFont::systemFontOfSize(kLogFontSize));
    context->restoreGState();
}

void QMBCOrvCDC::DrawLog(const std::optional<std::string>& text, CGRect rect) {
    // Starts 10 to the right of the left edge at half the height: a rectangle at (0, 0), 200 wide
    // and 40 high, gives the point (10, 20).
    const QMBCOrvPoint at =
        QMBCOrvPointFromCG(CGPointMake(rect.origin.x + kLogIndent, rect.origin.y + rect.size.height / 2));
    DrawLog(text, at.x, at.y);
}
