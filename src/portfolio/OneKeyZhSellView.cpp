/*
 * Adds the selling side: a grid of the portfolio's stocks with holdings, prices and the quantities
 * to sell. Picking a portfolio clears the old data and builds plain rows; once a price level is
 * picked too, the holdings are queried. The list button builds the rows again with totals and
 * enables the trade button, and the sell button hands over to the base's Confirm, which calls back
 * MakeOrders. Holdings, typed quantities and rows are tied together by stock index, so they have
 * to be cleared and filled together.
 */
#include "portfolio/OneKeyZhSellView.h"

#include "comm/QMBCConnectionManager.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/StockRecords.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/UIKeyboard.h"
#include "portfolio/VQDealUnionStockInfo.h"
#include "portfolio/VQUnionStockInfo.h"

#include <cstdlib>
#include <cstring>

namespace {

// The name comes from the local stock records; a stock they do not know gets an empty name and
// still has its row.
std::string sellStockName(const VQStock* stock) {
    const QMBCHqDataBuffer name = GetStockInfoName(VQDealUnionStockInfo::ConvertVQStock2StockUserInfo(stock));
    return name.IsValid() ? std::string(name.data()) : std::string();
}

}  // namespace

// No row count equals -1, so MakeOrders accepts no list before a portfolio has set the real
// number. It is assigned in the body because the member belongs to the base.
OneKeyZhSellView::OneKeyZhSellView() : OneKeyZhOrderViewBase(1) { unionStockCount = -1; }

// The observers hold a bare pointer to this view, so they must be removed before it goes; if no
// field was ever edited there are none.
OneKeyZhSellView::~OneKeyZhSellView() {
    if (!m_bObservingKeyboard) return;
    platform::notificationCenter().removeObserver(this, platform::UIKeyboardWillShowNotification);
    platform::notificationCenter().removeObserver(this, platform::UIKeyboardWillHideNotification);
}

void OneKeyZhSellView::textFieldDidBeginEditing(platform::UITextField*) {
    // Registers at the first edit and not again, so that one keyboard event does not call the view
    // several times.
    if (!m_bObservingKeyboard) {
        m_bObservingKeyboard = true;
        platform::notificationCenter().addObserver(this, platform::UIKeyboardWillShowNotification,
                                                   [this](const platform::Notification&) { keyboardWillShow(); });
        platform::notificationCenter().addObserver(this, platform::UIKeyboardWillHideNotification,
                                                   [this](const platform::Notification&) { keyboardWillHidden(); });
    }
    // The will-show of this edit went before it began.
    keyboardWillShow();
}

void OneKeyZhSellView::keyboardWillShow() { SetKeyboardShown(true); }

// The trade button comes back if the list was ready before the keyboard opened.
void OneKeyZhSellView::keyboardWillHidden() { SetKeyboardShown(false); }

void OneKeyZhSellView::initControls() {
    // The base goes first, as it creates the buttons and pickers used below.
    OneKeyZhOrderViewBase::initControls();
    m_nSelPickerView = -1;
    detailListView = platform::New<OneKeyUnionSellGridView>(CGRectZero);
    detailListView->setHidden(true);
    detailListView->editingObserver = this;
    addSubview(detailListView);
    btnList->addTarget(this, &OneKeyZhSellView::OnListButtonClicked, platform::UIControlEventTouchUpInside);
    m_trade->addTarget(this, &OneKeyZhSellView::OnSellButtonClicked, platform::UIControlEventTouchUpInside);
    // The grid was added after the pickers and would cover them, so they are raised again.
    bringSubviewToFront(zhNamePickerView.get());
    bringSubviewToFront(pricePickerView.get());
}

void OneKeyZhSellView::adjustView(CGRect frame) {
    OneKeyZhOrderViewBase::adjustView(frame);
    // The return inside the base's adjustView ends just that call, so the test is needed here as
    // well: the grid and the boxes do not exist earlier.
    if (!bInit) return;
    const double w = frame.size.width, h = frame.size.height;
    const bool landscape = w > h;
    const double x0 = landscape ? 20 : 0, y0 = landscape ? 75 : 105;
    const double boxW = w / 3, boxH = 30, capW = boxW / 3 + 10;
    // The value takes what the caption leaves of the box. In a 960 by 640 view the box is 320 wide
    // and the caption about 116.7, so the value starts near x = 171.7 and is about 163.3 wide.
    auto box = [&](platform::UIView* back, platform::UIView* caption, platform::UIView* value, double y) {
        back->setFrame(CGRectMake(x0, y, boxW, boxH));
        caption->setFrame(CGRectMake(x0 + 15, y + 5, capW, 20));
        value->setFrame(CGRectMake(x0 + 15 + capW + 20, y + 5, boxW - capW - 40, 20));
    };
    box(zhNameBackImage.get(), lblZhName.get(), lblZhNameValue.get(), y0);
    box(priceBackImage.get(), lblPriceTitle.get(), lblPriceValue.get(), y0 + 50);
    const double buttonY = y0 + 100 + 10;
    btnList->setFrame(CGRectMake(x0, buttonY, 91, 34));
    m_trade->setFrame(CGRectMake(x0 + 101, buttonY, 91, 34));
    // At 960 by 640 this is x 360, y 75, 590 wide and 550 high, which leaves 10 points on the
    // right and 15 below. The quote list and the grid share the place, since one of them shows at
    // a time.
    const CGRect area = CGRectMake(w / 3 + 40, y0, 2 * w / 3 - 50, h - (landscape ? 90 : 120));
    unionView->setFrame(area);
    detailListView->setFrame(area);
}

