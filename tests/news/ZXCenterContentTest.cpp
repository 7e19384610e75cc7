// The news centre's content pane against the loopback server, with taps
// through the window: article texts in the article page, report and page
// files through the downloader and the news file cache, web addresses with
// their loading animation, the per-stock report of the stock search, the
// late reply of a request the user moved past, and the jump from the home
// page down to the own-stock article list.
#include "ZXCenterTestSupport.h"
#include "../home/HomeTestSupport.h"
#include "../shell/DownloadMishaps.h"

#include "market/QMBCMsgWnd.h"
#include "shell/CMyTimerView.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIWebView.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/ShellPages.h"
#include "shell/VQUIWebView.h"
#include "testserver/Wire.h"

#include <QUrl>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <functional>
#include <string>
#include <vector>

using zxtest::ZXCenterTest;
using zxtest::kCentreTab;
using zxtest::kOtherTab;
using zxtest::zxStock;

namespace info = testserver::info;

namespace {

// What the engine takes to start and answer a script.
constexpr double kZXPaneGuardSeconds = testsupport::kGuardSeconds;
constexpr const char* kZXPaneText = "document.body ? document.body.innerText : ''";

// The demo account's rights with "热点聚焦" (site 11) readable too, so that
// its articles (the one without time and the one full of markup) are there.
std::string zxContentRights() {
    std::string rights = testserver::customer::kRightsText;
    const std::string unreadable = "11&热点聚焦&1028&1";
    const std::size_t at = rights.find(unreadable);
    if (at != std::string::npos) rights.replace(at, unreadable.size(), "11&热点聚焦&1028&2");
    return rights;
}

// One article row of a hand-made list: id, title, file type, file name.
struct ZXArticleRow {
    std::string id;
    std::string title;
    std::string fileType;
    std::string fileName;
};

}  // namespace

class ZXCenterContentTest : public ZXCenterTest {
protected:
    VQUIWebView* pane() const { return centre()->cards.rightView->webView(); }
    static bool engineRuns() { return platform::UIWebView::engineProblem().empty(); }

