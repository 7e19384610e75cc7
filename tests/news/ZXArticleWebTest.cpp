// The news centre's content pane shows pages with scripts off and without
// local file access: the article page still gets its stylesheet and logo
// (and nothing else) from its base, and a downloaded HTML file and a PDF in
// the news cache show without running scripts or reading their neighbours.
#include "../ui/UITestSupport.h"
#include "core/QMBStringFunctions.h"
#include "news/QMBManagerZXLoadFiles.h"
#include "news/QMBUIVQPLInfoRightView.h"
#include "news/QMBZXArticlePage.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "platform/ui/UIViewController.h"
#include "shell/VQUIWebView.h"
#include "testserver/InfoScript.h"

#include <QImage>
#include <QWebEngineView>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using platform::NSURLRequest;
using platform::New;
using platform::UIViewController;
using platform::UIWebView;
using platform::utf8ToGb18030;
using platform::widgetOf;

namespace {

constexpr double kWebGuardSeconds = testsupport::kGuardSeconds;
// The PDF viewer's first page takes the engine far longer than a page does,
// most of all in the sanitizer build on a loaded machine.
constexpr double kPdfDrawnGuardSeconds = 3 * testsupport::kGuardSeconds;

// A one-page PDF whose page is mostly a black square.
std::string blackSquarePdf() {
    // Black fill, then a 260 by 260 rectangle: 67,600 of the page's 90,000 square units, about
    // three quarters.
    const std::string content = "0 0 0 rg 20 20 260 260 re f\n";
    // The references "2 0 R", "3 0 R" and "4 0 R" count on the objects being numbered from 1 in
    // list order, so a new object belongs at the end. The stream length is computed, so the
    // content can be edited freely.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    return testserver::info::pdfDocument(objects);
}

class ZXArticleWebTest : public uitest::UIKitTest {
protected:
    // The base goes first because the window used below is inherited from it. If the engine cannot
    // run, the fatal assertion ends the set-up; the test body is then skipped, but TearDown still
    // runs and has to cope with an empty root and pane.
    void SetUp() override {
        UIKitTest::SetUp();
        ASSERT_TRUE(UIWebView::engineProblem().empty()) << UIWebView::engineProblem();
        root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
        pane = New<QMBUIVQPLInfoRightView>(CGRectMake(200, 0, 794, 642));
        root->view()->addSubview(pane);
        // The directory is asked from the news file manager, not made up here, so the test files
        // lie where downloaded ones do. Creating it is harmless when it already exists.
        cache = std::string(QMBBufferText(QMBManagerZXLoadFiles::GetTemporaryDirectory()));
        std::filesystem::create_directories(cache);
    }
    // Undoes SetUp from the inside out: the pane, the window's root, the controller, and last the
    // base with its window.
    void TearDown() override {
        pane.reset();
        window->setRootViewController(nullptr);
        root.reset();
        UIKitTest::TearDown();
    }
    // Makes the asynchronous call synchronous by running events until the callback has fired. The
    // separate flag is needed because an empty string is a valid answer. On a timeout the test is
    // marked failed and an empty string comes back. The tests rely on this being answered although
    // the page's own scripts are off.
    std::string evaluate(const std::string& script) {
        std::string answer;
        bool done = false;
        pane->webView()->evaluateJavaScript(script, [&](const std::string& result) {
            answer = result;
            done = true;
        });
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return done; }, kWebGuardSeconds)) << script;
        return answer;
    }
    // Asks until the page answers the script with the text.
    bool waitForAnswer(const std::string& script, const std::string& expected) {
        // Kept outside the loop so that a failure can report the last answer. Each try runs an
        // inner event loop through evaluate, which has its own time limit.
        std::string last;
        const bool ok = testsupport::processEventsUntil([&] {
            last = evaluate(script);
            return last == expected;
        }, kWebGuardSeconds);
        EXPECT_TRUE(ok) << script << " answered " << last;
        return ok;
    }
    // The page at the address, loaded, with every image it names settled.
    bool waitForPage(const std::string& address) {
        // The order matters: the previous document may already be "complete", so the address is
        // checked first. An image counts as complete once it has failed as well, so refused ones
        // do not hold this up, and a page without images passes at once. String() turns the
        // boolean into text to compare.
        return waitForAnswer("location.href", address) && waitForAnswer("document.readyState", "complete") &&
               waitForAnswer("String(Array.from(document.images).every(function (i) { return i.complete; }))", "true");
    }
    QImage paneShot() {
        // Grabs the engine's view, found by class name among the descendants. With no such view
        // the image is null, both counters below return 0, and a caller that polls simply keeps
        // waiting.
        for (QWidget* child : widgetOf(pane->webView())->findChildren<QWidget*>())
            if (child->inherits("QWebEngineView")) return child->grab().toImage();
        return {};
    }
    std::string fileURL(const std::string& path) { return "file://" + path; }
    // Pixels of the logo's red.
    static int logoRedOf(const QImage& shot) {
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                // Green and blue must be low as well, or white (255, 255, 255) would count as red.
                if (qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90) ++n;
            }
        return n;
    }
    // Pixels darker than the level.
    static int inkOf(const QImage& shot, int level = 128) {
        // The comparison is strict. Pure red has a gray value of 87, so at the default level the
        // logo counts as ink too; at level 16 it does not.
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) < level) ++n;
        return n;
    }

    // As a member it exists before SetUp asks for the cache directory and is destroyed only after
    // TearDown has let go of the pane.
    testsupport::TempDir home{true};
    std::string cache;
    std::shared_ptr<UIViewController> root;
    std::shared_ptr<QMBUIVQPLInfoRightView> pane;
};

}  // namespace

