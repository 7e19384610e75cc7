#pragma once
// Small additions to the platform classes that the screens use: background
// pictures for any view and for a navigation bar, numbers written with a
// fixed number of places, splitting text into tokens, and a title label for
// a navigation item.
#include "platform/graphics/CGColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <string>
#include <vector>

// setupBackgroudImage: an image view of the view's size at (0, 0) behind
// all other subviews; nothing for no image.
void QMBSetupBackgroudImage(platform::UIView* view, const std::shared_ptr<platform::UIImage>& image);
// setBackgroundImage: the same for a navigation bar.
void QMBSetNavigationBarBackgroundImage(platform::UINavigationBar* bar, const std::shared_ptr<platform::UIImage>& image);
// stringFromfloatValue:validBit: — "0" below 1 / 10^(n+1) (also for zero and
// every negative value), else the value with n places.
std::string QMBStringFromFloatValue(double value, int validBit);
// tokensSeparatedByCharactersFromSet: — the runs of characters outside the
// set (UTF-8 characters), in order; no empty tokens.
std::vector<std::string> QMBTokensSeparatedByCharactersFromSet(const std::string& text, const std::string& separators);
// setTitle:withFont:textColor: — a label at (60, 0), 200 x 44 as the item's
// title view: centred without a left button, else left-aligned.
void QMBSetNavigationItemTitle(platform::UINavigationItem* item, const std::string& title, const platform::UIFont& font,
                               const platform::UIColor& color);
