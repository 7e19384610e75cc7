#pragma once
// One branch card: a header bar and a background in a normal and a selected
// form, captions and the branch's short name, telephone and address. Cards
// narrower than 220 points take the landscape image set.
#include "home/branchmap/BusinessInfoDownBar.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <string>

class ZJYYBSubDetailViewData;

class ZjyybSubDetailView : public platform::UIView {
public:
    static constexpr double kNarrowCardWidth = 220;

    void initWithFrame(CGRect frame) override;
    void initViewControl();
    // A clear label with the text, brown, Verdana 10.
    static std::shared_ptr<platform::UILabel> createLabelWith(const std::string& text);
    void setFrame(CGRect frame) override;
    void adjustView(CGRect frame);
    // Selected: the selected background and bar in front and shown, the
    // values red; else the normal ones, the values brown.
    void setSelect(bool flag);
    void setDetailData(const ZJYYBSubDetailViewData& data) { (void)data; }

    // Whether the selected form is the one shown.
    bool isShownSelected() const;

    std::shared_ptr<BusinessInfoDownBar> businessInfoBar;
    std::shared_ptr<BusinessInfoDownBar> businessInfoBar2;
    std::shared_ptr<platform::UIImageView> backgroundImage;
    std::shared_ptr<platform::UIImageView> backgroundImageSelect;
    std::shared_ptr<platform::UILabel> label1;
    std::shared_ptr<platform::UILabel> label3;
    std::shared_ptr<platform::UILabel> label4;
    std::shared_ptr<platform::UILabel> businessSimpleNameLabel;
    std::shared_ptr<platform::UILabel> businessTelphoneLabel;
    std::shared_ptr<platform::UILabel> businessAddressLabel;
    std::shared_ptr<platform::UIImage> titleBarImage_HP;
    std::shared_ptr<platform::UIImage> titleBarImage_HP_Select;
    std::shared_ptr<platform::UIImage> titleBarImage_SP;
    std::shared_ptr<platform::UIImage> titleBarImage_SP_Select;
};
