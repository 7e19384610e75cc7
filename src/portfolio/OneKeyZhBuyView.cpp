/*
 * Builds the buy screen and turns an amount of money into order rows. The list button checks the
 * input, splits the amount with Opt_buy and lets BuildRows join stocks, quotes and quantities into
 * rows for the grid; MakeOrders later reads the same rows together with the price texts held by
 * the grid. Stock i of the portfolio, its price, its quantity and its row share one index, so none
 * of these lists may drop or reorder an entry. Editing the amount switches trading off until the
 * rows are listed again.
 */
#include "portfolio/OneKeyZhBuyView.h"

#include "platform/ui/OrvMsgBox.h"
#include "core/StockRecords.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "portfolio/VQDealUnionStockInfo.h"
#include "portfolio/VQUnionStockInfo.h"

#include <cstdlib>

namespace {

std::string buyStockName(const VQStock* stock) {
    const QMBCHqDataBuffer name = GetStockInfoName(VQDealUnionStockInfo::ConvertVQStock2StockUserInfo(stock));
    return name.IsValid() ? std::string(name.data()) : std::string();
}

}  // namespace

OneKeyZhBuyView::OneKeyZhBuyView() : OneKeyZhOrderViewBase(0) {}

void OneKeyZhBuyView::initControls() {
    // Runs first because btnList, m_trade and the pickers are used below but not created here.
    OneKeyZhOrderViewBase::initControls();
    moneyBackImage = platform::New<platform::UIImageView>(CGRectZero);
    moneyBackImage->setImage(platform::UIImage::imageNamed("OneKey_TextBackgrnd.png"));
    addSubview(moneyBackImage);
    lblMoney = createLabelWith("委托金额");
    addSubview(lblMoney);
    moneyTextField = platform::New<platform::UITextField>(CGRectZero);
    moneyTextField->setKeyboardType(platform::UIKeyboardTypeNumberPad);
    moneyTextField->setBorderStyle(platform::UITextBorderStyleNone);
    moneyTextField->setPlaceholder("请输入金额");
    moneyTextField->setDelegate(this);
    addSubview(moneyTextField);
    lblLeastMoneyTitle = createLabelWith("最低金额:");
    lblLeastMoneyTitle->setFont(platform::UIFont::systemFontOfSize(15));
    lblLeastMoneyTitle->setTextColor(platform::UIColor::colorWithRed(249 / 255.0, 231 / 255.0, 110 / 255.0, 1));
    addSubview(lblLeastMoneyTitle);
    // Until a portfolio is chosen this text is a formula, which atoll would read as 0; CheckInPut
    // does not get that far, as it tests the portfolio first.
    lblLeastMoneyValue = createLabelWith("股票支数*20000");
    lblLeastMoneyValue->setFont(platform::UIFont::systemFontOfSize(18));
    lblLeastMoneyValue->setTextColor(platform::UIColor::redColor());
    // "股票支数*20000" is a little wider than its row at 18: cut, it would read as 200.
    lblLeastMoneyValue->setAdjustsFontSizeToFitWidth(true);
    addSubview(lblLeastMoneyValue);
    detailListView = platform::New<OneKeyUnionBuyGridView>(CGRectZero);
    detailListView->setHidden(true);
    addSubview(detailListView);
    btnList->addTarget(this, &OneKeyZhBuyView::OnListButtonClicked, platform::UIControlEventTouchUpInside);
    m_trade->addTarget(this, &OneKeyZhBuyView::OnBuyButtonClicked, platform::UIControlEventTouchUpInside);
    // Subviews added later lie on top, so the pickers are raised after the last one is added.
    bringSubviewToFront(zhNamePickerView.get());
    bringSubviewToFront(pricePickerView.get());
}

