// The video page against the loopback server, with touches through the
// window and the scripted movie backend: the walk from the top menu to the
// videos, its failures and retries, the cache and the downloads, the type
// check, the player's load states, the pause on leaving the tab, and the
// drags of the cards and of the movie area.
#include "VideoPageTestSupport.h"
#include "../shell/DownloadMishaps.h"

#include "news/QMBManagerZXLoadFiles.h"
#include "platform/ui/UIButton.h"
#include "shell/CMyTimerView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using sptest::VideoPageTest;
using sptest::kVideoPageTab;
using sptest::kVideoOtherTab;
using sptest::kVideoPageTabs;
namespace info = testserver::info;
using platform::MPMovieLoadStatePlayable;
using platform::MPMovieLoadStateUnknown;

namespace {

// Binary mode keeps the bytes as they are stored. A file that cannot be opened gives an empty
// string, so comparing it with a clip simply fails.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

const std::vector<std::string> kVideoTitles = {"开盘前瞻", "测试图卡", "年度策略报告", "损坏的视频", "已下线的视频"};
// These are row numbers in kVideoTitles, in the order the server lists the first category. They
// are passed to tapVideo(), so a change to the list has to be matched here.
constexpr int kBareVideo = 0;
constexpr int kNamedVideo = 1;
constexpr int kReportItem = 2;
constexpr int kBrokenVideo = 3;
constexpr int kMissingVideo = 4;

}  // namespace

TEST_F(VideoPageTest, AnAppearanceWalksFromTheTopMenuThroughTheVideoEntryToTheVideos) {
    launchApp();
    showVideoTab();
    QMBVQPLSPViewController* p = page();
    ASSERT_NE(p, nullptr);
    // Each request but the first is caused by the reply before it: the empty id asks for the top
    // menu, its video entry leads to the categories, and the first category, 90, to its videos.
    EXPECT_EQ(menuRequests(), (std::vector<std::string>{"", info::kVideoMenu, "90"}));
    for (const auto& request : infoRequests(info::kInfoTree)) {
        EXPECT_EQ(request.field("MaxCount"), "1");
        EXPECT_EQ(request.field("StartPos"), "0");
        EXPECT_EQ(request.field("Volume"), "19");
    }
    EXPECT_EQ(titles(p->firstMenuArray), (std::vector<std::string>{"财经讲堂", "市场解读"}));
    EXPECT_EQ(titles(p->secondMenuArray), kVideoTitles);
    EXPECT_EQ(p->leftView()->myarray().size(), 2u);
    EXPECT_EQ(p->centerView()->myarray().size(), kVideoTitles.size());
    // The two flags tell the page which menu level a reply belongs to. Both must be down when the
    // walk ends, or a later reply would be taken for a menu.
    EXPECT_FALSE(p->isFirstMenu || p->isSecondMenu) << "later replies wait for a category";
    EXPECT_TRUE(p->movedRightView->isHidden());
    EXPECT_TRUE(infoRequests(info::kDownLoadFile).empty()) << "nothing plays by itself";
    EXPECT_TRUE(movies.calls().empty());
    EXPECT_TRUE(alertMessages().empty());
}

TEST_F(VideoPageTest, AMenuRequestTheSessionDoesNotTakeIsSaidOnceAndTheOverlayEnds) {
    launchApp();
    mgrtest::ScopedReports reports;
    // The refusing dispatcher has to be in place before the tab is shown, because the appearance
    // itself sends the first request.
    mgrtest::RefusingDispatcher* dispatcher = mgrtest::refusingInfoDispatcher();
    showVideoTab();
    QMBVQPLSPViewController* p = page();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reports.notSent(), std::vector<std::string>{"not sent on info"});
    // No reply can come for a refused request, so the overlay must end without one.
    EXPECT_FALSE(p->IsLoadingData());
    EXPECT_TRUE(menuRequests().empty());

    // Back on the tab once the session takes it, the page asks again.
    dispatcher->refuse = false;
    // The page asks when it appears, so the test leaves the tab and comes back to it to start the
    // walk again.
    delegate->VQPL_ChangeToTabBarByIndex(kVideoOtherTab);
    loop->runPending();
    showVideoTab();
    EXPECT_EQ(menuRequests(), (std::vector<std::string>{"", info::kVideoMenu, "90"}));
    // The list keeps the reports of the whole test, so one entry means the successful second walk
    // added none.
    EXPECT_EQ(reports.notSent(), std::vector<std::string>{"not sent on info"});
}

TEST_F(VideoPageTest, ATopMenuWithoutTheVideoEntryLeavesThePageEmptyWithoutAMessage) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::string> next;  // the menu asked next, none
    };
    // The entry is found by its whole title: two of the other menus contain the word 视频 and are
    // passed over. In the last case the entry's first cell, 9, becomes the next menu asked, and
    // its reply leads on to 90.
    const Case cases[] = {
        {"other menus", {"1|实时资讯|||1|", "8|视频讲座|||1|", "3|短视频|||1|"}, {}},
        {"no rows", {}, {}},
        {"the entry among others", {"1|实时资讯|||1|", "9|视频|||1|"}, {"9", "90"}},
    };
    launchApp();
    showVideoTab();
    for (const Case& c : cases) {
        // The page waits for the top menu again.
        page()->isFirstMenu = true;
        page()->isLoadSP = true;
        // The walk at launch has already asked three menus, so the case looks just at what is
        // asked after this count.
        const std::size_t before = menuRequests().size();
        answerPage("Action=80\r\nErrorNo=0\r\n", c.rows);
        // With no request expected the condition holds at once. The settle() that follows gives an
        // unwanted request the time to show up.
        testsupport::processEventsAndClockUntil([&] { return menuRequests().size() >= before + c.next.size(); });
        settle();
        EXPECT_FALSE(page()->isLoadSP) << c.name;
        const std::vector<std::string> all = menuRequests();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.next) << c.name;
        EXPECT_TRUE(alertMessages().empty()) << c.name;
    }
}

