#pragma once
// Exchange-listed funds: subscribing (4004), purchasing (4005) and redeeming
// (4006) through the user's shareholder accounts. Each page lists the stock
// positions (117) beside an order panel. The panel looks the fund up with
// the accounts that may trade it (150 to buy, 151 to redeem), shows its name
// and price, the money (132) or shares held (117) available, and sends the
// order (146, 147 or 148) after a confirmation.
//
// The redeem panel asks for its positions at once; when the trade
// connection is down the query waits for it like any other request, so the
// loading overlay it shows always ends with a reply.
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

class QMBUIFundBaseINView : public QMBUIBaseTradeView,
                            public OnSearchViewPostMsg,
                            public VQDroplistSelect,
                            public platform::UIAlertViewDelegate,
                            public platform::UITextFieldDelegate,
                            public QMBNumTextFieldOwner {
public:
    static constexpr int kCodeTag = 990;
    static constexpr int kAccountTag = 991;
    static constexpr int kCountTag = 992;
    static constexpr int kNameTag = 993;
    static constexpr int kCanUseTag = 994;
    static constexpr int kPriceTag = 995;
    static constexpr double kLookupDelay = 0.5;
    static constexpr double kStepDelay = 0.1;
    static constexpr const char* kBadCode = "输入基金代码不正确！";
    static constexpr const char* kBadAmount = "输入数据不正确！";
    static constexpr const char* kNoAccount = "没有可用资金账号进行交易！";
    static constexpr const char* kAccountTitle = "选择账户";

    ~QMBUIFundBaseINView() override;

    void InitData() override;
    void initWithFrame(CGRect frame) override;
    virtual void viewDidLoad();
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void CreateToolBar();
    // Empties the amount, account, name, available and price, and the accounts.
    void ClearData();

    void DealInputData(platform::UITextField* field, int nType) override;
    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(platform::UITextField* textField) override;

    void OnInquireFundCode();
    void OnInquireFundCanUse();
    void Trade();
    void OnTrade();
    void DealChiCang(const QMBCJyDataParse& reply);
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    void OnSelectAccount();
    void ShowComboxView(int nType, const std::string& nsTitle);
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;
    void alertView(platform::UIAlertView* alertView, int clickedButtonIndex) override;
    void OnSearchViewSel(platform::UIView* sender, const std::string& stock, int market) override;
    using OnSearchViewPostMsg::OnSearchViewSel;
    // Hooks that do nothing here.
    virtual void InitIndex() {}
    virtual void DealIndex(const QMBCJyDataParse*) {}
    void LockInterface(bool) {}
    void OnCancel() {}
    virtual void OnSelectAccountChange(std::int32_t) {}

    bool IsRedeem() const { return m_nFunctionID == 4006; }
    std::string ConfirmText() const;

    std::string m_headString;
    std::uint32_t m_nFunctionID = 4004;
    std::string m_nsCode;
    std::vector<std::string> m_AccountName;
    std::vector<std::string> m_AccountCode;
    std::vector<std::string> m_CanUseCount;
    std::int32_t m_nSelectAccount = 0;
    platform::Weak<OnSearchViewPostMsg> delegate;

    QMBUINumTextField* m_ntfCode() const { return m_code.get(); }
    QMBUIBaseTextField* m_btfAccount() const { return m_account.get(); }
    platform::UIButton* m_btnAccout() const { return m_accountButton.get(); }
    QMBUINumTextField* m_ntfCount() const { return m_count.get(); }
    QMBUIBaseTextField* m_btfName() const { return m_name.get(); }
    QMBUIBaseTextField* m_btfCanUse() const { return m_canUse.get(); }
    QMBUIBaseTextField* m_btfPrice() const { return m_price.get(); }
    platform::UILabel* m_lblCount() const { return m_countLabel.get(); }
    platform::UILabel* m_lblCanUse() const { return m_canUseLabel.get(); }
    platform::UILabel* m_lblPrice() const { return m_priceLabel.get(); }
    platform::UIToolbar* m_pToolBar() const { return m_toolbar.get(); }

private:
    bool CheckInput() const;
    void DealLookup(const QMBCJyDataParse& reply);

    std::shared_ptr<platform::UILabel> m_codeLabel, m_accountLabel, m_countLabel, m_nameLabel, m_canUseLabel,
        m_priceLabel;
    std::shared_ptr<QMBUINumTextField> m_code, m_count;
    std::shared_ptr<QMBUIBaseTextField> m_account, m_name, m_canUse, m_price;
    std::shared_ptr<platform::UIButton> m_accountButton;
    std::shared_ptr<platform::UIToolbar> m_toolbar;
    platform::Timer m_lookupTimer, m_canUseTimer, m_tradeTimer;
};

class QMBUIFundBaseINShenGouView : public QMBUIFundBaseINView {
public:
    void InitData() override;
};

class QMBUIFundBaseINShuHuiView : public QMBUIFundBaseINView {
public:
    void InitData() override;
};

// The host: the stock positions (117) beside the panel of m_nTradeType.
class QMBUIFundBaseINSearchView : public QMBUIFundPanelSearchView {
public:
    static constexpr const char* kPositionsAction = "117";

    void InitData() override;
    void InitComm() override;
    std::int32_t PanelKeepsRowsPage() const override { return 4006; }
    void SetRowPanelDelegate(OnSearchViewPostMsg* target) override;
    QMBUIFundBaseINView* m_pDateView() const { return dynamic_cast<QMBUIFundBaseINView*>(Panel()); }

protected:
    std::shared_ptr<QMBUIBaseTradeView> MakePanel(CGRect frame) override;
    void ClearPanel() override;
};

class QMBUIFundINRenGouView : public QMBUIFundBaseINSearchView {
public:
    static constexpr std::uint32_t kPageType = 4004;
    void InitData() override;
};

class QMBUIFundINShenGouView : public QMBUIFundBaseINSearchView {
public:
    static constexpr std::uint32_t kPageType = 4005;
    void InitData() override;
};

class QMBUIFundINShuHuiView : public QMBUIFundBaseINSearchView {
public:
    static constexpr std::uint32_t kPageType = 4006;
    void InitData() override;
};

// Gives the trading workspace's page factory the six fund order pages.
void RegisterFundOrderScreens();
