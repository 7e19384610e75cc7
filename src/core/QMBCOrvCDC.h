#pragma once
// The device-context style drawing interface of the charts and lists:
// integer coordinates, a colour integer with each call, a current point for
// MoveTo/LineTo, one current pen, brush and font, over the graphics context
// of the view being drawn. Rebind it (InitDC) at the start of every drawing
// pass: the graphics context lives only for that pass. Without a bound
// context nothing is drawn; text sizes are still measured.
//
// Shape operations save and restore the graphics state around themselves;
// MoveTo, LineTo, Line and DrawLine leave the pen applied. Operations that
// take a colour leave it in the context's own pen or brush. Text arguments
// are NUL-terminated bytes, UTF-8 or else read as Latin-1.
#include "core/QMBCMacBrush.h"
#include "core/QMBCMacFont.h"
#include "core/QMBCMacPen.h"
#include "core/QMBCOrvGeometry.h"
#include "platform/graphics/CGContext.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct StockInitInfo;

struct Orv_TEXTMETRIC {
    std::int32_t tmHeight;
    std::int32_t tmAscent;
    std::int32_t tmDescent;
    std::int32_t tmInternalLeading;
    std::int32_t tmExternalLeading;
    std::int32_t tmAveCharWidth;
    std::int32_t tmMaxCharWidth;
    std::int32_t tmWeight;
    std::int32_t tmOverhang;
    std::int32_t tmDigitizedAspectX;
    std::int32_t tmDigitizedAspectY;
    std::uint8_t tmFirstChar;
    std::uint8_t tmLastChar;
    std::uint8_t tmDefaultChar;
    std::uint8_t tmBreakChar;
    std::uint8_t tmItalic;
    std::uint8_t tmUnderlined;
    std::uint8_t tmStruckOut;
    std::uint8_t tmPitchAndFamily;
    std::uint8_t tmCharSet;
};

class QMBCOrvCDC {
public:
    // init: the current graphics context, the bold system font of 14, a
    // CreatePen pen and a CreateBrush brush.
    QMBCOrvCDC();
    // The primitives below are virtual so that a recording context can
    // watch what a chart draws.
    virtual ~QMBCOrvCDC() = default;
    QMBCOrvCDC(const QMBCOrvCDC&) = delete;
    QMBCOrvCDC& operator=(const QMBCOrvCDC&) = delete;
    // An absent or empty name or a size below 2 gives "Arial", 14.
    static std::unique_ptr<QMBCOrvCDC> initWithFontName(const char* szName, int nSize);

    // A given context is bound; with none, the current one only when none is bound.
    void InitDC(platform::CGContext* hDC);
    // Replace the font when the name is not empty and the size large enough
    // (InitFont: 2 or more; SetFontName: above 1, binding the current
    // context first when none is bound).
    void InitFont(int nIgnored, const char* szName, int nSize);
    void SetFontName(const char* szName, int nSize);
    // Apply the object to the context; return the context's own object, unchanged.
    std::shared_ptr<QMBCMacPen> SelectObjectPen(const std::shared_ptr<QMBCMacPen>& pen);
    std::shared_ptr<QMBCMacBrush> SelectObjectBrush(const std::shared_ptr<QMBCMacBrush>& brush);
    // Makes the font current (when given); returns the previous one.
    std::shared_ptr<QMBCMacFont> SelectObjectFont(const std::shared_ptr<QMBCMacFont>& font);
    void saveState();
    void restoreState();
    virtual void SetDCAlpha(float fAlpha);
    // -1 solid; any other value dashes of 3 drawn and 3 left.
    void setDashLineMode(int nMode);

