/*
 * Hosts a web view inside a background image and ties its load callbacks to the progress overlay.
 * ShowURLView starts a load; the start callback then raises the overlay, and either the finish or
 * the failure callback takes it down.
 */
#include "home/ordercenter/ServicePackageSubView.h"

#include "platform/graphics/UIImage.h"

using platform::NSError;
using platform::NSURLRequest;
using platform::New;
using platform::UIColor;
using platform::UIImage;
using platform::UIImageView;
using platform::UIWebView;

void ServicePackageSubView::initWithFrame(CGRect frame) {
    QMBBaseTimerView::initWithFrame(frame);
    backGroundImage = New<UIImageView>();
    packWebView = New<UIWebView>();
    packWebView->setBackgroundColor(UIColor::clearColor());
    bInit = true;
    adjustView(frame);
    packWebView->setDelegate(this);
    addSubview(backGroundImage);
    addSubview(packWebView);
}

void ServicePackageSubView::setFrame(CGRect frame) {
    adjustView(frame);
    QMBBaseTimerView::setFrame(frame);
}

void ServicePackageSubView::adjustView(CGRect frame) {
    // A frame set before initWithFrame has made the two views is ignored here; initWithFrame lays
    // them out itself afterwards.
    if (!bInit) return;
    const double w = frame.size.width;
    const double h = frame.size.height;
    backGroundImage->setFrame(CGRectMake(10, 10, w - 20, h - 20));
    backGroundImage->setImage(UIImage::imageNamed(w > h ? "OC_WebBackgrnd.png" : "OC_WebVertBackgrnd.png"));
    // Leaves 3 points of the background visible on each side: at a width of 800 the background is
    // 780 wide and the web view 774.
    packWebView->setFrame(CGRectMake(13, 13, w - 26, h - 26));
}

void ServicePackageSubView::ShowURLView(const std::string& address) {
    if (!packWebView) return;
    if (packWebView->isLoading()) packWebView->stopLoading();
    // Recorded before the load begins, so it names the requested address even if that load fails.
    m_strShownURL = address;
    packWebView->loadRequest(NSURLRequest::requestWithURL(address));
}

void ServicePackageSubView::webViewDidStartLoad(UIWebView*) { StarProcessBar(1); }

void ServicePackageSubView::webViewDidFinishLoad(UIWebView*) { StopProcessBar(); }

// A failed load has to end the overlay too, or it would stay over the pane.
void ServicePackageSubView::didFailLoadWithError(UIWebView*, const NSError&) { StopProcessBar(); }
