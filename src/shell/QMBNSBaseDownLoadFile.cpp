/*
 * Takes one download at a time from queueing to its end notice. RequestFile stores the name and
 * opens the information connection, OnRequestData sends when the dispatcher asks, and OnCommNotify
 * picks out the answer. Two members hold the state: m_bSendingData means queued, and an m_nReqno
 * of 0 or more means sent and unanswered. The constructor does not register the object with the
 * dispatcher: AddAndRemoveComm(true) does, and the destructor takes it off again.
 */
#include "shell/QMBNSBaseDownLoadFile.h"

#include "comm/ConnectionReports.h"
#include "comm/InfoRequestRecords.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/ReplyCells.h"

#include <cstring>
#include <string_view>

QMBNSBaseDownLoadFile::QMBNSBaseDownLoadFile()
    : m_strDownFile(std::make_shared<QMBCHqDataBuffer>()),
      m_strFileType(std::make_shared<QMBCHqDataBuffer>()),
      m_strFileContetn(std::make_shared<QMBCHqDataBuffer>()) {
    AddObject(m_strDownFile);
    AddObject(m_strFileType);
    AddObject(m_strFileContetn);
}

QMBNSBaseDownLoadFile::~QMBNSBaseDownLoadFile() { AddAndRemoveComm(false); }

void QMBNSBaseDownLoadFile::AddAndRemoveComm(bool bAdd) {
    // Without a dispatcher the call is not made up later, so registering has to wait until one
    // exists.
    if (!g_pExchangeCommZX) return;
    if (bAdd) g_pExchangeCommZX->Add(this);
    else g_pExchangeCommZX->Remove(this);
}

void QMBNSBaseDownLoadFile::RequestFile(const QMBCHqDataBuffer* pFile, const QMBCHqDataBuffer* pType) {
    // An empty name returns before anything changes, so a request already under way goes on.
    if (!pFile || pFile->GetLength() <= 0) return;
    if (pType) m_strFileType->Copy(pType);
    else m_strFileType->Empty();
    m_strDownFile->Copy(pFile);
    // The new request stands alone: the end notice of an earlier reply would
    // take the owner off the dispatcher before its answer, and a late reply
    // to the earlier request would be taken for it before it is sent.
    m_endTimer.invalidate();
    m_answerTimer.invalidate();
    m_nReqno = -1;
    m_bSendingData = true;
    QMBCConnectionManager::InitExchangeCommZX(nullptr, 0, false);
    if (QMBNSBaseDownLoadFileDelegate* d = m_delegate.get()) d->BQNSBaseDownLoadFileBegin(this);
}

std::uint32_t QMBNSBaseDownLoadFile::OnRequestData(platform::MsgParam, CommNotifyInfo* lParam) {
    if (!m_bSendingData) return 0;
    m_bSendingData = false;
    if (!g_pExchangeCommZX) return 0;
    // The zeroed struct and the byte held back below keep the name terminated: a field of n bytes
    // takes at most n - 1, and a longer name is cut.
    DownLoadFileData data{};
    data.m_nKey = RequesterKey();
    const std::int32_t n = std::min<std::int32_t>(m_strDownFile->GetLength(), sizeof data.m_fileName - 1);
    if (n > 0) std::memcpy(data.m_fileName, m_strDownFile->data(), static_cast<std::size_t>(n));
    // The content buffer also serves to build the request; it is emptied again after the send so
    // that fileContent() does not show request bytes.
    m_strFileContetn->Empty();
    m_nReqno = -1;
    // Not logged: the common header carries the login token.
    const bool sent = QMBExchangeDealRequest::DownLoadFile(&data, m_strFileContetn.get()) > 0 &&
                      g_pExchangeCommZX->SendData(m_strFileContetn->data(), m_strFileContetn->GetLength()) > 0;
    m_strFileContetn->Empty();
    if (!sent) {
        // No reply will come: the owner's progress ends, and the trader is told.
        std::shared_ptr<QMBNSBaseDownLoadFile> keep = weak_from_this().lock();
        connectionReports().RequestsNotSent(true);
        StopProcesserBar();
        return 0;
    }
    m_nReqno = QMBExchangeDealRequest::LastReqno();
    m_nSentAttempt = lParam ? lParam->m_nAttempt : 0;
    m_answerTimer.start(kAnswerLimitSeconds, false, [this] { GiveUp(kNoAnswerMessage); });
    return 0;
}

