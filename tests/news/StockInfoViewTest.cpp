// The intraday information list of the single-stock page: its column
// places by heading count, the headings each column id shows, the Action 79
// request of every host combination, the rows' slots and how each layout
// shows them, a late reply to an earlier column, error replies, the loading
// overlay, and a row touched through the window.
#include "../comm/ManagerTestSupport.h"
#include "../comm/InfoWindowTestSupport.h"
#include "core/QMBStringFunctions.h"
#include "news/QMBUIStockInfoView.h"
#include "platform/TextCodec.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "shell/ShellHooks.h"
#include "support/ScopedShellHooks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Heads = std::vector<std::string>;
using Column = QMBUIStockInfoView::Column;

// The headings stand in screen order, left to right, because shownHeadings() sorts by x before
// comparing. The lists also go to setAyHeaderString(), and the row tests below name their cases
// after the number of headings.
const Heads kTwo = {"标题", "时间"};
const Heads kThree = {"标题", "机构", "时间"};
const Heads kFour = {"标题", "行业", "机构", "时间"};
const Heads kFive = {"标题", "评级", "目标价", "机构", "时间"};
const Heads kSix = {"股票名称", "标题", "评级", "目标价", "机构", "时间"};

// The struct starts zeroed and at most six bytes of the code are copied, without a terminator.
// "600000" fills all six, so a longer code would be cut rather than written past them.
StockUserInfo stockInfoStock(const char* code) {
    StockUserInfo stock{};
    stock.m_ciStockCode.m_cCodeType = 0x1101;
    std::memcpy(stock.m_ciStockCode.m_cCode, code, std::min<std::size_t>(std::strlen(code), 6));
    return stock;
}

// The result is taken with value() and no check, so the text must be valid UTF-8. A deliberately
// bad byte has to be added after the conversion, as the bad-byte test does.
std::string gbkText(const std::string& utf8) { return platform::utf8ToGb18030(utf8).value(); }

// A reply of the information server: fields, then the rows (cells UTF-8
// here, GBK on the wire, joined by "|" with the closing "|").
std::string stockInfoReply(std::int32_t key, const std::vector<std::vector<std::string>>& rows,
                           const std::string& errorNo = "0", const std::string& message = "") {
    // The key goes back as IphoneKey, by which the view knows its own reply. Passing an earlier
    // key is how the tests make a late reply. The error number is text so that a case can give a
    // negative one such as "-6".
    std::string text = "Action=79\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=" + errorNo + "\r\n";
    if (!message.empty()) text += "ErrorMessage=" + gbkText(message) + "\r\n";
    text += "MaxCount=" + std::to_string(rows.size()) + "\r\n";
    // Without rows the reply ends after MaxCount=0 and carries no grid at all, which is different
    // from a grid with nothing in it.
    if (rows.empty()) return text;
    text += "<GRID0>";
    for (const auto& row : rows) {
        // An empty cell still gets its bar, so the cell count survives: {"502", "公告", ""} goes out
        // as "502|公告||". The cases about too few or empty cells depend on this.
        for (const std::string& cell : row) text += gbkText(cell) + "|";
        text += "\r\n";
    }
    return text + "</GRID0>\r\n";
}

// Hosts one 600 x 200 view in a test window and replaces the shell hook that opens an article, so
// a touched row ends up as "id title" in opened. Requests wait until connected() is called, and
// replies are fed in with offer().
class StockInfoViewTest : public reqtest::InfoWindowTest {
protected:
    void SetUp() override {
        // The base goes first because it provides the window that the view is added to.
        InfoWindowTest::SetUp();
        view = platform::New<QMBUIStockInfoView>(CGRectMake(0, 0, 600, 200));
        window->addSubview(view);
        GetShellHooks().showInfoContentDialog = [this](const std::string& id, const std::string& title) {
            opened.push_back(id + " " + title);
        };
    }
    void TearDown() override {
        // The view and the hook go before the base takes down its part. The replaced hook holds
        // this fixture's pointer, so it must not outlive the test.
        view.reset();
        hooks.restore();
        InfoWindowTest::TearDown();
    }

