#pragma once
// One of the firm's model portfolios: its stored 686-byte record, its texts
// and its component stocks. Filled once from the stored record (texts and
// components from the portfolio data file or a data blob) or from one
// "portfolio" dictionary of the XML list reply; hands its components out
// as market keys or 48-byte stock records.
#include "comm/VQDealInfoXML.h"
#include "core/StockRecords.h"
#include "portfolio/PortfolioRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using VQStockList = std::vector<std::unique_ptr<VQStock>>;

// The text stored under the lower-cased key when it is a text, else empty
// (also for an empty key): element names match whatever their letter case.
std::string GetStringForKey(const VQXmlDictionary* dic, std::string_view key);

class VQUnionStockInfo {
public:
    VQUnionStockInfo();
    ~VQUnionStockInfo();
    VQUnionStockInfo(const VQUnionStockInfo&) = delete;
    VQUnionStockInfo& operator=(const VQUnionStockInfo&) = delete;

    // From unionStock: texts and components from the portfolio data file.
    void DealStockInfo();
    // The same, reading the ranges from the blob.
    void DealStockInfoByData(std::string_view data);
    // From one "portfolio" dictionary; 1, or 0 for none or an empty one.
    // The flag is not read.
    int DealStockInfoByDic(const VQXmlDictionary* dic, bool bDealStockList);

    // Appends one record per component (none given: only counts); the
    // number of components. The list is not emptied first.
    int GetStockUserInfoList(StockUserInfoList* ayList) const;
    // Empties the list, then one market key per component; their number.
    int GetCodeInfoList(std::vector<CodeInfo>* ayList) const;
    const VQStockList& GetVQStockListRef() const { return stockList; }
    void SetVQStockList(const VQStockList* list, int count) {
        (void)list;
        (void)count;
    }
    // Only stock portfolios ("p_type" "1") are listed.
    bool CanShowInCunstom() const { return p_type == "1"; }

    static std::string GetPeriodString(int period);
    static std::string GetLevelString(int level);
    // A component from a dictionary ("SecuCode", "MarketId", "Weight"); 0
    // for missing arguments.
    static int DealVQStockByDic(const VQXmlDictionary* dic, VQStock* stock);
    // The component of a dictionary (all zero for none); its weight also
    // through the out-parameter.
    static VQStock DealVQStockByDic(const VQXmlDictionary* dic, float* weight);
    static int DealStockUserInfoByDic(const VQXmlDictionary* dic, StockUserInfo* stock);

    Vq_Portfolios unionStock{};
    std::string zh_ID, zh_name, zh_code, zh_firstLevel, zh_secondaryLevel, zh_period, zh_level, zh_initdate;
    std::string zh_Risk, zh_Ploy, zh_updatedate, zh_notify, zh_remind, zh_Latest, zh_init, zh_amount, p_type;
    VQStockList stockList;
    int stockCount = 0;
    char dataType = 0;

private:
    // Step 2 and 3 of a fill from the record: the record's own texts.
    void fillRecordTexts();
};
