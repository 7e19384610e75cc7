// The no-rights dialog and the product dialog: the rights level's button
// and text, the greeting's layout, records of another class, delegates
// that do or do not open the ordering centre, the two firm addresses (and
// that no log holds them), taps through the mask window, the product
// dialog's addresses, bundled pages and loading overlay, and a product page
// loaded from the loopback test server.
#include "comm/QMBLoginData.h"
#include "core/FirmSites.h"
#include "core/QMBCSystermConfig.h"
#include "home/QMBHomePageProductInfo.h"
#include "home/QMBHomepageNoPrivilegeDialog.h"
#include "news/QMBInfoPrivilegeData.h"
#include "news/QMBJumpToZXMenuSite.h"
#include "platform/Paths.h"
#include "support/DebugLogCapture.h"
#include "support/TestSupport.h"
#include "testserver/TestServer.h"
#include "testserver/WebPages.h"
#include "comm/ManagerTestSupport.h"
#include "../core/FreshDocuments.h"
#include "../ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using platform::NSError;
using platform::NSURLRequest;
using platform::New;
using platform::Trackable;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlStateDisabled;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UITouchPhaseBegan;
using platform::UITouchPhaseEnded;
using platform::UIView;
using platform::UIWebView;
using platform::UIWebViewNavigationTypeOther;
using platform::UIWindow;

namespace {

// There is no slash at the end, because the addresses built from it continue with "/do/main/".
constexpr const char* kFirm = "https://www.firm.example";

// Holds the shared pointers it is given, so a test can check both how often it was asked and that
// it received the very same record.
class RecordingOrderDelegate : public QMBHomepageNoPrivilegeDialogDelegate {
public:
    void GotoOrderCenter(const std::shared_ptr<QMBInfoPrivilegeData>& record) override { asked.push_back(record); }
    std::vector<std::shared_ptr<QMBInfoPrivilegeData>> asked;
};
// An object that is not an ordering-centre delegate.
class OtherObject : public virtual Trackable {};

// The array size is deduced from the field. At most N - 1 characters are copied into the zeroed
// field, so a longer value is cut and the text still ends in a NUL.
template <std::size_t N>
void setLoginField(char (&field)[N], const char* value) {
    std::memset(field, 0, N);
    std::strncpy(field, value, N - 1);
}

// The login data and the system configuration are globals read behind the dialogs. SetUp fills
// both for every test and TearDown clears them, after closing whatever dialogs a test left open.
class NoPrivilegeDialogTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        useFirmSite(kFirm);
        std::memset(&loginData, 0, sizeof(loginData));
        setLoginField(loginData.userCode, "10880001");
        setLoginField(loginData.khBranch, "8001");
        // The plus and the slash are there to show the encoding: in an address this value must
        // appear as k%2By%2F1.
        setLoginField(loginData.osKey, "k+y/1");
        setLoginField(loginData.accountKind, "Z");
    }
    void TearDown() override {
        // Loops over a copy, because dismissing a dialog changes the stack that is being walked.
        for (QMBHomepageDialog* shown : std::vector<QMBHomepageDialog*>(QMBHomepageDialog::dialogStack()))
            shown->dismissAnimated(false);
        finishAnimations();
        std::memset(&loginData, 0, sizeof(loginData));
        g_pSystermConfig.reset();
        // Goes with the reset of the global configuration, so that the next one made reads its
        // settings afresh.
        QMBCSystermConfig::ResetLoadedFlag();
        UIKitTest::TearDown();
    }
    // Writes a settings file with the given site and replaces the global configuration with one
    // read from it. A test may call it again to change the site, but must do so before the tap
    // that builds an address.
    void useFirmSite(const std::string& site) {
        const std::string ini = docs.root() + "/firm-sites.ini";
        testsupport::writeFile(ini, "[SystemSetting]\r\nFirmWebSite=" + site + "\r\n");
        const QMBCHqDataBuffer path(ini.c_str());
        QMBCSystermConfig::ResetLoadedFlag();
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        g_pSystermConfig->InitPath(&path);
    }
    // Only the rights level and the product id vary; the tests choose the button by the first and
    // the address by the second.
    static std::shared_ptr<QMBInfoPrivilegeData> record(const std::string& level, const std::string& vqid = "3122") {
        return QMBInfoPrivilegeData::GetPrivilegeData("D0", "汀盈1号", level, vqid);
    }
    // Finishes the opening animation before returning, so that a following tap meets the views at
    // their final places.
    std::shared_ptr<QMBHomepageNoPrivilegeDialog> shown(const std::shared_ptr<QMBInfoPrivilegeData>& r) {
        auto dialog = QMBHomepageNoPrivilegeDialog::initWithUserName("张三", r);
        dialog->show();
        finishAnimations();
        return dialog;
    }
    // A finger on the middle of the view, through the mask window.
    void tapView(UIView* view) {
        UIWindow* mask = QMBHomepageDialog::maskWindow();
        ASSERT_NE(mask, nullptr);
        // The touch is given in window coordinates, so the bounds are converted first. A view of
        // 80 by 30 whose corner lies at (100, 200) in the window would be touched at (140, 215).
        const CGRect r = mask->convertRectFromView(view->bounds(), view);
        const CGPoint p = CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r));
        mask->sendTouch(1, UITouchPhaseBegan, p);
        mask->sendTouch(1, UITouchPhaseEnded, p);
        // Runs the work the touch has queued, so the caller can check the outcome at once.
        loop->runPending();
    }
    // The last dialog on the stack is the top one. The result is null both for an empty stack and
    // for a top dialog of another class, so tests can use it to show that no product dialog
    // opened.
    static QMBHomePageProductInfo* productOnTop() {
        const auto& stack = QMBHomepageDialog::dialogStack();
        return stack.empty() ? nullptr : dynamic_cast<QMBHomePageProductInfo*>(stack.back());
    }

    FreshDocuments docs;
};

