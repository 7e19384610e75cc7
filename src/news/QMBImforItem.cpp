/*
 * Turns the grid of an information-list reply into list items and answers simple questions about
 * them. GetDataArray first deals with an error reply, then stores the total count, then makes at
 * most one item per grid row, with the variant's switches deciding which row shapes and cells
 * count. Cells are decoded by one of two helpers: strictly when the value is used as data,
 * leniently when it is only shown.
 */
#include "news/QMBImforItem.h"

#include "comm/QMBCInfoBase.h"
#include "comm/QMBCJyDataParse.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextValue.h"
#include "platform/TextCodec.h"

#include <cstring>
#include <string_view>

namespace {

// Cell positions within a grid row. A position may only be read after the row's size has been
// compared, because rows come in several lengths.
constexpr std::size_t kCellId = 0, kCellTitle = 1, kCellNodeFlag = 4, kCellSubCount = 5, kCellFileType = 6,
                      kCellFileName = 7, kCellInfoUID = 8;
constexpr std::size_t kRowCells = 5, kRowCellsWithFile = 8, kShortRowCells = 2;
constexpr std::string_view kTitleSeparator = ")(";

// A reply value or cell as UTF-8; "" when empty or not GBK.
std::string replyCellText(const QMBCHqDataBuffer& cell) {
    const std::string_view raw = QMBBufferText(cell);
    if (raw.empty()) return {};
    return platform::gb18030ToUtf8(raw).value_or(std::string());
}

// A cell only shown (title, message, child count): what does not decode
// shows as U+FFFD. Ids, types, file names and uids go back to the server.
std::string shownCellText(const QMBCHqDataBuffer& cell) {
    const std::string_view raw = QMBBufferText(cell);
    if (raw.empty()) return {};
    return platform::gb18030ToUtf8Lenient(raw);
}

void removeEvery(std::string& text, std::string_view piece) {
    // An empty piece would be found at the same place again and again, and the loop would never
    // end.
    if (piece.empty()) return;
    std::string kept;
    std::size_t from = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, from)) {
        kept.append(text, from, at - from);
        from = at + piece.size();
    }
    // The text is scanned once, and what closes up after a removal is not looked at again: taking
    // "ab" out of "aabb" leaves "ab".
    kept.append(text, from, std::string::npos);
    text = std::move(kept);
}

// "prefix)(title)(suffix" keeps "title"; a title without two separate
// separators with something between them stays whole.
void cutLinkTitle(std::string& title) {
    const std::size_t first = title.find(kTitleSeparator);
    if (first == std::string::npos) return;
    const std::size_t last = title.rfind(kTitleSeparator);
    const std::size_t begin = first + kTitleSeparator.size();
    // For "a)(bc)(d" first is 1, last is 5 and begin is 3, which keeps "bc". With a single
    // separator last equals first and lies before begin, so the title stays whole.
    if (last <= begin) return;
    title = title.substr(begin, last - begin);
}

bool fileTypeIs(const QMBCHqDataBuffer& type, std::string_view letter) {
    const std::string_view text = QMBBufferText(type);
    return !text.empty() && QMBEqualNoCaseAscii(text, letter);
}

}  // namespace

bool QMBImforItem::IsOpenURL() const { return fileTypeIs(m_nsFileType, "U"); }

bool QMBImforItem::IsShowStock() const { return fileTypeIs(m_nsFileType, "T"); }

bool QMBImforItem::NeedDownloadFile() const { return !QMBBufferText(m_nsFileName).empty(); }

std::string QMBImforItem::GetInfoUID() const { return std::string(QMBBufferText(m_nsInfoUID)); }

bool QMBImforItem::IsInfoUID(const char* szUID) const {
    const std::string_view uid = QMBBufferText(m_nsInfoUID);
    if (!szUID || !*szUID || uid.empty()) return false;
    // Compares only as many bytes as the stored uid has, so szUID may be longer: a stored "12"
    // accepts "1234", but a stored "1234" refuses "12".
    return std::strncmp(szUID, uid.data(), uid.size()) == 0;
}

