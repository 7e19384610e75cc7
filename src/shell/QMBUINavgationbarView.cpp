/*
 * Builds title-bar buttons whose pictures, frame and text follow from a numeric tag, a title and a
 * side, and can put one on a page as its right button. The factory makes the button, sends it
 * through the left or right layout and only then attaches the action and stores the tag. Dark or
 * light pictures are picked from a global setting while the layout runs, so a later change of that
 * setting doesn't reach buttons already built.
 */
#include "shell/QMBUINavgationbarView.h"

#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationBar.h"
#include "shell/ShellGlobals.h"

using platform::New;
using platform::UIBarButtonItem;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIEvent;
using platform::UIFont;
using platform::UIImage;
using platform::UIViewController;
using platform::Weak;

namespace {

constexpr double kFontSize = 15;

bool darkTitle() { return g_nQMBBlackTitle == 1; }

// Without a light name the dark picture serves both styles.
std::shared_ptr<UIImage> named(const char* dark, const char* light = nullptr) {
    return UIImage::imageNamed(darkTitle() || !light ? dark : light);
}

}  // namespace

std::shared_ptr<QMBUINavgationbarView> QMBUINavgationbarView::initWithTitle(const std::string& title, int tag,
                                                                            Trackable* target,
                                                                            std::function<void()> action, bool bLeft) {
    // Layout branches that set no frame keep this one, as the left back button does.
    auto button = New<QMBUINavgationbarView>(CGRectMake(0, 0, 50, 44));
    if (bLeft) {
        button->layoutLeft(title, tag);
    } else {
        button->layoutRight(title, tag);
    }
    if (action) {
        // The target is held weakly, so a tap after it has gone does nothing. hasOwner was fixed
        // at creation and tells a target that has died from one that was null all along; with a
        // null target the action runs on every tap.
        button->addAction(
            [owner = Weak<Trackable>(target), hasOwner = target != nullptr, action](UIControl*, UIEvent*) {
                if (!hasOwner || owner) action();
            },
            UIControlEventTouchUpInside);
    }
    button->setTag(tag);
    button->m_actionid = tag;
    return button;
}

void QMBUINavgationbarView::titled(const std::string& title, double fontSize) {
    setTitle(title, UIControlStateNormal);
    setTitle(title, UIControlStateHighlighted);
    if (fontSize > 0) titleLabel()->setFont(UIFont::systemFontOfSize(fontSize));
}

void QMBUINavgationbarView::backImages() {
    setBackgroundImage(named("QMBnavbarbackbg.png", "QMBnavbarbackbgwhite.png"), UIControlStateNormal);
    setBackgroundImage(named("QMBnavbarbackDownbg.png", "QMBnavbarbackDownbgwhite.png"), UIControlStateHighlighted);
}

void QMBUINavgationbarView::titleStep(const std::string& title) {
    // Here the back title brings pictures only; no text is set.
    if (title == kBackTitle) {
        backImages();
        return;
    }
    // 7 above and 7 below centre a 30-high button in a height of 44.
    setFrame(CGRectMake(0, 7, 70, 30));
    setBackgroundImage(named("QMBnavbarleftbg.png"), UIControlStateNormal);
    setBackgroundImage(named("QMBnavbarleftDownbg.png"), UIControlStateHighlighted);
    titled(title, kFontSize);
}

bool QMBUINavgationbarView::sizedImage(const char* name) {
    auto image = UIImage::imageNamed(name);
    if (!image) return false;
    setImage(image, UIControlStateNormal);
    setImage(image, UIControlStateHighlighted);
    setFrame(CGRectMake(0, 0, image->size().width, image->size().height));
    return true;
}

void QMBUINavgationbarView::layoutLeft(const std::string& title, int tag) {
    switch (tag) {
    case 0: {
        auto image = named("QMBnavbarback.png");
        setImage(image, UIControlStateNormal);
        setImage(image, UIControlStateHighlighted);
        titleStep(title);
        break;
    }
    case -100: backImages(); break;
    case 999:
        setImage(named("QMBCmpInfoFront.png"), UIControlStateNormal);
        setImage(named("QMBCmpInfoBG.png"), UIControlStateHighlighted);
        break;
    default: titleStep(title);
    }
}

void QMBUINavgationbarView::layoutRight(const std::string& title, int tag) {
    // The order of the tests matters: the close title with tag 4, as QMBCloseButtonItem passes it,
    // is caught by the close branch before the tag 4 branch can give it the back picture. Tags 1
    // and 2 are kept out of the close branch, so they show the close title as text. A tag and
    // title that match nothing, such as tag 5 with another title, leave the button bare.
    if (tag == 0) {
        setFrame(CGRectMake(0, 0, 60, 44));
        setImage(named("QMBnavbarlogbg.png", "logo.png"), UIControlStateNormal);
        setImage(named("QMBnavbarlogDownbg.png", "QMBnavbarlogDownbgwhite.png"), UIControlStateHighlighted);
    } else if (tag == 3 || (title == kCloseTitle && tag != 1 && tag != 2)) {
        if (!sizedImage("QMBButtonClose.png")) {
            setFrame(CGRectMake(0, 0, 60, 44));
            titled(title, 0);
        }
    } else if (tag == 2) {
        setFrame(CGRectMake(0, 7, 50, 30));
        titled(title, kFontSize);
    } else if (tag == 1) {
        setFrame(CGRectMake(0, 7, 50, 30));
        setBackgroundImage(named("QMBnavbarrightbg.png"), UIControlStateNormal);
        setBackgroundImage(named("QMBnavbarrightDownbg.png"), UIControlStateHighlighted);
        titled(title, kFontSize);
    } else if (tag == 4 || title == kBackTitle) {
        if (!sizedImage("QMBInfoBack.png")) {
            setFrame(CGRectMake(0, 0, 64, 31));
            titled(title, 0);
        }
    }
}

void QMBCloseButtonItem(UIViewController* page, int nType, std::function<void()> action) {
    constexpr int kCloseButtonTag = 4;
    if (!page) return;
    // Cleared before the kind is looked at, so kind -1 ends with no right button.
    page->navigationItem()->setRightBarButtonItem(nullptr);
    if (nType == -1) return;
    auto button = QMBUINavgationbarView::initWithTitle(QMBUINavgationbarView::kCloseTitle, kCloseButtonTag, nullptr,
                                                       std::move(action), false);
    page->navigationItem()->setRightBarButtonItem(New<UIBarButtonItem>(button));
}
