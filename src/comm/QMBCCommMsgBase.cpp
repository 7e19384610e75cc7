/*
 * Binds a client to a connection manager, sends through that manager's current session, and packs
 * several quote requests into one packet or splits such an answer again. SendData asks
 * GetCommDataManager for the manager, then the manager for its session, and answers 0 when either
 * is missing. GetUnionPack and DealCompAsk share one layout: a 16-byte head, a 16-bit count, that
 * many 16-bit lengths, then the packets back to back. Split answers go to the virtual
 * OnCommNotify, which a derived client overrides to receive them.
 */
#include "comm/QMBCCommMsgBase.h"

#include "comm/QMBCSession.h"
#include "core/ByteReader.h"
#include "core/ByteWriter.h"
#include "core/QMBCMacFilePath.h"
#include "core/QuoteHeader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace {

constexpr std::size_t kCompositeHeadBytes = 18;  // 16-byte head, then the count
constexpr int kMaxPackedLength = std::numeric_limits<std::int16_t>::max();

// The trailing parentheses zero the bytes. A failed allocation gives an empty pointer instead of
// throwing, so callers must test the result.
std::unique_ptr<char[]> zeroBlock(std::size_t size) {
    return std::unique_ptr<char[]>(new (std::nothrow) char[size]());
}

}  // namespace

QMBCCommMsgBase::~QMBCCommMsgBase() {
    // The manager may be destroyed before its clients; its lifetime watch then yields none and
    // there is no list left to leave.
    if (QMBCCommMsgBase* manager = GetCommDataManager()) manager->Remove(this);
}

void QMBCCommMsgBase::Add(CCommMsg*) {}

void QMBCCommMsgBase::Remove(CCommMsg*) {}

std::uint32_t QMBCCommMsgBase::OnCommNotify(platform::MsgParam, CommNotifyInfo*) { return 0; }

// Works in two passes, so that no packet is delivered unless all of them fit. With two packets of
// 10 and 20 bytes the count is at offset 16, the lengths at 18 and 20, and the packets at 22 and
// 32, so at least 52 bytes are needed; bytes after the last packet are ignored.
int QMBCCommMsgBase::DealCompAsk(platform::MsgParam wParam, char* pHead, CommNotifyInfo* pInfo2) {
    (void)wParam;
    if (!pHead || !pInfo2 || pInfo2->m_nTotal <= 0) return 0;
    ByteReader reader(pHead, static_cast<std::size_t>(pInfo2->m_nTotal));
    reader.skip(16);
    const std::int16_t count = reader.readI16();
    if (!reader.ok() || count <= 0) return 0;

    std::vector<std::int32_t> lengths;
    lengths.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) lengths.push_back(reader.readI16());
    std::vector<std::span<const char>> packets;
    packets.reserve(lengths.size());
    for (std::int32_t length : lengths) {
        // A negative length would turn into a huge size in the cast. Stopping here leaves fewer
        // packets than lengths, which the check below refuses.
        if (length < 0) break;
        packets.push_back(reader.readBytes(static_cast<std::size_t>(length)));
    }
    if (!reader.ok() || packets.size() != lengths.size()) {
        QMBCMacFilePath::WriteLog("composite answer dropped: its lengths do not match its " +
                                  std::to_string(pInfo2->m_nTotal) + " bytes");
        return 0;
    }

    // Copied out before the first delivery, so the loop does not depend on what a handler does
    // with the caller's record.
    const std::int32_t kind = pInfo2->m_nMsgType;
    QMBCDataSocket* const socket = pInfo2->m_pSocket;
    const std::int32_t event = pInfo2->m_nEvent;
    const std::uint64_t attempt = pInfo2->m_nAttempt;
    for (const std::span<const char>& packet : packets) {
        CommNotifyInfo info;
        info.m_nMsgType = kind;
        info.m_pSocket = socket;
        info.m_nEvent = event;
        info.m_nStage = COMM_STAGE_COMPLETE;
        info.m_nTotal = static_cast<std::int32_t>(packet.size());
        info.m_nSoFar = info.m_nTotal;
        // The span is read-only but the record wants a writable pointer, so it is rebuilt from
        // pHead. It points into the caller's buffer, so a packet lives no longer than that buffer.
        info.m_pData = pHead + (packet.data() - pHead);
        info.m_nAttempt = attempt;
        OnCommNotify(platform::MsgParam(0), &info);
    }
    return 0;
}

