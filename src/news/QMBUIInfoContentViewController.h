#pragma once
// The plain-text article page of the information title list: the article
// its builder points at, as the server's text. Steps to the next or
// previous article of the list the builder holds (no control of the page
// calls them).
#include "news/QMBInfoRequestPage.h"
#include "platform/ui/UITextView.h"

#include <memory>

class QMBUIInfoContentViewController : public QMBInfoRequestPage {
public:
    static constexpr const char* kWaitingText = "正在请求数据，请稍候 ...";

    QMBUIInfoContentViewController() = default;

    void viewDidLoad() override;
    // The base's, then the text fills the box (44 points less high when
    // embedded; 540 x 580 in a form sheet).
    void ResetViewBox(CGRect rect) override;
    void OnTurnPageNext();
    void OnTurnPageBack();
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;

    platform::UITextView* tvContent() const { return m_text.get(); }

private:
    std::shared_ptr<platform::UITextView> m_text;
};
