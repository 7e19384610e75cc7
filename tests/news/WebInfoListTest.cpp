// The stock page's web information list: the list page's and the item
// page's text forms, the item page as HTML, the addresses from the
// settings, the list fetched from a loopback web server after the short
// delay under the overlay, every way a fetch fails, and an item chosen by a
// tap on its row shown by the delegate or in an alert.
#include "../ui/UITestSupport.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "news/QMBUIWebInfoView.h"
#include "news/QMBUIWebInfoViewCell.h"
#include "news/QMBWebInfoData.h"
#include "platform/AlertPresenter.h"
#include "support/DebugLogCapture.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "shell/CMyTimerView.h"
#include "support/LoopbackHttpServer.h"
#include "testserver/StockWebPages.h"
#include "testserver/TestServer.h"
#include "testserver/WebPages.h"

#include <QHostAddress>
#include <QTcpServer>

#include <cstring>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using testsupport::LoopbackHttpServer;
using testsupport::processEventsUntil;

namespace {

// The targets carry path and query together, because the loopback server's page table is looked up
// by the whole request target. The same constants build the view's addresses, so a changed query
// here changes both sides at once.
constexpr const char* kListPath = "/web/titles.php?catid=14";
// Ends at the equals sign because the chosen item's id is appended to it: the item with id 12 is
// asked for as "/web/infos.php?itemid=12".
constexpr const char* kTextPath = "/web/infos.php?itemid=";

// The item page as the lists show it, written out from the page's template.
std::string expectedPage(const std::string& head, const std::string& time, const std::string& body) {
    // The three values go in exactly as given, so a caller passes them already escaped and with
    // <BR> for line breaks. The tests compare the whole string, which means any change to the
    // view's template, even a blank, has to be made here too.
    return "<html><head><meta name=viewport/></head><body style=\"background-color:#1D1D1D\">"
           "<h1 align=center><font color=#C7C7C7 size=6>" + head + "</font></h1>"
           "<p><h2 align=right><font color=#696969>" + time + "</font></h2>"
           "<h2><font color=#C7C7C7 size=5>" + body + "</font></h2></body></html>";
}

// The parts expected from one accepted list piece. The table holds it in an optional, where no
// value means that the piece must be refused.
struct ItemFields {
    std::string id, date, title;
};

// Hears the chosen items.
class RecordingWebInfoDelegate : public QMBUIWebInfoViewDelegate {
public:
    // Keeps a copy of the page but only the bare pointer of the view, which is there to be
    // compared and is not owned. Each call adds an entry, so a page delivered twice would show as
    // a size of two.
    void QMBUIWebInfoViewShowContent(QMBWebInfoList* pView, const std::string& html) override {
        shown.push_back({pView, html});
    }
    struct Shown {
        QMBWebInfoList* view;
        std::string html;
    };
    std::vector<Shown> shown;
};

// An address on 127.0.0.1 where nothing listens.
std::string refusedAddress(const std::string& target) {
    // Listening on port 0 lets the system pick a free port. The number has to be read before
    // close(), since a server that no longer listens reports port 0; after the close a connection
    // to that number meets no listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const std::string port = std::to_string(probe.serverPort());
    probe.close();
    return "http://127.0.0.1:" + port + target;
}

// Any status but 200 gets the reason "Error", while the body is sent whatever the status. That
// lets a test pair a failing status with a well-formed body and so prove that the status alone
// decides.
LoopbackHttpServer::Response answer(int status, std::string body) {
    LoopbackHttpServer::Response r;
    r.status = status;
    r.reason = status == 200 ? "OK" : "Error";
    r.fields = {{"Content-Type", "text/plain; charset=utf-8"}};
    r.body = std::move(body);
    return r;
}

// Sets nothing but the action. Close ends the connection without an answer; Hold keeps the request
// waiting, counted by heldCount(), until the test answers it or closes the connections.
LoopbackHttpServer::Response withAction(LoopbackHttpServer::Response::Action action) {
    LoopbackHttpServer::Response r;
    r.action = action;
    return r;
}

}  // namespace

// ---- Text forms ----

