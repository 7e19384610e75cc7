// The chat page: its two columns for each system version, the login one
// second after it appears while the engine is logged out (none while logged
// in), and the list filled 0.3 s after the login reply, on the virtual clock;
// without an engine the page makes one.
#include "ChatUiTestSupport.h"
#include "chat/VQUIIMViewController.h"
#include "shell/SystemFunctions.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::rectText;

namespace {

class ChatPageTest : public chattest::ChatUiTestBase {
protected:
    void TearDown() override {
        window->setRootViewController(nullptr);
        page.reset();
        g_IPhoneOSVer = savedVersion;
        ChatUiTestBase::TearDown();
    }
    void show() {
        page = std::make_shared<VQUIIMViewController>();
        window->setRootViewController(page);
    }
    int listRows() const {
        VQUIIMFriendGroupView* list = page->groupView().get();
        return list->numberOfRowsInSection(list->friendGroupView.get(), 0);
    }
    std::int8_t savedVersion = g_IPhoneOSVer;
    std::shared_ptr<VQUIIMViewController> page;
};

TEST_F(ChatPageTest, ColumnsForEachSystemVersion) {
    struct Row {
        std::int8_t version;
        double top;
    };
    for (const Row row : {Row{6, 0}, Row{7, 64}, Row{8, 64}}) {
        SCOPED_TRACE(row.version);
        g_IPhoneOSVer = row.version;
        show();
        const CGRect centre = page->m_pCenterView()->frame();
        const CGRect list = page->groupView()->frame();
        const CGRect talk = page->talkView()->frame();
        EXPECT_EQ(rectText(list), rectText(CGRectMake(0, row.top, 320, centre.size.height)));
        EXPECT_EQ(rectText(talk), rectText(CGRectMake(321, row.top, centre.size.width - 321, centre.size.height)));
        EXPECT_EQ(list.origin.x + list.size.width + 1, talk.origin.x) << "one point between the columns";
        window->setRootViewController(nullptr);
    }
}

TEST_F(ChatPageTest, LoginOneSecondAfterAppearingAndTheListAfterTheReply) {
    show();
    EXPECT_EQ(listRows(), 0);
    loop->advance(0.9);
    EXPECT_EQ(sending().find("Action=20"), std::string::npos);
    loop->advance(0.1);
    EXPECT_EQ(sending().rfind("Action=20\r\n", 0), 0u) << "the chat login one second after the page appeared";

    logIn();
    ASSERT_TRUE(engine->m_bLogin);
    loop->advance(0.29);
    EXPECT_EQ(listRows(), 0) << "the list waits 0.3 s after the login reply";
    loop->advance(0.01);
    EXPECT_EQ(listRows(), 2);
}

TEST_F(ChatPageTest, NoLoginWhenLoggedInAndNoRefreshOnceGone) {
    logIn();
    show();
    EXPECT_EQ(listRows(), 2) << "the list rebuilds when it comes on screen";
    forgetSending();
    loop->advance(1.0);
    EXPECT_EQ(sending(), "") << "logged in: no login";

    window->setRootViewController(nullptr);
    logIn({{"Me", "client", "880001"}, {"Wang", "advisor", "900101"}});
    loop->advance(0.3);
    EXPECT_EQ(listRows(), 2) << "a list off screen is not refreshed";
}

// A trade login made from the trading tab shows no home page, which would
// have made the engine: the chat page makes it and logs in.
TEST_F(ChatPageTest, WithoutAnEngineThePageMakesOneAndLogsIn) {
    QMBIMLoginAndUserInfoData::ReleaseCommHandle();
    show();
    engine = g_pIMCommHandle.get();
    ASSERT_NE(engine, nullptr) << "the page made the engine";
    loop->advance(1.0);
    EXPECT_EQ(sending().rfind("Action=20\r\nAccount=" + std::string(chattest::kFund) + "\r\n", 0), 0u);
    logIn();
    loop->advance(0.3);
    EXPECT_EQ(listRows(), 2);
}

}  // namespace
