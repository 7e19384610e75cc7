// The plain news centre made the news tab by its start option, against the
// loopback server, with taps through the window: the walk down from the
// menu, two-level mode, the up and down buttons at the ends, links, files
// and the PDF file, the stock report through the stock search, error
// replies, and the layouts per orientation and in full screen.
#include "ZXCenterTestSupport.h"
#include "../home/HomeTestSupport.h"
#include "../shell/DownloadMishaps.h"

#include "news/QMBUIZXCenterViewController.h"
#include "news/QMBZXArticlePage.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIWebView.h"
#include "shell/QMBUIBaseMessage.h"
#include "testserver/Wire.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::NSIndexPath;
using zxtest::ZXCenterTest;
using zxtest::kCentreTab;
using zxtest::kOtherTab;
using zxtest::zxStock;

namespace info = testserver::info;

namespace {

constexpr double kPlainPaneSeconds = testsupport::kGuardSeconds;

// One row of a hand-made list: id, title, node flag, file type, file name.
struct PlainRow {
    std::string id;
    std::string title;
    std::string node;
    std::string fileType;
    std::string fileName;
};

std::string plainFrameText(CGRect r) {
    return std::to_string(static_cast<int>(r.origin.x)) + "," + std::to_string(static_cast<int>(r.origin.y)) + "," +
           std::to_string(static_cast<int>(r.size.width)) + "," + std::to_string(static_cast<int>(r.size.height));
}

}  // namespace

class ZXPlainCentreTest : public ZXCenterTest {
protected:
    void SetUp() override {
        ZXCenterTest::SetUp();
        InstallPlainNewsTab();
    }

    QMBUIZXCenterViewController* plain() const {
        return dynamic_cast<QMBUIZXCenterViewController*>(tabPage(kCentreTab));
    }
    bool settlePlain() {
        return testsupport::processEventsAndClockUntil(
            [&] { return plain() && !plain()->m_cBeSending && !plain()->IsLoadingData(); });
    }
    void showPlain() {
        delegate->VQPL_ChangeToTabBarByIndex(kCentreTab);
        loop->runPending();
        ASSERT_TRUE(settlePlain());
    }
    std::vector<std::string> treeAsked() const {
        std::vector<std::string> out;
        for (const auto& request : infoRequests(info::kInfoTree)) out.push_back(request.field("HsString"));
        return out;
    }
    // A finger down and up in the middle of the view.
    void tapView(platform::UIView* target) {
        ASSERT_NE(target, nullptr);
        const CGRect b = target->bounds();
        const CGPoint p =
            target->convertPointToView(CGPointMake(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2), nullptr);
        window()->sendTouch(1, platform::UITouchPhaseBegan, p);
        window()->sendTouch(1, platform::UITouchPhaseEnded, p);
        loop->runPending();
    }
    void tapTableRow(platform::UITableView* table, int row) {
        ASSERT_NE(table, nullptr);
        table->layoutIfNeeded();
        platform::UITableViewCell* cell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
        ASSERT_NE(cell, nullptr) << "row " << row << " is on screen";
        tapView(cell);
    }
    void tapMenu(int row) { tapTableRow(plain()->leftView->leftTableV.get(), row); }
    void tapCentre(int row) { tapTableRow(plain()->centerView->centerTableV.get(), row); }
    void tapSubList(int row) { tapTableRow(plain()->centerView1->centerTableV.get(), row); }

