#pragma once
// The content pane of the plain news centre: a title bar with the
// full-screen, up, down and back buttons over a web view. Pages here run
// no scripts and may not read local files beyond the one they show.
#include "news/QMBUIWebView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBUIInfoRightView;

class QMBUIInfoRightViewDealEvent : public virtual platform::Trackable {
public:
    // The pane's up or down button was tapped.
    virtual void DealRightViewButton(QMBUIInfoRightView* view, platform::UIButton* button) {
        (void)view, (void)button;
    }

protected:
    ~QMBUIInfoRightViewDealEvent() override = default;
};

class QMBUIInfoRightView : public QMBUIBaseView {
public:
    static constexpr double kBarHeight = 44;
    static constexpr unsigned kContentBackground = 0xEFEFEF;
    static constexpr const char* kFullScreenImage = "QMBUIZXfdButton.png";
    static constexpr const char* kRestoreImage = "QMBUIZXsxButton.png";
    static constexpr const char* kBackTitle = "返回";

    QMBUIInfoRightView();
    void setFrame(CGRect frame) override;
    // Builds the bar, the buttons and the web view once, and frames them
    // for the pane's size every time.
    void LoadPageInfo();
    void setSizeToFont(bool sizeToFont);
    bool getSizeToFont() const { return sizeToFont; }
    void upPage();
    void downPage();

    std::shared_ptr<platform::UINavigationBar> navBar;
    std::shared_ptr<QMBUIWebView> tvContent;
    std::shared_ptr<platform::UIImageView> navImage;
    std::shared_ptr<platform::UIButton> fdButton;
    std::shared_ptr<platform::UIButton> upButton;
    std::shared_ptr<platform::UIButton> downButton;
    std::shared_ptr<platform::UIButton> backButton;
    std::vector<std::string> textArray;
    std::string currentStr;
    std::uint32_t m_cellIndex = 0;
    // The pane fills the page.
    std::uint8_t sxButton = 0;
    platform::Weak<QMBUIInfoRightViewDealEvent> delegate;

private:
    bool sizeToFont = false;
};
