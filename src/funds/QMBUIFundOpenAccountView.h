#pragma once
// Fund account opening (pages 4013 and 4014): the fund companies (query 154)
// at the right, the opening panel at the left. A tapped company goes into
// the panel; "开户" asks the company's registrar for a new account, or adds
// an account the user already has there (Action 153). The server's answer is
// the only confirmation: the request is sent as soon as "开户" is tapped.
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIToolbar.h"
#include "shell/QMBUIBaseTextField.h"
#include "shell/VQUIBaseDroplistView.h"
#include "trade/QMBUIBaseSearchView.h"
#include "shell/QMBUIBaseTradeView.h"
#include "trade/TradePages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The opening panel, 320 × 335.
class QMBUIFundBaseOpenAccountView : public QMBUIBaseTradeView,
                                     public VQDroplistSelect,
                                     public platform::UITextFieldDelegate,
                                     public QMBNumTextFieldOwner {
public:
    static constexpr int kCompanyTag = 990;
    static constexpr int kKindTag = 991;
    static constexpr int kAccountTag = 992;
    static constexpr int kOpenItemTag = 2;
    static constexpr int kKindList = 0;
    static constexpr int kAccountLength = 32;
    static constexpr const char* kHeading = "基金开户";
    static constexpr const char* kNewAccount = "新开账户";
    static constexpr const char* kAddAccount = "增加账户";
    // The hidden account field's text while a new account is asked for.
    static constexpr const char* kMayBeEmpty = "可以不填";
    static constexpr const char* kKindTitle = "选择开户类型";
    static constexpr const char* kKindPlaceholder = "点击选择开户类型";
    static constexpr const char* kAction = "153";

    void InitData() override;
    void initWithFrame(CGRect frame) override;
    virtual void viewDidLoad();
    void CreateToolBar();

    void DealInputData(platform::UITextField* field, int nType) override;
    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(platform::UITextField* textField) override;

    // The kind field, the account row shown or hidden by the kind.
    void OnSelectOpenType();
    // "开户": the request for the chosen company; nothing without one.
    void OnOpenAccount();
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // The kind choice.
    void OnSelectAccount();
    void ShowComboxView(int nType, const std::string& nsTitle);
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;
    void OnCancel() {}

    const std::vector<std::string>& m_openType() const { return m_types; }
    const std::string& m_nsGSMC() const { return m_gsmc; }
    void setM_nsGSMC(const std::string& text);
    const std::string& m_nsGSDM() const { return m_gsdm; }
    void setM_nsGSDM(const std::string& text) { m_gsdm = text; }

    platform::UILabel* m_lblJJGSMC() const { return m_lblCompany.get(); }
    QMBUIBaseTextField* m_btfJJGSMC() const { return m_btfCompany.get(); }
    platform::UILabel* m_lblAccount() const { return m_lblKind.get(); }
    QMBUIBaseTextField* m_btfAccount() const { return m_btfKind.get(); }
    platform::UIButton* m_btnAccount() const { return m_btnKind.get(); }
    platform::UILabel* m_lblNewAccount() const { return m_lblNew.get(); }
    QMBUINumTextField* m_ntfNewAccount() const { return m_ntfNew.get(); }
    platform::UIToolbar* m_pToolbar() const { return m_toolbar.get(); }
    // The row background of the account-number field; none before the panel is built.
    platform::UIView* AccountRowBackground() const;

    std::string m_headString;
    std::int32_t m_nSelectType = -1;
    std::int32_t m_nTop = 0;

private:
    std::vector<std::string> m_types;
    std::string m_gsdm;
    std::string m_gsmc;
    std::shared_ptr<platform::UILabel> m_lblCompany, m_lblKind, m_lblNew;
    std::shared_ptr<QMBUIBaseTextField> m_btfCompany, m_btfKind;
    std::shared_ptr<QMBUINumTextField> m_ntfNew;
    std::shared_ptr<platform::UIButton> m_btnKind;
    std::shared_ptr<platform::UIToolbar> m_toolbar;
};

// The fund companies (query 154) with their code and name columns.
class QMBUIFundSearchGSDMView : public QMBUIBaseSearchView {
public:
    static constexpr const char* kAction = "154";
    static constexpr int kTagRefresh = 82;
    static constexpr int kTagBack = 83;
    static constexpr int kTagNext = 84;

    void InitData() override;
    void InitComm() override;
    // Both column numbers from each first page of the own query.
    void OnDealSearchDataEx(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) override;
    void CreateToolbar(bool bRecreate, CGRect frame) override;
    void LockInterface(bool bLock) { (void)bLock; }

    std::int32_t m_nGSMC = -1;
    std::int32_t m_nGSDM = -1;
};

// Pages 4013 and 4014: the companies with the opening panel at the left.
class QMBUIFundOpenAccountView : public QMBUIFundSearchGSDMView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kFundOpenAccount;
    static constexpr std::uint32_t kAddPageType = tradepage::kFundAddAccount;
    static constexpr const char* kBadCompany = "公司代码不正确！";

    void InitData() override;
    // The panel placed, made on the first layout; then the grid.
    void LayoutSearchView(bool bRedraw) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // The selected row's company into the panel.
    void OpenAccount();
    using QMBUIBaseSearchView::OnSelectLine;
    void OnSelectLine(platform::UIView* view, int row) override;

    QMBUIFundBaseOpenAccountView* m_pDateView() const { return m_panel.get(); }

    std::int32_t m_nTradeType = 0;

private:
    std::shared_ptr<QMBUIFundBaseOpenAccountView> m_panel;
};

// Gives the trading workspace's page factory pages 4013 and 4014.
void RegisterFundAccountScreens();