TEST_F(VideoPageTest, MenuFailuresAreRetriedOrToldAsThePartSays) {
    struct Case {
        const char* name;
        // Each pair is a kind of request and how many of them fail in a row before the server
        // answers normally.
        std::vector<std::pair<std::string, int>> failures;  // kind, times
        std::vector<std::string> empties;
        std::vector<std::string> requests;
        std::size_t categories;
        std::size_t videos;
        std::vector<std::string> alerts;
    };
    const std::string top = info::treeKind("");
    const std::string video = info::treeKind(info::kVideoMenu);
    const std::string firstCategory = info::treeKind("90");
    // The top menu is asked up to three times, and after the third failure the server's message is
    // shown. The categories are asked again after a failure, while a failed video list is told at
    // once in the page's own words. An empty answer is no failure, so it brings neither another
    // request nor an alert.
    const Case cases[] = {
        {"top menu fails once", {{top, 1}}, {}, {"", "", "9", "90"}, 2, 5, {}},
        {"top menu fails twice", {{top, 2}}, {}, {"", "", "", "9", "90"}, 2, 5, {}},
        {"top menu fails three times", {{top, 3}}, {}, {"", "", ""}, 0, 0, {"稍后再试"}},
        {"categories fail once", {{video, 1}}, {}, {"", "9", "9", "90"}, 2, 5, {}},
        {"videos fail", {{firstCategory, 1}}, {}, {"", "9", "90"}, 2, 0, {"视频:菜单加载失败!"}},
        {"no categories", {}, {video}, {"", "9"}, 0, 0, {}},
        {"no videos", {}, {firstCategory}, {"", "9", "90"}, 2, 0, {}},
    };
    for (const Case& c : cases) {
        restart();
        writeSettings(kVideoPageTabs);
        launchApp();
        // Failures are queued before the tab is shown, since showing it sends the first request.
        // Three queued failures use up all tries of the top menu.
        for (const auto& [kind, times] : c.failures)
            for (int i = 0; i < times; ++i) info->failNext(kind, -9, "稍后再试");
        for (const std::string& kind : c.empties) info->emptyNext(kind);
        delegate->VQPL_ChangeToTabBarByIndex(kVideoPageTab);
        loop->runPending();
        testsupport::processEventsAndClockUntil([&] { return menuRequests().size() >= c.requests.size(); });
        // The server has seen the last request before its reply reaches the page. This second wait
        // lets the page finish with that reply before the lists are read.
        testsupport::processEventsAndClockUntil([&] { return !page()->m_cBeSending && !page()->IsLoadingData(); });
        EXPECT_EQ(menuRequests(), c.requests) << c.name;
        EXPECT_EQ(page()->leftView()->myarray().size(), c.categories) << c.name;
        EXPECT_EQ(page()->centerView()->myarray().size(), c.videos) << c.name;
        EXPECT_EQ(alertMessages(), c.alerts) << c.name;
        EXPECT_FALSE(page()->IsLoadingData()) << c.name << ": the overlay went";
    }
}

TEST_F(VideoPageTest, OnlyErrorsOfTheMenuActionCount) {
    struct Case {
        const char* name;
        const char* fields;
        bool firstLevel;
        std::vector<std::string> alerts;
        int loadTimes;
    };
    // An error counts if its action is 80. At the top level it raises loadTimes to 1 and shows
    // nothing, because another try follows; at the video level it is told immediately. With action
    // 81 neither happens.
    const Case cases[] = {
        {"video list, action 81", "Action=81\r\nErrorNo=-3\r\n", false, {}, 0},
        {"video list, action 80", "Action=80\r\nErrorNo=-3\r\n", false, {"视频:菜单加载失败!"}, 0},
        {"top menu, action 81", "Action=81\r\nErrorNo=-3\r\n", true, {}, 0},
        {"top menu, action 80", "Action=80\r\nErrorNo=-3\r\n", true, {}, 1},
    };
    launchApp();
    showVideoTab();
    for (const Case& c : cases) {
        alerts.clear();
        page()->loadTimes = 0;
        // The flags are set by hand to make the page take the next reply for one level or the
        // other, without walking there first.
        page()->isFirstMenu = c.firstLevel;
        page()->isSecondMenu = !c.firstLevel;
        answerPage(c.fields, {});
        EXPECT_EQ(alertMessages(), c.alerts) << c.name;
        EXPECT_EQ(page()->loadTimes, c.loadTimes) << c.name;
        // Lets whatever the reply set off run to its end before the next case resets the counters.
        settle();
    }
}

TEST_F(VideoPageTest, AChosenCategoryListsItsVideosWithoutPlayingAny) {
    launchApp();
    showVideoTab();
    tapVideo(kNamedVideo);
    settleDownload();
    ASSERT_FALSE(page()->movedRightView->isHidden());
    movies.clearCalls();
    // One video has been downloaded by now. The count is kept so that the check after the new
    // category compares against it and not against zero.
    const std::size_t downloads = infoRequests(info::kDownLoadFile).size();

    tapCategory(1);
    EXPECT_EQ(menuRequests().back(), "91");
    EXPECT_EQ(titles(page()->secondMenuArray), std::vector<std::string>{"收盘点评"});
    EXPECT_EQ(page()->centerView()->myarray().size(), 1u);
    // An unchanged count together with no movie call means that the new list neither fetched nor
    // started its first video.
    EXPECT_EQ(infoRequests(info::kDownLoadFile).size(), downloads);
    EXPECT_TRUE(movies.calls().empty());
    EXPECT_EQ(page()->firstMenuSelectedRow, 1);
    // Row 1 was tapped in the old list; the new one starts at row 0 again, which also fits a list
    // of a single video.
    EXPECT_EQ(page()->secondMenuSelectedRow, 0);
}

