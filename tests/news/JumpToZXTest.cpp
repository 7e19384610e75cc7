// The jump from a home-page menu entry into the news-centre tab, on the real
// tab bar of a launched application: with and without the right to read the
// column, with and without a tab titled "资讯中心".
#include "../shell/ShellTestSupport.h"
#include "news/QMBJumpToZXMenuSite.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "news/QMBVQPLZXCenterViewController.h"
#include "support/DebugLogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Quotes first, the news centre (reserve "1") third.
constexpr const char* kJumpTabs =
    "\n[FirstPageOrder]\nPageIDList=Quote|Rank|News\n"
    "Quote=1|||行情|1|\nRank=4|||综合排名|0|\nNews=1000|||资讯中心|1|\n";
// Counted from zero in the PageIDList order Quote, Rank, News. It must change together with that
// list.
constexpr int kJumpNewsTab = 2;
// Gives the three cases the tests need: 80 is readable at level 2, 81 has a record at level 3, and
// 82 has no record.
constexpr const char* kJumpRights = "8&每日视点&1000&2/80&投资晨报&1005&2/81&收盘综述&1006&3";

class JumpToZXTest : public shelltest::LaunchTest {
protected:

    // Launched with these tabs, showing the first.
    void showTabs(const std::string& profile) {
        // The settings must be written before the launch, which builds the tabs from them.
        writeSettings(profile);
        launch(0);
        // The launch reads the display settings: the debug log is switched on again.
        debugLog.emplace();
        delegate->VQPL_ChangeToTabBarByIndex(0);
        // The tab change leaves work on the loop, which is run here so that a test starts from a
        // settled first tab.
        loop->runPending();
        ASSERT_EQ(delegate->rootTabBarController->selectedIndex(), 0);
    }
    QMBVQPLZXCenterViewController* newsCentre() const {
        // Gives null when the page at that index is of another class, so callers check it before
        // use.
        return dynamic_cast<QMBVQPLZXCenterViewController*>(tabPage(kJumpNewsTab));
    }
    bool logged(const std::string& line) const { return debugLog && debugLog->has(line); }

    std::optional<testsupport::ScopedDebugLog> debugLog;
};

}  // namespace

TEST_F(JumpToZXTest, AReadableColumnSelectsTheNewsTabAtItsSites) {
    showTabs(kJumpTabs);
    ASSERT_TRUE(QMBJumpToZXZhongXin::ResetZXMap(kJumpRights));
    QMBVQPLZXCenterViewController* centre = newsCentre();
    ASSERT_NE(centre, nullptr);
    // The flag must be 0 beforehand, so that the 1 found later can only come from this jump.
    ASSERT_EQ(centre->shouYeFlag, 0);

    QMBJumpToZXZhongXin jumper;
    const auto row = QMBJumpToZXMenuSite::GetJumpMenuSite(0, "8", "80", "1005");
    // The row's parent site "8" ends up as the left menu and its child "80" as the centre menu.
    // Site 80 has level 2, so the jump goes on to look for the tab by its title and finds index 2.
    EXPECT_TRUE(jumper.JumpToZXByMenuSite(row.get()));
    loop->runPending();

    EXPECT_EQ(delegate->rootTabBarController->selectedIndex(), kJumpNewsTab);
    EXPECT_EQ(g_pCurrentShowVC.get(), centre) << "the shell's tab-change handling ran";
    EXPECT_EQ(g_navigationController.get(), tab(kJumpNewsTab));
    EXPECT_EQ(centre->shouYeFlag, 1);
    EXPECT_EQ(centre->m_site1, "8");
    EXPECT_EQ(centre->m_site2, "80");
    // The row names only two menu levels, so the third site stays empty.
    EXPECT_EQ(centre->m_site3, "");
    EXPECT_EQ(jumper.leftMenuSite, "8");
    EXPECT_EQ(jumper.centerMenuSite, "80");
    EXPECT_EQ(jumper.nIndex, kJumpNewsTab);
    EXPECT_EQ(jumper.pNewControl.get(), tab(kJumpNewsTab));
    EXPECT_TRUE(alertMessages().empty());
}

