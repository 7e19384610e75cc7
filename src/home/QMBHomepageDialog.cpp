#include "home/QMBHomepageDialog.h"

QMBHomepageDialog::~QMBHomepageDialog() = default;

void QMBHomepageDialog::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    // Sized to the content first, so its margins start at 0.
    addContentView(true);
}

QMBMaskedDialogState<QMBHomepageDialog>& QMBHomepageDialog::maskState() {
    static QMBMaskedDialogState<QMBHomepageDialog> state;
    return state;
}
