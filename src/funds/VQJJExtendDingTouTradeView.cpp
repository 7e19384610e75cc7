/*
 * Enters, changes and deletes a regular investment plan. A row tapped in the list arrives in
 * OnSearchViewSel, is kept in pageDataDic and fills the fields; for a listed plan the fund is
 * looked up before the usable money is asked for. An order passes its checks, becomes a record in
 * MakeOrder and is held by ConfirmOrder until the user confirms. OnCommNotify sorts the answers
 * and lets timers start the next request. The page type, set by the two subclasses, decides which
 * orders and which list apply.
 */
#include "funds/VQJJExtendDingTouTradeView.h"

#include "comm/FundRequestRecords.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/ui/OrvMsgBox.h"
#include "funds/FundPanelSupport.h"
#include "platform/graphics/UIFont.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBUIBaseStyle.h"
#include "trade/FormSupport.h"
#include "trade/QMBUIBaseSearchView.h"
#include "comm/ReplyCells.h"
#include "trade/RequestField.h"
#include "trade/TradeDates.h"

#include <cstdlib>
#include <string>
#include <utility>

using platform::MsgParam;
using platform::NSRange;
using platform::NSTimeInterval;
using platform::New;
using platform::UIBarButtonItem;
using platform::UIButton;
using platform::UIButtonType;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlContentHorizontalAlignmentCenter;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UILabel;
using platform::UITextAlignment;
using platform::UITextBorderStyleNone;
using platform::UITextField;

namespace {

constexpr int kDingTouCodeRow = 16;
constexpr int kDingTouInputRow = 17;
constexpr int kDingTouLastRow = 530;
// The field's limit, the least size OnDelete accepts and the exact size OnInquireFundCode needs.
constexpr std::size_t kDingTouCodeLength = 6;
constexpr int kDingTouAmountLength = 15;
constexpr double kDingTouButtonFont = 16;
constexpr double kDingTouDateListHeight = 200;
// Text types of the number fields: digits and letters, a decimal.
constexpr int kDingTouCodeText = 1;
constexpr int kDingTouAmountText = 4;

// What the form says of its confirmed orders.
constexpr QMBConfirmedTexts kDingTouOrderTexts{fundpanel::kUnsendable,        fundpanel::kPlanNotSent,
                                               QMBUIBaseTradeView::kOrderStale, QMBUIBaseTradeView::kOrderWaiting,
                                               fundpanel::kPlanUnknown,         fundpanel::kPlanNotConnected};

// The request text of a plan order's record.
std::int32_t dingTouWrite(const JJDingTouApplyData& record, QMBMoneyRequest* out) {
    return QMBExchangeDealRequest::JJDingTouApplyData(&record, out);
}
// The three overloads share one name so that the ConfirmOrder template finds the right writer by
// the type of its record.
std::int32_t dingTouWrite(const JJDingTouModifyData& record, QMBMoneyRequest* out) {
    return QMBExchangeDealRequest::JJDingTouModifyData(&record, out);
}
std::int32_t dingTouWrite(const JJDingTouDeleteData& record, QMBMoneyRequest* out) {
    return QMBExchangeDealRequest::JJDingTouDeleteData(&record, out);
}

// A field that shows a chosen value: disabled, in the dialog cell text.
std::shared_ptr<QMBUINumTextField> dingTouShownField(int length, int textType) {
    auto field = New<QMBUINumTextField>(CGRectZero);
    field->numOfLength = length;
    field->textType = textType;
    field->setBorderStyle(UITextBorderStyleNone);
    // Disabled, the field takes no typing; its value comes by setText from a row, a picker or a
    // default.
    field->setEnabled(false);
    QMBUIBaseStyle::SetTableCellSubTxt(field.get(), 0);
    return field;
}

}  // namespace

// The timers' callbacks use this object, so both are stopped before it goes.
VQJJExtendDingTouTradeView::~VQJJExtendDingTouTradeView() {
    m_reloadTimer.invalidate();
    m_canUseTimer.invalidate();
}

void VQJJExtendDingTouTradeView::InitData() {
    QMBUIBaseTradeView::InitData();
    // 0 makes the next viewDidLoad create the controls. Period 3 with day 1 is the first weekly
    // entry, the same choice setDefaultPeriodData shows.
    initInterface = 0;
    nPeriod = 3;
    nDay = 1;
}

void VQJJExtendDingTouTradeView::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    viewDidLoad();
}

