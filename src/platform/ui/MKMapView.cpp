/*
 * Projects degrees to points about a centre and paints a map from that, without tiles. The centre
 * and the wanted span are the shared state: setRegion() and a drag write them, while painting, hit
 * testing and the coordinate conversions read them through scale() and pointFor(), so drawn pins
 * and touched pins agree. Each annotation is held with its view in one list whose order is both
 * the drawing order and, reversed, the order in which a tap finds pins. The user location stands
 * outside that list and has a view only after its first fix. Changes to the state just ask for a
 * repaint, and paintWidget() derives everything anew.
 */
#include "platform/ui/MKMapView.h"

#include "platform/graphics/QtGraphics.h"
#include "platform/ui/UIImageView.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace platform {
namespace {

constexpr double kMaximumSpanDegrees = 180.0;
// Cosines below this count as this, so the poles do not divide by zero.
constexpr double kMinimumCosine = 0.01;
// Painting, pinAt() and the callout layout share these sizes: the tip is the coordinate, the
// needle rises 16 points from it, the head's centre lies 23 above it and the head's top 30. Change
// them and all three move together.
constexpr double kPinHeadRadius = 7.0;
constexpr double kPinNeedle = 16.0;
constexpr double kUserDotRadius = 7.0;
// A touch that moves less than this is a tap.
constexpr double kMapTapSlop = 6.0;
// One wheel notch (in points) zooms by this factor.
constexpr double kWheelZoomPerPoint = 1.01;
constexpr double kCalloutPadding = 8.0;
constexpr double kCalloutHeight = 52.0;
constexpr double kCalloutMaxWidth = 420.0;
// The least distance wanted between parallels; niceStep() rounds up from it.
constexpr double kGridTargetPoints = 120.0;
constexpr double kMetresPerDegree = 111'195.0;
// Clear of a panel overlapping the map's left edge.
constexpr double kScaleLeft = 40.0;
// Between a grid line and its label.
constexpr double kLabelGap = 3.0;

// Takes degrees. It is how much shorter a degree of longitude is than one of latitude: 0.5 at 60
// degrees. The floor takes over from about 89.4 degrees.
double cosineOf(double latitude) {
    return std::max(kMinimumCosine, std::cos(latitude * std::numbers::pi / 180.0));
}

QColor pinColour(MKPinAnnotationColor colour) {
    switch (colour) {
    case MKPinAnnotationColorGreen: return QColor(46, 170, 60);
    case MKPinAnnotationColorPurple: return QColor(150, 60, 190);
    // Red leaves the switch so that a value outside the enum also ends in a colour.
    case MKPinAnnotationColorRed: break;
    }
    return QColor(214, 40, 32);
}

// A round step (1, 2 or 5 times a power of ten) near the wanted size.
double niceStep(double wanted) {
    // Written as a negation so that NaN is caught as well. The grid loops advance by this result,
    // so it must never be zero or NaN.
    if (!(wanted > 0) || !std::isfinite(wanted)) return 1.0;
    // For 37 the power is 10; 10 and 20 are too small, so the step is 50. The result is never
    // below the wanted size, apart from rounding.
    const double power = std::pow(10.0, std::floor(std::log10(wanted)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= wanted) return m * power;
    return 10.0 * power;
}

// Text drawn with its baseline at the point, as the drawn-text checks see it.
void drawMapText(QPainter& painter, QPointF baseline, const QString& text) {
    painter.drawText(baseline, text);
    graphics::recordTextRun(painter, text.toStdString(), text, graphics::textInk(text, painter.font(), baseline),
                            painter.font());
}

// The text shortened to the box's width, left-aligned and centred in its height.
void drawMapTextInBox(QPainter& painter, const QRectF& box, const QString& text) {
    const QFontMetricsF metrics(painter.font());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, box.width());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
    // The box overload of drawText() reports no baseline, so it is worked out here for the record:
    // a 16 point line with an ascent of 12 in a box 20 high sits 2 + 12 = 14 below the top. It
    // must follow the alignment used in the draw call.
    const QPointF baseline(box.left(), box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent());
    graphics::recordTextRun(painter, text.toStdString(), shown, graphics::textInk(shown, painter.font(), baseline),
                            painter.font());
}

}  // namespace

