#pragma once
// The stock evaluation page (个股评测) of the quote pages' "评测" button: one
// information request, Action 25020, for the page's stock, sent 0.1 s after
// every appearance once the information connection is up; a good reply is
// drawn by the evaluation view, an error reply empties it and shows the
// reply's ErrorMessage. "关闭" pops the page.
#include "core/QMBCHqDataBuffer.h"
#include "news/QMBUIStockEvaluationView.h"
#include "platform/RequesterKeys.h"
#include "platform/RunLoop.h"
#include "shell/QMBUIBaseIPadViewController.h"

#include <cstdint>
#include <memory>

class QMBStockEvaluationViewController : public QMBUIBaseIPadViewController {
public:
    static constexpr const char* kTitle = "个股评测";
    static constexpr const char* kAction = "25020";
    static constexpr double kRequestDelay = 0.1;

    ~QMBStockEvaluationViewController() override;

    void viewDidLoad() override;
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Writes the request and asks for the information connection.
    void MakeStrData();
    void OnSendDataState() override;
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    void CreateGridData(const QMBCJyDataParse* reply);
    void OnReturnBack() override;

    std::int32_t GetRequesterKey() const { return m_key.value(); }
    QMBUIStockEvaluationView* evaluationView() const { return stockEvaluationView.get(); }
    const QMBCHqDataBuffer* sending() const { return m_strSending.get(); }

    std::shared_ptr<QMBUIStockEvaluationView> stockEvaluationView;
    std::unique_ptr<QMBCHqDataBuffer> m_strSending;

private:
    void Register();
    void Unregister();

    platform::RequesterKey m_key{this};
    platform::Timer m_requestTimer;
};

// Registers the page with the shell's page factory.
void InstallStockEvaluationPage();
