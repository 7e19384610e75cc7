#pragma once
// The contact list of the chat page, as a view: dark grey, its table over
// the whole view. It listens on the trade connection while it is shown.
#include "chat/QMBIMFriendGroupList.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseTradeView.h"

class VQUIIMFriendTalkingView;

class VQUIIMFriendGroupView : public QMBUIBaseTradeView, public QMBIMFriendGroupList {
public:
    VQUIIMFriendGroupView() = default;
    ~VQUIIMFriendGroupView() override = default;

    void InitData() override;
    void setFrame(CGRect frame) override;
    void LayoutSearchView(CGRect frame);
    void setPTalkView(VQUIIMFriendTalkingView* pTalkView);
    VQUIIMFriendTalkingView* pTalkView() const { return pTalkView_.get(); }

    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;

    CGSize popContentSize{0, 0};

protected:
    QMBIMTalkArea* talkArea() const override;

private:
    platform::Weak<VQUIIMFriendTalkingView> pTalkView_;
};
