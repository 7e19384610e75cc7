#pragma once
// Portfolio fixtures written from the record layout: stored records byte
// by byte at their offsets, component lists enciphered with the
// portfolio's key, and the Setting folder that the readers look in first.
#include "core/QMBCMacFilePath.h"
#include "core/CBlowfish.h"
#include "portfolio/PortfolioRecords.h"
#include "portfolio/VQUnionStockInfo.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace pftest {

inline void putLe(std::string& b, std::size_t at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

inline void putText(std::string& b, std::size_t at, const std::string& text) {
    std::memcpy(b.data() + at, text.data(), text.size());
}

struct Range {
    std::uint32_t pos = 0, len = 0;
};

// One 686-byte record (GBK texts given as bytes).
struct RecordFixture {
    std::int16_t id = 1;
    std::string name, code, first, second, initdate, updatedate, notify, remind;
    std::int16_t period = 0, level = 0;
    Range risk, ploy, stocks, latest;

    std::string bytes() const {
        std::string b(686, '\0');
        putLe(b, 0, static_cast<std::uint16_t>(id), 2);
        putText(b, 2, name);
        putText(b, 34, code);
        putText(b, 48, first);
        putText(b, 80, second);
        putLe(b, 112, static_cast<std::uint16_t>(period), 2);
        putLe(b, 114, static_cast<std::uint16_t>(level), 2);
        putText(b, 116, initdate);
        putLe(b, 126, risk.pos, 4);
        putLe(b, 130, risk.len, 4);
        putLe(b, 134, ploy.pos, 4);
        putLe(b, 138, ploy.len, 4);
        putText(b, 142, updatedate);
        putText(b, 152, notify);
        putText(b, 408, remind);
        putLe(b, 670, stocks.pos, 4);
        putLe(b, 674, stocks.len, 4);
        putLe(b, 678, latest.pos, 4);
        putLe(b, 682, latest.len, 4);
        return b;
    }
};

// One stored component: market, six code characters, little-endian float.
inline std::string component(char market, const std::string& code, float weight) {
    std::string b(11, '\0');
    b[0] = market;
    putText(b, 1, code.substr(0, 6));
    std::uint32_t raw = 0;
    std::memcpy(&raw, &weight, 4);
    putLe(b, 7, raw, 4);
    return b;
}

// The list enciphered with the id's key over its whole 8-byte blocks.
inline std::string enciphered(std::string list, std::int16_t id) {
    const std::string key = std::to_string(id) + kVQPortfolioKeySuffix;
    CBlowfish cipher;
    cipher.InitializeBlowfish(reinterpret_cast<const std::uint8_t*>(key.data()), static_cast<std::uint16_t>(key.size()));
    cipher.Encrypt(reinterpret_cast<std::uint8_t*>(list.data()), static_cast<std::uint32_t>(list.size() / 8 * 8));
    return list;
}

// Appends bytes to a blob; their range.
inline Range append(std::string& blob, const std::string& bytes) {
    Range r{static_cast<std::uint32_t>(blob.size()), static_cast<std::uint32_t>(bytes.size())};
    blob += bytes;
    return r;
}

// The data folder's "Setting/" folder, made when missing.
inline std::string settingFolder() {
    const QMBCHqDataBuffer folder = QMBCMacFilePath::GetFileName(FILE_INITINFO, PATH_DATA | PATH_FOLDER_ONLY, 0);
    const std::string path(folder.IsValid() ? folder.data() : "");
    std::filesystem::create_directories(path);
    return path;
}

inline void writeSetting(const std::string& name, const std::string& bytes) {
    std::ofstream(settingFolder() + name, std::ios::binary) << bytes;
}

// A component of a one-key portfolio: market and code.
struct OneKeyStock {
    char market;
    const char* code;
};

// A portfolio as the one-key views list it: 25 % weight per stock.
inline std::shared_ptr<VQUnionStockInfo> oneKeyPortfolio(const std::string& name,
                                                         const std::vector<OneKeyStock>& stocks,
                                                         std::uint32_t amount = 0) {
    auto info = std::make_shared<VQUnionStockInfo>();
    info->zh_name = name;
    info->zh_updatedate = "2026-12-01";
    info->zh_initdate = "2026-01-05";
    info->zh_period = "月";
    info->zh_firstLevel = "股票组合";
    info->zh_Risk = "风险提示";
    info->zh_Ploy = "选股策略";
    info->unionStock.zh_amount = amount;
    for (const OneKeyStock& s : stocks) {
        auto stock = std::make_unique<VQStock>();
        stock->market = s.market;
        std::memcpy(stock->code, s.code, 6);
        stock->weight = 25;
        info->stockList.push_back(std::move(stock));
    }
    info->stockCount = static_cast<int>(stocks.size());
    return info;
}

}  // namespace pftest
