/*
 * Turns a reply into two maps, one of the key=value pairs found outside its tables and one of the
 * tables, keyed by their opening tags, and answers questions about the reply from them. NewExecute
 * drops the previous results, then Parse walks the bytes table by table. Keys are stored in upper
 * case, so the fixed names used by the getters and action tests must be upper case too.
 * SetCommToken runs after a parse and copies the reply's token into the shared login record,
 * choosing the place by request number.
 */
#include "comm/QMBCJyDataParse.h"

#include "comm/CommNotifyInfo.h"
#include "comm/JYServiceLoginData.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBTextValue.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <new>
#include <string_view>

namespace {

constexpr std::string_view kOpenTagStart = "<GRID";
constexpr std::string_view kCloseTagStart = "</GRID";
constexpr std::string_view kRowDelimiter = "\r\n";
constexpr char kCellDelimiter = '|';
constexpr std::string_view kLineDelimiters = "\r\n";
constexpr std::string_view kFirstTableTag = "<GRID0>";
constexpr std::int32_t kMarginReqnoBase = 20000000;

char asciiUpper(char c) {
    // Changes only the ASCII letters a to z, so the bytes of multi-byte UTF-8 characters pass
    // through untouched.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upperText(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = asciiUpper(c);
    return out;
}

// The text of a region: its bytes up to the first zero byte.
std::string_view bytesView(const char* p, std::size_t n) {
    const void* zero = std::memchr(p, 0, n);
    return std::string_view(p, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - p) : n);
}

// An opening or closing tag found in a text: '<' at lt, '>' at gt.
struct TagPos {
    std::size_t lt;
    std::size_t gt;
};

// tagStart is only the beginning of a tag, so "<GRID" finds "<GRID0>" as well as "<GRID12>". In
// "ab<GRID0>" lt is 2 and gt is 8. The tag is filled only on success, and a tag without its ">"
// counts as not found.
bool findTag(std::string_view text, std::string_view tagStart, std::size_t from, TagPos& tag) {
    if (from > text.size()) return false;
    const std::size_t lt = text.find(tagStart, from);
    if (lt == std::string_view::npos) return false;
    const std::size_t gt = text.find('>', lt + tagStart.size());
    if (gt == std::string_view::npos) return false;
    tag = {lt, gt};
    return true;
}

// Adds the key=value pieces of a text to the map.
void addPairs(std::string_view text, std::string_view delimiters,
              QMBCOrvMapPtrToPtr<QMBCHqDataBuffer>& map) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Each character of the delimiters ends a piece by itself. The empty piece between CR and
        // LF holds no "=" and is skipped below.
        std::size_t end = text.find_first_of(delimiters, pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(pos, end - pos);
        pos = end + 1;
        // Only the first "=" splits, so "Url=a=b" stores "a=b" under "URL".
        const std::size_t eq = piece.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = piece.substr(0, eq);
        // Only the key is checked; the value is stored as raw bytes in whatever encoding it came.
        if (!platform::isValidUtf8(key)) continue;
        auto value = std::make_shared<QMBCHqDataBuffer>();
        const std::string_view bytes = piece.substr(eq + 1);
        value->CopyData(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        map.SetAt(QMBMapKey(upperText(key)), std::move(value));
    }
}

// One row: cells between "|"; nothing for the empty text after a final "|".
QMBJyGridRow splitRow(std::string_view row) {
    QMBJyGridRow cells;
    cells.reserve(static_cast<std::size_t>(std::count(row.begin(), row.end(), kCellDelimiter)) + 1);
    std::size_t pos = 0;
    // The row "a||b|" gives three cells: "a", an empty one and "b". The empty cell is kept so that
    // later columns hold their index.
    while (pos < row.size()) {
        std::size_t end = row.find(kCellDelimiter, pos);
        if (end == std::string_view::npos) end = row.size();
        cells.emplace_back();
        cells.back().CopyData(row.data() + pos, static_cast<std::int32_t>(end - pos));
        pos = end + 1;
    }
    return cells;
}

}  // namespace

