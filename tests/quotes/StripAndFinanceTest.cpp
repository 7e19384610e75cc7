// The quote pages' button strip (sizes, layouts, titles, actions) and the
// finance panel (unit rules, which stocks have figures, what it requests).
#include "../market/MsgWndTestSupport.h"
#include "../ui/UITestSupport.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBFinanceData.h"
#include "market/QMBFinanceShow.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScrollView.h"
#include "quotes/QMBUIFinanceView.h"
#include "quotes/QMBUIRightChartView.h"

#include <QImage>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Drives the button strip and the finance panel inside a test window and checks what they lay out,
// send and draw. Presses on the strip's buttons arrive at a page object as text entries with the
// sender's tag, so order and sender are compared together. The finance tests come in three steps:
// the unit rules as plain function calls, the requests counted on recording objects, and the
// drawing with the real finance object fed a hand-built binary answer. Sizes are exact because the
// strip fixture first marks its images as missing; a test that wants images must set them before
// it builds a strip.
class StripAndFinancePage : public QMBRightChartStripDelegate {
public:
    void ChartStockBuy(platform::UIView* s) override { log.push_back("buy " + tag(s)); }
    void ChartStockSell(platform::UIView* s) override { log.push_back("sell " + tag(s)); }
    void ChartStockWithdraw(platform::UIView* s) override { log.push_back("withdraw " + tag(s)); }
    void ChartSearchStock(platform::UIView* s) override { log.push_back("search " + tag(s)); }
    void AddAndDelStock(platform::UIView* s) override { log.push_back("edit " + tag(s)); }
    void stockEvaluation() override { log.push_back("evaluation"); }
    // A null sender becomes "none", so a call made without a view still leaves a distinct entry in
    // the log.
    static std::string tag(platform::UIView* v) { return v ? std::to_string(v->tag()) : "none"; }
    std::vector<std::string> log;
};

class StripTest : public uitest::UIKitTest {
protected:
    // The layouts below are those of the fallback size; the shipped images
    // have their own test.
    void SetUp() override {
        uitest::UIKitTest::SetUp();
        // With these four missing, the strip falls back to buttons 46 points wide. A test that
        // fakes or restores an image does so after this, before it calls strip().
        for (const char* name : {"顶部按钮.png", "顶部按钮_选中状态.png", "QMBNavStockBG.png", "QMBNavFindButton.png"})
            platform::UIImage::setMissingImage(name);
    }
    // With build false the strip has no buttons yet, which lets a test set buttonAlignment before
    // CreateMenuButton lays them out. The window gets the view as well as the caller.
    std::shared_ptr<QMBUIRightChartView> strip(CGRect frame, bool build = true) {
        auto s = platform::New<QMBUIRightChartView>(frame);
        s->setDelegate(&page);
        if (build) s->CreateMenuButton(0);
        window->addSubview(s);
        return s;
    }
    // The index is not checked: i must be below the size of buttons(), which is why tests assert
    // six buttons before they loop.
    platform::UIButton* button(QMBUIRightChartView& s, int i) {
        return (*s.buttons())[static_cast<std::size_t>(i)]->button.get();
    }
    StripAndFinancePage page;
};

TEST_F(StripTest, WithoutImagesSixButtonsOfDefaultSizeNeed326Points) {
    auto empty = strip(CGRectMake(0, 0, 400, 44), false);
    // Before any button exists the strip answers a planned width of 360; the test with the shipped
    // images uses the same number as its upper limit.
    EXPECT_EQ(empty->GetAllButtonSize(0), 360);
    auto s = strip(CGRectMake(0, 0, 400, 44));
    ASSERT_EQ(s->buttons()->size(), 6u);
    // 276 for the buttons, 30 for a gap of 5 after each and 20 more give 326, the number that
    // right alignment subtracts from the frame width below.
    EXPECT_EQ(s->GetAllButtonSize(0), 6 * 46 + 6 * 5 + 20);
    // The sixth button has no title; its press is logged as a search.
    const char* titles[] = {"添加自选", "买入", "卖出", "撤单", "评测", ""};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(button(*s, i)->currentTitle(), titles[i]) << i;
        EXPECT_EQ(button(*s, i)->frame().size.width, 46) << i;
        EXPECT_EQ(button(*s, i)->tag(), 1000 + i) << i;
    }

    auto noEdit = platform::New<QMBUIRightChartView>(CGRectMake(0, 0, 400, 44));
    // Must be cleared before CreateMenuButton, which reads it to decide whether the edit button is
    // made. Five buttons at 46 + 5 points each plus 20 give 275.
    noEdit->m_haveEditStock = 0;
    noEdit->CreateMenuButton(0);
    EXPECT_EQ(noEdit->buttons()->size(), 5u);
    EXPECT_EQ(noEdit->GetAllButtonSize(0), 5 * 51 + 20);
}

