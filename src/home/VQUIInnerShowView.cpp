/*
 * Shows one piece of content at a time under a title bar that stays. LoadURLRequest and
 * ShowZJYYBView both empty the area with removeAllSubView, add their own view and record it in
 * baseFrameView, which setFrame uses to resize whatever is showing. A page address is filtered
 * before the current content is touched. Closing either kind of content hides its view and ends in
 * OnCloseView, which passes the event to the delegate.
 */
#include "home/VQUIInnerShowView.h"

#include "core/QMBCMacFilePath.h"
#include "home/VQUIWebHomeView.h"
#include "home/webbridge/VQUIWebInnerView.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

using platform::NSURLRequest;
using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UILabel;
using platform::UITextAlignment;

namespace {

constexpr double kOverlayTitleFont = 20;
constexpr double kOverlayTitleMinFont = 14;
constexpr const char* kOverlayTitleImage = "头部背景";
constexpr const char* kOverlayLogoImage = "logoBack";
constexpr const char* kOverlayCloseImage = "QMBHomepageWebViewCloseBtn.png";

std::string overlayLower(std::string text) {
    // The cast to unsigned char matters: tolower is undefined for negative values, which UTF-8
    // bytes give where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

VQUIInnerShowView::~VQUIInnerShowView() {
    // The map view is shared and may outlive this one, so its pointer back is cut here.
    if (zjyybView) zjyybView->delegate = nullptr;
}

CGRect VQUIInnerShowView::contentRect() const {
    const CGSize size = frame().size;
    // A 320 by 480 frame gives a rectangle at y 44, 436 high; a frame lower than the title bar
    // gives height 0, not a negative one.
    return CGRectMake(0, kTitleHeight, size.width, std::max(0.0, size.height - kTitleHeight));
}

void VQUIInnerShowView::setFrame(CGRect rect) {
    QMBUIBaseView::setFrame(rect);
    // The title bar is built on the first call; later calls only resize it.
    if (!titleView) {
        titleView = New<UIImageView>(CGRectZero);
        titleView->setImage(UIImage::imageNamed(kOverlayTitleImage));
        m_titleLabel = New<UILabel>(CGRectZero);
        m_titleLabel->setTag(kTitleLabelTag);
        m_titleLabel->setText(kTitle);
        m_titleLabel->setFont(UIFont::systemFontOfSize(kOverlayTitleFont));
        m_titleLabel->setTextAlignment(UITextAlignment::Center);
        m_titleLabel->setAdjustsFontSizeToFitWidth(true);
        m_titleLabel->setMinimumFontSize(kOverlayTitleMinFont);
        m_titleLabel->setTextColor(UIColor::whiteColor());
        m_titleLabel->setBackgroundColor(UIColor::clearColor());
        titleView->addSubview(m_titleLabel);
        if (auto logo = UIImage::imageNamed(kOverlayLogoImage)) {
            auto button = UIButton::buttonWithType(UIButtonTypeCustom);
            button->setBackgroundImage(logo, UIControlStateNormal);
            button->setFrame(CGRect{{0, 0}, logo->size()});
            titleView->addSubview(button);
        }
        addSubview(titleView);
    }
    const CGRect title = CGRectMake(0, 0, rect.size.width, kTitleHeight);
    titleView->setFrame(title);
    m_titleLabel->setFrame(title);
    if (baseFrameView) baseFrameView->setFrame(contentRect());
    // The button sits in the web view's own coordinates, so y 0 is the top of the content, and it
    // is moved only while that view is the one showing.
    if (baseFrameView && baseFrameView == webInfoView.get() && webInfoViewClose)
        webInfoViewClose->setFrame(CGRectMake(rect.size.width - kCloseWidth, 0, kCloseWidth, kCloseHeight));
}

std::optional<std::string> VQUIInnerShowView::PageFolderFileURL(const std::string& path) {
    const std::string folderText = VQUIWebHomeView::GetLocalHomeHtmlPath().GetNsString().value_or(std::string());
    // A NUL inside the path would end it early for the file system calls, so the path checked
    // would not be the path opened.
    if (folderText.empty() || path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(folderText, error);
    if (error || folder.empty()) return std::nullopt;
    // Both sides are resolved, so ".." steps and links are followed before the two are compared.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error) return std::nullopt;
    // The slash closes the folder name, so a sibling such as "LocalHtml2" does not match; the size
    // test refuses the folder itself.
    const std::string base = folder.string() + "/";
    const std::string file = resolved.string();
    if (file.size() <= base.size() || file.compare(0, base.size(), base) != 0) return std::nullopt;
    return VQUIWebInnerView::FileAddress(file);
}

std::optional<std::string> VQUIInnerShowView::WebURL(const std::string& text) {
    const std::string lower = overlayLower(text);
    const bool web = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    if (!web || text.find_first_of(" \r\n\t") != std::string::npos) return std::nullopt;
    return text;
}

bool VQUIInnerShowView::LoadURLRequest(const std::string& address, const std::string& type) {
    // Each type other than "file", in whatever letter case, goes through the web address filter.
    const std::optional<std::string> url =
        overlayLower(type) == "file" ? PageFolderFileURL(address) : WebURL(address);
    if (!url) {
        QMBCMacFilePath::WriteLog("the overlay refused a page address");
        return false;
    }
    // This has to come before webInfoView is replaced: baseFrameView is a plain pointer to the old
    // view, and it is reset here while that view still exists.
    removeAllSubView();
    const CGRect content = contentRect();
    webInfoView = New<QMBUIBaseInnerWebView>(content);
    // Its web view comes with the first frame.
    webInfoView->setFrame(content);
    webInfoView->setBackgroundColor(UIColor::whiteColor());
    webInfoViewClose = UIButton::buttonWithType(UIButtonTypeCustom);
    webInfoViewClose->setImage(UIImage::imageNamed(kOverlayCloseImage), UIControlStateNormal);
    webInfoViewClose->addTarget(this, &VQUIInnerShowView::closeWebView, UIControlEventTouchUpInside);
    webInfoViewClose->setFrame(CGRectMake(content.size.width - kCloseWidth, 0, kCloseWidth, kCloseHeight));
    webInfoView->addSubview(webInfoViewClose);
    webInfoView->bringSubviewToFront(webInfoViewClose.get());
    webInfoView->loadRequest(NSURLRequest::requestWithURL(*url));
    baseFrameView = webInfoView.get();
    webInfoView->setHidden(false);
    addSubview(webInfoView);
    bringSubviewToFront(webInfoView.get());
    return true;
}

void VQUIInnerShowView::ShowZJYYBView() {
    removeAllSubView();
    const CGRect content = contentRect();
    if (!zjyybView) {
        zjyybView = New<ZjyybSubView>(content);
        zjyybView->delegate = this;
    }
    // The map view is kept between showings, so its position is asked for again each time, and the
    // hiding done by QuitZjyyb is undone below.
    zjyybView->UpdateGPS();
    baseFrameView = zjyybView.get();
    zjyybView->setHidden(false);
    addSubview(zjyybView);
    bringSubviewToFront(zjyybView.get());
    zjyybView->setFrame(content);
}

void VQUIInnerShowView::closeWebView() {
    // The page is only hidden; the view is held until the next LoadURLRequest replaces it.
    if (webInfoView) webInfoView->setHidden(true);
    OnCloseView();
}

void VQUIInnerShowView::QuitZjyyb(ZjyybSubView* view) {
    // Another view, or null, hides nothing here, but the delegate is still told.
    if (view && view == zjyybView.get()) zjyybView->setHidden(true);
    OnCloseView();
}

void VQUIInnerShowView::OnCloseView() {
    if (InnerShowViewDelegate* d = delegate.get()) d->OnCloseView(this);
}

void VQUIInnerShowView::removeAllSubView() {
    // A copy of the list is walked, since removing a child changes the view's own list.
    const std::vector<std::shared_ptr<UIView>> children = subviews();
    for (const auto& child : children)
        if (child != titleView) child->removeFromSuperview();
    baseFrameView = nullptr;
}
