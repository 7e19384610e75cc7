/*
 * Tests the servers of a list one after another and shows their delays in a sortable grid.
 * testGridData holds captions in row 0 and number, address, delay and status in the rows after it.
 * OnTest starts a run, and testNextRow points the trade connection at one row's address. After a
 * pause OnSendData notes the time and connects, OnRequestData sends the request, and OnCommNotify
 * works out the delay. A reply, a timeout or a reported status then leads on to the next row.
 * curTestIndex, testState and three timers are shared by these steps.
 */
#include "login/VQUISpeedTestView.h"

#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBColorFunctions.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBSort.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "login/VQUISpeedTestViewController.h"
#include "comm/ReplyCells.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "shell/ShellGlobals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using platform::LifetimeWatch;
using platform::MsgParam;
using platform::New;
using platform::Timer;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIButtonTypeRoundedRect;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UIImage;
using platform::UILabel;
using platform::UIView;
using platform::runLoop;

namespace {

// Keys of one view: its own and one per row.
constexpr int kKeyBlock = VQUISpeedTestView::kMaxServers + 1;
constexpr int kSwitchRowTag = 101;

constexpr char kColIndex[] = "标记索引";
constexpr char kColAddress[] = "        目标地址        ";
constexpr char kColDelay[] = "通信延迟（毫秒）";
constexpr char kColStatus[] = "                测试状态                ";

// Texts for the status column. SortServerListByTime takes a non-empty status in row 1 as the sign
// that a test has begun.
constexpr char kStatusReady[] = "准备测试……";
constexpr char kStatusBadAddress[] = "地址无效";
constexpr char kStatusStopped[] = "测试终止";
constexpr char kStatusConnecting[] = "连接服务器……";
constexpr char kStatusSending[] = "发送数据……";
constexpr char kStatusDone[] = "测试完成";
constexpr char kStatusFailed[] = "测试失败";
constexpr char kStatusTimeout[] = "连接超时！！";
constexpr char kSortWithoutResults[] = "您还未开始测速，或者测试结果已经被清空，无法排序";


// Begin and end times share testDateDic under separate keys, such as "BeginDate:3" and
// "EndDate:3".
std::string dateKey(int nRow, bool bBegin) {
    return (bBegin ? "BeginDate:" : "EndDate:") + std::to_string(nRow);
}


// A missing value gives 0; a MaxCount of 0 then makes SpeedTestDelayText use the full load of 100.
long replyNumber(const QMBCJyDataParse& reply, const char* key) {
    const std::string text = replycells::text(reply, key);
    return text.empty() ? 0 : std::strtol(text.c_str(), nullptr, 10);
}

}  // namespace

// The reply brings the key back, and OnCommNotify finds the row from it. False without a
// connection, when the text cannot be converted to GBK, or when SendData returns 0 or less.
bool SendSpeedTestRequest(const std::string& action, std::int32_t key) {
    if (!g_pExchangeComm) return false;
    const std::string text = "Action=" + action + "\r\niphonekey=" + std::to_string(key);
    QMBCHqDataBuffer gbk;
    if (!ChangeUTF8ToGBK(text.c_str(), static_cast<int>(text.size()), &gbk)) return false;
    return g_pExchangeComm->SendData(gbk.data(), gbk.size()) > 0;
}

