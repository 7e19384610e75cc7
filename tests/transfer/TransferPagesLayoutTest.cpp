// The bank-transfer, fund-account and margin transfer pages, opened through
// the real menus of the trading workspaces in the 1024 x 768 window beside
// the demo account of the loopback test server: every label shows its whole
// text and nothing is drawn over another view's edge, once the lists have
// come in. With QMB_SCREENSHOT_DIR set, each page is saved to look at.
#include "margin/DemoWorkspaceTestSupport.h"
#include "transfer/BankDemoModels.h"
#include "transfer/QMBCardBankTransform.h"
#include "transfer/TransferShellHooks.h"

#include "platform/ui/QtViews.h"
#include "platform/ui/UITextField.h"
#include "support/BoxedText.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using workspacetest::kMargin;
using workspacetest::kStock;

class TransferPagesLayoutTest : public workspacetest::DemoWorkspaceTest {
protected:
    void SetUp() override {
        DemoWorkspaceTest::SetUp();
        if (HasFatalFailure()) return;
        InstallTransferShellHooks();
        g_pBDTranseInfo = std::make_unique<QMBCardBankTransform>();
        g_pRZRQBDTranseInfo = std::make_unique<QMBCardBankTransform>();
        ASSERT_TRUE(banktest::fillModelsFromTheDemoTables());
    }
    void TearDown() override {
        closeWorkspace();
        loop->runPending();
        g_pBDTranseInfo.reset();
        g_pRZRQBDTranseInfo.reset();
        DemoWorkspaceTest::TearDown();
    }
};

}  // namespace

TEST_F(TransferPagesLayoutTest, EveryPageShowsItsWholeTextAndNothingOverAnotherViewsEdge) {
    struct Case {
        std::uint32_t workspace;
        std::vector<const char*> entries;  // the menu rows tapped, sub-menus first
        std::int32_t page;
        int skip = 0;  // rows of the last entry's name above it
    };
    const Case cases[] = {
        {kStock, {"银证转账", "银行转证券"}, 3808},
        {kStock, {"证券转银行"}, 3809},
        {kStock, {"银行余额"}, 3811},
        {kStock, {"资金归集"}, 3814},
        {kStock, {"资金内转"}, 3815},
        {kStock, {"资金账号转账", "银行转证券"}, 3817, 1},
        {kStock, {"证券转银行"}, 3818, 1},
        {kStock, {"查询余额"}, 3820},
        {kStock, {"基金账户", "基金开户"}, 4013},
        {kStock, {"增加账户"}, 4014},
        {kStock, {"分红方式设置"}, 4015},
        {kMargin, {"担保品划转"}, 4610},
        {kMargin, {"查询", "银证转账"}, 4630},
        {kMargin, {"证券转银行"}, 4631},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_NO_FATAL_FAILURE(checkPage(c.workspace, c.entries, c.page, "transfer_page_layout", c.skip));
    }
}

// A form field's text, typed, picked or its placeholder, sits in the middle
// of the box its dialog row draws for it, though the field hangs 4 points
// below the box's top (the row's own geometry): it keeps clear of the box's
// foot as of its top.
TEST_F(TransferPagesLayoutTest, EveryFieldsTextSitsInTheMiddleOfItsBox) {
    struct Case {
        std::uint32_t workspace;
        std::vector<const char*> entries;
        std::int32_t page;
        std::size_t texts;  // fields showing a text or a placeholder in a box
    };
    const Case cases[] = {
        {kStock, {"银证转账", "银行转证券"}, 3808, 4},
        {kStock, {"资金内转"}, 3815, 5},
        {kMargin, {"担保品划转"}, 4610, 4},
        {kMargin, {"查询", "银证转账"}, 4630, 4},
    };
    constexpr double kLeastRoom = 4;  // points between the text and the box's foot
    constexpr double kMostLean = 3;   // how much nearer one border than the other
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_NO_FATAL_FAILURE(checkPage(c.workspace, c.entries, c.page, "transfer_field_text"));
        // No caret blinks in the picture.
        std::function<void(platform::UIView*)> resign = [&](platform::UIView* v) {
            if (auto* field = dynamic_cast<platform::UITextField*>(v); field && field->isFirstResponder())
                field->resignFirstResponder();
            for (const auto& sub : v->subviews()) resign(sub.get());
        };
        resign(page->view());
        loop->runPending();
        const QImage picture = platform::grabView(window.get());
        testsupport::saveScreenshot(picture, "transfer_field_text_" + std::to_string(c.page) + ".png");
        const std::vector<testsupport::BoxedText> texts = testsupport::boxedTexts(picture, page->view());
        EXPECT_EQ(texts.size(), c.texts);
        for (const testsupport::BoxedText& t : texts) {
            SCOPED_TRACE(t.name);
            const std::string where = testsupport::rectText(t.ink) + " in " + testsupport::rectText(t.inner);
            EXPECT_GE(t.below, kLeastRoom) << where;
            EXPECT_LE(std::abs(t.above - t.below), kMostLean) << t.above << " above, " << t.below << " below: " << where;
        }
    }
}
