#pragma once
// The system login: the user's login to the firm's service with a phone
// number and a password or check key the server issued. Mode 0 logs in by
// phone and password (Action 204); mode 1 logs in by itself with the
// remembered phone and key after a delay (223), under a progress view, and
// hands over to the phone registration when that fails; mode 2 is the
// activation the registration page runs. Success sets the system-login bit,
// saves the account (the key in the credential store only), closes the page
// and replays the message that waited for the login.
//
// The password field is secure and starts empty: the stored key is never
// shown. Only replies carrying this page's requester key are handled.
#include "comm/CCommMsg.h"
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBUIMessage.h"
#include "platform/RequesterKeys.h"
#include "platform/RunLoop.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseSwitch.h"
#include "shell/ShellPages.h"
#include "shell/VQUIBaseDroplistView.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class UIActivityIndicatorView;
class UIButton;
class UIImageView;
class UILabel;
class UIProgressView;
}  // namespace platform
class QMBCJyDataParse;

inline constexpr char kSysLoginEmptyAccount[] = "输入的账号不能为空";
inline constexpr char kSysLoginNoPhone[] = "请输入您的手机号码！";
inline constexpr int kSysLoginBarredError = -203009;

// The progress view of the automatic login.
class QMBUISystermLoginView : public platform::UIView {
public:
    void initWithFrame(CGRect frame) override;
    ~QMBUISystermLoginView() override;
    void SetDelgate(platform::Trackable* delegate, std::function<void()> succ, std::function<void()> fail);
    void StarTimer();
    void StopTimer();
    void OnUpdate();
    bool isTimerRunning() const { return m_proTimer.isValid(); }

    std::shared_ptr<platform::UIImageView> m_imgLogin;
    std::shared_ptr<platform::UILabel> m_lblTipsTitle;
    std::shared_ptr<platform::UIActivityIndicatorView> m_pActivityV;
    std::shared_ptr<platform::UIProgressView> m_progbar;
    platform::Timer m_proTimer;
    platform::Timer m_stopIndicator;
    float m_nCurTimer = 0;
    float m_nTimerOut = 0;

private:
    platform::Weak<platform::Trackable> m_delgate;
    std::function<void()> m_Succaction;
    std::function<void()> m_FailAction;
};

class QMBSystermLoginViewControl : public QMBUIBaseIPadViewController,
                                   public QMBSystermLoginPage,
                                   public QMBFormSheetPage,
                                   public VQDroplistSelect,
                                   public QMBUIBaseSwitchDelegate,
                                   public platform::UITextFieldDelegate {
public:
    QMBSystermLoginViewControl();
    ~QMBSystermLoginViewControl() override;

    // QMBSystermLoginPage
    void setM_nLoginType(int nLoginType) override { m_nLoginType = nLoginType; }
    void setM_pMsg(std::unique_ptr<QMBUIMessage> pMsg) override { m_pMsg = std::move(pMsg); }
    void setM_fTimeSpace(float fTimeSpace) override { m_fTimeSpace = fTimeSpace; }
    QMBFormSheetKind FormSheetKind() const override { return QMBFormSheetKind::SystermLogin; }

    void setDelegate(platform::Trackable* delegate, std::function<void()> action);
    void setMsgID(std::uint32_t nMsg, platform::MsgParam wParam, platform::MsgParam lParam);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void AutoCenterView();

    virtual void OnLoginNormal();
    virtual void OnRegistNormal();
    virtual void OpenLogin(bool bFlag);
    virtual void OnLogin();
    virtual void OnLoginSucc();
    virtual void OnOK();
    virtual void OpenRegist(bool bFlag);
    void OpenRegist() { OpenRegist(true); }
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;
    void doChooseSwitch(QMBUIBaseSwitch* sender);
    void LockInterface(bool bUnlock) override;
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;

    std::int32_t GetRequesterKey() const { return m_key.value(); }
    const QMBCHqDataBuffer& pendingRequest() const { return m_strSending; }

    std::shared_ptr<platform::UITextField> m_tfAccount, m_tfPasswd;
    std::shared_ptr<platform::UILabel> m_lblShowTips, m_lblAccount, m_lblPasswd;
    std::shared_ptr<QMBUIBaseSwitch> stSavePassword;
    std::shared_ptr<platform::UIView> m_pTestView;
    std::shared_ptr<platform::UIButton> m_btnLogin, m_btnRegistNormal;
    std::shared_ptr<platform::UILabel> m_sectionTitle;
    QMBCHqDataBuffer m_strSending;
    int m_nLoginType = 0;
    std::unique_ptr<QMBUIMessage> m_pMsg;
    float m_fTimeSpace = 0;
    std::shared_ptr<QMBUISystermLoginView> m_pLoginView;
    std::shared_ptr<platform::UIView> m_pAutoCenterView;
    std::shared_ptr<platform::UIBarButtonItem> m_closeItem;

protected:
    // The page's own layout hook after the shared loading (mode 2 pages).
    virtual void LayoutControls() {}
    void after(double seconds, void (QMBSystermLoginViewControl::*step)());
    void sendPending();
    void showMessage(const QMBCJyDataParse& reply);

    platform::RequesterKey m_key;
    platform::Weak<platform::Trackable> m_delegate;
    std::function<void()> m_action;
    platform::Timer m_loginTimer;
    std::vector<std::shared_ptr<platform::Timer>> m_timers;
};
