/*
 * Lays out the caption and the framed film, drives the movie player and splits drags between the
 * film and the page. setFrame builds the views on its first call and only places them later, so it
 * has to run before a film can play or a caption can show. A film goes from playMovieContent
 * through video_play to playMovieAtURL, whose watches call back into the pane when the load state
 * changes or playback ends. A touch runs from touchesBegan to touchesEnded under the isBegin and
 * isEnd gates, with currentPoint holding the last position used.
 */
#include "news/QMBUIVQPLSPRightView.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBColorFunctions.h"

#include "platform/ui/QMBUIAlertView.h"
#include "news/QMBVQPLSPViewController.h"
#include "platform/graphics/UIImage.h"

#include <cmath>

using platform::MPMovieControlStyle;
using platform::MPMovieLoadStateUnknown;
using platform::MPMoviePlayerController;
using platform::New;
using platform::UIColor;
using platform::UIEvent;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UILabel;
using platform::UILineBreakMode;
using platform::UITextAlignment;
using platform::UITouch;
using platform::UITouchSet;
using platform::Weak;

namespace {

constexpr const char* kSPAlertTitle = "提示";
constexpr const char* kSPAlertButton = "好";
constexpr double kSPPlayerInsetX = 13;
constexpr double kSPPlayerInsetY = 14;
constexpr double kSPFallbackFrameWidth = 512;
constexpr double kSPFallbackFrameHeight = 384;

}  // namespace

QMBUIVQPLSPRightView::QMBUIVQPLSPRightView() = default;

QMBUIVQPLSPRightView::~QMBUIVQPLSPRightView() {
    // The watches go first, so nothing the player reports while it is being destroyed reaches a
    // half-destroyed pane.
    if (myPlay) {
        myPlay->observeLoadState(nullptr);
        myPlay->observePlaybackFinished(nullptr);
    }
}

void QMBUIVQPLSPRightView::setFrame(CGRect frame) {
    QMBUIBaseView::setFrame(frame);
    const double w = frame.size.width;
    // The views are made once and kept; later calls change their frames, so a film that is loaded
    // stays in the same player when the pane is resized.
    if (!spExplainView) {
        spExplainView = New<UIView>(CGRectZero);
        addSubview(spExplainView);
    }
    spExplainView->setFrame(CGRectMake(0, 0, w, kCaptionHeight));
    spExplainView->setBackgroundColor(UIColorRandom::colorByCOLORREF(0xF5F5F5));
    const CGRect caption = spExplainView->frame();
    if (!spLabel) {
        spLabel = New<UILabel>(CGRectZero);
        spExplainView->addSubview(spLabel);
    }
    // Ten less than the caption's height: the label ends at 135 and so stays clear of the divider
    // at 140.
    spLabel->setFrame(CGRectMake(caption.origin.x, caption.origin.y, caption.size.width, caption.size.height - 10));
    spLabel->setTextAlignment(UITextAlignment::Center);
    spLabel->setNumberOfLines(0);
    spLabel->setLineBreakMode(UILineBreakMode::WordWrap);
    spLabel->setBackgroundColor(UIColor::clearColor());
    spLabel->setTextColor(UIColor::blackColor());
    spLabel->setFont(UIFont::systemFontOfSize(16));

    if (!pDismemberView) {
        pDismemberView = New<UIImageView>(CGRectZero);
        pDismemberView->setImage(UIImage::imageNamed("视频_分隔线.png"));
        spExplainView->addSubview(pDismemberView);
    }
    const auto divider = pDismemberView->image();
    // The divider is as high as its picture; with no picture its height is 0 and nothing shows.
    pDismemberView->setFrame(CGRectMake(0, 140, caption.size.width, divider ? divider->size().height : 0));

    if (!pBakImageView) {
        auto image = UIImage::imageNamed("视频边框1.png");
        // Without its picture the frame keeps the film a place of its own size.
        const CGSize size = image ? image->size() : CGSizeMake(kSPFallbackFrameWidth, kSPFallbackFrameHeight);
        pBakImageView = New<UIImageView>(CGRectMake(0, 0, size.width, size.height));
        pBakImageView->setImage(image);
    }
    CGRect border = pBakImageView->frame();
    // The page may not be linked yet, and then the landscape width is used. The width is chosen
    // only here, so after isViewHeng changes setFrame has to run again.
    const QMBVQPLSPViewController* page = mainViewContrl.get();
    border.size.width = !page || page->isViewHeng ? kLandscapeFrameWidth : kPortraitFrameWidth;
    pBakImageView->setFrame(border);

    // The border picture must exist by now: it is the first child of the movie area and gives the
    // area its size. The player's view is added after it and so lies on top of the picture.
    if (!movieBackgroundView) {
        movieBackgroundView = New<UIView>(CGRectZero);
        movieBackgroundView->addSubview(pBakImageView);
        addSubview(movieBackgroundView);
    }
    // Centred across the pane: a 462 wide frame in a 512 wide pane starts at x = 25. The top goes
    // back to kMovieTop, which also ends any shift a drag had made.
    movieBackgroundView->setFrame(
        CGRectMake((w - border.size.width) / 2, kMovieTop, border.size.width, border.size.height));
    movieBackgroundView->setBackgroundColor(UIColor::clearColor());

    if (!myPlay) {
        myPlay = std::make_unique<MPMoviePlayerController>();
        movieBackgroundView->addSubview(myPlay->viewShared());
    }
    const CGRect area = movieBackgroundView->frame();
    // The insets leave the border visible on all four sides. A frame of 462 by 384 holds a player
    // of 436 by 356.
    myPlay->view()->setFrame(CGRectMake(kSPPlayerInsetX, kSPPlayerInsetY, area.size.width - 2 * kSPPlayerInsetX,
                                        area.size.height - 2 * kSPPlayerInsetY));
    myPlay->view()->setBackgroundColor(UIColor::blackColor());
}

