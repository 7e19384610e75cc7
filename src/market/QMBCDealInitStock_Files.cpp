// The system block file "block.def", the server files and current finance.
#include "market/QMBCDealInitStock.h"

#include "core/ByteReader.h"
#include "core/ByteWriter.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCOrvFile.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "market/CodeTableFormats.h"
#include "market/QMBFinanceData.h"
#include "market/QuoteAnswers.h"
#include "market/QuoteRecords.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

namespace {

constexpr const char* kBlockFileName = "block.def";
constexpr const char* kFundComClassName = "Fund_Com_Class.ini";
constexpr const char* kCurFinanceName = "curfinance.ini";
constexpr const char* kSysBlockMenuName = "系统板块";
constexpr const char* kUpdateBlocksCaption = "更新板块";
constexpr std::uint32_t kUpdateBlocksID = 0xFFCFFFFE;
// Numerically this is 0xFFCFFFFD, one below kUpdateBlocksID (0xFFCFFFFE). Menu item IDs count down
// from here, so they cannot meet the ID of the update entry.
constexpr std::uint32_t kFirstGroupItemID = static_cast<std::uint32_t>(-0x300003);
constexpr std::uint32_t kPopMenuType = 0x10000;

// Block-file request and answer.
constexpr std::size_t kBlockRequestBytes = 292;
// The request minus its 20-byte head: 292 - 20 = 272. It has to change together with
// kBlockRequestBytes.
constexpr std::int16_t kBlockRequestBodyBytes = 272;
constexpr std::size_t kBlockNameBytes = 256;
constexpr std::size_t kBlockAnswerCRC = 20;
constexpr std::size_t kBlockAnswerName = 24;
constexpr std::size_t kBlockAnswerLength = 280;
constexpr std::size_t kBlockAnswerText = 284;
// This is 4 more than kBlockAnswerText (284), so the stored trailer also repeats the first four
// text bytes of the answer.
constexpr std::size_t kDealInitStockFilesBlockTrailerBytes = 288;
// The trailer is a copy of the start of the answer, so the CRC keeps the offset it had there.
constexpr std::size_t kTrailerCRC = 20;

// Server-file request and answer.
constexpr std::size_t kFileRequestBytes = 436;
// Counted in 8-byte code slots plus one spare slot after the 20-byte head: 20 + 8 * 51 + 8 = 436,
// which is kFileRequestBytes.
constexpr std::int16_t kFileRequestCodeCount = 51;
constexpr std::size_t kFileRequestCRC = 20;
constexpr std::size_t kFileRequestNotForced = 32;
constexpr std::size_t kFileRequestName = 228;
constexpr std::size_t kFileRequestNameBytes = 192;
constexpr std::size_t kFileHeadOffset = 16;
// The stored head covers answer bytes 16 to 415 and stops just before the length word at 416, so
// that word is not part of the stored file.
constexpr std::size_t kFileHeadBytes = 400;
constexpr std::size_t kFileAnswerName = 224;
constexpr std::size_t kFileAnswerNameBytes = 192;
constexpr std::size_t kFileAnswerLength = 416;
constexpr std::size_t kFileAnswerData = 420;
constexpr std::size_t kHeadWordZero = 4;
constexpr std::size_t kHeadWordLength = 8;

// Current finance.
constexpr std::uint16_t kCurrentFinanceRequest = 0x0801;
constexpr std::size_t kFinanceValuesOffset = 12;
constexpr std::int32_t kColumnShareCapital = 11157;
constexpr std::int32_t kColumnShareCapitalB = 11155;
constexpr float kFinanceScale = 100.0f;

constexpr double kServerFileCallbackSeconds = 0.05;

std::string folderPath(std::int32_t nFileID) {
    return std::string(QMBBufferText(QMBCMacFilePath::GetFileName(nFileID, PATH_DATA | PATH_FOLDER_ONLY, 0)));
}
std::string blockFolder() { return folderPath(FILE_USERSTOCK); }
std::string settingFolder() { return folderPath(DIR_SETTING); }
std::string bundleFile(const char* szName) { return std::string(QMBCMacFilePath::GetAppProfilePath()) + szName; }

// The name when it may become a file name; logs and gives false otherwise.
bool plainName(std::string_view name, const char* what) {
    // Callers join the name to a folder path, and some names arrive inside an answer, so the check
    // has to come before the join.
    if (QMBIsPlainFileName(name)) return true;
    QMBCMacFilePath::WriteLog(std::string(what) + " name refused: not a plain file name");
    return false;
}

// An unreadable file gives nullopt, while a file that opens without data gives an empty string;
// callers rely on the difference to tell a missing file from a bad one.
std::optional<std::string> readWhole(const std::string& path) {
    std::unique_ptr<char[]> data;
    std::int32_t length = 0;
    if (!QMBCMacFilePath::OpenReadFileData(data, length, path.c_str())) return std::nullopt;
    return std::string(data ? data.get() : "", data ? static_cast<std::size_t>(length) : 0);
}

bool writeWhole(const std::string& path, const std::string& bytes) {
    return QMBCMacFilePath::OpenWriteFileData(bytes.data(), static_cast<std::int32_t>(bytes.size()), path.c_str());
}

std::uint32_t u32At(std::string_view bytes, std::size_t offset) {
    ByteReader reader(bytes.data(), bytes.size());
    reader.skip(offset);
    return reader.readU32();
}

// A stored server file, or why there is none.
enum class StoredFile { Missing, Invalid, Valid };
// data and *crc are written for Valid alone and otherwise keep what the caller had. Missing and
// Invalid are kept apart so that a caller can log a damaged copy or ask for it again.
StoredFile readServerFileAt(const std::string& path, std::string& data, std::uint32_t* crc) {
    std::optional<std::string> bytes = readWhole(path);
    if (!bytes) return StoredFile::Missing;
    std::optional<StoredServerFile> file = ParseStoredServerFile(*bytes);
    if (!file) return StoredFile::Invalid;
    data = std::move(file->data);
    if (crc) *crc = file->crc;
    return StoredFile::Valid;
}

// The name fields in answers have a fixed width and may be filled to the last byte without a
// terminator, so the scan stops at max.
std::string_view boundedCString(const char* p, std::size_t max) { return std::string_view(p, strnlen(p, max)); }

}  // namespace

