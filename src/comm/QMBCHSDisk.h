#pragma once
// The local cache of quote history beside the quote connection. It is
// switched off: ISDisk answers 0 and every hook returns at once, opening no
// file and starting no thread. The hooks stay so that their callers keep
// their calls. One instance, g_pHSDisk, is made with the quote connection.
#include "comm/QMBCCommMsgBase.h"
#include "core/QMBCDataBuffer.h"
#include "core/QMBCOrvMapPtrToPtr.h"

#include <cstdint>
#include <memory>
#include <vector>

class QMBCHSDisk {
public:
    // init: every field empty, today's date in m_nCurDate.
    QMBCHSDisk();
    // Teardown: stops a worker (there is none) and writes nothing.
    ~QMBCHSDisk();
    QMBCHSDisk(const QMBCHSDisk&) = delete;
    QMBCHSDisk& operator=(const QMBCHSDisk&) = delete;

    // Takes the communication object and clears the counters; loads no cache.
    void CHSDisk_(QMBCCommMsgBase* pComm);
    // The cache switch: always 0.
    int ISDisk() const { return 0; }
    // Hooks of the senders and readers of quote data; all return at once.
    void startDriverThread(const char* pData, std::int32_t nLen, int bDisk);
    void HandleHqData(const char* pData, const void* pCode);
    int WriteDayData(const void* pAsk, const void* pData, std::int32_t nSize);
    int WriteData();
    void stopDriverThread();

    std::int32_t m_nInNotify = 0;
    std::int32_t m_nCurDate = 0;
    std::uint32_t m_nNotifyMessage = 0;
    QMBCCommMsgBase* m_pComm = nullptr;
    QMBCDataBuffer m_pDiskbuffer;
    QMBCDataBuffer m_pSendbuffer;
    QMBCDataBuffer m_pAskbuffer;
    QMBCOrvMapPtrToPtr<void> m_aypMap;
    std::vector<std::int32_t> m_ayKey;

private:
    std::uint8_t m_bNewReq = 0;
};

// The quote disk cache of the process; made when the quote connection is set up.
extern std::unique_ptr<QMBCHSDisk> g_pHSDisk;