// Reports one problem at a time, the missing portfolio before the missing price level.
bool OneKeyZhSellView::CheckInPut() {
    const char* problem = m_nZhSelRow < 0 ? kNoUnionText : m_nPriceSelRow < 0 ? kNoPriceLevelText : nullptr;
    if (!problem) return true;
    OrvMsgBox(problem);
    return false;
}

// Quantities, codes and holdings are matched by position, so leftovers of the old portfolio would
// land on the new one's stocks.
void OneKeyZhSellView::ClearZHData() {
    detailListView->RemoveAllViews();
    detailListView->stockWeiTuoCountArray.clear();
    stockCCCodeArray.clear();
    stockCCNumber.clear();
    unionView->stockNameValueArray.clear();
    unionView->stockPriceValue.clear();
    unionView->stockCodeValue.clear();
}

// Builds one row per stock of the chosen portfolio and shows the grid. With listing it also adds
// up the totals; without it, it records the stock codes for the position query's answer. With no
// portfolio chosen the grid is shown without stock rows.
void OneKeyZhSellView::BuildRows(bool listing) {
    auto& rows = unionDataObj.m_unionSellArray;
    rows.clear();
    const VQUnionStockInfo* record = ChosenPortfolio();
    const std::vector<std::string> quantities = detailListView->stockWeiTuoCountArray;
    const bool quoted = !unionView->stockPriceValue.empty();
    if (record) {
        for (std::size_t i = 0; i < record->stockList.size(); ++i) {
            const VQStock* stock = record->stockList[i].get();
            auto row = std::make_shared<OneKeyUnionSellCellData>();
            row->nID = static_cast<std::int32_t>(i) + 1;
            // Takes exactly six characters, so the code needs no terminator.
            row->strSecuCode = std::string(stock->code, 6);
            row->cMarket = stock->market;
            row->strSecuName = sellStockName(stock);
            // The holdings stand in the order of the stocks; until the answer is in, the amount is
            // 0.
            row->nMaxAmount = i < stockCCNumber.size() ? WholeAmount(stockCCNumber[i]) : 0;
            const std::string price = QuotePriceOf(row->strSecuCode);
            row->fTradePrice = price.empty() ? 0.0f : std::strtof(price.c_str(), nullptr);
            row->nTradeAmount = i < quantities.size() ? WholeAmount(quantities[i]) : 0;
            if (listing) {
                const float typed = i < quantities.size() ? std::strtof(quantities[i].c_str(), nullptr) : 0.0f;
                row->fTradeMoney = quoted ? row->fTradePrice * typed : 0.0f;
                // Adds to totals that the caller must have set to zero, or a second listing would
                // count twice. Prices of 10.00 and 5.50 with quantities 200 and 100 give 300
                // shares, a price sum of 15.50 and 2550 in money.
                detailListView->sellTotal += row->nMaxAmount;
                detailListView->numTotal += row->nTradeAmount;
                detailListView->priceTotal += row->fTradePrice;
                detailListView->moneyTotal += row->fTradeMoney;
            } else {
                row->fTradeMoney = row->fTradePrice * static_cast<float>(row->nTradeAmount);
                // Recorded outside listing, so pressing the list button repeatedly does not append
                // the codes again.
                stockCCCodeArray.push_back(row->strSecuCode);
            }
            row->strRemark = kOneKeyRemark;
            rows.push_back(row);
        }
    }
    if (listing && detailListView->showSummary == 2) {
        auto sum = std::make_shared<OneKeyUnionSellCellData>();
        sum->nID = static_cast<std::int32_t>(rows.size()) + 1;
        // The summary text in the code column is the mark by which MakeOrders tells this row from
        // a stock.
        sum->strSecuCode = sum->strSecuName = kOneKeySummaryText;
        sum->nMaxAmount = static_cast<std::int32_t>(detailListView->sellTotal);
        sum->fTradePrice = detailListView->priceTotal;
        sum->nTradeAmount = static_cast<std::int32_t>(detailListView->numTotal);
        sum->fTradeMoney = detailListView->moneyTotal;
        sum->strRemark = kOneKeyRemark;
        rows.push_back(sum);
    }
    ShowGrid();
}

void OneKeyZhSellView::ShowGrid() {
    ShowOrderGrid();
    detailListView->createGridView(&unionDataObj.m_unionSellArray);
}

void OneKeyZhSellView::OnPortfolioChanged(const VQUnionStockInfo&) {
    // Clearing comes first because BuildRows(false) appends to the code list, which would
    // otherwise still hold the former portfolio's codes.
    ClearZHData();
    detailListView->showSummary = 1;
    BuildRows(false);
}