// The sign carries the outcome: RowAnswered and SpeedTestSortKey read a negative delay as a
// failure. With 0.09 s elapsed ms is 100, so a success with volume 50 of 200 has load 25 and gives
// "125", while a failure gives "-200".
std::string SpeedTestDelayText(bool bSucceeded, double fElapsedSeconds, long nMaxCount, long nVolume) {
    const double ms = fElapsedSeconds * 1000 * 10 / 9;
    double delay = 0;
    if (bSucceeded) {
        // The load is the volume as a percentage of the maximum, rounded up by the 0.99: 1 of 200
        // counts as 1, not 0. Figures that do not fit together leave it at 100.
        int load = 100;
        if (!(nVolume < 0 || nMaxCount < 2 || nVolume > nMaxCount))
            load = static_cast<int>(static_cast<double>(nVolume) * 100 / static_cast<double>(nMaxCount) + 0.99);
        delay = load + ms;
    } else {
        // The extra 100 keeps a failure below zero even when no time has passed; a bare "-0" would
        // read as an answered row.
        delay = -(ms + 100);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%0.0f", delay);
    return text;
}

// Smallest comes first: answered rows by delay, failed rows from 10000 up, rows without a delay at
// 20000. "125" gives 125 and "-200" gives 10200, so the quicker failure leads the slower. The
// groups stay apart while delays are below 10000.
double SpeedTestSortKey(const std::string& strDelay) {
    if (strDelay.empty()) return 20000;
    const double x = std::strtod(strDelay.c_str(), nullptr);
    if (x >= 0) return x;
    if (std::trunc(x) < 0) return 10000 - x;
    return x;
}

// ---- grid ----

void VQUISpeedTestGridView::setGridView(const std::vector<std::vector<std::string>>& rows) {
    ClearSubViewArray();
    if (!rows.empty() && !rows[0].empty()) {
        // The table is split four ways: its first cell goes to the corner, the rest of the first
        // row to the header, the first column to the titles and what remains to the cells.
        const std::vector<std::string>& header = rows[0];
        setTopLeftString(header[0]);
        setAyHeaderString(std::vector<std::string>(header.begin() + 1, header.end()));
        std::vector<std::string> titles;
        std::vector<std::vector<std::string>> cells;
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const std::vector<std::string>& row = rows[r];
            titles.push_back(row.empty() ? std::string() : row[0]);
            // begin() + 1 does not exist for an empty row, so such a row adds an empty cell list
            // and the titles and cells stay equally long.
            cells.emplace_back(row.empty() ? row.begin() : row.begin() + 1, row.end());
        }
        setAyTitleString(titles);
        setAyGridString(cells);
        const int data = static_cast<int>(rows.size()) - 1;
        // The row count is only raised here; a shorter table set later keeps the larger count. The
        // height below includes the header row, since it uses rows.size().
        if (data > maxShowRows()) {
            setMaxShowRows(data);
            SetCenterViewSize(CGSizeMake(maxCalcWidth + 1, std::max(kRowHeight * static_cast<double>(rows.size()),
                                                                     kMinContentHeight)));
        }
    }
    setNeedsDisplayAll();
}

// Undoes the split made by setGridView: row 2, column 1 is stringArray[1][0]. A missing part, row
// or column gives empty text.
std::string VQUISpeedTestGridView::cellText(std::size_t row, std::size_t col) const {
    auto at = [](const std::vector<std::string>& texts, std::size_t i) { return i < texts.size() ? texts[i] : std::string(); };
    if (row == 0) {
        if (col == 0) return m_pINTopLeftView() ? m_pINTopLeftView()->nsTitle : std::string();
        return m_pINHeaderView() ? at(m_pINHeaderView()->ayHeaderString, col - 1) : std::string();
    }
    if (col == 0) return m_pINTitleView() ? at(m_pINTitleView()->ayTitleString, row - 1) : std::string();
    const QMBINGridView* cells = m_pINGridView();
    if (!cells || row - 1 >= cells->stringArray.size()) return {};
    return at(cells->stringArray[row - 1], col - 1);
}

// ---- view ----

VQUISpeedTestView::VQUISpeedTestView() : QMBUIBaseTradeView(kKeyBlock) {}

VQUISpeedTestView::~VQUISpeedTestView() {
    // The timer callbacks work on this view, so none may stay armed once it is destroyed.
    testTimer.invalidate();
    testSpaceTimer.invalidate();
    testNextTimer.invalidate();
}

