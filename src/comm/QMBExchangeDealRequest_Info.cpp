// The fund, fund-transfer, futures, information, service, user-stock and
// extended-XML requests of the trade and information servers.
#include "comm/FundRequestRecords.h"
#include "comm/InfoRequestRecords.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/RequestValueCheck.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <strings.h>

namespace {

constexpr std::int32_t kActionExtInfo = 25002;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kListCount = "StartPos=0\r\nMaxCount=200\r\n";

enum class Header { Ordinary, Info, None };

// One request's own lines, gathered before anything reaches the caller's
// buffer so that a refused value leaves no trace and takes no request number.
class RequestText {
public:
    RequestText() = default;
    explicit RequestText(std::int32_t nAction) { number("Action=", nAction); }
    explicit RequestText(std::string_view action) { line("Action=", action); }

    void line(std::string_view key, std::string_view value) {
        refuseUnsafe(value);
        m_text.append(key).append(value).append(kLineEnd);
    }
    template <std::size_t N>
    void line(std::string_view key, const char (&field)[N]) {
        line(key, RecordFieldText(field));
    }
    void number(std::string_view key, long long value) { line(key, std::to_string(value)); }
    void raw(std::string_view text) { m_text.append(text); }

    // <tag>text</tag> CR LF, the text escaped for XML.
    template <std::size_t N>
    void element(std::string_view tag, const char (&field)[N]) {
        const std::string_view value = RecordFieldText(field);
        refuseUnsafe(value);
        m_text.append("<").append(tag).append(">");
        appendEscaped(value);
        m_text.append("</").append(tag).append(">").append(kLineEnd);
    }

    // A ready XML fragment, unchanged.
    template <std::size_t N>
    void fragment(const char (&field)[N]) {
        const std::string_view value = RecordFieldText(field);
        refuseUnsafe(value);
        m_text.append(value);
    }

    bool safe() const { return m_bSafe; }
    const std::string& text() const { return m_text; }

private:
    void refuseUnsafe(std::string_view value) {
        if (!QMBRequestValueIsSafe(value)) m_bSafe = false;
    }
    void appendEscaped(std::string_view value) {
        for (const char c : value) {
            switch (c) {
                case '&': m_text += "&amp;"; break;
                case '<': m_text += "&lt;"; break;
                case '>': m_text += "&gt;"; break;
                case '"': m_text += "&quot;"; break;
                case '\'': m_text += "&apos;"; break;
                default: m_text += c;
            }
        }
    }

    std::string m_text;
    bool m_bSafe = true;
};

// Appends the request and its header; 0, with nothing written, when a value
// was refused or there is no buffer.
std::int32_t finish(const RequestText& request, std::int32_t nKey, QMBCHqDataBuffer* retStr,
                    Header header = Header::Ordinary) {
    if (!retStr || !request.safe()) return 0;
    const std::string& text = request.text();
    if (!text.empty()) retStr->AddStr(text.data(), static_cast<std::int32_t>(text.size()));
    switch (header) {
        case Header::Ordinary: return QMBExchangeDealRequest::AddHeader(nKey, retStr);
        case Header::Info: return QMBExchangeDealRequest::AddHeaderInfo(nKey, retStr);
        case Header::None: break;
    }
    return retStr->m_cbBuffer;
}

// The trade dispatcher can take the request: its manager has a session that
// is connected or connecting, and the dispatcher's send succeeds.
bool sendOnTrade(const char* pData, std::int32_t nLen) {
    QMBCExchangeComm* dispatcher = g_pExchangeComm.get();
    if (!dispatcher) return false;
    if (auto* manager = dynamic_cast<QMBCCommDataManager*>(dispatcher->m_pCommDataManager)) {
        if (!manager->m_pSession || manager->m_pSession->m_nSessionStatus == 0) return false;
    }
    return dispatcher->SendData(pData, nLen) > 0;
}

// finish(), then the new text goes to the trade dispatcher; 0 when it could
// not be sent (the text stays in the buffer).
std::int32_t finishAndSend(const RequestText& request, std::int32_t nKey, QMBCHqDataBuffer* retStr) {
    if (!retStr || !request.safe()) return 0;
    const std::int32_t start = retStr->m_cbBuffer;
    const std::int32_t length = finish(request, nKey, retStr);
    if (length <= start) return 0;
    return sendOnTrade(retStr->m_lpszBuffer + start, length - start) ? length : 0;
}

bool beginsWithAny(const char* szAction, std::initializer_list<const char*> prefixes) {
    if (!szAction) return false;
    for (const char* prefix : prefixes) {
        if (::strncasecmp(szAction, prefix, std::strlen(prefix)) == 0) return true;
    }
    return false;
}

// Any value other than 0 or 1, read unsigned, continues as 0.
void continueLine(RequestText& request, std::int8_t cContinue) {
    const auto value = static_cast<std::uint8_t>(cContinue);
    request.number("Continue=", value <= 1 ? value : 0);
}

void futuresSideLines(RequestText& request, std::int32_t nBS, std::int32_t nDirection) {
    request.line("entrust_bs=", nBS == 1 ? "B" : "S");
    const char* direction = "PC";
    if (nDirection == 0)
        direction = "KC";
    else if (nDirection == 2)
        direction = "PJ";
    else if (nDirection == 3)
        direction = "JG";
    request.line("futures_direction=", direction);
}

template <class Record>
std::int32_t listRequest(std::int32_t nAction, const Record* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(nAction);
    request.number("StartPos=", pData->m_nStartPos);
    request.number("MaxCount=", pData->m_nMaxCount);
    request.number("Volume=", pData->m_nVolume);
    return finish(request, pData->m_nKey, retStr);
}

RequestText extInfoRequest() {
    RequestText request(kActionExtInfo);
    request.raw("<GRID0><?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<extinfo>\r\n");
    return request;
}

std::int32_t finishExtInfo(RequestText& request, std::int32_t nKey, QMBCHqDataBuffer* retStr) {
    request.raw("</extinfo></GRID0>");
    return finish(request, nKey, retStr);
}

}  // namespace