// ---- System block file ----

void QMBCDealInitStock::RequestSysBlockFile(QMBSysBlockMenuDelegate* pDelegate) {
    // The delegate is taken over before the early return below, so a caller arriving while a
    // request is under way still replaces the earlier one. A null argument leaves the current
    // delegate in place.
    if (pDelegate) m_SysBlockDelegate = pDelegate;
    if (m_bRequestBlockInit) return;
    std::int32_t length = 0;
    std::unique_ptr<char[]> packet = OrvDllFile(kBlockFileName, 0, length, 0, GetRequesterKey());
    // Without a packet nothing is marked as requested and no process box opens, so a later call
    // can try again.
    if (!packet) return;
    SendToManager(packet.get(), length);
    markBlockRequest(true);
    ShowProcessBox();
}

// Builds the fixed 292-byte request around the GBK form of the name and the CRC of the stored
// copy. It returns null with lRetLen 0 when the name is empty, cannot be converted or is too long,
// or when memory runs out.
std::unique_ptr<char[]> QMBCDealInitStock::OrvDllFile(const char* szName, int, std::int32_t& lRetLen,
                                                      std::uint16_t nMode, std::int32_t nKey) const {
    lRetLen = 0;
    if (!szName || !*szName) return nullptr;
    QMBCHqDataBuffer gbk;
    // The limit leaves at least one zero byte behind the name: 255 GBK bytes still fit the
    // 256-byte field, 256 are refused. The test uses the converted length because the GBK and
    // UTF-8 lengths differ for Chinese names.
    if (!ChangeUTF8ToGBK(szName, static_cast<int>(std::strlen(szName)), &gbk) ||
        static_cast<std::size_t>(gbk.size()) >= kBlockNameBytes)
        return nullptr;
    std::unique_ptr<char[]> packet(new (std::nothrow) char[kBlockRequestBytes]());
    if (!packet) return nullptr;
    ByteWriter writer(packet.get(), kBlockRequestBytes);
    writer.writeU16(HQ_BLOCK_FILE);
    writer.writeU8(0);
    writer.writeU8(0);
    writer.writeI32(nKey);
    writer.writeZeros(sizeof(HSPrivateKey));
    writer.writeI16(kBlockRequestBodyBytes);
    writer.writeU16(0);
    writer.writeU16(nMode);
    writer.writeU16(0);
    // Describes the copy already held, or 0 when there is none. Its counterpart is the zero-length
    // answer, which WriteExternDllData takes as "nothing new".
    writer.writeU32(GetExternDllCRC(szName));
    writer.writeZeros(8);
    writer.writeBytes(gbk.data(), static_cast<std::size_t>(gbk.size()));
    lRetLen = static_cast<std::int32_t>(kBlockRequestBytes);
    return packet;
}

