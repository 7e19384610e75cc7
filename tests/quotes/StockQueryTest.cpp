// The stock search page: the number keys, the letter keys' multi-tap on
// the virtual clock, the search order (shortcuts, local tables, network),
// the single pick, network answers, the shortcut codes, the index
// buttons, search and add modes, the names of rows and picks, and real
// taps on the keys.
#include "../market/MarketTestSupport.h"
#include "../ui/UITestSupport.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBReportInfo.h"
#include "quotes/QMBStockQueryRows.h"
#include "quotes/QMBStockQueryViewController.h"
#include "quotes/QMBUIEditUserStock.h"
#include "quotes/QMBUIReportViewController.h"
#include "quotes/QuotesShellHooks.h"
#include "shell/QMBUIBaseHQViewController.h"
#include "shell/ShellHooks.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"

#include <QImage>
#include <QTest>
#include <QWindow>

#include <filesystem>

#include "platform/ui/UIButton.h"
#include "support/ScopedShellHooks.h"

#include <gtest/gtest.h>

using markettest::MarketHome;
using markettest::answerHead;
using markettest::code;
using markettest::deliver;
using markettest::heldTypes;
using markettest::initAnswer;
using markettest::le16;
using markettest::le32;

using Codes = std::vector<std::string>;
using Page = QMBStockQueryViewController;

namespace {

// A 32-byte code-table record laid out by hand: name at 0 (12 bytes),
// initials at 12, market type at 16, code at 18, previous close at 24,
// five-day volume at 28.
std::string recordBytes(std::uint16_t type, const std::string& code, const std::string& gbkName,
                        const std::string& pinyin = "", std::int32_t prevClose = 1000, std::int32_t volume = 50) {
    // The record starts as 32 zero bytes, and each replace swaps in as many bytes as it takes out,
    // so the later offsets never move. Short values keep zeros behind them: the code "85" fills
    // bytes 18 and 19 and leaves 20 to 23 zero. A longer name is cut at 12 bytes without regard to
    // characters, which the tests of half characters depend on.
    std::string r(32, '\0');
    r.replace(0, std::min<std::size_t>(12, gbkName.size()), gbkName.substr(0, 12));
    r.replace(12, std::min<std::size_t>(4, pinyin.size()), pinyin.substr(0, 4));
    r.replace(16, 2, le16(type));
    r.replace(18, std::min<std::size_t>(6, code.size()), code.substr(0, 6));
    r.replace(24, 4, le32(static_cast<std::uint32_t>(prevClose)));
    r.replace(28, 4, le32(static_cast<std::uint32_t>(volume)));
    return r;
}

// Reinterprets raw record bytes as the program's struct. memcpy checks no length, so the string
// must hold at least sizeof(StockInitInfo) bytes; the strings passed here come from recordBytes,
// which returns 32.
StockInitInfo recordOf(const std::string& bytes) {
    StockInitInfo record;
    std::memcpy(&record, bytes.data(), sizeof record);
    return record;
}

// A market block: 36-byte head (name, type, counts) then the records, as
// the test server lays it out.
std::string blockOf(std::uint16_t type, const std::vector<testserver::MarketStock>& stocks) {
    testserver::MarketBlockData b;
    b.name = "测试";
    b.type = type;
    b.stocks = stocks;
    return b.bytes();
}

// Takes the name as readable text and stores it as GBK, the encoding the code tables carry. The
// fixed previous close of 1000 and volume of 50 are what APickedRowPostsItsStockByMode later
// expects in the picked stock.
testserver::MarketStock stock(std::uint16_t type, const char* code, const char* name, const char* pinyin) {
    return testserver::MarketStock {type, code, testserver::gbk(name), pinyin, 1000, 50};
}

// The network search answer of the records, with the requester key.
std::string netAnswer(std::int32_t key, const std::vector<std::string>& records) {
    // The body is a 16-bit record count, a 16-bit zero and then the records end to end. The count
    // comes from the vector, so a test that shortens the finished string gets an answer that
    // promises more records than it holds.
    std::string out = answerHead(HQ_NEXT_STOCK, key) + le16(static_cast<std::uint16_t>(records.size())) + le16(0);
    for (const std::string& r : records) out += r;
    return out;
}

// A flat copy of one posted message, taken while the observer runs, so that tests can look at it
// after the sender has returned. Fields that do not apply to a message stay empty or zero: a stock
// message has no report, and a report message has no code or name.
struct Posted {
    int msg;
    std::string code, name;
    std::int64_t lParam;
    std::string report;
    int reportType = 0;
    int pageType = 0;
};

std::string nameOf(const StockUserInfo& s) { return std::string(QMBBufferText(GetStockInfoName(s))); }

class StockQueryTest : public uitest::UIKitTest {
protected:
    // The code tables must be delivered before a page searches, because the local search reads
    // them from the loader. The rows expected throughout the tests follow the order of the stocks
    // given here, Shanghai's block before Shenzhen's.
    void SetUp() override {
        UIKitTest::SetUp();
        deliver(home.loader(),
                initAnswer({blockOf(0x1100, {stock(0x1100, "1A0001", "上证指数", "SZZS"), stock(0x1101, "600000", "华信银行", "HXYH"),
                                             stock(0x1101, "600010", "华东钢铁", "HDGT"), stock(0x1101, "600036", "招远银行", "ZYYH"),
                                             stock(0x1101, "601001", "中天科技", "ZTKJ")}),
                            blockOf(0x1200, {stock(0x1200, "2A01", "深证成指", "SZCZ"), stock(0x1201, "000001", "深圳银行", "SZYH"),
                                             stock(0x1201, "000002", "万安地产", "WADC"), stock(0x1201, "002001", "新海科技", "XHKJ"),
                                             stock(0x1201, "300001", "特锐电气", "TRDQ")})}));
        // Stops the test early if either market block failed to load; otherwise each later search
        // would fail for a reason that has nothing to do with the page.
        ASSERT_EQ(heldTypes(home.loader()).size(), 2u);
        // Fills the shared shortcut list with the program's defaults, among them 80 to 89. Tests
        // that need other shortcuts clear the list and fill it themselves.
        QMBUserDefineBlock::WriteDefaultKeyboard(&g_ayKeyboard, 0);
        QMBUIBaseMessage::SetMessageObserver([this](int nMsg, const platform::MsgParam& w, const platform::MsgParam& l) {
            Posted p {nMsg, "", "", l.number(), "", 0, 0};
            // The payload is asked for by type, and a null result means the message carries
            // something else. One observer can thus record stock messages, report messages and
            // messages without a payload.
            if (const StockUserInfo* s = w.as<StockUserInfo>()) {
                p.code = std::string(QMBCodeText(s->m_ciStockCode));
                p.name = nameOf(*s);
                picked.push_back(*s);
            }
            if (const QMBReportInfo* info = w.as<QMBReportInfo>()) {
                p.report = info->m_strName ? std::string(QMBBufferText(*info->m_strName)) : "";
                p.reportType = info->m_nReportType;
                p.pageType = info->m_nPageType;
            }
            posted.push_back(p);
        });
    }
    void TearDown() override {
        // The observer captures this, so it is removed first; a message posted later in the
        // teardown would otherwise write into a fixture that is going away. The globals are
        // emptied too, so that the next test does not start with this one's shortcuts or
        // controllers.
        QMBUIBaseMessage::SetMessageObserver(nullptr);
        g_ayKeyboard.clear();
        g_pCurrentShowVC.reset();
        g_navigationController.reset();
        UIKitTest::TearDown();
    }
    // The mode is set before the view is asked for. As in UIKit, the first call to view() builds
    // it, and the text field, buttons and table which the tests reach into exist from then on.
    std::shared_ptr<Page> openPage(bool search = true) {
        auto page = std::make_shared<Page>();
        page->setSearchOrAddSotck(search ? 1 : 0);
        page->view();
        return page;
    }
    // A row is a list of strings with the code at 0 and the name at 1. Comparing the codes checks
    // both which stocks were found and their order.
    static Codes rowCodes(const Page& page) {
        Codes out;
        for (const auto& row : page.queriedData) out.push_back(row[0]);
        return out;
    }
    std::vector<int> messages() const {
        std::vector<int> out;
        for (const Posted& p : posted) out.push_back(p.msg);
        return out;
    }
    // Reads the searched text back out of the sent requests: six bytes from offset 22. Going
    // through c_str() ends the text at its first zero byte, so a padded "7" comes back as "7",
    // while "601600" uses the whole field.
    std::vector<std::string> netSearches() const {
        std::vector<std::string> out;
        for (const std::string& p : home.manager.ofType(HQ_NEXT_STOCK)) out.push_back(p.substr(22, 6).c_str());
        return out;
    }
    void answer(const std::string& payload) { deliver(home.loader(), payload); }
    void typeKeys(Page& page, const std::vector<int>& keys) {
        for (int k : keys) page.doSelect(k);
    }
    // With 1 the page asks the server in place of the local tables. With the setting left alone,
    // the server is asked when the tables give no hit, or when OK is pressed.
    void setNetSearch(int on) { home.config().m_bOpenNetSearch = static_cast<std::int8_t>(on); }