TEST_F(JumpToZXTest, ARefusedOrImpossibleJumpLeavesTheTabAsItWas) {
    struct Row {
        const char* name;
        const char* profile;
        const char* rights;  // nullptr: no rights reply yet
        const char* site;
        // True does not mean that the tab changed: a refused column returns true after showing its
        // alert, and only the missing news tab returns false.
        bool result;
        std::vector<std::string> alerts;
        const char* logLine;  // nullptr: none expected
        // Shows how far the jump got. A refusal leaves "0", while a missing tab leaves "80", so
        // the sites are stored after the right is checked and before the tab is looked for.
        const char* centerSite;
    };
    const std::string refusal = QMBJumpToZXZhongXin::kNoRightMessage;
    // The news tab under another title.
    const char* otherTitle = "\n[FirstPageOrder]\nPageIDList=Quote|News\nQuote=1|||行情|1|\nNews=1000|||资讯|1|\n";
    const Row rows[] = {
        {"column of another level", kJumpTabs, kJumpRights, "81", true, {refusal}, nullptr, "0"},
        {"column not in the rights", kJumpTabs, kJumpRights, "82", true, {refusal}, nullptr, "0"},
        {"no rights reply yet", kJumpTabs, nullptr, "80", true, {refusal}, nullptr, "0"},
        {"no tab titled 资讯中心", otherTitle, kJumpRights, "80", false, {}, QMBJumpToZXZhongXin::kNoNewsTabLine,
         "80"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The rows with rights make site 80 readable, so the row without a rights reply holds only
        // if their map is gone by then.
        restart();
        if (debugLog) debugLog->clear();
        showTabs(r.profile);
        if (r.rights) {
            ASSERT_TRUE(QMBJumpToZXZhongXin::ResetZXMap(r.rights));
        }
        // Cleared after the launch, so that a line found later was logged by the jump itself.
        if (debugLog) debugLog->clear();
        platform::UIViewController* shown = g_pCurrentShowVC.get();

        QMBJumpToZXZhongXin jumper;
        EXPECT_EQ(jumper.jumpToZiXunZhongXin("8", r.site, -1), r.result);
        loop->runPending();
        EXPECT_EQ(delegate->rootTabBarController->selectedIndex(), 0);
        EXPECT_EQ(g_pCurrentShowVC.get(), shown);
        EXPECT_EQ(alertMessages(), r.alerts);
        if (!r.alerts.empty()) {
            EXPECT_EQ(alerts.alerts().back().content.title, "系统提示");
        }
        if (r.logLine) {
            EXPECT_TRUE(logged(r.logLine));
        }
        EXPECT_EQ(jumper.centerMenuSite, r.centerSite);
        // The news page is at index 2 in one profile and at 1 in the other, so every tab is tried
        // and the cast picks out the news centre.
        for (int i = 0; i < static_cast<int>(delegate->rootTabBarController->viewControllers().size()); ++i)
            if (auto* centre = dynamic_cast<QMBVQPLZXCenterViewController*>(tabPage(i))) {
                EXPECT_EQ(centre->shouYeFlag, 0) << "the news centre keeps no jump";
            }
    }
}

TEST_F(JumpToZXTest, WithoutARowOrATabBarThereIsNoJump) {
    // Nothing is launched in this test, so there is no root tab bar, and the capture that showTabs
    // would otherwise create is made here.
    debugLog.emplace();
    QMBJumpToZXZhongXin jumper;
    EXPECT_FALSE(jumper.JumpToZXByMenuSite(nullptr));
    EXPECT_FALSE(jumper.getZiXunVC());
    EXPECT_TRUE(logged(QMBJumpToZXZhongXin::kNoRootTabBarLine));
    EXPECT_TRUE(alertMessages().empty());
}
