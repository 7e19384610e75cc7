/*
 * Keeps the banks, currencies and accounts of a login reply together with the values of the
 * current transfer, and turns them into request text. A reply enters through SaveBankToDealerInfo
 * or SaveMoreBankToDealerInfo, which pick one of two global models, clear it and fill its lists
 * and maps row by row. The setters then store the chosen bank, currency, volume and passwords, and
 * the MakeStr methods write them as key=value lines behind a header. SetBank and SetMoneyType look
 * their codes up in the maps, so a refill has to come before them; it also wipes whatever they
 * stored earlier.
 */
#include "transfer/QMBCardBankTransform.h"

#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/RequestValueCheck.h"
#include "platform/TextCodec.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/TradeLoginHooks.h"
#include "trade/TradePages.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

// One model for ordinary logins and one for margin logins. The Save methods below create each on
// first use, so either pointer can be null before that.
std::unique_ptr<QMBCardBankTransform> g_pBDTranseInfo;
std::unique_ptr<QMBCardBankTransform> g_pRZRQBDTranseInfo;

namespace {

constexpr std::int64_t kVolumeScale = 1000000;  // amounts are kept in millionths
// Far beyond any transfer, and well inside 64 bits once scaled.
constexpr double kMaxVolume = 1e12;

// The view points into the buffer's own memory, so it must not be kept once the buffer changes or
// goes away. Null and invalid buffers both read as empty text, which spares the callers a separate
// test.
std::string_view textOf(const QMBCHqDataBuffer* text) {
    if (text == nullptr || !text->IsValid()) return {};
    return std::string_view(text->data(), static_cast<std::size_t>(text->GetLength()));
}

bool hasText(const QMBCHqDataBuffer* text) { return !textOf(text).empty(); }

// The key under which a name or account is stored and looked up.
std::string bankUpperKey(std::string_view text) {
    // Bytes that are not UTF-8 would be replaced on the way through QString, and different names
    // could then end up under one key. Such text takes the plain path below, which raises a to z
    // and leaves other bytes alone.
    if (platform::isValidUtf8(text)) {
        const QByteArray upper =
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper().toUtf8();
        return std::string(upper.constData(), static_cast<std::size_t>(upper.size()));
    }
    std::string key(text);
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

// A null or invalid buffer gives the empty key.
std::string bankUpperKey(const QMBCHqDataBuffer* text) { return bankUpperKey(textOf(text)); }

// Returns an object even for empty text. A bank without a password flag therefore still gets a map
// entry, and readers have to test the text, not just the pointer.
std::shared_ptr<QMBCHqDataBuffer> copyOf(std::string_view text) {
    auto copy = std::make_shared<QMBCHqDataBuffer>();
    copy->CopyData(text.data(), static_cast<std::int32_t>(text.size()));
    return copy;
}

// Overwrites the bytes before they go back to the heap: passwords leave no copy behind.
void wipe(QMBCHqDataBuffer& field) {
    // The zeroes go in before Empty(), because afterwards the old bytes may no longer be reachable
    // through the field.
    if (field.data() != nullptr && field.size() > 0) std::fill_n(field.data(), field.size(), '\0');
    field.Empty();
}

// Replaces a field and wipes its old value first; null or empty text leaves it empty. The text
// must not be the field itself, as it would be gone before the copy.
void copyInto(QMBCHqDataBuffer& field, const QMBCHqDataBuffer* text) {
    wipe(field);
    if (hasText(text)) field.Copy(text);
}

// Compares byte for byte, without the case folding of the map keys. A null buffer matches nothing,
// not even empty text.
bool sameText(const QMBCHqDataBuffer* a, std::string_view b) { return a != nullptr && textOf(a) == b; }

// The plain pointer outlives the shared one passed in only because the map still holds the object,
// so it is good until that entry is removed.
const QMBCHqDataBuffer* nonEmpty(const std::shared_ptr<QMBCHqDataBuffer>& value) {
    return hasText(value.get()) ? value.get() : nullptr;
}

// A column number of the reply: its value read as a decimal integer, the
// default when absent, empty or negative (no row has such a column, and the
// table would give no bank at all), and 0 when it does not start with a number.
std::int32_t columnOf(const QMBCJyDataParse& reply, const char* szKey, std::int32_t nDefault) {
    // The reply itself may say where a column lies; this lookup is what lets refill follow a
    // different column order.
    const std::shared_ptr<QMBCHqDataBuffer> value = reply.GetByName(szKey);
    std::string_view text = textOf(value.get());
    if (text.empty()) return nDefault;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int32_t column = 0;
    // from_chars accepts neither leading blanks nor a plus sign, hence the trimming above. What
    // follows the digits is ignored: " +4x" gives 4, "-1" gives the default, and "x", blanks alone
    // or a number too large for 32 bits give 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), column);
    (void)end;
    if (error != std::errc()) return 0;
    return column < 0 ? nDefault : column;
}

// The cell of a column, none when the column lies outside the row.
const QMBCHqDataBuffer* cellOf(const QMBJyGridRow& row, std::int32_t column) {
    if (column < 0 || static_cast<std::size_t>(column) >= row.size()) return nullptr;
    return &row[static_cast<std::size_t>(column)];
}

// True when the row is long enough for each listed column. A cell that exists may still be empty;
// the Add methods test for that.
bool rowHolds(const QMBJyGridRow& row, std::initializer_list<std::int32_t> columns) {
    for (std::int32_t column : columns) {
        if (cellOf(row, column) == nullptr) return false;
    }
    return true;
}

// The parts are joined without a separator and keep their case. refill and getAccountByBank both
// pass the currency first and the bank second, and have to agree on this for the lookup to
// succeed.
QMBCHqDataBuffer joined(const QMBCHqDataBuffer* first, const QMBCHqDataBuffer* second) {
    QMBCHqDataBuffer key;
    const std::string text = std::string(textOf(first)) + std::string(textOf(second));
    key.CopyData(text.data(), static_cast<std::int32_t>(text.size()));
    return key;
}

// One request's own lines, gathered apart so that a refused value writes
// nothing at all.
class BankLines {
public:
    // A refused text is still appended, but it clears m_bSafe and no later value sets it again, so
    // callers must ask safe() before they use text(). Only the text is checked; the key has to be
    // a fixed string from the code.
    BankLines& value(std::string_view key, std::string_view text) {
        if (!QMBRequestValueIsSafe(text, {})) m_bSafe = false;
        m_text.append(key).append(text).append("\r\n");
        return *this;
    }
    BankLines& value(std::string_view key, const QMBCHqDataBuffer& text) { return value(key, textOf(&text)); }
    bool safe() const { return m_bSafe; }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    bool m_bSafe = true;
};

}  // namespace

QMBCardBankTransform::QMBCardBankTransform() { CardBankTransform_(); }

QMBCardBankTransform::~QMBCardBankTransform() { CardBankTransform__(); }

void QMBCardBankTransform::CardBankTransform_() {
    RemoveAllInfo();
    // RemoveAllInfo leaves the key and the transfer type alone, so both get their starting values
    // here and survive a refill.
    m_nKey = 0;
    m_nTransferType = 0;
}

void QMBCardBankTransform::CardBankTransform__() {
    // The passwords go with the rest; nothing outlives the model.
    RemoveAllInfo();
}

// ---- Filling ----

bool QMBCardBankTransform::AddBank(const QMBCHqDataBuffer* sBankName, const QMBCHqDataBuffer* sBankNo,
                                   const QMBCHqDataBuffer* BankPW) {
    // Name and number are required, while the password flag may be missing and is then stored as
    // empty text.
    if (!hasText(sBankName) || !hasText(sBankNo)) return false;
    const std::string key = bankUpperKey(sBankName);
    // The first entry for a name wins. A repeat reports success but changes neither number nor
    // flag, so a bank that comes in two rows with two currencies is listed once.
    if (m_mapBankNameToNo.GetAt(key)) return true;
    // The list keeps the spelling of the reply, while the maps use the upper-case key.
    m_saBankList.push_back(*sBankName);
    m_mapBankNameToNo.SetAt(key, copyOf(textOf(sBankNo)));
    m_mapBankNameToPWFlag.SetAt(key, copyOf(textOf(BankPW)));
    return true;
}

bool QMBCardBankTransform::AddMoneyType(const QMBCHqDataBuffer* sMoneyName, const QMBCHqDataBuffer* sMoneyNo) {
    if (!hasText(sMoneyName) || !hasText(sMoneyNo)) return false;
    const std::string key = bankUpperKey(sMoneyName);
    // As with banks, a known currency keeps its first number and is not listed again.
    if (m_mapMoneyTypeToNo.GetAt(key)) return true;
    m_saMoneyType.push_back(*sMoneyName);
    m_mapMoneyTypeToNo.SetAt(key, copyOf(textOf(sMoneyNo)));
    return true;
}

bool QMBCardBankTransform::AddAccount(const QMBCHqDataBuffer* sAccount, const QMBCHqDataBuffer* sBankName,
                                      const QMBCHqDataBuffer* sMoneyName) {
    if (!hasText(sAccount) || !hasText(sBankName) || !hasText(sMoneyName)) return false;
    const std::string key = bankUpperKey(sAccount);
    // An account stays tied to the bank and currency it first came with. When all rows share one
    // fund account, the later pairs are found through m_mapMoneyBankToAccount instead.
    if (m_mapAccountToBank.GetAt(key)) return true;
    m_saAccountList.push_back(*sAccount);
    m_mapAccountToBank.SetAt(key, copyOf(textOf(sBankName)));
    m_mapAccountToMoney.SetAt(key, copyOf(textOf(sMoneyName)));
    return true;
}

namespace {
// Creates the list on first use and then appends to the shared object in the map. Repeats are
// kept, so a pair that is added twice shows up twice.
void appendToList(QMBCOrvMapPtrToPtr<QMBBankTextList>& map, const std::string& key,
                  const QMBCHqDataBuffer& value) {
    std::shared_ptr<QMBBankTextList> list = map.GetAt(key);
    if (!list) {
        list = std::make_shared<QMBBankTextList>();
        map.SetAt(key, list);
    }
    list->push_back(value);
}
}  // namespace

void QMBCardBankTransform::AddBankToMoney(const QMBCHqDataBuffer* strBank, const QMBCHqDataBuffer* strMoney) {
    if (!hasText(strBank) || !hasText(strMoney)) return;
    appendToList(m_mapBankToMoney, bankUpperKey(strBank), *strMoney);
}

void QMBCardBankTransform::AddMoneyToBank(const QMBCHqDataBuffer* strMoney, const QMBCHqDataBuffer* strBank) {
    if (!hasText(strMoney) || !hasText(strBank)) return;
    appendToList(m_mapMoneyToBank, bankUpperKey(strMoney), *strBank);
}

void QMBCardBankTransform::AddMoneyBankToFundAccount(const QMBCHqDataBuffer* strKey,
                                                     const QMBCHqDataBuffer* strAccount) {
    if (!hasText(strKey) || !hasText(strAccount)) return;
    // The joined key is stored as given and not raised to upper case; getAccountByBank reads it
    // the same way, so the bytes must match exactly.
    appendToList(m_mapMoneyBankToAccount, std::string(textOf(strKey)), *strAccount);
}

void QMBCardBankTransform::AddAvailableVolume(const QMBCHqDataBuffer* sAccount,
                                              const QMBCHqDataBuffer* sAvailableValume) {
    if (!hasText(sAccount) || !hasText(sAvailableValume)) return;
    const std::string key = bankUpperKey(sAccount);
    // The first amount stays. To take in a new one for the same account, ClearAvailableVolumeData
    // has to run before this call.
    if (!m_mapAccountToAvailableVolume.GetAt(key))
        m_mapAccountToAvailableVolume.SetAt(key, copyOf(textOf(sAvailableValume)));
}

void QMBCardBankTransform::AddCanVolume(const QMBCHqDataBuffer* sAccount, const QMBCHqDataBuffer* sCanValume) {
    if (!hasText(sAccount) || !hasText(sCanValume)) return;
    const std::string key = bankUpperKey(sAccount);
    // ClearAvailableVolumeData does not touch this map, so an amount stored here stays until
    // RemoveAllInfo.
    if (!m_mapAccountToCanVolume.GetAt(key)) m_mapAccountToCanVolume.SetAt(key, copyOf(textOf(sCanValume)));
}

void QMBCardBankTransform::ClearAvailableVolumeData() { m_mapAccountToAvailableVolume.RemoveAll(); }

void QMBCardBankTransform::ReceiveBankInfoSuc(bool bSuc) { m_bGetBankInfoSuc = bSuc; }

// Pointers obtained from GetBankName, GetAccount and similar getters are dead after this call,
// because the lists they point into are cleared.
void QMBCardBankTransform::RemoveAllInfo() {
    m_saBankList.clear();
    m_saMoneyType.clear();
    m_saAccountList.clear();
    m_mapBankNameToNo.RemoveAll();
    m_mapBankNameToPWFlag.RemoveAll();
    m_mapMoneyTypeToNo.RemoveAll();
    m_mapAccountToBank.RemoveAll();
    m_mapAccountToMoney.RemoveAll();
    m_mapAccountToAvailableVolume.RemoveAll();
    m_mapAccountToCanVolume.RemoveAll();
    m_mapBankToMoney.RemoveAll();
    m_mapMoneyToBank.RemoveAll();
    m_mapMoneyBankToAccount.RemoveAll();
    m_bGetBankInfoSuc = false;
    // These fields are overwritten and not just emptied, since passwords and the token are among
    // them. A new field that holds request data belongs in this list, or it would carry over into
    // the next login.
    for (QMBCHqDataBuffer* text :
         {&m_sAccount, &m_sAccountPW, &m_sBankPW, &m_sDealerPW, &m_sBankName, &m_sBankNo, &m_strBankPWFlag,
          &m_sMoneyTypeName, &m_sMoneyTypeNo, &m_sToken, &m_sStartDate, &m_sEndDate, &m_sInFundAccount,
          &m_sOutFundAccount, &m_sFundAccount}) {
        wipe(*text);
    }
    m_fTranseVolume = 0;
}

// ---- Reading ----

std::int32_t QMBCardBankTransform::GetBankCount() const { return static_cast<std::int32_t>(m_saBankList.size()); }
std::int32_t QMBCardBankTransform::GetMoneyTypeCount() const {
    return static_cast<std::int32_t>(m_saMoneyType.size());
}
std::int32_t QMBCardBankTransform::GetAccountCount() const {
    return static_cast<std::int32_t>(m_saAccountList.size());
}

namespace {
// An index outside the list gives null. The pointer refers into the list, so it must not be kept
// across a change of that list.
const QMBCHqDataBuffer* entryOf(const QMBBankTextList& list, std::int32_t nIndex) {
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(nIndex)];
}
}  // namespace