void VQUISpeedTestView::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    setBackgroundColor(UIColor::blackColor());
    LayoutView();
}

void VQUISpeedTestView::setFrame(CGRect frame) {
    const bool changed = frame.size.width != this->frame().size.width || frame.size.height != this->frame().size.height;
    QMBUIBaseTradeView::setFrame(frame);
    // LayoutView ends in InitGridData, which empties the delay and status columns, so a move that
    // keeps the size must not reach it. Before the children exist there is nothing to place.
    if (changed && begTestBtn) LayoutView();
}

std::shared_ptr<UIView> VQUISpeedTestView::getViewSwitch(int nTag, int nValue) {
    auto row = New<UIView>(CGRectMake(0, 0, 290, 43));
    row->setTag(kSwitchRowTag);
    row->setBackgroundColor(UIColor::clearColor());
    auto sw = New<QMBUIBaseSwitch>(CGRectMake(165, 2, 120, 38));
    sw->setOnText("ON");
    sw->setOffText("OFF");
    sw->setTextColor(UIColor::whiteColor());
    sw->setSliderTextColor(UIColor::clearColor());
    // UIBaseSwitchChange tells the two switches apart by this tag.
    sw->setTag(nTag);
    sw->setOn(nValue == 1, false);
    // Set after setOn, so the starting value cannot come back through UIBaseSwitchChange as if the
    // user had changed it.
    sw->setDelegate(this);
    row->addSubview(sw);
    return row;
}

void VQUISpeedTestView::LayoutView() {
    const CGRect b = bounds();
    // The children are made once, with begTestBtn standing for all of them; later calls only place
    // them again.
    if (!begTestBtn) {
        begTestBtn = UIButton::buttonWithType(UIButtonTypeCustom);
        begTestBtn->setTitle("开始测速：请耐心等待测速完成！", UIControlStateNormal);
        begTestBtn->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
        begTestBtn->setTitleColor(UIColor::grayColor(), UIControlStateHighlighted);
        begTestBtn->titleLabel()->setFont(UIFont::systemFontOfSize(15));
        if (auto image = UIImage::imageNamed("QMBDialogButtonBGBig"))
            begTestBtn->setBackgroundImage(image, UIControlStateNormal);
        else
            begTestBtn->setBackgroundColor(UIColorRandom::colorByCOLORREF(0xD0D0D0));
        begTestBtn->addTarget(this, &VQUISpeedTestView::OnTest, UIControlEventTouchUpInside);
        addSubview(begTestBtn);

        const char* pattern = g_nQMBBlackTitle == 1 ? "QMBTableGroupCellCenter.png" : "QMBTableGroupCellCenterWhite.png";
        auto makeRow = [&](const char* caption, int tag, int value) {
            auto rowView = New<UIView>(CGRectZero);
            if (auto image = UIImage::imageNamed(pattern)) rowView->setBackgroundColor(UIColor::colorWithPatternImage(image));
            auto label = New<UILabel>(CGRectMake(10, 0, 193.33, 43));
            label->setText(caption);
            label->setBackgroundColor(UIColor::clearColor());
            label->setTextColor(g_nQMBBlackTitle == 1 ? UIColorRandom::colorByCOLORREF(0xCCCCCC) : UIColorRandom::colorByCOLORREF(0x3D3D3D));
            label->setFont(UIFont::systemFontOfSize(16));
            rowView->addSubview(label);
            rowView->addSubview(getViewSwitch(tag, value));
            addSubview(rowView);
            return rowView;
        };
        // Without g_pServerInfo both switches start as on.
        const int launch = g_pServerInfo ? g_pServerInfo->GetLaunchTestState() : 1;
        const int autoIP = g_pServerInfo ? g_pServerInfo->GetAutoUsedIPState() : 1;
        launchTestView = makeRow("启动时自动测速", kTagLaunchTest, launch);
        autoSetIPView = makeRow("自动使用最优站点", kTagAutoSetIP, autoIP);

        sortListBtn = UIButton::buttonWithType(UIButtonTypeRoundedRect);
        sortListBtn->setTitle("排序！", UIControlStateNormal);
        sortListBtn->addTarget(this, &VQUISpeedTestView::SortServerListByTime, UIControlEventTouchUpInside);
        addSubview(sortListBtn);

        testGridView = New<VQUISpeedTestGridView>(CGRectZero);
        addSubview(testGridView);
    }
    begTestBtn->setFrame(CGRectMake(5, 5, 287, 43));
    launchTestView->setFrame(CGRectMake(297, 5, 290, 43));
    autoSetIPView->setFrame(CGRectMake(592, 5, 290, 43));
    // The sort button takes what is left of the row.
    sortListBtn->setFrame(CGRectMake(887, 5, std::max(60.0, std::min(290.0, b.size.width - 892)), 43));
    testGridView->setFrame(CGRectMake(5, 53, b.size.width - 10, b.size.height - 58));
    const double content = b.size.height - 58;
    // Beyond ten rows of 34 points below a 34-point header, the grid gets enough rows to fill its
    // height: a view 768 high leaves 710, less 34 is 676, and 676 / 34 rounds up to 20.
    if (content - 34 > 340) testGridView->setMaxShowRows(static_cast<int>(std::ceil((content - 34) / 34)));
    InitGridData();
}

