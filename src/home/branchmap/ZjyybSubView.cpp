/*
 * Shows a map with the card panel and the buttons that move between the three nearest branches and
 * the device's position. Initialising reads the branch list into xmlParseResult and xmlKey;
 * ShowZjyybSubView then reveals the view and starts the location manager. Each accepted fix
 * chooses three branches, fills infoView, rebuilds the current position and ends in buttonPressed,
 * the same path a tap takes, which centres the map and adds a pin. The map calls back for the look
 * of that pin. Hiding the view or taking it off its parent drops the manager, so updates resume
 * only through UpdateGPS.
 */
#include "home/branchmap/ZjyybSubView.h"

#include "core/QMBCSystermConfig.h"
#include "platform/ui/QMBUIAlertView.h"
#include "news/QMBManagerZXLoadFiles.h"
#include "platform/ConsoleLog.h"
#include "platform/HttpClient.h"
#include "platform/Paths.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

namespace {

constexpr double kDistanceFilterMetres = 1000;
// Anything closer to 0 degrees counts as no position.
constexpr double kNoPositionDegrees = 0.00001;
constexpr double kSelectSpanDegrees = 0.000001;
constexpr double kZoomInFactor = 0.4;
constexpr double kZoomOutFactor = 1.3;
constexpr double kOffsetTimeoutSeconds = 15;
constexpr std::size_t kMaxBranchFileBytes = 1 << 20;
constexpr const char* kAlertButton = "确定";
constexpr const char* kBranchSettingsSection = "SystemSetting";

// Gives six decimals, so 30.1234567 becomes "30.123457".
std::string fixedDegrees(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// Both signs and the limit itself count: "0.000010" is near zero, "0.000011" is not. A text
// without a number reads as 0 and so counts too.
bool nearZero(const std::string& text) {
    const double value = BusinessDepDegrees(text);
    return value >= -kNoPositionDegrees && value <= kNoPositionDegrees;
}

}  // namespace

std::shared_ptr<ZjyybSubView> MakeZjyybSubView(platform::UIView* parent, ZjyybSubViewDelegate* hostDelegate) {
    // Without a parent the view takes a fixed size of 1024 by 768 and is left for the caller to
    // add.
    auto view = platform::New<ZjyybSubView>(parent ? parent->bounds() : CGRectMake(0, 0, 1024, 768));
    view->delegate = hostDelegate;
    // The view starts hidden and asks for no position until ShowZjyybSubView.
    view->setHidden(true);
    if (parent) parent->addSubview(view);
    return view;
}

void ShowZjyybSubView(ZjyybSubView& view) {
    if (platform::UIView* parent = view.superview()) {
        parent->bringSubviewToFront(&view);
        // The map ends where its page does: below it (where the tab bar
        // stands) its bottom edge, with the longitude labels and the scale,
        // would not be seen.
        CGRect frame = view.frame();
        // The height is only ever reduced. In a parent 748 high, a view at y 44 with height 768
        // has room for 704 and is cut to that.
        const double room = parent->bounds().size.height - frame.origin.y;
        if (room > 0 && frame.size.height > room) {
            frame.size.height = room;
            view.setFrame(frame);
        }
    }
    view.setHidden(false);
    // Each showing starts a new manager, because hiding dropped the one before.
    view.UpdateGPS();
}

ZjyybSubView::~ZjyybSubView() {
    // The manager's and the map's callbacks end with this view.
    locmanager.reset();
    // A map that something else still holds would otherwise call a delegate that no longer exists.
    if (mapView) mapView->setDelegate(nullptr);
}

std::shared_ptr<platform::UIButton> ZjyybSubView::makeButton(const char* title, const char* background) {
    auto button = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    if (title) button->setTitle(title, platform::UIControlStateNormal);
    if (background) {
        // A picture that does not load leaves the button without a background. The cap of 12 keeps
        // the left edge in shape while the middle stretches to the button's width.
        if (auto image = platform::UIImage::imageNamed(background))
            button->setBackgroundImage(image->stretchableImageWithLeftCapWidth(12, 0), platform::UIControlStateNormal);
    }
    button->setHidden(false);
    return button;
}

void ZjyybSubView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    mapView = platform::New<platform::MKMapView>(CGRectZero);
    mapView->setDelegate(this);
    leastButton = makeButton("最近", "按钮_最近.png");
    letterButton = makeButton("较近", "按钮_较远&较近.png");
    littleButton = makeButton("较远", "按钮_较远&较近.png");
    nowButton = makeButton("当前", "按钮_当前.png");
    // The four share one handler, which tells them apart by the sender's address.
    for (const auto& button : {leastButton, letterButton, littleButton, nowButton})
        button->addTarget(this, &ZjyybSubView::buttonPressed, platform::UIControlEventTouchUpInside);
    closeWebViewBtn = makeButton(nullptr, nullptr);
    closeWebViewBtn->setImage(platform::UIImage::imageNamed("QMBHomepageWebViewCloseBtn.png"),
                              platform::UIControlStateNormal);
    closeWebViewBtn->addTarget(this, &ZjyybSubView::OnCloseBtnClicked, platform::UIControlEventTouchUpInside);
    infoView = platform::New<ZjyybSubInfoView>(CGRectZero);
    // Opens adjustView, which uses the map, the panel and all the buttons without checking them,
    // so it must come after they are made.
    bInit = true;
    zjyybDetailData = std::make_unique<ZJYYBSubDetailViewData>();
    xmlParseResult.clear();
    finalResult.clear();
    myTempKeys.clear();
    readBranchList();
    addSubview(mapView);
    addSubview(leastButton);
    addSubview(letterButton);
    addSubview(littleButton);
    addSubview(nowButton);
    addSubview(closeWebViewBtn);
    addSubview(infoView);
    // This layout also brings the cards' bars the frame change at which they take over their
    // titles.
    adjustView(frame);
}

