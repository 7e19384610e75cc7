#pragma once
// The saved-account trade login: the user picks one of the trade accounts
// the trade server keeps for this device (Action 207), types the trade
// password and logs in; the page also refreshes, adds (through the broker
// list, Action 200, and the add-account page) and deletes (Action 209)
// saved accounts. The login itself, its further-accounts query after a stock
// login and the hand-over to the bank-transfer models go through the login
// exchange the other login screens use. No page of the shell opens it; the
// start option "--saved-accounts" shows it over the first page, and a login
// there without a tab page to show hands over to the tab bar as the launch
// login does.
#include "comm/CCommMsg.h"
#include "comm/TradeRequestRecords.h"
#include "core/QMBCHqDataBuffer.h"
#include "login/QMBLoginAccounts.h"
#include "login/QMBVQPLLoginExchange.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITextField.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/ShellPages.h"
#include "shell/VQUIBaseDroplistView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VQUIDropPickerView;

class QMBLoginViewController : public QMBUIBaseIPadViewController,
                               public QMBVQPLLoginForm,
                               public VQDroplistSelect,
                               public platform::UIAlertViewDelegate,
                               public QMBFormSheetPage {
public:
    static constexpr int kCloseButtonTag = 4;
    static constexpr int kReloginAlertTag = 2;
    static constexpr int kDeleteAlertTag = 3;
    static constexpr double kReflushSeconds = 0.5;

    QMBLoginViewController();
    ~QMBLoginViewController() override;

    QMBFormSheetKind FormSheetKind() const override { return QMBFormSheetKind::LoginView; }
    // A page of that login type as a form sheet over the given controller,
    // or over the page now shown.
    static std::shared_ptr<QMBLoginViewController> Present(std::int32_t loginType,
                                                           const std::shared_ptr<platform::UIViewController>& tab,
                                                           platform::UIViewController* fallback = nullptr);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void doLogin();
    void OnLogin();
    void OnReflush();
    void OnAddAccount();
    void goAddAccount();
    void OnDelAccount();
    void DelAccount();
    void showAccounts();
    void ShowComboxView(std::uint32_t nListID, const std::string& nsTitle);
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;
    void OnSetPicker();
    // Resolves the account field into a record; false (none) when it cannot.
    bool GetAndSaveHandleInput(bool bFlag, std::int32_t type, ZJAccountInfo* account);
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    void OnOK();
    void OnDealOption();
    void OnCancel();
    void OnDealCancel() override;
    void LockInterface(bool enable) override;
    void alertView(platform::UIAlertView* alertView, int clickedButtonIndex) override;
    void setMsgID(std::int32_t nMsgID, void* pMsgInfo, std::int32_t lparam);
    void AddHandleAccount(const std::string& account);
    // 1 when the text is empty or not remembered; else removes and stores it, 0.
    int DelHandleAccount(const std::string& account);
    // The remembered accounts of the login type (m_ayAccountList of its manager).
    void SaveHandleAccountList();
    void LoadHandleAccountList();
    std::vector<QMBCHqDataBuffer>& m_ayAccountList() { return m_exchange->m_MagageAccount.m_ayAccountList; }
    int DelAccountListAll(const std::vector<QMBCHqDataBuffer>& ayList);
    std::int32_t GetLoginType() const { return m_cLoginType; }
    // The account masked for display: kind 1 the first two bytes, kind 2 all
    // but the first two and last two, kind 3 all but the first one and last
    // three (5 or 6 bytes) or the first three and last five (9 or more).
    static QMBCHqDataBuffer EncryptString(const char* text, int encryType, int format);
    void SetRightButtonItem(int nType, const std::string& title, platform::Trackable* target,
                            std::function<void()> action) override;

    // The form the exchange reads.
    std::string AccountKindLabel() const override;
    std::string BranchLabel() const override { return {}; }
    std::string AccountText() const override;
    std::string PasswordText() const override;
    std::string CheckCodeText() const override { return {}; }
    std::string ShownCheckCode() const override { return {}; }
    std::string LoginModeLabel() const override { return {}; }
    bool IsRememberAccountOn() const override { return bSaveAccount; }
    void RenewCheckCode() override {}
    void SetCheckCodeLabel(const std::string& text) override { (void)text; }
    void ShowProgress(bool show) override;
    void OnLoginSucc() override { OnOK(); }
    bool RemembersAccountsItself() const override { return true; }
    bool AsksMoreAccounts(std::int32_t loginType) const override { return loginType == JY_LOGIN_STOCK; }

    QMBVQPLLoginExchange& exchange() { return *m_exchange; }
    VQUIDropPickerView* shownPicker() const { return m_picker.get(); }

    std::shared_ptr<platform::UIView> m_pAutoCenterView;
    std::shared_ptr<platform::UITextField> tfAccount;
    std::shared_ptr<platform::UIButton> btnSelectAccount;
    std::shared_ptr<platform::UIButton> btnAccountArea;
    std::shared_ptr<platform::UITextField> tfPasswd;
    std::shared_ptr<platform::UITextField> tfComPwd;
    std::shared_ptr<platform::UILabel> lbComPwd;
    std::shared_ptr<platform::UITextField> tfChkPwd;
    std::shared_ptr<platform::UILabel> lbChkPwd;
    std::shared_ptr<platform::UISwitch> stSaveAccount;
    std::shared_ptr<platform::UIButton> btLogin, btCancel, btClear;
    std::shared_ptr<platform::UIButton> btReflush, btAdd, btDelete;

    std::vector<std::string> pickerData;
    std::int32_t m_nSelectIndex = -1;
    bool bSaveAccount = true;
    std::int8_t m_cLoginType = JY_LOGIN_STOCK;
    bool selfViewLogin = true;
    std::shared_ptr<platform::UIViewController> m_pTabBarShowVC;
    std::int32_t m_nMsgID = -1;
    void* m_pMsgInfo = nullptr;
    std::int32_t m_lparam = 0;
    std::string m_strBankList;

private:
    const ZJAccountInfo* chosenRecord();
    void handOverFutures(const QMBCJyDataParse& reply);
    void sendOwn(std::int32_t written);
    void deleteRecord(const ZJAccountInfo& record);

    std::unique_ptr<QMBVQPLLoginExchange> m_exchange;
    std::shared_ptr<VQUIDropPickerView> m_picker;
    platform::Timer m_reflushTimer;
    platform::Timer m_addTimer;
    platform::Timer m_okTimer;
    platform::Timer m_reloginTimer;
    platform::Timer m_optionTimer;
    std::string m_pendingDelete;  // account of the record the delete question is about
    std::string m_accountKind;    // kind code of the record being logged in
};
