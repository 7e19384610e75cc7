#pragma once
// The stock trading menu's query screens built so far: positions (3822)
// and history trades (3826). Each only sets its query's action and form.
#include "trade/QMBUIBaseSearchView.h"

#include <cstdint>

class QMBUISearchStockView : public QMBUIBaseSearchView {
public:
    static constexpr std::uint32_t kPageType = 3822;
    static constexpr const char* kAction = "117";
    void InitComm() override;
};

// The dates are the bar's, copied before each first page.
class QMBUISearchLSCJView : public QMBUIBaseSearchViewEx {
public:
    static constexpr std::uint32_t kPageType = 3826;
    static constexpr const char* kAction = "115";
    void InitComm() override;
};

// Gives the trading workspace's page factory the makers of these screens.
void RegisterStockQueryScreens();
