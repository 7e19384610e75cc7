#pragma once
// The ordering centre's two-level menu of service categories, built in
// code: eight top items (ids 0x100 to 0x800) and one category per top item,
// of which only 0x300 (the five tiers) and 0x500 (the six product classes)
// have sub-items. A menu id's high byte is the top item's number, its low
// byte the sub-item's number (0 for the top item itself).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VQPLServiceInfo {
public:
    std::uint32_t nCategoryIndex = 0;
    std::string strCategoryTitle;
    std::string strIconName;
    std::string strHLIconName;
    std::int32_t nChildCount = 0;
    bool bIsChild = false;

    // The top item's number (high byte) and the sub-item's (low byte).
    int TopNumber() const { return static_cast<int>((nCategoryIndex >> 8) & 0xFF); }
    int SubNumber() const { return static_cast<int>(nCategoryIndex & 0xFF); }
};

class VQPLServiceCategory {
public:
    std::uint32_t nParentIndex = 0;
    std::vector<std::shared_ptr<VQPLServiceInfo>> szSubCategories;
};

using VQPLServiceInfoArray = std::vector<std::shared_ptr<VQPLServiceInfo>>;

class VQPLServiceData {
public:
    // Append the two levels; each answers the length of its array (8).
    int InitFirstArray();
    int InitSecondArray();
    // Rebuilds the flat list: every top item in order, with the sub-items
    // of top item n after it when 1 <= n <= the number of top items (-1 or 0:
    // none expanded). Answers the list's length.
    int loadLeftTableArray(int n);

    const VQPLServiceInfoArray& leftTableArray() const { return m_leftTableArray; }
    const VQPLServiceInfoArray& firstArray() const { return m_firstArray; }
    const std::vector<std::shared_ptr<VQPLServiceCategory>>& secondArray() const { return m_secondArray; }
    VQPLServiceInfoArray& firstArray() { return m_firstArray; }

private:
    VQPLServiceInfoArray m_leftTableArray;
    VQPLServiceInfoArray m_firstArray;
    std::vector<std::shared_ptr<VQPLServiceCategory>> m_secondArray;
};
