/*
 * Keeps what the login form remembers between runs: one account and one branch record for each
 * login type, and the device-wide lists of branches and account kinds. Accounts and branch records
 * go through QMBServerListDeal as they are, while the two lists are turned into delimited text and
 * back. Nothing is escaped in that text, so a value holding a delimiter is refused or its row
 * skipped. Loading replaces the list in memory, and saving an account reloads the stored list
 * first.
 */
#include "login/QMBVQPLManageAccount.h"

#include "core/QMBCMacFilePath.h"
#include "core/QMBStringFunctions.h"

#include <cstring>

namespace {

constexpr std::int8_t kLoginFutures = 4;
constexpr std::int8_t kLoginMargin = 16;
constexpr char kFieldDelimiter[] = "|";
constexpr char kRowDelimiter[] = ";";
constexpr std::size_t kYYBRowParts = 3;

// Copies text into a fixed field, cut on a UTF-8 character boundary so that a
// cut never leaves half a character behind.
template <std::size_t N>
void copyField(char (&field)[N], std::string_view text) {
    // One byte is kept for the closing NUL.
    std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    // Looks at the first byte left out and steps back while it is a continuation byte. With N = 8,
    // "abc上海" has 9 bytes: n starts at 7, inside the last character, and drops to 6, leaving
    // "abc上". Uncut text skips this, as text[n] would lie past its end.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memset(field, 0, N);
    if (n > 0) std::memcpy(field, text.data(), n);
}

template <std::size_t N>
std::string_view fieldText(const char (&field)[N]) {
    // The bounded length keeps the read inside the field even when it has no closing NUL.
    return std::string_view(field, ::strnlen(field, N));
}

// A string_view need not end in NUL, so the text is first copied into a string that does.
QMBCHqDataBuffer bufferOf(std::string_view text) { return QMBCHqDataBuffer(std::string(text).c_str()); }

// Flag 0 loads into the list and 1 saves it; a negative result counts as failure. Every type other
// than 4 and 16 uses the JY list.
int saveAddLoadAccounts(std::int8_t type, std::int32_t flag, std::vector<QMBCHqDataBuffer>* list) {
    if (type == kLoginFutures) return QMBServerListDeal::SaveAddLoadQHAccountList(flag, list);
    if (type == kLoginMargin) return QMBServerListDeal::SaveAddLoadRZRQAccountList(flag, list);
    return QMBServerListDeal::SaveAddLoadJYAccountList(flag, list);
}

bool isStorable(const QMBYybInfo& info) {
    for (const char* field : {info.m_nsAccountName(), info.m_nsYybName(), info.m_AccountIndex(),
                              info.m_YybIndex(), info.m_YybCode()})
        if (!IsStorableLoginText(field)) return false;
    return true;
}

}  // namespace

bool IsStorableLoginText(std::string_view text) {
    // The length is explicit because the set itself holds a NUL; without it the set would end
    // after the line breaks and let the delimiters through. The 7 takes in the literal's own
    // closing NUL, a harmless repeat. Empty text passes.
    return text.find_first_of(std::string_view("\r\n\0|;&", 7)) == std::string_view::npos;
}

QMBYYBList g_YYBListArray;
QMBAccountTypeList g_AccountTypeArray;

// Empties the lists in memory only; the stored copies stay and can be loaded again.
void ResetLoginLists() {
    g_YYBListArray.clear();
    g_AccountTypeArray.clear();
}

// Null when i is out of range. The pointer leads into the list, so use it before the list changes.
const YYBListRow* YYBRowAt(const QMBYYBList& list, std::size_t i) {
    return i < list.size() ? &list[i] : nullptr;
}

const AccountTypeRow* AccountTypeRowAt(const QMBAccountTypeList& list, std::size_t i) {
    return i < list.size() ? &list[i] : nullptr;
}

YYBListRow MakeYYBListRow(std::string_view index, std::string_view name, std::string_view code) {
    YYBListRow row{};
    copyField(row.m_yybIndex, index);
    copyField(row.m_yybName, name);
    copyField(row.m_yybCode, code);
    return row;
}

AccountTypeRow MakeAccountTypeRow(std::string_view code, std::string_view name) {
    AccountTypeRow row{};
    copyField(row.m_code, code);
    copyField(row.m_name, name);
    return row;
}

// ---- Remembered account ----

void QMBVQPLManageAccount::LoadHandleAccountList() {
    // Emptied first, so accounts of an earlier login type cannot remain if nothing is loaded.
    m_ayAccountList.clear();
    saveAddLoadAccounts(m_cLoginType, 0, &m_ayAccountList);
}