    // Asks for a column and answers it with the rows.
    void showRows(const Heads& heads, const char* menu, bool withStock,
                  const std::vector<std::vector<std::string>>& rows) {
        view->setAyHeaderString(heads);
        // A null stock stands for the host that has no single stock, such as the index page. Site
        // 0 adds no extra lines to the request.
        view->SetStock(withStock ? &stock : nullptr, menu, 0);
        connected();
        // The key has to be read after SetStock(), which draws a new one at each call. A key read
        // earlier would make this a late reply and the list would stay as it was.
        offer(stockInfoReply(view->CurrentRequestKey(), rows));
    }
    // The texts of the labels of a shown row, by column, then the cell's own text.
    std::vector<std::string> rowTexts(int row) {
        std::vector<std::string> out;
        platform::UITableView* table = view->leftTableV();
        // The cell lookup can return null for a row that has not been laid out, so the table is
        // laid out first.
        table->layoutIfNeeded();
        platform::UITableViewCell* cell = table->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(row, 0));
        if (!cell) return {"<no cell>"};
        // Label tags run from 1, since 0 is the default tag of any view. A found cell gives
        // kColumns + 1 texts, here seven columns and the cell's own text. A missing label gives a
        // placeholder, so the mismatch is readable in the failure.
        for (int tag = 1; tag <= QMBUIStockInfoView::kColumns; ++tag) {
            auto* label = dynamic_cast<platform::UILabel*>(cell->contentView()->viewWithTag(tag));
            out.push_back(label ? label->text() : "<no label>");
        }
        out.push_back(cell->textLabel()->text());
        return out;
    }
    std::vector<std::string> shownHeadings() const {
        std::vector<std::pair<double, std::string>> shown;
        for (int c = 0; c < QMBUIStockInfoView::kColumns; ++c) {
            platform::UILabel* head = view->headLabel(static_cast<Column>(c));
            if (head && !head->isHidden()) shown.emplace_back(head->frame().origin.x, head->text());
        }
        // Pairs compare by x first, so the enum order of the columns does not matter: the industry
        // heading at 330 comes before the institution at 420.
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> out;
        for (auto& s : shown) out.push_back(s.second);
        return out;
    }

    // Members are destroyed in reverse order, so the loop, declared first, outlives the hooks, the
    // comm scope and the view.
    testsupport::ScopedVirtualRunLoop loop;
    testsupport::ScopedShellHooks hooks;
    mgrtest::ScopedComm comm;
    std::shared_ptr<QMBUIStockInfoView> view;
    std::vector<std::string> opened;
    // Kept as a member because SetStock() takes its address; it stays valid for the whole test.
    const StockUserInfo stock = stockInfoStock("600000");
};

}  // namespace