TEST_F(NoPrivilegeDialogTest, TheLevelChoosesTheButtonAndTheText) {
    struct Case {
        const char* level;
        const char* button;
        const char* text;
    };
    // Only "3" and "4" lead to the enabling button; the empty level, unlisted numbers and even the
    // button's own title used as a level fall to the ordering centre.
    const Case cases[] = {
        {"3", "启用", QMBHomepageNoPrivilegeDialog::kSaying2},  {"4", "启用", QMBHomepageNoPrivilegeDialog::kSaying2},
        {"2", "定制中心", QMBHomepageNoPrivilegeDialog::kSaying1}, {"1", "定制中心", QMBHomepageNoPrivilegeDialog::kSaying1},
        {"5", "定制中心", QMBHomepageNoPrivilegeDialog::kSaying1}, {"", "定制中心", QMBHomepageNoPrivilegeDialog::kSaying1},
        {"启用", "定制中心", QMBHomepageNoPrivilegeDialog::kSaying1},
    };
    for (const Case& c : cases) {
        auto dialog = QMBHomepageNoPrivilegeDialog::initWithUserName("张三", record(c.level));
        ASSERT_TRUE(dialog->pData) << c.level;
        // The title is set for each state separately. The "-" matches no expected title, so a
        // state left without one fails the comparison.
        for (unsigned state : {UIControlStateNormal, UIControlStateDisabled, UIControlStateHighlighted})
            EXPECT_EQ(dialog->function->titleForState(state).value_or("-"), c.button) << c.level << " state " << state;
        EXPECT_EQ(dialog->showmsg->text(), c.text) << c.level;
        EXPECT_FALSE(dialog->function->isHidden()) << c.level;
        EXPECT_FALSE(dialog->productsaying->isHidden()) << c.level;
        EXPECT_EQ(dialog->saying3, "此产品暂未开通。");
    }
    EXPECT_NE(std::string(QMBHomepageNoPrivilegeDialog::kSaying1).find("\r\n定制了该产品或服务"), std::string::npos);
}

