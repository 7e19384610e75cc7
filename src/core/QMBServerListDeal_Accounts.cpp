// QMBServerListDeal: the remembered accounts and branch records, and the
// account property lists.
#include "core/QMBServerListDeal.h"

#include "core/QMBCMacFilePath.h"
#include "core/QMBStringFunctions.h"
#include "core/ServerListFiles.h"

using serverlist::bufferOf;
using serverlist::readKey;
using serverlist::writeKey;

namespace {

// These two login types pick the storage keys in accountKey and yybKey; other values fall through
// to the last return there.
constexpr std::int32_t kLoginFutures = 4;
constexpr std::int32_t kLoginMargin = 16;
// Written after each entry, so a saved list also ends with it. An entry must not contain this
// character, or loading would split it in two.
constexpr char kAccountSeparator[] = "&";
constexpr char kYybSeparator[] = "|";
// Upper bound for the pieces read back; it has to match the number of fields joined in
// CombinationOrAnalyzeYybInfo.
constexpr int kYybFieldCount = 5;

constexpr char kYybIncompleteLog[] = "保存的营业部信息为空，不能保存！";
constexpr char kYybMissingLog[] = "文件中无营业部信息，不能分解！";

// A file that cannot be read and a file holding an empty dictionary both give nullopt, so callers
// cannot tell the two apart.
std::optional<platform::PlistValue> readAccountFile(const char* fileName) {
    std::optional<platform::PlistValue> dict = QMBCMacFilePath::readApplicationData(fileName);
    if (!dict || dict->asDictionary()->empty()) return std::nullopt;
    return dict;
}

// Returns 1 only when the file was written. Empty or absent data returns 0 before the file is
// touched, so an existing file cannot be cleared through this function.
int writeAccountFile(const char* fileName, const std::optional<platform::PlistValue>& data) {
    if (!data) return 0;
    // Either a dictionary or an array is accepted as the root. Any other kind of value counts as
    // empty and is refused.
    const bool empty = data->asDictionary()   ? data->asDictionary()->empty()
                       : data->asArray()      ? data->asArray()->empty()
                                              : true;
    if (empty) return 0;
    return QMBCMacFilePath::writeApplicationData(*data, fileName) ? 1 : 0;
}

// A nonzero nFlag saves, 0 loads. Loading appends to ayList instead of replacing it and returns
// the total size: with 2 entries already in the list and "a&b&" stored, the result is 4. Callers
// that want just the stored entries must pass an empty list. A failure gives -1.
int saveAddLoadList(const char* key, std::int32_t nFlag, std::vector<QMBCHqDataBuffer>* ayList) {
    if (nFlag) {
        std::string joined;
        if (ayList)
            for (const QMBCHqDataBuffer& account : *ayList)
                if (!account.IsEmpty()) (joined += QMBBufferText(account)) += kAccountSeparator;
        // With nothing to store, a single blank is written, which the Trim on loading removes
        // again. A null list gets here too, so it blanks the stored key although the return value
        // is -1.
        if (!writeKey(key, joined.empty() ? " " : joined)) return -1;
        // This is the size of the list passed in, which includes empty entries that were left out
        // of the stored text.
        return ayList ? static_cast<int>(ayList->size()) : -1;
    }
    if (!ayList) return -1;
    QMBCHqDataBuffer stored = readKey(key);
    stored.Trim();
    std::vector<QMBCHqDataBuffer> accounts;
    QMBAnalyzeStr2(&stored, kAccountSeparator, accounts, true);
    // Empty pieces, such as one after the closing separator, are not accounts and are dropped. The
    // rest are moved, as the local vector is discarded afterwards.
    for (QMBCHqDataBuffer& account : accounts)
        if (!account.IsEmpty()) ayList->push_back(std::move(account));
    return static_cast<int>(ayList->size());
}

// There is no error value: an unknown type shares the "AccountHK" key.
const char* accountKey(std::int32_t nType) {
    if (nType == kLoginFutures) return "AccountQH";
    if (nType == kLoginMargin) return "AccountRZRQ";
    return "AccountHK";
}

const char* yybKey(std::int32_t login) {
    if (login == kLoginFutures) return "FuturesYYBInfo";
    if (login == kLoginMargin) return "RZRQYYBInfo";
    return "YybInfo";
}

}  // namespace