const QMBCHqDataBuffer* QMBCardBankTransform::GetBankName(std::int32_t nIndex) const {
    return entryOf(m_saBankList, nIndex);
}
const QMBCHqDataBuffer* QMBCardBankTransform::GetMoneyType(std::int32_t nIndex) const {
    return entryOf(m_saMoneyType, nIndex);
}
const QMBCHqDataBuffer* QMBCardBankTransform::GetAccount(std::int32_t nIndex) const {
    return entryOf(m_saAccountList, nIndex);
}

// Reflects the first data row of the last refill, or whatever ReceiveBankInfoSuc was last given;
// it does not look at the lists.
bool QMBCardBankTransform::HaveBankInfo() const { return m_bGetBankInfoSuc; }

const QMBCHqDataBuffer* QMBCardBankTransform::getAccountByBank(const QMBCHqDataBuffer* strBank,
                                                               const QMBCHqDataBuffer* strMoney) const {
    if (!hasText(strBank) || !hasText(strMoney)) return nullptr;
    // First pass: an account whose own bank and currency both equal the given texts byte for byte.
    // The maps are asked under the upper-case account, the key that AddAccount used.
    for (const QMBCHqDataBuffer& account : m_saAccountList) {
        const std::string key = bankUpperKey(&account);
        if (sameText(m_mapAccountToBank.GetAt(key).get(), textOf(strBank)) &&
            sameText(m_mapAccountToMoney.GetAt(key).get(), textOf(strMoney)))
            return &account;
    }
    // Second pass, by the joined pair. If one account came with "BANKA" in "CNY" and then in
    // "USD", AddAccount kept only the CNY pair, and the USD one is found here under "USDBANKA".
    // With several accounts under a pair, the first one added is returned.
    const QMBCHqDataBuffer pair = joined(strMoney, strBank);
    const std::shared_ptr<QMBBankTextList> list = m_mapMoneyBankToAccount.GetAt(std::string(textOf(&pair)));
    if (!list || list->empty()) return nullptr;
    return &list->front();
}