TEST(WebInfoTextTest, ListPiecesBecomeItemsOnlyWhenWhole) {
    // A piece reads "{$", id, "^!@", date, "&#", title, "$}", and both ends must match exactly.
    // The first marks divide the fields and later ones belong to the title:
    // "{$7^!@d&#a^!@b&#c$}x$}" gives id 7, date d and title "a^!@b&#c$}x". In "{$}" the one dollar
    // sign cannot serve both the opening and the closing mark.
    struct Case {
        const char* name;
        std::string piece;
        std::optional<ItemFields> item;
    };
    // Date and title may be empty, the id may not: it must be plain ASCII digits, because it
    // becomes part of the text page's address. The zero-byte row gives its length, 14, since a
    // construction from the bare literal would stop at the zero; the literal is split so that the
    // 2 is not read as part of the octal escape.
    const Case cases[] = {
        {"whole", "{$12^!@2026-12-15&#半年报$}", ItemFields{"12", "2026-12-15", "半年报"}},
        {"empty title", "{$7^!@12-15&#$}", ItemFields{"7", "12-15", ""}},
        {"empty date", "{$7^!@&#t$}", ItemFields{"7", "", "t"}},
        {"marks again in the title", "{$7^!@d&#a^!@b&#c$}x$}", ItemFields{"7", "d", "a^!@b&#c$}x"}},
        {"no closing mark", "{$7^!@d&#t", std::nullopt},
        {"cut inside the closing mark", "{$7^!@d&#t$", std::nullopt},
        {"no opening mark", "7^!@d&#t$}", std::nullopt},
        {"leading blank", " {$7^!@d&#t$}", std::nullopt},
        {"trailing line end", "{$7^!@d&#t$}\r\n", std::nullopt},
        {"no date mark", "{$7&#t$}", std::nullopt},
        {"no title mark", "{$7^!@d$}", std::nullopt},
        {"title mark before the date mark", "{$7&#x^!@d$}", std::nullopt},
        {"markers only", "{$$}", std::nullopt},
        {"overlapping markers", "{$}", std::nullopt},
        {"empty", "", std::nullopt},
        {"empty id", "{$^!@d&#t$}", std::nullopt},
        {"id with a path", "{$1/../admin^!@d&#t$}", std::nullopt},
        {"id with a query", "{$1&x=2^!@d&#t$}", std::nullopt},
        {"id with a blank", "{$1 2^!@d&#t$}", std::nullopt},
        {"negative id", "{$-1^!@d&#t$}", std::nullopt},
        {"id with a line break", "{$1\r\nHost: x^!@d&#t$}", std::nullopt},
        {"full-width digits", "{$１２^!@d&#t$}", std::nullopt},
        {"id with a zero byte", std::string("{$1\0" "2^!@d&#t$}", 14), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<QMBWebInfoData> item = QMBUIWebInfoView::CreateWebInfoData(c.piece);
        // Compares "made an item" with "expected an item" before either is dereferenced. A
        // mismatch ends the test here, so below this line both are present or both are absent.
        ASSERT_EQ(item != nullptr, c.item.has_value());
        if (!item) continue;
        EXPECT_EQ(item->infoItemID, c.item->id);
        EXPECT_EQ(item->infoDate, c.item->date);
        EXPECT_EQ(item->infoTitle, c.item->title);
        // A list piece carries no text of its own; the content comes later, from the item's own
        // page, and has to start out empty.
        EXPECT_EQ(item->infoContent, "");
    }
}

TEST(WebInfoTextTest, AListPageGivesItsWholeItemsInOrder) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> ids;
        std::vector<std::string> titles;
    };
    // Each piece between the bars stands or falls alone. In the second row "junk" has no marks and
    // "x" is no number, so ids 1 and 3 remain, still in page order. A page cut off in its last
    // piece loses just that piece, and text without any item gives an empty list.
    const Case cases[] = {
        {"two items, the second without a title", "{$1^!@d1&#甲$}|{$2^!@d2&#$}", {"1", "2"}, {"甲", ""}},
        {"malformed pieces skipped", "{$1^!@d&#a$}|junk|{$x^!@d&#b$}|{$3^!@d&#c$}", {"1", "3"}, {"a", "c"}},
        {"separators at the ends", "|{$4^!@d&#a$}|", {"4"}, {"a"}},
        {"cut short", "{$1^!@d&#a$}|{$2^!@d&#b", {"1"}, {"a"}},
        {"empty", "", {}, {}},
        {"no item at all", "<html>404</html>", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto items = QMBParseWebInfoList(c.text);
        std::vector<std::string> ids, titles;
        for (const auto& item : items) {
            ids.push_back(item->infoItemID);
            titles.push_back(item->infoTitle);
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(titles, c.titles);
    }
}

TEST(WebInfoTextTest, AnItemsTextIsUsedOnlyInsideItsMarkers) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> content;
    };
    // The result tells an empty text from no text: "{$$}" holds an empty string, while an empty
    // answer has no value at all. The view relies on the difference, since an answer without a
    // value must open nothing.
    const Case cases[] = {
        {"wrapped", "{$正文$}", "正文"},
        {"empty content", "{$$}", ""},
        {"no markers", "正文", std::nullopt},
        {"closing mark missing", "{$正文", std::nullopt},
        {"opening mark missing", "正文$}", std::nullopt},
        {"overlapping markers", "{$}", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QMBUnwrapWebInfoText(c.text), c.content);
    }
}

