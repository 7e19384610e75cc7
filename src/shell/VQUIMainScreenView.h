#pragma once
// The base of modal dialogs that float over everything: the first one shown
// puts a dimming mask window over the screen; each dialog is centred on it,
// pops in with a three-step bounce and stays upright when the device turns.
// Dialogs stack; only the topmost is visible. Subclasses make the content
// (loadContentView) and may react to the four presentation hooks.
#include "platform/ui/UIKitTypes.h"
#include "platform/ui/UIWindow.h"
#include "shell/QMBUIBaseView.h"

#include <memory>
#include <vector>

class VQUIMainScreenView : public QMBUIBaseView {
public:
    static constexpr const char* kMaskImage = "masque_black.png";
    static constexpr double kFadeSeconds = 0.3;

    ~VQUIMainScreenView() override;
    void initWithFrame(CGRect frame) override;

    platform::UIView* contentView();
    void setContentView(const std::shared_ptr<platform::UIView>& view) { m_contentView = view; }
    // Subclasses set the content view; the base has none to give.
    virtual void loadContentView();
    CGSize sizeThatFits(CGSize size) const override;
    bool visible() const;

    void show();
    void dismissAnimated(bool animated);

    virtual void willPresentDialog() {}
    virtual void didPresentDialog() {}
    virtual void willDismissDialog() {}
    virtual void didDismissDialog() {}

    bool showing() const { return m_showing; }
    bool presented() const { return m_presented; }

    // The shared mask window and dialog stack (none while no dialog shows).
    static platform::UIWindow* maskWindow();
    static const std::vector<VQUIMainScreenView*>& dialogStack();

private:
    platform::CGAffineTransform transformForOrientation() const;
    void sizeToFitOrientation(bool withTransform);
    void bounce();
    void bounce1AnimationDidStop();
    void bounce2AnimationDidStop();
    void bounceDidStop();
    void registerObservers();
    void unregisterObservers();
    void deviceOrientationDidChange();
    bool shouldRotateToOrientation(int orientation) const;
    void dismissCleanup();
    static void maskWindowPresent();
    static void maskWindowDismiss();
    static void maskWindowAddDialog(VQUIMainScreenView* dialog);
    static void maskWindowRemoveDialog(VQUIMainScreenView* dialog);

    std::shared_ptr<platform::UIView> m_contentView;
    int m_orientation = 0;
    bool m_showing = false;
    bool m_presented = false;
    std::shared_ptr<platform::UIView> m_keepAlive;
};
