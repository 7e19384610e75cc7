/*
 * Draws the home page's top bar and turns taps on its seven buttons into drop-down menus. One
 * table, kTopPlaces, holds the titles, button places and menu places for both orientations;
 * building, layout and menu lookup all read it. A tap goes through onButtonClick, which finds the
 * menu place by title and asks the delegate to show it. The isShowMenu flag links the taps: 1
 * means the next tap opens, 0 means it closes.
 */
#include "home/QMBUIHomePageTopView.h"

#include "core/FirmSites.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

#include <array>

namespace {

// Neighbouring buttons in the table are 110 apart, so a width of 92 leaves a gap of 18.
constexpr double kTopButtonWidth = 92, kTopButtonHeight = 40;

struct TopButtonPlace {
    const char* title;
    CGPoint portrait, landscape;        // button origin
    CGPoint menuPortrait, menuLandscape;  // drop-down origin
};

// The row order must match the button arrays in buildViews and setFrame, which are paired with it
// by index. Portrait needs two lines, at 22 and 68, for the seven buttons; landscape fits them on
// one line at 19.
constexpr std::array<TopButtonPlace, 7> kTopPlaces = {{
    {"朔禾研究", {177, 22}, {226, 19}, {80, 57}, {125, 53}},
    {"资讯中心", {287, 22}, {336, 19}, {190, 57}, {238, 53}},
    {"投资工具", {397, 22}, {446, 19}, {300, 57}, {351, 53}},
    {"投资学堂", {507, 22}, {556, 19}, {410, 57}, {464, 53}},
    {"资产管理", {617, 22}, {666, 19}, {560, 57}, {577, 53}},
    {"岚舟商城", {177, 68}, {776, 19}, {80, 102}, {690, 53}},
    {"定制中心", {287, 68}, {886, 19}, {190, 102}, {843, 53}},
}};

std::shared_ptr<platform::UIImageView> topImageView(const char* name) {
    auto view = platform::New<platform::UIImageView>(CGRect{});
    view->setImage(platform::UIImage::imageNamed(name));
    return view;
}

platform::UIFont topFont(double size) {
    return platform::UIFont::fontWithName("STHeitiSC-Medium", size).value_or(platform::UIFont::systemFontOfSize(size));
}

}  // namespace

// Matches the whole title. 资讯中心 gives 190,57 in portrait and 238,53 in landscape. An unknown title
// gives -1,-1, which callers can tell apart because no menu place in the table has a negative x.
CGPoint QMBUIHomePageTopView::MenuPoint(const std::string& title, bool landscape) {
    for (const TopButtonPlace& place : kTopPlaces)
        if (title == place.title) return landscape ? place.menuLandscape : place.menuPortrait;
    return {-1, -1};
}

// The title is more than a label: onButtonClick reads it back to find the menu, so it must equal
// the table's text exactly.
std::shared_ptr<platform::UIButton> QMBUIHomePageTopView::makeButtonWithTitle(const std::string& title) {
    auto button = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    button->setBackgroundImage(platform::UIImage::imageNamed("QMBHomepageTopBtn.png"), platform::UIControlStateNormal);
    button->setTitle(title, platform::UIControlStateNormal);
    button->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
    button->titleLabel()->setFont(topFont(16));
    button->addTarget(this, &QMBUIHomePageTopView::onButtonClick, platform::UIControlEventTouchUpInside);
    return button;
}

