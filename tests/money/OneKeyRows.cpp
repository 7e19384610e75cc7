// The one-key rows: a model portfolio bought or sold in one run (the
// shareholder accounts, then one order per stock), sent at once at "确定".
// No menu opens these views; they stand in the window as the one-key page
// holds them.
#include "money/ConfirmationTable.h"

#include "comm/CommGlobals.h"
#include "comm/ManagerProbe.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCSession.h"
#include "portfolio/OneKeyZhBaseTradeView.h"
#include "portfolio/OneKeyZhBuyView.h"
#include "portfolio/OneKeyZhOrderSequence.h"
#include "portfolio/OneKeyZhSellView.h"
#include "portfolio/PortfolioShellHooks.h"
#include "portfolio/VQUIOneKeyTradeGridView.h"
#include "portfolio/VQUIUnionViewReport.h"
#include "testserver/AccountScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <iterator>
#include <vector>

namespace confirmtable {
namespace {

namespace onekey = testserver::account;

// The first stock of the portfolio and the two after it, with their quotes.
constexpr const char* kRunCodes[] = {"600000", "000001", "000002"};
constexpr const char* kRunPrices[] = {"7.23", "10.45", "7.80"};
// Their quotes a moment later.
constexpr const char* kNewPrices[] = {"7.31", "10.38", "7.92"};

std::shared_ptr<VQUnionStockInfo> runPortfolio() {
    auto info = std::make_shared<VQUnionStockInfo>();
    info->zh_name = "蓝筹三股";
    info->zh_updatedate = "2026-12-01";
    info->zh_initdate = "2026-01-05";
    for (const char* code : kRunCodes) {
        auto stock = std::make_unique<VQStock>();
        stock->market = code[0] == '6' ? '1' : '0';
        std::memcpy(stock->code, code, 6);
        stock->weight = 25;
        info->stockList.push_back(std::move(stock));
    }
    info->stockCount = static_cast<int>(info->stockList.size());
    return info;
}

// A one-key view in the window with its list made from the portfolio's
// quotes. The first order of its run names what was confirmed.
class OneKeyView : public Screen {
public:
    OneKeyView(TableFixture& f, bool buy) : m_f(f), m_buy(buy) {
        // The view lies over the workspace, whose page hears the logout.
        // These views send at once: the trade connection is made first.
        QMBCCommDataManager::InitExchangeComm(nullptr, 0, true);
        if (!m_f.Until([] {
                const QMBCSession* session = ManagerProbe::Session(g_pExchangeCommManager);
                return session && session->IsConnect();
            }))
            ADD_FAILURE() << "no trade connection";
        std::shared_ptr<OneKeyZhOrderViewBase> view;
        if (buy)
            view = platform::New<OneKeyZhBuyView>(CGRectMake(0, 0, 1024, 700));
        else
            view = platform::New<OneKeyZhSellView>(CGRectMake(0, 0, 1024, 700));
        view->setPageType(kOneKeyTradePageId);
        m_f.Window().addSubview(view);
        // The views share one portfolio list, made with the first of them.
        VQUnionStockList* shared = OneKeyZhBaseTradeView::getUnionArray();
        if (!shared) {
            ADD_FAILURE() << "no portfolio list";
            return;
        }
        shared->assign({runPortfolio()});
        view->viewDidAppear(true);
        view->didSelectRow(view->zhNamePickerView.get(), 0, 0);
        view->didSelectRow(view->pricePickerView.get(), 4, 0);
        m_view = view;
        if (buy) {
            Fill(static_cast<OneKeyZhBuyView&>(*view).moneyTextField.get(), "100000");
        } else if (!m_f.Until([&] { return !static_cast<OneKeyZhSellView&>(*view).stockCCNumber.empty(); })) {
            ADD_FAILURE() << "no positions to sell";
        }
        List();
    }
    ~OneKeyView() override {
        if (auto view = m_view.lock()) {
            view->viewDidDisappear(false);
            view->removeFromSuperview();
        }
        OneKeyZhBaseTradeView::ResetShared();
    }
    bool Confirm() override {
        auto view = m_view.lock();
        if (!view) return false;
        if (m_orders.empty()) m_orders = Orders(*view);
        m_f.Touch(view->tradeButton());
        return m_f.OpenConfirmation() != nullptr;
    }
    // New quotes, and the list made again from them with "生成清单": the
    // run would read other prices (and the sell, the holdings asked again).
    // The quotes come on the quote connection, which the table stands for.
    void LookUp() override {
        auto view = m_view.lock();
        if (!view) return;
        view->unionView->stockPriceValue.assign(std::begin(kNewPrices), std::end(kNewPrices));
        m_f.Touch(view->btnList.get());
    }
    std::vector<int> LookUpActions() const override {
        if (m_buy) return {};
        return {onekey::kPositionQuery};
    }
    QMBConfirmedRequests* Service() override {
        auto view = m_view.lock();
        return view ? &view->Confirmed() : nullptr;
    }
    // The run's first order.
    std::string Expected() const override { return m_orders.empty() ? std::string() : m_orders.front(); }
    std::vector<std::string> ExpectedAll() const override { return m_orders; }
    // The run's one report: the first order refused, the others accepted
    // by the server in turn, then the tally.
    std::vector<std::string> SaidOnRefusal() const override {
        std::string report;
        int accepted = 0;
        for (std::size_t i = 0; i < m_codes.size(); ++i) {
            if (i == 0) {
                report += m_codes[i] + " 委托失败：" + kRefusal + "\r\n";
            } else {
                report += m_codes[i] + " 委托已受理：" + onekey::kOrderAcceptedMessage +
                          std::to_string(onekey::kFirstContract + accepted) + "\r\n";
                ++accepted;
            }
        }
        report += "一键委托结束：成功" + std::to_string(accepted) + "笔，失败1笔。";
        return {report};
    }
    // The run cut short at its first order: its fate unknown, the others unsent.
    std::vector<std::string> SaidWhenTheAnswerIsLost(bool timedOut, const std::vector<std::string>&) const override {
        char text[512];
        std::snprintf(text, sizeof text, OneKeyZhOrderSequence::kStoppedText,
                      timedOut ? OneKeyZhOrderSequence::kTimedOutText : OneKeyZhOrderSequence::kLostText);
        std::string said = text;
        std::snprintf(text, sizeof text, OneKeyZhOrderSequence::kFateUnknownText,
                      m_codes.empty() ? "" : m_codes.front().c_str());
        said += text;
        std::snprintf(text, sizeof text, OneKeyZhOrderSequence::kUnsentText,
                      static_cast<int>(m_codes.empty() ? 0 : m_codes.size() - 1));
        return {said + text};
    }
    bool RunsItsOwnOrders() const override { return true; }
    QMBConfirmedTexts Texts() const override {
        QMBConfirmedTexts texts;
        // What "确定" says when the trade connection cannot take the run.
        texts.notSent = OneKeyZhOrderSequence::kNotSentText;
        texts.notConnected = OneKeyZhOrderSequence::kNotSentText;
        return texts;
    }
    // No login empties these views but their own: the view emptied as a page is.
    void Empty() override {
        if (auto view = m_view.lock()) view->EmptyInterface();
    }
    void Close() override {
        if (auto view = m_view.lock()) {
            view->viewDidDisappear(false);
            view->removeFromSuperview();
        }
    }

private:
    void Fill(platform::UITextField* field, const char* text) {
        field->becomeFirstResponder();
        field->setText("");
        field->insertText(text);
        field->resignFirstResponder();
    }
    // The portfolio's quotes as the quote list brings them, then "生成清单".
    void List() {
        auto view = m_view.lock();
        if (!view) return;
        view->unionView->stockCodeValue.assign(std::begin(kRunCodes), std::end(kRunCodes));
        view->unionView->stockPriceValue.assign(std::begin(kRunPrices), std::end(kRunPrices));
        m_f.Touch(view->btnList.get());
        if (!m_buy) {
            auto& sell = static_cast<OneKeyZhSellView&>(*view);
            m_f.Until([&] { return sell.m_nPositionQueries >= 2; });
            Fill(sell.detailListView->countFieldOfRow(0), "100");
        }
        if (!view->tradeButton()->isEnabled()) ADD_FAILURE() << "no list to order";
    }
    // The orders of the run as the list stands: one per row with a quantity.
    std::vector<std::string> Orders(OneKeyZhOrderViewBase& view) {
        std::vector<std::string> orders;
        for (int row = 0; row < static_cast<int>(std::size(kRunCodes)); ++row) {
            const std::string volume = RowVolume(view, row);
            if (volume.empty() || volume == "0") continue;
            const std::string code = kRunCodes[row];
            const bool shanghai = code[0] == '6';
            const std::string type = shanghai ? onekey::kShanghaiHolderType : onekey::kShenzhenHolderType;
            std::vector<std::string> lines = {"Action=110", m_buy ? "Direction=B" : "Direction=S", "StockCode=" + code,
                                              "WTAccountType=" + type,
                                              std::string("WTAccount=") + (shanghai ? onekey::kShanghaiHolder
                                                                                    : onekey::kShenzhenHolder)};
            if (!m_buy) lines.push_back("WTAccountType=" + type);
            lines.push_back("Price=" + RowPrice(view, row));
            lines.push_back("Volume=" + volume);
            lines.push_back("NeedCheck=0");
            orders.push_back(Joined(lines) + HeaderText(Header::Ordinary));
            m_codes.push_back(code);
        }
        return orders;
    }
    std::string RowVolume(OneKeyZhOrderViewBase& view, int row) const {
        if (m_buy) {
            const auto& buys = view.unionDataObj.m_unionBuyArray;
            return static_cast<std::size_t>(row) < buys.size() ? std::to_string(buys[static_cast<std::size_t>(row)]->nTradeAmount)
                                                              : std::string();
        }
        platform::UITextField* field = static_cast<OneKeyZhSellView&>(view).detailListView->countFieldOfRow(row);
        return field ? field->text() : std::string();
    }
    platform::UITextField* PriceField(OneKeyZhOrderViewBase& view, int row) const {
        if (m_buy) return static_cast<OneKeyZhBuyView&>(view).detailListView->priceFieldOfRow(row);
        return static_cast<OneKeyZhSellView&>(view).detailListView->priceFieldOfRow(row);
    }
    std::string RowPrice(OneKeyZhOrderViewBase& view, int row) const {
        platform::UITextField* field = PriceField(view, row);
        return field ? field->text() : std::string();
    }

    TableFixture& m_f;
    bool m_buy;
    std::weak_ptr<OneKeyZhOrderViewBase> m_view;
    std::vector<std::string> m_orders;
    std::vector<std::string> m_codes;
};

}  // namespace

const std::vector<Row>& OneKeyRows() {
    static const std::vector<Row> rows = {
        {"one-key buy", 0, "OneKeyZhOrderViewBase", JY_LOGIN_STOCK, true, false,
         [](TableFixture& f) { return std::make_unique<OneKeyView>(f, true); }},
        {"one-key sell", 0, "OneKeyZhOrderViewBase", JY_LOGIN_STOCK, true, false,
         [](TableFixture& f) { return std::make_unique<OneKeyView>(f, false); }},
    };
    return rows;
}

}  // namespace confirmtable
