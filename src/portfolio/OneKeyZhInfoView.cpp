/*
 * Shows the facts of one model portfolio and lets the user switch between portfolios with a picker
 * that drops from the name box. The controls are built once, with placeholder texts and empty
 * values, and every later frame change only moves them. A touch on the name box opens or closes
 * the picker, whose rows come straight from the shared portfolio list; choosing a row copies that
 * record's fields into the labels and text views and hands the record to the stock grid. Row
 * numbers in the picker are indexes into that list, so the two must stay in step.
 */
#include "portfolio/OneKeyZhInfoView.h"

#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "portfolio/VQUnionStockInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using platform::UILabel;

namespace {

// The portfolio box: its caption 15 points inside and 5 below its top, 20
// high; the name follows the caption's text and ends before the box
// picture's arrow part (30 of its 256 points, with the divider), with room.
constexpr double kZhNameInset = 15;
constexpr double kZhNameTop = 5;
constexpr double kZhNameHeight = 20;
constexpr double kZhNameAfterCaption = 10;
constexpr double kZhNameArrowPart = 30.0 / 256;
constexpr double kZhNameBeforeDivider = 8;

platform::UIColor infoRgb(int r, int g, int b) { return platform::UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1); }

std::shared_ptr<UILabel> createLabelWith(const std::string& text, const platform::UIColor& colour) {
    auto label = platform::New<UILabel>(CGRectZero);
    label->setText(text);
    label->setBackgroundColor(platform::UIColor::clearColor());
    label->setFont(platform::UIFont::systemFontOfSize(16));
    label->setTextColor(colour);
    return label;
}

// A read-only text box. Helvetica may not be available, in which case the system font of the same
// size is used; the rounded corners clip the content only because masksToBounds is on.
std::shared_ptr<platform::UITextView> infoTextView(const char* text) {
    auto view = platform::New<platform::UITextView>(CGRectZero);
    view->setFont(platform::UIFont::fontWithName("Helvetica", 14).value_or(platform::UIFont::systemFontOfSize(14)));
    view->setTextColor(infoRgb(195, 196, 197));
    view->setBackgroundColor(platform::UIColor::clearColor());
    view->setTextAlignment(platform::UITextAlignment::Left);
    view->setEditable(false);
    view->layer().setCornerRadius(6);
    view->layer().setMasksToBounds(true);
    view->setText(text);
    return view;
}

}  // namespace

// The order matters: adjustView dereferences the controls without checking them, so bInit is set
// only after initControls has made them all. Until then a setFrame, even one coming from the base
// initialiser, lays nothing out.
void OneKeyZhInfoView::initWithFrame(CGRect frame) {
    OneKeyZhBaseTradeView::initWithFrame(frame);
    if (unionViewReport()) unionViewReport()->setHidden(true);
    initControls();
    bInit = 1;
    adjustView(frame);
    // The picker is raised last, so that it opens above the grid and not behind it.
    bringSubviewToFront(unionView.get());
    bringSubviewToFront(zhNamePickerView.get());
}

// The list is fetched once here and held as a plain pointer that this view does not own; it may be
// null, which the picker methods check for. Subviews added later lie over earlier ones, so the
// background picture has to go in first.
void OneKeyZhInfoView::initControls() {
    unionOverInfo = getUnionArray();
    setBackgroundColor(infoRgb(24, 26, 30));
    bg = platform::New<platform::UIImageView>(CGRectZero);
    addSubview(bg);
    lblTitle = platform::New<UILabel>(CGRectZero);
    lblTitle->setFont(platform::UIFont::boldSystemFontOfSize(20));
    lblTitle->setTextColor(infoRgb(208, 208, 208));
    lblTitle->setBackgroundColor(platform::UIColor::clearColor());
    addSubview(lblTitle);
    zhNameBackImage = platform::New<platform::UIImageView>(CGRectZero);
    zhNameBackImage->setImage(platform::UIImage::imageNamed("OneKey_InfoDownBackgrnd.png"));
    addSubview(zhNameBackImage);
    lblZhName = createLabelWith("组合策略", platform::UIColor::blackColor());
    lblZhNameValue = createLabelWith("请选择策略", platform::UIColor::blackColor());
    addSubview(lblZhName);
    addSubview(lblZhNameValue);
    const platform::UIColor white = platform::UIColor::whiteColor(), value = infoRgb(249, 226, 165);
    const std::pair<std::shared_ptr<UILabel>*, const char*> captions[] = {
        {&lblUpdateDate, "更新日期："}, {&lblStartDate, "成立日期："},   {&lblUpdateFreq, "更新频率："},
        {&lblZhType, "组合类别："},     {&lblStockNum, "组合股票数量："}, {&lblLeastMoney, "最低买入金额："}};
    // The table holds the addresses of the member pointers, so the loop fills the members
    // themselves; a table of copies would leave them null.
    for (const auto& [label, text] : captions) {
        *label = createLabelWith(text, white);
        addSubview(*label);
    }
    for (auto* label : {&lblUpdateDateValue, &lblStartDateValue, &lblUpdateFreqValue, &lblZhTypeValue,
                        &lblStockNumValue, &lblLeastMoneyValue}) {
        *label = createLabelWith("", value);
        addSubview(*label);
    }
    riskTextView = infoTextView(kRiskPlaceholder);
    introTextView = infoTextView(kPloyPlaceholder);
    addSubview(riskTextView);
    addSubview(introTextView);
    unionView = platform::New<OneKeyUnionInfoGridView>(CGRectZero);
    addSubview(unionView);
    zhNamePickerView = platform::New<platform::UIPickerView>(CGRectMake(0, 0, 320, 216));
    zhNamePickerView->setHidden(true);
    zhNamePickerView->setShowsSelectionIndicator(true);
    zhNamePickerView->setDataSource(this);
    zhNamePickerView->setDelegate(this);
    zhNamePickerView->setBackgroundColor(platform::UIColor::whiteColor());
    addSubview(zhNamePickerView);
}

