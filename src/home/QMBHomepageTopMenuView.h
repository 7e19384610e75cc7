#pragma once
// The two-level drop-down of the home page's top bar. menuData holds one
// list per first-level entry: its title, then its second-level titles. A
// first-level entry with second-level entries opens them beside it; a leaf
// at either level goes to the controller's DealMenu with the first-level
// entry it was tapped under.
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "shell/QMBHomePageView.h"
#include "shell/QMBTableCells.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBHomepageTopMenuItem : public platform::UIButton {
public:
    std::uint8_t hasChild = 0;
};

class QMBHomepageTopMenuView : public QMBHomePageView {
public:
    using MenuData = std::vector<std::vector<std::string>>;

    void setMenuData(const MenuData& data) { menuData = data; }
    using QMBHomePageView::setFrame;
    void setFrame(CGRect frame) override;

    void fillFirstMenuBtns();
    void fillSecondMenuBtns(std::size_t index);
    std::shared_ptr<QMBHomepageTopMenuItem> createMenuItem(int level, const std::string& title, CGRect frame);
    void reloadView();
    void cleanArrays();
    void onSuperMenuItemClicked(QMBHomepageTopMenuItem* item);
    void onChildMenuItemClicked(QMBHomepageTopMenuItem* item);
    void jumpTo(const std::string& title);
    static bool isLeftSide(double x) { return x == 843 || x == 560; }
    // The body's height for that many first-level entries.
    static double BodyHeight(std::size_t entries);

    std::shared_ptr<platform::UIImageView> topView, bottomView;
    std::shared_ptr<QMBUIBaseImageView> middleView;
    MenuData menuData;
    std::vector<std::shared_ptr<QMBHomepageTopMenuItem>> firstMenuArr, secondMenuArr;
    std::string topFatherMenuName;
};
