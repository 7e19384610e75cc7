/*
 * Draws and lays out one table row and turns touches on it into calls on the table that holds it.
 * Setters store state and then run an update function for the highlight, the accessory or the
 * editing controls; these create helper views on demand, attach or detach them, and layoutSubviews
 * gives out the frames. Whether a helper counts as showing is read from its superview, since
 * detached helpers are kept for later. The cell does not decide about selection, deletion or
 * moves: taps, confirmed deletes and grip drags go through a weak table reference to the table's
 * cell... methods, and are dropped when there is no table.
 */
#include "platform/ui/UITableViewCell.h"

#include "platform/ui/QtViews.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UITableView.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <functional>

namespace platform {
namespace {

constexpr double kDefaultWidth = 320;
constexpr double kDefaultHeight = 44;
constexpr double kUITableViewCellMargin = 10;
constexpr double kEditingControlWidth = 38;
constexpr double kReorderControlWidth = 38;
constexpr double kGripWidth = 18;
// Measured from the top of one bar to the top of the next; with bars 2 high this leaves 3 clear
// between them.
constexpr double kGripGap = 5;
constexpr double kAccessoryWidth = 20;
constexpr double kDetailButtonWidth = 22;
constexpr double kDeleteButtonWidth = 64;
constexpr double kDeleteButtonHeight = 30;
constexpr double kTextFontSize = 18;
constexpr double kDetailFontSize = 15;

// The accessories the cell draws itself: a chevron and a check mark.
class AccessoryGlyph : public UIView {
public:
    // The glyph takes no touches of its own, so a tap on the chevron can count as a tap on the
    // row.
    explicit AccessoryGlyph(UITableViewCellAccessoryType type) : m_type(type) { setUserInteractionEnabled(false); }
    // updateHighlight sets this and then asks for a repaint; setting the field alone changes
    // nothing on screen.
    bool highlighted = false;

protected:
    void paintWidget(QPainter& painter) override {
        painter.setRenderHint(QPainter::Antialiasing);
        const double w = bounds().size.width, h = bounds().size.height;
        const QColor colour = highlighted ? QColor(Qt::white)
                              : m_type == UITableViewCellAccessoryCheckmark ? QColor(0x32, 0x4f, 0x85)
                                                                           : QColor(0x80, 0x80, 0x80);
        painter.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The stroke scales with the width but has fixed heights around the middle. In a 20 by 43
        // glyph it runs from (4, 21.5) down to (8.4, 26.5) and up to (17, 14.5).
        if (m_type == UITableViewCellAccessoryCheckmark) {
            painter.drawLine(QPointF(w * 0.2, h / 2), QPointF(w * 0.42, h / 2 + 5));
            painter.drawLine(QPointF(w * 0.42, h / 2 + 5), QPointF(w * 0.85, h / 2 - 7));
        } else {
            // Any type other than the check mark gets the chevron, 6 wide and 12 high around the
            // centre.
            painter.drawLine(QPointF(w / 2 - 3, h / 2 - 6), QPointF(w / 2 + 3, h / 2));
            painter.drawLine(QPointF(w / 2 + 3, h / 2), QPointF(w / 2 - 3, h / 2 + 6));
        }
    }

private:
    UITableViewCellAccessoryType m_type;
};

// The round red minus (delete) or green plus (insert) of an editing row.
class EditingControl : public UIButton {
public:
    EditingControl() : UIButton(UIButtonTypeCustom) {}
    // updateEditingControl copies the cell's editing style and confirmation state into these two
    // fields before it asks for a repaint.
    UITableViewCellEditingStyle editingStyle = UITableViewCellEditingStyleDelete;
    bool turned = false;  // the delete button shows

protected:
    void paintWidget(QPainter& painter) override {
        painter.setRenderHint(QPainter::Antialiasing);
        const double d = 22;
        // The disc keeps its size and is centred in the control: in a 38 by 43 frame its corner is
        // at (8, 10.5).
        const QRectF circle((bounds().size.width - d) / 2, (bounds().size.height - d) / 2, d, d);
        const bool insert = editingStyle == UITableViewCellEditingStyleInsert;
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(insert ? QColor(0x2e, 0xb8, 0x3d) : QColor(0xe0, 0x28, 0x28));
        // A factor of 130 divides the brightness by 1.3, which gives the pressed look without a
        // second pair of colours.
        if (isHighlighted()) painter.setBrush(painter.brush().color().darker(130));
        painter.drawEllipse(circle);
        const QPointF c = circle.center();
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        // While the delete button shows, the minus is drawn upright; otherwise the level bar is
        // common to both styles and insert adds the upright one to make a plus.
        if (turned) {
            painter.drawLine(QPointF(c.x(), c.y() - 6), QPointF(c.x(), c.y() + 6));
        } else {
            painter.drawLine(QPointF(c.x() - 6, c.y()), QPointF(c.x() + 6, c.y()));
            if (insert) painter.drawLine(QPointF(c.x(), c.y() - 6), QPointF(c.x(), c.y() + 6));
        }
    }
};

// The grip of a row that can move: three short bars on the right.
class ReorderControl : public UIView {
protected:
    void paintWidget(QPainter& painter) override {
        const double w = bounds().size.width, h = bounds().size.height;
        // Three bars 5 apart and 2 high make a block of 12, so its top lies 6 (the gap plus 1)
        // above the middle. In a 38 by 43 control x is 10 and the bars start at 16, 21 and 26.
        const double x = std::round((w - kGripWidth) / 2), top = std::round(h / 2 - kGripGap - 1);
        for (int i = 0; i < 3; ++i) painter.fillRect(QRectF(x, top + i * kGripGap, kGripWidth, 2), QColor(0x9a, 0x9a, 0x9a));
    }
};

// The grip's drag. It claims its touch at once, so the table does not
// scroll under the finger, and hands every step to the table.
class ReorderDrag : public UIGestureRecognizer {
public:
    explicit ReorderDrag(UITableViewCell* cell) : m_cell(cell) {}

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override {
        (void)event;
        // One finger drags at a time; a second one that lands on the grip is ignored while the
        // first is held.
        if (m_touch) return;
        UITableViewCell* cell = m_cell.get();
        UITableView* table = cell ? cell->tableView() : nullptr;
        // Without a live cell in a table there is nobody to move the row, so the gesture fails
        // before it has claimed anything.
        if (!table || !touches.anyObject()) {
            setState(UIGestureRecognizerStateFailed);
            return;
        }
        m_touch = touches.anyObject();
        setState(UIGestureRecognizerStateBegan);
        table->cellReorderBegan(cell, m_touch->locationInView(table));
    }