void VQJJExtendDingTouTradeView::viewDidLoad() {
    // The controls are made once, while the toolbar, the rows and the button frames below are
    // placed on every call.
    if (!initInterface) {
        initInterface = 1;
        m_lblCode_ = fundpanel::caption("基金信息", fundpanel::kDialogFont);
        m_lblPeriod_ = fundpanel::caption("扣款周期", fundpanel::kDialogFont);
        m_lblDay_ = fundpanel::caption("扣款日期", fundpanel::kDialogFont);
        m_lblBegDate_ = fundpanel::caption("开始日期", fundpanel::kDialogFont);
        m_lblEndDate_ = fundpanel::caption("结束日期", fundpanel::kDialogFont);
        m_lblAmount_ = fundpanel::caption("投资金额", fundpanel::kDialogFont);
        m_lblCanUse_ = fundpanel::caption("可用资金", fundpanel::kDialogFont);
        // The code only comes from a list.
        m_ntfCode_ = dingTouShownField(static_cast<int>(kDingTouCodeLength), kDingTouCodeText);
        // These texts are set by code and not typed, so the length is left without a practical
        // limit.
        m_ntfPeriod_ = dingTouShownField(INT32_MAX, 0);
        m_ntfDay_ = dingTouShownField(INT32_MAX, 0);
        m_ntfBegDate_ = dingTouShownField(INT32_MAX, 0);
        m_ntfEndDate_ = dingTouShownField(INT32_MAX, 0);
        // The one field that takes typing: up to 15 characters with two decimals, each edit being
        // judged by shouldChangeCharactersInRange.
        m_ntfAmount_ = fundpanel::inputField(0, kDingTouAmountLength, kDingTouAmountText, this);
        m_ntfAmount_->textDecimal = 2;
        m_btfCanUse_ = fundpanel::cellField(0);
        m_btnPeriod = CreateButtonSelf(UIButtonTypeCustom, CGRectZero);
        m_btnDay = CreateButtonSelf(UIButtonTypeCustom, CGRectZero);
        m_btnBegDate = CreateButtonSelf(UIButtonTypeCustom, CGRectZero);
        m_btnEndDate = CreateButtonSelf(UIButtonTypeCustom, CGRectZero);
        m_btnPeriod->addTarget(this, &VQJJExtendDingTouTradeView::goSelectPeriod, UIControlEventTouchUpInside);
        m_btnDay->addTarget(this, &VQJJExtendDingTouTradeView::goSelectDay, UIControlEventTouchUpInside);
        m_btnBegDate->addTarget(this, &VQJJExtendDingTouTradeView::goBegDate, UIControlEventTouchUpInside);
        m_btnEndDate->addTarget(this, &VQJJExtendDingTouTradeView::goEndDate, UIControlEventTouchUpInside);
        // The defaults come after the fields are made, because the setters skip a null field and
        // its row would stay blank.
        setDefaultPeriodData();
        setOneDay();
    }
    CreateToolBar();
    int top = 0;
    top = fundpanel::addRow(this, top, kDingTouCodeRow, m_lblCode_, m_ntfCode_);
    top = fundpanel::addRow(this, top, kDingTouInputRow, m_lblPeriod_, m_ntfPeriod_);
    top = fundpanel::addRow(this, top, kDingTouInputRow, m_lblDay_, m_ntfDay_);
    top = fundpanel::addRow(this, top, kDingTouInputRow, m_lblBegDate_, m_ntfBegDate_);
    top = fundpanel::addRow(this, top, kDingTouInputRow, m_lblEndDate_, m_ntfEndDate_);
    top = fundpanel::addRow(this, top, kDingTouInputRow, m_lblAmount_, m_ntfAmount_);
    fundpanel::addRow(this, top, kDingTouLastRow, m_lblCanUse_, m_btfCanUse_);
    // Each button takes the frame of its field, so this has to follow addRow; before it the fields
    // still have the zero frame they were made with.
    const std::pair<UIButton*, UITextField*> over[] = {{m_btnPeriod.get(), m_ntfPeriod_.get()},
                                                       {m_btnDay.get(), m_ntfDay_.get()},
                                                       {m_btnBegDate.get(), m_ntfBegDate_.get()},
                                                       {m_btnEndDate.get(), m_ntfEndDate_.get()}};
    for (const auto& [button, field] : over) button->setFrame(field->frame());
    // Added after the rows, the buttons lie over the disabled fields and receive the taps meant
    // for them.
    for (const auto& button : {m_btnPeriod, m_btnDay, m_btnBegDate, m_btnEndDate}) addSubview(button);
    setBackgroundColor(tradeform::backgroundColour());
}

