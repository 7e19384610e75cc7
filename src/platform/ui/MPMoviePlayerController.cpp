/*
 * Plays one film at a time through a backend and shows its frames in a view with a play button on
 * top. Calls go down to the backend (load once per address, then play, pause, stop), and the
 * backend answers through three callbacks: load state, end of playback and new frame. Apart from
 * frames, which go straight to the picture view, each change is stored first and then
 * updateControls derives the button's visibility and title from the stored state. An address must
 * be set before play does anything.
 */
#include "platform/ui/MPMoviePlayerController.h"

#include "platform/ui/UIButton.h"

#include "platform/ConsoleLog.h"
#include "platform/LateLibrary.h"
#include "platform/Lifetime.h"
#include "platform/RunLoop.h"

#include <QImage>
#include <QPainter>

#include <utility>

namespace platform {

namespace {

constexpr double kPlayButtonSize = 44;
constexpr double kPlayButtonMargin = 8;
constexpr const char* kPlayTitle = "▶";
constexpr const char* kPauseTitle = "❚❚";

// Empty until setBackendFactory fills it, and then the constructor falls back to makeQtBackend. A
// new factory reaches only controllers made afterwards.
MoviePlayerBackendFactory& backendFactory() {
    static MoviePlayerBackendFactory factory;
    return factory;
}

// The player of a film when Qt Multimedia's part cannot be loaded: every
// load is told as unloadable, on a later turn as the real one tells it.
class UnavailableMovieBackend : public MoviePlayerBackend {
public:
    // Reports still waiting in the run loop hold a bare this; ending the lifetime makes their
    // watch fail, so they return without touching the object.
    ~UnavailableMovieBackend() override { m_life.end(); }
    void setListener(Listener listener) override { m_listener = std::move(listener); }
    void load(const std::string& address) override {
        if (address.empty()) return;
        runLoop().post([this, watch = m_life.watch()] {
            // The watch must be tested before m_listener is read. The listener is looked up when
            // the turn runs, so one cleared in the meantime gets no report.
            if (watch.alive() && m_listener.loadStateChanged) m_listener.loadStateChanged(MPMovieLoadStateUnknown);
        });
    }
    void play() override {}
    void pause() override {}
    void stop() override {}

private:
    Listener m_listener;
    Lifetime m_life;
};

}  // namespace

// --- MoviePictureView ---

MoviePictureView::~MoviePictureView() = default;

void MoviePictureView::showFrame(const QImage& frame) {
    m_frame = std::make_unique<QImage>(frame);
    setNeedsDisplay();
}

void MoviePictureView::clearFrame() {
    m_frame.reset();
    setNeedsDisplay();
}

// A null image counts as no frame, so paintWidget never scales an empty size.
bool MoviePictureView::hasFrame() const { return m_frame && !m_frame->isNull(); }

void MoviePictureView::paintWidget(QPainter& painter) {
    UIView::paintWidget(painter);
    if (!hasFrame()) return;
    const CGRect area = bounds();
    QSize size = m_frame->size();
    // Fits the frame inside the view and centres it: a 640x480 frame in a 320x200 view becomes
    // 266x200, drawn at x = (320 - 266) / 2 = 27, y = 0.
    size.scale(static_cast<int>(area.size.width), static_cast<int>(area.size.height), Qt::KeepAspectRatio);
    const int x = (static_cast<int>(area.size.width) - size.width()) / 2;
    const int y = (static_cast<int>(area.size.height) - size.height()) / 2;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(x, y, size.width(), size.height()), *m_frame);
}

// --- MPMoviePlayerController ---

class MPMoviePlayerController::ContainerView : public UIView {
public:
    void setFrame(CGRect frame) override {
        // The base class goes first because the callback lays out from the view's new bounds.
        UIView::setFrame(frame);
        if (onResize) onResize();
    }
    std::function<void()> onResize;
};

void MPMoviePlayerController::setBackendFactory(MoviePlayerBackendFactory factory) {
    backendFactory() = std::move(factory);
}

std::unique_ptr<MoviePlayerBackend> MPMoviePlayerController::makeQtBackend() {
#ifdef QMB_MULTIMEDIA_MODULE
    return makeLibraryBackend(QMB_MULTIMEDIA_MODULE);
#else
    return std::unique_ptr<MoviePlayerBackend>(qmbMakeMovieBackend());
#endif
}

std::unique_ptr<MoviePlayerBackend> MPMoviePlayerController::makeLibraryBackend(const std::string& fileName) {
    std::string why;
    const auto make = reinterpret_cast<MoviePlayerBackendMaker>(lateLibraryFunction(fileName, "qmbMakeMovieBackend", &why));
    if (!make) {
        ConsoleLog("the movie player cannot load Qt Multimedia: " + why);
        // The controller calls its backend without a null check, so a failed load still has to
        // yield an object.
        return std::make_unique<UnavailableMovieBackend>();
    }
    return std::unique_ptr<MoviePlayerBackend>(make());
}