    MarketHome home;
    std::vector<Posted> posted;
    // Whole copies of the posted stocks, for checks on fields that Posted leaves out, such as the
    // market type, previous close and volume.
    std::vector<StockUserInfo> picked;
};

// Positions in buttonArray, which are also the key tags given to doSelect. A position has two
// meanings depending on the keyboard shown: 0 is "600" or "a b", and 13 is "00" or "y z". The
// letter names therefore work only after kKeySwitch.
constexpr int kQuery600 = 0, k7 = 1, kQuery8 = 2, k601 = 4, kQuery6 = 7, kQuery000 = 8, k1 = 9, k3 = 11, k00 = 13, k0 = 14;
constexpr int kAB = 0, kCD = 1, kYZ = 13;

}  // namespace

// ---- Number keys ----

TEST_F(StockQueryTest, NumberKeysBuildTheTextAndSearchAfterEachKey) {
    // The expected rows are those after the last key, while netSearches and picked gather
    // everything since the page opened. In "601600" the first key already leaves one hit, 601001,
    // which is picked; the second key makes a text without local hits, so the server is asked. A
    // dropped seventh character still searches again, hence two equal requests.
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::string text;
        Codes rows;
        std::vector<std::string> netSearches;
        Codes picked;
    };
    const Case cases[] = {
        {"a prefix of three codes", {kQuery600}, "600", {"600000", "600010", "600036"}, {}, {}},
        {"the key 600 then 0 keeps three", {kQuery600, k0}, "6000", {"600000", "600010", "600036"}, {}, {}},
        {"one hit is picked at once", {kQuery600, k0, k3}, "60003", {"600036"}, {}, {"600036"}},
        {"two three-character keys make six", {k601, kQuery600}, "601600", {}, {"601600"}, {"601001"}},
        {"a seventh character is dropped", {k601, kQuery600, k1}, "601600", {}, {"601600", "601600"}, {"601001"}},
        {"000 00 1 is a whole code", {kQuery000, k00, k1}, "000001", {"000001"}, {}, {"000001"}},
        {"delete on nothing", {Page::kKeyDelete}, "", {}, {}, {}},
        {"delete takes one character", {kQuery600, Page::kKeyDelete}, "60", {"600000", "600010", "600036", "601001"}, {}, {}},
        {"no local hit asks the server", {k7}, "7", {}, {"7"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests and messages pile up in the fixture across pages, so both lists are emptied
        // before each case; otherwise a case would also see the searches and picks of those before
        // it.
        home.manager.sent.clear();
        posted.clear();
        auto page = openPage();
        typeKeys(*page, c.keys);
        EXPECT_EQ(page->m_text->text(), c.text);
        EXPECT_EQ(rowCodes(*page), c.rows);
        // The table must report the same number of rows as queriedData holds, or it would ask for
        // cells that have no data.
        EXPECT_EQ(page->m_table->numberOfRowsInSection(0), static_cast<int>(c.rows.size()));
        EXPECT_EQ(netSearches(), c.netSearches);
        Codes searched;
        for (const Posted& p : posted)
            if (p.msg == MSG_SEARCH_STOCK) searched.push_back(p.code);
        EXPECT_EQ(searched, c.picked);
    }
}

// The switch and case keys are labelled with what a press leads to, not with the present state:
// small letters go with "大写", capitals with "小写". Returning to digits must restore the digit
// labels, which button 13 shows with "00".
TEST_F(StockQueryTest, TheKeyboardSwitchesLabelsAndCase) {
    auto page = openPage();
    EXPECT_EQ(page->buttonArray[0]->titleForState(platform::UIControlStateNormal), "600");
    EXPECT_EQ(page->buttonArray[18]->titleForState(platform::UIControlStateNormal), "字母");
    page->doSelect(Page::kKeySwitch);
    EXPECT_EQ(page->selectKeyBoardType, 1);
    EXPECT_EQ(page->buttonArray[0]->titleForState(platform::UIControlStateNormal), "a b");
    EXPECT_EQ(page->buttonArray[16]->titleForState(platform::UIControlStateNormal), "大写");
    page->doSelect(Page::kKeyCase);
    EXPECT_EQ(page->buttonArray[0]->titleForState(platform::UIControlStateNormal), "A B");
    EXPECT_EQ(page->buttonArray[16]->titleForState(platform::UIControlStateNormal), "小写");
    page->doSelect(Page::kKeySwitch);
    EXPECT_EQ(page->selectKeyBoardType, 0);
    EXPECT_EQ(page->buttonArray[13]->titleForState(platform::UIControlStateNormal), "00");
    // Tag and array position must agree, because the tests use one number both for doSelect and
    // for finding the button to tap.
    for (int n = 0; n < Page::kKeyCount; ++n) EXPECT_EQ(page->buttonArray[n]->tag(), n);
}

// ---- Letter keys ----

TEST_F(StockQueryTest, MultiTapFollowsTheHalfSecondRule) {
    // A tap less than 0.5 seconds after the last one changes the last letter, and a gap of exactly
    // 0.5 starts a new letter. The gap runs from the previous tap, not the first: three taps 0.3
    // apart span 0.6 seconds and still cycle a, b, a. A different key replaces a letter reached by
    // cycling, but is added after a letter typed by a single tap.
    struct Tap {
        double after;  // seconds since the previous tap
        int key;
    };
    struct Case {
        const char* name;
        std::vector<Tap> taps;
        std::string text;
    };
    const Case cases[] = {
        {"one tap", {{0, kAB}}, "a"},
        {"two quick taps", {{0, kAB}, {0.3, kAB}}, "b"},
        {"three quick taps", {{0, kAB}, {0.3, kAB}, {0.3, kAB}}, "a"},
        {"just under the gap", {{0, kAB}, {0.49, kAB}}, "b"},
        {"a pause of the gap appends", {{0, kAB}, {0.5, kAB}}, "ab"},
        {"a long pause appends", {{0, kAB}, {2.0, kAB}}, "ab"},
        {"another key after a pause", {{0, kAB}, {0.7, kCD}}, "ac"},
        {"another key soon after a second letter replaces it", {{0, kAB}, {0.2, kAB}, {0.2, kCD}}, "c"},
        {"another key soon after a first letter", {{0, kAB}, {0.2, kCD}}, "ac"},
        {"space", {{0, kAB}, {0.8, Page::kKeySpace}}, "a "},
        {"y z", {{0, kYZ}, {0.1, kYZ}}, "z"},
        {"a replacing letter on an empty text is typed", {{0, kAB}, {0.1, kAB}, {0.1, Page::kKeyDelete}, {0.1, kAB}}, "a"},
        {"star types nothing", {{0, kAB}, {0.8, Page::kKeyStar}}, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = openPage();
        page->doSelect(Page::kKeySwitch);
        for (const Tap& t : c.taps) {
            // The virtual clock moves before the tap, since after is the gap leading up to it. No
            // real time passes, so 0.49 and 0.5 can be told apart reliably.
            home.loop->advance(t.after);
            page->doSelect(t.key);
        }
        EXPECT_EQ(page->m_text->text(), c.text);
    }
}

// The second tap restarts the delay. The taps come at 0 and 0.1 seconds; at 0.69 a delay counted
// from the first tap would have run out, yet nothing has been searched. At 0.7, which is 0.6 after
// the last tap, the rows appear.
TEST_F(StockQueryTest, LettersSearchUpperCasedAFullDelayAfterTheLastTap) {
    auto page = openPage();
    page->doSelect(Page::kKeySwitch);
    page->doSelect(kYZ);
    home.loop->advance(0.1);
    page->doSelect(kYZ);
    EXPECT_EQ(page->m_text->text(), "z");
    home.loop->advance(0.59);
    EXPECT_TRUE(page->queriedData.empty()) << "no search before the delay";
    home.loop->advance(0.01);
    EXPECT_EQ(rowCodes(*page), (Codes{"600036", "601001"})) << "initials ZY.., ZT.. in table order";
    page->doSelect(Page::kKeyCase);
    // The pause is longer than the multi-tap gap, so the next letter is added to the "z" and does
    // not replace it.
    home.loop->advance(1.0);
    page->doSelect(kAB);
    EXPECT_EQ(page->m_text->text(), "zA");
    home.loop->advance(0.6);
    EXPECT_TRUE(page->queriedData.empty());
    // One request in total: the search for "Z" found local rows and did not ask the server, while
    // "ZA" matches no initials, empties the rows and goes out.
    EXPECT_EQ(netSearches(), Codes {"ZA"}) << "the search is upper-cased";
}

TEST_F(StockQueryTest, OKSearchesTheNetworkAtOnceAndStopsTheDelay) {
    auto page = openPage();
    page->doSelect(Page::kKeySwitch);
    page->doSelect(kYZ);
    page->doSelect(Page::kKeyOK);
    // OK sends the text unchanged, here a small "y", whereas the delayed search turns it into
    // capitals first.
    EXPECT_EQ(netSearches(), Codes {"y"}) << "the text as it stands";
    home.loop->advance(1.0);
    EXPECT_TRUE(page->queriedData.empty()) << "the delayed search was stopped";
}

// ---- Shortcuts, modes and picks ----

TEST_F(StockQueryTest, SearchAndAddModes) {
    // Both modes run the same keys, so the differences come from the mode alone. In the last two
    // cases "000" and "00000" still match 000001 and 000002, and nothing is picked until the final
    // 1 leaves one hit. Add mode then empties the text for the next stock but keeps the row.
    struct Case {
        const char* name;
        bool search;
        std::vector<int> keys;
        Codes rows;
        std::vector<int> messages;
        std::string textAfter;
    };
    const Case cases[] = {
        {"search: shortcuts first", true, {kQuery8}, {"80", "81", "82", "83", "84", "85", "86", "87", "88", "89"}, {}, "8"},
        {"add: no shortcuts", false, {kQuery8}, {}, {}, "8"},
        {"search: one hit goes to the quote page", true, {kQuery000, k00, k1}, {"000001"}, {MSG_SEARCH_STOCK}, "000001"},
        {"add: one hit goes to the editor and the text empties", false, {kQuery000, k00, k1}, {"000001"}, {MSG_ADD_USER_STOCK}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        auto page = openPage(c.search);
        typeKeys(*page, c.keys);
        EXPECT_EQ(rowCodes(*page), c.rows);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(page->m_text->text(), c.textAfter);
    }
}

// Three hits prevent an automatic pick, so the one message must come from the selected row. Row 1
// of section 0 is the second stock, 600010. The type, close and volume are checked to show that
// the pick carries the table's record and not just its code and name.
TEST_F(StockQueryTest, APickedRowPostsItsStockByMode) {
    for (bool search : {true, false}) {
        SCOPED_TRACE(search ? "search" : "add");
        posted.clear();
        auto page = openPage(search);
        typeKeys(*page, {kQuery600});
        ASSERT_EQ(rowCodes(*page), (Codes{"600000", "600010", "600036"}));
        page->didSelectRowAtIndexPath(page->m_table.get(), platform::NSIndexPath {0, 1});
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].msg, search ? MSG_SEARCH_STOCK : MSG_ADD_USER_STOCK);
        EXPECT_EQ(posted[0].code, "600010");
        EXPECT_EQ(posted[0].name, "华东钢铁");
        EXPECT_EQ(posted[0].lParam, 0);
        EXPECT_EQ(picked.back().m_ciStockCode.m_cCodeType, 0x1101);
        EXPECT_EQ(picked.back().m_lPrevClose, 1000);
        EXPECT_EQ(picked.back().m_l5DayVol, 50u);
        EXPECT_EQ(page->m_text->text(), search ? "600" : "");
        EXPECT_EQ(page->queriedData.size(), 3u) << "the rows stay";
    }
}

TEST_F(StockQueryTest, ShortcutCodesOpenWhatTheyName) {
    struct Case {
        const char* code;
        std::vector<int> messages;
        std::string stockCode;
        std::string stockName;
        std::string report;
        int pageType;
        int reportType;
    };
    // An entry's own name is not necessarily the one posted: the entry for "4" is called 深证成指, but
    // the message says 深圳成指. Page type 1 reports do take the entry's name and market type. "6"
    // posts two messages whose order matters, the root view before the user's stocks, and "7"
    // posts nothing.
    const Case cases[] = {
        {"3", {1704}, "1A0001", "上证指数", "", 0, 0},
        {"4", {1713}, "2A01", "深圳成指", "", 0, 0},
        {"6", {MSG_ROOT_VIEW, MSG_MY_USER_STOCK}, "", "", "", 0, 0},
        {"10", {3412}, "", "", "", 0, 0},
        {"31", {MSG_REPORT_PAGE}, "", "", "上证排名", 1, 0x1101},
        {"61", {MSG_REPORT_PAGE}, "", "", "深证排名", 1, 0x1201},
        {"85", {MSG_REPORT_PAGE}, "", "", "85", 2, 0},
        {"90", {MSG_REPORT_PAGE}, "", "", "90", 2, 0},
        {"7", {}, "", "", "", 0, 0},
    };
    struct Entry {
        const char* code;
        std::uint16_t type;
        const char* name;
    };
    // One list each: "3" and "31" (or "6" and "61") in one list make neither a single entry.
    const Entry entries[] = {{"3", 0x1100, "上证指数"}, {"4", 0x1200, "深证成指"}, {"6", 0, "自选股"},
                             {"10", 0, "资料"},         {"31", 0x1101, "上证排名"}, {"61", 0x1201, "深证排名"},
                             {"85", 0x1111, "上海债券"}, {"90", 0x120B, "创业板"}, {"7", 0, "未用"}};
    auto page = openPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        posted.clear();
        g_ayKeyboard.clear();
        for (const Entry& e : entries) {
            if (std::string(e.code) != c.code) continue;
            // The record is built with an empty name, which is then set through SetStockInitName,
            // so the shortcut's name is stored by the program's own function and not by the test's
            // byte layout.
            g_ayKeyboard.push_back(std::make_unique<StockInitInfo>(recordOf(recordBytes(e.type, e.code, ""))));
            SetStockInitName(std::string(e.name), g_ayKeyboard.back().get());
        }
        // Guards the two tables above against each other: a case whose code has no entry, or more
        // than one, fails here before g_ayKeyboard[0] is used.
        ASSERT_EQ(g_ayKeyboard.size(), 1u);
        const StockInitInfo* shortcut = g_ayKeyboard[0].get();
        EXPECT_TRUE(page->DealKeyboard(*shortcut)) << "every shortcut counts as handled";
        EXPECT_EQ(messages(), c.messages);
        if (!c.stockCode.empty()) {
            ASSERT_FALSE(posted.empty());
            EXPECT_EQ(posted[0].code, c.stockCode);
            EXPECT_EQ(posted[0].name, c.stockName);
        }
        if (!c.report.empty()) {
            ASSERT_FALSE(posted.empty());
            // For combined rankings the case's report column merely marks that a report is
            // expected. The name and type are compared with GetSpacialReportInfo, so this test
            // need not change when those descriptions do.
            if (c.pageType == 2) {
                // The combined ranking of that number, as the quote list page describes it.
                const auto info = QMBUIReportViewController::GetSpacialReportInfo(std::atoi(c.code));
                EXPECT_EQ(posted[0].report, QMBBufferText(*info->m_strName));
                EXPECT_EQ(posted[0].reportType, info->m_nReportType);
            } else {
                EXPECT_EQ(posted[0].report, c.report);
                EXPECT_EQ(posted[0].reportType, c.reportType);
            }
            EXPECT_EQ(posted[0].pageType, c.pageType);
            EXPECT_EQ(posted[0].lParam, -1);
        }
    }
}

