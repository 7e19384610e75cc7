#pragma once
// Helpers of the quote data tests (lists, company data, finance, the index
// strip and the host interface): the debug log and the host object
// recorded, the process-wide stock lists fresh for each test, stock records
// with GBK names, and the records of a block file.
#include "market/QMBHostDelegate.h"
#include "market/QMBUserStockLists.h"
#include "market/QuoteHost.h"
#include "platform/ui/UIViewController.h"
#include "support/DebugLogCapture.h"
#include "support/TestSupport.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace quotedata {

// The host object for the scope of a test.
class RecordingHost : public QMBHostDelegate {
public:
    RecordingHost() { g_hostDelegate = this; }
    ~RecordingHost() override { g_hostDelegate = nullptr; }
    void callback(QMBHostSender sender, const QMBHostParams& params) override { calls.push_back({sender, params}); }
    struct Call {
        QMBHostSender sender;
        QMBHostParams params;
    };
    std::vector<Call> calls;
};

// The user-stock and recent lists as a new process has them.
class ScopedLists {
public:
    ScopedLists() { ResetUserStockLists(); }
    ~ScopedLists() { ResetUserStockLists(); }
};

// The page shown, recording what it hears of user-stock changes.
class StockListPage : public platform::UIViewController, public QMBAddDelStockPage {
public:
    StockListPage() { g_pCurrentShowVC = this; }
    ~StockListPage() override { g_pCurrentShowVC.reset(); }
    void AddDelStock(const StockUserInfo* pStock, int direction, int pos, int group) override {
        heard.push_back({std::string(pStock->m_ciStockCode.m_cCode, strnlen(pStock->m_ciStockCode.m_cCode, 6)),
                         direction, pos, group});
        if (onHeard) onHeard();
    }
    struct Heard {
        std::string code;
        int direction, pos, group;
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> heard;
    std::function<void()> onHeard;
};

// A stock record with a name (stored as GBK).
inline StockUserInfo named(std::uint16_t type, const char* code, const char* name, std::int32_t prevClose = 10000) {
    StockUserInfo s{};
    s.m_ciStockCode.m_cCodeType = type;
    std::memcpy(s.m_ciStockCode.m_cCode, code, strnlen(code, 6));
    SetStockInfoName(std::string(name), &s);
    s.m_lPrevClose = prevClose;
    return s;
}

// The codes of a record file, in order ("?" for a file that is not whole records).
inline std::vector<std::string> fileCodes(const std::string& path) {
    const std::string bytes = testsupport::readFile(path);
    if (bytes.size() % sizeof(StockUserInfo) != 0) return {"?"};
    std::vector<std::string> codes;
    for (std::size_t at = 0; at < bytes.size(); at += sizeof(StockUserInfo)) {
        StockUserInfo s{};
        std::memcpy(&s, bytes.data() + at, sizeof s);
        codes.emplace_back(s.m_ciStockCode.m_cCode, strnlen(s.m_ciStockCode.m_cCode, 6));
    }
    return codes;
}

inline std::vector<std::string> listCodes(const StockUserInfoList& list) {
    std::vector<std::string> codes;
    for (const auto& s : list) codes.emplace_back(s->m_ciStockCode.m_cCode, strnlen(s->m_ciStockCode.m_cCode, 6));
    return codes;
}

}  // namespace quotedata
