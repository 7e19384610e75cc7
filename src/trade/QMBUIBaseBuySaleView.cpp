/*
 * Runs a buy and sell order panel: a typed or picked code leads to a stock inquiry, its reply
 * fills accounts, price levels and a default price, and the fields become an order that the user
 * confirms. Requests carry the panel's requester key, and OnCommNotify hands replies with that key
 * to OnDealResult, which picks a handler by action. m_nBS (1 buys, other values sell) and the page
 * type steer layout, requests and wording; m_DatePickertype tells which question a holdings reply
 * answers. An order needs an account from the inquiry's list, so the inquiry comes first.
 */
#include "trade/QMBUIBaseBuySaleView.h"

#include "comm/DealRequestRecords.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/TradeRequestRecords.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBColorFunctions.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBConfirmedRequests.h"
#include "shell/ShellGlobals.h"
#include "shell/VQUIDropPickerView.h"
#include "trade/FormSupport.h"
#include "comm/ReplyCells.h"
#include "trade/TradePages.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

using platform::MsgParam;
using platform::NSRange;
using platform::New;
using platform::UIAlertView;
using platform::UIBarStyleBlack;
using platform::UIButton;
using platform::UIButtonType;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlContentHorizontalAlignmentCenter;
using platform::UIControlEventTouchDown;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UIKeyboardAppearanceDark;
using platform::UIKeyboardTypeNumbersAndPunctuation;
using platform::UILabel;
using platform::UIReturnKeyDone;
using platform::UITextAlignment;
using platform::UITextBorderStyleNone;
using platform::UITextField;
using platform::UIToolbar;

namespace {

constexpr double kBuySaleRowHeight = 30;
constexpr double kBuySaleCaptionX = 6;
constexpr double kBuySaleCaptionWidth = 44;
constexpr double kBuySaleFieldX = 52;
constexpr double kBuySaleStepWidth = 30;
constexpr double kBuySaleLevelX = 262;
constexpr double kBuySaleLevelTop = 6;
constexpr double kBuySaleLevelHeight = 28;
constexpr double kBuySaleListHeight = 200;
// A drop list starts 15 left of its field. The account field is 140 wide, so its list is 140 + 30
// = 170 and also ends 15 to the right of it; changing one of the two numbers alone makes the list
// lopsided.
constexpr double kBuySaleListOverhang = 15;
constexpr double kBuySaleListExtra = 30;
constexpr double kBuySaleFocusDelay = 0.1;
constexpr double kBuySaleHundredMillion = 100000000.0;
constexpr double kBuySaleQuoteFont = 16;
constexpr double kBuySaleFieldFont = 16;
constexpr std::size_t kBuySaleQuestionBytes = 1000;
constexpr int kBuySaleLot = 100;

// The rows of the left column, from the top of the area.
constexpr double kBuySaleAccountY = 8;
// The input rows step by 38 (8, 46, 84, 122, 160), leaving a gap of 8 between rows 30 high. The
// quote rows follow at steps of 40.
constexpr double kBuySaleCodeY = 46;
constexpr double kBuySalePriceY = 84;
constexpr double kBuySaleCountY = 122;
constexpr double kBuySaleMaxY = 160;
constexpr double kBuySaleQuoteY1 = 200;
constexpr double kBuySaleQuoteY2 = 240;

const UIColor& buySaleYellow() {
    static const UIColor yellow = UIColor::yellowColor();
    return yellow;
}
const UIColor& buySaleGrey() {
    static const UIColor grey = UIColor::colorWithRed(0.8, 0.8, 0.8, 1);
    return grey;
}

// A column number carried by a reply key, -1 when missing.
std::string buySaleFormat(const char* format, double value, int decimals) {
    // The format must take a precision before the value, as "%.*f" does: 12.5 with 2 decimals
    // gives "12.50", 300 with 0 gives "300". A result longer than the buffer is cut by snprintf.
    char text[64];
    std::snprintf(text, sizeof text, format, decimals, value);
    return text;
}

std::string buySaleFixed(double value, int decimals) { return buySaleFormat("%.*f", value, decimals); }

// A count as the panel shows it: whole up to 10^8, in units of 10^8 above.
std::string buySaleHuge(double value, const char* plain) {
    char text[64];
    // 250000000 becomes "2.5000亿", while exactly 100000000 is still written in full. Because
    // larger values leave through this branch, the cast to int below stays in range for positive
    // counts. Any plain format other than "%d" is written as "%f".
    if (value > kBuySaleHundredMillion)
        std::snprintf(text, sizeof text, "%.4f亿", value / kBuySaleHundredMillion);
    else if (std::string_view(plain) == "%d")
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// What the panel's page makes of its requests: the kind of its orders, the
// credit type of its price inquiries on a margin page and the type text of
// its orders, each by side (buy, sell), and the held-securities action of a
// margin page (nullptr: "403"). A page not listed orders kind 0 with no type
// texts.
struct BuySalePageRule {
    std::uint32_t page;
    std::int32_t orderKind;
    const char* inquiryCredit[2];
    const char* orderType[2];
    const char* marginHoldings;
};
// Pairs are indexed by buySaleSide, buy first. On kMarginFinancedBuy a buy inquires with credit
// type "3" and a sell with "4", and held securities are asked for with "416". An empty order type
// means MakeOrder leaves the field unset.
constexpr BuySalePageRule kBuySalePageRules[] = {
    {tradepage::kOrderSell350Page, 6, {"", ""}, {"", ""}, nullptr},
    {tradepage::kOrderFundsPage, 7, {"", ""}, {"", ""}, nullptr},
    {tradepage::kMarginCollateralBuy, 2, {"1", "2"}, {"1", "2"}, nullptr},
    {tradepage::kMarginCollateralSell, 2, {"1", "2"}, {"1", "2"}, nullptr},
    {tradepage::kMarginFinancedBuy, 2, {"3", "4"}, {"3", "4"}, "416"},
    {tradepage::kMarginSellToRepay, 2, {"3", "4"}, {"3", "4"}, "416"},
    {tradepage::kMarginBuyToReturn, 2, {"5", "6"}, {"5", "6"}, nullptr},
    {tradepage::kMarginShortSell, 2, {"5", "6"}, {"5", "6"}, nullptr},
    {tradepage::kMarginStockReturn, 4, {"0", "0"}, {"", ""}, nullptr},
    {tradepage::kMarginPriceTypePage, 5, {"", ""}, {"7", "7"}, nullptr},
};

const BuySalePageRule& buySalePageRule(std::int32_t page) {
    static constexpr BuySalePageRule none{0, 0, {"", ""}, {"", ""}, nullptr};
    // Page ids are unsigned and the argument is signed, so both are compared as 64-bit values; a
    // negative page then cannot match a large id.
    for (const BuySalePageRule& rule : kBuySalePageRules)
        if (static_cast<std::int64_t>(rule.page) == page) return rule;
    return none;
}

// The index of a side in the rule's pairs.
std::size_t buySaleSide(bool buy) { return buy ? 0 : 1; }

// Splits at '|' and keeps empty fields in the middle, because callers address the values by
// position: "a||b" gives "a", "", "b". An empty field at the very end is dropped, and empty text
// gives an empty list.
std::vector<std::string> buySaleSplit(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t bar = text.find('|', start);
        if (bar == std::string::npos) {
            if (start < text.size()) out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return out;
}

// "%%" of the templates is a literal percent sign after the first step; the
// second step puts the values in, in order.
constexpr const char* kBuySaleAskFunds =
    " 委托帐号:%%s\r\n 股票代码:%%s\r\n 股票名称:%%s\r\n 委托数量:%%d\r\n \r\n 确认%%s股票?\r\n";
constexpr const char* kBuySaleAskMargin =
    " 委托帐号:%%s\r\n 股票代码:%%s\r\n 股票名称:%%s\r\n 委托价格:%%0.%df\r\n 委托数量:%%d\r\n \r\n 确认此操作?\r\n";
constexpr const char* kBuySaleAskOrder =
    " 委托帐号:%%s\r\n 股票代码:%%s\r\n 股票名称:%%s\r\n 委托价格:%%0.%df\r\n 委托数量:%%d\r\n \r\n 确认%%s股票?\r\n";

std::string buySaleUnescaped(std::string_view shape) {
    std::string out;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        out += shape[i];
        // Skips the second sign of a pair, so "%%s" becomes "%s". A single percent sign is copied
        // as it is.
        if (shape[i] == '%' && i + 1 < shape.size() && shape[i + 1] == '%') ++i;
    }
    return out;
}

}  // namespace

QMBUIBaseBuySaleView::QMBUIBaseBuySaleView() = default;

// The timer's callback uses this panel, so it must not fire after the panel is gone.
QMBUIBaseBuySaleView::~QMBUIBaseBuySaleView() { m_focusTimer.invalidate(); }

void QMBUIBaseBuySaleView::InitData() {
    QMBUIBaseTradeView::InitData();
    m_nBS = 1;
    m_nSelectIndex = -1;
    m_DatePickertype = 0;
    m_bNewCode = 1;
    // Price and count start values: m_dPrice 0 means that no price has been handed over yet, and
    // viewDidAppear then leaves the price field alone.
    m_dPrice = 0;
    m_dCount = 100;
    m_dFund = 0;
    m_dcanCount = 0;
    // m_fMoveStep is ten to the power of m_nDotValid, here 100 for two decimals. The price
    // steppers rely on the pair matching, so the two are changed together.
    m_fMoveStep = 100;
    m_nDotValid = 2;
    // -2 stands for an inquiry without batch information. CheckInPut adds m_ChiCangL to its
    // question just at 0.
    m_nLead = -2;
    m_curCode.Empty();
    m_ChiCangL.Empty();
}

bool QMBUIBaseBuySaleView::IsRZRQMsgType(std::int32_t nPageType) { return tradepage::IsMarginPage(nPageType); }

void QMBUIBaseBuySaleView::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    InitAllControls();
}