void VQUISpeedTestView::InitGridData() {
    // The first call makes the caption row. Later calls keep numbers and addresses and clear only
    // the results, which is how a new run starts with the same servers.
    if (testGridData.empty()) {
        testGridData.push_back({kColIndex, kColAddress, kColDelay, kColStatus});
    } else {
        for (std::size_t r = 1; r < testGridData.size(); ++r) {
            testGridData[r][2].clear();
            testGridData[r][3].clear();
        }
    }
    if (testGridView) testGridView->setGridView(testGridData);
}

void VQUISpeedTestView::ClearInterface() { InitGridData(); }

void VQUISpeedTestView::setViewDefault() {
    // The host is put back before the state changes, because only a running test has replaced it.
    if (testState == kRunning) RestoreTradeHost();
    testState = kStopped;
    speedTestVC = nullptr;
    OperatorTimer(0, false);
}

void VQUISpeedTestView::setServerList(const std::optional<std::vector<std::string>>& ayList) {
    setServerList(ayList, true);
}

// Replaces all rows; no list leaves just the captions. The noted times go too, as they are kept by
// row number and would otherwise belong to other servers. With bReflush false the grid is not
// redrawn.
void VQUISpeedTestView::setServerList(const std::optional<std::vector<std::string>>& ayList, bool bReflush) {
    testGridData.clear();
    testGridData.push_back({kColIndex, kColAddress, kColDelay, kColStatus});
    if (ayList) {
        int i = 1;
        for (const auto& address : *ayList) {
            // Each row needs its own request key within this view's block of kMaxServers + 1 keys,
            // so the list is cut at kMaxServers.
            if (i > kMaxServers) {
                QMBCMacFilePath::WriteLog("speed test: " + std::to_string(ayList->size() - kMaxServers) +
                                          " servers beyond the first " + std::to_string(kMaxServers) + " left out");
                break;
            }
            testGridData.push_back({std::to_string(i++), address, "", ""});
        }
    }
    testDateDic.clear();
    if (bReflush && testGridView) testGridView->setGridView(testGridData);
}

std::optional<std::vector<std::string>> VQUISpeedTestView::getServerList() const {
    // nullopt only while even the caption row is missing; a table without servers gives an empty
    // list.
    if (testGridData.empty()) return std::nullopt;
    std::vector<std::string> out;
    for (std::size_t r = 1; r < testGridData.size(); ++r) out.push_back(testGridData[r][1]);
    return out;
}