// A refused name, a missing file and a file that does not parse all give 0, so a damaged copy is
// requested as if there were none.
std::uint32_t QMBCDealInitStock::GetExternDllCRC(const char* szName) const {
    if (!szName || !*szName || !plainName(szName, "block file")) return 0;
    const std::optional<std::string> bytes = readWhole(blockFolder() + szName);
    if (!bytes) return 0;
    const std::optional<StoredBlockFile> file = ParseStoredBlockFile(*bytes, true);
    return file ? u32At(file->trailer, kTrailerCRC) : 0;
}

// Stores an answer as a length word, the text and a 288-byte trailer; 1000 text bytes make a file
// of 4 + 1000 + 288 = 1292 bytes. True means that a new text was written; false also covers an
// answer without new text.
bool QMBCDealInitStock::WriteExternDllData(const char* pData, std::int32_t nLen) {
    if (!pData || nLen <= 0) return false;
    const std::string_view answer(pData, static_cast<std::size_t>(nLen));
    ByteReader reader(answer.data(), answer.size());
    reader.seek(kBlockAnswerLength);
    const std::uint32_t length = reader.readU32();
    // After the length word the reader stands at offset 284, where the text begins, so has()
    // compares the claimed length with the bytes really there. Passing this also proves that the
    // name field, which ends at 280, lies inside the answer.
    if (!reader.ok() || !reader.has(length)) {
        QMBCMacFilePath::WriteLog("block file answer of " + std::to_string(nLen) + " bytes dropped: its text is not all there");
        return false;
    }
    const std::string_view gbkName = boundedCString(pData + kBlockAnswerName, kBlockNameBytes);
    QMBCHqDataBuffer name;
    if (gbkName.empty() || !ChangeGBKToUTF8_File(gbkName.data(), static_cast<int>(gbkName.size()), &name) ||
        !plainName(QMBBufferText(name), "block file"))
        return false;
    if (length == 0) return false;  // nothing new: the stored copy stays
    ByteWriter writer;
    writer.writeU32(length);
    writer.writeBytes(pData + kBlockAnswerText, length);
    // The trailer runs into the text; a shorter answer is padded.
    const std::size_t trailer = std::min(answer.size(), kDealInitStockFilesBlockTrailerBytes);
    // An answer with a single text byte may be just 285 bytes long: 285 are copied and 3 zeros
    // follow. The trailer is therefore 288 bytes in each case and can be found from the length
    // word.
    writer.writeBytes(pData, trailer);
    writer.writeZeros(kDealInitStockFilesBlockTrailerBytes - trailer);
    if (!writeWhole(blockFolder() + std::string(QMBBufferText(name)), writer.take())) {
        QMBCMacFilePath::WriteLog("block file could not be written");
        return false;
    }
    return true;
}

