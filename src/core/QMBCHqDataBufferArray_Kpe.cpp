/*
 * Keeps the program's display and report settings in one section of an ini file and serves them as
 * numbers, texts and colours. The constructor sets the file path, copies in a starting file when
 * none exists, and loads the section into m_map, from which the getters read. A setter goes
 * through SetValue, which changes the profile, writes the file and then replaces the map entry, so
 * later reads see the new value without a reload. Values are held as text: numbers are parsed on
 * each read, and colours are stored as "r,g,b". Defaults and limits are applied while reading, so
 * the file may hold values that the getters never return.
 */
#include "core/QMBCHqDataBufferArray_Kpe.h"

#include "core/QMBCMacFilePath.h"
#include "core/QMBCOrvFile.h"
#include "core/QMBTextValue.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Loading, saving and resetting must name the same section; a value written under another one
// would not come back after LoadSection.
constexpr const char* kSection = "ColorSetting";

// Maps only a to z, so the bytes of a multi-byte UTF-8 character pass unchanged and the locale
// plays no part. GetValue and SetValue both use it on map keys: "Keyboard" and "KEYBOARD" reach
// the same entry. The key must not be null, since it goes straight into a std::string; both
// callers test for that first.
std::string upperKey(const char* key) {
    std::string out(key);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

// One comparison covers both ends: a negative number turns into a huge unsigned one, so -1 becomes
// 4294967295 and fails the test.
bool inByteRange(std::int32_t v) { return static_cast<std::uint32_t>(v) <= 255; }

// Expects each component in 0..255, which GetGifRGBByWord checks beforehand. 190, 0, 0 gives
// 0xBE0000; the result lies between 0 and 0xFFFFFF and is therefore never negative.
std::int32_t packRGB(const RGBData& rgb) { return rgb.red << 16 | rgb.green << 8 | rgb.blue; }

}  // namespace

// A null pointer counts as invalid, so callers may pass one without a test of their own.
bool IsValidRGBData(const RGBData* pData) {
    return pData && pData->red >= 0 && pData->red <= 255 && pData->green >= 0 &&
           pData->green <= 255 && pData->blue >= 0 && pData->blue <= 255;
}

// The reverse of packRGB: 0x400064 gives 64, 0, 100. The top eight bits are dropped, so each
// component lands in 0..255 for any input; -1 gives 255, 255, 255.
RGBData MakeRGBDataByInt(std::int32_t nColor) {
    return RGBData{(nColor >> 16) & 0xFF, (nColor >> 8) & 0xFF, nColor & 0xFF};
}

// ---- life -------------------------------------------------------------------

QMBCHqDataBufferArray_Kpe::QMBCHqDataBufferArray_Kpe()
    : m_pProfile(std::make_unique<QMBCProfileManager>()) {
    // The full path serves three purposes: the profile's file name, the existence test, and the
    // target of the copy below.
    const QMBCHqDataBuffer path = QMBCMacFilePath::GetFileName(FILE_SYSPARAM_CFG, PATH_DATA, 0);
    m_pProfile->SetFileName(path.data());
    // The starting file is copied only when the data path has none, so settings saved earlier are
    // not overwritten. A missing or unreadable source is not an error here: loading goes ahead,
    // and a getter whose key is not found uses its fallback.
    if (!QMBCOrvFileBase::FileExist(path.data())) {
        // Asks for the same file with 0 in place of PATH_DATA and puts the profile path in front
        // of the result.
        const QMBCHqDataBuffer name = QMBCMacFilePath::GetFileName(FILE_SYSPARAM_CFG, 0, 0);
        const std::string bundleCopy =
            std::string(QMBCMacFilePath::GetAppProfilePath()) + name.data();
        if (QMBCOrvFileBase::FileExist(bundleCopy.c_str())) {
            // Owns the bytes that were read until the write below is done, then frees them at the
            // end of the block.
            std::unique_ptr<char[]> data;
            std::int32_t length = 0;
            if (QMBCMacFilePath::OpenReadFileData(data, length, bundleCopy.c_str()))
                QMBCMacFilePath::OpenWriteFileData(data.get(), length, path.data());
        }
    }
    // Must come after the copy above, otherwise the first run would load before the starting file
    // is in place.
    LoadSection();
}

// The file has to be read into the profile before the section can be taken from it into m_map.
// Nothing here empties the map, which is why ResetToDefault does so before calling this.
void QMBCHqDataBufferArray_Kpe::LoadSection() {
    m_pProfile->ReadIniFile();
    m_pProfile->ReadEntryArray(kSection, nullptr, &m_map);
}

// The result tells only whether the removal succeeded: zero or more is success, a negative number
// is failure. The map is emptied and reloaded in both cases, so the getters afterwards show what
// the profile yields. Text pointers obtained from GetValue before this call must not be used after
// it.
bool QMBCHqDataBufferArray_Kpe::ResetToDefault() {
    const bool written = m_pProfile->RemoveAllEntry(kSection) >= 0;
    m_map.RemoveAll();
    LoadSection();
    return written;
}

