#pragma once
// The launch login screen, the window's first page: a full-screen
// background with the firm's logos, the logo that slides in, and the login
// form on its panel (stock or margin login in simple or SMS-password mode),
// the quotes-only entry and the three-step registration of a service
// account on a panel laid over the form. A login hands over to the tab bar
// at tab 0, the quotes-only entry at tab 4.
//
// The registration panel closes on a successful last step only; an error
// leaves it at the step that was sent.
#include "login/QMBVQPLLoginPage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/Weak.h"

#include <memory>
#include <string>

class VantleAppDelegate;

class QMBUIVQPLViewController : public QMBVQPLLoginPage, public VQDroplistSelecting {
public:
    // Tags of the registration panel's buttons.
    static constexpr int kRegClose = 1;
    static constexpr int kRegHelp = 16;
    static constexpr int kRegSendPhone = 4096;
    static constexpr int kRegBack2 = 17;
    static constexpr int kRegNext = 4097;
    static constexpr int kRegBack3 = 256;
    static constexpr int kRegFinish = 4112;
    // Tabs the hand-overs select.
    static constexpr int kLoginTab = 0;
    static constexpr int kQuotesOnlyTab = 4;
    // The registration panel's y in landscape and portrait.
    static constexpr double kRegPanelLandscapeY = 45;
    static constexpr double kRegPanelPortraitY = 250;

    explicit QMBUIVQPLViewController(VantleAppDelegate* pDelegate = nullptr);
    ~QMBUIVQPLViewController() override;

    void viewDidLoad() override;
    void initAllData();
    void InitAllControl();
    void LoadAction();
    void ShowUserInfo();

    void OnButtonClicked(platform::UIButton* sender) override;
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;
    // A choice applies while the picker turns.
    void OnComboxSelecting(std::uint32_t nListID, int nSel, const std::string& nsText) override {
        OnComboxSel(nListID, nSel, nsText);
    }
    void LockInterface(bool bUnlock) override;
    // The hand-overs to the tab bar.
    void OnLoginSucc() override;
    void OnLoginSuccOnlyHQ();

    // Layout and the opening animation.
    bool shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation) override;
    bool getIsViewHeng();
    using QMBUIBaseIPadViewController::GetValidShowViewRect;
    static CGRect GetValidShowViewRect(platform::UIInterfaceOrientation orientation);
    void willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                   double duration) override;
    void LoadLayoutMutilViews(int nOrientation, int nMode);
    void AdjustPosition();
    void RotationCartoon();
    void ViewFromBottomToUp(double delay);
    void MoveToUp();
    void ShowOtherViews(double delay);
    void HideViewControlCell();
    void MovedImgBckGround3();
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- Service-account registration ----
    void initRegisterUserInfoControl();
    void registerUserInfo();
    void returnRegView(platform::UIButton* sender);
    void btnSendMsg(platform::UIButton* sender);
    // The digit and length check of a phone (11) or service password (6)
    // field; shows its message and answers false on failure.
    bool isTelphone(platform::UITextField* field, int numOfPhone);
    // The checks of step 2 (flag 0) or step 3 (flag 1); true: may be sent.
    bool isInfoEmpty(int flag);
    std::string RegistrationPhone() const override;
    void OnRegistrationReply(const QMBCJyDataParse& reply) override;
    void CloseRegistrationPanel() override;

    // Background and logos.
    std::shared_ptr<platform::UIImageView> imgBackground;    // full-screen background
    std::shared_ptr<platform::UIImageView> imgBackground2;   // the logo that slides in
    std::shared_ptr<platform::UIImageView> imgBackground4;   // the firm logo, bottom right
    std::shared_ptr<platform::UIView> m_centerImgBackground;  // the centre container
    std::shared_ptr<platform::UIImageView> m_imgBackground3;  // the form panel
    std::shared_ptr<platform::UIButton> m_OnlyHQ;
    std::shared_ptr<platform::UIButton> m_RegisterButton;

    bool initAllControls = false;
    bool isShowRegView = false;
    bool isViewHeng = true;

    // The registration panel and its steps.
    std::shared_ptr<platform::UIView> manageRegView;
    std::shared_ptr<platform::UIImageView> registerView;
    std::shared_ptr<platform::UIImageView> registerView2;
    std::shared_ptr<platform::UIImageView> registerView3;
    std::shared_ptr<platform::UIImageView> helpView;
    std::shared_ptr<platform::UITextField> telInputTextField;
    std::shared_ptr<platform::UITextField> regServerAccountTextField;
    std::shared_ptr<platform::UITextField> regUserTelTextField;
    std::shared_ptr<platform::UITextField> regServerSecretTextField;
    std::shared_ptr<platform::UITextField> regServerSecretAgainTextField;
    std::shared_ptr<platform::UITextField> regCheckNumTextField;
    std::shared_ptr<platform::UITextField> regServerAccountTextField2;
    std::shared_ptr<platform::UITextField> regUserNameTextField;
    std::shared_ptr<platform::UITextField> regUserEmailTextField;
    std::shared_ptr<platform::UITextField> regPromptQuestionTextField;
    std::shared_ptr<platform::UITextField> regPromptAnswerTextField;

protected:
    platform::UIView* pickerHost() override { return m_imgBackground3.get(); }
    int pickerShowType() const override { return 2; }
    void makeKeyboardRoom() override { MovedImgBckGround3(); }
    bool pickersBlocked() const override { return isShowRegView; }

private:
    void initLoginControl();
    void placeBackground();
    void handOver(int tab);
    std::vector<platform::UITextField*> registrationFields() const;
    void showStep(int step);
    bool sendStep(std::int32_t written);

    platform::Weak<VantleAppDelegate> m_delegate;
    platform::Timer m_animationTimer;
    platform::Timer m_showFormTimer;
    platform::Timer m_onlyHQTimer;
    int m_sentStep = 0;  // the registration step waiting for its reply
};
