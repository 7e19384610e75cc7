#pragma once
// The speed-test page. At start-up (firstLaunch) it sits behind the start-up
// picture: it asks the servers of the stored list, one after another with a
// 5 s time-out each, for the current server list (Action 25026), then, when
// the launch-test switch is on, tests every server and switches the three
// connections to the fastest; it then posts "AppDelegatePostMessage" so that
// the launch login screen follows. As a page of its own it shows the list and
// the user runs the test. A server that did not answer its test is never
// made current: when none answered, the connections keep their hosts.
//
// A downloaded list is taken only when every entry is a valid host (with an
// optional valid port); anything else is refused with a log line and the
// stored list stays.
#include "comm/CCommMsg.h"
#include "platform/RequesterKeys.h"
#include "platform/RunLoop.h"
#include "shell/QMBUIBaseIPadViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class UIImageView;
}
class VQUISpeedTestView;

inline constexpr char kSpeedTestFinished[] = "SpeedTestVCFinished";
inline constexpr char kSpeedTestUpdateList[] = "SpeedTestVCUpdateList";

class VQUISpeedTestViewController : public QMBUIBaseIPadViewController {
public:
    static constexpr double kDownloadTimeout = 5.0;

    VQUISpeedTestViewController();
    ~VQUISpeedTestViewController() override;

    void setFirstLaunch(bool bFirst) { firstLaunch = bFirst; }
    void SetViewSize(CGRect rect);
    void OnStopFinished();
    void OnTestFinished();
    void OnDownLoadServerList();
    void OperatorTimer(bool bStart);
    void OnSendData();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void StarProcessBar(int) override {}
    void StopProcessBar() override {}
    void OnSendDataState() override;
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;

    std::int32_t GetRequesterKey() const { return m_key.value(); }
    VQUISpeedTestView* testView() const { return speedTestView.get(); }

    bool firstLaunch = false;
    std::shared_ptr<VQUISpeedTestView> speedTestView;
    std::shared_ptr<platform::UIImageView> backgroundView;
    platform::Timer downLoadServerIP;
    std::int32_t serverListIndex = -1;
    std::optional<std::vector<std::string>> serverList;

private:
    using QMBUIBaseIPadViewController::LoadLayoutMutilViews;
    void LoadLayoutMutilViews();
    void downloadFinished();
    platform::RequesterKey m_key;
    platform::Timer m_delay;
    bool m_bRegistered = false;
};
