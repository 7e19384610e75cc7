#pragma once
// Page 4046, the portfolio redemption: the positions pane of the chosen
// portfolio above, 335 high, and the list of open-fund portfolios below,
// whose row choice goes to the positions pane.
#include "shell/QMBUIBaseTradeView.h"
#include "trade/TradePages.h"

#include <cstdint>
#include <memory>

class VQJJExtendZuHeListView;
class VQJJExtendZuHePositionView;

class VQJJExtendZuHeRedeemView : public QMBUIBaseTradeView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kPortfolioRedeem;
    static constexpr std::int32_t kListPageType = tradepage::kPortfolioList;
    static constexpr std::uint32_t kPortfolioType = 2;
    static constexpr std::int32_t kListRows = 10;
    static constexpr double kPositionHeight = 335;

    ~VQJJExtendZuHeRedeemView() override;

    void setFrame(CGRect frame) override;
    // Makes the panes once, then only moves them.
    void LayoutView();
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    VQJJExtendZuHePositionView* positionView() const { return m_position.get(); }
    VQJJExtendZuHeListView* listView() const { return m_list.get(); }

private:
    std::shared_ptr<VQJJExtendZuHePositionView> m_position;
    std::shared_ptr<VQJJExtendZuHeListView> m_list;
};

// Gives the trading workspace's page factory page 4046.
void RegisterFundPortfolioRedeemScreens();