// A text 100.3 wide without accessory gets a room of 102 and a box of 118, starting 59 left of the
// tip. The box's top is 16 + 14 + 8 + 52 = 90 above the tip, so its bottom is 38 above, leaving 8
// points over the pin's head for the pointer. Without accessory the room stops at 404. An
// accessory too wide for the limit leaves a room of 0, and the box then grows past the limit.
MKCalloutLayout MKCalloutLayoutFor(CGPoint tip, double textWidth, double accessoryWidth) {
    // The room is a width of its own, a point over the text's, not the
    // difference of two positions: a text that fits is never cut short by
    // the rounding of where the pin falls.
    const double room = std::max(0.0, std::min(std::ceil(textWidth) + 1, kCalloutMaxWidth - 2 * kCalloutPadding - accessoryWidth));
    const double width = room + accessoryWidth + 2 * kCalloutPadding;
    const CGRect box = CGRectMake(tip.x - width / 2, tip.y - kPinNeedle - 2 * kPinHeadRadius - 8 - kCalloutHeight, width,
                                  kCalloutHeight);
    return {box, CGRectMake(box.origin.x + kCalloutPadding + accessoryWidth, box.origin.y, room, kCalloutHeight)};
}

// Without a fix this is only a default coordinate; location() tells the two apart.
CLLocationCoordinate2D MKUserLocation::coordinate() const {
    return m_location ? m_location->coordinate() : CLLocationCoordinate2D{};
}

MKAnnotationView::MKAnnotationView(std::shared_ptr<MKAnnotation> anAnnotation, std::string reuseIdentifier)
    : annotation(std::move(anAnnotation)), m_reuseIdentifier(std::move(reuseIdentifier)) {}

MKMapView::MKMapView() {
    setClipsToBounds(true);
    setMultipleTouchEnabled(false);
}

MKMapView::~MKMapView() = default;

double MKMapView::scale() const {
    const CGSize size = bounds().size;
    const double w = std::max(1.0, size.width), h = std::max(1.0, size.height);
    // The smaller of the two scales wins, so both wanted spans fit in the view. A 400 by 300 view
    // with a span of 1 by 1 degree at the equator gives min(300, 400) = 300 points per degree.
    // Sizes count as at least 1 because callers divide by the result.
    return std::min(h / m_span.latitudeDelta, w / (m_span.longitudeDelta * cosineOf(m_center.latitude)));
}

MKCoordinateRegion MKMapView::region() const {
    const CGSize size = bounds().size;
    // Before layout there are no proportions to fit, so the wanted span is returned as it is.
    if (size.width <= 0 || size.height <= 0) return MKCoordinateRegion{m_center, m_span};
    const double k = scale();
    // One of the two spans equals the wanted one, the other grows: 400 by 300 points at a scale of
    // 300 show 1 degree of latitude and 1.33 of longitude at the equator.
    return MKCoordinateRegion{m_center,
                              MKCoordinateSpan{size.height / k, size.width / (k * cosineOf(m_center.latitude))}};
}

// A centre that is not finite or lies off the globe drops the whole request, span included, and
// the old region stays. A bad span does not: it is clamped into the allowed range, and infinity or
// NaN becomes the widest span.
void MKMapView::setRegion(const MKCoordinateRegion& newRegion, bool animated) {
    (void)animated;
    const CLLocationCoordinate2D c = newRegion.center;
    if (!std::isfinite(c.latitude) || !std::isfinite(c.longitude) || std::fabs(c.latitude) > 90 ||
        std::fabs(c.longitude) > 180)
        return;
    auto clampSpan = [](double span) {
        return std::isfinite(span) ? std::clamp(span, kMinimumSpanDegrees, kMaximumSpanDegrees) : kMaximumSpanDegrees;
    };
    m_center = c;
    m_span = MKCoordinateSpan{clampSpan(newRegion.span.latitudeDelta), clampSpan(newRegion.span.longitudeDelta)};
    setNeedsDisplay();
}

void MKMapView::setCenterCoordinate(CLLocationCoordinate2D center, bool animated) {
    // Passes on the span shown, not the one last asked for, so the widened span becomes the stored
    // one. The centre is still checked by setRegion().
    setRegion(MKCoordinateRegion{center, region().span}, animated);
}

