/*
 * Reads model portfolios, either from an index file and a data file or from an XML reply that
 * carries the same two parts in Base64 or the portfolios as dictionaries. Each index record holds
 * positions and lengths into the data part, from which the component list and the risk, ploy and
 * latest texts are fetched. The File functions take those ranges from disk and the Data functions
 * from memory; both share the length limits and DecodeStockList. The rest converts components to
 * the stock types of the program and checks the right to see a portfolio's details.
 */
#include "portfolio/VQDealUnionStockInfo.h"

#include "core/QMBCMacFilePath.h"
#include "core/QMBCOrvFile.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "core/VQCommCrypto.h"
#include "market/QMBCDealInitStock.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "platform/ConsoleLog.h"
#include "core/CBlowfish.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr std::uint32_t kPortfolioOpenRead = 0x10001;  // read only, existing file
// No portfolio file comes near this; a larger range is refused, not allocated.
constexpr std::int64_t kMaxPortfolioRangeBytes = 64 * 1024 * 1024;
constexpr std::uint16_t kPortfolioShenzhenA = 0x1201, kPortfolioShanghaiA = 0x1101;

// The file's path: the data folder's "Setting/" when it holds the file, else the bundle.
std::string portfolioFilePath(const std::string& fileName) {
    const QMBCHqDataBuffer folder = QMBCMacFilePath::GetFileName(FILE_INITINFO, PATH_DATA | PATH_FOLDER_ONLY, 0);
    std::string path = std::string(folder.IsValid() ? folder.data() : "") + fileName;
    if (!QMBCOrvFileBase::FileExist(path.c_str())) path = std::string(QMBCOrvFileBase::GetAppDirectory()) + fileName;
    return path;
}

// A GBK text of a range; what does not decode shows as U+FFFD.
std::string portfolioRangeText(const std::optional<std::string>& bytes) {
    if (!bytes || bytes->empty()) return {};
    return ChangeGBKToUTF8Lenient(bytes->data(), static_cast<int>(bytes->size()));
}

// The longest component range read: a longer one holds too many components.
constexpr std::uint32_t kMaxStockRangeBytes =
    static_cast<std::uint32_t>((VQDealUnionStockInfo::kMaxPortfolioStocks + 1) * kVQStoredStockBytes - 1);

// Whether a range is short enough to be read at all; a longer one is logged.
bool portfolioRangeFits(std::uint32_t len, std::uint32_t max, const char* what) {
    if (len <= max) return true;
    platform::ConsoleLog(std::string("portfolio list: a ") + what + " range of " + std::to_string(len) +
                         " bytes was refused");
    return false;
}

std::optional<std::string> portfolioFileRange(std::uint32_t pos, std::uint32_t len, std::uint32_t max,
                                              const char* what) {
    // A length of zero means there is nothing to read and is not logged; a length above the limit
    // is refused before the file is opened.
    if (len == 0 || !portfolioRangeFits(len, max, what)) return std::nullopt;
    std::int32_t read = 0;
    return VQDealUnionStockInfo::ReadRangeDataOfFile(kVQPortfolioDataFile, pos, len, &read);
}

std::optional<std::string> portfolioBlobRange(std::string_view blob, std::uint32_t pos, std::uint32_t len,
                                              std::uint32_t max, const char* what) {
    // The range is checked against the blob first, so substr cannot throw and just a range that
    // lies inside but is too long gets logged.
    if (len == 0 || !VQDealUnionStockInfo::RangeInside(pos, len, blob.size()) || !portfolioRangeFits(len, max, what))
        return std::nullopt;
    return std::string(blob.substr(pos, len));
}

std::optional<std::string> portfolioFileText(std::uint32_t pos, std::uint32_t len) {
    return portfolioFileRange(pos, len, VQDealUnionStockInfo::kMaxPortfolioTextBytes, "text");
}

std::optional<std::string> portfolioBlobText(std::string_view blob, std::uint32_t pos, std::uint32_t len) {
    return portfolioBlobRange(blob, pos, len, VQDealUnionStockInfo::kMaxPortfolioTextBytes, "text");
}