// Lays out everything from the frame's size alone, so it can be run again after each rotation. A
// square frame counts as portrait.
void OneKeyZhInfoView::adjustView(CGRect frame) {
    if (!bInit) return;
    const double w = frame.size.width, h = frame.size.height;
    const bool landscape = w > h;
    bg->setImage(platform::UIImage::imageNamed(landscape ? "OneKey_InfoBackgrnd.png" : "OneKey_InfoBackgrndSP.png"));
    bg->setFrame(CGRectMake(0, 0, w, h));
    bg->setNeedsDisplay();
    lblTitle->setFrame(CGRectMake(w / 2 - 25, 25, 100, 30));
    const std::pair<UILabel*, UILabel*> rows[] = {
        {lblUpdateDate.get(), lblUpdateDateValue.get()}, {lblStartDate.get(), lblStartDateValue.get()},
        {lblUpdateFreq.get(), lblUpdateFreqValue.get()}, {lblZhType.get(), lblZhTypeValue.get()},
        {lblStockNum.get(), lblStockNumValue.get()},     {lblLeastMoney.get(), lblLeastMoneyValue.get()}};
    if (landscape) {
        // For a 1024 by 748 frame the box is 256 wide, the grid runs from x 306 to 666 and the
        // texts from 686 to 1004. The texts are 299 high each, at y 110 and 429, ending 20 above
        // the bottom. With the grid fixed at 360, the text width is 3/4 of the width less 450,
        // which is positive only above a width of 600.
        const double boxW = w / 4;
        zhNameBackImage->setFrame(CGRectMake(20, 75, boxW, 30));
        placeZhName();
        double y = 125;
        for (const auto& [caption, value] : rows) {
            caption->setFrame(CGRectMake(20, y, 115, 20));
            value->setFrame(CGRectMake(20 + 115 + 20, y, boxW - 115, 20));
            y += 50;
        }
        const double gridX = boxW + 50, gridW = 360;
        unionView->setFrame(CGRectMake(gridX, 110, gridW, h - 140));
        const double textX = gridX + gridW + 20, textW = w - textX - 20;
        riskTextView->setFrame(CGRectMake(textX, 110, textW, (h - 150) / 2));
        introTextView->setFrame(CGRectMake(textX, 110 + (h - 150) / 2 + 20, textW, (h - 150) / 2));
    } else {
        // For 768 by 1024 the box is 287.2 wide and the grid runs from x 327.2 to 748, exactly
        // where the value labels end. The grid's bottom is at h / 2 + 60, here 572, so the two
        // texts start 30 below it at 602, side by side, each 354 wide.
        const double boxW = 2 * w / 5 - 20;
        zhNameBackImage->setFrame(CGRectMake(20, 75, boxW, 30));
        placeZhName();
        double y = 125;
        for (const auto& [caption, value] : rows) {
            caption->setFrame(CGRectMake(20, y, 115, 20));
            value->setFrame(CGRectMake(20 + 115 + 20, y, boxW - 115, 20));
            y += 50;
        }
        unionView->setFrame(CGRectMake(boxW + 40, 110, w - boxW - 60, h / 2 - 50));
        const double textY = h / 2 + 90, textW = w / 2 - 30;
        riskTextView->setFrame(CGRectMake(20, textY, textW, h / 3 + 50));
        introTextView->setFrame(CGRectMake(w / 2 + 10, textY, textW, h / 3 + 50));
    }
}

