#pragma once
// What the score strip and the count page share: the function ids of
// Action 25002, their messages, and reading the 20001 answer.
#include "comm/QMBCJyDataParse.h"
#include "comm/VQDealInfoXML.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace infoscore {

inline constexpr const char* kAction = "25002";
inline constexpr const char* kFuncGetInfomation = "20001";
inline constexpr const char* kFuncSendClicked = "20002";
inline constexpr const char* kFuncSendScore = "20003";

inline constexpr const char* kNoData = "获取用户行为分析数据失败!";
inline constexpr const char* kPageParseFailed = "解析用户行为分析数据失败!";
inline constexpr const char* kStripParseFailed = "解析析数据失败!";
inline constexpr const char* kUnknownFunction = "未知用户行为分析数据请求功能!";
inline constexpr const char* kMissingItem = "获取分析数据项为空!";
inline constexpr const char* kUnequalItems = "获取分析数据项不匹配!";

// Copies the text into the record field, cut to leave room for its end.
template <std::size_t N>
void copyCut(char (&field)[N], std::string_view text) {
    const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
    text.copy(field, length);
    field[length] = '\0';
}

inline std::string_view gridText(const QMBCJyDataParse& reply) {
    const QMBCHqDataBuffer& grid = reply.m_strGridData;
    if (!grid.data() || grid.size() <= 0) return {};
    return {grid.data(), static_cast<std::size_t>(grid.GetLength())};
}

inline std::vector<std::string> splitBars(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
        const std::size_t bar = text.find('|', from);
        pieces.push_back(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) return pieces;
        from = bar + 1;
    }
}

struct CountLists {
    std::vector<std::string> ids, clicks, scores;
};

// The three lists of a 20001 answer; none when one of them is missing.
inline std::optional<CountLists> countLists(const VQDealInfoXML& reader) {
    if (!reader.GetObjectByName("article_id") || !reader.GetObjectByName("click") || !reader.GetObjectByName("score"))
        return std::nullopt;
    return CountLists{splitBars(reader.GetValueByName("article_id")), splitBars(reader.GetValueByName("click")),
                      splitBars(reader.GetValueByName("score"))};
}

}  // namespace infoscore
