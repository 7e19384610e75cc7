#pragma once
// Fetches one named file from the information server (text request 20106)
// and hands its content to the delegate: a begin notice when the request is
// queued, a content notice when this downloader's reply carries the file,
// and an end notice 1.5 s after any reply of its own unless a new request
// comes first. Its own reply carries both its requester key and the number
// of the request it sent last, so a late reply to an earlier request is not
// taken for the current one, nor while the new one waits to be sent.
#include "comm/CCommMsg.h"
#include "core/QMBCHqDataBuffer.h"
#include "platform/RequesterKeys.h"
#include "platform/RunLoop.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseObject.h"

#include <cstdint>
#include <memory>

class QMBNSBaseDownLoadFile;

class QMBNSBaseDownLoadFileDelegate : public virtual platform::Trackable {
public:
    virtual void BQNSBaseDownLoadFileBegin(QMBNSBaseDownLoadFile* pDown) { (void)pDown; }
    virtual void BQNSBaseDownLoadFileContent(QMBNSBaseDownLoadFile* pDown, QMBCHqDataBuffer* content,
                                             QMBCHqDataBuffer* fileType) {
        (void)pDown, (void)content, (void)fileType;
    }
    virtual void BQNSBaseDownLoadFileEnd(QMBNSBaseDownLoadFile* pDown) { (void)pDown; }
};

class QMBNSBaseDownLoadFile : public QMBUIBaseObject,
                              public CCommMsg,
                              public std::enable_shared_from_this<QMBNSBaseDownLoadFile> {
public:
    static constexpr double kEndDelay = 1.5;

    QMBNSBaseDownLoadFile();
    ~QMBNSBaseDownLoadFile() override;

    void AddAndRemoveComm(bool bAdd);
    void RequestFile(const QMBCHqDataBuffer* pFile, const QMBCHqDataBuffer* pType);
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    void OnDownLoadFile();
    void StopProcesserBar();

    // The requester key written into the request and expected in the reply.
    std::int32_t RequesterKey() const { return m_key.value(); }
    bool sendingData() const { return m_bSendingData; }
    // The "Reqno" of the request sent last; -1 while none is out.
    std::int32_t requestNumber() const { return m_nReqno; }
    QMBCHqDataBuffer* downFile() const { return m_strDownFile.get(); }
    QMBCHqDataBuffer* fileType() const { return m_strFileType.get(); }
    QMBCHqDataBuffer* fileContent() const { return m_strFileContetn.get(); }
    QMBNSBaseDownLoadFileDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(QMBNSBaseDownLoadFileDelegate* pDelegate) { m_delegate = pDelegate; }

private:
    void ScheduleEnd();

    std::shared_ptr<QMBCHqDataBuffer> m_strDownFile;
    std::shared_ptr<QMBCHqDataBuffer> m_strFileType;
    std::shared_ptr<QMBCHqDataBuffer> m_strFileContetn;
    bool m_bSendingData = false;
    std::int32_t m_nReqno = -1;
    platform::Weak<QMBNSBaseDownLoadFileDelegate> m_delegate;
    platform::Timer m_endTimer;
    platform::RequesterKey m_key{this};
};
