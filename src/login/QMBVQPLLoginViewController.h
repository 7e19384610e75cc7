#pragma once
// The trade login dialog over the tab bar: the login form of the launch
// screen without logos, animation, quotes-only entry and registration, for
// a stock (1) or margin (16) login. After a login it closes, tells the trade
// page that asked for it, shows the tab it was given and resumes an order a
// chart page had started.
//
// Its branch picker offers a filtered copy of the device-wide branch list
// (the margin row alone for a margin login, every other row for a stock
// login); the device-wide list itself stays whole.
#include "login/QMBVQPLLoginPage.h"
#include "platform/ui/UIImageView.h"
#include "shell/ShellPages.h"

#include <memory>

class QMBVQPLLoginViewController : public QMBVQPLLoginPage, public QMBTradeLoginPage, public QMBFormSheetPage {
public:
    static constexpr int kCloseButtonTag = 4;
    static constexpr double kResumeOrderSeconds = 0.3;

    QMBVQPLLoginViewController();
    ~QMBVQPLLoginViewController() override;

    // Set by the dispatcher before the view loads.
    void setM_nLoginType(int nLoginType) override;
    void setM_pTabBarShowVC(platform::UIViewController* pTab) override;
    void setSelfViewLogin(bool bSelf) override { selfViewLogin = bSelf; }
    QMBFormSheetKind FormSheetKind() const override { return QMBFormSheetKind::LoginView; }

    void viewDidLoad() override;
    void initAllData();
    void InitAllControl();
    void LoadAction();
    void ShowUserInfo();
    // A new check code into its label, when the label exists.
    void SetSrandNumber();

    // OK, SMS and cancel (cancel also asks for the branch list again).
    void OnButtonClicked(platform::UIButton* sender) override;
    // After the login: closes, announces, shows the tab, resumes the order.
    void OnLoginSucc() override;
    // Resumes a buy, sell or withdraw a chart page started before the login.
    void OnDealOption();
    // "关闭" in the title bar, unless the kind is -1.
    void SetRightButtonItem(int nType, const std::string& title, platform::Trackable* target,
                            std::function<void()> action) override;
    void OnCancel();
    void HomeChange() override {}
    void LoadLayoutMutilViews(int nOrientation, int nMode) { (void)nOrientation, (void)nMode; }
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    std::int32_t m_nLoginType = 1;
    std::shared_ptr<platform::UIViewController> m_pTabBarShowVC;
    bool selfViewLogin = false;
    std::shared_ptr<platform::UIImageView> imgBackground;

protected:
    platform::UIView* pickerHost() override { return view(); }
    int pickerShowType() const override { return 3; }
    // Every field restarts the editing timers.
    bool startsEditingTimers(platform::UITextField* field) const override { return field != nullptr; }

private:
    void initLoginControl();
};