void ZjyybSubView::readBranchList() {
    const std::string path = platform::Paths::bundle() + "/" + kBusinessDepFile;
    std::string bytes;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // The error is tested first, as the size means nothing after a failure. The limit is 1,048,576
    // bytes, and a larger file is not read at all.
    if (error || size > kMaxBranchFileBytes) {
        std::string message = "branch list: ";
        message += kBusinessDepFile;
        message += " cannot be read";
        platform::ConsoleLog(message);
    } else {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // After a failed read the bytes are empty, which gives an empty table; the view still works as
    // a map, but no fix finds a branch.
    BusinessDepTable table = ReadBusinessDepInfo(bytes);
    for (const std::string& problem : table.problems) platform::ConsoleLog("branch list: " + problem);
    xmlParseResult = std::move(table.entries);
    xmlKey.clear();
    // The keys are copied in the map's sorted order. BusinessDepNearestThree answers with indexes
    // into this vector, so it must be rebuilt whenever the table is.
    for (const auto& entry : xmlParseResult) xmlKey.push_back(entry.first);
}

void ZjyybSubView::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    adjustView(frame);
}

void ZjyybSubView::adjustView(CGRect frame) {
    if (!bInit) return;
    const double w = frame.size.width, h = frame.size.height;
    const std::shared_ptr<platform::UIButton> buttons[] = {leastButton, letterButton, littleButton, nowButton};
    // The panel is 224 wide but the map starts at 199, so the panel, added later, covers the map's
    // first 25 points. At a width of 1024 the last of the four buttons spans 904 to 954 and the
    // close button starts at 984.
    if (w > h) {
        infoView->setFrame(CGRectMake(0, 0, 224, h));
        mapView->setFrame(CGRectMake(199, 0, w - 199, h));
        const double mapX = 199;
        const double offsets[] = {520, 580, 640, 705};
        for (int i = 0; i < 4; ++i) buttons[i]->setFrame(CGRectMake(mapX + offsets[i], 3, 50, 30));
        closeWebViewBtn->setFrame(CGRectMake(mapX + 785, 0, 38, 35));
    } else {
        // The panel takes the bottom 285 points and the map the rest. The buttons are measured
        // from the right edge: at a width of 768 they start at 485, 545, 605 and 665.
        infoView->setFrame(CGRectMake(0, h - 285, w, 285));
        mapView->setFrame(CGRectMake(0, 0, w, h - 285));
        const double fromRight[] = {283, 223, 163, 103};
        for (int i = 0; i < 4; ++i) buttons[i]->setFrame(CGRectMake(w - fromRight[i], 3, 50, 30));
        closeWebViewBtn->setFrame(CGRectMake(w - 38, 0, 38, 35));
    }
}