    // The alerts shown since the last call, each closed.
    std::vector<std::string> takeAlerts() {
        std::vector<std::string> out = alertMessages();
        out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::min(m_seenAlerts, out.size())));
        m_seenAlerts += out.size();
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        loop->runPending();
        return out;
    }

    // A list reply of Action 80 under the page's current key.
    void offerRows(const std::vector<PlainRow>& rows) {
        testserver::ReplyText reply;
        reply.field("Action", "80")
            .field("IphoneKey", std::to_string(plain()->GetRequesterKey()))
            .field("ErrorNo", "0")
            .field("MaxCount", std::to_string(rows.size()));
        std::vector<std::vector<std::string>> grid;
        for (const PlainRow& row : rows)
            grid.push_back({row.id, testserver::account::gbk(row.title.c_str()), "2026-12-15", "09:00", row.node, "",
                            row.fileType, row.fileName});
        reply.grid(grid);
        hometest::offerReply(true, reply.text());
        loop->runPending();
    }

    platform::UIWebView* pane() const { return plain()->rightView->tvContent.get(); }
    static bool engineRuns() { return platform::UIWebView::engineProblem().empty(); }
    // The pane's page text comes to hold the needle.
    bool paneShows(const std::string& needle) {
        auto found = std::make_shared<bool>(false);
        auto pending = std::make_shared<bool>(false);
        return testsupport::processEventsUntil(
            [&] {
                if (!*found && !*pending) {
                    *pending = true;
                    pane()->evaluateJavaScript("document.body ? document.body.innerText : ''",
                                               [found, pending, needle](const std::string& text) {
                                                   *pending = false;
                                                   if (text.find(needle) != std::string::npos) *found = true;
                                               });
                }
                return *found;
            },
            kPlainPaneSeconds);
    }
    std::string paneURL() const { return pane()->request().URL; }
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
    bool paneAt(const std::string& address) {
        return testsupport::processEventsUntil([&] { return paneURL() == address; }, kPlainPaneSeconds);
    }
    static std::string pdfPath() {
        return std::string(QMBBufferText(QMBUIZXCenterViewController::GetTemporaryDirectory())) + "[InfoTmp]Tmp.pdf";
    }

private:
    std::size_t m_seenAlerts = 0;
};

// Shown, the page asks for the menu, opens its first entry's list, that
// list's first entry (a column) and its first article, and shows the
// article; the sub-column list stands where the content pane would.
TEST_F(ZXPlainCentreTest, TheShownPageWalksFromTheMenuDownToTheFirstArticle) {
    launchApp();
    showPlain();
    QMBUIZXCenterViewController* page = plain();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(treeAsked(), (std::vector<std::string>{"", "1", "10", "10001"}));
    EXPECT_EQ(infoRequests(info::kInfoTree).back().field("StartPos"), "1") << "the article from its first position";
    EXPECT_EQ(sites(page->firstArray), (std::vector<std::string>{"1", "8", "3", "5", "0", "9"})) << "no rights filter";
    EXPECT_EQ(sites(page->secondArray), (std::vector<std::string>{"10", "11", "12"}));
    ASSERT_EQ(page->centerArray.size(), 7u);
    EXPECT_EQ(page->centerArray[0]->m_newscontent, "1215)(沪指震荡收涨 成交温和放大)(15:05");
    EXPECT_EQ(page->reflushType, QMBUIZXCenterViewController::kReflushContent);
    EXPECT_EQ(page->centernum, 1);
    EXPECT_EQ(page->isTwoIndex, 0);
    EXPECT_EQ(page->centerView->navBarLabel->text(), "实时资讯");
    EXPECT_EQ(page->leftView->myarray().size(), 6u);
    EXPECT_EQ(page->leftView->leftTableV->numberOfRowsInSection(0), 15) << "at least 15 menu rows";
    EXPECT_EQ(page->centerView1->centerTableV->numberOfRowsInSection(0), 20) << "at least 20 list rows";
    EXPECT_FALSE(page->centerView1->isHidden());
    EXPECT_TRUE(page->rightView->isHidden()) << "landscape: the sub-column list takes the right";
    platform::UITableView* list = page->centerView1->centerTableV.get();
    list->layoutIfNeeded();
    for (const int row : {0, 6, 7, 9}) {
        platform::UITableViewCell* cell = list->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
        ASSERT_NE(cell, nullptr) << row;
        platform::UIView* accessory = cell->viewWithTag(QMBUIInfoCenterView::kAccessoryTag + row);
        ASSERT_NE(accessory, nullptr) << row;
        EXPECT_EQ(accessory->isHidden(), row >= 7) << "the accessory of row " << row;
        EXPECT_EQ(cell->textLabel()->text().empty(), row >= 7) << row;
    }
    if (engineRuns()) {
        EXPECT_TRUE(paneShows("上证指数收涨0.42%")) << "the article's body";
    }

    // Shown again with a menu, it asks for nothing.
    delegate->VQPL_ChangeToTabBarByIndex(kOtherTab);
    loop->runPending();
    showPlain();
    EXPECT_EQ(treeAsked().size(), 4u);
}