// Null means that no amount is stored for the account. Otherwise the result points at the model's
// own entry and is not the caller's to free.
const QMBCHqDataBuffer* QMBCardBankTransform::getAvailableVolumeByAccount(const QMBCHqDataBuffer* sAccount) const {
    if (!hasText(sAccount)) return nullptr;
    return nonEmpty(m_mapAccountToAvailableVolume.GetAt(bankUpperKey(sAccount)));
}

const QMBCHqDataBuffer* QMBCardBankTransform::getCanVolumeByAccount(const QMBCHqDataBuffer* sAccount) const {
    if (!hasText(sAccount)) return nullptr;
    return nonEmpty(m_mapAccountToCanVolume.GetAt(bankUpperKey(sAccount)));
}

// Gives the bank of the account's first row only, even if the account serves more banks.
const QMBCHqDataBuffer* QMBCardBankTransform::GetBankNameByAccount(const QMBCHqDataBuffer* sAccount) const {
    if (!hasText(sAccount)) return nullptr;
    return nonEmpty(m_mapAccountToBank.GetAt(bankUpperKey(sAccount)));
}

bool QMBCardBankTransform::IsShowBankPW(const QMBCHqDataBuffer* sBankName, std::int32_t nType) const {
    if (!hasText(sBankName)) return true;
    const std::shared_ptr<QMBCHqDataBuffer> flag = m_mapBankNameToPWFlag.GetAt(bankUpperKey(sBankName));
    const std::string_view digits = textOf(flag.get());
    // When in doubt the password field is shown: no bank name, an unknown bank, an empty flag, an
    // unexpected character or an unlisted type all give true.
    if (digits.empty()) return true;
    for (char c : digits) {
        // Just 2, 3 and 5 are accepted, so a flag such as "0" or "24" ends here with true.
        if (c < '2' || c > '5' || c == '4') return true;
    }
    char digit = 0;
    // Each operation has its own digit, shared by the ordinary, fund account and margin variants
    // of the page.
    switch (nType) {
    case tradepage::kBankToDealer:
    case tradepage::kFundAccountBankToDealer:
    case tradepage::kMarginBankToDealer: digit = '3'; break;
    case tradepage::kDealerToBank:
    case tradepage::kFundAccountDealerToBank:
    case tradepage::kMarginDealerToBank: digit = '2'; break;
    case tradepage::kBankBalance:
    case tradepage::kFundAccountBankBalance:
    case tradepage::kMarginBankBalance: digit = '5'; break;
    default: return true;
    }
    // With the flag "25", a transfer to the bank looks for 2 and shows the field, while a transfer
    // to the dealer looks for 3 and hides it.
    return digits.find(digit) != std::string_view::npos;
}

