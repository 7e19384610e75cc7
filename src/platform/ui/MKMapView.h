#pragma once
// The map view of the UI kit: a painted map without tiles (a plain ground
// with a grid of degrees and a scale), centred on its region, with
// annotations drawn as pins and callouts, and the device's position as a
// blue dot while it shows the user location.
//
// Annotation views are records the map draws, not subviews; the map asks its
// delegate for one when an annotation is added (nullptr gives the default: a
// red pin with a callout, or the blue dot of the user location), keeps views
// of removed annotations for reuse under their identifiers, and tells the
// delegate of the views it added. Region changes take effect at once, also
// when asked to animate; a span below the closest zoom is widened to it.
// A tap on a pin selects it (and shows its callout), a tap beside the pins
// clears the selection; with scrolling enabled a drag moves the map, with
// zooming enabled the wheel zooms.
#include "platform/Location.h"
#include "platform/ui/UIView.h"
#include "platform/ui/Weak.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct MKCoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
    friend bool operator==(const MKCoordinateSpan&, const MKCoordinateSpan&) = default;
};

struct MKCoordinateRegion {
    CLLocationCoordinate2D center;
    MKCoordinateSpan span;
    friend bool operator==(const MKCoordinateRegion&, const MKCoordinateRegion&) = default;
};

inline MKCoordinateSpan MKCoordinateSpanMake(double latitudeDelta, double longitudeDelta) {
    return MKCoordinateSpan{latitudeDelta, longitudeDelta};
}

inline MKCoordinateRegion MKCoordinateRegionMake(CLLocationCoordinate2D center, MKCoordinateSpan span) {
    return MKCoordinateRegion{center, span};
}

// The annotation protocol: a coordinate with an optional title and subtitle.
class MKAnnotation : public virtual Trackable {
public:
    virtual CLLocationCoordinate2D coordinate() const = 0;
    virtual std::string title() const { return {}; }
    virtual std::string subtitle() const { return {}; }
};

// The device's position as the map knows it (none until its first fix).
class MKUserLocation : public MKAnnotation {
public:
    CLLocationCoordinate2D coordinate() const override;
    const std::optional<CLLocation>& location() const { return m_location; }

private:
    friend class MKMapView;
    std::optional<CLLocation> m_location;
};

enum MKPinAnnotationColor : int {
    MKPinAnnotationColorRed = 0,
    MKPinAnnotationColorGreen = 1,
    MKPinAnnotationColorPurple = 2,
};

class MKAnnotationView {
public:
    MKAnnotationView(std::shared_ptr<MKAnnotation> annotation, std::string reuseIdentifier);
    virtual ~MKAnnotationView() = default;

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }

    std::shared_ptr<MKAnnotation> annotation;
    bool canShowCallout = false;
    bool draggable = false;
    bool selected = false;
    bool highlighted = false;
    // Drawn at the left of the callout at its own size (an image view shows its image).
    std::shared_ptr<UIView> leftCalloutAccessoryView;

private:
    std::string m_reuseIdentifier;
};

class MKPinAnnotationView : public MKAnnotationView {
public:
    using MKAnnotationView::MKAnnotationView;
    MKPinAnnotationColor pinColor = MKPinAnnotationColorRed;
    bool animatesDrop = false;
};

// Where a selected pin's callout goes: its box, centred above the pin's tip,
// and the room of its title and subtitle right of the accessory (whose width,
// padding included, is given; 0 without one). The room holds texts of the
// given width wherever the tip falls, up to the widest callout.
struct MKCalloutLayout {
    CGRect box;
    CGRect text;
};
MKCalloutLayout MKCalloutLayoutFor(CGPoint tip, double textWidth, double accessoryWidth);

class MKMapView;

class MKMapViewDelegate : public virtual Trackable {
public:
    // mapView:viewForAnnotation:; nullptr for the map's default view.
    virtual std::shared_ptr<MKAnnotationView> mapViewViewForAnnotation(MKMapView* mapView,
                                                                       const std::shared_ptr<MKAnnotation>& annotation) {
        (void)mapView;
        (void)annotation;
        return nullptr;
    }
    // mapView:didAddAnnotationViews:
    virtual void mapViewDidAddAnnotationViews(MKMapView* mapView,
                                              const std::vector<std::shared_ptr<MKAnnotationView>>& views) {
        (void)mapView;
        (void)views;
    }
};

