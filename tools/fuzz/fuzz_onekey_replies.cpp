// libFuzzer target: any reply read as the one-key views read the account
// query and the positions, and any bytes as an edit of a grid field. An
// account row comes only from a row of three cells or more, an account found
// for a market has that market's type, every listed code gets one quantity,
// and an accepted edit holds only digits and at most one point with two
// decimals.
#include "FuzzReplySupport.h"
#include "platform/ConsoleLog.h"
#include "portfolio/OneKeyUnionGridView.h"
#include "portfolio/OneKeyZhOrderSequence.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <strings.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 14) return 0;
    static const bool quiet = [] {
        platform::SetConsoleSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size >= 2) {
        const std::string text = bytes.substr(2, 16);
        const platform::NSRange range{data[0] % 20, data[1] % 4};
        for (bool price : {true, false}) {
            const auto edited = OneKeyGridEditedText(text, range, size > 18 ? bytes.substr(18, 4) : std::string(), price);
            if (!edited) continue;
            const std::size_t point = edited->find('.');
            if (edited->find_first_not_of(price ? "0123456789." : "0123456789") != std::string::npos) std::abort();
            if (point != std::string::npos && (edited->find('.', point + 1) != std::string::npos ||
                                               edited->size() - point - 1 > 2))
                std::abort();
        }
    }

    QMBCJyDataParse parse;
    if (!fuzzreply::parseAsReply(data, size, parse)) return 0;
    OneKeyZhOrderSequence sequence;
    sequence.ReadAccounts(parse);
    std::size_t rows = 0;
    for (std::size_t r = 1; r < parse.m_ayRetGrid.size(); ++r) rows += parse.m_ayRetGrid[r].size() >= 3 ? 1 : 0;
    if (sequence.pickerData.size() != rows || sequence.pickerType.size() != rows) std::abort();
    for (char market : {'0', '1'}) {
        std::string type, account;
        if (sequence.AccountOf(market, &type, &account) &&
            (strcasecmp(type.c_str(), market == '0' ? "SZACCOUNT" : "SHACCOUNT") != 0 || account.empty()))
            std::abort();
    }
    const std::vector<std::string> codes = {"600000", "000001", ""};
    if (OneKeyZhOrderSequence::PositionQuantities(parse, codes).size() != codes.size()) std::abort();
    return 0;
}
