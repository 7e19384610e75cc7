#pragma once
// The chat's other plain records: a user's signature and a history user
// (the engine keeps them; nothing reads them), one chat message, a pending
// incoming message, and one group of the contact list.
#include "chat/QMBIMUserInfo.h"
#include "core/QMBCHqDataBuffer.h"
#include "shell/QMBUIBaseObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBIMUserSignature {
public:
    QMBIMUserSignature() = default;

    // The four texts of the other signature; none empties this one.
    void Copy(const QMBIMUserSignature* pOther);
    void Empty();
    // False for an empty uin, true for any other.
    bool IsOutline() const { return !m_strUin.empty(); }

    std::string m_strUin;
    std::string m_strPetName;
    std::string m_strDepart;
    std::string m_strPhone;
};

class QMBIMHistoryUser {
public:
    QMBIMHistoryUser() = default;

    // The two buffers of the other one; none empties this one.
    void Copy(const QMBIMHistoryUser* pOther);
    void Empty();

    QMBCHqDataBuffer m_strUser;
    QMBCHqDataBuffer m_strInfo;  // what the history-detail request would send
};

// One chat message.
class QMBIMSessionDetail {
public:
    QMBIMSessionDetail() = default;

    // The four texts of the other message; none empties this one.
    void Copy(const QMBIMSessionDetail* pOther);
    void Empty();
    // The transcript text: name, a blank, time, CR LF, then the message.
    std::string GetShowString() const;

    std::string m_strName;    // the talk target's name when it arrived
    std::string m_strUin;     // the conversation partner
    std::string m_strTime;    // as the server sent it
    std::string m_strDetail;  // line breaks already CR LF
};

// A pending incoming message: the talk target it came for and its own copy
// of the message.
class QMBIMWakeupUser {
public:
    QMBIMWakeupUser() = default;

    // Target and indexes; the message is copied into the notice's own record.
    void initIMWakeupUser(std::shared_ptr<QMBIMUserInfo> pTgt, std::int32_t nHisIndex, std::int32_t nFndIndex,
                          const QMBIMSessionDetail* pDetail);

    std::shared_ptr<QMBIMUserInfo> m_pTgt;
    std::int32_t m_nHisIndex = -1;
    std::int32_t m_nFndIndex = -1;
    std::shared_ptr<QMBIMSessionDetail> m_pData;
};

using QMBIMWakeupUserList = std::vector<std::shared_ptr<QMBIMWakeupUser>>;

// One group of the contact list: a header, and the names and uins of its
// contacts position by position.
class QMBIMGroupData : public QMBUIBaseObject {
public:
    QMBIMGroupData() = default;

    std::string groupName;
    bool showGroupList = false;  // false: the group shows no rows
    std::vector<std::string> groupList;
    std::vector<std::string> uidList;
};
