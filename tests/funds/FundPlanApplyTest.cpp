// The plan application page 4031 and the parts both plan pages share: the
// funds open for plans (616) with the row data they hand the apply form by
// the reply's columns (whose keys come in any letter case), the fund
// information panel, and the two pages: the factory's pages, the places of
// their three parts, who tells whom about rows, and what appearing sends.
#include "funds/FundListTestSupport.h"
#include "funds/VQJJExtendDingTouApplyView.h"
#include "funds/VQJJExtendDingTouQueryView.h"

#include <algorithm>
#include <typeinfo>

using searchtest::ScreenFields;
using searchtest::ScreenRows;
using searchtest::screenReply;

namespace {

// The order here is the order of the cells in kPlanFundRows and of the column numbers in
// kPlanFundColumns, so a column added or moved in one of the three has to change in the others
// too.
const std::vector<std::string> kPlanFundTitles{"公司代码", "公司名称", "基金代码", "基金名称", "状态",
                                               "净值",     "收费方式", "风险等级", "风险名称"};
const ScreenRows kPlanFundRows{
    {"50", "中华基金", "510051", "中华稳健债券", "正常", "1.0520", "前端", "2", "中低风险"},
    {"16", "示例基金", "160001", "示例精选股票", "正常", "2.3100", "后端", "4", "中高风险"}};
// Each pair names a reply key and, as text, the zero-based column it points at: "JJDMIndex" with
// "2" finds 510051 in the first row and 160001 in the second. The nine numbers run from 0 to 8.
const ScreenFields kPlanFundColumns{{"JJGSDM", "0"},      {"JJGSMC", "1"},      {"JJDMIndex", "2"},
                                    {"JJMCIndex", "3"},   {"JJSTATEINDEX", "4"}, {"PriceIndex", "5"},
                                    {"JJSFFSIndex", "6"}, {"JJFXJBIndex", "7"},  {"FXJBNameIndex", "8"}};

// Drops the pair whose key matches exactly, letter case included, and appends a new one at the end
// when a value is given. An empty value thus removes a column: ("PriceIndex", "") leaves eight
// pairs, while ("JJSFFSIndex", "9") keeps nine, with the changed one last.
ScreenFields planFundColumnsWith(const std::string& key, const std::string& value) {
    ScreenFields out;
    for (const auto& f : kPlanFundColumns)
        if (f.first != key) out.push_back(f);
    if (!value.empty() || key.empty()) out.push_back({key, value});
    return out;
}

// Takes a plain function pointer, so the lambdas handed to it may capture nothing; the unary plus
// at the calls does the conversion. The column numbers stay as they are.
ScreenFields planFundColumnsCased(std::string (*cased)(std::string)) {
    ScreenFields out;
    for (const auto& [k, v] : kPlanFundColumns) out.push_back({cased(k), v});
    return out;
}

class FundPlanApplyTest : public fundtest::FundListTest {
protected:
    // Builds the fund list and answers its query with the two sample rows under the given columns.
    // The tests log in before they call it.
    std::shared_ptr<VQJJExtendDingTouSearchFundView> funds(const ScreenFields& columns = kPlanFundColumns) {
        auto screen = makeScreen<VQJJExtendDingTouSearchFundView>(CGRectMake(0, 350, 899, 354), 4030);
        // Set before the reply is offered, because the arriving rows already make the list report
        // a pick, which TappedFundsGoToTheFormByNumber expects to find in rowPicks.
        screen->delegate = &rowPicks;
        tradetest::offerTradeReply(screenReply(*screen->m_pComm(), columns, titled(kPlanFundTitles, kPlanFundRows), "616"));
        return screen;
    }
};

TEST_F(FundPlanApplyTest, TheFundListAsksQuery616) {
    logIn();
    auto screen = makeScreen<VQJJExtendDingTouSearchFundView>(CGRectMake(0, 350, 899, 354), 4030);
    expectFirstPageAsked(*screen, "616");
}

// The row data is all or nothing: a row outside the list, or one column that is missing or points
// outside the row, gives an empty map and not a partly filled one. An exact map comparison would
// catch a stray key as well.
TEST_F(FundPlanApplyTest, FundRowDataFollowsTheReplysColumnsInAnyLetterCase) {
    logIn();
    // The second sample row under the keys the form and the panel read. It is used and not the
    // first, so that a lookup stuck on row 0 would fail.
    const fundplan::PageData second{{"gsmc", "示例基金"},   {"gsdm", "16"},    {"jjmc", "示例精选股票"},
                                    {"jjdm", "160001"},     {"state", "正常"}, {"price", "2.3100"},
                                    {"sffs", "后端"},       {"fxjb", "4"},     {"fxjbmc", "中高风险"}};
    const auto lower = [](std::string s) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    const auto upper = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return s;
    };
    struct FundRowCase {
        const char* name;
        ScreenFields columns;
        int row;
        fundplan::PageData data;
    };
    // The last cases sit just past the edges: row 2 when the rows are 0 and 1, column 9 when the
    // last is 8, and column -1.
    const FundRowCase cases[] = {
        {"every column", kPlanFundColumns, 1, second},
        {"keys in lower case", planFundColumnsCased(+lower), 1, second},
        {"keys in upper case", planFundColumnsCased(+upper), 1, second},
        {"the state key as JJStateIndex", planFundColumnsWith("JJSTATEINDEX", "").size() == 8
                                              ? [] {
                                                    // The upper-case key is taken out first, so the
                                                    // mixed-case one is the sole source of the state.
                                                    // Should the removal not leave eight pairs, the case
                                                    // gets no columns at all and fails instead of
                                                    // passing on the old key.
                                                    ScreenFields f = planFundColumnsWith("JJSTATEINDEX", "");
                                                    f.push_back({"JJStateIndex", "4"});
                                                    return f;
                                                }()
                                              : ScreenFields{},
         1, second},
        {"a missing row", kPlanFundColumns, 2, {}},
        {"no company code column", planFundColumnsWith("JJGSDM", ""), 1, {}},
        {"no risk name column", planFundColumnsWith("FXJBNameIndex", ""), 1, {}},
        {"no net value column", planFundColumnsWith("PriceIndex", ""), 1, {}},
        {"a column beyond the row", planFundColumnsWith("JJSFFSIndex", "9"), 1, {}},
        {"a negative column", planFundColumnsWith("JJFXJBIndex", "-1"), 1, {}},
    };
    for (const FundRowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh list for each case, so no columns or rows carry over from the case before.
        auto screen = funds(c.columns);
        EXPECT_EQ(screen->getPageDataByIndex(c.row), c.data);
        screen->removeFromSuperview();
    }
}