TEST_F(ZXArticleWebTest, TheArticlePageGetsItsStylesheetAndLogoWithScriptsOff) {
    // SetUp never switches scripts off, so this checks the pane's own default, on which the rest
    // of the test depends.
    ASSERT_FALSE(pane->webView()->isJavaScriptEnabled());
    const std::string base = zxarticle::ArticleBaseURL();
    const std::string page =
        zxarticle::ArticlePageHTML("(2026-05-06 10:30)正文 第一段\r\n第二段", nullptr, "资讯中心--实时资讯").value();
    // The base doubles as the page's address, which is why the wait below compares location.href
    // with it.
    pane->loadHTMLString(page, base);
    ASSERT_TRUE(waitForPage(base));
    EXPECT_EQ(evaluate("document.characterSet"), "UTF-8") << "the page's gb2312 declaration does not win over the load";
    EXPECT_EQ(evaluate("document.title"), "无标题文档");
    EXPECT_EQ(evaluate("document.querySelector('.info_ti').textContent"), "资讯中心--实时资讯");
    // This reads innerText because it turns a BR into a newline; textContent would run the two
    // paragraphs together.
    EXPECT_EQ(evaluate("document.querySelector('.info_text').innerText"), "正文\u00a0第一段\n第二段") << "spaces kept as no-break spaces, line ends as breaks";
    // The stylesheet applies: the time's span is not in the text's colour.
    EXPECT_NE(evaluate("getComputedStyle(document.querySelector('.yellow')).color"),
              evaluate("getComputedStyle(document.querySelector('.info_box')).color"));
    EXPECT_EQ(evaluate("String(document.styleSheets.length)"), "1");
    // The natural size is that of the decoded picture, so a logo that was refused would answer
    // 0x0.
    EXPECT_EQ(evaluate("document.images[0].naturalWidth + 'x' + document.images[0].naturalHeight"), "40x40");
    // Drawn: the head and the text put ink on the white page, the logo its red.
    QImage shot;
    // A loaded page need not be painted yet, so the pane is grabbed again until enough pixels are
    // there. At its natural 40x40 the logo covers 1600 pixels, of which more than 400 must read as
    // red. The last grab serves both the message and the screenshot.
    EXPECT_TRUE(testsupport::processEventsUntil([&] {
        shot = paneShot();
        return inkOf(shot) > 1000 && logoRedOf(shot) > 400;
    }, kWebGuardSeconds)) << inkOf(shot) << " ink, " << logoRedOf(shot) << " red";
    testsupport::saveScreenshot(shot, "news_article_page.png");
}