void ZjyybSubView::UpdateGPS() {
    // Replaces any earlier manager, whose late callbacks then fail the comparison with locmanager.
    locmanager = std::make_unique<platform::CLLocationManager>();
    locmanager->delegate = this;
    // After the first fix, a new one is due only when the device has moved about a kilometre, so
    // the cards and the map do not jump at each small step.
    locmanager->distanceFilter = kDistanceFilterMetres;
    locmanager->desiredAccuracy = platform::kCLLocationAccuracyBest;
    locmanager->startUpdatingLocation();
}

void ZjyybSubView::StopGPS() {
    // A closed map must not speak over whatever screen the user went on to.
    locmanager.reset();
    // The map may not exist yet, since setHidden can run before initWithFrame has made it.
    if (mapView) mapView->setShowsUserLocation(false);
}

void ZjyybSubView::setHidden(bool hidden) {
    UIView::setHidden(hidden);
    // Only hiding acts on the manager; showing the view again does not restart it, which is
    // UpdateGPS's part.
    if (hidden) StopGPS();
}

void ZjyybSubView::willMoveToSuperview(platform::UIView* newSuperview) {
    UIView::willMoveToSuperview(newSuperview);
    // A null superview means the view is being removed, which ends the updates as hiding does.
    if (!newSuperview) StopGPS();
}

void ZjyybSubView::locationManagerDidUpdateToLocation(platform::CLLocationManager* manager,
                                                      const platform::CLLocation& newLocation,
                                                      const std::optional<platform::CLLocation>& oldLocation) {
    (void)oldLocation;
    // Calls from a manager that has been replaced or dropped are ignored.
    if (manager != locmanager.get()) return;
    const std::vector<int> nearest = BusinessDepNearestThree(newLocation, xmlKey);
    // With too few keys there is no ordering, and the cards and pins stay as they were.
    if (nearest.empty()) return;
    myTempKeys.clear();
    for (int i : nearest) {
        const std::string& key = xmlKey[static_cast<std::size_t>(i)];
        myTempKeys.push_back(key);
        // finalResult is not cleared between fixes and gathers every branch chosen so far; the
        // lookup below needs just the present three.
        finalResult[key] = xmlParseResult[key];
    }
    // Addresses follow the keys in the same order, as setYYBData expects: indexes 12, 40 and 3
    // give their keys at 0 to 2 and their addresses at 3 to 5. The bound is the size of nearest,
    // because myTempKeys grows inside the loop.
    for (std::size_t i = 0; i < nearest.size(); ++i) myTempKeys.push_back(finalResult[myTempKeys[i]]);
    if (myTempKeys.size() < 6) return;
    infoView->setYYBData(myTempKeys);

    mapView->setShowsUserLocation(true);
    // The current position comes from the map's own user location, while the branches were chosen
    // by newLocation.
    const platform::CLLocationCoordinate2D shown = mapView->userLocation()->coordinate();
    const std::string latitude = fixedDegrees(shown.latitude), longitude = fixedDegrees(shown.longitude);
    curLocation = std::make_shared<platform::CLLocation>(BusinessDepDegrees(latitude), BusinessDepDegrees(longitude));
    // One coordinate near zero is enough to hide the button, so a position of 0, 0 is not offered
    // as a place to go.
    nowButton->setHidden(nearZero(latitude) || nearZero(longitude));
    curTarLocation = std::make_shared<DisLocation>(curLocation->coordinate(), "当前位置", "这是您的当前位置");
    // The old pins go before the new one is added, or branches of an earlier fix would stay on the
    // map.
    mapView->removeAnnotations(mapView->annotations());
    // Acts as a tap on the nearest branch. The panel must be filled by now, as the handler reads
    // its arrays.
    buttonPressed(leastButton.get());
}

void ZjyybSubView::locationManagerDidFailWithError(platform::CLLocationManager* manager, platform::CLError code) {
    if (manager != locmanager.get()) return;
    // Just the unknown-location code has its own message; every other code gets kDeniedMessage.
    const char* message = code == platform::kCLErrorLocationUnknown ? kUnknownMessage : kDeniedMessage;
    QMBUIAlertView::create("", message, nullptr, std::string(kAlertButton))->show();
}

