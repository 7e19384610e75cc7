#pragma once
// The base of modal dialogs that float over everything: the first one shown
// puts a dimming mask window over the screen; each dialog is centred on it,
// pops in with a three-step bounce and stays upright when the device turns.
// Dialogs stack; only the topmost is visible. Subclasses make the content
// (loadContentView) and may react to the four presentation hooks. Its mask
// and stack are its own, apart from the home page's dialogs.
#include "platform/ui/UIKitTypes.h"
#include "shell/QMBMaskedDialog.h"
#include "shell/QMBUIBaseView.h"

class VQUIMainScreenView : public QMBMaskedDialog<QMBUIBaseView, VQUIMainScreenView> {
public:
    ~VQUIMainScreenView() override;
    void initWithFrame(CGRect frame) override;

    static QMBMaskedDialogState<VQUIMainScreenView>& maskState();

protected:
    const char* dialogKind() const override { return "VQUIMainScreenView"; }
};
