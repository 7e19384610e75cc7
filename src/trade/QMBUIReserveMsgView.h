#pragma once
// The trading workspace's screen of the reserved message: the text the
// firm keeps for the customer and returns with every trade login ("YLXX").
// It shows the time and the place of the previous login and the reserved
// message, and sends a changed message (Action 500, "Title=" in GBK as the
// servers read text) on "确定". The answer is shown by its error number: the
// server's message, or a text of our own when it sends none; a success also
// becomes the reserved message of this run.
#include "shell/QMBUIBaseTradeView.h"
#include "trade/TradePages.h"

#include <memory>
#include <string>

namespace platform {
class UIButton;
class UILabel;
class UITextField;
}  // namespace platform

class QMBUIReserveMsgView : public QMBUIBaseTradeView {
public:
    static constexpr std::int32_t kPageType = tradepage::kReserveMessage;
    static constexpr const char* kAction = "500";
    static constexpr const char* kChanged = "预留信息修改成功";
    static constexpr const char* kNotChanged = "预留信息修改失败";
    static constexpr const char* kUnsendable = "预留信息含有不能发送的字符,请重新输入!";

    QMBUIReserveMsgView() = default;
    void initWithFrame(CGRect frame) override;
    // Builds the screen on the view.
    void viewDidLoad();
    // The button: writes the request and sends it; a text that cannot be
    // sent is refused with an alert.
    void OnBtnOK();
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;

    std::shared_ptr<platform::UILabel> m_lblLastTimeTitle, m_lblLastTime;
    std::shared_ptr<platform::UILabel> m_lblLastAddrTitle, m_lblLastAddr;
    std::shared_ptr<platform::UILabel> m_lblInfoTitle;
    std::shared_ptr<platform::UITextField> m_tfInfo;
    std::shared_ptr<platform::UIButton> m_pButton;

private:
    // The text of the request waiting for its answer.
    std::string m_sentText;
};

// Registers the screen with the trading workspace's page factory.
void RegisterReserveMsgView();
