// The quote message window as communication client: sending, the requests
// it builds itself, push registration, answer routing and the messages to
// the shown page.
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCHSDisk.h"
#include "core/ByteReader.h"
#include "core/ByteWriter.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFilePath.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBFinanceShow.h"
#include "market/QuoteAnswers.h"
#include "platform/ui/UIViewController.h"

#include <new>
#include <optional>
#include <span>
#include <string>

namespace {

constexpr std::int16_t kOneCodeRequest = 28;
// Together with HQ_FIND_CODE, these two types are dropped by route without a log line, unlike
// answers that are malformed or have lost their requester.
constexpr std::uint16_t kIgnoredAnswer0105 = 0x0105;
constexpr std::uint16_t kIgnoredAnswer020C = 0x020C;
// The two bounds form a half-open range: 0x0100 and 0x8FFF can reach the page object, 0x00FF and
// 0x9000 cannot.
constexpr std::uint16_t kFirstRoutedType = 0x0100;
constexpr std::uint16_t kCommFirstUnroutedType = 0x9000;
constexpr std::uint16_t kNextStockDown = 1, kNextStockUp = 2;
// The requester keys a find-code request carries on the time-share and K-line pages.
constexpr std::int32_t kFindCodeFenShiKey = 0x0301, kFindCodeTechKey = 0x040A;
constexpr char kCancelPushLog[] = "发送清空主推包";
// Times data lost with a connection is asked for again before the window gives up.
constexpr int kAskAgainLimit = 1;

// A zeroed 28-byte request with its length, or none and -1 without memory.
std::unique_ptr<char[]> zeroedRequest(std::int16_t& lRetrun) {
    // The trailing parentheses zero the block, so a builder writes only the fields that differ
    // from zero. The nothrow form returns null instead of throwing, which is what the length of -1
    // reports.
    std::unique_ptr<char[]> packet(new (std::nothrow) char[kOneCodeRequest]());
    lRetrun = packet ? kOneCodeRequest : -1;
    return packet;
}

// A one-code request of one code with the window's 16-bit length.
std::unique_ptr<char[]> oneCodeRequest(std::uint16_t type, std::uint8_t nPackIndex, std::int32_t nKey,
                                       const CodeInfo& privateKey, std::uint16_t nOption, const CodeInfo& code,
                                       std::int16_t& lRetrun) {
    // The shared builder reports a 32-bit length while the window's builders return 16 bits, so
    // the value passes through a local and is narrowed here.
    std::int32_t length = 0;
    std::unique_ptr<char[]> packet = QMBOneCodeRequest(type, nPackIndex, nKey, privateKey, 1, nOption, code, length);
    lRetrun = static_cast<std::int16_t>(length);
    return packet;
}

// The company-data object takes these answers whatever key they carry.
bool takenWithoutKey(std::uint16_t type) { return type == HQ_REALINFO_LIST || type == HQ_REALINFO_CONTENT; }

}  // namespace

// The window whose codes were last registered for push. It is not owned: SendAuotPushData sets it
// once a packet exists, and SendEmptyAutoPush clears it.
QMBCMsgWnd* g_pPushOwner = nullptr;

// ---- Sending ----

int QMBCMsgWnd::SendData(const char* pData, std::int32_t cbBuffer) {
    // Without a manager nothing is sent and the result is 0. The disk object is handed the packet
    // before the manager, and only when there is data.
    if (!m_pCommDataManager) return 0;
    if (g_pHSDisk && pData) g_pHSDisk->startDriverThread(pData, cbBuffer, 1);
    return SendToManager(pData, cbBuffer);
}

// The first argument is ignored, and length and data come in the opposite order from SendData.
int QMBCMsgWnd::SendMessage(std::uint32_t, std::int32_t nLen, const char* pData) { return SendData(pData, nLen); }

// Takes over the packet and frees it on return, so the bytes behind the raw pointer live only as
// long as the SendData call. A null packet or a length of 0 or less is dropped here, which lets
// callers pass on a builder's failure (null, -1) without testing it.
void QMBCMsgWnd::sendBuilt(std::unique_ptr<char[]> packet, std::int32_t nLen) {
    if (packet && nLen > 0) SendData(packet.get(), nLen);
}

