#pragma once
// A fund portfolio as the portfolio list hands it to the pages above it, and
// one of its component funds.
//
// Fields are texts that may be absent (never set) or present and empty; the
// validity checks tell the two apart. A portfolio built from a list row has
// every column field present.
#include "shell/QMBUIBaseObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One component fund: market digit, six-character fund code, weight in percent.
class VQZuHeCodeInfo : public QMBUIBaseObject {
public:
    // The market types of the known market digits.
    static constexpr std::uint16_t kMarketShenzhenFund = 0x1201;
    static constexpr std::uint16_t kMarketShanghaiFund = 0x1101;
    static constexpr std::uint16_t kMarketShanghaiOther = 0x1104;

    // Empties the record, then takes the first ","-separated item of the text
    // as market "&" code "&" weight (further parts ignored). Returns IsValid.
    bool SetCodeInfo(std::string_view text);
    // The three fields present, market and weight not empty, code exactly 6
    // characters.
    bool IsValid() const;
    void Empty();
    // 0x1201 for "0", 0x1101 for "1", 0x1104 for "3"; 0 for another digit or
    // an invalid component.
    std::uint16_t GetCodeMarket() const;

    std::optional<std::string> market;
    std::optional<std::string> code;
    std::optional<std::string> weight;
};

using VQZuHeCodeList = std::vector<std::shared_ptr<VQZuHeCodeInfo>>;

// One portfolio.
class VQZuHeInfo : public QMBUIBaseObject {
public:
    static constexpr const char* kTypeStock = "股票";
    static constexpr const char* kTypeOpenFund = "开放式基金";
    static constexpr const char* kTypePlanFund = "定投基金组合";

    // Replaces the components by the valid items of the ","-separated text,
    // in order; returns GetCodeCount.
    std::size_t SetListCode(std::string_view text);
    // 0 when there is no list.
    std::size_t GetCodeCount() const;
    // code, name, type and minAmount present.
    bool IsValid() const;
    // Clears all eighteen fields.
    void Empty();
    // The type in words ("股票", "开放式基金", "定投基金组合"), empty for another.
    std::string GetTypeInfo() const;
    // The words of a type cell, empty for another; shared with the list's
    // cell rewriting.
    static std::string TypeWords(std::string_view type);
    // "[name==code==type==minAmount==latestInfo]" to the debug log: a line for
    // the developer, not the user's terminal.
    void print() const;

    std::optional<std::string> ID;
    std::optional<std::string> name;
    std::optional<std::string> code;
    std::optional<std::string> type;
    std::optional<std::string> leve1Info;
    std::optional<std::string> leve2Info;
    std::optional<std::string> period;
    std::optional<std::string> riskLevel;
    std::optional<std::string> initDate;
    std::optional<std::string> updateDate;
    std::optional<std::string> riskInfo;
    std::optional<std::string> PloyInfo;
    std::optional<std::string> notify;
    std::optional<std::string> remind;
    std::optional<std::string> initValue;
    std::optional<std::string> minAmount;
    std::optional<std::string> latestInfo;
    // The valid components; none until SetListCode.
    std::optional<VQZuHeCodeList> listCodeInfo;
};