MPMoviePlayerController::MPMoviePlayerController()
    : m_view(New<ContainerView>(CGRectZero)),
      m_picture(New<MoviePictureView>(CGRectZero)),
      m_playButton(std::make_shared<UIButton>(UIButtonTypeCustom)),
      m_backend(backendFactory() ? backendFactory()() : makeQtBackend()) {
    m_view->setBackgroundColor(UIColor::blackColor());
    m_view->setClipsToBounds(true);
    m_picture->setBackgroundColor(UIColor::clearColor());
    m_picture->setUserInteractionEnabled(false);
    // The picture is added before the button so that the button lies above it.
    m_view->addSubview(m_picture);
    m_playButton->initWithFrame(CGRectMake(0, 0, kPlayButtonSize, kPlayButtonSize));
    m_playButton->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
    m_playButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_playButton->addAction([this](UIControl*, UIEvent*) { playButtonTapped(); }, UIControlEventTouchUpInside);
    m_view->addSubview(m_playButton);
    m_view->onResize = [this] { layoutControls(); };
    // These callbacks, like the button's action and onResize, capture this unguarded; the
    // destructor has to detach them all.
    m_backend->setListener({
        [this](unsigned state) { loadStateChanged(state); },
        [this] { playbackEnded(); },
        [this](const QImage& frame) { m_picture->showFrame(frame); },
    });
    updateControls();
}

// viewShared hands out the container, so the views can outlive the controller. Every callback into
// it is cut first, and the backend goes last, when it can no longer report here.
MPMoviePlayerController::~MPMoviePlayerController() {
    m_backend->setListener({});
    m_playButton->removeAllTargets();
    m_view->onResize = nullptr;
    m_backend.reset();
}

UIView* MPMoviePlayerController::view() const { return m_view.get(); }

std::shared_ptr<UIView> MPMoviePlayerController::viewShared() const { return m_view; }

void MPMoviePlayerController::setContentURL(const std::string& address) {
    // The old film is stopped while m_prepared still tells that the backend holds one. Clearing
    // the flag makes the next prepareToPlay load the new address; playback does not carry on by
    // itself.
    if (m_prepared) m_backend->stop();
    m_contentURL = address;
    m_prepared = false;
    m_loadState = MPMovieLoadStateUnknown;
    m_playbackState = MPMoviePlaybackState::Stopped;
    m_picture->clearFrame();
    updateControls();
}

void MPMoviePlayerController::setControlStyle(MPMovieControlStyle style) {
    m_controlStyle = style;
    updateControls();
}

void MPMoviePlayerController::prepareToPlay() {
    if (m_prepared) return;
    // Set before the load, so a play() made from a callback during it does not load again.
    // Stopping leaves the flag set, and a later play() reuses the loaded film.
    m_prepared = true;
    m_backend->load(m_contentURL);
}

void MPMoviePlayerController::play() {
    if (m_contentURL.empty()) return;
    prepareToPlay();
    m_backend->play();
    m_playbackState = MPMoviePlaybackState::Playing;
    updateControls();
}

void MPMoviePlayerController::pause() {
    // A loaded film pauses whether it plays or not yet: it then waits at its
    // first frame.
    if (!m_prepared || m_playbackState == MPMoviePlaybackState::Paused) return;
    m_backend->pause();
    m_playbackState = MPMoviePlaybackState::Paused;
    updateControls();
}

void MPMoviePlayerController::stop() {
    if (m_prepared) m_backend->stop();
    m_playbackState = MPMoviePlaybackState::Stopped;
    updateControls();
}

void MPMoviePlayerController::observeLoadState(std::function<void(MPMoviePlayerController*)> observer) {
    m_loadStateObserver = std::move(observer);
}

void MPMoviePlayerController::observePlaybackFinished(std::function<void(MPMoviePlayerController*)> observer) {
    m_finishObserver = std::move(observer);
}

void MPMoviePlayerController::loadStateChanged(unsigned state) {
    // Stored before the observer runs, which therefore reads the new state from the controller.
    m_loadState = state;
    updateControls();
    // The observer may end its observation while called.
    if (auto observer = m_loadStateObserver) observer(this);
}

void MPMoviePlayerController::playbackEnded() {
    m_playbackState = MPMoviePlaybackState::Stopped;
    updateControls();
    if (auto observer = m_finishObserver) observer(this);
}

void MPMoviePlayerController::playButtonTapped() {
    if (m_playbackState == MPMoviePlaybackState::Playing) {
        pause();
    } else {
        play();
    }
}

void MPMoviePlayerController::layoutControls() {
    const CGRect area = m_view->bounds();
    m_picture->setFrame(CGRectMake(0, 0, area.size.width, area.size.height));
    // Bottom left corner: in a view 240 high the button's top is at 240 - 44 - 8 = 188.
    m_playButton->setFrame(CGRectMake(kPlayButtonMargin, area.size.height - kPlayButtonSize - kPlayButtonMargin,
                                      kPlayButtonSize, kPlayButtonSize));
}

void MPMoviePlayerController::updateControls() {
    // The controls lie over the picture in the embedded style, once there
    // is something to play.
    const bool shown = m_controlStyle != MPMovieControlStyle::None && !m_contentURL.empty() &&
                       m_loadState != MPMovieLoadStateUnknown;
    m_playButton->setHidden(!shown);
    m_playButton->setTitle(m_playbackState == MPMoviePlaybackState::Playing ? kPauseTitle : kPlayTitle,
                           UIControlStateNormal);
}

}  // namespace platform