// Rows past a list are blank and choose nothing; an entry row chooses.
TEST_F(ZXPlainCentreTest, AMenuRequestTheSessionDoesNotTakeIsSaidOnceAndTheOverlayEnds) {
    launchApp();
    mgrtest::ScopedReports reports;
    mgrtest::RefusingDispatcher* dispatcher = mgrtest::refusingInfoDispatcher();
    showPlain();
    ASSERT_NE(plain(), nullptr);
    EXPECT_EQ(reports.notSent(), std::vector<std::string>{"not sent on info"});
    EXPECT_FALSE(plain()->IsLoadingData());
    EXPECT_TRUE(treeAsked().empty());

    dispatcher->refuse = false;
    delegate->VQPL_ChangeToTabBarByIndex(kOtherTab);
    loop->runPending();
    showPlain();
    EXPECT_EQ(treeAsked(), (std::vector<std::string>{"", "1", "10", "10001"})) << "asked again when shown again";
    EXPECT_EQ(reports.notSent(), std::vector<std::string>{"not sent on info"});
}

TEST_F(ZXPlainCentreTest, RowsPastTheMenuAreBlankAndChooseNothing) {
    launchApp();
    showPlain();
    const std::size_t before = treeAsked().size();
    platform::UITableView* table = plain()->leftView->leftTableV.get();
    table->layoutIfNeeded();
    platform::UITableViewCell* blank = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(7, 0));
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->textLabel()->text(), "");
    tapMenu(7);
    EXPECT_EQ(treeAsked().size(), before);
    EXPECT_EQ(plain()->fSelectRow, 0);
    tapMenu(1);
    ASSERT_TRUE(settlePlain());
    EXPECT_EQ(plain()->fSelectRow, 1);
    const auto asked = treeAsked();
    ASSERT_GT(asked.size(), before);
    EXPECT_EQ(asked[before], "8");
    EXPECT_EQ(sites(plain()->secondArray), (std::vector<std::string>{"80", "81", "82"}));
    EXPECT_EQ(plain()->centerView->navBarLabel->text(), "朔禾视点");
}

// A centre list whose first entry is an article puts the page in
// two-level mode: the centre list's articles open in the content pane
// beside it; a file entry chosen there asks for nothing.
TEST_F(ZXPlainCentreTest, ACentreListOfArticlesOpensThemBesideIt) {
    info->failNext(info::treeKind("1"), info::kNoColumnError, info::kNoColumnMessage);
    launchApp();
    showPlain();
    QMBUIZXCenterViewController* page = plain();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(treeAsked(), (std::vector<std::string>{"", "1"}));
    EXPECT_TRUE(page->secondArray.empty()) << "the error reply fills nothing";
    EXPECT_EQ(page->centernum, 0);
    EXPECT_FALSE(page->IsLoadingData());

    offerRows({{"11001", "新能源板块午后走强", "0", "", ""},
               {"10002", "央行开展逆回购操作", "0", "", ""},
               {"10004", "年度投资策略报告", "0", "p", info::kReportFile}});
    ASSERT_TRUE(settlePlain());
    EXPECT_EQ(page->isTwoIndex, 1);
    EXPECT_EQ(treeAsked().back(), "11001");
    EXPECT_FALSE(page->centerView->isHidden());
    EXPECT_FALSE(page->rightView->isHidden());
    EXPECT_TRUE(page->centerView1->isHidden());
    EXPECT_EQ(page->rightView->frame().origin.x, 554);
    if (engineRuns()) {
        EXPECT_TRUE(paneShows("新能源板块午后走强")) << "the titled article under the list's title";
    }

    tapCentre(1);
    ASSERT_TRUE(settlePlain());
    EXPECT_EQ(treeAsked().back(), "10002");
    EXPECT_EQ(page->sSelectRow, 1);
    if (engineRuns()) {
        EXPECT_TRUE(paneShows("中标利率持平"));
    }

    const std::size_t before = treeAsked().size();
    tapCentre(2);
    ASSERT_TRUE(settlePlain());
    EXPECT_EQ(treeAsked().size(), before) << "a file entry in the centre list asks for nothing";
    EXPECT_TRUE(askedFiles().empty());

    // The content pane's buttons step the centre list.
    tapView(page->rightView->upButton.get());
    ASSERT_TRUE(settlePlain());
    EXPECT_EQ(page->sSelectRow, 1);
    EXPECT_EQ(treeAsked().back(), "10002");
}

