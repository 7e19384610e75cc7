/*
 * Sets colours, fonts, pictures and frames on tables, cells, menu rows and dialog rows. The dark
 * or light choice is read from g_nQMBBlackTitle at the time of the call, so a view styled earlier
 * keeps its look until it is styled again. The low four bits of a row mode pick height, offset and
 * picture from one table, shared by the cell backgrounds and SetDialogTableCell. Menu rows find
 * their caption again by its tag, and whether it was there decides between building a fresh cell
 * and updating a reused one.
 */
#include "shell/QMBUIBaseStyle.h"

#include "core/QMBColorFunctions.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "shell/QMBUIBaseTextField.h"
#include "shell/ShellGlobals.h"

#include <algorithm>
#include <cmath>

using platform::New;
using platform::UIColor;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UIKeyboardAppearanceDark;
using platform::UIKeyboardTypeNumbersAndPunctuation;
using platform::UILabel;
using platform::UIReturnKeyDone;
using platform::UIScrollViewIndicatorStyleBlack;
using platform::UIScrollViewIndicatorStyleWhite;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UITableViewCellSelectionStyleBlue;
using platform::UITableViewCellSelectionStyleNone;
using platform::UITableViewCellSeparatorStyleNone;
using platform::UITextBorderStyleNone;
using platform::UITextField;
using platform::UIView;

namespace {

UIColor colour(std::uint32_t rgb) { return UIColorRandom::colorByCOLORREF(rgb); }

std::shared_ptr<UIImageView> imageViewNamed(const std::string& name) {
    auto view = New<UIImageView>();
    view->setImage(UIImage::imageNamed(name));
    return view;
}

void styleTable(UITableView* table, std::optional<UIColor> background, bool whiteIndicators, std::uint32_t separator) {
    // Without a value the table keeps the background it has.
    if (background) table->setBackgroundColor(*background);
    table->setIndicatorStyle(whiteIndicators ? UIScrollViewIndicatorStyleWhite : UIScrollViewIndicatorStyleBlack);
    table->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    table->setSeparatorColor(colour(separator));
}

// The row geometry of each position: height, vertical offset, dark and light picture.
struct Position {
    int height;
    int offset;
    const char* dark;
    const char* light;
};
// Indexed by the position bits, so the order of the entries matters. The first row is 48 high, 5
// more than the middle one, and its offset of 5 moves the content down by the same amount, below
// the extra space at its top.
constexpr Position kPositions[] = {
    {48, 5, "QMBTableGroupCellHeader.png", "QMBTableGroupCellHeaderWhite.png"},
    {43, 0, "QMBTableGroupCellCenter.png", "QMBTableGroupCellCenterWhite.png"},
    {53, 0, "QMBTableGroupCellFooter.png", "QMBTableGroupCellFooterWhite.png"},
    {64, -5, "QMBTableGroupCellFooterBig.png", "QMBTableGroupCellFooterBigWhite.png"},
};
// For positions 4 to 15: the height of a first row, but no shift and no picture.
constexpr Position kNoPosition = {48, 0, nullptr, nullptr};

const Position& position(int nMode) {
    // Layout and flag bits are masked off: mode 0x812 gives position 2, the last row.
    const int p = nMode & 0xF;
    return p < 4 ? kPositions[p] : kNoPosition;
}

// The menu caption of a cell (tag 101), made when missing; whether it was there.
UILabel* menuCaption(UITableViewCell* cell, bool* existed) {
    // A view with the tag that is not a label counts as missing.
    auto* label = dynamic_cast<UILabel*>(cell->contentView()->viewWithTag(QMBUIBaseStyle::kCaptionTag));
    *existed = label != nullptr;
    // The content view keeps the new label alive, so the plain pointer returned stays valid after
    // made goes out of scope.
    if (!label) {
        auto made = New<UILabel>(CGRectZero);
        made->setTag(QMBUIBaseStyle::kCaptionTag);
        cell->contentView()->addSubview(made);
        label = made.get();
    }
    return label;
}

void styleCaption(UILabel* label, CGRect frame, double size) {
    label->setFrame(frame);
    label->setFont(UIFont::boldSystemFontOfSize(size));
    label->setTextColor(colour(0xCCCCCC));
    label->setHighlightedTextColor(colour(0xFFFFFF));
}

void menuBackgrounds(UITableViewCell* cell, const char* normal, const char* selected) {
    // The selected background needs a selection style other than none; with none the kit would not
    // show it.
    cell->setSelectionStyle(UITableViewCellSelectionStyleBlue);
    cell->setSelectedBackgroundView(imageViewNamed(selected));
    cell->setBackgroundView(imageViewNamed(normal));
}

constexpr const char* kFirstLevel = "一级菜单背景.png";
constexpr const char* kFirstLevelSelected = "一级菜单背景_选中.png";
constexpr const char* kSecondLevel = "二级菜单展开背景.png";
constexpr const char* kSecondLevelSelected = "二级菜单展开背景_选中.png";
// A bit of nMenuType: the row has rows below it that can be folded away.
constexpr std::uint32_t kHasSubMenu = 0x10000;

}  // namespace

