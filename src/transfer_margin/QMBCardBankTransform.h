#pragma once
// The bank-transfer model of one kind of trade login: the banks, currencies
// and fund accounts the account may move money with. Two exist for the whole
// run, made empty at start-up: g_pBDTranseInfo (stock account) and
// g_pRZRQBDTranseInfo (margin account).
//
// So far the two empty models; the lists, refills from the login replies and
// the request texts come with the bank transfers.
#include <memory>

class QMBCardBankTransform {
public:
    QMBCardBankTransform() = default;
};

extern std::unique_ptr<QMBCardBankTransform> g_pBDTranseInfo;
extern std::unique_ptr<QMBCardBankTransform> g_pRZRQBDTranseInfo;