bool QMBVQPLManageAccount::SaveHandleAccountList() {
    return saveAddLoadAccounts(m_cLoginType, 1, &m_ayAccountList) >= 0;
}

// Returns 0 when added and 1 when refused: null, empty, holding a delimiter, or already listed. It
// changes memory only; the caller saves.
int QMBVQPLManageAccount::AddHandleAccount(const char* account) {
    if (!account || !*account || !IsStorableLoginText(account)) return 1;
    for (const QMBCHqDataBuffer& entry : m_ayAccountList)
        if (!entry.IsEmpty() && QMBBufferText(entry) == account) return 1;
    m_ayAccountList.push_back(bufferOf(account));
    return 0;
}

// Unlike AddHandleAccount, this saves at once, and only when an entry was found. Returning right
// after the erase matters, since the iterator is no longer valid.
int QMBVQPLManageAccount::DelHandleAccount(const char* account) {
    if (!account || !*account || m_ayAccountList.empty()) return 1;
    for (auto it = m_ayAccountList.begin(); it != m_ayAccountList.end(); ++it) {
        if (it->IsEmpty() || QMBBufferText(*it) != account) continue;
        m_ayAccountList.erase(it);
        SaveHandleAccountList();
        return 0;
    }
    return 1;
}

void QMBVQPLManageAccount::SetOnlyOneAccount() {
    // Keeps the newest entry: [A, B, C] becomes [C]. The size test also keeps end() - 1 from being
    // formed on an empty list.
    if (m_ayAccountList.size() >= 2) m_ayAccountList.erase(m_ayAccountList.begin(), m_ayAccountList.end() - 1);
}

void QMBVQPLManageAccount::IsSaveUserAccount(int flag, const char* account) {
    // A flag of 0 leaves the stored account as it is; forgetting one is the work of
    // IsDelUserAccount.
    if (!flag || !account || !*account || !IsStorableLoginText(account)) return;
    LoadHandleAccountList();
    // An account already in the list moves to the end, so it is the one shown.
    std::erase_if(m_ayAccountList, [account](const QMBCHqDataBuffer& entry) { return QMBBufferText(entry) == account; });
    // With [100, 200] stored, saving 100 leaves [200], then [200, 100], and the trim below keeps
    // [100]. Had the old entry not been removed first, the add would be refused as a duplicate and
    // nothing saved.
    if (AddHandleAccount(account) != 0) return;
    SetOnlyOneAccount();
    SaveHandleAccountList();
}

void QMBVQPLManageAccount::IsDelUserAccount(int flag, const char* account) {
    if (!flag) return;
    // Deletion works on the stored list, not on what this object happened to hold. A null or empty
    // account is turned away by DelHandleAccount.
    LoadHandleAccountList();
    DelHandleAccount(account);
}

// ---- Remembered branch ----

void QMBVQPLManageAccount::IsSaveYybInfo(std::int8_t flag) {
    if (flag != 1) return;
    // The caller fills strWriteYybInfo beforehand. One unfit field refuses the whole record, and
    // the record stored earlier stays in place.
    if (!isStorable(strWriteYybInfo)) {
        QMBCMacFilePath::WriteLog("branch record holds a delimiter; not saved");
        return;
    }
    QMBServerListDeal::SaveAndLoadYYBInfo(1, &strWriteYybInfo, m_cLoginType);
}

void QMBVQPLManageAccount::IsDelYybInfo(std::int8_t flag) {
    if (flag != 1) return;
    QMBServerListDeal::RemoveYYBInfo(0, m_cLoginType);
}

void QMBVQPLManageAccount::LoadYybInfo() {
    // Emptied first, so a missing record does not show the previous branch. Reading has its own
    // record and leaves the one waiting to be written alone.
    strReadYybInfo.EmptyStr();
    QMBServerListDeal::SaveAndLoadYYBInfo(0, &strReadYybInfo, m_cLoginType);
}

// ---- Device-wide lists ----