    // The page's content pane shows a page whose text holds the needle; the
    // text seen last is kept.
    bool paneShows(const std::string& needle, std::string* seen = nullptr) {
        return paneTextSoon([&needle](const std::string& text) { return text.find(needle) != std::string::npos; },
                            seen);
    }
    // The answer of a script in the pane (its text by default, spaces of
    // &nbsp; made plain) comes to pass the test.
    bool paneTextSoon(const std::function<bool(const std::string&)>& test, std::string* seen = nullptr,
                      const char* script = kZXPaneText) {
        struct Probe {
            bool pending = false;
            bool found = false;
            std::string last;
        };
        auto probe = std::make_shared<Probe>();
        VQUIWebView* web = pane();
        const bool ok = testsupport::processEventsUntil(
            [&] {
                if (!probe->found && !probe->pending) {
                    probe->pending = true;
                    web->evaluateJavaScript(script, [probe, test](const std::string& text) {
                        probe->pending = false;
                        // The article page writes spaces as &nbsp;.
                        probe->last = text;
                        for (std::size_t at = probe->last.find("\u00a0"); at != std::string::npos;
                             at = probe->last.find("\u00a0", at + 1))
                            probe->last.replace(at, 2, " ");
                        if (test(probe->last)) probe->found = true;
                    });
                }
                return probe->found;
            },
            kZXPaneGuardSeconds);
        if (seen) *seen = probe->last;
        return ok;
    }
    // The answer of a script run in the pane's page.
    std::string paneEval(const std::string& script) {
        auto answer = std::make_shared<std::optional<std::string>>();
        pane()->evaluateJavaScript(script, [answer](const std::string& text) { *answer = text; });
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return answer->has_value(); }, kZXPaneGuardSeconds))
            << script;
        return answer->value_or("");
    }
    // The local file the pane shows; "" when it shows no file.
    std::string paneFile() const {
        const QUrl url(QString::fromStdString(pane()->request().URL));
        return url.isLocalFile() ? url.toLocalFile().toStdString() : std::string();
    }
    bool paneShowsFile(const std::string& path) {
        return testsupport::processEventsUntil([&] { return paneFile() == path; }, kZXPaneGuardSeconds);
    }

    // From the menus as they stand after an appearance: the first-level row,
    // then the second-level row, down to its article list.
    void openArticleList(int firstRow, int secondRow) {
        delegate->VQPL_ChangeToTabBarByIndex(kOtherTab);
        loop->runPending();
        showCentre();
        tapFirstLevel(firstRow);
        ASSERT_TRUE(settle());
        tapSecondLevel(secondRow);
        ASSERT_TRUE(settle());
    }
    // The second-level row's list answered by hand: the server's answer to
    // the same request fails, so only this list arrives.
    void openHandMadeList(int firstRow, int secondRow, const std::string& secondSite,
                          const std::vector<ZXArticleRow>& rows) {
        delegate->VQPL_ChangeToTabBarByIndex(kOtherTab);
        loop->runPending();
        showCentre();
        tapFirstLevel(firstRow);
        ASSERT_TRUE(settle());
        info->failNext(info::treeKind(secondSite), info::kNoColumnError, info::kNoColumnMessage);
        tapSecondLevel(secondRow);
        offerList(centre()->GetRequesterKey(), rows);
        ASSERT_TRUE(settle());
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] {
            for (const auto& request : infoRequests(info::kInfoTree))
                if (request.field("HsString") == secondSite) return true;
            return false;
        })) << "the server heard the request";
        ASSERT_EQ(centre()->thirdMenuArray.size(), rows.size());
    }
    // An article list reply of Action 80 under the key, as if it had come in.
    static void offerList(std::int32_t key, const std::vector<ZXArticleRow>& rows) {
        testserver::ReplyText reply;
        reply.field("Action", "80").field("IphoneKey", std::to_string(key)).field("ErrorNo", "0");
        std::vector<std::vector<std::string>> grid;
        for (const ZXArticleRow& row : rows)
            grid.push_back({row.id, testserver::account::gbk(row.title.c_str()), "2026-12-15", "09:00", "0", "",
                            row.fileType, testserver::account::gbk(row.fileName.c_str()), "ZX" + row.id});
        reply.field("MaxCount", std::to_string(rows.size())).grid(grid);
        hometest::offerReply(true, reply.text());
    }
    // The file names the server was asked for, in order.
    std::vector<std::string> askedFiles() const {
        std::vector<std::string> names;
        for (const auto& request : infoRequests(info::kDownLoadFile)) names.push_back(request.field("filename"));
        return names;
    }
    // A stock chosen in the stock search, as the search page tells the shell.
    void chooseStock(const StockUserInfo& stock) {
        QMBUIBaseMessage::OnMsg(MSG_SEARCH_STOCK, platform::MsgParam(&stock), platform::MsgParam(0));
        loop->runPending();
    }
    static std::string cachePath(const std::string& name) {
        return std::string(QMBBufferText(QMBManagerZXLoadFiles::GetTemporaryDirectory())) +
               QMBManagerZXLoadFiles::kCachePrefix + name;
    }
    // A tap on the cancel button of the page's loading overlay.
    void cancelWaiting() {
        ASSERT_TRUE(centre()->IsLoadingData());
        platform::UIView* button = centre()->view()->viewWithTag(CMyTimerView::kCancelButtonTag);
        ASSERT_NE(button, nullptr);
        const CGRect b = button->bounds();
        const CGPoint p = button->convertPointToView(CGPointMake(b.size.width / 2, b.size.height / 2), nullptr);
        window()->sendTouch(2, platform::UITouchPhaseBegan, p);
        window()->sendTouch(2, platform::UITouchPhaseEnded, p);
        testsupport::virtualClock().advance(CMyTimerView::kCancelDelaySeconds * 2);
        ASSERT_FALSE(centre()->IsLoadingData());
    }
    std::string webBase() const { return "http://127.0.0.1:" + std::to_string(server.port(testserver::Channel::Info)); }
};