// ---------------------------------------------------------------- layout

std::shared_ptr<UIButton> QMBUIBaseBuySaleView::CreateButtonSelf(UIButtonType type, CGRect frame) {
    // The button is returned without a parent view; unlike the make helpers below, this one leaves
    // adding it to the caller.
    auto button = UIButton::buttonWithType(type);
    button->setFrame(frame);
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(kBuySaleQuoteFont));
    button->titleLabel()->setTextAlignment(UITextAlignment::Center);
    button->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentCenter);
    button->setTitleColor(buySaleYellow(), UIControlStateNormal);
    return button;
}

std::shared_ptr<UILabel> QMBUIBaseBuySaleView::makeCaption(CGRect rect, const std::string& text) {
    // The helpers that add to m_leftView need it to exist, so InitAllControls creates that view
    // before its first caption.
    auto label = New<UILabel>(rect);
    label->setText(text);
    label->setBackgroundColor(UIColor::clearColor());
    label->setFont(UIFont::systemFontOfSize(15));
    label->setTextColor(tradeform::labelColour());
    m_leftView->addSubview(label);
    return label;
}

std::shared_ptr<UIButton> QMBUIBaseBuySaleView::makeImageButton(CGRect rect, const char* image, const char* light,
                                                                void (QMBUIBaseBuySaleView::*action)()) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(rect);
    button->setImage(UIImage::imageNamed(image), UIControlStateNormal);
    button->setImage(UIImage::imageNamed(light), UIControlStateHighlighted);
    button->addTarget(this, action, UIControlEventTouchUpInside);
    m_leftView->addSubview(button);
    return button;
}

std::shared_ptr<QMBUINumTextField> QMBUIBaseBuySaleView::makeNumberField(CGRect rect, int tag, int length,
                                                                         const char* placeholder, int textType) {
    auto field = New<QMBUINumTextField>(rect);
    field->setTag(tag);
    field->numOfLength = length;
    field->textType = textType;
    field->setKeyboardType(UIKeyboardTypeNumbersAndPunctuation);
    field->setKeyboardAppearance(UIKeyboardAppearanceDark);
    field->setReturnKeyType(UIReturnKeyDone);
    field->setBorderStyle(UITextBorderStyleNone);
    field->setFont(UIFont::systemFontOfSize(kBuySaleFieldFont));
    field->setPlaceholder(placeholder);
    // As delegate the panel filters typed characters in shouldChangeCharactersInRange and acts on
    // the return key in textFieldShouldReturn.
    field->setDelegate(this);
    m_leftView->addSubview(field);
    return field;
}