void QMBCMsgWnd::RequestData(const StockUserInfo* pStock) {
    // A null stock means the current one. connectionLost relies on this when it repeats the
    // request for whatever is shown.
    if (!m_pPrice) return;
    m_pPrice->RequestData(pStock ? pStock : GetCurrentStock());
}

void QMBCMsgWnd::GetRequestData(const StockUserInfo* pStock, std::uint8_t nPacketIndex, QuotePacketList* ayReqData,
                                QuoteLengthList* ayReqLen, StockPointerList* ayStock) {
    if (m_pPrice) m_pPrice->GetRequestData(pStock, nPacketIndex, ayReqData, ayReqLen, ayStock);
}

void QMBCMsgWnd::RequestTrace(int nDirection) {
    // Only display modes 3 and 15 ask for ticks, the same two modes in which OnLButtonUp turns a
    // vertical swipe into this call. In other modes the call does nothing.
    if (m_ShowNowAndTrace != 3 && m_ShowNowAndTrace != 15) return;
    QMBCBase* fenShi = m_pPrice ? m_pPrice->GetFenshiObj() : nullptr;
    if (fenShi) fenShi->RequestTrace(GetCurrentStock(), nDirection, fenShi->GetTraceCount());
}

// ---- Auto-push ----

bool QMBCMsgWnd::IsCanSendPush() const { return supportAutoPush && g_pDefStyle && g_pDefStyle->m_nAutoPush != 0; }

std::unique_ptr<char[]> QMBCMsgWnd::GetEveryReqData(const std::vector<const CodeInfo*>& ayStock,
                                                    std::uint8_t nPacketIndex, std::uint16_t& lRetLen,
                                                    std::int32_t lLoginSrv) const {
    // The length is cleared before the style test, so a refusal gives both a null packet and
    // length 0. supportAutoPush is not tested here; SendAuotPushData does that through
    // IsCanSendPush.
    lRetLen = 0;
    if (!g_pDefStyle || g_pDefStyle->m_nAutoPush == 0) return nullptr;
    return QMBCCommMsgBase::GetEveryReqData(ayStock, nPacketIndex, lRetLen, lLoginSrv);
}

void QMBCMsgWnd::SendAuotPushData(const CodeList* ayStock) {
    // A null list changes nothing, while an empty list cancels the present registration. Callers
    // must keep the two apart.
    if (!IsCanSendPush() || !ayStock) return;
    if (ayStock->empty()) {
        SendEmptyAutoPush();
        return;
    }
    // These pointers refer to elements of the caller's list, which must stay unchanged until the
    // packet has been built from them.
    std::vector<const CodeInfo*> codes;
    codes.reserve(ayStock->size());
    for (const CodeInfo& code : *ayStock) codes.push_back(&code);
    std::uint16_t length = 0;
    std::unique_ptr<char[]> packet = GetEveryReqData(codes, QMBPacketIndex(1), length, 1);
    // The owner changes only when there is a packet to send, so a failed build leaves the earlier
    // owner in place. It is set before the send, so it already names this window when the first
    // push comes back.
    if (packet && length > 0) g_pPushOwner = this;
    sendBuilt(std::move(packet), length);
}

// The owner is cleared before the packet is built, so it is null afterwards even when memory runs
// out and nothing is sent.
void QMBCMsgWnd::SendEmptyAutoPush() {
    QMBCMacFilePath::WriteLog(kCancelPushLog);
    g_pPushOwner = nullptr;
    std::int16_t length = 0;
    std::unique_ptr<char[]> packet = GetEmptyAutoPush(QMBPacketIndex(1), length);
    sendBuilt(std::move(packet), length);
}

