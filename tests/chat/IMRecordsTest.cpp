// The chat's plain records: signature, history user, message, pending
// message and contact group.
#include "chat/QMBIMRecords.h"
#include "core/QMBStringFunctions.h"

#include <gtest/gtest.h>

// Fills the chat's records field by field and checks what they make of it: the text a message
// shows, what a copy takes over, when a signature counts as outline, and which data a pending
// message owns. Copying from a null pointer is a valid call that empties the target. No engine or
// window is needed, as the records work on their own fields.
TEST(IMRecordsTest, AFreshMessageShowsABlankAndALineEnd) {
    QMBIMSessionDetail fresh;
    EXPECT_EQ(fresh.GetShowString(), " \r\n");
    QMBIMSessionDetail msg;
    msg.m_strName = "王";
    msg.m_strTime = "10:01";
    msg.m_strDetail = "a\r\nb";
    // Name, blank, time, line end, detail: the separators are there even for empty fields, which
    // is why a fresh message gives " \r\n". Line ends inside the detail are kept.
    EXPECT_EQ(msg.GetShowString(), "王 10:01\r\na\r\nb");
}

TEST(IMRecordsTest, CopyOfNoneEmptiesEveryRecord) {
    QMBIMSessionDetail msg;
    msg.m_strName = "n";
    msg.m_strUin = "1";
    msg.m_strTime = "t";
    msg.m_strDetail = "d";
    QMBIMSessionDetail copy;
    copy.Copy(&msg);
    EXPECT_EQ(copy.GetShowString(), msg.GetShowString());
    // The shown text does not contain the uin, so it needs a check of its own.
    EXPECT_EQ(copy.m_strUin, "1");
    // The target is filled at this point, so the call has to clear old values, not just leave a
    // fresh record alone.
    copy.Copy(nullptr);
    EXPECT_EQ(copy.GetShowString(), " \r\n");
    EXPECT_EQ(copy.m_strUin, "");

    QMBIMUserSignature sig;
    sig.m_strUin = "9";
    sig.m_strPetName = "p";
    sig.m_strDepart = "d";
    sig.m_strPhone = "1";
    QMBIMUserSignature sigCopy;
    sigCopy.Copy(&sig);
    EXPECT_EQ(sigCopy.m_strPhone, "1");
    EXPECT_EQ(sigCopy.m_strDepart, "d");
    sigCopy.Copy(nullptr);
    EXPECT_EQ(sigCopy.m_strUin, "");
    EXPECT_EQ(sigCopy.m_strPetName, "");

    QMBIMHistoryUser hist;
    // These fields are buffers, set through CopyStr and read through QMBBufferText, unlike the
    // plain strings of the records above.
    hist.m_strUser.CopyStr("u");
    hist.m_strInfo.CopyStr("i");
    QMBIMHistoryUser histCopy;
    histCopy.Copy(&hist);
    EXPECT_EQ(QMBBufferText(histCopy.m_strInfo), "i");
    histCopy.Copy(nullptr);
    EXPECT_TRUE(histCopy.m_strUser.IsEmpty());
    EXPECT_TRUE(histCopy.m_strInfo.IsEmpty());
}

TEST(IMRecordsTest, SignatureOutlineIsAnyUin) {
    // Only the empty uin gives false; the text is not read as a number, so "12" and "x" both
    // count. The contact record's method of the same name does look at the number.
    const std::pair<const char*, bool> cases[] = {{"", false}, {"0", true}, {"12", true}, {"x", true}};
    for (const auto& [uin, outline] : cases) {
        QMBIMUserSignature sig;
        sig.m_strUin = uin;
        EXPECT_EQ(sig.IsOutline(), outline) << uin;
    }
}

TEST(IMRecordsTest, APendingMessageKeepsItsOwnCopy) {
    auto target = std::make_shared<QMBIMUserInfo>();
    target->m_strName.CopyStr("王");
    QMBIMSessionDetail msg;
    msg.m_strUin = "1001";
    msg.m_strDetail = "hello";
    QMBIMWakeupUser notice;
    // Until the first init both indexes are -1 and there is no message record, so m_pData must be
    // checked before use.
    EXPECT_EQ(notice.m_nHisIndex, -1);
    EXPECT_EQ(notice.m_nFndIndex, -1);
    EXPECT_FALSE(notice.m_pData);
    notice.initIMWakeupUser(target, 3, 4, &msg);
    // Emptying the source after the init shows that the notice holds its own copy of the message.
    msg.Empty();
    ASSERT_TRUE(notice.m_pData);
    EXPECT_EQ(notice.m_pData->m_strDetail, "hello");
    EXPECT_EQ(notice.m_pData->m_strUin, "1001");
    // The contact, unlike the message, is shared: the notice points to the same object.
    EXPECT_EQ(notice.m_pTgt, target);
    EXPECT_EQ(notice.m_nHisIndex, 3);
    EXPECT_EQ(notice.m_nFndIndex, 4);
    // A second init reuses its record.
    const QMBIMSessionDetail* own = notice.m_pData.get();
    // A null message empties the record already held instead of dropping it, so a pointer taken
    // earlier stays valid.
    notice.initIMWakeupUser(target, -1, -1, nullptr);
    EXPECT_EQ(notice.m_pData.get(), own);
    EXPECT_EQ(notice.m_pData->m_strDetail, "");
}

TEST(IMRecordsTest, AGroupStartsEmptyAndHidden) {
    QMBIMGroupData group;
    EXPECT_EQ(group.groupName, "");
    EXPECT_FALSE(group.showGroupList);
    EXPECT_TRUE(group.groupList.empty());
    EXPECT_TRUE(group.uidList.empty());
}
