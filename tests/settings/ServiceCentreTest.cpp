// The service centre: its menu rows, what each row shows in the content
// area, the embedded settings page saving when replaced, and the version
// page with the bundled about text.
#include "core/FreshDocuments.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCHqDataBufferArray_Kpe.h"
#include "core/QMBCSystermConfig.h"
#include "platform/ui/QtViews.h"
#include "login/VQUISpeedTestViewController.h"
#include "settings/QMBSystermSettingViewController.h"
#include "settings/QMBUIServiceCenterViewController.h"
#include "settings/SettingsShellHooks.h"
#include "shell/QMBPageInfoItem.h"
#include "shell/ShellHooks.h"
#include "../ui/UITestSupport.h"
#include "SettingsPageFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace platform;

namespace {

class ServiceCentreTest : public SettingsPageTest {
protected:
    void TearDown() override {
        page.reset();
        SettingsPageTest::TearDown();
    }
    void open() {
        page = std::make_shared<QMBUIServiceCenterViewController>();
        page->setTitle("服务中心");
        window->addSubview(page->view());
        loop->runPending();
    }
    void choose(int id) {
        for (int i = 0; i < page->m_pLeftMenu()->GetCount(); ++i) {
            std::shared_ptr<QMBTMenuViewData> item = page->m_pLeftMenu()->GetDataAt(i);
            if (static_cast<int>(item->m_nID) == id) {
                page->OnMenu(id, item.get());
                return;
            }
        }
        FAIL() << "no row " << id;
    }
    std::shared_ptr<QMBUIServiceCenterViewController> page;
};

TEST_F(ServiceCentreTest, MenuRowsFollowTheServerChangeSetting) {
    const struct {
        int allow;
        std::vector<int> ids;
    } cases[] = {
        {0, {3436, 3471, 3430, 3461, 3478}},
        {1, {3436, 3471, 3430, 3431, 3461, 3478}},
    };
    for (const auto& c : cases) {
        g_pSystermConfig->m_bOpenChangeServerAdd = static_cast<std::int8_t>(c.allow);
        open();
        std::vector<int> ids;
        for (int i = 0; i < page->m_pLeftMenu()->GetCount(); ++i)
            ids.push_back(static_cast<int>(page->m_pLeftMenu()->GetDataAt(i)->m_nID));
        EXPECT_EQ(ids, c.ids) << c.allow;
        // The first row opened: the version page in the web view.
        EXPECT_EQ(page->preMenuID, 3436);
        ASSERT_TRUE(page->contentWebView);
        EXPECT_FALSE(page->contentWebView->isHidden());
        EXPECT_TRUE(page->pBackBtn->isHidden());
        page->view()->removeFromSuperview();
    }
}

TEST_F(ServiceCentreTest, TheVersionPageHoldsTheBundledAboutTextAsWritten) {
    struct Case {
        const char* about;
        const char* body;
    };
    const Case cases[] = {
        {"<b>QMB</b>\r\n软件版本V1.6.3。", "<b>QMB</b>\r\n软件版本V1.6.3。"},
        {"版本号1.02.038 &amp; [20141016]001", "版本号1.02.038 &amp; [20141016]001"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QMBUIServiceCenterViewController::VersionPageHtml(c.about),
                  std::string("<html><head><meta name=viewport content=width=320/></head><body>") + c.body +
                      "</body></html>")
            << c.about;

    // The first row shows it in the web view: its markup is markup there.
    g_pSystermConfig->m_strAboutCopyright = QMBCHqDataBuffer("<b>QMB</b> 软件版本V1.6.3");
    open();
    ASSERT_TRUE(page->contentWebView);
    auto evaluate = [&](const std::string& script) {
        std::string answer;
        bool done = false;
        page->contentWebView->evaluateJavaScript(script, [&](const std::string& result) {
            answer = result;
            done = true;
        });
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return done; })) << script;
        return answer;
    };
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        return evaluate("document.body && document.body.innerText.length > 0 ? 'shown' : ''") == "shown";
    }));
    EXPECT_EQ(evaluate("document.body.getElementsByTagName('b').length + '|' + document.body.innerText"),
              "1|QMB 软件版本V1.6.3");
    page->view()->removeFromSuperview();
}

TEST_F(ServiceCentreTest, SettingsRowEmbedsThePageAndReplacingItSaves) {
    open();
    choose(3430);
    EXPECT_EQ(page->preMenuID, 3430);
    auto* settings = dynamic_cast<QMBSystermSettingViewController*>(page->showViewController.get());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->title(), "行情设置");
    EXPECT_TRUE(page->contentWebView->isHidden());
    EXPECT_TRUE(settings->view()->isDescendantOfView(page->view()));
    // The same row again does nothing.
    choose(3430);
    EXPECT_EQ(page->showViewController.get(), settings);

    // A colour changed, then another row: the colour is saved and applied.
    settings->OnColorChange(nullptr, 8 + 4 + 3, 0x0000FF);  // "上涨"
    EXPECT_EQ(*std::get<std::int32_t*>(settings->RowByName("上涨")->m_nType), 0x0000FF);
    choose(3436);
    EXPECT_EQ(page->showViewController, nullptr);
    EXPECT_FALSE(page->contentWebView->isHidden());
    EXPECT_EQ(std::string(g_pDefStyle->m_pParam->GetValue("UPCOLOR")), "0,0,255");
    EXPECT_EQ(g_pDefStyle->m_UpColor, 0x0000FF);
}

TEST_F(ServiceCentreTest, RefreshWithoutLoaderSpeedTestAndBackButton) {
    open();
    choose(3461);  // no code-table loader
    EXPECT_EQ(page->preMenuID, -1);
    choose(3461);  // may be repeated
    EXPECT_EQ(page->preMenuID, -1);
    choose(3478);
    EXPECT_EQ(page->preMenuID, 3478);
    EXPECT_NE(dynamic_cast<VQUISpeedTestViewController*>(page->showViewController.get()), nullptr);
    EXPECT_EQ(page->showViewController->title(), "站点测速");
    choose(3471);
    EXPECT_FALSE(page->pBackBtn->isHidden());
    choose(3436);
    EXPECT_TRUE(page->pBackBtn->isHidden());
}

TEST_F(ServiceCentreTest, LeavingTheCentreSavesTheEmbeddedSettings) {
    open();
    choose(3430);
    auto* settings = dynamic_cast<QMBSystermSettingViewController*>(page->showViewController.get());
    ASSERT_NE(settings, nullptr);
    settings->m_nFontSize = 20;
    page->viewDidDisappear(false);
    EXPECT_EQ(std::string(g_pDefStyle->m_pParam->GetValue("FONTSIZE")), "20");
}

TEST_F(ServiceCentreTest, TheTabFactoryMakesTheCentre) {
    const auto& makers = GetShellHooks().makeTabPage;
    const auto maker = makers.find(0x4000);
    ASSERT_NE(maker, makers.end());
    EXPECT_NE(dynamic_cast<QMBUIServiceCenterViewController*>(maker->second(QMBPageInfoItem()).get()), nullptr);
}

}  // namespace
