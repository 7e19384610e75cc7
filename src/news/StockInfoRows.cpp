/*
 * Converts a reply's grid rows into list items and an item's text back into column texts.
 * ReplyItems checks each row against the needs of the heading count and packs its cells into one
 * string of six slots. ShownColumns splits that string again and picks the slots for the columns.
 * The two must agree on the slot order and should be given the same heading count, since that
 * count decides which slots are filled and which are read.
 */
#include "news/StockInfoRows.h"

#include "comm/QMBCInfoBase.h"
#include "comm/QMBCJyDataParse.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextValue.h"
#include "platform/TextCodec.h"

#include <optional>
#include <string_view>
#include <vector>

namespace stockinfo {
namespace {

constexpr std::size_t kSlots = 6;
// The order in which the slots are written to the item's text. ShownColumns reads them by plain
// numbers, p[0] for the title up to p[5] for the target price, so a change here must be made there
// too.
enum Slot { kSlotTitle, kSlotTime, kSlotGrade, kSlotIndustry, kSlotMechanism, kSlotTargetPrice };
constexpr std::string_view kFullWidthColon = "：";

// A reply value or cell as UTF-8; "" when empty or not GBK.
std::string rowCellText(const QMBCHqDataBuffer& cell) {
    const std::string_view raw = QMBBufferText(cell);
    if (raw.empty()) return {};
    return platform::gb18030ToUtf8(raw).value_or(std::string());
}

// A cell only shown: what does not decode shows as U+FFFD. The id goes back
// to the server and stays strict.
std::string rowShownText(const QMBCHqDataBuffer& cell) {
    const std::string_view raw = QMBBufferText(cell);
    if (raw.empty()) return {};
    return platform::gb18030ToUtf8Lenient(raw);
}

// The result has at least one part, even for an empty text, so p[0] can be read without a check. A
// separator at the end adds an empty last part: six slots each followed by "|" split into seven
// parts.
std::vector<std::string> splitRowText(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string_view::npos; from = at + separator.size())
        parts.emplace_back(text.substr(from, at - from));
    parts.emplace_back(text.substr(from));
    return parts;
}

// The least cells of a row and the last of cells 1 on that must not be
// empty, by the heading count.
struct RowNeeds {
    std::size_t cells;
    std::size_t lastFilled;
};
// With 4 headings a row must have 7 cells, of which cells 1 to 4 must hold text; the cells after
// that may be empty. A count outside 2 to 6 has no entry.
std::optional<RowNeeds> rowNeeds(int nHeads) {
    switch (nHeads) {
        case 2:
        case 3: return RowNeeds{3, 2};
        case 4: return RowNeeds{7, 4};
        case 5:
        case 6: return RowNeeds{7, 5};
        default: return std::nullopt;
    }
}

}  // namespace

void ReplyItems(QMBImforItemArray& items, const QMBCJyDataParse& reply, int nHeads, QMBCInfoBase* pInfoBase) {
    // Cleared before anything else, so an error or an unsupported heading count does not leave old
    // rows behind.
    items.clear();
    if (reply.GetErrorNo() < 0) {
        auto error = std::make_shared<QMBImforItem>();
        if (const auto message = reply.GetByName("ErrorMessage")) error->m_newscontent = rowShownText(*message);
        error->m_nIsIndex = -1;
        items.push_back(std::move(error));
        return;
    }
    // Read before the heading count is checked, so the total is updated even when no rows are
    // taken.
    if (const auto maxCount = reply.GetByName("MaxCount"); maxCount && pInfoBase)
        pInfoBase->m_nHaveMax = QMBTextIntValue(QMBBufferText(*maxCount));

    const std::optional<RowNeeds> needs = rowNeeds(nHeads);
    if (!needs) return;
    for (const QMBJyGridRow& row : reply.m_ayRetGrid) {
        if (row.size() < needs->cells) continue;
        // The strict decoding gives "" for an id that is not GBK, and the row is then dropped
        // instead of carrying an altered id.
        const std::string id = rowCellText(row[0]);
        if (id.empty()) continue;
        // Cell 0 is the id and stays unused here, so that the indices match those of the row.
        std::vector<std::string> cells(needs->lastFilled + 1);
        bool complete = true;
        for (std::size_t c = 1; c <= needs->lastFilled; ++c) {
            cells[c] = rowShownText(row[c]);
            if (cells[c].empty()) complete = false;
        }
        if (!complete) continue;
        std::array<std::string, kSlots> slots;
        slots[kSlotTitle] = cells[1];
        slots[kSlotTime] = cells[2];
        if (nHeads == 4) {
            slots[kSlotIndustry] = cells[3];
            slots[kSlotMechanism] = cells[4];
        } else if (nHeads >= 5) {
            slots[kSlotGrade] = cells[3];
            slots[kSlotMechanism] = cells[4];
            slots[kSlotTargetPrice] = cells[5];
        }
        auto item = std::make_shared<QMBImforItem>();
        item->m_nIndex.CopyStr(id.c_str());
        item->m_nIsIndex = 0;
        for (const std::string& slot : slots) item->m_newscontent.append(slot).append("|");
        items.push_back(std::move(item));
    }
}

ColumnTexts ShownColumns(const std::string& text, int nHeads) {
    ColumnTexts shown;
    const std::vector<std::string> p = splitRowText(text, "|");
    switch (nHeads) {
        case 2:
            shown[kTitle] = p[0];
            if (p.size() > 1) shown[kTime] = p[1];
            break;
        case 3: {
            if (p.size() < 2) break;
            // The part before the full-width colon is the institution and the part after it the
            // title: "M：T" shows M and T in their own columns. Without the colon the whole slot is
            // the title.
            const std::vector<std::string> pieces = splitRowText(p[0], kFullWidthColon);
            if (pieces.size() >= 2) {
                shown[kTitle] = pieces[1];
                shown[kMechanism] = pieces[0];
            } else {
                shown[kTitle] = p[0];
            }
            shown[kTime] = p[1];
            break;
        }
        case 4:
            // A text without the slots, such as an error message, is shown whole in the title
            // column.
            if (p.size() < 5) {
                shown[kTitle] = text;
                break;
            }
            shown[kTitle] = p[0];
            shown[kIndustry] = p[3];
            shown[kMechanism] = p[4];
            shown[kTime] = p[1];
            break;
        case 5:
        case 6:
            if (p.size() < 6) {
                shown[kTitle] = text;
                break;
            }
            shown[kTitle] = p[0];
            shown[kGrade] = p[2];
            shown[kTargetPrice] = p[5];
            shown[kMechanism] = p[4];
            shown[kTime] = p[1];
            if (nHeads == 6) {
                // This is the ASCII colon, unlike the full-width one above. "N:T" gives the stock
                // name N while the title keeps "N:T"; without a colon the name stays empty.
                const std::size_t colon = p[0].find(':');
                if (colon != std::string::npos) shown[kStockName] = p[0].substr(0, colon);
            }
            break;
        default: break;
    }
    return shown;
}

}  // namespace stockinfo
