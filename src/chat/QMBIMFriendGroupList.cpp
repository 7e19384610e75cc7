/*
 * Turns the global contact list into one table section and opens a conversation for a tapped row.
 * A derived class calls MakeTable and MakeGroups first, since CreateViewData does nothing before
 * both. The table callbacks read only the copied names and ids, so a change to the global list
 * shows after the next CreateViewData; TakeContacts does not trigger one.
 */
#include "chat/QMBIMFriendGroupList.h"

#include "chat/QMBIMLoginAndUserInfoData.h"
#include "chat/QMBIMTalkArea.h"
#include "chat/QMBIMUserInfo.h"
#include "comm/QMBCJyDataParse.h"
#include "core/QMBStringFunctions.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

#include <cstdlib>

using platform::MsgParam;
using platform::NSIndexPath;
using platform::New;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UITableViewCellStyleDefault;

namespace {

constexpr const char* kGroupCellId = "CellIdentifier";

// The text's leading decimal number, as the platform's integer value reads it.
long long uinNumber(const std::string& uin) { return std::strtoll(uin.c_str(), nullptr, 10); }

}  // namespace

// The table is shared and may outlive this list, so its pointers back to it are cleared.
QMBIMFriendGroupList::~QMBIMFriendGroupList() {
    if (friendGroupView) {
        friendGroupView->setDataSource(nullptr);
        friendGroupView->setDelegate(nullptr);
    }
}

UITableView* QMBIMFriendGroupList::MakeTable(CGRect frame) {
    // The frame counts only on the first call; later calls return the existing table unchanged.
    if (!friendGroupView) {
        friendGroupView = New<UITableView>(frame);
        friendGroupView->setDelegate(this);
        friendGroupView->setDataSource(this);
    }
    return friendGroupView.get();
}

void QMBIMFriendGroupList::MakeGroups() {
    friendGroupData.clear();
    m_groupsMade = true;
}

void QMBIMFriendGroupList::CreateViewData() {
    if (!friendGroupView || !m_groupsMade) return;
    friendGroupData.clear();
    auto group = std::make_shared<QMBIMGroupData>();
    // Index 0 is skipped, so a list of one entry gives a group without rows. The group is added
    // even then, which keeps the section count at 1.
    if (g_ayIMGroudData && g_ayIMGroudData->size() > 1) {
        for (std::size_t i = 1; i < g_ayIMGroudData->size(); ++i) {
            // Entries are dereferenced unchecked and must not be null. TakeContacts keeps to this
            // by adding only contacts it could make.
            const QMBIMUserInfo& contact = *(*g_ayIMGroudData)[i];
            const std::string_view name = QMBBufferText(contact.m_strName);
            // A contact without a name is listed by its job text. Name and id are appended
            // together because openRow uses one row index for both lists.
            group->groupList.emplace_back(name.empty() ? QMBBufferText(contact.m_strJob) : name);
            group->uidList.emplace_back(QMBBufferText(contact.m_strUin));
        }
    }
    group->showGroupList = true;
    friendGroupData.push_back(std::move(group));
    friendGroupView->reloadData();
}

// The result points into the message's own object and is not owned by the caller.
const QMBCJyDataParse* QMBIMFriendGroupList::OwnLoginReply(MsgParam wParam, std::int32_t nKey) {
    const QMBCJyDataParse* parse = wParam.as<QMBCJyDataParse>();
    if (!parse || !parse->IsIphoneKey(nKey) || !parse->IsAction("20")) return nullptr;
    return parse;
}

void QMBIMFriendGroupList::TakeContacts(const QMBCJyDataParse& reply) {
    const std::shared_ptr<QMBJyGrid> grid = reply.GetGirdDataByName("<GRID0>");
    if (!grid || grid->empty() || !g_ayIMGroudData) return;
    // Built apart and moved in at the end, so the early return above leaves the old list whole.
    // Rows that yield no contact are dropped. The first one kept becomes index 0, which the table
    // does not list.
    QMBIMUserInfoList contacts;
    for (const QMBJyGridRow& row : *grid)
        if (auto contact = QMBIMLoginAndUserInfoData::ContactOfRow(row)) contacts.push_back(std::move(contact));
    *g_ayIMGroudData = std::move(contacts);
}

const QMBIMGroupData* QMBIMFriendGroupList::groupAt(int section) const {
    if (section < 0 || section >= static_cast<int>(friendGroupData.size())) return nullptr;
    return friendGroupData[static_cast<std::size_t>(section)].get();
}

int QMBIMFriendGroupList::numberOfSectionsInTableView(UITableView*) {
    // With no group yet the table still gets one section, titled kUnknownGroup and without rows,
    // because groupAt finds nothing for it.
    return friendGroupData.empty() ? 1 : static_cast<int>(friendGroupData.size());
}

std::optional<std::string> QMBIMFriendGroupList::titleForHeaderInSection(UITableView*, int section) {
    if (friendGroupData.empty()) return std::string(kUnknownGroup);
    const QMBIMGroupData* group = groupAt(section);
    return group ? group->groupName : std::string();
}

int QMBIMFriendGroupList::numberOfRowsInSection(UITableView*, int section) {
    const QMBIMGroupData* group = groupAt(section);
    // A hidden group keeps its section and header but reports no rows.
    return group && group->showGroupList ? static_cast<int>(group->groupList.size()) : 0;
}

double QMBIMFriendGroupList::heightForRowAtIndexPath(UITableView*, NSIndexPath) { return kRowHeight; }

std::shared_ptr<UITableViewCell> QMBIMFriendGroupList::cellForRowAtIndexPath(UITableView* tableView,
                                                                             NSIndexPath indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kGroupCellId);
    if (!cell) cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, kGroupCellId);
    const QMBIMGroupData* group = groupAt(indexPath.section);
    std::string text;
    if (group && indexPath.row >= 0 && indexPath.row < static_cast<int>(group->groupList.size()))
        text = group->groupList[static_cast<std::size_t>(indexPath.row)];
    // Set even when the text is empty, since a reused cell still carries the text of its former
    // row.
    cell->textLabel()->setText(text);
    return cell;
}

void QMBIMFriendGroupList::didSelectRowAtIndexPath(UITableView*, NSIndexPath indexPath) { openRow(indexPath); }

void QMBIMFriendGroupList::accessoryButtonTappedForRowWithIndexPath(UITableView*, NSIndexPath indexPath) {
    openRow(indexPath);
}

// Both kinds of tap end here, and any index outside the current data is ignored.
void QMBIMFriendGroupList::openRow(NSIndexPath indexPath) {
    QMBIMTalkArea* talk = talkArea();
    if (!talk || friendGroupData.empty()) return;
    const QMBIMGroupData* group = groupAt(indexPath.section);
    if (!group || indexPath.row < 0 || indexPath.row >= static_cast<int>(group->uidList.size())) return;
    const auto row = static_cast<std::size_t>(indexPath.row);
    const std::string& uin = group->uidList[row];
    // Only an id that starts with a non-zero number opens a tab: \"abc\" and \"0\" both read as 0
    // and are refused, while \"0012\" reads as 12. The text itself is passed on, not the number.
    if (uin.empty() || uinNumber(uin) == 0) return;
    talk->OnAddTalkView(row < group->groupList.size() ? group->groupList[row] : std::string(), uin);
}
