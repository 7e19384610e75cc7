#pragma once
// The centre of the home page: four news windows in two columns, the stock
// search box above the right column and an inner web view that can cover
// the panel, with a close button. The controller hands it web pages
// (showWebView) and lets it ask for its lists once the left panel's data
// has come.
//
// The search box opens the firm's stock-search site; the typed keyword
// goes into the address percent-encoded.
#include "home/QMBUIHomePageCenterWindowView.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITextField.h"
#include "shell/QMBHomePageView.h"
#include "shell/QMBUIBaseInnerWebView.h"

#include <memory>
#include <string>

class QMBUIHomePageCenterView : public QMBHomePageView, public platform::UITextFieldDelegate {
public:
    static constexpr const char* kMoreSearchPath = "/StockInfo/SOSite/index.html";
    static constexpr const char* kSearchPath = "/StockInfo/pekt/stock/s?";
    static constexpr const char* kSearchPlaceholder = "请输入要查询的股票代码";

    using QMBHomePageView::setFrame;
    void setFrame(CGRect frame) override;
    void setSubviewsDelegate(QMBUIHomePageControllerDelegate* d);
    void setCurKHName(const std::string& name);
    // The left-top window now, the left-bottom one 0.5 s later.
    void OnSendDataState() override;
    void OnRequestLeftTop();
    void OnRequestLeftBottom();
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // A text beginning with "http" is loaded as an address, any other as
    // HTML with the bundle folder as base.
    void showWebView(const std::string& text);
    void closeWebView();
    void moreSearchBtnClicked();
    bool textFieldShouldReturn(platform::UITextField* textField) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    // The wide form the controller gives the children while the left panel is hidden.
    void layoutWide(double height);

    std::shared_ptr<QMBUIHomePageCenterWindowView> windowLeftTop, windowLeftBottom, windowRightTop, windowRightBottom;
    std::shared_ptr<platform::UIView> stockSearch;
    std::shared_ptr<platform::UITextField> searchField;
    std::shared_ptr<platform::UIButton> moreSearchBtn;
    std::shared_ptr<QMBUIBaseInnerWebView> webViewer;
    std::shared_ptr<platform::UIButton> closeWebViewBtn;
    std::string curKHName;
    // What showWebView last gave the web view ("" before).
    std::string shownText;

private:
    void buildViews();
    platform::Timer m_leftBottomTimer;
};
