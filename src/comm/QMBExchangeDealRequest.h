#pragma once
// The writer of the text requests of the trade and information servers. Each
// request is "Action=<n>" CR LF, its own key=value lines, then one common
// header; every line ends in CR LF and values are copied byte for byte. The
// spelling of every key is the servers' protocol and must not change.
//
// Builders append to the caller's buffer and return its length. No request
// text is ever written to a log.
#include "comm/DealRequestRecords.h"
#include "comm/JYServiceLoginData.h"
#include "core/QMBCHqDataBuffer.h"

#include <cstdint>
#include <string>

class QMBCJyDataParse;
class QMBMoneyRequest;

// Mode bits of the common header.
constexpr std::int32_t HEADER_NO_MOBILECODE = 0x01;  // no "mobilecode=" line
constexpr std::int32_t HEADER_NO_CHECKKEY = 0x02;    // no "CheckKEY=" line
constexpr std::int32_t HEADER_NO_TOKEN = 0x04;       // no "Token=" line
constexpr std::int32_t HEADER_NO_REQNO = 0x08;       // no "Reqno=" line; the counter stays
constexpr std::int32_t HEADER_NO_ACTIVECODE = 0x10;  // no "ActiveCode=" and no "op_type=1"
constexpr std::int32_t HEADER_MARGIN = 0x20;  // margin token and numbers; no device and mac lines

class QMBExchangeDealRequest {
public:
    QMBExchangeDealRequest() = delete;

    // The three headers.
    enum class HeaderKind { Common, HongKong, Info };
    // True when every session-record value the header of that kind and mode
    // would write (service account, check key, activation code, token) can
    // stand on a line of its own. Else false, with a debug-log line naming
    // the field (never its value): the record may hold text from outside
    // (a typed account, a server's token) that would add lines to the request.
    static bool CanWriteHeader(HeaderKind kind, std::int32_t nMode);

    // The common header by mode bits; the buffer's length afterwards (0 and
    // nothing written without a buffer or when CanWriteHeader refuses).
    // Builders ask CanWriteHeader before they write their own lines, so a
    // refused request leaves the caller's buffer as it was.
    static std::int32_t AddHeaderEx(std::int32_t nKey, std::int32_t nMode, QMBCHqDataBuffer* retStr);
    static std::int32_t AddHeader(std::int32_t nKey, QMBCHqDataBuffer* retStr);         // mode 16
    static std::int32_t AddHeaderNOToken(std::int32_t nKey, QMBCHqDataBuffer* retStr);  // mode 20
    static std::int32_t AddRZRQHeader(std::int32_t nKey, QMBCHqDataBuffer* retStr);     // mode 48
    // The Hong Kong trade header.
    static std::int32_t GGAddHeaderEx(std::int32_t nKey, std::int32_t nMode, QMBCHqDataBuffer* retStr);
    // The information header: no token, request number, device or mac lines.
    static std::int32_t AddHeaderInfo(std::int32_t nKey, QMBCHqDataBuffer* retStr);

    // Advances the request counter n and returns "Reqno=<base + 10 n>" CR LF.
    // The text stays valid until the next call.
    static const char* GetReno(std::int32_t nBase);
    static const char* GetReno();  // base: the current account slot digit
    // The number of the last "Reqno=" line handed out; -1 before the first.
    static std::int32_t LastReqno();
    // "IphoneKey=<key>" CR LF "ZLib=3" CR LF.
    static std::string GetIphoneKey(std::int32_t nKey);
    // "from=qmb.vqpl.ipad" CR LF.
    static std::string GetIphoneFrom();
    // The "IMEI=", "phonekind=", "phonever=" and "mobilekind=ipad" lines,
    // built at the first call and kept.
    static const std::string& GetDeviceIdentifier();
    // The "mac=" line, empty without an address; built at the first call and kept.
    static const std::string& GetDeviceMAC();

