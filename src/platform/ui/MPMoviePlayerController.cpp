#include "platform/ui/MPMoviePlayerController.h"

#include "platform/ui/UIButton.h"

#include <QAudioOutput>
#include <QImage>
#include <QMediaPlayer>
#include <QPainter>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <optional>
#include <utility>

namespace platform {

namespace {

constexpr double kPlayButtonSize = 44;
constexpr double kPlayButtonMargin = 8;
constexpr const char* kPlayTitle = "▶";
constexpr const char* kPauseTitle = "❚❚";

MoviePlayerBackendFactory& backendFactory() {
    static MoviePlayerBackendFactory factory;
    return factory;
}

// Qt Multimedia's media status as a load state; none for a status that
// changes nothing the observer hears about (loading, no media, the end).
std::optional<unsigned> loadStateOfStatus(QMediaPlayer::MediaStatus status) {
    switch (status) {
        case QMediaPlayer::LoadedMedia:
            return MPMovieLoadStatePlayable;
        case QMediaPlayer::BufferingMedia:
            return MPMovieLoadStatePlayable | MPMovieLoadStateStalled;
        case QMediaPlayer::BufferedMedia:
            return MPMovieLoadStatePlayable | MPMovieLoadStatePlaythroughOK;
        case QMediaPlayer::StalledMedia:
            return MPMovieLoadStateStalled;
        case QMediaPlayer::InvalidMedia:
            return MPMovieLoadStateUnknown;
        case QMediaPlayer::NoMedia:
        case QMediaPlayer::LoadingMedia:
        case QMediaPlayer::EndOfMedia:
            return std::nullopt;
    }
    return std::nullopt;
}

QUrl movieURL(const std::string& address) {
    const QString text = QString::fromStdString(address);
    if (text.startsWith('/')) return QUrl::fromLocalFile(text);
    return QUrl(text);
}

class QtMovieBackend : public MoviePlayerBackend {
public:
    QtMovieBackend() {
        m_player.setVideoSink(&m_sink);
        m_player.setAudioOutput(&m_audio);
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player,
                         [this](QMediaPlayer::MediaStatus status) { statusChanged(status); });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [this](QMediaPlayer::Error error, const QString&) {
                             // A loaded film stays playable when a side of it fails
                             // (no sound device, say); only a film that never
                             // loaded is told as unloadable.
                             if (error != QMediaPlayer::NoError && !isLoaded()) report(MPMovieLoadStateUnknown);
                         });
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, &m_player, [this](const QVideoFrame& frame) {
            if (!m_listener.frameChanged || !frame.isValid()) return;
            const QImage image = frame.toImage();
            if (!image.isNull()) m_listener.frameChanged(image);
        });
    }
    ~QtMovieBackend() override {
        // No report reaches a player that is going.
        m_listener = {};
        QObject::disconnect(&m_player, nullptr, nullptr, nullptr);
        QObject::disconnect(&m_sink, nullptr, nullptr, nullptr);
        m_player.stop();
    }

    void setListener(Listener listener) override { m_listener = std::move(listener); }
    void load(const std::string& address) override {
        m_lastReported.reset();
        m_player.setSource(address.empty() ? QUrl() : movieURL(address));
    }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void stop() override { m_player.stop(); }

private:
    bool isLoaded() const {
        switch (m_player.mediaStatus()) {
            case QMediaPlayer::LoadedMedia:
            case QMediaPlayer::BufferingMedia:
            case QMediaPlayer::BufferedMedia:
            case QMediaPlayer::StalledMedia:
            case QMediaPlayer::EndOfMedia:
                return true;
            default:
                return false;
        }
    }
    void statusChanged(QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia) {
            if (m_listener.playbackEnded) m_listener.playbackEnded();
            return;
        }
        if (const auto state = loadStateOfStatus(status)) report(*state);
    }
    void report(unsigned state) {
        // A failure is told every time; a known state once per change.
        if (state != MPMovieLoadStateUnknown && m_lastReported == state) return;
        m_lastReported = state;
        if (m_listener.loadStateChanged) m_listener.loadStateChanged(state);
    }

    QMediaPlayer m_player;
    QVideoSink m_sink;
    QAudioOutput m_audio;
    Listener m_listener;
    std::optional<unsigned> m_lastReported;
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

bool MoviePictureView::hasFrame() const { return m_frame && !m_frame->isNull(); }

void MoviePictureView::paintWidget(QPainter& painter) {
    UIView::paintWidget(painter);
    if (!hasFrame()) return;
    const CGRect area = bounds();
    QSize size = m_frame->size();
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
        UIView::setFrame(frame);
        if (onResize) onResize();
    }
    std::function<void()> onResize;
};

void MPMoviePlayerController::setBackendFactory(MoviePlayerBackendFactory factory) {
    backendFactory() = std::move(factory);
}

std::unique_ptr<MoviePlayerBackend> MPMoviePlayerController::makeQtBackend() {
    return std::make_unique<QtMovieBackend>();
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
    m_view->addSubview(m_picture);
    m_playButton->initWithFrame(CGRectMake(0, 0, kPlayButtonSize, kPlayButtonSize));
    m_playButton->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
    m_playButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_playButton->addAction([this](UIControl*, UIEvent*) { playButtonTapped(); }, UIControlEventTouchUpInside);
    m_view->addSubview(m_playButton);
    m_view->onResize = [this] { layoutControls(); };
    m_backend->setListener({
        [this](unsigned state) { loadStateChanged(state); },
        [this] { playbackEnded(); },
        [this](const QImage& frame) { m_picture->showFrame(frame); },
    });
    updateControls();
}

MPMoviePlayerController::~MPMoviePlayerController() {
    m_backend->setListener({});
    m_playButton->removeAllTargets();
    m_view->onResize = nullptr;
    m_backend.reset();
}

UIView* MPMoviePlayerController::view() const { return m_view.get(); }

std::shared_ptr<UIView> MPMoviePlayerController::viewShared() const { return m_view; }

void MPMoviePlayerController::setContentURL(const std::string& address) {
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