// Builds the controls once in a fixed order: the container view, the input rows, the quote and
// level buttons, then the toolbar. What depends on page and side is left to LayoutForPage, called
// at the end when the controls it touches exist.
void QMBUIBaseBuySaleView::InitAllControls() {
    m_leftView = New<UIView>(CGRectMake(0, 0, kPanelWidth, kLeftViewHeight));
    m_leftView->setBackgroundColor(tradeform::backgroundColour());
    m_background = New<UIImageView>(m_leftView->bounds());
    m_leftView->addSubview(m_background);
    addSubview(m_leftView);

    const double fieldWidth = 140;
    makeCaption(CGRectMake(kBuySaleCaptionX, kBuySaleAccountY, kBuySaleCaptionWidth, kBuySaleRowHeight), "账号");
    m_tfAccout = New<QMBUIBaseTextField>(CGRectMake(kBuySaleFieldX, kBuySaleAccountY, fieldWidth, kBuySaleRowHeight));
    m_tfAccout->setPlaceholder("选择账号");
    m_tfAccout->setBorderStyle(UITextBorderStyleNone);
    m_tfAccout->setFont(UIFont::systemFontOfSize(kBuySaleFieldFont));
    // The account cannot be typed. It comes from the account list through OnComboxSel, and
    // MakeOrder checks the text against the chosen row.
    m_tfAccout->setEnabled(false);
    m_leftView->addSubview(m_tfAccout);
    m_btnAccout = makeImageButton(
        CGRectMake(kBuySaleFieldX + fieldWidth + 2, kBuySaleAccountY, kBuySaleStepWidth, kBuySaleRowHeight),
        "QMBTradeSelectAccount.png", "QMBTradeSelectAccount1.png", &QMBUIBaseBuySaleView::goSelectZH);

    makeCaption(CGRectMake(kBuySaleCaptionX, kBuySaleCodeY, kBuySaleCaptionWidth, kBuySaleRowHeight), "代码");
    m_tfCode = makeNumberField(CGRectMake(kBuySaleFieldX, kBuySaleCodeY, 86, kBuySaleRowHeight), kCodeTag, 6,
                               "股票代码", 2);
    m_btnSelectStock = makeImageButton(CGRectMake(kBuySaleFieldX + 88, kBuySaleCodeY, kBuySaleStepWidth, kBuySaleRowHeight),
                                       "QMBTradeSelectAccount.png", "QMBTradeSelectAccount1.png",
                                       &QMBUIBaseBuySaleView::goSelectStock);
    m_lblNameText = New<UILabel>(CGRectMake(kBuySaleFieldX + 120, kBuySaleCodeY, 86, kBuySaleRowHeight));
    m_lblNameText->setBackgroundColor(UIColor::clearColor());
    m_lblNameText->setTextColor(buySaleYellow());
    m_lblNameText->setFont(UIFont::systemFontOfSize(15));
    m_lblNameText->setAdjustsFontSizeToFitWidth(true);
    m_leftView->addSubview(m_lblNameText);

    CreateNumberTextField();

    m_lblCanCountText = makeCaption(CGRectMake(kBuySaleCaptionX, kBuySaleMaxY, 80, kBuySaleRowHeight), "");
    m_btnCanCount = CreateButtonSelf(UIButtonTypeCustom, CGRectMake(90, kBuySaleMaxY, 136, kBuySaleRowHeight));
    m_btnCanCount->addTarget(this, &QMBUIBaseBuySaleView::CountButtonDbClick, UIControlEventTouchDown);
    m_leftView->addSubview(m_btnCanCount);

    const double quoteWidth = 76;
    makeCaption(CGRectMake(kBuySaleCaptionX, kBuySaleQuoteY1, 40, kBuySaleRowHeight), "最新");
    m_btnNewPrice = CreateButtonSelf(UIButtonTypeCustom, CGRectMake(44, kBuySaleQuoteY1, quoteWidth, kBuySaleRowHeight));
    makeCaption(CGRectMake(128, kBuySaleQuoteY1, 40, kBuySaleRowHeight), "总量");
    m_btnTotalVol = CreateButtonSelf(UIButtonTypeCustom, CGRectMake(166, kBuySaleQuoteY1, 90, kBuySaleRowHeight));
    makeCaption(CGRectMake(kBuySaleCaptionX, kBuySaleQuoteY2, 40, kBuySaleRowHeight), "最高");
    m_btnMaxPrice = CreateButtonSelf(UIButtonTypeCustom, CGRectMake(44, kBuySaleQuoteY2, quoteWidth, kBuySaleRowHeight));
    makeCaption(CGRectMake(128, kBuySaleQuoteY2, 40, kBuySaleRowHeight), "最低");
    m_btnMinPrice = CreateButtonSelf(UIButtonTypeCustom, CGRectMake(166, kBuySaleQuoteY2, quoteWidth, kBuySaleRowHeight));
    for (const auto& button : {m_btnNewPrice, m_btnTotalVol, m_btnMaxPrice, m_btnMinPrice})
        m_leftView->addSubview(button);

    // Ask 5 at the top down to ask 1, then bid 1 down to bid 5.
    static const char* const kLevelNames[] = {"卖五", "卖四", "卖三", "卖二", "卖一",
                                              "买一", "买二", "买三", "买四", "买五"};
    // Rows run from ask 5 at the top to bid 5 at the bottom, while the arrays count from the best
    // price. Row 0 therefore goes to sale index 4, row 4 to sale index 0, row 5 to buy index 0 and
    // row 9 to buy index 4. Their tops run from 6 to 6 + 9 * 28 = 258.
    for (int row = 0; row < 10; ++row) {
        const double y = kBuySaleLevelTop + row * kBuySaleLevelHeight;
        makeCaption(CGRectMake(kBuySaleLevelX, y, 36, kBuySaleLevelHeight), kLevelNames[row]);
        auto price = CreateButtonSelf(UIButtonTypeCustom, CGRectMake(kBuySaleLevelX + 36, y, 70, kBuySaleLevelHeight));
        auto count = CreateButtonSelf(UIButtonTypeCustom, CGRectMake(kBuySaleLevelX + 106, y, 68, kBuySaleLevelHeight));
        m_leftView->addSubview(price);
        m_leftView->addSubview(count);
        if (row < 5) {
            m_btnSalePrice[4 - row] = price;
            m_btnSaleCount[4 - row] = count;
        } else {
            m_btnBuyPrice[row - 5] = price;
            m_btnBuyCount[row - 5] = count;
        }
    }

    // Plain pointers for OnClearBuySell; the shared pointers in the members keep the buttons
    // alive. A button replaced later would have to be replaced in this list too.
    m_buttons = {m_btnNewPrice.get(), m_btnMaxPrice.get(), m_btnMinPrice.get()};
    for (const auto& b : m_btnBuyPrice) m_buttons.push_back(b.get());
    for (const auto& b : m_btnSalePrice) m_buttons.push_back(b.get());
    for (const auto& b : m_btnBuyCount) m_buttons.push_back(b.get());
    for (const auto& b : m_btnSaleCount) m_buttons.push_back(b.get());
    m_buttons.push_back(m_btnCanCount.get());
    m_buttons.push_back(m_btnTotalVol.get());
    SetPriceVolumnButtonEvent(UIControlEventTouchDown);

    CreateSealToolBar();
    // Must be set before LayoutForPage, which does nothing while it is false. That test lets
    // setPageType and setM_nBS be called before the controls exist.
    m_built = true;
    LayoutForPage();
    m_tfCode->becomeFirstResponder();
}

void QMBUIBaseBuySaleView::SetPriceVolumnButtonEvent(unsigned events) {
    // Volume buttons are left out, since PriceButtonDbClick puts the title of the touched button
    // into the price field.
    std::vector<UIButton*> prices = {m_btnNewPrice.get(), m_btnMaxPrice.get(), m_btnMinPrice.get()};
    for (const auto& b : m_btnBuyPrice) prices.push_back(b.get());
    for (const auto& b : m_btnSalePrice) prices.push_back(b.get());
    for (UIButton* button : prices) button->addTarget(this, &QMBUIBaseBuySaleView::PriceButtonDbClick, events);
}

void QMBUIBaseBuySaleView::CreateNumberTextField() {
    // Brings the price row in line with the page and creates just what is missing, so it can run
    // again on a page change. The funds page has a label for available money in place of the price
    // field, which means m_tfPrice is null there and its users have to test it.
    const bool funds = pageType() == tradepage::kOrderFundsPage;
    if (!m_lblPriceCaption)
        m_lblPriceCaption = makeCaption(CGRectMake(kBuySaleCaptionX, kBuySalePriceY, kBuySaleCaptionWidth, kBuySaleRowHeight), "");
    m_lblPriceCaption->setText(funds ? "可用" : "价格");
    const CGRect priceRect = CGRectMake(kBuySaleFieldX + kBuySaleStepWidth + 2, kBuySalePriceY, 108, kBuySaleRowHeight);
    if (funds) {
        if (m_tfPrice) {
            m_tfPrice->removeFromSuperview();
            m_tfPrice.reset();
        }
        if (!m_lblMoneyAvailable) {
            m_lblMoneyAvailable = New<UILabel>(CGRectMake(kBuySaleFieldX, kBuySalePriceY, 172, kBuySaleRowHeight));
            m_lblMoneyAvailable->setBackgroundColor(UIColor::clearColor());
            m_lblMoneyAvailable->setTextColor(buySaleYellow());
            m_lblMoneyAvailable->setAdjustsFontSizeToFitWidth(true);
            m_leftView->addSubview(m_lblMoneyAvailable);
        }
    } else {
        if (m_lblMoneyAvailable) {
            m_lblMoneyAvailable->removeFromSuperview();
            m_lblMoneyAvailable.reset();
        }
        if (!m_tfPrice) {
            m_tfPrice = makeNumberField(priceRect, kPriceTag, 8, "委托价格", 4);
            // A field made after a page change takes over the decimals of the last inquiry, not a
            // fixed default.
            m_tfPrice->textDecimal = m_nDotValid;
        }
    }
    if (!m_tfCount)
        m_tfCount = makeNumberField(CGRectMake(kBuySaleFieldX + kBuySaleStepWidth + 2, kBuySaleCountY, 108, kBuySaleRowHeight),
                                    kCountTag, 10, "委托数量", 3);
    // One test stands for the quantity caption and all four step buttons, which are made together.
    // Without it a page change would stack a second set on the first.
    if (!m_btnPriceDown) {
        makeCaption(CGRectMake(kBuySaleCaptionX, kBuySaleCountY, kBuySaleCaptionWidth, kBuySaleRowHeight), "数量");
        const double upX = kBuySaleFieldX + kBuySaleStepWidth + 112;
        m_btnPriceDown = makeImageButton(CGRectMake(kBuySaleFieldX, kBuySalePriceY, kBuySaleStepWidth, kBuySaleRowHeight),
                                         "QMBTradeValueDown.png", "QMBTradeValueDown1.png", &QMBUIBaseBuySaleView::doDownPrice);
        m_btnPriceUp = makeImageButton(CGRectMake(upX, kBuySalePriceY, kBuySaleStepWidth, kBuySaleRowHeight),
                                       "QMBTradeValueUp.png", "QMBTradeValueUp1.png", &QMBUIBaseBuySaleView::doUpPrice);
        m_btnCountDown = makeImageButton(CGRectMake(kBuySaleFieldX, kBuySaleCountY, kBuySaleStepWidth, kBuySaleRowHeight),
                                         "QMBTradeValueDown.png", "QMBTradeValueDown1.png", &QMBUIBaseBuySaleView::doDownCount);
        m_btnCountUp = makeImageButton(CGRectMake(upX, kBuySaleCountY, kBuySaleStepWidth, kBuySaleRowHeight),
                                       "QMBTradeValueUp.png", "QMBTradeValueUp1.png", &QMBUIBaseBuySaleView::doUpCount);
    }
}

