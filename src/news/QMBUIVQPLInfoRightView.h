#pragma once
// The news centre's content pane: a web view whose drags are locked to one
// axis. Sideways drags slide the cards of the page around it; vertical drags
// scroll the article. The web view swallows its touches, so a recognizer
// that never recognizes (QMBUITapGestureRecognizer) hands them to the pane.
#include "platform/CGGeometry.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIWebView.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class VQUIWebView;
class QMBUIVQPLInfoRightView;

// What the news centre page does with the drags its columns pass on: the
// page's own touch handlers, and the end of a drag that was not its own.
class QMBUIVQPLInfoDragHost : public virtual platform::Trackable {
public:
    virtual void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) = 0;
    virtual void touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) = 0;
    virtual void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) = 0;
    virtual void HandleEndMove() = 0;

protected:
    ~QMBUIVQPLInfoDragHost() override = default;
};

// Sees the touches of the pane and its web view first and never claims
// them; it only passes them to the pane.
class QMBUITapGestureRecognizer : public platform::UIGestureRecognizer {
public:
    void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;

    platform::Weak<QMBUIVQPLInfoRightView> rightView;
    CGPoint beginPoint{0, 0};
    CGPoint endPoint{0, 0};
};

class QMBUIVQPLInfoRightView : public QMBUIBaseView,
                               public platform::UIWebViewDelegate,
                               public platform::UIGestureRecognizerDelegate {
public:
    static constexpr int kUndecided = -1;
    static constexpr int kHorizontal = 1;
    static constexpr int kVertical = 2;

    QMBUIVQPLInfoRightView() = default;
    ~QMBUIVQPLInfoRightView() override;

    void setFrame(CGRect frame) override;

    void setMainViewContrl(QMBUIVQPLInfoDragHost* page) { mainViewContrl = page; }

    // The pane shows the last page asked for, whatever order the engine
    // ends its loads in: a load the engine is about to commit survives a
    // stop and would cancel a newer one, so a page asked for while a load
    // runs waits for that load's end; and a page cancelled without being
    // stopped here is asked for again (a few times). A page that fails, and
    // whatever the user opens from a page, stay as they are. Without a web
    // view they do nothing.
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void loadRequest(const platform::NSURLRequest& request);
    // The load under way is no longer wanted.
    void stopLoading();

    // The axis of the current touch: decided by its first move.
    void SetMoveStart(CGPoint point, bool bForce);
    CGPoint ChangeNewMovePoint(CGPoint point);
    void SetMoveEnd() { scrollHor = kUndecided; }

    void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;

    bool shouldStartLoadWithRequest(platform::UIWebView* webView, const platform::NSURLRequest& request,
                                    platform::UIWebViewNavigationType type) override;
    void webViewDidFinishLoad(platform::UIWebView* webView) override;
    void didFailLoadWithError(platform::UIWebView* webView, const platform::NSError& error) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(platform::UIGestureRecognizer*,
                                                        platform::UIGestureRecognizer*) override {
        return true;
    }

    VQUIWebView* webView() const { return myWebView.get(); }
    QMBUITapGestureRecognizer* tapRecognizer() const { return singleTap.get(); }

    std::shared_ptr<VQUIWebView> myWebView;
    platform::Weak<QMBUIVQPLInfoDragHost> mainViewContrl;
    std::shared_ptr<QMBUITapGestureRecognizer> singleTap;
    CGPoint beginPoint{0, 0};
    CGPoint currentPoint{0, 0};
    CGPoint endPoint{0, 0};
    CGPoint tmpPoint{0, 0};
    std::int32_t scrollHor = kUndecided;
    bool isBegin = true;
    bool isEnd = false;
    bool isMove = false;

private:
    // Times a page lost to another load is asked for again before the pane
    // leaves it.
    static constexpr int kLostPageRetries = 2;

    // A page asked for: an HTML text on its base address, or an address.
    struct Content {
        bool html = false;
        std::string text;
        std::string address;
    };
    enum class ContentState {
        None,   // nothing to keep: none asked for, stopped, failed, or left for the page's own navigation
        Held,   // waits for the load under way to end
        Given,  // handed to the web view, not yet done
        Shown,
    };
    void ask(Content content);
    void give();
    void giveHeld();

    std::optional<Content> m_asked;
    ContentState m_state = ContentState::None;
    int m_retries = 0;
};
