#pragma once
// Real-time push records of a fixed made-up market for the list benches:
// codes 600000 on, prices that move with the round so that the order changes.
#include "core/ByteWriter.h"
#include "core/CodeInfo.h"
#include "market/QMBCReportBase.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace reportbench {

constexpr int kPushRows = 5000;
constexpr int kPageRows = 20;
constexpr std::int16_t kColumns[] = {10047, 10058, 10049, 10057, 10050, 10051, 10067, 10070,
                                     10071, 10048, 10053, 10054, 10059, 10055, 10056};

inline CodeInfo codeOf(int i) {
    CodeInfo c{0x1101, {}};
    char text[16];
    std::snprintf(text, sizeof text, "6%05d", i % 100000);
    std::memcpy(c.m_cCode, text, 6);
    return c;
}

// Items of codes 0..n-1; prices move with the round so that the order changes.
inline std::string items(int n, int first, int round) {
    std::string out;
    out.reserve(static_cast<std::size_t>(n) * 144);
    for (int i = first; i < first + n; ++i) {
        char item[144] = {};
        ByteWriter w(item, sizeof item);
        w.writeRecord(codeOf(i));
        w.writeU16(100);
        w.writeZeros(6);
        w.writeU32(5000);
        w.writeU32(4000);
        w.writeI32(10000);
        w.writeI32(0);
        const std::int32_t price = 10000 + ((i * 7919 + round * 104729) % 2000) - 1000;
        w.writeI32(10000);
        w.writeI32(price + 50);
        w.writeI32(price - 50);
        w.writeI32(price);
        w.writeU32(1000000 + static_cast<std::uint32_t>(i));
        w.writeF32(1.0e8f);
        out.append(item, sizeof item);
    }
    return out;
}

inline std::string head(std::uint16_t type, std::uint8_t index, std::int32_t key) {
    char h[16] = {};
    ByteWriter w(h, sizeof h);
    w.writeU16(type);
    w.writeU8(index);
    w.writeU8(0);
    w.writeI32(key);
    return std::string(h, sizeof h);
}

// The list's columns, then its first page of 20 answered, as a server would.
inline void AnswerFirstPage(QMBCReportBase* list) {
    list->m_strHeadName.clear();
    for (std::int16_t id : kColumns) {
        QMBColumnConfig column;
        column.m_nColCode = id;
        list->m_strHeadName.push_back(column);
    }
    list->m_nColCount = static_cast<std::int32_t>(list->m_strHeadName.size());
    list->m_pGridData->SetSize(kPageRows, list->m_nColCount);
    list->RequestData(nullptr);
    std::string answer = head(HQ_RANKING, list->m_nPacketIndex, list->GetKey());
    answer += std::string("\x14\x00", 2) + std::string("\x88\x13", 2) + items(kPageRows, 2000, 0);
    list->OnUpdateData(answer.data(), static_cast<std::int32_t>(answer.size()));
}

// Eight pushes of every row; the page's codes are spread over each.
inline std::vector<std::string> PushRounds() {
    std::vector<std::string> pushes;
    for (int round = 1; round <= 8; ++round) {
        std::string push = head(HQ_AUTO_PUSH, 0, 0);
        const std::int32_t count = kPushRows;
        push.append(reinterpret_cast<const char*>(&count), sizeof count);
        push += items(kPushRows, 0, round);
        pushes.push_back(std::move(push));
    }
    return pushes;
}

}  // namespace reportbench
