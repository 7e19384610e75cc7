#pragma once
// Over-the-counter funds: subscribing during the offering
// (tradepage::kFundSubscribe), purchasing and redeeming (the two pages
// after). Each page lists the user's fund shares (137) beside an order
// panel. The panel looks the typed fund up (145), shows its name, state and
// net value, asks for the money (132) or shares (137) available, and sends
// the order (144, 139 or 140) after a confirmation.
//
// The company code an order goes out under is the one the look-up of the
// code in the field answered: a new look-up forgets the previous fund's
// company code at once, so "确定" before its reply refuses the order rather
// than sending the new fund under the old company; each look-up goes out
// under a key of its own, so a late reply to an earlier one is dropped.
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

class QMBUIFundBaseOUTView : public QMBUIFundOrderPanel {
public:
    static constexpr int kCountTag = 991;
    static constexpr int kRedeemTypeTag = 992;
    static constexpr int kStateTag = 994;
    static constexpr int kCanUseTag = 995;
    static constexpr int kPriceTag = 996;
    static constexpr const char* kBadCompany = "基金公司代码错误，请重新查询！";
    static constexpr const char* kRedeemTypeTitle = "选择巨额赎回标记";

    void InitData() override;
    void viewDidLoad() override;
    // Empties the amount and the fund's shown data, and forgets its company code.
    void ClearData() override;

    void OnSelectRedeemType();

    bool IsRedeem() const override { return m_nFunctionID == tradepage::kFundRedeem; }

    std::string m_nsCount;
    std::int32_t m_nSelectRedeemType = 0;
    std::vector<std::string> m_ayRedeemType;
    std::int32_t m_nJJGSDM = -1;
    std::int32_t m_nJJMCIndex = -1;
    std::int32_t m_nJJStateIndex = -1;
    std::int32_t m_nPriceIndex = -1;
    // The company code of the last answered look-up, and the code it answered.
    std::string m_nsGSDM;
    std::string m_nsGSDMCode;

    QMBUIBaseTextField* m_btfRedeemType() const { return m_redeemType.get(); }
    platform::UIButton* m_btnRedeemType() const { return m_redeemButton.get(); }
    QMBUIBaseTextField* m_btfState() const { return m_state.get(); }

protected:
    // The company code of the look-up of the code in the field.
    bool CheckOrder() const override;
    // Code, company code, amount and (redeeming) the large-redemption flag.
    std::optional<Order> MakeOrder() const override;
    void WriteLookup(const std::string& code, InquireFundDataEx& data) override;
    const char* LookupAction() const override { return kLookupAction; }
    // The fund's name, state, net value and company code.
    void DealLookup(const QMBCJyDataParse& reply) override;
    // The fund shares (137).
    void OnInquireHeld() override;
    bool IsOrderAnswer(const QMBCJyDataParse& reply) const override;
    void DealReply(const QMBCJyDataParse& reply) override;
    std::vector<ConfirmRow> ConfirmRows() const override;
    // The large-redemption flag ("取消" or "顺延"); only the redeem panel shows it.
    ListChoice Choice() override { return {m_redeemType.get(), m_ayRedeemType, m_nSelectRedeemType}; }

private:
    static constexpr const char* kLookupAction = "145";

    void DealShares(const QMBCJyDataParse& reply);

    std::shared_ptr<platform::UILabel> m_redeemLabel, m_stateLabel;
    std::shared_ptr<QMBUIBaseTextField> m_redeemType, m_state;
    std::shared_ptr<platform::UIButton> m_redeemButton;
    // The code the look-up now awaited was sent for.
    std::string m_lookupCode;
};

class QMBUIFundBaseOUTShenGouView : public QMBUIFundOrderPanelFor<QMBUIFundBaseOUTView, tradepage::kFundPurchase> {};
class QMBUIFundBaseOUTShuHuiView : public QMBUIFundOrderPanelFor<QMBUIFundBaseOUTView, tradepage::kFundRedeem> {};

// The host: the fund shares (137) beside the panel of m_nTradeType.
class QMBUIFundBaseOUTSearchView
    : public QMBUIFundOrderSearchView<QMBUIFundBaseOUTView, QMBUIFundBaseOUTShenGouView, QMBUIFundBaseOUTShuHuiView,
                                      tradepage::kFundSubscribe> {
public:
    static constexpr const char* kSharesAction = "137";

protected:
    const char* RowsAction() const override { return kSharesAction; }
};

class QMBUIFundOUTRenGouView : public QMBUIFundOrderPage<QMBUIFundBaseOUTSearchView, tradepage::kFundSubscribe> {};
class QMBUIFundOUTShenGouView : public QMBUIFundOrderPage<QMBUIFundBaseOUTSearchView, tradepage::kFundPurchase> {};
class QMBUIFundOUTShuHuiView : public QMBUIFundOrderPage<QMBUIFundBaseOUTSearchView, tradepage::kFundRedeem> {};
