#pragma once
// The base of the home page's modal dialogs and the chat pop-up: a dialog is
// not placed in a page but shown over everything, on a mask window that
// dims the application's window. Dialogs opened while another shows are
// stacked; only the top one is visible. Each enters with a bounce, follows
// the status bar's orientation and keeps itself alive from show until its
// dismissal has ended, so the caller may let it go right after show. The
// mask and the stack are the home dialogs' own.
//
// As a trade request view a dialog can queue a text request, register with
// a reply dispatcher and show the loading overlay over itself.
#include "shell/QMBMaskedDialog.h"
#include "shell/QMBUIBaseTradeView.h"

class QMBHomepageDialog : public QMBMaskedDialog<QMBUIBaseTradeView, QMBHomepageDialog> {
public:
    ~QMBHomepageDialog() override;
    // The base, then the content view (loadContentView) as the only subview.
    void initWithFrame(CGRect frame) override;

    static QMBMaskedDialogState<QMBHomepageDialog>& maskState();

protected:
    const char* dialogKind() const override { return "QMBHomepageDialog"; }
};
