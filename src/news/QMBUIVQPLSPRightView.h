#pragma once
// The player pane of the video page: a caption area with the chosen
// video's title over a movable movie area that holds the framed movie
// player. A vertical drag on the movie area moves it (far enough up, the
// caption comes in front of it) and it springs back when let go; sideways
// drags go to the page, whose cards slide with them.
//
// The player loads a film without playing it: once its load state is known
// it is paused, and the user starts it with the player's controls.
#include "platform/CGGeometry.h"
#include "platform/ui/MPMoviePlayerController.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseView.h"

#include <memory>
#include <string>

class QMBVQPLSPViewController;

class QMBUIVQPLSPRightView : public QMBUIBaseView {
public:
    static constexpr double kCaptionHeight = 145;
    static constexpr double kMovieTop = 155;
    static constexpr double kLandscapeFrameWidth = 462;
    static constexpr double kPortraitFrameWidth = 512;
    static constexpr double kSpringSeconds = 0.5;
    static constexpr const char* kNoAddressMessage = "播放的URL地址为空!";
    static constexpr const char* kLoadFailedMessage = "视频加载失败!";

    QMBUIVQPLSPRightView();
    ~QMBUIVQPLSPRightView() override;

    void setFrame(CGRect frame) override;

    // Plays the file at the address (a path or a URL).
    void playMovieContent(const std::string& address);
    void video_play(const std::string& address);
    void playMovieAtURL(const std::string& address);
    void moviePlayerLoadStateChanged(platform::MPMoviePlayerController* player);
    void moviePlayBackDidFinish(platform::MPMoviePlayerController* player);
    void moviePreloadDidFinish(platform::MPMoviePlayerController* player);
    void moviePause();

    void setCaption(const std::string& text);
    // Moves the movie area down by dy.
    void resolveMove(platform::UIView* view, double dy);
    // Brings the caption area in front of the movie area.
    void putSubviewsToBack();

    void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesCancelled(const platform::UITouchSet& touches, platform::UIEvent* event) override;

    platform::Weak<QMBVQPLSPViewController> mainViewContrl;
    CGPoint beginPoint{0, 0};
    CGPoint currentPoint{0, 0};
    CGPoint endPoint{0, 0};
    CGPoint tmpPoint{0, 0};
    bool isBegin = true;
    bool isEnd = false;
    bool isMove = false;
    std::shared_ptr<platform::UIView> spExplainView;
    std::shared_ptr<platform::UILabel> spLabel;
    std::unique_ptr<platform::MPMoviePlayerController> myPlay;
    std::shared_ptr<platform::UIView> movieBackgroundView;
    std::shared_ptr<platform::UIImageView> pDismemberView;
    std::shared_ptr<platform::UIImageView> pBakImageView;

private:
    CGPoint pointOf(const platform::UITouchSet& touches) const;
    void showAlert(const std::string& text);
};
