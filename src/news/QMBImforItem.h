#pragma once
// One row of every information list: menus of the news centres, article
// lists, per-stock news, the video list and the home page's news windows.
// Items are made from the grid rows of an information reply by
// GetDataArray and shared between a screen's arrays and the table cells that
// show them.
#include "core/QMBCHqDataBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBCInfoBase;
class QMBCJyDataParse;
class QMBImforItem;

using QMBImforItemArray = std::vector<std::shared_ptr<QMBImforItem>>;

// What a screen's list takes of an information reply beyond the common rows.
struct QMBImforListVariant {
    // Cell 8 of a row of 9 cells or more is the information's uid; a short
    // row (with m_bShortRows) has its id as uid.
    bool m_bInfoUID = false;
    // Rows of 2 to 4 cells with an id and a title become menu nodes.
    bool m_bShortRows = false;
    // An empty "MaxCount" leaves the total of the request builder as it is
    // (otherwise it counts as 0).
    bool m_bMaxCountOnlyWhenSet = false;
    // Rows of 8 cells carry a file type and name (and links keep the middle
    // of their title); off, cells 6 and 7 are not read.
    bool m_bFileCells = true;
    // Rows without a node flag (2 to 4 cells, or an empty cell 4) are
    // articles (flag 0): neither menu nodes nor left out.
    bool m_bNoFlagIsArticle = false;

    // The news centre of this edition: uids, short rows, "MaxCount" only when set.
    static constexpr QMBImforListVariant EditionNewsCentre() { return {true, true, true, true}; }
};

class QMBImforItem {
public:
    // The items of an information reply (Actions 79 to 82), replacing the
    // array's content. An error reply gives the one item of node flag -1
    // titled with its "ErrorMessage". A reply's "MaxCount" becomes the total
    // of the request builder (when given), which drives its paging. A row
    // needs 5 cells with its id (cell 0), title (1) and node flag (4); a
    // node's child count (5) is cut out of its title; rows of 8 cells carry
    // the file type (6) and name (7), and a link or per-stock title written
    // as "prefix)(title)(suffix" keeps only its middle. Cells are decoded
    // from the server's GBK; a cell that does not decode counts as empty.
    // Stopping the screen's loading overlay is the caller's part.
    static void GetDataArray(QMBImforItemArray& items, const QMBCJyDataParse& reply, QMBCInfoBase* pInfoBase,
                             const QMBImforListVariant& variant = {});

    // Whether the file type is "u": the file name is a web address opened in
    // the content pane.
    bool IsOpenURL() const;
    // Whether the file type is "t": a per-stock file, the file name followed
    // by a six-digit code and ".pdf".
    bool IsShowStock() const;
    // Whether the item names a file to download.
    bool NeedDownloadFile() const;
    // The information's unique id; "" when there is none.
    std::string GetInfoUID() const;
    // Whether the text begins with the uid (both non-empty).
    bool IsInfoUID(const char* szUID) const;

    // Menu items: the column's site (the key of the rights map). Articles:
    // the id sent back in the next request.
    QMBCHqDataBuffer m_nIndex;
    std::string m_newscontent;   // the title shown in the lists
    std::string m_newsSubCount;  // a menu node's child count as the server writes it, e.g. "(3)"
    // Non-zero: a menu node that opens a further list; 0: an article or
    // file; -1: the one item that stands for a failed reply.
    std::int32_t m_nIsIndex = 1;
    // "u" address, "t" per-stock file, "p" PDF, "v" video; anything else is
    // a file shown as HTML. Letter case does not matter.
    QMBCHqDataBuffer m_nsFileType;
    QMBCHqDataBuffer m_nsFileName;  // the file to download, or the address of type "u"
    QMBCHqDataBuffer m_nsInfoUID;
};

// The item at index; null without an array or for an index out of range.
const QMBImforItem* QMBImforItemAt(const QMBImforItemArray* items, int index);
