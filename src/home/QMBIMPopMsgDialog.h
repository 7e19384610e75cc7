#pragma once
// The chat's system-message pop-up: one waiting system message of the chat
// engine as a small web page, with buttons to step to the previous and the
// next waiting message and one to close. The opener gives it the engine
// (setPData), the first waiting entry (ShowMessage) and shows it; the
// dialog holds the engine without owning it.
//
// A waiting entry is "text|title": the text is the page's body, the title
// its heading; an entry without "|" is all body. Both enter the page
// HTML-escaped before the body's line ends become "<BR>" and its blanks
// "&nbsp;", so only those are markup. The page runs no script and reads
// nothing but its style sheet, "style_message.css" of the bundle.
//
// Closing removes from the engine's list the messages this pop-up showed;
// messages that came while it was open and were never shown stay waiting.
#include "core/QMBCHqDataBuffer.h"
#include "home/QMBHomepageDialog.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIWebView.h"
#include "platform/ui/Weak.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QMBIMLoginAndUserInfoData;

class QMBIMPopMsgDialog : public QMBHomepageDialog {
public:
    static constexpr const char* kStyleSheetName = "style_message.css";
    // The content, laid out in code: the page over the whole of it, the
    // close button at its top right, previous and next at its bottom corners.
    static constexpr double kContentWidth = 520;
    static constexpr double kContentHeight = 360;
    // Button tags.
    static constexpr int kTagClose = 1, kTagPrevious = 2, kTagNext = 3;

    QMBIMPopMsgDialog();
    ~QMBIMPopMsgDialog() override;

    void loadContentView() override;
    // The page's dark background, the close button on top of everything and
    // the page behind, then the base's show.
    void show() override;
    // One waiting entry: split at "|" into body and title.
    void ShowMessage(const std::string& message);
    void ShowMessage(const QMBCHqDataBuffer& showMSG, const QMBCHqDataBuffer& title);
    // The page of body and title (UTF-8) into pageBuffer (when given) and
    // the web view (when given). Answers 0.
    int GetWebData(QMBCHqDataBuffer* pageBuffer, const QMBCHqDataBuffer& showMSG, const QMBCHqDataBuffer& title,
                   platform::UIWebView* webView);
    // Previous and next step through the waiting messages, wrapping at
    // either end; nothing while none waits.
    void onButtonClicked(platform::UIButton* button);
    // Closing: the shown messages leave the engine's list, then the fade.
    void cancel();
    void setPData(QMBIMLoginAndUserInfoData* pData);
    QMBIMLoginAndUserInfoData* pData() const { return m_pData.get(); }

    // ---- Pure pieces, shared with the fuzz target

    // (body, title) of a waiting entry.
    static std::pair<std::string, std::string> SplitMessage(std::string_view message);
    // The message page of body and title.
    static std::string MessagePageHTML(std::string_view body, std::string_view title);
    // The address the page is loaded from, ending in "/": under it the
    // application's scheme serves the bundle's style sheet and nothing else.
    static std::string MessageBaseURL();

    std::int32_t aryIndex = 0;
    platform::UIWebView* webInfoView() const { return m_webInfoView.get(); }
    platform::UIButton* btnClose() const { return m_btnClose.get(); }
    platform::UIButton* btnLeft() const { return m_btnLeft.get(); }
    platform::UIButton* btnRight() const { return m_btnRight.get(); }
    // The page last built ("" before the first message).
    const std::string& shownPage() const { return m_shownPage; }

private:
    // What was shown: the index it had then and the entry itself.
    struct Shown {
        std::int32_t index;
        std::string entry;
    };
    void forgetShownMessages();

    platform::Weak<QMBIMLoginAndUserInfoData> m_pData;
    std::shared_ptr<platform::UIWebView> m_webInfoView;
    std::shared_ptr<platform::UIButton> m_btnClose, m_btnLeft, m_btnRight;
    std::string m_shownPage;
    std::vector<Shown> m_shown;
};