// The up and down buttons of the three panes at the ends of their lists
// alert and ask for nothing; between the ends they step.
TEST_F(ZXPlainCentreTest, UpAndDownAtTheEndsAlertAndStepOtherwise) {
    enum Pane { kCentre, kSubList, kContent, kMenuRow, kSubRow, kBack };
    struct Step {
        const char* name;
        Pane pane;
        bool up;
        int row;  // for the row taps
        std::vector<std::string> alerts;
        std::vector<std::string> asked;  // the tree requests it adds
    };
    const Step steps[] = {
        {"menu 高层内参", kMenuRow, false, 2, {}, {"3", "30", "30001"}},
        {"sub-column pane up at the first centre row", kSubList, true, 0, {"已经是第一页"}, {}},
        {"sub-column pane down to the next centre row", kSubList, false, 0, {}, {"31", "31001"}},
        {"sub-column pane down at the last centre row", kSubList, false, 0, {"已经是最后一页"}, {}},
        {"the first article, full screen", kSubRow, false, 0, {}, {"31001"}},
        {"content pane up at the first article", kContent, true, 0, {"已经是第一页"}, {}},
        {"content pane down to the report file", kContent, false, 0, {}, {}},
        {"content pane down at the last entry", kContent, false, 0, {"已经是最后一页！"}, {}},
        {"back out of full screen", kBack, false, 0, {}, {}},
        {"centre pane up to the menu row before", kCentre, true, 0, {}, {"8", "80", "80001"}},
        {"centre pane up to the first menu row", kCentre, true, 0, {}, {"1", "10", "10001"}},
        {"centre pane up at the first menu row", kCentre, true, 0, {"已经是第一页"}, {}},
        {"centre pane down with no further page", kCentre, false, 0, {"已经是最后一页"}, {}},
    };
    launchApp();
    showPlain();
    QMBUIZXCenterViewController* page = plain();
    ASSERT_NE(page, nullptr);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::size_t before = treeAsked().size();
        switch (step.pane) {
        case kCentre: tapView((step.up ? page->centerView->upButton : page->centerView->downButton).get()); break;
        case kSubList: tapView((step.up ? page->centerView1->upButton : page->centerView1->downButton).get()); break;
        case kContent: tapView((step.up ? page->rightView->upButton : page->rightView->downButton).get()); break;
        case kMenuRow: tapMenu(step.row); break;
        case kSubRow: tapSubList(step.row); break;
        case kBack: tapView(page->rightView->backButton.get()); break;
        }
        ASSERT_TRUE(settlePlain());
        EXPECT_EQ(takeAlerts(), step.alerts);
        const auto asked = treeAsked();
        EXPECT_EQ(std::vector<std::string>(asked.begin() + static_cast<std::ptrdiff_t>(before), asked.end()),
                  step.asked);
    }
    EXPECT_EQ(page->fSelectRow, static_cast<int>(page->firstArray.size()) - 1) << "the last menu row after the down button";
    EXPECT_EQ(askedFiles(), std::vector<std::string>{info::kReportFile}) << "the stepped-to report";
}