TEST_F(StripTest, ImagesGiveTheButtonSizes) {
    platform::UIImage::setFakeImage("顶部按钮.png", CGSizeMake(60, 30));
    // This image sizes the first button alone, and the one above sizes the others: 90 + 300 + 30 +
    // 20 = 440 points in total.
    platform::UIImage::setFakeImage("QMBNavStockBG.png", CGSizeMake(90, 30));
    auto s = strip(CGRectMake(0, 0, 500, 44));
    EXPECT_EQ(s->m_szButton.width, 60);
    EXPECT_EQ(button(*s, 0)->frame().size.width, 90);
    EXPECT_EQ(button(*s, 1)->frame().size.width, 60);
    EXPECT_EQ(s->GetAllButtonSize(0), 90 + 5 * 60 + 6 * 5 + 20);
    // The first button's 90 points plus the gap of 5.
    EXPECT_EQ(button(*s, 1)->frame().origin.x, 95);
    EXPECT_EQ(button(*s, 1)->frame().origin.y, 7);  // (44 - 30) / 2
}

TEST_F(StripTest, TheShippedImagesHoldTheirTitlesAndFitTheNavigationBar) {
    // Takes back the missing marks from SetUp, so the strip is built from the images in the
    // bundle.
    platform::UIImage::clearFakeImages();
    auto s = strip(CGRectMake(0, 0, 500, 44));
    ASSERT_EQ(s->buttons()->size(), 6u);
    EXPECT_LE(s->GetAllButtonSize(0), 360) << "no wider than the strip planned without buttons";
    // These types give the first button its three titles, add, delete and edit, and each of them
    // has to fit.
    for (int type : {0, 1, 7}) {
        s->ResetButtonInfo(0, type);
        for (int i = 0; i < 6; ++i) {
            platform::UIButton* b = button(*s, i);
            const CGRect f = b->frame();
            EXPECT_GE(f.origin.y, 0) << i;
            EXPECT_LE(f.origin.y + f.size.height, 44) << i;
            // The 1000-point bounds are far beyond any title here, so the label answers its
            // natural size and not one squeezed into the button.
            const CGSize title = b->titleLabel()->sizeThatFits(CGSizeMake(1000, 1000));
            EXPECT_LE(title.width, f.size.width) << type << " " << i << " " << b->currentTitle();
            EXPECT_LE(title.height, f.size.height) << i;
        }
    }
    auto glass = platform::UIImage::imageNamed("QMBNavFindButton.png");
    ASSERT_NE(glass, nullptr);
    EXPECT_LE(glass->size().width, s->m_szButton.width);
    EXPECT_LE(glass->size().height, s->m_szButton.height);
}

TEST_F(StripTest, RowsColumnsAndRightAlignment) {
    // x0 and y0 place the first button; dx and dy are the step to the next, so one of the two
    // steps is 0 in a row or a column.
    struct Case {
        CGRect frame;
        int alignment;
        double x0, y0, dx, dy;
    };
    // The fallback button is 46 by 18. In a row y is (44 - 18) / 2 = 13 and the step 46 + 5 = 51.
    // Alignment 2 pushes the row right by 400 - 326 = 74. A frame 60 wide and 300 high gives a
    // column: x is (60 - 46) / 2 = 7 and the step 18 + 5 = 23.
    const Case cases[] = {
        {CGRectMake(0, 0, 400, 44), 0, 0, 13, 51, 0},
        {CGRectMake(0, 0, 400, 44), 2, 400 - 326, 13, 51, 0},
        {CGRectMake(0, 0, 60, 300), 0, 7, 0, 0, 23},
    };
    for (const Case& c : cases) {
        auto s = strip(c.frame, false);
        s->buttonAlignment = c.alignment;
        s->CreateMenuButton(0);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(button(*s, i)->frame().origin.x, c.x0 + c.dx * i) << c.frame.size.width << " " << i;
            EXPECT_EQ(button(*s, i)->frame().origin.y, c.y0 + c.dy * i) << c.frame.size.width << " " << i;
        }
    }
    // A new frame lays the buttons out again.
    auto s = strip(CGRectMake(0, 0, 400, 44));
    // No second CreateMenuButton call: the frame change alone must move the buttons, to (64 - 18)
    // / 2 = 23.
    s->setFrame(CGRectMake(0, 0, 400, 64));
    EXPECT_EQ(button(*s, 0)->frame().origin.y, 23);
}

