/*
 * Builds a small framed window with two linked wheels and hands the chosen month to the statement
 * viewer. The base class's initialisation builds the views, then setSpecifyTime fills the lists
 * from the device's date. m_pairs is the source of the choices: aryYear and aryMonth are cut from
 * it, the picker callbacks read those two lists, and didSelectRow keeps m_Year and m_Month in step
 * with the wheels. OK joins these two texts and passes them on, so they must match a listed pair
 * at any moment.
 */
#include "home/QMBHomePageDZDPromptDlg.h"

#include "home/QMBHomepageInfoContentDialog.h"
#include "platform/RunLoop.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"

#include <charconv>
#include <cstdio>
#include <ctime>

using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UILabel;
using platform::UIPickerView;
using platform::UITextAlignment;
using platform::runLoop;

namespace {

constexpr double kLabelY = 2;
constexpr double kLabelHeight = 35;
constexpr double kLabelFont = 20;
constexpr double kPickerWidth = 240;
constexpr double kPickerHeight = 180;
constexpr double kButtonX = 76;
constexpr double kButtonGap = 15;
constexpr double kButtonSpacing = 35;
constexpr double kButtonWidth = 54;
constexpr double kButtonHeight = 35;
// Counts the current month too: it and the three before it.
constexpr int kMonthsShown = 4;
// Rows of an empty wheel.
constexpr int kEmptyYears = 1;
// Used while the lists are empty, as between building the picker and the first setSpecifyTime;
// titleForRow gives these rows blank titles.
constexpr int kEmptyMonths = 6;

// One image of the window's frame and its cell in a grid of three by three.
struct FramePiece {
    const char* image;
    int column;  // 0 left, 1 middle (stretched), 2 right
    int row;     // 0 top, 1 middle (stretched), 2 bottom
};
// The order matters at both ends: initShowView takes entry 0 as the top-left corner and entry 7 as
// the bottom-right one to measure the frame. The centre cell has no image; the white view fills
// it.
constexpr FramePiece kFrame[] = {
    {"提示窗口_左上边角.png", 0, 0}, {"提示窗口_上边框.png", 1, 0}, {"提示窗口_右上边角.png", 2, 0},
    {"提示窗口_左边框.png", 0, 1},   {"提示窗口_右边框.png", 2, 1}, {"提示窗口_左下边角.png", 0, 2},
    {"提示窗口_下边框.png", 1, 2},   {"提示窗口_右下边角.png", 2, 2},
};

// The whole text must be a number: "03" gives 3, while "", "3a" and a number too large for int
// give -1, which setSpecifyTime refuses.
int textNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : -1;
}

std::string twoDigits(int month) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", month);
    return text;
}

// A missing image counts as 0 by 0, so the edges and the white area then reach to the window's
// border.
CGSize imageSize(const std::shared_ptr<UIImage>& image) { return image ? image->size() : CGSizeMake(0, 0); }

}  // namespace

// The base call comes first because it builds the picker; setSpecifyTime then finds it and reloads
// its wheels.
void QMBHomePageDZDPromptDlg::initWithFrame(CGRect frame) {
    QMBHomepageDialog::initWithFrame(frame);
    const auto [year, month] = CurrentYearMonth();
    setSpecifyTime(std::to_string(year), std::to_string(month));
}

