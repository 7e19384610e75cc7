#pragma once
// The overlay the web home view lays over its page: a fixed title bar and one
// content view below it, either a firm page in a fresh web view (each page
// replaces the last) or the nearest-branch map (made once). Closing the
// content tells the delegate, which hides the overlay.
//
// Its web views have no bridge. A "file" page opens only when the path,
// resolved, lies inside the local page folder; a web address only over
// http or https. A refused address leaves the overlay as it was.
#include "home/branchmap/ZjyybSubView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseInnerWebView.h"
#include "shell/QMBUIBaseView.h"

#include <memory>
#include <optional>
#include <string>

class VQUIInnerShowView;

class InnerShowViewDelegate : public virtual platform::Trackable {
public:
    virtual void OnCloseView(platform::UIView* view) = 0;

protected:
    ~InnerShowViewDelegate() override = default;
};

class VQUIInnerShowView : public QMBUIBaseView, public ZjyybSubViewDelegate {
public:
    static constexpr double kTitleHeight = 44;
    static constexpr int kTitleLabelTag = 17;
    static constexpr double kCloseWidth = 38;
    static constexpr double kCloseHeight = 35;
    static constexpr const char* kTitle = "岚舟人生 1键汇";

    VQUIInnerShowView() = default;
    ~VQUIInnerShowView() override;

    void setFrame(CGRect frame) override;
    // False when the address is refused (nothing changes then).
    bool LoadURLRequest(const std::string& address, const std::string& type);
    void ShowZJYYBView();
    void closeWebView();
    void QuitZjyyb(ZjyybSubView* view) override;
    void OnCloseView();
    void removeAllSubView();

    // The address a "file" page loads: the path resolved, when it lies in
    // the page folder; none otherwise.
    static std::optional<std::string> PageFolderFileURL(const std::string& path);
    // The address a "URL" page loads: an http or https address; none otherwise.
    static std::optional<std::string> WebURL(const std::string& text);

    platform::Weak<InnerShowViewDelegate> delegate;
    std::shared_ptr<platform::UIImageView> titleView;
    platform::UIView* baseFrameView = nullptr;
    std::shared_ptr<QMBUIBaseInnerWebView> webInfoView;
    std::shared_ptr<platform::UIButton> webInfoViewClose;
    std::shared_ptr<platform::UIButton> webInfoViewBack;
    std::shared_ptr<ZjyybSubView> zjyybView;

private:
    CGRect contentRect() const;
    std::shared_ptr<platform::UILabel> m_titleLabel;
};
