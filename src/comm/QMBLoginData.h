#pragma once
// The record of the last successful trade login, `loginData`: values of the
// login reply that the home pages, the web home page and the chat need later,
// beside the account, account kind and branch code chosen on the login
// screen. Fixed fields of NUL-terminated bytes, as the reply carried them.
// Held in memory only; it holds the login's token, so it is never logged or
// written to a file.
#include <cstddef>

class QMBCJyDataParse;

struct QMBLoginDataRecord {
    char token[128];
    char errorNo[16];
    char hsString[128];
    char osKey[160];
    char userCode[32];
    char khBranch[32];
    char fundAccount[32];
    char userName[32];
    char fxdj[64];
    char holdTime[64];
    char accountKind[8];
    char loginAccount[64];
    char accountType[32];
    char branchCode[64];
    char heldStocks[256];
};
static_assert(sizeof(QMBLoginDataRecord) == 1112);

extern QMBLoginDataRecord loginData;

// Copies the reply's "Token", "ErrorNo", "HsString", "oskey", "UserCode",
// "KHBranch", "FundAccount", "UserName", "FXDJ" and "holdtime" into the
// record (a missing value empties its field; a longer one is cut to the
// field), and derives the one-character account kind from accountType:
// "ZJACCOUNT" Z, "SHACCOUNT" 1, "SZACCOUNT" 0, "SHBACCOUNT" 3, "SZBACCOUNT" 2,
// "SBACCOUNT" 6, "SBBACCOUNT" 7 (letter case ignored), empty for any other.
// Nothing happens without a record; without a reply only the kind is derived.
void parseLoginData(const QMBCJyDataParse* reply, QMBLoginDataRecord* record);

// Zeroes loginData.
void ResetLoginData();