// ---- fund trading ------------------------------------------------------------

std::int32_t QMBExchangeDealRequest::JJApply(const struct JJRedeemFundData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(139);
    request.line("FUNDCODE=", pData->m_fundCode);
    request.line("JJDJGSDM=", pData->m_fundCompany);
    request.line("MONEY=", pData->m_money);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJRedeem(const struct JJRedeemFundData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(140);
    request.line("FUNDCODE=", pData->m_fundCode);
    request.line("JJDJGSDM=", pData->m_fundCompany);
    request.line("Price=", pData->m_money);
    continueLine(request, pData->m_cContinue);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJRG(const struct JJRedeemFundData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(144);
    request.line("FUNDCODE=", pData->m_fundCode);
    request.line("JJDJGSDM=", pData->m_fundCompany);
    request.line("MONEY=", pData->m_money);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJRGEx(const struct JJRedeemFundDataEx* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(146);
    request.line("FUNDCODE=", pData->m_fundCode);
    request.line("WTAccountType=", pData->m_accountType);
    request.line("WTAccount=", pData->m_account);
    request.line("PRICE=", pData->m_price);
    request.line("VOLUME=", pData->m_volume);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJApplyEx(const struct JJRedeemFundDataEx* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(147);
    request.line("FUNDCODE=", pData->m_fundCode);
    request.line("WTAccountType=", pData->m_accountType);
    request.line("WTAccount=", pData->m_account);
    request.line("VOLUME=", pData->m_volume);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJRedeemEx(const struct JJRedeemFundDataEx* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(148);
    request.line("FUNDCODE=", pData->m_fundCode);
    request.line("WTAccountType=", pData->m_accountType);
    request.line("WTAccount=", pData->m_account);
    request.line("VOLUME=", pData->m_volume);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJChange(const struct JJChangeFund* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(143);
    request.line("ACCOUNTS=", pData->m_fundAccount);
    request.line("OFUNDCODE=", pData->m_srcFundCode);
    request.line("IFUNDCODE=", pData->m_dstFundCode);
    request.line("Volume=", pData->m_volume);
    continueLine(request, pData->m_cContinue);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJWithdraw(const struct JJWithdrawData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(141);
    request.line("ContactID=", pData->m_contractNo);
    request.line("ENTRUSTDATE=", pData->m_orderDate);
    request.line("JJDJGSDM=", pData->m_fundCompany);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJInZhuCeAccount(const struct JJInZhuCeAccountData* pData,
                                                      QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(153);
    request.line("JJDJGSDM=", pData->m_fundCompany);
    request.number("ACTION_IN=", pData->m_cAction);
    request.line("JJTADM=", pData->m_taCode);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJInDelAccount(const struct JJInDelAccountData* pData,
                                                    QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(155);
    request.line("FUNDACCOUNT=", pData->m_fundAccount);
    request.line("JJDJGSDM=", pData->m_fundCompany);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJInquireGSEx(const struct InquireJJGSDataEx* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(154);
    request.line("FUNDCODE=", pData->m_fundCode);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJInquireFundEx(const struct InquireFundDataEx* pData,
                                                     QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(145);
    request.line("FUNDCODE=", pData->m_code);
    request.line("JJDJGSDM=", pData->m_fundCompany);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJInquireFundBuy(const struct InquireFundDataEx* pData,
                                                      QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(150);
    request.line("StockCode=", pData->m_code);
    request.raw(kListCount);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJInquireFundSale(const struct InquireFundDataEx* pData,
                                                       QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(151);
    request.line("StockCode=", pData->m_code);
    request.raw(kListCount);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJInquireMoney(QMBCHqDataBuffer* retStr, std::int32_t nKey) {
    RequestText request(132);
    request.raw(kListCount);
    return finish(request, nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJInquireFundYuE(QMBCHqDataBuffer* retStr, std::int32_t nKey) {
    RequestText request(137);
    request.raw(kListCount);
    return finish(request, nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJGetAccountInfo(QMBCHqDataBuffer* retStr, std::int32_t nKey) {
    return finish(RequestText(187), nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJFHTypeChange(const struct JJFHTypeChange* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(142);
    request.line("JJDJGSDM=", pData->m_fundCompany);
    request.line("FUNDCODE=", pData->m_fundCode);
    request.number("FHTYPE=", pData->m_cFHType);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJPutAccountInfo(const struct JJPutAccountInfo* pData,
                                                      QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(185);
    request.line("ZIPCODE=", pData->m_zipCode);
    request.line("ADDRESS=", pData->m_address);
    request.line("ID_ADDRESS=", pData->m_idAddress);
    request.line("PHONECODE=", pData->m_phone);
    request.line("ZIPCODE=", pData->m_zipCode);
    request.line("FAX=", pData->m_fax);
    request.line("MOBILETEKEPHONE=", pData->m_mobile);
    request.line("BEEPPAGER=", pData->m_pager);
    request.line("E_MALL=", pData->m_email);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJChangeServerPW(const struct JJChangeServerPW* pData,
                                                      QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(186);
    request.line("operator_no=", pData->m_operatorNo);
    request.line("user_type=", pData->m_userType);
    request.line("op_password=", pData->m_opPassword);
    request.line("menu_id=", pData->m_menuId);
    request.line("audit_action=", pData->m_auditAction);
    request.line("action_in=", pData->m_actionIn);
    request.line("client_kind=", pData->m_clientKind);
    request.line("client_id=", pData->m_clientId);
    request.line("old_password=", pData->m_oldPassword);
    request.line("new_password=", pData->m_newPassword);
    return finish(request, pData->m_nKey, retStr);
}

// ---- fund plans and portfolios -----------------------------------------------

std::int32_t QMBExchangeDealRequest::JJDingTouApplyData(const struct JJDingTouApplyData* pData,
                                                        QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(551);
    request.line("JJDJGSDM=", pData->m_fundCompany);
    request.line("FUNDCODE=", pData->m_fundCode);
    request.line("SENDDAY=", pData->m_sendDay);
    request.line("BEGINDATE=", pData->m_beginDate);
    request.line("ENDDATE=", pData->m_endDate);
    request.line("VOLUME=", pData->m_volume);
    request.line("ACTIONMODE=", pData->m_actionMode);
    request.line("Title=", pData->m_title);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJDingTouDeleteData(const struct JJDingTouDeleteData* pData,
                                                         QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(552);
    request.line("JJDJGSDM=", pData->m_fundCompany);
    request.line("SENDSN=", pData->m_planSerial);
    request.line("FUNDCODE=", pData->m_fundCode);
    request.line("ENTRUSTDATE=", pData->m_orderDate);
    request.line("SNO=", pData->m_serialNo);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJDingTouModifyData(const struct JJDingTouModifyData* pData,
                                                         QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(615);
    request.line("JJDJGSDM=", pData->m_fundCompany);
    request.line("SENDSN=", pData->m_planSerial);
    request.line("FUNDCODE=", pData->m_fundCode);
    request.line("ENTRUSTDATE=", pData->m_orderDate);
    request.line("SNO=", pData->m_serialNo);
    request.line("SENDDAY=", pData->m_sendDay);
    request.line("BEGINDATE=", pData->m_beginDate);
    request.line("ENDDATE=", pData->m_endDate);
    request.line("VOLUME=", pData->m_volume);
    request.line("ACTIONMODE=", pData->m_actionMode);
    request.line("Title=", pData->m_title);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJInquireZuHeFundData(const struct InquireZuHeFundData* pData,
                                                           QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(612);
    request.line("PortfolioCode=", pData->m_portfolioCode);
    request.number("EX_TYPE=", static_cast<std::int8_t>(pData->m_type[0]));
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJBatchInquireJJZHData(const struct BatchInquireJJZHData* pData,
                                                            QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(620);
    request.line("CommBatchEntrustInfo=", pData->m_text);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJBatchJJBuildAccountData(const struct BatchJJBuildAccountData* pData,
                                                               QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(621);
    request.line("title=", pData->m_text);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJBatchJJApplyFundData(const struct BatchJJApplyFundData* pData,
                                                            QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(622);
    request.line("CommBatchEntrustInfo=", pData->m_text);
    request.line("ExKeyID=", pData->m_keyId);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJBatchJJRedeemFundData(const struct BatchJJRedeemFundData* pData,
                                                             QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(623);
    request.line("CommBatchEntrustInfo=", pData->m_text);
    request.line("ExKeyID=", pData->m_keyId);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJBatchInquireFundDataEx(const struct BatchInquireFundDataEx* pData,
                                                              QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(624);
    request.line("CommBatchEntrustInfo=", pData->m_text);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJBatchJJInquireGuFenData(const struct BatchJJInquireGuFenData* pData,
                                                               QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(625);
    request.line("CommBatchEntrustInfo=", pData->m_text);
    return finish(request, pData->m_nKey, retStr);
}

// ---- cash-management account -------------------------------------------------

std::int32_t QMBExchangeDealRequest::JJAccountQuery_ZJ(const struct JJAccountQuery_ZJ* pData,
                                                       QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request;
    request.line("Account=", pData->m_account);
    request.line("password=", pData->m_password);
    return finish(request, pData->m_nKey, retStr, Header::None);
}

std::int32_t QMBExchangeDealRequest::JJChangeQueryPW_ZJ(const struct JJChangeQueryPW_ZJ* pData,
                                                        QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(11);
    request.line("Account=", pData->m_account);
    request.line("password=", pData->m_password);
    request.line("NewPassword=", pData->m_newPassword);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJProductPurchase_ZJ(const struct JJProductPurchase_ZJ* pData,
                                                          QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(11);
    request.line("Account=", pData->m_account);
    request.number("DeviceType=", pData->m_cDeviceType);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJGetAccountInfo_ZJ(const struct JJPutAccountInfo_ZJ* pData,
                                                         QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(13);
    request.raw("Direction=0\r\n");
    request.line("Account=", pData->m_account);
    request.line("password=", pData->m_password);
    request.line("PASSWORDTYPE=", pData->m_passwordType);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJPutAccountInfo_ZJ(const struct JJPutAccountInfo_ZJ* pData,
                                                         QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(13);
    request.raw("Direction=1\r\n");
    request.line("Account=", pData->m_account);
    request.line("password=", pData->m_password);
    request.line("PASSWORDTYPE=", pData->m_passwordType);
    request.line("MobileCode=", pData->m_mobile);
    request.line("email=", pData->m_email);
    request.line("state=", pData->m_state);
    request.line("city=", pData->m_city);
    request.line("street=", pData->m_street);
    return finish(request, pData->m_nKey, retStr);
}

// ---- transfers between fund accounts -----------------------------------------

std::int32_t QMBExchangeDealRequest::GetInquireAllFund(const struct InquireAllFund* pData, QMBCHqDataBuffer* retStr) {
    return listRequest(194, pData, retStr);
}

std::int32_t QMBExchangeDealRequest::GetInquireFundLS(const struct InquireFundLS* pData, QMBCHqDataBuffer* retStr) {
    return listRequest(197, pData, retStr);
}

std::int32_t QMBExchangeDealRequest::GetFundUnion(const struct FundUnion* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(343);
    request.line("OUTFUNDACCOUNT=", pData->m_outFundAccount);
    request.line("MONEYTYPE=", pData->m_moneyType);
    request.line("CASHCHECK=", pData->m_cashCheck);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetFundExchanged(const struct FundExchange* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(196);
    request.line("OUTFUNDACCOUNT=", pData->m_outFundAccount);
    request.line("INFUNDACCOUNT=", pData->m_inFundAccount);
    request.line("BANKVOLUME=", pData->m_amount);
    request.line("MONEYTYPE=", pData->m_moneyType);
    request.line("CASHCHECK=", pData->m_cashCheck);
    return finish(request, pData->m_nKey, retStr);
}

// ---- futures -----------------------------------------------------------------

std::int32_t QMBExchangeDealRequest::GetFuturesEntrustPrice(const struct FuturesEntrustPrice* pData,
                                                            QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(160);
    request.line("futu_exch_type=", pData->m_exchType);
    request.line("FUNDACCOUNT=", pData->m_fundAccount);
    request.line("contract_code=", pData->m_contractCode);
    request.line("futu_entrust_price=", pData->m_price);
    futuresSideLines(request, pData->m_nBS, pData->m_nDirection);
    return finishAndSend(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetFuturesCodeCheck(const struct FuturesCodeCheck* pData,
                                                         QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(171);
    request.line("futu_exch_type=", pData->m_exchType);
    request.line("contract_code=", pData->m_contractCode);
    return finishAndSend(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetFuturesInquireBank(const struct FuturesInquireBank* pData,
                                                           QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    return finish(RequestText(176), pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetFuturesBankExchange(const struct FuturesBankExchange* pData,
                                                            QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(172);
    request.line("bank_no=", pData->m_bankNo);
    request.line("BANKPASSWORD=", pData->m_bankPassword);
    request.line("transfer_direction=", pData->m_transferDirection);
    request.line("occur_balance=", pData->m_amount);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetFuturesBankYe(const struct FuturesBankYe* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(177);
    request.line("bank_no=", pData->m_bankNo);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetFuturesEntrust(const struct FuturesEntrust* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(168);
    request.line("futu_exch_type=", pData->m_exchType);
    request.line("contract_code=", pData->m_contractCode);
    request.line("futu_entrust_price=", pData->m_price);
    request.line("entrust_amount=", pData->m_amount);
    futuresSideLines(request, pData->m_nBS, pData->m_nDirection);
    return finishAndSend(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetFuturesWithdraw(const struct FuturesWithdraw* pData,
                                                        QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(169);
    request.line("FUNDACCOUNT=", pData->m_fundAccount);
    request.line("Entrust_No=", pData->m_orderNo);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetFuturesInquireHisTransfer(const struct FuturesInquireHisTransfer* pData,
                                                                  QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(163);
    request.line("bank_no=", pData->m_bankNo);
    request.line("BANKPASSWORD=", pData->m_bankPassword);
    request.line("check_date=", pData->m_checkDate);
    request.line("check_time=", pData->m_checkTime);
    request.line("begin_date=", pData->m_beginDate);
    request.line("end_date=", pData->m_endDate);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetFuturesReckoningAffirm(const struct FuturesReckoningAffirm* pData,
                                                               QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(167);
    request.line("check_date=", pData->m_checkDate);
    request.line("check_time=", pData->m_checkTime);
    request.line("begin_date=", pData->m_beginDate);
    request.line("end_date=", pData->m_endDate);
    return finish(request, pData->m_nKey, retStr);
}

bool QMBExchangeDealRequest::IsInquireAllFund(const char* szAction) {
    return beginsWithAny(szAction, {"InquireAllFund", "194"});
}
bool QMBExchangeDealRequest::IsInquireFundLS(const char* szAction) {
    return beginsWithAny(szAction, {"InquireFundLS", "197"});
}
bool QMBExchangeDealRequest::IsFundUnion(const char* szAction) {
    return beginsWithAny(szAction, {"FUNDUNION", "343"});
}
bool QMBExchangeDealRequest::IsFundExchange(const char* szAction) {
    return beginsWithAny(szAction, {"FUNDEXCHANGE", "196"});
}
bool QMBExchangeDealRequest::IsFuturesEntrustPrice(const char* szAction) {
    return beginsWithAny(szAction, {"FuturesEntrustPrice", "160"});
}
bool QMBExchangeDealRequest::IsFuturesCodeCheck(const char* szAction) {
    return beginsWithAny(szAction, {"FuturesCodeCheck", "171"});
}
bool QMBExchangeDealRequest::IsFuturesInquireBank(const char* szAction) {
    return beginsWithAny(szAction, {"FuturesInquireBank", "176"});
}
bool QMBExchangeDealRequest::IsFuturesBankExchange(const char* szAction) {
    return beginsWithAny(szAction, {"FuturesBankExchange", "172"});
}
bool QMBExchangeDealRequest::IsFuturesBankYe(const char* szAction) {
    return beginsWithAny(szAction, {"FuturesBankYe", "177"});
}
bool QMBExchangeDealRequest::IsFuturesEntrust(const char* szAction) {
    return beginsWithAny(szAction, {"168"});
}
bool QMBExchangeDealRequest::IsFuturesWithdraw(const char* szAction) {
    return beginsWithAny(szAction, {"169"});
}
bool QMBExchangeDealRequest::IsFuturesInquireHisTransfer(const char* szAction) {
    return beginsWithAny(szAction, {"163"});
}
bool QMBExchangeDealRequest::IsFuturesReckoningAffirm(const char* szAction) {
    return beginsWithAny(szAction, {"167"});
}

// ---- information and service requests ----------------------------------------

std::int32_t QMBExchangeDealRequest::GetScrollerNews(bool bFlag, QMBCHqDataBuffer* retStr, std::int32_t nKey) {
    RequestText request("Getspecialinfo");
    request.raw(bFlag ? "HsString=ZSPMD\r\n\r\n" : "HsString=PMD\r\n\r\n");
    return finish(request, nKey, retStr, Header::Info);
}

std::int32_t QMBExchangeDealRequest::GetKuHuJingLi(std::int32_t nKey, QMBCHqDataBuffer* retStr) {
    return finish(RequestText(63), nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetZhanDianCeSu(std::int32_t nKey, QMBCHqDataBuffer* retStr) {
    return finish(RequestText(65), nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::DownLoadFile(const struct DownLoadFileData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(20106);
    request.line("filename=", pData->m_fileName);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetMsgLevelData(const struct GetMsgLevelData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(20107);
    request.line("CellIndex=", pData->m_cellIndex);
    request.line("account=", pData->m_account);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetMsgData(const struct GetMsgData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(10113);
    request.line("Level=", pData->m_level);
    request.line("price=", pData->m_price);
    request.line("CellIndex=", pData->m_cellIndex);
    request.line("account=", pData->m_account);
    request.number("BankVolume=", pData->m_nAmount);
    request.line("Stockcode=", pData->m_stockCode);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetQuestionList(const struct QuestionListData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(221);
    request.number("Begin_date=", pData->m_nBeginDate);
    request.number("End_date=", pData->m_nEndDate);
    request.line("Mobile_tel=", pData->m_mobile);
    request.number("Op_type=", pData->m_nOpType);
    request.raw(pData->m_nDirection == 1 ? "Direction=1\r\n" : "Direction=0\r\n");
    if (pData->m_nStatus == 2)
        request.raw("Status=!\r\n");
    else if (pData->m_nStatus == 1)
        request.raw("Status=1\r\n");
    else
        request.raw("Status=0\r\n");
    request.number("From_id=", pData->m_nFromId);
    request.line("Qt_type=", pData->m_qtType);
    request.number("Page_size=", pData->m_nPageSize);
    request.number("StartPos=", pData->m_nStartPos);
    request.number("MaxCount=", pData->m_nMaxCount);
    request.number("Volume=", pData->m_nVolume);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetSendQuestion(const struct SendQuestionData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(220);
    request.line("Mobile_tel=", pData->m_mobile);
    request.line("Qt_type=", pData->m_qtType);
    request.line("Qt_title=", pData->m_title);
    request.line("Question=", pData->m_question);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetUserStockByServer(const struct GetUserStockByServer* pData,
                                                          QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(59);
    request.number("StartPos=", pData->m_nStartPos);
    request.number("MaxCount=", pData->m_nMaxCount);
    request.line("Volume=", pData->m_volume);
    if (pData->m_cIndex != 0) {
        request.raw("StockIndex=1\r\n");
        request.number("errorno=", pData->m_cErrorNo);
    } else {
        request.raw("StockIndex=0\r\n");
    }
    request.raw("Direction=1\r\n");
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::AddDelUserStockByServer(const struct AddDelUserStockByServer* pData,
                                                             QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(pData->m_cFlag != 0 ? 47 : 45);
    if (pData->m_cFlag != 0) request.number("errorno=", pData->m_cErrorNo);
    request.number("Direction=", pData->m_cDirection);
    request.line("StockCode=", pData->m_stockCode);
    request.number("Volume=", pData->m_cVolume);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetFriendlyMsg(const struct RecFriendData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(48);
    request.line("StockCode=", pData->m_stockCode);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JYUserPrivilege(const struct JYUserPrivilegeData* pData,
                                                     QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(25000);
    request.line("Account=", pData->m_account);
    request.line("AccountType=", pData->m_accountType);
    request.line("CellIndex=", pData->m_cellIndex);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetDZDZDMsg(const struct GetDZDZDData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request(25001);
    request.line("Account=", pData->m_account);
    request.line("CellIndex=", pData->m_cellIndex);
    request.line("BeginDate=", pData->m_beginDate);
    return finish(request, pData->m_nKey, retStr);
}

bool QMBExchangeDealRequest::IsDownLoadFile(const char* szAction) { return beginsWithAny(szAction, {"20106"}); }
bool QMBExchangeDealRequest::IsGetMsgLevelData(const char* szAction) { return beginsWithAny(szAction, {"20107"}); }
bool QMBExchangeDealRequest::IsGetMsgData(const char* szAction) { return beginsWithAny(szAction, {"10113"}); }
bool QMBExchangeDealRequest::IsGetQuestionList(const char* szAction) {
    return beginsWithAny(szAction, {"sj_getquestionlistnew", "221"});
}
bool QMBExchangeDealRequest::IsSendQuestion(const char* szAction) {
    return beginsWithAny(szAction, {"sj_setquestion", "220"});
}

// ---- extended-XML requests ---------------------------------------------------

std::int32_t QMBExchangeDealRequest::VQExtPack(const struct PackageSearchData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request = extInfoRequest();
    request.element("func_id", pData->m_funcId);
    request.element("org_id", pData->m_orgId);
    request.element("cust_id", pData->m_custId);
    request.element("search_type", pData->m_searchType);
    request.element("products", pData->m_products);
    return finishExtInfo(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetInfoExtendMsgData(const struct GetInfoExtendMsgData* pData,
                                                          QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request = extInfoRequest();
    request.element("func_id", pData->m_funcId);
    request.element("article_id", pData->m_articleId);
    return finishExtInfo(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::SendInfoClickedData(const struct SendInfoClickedData* pData,
                                                         QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request = extInfoRequest();
    request.element("func_id", pData->m_funcId);
    request.element("accout_id", pData->m_accountId);
    request.element("article_id", pData->m_articleId);
    return finishExtInfo(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::SendInfoScoreData(const struct SendInfoScoreData* pData,
                                                       QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request = extInfoRequest();
    request.element("func_id", pData->m_funcId);
    request.element("accout_id", pData->m_accountId);
    request.element("article_id", pData->m_articleId);
    request.element("score", pData->m_score);
    return finishExtInfo(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetUnionHQData(const struct GetUnionHQData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request = extInfoRequest();
    request.element("func_id", pData->m_funcId);
    return finishExtInfo(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetLoginOAData(const struct GetLoginOAData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request = extInfoRequest();
    request.element("func_id", pData->m_funcId);
    request.element("username", pData->m_userName);
    request.element("password", pData->m_password);
    return finishExtInfo(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetReportRightsData(const struct GetReportRightsData* pData,
                                                         QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request = extInfoRequest();
    request.element("func_id", pData->m_funcId);
    request.element("userid", pData->m_userId);
    return finishExtInfo(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetQueryConditionData(const struct GetQueryConditionData* pData,
                                                           QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request = extInfoRequest();
    request.element("yyb_id", pData->m_yybId);
    request.element("func_id", pData->m_funcId);
    request.element("rptid", pData->m_reportId);
    return finishExtInfo(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetQueryReportData(const struct GetQueryReportData* pData,
                                                        QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request = extInfoRequest();
    request.element("yyb_id", pData->m_yybId);
    request.element("func_id", pData->m_funcId);
    request.element("rptid", pData->m_reportId);
    request.element("username", pData->m_userName);
    request.element("condition", pData->m_condition);
    return finishExtInfo(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetQueryCommData(const struct GetQueryCommData* pData,
                                                      QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    RequestText request = extInfoRequest();
    request.element("yyb_id", pData->m_yybId);
    request.element("func_id", pData->m_funcId);
    request.fragment(pData->m_elements);
    return finishExtInfo(request, pData->m_nKey, retStr);
}
