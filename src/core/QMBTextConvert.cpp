#include "core/QMBTextConvert.h"

#include "platform/TextCodec.h"

#include <cstring>
#include <string_view>

namespace {

// Fixed-width server fields are padded with full-width blanks (A1 A1) only
// when they are long enough to hold a name.
constexpr int kMinPaddedField = 9;
constexpr unsigned char kBlankByte = 0xA1;

bool isLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool isDigit(unsigned char c) { return c >= 0x30 && c <= 0x39; }

// Length of the bytes once trailing full-width blanks are gone. Walks whole
// characters from the start, so a last character whose second byte is A1
// stays whole; a lone A1 lead byte cut off at the end goes with the blanks.
size_t withoutTrailingBlanks(std::string_view s) {
    size_t keep = 0;  // end of the last character that is not a blank
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t len = 1;
        if (isLead(c) && i + 1 < s.size()) {
            auto c2 = static_cast<unsigned char>(s[i + 1]);
            if (isDigit(c2) && i + 3 < s.size())
                len = 4;
            else
                len = 2;
            bool blank = len == 2 && c == kBlankByte && c2 == kBlankByte;
            i += len;
            if (!blank) keep = i;
            continue;
        }
        bool loneBlankLead = c == kBlankByte && i + 1 == s.size();
        i += len;
        if (!loneBlankLead) keep = i;
    }
    return keep;
}

std::string_view upToNul(const char* bytes, int nLen) {
    std::string_view all(bytes, static_cast<size_t>(nLen));
    size_t nul = all.find('\0');
    return nul == std::string_view::npos ? all : all.substr(0, nul);
}

bool badInput(const char* bytes, int nLen) { return !bytes || nLen < 1 || bytes[0] == '\0'; }

// The bytes the text forms decode: trailing blanks of a long field gone.
std::string_view withoutPadding(const char* bytes, int nLen) {
    std::string_view all(bytes, static_cast<size_t>(nLen));
    if (nLen >= kMinPaddedField && static_cast<unsigned char>(bytes[nLen - 1]) == kBlankByte)
        all = all.substr(0, withoutTrailingBlanks(all));
    return all;
}

bool appendDecoded(std::string_view gbk, QMBCHqDataBuffer* buffer) {
    if (auto utf8 = platform::gb18030ToUtf8(gbk)) {
        std::string_view text(*utf8);
        text = text.substr(0, text.find('\0'));
        if (!text.empty()) buffer->AddStr(text.data(), static_cast<std::int32_t>(text.size()));
    }
    return !buffer->IsEmpty();
}

}  // namespace

bool ChangeGBKToUTF8(const char* bytes, int nLen, QMBCHqDataBuffer* buffer) {
    if (badInput(bytes, nLen) || !buffer) return false;
    std::string_view text = upToNul(bytes, nLen);
    const bool padded = nLen >= kMinPaddedField && static_cast<unsigned char>(bytes[nLen - 1]) == kBlankByte &&
                        text.size() == static_cast<size_t>(nLen);
    if (padded) text = text.substr(0, withoutTrailingBlanks(text));
    return appendDecoded(text, buffer);
}

bool ChangeGBKToUTF8_File(const char* bytes, int nLen, QMBCHqDataBuffer* buffer) {
    if (badInput(bytes, nLen) || !buffer) return false;
    return appendDecoded(upToNul(bytes, nLen), buffer);
}

bool ChangeUTF8ToGBK(const char* text, int nLen, QMBCHqDataBuffer* buffer) {
    if (badInput(text, nLen) || !buffer) return false;
    if (auto gbk = platform::utf8ToGb18030(std::string_view(text, std::strlen(text))))
        buffer->AddStr(gbk->data(), static_cast<std::int32_t>(gbk->size()));
    return !buffer->IsEmpty();
}

bool ChangeUTF8ToGBKEx(const std::optional<std::string>& text, QMBCHqDataBuffer* buffer) {
    if (!text || text->empty() || !buffer) return false;
    return ChangeUTF8ToGBK(text->c_str(), static_cast<int>(text->size()), buffer);
}

std::optional<std::string> ChangeGBKToUTF8Ex(const char* bytes, int nLen) {
    if (badInput(bytes, nLen)) return std::string(" ");
    return platform::gb18030ToUtf8(withoutPadding(bytes, nLen));
}

std::string ChangeGBKToUTF8Lenient(const char* bytes, int nLen) {
    if (badInput(bytes, nLen)) return " ";
    return platform::gb18030ToUtf8Lenient(withoutPadding(bytes, nLen));
}

std::string NSStringEx::AllocMultChar(const char* bytes) {
    if (!bytes) return {};
    std::string_view s(bytes, std::strlen(bytes));
    if (platform::isValidUtf8(s)) return std::string(s);
    return platform::latin1ToUtf8(s);
}