TEST_F(NoPrivilegeDialogTest, TheGreetingFollowsTheName) {
    // One character against seven, so that a fixed label width could not pass the checks below.
    auto shortName = QMBHomepageNoPrivilegeDialog::initWithUserName("李");
    auto longName = QMBHomepageNoPrivilegeDialog::initWithUserName("欧阳长名字客户");
    for (const auto& d : {shortName, longName}) {
        EXPECT_GT(d->username->frame().size.width, 0);
        // The greeting starts exactly where the name's label ends, so it moves with the width of
        // the name.
        EXPECT_DOUBLE_EQ(d->hello->frame().origin.x, CGRectGetMaxX(d->username->frame()));
        EXPECT_EQ(d->hello->text(), "，您好！");
    }
    EXPECT_DOUBLE_EQ(shortName->username->frame().origin.x, longName->username->frame().origin.x) << "origin kept";
    // Seven characters against one leave ample room above the factor of three.
    EXPECT_GT(longName->username->frame().size.width, shortName->username->frame().size.width * 3);
    // Without a record: no buttons and no text yet.
    EXPECT_TRUE(shortName->function->isHidden());
    EXPECT_TRUE(shortName->productsaying->isHidden());
    EXPECT_EQ(shortName->showmsg->text(), "");
}

TEST_F(NoPrivilegeDialogTest, ARecordOfAnotherClassLeavesTheDialogUnsetAndATapOnlyLogs) {
    testsupport::ScopedDebugLog log;
    const std::shared_ptr<QMBInfoPrivilegeData> none;
    // std::any keeps the exact type stored, so a raw pointer to a record is as foreign as a
    // string. The empty shared pointer has the right type but no record, and must leave the dialog
    // unset too.
    const std::any others[] = {std::any(), std::any(std::string("D0")), std::any(none),
                               std::any(QMBJumpToZXMenuSite::GetJumpMenuSite(0, "D", "D0", "3122")),
                               std::any(record("3").get())};
    for (std::size_t i = 0; i < std::size(others); ++i) {
        auto dialog = QMBHomepageNoPrivilegeDialog::initWithUserName("张三");
        dialog->setPrivilegeData("张三", others[i]);
        EXPECT_EQ(dialog->pData, nullptr) << i;
        EXPECT_TRUE(dialog->function->isHidden()) << i;
        dialog->show();
        finishAnimations();
        // Cleared after the dialog is shown, so that only what the click writes is examined.
        log.clear();
        // Calls the handler directly, because the buttons of a dialog without a record are hidden
        // and a touch would not reach them.
        dialog->onButtonClicked(dialog->productsaying.get());
        EXPECT_TRUE(log.has(QMBHomepageNoPrivilegeDialog::kMissingRecordLog)) << i;
        EXPECT_TRUE(dialog->showing()) << i;
        EXPECT_EQ(QMBHomepageDialog::dialogStack().size(), 1u) << i << ": no product dialog";
        // A control that is no titled button does nothing at all.
        log.clear();
        dialog->onButtonClicked(dialog->function.get());
        dialog->onButtonClicked(nullptr);
        EXPECT_FALSE(log.has(QMBHomepageNoPrivilegeDialog::kMissingRecordLog)) << i;
        // Closes the dialog so that the next round again finds exactly one on the stack.
        dialog->dismissAnimated(false);
    }
}