    void touchesMoved(const UITouchSet& touches, UIEvent* event) override {
        (void)event;
        if (!mine(touches)) return;
        setState(UIGestureRecognizerStateChanged);
        // tableOf returns a table only while the cell is alive, so m_cell.get() is not null inside
        // this call.
        if (UITableView* table = tableOf()) table->cellReorderMoved(m_cell.get(), m_touch->locationInView(table));
    }

    void touchesEnded(const UITouchSet& touches, UIEvent* event) override {
        (void)event;
        if (!mine(touches)) return;
        // The touch can be let go before the table hears of the drop, because cellReorderEnded
        // takes no point: the table works from the last position that touchesMoved gave it.
        m_touch = nullptr;
        setState(UIGestureRecognizerStateEnded);
        if (UITableView* table = tableOf()) table->cellReorderEnded(m_cell.get(), true);
    }

    // Ends the drag like touchesEnded, but reports it as not dropped, which makes the table put
    // the row back.
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override {
        (void)event;
        if (!mine(touches)) return;
        m_touch = nullptr;
        setState(UIGestureRecognizerStateCancelled);
        if (UITableView* table = tableOf()) table->cellReorderEnded(m_cell.get(), false);
    }

    // A touch left here would make touchesBegan ignore the next finger.
    void reset() override { m_touch = nullptr; }

private:
    // Compares touch pointers, and is false while no finger is tracked, so events of other fingers
    // do not disturb the drag.
    bool mine(const UITouchSet& touches) const {
        return m_touch && std::find(touches.begin(), touches.end(), m_touch) != touches.end();
    }
    // Looked up afresh at each step, since the cell can go away or lose its table during a drag;
    // the step is then not reported.
    UITableView* tableOf() const {
        UITableViewCell* cell = m_cell.get();
        return cell ? cell->tableView() : nullptr;
    }

