// libFuzzer target: any reply of the chat service read the way the chat
// engine reads it (contact rows of "<GRID0>", chat rows of "<GRID1>",
// system rows of "<GRID0>"), and any bytes read as the cursor file. A
// contact comes only from a row of three cells or more, a message text
// never keeps the byte 0x03, a system entry always holds its "|", and a
// cursor is "0" or a short line that reads back as itself.
#include "FuzzReplySupport.h"
#include "chat/QMBIMLoginAndUserInfoData.h"
#include "platform/ConsoleLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 14) return 0;
    static const bool quiet = [] {
        platform::SetConsoleSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    using Engine = QMBIMLoginAndUserInfoData;

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string cursor = Engine::CursorOfFile(bytes);
    if (cursor.empty() || cursor.size() > 64 || Engine::CursorOfFile(cursor) != cursor) std::abort();
    for (const char c : cursor)
        if (static_cast<unsigned char>(c) < 0x20) std::abort();

    QMBCJyDataParse parse;
    if (!fuzzreply::parseAsReply(data, size, parse)) return 0;
    if (const auto contacts = parse.GetGirdDataByName("<GRID0>")) {
        for (const QMBJyGridRow& row : *contacts) {
            const auto contact = Engine::ContactOfRow(row);
            if (static_cast<bool>(contact) != (row.size() >= 3)) std::abort();
            const auto system = Engine::SystemMessageOfRow(row);
            if (static_cast<bool>(system) != (row.size() >= 6)) std::abort();
            if (system && (system->find('|') == std::string::npos || system->find('\x03') != std::string::npos))
                std::abort();
        }
    }
    if (const auto chats = parse.GetGirdDataByName("<GRID1>")) {
        for (const QMBJyGridRow& row : *chats)
            for (const QMBCHqDataBuffer& cell : row)
                if (Engine::LineBreaksOf(cell).find('\x03') != std::string::npos) std::abort();
    }
    return 0;
}
