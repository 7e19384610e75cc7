#pragma once
// The view base that shows the loading overlay over itself while a request
// runs: OnSendDataState shows it, OnRecvDataState and OnDealCancel (the
// cancel button, or the overlay's own cancel after 50 seconds) remove it.
// A view with hiddenTimerView set never shows one.
//
// The progress-bar fields are kept for the subclasses that read them; no
// view shows that bar.
#include "market/QuoteHost.h"
#include "platform/RunLoop.h"
#include "shell/CMyTimerView.h"
#include "shell/VQUIFrameImageView.h"

#include <cstdint>
#include <functional>
#include <memory>

class QMBBaseTimerView : public VQUIFrameImageView, public QMBProcessBarView {
public:
    QMBBaseTimerView() = default;
    ~QMBBaseTimerView() override;

    void initWithFrame(CGRect frame) override;

    // Hooks; the base does nothing.
    virtual void OnReturnBack() {}
    virtual void OnReflush() {}
    virtual void PostMessage(int nMsg, int lDelay) {
        (void)nMsg;
        (void)lDelay;
    }
    // The cancel of a request: StopProcessBar.
    virtual void OnDealCancel();
    void beginLoadingAnimation();
    void endLoadingAnimation();
    CGRect GetProgBarFrame() const;
    virtual CGRect GetTimerViewFrame() const;
    // Shows a new overlay over the rectangle (a zero size: the bounds).
    virtual void InitProgressView(CGRect rect);
    // The frame of the progress bar, which no view shows.
    virtual void InitBarRect(CGRect rect) { (void)rect; }
    void StarProcessBar(int nFlag) override;
    void StopProcessBar() override;
    // The overlay shown, if any, says the text instead of waiting.
    void ShowProcessMessage(const std::string& text) override;
    // A request went out: the overlay.
    virtual void OnSendDataState();
    // The reply is handled: no overlay.
    virtual void OnRecvDataState();
    // Resizes the overlay shown, if any.
    void ResetTimerView(CGRect rect);

    std::shared_ptr<CMyTimerView> m_pTimerView;
    std::uint8_t hiddenTimerView = 0;
    platform::Timer m_proTimer;
    double m_curPos = 0;
    double m_maxPos = 0;
    double m_nCurTime = 0;
    double m_nTimeOut = 0;
};

// Shows a new overlay with the frame in front of the host, its bar built
// over barRect, cancelling through the action of the target.
std::shared_ptr<CMyTimerView> QMBShowTimerView(platform::UIView* host, CGRect frame, CGRect barRect,
                                               platform::Trackable* target, std::function<void()> cancel);
// Removes an overlay from its host and releases it; the overlay calls
// nobody afterwards.
void QMBRemoveTimerView(std::shared_ptr<CMyTimerView>& pTimerView);
