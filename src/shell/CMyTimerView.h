#pragma once
// The loading overlay: a transparent cover over the waiting area that takes
// every touch there, with a dark 44-point bar at its bottom holding a
// spinner, a waiting text and the cancel button "取消". After 50 seconds it
// cancels itself as if the button had been pressed. A message put in place
// of the waiting text stops the spinner and stays until the host removes
// the overlay or the button is pressed.
//
// The target is held weakly: a host that goes is never called.
#include "platform/RunLoop.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/UIView.h"
#include "platform/ui/Weak.h"

#include <functional>
#include <memory>

class CMyTimerView : public platform::UIView {
public:
    // Seconds to the automatic cancel, from it to the cancel action, and
    // from stopAnimating to the spinner's stop.
    static constexpr double kOutTimeSeconds = 50.0;
    static constexpr double kCancelDelaySeconds = 0.01;
    static constexpr double kSpinnerStopSeconds = 0.5;
    // The tag of the overlay in its host and of the cancel button.
    static constexpr int kOverlayTag = 65534;
    static constexpr int kCancelButtonTag = 999;

    CMyTimerView() = default;
    ~CMyTimerView() override;

    // Builds the bar at (x, Hb) of width W: rect is (x, y, W, Hb).
    void InitViewPage(CGRect rect);
    // The overlay takes the frame; the bar, toolbar, label and button follow its size.
    void ResetSize(CGRect rect);
    // The 50-second end: the cancel action 0.01 s later, when one is set.
    void AutoStop();
    // The action the cancel button and the automatic cancel send; an empty
    // action or no target leaves both without effect.
    void SetTarget(platform::Trackable* target, std::function<void()> action);
    // Starts the spinner and (again) the 50-second automatic cancel.
    void startAnimating();
    // Ends the automatic cancel; the spinner stops 0.5 s later.
    void stopAnimating();
    // The text replaces the waiting text; the spinner and the automatic
    // cancel stop.
    void ShowMessage(const std::string& text);

    // Touches on the overlay go nowhere.
    void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) override;

    // The waiting text for a bar of width W at height Hb.
    static const char* WaitingText(double W, double Hb);

    std::shared_ptr<platform::UIView> m_pSubView;
    std::shared_ptr<platform::UIToolbar> m_toolbar;
    std::shared_ptr<platform::UIActivityIndicatorView> m_pActivityV;
    std::shared_ptr<platform::UILabel> m_pLabel;
    std::shared_ptr<platform::UIButton> m_pBotton;
    platform::Timer m_pOutTime;

private:
    bool hasTarget() const { return m_delegate.get() && m_Sel; }
    void fireCancel();

    platform::Weak<platform::Trackable> m_delegate;
    std::function<void()> m_Sel;
    platform::Timer m_cancelTimer;
    platform::Timer m_spinnerTimer;
};
