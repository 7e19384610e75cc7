#pragma once
// A row of the stock page's web information list: the item's date over its
// title, white on black.
#include "platform/ui/UITableViewCell.h"

#include <memory>

class QMBWebInfoData;
namespace platform {
class UILabel;
}

class QMBUIWebInfoViewCell : public platform::UITableViewCell {
public:
    static constexpr double kRowHeight = 55;

    using platform::UITableViewCell::UITableViewCell;
    void initWithFrame(CGRect frame) override;
    // Lays the two labels out for a frame of positive size (made once).
    void setFrame(CGRect frame) override;
    // Empties the three labels.
    void ClearCell();
    // The item's title and date; none empties the cell.
    void SetTableCellData(const QMBWebInfoData* pData);

    platform::UILabel* lblTitle() const { return m_title.get(); }
    platform::UILabel* lblContent() const { return m_content.get(); }
    platform::UILabel* lblDate() const { return m_date.get(); }

private:
    void layoutLabels(CGRect frame);

    std::shared_ptr<platform::UILabel> m_title, m_content, m_date;
};
