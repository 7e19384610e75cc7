// The contact list of the chat page: its group before and after a rebuild,
// names and uins of the listed contacts, real taps on its rows opening tabs
// in the talk area, and trade replies that change nothing.
#include "ChatUiTestSupport.h"
#include "chat/VQUIIMFriendGroupView.h"
#include "chat/VQUIIMFriendTalkingView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::MsgParam;
using platform::NSIndexPath;
using platform::New;
using platform::UITableView;
using testsupport::rectText;

namespace {

// Sets the contact list (320 points wide) and the talk area next to each other in one window and
// links them, so that a tap sent through the window goes to a list row and its effect can be read
// from the talk area's tabs. The tests log contacts in through the engine and call viewDidAppear
// by hand, after which the list shows the engine's contacts. Row texts are read back from the
// table's cells, so what is compared is the shown text as well as the data behind it.
class ContactListTest : public chattest::ChatUiTestBase {
protected:
    void SetUp() override {
        ChatUiTestBase::SetUp();
        talk = New<VQUIIMFriendTalkingView>(CGRectMake(321, 0, 703, 700));
        list = New<VQUIIMFriendGroupView>(CGRectMake(0, 0, 320, 700));
        // The list gets a plain pointer here; the fixture's own shared pointer to the talk area is
        // held until TearDown.
        list->setPTalkView(talk.get());
        window->addSubview(list);
        window->addSubview(talk);
    }
    void TearDown() override {
        // Both references go before the base tear-down, which releases the window and then ends
        // the engine's test state.
        list.reset();
        talk.reset();
        ChatUiTestBase::TearDown();
    }
    UITableView* table() const { return list->friendGroupView.get(); }
    // Asks the list for its row count and the table for each cell on every call, so two calls can
    // be compared across a change. A group without contacts gives an empty vector.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (int i = 0; i < list->numberOfRowsInSection(table(), 0); ++i)
            out.push_back(table()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0))->textLabel()->text());
        return out;
    }
    // The row's rectangle is in the table's coordinates, while a tap needs window coordinates,
    // hence the conversion with a null target view. The point lies 40 points in from the left and
    // halfway down the row.
    void tapRow(int row) {
        const CGRect r = table()->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
        tap(table()->convertPointToView(CGPointMake(r.origin.x + 40, r.origin.y + r.size.height / 2), nullptr));
    }
    std::shared_ptr<VQUIIMFriendTalkingView> talk;
    std::shared_ptr<VQUIIMFriendGroupView> list;
};

TEST_F(ContactListTest, UnknownGroupBeforeTheFirstRebuild) {
    EXPECT_EQ(list->numberOfSectionsInTableView(table()), 1);
    EXPECT_EQ(list->titleForHeaderInSection(table(), 0), std::string(VQUIIMFriendGroupView::kUnknownGroup));
    EXPECT_EQ(list->numberOfRowsInSection(table(), 0), 0);
    // The height is answered for a row that does not exist yet, so it does not depend on the
    // contacts.
    EXPECT_EQ(list->heightForRowAtIndexPath(table(), NSIndexPath::indexPathForRow(0, 0)), 43);
    EXPECT_EQ(rectText(table()->frame()), "0,0 320x700");
}

TEST_F(ContactListTest, TheUserAloneGivesAnEmptyGroup) {
    // An entry is name, job and uin. The only one here is the user, who gets no row in his own
    // list.
    logIn({{"Me", "client", "880001"}});
    list->viewDidAppear(true);
    EXPECT_EQ(list->numberOfSectionsInTableView(table()), 1);
    EXPECT_EQ(list->titleForHeaderInSection(table(), 0), std::string());
    EXPECT_TRUE(rows().empty());
    list->viewDidDisappear(true);
}

TEST_F(ContactListTest, NamesAndTapsOpenTabsOnlyForRealUins) {
    logIn({{"Me", "client", "880001"},
           {"Wang", "advisor", "900101"},
           {"", "desk", "900103"},
           {"Zero", "advisor", "0"},
           {"NoUin", "advisor", ""},
           {"Chen", "advisor", "900102"}});
    list->viewDidAppear(true);
    // Login order is kept and the user is left out, so Wang, second to log in, is row 0 and Chen,
    // the sixth, is row 4. The contact without a name shows its job instead. The check must hold
    // before going on because the taps below pick rows by index.
    ASSERT_EQ(rows(), (std::vector<std::string>{"Wang", "desk", "Zero", "NoUin", "Chen"}));
    // The uins run parallel to the rows. The unusable "0" and "" keep their places, otherwise row
    // 4 would no longer match "900102".
    EXPECT_EQ(list->friendGroupData.at(0)->uidList,
              (std::vector<std::string>{"900101", "900103", "0", "", "900102"}));

    struct Row {
        const char* name;
        int row;
        std::size_t tabs;
        const char* selected;
    };
    // The cases build on each other and must run in this order, since the tab count is the running
    // total. Chen opens tab 1 and desk tab 2; the two contacts without a usable uin leave 2 tabs
    // with desk selected; Wang makes it 3; tapping Chen again only selects the tab that is already
    // there.
    const Row cases[] = {
        {"a later advisor", 4, 1, "Chen"},
        {"a contact without name, under its job", 1, 2, "desk"},
        {"uin 0 opens nothing", 2, 2, "desk"},
        {"no uin opens nothing", 3, 2, "desk"},
        {"the first advisor", 0, 3, "Wang"},
        {"an open one again", 4, 3, "Chen"},
    };
    for (const Row& c : cases) {
        SCOPED_TRACE(c.name);
        tapRow(c.row);
        EXPECT_EQ(talk->talkViewList.size(), c.tabs);
        // Holds from the first case on, because that one opens a tab. The next line dereferences
        // the pointer.
        ASSERT_NE(talk->curTalkView, nullptr);
        EXPECT_EQ(talk->curTalkView->talkName, c.selected);
    }
    list->viewDidDisappear(true);
}

TEST_F(ContactListTest, TradeRepliesChangeNothing) {
    logIn();
    list->viewDidAppear(true);
    const std::vector<std::string> before = rows();
    ASSERT_EQ(before.size(), 2u);
    // A copy by value, so that a reply altering the engine's list in place shows up in the
    // comparison.
    const QMBIMUserInfoList contacts = *g_ayIMGroudData;
    for (const char* action : {"20", "21", "117"}) {
        SCOPED_TRACE(action);
        // The reply carries the engine's own requester key and error number 0, so neither a
        // foreign key nor an error can be the reason that the contacts stay as they were.
        std::string payload = "Action=" + std::string(action) + "\r\nIphoneKey=" + std::to_string(engine->GetRequesterKey()) +
                              "\r\nErrorNo=0\r\n" + chattest::table("GRID0", {{"X", "y", "1"}, {"Z", "w", "2"}});
        CommNotifyInfo record = mgrtest::completeRecord(payload);
        g_pExchangeComm->OnCommNotify(MsgParam(0), &record);
        EXPECT_EQ(*g_ayIMGroudData, contacts);
        // Rebuilds the rows from the contacts after the reply. Without this the comparison could
        // merely see rows built earlier.
        list->CreateViewData();
        EXPECT_EQ(rows(), before);
    }
    list->viewDidDisappear(true);
}

}  // namespace