void MKMapView::setShowsUserLocation(bool shows) {
    // Setting the same value again must not replace the running manager or drop the known
    // position.
    if (shows == m_showsUserLocation) return;
    m_showsUserLocation = shows;
    if (!shows) {
        m_locationManager.reset();
        // Forgetting the position makes the next fix a first one again, so switching back on asks
        // the delegate for a new view.
        m_userLocation->m_location.reset();
        m_userLocationView.reset();
        setNeedsDisplay();
        return;
    }
    m_locationManager = std::make_unique<CLLocationManager>();
    m_locationManager->delegate = this;
    // The delegate is set before updates start, so no fix goes unheard. A known position is used
    // up front and counts as the first fix; those from the manager then only move the dot.
    if (const auto known = lastKnownLocation()) userLocationMoved(*known);
    m_locationManager->startUpdatingLocation();
}

void MKMapView::locationManagerDidUpdateToLocation(CLLocationManager* manager, const CLLocation& newLocation,
                                                   const std::optional<CLLocation>& oldLocation) {
    (void)manager;
    (void)oldLocation;
    userLocationMoved(newLocation.coordinate());
}

void MKMapView::userLocationMoved(CLLocationCoordinate2D coordinate) {
    // Must be read before the position is stored. Only the first fix makes a view and tells the
    // delegate, and by then the position is set, so the delegate can already read the coordinate.
    const bool first = !m_userLocation->m_location;
    m_userLocation->m_location = CLLocation(coordinate);
    setNeedsDisplay();
    if (!first) return;
    m_userLocationView = viewMadeFor(m_userLocation);
    if (MKMapViewDelegate* d = m_delegate.get()) d->mapViewDidAddAnnotationViews(this, {m_userLocationView});
}

std::vector<std::shared_ptr<MKAnnotation>> MKMapView::annotations() const {
    std::vector<std::shared_ptr<MKAnnotation>> out;
    for (const Placed& p : m_placed) out.push_back(p.annotation);
    if (m_showsUserLocation && m_userLocation->m_location) out.push_back(m_userLocation);
    return out;
}

// Never returns null, which lets selection and painting use the views in m_placed unchecked. The
// delegate is asked first; the defaults step in when there is no delegate or it declines. Their
// empty identifier keeps them out of the reuse pool.
std::shared_ptr<MKAnnotationView> MKMapView::viewMadeFor(const std::shared_ptr<MKAnnotation>& annotation) {
    std::shared_ptr<MKAnnotationView> view;
    if (MKMapViewDelegate* d = m_delegate.get()) view = d->mapViewViewForAnnotation(this, annotation);
    if (!view) {
        if (annotation == m_userLocation) {
            view = std::make_shared<MKAnnotationView>(annotation, std::string());
        } else {
            auto pin = std::make_shared<MKPinAnnotationView>(annotation, std::string());
            pin->canShowCallout = true;
            view = pin;
        }
    }
    // A view taken from the reuse pool still holds its former annotation, so it is bound to the
    // new one here.
    view->annotation = annotation;
    return view;
}

void MKMapView::addAnnotation(const std::shared_ptr<MKAnnotation>& annotation) {
    addAnnotations({annotation});
}

void MKMapView::addAnnotations(const std::vector<std::shared_ptr<MKAnnotation>>& list) {
    std::vector<std::shared_ptr<MKAnnotationView>> added;
    for (const auto& annotation : list) {
        if (!annotation || annotation == m_userLocation) continue;
        // The list grows inside the loop, so an annotation given twice in one call is caught here
        // too.
        const bool held = std::any_of(m_placed.begin(), m_placed.end(),
                                      [&](const Placed& p) { return p.annotation == annotation; });
        if (held) continue;
        auto view = viewMadeFor(annotation);
        m_placed.push_back(Placed{annotation, view});
        added.push_back(view);
    }
    setNeedsDisplay();
    if (added.empty()) return;
    // Told once for the whole batch, after every view is in place, so the delegate can look up or
    // select what was added.
    if (MKMapViewDelegate* d = m_delegate.get()) d->mapViewDidAddAnnotationViews(this, added);
}

