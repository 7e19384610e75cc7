// The stock evaluation on the information listener (Action 25020): the
// request written as the evaluation page writes it, the reply read by the
// client's own parser: header fields, the reports, the consensus table, the
// rating history as raw text; the stocks with a history of zeros and
// without rows, the unknown code and the failures a test asks for.
#include "InfoScriptTestSupport.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/TextCodec.h"
#include "testserver/EvaluationScript.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Requests in these tests go through evaluate(), which sends one to the test server and copies
// what the parser found into an EvaluationReply of plain UTF-8 strings. The tests compare only
// those copies, with historyPairs() cutting up the history text that the parser leaves raw.
// Failures and empty replies are armed on the fixture's shared controls before the request they
// are meant for, so the order of calls within a test matters.
constexpr std::int32_t kEvaluationKey = 7788;
// The full evaluation must carry all of these: its test compares the number of fields found with
// the size of this array, so a key added here must also be sent by the script.
const char* const kEvaluationKeys[] = {"name", "code", "rate", "Price", "value", "sell",
                                       "reduce", "neutral", "inc", "buy", "none", "BeginDate"};

// Takes the length from the buffer, not from a terminating zero. An invalid buffer gives the same
// empty string as an empty one.
std::string evaluationText(const QMBCHqDataBuffer& b) {
    return b.IsValid() ? std::string(b.data(), static_cast<std::size_t>(b.GetLength())) : std::string();
}

// Bytes that do not decode become a marker text, so a wrong encoding shows up as a failed
// comparison.
std::string evaluationUtf8(const std::string& gbk) { return platform::gb18030ToUtf8(gbk).value_or("<not GBK>"); }

// Holds copies only, because the parser it is filled from is local to evaluate().
struct EvaluationReply {
    int errorNo = 0;
    std::string message;
    std::map<std::string, std::string> fields;  // of kEvaluationKeys, when present
    std::vector<std::vector<std::string>> reports;
    std::vector<std::vector<std::string>> consensus;
    bool hasConsensus = false;
    std::string history;
};

std::vector<std::vector<std::string>> evaluationRows(const QMBJyGrid& grid) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : grid) {
        std::vector<std::string> cells;
        for (const auto& cell : row) cells.push_back(evaluationUtf8(evaluationText(cell)));
        rows.push_back(std::move(cells));
    }
    return rows;
}

class EvaluationScriptTest : public infotest::InfoScriptTest {
protected:
    // The page's request: the action line, the common header, then the code
    // without a line end.
    EvaluationReply evaluate(const std::string& code) {
        QMBCHqDataBuffer request;
        request.CopyStr("ACTION=25020\r\n");
        EXPECT_GT(QMBExchangeDealRequest::AddHeader(kEvaluationKey, &request), 0);
        const std::string text = evaluationText(request) + "StockCode=" + code;
        QMBCJyDataParse parser;
        askAndParse(text, parser);
        // The key and action must come back in error and empty replies too, since every test
        // passes through here.
        EXPECT_TRUE(parser.IsIphoneKey(kEvaluationKey));
        EXPECT_TRUE(parser.IsAction("25020"));
        EvaluationReply out;
        out.errorNo = parser.GetErrorNo();
        // The message pointer may be null, and a std::string must not be built from null.
        out.message = evaluationUtf8(parser.GetErrorMessage() ? parser.GetErrorMessage() : "");
        for (const char* key : kEvaluationKeys)
            if (const auto value = parser.GetByName(key)) out.fields[key] = evaluationUtf8(evaluationText(*value));
        out.reports = evaluationRows(parser.m_ayRetGrid);
        // A missing table leaves hasConsensus false, while a table without rows sets it and leaves
        // consensus empty.
        if (const auto consensus = parser.GetGirdDataByName("<GRID1>")) {
            out.hasConsensus = true;
            out.consensus = evaluationRows(*consensus);
        }
        out.history = evaluationUtf8(evaluationText(parser.m_strGridData));
        return out;
    }
};

// The history split as the evaluation view splits it: at "|", an empty
// last piece dropped, an odd last piece ignored; labels lose the CR LF.
std::vector<std::pair<std::string, std::string>> historyPairs(const std::string& text) {
    // For "\r\nA|1|\r\nB|2|\r\n" the pieces are "\r\nA", "1", "\r\nB", "2" and "\r\n"; the pairs
    // are A with 1 and B with 2, and the closing line end is the odd piece left over.
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t bar; (bar = text.find('|', from)) != std::string::npos; from = bar + 1)
        pieces.push_back(text.substr(from, bar - from));
    if (from < text.size()) pieces.push_back(text.substr(from));
    std::vector<std::pair<std::string, std::string>> pairs;
    // Written as i + 1 < size because size - 1 would wrap around for an empty text.
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        EXPECT_EQ(pieces[i].substr(0, 2), "\r\n");
        pairs.emplace_back(pieces[i].substr(2), pieces[i + 1]);
    }
    return pairs;
}