// Text without a slash or backslash is a name in the block folder; anything else is opened as a
// path exactly as given. Returns the text size, which may be 0, or -1 on failure, and in that case
// the buffer is not touched.
int QMBCDealInitStock::ReadExternDllData(QMBCHqDataBuffer* pBuffer, const char* szNameOrPath) const {
    if (!pBuffer || !szNameOrPath || !*szNameOrPath) return -1;
    const std::string_view given(szNameOrPath);
    const bool isName = given.find_first_of("/\\") == std::string_view::npos;
    if (isName && !plainName(given, "block file")) return -1;
    const std::optional<std::string> bytes = readWhole(isName ? blockFolder() + szNameOrPath : std::string(given));
    if (!bytes) return -1;
    const std::optional<StoredBlockFile> file = ParseStoredBlockFile(*bytes, isName);
    if (!file) {
        if (isName) QMBCMacFilePath::WriteLog("stored block file ignored: its size does not match its length word");
        return -1;
    }
    pBuffer->Free();
    pBuffer->CopyData(file->text.data(), static_cast<std::int32_t>(file->text.size()));
    return static_cast<int>(file->text.size());
}

bool QMBCDealInitStock::ReadBlockFileData(QMBCHqDataBuffer* pBuffer, const char* szName) const {
    if (!pBuffer) return false;
    pBuffer->Free();
    const char* name = szName && *szName ? szName : kBlockFileName;
    // An empty stored text falls back to the bundled file just as a missing one does. The name is
    // checked here because the bundle path contains separators, and ReadExternDllData does not
    // check names inside paths.
    if (ReadExternDllData(pBuffer, name) <= 0 && plainName(name, "block file"))
        ReadExternDllData(pBuffer, bundleFile(name).c_str());
    if (!pBuffer->data()) return false;
    // The text ends at its first zero byte.
    QMBCHqDataBuffer text;
    // The copy goes through a second buffer because its source is *pBuffer itself, which must stay
    // intact until the copy is done.
    text.CopyData(pBuffer->data(), pBuffer->GetLength());
    *pBuffer = std::move(text);
    return pBuffer->size() > 0;
}

// Builds the menu once into the shared m_pSysBlockMenu and reuses it until a call with bFlush. A
// null szName returns the whole menu, as does the menu's own name; a group name returns that
// group's submenu, and an unknown name returns null.
std::shared_ptr<QMBCMenuData> QMBCDealInitStock::LaodSysBlockName(const char* szName, bool bFlush) {
    QMBCMenuData& menu = *m_pSysBlockMenu;
    if (bFlush) menu.ClearMenu();
    // An empty menu is the sign that it has to be built. The update entry goes in first, so a
    // missing or unreadable block file still leaves a menu from which the user can ask for one,
    // and later calls do not read the file again without bFlush.
    if (menu.GetCount() == 0) {
        menu.m_nType = kPopMenuType;
        menu.m_strName = kSysBlockMenuName;
        menu.AppendMenu(0, kUpdateBlocksID, kUpdateBlocksCaption);
        QMBCHqDataBuffer gbk;
        QMBCHqDataBuffer text;
        if (ReadBlockFileData(&gbk, kBlockFileName) && ChangeGBKToUTF8_File(gbk.data(), gbk.size(), &text)) {
            // One counter runs through all groups, so an item ID is unique in the whole menu: if
            // the first group takes 0xFFCFFFFD and 0xFFCFFFFC, the second starts at 0xFFCFFFFB.
            std::uint32_t nextID = kFirstGroupItemID;
            for (const BlockDefGroup& parsed : ParseBlockDef(QMBBufferText(text))) {
                auto group = std::make_shared<QMBCMenuData>();
                group->m_nType = kPopMenuType;
                group->m_strName = parsed.name;
                for (const std::string& item : parsed.items) group->AppendMenu(0, nextID--, item);
                menu.AppendMenuSubMenu(kPopMenuType, group, parsed.name);
            }
        }
    }
    if (!szName) {
        if (bFlush && m_SysBlockDelegate) m_SysBlockDelegate->showSysBlockMenu(&menu, true);
        return m_pSysBlockMenu;
    }
    if (menu.GetCount() == 0) return nullptr;
    if (menu.m_strName == szName) return m_pSysBlockMenu;
    // The first group with this name wins when names repeat. IsPopMenu() passes over plain entries
    // such as the update command, which have no submenu to return.
    for (const auto& item : menu.m_ayMenuInfo)
        if (item->IsPopMenu() && item->m_strName == szName) return item->GetPopMenu();
    return nullptr;
}

