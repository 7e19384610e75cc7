#pragma once
// A query screen that hosts an order panel beside its grid (the fund order
// screens): the trading workspace tells the panel about itself and decides,
// by the "SearchToTrade" setting, whether picked rows go to the panel or to
// the workspace's chart.
#include "trade/OnSearchViewPostMsg.h"

#include <cstdint>

class QMBSearchPanelHost {
public:
    virtual ~QMBSearchPanelHost() = default;
    // The panel that takes picked rows; none before the first layout.
    virtual OnSearchViewPostMsg* RowPanel() = 0;
    // The panel tells this one about codes typed into it.
    virtual void SetRowPanelDelegate(OnSearchViewPostMsg* delegate) = 0;
    // The page on which setting 2 still leaves picked rows to the panel.
    virtual std::int32_t PanelKeepsRowsPage() const = 0;
};