std::pair<int, int> QMBHomePageDZDPromptDlg::CurrentYearMonth() {
    // The customer's month is that of the device's own clock.
    const std::time_t now = static_cast<std::time_t>(runLoop().wallClockSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 127 and 2 mean March 2027.
    return {local.tm_year + 1900, local.tm_mon + 1};
}

void QMBHomePageDZDPromptDlg::loadContentView() {
    initShowView();
    setContentView(popView);
}

void QMBHomePageDZDPromptDlg::initShowView() {
    // A repeated call keeps the existing views, and with them the wheels' state.
    if (popView) return;
    popView = New<UIView>(CGRectMake(0, 0, kPopWidth, kPopHeight));
    popView->setBackgroundColor(UIColor::clearColor());
    // The frame's depth is that of its top-left corner.
    const CGSize corner = imageSize(UIImage::imageNamed(kFrame[0].image));
    const CGSize far = imageSize(UIImage::imageNamed(kFrame[7].image));
    for (const FramePiece& piece : kFrame) {
        auto image = UIImage::imageNamed(piece.image);
        if (!image) continue;
        const CGSize size = image->size();
        // Left and top pieces start at 0, middle ones after the corner, right and bottom ones end
        // flush with the window. Middle pieces are stretched over what the two corners leave: with
        // corners 10 wide, the top edge runs from 10 to 310 of 320.
        const double x = piece.column == 0 ? 0 : piece.column == 1 ? corner.width : kPopWidth - size.width;
        const double y = piece.row == 0 ? 0 : piece.row == 1 ? corner.height : kPopHeight - size.height;
        const double w = piece.column == 1 ? kPopWidth - corner.width - far.width : size.width;
        const double h = piece.row == 1 ? kPopHeight - corner.height - far.height : size.height;
        auto view = UIImageView::imageViewWithImage(image);
        view->setFrame(CGRectMake(x, y, w, h));
        popView->addSubview(view);
    }
    auto white = New<UIView>(CGRectMake(corner.width, corner.height, kPopWidth - corner.width - far.width,
                                        kPopHeight - corner.height - far.height));
    white->setBackgroundColor(UIColor::whiteColor());
    popView->addSubview(white);
    const double width = white->bounds().size.width;

    lab = New<UILabel>(CGRectMake(0, kLabelY, width, kLabelHeight));
    lab->setText(kPrompt);
    lab->setFont(UIFont::systemFontOfSize(kLabelFont));
    lab->setTextAlignment(UITextAlignment::Center);
    lab->setBackgroundColor(UIColor::clearColor());
    white->addSubview(lab);

    // Centred in the white area and directly under the prompt, at 2 + 35 = 37.
    picker = New<UIPickerView>(CGRectMake((width - kPickerWidth) / 2, kLabelY + kLabelHeight, kPickerWidth, kPickerHeight));
    picker->setShowsSelectionIndicator(true);
    picker->setDataSource(this);
    picker->setDelegate(this);
    white->addSubview(picker);

    // 37 + 180 + 15 = 232, measured inside the white view like the buttons' x values.
    const double buttonY = picker->frame().origin.y + kPickerHeight + kButtonGap;
    auto makeButton = [&](const char* title, const char* image, double x, void (QMBHomePageDZDPromptDlg::*action)()) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(CGRectMake(x, buttonY, kButtonWidth, kButtonHeight));
        button->setTitle(title, UIControlStateNormal);
        // The handler tells the two buttons apart: OK gets a white title, cancel a black one.
        button->setTitleColor(action == &QMBHomePageDZDPromptDlg::onOK ? UIColor::whiteColor() : UIColor::blackColor(),
                              UIControlStateNormal);
        if (auto back = UIImage::imageNamed(image)) {
            button->setBackgroundImage(back, UIControlStateNormal);
            button->setBackgroundImage(back, UIControlStateHighlighted);
        }
        button->addTarget(this, action, UIControlEventTouchUpInside);
        white->addSubview(button);
        return button;
    };
    m_OK = makeButton("确定", "playButton.png", kButtonX, &QMBHomePageDZDPromptDlg::onOK);
    // 76 + 54 + 35 = 165, which leaves a gap of 35 after the OK button.
    m_Cancel = makeButton("取消", "提示窗口_按钮1.png", kButtonX + kButtonWidth + kButtonSpacing,
                          &QMBHomePageDZDPromptDlg::onCancel);
}

