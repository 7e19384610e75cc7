/*
 * Turns a cache file into owned buffers, and buffers back into a file. Reading loads the whole
 * file, then walks its length-prefixed entries, copying each one and checking the copy as a market
 * block before keeping it. Writing builds the same framing in memory and hands it over in one
 * call.
 */
#include "market/MarketCacheFile.h"

#include "core/ByteReader.h"
#include "core/ByteWriter.h"
#include "core/QMBCMacFilePath.h"
#include "market/InitDataRecords.h"

#include <memory>

MarketCacheRead ParseMarketCache(std::string_view bytes, std::vector<QMBCHqDataBuffer>& entries,
                                 std::size_t blockOffset) {
    if (bytes.empty()) return MarketCacheRead::Empty;
    ByteReader reader(bytes.data(), bytes.size());
    while (reader.remaining() > 0) {
        const std::uint32_t length = reader.readU32();
        if (!reader.ok()) return MarketCacheRead::Cut;
        if (length == 0) return MarketCacheRead::Ok;
        const std::span<const char> entry = reader.readBytes(length);
        // An entry no longer than its offset has no room for a block, and a shorter one would make
        // the subtraction below wrap around.
        if (!reader.ok() || length <= blockOffset) return MarketCacheRead::Cut;
        QMBCHqDataBuffer copy;
        copy.CopyData(entry.data(), static_cast<std::int32_t>(length));
        if (!copy.data() ||
            !MarketBlockView::ParseExact(copy.data() + blockOffset, length - blockOffset))
            return MarketCacheRead::Cut;
        entries.push_back(std::move(copy));
    }
    return MarketCacheRead::Ok;
}

MarketCacheRead ReadMarketCacheFile(const std::string& path, std::vector<QMBCHqDataBuffer>& entries,
                                    std::size_t blockOffset) {
    std::unique_ptr<char[]> data;
    std::int32_t length = 0;
    if (!QMBCMacFilePath::OpenReadFileData(data, length, path.c_str())) return MarketCacheRead::OpenFailed;
    if (!data || length <= 0) return MarketCacheRead::Empty;
    return ParseMarketCache(std::string_view(data.get(), static_cast<std::size_t>(length)), entries, blockOffset);
}

bool WriteMarketCacheFile(const std::string& path, const std::vector<QMBCHqDataBuffer>& entries) {
    ByteWriter writer;
    for (const QMBCHqDataBuffer& entry : entries) {
        // Buffers without bytes are left out: a length of 0 would end the sequence for the reader
        // and hide the entries after it.
        if (!entry.data() || entry.size() <= 0) continue;
        writer.writeU32(static_cast<std::uint32_t>(entry.size()));
        writer.writeBytes(entry.data(), static_cast<std::size_t>(entry.size()));
    }
    const std::string bytes = writer.take();
    return QMBCMacFilePath::OpenWriteFileData(bytes.data(), static_cast<std::int32_t>(bytes.size()), path.c_str());
}