class MKMapView : public UIView, private CLLocationManagerDelegate {
public:
    // The closest zoom: the smallest latitude span the map shows, in degrees.
    static constexpr double kMinimumSpanDegrees = 0.04;

    MKMapView();
    ~MKMapView() override;

    void setDelegate(MKMapViewDelegate* mapDelegate) { m_delegate = mapDelegate; }
    MKMapViewDelegate* delegate() const { return m_delegate.get(); }

    // The region shown: the centre asked for, the span widened to the
    // closest zoom and to the view's proportions.
    MKCoordinateRegion region() const;
    void setRegion(const MKCoordinateRegion& region, bool animated);
    CLLocationCoordinate2D centerCoordinate() const { return m_center; }
    void setCenterCoordinate(CLLocationCoordinate2D center, bool animated);

    bool isZoomEnabled() const { return m_zoomEnabled; }
    void setZoomEnabled(bool enabled) { m_zoomEnabled = enabled; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }

    bool showsUserLocation() const { return m_showsUserLocation; }
    // On: the map locates the device with a manager of its own, starting
    // from the last position the platform knows.
    void setShowsUserLocation(bool shows);
    const std::shared_ptr<MKUserLocation>& userLocation() const { return m_userLocation; }

    // The annotations in the order added; the user location among them
    // once it has a position.
    std::vector<std::shared_ptr<MKAnnotation>> annotations() const;
    // Adding an annotation the map holds already does nothing.
    void addAnnotation(const std::shared_ptr<MKAnnotation>& annotation);
    void addAnnotations(const std::vector<std::shared_ptr<MKAnnotation>>& annotations);
    // The user location is not removed this way.
    void removeAnnotation(const MKAnnotation* annotation);
    void removeAnnotations(const std::vector<std::shared_ptr<MKAnnotation>>& annotations);
    MKAnnotationView* viewForAnnotation(const MKAnnotation* annotation) const;
    std::shared_ptr<MKAnnotationView> dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier);

    void selectAnnotation(const MKAnnotation* annotation, bool animated);
    void deselectAnnotation(const MKAnnotation* annotation, bool animated);

    // convertCoordinate:toPointToView: (nullptr: the window).
    CGPoint convertCoordinateToPointToView(CLLocationCoordinate2D coordinate, const UIView* view) const;
    // convertPoint:toCoordinateFromView:
    CLLocationCoordinate2D convertPointToCoordinateFromView(CGPoint point, const UIView* view) const;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

protected:
    void paintWidget(QPainter& painter) override;
    bool scrollWheel(CGPoint delta) override;

private:
    struct Placed {
        std::shared_ptr<MKAnnotation> annotation;
        std::shared_ptr<MKAnnotationView> view;
    };
    void locationManagerDidUpdateToLocation(CLLocationManager* manager, const CLLocation& newLocation,
                                            const std::optional<CLLocation>& oldLocation) override;
    void userLocationMoved(CLLocationCoordinate2D coordinate);
    std::shared_ptr<MKAnnotationView> viewMadeFor(const std::shared_ptr<MKAnnotation>& annotation);
    // Points per degree of latitude for the view's size.
    double scale() const;
    CGPoint pointFor(CLLocationCoordinate2D coordinate) const;
    const Placed* pinAt(CGPoint point) const;

    Weak<MKMapViewDelegate> m_delegate;
    CLLocationCoordinate2D m_center;
    MKCoordinateSpan m_span{1.0, 1.0};
    bool m_zoomEnabled = true;
    bool m_scrollEnabled = true;
    bool m_showsUserLocation = false;
    std::shared_ptr<MKUserLocation> m_userLocation = std::make_shared<MKUserLocation>();
    std::shared_ptr<MKAnnotationView> m_userLocationView;
    std::unique_ptr<CLLocationManager> m_locationManager;
    std::vector<Placed> m_placed;
    std::multimap<std::string, std::shared_ptr<MKAnnotationView>> m_reusable;
    std::optional<CGPoint> m_touchStart;
    CGPoint m_touchLast;
    bool m_panning = false;
};

}  // namespace platform