// A link of the sub-column list opens in the content pane, full screen,
// when it is an http or https address; any other address opens nothing.
// The content pane's down button steps to the next link.
TEST_F(ZXPlainCentreTest, OnlyWebAddressesOpenAsLinks) {
    const std::string web = "http://127.0.0.1:" + std::to_string(server.port(testserver::Channel::Info));
    struct Link {
        const char* name;
        std::string type;
        std::string address;
        bool opens;
    };
    const Link links[] = {
        {"a local file", "u", "file:///etc/passwd", false},
        {"a script", "u", "javascript:alert(document.cookie)", false},
        {"another scheme", "U", "ftp://127.0.0.1/x", false},
        {"http", "u", web + "/webinfo/market.html", true},
        {"http by the down button, upper-case type", "U", web + "/webinfo/company.html", true},
    };
    info->failNext(info::treeKind("10"), info::kNoColumnError, info::kNoColumnMessage);
    launchApp();
    showPlain();
    QMBUIZXCenterViewController* page = plain();
    ASSERT_NE(page, nullptr);
    std::vector<PlainRow> rows;
    for (std::size_t i = 0; i < std::size(links); ++i)
        rows.push_back({"9000" + std::to_string(i), "1215)(链接" + std::to_string(i) + ")(09:00", "0",
                        links[i].type, links[i].address});
    const std::size_t before = treeAsked().size();
    offerRows(rows);
    ASSERT_TRUE(settlePlain());
    ASSERT_EQ(page->centerArray.size(), std::size(links));
    EXPECT_EQ(page->centerArray[0]->m_newscontent, "链接0") << "a link's title is its middle part";
    EXPECT_EQ(treeAsked().size(), before) << "a first entry with a file name opens nothing";
    for (std::size_t i = 0; i < std::size(links); ++i) {
        SCOPED_TRACE(links[i].name);
        if (i + 1 < std::size(links))
            tapSubList(static_cast<int>(i));
        else
            tapView(page->rightView->downButton.get());
        ASSERT_TRUE(settlePlain());
        EXPECT_EQ(page->cSelectRow, static_cast<int>(i));
        EXPECT_EQ(page->rightView->sxButton, links[i].opens ? 1 : 0) << "links open full screen";
        if (links[i].opens) {
            EXPECT_TRUE(page->rightView->getSizeToFont());
            EXPECT_EQ(plainFrameText(page->rightView->frame()), "0,0,1024,642") << "the landscape full screen";
            if (engineRuns()) {
                EXPECT_TRUE(paneAt(links[i].address)) << paneURL();
            }
        } else {
            EXPECT_NE(paneURL(), links[i].address);
        }
    }
    EXPECT_EQ(treeAsked().size(), before) << "links ask the server for nothing";
    EXPECT_FALSE(pane()->isJavaScriptEnabled());
}

// Files of the sub-column list come through the downloader: a PDF is
// written to "[InfoTmp]Tmp.pdf" (over an older one) and shown from there,
// a page file shown as a page; a file the server does not hold shows
// nothing.
TEST_F(ZXPlainCentreTest, FilesShowThroughTheDownloaderAndPdfThroughOneFile) {
    struct File {
        const char* name;
        int row;  // in the list of column "10"
        std::string file;
        std::optional<std::string> pdf;  // the PDF file's content afterwards
        const char* shown;              // page text, or nullptr
    };
    const File files[] = {
        {"PDF report", 3, info::kReportFile, info::fileContent(info::kReportFile), nullptr},
        {"page file", 2, info::kArticleFile, info::fileContent(info::kReportFile), "沪深两市本周震荡上行"},
    };
    ASSERT_NE(info::fileContent(info::kReportFile).find('\0'), std::string::npos)
        << "the report holds zero bytes, as real ones do";
    launchApp();
    testsupport::writeFile(pdfPath(), "older file");
    showPlain();
    QMBUIZXCenterViewController* page = plain();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(pane()->isPdfViewerEnabled());
    std::vector<std::string> expected;
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        tapSubList(f.row);
        expected.push_back(f.file);
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return askedFiles() == expected; }));
        ASSERT_TRUE(settlePlain());
        EXPECT_EQ(testsupport::readFile(pdfPath()), f.pdf);
        EXPECT_EQ(page->rightView->sxButton, 1) << "files open full screen";
        if (f.pdf && !f.shown && engineRuns()) {
            EXPECT_TRUE(testsupport::processEventsUntil(
                [&] { return QUrl(QString::fromStdString(paneURL())).toLocalFile().toStdString() == pdfPath(); },
                kPlainPaneSeconds))
                << paneURL();
        } else if (f.shown && engineRuns()) {
            EXPECT_TRUE(paneShows(f.shown));
        }
        // Out of full screen the sub-column list comes back with its column.
        tapView(page->rightView->backButton.get());
        tapCentre(0);
        ASSERT_TRUE(settlePlain());
        ASSERT_FALSE(page->centerView1->isHidden());
    }
}