std::unique_ptr<char[]> QMBCMsgWnd::GetEmptyAutoPush(std::uint8_t nPacketIndex, std::int16_t& lRetrun) {
    std::unique_ptr<char[]> packet = zeroedRequest(lRetrun);
    if (!packet) return nullptr;
    // Two bytes of type and one of packet index are written; the other 25 stay zero from
    // zeroedRequest.
    ByteWriter writer(packet.get(), kOneCodeRequest);
    writer.writeU16(HQ_AUTO_PUSH);
    writer.writeU8(nPacketIndex);
    return packet;
}

// ---- Requests built here ----

void QMBCMsgWnd::RequestNextStock(const StockUserInfo* pStock) {
    // Asks for the stock after pStock under the window's own key. route accepts the answer only
    // when it carries that key back, and then passes it on as MSG_NEXT_STOCK. OnMenuMsg comes here
    // when the local stock table has no neighbour to offer.
    if (!pStock) return;
    const CodeInfo code = pStock->m_ciStockCode;
    std::int16_t length = 0;
    std::unique_ptr<char[]> packet = GetWinceFindNextStock(&code, GetKey(), QMBPacketIndex(1), length);
    sendBuilt(std::move(packet), length);
}

// Differs from RequestNextStock only in the direction value. Both answers have the type
// HQ_NEXT_STOCK and take the same path through route.
void QMBCMsgWnd::RequestPrevStock(const StockUserInfo* pStock) {
    if (!pStock) return;
    const CodeInfo code = pStock->m_ciStockCode;
    std::int16_t length = 0;
    std::unique_ptr<char[]> packet = GetWinceFindPrevStock(&code, GetKey(), QMBPacketIndex(1), length);
    sendBuilt(std::move(packet), length);
}

// The key is the caller's, not the window's: route checks that the requester holding it still
// exists before passing the answer on.
void QMBCMsgWnd::RequestCaiWuLiuTong(const CodeInfo* pCode, std::int32_t nKey) {
    if (!pCode) return;
    std::int16_t length = 0;
    std::unique_ptr<char[]> packet = GetCaiWuLiuTong(pCode, nKey, QMBPacketIndex(1), length);
    sendBuilt(std::move(packet), length);
}

void QMBCMsgWnd::FindCode(const CodeInfo* pCode, std::uint32_t nCmd) {
    if (!pCode) return;
    // The command is remembered before the request goes out. The key depends on the shown page,
    // with the time-share test first, and is 0 on any page that is neither time-share nor K-line.
    m_nCmd = nCmd;
    const std::int32_t key = IsFenShiPage() ? kFindCodeFenShiKey : IsTechPage() ? kFindCodeTechKey : 0;
    std::int16_t length = 0;
    std::unique_ptr<char[]> packet = oneCodeRequest(HQ_FIND_CODE, 0, key, CodeInfo{}, 0, *pCode, length);
    sendBuilt(std::move(packet), length);
}

// Shared by the next and previous builders. A null code gives no packet and length -1, which
// sendBuilt then refuses.
std::unique_ptr<char[]> QMBCMsgWnd::GetWinceFindStock(const CodeInfo* pCode, std::int32_t nKey, std::uint16_t nDirect,
                                                      std::uint8_t nPackIndex, std::int16_t& lRetrun) {
    if (!pCode) {
        lRetrun = -1;
        return nullptr;
    }
    // The private key names the market of the search: type 1, no code.
    const CodeInfo searchMarket{1, {}};
    // The direction travels in the option field, and the starting stock is the one requested code.
    return oneCodeRequest(HQ_NEXT_STOCK, nPackIndex, nKey, searchMarket, nDirect, *pCode, lRetrun);
}

std::unique_ptr<char[]> QMBCMsgWnd::GetWinceFindNextStock(const CodeInfo* pCode, std::int32_t nKey,
                                                          std::uint8_t nPackIndex, std::int16_t& lRetrun) {
    return GetWinceFindStock(pCode, nKey, kNextStockDown, nPackIndex, lRetrun);
}

std::unique_ptr<char[]> QMBCMsgWnd::GetWinceFindPrevStock(const CodeInfo* pCode, std::int32_t nKey,
                                                          std::uint8_t nPackIndex, std::int16_t& lRetrun) {
    return GetWinceFindStock(pCode, nKey, kNextStockUp, nPackIndex, lRetrun);
}