std::uint32_t QMBNSBaseDownLoadFile::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) {
    auto* reply = wParam.as<QMBCJyDataParse>();
    if (!reply) {
        // The connection the request went on closed: its answer will not come.
        const bool lost = lParam && (lParam->m_nEvent == COMM_EVENT_CLOSED || lParam->m_nEvent == COMM_EVENT_CONNECT_FAILED);
        if (!lost || m_nReqno < 0) return 0;
        // A request sent on attempt 3 survives the close of attempt 2; a zero on either side means
        // unknown, and the close then counts as its own.
        if (m_nSentAttempt != 0 && lParam->m_nAttempt != 0 && lParam->m_nAttempt != m_nSentAttempt) return 0;
        // A close asked for (a logout, a new address) ends the wait without a word.
        if (lParam->m_nStage == 0) {
            m_nReqno = -1;
            m_answerTimer.invalidate();
            std::shared_ptr<QMBNSBaseDownLoadFile> keep = weak_from_this().lock();
            StopProcesserBar();
            return 0;
        }
        GiveUp(kConnectionLostMessage);
        return 0;
    }
    if (!reply->IsIphoneKey(RequesterKey())) return 0;
    const std::shared_ptr<QMBCHqDataBuffer> number = reply->GetByName("Reqno");
    // With request 12 out, a reply numbered 11 is left alone, and so is a second 12, since the
    // number is -1 by then.
    if (m_nReqno < 0 || !number || !number->IsValid() || reply->GetReqno() != m_nReqno) return 0;
    // One reply answers the request.
    m_nReqno = -1;
    m_answerTimer.invalidate();
    // The delegate may let go of the last reference inside a notice; this one keeps the object
    // alive until the method returns.
    std::shared_ptr<QMBNSBaseDownLoadFile> keep = weak_from_this().lock();
    bool delivered = false;
    if (reply->GetErrorNo() >= 0) {
        const std::shared_ptr<QMBCHqDataBuffer> action = reply->GetByName("Action");
        const bool isDownload = action && action->data() && QMBExchangeDealRequest::IsDownLoadFile(action->data());
        const QMBCHqDataBuffer& grid = reply->m_strGridData;
        // A file is bytes: a film or an archive may well begin with a zero.
        if (isDownload && grid.data() && grid.GetLengthMem() > 0) {
            m_strFileContetn->Empty();
            m_strFileContetn->Copy(&grid);
            OnDownLoadFile();
            delivered = true;
        }
    }
    // A reply without an error but of another action, or with an empty grid, fails with an empty
    // reason.
    if (!delivered) Failed(reply->GetErrorNo() < 0 ? replycells::shownText(*reply, "ErrorMessage") : std::string());
    ScheduleEnd();
    return 1;
}

// Deals only with a request still queued; one already sent is ended by OnCommNotify or the answer
// timer.
bool QMBNSBaseDownLoadFile::OnConnectionLost(const CommNotifyInfo&, bool infoConnection) {
    if (!infoConnection || !m_bSendingData) return false;
    m_bSendingData = false;
    m_endTimer.invalidate();
    std::shared_ptr<QMBNSBaseDownLoadFile> keep = weak_from_this().lock();
    StopProcesserBar();
    return true;
}

void QMBNSBaseDownLoadFile::GiveUp(const char* why) {
    // Whichever of the time limit and the lost connection comes first resets the number, so the
    // other finds nothing to report.
    if (m_nReqno < 0) return;
    m_nReqno = -1;
    m_answerTimer.invalidate();
    std::shared_ptr<QMBNSBaseDownLoadFile> keep = weak_from_this().lock();
    Failed(why);
    StopProcesserBar();
}

void QMBNSBaseDownLoadFile::Failed(const std::string& why) {
    if (QMBNSBaseDownLoadFileDelegate* d = m_delegate.get()) d->BQNSBaseDownLoadFileFailed(this, why);
}

void QMBNSBaseDownLoadFile::ScheduleEnd() {
    std::shared_ptr<QMBNSBaseDownLoadFile> keep = weak_from_this().lock();
    // The callback carries a shared reference, so a downloader released after its reply still
    // lives to give the end notice.
    m_endTimer.start(kEndDelay, false, [this, keep] { StopProcesserBar(); });
}

void QMBNSBaseDownLoadFile::OnDownLoadFile() {
    // The delegate gets the downloader's own buffers and must copy what it wants to keep, since
    // the next request overwrites them.
    if (QMBNSBaseDownLoadFileDelegate* d = m_delegate.get())
        d->BQNSBaseDownLoadFileContent(this, m_strFileContetn.get(), m_strFileType.get());
}

void QMBNSBaseDownLoadFile::StopProcesserBar() {
    if (QMBNSBaseDownLoadFileDelegate* d = m_delegate.get()) d->BQNSBaseDownLoadFileEnd(this);
}