// The records beyond the cap are left out, with a log line.
std::size_t portfolioRecordsKept(std::size_t records) {
    // Returns the number of records to read, so callers can use it directly as their loop bound.
    if (records <= VQDealUnionStockInfo::kMaxPortfolios) return records;
    platform::ConsoleLog("portfolio list: " + std::to_string(records - VQDealUnionStockInfo::kMaxPortfolios) +
                         " portfolios beyond the first " + std::to_string(VQDealUnionStockInfo::kMaxPortfolios) +
                         " were left out");
    return VQDealUnionStockInfo::kMaxPortfolios;
}

}  // namespace

// ---- The file pair ----

std::optional<std::string> VQDealUnionStockInfo::ReadRangeDataOfFile(const std::string& fileName, std::int64_t start,
                                                                     std::int64_t count, std::int32_t* readLen) {
    // Zeroed before the first check, so every failure leaves a length of 0 beside the empty
    // result.
    if (readLen) *readLen = 0;
    // The name is appended to a folder path, so a name that is not a plain file name is turned
    // away before a path is built.
    if (fileName.empty() || !QMBIsPlainFileName(fileName)) return std::nullopt;
    QMBCOrvFile file;
    if (!file.Open(portfolioFilePath(fileName).c_str(), kPortfolioOpenRead)) return std::nullopt;
    const std::int64_t size = file.GetLength();
    // A start of -1 means the beginning of the file, and a count of -1 means everything from the
    // start on.
    if (start == -1) start = 0;
    if (size <= 0 || start < 0 || start >= size) {
        file.Close();
        return std::nullopt;
    }
    const std::int64_t remains = size - start;
    // A count that runs past the end is cut to what is there: with 1000 bytes, a start of 900 and
    // a count of 200, 100 bytes are returned. Callers must therefore go by the returned size and
    // not by the count they asked for.
    const std::int64_t length = count == -1 ? remains : std::min(count, remains);
    if (length <= 0 || length > kMaxPortfolioRangeBytes) {
        if (length > kMaxPortfolioRangeBytes) platform::ConsoleLog("portfolio file: a range too large to read was refused");
        file.Close();
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    file.Seek(static_cast<std::int32_t>(start), 0);
    const std::int32_t got = file.Read(bytes.data(), static_cast<std::int32_t>(length));
    file.Close();
    // A short read counts as a failure, because the rest of the buffer would still be the zeros it
    // was filled with.
    if (got != length) return std::nullopt;
    if (readLen) *readLen = got;
    return bytes;
}

int VQDealUnionStockInfo::ReadVQUnionHQIndexFile(VQUnionStockList* list) {
    if (list) list->clear();
    std::int32_t length = 0;
    const std::optional<std::string> bytes = ReadRangeDataOfFile(kVQPortfolioIndexFile, -1, -1, &length);
    // The file must consist of whole records of 686 bytes: 1372 bytes give two portfolios, while
    // 1400 bytes are refused altogether. ReadVQUnionHQByData is more lenient and ignores an
    // incomplete tail.
    if (!bytes || length <= 0 || length % static_cast<std::int32_t>(sizeof(Vq_Portfolios)) != 0) return 0;
    const std::size_t records = portfolioRecordsKept(bytes->size() / sizeof(Vq_Portfolios));
    for (std::size_t i = 0; i < records; ++i) {
        auto info = std::make_shared<VQUnionStockInfo>();
        // The packed struct has exactly the stored layout, so one copy fills the record;
        // DealStockInfo may run only after it.
        std::memcpy(&info->unionStock, bytes->data() + i * sizeof(Vq_Portfolios), sizeof(Vq_Portfolios));
        info->DealStockInfo();
        if (list) list->push_back(std::move(info));
    }
    // The count is returned even when no list was passed, so a null list can be used just to count
    // the portfolios.
    return static_cast<int>(records);
}

// Decrypts the component bytes and appends one VQStock for each 11 of them. The bytes come by
// value because they are decrypted in place. The list is not cleared here: the callers do that,
// which is why the size returned at the end equals the number of components read.
int VQDealUnionStockInfo::DecodeStockList(std::string bytes, std::int16_t zh_id, VQStockList* stockList) {
    if (!stockList || bytes.empty()) return 0;
    if (bytes.size() / kVQStoredStockBytes > kMaxPortfolioStocks) {
        platform::ConsoleLog("portfolio list: a component list of " + std::to_string(bytes.size() / kVQStoredStockBytes) +
                             " stocks was refused");
        return 0;
    }
    // The key is built from the portfolio's id, so the bytes and the id must come from the same
    // record.
    const std::string key = VQPortfolioKey(zh_id);
    CBlowfish cipher;
    cipher.InitializeBlowfish(reinterpret_cast<const std::uint8_t*>(key.data()), static_cast<std::uint16_t>(key.size()));
    // The cipher works on blocks of 8 bytes, and a tail shorter than a block is used as stored.
    // For two components, 22 bytes, the first 16 are decrypted and the last 6 are taken unchanged;
    // whoever writes the data must leave that tail unencrypted too.
    const std::size_t whole = bytes.size() / 8 * 8;
    cipher.Decrypt(reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(whole));
    if (bytes.size() > 10) {
        // Only whole components are taken: 25 bytes give those at 0 and 11, and the last 3 bytes
        // are ignored.
        for (std::size_t at = 0; at + kVQStoredStockBytes <= bytes.size(); at += kVQStoredStockBytes) {
            auto stock = std::make_unique<VQStock>();
            stock->market = bytes[at];
            std::memcpy(stock->code, bytes.data() + at + 1, sizeof stock->code);
            std::uint32_t raw = 0;
            // Puts the little-endian weight together from its highest byte down, which needs no
            // alignment. The bytes 00 00 80 3F become 0x3F800000, a weight of 1.0.
            for (int b = 3; b >= 0; --b) raw = raw << 8 | static_cast<std::uint8_t>(bytes[at + 7 + static_cast<std::size_t>(b)]);
            std::memcpy(&stock->weight, &raw, sizeof raw);
            stockList->push_back(std::move(stock));
        }
    }
    return static_cast<int>(stockList->size());
}

int VQDealUnionStockInfo::ReadVQUnionHQStockFile(const Vq_Portfolios* record, VQStockList* stockList) {
    if (!record || !stockList) return 0;
    // Cleared before the read, so a failed one leaves an empty list and not the components of the
    // portfolio read before.
    stockList->clear();
    // The limit is one byte short of one component too many, so a list of the greatest allowed
    // size still passes with up to 10 stray bytes behind it.
    std::optional<std::string> bytes = portfolioFileRange(record->pos, record->len, kMaxStockRangeBytes, "component");
    if (!bytes) return 0;
    return DecodeStockList(std::move(*bytes), record->zh_id, stockList);
}

// This and the two readers below give an empty string for a null record, a zero length, a range
// over the text limit or a failed read, so callers cannot tell a missing text from an unreadable
// one.
std::string VQDealUnionStockInfo::ReadVQUnionHQRiskFile(const Vq_Portfolios* record) {
    return record ? portfolioRangeText(portfolioFileText(record->posRisk, record->lenRisk)) : std::string();
}

std::string VQDealUnionStockInfo::ReadVQUnionHQPloyFile(const Vq_Portfolios* record) {
    return record ? portfolioRangeText(portfolioFileText(record->posPloy, record->lenPloy)) : std::string();
}

std::string VQDealUnionStockInfo::ReadVQUnionHQLatestFile(const Vq_Portfolios* record) {
    return record ? portfolioRangeText(portfolioFileText(record->posLatest, record->lenLatest)) : std::string();
}

// ---- The XML list ----

void VQDealUnionStockInfo::ReadVQUnionHQByXML(VQUnionStockList* list, const VQDealInfoXML* xmlData) {
    // With a null argument the list keeps its content; past this point it is emptied, so a reply
    // that cannot be used leaves it empty.
    if (!list || !xmlData) return;
    list->clear();
    const std::optional<VQXmlValue> idx = xmlData->GetObjectByName("idx");
    const std::optional<VQXmlValue> data = xmlData->GetObjectByName("data");
    // The packed form wins when both parts are present. If either is not text or does not decode,
    // the function ends with an empty list and does not fall back to the dictionaries.
    if (idx && data) {
        const auto* idxText = std::get_if<std::string>(&*idx);
        const auto* dataText = std::get_if<std::string>(&*data);
        if (!idxText || !dataText) return;
        const std::optional<std::string> idxBytes = VQCommCrypto::dataWithBase64EncodedString(*idxText);
        const std::optional<std::string> dataBytes = VQCommCrypto::dataWithBase64EncodedString(*dataText);
        if (!idxBytes || !dataBytes) return;
        ReadVQUnionHQByData(list, *idxBytes, *dataBytes);
        return;
    }
    const std::optional<VQXmlValue> portfolio = xmlData->GetObjectByName("portfolio");
    if (!portfolio) return;
    std::size_t dropped = 0;
    const auto take = [list, &dropped](const VQXmlValue& value) {
        const auto* dic = std::get_if<VQXmlDictionaryPtr>(&value);
        if (!dic) return;
        // The limit counts the portfolios kept, not those seen. Once the list is full, further
        // dictionaries are counted without being converted, so the logged number can include some
        // that the display check below would have left out.
        if (list->size() >= kMaxPortfolios) {
            ++dropped;
            return;
        }
        std::shared_ptr<VQUnionStockInfo> info = DealUnionStockInfoByDic(dic->get());
        if (info && info->CanShowInCunstom()) list->push_back(std::move(info));
    };
    // The value may be an array of portfolios or, for a single one, the dictionary itself; both go
    // through the same step.
    if (const auto* many = std::get_if<VQXmlArrayPtr>(&*portfolio)) {
        if (*many)
            for (const VQXmlValue& value : **many) take(value);
    } else {
        take(*portfolio);
    }
    if (dropped > 0)
        platform::ConsoleLog("portfolio list: " + std::to_string(dropped) + " portfolios beyond the first " +
                             std::to_string(kMaxPortfolios) + " were left out");
}

// Fills the list from an index and a data part held in memory. The result is a flag and not a
// count: 0 for a null list or an empty index, which leave the list untouched, otherwise 1, even
// when the index is shorter than one record and the list ends up empty.
int VQDealUnionStockInfo::ReadVQUnionHQByData(VQUnionStockList* list, std::string_view idxData,
                                              std::string_view resData) {
    if (!list || idxData.empty()) return 0;
    list->clear();
    // The division drops an incomplete last record: 1400 bytes give two portfolios.
    const std::size_t records = portfolioRecordsKept(idxData.size() / sizeof(Vq_Portfolios));
    for (std::size_t i = 0; i < records; ++i) {
        auto info = std::make_shared<VQUnionStockInfo>();
        std::memcpy(&info->unionStock, idxData.data() + i * sizeof(Vq_Portfolios), sizeof(Vq_Portfolios));
        // The ranges in a record count from the start of resData, so the index and the data must
        // come from the same reply.
        info->DealStockInfoByData(resData);
        list->push_back(std::move(info));
    }
    return 1;
}

int VQDealUnionStockInfo::ReadVQUnionHQStockData(const Vq_Portfolios* record, VQStockList* stockList,
                                                 std::string_view resData) {
    if (!record || !stockList) return 0;
    stockList->clear();
    // Follows ReadVQUnionHQStockFile with the same limit, but a range that runs past the end of
    // the data is refused here, whereas the file reader shortens it.
    std::optional<std::string> bytes = portfolioBlobRange(resData, record->pos, record->len, kMaxStockRangeBytes, "component");
    if (!bytes) return 0;
    return DecodeStockList(std::move(*bytes), record->zh_id, stockList);
}

// As with the file readers, this and the next two return an empty string for a null record or a
// range that cannot be used.
std::string VQDealUnionStockInfo::ReadVQUnionHQRiskData(const Vq_Portfolios* record, std::string_view resData) {
    return record ? portfolioRangeText(portfolioBlobText(resData, record->posRisk, record->lenRisk)) : std::string();
}

std::string VQDealUnionStockInfo::ReadVQUnionHQPloyData(const Vq_Portfolios* record, std::string_view resData) {
    return record ? portfolioRangeText(portfolioBlobText(resData, record->posPloy, record->lenPloy)) : std::string();
}

std::string VQDealUnionStockInfo::ReadVQUnionHQLatestData(const Vq_Portfolios* record, std::string_view resData) {
    return record ? portfolioRangeText(portfolioBlobText(resData, record->posLatest, record->lenLatest))
                  : std::string();
}

std::shared_ptr<VQUnionStockInfo> VQDealUnionStockInfo::DealUnionStockInfoByDic(const VQXmlDictionary* dic) {
    auto info = std::make_shared<VQUnionStockInfo>();
    if (!info->DealStockInfoByDic(dic, true)) return nullptr;
    return info;
}

// ---- Conversions ----

CodeInfo VQDealUnionStockInfo::ConvertVQStock2CodeInfo(const VQStock* stock) {
    CodeInfo code{};
    if (!stock) return code;
    // Any market other than '0' and '1' gives type 0, which the stock lookup below treats as an
    // unknown exchange.
    code.m_cCodeType = stock->market == '0' ? kPortfolioShenzhenA : stock->market == '1' ? kPortfolioShanghaiA : 0;
    std::memcpy(code.m_cCode, stock->code, sizeof code.m_cCode);
    return code;
}

StockUserInfo VQDealUnionStockInfo::ConvertVQStock2StockUserInfo(const VQStock* stock) {
    StockUserInfo info{};
    if (!stock) return info;
    // Set before the lookup, so without the stock table or without a hit the caller still gets the
    // code and market, with the other fields zero.
    info.m_ciStockCode = ConvertVQStock2CodeInfo(stock);
    if (!g_pDealInitStock) return info;
    // The six characters have no terminator in the component, so the search text is cut at the
    // first zero or after the sixth character.
    const std::string code(stock->code, strnlen(stock->code, sizeof stock->code));
    if (code.empty()) return info;
    QMBSearchDisplay shown;
    QMBSearchRecords hits;
    g_pDealInitStock->Search(shown, hits, code.c_str(), 0);
    // One code may stand in both exchanges (a Shanghai index and a Shenzhen
    // share): the component's own exchange first, else the first hit.
    const StockInitInfo* pick = nullptr;
    // The high byte of the type stands for the exchange here: 0x1101 gives 0x1100 and 0x1201 gives
    // 0x1200, so a hit matches whatever its low byte is. With an unknown exchange the first hit
    // stays.
    const std::uint16_t exchange = info.m_ciStockCode.m_cCodeType & 0xFF00;
    for (const StockInitInfo* hit : hits) {
        if (!hit) continue;
        if (!pick) pick = hit;
        if (exchange != 0 && (hit->m_ciStockCode.m_cCodeType & 0xFF00) == exchange &&
            std::memcmp(hit->m_ciStockCode.m_cCode, stock->code, sizeof stock->code) == 0) {
            pick = hit;
            break;
        }
    }
    // Replaces the whole result, including the code and type set above, with the entry found.
    if (pick) info = StockUserInfoFromInit(*pick);
    return info;
}

// ---- Rights ----

namespace {

// The decimal number at the start of the text (digits only, at most max characters).
std::int32_t portfolioRightsId(const char* text, std::size_t max) {
    std::int64_t id = 0;
    for (std::size_t i = 0; i < max && text[i] >= '0' && text[i] <= '9'; ++i) {
        id = id * 10 + (text[i] - '0');
        // The test runs after each digit, so the 64-bit number cannot overflow: 2147483647 is
        // returned, 2147483648 gives 0. A text that does not start with a digit gives 0 as well.
        if (id > std::numeric_limits<std::int32_t>::max()) return 0;
    }
    return static_cast<std::int32_t>(id);
}

}  // namespace

bool VQDealUnionStockInfo::IsCanShowDetailInfo(const Vq_Portfolios* record) {
    if (!record) return false;
    // The code field may fill all 12 bytes without a terminator, so its length is bounded by the
    // field.
    const std::size_t length = strnlen(record->zh_code, sizeof record->zh_code);
    if (length < 6) return false;
    // The id starts after the first two characters: "AB0123" gives 123. The bound of length - 2
    // keeps the digits inside the field.
    return QMBJumpToZXZhongXin::IsCanReadZXByID(portfolioRightsId(record->zh_code + 2, length - 2));
}

bool VQDealUnionStockInfo::IsCanShowDetailInfoByChar(const char* code) {
    // At least six characters are needed, so the four read after the first two are present.
    if (!code || std::strlen(code) < 6) return false;
    return QMBJumpToZXZhongXin::IsCanReadZXByID(portfolioRightsId(code + 2, 4));
}

// ---- The instance's list ----

void VQDealUnionStockInfo::CreateAllUnionStockInfo() {
    // The list is created once and kept; later calls empty and refill the same object. If the
    // index file is missing or malformed, the list exists but is empty.
    if (!unionStockList) unionStockList = std::make_unique<VQUnionStockList>();
    ReadVQUnionHQIndexFile(unionStockList.get());
}
