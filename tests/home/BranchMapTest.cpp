// The nearest-branch map: layouts at both widths, the fix that orders the
// bundled branches and fills the cards, the buttons tapped through the
// window (annotation, pin colour, selected card), the failure alerts (also
// without a position source and for a silent one), the 当前 button near 0
// degrees, the 57-key rule, the cards' selection, closing (after which no
// answer is heard until it shows again), scripted fixes on
// the virtual clock, and pictures of both widths.
#include "core/FreshDocuments.h"
#include "home/branchmap/ZjyybSubView.h"
#include "platform/AlertPresenter.h"
#include "platform/HttpClient.h"
#include "platform/ScriptedLocation.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::CLLocationCoordinate2D;
using testsupport::rectText;

namespace {

// scripts/run's position, the centre of the bundled list.
constexpr CLLocationCoordinate2D kHere{31.2304, 121.4737};
// The bundled list's three offices nearest to it, nearest first.
const char* const kNearestNames[] = {"岚舟证券岚舟路营业部", "岚舟证券清河路营业部", "岚舟证券松涛路营业部"};

// Stands for the page that hosts the map. The map's close button only tells its delegate, so the
// hiding that tests see after a close is done here, and quits tells how often the map asked.
class CountingHost : public ZjyybSubViewDelegate {
public:
    void QuitZjyyb(ZjyybSubView* view) override {
        ++quits;
        view->setHidden(true);
    }
    int quits = 0;
};

// Overrides nothing, so the delegate's own default answers the close button. With this host a tap
// on it leaves the map visible.
class QuietHost : public ZjyybSubViewDelegate {};

// Each test gets a window, a scripted position source, a recorder for alerts and the bundled
// branch list. A test calls show() to build the map, feeds positions through script, and reads the
// outcome back through the helpers below.
class BranchMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UIAnimationService::shared().reset();
        // Set before the map exists, so that an alert raised as soon as it is shown, as happens
        // without a position source, already lands in the recorder.
        platform::setAlertPresenter(&alerts);
        window = platform::New<platform::UIWindow>(CGRectMake(0, 0, 1024, 768));
        window->makeKeyAndVisible();
    }
    // The map goes before its window, and the presenter is unset while the recorder it points to
    // still lives. Pending work runs last, when the shared services are reset but the loop member
    // is still there to run it.
    void TearDown() override {
        view.reset();
        window.reset();
        platform::setAlertPresenter(nullptr);
        platform::UIAnimationService::shared().reset();
        platform::UIApplication::sharedApplication().resetForTesting();
        loop->runPending();
    }
    // A map over the whole window, shown and locating.
    void show(CGSize size = CGSizeMake(1024, 768)) {
        // The earlier map is taken out and released before the next one is made. Otherwise its
        // location managers would still run, and the started() counts in tests that loop over
        // cases would add up from case to case.
        if (view) view->removeFromSuperview();
        view.reset();
        window->setFrame(CGRectMake(0, 0, size.width, size.height));
        view = MakeZjyybSubView(window.get(), &host);
        // The frame has to be set before showing, because showing fits the view to the page it
        // lies on.
        view->setFrame(CGRectMake(0, 0, size.width, size.height));
        ShowZjyybSubView(*view);
    }
    // Touches the target's centre in window coordinates, so the tap takes the way a finger's would
    // instead of calling the action. A 50x30 button with its corner at 719,3 in the window is
    // touched at 744,18. A null target fails here, but the assertion leaves only this helper and
    // the calling test goes on.
    void tap(const platform::UIView* target) {
        ASSERT_TRUE(target);
        const CGRect f = target->convertRectToView(target->bounds(), nullptr);
        const CGPoint p = CGPointMake(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2);
        window->sendTouch(1, platform::UITouchPhaseBegan, p);
        window->sendTouch(1, platform::UITouchPhaseEnded, p);
    }
    // The one alert shown: untitled, the message and "确定", which closes it.
    void answerTheOneAlert(const std::string& message) {
        // Counts all alerts since the last clear(), so a test with several cases must clear the
        // recorder between them. The assertion returns from this helper only, which is why callers
        // wrap the call in ASSERT_NO_FATAL_FAILURE. Pressing the button does not remove the alert
        // from the record, so the count stays 1 afterwards.
        ASSERT_EQ(alerts.alerts().size(), 1u);
        const auto& shown = alerts.alerts().back().content;
        EXPECT_EQ(shown.title, "");
        EXPECT_EQ(shown.message, message);
        EXPECT_EQ(shown.buttons, std::vector<std::string>{"确定"});
        EXPECT_TRUE(alerts.pressLast(0));
    }
    // Cards are numbered from 1, nearest office first. Before the first position the three texts
    // are empty strings.
    std::vector<std::string> cardNames() const {
        std::vector<std::string> names;
        for (int i = 1; i <= 3; ++i) names.push_back(view->infoView->card(i)->businessSimpleNameLabel->text());
        return names;
    }
    // Which cards show their selected form, as "1", "3", "" …
    std::string selectedCards() const {
        // The digits come in ascending order, so "23" means that cards 2 and 3 are both selected.
        // Before any selection both background images of a card show, and that still counts as not
        // selected.
        std::string out;
        for (int i = 1; i <= 3; ++i)
            if (view->infoView->card(i)->isShownSelected()) out += std::to_string(i);
        return out;
    }
    // The map lists the user's own position among its annotations, so it is left out by identity.
    // The pointers are not owning: compare them or use them while the map or the branch list still
    // holds the annotations.
    std::vector<platform::MKAnnotation*> pins() const {
        std::vector<platform::MKAnnotation*> out;
        for (const auto& a : view->mapView->annotations())
            if (a != view->mapView->userLocation()) out.push_back(a.get());
        return out;
    }
    // Null when the map has no view for the annotation or when that view is not a pin, so callers
    // assert on the result first.
    platform::MKPinAnnotationView* pinFor(const platform::MKAnnotation* a) const {
        return dynamic_cast<platform::MKPinAnnotationView*>(view->mapView->viewForAnnotation(a));
    }

    // Declared first, so it is built before and destroyed after the members that may put work on
    // it.
    testsupport::ScopedVirtualRunLoop loop;
    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    // Location managers made while this lives take their answers from it. made() counts the
    // managers created so far and started() those running now.
    platform::ScriptedLocation script;
    platform::RecordingAlertPresenter alerts;
    std::shared_ptr<platform::UIWindow> window;
    // Declared before the view, which keeps a plain pointer to it as its delegate, so the host
    // outlives the map.
    CountingHost host;
    std::shared_ptr<ZjyybSubView> view;
};

}  // namespace

