#pragma once
// A thin drawing wrapper over a graphics context that takes the platform's
// floating-point geometry. Without a bound context nothing is drawn.
#include "core/QMBCMacBrush.h"
#include "core/QMBCMacFont.h"
#include "core/QMBCMacPen.h"
#include "platform/CGGeometry.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIImage.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QMBCMacDC {
public:
    QMBCMacDC() = default;
    // Bound to the current graphics context, m_bRef 0.
    static std::unique_ptr<QMBCMacDC> InitDC();
    // Bound to the other wrapper's context, m_bRef 1.
    static std::unique_ptr<QMBCMacDC> CopyDC(const QMBCMacDC* other);

    void saveState();
    void restoreState();
    // Line width and stroke colour only.
    void SelectObjectPen(const QMBCMacPen* pen);
    void SelectObjectBrush(const QMBCMacBrush* brush);
    // The font of DrawText.
    void SelectObjectFont(std::shared_ptr<QMBCMacFont> font);

    void DrawLine(CGPoint first, CGPoint last);
    void DrawRect(CGRect rect);
    void DrawEllipse(CGRect rect);
    // Filled, then outlined.
    void FillRect(CGRect rect);
    void FillEllipse(CGRect rect);
    void DrawImage(const platform::UIImage* image, CGPoint point);
    void DrawText(const std::optional<std::string>& text, CGPoint point);
    void SetDrawTextMode(int nMode);
    void SetDrawTextSpace(int nSpace);
    // Raw byte text (read as Latin-1) at the text position or at the point.
    void ShowText(const char* szText, int nLen);
    void ShowTextAtPoint(CGPoint point, const char* szText, int nLen);

    platform::CGContext* m_hDC = nullptr;
    std::uint8_t m_bRef = 0;
    std::shared_ptr<QMBCMacFont> m_pFont;
};