bool QMBUIBaseStyle::IsDark() { return g_nQMBBlackTitle == 1; }

// Modes other than -1 ignore the global flag, so a caller can force dark with 0 or light with 1.
bool QMBUIBaseStyle::IsDarkMode(int nMode) { return nMode == -1 ? IsDark() : nMode == 0; }

void QMBUIBaseStyle::SetTableViewStyle(UITableView* table, int nMode) {
    if (!table) return;
    const bool dark = IsDarkMode(nMode);
    styleTable(table, colour(dark ? 0x1D1D1D : 0xF5F5F5), dark, dark ? 0x262626 : 0xFF0000);
}

void QMBUIBaseStyle::SetTableViewStyleQuery(UITableView* table, int nMode) { SetTableViewStyle(table, nMode); }

void QMBUIBaseStyle::SetTableViewStyleMenu(UITableView* table, int) {
    if (table) styleTable(table, colour(0x1D1D1D), true, 0x353535);
}

void QMBUIBaseStyle::SetTableViewStyleReport(UITableView* table, int) {
    // The clear background lets whatever lies behind the table show through.
    if (table) styleTable(table, UIColor::clearColor(), true, 0xFFFFFF);
}

void QMBUIBaseStyle::SetTableCellStyle(UITableViewCell* cell, int nMode) {
    if (!cell) return;
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    // nMode is a row number here, not a dialog position, and has to be translated first: -1
    // becomes position 2 and so the footer picture, whereas its own low bits would give 15 and no
    // picture.
    cell->setBackgroundView(imageViewNamed(QMBBaseCellBackImageName(GetTabelCellSubViewMode(nMode))));
}

void QMBUIBaseStyle::SetTableCellStyleQuery(UITableViewCell* cell, int) {
    if (!cell) return;
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    cell->setBackgroundView(imageViewNamed("QMBReportContentBG.png"));
}

void QMBUIBaseStyle::SetTableCellStyleReport(UITableViewCell* cell, int) {
    if (!cell) return;
    auto selected = New<UIView>(CGRectMake(0, 0, 320, 36));
    selected->setBackgroundColor(colour(0x555555));
    cell->setSelectedBackgroundView(selected);
}

void QMBUIBaseStyle::SetTableCellSubLbl(UILabel* label, int) {
    if (!label) return;
    label->setTextColor(colour(IsDark() ? 0xCCCCCC : 0x3D3D3D));
    label->setFont(UIFont::systemFontOfSize(16));
    label->setBackgroundColor(UIColor::clearColor());
}

void QMBUIBaseStyle::SetTableCellSubTxt(UITextField* field, int) {
    if (!field) return;
    field->setFont(UIFont::systemFontOfSize(16));
    field->setTextColor(colour(IsDark() ? 0x969696 : 0x676767));
}

std::shared_ptr<UILabel> QMBUIBaseStyle::GetTabelCellSubLable(int nRow) {
    // The first row's caption starts 5 lower, matching the offset of position 0 in kPositions.
    auto label = New<UILabel>(CGRectMake(18, nRow == 0 ? 5 : 0, 100, 43));
    SetTableCellSubLbl(label.get(), nRow);
    return label;
}

std::shared_ptr<QMBUIBaseTextField> QMBUIBaseStyle::GetTabelCellSubTextField(int nRow) {
    // A 24 high field centred in a 43 high row starts at (43 - 24) / 2 = 9.5, taken as 10; the
    // first row adds its 5 and gives 15.
    auto field = New<QMBUIBaseTextField>(CGRectMake(110, nRow == 0 ? 15 : 10, 162, 24));
    SetTableCellSubTxt(field.get(), nRow);
    field->setBorderStyle(UITextBorderStyleNone);
    field->setReturnKeyType(UIReturnKeyDone);
    field->setKeyboardAppearance(UIKeyboardAppearanceDark);
    field->setKeyboardType(UIKeyboardTypeNumbersAndPunctuation);
    return field;
}