void OneKeyZhBuyView::adjustView(CGRect frame) {
    OneKeyZhOrderViewBase::adjustView(frame);
    // The frames below go to controls made in initControls, so nothing is placed before bInit is
    // set.
    if (!bInit) return;
    const double w = frame.size.width, h = frame.size.height;
    const bool landscape = w > h;
    const double x0 = landscape ? 20 : 0, y0 = landscape ? 75 : 105;
    const double boxW = w / 3, boxH = 30;
    auto box = [&](platform::UIView* back, platform::UIView* caption, platform::UIView* value, double y, double capW) {
        back->setFrame(CGRectMake(x0, y, boxW, boxH));
        caption->setFrame(CGRectMake(x0 + 15, y + 5, capW, 20));
        value->setFrame(CGRectMake(x0 + capW + 10, y + 5, value == moneyTextField.get() ? boxW - 120 : 80, 20));
    };
    box(zhNameBackImage.get(), lblZhName.get(), lblZhNameValue.get(), y0, boxW / 2);
    // Replaces the fixed width of 80 given by box: in a landscape view 960 wide the name gets 145.
    lblZhNameValue->setFrame(CGRectMake(x0 + boxW / 2 + 10, y0 + 5, boxW / 2 - 15, 20));
    box(moneyBackImage.get(), lblMoney.get(), moneyTextField.get(), y0 + 50, boxW / 3);
    // Each row hangs on the one above: in landscape the money box is at 125, this line at 165, the
    // price box at 195 and the buttons at 245.
    const double leastY = y0 + 50 + boxH + 10;
    lblLeastMoneyTitle->setFrame(CGRectMake(x0, leastY, 70, 20));
    lblLeastMoneyValue->setFrame(CGRectMake(x0 + 70, leastY, 130, 20));
    const double priceY = leastY + 20 + 10;
    box(priceBackImage.get(), lblPriceTitle.get(), lblPriceValue.get(), priceY, boxW / 2);
    const double buttonY = priceY + boxH + 20;
    btnList->setFrame(CGRectMake(x0, buttonY, 91, 34));
    m_trade->setFrame(CGRectMake(x0 + 101, buttonY, 91, 34));
    // Left edge plus width is w - 10, which leaves a margin of 10 on the right. Both views below
    // share this area.
    const CGRect area = CGRectMake(w / 3 + 40, y0, 2 * w / 3 - 50, h - (landscape ? 90 : 120));
    unionView->setFrame(area);
    detailListView->setFrame(area);
}

bool OneKeyZhBuyView::shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange,
                                                    const std::string& replacement) {
    if (textField != moneyTextField.get()) return true;
    // A deletion comes with an empty replacement, so it passes here and switches trading off too.
    if (replacement.find_first_not_of("0123456789") != std::string::npos) return false;
    SetTradeEnabled(false);
    return true;
}

// Reports only the first problem found. With a minimum of 60000, an amount of 60000 passes and
// 59999 is refused.
bool OneKeyZhBuyView::CheckInPut() {
    const char* problem = nullptr;
    const std::string money = moneyTextField->text();
    if (m_nZhSelRow < 0)
        problem = kNoUnionText;
    else if (money.empty())
        problem = kNoMoneyText;
    else if (std::atoll(money.c_str()) < std::atoll(lblLeastMoneyValue->text().c_str()))
        problem = kTooLittleText;
    else if (m_nPriceSelRow < 0)
        problem = kNoPriceLevelText;
    if (!problem) return true;
    OrvMsgBox(problem);
    return false;
}

void OneKeyZhBuyView::ClearZHData() {
    detailListView->RemoveAllViews();
    stockNumber.clear();
    // Otherwise ListStockInfo could list the previous portfolio's quantities against the new
    // stocks.
    stockNumberTemp.clear();
    unionView->stockNameValueArray.clear();
    unionView->stockPriceValue.clear();
    unionView->stockCodeValue.clear();
}

void OneKeyZhBuyView::OnPortfolioChanged(const VQUnionStockInfo& record) {
    // Cleared first, so BuildRows gets an empty quantity list and gives every row an amount of 0.
    ClearZHData();
    lblLeastMoneyValue->setText(std::to_string(static_cast<long long>(record.stockList.size()) * kMoneyPerStock));
    // 1 keeps the totals row out; BuildRows adds it only for 2.
    detailListView->showSummary = 1;
    BuildRows(stockNumber, false);
}

// Quantities are matched by position, and a missing one counts as 0. The totals are added to what
// the grid already holds, so a caller passing withTotals must zero them first.
void OneKeyZhBuyView::BuildRows(const std::vector<std::string>& quantities, bool withTotals) {
    auto& rows = unionDataObj.m_unionBuyArray;
    rows.clear();
    const VQUnionStockInfo* record = ChosenPortfolio();
    if (record) {
        for (std::size_t i = 0; i < record->stockList.size(); ++i) {
            const VQStock* stock = record->stockList[i].get();
            auto row = std::make_shared<OneKeyUnionBuyCellData>();
            row->nID = static_cast<std::int32_t>(i) + 1;
            row->strSecuCode = std::string(stock->code, 6);
            row->cMarket = stock->market;
            row->strSecuName = buyStockName(stock);
            const std::string price = QuotePriceOf(row->strSecuCode);
            row->fTradePrice = price.empty() ? 0.0f : std::strtof(price.c_str(), nullptr);
            row->nTradeAmount = i < quantities.size() ? WholeAmount(quantities[i]) : 0;
            row->fTradeMoney = row->fTradePrice * static_cast<float>(row->nTradeAmount);
            row->strRemark = kOneKeyRemark;
            if (withTotals) {
                detailListView->numTotal += row->nTradeAmount;
                detailListView->priceTotal += row->fTradePrice;
                detailListView->moneyTotal += row->fTradeMoney;
            }
            rows.push_back(row);
        }
    }
    if (withTotals && detailListView->showSummary == 2) {
        auto sum = std::make_shared<OneKeyUnionBuyCellData>();
        sum->nID = static_cast<std::int32_t>(rows.size()) + 1;
        // This text in the code field is the mark by which MakeOrders skips the row.
        sum->strSecuCode = sum->strSecuName = kOneKeySummaryText;
        sum->fTradePrice = detailListView->priceTotal;
        sum->nTradeAmount = static_cast<std::int32_t>(detailListView->numTotal);
        sum->fTradeMoney = detailListView->moneyTotal;
        sum->strRemark = kOneKeyRemark;
        rows.push_back(sum);
    }
    ShowGrid();
}