// A text article asks for its text from the first position and shows it in
// the article page: the "标题:" text under the list title, a text with its
// time under the page title, a text without ")" whole, and markup as text.
TEST_F(ZXCenterContentTest, ATextArticleIsAskedFromTheFirstPositionAndShownInTheArticlePage) {
    struct Row {
        const char* name;
        int secondRow;  // under "实时资讯": 0 财讯精选, 1 热点聚焦
        int articleRow;
        const char* id;
        std::vector<std::string> shown;
        std::vector<std::string> notShown;
    };
    const Row rows[] = {
        {"标题: after the time", 0, 0, "10001",
         {"沪指震荡收涨 成交温和放大", "2026-12-15 15:05", "上证指数收涨0.42%，深证成指涨0.67%。",
          "两市成交额较上一交易日温和放大。", "重要声明及风险提示："},
         {"标题:"}},
        {"time and lines", 0, 1, "10002",
         {"资讯中心--实时资讯", "2026-12-15 10:00", "央行今日开展1200亿元逆回购操作，\n期限7天，中标利率持平。"}, {}},
        {"no time", 1, 1, "11002", {"券商公告速览：多家券商发布月度经营数据。", "详情请见各公司公告。"},
         {"资讯中心--实时资讯"}},
        {"markup", 1, 2, "11003",
         {"<script>alert(1)</script></p><p>\"双引号\" '单引号' & 符号 <b>粗体</b>", "<img src=x onerror=alert(2)>第二行"},
         {}},
    };
    launchApp(zxContentRights().c_str());
    showCentre();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        openArticleList(2, row.secondRow);
        const std::size_t before = infoRequests(info::kInfoTree).size();
        tapArticle(row.articleRow);
        ASSERT_TRUE(settle());
        const auto asked = infoRequests(info::kInfoTree);
        ASSERT_EQ(asked.size(), before + 1);
        EXPECT_EQ(asked.back().field("HsString"), row.id);
        EXPECT_EQ(asked.back().field("StartPos"), "1");
        EXPECT_EQ(asked.back().field("MaxCount"), "1");
        EXPECT_FALSE(centre()->IsLoadingData());
        if (!engineRuns()) continue;  // no page can be read in this process
        std::string text;
        EXPECT_TRUE(paneShows(row.shown.front(), &text)) << text;
        for (const std::string& piece : row.shown) EXPECT_NE(text.find(piece), std::string::npos) << piece;
        for (const std::string& piece : row.notShown) EXPECT_EQ(text.find(piece), std::string::npos) << piece;
        EXPECT_EQ(paneEval("document.querySelectorAll('script, img[onerror], .info_text b').length"), "0");
        EXPECT_EQ(paneEval("document.querySelector('.info_text') ? 1 : 0"), "1");
    }
}

// A report or page file is downloaded once, stored in the news file cache
// and shown from there; opened again it is shown from the cache without a
// second download.
TEST_F(ZXCenterContentTest, AFileArticleIsDownloadedOnceStoredAndShownFromTheCache) {
    struct Row {
        const char* name;
        int articleRow;  // in 财讯精选
        const char* file;
        const char* pageText;  // nullptr: not a text page
        const char* contentType;
    };
    const Row rows[] = {
        {"report", 3, info::kReportFile, nullptr, "application/pdf"},
        {"page", 2, info::kArticleFile, info::kArticleTitle, "text/html"},
    };
    ASSERT_NE(info::fileContent(info::kReportFile).find('\0'), std::string::npos)
        << "the report holds zero bytes, as real ones do";
    launchApp();
    showCentre();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        openArticleList(2, 0);
        const std::string stored = cachePath(row.file);
        const std::size_t before = askedFiles().size();
        tapArticle(row.articleRow);
        EXPECT_TRUE(centre()->IsLoadingData()) << "the loading animation runs while the file comes";
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return std::filesystem::exists(stored); }));
        ASSERT_EQ(askedFiles().size(), before + 1);
        EXPECT_EQ(askedFiles().back(), row.file);
        EXPECT_EQ(testsupport::readFile(stored), info::fileContent(row.file));
        EXPECT_TRUE(paneShowsFile(stored)) << pane()->request().URL;
        ASSERT_TRUE(settle());
        if (row.pageText && engineRuns()) {
            EXPECT_TRUE(paneShows(row.pageText));
        }
        if (engineRuns()) {
            std::string type;
            EXPECT_TRUE(paneTextSoon([&row](const std::string& text) { return text == row.contentType; }, &type,
                                     "document.contentType"))
                << type << ": shown as what it is, not offered as a download";
        }

        // Another article, then the file again: the stored copy.
        tapArticle(0);
        ASSERT_TRUE(settle());
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return paneFile() != stored; }, kZXPaneGuardSeconds));
        tapArticle(row.articleRow);
        EXPECT_TRUE(centre()->IsLoadingData());
        EXPECT_TRUE(paneShowsFile(stored)) << pane()->request().URL;
        testsupport::virtualClock().advance(QMBVQPLZXCenterViewController::kStoredFileSeconds - 0.05);
        EXPECT_TRUE(centre()->IsLoadingData());
        testsupport::virtualClock().advance(0.1);
        EXPECT_FALSE(centre()->IsLoadingData());
        ASSERT_TRUE(settle());
        EXPECT_EQ(askedFiles().size(), before + 1) << "no second download";
        if (row.pageText && engineRuns()) {
            EXPECT_TRUE(paneShows(row.pageText));
        }
    }
}

