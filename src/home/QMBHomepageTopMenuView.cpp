/*
 * Builds and lays out a two-level drop-down from menuData and reports the chosen titles to the
 * delegate. setMenuData only stores the lists, so setFrame has to follow it: that call rebuilds
 * the first-level buttons, sizes the background to the number of entries and puts the buttons on
 * top. A tap on an entry with children fills the right-hand column, while a leaf goes through
 * jumpTo. Both paths share topFatherMenuName, which a first-level tap sets and a later
 * second-level tap reads.
 */
#include "home/QMBHomepageTopMenuView.h"

#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMenuWidth = 294, kMenuFooterHeight = 12;
constexpr double kRowHeight = 31, kFirstRowTop = 25;
constexpr double kHeaderHeight = 40;

platform::UIFont menuFont() {
    return platform::UIFont::fontWithName("STHeitiSC-Medium", 15).value_or(platform::UIFont::systemFontOfSize(15));
}

}  // namespace

// Up to three entries share a minimum of 99, which four also give (31 * 4 - 25), so the two
// branches meet. Five give 130: the background then ends at 40 + 130 + 12 = 182, just below the
// fifth row's end at 25 + 5 * 31 = 180. A new row height needs a new 25 and 99 here.
double QMBHomepageTopMenuView::BodyHeight(std::size_t entries) {
    return entries <= 3 ? 99 : kRowHeight * static_cast<double>(entries) - 25;
}

// The button comes back without a superview: fillSecondMenuBtns adds its own at once, the first
// level waits for reloadView.
std::shared_ptr<QMBHomepageTopMenuItem> QMBHomepageTopMenuView::createMenuItem(int level, const std::string& title,
                                                                               CGRect frame) {
    auto item = platform::New<QMBHomepageTopMenuItem>(frame);
    item->setTitle(title, platform::UIControlStateNormal);
    item->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
    item->titleLabel()->setFont(menuFont());
    item->setContentHorizontalAlignment(platform::UIControlContentHorizontalAlignmentLeft);
    if (level == 1) {
        item->setContentEdgeInsets({0, 13, 0, 0});
        item->addTarget(this, &QMBHomepageTopMenuView::onSuperMenuItemClicked, platform::UIControlEventTouchUpInside);
    } else {
        item->setContentEdgeInsets({0, 23, 0, 0});
        item->setBackgroundImage(platform::UIImage::imageNamed("下拉菜单_子菜单分隔线.png"),
                                 platform::UIControlStateNormal);
        item->addTarget(this, &QMBHomepageTopMenuView::onChildMenuItemClicked, platform::UIControlEventTouchUpInside);
    }
    return item;
}

void QMBHomepageTopMenuView::fillFirstMenuBtns() {
    // The old buttons must leave the view before the array lets go of them, or they would stay on
    // screen with nothing left to remove them by.
    for (const auto& item : firstMenuArr) item->removeFromSuperview();
    firstMenuArr.clear();
    for (std::size_t i = 0; i < menuData.size(); ++i) {
        if (menuData[i].empty()) continue;
        auto item = createMenuItem(1, menuData[i][0], {{7, kFirstRowTop + kRowHeight * static_cast<double>(i)}, {144, kRowHeight}});
        // A list of one holds just the title, which makes the entry a leaf; onSuperMenuItemClicked
        // decides by this flag whether to jump or to open.
        item->hasChild = menuData[i].size() > 1 ? 1 : 0;
        if (item->hasChild)
            item->setBackgroundImage(platform::UIImage::imageNamed("下拉菜单_菜单分隔线.png"), platform::UIControlStateNormal);
        firstMenuArr.push_back(item);
    }
}

void QMBHomepageTopMenuView::fillSecondMenuBtns(std::size_t index) {
    for (const auto& item : secondMenuArr) item->removeFromSuperview();
    secondMenuArr.clear();
    if (index >= menuData.size() || menuData[index].size() < 2) return;
    // Element 0 is the parent's own title, so children start at 1 and are moved up one row: child
    // 1 sits at y 25, child 2 at 56.
    for (std::size_t j = 1; j < menuData[index].size(); ++j) {
        auto item = createMenuItem(2, menuData[index][j],
                                   {{151, kFirstRowTop + kRowHeight * static_cast<double>(j - 1)}, {136, kRowHeight}});
        secondMenuArr.push_back(item);
        addSubview(item);
    }
}

