#pragma once
// Adding a trade account to those the trade server keeps for this device:
// broker (Action 200) → branch with its account kinds and whether it asks
// for the communication password (Action 201) → kind, account and passwords
// → Action 208. Opened by the saved-account login after a broker list; on
// close without an addition it reopens the trade login for the tab page that
// asked for it when a quote page is shown, else (and after an addition) it
// tells its delegate, which brings its login back; a trading workspace shown
// then reloads its menu. With centralised trading only the customer number is asked for.
// Requests go through a login exchange of its own.
#include "comm/CCommMsg.h"
#include "core/QMBCHqDataBuffer.h"
#include "login/QMBVQPLLoginExchange.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/ShellPages.h"
#include "shell/VQUIBaseDroplistView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class VQUIDropPickerView;

class QMBAddAccountViewController : public QMBUIBaseIPadViewController,
                                    public QMBVQPLLoginForm,
                                         public VQDroplistSelect,
                                    public QMBFormSheetPage {
public:
    static constexpr int kCloseButtonTag = 4;
    static constexpr std::uint32_t kListZQGS = 1;
    static constexpr std::uint32_t kListYYB = 2;
    static constexpr std::uint32_t kListType = 3;

    QMBAddAccountViewController();
    ~QMBAddAccountViewController() override;

    QMBFormSheetKind FormSheetKind() const override { return QMBFormSheetKind::AddAccount; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void OnReflush();
    void OnLoadYYB();
    void AddAccount();
    void OnCancel();
    void ShowComboxView(std::uint32_t nListID, const std::string& nsTitle);
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;
    void OnSetPicker(std::uint32_t nListID);
    void showSelectZQGS() { ShowComboxView(kListZQGS, "券商列表"); }
    void showSelectYYB() { ShowComboxView(kListYYB, "营业部列表"); }
    void showSelectTYPE() { ShowComboxView(kListType, "账号类型"); }
    void LoadInterface();
    void LoadBtn();
    void LockInterface(bool enable) override;
    // Kind 0 OnCancel, 1 AddAccount, 2 OnLoadYYB after the delay; others nothing.
    void PostMessage(int nKind, int lDelay);
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // Told (with no argument) 0.2 s after a closing, unless the trade login
    // was asked for again instead.
    void SetDelegate(platform::Trackable* delegate, std::function<void()> action);
    void SetRightButtonItem(int nType, const std::string& title, platform::Trackable* target,
                            std::function<void()> action) override;
    void OnDealCancel() override;

    // The form the exchange reads: nothing of a login.
    std::string AccountKindLabel() const override { return {}; }
    std::string BranchLabel() const override { return {}; }
    std::string AccountText() const override { return {}; }
    std::string PasswordText() const override { return {}; }
    std::string CheckCodeText() const override { return {}; }
    std::string ShownCheckCode() const override { return {}; }
    std::string LoginModeLabel() const override { return {}; }
    bool IsRememberAccountOn() const override { return false; }
    void RenewCheckCode() override {}
    void SetCheckCodeLabel(const std::string& text) override { (void)text; }
    void ShowProgress(bool show) override;
    void OnLoginSucc() override {}

    QMBVQPLLoginExchange& exchange() { return *m_exchange; }
    VQUIDropPickerView* shownPicker() const { return m_picker.get(); }

    std::shared_ptr<platform::UIView> m_pAutoCenterView;
    std::shared_ptr<platform::UITextField> tfZQGS, tfYYB, tfType, tfAccount, tfPasswd, tfComPwd;
    std::shared_ptr<platform::UIButton> btnSelectZQGS, btnSelectYYB, btnSelectType;
    std::shared_ptr<platform::UILabel> lbZQGS, lbYYB, lbType, lbAccount, lbPasswd, lbComPwd;
    std::shared_ptr<platform::UIButton> btAdd, btReflush, btBack;
    std::vector<std::string> pickerDataZQGS, pickerDataYYB, pickerDataType;
    std::int32_t m_nZQGSIndex = -1, m_nYYBIndex = -1, m_nTypeIndex = -1;
    std::int8_t m_cShowCmbType = 0;
    bool m_cShowComm = false;
    bool bAddedAccount = false;
    std::shared_ptr<platform::UIViewController> m_pTabBarShowVC;
    std::int32_t m_nLoginType = 0;

private:
    const YYBListRow* chosenBranch() const;

    std::unique_ptr<QMBVQPLLoginExchange> m_exchange;
    std::shared_ptr<VQUIDropPickerView> m_picker;
    platform::Weak<platform::Trackable> m_delegate;
    std::function<void()> m_action;
    std::vector<std::size_t> m_yybRows;  // rows of g_YYBListArray that list 2 shows
    platform::Timer m_timers[3];
};
