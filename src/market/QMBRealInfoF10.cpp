/*
 * Requests the title list or one text of a stock's company data and turns the GBK answers into
 * UTF-8 for the screen. RequestData picks the request by m_bRequestContent, both kinds leave
 * through send, and OnUpdateData hands the answer to a handler by its type. Each handler replaces
 * the held titles or text and then posts the address of that member, not a copy. The receiver
 * therefore sees later changes, and the object must outlive any use of the pointer.
 */
#include "market/QMBRealInfoF10.h"

#include "core/ByteReader.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "market/QMBCMsgWnd.h"
#include "market/QuoteAnswers.h"
#include "market/QuoteRecords.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>

namespace {

constexpr std::size_t kItemsAt = 28;
constexpr std::size_t kItemBytes = 260;
constexpr std::size_t kTitleAt = 4;
constexpr std::size_t kTitleShown = 64;
constexpr int kChartDataF10 = 11;

constexpr std::string_view kUndecoded = "\xEF\xBF\xBD";  // U+FFFD

// GBK text as UTF-8 appended to the buffer, for the user to read: what does
// not decode shows as U+FFFD and the rest is kept. A last byte that does not
// decode on its own is the first of a character cut by the end, and dropped.
void appendGbk(std::span<const char> bytes, QMBCHqDataBuffer* buffer) {
    // The text ends at the first zero byte or at the end of the field, so a field filled to its
    // last byte is not read past.
    const auto length = static_cast<int>(strnlen(bytes.data(), bytes.size()));
    if (length == 0) return;
    std::string text = ChangeGBKToUTF8Lenient(bytes.data(), length);
    // Decodes again without the last byte and compares. With 63 ASCII bytes and one lead byte the
    // full text is 63 + 3 = 66 bytes and the shorter one 63, so the mark came from the cut byte
    // alone and goes. A mark with another cause fails the comparison and stays.
    if (length > 1 && text.ends_with(kUndecoded)) {
        std::string shorter = ChangeGBKToUTF8Lenient(bytes.data(), length - 1);
        if (text.size() == shorter.size() + kUndecoded.size() && text.starts_with(shorter)) text = std::move(shorter);
    }
    buffer->AddStr(text.c_str());
}

}  // namespace

QMBRealInfoF10::QMBRealInfoF10(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd) : QMBCBase(rect, pMsgWnd, nullptr) {}

QMBRealInfoF10::~QMBRealInfoF10() { Delete(); }

void QMBRealInfoF10::Delete() {
    m_ayRealInfoList.clear();
    m_strRealInfoContent.Empty();
}

void QMBRealInfoF10::SetStock(const StockUserInfo* pStock) {
    if (!pStock) return;
    // Cleared even when the code is the same, so setting a stock again drops what was loaded for
    // it.
    m_ayRealInfoList.clear();
    m_strRealInfoContent.Empty();
    if (!QMBSameCodeInfo(pStock->m_ciStockCode, m_pStock.m_ciStockCode)) m_pStock = *pStock;
}

void QMBRealInfoF10::SetCurrentStock(const StockUserInfo* pStock) {
    // Unlike SetStock this replaces the stock even for an equal code and keeps the titles and the
    // text.
    if (pStock) m_pStock = *pStock;
}

// The stock passed in is the one asked for; a null one sends nothing, as m_pStock is not used in
// its place.
void QMBRealInfoF10::RequestData(const StockUserInfo* pStock) {
    if (!m_bRequestContent) {
        RequestRealInfoListData(pStock);
        return;
    }
    if (m_nContentIndex < 0) m_nContentIndex = 0;
    RequestInfoContentData(m_nContentIndex, pStock);
}

void QMBRealInfoF10::RequestRealInfoListData(const StockUserInfo* pStock) {
    if (pStock) send(HQ_REALINFO_LIST, CodeInfo{}, *pStock);
}

void QMBRealInfoF10::RequestInfoContentData(int nIndex, const StockUserInfo* pStock) {
    if (!pStock || nIndex < 0) return;
    // The title index travels in the first four bytes of an otherwise zero code: title 3 goes out
    // as 03 00 00 00.
    CodeInfo titleIndex{};
    const std::int32_t index = nIndex;
    std::memcpy(&titleIndex, &index, sizeof index);  // little-endian, as on the wire
    send(HQ_REALINFO_CONTENT, titleIndex, *pStock);
}

void QMBRealInfoF10::send(std::uint16_t nType, const CodeInfo& privateKey, const StockUserInfo& stock) {
    if (!m_pMsgWnd) return;
    if (!m_pMsgWnd->ShowSplit() && m_pMsgWnd->IsCanSendPush()) m_pMsgWnd->SendEmptyAutoPush();
    std::int32_t length = 0;
    const std::unique_ptr<char[]> packet =
        QMBOneCodeRequest(nType, QMBPacketIndex(1), GetKey(), privateKey, 1, 0, stock.m_ciStockCode, length);
    if (packet && m_pMsgWnd->SendData(packet.get(), length) == 1) m_pMsgWnd->StarProcess();
}

