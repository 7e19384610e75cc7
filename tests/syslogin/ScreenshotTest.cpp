// The speed-test grid and the system login as the user sees them, read at
// named places; with QMB_SCREENSHOT_DIR set, the pictures are saved there to
// be looked at.
#include "../ui/UITestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "comm/ManagerTestSupport.h"
#include "config/ConfigHome.h"
#include "login/QMBSystermLoginViewControl.h"
#include "login/VQUISpeedTestView.h"
#include "login/VQUISpeedTestViewController.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "shell/QMBUIBaseNavController.h"

#include <QColor>
#include <QImage>

#include <cstdlib>

namespace {

// The members are built after the base fixture and destroyed before it, so the settings home and
// the comm scope live wholly inside the base's lifetime.
class LoginScreenshotTest : public uitest::UIKitTest {
protected:
    ConfigHome home;
    mgrtest::ScopedComm comm;
};

TEST_F(LoginScreenshotTest, SpeedTestGridShowsEveryRowWithItsDelayAndState) {
    QMBServerListDeal::InitAllState(0);
    auto page = std::make_shared<VQUISpeedTestViewController>();
    auto nav = std::make_shared<QMBUIBaseNavController>(page);
    nav->setNavigationBarHidden(true);
    window->setRootViewController(nav);
    // Frames and pixels are read only after this, so no check meets a view halfway through an
    // animation.
    finishAnimations();
    VQUISpeedTestView* view = page->testView();
    ASSERT_TRUE(view);
    view->setServerList(std::vector<std::string>{"10.1.0.1", "quote.example.com", "10.1.0.3", "10.1.0.4"});
    // Rows count from 1 in the order of the server list; column 2 takes the delay and column 3 the
    // state. The third server gets a state but no delay.
    view->setTestGridData("163", 1, 2);
    view->setTestGridData("测试完成", 1, 3);
    view->setTestGridData("-322", 2, 2);
    view->setTestGridData("测试失败", 2, 3);
    view->setTestGridData("连接超时！！", 3, 3);
    view->setTestGridData("88", 4, 2);
    view->setTestGridData("测试完成", 4, 3);
    // Sorting puts 88 first, ahead of 163 and also of the negative -322, which a plain numeric
    // order would place on top. The server without a delay ends in row 4.
    view->SortServerListByTime();
    EXPECT_EQ(view->testGridView->cellText(1, 1), "10.1.0.4");
    EXPECT_EQ(view->testGridView->cellText(4, 3), "连接超时！！");
    EXPECT_EQ(view->begTestBtn->frame().origin.x, 5);
    EXPECT_EQ(view->testGridView->frame().origin.y, 53);
    const QImage picture = platform::grabScreen();
    testsupport::saveScreenshot(picture, "speed_test_grid.png");
    // The grid is drawn below the button row: its first row is the selected one, filled.
    EXPECT_NE(QColor(picture.pixel(40, 53 + 34 + 10)).rgb(), QColor(Qt::black).rgb());
    // The sampled heights are 53 + 34 + 10 = 97 and, one row further down, 131. pixel() takes
    // image pixels, not points, so these places hold for a grab at pixel ratio 1.
    EXPECT_EQ(QColor(picture.pixel(40, 53 + 34 * 2 + 10)).rgb(), QColor(Qt::black).rgb());
}

TEST_F(LoginScreenshotTest, SystemLoginFormInItsSheet) {
    home.loadSettings(std::string("[SystemSetting]\r\nOpenAutoRegist=0\r\n"));
    QMBServerListDeal::InitAllState(0);
    // Set before the page is made, because the page's account field is expected to show it without
    // any typing.
    JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, "13800138000");
    auto page = std::make_shared<QMBSystermLoginViewControl>();
    page->setM_nLoginType(0);
    auto nav = std::make_shared<QMBUIBaseNavController>(page);
    window->setRootViewController(nav);
    finishAnimations();
    ASSERT_TRUE(page->m_pAutoCenterView);
    EXPECT_EQ(page->m_pAutoCenterView->frame().origin.x, 110);
    EXPECT_EQ(page->m_btnLogin->superview(), page->m_pAutoCenterView.get());
    EXPECT_EQ(page->m_tfAccount->text(), "13800138000");
    const QImage picture = platform::grabScreen();
    testsupport::saveScreenshot(picture, "system_login.png");
    // The remembered phone written dark in its field, the password field
    // showing only its light placeholder, the button's and the links'
    // titles, on the page's light grey.
    const auto onScreen = [](const platform::UIView* v) { return v->convertRectToView(v->bounds(), nullptr); };
    using testsupport::boundsLike;
    using testsupport::pixelsLike;
    using testsupport::rectText;
    // The colours lie far enough apart for the tolerances used: text and placeholder differ by
    // 0xB3 - 0x64 = 79 per channel, more than 24 + 12, so no pixel can count as both.
    const QColor text(0x64, 0x64, 0x64), placeholder(0xB3, 0xB3, 0xB3), link(0x2A, 0x6F, 0xD0), title(0x32, 0x4F, 0x85);
    EXPECT_TRUE(testsupport::coloursAlike(testsupport::colourAt(picture, CGPointMake(700, 400)), QColor(0xF5, 0xF5, 0xF5), 2));
    // The inset of 4 points keeps the edge of the field out of the search.
    const CGRect account = CGRectInset(onScreen(page->m_tfAccount.get()), 4, 4);
    const CGRect phone = boundsLike(picture, account, text, 24);
    EXPECT_GT(phone.size.width, 80) << "eleven digits: " << rectText(phone);
    const CGRect password = CGRectInset(onScreen(page->m_tfPasswd.get()), 4, 4);
    // Minimum counts, not exact ones, leave room for fonts that differ between machines.
    EXPECT_GT(pixelsLike(picture, password, placeholder, 12), 40) << "the placeholder";
    // Smoothed strokes of the placeholder cannot trip this on a lighter ground: their blends stay
    // above 0xB3 = 179, while text with its tolerance ends at 124.
    EXPECT_EQ(pixelsLike(picture, password, text, 24), 0) << "nothing typed";
    EXPECT_GT(pixelsLike(picture, CGRectInset(onScreen(page->m_btnLogin.get()), 4, 4), title, 24), 40) << "登录";
    // One rectangle encloses all matching pixels, so its width spans both titles and the gap
    // between them.
    const CGRect links = boundsLike(picture, onScreen(page->m_pTestView.get()), link, 24);
    EXPECT_GT(links.size.width, 120) << "手机激活 and 公司网站: " << rectText(links);
    // The 90 pixels are a total over the toolbar; the check does not tell the three titles apart.
    EXPECT_GT(pixelsLike(picture, onScreen(page->m_toolbar.get()), title, 24), 3 * 30) << "the toolbar's three titles";
}

}  // namespace
