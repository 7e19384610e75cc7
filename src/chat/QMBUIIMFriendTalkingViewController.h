#pragma once
// The talk area of the chat split page, as a page controller: a toolbar on
// top, tabs and transcripts below it (from 44), the detail of the split page
// and its delegate: while the split page hides the contact list (portrait),
// the toolbar's first item is the "好友列表" button that shows the list in a
// popover. It hears "IMReturnMesg" from its creation and the keyboard
// while it is shown.
#include "chat/QMBIMTalkArea.h"
#include "platform/ui/UISplitViewController.h"
#include "platform/ui/UIToolbar.h"
#include "shell/QMBUIBaseIPadViewController.h"

#include <memory>

class QMBUIIMFriendTalkingViewController : public QMBUIBaseIPadViewController,
                                           public QMBIMTalkArea,
                                           public platform::UISplitViewControllerDelegate {
public:
    static constexpr double kToolbarHeight = 44;
    static constexpr int kToolbarImageTag = 4660;
    static constexpr const char* kFriendListTitle = "好友列表";

    QMBUIIMFriendTalkingViewController();
    ~QMBUIIMFriendTalkingViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                   double duration) override;
    bool shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation) override;
    unsigned supportedInterfaceOrientations() override;
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;
    // Drops the popover, the backdrop, the entry, the buttons and the tabs.
    void viewDidUnload();

    void splitViewControllerWillHideViewController(platform::UISplitViewController* svc,
                                                   platform::UIViewController* master,
                                                   platform::UIBarButtonItem* barButtonItem,
                                                   platform::UIPopoverController* popover) override;
    void splitViewControllerWillShowViewController(platform::UISplitViewController* svc,
                                                   platform::UIViewController* master,
                                                   platform::UIBarButtonItem* barButtonItem) override;

    // The view's frame for an orientation: 768 x 942 portrait, 703 x 686 landscape.
    static CGRect ShowFrameFor(int orientation);

    std::shared_ptr<platform::UIToolbar> topToolbar;
    std::shared_ptr<platform::UIPopoverController> popoverController;

protected:
    platform::UIView* talkHost() override { return viewIfLoaded(); }
    double talkTop() const override { return kToolbarHeight; }
    // The controller's own.
    int keyboardOrientation() const override;

private:
    void SizeViewFor(int orientation);
};
