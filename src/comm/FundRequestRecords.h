#pragma once
// The input records of the fund, fund-plan, cash-management, fund-account
// transfer and futures requests. The fund and transfer screens fill them and
// hand them to the request writer. Text fields are fixed-size, NUL-padded
// byte arrays (fill them with SetRecordField); byte fields are signed 8-bit
// numbers written in decimal; fields marked "not written" are never sent.
#include "comm/TradeRequestRecords.h"

#include <cstdint>
#include <type_traits>

// ---- fund trading ------------------------------------------------------------

struct JJRedeemFundData {
    std::int32_t m_nKey;
    char m_fundCode[64];      // "FUNDCODE="
    char m_fundCompany[64];   // "JJDJGSDM="
    char m_money[32];         // "MONEY=" or "Price="
    char m_reserved[32];      // not written
    std::int8_t m_cContinue;  // the continue line of a redemption
};

struct JJRedeemFundDataEx {
    std::int32_t m_nKey;
    char m_fundCode[64];     // "FUNDCODE="
    char m_account[64];      // "WTAccount="
    char m_accountType[64];  // "WTAccountType="
    char m_price[32];        // "PRICE="
    char m_volume[32];       // "VOLUME="
};

struct JJChangeFund {
    std::int32_t m_nKey;
    char m_fundAccount[64];  // "ACCOUNTS="
    char m_srcFundCode[64];  // "OFUNDCODE="
    char m_dstFundCode[64];  // "IFUNDCODE="
    char m_volume[32];       // "Volume="
    std::int8_t m_cContinue;
};

struct JJWithdrawData {
    std::int32_t m_nKey;
    char m_reserved[64];     // not written
    char m_contractNo[64];   // "ContactID="
    char m_orderDate[64];    // "ENTRUSTDATE="
    char m_fundCompany[64];  // "JJDJGSDM="
};

struct JJInZhuCeAccountData {
    std::int32_t m_nKey;
    char m_fundCompany[64];  // "JJDJGSDM="
    std::int8_t m_cAction;   // "ACTION_IN="
    char m_taCode[63];       // "JJTADM="
};

struct JJInDelAccountData {
    std::int32_t m_nKey;
    char m_fundAccount[64];  // "FUNDACCOUNT="
    char m_fundCompany[64];  // "JJDJGSDM="
};

struct InquireJJGSDataEx {
    std::int32_t m_nKey;
    char m_fundCode[64];  // "FUNDCODE="
};

struct InquireFundDataEx {
    std::int32_t m_nKey;
    char m_code[64];         // "FUNDCODE=" or "StockCode="
    char m_fundCompany[64];  // "JJDJGSDM="
};

struct JJFHTypeChange {
    std::int32_t m_nKey;
    char m_fundCompany[64];  // "JJDJGSDM="
    char m_fundCode[64];     // "FUNDCODE="
    std::int8_t m_cFHType;   // "FHTYPE="
    std::int8_t m_cReserved;
    char m_reserved[2];
};

struct JJPutAccountInfo {
    std::int32_t m_nKey;
    char m_zipCode[8];      // "ZIPCODE=", written twice
    char m_reserved[64];    // not written
    char m_address[128];    // "ADDRESS="
    char m_idAddress[128];  // "ID_ADDRESS="
    char m_phone[64];       // "PHONECODE="
    char m_fax[64];         // "FAX="
    char m_mobile[64];      // "MOBILETEKEPHONE="
    char m_pager[64];       // "BEEPPAGER="
    char m_email[128];      // "E_MALL="
};

struct JJChangeServerPW {
    std::int32_t m_nKey;
    char m_operatorNo[64];
    char m_userType[64];
    char m_opPassword[64];
    char m_menuId[64];
    char m_auditAction[64];
    char m_actionIn[64];
    char m_clientKind[64];
    char m_clientId[64];
    char m_oldPassword[64];
    char m_newPassword[64];
};

// ---- fund plans and portfolios -----------------------------------------------

struct JJDingTouApplyData {
    std::int32_t m_nKey;
    char m_fundCompany[64];  // "JJDJGSDM="
    char m_fundCode[64];     // "FUNDCODE="
    char m_sendDay[64];      // "SENDDAY="
    char m_beginDate[64];    // "BEGINDATE="
    char m_endDate[64];      // "ENDDATE="
    char m_volume[64];       // "VOLUME="
    char m_actionMode[4];    // "ACTIONMODE="
    char m_title[256];       // "Title="
};

struct JJDingTouDeleteData {
    std::int32_t m_nKey;
    char m_fundCompany[64];  // "JJDJGSDM="
    char m_fundCode[64];     // "FUNDCODE="
    char m_planSerial[128];  // "SENDSN="
    char m_serialNo[64];     // "SNO="
    char m_orderDate[64];    // "ENTRUSTDATE="
};

struct JJDingTouModifyData {
    std::int32_t m_nKey;
    char m_fundCompany[64];
    char m_fundCode[64];
    char m_sendDay[64];
    char m_beginDate[64];
    char m_endDate[64];
    char m_volume[64];
    char m_actionMode[4];
    char m_title[256];
    char m_planSerial[128];
    char m_serialNo[64];
    char m_orderDate[64];
};

struct InquireZuHeFundData {
    std::int32_t m_nKey;
    char m_portfolioCode[64];  // "PortfolioCode="
    char m_type[4];            // the first byte is "EX_TYPE="
};