// This overload knows no operation: the field is shown for an empty flag or exactly "0". The flag
// "23" gives false here, whereas the overload with a type gives true for both transfer directions.
bool QMBCardBankTransform::IsShowBankPW(const QMBCHqDataBuffer* sBankName) const {
    if (!hasText(sBankName)) return true;
    const std::shared_ptr<QMBCHqDataBuffer> flag = m_mapBankNameToPWFlag.GetAt(bankUpperKey(sBankName));
    const std::string_view digits = textOf(flag.get());
    return digits.empty() || digits == "0";
}

bool QMBCardBankTransform::IsRZRQMsgType(std::int32_t nType) { return tradepage::IsMarginMessage(nType); }

// Appends to ayList and keeps what is already there, so a caller that wants only the banks passes
// an empty list. GetMoneyList works the same way.
void QMBCardBankTransform::GetBankList(QMBBankTextList& ayList) const {
    ayList.insert(ayList.end(), m_saBankList.begin(), m_saBankList.end());
}

void QMBCardBankTransform::GetMoneyList(QMBBankTextList& ayList) const {
    ayList.insert(ayList.end(), m_saMoneyType.begin(), m_saMoneyType.end());
}

// Hands out the model's own list, not a copy, so a change made by the caller shows up in the
// model. An unknown currency gives null; a list already handed out stays alive after a refill but
// is no longer updated.
std::shared_ptr<QMBBankTextList> QMBCardBankTransform::GetBankListByMoney(const QMBCHqDataBuffer* strMoney) const {
    if (!hasText(strMoney)) return nullptr;
    return m_mapMoneyToBank.GetAt(bankUpperKey(strMoney));
}

std::shared_ptr<QMBBankTextList> QMBCardBankTransform::GetMoneyListByBank(const QMBCHqDataBuffer* strBank) const {
    if (!hasText(strBank)) return nullptr;
    return m_mapBankToMoney.GetAt(bankUpperKey(strBank));
}

// ---- The current request ----

bool QMBCardBankTransform::SetTransferVolume(double fVolume) {
    // Reset first, so that a refused value does not leave the previous amount ready to be sent.
    m_fTranseVolume = 0;
    // NaN and infinity have no usable llround result and are refused before scaling. The largest
    // accepted amount, 1e12, becomes 1e18, while a signed 64-bit integer reaches about 9.2e18.
    if (!std::isfinite(fVolume) || std::fabs(fVolume) > kMaxVolume) return false;
    // Rounding instead of cutting off absorbs the inexact double: 0.29 becomes 290000 even if the
    // product falls slightly below it.
    m_fTranseVolume = std::llround(fVolume * static_cast<double>(kVolumeScale));
    return true;
}