void VQJJExtendDingTouTradeView::CreateToolBar() {
    tradeform::placeToolbar(this, m_toolbar, fundpanel::kPanelWidth, [this] {
        std::vector<std::shared_ptr<UIBarButtonItem>> items;
        // The change page alone offers a delete. Both pages use the same tag and handler for the
        // main item, and onTrade chooses by the page type.
        if (pageType() == kModifyPage) {
            items.push_back(QMBBarButtonItem::initWithTitle("删除", kDeleteItemTag, this, [this] { onTradeDelete(); }));
            items.push_back(QMBBarButtonItem::initWithTitle("修改", kTradeItemTag, this, [this] { onTrade(); }));
        } else {
            items.push_back(QMBBarButtonItem::initWithTitle("申请", kTradeItemTag, this, [this] { onTrade(); }));
        }
        return items;
    });
}

std::shared_ptr<UIButton> VQJJExtendDingTouTradeView::CreateButtonSelf(UIButtonType type, CGRect frame) {
    auto button = UIButton::buttonWithType(type);
    button->setFrame(frame);
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(kDingTouButtonFont));
    button->titleLabel()->setTextAlignment(UITextAlignment::Center);
    button->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentCenter);
    button->setTitleColor(UIColor::yellowColor(), UIControlStateNormal);
    return button;
}

bool VQJJExtendDingTouTradeView::shouldChangeCharactersInRange(UITextField* textField, NSRange range,
                                                               const std::string& replacement) {
    return tradeform::acceptTyped(textField, range, replacement);
}

bool VQJJExtendDingTouTradeView::textFieldShouldReturn(UITextField* textField) {
    // Return only closes the keyboard; orders start from the toolbar.
    DealInputData(textField, 1);
    return true;
}

void VQJJExtendDingTouTradeView::DealInputData(UITextField* field, int) {
    if (field) field->resignFirstResponder();
}

// ---- rows ---------------------------------------------------------------------------

void VQJJExtendDingTouTradeView::ClearInterface() {
    QMBUIBaseTradeView::ClearInterface();
    // An order confirmed is the user's, whatever the form shows now.
    ClearForm();
}

// Brings back defaults, not just blanks: the weekly period, day 1, today and tomorrow. The period
// is chosen before the day because it rebuilds ayDay, from which the day's text is taken.
void VQJJExtendDingTouTradeView::ClearForm() {
    for (QMBUIBaseTextField* field : std::initializer_list<QMBUIBaseTextField*>{
             m_ntfCode_.get(), m_ntfPeriod_.get(), m_ntfDay_.get(), m_ntfBegDate_.get(), m_ntfEndDate_.get(),
             m_ntfAmount_.get(), m_btfCanUse_.get()})
        if (field) field->setText(std::string());
    ChoosePeriodEntry(0);
    ChooseDayEntry(0);
    setOneDay();
    if (DingTouInfoPanel* panel = codeInfo.get()) panel->ClearInterface();
}

// Fills the form from a row's or a look-up's map; an absent key leaves its field as it is. The
// period must come before the day, since the day is tested against the ayDay that the period
// rebuilds.
void VQJJExtendDingTouTradeView::OnPageDataByDic(const DingTouPageData& dic) {
    const auto value = [&dic](const char* key) -> const std::string* {
        const auto it = dic.find(key);
        return it == dic.end() ? nullptr : &it->second;
    };
    if (const std::string* code = value("jjdm"); code && m_ntfCode_) m_ntfCode_->setText(*code);
    if (const std::string* period = value("kkzq")) {
        nPeriod = std::atoi(period->c_str());
        for (std::size_t i = 0; i < ayPeriod.size(); ++i)
            if (std::atoi(ayPeriod[i].c_str()) == nPeriod) {
                // Goes the way of a choice made by hand: "0" matches entry 1, so the monthly name
                // is shown and ayDay gets 28 days.
                OnComboxSel(kPeriodList, static_cast<int>(i), ayPeriodName[i]);
                break;
            }
    }
    if (const std::string* day = value("kkrq")) {
        nDay = std::atoi(day->c_str());
        // A day outside the list becomes 1: 15 stays in a monthly plan but turns to 1 in a weekly
        // one, whose list ends at 5. Text without a number reads as 0 and so gives 1 as well.
        if (nDay < 1 || nDay > static_cast<std::int32_t>(ayDay.size())) nDay = 1;
        ChooseDayEntry(static_cast<std::size_t>(nDay - 1));
    }
    // A plan's dates are the days it names; the pickers open on them too.
    if (const std::string* beg = value("begdate"))
        if (const auto date = GetDateFromString(*beg)) {
            // dtBegDate serves the picker, SetBegDateText the field and the number sent. Text that
            // is not eight digits changes none of the three.
            dtBegDate = *date;
            SetBegDateText(*date);
        }
    if (const std::string* end = value("enddate"))
        if (const auto date = GetDateFromString(*end)) {
            dtEndDate = *date;
            SetEndDateText(*date);
        }
    if (const std::string* amount = value("tzje"); amount && m_ntfAmount_) m_ntfAmount_->setText(*amount);
    if (DingTouInfoPanel* panel = codeInfo.get()) panel->OnPageDataByDic(dic);
}

