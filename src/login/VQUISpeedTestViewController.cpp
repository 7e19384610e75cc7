/*
 * Walks the stored servers to fetch a fresh server list at start-up, then either starts the
 * automatic test or reports that the page is done. OnDownLoadServerList is the single step of that
 * walk: the first delay, the time-out of a silent server and a good reply all lead into it, and
 * serverListIndex tells it where to go on. Two one-shot timers drive it, m_delay for the short
 * pauses and downLoadServerIP for the time-out. A finished test comes back through OnTestFinished,
 * which stores the order and decides whether the connections move.
 */
#include "login/VQUISpeedTestViewController.h"

#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "login/ServerAddress.h"
#include "login/VQUISpeedTestView.h"
#include "comm/ReplyCells.h"
#include "platform/NotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "shell/SystemFunctions.h"

#include <cstdlib>

using platform::LifetimeWatch;
using platform::MsgParam;
using platform::New;
using platform::UIColor;
using platform::UIImage;
using platform::UIImageView;
using platform::notificationCenter;

namespace {

constexpr char kAppDelegatePostMessage[] = "AppDelegatePostMessage";
constexpr double kFirstDownloadDelay = 0.2;
// The pause between opening a connection and asking on it. It runs inside the 5 s time-out, which
// starts at the same moment, so a server has about 4.7 s to answer.
constexpr double kSendDelay = 0.3;
constexpr double kNextAfterReply = 0.1;


}  // namespace

VQUISpeedTestViewController::VQUISpeedTestViewController() : m_key(this) {}

// Both timers stop before the view goes, and the view is told that it disappeared because it may
// still be shown when the page is destroyed. The page leaves the dispatcher last, whether or not
// it was a start-up page.
VQUISpeedTestViewController::~VQUISpeedTestViewController() {
    downLoadServerIP.invalidate();
    m_delay.invalidate();
    if (speedTestView) {
        speedTestView->viewDidDisappear(false);
        speedTestView->removeFromSuperview();
    }
    if (g_pExchangeComm) g_pExchangeComm->Remove(this);
}

void VQUISpeedTestViewController::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    serverList = QMBServerListDeal::GetAllServerIPList();
    LoadLayoutMutilViews();
    // At start-up the view stays without rows here; downloadFinished fills it once the download is
    // over.
    if (!firstLaunch) speedTestView->setServerList(serverList);
}

void VQUISpeedTestViewController::LoadLayoutMutilViews() {
    CGRect frame = view()->bounds();
    if (!firstLaunch) frame.origin.y = 0;
    if (!speedTestView) {
        speedTestView = New<VQUISpeedTestView>(frame);
        speedTestView->setBackgroundColor(UIColor::blackColor());
        speedTestView->setSpeedTestVC(this);
        view()->addSubview(speedTestView);
    } else {
        speedTestView->setFrame(frame);
    }
    if (firstLaunch) {
        if (!backgroundView) {
            backgroundView = New<UIImageView>(
                IsOSOver7() ? CGRectMake(0, 0, 1024, 768) : CGRectMake(0, 0, 1024, 748));
            backgroundView->setImage(UIImage::imageNamed("Default-Landscape"));
        }
        // Added after the speed test view, so the picture lies above it and hides the test at
        // start-up.
        view()->addSubview(backgroundView);
    }
}

void VQUISpeedTestViewController::SetViewSize(CGRect rect) {
    view()->setFrame(rect);
    if (speedTestView) speedTestView->setFrame(CGRectMake(0, 0, rect.size.width, rect.size.height));
}

void VQUISpeedTestViewController::OnStopFinished() {
    if (speedTestView) speedTestView->setViewDefault();
}