// The test of a shortcut counts the entries that begin with the record's code. "60" matches both
// 60 and 600, so it is ambiguous; "600000" matches none, although the entry 600 is a prefix of it;
// "85" matches just one and is handled.
TEST_F(StockQueryTest, OnlyARecordThatIsExactlyOneShortcutIsOne) {
    g_ayKeyboard.clear();
    for (const char* code : {"60", "600", "85"})
        g_ayKeyboard.push_back(std::make_unique<StockInitInfo>(recordOf(recordBytes(0x1101, code, "x"))));
    auto page = openPage();
    EXPECT_FALSE(page->DealKeyboard(recordOf(recordBytes(0x1101, "60", "x")))) << "two entries begin with 60";
    EXPECT_FALSE(page->DealKeyboard(recordOf(recordBytes(0x1101, "600000", "x"))));
    EXPECT_TRUE(page->DealKeyboard(recordOf(recordBytes(0x1101, "85", "x"))));
    auto adding = openPage(false);
    EXPECT_FALSE(adding->DealKeyboard(recordOf(recordBytes(0x1101, "85", "x")))) << "add mode takes shortcuts as stocks";
}

// The name 沪深A股综合排名 takes 15 bytes in GBK: seven characters of two bytes and one letter. It does
// not fit the 12 bytes that a stock's name has, so reading a shortcut like a stock would lose its
// end.
TEST_F(StockQueryTest, PickingTheEightyShortcutRowOpensTheCombinedRanking) {
    auto page = openPage();
    page->doSelect(kQuery8);
    ASSERT_EQ(page->queriedData.size(), 10u);
    EXPECT_EQ(page->queriedData[0][1], "沪深A股综合排名") << "shortcut names use all 16 bytes";
    page->didSelectRowAtIndexPath(page->m_table.get(), platform::NSIndexPath {0, 0});
    ASSERT_EQ(messages(), std::vector<int> {MSG_REPORT_PAGE});
    EXPECT_EQ(posted[0].report, QMBBufferText(*QMBUIReportViewController::GetSpacialReportInfo(80)->m_strName));
    EXPECT_EQ(posted[0].pageType, 2);
    EXPECT_EQ(posted[0].reportType, 0x1301);
}

