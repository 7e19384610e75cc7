/*
 * Builds five tier boxes from one constant table and places them by the shape of the frame.
 * initWithFrame creates the parts, lays them out through adjustView and only then adds them to the
 * view; setFrame runs the same layout again for each new frame. A tap on a detail button goes
 * through one of five numbered handlers to a shared one, which turns the tier number into a menu
 * id for the delegate.
 */
#include "home/ordercenter/ServiceIntroduceSubView.h"

#include "core/QMBColorFunctions.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UILabel;
using platform::UILineBreakMode;

namespace {

// One tier's fixed content; the red, green and blue values colour the title only. A row's position
// matters more than its text: index k is wired to handler k + 1, and so to menu id 0x301 + k.
// Moving a row without moving its handler would open another tier's page.
struct TierRow {
    const char* logo;
    const char* title;
    int red, green, blue;
    const char* description;
};

constexpr TierRow kTiers[ServiceIntroduceSubView::kTierCount] = {
    {"OC_logo_tingge.png", "“汀舸” --- 专业交易通道服务", 36, 176, 167,
     "“汀舸”是岚舟人生分级服务体系下通道类服务的品牌，致力于为客户提供安全快捷的交易通道和基础定制化的资讯服务。"
     "适合独立操作，主要需要交易通道服务的客户。"},
    {"OC_logo_tingluo.png", "“汀罗” --- 优质研究咨询服务", 3, 155, 222,
     "“汀罗”是岚舟人生分级服务体系下研究咨询服务的品牌，致力于为客户提供优质的研究咨询服务。"
     "适合需要优质的咨询、资讯信息做投资参考的半独立操作的客户。"},
    {"OC_logo_tingmeng.png", "“汀萌” --- 全方位成长培训服务", 242, 128, 31,
     "“汀萌”是岚舟人生分级服务体系下培训服务的品牌，致力于为投资者提供多方位的培训服务，"
     "帮助投资者在瞬息万变的股市投资中不断成长。适合需要借助培训提升投资能力的半独立操作的客户。"},
    {"OC_logo_tingce.png", "“汀策” --- 专业投资顾问服务", 226, 66, 74,
     "“汀策”是岚舟人生分级服务体系下投资顾问服务的品牌，致力于为投资者提供个性化的解决方案。"
     "适合需要投资顾问提供专业建议的的客户。"},
    {"OC_logo_lzjlb.png", "“岚舟俱乐部” --- 高端独享理财服务", 205, 111, 37,
     "“岚舟俱乐部”是岚舟人生分级服务体系下高端理财服务的品牌，致力于为高端客户提供独享尊贵的优质服务。"
     "该服务专属于高端客户。"},
};

// Each pitch is the box height plus a gap of 10: 114 + 10 in landscape and 165 + 10 in portrait. A
// change to a box height in adjustView needs the same change here, or the boxes overlap or drift
// apart.
constexpr double kLandscapePitch = 124;
constexpr double kPortraitPitch = 175;

}  // namespace

void ServiceIntroduceSubView::initWithFrame(CGRect frame) {
    QMBUIBaseView::initWithFrame(frame);
    backGroundImage = New<UIImageView>();
    using Action = void (ServiceIntroduceSubView::*)();
    // The handlers take no sender, so the choice of handler is what carries the tier number. The
    // entries must stay in the order of kTiers.
    constexpr Action kActions[kTierCount] = {
        &ServiceIntroduceSubView::OnDetailButtonClicked1, &ServiceIntroduceSubView::OnDetailButtonClicked2,
        &ServiceIntroduceSubView::OnDetailButtonClicked3, &ServiceIntroduceSubView::OnDetailButtonClicked4,
        &ServiceIntroduceSubView::OnDetailButtonClicked5};
    for (int k = 0; k < kTierCount; ++k) {
        const TierRow& tier = kTiers[k];
        introBackImage[k] = New<UIImageView>();
        introLogoImage[k] = New<UIImageView>();
        introLineImage[k] = New<UIImageView>();
        introDetailButton[k] = UIButton::buttonWithType(UIButtonTypeCustom);
        introDetailButton[k]->addTarget(this, kActions[k], UIControlEventTouchUpInside);
        auto title = New<UILabel>();
        // Zero means no limit on the number of lines. Wrapping by character suits the Chinese
        // text, which has no spaces to break at.
        title->setNumberOfLines(0);
        title->setLineBreakMode(UILineBreakMode::CharacterWrap);
        title->setTextColor(UIColorRandom::colorByVCRed(tier.red, tier.green, tier.blue));
        title->setBackgroundColor(UIColor::clearColor());
        title->setText(tier.title);
        introTitleLabel[k] = title;
        auto detail = New<UILabel>();
        detail->setNumberOfLines(0);
        detail->setLineBreakMode(UILineBreakMode::CharacterWrap);
        detail->setTextColor(UIColorRandom::colorByVCRed(43, 43, 43));
        detail->setBackgroundColor(UIColor::clearColor());
        detail->setFont(UIFont::systemFontOfSize(14));
        detail->setText(tier.description);
        introDetailLabel[k] = detail;
    }
    // Set only once all the parts exist, since adjustView uses them without a null test, and
    // before the call below, which would otherwise return without laying anything out.
    bInit = true;
    adjustView(frame);
    addSubview(backGroundImage);
    // All five backgrounds go in before any other tier part, because later subviews are drawn
    // above earlier ones; the logos, buttons and texts then lie on top of them.
    for (int k = 0; k < kTierCount; ++k) addSubview(introBackImage[k]);
    for (int k = 0; k < kTierCount; ++k) {
        addSubview(introLogoImage[k]);
        addSubview(introDetailButton[k]);
        addSubview(introLineImage[k]);
        addSubview(introTitleLabel[k]);
        addSubview(introDetailLabel[k]);
    }
}

