// The chat contact record.
#include "chat/QMBIMUserInfo.h"
#include "core/QMBStringFunctions.h"

#include <gtest/gtest.h>

// Checks the contact record's outline rule and its copy. Its texts are buffers, filled with
// CopyStr and read through QMBBufferText.
TEST(IMUserInfoTest, OutlineByTheLeadingNumberOfTheUin) {
    struct Case {
        const char* uin;
        bool outline;
    };
    // A uin that is not empty counts as outline when its leading number is not above zero. "abc"
    // has no number and reads as 0, so it is true; "7x" reads as 7, so it is false. The empty uin
    // is false although it has no number either.
    const Case cases[] = {{"", false}, {"0", true}, {"-3", true}, {"abc", true}, {"12345", false}, {"7x", false}};
    for (const Case& c : cases) {
        QMBIMUserInfo contact;
        contact.m_strUin.CopyStr(c.uin);
        EXPECT_EQ(contact.IsOutline(), c.outline) << "\"" << c.uin << "\"";
    }
}

TEST(IMUserInfoTest, CopyTakesTheFourTextsAndNoneEmpties) {
    QMBIMUserInfo advisor;
    advisor.m_strUin.CopyStr("1001");
    advisor.m_strJob.CopyStr("投资顾问");
    advisor.m_strName.CopyStr("王");
    advisor.m_strSeq.CopyStr("7");
    QMBIMUserInfo copy;
    copy.Copy(&advisor);
    // Changing the source after the copy would show through if the two records shared a buffer.
    advisor.m_strName.CopyStr("李");
    EXPECT_EQ(QMBBufferText(copy.m_strUin), "1001");
    EXPECT_EQ(QMBBufferText(copy.m_strJob), "投资顾问");
    EXPECT_EQ(QMBBufferText(copy.m_strName), "王") << "a copy, not shared";
    EXPECT_EQ(QMBBufferText(copy.m_strSeq), "7");
    copy.Copy(nullptr);
    EXPECT_TRUE(copy.m_strUin.IsEmpty());
    EXPECT_TRUE(copy.m_strName.IsEmpty());
}
