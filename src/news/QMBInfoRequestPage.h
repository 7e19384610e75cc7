#pragma once
// What the information title list and its two article pages share: one
// request builder, sent on the information connection under the page's
// own requester key. Every appearance registers the page with the
// information dispatcher and asks again (OnReflush: the overlay, then the
// request once the connection is up); a page out of sight hears nothing and
// keeps no overlay.
#include "comm/QMBCInfoBase.h"
#include "platform/RequesterKeys.h"
#include "shell/QMBUIBaseInformationViewController.h"

#include <cstdint>
#include <memory>

class QMBCJyDataParse;

class QMBInfoRequestPage : public QMBUIBaseInformationViewController {
public:
    QMBInfoRequestPage();
    ~QMBInfoRequestPage() override;

    // The base's, then the page takes its box (not in full screen) and uses
    // the information connection.
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // The overlay, then the request when the connection is up.
    void OnReflush() override;
    // The base's; where the navigation lays the page under its bar, the page
    // fills the box and its content starts below the bar (ContentFrame).
    void ResetViewBox(CGRect rect) override;
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // Embedded: pops the page's own navigation (the page under it is told it
    // appeared); otherwise closes the form sheet the page is shown in.
    void OnReturnBack() override;

    // 0: articles as plain text; any other value: as HTML.
    int m_nType() const { return m_type; }
    void setM_nType(int nType) { m_type = nType; }
    QMBCInfoBase* m_pInfoBase() { return m_builder.get(); }
    std::int32_t GetRequesterKey() const { return m_key.value(); }

protected:
    // Where the page's content view lies for the box: 44 points less high
    // when embedded; below the title bar where the navigation lays the page
    // under its bar (from system version 7).
    CGRect ContentFrame(CGRect rect) const;
    bool TitleBarOverlays() const;
    // The parsed reply of the call when it carries this page's key.
    const QMBCJyDataParse* OwnReply(platform::MsgParam wParam) const;

private:
    std::unique_ptr<QMBCInfoBase> m_builder = std::make_unique<QMBCInfoBase>();
    platform::RequesterKey m_key{this};
    int m_type = 0;
};