TEST_F(ZXArticleWebTest, TheArticleBaseServesOnlyTheStylesheetAndTheLogo) {
    struct Row {
        std::string src;
        bool shown;
    };
    const std::string bundle = platform::Paths::bundle();
    // Without this file the rows expecting logo.png to stay hidden would pass merely because there
    // was nothing to load.
    ASSERT_TRUE(std::filesystem::exists(bundle + "/logo.png")) << "a picture of the bundle the base must not serve";
    // The query and the "./" still lead to the served logo. The last row names that same logo by
    // its file address and is refused, so what counts is the way through the base, not the
    // picture.
    const std::vector<Row> rows = {
        {"logo.gif", true},
        {"logo.png", false},
        {"./logo.gif?x=1", true},
        {"../logo.png", false},
        {"Default-Landscape.png", false},
        {fileURL(bundle + "/logo.png"), false},
        {fileURL(bundle + "/logo.gif"), false},
    };
    std::string html = "<html><body>";
    // The index in the id ties an image to its row, i0 to i6, for the check after loading.
    for (std::size_t i = 0; i < rows.size(); ++i)
        html += "<img id=\"i" + std::to_string(i) + "\" src=\"" + rows[i].src + "\">";
    html += "</body></html>";
    const std::string base = zxarticle::ArticleBaseURL();
    pane->loadHTMLString(html, base);
    ASSERT_TRUE(waitForPage(base));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].src);
        // All images have settled by now, so a width of 0 means refused, not still loading.
        EXPECT_EQ(evaluate("String(document.getElementById('i" + std::to_string(i) + "').naturalWidth > 0)"),
                  rows[i].shown ? "true" : "false");
    }
}

TEST_F(ZXArticleWebTest, ADownloadedHtmlFileShowsWithoutScriptsOrItsNeighbours) {
    // A real picture in the same directory as the page, so that a width of 0 further down comes
    // from the blocked access and not from a missing file.
    std::filesystem::copy_file(platform::Paths::bundle() + "/logo.png", cache + "/neighbour.png");
    // The Chinese parts are encoded to match the declared charset, and the heading check shows
    // that a file's own declaration is followed. The script stands after the paragraph it changes,
    // so it would find it if it ran.
    const std::string html = "<html><head><meta charset=\"gb2312\"><title>" + utf8ToGb18030("报告").value() +
                             "</title></head><body><h1>" + utf8ToGb18030("本周市场回顾").value() +
                             "</h1><p id=\"mark\">plain</p>"
                             "<script>document.getElementById('mark').textContent = 'ran';</script>"
                             "<img id=\"near\" src=\"neighbour.png\"><img id=\"far\" src=\"" +
                             fileURL(platform::Paths::bundle() + "/logo.png") + "\"></body></html>";
    // The same string is later compared with location.href, so the name must hold nothing the
    // engine escapes in a path; a space would come back as "%20" and the wait would fail.
    const std::string file = cache + "/[InfoTmp]report.html";
    testsupport::writeFile(file, html);
    pane->loadRequest(NSURLRequest{fileURL(file)});
    ASSERT_TRUE(waitForPage(fileURL(file)));
    EXPECT_EQ(evaluate("document.querySelector('h1').textContent"), "本周市场回顾");
    EXPECT_EQ(evaluate("document.getElementById('mark').textContent"), "plain") << "the page's script ran";
    // Two ways to a local file are tried: a relative name beside the page and a full file address
    // outside the cache.
    EXPECT_EQ(evaluate("String(document.getElementById('near').naturalWidth)"), "0");
    EXPECT_EQ(evaluate("String(document.getElementById('far').naturalWidth)"), "0");
}

TEST_F(ZXArticleWebTest, ADownloadedPdfShowsWithScriptsOff) {
    const std::string file = cache + "/[InfoTmp]report.pdf";
    testsupport::writeFile(file, blackSquarePdf());
    pane->loadRequest(NSURLRequest{fileURL(file)});
    ASSERT_TRUE(waitForAnswer("location.href", fileURL(file)));
    // The type shows that the pane holds the PDF itself and not an error page under the same
    // address. It says nothing about drawing, hence the pixel count that follows.
    ASSERT_TRUE(waitForAnswer("document.contentType", "application/pdf"));
    // The viewer draws the page: the black square fills a good part of the pane.
    int dark = 0;
    QImage shot;
    // Level 16 admits only near-black, so a dark grey of 50 around the page is not taken for the
    // square. A shot of 794x642 has 509,748 pixels, so more than 50,974 must be that dark. A null
    // shot gives 0 > 0 and the wait goes on.
    const bool drawn = testsupport::processEventsUntil([&] {
        shot = paneShot();
        dark = inkOf(shot, 16);
        return dark > shot.width() * shot.height() / 10;
    }, kPdfDrawnGuardSeconds);
    EXPECT_TRUE(drawn) << dark << " dark pixels of " << shot.width() << "x" << shot.height();
    testsupport::saveScreenshot(shot, "news_pdf_in_pane.png");
}