// A positive number counts as a middle row even when it is the last one, so callers must pass -1
// or -2 themselves for the end of a group.
int QMBUIBaseStyle::GetTabelCellSubViewMode(int nRow) {
    switch (nRow) {
    case 0: return 0;
    case -1: return 2;
    case -2: return 3;
    default: return 1;
    }
}

std::shared_ptr<UIImageView> QMBUIBaseStyle::GetTabelCellSubViewBG(int nMode) {
    const int layout = nMode & 0xF0;
    std::shared_ptr<UIImageView> view;
    CGRect frame;
    if (layout == kLayoutLarge) {
        view = imageViewNamed("QMBDialogEditBGBig.png");
        frame = CGRectMake(20, 0, 260, 35);
    } else if (layout == kLayoutSmall) {
        view = imageViewNamed("QMBBaseTextFieldBG.png");
        frame = CGRectMake(100, 0, 180, 30);
    } else {
        // Other layouts get a clear view with the small box's frame, so the result is not null and
        // can still be used for placing.
        view = New<UIImageView>();
        view->setBackgroundColor(UIColor::clearColor());
        frame = CGRectMake(100, 0, 180, 30);
    }
    // Centres the box in a 43 high row and cuts the fraction: the large one lands at (43 - 35) / 2
    // = 4, the small one at 6 instead of 6.5. A first row adds 5, giving 9 and 11.
    frame.origin.y = static_cast<int>((43 - frame.size.height) / 2) + ((nMode & 0xF) == 0 ? 5 : 0);
    view->setFrame(frame);
    return view;
}

int QMBUIBaseStyle::QMBBaseCellHeight(int nMode) { return position(nMode).height; }

int QMBUIBaseStyle::QMBBaseCellVCenter(int nMode) { return position(nMode).offset; }

std::string QMBUIBaseStyle::QMBBaseCellBackImageName(int nMode) {
    const Position& p = position(nMode);
    const char* name = IsDark() ? p.dark : p.light;
    // A std::string must not be built from a null pointer, so a position without a picture gives
    // an empty name, which QMBBaseCellBackImage turns into no image.
    return name ? name : "";
}

std::shared_ptr<UIImage> QMBUIBaseStyle::QMBBaseCellBackImage(int nMode) {
    const std::string name = QMBBaseCellBackImageName(nMode);
    return name.empty() ? nullptr : UIImage::imageNamed(name);
}

std::shared_ptr<UIView> QMBUIBaseStyle::initQMBUIBaseCellSection(UIView* parent, const std::string& title, int* nTop) {
    constexpr double kHeight = 45;
    auto header = New<UIView>(CGRectMake(0, 0, 320, kHeight));
    header->setTag(kSectionTag);
    // When the light picture cannot be found, the header keeps the view's default background.
    if (IsDark()) {
        header->setBackgroundColor(UIColor::clearColor());
    } else if (auto pattern = UIImage::imageNamed("QMBTableGroupCellSectionWhite.png")) {
        header->setBackgroundColor(UIColor::colorWithPatternImage(pattern));
    }
    auto label = New<UILabel>(CGRectMake(20, 0, 200, kHeight));
    label->setText(title);
    label->setFont(UIFont::boldSystemFontOfSize(20));
    label->setTextColor(colour(IsDark() ? 0xFFFF00 : 0x902F2B));
    label->setBackgroundColor(UIColor::clearColor());
    header->addSubview(label);
    // The header starts at y = 0, so its bottom equals its height. nTop is written and not read: a
    // caller that wants the header lower has to move it.
    if (nTop) *nTop = static_cast<int>(kHeight);
    if (parent) {
        parent->addSubview(header);
        parent->sendSubviewToBack(header.get());
    }
    return header;
}