void QMBUIBaseBuySaleView::CreateSealToolBar() {
    const CGRect rect = CGRectMake(0, kLeftViewHeight, kPanelWidth, kToolbarHeight);
    // On later calls an existing toolbar just gets its frame again, so its items are not doubled.
    if (m_toolbar) {
        m_toolbar->setFrame(rect);
        return;
    }
    m_toolbar = New<UIToolbar>(rect);
    m_toolbar->setBarStyle(UIBarStyleBlack);
    m_toolbar->setItems({QMBBarButtonItem::initWithTitle("确定", kOkItemTag, this, [this] { goBuySeal(); }),
                         QMBBarButtonItem::initWithTitle("刷新", kFreshItemTag, this, [this] { goFresh(); }),
                         QMBBarButtonItem::initWithTitle("清空", kClearItemTag, this, [this] { goClear(); })});
    addSubview(m_toolbar);
}

void QMBUIBaseBuySaleView::LayoutForPage() {
    // Setters may run before InitAllControls has finished; the call at its end catches up with
    // whatever page and side were set by then.
    if (!m_built) return;
    const std::int32_t page = pageType();
    CreateNumberTextField();
    // The page is tested before the side: the stock return page and the funds page have one image
    // for both sides, the others follow m_nBS.
    const char* image = page == tradepage::kMarginStockReturn ? "QMBTradeRZRQHQ.png"
                        : page == tradepage::kOrderFundsPage    ? "QMBTradeBuySale_ok.png"
                        : m_nBS == 1                            ? "QMBTradeBuy.png"
                                                                : "QMBTradeSale.png";
    m_background->setImage(UIImage::imageNamed(image));
    const bool quantityPage = page == tradepage::kMarginStockReturn;
    // The price steppers have nothing to step on the funds page, where there is no price field,
    // nor on the stock return page, where OnComboxSel puts a quantity into that field and typing
    // is disabled.
    m_btnPriceDown->setHidden(quantityPage || !m_tfPrice);
    m_btnPriceUp->setHidden(quantityPage || !m_tfPrice);
    m_btnCanCount->setHidden(quantityPage);
    if (m_tfPrice) m_tfPrice->setEnabled(!quantityPage);
    m_lblCanCountText->setText(m_nBS == 1 ? "最大可买" : "最大可卖");
    CreateSealToolBar();
}

void QMBUIBaseBuySaleView::setM_nBS(int nBS) {
    if (nBS == m_nBS) return;
    m_nBS = nBS;
    LayoutForPage();
}

void QMBUIBaseBuySaleView::setPageType(std::int32_t nPageType) {
    // The base class stores the type first, because LayoutForPage reads it back through
    // pageType().
    QMBUIBaseTradeView::setPageType(nPageType);
    LayoutForPage();
}

// ---------------------------------------------------------------- appearing

void QMBUIBaseBuySaleView::viewDidAppear(bool animated) {
    QMBUIBaseTradeView::viewDidAppear(animated);
    QMBCConnectionManager::InitExchangeComm(nullptr, 0, false);
    // Restores a price handed over by SetPriceVolumn, formatted with the decimals now in force.
    if (m_dPrice != 0) showPrice(m_dPrice);
    if (m_tfCount->text().size() >= 2) m_tfCount->setText(buySaleFormat("%.*f", m_dCount, 0));
    // While m_cWaitRecvData is set, neither the code field is refilled nor a new inquiry sent.
    if (!m_cWaitRecvData) {
        if (!m_curCode.IsEmpty()) m_tfCode->setText(std::string(QMBBufferText(m_curCode)));
        const std::string code = codeText();
        // Requires a full six-character code other than "000000", so the message box OnRefresh
        // shows for a wrong length does not come up just from opening the page.
        if (code.size() == 6 && code != "000000") {
            QMBCConnectionManager::InitExchangeComm(nullptr, 0, false);
            OnRefresh();
        }
    }
    // The keyboard focus is moved a tenth of a second later by the timer, and just when there is
    // no code to work with.
    if (codeText().empty())
        m_focusTimer.start(kBuySaleFocusDelay, false, [this] {
            if (m_tfCode) m_tfCode->becomeFirstResponder();
        });
}

void QMBUIBaseBuySaleView::viewDidDisappear(bool animated) { QMBUIBaseTradeView::viewDidDisappear(animated); }

// ---------------------------------------------------------------- values

std::string QMBUIBaseBuySaleView::codeText() const { return m_tfCode ? m_tfCode->text() : std::string(); }

// Empty or unreadable text and a missing price field all count as 0, which CheckInPut treats as no
// price.
double QMBUIBaseBuySaleView::priceValue() const { return m_tfPrice ? std::atof(m_tfPrice->text().c_str()) : 0; }

int QMBUIBaseBuySaleView::countValue() const { return m_tfCount ? std::atoi(m_tfCount->text().c_str()) : 0; }

void QMBUIBaseBuySaleView::showPrice(double price) {
    if (!m_tfPrice) return;
    // The number of decimals is set before the text. The text is rounded to it, while value keeps
    // the price as passed.
    m_tfPrice->textDecimal = m_nDotValid;
    m_tfPrice->setText(buySaleFixed(price, m_nDotValid));
    m_tfPrice->value = price;
}

void QMBUIBaseBuySaleView::SetPriceVolumn(const QMBCHqDataBuffer& code, double dPrice_, double dCount_) {
    // Marks the price as chosen for this code. When viewDidAppear then inquires about the same
    // code, OnRefresh leaves the flag at 0 and dealInquireStock keeps this price instead of the
    // default one.
    m_bNewCode = 0;
    // CountButtonDbClick passes m_curCode itself, so copying is skipped when source and target are
    // the same buffer.
    if (&code != &m_curCode) m_curCode.CopyStr(std::string(QMBBufferText(code)).c_str());
    // Zero means "leave as it is" for both price and count, which lets a caller change one without
    // the other.
    if (dPrice_ > 0) {
        m_dPrice = dPrice_;
        showPrice(dPrice_);
    }
    if (dCount_ > 0) {
        m_dCount = dCount_;
        m_tfCount->setText(buySaleFormat("%.*f", dCount_, 0));
    }
}

// ---------------------------------------------------------------- steppers and quote buttons

void QMBUIBaseBuySaleView::doUpPrice() {
    if (!m_tfPrice) return;
    // The price is turned into whole ticks. The small addition makes up for decimals held slightly
    // too low in binary, which the cast would otherwise cut to the tick below. At two decimals
    // 10.01 gives 1001 ticks, and one more shows 10.02.
    const long n = static_cast<long>((priceValue() + 0.000001) * m_fMoveStep);
    showPrice(static_cast<double>(n + 1) / m_fMoveStep);
}

void QMBUIBaseBuySaleView::doDownPrice() {
    if (!m_tfPrice) return;
    const long n = static_cast<long>((priceValue() + 0.000001) * m_fMoveStep);
    // Stops at 0: a price of 0.01 is one tick and goes to 0.00, and a further step would give -1
    // tick and stays at 0.00.
    showPrice(n - 1 < 0 ? 0.0 : static_cast<double>(n - 1) / m_fMoveStep);
}

void QMBUIBaseBuySaleView::doUpCount() { m_tfCount->setText(std::to_string(countValue() + kBuySaleLot)); }

void QMBUIBaseBuySaleView::doDownCount() {
    const int count = countValue() - kBuySaleLot;
    // Goes down by one lot of 100 but not below one lot: 250 becomes 150, and 150 becomes 100
    // instead of 50. An empty field counts as 0 and also becomes 100.
    m_tfCount->setText(std::to_string(count < kBuySaleLot ? kBuySaleLot : count));
}

