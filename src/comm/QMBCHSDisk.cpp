/*
 * Keeps one process-wide object whose data hooks ignore their arguments and return fixed results,
 * so attaching a connection only resets counters and destruction only releases the object's own
 * fields.
 */
#include "comm/QMBCHSDisk.h"

#include "core/QMBCOrvTime.h"

namespace {
constexpr std::size_t kKeyRoom = 100;
}

std::unique_ptr<QMBCHSDisk> g_pHSDisk;

QMBCHSDisk::QMBCHSDisk() {
    m_nCurDate = static_cast<std::int32_t>(QMBCOrvTime::GetCurrentTime().GetTimeFormat("yMd"));
    // Sets aside capacity only; the key list itself stays empty.
    m_ayKey.reserve(kKeyRoom);
}

QMBCHSDisk::~QMBCHSDisk() {
    stopDriverThread();
    m_pAskbuffer.Free();
    WriteData();
    m_ayKey.clear();
    m_aypMap.RemoveAll();
}

void QMBCHSDisk::CHSDisk_(QMBCCommMsgBase* pComm) {
    m_pComm = pComm;
    m_nInNotify = 0;
    m_nNotifyMessage = 0;
    m_bNewReq = 0;
}

void QMBCHSDisk::startDriverThread(const char*, std::int32_t, int) {}

void QMBCHSDisk::HandleHqData(const char*, const void*) {}

int QMBCHSDisk::WriteDayData(const void*, const void*, std::int32_t) { return 0; }

int QMBCHSDisk::WriteData() { return 1; }

void QMBCHSDisk::stopDriverThread() {}