// A stored copy whose name holds characters that mean something in an
// address ("#", "%", "?", spaces) is still the file shown.
TEST_F(ZXCenterContentTest, AStoredFileWithAddressCharactersInItsNameIsShown) {
    const std::vector<ZXArticleRow> list = {
        {"10001", "1215)(沪指震荡收涨 成交温和放大)(15:05", "", ""},
        {"10004", "1214)(年度投资策略报告)(17:30", "p", info::kReportFile},
        {"99401", "1215)(编号报告)(09:00", "p", "report#1.pdf"},
        {"99402", "1215)(百分比报告)(09:00", "p", "50%25off.pdf"},
        {"99403", "1215)(问号报告)(09:00", "p", "why?.pdf"},
        {"99404", "1215)(空格报告)(09:00", "h", "研报 2026.htm"},
    };
    launchApp();
    showCentre();
    openHandMadeList(2, 0, "10", list);
    // A first download runs the cache's daily clean-up, which would take the
    // copies laid down below.
    tapArticle(1);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil(
        [&] { return std::filesystem::exists(cachePath(info::kReportFile)); }));
    ASSERT_TRUE(settle());
    const std::string content = info::fileContent(info::kReportFile);
    for (std::size_t row = 2; row < list.size(); ++row) testsupport::writeFile(cachePath(list[row].fileName), content);
    for (std::size_t row = 2; row < list.size(); ++row) {
        SCOPED_TRACE(list[row].fileName);
        // From a text page each time: the engine may drop a PDF opened
        // straight over another PDF.
        tapArticle(0);
        ASSERT_TRUE(settle());
        if (engineRuns()) {
            ASSERT_TRUE(paneShows("上证指数收涨"));
        }
        tapArticle(static_cast<int>(row));
        EXPECT_TRUE(paneShowsFile(cachePath(list[row].fileName))) << pane()->request().URL;
        ASSERT_TRUE(settle());
    }
    EXPECT_EQ(askedFiles(), std::vector<std::string>{info::kReportFile}) << "every other copy was found in the cache";
}

// Every kind of file is stored under the name it is looked up by, so the
// second choice finds it: a video as ".mp4", whether its name brings the
// extension or not.
TEST_F(ZXCenterContentTest, AStoredFileOfEveryTypeIsFoundAgainWithoutASecondDownload) {
    struct Row {
        const char* name;
        int row;  // in the list below
        const char* file;
        std::string stored;
    };
    const std::vector<ZXArticleRow> list = {
        {"10001", "1215)(沪指震荡收涨 成交温和放大)(15:05", "", ""},
        {"99501", "1215)(开盘前瞻)(09:00", "v", info::kVideoFileBare},
        {"99502", "1215)(测试图卡)(09:00", "V", info::kVideoFile},
        {"10004", "1214)(年度投资策略报告)(17:30", "p", info::kReportFile},
        {"99503", "1215)(本周市场回顾)(09:00", "", info::kArticleFile},
    };
    const Row rows[] = {
        {"a video without extension", 1, info::kVideoFileBare, cachePath(std::string(info::kVideoFileBare) + ".mp4")},
        {"a video with its own", 2, info::kVideoFile, cachePath(info::kVideoFile)},
        {"a report", 3, info::kReportFile, cachePath(info::kReportFile)},
        {"a page", 4, info::kArticleFile, cachePath(info::kArticleFile)},
    };
    launchApp();
    showCentre();
    openHandMadeList(2, 0, "10", list);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t before = askedFiles().size();
        tapArticle(row.row);
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return std::filesystem::exists(row.stored); }));
        ASSERT_TRUE(settle());
        testsupport::virtualClock().advance(QMBNSBaseDownLoadFile::kEndDelay);
        EXPECT_EQ(askedFiles().size(), before + 1);
        EXPECT_TRUE(testsupport::readFile(row.stored) == info::fileContent(row.file));

        tapArticle(0);
        ASSERT_TRUE(settle());
        tapArticle(row.row);
        EXPECT_TRUE(paneShowsFile(row.stored)) << pane()->request().URL;
        testsupport::virtualClock().advance(QMBVQPLZXCenterViewController::kStoredFileSeconds + 0.1);
        ASSERT_TRUE(settle());
        EXPECT_EQ(askedFiles().size(), before + 1) << "found in the cache";
    }
}

