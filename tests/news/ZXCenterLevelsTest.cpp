// The news centre's levels against the loopback server, with taps through
// the window: the first level with the two fixed menus and the rights
// filter, the descent to the next level, the article list, the retry rule
// and the held-/own-stock requests.
#include "ZXCenterTestSupport.h"

#include <gtest/gtest.h>

using namespace zxtest;
namespace info = testserver::info;

TEST_F(ZXCenterTest, TheFirstLevelListsTheFixedMenusThenTheReadableServerMenus) {
    launchApp();
    showCentre();
    QMBVQPLZXCenterViewController* page = centre();
    ASSERT_NE(page, nullptr);
    const auto asked = infoRequests(info::kInfoTree);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].field("HsString"), "");
    EXPECT_EQ(asked[0].field("StartPos"), "0");
    EXPECT_EQ(asked[0].field("MaxCount"), "1");
    EXPECT_EQ(asked[0].field("Volume"), "19");
    EXPECT_EQ(sites(page->firstMenuArray),
              (std::vector<std::string>{"chicang1000", "zixuan1000", "1", "8", "3", "0"}));
    EXPECT_EQ(page->title(), "资讯中心--持仓股资讯");
    EXPECT_EQ(sites(page->secondMenuArray), (std::vector<std::string>{"chicang10001", "chicang10002"}));
    EXPECT_TRUE(infoRequests(info::kHeldStockNews).empty()) << "the list card is not out";
}
