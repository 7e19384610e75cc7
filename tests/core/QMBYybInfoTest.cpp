/*
 * Checks a record of five fixed-size text blocks through its setters, writable block accessors,
 * clearing call and value copies. Text enters either through a setter, which cuts it to fit, or by
 * a write straight into a block, and is read back through the accessors. fillAll supplies a
 * completely filled record as the starting point for the empty and clear checks, while allZero
 * looks at a whole block, not just the text before the first NUL.
 */
#include "core/QMBYybInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

bool allZero(const char* block) {
    for (std::size_t i = 0; i < QMBYybInfo::kBlockSize; ++i)
        if (block[i] != '\0') return false;
    return true;
}

void fillAll(QMBYybInfo& info) {
    info.setM_nsAccountName("310000123456");
    info.setM_nsYybName("上海营业部");
    info.setM_AccountIndex("0");
    info.setM_YybIndex("12");
    info.setM_YybCode("8001");
}

}  // namespace

TEST(QMBYybInfoTest, IsEmptyAnswersOneOnlyWhenEveryFieldIsFilled) {
    QMBYybInfo fresh;
    EXPECT_EQ(fresh.IsEmpty(), 0);

    struct Case {
        const char* name;
        void (QMBYybInfo::*clear)(std::string_view);
    };
    const Case cases[] = {
        {"account name", &QMBYybInfo::setM_nsAccountName}, {"branch name", &QMBYybInfo::setM_nsYybName},
        {"account index", &QMBYybInfo::setM_AccountIndex}, {"branch index", &QMBYybInfo::setM_YybIndex},
        {"branch code", &QMBYybInfo::setM_YybCode},
    };
    // Each round takes a new record, so the cleared field is the only empty one. The assert on 1
    // beforehand shows that the 0 comes from that clearing.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " empty");
        QMBYybInfo info;
        fillAll(info);
        ASSERT_EQ(info.IsEmpty(), 1);
        (info.*c.clear)("");
        EXPECT_EQ(info.IsEmpty(), 0);
    }
}

TEST(QMBYybInfoTest, EmptyStrZeroesEveryBlock) {
    QMBYybInfo info;
    fillAll(info);
    info.EmptyStr();
    EXPECT_EQ(info.IsEmpty(), 0);
    for (const char* block : {info.m_nsAccountName(), info.m_nsYybName(), info.m_AccountIndex(),
                              info.m_YybIndex(), info.m_YybCode()})
        EXPECT_TRUE(allZero(block));
}

TEST(QMBYybInfoTest, SettersCopyAtMost63BytesWithoutSplittingACharacter) {
    // 22 characters of 3 bytes make 66 bytes, so a 63-byte limit keeps 21 of them. With "a" in
    // front, byte 63 falls inside the 21st character, so only 1 + 60 = 61 bytes stay.
    const std::string branch21 = [] {
        std::string s;
        for (int i = 0; i < 22; ++i) s += "营";  // 3 bytes each
        return s;
    }();
    struct Case {
        const char* name;
        std::string input;
        std::string kept;
    };
    const Case cases[] = {
        {"short", "8001", "8001"},
        {"exactly 63 bytes", std::string(63, 'x'), std::string(63, 'x')},
        {"64 bytes", std::string(64, 'y'), std::string(63, 'y')},
        {"long", std::string(500, 'z'), std::string(63, 'z')},
        {"22 Chinese characters", branch21, branch21.substr(0, 63)},
        {"cut inside a character", "a" + branch21, "a" + branch21.substr(0, 60)},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBYybInfo info;
        info.setM_YybCode(std::string(63, '#'));  // the old text must not show through
        info.setM_YybCode(c.input);
        EXPECT_EQ(std::string(info.m_YybCode()), c.kept);
        const char* block = info.m_YybCode();
        for (std::size_t i = c.kept.size(); i < QMBYybInfo::kBlockSize; ++i) EXPECT_EQ(block[i], '\0') << i;
    }
}

TEST(QMBYybInfoTest, WritersCopyIntoTheBlocksAndCopiesOfARecordAreIndependent) {
    QMBYybInfo info;
    std::strcpy(info.m_nsAccountName(), "310000123456");
    std::strcpy(info.m_YybIndex(), "3");
    EXPECT_STREQ(static_cast<const QMBYybInfo&>(info).m_nsAccountName(), "310000123456");

    QMBYybInfo copy = info;
    copy.setM_YybIndex("4");
    EXPECT_STREQ(info.m_YybIndex(), "3");
    EXPECT_STREQ(copy.m_YybIndex(), "4");
    // Compares the addresses, not the text: a copy must own its blocks.
    EXPECT_NE(copy.m_YybIndex(), info.m_YybIndex());
}
