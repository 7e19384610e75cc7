// The movie player: the load states its backend reports, the controls over
// the picture, the observers; and Qt Multimedia loading and playing the
// project's clip offscreen.
#include "UITestSupport.h"

#include "platform/ui/MPMoviePlayerController.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIButton.h"
#include "support/ScriptedMovieBackend.h"
#include "testserver/InfoScript.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

using platform::MPMovieLoadStatePlayable;
using platform::MPMovieLoadStatePlaythroughOK;
using platform::MPMovieLoadStateStalled;
using platform::MPMovieLoadStateUnknown;
using platform::MPMoviePlaybackState;
using platform::MPMoviePlayerController;
using platform::UIButton;
using uitest::UIKitTest;

namespace {

// Each test builds its player through makePlayer after the backend is chosen, because a player
// takes its backend when it is made. A test that creates ScriptedMovies first gets the scripted
// one; the Qt Multimedia tests create none. The view sits in the fixture's window, so the play
// button can be reached by a tap at window coordinates.
class MoviePlayerTest : public UIKitTest {
protected:
    // A player in the window at (100, 100, 320, 240).
    std::unique_ptr<MPMoviePlayerController> makePlayer() {
        auto player = std::make_unique<MPMoviePlayerController>();
        window->addSubview(player->viewShared());
        player->view()->setFrame(CGRectMake(100, 100, 320, 240));
        return player;
    }
    // The button's frame is in its superview's coordinates, so the conversion starts from the
    // superview and not from the button. A null target view means the window, which is what tap
    // expects.
    CGPoint playButtonCentre(MPMoviePlayerController& player) {
        UIButton* button = player.playButton();
        const CGRect f = button->frame();
        return button->superview()->convertPointToView(
            CGPointMake(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2), nullptr);
    }
};

}  // namespace

// The load state is a set of flags and is compared whole, as the playthrough case with its two
// flags shows. Of the four cases, the unknown state alone keeps the play button hidden; a stalled
// film still shows it.
TEST_F(MoviePlayerTest, TheReportedLoadStateReachesTheObserverAndDecidesTheControls) {
    struct Case {
        const char* name;
        unsigned reported;
        bool controlsShown;
    };
    const Case cases[] = {
        {"playable", MPMovieLoadStatePlayable, true},
        {"playthrough", MPMovieLoadStatePlayable | MPMovieLoadStatePlaythroughOK, true},
        {"stalled", MPMovieLoadStateStalled, true},
        {"cannot load", MPMovieLoadStateUnknown, false},
    };
    for (const Case& c : cases) {
        // A fresh script for each case keeps calls() to that case's single load. It has to exist
        // before makePlayer, and as it is declared first it also outlives the player.
        testsupport::ScriptedMovies movies;
        movies.scriptLoadState(c.reported);
        auto player = makePlayer();
        std::vector<unsigned> heard;
        // The observer reads the state back from the player, so this also checks that loadState()
        // is already up to date when the observer runs.
        player->observeLoadState([&](MPMoviePlayerController* p) { heard.push_back(p->loadState()); });
        player->setContentURL("/films/a.mp4");
        EXPECT_TRUE(player->playButton()->isHidden()) << c.name << ": nothing is loaded yet";
        player->prepareToPlay();
        EXPECT_TRUE(heard.empty()) << c.name << ": the state comes later";
        // The scripted state is delivered on a turn of the loop; until this line the player is
        // prepared but has heard nothing.
        loop->runPending();
        EXPECT_EQ(heard, std::vector<unsigned>{c.reported}) << c.name;
        EXPECT_EQ(player->loadState(), c.reported) << c.name;
        EXPECT_EQ(player->playButton()->isHidden(), !c.controlsShown) << c.name;
        EXPECT_EQ(player->playbackState(), MPMoviePlaybackState::Stopped) << c.name << ": loading plays nothing";
        EXPECT_EQ(movies.calls(), std::vector<std::string>{"load /films/a.mp4"}) << c.name;
    }
}

