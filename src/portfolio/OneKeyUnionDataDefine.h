#pragma once
// The rows of the one-key lists: a portfolio composition row, a buy order row
// and a sell order row, and the holder that owns one view's row lists. The
// last row of a buy or sell list may be the summary row (code and name six
// spaces, the sums in the number fields). Each order row also carries its
// component's market character ('1' Shanghai, '0' Shenzhen), so that an
// order is built from its own row alone.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OneKeyUnionInfoCellData {
public:
    std::int32_t nID = 0;
    std::string strSecuCode;
    std::string strSecuName;
    float fWeight = 0;
};

class OneKeyUnionBuyCellData {
public:
    std::int32_t nID = 0;
    std::string strSecuCode;
    std::string strSecuName;
    float fFundWeight = 0;
    std::int32_t nTradeAmount = 0;
    float fTradePrice = 0;
    float fTradeMoney = 0;
    float fTradeWeight = 0;
    std::string strRemark;
    char cMarket = 0;
};

class OneKeyUnionSellCellData {
public:
    std::int32_t nID = 0;
    std::string strSecuCode;
    std::string strSecuName;
    std::int32_t nMaxAmount = 0;
    std::int32_t nTradeAmount = 0;
    float fTradePrice = 0;
    float fTradeMoney = 0;
    std::string strRemark;
    char cMarket = 0;
};

// The code and name of a summary row.
inline constexpr const char* kOneKeySummaryText = "      ";
inline constexpr const char* kOneKeyRemark = "备注";

class OneKeyUnionDataDefine {
public:
    std::vector<std::shared_ptr<OneKeyUnionInfoCellData>> m_unionInfoArray;
    std::vector<std::shared_ptr<OneKeyUnionBuyCellData>> m_unionBuyArray;
    std::vector<std::shared_ptr<OneKeyUnionSellCellData>> m_unionSellArray;
};
