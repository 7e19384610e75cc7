#pragma once
// The titled bar of a branch card: an image with a title over it. The image
// and the title are taken over at the bar's next frame change.
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <optional>
#include <string>

class BusinessInfoDownBar : public platform::UIView {
public:
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;

    std::shared_ptr<platform::UIImage> barBgImage;
    std::optional<std::string> title;
    std::shared_ptr<platform::UIImageView> imageView;
    std::shared_ptr<platform::UILabel> titleLabel;
};
