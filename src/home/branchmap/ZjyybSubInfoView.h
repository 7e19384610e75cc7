#pragma once
// The panel of the three branch cards beside or below the nearest-branch
// map. It fills the cards from the nearest-three list and keeps, in card
// order, each shown branch's location and annotation for the map.
#include "home/branchmap/DisLocation.h"
#include "home/branchmap/ZJYYBSubDetailViewData.h"
#include "home/branchmap/ZjyybSubDetailView.h"
#include "platform/Location.h"
#include "platform/ui/UIImageView.h"
#include "shell/QMBHomePageView.h"

#include <memory>
#include <string>
#include <vector>

class ZjyybSubInfoView : public QMBHomePageView {
public:
    // The landscape cards' height: the step between them. The kit clips a
    // view's subviews to its frame, and the card's rows reach below 105 points.
    static constexpr double kNarrowCardHeight = 184;

    void initWithFrame(CGRect frame) override;
    void initViewControl();
    void setFrame(CGRect frame) override;
    void adjustView(CGRect frame);

    // The six entries: three branch keys, then their three addresses.
    void setYYBData(const std::vector<std::string>& keysAndAddresses);
    // Card 1 to 3; other numbers do nothing.
    void setYYBInfoData(ZJYYBSubDetailViewData& data, int index);
    // 1 to 3: that card; 4: every card unselected; others: nothing.
    void setSelect(int card, bool flag);
    void setSubviewFront_Back(int card, bool flag) {
        (void)card;
        (void)flag;
    }

    ZjyybSubDetailView* card(int number) const;

    std::shared_ptr<platform::UIImageView> bg;
    std::shared_ptr<ZjyybSubDetailView> firstBusinessInfoView;
    std::shared_ptr<ZjyybSubDetailView> secondBusinessInfoView;
    std::shared_ptr<ZjyybSubDetailView> thirdBusinessInfoView;
    std::unique_ptr<ZJYYBSubDetailViewData> zjyybDetailData;
    std::vector<std::shared_ptr<platform::CLLocation>> locArray;
    std::vector<std::shared_ptr<DisLocation>> disArray;
};