std::unique_ptr<char[]> QMBCMsgWnd::GetCaiWuLiuTong(const CodeInfo* pCode, std::int32_t nKey, std::uint8_t nPackIndex,
                                                    std::int16_t& lRetrun) {
    if (!pCode) {
        lRetrun = -1;
        return nullptr;
    }
    // The same code serves as private key and as requested code, with no option set.
    return oneCodeRequest(HQ_FINANCE, nPackIndex, nKey, *pCode, 0, *pCode, lRetrun);
}

std::unique_ptr<char[]> QMBCMsgWnd::GetFinanceData(const CodeInfo* pCode, int nID, std::int32_t nKey,
                                                   std::uint8_t nPackIndex, std::int16_t& lRetrun) {
    std::int32_t length = 0;
    std::unique_ptr<char[]> packet = QMBFinanceShow::GetFinanceData(pCode, nID, nKey, nPackIndex, length);
    lRetrun = static_cast<std::int16_t>(length);
    return packet;
}

// ---- Receiving ----

std::uint32_t QMBCMsgWnd::OnCommNotify(platform::MsgParam, CommNotifyInfo* lParam) {
    if (!lParam) return 0;
    // A closed connection and a failed connect are treated alike, since in both cases awaited data
    // will not come. Other events count only as a completed receive; partial stages are skipped.
    if (lParam->m_nEvent == COMM_EVENT_CLOSED || lParam->m_nEvent == COMM_EVENT_CONNECT_FAILED) {
        connectionLost();
        return 0;
    }
    if (lParam->m_nEvent != COMM_EVENT_RECEIVE || lParam->m_nStage != COMM_STAGE_COMPLETE) return 0;
    // The sender's record stays as it was; ours may point at an inflated block.
    CommNotifyInfo answer = *lParam;
    // Owns the unpacked bytes, if any. It must outlive the call to route, because data may point
    // into it.
    std::unique_ptr<char[]> inflated;
    char* data = QMBUnZipData(answer.m_pData, &answer, inflated);
    if (!data) return 0;
    // The length is read from the copy after unpacking, so that it belongs to the block data
    // points at.
    route(data, answer.m_nTotal, &answer);
    return 0;
}

void QMBCMsgWnd::route(const char* pData, std::int32_t nLen, CommNotifyInfo* pInfo) {
    // The order of the tests below matters: head, composite, ignored types, next stock, type
    // range, and last whether the requester still exists. HQ_NEXT_STOCK is handled before the
    // general path, so it is compared with the window's own key and never reaches the page object
    // from here.
    const std::span<const char> answer = QuoteAnswerBytes(pData, nLen);
    const std::optional<QuoteAnswerHead> head = ReadQuoteAnswerHead(answer);
    if (!head) {
        QMBCMacFilePath::WriteLog("quote answer of " + std::to_string(nLen) + " bytes dropped: shorter than its head");
        return;
    }
    const std::uint16_t type = head->type;
    const std::int32_t key = head->key;

    if (type == HQ_COMPOSITE) {
        // A composite inside a composite is never sent; refusing it also
        // keeps a hostile nesting from running the stack out.
        if (m_bInComposite) {
            QMBCMacFilePath::WriteLog("composite quote answer inside a composite dropped");
            return;
        }
        // The flag covers exactly the time DealCompAsk runs. It has to be lowered afterwards, or
        // each later composite would be refused as nested.
        m_bInComposite = true;
        DealCompAsk(platform::MsgParam(0), const_cast<char*>(pData), pInfo);
        m_bInComposite = false;
        return;
    }
    if (type == kIgnoredAnswer0105 || type == kIgnoredAnswer020C || type == HQ_FIND_CODE) return;
    if (type == HQ_NEXT_STOCK) {
        ByteReader reader(answer.data(), answer.size());
        reader.seek(kQuoteCountAt);
        const std::uint16_t count = reader.readU16();
        // The count is used only after the reader confirms that the answer was long enough to hold
        // it.
        if (!reader.ok()) {
            QMBCMacFilePath::WriteLog("next-stock answer of " + std::to_string(nLen) + " bytes dropped: no count");
            return;
        }
        // Exactly one stock must come back under this window's key. A count of 0 or 2, or an
        // answer to another requester, ends here silently and the page keeps its stock.
        if (count != 1 || key != GetKey()) return;
        reader.seek(kQuoteItemsAt);
        StockInitInfo found{};
        if (!reader.readRecord(found)) {
            QMBCMacFilePath::WriteLog("next-stock answer of " + std::to_string(nLen) + " bytes dropped: no stock record");
            return;
        }
        // found lives on this stack frame, so the receiving page must copy what it wants to keep
        // before OnBackMsg returns.
        OnBackMsg(MSG_NEXT_STOCK, platform::MsgParam(&found), platform::MsgParam(0));
        return;
    }
    if (type < kFirstRoutedType || type >= kCommFirstUnroutedType) return;
    // A page can be gone by the time its answer arrives, so a nonzero key must still have an
    // owner. Key 0 names no requester and passes, as do the two company-data types.
    if (key != 0 && !takenWithoutKey(type) && !platform::RequesterKeys::ownerOf(key)) {
        QMBCMacFilePath::WriteLog("quote answer " + std::to_string(type) + " dropped: requester " +
                                  std::to_string(key) + " is gone");
        return;
    }
    if (m_pPrice) m_pPrice->OnUpdateData(pData, nLen);
}

