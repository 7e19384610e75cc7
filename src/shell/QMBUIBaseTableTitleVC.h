#pragma once
// The title and keyboard operations of the page base, for a table page.
#include "platform/ui/UITableViewController.h"

class QMBUIBaseTableTitleVC : public platform::UITableViewController {
public:
    QMBUIBaseTableTitleVC();
    ~QMBUIBaseTableTitleVC() override;

    // Hides the back button, then the title.
    void viewDidLoad() override;
    virtual void OnRootView();
    virtual void OnReturnBack();
    virtual void ViewControlSetTitle() {}
    // Every direct subview of the page's view resigns first responder.
    virtual void OnCloseKeybord();
};