// The pointer is only compared, not followed, so null or an annotation the map does not hold
// changes nothing.
void MKMapView::removeAnnotation(const MKAnnotation* annotation) {
    const auto it = std::find_if(m_placed.begin(), m_placed.end(),
                                 [&](const Placed& p) { return p.annotation.get() == annotation; });
    if (it == m_placed.end()) return;
    // The pool shares ownership of the view, which therefore outlives the erase below.
    if (it->view && !it->view->reuseIdentifier().empty()) m_reusable.emplace(it->view->reuseIdentifier(), it->view);
    m_placed.erase(it);
    setNeedsDisplay();
}

void MKMapView::removeAnnotations(const std::vector<std::shared_ptr<MKAnnotation>>& list) {
    for (const auto& annotation : list) removeAnnotation(annotation.get());
}

// The map keeps its share in the view; the pointer is for use while the annotation stays. Null for
// an unknown annotation, and for the user location before its first fix.
MKAnnotationView* MKMapView::viewForAnnotation(const MKAnnotation* annotation) const {
    if (annotation && annotation == m_userLocation.get()) return m_userLocationView.get();
    for (const Placed& p : m_placed)
        if (p.annotation.get() == annotation) return p.view.get();
    return nullptr;
}

// Taking the view out of the pool keeps it from being handed to two annotations. Several views may
// wait under one identifier; each call yields one, and null once they are used up.
std::shared_ptr<MKAnnotationView> MKMapView::dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier) {
    const auto it = m_reusable.find(identifier);
    if (it == m_reusable.end()) return nullptr;
    auto view = it->second;
    m_reusable.erase(it);
    return view;
}

void MKMapView::selectAnnotation(const MKAnnotation* annotation, bool animated) {
    (void)animated;
    // One pass both sets and clears, so at most one annotation among the pins is selected. Null
    // matches none, since null annotations are not added, and so clears them all.
    for (Placed& p : m_placed) p.view->selected = p.annotation.get() == annotation;
    setNeedsDisplay();
}

void MKMapView::deselectAnnotation(const MKAnnotation* annotation, bool animated) {
    (void)animated;
    if (MKAnnotationView* view = viewForAnnotation(annotation)) view->selected = false;
    setNeedsDisplay();
}

// Measured from the top left of the visible area, without the bounds origin; y grows downwards, so
// north is subtracted. In a 300 high view at a scale of 300, a place 0.1 degree north of the
// centre is at y = 150 - 30 = 120.
CGPoint MKMapView::pointFor(CLLocationCoordinate2D c) const {
    const CGSize size = bounds().size;
    const double k = scale();
    double dLon = c.longitude - m_center.longitude;
    // Takes the short way round the date line: from a centre at 179, a place at -179 is -358 away,
    // which becomes 2 degrees east.
    if (dLon > 180) dLon -= 360;
    if (dLon < -180) dLon += 360;
    return CGPointMake(size.width / 2 + dLon * cosineOf(m_center.latitude) * k,
                       size.height / 2 - (c.latitude - m_center.latitude) * k);
}

CGPoint MKMapView::convertCoordinateToPointToView(CLLocationCoordinate2D coordinate, const UIView* view) const {
    const CGPoint p = pointFor(coordinate);
    // pointFor() leaves out the bounds origin, while the view conversion works in bounds
    // coordinates, so it is added here and taken off again in the reverse conversion.
    const CGPoint inBounds = CGPointMake(p.x + bounds().origin.x, p.y + bounds().origin.y);
    return convertPointToView(inBounds, view);
}

CLLocationCoordinate2D MKMapView::convertPointToCoordinateFromView(CGPoint point, const UIView* view) const {
    const CGPoint own = convertPointFromView(point, view);
    const CGSize size = bounds().size;
    const double k = scale();
    const double x = own.x - bounds().origin.x - size.width / 2, y = own.y - bounds().origin.y - size.height / 2;
    return CLLocationCoordinate2D{m_center.latitude - y / k, m_center.longitude + x / (k * cosineOf(m_center.latitude))};
}