// ---- Server files ----

std::unique_ptr<char[]> QMBCDealInitStock::OrvRequestFile(const char* szName, std::uint8_t nPacketIndex,
                                                          std::int32_t& lRetLen, bool nForce, std::uint32_t nCRC) {
    lRetLen = 0;
    if (!szName || !*szName) return nullptr;
    std::unique_ptr<char[]> packet(new (std::nothrow) char[kFileRequestBytes]());
    if (!packet) return nullptr;
    ByteWriter writer(packet.get(), kFileRequestBytes);
    writer.writeU16(HQ_SERVER_FILE);
    writer.writeU8(nPacketIndex);
    writer.writeU8(0);
    writer.writeI32(0);
    writer.writeZeros(sizeof(HSPrivateKey));
    writer.writeI16(kFileRequestCodeCount);
    writer.writeU16(0);
    writer.writeU32(nCRC);
    // The sequential writer has stopped at offset 24 after the CRC, so this word gets its own
    // writer at 32. A forced request leaves 0 there and a normal one puts 1; bytes not written
    // stay zero from the allocation.
    ByteWriter notForced(packet.get() + kFileRequestNotForced, 4);
    notForced.writeU32(nForce ? 0 : 1);
    // A longer name is cut at 192 bytes and then has no terminator inside its field. The field
    // ends at 228 + 192 = 420, still within the 436-byte packet.
    std::memcpy(packet.get() + kFileRequestName, szName, strnlen(szName, kFileRequestNameBytes));
    lRetLen = static_cast<std::int32_t>(kFileRequestBytes);
    return packet;
}

void QMBCDealInitStock::RequestFundComClass(bool nForce) {
    std::int32_t length = 0;
    // The CRC describes the copy in the setting folder. A bundled copy is not looked at, so a
    // client that has nothing but the bundled file sends 0.
    std::unique_ptr<char[]> packet = OrvRequestFile(kFundComClassName, QMBPacketIndex(1), length, nForce,
                                                    GetServerFileCRC(kFundComClassName));
    if (packet) SendToManager(packet.get(), length);
}

std::uint32_t QMBCDealInitStock::GetServerFileCRC(const char* szName) {
    if (!szName || !*szName || !plainName(szName, "server file")) return 0;
    std::string data;
    std::uint32_t crc = 0;
    return readServerFileAt(settingFolder() + szName, data, &crc) == StoredFile::Valid ? crc : 0;
}