// LocalSearchOne is called directly because add mode does not list shortcuts by itself. The first
// call, made with no rows, must do nothing rather than read past the end of the list.
TEST_F(StockQueryTest, AShortcutPickedInAddModeIsAStockWithItsNameCutAtACharacter) {
    auto page = openPage(false);
    page->LocalSearchOne(0);
    EXPECT_TRUE(posted.empty()) << "no row, no pick";
    // The stock records and the shown rows are parallel lists with the same index, so a row made
    // by hand has to be added to both.
    page->m_queriedDataStock.push_back(*g_ayKeyboard[0]);
    page->queriedData.push_back({"80", "沪深A股综合排名"});
    page->LocalSearchOne(0);
    ASSERT_EQ(messages(), std::vector<int> {MSG_ADD_USER_STOCK});
    EXPECT_EQ(posted[0].code, "80");
    EXPECT_EQ(posted[0].name, "沪深A股综合") << "12 bytes end in half of 排; the half is dropped";
    // The kept characters take 11 bytes, so index 11 is where the first byte of 排 would have
    // stood. It must be zero, or the stored name would end in a stray half character.
    EXPECT_EQ(picked[0].m_cStockName[11], '\0');
    EXPECT_NE(home.log().find("开始查询个股"), std::string::npos);
}

