/*
 * Stores the text, colour and change flag of a table's cells in one flat array, row after row.
 * InitSize and SetSize set the dimensions, and the accessors reach a cell through GetDataAt, which
 * yields null outside them, so such calls do nothing or return a default. Text is cut and
 * zero-padded by the two ReportContent functions, and that padding is what lets cells be compared
 * byte by byte.
 */
#include "market/QMBUserReportGridData.h"

#include "core/QMBCMacFilePath.h"

#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace {

constexpr std::size_t kCellTextBytes = sizeof(ReportContent::m_szText) - 1;

// How many of the text's bytes a cell keeps: at most 31, ending on a whole
// UTF-8 character.
std::size_t storedLength(const char* text) {
    // Looks at one byte more than fits, enough to tell a text that fits from one that must be cut.
    const std::size_t length = strnlen(text, kCellTextBytes + 1);
    if (length <= kCellTextBytes) return length;
    // Eleven three-byte characters make 33 bytes: byte 31 is inside the last character, so the end
    // moves back to 30 and ten whole characters stay.
    std::size_t end = kCellTextBytes;
    // Back off over continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end;
}

// The colour becomes 0 here, not the -1 of a fresh cell; callers that want -1 set it afterwards.
void clearCell(ReportContent& cell) { std::memset(&cell, 0, sizeof cell); }

// Gives null for a count outside 1 to the int32 maximum as well as when memory runs out, so
// callers test only the pointer.
std::unique_ptr<ReportContent[]> newCells(std::int64_t count) {
    if (count <= 0 || count > std::numeric_limits<std::int32_t>::max()) return nullptr;
    return std::unique_ptr<ReportContent[]>(new (std::nothrow) ReportContent[static_cast<std::size_t>(count)]());
}

}  // namespace

// Null text empties the cell. The text must not point into the same cell, as the field is zeroed
// before the copy.
void ReportContentSetChar(ReportContent* pCell, const char* text) {
    if (!pCell) return;
    std::memset(pCell->m_szText, 0, sizeof pCell->m_szText);
    if (text) std::memcpy(pCell->m_szText, text, storedLength(text));
}

void ReportContentSetAndCmpChar(ReportContent* pCell, const char* text) {
    if (!pCell) return;
    // Compared as the cell would keep it, so that a long text stored twice
    // does not count as a change.
    char stored[sizeof pCell->m_szText] = {};
    if (text) std::memcpy(stored, text, storedLength(text));
    // The first text put into an empty cell is not a change; emptying a filled cell is.
    pCell->m_bChanged = pCell->m_szText[0] != '\0' && std::memcmp(pCell->m_szText, stored, sizeof stored) != 0;
    std::memcpy(pCell->m_szText, stored, sizeof stored);
}

void QMBUserReportGridData::Empty() {
    m_pData.reset();
    m_nRow = 0;
    m_nCol = 0;
    m_nMaxSize = 0;
}

// Drops the old cells before allocating, so a failure leaves an empty grid, whereas SetSize keeps
// the old one.
void QMBUserReportGridData::InitSize(std::int32_t nRow, std::int32_t nCol) {
    if (nRow <= 0 || nCol <= 0) return;
    Empty();
    const std::int64_t count = std::int64_t(nRow) * nCol;
    m_pData = newCells(count);
    if (!m_pData) {
        QMBCMacFilePath::WriteLog("report grid of " + std::to_string(count) + " cells refused: no memory");
        return;
    }
    m_nRow = nRow;
    m_nCol = nCol;
    m_nMaxSize = static_cast<std::int32_t>(count);
    for (std::int32_t i = 0; i < m_nMaxSize; ++i) m_pData[i].m_lColor = -1;
}

void QMBUserReportGridData::SetSize(std::int32_t nRow, std::int32_t nCol) {
    if (nRow <= 0 || nCol <= 0) return;
    const std::int64_t count = std::int64_t(nRow) * nCol;
    // The array only grows: going from 10 cells to 2 x 4 keeps room for 10.
    if (count > m_nMaxSize || !m_pData) {
        std::unique_ptr<ReportContent[]> grown = newCells(count);
        if (!grown) {
            QMBCMacFilePath::WriteLog("report grid of " + std::to_string(count) + " cells refused: no memory");
            return;
        }
        m_pData = std::move(grown);
        m_nMaxSize = static_cast<std::int32_t>(count);
    }
    m_nRow = nRow;
    m_nCol = nCol;
    // Old contents are wiped across the whole array, because a new column count would shift them
    // to other positions.
    for (std::int32_t i = 0; i < m_nMaxSize; ++i) clearCell(m_pData[i]);
    for (std::int64_t i = 0; i < count; ++i) m_pData[i].m_lColor = -1;
}

