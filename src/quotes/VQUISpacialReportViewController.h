#pragma once
// The combined-ranking page ("综合排名"): nine ranking windows of one market
// in three rows of three (today's rise, N-minute rise, highest order ratio;
// today's fall, N-minute fall, lowest order ratio; amplitude, volume ratio,
// traded amount), each row under a title strip. Its root view is the list
// host, whose message window sends the one combined-ranking request and
// hands each block of the answer to this page, which offers it to every
// window. The first request goes 0.5 s after the page is shown.
#include "market/QMBReportInfo.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIImageView.h"
#include "quotes/QMBUIReportListView.h"
#include "quotes/VQHQGridTableSpe.h"
#include "shell/QMBUIBaseHQViewController.h"
#include "shell/ShellPages.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

class VQUISpacialReportViewController : public QMBUIBaseHQViewController,
                                        public QMBSpacialReportPage,
                                        public QMBUIReportListViewDelegate,
                                        public VQHQGridTableSpeDelegate {
public:
    static constexpr double kMinTimerSeconds = 0.5;
    static constexpr double kAppearDelay = 0.2;
    static constexpr int kStripHeight = 31;
    static constexpr int kWindowCount = 9;

    VQUISpacialReportViewController();
    ~VQUISpacialReportViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;
    void willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                   double duration) override;

    void InitReport(const QMBReportInfo* pInfo, int bReq) override;
    // From the host view: each window keeps the block of its own kind.
    void HandleReportData(const char* pBlock, std::int32_t nLen, int winIndex) override;
    void SetStockDelegate(VQHQGridTableSpe* pWindow, const StockUserInfo* pStock, bool bCancelOther) override;
    // bSkip: nothing; else the running timer stops and type 0 starts a new
    // one-shot of at least 0.5 s (type 1 leaves it stopped).
    void OpenAndCloseTimer(bool bSkip, int nType, int nMode, double seconds);
    void OnDealTimer();
    void SetRightButtonItem(int nType, const std::string& title, platform::Trackable* target,
                            std::function<void()> action) override;

    QMBUIReportListView* host() const;
    bool IsTimerRunning() const { return m_pDelayRequestTimer.isValid(); }

    std::unique_ptr<QMBReportInfo> m_riReportInfo;
    std::vector<std::shared_ptr<VQHQGridTableSpe>> aySpacialView;
    std::array<std::shared_ptr<platform::UIImageView>, 3> imgViewTitle;

private:
    void createWindows();
    void ensureMsgWnd();

    bool isPortrait() const;

    std::shared_ptr<QMBUIReportListView> m_host;
    // The orientation the page was last turned to, once it was turned.
    std::optional<platform::UIInterfaceOrientation> m_turnedTo;
    platform::Timer m_pDelayRequestTimer;
};

// Registers the page with the shell's page factory.
void InstallSpacialReportPage();
