/*
 * Passes the events of a trade or information connection to two sets of listeners: requests
 * waiting on the connection, then the screens. A complete reply is deciphered and inflated if need
 * be, parsed, and offered to the waiting requests, then to the screens unless one of those settled
 * it. Outgoing text splits into ordinary requests, which SendData checks for money actions, and
 * confirmed money requests, which SendMoney sends with a pass; both end in Transmit. A listener
 * may destroy the dispatcher while it is called, so a lifetime guard is tested before members are
 * used again.
 */
#include "comm/QMBCExchangeComm.h"

#include "comm/ConnectionReports.h"
#include "comm/FrameScanner.h"
#include "comm/Inflate.h"
#include "comm/MoneyActions.h"
#include "comm/MoneyRequest.h"
#include "comm/QMBCDataSocket.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBCSession.h"
#include "comm/TradeCipher.h"
#include "core/ByteReader.h"
#include "core/QMBCMacFilePath.h"
#include "core/QuoteHeader.h"
#include "platform/NotificationCenter.h"

#include <algorithm>
#include <array>
#include <optional>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr double kConnectFailedNoticeSeconds = 0.5;
constexpr double kClosedNoticeSeconds = 1.0;
constexpr char kAutoConnectNotification[] = "QMB_OnAutoConnect";

constexpr std::string_view kZlibMarker = "ZLIB!";
// More than the five marker bytes; only a copy of this many bytes is deciphered to look for the
// marker.
constexpr std::size_t kMarkerPeekBytes = 20;
constexpr std::size_t kJyStreamOffset = 9;  // marker, then the 32-bit inflated length
// A 16-bit type, 2 skipped bytes, the 32-bit packed length and the 32-bit inflated length: 2 + 2 +
// 4 + 4.
constexpr std::size_t kQuoteStreamOffset = 12;

// The size is tested first, so a payload shorter than the marker is not read past its end.
bool startsWithMarker(const char* data, std::size_t size) {
    return size >= kZlibMarker.size() && std::memcmp(data, kZlibMarker.data(), kZlibMarker.size()) == 0;
}

// pNewData becomes the owner and the record merely points into it, so the record's data is valid
// only as long as the caller keeps pNewData. Both counts are set to the new size, so the record
// reads as complete.
void pointAt(CommNotifyInfo* pInfo, std::unique_ptr<char[]>& pNewData, std::unique_ptr<char[]> block,
             std::int32_t size) {
    pNewData = std::move(block);
    pInfo->m_pData = pNewData.get();
    pInfo->m_nTotal = size;
    pInfo->m_nSoFar = size;
}

}  // namespace

void QMBCExchangeComm::Add(CCommMsg* pListener) { m_pObjList.add(pListener); }

void QMBCExchangeComm::Remove(CCommMsg* pListener) { m_pObjList.remove(pListener); }

std::uint32_t QMBCExchangeComm::OnCommNotify(platform::MsgParam, CommNotifyInfo* lParam) {
    if (!lParam) return 0;
    switch (lParam->m_nEvent) {
    case COMM_EVENT_CONNECT_FAILED:
    case COMM_EVENT_CLOSED: {
        // Leaving here also skips the auto-connect timer, since a new connection is already taking
        // this one's place.
        if (lParam->m_nStage == COMM_STAGE_REPLACED) {
            // A new connection was forced in its place: only what waited on
            // this one ends; the screens' requests go on the new one.
            m_waiting.forEach([&](CCommMsg& waiting) { waiting.OnConnectionLost(*lParam, IsInfoComm()); });
            break;
        }
        // Started before any listener runs, while this object is certain to exist.
        scheduleAutoConnect(lParam->m_nEvent == COMM_EVENT_CLOSED ? kClosedNoticeSeconds
                                                                  : kConnectFailedNoticeSeconds);
        const auto lost = [&](CCommMsg& listener) { listener.OnCommNotify(platform::MsgParam(0), lParam); };
        const platform::Lifetime::Guard guard(m_life);
        // What waited to be sent is dropped first: the confirmed requests
        // say their own words, the screens' requests are said once below.
        bool said = false;
        // Unlike a short-circuit "or", |= still calls OnConnectionLost on every listener after one
        // has answered true.
        m_waiting.forEach([&](CCommMsg& waiting) { said |= waiting.OnConnectionLost(*lParam, IsInfoComm()); });
        bool dropped = false;
        if (guard.alive())
            m_pObjList.forEach([&](CCommMsg& screen) { dropped |= screen.OnConnectionLost(*lParam, IsInfoComm()); });
        // Screens hear of the loss only after their unsent requests were dropped.
        if (guard.alive()) m_pObjList.forEach(lost);
        // A close asked for (a logout, a new address) is no failure to report.
        const bool failure = lParam->m_nStage != 0;
        // One report covers all screens: if three of them dropped requests it is made once, and
        // not at all if a waiting request has already told the user.
        if (guard.alive() && dropped && !said && failure) connectionReports().RequestsNotSent(IsInfoComm());
        break;
    }
    case COMM_EVENT_CONNECTED: {
        // This report is dropped, not queued. Passing it on would make listeners send on a session
        // that is not up yet; the connection's own report follows.
        if (Readiness() == SendReadiness::Connecting) {
            QMBCMacFilePath::WriteLog("connected report held back: the session is still connecting");
            break;
        }
        const auto up = [&](CCommMsg& listener) { listener.OnRequestData(platform::MsgParam(0), lParam); };
        const platform::Lifetime::Guard guard(m_life);
        // Waiting requests go first, ahead of whatever the screens ask for on the new connection.
        m_waiting.forEach(up);
        if (guard.alive()) m_pObjList.forEach(up);
        break;
    }
    case COMM_EVENT_RECEIVE:
        // Records of a reply still in progress are ignored.
        if (lParam->m_nStage == COMM_STAGE_COMPLETE) receiveReply(lParam);
        break;
    default:
        break;
    }
    return 0;
}