// A file that arrives after the user gave up waiting and chose another
// article is stored under its own item and leaves the chosen one on show.
TEST_F(ZXCenterContentTest, AFileThatArrivesAfterAnotherChoiceIsStoredButNotShown) {
    struct Row {
        const char* name;
        int chosenRow;  // in 财讯精选: 0 a text, 4 a web address
        std::string shown;  // what the pane shows at the end: a page text or an address
    };
    launchApp();
    const Row rows[] = {
        {"then a web address", 4, webBase() + "/webinfo/market.html"},
        {"then a text", 1, "央行今日开展1200亿元逆回购操作"},
    };
    showCentre();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(cachePath(info::kReportFile));
        openArticleList(2, 0);
        const std::size_t before = askedFiles().size();
        tapArticle(3);  // the report
        cancelWaiting();
        tapArticle(row.chosenRow);
        ASSERT_TRUE(testsupport::processEventsAndClockUntil(
            [&] { return askedFiles().size() > before && std::filesystem::exists(cachePath(info::kReportFile)); }));
        ASSERT_TRUE(settle());
        testsupport::virtualClock().advance(QMBNSBaseDownLoadFile::kEndDelay);
        EXPECT_EQ(testsupport::readFile(cachePath(info::kReportFile)), info::fileContent(info::kReportFile));
        EXPECT_NE(paneFile(), cachePath(info::kReportFile));
        if (row.shown.rfind("http", 0) == 0) {
            EXPECT_TRUE(testsupport::processEventsUntil([&] { return pane()->request().URL == row.shown; },
                                                        kZXPaneGuardSeconds))
                << pane()->request().URL;
        } else if (engineRuns()) {
            EXPECT_TRUE(paneShows(row.shown));
        }
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::string(QMBBufferText(QMBManagerZXLoadFiles::GetTemporaryDirectory())))) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.rfind(QMBManagerZXLoadFiles::kCachePrefix, 0) != 0 || name == std::string("[InfoTmp]") + info::kReportFile ||
                        name == QMBManagerZXLoadFiles::kDateFileName)
                << "nothing else is stored: " << name;
        }
    }
}

// A download the server refuses leaves the pane empty and the animation
// stopped; a file the cache folder cannot take is reported and not shown.
TEST_F(ZXCenterContentTest, AFailedDownloadOrStoreShowsNoFileIsSaidOnceAndStopsTheAnimation) {
    struct Row {
        const char* name;
        int articleRow;
        const char* file;
        bool cacheUnwritable;
        std::vector<std::string> alerts;
    };
    const Row rows[] = {
        {"unknown file", 1, "missing_report.pdf", false, {info::kNoFileMessage}},
        {"cache folder not writable", 2, info::kReportFile, true, {QMBVQPLZXCenterViewController::kSaveFailedMessage}},
    };
    const std::vector<ZXArticleRow> list = {
        {"10001", "1215)(沪指震荡收涨 成交温和放大)(15:05", "", ""},
        {"99101", "1215)(缺失的报告)(09:00", "p", "missing_report.pdf"},
        {"99102", "1215)(年度投资策略报告)(17:30", "p", info::kReportFile},
    };
    launchApp();
    showCentre();
    const std::string folder = std::string(QMBBufferText(QMBManagerZXLoadFiles::GetTemporaryDirectory()));
    const std::string folderPath = folder.substr(0, folder.size() - 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        openHandMadeList(2, 0, "10", list);
        if (row.cacheUnwritable) {
            std::filesystem::remove_all(folderPath);
            testsupport::writeFile(folderPath, "a file where the folder was");
        }
        // A text page first, whole, so that what follows has a page to clear.
        tapArticle(0);
        ASSERT_TRUE(settle());
        if (engineRuns()) {
            ASSERT_TRUE(paneShows("上证指数收涨"));
        }
        alerts.clear();
        tapArticle(row.articleRow);
        EXPECT_TRUE(centre()->IsLoadingData()) << "the loading animation runs while the file comes";
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] {
            const auto names = askedFiles();
            return !names.empty() && names.back() == row.file && !centre()->IsLoadingData();
        }));
        EXPECT_EQ(alertMessages(), row.alerts);
        EXPECT_NE(paneFile(), cachePath(row.file));
        EXPECT_FALSE(std::filesystem::exists(cachePath(row.file)));
        if (engineRuns()) {
            std::string seen;
            EXPECT_TRUE(paneTextSoon([](const std::string& text) { return text.empty(); }, &seen)) << seen;
        }
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        if (row.cacheUnwritable) {
            std::filesystem::remove(folderPath);
            std::filesystem::create_directories(folderPath);
        }
    }
}

// Every way a report's download can bring no file is said once, with the
// server's message or the page's own word, and the animation stops; nothing
// is stored or shown.
TEST_F(ZXCenterContentTest, EveryDownloadThatBringsNoFileIsSaidOnceAndStopsTheAnimation) {
    launchApp();
    showCentre();
    // 实时资讯 → 财讯精选, whose fourth article is the annual report.
    openArticleList(2, 0);
    ASSERT_EQ(std::string(QMBBufferText(centre()->thirdMenuArray.at(3)->m_nsFileName)), info::kReportFile);
    for (const shelltest::DownloadMishapCase& c : shelltest::kDownloadMishaps) {
        SCOPED_TRACE(c.name);
        // A text article first, so that the report is chosen anew.
        tapArticle(0);
        ASSERT_TRUE(settle());
        alerts.clear();
        {
            shelltest::DownloadMishapScope scope(c.mishap, server, *info);
            tapArticle(3);
            EXPECT_TRUE(centre()->IsLoadingData()) << "the loading animation runs while the file comes";
            ASSERT_TRUE(scope.Run([&] { return !centre()->IsLoadingData(); }));
            EXPECT_EQ(scope.Asked(), c.mishap == shelltest::DownloadMishap::Refused ? 0u : 1u);
        }
        EXPECT_EQ(pageAlerts(), std::vector<std::string>{shelltest::DownloadMishapWord(
                                    c.mishap, QMBVQPLZXCenterViewController::kDownloadFailedMessage)});
        EXPECT_FALSE(centre()->IsLoadingData());
        EXPECT_FALSE(std::filesystem::exists(cachePath(info::kReportFile)));
        EXPECT_NE(paneFile(), cachePath(info::kReportFile));
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    }
    // With the server whole again the report comes.
    alerts.clear();
    tapArticle(0);
    ASSERT_TRUE(settle());
    tapArticle(3);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil(
        [&] { return std::filesystem::exists(cachePath(info::kReportFile)); }));
    EXPECT_TRUE(paneShowsFile(cachePath(info::kReportFile)));
    EXPECT_TRUE(pageAlerts().empty());
}

