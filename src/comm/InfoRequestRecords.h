#pragma once
// The input records of the information, service, user-stock and
// extended-XML requests. Text fields are fixed-size, NUL-padded byte arrays
// (fill them with SetRecordField); byte fields are signed 8-bit numbers
// written in decimal; fields marked "not written" are never sent.
#include "comm/TradeRequestRecords.h"

#include <cstdint>
#include <type_traits>

// ---- plain requests ----------------------------------------------------------

struct RecFriendData {
    std::int32_t m_nKey;
    char m_stockCode[64];  // "StockCode="
};

struct DownLoadFileData {
    std::int32_t m_nKey;
    char m_fileName[256];  // "filename="
};

struct GetMsgLevelData {
    std::int32_t m_nKey;
    char m_cellIndex[64];  // "CellIndex="
    char m_account[64];    // "account="
};

struct GetMsgData {
    std::int32_t m_nKey;
    char m_level[64];       // "Level="
    char m_price[64];       // "price="
    char m_cellIndex[64];   // "CellIndex="
    char m_account[64];     // "account="
    char m_stockCode[1024]; // "Stockcode="
    std::int32_t m_nAmount; // "BankVolume="
};

struct QuestionListData {
    std::int32_t m_nKey;
    std::int32_t m_nBeginDate;  // "Begin_date="
    std::int32_t m_nEndDate;    // "End_date="
    char m_mobile[64];          // "Mobile_tel="
    std::int32_t m_nOpType;     // "Op_type="
    std::int32_t m_nDirection;  // 1 asks "Direction=1", else "Direction=0"
    std::int32_t m_nStatus;     // 2 "Status=!", 1 "Status=1", else "Status=0"
    std::int32_t m_nFromId;     // "From_id="
    char m_qtType[4];           // "Qt_type="
    std::int32_t m_nPageSize;   // "Page_size="
    std::int32_t m_nStartPos;
    std::int32_t m_nMaxCount;
    std::int32_t m_nVolume;
};

struct SendQuestionData {
    std::int32_t m_nKey;
    char m_mobile[64];     // "Mobile_tel="
    char m_qtType[4];      // "Qt_type="
    char m_title[256];     // "Qt_title="
    char m_question[512];  // "Question="
};

struct GetUserStockByServer {
    std::int32_t m_nKey;
    std::int8_t m_cReserved1;
    std::int8_t m_cErrorNo;    // "errorno=" after "StockIndex=1"
    std::int8_t m_cReserved2;
    std::int8_t m_cIndex;      // not 0: "StockIndex=1"
    char m_volume[128];        // "Volume="
    std::int32_t m_nStartPos;  // "StartPos="
    std::int32_t m_nMaxCount;  // "MaxCount="
};

struct AddDelUserStockByServer {
    std::int32_t m_nKey;
    char m_stockCode[16];     // "StockCode="
    std::int8_t m_cErrorNo;   // "errorno=" of an Action 47
    std::int8_t m_cDirection; // "Direction="
    std::int8_t m_cVolume;    // "Volume="
    std::int8_t m_cFlag;      // not 0: Action 47, else 45
};

struct JYUserPrivilegeData {
    std::int32_t m_nKey;
    char m_account[64];      // "Account="
    char m_accountType[64];  // "AccountType="
    char m_cellIndex[64];    // "CellIndex="
    char m_reserved1[32];    // not written
    char m_reserved2[64];    // not written
};

struct GetDZDZDData {
    std::int32_t m_nKey;
    char m_account[64];    // "Account="
    char m_cellIndex[64];  // "CellIndex="
    char m_beginDate[20];  // "BeginDate="
};

// ---- extended-XML requests ---------------------------------------------------

struct PackageSearchData {
    std::int32_t m_nKey;
    char m_funcId[16];      // <func_id>
    char m_orgId[16];       // <org_id>
    char m_custId[16];      // <cust_id>
    char m_products[64];    // <products>
    char m_searchType[8];   // <search_type>
};

struct GetInfoExtendMsgData {
    std::int32_t m_nKey;
    char m_funcId[16];
    char m_articleId[1024];  // one id, or several joined by "|"
};

struct SendInfoClickedData {
    std::int32_t m_nKey;
    char m_funcId[16];
    char m_accountId[64];  // <accout_id>
    char m_articleId[64];
};

struct SendInfoScoreData {
    std::int32_t m_nKey;
    char m_funcId[16];
    char m_accountId[64];
    char m_articleId[64];
    char m_score[64];
};

struct GetUnionHQData {
    std::int32_t m_nKey;
    char m_funcId[16];
    char m_reserved[64];  // not written
};

struct GetLoginOAData {
    std::int32_t m_nKey;
    char m_funcId[16];
    char m_userName[64];
    char m_password[64];
};

struct GetReportRightsData {
    std::int32_t m_nKey;
    char m_reserved[16];  // not written
    char m_funcId[16];
    char m_userId[64];
};

struct GetQueryConditionData {
    std::int32_t m_nKey;
    char m_yybId[16];  // <yyb_id>
    char m_funcId[16];
    char m_reportId[64];  // <rptid>
};

struct GetQueryReportData {
    std::int32_t m_nKey;
    char m_yybId[16];
    char m_funcId[16];
    char m_reportId[64];
    char m_userName[64];
    char m_condition[1024];
};

struct GetQueryCommData {
    std::int32_t m_nKey;
    char m_yybId[16];
    char m_funcId[16];
    char m_elements[1024];  // a ready XML fragment, written unchanged
};

static_assert(std::is_trivially_copyable_v<GetMsgData> && std::is_standard_layout_v<GetMsgData>);
static_assert(std::is_trivially_copyable_v<QuestionListData> && std::is_standard_layout_v<QuestionListData>);
static_assert(std::is_trivially_copyable_v<GetQueryCommData> && std::is_standard_layout_v<GetQueryCommData>);
