#pragma once
// The ordering centre's introduction of the firm's five service tiers: one
// box per tier with its logo, title, description and a detail button that
// asks the centre for the tier's package page (ids 0x301 to 0x305). The
// boxes stack at a pitch of 124 points in landscape and 175 in portrait;
// landscape puts the button under the logo and a separator before the text,
// portrait the button at the box's right edge and no separator.
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseView.h"

#include <array>
#include <memory>

class IntroduceViewDelegate : public virtual platform::Trackable {
public:
    virtual void ShowDetailView(int nMenuId) { (void)nMenuId; }

protected:
    ~IntroduceViewDelegate() override = default;
};

class ServiceIntroduceSubView : public QMBUIBaseView {
public:
    static constexpr int kTierCount = 5;

    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    // Lays the parts out for the frame's size.
    void adjustView(CGRect frame);

    IntroduceViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(IntroduceViewDelegate* delegate) { m_delegate = delegate; }

    void OnDetailButtonClicked1() { OnDetailButtonClicked(1); }
    void OnDetailButtonClicked2() { OnDetailButtonClicked(2); }
    void OnDetailButtonClicked3() { OnDetailButtonClicked(3); }
    void OnDetailButtonClicked4() { OnDetailButtonClicked(4); }
    void OnDetailButtonClicked5() { OnDetailButtonClicked(5); }

    bool bInit = false;
    std::shared_ptr<platform::UIImageView> backGroundImage;
    // Tier k (1 to 5) at index k - 1.
    std::array<std::shared_ptr<platform::UIImageView>, kTierCount> introBackImage;
    std::array<std::shared_ptr<platform::UIImageView>, kTierCount> introLogoImage;
    std::array<std::shared_ptr<platform::UIButton>, kTierCount> introDetailButton;
    std::array<std::shared_ptr<platform::UIImageView>, kTierCount> introLineImage;
    std::array<std::shared_ptr<platform::UILabel>, kTierCount> introTitleLabel;
    std::array<std::shared_ptr<platform::UILabel>, kTierCount> introDetailLabel;

private:
    void OnDetailButtonClicked(int k);

    platform::Weak<IntroduceViewDelegate> m_delegate;
};
