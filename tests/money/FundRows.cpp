// The fund menu's order rows: the over-the-counter and the listed fund
// panels (pages 4001 to 4006) and the dividend change (4015, which has no
// confirmation but takes the same road).
#include "money/ConfirmationTable.h"

#include "funds/FundPanelSupport.h"
#include "funds/FundUiTestSupport.h"
#include "funds/QMBUIFundOrderPanel.h"
#include "funds/QMBUIFundPHTypeChangeView.h"
#include "funds/QMBUIFundPanelSearchView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "shell/PageIds.h"
#include "testserver/FundScript.h"
#include "testserver/AccountScript.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradePages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace confirmtable {
namespace {

namespace funds = testserver::account;

// One fund order page: its panel at the left of the list, the code looked
// up, an amount, the panel's "确定". The request's lines, "{amount}" for the
// amount typed.
struct FundPage {
    std::uint32_t page;
    const char* code;
    std::vector<std::string> lines;
};

class FundPanelPage : public WorkspaceScreen {
public:
    FundPanelPage(TableFixture& f, const FundPage& page) : WorkspaceScreen(f), m_page(page) {
        auto* screen = dynamic_cast<QMBUIFundPanelSearchView*>(f.ShowPage(pageid::kStockTrade, page.page));
        m_panel = screen ? dynamic_cast<QMBUIFundOrderPanel*>(screen->RowPanel()) : nullptr;
        if (!m_panel) {
            ADD_FAILURE() << "no fund panel on " << page.page;
            return;
        }
        m_screen = screen;
        f.Until([&] { return !screen->m_ayGridData()->empty(); });
        if (m_panel->m_ntfCode()->text() != page.code) f.Type(m_panel->m_ntfCode(), page.code);
        if (!f.Until([&] { return !m_panel->m_btfName()->text().empty() && !m_panel->m_cWaitRecvData; }))
            ADD_FAILURE() << "no look-up answer for " << page.code;
    }
    bool Confirm() override {
        const char* amount = m_asked++ == 0 ? "1000" : "500";
        if (m_amount.empty()) m_amount = amount;
        m_f.Type(m_panel->m_ntfCount(), amount);
        m_f.Press(m_panel->m_pToolBar(), "确定");
        return m_f.OpenConfirmation() != nullptr;
    }
    // Another row of the list picked: the panel looks its fund up.
    void LookUp() override { m_f.TapRow(*m_screen, 0); }
    QMBConfirmedRequests* Service() override { return &m_panel->Confirmed(); }
    std::string Expected() const override {
        std::vector<std::string> lines = m_page.lines;
        for (std::string& line : lines)
            if (const std::size_t at = line.find("{amount}"); at != std::string::npos) line.replace(at, 8, m_amount);
        return Joined(lines) + HeaderText(Header::Ordinary);
    }
    QMBConfirmedTexts Texts() const override {
        return {fundpanel::kUnsendable, QMBUIBaseTradeView::kOrderNotSent, QMBUIBaseTradeView::kOrderStale,
                QMBUIBaseTradeView::kOrderWaiting};
    }

private:
    FundPage m_page;
    QMBUIFundPanelSearchView* m_screen = nullptr;
    QMBUIFundOrderPanel* m_panel = nullptr;
    int m_asked = 0;
    std::string m_amount;
};

// The dividend change: a holding tapped and looked up, "现金" picked,
// "更改"; it waits like a confirmed request.
class DividendPage : public WorkspaceScreen {
public:
    explicit DividendPage(TableFixture& f) : WorkspaceScreen(f) {
        m_screen = dynamic_cast<QMBUIFundPHTypeChangeView*>(f.ShowPage(pageid::kStockTrade, 4015));
        m_panel = m_screen ? m_screen->m_pDateView() : nullptr;
        if (!m_panel || !f.Until([&] { return !m_screen->m_ayGridData()->empty() && !m_panel->m_nsGSDM().empty() &&
                                               !m_panel->m_cWaitRecvData; }))
            ADD_FAILURE() << "no holding on the dividend page";
    }
    bool Confirm() override {
        const char* mode = m_asked++ == 0 ? "1" : "0";
        if (m_mode.empty()) {
            m_mode = mode;
            m_code = m_panel->m_btfJJDM()->text();
            m_company = m_panel->m_nsGSDM();
        }
        m_f.Touch(m_panel->m_btnFHType());
        VQUIDropPickerView* list = fundtest::openList(&m_f.Window());
        if (!list) {
            ADD_FAILURE() << "no mode list";
            return false;
        }
        list->pickerView()->selectRow(*mode == '1' ? 1 : 0, 0, false);
        m_f.Touch(list->toolBar()->buttonSelect());
        m_f.FinishAnimations();
        m_f.Touch(m_panel->m_pToolbar()->items().at(0)->customView().get());
        return true;
    }
    // The holding tapped again: the panel looks it up.
    void LookUp() override { m_f.TapRow(*m_screen, 0); }
    QMBConfirmedRequests* Service() override { return &m_panel->Confirmed(); }
    std::string Expected() const override {
        return Joined({"Action=142", "JJDJGSDM=" + m_company, "FUNDCODE=" + m_code, "FHTYPE=" + m_mode}) +
               HeaderText(Header::Ordinary);
    }
    QMBConfirmedTexts Texts() const override {
        return {fundpanel::kUnsendable, QMBUIFundBasePHTypeChangeView::kChangeNotSent, kConfirmedStale,
                QMBUIFundBasePHTypeChangeView::kChangeWaiting};
    }

private:
    QMBUIFundPHTypeChangeView* m_screen = nullptr;
    QMBUIFundBasePHTypeChangeView* m_panel = nullptr;
    int m_asked = 0;
    std::string m_mode;
    std::string m_code;
    std::string m_company;
};

Row fundRow(const char* name, const FundPage& page) {
    return {name, page.page, "QMBUIFundOrderPanel", JY_LOGIN_STOCK, true, true,
            [page](TableFixture& f) { return std::make_unique<FundPanelPage>(f, page); }};
}

// The over-the-counter fund 510051 of company 50, the listed fund 510050 on
// the Shanghai account.
std::vector<std::string> overTheCounter(const char* action, std::vector<std::string> tail) {
    std::vector<std::string> lines = {action, "FUNDCODE=510051", "JJDJGSDM=50"};
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
}
std::vector<std::string> listed(const char* action, std::vector<std::string> tail) {
    std::vector<std::string> lines = {action, "FUNDCODE=510050", std::string("WTAccountType=") + funds::kShanghaiHolderType,
                                      std::string("WTAccount=") + funds::kShanghaiHolder};
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
}

}  // namespace

const std::vector<Row>& FundRows() {
    static const std::vector<Row> rows = {
        fundRow("fund subscribe 4001", {4001, "510051", overTheCounter("Action=144", {"MONEY={amount}"})}),
        fundRow("fund purchase 4002", {4002, "510051", overTheCounter("Action=139", {"MONEY={amount}"})}),
        fundRow("fund redeem 4003", {4003, "510051", overTheCounter("Action=140", {"Price={amount}", "Continue=0"})}),
        fundRow("listed fund subscribe 4004", {4004, "510050", listed("Action=146", {"PRICE=2.400", "VOLUME={amount}"})}),
        fundRow("listed fund purchase 4005", {4005, "510050", listed("Action=147", {"VOLUME={amount}"})}),
        fundRow("listed fund redeem 4006", {4006, "510050", listed("Action=148", {"VOLUME={amount}"})}),
        {"fund dividend change 4015", tradepage::kFundDividendType, "QMBUIFundBasePHTypeChangeView", JY_LOGIN_STOCK,
         false, true, [](TableFixture& f) { return std::make_unique<DividendPage>(f); }},
    };
    return rows;
}

}  // namespace confirmtable
