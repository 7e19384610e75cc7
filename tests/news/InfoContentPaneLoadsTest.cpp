// The news centre's content pane ends up showing the last page the program
// asked for, whatever order the engine ends its loads in: a load the engine
// is about to commit survives a stop and cancels a newer one, unless the
// pane waits for it or asks again. A page that truly fails and what the
// user opens from a page are left as they are. The engine is the scripted
// stand-in, so that each order happens every time.
#include "../ui/UITestSupport.h"
#include "news/QMBUIVQPLInfoRightView.h"
#include "platform/ui/UIViewController.h"
#include "shell/VQUIWebView.h"
#include "support/ScriptedWebEngine.h"

#include <QUrl>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using platform::NSURLRequest;
using platform::New;
using platform::UIViewController;
using testsupport::ScriptedWebEngine;
using Outcome = testsupport::ScriptedWebEngine::Outcome;

namespace {

constexpr const char* kPaneBase = "qmbclient://article/";
constexpr const char* kReportURL = "file:///tmp/qmb-news/report.pdf";
constexpr const char* kMissingURL = "file:///tmp/qmb-news/missing.pdf";
constexpr const char* kLinkURL = "http://news.example/next.html";
// Turns of the engine after which a run that has not come to rest counts as
// loading for ever.
constexpr int kRestTurns = 200;

const std::string kMorningNotes = "<html><body>晨会纪要</body></html>";
const std::string kMarketWrap = "<html><body>收盘综述</body></html>";

std::string spelt(const std::string& address) { return QUrl(QString::fromStdString(address)).toString().toStdString(); }

class InfoContentPaneLoadsTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
    }
    void TearDown() override {
        pane.reset();
        window->setRootViewController(nullptr);
        root.reset();
        UIKitTest::TearDown();
    }
    // A fresh pane, its web view's page empty.
    void newPane() {
        if (pane) pane->removeFromSuperview();
        pane = New<QMBUIVQPLInfoRightView>(CGRectMake(200, 0, 794, 642));
        root->view()->addSubview(pane);
        engine.takeCalls();
    }
    VQUIWebView* web() const { return pane->webView(); }

    // What the news centre asks of the pane: the empty page before every
    // request, an article page after the web view was stopped, a stored file.
    void clearPage() { pane->loadHTMLString("", ""); }
    void articlePage(const std::string& html) {
        web()->stopLoading();
        pane->loadHTMLString(html, kPaneBase);
    }
    void filePage(const std::string& address) { pane->loadRequest(NSURLRequest::requestWithURL(address)); }

    void untilLoading() { ASSERT_TRUE(ScriptedWebEngine::until([&] { return web()->isLoading(); })); }
    // Until the engine has nothing under way and nothing left to tell.
    bool untilRest() {
        const int start = engine.turns();
        ScriptedWebEngine::until([&] { return engine.atRest() || engine.turns() - start > kRestTurns; });
        return engine.atRest();
    }

    ScriptedWebEngine engine;
    std::shared_ptr<UIViewController> root;
    std::shared_ptr<QMBUIVQPLInfoRightView> pane;
};

TEST_F(InfoContentPaneLoadsTest, TheLastPageAskedForIsShownWhateverOrderTheLoadsEndIn) {
    const std::string clearing = ScriptedWebEngine::textAddress("");
    struct Row {
        const char* name;
        std::function<void()> run;
        std::string address;  // what the page shows at the end
        std::string html;
    };
    const std::vector<Row> rows = {
        {"the clearing commits after the article's load started",
         [&] {
             filePage(kReportURL);
             ASSERT_TRUE(untilRest());
             engine.script(clearing, Outcome::CommitLate);
             clearPage();
             untilLoading();
             articlePage(kMorningNotes);
         },
         kPaneBase, kMorningNotes},
        {"the clearing ends at the stop, yet commits after the article's load started",
         [&] {
             filePage(kReportURL);
             ASSERT_TRUE(untilRest());
             engine.script(clearing, Outcome::CommitLateAfterStop);
             clearPage();
             untilLoading();
             articlePage(kMorningNotes);
         },
         kPaneBase, kMorningNotes},
        {"the clearing commits after a stored file's load started in the same turn",
         [&] {
             engine.script(clearing, Outcome::CommitLate);
             clearPage();
             filePage(kReportURL);
         },
         spelt(kReportURL), ""},
        {"the article's load is cancelled by a later clearing",
         [&] {
             articlePage(kMorningNotes);
             untilLoading();
             clearPage();
         },
         clearing, ""},
        {"the article commits after a later clearing started",
         [&] {
             engine.script(kPaneBase, Outcome::CommitLate);
             articlePage(kMorningNotes);
             untilLoading();
             clearPage();
         },
         clearing, ""},
        {"two articles in quick succession, the first committing late",
         [&] {
             engine.script(kPaneBase, Outcome::CommitLate);
             articlePage(kMorningNotes);
             untilLoading();
             articlePage(kMarketWrap);
         },
         kPaneBase, kMarketWrap},
        {"two articles in one turn",
         [&] {
             articlePage(kMorningNotes);
             articlePage(kMarketWrap);
         },
         kPaneBase, kMarketWrap},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        newPane();
        row.run();
        ASSERT_TRUE(untilRest()) << "the pane keeps loading";
        EXPECT_EQ(engine.shownAddress(web()), row.address);
        EXPECT_EQ(engine.shownHtml(web()), row.html);
        EXPECT_FALSE(web()->isLoading());
    }
}

// A page that cannot be shown, a page the engine keeps dropping and what the
// user opens from a page are not asked for again.
TEST_F(InfoContentPaneLoadsTest, AFailedPageAndTheUsersOwnNavigationAreLeftAsTheyAre) {
    const std::string article = std::string("html ") + kPaneBase;
    struct Row {
        const char* name;
        std::function<void()> run;
        std::string address;  // what the page shows at the end
        std::string askedOnce;  // asked of the engine exactly once
    };
    const std::vector<Row> rows = {
        {"a stored file that is missing",
         [&] {
             engine.script(spelt(kMissingURL), Outcome::Fail, -1100);
             filePage(kMissingURL);
         },
         "", "load " + spelt(kMissingURL)},
        {"a link tapped in the article",
         [&] {
             articlePage(kMorningNotes);
             ASSERT_TRUE(untilRest());
             engine.tapLink(web(), kLinkURL);
         },
         kLinkURL, article},
        {"a link tapped in the article, its load cancelled",
         [&] {
             articlePage(kMorningNotes);
             ASSERT_TRUE(untilRest());
             engine.script(kLinkURL, Outcome::Cancel);
             engine.tapLink(web(), kLinkURL);
         },
         kPaneBase, article},
        {"a link tapped while the article loads, its load cancelled",
         [&] {
             articlePage(kMorningNotes);
             engine.script(kLinkURL, Outcome::Cancel);
             engine.tapLink(web(), kLinkURL);
         },
         "", article},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        newPane();
        row.run();
        ASSERT_TRUE(untilRest()) << "the pane keeps loading";
        EXPECT_EQ(engine.shownAddress(web()), row.address);
        const std::vector<std::string> calls = engine.takeCalls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), row.askedOnce), 1) << row.askedOnce;
    }

    // Dropped by the engine every time: asked again, but not for ever.
    newPane();
    engine.script(kPaneBase, Outcome::Cancel, 0, -1);
    articlePage(kMorningNotes);
    EXPECT_TRUE(untilRest()) << "the pane keeps loading";
    EXPECT_FALSE(web()->isLoading());
}

}  // namespace
