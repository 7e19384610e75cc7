// The base of the chart and page objects: ids, children, placement, margins,
// request state and requester keys.
#include "MsgWndTestSupport.h"
#include "market/QMBCBase.h"

#include <gtest/gtest.h>

using mkttest::ScopedStyle;

namespace {

// The two constructors cover what the tests need: a lone object with a known rectangle, and a
// child that names its parent. The four numbers are edges, not a position and a size, so the right
// edge reads back as 3.
class Plain : public QMBCBase {
public:
    Plain() : QMBCBase(QMBCOrvRectMake(1, 2, 3, 4), nullptr, nullptr) {}
    explicit Plain(QMBCBase* parent) : QMBCBase(QMBCOrvRect{}, nullptr, parent) {}
};

// Counts its teardowns; a second Delete must find nothing left to free.
class Owning : public QMBCBase {
public:
    explicit Owning(int* deletes) : QMBCBase(QMBCOrvRect{}, nullptr, nullptr), m_deletes(deletes) {
        m_buffer = std::make_unique<int>(1);
    }
    // Ending the object frees the buffer too, through the same Delete, so a Delete already made by
    // hand must leave nothing for this call to count.
    ~Owning() override { Delete(); }
    void Delete() override {
        if (m_buffer) ++*m_deletes;
        m_buffer.reset();
    }

private:
    int* m_deletes;
    std::unique_ptr<int> m_buffer;
};

}  // namespace

TEST(ChartBaseTest, ObjectsTakeConsecutiveIdsAndTheirDefaults) {
    // Ids come from one counter that other objects in the process also advance, so the expected
    // ids are relative to its value just before.
    const std::uint32_t before = atlObjectID;
    Plain first;
    Plain second;
    EXPECT_EQ(first.GetID(), before + 1);
    EXPECT_EQ(second.GetID(), before + 2);
    EXPECT_EQ(first.m_splitterType, 2);
    EXPECT_EQ(first.IsShow(), 1);
    EXPECT_EQ(first.GetMinWidth(), 10);
    EXPECT_EQ(first.GetMinHeight(), 10);
    EXPECT_EQ(first.m_nCommState, -1);
    EXPECT_EQ(first.GetRect().right, 3);
    EXPECT_EQ(first.IsMinisize(), 0);
}

TEST(ChartBaseTest, SetIdTakesOnlyIdsAboveTheCounter) {
    Plain object;
    const std::uint32_t id = object.GetID();
    // The counter's own value is not above the counter: the call answers 0 and leaves the id as it
    // was.
    EXPECT_EQ(object.SetID(atlObjectID, 0), 0);
    EXPECT_EQ(object.GetID(), id);
    EXPECT_EQ(object.m_splitterType, 2);
    EXPECT_EQ(object.SetID(atlObjectID + 100, 0), 1);
    // The counter is read again after SetID, so this also needs SetID to leave the counter where
    // it was.
    EXPECT_EQ(object.GetID(), atlObjectID + 100);
}

TEST(ChartBaseTest, ChildrenAreFoundByIndexAndIdOnlyInRange) {
    Plain parent;
    auto child = std::make_unique<Plain>(&parent);
    // The raw pointer is taken before the move, which leaves child empty.
    QMBCBase* kept = child.get();
    parent.AddObj(std::move(child));
    // A null child is not added, so the count below stays 1.
    parent.AddObj(nullptr);
    ASSERT_EQ(parent.GetObjCount(), 1);
    EXPECT_EQ(parent.GetAtObj(0), kept);
    EXPECT_EQ(parent.GetAtObj(-1), nullptr);
    EXPECT_EQ(parent.GetAtObj(1), nullptr);
    EXPECT_EQ(parent.GetObj(kept->GetID()), kept);
    EXPECT_EQ(parent.GetObj(kept->GetID() + 1000), nullptr);
    EXPECT_EQ(kept->m_pParent, &parent);
}

TEST(ChartBaseTest, PlacementSetsTheMinimiseBoxUnlessMinimised) {
    Plain object;
    object.SetSize(QMBCOrvRectMake(0, 0, 100, 50));
    // The box is 12 by 12 in the top right corner: 100 - 12 = 88 on the left, 0 + 12 = 12 at the
    // bottom.
    EXPECT_EQ(object.m_oMinRect.left, 88);
    EXPECT_EQ(object.m_oMinRect.top, 0);
    EXPECT_EQ(object.m_oMinRect.right, 100);
    EXPECT_EQ(object.m_oMinRect.bottom, 12);
    // 0x101 & 0xFF is 1, so the object counts as minimised.
    object.Minisize(0x101);  // only the low 8 bits count
    EXPECT_EQ(object.IsMinisize(), 1);
    // A box placed afresh would start at 300 - 12 = 288. The rectangle follows the new size, the
    // box does not.
    object.SetSize(QMBCOrvRectMake(10, 10, 300, 200));
    EXPECT_EQ(object.GetRect().right, 300);
    EXPECT_EQ(object.m_oMinRect.left, 88) << "the box stays while minimised";
}

