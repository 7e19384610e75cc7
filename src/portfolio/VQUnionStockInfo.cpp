/*
 * Fills one portfolio by either of two routes and hands its components out in other record forms.
 * The record route needs unionStock filled beforehand: its fixed-width fields are decoded into
 * texts, then VQDealUnionStockInfo reads the longer texts and the components from the file or a
 * blob. The dictionary route takes the texts straight from the XML values and writes name and code
 * back into unionStock. Both routes end by setting stockCount from stockList, which owns the
 * components; changing the list afterwards leaves the count behind.
 */
#include "portfolio/VQUnionStockInfo.h"

#include "core/QMBCHqDataBuffer.h"
#include "core/QMBTextConvert.h"
#include "core/QMBTextValue.h"
#include "platform/ConsoleLog.h"
#include "platform/TextCodec.h"
#include "platform/XmlReader.h"
#include "portfolio/VQDealUnionStockInfo.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// A fixed-width GBK field up to its first zero byte; a character cut by the
// field's end is left out.
std::string unionFieldText(const char* field, std::size_t width) {
    const std::optional<QMBStockNameText> name = QMBDecodeStockName(field, width);
    return name ? name->text : std::string();
}

// The GBK form of the text, at most width bytes (whole characters), into the field.
void unionCopyGbk(const std::string& text, char* field, std::size_t width) {
    // An empty text returns before the write, so the field keeps the bytes it had; in a fresh
    // record those are zeros.
    if (text.empty()) return;
    platform::writeGb18030Field(field, width, width, text);
}

const VQXmlDictionary* unionDictionaryOf(const VQXmlValue& value) {
    const auto* dic = std::get_if<VQXmlDictionaryPtr>(&value);
    return dic ? dic->get() : nullptr;
}

}  // namespace

std::string GetStringForKey(const VQXmlDictionary* dic, std::string_view key) {
    if (!dic || key.empty()) return {};
    // The key is lowered before the search, so "SecuCode" is looked up as "secucode". A missing
    // key and a value that is an array or a dictionary both give an empty text.
    const auto found = dic->find(platform::toLowerText(key));
    if (found == dic->end()) return {};
    const auto* text = std::get_if<std::string>(&found->second);
    return text ? *text : std::string();
}

VQUnionStockInfo::VQUnionStockInfo() = default;

VQUnionStockInfo::~VQUnionStockInfo() = default;

std::string VQUnionStockInfo::GetPeriodString(int period) {
    switch (period) {
    case 1: return "周";
    case 2: return "双周";
    case 3: return "月";
    case 4: return "季";
    case 5: return "不定期";
    default: return "未知更新频率";
    }
}

std::string VQUnionStockInfo::GetLevelString(int level) {
    switch (level) {
    case 1: return "高";
    case 2: return "中";
    case 3: return "低";
    default: return "未知风险级别";
    }
}

// zh_ID, zh_init, zh_amount and p_type are not set here, so a fresh object filled from its record
// answers false to CanShowInCunstom.
void VQUnionStockInfo::fillRecordTexts() {
    zh_name = unionFieldText(unionStock.zh_name, sizeof unionStock.zh_name);
    zh_code = unionFieldText(unionStock.zh_code, sizeof unionStock.zh_code);
    zh_firstLevel = unionFieldText(unionStock.zh_firstLevel, sizeof unionStock.zh_firstLevel);
    zh_secondaryLevel = unionFieldText(unionStock.zh_secondaryLevel, sizeof unionStock.zh_secondaryLevel);
    zh_initdate = unionFieldText(unionStock.zh_initdate, sizeof unionStock.zh_initdate);
    zh_updatedate = unionFieldText(unionStock.zh_updatedate, sizeof unionStock.zh_updatedate);
    zh_notify = unionFieldText(unionStock.zh_notify, sizeof unionStock.zh_notify);
    zh_remind = unionFieldText(unionStock.zh_remind, sizeof unionStock.zh_remind);
    zh_period = GetPeriodString(unionStock.zh_period);
    zh_level = GetLevelString(unionStock.zh_level);
}