int QMBCExchangeComm::SendData(const char* pData, std::int32_t cbBuffer) {
    const std::string_view text(pData ? pData : "", pData && cbBuffer > 0 ? static_cast<std::size_t>(cbBuffer) : 0);
    // Money actions are recognised in the text itself, so one passed to the ordinary send is
    // stopped here. It answers -1, which callers can tell from the 0 of a missing connection.
    if (const std::optional<QMBMoneyAction> money = QMBMoneyActionIn(text)) {
        QMBCMacFilePath::WriteLog("request not sent: " + std::string(money->what) + " without its confirmation");
        connectionReports().MoneyRequestRefused(money->action);
        return -1;
    }
    return Transmit(pData, cbBuffer, nullptr);
}

int QMBCExchangeComm::SendMoney(const QMBMoneyRequest& request) {
    if (request.IsEmpty()) return 0;
    // Goes straight to Transmit, because SendData would refuse this text. The pass lives on the
    // stack and is valid only during the call.
    const QMBMoneyPass pass;
    return Transmit(request.m_text.data(), static_cast<std::int32_t>(request.m_text.size()), &pass);
}

int QMBCExchangeComm::Transmit(const char* pData, std::int32_t cbBuffer, const QMBMoneyPass* pass) {
    // The base class is named explicitly: a plain SendData would call this class's own version,
    // which calls Transmit again without end.
    return pass ? SendMoneyData(pData, cbBuffer, *pass) : QMBCCommMsgBase::SendData(pData, cbBuffer);
}

void QMBCExchangeComm::SetCommToken(const QMBCJyDataParse* pParse) {
    if (pParse) pParse->SetCommToken();
}

void QMBCExchangeComm::OnAutoConnect() { platform::notificationCenter().post(kAutoConnectNotification); }

void QMBCExchangeComm::scheduleAutoConnect(double seconds) {
    // Spent timers are cleared at the next scheduling and not in their own callback, which would
    // destroy a timer while it runs. Timers still pending are kept, so two losses close together
    // each post their notification.
    m_autoConnectTimers.remove_if([](const platform::Timer& timer) { return !timer.isValid(); });
    m_autoConnectTimers.emplace_back().start(seconds, false, [this] { OnAutoConnect(); });
}

void QMBCExchangeComm::receiveReply(CommNotifyInfo* lParam) {
    bFirstSucc = true;
    // The screens get a record of their own: the sender's must not be left
    // pointing at the inflated block once it is gone.
    CommNotifyInfo reply = *lParam;
    std::unique_ptr<char[]> inflated;
    // Only the copied record is repointed, but its data pointer is the sender's, so an enciphered
    // payload is deciphered in the sender's buffer.
    if (!QMBUnZipJYData(&reply, inflated)) {
        // A reply that cannot be trusted ends the connection; the next
        // request makes a new one.
        if (reply.m_pSocket && reply.m_pSocket->m_pSession) reply.m_pSocket->m_pSession->OnSessionEnd();
        return;
    }

    // The parse and the inflated block are local, so listeners may use them only during the call
    // and must copy what they keep.
    QMBCJyDataParse parse;
    parse.Execute(&reply);
    parse.SetCommToken();

    // The key decides the route: a reply without one, or with an empty one, goes to no listener
    // and is reported as unclaimed.
    const std::shared_ptr<QMBCHqDataBuffer> key = parse.GetByName("IphoneKey");
    if (key && !key->IsEmpty()) {
        // A request that went hears its answer first, so it waits no more
        // whatever the screen does with it; an answer its service settles
        // (says itself) is no screen's.
        const platform::Lifetime::Guard guard(m_life);
        bool settled = false;
        m_waiting.forEach([&](CCommMsg& waiting) {
            // Once one request has settled the reply, the remaining ones are passed over.
            if (!settled) settled = waiting.OnCommNotify(platform::MsgParam(&parse), &reply) == kReplySettled;
        });
        if (guard.alive() && !settled)
            m_pObjList.forEach([&](CCommMsg& screen) { screen.OnCommNotify(platform::MsgParam(&parse), &reply); });
        return;
    }
    connectionReports().UnclaimedReply(parse, IsInfoComm());
}

