/*
 * Small helpers for UIKit-style views and for text: background images, a navigation title label,
 * number formatting and splitting a string. They are free functions that keep no state, and the
 * view helpers do nothing when given a null view, bar or item.
 */
#include "shell/QMBUIKitAdditions.h"

#include "platform/TextCodec.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <cmath>
#include <cstdio>

void QMBSetupBackgroudImage(platform::UIView* view, const std::shared_ptr<platform::UIImage>& image) {
    if (!view || !image) return;
    const CGSize size = view->frame().size;
    auto background = platform::New<platform::UIImageView>(CGRectMake(0, 0, size.width, size.height));
    background->setImage(image);
    // Index 0 puts the image behind the existing subviews. Its size is that of the view at this
    // moment, and each call adds another image view.
    view->insertSubview(background.get(), 0);
}

void QMBSetNavigationBarBackgroundImage(platform::UINavigationBar* bar, const std::shared_ptr<platform::UIImage>& image) {
    QMBSetupBackgroudImage(bar, image);
}

std::string QMBStringFromFloatValue(double value, int validBit) {
    // With validBit 2 the limit is 0.001: 0.0005 gives "0", while 1.5 gives "1.50". Zero and
    // negative values also end here.
    if (value < 1.0 / std::pow(10.0, validBit + 1)) return "0";
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", validBit, value);
    return buffer;
}

std::vector<std::string> QMBTokensSeparatedByCharactersFromSet(const std::string& text, const std::string& separators) {
    // Both strings are compared by whole UTF-8 characters, so a multi-byte separator never matches
    // part of another character.
    const std::vector<std::string> set = platform::utf8Characters(separators);
    std::vector<std::string> tokens;
    std::string run;
    for (const std::string& c : platform::utf8Characters(text)) {
        bool separator = false;
        for (const std::string& s : set) separator = separator || s == c;
        if (!separator) {
            run += c;
        } else if (!run.empty()) {
            // Only non-empty runs are kept: ",a,,b" split at "," gives "a" and "b".
            tokens.push_back(run);
            run.clear();
        }
    }
    if (!run.empty()) tokens.push_back(run);
    return tokens;
}

void QMBSetNavigationItemTitle(platform::UINavigationItem* item, const std::string& title, const platform::UIFont& font,
                               const platform::UIColor& color) {
    if (!item) return;
    auto label = platform::New<platform::UILabel>(CGRectMake(60, 0, 200, 44));
    label->setText(title);
    label->setFont(font);
    label->setTextColor(color);
    label->setBackgroundColor(platform::UIColor::clearColor());
    label->setTextAlignment(item->leftBarButtonItem() ? platform::UITextAlignment::Left
                                                      : platform::UITextAlignment::Center);
    item->setTitleView(label);
}
