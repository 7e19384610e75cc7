#pragma once
// A small, fixed account for the test server: the system and trade logins,
// money and position queries, an order, a cancel, a fund query, the reserved
// message and an information list, answered with plausible values. Text the
// servers send in GBK (names, messages, titles) is GBK here too.
//
// The demo account is "10880001" with the trade password "135790"; it logs in
// to stock (Action 100) and margin (104) trading. A wrong password, an unknown
// account and the locked account "10880009" get ErrorNo below zero and an
// "ErrorMessage". "10880002" (same password) logs in, but its further-accounts
// query (Action 340) fails. The SMS dynamic password (395) answers anyone. The demo accounts are also known by their
// full fund-account form: a branch code, "0"s and the account, twelve digits
// in all ("010110880001"). The three registration steps (25006, 25004, 25007)
// answer anyone, except that step 2 wants the check code "246810" and a
// service account name other than the taken "vqdemo". The positions (117)
// and the history trades (115, by "BeginDate" and "EndDate") come in pages:
// "StartPos" 0 gives the title row and the first "MaxCount" records, a
// later position p the records from the p-th on; each reply says how many
// records there are in all as "MaxCount"; the positions reply names its
// code, name, available quantity and cost columns ("StockIndex",
// "StockNameIndex", "KYIndex", "KeepPriceIndex"). Every code of these tables
// is a share, fund or bond of the default market (defaultQuotes), and its
// name is the one the quote side the script serves gives it, the name the
// price inquiries answer with. The money query (116) says
// which column holds the available funds ("UsableIndex"), row 1 being the
// demo account's.
//
// The price inquiries (150 buy, 151 sell) answer for the Shanghai and
// Shenzhen shares, funds and bonds the quote side serves, at the quote
// feed's minute: "StockCode" as asked, "Title" (the name), "Price" (the
// latest), "Volume" (price decimals: 2 for A shares, 3 for B shares, funds
// and bonds) and "BuySell", 24 values split by "|": total volume, bid 1
// price and volume, ask 1 price and volume, previous close, highest,
// lowest, then bid 2 to 5 and ask 2 to 5 as price and volume pairs (the
// levels of the quote side's record, volumes in shares). Its table lists
// the two shareholder accounts (account, account type, maximum quantity),
// the one of the code's exchange first: buying, the available funds over
// the asked price (over ask 1 when none is asked, else the latest) in whole
// hundreds; selling, the code's available holding; the other exchange's
// account may trade nothing. An index or a code the quote side does not
// serve gets kUnknownCodeError.
//
// An order (110, "Direction=B" or "S") is checked in this order: a known
// code, the direction, the quantity (a buy in whole hundreds), the price
// within the day's limits (the previous close ± kPriceLimitPercent, to the
// price's decimals), the shareholder account of the code's exchange, then
// the available funds (price × quantity, buying) or the available holding
// (selling). A refusal has ErrorNo below zero and an "ErrorMessage" saying
// why; an accepted order gets the next contract number as "ContactID" and in
// its "ErrorMessage" acknowledgement, lowers the available funds (a buy) or
// the available holding (a sell), and is kept in the account's book
// (AccountBook) for a later listing of the day's orders. Every reply to an
// inquiry or an order carries a new "Token".
//
// The day's queries page as the positions do. Today's orders (113) list the
// book's earlier orders of the day (contracts 901 to 907: filled, partly
// filled, open and cancelled ones), then the accepted ones; "DrawIndex"
// names the cancellable flag column ("1" or "0"), "ContactIndex" the
// contract number, "AccountIndex" the shareholder account and "StockIndex"
// the code. 152 lists the cancellable ones only, in the same columns.
// Today's trades (114) are the filled parts of those orders. 122 lists the
// two shareholder accounts (type "SHACCOUNT" or "SZACCOUNT", then the
// account, the holder's name, the market; all of them when the request has
// no "MaxCount"), 197 (which wants "ACCOUNTTYPE=ZJACCOUNT") the
// fund accounts with their funds. Deliveries (121, with "BuyDirection" the
// direction column, empty for entries that are no trade), allotment numbers
// (123) and the fund flow (125) are dated: like 115 they give the records of
// "BeginDate" to "EndDate" only.
//
// A cancel ("Action=BATCHWITHDRAW") names its orders by the records of
// "CommBatchEntrustInfo=" (",account,contract;" each), or by "CONTACTID="
// without them. When every one is an order of the demo account that can be
// cancelled, each is cancelled (it reads "0" in 113's flag and leaves 152),
// the unfilled part's funds (a buy) or holding (a sell) come back, and the
// reply carries kCancelMessage; else nothing changes and the reply has
// ErrorNo below zero and a message saying why.
//
// Brokers (200) are "22528" (kBroker, the one the trade login dialog asks
// for) and "22530" (kComBroker); rows are code and name. A branch list (201,
// "YybCode" the broker; none: kBroker) gives branch code, name and code
// again, "accounttype" (kind code and name pairs split by "|") and
// "ComPassword": "1" for kComBroker's branches, which want the communication
// password kComPassword when an account is added, else "0". An unknown
// broker is refused.
//
// Saved accounts are kept per device, the request's "IMEI" (its "mobilecode"
// when it has none); every device starts with the demo account
// (savedAccountRows). 207 lists them: account, kind, branch code, the
// server's text (the branch's name) and a flag. 208 ("account",
// "accounttype", "YybCode", "password", "ComPassword") adds one after the
// checks of a login, then the branch (a broker's, or kCentralBranch of
// centralised trading) and its communication password; an account the device
// holds already is refused. 209 ("account", "accounttype", "YybCode") removes
// one the device holds. Each success says so in its "ErrorMessage".
//
// The login replies (100, 104) carry the bank table of their account, titles
// first, in the columns the bank-transfer model reads by default (named in
// "BankCodeIndex" and the like): bankRows for stock, marginBankRows for
// margin. 340 lists the further fund accounts (moreAccountRows) with its
// column keys ("bankIndex" and the like): two banks, two currencies, one
// bank with the password flag "4".
//
// The margin account (under the 104 login's token) is MarginScript.h's.
// Money, transfers and password changes are answered by MoneyScript.h, on
// this book's fund accounts; a changed trade or communication password is
// the one the logins and 208 then want.
// The fund book (FundScript.h) answers the fund actions with the same money.
//
// A test can make the next answer to any action above fail or go to another
// requester key (AccountControls). The customer information of the home
// page (25000) comes with the script (CustomerInfoScript.h). These are test data of the loopback
// server only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testserver {