void VQUnionStockInfo::DealStockInfo() {
    // With an id of 0 or less nothing is touched, so texts and components of an earlier fill stay
    // in place.
    if (unionStock.zh_id <= 0) return;
    fillRecordTexts();
    zh_Risk = VQDealUnionStockInfo::ReadVQUnionHQRiskFile(&unionStock);
    zh_Ploy = VQDealUnionStockInfo::ReadVQUnionHQPloyFile(&unionStock);
    zh_Latest = VQDealUnionStockInfo::ReadVQUnionHQLatestFile(&unionStock);
    VQDealUnionStockInfo::ReadVQUnionHQStockFile(&unionStock, &stockList);
    stockCount = static_cast<int>(stockList.size());
}

void VQUnionStockInfo::DealStockInfoByData(std::string_view data) {
    if (unionStock.zh_id <= 0) return;
    fillRecordTexts();
    zh_Risk = VQDealUnionStockInfo::ReadVQUnionHQRiskData(&unionStock, data);
    zh_Ploy = VQDealUnionStockInfo::ReadVQUnionHQPloyData(&unionStock, data);
    zh_Latest = VQDealUnionStockInfo::ReadVQUnionHQLatestData(&unionStock, data);
    VQDealUnionStockInfo::ReadVQUnionHQStockData(&unionStock, &stockList, data);
    stockCount = static_cast<int>(stockList.size());
}

int VQUnionStockInfo::DealStockInfoByDic(const VQXmlDictionary* dic, bool) {
    // Refused before dataType is set, so a failed fill leaves the object as it was.
    if (!dic || dic->empty()) return 0;
    dataType = 1;
    zh_ID = GetStringForKey(dic, "id");
    zh_name = GetStringForKey(dic, "zh_name");
    zh_code = GetStringForKey(dic, "zh_code");
    zh_firstLevel = GetStringForKey(dic, "zh_firstLevel");
    zh_secondaryLevel = GetStringForKey(dic, "zh_secondaryLevel");
    zh_initdate = GetStringForKey(dic, "zh_initdate");
    zh_Risk = GetStringForKey(dic, "risk");
    zh_Ploy = GetStringForKey(dic, "ploy");
    zh_updatedate = GetStringForKey(dic, "zh_updatedate");
    zh_notify = GetStringForKey(dic, "zh_notify");
    zh_remind = GetStringForKey(dic, "zh_remind");
    zh_Latest = GetStringForKey(dic, "Latest");
    zh_init = GetStringForKey(dic, "zh_init");
    zh_amount = GetStringForKey(dic, "zh_amount");
    p_type = GetStringForKey(dic, "p_type");
    zh_period = GetPeriodString(QMBTextIntValue(GetStringForKey(dic, "zh_period")));
    zh_level = GetLevelString(QMBTextIntValue(GetStringForKey(dic, "zh_level")));
    // The quote list's pseudo-stocks take their name and code from the record.
    unionCopyGbk(zh_name, unionStock.zh_name, sizeof unionStock.zh_name);
    // zh_id is not set on this route, so DealStockInfo called on a fresh object filled this way
    // returns at once.
    unionCopyGbk(zh_code, unionStock.zh_code, sizeof unionStock.zh_code);

    stockList.clear();
    // Searched directly, with the key already in lower case, because GetStringForKey would give an
    // empty text for an array or a dictionary.
    const auto found = dic->find("stock");
    if (found != dic->end()) {
        const auto add = [this](const VQXmlValue& value) {
            const VQXmlDictionary* item = unionDictionaryOf(value);
            if (!item) return;
            float weight = 0;
            auto stock = std::make_unique<VQStock>(DealVQStockByDic(item, &weight));
            stock->weight = weight;
            stockList.push_back(std::move(stock));
        };
        // The components may come as an array or as one bare value; both go through add, which
        // passes over whatever is not a dictionary.
        if (const auto* many = std::get_if<VQXmlArrayPtr>(&found->second)) {
            if (*many)
                for (const VQXmlValue& value : **many) add(value);
        } else {
            add(found->second);
        }
        // As for the stored lists: a portfolio of more stocks than any model has is refused.
        if (stockList.size() > VQDealUnionStockInfo::kMaxPortfolioStocks) {
            platform::ConsoleLog("portfolio list: a portfolio of " + std::to_string(stockList.size()) +
                                 " stocks was given none");
            // The whole list is dropped, not just the surplus; the call still returns 1, with the
            // texts filled and stockCount 0.
            stockList.clear();
        }
    }
    stockCount = static_cast<int>(stockList.size());
    return 1;
}

