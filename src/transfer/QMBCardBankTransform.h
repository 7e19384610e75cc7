#pragma once
// The bank-transfer model of one kind of trade login: the banks, currencies
// and fund accounts the account may move money with, each bank's password
// rule, the choices and passwords of the transfer a screen is about to send,
// and the text of every bank-transfer request. Two exist for the whole run,
// made empty at start-up: g_pBDTranseInfo (stock account) and
// g_pRZRQBDTranseInfo (margin account). Every trade login refills one of
// them from its reply and again from the reply to the bank-account inquiry
// (Action 340).
//
// Bank names, currency names and fund accounts are map keys upper-cased
// (Unicode upper-casing of UTF-8 text; other bytes by ASCII), and every
// lookup upper-cases its name or account the same way, so that an account
// with lower-case letters is found.
//
// Passwords (trade, bank, fund) live in memory only, until the next refill
// or setter; nothing here logs.
//
// Main thread only.
#include "comm/MoneyRequest.h"
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBCOrvMapPtrToPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QMBCJyDataParse;
struct QMBBankHandOver;

using QMBBankTextList = std::vector<QMBCHqDataBuffer>;

class QMBCardBankTransform {
public:
    QMBCardBankTransform();  // CardBankTransform_
    ~QMBCardBankTransform();
    QMBCardBankTransform(const QMBCardBankTransform&) = delete;
    QMBCardBankTransform& operator=(const QMBCardBankTransform&) = delete;

    // Filling. Each copies its arguments; a missing or empty argument adds
    // nothing and gives false. A known bank, currency or account keeps its
    // first code or pair.
    bool AddBank(const QMBCHqDataBuffer* sBankName, const QMBCHqDataBuffer* sBankNo,
                 const QMBCHqDataBuffer* BankPW);
    bool AddMoneyType(const QMBCHqDataBuffer* sMoneyName, const QMBCHqDataBuffer* sMoneyNo);
    bool AddAccount(const QMBCHqDataBuffer* sAccount, const QMBCHqDataBuffer* sBankName,
                    const QMBCHqDataBuffer* sMoneyName);
    // Appends the currency to the bank's list (duplicates too), and the bank
    // to the currency's.
    void AddBankToMoney(const QMBCHqDataBuffer* strBank, const QMBCHqDataBuffer* strMoney);
    void AddMoneyToBank(const QMBCHqDataBuffer* strMoney, const QMBCHqDataBuffer* strBank);
    // Appends the account to the list of the key, which is kept unchanged
    // (the refills pass the currency name followed by the bank name).
    void AddMoneyBankToFundAccount(const QMBCHqDataBuffer* strKey, const QMBCHqDataBuffer* strAccount);
    // Stores the amount text under the account unless one is stored.
    void AddAvailableVolume(const QMBCHqDataBuffer* sAccount, const QMBCHqDataBuffer* sAvailableValume);
    void AddCanVolume(const QMBCHqDataBuffer* sAccount, const QMBCHqDataBuffer* sCanValume);
    void ClearAvailableVolumeData();
    void ReceiveBankInfoSuc(bool bSuc);
    // Empties every list, map and text (the currency-and-bank → fund-accounts
    // lists too, so that no transfer carries a fund account of an earlier
    // login), clears the received flag and the amount. The requester key and
    // the transfer kind stay.
    void RemoveAllInfo();

