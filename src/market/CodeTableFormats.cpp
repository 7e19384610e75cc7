/*
 * Turns bytes from the quote server or from stored files into records, texts and tables. The
 * readers share no state and can be called in any order. A stored file or finance table that does
 * not add up is refused whole, while the two answer scans keep the leading entries that fit.
 * ScanNetSearchAnswer returns pointers into the caller's buffer, which must outlive them; the
 * stored-file, block.def and finance readers copy what they return.
 */
#include "market/CodeTableFormats.h"

#include "core/ByteReader.h"
#include "market/QuoteAnswers.h"

#include <cstring>

namespace {

constexpr std::size_t kInitBlocksOffset = 20;
constexpr std::size_t kNetRecordsOffset = 20;
constexpr std::size_t kBlockTrailerBytes = 288;
constexpr std::size_t kServerFileHeadBytes = 400;
constexpr std::size_t kFinanceHeaderBytes = 8;
constexpr std::size_t kFinanceRecordBytes = 166;
constexpr std::size_t kFinanceCodeOffset = 4;
constexpr std::size_t kFinanceCodeChars = 6;

std::string_view trimmed(std::string_view s) {
    // A blank text ends here, so the second search below is sure to find a character.
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string_view> lines(std::string_view text) {
    // One separator is chosen for the whole text: once a CR LF occurs, a lone LF stays inside its
    // line.
    std::string_view separator = "\r\n";
    if (text.find(separator) == std::string_view::npos)
        separator = text.find('\n') != std::string_view::npos ? "\n" : "\r";
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = text.find(separator, at);
        out.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        // Text ending in a separator yields a last empty line: "a\n" gives "a" and "".
        if (end == std::string_view::npos) break;
        at = end + separator.size();
    }
    return out;
}

}  // namespace

InitAnswerScan ScanInitAnswer(char* pData, std::size_t nSize) {
    InitAnswerScan scan;
    ByteReader reader(pData, nSize);
    reader.skip(kQuoteAnswerHeadBytes);
    const std::int16_t count = reader.readI16();
    // The size test is separate because the count ends at byte 18 while blocks start at 20;
    // without it nSize - at could wrap.
    if (!reader.ok() || count <= 0 || nSize < kInitBlocksOffset) return scan;
    scan.count = count;
    std::size_t at = kInitBlocksOffset;
    for (int i = 0; i < count; ++i) {
        const std::optional<MarketBlockView> block = MarketBlockView::Parse(pData + at, nSize - at);
        if (!block) {
            // A block's length is needed to find the next one, so the walk cannot go on. count
            // keeps the announced number and may exceed the blocks returned.
            scan.cut = true;
            break;
        }
        scan.blocks.push_back(*block);
        at += block->length;
    }
    return scan;
}

std::vector<const StockInitInfo*> ScanNetSearchAnswer(const char* pData, std::size_t nSize) {
    std::vector<const StockInitInfo*> records;
    ByteReader reader(pData, nSize);
    reader.skip(kQuoteAnswerHeadBytes);
    const std::int16_t count = reader.readI16();
    reader.seek(kNetRecordsOffset);
    if (!reader.ok() || count <= 0) return records;
    // The announced count is only an upper limit: 94 bytes with a count of 3 give two records, as
    // 20 + 2 * 32 is 84 and the last 10 bytes hold no whole record.
    for (int i = 0; i < count && reader.has(sizeof(StockInitInfo)); ++i) {
        records.push_back(reinterpret_cast<const StockInitInfo*>(pData + reader.offset()));
        reader.skip(sizeof(StockInitInfo));
    }
    return records;
}

std::optional<StoredBlockFile> ParseStoredBlockFile(std::string_view bytes, bool needTrailer) {
    ByteReader reader(bytes.data(), bytes.size());
    const std::uint32_t length = reader.readU32();
    const std::span<const char> text = reader.readBytes(length);
    // A length beyond the data makes the read fail, which ok() reports here.
    if (!reader.ok() || length == 0) return std::nullopt;
    StoredBlockFile file;
    file.text.assign(text.data(), text.size());
    // Without needTrailer, bytes after the text are ignored.
    if (needTrailer) {
        if (reader.remaining() != kBlockTrailerBytes) return std::nullopt;
        const std::span<const char> trailer = reader.readBytes(kBlockTrailerBytes);
        file.trailer.assign(trailer.data(), trailer.size());
    }
    return file;
}

std::optional<StoredServerFile> ParseStoredServerFile(std::string_view bytes) {
    ByteReader reader(bytes.data(), bytes.size());
    StoredServerFile file;
    file.crc = reader.readU32();
    const std::uint32_t zero = reader.readU32();
    const std::uint32_t length = reader.readU32();
    reader.seek(kServerFileHeadBytes);
    // The length must match exactly: a 500-byte file has to announce 100. The crc is returned as
    // read and not compared with the data here.
    if (!reader.ok() || zero != 0 || length == 0 || reader.remaining() != length) return std::nullopt;
    file.data.assign(bytes.substr(kServerFileHeadBytes));
    return file;
}

std::vector<BlockDefGroup> ParseBlockDef(std::string_view text) {
    std::vector<BlockDefGroup> groups;
    for (std::string_view line : lines(text)) {
        if (line.starts_with("[")) {
            const std::size_t close = line.find(']');
            // For "[abc]" the bracket is at 4, so 3 characters are taken; without a closing
            // bracket the rest of the line is the name.
            groups.push_back({std::string(trimmed(line.substr(1, close == std::string_view::npos ? close : close - 1))), {}});
            continue;
        }
        const std::string_view item = trimmed(line);
        // Lines before the first group are dropped, as there is no group to add them to.
        if (groups.empty() || item.empty() || item.starts_with(";")) continue;
        const std::size_t equals = item.find('=');
        // Only the first "=" splits: "a=b=c" gives "b=c", and "a=" adds an empty item.
        groups.back().items.emplace_back(equals == std::string_view::npos ? item : trimmed(item.substr(equals + 1)));
    }
    return groups;
}

std::optional<CurrentFinanceTable> ParseCurrentFinance(std::string_view data) {
    // The minimum of 174 bytes is tested first because the unsigned subtraction would wrap on
    // shorter data. 340 bytes pass with two records.
    if (data.size() < kFinanceHeaderBytes + kFinanceRecordBytes ||
        (data.size() - kFinanceHeaderBytes) % kFinanceRecordBytes != 0)
        return std::nullopt;
    const std::size_t count = (data.size() - kFinanceHeaderBytes) / kFinanceRecordBytes;
    CurrentFinanceTable table;
    table.slots.assign(count, FxjCaiWu {});
    for (std::size_t i = 0; i < count; ++i) {
        const char* record = data.data() + kFinanceHeaderBytes + i * kFinanceRecordBytes;
        std::memcpy(table.slots[i].m_cData, record, kFinanceRecordBytes);
        // The code may fill all six characters with no zero byte, so its length is bounded.
        const std::string_view code(record + kFinanceCodeOffset, strnlen(record + kFinanceCodeOffset, kFinanceCodeChars));
        // A record with an empty code keeps its slot, so slot numbers still follow the record
        // order, but it cannot be found by code.
        if (!code.empty()) table.byCode[std::string(code)] = static_cast<int>(i);
    }
    return table;
}