void QMBUIVQPLSPRightView::setCaption(const std::string& text) {
    if (spLabel) spLabel->setText(text);
}

// ---- playing ----

void QMBUIVQPLSPRightView::playMovieContent(const std::string& address) { video_play(address); }

void QMBUIVQPLSPRightView::video_play(const std::string& address) {
    // An empty address stops here with a message, and the film already in the player is left
    // alone.
    if (address.empty()) {
        showAlert(kNoAddressMessage);
        return;
    }
    QMBCMacFilePath::WriteLog("video: playing " + address);
    playMovieAtURL(address);
}

void QMBUIVQPLSPRightView::playMovieAtURL(const std::string& address) {
    // Without a player, that is before the first setFrame, the request is dropped and not kept for
    // later.
    if (!myPlay) return;
    myPlay->setContentURL(address);
    // The watches hold the pane weakly, so a report that comes after the pane has gone does
    // nothing.
    Weak<QMBUIVQPLSPRightView> self(this);
    if (myPlay->reportsLoadState()) {
        myPlay->setControlStyle(MPMovieControlStyle::Embedded);
        myPlay->setFullscreen(false);
        // Set before prepareToPlay, so a state change that the preparing itself causes is not
        // missed.
        myPlay->observeLoadState([self](MPMoviePlayerController* player) {
            if (auto* pane = self.get()) pane->moviePlayerLoadStateChanged(player);
        });
        myPlay->prepareToPlay();
    } else {
        QMBCMacFilePath::WriteLog("video: the player reports no load state");
    }
    // Both watches serve one film: the handlers take them off when they fire, and the next call
    // here sets them again.
    myPlay->observePlaybackFinished([self](MPMoviePlayerController* player) {
        if (auto* pane = self.get()) pane->moviePlayBackDidFinish(player);
    });
}

void QMBUIVQPLSPRightView::moviePlayerLoadStateChanged(MPMoviePlayerController* player) {
    if (!player) return;
    // Either answer ends the watch: the player tells a failure each time its
    // decoder gives up, and the user is to hear of it once.
    player->observeLoadState(nullptr);
    // A known state means the film can be used, so it is paused to wait for the user. A state
    // still unknown when the watch fires counts as a failed load.
    if (player->loadState() != MPMovieLoadStateUnknown) {
        player->pause();
        return;
    }
    showAlert(kLoadFailedMessage);
}