// A SetValue that gets past its first check has already made this call, so it is needed only to
// write the file again without changing a value.
bool QMBCHqDataBufferArray_Kpe::WriteToFile() { return m_pProfile->WriteIniFile(); }

// ---- generic access ---------------------------------------------------------

const char* QMBCHqDataBufferArray_Kpe::GetValue(const char* szKey) const {
    // Null stands for several cases alike: nothing loaded, a null key, a key that is not valid
    // UTF-8, an absent entry and an empty value. Saving "" therefore reads like a key that was
    // never set, and the callers' defaults apply. The null test must stay ahead of upperKey.
    if (m_map.IsEmpty() || !szKey || !platform::isValidUtf8(szKey)) return nullptr;
    const auto value = m_map.GetValueAt(upperKey(szKey).c_str());
    if (!value || value->IsEmpty()) return nullptr;
    // The pointer leads into the buffer held by the map entry and is not a copy for the caller.
    // Use it or copy it before the next SetValue on this key or ResetToDefault, which replace or
    // drop that buffer.
    return value->data();
}

// The default stands in only for a missing or empty value. Any other text is parsed, so a stored 0
// comes back as 0 even when the default is 1.
std::int32_t QMBCHqDataBufferArray_Kpe::GetNumValueDefault(const char* szKey,
                                                           std::int32_t nDefault) const {
    const char* value = GetValue(szKey);
    return value ? QMBTextIntValue(value) : nDefault;
}

// A missing value and a stored 0 look the same here. Accessors that must tell them apart use
// GetNumValueDefault.
std::int32_t QMBCHqDataBufferArray_Kpe::GetNumValue(const char* szKey) const {
    return GetNumValueDefault(szKey, 0);
}

