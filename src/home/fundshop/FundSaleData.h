#pragma once
// The fund shop's menu: ten fund topics, three of them with sub-topics, and
// the rows the left menu shows now (every top node, the open group's
// sub-nodes right after it).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FundSaleInfo {
public:
    std::uint32_t group() const { return nCategoryIndex >> 8; }
    std::uint32_t item() const { return nCategoryIndex & 0xFF; }

    std::uint32_t nCategoryIndex = 0;  // group << 8 | item
    std::string strCategoryTitle;
    std::string strIconName;    // top nodes only
    std::string strHLIconName;  // top nodes only
    std::uint8_t bIsSub = 0;
    std::uint32_t nParentIndex = 0;
    std::vector<std::shared_ptr<FundSaleInfo>> subCategoryArray;
};

// Declared records that nothing makes.
class FundSaleCategory {
public:
    std::uint32_t nParentIndex = 0;
    std::vector<std::shared_ptr<FundSaleInfo>> szSubCategories;
};
class FundSaleSubInfo {
public:
    std::uint32_t nCategoryIndex = 0;
    std::uint32_t nParentIndex = 0;
    std::string strCategoryTitle;
    std::string strIconName;
    std::string strHLIconName;
};

class FundSaleData {
public:
    static constexpr const char* kIcon = "OC_IntroduceIcon.png";
    static constexpr const char* kHLIcon = "OC_IntroduceIconHL.png";

    // Builds the menu; the number of top nodes (10).
    int InitFundDataArray();
    // Every top node and, after the one of group G (the index's low byte
    // cleared), its sub-nodes; -1 gives the top nodes only. The row count.
    int loadLeftTableArray(std::int64_t nGroup);

    std::vector<std::shared_ptr<FundSaleInfo>> fundDataArray;
    std::vector<std::shared_ptr<FundSaleInfo>> leftTableArray;
};