// A download the server refuses is said with its message and leaves the
// PDF file.
TEST_F(ZXPlainCentreTest, ARefusedDownloadIsSaidAndLeavesThePdfFile) {
    info->failNext(info::treeKind("10"), info::kNoColumnError, info::kNoColumnMessage);
    launchApp();
    testsupport::writeFile(pdfPath(), "older file");
    showPlain();
    QMBUIZXCenterViewController* page = plain();
    ASSERT_NE(page, nullptr);
    offerRows({{"10001", "1215)(正文)(09:00", "0", "", ""}, {"91002", "1215)(缺失报告)(09:00", "0", "p", "missing.pdf"}});
    ASSERT_TRUE(settlePlain());
    tapSubList(1);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil(
        [&] { return askedFiles() == std::vector<std::string>{"missing.pdf"}; }));
    ASSERT_TRUE(settlePlain());
    EXPECT_EQ(testsupport::readFile(pdfPath()), "older file");
    EXPECT_EQ(page->rightView->sxButton, 0);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{info::kNoFileMessage});
}

// Every way a file's download can bring nothing is said once, with the
// server's message or the page's own word, and the overlay ends; the PDF
// file stays as it was.
TEST_F(ZXPlainCentreTest, EveryDownloadThatBringsNoFileIsSaidOnceAndLeavesThePdfFile) {
    launchApp();
    testsupport::writeFile(pdfPath(), "older file");
    showPlain();
    ASSERT_NE(plain(), nullptr);
    // The first column's list: its fourth article is the annual report.
    ASSERT_EQ(std::string(QMBBufferText(plain()->centerView1->myarray().at(3)->m_nsFileName)), info::kReportFile);
    for (const shelltest::DownloadMishapCase& c : shelltest::kDownloadMishaps) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        {
            shelltest::DownloadMishapScope scope(c.mishap, server, *info);
            tapSubList(3);
            EXPECT_TRUE(plain()->IsLoadingData()) << "the overlay shows while the file comes";
            ASSERT_TRUE(scope.Run([&] { return !plain()->IsLoadingData(); }));
            EXPECT_EQ(scope.Asked(), c.mishap == shelltest::DownloadMishap::Refused ? 0u : 1u);
        }
        EXPECT_EQ(pageAlerts(), std::vector<std::string>{shelltest::DownloadMishapWord(
                                    c.mishap, QMBUIZXCenterViewController::kNoInfoMessage)});
        EXPECT_FALSE(plain()->IsLoadingData());
        EXPECT_EQ(testsupport::readFile(pdfPath()), "older file");
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        loop->runPending();
    }
}