// A web address opens in the pane and its loading animation stops after
// 10 s, after 40 s for "金融谍报".
TEST_F(ZXCenterContentTest, AWebAddressOpensInThePaneAndItsAnimationStopsOnTime) {
    struct Row {
        const char* name;
        int secondRow;  // under "实时资讯": 0 财讯精选, 1 金融谍报在线
        int articleRow;
        const char* path;
        double seconds;
    };
    const Row rows[] = {
        {"an address", 0, 4, "/webinfo/market.html", QMBVQPLZXCenterViewController::kURLSeconds},
        {"金融谍报", 1, 0, "/webinfo/company.html", QMBVQPLZXCenterViewController::kSpyReportSeconds},
    };
    launchApp();
    showCentre();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        openArticleList(2, row.secondRow);
        const std::size_t before = infoRequests(info::kInfoTree).size() + askedFiles().size();
        tapArticle(row.articleRow);
        ASSERT_TRUE(centre()->IsLoadingData());
        const std::string address = webBase() + row.path;
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return pane()->request().URL == address; },
                                                    kZXPaneGuardSeconds))
            << pane()->request().URL;
        testsupport::virtualClock().advance(row.seconds - 0.05);
        EXPECT_TRUE(centre()->IsLoadingData()) << "just before its time";
        testsupport::virtualClock().advance(0.1);
        EXPECT_FALSE(centre()->IsLoadingData()) << "just after its time";
        EXPECT_EQ(infoRequests(info::kInfoTree).size() + askedFiles().size(), before)
            << "an address asks the information server nothing";
        // The page's own alerts; the quote side may show its own meanwhile.
        for (const auto& shown : alerts.alerts()) EXPECT_NE(shown.content.title, "提示") << shown.content.message;
    }
}

// Only http and https addresses open; any other is refused with an alert and
// the pane loads nothing.
TEST_F(ZXCenterContentTest, AnAddressThatIsNoWebAddressIsRefused) {
    const std::vector<ZXArticleRow> list = {
        {"10001", "1215)(沪指震荡收涨 成交温和放大)(15:05", "", ""},
        {"99201", "1215)(本地文件)(09:00", "u", "file:///etc/hostname"},
        {"99202", "1215)(脚本)(09:00", "u", "javascript:alert(1)"},
        {"99203", "1215)(文件服务)(09:00", "u", "ftp://127.0.0.1/a.html"},
        {"99204", "1215)(空地址)(09:00", "u", ""},
        {"99205", "1215)(无主机)(09:00", "u", "http://"},
    };
    launchApp();
    showCentre();
    openHandMadeList(2, 0, "10", list);
    for (int row = 1; row < static_cast<int>(list.size()); ++row) {
        SCOPED_TRACE(list[static_cast<std::size_t>(row)].fileName);
        alerts.clear();
        tapArticle(row);
        ASSERT_TRUE(settle());
        EXPECT_EQ(alertMessages(), std::vector<std::string>{QMBVQPLZXCenterViewController::kBadURLMessage});
        const std::string& address = list[static_cast<std::size_t>(row)].fileName;
        if (!address.empty()) {
            EXPECT_NE(pane()->request().URL, address);
        }
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    }
}

// "个股透视" opens nothing: the next article's request is the first after it.
TEST_F(ZXCenterContentTest, TheStockInsightItemOpensNothing) {
    launchApp();
    showCentre();
    openArticleList(2, 0);
    ASSERT_EQ(centre()->thirdMenuArray.at(6)->m_newscontent, QMBVQPLZXCenterViewController::kStockReportTitle);
    const std::size_t before = server.tradeRequests().size();
    tapArticle(6);
    ASSERT_TRUE(settle());
    tapArticle(1);
    ASSERT_TRUE(settle());
    const auto requests = server.tradeRequests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().action, info::kInfoTree);
    EXPECT_EQ(requests.back().field("HsString"), "10002");
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_EQ(centre()->PopoverContent(), nullptr);
}