    // Token setters of the session record: bZero empties the token first; a
    // text, when given, is stored (cut to 63 characters). False when the
    // text holds a line break or NUL and is refused (the token as it was, or
    // empty after bZero).
    static bool SetCommToken(const char* szToken, bool bZero);
    static bool SetCommXYToken(const char* szToken, bool bZero);
    // Stores the reply's token as the trade token when it has one.
    static void SetCommToken(const QMBCJyDataParse* pParse);

    // The errors that mean the trade session has ended.
    static bool IsExitError(std::int32_t nError);
    // More than 10 characters.
    static bool IsRightMobileCode(const char* szText);
    // Not empty, only "0" to "9".
    static bool IsDigtal(const char* szText);
    // Not empty, only ASCII digits and letters.
    static bool IsDigtalChar(const char* szText);

    // Service account, login, account, password, order, cancel and query requests
    // Every value is copied whole; a value holding CR, LF or NUL (or a
    // separator of the list it goes into) refuses the whole request: 0 is
    // returned and nothing is written or sent. A builder that sends returns 0
    // as well when the trade connection cannot take the request (no
    // dispatcher, no manager, no session, not connected or connecting); the
    // text then stays in the buffer, unsent.
    //
    // Service account. The four logins take the buffer first.
    static std::int32_t SysLogin(QMBCHqDataBuffer* retStr, std::int32_t nKey);          // 223, mode 20
    static std::int32_t SysActiveLogin(QMBCHqDataBuffer* retStr, std::int32_t nKey);    // 223, mode 4
    static std::int32_t SysLoginPhoneNum(QMBCHqDataBuffer* retStr, std::int32_t nKey);  // 204, mode 20
    static std::int32_t SysLoginDevice(QMBCHqDataBuffer* retStr, std::int32_t nKey);    // 204 "op_type=2"
    static std::int32_t GetRegistData(const RegistData* pData, QMBCHqDataBuffer* retStr);          // 211
    static std::int32_t GetActivationData(const ActivationData* pData, QMBCHqDataBuffer* retStr);  // 224
    static std::int32_t GetRegisterCheckNum(const GetCheckNum* pData, QMBCHqDataBuffer* retStr);   // 25006
    static std::int32_t GetRegisterLoginCheckNum(const GetCheckNum* pData, QMBCHqDataBuffer* retStr);  // 395
    // Step 0: pData is a RegisterInfoData (25004); any other step: a
    // RegisterUserInfoData (25007).
    static std::int32_t GetRegisterInfo(const void* pData, QMBCHqDataBuffer* retStr, std::int32_t num);
    // Trade logins.
    static std::int32_t JYLogin(const JYLoginData* pData, QMBCHqDataBuffer* retStr);  // 100, 101 or 104
    static std::int32_t RZRQLogin(const JYLoginData* pData, QMBCHqDataBuffer* retStr);      // 104, margin
    static std::int32_t GGJYLogin(const JYLoginData* pData, QMBCHqDataBuffer* retStr);      // 103
    static std::int32_t GGJYLoginCancel(const JYLoginData* pData, QMBCHqDataBuffer* retStr);  // 271
    // Accounts, brokers and branches.
    static std::int32_t GetQSList(std::int32_t nKey, QMBCHqDataBuffer* retStr);  // 200
    static std::int32_t GetYYBList(const GetYYBListData* pData, QMBCHqDataBuffer* retStr);  // 201
    static std::int32_t GetAccount(std::int32_t nKey, QMBCHqDataBuffer* retStr);  // 207
    static std::int32_t AddAccount(const AddAccountData* pData, QMBCHqDataBuffer* retStr);  // 208
    static std::int32_t DelAccount(const DelAccountData* pData, QMBCHqDataBuffer* retStr);  // 209
    static std::int32_t GetJifenDengji(std::int32_t nKey, QMBCHqDataBuffer* retStr);        // 74
    static std::int32_t GetDynKeyData(const ::GetDynKeyData* pData, QMBCHqDataBuffer* retStr);  // 78
    // The reply's action text begins with "78" (case-insensitive).
    static bool IsGetDynKeyData(const char* szAction);
    // Password changes: 186, 205, 112, 173 or 432 by the record's flags.
    static std::int32_t GetChangePWData(const ChangePWData* pData, QMBCHqDataBuffer* retStr);
    static std::int32_t GGGetChangePWData(const ChangePWData* pData, QMBCHqDataBuffer* retStr);  // 266
    // The price inquiries; they send.
    static std::int32_t InquireBuyStock(const JYInquireStockData* pData, QMBCHqDataBuffer* retStr);
    static std::int32_t InquireSellStock(const JYInquireStockData* pData, QMBCHqDataBuffer* retStr);
    // Money requests (comm/MoneyRequest.h): the orders and cancels, the fund
    // orders, cancels and dividend change, the plan and portfolio requests
    // and the transfers between fund accounts write a QMBMoneyRequest and
    // never send it: only the confirmed-request service does. Each returns
    // the length written, 0 (holding nothing) when refused.
    static std::int32_t BuyData(const JYBuyData* pData, QMBMoneyRequest* retStr);
    static std::int32_t SellData(const JYBuyData* pData, QMBMoneyRequest* retStr);
    // Cancels of nCount orders. A negative count, or a positive count
    // without an array, writes nothing and returns 0.
    static std::int32_t GetBatchWithdraw(const BatchWithdraw* pData, std::int32_t nCount, QMBMoneyRequest* retStr);
    // Queries by action text; they send.
    static std::int32_t GetSimpleQuest(const char* szAction, std::int32_t nKey, QMBCHqDataBuffer* retStr);
    static std::int32_t RZRQGetSimpleQuest(const char* szAction, std::int32_t nKey, QMBCHqDataBuffer* retStr);
    // Paged queries; they send when nFlag is set.
    static std::int32_t GetQuestDate(const GetQuestInfo* pData, QMBCHqDataBuffer* retStr, bool nFlag);
    static std::int32_t GetQuestDateEx(const GetQuestInfo* pData, QMBCHqDataBuffer* retStr, bool nFlag);
    // Hong Kong trading; all send, the paged ones when nFlag is set.
    static std::int32_t GGGetQuestDate(const GetQuestInfo* pData, QMBCHqDataBuffer* retStr, bool nFlag);
    static std::int32_t GGGetQuestDateEx(const GetQuestInfo* pData, QMBCHqDataBuffer* retStr, bool nFlag);
    static std::int32_t GetGGQuestDateEx(const GetQuestInfo* pData, QMBCHqDataBuffer* retStr, bool nFlag);
    static std::int32_t GGGetSimpleQuest(const char* szAction, std::int32_t nKey, QMBCHqDataBuffer* retStr);
    static std::int32_t GGInquireBuyStock(const JYInquireStockData* pData, QMBCHqDataBuffer* retStr);  // 31
    static std::int32_t GGCodeInfo(const GGCodeInfoData* pData, QMBCHqDataBuffer* retStr);      // 290
    // End of the service account, login, account, password, order, cancel and query requests

