// The loader as a listener of the quote connection: connection events,
// answer routing, outstanding requests and the progress box.
#include "market/QMBCDealInitStock.h"

#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBServerListDeal.h"
#include "market/QuoteAnswers.h"
#include "market/QuoteRecords.h"

#include <optional>
#include <utility>

namespace {

constexpr std::uint16_t kDealInitStockRoutingOneMarketInitData = 0x070A;
constexpr std::uint16_t kFirstHostType = 0x0100;
constexpr std::uint16_t kFirstUnroutedType = 0x9000;
constexpr double kProcessBoxTickSeconds = 0.5;
constexpr int kAlignCentre = 1;
constexpr std::uint32_t kDismissAfter2s = 257;
constexpr char kInitFailed[] = "获取初始化数据失败!";

}  // namespace

std::uint32_t QMBCDealInitStock::OnCommNotify(platform::MsgParam, CommNotifyInfo* lParam) {
    if (!lParam) return 0;
    switch (lParam->m_nEvent) {
    case COMM_EVENT_CONNECTED:
        if (m_bPreSendData && !m_pStockBuffer.IsEmpty()) {
            m_bPreSendData = false;
            SendToManager(m_pStockBuffer.data(), m_pStockBuffer.size());
        }
        return static_cast<std::uint32_t>(-1);
    case COMM_EVENT_CONNECT_FAILED:
        if (m_bRequestInit) m_initUnanswered = true;
        markInitRequest(false);
        markBlockRequest(false);
        m_bRequestUserStock = false;
        m_bUserStockORdaPan = 0;
        NowStockInfo.reset();
        return 0;
    case COMM_EVENT_CLOSED:
        if (m_bRequestInit) m_initUnanswered = true;
        markInitRequest(false);
        markBlockRequest(false);
        if (lParam->m_nStage != 0) QMBCConnectionManager::InitComm(nullptr, 0);
        return 0;
    case COMM_EVENT_RECEIVE:
        if (lParam->m_nStage == COMM_STAGE_COMPLETE) routeAnswer(lParam);
        return 0;
    default:
        return 0;
    }
}

void QMBCDealInitStock::routeAnswer(CommNotifyInfo* pSent) {
    // The sender's record keeps its data; ours may point at an inflated
    // block that goes on return. Only the stage word goes back: it hides an
    // answer taken here from the listeners served later.
    CommNotifyInfo answer = *pSent;
    routeOwnAnswer(&answer);
    pSent->m_nStage = answer.m_nStage;
}

void QMBCDealInitStock::routeOwnAnswer(CommNotifyInfo* pInfo) {
    std::unique_ptr<char[]> inflated;
    char* packet = QMBUnZipData(pInfo->m_pData, pInfo, inflated);
    if (!packet) return;
    const std::optional<QuoteAnswerHead> head = ReadQuoteAnswerHead(QuoteAnswerBytes(packet, pInfo->m_nTotal));
    if (!head) return;
    const std::uint16_t type = head->type;
    const std::int32_t key = head->key;

    switch (type) {
    case HQ_COMPOSITE:
        DealCompAsk(platform::MsgParam(0), packet, pInfo);
        break;
    case HQ_INIT_DATA:
    case kDealInitStockRoutingOneMarketInitData:
        onInitDataAnswer(packet, pInfo);
        break;
    case HQ_NEXT_STOCK:
        NetSearchResult(packet, pInfo);
        break;
    case HQ_SERVER_FILE:
        if (WriteServerFile(packet, pInfo->m_nTotal)) onServerFileStored();
        break;
    case HQ_BLOCK_FILE:
        if (key != GetRequesterKey()) break;
        markBlockRequest(false);
        WriteExternDllData(packet, pInfo->m_nTotal);
        LaodSysBlockName(nullptr, true);
        break;
    case HQ_MARKET_INFO:
        DealMarketInfo(packet, pInfo);
        break;
    case HQ_CURRENT_FINANCE:
        WriteServerFile(packet, pInfo->m_nTotal);
        dealCurrentFinanceData();
        break;
    default:
        if (type >= kFirstHostType && type < kFirstUnroutedType) routeHostAnswer(type, packet, pInfo);
        break;
    }
}

void QMBCDealInitStock::onInitDataAnswer(char* pData, CommNotifyInfo* pInfo) {
    if (DealAllInitData(pData, pInfo, m_bRequestInit) < 0) return;
    QMBServerListDeal::SetCount(1);
    if (!m_bRequestInit) return;
    markInitRequest(false);
    // The wait is over: its box goes now rather than at its next check, so
    // that no box hidden under the notice keeps the page's taps and keys.
    dismissAlert();
    AfxOrvMsgBoxEx(std::string("获取初始化数据成功!"), kAlignCentre, kDismissAfter2s);
}

void QMBCDealInitStock::markInitRequest(bool outstanding) {
    if (outstanding) m_initUnanswered = false;
    markOutstanding(m_bRequestInit, m_initTimeout, outstanding, "initial data request unanswered: no longer outstanding",
                    &m_initUnanswered);
}

void QMBCDealInitStock::markBlockRequest(bool outstanding) {
    markOutstanding(m_bRequestBlockInit, m_blockTimeout, outstanding, "block file request unanswered: no longer outstanding");
}

void QMBCDealInitStock::markOutstanding(bool& flag, platform::Timer& timeout, bool outstanding, const char* timedOut,
                                        bool* unanswered) {
    flag = outstanding;
    if (!outstanding) {
        timeout.invalidate();
        return;
    }
    timeout.start(kRequestTimeoutSeconds, false, [&flag, timedOut, unanswered] {
        QMBCMacFilePath::WriteLog(std::string(timedOut));
        flag = false;
        if (unanswered) *unanswered = true;
    });
}

void QMBCDealInitStock::ShowProcessBox() {
    if (m_processBox && m_processBox->isVisible()) return;
    m_processBox = platform::UIAlertView::create("", "正在请求数据...", this, std::string("取消"));
    m_processBox->setShowsActivityIndicator(true);
    m_processBox->show();
    m_processTimer.start(kProcessBoxTickSeconds, true, [this] { dismissAlert(); });
}

void QMBCDealInitStock::dismissAlert() {
    if (m_bRequestInit || m_bRequestBlockInit) return;
    m_processTimer.invalidate();
    if (m_processBox) m_processBox->dismissWithClickedButtonIndex(0, true);
    m_processBox.reset();
    // Without this the box would just vanish, as it does after a success
    // whose own message already went up.
    if (std::exchange(m_initUnanswered, false))
        AfxOrvMsgBoxEx(std::string(kInitFailed), kAlignCentre, kDismissAfter2s);
}

void QMBCDealInitStock::alertView(platform::UIAlertView* alertView, int) {
    if (!m_processBox || alertView != m_processBox.get()) return;
    // The user gave up waiting: a later refresh may ask again.
    m_initUnanswered = false;
    markInitRequest(false);
    markBlockRequest(false);
    m_processTimer.invalidate();
    m_processBox.reset();
}
