/*
 * Shows news content in a web view and divides finger drags over it between the article and the
 * page's sliding cards. A recogniser on the pane hands its touches to the pane's own touch
 * methods, which settle on one direction for a drag and pass sideways moves to the page. Loading
 * goes through ask and give: m_asked keeps the newest request, and m_state goes from Held, while
 * an older load ends, to Given and then Shown as the web view reports back. setFrame has to come
 * first, since it creates the web view and the recogniser.
 */
#include "news/QMBUIVQPLInfoRightView.h"

#include "core/QMBCMacFilePath.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIKitTypes.h"
#include "shell/VQUIWebView.h"

#include <cmath>

namespace {

CGPoint touchPointIn(const platform::UITouchSet& touches, const platform::UIView* view) {
    platform::UITouch* touch = touches.anyObject();
    return touch ? touch->locationInView(view) : CGPointMake(0, 0);
}

bool paneIsPortrait() {
    return platform::UIInterfaceOrientationIsPortrait(
        platform::UIApplication::sharedApplication().statusBarOrientation());
}

}  // namespace

// --- QMBUITapGestureRecognizer ---

void QMBUITapGestureRecognizer::touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) {
    platform::UIGestureRecognizer::touchesBegan(touches, event);
    QMBUIVQPLInfoRightView* pane = rightView.get();
    if (!pane) return;
    beginPoint = touchPointIn(touches, pane);
    pane->touchesBegan(touches, event);
}

void QMBUITapGestureRecognizer::touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) {
    platform::UIGestureRecognizer::touchesMoved(touches, event);
    if (QMBUIVQPLInfoRightView* pane = rightView.get()) pane->touchesMoved(touches, event);
}

void QMBUITapGestureRecognizer::touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) {
    platform::UIGestureRecognizer::touchesEnded(touches, event);
    QMBUIVQPLInfoRightView* pane = rightView.get();
    if (!pane) return;
    endPoint = touchPointIn(touches, pane);
    // The pane's end gate takes only the first of these.
    if (std::fabs(endPoint.y - beginPoint.y) < 150) pane->touchesEnded(touches, event);
    // A move of 40 across and 20 down passes both tests, so the pane is called twice.
    if (std::fabs(endPoint.x - beginPoint.x) >= 30) pane->touchesEnded(touches, event);
}

// --- QMBUIVQPLInfoRightView ---

QMBUIVQPLInfoRightView::~QMBUIVQPLInfoRightView() {
    // The web view is shared and may outlive the pane; it must not call back into a destroyed one.
    if (myWebView) myWebView->setDelegate(nullptr);
}

void QMBUIVQPLInfoRightView::setFrame(CGRect frame) {
    QMBUIBaseView::setFrame(frame);
    // The web view and its recogniser are made once; later calls only set up and fit the existing
    // view.
    const bool first = !myWebView;
    if (first) {
        myWebView = platform::New<VQUIWebView>(CGRectMake(0, 0, frame.size.width, frame.size.height));
        // Articles, downloaded files and outside pages show here: none of
        // them runs scripts or reads local files beyond what it shows.
        myWebView->setJavaScriptEnabled(false);
        // Downloaded reports are PDF files.
        myWebView->setPdfViewerEnabled(true);
        addSubview(myWebView);
    }
    myWebView->setScalesPageToFit(true);
    myWebView->setBackgroundColor(platform::UIColor::whiteColor());
    myWebView->setOpaque(true);
    myWebView->setMultipleTouchEnabled(false);
    myWebView->setAutoresizingMask(platform::UIViewAutoresizingFlexibleHeight);
    myWebView->setDelegate(this);
    // The size follows the orientation, not the frame passed in, so setFrame has to run again
    // after a rotation.
    myWebView->setFrame(paneIsPortrait() ? CGRectMake(0, 0, 538, 898) : CGRectMake(0, 0, 794, 642));
    if (first) {
        singleTap = std::make_shared<QMBUITapGestureRecognizer>();
        singleTap->rightView = this;
        singleTap->setDelegate(this);
        // Touches go on to the web view even once the tap is recognised, so links keep working.
        singleTap->setCancelsTouchesInView(false);
        singleTap->setDelaysTouchesBegan(true);
        addGestureRecognizer(singleTap);
    }
}

void QMBUIVQPLInfoRightView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    ask(Content{true, html, baseURL});
}

void QMBUIVQPLInfoRightView::loadRequest(const platform::NSURLRequest& request) {
    ask(Content{false, {}, request.URL});
}

void QMBUIVQPLInfoRightView::stopLoading() {
    // Cleared before the stop, so that the cancellation it causes finds state None and is not
    // taken for a lost page to ask for again.
    m_asked.reset();
    m_state = ContentState::None;
    if (myWebView) myWebView->stopLoading();
}

// Keeps only the newest request: if A and then B are asked for while an older load is ending, B
// alone is loaded. Without a web view the request is dropped.
void QMBUIVQPLInfoRightView::ask(Content content) {
    if (!myWebView) return;
    m_asked = std::move(content);
    m_retries = 0;
    if (myWebView->isLoading()) {
        // A load the engine is about to commit survives a stop and would
        // then cancel the newer one: that one waits for this one's end.
        m_state = ContentState::Held;
        myWebView->stopLoading();
        return;
    }
    give();
}

void QMBUIVQPLInfoRightView::give() {
    if (!myWebView || !m_asked) return;
    // Set before the load starts, so that an end reported from within the call already finds
    // Given.
    m_state = ContentState::Given;
    // A copy: a load that cannot start ends at once, back in this pane.
    const Content content = *m_asked;
    if (content.html)
        myWebView->loadHTMLString(content.text, content.address);
    else
        myWebView->loadRequest(platform::NSURLRequest::requestWithURL(content.address));
}