void QMBUIBaseBuySaleView::PriceButtonDbClick(UIButton* sender) {
    // On the stock return page the price field holds a quantity, which a touched quote must not
    // overwrite.
    if (!sender || pageType() == tradepage::kMarginStockReturn) return;
    const std::string title = sender->currentTitle();
    if (title.empty()) return;
    showPrice(std::atof(title.c_str()));
}

void QMBUIBaseBuySaleView::CountButtonDbClick(UIButton*) {
    double count = m_dcanCount;
    // A buy is rounded down to whole lots, 1234 to 1200, while a sell takes the full 1234. Fewer
    // than 100 on a buy gives 0, and SetPriceVolumn then leaves the count field unchanged.
    if (m_nBS == 1) count = std::floor(count / kBuySaleLot) * kBuySaleLot;
    SetPriceVolumn(m_curCode, 0, count);
}

void QMBUIBaseBuySaleView::OnClearBuySell() {
    for (UIButton* button : m_buttons) {
        // Titles are emptied and colours set back to yellow, so red or green from the last stock
        // does not stay on a button that the next reply leaves out.
        button->setTitle("", UIControlStateNormal);
        button->setTitleColor(buySaleYellow(), UIControlStateNormal);
    }
}

// ---------------------------------------------------------------- touches

void QMBUIBaseBuySaleView::goSelectZH() {
    m_DatePickertype = 0;
    ShowComboxView(kAccountList, "选择账户");
}

void QMBUIBaseBuySaleView::goSelectStock() {
    // The type is kept until the reply: 1 makes OnDealResult offer the holdings as a list to pick
    // from.
    m_DatePickertype = 1;
    OnSendQueryStock();
}

void QMBUIBaseBuySaleView::goBuySeal() {
    if (IsCanTrade(true, nullptr)) CheckInPut();
}

void QMBUIBaseBuySaleView::goFresh() {
    if (IsCanTrade(true, nullptr)) OnRefresh();
}

void QMBUIBaseBuySaleView::goClear() {
    if (IsCanTrade(true, nullptr)) OnClear();
}

void QMBUIBaseBuySaleView::OnClear() {
    // An open confirmation's order goes with the panel it was made from.
    Confirmed().EmptyPage();
    // With index -1 MakeOrder finds no chosen account, so an order needs a new inquiry or a new
    // pick first.
    m_nSelectIndex = -1;
    m_dFund = 0;
    m_tfAccout->setText("");
    m_lblNameText->setText("");
    m_curCode.Empty();
    // The next inquiry counts as one for a new code, so its reply sets the default price.
    m_bNewCode = 1;
    OnClearBuySell();
    m_btnCanCount->setTitle("", UIControlStateNormal);
    if (m_tfPrice) m_tfPrice->clearShowData();
    m_dPrice = 0;
    m_tfCount->setText("");
    m_tfCode->setText("");
    m_tfCode->becomeFirstResponder();
}

// ---------------------------------------------------------------- typed input

bool QMBUIBaseBuySaleView::shouldChangeCharactersInRange(UITextField* textField, NSRange range,
                                                         const std::string& replacement) {
    return tradeform::acceptTyped(textField, range, replacement);
}

bool QMBUIBaseBuySaleView::textFieldShouldReturn(UITextField* textField) {
    DealInputData(textField, 1);
    return true;
}

void QMBUIBaseBuySaleView::DealInputData(UITextField* field, int) {
    // Ends the input in a field. Typing and both pick lists come through here, so a code is
    // handled the same way whichever way it got into the field.
    if (!field) return;
    if (!IsCanTrade(true, nullptr)) return;
    if (field == m_tfCode.get()) {
        const std::string code = codeText();
        // A new inquiry starts just for a complete code that differs from the field's preString.
        // The old price is cleared before, as it belongs to the previous stock.
        if (code.size() == 6 && code != m_tfCode->preString) {
            if (m_tfPrice) m_tfPrice->clearShowData();
            OnRefresh();
            // The delegate hears of the code after the inquiry has been started; the row number -1
            // goes with it because no list row was picked.
            if (OnSearchViewPostMsg* delegate = m_pDelegate.get()) delegate->OnSearchViewSel(this, code, -1);
        }
    }
    field->resignFirstResponder();
}

void QMBUIBaseBuySaleView::OnSearchViewSel(UIView*, const std::string& stock, int) {
    // Turns away empty text, text that fails the digit tests and the code already in the field.
    // The last test also ends an echo, when the delegate answers with the code this panel has just
    // told it.
    if (stock.empty() || !IsDigtalChar(stock.c_str()) || !IsHaveDigtal(stock.c_str()) || stock == codeText()) return;
    m_tfCode->setText(stock);
    DealInputData(m_tfCode.get(), 0);
}

// ---------------------------------------------------------------- requests

template <typename Writer>
void QMBUIBaseBuySaleView::sendOrWait(Writer write) {
    // Runs the given writer on a buffer kept in the panel. A positive result means the request
    // went out and the buffer is emptied. The writer is called at once, so it may refer to the
    // caller's local variables.
    m_strSending.Empty();
    m_cBeSending = 0;
    if (write(&m_strSending) > 0) {
        m_strSending.Empty();
        return;
    }
    // Written but not sent: the connection is down or still coming up.
    if (!m_strSending.IsEmpty()) OnSendDataState();
}

void QMBUIBaseBuySaleView::OnRefresh() {
    const std::string code = codeText();
    // Reached from the refresh button as well as from DealInputData, so the length is checked
    // again here.
    if (code.size() != 6) {
        OrvMsgBox("请输入正确的股票代码！");
        return;
    }
    // Asking again about the same code leaves m_bNewCode alone, and with it the choice between the
    // entered price and the default. It has to be compared before m_curCode takes over the new
    // code in the next line.
    if (!(m_curCode.GetLength() == 6 && QMBBufferText(m_curCode) == code)) m_bNewCode = 1;
    m_curCode.CopyStr(code.c_str());

    JYInquireStockData data{};
    data.m_nKey = GetRequesterKey();
    SetRecordField(data.m_stockCode, code);
    data.m_nStartPos = 0;
    data.m_nMaxCount = 10;
    data.m_nNeedCheck = 0;
    const bool buy = m_nBS == 1;
    if (IsRZRQMsgType(pageType())) {
        data.m_nKind = 2;
        // The credit type depends on page and side, for example "5" for a buy and "6" for a sell
        // on kMarginShortSell. Pages outside the margin group leave kind and credit type zeroed.
        SetRecordField(data.m_creditType, buySalePageRule(pageType()).inquiryCredit[buySaleSide(buy)]);
    }
    if (m_tfPrice) SetRecordField(data.m_price, m_tfPrice->text());

    StarProcessBar(1);
    // Set back from the stock pick, so a holdings reply arriving from now on is read by
    // dealQueryCCNum and no longer opens the stock list.
    m_DatePickertype = 0;
    sendOrWait([&](QMBCHqDataBuffer* buffer) {
        return buy ? QMBExchangeDealRequest::InquireBuyStock(&data, buffer)
                   : QMBExchangeDealRequest::InquireSellStock(&data, buffer);
    });
}

void QMBUIBaseBuySaleView::OnSendQueryStock() {
    // The chosen account is dropped along with the old stock; picking a stock and its inquiry
    // choose one again.
    m_nSelectIndex = -1;
    m_DatePickertype = 1;
    sendHoldingsQuery(10);
}

void QMBUIBaseBuySaleView::OnSendCCQuertStock() {
    m_DatePickertype = 0;
    sendHoldingsQuery(100);
}

// The held securities: 117, or on the margin pages their rule's action.
void QMBUIBaseBuySaleView::sendHoldingsQuery(std::int32_t nMaxCount) {
    GetQuestInfo info{};
    info.m_nKey = GetRequesterKey();
    const std::int32_t page = pageType();
    const bool margin = IsRZRQMsgType(page);
    const char* marginAction = buySalePageRule(page).marginHoldings;
    // Ordinary pages ask with "117". A margin page uses the action of its rule, "416" for
    // kMarginFinancedBuy, and "403" where the rule has none. OnDealResult must know each action
    // used here, or the reply is ignored.
    SetRecordField(info.m_action, !margin ? "117" : marginAction ? marginAction : "403");
    info.m_nStartPos = 0;
    info.m_nMaxCount = nMaxCount;
    info.m_nVolume = 10;
    info.m_nKind = margin ? 2 : 0;
    StarProcessBar(1);
    sendOrWait([&](QMBCHqDataBuffer* buffer) { return QMBExchangeDealRequest::GetQuestDate(&info, buffer, true); });
}

