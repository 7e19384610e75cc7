// The open-end fund query: the fund-company file's lines (valid and
// malformed), companies in file order, the kind and company pickers, the
// list of at most 101 funds, a tapped fund's K-line page, and "更新" with the
// server's answer rebuilding the lists.
#include "../market/MarketTestSupport.h"
#include "../market/MsgWndTestSupport.h"
#include "../ui/UITestSupport.h"
#include "market/QMBCDealInitStock.h"
#include "platform/AlertPresenter.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIToolbar.h"
#include "quotes/QMBFundQueryViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/VQUIDropPickerView.h"
#include "testserver/QuoteMarket.h"

#include <gtest/gtest.h>

#include <cstring>

using mkttest::le32;
using markettest::deliver;
using testserver::gbk;

namespace {

// The string must not be longer than n. The subtraction is unsigned, so a longer one would wrap to
// a huge count and the std::string constructor would throw.
std::string padded(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), '\0'); }

// A server-file answer: answer head, the 400-byte file head (CRC first, the
// name at 208), the length and the data.
std::string fileAnswer(std::uint32_t crc, const std::string& data) {
    // The 224 counts from the start of the whole answer, its first 16 bytes being the answer head.
    // Inside the file head the CRC takes 4 bytes and the zeros 204, which puts the name at 208,
    // and the 192 bytes of padded name end the head at 400. Changing one of these sizes moves
    // every later field.
    return mkttest::answerHead(0x0505, 0, 0) + le32(static_cast<std::int32_t>(crc)) + std::string(224 - 16 - 4, '\0') +
           padded("Fund_Com_Class.ini", 192) + le32(static_cast<std::int32_t>(data.size())) + data;
}

std::string code(const StockInitInfo& f) { return QMBFundQueryViewController::FundCode(f); }
std::string name(const StockInitInfo& f) { return QMBFundQueryViewController::FundName(f); }

// ---- The file ----

struct LineCase {
    // Printed with each failed check, since all cases run through the same assertions in one loop.
    const char* what;
    std::string line;  // GBK
    // When false, the code, kind and name below are not looked at. The line then has to leave its
    // company without funds and put a skip message in the log.
    bool taken;
    const char* code;
    std::int16_t kind;
    const char* name;
};

TEST(FundComClassTest, FundLinesAreTakenOrSkippedWithALogLine) {
    mkttest::ScopedStyle style("DebugInfo=1\r\n");
    // Lengths count GBK bytes, two for each Chinese character. Nine characters are 18 bytes, so
    // the limit of 16 keeps eight. With a leading A, eight characters make 17 bytes and a plain
    // cut at 16 would split the last one, so the expected name stops at 15 bytes. Only the first
    // bar separates kind from name, which is why a later bar stays in the name. The kind must fit
    // a signed 16-bit number: -1 is taken, 99999 is not.
    const LineCase cases[] = {
        {"plain", gbk("510050=17921|青禾成长股票"), true, "510050", 17921, "青禾成长股票"},
        {"blanks around", gbk("  510051=17924|青禾货币A \t"), true, "510051", 17924, "青禾货币A"},
        {"long code cut to six", gbk("5100521234=17922|青禾债券"), true, "510052", 17922, "青禾债券"},
        {"two-character code", gbk("51=17923|混合"), true, "51", 17923, "混合"},
        {"name cut at 16 bytes", gbk("510053=17921|一二三四五六七八九"), true, "510053", 17921, "一二三四五六七八"},
        {"name cut before a split character", gbk("510054=17921|A一二三四五六七八"), true, "510054", 17921,
         "A一二三四五六七"},
        {"a bar in the name", gbk("510055=17921|甲|乙"), true, "510055", 17921, "甲|乙"},
        {"negative kind", gbk("510056=-1|负"), true, "510056", -1, "负"},
        {"begins with =", gbk("=17921|无代码"), false, "", 0, ""},
        {"one-character code", gbk("5=17921|短"), false, "", 0, ""},
        {"empty kind", gbk("510050=|空"), false, "", 0, ""},
        {"empty name", gbk("510050=17921|"), false, "", 0, ""},
        {"no bar", gbk("510050=17921"), false, "", 0, ""},
        {"no equals", gbk("510050 17921|名"), false, "", 0, ""},
        {"kind not a number", gbk("510050=abc|名"), false, "", 0, ""},
        {"kind past 16 bits", gbk("510050=99999|名"), false, "", 0, ""},
    };
    for (const LineCase& c : cases) {
        const std::string file = gbk("[青禾基金]") + "\r\n" + c.line + "\r\n";
        const auto companies = QMBFundQueryViewController::ReadFundComClass(file.data(), static_cast<std::int32_t>(file.size()));
        // The company has to be there even when its only line is skipped, and the indexing below
        // depends on this check stopping the test first.
        ASSERT_EQ(companies.size(), 1u) << c.what;
        EXPECT_EQ(companies[0].name, "青禾基金") << c.what;
        ASSERT_EQ(companies[0].funds.size(), c.taken ? 1u : 0u) << c.what;
        if (!c.taken) {
            EXPECT_NE(style.log().find("Fund_Com_Class.ini line 2 skipped"), std::string::npos) << c.what;
            continue;
        }
        const StockInitInfo& f = companies[0].funds[0];
        EXPECT_EQ(code(f), c.code) << c.what;
        // The cast makes a kind of -1 compare as -1 however the field's own type treats the sign.
        EXPECT_EQ(static_cast<std::int16_t>(f.m_ciStockCode.m_cCodeType), c.kind) << c.what;
        EXPECT_EQ(name(f), c.name) << c.what;
        // The file gives no prices or volumes, so these fields have to be zero and not hold
        // leftover memory.
        EXPECT_EQ(f.m_lPrevClose, 0) << c.what;
        EXPECT_EQ(f.m_l5DayVol, 0u) << c.what;
    }
}