TEST(StockInfoViewLayoutTest, ColumnsByHeadingCount) {
    // W 600, C 90, H 31; the title from x0 20.
    const double W = 600, x0 = 20;
    auto r = [](double x, double w) { return CGRectMake(x, 0, w, 31); };
    const CGRect z = CGRectZero;
    struct Case {
        int heads;
        // stock name, title, rating, target price, institution, industry, time
        QMBUIStockInfoView::ColumnFrames frames;
    };
    // Trailing columns are 90 wide and are counted back from 600: time at 510, institution at 420,
    // then 330 and 240. The title starts at 20 and its width equals the x of the next column, 510
    // with one trailing column and 240 with four. With a stock name the title moves to 90 and
    // takes 240 - 90 = 150.
    const Case cases[] = {
        {2, {z, r(20, 510), z, z, z, z, r(510, 90)}},
        {3, {z, r(20, 420), z, z, r(420, 90), z, r(510, 90)}},
        {4, {z, r(20, 330), z, z, r(420, 90), r(330, 90), r(510, 90)}},
        {5, {z, r(20, 240), r(240, 90), r(330, 90), r(420, 90), z, r(510, 90)}},
        {6, {r(20, 90), r(90, 150), r(240, 90), r(330, 90), r(420, 90), z, r(510, 90)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heads);
        const auto frames = QMBUIStockInfoView::FramesForHeadCount(c.heads, W, x0);
        // This must stop the case, since the frames are dereferenced below and an empty optional
        // has none.
        ASSERT_TRUE(frames.has_value());
        for (int i = 0; i < QMBUIStockInfoView::kColumns; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(CGRectEqualToRect((*frames)[static_cast<std::size_t>(i)], c.frames[static_cast<std::size_t>(i)]));
        }
    }
    // Layouts exist for 2 to 6 headings; 1 and 7 are the neighbours just outside that range.
    for (int outside : {0, 1, 7})
        EXPECT_FALSE(QMBUIStockInfoView::FramesForHeadCount(outside, W, x0).has_value()) << outside;
}

TEST_F(StockInfoViewTest, EachColumnIdShowsItsHeadingsAndAnotherIdKeepsThem) {
    struct Case {
        const char* menu;
        bool withStock;
        Heads shown;
    };
    // The order of the cases matters, as one view runs through them all. The three unknown ids
    // follow the six-heading case and must keep its headings. "1000" and "100011" show that an id
    // is matched whole, not by its beginning. Id 10004 has five headings with a stock and six
    // without.
    const Case cases[] = {
        {"10001", true, kTwo},    {"10002", true, kTwo},    {"3067", false, kTwo},
        {"10003", false, kThree}, {"10005", true, kFour},   {"10004", true, kFive},
        {"10004", false, kSix},   {"99999", true, kSix},    {"1000", true, kSix},
        {"100011", true, kSix},   {"10001", false, kTwo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + (c.withStock ? " with a stock" : " without"));
        view->SetStock(c.withStock ? &stock : nullptr, c.menu, 0);
        EXPECT_EQ(shownHeadings(), c.shown);
    }
    // The headings follow a new width.
    view->SetStock(&stock, "10001", 0);
    view->setFrame(CGRectMake(0, 0, 800, 200));
    // The time column stays at the right edge: 800 - 90 = 710.
    EXPECT_EQ(view->headLabel(QMBUIStockInfoView::kTime)->frame().origin.x, 710);
}

TEST_F(StockInfoViewTest, TheRequestOfEveryHostCombination) {
    struct Case {
        const char* name;
        bool withStock;
        const char* menu;
        int site;
        std::string lines;  // between "MaxCount=50" and "StartPos=0"
    };
    // The extra lines follow the site: site 3 gives Direction=4 both with and without a stock, and
    // site 0 gives none. Sites 4 and 5 give Op_type=1, and site 5 adds menu_kind=3.
    const Case cases[] = {
        {"stock, announcements", true, "10001", 0, ""},
        {"stock, news", true, "10002", 0, ""},
        {"stock, research", true, "10004", 3, "Direction=4\r\n"},
        {"stock, industry", true, "10005", 2, "Direction=3\r\n"},
        {"index, selection", false, "3067", 4, "Op_type=1\r\n"},
        {"index, strategy", false, "10003", 5, "Op_type=1\r\nmenu_kind=3\r\n"},
        {"index, research", false, "10004", 3, "Direction=4\r\n"},
        {"site 1", true, "10001", 1, "Direction=0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the sent list and the writer state lets every case compare the whole request
        // text without traces of the case before it.
        info->sent.clear();
        QMBExchangeDealRequest::ResetWriterState(0);
        view->SetStock(c.withStock ? &stock : nullptr, c.menu, c.site);
        EXPECT_TRUE(info->sent.empty()) << "it waits for the connection";
        // The flag marks a request that waits for the connection. It falls back to 0 once the
        // request has gone out, which is what keeps a second connected() from sending it again.
        EXPECT_EQ(view->m_cBeSending, 1);
        EXPECT_NE(view->m_pTimerView, nullptr) << "the loading overlay";
        connected();
        // Without a stock the StockCode line stays in the request with an empty value. The key in
        // the header is read after SetStock(), so it is the key of this very request.
        const std::string expected = std::string("Action=79\r\nStockCode=") + (c.withStock ? "600000" : "") +
                                     "\r\nMaxCount=50\r\n" + c.lines + "StartPos=0\r\nReqno=13\r\nHsString=" +
                                     c.menu + "\r\nVolume=19\r\n" + reqtest::infoHeader(view->CurrentRequestKey());
        ASSERT_EQ(info->sent.size(), 1u);
        EXPECT_EQ(info->sent[0], expected);
        EXPECT_EQ(view->m_cBeSending, 0);
        connected();
        EXPECT_EQ(info->sent.size(), 1u) << "sent once";
    }
}

TEST_F(StockInfoViewTest, ARequestTheSessionDoesNotTakeIsSaidOnceAndTheOverlayEnds) {
    // An answer of 0 makes the session refuse what it is given; 1 further down makes it accept
    // again.
    info->answer = 0;
    view->SetStock(&stock, "10001", 0);
    EXPECT_NE(view->m_pTimerView, nullptr);
    connected();
    EXPECT_EQ(view->m_pTimerView, nullptr) << "nothing will answer it";
    EXPECT_EQ(comm.reports(), std::vector<std::string>{"not sent on info"});
    // A second connection must find nothing waiting: the refused request is dropped, so there is
    // neither another try nor another report.
    connected();
    EXPECT_EQ(comm.reports(), std::vector<std::string>{"not sent on info"}) << "said once, not asked again";

    info->answer = 1;
    info->sent.clear();
    view->SetStock(&stock, "10002", 0);
    connected();
    ASSERT_EQ(info->sent.size(), 1u);
    // rfind with position 0 tests only the beginning of the text. The complete request is compared
    // in the test above.
    EXPECT_EQ(info->sent[0].rfind("Action=79\r\nStockCode=600000\r\n", 0), 0u) << info->sent[0];
}

TEST_F(StockInfoViewTest, EachRequestHasAKeyOfItsOwnThatIsNotTheViews) {
    view->SetStock(&stock, "10001", 0);
    const std::int32_t first = view->CurrentRequestKey();
    view->SetStock(&stock, "10002", 0);
    const std::int32_t second = view->CurrentRequestKey();
    EXPECT_NE(first, 0);
    EXPECT_NE(first, second);
    EXPECT_NE(first, view->GetRequesterKey());
    EXPECT_NE(second, view->GetRequesterKey());
    // Choosing another column releases the earlier key, so a reply carrying it has no owner. The
    // newer key belongs to the view although it differs from the view's own requester key.
    EXPECT_EQ(platform::RequesterKeys::ownerOf(first), nullptr) << "the earlier key is given back";
    EXPECT_EQ(platform::RequesterKeys::ownerOf(second), view.get());
}

TEST_F(StockInfoViewTest, RowsKeepTheirSlotsAndEachLayoutShowsThem) {
    // Shown: stock name, title, rating, target price, institution, industry, time, the cell's own text.
    struct Case {
        const char* name;
        Heads heads;
        const char* menu;
        bool withStock;
        std::vector<std::string> row;
        // The kept text has seven slots joined by six bars: title, time, rating, industry,
        // institution, target price and one left empty. The id is not among them; it is kept in
        // ayInfoData().
        std::string content;  // "" when the row is left out
        std::vector<std::string> shown;
    };
    // Row cells are id, title and time, then more by layout. The fourth cell is the industry with
    // four headings but the rating with five or six, so it lands in a different slot. With three
    // headings the shown title loses the institution before the full-width colon; with six the
    // stock name is copied out and the title stays whole.
    const Case cases[] = {
        {"2: title and time", kTwo, "10001", true, {"501", "年报公告", "2026-12-01"},
         "年报公告|2026-12-01|||||", {"", "年报公告", "", "", "", "", "2026-12-01", ""}},
        {"2: an empty time cell leaves the row out", kTwo, "10001", true, {"502", "公告", ""}, "", {}},
        {"2: an empty id leaves it out", kTwo, "10001", true, {"", "公告", "12-01"}, "", {}},
        {"3: institution, full-width colon, headline", kThree, "10003", false, {"503", "甲证券：宏观展望", "12-02"},
         "甲证券：宏观展望|12-02|||||", {"", "宏观展望", "", "", "甲证券", "", "12-02", ""}},
        {"3: a title without the colon stays whole", kThree, "10003", false, {"504", "宏观展望", "12-02"},
         "宏观展望|12-02|||||", {"", "宏观展望", "", "", "", "", "12-02", ""}},
        {"4: industry and institution", kFour, "10005", true,
         {"505", "行业点评", "12-03", "银行", "乙研究所", "", ""},
         "行业点评|12-03||银行|乙研究所||", {"", "行业点评", "", "", "乙研究所", "银行", "12-03", ""}},
        {"4: an empty institution leaves it out", kFour, "10005", true,
         {"506", "行业点评", "12-03", "银行", "", "x", "y"}, "", {}},
        {"4: six cells are too few", kFour, "10005", true, {"507", "点评", "12-03", "银行", "乙", "x"}, "", {}},
        {"5: rating, institution, target price", kFive, "10004", true,
         {"508", "首次覆盖", "12-04", "买入", "丙证券", "12.50", ""},
         "首次覆盖|12-04|买入||丙证券|12.50|", {"", "首次覆盖", "买入", "12.50", "丙证券", "", "12-04", ""}},
        {"5: a research row of six cells is not listed", kFive, "10004", true,
         {"509", "首次覆盖", "12-04", "买入", "丙证券", "12.50"}, "", {}},
        {"6: the stock name before the colon", kSix, "10004", false,
         {"510", "浦发银行:业绩稳健", "12-05", "增持", "丁证券", "9.80", ""},
         "浦发银行:业绩稳健|12-05|增持||丁证券|9.80|",
         {"浦发银行", "浦发银行:业绩稳健", "增持", "9.80", "丁证券", "", "12-05", ""}},
        {"6: no colon, no stock name", kSix, "10004", false,
         {"511", "业绩稳健", "12-05", "增持", "丁证券", "9.80", ""}, "业绩稳健|12-05|增持||丁证券|9.80|",
         {"", "业绩稳健", "增持", "9.80", "丁证券", "", "12-05", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showRows(c.heads, c.menu, c.withStock, {c.row});
        // An empty content marks a row that the view must refuse, so there is no cell to read and
        // the rest of the case is skipped.
        if (c.content.empty()) {
            EXPECT_TRUE(view->myarray().empty());
            EXPECT_EQ(view->leftTableV()->numberOfRowsInSection(0), 0);
            continue;
        }
        ASSERT_EQ(view->myarray(), std::vector<std::string>{c.content});
        ASSERT_EQ(view->ayInfoData().size(), 1u);
        // The id stays beside the shown text and is what opens the article later. An m_nIsIndex of
        // 0 marks a real article, while an error row carries -1.
        EXPECT_EQ(QMBBufferText(view->ayInfoData()[0]->m_nIndex), c.row[0]);
        EXPECT_EQ(view->ayInfoData()[0]->m_nIsIndex, 0);
        EXPECT_EQ(view->ayInfoData()[0]->m_newsSubCount, "");
        EXPECT_EQ(rowTexts(0), c.shown);
    }
}

TEST_F(StockInfoViewTest, TextsThatDoNotFillTheSlotsShowByTheirOwnRules) {
    struct Case {
        const char* name;
        Heads heads;
        std::string text;
        std::vector<std::string> shown;
    };
    // Four headings need five parts and "a|b|c" has three; five headings need six and "a|b|c|d|e"
    // has five. Both then show the whole text as the title, bars included. With three headings a
    // single part shows nothing, even when it contains a colon.
    const Case cases[] = {
        {"2: one part is the title", kTwo, "单独标题", {"", "单独标题", "", "", "", "", "", ""}},
        {"3: one part shows nothing", kThree, "甲：乙", {"", "", "", "", "", "", "", ""}},
        {"4: fewer than five parts: whole text as title", kFour, "a|b|c", {"", "a|b|c", "", "", "", "", "", ""}},
        {"5: fewer than six parts: whole text as title", kFive, "a|b|c|d|e", {"", "a|b|c|d|e", "", "", "", "", "", ""}},
        {"an empty entry", kFive, "", {"", "", "", "", "", "", "", QMBUIStockInfoView::kNoInfo}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setAyHeaderString(c.heads);
        // The text is set directly, past the reply parser, because the parser pads what it keeps
        // to all seven slots.
        view->setMyarray({c.text});
        EXPECT_EQ(rowTexts(0), c.shown);
    }
}

TEST_F(StockInfoViewTest, ALateReplyToAnEarlierColumnNoLongerFillsTheList) {
    view->setAyHeaderString(kTwo);
    view->SetStock(&stock, "10001", 0);
    connected();
    // Saved before the next SetStock() replaces it; afterwards the view no longer gives out this
    // key.
    const std::int32_t first = view->CurrentRequestKey();
    view->SetStock(&stock, "10002", 0);
    connected();
    const std::int32_t second = view->CurrentRequestKey();

    offer(stockInfoReply(first, {{"601", "旧栏目公告", "12-01"}}));
    EXPECT_TRUE(view->myarray().empty());
    EXPECT_NE(view->m_pTimerView, nullptr) << "still waiting for its own reply";
    offer(stockInfoReply(view->GetRequesterKey(), {{"602", "视图的键", "12-01"}}));
    EXPECT_TRUE(view->myarray().empty()) << "the view's own key asks nothing";

    offer(stockInfoReply(second, {{"603", "新闻一", "12-02"}, {"604", "新闻二", "12-03"}}));
    EXPECT_EQ(view->myarray(), (std::vector<std::string>{"新闻一|12-02|||||", "新闻二|12-03|||||"}));
    EXPECT_EQ(view->m_pTimerView, nullptr);
    // The value comes from the MaxCount field of the reply, which stockInfoReply() sets to the
    // number of rows.
    EXPECT_EQ(view->pBaseInfo()->m_nHaveMax, 2);

    // Now the list is filled and nothing is awaited. An old reply must not replace the rows or add
    // to them.
    offer(stockInfoReply(first, {{"605", "更晚的旧回复", "12-04"}}));
    EXPECT_EQ(view->myarray().size(), 2u);
}

TEST_F(StockInfoViewTest, AnErrorReplyShowsItsMessageAsTheOneRowThatOpensNothing) {
    struct Case {
        const char* name;
        std::string message;
        std::string shown;
    };
    const Case cases[] = {
        {"with a message", "无此栏目资讯", "无此栏目资讯"},
        {"without a message", "", QMBUIStockInfoView::kNoInfo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A normal row is listed first, so the case also shows that the error row replaces it
        // instead of joining it.
        showRows(kFive, "10004", true, {{"701", "首次覆盖", "12-04", "买入", "丙证券", "12.50", ""}});
        ASSERT_EQ(view->myarray().size(), 1u);
        view->SetStock(&stock, "10004", 3);
        connected();
        offer(stockInfoReply(view->CurrentRequestKey(), {}, "-6", c.message));
        ASSERT_EQ(view->ayInfoData().size(), 1u);
        // The -1 marks a row that is no article, and selecting it below opens nothing.
        EXPECT_EQ(view->ayInfoData()[0]->m_nIsIndex, -1);
        EXPECT_EQ(view->m_pTimerView, nullptr);
        // The message goes into the cell's own text and all seven column labels stay empty, even
        // though the five-heading layout is in use.
        EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"", "", "", "", "", "", "", c.shown}));
        view->didSelectRowAtIndexPath(view->leftTableV(), platform::NSIndexPath::indexPathForRow(0, 0));
        EXPECT_TRUE(opened.empty());
    }
    EXPECT_TRUE(comm.alertMessages().empty()) << "shown in the list, not in an alert";
}

TEST_F(StockInfoViewTest, ACellOrMessageWithABadByteShowsTheRestButABadIdLeavesItsRowOut) {
    view->setAyHeaderString(kTwo);
    view->SetStock(&stock, "10001", 0);
    connected();
    // 0x80 cannot begin a character in GB18030. It is put between two converted pieces, because
    // gbkText() takes proper UTF-8.
    const std::string title = gbkText("年报") + "\x80" + gbkText("公告");
    // Written out by hand since stockInfoReply() would convert the cells. Two rows are sent, but
    // the second has its bad byte in the id and is left out, so one remains.
    offer("Action=79\r\nIphoneKey=" + std::to_string(view->CurrentRequestKey()) +
          "\r\nErrorNo=0\r\nMaxCount=2\r\n<GRID0>501|" + title + "|2026-12-01|\r\n50\x80|" + gbkText("公告") +
          "|12-01|\r\n</GRID0>\r\n");
    EXPECT_EQ(view->myarray(), std::vector<std::string>{"年报\uFFFD公告|2026-12-01|||||"});
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"", "年报\uFFFD公告", "", "", "", "", "2026-12-01", ""}));

    view->SetStock(&stock, "10001", 3);
    connected();
    offer("Action=79\r\nIphoneKey=" + std::to_string(view->CurrentRequestKey()) + "\r\nErrorNo=-6\r\nErrorMessage=" +
          gbkText("无此") + "\xFF" + gbkText("资讯") + "\r\n");
    ASSERT_EQ(view->ayInfoData().size(), 1u);
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"", "", "", "", "", "", "", "无此\uFFFD资讯"}));
}