    // Weak because the cell owns the grip that carries this recognizer; a strong reference would
    // form a ring that keeps all three alive.
    Weak<UITableViewCell> m_cell;
    UITouch* m_touch = nullptr;
};

// The platform's blue selection: a gradient filling the row.
class SelectionBackground : public UIView {
public:
    UITableViewCellSelectionStyle selectionStyle = UITableViewCellSelectionStyleBlue;

protected:
    void paintWidget(QPainter& painter) override {
        const QRectF r(0, 0, bounds().size.width, bounds().size.height);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        // Only gray has its own gradient; any other style that reaches this view is painted blue.
        if (selectionStyle == UITableViewCellSelectionStyleGray) {
            g.setColorAt(0, QColor(0xbc, 0xbc, 0xbc));
            g.setColorAt(1, QColor(0x9a, 0x9a, 0x9a));
        } else {
            g.setColorAt(0, QColor(0x05, 0x8c, 0xf5));
            g.setColorAt(1, QColor(0x01, 0x5e, 0xe6));
        }
        painter.fillRect(r, g);
    }
};

}  // namespace

// Only records the style and identifier. The subviews come from initWithFrame, so until then
// setFrame, layoutSubviews and updateHighlight must cope with a missing m_contentView.
UITableViewCell::UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : m_reuseIdentifier(std::move(reuseIdentifier)), m_style(style) {}

std::shared_ptr<UITableViewCell> UITableViewCell::cellWithStyle(UITableViewCellStyle style,
                                                                const std::string& reuseIdentifier) {
    return New<UITableViewCell>(CGRectMake(0, 0, kDefaultWidth, kDefaultHeight), style, reuseIdentifier);
}

void UITableViewCell::initWithFrame(CGRect frame) {
    // An empty frame keeps its origin and gets the default 320 by 44.
    if (CGRectIsEmpty(frame)) frame = CGRectMake(frame.origin.x, frame.origin.y, kDefaultWidth, kDefaultHeight);
    setBackgroundColor(UIColor::whiteColor());
    m_contentView = New<UIView>();
    m_imageView = New<UIImageView>();
    m_textLabel = New<UILabel>();
    m_detailTextLabel = New<UILabel>();
    m_textLabel->setFont(UIFont::boldSystemFontOfSize(kTextFontSize));
    m_textLabel->setHighlightedTextColor(UIColor::whiteColor());
    m_detailTextLabel->setFont(UIFont::systemFontOfSize(kDetailFontSize));
    m_detailTextLabel->setHighlightedTextColor(UIColor::whiteColor());
    m_detailTextLabel->setTextColor(m_style == UITableViewCellStyleValue1 ? UIColor::colorWithRed(0.22, 0.33, 0.53, 1)
                                                                          : UIColor::grayColor());
    if (m_style == UITableViewCellStyleValue1) m_detailTextLabel->setTextAlignment(UITextAlignment::Right);
    // Overrides the fonts and colours set above: a small right-aligned caption that ends next to
    // the detail text, which is the main text in this style.
    if (m_style == UITableViewCellStyleValue2) {
        m_textLabel->setTextColor(UIColor::colorWithRed(0.32, 0.4, 0.57, 1));
        m_textLabel->setTextAlignment(UITextAlignment::Right);
        m_textLabel->setFont(UIFont::boldSystemFontOfSize(12));
        m_detailTextLabel->setTextColor(UIColor::blackColor());
        m_detailTextLabel->setFont(UIFont::boldSystemFontOfSize(kDetailFontSize));
    }
    m_contentView->addSubview(m_imageView);
    m_contentView->addSubview(m_textLabel);
    m_contentView->addSubview(m_detailTextLabel);
    addSubview(m_contentView);
    UIView::initWithFrame(frame);
    // The layout reads bounds(), so it has to follow the base class taking the frame.
    layoutSubviews();
}

void UITableViewCell::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    if (m_contentView) layoutSubviews();
}

// The view goes in at index 0, beneath everything else; updateHighlight counts on that when it
// inserts the selection at index 1. Passing null just removes the old view.
void UITableViewCell::setBackgroundView(const std::shared_ptr<UIView>& view) {
    if (m_backgroundView) m_backgroundView->removeFromSuperview();
    m_backgroundView = view;
    if (view) insertSubview(view.get(), 0);
    layoutSubviews();
}

// The new view is not added here: updateHighlight inserts it when the row has to look selected, so
// an unselected row only remembers it.
void UITableViewCell::setSelectedBackgroundView(const std::shared_ptr<UIView>& view) {
    if (m_selectedBackgroundView) m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = view;
    updateHighlight();
}

