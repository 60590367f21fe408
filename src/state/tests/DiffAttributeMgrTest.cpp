// The attribute difference broadcaster: what a change becomes and who hears it.
#include <gtest/gtest.h>

#include <functional>

#include "PlayerTestSupport.h"
#include "framework/QXSingletonHelper.h"
#include "state/embattle/DiffAttributeMgr.h"

namespace qx {
namespace {

using state::test::ScopedConsts;
using P = DiffAttribute::ParentType;

class Hearer : public IDiffAttributeListener {
  public:
    void UpdateDiffAttribute(DiffAttribute& d) override {
        // The text is requested before the copy is made, so the copy in heard carries the desc
        // that GetText filled in, and the tests can check whether it was set.
        texts.push_back(d.GetText());
        heard.push_back(d);
        // Called last, so this notice is already recorded when a test changes the listener list
        // from inside it.
        if (onHear) onHear();
    }
    std::vector<DiffAttribute> heard;
    std::vector<std::string> texts;
    std::function<void()> onHear;
};

class DiffAttributeMgrTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The manager is a singleton that outlives each test, while the listeners are locals of
        // the tests; it is emptied here and again in TearDown so that none of them stays
        // registered.
        DiffAttributeMgr::Instance().OnSingletonReset();
        auto names = std::make_shared<IConstData::StringDict>();
        // Only attribute 54 gets a name, so any other id exercises the nameless path.
        names->insert_or_assign(54, "Might");
        consts_.consts->stringDicts[DiffAttribute::NameMap] = names;
        consts_.consts->texts[DiffAttribute::IncreaseFormat] = "{0} +{1}";
        consts_.consts->texts[DiffAttribute::DecreaseFormat] = "{0} -{1}";
    }
    void TearDown() override { DiffAttributeMgr::Instance().OnSingletonReset(); }
    ScopedConsts consts_;
    DiffAttributeMgr& mgr_ = DiffAttributeMgr::Instance();
};

TEST_F(DiffAttributeMgrTest, PushesBecomeOneDifferenceWithItsText) {
    struct Case {
        const char* what;
        int64_t oldVal, newVal;
        // Selects the overload that takes 64-bit values; the other cases are narrowed to 32 bits
        // and use the other one.
        bool wide;
        int32_t id;
        size_t heard;
        // The difference is 32 bits wide even for 64-bit values: from 0 to 2^32 + 5 only the low
        // half remains, giving 5, while oldVal and newVal are still delivered whole.
        int32_t diff;
        const char* text;
    };
    // The last case matters because the text shows the size without its sign, and the negative of
    // INT32_MIN does not fit in 32 bits; the text must still read 2147483648.
    const Case cases[] = {
        {"unchanged", 100, 100, false, 54, 0, 0, ""},
        {"increase", 100, 130, false, 54, 1, 30, "Might +30"},
        {"decrease", 130, 100, false, 54, 1, -30, "Might -30"},
        {"64-bit beyond 32 bits", 0, (int64_t{1} << 32) + 5, true, 54, 1, 5, "Might +5"},
        {"no name", 1, 2, false, 99, 1, 1, ""},
        {"the lowest 32-bit difference", 0, INT32_MIN, true, 54, 1, INT32_MIN, "Might -2147483648"},
    };
    Hearer h;
    mgr_.Regist(&h);
    // The second registration must have no effect, or each change would be heard twice and the
    // expected count of 1 would fail.
    mgr_.Regist(&h);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        h.heard.clear();
        h.texts.clear();
        if (c.wide)
            mgr_.Push(P::General, c.id, c.oldVal, c.newVal, 8);
        else
            mgr_.Push(P::General, c.id, static_cast<int32_t>(c.oldVal),
                      static_cast<int32_t>(c.newVal), 8);
        ASSERT_EQ(h.heard.size(), c.heard);
        // An unchanged value sends nothing, so there is no first entry to look at.
        if (!c.heard) continue;
        EXPECT_EQ(h.heard[0].diffVal, c.diff);
        EXPECT_EQ(h.heard[0].generalId, 8);
        EXPECT_EQ(h.heard[0].oldVal, c.oldVal);
        EXPECT_EQ(h.heard[0].newVal, c.newVal);
        EXPECT_EQ(h.texts[0], c.text);
        EXPECT_EQ(h.heard[0].desc.has_value(), *c.text != 0) << "no name leaves the text unset";
    }
}

