#pragma once
// The chat page of the tab bar (page id 0x400001): the contact list in a
// 320-point column, the talk area one point to its right. Its tab needs a
// stock trade login. Coming to it makes the chat engine when there is none;
// while the engine is logged out it starts the login one second later; the engine refreshes the list 0.3 s
// after the login reply while this page's list shows.
#include "chat/VQUIIMFriendGroupView.h"
#include "chat/VQUIIMFriendTalkingView.h"
#include "shell/QMBUIBaseIPadViewController.h"

#include <memory>

class VQUIIMViewController : public QMBUIBaseIPadViewController {
public:
    static constexpr double kListWidth = 320;
    static constexpr double kOver7Top = 64;

    VQUIIMViewController() = default;
    ~VQUIIMViewController() override;

    void viewDidLoad() override;
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    const std::shared_ptr<VQUIIMFriendGroupView>& groupView() const { return m_groupView; }
    const std::shared_ptr<VQUIIMFriendTalkingView>& talkView() const { return m_talkView; }

private:
    std::shared_ptr<VQUIIMFriendGroupView> m_groupView;
    std::shared_ptr<VQUIIMFriendTalkingView> m_talkView;
};
