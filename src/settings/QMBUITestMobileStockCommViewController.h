#pragma once
// The communication test page: the user types a raw request text, sends it
// over the information connection with nothing added but "iphonekey=" and
// the page's requester key (line breaks sent as CR LF, the text in GBK),
// and sees the reply in the web view. Everything
// the server sent is shown as text: escaped before it becomes HTML.
#include "comm/QMBCJyDataParse.h"
#include "platform/RequesterKeys.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWebView.h"
#include "settings/QMBSizablePage.h"
#include "shell/PageIds.h"
#include "shell/QMBUIBaseIPadViewController.h"

class QMBCExchangeComm;

#include <cstdint>
#include <memory>
#include <string>

class QMBUITestMobileStockCommViewController : public QMBUIBaseIPadViewController, public QMBSizablePage {
public:
    static constexpr std::uint32_t kPageId = pageid::kCommTest;
    // The default request: an extended-XML request of a test function.
    static const char* const kDefaultRequest;

    QMBUITestMobileStockCommViewController();
    ~QMBUITestMobileStockCommViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;
    void SetViewSize(CGRect rect) override;
    void LayoutSubView();
    bool shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation) override;

    void OnSendData();
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    void ShowKeyValue(const QMBCJyDataParse* reply);

    std::int32_t GetRequesterKey() const { return m_key.value(); }
    // The HTML last loaded into the web view.
    const std::string& shownHtml() const { return m_shownHtml; }

    // What the web view is given, every server text escaped:
    // the reply's fields, "KEY=value<BR>" each, values read as GBK;
    static std::string FieldsHtml(const QMBCJyDataParse& reply);
    // the grid text read as GBK (else as UTF-8, else byte by byte), kept as
    // it is laid out;
    static std::string GridTextHtml(const QMBCHqDataBuffer& grid);
    // the GRID0 rows, each cell followed by "|", rows ended by CR LF; empty
    // when the rows are not GBK.
    static std::string GridRowsHtml(const QMBJyGrid& rows);

    std::shared_ptr<platform::UIView> backView;
    std::shared_ptr<platform::UIButton> btnSendData;
    std::shared_ptr<platform::UITextView> tfSendText;
    std::shared_ptr<platform::UIWebView> tfRecvText;

private:
    QMBCExchangeComm* Dispatcher() const;
    void Show(const std::string& html);

    platform::RequesterKey m_key{this};
    std::string m_shownHtml;
    bool m_laidOut = false;
};