// Turns an answer into a stored file: the 400-byte head followed by the data, so 1000 data bytes
// give a file of 1400. It patches two head words inside pData itself, so the caller's buffer is
// changed even when a later step returns false.
bool QMBCDealInitStock::WriteServerFile(char* pData, std::int32_t nLen) {
    if (!pData || nLen <= 0) return false;
    const std::optional<QuoteAnswerHead> head = ReadQuoteAnswerHead(QuoteAnswerBytes(pData, nLen));
    if (!head || (head->type != HQ_SERVER_FILE && head->type != HQ_CURRENT_FINANCE)) return false;
    const std::uint16_t type = head->type;
    ByteReader reader(pData, static_cast<std::size_t>(nLen));
    reader.seek(kFileAnswerLength);
    const std::uint32_t length = reader.readU32();
    // A length word that can be read at 416 proves that at least 420 bytes are present, which
    // covers the head and the name field used below.
    if (!reader.ok() || !reader.has(length)) {
        QMBCMacFilePath::WriteLog("server file answer of " + std::to_string(nLen) + " bytes dropped: its data is not all there");
        return false;
    }
    // Must run before the head is copied into the file. The words at answer offsets 20 and 24
    // become bytes 4 and 8 of the stored file, the second carrying the data length that the file
    // would otherwise lack.
    ByteWriter words(pData + kFileHeadOffset + kHeadWordZero, 8);
    words.writeU32(0);
    words.writeU32(length);
    // A current finance answer is stored under a fixed name whatever its name field holds, because
    // dealCurrentFinanceData looks for exactly that file.
    const std::string name = type == HQ_CURRENT_FINANCE
                                 ? std::string(kCurFinanceName)
                                 : std::string(boundedCString(pData + kFileAnswerName, kFileAnswerNameBytes));
    if (name.empty() || !plainName(name, "server file")) return false;
    if (length == 0) {  // nothing new: the stored copy stays
        std::string held;
        // An answer without data counts as success just when a stored copy exists and parses.
        // Unlike the block file case, true here means that the file is usable, not that it is new.
        return readServerFileAt(settingFolder() + name, held, nullptr) == StoredFile::Valid;
    }
    std::string file(pData + kFileHeadOffset, kFileHeadBytes);
    file.append(pData + kFileAnswerData, length);
    if (!writeWhole(settingFolder() + name, file)) {
        QMBCMacFilePath::WriteLog("server file could not be written");
        return false;
    }
    return true;
}

// Prefers the downloaded copy and falls back to the bundled one when it is missing or damaged;
// both must have the stored head format. nLen is -1 on failure, and may be 0 with a non-null
// result when the file has a head but no data.
std::unique_ptr<char[]> QMBCDealInitStock::ReadServerFile(std::int32_t& nLen, const char* szName) {
    nLen = -1;
    if (!szName || !*szName || !plainName(szName, "server file")) return nullptr;
    std::string data;
    StoredFile stored = readServerFileAt(settingFolder() + szName, data, nullptr);
    if (stored == StoredFile::Invalid)
        QMBCMacFilePath::WriteLog("stored server file ignored: its head does not match its size");
    if (stored != StoredFile::Valid) stored = readServerFileAt(bundleFile(szName), data, nullptr);
    if (stored != StoredFile::Valid) return nullptr;
    // The extra zero byte lets the caller use the result as a C string; nLen does not count it.
    std::unique_ptr<char[]> copy(new (std::nothrow) char[data.size() + 1]());
    if (!copy) return nullptr;
    std::memcpy(copy.get(), data.data(), data.size());
    nLen = static_cast<std::int32_t>(data.size());
    return copy;
}

std::unique_ptr<char[]> QMBCDealInitStock::GetFundComClassData(std::int32_t& nLen) const {
    return ReadServerFile(nLen, kFundComClassName);
}

void QMBCDealInitStock::setDownfileDelegate(QMBDownFileDelegate* pDelegate, QMBDownFileAction action) {
    m_delegate = pDelegate;
    // Clearing the delegate clears the action too, so no member pointer is left over for a page
    // registered later.
    m_action = pDelegate ? action : nullptr;
}

void QMBCDealInitStock::onServerFileStored() {
    OrvMsgBox("下载文件完成⋯⋯");
    if (!m_delegate || !m_action) return;
    // The page may leave before the timer fires: look it up then.
    m_serverFileTimer.start(kServerFileCallbackSeconds, false, [this] {
        // Both members are read when the timer fires, so a setDownfileDelegate call during the
        // wait decides which page is called, or that none is.
        if (QMBDownFileDelegate* page = m_delegate.get(); page && m_action) (page->*m_action)();
    });
}

// ---- Current finance ----