// Searches by length and not by terminator, so zero bytes in the text are compared like any
// others. That is what lets Parse find the end of a table with binary content. The result is the
// offset of the first match, or -1.
std::int32_t Type_KMP_Find(const char* pText, std::int32_t nTextLen, const char* pPattern,
                           std::int32_t nPatternLen) {
    if (!pText || !pPattern || nTextLen <= 0 || nPatternLen <= 0 || nPatternLen > nTextLen)
        return -1;
    std::vector<std::int32_t> failure;
    try {
        failure.assign(static_cast<std::size_t>(nPatternLen), 0);
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as not found, which makes Parse stop at that table
        // instead of throwing.
        return -1;
    }
    // failure[i]: length of the longest proper border of pattern[0..i].
    for (std::int32_t i = 1, k = 0; i < nPatternLen; ++i) {
        while (k > 0 && pPattern[i] != pPattern[k]) k = failure[static_cast<std::size_t>(k - 1)];
        // For the pattern "abab" the table becomes 0, 0, 1, 2.
        if (pPattern[i] == pPattern[k]) ++k;
        failure[static_cast<std::size_t>(i)] = k;
    }
    // The text index never moves back; after a mismatch only k falls to the next shorter border,
    // so the search time stays linear.
    for (std::int32_t i = 0, k = 0; i < nTextLen; ++i) {
        while (k > 0 && pText[i] != pPattern[k]) k = failure[static_cast<std::size_t>(k - 1)];
        if (pText[i] == pPattern[k]) ++k;
        // With "abab" in "xabab" the match completes at i = 4, giving 4 - 4 + 1 = 1.
        if (k == nPatternLen) return i - nPatternLen + 1;
    }
    return -1;
}

void QMBCJyDataParse::FreeGrid(QMBJyGrid& rows) {
    for (QMBJyGridRow& row : rows) row.clear();
    rows.clear();
}

// Clears tables and raw table text only; the key=value map is left alone, and NewExecute empties
// it separately.
void QMBCJyDataParse::FreeGrid() {
    FreeGrid(m_ayRetGrid);
    if (auto tables = m_ayGridMap.GetAllValue()) {
        // Empties the table objects themselves before the map lets go of them, so a caller still
        // holding a table from an earlier parse finds it without rows.
        for (const auto& table : *tables) FreeGrid(*table);
    }
    m_ayGridMap.RemoveAll();
    m_strGridData.Free();
    m_pGridDataEx.Free();
}

std::int32_t QMBCJyDataParse::FindGrid(const QMBCHqDataBuffer* pBuffer, const char* strGrid,
                                       std::int32_t* pLen) {
    if (!pBuffer || !pBuffer->IsValid() || !strGrid || !*strGrid) return -1;
    const std::string_view text =
        bytesView(pBuffer->data(), static_cast<std::size_t>(pBuffer->size()));
    TagPos tag{};
    if (!findTag(text, strGrid, 0, tag)) return -1;
    // For "<GRID0>" at offset 10 this gives 6, one less than the tag's length, and the method
    // returns 17, the first byte after the tag. When no tag is found, pLen keeps its old value.
    if (pLen) *pLen = static_cast<std::int32_t>(tag.gt - tag.lt);
    return static_cast<std::int32_t>(tag.gt + 1);
}

int QMBCJyDataParse::NewExecute(const CommNotifyInfo* pInfo) {
    // Old results go before the reply is checked, so a null or empty reply leaves an empty parse
    // and not the values of the one before. The return is 0 in either case and tells nothing about
    // success.
    FreeGrid();
    m_ayMap.RemoveAll();
    if (!pInfo || !pInfo->m_pData || pInfo->m_nTotal <= 0) return 0;
    Parse(static_cast<const char*>(pInfo->m_pData), static_cast<std::size_t>(pInfo->m_nTotal));
    return 0;
}

int QMBCJyDataParse::Execute(const CommNotifyInfo* pInfo) {
    return NewExecute(pInfo);
}