// The type is remembered even while a custom accessory view is set; that view wins, and the type
// shows once the view is cleared.
void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType type) {
    m_accessoryType = type;
    updateAccessory();
}

void UITableViewCell::setAccessoryView(const std::shared_ptr<UIView>& view) {
    if (m_accessoryView) m_accessoryView->removeFromSuperview();
    m_accessoryView = view;
    updateAccessory();
}

void UITableViewCell::setSelectionStyle(UITableViewCellSelectionStyle style) {
    m_selectionStyle = style;
    updateHighlight();
}

void UITableViewCell::setIndentationLevel(int level) {
    // Negative levels count as 0. The indent is level times width, so level 2 with a width of 10
    // starts the content 20 further right.
    m_indentationLevel = std::max(0, level);
    layoutSubviews();
}

void UITableViewCell::setIndentationWidth(double width) {
    m_indentationWidth = std::max(0.0, width);
    layoutSubviews();
}

// Selection and highlight are separate flags that share one look: clearing the highlight when the
// finger lifts leaves a selected row blue. The change shows at once, whatever animated says.
void UITableViewCell::setSelected(bool selected, bool animated) {
    (void)animated;
    m_selected = selected;
    updateHighlight();
}

void UITableViewCell::setHighlighted(bool highlighted, bool animated) {
    (void)animated;
    m_highlighted = highlighted;
    updateHighlight();
}

void UITableViewCell::setEditing(bool editing, bool animated) {
    (void)animated;
    // A repeated call still refreshes the controls, so that an editing style or movability set in
    // the meantime takes effect. A row told again that it is editing keeps its open delete
    // confirmation.
    if (editing == m_editing && (!editing || m_editingControl)) {
        updateEditingControl();
        return;
    }
    m_editing = editing;
    if (!editing) m_confirming = false;
    updateEditingControl();
    layoutSubviews();
}

// Clears only the states of the previous row's touch, selection, drag and confirmation. Texts,
// picture and accessory stay as they were, so whoever reuses the cell must set them, including
// those the new row leaves blank.
void UITableViewCell::prepareForReuse() {
    setHighlighted(false);
    setSelected(false);
    setLifted(false, std::nullopt);
    m_confirming = false;
}

// The grip is kept after it is taken out of the row, so its existence alone does not mean that it
// shows; layoutSubviews relies on this test before it reserves room for it.
UIView* UITableViewCell::reorderControl() const {
    return m_reorderControl && m_reorderControl->superview() == this ? m_reorderControl.get() : nullptr;
}

// Affects painting only. Without a backing colour the lifted row is painted over white.
void UITableViewCell::setLifted(bool lifted, const std::optional<UIColor>& backing) {
    m_lifted = lifted;
    m_liftBacking = backing;
    setNeedsDisplay();
}

void UITableViewCell::updateHighlight() {
    if (!m_contentView) return;
    const bool show = (m_selected || m_highlighted) && m_selectionStyle != UITableViewCellSelectionStyleNone;
    std::shared_ptr<UIView> background = m_selectedBackgroundView;
    if (!background) {
        if (!m_defaultSelectedBackground) m_defaultSelectedBackground = New<SelectionBackground>();
        static_cast<SelectionBackground*>(m_defaultSelectedBackground.get())->selectionStyle = m_selectionStyle;
        background = m_defaultSelectedBackground;
    }
    if (show) {
        background->setFrame(bounds());
        // Places the selection above the background view, if there is one, and in either case
        // below the content view, so texts stay readable on it.
        const int above = m_backgroundView ? 1 : 0;
        if (background->superview() != this) insertSubview(background.get(), above);
    } else if (background->superview() == this) {
        background->removeFromSuperview();
    }
    // Labels and pictures in the row switch to their highlighted look.
    std::function<void(UIView*)> mark = [&](UIView* v) {
        if (auto* label = dynamic_cast<UILabel*>(v)) label->setHighlighted(show);
        if (auto* image = dynamic_cast<UIImageView*>(v)) image->setHighlighted(show);
        for (const auto& sub : v->subviews()) mark(sub.get());
    };
    mark(m_contentView.get());
    // The cast gives null when there is no built-in accessory or when it is the detail button, so
    // only the drawn glyphs are recoloured.
    if (auto* glyph = dynamic_cast<AccessoryGlyph*>(m_builtInAccessory.get())) {
        glyph->highlighted = show;
        glyph->setNeedsDisplay();
    }
}

