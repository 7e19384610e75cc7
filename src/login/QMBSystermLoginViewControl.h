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
//
// From the phone and password form the user may also activate by SMS code
// on the activation panel (mode 2 on this page), or look at the firm's web
// site ("MobileWebSite"): shown without its scripts, never a local file nor
// the application's own addresses, and only pages of the site's own host.
#include "comm/CCommMsg.h"
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBUIMessage.h"
#include "platform/RequesterKeys.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWebView.h"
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
class UIToolbar;
}  // namespace platform
class QMBCJyDataParse;
class QMBUISystermLoginExView;

inline constexpr char kSysLoginEmptyAccount[] = "输入的账号不能为空";
inline constexpr char kSysLoginNoPhone[] = "请输入您的手机号码！";
inline constexpr int kSysLoginBarredError = -203009;
inline constexpr char kSysLoginTimedOut[] = "自动登录超时，点击“是”重新登录，或者点击“否”后，请按返回键。";
inline constexpr char kSysLoginAutoFailed[] = "自动登录失败，请按HOME键退出系统重新登录。";
inline constexpr char kSysLoginBadSite[] = "公司网站地址无效";

// Whether the firm's web view may show the address: http or https on the
// host (and port) of the configured site, which must itself be such an address.
bool QMBFirmSiteAllows(const std::string& site, const std::string& url);

// The progress view of the automatic login. Its bar fills every 0.3 s; after
// 45 s without an answer the user may try again or give up.
class QMBUISystermLoginView : public platform::UIView, public platform::UIAlertViewDelegate {
public:
    static constexpr int kTimeOutTicks = 150;  // of 0.3 s

    void initWithFrame(CGRect frame) override;
    ~QMBUISystermLoginView() override;
    void SetDelgate(platform::Trackable* delegate, std::function<void()> succ, std::function<void()> fail);
    void StarTimer();
    void StopTimer();
    void OnUpdate();
    void alertView(platform::UIAlertView* alertView, int clickedButtonIndex) override;
    bool isTimerRunning() const { return m_proTimer.isValid(); }

    std::shared_ptr<platform::UIImageView> m_imgLogin;
    std::shared_ptr<platform::UILabel> m_lblTipsTitle;
    std::shared_ptr<platform::UIActivityIndicatorView> m_pActivityV;
    std::shared_ptr<platform::UIProgressView> m_progbar;
    platform::Timer m_proTimer;
    platform::Timer m_stopIndicator;
    platform::Timer m_answer;
    std::shared_ptr<platform::UIAlertView> m_timeOutAlert;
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
                                   public platform::UITextFieldDelegate,
                                   public platform::UIWebViewDelegate {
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
    void willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                   double duration) override;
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
    // The toolbar's "取消": closes the sheet.
    void OnReturnBack() override { OnOK(); }

    // The activation panel in place of the phone and password form, and back.
    void OpenActivation();
    void CloseActivation();
    // Asks for an SMS activation code for the panel's phone (Action 224).
    void OnGetActiveCode();

    // The firm's web site in place of the page, below the title bar under
    // its own title with "返回" where the logo was; away again, the login
    // comes back under its title.
    static constexpr const char* kFirmSiteTitle = "公司网站";
    void OnRegister();
    void OnCancel();
    bool shouldStartLoadWithRequest(platform::UIWebView* webView, const platform::NSURLRequest& request,
                                    platform::UIWebViewNavigationType navigationType) override;
    void webViewDidStartLoad(platform::UIWebView* webView) override;
    void webViewDidFinishLoad(platform::UIWebView* webView) override;
    void didFailLoadWithError(platform::UIWebView* webView, const platform::NSError& error) override;
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;

    std::int32_t GetRequesterKey() const { return m_key.value(); }
    const QMBCHqDataBuffer& pendingRequest() const { return m_strSending; }

    std::shared_ptr<platform::UITextField> m_tfAccount, m_tfPasswd;
    std::shared_ptr<platform::UILabel> m_lblShowTips, m_lblAccount, m_lblPasswd;
    std::shared_ptr<QMBUIBaseSwitch> stSavePassword;
    std::shared_ptr<platform::UIView> m_pTestView;
    std::shared_ptr<platform::UIButton> m_btnLogin;
    // In the strip below the form: the activation panel and the web site.
    std::shared_ptr<platform::UIButton> m_btnActivation, m_btnWebSite;
    std::shared_ptr<platform::UIToolbar> m_toolbar;
    std::shared_ptr<platform::UILabel> m_sectionTitle;
    QMBCHqDataBuffer m_strSending;
    int m_nLoginType = 0;
    std::unique_ptr<QMBUIMessage> m_pMsg;
    float m_fTimeSpace = 0;
    std::shared_ptr<QMBUISystermLoginView> m_pLoginView;
    std::shared_ptr<QMBUISystermLoginExView> m_pRegistView;
    std::shared_ptr<platform::UIWebView> webView;
    std::shared_ptr<platform::UIBarButtonItem> pBtn;
    std::shared_ptr<platform::UIView> m_pAutoCenterView;
    std::shared_ptr<platform::UIBarButtonItem> m_closeItem;

protected:
    // The page's own layout hook after the shared loading (mode 2 pages).
    virtual void LayoutControls() {}
    void after(double seconds, void (QMBSystermLoginViewControl::*step)());
    void sendPending();
    // Before a login request goes: the service login's bit is cleared, and
    // only that one; the trade logins of the run stay.
    static void serviceLoginStarts();
    void showMessage(const QMBCJyDataParse& reply);
    void makeToolbar();
    void setToolbarItems(const std::vector<std::pair<const char*, void (QMBSystermLoginViewControl::*)()>>& items);
    void makeLinkStrip();
    // Where the page's own content starts: below the title bar when the page
    // view lies under it.
    double ContentTop();
    // The login's controls and the title bar's logo, shown or not.
    void showLoginParts(bool shown);
    // The form's controls: shown with the form, hidden under the activation panel.
    void showForm(bool shown);

    platform::RequesterKey m_key;
    platform::Weak<platform::Trackable> m_delegate;
    std::function<void()> m_action;
    platform::Timer m_loginTimer;
    std::vector<std::shared_ptr<platform::Timer>> m_timers;
    std::string m_titleBeforeSite;
};