TEST_F(VideoPageTest, AVideoIsDownloadedIntoTheCacheOnceAndPlayedFromThereAfterwards) {
    struct Case {
        const char* name;
        int category;
        int row;
        const char* serverName;
        const char* cacheName;
    };
    // The cache name is built from the server name: the prefix [InfoTmp] is put in front, a
    // missing extension becomes .mp4, and a folder is joined to the name with a hyphen, so the
    // files all lie flat in one folder.
    const Case cases[] = {
        {"name with extension", 0, kNamedVideo, info::kVideoFile, "[InfoTmp]sp_testpattern.mp4"},
        {"name without extension", 0, kBareVideo, info::kVideoFileBare, "[InfoTmp]sp_opening.mp4"},
        {"name in a folder", 1, 0, info::kVideoFileInFolder, "[InfoTmp]videos-sp_close.mp4"},
    };
    for (const Case& c : cases) {
        restart();
        writeSettings(kVideoPageTabs);
        launchApp();
        showVideoTab();
        movies.clearCalls();
        if (c.category) tapCategory(c.category);
        // The state is scripted before the tap, because the film is loaded as soon as its bytes
        // are stored and the backend must have its answer ready.
        movies.scriptLoadState(MPMovieLoadStatePlayable);
        tapVideo(c.row);
        ASSERT_TRUE(settleDownload()) << c.name;
        const auto asked = infoRequests(info::kDownLoadFile);
        ASSERT_EQ(asked.size(), 1u) << c.name;
        // The server is asked by its own name for the file; the changed name is used in the cache
        // alone.
        EXPECT_EQ(asked[0].field("filename"), c.serverName) << c.name;
        const std::string stored = cacheFolder() + c.cacheName;
        // Compared inside EXPECT_TRUE so that a failure prints the path and not the bytes of two
        // clips.
        EXPECT_TRUE(fileBytes(stored) == info::videoClip()) << c.name << ": " << stored;
        loop->runPending();
        EXPECT_EQ(movies.calls(), (std::vector<std::string>{"load " + stored, "pause"}))
            << c.name << ": loaded from the cache, paused once its state is known";

        movies.clearCalls();
        movies.scriptLoadState(MPMovieLoadStatePlayable);
        tapVideo(c.row);
        loop->runPending();
        EXPECT_EQ(infoRequests(info::kDownLoadFile).size(), 1u) << c.name << ": the stored copy is found";
        // The player already holds a film from the first tap, so it is stopped before the stored
        // copy is loaded. The rest of the sequence is the same as after a download.
        EXPECT_EQ(movies.calls(), (std::vector<std::string>{"stop", "load " + stored, "pause"})) << c.name;
        EXPECT_TRUE(alertMessages().empty()) << c.name;
    }
}

TEST_F(VideoPageTest, AVideoChosenWithinTheEndDelayOfAnEarlierReplyIsStillStoredAndPlayed) {
    // The first film is answered at once; the second's answer is held until
    // the first reply's end notice would have come.
    std::vector<testserver::TradeRequest> held;
    // The key and the request number are echoed from the request, so the same helper can answer at
    // once or long afterwards and still reach the right request.
    auto clipReply = [](const testserver::TradeRequest& r) {
        testserver::ReplyText t;
        t.field("Action", "20106").field("IphoneKey", r.field("IphoneKey")).field("Reqno", r.field("Reqno"))
            .field("ErrorNo", "0").rawGrid(info::videoClip());
        return testserver::TradeReply{t.text(), testserver::ReplyWrapping::CompressedEnciphered};
    };
    // An empty list of replies leaves the request unanswered. The held copy is answered by hand
    // once the clock has passed the first reply's end delay.
    server.setTradeHandler(info::kDownLoadFile, [&](const testserver::TradeRequest& r) {
        if (r.field("filename") == info::kVideoFile) return std::vector<testserver::TradeReply>{clipReply(r)};
        held.push_back(r);
        return std::vector<testserver::TradeReply>{};
    });
    launchApp();
    showVideoTab();
    const std::string first = cacheFolder() + "[InfoTmp]sp_testpattern.mp4";
    const std::string second = cacheFolder() + "[InfoTmp]sp_opening.mp4";
    movies.scriptLoadState(MPMovieLoadStatePlayable);
    tapVideo(kNamedVideo);
    // Waits for the file and not for the end of the download, as the overlay stays up for the end
    // delay after the bytes are stored. The test needs exactly that gap.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return std::filesystem::exists(first); }));
    loop->runPending();
    finishAnimations();
    // The user does not wait for the loading overlay: cancel, then another film.
    ASSERT_TRUE(page()->IsLoadingData());
    platform::UIView* cancel = page()->view()->viewWithTag(CMyTimerView::kCancelButtonTag);
    ASSERT_NE(cancel, nullptr);
    const CGRect b = cancel->bounds();
    tapAt(inWindow(cancel, CGPointMake(b.size.width / 2, b.size.height / 2)));
    // Gives the cancelled overlay time to go, while the check after it makes sure the second
    // choice starts without one.
    loop->advance(0.5);
    ASSERT_FALSE(page()->IsLoadingData());
    movies.clearCalls();
    movies.scriptLoadState(MPMovieLoadStatePlayable);
    tapVideo(kBareVideo);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return held.size() == 1; }));
    EXPECT_EQ(held[0].field("filename"), info::kVideoFileBare);
    // By now the time of the first reply's end notice has passed. If that notice were taken for
    // the second download, it would close the overlay and the held answer would find nobody
    // waiting.
    loop->advance(QMBNSBaseDownLoadFile::kEndDelay);
    EXPECT_TRUE(page()->IsLoadingData()) << "the second download is still under way";
    server.sendTradeReply(server.lastConnection(testserver::Channel::Info), clipReply(held[0]));
    ASSERT_TRUE(testsupport::settle());
    EXPECT_TRUE(fileBytes(second) == info::videoClip()) << "the answer reached the page";
    loop->runPending();
    // The stop belongs to the first film, which was loaded before the cancel; the load proves that
    // the late answer was stored and used.
    EXPECT_EQ(movies.calls(), (std::vector<std::string>{"stop", "load " + second, "pause"}));
    // The second reply has an end delay of its own, and the extra 0.1 carries the clock just past
    // it.
    loop->advance(QMBNSBaseDownLoadFile::kEndDelay + 0.1);
    EXPECT_FALSE(page()->IsLoadingData());
    EXPECT_TRUE(alertMessages().empty());
}