TEST_F(EvaluationScriptTest, AFullEvaluationCarriesEveryPartThePageDraws) {
    const EvaluationReply r = evaluate("600000");
    ASSERT_EQ(r.errorNo, 0) << r.message;
    EXPECT_EQ(r.fields.size(), std::size(kEvaluationKeys));
    EXPECT_EQ(r.fields.at("name"), "示例银行");
    EXPECT_EQ(r.fields.at("code"), "600000");
    EXPECT_EQ(r.fields.at("rate"), "买入");
    EXPECT_EQ(r.fields.at("BeginDate"), "2026");
    // The sum only shows that at least one rating was counted; a count that is not a number makes
    // stoi throw and fails the test.
    int counted = 0;
    for (const char* key : {"buy", "inc", "neutral", "reduce", "sell", "none"}) counted += std::stoi(r.fields.at(key));
    EXPECT_GT(counted, 0);

    ASSERT_EQ(r.reports.size(), 7u);
    for (std::size_t row = 0; row < r.reports.size(); ++row) {
        SCOPED_TRACE(row);
        // The last report has no summary and so no summary button.
        EXPECT_EQ(r.reports[row].size(), row + 1 == r.reports.size() ? 20u : 21u);
        for (const std::string& cell : r.reports[row]) EXPECT_FALSE(cell.empty());
        EXPECT_GT(std::stod(r.reports[row][5]), std::stod(r.reports[row][4])) << "a target price range";
    }
    EXPECT_EQ(r.reports[0][0], "2026-12-14");
    EXPECT_EQ(r.reports[0][1], "朔禾证券");
    EXPECT_NE(r.reports[0][20].find("示例银行"), std::string::npos);

    ASSERT_TRUE(r.hasConsensus);
    ASSERT_EQ(r.consensus.size(), 6u);
    // The outer index is the year, 2023A to 2028E, and the inner one the figure for that year.
    for (const auto& column : r.consensus) EXPECT_EQ(column.size(), 8u);
    EXPECT_EQ(r.consensus[0][0], "2023A");
    EXPECT_EQ(r.consensus[5][0], "2028E");
    EXPECT_EQ(r.consensus[0][2], "0.00") << "a zero growth shows \"--\"";
    EXPECT_EQ(r.consensus[0][7], "0") << "no PEG for a past year";

    const auto pairs = historyPairs(r.history);
    ASSERT_EQ(pairs.size(), 12u);
    EXPECT_EQ(pairs.front().first, "2026-12") << "newest first";
    EXPECT_EQ(pairs.back().first, "2026-01");
    // historyPairs() drops this closing line end as the odd last piece, so it is checked on the
    // raw text. The twelve pairs asserted above ensure there are two characters to take.
    EXPECT_EQ(r.history.substr(r.history.size() - 2), "\r\n");
    bool differ = false;
    // Twelve equal ratings would satisfy the checks above, so at least one must differ from the
    // newest.
    for (const auto& pair : pairs) differ = differ || pair.second != pairs.front().second;
    EXPECT_TRUE(differ);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(server.problems().empty()) << server.problems().front();
}

TEST_F(EvaluationScriptTest, TheSpecialStocksAndTheUnknownCode) {
    const EvaluationReply zeros = evaluate(testserver::evaluation::kZeroHistoryCode);
    ASSERT_EQ(zeros.errorNo, 0);
    const auto pairs = historyPairs(zeros.history);
    ASSERT_EQ(pairs.size(), 12u);
    // Compared as numbers, so the zeros may be written with or without decimals.
    for (const auto& pair : pairs) EXPECT_EQ(std::stod(pair.second), 0.0) << pair.first;
    EXPECT_EQ(zeros.reports.size(), 7u);

    // A stock without rows is still a success: name and counts arrive, the counts as "0" and not
    // left out.
    const EvaluationReply none = evaluate(testserver::evaluation::kNoRowsCode);
    ASSERT_EQ(none.errorNo, 0);
    EXPECT_EQ(none.fields.at("name"), "深圳银行");
    for (const char* key : {"buy", "inc", "neutral", "reduce", "sell", "none"}) EXPECT_EQ(none.fields.at(key), "0");
    EXPECT_TRUE(none.reports.empty());
    EXPECT_TRUE(none.consensus.empty());
    EXPECT_EQ(none.history, "");

    // The empty code ends the request at "StockCode=", and "60000" is a known code cut by one
    // digit, so a prefix must not match.
    for (const char* code : {"999999", "1A0001", "", "60000"}) {
        SCOPED_TRACE(code);
        const EvaluationReply unknown = evaluate(code);
        EXPECT_EQ(unknown.errorNo, testserver::evaluation::kNoEvaluationError);
        EXPECT_EQ(unknown.message, testserver::evaluation::kNoEvaluationMessage);
        EXPECT_TRUE(unknown.fields.empty());
    }
}

TEST_F(EvaluationScriptTest, TheEvaluationFailsOrComesEmptyOnDemandOnce) {
    controls->failNext(testserver::evaluation::kKind, -3, "评测服务维护中");
    const EvaluationReply failed = evaluate("600000");
    EXPECT_EQ(failed.errorNo, -3);
    EXPECT_EQ(failed.message, "评测服务维护中");
    EXPECT_TRUE(failed.fields.empty());

    // Unlike the stock without rows, this reply has no header fields and no consensus table at
    // all, yet still reports error 0. That 0 also shows that the failure armed before was used up
    // by one request.
    controls->emptyNext(testserver::evaluation::kKind);
    const EvaluationReply empty = evaluate("600000");
    EXPECT_EQ(empty.errorNo, 0);
    EXPECT_TRUE(empty.fields.empty());
    EXPECT_TRUE(empty.reports.empty());
    EXPECT_FALSE(empty.hasConsensus);

    // Nothing is armed now, so the full evaluation must be back.
    const EvaluationReply again = evaluate("600000");
    EXPECT_EQ(again.fields.at("code"), "600000");
    EXPECT_EQ(again.reports.size(), 7u);
}

TEST(EvaluationHistoryTextTest, RowsOpenWithALineEndAndTheTextEndsWithOne) {
    EXPECT_EQ(testserver::evaluation::historyText({{"A", "1"}, {"B", "2"}}), "\r\nA|1|\r\nB|2|\r\n");
    // The closing line end belongs to a history with rows; without any, the text is wholly empty,
    // as the stock without rows expects.
    EXPECT_EQ(testserver::evaluation::historyText({}), "");
}

}  // namespace