// The built-in accessory is thrown away and made anew on each call. A custom view comes before the
// type, and only the detail button reports taps of its own.
void UITableViewCell::updateAccessory() {
    if (m_builtInAccessory) {
        m_builtInAccessory->removeFromSuperview();
        m_builtInAccessory.reset();
    }
    if (m_accessoryView) {
        addSubview(m_accessoryView);
    } else if (m_accessoryType == UITableViewCellAccessoryDetailDisclosureButton) {
        auto button = UIButton::buttonWithType(UIButtonTypeDetailDisclosure);
        button->addTarget(this, &UITableViewCell::accessoryTapped, UIControlEventTouchUpInside);
        m_builtInAccessory = button;
    } else if (m_accessoryType != UITableViewCellAccessoryNone) {
        // The size given here is provisional; layoutSubviews stretches the glyph to the content
        // height.
        m_builtInAccessory = New<AccessoryGlyph>(CGRectMake(0, 0, kAccessoryWidth, kDefaultHeight), m_accessoryType);
    }
    if (m_builtInAccessory) addSubview(m_builtInAccessory);
    layoutSubviews();
    // A fresh glyph starts out not highlighted, so a row that is already selected has to pass its
    // state on again.
    updateHighlight();
}

// Brings the round control, the delete button and the grip in line with the editing state. A row
// whose style is None gets no round control and cannot stay in confirmation, but it can still show
// a grip, because updateReorderControl makes its own test.
void UITableViewCell::updateEditingControl() {
    const bool show = m_editing && m_editingStyle != UITableViewCellEditingStyleNone;
    if (!show) {
        if (m_editingControl) m_editingControl->removeFromSuperview();
        if (m_deleteButton) m_deleteButton->removeFromSuperview();
        m_confirming = false;
        updateReorderControl();
        layoutSubviews();
        return;
    }
    if (!m_editingControl) {
        auto control = New<EditingControl>();
        control->addTarget(this, &UITableViewCell::editingControlTapped, UIControlEventTouchUpInside);
        m_editingControl = control;
    }
    auto* control = static_cast<EditingControl*>(m_editingControl.get());
    control->editingStyle = m_editingStyle;
    control->turned = m_confirming;
    control->setNeedsDisplay();
    if (m_editingControl->superview() != this) addSubview(m_editingControl);
    if (m_confirming) {
        if (!m_deleteButton) {
            m_deleteButton = UIButton::buttonWithType(UIButtonTypeCustom);
            m_deleteButton->setBackgroundColor(UIColor::colorWithRed(0.85, 0.1, 0.1, 1));
            m_deleteButton->layer().setCornerRadius(5);
            m_deleteButton->titleLabel()->setFont(UIFont::boldSystemFontOfSize(14));
            m_deleteButton->addTarget(this, &UITableViewCell::deleteConfirmed, UIControlEventTouchUpInside);
        }
        // The title is asked for on each refresh during confirmation. It stays at this default
        // when the cell has no table, the table has no delegate, or the table finds no index path
        // for the cell.
        std::string title = "删除";
        if (UITableView* table = m_table.get(); table && table->delegate())
            if (auto path = table->indexPathForCell(this))
                title = table->delegate()->titleForDeleteConfirmationButtonForRowAtIndexPath(table, *path);
        m_deleteButton->setTitle(title, UIControlStateNormal);
        if (m_deleteButton->superview() != this) addSubview(m_deleteButton);
    } else if (m_deleteButton) {
        m_deleteButton->removeFromSuperview();
    }
    // This must come before the layout, which gives the content the room that the grip leaves.
    updateReorderControl();
    layoutSubviews();
}

void UITableViewCell::updateReorderControl() {
    // The delete button takes the grip's place while it shows.
    const bool show = m_editing && m_movable && !m_confirming;
    if (!show) {
        if (m_reorderControl) m_reorderControl->removeFromSuperview();
        return;
    }
    if (!m_reorderControl) {
        // The recognizer is attached once, when the grip is made; later calls only put the same
        // grip in or take it out.
        m_reorderControl = New<ReorderControl>();
        m_reorderControl->addGestureRecognizer(std::make_shared<ReorderDrag>(this));
    }
    if (m_reorderControl->superview() != this) addSubview(m_reorderControl);
}

void UITableViewCell::editingControlTapped() {
    if (UITableView* table = m_table.get()) table->cellEditingControlTapped(this);
}