TEST_F(MoviePlayerTest, ThePlayButtonOverThePictureStartsAndPausesTheFilm) {
    testsupport::ScriptedMovies movies;
    movies.scriptLoadState(MPMovieLoadStatePlayable);
    auto player = makePlayer();
    player->setContentURL("/films/a.mp4");
    player->prepareToPlay();
    loop->runPending();
    ASSERT_FALSE(player->playButton()->isHidden());
    // Drops the load recorded during the setup, so that the list checked at the end holds what the
    // two taps caused and would show a second load.
    movies.clearCalls();

    tap(playButtonCentre(*player));
    EXPECT_EQ(player->playbackState(), MPMoviePlaybackState::Playing);
    tap(playButtonCentre(*player));
    EXPECT_EQ(player->playbackState(), MPMoviePlaybackState::Paused);
    EXPECT_EQ(movies.calls(), (std::vector<std::string>{"play", "pause"})) << "the film was loaded once";
}

// Preparing is idempotent for one address and is undone by a new one. After the change the player
// is back at the unknown state, stopped and with its button hidden, and the second film is not
// loaded until something prepares it.
TEST_F(MoviePlayerTest, ANewAddressStopsTheFilmAndLoadsOnlyWhenPrepared) {
    testsupport::ScriptedMovies movies;
    movies.scriptLoadState(MPMovieLoadStatePlayable);
    auto player = makePlayer();
    player->setContentURL("/films/a.mp4");
    // There is no prepareToPlay before this: play() on an unprepared player loads the film itself.
    // The later prepareToPlay finds it prepared and adds no second load.
    player->play();
    loop->runPending();
    player->prepareToPlay();
    EXPECT_EQ(movies.calls(), (std::vector<std::string>{"load /films/a.mp4", "play"}));

    movies.clearCalls();
    player->setContentURL("/films/b.mp4");
    EXPECT_EQ(player->loadState(), MPMovieLoadStateUnknown);
    EXPECT_EQ(player->playbackState(), MPMoviePlaybackState::Stopped);
    EXPECT_TRUE(player->playButton()->isHidden());
    EXPECT_FALSE(player->isPrepared());
    // The new address has already stopped the film, so this must not reach the backend. The list
    // then holds the one stop, with neither a pause nor a load of b.mp4.
    player->pause();
    EXPECT_EQ(movies.calls(), std::vector<std::string>{"stop"}) << "a film that does not play is not paused";
}

// Passing nullptr from inside the observer replaces the very function that is running, so the
// player has to keep that function alive until it returns. Each event is sent twice; the second
// has nobody left to hear it, which is why both counts stay at 1.
TEST_F(MoviePlayerTest, AnObserverMayEndItsObservationWhileCalled) {
    testsupport::ScriptedMovies movies;
    auto player = makePlayer();
    int loadCalls = 0;
    int endCalls = 0;
    player->observeLoadState([&](MPMoviePlayerController* p) {
        ++loadCalls;
        p->observeLoadState(nullptr);
    });
    player->observePlaybackFinished([&](MPMoviePlayerController* p) {
        ++endCalls;
        p->observePlaybackFinished(nullptr);
    });
    player->setContentURL("/films/a.mp4");
    player->play();
    // report() and finish() reach the player directly: the counts below are checked without a turn
    // of the loop.
    movies.report(MPMovieLoadStatePlayable);
    movies.report(MPMovieLoadStatePlayable | MPMovieLoadStatePlaythroughOK);
    movies.finish();
    movies.finish();
    EXPECT_EQ(loadCalls, 1);
    EXPECT_EQ(endCalls, 1);
    EXPECT_FALSE(player->isObservingLoadState());
    EXPECT_FALSE(player->isObservingPlaybackFinished());
    EXPECT_EQ(player->playbackState(), MPMoviePlaybackState::Stopped) << "the film ended";
}

