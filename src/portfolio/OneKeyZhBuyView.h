#pragma once
// Buys a whole model portfolio in one step: the portfolio, the price level
// and an amount of money give the order list (the amount split into whole
// lots per stock at the level's prices, one row per stock and a summary
// row); after the confirmation the shareholder accounts are asked for and
// one buy order per stock goes out, each after the answer to the one before.
#include "portfolio/OneKeyUnionGridView.h"
#include "portfolio/OneKeyZhBuyLotSplit.h"
#include "portfolio/OneKeyZhOrderViewBase.h"

#include <memory>
#include <string>
#include <vector>

class OneKeyZhBuyView : public OneKeyZhOrderViewBase, public OneKeyZhBuyLotSplit {
public:
    static constexpr const char* kNoUnionText = "请选择要买入的组合!";
    static constexpr const char* kNoMoneyText = "请输入委托金额!";
    static constexpr const char* kTooLittleText = "输入委托金额不能小于最低委托金额!";
    static constexpr const char* kNoPriceLevelText = "请选择委托价格!";
    static constexpr const char* kConfirmFormat = "确定买入股票组合：%%s?";
    static constexpr int kMoneyPerStock = 20000;

    OneKeyZhBuyView();

    bool CheckInPut();
    void ClearZHData();
    void OnListButtonClicked();
    void OnBuyButtonClicked();
    void ListStockInfo() override;
    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;
    platform::UIButton* btnBuy() const { return tradeButton(); }

    std::shared_ptr<platform::UIImageView> moneyBackImage;
    std::shared_ptr<platform::UILabel> lblMoney, lblLeastMoneyTitle, lblLeastMoneyValue;
    std::shared_ptr<platform::UITextField> moneyTextField;
    std::shared_ptr<OneKeyUnionBuyGridView> detailListView;
    std::vector<std::string> moneyReslut;

protected:
    void initControls() override;
    platform::UIView* OrderGrid() const override { return detailListView.get(); }
    void adjustView(CGRect frame) override;
    void OnPortfolioChanged(const VQUnionStockInfo& record) override;
    bool MakeOrders(std::vector<OneKeyOrder>* orders, std::string* problem) override;
    void OnRunConfirmed() override;

private:
    // The rows of the chosen portfolio with the quantities given, with the
    // summary row when the grid's summary mode is 2; then drawn.
    void BuildRows(const std::vector<std::string>& quantities, bool withTotals);
    void ShowGrid();
};
