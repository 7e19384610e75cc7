#pragma once
// The phone-activation panel of the system login: phone number and SMS
// activation code, with the registration tips below. The page reads it when
// it asks for a code (the phone only) and when it activates (phone and
// code). Both fields take digits only: 11 for the phone, 6 for the code.
#include "platform/ui/UITextField.h"
#include "platform/ui/UIView.h"

#include <memory>

namespace platform {
class UILabel;
}
struct ActivationData;

inline constexpr char kActivationEmptyPhone[] = "输入手机号码为空！";
inline constexpr char kActivationShortPhone[] = "输入手机号码不正确，请重新输入！";
inline constexpr char kActivationNoCode[] = "请先点击下方“获取激活码”，稍后输入短信提示的6位激活码，点击“激活”登录！";

class QMBUISystermLoginExView : public platform::UIView, public platform::UITextFieldDelegate {
public:
    static constexpr double kWidth = 340;

    void initWithFrame(CGRect frame) override;
    // Phone and code into the session record; 0 (with a message) when either is missing or short.
    int SetLoginData();
    // The phone into the code request's record; 0 (with a message) when missing or short.
    int SetActiveData(ActivationData* pData);

    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(platform::UITextField* textField) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;

    std::shared_ptr<platform::UILabel> m_lblTitle, m_lblPhone, m_lblCode, m_lblTips;
    std::shared_ptr<platform::UITextField> m_tfPhone, m_tfCode;

private:
    // Empty or short phone: the message, and false.
    bool checkPhone(const std::string& phone) const;
};