// ---- Progress and messages ----

QMBProcessBarView* QMBCMsgWnd::processBarView() const { return dynamic_cast<QMBProcessBarView*>(m_pView); }

void QMBCMsgWnd::StarProcess() {
    // The flag is set even without a progress view, because connectionLost decides by the flag and
    // not by what is on screen.
    m_bWaitingForData = true;
    if (QMBProcessBarView* view = processBarView()) view->StarProcessBar(1);
}

void QMBCMsgWnd::StopProcess() {
    m_bWaitingForData = false;
    // The end of a wait also restores the retry allowance, so a later loss may again be answered
    // with a new request.
    m_nAskedAgain = 0;
    if (QMBProcessBarView* view = processBarView()) view->StopProcessBar();
}

void QMBCMsgWnd::connectionLost() {
    // When nothing is awaited, a lost connection needs no action.
    if (!m_bWaitingForData) return;
    // With a limit of 1, the first loss finds 0, raises it to 1 and asks again. A second loss
    // before StopProcess finds 1 and shows the no-data text instead. Without this limit a failing
    // connection would cause endless requests.
    if (m_nAskedAgain >= kAskAgainLimit) {
        QMBCMacFilePath::WriteLog("quote data lost with the connection again: not asked for any more");
        if (QMBProcessBarView* view = processBarView()) view->ShowProcessMessage(kNoDataText);
        return;
    }
    // Counted before the request is made, so a loss reported during the request already counts as
    // the second one.
    ++m_nAskedAgain;
    QMBCMacFilePath::WriteLog("quote data lost with the connection: asked for again");
    // The page object's requests may start the indicator afresh: the text goes on it after them.
    RequestData(nullptr);
    if (QMBProcessBarView* view = processBarView()) view->ShowProcessMessage(kAskingAgainText);
}

void QMBCMsgWnd::OnBackMsg(int nMsg, platform::MsgParam wParam, platform::MsgParam lParam) {
    // Each message ends the wait, even when no page is shown or the shown page takes no messages.
    StopProcess();
    platform::UIViewController* page = g_pCurrentShowVC.get();
    auto* receiver = dynamic_cast<QMBBackMsgPage*>(page);
    if (!receiver) return;
    // The pop-up page gets its view before the message, so its handler can already use it.
    if (nMsg == MSG_HIS_TREND) {
        if (auto* popHis = dynamic_cast<QMBPopHisViewPage*>(page)) popHis->setPopHisView(m_pView);
    }
    receiver->OnBackMsg(nMsg, wParam, lParam);
}
