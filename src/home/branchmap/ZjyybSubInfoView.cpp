/*
 * Places three branch cards and fills them from a list of keys and addresses. setYYBData splits
 * each key, puts the pieces into one reused data object and hands it to setYYBInfoData, which
 * writes the card's labels and appends a location and an annotation for the map. Cards are
 * numbered from 1 but the arrays from 0, so card 1 belongs to locArray[0] and disArray[0].
 */
#include "home/branchmap/ZjyybSubInfoView.h"

#include "home/branchmap/BusinessDepInfo.h"
#include "platform/graphics/UIImage.h"

#include <optional>

namespace {

// A key with too few pieces gives none here instead of a read past the end.
std::optional<std::string> partAt(const std::vector<std::string>& parts, std::size_t i) {
    return i < parts.size() ? std::optional<std::string>(parts[i]) : std::nullopt;
}

}  // namespace

void ZjyybSubInfoView::initWithFrame(CGRect frame) {
    QMBHomePageView::initWithFrame(frame);
    initViewControl();
    adjustView(frame);
    addSubview(firstBusinessInfoView);
    addSubview(secondBusinessInfoView);
    addSubview(thirdBusinessInfoView);
    // The bars take these titles over at their next frame change, which comes when ZjyybSubView
    // places the panel.
    const char* titles[] = {"最近营业部", "较近营业部", "较远营业部"};
    for (int i = 0; i < 3; ++i) {
        card(i + 1)->businessInfoBar->title = titles[i];
        card(i + 1)->businessInfoBar2->title = titles[i];
    }
}

void ZjyybSubInfoView::initViewControl() {
    bg = platform::New<platform::UIImageView>(CGRectZero);
    // Behind the cards: the panel's ground.
    addSubview(bg);
    firstBusinessInfoView = platform::New<ZjyybSubDetailView>(CGRectZero);
    secondBusinessInfoView = platform::New<ZjyybSubDetailView>(CGRectZero);
    thirdBusinessInfoView = platform::New<ZjyybSubDetailView>(CGRectZero);
    zjyybDetailData = std::make_unique<ZJYYBSubDetailViewData>();
    locArray.clear();
    disArray.clear();
}

void ZjyybSubInfoView::setFrame(CGRect frame) {
    adjustView(frame);
    QMBHomePageView::setFrame(frame);
}

void ZjyybSubInfoView::adjustView(CGRect frame) {
    if (!bg) return;
    const double w = frame.size.width, h = frame.size.height;
    // ZjyybSubView gives a panel 224 wide beside the map and one 285 high below it. The first
    // stacks the cards, the second sets them in a row.
    const bool beside = w < h;
    bg->setImage(platform::UIImage::imageNamed(beside ? "横版底背景.png" : "竖版底背景.png"));
    bg->setFrame(CGRectMake(0, 0, w, h));
    if (beside) {
        // A width of 199 is under kNarrowCardWidth, so these cards take the narrow images; the 256
        // below takes the others.
        firstBusinessInfoView->setFrame(CGRectMake(0, 0, 199, kNarrowCardHeight));
        secondBusinessInfoView->setFrame(CGRectMake(0, 184, 199, kNarrowCardHeight));
        thirdBusinessInfoView->setFrame(CGRectMake(0, 368, 199, kNarrowCardHeight));
    } else {
        firstBusinessInfoView->setFrame(CGRectMake(0, 10, 256, 211));
        secondBusinessInfoView->setFrame(CGRectMake(256, 10, 256, 140));
        thirdBusinessInfoView->setFrame(CGRectMake(512, 10, 256, 140));
    }
}

void ZjyybSubInfoView::setYYBData(const std::vector<std::string>& keysAndAddresses) {
    // Clearing comes before the size check, so a short list leaves both arrays empty and the map's
    // buttons without effect.
    locArray.clear();
    disArray.clear();
    if (keysAndAddresses.size() < 6) return;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto parts = SplitBusinessDepText(keysAndAddresses[i], '|');
        ZJYYBSubDetailViewData& data = *zjyybDetailData;
        data.Latitude = partAt(parts, 0).value_or("");
        data.Longitude = partAt(parts, 1).value_or("");
        data.SimpleName = partAt(parts, 2).value_or("");
        data.Telphone = partAt(parts, 3).value_or("");
        // The address of key i stands three places on: key 0 goes with entry 3, key 2 with entry
        // 5.
        data.Address = keysAndAddresses[i + 3];
        setYYBInfoData(data, static_cast<int>(i) + 1);
    }
}

void ZjyybSubInfoView::setYYBInfoData(ZJYYBSubDetailViewData& data, int index) {
    ZjyybSubDetailView* shown = card(index);
    if (!shown) return;
    shown->businessSimpleNameLabel->setText(data.SimpleName);
    shown->businessTelphoneLabel->setText(data.Telphone);
    shown->businessAddressLabel->setText(data.Address);
    // The location comes first because the annotation reads its coordinate. The texts are plain
    // strings here and never missing, so both arrays grow together.
    if (auto location = data.setLocation(data.Latitude, data.Longitude)) locArray.push_back(location);
    if (auto annotation = data.setDisLocation(data.Telphone, data.Address, index)) disArray.push_back(annotation);
}

void ZjyybSubInfoView::setSelect(int cardNumber, bool flag) {
    if (cardNumber == 4) {
        // Number 4 clears every card whatever flag says.
        for (int i = 1; i <= 3; ++i) card(i)->setSelect(false);
        return;
    }
    if (ZjyybSubDetailView* shown = card(cardNumber)) shown->setSelect(flag);
}

ZjyybSubDetailView* ZjyybSubInfoView::card(int number) const {
    switch (number) {
    case 1: return firstBusinessInfoView.get();
    case 2: return secondBusinessInfoView.get();
    case 3: return thirdBusinessInfoView.get();
    default: return nullptr;
    }
}