void VQJJExtendDingTouTradeView::OnSearchViewSel(UIView* sender, int selectIndex) {
    // A list page landing under an open confirmation chooses its first row
    // too: the form shows it, the confirmation keeps its order.
    ClearForm();
    // The sender is needed in two roles: the search view tells its page type, the row source gives
    // the data. A sender lacking either ends here, with the form already cleared.
    auto* list = dynamic_cast<QMBUIBaseSearchView*>(sender);
    auto* source = dynamic_cast<DingTouRowSource*>(sender);
    if (!list || !source) return;
    // The application takes rows of the fund list and the change page rows of the plan list; a row
    // of any other pairing is dropped.
    const bool fundRow = list->pageType() == kFundListPage && pageType() == kApplyPage;
    const bool planRow = list->pageType() == kPlanListPage && pageType() == kModifyPage;
    if (!fundRow && !planRow) return;
    pageDataDic = source->getPageDataByIndex(selectIndex);
    if (!pageDataDic->empty()) {
        OnPageDataByDic(*pageDataDic);
        // A fund row already carries the panel's values, so only the money is asked for. A plan
        // row has codes and terms but no fund name or price; the look-up brings these, and its
        // answer starts the money query.
        if (fundRow)
            OnInquireFundCanUse();
        else
            OnInquireFundCode();
    }
    // Remembered so that OnUpdateSearchView can reload this list after an order, even when the row
    // itself gave no data.
    searchView = list;
}

// ---- periods and days ---------------------------------------------------------------

std::vector<std::string> VQJJExtendDingTouTradeView::GetPeridDate() const {
    std::vector<std::string> days;
    // A period other than 0 offers days 1 to 5; period 0 offers 1 to 28, days that exist in every
    // month.
    const int last = nPeriod != 0 ? 5 : 28;
    for (int d = 1; d <= last; ++d) days.push_back(std::to_string(d));
    return days;
}

void VQJJExtendDingTouTradeView::setDefaultPeriodData() {
    // The lists run in parallel: entry 0 is "3" with the weekly name, entry 1 is "0" with the
    // monthly one. The codes are sent and the names shown, so both need the same order.
    ayPeriod = {"3", "0"};
    ayPeriodName = {kWeekly, kMonthly};
    // Shown as well: what the form would send is what it shows.
    ChoosePeriodEntry(0);
    ChooseDayEntry(0);
}

void VQJJExtendDingTouTradeView::ChoosePeriodEntry(std::size_t index) {
    if (index >= ayPeriod.size()) return;
    if (m_ntfPeriod_) m_ntfPeriod_->setText(ayPeriodName[index]);
    nPeriod = std::atoi(ayPeriod[index].c_str());
    ayDay = GetPeridDate();
    // The day survives a change of period if the new list has it: going from monthly to weekly, 3
    // stays 3 and 20 becomes 1.
    if (nDay > static_cast<std::int32_t>(ayDay.size())) {
        nDay = 1;
        ChooseDayEntry(0);
    }
}

void VQJJExtendDingTouTradeView::ChooseDayEntry(std::size_t index) {
    if (index >= ayDay.size()) return;
    if (m_ntfDay_) m_ntfDay_->setText(ayDay[index]);
    // MakeOrder sends nDay, so it is read from the very entry just shown.
    nDay = std::atoi(ayDay[index].c_str());
}

void VQJJExtendDingTouTradeView::goSelectPeriod() { ShowComboxView(kPeriodList, kPeriodTitle); }

void VQJJExtendDingTouTradeView::goSelectDay() {
    if (ayDay.empty()) return;
    ShowComboxView(kDayList, kDayTitle);
}

void VQJJExtendDingTouTradeView::ShowComboxView(int nType, const std::string& nsTitle) {
    const bool period = nType == kPeriodList;
    const std::vector<std::string>& items = period ? ayPeriodName : ayDay;
    // Entries count from 0 and days from 1, so day 4 opens its list on entry 3.
    const int selected = period ? 0 : nDay - 1;
    auto list = New<VQUIDropPickerView>(VQUIBaseDroplistView::getDefaultRect());
    list->setTitle(&nsTitle);
    // nType comes back as nListID in OnComboxSel, which tells the two lists apart by it.
    list->SetCombox(static_cast<std::uint32_t>(nType), items, selected);
    list->setDelegate(this);
    list->showInView(this, 0, CGRectZero, 0);
}

