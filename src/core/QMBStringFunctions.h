#pragma once
// In-place case conversion and trimming of NUL-terminated byte strings, and
// splitting of text at a delimiter. Bytes 0x80 and above (GBK, UTF-8) are
// never changed by the case functions.
#include "core/QMBCHqDataBuffer.h"

#include <string>
#include <string_view>
#include <vector>

// Each returns its argument; an absent string is returned as none.
char* QMBOrvMakeLower2(char* psz);
char* QMBOrvMakeUpper(char* psz);
char* QMBOrvRTrim(char* psz);  // trailing blanks (0x20 only)
char* QMBOrvLTrim(char* psz);  // leading blanks, the rest moved to the start
const char* QMBOrvAllTrim(char* psz);  // a constant "" for an absent string
// The Ex forms trim the byte in the low 8 bits of ch instead of the blank.
char* QMBOrvRTrimEx(char* psz, int ch);
char* QMBOrvLTrimEx(char* psz, int ch);
const char* QMBOrvAllTrimEx(char* psz, int ch);

// Split text at every occurrence of szDelimiter and add the pieces to ayRet
// (emptied first when bClear is set); the result is ayRet's count afterwards.
// An empty piece between two delimiters is added; a trailing delimiter adds
// none. An absent or empty delimiter leaves the text whole.
int QMBAnalyzeStr(const char* szText, const char* szDelimiter,
                  std::vector<QMBCHqDataBuffer>& ayRet, bool bClear);
// 0, with the array untouched, for an absent or empty buffer.
int QMBAnalyzeStr2(const QMBCHqDataBuffer* pText, const char* szDelimiter,
                   std::vector<QMBCHqDataBuffer>& ayRet, bool bClear);
// Pieces as UTF-8 strings; a piece that is empty or not UTF-8 becomes "".
// 0, with the array untouched, for an absent or empty text.
int QMBAnalyzeStrNS(const char* szText, const char* szDelimiter,
                    std::vector<std::string>& ayRet, bool bClear);

// ASCII letters to upper case in a copy; bytes 0x80 and above kept, so GBK
// and UTF-8 text compare the way the settings files expect.
std::string QMBUpperAscii(std::string_view text);
bool QMBEqualNoCaseAscii(std::string_view a, std::string_view b);
// printf-style text of any length.
std::string QMBFormatText(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
// The buffer's text (up to its first zero byte); empty when not valid.
std::string_view QMBBufferText(const QMBCHqDataBuffer& buffer);
// A name that may become the last part of a path: not empty, not "." or
// "..", and without "/", "\\" or a zero byte.
bool QMBIsPlainFileName(std::string_view name);
// The text safe inside HTML: & < > " ' as character references.
std::string QMBHtmlEscape(std::string_view text);
// Every `from` in the text replaced by `to`, left to right; the replacements
// are not searched again. An empty `from` changes nothing.
std::string QMBReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// No byte of the text is other than '0' to '9' (so an empty text passes).
bool QMBOnlyDigits(std::string_view text);
