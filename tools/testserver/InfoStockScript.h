#pragma once
// The information of one stock or index on the information listener: the
// quote pages' information lists and the stock page's intraday lists.
//
// Action 81 ("StockCode=" six digits) lists a stock's company columns: menu
// nodes (six cells: id, title with the child count, "", "", "1", the count
// as "(n)") and articles (five cells: id, title, date, time, "0"). Action 82
// with the stock and "HsString=" answers a column's rows (one column holds a
// column of its own, one is long enough to page), an article id's text as
// the raw table, and "10005" the stock's latest news. Action 80 with
// "HsString=4" lists the latest market news, and Action 80 answers the texts
// of those and of every intraday article. Lists are paged by "StartPos" and
// "Volume" (19 when missing), "MaxCount" is the whole count.
//
// Action 79 without a code list (a single code or none, and no
// "Direction=0") is the intraday list of a column, seven cells a row: id,
// title, time, rating or industry, institution, target price, date. Stock
// columns 10001 (announcements), 10002 (news), 10004 (research),
// 10005 (industry research); index columns 3067 (news), 10003 (research
// titled "institution：headline"), 10004 without a stock (constituents'
// research titled "name:headline"). Intraday article ids are the column, the
// code (000000 for an index) and a two-digit serial.
//
// Mishap kinds of InfoControls: "81", "82:" + the "HsString" value,
// info::treeKind for Action 80, "79:" + an intraday column. Texts are UTF-8
// here and GBK on the wire. Test data of the loopback server only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testserver {

class InfoControls;
class TestServer;

namespace info {

inline constexpr int kStockColumns = 81;
inline constexpr int kStockColumn = 82;
inline constexpr char kStockColumnsKind[] = "81";
inline constexpr int kNoStockError = -7;
inline constexpr char kNoStockMessage[] = "缺少股票代码";

// The menu id of the market's latest news (Action 80) and of a stock's
// latest news (Action 82).
inline constexpr char kLatestNews[] = "4";
inline constexpr char kStockLatestNews[] = "10005";

// Intraday columns besides those of the held-stock lists.
inline constexpr char kIndexNews[] = "3067";
inline constexpr char kIndexResearch[] = "10003";
// Rows of each intraday column.
inline constexpr int kIntradayRows = 8;
// Rows of the long company column, the one that pages.
inline constexpr int kLongColumnRows = 45;
inline constexpr char kLongColumn[] = "1105";
// The company column that holds a column.
inline constexpr char kNestingColumn[] = "1102";
inline constexpr char kNestedColumn[] = "1106";

std::string stockColumnKind(const std::string& hsString);
std::string intradayKind(const std::string& column);

// One list row as sent (UTF-8).
using InfoRow = std::vector<std::string>;

// The rows of a list, whole; none for an unknown id.
std::optional<std::vector<InfoRow>> companyColumns(const std::string& code);
std::optional<std::vector<InfoRow>> companyColumn(const std::string& code, const std::string& menuId);
std::vector<InfoRow> latestNews();
// Intraday rows of a column for a stock (code) or an index (empty code);
// none for a column the kind does not have.
std::optional<std::vector<InfoRow>> intradayRows(const std::string& column, const std::string& code);

// Article texts (lines ended by CR LF); none for an unknown id.
std::optional<std::string> companyArticle(const std::string& code, const std::string& articleId);
std::optional<std::string> latestNewsText(const std::string& articleId);
std::optional<std::string> intradayText(const std::string& articleId);

// The rows of a page: from start, at most count.
std::vector<InfoRow> page(const std::vector<InfoRow>& rows, int start, int count);

// A stock's name in the server's market (UTF-8); empty for another code.
std::string marketName(const std::string& code);

}  // namespace info

// Installs Actions 81 and 82 and puts the new answers of Actions 79 and 80
// before the handlers installed there: install after installInfoScript's
// own handlers (it does so itself).
void installInfoStockScript(TestServer& server, const std::shared_ptr<InfoControls>& controls);

}  // namespace testserver
