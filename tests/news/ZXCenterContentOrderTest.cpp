// The news centre against the loopback server, with taps through the
// window and the web engine scripted so that the empty page shown before
// the next page commits late, after that page's load has started. The
// content pane still ends on the page chosen last: an article text after a
// stored report, a downloaded report after an article, a web address.
#include "ZXCenterTestSupport.h"

#include "news/QMBManagerZXLoadFiles.h"
#include "news/QMBZXArticlePage.h"
#include "shell/VQUIWebView.h"
#include "support/ScriptedWebEngine.h"

#include <QUrl>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using testsupport::ScriptedWebEngine;
using zxtest::ZXCenterTest;

namespace info = testserver::info;

namespace {

// In 财讯精选 (under 实时资讯): 0 a text, 3 the report, 4 a web address.
constexpr int kTextRow = 0;
constexpr int kReportRow = 3;
constexpr int kAddressRow = 4;
constexpr const char* kTextNeedle = "上证指数收涨0.42%";

std::string engineSpelling(const std::string& address) {
    return QUrl(QString::fromStdString(address)).toString().toStdString();
}

}  // namespace

class ZXCenterContentOrderTest : public ZXCenterTest {
protected:
    VQUIWebView* pane() const { return centre()->cards.rightView->webView(); }
    std::string shown() const { return engine.shownAddress(pane()); }
    static std::string reportPath() {
        return std::string(QMBBufferText(QMBManagerZXLoadFiles::GetTemporaryDirectory())) +
               QMBManagerZXLoadFiles::kCachePrefix + info::kReportFile;
    }
    static std::string reportAddress() { return engineSpelling(zxarticle::FileURL(reportPath())); }
    std::string textAddress() const { return engineSpelling(zxarticle::ArticleBaseURL()); }
    std::string webAddress() const {
        return "http://127.0.0.1:" + std::to_string(server.port(testserver::Channel::Info)) + "/webinfo/market.html";
    }
    // Until the page shows and the engine has nothing more under way.
    bool untilShown(const std::function<bool()>& shows) {
        return testsupport::processEventsAndClockUntil([&] { return shows() && engine.atRest(); });
    }
    bool showsText() const {
        return shown() == textAddress() && engine.shownHtml(pane()).find(kTextNeedle) != std::string::npos;
    }

    ScriptedWebEngine engine;
};

TEST_F(ZXCenterContentOrderTest, ThePageChosenLastIsShownWhenTheEmptyPageCommitsLate) {
    struct Row {
        const char* name;
        int before;         // the row shown first, at the engine's own pace
        bool storedReport;  // the report is in the news file cache
        int chosen;         // the row chosen while the empty page commits late
        std::function<bool()> shows;
    };
    const std::vector<Row> rows = {
        {"an article text after a stored report", kReportRow, true, kTextRow, [&] { return showsText(); }},
        {"a downloaded report after an article text", kTextRow, false, kReportRow,
         [&] { return shown() == reportAddress(); }},
        {"a web address after an article text", kTextRow, true, kAddressRow, [&] { return shown() == webAddress(); }},
    };
    launchApp();
    showCentre();
    tapFirstLevel(2);
    ASSERT_TRUE(settle());
    tapSecondLevel(0);
    ASSERT_TRUE(settle());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tapArticle(row.before);
        finishAnimations();
        // The loading overlay gone too: it takes the taps while it shows.
        ASSERT_TRUE(untilShown([&] {
            return !centre()->IsLoadingData() && (row.before == kTextRow ? showsText() : shown() == reportAddress());
        })) << shown();
        if (!row.storedReport) std::filesystem::remove(reportPath());
        ASSERT_EQ(std::filesystem::exists(reportPath()), row.storedReport);

        engine.script(ScriptedWebEngine::textAddress(""), ScriptedWebEngine::Outcome::CommitLate);
        tapArticle(row.chosen);
        finishAnimations();
        EXPECT_TRUE(untilShown(row.shows)) << shown();
        EXPECT_FALSE(pane()->isLoading());
        centre()->StopProcessBar();
    }
}