int VQUnionStockInfo::GetStockUserInfoList(StockUserInfoList* ayList) const {
    if (ayList)
        for (const auto& stock : stockList)
            ayList->push_back(
                std::make_unique<StockUserInfo>(VQDealUnionStockInfo::ConvertVQStock2StockUserInfo(stock.get())));
    // This is the portfolio's own number, not the length of ayList: 3 components appended to a
    // list of 5 make it 8 long and return 3.
    return static_cast<int>(stockList.size());
}

int VQUnionStockInfo::GetCodeInfoList(std::vector<CodeInfo>* ayList) const {
    if (ayList) {
        ayList->clear();
        for (const auto& stock : stockList) ayList->push_back(VQDealUnionStockInfo::ConvertVQStock2CodeInfo(stock.get()));
    }
    return static_cast<int>(stockList.size());
}

int VQUnionStockInfo::DealVQStockByDic(const VQXmlDictionary* dic, VQStock* stock) {
    if (!dic || !stock) return 0;
    // Passing a float pointer picks the overload that does the parsing. The local itself is
    // dropped, since the returned stock carries the weight too.
    float weight = 0;
    *stock = DealVQStockByDic(dic, &weight);
    return 1;
}

VQStock VQUnionStockInfo::DealVQStockByDic(const VQXmlDictionary* dic, float* weight) {
    VQStock stock{};
    if (!dic) return stock;
    const std::string code = GetStringForKey(dic, "SecuCode");
    // stock was zeroed above, so a code shorter than the field is followed by zeros; one that
    // fills or exceeds the field is cut there and has no closing zero.
    std::memcpy(stock.code, code.data(), std::min(code.size(), sizeof stock.code));
    // The list names the exchange by number; stored components hold the
    // characters '1' (Shanghai) and '0' (Shenzhen).
    const std::string market = GetStringForKey(dic, "MarketId");
    const std::int32_t marketId = QMBTextIntValue(market);
    // A missing MarketId leaves the byte 0, which differs from the character '0' that a given 0
    // becomes. Numbers other than 0 and 1 are stored as numbers, narrowed to one byte.
    if (market.empty()) stock.market = 0;
    else if (marketId == 0 || marketId == 1) stock.market = static_cast<char>('0' + marketId);
    else stock.market = static_cast<char>(marketId);
    const std::string text = GetStringForKey(dic, "Weight");
    // Read the same whatever the process's locale.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // from_chars skips no blanks, hence the search for the first other character. It stops where
    // the number ends, so "12.5%" gives 12.5; a text that does not start with a number, or one
    // outside the range of float, gives 0.
    if (first == std::string::npos || std::from_chars(text.data() + first, text.data() + text.size(), stock.weight).ec != std::errc())
        stock.weight = 0;
    if (weight) *weight = stock.weight;
    return stock;
}

int VQUnionStockInfo::DealStockUserInfoByDic(const VQXmlDictionary* dic, StockUserInfo* stock) {
    if (!dic || !stock) return 0;
    VQStock item{};
    DealVQStockByDic(dic, &item);
    *stock = VQDealUnionStockInfo::ConvertVQStock2StockUserInfo(&item);
    return 1;
}
