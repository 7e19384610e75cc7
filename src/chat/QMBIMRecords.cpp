/*
 * Copies and clears the chat's plain records. A Copy overwrites all texts of its target, and a
 * null source clears them through the class's own Empty, so nothing of the earlier record stays
 * behind.
 */
#include "chat/QMBIMRecords.h"

void QMBIMUserSignature::Copy(const QMBIMUserSignature* pOther) {
    if (!pOther) {
        Empty();
        return;
    }
    m_strUin = pOther->m_strUin;
    m_strPetName = pOther->m_strPetName;
    m_strDepart = pOther->m_strDepart;
    m_strPhone = pOther->m_strPhone;
}

void QMBIMUserSignature::Empty() {
    m_strUin.clear();
    m_strPetName.clear();
    m_strDepart.clear();
    m_strPhone.clear();
}

void QMBIMHistoryUser::Copy(const QMBIMHistoryUser* pOther) {
    if (!pOther) {
        Empty();
        return;
    }
    m_strUser = pOther->m_strUser;
    m_strInfo = pOther->m_strInfo;
}

void QMBIMHistoryUser::Empty() {
    m_strUser.Empty();
    m_strInfo.Empty();
}

void QMBIMSessionDetail::Copy(const QMBIMSessionDetail* pOther) {
    if (!pOther) {
        Empty();
        return;
    }
    m_strName = pOther->m_strName;
    m_strUin = pOther->m_strUin;
    m_strTime = pOther->m_strTime;
    m_strDetail = pOther->m_strDetail;
}

void QMBIMSessionDetail::Empty() {
    m_strName.clear();
    m_strUin.clear();
    m_strTime.clear();
    m_strDetail.clear();
}

// With name "Li", time "10:05" and message "hi" this gives "Li 10:05", CR LF, "hi"; an empty name
// still leaves the blank in front.
std::string QMBIMSessionDetail::GetShowString() const { return m_strName + " " + m_strTime + "\r\n" + m_strDetail; }

void QMBIMWakeupUser::initIMWakeupUser(std::shared_ptr<QMBIMUserInfo> pTgt, std::int32_t nHisIndex,
                                       std::int32_t nFndIndex, const QMBIMSessionDetail* pDetail) {
    m_pTgt = std::move(pTgt);
    m_nHisIndex = nHisIndex;
    m_nFndIndex = nFndIndex;
    // The record is made once and refilled by later calls. A null pDetail leaves it empty, not
    // absent.
    if (!m_pData) m_pData = std::make_shared<QMBIMSessionDetail>();
    m_pData->Copy(pDetail);
}