TEST_F(StripTest, TitlesRectanglesAndActions) {
    // The origin is away from zero so that the strip's own coordinates and those of its parent
    // give different numbers.
    auto s = strip(CGRectMake(300, 10, 400, 44));
    struct Title {
        int index, type;
        const char* first;
    };
    // Type 0 is add, 1 delete and 7 edit. Indexes 6 and -1 name no button; with type 1 they must
    // not bring the delete title back, so the edit title set just before has to stand.
    for (const Title& t : {Title{0, 1, "删除自选"}, Title{0, 0, "添加自选"}, Title{0, 7, "编辑"}, Title{6, 1, "编辑"},
                           Title{-1, 1, "编辑"}}) {
        s->ResetButtonInfo(t.index, t.type);
        EXPECT_EQ(button(*s, 0)->currentTitle(), t.first) << t.index << " " << t.type;
    }
    // The second argument picks the coordinates: 0 gives the strip's own, 2 * 51 = 102, and 1 adds
    // the strip's origin, 300 + 102 = 402 across and 10 + 13 = 23 down.
    const CGRect own = s->GetButtonRectByBtn(button(*s, 2), 0);
    const CGRect bar = s->GetButtonRectByBtn(button(*s, 2), 1);
    EXPECT_EQ(own.origin.x, 102);
    EXPECT_EQ(bar.origin.x, 402);
    EXPECT_EQ(bar.origin.y, 23);
    // The rectangle of the last lookup stays in this member, here the one shifted by the origin.
    EXPECT_EQ(s->m_rectButtonNow.origin.x, 402);
    // A null button, like the index past the end below, answers a rectangle of zero width instead
    // of failing.
    EXPECT_EQ(s->GetButtonRectByBtn(nullptr, 1).size.width, 0);
    EXPECT_EQ(s->GetButtonRect(3, 1).origin.x, 300 + 153);
    EXPECT_EQ(s->GetButtonRect(6, 0).size.width, 0);

    for (int i = 0; i < 6; ++i) button(*s, i)->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_EQ(page.log, (std::vector<std::string>{"edit 1000", "buy 1001", "sell 1002", "withdraw 1003", "evaluation",
                                                  "search 1005"}));
    EXPECT_EQ(s->didClearText(), 1);
    // Refusing to edit is how the search field hands over: the strip asks its delegate to search,
    // without a sender, and returns false.
    EXPECT_FALSE(s->searchBarShouldBeginEditing());
    EXPECT_EQ(page.log.back(), "search none");
    EXPECT_EQ(QMBUIRightChartView::GetViewWidth(0), 10);
}

