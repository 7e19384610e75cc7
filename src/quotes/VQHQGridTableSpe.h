#pragma once
// One window of the combined-ranking page: a title over a three-column grid
// (name, price, ranking value) of one ranking kind. The window keeps only the
// blocks of its own kind; every block replaces its rows, cells that differ
// from the rows shown before are marked changed. A tap makes the row's stock
// the page's stock; a double tap opens its time-share (or stock) page.
//
// The blocks are read and turned into rows by CombinedRankingRows.
#include "core/StockRecords.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/Weak.h"
#include "quotes/CombinedRankingRows.h"
#include "quotes/QMBUIReportGridView.h"
#include "shell/VQUIFrameImageView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VQHQGridTableSpe;

// The page the windows report to.
class VQHQGridTableSpeDelegate : public virtual platform::Trackable {
public:
    // The window's stock was tapped; bCancelOther: clear the other windows' selections.
    virtual void SetStockDelegate(VQHQGridTableSpe* pWindow, const StockUserInfo* pStock, bool bCancelOther) = 0;
};

class VQHQGridTableSpe : public VQUIFrameImageView, public OnHQScrollViewSelectDelegate {
public:
    static constexpr int kTitleHeight = 31;
    static constexpr int kGridInset = 5;

    void InitData() override;
    void CreateSubView();
    void setFrame(CGRect frame) override;
    void SetPageInfo(int nKind, int nMinutes);
    void SetFillImageStyle(bool bPortrait);
    // 0-2 landscape left, middle, right column; 3-5 portrait.
    int GetFrameStyle() const;
    void LoadAllImage(int nStyle) override;

    // A block of any kind, or none (forget everything shown).
    void HandleReportData(const char* pBlock, std::int32_t nLen, int winIndex);

    // From the grid: clicked 1 tap, 2 double tap.
    void OnSelectLine(platform::UIView* view, int row, int clicked) override;
    void ShowListInfoView(int row, bool bDoubleClick);
    void ShowListInfoView(int row) { ShowListInfoView(row, false); }
    void UndoSelectedRow();
    void SetStock(const StockUserInfo* pStock, bool bDoubleClick);
    void SetStock(const StockUserInfo* pStock) override { SetStock(pStock, false); }
    StockUserInfo* GetStock() override { return m_stock ? &*m_stock : nullptr; }
    // Forgets the rows shown before: the next block marks nothing changed.
    void ForgetBackupRows() { ayBackupGridData.clear(); }

    void drawRect(CGRect rect) override;
    // The frame and the grid.
    void setNeedsDisplayAll();

    QMBUIReportGridView* m_pGridView() const { return m_grid.get(); }
    platform::UILabel* m_lblPageName() const { return m_title.get(); }
    const std::vector<StockUserInfo>& m_pStockList() const { return m_stocks; }
    std::size_t m_nAllcoCount() const { return m_stocks.capacity(); }

    std::vector<std::string> m_titleData;
    std::vector<CombinedRankingRow> ayBackupGridData;
    bool m_bFirst = true;
    bool m_bDoubleClick = false;
    bool bUpDown = false;
    platform::Weak<VQHQGridTableSpeDelegate> delegate;

private:
    void announceFirst();

    std::shared_ptr<QMBUIReportGridView> m_grid;
    std::shared_ptr<platform::UILabel> m_title;
    std::vector<StockUserInfo> m_stocks;
    std::optional<StockUserInfo> m_stock;
};
