#pragma once
// The paging state of one information list (news columns, stock news, the
// news of the user's holdings, video menus) and the writer of its requests,
// Actions 79 to 82 of the information server with the information header.
// It also keeps the article ids of the current page so that a content view
// can step to the next or previous article. The owning view sets the fields,
// stores the server's total in m_nHaveMax and calls the paging operations.
#include "core/QMBCHqDataBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class QMBCInfoBase {
public:
    QMBCInfoBase() = default;

    // Appends the request for the column pMenuID (none: m_sMenuID) and sends
    // it on the information dispatcher (bComm set) or the trade dispatcher.
    // Returns the buffer's length; 0 when a value holds CR, LF or NUL
    // (nothing written or sent) or when the dispatcher cannot take the
    // request (no dispatcher, no manager, no session, not connected or
    // connecting; the text then stays in the buffer, unsent).
    std::int32_t GetMenu(const QMBCHqDataBuffer* pMenuID, QMBCHqDataBuffer* retStr, std::int32_t nKey, bool bComm);

    // Pages of m_nMaxLine - 1 rows.
    bool HaveBackPage() const;
    bool HaveNextPage() const;
    int NextPage();  // 1 when moved, else 0
    int BackPage();  // 1 when moved, else 0; a start below 0 resets the start, position and total

    // Articles of the current page.
    bool HaveBackContent() const;
    bool HaveNextContent() const;
    int NextContent();  // 1 when moved; the article's id becomes m_sMenuID
    int BackContent();
    // Replaces the article ids by copies of the items' ids (the m_nIndex of
    // each row of a news list; absent items are skipped); m_nHaveMax becomes
    // their number. None empties the list. Any row type with that field
    // will do, so this layer needs no news type of its own.
    template <class Item>
    void SetInfoTitleList(const std::vector<const Item*>* pItems) {
        std::vector<const QMBCHqDataBuffer*> ids;
        if (pItems)
            for (const Item* item : *pItems)
                if (item) ids.push_back(&item->m_nIndex);
        SetArticleIds(ids);
    }
    void SetInfoTitleList(std::nullptr_t) { SetArticleIds({}); }

    std::int32_t m_nStartPos = 0;   // "StartPos="
    std::int32_t m_nMaxCount = 1;   // row count of Actions 80 and 81
    std::int32_t m_nMaxLine = 20;   // lines of a page; a page step is m_nMaxLine - 1
    std::int32_t m_nHaveMax = 0;    // items known: the server's total or the article count
    std::int32_t m_nHaveCur = 0;    // start of the current page, or the current article
    // Extra column ids separated by the two characters backslash and "r".
    QMBCHqDataBuffer m_sFirstHsString;
    QMBCHqDataBuffer m_sStockCode;  // empty: no stock
    QMBCHqDataBuffer m_sStockName;  // kept for the owning view; not sent
    QMBCHqDataBuffer m_sMenuID;     // current column id, or the current article id
    std::vector<QMBCHqDataBuffer> m_myarray;  // article ids of the current page
    std::int32_t m_bIsChiCangInfo = 0;  // set: the news of the user's holdings (Action 79)
    std::int32_t m_bUsetMenuSite = 0;   // 0 to 5: the variant lines

private:
    void SetArticleIds(const std::vector<const QMBCHqDataBuffer*>& ids);
};