void QMBCJyDataParse::Parse(const char* pData, std::size_t nLen) {
    std::size_t pos = 0;  // W is pData[pos, nLen)
    // Where the text of W ends (its first zero byte), kept across tables so
    // that a reply of many tables is scanned once.
    std::size_t textEnd = bytesView(pData, nLen).size();
    while (pos < nLen) {
        const char* w = pData + pos;
        const std::size_t wLen = nLen - pos;
        // Happens only after a table with zero bytes was skipped: with the zero at 40 and the
        // table ending at 90, the old text end lies behind pos and has to be found anew.
        if (textEnd < pos) textEnd = pos + bytesView(w, wLen).size();
        const std::string_view text(w, textEnd - pos);

        TagPos open{};
        // No complete opening tag is left in the text, so whatever remains is handled as plain
        // pairs after the loop.
        if (!findTag(text, kOpenTagStart, 0, open)) break;
        const std::size_t tableStart = open.gt + 1;

        TagPos close{};
        // The first "</GRID" tag after the opening one ends the table; its number is not compared
        // with the opening tag's.
        if (findTag(text, kCloseTagStart, tableStart, close)) {
            // Takes the pairs standing between the previous table and this one.
            addPairs(text.substr(0, open.lt), kLineDelimiters, m_ayMap);
            const std::string tag = upperText(text.substr(open.lt, tableStart - open.lt));
            const std::size_t tableLen = close.lt - tableStart;
            // Holds the raw text of the latest table only; the next table overwrites it.
            m_strGridData.CopyData(w + tableStart, static_cast<std::int32_t>(tableLen));
            AddTableRows(tag, w + tableStart, tableLen);
            // close.gt counts from the start of the window, not of the reply, so it is added to
            // pos.
            pos += close.gt + 1;
            continue;
        }

        // A table holding zero bytes: its closing tag is the opening tag with
        // "/" after the "<", searched in the bytes.
        std::string closeTag = "</";
        // Copies from after the "<" through the ">", so "<GRID1>" gives "</GRID1>".
        closeTag.append(w + open.lt + 1, tableStart - (open.lt + 1));
        const std::int32_t found =
            Type_KMP_Find(w + tableStart, static_cast<std::int32_t>(wLen - tableStart),
                          closeTag.data(), static_cast<std::int32_t>(closeTag.size()));
        // Without a closing tag pos stays at the start of this window, so the pairs before the
        // unfinished table are still collected after the loop.
        if (found < 0) break;
        const std::size_t closeAt = tableStart + static_cast<std::size_t>(found);
        // This buffer includes the opening tag, while m_strGridData starts behind it. Such a table
        // is kept only as raw bytes; no rows are made, and GetGirdDataByName does not find it.
        m_pGridDataEx.CopyData(w + open.lt, static_cast<std::int32_t>(closeAt - open.lt));
        m_strGridData.CopyData(w + tableStart, static_cast<std::int32_t>(closeAt - tableStart));
        addPairs(text.substr(0, open.lt), kLineDelimiters, m_ayMap);
        pos += closeAt + closeTag.size();
    }
    // Reads the rest only up to its first zero byte.
    if (pos < nLen) addPairs(bytesView(pData + pos, nLen - pos), kLineDelimiters, m_ayMap);
}

void QMBCJyDataParse::AddTableRows(const std::string& strTag, const char* pText, std::size_t nLen) {
    auto rows = std::make_shared<QMBJyGrid>();
    const std::string_view table(pText, nLen);
    std::vector<std::string_view> pieces;
    std::size_t pos = 0;
    while (pos < table.size()) {
        // Rows end at the pair CR LF together, unlike the key=value pieces; a lone LF stays inside
        // its cell.
        std::size_t end = table.find(kRowDelimiter, pos);
        if (end == std::string_view::npos) end = table.size();
        // Empty lines are dropped, so row indexes count only lines with content.
        if (end > pos) pieces.push_back(table.substr(pos, end - pos));
        pos = end + kRowDelimiter.size();
    }
    rows->reserve(pieces.size());
    for (std::string_view piece : pieces) rows->push_back(splitRow(piece));
    // Must come before the next line, which moves the table into the map and leaves rows null.
    if (strTag == kFirstTableTag) m_ayRetGrid = *rows;
    m_ayGridMap.SetAt(QMBMapKey(strTag), std::move(rows));
}

std::shared_ptr<QMBJyGrid> QMBCJyDataParse::GetGirdDataByName(const std::string& strName) const {
    if (m_ayGridMap.IsEmpty()) return nullptr;
    // The name is the whole tag with its brackets, such as "<GRID0>", in either case, because the
    // tag was stored that way.
    return m_ayGridMap.GetAt(QMBMapKey(upperText(strName)));
}

std::int32_t QMBCJyDataParse::AnalyzeStrToMap(const char* szText, const char* strDelimit,
                                              QMBCOrvMapPtrToPtr<QMBCHqDataBuffer>& ayMap,
                                              bool nFree) {
    if (!szText) return 0;
    if (nFree && !ayMap.IsEmpty()) ayMap.RemoveAll();
    // Without delimiters the whole text is one piece and gives at most one pair.
    addPairs(szText, strDelimit ? std::string_view(strDelimit) : std::string_view(), ayMap);
    // Counts the whole map, so with nFree false the entries from before are included.
    return static_cast<std::int32_t>(ayMap.GetCount());
}

