#pragma once
// The HTML article page of the information title list: the article its
// builder points at, laid into a small page (head, time, body) shown with
// scripts off and no base address. Steps through the list's entries (no
// control of the page calls them); the shown row moves only when the
// builder moves, so it never passes either end of the list.
#include "core/QMBCHqDataBuffer.h"
#include "news/QMBImforItem.h"
#include "news/QMBInfoRequestPage.h"
#include "platform/ui/UIWebView.h"

#include <cstdint>
#include <memory>

class QMBUIInfoContentWebViewController : public QMBInfoRequestPage {
public:
    QMBUIInfoContentWebViewController() = default;

    void viewDidLoad() override;
    // The base's, then the web view fills the box (44 points less high when
    // embedded; 540 x 580 in a form sheet).
    void ResetViewBox(CGRect rect) override;
    void OnTurnPageNext();
    void OnTurnPageBack();
    // A fresh page text, then the request.
    void OnReflush() override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;

    platform::UIWebView* tvContent() const { return m_web.get(); }
    // The list's entries and the row shown among them.
    QMBImforItemArray m_cellArray;
    std::int32_t m_cellIndex = 0;
    // The page text being filled for the request out.
    QMBCHqDataBuffer currentStr;
    // The last page loaded; "" before the first.
    const std::string& shownHTML() const { return m_shown; }

private:
    void show(const std::string& html);

    std::shared_ptr<platform::UIWebView> m_web;
    std::string m_shown;
};