void QMBImforItem::GetDataArray(QMBImforItemArray& items, const QMBCJyDataParse& reply, QMBCInfoBase* pInfoBase,
                                const QMBImforListVariant& variant) {
    items.clear();
    // A failed reply gives exactly one item, marked by the index value -1 and carrying the message
    // as its title. The caller's maximum count is left as it was.
    if (reply.GetErrorNo() < 0) {
        auto error = std::make_shared<QMBImforItem>();
        if (const auto message = reply.GetByName("ErrorMessage")) error->m_newscontent = shownCellText(*message);
        error->m_nIsIndex = -1;
        items.push_back(std::move(error));
        return;
    }
    if (const auto maxCount = reply.GetByName("MaxCount"); maxCount && pInfoBase) {
        const std::string_view total = QMBBufferText(*maxCount);
        // Unless the variant forbids it, a MaxCount that is present but empty also overwrites the
        // stored count.
        if (!total.empty() || !variant.m_bMaxCountOnlyWhenSet) pInfoBase->m_nHaveMax = QMBTextIntValue(total);
    }

    for (const QMBJyGridRow& row : reply.m_ayRetGrid) {
        const std::size_t cells = row.size();
        // Rows of two to four cells have no flag cell, so only the id and title are read. The id
        // also serves as the info uid when the variant uses uids.
        if (variant.m_bShortRows && cells >= kShortRowCells && cells < kRowCells) {
            const std::string id = replyCellText(row[kCellId]);
            std::string title = shownCellText(row[kCellTitle]);
            if (id.empty() || title.empty()) continue;
            auto node = std::make_shared<QMBImforItem>();
            node->m_nIndex.CopyStr(id.c_str());
            node->m_newscontent = std::move(title);
            if (variant.m_bNoFlagIsArticle) node->m_nIsIndex = 0;
            if (variant.m_bInfoUID) node->m_nsInfoUID.CopyStr(id.c_str());
            items.push_back(std::move(node));
            continue;
        }
        if (cells < kRowCells) continue;
        const std::string id = replyCellText(row[kCellId]);
        std::string title = shownCellText(row[kCellTitle]);
        const std::string flag = replyCellText(row[kCellNodeFlag]);
        // Rows without an id or title are dropped, as are rows without a flag unless the variant
        // takes those as articles. An item's position can therefore differ from its grid row.
        if (id.empty() || title.empty() || (flag.empty() && !variant.m_bNoFlagIsArticle)) continue;

        auto item = std::make_shared<QMBImforItem>();
        item->m_nIndex.CopyStr(id.c_str());
        item->m_nIsIndex = flag.empty() ? 0 : QMBTextIntValue(flag);
        // A non-zero flag marks an entry with a child count. The count is shown separately, so its
        // text is taken out of the title: "News(12)" with the count "(12)" becomes "News".
        if (item->m_nIsIndex != 0 && cells > kCellSubCount) {
            item->m_newsSubCount = shownCellText(row[kCellSubCount]);
            removeEvery(title, item->m_newsSubCount);
        }
        if (variant.m_bFileCells && cells >= kRowCellsWithFile) {
            item->m_nsFileType.CopyStr(replyCellText(row[kCellFileType]).c_str());
            item->m_nsFileName.CopyStr(replyCellText(row[kCellFileName]).c_str());
            // Both tests read the file type stored just above, so they must come after it.
            if (item->IsOpenURL() || item->IsShowStock()) cutLinkTitle(title);
        }
        // Needs a ninth cell, and does not depend on the file cells being in use.
        if (variant.m_bInfoUID && cells > kCellInfoUID)
            item->m_nsInfoUID.CopyStr(replyCellText(row[kCellInfoUID]).c_str());
        // The title is moved in last because the steps above may still shorten it.
        item->m_newscontent = std::move(title);
        items.push_back(std::move(item));
    }
}

// The returned pointer is borrowed: it does not keep the item alive once the array lets go of it.
const QMBImforItem* QMBImforItemAt(const QMBImforItemArray* items, int index) {
    if (!items || index < 0 || static_cast<std::size_t>(index) >= items->size()) return nullptr;
    return (*items)[static_cast<std::size_t>(index)].get();
}
