#pragma once
// The row of buttons at the right end of a quote page's title bar: add or
// delete the stock in the user list, buy, sell, cancel orders, evaluation
// and stock search. Each button hands its action to the page; the strip
// builds, sizes and lays the buttons out, retitles the first one and tells
// a button's rectangle.
#include "shell/QMBUIBaseView.h"
#include "shell/ShellPages.h"

#include <memory>
#include <vector>

namespace platform {
class UIButton;
}

// One button of the strip with the size it was given.
class QMBUIMenuButton {
public:
    static std::shared_ptr<QMBUIMenuButton> InitWith(std::shared_ptr<platform::UIButton> button, CGRect frame);
    std::shared_ptr<platform::UIButton> button;
    CGRect frame = CGRectZero;
};

class QMBUIRightChartView : public QMBUIBaseView, public QMBRightChartStrip {
public:
    static constexpr int kDefaultWidth = 360;

    void InitData() override;
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;

    void setM_nType(int nType) override { m_nType = nType; }
    void setDelegate(QMBRightChartStripDelegate* pDelegate) override { delegate = pDelegate; }
    void CreateMenuButton(int nMode) override;
    // 1 after building the buttons into the list; 0 without the strip's own list.
    int GetButtonList(int nType, std::vector<std::shared_ptr<QMBUIMenuButton>>* list);
    int GetAllButtonSize(int nMode) override;
    void ResetButtonInfo(int nIndex, int nType) override;
    CGRect GetButtonRectByBtn(platform::UIView* button, int nType) override;
    CGRect GetButtonRect(int nIndex, int nType);
    void ResetButtonFrame();
    // 1 without text to clear; with text it clears it and answers 0.
    int didClearText();
    bool searchBarShouldBeginEditing();
    static int GetViewWidth(int nMode) {
        (void)nMode;
        return 10;
    }
    int haveEditStock() const override { return m_haveEditStock; }
    platform::UISearchBar* m_searchBar() override { return nullptr; }
    const std::vector<std::shared_ptr<QMBUIMenuButton>>* buttons() const { return m_ayButton.get(); }

    int m_nButtontag = 1000;
    CGSize m_szButton = CGSizeMake(46, 18);
    int m_nSpace = 5;
    int m_nType = 0;
    QMBRightChartStripDelegate* delegate = nullptr;
    std::uint8_t m_bInitBtn = 0;
    std::uint8_t m_haveEditStock = 1;
    int buttonAlignment = 0;
    CGRect m_rectButtonNow = CGRectZero;

private:
    std::shared_ptr<platform::UIButton> makeButton(const std::string& title, CGSize size, int index);
    std::unique_ptr<std::vector<std::shared_ptr<QMBUIMenuButton>>> m_ayButton;
};
