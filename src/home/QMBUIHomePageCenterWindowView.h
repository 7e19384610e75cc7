#pragma once
// One of the four framed windows of the home page's centre panel: a title
// bar with a row of segments and a jump button over what the window's
// position shows.
//
//   0  right top     report buttons in two panels (每日视点, 朔禾策略)
//   1  right bottom  product buttons in two panels (岚舟·汀盈, 投资组合)
//   2  left top      news of the customer's held stocks (Action 79)
//   3  left bottom   news of a column (Action 80)
//
// Buttons and the jump button hand a menu title of the home menu table to
// the controller (DealMenu); a tapped row asks it to show the item
// (OpenInfoWebView). A list segment whose column the rights map does not
// allow asks the controller for the no-rights dialog instead of a request.
//
// The request builder is made with the window, so the first list request
// goes out even before the information connection has once reported ready.
// Each request goes out under a requester key of its own, dropped at the
// next segment change, so a late reply never fills the list of another
// segment.
#include "comm/QMBCInfoBase.h"
#include "news/QMBImforItem.h"
#include "platform/RequesterKeys.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UITableView.h"
#include "shell/QMBHomePageView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBCJyDataParse;

class QMBUIHomePageCenterWindowView : public QMBHomePageView,
                                      public platform::UITableViewDataSource,
                                      public platform::UITableViewDelegate {
public:
    static constexpr const char* kCellReuse = "cellForCenterWindow";
    static constexpr double kRowHeight = 25;
    // The menu prefix of the held-stock columns, checked with the rights
    // map but not sent.
    static constexpr const char* kHeldStockPrefix = "chicang";

    // Position, logo, title, segment titles, frame: the window made, the
    // builder with it; laid out when the frame is set.
    static std::shared_ptr<QMBUIHomePageCenterWindowView> createWindowAt(std::int32_t position, const std::string& logo,
                                                                         const std::string& title,
                                                                         const std::vector<std::string>& segments,
                                                                         CGRect frame);

    // The menu title the jump button passes for a position and segment;
    // "" for any other pair.
    static std::string JumpTitle(std::int32_t position, int segment);
    // The menu title an image button of the tag passes; "" for other tags.
    static std::string ImageButtonTitle(int tag);
    // The builder's menu of a list segment ("chicang10001" … "chicang10005",
    // "10", "11"); "" for other positions and segments.
    static std::string MenuOfSegment(std::int32_t position, int segment);
    // Not empty and only spaces, commas, ASCII letters and digits; any other
    // text is logged (without its value) and refused.
    static bool checkIsStock(const char* szCodes);

    void InitData() override;
    // Frame and content laid out for the new size, then the base's.
    using QMBHomePageView::setFrame;
    void setFrame(CGRect frame) override;

    // ---- touches ----
    void segmentedControlChanged();
    void onJumpBtnClicked();
    void onItemClicked(platform::UIButton* sender);
    void onItemImageClicked(platform::UIButton* sender);
    std::shared_ptr<platform::UIButton> createButtonWith(CGRect frame, const std::string& title);
    std::shared_ptr<platform::UIButton> createImgButtonWith(CGRect frame, int tag);
    // The no-rights dialog for the record, through the controller.
    void PopDialog(const std::shared_ptr<QMBInfoPrivilegeData>& record);
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;

    // ---- requests and replies ----
    // The builder set for the position and selected segment.
    void loadMenuID();
    // A list request when the rights allow the segment's column.
    void OnSendDataState() override;
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // The reply's rows as items (an error reply: its one item of flag -1).
    void getDataArray(QMBImforItemArray& items, const QMBCJyDataParse& reply);
    // A failed load: the first asks again (false), the second shows the
    // message and starts the count afresh (true).
    bool resolvedWhenReloadFailed(const std::string& message);

    // ---- table ----
    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;

    void setCurKHName(const std::string& name) { curKHName = name; }
    // The key the request now out carries; 0 when none is out.
    std::int32_t CurrentRequestKey() const { return m_requestKey ? m_requestKey->value() : 0; }

    std::int32_t position = 0;
    std::shared_ptr<platform::UIImage> windowLogo;
    std::string windowTitle;
    std::vector<std::string> tableData;
    QMBImforItemArray ayInfoData;
    std::vector<std::string> segmentedControlData;
    std::shared_ptr<platform::UIImageView> leftTopCornerView, rightTopCornerView, headerBarView, leftBottomConrerView,
        rightBottomCornerView, leftLineView, rightLineView, bottomLineView;
    std::shared_ptr<platform::UIView> rightTopView1, rightTopView2;
    std::shared_ptr<platform::UIView> rightBottomView1, rightBottomView2;
    std::shared_ptr<platform::UISegmentedControl> segmentedControl;
    std::shared_ptr<platform::UIButton> jumpBtn;
    std::shared_ptr<platform::UITableView> cntTable;
    std::shared_ptr<platform::UIImageView> logoView;
    std::shared_ptr<platform::UILabel> titleLabel;
    std::int32_t flag_seg = 0;
    std::int32_t loadTimes = 0;
    std::unique_ptr<QMBCInfoBase> m_pInfoBase;
    std::string curKHName;
    bool showErrorFlag = false;

private:
    void drawZXWindow(CGSize size);
    void drawZXWindowContent(CGSize size);
    // The selected title orange, the others white.
    void changeSegmentFont();
    void buildReportPanels();
    void buildProductPanels();
    // An image at its natural size at the point, added to the panel.
    void addImage(platform::UIView& panel, const char* name, CGPoint origin, int tag);
    void showPanel(int segment);

    std::unique_ptr<platform::RequesterKey> m_requestKey;
};