// ---- Network answers ----

TEST_F(StockQueryTest, NetworkSearchInsteadOfTheTables) {
    setNetSearch(1);
    auto page = openPage();
    page->doSelect(kQuery600);
    EXPECT_TRUE(page->queriedData.empty()) << "the local tables are not searched";
    ASSERT_EQ(netSearches(), Codes {"600"});
    // Searching registers the page with the loader as the receiver of answers, and the loader
    // passes later network answers to it.
    EXPECT_EQ(home.loader().m_pUITableView.get(), page.get());
    const std::string request = home.manager.ofType(HQ_NEXT_STOCK).back();
    // The request carries the page's key at offset 4, and the answer brings it back. By this key
    // the page tells its own answers from those to other requesters.
    EXPECT_EQ(testserver::readI32(request, 4), page->NetSearchKey());

    // Another requester's answer is not this page's.
    answer(netAnswer(page->NetSearchKey() + 1, {recordBytes(0x1101, "600999", testserver::gbk("别家"))}));
    EXPECT_TRUE(page->queriedData.empty());
    EXPECT_TRUE(posted.empty());

    // Two records are listed after what stands; one is picked without a tap.
    answer(netAnswer(page->NetSearchKey(), {recordBytes(0x1101, "600888", testserver::gbk("远洋船舶")),
                                            recordBytes(0x1101, "600889", testserver::gbk("远洋物流"))}));
    EXPECT_EQ(rowCodes(*page), (Codes{"600888", "600889"}));
    answer(netAnswer(page->NetSearchKey(), {recordBytes(0x1101, "600777", testserver::gbk("海港集团"))}));
    ASSERT_EQ(messages(), std::vector<int> {MSG_SEARCH_STOCK});
    EXPECT_EQ(posted[0].code, "600777");
    EXPECT_EQ(posted[0].name, "海港集团");
    EXPECT_EQ(rowCodes(*page), (Codes{"600888", "600889"})) << "a single answer leaves the list";
}

// The answer mixes a known code with a new one. 600000 gets its new name in the table the loader
// already holds, and 700001 goes into m_pNetStockList and onto the page. The known name is
// compared as GBK bytes, since StockInitName returns the stored form.
TEST_F(StockQueryTest, NetworkAnswersWithTheTablesStoreNewCodesAndListOnlyThose) {
    auto page = openPage();
    page->doSelect(k7);
    ASSERT_EQ(netSearches(), Codes {"7"});
    answer(netAnswer(page->NetSearchKey(), {recordBytes(0x1101, "600000", testserver::gbk("华信银行新"), "HXYH"),
                                            recordBytes(0x1101, "700001", testserver::gbk("七号科技"), "QHKJ")}));
    EXPECT_EQ(rowCodes(*page), Codes {"700001"}) << "a code the tables hold is refreshed there, not listed";
    ASSERT_EQ(home.loader().m_pNetStockList.size(), 1u);
    EXPECT_EQ(QMBCodeText(home.loader().m_pNetStockList[0]->m_ciStockCode), "700001");
    const CodeInfo held = code(0x1101, "600000");
    EXPECT_EQ(StockInitName(*home.loader().GetStockInitInfo(&held)), testserver::gbk("华信银行新"));
    EXPECT_TRUE(posted.empty()) << "with the tables a single answer waits for a tap";
}

// In this mode answers are added behind the rows already there: the three local hits are rows 0 to
// 2, the first answer is row 3 and the second row 4. A selection of row 3 needs the first answer's
// record, so that must outlive the answer which delivered it.
TEST_F(StockQueryTest, OKAppendsNetworkRowsThatStayValidAfterTheNextAnswer) {
    auto page = openPage();
    page->doSelect(kQuery600);
    ASSERT_EQ(page->queriedData.size(), 3u);
    page->doSelect(Page::kKeyOK);
    EXPECT_EQ(page->queriedData.size(), 3u) << "the rows stay while the search is out";
    answer(netAnswer(page->NetSearchKey(), {recordBytes(0x1101, "600901", testserver::gbk("江河航运"))}));
    page->doSelect(Page::kKeyOK);
    answer(netAnswer(page->NetSearchKey(), {recordBytes(0x1101, "600902", testserver::gbk("山川能源"))}));
    EXPECT_EQ(rowCodes(*page), (Codes{"600000", "600010", "600036", "600901", "600902"}));
    page->didSelectRowAtIndexPath(page->m_table.get(), platform::NSIndexPath {0, 3});
    ASSERT_EQ(messages(), std::vector<int> {MSG_SEARCH_STOCK});
    EXPECT_EQ(posted[0].code, "600901") << "the first answer's row after the second answer came";
    EXPECT_EQ(posted[0].name, "江河航运");
}