void ZjyybSubView::buttonPressed(platform::UIButton* sender) {
    // Until a fix has filled all three cards, a tap does nothing.
    if (!infoView || !mapView || infoView->locArray.size() < 3 || infoView->disArray.size() < 3) return;
    std::shared_ptr<platform::CLLocation> centre;
    std::shared_ptr<DisLocation> annotation;
    if (sender == leastButton.get()) {
        centre = infoView->locArray[0];
        annotation = infoView->disArray[0];
        infoView->setSelect(1, true);
        infoView->setSelect(2, false);
        infoView->setSelect(3, false);
    } else if (sender == letterButton.get()) {
        centre = infoView->locArray[1];
        annotation = infoView->disArray[1];
        infoView->setSelect(1, false);
        infoView->setSelect(2, true);
        infoView->setSelect(3, false);
    } else if (sender == littleButton.get()) {
        centre = infoView->locArray[2];
        annotation = infoView->disArray[2];
        infoView->setSelect(1, false);
        infoView->setSelect(2, false);
        infoView->setSelect(3, true);
    } else {
        // Any sender other than the three branch buttons means the device's position, and no card
        // stays selected.
        centre = curLocation;
        annotation = curTarLocation;
        infoView->setSelect(4, false);
    }
    if (!centre || !annotation) return;
    mapView->setZoomEnabled(true);
    mapView->setScrollEnabled(true);
    // So small a span asks for the closest view the map can give around the centre.
    mapView->setRegion(platform::MKCoordinateRegionMake(centre->coordinate(), platform::MKCoordinateSpanMake(
                                                                                  kSelectSpanDegrees, kSelectSpanDegrees)),
                       true);
    // Nothing is removed here, so pins from earlier taps stay until the next accepted fix clears
    // them.
    mapView->addAnnotation(annotation);
}

void ZjyybSubView::OnCloseBtnClicked(platform::UIButton* sender) {
    (void)sender;
    // The view does not close itself; the host decides, and without a host the tap has no effect.
    if (ZjyybSubViewDelegate* host = delegate.get()) host->QuitZjyyb(this);
}

std::shared_ptr<platform::MKAnnotationView> ZjyybSubView::mapViewViewForAnnotation(
    platform::MKMapView* map, const std::shared_ptr<platform::MKAnnotation>& annotation) {
    std::string identifier;
    platform::MKPinAnnotationColor colour = platform::MKPinAnnotationColorRed;
    bool highlighted = false;
    const std::string title = annotation ? annotation->title() : std::string();
    // These titles must match ZJYYBSubDetailViewData::TitleForRank to the letter, or a branch
    // falls through to the null below.
    if (title == "最近营业部") {
        identifier = title;
        colour = platform::MKPinAnnotationColorGreen;
        highlighted = true;
    } else if (title == "较近营业部" || title == "较远营业部") {
        identifier = title;
        colour = platform::MKPinAnnotationColorPurple;
    } else if (annotation && annotation == curTarLocation) {
        // The device's position is known by being the same object as curTarLocation, not by its
        // title.
        identifier = "当前位置";
    } else {
        // Null leaves the annotation to the map's own default view, as for its user location mark.
        return nullptr;
    }
    if (auto reused = map->dequeueReusableAnnotationViewWithIdentifier(identifier)) return reused;
    auto pin = std::make_shared<platform::MKPinAnnotationView>(annotation, identifier);
    pin->pinColor = colour;
    pin->canShowCallout = true;
    pin->animatesDrop = true;
    pin->draggable = true;
    pin->selected = true;
    pin->highlighted = highlighted;
    return pin;
}