void VQJJExtendDingTouTradeView::OnComboxSel(std::uint32_t nListID, int nSel, const std::string&) {
    // Tested before the cast, which would turn a negative index into a huge unsigned one.
    if (nSel < 0) return;
    if (nListID == static_cast<std::uint32_t>(kPeriodList)) ChoosePeriodEntry(static_cast<std::size_t>(nSel));
    if (nListID == static_cast<std::uint32_t>(kDayList)) ChooseDayEntry(static_cast<std::size_t>(nSel));
}

// ---- dates --------------------------------------------------------------------------

void VQJJExtendDingTouTradeView::setOneDay() {
    dtBegDate = TradeDates::Now();
    // One day apart, the default dates pass the begin-before-end test of CheckApply.
    dtEndDate = dtBegDate + TradeDates::kSecondsPerDay;
    SetBegDateText(dtBegDate);
    SetEndDateText(dtEndDate);
}

// Takes ten characters and joins those at 0 to 3, 5 to 6 and 8 to 9, leaving out the separators at
// 4 and 7; the result is year, month and day as one number. Text of another length gives 0.
std::int32_t VQJJExtendDingTouTradeView::GetDateStringToInt(const std::string& text) {
    if (text.size() != 10) return 0;
    return std::atoi((text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2)).c_str());
}

std::optional<NSTimeInterval> VQJJExtendDingTouTradeView::GetDateFromString(const std::string& text) {
    // Eight digits always fit the int that atoi returns. A blank or otherwise written cell gives
    // nullopt, and the caller then keeps the date it has.
    if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return TradeDates::DayStart(std::atoi(text.c_str()));
}

void VQJJExtendDingTouTradeView::SetBegDateText(NSTimeInterval date) {
    // One text feeds both the field and the number, so the day shown is the day sent.
    const std::string text = TradeDates::DayText(date);
    if (m_ntfBegDate_) m_ntfBegDate_->setText(text);
    nBegDateNum = GetDateStringToInt(text);
}

void VQJJExtendDingTouTradeView::SetEndDateText(NSTimeInterval date) {
    const std::string text = TradeDates::DayText(date);
    if (m_ntfEndDate_) m_ntfEndDate_->setText(text);
    nEndDateNum = GetDateStringToInt(text);
}

void VQJJExtendDingTouTradeView::goBegDate() { ShowDateView(kBegDateList, kBegDateTitle); }

void VQJJExtendDingTouTradeView::goEndDate() { ShowDateView(kEndDateList, kEndDateTitle); }

void VQJJExtendDingTouTradeView::ShowDateView(int nType, const std::string& nsTitle) {
    const bool begin = nType == kBegDateList;
    const UILabel* label = begin ? m_lblBegDate_.get() : m_lblEndDate_.get();
    const UITextField* field = begin ? m_ntfBegDate_.get() : m_ntfEndDate_.get();
    if (!label || !field) return;
    const CGRect l = label->frame();
    const CGRect f = field->frame();
    // The picker hangs below the label, from the label's left edge to the field's right: a label
    // at x 10 and a field at x 110, 200 wide, give left 10, right 310 and a width of 300.
    const double left = l.origin.x;
    const double right = f.origin.x + f.size.width;
    auto picker = New<VQUIDropDateView>(
        CGRectMake(left, l.origin.y + l.size.height, right - left, kDingTouDateListHeight));
    picker->setTitle(&nsTitle);
    picker->SetDatePicker(static_cast<std::uint32_t>(nType), begin ? dtBegDate : dtEndDate);
    picker->setDelegate(this);
    picker->showInView(this, 0, CGRectZero, 0);
}

void VQJJExtendDingTouTradeView::OnDateSelect(std::uint32_t nListID, NSTimeInterval date) {
    // The two dates are not compared here, so they can be changed one after the other in either
    // order; CheckApply compares them when the order is placed.
    if (nListID == static_cast<std::uint32_t>(kBegDateList)) {
        dtBegDate = date;
        SetBegDateText(date);
    } else if (nListID == static_cast<std::uint32_t>(kEndDateList)) {
        dtEndDate = date;
        SetEndDateText(date);
    }
}

// ---- apply, change, delete ----------------------------------------------------------

std::string VQJJExtendDingTouTradeView::PageValue(const char* key) const {
    // No chosen row, an absent key and a cell of blanks all read as empty, so callers need a
    // single test. Other values come back unchanged, with any blanks around them.
    if (!pageDataDic) return {};
    const auto it = pageDataDic->find(key);
    if (it == pageDataDic->end()) return {};
    // The server writes an empty cell as a blank: that is no value either.
    if (it->second.find_first_not_of(' ') == std::string::npos) return {};
    return it->second;
}