TEST(FinanceUnits, EachRowScalesByItsRule) {
    struct Case {
        int row;
        double value;
        const char* text;
    };
    // Row 0 counts in 万, so 10000 becomes 1.00亿 while row 8 keeps 9999 as 9999.00万. Row 9 counts
    // in tenths of that: 50 is 5.00万 and 100000 is 1.00亿. The magnitude picks the unit, so
    // negative figures scale alike. 元 and ％ rows are never scaled, and anything as small as
    // 0.00009 counts as zero and gives an empty text.
    const Case cases[] = {
        {0, 10000, "1.00亿"},     {0, 500, "500.00万"},      {0, -20000, "-2.00亿"},   {8, 9999, "9999.00万"},
        {9, 100000, "1.00亿"},    {9, -100000, "-1.00亿"},   {9, 50, "5.00万"},        {30, 99999, "9999.90万"},
        {17, 1.5, "1.50元"},      {32, 0.35, "0.35元"},      {34, 100000, "100000.00元"}, {35, 40, "40.00％"},
        {36, 12.5, "12.50％"},     {0, 0, ""},                {9, 0.00009, ""},          {32, -0.00009, ""},
        {28, 200000, "2.00亿"},
        // A figure the server left out carries the no-value marker; the wire may also hold no number.
        {0, QMBFinanceData::kNoValue, ""}, {9, QMBFinanceData::kNoValue, ""}, {32, QMBFinanceData::kNoValue, ""},
        {35, QMBFinanceData::kNoValue, ""}, {9, std::numeric_limits<double>::infinity(), ""},
        {32, std::numeric_limits<double>::quiet_NaN(), ""}, {0, -std::numeric_limits<double>::infinity(), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(QMBUIFinanceINView::ValueText(c.row, c.value), c.text) << c.row << " " << c.value;

    // Seeded with values the function would replace: when either output pointer is null, the other
    // output must be left untouched.
    std::string unit = "x";
    double divisor = 7;
    QMBUIFinanceINView::AutoAdjustUnit(0, 1, nullptr, &divisor);
    QMBUIFinanceINView::AutoAdjustUnit(0, 1, &unit, nullptr);
    EXPECT_EQ(unit, "x");
    EXPECT_EQ(divisor, 7);
    // An assertion that stops the test, since the next line indexes the list. The trailing space
    // belongs to the title.
    ASSERT_EQ(QMBUIFinanceINView::Titles().size(), 37u);
    EXPECT_EQ(QMBUIFinanceINView::Titles()[28], "税后利润 ");
}

class FinancePanelTest : public uitest::UIKitTest {
protected:
    // The stock is borrowed for this call only; callers pass a temporary that is gone by their
    // next statement. m_ShowNowAndTrace is set before NewDispObject creates the display object.
    std::shared_ptr<QMBUIFinanceView> panel(const StockUserInfo& s) {
        auto v = platform::New<QMBUIFinanceView>(CGRectZero);
        v->m_ShowNowAndTrace = 2;
        v->NewDispObject(CGRectMake(0, 0, 340, 275), 0);
        v->SetStock(&s);
        v->setFrame(CGRectMake(10, 10, 340, 275));
        window->addSubview(v);
        return v;
    }
    // Counts recorded calls that begin with "RequestData" on the newest finance object, or 0 if
    // none was made. Each new panel may bring a new object, so a baseline has to be taken after
    // the panel exists.
    int financeRequests() {
        int n = 0;
        if (RecordingObject* o = makers.last(ChartObjectKind::FinanceShow))
            for (const std::string& c : o->calls) n += c.rfind("RequestData", 0) == 0;
        return n;
    }
    using RecordingObject = mkttest::RecordingObject;
    mkttest::ScopedStyle style;
    mkttest::ScopedMakers makers;
};

TEST_F(FinancePanelTest, OnlyListedSharesHaveFiguresAndRequestThem) {
    struct Case {
        std::uint16_t type;
        const char* code;
        int have;
    };
    // The low byte matters as much as the high one: 0x1101 and 0x1102 have figures, 0x1100 has
    // none.
    const Case cases[] = {
        {0x1101, "600010", 1}, {0x1201, "000002", 1}, {0x1100, "1A0001", 0},
        {0x120E, "399001", 0}, {0x2000, "00700", 0},  {0x1102, "900901", 1},
    };
    for (const Case& c : cases) {
        auto v = panel(mkttest::stock(c.type, c.code));
        EXPECT_TRUE(v->GetMsgWnd()) << c.code;
        ASSERT_TRUE(v->m_pINView()) << c.code;
        EXPECT_EQ(v->m_pINView()->haveFinance, c.have) << c.code;
        // Building the panel may already have asked for data; the difference isolates the explicit
        // call below.
        const int before = financeRequests();
        v->RequestData(v->GetStock());
        // Gives a request that is put off by a timer its time before the count is read again.
        loop->advance(0.2);
        EXPECT_EQ(financeRequests() - before, c.have) << c.code;
    }
    auto v = panel(mkttest::stock(0x1101, "600010"));
    // A null stock is ignored, and the panel keeps the one it had.
    v->SetStock(nullptr);
    EXPECT_EQ(mkttest::codeText(v->GetStock()), "600010");
    // The rows need 738 points in a panel 275 high, so the content has to scroll, and the inner
    // view must be as tall as the content.
    EXPECT_EQ(v->m_pScrolView()->contentSize().height, 738);
    EXPECT_EQ(v->m_pINView()->frame().size.height, 738);
}

// The panel as the list page shows it, with its real finance object: an
// answer that holds only the first five figures of the record.
class FinanceDrawingTest : public uitest::UIKitTest {
protected:
    // Builds the binary answer: the head with the requester's key, a private key that carries the
    // stock code, a zero word, the number of values and then the values.
    static std::string finance(std::int32_t key, const CodeInfo& code, const std::vector<float>& values) {
        std::string privateKey(8, '\0');
        // The code goes into eight zeroed bytes, so CodeInfo must not be larger than that.
        std::memcpy(privateKey.data(), &code, sizeof code);
        std::string out = mkttest::answerHead(HQ_FINANCE, 4, key, privateKey) + mkttest::le32(0) +
                          mkttest::le32(static_cast<std::int32_t>(values.size()));
        // Sends the float's bit pattern, not its rounded value: 1.5f travels as 0x3FC00000.
        for (float v : values) out += mkttest::le32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v)));
        return out;
    }
    // Text pixels of the row's value column (the right third, where no label
    // reaches): those that differ from the ground between label and value.
    static int valuePixels(const QImage& image, int row) {
        // Row heights are taken as pixels, so the image has to be at one pixel per point.
        const int top = static_cast<int>(QMBUIFinanceINView::kRowHeight) * row;
        const int ground = qGray(image.pixel(image.width() / 2, top + 1));
        int n = 0;
        // The second condition keeps the last row inside the image. A pixel counts when it is more
        // than 64 grey levels from the ground, which leaves out faint edges.
        for (int y = top; y < top + static_cast<int>(QMBUIFinanceINView::kRowHeight) && y < image.height(); ++y)
            for (int x = image.width() * 2 / 3; x < image.width(); ++x) n += std::abs(qGray(image.pixel(x, y)) - ground) > 64;
        return n;
    }
    mkttest::ScopedStyle style;
};

}  // namespace