void ZjyybSubView::mapViewDidAddAnnotationViews(platform::MKMapView* map,
                                                const std::vector<std::shared_ptr<platform::MKAnnotationView>>& views) {
    (void)map;
    for (const auto& view : views) {
        auto* pin = dynamic_cast<platform::MKPinAnnotationView*>(view.get());
        // Views that are not pins, or have no annotation, keep the look they have.
        if (!pin || !pin->annotation) continue;
        const std::string title = pin->annotation->title();
        // Sets the colours by the same rules as mapViewViewForAnnotation, so a change to the
        // titles or colours has to be made in both.
        if (pin->annotation == curTarLocation)
            pin->pinColor = platform::MKPinAnnotationColorRed;
        else if (title == "最近营业部")
            pin->pinColor = platform::MKPinAnnotationColorGreen;
        else if (title == "较近营业部" || title == "较远营业部")
            pin->pinColor = platform::MKPinAnnotationColorPurple;
        else
            continue;
        pin->canShowCallout = true;
        pin->animatesDrop = true;
        pin->draggable = true;
        pin->selected = true;
        // Each pin gets a star view of its own, because a view can have only one parent.
        auto star = platform::New<platform::UIImageView>(CGRectMake(1, 1, 30, 32));
        star->setImage(platform::UIImage::imageNamed("star.png"));
        pin->leftCalloutAccessoryView = star;
    }
}

void ZjyybSubView::doZoomIn(platform::UIButton* sender) {
    (void)sender;
    platform::MKCoordinateRegion region = mapView->region();
    // A smaller span shows less ground: 0.5 degrees becomes 0.2. The factors are not inverses, and
    // it takes between three and four steps out to undo one step in.
    region.span.latitudeDelta *= kZoomInFactor;
    region.span.longitudeDelta *= kZoomInFactor;
    mapView->setRegion(region, true);
}

void ZjyybSubView::doZoomOut(platform::UIButton* sender) {
    (void)sender;
    platform::MKCoordinateRegion region = mapView->region();
    region.span.latitudeDelta *= kZoomOutFactor;
    region.span.longitudeDelta *= kZoomOutFactor;
    mapView->setRegion(region, true);
}

void ZjyybSubView::fiveResultPressed(platform::UIButton* sender) {
    (void)sender;
    QMBUIAlertView::create("提示信息", "由于经纬度时时在变化!", nullptr, std::string(kAlertButton))->show();
}

bool ZjyybSubView::isExistLocalFile(const std::string& fileName) {
    // Only a bare file name is accepted, so the check cannot leave the temporary folder: "a/b.txt"
    // and ".." both give false.
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." || fileName == "..") return false;
    QMBCHqDataBuffer folder = QMBManagerZXLoadFiles::GetTemporaryDirectory();
    if (!folder.IsValid()) return false;
    std::error_code error;
    // The name is joined without a separator, so the folder's text has to end in one. A failed
    // lookup gives false instead of an exception.
    return std::filesystem::is_regular_file(std::string(folder.data()) + fileName, error);
}

void ZjyybSubView::correctLatAndLon(double latitude, double longitude,
                                    std::function<void(std::optional<std::string>)> done) {
    std::string site;
    if (g_pSystermConfig) {
        const QMBCHqDataBuffer value = g_pSystermConfig->GetSysCFGInfo(kBranchSettingsSection, kCoordinateOffsetSiteKey, "");
        // With no configuration or no value the site stays empty, which correctLatAndLonAt answers
        // with none.
        if (value.IsValid() && !value.IsEmpty()) site = value.data();
    }
    correctLatAndLonAt(site, latitude, longitude, std::move(done));
}

void ZjyybSubView::correctLatAndLonAt(const std::string& site, double latitude, double longitude,
                                      std::function<void(std::optional<std::string>)> done) {
    // Infinite or undefined values would be printed as words in the query. Here done runs before
    // the method returns, so a caller must be ready for an immediate answer.
    if (site.empty() || !std::isfinite(latitude) || !std::isfinite(longitude)) {
        if (done) done(std::nullopt);
        return;
    }
    char query[128];
    // For 30.25 and 120.1 the query is "lat=30.250000&lon=120.100000".
    std::snprintf(query, sizeof query, "lat=%f&lon=%f", latitude, longitude);
    const std::string url = site + "/goffset/goffset1.php?" + query;
    // The handler holds a copy of done and nothing of this view, so the view may be gone when the
    // answer arrives.
    const auto id = platform::httpClient().get(url, kOffsetTimeoutSeconds, [done](const platform::HttpResponse& response) {
        if (done) done(response.ok ? std::optional<std::string>(response.body) : std::nullopt);
    });
    // An id of 0 is taken as a request that did not start, so none is reported here in the
    // handler's place.
    if (id == 0 && done) done(std::nullopt);
}
