#pragma once
// The speed test of the firm's servers: a grid of the servers with their
// delays and states, the start and sort buttons and the two stored switches
// (test at start-up, use the best site). Each row is tested in turn on the
// trade connection: 0.4 s after the host is set the test request (Action
// 213) goes out; a reply scores the row and the next row follows 0.4 s
// later; a server silent for 5 s is marked timed out. The finished, sorted
// list goes to the hosting page. The view is a trade screen: on the trade
// reply dispatcher while shown, one requester key per row: a list longer
// than kMaxServers is cut there, since a row beyond would send a key of
// another listener.
#include "login/VQUISpeedTestViewController.h"
#include "platform/RunLoop.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseSwitch.h"
#include "shell/QMBUIBaseTradeView.h"
#include "shell/QMBUITradeGridView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class UIButton;
class UILabel;
class UIScrollView;
}  // namespace platform

// The delay text of a scored reply: a good reply weighs the server's load
// (Volume of MaxCount, in percent rounded up, 100 when unknown) plus the
// elapsed milliseconds times 10/9; a failed one is the negative of the
// elapsed milliseconds times 10/9 plus 100.
std::string SpeedTestDelayText(bool bSucceeded, double fElapsedSeconds, long nMaxCount, long nVolume);
// The order of a row: its delay; failed rows after every good one
// (10000 - delay), untested and timed-out rows last (20000).
double SpeedTestSortKey(const std::string& strDelay);

// Sends one of the two plain requests of the server list (Action 25026, the
// download, and 213, the test) on the trade connection: the "Action=" line,
// CR LF, and "iphonekey=" with the key in decimal, in GBK, without the
// common header and without a line end after the key. False when nothing
// could be sent.
bool SendSpeedTestRequest(const std::string& action, std::int32_t key);

// The result grid: corner text, column titles, row titles and cells.
class VQUISpeedTestGridView : public QMBUITradeGridView {
public:
    static constexpr double kMinContentHeight = 340;

    // Row 0 is the header: its first text the corner, the rest the titles;
    // each data row's first text is its row title, the rest its cells.
    void setGridView(const std::vector<std::vector<std::string>>& rows);
    // The shown text of a cell (row 0: titles; column 0: row titles); for tests.
    std::string cellText(std::size_t row, std::size_t col) const;
};

class VQUISpeedTestView : public QMBUIBaseTradeView, public QMBUIBaseSwitchDelegate {
public:
    enum TestState : std::uint32_t { kStopped = 0, kReady = 1, kRunning = 2 };
    static constexpr int kTagLaunchTest = 11;
    static constexpr int kTagAutoSetIP = 12;
    static constexpr double kTestTimeout = 5.0;
    static constexpr double kTestSpace = 0.4;
    // Rows the view can test: its key block holds its own key and one per row.
    static constexpr int kMaxServers = 255;

    VQUISpeedTestView();
    ~VQUISpeedTestView() override;
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;

    void setSpeedTestVC(VQUISpeedTestViewController* pPage) { speedTestVC = pPage; }
    // The rows of the list (its first kMaxServers addresses).
    void setServerList(const std::optional<std::vector<std::string>>& ayList);
    void setServerList(const std::optional<std::vector<std::string>>& ayList, bool bReflush);
    // The addresses of the data rows in their present order; none without rows.
    std::optional<std::vector<std::string>> getServerList() const;

    // The start button, a status text, or the time-out.
    void OnTest(platform::UIButton* pSender);
    void OnTestStatus(const std::string& strStatus);
    void OnTestTimeout();
    void OnAutoTest();
    void SortServerListByTime();

    // Whether the row's server answered its test well (a delay of 0 or more).
    bool RowAnswered(std::size_t nRow) const;
    // Points the trade connection back at the host it had when the run
    // began: each row of a run moves it to the row's server.
    void RestoreTradeHost();

    void setTestGridData(const std::string& strText, std::size_t nRow, std::size_t nCol);
    std::optional<std::string> getTestGridDataByRow(std::size_t nRow, std::size_t nCol) const;
    void setDateByIndex(int nRow, bool bBegin);
    std::optional<double> getDateByIndex(int nRow, bool bBegin) const;
    // Timer 0 the time-out, 1 the pause before sending, 2 the pause before
    // the next row; bStart starts it, else it stops.
    void OperatorTimer(int nTimer, bool bStart);
    void OperatorTimer(bool bStart) { OperatorTimer(0, bStart); }
    void InitGridData();
    void ClearInterface() override;
    void setViewDefault();
    int GetClientRatio(int) const { return 100; }
    std::shared_ptr<platform::UIView> getViewSwitch(int nTag, int nValue);

    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void OnSendData();
    void OnSendDataState() override;
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    void UIBaseSwitchChange(QMBUIBaseSwitch* sender) override;

    const std::vector<std::vector<std::string>>& gridData() const { return testGridData; }

    platform::Weak<VQUISpeedTestViewController> speedTestVC;
    std::vector<std::vector<std::string>> testGridData;
    std::shared_ptr<platform::UIButton> begTestBtn;
    std::shared_ptr<platform::UIButton> sortListBtn;
    std::shared_ptr<VQUISpeedTestGridView> testGridView;
    std::shared_ptr<platform::UIView> launchTestView;
    std::shared_ptr<platform::UIView> autoSetIPView;
    std::uint32_t testState = kStopped;
    std::uint32_t curTestIndex = 0;
    platform::Timer testTimer;
    platform::Timer testSpaceTimer;
    platform::Timer testNextTimer;
    std::map<std::string, double> testDateDic;
    // The trade host when the running test began.
    std::string tradeHostBefore;

private:
    void LayoutView();
    void testNextRow();
};