// The "t" item opens the stock search; a chosen Shanghai or Shenzhen
// security then brings its report, an index or another market nothing, and
// before the item is chosen a stock does nothing either.
TEST_F(ZXCenterContentTest, TheStockReportItemTakesTheStockChosenInTheSearch) {
    struct Row {
        const char* name;
        StockUserInfo stock;
        const char* file;  // nullptr: ignored
    };
    const Row rows[] = {
        {"Shanghai index", zxStock(kMarketShanghai, "000001"), nullptr},
        {"Shenzhen index", zxStock(kMarketShenzhen, "399001"), nullptr},
        {"Hong Kong", zxStock(0x2100, "00700"), nullptr},
        {"Shenzhen stock", zxStock(kMarketShenzhen | 1, "000001"), "gstj_000001.pdf"},
        {"Shanghai stock", zxStock(kMarketShanghai | 1, "600000"), "gstj_600000.pdf"},
    };
    launchApp();
    showCentre();
    openArticleList(2, 0);
    ASSERT_EQ(g_pCurrentShowVC.get(), centre());
    chooseStock(zxStock(kMarketShanghai | 1, "600000"));  // no "t" item yet

    tapArticle(5);
    ASSERT_NE(centre()->pItemRetain, nullptr);
    EXPECT_NE(dynamic_cast<QMBStockQueryPage*>(centre()->PopoverContent()), nullptr) << "the stock search shows";
    const std::string stored = cachePath(std::string(info::kStockFilePrefix) + ".pdf");
    std::vector<std::string> expected;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        chooseStock(row.stock);
        if (!row.file) continue;
        expected.push_back(row.file);
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return askedFiles() == expected; }))
            << "each accepted stock asks for its report, and only those";
        const std::string code(QMBCodeText(row.stock.m_ciStockCode));
        ASSERT_TRUE(testsupport::processEventsAndClockUntil(
            [&] { return testsupport::readFile(stored) == info::stockReport(code); }));
        EXPECT_TRUE(paneShowsFile(stored)) << pane()->request().URL;
        ASSERT_TRUE(settle());
    }
    EXPECT_EQ(askedFiles(), expected);
}

// Each request goes out under a new key: a reply under the key of a request
// the user has moved past fills nothing, one under the current key fills
// the level it answers.
TEST_F(ZXCenterContentTest, OnlyAReplyUnderTheCurrentKeyFillsTheList) {
    struct Row {
        const char* name;
        bool moveOn;  // another row is tapped before the hand-made reply
        std::vector<std::string> articles;
    };
    const Row rows[] = {
        {"reply to a request the user moved past", true, {"12001", "12002"}},
        {"reply to the request in flight", false, {"99301", "99302"}},
    };
    const std::vector<ZXArticleRow> handMade = {
        {"99301", "1215)(旧回复一)(09:00", "", ""},
        {"99302", "1215)(旧回复二)(09:00", "", ""},
    };
    launchApp();
    showCentre();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        delegate->VQPL_ChangeToTabBarByIndex(kOtherTab);
        loop->runPending();
        showCentre();
        tapFirstLevel(2);
        ASSERT_TRUE(settle());
        const std::size_t before = infoRequests(info::kInfoTree).size();
        tapSecondLevel(row.moveOn ? 0 : 1);
        const std::int32_t firstKey = centre()->GetRequesterKey();
        if (row.moveOn) {
            // The user gives up waiting and chooses the other column.
            cancelWaiting();
            tapSecondLevel(1);
            ASSERT_NE(centre()->GetRequesterKey(), firstKey);
        }
        offerList(firstKey, handMade);
        ASSERT_TRUE(settle());
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] {
            const auto asked = infoRequests(info::kInfoTree);
            return asked.size() > before && asked.back().field("HsString") == "12";
        })) << "the list of the row chosen last is asked for";
        if (!row.moveOn) {
            // The server's answer to the same request comes after the
            // hand-made one and finds the level filled.
            ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !centre()->m_cBeSending; }));
        }
        EXPECT_EQ(sites(centre()->thirdMenuArray), row.articles);
        EXPECT_EQ(sites(centre()->cards.centerView2->myarray()), row.articles) << "the list column shows it";
    }
}