std::shared_ptr<QMBCHqDataBuffer> QMBCJyDataParse::GetByName(const char* szName) const {
    if (!szName || m_ayMap.IsEmpty()) return nullptr;
    const std::string_view name(szName);
    if (!platform::isValidUtf8(name)) return nullptr;
    // Upper-casing here lets callers write the name in any case, to match the stored keys.
    return m_ayMap.GetAt(QMBMapKey(upperText(name)));
}

std::shared_ptr<QMBCHqDataBuffer> QMBCJyDataParse::GetByNSName(const std::string& strName) const {
    // Looks the name up exactly as given, so unlike GetByName it needs an upper-case name.
    return m_ayMap.GetAt(QMBMapKey(strName));
}

const char* QMBCJyDataParse::TextOf(const char* szKey) const {
    const auto value = m_ayMap.GetAt(QMBMapKey(szKey));
    // A missing value and an empty one both give null. The pointer leads into a buffer owned by
    // the map, so it must not be kept past the next parse or a replacement of that key.
    return value && !value->IsEmpty() ? value->data() : nullptr;
}

std::int32_t QMBCJyDataParse::NumberOf(const char* szKey) const {
    return QMBTextIntValue(TextOf(szKey));
}

bool QMBCJyDataParse::IsIphoneKey(std::int32_t nKey) const {
    const char* key = TextOf("IPHONEKEY");
    // A reply without the key belongs to no requester, not even to key 0.
    return key && QMBTextIntValue(key) == nKey;
}

void QMBCJyDataParse::SetIphoneKey(std::int32_t nKey) {
    // Must be called after NewExecute, which empties the map and would drop this value.
    m_ayMap.SetAt(QMBMapKey("IPHONEKEY"), std::make_shared<QMBCHqDataBuffer>(std::to_string(nKey).c_str()));
}

bool QMBCJyDataParse::IsAction(const char* szAction) const {
    const char* action = TextOf("ACTION");
    if (!action || !szAction) return false;
    const std::size_t n = std::strlen(szAction);
    // Equal lengths are required, so "10" does not match "100", and the loop can index both texts
    // up to n.
    if (std::strlen(action) != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (asciiUpper(action[i]) != asciiUpper(szAction[i])) return false;
    }
    return true;
}

// Covers three of the four actions GetMenu writes; 79, the holdings list, is not among them.
bool QMBCJyDataParse::IsZiXun() const { return IsAction("81") || IsAction("82") || IsAction("80"); }
bool QMBCJyDataParse::IsLogin() const { return IsAction("223"); }
bool QMBCJyDataParse::IsLoginEx() const { return IsAction("223"); }
bool QMBCJyDataParse::IsJYLogin() const { return IsAction("100"); }
bool QMBCJyDataParse::IsQHLogin() const { return IsAction("101"); }
bool QMBCJyDataParse::IsRZRQLogin() const { return IsAction("104"); }
bool QMBCJyDataParse::IsGetAccount() const { return IsAction("207"); }
bool QMBCJyDataParse::IsDelAccount() const { return IsAction("209"); }
bool QMBCJyDataParse::IsAddAccount() const { return IsAction("208"); }
bool QMBCJyDataParse::IsGetZQGS() const { return IsAction("200"); }
bool QMBCJyDataParse::IsGetYYB() const { return IsAction("201"); }
bool QMBCJyDataParse::IsRegist() const { return IsAction("211"); }
bool QMBCJyDataParse::IsActive() const { return IsAction("224"); }
// Either number answers true; a caller that must tell the two apart has to look at GetAction.
bool QMBCJyDataParse::IsBankExchangeEx() const { return IsAction("126") || IsAction("345"); }
bool QMBCJyDataParse::IsBankBalanceEx() const { return IsAction("128") || IsAction("346"); }
bool QMBCJyDataParse::IsJJRG() const { return IsAction("144"); }
bool QMBCJyDataParse::IsJJApply() const { return IsAction("139"); }
bool QMBCJyDataParse::IsJJRedeem() const { return IsAction("140"); }
bool QMBCJyDataParse::IsJJRGEx() const { return IsAction("146"); }
bool QMBCJyDataParse::IsJJApplyEx() const { return IsAction("147"); }
bool QMBCJyDataParse::IsYYBMesg() const { return IsAction("10101"); }
bool QMBCJyDataParse::IsBenifit() const { return IsAction("10102"); }
bool QMBCJyDataParse::IsBenefitDetail() const { return IsAction("10103"); }
bool QMBCJyDataParse::IsBenefitAll() const { return IsAction("10104"); }
bool QMBCJyDataParse::IsJJRedeemEx() const { return IsAction("148"); }
bool QMBCJyDataParse::IsJJWithdraw() const { return IsAction("141"); }
bool QMBCJyDataParse::IsJJInZhuCeAccount() const { return IsAction("153"); }
bool QMBCJyDataParse::IsJJInDelAccount() const { return IsAction("155"); }
bool QMBCJyDataParse::IsJJInquireGSEx() const { return IsAction("154"); }
bool QMBCJyDataParse::IsJJInquireFundEx() const { return IsAction("145"); }
bool QMBCJyDataParse::IsJJInquireMoney() const { return IsAction("132"); }
bool QMBCJyDataParse::IsJJInquireFundYuE() const { return IsAction("137"); }
bool QMBCJyDataParse::IsJJInquireFundBuy() const { return IsAction("150"); }
bool QMBCJyDataParse::IsJJInquireFundSale() const { return IsAction("151"); }
bool QMBCJyDataParse::IsJJGetAccountInfo() const { return IsAction("187"); }
// The same numbers as IsJYLogin and IsRZRQLogin; SetCommToken leaves the tokens of these replies
// alone. Action 101 is not included, so its token is kept like that of an ordinary reply.
bool QMBCJyDataParse::IsNewToken() const { return IsAction("100") || IsAction("104"); }