// Reads up to three comma-separated numbers. Parts that are not there stay 0, so "12,34" gives 12,
// 34, 0, and text after a third comma is ignored. Components are not range-checked: "300,0,0"
// gives a red of 300. A missing or empty value returns RGBData{} before any parsing.
RGBData QMBCHqDataBufferArray_Kpe::GetGifRGB(const char* szKey) const {
    const char* value = GetValue(szKey);
    if (!value) return RGBData{};
    std::int32_t parts[3] = {0, 0, 0};
    std::string_view text(value);
    for (std::int32_t& part : parts) {
        const std::size_t comma = text.find(',');
        part = QMBTextIntValue(text.substr(0, comma));
        // Without this stop, npos + 1 would wrap to 0 and nothing would be removed from the text,
        // so "7" would be read three times as 7, 7, 7 instead of 7, 0, 0.
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return RGBData{parts[0], parts[1], parts[2]};
}

// Returns the colour as one integer, or -1 when a component lies outside 0..255. Without the check
// a large component would spill into its neighbour: 0, 256, 0 would pack to 0x010000, a red of 1.
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifRGBByWord(const char* szKey) const {
    const RGBData rgb = GetGifRGB(szKey);
    if (!inByteRange(rgb.red) || !inByteRange(rgb.green) || !inByteRange(rgb.blue)) return -1;
    return packRGB(rgb);
}

// False has two meanings. If the key is null or the profile refuses the string, the map is left
// alone; if only the file write fails, the map still takes the new value, so the getters return it
// for the rest of the run.
bool QMBCHqDataBufferArray_Kpe::SetValue(const char* szKey, const char* szValue) {
    // The profile receives the key as the caller spelled it; only the map key is upper-cased.
    if (!szKey || !m_pProfile->WriteFileString(kSection, szKey, szValue)) return false;
    const bool written = m_pProfile->WriteIniFile();
    // The entry gets a new buffer instead of a change to the one it holds. The text is copied
    // before SetAt drops the old entry, so szValue may be a temporary, as in the integer overload,
    // or point into the value being replaced.
    auto value = std::make_shared<QMBCHqDataBuffer>();
    value->CopyStr(szValue);
    m_map.SetAt(QMBMapKey(upperKey(szKey)), std::move(value));
    return written;
}

// The temporary string lives until the inner call returns, long enough for the value to be copied.
// A literal 0 as second argument selects this overload, not the text one, because it matches an
// integer exactly.
bool QMBCHqDataBufferArray_Kpe::SetValue(const char* szKey, std::int32_t nValue) {
    return SetValue(szKey, std::to_string(nValue).c_str());
}

bool QMBCHqDataBufferArray_Kpe::SetGifRGB(const char* szKey, std::int32_t r, std::int32_t g,
                                          std::int32_t b) {
    // The longest result is three numbers of 11 characters, two commas and the terminating zero,
    // 36 bytes in all, so nothing is cut off. Components are written as given: 300, 0, 0 is saved
    // as "300,0,0", which GetGifRGBByWord later answers with -1.
    char text[48];
    std::snprintf(text, sizeof text, "%d,%d,%d", r, g, b);
    return SetValue(szKey, text);
}

// Splitting the integer first keeps the saved components within 0..255: 0xFFFF00 is saved as
// "255,255,0". Passing -1 does not clear the entry; it saves "255,255,255" and reads back as
// 0xFFFFFF.
bool QMBCHqDataBufferArray_Kpe::SetGifRGBByWord(const char* szKey, std::int32_t nColor) {
    const RGBData rgb = MakeRGBDataByInt(nColor);
    return SetGifRGB(szKey, rgb.red, rgb.green, rgb.blue);
}

// ---- helpers of the named accessors -----------------------------------------

std::int32_t QMBCHqDataBufferArray_Kpe::GetColorInt(const char* szKey,
                                                    std::int32_t nDefault) const {
    // -1 can serve as the failure mark because a packed colour is never negative. Black, 0, is a
    // real colour and is returned as such, not replaced by the default.
    const std::int32_t cl = GetGifRGBByWord(szKey);
    return cl == -1 ? nDefault : cl;
}

// szDefault is handed back as the same pointer. Accessors that pass nullptr can therefore return
// null, and their callers have to test for it.
const char* QMBCHqDataBufferArray_Kpe::GetText(const char* szKey, const char* szDefault) const {
    const char* value = GetValue(szKey);
    return value ? value : szDefault;
}

// Components are not checked, so a caller that needs a valid colour can test it with
// IsValidRGBData first.
bool QMBCHqDataBufferArray_Kpe::SetRGB(const char* szKey, RGBData rgb) {
    return SetGifRGB(szKey, rgb.red, rgb.green, rgb.blue);
}

// ---- numbers ----------------------------------------------------------------

std::int32_t QMBCHqDataBufferArray_Kpe::GetSrvValue() const { return GetNumValue("SRV"); }
// Multiplies the stored number by 16, so 2 gives 32. The product is formed in unsigned arithmetic,
// where a large stored number wraps; a signed overflow would be undefined.
std::int32_t QMBCHqDataBufferArray_Kpe::GetMarketValue() const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(GetNumValue("MARKET")) * 16u);
}
bool QMBCHqDataBufferArray_Kpe::SetReportMarket(std::int32_t n) { return SetValue("MARKET", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetReportMarket() const {
    return GetNumValue("REPORTMARKET");
}
std::int32_t QMBCHqDataBufferArray_Kpe::GetReportBegin() const { return GetNumValue("REPORTBEGIN"); }
bool QMBCHqDataBufferArray_Kpe::SetReportBegin(std::int32_t n) { return SetValue("REPORTBEGIN", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetReportTotal() const { return GetNumValue("REPORTTOTAL"); }
bool QMBCHqDataBufferArray_Kpe::SetReportTotal(std::int32_t n) { return SetValue("REPORTTOTAL", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetXMLOut() const { return GetNumValue("XMLOUT"); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetTextOut() const { return GetNumValue("TEXTOUT"); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetTextCfgNum() const { return GetNumValue("CFGNUM"); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetRefreshMode() const { return GetNumValue("REFRESHMODE"); }
bool QMBCHqDataBufferArray_Kpe::SetRefreshMode(std::int32_t n) { return SetValue("REFRESHMODE", n); }
// Any number below 1, including the 0 of a missing entry, reads as 10000. The setter applies no
// limit, so SetRefreshtime(0) saves 0 and the getter then answers 10000.
std::int32_t QMBCHqDataBufferArray_Kpe::GetRefreshtime() const {
    const std::int32_t n = GetNumValue("REFRESHTIME");
    return n < 1 ? 10000 : n;
}
bool QMBCHqDataBufferArray_Kpe::SetRefreshtime(std::int32_t n) { return SetValue("REFRESHTIME", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetReportSort() const { return GetNumValue("REPORTSORT"); }
bool QMBCHqDataBufferArray_Kpe::SetReportSort(std::int32_t n) { return SetValue("REPORTSORT", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetReportField() const { return GetNumValue("REPORTFIELD"); }
bool QMBCHqDataBufferArray_Kpe::SetReportField(std::int32_t n) { return SetValue("REPORTFIELD", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetReportAscending() const {
    return GetNumValue("ASCENDING");
}
bool QMBCHqDataBufferArray_Kpe::SetReportAscending(std::int32_t n) {
    return SetValue("ASCENDING", n);
}
// A stored 0 is kept; 1 is returned only when nothing is stored. The key is part of saved files,
// so its spelling must stay as it is here and in the setter, or stored values would no longer be
// found.
std::int32_t QMBCHqDataBufferArray_Kpe::GetReportPositon() const {
    return GetNumValueDefault("REPORTPOSITON", 1);
}
bool QMBCHqDataBufferArray_Kpe::SetReportPositon(std::int32_t n) {
    return SetValue("REPORTPOSITON", n);
}
std::int32_t QMBCHqDataBufferArray_Kpe::GetReportSplit() const {
    return GetNumValueDefault("REPORTSPLIT", 1);
}
bool QMBCHqDataBufferArray_Kpe::SetReportSplit(std::int32_t n) { return SetValue("REPORTSPLIT", n); }
// Keys in mixed case go to the profile as spelled, while the map is searched for "SPACIALNUMBER".
std::int32_t QMBCHqDataBufferArray_Kpe::GetSpacialNumber() const {
    return GetNumValueDefault("SpacialNumber", 9);
}
bool QMBCHqDataBufferArray_Kpe::SetSpacialNumber(std::int32_t n) {
    return SetValue("SpacialNumber", n);
}
std::int32_t QMBCHqDataBufferArray_Kpe::GetSpacialMinute() const {
    return GetNumValueDefault("SpacialMinute", 5);
}
bool QMBCHqDataBufferArray_Kpe::SetSpacialMinute(std::int32_t n) {
    return SetValue("SpacialMinute", n);
}
// The default and the lower limit are separate: with nothing stored the result is 16, while a
// stored 5 is raised to 8. The limit acts on reading only; the setter saves 5 unchanged.
std::int32_t QMBCHqDataBufferArray_Kpe::GetReportFontSize() const {
    return std::max(GetNumValueDefault("ReportFontSize", 16), 8);
}
bool QMBCHqDataBufferArray_Kpe::SetReportFontSize(std::int32_t n) {
    return SetValue("ReportFontSize", n);
}
// A stored 0 gives the limit 24, not the default 40, which is used only when the entry is missing.
std::int32_t QMBCHqDataBufferArray_Kpe::GetReportPreFrame() const {
    return std::max(GetNumValueDefault("ReportPreFrame", 40), 24);
}
bool QMBCHqDataBufferArray_Kpe::SetReportPreFrame(std::int32_t n) {
    return SetValue("ReportPreFrame", n);
}
// Three cases: a missing entry gives 2, a negative number gives 1, and a stored 0 stays 0.
std::int32_t QMBCHqDataBufferArray_Kpe::GetReportSelType() const {
    const std::int32_t n = GetNumValueDefault("ReportSelType", 2);
    return n < 0 ? 1 : n;
}
bool QMBCHqDataBufferArray_Kpe::SetReportSelType(std::int32_t n) {
    return SetValue("ReportSelType", n);
}
// On unless switched off: a missing entry gives 1, a stored 0 is returned as 0.
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifKeyboard() const {
    return GetNumValueDefault("Keyboard", 1);
}
bool QMBCHqDataBufferArray_Kpe::SetGifKeyboard(std::int32_t n) { return SetValue("Keyboard", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifWidth() const {
    // Both numbers are widened to 64 bits so that their sum cannot overflow before it is clamped.
    const std::int64_t w = GetNumValue("W");
    const std::int64_t wid = GetGifWid();
    // The fallback needs both parts to be zero or less. With W missing and WID 50 the result is
    // 50, not 400.
    if (w <= 0 && wid < 1) return 400;
    // WID may be negative and shrink the width: 300 and -50 give 250, while 100 and -300 would
    // give -200 and are raised to 1, so the result is never below 1.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(w + wid, 1, std::numeric_limits<std::int32_t>::max()));
}
// Stores W alone, without WID. Writing back what GetGifWidth returned adds WID again: with 300 and
// 50 it returns 350, and after saving 350 it returns 400.
bool QMBCHqDataBufferArray_Kpe::SetGifWidth(std::int32_t n) { return SetValue("W", n); }
// Unlike the width this is a single entry; zero, negative and missing values all read as 230.
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifHeight() const {
    const std::int32_t n = GetNumValue("H");
    return n < 1 ? 230 : n;
}
bool QMBCHqDataBufferArray_Kpe::SetGifHeight(std::int32_t n) { return SetValue("H", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifLeftPrice() const {
    return GetNumValueDefault("PRICE", 1);
}
bool QMBCHqDataBufferArray_Kpe::SetGifLeftPrice(std::int32_t n) { return SetValue("PRICE", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifRightRate() const { return GetNumValue("RATE"); }
bool QMBCHqDataBufferArray_Kpe::SetGifRightRate(std::int32_t n) { return SetValue("RATE", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifClock() const { return GetNumValueDefault("CLOCK", 1); }
bool QMBCHqDataBufferArray_Kpe::SetGifClock(std::int32_t n) { return SetValue("CLOCK", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifStyle() const { return GetNumValue("STYLE"); }
bool QMBCHqDataBufferArray_Kpe::SetGifStyle(std::int32_t n) { return SetValue("STYLE", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifIszs() const { return GetNumValue("ISZS"); }
bool QMBCHqDataBufferArray_Kpe::SetGifIszs(std::int32_t n) { return SetValue("ISZS", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifWanthead() const { return GetNumValue("WANTHEAD"); }
bool QMBCHqDataBufferArray_Kpe::SetGifWanthead(std::int32_t n) { return SetValue("WANTHEAD", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifNotWantCode() const {
    return GetNumValue("NOTWANTCODE");
}
bool QMBCHqDataBufferArray_Kpe::SetGifNotWantCode(std::int32_t n) {
    return SetValue("NOTWANTCODE", n);
}
// Translates the stored number into another numbering: 1 becomes 0, 2 and 3 become 5 and 6, and 4
// to 7 become 1 to 4. Missing or unknown numbers also give 0.
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifLinetype() const {
    switch (GetNumValue("LINETYPE")) {
    case 2: return 5;
    case 3: return 6;
    case 4: return 1;
    case 5: return 2;
    case 6: return 3;
    case 7: return 4;
    default: return 0;  // 1 and everything else
    }
}
// Takes the stored numbering, not the one GetGifLinetype returns. After SetGifLinetype(4) the
// getter gives 1, and saving that 1 would make it give 0, so a value that was read must not be
// written back directly.
bool QMBCHqDataBufferArray_Kpe::SetGifLinetype(std::int32_t n) { return SetValue("LINETYPE", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifWantana() const {
    return GetNumValueDefault("WANTANA", 1);
}
bool QMBCHqDataBufferArray_Kpe::SetGifWantana(std::int32_t n) { return SetValue("WANTANA", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifVolume() const {
    return GetNumValueDefault("VOLUME", 1);
}
bool QMBCHqDataBufferArray_Kpe::SetGifVolume(std::int32_t n) { return SetValue("VOLUME", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifRightPrice() const {
    return GetNumValue("RIGHTPRICE");
}
bool QMBCHqDataBufferArray_Kpe::SetGifRightPrice(std::int32_t n) {
    return SetValue("RIGHTPRICE", n);
}
// Zero, negative and missing values all read as 240.
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifDAY() const {
    const std::int32_t n = GetNumValue("DAY");
    return n < 1 ? 240 : n;
}
bool QMBCHqDataBufferArray_Kpe::SetGifDAY(std::int32_t n) { return SetValue("DAY", n); }
// Also added to W by GetGifWidth, so changing this entry changes the width; when missing it adds
// 0.
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifWid() const { return GetNumValue("WID"); }
bool QMBCHqDataBufferArray_Kpe::SetGifWid(std::int32_t n) { return SetValue("WID", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifWithnow() const { return GetNumValue("WITHNOW"); }
bool QMBCHqDataBufferArray_Kpe::SetGifWithnow(std::int32_t n) { return SetValue("WITHNOW", n); }
// Only 0, which includes a missing entry, is replaced by 16. A negative number is returned as
// stored, unlike in GetGifDAY.
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifFontSize() const {
    const std::int32_t n = GetNumValue("FONTSIZE");
    return n == 0 ? 16 : n;
}
bool QMBCHqDataBufferArray_Kpe::SetGifFontSize(std::int32_t n) { return SetValue("FONTSIZE", n); }
// Same rule as GetGifFontSize but with its own entry and a fallback of 15, so the two sizes change
// independently.
std::int32_t QMBCHqDataBufferArray_Kpe::GetCommFontSize() const {
    const std::int32_t n = GetNumValue("CommFontSize");
    return n == 0 ? 15 : n;
}
bool QMBCHqDataBufferArray_Kpe::SetCommFontSize(std::int32_t n) {
    return SetValue("CommFontSize", n);
}
std::int32_t QMBCHqDataBufferArray_Kpe::GetGifJpep() const { return GetNumValue("JPEP"); }
bool QMBCHqDataBufferArray_Kpe::SetGifJpep(std::int32_t n) { return SetValue("JPEP", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetKLineChuQuan() const { return GetNumValue("ChuQuan"); }
bool QMBCHqDataBufferArray_Kpe::SetKLineChuQuan(std::int32_t n) { return SetValue("ChuQuan", n); }
// This and the three switches that follow read as 1 when missing, so turning one off takes a
// stored 0; removing the entry turns it on again.
std::int32_t QMBCHqDataBufferArray_Kpe::GetDebugInfo() const {
    return GetNumValueDefault("DebugInfo", 1);
}
bool QMBCHqDataBufferArray_Kpe::SetDebugInfo(std::int32_t n) { return SetValue("DebugInfo", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetAutoPush() const {
    return GetNumValueDefault("AutoPush", 1);
}
bool QMBCHqDataBufferArray_Kpe::SetAutoPush(std::int32_t n) { return SetValue("AutoPush", n); }
std::int32_t QMBCHqDataBufferArray_Kpe::GetDrawVerScale() const {
    return GetNumValueDefault("DrawVerScale", 1);
}
bool QMBCHqDataBufferArray_Kpe::SetDrawVerScale(std::int32_t n) {
    return SetValue("DrawVerScale", n);
}
std::int32_t QMBCHqDataBufferArray_Kpe::GetShowInfoView() const {
    return GetNumValueDefault("ShowInfoView", 1);
}
bool QMBCHqDataBufferArray_Kpe::SetShowInfoView(std::int32_t n) {
    return SetValue("ShowInfoView", n);
}

// ---- texts ------------------------------------------------------------------

const char* QMBCHqDataBufferArray_Kpe::GetReportBlockName() const {
    // Null when no name is stored or the stored one is empty; there is no fallback text, so
    // callers must test the result. The same holds for STKCODE and STKNAME.
    return GetText("BLOCKNAME", nullptr);
}
bool QMBCHqDataBufferArray_Kpe::SetReportBlockName(const char* sz) {
    return SetValue("BLOCKNAME", sz);
}
const char* QMBCHqDataBufferArray_Kpe::GetGifStkCode() const { return GetText("STKCODE", nullptr); }
bool QMBCHqDataBufferArray_Kpe::SetGifStkCode(const char* sz) { return SetValue("STKCODE", sz); }
const char* QMBCHqDataBufferArray_Kpe::GetGifStkName() const { return GetText("STKNAME", nullptr); }
bool QMBCHqDataBufferArray_Kpe::SetGifStkName(const char* sz) { return SetValue("STKNAME", sz); }
// Never null, because the literal steps in for a missing or empty value. The literal lives as long
// as the program, but a stored text lives only as long as its map entry, so treat the pointer as
// short-lived.
const char* QMBCHqDataBufferArray_Kpe::GetGifZbkind() const { return GetText("ZBKIND", "VOL"); }
bool QMBCHqDataBufferArray_Kpe::SetGifZbkind(const char* sz) { return SetValue("ZBKIND", sz); }
const char* QMBCHqDataBufferArray_Kpe::GetGifFontName() const {
    return GetText("FONTNAME", "Arial");
}
bool QMBCHqDataBufferArray_Kpe::SetGifFontName(const char* sz) { return SetValue("FONTNAME", sz); }
const char* QMBCHqDataBufferArray_Kpe::GetCommFontName() const {
    return GetText("CommFontName", "Arial");
}
bool QMBCHqDataBufferArray_Kpe::SetCommFontName(const char* sz) {
    return SetValue("CommFontName", sz);
}

// ---- colour ints ------------------------------------------------------------

std::int32_t QMBCHqDataBufferArray_Kpe::GetReportCode() const {
    // The fallback, 244, 244, 244, is used when the stored components do not form a valid colour.
    // The other integer colours in this group work the same way, each with its own fallback.
    return GetColorInt("REPORTCODE", 0xF4F4F4);
}
// Takes the packed form and saves text: 0xF4F4F4 is written as "244,244,244", the form GetGifRGB
// can parse.
bool QMBCHqDataBufferArray_Kpe::SetReportCode(std::int32_t cl) {
    return SetGifRGBByWord("REPORTCODE", cl);
}
std::int32_t QMBCHqDataBufferArray_Kpe::GetReportName() const {
    return GetColorInt("REPORTNAME", 0xFFFF00);
}
bool QMBCHqDataBufferArray_Kpe::SetReportName(std::int32_t cl) {
    return SetGifRGBByWord("REPORTNAME", cl);
}
std::int32_t QMBCHqDataBufferArray_Kpe::GetReportEqual() const {
    return GetColorInt("REPORTEQUAL", 0xFFFFFF);
}
bool QMBCHqDataBufferArray_Kpe::SetReportEqual(std::int32_t cl) {
    return SetGifRGBByWord("REPORTEQUAL", cl);
}
// Falls back to 190, 0, 0, a dark red.
std::int32_t QMBCHqDataBufferArray_Kpe::GetReportRaise() const {
    return GetColorInt("REPORTRAISE", 0xBE0000);
}
bool QMBCHqDataBufferArray_Kpe::SetReportRaise(std::int32_t cl) {
    return SetGifRGBByWord("REPORTRAISE", cl);
}
// Falls back to 0, 180, 0, a green.
std::int32_t QMBCHqDataBufferArray_Kpe::GetReportDown() const {
    return GetColorInt("REPORTDOWN", 0x00B400);
}
bool QMBCHqDataBufferArray_Kpe::SetReportDown(std::int32_t cl) {
    return SetGifRGBByWord("REPORTDOWN", cl);
}
std::int32_t QMBCHqDataBufferArray_Kpe::GetReportVolum() const {
    return GetColorInt("REPORTVOLUM", 0xF4F4F4);
}
bool QMBCHqDataBufferArray_Kpe::SetReportVolum(std::int32_t cl) {
    return SetGifRGBByWord("REPORTVOLUM", cl);
}
std::int32_t QMBCHqDataBufferArray_Kpe::GetReportMoney() const {
    return GetColorInt("REPORTMONEY", 0xFF0000);
}
bool QMBCHqDataBufferArray_Kpe::SetReportMoney(std::int32_t cl) {
    return SetGifRGBByWord("REPORTMONEY", cl);
}
// Falls back to 64, 0, 100.
std::int32_t QMBCHqDataBufferArray_Kpe::GetReportRealBack() const {
    return GetColorInt("ReportRealBack", 0x400064);
}
bool QMBCHqDataBufferArray_Kpe::SetReportRealBack(std::int32_t cl) {
    return SetGifRGBByWord("ReportRealBack", cl);
}
// Falls back to 0, 160, 210.
std::int32_t QMBCHqDataBufferArray_Kpe::GetReportSelected() const {
    return GetColorInt("ReportSelected", 0x00A0D2);
}
bool QMBCHqDataBufferArray_Kpe::SetReportSelected(std::int32_t cl) {
    return SetGifRGBByWord("ReportSelected", cl);
}

// ---- colour triples ---------------------------------------------------------

RGBData QMBCHqDataBufferArray_Kpe::GetGifCoordinateColor() const {
    // The triples differ from the integer colours above: there is no fallback colour of their own,
    // and components outside 0..255 are passed on. A caller that needs a usable colour should test
    // it with IsValidRGBData.
    return GetGifRGB("COORDINATECOLOR");
}
// Goes through SetRGB to SetValue, so each triple saved means one write of the whole ini file.
bool QMBCHqDataBufferArray_Kpe::SetGifCoordinateColor(RGBData rgb) {
    return SetRGB("COORDINATECOLOR", rgb);
}
RGBData QMBCHqDataBufferArray_Kpe::GetGifTechText() const { return GetGifRGB("TECHTEXT"); }
bool QMBCHqDataBufferArray_Kpe::SetGifTechText(RGBData rgb) { return SetRGB("TECHTEXT", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifFixTextColor() const { return GetGifRGB("FIXTEXTCOLOR"); }
bool QMBCHqDataBufferArray_Kpe::SetGifFixTextColor(RGBData rgb) {
    return SetRGB("FIXTEXTCOLOR", rgb);
}
RGBData QMBCHqDataBufferArray_Kpe::GetGifUpColor() const { return GetGifRGB("UPCOLOR"); }
bool QMBCHqDataBufferArray_Kpe::SetGifUpColor(RGBData rgb) { return SetRGB("UPCOLOR", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifDownColor() const { return GetGifRGB("DOWNCOLOR"); }
bool QMBCHqDataBufferArray_Kpe::SetGifDownColor(RGBData rgb) { return SetRGB("DOWNCOLOR", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifTitleColor() const { return GetGifRGB("TITLECOLOR"); }
bool QMBCHqDataBufferArray_Kpe::SetGifTitleColor(RGBData rgb) { return SetRGB("TITLECOLOR", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifCompanyColor() const { return GetGifRGB("COMPANYCOLOR"); }
bool QMBCHqDataBufferArray_Kpe::SetGifCompanyColor(RGBData rgb) {
    return SetRGB("COMPANYCOLOR", rgb);
}
RGBData QMBCHqDataBufferArray_Kpe::GetGifGridColor() const { return GetGifRGB("GRIDCOLOR"); }
bool QMBCHqDataBufferArray_Kpe::SetGifGridColor(RGBData rgb) { return SetRGB("GRIDCOLOR", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifBackColor() const { return GetGifRGB("BACKCOLOR"); }
bool QMBCHqDataBufferArray_Kpe::SetGifBackColor(RGBData rgb) { return SetRGB("BACKCOLOR", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifLianBiAxis() const { return GetGifRGB("LIANBIAXIS"); }
bool QMBCHqDataBufferArray_Kpe::SetGifLianBiAxis(RGBData rgb) { return SetRGB("LIANBIAXIS", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifLianBi() const { return GetGifRGB("LIANBI"); }
bool QMBCHqDataBufferArray_Kpe::SetGifLianBi(RGBData rgb) { return SetRGB("LIANBI", rgb); }
// Returns whatever is stored under WHITE, which need not be white; it is a setting, not a
// constant.
RGBData QMBCHqDataBufferArray_Kpe::GetGifclWhite() const { return GetGifRGB("WHITE"); }
bool QMBCHqDataBufferArray_Kpe::SetGifclWhite(RGBData rgb) { return SetRGB("WHITE", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifclBuy() const { return GetGifRGB("BUY"); }
bool QMBCHqDataBufferArray_Kpe::SetGifclBuy(RGBData rgb) { return SetRGB("BUY", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifclSell() const { return GetGifRGB("SELL"); }
bool QMBCHqDataBufferArray_Kpe::SetGifclSell(RGBData rgb) { return SetRGB("SELL", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifclFenshiPrice() const { return GetGifRGB("FENSHIPRICE"); }
bool QMBCHqDataBufferArray_Kpe::SetGifclFenshiPrice(RGBData rgb) {
    return SetRGB("FENSHIPRICE", rgb);
}
RGBData QMBCHqDataBufferArray_Kpe::GetGifclAvgPrice() const { return GetGifRGB("AVGPRICE"); }
bool QMBCHqDataBufferArray_Kpe::SetGifclAvgPrice(RGBData rgb) { return SetRGB("AVGPRICE", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifclFenshiMid() const { return GetGifRGB("FENSHIMID"); }
bool QMBCHqDataBufferArray_Kpe::SetGifclFenshiMid(RGBData rgb) { return SetRGB("FENSHIMID", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifclFenshiBottomHor() const {
    return GetGifRGB("FENSHIBOTTOMHOR");
}
bool QMBCHqDataBufferArray_Kpe::SetGifclFenshiBottomHor(RGBData rgb) {
    return SetRGB("FENSHIBOTTOMHOR", rgb);
}
// A separate entry from VOLUME, which holds a plain number read by GetGifVolume; this one holds a
// triple.
RGBData QMBCHqDataBufferArray_Kpe::GetGifVolumeAxis() const { return GetGifRGB("VOLUMEAXIS"); }
bool QMBCHqDataBufferArray_Kpe::SetGifVolumeAxis(RGBData rgb) { return SetRGB("VOLUMEAXIS", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifclMacdHor() const { return GetGifRGB("MACDHOR"); }
bool QMBCHqDataBufferArray_Kpe::SetGifclMacdHor(RGBData rgb) { return SetRGB("MACDHOR", rgb); }
// AVG1 to AVG5 are independent entries. Changing all five writes the file five times, and a
// failure partway leaves the earlier ones changed.
RGBData QMBCHqDataBufferArray_Kpe::GetGifclAvg1() const { return GetGifRGB("AVG1"); }
bool QMBCHqDataBufferArray_Kpe::SetGifclAvg1(RGBData rgb) { return SetRGB("AVG1", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifclAvg2() const { return GetGifRGB("AVG2"); }
bool QMBCHqDataBufferArray_Kpe::SetGifclAvg2(RGBData rgb) { return SetRGB("AVG2", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifclAvg3() const { return GetGifRGB("AVG3"); }
bool QMBCHqDataBufferArray_Kpe::SetGifclAvg3(RGBData rgb) { return SetRGB("AVG3", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifclAvg4() const { return GetGifRGB("AVG4"); }
bool QMBCHqDataBufferArray_Kpe::SetGifclAvg4(RGBData rgb) { return SetRGB("AVG4", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifclAvg5() const { return GetGifRGB("AVG5"); }
bool QMBCHqDataBufferArray_Kpe::SetGifclAvg5(RGBData rgb) { return SetRGB("AVG5", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifInSideBack() const { return GetGifRGB("INSIDEBACK"); }
bool QMBCHqDataBufferArray_Kpe::SetGifInSideBack(RGBData rgb) { return SetRGB("INSIDEBACK", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifInSideGrid() const { return GetGifRGB("INSIDEGRID"); }
bool QMBCHqDataBufferArray_Kpe::SetGifInSideGrid(RGBData rgb) { return SetRGB("INSIDEGRID", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifSolidPKline() const { return GetGifRGB("SOLIDPKLINE"); }
bool QMBCHqDataBufferArray_Kpe::SetGifSolidPKline(RGBData rgb) {
    return SetRGB("SOLIDPKLINE", rgb);
}
RGBData QMBCHqDataBufferArray_Kpe::GetGifParamBack() const { return GetGifRGB("PARAMBACK"); }
bool QMBCHqDataBufferArray_Kpe::SetGifParamBack(RGBData rgb) { return SetRGB("PARAMBACK", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifParamBarBack() const { return GetGifRGB("PARAMBARBACK"); }
bool QMBCHqDataBufferArray_Kpe::SetGifParamBarBack(RGBData rgb) {
    return SetRGB("PARAMBARBACK", rgb);
}
RGBData QMBCHqDataBufferArray_Kpe::GetGifParamValue() const { return GetGifRGB("PARAMVALUE"); }
bool QMBCHqDataBufferArray_Kpe::SetGifParamValue(RGBData rgb) { return SetRGB("PARAMVALUE", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifJinE() const { return GetGifRGB("JINE"); }
bool QMBCHqDataBufferArray_Kpe::SetGifJinE(RGBData rgb) { return SetRGB("JINE", rgb); }
RGBData QMBCHqDataBufferArray_Kpe::GetGifXianShou() const { return GetGifRGB("XIANSHOU"); }
bool QMBCHqDataBufferArray_Kpe::SetGifXianShou(RGBData rgb) { return SetRGB("XIANSHOU", rgb); }
// Stored in the profile as "TotalHand" but looked up in the map as "TOTALHAND", like the other
// mixed-case keys.
RGBData QMBCHqDataBufferArray_Kpe::GetGifTotalHand() const { return GetGifRGB("TotalHand"); }
bool QMBCHqDataBufferArray_Kpe::SetGifTotalHand(RGBData rgb) { return SetRGB("TotalHand", rgb); }