void OneKeyZhBuyView::ShowGrid() {
    ShowOrderGrid();
    detailListView->createGridView(&unionDataObj.m_unionBuyArray);
}

void OneKeyZhBuyView::OnListButtonClicked() {
    if (!IsCanTrade(true, nullptr) || !CheckInPut()) return;
    if (selectPriceFlag >= 1 && selectNameFlag >= 1) RestartQuotes();
    sendStockIndex = 0;
    unionDataObj.m_unionBuyArray.clear();
    const double money = static_cast<double>(std::strtof(moneyTextField->text().c_str(), nullptr));
    detailListView->numTotal = 0;
    detailListView->priceTotal = 0;
    detailListView->moneyTotal = 0;
    detailListView->showSummary = 2;
    moneyReslut.clear();
    // Opt_buy appends to this list. stockNumberTemp is left alone here, because Opt_buy may show
    // it again through ListStockInfo.
    stockNumber.clear();
    const VQUnionStockInfo* record = ChosenPortfolio();
    unionStockCount = record ? static_cast<int>(record->stockList.size()) : 0;
    // One price per stock, matched by code: a stock without a quote reads 0.
    std::vector<std::string> prices;
    if (record)
        for (const auto& stock : record->stockList) {
            const std::string price = QuotePriceOf(std::string(stock->code, 6));
            // The "0" keeps the positions aligned and makes Opt_buy refuse the split.
            prices.push_back(price.empty() ? "0" : price);
        }
    const bool ok = Opt_buy(money, unionStockCount, &prices, &moneyReslut);
    if (ok) BuildRows(stockNumber, true);
    // Must come after Opt_buy: with a price missing, ListStockInfo has run inside it and may have
    // switched trading on, and this switches it off again.
    SetTradeEnabled(ok);
}

// Opt_buy calls this when a stock has no positive price. The rows are rebuilt from stockNumberTemp
// with the current quotes, while stockNumber is not touched; if the kept list is empty, every
// amount is 0.
void OneKeyZhBuyView::ListStockInfo() {
    if (!IsCanTrade(true, nullptr) || !CheckInPut()) return;
    sendStockIndex = 0;
    detailListView->numTotal = 0;
    detailListView->priceTotal = 0;
    detailListView->moneyTotal = 0;
    detailListView->showSummary = 2;
    moneyReslut.clear();
    const VQUnionStockInfo* record = ChosenPortfolio();
    unionStockCount = record ? static_cast<int>(record->stockList.size()) : 0;
    BuildRows(stockNumberTemp, true);
    SetTradeEnabled(true);
}

void OneKeyZhBuyView::OnBuyButtonClicked() {
    if (!IsCanTrade(true, nullptr) || !CheckInPut()) return;
    moneyReslut.clear();
    Confirm(kConfirmFormat);
}

void OneKeyZhBuyView::OnRunConfirmed() { detailListView->showSummary = 1; }

// Prices come from the grid's texts, which the user can edit, and not from fTradePrice. A true
// result does not promise any orders: rows with an amount of 0 are counted but left out, so a list
// made only of such rows gives none.
bool OneKeyZhBuyView::MakeOrders(std::vector<OneKeyOrder>* orders, std::string* problem) {
    const auto& rows = unionDataObj.m_unionBuyArray;
    const auto& prices = detailListView->stockWeiTuoPriceArray;
    std::size_t dataRows = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const OneKeyUnionBuyCellData& row = *rows[i];
        if (row.strSecuCode == kOneKeySummaryText) continue;
        ++dataRows;
        if (row.nTradeAmount == 0) continue;
        const double price = i < prices.size() ? std::atof(prices[i].c_str()) : 0;
        if (row.strSecuCode.empty() || row.nTradeAmount < 0 || !(price > 0)) {
            *problem = OneKeyZhOrderSequence::kIncompleteText;
            return false;
        }
        orders->push_back(OneKeyOrder{row.strSecuCode, row.cMarket, prices[i], std::to_string(row.nTradeAmount)});
    }
    // unionStockCount was set when the rows were listed; with 3 stocks and only 2 data rows
    // nothing is ordered.
    if (static_cast<int>(dataRows) != unionStockCount) {
        orders->clear();
        *problem = OneKeyZhOrderSequence::kIncompleteText;
        return false;
    }
    return true;
}
