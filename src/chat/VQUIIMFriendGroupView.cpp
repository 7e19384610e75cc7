#include "chat/VQUIIMFriendGroupView.h"

#include "chat/QMBIMLoginAndUserInfoData.h"
#include "chat/QMBIMUserInfo.h"
#include "chat/VQUIIMFriendTalkingView.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "core/QMBStringFunctions.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

#include <cstdlib>

using namespace platform;

namespace {

constexpr const char* kGroupCellId = "CellIdentifier";

// The text's leading decimal number, as the platform's integer value reads it.
long long uinNumber(const std::string& uin) { return std::strtoll(uin.c_str(), nullptr, 10); }

}  // namespace

VQUIIMFriendGroupView::~VQUIIMFriendGroupView() {
    if (friendGroupView) {
        friendGroupView->setDataSource(nullptr);
        friendGroupView->setDelegate(nullptr);
    }
}

void VQUIIMFriendGroupView::InitData() {
    QMBUIBaseTradeView::InitData();
    friendGroupData.clear();
    m_groupsMade = true;
    popContentSize = CGSizeMake(320, 650);
}

void VQUIIMFriendGroupView::setFrame(CGRect frame) {
    QMBUIBaseTradeView::setFrame(frame);
    LayoutSearchView(frame);
}

void VQUIIMFriendGroupView::LayoutSearchView(CGRect frame) {
    setBackgroundColor(UIColor::darkGrayColor());
    if (!friendGroupView) {
        friendGroupView = New<UITableView>(CGRectZero);
        friendGroupView->setDelegate(this);
        friendGroupView->setDataSource(this);
        addSubview(friendGroupView);
    }
    friendGroupView->setFrame(CGRectMake(0, 0, frame.size.width, frame.size.height));
}

void VQUIIMFriendGroupView::CreateViewData() {
    if (!friendGroupView || !m_groupsMade) return;
    friendGroupData.clear();
    auto group = std::make_shared<QMBIMGroupData>();
    if (g_ayIMGroudData && g_ayIMGroudData->size() > 1) {
        for (std::size_t i = 1; i < g_ayIMGroudData->size(); ++i) {
            const QMBIMUserInfo& contact = *(*g_ayIMGroudData)[i];
            const std::string_view name = QMBBufferText(contact.m_strName);
            group->groupList.emplace_back(name.empty() ? QMBBufferText(contact.m_strJob) : name);
            group->uidList.emplace_back(QMBBufferText(contact.m_strUin));
        }
    }
    group->showGroupList = true;
    friendGroupData.push_back(std::move(group));
    friendGroupView->reloadData();
}

void VQUIIMFriendGroupView::viewDidAppear(bool animated) {
    QMBUIBaseTradeView::viewDidAppear(animated);
    CreateViewData();
}

void VQUIIMFriendGroupView::viewDidDisappear(bool animated) { QMBUIBaseTradeView::viewDidDisappear(animated); }

// Nothing sets the flag of its own login, so it never asks.
std::uint32_t VQUIIMFriendGroupView::OnRequestData(MsgParam, CommNotifyInfo*) { return 0; }

std::uint32_t VQUIIMFriendGroupView::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* parse = wParam.as<QMBCJyDataParse>();
    if (!parse || !parse->IsIphoneKey(GetRequesterKey()) || !parse->IsAction("20")) return 1;
    OnRecvDataState();
    const std::shared_ptr<QMBJyGrid> grid = parse->GetGirdDataByName("<GRID0>");
    if (!grid || grid->empty() || !g_ayIMGroudData) return 1;
    QMBIMUserInfoList contacts;
    for (const QMBJyGridRow& row : *grid)
        if (auto contact = QMBIMLoginAndUserInfoData::ContactOfRow(row)) contacts.push_back(std::move(contact));
    *g_ayIMGroudData = std::move(contacts);
    return 1;
}

const QMBIMGroupData* VQUIIMFriendGroupView::groupAt(int section) const {
    if (section < 0 || section >= static_cast<int>(friendGroupData.size())) return nullptr;
    return friendGroupData[static_cast<std::size_t>(section)].get();
}

int VQUIIMFriendGroupView::numberOfSectionsInTableView(UITableView*) {
    return friendGroupData.empty() ? 1 : static_cast<int>(friendGroupData.size());
}

std::optional<std::string> VQUIIMFriendGroupView::titleForHeaderInSection(UITableView*, int section) {
    if (friendGroupData.empty()) return std::string(kUnknownGroup);
    const QMBIMGroupData* group = groupAt(section);
    return group ? group->groupName : std::string();
}

int VQUIIMFriendGroupView::numberOfRowsInSection(UITableView*, int section) {
    const QMBIMGroupData* group = groupAt(section);
    return group && group->showGroupList ? static_cast<int>(group->groupList.size()) : 0;
}

double VQUIIMFriendGroupView::heightForRowAtIndexPath(UITableView*, NSIndexPath) { return kRowHeight; }

std::shared_ptr<UITableViewCell> VQUIIMFriendGroupView::cellForRowAtIndexPath(UITableView* tableView,
                                                                              NSIndexPath indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kGroupCellId);
    if (!cell) cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, kGroupCellId);
    const QMBIMGroupData* group = groupAt(indexPath.section);
    std::string text;
    if (group && indexPath.row >= 0 && indexPath.row < static_cast<int>(group->groupList.size()))
        text = group->groupList[static_cast<std::size_t>(indexPath.row)];
    cell->textLabel()->setText(text);
    return cell;
}

void VQUIIMFriendGroupView::didSelectRowAtIndexPath(UITableView*, NSIndexPath indexPath) { openRow(indexPath); }

void VQUIIMFriendGroupView::accessoryButtonTappedForRowWithIndexPath(UITableView*, NSIndexPath indexPath) {
    openRow(indexPath);
}

void VQUIIMFriendGroupView::openRow(NSIndexPath indexPath) {
    VQUIIMFriendTalkingView* talk = pTalkView_.get();
    if (!talk || friendGroupData.empty()) return;
    const QMBIMGroupData* group = groupAt(indexPath.section);
    if (!group || indexPath.row < 0 || indexPath.row >= static_cast<int>(group->uidList.size())) return;
    const auto row = static_cast<std::size_t>(indexPath.row);
    const std::string& uin = group->uidList[row];
    if (uin.empty() || uinNumber(uin) == 0) return;
    talk->OnAddTalkView(row < group->groupList.size() ? group->groupList[row] : std::string(), uin);
}