// The button is put away before the table is told, because the commit can make the data source
// delete this very row. Nothing in the cell is touched after that call.
void UITableViewCell::deleteConfirmed() {
    m_confirming = false;
    updateEditingControl();
    if (UITableView* table = m_table.get()) table->cellCommitted(this, UITableViewCellEditingStyleDelete);
}

void UITableViewCell::accessoryTapped() {
    if (UITableView* table = m_table.get()) table->cellAccessoryTapped(this);
}

// Works inwards from both edges and gives the content view what is left. For a 320 by 44 row with
// a separator and a chevron, the content height is 43, the chevron starts at 290 and the content
// ends at 285.
void UITableViewCell::layoutSubviews() {
    if (!m_contentView) return;
    const double w = bounds().size.width, h = bounds().size.height;
    const bool separator = m_separatorColor.has_value();
    // One unit at the bottom stays free for the separator that paintWidget draws; subviews paint
    // over their parent and would cover the line.
    const double contentH = separator ? std::max(0.0, h - 1) : h;
    double left = 0, right = w;
    const bool editControl = m_editingControl && m_editingControl->superview() == this;
    if (editControl) {
        m_editingControl->setFrame(CGRectMake(0, 0, kEditingControlWidth, contentH));
        left += kEditingControlWidth;
    }
    left += m_indentationLevel * m_indentationWidth;
    // With the round control on the left and the grip on the right, a 320 wide row without
    // indentation keeps 38 to 282 for its content.
    if (UIView* grip = reorderControl()) {
        grip->setFrame(CGRectMake(w - kReorderControlWidth, 0, kReorderControlWidth, contentH));
        right = w - kReorderControlWidth;
    }
    UIView* accessory = m_accessoryView ? m_accessoryView.get() : m_builtInAccessory.get();
    // In a 320 wide row the button starts at 246 and the content ends at 236, one margin before
    // it. The grip needs no room here, as it is out of the row during confirmation.
    if (m_confirming && m_deleteButton) {
        m_deleteButton->setFrame(CGRectMake(w - kUITableViewCellMargin - kDeleteButtonWidth, std::round((contentH - kDeleteButtonHeight) / 2),
                                            kDeleteButtonWidth, kDeleteButtonHeight));
        right = w - 2 * kUITableViewCellMargin - kDeleteButtonWidth;
        if (accessory) accessory->setHidden(true);
    } else if (accessory && !m_editing) {
        accessory->setHidden(false);
        CGSize s = accessory->frame().size;
        if (accessory == m_builtInAccessory.get())
            s = m_accessoryType == UITableViewCellAccessoryDetailDisclosureButton
                    ? CGSizeMake(kDetailButtonWidth, kDetailButtonWidth)
                    : CGSizeMake(kAccessoryWidth, contentH);
        accessory->setFrame(CGRectMake(w - kUITableViewCellMargin - s.width, std::round((contentH - s.height) / 2), s.width, s.height));
        // Leaves half a margin between content and accessory: a detail button 22 wide starts at
        // 288 in a 320 wide row, and the content ends at 283.
        right = w - 2 * kUITableViewCellMargin - s.width + kUITableViewCellMargin / 2;
    } else if (accessory) {
        accessory->setHidden(true);
    }
    // In a row too narrow for its controls the width stops at 0 instead of going negative.
    m_contentView->setFrame(CGRectMake(left, 0, std::max(0.0, right - left), contentH));
    if (m_backgroundView) m_backgroundView->setFrame(CGRectMake(0, 0, w, h));
    if (m_selectedBackgroundView && m_selectedBackgroundView->superview() == this)
        m_selectedBackgroundView->setFrame(CGRectMake(0, 0, w, h));
    if (m_defaultSelectedBackground && m_defaultSelectedBackground->superview() == this)
        m_defaultSelectedBackground->setFrame(CGRectMake(0, 0, w, h));

    // The built-in labels of the style.
    const double cw = m_contentView->bounds().size.width;
    double x = kUITableViewCellMargin;
    if (const auto& image = m_imageView->image()) {
        const CGSize s = image->size();
        // The picture keeps its natural size and is centred vertically, so a tall one reaches
        // beyond the row's content. One 30 wide moves the texts from 10 to 50.
        m_imageView->setFrame(CGRectMake(kUITableViewCellMargin, std::round((contentH - s.height) / 2), s.width, s.height));
        x = kUITableViewCellMargin + s.width + kUITableViewCellMargin;
    } else {
        m_imageView->setFrame(CGRectZero);
    }
    const double textW = std::max(0.0, cw - x - kUITableViewCellMargin);
    switch (m_style) {
    case UITableViewCellStyleSubtitle:
        // At a content height of 43 the title takes 2 to 25.65 and the detail 23.65 to 41; the two
        // boxes overlap by 2.
        m_textLabel->setFrame(CGRectMake(x, 2, textW, contentH * 0.55));
        m_detailTextLabel->setFrame(CGRectMake(x, contentH * 0.55, textW, contentH * 0.45 - 2));
        break;
    case UITableViewCellStyleValue1: {
        const double half = textW / 2;
        m_textLabel->setFrame(CGRectMake(x, 0, half, contentH));
        m_detailTextLabel->setFrame(CGRectMake(x + half, 0, textW - half, contentH));
        break;
    }
    case UITableViewCellStyleValue2: {
        // The caption takes up to 70 and the detail starts 6 after it. With 300 of text width from
        // x = 10, the detail starts at 86 and is 224 wide; at 76 or less it gets no width.
        const double caption = std::min(textW, 70.0);
        m_textLabel->setFrame(CGRectMake(x, 0, caption, contentH));
        m_detailTextLabel->setFrame(CGRectMake(x + caption + 6, 0, std::max(0.0, textW - caption - 6), contentH));
        break;
    }
    default:
        m_textLabel->setFrame(CGRectMake(x, 0, textW, contentH));
        // The detail label exists in this style too, but an empty frame keeps it out of sight.
        m_detailTextLabel->setFrame(CGRectZero);
        break;
    }
}