bool VQUISpeedTestView::RowAnswered(std::size_t nRow) const {
    if (nRow == 0 || nRow >= testGridData.size()) return false;
    const std::string& delay = testGridData[nRow][2];
    // An empty delay means no reply was timed, and a negative one means the server reported an
    // error.
    return !delay.empty() && std::strtod(delay.c_str(), nullptr) >= 0;
}

void VQUISpeedTestView::RestoreTradeHost() {
    // Empty when no trade host was set as the run began; the connection then stays at the last
    // tested address.
    if (!tradeHostBefore.empty()) QMBCConnectionManager::SetJYAddress(tradeHostBefore.c_str(), -1, true);
}

void VQUISpeedTestView::setTestGridData(const std::string& strText, std::size_t nRow, std::size_t nCol) {
    if (nRow >= testGridData.size() || nCol > 3) return;
    testGridData[nRow][nCol] = strText;
    if (testGridView) testGridView->setGridView(testGridData);
}

std::optional<std::string> VQUISpeedTestView::getTestGridDataByRow(std::size_t nRow, std::size_t nCol) const {
    if (nRow >= testGridData.size() || nCol > 3) return std::nullopt;
    return testGridData[nRow][nCol];
}

void VQUISpeedTestView::setDateByIndex(int nRow, bool bBegin) {
    // Monotonic time, so a change of the device clock during a test does not alter the delay.
    testDateDic[dateKey(nRow, bBegin)] = runLoop().monotonicSeconds();
}

std::optional<double> VQUISpeedTestView::getDateByIndex(int nRow, bool bBegin) const {
    const auto it = testDateDic.find(dateKey(nRow, bBegin));
    if (it == testDateDic.end()) return std::nullopt;
    return it->second;
}

// Timer 0 limits the wait for a row, 1 is the pause before connecting and 2 the pause before the
// next row; other numbers do nothing. A running timer is stopped first, so starting it again
// begins a full new period.
void VQUISpeedTestView::OperatorTimer(int nTimer, bool bStart) {
    Timer* timer = nTimer == 0 ? &testTimer : nTimer == 1 ? &testSpaceTimer : nTimer == 2 ? &testNextTimer : nullptr;
    if (!timer) return;
    timer->invalidate();
    if (!bStart) return;
    const LifetimeWatch life = lifeToken();
    switch (nTimer) {
    case 0:
        timer->start(kTestTimeout, false, [this, life] {
            if (life.alive()) OnTestTimeout();
        });
        break;
    case 1:
        timer->start(kTestSpace, false, [this, life] {
            if (life.alive()) OnSendData();
        });
        break;
    default:
        timer->start(kTestSpace, false, [this, life] {
            // The callback holds a plain pointer to the view, so the lifetime token is checked
            // before any member is touched.
            if (!life.alive()) return;
            testNextTimer.invalidate();
            // A null sender continues the run at the next row; the start button would begin again
            // from row 1.
            OnTest(nullptr);
        });
        break;
    }
}

void VQUISpeedTestView::viewDidAppear(bool animated) {
    testState = kReady;
    QMBUIBaseTradeView::viewDidAppear(animated);
}

void VQUISpeedTestView::viewDidDisappear(bool animated) {
    QMBUIBaseTradeView::viewDidDisappear(animated);
    // A run that ends here applies nothing: the trade connection goes back.
    if (testState == kRunning) RestoreTradeHost();
    testState = kStopped;
    testTimer.invalidate();
    testSpaceTimer.invalidate();
    testNextTimer.invalidate();
    OnRecvDataState();
}

// Passes the start button as sender, because OnTest begins a new run only for that button.
void VQUISpeedTestView::OnAutoTest() { OnTest(begTestBtn.get()); }

void VQUISpeedTestView::OnTestStatus(const std::string& strStatus) {
    if (g_pExchangeComm) g_pExchangeComm->Disconnect();
    // The row has its answer: its loading bar ends with it.
    OnRecvDataState();
    setTestGridData(strStatus, curTestIndex, 3);
    testNextRow();
}

