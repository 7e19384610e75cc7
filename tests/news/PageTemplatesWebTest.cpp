// The news pages' own templates load in the web engine without a word on
// the terminal: their viewport is one the engine takes as written.
#include "../ui/UITestSupport.h"
#include "news/InfoContentPage.h"
#include "news/QMBUIInfoRightView.h"
#include "news/QMBZXArticlePage.h"
#include "platform/ui/UIWebView.h"
#include "support/QtMessageCapture.h"

#include <memory>
#include <string>

using platform::New;
using platform::UIWebView;

namespace {

class PageTemplatesWebTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        // An engine that cannot start ends the set-up here with its own explanation, before a web
        // view is made.
        ASSERT_TRUE(UIWebView::engineProblem().empty()) << UIWebView::engineProblem();
        web = New<UIWebView>(CGRectMake(0, 0, 600, 500));
        window->addSubview(web);
    }
    void TearDown() override {
        // The view leaves the window and is released before the base class takes down its own
        // set-up.
        web->removeFromSuperview();
        web.reset();
        UIKitTest::TearDown();
    }
    // The engine answers through a callback, so events are processed until it has run, which turns
    // the answer into a plain return value.
    std::string evaluate(const std::string& script) {
        std::string answer;
        bool done = false;
        web->evaluateJavaScript(script, [&](const std::string& result) {
            answer = result;
            done = true;
        });
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return done; })) << script;
        return answer;
    }
    std::shared_ptr<UIWebView> web;
};

}  // namespace

TEST_F(PageTemplatesWebTest, EachTemplateLoadsWithoutEngineWarnings) {
    const std::string title = "资讯";
    const std::string pageTitle = "资讯中心";
    const struct {
        const char* name;
        std::string html;
    } cases[] = {
        {"plain news article", zxarticle::PlainArticlePageHTML("(09:00)标题:x\r\n正文", &title, pageTitle).value_or("")},
        {"information article", std::string(infocontent::kArticleTemplate)},
        {"information right pane", QMBUIInfoRightView().currentStr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A template without a viewport would load quietly and prove nothing.
        ASSERT_NE(c.html.find("viewport"), std::string::npos);
        // Made anew for each case and before the load, so that it catches messages from this
        // page's loading.
        testsupport::ScopedQtMessages terminal;
        // The case name is added as a closing comment, such as "information article", which
        // becomes the document's last node. Waiting for that exact text keeps the previous case's
        // page, already complete, from passing as this one.
        web->loadHTMLString(c.html + "<!--" + c.name + "-->", "");
        ASSERT_TRUE(testsupport::processEventsUntil([&] {
            return evaluate("document.readyState == 'complete' && document.lastChild.nodeType == Node.COMMENT_NODE && "
                            "document.lastChild.data == '" + std::string(c.name) + "' ? 'loaded' : ''") == "loaded";
        }));
        EXPECT_EQ(terminal.mentioning("js: "), "");
    }
}
