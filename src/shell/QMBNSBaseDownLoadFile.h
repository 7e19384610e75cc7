#pragma once
// Fetches one named file from the information server (text request 20106)
// and hands its content to the delegate: a begin notice when the request is
// queued, a content notice when this downloader's reply carries the file,
// and an end notice 1.5 s after any reply of its own unless a new request
// comes first. Its own reply carries both its requester key and the number
// of the request it sent last, so a late reply to an earlier request is not
// taken for the current one, nor while the new one waits to be sent.
//
// A request that brings no file ends with a failure notice before its end:
// a reply of its own without the file (why: the server's "ErrorMessage",
// empty when it gave none or answered without an error), no answer within
// kAnswerLimitSeconds of the send, or the connection lost under the request
// that went (why: the downloader's own word). A request that never went
// (its connect failed, its connection closed first, or the session did not
// take it) ends at once without one: the connection reports say that once.
#include "comm/CCommMsg.h"
#include "core/QMBCHqDataBuffer.h"
#include "platform/RequesterKeys.h"
#include "platform/RunLoop.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseObject.h"

#include <cstdint>
#include <memory>
#include <string>

class QMBNSBaseDownLoadFile;

class QMBNSBaseDownLoadFileDelegate : public virtual platform::Trackable {
public:
    virtual void BQNSBaseDownLoadFileBegin(QMBNSBaseDownLoadFile* pDown) { (void)pDown; }
    virtual void BQNSBaseDownLoadFileContent(QMBNSBaseDownLoadFile* pDown, QMBCHqDataBuffer* content,
                                             QMBCHqDataBuffer* fileType) {
        (void)pDown, (void)content, (void)fileType;
    }
    virtual void BQNSBaseDownLoadFileEnd(QMBNSBaseDownLoadFile* pDown) { (void)pDown; }
    // The request brought no file; why may be empty (the owner's own word
    // then). Comes once per request, before its end notice.
    virtual void BQNSBaseDownLoadFileFailed(QMBNSBaseDownLoadFile* pDown, const std::string& why) {
        (void)pDown, (void)why;
    }
};

class QMBNSBaseDownLoadFile : public QMBUIBaseObject,
                              public CCommMsg,
                              public std::enable_shared_from_this<QMBNSBaseDownLoadFile> {
public:
    static constexpr double kEndDelay = 1.5;
    // How long a request that went waits for its answer: with the connect's
    // own 15 s before it, still under the loading overlay's 50 s.
    static constexpr double kAnswerLimitSeconds = 30.0;
    static constexpr const char* kNoAnswerMessage = "文件下载超时：服务器没有应答，请稍后再试。";
    static constexpr const char* kConnectionLostMessage = "文件下载中断：与服务器的连接已断开，请稍后再试。";

    QMBNSBaseDownLoadFile();
    ~QMBNSBaseDownLoadFile() override;

    void AddAndRemoveComm(bool bAdd);
    void RequestFile(const QMBCHqDataBuffer* pFile, const QMBCHqDataBuffer* pType);
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // A request that waits to be sent on the lost information connection is
    // dropped and ends (true).
    bool OnConnectionLost(const CommNotifyInfo& record, bool infoConnection) override;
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
    // The request that went gets no answer: the failure notice, then the end.
    void GiveUp(const char* why);
    void Failed(const std::string& why);

    std::shared_ptr<QMBCHqDataBuffer> m_strDownFile;
    std::shared_ptr<QMBCHqDataBuffer> m_strFileType;
    std::shared_ptr<QMBCHqDataBuffer> m_strFileContetn;
    bool m_bSendingData = false;
    std::int32_t m_nReqno = -1;
    // The connection attempt the request went on (0: not known).
    std::uint64_t m_nSentAttempt = 0;
    platform::Weak<QMBNSBaseDownLoadFileDelegate> m_delegate;
    platform::Timer m_endTimer;
    platform::Timer m_answerTimer;
    platform::RequesterKey m_key{this};
};