// Wide windows put the panel in a column on the left, narrow ones in a strip along the bottom, and
// the map fills the rest.
TEST_F(BranchMapTest, LayoutsFollowTheWidth) {
    struct Case {
        CGSize size;
        double buttons[4];
        const char* close;
        const char* panel;
        const char* map;
        const char* cards[3];
    };
    // The numbers of a case hang together. In the wide one the map starts at 199 and is 825 wide,
    // which makes 1024, while the 224 wide panel overlaps its left edge by 25. In the narrow one
    // the 739 high map and the 285 high panel make 1024, and three cards of 256 fill the width of
    // 768.
    const Case cases[] = {
        {{1024, 768}, {719, 779, 839, 904}, "984,0 38x35", "0,0 224x768", "199,0 825x768",
         {"0,0 199x184", "0,184 199x184", "0,368 199x184"}},
        {{768, 1024}, {485, 545, 605, 665}, "730,0 38x35", "0,739 768x285", "0,0 768x739",
         {"0,10 256x211", "256,10 256x140", "512,10 256x140"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.width);
        show(c.size);
        // The order must match the button columns of the cases and the titles below, since all
        // three are read with one index.
        const platform::UIButton* buttons[] = {view->leastButton.get(), view->letterButton.get(),
                                               view->littleButton.get(), view->nowButton.get()};
        const char* titles[] = {"最近", "较近", "较远", "当前"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(rectText(buttons[i]->frame()), rectText(CGRectMake(c.buttons[i], 3, 50, 30)));
            EXPECT_EQ(buttons[i]->currentTitle(), titles[i]);
        }
        EXPECT_EQ(rectText(view->closeWebViewBtn->frame()), c.close);
        EXPECT_EQ(rectText(view->infoView->frame()), c.panel);
        EXPECT_EQ(rectText(view->mapView->frame()), c.map);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(rectText(view->infoView->card(i + 1)->frame()), c.cards[i]);
        // The panel lies above the map and the buttons.
        EXPECT_EQ(view->subviews().back(), view->infoView);
        EXPECT_EQ(view->subviews().front(), view->mapView);
    }
}

TEST_F(BranchMapTest, AFixOrdersTheBundledBranchesFillsTheCardsAndSelectsTheNearest) {
    show();
    // One key for each bundled office. The ordering depends on this count, as the test with a
    // duplicate office shows.
    EXPECT_EQ(view->xmlKey.size(), 57u);
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"", "", ""}));
    script.fix(kHere.latitude, kHere.longitude);
    // The scripted position is delivered inside the call to fix(), so the cards can be read
    // without running the loop.
    EXPECT_EQ(cardNames(), (std::vector<std::string>(std::begin(kNearestNames), std::end(kNearestNames))));
    // Six entries for three offices. The nearest one's address stands at index 3, behind the first
    // three entries.
    ASSERT_EQ(view->myTempKeys.size(), 6u);
    EXPECT_EQ(view->infoView->card(1)->businessAddressLabel->text(), view->myTempKeys[3]);
    EXPECT_EQ(view->infoView->card(1)->businessTelphoneLabel->text(), "021-60001301");
    EXPECT_EQ(view->infoView->locArray.size(), 3u);
    EXPECT_EQ(view->infoView->disArray.size(), 3u);
    EXPECT_EQ(view->finalResult.size(), 3u);
    // A position places a pin for the nearest office alone. The other two are known in disArray
    // but get their pins when their buttons are tapped.
    ASSERT_EQ(pins().size(), 1u);
    EXPECT_EQ(pins()[0], view->infoView->disArray[0].get());
    EXPECT_EQ(selectedCards(), "1");
    EXPECT_FALSE(view->nowButton->isHidden());
    // The map centres on the nearest office, not on the user.
    EXPECT_EQ(view->mapView->region().center, view->infoView->locArray[0]->coordinate());
    EXPECT_TRUE(view->mapView->showsUserLocation());
    ASSERT_NE(view->curTarLocation, nullptr);
    EXPECT_EQ(view->curTarLocation->title(), "当前位置");
    EXPECT_EQ(view->curTarLocation->subtitle(), "这是您的当前位置");
    EXPECT_NEAR(view->curTarLocation->coordinate().latitude, kHere.latitude, 1e-6);
    EXPECT_TRUE(alerts.alerts().empty());
}

