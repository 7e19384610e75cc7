// libFuzzer target: any text "Systerm.cfg" may hold as the stored branch list
// or account kinds goes through their readers; what was read is written
// back, read again and filtered as the login screens do.
#include "core/QMBCHqDataBuffer.h"
#include "login/QMBVQPLLoginExchange.h"
#include "login/QMBVQPLManageAccount.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 16) return 0;
    QMBCHqDataBuffer text;
    text.CopyData(data, static_cast<std::int32_t>(size));

    QMBYYBList branches;
    QMBVQPLManageAccount::DealAllYYBListInfo(&branches, &text, false);
    QMBCHqDataBuffer written;
    QMBVQPLManageAccount::DealAllYYBListInfo(&branches, &written, true);
    QMBYYBList again;
    QMBVQPLManageAccount::DealAllYYBListInfo(&again, &written, false);
    // Rows that could be written come back whole.
    if (again.size() > branches.size()) std::abort();
    QMBVQPLLoginExchange::CheckYYBList(&again, "融资融券", 1);
    QMBVQPLLoginExchange::CheckYYBList(&branches, "融资融券", 0);

    QMBAccountTypeList kinds;
    QMBVQPLManageAccount::DealAllAccountTypeInfo(&kinds, &text, false);
    QMBVQPLManageAccount::DealAllAccountTypeInfo(&kinds, &written, true);

    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = raw.find('|');
    if (cut != std::string_view::npos) {
        const auto done = QMBVQPLLoginExchange::CompleteFundAccount("ZJACCOUNT", raw.substr(0, cut), raw.substr(cut + 1));
        if (!done.tooLong && done.text.size() < raw.size() - cut - 1) std::abort();
    }
    return 0;
}