TEST_F(VideoPageTest, DownloadsThatAreNoPlayableVideoEndWithoutAFilmOrWithTheirMessage) {
    struct Case {
        const char* name;
        int row;
        bool downloadFails;
        bool cacheUnwritable;
        // Stored says whether a file reaches the cache, loaded whether the movie backend is called
        // at all. They are checked separately from the message.
        bool stored;
        bool loaded;
        std::vector<std::string> alerts;
    };
    // Broken bytes pass the type check, so they are stored and loaded, and the failure comes from
    // the player's state. The report is refused before storing. A missing file and a download
    // error bring the server's message. With an unwritable cache the player is not called, but its
    // failure word is still shown.
    const Case cases[] = {
        {"item of another type", kReportItem, false, false, false, false, {QMBVQPLSPViewController::kNotVideoMessage}},
        {"bytes that are no film", kBrokenVideo, false, false, true, true, {QMBUIVQPLSPRightView::kLoadFailedMessage}},
        {"file the server lacks", kMissingVideo, false, false, false, false, {info::kNoFileMessage}},
        {"download error", kNamedVideo, true, false, false, false, {"下载失败"}},
        {"cache folder not writable", kNamedVideo, false, true, false, false, {QMBUIVQPLSPRightView::kLoadFailedMessage}},
    };
    for (const Case& c : cases) {
        restart();
        writeSettings(kVideoPageTabs);
        launchApp();
        showVideoTab();
        movies.clearCalls();
        if (c.downloadFails) info->failNext(info::kDownLoadKind, -9, "下载失败");
        // A file where the cache folder should be: nothing can be stored in it.
        const std::string folderPath = cacheFolder().substr(0, cacheFolder().size() - 1);
        if (c.cacheUnwritable) {
            // With a plain file under the folder's name, no path below it can be created, whatever
            // rights the test runs with.
            std::filesystem::remove_all(folderPath);
            testsupport::writeFile(folderPath, "a file where the folder was");
        }
        // State zero makes a load fail at once. It matters for the broken video, the one case here
        // that gets as far as the player.
        movies.scriptLoadState(MPMovieLoadStateUnknown);
        tapVideo(c.row);
        ASSERT_TRUE(settleDownload()) << c.name;
        loop->runPending();
        // The folder is put back before the count below, since directory_iterator throws on a path
        // that is not a directory.
        if (c.cacheUnwritable) {
            std::filesystem::remove(folderPath);
            std::filesystem::create_directories(folderPath);
        }
        EXPECT_EQ(infoRequests(info::kDownLoadFile).size(), 1u) << c.name;
        std::size_t cached = 0;
        // Just the names of the demo server's videos and reports are counted, so other files in
        // the shared cache do not disturb the result.
        for (const auto& entry : std::filesystem::directory_iterator(cacheFolder()))
            if (entry.path().filename().string().rfind("[InfoTmp]sp_", 0) == 0 ||
                entry.path().filename().string().rfind("[InfoTmp]demo", 0) == 0)
                ++cached;
        EXPECT_EQ(cached, c.stored ? 1u : 0u) << c.name;
        EXPECT_EQ(!movies.calls().empty(), c.loaded) << c.name;
        EXPECT_EQ(alertMessages(), c.alerts) << c.name;
        EXPECT_FALSE(page()->IsLoadingData()) << c.name;
    }
}

// Every way a chosen film's download can bring no bytes is said once, with
// the server's message or the player's failure word, and the overlay ends;
// nothing is stored or loaded.
TEST_F(VideoPageTest, EveryDownloadThatBringsNoFilmIsSaidOnceAndEndsItsOverlay) {
    launchApp();
    showVideoTab();
    const std::string stored = cacheFolder() + "[InfoTmp]sp_testpattern.mp4";
    // The mishaps come from a shared table, so a kind added there is tried on this page too.
    for (const shelltest::DownloadMishapCase& c : shelltest::kDownloadMishaps) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        movies.clearCalls();
        {
            // The scope arranges the mishap for as long as it lives. The inner block ends it
            // before the alerts are read, so the next round starts from normal conditions.
            shelltest::DownloadMishapScope scope(c.mishap, server, *info);
            tapVideo(kNamedVideo);
            EXPECT_TRUE(page()->IsLoadingData()) << "the overlay shows while the film comes";
            ASSERT_TRUE(scope.Run([&] { return !page()->IsLoadingData(); }));
            // A refused request does not leave the session, so the server counts none. The other
            // mishaps happen after the server was asked once.
            EXPECT_EQ(scope.Asked(), c.mishap == shelltest::DownloadMishap::Refused ? 0u : 1u);
        }
        finishAnimations();
        EXPECT_EQ(pageAlerts(),
                  std::vector<std::string>{shelltest::DownloadMishapWord(c.mishap, QMBUIVQPLSPRightView::kLoadFailedMessage)});
        EXPECT_FALSE(page()->IsLoadingData());
        // A file left here, even an empty one, could be found as the stored copy at the next
        // choice, and the film would not be asked for again.
        EXPECT_FALSE(std::filesystem::exists(stored));
        EXPECT_TRUE(movies.calls().empty());
    }
    // The connection comes back for the next choice.
    alerts.clear();
    movies.scriptLoadState(MPMovieLoadStatePlayable);
    // The same video is chosen as in all the failures, which shows that none of them blocks a
    // later download.
    ASSERT_TRUE(chooseVideo(kNamedVideo));
    EXPECT_TRUE(std::filesystem::exists(stored));
}