TEST_F(BranchMapTest, ButtonsSelectAPinAndACard) {
    show();
    script.fix(kHere.latitude, kHere.longitude);
    struct Row {
        const char* name;
        int annotation;  // index into disArray, -1 for the current position
        platform::MKPinAnnotationColor colour;
        const char* selected;
        bool highlighted;
    };
    // The order matters, as each row starts from the state the last one left. The selection goes
    // from card 1 to 2, to none for the current position, to 3 and back to 1, so each tap also
    // shows that the earlier selection is dropped.
    const Row rows[] = {
        {"较近", 1, platform::MKPinAnnotationColorPurple, "2", false},
        {"当前", -1, platform::MKPinAnnotationColorRed, "", false},
        {"较远", 2, platform::MKPinAnnotationColorPurple, "3", false},
        {"最近", 0, platform::MKPinAnnotationColorGreen, "1", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        platform::UIButton* button = r.annotation == 0   ? view->leastButton.get()
                                     : r.annotation == 1 ? view->letterButton.get()
                                     : r.annotation == 2 ? view->littleButton.get()
                                                         : view->nowButton.get();
        tap(button);
        // The cast gives both branches of the conditional one pointer type, as the current
        // position and the offices are held as different classes.
        const platform::MKAnnotation* expected =
            r.annotation < 0 ? static_cast<platform::MKAnnotation*>(view->curTarLocation.get())
                             : view->infoView->disArray[static_cast<std::size_t>(r.annotation)].get();
        const auto shown = pins();
        EXPECT_NE(std::find(shown.begin(), shown.end(), expected), shown.end());
        platform::MKPinAnnotationView* pin = pinFor(expected);
        ASSERT_NE(pin, nullptr);
        EXPECT_EQ(pin->pinColor, r.colour);
        EXPECT_EQ(pin->highlighted, r.highlighted);
        EXPECT_TRUE(pin->canShowCallout && pin->animatesDrop && pin->draggable && pin->selected);
        EXPECT_EQ(pin->reuseIdentifier(), r.annotation < 0 ? "当前位置" : expected->title());
        auto* star = dynamic_cast<platform::UIImageView*>(pin->leftCalloutAccessoryView.get());
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(rectText(star->frame()), "1,1 30x32");
        EXPECT_NE(star->image(), nullptr);
        EXPECT_EQ(selectedCards(), r.selected);
        EXPECT_EQ(view->mapView->region().center, expected->coordinate());
        EXPECT_TRUE(view->mapView->isZoomEnabled() && view->mapView->isScrollEnabled());
    }
    // The position placed the nearest pin and three taps added one each. The last tap, on the
    // nearest again, adds no fifth.
    EXPECT_EQ(pins().size(), 4u) << "pins stay until the next fix";
}

TEST_F(BranchMapTest, NearerThenFartherLeavesBothPinsUntilTheNextFix) {
    show();
    script.fix(kHere.latitude, kHere.longitude);
    tap(view->letterButton.get());
    tap(view->littleButton.get());
    const auto shown = pins();
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(std::find(shown.begin(), shown.end(), view->infoView->disArray[static_cast<std::size_t>(i)].get()),
                  shown.end());
    EXPECT_EQ(selectedCards(), "3");
    // 5 km north: the map is cleared and the new nearest selected.
    script.fix(kHere.latitude + 0.045, kHere.longitude);
    // The offset of 0.045 degrees of latitude is about 5 km, enough to change which office is
    // nearest. Three pins shrink to one, so the new position clears the map before it places its
    // own pin.
    ASSERT_EQ(pins().size(), 1u);
    EXPECT_EQ(pins()[0], view->infoView->disArray[0].get());
    EXPECT_EQ(selectedCards(), "1");
    EXPECT_NE(cardNames()[0], kNearestNames[0]);
}

TEST_F(BranchMapTest, FailuresShowTheirAlertAndChangeNothing) {
    struct Case {
        platform::CLError code;
        const char* message;
    };
    // The third code is given as a bare number and gets the same message as refused access, so
    // that message is not tied to the one denial code.
    const Case cases[] = {
        {platform::kCLErrorLocationUnknown, "无法定位到你的位置!请检查网络问题！"},
        {platform::kCLErrorDenied, "你的访问被拒绝！请检查是否开启定位服务！"},
        {static_cast<platform::CLError>(5), "你的访问被拒绝！请检查是否开启定位服务！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The recorder belongs to the fixture and outlives the loop's cases. Without this the
        // second case would find two alerts.
        alerts.clear();
        show();
        script.fail(c.code);
        ASSERT_NO_FATAL_FAILURE(answerTheOneAlert(c.message));
        EXPECT_TRUE(pins().empty());
        EXPECT_EQ(cardNames(), (std::vector<std::string>{"", "", ""}));
        // One manager runs here. The map's own joins after a successful position, which these
        // cases never get.
        EXPECT_EQ(script.started(), 1) << "the location manager goes on";
    }
}

// However the device's position fails to come, the map says so once: at
// once without a position source, at the bound for a source that stays
// silent, and refused access as refused; a fix before the bound fills the
// cards and no alert follows.
TEST_F(BranchMapTest, APositionThatDoesNotComeIsToldAndOneThatComesInTimeFillsTheCards) {
    constexpr double kBound = platform::CLLocationManager::kFirstAnswerSeconds;
    enum class Source { None, Silent, Refuses, Answers };
    struct Case {
        const char* name;
        Source source;
        double toldAt;        // seconds after showing; < 0: never told
        const char* message;  // of the one alert
    };
    const Case cases[] = {
        {"no position source", Source::None, 0, "无法定位到你的位置!请检查网络问题！"},
        {"a source silent past the bound", Source::Silent, kBound, "无法定位到你的位置!请检查网络问题！"},
        {"a source that refuses access", Source::Refuses, 2, "你的访问被拒绝！请检查是否开启定位服务！"},
        {"a source that answers before the bound", Source::Answers, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        std::optional<platform::ScriptedLocation> source;
        if (c.source == Source::None) {
            // Takes the fixture's source away. This and the emplace below must come before show(),
            // since the map starts locating as soon as it is shown.
            platform::setLocationSourceMaker(nullptr);
        } else {
            source.emplace();
        }
        show();
        // Delays count from now, just after showing, so they can be compared directly with the
        // bound.
        if (c.source == Source::Refuses) source->failAfter(2, platform::kCLErrorDenied);
        if (c.source == Source::Answers) source->fixAfter(kBound - 1, kHere.latitude, kHere.longitude);
        // A timed alert is pinned from both sides: none 0.1 s before the moment, one at it. The
        // other cases just run what is pending, which brings the alert at once without a source
        // and nothing yet for a source that answers later.
        if (c.toldAt > 0) {
            loop->advance(c.toldAt - 0.1);
            EXPECT_TRUE(alerts.alerts().empty()) << "nothing before " << c.toldAt << " s";
            loop->advance(0.1);
        } else {
            loop->runPending();
        }
        if (c.message) {
            ASSERT_NO_FATAL_FAILURE(answerTheOneAlert(c.message));
        }
        // Runs well past the bound. This is where the answering source delivers its position, and
        // where a second alert would turn up if the wait were not ended by the first answer or the
        // first alert.
        loop->advance(3 * kBound);
        EXPECT_EQ(alerts.alerts().size(), c.message ? 1u : 0u) << "told once at most";
        if (c.source == Source::Answers) {
            EXPECT_EQ(cardNames(), (std::vector<std::string>(std::begin(kNearestNames), std::end(kNearestNames))));
            EXPECT_EQ(pins().size(), 1u);
        } else {
            EXPECT_EQ(cardNames(), (std::vector<std::string>{"", "", ""}));
            EXPECT_TRUE(pins().empty());
        }
        EXPECT_FALSE(view->isHidden()) << "the map stays";
    }
}

TEST_F(BranchMapTest, APositionNearZeroDegreesHidesTheCurrentButton) {
    struct Case {
        double latitude, longitude;
        bool hidden;
    };
    // One coordinate close to zero is enough, on either side of it. A distance of 0.00001 degrees
    // still hides the button and 0.00002 no longer does, so the limit lies between them.
    const Case cases[] = {
        {0.000005, 121.47, true}, {31.23, -0.00001, true}, {-0.00001, 0.5, true},
        {0.00002, 10.0, false},   {31.23, 121.47, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.latitude) + "," + std::to_string(c.longitude));
        show();
        script.fix(c.latitude, c.longitude);
        // Makes sure the position was taken in and the offices were ordered. Otherwise the
        // button's state would say nothing about the coordinates.
        ASSERT_EQ(view->infoView->disArray.size(), 3u);
        EXPECT_EQ(view->nowButton->isHidden(), c.hidden);
    }
}

TEST_F(BranchMapTest, ADuplicateOfficeSwitchesTheOrderingOff) {
    const std::string shipped = testsupport::readFile(docs.bundle() + "BusinessDepInfo.xml");
    // A second bundle for this test, so the changed list does not touch the shipped one. It must
    // be written before show(), which reads the list.
    FreshDocuments own;
    // Department 2 repeats department 1's six key texts under another address.
    std::string text = shipped;
    const auto lineOf = [&](const std::string& name) {
        // The space after the name keeps department1 from matching department10. The length runs
        // up to the line break and leaves it out, so a line can be swapped without joining it to
        // the next.
        const std::size_t at = text.find("<" + name + " ");
        return std::make_pair(at, text.find('\n', at) - at);
    };
    auto [first, firstLength] = lineOf("department1");
    std::string twin = text.substr(first, firstLength);
    // Position 1 skips the opening bracket, so just the element's name is exchanged.
    twin.replace(1, std::string("department1").size(), "department2");
    // The search text is 9 characters long, so this points just behind the opening quote.
    // Replacing zero characters inserts there, which makes the address differ while the key texts
    // stay equal.
    twin.replace(twin.find("address=\"") + 9, 0, "另");
    auto [second, secondLength] = lineOf("department2");
    text.replace(second, secondLength, twin);
    testsupport::writeFile(own.bundle() + "BusinessDepInfo.xml", text);
    show();
    // The file still lists 57 departments, but two of them now share a key and count once.
    EXPECT_EQ(view->xmlKey.size(), 56u);
    script.fix(kHere.latitude, kHere.longitude);
    // With 56 keys the position is not used for ordering: no pin, no ordered keys and empty cards.
    EXPECT_TRUE(pins().empty());
    EXPECT_TRUE(view->myTempKeys.empty());
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"", "", ""}));
}

