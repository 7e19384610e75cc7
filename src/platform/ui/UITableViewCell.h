#pragma once
// A table row: a content view holding the built-in labels and image view of
// its style (screens add their own subviews to it and find them again by
// tag), a background and a selected background, an accessory on the right,
// and while the table edits, a delete or insert control on the left and, on
// rows the data source lets move, a reorder grip on the right. Cells
// are reused: a cell that scrolls away waits under its reuse identifier
// until the data source dequeues it again (prepareForReuse runs then).
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class UITableView;
class UIButton;

enum UITableViewCellStyle : int {
    UITableViewCellStyleDefault = 0,
    UITableViewCellStyleValue1 = 1,
    UITableViewCellStyleValue2 = 2,
    UITableViewCellStyleSubtitle = 3,
};

enum UITableViewCellSelectionStyle : int {
    UITableViewCellSelectionStyleNone = 0,
    UITableViewCellSelectionStyleBlue = 1,
    UITableViewCellSelectionStyleGray = 2,
};

enum UITableViewCellAccessoryType : int {
    UITableViewCellAccessoryNone = 0,
    UITableViewCellAccessoryDisclosureIndicator = 1,
    UITableViewCellAccessoryDetailDisclosureButton = 2,
    UITableViewCellAccessoryCheckmark = 3,
};

enum UITableViewCellEditingStyle : int {
    UITableViewCellEditingStyleNone = 0,
    UITableViewCellEditingStyleDelete = 1,
    UITableViewCellEditingStyleInsert = 2,
};

class UITableViewCell : public UIView {
public:
    explicit UITableViewCell(UITableViewCellStyle style = UITableViewCellStyleDefault,
                             std::string reuseIdentifier = {});
    // A cell of the style and identifier, 320 x 44.
    static std::shared_ptr<UITableViewCell> cellWithStyle(UITableViewCellStyle style,
                                                          const std::string& reuseIdentifier);
    void initWithFrame(CGRect frame) override;

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    UITableViewCellStyle style() const { return m_style; }
    UIView* contentView() const { return m_contentView.get(); }
    UILabel* textLabel() const { return m_textLabel.get(); }
    UILabel* detailTextLabel() const { return m_detailTextLabel.get(); }
    UIImageView* imageView() const { return m_imageView.get(); }
    UIView* backgroundView() const { return m_backgroundView.get(); }
    void setBackgroundView(const std::shared_ptr<UIView>& view);
    UIView* selectedBackgroundView() const { return m_selectedBackgroundView.get(); }
    void setSelectedBackgroundView(const std::shared_ptr<UIView>& view);

    UITableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(UITableViewCellAccessoryType type);
    UIView* accessoryView() const { return m_accessoryView.get(); }
    void setAccessoryView(const std::shared_ptr<UIView>& view);
    UITableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(UITableViewCellSelectionStyle style);
    int indentationLevel() const { return m_indentationLevel; }
    void setIndentationLevel(int level);
    double indentationWidth() const { return m_indentationWidth; }
    void setIndentationWidth(double width);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated = false);
    // The delete button shows (after a tap on the delete control).
    bool showingDeleteConfirmation() const { return m_confirming; }
    // The grip that drags the row to another place, while it shows.
    UIView* reorderControl() const;
    // The row is being dragged and floats over the others.
    bool isLifted() const { return m_lifted; }

    virtual void prepareForReuse();
    void layoutSubviews() override;
    void setFrame(CGRect frame) override;

    // The table showing the cell, if any.
    UITableView* tableView() const { return m_table.get(); }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

protected:
    void paintWidget(QPainter& painter) override;

private:
    friend class UITableView;
    void updateHighlight();
    void updateAccessory();
    void updateEditingControl();
    void updateReorderControl();
    void setLifted(bool lifted, const std::optional<UIColor>& backing);
    void editingControlTapped();
    void deleteConfirmed();
    void accessoryTapped();

    std::string m_reuseIdentifier;
    UITableViewCellStyle m_style;
    std::shared_ptr<UIView> m_contentView;
    std::shared_ptr<UILabel> m_textLabel;
    std::shared_ptr<UILabel> m_detailTextLabel;
    std::shared_ptr<UIImageView> m_imageView;
    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIView> m_selectedBackgroundView;
    std::shared_ptr<UIView> m_defaultSelectedBackground;
    std::shared_ptr<UIView> m_accessoryView;
    std::shared_ptr<UIView> m_builtInAccessory;
    std::shared_ptr<UIButton> m_editingControl;
    std::shared_ptr<UIButton> m_deleteButton;
    std::shared_ptr<UIView> m_reorderControl;
    Weak<UITableView> m_table;
    std::optional<UIColor> m_separatorColor;
    std::optional<UIColor> m_liftBacking;
    UITableViewCellAccessoryType m_accessoryType = UITableViewCellAccessoryNone;
    UITableViewCellSelectionStyle m_selectionStyle = UITableViewCellSelectionStyleBlue;
    UITableViewCellEditingStyle m_editingStyle = UITableViewCellEditingStyleNone;
    int m_indentationLevel = 0;
    double m_indentationWidth = 10;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_editing = false;
    bool m_confirming = false;
    bool m_movable = false;  // the table edits and the source lets the row move
    bool m_lifted = false;
    bool m_touchedDuringEditControl = false;
};

}  // namespace platform
