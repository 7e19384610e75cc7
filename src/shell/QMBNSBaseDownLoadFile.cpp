#include "shell/QMBNSBaseDownLoadFile.h"

#include "comm/InfoRequestRecords.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"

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
    if (!g_pExchangeCommZX) return;
    if (bAdd) g_pExchangeCommZX->Add(this);
    else g_pExchangeCommZX->Remove(this);
}

void QMBNSBaseDownLoadFile::RequestFile(const QMBCHqDataBuffer* pFile, const QMBCHqDataBuffer* pType) {
    if (!pFile || pFile->GetLength() <= 0) return;
    if (pType) m_strFileType->Copy(pType);
    else m_strFileType->Empty();
    m_strDownFile->Copy(pFile);
    // The new request stands alone: the end notice of an earlier reply would
    // take the owner off the dispatcher before its answer, and a late reply
    // to the earlier request would be taken for it before it is sent.
    m_endTimer.invalidate();
    m_nReqno = -1;
    m_bSendingData = true;
    QMBCConnectionManager::InitExchangeCommZX(nullptr, 0, false);
    if (QMBNSBaseDownLoadFileDelegate* d = m_delegate.get()) d->BQNSBaseDownLoadFileBegin(this);
}

std::uint32_t QMBNSBaseDownLoadFile::OnRequestData(platform::MsgParam, CommNotifyInfo*) {
    if (!m_bSendingData) return 0;
    if (g_pExchangeCommZX) {
        DownLoadFileData data{};
        data.m_nKey = RequesterKey();
        const std::int32_t n = std::min<std::int32_t>(m_strDownFile->GetLength(), sizeof data.m_fileName - 1);
        if (n > 0) std::memcpy(data.m_fileName, m_strDownFile->data(), static_cast<std::size_t>(n));
        m_strFileContetn->Empty();
        m_nReqno = -1;
        // Not logged: the common header carries the login token.
        if (QMBExchangeDealRequest::DownLoadFile(&data, m_strFileContetn.get()) > 0 &&
            g_pExchangeCommZX->SendData(m_strFileContetn->data(), m_strFileContetn->GetLength()) > 0)
            m_nReqno = QMBExchangeDealRequest::LastReqno();
        else
            ScheduleEnd();  // no reply will come: the owner's progress must still end
        m_strFileContetn->Empty();
    }
    m_bSendingData = false;
    return 0;
}

std::uint32_t QMBNSBaseDownLoadFile::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) {
    auto* reply = wParam.as<QMBCJyDataParse>();
    if (!reply || !reply->IsIphoneKey(RequesterKey())) return 0;
    const std::shared_ptr<QMBCHqDataBuffer> number = reply->GetByName("Reqno");
    if (m_nReqno < 0 || !number || !number->IsValid() || reply->GetReqno() != m_nReqno) return 0;
    // One reply answers the request.
    m_nReqno = -1;
    if (reply->GetErrorNo() >= 0) {
        const std::shared_ptr<QMBCHqDataBuffer> action = reply->GetByName("Action");
        const bool isDownload = action && action->data() && QMBExchangeDealRequest::IsDownLoadFile(action->data());
        const QMBCHqDataBuffer& grid = reply->m_strGridData;
        // A file is bytes: a film or an archive may well begin with a zero.
        if (isDownload && grid.data() && grid.GetLengthMem() > 0) {
            m_strFileContetn->Empty();
            m_strFileContetn->Copy(&grid);
            OnDownLoadFile();
        }
    }
    ScheduleEnd();
    return 1;
}

void QMBNSBaseDownLoadFile::ScheduleEnd() {
    std::shared_ptr<QMBNSBaseDownLoadFile> keep = weak_from_this().lock();
    m_endTimer.start(kEndDelay, false, [this, keep] { StopProcesserBar(); });
}

void QMBNSBaseDownLoadFile::OnDownLoadFile() {
    if (QMBNSBaseDownLoadFileDelegate* d = m_delegate.get())
        d->BQNSBaseDownLoadFileContent(this, m_strFileContetn.get(), m_strFileType.get());
}

void QMBNSBaseDownLoadFile::StopProcesserBar() {
    if (QMBNSBaseDownLoadFileDelegate* d = m_delegate.get()) d->BQNSBaseDownLoadFileEnd(this);
}