TEST_F(BranchMapTest, CardsSelectByNumberAndShortListsEmptyTheArrays) {
    show();
    script.fix(kHere.latitude, kHere.longitude);
    struct Case {
        int card;
        bool flag;
        const char* before;
        const char* after;
    };
    // Numbers 1 to 3 switch that card alone and leave the others, so selecting 3 after 2 gives
    // "23". Number 4 clears all three whatever the flag, and 0 and 5 are ignored. To show a single
    // card, the selection has to be cleared first. The cases run as a chain, each starting from
    // the state the last one left.
    const Case cases[] = {
        {0, true, "1", "1"},  {5, true, "1", "1"},  {4, false, "1", ""}, {2, true, "", "2"},
        {3, true, "2", "23"}, {4, true, "23", ""},  {1, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.card) + (c.flag ? " yes" : " no"));
        ASSERT_EQ(selectedCards(), c.before);
        view->infoView->setSelect(c.card, c.flag);
        EXPECT_EQ(selectedCards(), c.after);
    }
    // The values turn red when selected and brown otherwise.
    view->infoView->setSelect(1, true);
    EXPECT_EQ(view->infoView->card(1)->businessSimpleNameLabel->textColor(), platform::UIColor::redColor());
    EXPECT_NE(view->infoView->card(2)->businessSimpleNameLabel->textColor(), platform::UIColor::redColor());

    const std::vector<std::string> names = cardNames();
    // Four entries instead of six are too few for three offices. The lists behind the pins are
    // emptied, but the labels are not rewritten.
    view->infoView->setYYBData({"a|b|c|d|e|f", "x", "y", "addr"});
    EXPECT_TRUE(view->infoView->locArray.empty());
    EXPECT_TRUE(view->infoView->disArray.empty());
    EXPECT_EQ(cardNames(), names) << "the card texts stay";
    const std::size_t before = pins().size();
    tap(view->letterButton.get());
    EXPECT_EQ(pins().size(), before) << "the buttons do nothing without three branches";
}

