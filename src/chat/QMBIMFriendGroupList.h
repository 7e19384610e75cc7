#pragma once
// What the two contact lists of the chat pages share (the page's view and
// the split page's controller): one group of the advisors in g_ayIMGroudData
// (the user's own entry, index 0, is never listed); a tap opens or selects
// that advisor's tab in the talk area beside it. The list asks the server
// nothing itself: the chat engine refreshes it after each chat login, and it
// rebuilds whenever it comes on screen. It listens on the trade connection
// for a contact reply of its own, which it never asks for.
#include "chat/QMBIMRecords.h"
#include "platform/MsgParam.h"
#include "platform/ui/UITableView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMBCJyDataParse;
class QMBIMTalkArea;

class QMBIMFriendGroupList : public platform::UITableViewDataSource, public platform::UITableViewDelegate {
public:
    static constexpr double kRowHeight = 43;
    static constexpr const char* kUnknownGroup = "未知分组";

    // The one group again from g_ayIMGroudData, and the table reloaded.
    void CreateViewData();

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

protected:
    QMBIMFriendGroupList() = default;
    ~QMBIMFriendGroupList() override;

    // The table, made once with this list as its delegate and data source.
    platform::UITableView* MakeTable(CGRect frame);
    // The group array exists from the list's own creation on; a rebuild
    // before it does nothing.
    void MakeGroups();
    // The reply in wParam when it is a contact login reply (Action 20) with
    // the list's own key; none otherwise.
    static const QMBCJyDataParse* OwnLoginReply(platform::MsgParam wParam, std::int32_t nKey);
    // Its contacts replace g_ayIMGroudData; a reply without any leaves it.
    static void TakeContacts(const QMBCJyDataParse& reply);

    // The talk area taps open conversations in, while there is one.
    virtual QMBIMTalkArea* talkArea() const = 0;

private:
    const QMBIMGroupData* groupAt(int section) const;
    void openRow(platform::NSIndexPath indexPath);

    bool m_groupsMade = false;
};
