#pragma once
// The contact list of the chat page: one group of the advisors in
// g_ayIMGroudData (the user's own entry, index 0, is never listed); a tap
// opens or selects that advisor's tab in the talk area beside it. It asks
// the server nothing itself: the chat engine refreshes it after each chat
// login, and it rebuilds whenever it comes on screen. It listens on the
// trade connection for a contact reply of its own, which it never asks for.
#include "chat/QMBIMRecords.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/Weak.h"
#include "trade/QMBUIBaseTradeView.h"

#include <memory>
#include <string>
#include <vector>

class VQUIIMFriendTalkingView;

class VQUIIMFriendGroupView : public QMBUIBaseTradeView,
                              public platform::UITableViewDataSource,
                              public platform::UITableViewDelegate {
public:
    static constexpr double kRowHeight = 43;
    static constexpr const char* kUnknownGroup = "未知分组";

    VQUIIMFriendGroupView() = default;
    ~VQUIIMFriendGroupView() override;

    void InitData() override;
    void setFrame(CGRect frame) override;
    void LayoutSearchView(CGRect frame);
    // The one group again from g_ayIMGroudData, and the table reloaded.
    void CreateViewData();
    void setPTalkView(VQUIIMFriendTalkingView* pTalkView) { pTalkView_ = pTalkView; }
    VQUIIMFriendTalkingView* pTalkView() const { return pTalkView_.get(); }

    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;

    int numberOfSectionsInTableView(platform::UITableView* tableView) override;
    std::optional<std::string> titleForHeaderInSection(platform::UITableView* tableView, int section) override;
    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(platform::UITableView* tableView,
                                                  platform::NSIndexPath indexPath) override;

    std::shared_ptr<platform::UITableView> friendGroupView;
    std::vector<std::shared_ptr<QMBIMGroupData>> friendGroupData;
    CGSize popContentSize{0, 0};

private:
    const QMBIMGroupData* groupAt(int section) const;
    void openRow(platform::NSIndexPath indexPath);

    platform::Weak<VQUIIMFriendTalkingView> pTalkView_;
    bool m_groupsMade = false;
};