// The row picture goes into the parent, while caption and field get frames in the parent's
// coordinates: the row's origin (8, nTop) plus their place in the row. A middle row of small
// layout at nTop 100 puts the caption at (26, 100) and returns 143 for the next row. Caption,
// field and parent may each be null.
int QMBUIBaseStyle::SetDialogTableCell(UIView* parent, int nTop, int nMode, UILabel* label, UIView* field) {
    const int height = QMBBaseCellHeight(nMode);
    const int offset = QMBBaseCellVCenter(nMode);
    auto row = New<UIImageView>(CGRectMake(8, nTop, 304, height));
    if (!(nMode & kNoRowBackground)) row->setImage(QMBBaseCellBackImage(nMode));
    const CGPoint origin = row->frame().origin;

    const int layout = nMode & 0xF0;
    if (layout == kLayoutSmall || layout == kLayoutLarge) {
        // Made even when the flags keep it from being shown, because its frame places the field.
        auto background = GetTabelCellSubViewBG(nMode);
        const CGRect bg = background->frame();
        if (!(nMode & (kNoFieldBackground | kFieldBackgroundInside))) row->addSubview(background);
        if (label) label->setFrame(CGRectMake(origin.x + 18, origin.y + offset, 100, 43));
        if (field) {
            // With the small layout in a middle row at nTop 0 the box covers y 6 to 36. The field
            // starts at 6 + 4 = 10 and ends at 40, below the box, so its text is moved to the top.
            // In the large layout the box covers 4 to 39 and the field 8 to 38, so its alignment
            // is left alone.
            const double down = (nMode & 0xF00) == kFieldAtTop ? 0 : 4;
            const CGRect place = CGRectMake(origin.x + bg.origin.x + 12, origin.y + bg.origin.y + down, bg.size.width - 20, 30);
            // A field hanging below its box keeps its text at its top, which
            // lies on the box: as clear of the box's foot as of its top, and
            // level with the caption.
            if (!(nMode & kFieldBackgroundInside) && CGRectGetMaxY(place) > origin.y + CGRectGetMaxY(bg)) {
                // Text fields and buttons are controls, a label is not, so the two need separate
                // casts; other views keep their alignment.
                if (auto* control = dynamic_cast<platform::UIControl*>(field))
                    control->setContentVerticalAlignment(platform::UIControlContentVerticalAlignmentTop);
                else if (auto* value = dynamic_cast<UILabel*>(field))
                    value->setContentVerticalAlignment(platform::UIControlContentVerticalAlignmentTop);
            }
            field->setFrame(place);
            if (nMode & kFieldBackgroundInside) {
                // These are the field's own coordinates: -12 takes back the 12 added to the
                // field's x, so the box keeps its usual left edge and now moves with the field.
                background->setFrame(CGRectMake(-12, 0, bg.size.width, bg.size.height));
                field->addSubview(background);
                // Behind the field's other subviews, or the box would cover them.
                field->sendSubviewToBack(background.get());
            }
        }
    } else if (layout == kLayoutButtons) {
        // Both buttons get one size, the larger width and the larger height of the two views, so
        // their frames must carry a size before this call. Without a caption the size starts from
        // 78 by 38.
        CGSize size = label ? label->frame().size : CGSizeMake(78, 38);
        if (field) {
            size.width = std::max(size.width, field->frame().size.width);
            size.height = std::max(size.height, field->frame().size.height);
        }
        size.width = std::floor(size.width);
        size.height = std::floor(size.height);
        // Centred in the row and shifted by its offset: a 38 high button in a first row gives 5 +
        // (48 - 38) / 2 = 10, in a middle row int(2.5) = 2. One that nearly fills or exceeds the
        // row would land at 0 or above, and is put at 2.
        int y = offset + static_cast<int>((height - size.height) / 2);
        if (y < 1) y = 2;
        const CGRect first = CGRectMake(20, y, size.width, size.height);
        // The pair spans x 20 to 280 of the row, so with a width of 78 the second button starts at
        // 202.
        const CGRect second = CGRectMake(280 - size.width, y, size.width, size.height);
        for (const CGRect& frame : {second, first}) {
            auto button = imageViewNamed("QMBDialogButton2.png");
            button->setFrame(frame);
            row->insertSubview(button.get(), 0);
        }
        // The button pictures lie in the row but the two views in the parent, hence the shift by
        // the row's origin.
        if (label) label->setFrame(CGRectOffset(first, origin.x, origin.y));
        if (field) field->setFrame(CGRectOffset(second, origin.x, origin.y));
    }
    // At index 0 the row lies beneath the caption and field whether the caller adds them before or
    // after. Without a parent the row is dropped, but the frames are set and the next top is still
    // returned.
    if (parent) parent->insertSubview(row.get(), 0);
    return static_cast<int>(nTop + height);
}

void QMBUIBaseStyle::SetDialogBackgroud(UIView* view, const std::string& name) {
    if (!view || name.empty()) return;
    // A missing image leaves the background as it was.
    if (auto image = UIImage::imageNamed(name)) view->setBackgroundColor(UIColor::colorWithPatternImage(image));
}