// ---- Remembered accounts ----

int QMBServerListDeal::SaveAddLoadJYAccountList(std::int32_t nFlag, std::vector<QMBCHqDataBuffer>* ayList) {
    return saveAddLoadList("JYAccountList", nFlag, ayList);
}

int QMBServerListDeal::SaveAddLoadQHAccountList(std::int32_t nFlag, std::vector<QMBCHqDataBuffer>* ayList) {
    return saveAddLoadList("QHAccountList", nFlag, ayList);
}

int QMBServerListDeal::SaveAddLoadRZRQAccountList(std::int32_t nFlag,
                                                  std::vector<QMBCHqDataBuffer>* ayList) {
    return saveAddLoadList("RZRQAccountList", nFlag, ayList);
}

int QMBServerListDeal::SaveAddSaveAccountModeList(std::int32_t nFlag,
                                                  std::vector<QMBCHqDataBuffer>* ayList) {
    return saveAddLoadList("SaveAccountModeList", nFlag, ayList);
}

int QMBServerListDeal::SaveAddUseDtPassWDList(std::int32_t nFlag, std::vector<QMBCHqDataBuffer>* ayList) {
    return saveAddLoadList("UseDtPasswdOrNotList", nFlag, ayList);
}

// The flag works the other way round from the list functions: exactly 1 loads and any other value
// saves. Loading overwrites strAccount and returns 1 whatever was stored; 0 is returned only for a
// failed write.
int QMBServerListDeal::SaveAndLoadLoginAccount(std::int32_t nFlag, std::int32_t nType,
                                               QMBCHqDataBuffer* strAccount) {
    if (!strAccount) return 1;
    if (nFlag == 1) {
        *strAccount = readKey(accountKey(nType));
        return 1;
    }
    return writeKey(accountKey(nType), QMBBufferText(*strAccount)) ? 1 : 0;
}

// A nonzero nFlag saves, 0 loads. Loading when nothing is stored only logs, leaves the record as
// it was and still returns 1, so the result does not show whether a record was found.
int QMBServerListDeal::SaveAndLoadYYBInfo(std::int32_t nFlag, QMBYybInfo* strYYBInfo, std::int32_t login) {
    if (!strYYBInfo) return 1;
    const char* key = yybKey(login);
    // Read before the flag is tested because saving needs it too: it is the text written back when
    // the new record is refused.
    QMBCHqDataBuffer text = readKey(key);
    if (nFlag) {
        // Here a result of 1 from IsEmpty marks a record that may be saved. With another result,
        // text keeps the stored value, and the write below puts that same value back.
        if (strYYBInfo->IsEmpty() == 1) {
            CombinationOrAnalyzeYybInfo(1, &text, strYYBInfo);
        } else {
            QMBCMacFilePath::WriteLog(kYybIncompleteLog);
        }
        if (!writeKey(key, QMBBufferText(text))) return 0;
    } else if (text.IsEmpty()) {
        QMBCMacFilePath::WriteLog(kYybMissingLog);
    } else {
        CombinationOrAnalyzeYybInfo(0, &text, strYYBInfo);
    }
    return 1;
}

int QMBServerListDeal::SaveAndLoadYYBInfo(std::int32_t nFlag, QMBYybInfo* strYYBInfo) {
    return SaveAndLoadYYBInfo(nFlag, strYYBInfo, JY_LOGIN_STOCK);
}

// The first argument has no effect; login alone selects the key. The key is overwritten, not
// deleted.
int QMBServerListDeal::RemoveYYBInfo(std::int32_t /*nType*/, std::int32_t login) {
    return writeKey(yybKey(login), "") ? 1 : 0;
}

int QMBServerListDeal::RemoveYYBInfo(std::int32_t nType) { return RemoveYYBInfo(nType, JY_LOGIN_STOCK); }