class QuoteFeed;
class TestServer;

namespace account {

inline constexpr char kAccount[] = "10880001";
inline constexpr char kPassword[] = "135790";
inline constexpr char kToken[] = "7F3A9C21E5D04B68";
inline constexpr char kFundAccount[] = "10880001";
inline constexpr char kBranch[] = "0101";
inline constexpr char kUserCheckKey[] = "SK2026A1";  // the service login's "password"
inline constexpr int kFirstContract = 1001;          // contract numbers count up from here
inline constexpr int kBadLoginError = -100;
inline constexpr char kNoMoreAccountsAccount[] = "10880002";
inline constexpr char kLockedAccount[] = "10880009";
inline constexpr char kMarginToken[] = "5D2E8B70C41F9A36";
inline constexpr char kLastNetAddr[] = "127.0.0.1";
inline constexpr char kLastLoginTime[] = "2026-12-13 15:02:11";
// The login reply's values for the home pages (UTF-8 here, GBK on the wire).
inline constexpr char kHsString[] = "HS10880001";
inline constexpr char kOsKey[] = "OSK7E21C05A";
inline constexpr char kRiskLevel[] = "稳健型";
inline constexpr char kHoldTime[] = "1-3年";
inline constexpr char kAnswerNo[] = "17";
inline constexpr int kUnknownAccountError = -101;
inline constexpr int kLockedAccountError = -102;
inline constexpr int kMoreAccountsError = -110;
inline constexpr int kNotLoggedInError = -1;
// Registration.
inline constexpr int kRegisterCheckCode = 25006;
inline constexpr int kRegisterAccount = 25004;
inline constexpr int kRegisterUserInfo = 25007;
inline constexpr char kRegisterSmsCode[] = "246810";
inline constexpr char kTakenServiceAccount[] = "vqdemo";
inline constexpr int kRegisterError = -120;
inline constexpr char kWrongSmsCodeMessage[] = "短信验证码错误";
inline constexpr char kTakenServiceAccountMessage[] = "服务账户名已被使用";

// The actions the script answers.
inline constexpr int kServiceLogin = 223;
inline constexpr int kServiceLoginPhone = 204;
inline constexpr int kTradeLogin = 100;
inline constexpr int kMarginLogin = 104;
inline constexpr int kSmsPassword = 395;
inline constexpr int kBranchList = 201;
inline constexpr int kMoreAccounts = 340;
inline constexpr int kMoneyQuery = 116;
inline constexpr int kPositionQuery = 117;
inline constexpr int kHistoryTradeQuery = 115;
// Three pages of ten: 10, 10 and 5 records.
inline constexpr int kPositionRecords = 25;
// The errors that end a trade session.
inline constexpr int kSessionEndedErrors[] = {-207001, -204009, -204007};
inline constexpr char kSessionEndedMessage[] = "交易会话已失效,请重新登录";
inline constexpr int kOrder = 110;
inline constexpr char kCancelAction[] = "BATCHWITHDRAW";
// What AccountControls knows the cancel by: the action number of a request
// whose action is no number.
inline constexpr int kCancel = -1;
inline constexpr int kTodayOrderQuery = 113;
inline constexpr int kTodayTradeQuery = 114;
inline constexpr int kDeliveryQuery = 121;
inline constexpr int kHolderQuery = 122;
inline constexpr int kAllotmentQuery = 123;
inline constexpr int kFundFlowQuery = 125;
inline constexpr int kCancellableQuery = 152;
inline constexpr int kFundCollectionQuery = 197;
inline constexpr char kFundCollectionAccountType[] = "ZJACCOUNT";
// The day's orders placed before the server started: contracts 901 on.
inline constexpr int kEarlierOrders = 7;
inline constexpr int kFundMoneyQuery = 132;
inline constexpr int kInfoList = 80;
// The reserved message ("Title=", GBK) of a logged-in connection: longer
// than kReserveMessageMaxBytes is refused; the next login returns it as "YLXX".
inline constexpr int kReserveMessageChange = 500;
inline constexpr std::size_t kReserveMessageMaxBytes = 60;
inline constexpr int kReserveMessageError = -130;

// Price inquiries and orders.
inline constexpr int kBuyInquiry = 150;
inline constexpr int kSellInquiry = 151;
inline constexpr char kShanghaiHolder[] = "A123456789";
inline constexpr char kShenzhenHolder[] = "0123456789";
inline constexpr char kShanghaiHolderType[] = "SHACCOUNT";
inline constexpr char kShenzhenHolderType[] = "SZACCOUNT";
// The available funds at the start, in thousandths of the currency unit
// (98760.25).
inline constexpr std::int64_t kUsableFunds = 98760250;
inline constexpr int kPriceLimitPercent = 10;
inline constexpr int kUnknownCodeError = -140;
inline constexpr int kBadOrderError = -141;  // direction or quantity
inline constexpr int kPriceLimitError = -142;
inline constexpr int kWrongHolderError = -143;
inline constexpr int kFundsTooLowError = -144;
inline constexpr int kHoldingTooLowError = -145;

// UTF-8 texts; replies carry them in GBK.
inline constexpr char kUnknownCodeMessage[] = "证券代码不存在";
inline constexpr char kBadDirectionMessage[] = "委托方向错误";
inline constexpr char kBadVolumeMessage[] = "委托数量错误";
inline constexpr char kOddLotBuyMessage[] = "买入数量须为100股的整数倍";
// Followed by the limits: "(6.51-7.95)".
inline constexpr char kPriceLimitMessage[] = "委托价格超出涨跌停范围";
inline constexpr char kWrongHolderMessage[] = "股东账号与证券所属市场不符";
inline constexpr char kFundsTooLowMessage[] = "可用资金不足";
inline constexpr char kHoldingTooLowMessage[] = "可用股份不足";
// Followed by the contract number.
inline constexpr char kOrderAcceptedMessage[] = "委托已提交,合同编号:";
inline constexpr char kUserName[] = "张明";
inline constexpr char kServiceLoginMessage[] = "登录成功";
inline constexpr char kBadLoginMessage[] = "账号或密码错误";
inline constexpr char kUnknownAccountMessage[] = "客户账号不存在";
inline constexpr char kLockedAccountMessage[] = "账号已冻结,请联系营业部";
inline constexpr char kMoreAccountsMessage[] = "查询资金账号失败";
inline constexpr char kNotLoggedInMessage[] = "请先登录";
inline constexpr char kReserveMessage[] = "欢迎使用";
inline constexpr char kReserveMessageChanged[] = "预留信息修改成功";
inline constexpr char kReserveMessageTooLong[] = "预留信息过长";
// The account kinds of the branch list reply, pieces of "accounttype".
inline constexpr char kAccountTypes[] = "ZJACCOUNT|资金帐号|SHACCOUNT|上海A股|SZACCOUNT|深圳A股|KHBH|客户号|FWZH|服务账号|TYZH|体验账号|";
inline constexpr char kCancelMessage[] = "撤单请求已提交";
inline constexpr int kUnknownContractError = -150;
inline constexpr int kAlreadyCancelledError = -151;
inline constexpr int kNotCancellableError = -152;
inline constexpr int kAccountTypeError = -153;
// Followed by the contract number, as in "该委托不存在:1001".
inline constexpr char kUnknownContractMessage[] = "该委托不存在:";
inline constexpr char kAlreadyCancelledMessage[] = "该委托已撤单,不能重复撤单:";
inline constexpr char kNotCancellableMessage[] = "该委托已全部成交,不可撤单:";
inline constexpr char kAccountTypeMessage[] = "资金归集须指定资金账号类型";

// Brokers, branches and the saved accounts of a device.
inline constexpr int kBrokerList = 200;
inline constexpr int kSavedAccounts = 207;
inline constexpr int kAddAccount = 208;
inline constexpr int kDeleteAccount = 209;
inline constexpr char kBroker[] = "22528";
inline constexpr char kComBroker[] = "22530";
inline constexpr char kComPassword[] = "802468";
// Centralised trading adds its accounts as kind "ZJACCOUNT" at this branch.
inline constexpr char kCentralBranch[] = "16384";
inline constexpr char kComAccountTypes[] = "ZJACCOUNT|资金帐号|";
inline constexpr int kUnknownBrokerError = -160;
inline constexpr int kUnknownBranchError = -161;
inline constexpr int kBadComPasswordError = -162;
inline constexpr int kAccountSavedError = -163;
inline constexpr int kAccountNotSavedError = -164;
inline constexpr char kUnknownBrokerMessage[] = "券商代码不存在";
inline constexpr char kUnknownBranchMessage[] = "营业部代码不存在";
inline constexpr char kBadComPasswordMessage[] = "通信密码错误";
inline constexpr char kAccountSavedMessage[] = "该账号已添加";
inline constexpr char kAccountNotSavedMessage[] = "本设备未保存该账号";
inline constexpr char kAccountAddedMessage[] = "添加账号成功";
inline constexpr char kAccountDeletedMessage[] = "删除账号成功";

using Rows = std::vector<std::vector<std::string>>;

struct FundBook;

// The tables as the replies carry them (GBK), title row first: bank code,
// bank name, currency code, currency name, password flag.
Rows bankRows();
Rows marginBankRows();
// Branch index, name and code of a broker (none for an unknown one); the
// margin branch "融资融券" among kBroker's.
Rows branchRows(const std::string& broker = kBroker);
// Broker code and name.
Rows brokerRows();
// The accounts a device holds before it adds or deletes any.
Rows savedAccountRows();
// The further fund accounts: title row, then fund account, -, currency code,
// currency, -, -, bank code, bank name, password flag.
Rows moreAccountRows();
// An order of the day as the account keeps it.
struct AccountOrder {
    int contract = 0;
    std::string code;
    std::string gbkName;
    bool buy = true;
    std::int64_t price = 0;  // thousandths of the currency unit
    int volume = 0;
    std::string holder;      // shareholder account
    std::string holderType;  // as the order named it
    std::string time;        // hh:mm:ss
    int filled = 0;          // shares
    bool cancelled = false;