bool VQJJExtendDingTouTradeView::CheckApply() const {
    if (!fundpanel::checkCodeAndAmount(m_ntfCode_.get(), m_ntfAmount_.get(), kBadCode, kBadAmount)) return false;
    // Year, month and day run together compare in calendar order as plain numbers. Equal days are
    // refused too: the plan must end at least a day after it begins.
    if (!(nBegDateNum < nEndDateNum)) {
        OrvMsgBox(kBadDates);
        return false;
    }
    // The company code has no field on the form; it comes with the chosen row, so a code in the
    // field alone is not enough for an order.
    if (PageValue("gsdm").empty()) {
        OrvMsgBox(kBadCompany);
        return false;
    }
    return true;
}

bool VQJJExtendDingTouTradeView::CheckOrder() const {
    // The change and delete records name the listed plan by these three cells, so each of them
    // must be present.
    if (PageValue("sendsn").empty() || PageValue("order").empty() || PageValue("sno").empty()) {
        OrvMsgBox(kBadOrder);
        return false;
    }
    return true;
}

void VQJJExtendDingTouTradeView::onTrade() {
    if (pageType() == kModifyPage)
        OnModify();
    else
        OnApply();
}

void VQJJExtendDingTouTradeView::onTradeDelete() { OnDelete(); }

std::string VQJJExtendDingTouTradeView::ApplyConfirmText() const {
    // Built from the captions and fields themselves, so the user confirms what the screen shows.
    // Without a panel the fund's summary is simply left out.
    std::string text = kApplyHead;
    const std::pair<const UILabel*, const UITextField*> rows[] = {
        {m_lblCode_.get(), m_ntfCode_.get()},         {m_lblPeriod_.get(), m_ntfPeriod_.get()},
        {m_lblDay_.get(), m_ntfDay_.get()},           {m_lblBegDate_.get(), m_ntfBegDate_.get()},
        {m_lblEndDate_.get(), m_ntfEndDate_.get()},   {m_lblAmount_.get(), m_ntfAmount_.get()}};
    for (const auto& [label, field] : rows) text += fundpanel::confirmLine(label, field);
    if (DingTouInfoPanel* panel = codeInfo.get()) text += panel->GetFormatInfoString();
    return text;
}

// ApplyConfirmText begins with kApplyHead, so cutting that many bytes leaves just its lines to
// follow this head and the two order lines. A change to how that text begins has to be matched
// here.
std::string VQJJExtendDingTouTradeView::ModifyConfirmText() const {
    std::string text = kModifyHead;
    text += " 委托日期:" + PageValue("order") + "\r\n";
    text += " 委托流水号:" + PageValue("sno") + "\r\n";
    // The rest as the application says it.
    text += ApplyConfirmText().substr(std::string(kApplyHead).size());
    return text;
}

std::string VQJJExtendDingTouTradeView::DeleteConfirmText() const {
    const auto line = [](const UILabel* label, const std::string& value) {
        return " " + (label ? label->text() : std::string()) + ":" + value + "\r\n";
    };
    std::string text = kDeleteHead;
    text += " 委托日期:" + PageValue("order") + "\r\n";
    text += " 委托流水号:" + PageValue("sno") + "\r\n";
    text += line(m_lblCode_.get(), fundpanel::fieldText(m_ntfCode_.get()));
    // The plan as listed, not the fields as edited.
    text += line(m_lblBegDate_.get(), PageValue("begdate"));
    text += line(m_lblEndDate_.get(), PageValue("enddate"));
    text += line(m_lblAmount_.get(), PageValue("tzje"));
    return text;
}

