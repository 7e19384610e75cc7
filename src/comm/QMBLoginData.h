#pragma once
// The record of the last successful trade login, `loginData`: values of the
// login reply that the home pages, the web home page and the chat need later,
// beside the account, account kind and branch code chosen on the login
// screen. Fixed fields of NUL-terminated bytes, as the reply carried them.
// Held in memory only; it holds the login's token, so it is never logged or
// written to a file.
//
// The record lies here, below the login screens, the chat and the news that
// read it; the home panel base fills it (QMBHomePageView::parseLoginData).
// It is zeroed when the home page is made and when the last trade login ends.
#include <cstddef>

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

// Zeroes loginData.
void ResetLoginData();