void QMBHomepageTopMenuView::reloadView() {
    for (const auto& item : firstMenuArr) addSubview(item);
}

void QMBHomepageTopMenuView::cleanArrays() {
    for (const auto& item : firstMenuArr) item->removeFromSuperview();
    for (const auto& item : secondMenuArr) item->removeFromSuperview();
    firstMenuArr.clear();
    secondMenuArr.clear();
}

void QMBHomepageTopMenuView::setFrame(CGRect frame) {
    fillFirstMenuBtns();
    if (!topView) {
        topView = platform::New<platform::UIImageView>(CGRect{});
        addSubview(topView);
    }
    double x = frame.origin.x;
    // The comparison is exact: 843 becomes 730 and 560 becomes 450, while any other x is used as
    // given, with the other header picture.
    if (isLeftSide(x)) {
        topView->setImage(platform::UIImage::imageNamed("下拉菜单_头部1.png"));
        x = std::trunc(x) - (x == 843 ? 113 : 110);
    } else {
        topView->setImage(platform::UIImage::imageNamed("下拉菜单_头部.png"));
    }
    const double headerHeight = kHeaderHeight;
    topView->setFrame({{0, 0}, {kMenuWidth, headerHeight}});
    if (!middleView) {
        middleView = platform::New<QMBUIBaseImageView>(CGRect{});
        middleView->drawStyle = 1;
        middleView->image = platform::UIImage::imageNamed("下拉菜单_中间背景.png");
        middleView->setBackgroundColor(platform::UIColor::colorWithRed(0.16, 0.2, 0.27, 0.96));
        addSubview(middleView);
    }
    const double bodyHeight = BodyHeight(menuData.size());
    middleView->setFrame({{0, headerHeight}, {kMenuWidth, bodyHeight}});
    if (!bottomView) {
        bottomView = platform::New<platform::UIImageView>(CGRect{});
        bottomView->setImage(platform::UIImage::imageNamed("下拉菜单_底部.png"));
        addSubview(bottomView);
    }
    bottomView->setFrame({{0, headerHeight + bodyHeight}, {kMenuWidth, kMenuFooterHeight}});
    // Comes after the three background pieces, which are added on the first call only, so that the
    // new buttons lie above them.
    reloadView();
    // Subviews are clipped to the view here: the frame takes in the longest
    // list's body and footer.
    const double height = std::max(frame.size.height, headerHeight + bodyHeight + kMenuFooterHeight);
    QMBHomePageView::setFrame({{x, frame.origin.y}, {frame.size.width, height}});
}

void QMBHomepageTopMenuView::onSuperMenuItemClicked(QMBHomepageTopMenuItem* item) {
    if (!item) return;
    topFatherMenuName = item->currentTitle();
    // A leaf has no parent, so DealMenu gets its title in both arguments. An open second column
    // and the highlight stay as they were.
    if (!item->hasChild) {
        jumpTo(topFatherMenuName);
        return;
    }
    std::size_t index = 0;
    for (std::size_t i = 0; i < firstMenuArr.size(); ++i) {
        QMBHomepageTopMenuItem* other = firstMenuArr[i].get();
        if (other == item) {
            index = i;
            other->setBackgroundImage(platform::UIImage::imageNamed("下拉菜单_当前状态背景.png"),
                                      platform::UIControlStateNormal);
            other->setTitleColor(platform::UIColor::yellowColor(), platform::UIControlStateNormal);
            continue;
        }
        // Puts the other entries back to their look from fillFirstMenuBtns, where only those with
        // children got a picture, so that the tapped one alone is highlighted.
        other->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
        other->setBackgroundImage(other->hasChild ? platform::UIImage::imageNamed("下拉菜单_菜单分隔线.png") : nullptr,
                                  platform::UIControlStateNormal);
    }
    fillSecondMenuBtns(index);
}

void QMBHomepageTopMenuView::onChildMenuItemClicked(QMBHomepageTopMenuItem* item) {
    if (item) jumpTo(item->currentTitle());
}

void QMBHomepageTopMenuView::jumpTo(const std::string& title) {
    if (QMBUIHomePageControllerDelegate* d = delegate.get()) d->DealMenu(title, topFatherMenuName);
}
