// The kit's map view: regions widened to the closest zoom and to the view's
// proportions, annotations with the delegate's views or the defaults, reuse
// of removed views, selection by a tap on a pin, dragging and the wheel, and
// the user location from the platform's last fix and the map's own manager.
#include "UITestSupport.h"
#include "platform/ScriptedLocation.h"
#include "platform/ui/MKMapView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::CLLocationCoordinate2D;
using platform::MKMapView;

namespace {

class Place : public platform::MKAnnotation {
public:
    Place(double latitude, double longitude, std::string name) : m_where{latitude, longitude}, m_name(std::move(name)) {}
    CLLocationCoordinate2D coordinate() const override { return m_where; }
    std::string title() const override { return m_name; }

private:
    CLLocationCoordinate2D m_where;
    std::string m_name;
};

class RecordingMapDelegate : public platform::MKMapViewDelegate {
public:
    std::shared_ptr<platform::MKAnnotationView> mapViewViewForAnnotation(
        MKMapView* map, const std::shared_ptr<platform::MKAnnotation>& annotation) override {
        asked.push_back(annotation->title());
        if (annotation->title() != "purple") return nullptr;
        if (auto reused = map->dequeueReusableAnnotationViewWithIdentifier("purple")) return reused;
        auto pin = std::make_shared<platform::MKPinAnnotationView>(annotation, "purple");
        pin->pinColor = platform::MKPinAnnotationColorPurple;
        ++made;
        return pin;
    }
    void mapViewDidAddAnnotationViews(MKMapView*, const std::vector<std::shared_ptr<platform::MKAnnotationView>>& views) override {
        added += static_cast<int>(views.size());
    }
    std::vector<std::string> asked;
    int made = 0;
    int added = 0;
};

class MapViewTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        map = platform::New<MKMapView>(CGRectMake(100, 0, 800, 600));
        map->setDelegate(&delegate);
        window->addSubview(map);
        map->setRegion(platform::MKCoordinateRegionMake({31.0, 121.0}, platform::MKCoordinateSpanMake(0.1, 0.1)), false);
    }
    RecordingMapDelegate delegate;
    std::shared_ptr<MKMapView> map;
};

}  // namespace

TEST_F(MapViewTest, RegionsAreWidenedToTheClosestZoomAndTheViewsProportions) {
    struct Case {
        const char* name;
        double latitudeSpan, longitudeSpan;
        double shownLatitudeSpan;
    };
    const Case cases[] = {
        {"a tiny span: the closest zoom", 0.000001, 0.000001, MKMapView::kMinimumSpanDegrees},
        {"wide in longitude: latitude follows the proportions", 0.1, 1.0, 1.0 * 0.857167 * 600 / 800},
        {"tall in latitude", 0.5, 0.01, 0.5},
        {"larger than the globe", 1000, 1000, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->setRegion(platform::MKCoordinateRegionMake({31.0, 121.0}, platform::MKCoordinateSpanMake(c.latitudeSpan, c.longitudeSpan)), true);
        const platform::MKCoordinateRegion shown = map->region();
        EXPECT_EQ(shown.center, (CLLocationCoordinate2D{31.0, 121.0}));
        EXPECT_NEAR(shown.span.latitudeDelta, c.shownLatitudeSpan, c.shownLatitudeSpan * 1e-3);
        EXPECT_NEAR(shown.span.longitudeDelta * 0.857167 / shown.span.latitudeDelta, 800.0 / 600, 1e-3);
    }
    // A centre off the globe is refused.
    map->setRegion(platform::MKCoordinateRegionMake({95, 0}, platform::MKCoordinateSpanMake(1, 1)), false);
    EXPECT_EQ(map->region().center, (CLLocationCoordinate2D{31.0, 121.0}));
}

TEST_F(MapViewTest, AnnotationsGetTheDelegatesViewsOrTheDefaultsAndRemovedViewsAreReused) {
    auto purple = std::make_shared<Place>(31.0, 121.0, "purple");
    auto plain = std::make_shared<Place>(31.01, 121.01, "plain");
    map->addAnnotation(purple);
    map->addAnnotation(plain);
    map->addAnnotation(purple);
    EXPECT_EQ(map->annotations().size(), 2u) << "an annotation is held once";
    EXPECT_EQ(delegate.asked, (std::vector<std::string>{"purple", "plain"}));
    EXPECT_EQ(delegate.added, 2);
    auto* pin = dynamic_cast<platform::MKPinAnnotationView*>(map->viewForAnnotation(purple.get()));
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->pinColor, platform::MKPinAnnotationColorPurple);
    auto* fallback = dynamic_cast<platform::MKPinAnnotationView*>(map->viewForAnnotation(plain.get()));
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->pinColor, platform::MKPinAnnotationColorRed);
    EXPECT_TRUE(fallback->canShowCallout);

    map->removeAnnotations(map->annotations());
    EXPECT_TRUE(map->annotations().empty());
    auto again = std::make_shared<Place>(31.02, 121.0, "purple");
    map->addAnnotation(again);
    EXPECT_EQ(delegate.made, 1) << "the removed purple view came back from the reuse queue";
    EXPECT_EQ(map->viewForAnnotation(again.get())->annotation, again);
}

