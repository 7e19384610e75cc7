#pragma once
// One chat contact, and the process-wide contact list g_ayIMGroudData, which
// start-up creates empty and the chat engine refills from each chat login
// reply (position 0 the user, 1 the default talk target, advisors from 1 on).
#include "core/QMBCHqDataBuffer.h"

#include <memory>
#include <vector>

class QMBIMUserInfo {
public:
    QMBIMUserInfo() = default;

    // The four texts of the other contact; none empties this one.
    void Copy(const QMBIMUserInfo* pOther);
    void Empty();
    // False for an empty uin; true when the uin's leading number is 0 or
    // negative (text that starts with no number included).
    bool IsOutline() const;

    QMBCHqDataBuffer m_strUin;   // user number, cell 2 of a contact row
    QMBCHqDataBuffer m_strJob;   // job title, cell 1
    QMBCHqDataBuffer m_strName;  // name, cell 0
    QMBCHqDataBuffer m_strSeq;   // nothing fills it
};

using QMBIMUserInfoList = std::vector<std::shared_ptr<QMBIMUserInfo>>;

// None before start-up.
extern std::unique_ptr<QMBIMUserInfoList> g_ayIMGroudData;
