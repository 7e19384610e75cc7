/*
 * Builds one branch card from two stacked forms, normal and selected, with the captions and values
 * above them. initWithFrame makes the parts, lays them out and adds them; each later setFrame runs
 * adjustView again, which picks the image set by width and derives the positions from the header
 * image's size. Both forms are laid out every time, so setSelect needs no layout and just changes
 * the stacking, the hidden flags and the text style.
 */
#include "home/branchmap/ZjyybSubDetailView.h"

#include "platform/graphics/UIFont.h"

namespace {

constexpr const char* kCardFontName = "Verdana";

platform::UIColor cardBrown() { return platform::UIColor::colorWithRed(0.314, 0.153, 0.043, 1); }

platform::UIFont cardFont(double size) {
    // A missing Verdana falls back to the system font of the same size.
    return platform::UIFont::fontWithName(kCardFontName, size).value_or(platform::UIFont::systemFontOfSize(size));
}

// An image that could not be loaded counts as 0 by 0, so adjustView can still compute its frames.
CGSize sizeOf(const std::shared_ptr<platform::UIImage>& image) { return image ? image->size() : CGSizeZero; }

}  // namespace

void ZjyybSubDetailView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    // The parts must exist before adjustView can size them. Later subviews are drawn over earlier
    // ones, so the backgrounds are added first, then the bars, then the texts.
    initViewControl();
    adjustView(frame);
    addSubview(backgroundImage);
    addSubview(backgroundImageSelect);
    addSubview(businessInfoBar);
    addSubview(businessInfoBar2);
    addSubview(label1);
    addSubview(businessSimpleNameLabel);
    addSubview(label3);
    addSubview(businessTelphoneLabel);
    addSubview(label4);
    addSubview(businessAddressLabel);
}

void ZjyybSubDetailView::initViewControl() {
    businessInfoBar = platform::New<BusinessInfoDownBar>(CGRectZero);
    businessInfoBar2 = platform::New<BusinessInfoDownBar>(CGRectZero);
    backgroundImage = platform::New<platform::UIImageView>(CGRectZero);
    backgroundImageSelect = platform::New<platform::UIImageView>(CGRectZero);
    label1 = createLabelWith("名称: ");
    label3 = createLabelWith("电话: ");
    label4 = createLabelWith("地址: ");
    // The captions go from createLabelWith's size 10 to 14 here; the values stay at 10 until the
    // first setSelect.
    for (const auto& caption : {label1, label3, label4}) {
        caption->setTextColor(cardBrown());
        caption->setFont(cardFont(14));
    }
    businessSimpleNameLabel = createLabelWith("");
    businessTelphoneLabel = createLabelWith("");
    businessAddressLabel = createLabelWith("");
    for (const auto& value : {businessSimpleNameLabel, businessTelphoneLabel, businessAddressLabel}) {
        // Zero sets no limit on the lines, so a long address wraps instead of being cut after the
        // first.
        value->setNumberOfLines(0);
        value->setLineBreakMode(platform::UILineBreakMode::WordWrap);
    }
}

std::shared_ptr<platform::UILabel> ZjyybSubDetailView::createLabelWith(const std::string& text) {
    auto label = platform::New<platform::UILabel>(CGRectZero);
    label->setBackgroundColor(platform::UIColor::clearColor());
    label->setText(text);
    label->setTextColor(cardBrown());
    label->setFont(cardFont(10));
    return label;
}

void ZjyybSubDetailView::setFrame(CGRect frame) {
    adjustView(frame);
    UIView::setFrame(frame);
}