// One template builds all three records. The compile-time tests ask whether the record has the
// member, so a block for members it lacks is dropped instead of failing to compile; a record
// without m_volume gets no terms.
template <class Data>
std::optional<Data> VQJJExtendDingTouTradeView::MakeOrder() const {
    Data data{};
    // A provisional key: ConfirmOrder replaces it with the key of the request that is finally
    // written.
    data.m_nKey = GetRequesterKey();
    bool written = true;
    const auto put = [&written](auto& field, const std::string& text) {
        // Writing comes first and the && after, so one field that fails does not stop the rest and
        // the failure is still remembered.
        written = requestfield::write(field, text).has_value() && written;
    };
    put(data.m_fundCompany, PageValue("gsdm"));
    put(data.m_fundCode, fundpanel::fieldText(m_ntfCode_.get()));
    // A new or changed plan: its terms as entered.
    if constexpr (requires { data.m_volume; }) {
        // Day, dates and period go out as the numbers kept by the choosers, not as the fields'
        // texts: a weekly plan is sent with period "3".
        put(data.m_sendDay, std::to_string(nDay));
        put(data.m_beginDate, std::to_string(nBegDateNum));
        put(data.m_endDate, std::to_string(nEndDateNum));
        put(data.m_volume, fundpanel::fieldText(m_ntfAmount_.get()));
        put(data.m_actionMode, std::to_string(nPeriod));
    }
    // A listed plan: its order as listed.
    if constexpr (requires { data.m_planSerial; }) {
        put(data.m_planSerial, PageValue("sendsn"));
        put(data.m_serialNo, PageValue("sno"));
        put(data.m_orderDate, PageValue("order"));
    }
    // A value, or a login record, that cannot go out is refused before
    // anything is confirmed.
    if (!written ||
        !QMBExchangeDealRequest::CanWriteHeader(QMBExchangeDealRequest::HeaderKind::Common, HEADER_NO_ACTIVECODE)) {
        OrvMsgBox(fundpanel::kUnsendable);
        return std::nullopt;
    }
    return data;
}

template <class Data>
void VQJJExtendDingTouTradeView::ConfirmOrder(const std::string& message, int tag, const Data& record) {
    QMBConfirmation confirmation;
    confirmation.message = message;
    confirmation.alignment = 0;
    confirmation.tag = tag;
    confirmation.texts = kDingTouOrderTexts;
    confirmation.delay = kStepDelay;
    // The record is the one the confirmation shows: "确定" writes it as it is.
    Confirmed().Confirm(this, std::move(confirmation), [record](QMBMoneyRequest& request) {
        // A copy, because the captured record is const inside this lambda and the key is known
        // only from the request in hand.
        Data keyed = record;
        keyed.m_nKey = request.Key();
        // A writer's result of 0 or less is reported to the service as nothing written.
        return dingTouWrite(keyed, &request) > 0;
    });
}

void VQJJExtendDingTouTradeView::OnApply() {
    // The checks judge whether the values make sense; MakeOrder only finds out whether they can be
    // written, so it comes second.
    if (!CheckApply()) return;
    const std::optional<JJDingTouApplyData> record = MakeOrder<JJDingTouApplyData>();
    if (!record) return;
    ConfirmOrder(ApplyConfirmText(), kApplyAlert, *record);
}

void VQJJExtendDingTouTradeView::OnModify() {
    // The || stops at the first check that fails, so the user gets one message and not two.
    if (!CheckApply() || !CheckOrder()) return;
    const std::optional<JJDingTouModifyData> record = MakeOrder<JJDingTouModifyData>();
    if (!record) return;
    ConfirmOrder(ModifyConfirmText(), kModifyAlert, *record);
}

void VQJJExtendDingTouTradeView::OnDelete() {
    // The typed amount and the picked dates are not checked, since a delete shows the plan as
    // listed.
    if (fundpanel::fieldText(m_ntfCode_.get()).size() < kDingTouCodeLength) {
        OrvMsgBox(kBadCode);
        return;
    }
    if (PageValue("gsdm").empty()) {
        OrvMsgBox(kBadCompany);
        return;
    }
    if (!CheckOrder()) return;
    // The confirmation shows the listed amount, so a plan without one is refused as incomplete.
    if (PageValue("tzje").empty()) {
        OrvMsgBox(kBadOrder);
        return;
    }
    const std::optional<JJDingTouDeleteData> record = MakeOrder<JJDingTouDeleteData>();
    if (!record) return;
    ConfirmOrder(DeleteConfirmText(), kDeleteAlert, *record);
}

void VQJJExtendDingTouTradeView::OnUpdateSearchView() {
    // There is no list to reload until a row has been chosen.
    if (QMBUIBaseSearchView* list = searchView.get()) list->LoadPage();
}

void VQJJExtendDingTouTradeView::OnInquireFundCode() {
    const std::string code = fundpanel::fieldText(m_ntfCode_.get());
    // With any other number of characters nothing is asked and no message appears.
    if (code.size() != kDingTouCodeLength) return;
    // An order confirmed waits in the service's slot: the look-up goes after it.
    InquireFundDataEx data{};
    if (!requestfield::write(data.m_code, code)) {
        OrvMsgBox(fundpanel::kUnsendable);
        return;
    }
    // A key of its own lets OnCommNotify tell this answer from those to the form's other requests.
    data.m_nKey = m_lookupKey.Next(this);
    // The buffer and its flag are reset before the new request is written, so nothing of an
    // earlier one is left in it.
    m_strSending.Empty();
    m_cBeSending = 0;
    if (QMBExchangeDealRequest::JJInquireFundEx(&data, &m_strSending) <= 0) return;
    OnSendDataState();
}