void VQUISpeedTestViewController::viewDidAppear(bool animated) {
    QMBUIBaseIPadViewController::viewDidAppear(animated);
    if (speedTestView) {
        speedTestView->setSpeedTestVC(this);
        speedTestView->viewDidAppear(animated);
    }
    if (!firstLaunch) return;
    if (g_pExchangeComm) {
        g_pExchangeComm->Add(this);
        m_bRegistered = true;
    }
    // OnDownLoadServerList counts up before it looks, so -1 makes the first step look at entry 0.
    serverListIndex = -1;
    // The timer keeps a bare pointer to the page; the watch makes a late call do nothing once the
    // page is gone.
    const LifetimeWatch life = lifeToken();
    m_delay.start(kFirstDownloadDelay, false, [this, life] {
        if (life.alive()) OnDownLoadServerList();
    });
}

void VQUISpeedTestViewController::viewDidDisappear(bool animated) {
    QMBUIBaseIPadViewController::viewDidDisappear(animated);
    if (speedTestView) speedTestView->viewDidDisappear(animated);
    if (firstLaunch && g_pExchangeComm) g_pExchangeComm->Remove(this);
}

void VQUISpeedTestViewController::OperatorTimer(bool bStart) {
    // A running time-out is dropped first, so a new start replaces it and at most one is pending.
    downLoadServerIP.invalidate();
    if (!bStart) return;
    const LifetimeWatch life = lifeToken();
    downLoadServerIP.start(kDownloadTimeout, false, [this, life] {
        if (life.alive()) OnDownLoadServerList();
    });
}

// Goes on to the next server. The old connection is closed and both timers are stopped first, so
// neither a late request nor the time-out of the previous server can disturb the next one.
void VQUISpeedTestViewController::OnDownLoadServerList() {
    if (g_pExchangeComm) g_pExchangeComm->Disconnect();
    OperatorTimer(false);
    m_delay.invalidate();
    ++serverListIndex;
    const int count = serverList ? static_cast<int>(serverList->size()) : 0;
    // Empty addresses are passed over without a wait. For a list of an empty entry and one host,
    // the index goes from -1 to 0, then to 1, and the host is tried. A list that is absent or used
    // up falls through to downloadFinished.
    while (serverListIndex < count) {
        const std::string& address = (*serverList)[static_cast<std::size_t>(serverListIndex)];
        if (address.empty()) {
            ++serverListIndex;
            continue;
        }
        QMBCConnectionManager::SetJYAddress(address.c_str(), -1, true);
        QMBCConnectionManager::InitExchangeComm(nullptr, g_nJYPort, true);
        const LifetimeWatch life = lifeToken();
        m_delay.start(kSendDelay, false, [this, life] {
            if (life.alive()) OnSendData();
        });
        OperatorTimer(true);
        return;
    }
    downloadFinished();
}

void VQUISpeedTestViewController::downloadFinished() {
    if (g_pServerInfo && g_pServerInfo->GetLaunchTestState() == 1) {
        // Read again, because a reply may have stored a new list since viewDidLoad.
        serverList = QMBServerListDeal::GetAllServerIPList();
        if (speedTestView) {
            speedTestView->setServerList(serverList);
            speedTestView->OnAutoTest();
        }
        return;
    }
    // Without the launch test the page ends here; with it, the message for start-up is posted by
    // OnTestFinished instead.
    notificationCenter().post(kAppDelegatePostMessage, std::string(kSpeedTestUpdateList));
}

void VQUISpeedTestViewController::OnSendData() {
    m_cBeSending = 1;
    OnSendDataState();
}

// Only marks the request as due and brings up the connection; OnRequestData does the sending when
// the dispatcher calls it.
void VQUISpeedTestViewController::OnSendDataState() {
    m_cBeSending = 1;
    QMBCConnectionManager::InitExchangeComm(nullptr, 0, false);
}

std::uint32_t VQUISpeedTestViewController::OnRequestData(MsgParam, CommNotifyInfo*) {
    if (m_cBeSending) SendSpeedTestRequest("25026", GetRequesterKey());
    // Cleared even when nothing could be sent, so a further call does not repeat the request; the
    // time-out then moves on to the next server.
    m_cBeSending = 0;
    return 0;
}

