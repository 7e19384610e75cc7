#pragma once
// The nearest-branch map: the map with pins for the three branch offices
// nearest to the device and for its position, the buttons 最近, 较近, 较远
// and 当前 that select one, a close button, and the panel of branch cards.
//
// It reads the bundled branch list once when made, locates the device anew
// on each UpdateGPS (the host calls it whenever it shows the view), and on
// every fix orders the branches, refills the cards and selects the nearest.
// Positions stay on the device.
//
// A host makes it with MakeZjyybSubView over its own view and hides it when
// told QuitZjyyb. Hidden or taken out of its host, the view stops locating:
// a closed map hears no fix and tells no failure until it is shown again.
#include "home/branchmap/BusinessDepInfo.h"
#include "home/branchmap/DisLocation.h"
#include "home/branchmap/ZJYYBSubDetailViewData.h"
#include "home/branchmap/ZjyybSubInfoView.h"
#include "platform/Location.h"
#include "platform/ui/MKMapView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"
#include "platform/ui/Weak.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZjyybSubView;

class ZjyybSubViewDelegate : public virtual platform::Trackable {
public:
    // The close button was pressed; the host hides the view. A host that
    // keeps the default does nothing.
    virtual void QuitZjyyb(ZjyybSubView* view) { (void)view; }
};

class ZjyybSubView : public platform::UIView, public platform::MKMapViewDelegate, public platform::CLLocationManagerDelegate {
public:
    // The alerts' texts.
    static constexpr const char* kUnknownMessage = "无法定位到你的位置!请检查网络问题！";
    static constexpr const char* kDeniedMessage = "你的访问被拒绝！请检查是否开启定位服务！";
    // The setting ("SystemSetting") with the address of the coordinate-offset service.
    static constexpr const char* kCoordinateOffsetSiteKey = "CoordinateOffsetSite";

    ~ZjyybSubView() override;
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    void adjustView(CGRect frame);

    // Starts locating the device with a new manager (1000 m, best accuracy).
    void UpdateGPS();
    // Ends locating: the view's manager and the map's own tracking of the
    // device. Hiding the view or taking it out of its host does this.
    void StopGPS();
    void setHidden(bool hidden) override;
    void willMoveToSuperview(platform::UIView* newSuperview) override;
    void buttonPressed(platform::UIButton* sender);
    void OnCloseBtnClicked(platform::UIButton* sender);

    // Operations no control calls.
    void doZoomIn(platform::UIButton* sender);
    void doZoomOut(platform::UIButton* sender);
    void fiveResultPressed(platform::UIButton* sender);
    static bool isExistLocalFile(const std::string& fileName);
    // Asks the coordinate-offset service (the setting's address) for the
    // corrected position; done gets its answer text, none without an
    // address or on failure. Nothing calls it, so no position leaves the device.
    static void correctLatAndLon(double latitude, double longitude,
                                 std::function<void(std::optional<std::string>)> done);
    // The same with the service's address (scheme and host) given.
    static void correctLatAndLonAt(const std::string& site, double latitude, double longitude,
                                   std::function<void(std::optional<std::string>)> done);

    // The map's delegate.
    std::shared_ptr<platform::MKAnnotationView> mapViewViewForAnnotation(
        platform::MKMapView* map, const std::shared_ptr<platform::MKAnnotation>& annotation) override;
    void mapViewDidAddAnnotationViews(platform::MKMapView* map,
                                      const std::vector<std::shared_ptr<platform::MKAnnotationView>>& views) override;
    // The location manager's delegate.
    void locationManagerDidUpdateToLocation(platform::CLLocationManager* manager, const platform::CLLocation& newLocation,
                                            const std::optional<platform::CLLocation>& oldLocation) override;
    void locationManagerDidFailWithError(platform::CLLocationManager* manager, platform::CLError code) override;

    // Reads the bundled branch list into the table (once, when made).
    void readBranchList();

    std::shared_ptr<platform::MKMapView> mapView;
    std::shared_ptr<ZjyybSubInfoView> infoView;
    std::shared_ptr<platform::UIButton> leastButton;
    std::shared_ptr<platform::UIButton> letterButton;
    std::shared_ptr<platform::UIButton> littleButton;
    std::shared_ptr<platform::UIButton> nowButton;
    std::shared_ptr<platform::UIButton> closeWebViewBtn;
    platform::Weak<ZjyybSubViewDelegate> delegate;
    bool bInit = false;
    std::unique_ptr<ZJYYBSubDetailViewData> zjyybDetailData;

    std::unique_ptr<platform::CLLocationManager> locmanager;
    std::map<std::string, std::string> xmlParseResult;
    std::vector<std::string> xmlKey;
    std::map<std::string, std::string> finalResult;
    std::vector<std::string> myTempKeys;
    std::shared_ptr<platform::CLLocation> curLocation;
    std::shared_ptr<DisLocation> curTarLocation;

private:
    std::shared_ptr<platform::UIButton> makeButton(const char* title, const char* background);
};

// Makes the map view hidden over the parent, filling its bounds, with the
// delegate told of the close button.
std::shared_ptr<ZjyybSubView> MakeZjyybSubView(platform::UIView* parent, ZjyybSubViewDelegate* delegate);
// What a host does each time it shows the view: in front, shown, locating.
void ShowZjyybSubView(ZjyybSubView& view);