TEST_F(DiffAttributeMgrTest, TheTextIsMadeOnceAndANamelessOneStaysEmpty) {
    DiffAttribute d;
    d.attributeId = 54;
    d.diffVal = 0;
    EXPECT_EQ(d.GetText(), "Might -0") << "a zero difference takes the decrease format";
    // The format changes after the text was made; the old text must come back, since the first
    // GetText stored its result.
    consts_.consts->texts[DiffAttribute::DecreaseFormat] = "{0} changed";
    EXPECT_EQ(d.GetText(), "Might -0");
    DiffAttribute nameless;
    nameless.attributeId = 7;
    EXPECT_EQ(nameless.GetText(), "");
    // The name is added to the same dictionary the constants already hold. GetText looks it up
    // again because the earlier empty result was not stored, and it uses the decrease format
    // changed above.
    consts_.consts->stringDicts[DiffAttribute::NameMap]->insert_or_assign(7, "Late");
    EXPECT_EQ(nameless.GetText(), "Late changed") << "nothing was kept while it had no name";
}

TEST_F(DiffAttributeMgrTest, ListenersHearInRegistrationOrderAndMayLeaveOrJoinWhileTold) {
    struct Case {
        const char* what;
        // Runs once, from inside the notice to the first listener, and changes the list that is
        // being walked at that moment.
        std::function<void(DiffAttributeMgr&, Hearer* [3], Hearer&)> inFirst;
        // Notices heard so far by a, b, cc and the newcomer, in that order, after the first and
        // after the second push. The counts add up: {1, 2, 2, 0} means that a heard nothing of the
        // second push.
        std::vector<size_t> first, second;
    };
    const Case cases[] = {
        {"unregisters itself",
         [](auto& m, Hearer* h[3], Hearer&) { m.Unregist(h[0]); },
         {1, 1, 1, 0},
         {1, 2, 2, 0}},
        {"unregisters the next",
         [](auto& m, Hearer* h[3], Hearer&) { m.Unregist(h[1]); },
         {1, 0, 1, 0},
         {2, 0, 2, 0}},
        {"registers a new one",
         [](auto& m, Hearer* [3], Hearer& n) { m.Regist(&n); },
         {1, 1, 1, 0},
         {2, 2, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The listeners of the previous case were locals of the loop body and are gone, so they
        // must not still be registered.
        mgr_.OnSingletonReset();
        Hearer a, b, cc, newcomer;
        Hearer* all[3] = {&a, &b, &cc};
        std::vector<Hearer*> order;
        // Limits the change to the first push, so the second one shows the settled list.
        bool once = false;
        a.onHear = [&] {
            order.push_back(&a);
            if (once) return;
            once = true;
            c.inFirst(mgr_, all, newcomer);
        };
        b.onHear = [&] { order.push_back(&b); };
        cc.onHear = [&] { order.push_back(&cc); };
        for (auto* h : all) mgr_.Regist(h);
        // When a removes itself, b must still be told in this same push; a walk by position over
        // the shortened list would skip it. A newcomer waits for the next push.
        mgr_.Push(P::Player, 54, 1, 2, 0);
        EXPECT_EQ(
            (std::vector{a.heard.size(), b.heard.size(), cc.heard.size(), newcomer.heard.size()}),
            c.first);
        EXPECT_EQ(order.front(), &a);
        mgr_.Push(P::Player, 54, 2, 3, 0);
        EXPECT_EQ(
            (std::vector{a.heard.size(), b.heard.size(), cc.heard.size(), newcomer.heard.size()}),
            c.second);
    }
}

TEST_F(DiffAttributeMgrTest, TheSingletonResetDropsEveryListener) {
    Hearer h;
    mgr_.Regist(&h);
    QXSingletonHelper::SingletonReset();
    // The instance is fetched again after the reset, and a push through it must reach nobody,
    // including the listener registered before.
    EXPECT_EQ(DiffAttributeMgr::Instance().ListenerCount(), 0u);
    DiffAttributeMgr::Instance().Push(P::Player, 54, 1, 2, 0);
    EXPECT_TRUE(h.heard.empty());
}

}  // namespace
}  // namespace qx