TEST_F(MapViewTest, ATapOnAPinSelectsItAndATapBesideClearsTheSelection) {
    auto a = std::make_shared<Place>(31.0, 121.0, "a");
    auto b = std::make_shared<Place>(31.01, 121.01, "b");
    map->addAnnotations({a, b});
    const CGPoint tipB = map->convertCoordinateToPointToView(b->coordinate(), nullptr);
    tap(CGPointMake(tipB.x, tipB.y - 20));
    EXPECT_TRUE(map->viewForAnnotation(b.get())->selected);
    EXPECT_FALSE(map->viewForAnnotation(a.get())->selected);
    tap(CGPointMake(tipB.x + 150, tipB.y + 150));
    EXPECT_FALSE(map->viewForAnnotation(b.get())->selected);
    // Coordinates and points convert both ways.
    const CLLocationCoordinate2D back = map->convertPointToCoordinateFromView(tipB, nullptr);
    EXPECT_NEAR(back.latitude, 31.01, 1e-9);
    EXPECT_NEAR(back.longitude, 121.01, 1e-9);
}

TEST_F(MapViewTest, DraggingMovesTheMapOnlyWhenScrollingIsOn) {
    struct Case {
        bool scroll;
        bool moves;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.scroll);
        map->setRegion(platform::MKCoordinateRegionMake({31.0, 121.0}, platform::MKCoordinateSpanMake(0.1, 0.1)), false);
        map->setScrollEnabled(c.scroll);
        drag(CGPointMake(500, 300), CGPointMake(400, 200));
        const CLLocationCoordinate2D centre = map->region().center;
        EXPECT_EQ(centre.longitude > 121.0 && centre.latitude < 31.0, c.moves);
        EXPECT_EQ(centre == (CLLocationCoordinate2D{31.0, 121.0}), !c.moves);
    }
}

TEST_F(MapViewTest, TheUserLocationStartsFromTheLastFixAndFollowsTheMapsOwnManager) {
    platform::ScriptedLocation script;
    EXPECT_TRUE(map->userLocation()->location() == std::nullopt);
    platform::CLLocationManager other;
    other.startUpdatingLocation();
    script.fix(30.5, 120.5);
    map->setShowsUserLocation(true);
    ASSERT_TRUE(map->userLocation()->location());
    EXPECT_EQ(map->userLocation()->coordinate(), (CLLocationCoordinate2D{30.5, 120.5}));
    EXPECT_EQ(delegate.asked, std::vector<std::string>{""}) << "the delegate is asked for the user location's view";
    ASSERT_EQ(map->annotations().size(), 1u);
    map->removeAnnotations(map->annotations());
    EXPECT_EQ(map->annotations().size(), 1u) << "the user location stays";
    script.fix(30.6, 120.6);
    EXPECT_EQ(map->userLocation()->coordinate(), (CLLocationCoordinate2D{30.6, 120.6}));
    map->setShowsUserLocation(false);
    EXPECT_TRUE(map->annotations().empty());
    EXPECT_EQ(script.started(), 1) << "only the other manager";
}