    // Reading. Indexed getters give none out of range.
    std::int32_t GetBankCount() const;
    std::int32_t GetMoneyTypeCount() const;
    std::int32_t GetAccountCount() const;
    const QMBCHqDataBuffer* GetBankName(std::int32_t nIndex) const;
    const QMBCHqDataBuffer* GetMoneyType(std::int32_t nIndex) const;
    const QMBCHqDataBuffer* GetAccount(std::int32_t nIndex) const;
    bool HaveBankInfo() const;
    // The fund account of a bank and currency: the first recorded account of
    // exactly that pair, else the first of the pair's fund-account list;
    // none for a missing or empty argument or when there is none.
    const QMBCHqDataBuffer* getAccountByBank(const QMBCHqDataBuffer* strBank,
                                             const QMBCHqDataBuffer* strMoney) const;
    // The stored amount text of an account; none when missing or empty.
    const QMBCHqDataBuffer* getAvailableVolumeByAccount(const QMBCHqDataBuffer* sAccount) const;
    const QMBCHqDataBuffer* getCanVolumeByAccount(const QMBCHqDataBuffer* sAccount) const;
    const QMBCHqDataBuffer& GetBankName() const { return m_sBankName; }
    const QMBCHqDataBuffer& GetMoneyTypeName() const { return m_sMoneyTypeName; }
    const QMBCHqDataBuffer& GetFundAccount() const { return m_sFundAccount; }
    const QMBCHqDataBuffer& GetInFundAccount() const { return m_sInFundAccount; }
    const QMBCHqDataBuffer& GetOutFundAccount() const { return m_sOutFundAccount; }
    // Whether the screen of that page asks for the password of its
    // operation: bank to securities asks for a flag with "3", securities to
    // bank for one with "2", the balance query for one with "5"; an unknown
    // bank, an empty flag, a flag with a "4" or with a character outside "2"
    // to "5", and any other page ask always.
    bool IsShowBankPW(const QMBCHqDataBuffer* sBankName, std::int32_t nType) const;
    // True when the bank is not recorded or its flag is empty or "0".
    bool IsShowBankPW(const QMBCHqDataBuffer* sBankName) const;
    // The margin kinds: 4601 to 4699, 3706 and 3707.
    static bool IsRZRQMsgType(std::int32_t nType);
    void GetBankList(QMBBankTextList& ayList) const;
    void GetMoneyList(QMBBankTextList& ayList) const;
    std::shared_ptr<QMBBankTextList> GetBankListByMoney(const QMBCHqDataBuffer* strMoney) const;
    std::shared_ptr<QMBBankTextList> GetMoneyListByBank(const QMBCHqDataBuffer* strBank) const;
    // The bank of a fund account; none when not recorded or empty.
    const QMBCHqDataBuffer* GetBankNameByAccount(const QMBCHqDataBuffer* sAccount) const;

    // The current request. A missing text empties the field.
    void SetKey(std::int32_t nKey) { m_nKey = nKey; }
    void SetTransferType(std::int32_t nType) { m_nTransferType = nType; }
    // Amounts are kept exactly to the millionth and written with six
    // decimals, as "%f" writes them. A number that is not finite or is out
    // of range is refused: false, the amount 0.
    bool SetTransferVolume(double fVolume);
    // The same from the typed text ("123456.78", "-0.5"): at most six
    // decimals; anything else is refused.
    bool SetTransferVolume(std::string_view sVolume);
    // Looks up the bank's code and password flag (empty when not recorded).
    void SetBank(const QMBCHqDataBuffer* sBankName);
    void SetMoneyType(const QMBCHqDataBuffer* sMoneyName);
    void SetAccount(const QMBCHqDataBuffer* sAccount);
    void SetAccountPassword(const QMBCHqDataBuffer* sPassword);
    void SetBankPassword(const QMBCHqDataBuffer* sPassword);
    void SetDealerPassword(const QMBCHqDataBuffer* sPassword);
    void SetToken(const QMBCHqDataBuffer* sToken);
    // No text: nothing; a length below 1 copies the whole text, else at most
    // that many bytes.
    void SetTokenByChar(const char* szToken, std::int32_t nLen);
    void SetStartDate(const QMBCHqDataBuffer* sDate);
    void SetEndDate(const QMBCHqDataBuffer* sDate);
    void setFundAccount(const QMBCHqDataBuffer* sAccount);
    void SetInFundAccount(const QMBCHqDataBuffer* sAccount);
    void SetOutFundAccount(const QMBCHqDataBuffer* sAccount);

    // Request builders: each replaces the content of the caller's text with
    // "ACTION=" and the action, the margin or common header for m_nKey, then
    // its lines. A value that would break out of its line, or a header that
    // cannot be written, leaves the text empty. The transfers are money
    // requests (comm/MoneyRequest.h) of their kind, made for m_nKey: only
    // the confirmed-request service sends them.
    void MakeStrBankToDealer(QMBMoneyRequest* retStr) const;
    void MakeStrDealerToBank(QMBMoneyRequest* retStr) const;
    void MakeStrQueryBalance(QMBCHqDataBuffer* retStr) const;
    void MakeStrZiJinNeiZhuan(QMBMoneyRequest* retStr) const;
    // bResult false: the history of the current page (g_nPageType); true:
    // the result of transfer sNO (Action 182).
    QMBCHqDataBuffer MakeStrQueryHistroy(bool bResult, const char* sNO) const;
    QMBCHqDataBuffer MakeStrGetBankList() const;
    QMBMoneyRequest MakeStrBankToDealer() const;
    QMBMoneyRequest MakeStrDealerToBank() const;
    QMBCHqDataBuffer MakeStrQueryBalance() const;

    // The refills of the model of the login type ("RZRQ": the margin model,
    // anything else the stock model, made when missing). Nothing happens
    // without a reply, account or password.
    static void SaveBankToDealerInfo(const QMBBankHandOver* pDict);
    static void SaveMoreBankToDealerInfo(const QMBBankHandOver* pDict);