TEST_F(FundPlanApplyTest, TappedFundsGoToTheFormByNumber) {
    logIn();
    auto screen = funds();
    // No tap has happened yet: row 0 is picked by the reply's arrival. The tap on row 1 then adds
    // to the record, giving 0, 1.
    EXPECT_EQ(rowPicks.rows, std::vector<int>{0});
    tapRow(*screen, 1);
    EXPECT_EQ(rowPicks.rows, (std::vector<int>{0, 1}));
    EXPECT_EQ(rowPicks.lastSender, screen.get());
    EXPECT_EQ(screen->m_nSelectRow(), 1);
}

TEST_F(FundPlanApplyTest, TheInformationPanelShowsWhatItIsGiven) {
    auto panel = platform::New<VQJJExtendDingTouCodeInfoView>(CGRectMake(320, 0, 320, 354));
    window->addSubview(panel);
    // Pairs each caption with its field in the expected order from top to bottom; the text built
    // by shown() and the position checks both rely on that order.
    const std::vector<std::pair<platform::UILabel*, QMBUIBaseTextField*>> rows{
        {panel->m_lblName(), panel->m_btfName()},   {panel->m_lblGSMC(), panel->m_btfGSMC()},
        {panel->m_lblState(), panel->m_btfState()}, {panel->m_lblPrice(), panel->m_btfPrice()},
        {panel->m_lblSFFS(), panel->m_btfSFFS()},   {panel->m_lblFXJBName(), panel->m_btfFXJBName()}};
    const auto shown = [&] {
        std::string out;
        for (const auto& [label, field] : rows) out += label->text() + "=" + field->text() + ";";
        return out;
    };
    EXPECT_EQ(shown(), "基金名称=;公司名称=;基金状态=;基金净值=;收费方式=;风险名称=;");
    for (const auto& [label, field] : rows) EXPECT_FALSE(field->isEnabled()) << label->text();
    // The rows lie one under the other from the top, inside the panel.
    double top = -1;
    // Starting from -1 lets the first field lie at 0. The strict comparison makes each field start
    // lower than the one before, and the right edge must stay within the panel's width of 320.
    for (const auto& [label, field] : rows) {
        SCOPED_TRACE(label->text());
        EXPECT_GT(field->frame().origin.y, top);
        EXPECT_LE(field->frame().origin.x + field->frame().size.width, 320);
        top = field->frame().origin.y;
    }
    // Leaves 30 below the last field's top, so that field may start at 324 at the lowest.
    EXPECT_LE(top + 30, 354);

    struct PanelCase {
        const char* name;
        fundplan::PageData given;
        const char* shown;
    };
    // The cases build on each other and must keep their order. A key that is absent leaves its
    // field alone, while a key with an empty value clears it: after the look-up's part changes
    // name and price, the company is still 中华基金 from the first case, and the last case empties the
    // state alone.
    const PanelCase cases[] = {
        {"a fund row", {{"gsmc", "中华基金"}, {"gsdm", "50"}, {"jjmc", "中华稳健债券"}, {"jjdm", "510051"},
                        {"state", "正常"}, {"price", "1.0520"}, {"sffs", "前端"}, {"fxjb", "2"}, {"fxjbmc", "中低风险"}},
         "基金名称=中华稳健债券;公司名称=中华基金;基金状态=正常;基金净值=1.0520;收费方式=前端;风险名称=中低风险;"},
        {"a plan row leaves the fields as they were", {{"gsdm", "16"}, {"jjdm", "160001"}, {"tzje", "200.00"}},
         "基金名称=中华稳健债券;公司名称=中华基金;基金状态=正常;基金净值=1.0520;收费方式=前端;风险名称=中低风险;"},
        {"a look-up's part", {{"jjmc", "示例精选股票"}, {"price", "2.3100"}},
         "基金名称=示例精选股票;公司名称=中华基金;基金状态=正常;基金净值=2.3100;收费方式=前端;风险名称=中低风险;"},
        {"an empty value empties its field", {{"state", ""}},
         "基金名称=示例精选股票;公司名称=中华基金;基金状态=;基金净值=2.3100;收费方式=前端;风险名称=中低风险;"},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        panel->OnPageDataByDic(c.given);
        EXPECT_EQ(shown(), c.shown);
    }
    // The text carries three of the six fields: name, company and net value. After clearing, its
    // captions and line ends remain with nothing behind the colons.
    EXPECT_EQ(panel->GetFormatInfoString(), " 基金名称:示例精选股票\r\n 公司名称:中华基金\r\n 基金净值:2.3100\r\n");
    panel->ClearInterface();
    EXPECT_EQ(shown(), "基金名称=;公司名称=;基金状态=;基金净值=;收费方式=;风险名称=;");
    EXPECT_EQ(panel->GetFormatInfoString(), " 基金名称:\r\n 公司名称:\r\n 基金净值:\r\n");
    panel->removeFromSuperview();
}

