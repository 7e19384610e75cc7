#pragma once
// What the trade logins hand to the bank-transfer models, which they cannot
// name: the subsystem of the models installs its part at start-up. Missing
// hooks leave the hand-over out.
#include <functional>
#include <string>

class QMBCJyDataParse;
struct QMBLoginDataRecord;

// A successful login reply (or the further-accounts reply that follows it)
// with the account and trade password it was made with. The password lives
// in memory only, for the length of the call.
struct QMBBankHandOver {
    const QMBCJyDataParse* JYDataParse = nullptr;
    std::string LoginAccount;
    std::string LoginPassword;
    std::string BankList;   // always empty
    std::string LoginType;  // "RZRQ" for a margin login, else "Stock"
};

struct TradeLoginHooks {
    // Refills the model of the login type from the login reply.
    std::function<void(const QMBBankHandOver&)> SaveBankToDealerInfo;
    // Refills it from the further-accounts reply (Action 340).
    std::function<void(const QMBBankHandOver&)> SaveMoreBankToDealerInfo;
    // Empties the home panel's cache of user data after a dialog's login.
    std::function<void()> ClearHomeUserData;
    // Fills the login record from a successful trade login reply (the home
    // panel base's parseLoginData); without it the record keeps only what
    // the login screen itself wrote.
    std::function<void(const QMBCJyDataParse* pParse, QMBLoginDataRecord* pRecord)> parseLoginData;
};

TradeLoginHooks& GetTradeLoginHooks();