TEST_F(VideoPageTest, AReportIsNoFilmWhetherDownloadedOrAlreadyStoredByTheNewsCentre) {
    struct Case {
        const char* name;
        bool stored;  // the news centre has kept the report in the shared cache
        std::size_t downloads;
    };
    // The stored report is read from the cache, hence no download. Both ways must meet the same
    // type check, for the news centre and this page share the folder.
    const Case cases[] = {{"downloaded", false, 1u}, {"stored", true, 0u}};
    for (const Case& c : cases) {
        restart();
        writeSettings(kVideoPageTabs);
        launchApp();
        showVideoTab();
        const std::string stored = cacheFolder() + "[InfoTmp]" + info::kReportFile;
        if (c.stored) {
            // The news centre kept it after its own clean-up of the day.
            QMBManagerZXLoadFiles().removeFilesWhenOverTime();
            testsupport::writeFile(stored, info::fileContent(info::kReportFile));
        }
        movies.clearCalls();
        // A good state is scripted on purpose: if the report were loaded by mistake, it would show
        // as a movie call and not be hidden behind a load failure.
        movies.scriptLoadState(MPMovieLoadStatePlayable);
        tapVideo(kReportItem);
        // A stored report starts no download, so there is nothing to wait for in that case.
        if (c.downloads) {
            ASSERT_TRUE(settleDownload()) << c.name;
        }
        loop->runPending();
        EXPECT_EQ(infoRequests(info::kDownLoadFile).size(), c.downloads) << c.name;
        EXPECT_TRUE(movies.calls().empty()) << c.name << ": nothing was loaded as a film";
        EXPECT_EQ(alertMessages(), std::vector<std::string>{QMBVQPLSPViewController::kNotVideoMessage}) << c.name;
        std::filesystem::remove(stored);
    }
}

TEST_F(VideoPageTest, TheTypeCheckGoesByTheRequestedLetterWhateverItsCase) {
    launchApp();
    showVideoTab();
    tapVideo(kNamedVideo);  // the video the bytes belong to
    struct Case {
        const char* type;  // none: no type
        bool accepted;
    };
    // A single letter v in either case is accepted. An empty type, no type at all and "vv" are
    // refused, so the whole text is compared and not its first letter.
    const Case cases[] = {{"v", true}, {"V", true}, {"p", false}, {"", false}, {nullptr, false}, {"vv", false}};
    // Bytes that are no film are enough here, because the check looks at the type and not at the
    // content.
    const QMBCHqDataBuffer bytes(info::kBrokenVideoBytes);
    for (const Case& c : cases) {
        alerts.clear();
        // Accepted cases store the file under this name. It is removed first, so that finding it
        // afterwards speaks for the current case.
        std::filesystem::remove(cacheFolder() + "[InfoTmp]sp_testpattern.mp4");
        const QMBCHqDataBuffer type(c.type ? c.type : "");
        // A null pointer and an empty buffer are different inputs, a reply without the type and
        // one with an empty type, and both must be handled.
        page()->OnLoadFileInSPView(&bytes, c.type ? &type : nullptr);
        const std::string name = c.type ? c.type : "(none)";
        EXPECT_EQ(std::filesystem::exists(cacheFolder() + "[InfoTmp]sp_testpattern.mp4"), c.accepted) << name;
        EXPECT_EQ(alertMessages().empty(), c.accepted) << name;
        if (!c.accepted) {
            EXPECT_EQ(alertMessages().front(), QMBVQPLSPViewController::kNotVideoMessage) << name;
        }
    }
}

TEST_F(VideoPageTest, AKnownLoadStatePausesTheFilmAndStateZeroIsToldOnceAndEitherEndsTheObservation) {
    struct Case {
        const char* name;
        unsigned state;
        std::vector<std::string> calls;
        std::vector<std::string> alerts;
    };
    // A known state pauses the film, so it waits for the user's start. State zero calls nothing on
    // the player and shows the failure word.
    const Case cases[] = {
        {"known", MPMovieLoadStatePlayable, {"pause"}, {}},
        {"zero", MPMovieLoadStateUnknown, {}, {QMBUIVQPLSPRightView::kLoadFailedMessage}},
    };
    for (const Case& c : cases) {
        restart();
        writeSettings(kVideoPageTabs);
        launchApp();
        showVideoTab();
        QMBUIVQPLSPRightView* pane = page()->rightView();
        // The path is given straight to the pane, without cache or download, and the scripted
        // backend needs no real file.
        pane->playMovieContent("/films/clip.mp4");
        platform::MPMoviePlayerController* player = pane->myPlay.get();
        EXPECT_EQ(player->controlStyle(), platform::MPMovieControlStyle::Embedded) << c.name;
        EXPECT_FALSE(player->isFullscreen()) << c.name;
        EXPECT_TRUE(player->isPrepared()) << c.name;
        EXPECT_TRUE(player->isObservingLoadState()) << c.name;
        EXPECT_TRUE(player->isObservingPlaybackFinished()) << c.name;
        // Drops the load call, so the list compared below holds just what the reported states
        // cause.
        movies.clearCalls();
        // Qt's backend tells a failure again for each error of its decoder.
        for (int i = 0; i < 3; ++i) movies.report(c.state);
        // The first report ends the observation, which is why three reports give a single pause or
        // a single alert.
        EXPECT_FALSE(player->isObservingLoadState()) << c.name;
        EXPECT_EQ(movies.calls(), c.calls) << c.name;
        EXPECT_EQ(alertMessages(), c.alerts) << c.name;
        movies.finish();
        // The playback-finished observation is separate: it outlasts the load state and ends when
        // the film is reported finished.
        EXPECT_FALSE(player->isObservingPlaybackFinished()) << c.name;
    }
}

