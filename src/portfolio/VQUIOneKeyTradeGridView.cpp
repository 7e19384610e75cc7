/*
 * Builds a table of fixed sample values. The grid makes one cell view per row, and each cell view
 * asks the grid back through dataSource for the row height, column widths and titles while it sets
 * its labels and input fields side by side. The grid is also the delegate of those input fields,
 * so typing and the return key end up in its last two methods.
 */
#include "portfolio/VQUIOneKeyTradeGridView.h"

#include "core/StockRecords.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "portfolio/VQDealUnionStockInfo.h"
#include "shell/QMBUIBaseTextField.h"
#include "trade/FormSupport.h"

#include <cstring>

namespace {

// The channels are 0 to 255 and the colour wants 0 to 1. The divisor is a double because integer
// division would turn each value below 255 into 0.
platform::UIColor sampleRgb(int r, int g, int b) { return platform::UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1); }

std::shared_ptr<platform::UILabel> sampleLabel(const std::string& text, const platform::UIColor& colour, double size) {
    auto label = platform::New<platform::UILabel>(CGRectZero);
    label->setText(text);
    label->setTextColor(colour);
    label->setFont(platform::UIFont::systemFontOfSize(size));
    label->setBackgroundColor(platform::UIColor::clearColor());
    return label;
}

std::shared_ptr<QMBUINumTextField> sampleField(const std::string& text, const platform::UIColor& colour,
                                               std::uint32_t placeholder, int type,
                                               platform::UITextFieldDelegate* delegate) {
    auto field = platform::New<QMBUINumTextField>(CGRectZero);
    field->setBorderStyle(platform::UITextBorderStyleRoundedRect);
    field->setFont(platform::UIFont::systemFontOfSize(14));
    field->numOfLength = 32;
    field->textType = type;
    field->setReturnKeyType(platform::UIReturnKeyDone);
    field->setKeyboardAppearance(platform::UIKeyboardAppearanceDark);
    field->setKeyboardType(platform::UIKeyboardTypeNumbersAndPunctuation);
    field->setPlaceholderColor(placeholder);
    field->setTextColor(colour);
    field->setText(text);
    field->setDelegate(delegate);
    return field;
}

// The name the code tables hold for the sample code, empty when none.
std::string sampleName() {
    VQStock sample{};
    sample.market = '1';
    // Exactly six characters are copied, without a terminator, as the conversion takes the code by
    // its fixed length.
    std::memcpy(sample.code, "600000", 6);
    const QMBCHqDataBuffer name = GetStockInfoName(VQDealUnionStockInfo::ConvertVQStock2StockUserInfo(&sample));
    return name.IsValid() ? std::string(name.data()) : std::string();
}

}  // namespace

void VQUIOneKeyTradeGridCellView::createCellView(platform::UITextFieldDelegate* delegate) {
    // The old views must leave the view tree before the array is cleared. Clearing the array alone
    // would drop only this object's references, and the old cells would stay on screen under the
    // new ones.
    for (auto& view : dataArray) view->removeFromSuperview();
    dataArray.clear();
    const double height = dataSource ? dataSource->heightOfViewInTradeGrid(this) : 36;
    double x = 0;
    // Only the first five columns have titles and sample values. Columns 5 to 11 get an empty
    // label, which still takes up its width.
    for (int col = 0; col < VQUIOneKeyTradeGridView::kColumns; ++col) {
        const double width = dataSource ? dataSource->widthOfColInTradeGrid(this, col) : 70;
        std::shared_ptr<platform::UIView> view;
        if (isTitle) {
            view = sampleLabel(dataSource ? dataSource->titleOfColInTradeGrid(this, col) : "",
                               platform::UIColor::whiteColor(), 16);
        } else {
            switch (col) {
            case 0: view = sampleLabel("600000", sampleRgb(64, 147, 179), 14); break;
            case 1: view = sampleLabel(sampleName(), sampleRgb(175, 177, 179), 14); break;
            case 2: view = sampleField("10.99", sampleRgb(214, 33, 35), 0x2A2A2A, 5, delegate); break;
            case 3: view = sampleField("300", sampleRgb(174, 178, 179), 0x383838, 3, delegate); break;
            case 4: view = sampleField("30000", sampleRgb(174, 178, 179), 0x464646, 5, delegate); break;
            default: view = sampleLabel("", platform::UIColor::whiteColor(), 14); break;
            }
        }
        view->setFrame(CGRectMake(x, 0, width, height));
        addSubview(view);
        dataArray.push_back(view);
        // Each column starts where the previous one ended: with the grid's widths the starts are
        // 0, 80, 160, 230, 300, 370 and then every 80 points.
        x += width;
    }
}

void VQUIOneKeyTradeGridView::createGridView(int count) {
    if (count < 1) return;
    for (auto& row : rowArray) row->removeFromSuperview();
    rowArray.clear();
    // A null cell will do here, since the width methods look only at the column index. The sum is
    // 370 for the five named columns plus 7 times 80, so 930.
    const double width = widthOfViewInTradeGrid(nullptr);
    for (int i = 0; i < count; ++i) {
        auto cell = platform::New<VQUIOneKeyTradeGridCellView>(CGRectMake(0, i * kRowHeight, width, kRowHeight));
        // The data source and the title flag must be set before createCellView, which reads both
        // at once and does not look at them again.
        cell->dataSource = this;
        cell->isTitle = i == 0 ? 1 : 0;
        cell->setBackgroundColor(platform::UIColor::clearColor());
        cell->createCellView(this);
        addSubview(cell);
        rowArray.push_back(cell);
    }
    // The content size covers the whole table, so whatever is larger than the view can be scrolled
    // to. A count of 4 gives a title and three sample rows, 144 points high.
    setContentSize(CGSizeMake(width, count * kRowHeight));
}

double VQUIOneKeyTradeGridView::widthOfViewInTradeGrid(platform::UIView* cell) {
    double width = 0;
    for (int col = 0; col < kColumns; ++col) width += widthOfColInTradeGrid(cell, col);
    return width;
}

double VQUIOneKeyTradeGridView::widthOfColInTradeGrid(platform::UIView*, int colIndex) {
    static const double widths[] = {80, 80, 70, 70, 70};
    // The range test guards the array, and a column outside it gets the default width of 80.
    return colIndex >= 0 && colIndex < 5 ? widths[colIndex] : 80;
}

std::string VQUIOneKeyTradeGridView::titleOfColInTradeGrid(platform::UIView*, int colIndex) {
    static const char* const titles[] = {"股票代码", "股票名称", "交易价格", "交易数量", "交易金额"};
    return colIndex >= 0 && colIndex < 5 ? titles[colIndex] : "";
}

bool VQUIOneKeyTradeGridView::shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                                            const std::string& replacement) {
    return tradeform::acceptTyped(textField, range, replacement);
}

bool VQUIOneKeyTradeGridView::textFieldShouldReturn(platform::UITextField* textField) {
    // Giving up the focus is what closes the keyboard; the text itself is left as typed.
    if (textField) textField->resignFirstResponder();
    return true;
}