void QMBUIHomePageTopView::buildViews() {
    bg = topImageView("QMBHomepageTopBG.png");
    leftLogo = topImageView("QMBHomepageTopLeftLogo.png");
    splitterHP = topImageView("QMBHomepageTopSeperatorHP.png");
    splitterSP = topImageView("QMBHomepageTopSeperatorSP.png");
    rightLogo = topImageView("top_热线背景.png");
    contactLabel = platform::New<platform::UILabel>(CGRect{});
    contactLabel->setBackgroundColor(platform::UIColor::clearColor());
    contactLabel->setTextColor(platform::UIColor::whiteColor());
    contactLabel->setFont(platform::UIFont::systemFontOfSize(12));
    contactLabel->setTextAlignment(platform::UITextAlignment::Left);
    contactLabel->setAdjustsFontSizeToFitWidth(true);
    // The hotline is read once, when the views are built; later layouts do not refresh it.
    contactLabel->setText(FirmSites::Current().hotline);
    for (const auto& view : {bg, leftLogo, splitterHP, splitterSP, rightLogo}) addSubview(view);
    addSubview(contactLabel);
    // Holds addresses of the member pointers, so that the loop below can store each new button in
    // its member.
    std::shared_ptr<platform::UIButton>* buttons[] = {&researchBtn, &zxzxBtn, &tzgjBtn, &tzxtBtn,
                                                      &tcglBtn,     &mallBtn, &dzzzBtn};
    for (std::size_t i = 0; i < kTopPlaces.size(); ++i) {
        *buttons[i] = makeButtonWithTitle(kTopPlaces[i].title);
        addSubview(*buttons[i]);
    }
}

void QMBUIHomePageTopView::setFrame(CGRect frame) {
    // A new layout counts the menu as closed, so the next tap opens one.
    isShowMenu = 1;
    if (!isAllViewsinitialized) buildViews();
    const bool landscape = isDeviceLandscape();
    // Uses the size passed in, because the base setFrame that receives the new frame is called
    // only at the end.
    bg->setFrame({{0, 0}, frame.size});
    leftLogo->setFrame(landscape ? CGRect{{49, 33}, {122, 35}} : CGRect{{26, 43}, {122, 35}});
    splitterHP->setFrame({{193, 35}, {7, 31}});
    splitterSP->setFrame({{172, 0}, {2, 120}});
    splitterHP->setHidden(!landscape);
    splitterSP->setHidden(landscape);
    rightLogo->setFrame(landscape ? CGRect{{639, 63}, {368, 33}} : CGRect{{395, 71}, {368, 33}});
    contactLabel->setFrame(landscape ? CGRect{{670, 65}, {338, 33}} : CGRect{{427, 71}, {338, 33}});
    const std::shared_ptr<platform::UIButton> buttons[] = {researchBtn, zxzxBtn, tzgjBtn, tzxtBtn,
                                                           tcglBtn,     mallBtn, dzzzBtn};
    for (std::size_t i = 0; i < kTopPlaces.size(); ++i)
        buttons[i]->setFrame({landscape ? kTopPlaces[i].landscape : kTopPlaces[i].portrait,
                              {kTopButtonWidth, kTopButtonHeight}});
    QMBHomePageView::setFrame(frame);
}

// With the flag at 1 a tap sets it to 0 and opens the menu. With the flag at 0 a tap on whichever
// button only hides the menu and sets it back to 1, so changing from one menu to another takes two
// taps.
void QMBUIHomePageTopView::onButtonClick(platform::UIButton* button) {
    if (!button) return;
    QMBUIHomePageControllerDelegate* d = delegate.get();
    if (isShowMenu == 0) {
        if (d) d->hideTopMenu();
        isShowMenu = 1;
        return;
    }
    isShowMenu = 0;
    const std::string title = button->currentTitle();
    const CGPoint point = MenuPoint(title, isDeviceLandscape());
    // A non-negative x means the title was found in the table. The two titles tested below are not
    // in it and call the delegate directly, without a menu.
    if (point.x >= 0) {
        if (d) d->showTopMenu(point, title);
    } else if (title == "最近营业部") {
        if (d) d->DealZjyybBtnClick();
    } else if (title == "基金专栏") {
        if (d) d->DealJjzlBtnClick();
    }
}

void QMBUIHomePageTopView::touchesEnded(const platform::UITouchSet&, platform::UIEvent*) {
    if (QMBUIHomePageControllerDelegate* d = delegate.get()) d->hideTopMenu();
    // The menu was closed without a button, so the flag is set back here; otherwise the next
    // button tap would be spent on closing.
    isShowMenu = 1;
}
