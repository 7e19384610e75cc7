#pragma once
// What the launch login screen and the trade login dialog share: the login
// form (account kind and branch labels that open pickers, account and
// password fields with the plain-text twin, the two switches, login mode,
// check code, the SMS button, OK and cancel), its editing timers, the
// fund-account completion, and the form side of the login exchange.
//
// The password sent is always the text of the password field now shown
// (the secure field, or the plain twin while "保护密码" is off); the 0.1 s
// timer only keeps the hidden one equal for when the switch turns back.
#include "login/QMBVQPLLoginExchange.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITextField.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/VQUIDropPickerView.h"

#include <memory>
#include <string>
#include <vector>

class QMBVQPLLoginPage : public QMBUIBaseIPadViewController,
                         public QMBVQPLLoginForm,
                         public platform::UITextFieldDelegate,
                         public VQDroplistSelect {
public:
    // Picker numbers.
    static constexpr int kPickerAccountKind = 0;
    static constexpr int kPickerBranch = 1;
    static constexpr int kPickerLoginMode = 2;

    QMBVQPLLoginPage(QMBVQPLLoginExchange::Screen screen, std::int32_t loginType);
    ~QMBVQPLLoginPage() override;

    // ---- The form as the exchange sees it ----
    std::string AccountKindLabel() const override;
    std::string BranchLabel() const override;
    std::string AccountText() const override;
    std::string PasswordText() const override;
    std::string CheckCodeText() const override;
    std::string ShownCheckCode() const override;
    std::string LoginModeLabel() const override;
    bool IsRememberAccountOn() const override;
    void RenewCheckCode() override;
    void SetCheckCodeLabel(const std::string& text) override;
    void SetBranchLabel(const std::string& text) override;
    void ShowProgress(bool show) override;
    // Enables (yes) or disables the form's controls.
    void LockInterface(bool bUnlock) override;

    // ---- Pickers ----
    // Opens picker 0, 1 or 2 under its label (nothing without rows). The
    // branch picker opens on the chosen branch, or the first branch while
    // none is (never the list's blank row); without rows it asks for the
    // branch list and opens when it comes.
    void OpenPicker(int which);
    void OnBranchListLoaded() override;
    // A row chosen (a missing list, an empty one or a row outside it is ignored).
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;

    // ---- Fields ----
    bool textFieldShouldBeginEditing(platform::UITextField* textField) override;
    void textFieldDidEndEditing(platform::UITextField* textField) override;
    // Fund-account completion of the account field; false (and the user
    // told) when the branch code and the account exceed 12 characters.
    bool completeAccount();
    // The 0.5 s timer: the account is cut to its first 12 characters.
    void limitaccount();
    // The 0.1 s timer: the hidden password field follows the shown one.
    void tongbumima();
    // The protect-password switch: secure field (on) or plain twin (off).
    void OnSwitchChange();

    // ---- Buttons ----
    virtual void OnButtonClicked(platform::UIButton* sender);
    // The overlay's cancel (or its own after 50 s).
    void OnDealCancel() override;

    QMBVQPLLoginExchange& exchange() { return *m_exchange; }
    // The picker now open, if any.
    VQUIDropPickerView* shownPicker() const { return m_picker && m_picker->superview() ? m_picker.get() : nullptr; }

    // The form's controls.
    std::shared_ptr<platform::UILabel> m_nsAccountList;   // account kind
    std::shared_ptr<platform::UILabel> m_nsYybList;       // branch
    std::shared_ptr<platform::UITextField> m_nsAccount;
    std::shared_ptr<platform::UITextField> m_nsPassed;
    std::shared_ptr<platform::UITextField> replacePasswordTextField;
    std::shared_ptr<platform::UISwitch> m_AccountSwitch;  // remember the account
    std::shared_ptr<platform::UISwitch> m_PassedSwitch;   // protect the password
    std::shared_ptr<platform::UILabel> m_ActSwitchLabel;
    std::shared_ptr<platform::UILabel> m_YybSwitchLabel;
    std::shared_ptr<platform::UITextField> m_nsChkPwd;
    std::shared_ptr<platform::UILabel> m_lbChkPwd;
    std::shared_ptr<platform::UILabel> m_lbChkPwdTips;
    std::shared_ptr<platform::UILabel> m_LoginTpList;     // login mode
    std::shared_ptr<platform::UIButton> btnMsgNO;         // "获取短信口令"
    std::shared_ptr<platform::UIButton> m_OK;
    std::shared_ptr<platform::UIButton> m_Cancel;

    std::vector<std::string> LoginType;  // the two login modes
    int pickerFlag = 0;
    platform::Timer m_LimitAccountTimer;
    platform::Timer m_TongBuMiMa;
    std::string m_LimitAccount;

protected:
    // Where the form's controls go, in the coordinates of their parent.
    struct FormLayout {
        CGRect kind, branch, account, password, accountSwitch, accountSwitchLabel, passSwitch, passSwitchLabel;
        CGRect mode, checkField, checkLabel, checkTip, ok, cancel;
        double labelFont = 18;
    };
    // Builds the controls on parent (the SMS button is made hidden later,
    // by GreateDongTaiKouLing, on smsParent).
    void buildForm(platform::UIView* parent, const FormLayout& layout);
    // The SMS button, made once: right of and below the password field by
    // the offsets, as tall as it and 105 points narrower.
    void GreateDongTaiKouLing(platform::UIView* smsParent, double dx, double dy);
    // Shows the remembered user of a manager; true when it held an account.
    bool showRememberedUser(QMBVQPLManageAccount& manager, bool fillLabels);
    void setDefaultLabels();
    // The exchange's fields emptied, the editing timers stopped, and the
    // device-wide account kinds and branches loaded from storage; false when
    // no branch list is stored.
    bool resetAndLoadLists();
    // Draws a new check code into its label.
    void srandNumber();
    // After OK, cancel and quotes-only: a new code, the editing timers stopped.
    void commonTail();
    void startEditingTimers();
    void stopEditingTimers();
    // Hooks of the two screens.
    virtual platform::UIView* pickerHost() = 0;
    virtual int pickerShowType() const = 0;
    virtual void makeKeyboardRoom() {}
    virtual bool pickersBlocked() const { return false; }
    // The fields whose editing starts the timers.
    virtual bool startsEditingTimers(platform::UITextField* field) const;

    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    std::vector<std::string> pickerRows(int which, int* preselected) const;
    std::vector<platform::UITextField*> formFields() const;

    std::unique_ptr<QMBVQPLLoginExchange> m_exchange;
    std::shared_ptr<VQUIDropPickerView> m_picker;
    bool m_accountTooLong = false;
    // The branch picker was tapped without rows: it opens with the list.
    bool m_openBranchPickerWithList = false;
};