// Each page: the form at the top left (its information panel the page's),
// the panel to its right, the list below both telling the form its rows;
// a new frame moves the same parts.
TEST_F(FundPlanApplyTest, BothPagesHoldTheirThreePartsInPlace) {
    // Done before the factory is asked for pages 4031 and 4033.
    RegisterFundPlanScreens();
    // The type_info pointers may be kept in the table, since those objects last until the program
    // ends. The form's and list's own page types differ from case to case: page 4031 shares its
    // number with its form, page 4033 with its list.
    struct PageCase {
        std::uint32_t page;
        const std::type_info* screen;
        const std::type_info* form;
        const std::type_info* list;
        std::int32_t formType;
        std::int32_t listType;
    };
    const PageCase cases[] = {
        {4031, &typeid(VQJJExtendDingTouApplyView), &typeid(VQJJExtendDingTouTradeApplyView),
         &typeid(VQJJExtendDingTouSearchFundView), 4031, 4030},
        {4033, &typeid(VQJJExtendDingTouQueryView), &typeid(VQJJExtendDingTouTradeModifyView),
         &typeid(VQJJExtendDingTouQueryApplyView), 4032, 4033},
    };
    // Sorts the subviews into fixed slots: form, information panel, list. A missing part leaves
    // its slot null, and a second part of the same kind would replace the first unnoticed, which
    // is why the number of subviews is checked separately below.
    const auto parts = [](QMBUIBaseTradeView& page) {
        std::vector<QMBUIBaseTradeView*> out{nullptr, nullptr, nullptr};
        for (const auto& view : page.subviews()) {
            if (auto* form = dynamic_cast<VQJJExtendDingTouTradeView*>(view.get())) out[0] = form;
            if (auto* info = dynamic_cast<VQJJExtendDingTouCodeInfoView*>(view.get())) out[1] = info;
            if (auto* list = dynamic_cast<QMBUIBaseSearchView*>(view.get())) out[2] = list;
        }
        return out;
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.page);
        // Reset so that the value checked below must come from making this page.
        g_nPageType = 0;
        auto page = QMBUIBaseJYClientList::GetBaseSearchView(c.page, CGRectMake(0, 0, 899, 704));
        ASSERT_TRUE(page);
        // typeid compares the exact class, where the dynamic_cast in parts() would also accept a
        // class derived from it.
        EXPECT_EQ(typeid(*page), *c.screen);
        EXPECT_EQ(page->pageType(), static_cast<std::int32_t>(c.page));
        EXPECT_EQ(g_nPageType, static_cast<std::int32_t>(c.page));
        const auto found = parts(*page);
        ASSERT_TRUE(found[0] && found[1] && found[2]);
        auto* form = dynamic_cast<VQJJExtendDingTouTradeView*>(found[0]);
        auto* info = dynamic_cast<VQJJExtendDingTouCodeInfoView*>(found[1]);
        auto* list = dynamic_cast<QMBUIBaseSearchView*>(found[2]);
        EXPECT_EQ(typeid(*form), *c.form);
        EXPECT_EQ(typeid(*list), *c.list);
        EXPECT_EQ(form->pageType(), c.formType);
        EXPECT_EQ(list->pageType(), c.listType);
        // The list reports its rows to the form directly, and the form fills the panel beside it
        // through codeInfo; the page is in neither path.
        EXPECT_EQ(list->delegate.get(), static_cast<OnSearchViewPostMsg*>(form));
        EXPECT_EQ(form->codeInfo.get(), static_cast<DingTouInfoPanel*>(info));
        EXPECT_TRUE(CGRectEqualToRect(form->frame(), CGRectMake(0, 0, 320, 350)));
        EXPECT_TRUE(CGRectEqualToRect(info->frame(), CGRectMake(320, 0, 320, 354)));
        EXPECT_TRUE(CGRectEqualToRect(list->frame(), CGRectMake(0, 350, 899, 354)));

        // Growing from 899 by 704 to 1024 by 768 stretches the list to the full width and gives
        // list and panel a height of 768 - 350 = 418. The form keeps its size and the panel its
        // width of 320.
        page->setFrame(CGRectMake(0, 0, 1024, 768));
        // The same pointers in the same slots show that the parts were moved, not built anew.
        EXPECT_EQ(parts(*page), found);
        EXPECT_EQ(page->subviews().size(), 3U);
        EXPECT_TRUE(CGRectEqualToRect(form->frame(), CGRectMake(0, 0, 320, 350)));
        EXPECT_TRUE(CGRectEqualToRect(info->frame(), CGRectMake(320, 0, 320, 418)));
        EXPECT_TRUE(CGRectEqualToRect(list->frame(), CGRectMake(0, 350, 1024, 418)));
    }
}