// Without a position there are no offices to point at, so all four buttons must cope with empty
// lists and a missing current position.
TEST_F(BranchMapTest, TapsBeforeTheFirstFixChangeNothing) {
    show();
    for (platform::UIButton* b : {view->leastButton.get(), view->letterButton.get(), view->littleButton.get(),
                                  view->nowButton.get()})
        tap(b);
    EXPECT_TRUE(pins().empty());
    EXPECT_EQ(selectedCards(), "");
    EXPECT_FALSE(view->infoView->card(1)->backgroundImage->isHidden()) << "both forms show before any selection";
    EXPECT_FALSE(view->infoView->card(1)->backgroundImageSelect->isHidden());
}

TEST_F(BranchMapTest, TheCloseButtonTellsTheHostWhenItListens) {
    show();
    tap(view->closeWebViewBtn.get());
    EXPECT_EQ(host.quits, 1);
    EXPECT_TRUE(view->isHidden());
    QuietHost quiet;
    view->delegate = &quiet;
    // The counting host has hidden the map, and it must be visible again for the next tap to reach
    // the button and for the check after it to mean anything.
    view->setHidden(false);
    tap(view->closeWebViewBtn.get());
    EXPECT_FALSE(view->isHidden());
    // Without a delegate the tap must do nothing. Clearing it also matters because quiet ends with
    // this test body, before the fixture releases the map.
    view->delegate = nullptr;
    tap(view->closeWebViewBtn.get());
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(host.quits, 1);
}

