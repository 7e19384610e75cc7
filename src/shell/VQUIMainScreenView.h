#pragma once
// The base of modal dialogs that float over everything: the first one shown
// puts a dimming mask window over the screen; each dialog is centred on it,
// pops in with a three-step bounce and stays upright when the device turns.
// Dialogs stack; only the topmost is visible. Subclasses make the content
// (loadContentView) and may react to the four presentation hooks.
#include "platform/ui/UIKitTypes.h"
#include "platform/ui/UIWindow.h"
#include "shell/QMBMaskedDialog.h"
#include "shell/QMBUIBaseView.h"

#include <memory>
#include <vector>

class VQUIMainScreenView : public QMBMaskedDialog<QMBUIBaseView> {
public:
    ~VQUIMainScreenView() override;
    void initWithFrame(CGRect frame) override;

    void show();

    virtual void didPresentDialog() {}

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
    void leaveMask() override;
    const char* dialogKind() const override { return "VQUIMainScreenView"; }
    static void maskWindowPresent();
    static void maskWindowDismiss();
    static void maskWindowAddDialog(VQUIMainScreenView* dialog);
    static void maskWindowRemoveDialog(VQUIMainScreenView* dialog);

    int m_orientation = 0;
    bool m_presented = false;
};