void UITableViewCell::paintWidget(QPainter& painter) {
    const double w = bounds().size.width, h = bounds().size.height;
    // A dragged row is opaque over the rows it passes, whatever its own background.
    const QColor backing = m_liftBacking ? graphics::toQColor(m_liftBacking->cgColor()) : QColor(Qt::white);
    // Painted before the base class, so that a translucent background of the cell lands on the
    // backing and not on the rows below.
    if (m_lifted) painter.fillRect(QRectF(0, 0, w, h), backing);
    UIView::paintWidget(painter);
    if (m_lifted) {
        // Darkening a dark backing would hardly show, so below half lightness the edge is a fixed
        // gray; a white backing gives about 182 per channel.
        const QColor edge = backing.lightness() < 128 ? QColor(0x80, 0x80, 0x80) : backing.darker(140);
        painter.fillRect(QRectF(0, 0, w, 1), edge);
        painter.fillRect(QRectF(0, h - 1, w, 1), edge);
        // The edges stand in for the separator while the row is lifted.
        return;
    }
    if (!m_separatorColor) return;
    painter.fillRect(QRectF(0, h - 1, w, 1), graphics::toQColor(m_separatorColor->cgColor()));
}

void UITableViewCell::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    UITableView* table = m_table.get();
    const bool selectable = table && table->allowsSelection() &&
                            (!table->isEditing() || table->allowsSelectionDuringEditing());
    // The highlight also serves as a record that this touch may select: touchesEnded reports a tap
    // only if it was set. A row in confirmation does not get it.
    if (selectable && !m_confirming) setHighlighted(true);
    UIView::touchesBegan(touches, event);
}

void UITableViewCell::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    // The table's answer to a tap may reload its rows and let go of this cell, which is still
    // needed for the base call at the end.
    auto keep = retain(static_cast<UIView*>(this));
    // Read before the next line clears it, since it decides whether the lift counts as a tap.
    const bool wasHighlighted = m_highlighted;
    setHighlighted(false);
    UITouch* touch = touches.anyObject();
    const bool inside = touch && CGRectContainsPoint(bounds(), touch->locationInView(this));
    if (UITableView* table = m_table.get(); table && inside) {
        // During confirmation a tap anywhere on the row is reported as a tap on the round control,
        // never as a selection.
        if (m_confirming)
            table->cellEditingControlTapped(this);
        else if (wasHighlighted)
            table->cellTapped(this);
    }
    UIView::touchesEnded(touches, event);
}

// Takes the highlight away without telling the table, so an interrupted touch selects nothing.
void UITableViewCell::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    setHighlighted(false);
    UIView::touchesCancelled(touches, event);
}

}  // namespace platform
