// The order pages of the stock and margin workspaces, opened through their
// real menus in the 1024 x 768 window beside the demo account of the
// loopback test server: once the lists have come in, every label shows its
// whole text, in the label's own layout and at the size it is drawn in, and
// nothing is drawn over another view's edge. With QMB_SCREENSHOT_DIR set,
// each page is saved to look at.
#include "DemoWorkspaceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using workspacetest::kMargin;
using workspacetest::kStock;

class OrderPageLabelsTest : public workspacetest::DemoWorkspaceTest {};

}  // namespace

TEST_F(OrderPageLabelsTest, EveryLabelOfTheOrderPagesShowsItsWholeText) {
    struct Case {
        std::uint32_t workspace;
        const char* entry;
        std::int32_t page;
    };
    const Case cases[] = {
        {kStock, "买入", 3803},           {kStock, "卖出", 3804},           {kMargin, "担保品买入", 4602},
        {kMargin, "担保品卖出", 4603},    {kMargin, "融资买入", 4604},      {kMargin, "融券卖出", 4605},
        {kMargin, "卖券还款", 4607},      {kMargin, "买券还券", 4606},      {kMargin, "直接还款", 4608},
        {kMargin, "直接还券", 4609},      {kMargin, "担保品划转", 4610},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_NO_FATAL_FAILURE(checkPage(c.workspace, {c.entry}, c.page, "order_page_labels"));
    }
}
