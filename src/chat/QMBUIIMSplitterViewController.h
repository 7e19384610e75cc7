#pragma once
// The chat split page: the contact list controller (in a navigation
// controller) as master and the talk controller as detail, which also hears
// when the list is hidden. Coming to it makes the chat engine when there is
// none; while the engine is logged out it starts the login one second later; the engine refreshes the list 0.3 s
// after the login reply while this page shows. No page of the shell makes
// it: the start option --chat-split puts it on the chat tab, which then
// needs the stock trade login as the chat page does.
#include "chat/QMBUIIMFriendGroupViewController.h"
#include "chat/QMBUIIMFriendTalkingViewController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UISplitViewController.h"
#include "platform/ui/Weak.h"

#include <memory>

class QMBUIIMSplitterViewController : public platform::UISplitViewController {
public:
    QMBUIIMSplitterViewController();
    ~QMBUIIMSplitterViewController() override;

    // Both given: they become the page's controllers, and the detail its delegate.
    void setRootVC(const std::shared_ptr<platform::UIViewController>& master,
                   const std::shared_ptr<QMBUIIMFriendTalkingViewController>& detail);
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation) override;

    QMBUIIMFriendGroupViewController* groupController() const { return m_group.get(); }
    QMBUIIMFriendTalkingViewController* talkController() const { return m_talk.get(); }

    // Its bar is hidden while the page shows: the navigation controller
    // the page is shown in, unless one is set.
    platform::Weak<platform::UINavigationController> navVC;

private:
    std::shared_ptr<QMBUIIMFriendGroupViewController> m_group;
    std::shared_ptr<QMBUIIMFriendTalkingViewController> m_talk;
};
