#pragma once
// The colour editor: a slider and a number field per component (0 to 255),
// a swatch of the result and three gradient bars showing what each slider
// would give. Whoever opened it hears the result through QMBCChooseColorMsg;
// the drop-down popup VQUIDropColorsetView carries an editor as its content
// and reports the editor's colour when its OK is pressed.
//
// Colours are 0x00RRGGBB.
#include "core/QMBCMacBrush.h"
#include "core/QMBCMacDC.h"
#include "core/QMBCMacPen.h"
#include "platform/RunLoop.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/Weak.h"
#include "shell/VQUIBaseDroplistView.h"

#include <cstdint>
#include <memory>
#include <string>

// The receiver of a chosen colour; nColorID is the opener's own id, echoed.
class QMBCChooseColorMsg : public virtual platform::Trackable {
public:
    virtual void OnColorChange(platform::Trackable* sender, std::uint32_t nColorID, std::int32_t nColor) = 0;
};

class QMBColorDrawView : public platform::UIView {
public:
    static constexpr int kModeSwatch = 0;
    static constexpr int kModeRed = 0x101;
    static constexpr int kModeGreen = 0x102;
    static constexpr int kModeBlue = 0x103;

    void initWithFrame(CGRect frame) override;
    void setColor(std::int32_t nColor, int nMode);
    void setColor(std::int32_t nColor);
    void setMode(int nMode);
    void drawRect(CGRect rect) override;
    void drawRectR(CGRect rect);
    void drawRectG(CGRect rect);
    void drawRectB(CGRect rect);

    std::unique_ptr<QMBCMacDC> m_hDC;
    std::shared_ptr<QMBCMacPen> m_pPen;
    std::shared_ptr<QMBCMacPen> m_pPenBorder;
    std::shared_ptr<QMBCMacBrush> m_pBrush;
    std::int32_t m_nColorData = 0;
    int m_nDrawMode = kModeSwatch;

private:
    // shift: the bit position of the component the bar varies.
    void drawBar(CGRect rect, int shift);
};

class QMBColorSetSubView : public platform::UIView,
                           public platform::UITextFieldDelegate,
                           public QMBCChooseColorMsg {
public:
    static constexpr double kSendDelay = 0.1;

    void initWithFrame(CGRect frame) override;
    void InitParam();
    void CreateToolbar(CGRect frame);

    void setRGBValue(std::int32_t nColor, bool bRefresh);
    void setShowInfo(const std::string& text);
    void setDelegate(QMBCChooseColorMsg* pDelegate, std::uint32_t nColorID);

    void SliderValueChange(platform::UISlider* slider);
    void TextFieldValueChange(platform::UITextField* field);
    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;

    void OnOK();
    void SendMessage();
    void OnCancel();
    void OnColorChange(platform::Trackable*, std::uint32_t, std::int32_t) override {}
    void drawRect(CGRect rect) override;

    std::int32_t color() const { return m_nColor; }
    std::uint32_t colorID() const { return m_nColorID; }

    std::shared_ptr<QMBColorDrawView> m_ImageView;
    std::shared_ptr<QMBColorDrawView> m_ImageViewR;
    std::shared_ptr<QMBColorDrawView> m_ImageViewG;
    std::shared_ptr<QMBColorDrawView> m_ImageViewB;
    std::shared_ptr<platform::UISlider> m_SliderR;
    std::shared_ptr<platform::UISlider> m_SliderG;
    std::shared_ptr<platform::UISlider> m_SliderB;
    std::shared_ptr<platform::UITextField> m_TextFieldR;
    std::shared_ptr<platform::UITextField> m_TextFieldG;
    std::shared_ptr<platform::UITextField> m_TextFieldB;
    std::int32_t m_nColor = 0xFFFFFF;
    int m_nRValue = 255;
    int m_nGValue = 255;
    int m_nBValue = 255;
    std::shared_ptr<platform::UILabel> m_LabelMsg;
    std::shared_ptr<platform::UIToolbar> m_tbToolbar;
    std::string m_strShowInfo;
    platform::Weak<QMBCChooseColorMsg> m_delegate;
    std::uint32_t m_nColorID = 0xFFFFFFFFu;

private:
    void layoutControls();
    void rebuildColor(bool bRefresh);
    int* componentOf(const platform::UIView* control);
};

class VQUIDropColorsetView : public VQUIBaseDroplistView {
public:
    using VQUIBaseDroplistView::initWithFrame;
    // initWithFrame:withSubView: — the editor stays the opener's.
    static std::shared_ptr<VQUIDropColorsetView> initWithFrame(CGRect frame,
                                                               const std::shared_ptr<QMBColorSetSubView>& subView);
    std::shared_ptr<platform::UIView> loadContectView(CGRect rect) override;
    void OnOK() override;
    void OnCancel() override;

    platform::Weak<QMBColorSetSubView> m_pSubView;

private:
    // The content area; the editor goes into it once it is known (the base
    // may ask for the content while the popup is still being made).
    void placeEditor();
    std::shared_ptr<platform::UIView> m_holder;
};
