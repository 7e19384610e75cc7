#pragma once
// Sells the stocks of a model portfolio in one step: the portfolio and the
// price level bring the quotes and the positions (Action 117, the sellable
// quantity of each stock); the user enters the quantities in the sell grid,
// makes the order list and confirms; then the shareholder accounts are
// asked for and one sell order per stock goes out, each after the answer to
// the one before. From the first edit of a grid field on, the sell button
// is disabled while the keyboard is up.
#include "portfolio/OneKeyUnionGridView.h"
#include "portfolio/OneKeyZhOrderViewBase.h"

#include <memory>
#include <string>
#include <vector>

class OneKeyZhSellView : public OneKeyZhOrderViewBase {
public:
    // The holdings query the trade connection did not take.
    static constexpr const char* kPositionsNotSent = "持仓查询未能发出：交易连接未建立，请稍后重试！";
    static constexpr const char* kNoUnionText = "请选择组合策略!";
    static constexpr const char* kNoPriceLevelText = "请选择委托价格!";
    static constexpr const char* kConfirmFormat = "确定卖出股票组合：%%s?";
    static constexpr const char* kPositionAction = "117";

    OneKeyZhSellView();
    // The keyboard observers go with the view.
    ~OneKeyZhSellView() override;

    bool CheckInPut();
    void ClearZHData();
    void OnListButtonClicked();
    void OnSellButtonClicked();
    void SendPositionQuery();
    // The sellable quantity of every listed code from a position reply.
    void ReadPositions(const QMBCJyDataParse& reply);
    platform::UIButton* btnSell() const { return tradeButton(); }
    // A field of the view's grid starts editing: the view follows the
    // keyboard from now on (the keyboard of this edit is already up).
    void textFieldDidBeginEditing(platform::UITextField* textField) override;
    void keyboardWillShow();
    void keyboardWillHidden();

    std::shared_ptr<OneKeyUnionSellGridView> detailListView;
    std::vector<std::string> stockCCCodeArray, stockCCNumber;
    int m_nPositionQueries = 0;

protected:
    void initControls() override;
    platform::UIView* OrderGrid() const override { return detailListView.get(); }
    void adjustView(CGRect frame) override;
    void OnPortfolioChanged(const VQUnionStockInfo& record) override;
    void OnBothChosen() override;
    bool MakeOrders(std::vector<OneKeyOrder>* orders, std::string* problem) override;
    void OnRunConfirmed() override;
    void OnOtherReply(const QMBCJyDataParse& reply) override;

private:
    void BuildRows(bool listing);
    void ShowGrid();

    bool m_bObservingKeyboard = false;
};
