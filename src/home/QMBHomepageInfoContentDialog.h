#pragma once
// The home page's information dialog for one news item: a web view under a
// close button. SetMenuID sets the item and its title; show puts the dialog
// up, listens on the information connection and asks for the item
// (Action 80 with the item id as the column, one row), then lays the reply's
// text into the built-in article page. Every text of the server and the
// title enters that page HTML-escaped, and the page runs without scripts.
// An error reply leaves the page empty, without a message.
#include "comm/QMBCInfoBase.h"
#include "core/QMBCHqDataBuffer.h"
#include "home/QMBHomepageDialog.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIWebView.h"

#include <cstdint>
#include <memory>
#include <string>

class QMBHomepageInfoContentDialog : public QMBHomepageDialog {
public:
    // The content: a web view filling it and the close button at its top right.
    static constexpr double kContentWidth = 720;
    static constexpr double kContentHeight = 560;

    QMBHomepageInfoContentDialog();
    ~QMBHomepageInfoContentDialog() override;
    void loadContentView() override;

    // A new request builder whose column is the item id; the title heads the page.
    void SetMenuID(const QMBCHqDataBuffer& menuID, const std::string& title);
    void show() override;
    // The close button: leaves the dispatchers and fades out.
    void cancel();

    void OnSendDataState() override;
    // The loading overlay covers the page below the close button, so the
    // dialog can be closed while it waits.
    void InitProgressView(CGRect rect) override;
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // The article page of a reply into the web view.
    void GetWebData(const QMBCJyDataParse& reply, platform::UIWebView* webView);

    QMBCInfoBase* m_pInfoBase() const { return m_infoBase.get(); }
    const std::string& title() const { return m_title; }
    platform::UIWebView* webInfoView() const { return m_webInfoView.get(); }
    platform::UIButton* btnClose() const { return m_btnClose.get(); }
    // The page last laid into the web view ("" before the first reply).
    const std::string& shownPage() const { return m_shownPage; }

private:
    void leaveDispatchers();

    std::unique_ptr<QMBCInfoBase> m_infoBase;
    std::string m_title;
    std::shared_ptr<platform::UIWebView> m_webInfoView;
    std::shared_ptr<platform::UIButton> m_btnClose;
    std::string m_shownPage;
};