TEST_F(StockInfoViewTest, AReplyWithoutRowsEmptiesTheList) {
    showRows(kTwo, "10001", true, {{"801", "公告", "12-01"}});
    ASSERT_EQ(view->myarray().size(), 1u);
    // This reply has ErrorNo=0 and no grid. Unlike an error reply it leaves no message row, just
    // an empty list.
    showRows(kTwo, "10001", true, {});
    EXPECT_TRUE(view->myarray().empty());
    EXPECT_EQ(view->leftTableV()->numberOfRowsInSection(0), 0);
}

TEST_F(StockInfoViewTest, TheLoadingOverlayIsWiderOnANarrowView) {
    struct Case {
        double width;
        double overlay;
    };
    // Below a width of 400 the overlay is 255 wider than the view: 300 gives 555 and 399 gives
    // 654. From 400 on it has the view's own width.
    const Case cases[] = {{300, 555}, {399, 654}, {400, 400}, {600, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The width must be set before SetStock(), which puts up the overlay that is measured.
        view->setFrame(CGRectMake(0, 0, c.width, 200));
        view->SetStock(&stock, "10001", 0);
        ASSERT_NE(view->m_pTimerView, nullptr);
        EXPECT_EQ(view->m_pTimerView->frame().size.width, c.overlay);
        EXPECT_EQ(view->m_pTimerView->frame().size.height, 200);
    }
}

TEST_F(StockInfoViewTest, ATouchedRowOpensItsArticleUnderItsTitle) {
    showRows(kFive, "10004", true,
             {{"901", "首次覆盖", "12-04", "买入", "丙证券", "12.50", ""},
              {"902", "维持评级", "12-05", "增持", "丁证券", "8.00", ""}});
    ASSERT_EQ(view->myarray().size(), 2u);
    platform::UITableView* table = view->leftTableV();
    table->layoutIfNeeded();
    const CGRect row = table->rectForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(1, 0));
    // The point is half way down the second row, at x 40 inside the title column. Touches are sent
    // in window coordinates, hence the conversion with a null target.
    const CGPoint p = table->convertPointToView(CGPointMake(40, row.origin.y + row.size.height / 2), nullptr);
    window->sendTouch(1, platform::UITouchPhaseBegan, p);
    window->sendTouch(1, platform::UITouchPhaseEnded, p);
    loop->runPending();
    EXPECT_EQ(opened, std::vector<std::string>{"902 维持评级"});
    // Rows count from 0, so the second row is 1.
    EXPECT_EQ(view->m_selectRow, 1u);
}