// Has three outcomes: the record unchanged when the payload is empty or not compressed, the record
// pointing at the inflated block, or null when the payload is marked as compressed but does not
// inflate. Callers must treat null as a bad reply.
CommNotifyInfo* QMBUnZipJYData(CommNotifyInfo* pInfo, std::unique_ptr<char[]>& pNewData) {
    pNewData.reset();
    if (!pInfo || !pInfo->m_pData || pInfo->m_nTotal <= 0) return pInfo;
    char* const payload = pInfo->m_pData;
    const std::size_t total = static_cast<std::size_t>(pInfo->m_nTotal);

    if (!startsWithMarker(payload, total)) {
        std::array<char, kMarkerPeekBytes> peek{};
        const std::size_t peekBytes = std::min(total, kMarkerPeekBytes);
        std::memcpy(peek.data(), payload, peekBytes);
        // Tried on a copy, because a reply without the marker must go back untouched. This relies
        // on a stream cipher, where the first bytes decipher the same whatever the total length.
        RC5(peek.data(), static_cast<std::int32_t>(peekBytes));
        if (!startsWithMarker(peek.data(), peekBytes)) return pInfo;
        RC5(payload, pInfo->m_nTotal);
    }

    ByteReader reader(payload, total);
    reader.skip(kZlibMarker.size());
    const std::int32_t size = reader.readI32();
    std::unique_ptr<char[]> block;
    // ok() fails for fewer than 9 bytes, which also keeps the subtraction from wrapping. A reply
    // of 109 bytes hands over 100, starting at offset 9.
    if (reader.ok()) block = InflateExactly(payload + kJyStreamOffset, total - kJyStreamOffset, size);
    if (!block) {
        QMBCMacFilePath::WriteLog("compressed reply of " + std::to_string(total) +
                                  " bytes refused: it does not inflate to its stated " + std::to_string(size) +
                                  " bytes");
        return nullptr;
    }
    pointAt(pInfo, pNewData, std::move(block), size);
    return pInfo;
}

// Returns pData itself when the answer is not wrapped, the inflated bytes owned by pNewData when
// it is, and null when it is refused. The record changes only on success.
char* QMBUnZipData(char* pData, CommNotifyInfo* pInfo, std::unique_ptr<char[]>& pNewData) {
    pNewData.reset();
    if (!pData || !pInfo) return nullptr;
    const std::size_t total = pInfo->m_nTotal > 0 ? static_cast<std::size_t>(pInfo->m_nTotal) : 0;
    ByteReader reader(pData, total);
    // An answer too short to hold a type is also returned as it came.
    if (reader.readU16() != HQ_ZIP_DATA || !reader.ok()) return pData;

    reader.skip(2);
    const std::int32_t packed = reader.readI32();
    const std::int32_t size = reader.readI32();
    std::unique_ptr<char[]> block;
    // The packed length comes from the answer, so it is held against the bytes really there: with
    // 112 bytes in all, 100 remain after the head and a stated 101 is refused.
    if (reader.ok() && packed > 0 && size > 0 && static_cast<std::size_t>(packed) <= reader.remaining())
        block = InflateExactly(pData + kQuoteStreamOffset, static_cast<std::size_t>(packed), size);
    if (!block) {
        QMBCMacFilePath::WriteLog("compressed quote answer of " + std::to_string(total) + " bytes refused: " +
                                  std::to_string(packed) + " bytes do not inflate to its stated " +
                                  std::to_string(size) + " bytes");
        return nullptr;
    }
    // One wrapper only: whoever inflated this answer is the last to do so.
    if (ByteReader(block.get(), static_cast<std::size_t>(size)).readU16() == HQ_ZIP_DATA) {
        QMBCMacFilePath::WriteLog("compressed quote answer of " + std::to_string(total) +
                                  " bytes refused: it inflates to another compressed answer");
        return nullptr;
    }
    pointAt(pInfo, pNewData, std::move(block), size);
    return pNewData.get();
}

// Despite its name this applies RC4, where enciphering and deciphering are the same operation,
// done in place.
void RC5(char* pData, std::int32_t nLen) { RC4(pData, nLen); }
