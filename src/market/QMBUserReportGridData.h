#pragma once
// The grid of formatted cells that the stock list engine fills and the list
// views draw: a row-major matrix of ReportContent cells read in place.
#include <cstdint>
#include <memory>

struct ReportContent {
    char m_szText[32];        // NUL-terminated UTF-8
    std::int32_t m_lColor;    // colour int; -1 not set
    std::uint8_t m_bChanged;  // the text changed at the last compared store
};

// Clears the text and stores at most 31 bytes of text, ending before a
// character that does not fit whole. Nothing for an absent cell.
void ReportContentSetChar(ReportContent* pCell, const char* text);
// As ReportContentSetChar, first setting the changed flag to whether the cell
// held a text and the text it now gets differs from it. The colour stays.
void ReportContentSetAndCmpChar(ReportContent* pCell, const char* text);

class QMBUserReportGridData {
public:
    QMBUserReportGridData() = default;
    ~QMBUserReportGridData() { Empty(); }
    QMBUserReportGridData(const QMBUserReportGridData&) = delete;
    QMBUserReportGridData& operator=(const QMBUserReportGridData&) = delete;

    // Frees the cells; all counts 0.
    void Empty();
    bool IsValid() const { return m_pData != nullptr; }
    // A new block of exactly rows × columns cells, zeroed, colours -1.
    // Nothing unless both are above 0, or when no memory is left.
    void InitSize(std::int32_t nRow, std::int32_t nCol);
    // Rows and columns in use; the block grows to rows × columns when it is
    // smaller (nothing changes when it cannot grow) and never shrinks. Every
    // cell of the capacity is zeroed, the rows × columns in use get colour -1.
    void SetSize(std::int32_t nRow, std::int32_t nCol);
    std::int32_t GetMaxSize() const { return m_nMaxSize; }
    std::int32_t GetMnRow() const { return m_nRow; }
    std::int32_t GetMnCol() const { return m_nCol; }

    // Accessors of one cell; outside the grid (or without a block) they do
    // nothing and answer none, -1 or 0.
    ReportContent* GetDataAt(std::int32_t nRow, std::int32_t nCol);
    const ReportContent* GetDataAt(std::int32_t nRow, std::int32_t nCol) const;
    void SetDataAt(const ReportContent* pCell, std::int32_t nRow, std::int32_t nCol);
    void SetDataAt(const char* text, std::int32_t nColor, std::int32_t nRow, std::int32_t nCol);
    void SetAndChangeDataAt(const char* text, std::int32_t nColor, std::int32_t nRow, std::int32_t nCol);
    void SetDataEmptyAt(std::int32_t nRow, std::int32_t nCol);
    const char* GetContentDataAt(std::int32_t nRow, std::int32_t nCol) const;
    void SetContentDataAt(const char* text, std::int32_t nRow, std::int32_t nCol);
    std::int32_t GetColorDataAt(std::int32_t nRow, std::int32_t nCol) const;
    void SetColorDataAt(std::int32_t nColor, std::int32_t nRow, std::int32_t nCol);
    std::uint8_t IsChangeAt(std::int32_t nRow, std::int32_t nCol) const;
    void SetChangeAt(std::uint8_t bChanged, std::int32_t nRow, std::int32_t nCol);
    // A row inside the grid: its cells zeroed (colour 0 included); any other
    // value: every cell of the grid zeroed.
    void ClearData(std::int32_t nRow);

    std::unique_ptr<ReportContent[]> m_pData;
    std::int32_t m_nRow = 0;
    std::int32_t m_nCol = 0;
    std::int32_t m_nMaxSize = 0;

private:
    bool inside(std::int32_t nRow, std::int32_t nCol) const;
};