void QMBCCommMsgBase::SetCommDataManager(QMBCCommMsgBase* pManager) {
    m_pCommDataManager = pManager;
    // The pointer and its watch are set together and before Add, so a manager that calls back
    // while registering already finds the binding. A client bound elsewhere must call
    // RemoveCommDataManager first, as only the new manager is told here.
    m_managerLife = pManager ? pManager->m_lifetime.watch() : platform::LifetimeWatch();
    if (m_pCommDataManager) m_pCommDataManager->Add(this);
}

void QMBCCommMsgBase::RemoveCommDataManager() {
    if (QMBCCommMsgBase* manager = GetCommDataManager()) manager->Remove(this);
    m_pCommDataManager = nullptr;
    m_managerLife = {};
}

QMBCCommMsgBase* QMBCCommMsgBase::GetCommDataManager() const {
    return m_managerLife.alive() ? m_pCommDataManager : nullptr;
}

int QMBCCommMsgBase::SendData(const char* pData, std::int32_t cbBuffer) {
    QMBCCommMsgBase* manager = GetCommDataManager();
    if (!manager) return 0;
    QMBCSession* session = manager->GetCommSession();
    return session ? session->Send(pData, cbBuffer) : 0;
}

int QMBCCommMsgBase::SendMoneyData(const char* pData, std::int32_t cbBuffer, const QMBMoneyPass& pass) {
    QMBCCommMsgBase* manager = GetCommDataManager();
    if (!manager) return 0;
    QMBCSession* session = manager->GetCommSession();
    return session ? session->Send(pData, cbBuffer, pass) : 0;
}

int QMBCCommMsgBase::SendToManager(const char* pData, std::int32_t cbBuffer) {
    // Calls the manager's own override of SendData, whereas SendData above goes straight to the
    // manager's session.
    return m_pCommDataManager ? m_pCommDataManager->SendData(pData, cbBuffer) : 0;
}

QMBCCommMsgBase::SendReadiness QMBCCommMsgBase::Readiness() {
    QMBCCommMsgBase* manager = GetCommDataManager();
    QMBCSession* session = manager ? manager->GetCommSession() : nullptr;
    if (!session) return SendReadiness::Closed;
    // Asked before IsConnecting, so a session that can already send, such as a tunnel, counts as
    // ready whatever its connect state.
    if (session->CanSendNow()) return SendReadiness::Now;
    return session->IsConnecting() ? SendReadiness::Connecting : SendReadiness::Closed;
}

std::uint64_t QMBCCommMsgBase::ConnectionAttempt() {
    QMBCCommMsgBase* manager = GetCommDataManager();
    QMBCSession* session = manager ? manager->GetCommSession() : nullptr;
    return session ? session->Serial() : 0;
}

bool QMBCCommMsgBase::OrvCompareCode(const CodeInfo* pSrc, const CodeInfo* pDes) const {
    if (!pSrc || !pDes || pSrc->m_cCodeType != pDes->m_cCodeType) return false;
    // A code may fill its array without a terminating zero, so the length is bounded by the array.
    // Only the first code sets the length, so the order of the arguments matters: "ab" matches
    // "ABC", but "ABC" does not match "ab".
    const std::size_t length = strnlen(pSrc->m_cCode, sizeof(pSrc->m_cCode));
    for (std::size_t i = 0; i < length; ++i) {
        // std::tolower is undefined for negative values, which a plain char can hold.
        const auto a = static_cast<unsigned char>(pSrc->m_cCode[i]);
        const auto b = static_cast<unsigned char>(pDes->m_cCode[i]);
        if (std::tolower(a) != std::tolower(b)) return false;
    }
    return true;
}

bool QMBCCommMsgBase::IsInStockArray(const CodeInfo* pCode, const std::vector<const CodeInfo*>& ayStock) const {
    if (!pCode) return false;
    return std::any_of(ayStock.begin(), ayStock.end(),
                       [&](const CodeInfo* other) { return OrvCompareCode(pCode, other); });
}

int QMBCCommMsgBase::GetEveryCodeAy(const std::vector<const CodeInfo*>& aySrc,
                                    std::vector<const CodeInfo*>& ayCurStock, std::int32_t) const {
    // Each code is checked against the growing result, so repeats within aySrc are dropped too and
    // the first one keeps its place. The pointers are stored, not the codes, so the caller's
    // records must outlive ayCurStock.
    for (const CodeInfo* code : aySrc) {
        if (code && !IsInStockArray(code, ayCurStock)) ayCurStock.push_back(code);
    }
    return static_cast<int>(ayCurStock.size());
}

