#pragma once
// One article's click count, score and stars, with a button that reports
// the stars the user set (function 20003 of Action 25002). Asking the
// article's counts (function 20001) fills the strip from the answer.
// Listens to the information connection from its first request until it
// disappears; one request waits at a time, a later one replacing it.
#include "comm/CCommMsg.h"
#include "news/VQInfoExternMsg.h"
#include "news/VQUIDrawStarView.h"
#include "platform/RequesterKeys.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>

class VQUIInfoShowClickScore : public platform::UIView, public CCommMsg {
public:
    static constexpr std::int8_t kNothing = 0;
    static constexpr std::int8_t kSendScore = 1;
    static constexpr std::int8_t kGetInfomation = 2;
    static constexpr const char* kButtonTitle = "评分";

    ~VQUIInfoShowClickScore() override;

    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    // The score button: reports the stars once the connection is up.
    void ShowMessage();
    void viewDidAppear(bool animated);
    void viewDidDisappear(bool animated);
    void OnSendDataState();
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // Shows the record (zeros without one); with bRequest asks its counts.
    void SetInfoMsg(const std::shared_ptr<VQInfoExternMsg>& msg, bool bRequest);

    std::int32_t GetRequesterKey() const { return m_key.value(); }
    VQUIDrawStarView* starView() const { return m_starView.get(); }
    platform::UIButton* starButton() const { return m_starButton.get(); }
    platform::UILabel* clickTimesLable() const { return m_clickTimes.get(); }
    platform::UILabel* clickNameLable() const { return m_clickName.get(); }
    platform::UILabel* scoreNumLable() const { return m_scoreNum.get(); }
    platform::UILabel* scoreNameLable() const { return m_scoreName.get(); }
    std::int8_t m_cBeSending() const { return m_beSending; }
    const std::shared_ptr<VQInfoExternMsg>& infoExternMsg() const { return m_msg; }

private:
    void Register();
    void Unregister();

    platform::RequesterKey m_key{this};
    std::shared_ptr<VQUIDrawStarView> m_starView;
    std::shared_ptr<platform::UIButton> m_starButton;
    std::shared_ptr<platform::UILabel> m_clickTimes, m_clickName, m_scoreNum, m_scoreName;
    std::int8_t m_beSending = kNothing;
    std::shared_ptr<VQInfoExternMsg> m_msg;
};