void QMBUIVQPLSPRightView::moviePlayBackDidFinish(MPMoviePlayerController* player) {
    // One report for a film is enough; playMovieAtURL sets the watch anew for the next one.
    if (player) player->observePlaybackFinished(nullptr);
}

void QMBUIVQPLSPRightView::moviePreloadDidFinish(MPMoviePlayerController* player) {
    QMBCMacFilePath::WriteLog("video: preloaded");
    if (player) player->pause();
}

void QMBUIVQPLSPRightView::moviePause() {
    if (myPlay) myPlay->pause();
}

void QMBUIVQPLSPRightView::showAlert(const std::string& text) {
    QMBUIAlertView::create(kSPAlertTitle, text, nullptr, std::string(kSPAlertButton))->show();
}

// ---- the movie area's drag ----

void QMBUIVQPLSPRightView::resolveMove(UIView* view, double dy) {
    if (!view) return;
    CGRect frame = view->frame();
    // A negative dy moves the view up. Only the origin changes, so the border and the player
    // inside move along without a new layout.
    frame.origin.y += dy;
    view->setFrame(frame);
}

void QMBUIVQPLSPRightView::putSubviewsToBack() {
    if (spExplainView) bringSubviewToFront(spExplainView.get());
}

CGPoint QMBUIVQPLSPRightView::pointOf(const UITouchSet& touches) const {
    UITouch* touch = touches.anyObject();
    // Measured in the pane and not in the movie area, since the area moves under the finger and
    // would shift its own readings. An empty touch set gives the origin.
    return touch ? touch->locationInView(this) : CGPointMake(0, 0);
}

void QMBUIVQPLSPRightView::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    // One touch sequence at a time: until touchesEnded opens this gate again, a further finger
    // going down is ignored.
    if (!isBegin) return;
    beginPoint = currentPoint = pointOf(touches);
    if (auto* page = mainViewContrl.get()) page->touchesBegan(touches, event);
    isBegin = false;
    isEnd = true;
    // Despite its name, isMove is true as long as no move has been handled; touchesMoved clears
    // it, and touchesEnded reads a value still true as a tap.
    isMove = true;
}

void QMBUIVQPLSPRightView::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    if (!isEnd) return;
    const CGPoint point = pointOf(touches);
    if (point.x == currentPoint.x) return;
    const double dx = point.x - currentPoint.x;
    const double dy = point.y - currentPoint.y;
    // The axis is decided anew for each move. From a film top of 155, a step of dx 3 and dy -12
    // lifts the film to 143; that is not below 145, so the caption comes to the front. A step of
    // dx 12 and dy 3 goes to the page, as does a tie.
    if (std::fabs(dy) > std::fabs(dx)) {
        resolveMove(movieBackgroundView.get(), dy);
        if (movieBackgroundView && movieBackgroundView->frame().origin.y <= kCaptionHeight) putSubviewsToBack();
    } else if (auto* page = mainViewContrl.get()) {
        page->touchesMoved(touches, event);
    }
    currentPoint = point;
    isMove = false;
}

void QMBUIVQPLSPRightView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    if (!isEnd) return;
    endPoint = pointOf(touches);
    if (movieBackgroundView) {
        // The frame set between begin and commit glides back to kMovieTop over kSpringSeconds. It
        // runs for sideways drags and taps too, where the film is already in place.
        UIView::beginAnimations("Curl");
        UIView::setAnimationDuration(kSpringSeconds);
        CGRect frame = movieBackgroundView->frame();
        frame.origin.y = kMovieTop;
        movieBackgroundView->setFrame(frame);
        UIView::commitAnimations();
    }
    if (auto* page = mainViewContrl.get()) {
        // A tap closes the page's drag gate too, or its next drag would wait.
        if (isMove) {
            page->HandleEndMove();
        } else {
            page->touchesEnded(touches, event);
        }
    }
    isEnd = false;
    isBegin = true;
}

void QMBUIVQPLSPRightView::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    // Clearing isMove makes a cancelled touch end like a drag, so the page gets touchesEnded even
    // if nothing had moved. With no touch open, touchesEnded returns at once and the next
    // touchesBegan sets isMove again.
    isMove = false;
    touchesEnded(touches, event);
}
