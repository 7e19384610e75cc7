#pragma once
// The movie player: plays a film file (or address) in a view of its own,
// with the embedded control style a play/pause button over the picture.
//
// The film is decoded by a backend: Qt Multimedia in the program (in the
// library libqmb_multimedia, loaded with the first player), a scripted one
// in tests. The backend reports load states, which the player
// keeps and tells its load-state observer about: a known state (playable,
// playthrough, stalled) once the media is loaded, or
// MPMovieLoadStateUnknown (0) when it cannot be loaded. The end of the film
// is told to the playback observer. Observers are called on the main thread
// and may remove themselves while called.
#include "platform/CGGeometry.h"
#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <string>

class QImage;

namespace platform {

class UIButton;

enum MPMovieLoadState : unsigned {
    MPMovieLoadStateUnknown = 0,
    MPMovieLoadStatePlayable = 1 << 0,
    MPMovieLoadStatePlaythroughOK = 1 << 1,
    MPMovieLoadStateStalled = 1 << 2,
};

enum class MPMovieControlStyle { None, Embedded, Fullscreen };

enum class MPMoviePlaybackState { Stopped, Playing, Paused };

// What decodes and shows a film for the player.
class MoviePlayerBackend {
public:
    struct Listener {
        std::function<void(unsigned loadState)> loadStateChanged;
        std::function<void()> playbackEnded;
        std::function<void(const QImage& frame)> frameChanged;
    };
    virtual ~MoviePlayerBackend() = default;
    virtual void setListener(Listener listener) = 0;
    // Starts loading the film; an empty address unloads.
    virtual void load(const std::string& address) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
};

using MoviePlayerBackendFactory = std::function<std::unique_ptr<MoviePlayerBackend>()>;
// The Qt Multimedia library's maker of its backend.
using MoviePlayerBackendMaker = MoviePlayerBackend* (*)();

// The picture: the latest frame, scaled into the bounds keeping its shape.
class MoviePictureView : public UIView {
public:
    void showFrame(const QImage& frame);
    void clearFrame();
    bool hasFrame() const;
    ~MoviePictureView() override;

protected:
    void paintWidget(QPainter& painter) override;

private:
    std::unique_ptr<QImage> m_frame;
};

class MPMoviePlayerController {
public:
    MPMoviePlayerController();
    ~MPMoviePlayerController();
    MPMoviePlayerController(const MPMoviePlayerController&) = delete;
    MPMoviePlayerController& operator=(const MPMoviePlayerController&) = delete;

    // The backend of players made from now on; none returns to Qt's.
    static void setBackendFactory(MoviePlayerBackendFactory factory);
    static std::unique_ptr<MoviePlayerBackend> makeQtBackend();
    // The backend of the library fileName beside the layers; one that tells
    // every film as unloadable when the library cannot be loaded.
    static std::unique_ptr<MoviePlayerBackend> makeLibraryBackend(const std::string& fileName);

    // The player's view: the picture and the controls over it.
    UIView* view() const;
    std::shared_ptr<UIView> viewShared() const;
    MoviePictureView* pictureView() const { return m_picture.get(); }
    UIButton* playButton() const { return m_playButton.get(); }

    // A new address stops what plays; it loads with prepareToPlay or play.
    void setContentURL(const std::string& address);
    const std::string& contentURL() const { return m_contentURL; }
    void setControlStyle(MPMovieControlStyle style);
    MPMovieControlStyle controlStyle() const { return m_controlStyle; }
    void setFullscreen(bool fullscreen) { m_fullscreen = fullscreen; }
    bool isFullscreen() const { return m_fullscreen; }
    // Whether the player reports load states (this one always does).
    bool reportsLoadState() const { return true; }

    void prepareToPlay();
    void play();
    // Pauses a loaded film, playing or not; a paused one stays as it is.
    void pause();
    void stop();

    unsigned loadState() const { return m_loadState; }
    MPMoviePlaybackState playbackState() const { return m_playbackState; }
    // Whether prepareToPlay (or play) loaded the current address.
    bool isPrepared() const { return m_prepared; }

    // Observers; an empty function ends the observation.
    void observeLoadState(std::function<void(MPMoviePlayerController*)> observer);
    void observePlaybackFinished(std::function<void(MPMoviePlayerController*)> observer);
    bool isObservingLoadState() const { return static_cast<bool>(m_loadStateObserver); }
    bool isObservingPlaybackFinished() const { return static_cast<bool>(m_finishObserver); }

private:
    class ContainerView;
    void loadStateChanged(unsigned state);
    void playbackEnded();
    void layoutControls();
    void updateControls();
    void playButtonTapped();

    std::shared_ptr<ContainerView> m_view;
    std::shared_ptr<MoviePictureView> m_picture;
    std::shared_ptr<UIButton> m_playButton;
    std::unique_ptr<MoviePlayerBackend> m_backend;
    std::function<void(MPMoviePlayerController*)> m_loadStateObserver;
    std::function<void(MPMoviePlayerController*)> m_finishObserver;
    std::string m_contentURL;
    MPMovieControlStyle m_controlStyle = MPMovieControlStyle::Embedded;
    MPMoviePlaybackState m_playbackState = MPMoviePlaybackState::Stopped;
    unsigned m_loadState = MPMovieLoadStateUnknown;
    bool m_fullscreen = false;
    bool m_prepared = false;
};

}  // namespace platform

extern "C" platform::MoviePlayerBackend* qmbMakeMovieBackend();