bool QMBCardBankTransform::SetTransferVolume(std::string_view sVolume) {
    // Works on the digits directly, so no floating-point rounding enters. As in the other
    // overload, a refused text leaves the volume at zero.
    m_fTranseVolume = 0;
    bool negative = false;
    // At most one sign is removed; a second one fails the digit test below.
    if (!sVolume.empty() && (sVolume.front() == '-' || sVolume.front() == '+')) {
        negative = sVolume.front() == '-';
        sVolume.remove_prefix(1);
    }
    const std::size_t point = sVolume.find('.');
    const std::string_view whole = sVolume.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : sVolume.substr(point + 1);
    const auto allDigits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Either side of the point may be missing, but not both: "5." and ".5" pass, "" and "." do
    // not. A second point lands in the fraction and fails as a non-digit. A seventh decimal is
    // refused and not rounded, and twelve whole digits keep the scaled value below 1e18.
    if ((whole.empty() && fraction.empty()) || !allDigits(whole) || !allDigits(fraction) || fraction.size() > 6 ||
        whole.size() > 12)
        return false;
    std::int64_t units = 0;
    for (char c : whole) units = units * 10 + (c - '0');
    std::int64_t millionths = 0;
    // Missing decimals count as zeroes, so the fraction always fills six places: "12.5" gives 12
    // units and 500000 millionths, together 12500000.
    for (std::size_t i = 0; i < 6; ++i) millionths = millionths * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    const std::int64_t volume = units * kVolumeScale + millionths;
    m_fTranseVolume = negative ? -volume : volume;
    return true;
}

std::string QMBCardBankTransform::GetTransferVolumeText() const {
    // The sign is split off because the quotient alone would lose it: -500000 divided by the scale
    // is 0, yet the text has to be "-0.500000". Negation cannot overflow, as both setters keep the
    // magnitude below about 1e18.
    const std::int64_t magnitude = m_fTranseVolume < 0 ? -m_fTranseVolume : m_fTranseVolume;
    char text[48];
    std::snprintf(text, sizeof text, "%s%lld.%06lld", m_fTranseVolume < 0 ? "-" : "",
                  static_cast<long long>(magnitude / kVolumeScale), static_cast<long long>(magnitude % kVolumeScale));
    return text;
}

// Number and flag are emptied before the lookup, so an unknown bank ends up with its name and no
// number instead of the number of the bank chosen before. The argument must not be m_sBankName
// itself, which is emptied first.
void QMBCardBankTransform::SetBank(const QMBCHqDataBuffer* sBankName) {
    m_sBankName.Empty();
    m_sBankNo.Empty();
    m_strBankPWFlag.Empty();
    if (!hasText(sBankName)) return;
    m_sBankName.Copy(sBankName);
    const std::string key = bankUpperKey(sBankName);
    if (const auto code = m_mapBankNameToNo.GetAt(key)) copyInto(m_sBankNo, code.get());
    if (const auto flag = m_mapBankNameToPWFlag.GetAt(key)) copyInto(m_strBankPWFlag, flag.get());
}

// Follows SetBank: an unknown currency keeps its name but has an empty number.
void QMBCardBankTransform::SetMoneyType(const QMBCHqDataBuffer* sMoneyName) {
    m_sMoneyTypeName.Empty();
    m_sMoneyTypeNo.Empty();
    if (!hasText(sMoneyName)) return;
    m_sMoneyTypeName.Copy(sMoneyName);
    if (const auto code = m_mapMoneyTypeToNo.GetAt(bankUpperKey(sMoneyName))) copyInto(m_sMoneyTypeNo, code.get());
}

// This and the following one-line setters go through copyInto, so null or empty text clears the
// field.
void QMBCardBankTransform::SetAccount(const QMBCHqDataBuffer* sAccount) { copyInto(m_sAccount, sAccount); }
void QMBCardBankTransform::SetAccountPassword(const QMBCHqDataBuffer* sPassword) {
    copyInto(m_sAccountPW, sPassword);
}
void QMBCardBankTransform::SetBankPassword(const QMBCHqDataBuffer* sPassword) { copyInto(m_sBankPW, sPassword); }
void QMBCardBankTransform::SetDealerPassword(const QMBCHqDataBuffer* sPassword) {
    copyInto(m_sDealerPW, sPassword);
}
void QMBCardBankTransform::SetToken(const QMBCHqDataBuffer* sToken) { copyInto(m_sToken, sToken); }

void QMBCardBankTransform::SetTokenByChar(const char* szToken, std::int32_t nLen) {
    // Null leaves the stored token as it is, unlike SetToken, where null clears it.
    if (szToken == nullptr) return;
    m_sToken.Empty();
    // A length below 1 means that the text is zero-terminated.
    if (nLen < 1) {
        m_sToken.CopyStr(szToken);
    } else {
        m_sToken.CopynStr(szToken, nLen);
    }
}

