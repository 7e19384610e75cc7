#pragma once
// Reads lists of portfolios from the file pair "vq_portfolios.idx" (the
// stored 686-byte records) and "vq_portfolios.dat" (their texts and
// enciphered component lists), or from the XML list reply of information
// function 30001 (the same two streams in Base64, or one "portfolio"
// element per portfolio), and converts components for the quote lists.
//
// Every range read from a file or blob is checked as pos <= size and
// len <= size - pos, so no sum can wrap: a range not wholly inside a blob
// gives nothing, a file read is clamped to what remains.
//
// Records may all point at one large range, so what one list can make is
// capped before anything is read: at most kMaxPortfolios portfolios (the
// first ones), a component list of more than kMaxPortfolioStocks gives no
// components, a text range longer than kMaxPortfolioTextBytes an empty text.
#include "comm/VQDealInfoXML.h"
#include "core/CodeInfo.h"
#include "core/StockRecords.h"
#include "portfolio/PortfolioRecords.h"
#include "portfolio/VQUnionStockInfo.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using VQUnionStockList = std::vector<std::shared_ptr<VQUnionStockInfo>>;

inline constexpr char kVQPortfolioIndexFile[] = "vq_portfolios.idx";
inline constexpr char kVQPortfolioDataFile[] = "vq_portfolios.dat";

class VQDealUnionStockInfo {
public:
    // Report types address portfolios 0 to 0xFFF.
    static constexpr std::size_t kMaxPortfolios = 0x1000;
    static constexpr std::size_t kMaxPortfolioStocks = 200;
    static constexpr std::uint32_t kMaxPortfolioTextBytes = 8 * 1024;

    // ---- The file pair ----
    // Bytes [start, start + length) of the named file (the data folder's
    // "Setting/" first, else the bundle); start -1 means 0, count -1 to the
    // end, the length is the smaller of the count and what remains. None
    // (length 0) for an empty name, a missing or empty file, a start at or
    // past the end, or a short read.
    static std::optional<std::string> ReadRangeDataOfFile(const std::string& fileName, std::int64_t start,
                                                          std::int64_t count, std::int32_t* readLen);
    // Empties the list, then one portfolio per record of the index file,
    // when its length is a positive multiple of 686. Their number.
    static int ReadVQUnionHQIndexFile(VQUnionStockList* list);
    static int ReadVQUnionHQIndexFile() { return ReadVQUnionHQIndexFile(nullptr); }
    // The record's components from the data file (old ones dropped first).
    static int ReadVQUnionHQStockFile(const Vq_Portfolios* record, VQStockList* stockList);
    static std::string ReadVQUnionHQRiskFile(const Vq_Portfolios* record);
    static std::string ReadVQUnionHQPloyFile(const Vq_Portfolios* record);
    static std::string ReadVQUnionHQLatestFile(const Vq_Portfolios* record);

    // ---- The XML list ----
    // Empties and fills the list from a parsed reply.
    static void ReadVQUnionHQByXML(VQUnionStockList* list, const VQDealInfoXML* xmlData);
    // From decoded index bytes and the data blob: 0 for no list or no index
    // bytes, else 1 (a list of whole records; a partial tail is ignored).
    static int ReadVQUnionHQByData(VQUnionStockList* list, std::string_view idxData, std::string_view resData);
    static int ReadVQUnionHQStockData(const Vq_Portfolios* record, VQStockList* stockList, std::string_view resData);
    static std::string ReadVQUnionHQRiskData(const Vq_Portfolios* record, std::string_view resData);
    static std::string ReadVQUnionHQPloyData(const Vq_Portfolios* record, std::string_view resData);
    static std::string ReadVQUnionHQLatestData(const Vq_Portfolios* record, std::string_view resData);
    // A new portfolio filled from the dictionary, or none.
    static std::shared_ptr<VQUnionStockInfo> DealUnionStockInfoByDic(const VQXmlDictionary* dic);

    // ---- Conversions ----
    // Market type 0x1201 for '0', 0x1101 for '1', else 0; the six code
    // characters. None gives an all-zero key.
    static CodeInfo ConvertVQStock2CodeInfo(const VQStock* stock);
    // The key as above; name, previous close and five-day volume from the
    // code tables when they hold the code.
    static StockUserInfo ConvertVQStock2StockUserInfo(const VQStock* stock);

    // ---- Rights ----
    // Whether the information rights allow the portfolio's detail: the
    // decimal number in zh_code from its third character.
    static bool IsCanShowDetailInfo(const Vq_Portfolios* record);
    // The same for a code text, reading at most four characters from the third.
    static bool IsCanShowDetailInfoByChar(const char* code);

    // ---- The instance's list ----
    // Made when absent, emptied and filled from the index file.
    void CreateAllUnionStockInfo();
    std::unique_ptr<VQUnionStockList> unionStockList;

    // Decodes the component list of a range in place (whole 8-byte blocks;
    // the tail stays) and appends its components: shared by both sources.
    // A list of more than kMaxPortfolioStocks gives none.
    static int DecodeStockList(std::string bytes, std::int16_t zh_id, VQStockList* stockList);
    // The range [pos, pos + len) when it lies wholly inside size bytes.
    static bool RangeInside(std::uint64_t pos, std::uint64_t len, std::uint64_t size) {
        return pos <= size && len <= size - pos;
    }
};