TEST_F(NoPrivilegeDialogTest, TheOrderButtonAsksADelegateThatAnswersAndClosesEitherWay) {
    RecordingOrderDelegate answering;
    OtherObject other;
    struct Case {
        const char* name;
        Trackable* delegate;
        std::size_t asked;
    };
    // The dialog accepts a delegate of any tracked class, so the three cases are one that can open
    // the ordering centre, one that cannot, and none.
    const Case cases[] = {{"answering", &answering, 1}, {"another kind", &other, 0}, {"none", nullptr, 0}};
    for (const Case& c : cases) {
        answering.asked.clear();
        auto r = record("");
        auto dialog = shown(r);
        dialog->delegate = c.delegate;
        ASSERT_EQ(dialog->function->currentTitle(), "定制中心");
        tapView(dialog->function.get());
        EXPECT_EQ(answering.asked.size(), c.asked) << c.name;
        if (c.asked) {
            EXPECT_EQ(answering.asked.front(), r) << c.name;
        }
        // The dialog closes whether or not someone was asked.
        EXPECT_FALSE(dialog->showing()) << c.name;
        finishAnimations();
        EXPECT_TRUE(QMBHomepageDialog::dialogStack().empty()) << c.name << ": no product dialog either";
    }
    // A delegate that went first is not called.
    auto dialog = shown(record(""));
    {
        // The inner scope destroys the delegate before the tap. The dialog must notice this and
        // close without calling it.
        RecordingOrderDelegate gone;
        dialog->delegate = static_cast<QMBHomepageNoPrivilegeDialogDelegate*>(&gone);
    }
    tapView(dialog->function.get());
    EXPECT_FALSE(dialog->showing());
    // "确定" does what the order button does.
    answering.asked.clear();
    auto confirm = shown(record("1"));
    confirm->delegate = static_cast<QMBHomepageNoPrivilegeDialogDelegate*>(&answering);
    // This button belongs to no dialog and has only a title, which shows that the handler chooses
    // its action by the title and not by which control sent the click.
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setTitle(QMBHomepageNoPrivilegeDialog::kConfirmTitle, UIControlStateNormal);
    confirm->onButtonClicked(button.get());
    EXPECT_EQ(answering.asked.size(), 1u);
    EXPECT_FALSE(confirm->showing());
}

TEST_F(NoPrivilegeDialogTest, TheFirmAddressesCarryTheEncodedValuesAndNeedADigitId) {
    FirmSites sites;
    sites.webSite = kFirm;
    FirmSites noSite;
    // A local record, so the result depends on the arguments alone and not on the global login
    // data.
    QMBLoginDataRecord login{};
    setLoginField(login.userCode, "10880001");
    setLoginField(login.khBranch, "8001");
    setLoginField(login.osKey, "k+y/1");
    setLoginField(login.accountKind, "");
    struct Case {
        const char* id;
        const FirmSites* sites;
        const char* description;
        const char* enable;
    };
    // The id goes into the address unencoded, once even as a parameter name ("&3122=1"), so an id
    // like "1&x=2" would add a parameter of its own. Anything but digits, a leading space
    // included, gives an empty address, as does a missing site. The empty account kind still
    // leaves "acctype=" at the end.
    const Case cases[] = {
        {"3122", &sites, "https://www.firm.example/do/main/static/productdesc?id=3122",
         "https://www.firm.example/do/main/product_status_action?rType=jsp&handle=ok&productid=3122&3122=1"
         "&custid=10880001&orgid=8001&token=k%2By%2F1&operway=d&acctype="},
        {"", &sites, "", ""},
        {"31a2", &sites, "", ""},
        {"1&x=2", &sites, "", ""},
        {" 3122", &sites, "", ""},
        {"3122", &noSite, "", ""},
    };
    for (const Case& c : cases) {
        const auto r = record("3", c.id);
        EXPECT_EQ(QMBHomepageNoPrivilegeDialog::ProductDescriptionAddress(*c.sites, *r), c.description) << c.id;
        EXPECT_EQ(QMBHomepageNoPrivilegeDialog::EnableAddress(*c.sites, *r, login), c.enable) << c.id;
    }
}