int QMBVQPLManageAccount::DealAllYYBListInfo(QMBYYBList* list, QMBCHqDataBuffer* text, bool flag) {
    if (!list || !text) return 0;
    // True joins the list into text, false rebuilds the list from text.
    if (flag) {
        std::string joined;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const YYBListRow* row = YYBRowAt(*list, i);
            if (!row || !IsStorableLoginText(fieldText(row->m_yybIndex)) ||
                !IsStorableLoginText(fieldText(row->m_yybName)) || !IsStorableLoginText(fieldText(row->m_yybCode)))
                continue;
            // Each field and each row is closed by its delimiter: index 1, name 上海 and code 0101
            // give "1|上海|0101|;".
            joined.append(fieldText(row->m_yybIndex)).append(kFieldDelimiter);
            joined.append(fieldText(row->m_yybName)).append(kFieldDelimiter);
            joined.append(fieldText(row->m_yybCode)).append(kFieldDelimiter).append(kRowDelimiter);
        }
        *text = bufferOf(joined);
        // Tells whether the list had rows, not whether any of them was fit to be written.
        return list->empty() ? 0 : 1;
    }
    // From here the old rows are gone, even when the text turns out to hold nothing.
    list->clear();
    std::vector<QMBCHqDataBuffer> pieces;
    if (QMBAnalyzeStr2(text, kRowDelimiter, pieces, true) == 0) return 0;
    for (const QMBCHqDataBuffer& piece : pieces) {
        if (piece.IsEmpty()) continue;
        std::vector<QMBCHqDataBuffer> parts;
        QMBAnalyzeStr2(&piece, kFieldDelimiter, parts, true);
        // Shorter rows are dropped; parts beyond the third are ignored.
        if (parts.size() < kYYBRowParts) continue;
        const std::string_view index = QMBBufferText(parts[0]);
        const std::string_view name = QMBBufferText(parts[1]);
        const std::string_view code = QMBBufferText(parts[2]);
        // The blank first choice of the pickers is not a branch.
        if (index.empty() && name.empty() && code.empty()) continue;
        list->push_back(MakeYYBListRow(index, name, code));
    }
    // Means the text had pieces. Rows may all have been skipped, so callers that need one must
    // look at the list.
    return 1;
}

int QMBVQPLManageAccount::DealAllAccountTypeInfo(QMBAccountTypeList* list, QMBCHqDataBuffer* text, bool flag) {
    if (!list || !text) return 0;
    if (flag) {
        std::string joined;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const AccountTypeRow* row = AccountTypeRowAt(*list, i);
            // Code and name are skipped together; dropping just one would shift every later pair.
            if (!row || !IsStorableLoginText(fieldText(row->m_code)) || !IsStorableLoginText(fieldText(row->m_name)))
                continue;
            joined.append(fieldText(row->m_code)).append(kFieldDelimiter);
            joined.append(fieldText(row->m_name)).append(kFieldDelimiter);
        }
        *text = bufferOf(joined);
        return list->empty() ? 0 : 1;
    }
    list->clear();
    std::vector<QMBCHqDataBuffer> parts;
    QMBAnalyzeStr2(text, kFieldDelimiter, parts, true);
    if (parts.size() < 2) return 0;
    // There is no row delimiter here, so parts are taken two at a time: "A|x|B|y|" gives (A, x)
    // and (B, y). A last part without a partner is left out.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        list->push_back(MakeAccountTypeRow(QMBBufferText(parts[i]), QMBBufferText(parts[i + 1])));
    return 1;
}

int QMBVQPLManageAccount::SaveAndLoadAllYYBListInfo(QMBYYBList* list, bool save) {
    if (!list) return 0;
    if (save) {
        QMBCHqDataBuffer text;
        // The result is not checked, so saving an empty list writes empty text over the stored
        // one.
        DealAllYYBListInfo(list, &text, true);
        return QMBServerListDeal::SetSystermValue(kLocalYYBSection, kYYBListKey, QMBBufferText(text)) ? 1 : 0;
    }
    QMBCHqDataBuffer text = QMBServerListDeal::GetSystermValue(kLocalYYBSection, kYYBListKey).value_or(QMBCHqDataBuffer());
    return DealAllYYBListInfo(list, &text, false);
}

int QMBVQPLManageAccount::SaveAndLoadAllAccountType(QMBAccountTypeList* list, bool save) {
    if (!list) return 0;
    if (save) {
        QMBCHqDataBuffer text;
        DealAllAccountTypeInfo(list, &text, true);
        return QMBServerListDeal::SetSystermValue(kLocalYYBSection, kAccountTypeKey, QMBBufferText(text)) ? 1 : 0;
    }
    // The built-in kinds apply only when no value is stored, so the account kind picker can have
    // rows before any list was saved. A stored value, even an empty one, takes precedence.
    QMBCHqDataBuffer text = QMBServerListDeal::GetSystermValue(kLocalYYBSection, kAccountTypeKey).value_or(bufferOf(kDefaultAccountTypes));
    return DealAllAccountTypeInfo(list, &text, false);
}