    // Neither cancelled nor wholly filled.
    bool cancellable() const { return !cancelled && filled < volume; }
};

// A fund account of the demo customer and its money.
struct FundAccountMoney {
    std::string account;
    std::string currencyCode;  // "0" 人民币, "1" 美元
    std::string currency;      // UTF-8
    std::string bankCode;
    std::string bankName;      // UTF-8
    bool main = false;         // its available funds are the book's usableFunds
    std::int64_t balance = 0;  // thousandths
    std::int64_t usable = 0;   // thousandths; the further accounts only
};

// One transfer between a bank and a fund account (or the margin account).
struct BankTransfer {
    int date = 0;  // yyyymmdd, Beijing
    std::string time;
    bool toSecurities = true;
    bool margin = false;
    std::string bankCode;
    std::string currencyCode;
    std::string fundAccount;
    std::int64_t amount = 0;  // thousandths
    int serial = 0;
};

// One transfer between two fund accounts of the customer (196, 344, 343).
struct FundAccountTransfer {
    int date = 0;  // yyyymmdd, Beijing
    std::string time;
    std::string outAccount;
    std::string inAccount;
    std::string currencyCode;
    std::int64_t amount = 0;  // thousandths
    int serial = 0;
    bool collected = false;  // 343's collection rather than a transfer
};

// What orders, cancels, transfers and password changes change of the demo account.
struct AccountBook {
    // kUsableFunds, each position's available quantity and the earlier
    // orders of the day (their open parts already held back from both).
    AccountBook();

