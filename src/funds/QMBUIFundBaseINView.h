#pragma once
// Exchange-listed funds: subscribing (tradepage::kListedFundSubscribe),
// purchasing and redeeming (the two pages after) through the user's
// shareholder accounts. Each page lists the stock positions (117) beside an
// order panel. The panel looks the fund up with
// the accounts that may trade it (150 to buy, 151 to redeem), shows its name
// and price, the money (132) or shares held (117) available, and sends the
// order (146, 147 or 148) after a confirmation.
//
// A subscription goes out at the price the look-up gave: without one it is
// refused before its confirmation.
//
// The redeem panel asks for its positions at once; when the trade
// connection is down the query waits for it like any other request, so the
// loading overlay it shows always ends with a reply.
#include "funds/QMBUIFundOrderPanel.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "shell/QMBUIBaseTextField.h"
#include "trade/TradePages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBCJyDataParse;

class QMBUIFundBaseINView : public QMBUIFundOrderPanel {
public:
    static constexpr int kAccountTag = 991;
    static constexpr int kCountTag = 992;
    static constexpr int kCanUseTag = 994;
    static constexpr int kPriceTag = 995;
    static constexpr const char* kNoAccount = "没有可用资金账号进行交易！";
    static constexpr const char* kNoPrice = "未取得基金价格，不能委托！";
    static constexpr const char* kAccountTitle = "选择账户";

    void InitData() override;
    void viewDidLoad() override;
    // Empties the amount, account, name, available and price, and the accounts.
    void ClearData() override;

    void DealChiCang(const QMBCJyDataParse& reply);
    void OnSelectAccount();
    // Hooks that do nothing here.
    virtual void InitIndex() {}
    virtual void DealIndex(const QMBCJyDataParse*) {}
    virtual void OnSelectAccountChange(std::int32_t) {}

    bool IsRedeem() const override { return m_nFunctionID == tradepage::kListedFundRedeem; }
    bool IsSubscribe() const { return m_nFunctionID == tradepage::kListedFundSubscribe; }

    std::vector<std::string> m_AccountName;
    std::vector<std::string> m_AccountCode;
    std::vector<std::string> m_CanUseCount;
    std::int32_t m_nSelectAccount = 0;

    QMBUIBaseTextField* m_btfAccount() const { return m_account.get(); }
    platform::UIButton* m_btnAccout() const { return m_accountButton.get(); }
    platform::UILabel* m_lblPrice() const { return m_priceLabel.get(); }

protected:
    // A chosen account the look-up offered; subscribing, the price it gave.
    bool CheckOrder() const override;
    // Code, the chosen account and its type, price and amount.
    std::optional<Order> MakeOrder() const override;
    void WriteLookup(const std::string& code, InquireFundDataEx& data) override;
    const char* LookupAction() const override { return IsRedeem() ? kSaleLookup : kBuyLookup; }
    // The fund's name and price, and the shareholder accounts that may trade it.
    void DealLookup(const QMBCJyDataParse& reply) override;
    // The stock positions (117), where the fund's row gives the shares.
    void OnInquireHeld() override;
    bool IsOrderAnswer(const QMBCJyDataParse& reply) const override;
    void DealReply(const QMBCJyDataParse& reply) override;
    std::vector<ConfirmRow> ConfirmRows() const override;
    // The shareholder accounts of the look-up.
    ListChoice Choice() override { return {m_account.get(), m_AccountName, m_nSelectAccount}; }
    void OnChoice(std::int32_t nSel) override { OnSelectAccountChange(nSel); }

private:
    static constexpr const char* kBuyLookup = "150";
    static constexpr const char* kSaleLookup = "151";

    std::shared_ptr<platform::UILabel> m_accountLabel;
    std::shared_ptr<QMBUIBaseTextField> m_account;
    std::shared_ptr<platform::UIButton> m_accountButton;
};

class QMBUIFundBaseINShenGouView
    : public QMBUIFundOrderPanelFor<QMBUIFundBaseINView, tradepage::kListedFundPurchase> {};
class QMBUIFundBaseINShuHuiView : public QMBUIFundOrderPanelFor<QMBUIFundBaseINView, tradepage::kListedFundRedeem> {};

// The host: the stock positions (117) beside the panel of m_nTradeType.
class QMBUIFundBaseINSearchView
    : public QMBUIFundOrderSearchView<QMBUIFundBaseINView, QMBUIFundBaseINShenGouView, QMBUIFundBaseINShuHuiView,
                                      tradepage::kListedFundSubscribe> {
public:
    static constexpr const char* kPositionsAction = "117";

protected:
    const char* RowsAction() const override { return kPositionsAction; }
};

class QMBUIFundINRenGouView
    : public QMBUIFundOrderPage<QMBUIFundBaseINSearchView, tradepage::kListedFundSubscribe> {};
class QMBUIFundINShenGouView
    : public QMBUIFundOrderPage<QMBUIFundBaseINSearchView, tradepage::kListedFundPurchase> {};
class QMBUIFundINShuHuiView : public QMBUIFundOrderPage<QMBUIFundBaseINSearchView, tradepage::kListedFundRedeem> {};

// Gives the trading workspace's page factory the six fund order pages.
void RegisterFundOrderScreens();