// Qt Multimedia, offscreen, with the clip the test server hands out.
TEST_F(MoviePlayerTest, QtMultimediaLoadsAndPlaysTheProjectClip) {
    testsupport::TempDir dir;
    const std::string clip = dir.file("clip.mp4");
    testsupport::writeFile(clip, testserver::info::videoClip());
    auto player = makePlayer();
    std::vector<unsigned> heard;
    bool ended = false;
    player->observeLoadState([&](MPMoviePlayerController* p) { heard.push_back(p->loadState()); });
    player->observePlaybackFinished([&](MPMoviePlayerController*) { ended = true; });
    player->setContentURL(clip);
    player->prepareToPlay();
    // Qt Multimedia works through Qt's real event loop, so this test pumps events until a
    // condition holds or the limit passes, where the scripted tests run the virtual loop. The
    // ASSERT ends the test here, as the later waits would have nothing to wait for.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !heard.empty(); }, 20)) << "no load state";
    ASSERT_NE(heard.front(), MPMovieLoadStateUnknown) << "the clip could not be loaded";
    EXPECT_FALSE(player->playButton()->isHidden());

    // Paused, the film waits at its first frame: a frame that a busy machine
    // cannot drop as late, as it may drop those of the running film.
    player->pause();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return player->pictureView()->hasFrame(); }, 20))
        << "no frame was shown";
    // The clip's colour bars: yellow and cyan among them, as a swapped or
    // wrongly scaled chroma would not show.
    const QImage shown = platform::grabView(player->pictureView());
    // The search is limited to the top third of the picture. Dividing by 3.0 keeps the fraction: a
    // picture 100 high gives 33.3 and not 33. One matching pixel of each colour is enough.
    const CGRect top = CGRectMake(0, 0, shown.width(), shown.height() / 3.0);
    EXPECT_GT(testsupport::pixelsLike(shown, top, QColor(255, 255, 0), 24), 0) << "no yellow bar";
    EXPECT_GT(testsupport::pixelsLike(shown, top, QColor(0, 255, 255), 24), 0) << "no cyan bar";
    // The film goes on from the pause above and must run to its end for the observer to set the
    // flag; the stopped state is checked after that.
    player->play();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return ended; }, 20)) << "the two-second clip did not end";
    EXPECT_EQ(player->playbackState(), MPMoviePlaybackState::Stopped);
}

TEST_F(MoviePlayerTest, QtMultimediaReportsLoadStateUnknownForWhatIsNoFilm) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        const char* bytes;  // none: no file at all
    };
    const Case cases[] = {
        {"text bytes", testserver::info::kBrokenVideoBytes},
        {"missing file", nullptr},
    };
    for (const Case& c : cases) {
        // The file name comes from the case's name, so the cases can share one directory without
        // meeting each other's file. For the missing file nothing is written, and the path points
        // at nothing.
        const std::string path = dir.file(std::string(c.name) + ".mp4");
        if (c.bytes) testsupport::writeFile(path, c.bytes);
        auto player = makePlayer();
        std::vector<unsigned> heard;
        player->observeLoadState([&](MPMoviePlayerController* p) { heard.push_back(p->loadState()); });
        player->setContentURL(path);
        player->prepareToPlay();
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return !heard.empty(); }, 20)) << c.name;
        // The last report is the one that counts, whatever may have come before it. A failed load
        // is still reported, so an observer is not left waiting.
        EXPECT_EQ(heard.back(), MPMovieLoadStateUnknown) << c.name;
        EXPECT_TRUE(player->playButton()->isHidden()) << c.name;
    }
}

// Qt Multimedia's part is loaded with the first player; a program that
// cannot load it tells every film as unloadable, on a later turn.
TEST_F(MoviePlayerTest, WithoutItsQtMultimediaPartEveryFilmIsUnloadable) {
    testsupport::TempDir dir;
    const std::string clip = dir.file("clip.mp4");
    // The clip is the same good one that plays in the test above, so a failure here comes from the
    // library and not from the film.
    testsupport::writeFile(clip, testserver::info::videoClip());
    // The factory is static and applies to players made from now on. The library it names does not
    // exist, so loading it fails.
    platform::MPMoviePlayerController::setBackendFactory(
        [] { return MPMoviePlayerController::makeLibraryBackend("libqmb_nosuch.so"); });
    auto player = makePlayer();
    // Put back at once, because the setting would otherwise carry over into later tests. The
    // player already has its backend and is not affected.
    platform::MPMoviePlayerController::setBackendFactory(nullptr);
    std::vector<unsigned> heard;
    player->observeLoadState([&](MPMoviePlayerController* p) { heard.push_back(p->loadState()); });
    player->setContentURL(clip);
    player->prepareToPlay();
    EXPECT_TRUE(heard.empty()) << "never from inside the call";
    loop->runPending();
    EXPECT_EQ(heard, std::vector<unsigned>{MPMovieLoadStateUnknown});
    EXPECT_TRUE(player->playButton()->isHidden());
}