// Runs when a load has ended while a page was held. If the engine is busy again, that load is
// stopped too and the page stays Held until the next end.
void QMBUIVQPLInfoRightView::giveHeld() {
    if (myWebView && myWebView->isLoading()) {
        myWebView->stopLoading();
        return;
    }
    give();
}

bool QMBUIVQPLInfoRightView::shouldStartLoadWithRequest(platform::UIWebView*, const platform::NSURLRequest& request,
                                                        platform::UIWebViewNavigationType type) {
    QMBCMacFilePath::WriteLog("news content: load " + request.URL);
    // The page's own navigation (a link, a form, its history): what the
    // user opens there is not undone for a page asked for earlier.
    if (type != platform::UIWebViewNavigationTypeOther && m_state != ContentState::None) {
        m_asked.reset();
        m_state = ContentState::None;
    }
    return true;
}

// In state Held the load that finished is the older one, which outran its stop, so the held page
// now gets its turn. Once Shown, a later cancellation asks for nothing again.
void QMBUIVQPLInfoRightView::webViewDidFinishLoad(platform::UIWebView*) {
    if (m_state == ContentState::Given)
        m_state = ContentState::Shown;
    else if (m_state == ContentState::Held)
        giveHeld();
}

void QMBUIVQPLInfoRightView::didFailLoadWithError(platform::UIWebView* webView, const platform::NSError& error) {
    QMBCMacFilePath::WriteLog("news content: load failed " + std::to_string(error.code) + " " + error.localizedDescription);
    if (error.code != platform::NSURLErrorCancelled) {
        if (webView) webView->stopLoading();
        // A page that cannot be shown stays failed; only one held back goes on.
        if (m_state == ContentState::Held)
            giveHeld();
        else if (m_state == ContentState::Given)
            m_state = ContentState::None;
        return;
    }
    // This cancellation is the stop made by ask taking effect, so it does not count as a retry.
    if (m_state == ContentState::Held) {
        giveHeld();
        return;
    }
    if (m_state != ContentState::Given) return;
    // Cancelled, yet not stopped here: another load committed over it.
    if (m_retries >= kLostPageRetries) {
        QMBCMacFilePath::WriteLog("news content: the page asked for was lost again; left as it is");
        m_state = ContentState::None;
        return;
    }
    ++m_retries;
    QMBCMacFilePath::WriteLog("news content: the page asked for was lost to another load; asked for again");
    give();
}

// Fixes the direction from the distance to beginPoint and then keeps it, unless bForce asks for a
// new decision. 5 across and 12 down is vertical; a tie such as 8 and 8 counts as horizontal.
void QMBUIVQPLInfoRightView::SetMoveStart(CGPoint point, bool bForce) {
    if (bForce) scrollHor = kUndecided;
    if (scrollHor > 0) return;
    const double dx = std::fabs(point.x - beginPoint.x);
    const double dy = std::fabs(point.y - beginPoint.y);
    scrollHor = dy > dx ? kVertical : kHorizontal;
}

// Holds the point on the chosen axis: from (100, 200), a horizontal drag to (130, 210) becomes
// (130, 200). An undecided one passes unchanged.
CGPoint QMBUIVQPLInfoRightView::ChangeNewMovePoint(CGPoint point) {
    if (scrollHor == kVertical) return CGPointMake(beginPoint.x, point.y);
    if (scrollHor == kHorizontal) return CGPointMake(point.x, beginPoint.y);
    return point;
}

void QMBUIVQPLInfoRightView::touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) {
    // Closed from here until touchesEnded, so a second finger cannot move beginPoint or reset the
    // direction.
    if (!isBegin) return;
    beginPoint = touchPointIn(touches, this);
    currentPoint = beginPoint;
    scrollHor = kUndecided;
    if (QMBUIVQPLInfoDragHost* page = mainViewContrl.get()) page->touchesBegan(touches, event);
    isBegin = false;
    isEnd = true;
    isMove = true;
}

void QMBUIVQPLInfoRightView::touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) {
    if (!isEnd) return;  // not a touch this pane began
    SetMoveStart(touchPointIn(touches, this), false);
    tmpPoint = ChangeNewMovePoint(touchPointIn(touches, this));
    if (myWebView) myWebView->SetScrollAndZero(scrollHor);
    const double stepX = std::fabs(tmpPoint.x - currentPoint.x);
    const double stepY = std::fabs(tmpPoint.y - currentPoint.y);
    // In a vertical drag x stays at beginPoint.x, so stepX is 0 and the page hears nothing. A
    // horizontal step from (100, 200) to (130, 200) gives 30 against 0 and is passed on.
    if (tmpPoint.x != currentPoint.x && stepX > stepY) {
        if (QMBUIVQPLInfoDragHost* page = mainViewContrl.get()) page->touchesMoved(touches, event);
    }
    currentPoint = tmpPoint;
    isMove = false;
}

void QMBUIVQPLInfoRightView::touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) {
    if (!isEnd) return;
    endPoint = ChangeNewMovePoint(touchPointIn(touches, this));
    QMBUIVQPLInfoDragHost* page = mainViewContrl.get();
    // A tap and a vertical drag only close the touch the page heard begin.
    if (page && !isMove && scrollHor == kHorizontal) page->touchesEnded(touches, event);
    else if (page) page->HandleEndMove();
    // Reopens the gate only after the page has been told. isEnd, now false, also turns away the
    // recogniser's second call for the same touch.
    isBegin = true;
    isEnd = false;
    isMove = false;
    SetMoveEnd();
    if (myWebView) myWebView->SetScrollAndZero(scrollHor);
}
