#pragma once
// One look for the tables, cells, section headers, menu rows and dialog
// rows of every screen. The dark variant applies while g_nQMBBlackTitle is
// 1. The table operations that take a mode read -1 as "by that flag", 0 as
// dark and anything else as light; the cell and dialog-row operations read
// a row position or layout from their mode; the rest ignore their mode.
//
// Dialog row mode: bits 0-3 the position (0 first, 1 middle, 2 last, 3 last
// of double height), bits 4-7 the layout (0x10 caption and field on the
// small field background, 0x20 on the large edit background, 0x30 two
// buttons, other: background only), 0x100 the field at its background's
// top, 0x200 no field background, 0x400 the field background inside the
// field, 0x800 no row background.
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITextField.h"

#include <cstdint>
#include <memory>
#include <string>

class QMBUIBaseTextField;

class QMBUIBaseStyle {
public:
    static constexpr int kCaptionTag = 101;
    static constexpr int kIndicatorTag = 102;
    static constexpr int kSectionTag = 257;
    static constexpr int kLayoutSmall = 0x10;
    static constexpr int kLayoutLarge = 0x20;
    static constexpr int kLayoutButtons = 0x30;
    static constexpr int kFieldAtTop = 0x100;
    static constexpr int kNoFieldBackground = 0x200;
    static constexpr int kFieldBackgroundInside = 0x400;
    static constexpr int kNoRowBackground = 0x800;

    // Tables.
    static void SetTableViewStyle(platform::UITableView* table, int nMode);
    static void SetTableViewStyleQuery(platform::UITableView* table, int nMode);
    static void SetTableViewStyleMenu(platform::UITableView* table, int nMode);
    static void SetTableViewStyleReport(platform::UITableView* table, int nMode);

    // Cells: 0 first row, -1 last, -2 last of double height, other middle.
    static void SetTableCellStyle(platform::UITableViewCell* cell, int nMode);
    static void SetTableCellStyleQuery(platform::UITableViewCell* cell, int nMode);
    static void SetTableCellStyleReport(platform::UITableViewCell* cell, int nMode);
    static void SetTableCellSubLbl(platform::UILabel* label, int nMode);
    static void SetTableCellSubTxt(platform::UITextField* field, int nMode);
    static std::shared_ptr<platform::UILabel> GetTabelCellSubLable(int nRow);
    static std::shared_ptr<QMBUIBaseTextField> GetTabelCellSubTextField(int nRow);
    // A cell row as a dialog position: 0 → 0, -1 → 2, -2 → 3, other → 1.
    static int GetTabelCellSubViewMode(int nRow);
    // The field background of a dialog row mode.
    static std::shared_ptr<platform::UIImageView> GetTabelCellSubViewBG(int nMode);

    // By the position bits of a dialog row mode.
    static int QMBBaseCellHeight(int nMode);
    static int QMBBaseCellVCenter(int nMode);
    static std::string QMBBaseCellBackImageName(int nMode);
    static std::shared_ptr<platform::UIImage> QMBBaseCellBackImage(int nMode);

    // A section header (tag 257), 45 high; nTop gets its bottom. Added to the
    // parent behind everything when one is given.
    static std::shared_ptr<platform::UIView> initQMBUIBaseCellSection(platform::UIView* parent, const std::string& title,
                                                                      int* nTop = nullptr);
    // Lays out one dialog row at the top (caption and field frames in the
    // parent's coordinates; the caller adds them); the next row's top. A
    // field that hangs below its box keeps its text at its top, on the box.
    static int SetDialogTableCell(platform::UIView* parent, int nTop, int nMode, platform::UILabel* label,
                                  platform::UIView* field);
    // The view's background: a pattern of the named image, when there is one.
    static void SetDialogBackgroud(platform::UIView* view, const std::string& name);
    static void SetDialogButton(platform::UIView* button, int nMode) {
        (void)button;
        (void)nMode;
    }

    // Menu rows (caption label tag 101; a first-level row's indicator 102).
    static void SetTableCellStyleMenu(platform::UITableViewCell* cell, const std::string& name);
    static void SetTableCellStyleMenuEx(platform::UITableViewCell* cell, const std::string& name, int nType);
    static void SetVQTableCellStyleMenu(platform::UITableViewCell* cell, const std::string& name,
                                        std::uint32_t nMenuType, bool bExpand);
    static void SetVQTableCellStyleMenuEx(platform::UITableViewCell* cell, const std::string& name, int nType);

    // Whether a table mode means the dark variant.
    static bool IsDarkMode(int nMode);
    static bool IsDark();
};
