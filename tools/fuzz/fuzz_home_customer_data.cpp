// libFuzzer target: any reply read as the home pages read the trade login
// reply, the rights reply (Action 25000) and the held-stock reply (Action
// 117): the login values into the login record, the rights row into the
// customer profile and the text the web home page is handed, the held
// codes into the record's list. A value that does not fit its field stays
// out whole, and the held list holds whole codes, each ended by ",",
// within its field.
#include "FuzzReplySupport.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"
#include "core/QMBStringFunctions.h"
#include "home/QMBUIHomePageLeftView.h"
#include "home/VQLoginAccountInfo.h"
#include "home/VQWebHomeViewController.h"
#include "platform/ConsoleLog.h"
#include "shell/QMBHomePageView.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The field holds the reply's value when it fits, else nothing.
template <std::size_t N>
void checkLoginValue(const char (&field)[N], const QMBCJyDataParse& reply, const char* key) {
    const auto value = reply.GetByName(key);
    std::string_view text = value && value->IsValid() ? QMBBufferText(*value) : std::string_view();
    if (text.size() >= N) text = {};
    if (RecordFieldText(field) != text.substr(0, text.find('\0'))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 14) return 0;
    static const bool quiet = [] {
        platform::SetConsoleSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    QMBCJyDataParse reply;
    if (!fuzzreply::parseAsReply(data, size, reply)) return 0;

    ResetLoginData();
    QMBHomePageView::parseLoginData(&reply, &loginData);
    checkLoginValue(loginData.token, reply, "Token");
    checkLoginValue(loginData.userName, reply, "UserName");
    checkLoginValue(loginData.holdTime, reply, "holdtime");

    if (const std::optional<std::string> codes = QMBHomePageView::HeldStockCodes(reply)) {
        if (codes->size() >= sizeof loginData.heldStocks) std::abort();
        if (!codes->empty() && codes->back() != ',') std::abort();
        QMBHomePageView::StoreHeldStocks(*codes);
        if (RecordFieldText(loginData.heldStocks) != std::string_view(*codes).substr(0, codes->find('\0')))
            std::abort();
    }

    std::vector<std::string> cells;
    if (QMBUIHomePageLeftView::GetPrivelegeDataArray(cells, &reply) == 0 && !cells.empty()) std::abort();
    std::vector<std::string> webCells;
    if (VQWebHomeViewController::GetDataArray(&webCells, &reply, 1, 1) && webCells.size() != reply.m_ayRetGrid[1].size())
        std::abort();
    VQLoginAccountInfo info;
    if (info.setPrivelegeDataByArray(&cells, 0) == 1) {
        if (cells.size() <= VQLoginAccountInfo::kMinCells) std::abort();
        QMBUIHomePageLeftView::RiskText(cells[11]);
        QMBUIHomePageLeftView::HorizonText(cells[10]);
    }
    const std::string page = VQWebHomeViewController::CustomerDataText(info);
    if (page.find('/') != std::string::npos) std::abort();
    return 0;
}