// Closed, the map hears nothing: fixes and failures that come later leave
// the cards, the pins and the position as they were and show no alert, and
// no source of it runs. Shown again, it locates as at first.
TEST_F(BranchMapTest, AClosedMapHearsNoAnswerAndReopenedLocatesAgain) {
    constexpr double kBound = platform::CLLocationManager::kFirstAnswerSeconds;
    enum class Close { CloseButton, TakenOut };
    struct Case {
        const char* name;
        Close close;
    };
    // The map can end in two ways: its host hides it, or it is removed from its parent while the
    // test still holds it. Both must stop the locating.
    const Case cases[] = {{"its close button", Close::CloseButton}, {"taken out of its host", Close::TakenOut}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        show();
        script.fix(kHere.latitude, kHere.longitude);
        ASSERT_EQ(cardNames(), (std::vector<std::string>(std::begin(kNearestNames), std::end(kNearestNames))));
        // 5 km north, and a refusal, both after the close.
        script.fixAfter(5, kHere.latitude + 0.045, kHere.longitude);
        script.failAfter(6, platform::kCLErrorDenied);
        // Stops 3 s short of the first scheduled answer, so the close falls between asking and
        // answering.
        loop->advance(2);
        // Showing starts the view's manager. The map's own starts with the first position, when
        // the user's location is switched on, so both have to be stopped by a close.
        ASSERT_EQ(script.started(), 2) << "the view's manager and the map's";
        // Copies, taken before the close, to compare with what the map holds after the late
        // answers.
        const std::vector<std::string> keys = view->myTempKeys;
        const std::vector<platform::MKAnnotation*> pinsBefore = pins();
        const CLLocationCoordinate2D here = view->curTarLocation->coordinate();
        if (c.close == Close::CloseButton) {
            tap(view->closeWebViewBtn.get());
            ASSERT_TRUE(view->isHidden());
        } else {
            view->removeFromSuperview();
        }
        EXPECT_EQ(script.started(), 0) << "nothing of the map locates";
        // Lets the scheduled answers fall due, and then a position and a failure are sent
        // directly. The wait also shows that no alert about a missing position is left over from
        // before the close.
        loop->advance(3 * kBound);
        script.fix(kHere.latitude - 0.045, kHere.longitude);
        script.fail(platform::kCLErrorLocationUnknown);
        EXPECT_TRUE(alerts.alerts().empty());
        EXPECT_EQ(cardNames(), (std::vector<std::string>(std::begin(kNearestNames), std::end(kNearestNames))));
        EXPECT_EQ(view->myTempKeys, keys);
        EXPECT_EQ(pins(), pinsBefore);
        EXPECT_EQ(view->curTarLocation->coordinate(), here);

        // Only the removed map needs a parent again. The hidden one never left the window.
        if (c.close == Close::TakenOut) window->addSubview(view);
        ShowZjyybSubView(*view);
        // Just the view's manager runs at first, as on the first showing.
        EXPECT_EQ(script.started(), 1);
        // The wait for a first answer counts anew from the reopening, so the alert comes exactly
        // one bound later.
        loop->advance(kBound - 0.1);
        EXPECT_TRUE(alerts.alerts().empty()) << "nothing before " << kBound << " s";
        loop->advance(0.1);
        ASSERT_NO_FATAL_FAILURE(answerTheOneAlert(ZjyybSubView::kUnknownMessage));
        // A position that comes after the alert is still used, so giving up the wait does not stop
        // the locating.
        script.fix(kHere.latitude + 0.045, kHere.longitude);
        EXPECT_NE(view->myTempKeys, keys) << "a fix after reopening orders the branches anew";
        EXPECT_NE(cardNames()[0], kNearestNames[0]);
    }
}

TEST_F(BranchMapTest, ScriptedFixesOnTheVirtualClock) {
    show();
    EXPECT_EQ(script.made(), 1);
    script.fixAfter(5, kHere.latitude, kHere.longitude);
    // 600 m on: within the distance filter, no new ordering.
    script.fixAfter(10, kHere.latitude + 0.0054, kHere.longitude);
    // 5 km on from the first.
    script.fixAfter(15, kHere.latitude + 0.045, kHere.longitude);
    // Stops just before the first position at 5 s, then steps onto it, to show that it arrives
    // neither early nor late.
    loop->advance(4.9);
    EXPECT_TRUE(pins().empty());
    loop->advance(0.1);
    ASSERT_EQ(pins().size(), 1u);
    const auto firstNearest = view->myTempKeys;
    // The extra pin is a marker. Had the 600 m step got through to the view, the map would have
    // been cleared and one pin would be left instead of two.
    tap(view->letterButton.get());
    loop->advance(5);
    EXPECT_EQ(view->myTempKeys, firstNearest);
    EXPECT_EQ(pins().size(), 2u) << "no fix came through, nothing was cleared";
    loop->advance(5);
    // The third position lies about 5 km from the first, beyond the distance filter, so the
    // offices are ordered again and the marker pin goes.
    EXPECT_NE(view->myTempKeys, firstNearest);
    ASSERT_EQ(pins().size(), 1u);
    // The map hears the fix after the view (its manager came later), so the
    // current position is still the earlier one.
    EXPECT_NEAR(view->curTarLocation->coordinate().latitude, kHere.latitude + 0.0054, 1e-6);
    // Showing the view again locates anew with a new manager; the old one stops.
    const int before = script.made();
    // The view's manager is replaced while the map's is kept, so made() rises by one and two
    // managers still run.
    ShowZjyybSubView(*view);
    EXPECT_EQ(script.made(), before + 1);
    EXPECT_EQ(script.started(), 2) << "the view's new manager and the map's";
}

