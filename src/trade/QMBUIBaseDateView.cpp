/*
 * Builds the date bar and keeps each date in three forms that must agree: the instant, the field's
 * text and the yyyymmdd number. A tap opens a picker through ShowDateView; OnDateSelect stores the
 * chosen instant, and SetBegDateText or SetEndDateText then derives text and number from it. Code
 * that changes an instant has to follow it with that call. goOk relies on both: the numbers give
 * the order of the days, the instants their distance.
 */
#include "trade/QMBUIBaseDateView.h"

#include "platform/ui/OrvMsgBox.h"
#include "core/QMBTextValue.h"
#include "platform/graphics/UIFont.h"
#include "platform/TextCodec.h"
#include "platform/graphics/UIImage.h"
#include "trade/QMBUIBaseSearchComm.h"
#include "trade/TradeDates.h"

#include <cmath>
#include <cstdlib>
#include <vector>

using platform::CivilTime;
using platform::NSTimeInterval;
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
using platform::UITextAlignment;
using platform::UITextBorderStyleNone;
using platform::UITextField;
using platform::UITextFieldViewModeNever;
using platform::utf8Characters;

namespace {

constexpr int kDateBarPickerHeight = 200;
// The picker is twice as wide as its field and sticks out this far to the right of it. For the
// begin field (x 125, width 135) it runs from 125 - 135 + 30 = 20 to 290, while the field ends at
// 260.
constexpr int kDateBarPickerOverhang = 30;
constexpr int kDateBarDefaultBeginDays = 30;
constexpr int kDateBarOpenLimitDays = 30;
constexpr int kDateBarClosedLimitDays = 360;
constexpr int kDateBarOpenFrom = 930;
constexpr int kDateBarOpenUntil = 1500;
constexpr double kDateBarFieldFontSize = 18;
// The field centres its text, so these leading blanks push the prompt right of the middle.
constexpr int kDateBarPlaceholderBlanks = 27;

}  // namespace

void QMBUIBaseDateView::initWithFrame(CGRect frame) {
    QMBUIBaseView::initWithFrame(frame);
    // The panel has to exist first, because makeButton and makeField add their views to it.
    makePanel();
    m_btnBegDate = makeButton(CGRectMake(102, 29, 40, 28), "QMBBaseTextFieldCmbBG.png", &QMBUIBaseDateView::goBegDate);
    m_btnEndDate = makeButton(CGRectMake(378, 29, 40, 28), "QMBBaseTextFieldCmbBG.png", &QMBUIBaseDateView::goEndDate);
    m_tfBegInput = makeField(CGRectMake(125, 31, 135, 27));
    m_tfEndInput = makeField(CGRectMake(400, 31, 135, 27));
    // These copy the fields' frames and are added after them, so they lie on top: a touch on a
    // field opens the picker instead of starting to edit.
    m_btnBegInput = makeButton(m_tfBegInput->frame(), nullptr, &QMBUIBaseDateView::goBegDate);
    m_btnEndInput = makeButton(m_tfEndInput->frame(), nullptr, &QMBUIBaseDateView::goEndDate);

    // The defaults are 29 days apart, which passes goOk even under the 30-day limit of trading
    // hours.
    dtBegDate = TradeDates::DaysAgo(kDateBarDefaultBeginDays);
    dtEndDate = TradeDates::DaysAgo(1);
    SetBegDateText(dtBegDate);
    SetEndDateText(dtEndDate);
}

// Called from initWithFrame and setFrame alike; the first call builds the panel and later ones
// leave it as it is.
void QMBUIBaseDateView::makePanel() {
    if (m_leftView) return;
    m_leftView = New<UIView>(CGRectMake(0, 0, kPanelWidth, frame().size.height));
    m_leftView->setBackgroundColor(UIColor::clearColor());
    auto line = New<UIImageView>(m_leftView->bounds());
    line->setTag(kLineImageTag);
    line->setImage(UIImage::imageNamed("QMBSearchDateLine.png"));
    m_leftView->addSubview(line);
    addSubview(m_leftView);
}

std::shared_ptr<UITextField> QMBUIBaseDateView::makeField(CGRect rect) {
    auto field = New<UITextField>(rect);
    std::string placeholder(kDateBarPlaceholderBlanks, ' ');
    placeholder.append("请选择日期");
    field->setPlaceholder(placeholder);
    field->setBorderStyle(UITextBorderStyleNone);
    field->setClearsOnBeginEditing(true);
    field->setClearButtonMode(UITextFieldViewModeNever);
    field->setTextColor(UIColor::colorWithRed(0, 0.2588, 0.7373, 1));
    field->setFont(UIFont::systemFontOfSize(kDateBarFieldFontSize));
    field->setTextAlignment(UITextAlignment::Center);
    m_leftView->addSubview(field);
    return field;
}

std::shared_ptr<UIButton> QMBUIBaseDateView::makeButton(CGRect rect, const char* image,
                                                        void (QMBUIBaseDateView::*action)()) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(rect);
    if (image) {
        const auto picture = UIImage::imageNamed(image);
        button->setImage(picture, UIControlStateNormal);
        button->setImage(picture, UIControlStateHighlighted);
    }
    button->addTarget(this, action, UIControlEventTouchUpInside);
    m_leftView->addSubview(button);
    return button;
}