void VQUISpeedTestView::OnTestTimeout() {
    if (g_pExchangeComm) g_pExchangeComm->Disconnect();
    // The row says it timed out; its loading bar must not outlive it.
    OnRecvDataState();
    // The delay column is not written, so a row that never got a reply sorts at 20000, behind
    // those that failed with one.
    setTestGridData(kStatusTimeout, curTestIndex, 3);
    testNextRow();
}

void VQUISpeedTestView::OnTest(UIButton* pSender) {
    if (g_pExchangeComm) g_pExchangeComm->Disconnect();
    if (pSender && pSender == begTestBtn.get()) {
        if (testState == kRunning) return;
        curTestIndex = 0;
        testState = kRunning;
        // Must be read before testNextRow calls SetJYAddress for the first row; afterwards the
        // user's own trade host would be lost.
        tradeHostBefore = g_curJYConnect ? std::string(QMBBufferText(*g_curJYConnect)) : std::string();
        ClearInterface();
        QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_ALL);
    }
    testNextRow();
}

void VQUISpeedTestView::testNextRow() {
    // All three timers belong to the row being left. One still armed could time out the next row
    // or skip past it.
    testTimer.invalidate();
    testSpaceTimer.invalidate();
    testNextTimer.invalidate();
    // OnTest sets the index to 0, so the first step lands on row 1 and never on the captions.
    ++curTestIndex;
    while (curTestIndex < testGridData.size()) {
        setTestGridData(kStatusReady, curTestIndex, 3);
        const std::string address = testGridData[curTestIndex][1];
        if (address.empty()) {
            setTestGridData(kStatusBadAddress, curTestIndex, 3);
            // An empty address starts no timer and gets no reply, so the loop itself has to move
            // on.
            ++curTestIndex;
            continue;
        }
        if (testState == kStopped) {
            setTestGridData(kStatusStopped, curTestIndex, 3);
            RestoreTradeHost();
            return;
        }
        setTestGridData(kStatusConnecting, curTestIndex, 3);
        // Timer 1 leads to OnSendData, which connects to this address. Timer 0 starts now as well,
        // so the timeout also covers that pause.
        QMBCConnectionManager::SetJYAddress(address.c_str(), -1, true);
        OperatorTimer(1, true);
        OperatorTimer(0, true);
        return;
    }
    SortServerListByTime();
    // Read before the state is reset: the page hears of the end only after a real run. The state
    // is ready again by then, so OnTestFinished may start another test.
    const bool finished = testState == kRunning;
    testState = kReady;
    if (finished) {
        if (auto* page = speedTestVC.get()) page->OnTestFinished();
    }
}

void VQUISpeedTestView::OnSendData() {
    testSpaceTimer.invalidate();
    if (curTestIndex == 0 || curTestIndex >= testGridData.size()) return;
    // The time is noted before the connection is made, so the delay covers connecting as well as
    // the request and its reply.
    setDateByIndex(static_cast<int>(curTestIndex), true);
    OnSendDataState();
}

// Each row tests a new host: the connection is made afresh.
void VQUISpeedTestView::OnSendDataState() {
    m_cWaitRecvData = 1;
    StarProcessBar(1);
    // Marks one request as due; OnRequestData sends it and clears the mark, so a further call
    // sends nothing.
    m_cBeSending = 1;
    QMBCConnectionManager::InitExchangeComm(nullptr, 0, true);
}

std::uint32_t VQUISpeedTestView::OnRequestData(MsgParam, CommNotifyInfo*) {
    if (m_cBeSending && curTestIndex > 0 && curTestIndex < testGridData.size()) {
        setTestGridData(kStatusSending, curTestIndex, 3);
        // The row travels inside the key: with a requester key of 5000, row 3 is sent as 5003, and
        // OnCommNotify subtracts 5000 to get 3 back.
        SendSpeedTestRequest("213", GetRequesterKey() + static_cast<std::int32_t>(curTestIndex));
    }
    m_cBeSending = 0;
    m_strSending.Empty();
    return 0;
}

