/*
 * Checks raw bytes as one market block and hands out a view of typed pointers into them, copying
 * nothing. The code count lies behind the kind records, so it can be found only once the kind
 * count is known; the walk therefore reads, checks and skips in step.
 */
#include "market/InitDataRecords.h"

#include "core/ByteReader.h"

std::optional<MarketBlockView> MarketBlockView::Parse(char* bytes, std::size_t available) {
    ByteReader reader(bytes, available);
    reader.skip(offsetof(CommBourseInfo, m_nMarketType));
    const std::uint16_t marketType = reader.readU16();
    const std::int16_t typeCount = reader.readI16();
    reader.skip(4);
    const std::uint32_t version = reader.readU32();
    if (!reader.ok() || typeCount < 0) return std::nullopt;
    // A negative count would turn into a huge size in this cast, hence the check before it. With 2
    // kinds and 3 codes the block takes 36 + 160 + 96 = 292 bytes.
    const std::size_t typesBytes = sizeof(StockType) * static_cast<std::size_t>(typeCount);
    reader.skip(typesBytes);
    const std::int16_t stockCount = reader.readI16();
    reader.skip(2);
    if (!reader.ok() || stockCount < 0) return std::nullopt;
    const std::size_t stocksBytes = sizeof(StockInitInfo) * static_cast<std::size_t>(stockCount);
    if (!reader.has(stocksBytes)) return std::nullopt;

    MarketBlockView view;
    view.data = bytes;
    view.length = kMarketBlockMinBytes + typesBytes + stocksBytes;
    view.marketType = marketType;
    view.version = version;
    view.typeCount = typeCount;
    view.types = reinterpret_cast<const StockType*>(bytes + kMarketBlockHeadBytes);
    view.stockCount = stockCount;
    view.stocks = reinterpret_cast<StockInitInfo*>(bytes + kMarketBlockMinBytes + typesBytes);
    return view;
}

std::optional<MarketBlockView> MarketBlockView::ParseExact(char* bytes, std::size_t size) {
    std::optional<MarketBlockView> view = Parse(bytes, size);
    if (view && view->length != size) return std::nullopt;
    return view;
}