TEST(FundComClassTest, SectionsKeepFileOrderAndNamelessOnesAreSkippedWithTheirFunds) {
    mkttest::ScopedStyle style("DebugInfo=1\r\n");
    const std::string file = gbk("510001=17921|无公司\r\n"
                                 "; 注释\r\n"
                                 "\r\n"
                                 "[远山基金]\r\n"
                                 "510010=17921|远山成长\r\n"
                                 "[]\r\n"
                                 "510020=17922|无名公司的基金\r\n"
                                 "[青禾基金]\r\n"
                                 "510030=17924|青禾货币\r\n"
                                 "[远山基金]\r\n"
                                 "510011=17923|远山混合\r\n"
                                 "[云帆基金]\r\n"
                                 "510040=17922|云帆债券");
    const auto companies = QMBFundQueryViewController::ReadFundComClass(file.data(), static_cast<std::int32_t>(file.size()));
    ASSERT_EQ(companies.size(), 3u);
    EXPECT_EQ(companies[0].name, "远山基金");
    EXPECT_EQ(companies[1].name, "青禾基金");
    EXPECT_EQ(companies[2].name, "云帆基金");
    // Exactly two also shows that 510020, which follows the empty heading, was dropped and not
    // added to the company before it.
    ASSERT_EQ(companies[0].funds.size(), 2u);
    EXPECT_EQ(code(companies[0].funds[0]), "510010");
    EXPECT_EQ(code(companies[0].funds[1]), "510011");
    EXPECT_EQ(code(companies[2].funds.at(0)), "510040");  // the last line has no line end
    EXPECT_NE(style.log().find("line 1 skipped: before the first company"), std::string::npos);
    EXPECT_NE(style.log().find("line 6 skipped: a company without a name"), std::string::npos);
    // A null pointer with a positive length and a good pointer with length zero both have to give
    // an empty list.
    EXPECT_TRUE(QMBFundQueryViewController::ReadFundComClass(nullptr, 10).empty());
    EXPECT_TRUE(QMBFundQueryViewController::ReadFundComClass(file.data(), 0).empty());
}

// ---- The page ----

// Three companies whose file order is not their order as keys: 远山 (60
// funds, every fourth a money fund), 青禾 (60), 云帆 (2).
std::string fundFile() {
    std::string text;
    const char* companies[] = {"远山基金", "青禾基金"};
    for (int c = 0; c < 2; ++c) {
        text += std::string("[") + companies[c] + "]\r\n";
        for (int i = 0; i < 60; ++i) {
            char line[64];
            // The company number leads the code, so codes run from 100000 to 100059 and from
            // 200000 to 200059. The kind cycles through 17921 to 17924, giving each company 15
            // funds of each kind.
            std::snprintf(line, sizeof line, "%d%05d=%d|基金%d\r\n", c + 1, i, 17921 + i % 4, i);
            text += line;
        }
    }
    text += "[云帆基金]\r\n300001=17924|云帆货币\r\n300002=17921|云帆股票\r\n";
    // The text is put together first and converted to GBK once, at the end.
    return gbk(text);
}

class FundQueryTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        platform::setAlertPresenter(&alerts);
        g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
        // The global keeps using this sender, so TearDown resets the global while the fixture's
        // members are still alive.
        g_pDealInitStock->SetCommDataManager(&sender);
        QMBUIBaseMessage::SetMessageObserver([this](int msg, const platform::MsgParam& w, const platform::MsgParam&) {
            // Messages that carry something other than a StockUserInfo are passed over. The struct
            // is copied into posted, so the tests can read it after the message has been handled.
            const StockUserInfo* s = w.as<StockUserInfo>();
            if (s) posted.emplace_back(msg, *s);
        });
    }
    // The observer goes first because it captures this fixture. The page is released before the
    // global it takes its file from, and open alerts are dismissed while the presenter is still
    // set.
    void TearDown() override {
        QMBUIBaseMessage::SetMessageObserver(nullptr);
        if (page) page->view()->removeFromSuperview();
        page.reset();
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        g_pDealInitStock.reset();
        platform::setAlertPresenter(nullptr);
        UIKitTest::TearDown();
    }
    // Stores the file as a downloaded copy, then opens the page.
    void open(const std::string& file) {
        // An empty string means no file is delivered, so the page opens with no company list.
        if (!file.empty()) {
            deliver(*g_pDealInitStock, fileAnswer(0x1234, file));
            loop->advance(0.2);
        }
        page = std::make_shared<QMBFundQueryViewController>();
        window->addSubview(page->view());
    }
    // Picks a row the way a user would: opens the picker from its button, selects the row and
    // confirms. Row 0 stands for all companies or all kinds; kind row 1 is 17921 and row 4 is
    // 17924. A failed assertion here leaves only this helper, and the calling test goes on.
    void choose(platform::UIButton* button, int row) {
        tapView(button);
        auto* picker = dynamic_cast<VQUIDropPickerView*>(page->m_picker.get());
        ASSERT_TRUE(picker);
        picker->pickerView()->selectRow(row, 0, false);
        picker->onButtonSelect(nullptr);
        loop->advance(0.15);
    }
    // Taps the centre of the view in window coordinates, so the view must already be in the
    // window.
    void tapView(platform::UIView* v) {
        const CGRect f = v->convertRectToView(v->bounds(), window.get());
        tap(CGPointMake(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2));
    }
    std::vector<std::string> listedCodes() const {
        std::vector<std::string> out;
        for (const StockInitInfo* f : page->m_ayTableData) out.push_back(code(*f));
        return out;
    }

    mkttest::ScopedStyle style;
    platform::RecordingAlertPresenter alerts;
    mkttest::RecordingSender sender;
    std::shared_ptr<QMBFundQueryViewController> page;
    std::vector<std::pair<int, StockUserInfo>> posted;
};

// The file holds 122 funds. The list takes all 60 of the first company and 41 of the second, so it
// ends at 200040 and the third company does not appear.
TEST_F(FundQueryTest, AllFundsOfAllCompaniesAreTheFirst101InFileOrder) {
    open(fundFile());
    EXPECT_EQ(page->title(), "开放式基金查询");
    EXPECT_EQ(page->m_ayCompany, (std::vector<std::string>{"所有公司", "远山基金", "青禾基金", "云帆基金"}));
    choose(page->m_btnFundMarket.get(), 0);
    EXPECT_TRUE(page->m_ayTableData.empty());  // no company yet
    choose(page->m_btnFundGSMC.get(), 0);
    EXPECT_EQ(page->m_txtFundGSMC->text(), "所有公司");
    EXPECT_EQ(page->m_txtFundMarket->text(), "所有基金");
    const std::vector<std::string> codes = listedCodes();
    ASSERT_EQ(codes.size(), 101u);
    EXPECT_EQ(codes.front(), "100000");
    EXPECT_EQ(codes[59], "100059");
    EXPECT_EQ(codes[60], "200000");
    EXPECT_EQ(codes.back(), "200040");
    EXPECT_EQ(page->m_TableView->numberOfRowsInSection(0), 101);
}

TEST_F(FundQueryTest, OneKindOfOneCompanyListsOnlyThose) {
    open(fundFile());
    // Company row 3 is 云帆基金, whose one fund of kind 17924 is 300001. Choosing another company
    // afterwards keeps the kind, which leaves 15 of the 60 funds of 远山基金.
    choose(page->m_btnFundGSMC.get(), 3);
    choose(page->m_btnFundMarket.get(), 4);
    EXPECT_EQ(listedCodes(), std::vector<std::string>{"300001"});
    choose(page->m_btnFundGSMC.get(), 1);
    EXPECT_EQ(page->m_txtFundGSMC->text(), "远山基金");
    EXPECT_EQ(listedCodes().size(), 15u);
    for (const StockInitInfo* f : page->m_ayTableData) EXPECT_EQ(f->m_ciStockCode.m_cCodeType, 17924);
    // The same company again changes nothing.
    page->m_ayTableData.pop_back();
    // One fund was just taken out by hand as a marker: a rebuilt list would have 15 again, an
    // untouched one stays at 14.
    choose(page->m_btnFundGSMC.get(), 1);
    EXPECT_EQ(listedCodes().size(), 14u);
}

