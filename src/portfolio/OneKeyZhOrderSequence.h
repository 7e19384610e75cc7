#pragma once
// The order run shared by the one-key buy and sell views: the orders made
// from the list rows (one row each: code, market, price and quantity), the
// shareholder accounts of the 122 reply, and the count of accepted and
// refused orders. The run stops when the accounts cannot be had or lack a
// row's market; the orders' answers are shown in order, in one alert with
// the summary at the end of the run (alerts shown one by one would stack,
// the last on top).
// A run cut short (the connection gone, no answer in time, the view left)
// says which order's fate is unknown and how many were not sent.
//
// Each run goes out under a requester key of its own, taken when it starts
// and given back when it stops: the late answer of a run cut short carries
// a key that is no one's any more, so a later run never takes it.
#include "comm/QMBCJyDataParse.h"
#include "comm/TradeRequestRecords.h"
#include "platform/RequesterKeys.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct OneKeyOrder {
    std::string code;
    char market = 0;
    std::string price;
    std::string volume;
};

class OneKeyZhOrderSequence {
public:
    static constexpr const char* kAccountAction = "122";
    static constexpr const char* kOrderAction = "110";
    static constexpr const char* kAccountFailText = "查询股东账户失败，委托未发出!";
    static constexpr const char* kNoAccountText = "没有%s股东账户，委托未发出!";
    static constexpr const char* kIncompleteText = "有股票缺少代码、价格或数量，不能下单!";
    static constexpr const char* kTooLongText = "委托内容超出长度，不能下单!";
    static constexpr const char* kNotSentText = "交易连接未建立，委托未发出!";
    static constexpr const char* kAcceptedText = "%s 委托已受理";
    static constexpr const char* kRefusedText = "%s 委托失败";
    static constexpr const char* kSummaryText = "一键委托结束：成功%d笔，失败%d笔。";
    static constexpr const char* kUnknownMarketText = "%s 所属市场未知，不能下单!";
    static constexpr const char* kNothingToOrderText = "清单中的委托数量均为0，不能下单!";
    // A second confirmation while a run is under way.
    static constexpr const char* kRunUnderWayText = "一键委托正在进行中，请等待本次委托结束!";
    // Why a run was cut short, and what the user is told of it.
    static constexpr const char* kLostText = "交易连接已断开";
    static constexpr const char* kTimedOutText = "等待交易应答超时";
    static constexpr const char* kLeftText = "已离开一键委托页面";
    static constexpr const char* kNotConnectedText = "交易连接未建立";
    static constexpr const char* kStoppedText = "%s，一键委托中止：";
    static constexpr const char* kFateUnknownText = "%s 委托结果未知，请查询当日委托；";
    static constexpr const char* kUnsentText = "%d笔未发出。";
    static constexpr const char* kSoFarText = "已受理%d笔，失败%d笔。";

    // What the run waits for.
    enum class Awaiting { Nothing, Accounts, Order };

    // Starts a run over orders (those of quantity 0 already left out),
    // under a fresh key and with no accounts of the run before.
    void Start(std::vector<OneKeyOrder> list);
    // The run over: its key is given back.
    void Stop();
    // The key the run's requests carry; 0 while no run is out.
    std::int32_t Key() const { return m_key ? m_key->value() : 0; }
    // Whether the reply is what the run waits for: under the run's key, and
    // 122 while the accounts are awaited, 110 while an order's answer is.
    bool Awaits(const QMBCJyDataParse& reply) const;
    // Rows from 1 with three cells or more: type, account, a third value.
    void ReadAccounts(const QMBCJyDataParse& reply);
    // The last account row of the market's type ("SZACCOUNT" for '0',
    // "SHACCOUNT" for '1', ignoring case); false when there is none or the
    // market is neither.
    bool AccountOf(char market, std::string* type, std::string* account) const;
    // The first order's market without an account, or 0 when every one has.
    char MissingMarket() const;
    // The order record; false when a value does not fit its field.
    static bool FillOrder(const OneKeyOrder& order, std::int32_t key, const std::string& type,
                          const std::string& account, JYBuyData* data);
    // The answer to an order, kept for the report, and whether it was accepted.
    std::string OrderAnswer(const QMBCJyDataParse& reply, const std::string& message);
    std::string Summary() const;
    // The answers so far, one a line, then the ending (the summary or why
    // the run stopped).
    std::string Report(const std::string& ending) const;
    // The text of a run cut short for the reason: the order whose answer
    // was awaited, the orders not sent, the answers had so far.
    std::string StopText(const char* why) const;
    // Shanghai '1' and Shenzhen '0' are the markets with an account type.
    static bool IsKnownMarket(char market) { return market == '0' || market == '1'; }
    // The first order of a market that is neither; none when all are known.
    static const OneKeyOrder* UnknownMarketOrder(const std::vector<OneKeyOrder>& orders);
    bool Done() const { return next >= orders.size(); }
    // The sellable quantity of each code from a position reply: the code
    // column "StockIndex", the quantity column "KYIndex" when present and not
    // negative, else "StockNumIndex"; the last row of a code wins; "0" for a
    // code without a row or a cell.
    static std::vector<std::string> PositionQuantities(const QMBCJyDataParse& reply,
                                                       const std::vector<std::string>& codes);
    static std::string MarketName(char market) { return market == '0' ? "深圳" : market == '1' ? "上海" : "未知"; }

    std::vector<OneKeyOrder> orders;
    std::size_t next = 0;
    int accepted = 0, refused = 0;
    std::vector<std::string> answers;
    bool active = false;
    Awaiting awaiting = Awaiting::Nothing;
    std::vector<std::string> pickerData, pickerType, pickerStockNum;

private:
    std::unique_ptr<platform::RequesterKey> m_key;
};