// The cut name has one byte for A, ten for 中华新材料 and one left over from 科, 12 in all; the leftover
// byte is dropped. Bytes of 0xFF are valid in neither GBK nor UTF-8, so that record gets no row.
// An empty name does decode, to an empty text, and is listed.
TEST_F(StockQueryTest, RowsOfNetworkAnswersTakeWhatDecodes) {
    setNetSearch(1);
    auto page = openPage();
    page->doSelect(kQuery600);
    const std::string cut = testserver::gbk("A中华新材料科技").substr(0, 12);  // ends in half of 科
    std::string garbage(12, '\xFF');
    answer(netAnswer(page->NetSearchKey(), {recordBytes(0x1101, "600501", cut), recordBytes(0x1101, "600502", garbage),
                                            recordBytes(0x1101, "600503", "UTF8名"), recordBytes(0x1101, "600504", "")}));
    ASSERT_EQ(rowCodes(*page), (Codes{"600501", "600503", "600504"})) << "a name that does not decode is not listed";
    EXPECT_EQ(page->queriedData[0][1], "A中华新材料");
    EXPECT_EQ(page->queriedData[1][1], "UTF8名");
    EXPECT_EQ(page->queriedData[2][1], "");
}

TEST_F(StockQueryTest, AShortOrEmptyAnswerAddsNothing) {
    setNetSearch(1);
    auto page = openPage();
    page->doSelect(kQuery600);
    std::string cut = netAnswer(page->NetSearchKey(), {recordBytes(0x1101, "600501", "x"), recordBytes(0x1101, "600502", "y")});
    // Leaves 27 of the second record's 32 bytes while the count still says two. The page has to go
    // by the bytes that arrived and not by the count alone.
    cut.resize(cut.size() - 5);
    answer(cut);
    EXPECT_EQ(rowCodes(*page), Codes {}) << "one whole record of two counts as one: picked, not listed";
    EXPECT_EQ(messages(), std::vector<int> {MSG_SEARCH_STOCK});
    posted.clear();
    answer(netAnswer(page->NetSearchKey(), {}));
    // This answer stops before the record count, so the length has to be checked before the count
    // is read.
    answer(answerHead(HQ_NEXT_STOCK, page->NetSearchKey()).substr(0, 10));
    EXPECT_TRUE(page->queriedData.empty());
    EXPECT_TRUE(posted.empty());
}

// The key is saved first because the page is about to be destroyed. Afterwards the loader must
// hold no pointer to it, so that a late answer with the right key finds no receiver instead of a
// freed page.
TEST_F(StockQueryTest, AClosedPageHearsNoAnswer) {
    auto page = openPage();
    page->doSelect(k7);
    ASSERT_EQ(home.loader().m_pUITableView.get(), page.get());
    const std::int32_t key = page->NetSearchKey();
    page.reset();
    EXPECT_EQ(home.loader().m_pUITableView.get(), nullptr);
    answer(netAnswer(key, {recordBytes(0x1101, "700001", "x")}));
    auto next = openPage();
    next->doSelect(k7);
    // Creating a page is enough to unregister the previous receiver; the new one has neither a
    // view nor a search yet, and next is still alive.
    auto newer = std::make_shared<Page>();
    EXPECT_EQ(home.loader().m_pUITableView.get(), nullptr) << "a new page takes the answers from the old";
}

// The loader is reached through a global that may be empty. Keys must still edit the text then,
// and both the search after a key and the one from OK must pass over the missing loader quietly.
TEST_F(StockQueryTest, NoLoaderNoSearch) {
    auto page = openPage();
    g_pDealInitStock.reset();
    page->doSelect(kQuery600);
    page->doSelect(Page::kKeyOK);
    EXPECT_TRUE(page->queriedData.empty());
    EXPECT_EQ(page->m_text->text(), "600");
}

// The event goes through the button's registered targets, so the test covers the wiring as well as
// the clearing. Text, rows and table must be emptied together.
TEST_F(StockQueryTest, ClearButtonEmptiesTextAndRows) {
    auto page = openPage();
    page->doSelect(kQuery600);
    ASSERT_FALSE(page->queriedData.empty());
    page->delButton->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_EQ(page->m_text->text(), "");
    EXPECT_TRUE(page->queriedData.empty());
    EXPECT_EQ(page->m_table->numberOfRowsInSection(0), 0);
}

// ---- Names ----

TEST_F(StockQueryTest, NamesAreCutOnlyBetweenCharacters) {
    // GBK is tried first and UTF-8 when that fails; used is the number of bytes that belong to
    // whole characters. A华信银行股份 has 13 bytes: within 12 there is room for A and five characters,
    // 11 bytes. 耀 takes three bytes in UTF-8, so 11 bytes hold three of them and 9 are used.
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t max;
        bool decodes;
        std::string text;
        std::size_t used;
    };
    const std::string gbk6 = testserver::gbk("华信银行股份");  // 12 bytes
    const std::string gbk7 = testserver::gbk("A华信银行股份");  // 13 bytes
    const Case cases[] = {
        {"whole GBK", gbk6, 12, true, "华信银行股份", 12},
        {"GBK cut in a character", gbk7, 12, true, "A华信银行股", 11},
        {"zero byte ends the name", testserver::gbk("华信") + std::string("\0XYZ", 4), 12, true, "华信", 4},
        {"UTF-8 that is no GBK", "耀AB", 12, true, "耀AB", 5},
        {"UTF-8 cut in a character", "耀耀耀耀", 11, true, "耀耀耀", 9},
        {"empty", "", 12, true, "", 0},
        {"nothing decodes", std::string(12, '\xFF'), 12, false, "", 0},
        {"initials stay out of a 12-byte name", gbk6 + "HXYH", 12, true, "华信银行股份", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string field = c.bytes;
        // Pads the field to the length the decoder may read, since it gets a bare pointer. Longer
        // input is not shortened: the bytes after max stay in place, so a decoder that ran past
        // its limit would show them in the text.
        field.resize(std::max(field.size(), c.max), '\0');
        const std::optional<QMBStockNameText> name = QMBDecodeStockName(field.data(), c.max);
        ASSERT_EQ(name.has_value(), c.decodes);
        if (!name) continue;
        EXPECT_EQ(name->text, c.text);
        EXPECT_EQ(name->nBytes, c.used);
    }
}

// Six GBK characters fill all 12 name bytes and leave no zero to end them, and the initials follow
// directly in the record. The pick must therefore copy by length. The zeros after byte 12 and in
// m_cStockPYJC show that HXYH was carried into neither field.
TEST_F(StockQueryTest, APickedRecordTakesItsTwelveNameBytes) {
    const StockInitInfo whole = recordOf(recordBytes(0x1201, "000009", testserver::gbk("华信银行股份"), "HXYH", 1234, 99));
    StockUserInfo stock = QMBPickedStock(whole);
    EXPECT_EQ(nameOf(stock), "华信银行股份") << "not followed by the initials";
    EXPECT_EQ(std::string(stock.m_cStockName + 12, 4), std::string(4, '\0'));
    EXPECT_EQ(std::string(stock.m_cStockPYJC, 16), std::string(16, '\0'));
    EXPECT_EQ(stock.m_ciStockCode.m_cCodeType, 0x1201);
    EXPECT_EQ(QMBCodeText(stock.m_ciStockCode), "000009");
    EXPECT_EQ(stock.m_lPrevClose, 1234);
    EXPECT_EQ(stock.m_l5DayVol, 99u);
    stock = QMBPickedStock(recordOf(recordBytes(0x1201, "000009", testserver::gbk("A华信银行股份"))));
    EXPECT_EQ(nameOf(stock), "A华信银行股");
    EXPECT_EQ(stock.m_cStockName[11], '\0');
}

