/*
 * Gives a table page the shared title handling, and passes its root, back and close-keyboard
 * requests on to common functions.
 */
#include "shell/QMBUIBaseTableTitleVC.h"

#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIView.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseTitleVC.h"

QMBUIBaseTableTitleVC::QMBUIBaseTableTitleVC() { setTitle(""); }

QMBUIBaseTableTitleVC::~QMBUIBaseTableTitleVC() { navigationItem()->setTitleView(nullptr); }

void QMBUIBaseTableTitleVC::viewDidLoad() {
    platform::UITableViewController::viewDidLoad();
    navigationItem()->setHidesBackButton(true);
    // The hook for subclasses runs last, when the base has loaded and the back button is already
    // hidden.
    ViewControlSetTitle();
}

void QMBUIBaseTableTitleVC::OnRootView() { QMBUIBaseMessage::OnMsg(MSG_ROOT_VIEW, 0, 0); }

void QMBUIBaseTableTitleVC::OnReturnBack() { QMBUIBaseMessage::OnMsg(MSG_RETURN_BACK, 0, 0); }

void QMBUIBaseTableTitleVC::OnCloseKeybord() { QMBCloseKeyboardIn(viewIfLoaded()); }