void QMBUIBaseBuySaleView::QueryFund() {
    // Zeroed before asking, so an old balance is not shown if the reply carries no usable amount.
    m_dFund = 0;
    sendOrWait([&](QMBCHqDataBuffer* buffer) {
        return QMBExchangeDealRequest::GetSimpleQuest("116", GetRequesterKey(), buffer);
    });
}

bool QMBUIBaseBuySaleView::CheckInPut() {
    // Checks the fields in turn and stops with a message at the first one missing, then builds the
    // question and the order from the same fields in one go. Returns false when nothing was put to
    // the user.
    const std::int32_t page = pageType();
    const std::string code = codeText();
    if (code.empty()) {
        OrvMsgBox("请输入股票代码！");
        return false;
    }
    if (m_tfAccout->text().empty()) {
        OrvMsgBox("请选择账号！");
        return false;
    }
    const double price = priceValue();
    // The funds page has no price and the stock return page holds a quantity in its place, so
    // neither is asked for one. The negated comparison also catches a price that is not a number.
    if (page != tradepage::kOrderFundsPage && page != tradepage::kMarginStockReturn && !(price > 0)) {
        OrvMsgBox("请输入委托价格！");
        return false;
    }
    const int count = countValue();
    if (count <= 0) {
        OrvMsgBox("请输入委托数量！");
        return false;
    }
    const char* side = m_nBS == 1 ? "买入" : "卖出";
    const std::string account = m_tfAccout->text();
    const std::string name = m_lblNameText->text();
    // Two buffers for two steps: shape receives the template with its decimals filled in, question
    // the final text. snprintf cuts either one at the buffer's size instead of writing past it.
    char shape[kBuySaleQuestionBytes];
    char question[kBuySaleQuestionBytes];
    // The decimals go into the template first, the values after.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    if (page == tradepage::kOrderFundsPage) {
        // No decimals to put in: the first step only turns "%%" into "%".
        std::snprintf(shape, sizeof shape, "%s", buySaleUnescaped(kBuySaleAskFunds).c_str());
        // There is no price among the values here, so the arguments differ from those of the other
        // two templates. Their order and types must follow the placeholders of kBuySaleAskFunds.
        std::snprintf(question, sizeof question, shape, account.c_str(), code.c_str(), name.c_str(), count, side);
    } else {
        // With two decimals "%%0.%df" becomes "%0.2f" and "%%s" becomes "%s", which gives the
        // format string for the next call.
        std::snprintf(shape, sizeof shape, IsRZRQMsgType(page) ? kBuySaleAskMargin : kBuySaleAskOrder, m_nDotValid);
        // The margin template has no placeholder for the side. It is passed all the same, as
        // printf functions ignore surplus arguments, so one call serves both templates.
        std::snprintf(question, sizeof question, shape, account.c_str(), code.c_str(), name.c_str(), price, count,
                      side);
    }
#pragma GCC diagnostic pop
    std::string text = question;
    // The extra text comes from the last inquiry. m_nLead goes back to -2 when a reply has no
    // batch information, which keeps an older m_ChiCangL out of the question.
    if (m_nLead == 0 && !m_ChiCangL.IsEmpty()) text += "\r\n" + std::string(QMBBufferText(m_ChiCangL));
    // What the question names is what "确定" sends, whatever lands before it.
    HeldOrder order = MakeOrder();
    // A filled account field is not enough: the text must still match the chosen row of the list,
    // as otherwise the account type would be unknown.
    if (!order.accountChosen) {
        OrvMsgBox("请选择正确的股东账户！");
        return false;
    }
    QMBConfirmation confirmation;
    confirmation.message = std::move(text);
    confirmation.alignment = 0;
    confirmation.tag = kOrderAlertTag;
    confirmation.texts.notSent = kOrderNotSent;
    confirmation.texts.stale = kOrderStale;
    confirmation.texts.waiting = kOrderWaiting;
    // An order goes at "确定" itself, on a session that sends now, or is
    // said not to have gone: nothing of it waits for a connection.
    confirmation.delay = 0;
    // The writer holds its own copy of the order and no pointer to the panel, so later changes to
    // the fields do not reach it.
    return Confirmed().ConfirmNow(this, std::move(confirmation),
                                  [order](QMBMoneyRequest& request) {
                                      return WriteOrder(order, request.Key(), request);
                                  });
}

void QMBUIBaseBuySaleView::alertView(UIAlertView* alertView, int clickedButtonIndex) {
    if (alertView && alertView->tag() == kCheckAlertTag && clickedButtonIndex == 0) CheckInPut();
}

QMBUIBaseBuySaleView::HeldOrder QMBUIBaseBuySaleView::MakeOrder() const {
    // Takes a snapshot of the fields. The requester key is not part of it; WriteOrder fills it in
    // when the request is written.
    const std::int32_t page = pageType();
    HeldOrder order;
    order.buy = m_nBS == 1;
    JYBuyData& data = order.data;
    SetRecordField(data.m_stockCode, codeText());
    // An index of -1 becomes a huge number here, but the sign is tested before it is used. The
    // list may also have been refilled since the pick, hence the bounds and the comparison with
    // the shown text.
    const auto chosen = static_cast<std::size_t>(m_nSelectIndex);
    if (m_nSelectIndex >= 0 && chosen < pickerData.size() && chosen < pickerType.size() &&
        pickerData[chosen] == m_tfAccout->text()) {
        order.accountChosen = true;
        SetRecordField(data.m_accountType, pickerType[chosen]);
        SetRecordField(data.m_account, pickerData[chosen]);
    }
    // Rounded to the same number of decimals as the question shows. Without a price field the text
    // is a formatted zero, "0.00" at two decimals.
    SetRecordField(data.m_price, buySaleFixed(m_tfPrice ? priceValue() : 0.0, m_nDotValid));
    SetRecordField(data.m_volume, std::to_string(countValue()));
    data.m_nNeedCheck = 0;
    const BuySalePageRule& rule = buySalePageRule(page);
    data.m_nKind = rule.orderKind;
    // A price type is set just where the page's rule has one, for example "7" on
    // kMarginPriceTypePage; otherwise the field stays as the fresh order had it.
    if (const char* type = rule.orderType[buySaleSide(order.buy)]; *type) SetRecordField(data.m_priceType, type);
    return order;
}

bool QMBUIBaseBuySaleView::WriteOrder(HeldOrder order, std::int32_t nKey, QMBMoneyRequest& request) {
    JYBuyData& data = order.data;
    // The order comes in by value, so the key goes into a private copy and the held order stays
    // unchanged.
    data.m_nKey = nKey;
    const std::int32_t written = order.buy ? QMBExchangeDealRequest::BuyData(&data, &request)
                                           : QMBExchangeDealRequest::SellData(&data, &request);
    return written > 0;
}

// ---------------------------------------------------------------- lists

void QMBUIBaseBuySaleView::showDropList(int nType, const std::string& title, const std::vector<std::string>& rows,
                                        CGRect below, double width) {
    // The list hangs from the lower edge of its field. Field frames can be used directly because
    // m_leftView starts at 0,0 of this view.
    auto list = New<VQUIDropPickerView>(CGRectMake(below.origin.x - kBuySaleListOverhang,
                                                   below.origin.y + below.size.height, width, kBuySaleListHeight));
    list->setTitle(&title);
    list->SetCombox(static_cast<std::uint32_t>(nType), rows, 0);
    list->setDelegate(this);
    list->showInView(this, 0, CGRectZero, 0);
}