// One ready batch text, written as the caller made it.
struct BatchInquireFundDataEx {
    std::int32_t m_nKey;
    char m_text[512];
};
struct BatchInquireJJZHData {
    std::int32_t m_nKey;
    char m_text[512];
};
struct BatchJJBuildAccountData {
    std::int32_t m_nKey;
    char m_text[512];
};
struct BatchJJApplyFundData {
    std::int32_t m_nKey;
    char m_text[1024];
    char m_keyId[32];  // "ExKeyID="
};
struct BatchJJRedeemFundData {
    std::int32_t m_nKey;
    char m_text[1024];
    char m_keyId[32];
};
struct BatchJJInquireGuFenData {
    std::int32_t m_nKey;
    char m_text[1024];
    char m_keyId[32];  // not written
};

// ---- cash-management account -------------------------------------------------

struct JJAccountQuery_ZJ {
    std::int32_t m_nKey;
    char m_account[64];
    char m_password[64];
};

struct JJChangeQueryPW_ZJ {
    std::int32_t m_nKey;
    char m_account[64];
    char m_password[64];
    char m_newPassword[64];
};

struct JJProductPurchase_ZJ {
    std::int32_t m_nKey;
    char m_account[64];
    std::int8_t m_cDeviceType;  // "DeviceType="
    char m_reserved[3];
};

struct JJPutAccountInfo_ZJ {
    std::int32_t m_nKey;
    char m_account[64];
    char m_password[64];
    char m_passwordType[64];
    char m_mobile[64];  // "MobileCode="
    char m_email[128];
    char m_state[128];
    char m_city[128];
    char m_street[256];
};

// ---- transfers between fund accounts -----------------------------------------

struct InquireAllFund {
    std::int32_t m_nKey;
    std::int32_t m_nStartPos;
    std::int32_t m_nMaxCount;
    std::int32_t m_nVolume;
};

struct InquireFundLS {
    std::int32_t m_nKey;
    std::int32_t m_nStartPos;
    std::int32_t m_nMaxCount;
    std::int32_t m_nVolume;
};

struct FundUnion {
    std::int32_t m_nKey;
    char m_outFundAccount[128];  // "OUTFUNDACCOUNT="
    char m_moneyType[4];         // "MONEYTYPE="
    char m_cashCheck[4];         // "CASHCHECK="
};

struct FundExchange {
    std::int32_t m_nKey;
    char m_outFundAccount[128];  // "OUTFUNDACCOUNT="
    char m_inFundAccount[128];   // "INFUNDACCOUNT="
    char m_moneyType[4];
    char m_cashCheck[4];
    char m_amount[128];  // "BANKVOLUME="
};

// ---- futures -----------------------------------------------------------------

struct FuturesEntrustPrice {
    std::int32_t m_nKey;
    char m_exchType[16];      // "futu_exch_type="
    char m_fundAccount[64];   // "FUNDACCOUNT="
    char m_contractCode[32];  // "contract_code="
    std::int32_t m_nBS;         // 1 buy, else sell
    std::int32_t m_nDirection;  // 0 open, 2, 3, else close
    std::int32_t m_nReserved;
    char m_price[32];  // "futu_entrust_price="
};

struct FuturesCodeCheck {
    std::int32_t m_nKey;
    char m_exchType[16];
    char m_contractCode[32];
};

struct FuturesInquireBank {
    std::int32_t m_nKey;
    std::int32_t m_nReserved;
};

struct FuturesBankExchange {
    std::int32_t m_nKey;
    char m_bankNo[64];             // "bank_no="
    char m_bankPassword[64];       // "BANKPASSWORD="
    char m_transferDirection[16];  // "transfer_direction="
    char m_amount[64];             // "occur_balance="
};

struct FuturesBankYe {
    std::int32_t m_nKey;
    char m_bankNo[64];
};

struct FuturesEntrust {
    std::int32_t m_nKey;
    char m_exchType[16];
    char m_contractCode[32];
    std::int32_t m_nBS;
    std::int32_t m_nDirection;
    std::int32_t m_nReserved;
    char m_price[32];
    char m_amount[32];  // "entrust_amount="
};

struct FuturesWithdraw {
    std::int32_t m_nKey;
    char m_fundAccount[64];  // "FUNDACCOUNT="
    char m_orderNo[64];      // "Entrust_No="
};

struct FuturesInquireHisTransfer {
    std::int32_t m_nKey;
    char m_bankNo[64];
    char m_bankPassword[64];
    char m_checkDate[64];
    char m_checkTime[64];
    char m_beginDate[32];
    char m_endDate[32];
};

struct FuturesReckoningAffirm {
    std::int32_t m_nKey;
    char m_checkDate[64];
    char m_checkTime[64];
    char m_beginDate[32];
    char m_endDate[32];
};

// Plain records: `JJRedeemFundData data{};` starts one with every byte zero.
static_assert(std::is_trivially_copyable_v<JJRedeemFundData> && std::is_standard_layout_v<JJRedeemFundData>);
static_assert(std::is_trivially_copyable_v<JJPutAccountInfo> && std::is_standard_layout_v<JJPutAccountInfo>);
static_assert(std::is_trivially_copyable_v<FuturesEntrust> && std::is_standard_layout_v<FuturesEntrust>);