void QMBCardBankTransform::SetStartDate(const QMBCHqDataBuffer* sDate) { copyInto(m_sStartDate, sDate); }
void QMBCardBankTransform::SetEndDate(const QMBCHqDataBuffer* sDate) { copyInto(m_sEndDate, sDate); }
void QMBCardBankTransform::setFundAccount(const QMBCHqDataBuffer* sAccount) { copyInto(m_sFundAccount, sAccount); }
void QMBCardBankTransform::SetInFundAccount(const QMBCHqDataBuffer* sAccount) {
    copyInto(m_sInFundAccount, sAccount);
}
void QMBCardBankTransform::SetOutFundAccount(const QMBCHqDataBuffer* sAccount) {
    copyInto(m_sOutFundAccount, sAccount);
}

// ---- Request builders ----

bool QMBCardBankTransform::writeRequest(QMBCHqDataBuffer* retStr, std::string_view action, bool bMargin,
                                        const std::string& preHeader, const std::string& body) const {
    // Order of the finished text: ACTION line, lines of preHeader, header, body. Money requests
    // enter at writeAfterAction instead, because their kind is passed to QMBMoneyRequest::Write in
    // place of an ACTION line.
    retStr->Empty();
    const std::string actionLine = "ACTION=" + std::string(action) + "\r\n";
    retStr->AddStr(actionLine.c_str());
    return writeAfterAction(retStr, bMargin, preHeader, body);
}

bool QMBCardBankTransform::writeAfterAction(QMBCHqDataBuffer* retStr, bool bMargin, const std::string& preHeader,
                                            const std::string& body) const {
    const auto headerKind = QMBExchangeDealRequest::HeaderKind::Common;
    // Asked before the header and the body are added. Both failure exits empty retStr, including
    // an ACTION line written by the caller, so a partial request never gets out.
    if (!QMBExchangeDealRequest::CanWriteHeader(headerKind, bMargin ? 48 : 16)) {
        retStr->Empty();
        return false;
    }
    retStr->AddStr(preHeader.c_str());
    // m_nKey selects what the header is written for, so it must be set before a request is built.
    const std::int32_t written = bMargin ? QMBExchangeDealRequest::AddRZRQHeader(m_nKey, retStr)
                                         : QMBExchangeDealRequest::AddHeader(m_nKey, retStr);
    if (written <= 0) {
        retStr->Empty();
        return false;
    }
    retStr->AddStr(body.c_str());
    return true;
}

namespace {
// The lines that open the requests carrying the trade account.
BankLines accountLines(const QMBCHqDataBuffer& account, const QMBCHqDataBuffer& password) {
    // A refusal of the account or password stays recorded in the returned object, so it also
    // blocks the request after the caller has added its own lines.
    BankLines lines;
    lines.value("Direction=", "B").value("ACCOUNTTYPE=", "ZJACCOUNT").value("ACCOUNT=", account);
    lines.value("ENCRYPT=", "1").value("PASSWORD=", password);
    return lines;
}
}  // namespace

void QMBCardBankTransform::writeTransfer(QMBMoneyRequest* retStr, bool safe, const std::string& body,
                                         std::int32_t fundAccountKind) const {
    const bool margin = IsRZRQMsgType(m_nTransferType);
    // The order of the tests decides: margin comes first, then the types of action 172, then the
    // fund account type that the caller names for its own direction. What remains is a plain bank
    // transfer.
    const QMBMoneyKind kind = margin                                                 ? QMBMoneyKind::MarginBankTransfer
                              : tradepage::IsAction172TransferKind(m_nTransferType)  ? QMBMoneyKind::BankTransfer172
                              : m_nTransferType == fundAccountKind ? QMBMoneyKind::FundAccountBankTransfer
                                                                   : QMBMoneyKind::BankTransfer;
    writeMoney(retStr, kind, safe, margin, body);
}

void QMBCardBankTransform::writeMoney(QMBMoneyRequest* retStr, QMBMoneyKind kind, bool safe, bool bMargin,
                                      const std::string& body) const {
    // Cleared before the check, so a refused value leaves an empty request and not the content of
    // an earlier one.
    retStr->Clear();
    if (!safe) return;
    QMBCHqDataBuffer text;
    if (writeAfterAction(&text, bMargin, {}, body)) retStr->Write(kind, text);
    // The text contains the password lines, so it is wiped whether or not the request was written.
    wipe(text);
}

void QMBCardBankTransform::MakeStrBankToDealer(QMBMoneyRequest* retStr) const {
    if (retStr == nullptr) return;
    BankLines lines = accountLines(m_sAccount, m_sAccountPW);
    // The bank password goes out under two keys in this direction. MakeStrDealerToBank sends the
    // dealer password as FETCHPASSWORD and writes neither BANKPASSWORD nor BANKPWDFLAG.
    lines.value("BANKDIRECTION=", "0").value("BANKPASSWORD=", m_sBankPW).value("FETCHPASSWORD=", m_sBankPW);
    lines.value("BANKVOLUME=", GetTransferVolumeText()).value("BANKINDENT=", m_sBankNo);
    lines.value("MONEYTYPE=", m_sMoneyTypeNo).value("BANKPWDFLAG=", m_strBankPWFlag);
    // The line is left out when no fund account is set, whereas the balance query writes it even
    // when empty.
    if (hasText(&m_sFundAccount)) lines.value("FUNDACCOUNT=", m_sFundAccount);
    writeTransfer(retStr, lines.safe(), lines.text(), tradepage::kFundAccountBankToDealer);
}