TEST(ChartBaseTest, PushesAreTakenOnlyAfterAnAnswer) {
    // Only 1 and 2 let a push in. The -1 a new object starts with and the neighbours 0 and 3 are
    // refused.
    const std::pair<int, bool> cases[] = {{-1, false}, {0, false}, {1, true}, {2, true}, {3, false}};
    Plain object;
    for (auto [state, takes] : cases) {
        object.setM_nCommState(state);
        EXPECT_EQ(object.IsCanRecvAutoPush(), takes) << state;
    }
}

TEST(ChartBaseTest, MarginsShrinkWhenTheirScaleIsSwitchedOff) {
    struct Case {
        const char* settings;
        int left, right, bottom;
    };
    // PRICE governs the left margin, RATE the right and CLOCK the bottom. Switched on, a margin is
    // the product of the arguments, 7 * 4 = 28 or 17 * 1 = 17; switched off, it falls to 1, 0 and
    // 5.
    const Case cases[] = {
        {"DebugInfo=0\r\nPRICE=0\r\nRATE=1\r\nCLOCK=0\r\n", 1, 28, 5},
        {"DebugInfo=0\r\nPRICE=1\r\nRATE=0\r\nCLOCK=1\r\n", 28, 0, 17},
    };
    for (const Case& c : cases) {
        ScopedStyle style(c.settings);
        Plain object;
        EXPECT_EQ(object.nLeftMargin(7, 4), c.left) << c.settings;
        EXPECT_EQ(object.nRightMargin(7, 4), c.right) << c.settings;
        EXPECT_EQ(object.nBottomMargin(17, 1), c.bottom) << c.settings;
    }
    // The last ScopedStyle ended with the loop, so this is the answer with no style set: the full
    // 28.
    Plain withoutStyle;
    EXPECT_EQ(withoutStyle.nLeftMargin(7, 4), 28);
}

TEST(ChartBaseTest, DeleteTwiceDoesNoHarm) {
    int deletes = 0;
    {
        // The inner block runs the destructor before the count is read: three calls of Delete, one
        // teardown.
        Owning object(&deletes);
        object.Delete();
        object.Delete();
    }
    EXPECT_EQ(deletes, 1);
}

TEST(ChartBaseTest, EachObjectHoldsALiveRequesterKeyUntilItGoes) {
    std::int32_t key = 0;
    {
        // Both objects go at the end of the block, so the key outlives its owner and can be looked
        // up afterwards.
        Plain a;
        Plain b;
        key = a.GetKey();
        EXPECT_GT(key, 0);
        EXPECT_NE(key, b.GetKey());
        EXPECT_EQ(platform::RequesterKeys::ownerOf(key), &a);
    }
    EXPECT_EQ(platform::RequesterKeys::ownerOf(key), nullptr);
}

TEST(ChartBaseTest, BaseHooksAnswerTheirDefaults) {
    Plain object;
    EXPECT_EQ(object.MouseDown(0, {}), 0);
    EXPECT_EQ(object.MouseUp(0, {}), 1);
    EXPECT_EQ(object.MouseMove(0, {}), 1);
    // From here on the object is hidden. That turns the answers of MouseUp and MouseMove from 1 to
    // 0, while OnCursor, IsShowTip and IsDraw still answer 1.
    object.Show(0);
    EXPECT_EQ(object.MouseUp(0, {}), 0);
    EXPECT_EQ(object.MouseMove(0, {}), 0);
    EXPECT_EQ(object.OnCursor(0, {}), 1);
    EXPECT_EQ(object.IsShowTip(), 1);
    EXPECT_EQ(object.IsDraw(), 1);
    EXPECT_EQ(object.IsSplitter(), 0);
    EXPECT_EQ(object.AttachAsLeftPane(1), 0);
    EXPECT_EQ(object.GetCurrentStock(), nullptr);
    EXPECT_EQ(object.GetFenshiPrice(), nullptr);
}