void OneKeyZhSellView::OnBothChosen() {
    detailListView->showSummary = 2;
    SendPositionQuery();
}

// Goes out under the view's own key, not a run's, so its answer arrives through OnOtherReply.
void OneKeyZhSellView::SendPositionQuery() {
    GetQuestInfo info{};
    info.m_nKey = GetRequesterKey();
    // Copies at most one character less than the field holds; the rest was zeroed above, so the
    // text stays terminated.
    std::strncpy(info.m_action, kPositionAction, sizeof info.m_action - 1);
    info.m_nMaxCount = 100;
    info.m_nVolume = 100;
    QMBCHqDataBuffer text;
    // Written and sent at once on the trade connection.
    if (QMBExchangeDealRequest::GetQuestDate(&info, &text, true) > 0) {
        ++m_nPositionQueries;
        return;
    }
    // Not taken (no connection that sends now): the list would show no
    // holdings without a word. The connection is asked for the next try.
    OrvMsgBox(kPositionsNotSent);
    QMBCConnectionManager::InitExchangeComm(nullptr, 0, false);
}

// Replaces the former holdings. The codes are passed along so that quantity i belongs to stock i,
// which is how BuildRows reads them. The grid is not rebuilt here; the amounts appear with the
// next rows built.
void OneKeyZhSellView::ReadPositions(const QMBCJyDataParse& reply) {
    stockCCNumber = OneKeyZhOrderSequence::PositionQuantities(reply, stockCCCodeArray);
}

void OneKeyZhSellView::OnOtherReply(const QMBCJyDataParse& reply) {
    if (!reply.IsAction(kPositionAction)) return;
    // After an error the earlier holdings are kept.
    if (reply.GetErrorNo() < 0) {
        const std::string message = ReplyShownText(reply, "ErrorMessage");
        if (!message.empty()) OrvMsgBox(message.c_str());
        return;
    }
    ReadPositions(reply);
}

// Makes the list that may be sold. The query sent here is answered later, so the rows built below
// use the holdings already received, normally from the query made when both choices were complete.
void OneKeyZhSellView::OnListButtonClicked() {
    if (!IsCanTrade(true, nullptr) || !CheckInPut()) return;
    if (selectPriceFlag >= 1 && selectNameFlag >= 1) {
        RestartQuotes();
        SendPositionQuery();
    }
    sendStockIndex = 0;
    detailListView->sellTotal = 0;
    detailListView->numTotal = 0;
    detailListView->priceTotal = 0;
    detailListView->moneyTotal = 0;
    detailListView->showSummary = 2;
    unionDataObj.m_unionSellArray.clear();
    const VQUnionStockInfo* record = ChosenPortfolio();
    // MakeOrders compares its rows with this number.
    unionStockCount = record ? static_cast<int>(record->stockList.size()) : 0;
    SetTradeEnabled(true);
    BuildRows(true);
}

void OneKeyZhSellView::OnSellButtonClicked() {
    if (!IsCanTrade(true, nullptr) || !CheckInPut()) return;
    Confirm(kConfirmFormat);
}

void OneKeyZhSellView::OnRunConfirmed() { detailListView->showSummary = 1; }

// Makes an order from each stock row with a quantity. For three stocks with "200", "0" and "100"
// it yields two orders, while all three rows count as data rows. On false the caller must not use
// the orders.
bool OneKeyZhSellView::MakeOrders(std::vector<OneKeyOrder>* orders, std::string* problem) {
    const auto& rows = unionDataObj.m_unionSellArray;
    const auto& counts = detailListView->stockWeiTuoCountArray;
    const auto& prices = detailListView->stockWeiTuoPriceArray;
    std::size_t dataRows = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const OneKeyUnionSellCellData& row = *rows[i];
        if (row.strSecuCode == kOneKeySummaryText) continue;
        ++dataRows;
        if (i >= counts.size() || i >= prices.size()) {
            *problem = OneKeyZhOrderSequence::kIncompleteText;
            return false;
        }
        // Text that is no number reads as 0, which means the stock is not sold and is skipped
        // without a message.
        const long long quantity = std::atoll(counts[i].c_str());
        if (quantity == 0) continue;
        // Written as not greater than 0 so that a price that is empty, zero or not a number is
        // refused as well.
        if (row.strSecuCode.empty() || quantity < 0 || !(std::atof(prices[i].c_str()) > 0)) {
            *problem = OneKeyZhOrderSequence::kIncompleteText;
            return false;
        }
        // Price and quantity are taken from the grid's texts and not from the row's numbers, so
        // what the user typed is what gets ordered.
        orders->push_back(OneKeyOrder{row.strSecuCode, row.cMarket, prices[i], counts[i]});
    }
    // Skipped stocks were counted, so a difference means that the rows are not those of the whole
    // portfolio, and the orders gathered so far are thrown away.
    if (static_cast<int>(dataRows) != unionStockCount) {
        orders->clear();
        *problem = OneKeyZhOrderSequence::kIncompleteText;
        return false;
    }
    return true;
}