// ---- Answers ----

void QMBRealInfoF10::OnUpdateData(const char* pData, std::int32_t nLen) {
    const std::optional<QuoteAnswerHead> head = ReadQuoteAnswerHead(QuoteAnswerBytes(pData, nLen));
    if (!head) return;
    switch (head->type) {
    case HQ_NO_DATA:
        onNoData();
        break;
    case HQ_REALINFO_LIST:
        onTitleList(pData, nLen);
        break;
    case HQ_REALINFO_CONTENT:
        onContent(pData, nLen);
        break;
    default:
        break;
    }
}

void QMBRealInfoF10::onNoData() {
    // The flag decides which request the empty answer belongs to, so it must not change between a
    // request and its answer.
    if (m_bRequestContent) {
        m_strRealInfoContent.Empty();
        // The text becomes one space rather than empty, and the 1 posted with it is its length.
        m_strRealInfoContent.CopyStr(" ");
        if (m_pMsgWnd) m_pMsgWnd->OnBackMsg(MSG_F10_CONTENT, platform::MsgParam(&m_strRealInfoContent), 1);
        return;
    }
    m_ayRealInfoList.clear();
    if (m_pMsgWnd) m_pMsgWnd->OnBackMsg(MSG_F10_LIST, platform::MsgParam(&m_ayRealInfoList), 0);
}

void QMBRealInfoF10::onTitleList(const char* pData, std::int32_t nLen) {
    m_ayRealInfoList.clear();
    ByteReader reader(pData, static_cast<std::size_t>(nLen));
    reader.seek(kQuoteCountAt);
    const std::int32_t claimed = std::max<std::int32_t>(reader.readI32(), 0);
    // The test comes first because the subtraction is unsigned and would wrap for an answer
    // shorter than 28 bytes. With 648 bytes, 620 / 260 = 2 whole items are present, so an
    // announced 5 is cut to 2.
    const std::size_t present = nLen > static_cast<std::int32_t>(kItemsAt) ? (nLen - kItemsAt) / kItemBytes : 0;
    const auto count = static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(claimed), present));
    if (count < claimed)
        QMBCMacFilePath::WriteLog("company data titles cut: " + std::to_string(claimed) + " announced, " +
                                  std::to_string(count) + " arrived");
    reader.seek(kItemsAt);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t time = reader.readI32();
        const std::span<const char> title = reader.readBytes(kItemBytes - kTitleAt);
        // The item has been read in full by now, so skipping an untitled one leaves the reader at
        // the start of the next.
        if (!reader.ok() || title.empty() || title[0] == '\0') continue;
        // The time is hhmmss as a number: 93015 gives 93015 / 10000 = 9 and 3015 / 100 = 30, shown
        // as "09:30 ".
        QMBCHqDataBuffer entry(QMBFormatText("%02d:%02d ", time / 10000, time % 10000 / 100).c_str());
        // Only 64 of the 256 title bytes are used; the cut may split a two-byte character, which
        // appendGbk handles.
        appendGbk(title.first(kTitleShown), &entry);
        m_ayRealInfoList.push_back(std::move(entry));
    }
    if (!m_pMsgWnd) return;
    m_pMsgWnd->OnBackMsg(MSG_CHART_DATA, kChartDataF10, 0);
    // The count is of items read; untitled ones were skipped, so the list itself can be shorter.
    m_pMsgWnd->OnBackMsg(MSG_F10_LIST, platform::MsgParam(&m_ayRealInfoList), count);
}

void QMBRealInfoF10::onContent(const char* pData, std::int32_t nLen) {
    m_strRealInfoContent.Empty();
    ByteReader reader(pData, static_cast<std::size_t>(nLen));
    reader.seek(kQuoteCountAt);
    const std::int32_t claimed = std::max<std::int32_t>(reader.readI32(), 0);
    const std::int32_t present = std::max<std::int32_t>(nLen - static_cast<std::int32_t>(kQuoteItemsAt), 0);
    const std::int32_t length = std::min(claimed, present);
    if (length < claimed)
        QMBCMacFilePath::WriteLog("company data text cut: " + std::to_string(claimed) + " bytes announced, " +
                                  std::to_string(length) + " arrived");
    // With nothing to decode the text stays empty, yet the message below still goes out with
    // length 0.
    if (length > 0)
        appendGbk(std::span<const char>(pData + kQuoteItemsAt, static_cast<std::size_t>(length)), &m_strRealInfoContent);
    // The length counts the GBK bytes taken from the answer, not the UTF-8 bytes held.
    if (m_pMsgWnd) m_pMsgWnd->OnBackMsg(MSG_F10_CONTENT, platform::MsgParam(&m_strRealInfoContent), length);
}