TEST_F(VideoPageTest, NoAddressIsToldAndLoadsNothing) {
    launchApp();
    showVideoTab();
    // An empty address is caught before the player is asked to load, so the user gets the
    // no-address message and not the load failure.
    page()->rightView()->playMovieContent("");
    EXPECT_EQ(alertMessages(), std::vector<std::string>{QMBUIVQPLSPRightView::kNoAddressMessage});
    EXPECT_TRUE(movies.calls().empty());
}

TEST_F(VideoPageTest, ChoosingAnotherTabPausesThePlayingFilm) {
    launchApp();
    showVideoTab();
    movies.scriptLoadState(MPMovieLoadStatePlayable);
    tapVideo(kNamedVideo);
    ASSERT_TRUE(settleDownload());
    loop->runPending();
    finishAnimations();
    platform::MPMoviePlayerController* player = page()->rightView()->myPlay.get();
    platform::UIButton* button = player->playButton();
    ASSERT_FALSE(button->isHidden());
    const CGRect f = button->frame();
    // A frame is given in the coordinates of the superview, so its centre is converted from there
    // and not from the button itself.
    const CGPoint at = inWindow(button->superview(), CGPointMake(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2));
    // Remembered while the film is paused, so the later checks can compare titles without knowing
    // the text of either control.
    const std::string startControl = button->currentTitle();
    tapAt(at);
    ASSERT_EQ(player->playbackState(), platform::MPMoviePlaybackState::Playing);
    // The embedded controls stay over the playing film, showing the pause control.
    EXPECT_FALSE(button->isHidden());
    EXPECT_NE(button->currentTitle(), startControl);
    movies.clearCalls();

    delegate->VQPL_ChangeToTabBarByIndex(kVideoOtherTab);
    loop->runPending();
    EXPECT_EQ(player->playbackState(), platform::MPMoviePlaybackState::Paused);
    // Leaving the tab pauses exactly once, without a stop or a new load, so the film stays in the
    // player.
    EXPECT_EQ(movies.calls(), std::vector<std::string>{"pause"});
    EXPECT_EQ(button->currentTitle(), startControl) << "the start control again";
}

TEST_F(VideoPageTest, TheColumnsStartAtTheTopOfThePageAfterEveryLayout) {
    struct Case {
        const char* name;
        platform::UIInterfaceOrientation orientation;
        double height;
        bool landscape;
    };
    const Case cases[] = {
        {"landscape right", platform::UIInterfaceOrientationLandscapeRight, 642, true},
        {"landscape left", platform::UIInterfaceOrientationLandscapeLeft, 642, true},
    };
    launchApp();
    showVideoTab();
    QMBVQPLSPViewController* p = page();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window may already have the wanted orientation after the launch. The layout is then
        // checked as it stands, without a turn.
        if (window()->interfaceOrientation() != c.orientation) {
            ASSERT_TRUE(window()->rotateToInterfaceOrientation(c.orientation));
        }
        loop->runPending();
        finishAnimations();
        const double w = p->view()->bounds().size.width;
        const double centreWidth = c.landscape ? 488 : w - 230;
        EXPECT_EQ(p->movedLeftView->frame(), CGRectMake(0, 0, 230, c.height));
        EXPECT_EQ(p->leftView()->frame(), CGRectMake(0, 0, 230, c.height));
        EXPECT_EQ(p->movedCenterView->frame(), CGRectMake(230, 0, centreWidth, c.height));
        EXPECT_EQ(p->centerView()->frame(), CGRectMake(0, 0, centreWidth, c.height));
        // This is the player card's place before a video is chosen. After a choice it moves to the
        // edge of the video card instead.
        EXPECT_EQ(p->movedRightView->frame().origin, CGPointMake(c.landscape ? 597 : w - 30, 0));
        EXPECT_EQ(p->movedRightView->frame().size.height, c.height);
        // The pane starts 30 inside its card. That is why a resting card lies 30 left of the video
        // card's edge: with the edge at 230 + 488 = 718 the card is at 688 and the pane begins at
        // 718.
        EXPECT_EQ(p->rightView()->frame(), CGRectMake(30, 0, centreWidth, c.height));
    }
}

// A tab past the seventh is shown through the More list, under its bar
// (in a tab of its own the bar is hidden and the columns start at the top).
TEST_F(VideoPageTest, BehindTheMoreListTheColumnsStartBelowItsBar) {
    writeSettings(
        "\n[FirstPageOrder]\nPageIDList=Q0|Q1|Q2|Q3|Q4|Q5|Q6|Video\nQ0=1|||行情0|1|\nQ1=1|||行情1|1|\n"
        "Q2=1|||行情2|1|\nQ3=1|||行情3|1|\nQ4=1|||行情4|1|\nQ5=1|||行情5|1|\nQ6=1|||行情6|1|\n"
        "Video=400000|||朔禾视频|1|\n");
    launch(0);
    // Tabs count from 0. The seven quote pages take 0 to 6, so the video page, listed last, is 7
    // and falls behind the More list.
    constexpr int kBehindMore = 7;
    delegate->VQPL_ChangeToTabBarByIndex(kBehindMore);
    loop->runPending();
    auto* p = dynamic_cast<QMBVQPLSPViewController*>(tabPage(kBehindMore));
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->navigationController(), nullptr);
    // The bar must really be showing; otherwise the columns would rightly start at 0 and the check
    // below would test the wrong layout.
    ASSERT_FALSE(p->navigationController()->isNavigationBarHidden());
    for (platform::UIView* column : {p->movedLeftView.get(), p->movedCenterView.get(), p->movedRightView.get()})
        EXPECT_EQ(column->frame().origin.y, 64);
}