void ZjyybSubDetailView::adjustView(CGRect frame) {
    // businessInfoBar is the first part initViewControl makes and stands for all of them here: a
    // setFrame that comes earlier has nothing to lay out.
    if (!businessInfoBar) return;
    const bool narrow = frame.size.width < kNarrowCardWidth;
    using platform::UIImage;
    const auto background = UIImage::imageNamed(narrow ? "地址框背景.png" : "竖版--地址框背景.png");
    const auto backgroundSelect = UIImage::imageNamed(narrow ? "地址框背景--选中.png" : "竖版--地址框背景--选中(2).png");
    const auto header = UIImage::imageNamed(narrow ? "地址框头部背景.png" : "竖版--地址框头部背景.png");
    const auto headerSelect = UIImage::imageNamed(narrow ? "地址框头部背景--选中.png" : "竖版--地址框头部背景--选中.png");
    // Just the pair for the present width is renewed; the other pair keeps what its last layout
    // gave it.
    if (narrow) {
        titleBarImage_HP = header;
        titleBarImage_HP_Select = headerSelect;
    } else {
        titleBarImage_SP = header;
        titleBarImage_SP_Select = headerSelect;
    }
    const double w = sizeOf(header).width, h = sizeOf(header).height;
    const double ws = sizeOf(headerSelect).width, hs = sizeOf(headerSelect).height;
    const double bh = sizeOf(background).height, bhs = sizeOf(backgroundSelect).height;

    // The images must be assigned before the bars' setFrame calls below, since a bar takes its
    // picture over at that moment.
    businessInfoBar->barBgImage = headerSelect;
    businessInfoBar2->barBgImage = header;
    backgroundImage->setImage(background);
    backgroundImageSelect->setImage(backgroundSelect);
    if (narrow) {
        businessInfoBar->setFrame(CGRectMake(4, 5, ws + 25, hs));
        businessInfoBar2->setFrame(CGRectMake(4, 5, w + 25, h));
        // The background starts at the header image's height, 5 points above the bar's lower edge,
        // and runs on beneath the bar there.
        backgroundImageSelect->setFrame(CGRectMake(4, hs, ws + 25, bhs - 13));
        backgroundImage->setFrame(CGRectMake(4, h, w + 25, bh - 20));
        // The rows hang from the header's height. With a header image of 170 by 30 the name row
        // starts at y 40, the telephone row at 70 and the address caption at 102, and the values
        // are 125 wide.
        label1->setFrame(CGRectMake(10, h + 10, 45, 40));
        businessSimpleNameLabel->setFrame(CGRectMake(55, h + 10, w - 45, 40));
        label3->setFrame(CGRectMake(10, h + 40, 45, 40));
        businessTelphoneLabel->setFrame(CGRectMake(55, h + 40, w - 45, 40));
        label4->setFrame(CGRectMake(10, h + 72, 45, 40));
        businessAddressLabel->setFrame(CGRectMake(55, h + 79, w - 45, 40));
    } else {
        businessInfoBar->setFrame(CGRectMake(10, 0, ws, hs));
        businessInfoBar2->setFrame(CGRectMake(10, 10, w, h));
        backgroundImageSelect->setFrame(CGRectMake(10, hs, ws, bhs - 10));
        backgroundImage->setFrame(CGRectMake(10, h, w, bh));
        label1->setFrame(CGRectMake(10, h + 11, 45, 40));
        businessSimpleNameLabel->setFrame(CGRectMake(59, h + 11, w - 45, 40));
        label3->setFrame(CGRectMake(10, h + 42, 45, 40));
        businessTelphoneLabel->setFrame(CGRectMake(59, h + 42, w - 45, 40));
        label4->setFrame(CGRectMake(10, h + 72, 45, 40));
        businessAddressLabel->setFrame(CGRectMake(59, h + 78, w - 45, 40));
    }
}

void ZjyybSubDetailView::setSelect(bool flag) {
    // The pairs follow adjustView: businessInfoBar and backgroundImageSelect carry the selected
    // pictures, businessInfoBar2 and backgroundImage the normal ones.
    UIView* front = flag ? backgroundImageSelect.get() : backgroundImage.get();
    UIView* back = flag ? backgroundImage.get() : backgroundImageSelect.get();
    UIView* frontBar = flag ? businessInfoBar.get() : businessInfoBar2.get();
    UIView* backBar = flag ? businessInfoBar2.get() : businessInfoBar.get();
    // The chosen background and bar come in front of the others but stay
    // under the captions and values, which an opaque picture would cover.
    sendSubviewToBack(frontBar);
    // Each call puts its view beneath those sent before it, so the order from the bottom up
    // becomes back, front, backBar, frontBar, then the labels.
    sendSubviewToBack(backBar);
    sendSubviewToBack(front);
    sendSubviewToBack(back);
    back->setHidden(true);
    front->setHidden(false);
    frontBar->setHidden(false);
    backBar->setHidden(true);
    const platform::UIColor colour = flag ? platform::UIColor::redColor() : cardBrown();
    for (const auto& value : {businessSimpleNameLabel, businessTelphoneLabel, businessAddressLabel}) {
        value->setTextColor(colour);
        value->setFont(cardFont(14));
    }
}

bool ZjyybSubDetailView::isShownSelected() const {
    // All four flags must agree. Both forms stay visible until setSelect first hides one, so the
    // answer before that is false.
    return !backgroundImageSelect->isHidden() && backgroundImage->isHidden() && !businessInfoBar->isHidden() &&
           businessInfoBar2->isHidden();
}