// The stock-news entry opens the stock search; a Shanghai or Shenzhen
// security then brings its report into the PDF file, an index of an
// exchange or another market nothing.
TEST_F(ZXPlainCentreTest, TheStockNewsEntryTakesTheSearchedStock) {
    struct Stock {
        const char* name;
        StockUserInfo stock;
        const char* file;  // nullptr: nothing asked
    };
    const Stock stocks[] = {
        {"Shanghai index", zxStock(kMarketShanghai, "000001"), nullptr},
        {"Shenzhen index of kind E", zxStock(kMarketShenzhen | 0xE, "399001"), nullptr},
        {"Hong Kong", zxStock(0x2100, "00700"), nullptr},
        {"Shenzhen stock", zxStock(kMarketShenzhen | 1, "000001"), "gstj_000001.pdf"},
        {"Shanghai stock", zxStock(kMarketShanghai | 1, "600000"), "gstj_600000.pdf"},
    };
    launchApp();
    showPlain();
    QMBUIZXCenterViewController* page = plain();
    ASSERT_NE(page, nullptr);
    chooseStock(zxStock(kMarketShanghai | 1, "600000"));
    EXPECT_TRUE(askedFiles().empty()) << "no stock-news entry chosen yet";
    tapSubList(5);
    ASSERT_NE(page->pItemRetain, nullptr);
    EXPECT_NE(dynamic_cast<QMBStockQueryPage*>(page->PopoverContent()), nullptr) << "the stock search shows";
    std::vector<std::string> expected;
    for (const Stock& s : stocks) {
        SCOPED_TRACE(s.name);
        chooseStock(s.stock);
        if (s.file) expected.push_back(s.file);
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return askedFiles() == expected; }));
        ASSERT_TRUE(settlePlain());
        if (!s.file) continue;
        const std::string code(QMBCodeText(s.stock.m_ciStockCode));
        EXPECT_EQ(testsupport::readFile(pdfPath()), info::stockReport(code));
    }
    EXPECT_EQ(askedFiles(), expected);
}

// Error replies: a failed menu or list keeps what the lists held and asks
// for nothing more, a failed article tells the user.
struct PlainFailure {
    const char* name;
    const char* menuId;  // the tree kind's id: "" the menu
    std::vector<std::string> asked;
    std::size_t menu, centre, sub;
    std::vector<std::string> alerts;
};

class ZXPlainCentreFailureTest : public ZXPlainCentreTest, public ::testing::WithParamInterface<PlainFailure> {};

TEST_P(ZXPlainCentreFailureTest, AnErrorReplyStopsTheWalkWhereItCame) {
    const PlainFailure& f = GetParam();
    info->failNext(info::treeKind(f.menuId), info::kNoColumnError, info::kNoColumnMessage);
    launchApp();
    showPlain();
    QMBUIZXCenterViewController* page = plain();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(treeAsked(), f.asked);
    EXPECT_EQ(page->firstArray.size(), f.menu);
    EXPECT_EQ(page->secondArray.size(), f.centre);
    EXPECT_EQ(page->centerArray.size(), f.sub);
    EXPECT_EQ(takeAlerts(), f.alerts);
    EXPECT_FALSE(page->IsLoadingData()) << "the overlay stops";
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ZXPlainCentreFailureTest,
    ::testing::Values(PlainFailure{"menu", "", {""}, 0, 0, 0, {}},
                      PlainFailure{"centre_list", "1", {"", "1"}, 6, 0, 0, {}},
                      PlainFailure{"sub_list", "10", {"", "1", "10"}, 6, 3, 0, {}},
                      PlainFailure{"article", "10001", {"", "1", "10", "10001"}, 6, 3, 7, {"没有信息获取！"}}),
    [](const ::testing::TestParamInfo<PlainFailure>& param) { return std::string(param.param.name); });

// A menu that failed is asked again when the page shows again.
TEST_F(ZXPlainCentreTest, AFailedMenuIsAskedAgainOnTheNextAppearance) {
    info->failNext(info::treeKind(""), info::kNoColumnError, info::kNoColumnMessage);
    launchApp();
    showPlain();
    ASSERT_TRUE(plain()->firstArray.empty());
    delegate->VQPL_ChangeToTabBarByIndex(kOtherTab);
    loop->runPending();
    showPlain();
    EXPECT_EQ(treeAsked(), (std::vector<std::string>{"", "", "1", "10", "10001"}));
    EXPECT_EQ(plain()->firstArray.size(), 6u);
}