void VQJJExtendDingTouTradeView::OnInquireFundCanUse() {
    m_strSending.Empty();
    m_cBeSending = 0;
    // This goes out under the form's requester key, so its answer comes through AcceptReply and
    // not through m_lookupKey.
    if (QMBExchangeDealRequest::JJInquireMoney(&m_strSending, GetRequesterKey()) <= 0) return;
    OnSendDataState();
}

// ---- replies ------------------------------------------------------------------------

std::uint32_t VQJJExtendDingTouTradeView::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    // The look-up is tried first because it has its own key. 0 means the notice was dealt with
    // here, 1 that it held no reply for this form.
    if (const QMBCJyDataParse* lookup = m_lookupKey.Accept(*this, wParam, "145")) {
        DealLookup(*lookup);
        return 0;
    }
    const QMBCJyDataParse* reply = AcceptReply(wParam);
    if (!reply) return 1;
    // 552 is the delete. After either action the form is emptied and the list is loaded again
    // after kStepDelay; ClearForm leaves searchView alone, so the timer still finds the list.
    if (reply->IsAction("615") || reply->IsAction("552")) {
        OrvMsgBox(ReplyShownText(*reply, "ErrorMessage").c_str());
        ClearInterface();
        m_reloadTimer.start(kStepDelay, false, [this] { OnUpdateSearchView(); });
    } else if (reply->IsAction("551")) {
        OrvMsgBox(ReplyShownText(*reply, "ErrorMessage").c_str());
        // Only the amount is emptied: the fund stays chosen for another order, and the usable
        // money is asked for again.
        if (m_ntfAmount_) m_ntfAmount_->setText(std::string());
        m_canUseTimer.start(kStepDelay, false, [this] { OnInquireFundCanUse(); });
    } else if (reply->IsJJInquireMoney()) {
        DealCanUse(*reply);
    }
    return 0;
}

void VQJJExtendDingTouTradeView::DealLookup(const QMBCJyDataParse& reply) {
    // The answer may meet a form that holds no row; the map is made then, so that the cells have a
    // place.
    if (!pageDataDic) pageDataDic.emplace();
    const std::pair<const char*, const char*> columns[] = {
        {"JJMCIndex", "jjmc"}, {"PriceIndex", "price"},    {"JJGSMC", "gsmc"},    {"JJSFFSIndex", "sffs"},
        {"FXJBNameIndex", "fxjbmc"}, {"JJFXJBIndex", "fxjb"}, {"JJStateIndex", "state"}};
    // Rows are taken from 1 on, so a grid with nothing but row 0 changes nothing.
    for (std::size_t i = 1; i < reply.m_ayRetGrid.size(); ++i) {
        const QMBJyGridRow& row = reply.m_ayRetGrid[i];
        for (const auto& [key, field] : columns) {
            const std::string cell = replycells::text(row, replycells::column(reply, key));
            // An empty cell does not overwrite a known value. Keys outside the table, such as
            // "gsdm" and "sendsn", stay as the row gave them, and a later order still finds them.
            if (!cell.empty()) (*pageDataDic)[field] = cell;
        }
        OnPageDataByDic(*pageDataDic);
        // Last step for a plan row: tap, look-up, then the money.
        m_canUseTimer.start(kStepDelay, false, [this] { OnInquireFundCanUse(); });
    }
}

void VQJJExtendDingTouTradeView::DealCanUse(const QMBCJyDataParse& reply) {
    const std::int32_t usable = replycells::column(reply, "UsableIndex");
    for (std::size_t i = 1; i < reply.m_ayRetGrid.size(); ++i) {
        const QMBJyGridRow& row = reply.m_ayRetGrid[i];
        // A row without that cell leaves the shown money as it is; with several rows the last
        // value stays.
        if (replycells::inside(row, usable) && m_btfCanUse_) m_btfCanUse_->setText(replycells::text(row, usable));
    }
}

// ---- the two forms ------------------------------------------------------------------

void VQJJExtendDingTouTradeApplyView::InitData() {
    VQJJExtendDingTouTradeView::InitData();
    // Set after the base's InitData; the toolbar's items, the list accepted and the order behind
    // onTrade all follow from it.
    setPageType(kApplyPage);
}

void VQJJExtendDingTouTradeModifyView::InitData() {
    VQJJExtendDingTouTradeView::InitData();
    // With this type the toolbar gains its delete item, onTrade leads to OnModify and only rows of
    // the plan list are taken.
    setPageType(kModifyPage);
}