TEST_F(BranchMapTest, PicturesOfTheMapWithThreePinsAndTheCards) {
    for (CGSize size : {CGSizeMake(1024, 768), CGSizeMake(768, 1024)}) {
        SCOPED_TRACE(size.width);
        show(size);
        // The position gives the first pin and the two taps give the others. The third office is
        // tapped last, so its card is the one drawn in red further down.
        script.fix(kHere.latitude, kHere.longitude);
        tap(view->letterButton.get());
        tap(view->littleButton.get());
        ASSERT_EQ(pins().size(), 3u);
        // Every pin lies inside the map at the closest zoom.
        for (const platform::MKAnnotation* a : pins()) {
            // Taken in the map's own coordinates to compare with its bounds. Further down the same
            // point is taken in the view's, because the picture shows the whole view; in the wide
            // layout the two differ by 199 across.
            const CGPoint p = view->mapView->convertCoordinateToPointToView(a->coordinate(), view->mapView.get());
            EXPECT_TRUE(CGRectContainsPoint(view->mapView->bounds(), p)) << a->title();
        }
        const QImage picture = platform::grabView(view.get());
        // One pixel for each point, so view coordinates can be used directly on the picture.
        EXPECT_EQ(picture.width(), static_cast<int>(size.width));
        testsupport::saveScreenshot(picture, size.width > size.height ? "branch_map_wide.png" : "branch_map_narrow.png");
        // Each pin's head in its colour where its office lies: green for the
        // nearest, purple for the other two; its callout's white above it.
        for (const platform::MKAnnotation* a : pins()) {
            SCOPED_TRACE(a->title());
            const CGPoint tip = view->mapView->convertCoordinateToPointToView(a->coordinate(), view.get());
            // The nearest office's pin is told from the others by its title.
            const QColor head = a->title() == "最近营业部" ? QColor(46, 170, 60) : QColor(150, 60, 190);
            // A box of 10 by 10 around a point 23 above the tip. More than 20 of its 100 pixels
            // must come close to the head's colour, which leaves room for shading and smoothed
            // edges.
            EXPECT_GT(testsupport::pixelsLike(picture, CGRectMake(tip.x - 5, tip.y - 28, 10, 10), head, 40), 20)
                << "the head over " << tip.x << "," << tip.y;
            // The box holds 4800 pixels, and more than 2000 must be nearly white. The callout's
            // text and star may take up the rest.
            EXPECT_GT(testsupport::pixelsLike(picture, CGRectMake(tip.x - 60, tip.y - 80, 120, 40), Qt::white, 20), 2000)
                << "the callout";
        }
        // The cards: each office's name written, the chosen third one in red.
        for (int i = 1; i <= 3; ++i) {
            SCOPED_TRACE(i);
            const platform::UILabel* name = view->infoView->card(i)->businessSimpleNameLabel.get();
            const CGRect place = name->convertRectToView(name->bounds(), view.get());
            const int red = testsupport::pixelsLike(picture, place, QColor(230, 0, 0), 60);
            // The label's top left corner serves as the background colour. Pixels that differ
            // clearly from it count as writing, whatever colour the text has.
            EXPECT_GT(testsupport::pixelsUnlike(picture, place, testsupport::colourAt(picture, CGPointMake(place.origin.x, place.origin.y)), 48), 60)
                << "the name at " << rectText(place);
            if (i == 3) {
                EXPECT_GT(red, 40) << "the chosen card's name";
            } else {
                EXPECT_EQ(red, 0);
            }
        }
    }
}

namespace {

// Records the requests; answers the next one as told.
class OffsetHttp : public platform::HttpClient {
public:
    platform::HttpRequestId startPost(const std::string&, const platform::HttpHeaderFields&, std::string, double,
                                      std::size_t, Completion) override {
        // No request is started, which the id 0 says. The completion is not called.
        return 0;
    }
    platform::HttpRequestId startGet(const std::string& url, double, std::size_t, Completion completion) override {
        // The address is recorded before it is judged, so refused ones appear in the list too.
        urls.push_back(url);
        // An address that does not begin with "http" gets id 0 and no completion, so the caller
        // has to report the failure itself.
        if (url.rfind("http", 0) != 0) return 0;
        // Answers before startGet returns, so a caller here gets its result before it knows the
        // request's id.
        completion(answer);
        // The address is already in the list, so ids start at 1 and never clash with the 0 for a
        // refusal.
        return static_cast<platform::HttpRequestId>(urls.size());
    }
    void cancel(platform::HttpRequestId) override {}
    std::vector<std::string> urls;
    // Stays in force until it is replaced, so a test sets it before each call that should get a
    // different answer.
    platform::HttpResponse answer;
};

}  // namespace

