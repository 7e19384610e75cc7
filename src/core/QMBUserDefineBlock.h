#pragma once
// Block files: lists of securities in "<name>.blk" files in the data
// folder's "Block/" folder. Three forms:
//  - record files of 48-byte StockUserInfo records, no header (the user-stock
//    lists "UserStock", "UserStock1", … and the recent list "Recent");
//  - text lists of user-defined blocks, one security per LF-ended line,
//    "market type,code,name,value"; read from the bundle folder's
//    "<name>.blk" when the data folder has none;
//  - simple text lists of 32-byte StockInitInfo records, one
//    "code,market type,name,value,\r\n" line each (the keyboard shortcuts).
// Also the default user stocks, the built-in keyboard shortcuts, code
// lookups in a list and prefix searches.
//
// A list name must be a plain file name (QMBIsPlainFileName); any other name
// is refused with a debug-log line and treated like an absent name: no file
// is read or written, counts are 0, and readers still empty their target
// list. Every reader treats a missing or unreadable file as empty; writers
// replace the whole file atomically and report 0 when they cannot.
#include "core/QMBCHqDataBuffer.h"
#include "core/StockRecords.h"

#include <cstdint>
#include <vector>

class QMBUserDefineBlock {
public:
    // ---- Record files ----
    // File length / 48 when the length is a multiple of 48, else 0.
    static int GetStockUserCount(const char* szName);
    // Empties the list (a temporary one when none is given) and appends a
    // copy of every record whose market type is 0x1000 or above; the
    // number of records in the list.
    static int GetStockUserInfo(const char* szName, StockUserInfoList* ayStockList);
    // Writes every record of the list, in order, as the whole file; the
    // bytes written (48 × count), 0 when nothing could be written. An empty
    // or absent list leaves an empty file. pSaved, when given, tells whether
    // the file now holds the list (0 cannot tell that for an empty list).
    static int SaveStockUserInfo(const char* szName, const StockUserInfoList* ayStockList, bool* pSaved = nullptr);
    // FindCodeInfoInStock on the file's records; -1 when the file gives none.
    static int FindCodeInfoInFile(const CodeInfo* pCode, const char* szName);

    // ---- Text lists ----
    // Lines of the text list (data folder, else bundle); 0 when neither reads.
    static int GetBlockStockCount(const char* szName);
    // Empties the array and fills it with the file's lines; their number.
    static int GetBlockStockInfoString(const char* szName, std::vector<QMBCHqDataBuffer>* ayStockList);
    // Empties the list and appends one record per line of at least four
    // fields; the number of records.
    static int GetBlockStockUserInfo(const char* szName, StockUserInfoList* ayStockList);
    // The same for the simple text form, appending StockInitInfo records.
    static int GetBlockStockInfoSimple(const char* szName, StockInitInfoList* ayStockList);
    // Writes the simple lines of the records whose value is not 0 as the
    // whole file; the bytes written (0 also when nothing qualified).
    static int SaveBlockStockInfoSimple(const char* szName, const StockInitInfoList* ayStockList);
    // The same from stock-list records (code, market type, name, previous close).
    static int SaveBlockStockInfo(const char* szName, const StockUserInfoList* ayStockList);

    // ---- Lists in memory ----
    // Frees every record and empties the list; 1.
    static int FreeStockUserInfo(StockUserInfoList* ayStockList);
    static int FreeStockUserInfo(StockInitInfoList* ayStockList);
    // The index of the last record with the code; -1 when none, for an
    // absent code or an empty list.
    static int FindCodeInfoInStock(const CodeInfo* pCode, const StockUserInfoList* ayStockList);
    // The record at that index, or none.
    static StockUserInfo* GetCodeInfoInStock(const CodeInfo* pCode, const StockUserInfoList* ayStockList);
    // Empties the result and appends every record whose code begins with the
    // text (a text longer than six characters finds nothing); the number found.
    static int SearchStock(const char* szText, const StockUserInfoList* ayStockList,
                           std::vector<StockUserInfo*>* ayReturn);
    // The same on code-table records, without emptying the result first (a
    // none result only counts).
    static int SearchInitStock(const char* szText, const StockInitInfoList* ayStockList,
                               std::vector<StockInitInfo*>* ayReturn);

    // ---- Defaults and shortcuts ----
    // Empties the list and appends the default user stocks (mode 1 adds a
    // third); their number.
    static int GetDefaultUserStock(StockUserInfoList* ayStockList, int nMode);
    static int GetDefaultUserStock(StockUserInfoList* ayStockList);
    // Empties the list, appends the eleven shortcuts and saves them as the
    // simple list "Keyboard" (which stays empty: every shortcut's value is
    // 0); 11, or -1 without a list.
    static int WriteDefaultKeyboard(StockInitInfoList* ayStockList, int nMode);
    // -1 without a list; the list's count when bReload is 0 and it holds
    // records; otherwise reads "Keyboard" into it and returns the number read.
    static int GetKeyboardCount(int bReload, StockInitInfoList* ayStockList);
};

// The simple text line of a record, without its line end, replacing the
// buffer's content.
void StockInfoSimpleToString(const StockInitInfo* pRecord, QMBCHqDataBuffer* pBuffer);

// The keyboard shortcuts, filled once at start-up.
extern StockInitInfoList g_ayKeyboard;