void QMBUIBaseBuySaleView::ShowComboxView(int nType, const std::string& nsTitle) {
    if (nType == kAccountList) {
        // With nothing to choose from, no empty list is opened.
        if (pickerData.empty()) return;
        const CGRect field = m_tfAccout->frame();
        showDropList(nType, nsTitle, pickerData, field, field.size.width + kBuySaleListExtra);
    } else if (nType == kStockList) {
        if (pickerStockName.empty()) return;
        const CGRect field = m_tfCode->frame();
        // Stock rows carry code, name, quantity and cost in one line, so this list is three times
        // as wide: 3 * (86 + 30) = 348.
        showDropList(nType, nsTitle, pickerStockName, field, 3 * (field.size.width + kBuySaleListExtra));
    }
}

void QMBUIBaseBuySaleView::OnComboxSel(std::uint32_t nListID, int nSel, const std::string&) {
    // Handles a pick from either list. dealInquireStock calls it too, to choose the first account,
    // so picks by hand and by reply have the same effect. A negative row or one beyond the list
    // changes nothing.
    if (nSel < 0) return;
    const auto row = static_cast<std::size_t>(nSel);
    if (nListID == kAccountList) {
        if (row >= pickerData.size()) return;
        m_nSelectIndex = nSel;
        m_tfAccout->setText(pickerData[row]);
        // The quantity sits in a list parallel to the accounts. The conversion stops at the first
        // character that is not a digit, so "1200.00" gives 1200 and text without a number gives
        // 0.
        m_dcanCount = row < pickerStockNum.size()
                          ? static_cast<std::uint32_t>(std::strtoul(pickerStockNum[row].c_str(), nullptr, 10))
                          : 0;
        if (pageType() == tradepage::kMarginStockReturn && m_tfPrice)
            m_tfPrice->setText(std::to_string(m_dcanCount));
        m_btnCanCount->setTitle(buySaleHuge(m_dcanCount, "%d"), UIControlStateNormal);
    } else if (nListID == kStockList) {
        if (row >= pickerStockCode.size()) return;
        // Setting the text is not enough: DealInputData starts the inquiry for the picked code.
        m_tfCode->setText(pickerStockCode[row]);
        DealInputData(m_tfCode.get(), 0);
    }
}

// ---------------------------------------------------------------- replies

std::uint32_t QMBUIBaseBuySaleView::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    // The connection serves several requesters, and the key tells which replies answer this panel.
    // The waiting state ends just for those.
    if (!reply || !reply->IsIphoneKey(GetRequesterKey())) return 0;
    OnRecvDataState();
    return OnDealResult(reply);
}

void QMBUIBaseBuySaleView::OnDealCancel() { QMBUIBaseTradeView::OnDealCancel(); }

bool QMBUIBaseBuySaleView::replyUsable(const QMBCJyDataParse& reply) {
    // A reply without any values is dropped silently, while a negative error number shows the
    // server's text if there is one. The handlers that read reply data call this first.
    if (reply.m_ayMap.GetCount() == 0) return false;
    if (reply.GetErrorNo() < 0) {
        const std::string message = ReplyShownText(reply, "ErrorMessage");
        if (!message.empty()) OrvMsgBox(message.c_str());
        return false;
    }
    return true;
}

std::uint32_t QMBUIBaseBuySaleView::OnDealResult(const QMBCJyDataParse* reply) {
    if (!reply) return 0;
    const bool margin = IsRZRQMsgType(pageType());
    // Session errors come before everything else: the login handling takes over, and neither a
    // token nor data is taken from such a reply.
    if (QMBExchangeDealRequest::IsExitError(reply->GetErrorNo())) {
        const std::string message = ReplyShownText(*reply, "ErrorMessage");
        if (!message.empty()) OrvMsgBox(message.c_str());
        OnNeedLoginout(1);
        return 0;
    }
    // A token in the reply is stored before the actions are looked at, as the branches below
    // return early. Margin pages keep theirs separately from the ordinary one.
    if (const char* token = reply->GetToken()) {
        if (margin)
            QMBExchangeDealRequest::SetCommXYToken(token, false);
        else
            QMBExchangeDealRequest::SetCommToken(token, false);
    }
    // On these actions the message is shown and the whole panel cleared, whether or not the reply
    // reports an error.
    for (const char* action : {"110", "178", "400", "422", "350", "351"}) {
        if (!reply->IsAction(action)) continue;
        const std::string message = ReplyShownText(*reply, "ErrorMessage");
        if (!message.empty()) OrvMsgBox(message.c_str());
        OnClear();
        return 0;
    }
    for (const char* action : {"150", "151", "428", "429"}) {
        if (!reply->IsAction(action)) continue;
        if (dealInquireStock(*reply)) {
            // Moves the focus on to the price once the stock is known. On the funds page there is
            // no price field, and the available money is asked for instead, just after the
            // inquiry's reply has been accepted.
            if (!codeText().empty() && m_tfPrice) m_tfPrice->becomeFirstResponder();
            if (pageType() == tradepage::kOrderFundsPage) QueryFund();
        }
        return 0;
    }
    for (const char* action : {"117", "415", "416", "403"}) {
        if (!reply->IsAction(action)) continue;
        // The same actions answer two questions, so the reply alone cannot tell them apart: 1 was
        // set by the stock pick, and other values look up the holding of the current code.
        if (m_DatePickertype == 1)
            dealQueryStock(*reply);
        else
            dealQueryCCNum(*reply);
        return 0;
    }
    if (reply->IsAction("116")) dealQueryFund(*reply);
    return 0;
}

