// The fund portfolio rows: the purchase of a portfolio's list (4044), the
// automatic opening of the fund accounts a portfolio needs (4044), and the
// one-key redemption of a portfolio's funds (4046).
#include "money/ConfirmationTable.h"

#include "funds/VQJJExtendZuHeApplyView.h"
#include "funds/VQJJExtendZuHeListView.h"
#include "funds/VQJJExtendZuHePositionView.h"
#include "funds/VQJJExtendZuHeRedeemView.h"
#include "shell/PageIds.h"
#include "testserver/FundPortfolioScript.h"
#include "testserver/FundScript.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradePages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace confirmtable {
namespace {

namespace zuhe = testserver::portfolio;

// Page 4044 with its portfolio list in and the chain of row 0 (ZH0001,
// chosen as the list arrives) run to its money.
VQJJExtendZuHeApplyView* openPortfolioApply(TableFixture& f) {
    // Gives the page once it is ready for use, or null after recording a test failure, so callers
    // need only test the pointer.
    auto* page = dynamic_cast<VQJJExtendZuHeApplyView*>(f.ShowPage(pageid::kStockTrade, tradepage::kPortfolioApply));
    if (!page || !f.Until([&] { return page->listView()->m_ayGridData()->size() == 3; })) {
        ADD_FAILURE() << "no portfolio list";
        return nullptr;
    }
    VQJJExtendZuHeTradeView& form = *page->tradeView();
    // The fund code shows that the chain reached the form, the filled money field that its last
    // answer came, and the clear wait flag that nothing is pending. A page handed over sooner
    // could change under the caller's first press.
    if (!f.Until([&] {
            return form.m_ntfCode()->text() == zuhe::kSingleFund && !form.m_btfCanUse()->text().empty() &&
                   !form.m_cWaitRecvData;
        })) {
        ADD_FAILURE() << "the chain of " << zuhe::kSingleFund << " did not end";
        return nullptr;
    }
    return page;
}

// The purchase (ZH0001, one fund): an amount, "清单", "申购"; a later
// confirmation names another amount.
class PortfolioPurchasePage : public WorkspaceScreen {
public:
    explicit PortfolioPurchasePage(TableFixture& f) : WorkspaceScreen(f) {
        VQJJExtendZuHeApplyView* page = openPortfolioApply(f);
        // When the opening failed m_form stays null, and Confirm then returns false without
        // touching the page.
        if (page) m_form = page->tradeView();
    }
    bool Confirm() override {
        if (!m_form) return false;
        // Both at least the portfolio's least amount (1000.00).
        const char* amount = m_asked++ == 0 ? "1000" : "1500";
        // The amount must be typed before "清单", and "清单" pressed before "申购": the list is made for
        // the amount in the field, and the items expected in the request are read from that list.
        m_f.Type(m_form->m_ntfAmount(), amount);
        m_f.Press(m_form->m_pToolBar(), "清单");
        // The list is read on the first call alone. With 1000 typed first and 1500 later, m_items
        // keeps the list made for 1000, which is what the first confirmation named.
        if (m_items.empty()) {
            // Row 0 of the code table is passed over and the funds are read from row 1 on. Each
            // gives its code, a comma, its amount and a semicolon, so a portfolio of one fund
            // gives a single "code,amount;".
            for (std::size_t i = 1; i < m_form->m_ayCodeInfo.size(); ++i)
                m_items += m_form->m_ayCodeInfo[i][VQJJExtendZuHeTradeView::kCodeCell] + "," +
                           m_form->m_ayCodeInfo[i][VQJJExtendZuHeTradeView::kAmountCell] + ";";
            // The mark is taken from the first fund row, and the size test keeps the read inside
            // the table when the list came out empty.
            if (m_form->m_ayCodeInfo.size() > 1) m_mark = m_form->m_ayCodeInfo[1][VQJJExtendZuHeTradeView::kMarkCell];
        }
        m_f.Press(m_form->m_pToolBar(), "申购");
        return m_f.OpenConfirmation() != nullptr;
    }
    // The portfolio asked again by the form's "刷新".
    void LookUp() override { m_f.Press(m_form->m_pToolBar(), "刷新"); }
    std::vector<int> LookUpActions() const override { return {zuhe::kPortfolioComponents}; }
    platform::UITextField* TypedField() override { return m_form ? m_form->m_ntfAmount() : nullptr; }
    QMBConfirmedRequests* Service() override { return m_form ? &m_form->Confirmed() : nullptr; }
    std::string Expected() const override {
        // The whole list travels in one request: the joined items in one field and the list's mark
        // in another, both as they stood at the first confirmation.
        return Joined({"Action=622", "CommBatchEntrustInfo=" + m_items, "ExKeyID=" + m_mark}) +
               HeaderText(Header::Ordinary);
    }
    QMBConfirmedTexts Texts() const override {
        QMBConfirmedTexts texts;
        texts.unknown = VQJJExtendZuHeTradeView::kApplyUnknown;
        texts.notSent = VQJJExtendZuHeTradeView::kApplyNotSent;
        texts.notConnected = VQJJExtendZuHeTradeView::kApplyNotConnected;
        return texts;
    }
    // The list's mark comes with the portfolio's answer.
    bool ConfirmsBehindAnUnansweredLookUp() const override { return false; }

private:
    // Borrowed from the page on show, not owned. The strings below are filled by the first Confirm
    // and left alone afterwards.
    VQJJExtendZuHeTradeView* m_form = nullptr;
    int m_asked = 0;
    std::string m_items;
    std::string m_mark;
};

// The opening of 示例基金's account for ZH0002: its chain's own alert let
// go with "取消", then the form's "开户", which opens it again without
// asking the server (a refusing session would stop the chain).
class PortfolioOpeningPage : public WorkspaceScreen {
public:
    explicit PortfolioOpeningPage(TableFixture& f) : WorkspaceScreen(f) {
        VQJJExtendZuHeApplyView* page = openPortfolioApply(f);
        if (!page) return;
        // ZH0002 tapped: its chain stops at the alert that offers the opening.
        f.TapRow(*page->listView(), 1);
        // Set inside the polled condition, so it points at the alert once the wait succeeds. The
        // tag is read after the "||", which is reached only in that case, so the pointer is not
        // null there.
        const platform::RecordingAlertPresenter::Shown* asked = nullptr;
        if (!f.Until([&] { return (asked = f.OpenConfirmation()) != nullptr; }) ||
            asked->content.tag != VQJJExtendZuHeTradeView::kOpenAccountAlert) {
            ADD_FAILURE() << "no opening alert for " << zuhe::kNoAccountCompany;
            return;
        }
        // Index 1 is the alert's "取消" button. The alert has to be closed here, or it would still
        // be open when Confirm presses "开户" and looks for a new one.
        if (!f.AnswerConfirmation(1)) {
            ADD_FAILURE() << "the opening alert did not take 取消";
            return;
        }
        // Both pointers are set last, so Confirm goes ahead only if the chain offered the opening
        // and the offer was declined.
        m_page = page;
        m_form = page->tradeView();
    }
    bool Confirm() override {
        if (!m_form) return false;
        m_f.Press(m_form->m_pToolBar(), "开户");
        const platform::RecordingAlertPresenter::Shown* open = m_f.OpenConfirmation();
        // An open alert is not enough here: the tag must be that of the account opening, so
        // another message on the screen does not count as the confirmation.
        return open && open->content.tag == VQJJExtendZuHeTradeView::kOpenAccountAlert;
    }
    // Another portfolio tapped: the form asks its components.
    void LookUp() override { m_f.TapRow(*m_page->listView(), 0); }
    std::vector<int> LookUpActions() const override { return {zuhe::kPortfolioComponents}; }
    QMBConfirmedRequests* Service() override { return m_form ? &m_form->Confirmed() : nullptr; }
    std::string Expected() const override {
        // The title field holds the company's code, a comma, its name and a semicolon. The name is
        // passed through gbk() because the expected text is compared in the encoding of the
        // request, not in that of this source.
        return Joined({"Action=621", "title=" + std::string(testserver::account::kCompanySL) + "," +
                                         testserver::account::gbk("示例基金") + ";"}) +
               HeaderText(Header::Ordinary);
    }
    // The accounts to open come with the portfolio's answer.
    bool ConfirmsBehindAnUnansweredLookUp() const override { return false; }
    QMBConfirmedTexts Texts() const override {
        // Filled by position, so the order must match the struct's fields. The first text is the
        // general one for a request that could not be written; the others are the form's own for
        // opening accounts.
        return {kConfirmedNotWritten, VQJJExtendZuHeTradeView::kOpenNotSent, VQJJExtendZuHeTradeView::kOpenStale,
                VQJJExtendZuHeTradeView::kOpenWaiting, VQJJExtendZuHeTradeView::kOpenUnknown,
                VQJJExtendZuHeTradeView::kOpenNotConnected};
    }

private:
    VQJJExtendZuHeApplyView* m_page = nullptr;
    VQJJExtendZuHeTradeView* m_form = nullptr;
};

// The redemption (4046) of ZH0001, chosen as the list arrives: "赎回".
class PortfolioRedeemPage : public WorkspaceScreen {
public:
    explicit PortfolioRedeemPage(TableFixture& f) : WorkspaceScreen(f) {
        auto* page = dynamic_cast<VQJJExtendZuHeRedeemView*>(f.ShowPage(pageid::kStockTrade, tradepage::kPortfolioRedeem));
        // A missing page gives a null pane, and the test of m_pane that follows then also protects
        // the use of page inside the wait.
        m_pane = page ? page->positionView() : nullptr;
        // The portfolio list and the positions arrive as separate grids, so both must have rows.
        // The wait flag must be clear too, so that "赎回" is not pressed while an answer is
        // outstanding.
        if (!m_pane || !f.Until([&] {
                return !page->listView()->m_ayGridData()->empty() && !m_pane->m_ayGridData()->empty() &&
                       !m_pane->m_cWaitRecvData;
            }))
            ADD_FAILURE() << "no portfolio positions to redeem";
    }
    bool Confirm() override {
        if (!m_pane) return false;
        // The expected items are read from the grid before the button is pressed, and once only,
        // so a later refresh of the positions does not alter them.
        if (m_items.empty()) {
            const auto& rows = *m_pane->m_ayGridData();
            // Gives an empty string for a column that is not set or lies beyond the row, so a
            // short row is treated as having nothing to redeem.
            const auto cell = [](const std::vector<std::string>& row, std::int32_t index) {
                return index >= 0 && static_cast<std::size_t>(index) < row.size() ? row[static_cast<std::size_t>(index)]
                                                                                  : std::string();
            };
            // A fund is listed if its KYIndex cell is above zero; strtod gives 0 for empty text,
            // so such rows drop out. Rows of "500.00" and "0.00" leave one item, the first code
            // with "500.00", copied as the grid shows it.
            for (const auto& row : rows)
                if (std::strtod(cell(row, m_pane->KYIndex).c_str(), nullptr) > 0)
                    m_items += cell(row, m_pane->JJDMIndex) + "," + cell(row, m_pane->KYIndex) + ";";
            // The mark comes from the first row of the grid, even when that row itself has nothing
            // to redeem and adds no item.
            if (!rows.empty()) m_mark = cell(rows.front(), m_pane->ExKeyIndex);
        }
        m_f.Press(m_pane->m_pToolbar(), "赎回");
        return m_f.OpenConfirmation() != nullptr;
    }
    void LookUp() override { m_f.Press(m_pane->m_pToolbar(), "刷新"); }
    std::vector<int> LookUpActions() const override { return {zuhe::kPortfolioPositions}; }
    QMBConfirmedRequests* Service() override { return m_pane ? &m_pane->Confirmed() : nullptr; }
    std::string Expected() const override {
        // Same layout as the purchase request, under Action 623: the items in one field and the
        // mark in another.
        return Joined({"Action=623", "CommBatchEntrustInfo=" + m_items, "ExKeyID=" + m_mark}) +
               HeaderText(Header::Ordinary);
    }
    QMBConfirmedTexts Texts() const override {
        // Again matched by position, with the pane's own wording in every place.
        return {VQJJExtendZuHePositionView::kNotWritten, VQJJExtendZuHePositionView::kNotSent,
                VQJJExtendZuHePositionView::kStale, VQJJExtendZuHePositionView::kWaiting,
                VQJJExtendZuHePositionView::kUnknown, VQJJExtendZuHePositionView::kNotConnected};
    }

private:
    VQJJExtendZuHePositionView* m_pane = nullptr;
    std::string m_items;
    std::string m_mark;
};

}  // namespace

const std::vector<Row>& PortfolioRows() {
    // Built once, on the first call. The two rows of page 4044 share a page and a view class and
    // differ in the factory, which decides whether the purchase or the account opening is driven.
    static const std::vector<Row> rows = {
        {"portfolio purchase 4044", tradepage::kPortfolioApply, "VQJJExtendZuHeTradeView", JY_LOGIN_STOCK, true, true,
         [](TableFixture& f) { return std::make_unique<PortfolioPurchasePage>(f); }},
        {"portfolio account opening 4044", tradepage::kPortfolioApply, "VQJJExtendZuHeTradeView", JY_LOGIN_STOCK, true, true,
         [](TableFixture& f) { return std::make_unique<PortfolioOpeningPage>(f); }},
        {"portfolio redemption 4046", tradepage::kPortfolioRedeem, "VQJJExtendZuHePositionView", JY_LOGIN_STOCK, true, true,
         [](TableFixture& f) { return std::make_unique<PortfolioRedeemPage>(f); }},
    };
    return rows;
}

}  // namespace confirmtable
