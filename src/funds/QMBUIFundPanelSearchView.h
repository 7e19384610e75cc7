#pragma once
// A fund query screen with an order panel of 320 × 335 at its left: the
// grid and its toolbar start at x 320. The panel is made on the first
// layout (MakePanel), takes the rows picked in the grid, appears and
// disappears with the screen, and forgets the fund shown when the screen's
// rows are cleared (another account logged in).
#include "trade/QMBSearchPanelHost.h"
#include "trade/QMBUIBaseSearchView.h"

#include <cstdint>
#include <memory>

class QMBUIFundPanelSearchView : public QMBUIBaseSearchView, public QMBSearchPanelHost {
public:
    void InitData() override;
    // The panel placed (made first), then the grid and its toolbar.
    void LayoutSearchView(bool bRedraw) override;
    // The screen's first, then the panel's; disappearing the other way round.
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void ClearInterface() override;
    // The panel works for the same trade page.
    void setPageType(std::int32_t nPageType) override;

    OnSearchViewPostMsg* RowPanel() override;

    std::int32_t m_nTradeType = 0;

protected:
    // The panel of m_nTradeType in the frame.
    virtual std::shared_ptr<QMBUIBaseTradeView> MakePanel(CGRect frame) = 0;
    // Empties the panel's shown data.
    virtual void ClearPanel() {}
    QMBUIBaseTradeView* Panel() const { return m_panel.get(); }

private:
    std::shared_ptr<QMBUIBaseTradeView> m_panel;
};

namespace fundpanel {

// The grid of screen moved right of a panel at its left, level with it.
void placePanelLeft(QMBUIBaseSearchView& screen);
// Where screen's panel goes: left or right of the grid, beside or below its top.
CGRect panelFrame(const QMBUIBaseSearchView& screen);

}  // namespace fundpanel
