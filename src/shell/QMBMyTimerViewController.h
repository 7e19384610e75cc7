#pragma once
// The page base that waits for replies: OnSendDataState covers the page with
// the loading overlay, locks its inputs (LockInterface), marks the request
// as waiting and opens the trade connection (or, with m_bIsInfoComm, the
// information connection), whose dispatcher then asks every registered
// screen OnRequestData; OnRecvDataState and OnDealCancel (the cancel button
// or the overlay's own cancel after 50 seconds) remove the overlay and
// unlock the inputs. A page that goes out of sight loses its overlay.
#include "comm/CCommMsg.h"
#include "platform/RunLoop.h"
#include "shell/CMyTimerView.h"
#include "shell/QMBUIBaseViewController.h"

#include <cstdint>
#include <memory>

class QMBMyTimerViewController : public QMBUIBaseViewController, public CCommMsg {
public:
    QMBMyTimerViewController();
    ~QMBMyTimerViewController() override;

    void viewDidLoad() override;
    void OnReturnBack() override;
    void OnReflushEX() { OnSendDataState(); }
    void OnRootViewEX();
    virtual void OnTurnPageNextEX() {}
    virtual void OnTurnPageBackEX() {}
    virtual void OnOptionalEX() {}
    void viewDidDisappear(bool animated) override;
    // Unlocks the inputs and removes the overlay.
    virtual void OnDealCancel();
    void beginLoadingAnimation();
    void endLoadingAnimation();
    bool shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation) override;
    CGRect GetProgBarFrame();
    virtual CGRect GetTimerViewFrame();
    // A new overlay over the page; a zero size covers the page view less its bottom 44 points.
    virtual void InitProgressView(CGSize size);
    // The frame of the progress bar, which no page shows.
    virtual void InitBarRect(CGRect rect) { (void)rect; }
    virtual void StarProcessBar(int nFlag);
    virtual void StopProcessBar();
    virtual void PostMessage(int nMsg, int lDelay) {
        (void)nMsg;
        (void)lDelay;
    }
    // Enables (yes) or disables (no) the page's inputs; the base has none.
    virtual void LockInterface(bool bUnlock) { (void)bUnlock; }
    virtual void OnSendDataState();
    virtual void OnRecvDataState();
    bool IsLoadingData() const { return m_pTimerView != nullptr; }
    virtual void SetFieldTextValue() {}
    virtual void doClearText() {}

    std::shared_ptr<CMyTimerView> m_pTimerView;
    std::uint8_t m_cBeSending = 0;
    std::uint8_t m_bIsInfoComm = 0;
    platform::Timer m_proTimer;
    double m_curPos = 0;
    double m_maxPos = 0;
    double m_nCurTime = 0;
    double m_nTimeOut = 60;
};