TEST_F(NoPrivilegeDialogTest, TappedButtonsOpenTheProductDialogWithTheirPageAndNoLogHoldsIt) {
    testsupport::ScopedDebugLog log;
    struct Case {
        const char* level;
        bool enableButton;  // else the description button
        const char* title;
        const char* address;
    };
    // The product dialog's title differs from the button pressed: "启用" opens a page titled "定制中心".
    // The description button leads to the same page at level 4 and at the empty level.
    const Case cases[] = {
        {"3", true, "定制中心",
         "https://www.firm.example/do/main/product_status_action?rType=jsp&handle=ok&productid=3122&3122=1"
         "&custid=10880001&orgid=8001&token=k%2By%2F1&operway=d&acctype=Z"},
        {"4", false, "产品介绍", "https://www.firm.example/do/main/static/productdesc?id=3122"},
        {"", false, "产品介绍", "https://www.firm.example/do/main/static/productdesc?id=3122"},
    };
    for (const Case& c : cases) {
        auto dialog = shown(record(c.level));
        tapView(c.enableButton ? dialog->function.get() : dialog->productsaying.get());
        QMBHomePageProductInfo* product = productOnTop();
        // Fatal, because the lines below use the pointer.
        ASSERT_NE(product, nullptr) << c.level;
        EXPECT_EQ(product->lab->text(), c.title);
        EXPECT_EQ(product->loadedAddress(), c.address);
        // Checked before the animations are finished: the first dialog counts as closed at once,
        // but leaves the stack only when its animation ends, as the check after it shows.
        EXPECT_FALSE(dialog->showing()) << "the no-rights dialog goes";
        finishAnimations();
        EXPECT_EQ(QMBHomepageDialog::dialogStack(), std::vector<QMBHomepageDialog*>{product});
        EXPECT_TRUE(product->visible());
        ASSERT_NE(product->webInfoView, nullptr);
        EXPECT_EQ(product->webInfoView->frame(), QMBHomePageProductInfo::kWebFrame);
        // Its close button ends it and the mask.
        tapView(product->btnClose.get());
        finishAnimations();
        // Work still queued after the closing animation is run before the mask window is expected
        // to be gone.
        loop->runPending();
        EXPECT_TRUE(QMBHomepageDialog::dialogStack().empty());
        EXPECT_EQ(QMBHomepageDialog::maskWindow(), nullptr);
    }
    // The log spans all the cases. It is searched for parts of both paths and for the key in its
    // encoded and its plain form, since either form would give it away.
    const std::string text = log.text();
    EXPECT_EQ(text.find("product_status_action"), std::string::npos);
    EXPECT_EQ(text.find("productdesc"), std::string::npos);
    EXPECT_EQ(text.find("k%2By"), std::string::npos);
    EXPECT_EQ(text.find("k+y/1"), std::string::npos);
}

TEST_F(NoPrivilegeDialogTest, AProductIdThatIsNotDigitsOpensNoPage) {
    testsupport::ScopedDebugLog log;
    for (bool enable : {true, false}) {
        // Level 3 leads to the enabling address and level 1 to the description, so the id is
        // tested on both ways.
        auto dialog = shown(record(enable ? "3" : "1", "31&x"));
        tapView(enable ? dialog->function.get() : dialog->productsaying.get());
        EXPECT_EQ(productOnTop(), nullptr);
        // Unlike a tap that opens a page, a refused id leaves the dialog open.
        EXPECT_TRUE(dialog->showing());
        EXPECT_TRUE(log.has(QMBHomepageNoPrivilegeDialog::kBadProductIdLog));
        dialog->dismissAnimated(false);
    }
}

TEST_F(NoPrivilegeDialogTest, TheProductDialogPutsAMissingSchemeInFront) {
    struct Case {
        const char* given;
        const char* loaded;
    };
    // The scheme is recognised in any case and kept as written. Beginning with "http" is not
    // enough: "httpwww.firm.example" has no scheme and gets one in front.
    const Case cases[] = {
        {"www.firm.example/a?b=1", "http://www.firm.example/a?b=1"},
        {"http://www.firm.example/a", "http://www.firm.example/a"},
        {"https://www.firm.example/a", "https://www.firm.example/a"},
        {"HTTPS://www.firm.example/a", "HTTPS://www.firm.example/a"},
        {"httpwww.firm.example", "http://httpwww.firm.example"},
    };
    for (const Case& c : cases) EXPECT_EQ(QMBHomePageProductInfo::WithScheme(c.given), c.loaded) << c.given;
    auto product = New<QMBHomePageProductInfo>(CGRectZero);
    // With 1 as the last argument the text is taken as a web address; the bundle test passes 0 for
    // a file name. The colon before the port must not be mistaken for the end of a scheme.
    product->show("127.0.0.1:9/x", "", 1);
    EXPECT_EQ(product->loadedAddress(), "http://127.0.0.1:9/x");
    EXPECT_EQ(product->lab->text(), "");
    EXPECT_EQ(product->lab->textColor(), UIColor::whiteColor());
    EXPECT_FALSE(product->webInfoView->scalesPageToFit());
    product->cancel();
}