// Reads the box's frame, so it must run after the box has been placed. With a box at x 20, 256
// wide, and a caption measured at 64, the caption spans 35 to 99 and the name starts at 109; the
// arrow part begins at 276 - 30 = 246, leaving the name 246 - 8 - 109 = 129. In a box too narrow
// for both, the width is held at 0 instead of going negative.
void OneKeyZhInfoView::placeZhName() {
    const CGRect box = zhNameBackImage->frame();
    const double captionWidth = std::ceil(lblZhName->sizeThatFits(CGSizeMake(box.size.width, kZhNameHeight)).width);
    lblZhName->setFrame(CGRectMake(box.origin.x + kZhNameInset, box.origin.y + kZhNameTop, captionWidth, kZhNameHeight));
    const double left = CGRectGetMaxX(lblZhName->frame()) + kZhNameAfterCaption;
    const double divider = CGRectGetMaxX(box) - std::ceil(box.size.width * kZhNameArrowPart);
    lblZhNameValue->setFrame(
        CGRectMake(left, box.origin.y + kZhNameTop, std::max(0.0, divider - kZhNameBeforeDivider - left), kZhNameHeight));
}

void OneKeyZhInfoView::setFrame(CGRect frame) {
    OneKeyZhBaseTradeView::setFrame(frame);
    adjustView(frame);
}

// A title given before the controls exist is dropped, not kept for later.
void OneKeyZhInfoView::setTitle(const std::string& title) {
    if (lblTitle) lblTitle->setText(title);
}

int OneKeyZhInfoView::numberOfRowsInComponent(platform::UIPickerView*, int) {
    return unionOverInfo ? static_cast<int>(unionOverInfo->size()) : 0;
}

// The negative test comes before the cast to an unsigned type, which would turn -1 into a huge
// index. A row out of range gives an empty title.
std::string OneKeyZhInfoView::titleForRow(platform::UIPickerView*, int row, int) {
    if (!unionOverInfo || row < 0 || static_cast<std::size_t>(row) >= unionOverInfo->size()) return {};
    return (*unionOverInfo)[static_cast<std::size_t>(row)]->zh_name;
}

// A row out of range or a record without a name leaves the facts shown before untouched, so the
// page never mixes two portfolios.
void OneKeyZhInfoView::didSelectRow(platform::UIPickerView*, int row, int) {
    if (!unionOverInfo || unionOverInfo->empty() || row < 0 || static_cast<std::size_t>(row) >= unionOverInfo->size())
        return;
    const VQUnionStockInfo& record = *(*unionOverInfo)[static_cast<std::size_t>(row)];
    if (record.zh_name.empty()) return;
    lblZhNameValue->setText(record.zh_name);
    lblUpdateDateValue->setText(record.zh_updatedate);
    lblStartDateValue->setText(record.zh_initdate);
    lblUpdateFreqValue->setText(record.zh_period);
    lblZhTypeValue->setText(record.zh_firstLevel);
    lblStockNumValue->setText(std::to_string(record.stockList.size()));
    char amount[64];
    // The largest float has 39 digits before the point, so with a sign and two decimals the text
    // still fits the 64 bytes.
    std::snprintf(amount, sizeof amount, "%0.2f", static_cast<double>(static_cast<float>(record.unionStock.zh_amount)));
    lblLeastMoneyValue->setText(amount);
    riskTextView->setText(record.zh_Risk);
    introTextView->setText(record.zh_Ploy);
    unionView->createGridView(&record);
}

// Works as a toggle on the name box, edges included, and any touch outside the box closes the
// picker. The point is taken in this view's coordinates, the same ones the box's frame is in.
void OneKeyZhInfoView::touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) {
    const platform::UITouch* touch = touches.anyObject();
    if (!touch) {
        OneKeyZhBaseTradeView::touchesEnded(touches, event);
        return;
    }
    const CGPoint p = touch->locationInView(this);
    const CGRect box = zhNameBackImage->frame();
    if (p.x >= box.origin.x && p.x <= box.origin.x + box.size.width && p.y >= box.origin.y &&
        p.y <= box.origin.y + box.size.height) {
        const CGRect c = lblZhName->frame();
        // Placed anew at each touch on the box, since a rotation may have moved the caption. For a
        // box at (20, 75) the caption starts at (35, 80), so the picker's top is at 80 + 20 + 4 =
        // 104; its height is kept.
        zhNamePickerView->setFrame(CGRectMake(c.origin.x, c.origin.y + c.size.height + 4, box.size.width - 30,
                                              zhNamePickerView->frame().size.height));
        if (zhNamePickerView->isHidden()) {
            zhNamePickerView->setHidden(false);
            zhNamePickerView->reloadAllComponents();
            bringSubviewToFront(zhNamePickerView.get());
        } else {
            zhNamePickerView->setHidden(true);
        }
        zhNamePickerView->reloadAllComponents();
    } else {
        zhNamePickerView->setHidden(true);
    }
}
