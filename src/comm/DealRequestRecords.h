#pragma once
// The input records of the service-account, account, password, inquiry,
// cancel and Hong Kong trade requests. The screens fill them and hand them to
// the request writer, which reads their fields as written here. Text fields
// are fixed-size, NUL-padded byte arrays; fill them with SetRecordField, which
// always leaves a terminating zero byte.
#include "comm/TradeRequestRecords.h"

#include <cstdint>
#include <type_traits>

// The branch code of the Hong Kong account.
inline constexpr char GGYYB[] = "20010";

// Registration with the service.
struct RegistData {
    std::int32_t m_nKey;
    char m_mobileCode[64];   // "mobilecode="
    char m_checkKey[64];     // "CheckKEY="
    std::int32_t m_nReserved;  // not read by the request writer
};

// Phone activation.
struct ActivationData {
    std::int32_t m_nKey;
    char m_mobileCode[64];   // "mobilecode="
    std::int32_t m_nReserved;  // not read by the request writer
};

// The check-code requests of the service registration.
struct GetCheckNum {
    std::int32_t m_nKey;
    char m_account[64];      // "Account="
    char m_yybCode[64];      // "YybCode="
    char m_mobileCode[20];   // "MobileCode="
    char m_password[20];     // "PASSWORD="
    char m_accountType[64];  // "ACCOUNTTYPE="
};

// The registration information, step 0 (first request of the account).
struct RegisterInfoData {
    std::int32_t m_nKey;
    char m_account[64];      // "Account="
    char m_yybCode[64];      // "YybCode="
    char m_password[20];     // "passedword="
    char m_mobileCode[20];   // "MobileCode="
    char m_checkCode[20];    // "CHKCODE="
};

// The registration information, every later step (the user's details).
struct RegisterUserInfoData {
    std::int32_t m_nKey;
    char m_reserved[64];     // not written
    char m_yybCode[64];      // "YybCode="
    char m_account[64];      // "ACCOUNT="
    char m_userName[64];     // "USERNAME="
    char m_email[64];        // "EMAIL="
    char m_question[128];    // "QUESTION="
    char m_answer[128];      // "ANSWER="
};

// The branch list of a broker.
struct GetYYBListData {
    std::int32_t m_nKey;
    char m_qsCode[64];       // broker code, "YybCode="
};

// A remembered trade account to add.
struct AddAccountData {
    std::int32_t m_nKey;
    char m_accountType[64];  // "accounttype="
    char m_account[64];      // "account="
    char m_yybCode[64];      // "YybCode="
    char m_password[64];     // "password="
    char m_commPassword[64]; // "ComPassword="
};

// A remembered trade account to remove.
struct DelAccountData {
    std::int32_t m_nKey;
    char m_accountType[64];  // "accounttype="
    char m_account[64];      // "account="
    char m_yybCode[64];      // "YybCode="
};

// A password change; m_nFlags selects the action and the header.
struct ChangePWData {
    std::int32_t m_nKey;
    char m_oldPassword[64];
    char m_newPassword[64];  // "NewPassword="
    std::int32_t m_nFlags;
};

// The dynamic key of a contract.
struct GetDynKeyData {
    std::int32_t m_nKey;
    char m_reserved[64];     // not read by the request writer
    char m_contactID[64];    // contract number, "ContactID="
    char m_cReserved;        // not read by the request writer
};

// A buy or sell inquiry.
struct JYInquireStockData {
    std::int32_t m_nKey;
    char m_stockCode[64];    // "StockCode="
    std::int32_t m_nStartPos;
    std::int32_t m_nMaxCount;
    std::int32_t m_nNeedCheck;
    std::int32_t m_nKind;    // 2 margin, 4 the alternative buy inquiry, else ordinary
    char m_creditType[10];   // "CREDITTYPE="; also picks the sell direction
    char m_price[20];        // "Price="
};

// One order of a cancel list.
struct BatchWithdraw {
    std::int32_t m_nKey;
    char m_account[64];
    char m_contactID[64];    // contract number
    std::int32_t m_nFlags;   // only the first element's flags are read
};

// A Hong Kong order.
struct GGJYBuySaleData {
    std::int32_t m_nKey;
    std::int32_t m_nDirection;  // 1 buy, 2 sell
    char m_stockCode[64];    // "StockCode="
    char m_accountType[64];  // "WTACCOUNTTYPE="
    char m_account[64];      // "WTACCOUNT="
    char m_price[20];        // "Price="
    char m_volume[20];       // "Volume="
};

// The Hong Kong code information of a stock.
struct GGCodeInfoData {
    std::int32_t m_nKey;
    char m_stockCode[64];    // "StockCode="
    char m_accountType[64];  // "WTACCOUNTTYPE="
    char m_account[64];      // "account="
};

static_assert(std::is_trivially_copyable_v<RegistData> && std::is_standard_layout_v<RegistData>);
static_assert(std::is_trivially_copyable_v<ActivationData> && std::is_standard_layout_v<ActivationData>);
static_assert(std::is_trivially_copyable_v<GetCheckNum> && std::is_standard_layout_v<GetCheckNum>);
static_assert(std::is_trivially_copyable_v<RegisterInfoData> && std::is_standard_layout_v<RegisterInfoData>);
static_assert(std::is_trivially_copyable_v<RegisterUserInfoData> &&
              std::is_standard_layout_v<RegisterUserInfoData>);
static_assert(std::is_trivially_copyable_v<GetYYBListData> && std::is_standard_layout_v<GetYYBListData>);
static_assert(std::is_trivially_copyable_v<AddAccountData> && std::is_standard_layout_v<AddAccountData>);
static_assert(std::is_trivially_copyable_v<DelAccountData> && std::is_standard_layout_v<DelAccountData>);
static_assert(std::is_trivially_copyable_v<ChangePWData> && std::is_standard_layout_v<ChangePWData>);
static_assert(std::is_trivially_copyable_v<GetDynKeyData> && std::is_standard_layout_v<GetDynKeyData>);
static_assert(std::is_trivially_copyable_v<JYInquireStockData> && std::is_standard_layout_v<JYInquireStockData>);
static_assert(std::is_trivially_copyable_v<BatchWithdraw> && std::is_standard_layout_v<BatchWithdraw>);
static_assert(std::is_trivially_copyable_v<GGJYBuySaleData> && std::is_standard_layout_v<GGJYBuySaleData>);
static_assert(std::is_trivially_copyable_v<GGCodeInfoData> && std::is_standard_layout_v<GGCodeInfoData>);