void QMBUIBaseDateView::setFrame(CGRect rect) {
    QMBUIBaseView::setFrame(rect);
    makePanel();
    const double height = frame().size.height;
    m_leftView->setFrame(CGRectMake(0, 0, kPanelWidth, height));
    if (UIView* line = m_leftView->viewWithTag(kLineImageTag)) line->setFrame(CGRectMake(0, 0, kPanelWidth, height));
    // Made on the first setFrame, so btnOK() is null until then; later calls only place it again.
    if (!m_btnOK) {
        m_btnOK = UIButton::buttonWithType(UIButtonTypeCustom);
        const auto picture = UIImage::imageNamed("确定按钮.png");
        m_btnOK->setBackgroundImage(picture, UIControlStateNormal);
        m_btnOK->setBackgroundImage(picture, UIControlStateHighlighted);
        m_btnOK->setTitle("确定", UIControlStateNormal);
        m_btnOK->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        m_btnOK->addTarget(this, &QMBUIBaseDateView::doOK, UIControlEventTouchUpInside);
        m_leftView->addSubview(m_btnOK);
    }
    m_btnOK->setFrame(CGRectMake(564, 28, 60, 30));
}

void QMBUIBaseDateView::doOK() {
    // The delegate is held weakly and as a plain Trackable, so the cast covers both a screen that
    // is gone and one without LoadPage: the tap then does nothing.
    if (auto* screen = dynamic_cast<QMBUIBaseDateViewDelegate*>(m_pDelegate.get())) screen->LoadPage();
}

void QMBUIBaseDateView::goBegDate() { ShowDateView(kBegDate, "查询起始日期"); }

void QMBUIBaseDateView::goEndDate() { ShowDateView(kEndDate, "查询截止日期"); }

void QMBUIBaseDateView::ShowDateView(int nKind, const std::string& nsTitle) {
    UITextField* field = nKind == kBegDate ? m_tfBegInput.get() : nKind == kEndDate ? m_tfEndInput.get() : nullptr;
    if (!field) return;
    const CGRect f = field->frame();
    auto picker = New<VQUIDropDateView>(CGRectMake(f.origin.x - f.size.width + kDateBarPickerOverhang,
                                                   f.origin.y + f.size.height, f.size.width * 2, kDateBarPickerHeight));
    picker->setTitle(&nsTitle);
    // The kind doubles as the picker's id; OnDateSelect tells begin from end by the same 1 and 2.
    picker->SetDatePicker(static_cast<std::uint32_t>(nKind), nKind == kBegDate ? dtBegDate : dtEndDate);
    picker->setDelegate(this);
    picker->showInView(this, 0, CGRectZero, 0);
}

// A pick is stored without a range check, so the begin may stand after the end until goOk is
// asked.
void QMBUIBaseDateView::OnDateSelect(std::uint32_t nListID, NSTimeInterval date) {
    if (nListID == kBegDate) {
        dtBegDate = date;
        SetBegDateText(date);
    } else if (nListID == kEndDate) {
        dtEndDate = date;
        SetEndDateText(date);
    }
}

// Leaves dtBegDate alone, so callers set it themselves. The number comes from the text, not the
// field, and is right even while there is no field.
void QMBUIBaseDateView::SetBegDateText(NSTimeInterval date) {
    const std::string text = TradeDates::DayText(date);
    if (m_tfBegInput) m_tfBegInput->setText(text);
    nBegDateNum = GetDateStringToInt(text);
}

void QMBUIBaseDateView::SetEndDateText(NSTimeInterval date) {
    const std::string text = TradeDates::DayText(date);
    if (m_tfEndInput) m_tfEndInput->setText(text);
    nEndDateNum = GetDateStringToInt(text);
}

// "2024-03-05" becomes "20240305" and then 20240305. The parts have fixed widths, so comparing two
// results compares the days. The separators at 4 and 7 are skipped without being looked at.
std::int32_t QMBUIBaseDateView::GetDateStringToInt(const std::optional<std::string>& text) {
    if (!text) return 0;
    const std::vector<std::string> chars = utf8Characters(*text);
    if (chars.size() != 10) return 0;
    std::string digits;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) digits += chars[i];
    return QMBTextIntValue(digits);
}

void QMBUIBaseDateView::setOneDay() {
    dtBegDate = TradeDates::DaysAgo(1);
    // Copied rather than computed again, so the two instants differ by exactly zero.
    dtEndDate = dtBegDate;
    SetBegDateText(dtBegDate);
    SetEndDateText(dtEndDate);
}

void QMBUIBaseDateView::setTwoDay() {
    dtBegDate = TradeDates::DaysAgo(1);
    dtEndDate = TradeDates::Now();
    SetBegDateText(dtBegDate);
    SetEndDateText(dtEndDate);
}

bool QMBUIBaseDateView::goOk() {
    // Day numbers are compared, not instants, so two dates on the same day pass whatever their
    // times of day.
    if (nEndDateNum < nBegDateNum) {
        OrvMsgBox(QMBUIBaseSearchComm::kWrongDates);
        return false;
    }
    // Trading hours are the exchange's, on a Beijing clock.
    const CivilTime now = TradeDates::ClockAt(TradeDates::Now());
    // 14:05 becomes 1405, which compares with 930 and 1500 as a plain integer. Both bounds are
    // included, so the whole minute of 15:00 still counts as open.
    const int hhmm = now.hour * 100 + now.minute;
    const bool open = now.weekday != 0 && now.weekday != 6 && hhmm >= kDateBarOpenFrom && hhmm <= kDateBarOpenUntil;
    const int limit = open ? kDateBarOpenLimitDays : kDateBarClosedLimitDays;
    // Part days are dropped: 30 days and 23 hours count as 30 and pass the trading-hours limit, 31
    // days do not.
    const double days = std::fabs(std::trunc((dtEndDate - dtBegDate) / TradeDates::kSecondsPerDay));
    if (days > limit) {
        std::string message = open ? "开市时间" : "闭市时间";
        message.append(",查询间隔不能大于").append(std::to_string(limit)).append("天！");
        OrvMsgBox(message.c_str());
        return false;
    }
    return true;
}