TEST_F(NoPrivilegeDialogTest, TheProductDialogShowsOnlyPlainFilesOfTheBundle) {
    testsupport::writeFile(platform::Paths::bundle() + "/product-test-page.html", "<html><body>介绍</body></html>");
    struct Case {
        const char* name;
        const char* loaded;
    };
    // For a bundled page the loaded address is the plain file name. A parent step, an absolute
    // path, a leading dot and a missing file each leave it empty, which means nothing was loaded.
    const Case cases[] = {{"product-test-page.html", "product-test-page.html"},
                          {"../product-test-page.html", ""},
                          {"/etc/passwd", ""},
                          {".hidden", ""},
                          {"missing.html", ""}};
    for (const Case& c : cases) {
        auto product = New<QMBHomePageProductInfo>(CGRectZero);
        product->show(c.name, "标题", 0);
        EXPECT_EQ(product->loadedAddress(), c.loaded) << c.name;
        product->dismissAnimated(false);
    }
    // The page was written into the bundle folder itself, so it is removed for the tests that
    // follow.
    std::remove((platform::Paths::bundle() + "/product-test-page.html").c_str());
}

TEST_F(NoPrivilegeDialogTest, TheOverlayRunsFromALoadsStartToItsEndAndAFailureLeavesItUntilClosed) {
    auto product = New<QMBHomePageProductInfo>(CGRectZero);
    // An empty address opens the dialog without starting a load, so the overlay is absent at first
    // and the test can call the web view's delegate methods itself, in the order it wants.
    product->show("", "产品介绍", 1);
    UIWebView* web = product->webInfoView.get();
    EXPECT_EQ(product->m_pTimerView, nullptr);
    EXPECT_TRUE(product->shouldStartLoadWithRequest(web, NSURLRequest::requestWithURL("http://a/"),
                                                    UIWebViewNavigationTypeOther));
    ASSERT_NE(product->m_pTimerView, nullptr);
    // A failed load leaves the overlay up, so the close button is then the way out and must not be
    // covered.
    EXPECT_FALSE(CGRectIntersectsRect(product->m_pTimerView->frame(), product->btnClose->frame()))
        << "the close button stays in reach";
    product->webViewDidFinishLoad(web);
    EXPECT_EQ(product->m_pTimerView, nullptr);
    product->shouldStartLoadWithRequest(web, NSURLRequest::requestWithURL("http://a/"), UIWebViewNavigationTypeOther);
    // Unlike a finished load, a failure does not take the overlay away; the tap on the close
    // button below does.
    product->didFailLoadWithError(web, NSError{-1004, "NSURLErrorDomain", "refused"});
    EXPECT_NE(product->m_pTimerView, nullptr);
    tapView(product->btnClose.get());
    EXPECT_EQ(product->m_pTimerView, nullptr);
    EXPECT_FALSE(product->showing());
}

// The firm's pages come from the loopback server's web side.
TEST_F(NoPrivilegeDialogTest, TheProductPageLoadsFromTheTestServer) {
    testserver::TestServer server{mgrtest::kKey};
    testserver::installWebPages(server);
    // Port 0 lets the system pick a free port, so the site's address can be put together only
    // after listen has succeeded.
    ASSERT_TRUE(server.listen(testserver::Channel::Info, 0));
    const std::string site = "http://127.0.0.1:" + std::to_string(server.port(testserver::Channel::Info));
    // Replaces the site set in SetUp, before the dialog is shown and tapped.
    useFirmSite(site);
    auto dialog = shown(record("3"));
    tapView(dialog->productsaying.get());
    QMBHomePageProductInfo* product = productOnTop();
    ASSERT_NE(product, nullptr);
    const std::string target = "/do/main/static/productdesc?id=3122";
    EXPECT_EQ(product->loadedAddress(), site + target);
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] {
            // Looks through every request received, because the page may not be the only thing
            // asked for.
            for (const auto& request : server.webRequests())
                if (request.target == target) return true;
            return false;
        },
        30));
    // Waiting for the overlay to go also proves that the load succeeded, since a failed one would
    // leave it in place.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return product->m_pTimerView == nullptr; }, 30))
        << "the finished load stops the overlay";
    // Ends the product dialog while the server it loaded from still exists.
    product->cancel();
}

}  // namespace