// ---- Index buttons ----

TEST_F(StockQueryTest, IndexButtonsOnTheQuoteListFollowTheSetting) {
    // The buttons act on the page currently shown, so the quote list is set as g_pCurrentShowVC.
    // The test keeps the list alive through its own shared pointer, as the global is given just a
    // raw one.
    auto list = std::make_shared<QMBUIReportViewController>();
    g_pCurrentShowVC = list.get();
    struct Case {
        int setting;
        bool shanghai;
        std::vector<int> messages;
        std::string code;
    };
    // The setting decides what a button does: 1 posts the trend page, 2 the stock page, and 0
    // posts nothing and selects the index in the list itself. The Shenzhen button posts the name
    // 深证指数, which differs from the 深证成指 in the code table.
    const Case cases[] = {
        {1, true, {MSG_TREND_PAGE}, "1A0001"},
        {2, false, {MSG_STOCK_PAGE}, "2A01"},
        {0, true, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        posted.clear();
        home.config().m_bReturnQueryStock = static_cast<std::int8_t>(c.setting);
        auto page = openPage();
        if (c.shanghai)
            page->shangzhengIndex();
        else
            page->shengzhengIndex();
        EXPECT_EQ(messages(), c.messages);
        if (!c.code.empty()) {
            EXPECT_EQ(posted[0].code, c.code);
            EXPECT_EQ(posted[0].name, c.shanghai ? "上证指数" : "深证指数");
            EXPECT_EQ(posted[0].lParam, 1);
        }
    }
    ASSERT_TRUE(list->m_stock);
    EXPECT_EQ(QMBCodeText(list->m_stock->m_ciStockCode), "1A0001") << "setting 0: the list selects the index";
}

// ---- Real taps ----

TEST_F(StockQueryTest, TappingKeysAndARowInThePopover) {
    // The shipped pictures (the fresh home's bundle is empty).
    setenv("QMB_BUNDLE", std::filesystem::weakly_canonical(testsupport::fixturePath("../../bundle")).c_str(), 1);
    g_nQMBBlackTitle = 1;  // the program's dark tables
    // The controllers are placed in the window in full, because a tap is given as a point on the
    // screen and has to find the key through the real view tree.
    auto root = std::make_shared<QMBUIBaseIPadViewController>();
    auto nav = std::make_shared<QMBUIBaseNavController>(root);
    window->setRootViewController(nav);
    finishAnimations();
    g_navigationController = nav.get();
    g_pCurrentShowVC = root.get();
    auto page = std::make_shared<Page>();
    root->PopViewController(page, CGRectMake(600, 10, 40, 40), 1);
    finishAnimations();
    ASSERT_EQ(root->PopoverContent(), page.get());
    EXPECT_EQ(page->contentSizeForViewInPopover().width, 320);
    EXPECT_EQ(page->contentSizeForViewInPopover().height, 546);

    // Converting to a null view gives window coordinates, as in UIKit, and tap expects those. The
    // centre stays clear of the borders between neighbouring keys.
    auto centre = [&](platform::UIView* v) {
        const CGRect r = v->convertRectToView(v->bounds(), nullptr);
        return CGPointMake(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    };
    tap(centre(page->buttonArray[kQuery600].get()));
    EXPECT_EQ(page->m_text->text(), "600");
    ASSERT_EQ(page->m_table->numberOfRowsInSection(0), 3);
    const QImage shot = platform::grabScreen();
    testsupport::saveScreenshot(shot, "stock_query_popover.png");
    bool written = false;
    const std::string diff = testsupport::compareWithReference(shot, "stock_query_popover.png", &written);
    EXPECT_EQ(diff, "");

    platform::UITableViewCell* row = page->m_table->cellForRowAtIndexPath(platform::NSIndexPath {0, 1});
    // As in UIKit, cellForRowAtIndexPath gives null for a row that is not on screen, so the cell
    // is checked before its centre is taken.
    ASSERT_TRUE(row);
    tap(centre(row));
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted[0].msg, MSG_SEARCH_STOCK);
    EXPECT_EQ(posted[0].code, "600010");

    page->m_pIndexButtons[2]->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_EQ(root->PopoverContent(), nullptr) << "关闭 closes the popover";
    g_navigationController.reset();
    g_pCurrentShowVC.reset();
    window->setRootViewController(nullptr);
}

// The page in a popover of the iPad page, as the quote pages show it.
class StockQueryPopoverTest : public StockQueryTest {
protected:
    // The base class runs first, since the page needs the loaded tables and the message observer.
    // The page's pointer is kept in the fixture, so tests can still read its text after the
    // popover has closed.
    void SetUp() override {
        StockQueryTest::SetUp();
        root = std::make_shared<QMBUIBaseIPadViewController>();
        nav = std::make_shared<QMBUIBaseNavController>(root);
        window->setRootViewController(nav);
        finishAnimations();
        g_navigationController = nav.get();
        g_pCurrentShowVC = root.get();
        page = std::make_shared<Page>();
        root->PopViewController(page, CGRectMake(600, 10, 40, 40), 1);
        finishAnimations();
        ASSERT_EQ(root->PopoverContent(), page.get());
    }
    // Undoes SetUp from the outside in: the globals let go of their raw pointers, the window gives
    // up its root, and then the controllers are released. The base class comes last because the
    // page uses the loader while it lives.
    void TearDown() override {
        g_navigationController.reset();
        g_pCurrentShowVC.reset();
        window->setRootViewController(nullptr);
        page.reset();
        nav.reset();
        root.reset();
        StockQueryTest::TearDown();
    }
    // Unlike typeKeys, this sends a tap through the screen, so it also finds a key that is
    // covered, misplaced or connected twice.
    void tapKey(int n) {
        platform::UIView* key = page->buttonArray[static_cast<std::size_t>(n)].get();
        const CGRect r = key->convertRectToView(key->bounds(), nullptr);
        tap(CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r)));
    }
    // Keys of a hardware keyboard, as the window system delivers them.
    static void typeOnKeyboard(Qt::Key key, const QString& text = {}) {
        QWindow* screen = platform::ScreenWidget::shared().windowHandle();
        ASSERT_TRUE(screen);
        QTest::sendKeyEvent(QTest::Press, screen, key, text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, screen, key, text, Qt::NoModifier);
    }
    static void typeOnKeyboard(const QString& text) {
        for (QChar c : text) {
            // Qt numbers its digit and letter keys in order: "6" becomes Key_0 + 6, and "s" or "S"
            // becomes Key_A + 18. The case travels in the text argument alone. The sum holds for
            // the letters a to z; others would give codes outside the letter keys.
            const Qt::Key key = c.isDigit()    ? static_cast<Qt::Key>(Qt::Key_0 + c.digitValue())
                                : c.isLetter() ? static_cast<Qt::Key>(Qt::Key_A + (c.toLower().unicode() - u'a'))
                                               : static_cast<Qt::Key>(c.unicode());  // Qt's codes of the ASCII signs
            typeOnKeyboard(key, QString(c));
        }
    }
    std::shared_ptr<QMBUIBaseIPadViewController> root;
    std::shared_ptr<QMBUIBaseNavController> nav;
    std::shared_ptr<Page> page;
};

