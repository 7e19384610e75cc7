#pragma once
// A plain single-stock page with four placeholder views: two charts side by
// side and, on a view more than 768 pixels high, two information views
// below them. No page of the shell opens it.
#include "shell/QMBUIBaseHQViewController.h"

#include <memory>
#include <string>

class QMBUIStockDisplayViewController : public QMBUIBaseHQViewController {
public:
    static constexpr double kRightWidth = 256;
    static constexpr double kInfoTop = 611;
    static constexpr double kInfoWidth = 384;
    static constexpr double kInfoHeight = 300;
    static constexpr double kRowBase = 911;
    static constexpr double kTallView = 768;

    QMBUIStockDisplayViewController() = default;
    ~QMBUIStockDisplayViewController() override;

    void viewDidLoad() override;
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;
    // Stores the stock and titles the page with its name, two blanks and its code.
    int SetStock(const StockUserInfo* pStock) override;
    // "关闭" on the right of the title bar, unless the kind is -1.
    void SetRightButtonItem(int nType, const std::string& title, platform::Trackable* target,
                            std::function<void()> action) override;
    // Drops the four views.
    void viewDidUnload();

    platform::UIView* infoViewLeft() const { return m_infoLeft.get(); }
    platform::UIView* infoViewRight() const { return m_infoRight.get(); }
    platform::UIView* hqViewLeft() const { return m_hqLeft.get(); }
    platform::UIView* hqViewRight() const { return m_hqRight.get(); }

private:
    std::shared_ptr<platform::UIView> m_infoLeft, m_infoRight, m_hqLeft, m_hqRight;
};
