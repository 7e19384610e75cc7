// The base view and the owned-object list: the init-data hook runs on the
// complete object before the view builds, owned objects go with their owner
// first added first, and the page hooks do nothing in the base.
#include "shell/QMBUIBaseObject.h"
#include "shell/QMBUIBaseView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Writes its name into a shared log when it goes.
struct Owned {
    // The log is held by reference and written in the destructor, so each test declares it before
    // whatever owns these objects.
    Owned(std::string ownName, std::vector<std::string>& ownLog) : name(std::move(ownName)), log(ownLog) {}
    ~Owned() { log.push_back(name); }
    std::string name;
    std::vector<std::string>& log;
};

// Records what InitData saw, and when the view built.
class ProbeView : public QMBUIBaseView {
public:
    // Samples the object before changing it. The 7 is written last, so a field initialiser or
    // constructor running after this hook would put the counter back to 0 and be noticed.
    void InitData() override {
        QMBUIBaseView::InitData();
        sawZeroCounter = counter == 0;
        sawNoSubviews = subviews().empty();
        sawZeroFrame = frame().size.width == 0;
        sawPageTypeZero = pageType() == 0;
        counter = 7;
        order.push_back("InitData");
    }
    // Adds a subview so that the two hooks can be told apart: if this ran first, InitData would
    // find a subview and a frame.
    void initWithFrame(CGRect frame) override {
        QMBUIBaseView::initWithFrame(frame);
        order.push_back("initWithFrame");
        addSubview(platform::New<platform::UIView>(CGRectMake(0, 0, 10, 10)));
    }
    int counter = 0;
    bool sawZeroCounter = false, sawNoSubviews = false, sawZeroFrame = false, sawPageTypeZero = false;
    std::vector<std::string> order;
};

TEST(BaseViewTest, InitDataRunsFirstOnTheCompleteObjectWithEveryFieldZero) {
    // New calls the hooks after construction. A virtual call made from the base's constructor
    // would not reach ProbeView's overrides.
    auto view = platform::New<ProbeView>(CGRectMake(0, 0, 100, 80));
    EXPECT_EQ(view->order, (std::vector<std::string>{"InitData", "initWithFrame"}));
    EXPECT_TRUE(view->sawZeroCounter);
    EXPECT_TRUE(view->sawNoSubviews);
    EXPECT_TRUE(view->sawZeroFrame);
    EXPECT_TRUE(view->sawPageTypeZero);
    EXPECT_EQ(view->counter, 7);
    EXPECT_EQ(view->frame().size.width, 100);
}

TEST(BaseViewTest, OwnedObjectsAreReleasedOnceEachFirstAddedFirst) {
    std::vector<std::string> log;
    {
        // The objects below are handed over as temporaries, so the view holds the only references
        // and its end at the closing brace is what releases them.
        auto view = platform::New<QMBUIBaseView>(CGRectMake(0, 0, 10, 10));
        view->AddObject(std::make_shared<Owned>("first", log));
        view->AddObject(std::make_shared<Owned>("second", log));
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST(BaseViewTest, NoneCreatesNoListAndARemovedObjectGoesBackToTheCaller) {
    std::vector<std::string> log;
    auto kept = std::make_shared<Owned>("kept", log);
    {
        auto view = platform::New<QMBUIBaseView>(CGRectMake(0, 0, 10, 10));
        // A null object is ignored on both calls, and the list is not created for it.
        view->AddObject(nullptr);
        EXPECT_EQ(view->m_ayObject.objects(), nullptr);
        view->RemoveObject(nullptr);
        EXPECT_EQ(view->m_ayObject.objects(), nullptr);
        // Removing from a view without a list makes an empty list and removes nothing.
        view->RemoveObject(kept.get());
        ASSERT_NE(view->m_ayObject.objects(), nullptr);
        EXPECT_TRUE(view->m_ayObject.objects()->empty());

        view->AddObject(kept);
        view->AddObject(std::make_shared<Owned>("owned", log));
        // Removal goes by address and gives up only the view's reference. The other object stays,
        // so one is left.
        view->RemoveObject(kept.get());
        EXPECT_EQ(view->m_ayObject.objects()->size(), 1u);
    }
    // The kept object has written nothing, as the test still holds it after the view has gone, and
    // the count of 1 shows that the view left no reference behind.
    EXPECT_EQ(log, (std::vector<std::string>{"owned"}));
    EXPECT_EQ(kept.use_count(), 1);
}

TEST(BaseViewTest, AnObjectAddedTwiceIsHeldTwice) {
    std::vector<std::string> log;
    auto twice = std::make_shared<Owned>("twice", log);
    // Remembered for comparing the address after the test's own reference is given up, when the
    // list alone keeps the object alive.
    auto* raw = twice.get();
    QMBUIBaseObject owner;
    owner.AddObject(twice);
    owner.AddObject(twice);
    twice.reset();
    EXPECT_EQ(owner.m_ayObject.objects()->size(), 2u);
    EXPECT_EQ(owner.m_ayObject.objects()->front().get(), raw);
    // Drops both references and the list itself. The log has one entry because it was one object
    // held twice, not two copies.
    owner.m_ayObject.ReleaseAll();
    EXPECT_EQ(log, (std::vector<std::string>{"twice"}));
    EXPECT_EQ(owner.m_ayObject.objects(), nullptr);
}

TEST(BaseViewTest, ThePageHooksOfTheBaseDoNothingAndHoldNoStock) {
    auto view = platform::New<QMBUIBaseView>(CGRectMake(0, 0, 10, 10));
    // Zeroed first, so the code type is the only field with a value.
    StockUserInfo stock{};
    stock.m_ciStockCode.m_cCodeType = 0x1101;
    view->SetStock(&stock);
    view->RequestData(&stock);
    view->viewDidAppear(false);
    view->viewDidDisappear(false);
    // Still null after SetStock was given a stock: the base keeps none. The page type below, by
    // contrast, is stored.
    EXPECT_EQ(view->GetStock(), nullptr);
    view->setPageType(12);
    EXPECT_EQ(view->pageType(), 12);
}

}  // namespace