std::unique_ptr<char[]> QMBCCommMsgBase::GetEveryReqData(const std::vector<const CodeInfo*>& ayStock,
                                                         std::uint8_t nPacketIndex, std::uint16_t& lRetLen,
                                                         std::int32_t lLoginSrv) const {
    lRetLen = 0;
    std::vector<const CodeInfo*> codes;
    GetEveryCodeAy(ayStock, codes, lLoginSrv);
    const std::size_t size = sizeof(AskData) + sizeof(CodeInfo) * codes.size();
    // The 16-bit total is the tighter limit: 8188 codes take 28 + 8 * 8188 = 65532 bytes and fit,
    // while 8189 would take 65540.
    if (codes.size() > std::size_t(kMaxPackedLength) || size > std::numeric_limits<std::uint16_t>::max()) {
        QMBCMacFilePath::WriteLog("automatic push request of " + std::to_string(codes.size()) +
                                  " codes does not fit its length");
        return nullptr;
    }
    std::unique_ptr<char[]> block = zeroBlock(size);
    if (!block) return nullptr;
    ByteWriter writer(block.get(), size);
    writer.writeU16(HQ_AUTO_PUSH);
    writer.writeU8(nPacketIndex);
    writer.writeU8(0);   // operator byte
    writer.writeI32(0);  // requester key
    writer.writeZeros(sizeof(HSPrivateKey));
    // The count must equal the number of records written below, so it comes from the list without
    // duplicates and not from ayStock.
    writer.writeI16(static_cast<std::int16_t>(codes.size()));
    writer.writeU16(0);  // option
    for (const CodeInfo* code : codes) writer.writeRecord(*code);
    lRetLen = static_cast<std::uint16_t>(size);
    return block;
}

std::unique_ptr<char[]> QMBCCommMsgBase::GetUnionPack(std::vector<std::unique_ptr<char[]>>& ayReq,
                                                      std::vector<std::int32_t>& ayReqLen,
                                                      std::int32_t& nLen) const {
    const std::size_t count = ayReq.size();
    if (count == 0 || ayReqLen.size() != count || count > std::size_t(kMaxPackedLength)) return nullptr;
    // Packets of 52 and 28 bytes give 18 + 4 + 80 = 102 bytes, with the packets at offsets 22 and
    // 74.
    std::size_t size = kCompositeHeadBytes + 2 * count;
    // All lengths are checked before anything is allocated or released, so a refusal leaves the
    // caller's packets whole.
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t length = ayReqLen[i];
        if (length < 0 || length > kMaxPackedLength || (length > 0 && !ayReq[i])) {
            QMBCMacFilePath::WriteLog("composite request refused: packet " + std::to_string(i) +
                                      " has length " + std::to_string(length));
            return nullptr;
        }
        size += static_cast<std::size_t>(length);
    }
    std::unique_ptr<char[]> block = zeroBlock(size);
    if (!block) return nullptr;
    ByteWriter writer(block.get(), size);
    writer.writeU16(HQ_COMPOSITE);
    writer.writeZeros(14);
    writer.writeI16(static_cast<std::int16_t>(count));
    for (std::int32_t length : ayReqLen) writer.writeI16(static_cast<std::int16_t>(length));
    for (std::size_t i = 0; i < count; ++i) {
        writer.writeBytes(ayReq[i].get(), static_cast<std::size_t>(ayReqLen[i]));
        // Each packet is freed once copied, so memory use falls as the copy goes on.
        ayReq[i].reset();
    }
    ayReq.clear();
    ayReqLen.clear();
    // The cast cannot overflow: the largest count and lengths give 18 + 2 * 32767 + 32767 * 32767
    // = 1073741841, below the 32-bit limit.
    nLen = static_cast<std::int32_t>(size);
    return block;
}

void QMBCCommMsgBase::Disconnect() {
    if (QMBCCommMsgBase* manager = GetCommDataManager()) manager->Disconnect();
}

// A client that does not override this has no session, so whoever is bound to it gets 0 from
// SendData and Closed from Readiness.
QMBCSession* QMBCCommMsgBase::GetCommSession() { return nullptr; }