const char* QMBCJyDataParse::GetToken() const { return TextOf("TOKEN"); }
const char* QMBCJyDataParse::GetErrorMessage() const { return TextOf("ERRORMESSAGE"); }
const char* QMBCJyDataParse::GetAction() const { return TextOf("ACTION"); }
const char* QMBCJyDataParse::GetHsString() const { return TextOf("HSSTRING"); }
const char* QMBCJyDataParse::GetAccountList() const { return TextOf("ACCOUNTLIST"); }
const char* QMBCJyDataParse::GetUserName() const { return TextOf("USERNAME"); }
const char* QMBCJyDataParse::GetFundAccount() const { return TextOf("FUNDACCOUNT"); }
const char* QMBCJyDataParse::GetKHBranch() const { return TextOf("KHBRANCH"); }
const char* QMBCJyDataParse::GetUserCode() const { return TextOf("USERCODE"); }
const char* QMBCJyDataParse::GetScore() const { return TextOf("SCORE"); }
const char* QMBCJyDataParse::GetUserLevel() const { return TextOf("USERLEVEL"); }
const char* QMBCJyDataParse::Getcontent() const { return TextOf("CONTENT"); }
const char* QMBCJyDataParse::GetTitle() const { return TextOf("TITLE"); }
const char* QMBCJyDataParse::Getproindex() const { return TextOf("PROINDEX"); }
const char* QMBCJyDataParse::Getpicindex() const { return TextOf("PICINDEX"); }
const char* QMBCJyDataParse::Getcreditfund() const { return TextOf("CREDITFUND"); }

std::int32_t QMBCJyDataParse::GetErrorNo() const { return NumberOf("ERRORNO"); }
std::int32_t QMBCJyDataParse::GetReqno() const { return NumberOf("REQNO"); }

void QMBCJyDataParse::SetCommToken() const {
    const char* token = GetToken();
    if (!token || IsNewToken()) return;
    // g_pJYLoginData must be set before a reply with a token gets here.
    JYServiceLoginData& record = *g_pJYLoginData;
    const std::int32_t reqno = GetReqno();
    // Numbers from the base up, such as 20000003, go to one separate token and touch neither the
    // slots nor the current token.
    if (reqno >= kMarginReqnoBase) {
        JYServiceLoginData::CopyField(record.m_xyToken, token);
        return;
    }
    // Our requests are never numbered below 0; such a number names no slot.
    if (reqno < 0) {
        QMBCMacFilePath::WriteLog("Reqno out of range, token not kept");
        return;
    }
    // The last decimal digit names the slot, so request 1234 belongs to slot 4 and the index stays
    // within 0 to 9.
    const std::int32_t slot = reqno % 10;
    // A reply for another slot makes that slot the current one and logs the change. Slot 0 never
    // does: its token is stored, but m_nSlot stays.
    if (slot != 0 && slot != record.m_nSlot) {
        char line[64];
        std::snprintf(line, sizeof line, "Token串号了,OLD:%d,Now:%d", record.m_nSlot, slot);
        QMBCMacFilePath::WriteLog(line);
        record.m_nSlot = slot;
    }
    JYServiceLoginData::CopyField(record.m_slotTokens[slot], token);
    // The newest token also becomes the current one, whichever slot it came for.
    JYServiceLoginData::CopyField(record.m_token, token);
}