// Appearing passes on to the list, which asks for its first page; after
// disappearing its query hears no more. Another login empties the list.
TEST_F(FundPlanApplyTest, ThePagesPassAppearingOnAndForgetAnotherLogin) {
    RegisterFundPlanScreens();
    struct AppearCase {
        std::uint32_t page;
        const char* action;
        ScreenFields columns;
        ScreenRows table;
    };
    // The first row of each table holds the titles. The plan page gets a minimal reply of one
    // mapped column and one data row, enough to see rows arrive and go.
    const AppearCase cases[] = {
        {4031, "616", kPlanFundColumns, titled(kPlanFundTitles, kPlanFundRows)},
        {4033, "553", {{"jjgsdm", "0"}}, {{"公司代码", "基金代码"}, {"50", "510051"}}},
    };
    for (const AppearCase& c : cases) {
        SCOPED_TRACE(c.page);
        logIn();
        auto page = QMBUIBaseJYClientList::GetBaseSearchView(c.page, CGRectMake(0, 0, 899, 704));
        window->addSubview(page);
        QMBUIBaseSearchView* list = nullptr;
        for (const auto& view : page->subviews())
            if (auto* found = dynamic_cast<QMBUIBaseSearchView*>(view.get())) list = found;
        ASSERT_NE(list, nullptr);
        page->viewDidAppear(true);
        QMBUIBaseSearchComm& query = *list->m_pComm();
        EXPECT_EQ(tradetest::requestField(tradetest::requestText(query), "Action"), c.action);
        tradetest::offerTradeReply(screenReply(query, c.columns, c.table, c.action));
        // Less the title row: two funds for 4031, one plan for 4033.
        EXPECT_EQ(list->m_ayGridData()->size(), c.table.size() - 1);

        // Emptied here while the query is still listening, so that the list is known to be empty
        // before the late reply below.
        page->ClearInterface();
        EXPECT_TRUE(list->m_ayGridData()->empty());

        page->viewDidDisappear(true);
        // The very reply that filled the list before is offered again; with the list empty
        // beforehand, any row now would show that the query still listens after disappearing.
        tradetest::offerTradeReply(screenReply(query, c.columns, c.table, c.action));
        EXPECT_TRUE(list->m_ayGridData()->empty());
        page->removeFromSuperview();
    }
}

}  // namespace