void QMBCardBankTransform::MakeStrDealerToBank(QMBMoneyRequest* retStr) const {
    if (retStr == nullptr) return;
    BankLines lines = accountLines(m_sAccount, m_sAccountPW);
    // Direction 1 moves money to the bank, 0 moves it to the dealer.
    lines.value("BANKDIRECTION=", "1").value("FETCHPASSWORD=", m_sDealerPW);
    lines.value("BANKVOLUME=", GetTransferVolumeText()).value("BANKINDENT=", m_sBankNo);
    lines.value("MONEYTYPE=", m_sMoneyTypeNo);
    if (hasText(&m_sFundAccount)) lines.value("FUNDACCOUNT=", m_sFundAccount);
    writeTransfer(retStr, lines.safe(), lines.text(), tradepage::kFundAccountDealerToBank);
}

void QMBCardBankTransform::MakeStrQueryBalance(QMBCHqDataBuffer* retStr) const {
    if (retStr == nullptr) return;
    BankLines lines;
    lines.value("Direction=", "B").value("ENCRYPT=", "1").value("PASSWORD=", m_sAccountPW);
    lines.value("BANKPASSWORD=", m_sBankPW).value("BANKINDENT=", m_sBankNo);
    lines.value("MONEYTYPE=", m_sMoneyTypeNo).value("FUNDACCOUNT=", m_sFundAccount);
    const bool margin = IsRZRQMsgType(m_nTransferType);
    // Margin is tested first here too, and the same result chooses the header, so action and
    // header always belong together.
    const char* action = margin ? "427" : m_nTransferType == tradepage::kFundAccountBankBalance ? "346" : "128";
    // Tested before writeRequest, which does no value check of its own.
    if (!lines.safe()) {
        retStr->Empty();
        return;
    }
    writeRequest(retStr, action, margin, {}, lines.text());
}

void QMBCardBankTransform::MakeStrZiJinNeiZhuan(QMBMoneyRequest* retStr) const {
    if (retStr == nullptr) return;
    BankLines lines = accountLines(m_sAccount, m_sAccountPW);
    lines.value("BANKDIRECTION=", "1").value("FETCHPASSWORD=", m_sDealerPW);
    lines.value("BANKVOLUME=", GetTransferVolumeText()).value("MONEYTYPE=", m_sMoneyTypeNo);
    // Money moves between two fund accounts, so both are named and there is no BANKINDENT line.
    // The kind is fixed and the header is the ordinary one, which is why this calls writeMoney
    // directly and not writeTransfer.
    lines.value("OUTFUNDACCOUNT=", m_sOutFundAccount).value("INFUNDACCOUNT=", m_sInFundAccount);
    writeMoney(retStr, QMBMoneyKind::InnerTransfer, lines.safe(), false, lines.text());
}

// Returns an empty buffer when a value is refused or the header cannot be written.
QMBCHqDataBuffer QMBCardBankTransform::MakeStrQueryHistroy(bool bResult, const char* sNO) const {
    QMBCHqDataBuffer text;
    BankLines lines = accountLines(m_sAccount, m_sAccountPW);
    lines.value("BANKPASSWORD=", "").value("BANKBEGINDATE=", m_sStartDate).value("BANKENDDATE=", m_sEndDate);
    lines.value("BANKINDENT=", m_sBankNo).value("MONEYTYPE=", m_sMoneyTypeNo);
    BankLines preHeader;
    // The global g_nPageType decides between the history actions, not m_nTransferType as in the
    // balance query. A request with bResult set takes action 182 whatever the page is.
    const char* action = "127";
    bool margin = false;
    if (bResult) {
        action = "182";
        // This line has to stand before the header, so it is gathered apart from the body. A null
        // sNO gives an empty value.
        preHeader.value("errorno=", sNO ? std::string_view(sNO) : std::string_view());
    } else if (g_nPageType == tradepage::kFundTransferHistory) {
        action = "341";
    } else if (g_nPageType == tradepage::kMarginTransferHistory) {
        action = "426";
        margin = true;
    }
    // Both groups of lines have to pass, as each can carry a value from outside.
    if (!lines.safe() || !preHeader.safe()) return text;
    writeRequest(&text, action, margin, preHeader.text(), lines.text());
    return text;
}

QMBCHqDataBuffer QMBCardBankTransform::MakeStrGetBankList() const {
    QMBCHqDataBuffer text;
    // The body is a constant, so it needs no BankLines check.
    writeRequest(&text, "InquireBankCode", false, {}, "MaxCount=10\r\n");
    return text;
}

// The request is built with the same key that the header uses. A refused value shows as a request
// that was cleared and never written.
QMBMoneyRequest QMBCardBankTransform::MakeStrBankToDealer() const {
    QMBMoneyRequest request(m_nKey);
    MakeStrBankToDealer(&request);
    return request;
}

QMBMoneyRequest QMBCardBankTransform::MakeStrDealerToBank() const {
    QMBMoneyRequest request(m_nKey);
    MakeStrDealerToBank(&request);
    return request;
}

QMBCHqDataBuffer QMBCardBankTransform::MakeStrQueryBalance() const {
    QMBCHqDataBuffer text;
    MakeStrQueryBalance(&text);
    return text;
}

// ---- Refills ----

void QMBCardBankTransform::SaveBankToDealerInfo(const QMBBankHandOver* pDict) {
    // An incomplete hand-over returns before any model is touched, so the data of an earlier login
    // stays in place.
    if (pDict == nullptr || pDict->JYDataParse == nullptr || pDict->LoginAccount.empty() ||
        pDict->LoginPassword.empty())
        return;
    // Bound as a reference to the global pointer, so that make_unique below fills the global
    // itself.
    std::unique_ptr<QMBCardBankTransform>& model = pDict->LoginType == "RZRQ" ? g_pRZRQBDTranseInfo : g_pBDTranseInfo;
    // An existing model is reused, not replaced: pointers to it stay good, and its key and
    // transfer type carry over.
    if (!model) model = std::make_unique<QMBCardBankTransform>();
    model->refill(*pDict, false);
}

