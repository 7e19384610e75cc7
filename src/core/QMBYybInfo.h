#pragma once
// The account and branch office a user last logged in with, as five short
// texts. Remembered per login type in the system configuration file.
#include <array>
#include <cstddef>
#include <string_view>

class QMBYybInfo {
public:
    // Each field is a block of this size holding a zero-terminated text.
    static constexpr std::size_t kBlockSize = 64;

    // All five blocks zero-filled.
    QMBYybInfo() = default;

    // Fills all five blocks with zero bytes.
    void EmptyStr();
    // 1 when all five texts are non-empty, 0 as soon as one is empty: the
    // answer says the record is complete, despite the name. Only complete
    // records are saved.
    int IsEmpty() const;

    // The blocks themselves; writers may copy a text of at most
    // kBlockSize - 1 bytes into them.
    char* m_nsAccountName() { return m_accountName.data(); }
    const char* m_nsAccountName() const { return m_accountName.data(); }
    char* m_nsYybName() { return m_yybName.data(); }
    const char* m_nsYybName() const { return m_yybName.data(); }
    char* m_AccountIndex() { return m_accountIndex.data(); }
    const char* m_AccountIndex() const { return m_accountIndex.data(); }
    char* m_YybIndex() { return m_yybIndex.data(); }
    const char* m_YybIndex() const { return m_yybIndex.data(); }
    char* m_YybCode() { return m_yybCode.data(); }
    const char* m_YybCode() const { return m_yybCode.data(); }

    // Copy the text into the field's own block, cut to at most
    // kBlockSize - 1 bytes on a UTF-8 character boundary; the rest of the
    // block is zeroed. The record owns its blocks outright, so no setter can
    // leak or free one twice.
    void setM_nsAccountName(std::string_view text) { copyInto(m_accountName, text); }
    void setM_nsYybName(std::string_view text) { copyInto(m_yybName, text); }
    void setM_AccountIndex(std::string_view text) { copyInto(m_accountIndex, text); }
    void setM_YybIndex(std::string_view text) { copyInto(m_yybIndex, text); }
    void setM_YybCode(std::string_view text) { copyInto(m_yybCode, text); }

private:
    using Block = std::array<char, kBlockSize>;
    static void copyInto(Block& block, std::string_view text);

    Block m_accountName{};
    Block m_yybName{};
    Block m_accountIndex{};
    Block m_yybIndex{};
    Block m_yybCode{};
};