bool QMBUserReportGridData::inside(std::int32_t nRow, std::int32_t nCol) const {
    return m_pData && nRow >= 0 && nRow < m_nRow && nCol >= 0 && nCol < m_nCol;
}

ReportContent* QMBUserReportGridData::GetDataAt(std::int32_t nRow, std::int32_t nCol) {
    // Row 1, column 2 of a grid with 4 columns is index 6. The pointer lasts until the array is
    // replaced or dropped.
    return inside(nRow, nCol) ? &m_pData[std::size_t(nRow) * std::size_t(m_nCol) + std::size_t(nCol)] : nullptr;
}

const ReportContent* QMBUserReportGridData::GetDataAt(std::int32_t nRow, std::int32_t nCol) const {
    return inside(nRow, nCol) ? &m_pData[std::size_t(nRow) * std::size_t(m_nCol) + std::size_t(nCol)] : nullptr;
}

void QMBUserReportGridData::SetDataAt(const ReportContent* pCell, std::int32_t nRow, std::int32_t nCol) {
    ReportContent* cell = GetDataAt(nRow, nCol);
    if (cell && pCell) *cell = *pCell;
}

// Null text leaves the cell as it is, unlike SetAndChangeDataAt, where it empties the text. The
// change flag is not touched.
void QMBUserReportGridData::SetDataAt(const char* text, std::int32_t nColor, std::int32_t nRow, std::int32_t nCol) {
    ReportContent* cell = GetDataAt(nRow, nCol);
    if (!cell || !text) return;
    ReportContentSetChar(cell, text);
    cell->m_lColor = nColor;
}

void QMBUserReportGridData::SetAndChangeDataAt(const char* text, std::int32_t nColor, std::int32_t nRow,
                                               std::int32_t nCol) {
    ReportContent* cell = GetDataAt(nRow, nCol);
    if (!cell) return;
    ReportContentSetAndCmpChar(cell, text);
    // A new colour alone does not set the change flag.
    cell->m_lColor = nColor;
}

// Returns the cell to its state after SetSize, including colour -1.
void QMBUserReportGridData::SetDataEmptyAt(std::int32_t nRow, std::int32_t nCol) {
    ReportContent* cell = GetDataAt(nRow, nCol);
    if (!cell) return;
    clearCell(*cell);
    cell->m_lColor = -1;
}

const char* QMBUserReportGridData::GetContentDataAt(std::int32_t nRow, std::int32_t nCol) const {
    const ReportContent* cell = GetDataAt(nRow, nCol);
    return cell ? cell->m_szText : nullptr;
}

void QMBUserReportGridData::SetContentDataAt(const char* text, std::int32_t nRow, std::int32_t nCol) {
    ReportContentSetChar(GetDataAt(nRow, nCol), text);
}

std::int32_t QMBUserReportGridData::GetColorDataAt(std::int32_t nRow, std::int32_t nCol) const {
    const ReportContent* cell = GetDataAt(nRow, nCol);
    // -1 is also the colour of a fresh cell, so it does not prove that the position is outside.
    return cell ? cell->m_lColor : -1;
}

void QMBUserReportGridData::SetColorDataAt(std::int32_t nColor, std::int32_t nRow, std::int32_t nCol) {
    if (ReportContent* cell = GetDataAt(nRow, nCol)) cell->m_lColor = nColor;
}

std::uint8_t QMBUserReportGridData::IsChangeAt(std::int32_t nRow, std::int32_t nCol) const {
    const ReportContent* cell = GetDataAt(nRow, nCol);
    return cell ? cell->m_bChanged : 0;
}

void QMBUserReportGridData::SetChangeAt(std::uint8_t bChanged, std::int32_t nRow, std::int32_t nCol) {
    if (ReportContent* cell = GetDataAt(nRow, nCol)) cell->m_bChanged = bChanged;
}

// Any row number outside the grid, such as -1, clears all rows. Colours end up as 0, so a caller
// has to set them again with the text.
void QMBUserReportGridData::ClearData(std::int32_t nRow) {
    if (!m_pData) return;
    if (nRow >= 0 && nRow < m_nRow) {
        for (std::int32_t c = 0; c < m_nCol; ++c) clearCell(*GetDataAt(nRow, c));
        return;
    }
    const std::int64_t count = std::int64_t(m_nRow) * m_nCol;
    for (std::int64_t i = 0; i < count; ++i) clearCell(m_pData[i]);
}