// Everything is cleared first, so an unreadable year or a month outside 1 to 12 leaves empty lists
// and an empty getTime, not the former choice.
void QMBHomePageDZDPromptDlg::setSpecifyTime(const std::string& year, const std::string& month) {
    m_pairs.clear();
    aryYear.clear();
    aryMonth.clear();
    m_Year.clear();
    m_Month.clear();
    const int y = textNumber(year);
    const int m = textNumber(month);
    if (y > 0 && m >= 1 && m <= 12) {
        // Counts through 0 and below to cross the new year. For 2027 and 2, k runs from -1 to 2:
        // -1 and 0 become 2026 with months 11 and 12, then come 2027 with 01 and 02.
        for (int k = m - (kMonthsShown - 1); k <= m; ++k) {
            const std::string pairYear = std::to_string(k > 0 ? y : y - 1);
            m_pairs.emplace_back(pairYear, twoDigits(k > 0 ? k : k + 12));
            // The pairs are in order of time, so comparing with the last year is enough to list
            // each year once.
            if (aryYear.empty() || aryYear.back() != pairYear) aryYear.push_back(pairYear);
        }
        m_Year = aryYear.front();
        aryMonth = monthsOf(m_Year);
        m_Month = aryMonth.front();
    }
    if (picker) {
        // The rows are reselected to agree with m_Year and m_Month, which were set to the oldest
        // pair above.
        picker->reloadAllComponents();
        picker->selectRow(0, 0, false);
        picker->selectRow(0, 1, false);
    }
}

std::vector<std::string> QMBHomePageDZDPromptDlg::monthsOf(const std::string& year) const {
    std::vector<std::string> months;
    for (const auto& [pairYear, month] : m_pairs)
        if (pairYear == year) months.push_back(month);
    return months;
}

// The month needs its leading zero: "2027" and "03" give "202703", the six digits the viewer's
// StatementTitle looks for.
std::string QMBHomePageDZDPromptDlg::getTime() const { return m_Year + m_Month; }

void QMBHomePageDZDPromptDlg::onOK() {
    dismissAnimated(true);
    tmpDlg = New<QMBHomepageInfoContentDialog>();
    const std::string time = getTime();
    // An empty time, left by input that setSpecifyTime refused, opens no viewer.
    if (!time.empty()) tmpDlg->loadDZZD(time, true);
}

void QMBHomePageDZDPromptDlg::onCancel() { dismissAnimated(true); }

int QMBHomePageDZDPromptDlg::numberOfComponentsInPickerView(UIPickerView*) { return 2; }

int QMBHomePageDZDPromptDlg::numberOfRowsInComponent(UIPickerView*, int component) {
    if (component == 0) return aryYear.empty() ? kEmptyYears : static_cast<int>(aryYear.size());
    return aryMonth.empty() ? kEmptyMonths : static_cast<int>(aryMonth.size());
}

std::string QMBHomePageDZDPromptDlg::titleForRow(UIPickerView*, int row, int component) {
    const std::vector<std::string>& list = component == 0 ? aryYear : aryMonth;
    // Rows beyond the list, such as those of an empty wheel, get an empty title.
    return row >= 0 && static_cast<std::size_t>(row) < list.size() ? list[static_cast<std::size_t>(row)] : std::string();
}

void QMBHomePageDZDPromptDlg::didSelectRow(UIPickerView* pickerView, int row, int component) {
    if (row < 0) return;
    const auto at = static_cast<std::size_t>(row);
    if (component == 1) {
        // A row of an empty wheel changes nothing.
        if (at < aryMonth.size()) m_Month = aryMonth[at];
        return;
    }
    if (component != 0 || at >= aryYear.size()) return;
    m_Year = aryYear[at];
    // The month wheel offers the months of this year only; the month stays
    // when the year has it.
    aryMonth = monthsOf(m_Year);
    // Row 0 is the fallback. With 2026 (11, 12) and 2027 (01, 02), turning from 2026 to 2027 finds
    // no 11, so 01 is chosen; four months in a row never hold the same month number in both years.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < aryMonth.size(); ++i)
        if (aryMonth[i] == m_Month) keep = i;
    m_Month = aryMonth.empty() ? std::string() : aryMonth[keep];
    if (pickerView) {
        // The wheel has to be reloaded before the row is selected, since its number of rows may
        // have changed.
        pickerView->reloadComponent(1);
        pickerView->selectRow(static_cast<int>(keep), 1, false);
    }
}
