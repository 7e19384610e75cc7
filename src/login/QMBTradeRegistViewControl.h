#pragma once
// The phone registration: the system login's activation page. With
// "OpenAutoRegist" 2 the user asks for an SMS code (Action 224) and
// activates with phone and code (223); otherwise activation goes without a
// code, under the registration tips. Each button pauses for 5 s after a
// press. The fields take digits only: 11 for the phone, 6 for the code.
//
// Also the two background views of login pages that close the keyboard on
// a touch outside the fields.
#include "login/QMBSystermLoginViewControl.h"

namespace platform {
class UIImageView;
}

inline constexpr char kRegistEmptyAccount[] = "输入的帐号不能为空";
inline constexpr char kRegistShortPhone[] = "输入手机号码不正确，请重新输入！";
inline constexpr char kRegistNoCode[] = "请先点击“获取激活码”，稍后输入短信提示的6位激活码，点击“激活”登录！";
inline constexpr int kRegistShowInfoMsg = 3427;

// What an edit of a digits-only field of this length limit leads to.
struct QMBRegistFieldEdit {
    bool accept = false;         // the field applies the edit itself
    bool closeKeyboard = false;
    std::optional<std::string> applied;  // the page put this text in instead
};
QMBRegistFieldEdit QMBRegistFilterEdit(const std::string& current, platform::NSRange range,
                                       const std::string& replacement, std::size_t limit);
// The same edit on the field itself: applies what the page puts in, closes
// the keyboard when asked, and answers whether the field applies the edit.
bool QMBRegistFieldShouldChange(platform::UITextField* field, platform::NSRange range, const std::string& replacement,
                                std::size_t limit);

class QMBTradeRegistViewControl : public QMBSystermLoginViewControl {
public:
    static constexpr double kButtonPause = 5.0;
    static constexpr std::size_t kPhoneLength = 11;
    static constexpr std::size_t kCodeLength = 6;

    void OnGetRegistMsg();
    void OnRegistLogin();
    void DoreleaseButton();
    void doreleaseSendBt();
    void doShowInfomation();
    void OpenLogin(bool) override {}
    void OpenRegist(bool) override {}
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(platform::UITextField* textField) override;
    bool withCode() const;

    std::shared_ptr<platform::UIButton> m_btnGetRegistMsg, m_btnRegist, m_DoWhy;
    std::shared_ptr<platform::UILabel> m_lblRegistInfo, aboutMsg;
    std::shared_ptr<platform::UIImageView> m_imgGetInfoView;

protected:
    void LayoutControls() override;

private:
    platform::Timer m_getCodePause, m_activatePause;
};

class QMBUITradeLoginView : public platform::UIView {
public:
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
};

class QMBUITradeRegistView : public platform::UIView {
public:
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
};