    // Fund, transfer, futures, information, service, user-stock and extended-XML requests
    // Records are those of comm/FundRequestRecords.h and comm/InfoRequestRecords.h.
    // Every value is copied whole; a value holding CR, LF or NUL refuses the
    // whole request: 0 is returned and nothing is written or sent. No record
    // or no buffer: 0, nothing written. Header mode 16 unless noted.
    //
    // Fund trading.
    static std::int32_t JJApply(const struct JJRedeemFundData* pData, QMBMoneyRequest* retStr);     // 139
    static std::int32_t JJRedeem(const struct JJRedeemFundData* pData, QMBMoneyRequest* retStr);    // 140
    static std::int32_t JJRG(const struct JJRedeemFundData* pData, QMBMoneyRequest* retStr);        // 144
    static std::int32_t JJRGEx(const struct JJRedeemFundDataEx* pData, QMBMoneyRequest* retStr);    // 146
    static std::int32_t JJApplyEx(const struct JJRedeemFundDataEx* pData, QMBMoneyRequest* retStr); // 147
    static std::int32_t JJRedeemEx(const struct JJRedeemFundDataEx* pData, QMBMoneyRequest* retStr); // 148
    static std::int32_t JJWithdraw(const struct JJWithdrawData* pData, QMBMoneyRequest* retStr);    // 141
    static std::int32_t JJInZhuCeAccount(const struct JJInZhuCeAccountData* pData, QMBCHqDataBuffer* retStr);  // 153
    static std::int32_t JJInDelAccount(const struct JJInDelAccountData* pData, QMBCHqDataBuffer* retStr);      // 155
    static std::int32_t JJInquireGSEx(const struct InquireJJGSDataEx* pData, QMBCHqDataBuffer* retStr);        // 154
    static std::int32_t JJInquireFundEx(const struct InquireFundDataEx* pData, QMBCHqDataBuffer* retStr);      // 145
    static std::int32_t JJInquireFundBuy(const struct InquireFundDataEx* pData, QMBCHqDataBuffer* retStr);     // 150
    static std::int32_t JJInquireFundSale(const struct InquireFundDataEx* pData, QMBCHqDataBuffer* retStr);    // 151
    static std::int32_t JJInquireMoney(QMBCHqDataBuffer* retStr, std::int32_t nKey);    // 132
    static std::int32_t JJInquireFundYuE(QMBCHqDataBuffer* retStr, std::int32_t nKey);  // 137
    static std::int32_t JJGetAccountInfo(QMBCHqDataBuffer* retStr, std::int32_t nKey);  // 187
    static std::int32_t JJFHTypeChange(const struct JJFHTypeChange* pData, QMBMoneyRequest* retStr);      // 142
    static std::int32_t JJPutAccountInfo(const struct JJPutAccountInfo* pData, QMBCHqDataBuffer* retStr);  // 185
    static std::int32_t JJChangeServerPW(const struct JJChangeServerPW* pData, QMBCHqDataBuffer* retStr);  // 186
    // Fund plans and portfolios.
    static std::int32_t JJDingTouApplyData(const struct JJDingTouApplyData* pData, QMBMoneyRequest* retStr);    // 551
    static std::int32_t JJDingTouDeleteData(const struct JJDingTouDeleteData* pData, QMBMoneyRequest* retStr);  // 552
    static std::int32_t JJDingTouModifyData(const struct JJDingTouModifyData* pData, QMBMoneyRequest* retStr);  // 615
    static std::int32_t JJInquireZuHeFundData(const struct InquireZuHeFundData* pData, QMBCHqDataBuffer* retStr);  // 612
    static std::int32_t JJBatchInquireJJZHData(const struct BatchInquireJJZHData* pData, QMBCHqDataBuffer* retStr);  // 620
    static std::int32_t JJBatchJJBuildAccountData(const struct BatchJJBuildAccountData* pData,
                                                  QMBMoneyRequest* retStr);  // 621
    static std::int32_t JJBatchJJApplyFundData(const struct BatchJJApplyFundData* pData, QMBMoneyRequest* retStr);  // 622
    static std::int32_t JJBatchJJRedeemFundData(const struct BatchJJRedeemFundData* pData,
                                                QMBMoneyRequest* retStr);  // 623
    static std::int32_t JJBatchInquireFundDataEx(const struct BatchInquireFundDataEx* pData,
                                                 QMBCHqDataBuffer* retStr);  // 624
    static std::int32_t JJBatchJJInquireGuFenData(const struct BatchJJInquireGuFenData* pData,
                                                  QMBCHqDataBuffer* retStr);  // 625
    // Cash-management account. The account query writes only its two lines, no action, no header.
    static std::int32_t JJAccountQuery_ZJ(const struct JJAccountQuery_ZJ* pData, QMBCHqDataBuffer* retStr);
    static std::int32_t JJChangeQueryPW_ZJ(const struct JJChangeQueryPW_ZJ* pData, QMBCHqDataBuffer* retStr);      // 11
    static std::int32_t JJGetAccountInfo_ZJ(const struct JJPutAccountInfo_ZJ* pData, QMBCHqDataBuffer* retStr);    // 13
    static std::int32_t JJPutAccountInfo_ZJ(const struct JJPutAccountInfo_ZJ* pData, QMBCHqDataBuffer* retStr);    // 13
    // Transfers between fund accounts.
    static std::int32_t GetInquireAllFund(const struct InquireAllFund* pData, QMBCHqDataBuffer* retStr);  // 194
    static std::int32_t GetInquireFundLS(const struct InquireFundLS* pData, QMBCHqDataBuffer* retStr);    // 197
    static std::int32_t GetFundUnion(const struct FundUnion* pData, QMBMoneyRequest* retStr);            // 343
    static std::int32_t GetFundExchanged(const struct FundExchange* pData, QMBMoneyRequest* retStr);     // 196
    // Futures. The price inquiry and code check send on the trade
    // dispatcher and return 0 when it cannot take the request (no
    // dispatcher, no manager, no session, not connected or connecting); the
    // text then stays in the buffer, unsent.
    static std::int32_t GetFuturesEntrustPrice(const struct FuturesEntrustPrice* pData, QMBCHqDataBuffer* retStr);  // 160
    static std::int32_t GetFuturesCodeCheck(const struct FuturesCodeCheck* pData, QMBCHqDataBuffer* retStr);        // 171
    static std::int32_t GetFuturesInquireBank(const struct FuturesInquireBank* pData, QMBCHqDataBuffer* retStr);    // 176
    static std::int32_t GetFuturesBankYe(const struct FuturesBankYe* pData, QMBCHqDataBuffer* retStr);              // 177
    static std::int32_t GetFuturesInquireHisTransfer(const struct FuturesInquireHisTransfer* pData,
                                                     QMBCHqDataBuffer* retStr);  // 163
    static std::int32_t GetFuturesReckoningAffirm(const struct FuturesReckoningAffirm* pData,
                                                  QMBCHqDataBuffer* retStr);  // 167
    // Reply tests: the reply's action text begins with one of the
    // operation's prefixes, case-insensitive; false for none.
    static bool IsInquireAllFund(const char* szAction);
    static bool IsInquireFundLS(const char* szAction);
    static bool IsFundUnion(const char* szAction);
    static bool IsFundExchange(const char* szAction);
    static bool IsFuturesEntrustPrice(const char* szAction);
    static bool IsFuturesCodeCheck(const char* szAction);
    static bool IsFuturesInquireBank(const char* szAction);
    static bool IsFuturesBankExchange(const char* szAction);
    static bool IsFuturesBankYe(const char* szAction);
    static bool IsFuturesEntrust(const char* szAction);
    static bool IsFuturesWithdraw(const char* szAction);
    static bool IsFuturesInquireHisTransfer(const char* szAction);
    static bool IsFuturesReckoningAffirm(const char* szAction);
    // Information and service requests; none sends.
    // "Action=Getspecialinfo", the marquee line and an empty line, information header.
    static std::int32_t GetScrollerNews(bool bFlag, QMBCHqDataBuffer* retStr, std::int32_t nKey);
    static std::int32_t GetKuHuJingLi(std::int32_t nKey, QMBCHqDataBuffer* retStr);    // 63
    static std::int32_t GetZhanDianCeSu(std::int32_t nKey, QMBCHqDataBuffer* retStr);  // 65
    static std::int32_t DownLoadFile(const struct DownLoadFileData* pData, QMBCHqDataBuffer* retStr);       // 20106
    static std::int32_t GetMsgLevelData(const struct GetMsgLevelData* pData, QMBCHqDataBuffer* retStr);     // 20107
    static std::int32_t GetMsgData(const struct GetMsgData* pData, QMBCHqDataBuffer* retStr);               // 10113
    static std::int32_t GetQuestionList(const struct QuestionListData* pData, QMBCHqDataBuffer* retStr);    // 221
    static std::int32_t GetSendQuestion(const struct SendQuestionData* pData, QMBCHqDataBuffer* retStr);    // 220
    static std::int32_t GetUserStockByServer(const struct GetUserStockByServer* pData, QMBCHqDataBuffer* retStr);  // 59
    static std::int32_t AddDelUserStockByServer(const struct AddDelUserStockByServer* pData,
                                                QMBCHqDataBuffer* retStr);  // 47 or 45
    static std::int32_t GetFriendlyMsg(const struct RecFriendData* pData, QMBCHqDataBuffer* retStr);        // 48
    static std::int32_t JYUserPrivilege(const struct JYUserPrivilegeData* pData, QMBCHqDataBuffer* retStr); // 25000
    static std::int32_t GetDZDZDMsg(const struct GetDZDZDData* pData, QMBCHqDataBuffer* retStr);            // 25001
    static bool IsDownLoadFile(const char* szAction);
    static bool IsGetMsgLevelData(const char* szAction);
    static bool IsGetMsgData(const char* szAction);
    static bool IsGetQuestionList(const char* szAction);
    static bool IsSendQuestion(const char* szAction);
    // Extended-XML requests (25002): an "extinfo" document inside <GRID0>,
    // element text XML-escaped, then the header on the "</GRID0>" line.
    static std::int32_t VQExtPack(const struct PackageSearchData* pData, QMBCHqDataBuffer* retStr);
    static std::int32_t GetInfoExtendMsgData(const struct GetInfoExtendMsgData* pData, QMBCHqDataBuffer* retStr);
    static std::int32_t SendInfoClickedData(const struct SendInfoClickedData* pData, QMBCHqDataBuffer* retStr);
    static std::int32_t SendInfoScoreData(const struct SendInfoScoreData* pData, QMBCHqDataBuffer* retStr);
    static std::int32_t GetUnionHQData(const struct GetUnionHQData* pData, QMBCHqDataBuffer* retStr);
    static std::int32_t GetLoginOAData(const struct GetLoginOAData* pData, QMBCHqDataBuffer* retStr);
    static std::int32_t GetReportRightsData(const struct GetReportRightsData* pData, QMBCHqDataBuffer* retStr);
    static std::int32_t GetQueryConditionData(const struct GetQueryConditionData* pData, QMBCHqDataBuffer* retStr);
    static std::int32_t GetQueryReportData(const struct GetQueryReportData* pData, QMBCHqDataBuffer* retStr);
    // The fragment is a ready XML text, written unchanged after <func_id>.
    static std::int32_t GetQueryCommData(const struct GetQueryCommData* pData, QMBCHqDataBuffer* retStr);
    // End of the fund, transfer, futures, information, service, user-stock and extended-XML requests

    // The system configuration's OpenAutoRegist mode as the header reads it:
    // 2 puts "op_type=1" before "ActiveCode=". The configuration copies its
    // value here when it is read.
    static inline std::int32_t m_nOpenAutoRegist = 0;

    // Test support: sets the request counter and forgets the device and mac
    // lines, as a new process would have them.
    static void ResetWriterState(std::int32_t nCounter = 0);
};

// The session record empty, the OpenAutoRegist mode 0, the request counter 0
// and the device lines forgotten, as in a new process.
void ResetRequestGlobals();