// A nonzero nFlag joins the record into tmpStr, 0 splits tmpStr into the record. The result is 0
// only for a null argument.
int QMBServerListDeal::CombinationOrAnalyzeYybInfo(std::int32_t nFlag, QMBCHqDataBuffer* tmpStr,
                                                   QMBYybInfo* yybInfo) {
    if (!tmpStr || !yybInfo) return 0;
    if (nFlag) {
        std::string joined;
        // This order is the storage format and must match the case numbers in the switch below. An
        // empty field still gets its separator, as in "name||2|5|7|", so that the later fields
        // keep their position.
        for (const char* field : {yybInfo->m_nsAccountName(), yybInfo->m_nsYybName(), yybInfo->m_AccountIndex(),
                                  yybInfo->m_YybIndex(), yybInfo->m_YybCode()})
            (joined += field) += kYybSeparator;
        *tmpStr = bufferOf(joined);
        return 1;
    }
    std::vector<QMBCHqDataBuffer> pieces;
    QMBAnalyzeStr2(tmpStr, kYybSeparator, pieces, true);
    // Pieces past the fifth are ignored. With fewer pieces, the remaining fields keep the values
    // they had.
    for (std::size_t i = 0; i < pieces.size() && i < std::size_t(kYybFieldCount); ++i) {
        // An empty piece does not clear its field, so a caller that reuses a record can see older
        // values there.
        if (pieces[i].IsEmpty()) continue;
        const std::string_view piece = QMBBufferText(pieces[i]);
        switch (i) {
        case 0: yybInfo->setM_nsAccountName(piece); break;
        case 1: yybInfo->setM_nsYybName(piece); break;
        case 2: yybInfo->setM_AccountIndex(piece); break;
        case 3: yybInfo->setM_YybIndex(piece); break;
        default: yybInfo->setM_YybCode(piece); break;
        }
    }
    return 1;
}

// ---- Account property lists ----

std::optional<platform::PlistValue> QMBServerListDeal::GetRecentAccounts() {
    return readAccountFile("RecentAccount.plist");
}
int QMBServerListDeal::SetRecentAccounts(const std::optional<platform::PlistValue>& data) {
    return writeAccountFile("RecentAccount.plist", data);
}
std::optional<platform::PlistValue> QMBServerListDeal::GetJYAccounts() {
    return readAccountFile("JYAccounts.plist");
}
int QMBServerListDeal::SetJYAccounts(const std::optional<platform::PlistValue>& data) {
    return writeAccountFile("JYAccounts.plist", data);
}
std::optional<platform::PlistValue> QMBServerListDeal::GetMoreAccounts() {
    // The spelling of this file name is part of the storage: it must stay equal to the one in
    // SetMoreAccounts, and changing both would leave already saved data unread.
    return readAccountFile("moreAccountt.plist");
}
int QMBServerListDeal::SetMoreAccounts(const std::optional<platform::PlistValue>& data) {
    return writeAccountFile("moreAccountt.plist", data);
}
std::optional<platform::PlistValue> QMBServerListDeal::GetAddressPlace() {
    // As above, the spelling must stay the same here and in SetAddressPlace.
    return readAccountFile("PalcePoint.plist");
}
int QMBServerListDeal::SetAddressPlace(const std::optional<platform::PlistValue>& data) {
    return writeAccountFile("PalcePoint.plist", data);
}
std::optional<platform::PlistValue> QMBServerListDeal::GetGGAccounts() {
    return readAccountFile("GGAccountt.plist");
}
int QMBServerListDeal::SetGGAccounts(const std::optional<platform::PlistValue>& data) {
    return writeAccountFile("GGAccountt.plist", data);
}
std::optional<platform::PlistValue> QMBServerListDeal::GetReturnAccounts() {
    return readAccountFile("GetReturnAccounts.plist");
}
int QMBServerListDeal::SetReturnAccounts(const std::optional<platform::PlistValue>& data) {
    return writeAccountFile("GetReturnAccounts.plist", data);
}