void QMBCardBankTransform::SaveMoreBankToDealerInfo(const QMBBankHandOver* pDict) {
    if (pDict == nullptr || pDict->JYDataParse == nullptr || pDict->LoginAccount.empty() ||
        pDict->LoginPassword.empty())
        return;
    std::unique_ptr<QMBCardBankTransform>& model = pDict->LoginType == "RZRQ" ? g_pRZRQBDTranseInfo : g_pBDTranseInfo;
    if (!model) model = std::make_unique<QMBCardBankTransform>();
    // Differs from SaveBankToDealerInfo in the last argument, which makes refill take the fund
    // account from each row instead of once from the reply.
    model->refill(*pDict, true);
}

void QMBCardBankTransform::refill(const QMBBankHandOver& dict, bool bMore) {
    const QMBCJyDataParse& reply = *dict.JYDataParse;
    // Has to come first, since it also wipes the token, account and password that the next lines
    // store.
    RemoveAllInfo();
    if (const auto token = reply.GetByName("Token")) copyInto(m_sToken, token.get());
    const QMBCHqDataBuffer account(dict.LoginAccount.c_str());
    QMBCHqDataBuffer password(dict.LoginPassword.c_str());
    SetAccount(&account);
    SetAccountPassword(&password);
    // The model has its own copy by now, so the local one is wiped.
    wipe(password);

    const QMBJyGrid& rows = reply.m_ayRetGrid;
    if (!bMore) {
        // Set before the rows are read, because each row reuses it. If the reply has none,
        // AddAccount and AddMoneyBankToFundAccount do nothing, while banks and currencies are
        // still filled in.
        if (const auto fund = reply.GetByName("FundAccount"); hasText(fund.get())) setFundAccount(fund.get());
        // The defaults 0 to 4 apply when the reply does not name the column.
        const std::int32_t bankCode = columnOf(reply, "BankCodeIndex", 0);
        const std::int32_t bankName = columnOf(reply, "BankNameIndex", 1);
        const std::int32_t moneyCode = columnOf(reply, "MoneyTypeIndex", 2);
        const std::int32_t moneyName = columnOf(reply, "MoneyNameIndex", 3);
        const std::int32_t flag = columnOf(reply, "Passwordidentifyindex", 4);
        // Data starts at row 1, so a grid with a single row fills nothing and HaveBankInfo stays
        // false.
        if (rows.size() < 2) return;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const QMBJyGridRow& row = rows[i];
            // The flag column is not required here. If it is missing, AddBank stores an empty
            // flag, and IsShowBankPW then shows the password field.
            if (!rowHolds(row, {bankCode, bankName, moneyCode, moneyName})) continue;
            if (i == 1) ReceiveBankInfoSuc(!row.empty() && hasText(&row[0]));
            // These pointers refer into the reply, which is enough because the Add methods store
            // copies.
            const QMBCHqDataBuffer* bank = cellOf(row, bankName);
            const QMBCHqDataBuffer* money = cellOf(row, moneyName);
            AddBank(bank, cellOf(row, bankCode), cellOf(row, flag));
            AddAccount(&m_sFundAccount, bank, money);
            AddMoneyType(money, cellOf(row, moneyCode));
            AddBankToMoney(bank, money);
            AddMoneyToBank(money, bank);
            // "CNY" and "BANKA" give the key "CNYBANKA", in the order that getAccountByBank
            // rebuilds.
            const QMBCHqDataBuffer pair = joined(money, bank);
            AddMoneyBankToFundAccount(&pair, &m_sFundAccount);
        }
        return;
    }
    // This layout uses other key names and default columns than the one above.
    const std::int32_t bankCode = columnOf(reply, "bankIndex", 6);
    const std::int32_t bankName = columnOf(reply, "banknameIndex", 7);
    const std::int32_t moneyCode = columnOf(reply, "CurrencyCodeIndex", 2);
    const std::int32_t moneyName = columnOf(reply, "CurrencyIndex", 3);
    const std::int32_t fundAccount = columnOf(reply, "fundaccountIndex", 0);
    const std::int32_t flag = columnOf(reply, "passwordidentifyindex", 8);
    if (rows.size() < 2) return;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const QMBJyGridRow& row = rows[i];
        // The fund account column is required as well, since here it differs from row to row.
        if (!rowHolds(row, {bankCode, bankName, moneyCode, moneyName, fundAccount})) continue;
        if (i == 1) ReceiveBankInfoSuc(!row.empty() && hasText(&row[0]));
        const QMBCHqDataBuffer* bank = cellOf(row, bankName);
        const QMBCHqDataBuffer* money = cellOf(row, moneyName);
        // m_sFundAccount stays empty in this layout, so transfers carry no FUNDACCOUNT line until
        // setFundAccount is called with the chosen account.
        const QMBCHqDataBuffer* fund = cellOf(row, fundAccount);
        AddAccount(fund, bank, money);
        AddMoneyType(money, cellOf(row, moneyCode));
        AddBank(bank, cellOf(row, bankCode), cellOf(row, flag));
        AddBankToMoney(bank, money);
        AddMoneyToBank(money, bank);
        const QMBCHqDataBuffer pair = joined(money, bank);
        // Several accounts can share a currency and bank; they are kept in row order, and
        // getAccountByBank returns the first when it falls back to this map.
        AddMoneyBankToFundAccount(&pair, fund);
    }
}