    std::int64_t usableFunds = kUsableFunds;  // thousandths
    std::map<std::string, int> usableHoldings;  // by code
    std::vector<AccountOrder> earlierOrders;    // placed before the server started
    std::vector<AccountOrder> orders;           // accepted, in turn
    int nextContract = kFirstContract;

    // The further fund accounts of 340 with their money, the main one first;
    // the bank balances by bank and currency code ("1001/0"); the margin
    // account's money; the transfers so far, two of November first.
    std::vector<FundAccountMoney> fundAccounts;
    std::map<std::string, std::int64_t> bankBalances;
    std::int64_t marginBalance = 0;
    std::int64_t marginUsable = 0;
    std::int64_t marginDebt = 0;  // the financing still owed
    std::vector<BankTransfer> bankTransfers;
    std::vector<FundAccountTransfer> fundTransfers;  // 197's flow, one of November first
    int nextSerial = 7001;
    // The Beijing day transfers are booked on (yyyymmdd); a test sets it to
    // the client's clock.
    int today = 0;

    std::string tradePassword = kPassword;
    std::string fundPassword;
    std::string comPassword = kComPassword;
    std::string servicePassword;

    // The order of the day with this contract number, or none.
    AccountOrder* find(const std::string& contract);
    // The fund account, or none.
    FundAccountMoney* fundAccount(const std::string& account);
    std::int64_t usableOf(const FundAccountMoney& a) const { return a.main ? usableFunds : a.usable; }
    // Money in (delta > 0) or out of a fund account: its balance and available funds.
    void addFunds(FundAccountMoney& a, std::int64_t delta);
};

// The quote side the script answers from when it is given none: a feed of
// QuoteMarket::Small() at its start minute, never stepped.
const QuoteFeed& defaultQuotes();

// The main fund account's balance at the start, in thousandths (152340.50).
inline constexpr std::int64_t kFundBalance = 152340500;
// The money table with the available (and drawable) funds and the balance
// in thousandths; the total assets follow the balance.
Rows moneyRows(std::int64_t usableFunds = kUsableFunds, std::int64_t balance = kFundBalance);
// Every position record, without the title row, with the book's available
// quantities and the names quotes gives the codes.
Rows positionRows(const AccountBook& book = AccountBook(), const QuoteFeed& quotes = defaultQuotes());
Rows positionTitles();
// The rows a position query at startPos asking maxCount records gets.
Rows positionPage(int startPos, int maxCount, const AccountBook& book = AccountBook(),
                  const QuoteFeed& quotes = defaultQuotes());
// Every history trade record (date first, yyyymmdd), without the title row,
// named as quotes names the codes.
Rows historyTradeRows(const QuoteFeed& quotes = defaultQuotes());
Rows historyTradeTitles();
// The records of the dates begDate to endDate (0: no bound), then paged.
Rows historyTradePage(int begDate, int endDate, int startPos, int maxCount, const QuoteFeed& quotes = defaultQuotes());
int historyTradeCount(int begDate, int endDate);
// The fund money table (132): currency, balance, available, frozen; the
// balance and available funds are the money table's.
Rows fundMoneyRows(std::int64_t usableFunds = kUsableFunds, std::int64_t balance = kFundBalance);
Rows infoRows();
// A UTF-8 text in GBK.
std::string gbk(const char* utf8);
// The demo account a typed account stands for (its full twelve-digit
// fund-account form included); any other account as it is.
std::string accountOwner(const std::string& sent);

}  // namespace account