// Expects a point in the frame of pointFor(), so callers take off the bounds origin first. The
// result points into m_placed and holds only until that list changes; null means no pin was hit.
const MKMapView::Placed* MKMapView::pinAt(CGPoint point) const {
    // The front-most pin first: the last one drawn.
    for (auto it = m_placed.rbegin(); it != m_placed.rend(); ++it) {
        const CGPoint tip = pointFor(it->annotation->coordinate());
        // The pin with 4 points of margin on each side: 22 wide and 38 high, from 34 above the tip
        // to 4 below it.
        const CGRect hit = CGRectMake(tip.x - kPinHeadRadius - 4, tip.y - kPinNeedle - 2 * kPinHeadRadius - 4,
                                      2 * kPinHeadRadius + 8, kPinNeedle + 2 * kPinHeadRadius + 8);
        if (CGRectContainsPoint(hit, point)) return &*it;
    }
    return nullptr;
}

void MKMapView::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    (void)event;
    if (touches.empty()) return;
    // A set m_touchStart marks a touch in progress; moves and ends without one are ignored.
    m_touchStart = touches.front()->locationInView(this);
    m_touchLast = *m_touchStart;
    m_panning = false;
}

void MKMapView::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    (void)event;
    if (touches.empty() || !m_touchStart) return;
    const CGPoint p = touches.front()->locationInView(this);
    // Once panning starts it lasts until the touch ends, even if the finger comes back. With
    // scrolling disabled the flag stays false and the map stays put.
    if (!m_panning && std::hypot(p.x - m_touchStart->x, p.y - m_touchStart->y) > kMapTapSlop) m_panning = m_scrollEnabled;
    if (m_panning) {
        const double k = scale();
        // The ground follows the finger: at a scale of 300, a drag 30 points down moves the centre
        // 0.1 degree north, and a drag to the right moves it west. Latitude stops at the poles,
        // longitude wraps at the date line.
        m_center.latitude = std::clamp(m_center.latitude + (p.y - m_touchLast.y) / k, -90.0, 90.0);
        double lon = m_center.longitude - (p.x - m_touchLast.x) / (k * cosineOf(m_center.latitude));
        if (lon > 180) lon -= 360;
        if (lon < -180) lon += 360;
        m_center.longitude = lon;
        setNeedsDisplay();
    }
    // Kept up to date before panning too, so the first pan step covers just the latest move and
    // the map does not jump by the slop.
    m_touchLast = p;
}

void MKMapView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    (void)event;
    if (touches.empty() || !m_touchStart) return;
    const CGPoint p = touches.front()->locationInView(this);
    // The distance is checked again because with scrolling disabled a long drag never sets
    // m_panning, and it must not select a pin.
    const bool tap = !m_panning && std::hypot(p.x - m_touchStart->x, p.y - m_touchStart->y) <= kMapTapSlop;
    m_touchStart.reset();
    m_panning = false;
    if (!tap) return;
    if (const Placed* hit = pinAt(CGPointMake(p.x - bounds().origin.x, p.y - bounds().origin.y)))
        selectAnnotation(hit->annotation.get(), true);
    else
        selectAnnotation(nullptr, true);
}

void MKMapView::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    (void)touches;
    (void)event;
    m_touchStart.reset();
    m_panning = false;
}

bool MKMapView::scrollWheel(CGPoint delta) {
    if (!m_zoomEnabled || delta.y == 0) return true;
    // A positive delta widens the span and so zooms out: 10 points give 1.01^10, about 1.105, and
    // -10 about 0.905. setRegion() stops it at both span limits, and the centre stays where it is.
    const double factor = std::pow(kWheelZoomPerPoint, delta.y);
    const MKCoordinateRegion now = region();
    setRegion(MKCoordinateRegion{m_center, MKCoordinateSpan{now.span.latitudeDelta * factor,
                                                            now.span.longitudeDelta * factor}},
              false);
    return true;
}