TEST_F(VideoPageTest, ChoosingAVideoSlidesTheCardsAndARotationPutsThemBack) {
    launchApp();
    showVideoTab();
    QMBVQPLSPViewController* p = page();
    EXPECT_EQ(p->movedCenterView->frame().origin.x, 230);
    EXPECT_EQ(p->movedRightView->frame().origin.x, 597);
    // The report is no film, yet choosing it slides the cards. The slide follows the choice, not a
    // successful load, so this test needs no playable clip.
    ASSERT_TRUE(chooseVideo(kReportItem));
    EXPECT_EQ(p->movedCenterView->frame().origin.x, 48);
    EXPECT_FALSE(p->movedRightView->isHidden());
    EXPECT_EQ(p->movedRightView->frame().origin.x, 48 + 488 - 30);
    // The two flags change places after a choice: the video card stops following drags of its own
    // and the player card takes over.
    EXPECT_FALSE(p->isCenterViewMove);
    EXPECT_TRUE(p->isCenterView2Move);

    struct Case {
        platform::UIInterfaceOrientation orientation;
        double playerX;
        double frameWidth;
    };
    // Both orientations give 488 + 18 = 506, the same place as 48 + 488 - 30 after a choice.
    const Case cases[] = {
        {platform::UIInterfaceOrientationLandscapeLeft, 488 + 18, 462},
        {platform::UIInterfaceOrientationLandscapeRight, 488 + 18, 462},
    };
    for (const Case& c : cases) {
        // Half way through a drag of the player card, the device turns: the
        // cards are put back for the orientation.
        const CGPoint onCaption = inWindow(p->rightView(), CGPointMake(200, 60));
        // The last argument leaves the finger down, so the rotation arrives in the middle of the
        // drag.
        drag(onCaption, CGPointMake(onCaption.x + 150, onCaption.y), 10, false);
        // Without this the turn could pass on a card that had not moved and would show nothing
        // about putting it back.
        ASSERT_NE(p->movedRightView->frame().origin.x, c.playerX) << c.orientation;
        ASSERT_TRUE(window()->rotateToInterfaceOrientation(c.orientation));
        loop->runPending();
        finishAnimations();
        EXPECT_EQ(p->movedCenterView->frame().origin.x, 48) << c.orientation;
        EXPECT_EQ(p->movedRightView->frame().origin.x, c.playerX) << c.orientation;
        EXPECT_EQ(p->rightView()->movieBackgroundView->frame().size.width, c.frameWidth) << c.orientation;
        // Ends the touch that the drag left open. Otherwise the next case would begin a second
        // touch under the same number.
        window()->sendTouch(1, platform::UITouchPhaseEnded, CGPointMake(onCaption.x + 150, onCaption.y));
        finishAnimations();
    }
}

TEST_F(VideoPageTest, DraggingTheVideoCardFarRightHidesThePlayerCardAndPausesTheFilm) {
    launchApp();
    showVideoTab();
    QMBVQPLSPViewController* p = page();
    movies.scriptLoadState(MPMovieLoadStatePlayable);
    tapVideo(kNamedVideo);
    ASSERT_TRUE(settleDownload());
    loop->runPending();
    finishAnimations();
    // Started directly, so that the pause at the end has a playing film to act on; loading alone
    // leaves it paused.
    p->rightView()->myPlay->play();
    ASSERT_EQ(p->movedCenterView->frame().origin.x, 48);
    ASSERT_EQ(p->movedRightView->frame().origin.x, 506);

    // The player card dragged right pulls the video card along; let go with
    // the video card home at 230, the video card follows drags again.
    const CGPoint onCaption = inWindow(p->rightView(), CGPointMake(200, 60));
    window()->sendTouch(1, platform::UITouchPhaseBegan, onCaption);
    CGPoint at = CGPointMake(onCaption.x + 0.5, onCaption.y);
    window()->sendTouch(1, platform::UITouchPhaseMoved, at);  // the first move only sets where steps start
    // 13 steps of 14 make 182, which is exactly the way of the video card from 48 home to 230. The
    // player card goes from 506 to 688 by the same amount.
    for (int i = 0; i < 13; ++i) {
        loop->advance(0.01);
        at.x += 14;
        window()->sendTouch(1, platform::UITouchPhaseMoved, at);
    }
    window()->sendTouch(1, platform::UITouchPhaseEnded, at);
    finishAnimations();
    ASSERT_EQ(p->movedCenterView->frame().origin.x, 230);
    EXPECT_EQ(p->movedRightView->frame().origin.x, 230 + 488 - 30);
    // With the video card home the flags are as before the choice, so the next drag moves the
    // video card itself.
    EXPECT_TRUE(p->isCenterViewMove);
    EXPECT_FALSE(p->isCenterView2Move);
    EXPECT_FALSE(p->movedRightView->isHidden());

    // Now the video card itself, right past 532: the player card goes and
    // the film pauses.
    movies.clearCalls();
    const CGPoint onVideos = inWindow(p->centerView(), CGPointMake(100, 400));
    drag(onVideos, CGPointMake(onVideos.x + 320, onVideos.y), 16);  // 300 after the first move: 530
    EXPECT_FALSE(p->movedRightView->isHidden()) << "two points short";
    // 340 in 16 steps is 21.25 a step. The first only sets the start, so 15 steps move the card by
    // 318.75, from 230 to 548.75 and past 532.
    drag(onVideos, CGPointMake(onVideos.x + 340, onVideos.y), 16);
    finishAnimations();
    EXPECT_TRUE(p->movedRightView->isHidden());
    // With the player card gone no video counts as chosen any more, so the remembered row is
    // cleared.
    EXPECT_EQ(p->centerView()->m_preSelectRow, -1);
    EXPECT_EQ(p->movedCenterView->frame().origin.x, 230) << "the card slides home";
    // Two drags were made and one pause is recorded: the drag that stopped short left the film
    // alone.
    EXPECT_EQ(movies.calls(), std::vector<std::string>{"pause"});
    EXPECT_EQ(p->rightView()->myPlay->playbackState(), platform::MPMoviePlaybackState::Paused);
}