    // Lines and shapes.
    virtual QMBCOrvPoint MoveTo(int x, int y, std::uint32_t crLineColor);
    QMBCOrvPoint MoveTo(const QMBCOrvPoint* point, std::uint32_t crLineColor);
    virtual int LineTo(int x, int y, std::uint32_t crLineColor);
    int LineTo(const QMBCOrvPoint* point, std::uint32_t crLineColor);
    virtual void Line(int x1, int y1, int x2, int y2, std::uint32_t crLineColor);
    void Line(const QMBCOrvPoint* pointFrom, const QMBCOrvPoint* pointTo, std::uint32_t crLineColor);
    // Dashed (3 and 3), and then solid again.
    void DrawLine(int x1, int y1, int x2, int y2, bool bUser, std::uint32_t lColor);
    int Rectangle(int x1, int y1, int x2, int y2, std::uint32_t crLineColor);
    int Rectangle(const QMBCOrvRect& rect, std::uint32_t crLineColor);
    virtual void FillRect(const QMBCOrvRect& rect, std::uint32_t lColor);
    // Filled and outlined; alpha nFormat / 100 when nFormat is 0 or more.
    int FillRectangle(const QMBCOrvRect& rect, std::uint32_t crLineColor, int nFormat);
    // Rounded corners of radius 4.
    void FillRoundRect(const QMBCOrvRect& rect, std::uint32_t lColor);
    virtual int Ellipse(const QMBCOrvRect& rect, std::uint32_t crLineColor);
    virtual int FilledEllipse(const QMBCOrvRect& rect, std::uint32_t crLineColor);
    // Nothing for fewer than 3 points.
    void FillPolygon(const QMBCOrvPoint* points, int nCount, std::uint32_t crFillColor);
    void DrawPolygon(const QMBCOrvPoint* points, int nCount, std::uint32_t crFillColor);
    // An open line through the points, stroked as one path in the current
    // pen's width; nothing for fewer than 2 points.
    virtual void Polyline(const QMBCOrvPoint* points, int nCount, std::uint32_t crLineColor);
    // An equilateral-looking triangle around (x, y), kept right of x = 0.
    void DrawTriangle(int x, int y, int iRadius, std::uint32_t crFillColor, bool bUp);
    // Washes the rectangle with the colour: inside it the colour shows
    // through by 1 - nFormat / 100 (fully for a negative nFormat).
    void DrawImage(const QMBCOrvRect& rect, std::uint32_t crFillColor, int nFormat);

    // Text. setDrawTextMode: -1 restores the state, -2 only saves it, any
    // other mode saves it, sets stroke and fill to the colour (line width 1,
    // round cap, bevel join) and the text mode (0 outside 0-7).
    void setDrawTextMode(int nMode, std::uint32_t crTextColor);
    // Returns the drawn width.
    virtual int TextOut(int x, int y, const char* str, std::uint32_t crLineColor, int nFormat);
    virtual QMBCOrvSize TextChinese(int x, int y, const char* str, std::uint32_t crLineColor, float nSize, int nFormat,
                            const char* szFont);
    // Wrapped at word boundaries. Format bits: 0x1 centre, else 0x2 right,
    // else left; 0x4 moves the top down by half of what the font size leaves.
    virtual int DrawText(const char* str, const QMBCOrvRect& lpRect, int nFormat, std::uint32_t crLineColor);
    QMBCOrvSize GetTextExtent(const char* str) const;
    QMBCOrvSize GetChineseTextExtent(const char* str, const char* szFont, float nSize) const;
    // The largest font (at most 60) of the current font's name in which
    // "新" is lower than nHeight and narrower than nWidth; none when no size fits.
    std::shared_ptr<QMBCMacFont> GetChineseObjeceFont(int nHeight, int nWidth, int* pWidth) const;
    std::shared_ptr<QMBCMacFont> GetChineseObjeceFont(int nHeight, int nWidth, QMBCOrvSize* pSize) const;
    // The same measured with "1".
    std::shared_ptr<QMBCMacFont> GetTextObjeceFont(int nHeight, int nWidth, int* pWidth) const;
    QMBCOrvSize GetFontSize() const;  // {point size, line height}
    int GetTextMetrics(Orv_TEXTMETRIC* pMetric) const;
    int DrawString(int x, int ysize, const StockInitInfo* pStockInitInfo);
    void Draw3dRect(const QMBCOrvRect* rect, std::uint32_t clrTopLeft, std::uint32_t clrBottomRight);

    // Red notes drawn into the current graphics context; "错误日志" without text.
    static void DrawLog(const std::optional<std::string>& text, int x, int y);
    static void DrawLog(const std::optional<std::string>& text, CGRect rect);

    QMBCOrvPoint m_point;
    platform::CGContext* m_hDC = nullptr;
    std::shared_ptr<QMBCMacFont> m_pFont;
    std::shared_ptr<QMBCMacPen> m_pPen;
    std::shared_ptr<QMBCMacBrush> m_pBrush;

private:
    const platform::UIFont* currentFont() const;
    std::shared_ptr<QMBCMacFont> fittingFont(const char* sample, int nHeight, int nWidth, QMBCOrvSize* pFit) const;
};
