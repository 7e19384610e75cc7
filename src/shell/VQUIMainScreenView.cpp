/*
 * Adds the dialog's content during initialisation and keeps one mask state shared by all its
 * dialogs.
 */
#include "shell/VQUIMainScreenView.h"

VQUIMainScreenView::~VQUIMainScreenView() = default;

void VQUIMainScreenView::initWithFrame(CGRect frame) {
    QMBUIBaseView::initWithFrame(frame);
    addContentView(false);
}

QMBMaskedDialogState<VQUIMainScreenView>& VQUIMainScreenView::maskState() {
    static QMBMaskedDialogState<VQUIMainScreenView> state;
    return state;
}