void QMBCDealInitStock::RequestCurrentFinance(std::int32_t nArgument) {
    std::unique_ptr<char[]> packet(new (std::nothrow) char[sizeof(AskData)]());
    if (!packet) return;
    ByteWriter writer(packet.get(), sizeof(AskData));
    writer.writeU16(kCurrentFinanceRequest);
    writer.writeU8(QMBPacketIndex(1));
    writer.writeU8(0);
    writer.writeI32(0);
    writer.writeZeros(sizeof(HSPrivateKey));
    writer.writeI16(1);
    writer.writeU16(0);
    writer.writeI32(nArgument);
    SendToManager(packet.get(), static_cast<std::int32_t>(sizeof(AskData)));
}

// Rebuilds both finance tables from the stored file or, failing that, the bundled one. They are
// emptied first, so after a failure GetCurrentFinance finds nothing instead of serving old values.
void QMBCDealInitStock::dealCurrentFinanceData() {
    m_pAyCurrentFinance.clear();
    m_pFxj.clear();
    std::string data;
    const StoredFile stored = readServerFileAt(settingFolder() + kCurFinanceName, data, nullptr);
    if (stored == StoredFile::Invalid) {
        QMBCMacFilePath::WriteLog("curfinance.ini ignored: its head does not match its size");
        // The flag is set before sending, so a copy that arrives damaged again does not start an
        // endless round of requests while the flag stays set.
        if (!m_bFinanceRerequested) {
            m_bFinanceRerequested = true;
            RequestCurrentFinance(0);
        }
    }
    if (stored != StoredFile::Valid) {
        std::int32_t length = 0;
        std::unique_ptr<char[]> bundled = ReadServerFile(length, kCurFinanceName);
        if (!bundled) return;
        data.assign(bundled.get(), static_cast<std::size_t>(length));
    }
    std::optional<CurrentFinanceTable> table = ParseCurrentFinance(data);
    if (!table) {
        QMBCMacFilePath::WriteLog("current finance of " + std::to_string(data.size()) + " bytes is not whole records");
        return;
    }
    // The two tables belong together: byCode holds positions in slots, which GetCurrentFinance
    // uses as indexes without a range check. Replace both or neither.
    m_pFxj = std::move(table->slots);
    m_pAyCurrentFinance = std::move(table->byCode);
}

// Looks up one finance column for a stock. It accepts types whose top four bits are 1 and which
// are not index markets; fValue is 0 whenever the result is false.
bool QMBCDealInitStock::GetCurrentFinance(const CodeInfo* pCode, std::int32_t nColumnID, float& fValue) const {
    fValue = 0;
    if (!pCode) return false;
    const std::uint16_t type = pCode->m_cCodeType;
    if ((type & 0xF000) != 0x1000 || QMBIsIndexMarket(type)) return false;
    // The column is exchanged before the index lookup, so for types ending in 2 a request for
    // column 11157 reads the value of 11155.
    if (nColumnID == kColumnShareCapital && (type & 0x000F) == 2) nColumnID = kColumnShareCapitalB;
    const int k = QMBFinanceData::GetDataIndex(nColumnID);
    if (k < 0) return false;
    const auto it = m_pAyCurrentFinance.find(std::string(QMBCodeText(*pCode)));
    if (it == m_pAyCurrentFinance.end()) return false;
    ByteReader reader(m_pFxj[static_cast<std::size_t>(it->second)].m_cData, sizeof(FxjCaiWu));
    // Values are 4-byte floats after 12 leading bytes, so k = 3 reads at 12 + 4 * 3 = 24. The
    // reader is bounded by the record size, and an index past its end shows up in ok() below.
    reader.seek(kFinanceValuesOffset + 4 * static_cast<std::size_t>(k));
    const float value = reader.readF32();
    if (!reader.ok()) return false;
    // The stored value is scaled on the way out: 1.25 in the file is returned as 125.
    fValue = value * kFinanceScale;
    return true;
}