TEST(WebInfoTextTest, TheItemPageCarriesServerTextAsTextOnly) {
    struct Case {
        const char* name;
        std::string title, date, content;
        std::string head, time, body;
    };
    // Escaping has to come before the line breaks are turned into <BR>, or the inserted tags would
    // be escaped as well: "&lt;BR&gt;\r\n" becomes "&amp;lt;BR&amp;gt;<BR>". Only the pair \r\n
    // counts as a break. The last row guards the filling of the template: if a value already put
    // in were searched again for marks, the title "[-timeInfo-]" would be replaced by the date.
    const Case cases[] = {
        {"plain", "年报", "2026-12-15", "第一段", "年报", "2026-12-15", "第一段"},
        {"line breaks", "t", "d", "一\r\n二\r\n", "t", "d", "一<BR>二<BR>"},
        {"a lone line feed stays", "t", "d", "a\nb\rc", "t", "d", "a\nb\rc"},
        {"script", "<script>alert(1)</script>", "d", "x<img src=x onerror=alert(1)>", "&lt;script&gt;alert(1)&lt;/script&gt;",
         "d", "x&lt;img src=x onerror=alert(1)&gt;"},
        {"ampersands and quotes", "A&B \"q\" 'p'", "d", "&lt;", "A&amp;B &quot;q&quot; &#39;p&#39;", "d", "&amp;lt;"},
        {"escaped break stays text", "t", "d", "&lt;BR&gt;\r\n", "t", "d", "&amp;lt;BR&amp;gt;<BR>"},
        {"template marks in values", "[-timeInfo-]", "[-bodyInfo-]", "[-headInfo-]", "[-timeInfo-]", "[-bodyInfo-]",
         "[-headInfo-]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBWebInfoData item;
        item.infoTitle = c.title;
        item.infoDate = c.date;
        item.infoContent = c.content;
        EXPECT_EQ(QMBUIWebInfoView::CreateHTMLData(&item), expectedPage(c.head, c.time, c.body));
    }
    // Without an item the result is an empty string, not a page with empty fields.
    EXPECT_EQ(QMBUIWebInfoView::CreateHTMLData(nullptr), "");
}

TEST(WebInfoTextTest, InitDataEmptiesAnItem) {
    QMBWebInfoData item;
    item.infoTitle = "t";
    item.infoDate = "d";
    item.infoContent = "c";
    item.infoItemID = "1";
    item.InitData();
    // The four strings are joined because the sum is empty only if each of them is.
    EXPECT_EQ(item.infoTitle + item.infoDate + item.infoContent + item.infoItemID, "");
}

// ---- Addresses from the settings ----

TEST(WebInfoAddressTest, BothAddressesLieOnTheConfiguredServer) {
    struct Case {
        const char* name;
        // An absent value leaves the global settings object null, whereas an empty string still
        // loads a settings file, one that merely lacks the web section. Both must lead to empty
        // addresses.
        std::optional<std::string> section;  // none: no settings at all
        std::string list, text;
    };
    const Case cases[] = {
        {"server with a closing slash", "[StockWebInfo]\r\nServerURL=http://127.0.0.1:7778/webinfo/\r\n",
         "http://127.0.0.1:7778/webinfo/titles.php?catid=14", "http://127.0.0.1:7778/webinfo/infos.php?itemid="},
        {"server without one", "[StockWebInfo]\r\nServerURL=https://news.example\r\n",
         "https://news.example/titles.php?catid=14", "https://news.example/infos.php?itemid="},
        {"no server named", "[StockWebInfo]\r\n", "", ""},
        {"no section", "", "", ""},
        {"no settings", std::nullopt, "", ""},
    };
    testsupport::ScopedVirtualRunLoop loop;
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts without settings and with the loaded flag cleared, so nothing from the
        // row before can answer for this one.
        QMBCSystermConfig::ResetLoadedFlag();
        g_pSystermConfig.reset();
        if (c.section) {
            const std::string ini = dir.file("settings.ini");
            testsupport::writeFile(ini, "[SystemSetting]\r\nMainTitle=QMB\r\n" + *c.section);
            const QMBCHqDataBuffer path(ini.c_str());
            g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
            g_pSystermConfig->InitPath(&path);
        }
        auto view = platform::New<QMBUIWebInfoView>(CGRectMake(0, 0, 200, 200));
        EXPECT_EQ(view->webURLString, c.list);
        EXPECT_EQ(view->webTextURLString, c.text);
        EXPECT_EQ(view->webTitle(), "");
        EXPECT_EQ(view->delegate(), nullptr);
    }
    // The settings are global to the process; left in place, they would reach the tests that run
    // afterwards.
    g_pSystermConfig.reset();
    QMBCSystermConfig::ResetLoadedFlag();
}