void ServiceIntroduceSubView::setFrame(CGRect frame) {
    // The layout reads the size from the argument, not from the view, so it can run before the
    // base class takes the new frame.
    adjustView(frame);
    QMBUIBaseView::setFrame(frame);
}

void ServiceIntroduceSubView::adjustView(CGRect frame) {
    if (!bInit) return;
    const double w = frame.size.width;
    const double h = frame.size.height;
    // A square frame counts as portrait.
    const bool landscape = w > h;
    backGroundImage->setFrame(CGRectMake(10, 10, w - 20, h - 20));
    backGroundImage->setImage(UIImage::imageNamed(landscape ? "OC_RightBackgrnd.png" : "OC_RightVertBackgrnd.png"));
    const double p = landscape ? kLandscapePitch : kPortraitPitch;
    for (int k = 0; k < kTierCount; ++k) {
        // Offset of the box from the first one. For the third tier in landscape, k = 2 gives y =
        // 248, so the box starts at 268 and its logo at 293.
        const double y = p * k;
        introLogoImage[k]->setImage(UIImage::imageNamed(kTiers[k].logo));
        if (landscape) {
            introBackImage[k]->setFrame(CGRectMake(20, 20 + y, w - 40, 114));
            introBackImage[k]->setImage(UIImage::imageNamed("OC_PackIntroduceBackgrnd.png"));
            introLogoImage[k]->setFrame(CGRectMake(40, 45 + y, 128, 36));
            introDetailButton[k]->setFrame(CGRectMake(58, 88 + y, 92, 36));
            introDetailButton[k]->setBackgroundImage(UIImage::imageNamed("OC_PackDetailButton.png"),
                                                     UIControlStateNormal);
            introLineImage[k]->setFrame(CGRectMake(190, 35 + y, 1, 81));
            introLineImage[k]->setImage(UIImage::imageNamed("OC_PackIntroduceLine.png"));
            // The same views serve both shapes, so the separator hidden by an earlier portrait
            // layout has to be shown again.
            introLineImage[k]->setHidden(false);
            introTitleLabel[k]->setFrame(CGRectMake(210, 45 + y, 573, 20));
            introDetailLabel[k]->setFrame(CGRectMake(210, 70 + y, 573, 40));
        } else {
            introBackImage[k]->setFrame(CGRectMake(20, 20 + y, w - 40, 165));
            introBackImage[k]->setImage(UIImage::imageNamed("OC_PackIntroduceVertBackgrnd.png"));
            introLogoImage[k]->setFrame(CGRectMake(40, 32 + y, 128, 36));
            // The button is 89 wide, so it ends at w - 30, which is 10 inside the box's right edge
            // at w - 20.
            introDetailButton[k]->setFrame(CGRectMake(w - 119, 34 + y, 89, 31));
            introDetailButton[k]->setBackgroundImage(UIImage::imageNamed("OC_PackDetailVertButton.png"),
                                                     UIControlStateNormal);
            introLineImage[k]->setHidden(true);
            introTitleLabel[k]->setFrame(CGRectMake(40, 88 + y, 488, 20));
            // The first three descriptions get 60 points of height and the last two 40. Even the
            // taller one ends at 172 + y, above the box's lower edge at 185 + y.
            introDetailLabel[k]->setFrame(CGRectMake(40, 112 + y, 488, k < 3 ? 60 : 40));
        }
    }
}

void ServiceIntroduceSubView::OnDetailButtonClicked(int k) {
    // The handlers pass k from 1 to 5, so tier 4 asks for 0x304. Without a delegate the tap does
    // nothing.
    if (IntroduceViewDelegate* target = m_delegate.get()) target->ShowDetailView(0x300 + k);
}
