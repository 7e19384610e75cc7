#pragma once
// What the fund order panels share: their captions, fields, rows and
// toolbar, and the handling of a typed or pushed fund code.
#include "comm/QMBCJyDataParse.h"
#include "comm/TradeRequestRecords.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBColorFunctions.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "platform/TextCodec.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIToolbar.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBUIBaseStyle.h"
#include "shell/QMBUIBaseTextField.h"
#include "shell/ShellGlobals.h"
#include "shell/VQUIDropPickerView.h"
#include "trade/OnSearchViewPostMsg.h"
#include "shell/QMBUIBaseTradeView.h"
#include "trade/FormSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fundpanel {

inline constexpr double kPanelWidth = 320;
inline constexpr double kPanelHeight = 335;
inline constexpr double kListHeight = 200;
// The account and dividend panels' lists reach past their field on both sides.
inline constexpr double kDialogListOverhang = 15;
inline constexpr double kDialogListExtra = 30;
inline constexpr double kFieldFont = 16;
inline constexpr double kShownFieldLeastFont = 10;
// The account and dividend panels' captions are a point smaller.
inline constexpr double kDialogFont = 15;
// Toolbar items: "确定" and "查询".
inline constexpr int kTradeItemTag = 2;
inline constexpr int kInquireItemTag = 4;
// Dialog row modes: the code row, an input row, read-only rows and the last one.
inline constexpr int kCodeRow = 16;
inline constexpr int kInputRow = 17;
inline constexpr int kShownRow = 529;
inline constexpr int kLastRow = 530;

inline std::shared_ptr<platform::UILabel> caption(const std::string& text, double fontSize = kFieldFont) {
    auto label = platform::New<platform::UILabel>(CGRectZero);
    label->setText(text);
    label->setBackgroundColor(platform::UIColor::clearColor());
    label->setFont(platform::UIFont::systemFontOfSize(fontSize));
    label->setTextColor(tradeform::labelColour());
    return label;
}

// An input field of a panel: a form's number field, bare, in the panel's font.
inline std::shared_ptr<QMBUINumTextField> inputField(int tag, int length, int textType,
                                                     platform::UITextFieldDelegate* delegate) {
    auto field = tradeform::numberField(CGRectZero, length, textType, delegate);
    field->setTag(tag);
    field->setBorderStyle(platform::UITextBorderStyleNone);
    field->setFont(platform::UIFont::systemFontOfSize(kFieldFont));
    return field;
}

// A read-only field. A long value (a portfolio's name) is shown smaller
// rather than cut at the field's left edge.
inline std::shared_ptr<QMBUIBaseTextField> shownField(int tag) {
    auto field = platform::New<QMBUIBaseTextField>(CGRectZero);
    field->setTag(tag);
    field->setBorderStyle(platform::UITextBorderStyleNone);
    field->setFont(platform::UIFont::systemFontOfSize(kFieldFont));
    field->setAdjustsFontSizeToFitWidth(true);
    field->setMinimumFontSize(kShownFieldLeastFont);
    field->setPlaceholderColor(tradeform::kPlaceholderColor);
    field->setTextColor(tradeform::labelColour());
    field->setEnabled(false);
    return field;
}

// A read-only field in the dialog style's cell text (the account and dividend panels).
inline std::shared_ptr<QMBUIBaseTextField> cellField(int tag) {
    auto field = platform::New<QMBUIBaseTextField>(CGRectZero);
    if (tag) field->setTag(tag);
    field->setBorderStyle(platform::UITextBorderStyleNone);
    field->setEnabled(false);
    QMBUIBaseStyle::SetTableCellSubTxt(field.get(), 0);
    return field;
}

