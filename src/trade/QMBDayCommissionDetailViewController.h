#pragma once
// One row of a query result as lines of column title and value, with
// "上一条" and "下一条" stepping through the rows of the same result (the
// screen's selection moves with it). On today's orders it can also cancel
// the shown order as its owning screen writes it, through its own
// confirmed-request service under its own key, and closes itself on the
// reply.
//
// The query screens open it through their row detail opener, as a pop-over
// of the top page in a navigation controller of its own.
#include "comm/CCommMsg.h"
#include "core/QMBCHqDataBuffer.h"
#include "platform/RequesterKeys.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/Weak.h"
#include "shell/QMBConfirmedRequests.h"
#include "shell/QMBMyTimerViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBUIBaseSearchView;
struct QMBSearchRowDetail;

class QMBDayCommissionDetailViewController : public QMBMyTimerViewController,
                                             public platform::UITableViewDataSource,
                                             public platform::UITableViewDelegate {
public:
    static constexpr double kLineHeight = 42;
    static constexpr int kTagBackPage = 81;
    static constexpr int kTagNextPage = 83;
    static constexpr CGRect kTableFrame{{0, 0}, {320, 372}};
    static constexpr CGRect kToolbarFrame{{0, 372}, {320, 44}};
    static constexpr CGRect kViewFrame{{0, 0}, {768, 611}};
    static constexpr CGSize kPopoverSize{320, 453};
    // Where the query screens show it from, on the top page.
    static constexpr CGRect kPopoverFrom{{50, 50}, {420, 472}};
    static constexpr int kPopoverType = 1;

    // The query screens' OnDetail opens it from now on.
    static void InstallAsRowDetailOpener();
    // Shows the detail for the screen as a pop-over of the top page of the
    // shown tab; the controller, or none without such a page.
    static std::shared_ptr<QMBDayCommissionDetailViewController> Open(QMBUIBaseSearchView& screen,
                                                                      const QMBSearchRowDetail& detail);

    QMBDayCommissionDetailViewController();
    ~QMBDayCommissionDetailViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void CreateTableView();
    void CreateToolbar();
    // The row's cells, at most one per title.
    void ReuseOfDetailData(const std::vector<std::string>& row);
    void NextPage();
    void BackPage();
    // "上一条" / "下一条" enabled when bUnlock holds and a row lies that way.
    void LockInterface(bool bUnlock) override;
    // The confirmation of the cancel of the screen's selected order, when
    // the screen offers it; "确定" sends the order it named.
    void Operator();
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    void OnNeedLoginout(int nCount);
    // Closes the pop-up.
    void OnCancel();
    void goOrderCancel() {}

    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;

    std::int32_t GetRequesterKey() const { return m_key.value(); }
    QMBConfirmedRequests& Confirmed() { return m_confirmed; }
    platform::UITableView* m_tableView() const { return m_table.get(); }
    platform::UIToolbar* toolBar() const { return m_bar.get(); }

    std::vector<std::string> titileOfStock;
    std::vector<std::string> DetailOfStock;
    std::vector<std::string> subArray;
    platform::Weak<QMBUIBaseSearchView> m_Delegate;
    std::int32_t m_nDrawFormat = 0;

private:
    // The screen's selected row into the pop-up, shown afresh.
    void TakeSelectedRow();
    void KeepLinesBelowTheBar();

    // What the confirmed-request service needs of the pop-up.
    class ConfirmedOwner : public QMBConfirmedOwner {
    public:
        explicit ConfirmedOwner(QMBDayCommissionDetailViewController& popup) : m_popup(popup) {}
        QMBCExchangeComm* ConfirmedComm() const override;
        std::int32_t ConfirmedLoginType() const override;
        bool ConfirmedQueued() override;
        void ConfirmedWaitEnded() override { m_popup.OnRecvDataState(); }
        std::int32_t ConfirmedAnswerKey() const override { return m_popup.GetRequesterKey(); }

    private:
        QMBDayCommissionDetailViewController& m_popup;
    };

    platform::RequesterKey m_key;
    ConfirmedOwner m_owner{*this};
    QMBConfirmedRequests m_confirmed{m_owner};
    std::shared_ptr<platform::UITableView> m_table;
    std::shared_ptr<platform::UIToolbar> m_bar;
};