TEST_F(BranchMapTest, OperationsNoControlCalls) {
    show();
    script.fix(kHere.latitude, kHere.longitude);
    // Zooming keeps the centre; in stops at the closest zoom, out widens.
    const platform::MKCoordinateRegion before = view->mapView->region();
    // One step out multiplies the span by 1.3. The step in that follows ends at the smallest span
    // the map allows.
    view->doZoomOut(nullptr);
    EXPECT_EQ(view->mapView->region().center, before.center);
    EXPECT_NEAR(view->mapView->region().span.latitudeDelta, before.span.latitudeDelta * 1.3, 1e-9);
    view->doZoomIn(nullptr);
    EXPECT_NEAR(view->mapView->region().span.latitudeDelta, platform::MKMapView::kMinimumSpanDegrees, 1e-9);

    view->fiveResultPressed(nullptr);
    ASSERT_NE(alerts.last(), nullptr);
    EXPECT_EQ(alerts.last()->content.title, "提示信息");
    EXPECT_EQ(alerts.last()->content.message, "由于经纬度时时在变化!");
    EXPECT_EQ(alerts.last()->content.buttons, std::vector<std::string>{"确定"});

    // An empty name and a path that leads up out of its folder both count as not there.
    EXPECT_FALSE(ZjyybSubView::isExistLocalFile(""));
    EXPECT_FALSE(ZjyybSubView::isExistLocalFile("../secret"));

    OffsetHttp http;
    platform::setHttpClient(&http);
    std::vector<std::optional<std::string>> answers;
    // Keeps the answers in the order of the calls. It holds a reference to a local list, which
    // works because each answer has come by the time the call returns.
    auto record = [&](std::optional<std::string> answer) { answers.push_back(std::move(answer)); };
    ZjyybSubView::correctLatAndLon(kHere.latitude, kHere.longitude, record);  // no address set
    ZjyybSubView::correctLatAndLonAt("", 1, 2, record);
    http.answer = platform::HttpResponse{true, 200, "31.2284,121.4782", ""};
    // The body of a successful answer is handed on unchanged, as text and not as parsed numbers.
    ZjyybSubView::correctLatAndLonAt("http://offset.example", 31.5, -121.25, record);
    http.answer = platform::HttpResponse{false, 502, "", "HTTP 502"};
    ZjyybSubView::correctLatAndLonAt("http://offset.example", 1, 2, record);
    ZjyybSubView::correctLatAndLonAt("file:///etc", 1, 2, record);
    // The client is a local object, so the global pointer to it is cleared before the test ends.
    platform::setHttpClient(nullptr);
    // Five calls leave three addresses, as the two without a server address never reach the
    // client. Coordinates are written with six decimals and keep their sign.
    EXPECT_EQ(http.urls, (std::vector<std::string>{"http://offset.example/goffset/goffset1.php?lat=31.500000&lon=-121.250000",
                                                  "http://offset.example/goffset/goffset1.php?lat=1.000000&lon=2.000000",
                                                  "file:///etc/goffset/goffset1.php?lat=1.000000&lon=2.000000"}));
    // Each call is answered exactly once. A missing address, a failed response and a refused start
    // all come back as an empty optional.
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt, "31.2284,121.4782",
                                                                 std::nullopt, std::nullopt}));
}

// Shown on a page shorter than the map's rectangle (the home page's map
// reaches 755 points down, the page ends at the tab bar, 706), the map ends
// where the page does, so that its bottom edge with the longitude labels
// and the scale is seen; on a page with room it keeps its rectangle.
TEST_F(BranchMapTest, ShownTheMapEndsWhereItsPageDoes) {
    struct Case {
        double pageHeight;
        const char* frame;
        const char* map;
    };
    // The view starts at 100 and is 655 high. A page of 706 leaves 606 points, so view and map
    // shrink to that; a page of 768 leaves 668, and the 655 are kept.
    const Case cases[] = {
        {706, "0,100 1024x606", "199,0 825x606"},
        {768, "0,100 1024x655", "199,0 825x655"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageHeight);
        auto page = platform::New<platform::UIView>(CGRectMake(0, 0, 1024, c.pageHeight));
        window->addSubview(page);
        auto shown = MakeZjyybSubView(page.get(), &host);
        shown->setFrame(CGRectMake(0, 100, 1024, 655));
        // The fitting happens here and not in setFrame, so the frames are read after this call.
        ShowZjyybSubView(*shown);
        EXPECT_EQ(testsupport::rectText(shown->frame()), c.frame);
        EXPECT_EQ(testsupport::rectText(shown->mapView->frame()), c.map);
        // Taken out so that its locating stops and the next case starts with an empty window.
        shown->removeFromSuperview();
        page->removeFromSuperview();
    }
}