// Switching the keyboard or the case loads the labels anew, and that must not connect the keys
// again. With a second target one tap on the switch key would change the keyboard and change it
// back, and a tap on 7 would type "77". The steps mix reloads with typing to bring this out, and
// the target counts confirm it at the end.
TEST_F(StockQueryPopoverTest, EveryTapOnAKeyCountsOnceWhateverTheLabelsLoaded) {
    struct Step {
        double after;  // seconds since the previous step
        int key;
        const char* text;
        int keyboard;
    };
    const Step steps[] = {
        {0, Page::kKeySwitch, "", 1},  {0, kAB, "a", 1},       {1, kCD, "ac", 1},
        {0.2, kCD, "ad", 1},           {1, Page::kKeyCase, "ad", 1}, {0, Page::kKeyCase, "ad", 1},
        {1, kCD, "adc", 1},            {1, Page::kKeyDelete, "ad", 1}, {0, Page::kKeySwitch, "ad", 0},
        {0, k7, "ad7", 0},             {0, Page::kKeySwitch, "ad7", 1}, {0, Page::kKeySwitch, "ad7", 0},
        {0, Page::kKeyDelete, "ad", 0},
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        home.loop->advance(step.after);
        tapKey(step.key);
        EXPECT_EQ(page->m_text->text(), step.text);
        EXPECT_EQ(page->selectKeyBoardType, step.keyboard);
    }
    for (const auto& key : page->buttonArray) EXPECT_EQ(key->targetCount(platform::UIControlEventTouchUpInside), 1);
}

// Typed keys share the text and searches of the page's own keys but skip the multi-tap. The steps
// run on one page without a reset, so each expected text builds on the one before until
// doClearText.
TEST_F(StockQueryPopoverTest, AHardwareKeyboardTypesAsThePagesKeys) {
    typeOnKeyboard("600");
    EXPECT_EQ(page->m_text->text(), "600");
    EXPECT_EQ(rowCodes(*page), (Codes{"600000", "600010", "600036"})) << "digits search at once";
    typeOnKeyboard(Qt::Key_Backspace);
    EXPECT_EQ(page->m_text->text(), "60");
    EXPECT_EQ(rowCodes(*page), (Codes{"600000", "600010", "600036", "601001"}));
    typeOnKeyboard("00");
    EXPECT_EQ(page->m_text->text(), "6000");
    EXPECT_EQ(rowCodes(*page), (Codes{"600000", "600010", "600036"}));

    page->doClearText();
    typeOnKeyboard("sz");
    EXPECT_EQ(page->m_text->text(), "sz") << "letters are added as typed, no multi-tap";
    EXPECT_TRUE(rowCodes(*page).empty()) << "letters search after the delay";
    home.loop->advance(Page::kSearchDelaySeconds + 0.01);
    // Found by initials beginning with SZ: SZZS, SZCZ and SZYH. The typed letters were small, so
    // the delayed search raises them to capitals here as well.
    EXPECT_EQ(rowCodes(*page), (Codes{"1A0001", "2A01", "000001"}));
    // A tap on a letter key right after a typed letter adds its letter.
    tapKey(Page::kKeySwitch);
    tapKey(kAB);
    EXPECT_EQ(page->m_text->text(), "sza");

    // Empties the request list so that the single request checked next can come from nothing but
    // the Enter key.
    home.manager.sent.clear();
    typeOnKeyboard(Qt::Key_Return);
    EXPECT_EQ(netSearches(), (std::vector<std::string>{"sza"})) << "Enter is 确定";
    typeOnKeyboard(Qt::Key_Escape);
    typeOnKeyboard(QString("*"));
    EXPECT_EQ(page->m_text->text(), "sza") << "keys the page has no use for";

    // Closed by its "关闭" button, the page hears no keys.
    const CGRect close = page->m_pIndexButtons[2]->convertRectToView(page->m_pIndexButtons[2]->bounds(), nullptr);
    tap(CGPointMake(CGRectGetMidX(close), CGRectGetMidY(close)));
    finishAnimations();
    ASSERT_EQ(root->PopoverContent(), nullptr);
    typeOnKeyboard("1");
    EXPECT_EQ(page->m_text->text(), "sza");
}

// ---- Openers ----

TEST_F(StockQueryTest, TheQuotePagesAndTheEditorOpenThePage) {
    testsupport::ScopedShellHooks saved;
    InstallQuotesShellHooks();
    auto quote = std::make_shared<QMBUIBaseHQViewController>();
    window->setRootViewController(quote);
    finishAnimations();
    quote->ChartSearchStock(nullptr);
    // The cast shows that the popover holds this page and not some other controller. The pointer
    // does not own the page, so it is used only while quote is alive.
    auto* search = dynamic_cast<Page*>(quote->PopoverContent());
    ASSERT_TRUE(search) << "the search button's popover";
    EXPECT_TRUE(search->searchOrAddSotck);
    EXPECT_FALSE(search->needCancelButton);
    EXPECT_EQ(search->title(), "个股查询");
    EXPECT_EQ(search->view()->backgroundColor(), platform::UIColor::whiteColor());

    auto editor = std::make_shared<QMBUIEditUserStockViewController>();
    window->setRootViewController(editor);
    finishAnimations();
    const auto addButton = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    editor->OnAddStock(addButton.get());
    auto* adding = dynamic_cast<Page*>(editor->PopoverContent());
    ASSERT_TRUE(adding) << "添加自选";
    // The one visible difference between the openers: the editor's page adds to the user's stocks,
    // while the quote page's looks a stock up.
    EXPECT_FALSE(adding->searchOrAddSotck);
    window->setRootViewController(nullptr);
}