void MKMapView::paintWidget(QPainter& painter) {
    UIView::paintWidget(painter);
    const CGSize size = bounds().size;
    if (size.width <= 0 || size.height <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, size.width, size.height), QColor(236, 232, 222));

    // The grid: round steps of degrees, labelled at the edges.
    const double k = scale();
    // At a scale of 300 the wanted step is 120 / 300 = 0.4 degrees, rounded up to 0.5, which puts
    // the parallels 150 points apart.
    const double step = niceStep(kGridTargetPoints / k);
    const MKCoordinateRegion shown = region();
    QFont small;
    small.setPixelSize(10);
    painter.setFont(small);
    painter.setPen(QPen(QColor(212, 206, 192), 1));
    const double south = m_center.latitude - shown.span.latitudeDelta / 2;
    const double west = m_center.longitude - shown.span.longitudeDelta / 2;
    const QFontMetricsF labelMetrics(small);
    // Starts at the first multiple of the step inside the view: from 50.3 with a step of 0.5 that
    // is 50.5. Lines thus stay on round degrees while the map is dragged.
    for (double lat = std::ceil(south / step) * step; lat <= south + shown.span.latitudeDelta; lat += step) {
        const double y = pointFor(CLLocationCoordinate2D{lat, m_center.longitude}).y;
        painter.setPen(QPen(QColor(212, 206, 192), 1));
        painter.drawLine(QPointF(0, y), QPointF(size.width, y));
        painter.setPen(QColor(150, 144, 130));
        // At the right edge: a panel may lie over the map's left edge. Above
        // its line, below it where the map's top would cut it.
        const QString label = QString::number(lat, 'f', step < 1 ? 4 : 0) + QStringLiteral("°");
        const double baseline = y - kLabelGap - labelMetrics.ascent() < 0 ? y + kLabelGap + labelMetrics.ascent() : y - kLabelGap;
        drawMapText(painter, QPointF(size.width - labelMetrics.horizontalAdvance(label) - 4, baseline), label);
    }
    // Where the next longitude label may begin: meridians stand closer than
    // parallels away from the equator, and their labels must not meet.
    double freeFrom = 0;
    for (double lon = std::ceil(west / step) * step; lon <= west + shown.span.longitudeDelta; lon += step) {
        const double x = pointFor(CLLocationCoordinate2D{m_center.latitude, lon}).x;
        painter.setPen(QPen(QColor(212, 206, 192), 1));
        painter.drawLine(QPointF(x, 0), QPointF(x, size.height));
        painter.setPen(QColor(150, 144, 130));
        // Right of its line, left of it where the map's right edge would cut
        // it; a line with room on neither side goes without.
        const QString label = QString::number(lon, 'f', step < 1 ? 4 : 0) + QStringLiteral("°");
        const double width = labelMetrics.horizontalAdvance(label);
        double left = x + kLabelGap;
        if (left + width > size.width) left = x - kLabelGap - width;
        if (left < freeFrom) continue;
        drawMapText(painter, QPointF(left, size.height - 4), label);
        freeFrom = left + width + kLabelGap;
    }

    // A scale of round metres at the bottom left.
    const double metresPerPoint = kMetresPerDegree / k;
    const double barMetres = niceStep(metresPerPoint * 100);
    const double barPoints = barMetres / metresPerPoint;
    const QPointF barStart(kScaleLeft, size.height - 22);
    painter.setPen(QPen(QColor(80, 80, 80), 2));
    painter.drawLine(barStart, barStart + QPointF(barPoints, 0));
    drawMapText(painter, barStart + QPointF(0, -5), barMetres >= 1000 ? QString::number(barMetres / 1000) + " km"
                                                                      : QString::number(barMetres) + " m");

    // The user location under the pins.
    if (m_showsUserLocation && m_userLocation->m_location) {
        const CGPoint p = pointFor(m_userLocation->coordinate());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 120, 240, 50));
        // The halo has a fixed radius of 21 points; it does not show the accuracy of the fix.
        painter.drawEllipse(QPointF(p.x, p.y), kUserDotRadius * 3, kUserDotRadius * 3);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(p.x, p.y), kUserDotRadius + 2, kUserDotRadius + 2);
        painter.setBrush(QColor(40, 120, 240));
        painter.drawEllipse(QPointF(p.x, p.y), kUserDotRadius, kUserDotRadius);
    }

    // Later pins cover earlier ones; pinAt() walks the same list backwards to match, so both must
    // keep their order.
    for (const Placed& placed : m_placed) {
        const CGPoint tip = pointFor(placed.annotation->coordinate());
        // A view of another kind is still drawn as a pin, in red.
        const auto* pin = dynamic_cast<const MKPinAnnotationView*>(placed.view.get());
        const QColor colour = pinColour(pin ? pin->pinColor : MKPinAnnotationColorRed);
        const QPointF head(tip.x, tip.y - kPinNeedle - kPinHeadRadius);
        painter.setPen(QPen(QColor(70, 70, 70), 2));
        painter.drawLine(QPointF(tip.x, tip.y), QPointF(tip.x, tip.y - kPinNeedle));
        painter.setPen(QPen(colour.darker(140), 1));
        painter.setBrush(placed.view->highlighted ? colour.lighter(115) : colour);
        painter.drawEllipse(head, kPinHeadRadius, kPinHeadRadius);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 150));
        painter.drawEllipse(head + QPointF(-2.5, -2.5), 2.2, 2.2);
    }

    // Callouts over every pin.
    for (const Placed& placed : m_placed) {
        const MKAnnotationView& view = *placed.view;
        if (!view.selected || !view.canShowCallout) continue;
        const std::string title = placed.annotation->title();
        // No title means no callout, even where there is a subtitle.
        if (title.empty()) continue;
        const std::string subtitle = placed.annotation->subtitle();
        const CGPoint tip = pointFor(placed.annotation->coordinate());
        QFont titleFont;
        titleFont.setPixelSize(15);
        titleFont.setBold(true);
        QFont subtitleFont;
        subtitleFont.setPixelSize(12);
        const QString titleText = graphics::toQString(title), subtitleText = graphics::toQString(subtitle);
        // Measured in the very fonts used for drawing below; a mismatch would cut texts that ought
        // to fit.
        const double textWidth = std::max(QFontMetricsF(titleFont).horizontalAdvance(titleText),
                                          QFontMetricsF(subtitleFont).horizontalAdvance(subtitleText));
        const UIView* accessory = view.leftCalloutAccessoryView.get();
        // Includes the gap to the text, as the layout expects: an accessory 32 wide counts as 40.
        const double accessoryWidth = accessory ? accessory->frame().size.width + kCalloutPadding : 0;
        const MKCalloutLayout layout = MKCalloutLayoutFor(tip, textWidth, accessoryWidth);
        const QRectF box(layout.box.origin.x, layout.box.origin.y, layout.box.size.width, layout.box.size.height);
        QPainterPath path;
        path.addRoundedRect(box, 8, 8);
        QPolygonF pointer;
        // The pointer overlaps the box by a point, so that simplified() merges the two into one
        // outline with no line across the pointer's base. Its end touches the top of the pin's
        // head.
        pointer << QPointF(tip.x - 8, box.bottom() - 1) << QPointF(tip.x + 8, box.bottom() - 1)
                << QPointF(tip.x, box.bottom() + 8);
        path.addPolygon(pointer);
        path.setFillRule(Qt::WindingFill);
        painter.setPen(QPen(QColor(120, 120, 120), 1));
        painter.setBrush(QColor(255, 255, 255, 240));
        painter.drawPath(path.simplified());
        // Only an image view with an image is painted; another accessory just takes up its room.
        // Of its frame the size alone counts, as the callout decides the place.
        if (const auto* image = dynamic_cast<const UIImageView*>(accessory); image && image->image()) {
            const CGRect f = accessory->frame();
            const CGRect target = CGRectMake(box.left() + kCalloutPadding, box.top() + (kCalloutHeight - f.size.height) / 2,
                                             f.size.width, f.size.height);
            drawImageWithMode(painter, *image->image(), image->contentMode(), target);
        }
        const double x = layout.text.origin.x;
        const double textRoom = layout.text.size.width;
        painter.setPen(QColor(30, 30, 30));
        painter.setFont(titleFont);
        // The title takes points 6 to 26 of the box's 52 and the subtitle 27 to 45, so the rows do
        // not overlap.
        drawMapTextInBox(painter, QRectF(x, box.top() + 6, textRoom, 20), titleText);
        painter.setPen(QColor(90, 90, 90));
        painter.setFont(subtitleFont);
        drawMapTextInBox(painter, QRectF(x, box.top() + 27, textRoom, 18), subtitleText);
    }
    painter.restore();
}

}  // namespace platform