void QMBUIBaseStyle::SetTableCellStyleMenu(UITableViewCell* cell, const std::string& name) {
    if (!cell) return;
    bool existed = false;
    UILabel* caption = menuCaption(cell, &existed);
    // A reused cell already has its backgrounds, so the caption alone is set again.
    if (existed) {
        styleCaption(caption, CGRectMake(10, 1, 300, 41), 18);
        caption->setText(name);
        return;
    }
    styleCaption(caption, CGRectMake(10, 0, 300, 43), 18);
    caption->setText(name);
    auto pattern = UIImage::imageNamed(kFirstLevel);
    cell->setBackgroundColor(pattern ? UIColor::colorWithPatternImage(pattern) : colour(0x1D1D1D));
    menuBackgrounds(cell, kFirstLevel, kFirstLevelSelected);
}

void QMBUIBaseStyle::SetTableCellStyleMenuEx(UITableViewCell* cell, const std::string& name, int nType) {
    if (!cell) return;
    // A fresh cell is built as a first-level row whatever nType says; nType matters from the
    // second call on.
    if (!cell->contentView()->viewWithTag(kCaptionTag)) {
        SetTableCellStyleMenu(cell, name);
        return;
    }
    bool existed = false;
    UILabel* caption = menuCaption(cell, &existed);
    if (nType != 0) {
        styleCaption(caption, CGRectMake(0, 0, 300, 43), 16);
        // The caption starts at x = 0 here, so the leading spaces make the indent of a lower-level
        // row.
        caption->setText("      " + name);
    } else {
        // The frame and font stay as the last styling left them.
        caption->setText(name);
    }
}

void QMBUIBaseStyle::SetVQTableCellStyleMenu(UITableViewCell* cell, const std::string& name, std::uint32_t nMenuType,
                                             bool bExpand) {
    if (!cell) return;
    bool existed = false;
    UILabel* caption = menuCaption(cell, &existed);
    // A cell that already has its caption ends here, and its backgrounds and indicator stay as
    // they are.
    if (existed) {
        styleCaption(caption, CGRectMake(10, 1, 300, 41), 18);
        caption->setText("   " + name);
        return;
    }
    styleCaption(caption, CGRectMake(10, 0, 300, 43), 18);
    caption->setBackgroundColor(UIColor::clearColor());
    caption->setText("   " + name);
    menuBackgrounds(cell, kFirstLevel, kFirstLevelSelected);
    // The indicator is made anew below, so one left in the cell has to go first or two would
    // overlap.
    if (UIView* old = cell->contentView()->viewWithTag(kIndicatorTag)) old->removeFromSuperview();
    // A row without the sub-menu bit counts as open. With 0x10000 set and bExpand false the 12 by
    // 12 sign is used, otherwise the flat 12 by 4 one.
    const bool open = !(nMenuType & kHasSubMenu) || bExpand;
    const CGSize size = open ? CGSizeMake(12, 4) : CGSizeMake(12, 12);
    auto indicator = imageViewNamed(open ? "展开符号.png" : "收缩符号.png");
    indicator->setTag(kIndicatorTag);
    // Centred by the cell's present height, so the cell needs its final frame before this call: at
    // 43 high the flat sign gets y = (43 - 4) / 2 = 19.5.
    indicator->setFrame(CGRectMake(10, (cell->frame().size.height - size.height) / 2, size.width, size.height));
    cell->contentView()->addSubview(indicator);
    cell->contentView()->bringSubviewToFront(indicator.get());
}

void QMBUIBaseStyle::SetVQTableCellStyleMenuEx(UITableViewCell* cell, const std::string& name, int nType) {
    if (!cell) return;
    bool existed = false;
    UILabel* caption = menuCaption(cell, &existed);
    // The first build ignores nType and uses size 14 with the second-level pictures.
    if (!existed) {
        styleCaption(caption, CGRectMake(0, 0, 300, 43), 14);
        caption->setBackgroundColor(UIColor::clearColor());
        caption->setText("        " + name);
        menuBackgrounds(cell, kSecondLevel, kSecondLevelSelected);
        return;
    }
    // On a reused cell a type other than 0 sets caption and pictures again, now at size 16; type 0
    // changes the text and its indent and nothing else.
    if (nType != 0) {
        styleCaption(caption, CGRectMake(0, 0, 300, 43), 16);
        caption->setText("        " + name);
        menuBackgrounds(cell, kSecondLevel, kSecondLevelSelected);
    } else {
        caption->setText("   " + name);
    }
}
