// The plan application page 4031 against the loopback test server, by
// touches: opened from the fund-trade menu, it lists the funds open for
// plans with the row data the apply form takes.
#include "funds/FundPlanLoopbackSupport.h"

#include "platform/ui/QtViews.h"
#include "../support/TestSupport.h"

namespace {

using testsupport::processEventsAndClockUntil;

class FundPlanApplyLoopbackTest : public fundtest::FundPlanLoopbackTest {};

TEST_F(FundPlanApplyLoopbackTest, TheFundsOpenForPlansComeFromTheServer) {
    showWorkspace();
    ASSERT_TRUE(openEntry("基金交易"));
    ASSERT_TRUE(openEntry("定投申请"));
    auto* screen = shown<VQJJExtendDingTouApplyView>();
    ASSERT_NE(screen, nullptr);
    VQJJExtendDingTouSearchFundView& list = *screen->searchFundView();
    ASSERT_TRUE(processEventsAndClockUntil([&] { return !list.m_ayGridData()->empty(); }));
    // The open funds over the counter: 510051 and 示例基金's two; not the
    // closed, the offered or the listed ones.
    std::vector<std::string> codes;
    for (int row = 0; row < static_cast<int>(list.m_ayGridData()->size()); ++row)
        codes.push_back(list.getPageDataByIndex(row).at("jjdm"));
    EXPECT_EQ(codes, (std::vector<std::string>{"510051", "160001", "160002"}));
    const fundplan::PageData first = list.getPageDataByIndex(0);
    EXPECT_EQ(first.at("gsdm"), testserver::account::kCompanyZH);
    EXPECT_EQ(first.at("gsmc"), "中华基金");
    EXPECT_EQ(first.at("jjmc"), "中华稳健债券");
    EXPECT_FALSE(first.at("price").empty());
    EXPECT_FALSE(first.at("state").empty());
    EXPECT_FALSE(first.at("fxjbmc").empty());
    EXPECT_TRUE(server.problems().empty());
}

}  // namespace