std::uint32_t VQUISpeedTestView::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    if (!reply) return 0;
    const std::string keyText = replycells::text(*reply, "IphoneKey");
    if (keyText.empty()) return 0;
    const long long row = std::strtoll(keyText.c_str(), nullptr, 10) - GetRequesterKey();
    // Keys outside this view's rows are left alone with 0. Row 0 would be the captions, and keys
    // from kKeyBlock on lie outside this view's block.
    if (row <= 0 || row >= static_cast<long long>(testGridData.size()) || row >= kKeyBlock) return 0;
    // Done before the action is checked, so any reply carrying one of this view's row keys ends
    // the loading bar.
    OnRecvDataState();
    if (!reply->IsAction("213")) return 0;
    const int nRow = static_cast<int>(row);
    setDateByIndex(nRow, false);
    const auto begin = getDateByIndex(nRow, true);
    const auto end = getDateByIndex(nRow, false);
    // A negative error number marks a failure; the server's message then becomes the status, or
    // the general text when there is none.
    const bool ok = reply->GetErrorNo() >= 0;
    if (ok) {
        setTestGridData(kStatusDone, nRow, 3);
    } else {
        const std::string message = replycells::shownText(*reply, "ErrorMessage");
        setTestGridData(message.empty() ? kStatusFailed : message, nRow, 3);
    }
    if (begin && end)
        setTestGridData(SpeedTestDelayText(ok, *end - *begin, replyNumber(*reply, "MaxCount"),
                                           replyNumber(*reply, "Volume")),
                        nRow, 2);
    // A late reply for an earlier row fills in that row but must not move the run on. A second
    // reply for the current row finds testNextTimer already armed and does not restart the pause.
    if (static_cast<std::uint32_t>(nRow) == curTestIndex && !testNextTimer.isValid() && testState == kRunning) {
        // The row has been answered, so the timeout must not fire during the pause that follows.
        testTimer.invalidate();
        OperatorTimer(2, true);
    }
    return 1;
}

void VQUISpeedTestView::SortServerListByTime() {
    if (testGridData.empty()) return;
    // Row 1 is the first to be tested, so an empty status there means that no results exist yet.
    if (testGridData.size() < 2 || testGridData[1][3].empty()) {
        OrvMsgBox(kSortWithoutResults);
        return;
    }
    std::vector<std::pair<double, std::vector<std::string>>> rows;
    for (std::size_t r = 1; r < testGridData.size(); ++r)
        rows.emplace_back(SpeedTestSortKey(testGridData[r][2]), testGridData[r]);
    // The stable sort leaves rows with equal keys, such as all those without a delay, in the order
    // they had.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int i = 1;
    for (auto& [key, row] : rows) {
        // Rows are numbered afresh from 1, so the first column shows the rank and still matches
        // the row's index in testGridData.
        row[0] = std::to_string(i);
        testGridData[i++] = row;
    }
    if (testGridView) testGridView->setGridView(testGridData);
}

void VQUISpeedTestView::UIBaseSwitchChange(QMBUIBaseSwitch* sender) {
    // Without g_pServerInfo the switch moves but nothing is stored.
    if (!sender || !g_pServerInfo) return;
    const int state = sender->isOn() ? 1 : 0;
    if (sender->tag() == kTagLaunchTest) {
        g_pServerInfo->m_nLaunchTest = state;
        g_pServerInfo->SetLaunchTestState(state);
    } else if (sender->tag() == kTagAutoSetIP) {
        g_pServerInfo->m_nAutoUsedIP = state;
        g_pServerInfo->SetAutoUsedIPState(state);
    }
}
