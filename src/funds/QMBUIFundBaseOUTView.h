#pragma once
// Over-the-counter funds: subscribing during the offering (4001), purchasing
// (4002) and redeeming (4003). Each page lists the user's fund shares (137)
// beside an order panel. The panel looks the typed fund up (145), shows its
// name, state and net value, asks for the money (132) or shares (137)
// available, and sends the order (144, 139 or 140) after a confirmation.
//
// The company code an order goes out under is the one the look-up of the
// code in the field answered: a new look-up forgets the previous fund's
// company code at once, so "确定" before its reply refuses the order rather
// than sending the new fund under the old company; a late reply to an
// earlier look-up whose rows name another fund gives the new code nothing.
#include "funds/QMBUIFundPanelSearchView.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseTextField.h"
#include "shell/VQUIBaseDroplistView.h"
#include "trade/OnSearchViewPostMsg.h"
#include "trade/QMBUIBaseTradeView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBCJyDataParse;

class QMBUIFundBaseOUTView : public QMBUIBaseTradeView,
                             public OnSearchViewPostMsg,
                             public VQDroplistSelect,
                             public platform::UIAlertViewDelegate,
                             public platform::UITextFieldDelegate,
                             public QMBNumTextFieldOwner {
public:
    static constexpr int kCodeTag = 990;
    static constexpr int kCountTag = 991;
    static constexpr int kRedeemTypeTag = 992;
    static constexpr int kNameTag = 993;
    static constexpr int kStateTag = 994;
    static constexpr int kCanUseTag = 995;
    static constexpr int kPriceTag = 996;
    static constexpr double kLookupDelay = 0.5;
    static constexpr double kStepDelay = 0.1;
    static constexpr const char* kBadCode = "输入基金代码不正确！";
    static constexpr const char* kBadAmount = "输入数据不正确！";
    static constexpr const char* kBadCompany = "基金公司代码错误，请重新查询！";
    static constexpr const char* kRedeemTypeTitle = "选择巨额赎回标记";

    ~QMBUIFundBaseOUTView() override;

    void InitData() override;
    void initWithFrame(CGRect frame) override;
    virtual void viewDidLoad();
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void CreateToolBar();
    // Empties the amount and the fund's shown data.
    void ClearData();

    void DealInputData(platform::UITextField* field, int nType) override;
    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(platform::UITextField* textField) override;

    void OnInquireFundCode();
    void OnInquireFundCanUse();
    void Trade();
    void OnTrade();
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    void alertView(platform::UIAlertView* alertView, int clickedButtonIndex) override;
    void OnSearchViewSel(platform::UIView* sender, const std::string& stock, int market) override;
    using OnSearchViewPostMsg::OnSearchViewSel;
    void OnSelectRedeemType();
    void ShowComboxView(int nType, const std::string& nsTitle);
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;
    void LockInterface(bool) {}
    void OnCancel() {}

    bool IsRedeem() const { return m_nFunctionID == 4003; }
    // The confirmation of the order as the fields stand.
    std::string ConfirmText() const;

    std::string m_headString;
    std::uint32_t m_nFunctionID = 4001;
    std::string m_nsCode;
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
    platform::Weak<OnSearchViewPostMsg> delegate;

    QMBUINumTextField* m_ntfCode() const { return m_code.get(); }
    QMBUINumTextField* m_ntfCount() const { return m_count.get(); }
    QMBUIBaseTextField* m_btfRedeemType() const { return m_redeemType.get(); }
    platform::UIButton* m_btnRedeemType() const { return m_redeemButton.get(); }
    QMBUIBaseTextField* m_btfName() const { return m_name.get(); }
    QMBUIBaseTextField* m_btfState() const { return m_state.get(); }
    QMBUIBaseTextField* m_btfCanUse() const { return m_canUse.get(); }
    QMBUIBaseTextField* m_btfPrice() const { return m_price.get(); }
    platform::UILabel* m_lblCount() const { return m_countLabel.get(); }
    platform::UILabel* m_lblCanUse() const { return m_canUseLabel.get(); }
    platform::UIToolbar* m_pToolBar() const { return m_toolbar.get(); }

private:
    // The three checks of an order; false after the alert of the first that fails.
    bool CheckInput() const;
    void DealLookup(const QMBCJyDataParse& reply);
    void DealShares(const QMBCJyDataParse& reply);

    std::shared_ptr<platform::UILabel> m_codeLabel, m_countLabel, m_redeemLabel, m_nameLabel, m_stateLabel,
        m_canUseLabel, m_priceLabel;
    std::shared_ptr<QMBUINumTextField> m_code, m_count;
    std::shared_ptr<QMBUIBaseTextField> m_redeemType, m_name, m_state, m_canUse, m_price;
    std::shared_ptr<platform::UIButton> m_redeemButton;
    std::shared_ptr<platform::UIToolbar> m_toolbar;
    // The code the look-up now awaited was sent for.
    std::string m_lookupCode;
    platform::Timer m_lookupTimer, m_canUseTimer, m_tradeTimer;
};

class QMBUIFundBaseOUTShenGouView : public QMBUIFundBaseOUTView {
public:
    void InitData() override;
};

class QMBUIFundBaseOUTShuHuiView : public QMBUIFundBaseOUTView {
public:
    void InitData() override;
};

// The host: the fund shares (137) beside the panel of m_nTradeType.
class QMBUIFundBaseOUTSearchView : public QMBUIFundPanelSearchView {
public:
    static constexpr const char* kSharesAction = "137";

    void InitData() override;
    void InitComm() override;
    std::int32_t PanelKeepsRowsPage() const override { return 4003; }
    void SetRowPanelDelegate(OnSearchViewPostMsg* target) override;
    QMBUIFundBaseOUTView* m_pDateView() const { return dynamic_cast<QMBUIFundBaseOUTView*>(Panel()); }

protected:
    std::shared_ptr<QMBUIBaseTradeView> MakePanel(CGRect frame) override;
    void ClearPanel() override;
};

class QMBUIFundOUTRenGouView : public QMBUIFundBaseOUTSearchView {
public:
    static constexpr std::uint32_t kPageType = 4001;
    void InitData() override;
};

class QMBUIFundOUTShenGouView : public QMBUIFundBaseOUTSearchView {
public:
    static constexpr std::uint32_t kPageType = 4002;
    void InitData() override;
};

class QMBUIFundOUTShuHuiView : public QMBUIFundBaseOUTSearchView {
public:
    static constexpr std::uint32_t kPageType = 4003;
    void InitData() override;
};