    // Properties of the three lists.
    const QMBBankTextList& saBankList() const { return m_saBankList; }
    const QMBBankTextList& saMoneyType() const { return m_saMoneyType; }
    const QMBBankTextList& saAccountList() const { return m_saAccountList; }
    void setM_saBankList(QMBBankTextList ayList) { m_saBankList = std::move(ayList); }
    void setM_saMoneyType(QMBBankTextList ayList) { m_saMoneyType = std::move(ayList); }
    void setM_saAccountList(QMBBankTextList ayList) { m_saAccountList = std::move(ayList); }

    // Read-only views for the screens.
    const QMBCHqDataBuffer& GetBankNo() const { return m_sBankNo; }
    const QMBCHqDataBuffer& GetBankPWFlag() const { return m_strBankPWFlag; }
    const QMBCHqDataBuffer& GetMoneyTypeNo() const { return m_sMoneyTypeNo; }
    const QMBCHqDataBuffer& GetToken() const { return m_sToken; }
    std::int32_t GetKey() const { return m_nKey; }
    std::int32_t GetTransferType() const { return m_nTransferType; }
    // The amount as "%f" writes it.
    std::string GetTransferVolumeText() const;

private:
    void CardBankTransform_();
    void CardBankTransform__();
    void refill(const QMBBankHandOver& dict, bool bMore);
    bool writeRequest(QMBCHqDataBuffer* retStr, std::string_view action, bool bMargin,
                      const std::string& preHeader, const std::string& body) const;
    // What follows the action line: the lines before the header, the header, the body.
    bool writeAfterAction(QMBCHqDataBuffer* retStr, bool bMargin, const std::string& preHeader,
                          const std::string& body) const;
    // The money request of that kind (it writes its "ACTION=" line itself) of
    // the header and body; empty when the lines are unsafe or it cannot be written.
    void writeMoney(QMBMoneyRequest* retStr, QMBMoneyKind kind, bool safe, bool bMargin, const std::string& body) const;
    // A transfer's request of its lines (nothing when they are unsafe): 425 on
    // the margin account, 172 for its kinds, 345 for the fund-account kind
    // of the direction, else 126.
    void writeTransfer(QMBMoneyRequest* retStr, bool safe, const std::string& body, std::int32_t fundAccountKind) const;

    QMBBankTextList m_saBankList;
    QMBCOrvMapPtrToPtr<QMBCHqDataBuffer> m_mapBankNameToNo;
    QMBBankTextList m_saAccountList;
    QMBCOrvMapPtrToPtr<QMBCHqDataBuffer> m_mapBankNameToPWFlag;
    bool m_bGetBankInfoSuc = false;
    QMBBankTextList m_saMoneyType;
    QMBCOrvMapPtrToPtr<QMBCHqDataBuffer> m_mapMoneyTypeToNo;
    QMBCOrvMapPtrToPtr<QMBBankTextList> m_mapBankToMoney;
    QMBCOrvMapPtrToPtr<QMBBankTextList> m_mapMoneyToBank;
    QMBCOrvMapPtrToPtr<QMBCHqDataBuffer> m_mapAccountToBank;
    QMBCOrvMapPtrToPtr<QMBCHqDataBuffer> m_mapAccountToMoney;
    QMBCOrvMapPtrToPtr<QMBBankTextList> m_mapMoneyBankToAccount;
    QMBCHqDataBuffer m_sAccount;
    QMBCHqDataBuffer m_sAccountPW;
    QMBCHqDataBuffer m_sBankPW;
    QMBCHqDataBuffer m_sDealerPW;
    std::int64_t m_fTranseVolume = 0;  // millionths
    QMBCHqDataBuffer m_sBankName;
    QMBCHqDataBuffer m_sBankNo;
    QMBCHqDataBuffer m_strBankPWFlag;
    QMBCHqDataBuffer m_sMoneyTypeName;
    QMBCHqDataBuffer m_sMoneyTypeNo;
    QMBCHqDataBuffer m_sToken;
    QMBCHqDataBuffer m_sStartDate;
    QMBCHqDataBuffer m_sEndDate;
    QMBCHqDataBuffer m_sInFundAccount;
    QMBCHqDataBuffer m_sOutFundAccount;
    QMBCHqDataBuffer m_sFundAccount;
    QMBCOrvMapPtrToPtr<QMBCHqDataBuffer> m_mapAccountToAvailableVolume;
    std::int32_t m_nKey = 0;
    std::int32_t m_nTransferType = 0;
    QMBCOrvMapPtrToPtr<QMBCHqDataBuffer> m_mapAccountToCanVolume;
};

extern std::unique_ptr<QMBCardBankTransform> g_pBDTranseInfo;
extern std::unique_ptr<QMBCardBankTransform> g_pRZRQBDTranseInfo;
