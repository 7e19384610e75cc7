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

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace confirmtable {
namespace {

namespace funds = testserver::account;

// One fund order page: its panel at the left of the list, the code looked
// up, an amount, the panel's "确定". The request's lines for the code and the
// amount the confirmation named.
struct FundPage {
    std::uint32_t page;
    const char* code;
    std::function<std::vector<std::string>(const std::string& code, const std::string& amount)> lines;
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
        if (m_amount.empty()) {
            m_amount = amount;
            m_code = m_panel->m_ntfCode()->text();
        }
        m_f.Type(m_panel->m_ntfCount(), amount);
        m_f.Press(m_panel->m_pToolBar(), "确定");
        return m_f.OpenConfirmation() != nullptr;
    }
    // Another row of the list picked: the panel looks its code up, and its
    // answer puts another fund on the panel.
    void LookUp() override { m_lookedUp = m_f.TapRowOtherThan(*m_screen, m_panel->m_ntfCode()->text()); }
    // What may be had of the fund (money or shares, or the holdings of a
    // listed one), then the fund itself.
    std::vector<int> LookUpActions() const override {
        return {funds::kFundMoneyQuery, funds::kFundShareQuery, funds::kPositionQuery,
                funds::kFundLookUp,     funds::kBuyInquiry,     funds::kSellInquiry};
    }
    // Of the fund tapped: the panel asks what may be had of the fund it
    // shows by itself too.
    bool IsLookUp(const testserver::TradeRequest& request) const override {
        return !m_lookedUp.empty() && Screen::IsLookUp(request) &&
               request.text.find("=" + m_lookedUp + "\r\n") != std::string::npos;
    }
    platform::UITextField* TypedField() override { return m_panel->m_ntfCount(); }
    QMBConfirmedRequests* Service() override { return &m_panel->Confirmed(); }
    std::string Expected() const override { return Joined(m_page.lines(m_code, m_amount)) + HeaderText(Header::Ordinary); }
    // The fund's company or holder account comes with the look-up's answer.
    bool ConfirmsBehindAnUnansweredLookUp() const override { return false; }
    QMBConfirmedTexts Texts() const override {
        return {fundpanel::kUnsendable,        QMBUIFundOrderPanel::kFundOrderNotSent, QMBUIBaseTradeView::kOrderStale,
                QMBUIBaseTradeView::kOrderWaiting, QMBUIFundOrderPanel::kFundOrderUnknown,
                QMBUIFundOrderPanel::kFundOrderNotConnected};
    }

private:
    FundPage m_page;
    QMBUIFundPanelSearchView* m_screen = nullptr;
    QMBUIFundOrderPanel* m_panel = nullptr;
    int m_asked = 0;
    std::string m_amount;
    std::string m_code;
    std::string m_lookedUp;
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
    // The other holding tapped: the panel looks it up, and its answer puts
    // another fund on the panel.
    void LookUp() override { m_f.TapRow(*m_screen, m_screen->m_nSelectRow() == 0 ? 1 : 0); }
    std::vector<int> LookUpActions() const override { return {funds::kFundLookUp}; }
    QMBConfirmedRequests* Service() override { return &m_panel->Confirmed(); }
    std::string Expected() const override {
        return Joined({"Action=142", "JJDJGSDM=" + m_company, "FUNDCODE=" + m_code, "FHTYPE=" + m_mode}) +
               HeaderText(Header::Ordinary);
    }
    QMBConfirmedTexts Texts() const override {
        return {fundpanel::kUnsendable, QMBUIFundBasePHTypeChangeView::kChangeNotSent, kConfirmedStale,
                QMBUIFundBasePHTypeChangeView::kChangeWaiting, QMBUIFundBasePHTypeChangeView::kChangeUnknown,
                QMBUIFundBasePHTypeChangeView::kChangeNotConnected};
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

// The over-the-counter funds of company 50; the listed ones on the holder
// account of their market.
FundPage overTheCounter(std::uint32_t page, const char* action, std::vector<std::string> tail) {
    return {page, "510051", [action, tail](const std::string& code, const std::string& amount) {
                std::vector<std::string> lines = {action, "FUNDCODE=" + code, "JJDJGSDM=50"};
                for (std::string line : tail) {
                    if (const std::size_t at = line.find("{amount}"); at != std::string::npos) line.replace(at, 8, amount);
                    lines.push_back(line);
                }
                return lines;
            }};
}
FundPage listed(std::uint32_t page, const char* action, std::vector<std::string> tail) {
    return {page, "510050", [action, tail](const std::string& code, const std::string& amount) {
                const bool shanghai = !code.empty() && (code[0] == '5' || code[0] == '6');
                std::vector<std::string> lines = {
                    action, "FUNDCODE=" + code,
                    std::string("WTAccountType=") + (shanghai ? funds::kShanghaiHolderType : funds::kShenzhenHolderType),
                    std::string("WTAccount=") + (shanghai ? funds::kShanghaiHolder : funds::kShenzhenHolder)};
                for (std::string line : tail) {
                    if (const std::size_t at = line.find("{amount}"); at != std::string::npos) line.replace(at, 8, amount);
                    lines.push_back(line);
                }
                return lines;
            }};
}

}  // namespace

const std::vector<Row>& FundRows() {
    static const std::vector<Row> rows = {
        fundRow("fund subscribe 4001", overTheCounter(4001, "Action=144", {"MONEY={amount}"})),
        fundRow("fund purchase 4002", overTheCounter(4002, "Action=139", {"MONEY={amount}"})),
        fundRow("fund redeem 4003", overTheCounter(4003, "Action=140", {"Price={amount}", "Continue=0"})),
        fundRow("listed fund subscribe 4004", listed(4004, "Action=146", {"PRICE=2.400", "VOLUME={amount}"})),
        fundRow("listed fund purchase 4005", listed(4005, "Action=147", {"VOLUME={amount}"})),
        fundRow("listed fund redeem 4006", listed(4006, "Action=148", {"VOLUME={amount}"})),
        {"fund dividend change 4015", tradepage::kFundDividendType, "QMBUIFundBasePHTypeChangeView", JY_LOGIN_STOCK,
         false, true, [](TableFixture& f) { return std::make_unique<DividendPage>(f); }},
    };
    return rows;
}

}  // namespace confirmtable