bool QMBUIBaseBuySaleView::dealInquireStock(const QMBCJyDataParse& reply) {
    // Takes over an inquiry reply and returns whether it was used. The steps depend on each other:
    // accounts before the automatic pick, decimals before the price is shown, and the reference
    // price before the colours.
    if (!replyUsable(reply)) return false;
    // Only a reply that names another code is one for an earlier code.
    if (replycells::hasKey(reply, "StockCode") && ReplyText(reply, "StockCode") != codeText()) return false;

    if (replycells::hasKey(reply, "Title")) {
        m_lblNameText->setText(ReplyShownText(reply, "Title"));
    } else {
        // A reply without a stock name clears name, price and count, so values of the previous
        // stock do not stay beside the new code.
        m_lblNameText->setText("");
        if (m_tfPrice) m_tfPrice->clearShowData();
        m_tfCount->setText("");
    }
    if (replycells::hasKey(reply, "CommBatchEntrustInfo")) {
        m_nLead = std::atoi(ReplyText(reply, "CommBatchEntrustInfo").c_str());
        m_ChiCangL.CopyStr(ReplyText(reply, "BankMoney").c_str());
    } else {
        m_nLead = -2;
    }

    // The three lists are refilled together and share their row numbers; OnComboxSel and MakeOrder
    // use one index for all of them.
    pickerData.clear();
    pickerType.clear();
    pickerStockNum.clear();
    m_dFund = 0;
    // Starts at 1, as row 0 is not an account. Rows with fewer than three cells are skipped in all
    // three lists, which keeps them equally long.
    for (std::size_t i = 1; i < reply.m_ayRetGrid.size(); ++i) {
        const QMBJyGridRow& row = reply.m_ayRetGrid[i];
        if (row.size() < 3) continue;
        pickerData.push_back(replycells::text(row[0]));
        pickerType.push_back(replycells::text(row[1]));
        pickerStockNum.push_back(replycells::text(row[2]));
    }
    // Picking the first account at once gives the order a valid index and shows its available
    // quantity without a touch by the user.
    if (!pickerData.empty()) OnComboxSel(kAccountList, 0, pickerData.front());

    if (replycells::hasKey(reply, "Volume")) {
        // Decimals and ticks per unit change as a pair: "3" gives 3 decimals and 1000 ticks.
        // Everything outside 1 to 3, unreadable text included, is treated as four decimals.
        switch (std::atoi(ReplyText(reply, "Volume").c_str())) {
        case 1: m_nDotValid = 1, m_fMoveStep = 10; break;
        case 2: m_nDotValid = 2, m_fMoveStep = 100; break;
        case 3: m_nDotValid = 3, m_fMoveStep = 1000; break;
        default: m_nDotValid = 4, m_fMoveStep = 10000; break;
        }
        if (m_tfPrice) m_tfPrice->textDecimal = m_nDotValid;
    }

    double reference = 0;
    double defaultPrice = 0;
    auto colourOf = [&reference](double value) {
        // Grey means nothing to compare or no change, red above the reference and green below it.
        // The reference is captured by reference because it is filled in after the lambda is made.
        if (reference == 0 || value == 0 || value == reference) return buySaleGrey();
        return value > reference ? UIColor::redColor() : UIColor::greenColor();
    };
    if (replycells::hasKey(reply, "BuySell")) {
        const std::vector<std::string> values = buySaleSplit(ReplyText(reply, "BuySell"));
        // Value 5 is the reference price and has no button, hence the nullptr at that place in the
        // table. A shorter list leaves the reference at 0 and the prices grey.
        if (values.size() >= 6) reference = std::atof(values[5].c_str());
        // Index → button, and whether its title is coloured.
        UIButton* const byIndex[24] = {
            m_btnTotalVol.get(),     m_btnBuyPrice[0].get(),  m_btnBuyCount[0].get(),  m_btnSalePrice[0].get(),
            m_btnSaleCount[0].get(), nullptr,                 m_btnMaxPrice.get(),     m_btnMinPrice.get(),
            m_btnBuyPrice[1].get(),  m_btnBuyCount[1].get(),  m_btnBuyPrice[2].get(),  m_btnBuyCount[2].get(),
            m_btnBuyPrice[3].get(),  m_btnBuyCount[3].get(),  m_btnBuyPrice[4].get(),  m_btnBuyCount[4].get(),
            m_btnSalePrice[1].get(), m_btnSaleCount[1].get(), m_btnSalePrice[2].get(), m_btnSaleCount[2].get(),
            m_btnSalePrice[3].get(), m_btnSaleCount[3].get(), m_btnSalePrice[4].get(), m_btnSaleCount[4].get(),
        };
        // Both the reply and the table limit the loop, so a short reply leaves the remaining
        // buttons as they are and extra values are ignored.
        for (std::size_t i = 0; i < values.size() && i < 24; ++i) {
            UIButton* button = byIndex[i];
            if (!button) continue;
            button->setTitle(values[i], UIControlStateNormal);
            // Prices are coloured and quantities are not. From 8 on, price and quantity alternate,
            // so the even places are the prices.
            const bool coloured = i == 1 || i == 3 || i == 6 || i == 7 || (i >= 8 && i % 2 == 0);
            if (coloured) button->setTitleColor(colourOf(std::atof(values[i].c_str())), UIControlStateNormal);
        }
        // A buy starts from the best ask, value 3, and a sell from the best bid, value 1, the
        // prices at which the other side is offering.
        const std::size_t defaultIndex = m_nBS == 1 ? 3 : 1;
        if (values.size() > defaultIndex) defaultPrice = std::atof(values[defaultIndex].c_str());
    } else {
        OnClearBuySell();
    }

    if (!replycells::hasKey(reply, "Price")) return true;
    const std::string latestText = ReplyText(reply, "Price");
    const double latest = std::atof(latestText.c_str());
    m_btnNewPrice->setTitle(latestText, UIControlStateNormal);
    m_btnNewPrice->setTitleColor(reference == 0 || latest == reference ? buySaleGrey() : colourOf(latest),
                                 UIControlStateNormal);
    // The price field holds a quantity on this page, so no default price is written over it.
    if (pageType() == tradepage::kMarginStockReturn) return true;

    // With no best price on the other side the latest price steps in: a buy with ask 1 at 0 and a
    // latest price of 10.01 starts from 10.01.
    if (!(defaultPrice > 0)) defaultPrice = latest;
    const double typed = priceValue();
    // An entered price survives just while m_bNewCode is 0. With 10.05 entered and a default of
    // 10.02, the field keeps 10.05 at 0 and shows 10.02 for a new code.
    showPrice(typed > 0 && m_bNewCode == 0 ? typed : defaultPrice);
    return true;
}

void QMBUIBaseBuySaleView::dealQueryStock(const QMBCJyDataParse& reply) {
    if (!replyUsable(reply)) return;
    // The reply names its own column numbers. Without the code column there is nothing to pick, so
    // the old lists stay and no list opens; the other columns may be missing.
    const int code = replycells::column(reply, "StockIndex");
    if (code < 0) return;
    int name = replycells::column(reply, "StockName");
    if (name < 0) name = replycells::column(reply, "StockNameIndex");
    const int available = replycells::column(reply, "KYIndex");
    const int cost = replycells::column(reply, "KeepPriceIndex");
    pickerStockCode.clear();
    pickerStockName.clear();
    for (std::size_t i = 1; i < reply.m_ayRetGrid.size(); ++i) {
        const QMBJyGridRow& row = reply.m_ayRetGrid[i];
        if (static_cast<std::size_t>(code) >= row.size()) continue;
        const std::string stock = replycells::text(row[static_cast<std::size_t>(code)]);
        // Code and display line are added for the same rows, since OnComboxSel uses the number of
        // the picked line as index into the codes.
        pickerStockCode.push_back(stock);
        std::string line = stock;
        // Columns the reply does not name, or that lie beyond a short row, are left out of the
        // line without dropping the row.
        for (const int column : {name, available, cost})
            if (column >= 0 && static_cast<std::size_t>(column) < row.size())
                line += " " + replycells::text(row[static_cast<std::size_t>(column)]);
        pickerStockName.push_back(line);
    }
    ShowComboxView(kStockList, "选择股票");
}

void QMBUIBaseBuySaleView::dealQueryCCNum(const QMBCJyDataParse& reply) {
    if (!replyUsable(reply)) return;
    // Looks for the current code among the held securities; the loop does not run at all if the
    // reply names no code column.
    const int code = replycells::column(reply, "StockIndex");
    // The usable quantity is preferred and the plain stock quantity is the fallback. On the stock
    // return page a "StoreIndex" column takes precedence over both when the reply has one.
    int quantity = replycells::column(reply, "KYIndex");
    if (quantity < 0) quantity = replycells::column(reply, "StockNumIndex");
    if (pageType() == tradepage::kMarginStockReturn && replycells::column(reply, "StoreIndex") >= 0)
        quantity = replycells::column(reply, "StoreIndex");
    const std::string wanted = codeText();
    bool found = false;
    for (std::size_t i = 1; code >= 0 && i < reply.m_ayRetGrid.size() && !found; ++i) {
        const QMBJyGridRow& row = reply.m_ayRetGrid[i];
        if (static_cast<std::size_t>(code) >= row.size() || replycells::text(row[static_cast<std::size_t>(code)]) != wanted)
            continue;
        found = true;
        if (pageType() == tradepage::kMarginStockReturn && m_tfPrice) m_tfPrice->clearShowData();
        if (quantity >= 0 && static_cast<std::size_t>(quantity) < row.size() && m_tfPrice)
            m_tfPrice->setText(replycells::text(row[static_cast<std::size_t>(quantity)]));
    }
    if (!found) m_btnCanCount->setTitle("0", UIControlStateNormal);
    m_nSelectIndex = 0;
}

void QMBUIBaseBuySaleView::dealQueryFund(const QMBCJyDataParse& reply) {
    if (!replyUsable(reply)) return;
    const int usable = replycells::column(reply, "UsableIndex");
    // The balance stands in row 1, so the grid needs two rows and that row must reach the named
    // column. Otherwise m_dFund stays at the 0 QueryFund gave it.
    if (reply.m_ayRetGrid.size() >= 2 && usable >= 0 && static_cast<std::size_t>(usable) < reply.m_ayRetGrid[1].size())
        m_dFund = std::atof(replycells::text(reply.m_ayRetGrid[1][static_cast<std::size_t>(usable)]).c_str());
    // The label exists on the funds page alone. Amounts up to 10^8 are written with "%f" and so
    // carry six decimals; larger ones are shown in units of 10^8.
    if (pageType() == tradepage::kOrderFundsPage && m_lblMoneyAvailable)
        m_lblMoneyAvailable->setText(buySaleHuge(m_dFund, "%f"));
}
