#include "shell/QMBUIKitAdditions.h"

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <cmath>
#include <cstdio>

namespace {

// The UTF-8 characters of the text, each as its bytes.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

void QMBSetupBackgroudImage(platform::UIView* view, const std::shared_ptr<platform::UIImage>& image) {
    if (!view || !image) return;
    const CGSize size = view->frame().size;
    auto background = platform::New<platform::UIImageView>(CGRectMake(0, 0, size.width, size.height));
    background->setImage(image);
    view->insertSubview(background.get(), 0);
}

void QMBSetNavigationBarBackgroundImage(platform::UINavigationBar* bar, const std::shared_ptr<platform::UIImage>& image) {
    QMBSetupBackgroudImage(bar, image);
}

std::string QMBStringFromFloatValue(double value, int validBit) {
    if (value < 1.0 / std::pow(10.0, validBit + 1)) return "0";
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", validBit, value);
    return buffer;
}

std::vector<std::string> QMBTokensSeparatedByCharactersFromSet(const std::string& text, const std::string& separators) {
    const std::vector<std::string> set = characters(separators);
    std::vector<std::string> tokens;
    std::string run;
    for (const std::string& c : characters(text)) {
        bool separator = false;
        for (const std::string& s : set) separator = separator || s == c;
        if (!separator) {
            run += c;
        } else if (!run.empty()) {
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