std::uint32_t VQUISpeedTestViewController::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    if (!reply || !reply->IsIphoneKey(GetRequesterKey())) return 0;
    OnRecvDataState();
    // An error or another action leaves the time-out running, so the next server is asked when it
    // fires.
    if (reply->GetErrorNo() < 0 || !reply->IsAction("25026")) return 0;
    OperatorTimer(false);
    // Ends the walk after one good reply. With 3 servers the index becomes 3, the next step raises
    // it to 4, and as 4 is not below 3 the loop is skipped and downloadFinished runs.
    serverListIndex = serverList ? static_cast<std::int32_t>(serverList->size()) : 0;
    const std::string text = replycells::text(*reply, "Server");
    if (!text.empty()) {
        if (CheckedServerList(text)) {
            const QMBCHqDataBuffer list(text.c_str());
            QMBServerListDeal::SaveConnectList(0, &list);
        } else {
            QMBCMacFilePath::WriteLog("server list refused: an entry is not a valid host or port");
        }
    }
    const LifetimeWatch life = lifeToken();
    // The next step disconnects, so it is put off until this handler of the connection's own reply
    // has returned.
    m_delay.start(kNextAfterReply, false, [this, life] {
        if (life.alive()) OnDownLoadServerList();
    });
    return 1;
}

// Stores the tested order as one text with "&" after each address, two hosts giving "a&b&", and
// then decides whether the connections change.
void VQUISpeedTestViewController::OnTestFinished() {
    std::string text;
    if (speedTestView) {
        if (const auto list = speedTestView->getServerList())
            for (const auto& address : *list) text += address + "&";
    }
    const QMBCHqDataBuffer list(text.c_str());
    QMBServerListDeal::SaveConnectList(0, &list);

    // With "use the best site" off the order is kept but the connections stay,
    // unless the start-up run was asked for by its own switch. A server that
    // did not answer the test is never made current: when the fastest row
    // did not answer, no server did, and the connections stay too.
    const auto tested = speedTestView ? speedTestView->getServerList() : std::nullopt;
    const bool none = !tested || tested->empty();
    // Row 0 of the grid is the header, so row 1 is the first server, the fastest after sorting.
    const bool answered = !none && speedTestView->RowAnswered(1);
    // With rows present but row 1 unanswered the last bracket is false, and even a start-up run
    // keeps the connections. With no rows at all nothing was tested, and a start-up run goes on to
    // connect to the stored or default server.
    const bool apply = (firstLaunch || !g_pServerInfo || g_pServerInfo->GetAutoUsedIPState() != 0) && (none || answered);
    if (!apply && speedTestView) speedTestView->RestoreTradeHost();
    if (apply) {
        QMBCHqDataBuffer server;
        QMBServerListDeal::GetConnectServer(0, &server);
        std::string host = QMBBufferText(server).empty() ? std::string() : std::string(QMBBufferText(server));
        if (host.empty() && g_pSystermConfig) {
            host = std::string(QMBBufferText(g_pSystermConfig->m_strDefURLSTR));
            // The default text may hold several hosts; only the part before the first "&" or "|"
            // is taken, so "a|b&c" gives "a". Without either sign the whole text stays.
            host = host.substr(0, host.find_first_of("&|"));
        }
        // With no host found the addresses stay as they are, but the connections below are still
        // set up anew.
        if (!host.empty()) {
            QMBCConnectionManager::SetJYAddress(host.c_str(), -1, true);
            QMBCConnectionManager::SetHQAddress(host.c_str(), -1, true);
            QMBCConnectionManager::SetZXAddress(host.c_str(), -1, true);
        }
        QMBServerListDeal::initGlobalVarable();
        QMBCConnectionManager::InitComm(nullptr, g_nHQPort, true);
        QMBCConnectionManager::InitExchangeComm(nullptr, g_nJYPort, true);
    }
    // Posted last, when the hosts are already settled, because the next screen follows on this
    // message.
    if (firstLaunch) notificationCenter().post(kAppDelegatePostMessage, std::string(kSpeedTestFinished));
}