TEST_F(FundQueryTest, TheCellsShowCodeAndNameAndATapOpensTheKLinePage) {
    open(fundFile());
    choose(page->m_btnFundGSMC.get(), 2);
    choose(page->m_btnFundMarket.get(), 1);
    ASSERT_FALSE(page->m_ayTableData.empty());
    // Section 0, row 1. Kind 17921 falls on every fourth fund, so the second row is 200004 with
    // the name 基金4.
    auto cell = page->m_TableView->cellForRowAtIndexPath(platform::NSIndexPath{0, 1});
    ASSERT_TRUE(cell);
    page->didSelectRowAtIndexPath(page->m_TableView.get(), platform::NSIndexPath{0, 1});
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, MSG_TECH_PAGE);
    EXPECT_EQ(posted[0].second.m_ciStockCode.m_cCodeType, 17921);
    EXPECT_EQ(mkttest::codeText(&posted[0].second), "200004");
    // The posted struct holds the name in GBK, unlike the text FundName returns.
    EXPECT_EQ(std::string(posted[0].second.m_cStockName), gbk("基金4"));
    EXPECT_EQ(posted[0].second.m_lPrevClose, 0);
}

TEST_F(FundQueryTest, WithoutAFileTheCompanyPickerAsksForAnUpdate) {
    open("");
    // Without a file not even the entry for all companies is there. The kind picker does not
    // depend on the file and still opens.
    EXPECT_TRUE(page->m_ayCompany.empty());
    tapView(page->m_btnFundGSMC.get());
    EXPECT_FALSE(page->m_picker);
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].content.message, QMBFundQueryViewController::kNoCompanies);
    tapView(page->m_btnFundMarket.get());
    EXPECT_TRUE(page->m_picker);
    EXPECT_TRUE(page->m_ayTableData.empty());
}

TEST_F(FundQueryTest, UpdateAsksForTheFileAndItsArrivalStartsTheListsAgain) {
    open(fundFile());
    choose(page->m_btnFundGSMC.get(), 1);
    choose(page->m_btnFundMarket.get(), 0);
    ASSERT_FALSE(page->m_ayTableData.empty());
    // Cleared so that the first entry below is the request sent by the update button.
    sender.sent.clear();
    ASSERT_TRUE(page->m_pToolbar);
    auto* item = page->m_pToolbar->items().at(0).get();
    tapView(item->customView().get());
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(mkttest::u16At(sender.sent[0], 0), 0x0505);
    EXPECT_NE(sender.sent[0].find("Fund_Com_Class.ini"), std::string::npos);

    // This answer has another CRC and another company than the first file. The old companies must
    // be replaced, not added to, and both choices go back to -1, meaning none chosen.
    deliver(*g_pDealInitStock, fileAnswer(0x5678, gbk("[新公司]\r\n600001=17922|新债券\r\n")));
    loop->advance(0.2);
    EXPECT_EQ(page->m_ayCompany, (std::vector<std::string>{"所有公司", "新公司"}));
    EXPECT_EQ(page->m_nSelectCompany, -1);
    EXPECT_EQ(page->m_nSelectMarket, -1);
    EXPECT_EQ(page->m_txtFundGSMC->text(), "");
    EXPECT_TRUE(page->m_ayTableData.empty());

    // Once the page has gone, a later download calls nobody.
    page->viewWillDisappear(false);
    deliver(*g_pDealInitStock, fileAnswer(0x9ABC, gbk("[别的]\r\n600002=17922|别的\r\n")));
    loop->advance(0.2);
    EXPECT_EQ(page->m_ayCompany.size(), 2u);
}

TEST_F(FundQueryTest, ThePageLooksAsDrawnBefore) {
    open(fundFile());
    choose(page->m_btnFundGSMC.get(), 2);
    choose(page->m_btnFundMarket.get(), 0);
    const QImage picture = platform::grabView(page->view());
    // The size is checked first, so a changed layout shows up as such before the pictures are
    // compared.
    ASSERT_EQ(picture.size(), QSize(540, 416));
    bool written = false;
    const std::string failure = testsupport::compareWithReference(picture, "quotes_fund_query.png", &written);
    // A run that has just written the reference compared nothing, so it is reported as skipped and
    // not as passed.
    if (written) GTEST_SKIP() << "reference written";
    EXPECT_EQ(failure, "");
}

}  // namespace
