#pragma once
// Conversions between the servers' GB 18030 (GBK) bytes and local UTF-8.
// The buffer forms append; the buffer's earlier content stays in front.
#include "core/QMBCHqDataBuffer.h"

#include <optional>
#include <string>

// Decodes, drops trailing full-width blanks, appends up to the first NUL.
bool ChangeGBKToUTF8(const char* bytes, int nLen, QMBCHqDataBuffer* buffer);
// The same for whole files: nothing is dropped.
bool ChangeGBKToUTF8_File(const char* bytes, int nLen, QMBCHqDataBuffer* buffer);
// Appends the UTF-8 text (up to its NUL) as GB 18030; nothing when a
// character has no GB 18030 form.
bool ChangeUTF8ToGBK(const char* text, int nLen, QMBCHqDataBuffer* buffer);
bool ChangeUTF8ToGBKEx(const std::optional<std::string>& text, QMBCHqDataBuffer* buffer);
// The decoded text; " " for no bytes; none when the bytes do not decode.
std::optional<std::string> ChangeGBKToUTF8Ex(const char* bytes, int nLen);
// The same for server text shown to a user: never none; what does not
// decode shows as U+FFFD and the rest is kept (platform::gb18030ToUtf8Lenient).
// Values that go back to a server, keys and file names keep the strict form.
std::string ChangeGBKToUTF8Lenient(const char* bytes, int nLen);

struct NSStringEx {
    // UTF-8 when the bytes are UTF-8, else read as 8-bit Latin-1; never fails.
    static std::string AllocMultChar(const char* bytes);
};
