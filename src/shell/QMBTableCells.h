#pragma once
// Ready-made table cells that make their labels once and find them again by
// tag, a table view that reports double taps and cell-button taps, and an
// image view that can tile its image downwards.
#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/Weak.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Tags of the cells' labels.
inline constexpr int kCellCaptionTag = 998;
inline constexpr int kCellSecondTag = 999;
inline constexpr int kCellFirstColumnTag = 990;
inline constexpr int kCellColumnCount = 13;

// The responder that answers a cell's button (the table, for the quote row).
class QMBCellButtonResponder {
public:
    virtual ~QMBCellButtonResponder() = default;
    virtual void clickTableCellButton(platform::UITableViewCell* cell) = 0;
};

// Sends clickTableCellButton up the responder chain from the cell; false
// when no responder answers it.
bool QMBSendCellButton(platform::UITableViewCell* cell);

// A caption at (20, 0, 160, 43) and, beside it, one control of the row.
class QMBMyTableViewCellEx : public platform::UITableViewCell {
public:
    using platform::UITableViewCell::UITableViewCell;
    void initWithFrame(CGRect frame) override;
    // The caption moves to y; a control replaces the one placed before, at (176, y, 120, 43).
    void SetContentText(const std::string& text, const std::shared_ptr<platform::UIView>& subView, double y);
    platform::UILabel* caption() const;

private:
    void createInfoLabel();
    platform::Weak<platform::UIView> m_placed;
};

// Two texts side by side, in the search grid colours.
class QMBSearchGridTableCell : public platform::UITableViewCell {
public:
    using platform::UITableViewCell::UITableViewCell;
    void initWithFrame(CGRect frame) override;
    void SetContentText(const std::string& first, const std::string& second);
    void SetContentTextColor(std::uint32_t first, std::uint32_t second);
};

// A quote row of thirteen columns that can also offer the next ten rows.
class QMBStockListTableCell : public platform::UITableViewCell {
public:
    static constexpr const char* kMoreText = "请求下面10条信息";

    using platform::UITableViewCell::UITableViewCell;
    void initWithFrame(CGRect frame) override;
    // A new label with the frame and tag, bold 18, shrinking to fit.
    static std::shared_ptr<platform::UILabel> GetCellLabel(CGRect frame, int tag);
    // The texts and colours of row index of a list of rowCount rows; the
    // row after the last offers the next ten. See the .cpp.
    void SetCellText(const std::optional<std::vector<std::string>>& texts,
                     const std::optional<std::vector<std::uint32_t>>& colors, int index, int rowCount);
    void SetCellTextEmpt();
    void doClick();
    platform::UILabel* column(int k) const;
    platform::UILabel* moreLabel() const { return m_more.get(); }

private:
    std::shared_ptr<platform::UILabel> m_more;
};

class QMBTouchTableView;
// Adopted by the delegate that wants double taps (required) and cell buttons.
class QMBTouchTableViewDelegate : public platform::UITableViewDelegate {
public:
    virtual void didDoubleTapRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) = 0;
    virtual void clickButtonForRowWithIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) {
        (void)tableView;
        (void)indexPath;
    }
};

// A table that reports a second tap on the row tapped before.
class QMBTouchTableView : public platform::UITableView, public QMBCellButtonResponder {
public:
    using platform::UITableView::UITableView;
    void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void clickTableCellButton(platform::UITableViewCell* cell) override;
    void didSelectRowAtIndexPath(platform::NSIndexPath indexPath);
    void immediatelySelectRowAtIndexPath(platform::NSIndexPath indexPath);
    const std::optional<platform::NSIndexPath>& indexPathOfLastSelectedRow() const { return m_last; }

private:
    std::optional<platform::NSIndexPath> m_last;
};

// An image stretched over the view, or with drawStyle 1 tiled downwards.
class QMBUIBaseImageView : public platform::UIView {
public:
    void setFrame(CGRect frame) override;
    void drawRect(CGRect rect) override;
    // The tiles drawStyle 1 draws in a view of the height: the count.
    static int TileCount(double viewHeight, double imageHeight);

    std::shared_ptr<platform::UIImage> image;
    std::uint8_t drawStyle = 0;
};
