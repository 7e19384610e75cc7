#pragma once
// The base of the home page's modal dialogs: a dialog is not placed in a
// page but shown over everything, centred on a dimming mask that covers the
// application's window. Dialogs opened while another shows are stacked;
// only the top one is visible. A shown dialog keeps itself alive until it is
// dismissed, so the caller may let it go right after show.
//
// As a trade request view a dialog can queue a text request, register with
// a reply dispatcher and show the loading overlay over itself.
#include "shell/QMBMaskedDialog.h"
#include "trade/QMBUIBaseTradeView.h"

#include <memory>
#include <vector>

class QMBHomepageDialog : public QMBMaskedDialog<QMBUIBaseTradeView> {
public:
    ~QMBHomepageDialog() override;
    // The base, then the content view (loadContentView) as the only subview.
    void initWithFrame(CGRect frame) override;

    virtual void show();

    // The shared mask and dialog stack (none while no dialog shows).
    static platform::UIView* maskView();
    static const std::vector<QMBHomepageDialog*>& dialogStack();

private:
    void leaveMask() override;
    const char* dialogKind() const override { return "QMBHomepageDialog"; }
    void centreOnMask();
};
