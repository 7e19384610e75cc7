#pragma once
// The home page's top bar: the firm's logo, the hotline text (a setting) and
// seven menu buttons. A tap on a button asks the controller to open that
// button's drop-down below it; the next tap on the bar, on a button or not,
// closes it.
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "shell/QMBHomePageView.h"

#include <cstdint>
#include <memory>
#include <string>

class QMBUIHomePageTopView : public QMBHomePageView {
public:
    static constexpr const char* kTitles[7] = {"朔禾研究", "资讯中心", "投资工具", "投资学堂",
                                               "资产管理", "岚舟商城", "定制中心"};

    using QMBHomePageView::setFrame;
    // isShowMenu back to 1, the subviews made once, laid out for the orientation.
    void setFrame(CGRect frame) override;
    std::shared_ptr<platform::UIButton> makeButtonWithTitle(const std::string& title);
    void onButtonClick(platform::UIButton* button);
    // A touch on the bar outside the buttons closes the drop-down.
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    // Where the drop-down of a title opens; (-1, -1) for other titles.
    static CGPoint MenuPoint(const std::string& title, bool landscape);

    std::shared_ptr<platform::UIButton> researchBtn, zxzxBtn, tzgjBtn, tzxtBtn, tcglBtn, mallBtn, dzzzBtn;
    std::shared_ptr<platform::UIImageView> bg, leftLogo, splitterHP, splitterSP, rightLogo;
    std::shared_ptr<platform::UILabel> contactLabel;
    std::uint8_t isShowMenu = 1;

private:
    void buildViews();
};
