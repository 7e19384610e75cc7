#pragma once
// The page ids of the tab profile and the interface file names of the pages
// the page factory makes. The shell asks for pages by these, the subsystems
// above install their makers under them, and the pages check their own id
// against them: one spelling for all three.
#include <cstdint>

namespace pageid {

// Quote lists: the main ones (own stocks, recently browsed), the index list,
// and the lists by market.
inline constexpr std::uint32_t kUserStockList = 1;
inline constexpr std::uint32_t kRecentList = 2;
inline constexpr std::uint32_t kIndexList = 0x8000;
inline constexpr std::uint32_t kMarketLists[] = {4, 8, 16, 32, 64, 0x40000};

constexpr bool IsMarketList(std::uint32_t nPageID) {
    for (std::uint32_t id : kMarketLists)
        if (id == nPageID) return true;
    return false;
}

inline constexpr std::uint32_t kHome = 20;
// An item of this id makes no tab.
inline constexpr std::uint32_t kNoTab = 128;

// The trading workspaces: stock (two), futures, Hong Kong and margin.
inline constexpr std::uint32_t kStockTrade = 256;
inline constexpr std::uint32_t kStockTradeEx = 512;
inline constexpr std::uint32_t kFuturesTrade = 1024;
inline constexpr std::uint32_t kHKTrade = 2048;
inline constexpr std::uint32_t kMarginTrade = 0x1000000;

inline constexpr std::uint32_t kNews = 4096;
inline constexpr std::uint32_t kEmptyIPad = 8192;
inline constexpr std::uint32_t kServiceCentre = 0x4000;
inline constexpr std::uint32_t kCommTest = 0x200000;
inline constexpr std::uint32_t kSpeedTest = 0x200001;
inline constexpr std::uint32_t kVideo = 0x400000;
inline constexpr std::uint32_t kChat = 0x400001;
inline constexpr std::uint32_t kWebHome = 0x400006;
inline constexpr std::uint32_t kWebHomeEx = 0x400010;
// The fund query's tab. The tab factory's table has none for it and no other
// page opens it, so this client gives it one of its own (free in that
// table); the shipped tab list names it.
inline constexpr std::uint32_t kFundQuery = 0x80000;

}  // namespace pageid

namespace pagename {

// The full-page charts and the history time-share sheet.
inline constexpr const char* kStockFenShi = "QMBUIStockFenShiViewController";
inline constexpr const char* kStockTech = "QMBUIStockTechViewController";
inline constexpr const char* kStockNewPrice = "QMBUIStockNewPriceViewController";
inline constexpr const char* kHistoryTrend = "QMBHistoryTrendViewController";

inline constexpr const char* kStockDisplayNew = "QMBUIStockDisplayNewViewController";
inline constexpr const char* kSpacialReport = "VQUISpacialReportViewController";
inline constexpr const char* kFundQuery = "QMBFundQueryViewController";
inline constexpr const char* kStockQuery = "QMBStockQueryViewController";
inline constexpr const char* kEditUserStock = "QMBUIEditUserStockViewController";
inline constexpr const char* kStockEvaluation = "QMBStockEvaluationViewController";
inline constexpr const char* kInformation = "QMBUIInformationViewController";

inline constexpr const char* kTradeLogin = "QMBVQPLLoginViewController";
inline constexpr const char* kSystermLogin = "QMBSystermLoginViewControl";
// Phone registration: the automatic one and the one the user fills in.
inline constexpr const char* kTradeRegist = "QMBTradeRegist";
inline constexpr const char* kTradeRegistHandle = "QMBTradeRegistHandle";

inline constexpr const char* kServerSetting = "QMBServerSettingViewController";
inline constexpr const char* kSpeedTest = "VQUISpeedTestViewController";
inline constexpr const char* kSystermSetting = "QMBSystermSettingViewController";
inline constexpr const char* kCommTest = "QMBUITestMobileStockCommViewController";

}  // namespace pagename