// ---- The view ----

namespace {

// Puts the view in a window and points it at a loopback server whose answers come from a table the
// test fills. Two kinds of time are in play: the view's delays and time-outs run on the virtual
// clock and pass only when a test advances it, while network traffic is real and has to be waited
// for by processing events.
class WebInfoViewTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        platform::setAlertPresenter(&alerts);
        ASSERT_TRUE(server.listen());
        // The table is consulted when a request arrives, not when the handler is set, so a test
        // can change a page between two fetches. A target without an entry gets a 404.
        server.setHandler([this](const LoopbackHttpServer::Request& request) {
            auto found = pages.find(request.target);
            return found != pages.end() ? found->second : answer(404, "not found");
        });
        view = platform::New<QMBUIWebInfoView>(kFrame);
        window->addSubview(view);
        // Replaces what the view took from the settings when it was made; from here on both
        // addresses lead to this fixture's server.
        view->webURLString = server.url(kListPath);
        view->webTextURLString = server.url(kTextPath);
        view->setWebTitle(std::string("个股资讯"));
    }
    void TearDown() override {
        // The view may be missing: when the server cannot listen, SetUp stops before making it,
        // and TearDown still runs. The presenter is a member of the fixture, so the global pointer
        // to it must be cleared before the fixture goes.
        if (view) view->removeFromSuperview();
        view.reset();
        platform::setAlertPresenter(nullptr);
        UIKitTest::TearDown();
    }

    // The overlay stands for a fetch under way, and the tests wait for its disappearance as the
    // sign that the fetch has ended, well or badly.
    bool overlayShown() const { return view->m_pTimerView != nullptr; }
    // Asks for the list, lets the short delay pass and waits for the
    // overlay to go.
    void load() {
        view->RequestData(&stock);
        loop->advance(QMBUIWebInfoView::kLoadDelay);
        // Only an address beginning with "http" starts a fetch worth waiting for; for others the
        // helper returns after the delay. The assertion leaves this helper but not the calling
        // test, so callers check the list themselves.
        if (!view->webURLString.empty() && view->webURLString.rfind("http", 0) == 0) {
            ASSERT_TRUE(processEventsUntil([&] { return !overlayShown(); }));
        }
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& item : view->ayWebInfoData()) out.push_back(item->infoTitle);
        return out;
    }
    // The centre of a row, in the window.
    CGPoint rowCentre(int row) const {
        // The table reports the row in its own coordinates, but touches are sent through the
        // window, so the rectangle is converted before its middle is taken.
        platform::UITableView* table = view->tvWebInfoView();
        const CGRect r = table->convertRectToView(table->rectForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(row, 0)),
                                                  window.get());
        return CGPointMake(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }
    std::vector<std::string> targets() const {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) out.push_back(r.target);
        return out;
    }
    void servePages() {
        // Three pieces but two rows, because the id "x1" is refused: row 0 is item 11 and row 1 is
        // item 12. Only item 12 has a text page, so a test that taps row 0 must serve one itself
        // or get a 404.
        pages[kListPath] = answer(200, "{$11^!@2026-12-14&#中报点评$}|{$12^!@2026-12-15&#<b>新</b> & 旧$}|{$x1^!@d&#坏$}");
        pages[std::string(kTextPath) + "12"] = answer(200, "{$第一段\r\n<script>alert(1)</script>$}");
    }

    static constexpr CGRect kFrame{{10, 20}, {300, 400}};
    platform::RecordingAlertPresenter alerts;
    testsupport::ScopedDebugLog debugLog;
    LoopbackHttpServer server;
    std::map<std::string, LoopbackHttpServer::Response> pages;
    StockUserInfo stock{};
    std::shared_ptr<QMBUIWebInfoView> view;
};

}  // namespace

