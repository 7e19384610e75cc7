/*
 * Shows one page in a web view inside a fixed-size dialog. loadContentView makes only the title
 * and the close button; the web view is made by the first show with an address, which then passes
 * the page to showWebContent. From there a web address goes through checkWebContentIsValid and a
 * bundled file is read and loaded as HTML. The web view reports back as its delegate's calls,
 * which start and stop the loading overlay.
 */
#include "home/QMBHomePageProductInfo.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

#include <algorithm>
#include <cctype>
#include <optional>

using platform::NSURLRequest;
using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UIImage;
using platform::UILabel;
using platform::UITextAlignment;
using platform::UIWebView;
using platform::UIWebViewNavigationType;
using platform::readWholeFile;

namespace {

constexpr double kProductWidth = 749;
constexpr double kProductHeight = 577;
constexpr double kProductClose = 36;
// The title spans 50 to 699, which keeps it clear of the close button that starts at 749 - 36 - 6
// = 707.
constexpr CGRect kProductTitleFrame = {{50, 12}, {kProductWidth - 100, 32}};
constexpr const char* kProductCloseImage = "QMBButtonClose.png";
// A bundled page is small; a larger file is not read.
constexpr std::size_t kMaxBundledPageBytes = 1 << 20;

// Only the text is folded to lower case, so the prefix must be given in lower case. A text shorter
// than the prefix does not match.
bool startsWithNoCase(const std::string& text, const char* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// A file name of the bundle folder itself: no folder part, not hidden.
bool isPlainFileName(const std::string& name) {
    // The name is appended to the bundle path, so separators are refused to keep the file in that
    // folder itself.
    return !name.empty() && name.front() != '.' && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

QMBHomePageProductInfo::QMBHomePageProductInfo() = default;

QMBHomePageProductInfo::~QMBHomePageProductInfo() {
    // The view is shared and may outlive the dialog; without this it would keep calling a
    // destroyed delegate.
    if (webInfoView) webInfoView->setDelegate(nullptr);
}

void QMBHomePageProductInfo::loadContentView() {
    auto content = New<UIView>(CGRectMake(0, 0, kProductWidth, kProductHeight));
    content->setBackgroundColor(UIColor::colorWithRed(34 / 255.0, 34 / 255.0, 38 / 255.0, 1));
    content->layer().setCornerRadius(8);
    lab = New<UILabel>(kProductTitleFrame);
    lab->setFont(UIFont::boldSystemFontOfSize(20));
    lab->setTextAlignment(UITextAlignment::Center);
    content->addSubview(lab);
    btnClose = UIButton::buttonWithType(UIButtonTypeCustom);
    btnClose->setFrame(CGRectMake(kProductWidth - kProductClose - 6, 10, kProductClose, kProductClose));
    if (auto image = UIImage::imageNamed(kProductCloseImage)) btnClose->setImage(image, UIControlStateNormal);
    btnClose->addTarget(this, &QMBHomePageProductInfo::cancel, UIControlEventTouchUpInside);
    content->addSubview(btnClose);
    setContentView(content);
}

// The base call must come first: it runs loadContentView, which creates the label used below
// without a check. The web view normally does not exist yet, hence its test.
void QMBHomePageProductInfo::initWithFrame(CGRect frame) {
    QMBHomepageDialog::initWithFrame(frame);
    if (webInfoView) {
        webInfoView->setDelegate(this);
        webInfoView->setScalesPageToFit(false);
    }
    lab->setTextColor(UIColor::whiteColor());
    lab->setBackgroundColor(UIColor::clearColor());
    if (UIView* content = lab->superview()) content->bringSubviewToFront(lab.get());
    setBackgroundColor(UIColor::clearColor());
}

void QMBHomePageProductInfo::show(const std::string& address, const std::string& title, int type) {
    UIView* content = contentView();
    if (!webInfoView) {
        webInfoView = New<UIWebView>(kWebFrame);
        webInfoView->setDelegate(this);
        webInfoView->setScalesPageToFit(false);
        // Placed at the bottom of the content, under the title and the close button. Later calls
        // use the same view again.
        content->insertSubview(webInfoView.get(), 0);
    }
    webInfoView->setBackgroundColor(UIColor::clearColor());
    content->bringSubviewToFront(btnClose.get());
    QMBHomepageDialog::show();
    showWebContent(address, title, type);
}

void QMBHomePageProductInfo::showWebContent(const std::string& address, const std::string& title, int type) {
    // Any type but 0 is taken as a web address.
    if (type != 0) {
        lab->setText(title);
        checkWebContentIsValid(address);
        return;
    }
    if (!isPlainFileName(address)) return;
    const std::string folder = platform::Paths::bundle();
    const std::optional<std::string> page = readWholeFile(folder + "/" + address, kMaxBundledPageBytes);
    // A file that is missing or over the size limit loads nothing, and m_loadedAddress keeps its
    // former value.
    if (!page || !webInfoView) return;
    m_loadedAddress = address;
    // The base address ends in a slash so that the page's relative links resolve inside the bundle
    // folder, not beside it.
    webInfoView->loadHTMLString(*page, "file://" + folder + "/");
}

std::string QMBHomePageProductInfo::WithScheme(const std::string& address) {
    if (startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://")) return address;
    return "http://" + address;
}

// In spite of the name it starts the load; the one test on the address is that it is not empty.
void QMBHomePageProductInfo::checkWebContentIsValid(const std::string& address) {
    if (address.empty() || !webInfoView) return;
    m_loadedAddress = WithScheme(address);
    webInfoView->loadRequest(NSURLRequest::requestWithURL(m_loadedAddress));
}

void QMBHomePageProductInfo::cancel() {
    if (webInfoView && webInfoView->isLoading()) webInfoView->stopLoading();
    // The overlay is stopped here as well, since a load that was broken off or failed need not
    // reach webViewDidFinishLoad.
    StopProcessBar();
    dismissAnimated(true);
}

// Lets each navigation through, links in the page included, and uses the question as the sign that
// a load begins.
bool QMBHomePageProductInfo::shouldStartLoadWithRequest(UIWebView*, const NSURLRequest&, UIWebViewNavigationType) {
    StarProcessBar(0);
    return true;
}

void QMBHomePageProductInfo::webViewDidFinishLoad(UIWebView*) { StopProcessBar(); }

void QMBHomePageProductInfo::InitProgressView(CGRect) { QMBHomepageDialog::InitProgressView(kWebFrame); }