// The panes' frames per orientation, the full screen of the content pane
// by its button and back, kept through a rotation.
TEST_F(ZXPlainCentreTest, ThePanesLieAsTheOrientationAndTheFullScreenAsk) {
    enum Action { kRotatePortrait, kRotateLandscape, kTapFullScreen };
    // A pane's expectation: shown or hidden, and its frame ("" unchecked).
    struct PaneLook {
        bool shown;
        std::string frame;
    };
    using Looks = std::vector<PaneLook>;  // left, centre, sub-column, content
    struct Layout {
        const char* name;
        Action action;
        bool full;
        std::function<Looks(double, double)> looks;  // from the page's width and height
    };
    auto f = [](double x, double y, double w, double h) { return plainFrameText(CGRectMake(x, y, w, h)); };
    const Layout layouts[] = {
        {"portrait", kRotatePortrait, false,
         [&](double w, double h) {
             return Looks{{false, f(0, 0, 222, h)}, {false, f(0, 0, 330, h)}, {true, f(0, 0, 330, h)},
                          {true, f(331, 0, w - 331, h)}};
         }},
        {"portrait full screen", kTapFullScreen, true,
         [&](double, double) { return Looks{{false, ""}, {false, ""}, {true, ""}, {true, f(0, 0, 768, 898)}}; }},
        {"full screen kept through the rotation", kRotateLandscape, true,
         [&](double, double) { return Looks{{false, ""}, {false, ""}, {true, ""}, {true, f(0, 0, 1024, 642)}}; }},
        {"landscape back from full screen", kTapFullScreen, false,
         [&](double, double) {
             return Looks{{true, f(0, 0, 222, 642)}, {true, f(223, 0, 330, 642)}, {false, f(554, 0, 470, 642)},
                          {true, f(554, 0, 470, 642)}};
         }},
        {"portrait again", kRotatePortrait, false,
         [&](double w, double h) {
             return Looks{{false, ""}, {false, ""}, {true, f(0, 0, 330, h)}, {true, f(331, 0, w - 331, h)}};
         }},
        {"landscape", kRotateLandscape, false,
         [&](double w, double h) {
             return Looks{{true, f(0, 0, 222, h)}, {true, f(223, 0, 330, h)}, {true, f(554, 0, w - 554, h)},
                          {false, f(554, 0, w - 554, h)}};
         }},
    };
    // The shell's pages turn with the landscape window only: the page is the
    // window's root here, which turns every way.
    launchApp();
    auto root = std::make_shared<QMBUIZXCenterViewController>();
    window()->setRootViewController(root);
    loop->runPending();
    QMBUIZXCenterViewController* page = root.get();
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !page->m_cBeSending && !page->IsLoadingData(); }));
    ASSERT_EQ(page->centerArray.size(), 7u) << "the walk reached the sub-column list";
    bool landscape = true;  // the window starts wider than tall
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        if (layout.action != kTapFullScreen) landscape = layout.action == kRotateLandscape;
        switch (layout.action) {
        case kRotatePortrait:
            ASSERT_TRUE(window()->rotateToInterfaceOrientation(platform::UIInterfaceOrientationPortrait));
            break;
        case kRotateLandscape:
            ASSERT_TRUE(window()->rotateToInterfaceOrientation(platform::UIInterfaceOrientationLandscapeLeft));
            break;
        case kTapFullScreen: tapView(page->rightView->fdButton.get()); break;
        }
        loop->runPending();
        finishAnimations();
        EXPECT_EQ(page->isViewHeng, landscape ? 1 : 0);
        EXPECT_EQ(page->rightView->sxButton, layout.full ? 1 : 0);
        EXPECT_EQ(page->rightView->backButton->isHidden(), !layout.full);
        const double w = page->leftView->superview()->bounds().size.width;
        const double h = page->leftView->superview()->bounds().size.height;
        const Looks looks = layout.looks(w, h);
        const std::shared_ptr<platform::UIView> panes[] = {page->leftView, page->centerView, page->centerView1,
                                                           page->rightView};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(!panes[i]->isHidden(), looks[i].shown) << "pane " << i;
            if (!looks[i].frame.empty()) {
                EXPECT_EQ(plainFrameText(panes[i]->frame()), looks[i].frame) << "pane " << i;
            }
        }
        EXPECT_EQ(plainFrameText(page->rightView->fdButton->frame()),
                  plainFrameText(CGRectMake(page->rightView->frame().size.width - 50, 5, 50, 40)));
    }
}
