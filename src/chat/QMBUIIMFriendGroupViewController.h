#pragma once
// The contact list of the chat split page, as a page controller: dark grey,
// its table below the bar on system version 7 and later. It listens on the
// trade connection while it is shown and keeps its talk area.
#include "chat/QMBIMFriendGroupList.h"
#include "platform/RequesterKeys.h"
#include "shell/QMBUIBaseIPadViewController.h"

#include <memory>

class QMBUIIMFriendTalkingViewController;

class QMBUIIMFriendGroupViewController : public QMBUIBaseIPadViewController, public QMBIMFriendGroupList {
public:
    static constexpr double kBarHeight = 44;
    // The height of the view inside the split page's popover.
    static constexpr double kPopoverViewHeight = 699;

    QMBUIIMFriendGroupViewController();
    ~QMBUIIMFriendGroupViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;
    void willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                   double duration) override;
    bool shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation) override;
    unsigned supportedInterfaceOrientations() override;
    void HomeChange() {}

    void setPTalkView(const std::shared_ptr<QMBUIIMFriendTalkingViewController>& pTalkView) { pTalkView_ = pTalkView; }
    QMBUIIMFriendTalkingViewController* pTalkView() const { return pTalkView_.get(); }

    // Nothing sets the flag of its own login, so it never asks.
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::int32_t GetRequesterKey() const { return m_key.value(); }

    QMBCHqDataBuffer m_strSending;

protected:
    QMBIMTalkArea* talkArea() const override;

private:
    void Register(bool bAdd);

    std::shared_ptr<QMBUIIMFriendTalkingViewController> pTalkView_;
    platform::RequesterKey m_key;
};