// The jump from the home page selects the target menus as they arrive and
// asks for the target's article list without a tap.
TEST_F(ZXCenterContentTest, TheJumpFromHomeAsksForTheTargetArticleListWithoutATap) {
    struct Row {
        const char* name;
        const char* site1;
        const char* site2;
        int firstRow;
        int secondRow;
        int action;
        const char* hsString;
        const char* stockCode;  // nullptr: no such line
        std::vector<std::string> articles;
    };
    const Row rows[] = {
        {"own stocks", "zixuan1000", "zixuan10002", 1, 1, info::kHeldStockNews, "10002", "600000,000001,",
         {"10002600000", "10002000001"}},
        {"server menu", "8", "82", 3, 1, info::kInfoTree, "82", nullptr, {"82001", "82002"}},
    };
    launchApp();
    StockUserInfoList own;
    own.push_back(std::make_unique<StockUserInfo>(zxStock(kMarketShanghai | 1, "600000")));
    own.push_back(std::make_unique<StockUserInfo>(zxStock(kMarketShenzhen | 1, "000001")));
    QMBCMsgWnd::SetUserStock(0, &own);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        delegate->VQPL_ChangeToTabBarByIndex(kOtherTab);
        loop->runPending();
        const std::size_t before = server.tradeRequests().size();
        QMBJumpToZXZhongXin jumper;
        ASSERT_TRUE(jumper.jumpToZiXunZhongXin(row.site1, row.site2, 0));
        loop->runPending();
        ASSERT_TRUE(settle());
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !centre()->thirdMenuArray.empty(); }));
        QMBVQPLZXCenterViewController* page = centre();
        EXPECT_EQ(delegate->rootTabBarController->selectedIndex(), kCentreTab);
        EXPECT_EQ(page->firstMenuSelectedRow, row.firstRow);
        EXPECT_EQ(sites(page->firstMenuArray).at(static_cast<std::size_t>(row.firstRow)), row.site1);
        EXPECT_EQ(page->secondMenuSelectedRow, row.secondRow);
        EXPECT_EQ(sites(page->secondMenuArray).at(static_cast<std::size_t>(row.secondRow)), row.site2);
        EXPECT_EQ(page->shouYeFlag, 0);
        EXPECT_FALSE(page->cards.movedCenterView2->isHidden()) << "the article list is out";
        EXPECT_EQ(sites(page->thirdMenuArray), row.articles);

        const auto requests = server.tradeRequests();
        ASSERT_GT(requests.size(), before);
        const auto& list = requests.back();
        EXPECT_EQ(list.action, row.action);
        EXPECT_EQ(list.field("HsString"), row.hsString);
        EXPECT_EQ(list.hasField("StockCode"), row.stockCode != nullptr);
        if (row.stockCode) {
            EXPECT_EQ(list.field("StockCode"), row.stockCode);
            EXPECT_EQ(list.field("Direction"), "0");
        }
        EXPECT_TRUE(alertMessages().empty());
    }
}

// The page at an article: the interface is landscape only, so a turn to
// portrait is refused and the page keeps its landscape layout. With
// QMB_SCREENSHOT_DIR set the picture is saved to be looked at.
TEST_F(ZXCenterContentTest, AnArticleInTheLandscapeInterface) {
    struct Row {
        const char* name;
        platform::UIInterfaceOrientation orientation;
        bool turns;
        const char* file;
    };
    const Row rows[] = {
        {"landscape", platform::UIInterfaceOrientationLandscapeRight, true, "zx_landscape.png"},
        {"portrait refused", platform::UIInterfaceOrientationPortrait, false, "zx_portrait_refused.png"},
    };
    // The shipped pictures, the article page's style sheet and logo.
    for (const auto& entry :
         std::filesystem::directory_iterator(testsupport::fixturePath("../../bundle"))) {
        if (entry.is_regular_file() && entry.path().filename() != "QMBSystermSetting.ini")
            std::filesystem::copy_file(entry.path(), docs.bundle() + entry.path().filename().string(),
                                       std::filesystem::copy_options::skip_existing);
    }
    launchApp();
    showCentre();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(window()->rotateToInterfaceOrientation(row.orientation), row.turns);
        loop->runPending();
        openArticleList(2, 0);
        tapArticle(1);
        ASSERT_TRUE(settle());
        testsupport::virtualClock().advance(1.0);  // the cards' slides end
        EXPECT_FALSE(centre()->cards.movedRightView->isHidden());
        EXPECT_EQ(centre()->cards.movedRightView->frame().origin.x, 170);
        EXPECT_EQ(pane()->frame().size.width, 794);
        EXPECT_EQ(pane()->frame().size.height, 642);
        if (engineRuns()) {
            EXPECT_TRUE(paneShows("央行今日开展1200亿元逆回购操作"));
        }
        const QImage picture = platform::grabScreen();
        EXPECT_GT(picture.width(), picture.height());
        testsupport::saveScreenshot(picture, row.file);
    }
}
