#pragma once
// A parsed reply of the trade or information server: key=value fields and
// "<GRIDn>" tables. The reply dispatcher parses each reply once and offers it
// to every screen, which keeps it only when "IphoneKey" and "Action" are its
// own. Values and cells stay raw bytes (GBK as the server sent them).
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBCOrvMapPtrToPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CommNotifyInfo;

using QMBJyGridRow = std::vector<QMBCHqDataBuffer>;  // the cells of one row
using QMBJyGrid = std::vector<QMBJyGridRow>;         // the rows of one table

// Knuth-Morris-Pratt search of the pattern in the bytes (zero bytes
// included): the offset of its first occurrence, or -1 when there is none,
// an argument is missing or not positive, or the failure table cannot be made.
std::int32_t Type_KMP_Find(const char* pText, std::int32_t nTextLen, const char* pPattern,
                           std::int32_t nPatternLen);

class QMBCJyDataParse {
public:
    QMBCJyDataParse() = default;
    QMBCJyDataParse(const QMBCJyDataParse&) = delete;
    QMBCJyDataParse& operator=(const QMBCJyDataParse&) = delete;

    // Empties every row and then the rows.
    void FreeGrid(QMBJyGrid& rows);
    // Empties m_ayRetGrid, every table of m_ayGridMap, m_strGridData and m_pGridDataEx.
    void FreeGrid();
    // Searches the buffer's text (up to its first zero byte) for strGrid and
    // then for the next ">". The offset just past that ">", with *pLen the
    // distance from the tag's "<" to its ">"; -1 when the buffer is not
    // valid, the tag is missing or no ">" follows.
    static std::int32_t FindGrid(const QMBCHqDataBuffer* pBuffer, const char* strGrid,
                                 std::int32_t* pLen);
    // Parses the payload of a received reply (data and total), replacing
    // everything held. Always 0.
    int NewExecute(const CommNotifyInfo* pInfo);
    int Execute(const CommNotifyInfo* pInfo);
    // The rows of the table whose opening tag is strName ("<GRID1>"),
    // letter case ignored; none when there is no such table.
    std::shared_ptr<QMBJyGrid> GetGirdDataByName(const std::string& strName) const;
    // Adds the key=value pieces of the text, split at any of the delimiter
    // characters, to the map (emptied first when nFree is set). Keys are
    // upper-cased; a key that is not UTF-8 drops its piece; a later key
    // replaces an earlier one. The map's count; 0 for a missing text.
    static std::int32_t AnalyzeStrToMap(const char* szText, const char* strDelimit,
                                        QMBCOrvMapPtrToPtr<QMBCHqDataBuffer>& ayMap, bool nFree);

    // The value of a key, letter case ignored; none when the key is missing
    // or not UTF-8.
    std::shared_ptr<QMBCHqDataBuffer> GetByName(const char* szName) const;
    // The value of an already upper-cased key; none when it is missing.
    std::shared_ptr<QMBCHqDataBuffer> GetByNSName(const std::string& strName) const;

    // Whether "IphoneKey" is present, not empty and equal to the key.
    bool IsIphoneKey(std::int32_t nKey) const;
    // The reply goes on under another requester key: the answer of a
    // confirmed request, which went under a key of its own, handed to the
    // screen that sent it under the screen's key.
    void SetIphoneKey(std::int32_t nKey);
    // Whether "Action" is present, not empty and equal to the text, letter case ignored.
    bool IsAction(const char* szAction) const;
    bool IsZiXun() const;
    bool IsLogin() const;
    bool IsLoginEx() const;
    bool IsJYLogin() const;
    bool IsQHLogin() const;
    bool IsRZRQLogin() const;
    bool IsGetAccount() const;
    bool IsDelAccount() const;
    bool IsAddAccount() const;
    bool IsGetZQGS() const;
    bool IsGetYYB() const;
    bool IsRegist() const;
    bool IsActive() const;
    bool IsBankExchangeEx() const;
    bool IsBankBalanceEx() const;
    bool IsJJRG() const;
    bool IsJJApply() const;
    bool IsJJRedeem() const;
    bool IsJJRGEx() const;
    bool IsJJApplyEx() const;
    bool IsYYBMesg() const;
    bool IsBenifit() const;
    bool IsBenefitDetail() const;
    bool IsBenefitAll() const;
    bool IsJJRedeemEx() const;
    bool IsJJWithdraw() const;
    bool IsJJInZhuCeAccount() const;
    bool IsJJInDelAccount() const;
    bool IsJJInquireGSEx() const;
    bool IsJJInquireFundEx() const;
    bool IsJJInquireMoney() const;
    bool IsJJInquireFundYuE() const;
    bool IsJJInquireFundBuy() const;
    bool IsJJInquireFundSale() const;
    bool IsJJGetAccountInfo() const;
    bool IsNewToken() const;  // a trade login reply, whose token the login screen keeps

    // The NUL-terminated value of one key; none when it is missing or empty.
    // Valid while this parser lives.
    const char* GetToken() const;
    const char* GetErrorMessage() const;
    const char* GetAction() const;
    const char* GetHsString() const;
    const char* GetAccountList() const;
    const char* GetUserName() const;
    const char* GetFundAccount() const;
    const char* GetKHBranch() const;
    const char* GetUserCode() const;
    const char* GetScore() const;
    const char* GetUserLevel() const;
    const char* Getcontent() const;
    const char* GetTitle() const;
    const char* Getproindex() const;
    const char* Getpicindex() const;
    const char* Getcreditfund() const;

    // The decimal value of "ErrorNo" / "Reqno"; 0 when missing or empty.
    std::int32_t GetErrorNo() const;
    std::int32_t GetReqno() const;

    // Refreshes the trade tokens of g_pJYLoginData from this reply by its
    // request number: the margin token for numbers of 20000000 and more,
    // otherwise the token of the slot digit and the current trade token.
    // Trade login replies are left to the login screens.
    void SetCommToken() const;

    QMBCOrvMapPtrToPtr<QMBCHqDataBuffer> m_ayMap;  // upper-cased key -> value
    QMBJyGrid m_ayRetGrid;                          // the rows of "<GRID0>"
    QMBCHqDataBuffer m_strGridData;                 // the text of the last table
    bool m_bZlib = false;                           // always 0
    QMBCHqDataBuffer m_pGridDataEx;                 // the last table holding zero bytes, tags included
    QMBCOrvMapPtrToPtr<QMBJyGrid> m_ayGridMap;      // upper-cased opening tag -> rows

private:
    void Parse(const char* pData, std::size_t nLen);
    void AddTableRows(const std::string& strTag, const char* pText, std::size_t nLen);
    const char* TextOf(const char* szKey) const;
    std::int32_t NumberOf(const char* szKey) const;
};
