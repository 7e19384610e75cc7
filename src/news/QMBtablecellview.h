#pragma once
// An information list row: the item's content (up to three lines) and,
// after it, the sub-item count; a marker view tagged 996, when the row has
// one, shows only for items that are not plain articles. The detail button
// sends OnClickTableCellButton up the responder chain.
#include "platform/ui/UITableViewCell.h"

#include <memory>

class QMBImforItem;

inline constexpr int kInfoCountTag = 998;
inline constexpr int kInfoContentTag = 997;
inline constexpr int kInfoMarkerTag = 996;

// The responder that answers a row's detail button (the information page).
class QMBInfoCellButtonResponder {
public:
    virtual ~QMBInfoCellButtonResponder() = default;
    virtual void OnClickTableCellButton(platform::UITableViewCell* cell) = 0;
};

class QMBtablecellview : public platform::UITableViewCell {
public:
    static constexpr double kCellHeight = 62;

    using platform::UITableViewCell::UITableViewCell;
    static double GetCellHeightForItem(const QMBImforItem* item);
    void initWithFrame(CGRect frame) override;
    // Keeps the item, lays out and redraws.
    void setCommunityItem(std::shared_ptr<QMBImforItem> item);
    // Keeps the item only.
    void SetImforItem(std::shared_ptr<QMBImforItem> item) { m_Infoitem = std::move(item); }
    QMBImforItem* m_pInfoitem() const { return m_Infoitem.get(); }
    void updateLayout();
    void setSelected(bool selected, bool animated = false) override;
    // False when no responder answers.
    bool OnClickDetalButton();

private:
    std::shared_ptr<QMBImforItem> m_Infoitem;
};