TEST_F(WebInfoViewTest, TheTitleBarAndTheTableFillTheFrame) {
    platform::UILabel* title = view->webTitleView();
    ASSERT_TRUE(title);
    // Frames are relative to the view, hence the origin 0,0 although the view sits at 10,20. The
    // title bar keeps its height of 36 and the table takes the rest: 400 - 36 = 364 here, and 200
    // - 36 = 164 after the resize below.
    EXPECT_EQ(testsupport::rectText(title->frame()), "0,0 300x36");
    EXPECT_EQ(title->text(), "个股资讯");
    ASSERT_TRUE(view->tvWebInfoView());
    EXPECT_EQ(testsupport::rectText(view->tvWebInfoView()->frame()), "0,36 300x364");
    platform::UIView* image = view->viewWithTag(QMBUIWebInfoView::kTitleImageTag);
    ASSERT_TRUE(image);
    EXPECT_EQ(view->subviews().front().get(), image) << "the title picture lies behind the rest";

    view->setFrame(CGRectMake(0, 0, 180, 200));
    EXPECT_EQ(testsupport::rectText(title->frame()), "0,0 180x36");
    EXPECT_EQ(testsupport::rectText(image->frame()), "0,0 180x36");
    EXPECT_EQ(testsupport::rectText(view->tvWebInfoView()->frame()), "0,36 180x164");
    EXPECT_EQ(view->webTitleView(), title) << "made once";

    // No title is taken as an empty one, and the label has to follow at once rather than keep the
    // old words.
    view->setWebTitle(std::nullopt);
    EXPECT_EQ(view->webTitle(), "");
    EXPECT_EQ(title->text(), "");
}