TEST_F(VideoPageTest, AVideoCardDraggedShortOfTheMarkKeepsThePlayerCard) {
    launchApp();
    showVideoTab();
    QMBVQPLSPViewController* p = page();
    const CGPoint onVideos = inWindow(p->centerView(), CGPointMake(100, 400));
    struct Case {
        const char* name;
        double dx;
        bool separates;
    };
    // The first move only sets where the steps start: a 20-step drag moves
    // the card by 19/20 of it.
    const Case cases[] = {{"short of 532", 300, false}, {"past 532", 320, true}};
    for (const Case& c : cases) {
        // The card is hidden until a video is chosen, so it is shown by hand here instead of
        // choosing one, which would slide the cards.
        p->movedRightView->setHidden(false);
        // The finger stays down, since the player card has to go while the drag is still running
        // and not at the release.
        drag(onVideos, CGPointMake(onVideos.x + c.dx, onVideos.y), 20, false);
        EXPECT_EQ(p->movedRightView->isHidden(), c.separates) << c.name;
        if (!c.separates) {
            // During the drag the gap is 32; at rest it is 30, as the other tests check.
            EXPECT_EQ(p->movedRightView->frame().origin.x,
                      p->movedCenterView->frame().origin.x + p->movedCenterView->frame().size.width - 32)
                << c.name << ": the player card rides at the video card's edge";
        }
        window()->sendTouch(1, platform::UITouchPhaseEnded, CGPointMake(onVideos.x + c.dx, onVideos.y));
        finishAnimations();
        // Released on either side of the mark, the video card returns home. The mark decides about
        // the player card alone.
        EXPECT_EQ(p->movedCenterView->frame().origin.x, 230) << c.name;
    }
}

TEST_F(VideoPageTest, ASmallRightDragOfTheVideoCardSpringsItBackWithThePlayerCardShown) {
    launchApp();
    showVideoTab();
    QMBVQPLSPViewController* p = page();
    ASSERT_TRUE(chooseVideo(kReportItem));
    const CGPoint onVideos = inWindow(p->centerView(), CGPointMake(100, 400));
    // The video card does not follow after a choice: the player card does,
    // and pulls the video card along once it reaches it.
    drag(onVideos, CGPointMake(onVideos.x + 100, onVideos.y));
    finishAnimations();
    EXPECT_FALSE(p->movedRightView->isHidden());
    // The gap between the cards is checked and not their places, so the test holds wherever the
    // release lets them come to rest.
    EXPECT_EQ(p->movedRightView->frame().origin.x,
              p->movedCenterView->frame().origin.x + p->movedCenterView->frame().size.width - 30);
}

TEST_F(VideoPageTest, DraggingTheMovieAreaUpBringsTheCaptionInFrontAndItSpringsBack) {
    launchApp();
    showVideoTab();
    QMBVQPLSPViewController* p = page();
    ASSERT_TRUE(chooseVideo(kReportItem));
    QMBUIVQPLSPRightView* pane = p->rightView();
    // Later subviews are drawn in front, so a greater index means nearer to the user. A view that
    // is not in the pane gives -1.
    auto indexOf = [&](const platform::UIView* view) {
        const auto& views = pane->subviews();
        for (std::size_t i = 0; i < views.size(); ++i)
            if (views[i].get() == view) return static_cast<int>(i);
        return -1;
    };
    // The caption starts behind the movie area. If it were already in front, the drag could not be
    // seen to bring it forward.
    ASSERT_LT(indexOf(pane->spExplainView.get()), indexOf(pane->movieBackgroundView.get()));
    const double x0 = p->movedRightView->frame().origin.x;

    struct Case {
        const char* name;
        double up;
        bool captionInFront;
    };
    const Case cases[] = {{"5 points", 5, false}, {"12 points", 12, true}};
    for (const Case& c : cases) {
        // A longer drag brings the caption forward, so it is sent back before each case and the
        // order checked below is the work of this drag.
        pane->sendSubviewToBack(pane->spExplainView.get());
        // Steps mostly upward, each a point to the side, on the picture
        // frame's edge (not on the player's button).
        const CGPoint start = inWindow(pane->movieBackgroundView.get(), CGPointMake(200, 5));
        // Three steps, each one point aside and a third of the way up: 12 points make steps of 4
        // up against 1 aside, so the vertical part prevails. The finger stays down for the checks
        // during the drag.
        drag(start, CGPointMake(start.x + 3, start.y - c.up), 3, false);
        // Both lengths move the movie area up from 155, but just the 12-point drag changes which
        // view is in front.
        EXPECT_LT(pane->movieBackgroundView->frame().origin.y, 155) << c.name;
        EXPECT_EQ(indexOf(pane->spExplainView.get()) > indexOf(pane->movieBackgroundView.get()), c.captionInFront)
            << c.name;
        window()->sendTouch(1, platform::UITouchPhaseEnded, CGPointMake(start.x + 3, start.y - c.up));
        finishAnimations();
        EXPECT_EQ(pane->movieBackgroundView->frame().origin.y, 155) << c.name;
        EXPECT_EQ(p->movedRightView->frame().origin.x, x0) << c.name << ": a vertical drag moves no card";
        // The pane and the page each keep such a flag. Both must be up again after the release, or
        // the next drag in either of them would be ignored.
        EXPECT_TRUE(pane->isBegin) << c.name;
        EXPECT_TRUE(p->isBegin) << c.name << ": the page's drag gate is open again";
    }
}