// A callout's texts get room for their whole width wherever the pin falls,
// fractions of a point included, and the box stays centred over the tip; a
// text wider than the widest callout gets what that callout holds.
TEST(MapCalloutTest, TheTextsRoomHoldsTheirWidthWhereverThePinFalls) {
    constexpr double kAccessory = 38;  // the branch map's star and its padding
    for (const double width : {156.3, 240.97, 316.0, 1.0 / 3}) {
        for (int step = 0; step < 40; ++step) {
            const CGPoint tip = CGPointMake(412.0 + step * 0.0371, 447.3 + step * 0.013);
            SCOPED_TRACE(testing::Message() << width << " at " << tip.x);
            const platform::MKCalloutLayout layout = platform::MKCalloutLayoutFor(tip, width, kAccessory);
            EXPECT_GE(layout.text.size.width, width);
            EXPECT_NEAR(CGRectGetMidX(layout.box), tip.x, 1e-9);
            EXPECT_LT(CGRectGetMaxY(layout.box), tip.y) << "above the pin";
            EXPECT_TRUE(CGRectContainsRect(layout.box, layout.text));
            EXPECT_GE(layout.text.origin.x, layout.box.origin.x + kAccessory);
        }
    }
    const platform::MKCalloutLayout widest = platform::MKCalloutLayoutFor(CGPointMake(500, 500), 2000, kAccessory);
    EXPECT_EQ(widest.box.size.width, 420);
    EXPECT_TRUE(CGRectContainsRect(widest.box, widest.text));
}

// The grid's degree labels stay whole inside the map: a longitude too near
// the right edge is labelled left of its line, a latitude too near the top
// below its line, and where meridians stand closer than their labels are
// wide (away from the equator) a label that would meet the one before is
// left out. The map where it starts without a position (0°, 0°, one degree)
// at 825 × 655 puts its 0.6° meridian 20 points from the right edge; the
// second region puts the 0.4° parallel 3 points under the top.
TEST_F(MapViewTest, TheGridsLabelsStayWholeInsideTheMap) {
    struct Case {
        const char* name;
        CGSize size;
        bool setRegion;
        platform::MKCoordinateRegion region;
        int labels;  // latitudes and longitudes; 0: at least 4
    };
    const Case cases[] = {
        {"where it starts, without a position", CGSizeMake(825, 655), false, {}, 5 + 7},
        {"a parallel just under the top", CGSizeMake(825, 606), true,
         platform::MKCoordinateRegionMake({-0.095, 0.0}, platform::MKCoordinateSpanMake(1.0, 1.0)), 5 + 7},
        {"a branch's street, at 31°", CGSizeMake(825, 606), true,
         platform::MKCoordinateRegionMake({31.2304, 121.4737}, platform::MKCoordinateSpanMake(0.05, 0.05)), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shown = platform::New<MKMapView>(CGRectMake(0, 0, c.size.width, c.size.height));
        window->addSubview(shown);
        if (c.setRegion) shown->setRegion(c.region, false);
        const CGRect edges = shown->convertRectToView(shown->bounds(), nullptr);
        const std::vector<uitest::ShownDrawing> texts = uitest::drawnTexts(shown.get());
        int degrees = 0;
        for (const uitest::ShownDrawing& t : texts) {
            EXPECT_TRUE(uitest::insideWithSlack(edges, t.rect)) << "\"" << t.drawn.text << "\" at " << testsupport::rectText(t.rect);
            if (t.drawn.text.find("°") != std::string::npos) ++degrees;
        }
        if (c.labels) {
            EXPECT_EQ(degrees, c.labels);
        } else {
            EXPECT_GE(degrees, 4);
        }
        EXPECT_EQ(uitest::cutLabels(shown.get()), std::vector<std::string>{});
        shown->removeFromSuperview();
    }
}