// What a test makes the next answer to a query action be instead.
class AccountControls {
public:
    AccountControls();
    ~AccountControls();
    // The next request of the action (account::kCancel for a cancel) gets
    // this ErrorNo and "ErrorMessage" (UTF-8 here, GBK on the wire); with
    // times, that many requests in a row.
    void failNext(int action, int errorNo, std::string message, int times = 1);
    // The next reply to the action carries this "IphoneKey" instead of the
    // asker's.
    void answerNextToKey(int action, std::int32_t key);

    struct Mishap {
        bool fail = false;
        int errorNo = 0;
        std::string message;
        bool otherKey = false;
        std::int32_t key = 0;
        int times = 1;  // requests it is still waiting for
    };
    // The mishap waiting for the action, taken away once its last request
    // took it; none when there is none.
    Mishap take(int action);

    // Position answers (117) that name only the held-shares column
    // ("StockNumIndex") and no usable column ("KYIndex"), as older counters do.
    bool positionsHeldOnly = false;

    // The account as the orders so far left it.
    account::AccountBook& book() { return m_book; }
    const account::AccountBook& book() const { return m_book; }
    // The funds, fund accounts, shares and fund orders.
    account::FundBook& funds();
    const account::FundBook& funds() const;

private:
    std::map<int, Mishap> m_next;
    account::AccountBook m_book;
    std::unique_ptr<account::FundBook> m_funds;
};

// Installs the handlers of every action above on the server. The account's
// book and contract numbers are per installation. quotes: the feed the quote
// side serves, which must outlive the server's handlers; none:
// account::defaultQuotes().
std::shared_ptr<AccountControls> installAccountScript(TestServer& server, const QuoteFeed* quotes = nullptr);

}  // namespace testserver