TEST_F(FinanceDrawingTest, FiguresTheAnswerLeftOutAreDrawnBlank) {
    // Without the picture, the background colour set before the grab is the ground the pixels are
    // compared with.
    platform::UIImage::setMissingImage("财务背景.png");
    const StockUserInfo stock = mkttest::stock(0x1101, "600010");
    auto panel = platform::New<QMBUIFinanceView>(CGRectZero);
    panel->m_ShowNowAndTrace = 2;
    panel->NewDispObject(CGRectMake(0, 0, 340, 275), 0);
    panel->SetStock(&stock);
    panel->setFrame(CGRectMake(10, 10, 340, 275));
    window->addSubview(panel);
    panel->RequestData(panel->GetStock());
    QMBCMsgWnd* msgWnd = panel->GetMsgWnd();
    ASSERT_TRUE(msgWnd && msgWnd->GetFenShiObj());
    // This fixture installs no recording makers, so the object is the real one; its key addresses
    // the answer built below.
    auto* object = dynamic_cast<QMBFinanceShow*>(msgWnd->GetFenShiObj()->m_pFinaceObj);
    ASSERT_TRUE(object);

    // Positions 2 to 4 are rows 0 to 2 (总股本, 国家股, 发起人法人股); nothing after them.
    std::string answer = finance(object->GetKey(), stock.m_ciStockCode, {1.5f, 2.5f, 35000.0f, 4500.0f, 123.0f});
    CommNotifyInfo record = mkttest::answerRecord(answer);
    // Hands the record straight to the message window, in place of a connection.
    msgWnd->OnCommNotify(platform::MsgParam(0), &record);
    QMBUIFinanceINView* inner = panel->m_pINView();
    // The view draws from the message window's own data, so the answer shows without being passed
    // on.
    ASSERT_EQ(inner->m_pFinance, msgWnd->GetFinanceData());
    ASSERT_FLOAT_EQ(inner->m_pFinance->GetDataByPos(5), QMBFinanceData::kNoValue) << "the record marks what is missing";

    // On the black ground of the list page, as the user sees it.
    inner->setBackgroundColor(platform::UIColor::blackColor());
    const QImage image = platform::grabView(inner);
    // Row n shows position n + 2, so the five values reach row 2. Row 0 holds 35000 and reads
    // 3.50亿; from row 3 on nothing was sent.
    for (int row = 0; row < QMBUIFinanceINView::kRowCount; ++row) {
        SCOPED_TRACE(QMBUIFinanceINView::Titles()[static_cast<std::size_t>(row)]);
        if (row < 3)
            EXPECT_GT(valuePixels(image, row), 0) << "a figure of the answer is drawn";
        else
            EXPECT_EQ(valuePixels(image, row), 0) << "a missing figure is blank";
    }
}