// What a panel says when a text cannot go into its request.
inline constexpr const char* kUnsendable = "请求内容含有无法发送的字符，未发送！";
// A plan request that went and whose answer did not come.
inline constexpr const char* kPlanUnknown = "定投请求已发出，但未收到应答，结果未知：请到定投查询查看，勿重复操作！";
inline constexpr const char* kPlanNotSent = "定投请求未能发出：交易连接已断开，请稍后重试！";
inline constexpr const char* kPlanNotConnected = "定投请求未能发出：无法连接交易服务器，请检查网络后重试！";

// Whether a cell can go into a batch list ("code,amount;" items): not when
// it carries one of the list's separators, which would make items of its own.
inline bool batchCellFits(std::string_view cell) { return cell.find_first_of(",;") == std::string_view::npos; }

// A field's text; empty for a field not made yet.
inline std::string fieldText(const platform::UITextField* field) { return field ? field->text() : std::string(); }

// One line of an order's confirmation: " caption:text".
inline std::string confirmLine(const platform::UILabel* label, const platform::UITextField* field) {
    return " " + (label ? label->text() : std::string()) + ":" + fieldText(field) + "\r\n";
}

// The first two checks of an order: a six-digit code and an amount above
// nothing; false after the alert of the one that fails.
inline bool checkCodeAndAmount(const platform::UITextField* code, const platform::UITextField* amount,
                               const char* badCode, const char* badAmount) {
    if (fieldText(code).size() < 6) {
        OrvMsgBox(badCode);
        return false;
    }
    if (!(std::atof(fieldText(amount).c_str()) > 0)) {
        OrvMsgBox(badAmount);
        return false;
    }
    return true;
}

// The drop-down list of items under field, overhang further left and extra
// wider than it; the pick goes to panel's OnComboxSel.
template <class Panel>
void showList(Panel* panel, const platform::UIView& field, double overhang, double extra, int nType,
              const std::string& title, const std::vector<std::string>& items, int selected) {
    const CGRect below = field.frame();
    auto list = platform::New<VQUIDropPickerView>(CGRectMake(below.origin.x - overhang, below.origin.y + below.size.height,
                                                             below.size.width + extra, kListHeight));
    list->setTitle(&title);
    list->SetCombox(static_cast<std::uint32_t>(nType), items, selected);
    list->setDelegate(panel);
    list->showInView(panel, 0, CGRectZero, 0);
}

// A caption and its field on the panel's dialog row at top; the next row's top.
inline int addRow(platform::UIView* panel, int top, int mode, const std::shared_ptr<platform::UILabel>& label,
                  const std::shared_ptr<platform::UIView>& field) {
    const int next = QMBUIBaseStyle::SetDialogTableCell(panel, top, mode, label.get(), field.get());
    panel->addSubview(label);
    panel->addSubview(field);
    return next;
}

// The order toolbar: "确定" and "查询".
template <class Panel>
void placeOrderToolbar(Panel* panel, std::shared_ptr<platform::UIToolbar>& toolbar) {
    tradeform::placeToolbar(panel, toolbar, kPanelWidth, [panel] {
        return std::vector<std::shared_ptr<platform::UIBarButtonItem>>{
            QMBBarButtonItem::initWithTitle("确定", kTradeItemTag, panel, [panel] { panel->Trade(); }),
            QMBBarButtonItem::initWithTitle("查询", kInquireItemTag, panel, [panel] { panel->OnInquireFundCode(); })};
    });
}

// A field done with: a new six-digit code in the code field is looked up and
// handed to the grid beside the panel.
template <class Panel>
void dealCodeInput(Panel* panel, platform::UITextField* field, QMBUINumTextField* codeField) {
    if (!field) return;
    if (field->tag() == Panel::kCodeTag && field == codeField) {
        const std::string code = codeField->text();
        if (code.size() == 6 && code != codeField->preString) {
            panel->OnInquireFundCode();
            if (OnSearchViewPostMsg* target = panel->delegate.get()) target->OnSearchViewSel(panel, code, -1);
        }
    }
    field->resignFirstResponder();
}

}  // namespace fundpanel