TEST_F(WebInfoViewTest, TheListIsFetchedAMomentAfterTheStockUnderTheOverlay) {
    servePages();
    stock.m_ciStockCode.m_cCodeType = 0x1101;
    // Copies six bytes without a terminator, which is why the code is read back below with an
    // explicit length.
    std::memcpy(stock.m_ciStockCode.m_cCode, "600000", 6);
    view->RequestData(&stock);
    EXPECT_EQ(std::string(view->GetStock()->m_ciStockCode.m_cCode, 6), "600000");
    // The two half steps bracket the delay: nothing may show after 0.005 seconds, and the overlay
    // must be up once 0.01 have passed.
    loop->advance(0.005);
    EXPECT_FALSE(overlayShown()) << "not before the delay";
    loop->advance(0.005);
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(processEventsUntil([&] { return !overlayShown(); }));
    EXPECT_EQ(targets(), std::vector<std::string>{kListPath}) << "the address does not depend on the stock";
    EXPECT_EQ(titles(), (std::vector<std::string>{"中报点评", "<b>新</b> & 旧"})) << "the bad id's row is dropped";
    EXPECT_EQ(view->tvWebInfoView()->numberOfRowsInSection(0), 2);
    auto* cell = dynamic_cast<QMBUIWebInfoViewCell*>(
        view->tvWebInfoView()->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(1, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->lblTitle()->text(), "<b>新</b> & 旧") << "a label shows the text as it is";
    EXPECT_EQ(cell->lblDate()->text(), "2026-12-15");

    // A new stock empties the list and fetches it again.
    pages[kListPath] = answer(200, "{$21^!@d&#新的一条$}");
    load();
    EXPECT_EQ(titles(), std::vector<std::string>{"新的一条"});
    // One request for each call of RequestData, two in all; a repeated or leftover fetch would
    // raise the count.
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(WebInfoViewTest, AFailedListFetchLeavesTheListEmpty) {
    // How the other side behaves in a row. The first four reach the fixture's server, the refused
    // one a port without a listener, and the last two have no address that can be fetched, so they
    // leave no log line.
    enum class Peer { Answers, Closes, Holds, Refuses, NotHttp, NoAddress };
    struct Case {
        const char* name;
        Peer peer;
        int status;
        bool logged;  // a debug-log line "WebInfoReq …"
    };
    const Case cases[] = {
        {"server error", Peer::Answers, 503, true},
        {"not found", Peer::Answers, 404, true},
        {"closed without an answer", Peer::Closes, 0, true},
        {"no answer within the time-out", Peer::Holds, 0, true},
        {"refused", Peer::Refuses, 0, true},
        {"not a web address", Peer::NotHttp, 0, false},
        {"no address", Peer::NoAddress, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A list from before, so that an emptied list shows.
        servePages();
        // Set anew for each row, since the last three rows overwrite the address and the filling
        // load before the failure needs the working one.
        view->webURLString = server.url(kListPath);
        load();
        ASSERT_EQ(view->ayWebInfoData().size(), 2u);
        debugLog.clear();

        // A well-formed item on purpose: if the status were ignored, the list would show one row
        // "t" and the check for an empty list would fail.
        const std::string body = "{$1^!@d&#t$}";
        switch (c.peer) {
        case Peer::Answers: pages[kListPath] = answer(c.status, body); break;
        case Peer::Closes: pages[kListPath] = withAction(LoopbackHttpServer::Response::Action::Close); break;
        case Peer::Holds: pages[kListPath] = withAction(LoopbackHttpServer::Response::Action::Hold); break;
        case Peer::Refuses: view->webURLString = refusedAddress(kListPath); break;
        case Peer::NotHttp: view->webURLString = "ftp://127.0.0.1/titles.php?catid=14"; break;
        case Peer::NoAddress: view->webURLString = ""; break;
        }
        view->RequestData(&stock);
        loop->advance(QMBUIWebInfoView::kLoadDelay);
        EXPECT_TRUE(view->ayWebInfoData().empty()) << "the old items go at once";
        if (c.peer == Peer::Holds) {
            // The request must have reached the server before the clock moves, so that the
            // time-out strikes a fetch that is really waiting. The two steps then end 0.1 seconds
            // before and 0.1 seconds after the limit.
            ASSERT_TRUE(processEventsUntil([&] { return server.heldCount() == 1; }));
            loop->advance(QMBUIWebInfoView::kFetchSeconds - 0.1);
            EXPECT_TRUE(overlayShown()) << "still waiting";
            loop->advance(0.2);
        }
        ASSERT_TRUE(processEventsUntil([&] { return !overlayShown(); }));
        EXPECT_TRUE(view->ayWebInfoData().empty());
        EXPECT_EQ(view->tvWebInfoView()->numberOfRowsInSection(0), 0);
        EXPECT_EQ(view->tvWebInfoView()->visibleCells().size(), 0u);
        const bool logged = !testsupport::ScopedDebugLog::entries("WebInfoReq ").empty();
        EXPECT_EQ(logged, c.logged);
        EXPECT_TRUE(alerts.alerts().empty()) << "nothing is reported to the user";
        // Drops the held connection, so that the wait for exactly one held request is not met by
        // one from an earlier row.
        server.closeConnections();
        pages.clear();
    }
}

TEST_F(WebInfoViewTest, TheOverlaysCancelAbandonsTheFetch) {
    pages[kListPath] = withAction(LoopbackHttpServer::Response::Action::Hold);
    view->RequestData(&stock);
    loop->advance(QMBUIWebInfoView::kLoadDelay);
    ASSERT_TRUE(processEventsUntil([&] { return server.heldCount() == 1; }));
    ASSERT_TRUE(overlayShown());
    view->OnDealCancel();
    EXPECT_FALSE(overlayShown());
    // The server can still answer after the cancel, so a real late answer is sent. Settling gives
    // it time to arrive; without that the empty list would prove nothing.
    EXPECT_TRUE(server.answerHeld(answer(200, "{$1^!@d&#late$}")));
    ASSERT_TRUE(testsupport::settle());
    EXPECT_TRUE(view->ayWebInfoData().empty()) << "a cancelled fetch fills nothing";
}

TEST_F(WebInfoViewTest, ANewerListFetchAbandonsTheOneUnderWay) {
    pages[kListPath] = withAction(LoopbackHttpServer::Response::Action::Hold);
    view->RequestData(&stock);
    loop->advance(QMBUIWebInfoView::kLoadDelay);
    // The page may be swapped only once the first request is held; earlier, the first fetch could
    // itself receive the second answer and the test would no longer have two fetches in
    // competition.
    ASSERT_TRUE(processEventsUntil([&] { return server.heldCount() == 1; }));
    pages[kListPath] = answer(200, "{$2^!@d&#second$}");
    view->RequestData(&stock);
    loop->advance(QMBUIWebInfoView::kLoadDelay);
    ASSERT_TRUE(processEventsUntil([&] { return !overlayShown(); }));
    EXPECT_EQ(titles(), std::vector<std::string>{"second"});
    server.answerHeld(answer(200, "{$1^!@d&#first$}"));
    ASSERT_TRUE(testsupport::settle());
    EXPECT_EQ(titles(), std::vector<std::string>{"second"}) << "the older answer is not taken";
}

TEST_F(WebInfoViewTest, ATappedRowGoesToTheDelegateAsAPage) {
    servePages();
    RecordingWebInfoDelegate delegate;
    view->setWebInfoDelegate(&delegate);
    load();
    ASSERT_EQ(view->ayWebInfoData().size(), 2u);

    // The tap sets the selected index, raises the overlay and asks for the text page of that row's
    // id. The answer is unwrapped, joined with the title and date from the list and handed over as
    // one HTML page.
    tap(rowCentre(1));
    EXPECT_EQ(view->m_nSelectIndex, 1);
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(processEventsUntil([&] { return !delegate.shown.empty(); }));
    EXPECT_EQ(targets().back(), std::string(kTextPath) + "12");
    ASSERT_EQ(delegate.shown.size(), 1u);
    EXPECT_EQ(delegate.shown[0].view, static_cast<QMBWebInfoList*>(view.get()));
    // The title from the list and the text from the item's page are both escaped, and the \r\n
    // between the text's two lines has become <BR>.
    EXPECT_EQ(delegate.shown[0].html,
              expectedPage("&lt;b&gt;新&lt;/b&gt; &amp; 旧", "2026-12-15",
                           "第一段<BR>&lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(alerts.alerts().empty());
}

TEST_F(WebInfoViewTest, WithoutADelegateTheTextShowsInACentredAlert) {
    servePages();
    load();
    tap(rowCentre(1));
    ASSERT_TRUE(processEventsUntil([&] { return alerts.last() != nullptr; }));
    // An alert shows plain text, so the content is neither escaped nor given <BR> tags, and only
    // the surrounding "{$" and "$}" are gone.
    EXPECT_EQ(alerts.last()->content.message, "第一段\r\n<script>alert(1)</script>");
    EXPECT_EQ(alerts.last()->content.alignment, 1);
    loop->advance(30);
    EXPECT_TRUE(alerts.last()->open) << "it stays until the user closes it";
}

TEST_F(WebInfoViewTest, AnItemWhoseTextCannotBeHadOpensNothing) {
    enum class Peer { Answers, Holds, Refuses };
    struct Case {
        const char* name;
        Peer peer;
        int status;
        std::string body;
    };
    // Each answer here fails for one reason. The row with status 500 has correct markers, so only
    // the status can refuse it; the rows with status 200 fail on their markers alone.
    const Case cases[] = {
        {"text without markers", Peer::Answers, 200, "第一段"},
        {"text cut short", Peer::Answers, 200, "{$第一段"},
        {"empty text", Peer::Answers, 200, ""},
        {"server error with a wrapped text", Peer::Answers, 500, "{$错误$}"},
        {"no answer within the time-out", Peer::Holds, 0, ""},
        {"refused", Peer::Refuses, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        servePages();
        view->webTextURLString = server.url(kTextPath);
        RecordingWebInfoDelegate delegate;
        view->setWebInfoDelegate(&delegate);
        load();
        ASSERT_EQ(view->ayWebInfoData().size(), 2u);
        // Row 0 is item 11, for which the common pages hold no text, so the answer comes from this
        // row of the table alone.
        const std::string itemPage = std::string(kTextPath) + "11";
        if (c.peer == Peer::Answers) pages[itemPage] = answer(c.status, c.body);
        if (c.peer == Peer::Holds) pages[itemPage] = withAction(LoopbackHttpServer::Response::Action::Hold);
        if (c.peer == Peer::Refuses) view->webTextURLString = refusedAddress(kTextPath);
        const std::size_t before = server.requests().size();

        tap(rowCentre(0));
        if (c.peer == Peer::Holds) {
            ASSERT_TRUE(processEventsUntil([&] { return server.heldCount() == 1; }));
            loop->advance(QMBUIWebInfoView::kFetchSeconds + 0.1);
        }
        ASSERT_TRUE(processEventsUntil([&] { return !overlayShown(); }));
        // A refused fetch goes to another port and never appears in this server's record. In the
        // other rows exactly one request must follow the tap, so a silent retry would be noticed.
        if (c.peer != Peer::Refuses) {
            ASSERT_EQ(server.requests().size(), before + 1);
            EXPECT_EQ(server.requests().back().target, itemPage);
        }
        EXPECT_TRUE(delegate.shown.empty());
        EXPECT_TRUE(alerts.alerts().empty());
        server.closeConnections();
        pages.clear();
    }
}

TEST_F(WebInfoViewTest, AGoneDelegateIsNotCalled) {
    servePages();
    load();
    {
        // The delegate ends its life while still set, and nobody calls
        // setWebInfoDelegate(nullptr). The view has to notice this by itself and then behave as if
        // it had none, which the alert below shows.
        RecordingWebInfoDelegate passing;
        view->setWebInfoDelegate(&passing);
    }
    tap(rowCentre(1));
    ASSERT_TRUE(processEventsUntil([&] { return alerts.last() != nullptr; }))
        << "without its delegate the view shows the text itself";
}

TEST(WebInfoCellTest, DateAboveTitleAndNoneEmpties) {
    testsupport::ScopedVirtualRunLoop loop;
    auto cell = platform::New<QMBUIWebInfoViewCell>(CGRectMake(0, 0, 240, 55), platform::UITableViewCellStyleDefault,
                                                    QMBUIWebInfoView::kCellIdentifier);
    ASSERT_TRUE(cell->lblDate() && cell->lblTitle() && cell->lblContent());
    const CGRect date = cell->lblDate()->frame();
    const CGRect title = cell->lblTitle()->frame();
    EXPECT_DOUBLE_EQ(date.origin.y, 0);
    // The row's height is split into thirds: the date takes the first, 55 / 3 or about 18.3, and
    // the title the other two, about 36.7, starting where the date ends.
    EXPECT_DOUBLE_EQ(date.size.height, 55.0 / 3);
    EXPECT_DOUBLE_EQ(title.origin.y, 55.0 / 3);
    EXPECT_DOUBLE_EQ(title.size.height, 110.0 / 3);
    EXPECT_DOUBLE_EQ(title.size.width, 240);

    QMBWebInfoData item;
    item.infoTitle = "标题";
    item.infoDate = "2026-12-15";
    cell->SetTableCellData(&item);
    EXPECT_EQ(cell->lblTitle()->text(), "标题");
    EXPECT_EQ(cell->lblDate()->text(), "2026-12-15");
    // Setting no item must clear the labels, because a table reuses its cells and the former row's
    // text would otherwise stay visible.
    cell->SetTableCellData(nullptr);
    EXPECT_EQ(cell->lblTitle()->text() + cell->lblDate()->text() + cell->lblContent()->text(), "");

    cell->setFrame(CGRectMake(0, 0, 0, 55));
    EXPECT_DOUBLE_EQ(cell->lblTitle()->frame().size.width, 240) << "a frame without width leaves the labels";
}

// The lists against the loopback test server's own pages: every good item
// in its order, an item's text as the delegate's page, and a page the
// server fails or stalls.
TEST_F(WebInfoViewTest, TheTestServersPagesFillTheListAndOpenAnItem) {
    testserver::TestServer testServer{"27182818"};
    const std::shared_ptr<testserver::WebControls> controls = testserver::installWebPages(testServer);
    ASSERT_TRUE(testServer.listen(testserver::Channel::Quote, 0));
    // Ends in a slash because the view's page constants are appended to it directly.
    const std::string base = "http://127.0.0.1:" + std::to_string(testServer.port(testserver::Channel::Quote)) + "/";
    view->webURLString = base + QMBUIWebInfoView::kListPage;
    view->webTextURLString = base + QMBUIWebInfoView::kTextPage;
    RecordingWebInfoDelegate delegate;
    view->setWebInfoDelegate(&delegate);

    load();
    std::vector<std::string> expected;
    // Id and title are joined into one string, so a single comparison checks both as well as the
    // number and order of the rows.
    for (const auto& item : testserver::web::stockWebItems()) expected.push_back(item.id + " " + item.title);
    std::vector<std::string> got;
    for (const auto& item : view->ayWebInfoData()) got.push_back(item->infoItemID + " " + item->infoTitle);
    EXPECT_EQ(got, expected);

    ASSERT_FALSE(view->ayWebInfoData().empty());
    tap(rowCentre(0));
    ASSERT_TRUE(processEventsUntil([&] { return !delegate.shown.empty(); }));
    const auto& first = testserver::web::stockWebItems().front();
    // Looks only for the escaped title inside the heading, so the server's date and text can
    // change without touching this test.
    EXPECT_NE(delegate.shown[0].html.find(">" + QMBHtmlEscape(first.title) + "</font></h1>"), std::string::npos);

    // The server's failure and its silence: the list stays empty.
    controls->failNext(testserver::web::kTitlesKind, 503);
    load();
    EXPECT_TRUE(view->ayWebInfoData().empty());
    controls->stallNext(testserver::web::kTitlesKind);
    // load() is not used here: it waits for the overlay without moving the clock past the
    // time-out, and a stalled answer ends only by that time-out. The steps are therefore taken by
    // hand, with the clock advanced 0.1 seconds beyond the limit.
    view->RequestData(&stock);
    loop->advance(QMBUIWebInfoView::kLoadDelay);
    ASSERT_TRUE(overlayShown());
    loop->advance(QMBUIWebInfoView::kFetchSeconds + 0.1);
    ASSERT_TRUE(processEventsUntil([&] { return !overlayShown(); }));
    EXPECT_TRUE(view->ayWebInfoData().empty());
}
