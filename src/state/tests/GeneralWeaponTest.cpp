// A general's weapon slots: evaluation by level and material count, worn weapons, new star
// requirements and the slot's own listeners, fed with weapon responses along the real path.
#include "GeneralFixture.h"
#include "framework/XLogger.h"
#include "protocol/PlayerGeneralWeaponBagResponse.h"
#include "protocol/PlayerWeaponResponse.h"

namespace qx::generaltest {
namespace {

using S = GeneralWeaponItemState;

// A listener that keeps each notice as a pair of slot index and state, in the order they arrive.
// Its own expectations run inside the callback, so a notice with a wrong general id or a kind
// other than Object fails the test that caused it, even where that test looks only at the pairs.
struct WeaponEars final : IGeneralWeaponUpdateListener {
    void UpdateGeneralWeapon(QXGeneralWeaponItem& slot, GeneralWeaponItemState state,
                             int32_t general, AttributeValueType kind) override {
        heard.push_back({slot.Index(), state});
        EXPECT_EQ(general, slot.GeneralId());
        EXPECT_EQ(kind, AttributeValueType::Object);
    }
    std::vector<std::pair<int32_t, GeneralWeaponItemState>> heard;
};

class GeneralWeaponTest : public GeneralTest {
  protected:
    // A general of `level` whose next star needs the given weapons.
    void Make(int16_t level, std::vector<std::shared_ptr<msg::WeaponDetailResponse>> weapons,
              std::vector<std::shared_ptr<msg::WeaponBagResponse>> worn = {}) {
        // The requirement and the worn list are put on the record before Load, so the slots are
        // judged from complete data. An empty worn list leaves the field unset instead of sending
        // a list without entries.
        auto g = General(1, level);
        g->set_GeneralStarWeapon(Star(1, std::move(weapons)));
        if (!worn.empty()) g->set_WeaponOnBody(ListOf(std::move(worn)));
        Load({g});
    }
    // Needs a prior Make, since general 1 is looked up and dereferenced unchecked. The index is
    // that of the slot, 0 to 3, and not a weapon id.
    QXGeneralWeaponItem& Slot(int i) { return *mgr_.Get(1)->Weapons()[i]; }
    // Response 245 routed as the parser routes its general half.
    void Route(const msg::PlayerWeaponResponse& response) {
        // The response is encoded and decoded again before its parts are handed to the manager, so
        // the tests see records as they come off the wire. A failed ASSERT here leaves only this
        // helper; the calling test runs on and fails at its own checks.
        auto r = feed::Decode(245, response);
        ASSERT_TRUE(r);
        if (r->get_GeneralWeapon()) mgr_.Update(*r->get_GeneralWeapon());
        // A weapon with general id 0 belongs to no general and is kept from the manager; the
        // entries of the list below are filtered in the same way.
        if (r->get_Weapon() && r->get_Weapon()->get_GeneralID() != 0) mgr_.Update(*r->get_Weapon());
        if (r->get_GeneralStarWeapon()) mgr_.Update(*r->get_GeneralStarWeapon());
        if (r->get_WeaponList())
            for (const auto& w : *r->get_WeaponList())
                if (w->get_GeneralID() != 0) mgr_.Update(*w);
    }
};

TEST_F(GeneralWeaponTest, TheSlotFollowsLevelAndMaterialCount) {
    // Each row moves just one input between start and later, so the change of state has a single
    // cause. The weapon needs level 40 and 5 of material 500. In the first row 9 are held, yet
    // level 30 gives LimitLevel, so the level is judged before the count; reaching exactly 40, or
    // exactly 5 in the second row, is enough.
    struct Case {
        const char* name;
        int16_t level;
        int32_t held;
        S start;
        int16_t laterLevel;
        int32_t laterHeld;
        S later;
    } cases[] = {
        {"level too low, then reached", 30, 9, S::LimitLevel, 40, 9, S::EnoughNum},
        {"too few materials, then enough", 40, 3, S::LessNum, 40, 5, S::EnoughNum},
        {"enough, then spent", 45, 5, S::EnoughNum, 45, 4, S::LessNum},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is rebuilt by hand for each row, as the framework does it only once per
        // test. Without this, the general, the bag counts and the heard notices of one row would
        // leak into the next.
        TearDown();
        SetUp();
        // The bag is filled before Make so that the first evaluation already sees the held count.
        bag_->Set(500, c.held);
        Make(c.level, {Weapon(11, 40, 500, 5)});
        EXPECT_EQ(Slot(0).State(), c.start);
        EXPECT_EQ(Slot(1).State(), S::Unknow) << "slots without a weapon stay unevaluated";
        WeaponEars ears;
        // Passing false asks for no notice at registration, so what is heard later comes from the
        // change alone.
        Slot(0).Regist(&ears, false);
        mgr_.Regist(&rec_, false);
        // Attribute 23 carries the level. It is pushed as an attribute update and not by loading
        // the general again, which tests that the slot follows a level change on its own.
        if (c.laterLevel != c.level) Push(*Attr32(1, 23, c.laterLevel));
        if (c.laterHeld != c.held) bag_->Set(500, c.laterHeld);
        EXPECT_EQ(Slot(0).State(), c.later);
        ASSERT_FALSE(ears.heard.empty());
        // Only the last notice is compared, which leaves room for intermediate ones.
        EXPECT_EQ(ears.heard.back(), (std::pair{0, c.later}));
        const auto slotNotices = HeardIds(601);
        EXPECT_FALSE(slotNotices.empty()) << "the general's listeners hear 601";
        auto it = std::find_if(rec_.heard.begin(), rec_.heard.end(),
                               [](const Heard& h) { return h.attribute == 601; });
        EXPECT_EQ(it->value, AttributeValue{int32_t{0}}) << "the notice names the slot";
        EXPECT_EQ(it->kind, AttributeValueType::Object);
        // The listener lives on the stack of this iteration and was registered by address, so the
        // slot has to let go of it before the iteration ends.
        Slot(0).Unregist(&ears);
    }
}

TEST_F(GeneralWeaponTest, AWornWeaponStaysWornAndLeavesTheBagAlone) {
    // Weapon 11 is worn although level 1 is below its 40 and no material was put in the bag, so
    // wearing goes before both checks. Weapon 12 meets its level but lacks its one piece of 501,
    // and that unworn slot does listen to the bag.
    Make(1, {Weapon(11, 40, 500, 5), Weapon(12, 1, 501, 1)}, {Worn(1, 11)});
    EXPECT_EQ(Slot(0).State(), S::Wear);
    EXPECT_EQ(bag_->Listening(500), 0u);
    EXPECT_EQ(Slot(1).State(), S::LessNum);
    EXPECT_EQ(bag_->Listening(501), 1u);

    msg::PlayerWeaponResponse stranger;
    stranger.set_RespType(1);
    stranger.set_Weapon(Worn(1, 99));
    Route(stranger);
    EXPECT_EQ(Slot(1).State(), S::LessNum) << "no slot holds that weapon";

    // This time the weapon arrives in the general's whole weapon list and not as a single weapon,
    // which is the first branch of Route.
    msg::PlayerWeaponResponse putOn;
    putOn.set_RespType(1);
    auto all = std::make_shared<msg::PlayerGeneralWeaponBagResponse>();
    all->set_General_id(1);
    all->set_PlayerBag(ListOf<msg::WeaponBagResponse>({Worn(1, 12)}));
    putOn.set_GeneralWeapon(all);
    Route(putOn);
    EXPECT_EQ(Slot(1).State(), S::Wear);
    EXPECT_EQ(Slot(1).Data()->get_State(), 2);
    EXPECT_EQ(bag_->Listening(501), 0u) << "a worn slot leaves its material";
    // Ten pieces and level 50 would both satisfy weapon 12 (one piece, level 1), so a slot that
    // was still being evaluated would turn to EnoughNum here.
    bag_->Set(501, 10);
    Push(*Attr32(1, 23, 50));
    EXPECT_EQ(Slot(1).State(), S::Wear) << "counts and levels do not move a worn slot";
}

TEST_F(GeneralWeaponTest, ANewStarRequirementReassignsItsSlotsOnly) {
    // The last two weapons need 0 pieces, so they count as EnoughNum with nothing held. They stand
    // in the slots that the shorter requirement below does not reach.
    Make(50, {Weapon(11, 1, 500, 1), Weapon(12, 1, 501, 1), Weapon(13, 1, 502, 0),
              Weapon(14, 1, 503, 0)});
    EXPECT_EQ(Slot(2).State(), S::EnoughNum);
    bag_->Set(600, 2);
    msg::PlayerWeaponResponse star;
    star.set_RespType(1);
    // Weapon 21 asks for level 60 against the general's 50 and gives LimitLevel, though 2 of its
    // material are held and 1 is needed. Weapon 22 passes on level 1 but has none of the 3 pieces
    // it needs.
    star.set_GeneralStarWeapon(Star(1, {Weapon(21, 60, 600, 1), Weapon(22, 1, 601, 3)}));
    Route(star);
    EXPECT_EQ(Slot(0).WeaponId(), 21);
    EXPECT_EQ(Slot(0).State(), S::LimitLevel);
    EXPECT_EQ(Slot(1).State(), S::LessNum);
    EXPECT_EQ(Slot(2).WeaponId(), 13);
    EXPECT_EQ(Slot(2).State(), S::EnoughNum);
    EXPECT_EQ(bag_->Listening(500), 0u) << "a reassigned slot leaves its old material";
    // This is a reference into the manager's own list and not a copy. The check for weapon 34
    // further down reads through it again, and so proves that entries were replaced inside the
    // same list.
    const auto& stored = *mgr_.GetGeneralResponse(1)->get_GeneralStarWeapon()->get_RequiredWeapon();
    EXPECT_EQ(stored[0]->get_WeaponId(), 11) << "a requirement of another length keeps the list";

    Route(star);
    msg::PlayerWeaponResponse four;
    four.set_RespType(1);
    four.set_GeneralStarWeapon(Star(
        1, {Weapon(31, 1, 1, 0), Weapon(32, 1, 1, 0), Weapon(33, 1, 1, 0), Weapon(34, 1, 1, 0)}));
    Route(four);
    EXPECT_EQ(stored[3]->get_WeaponId(), 34) << "one of the same length replaces each entry";

    // General 77 was never loaded, so its requirement must be ignored and must not land in the
    // slots of general 1.
    auto unknown = Star(77, {Weapon(41, 1, 1, 0)});
    mgr_.Update(*unknown);
    EXPECT_EQ(Slot(0).WeaponId(), 31);
}

TEST_F(GeneralWeaponTest, WeaponListenersAreToldOnceEachAndInOrder) {
    Make(50, {Weapon(11, 1, 500, 1)});
    WeaponEars a, b;
    Slot(0).Regist(&a, true);
    // The count of a after the bag change is the second proof that the repeat was ignored: one
    // notice at registration and one for the change make 2, where a double entry would give 3.
    Slot(0).Regist(&a, true);
    EXPECT_EQ(a.heard.size(), 1u) << "a second registration tells nothing";
    Slot(0).Regist(&b, false);
    bag_->Set(500, 1);
    EXPECT_EQ(a.heard.size(), 2u);
    EXPECT_EQ(b.heard, (std::vector<std::pair<int32_t, S>>{{0, S::EnoughNum}}));
    Slot(0).Unregist(&a);
    Slot(0).Unregist(&b);
}

TEST_F(GeneralWeaponTest, MoreThanFourRequiredWeaponsFillFourSlotsAndAreLogged) {
    struct Errors final : IXLogger {
        // Counts only messages that carry an exception, so ordinary log lines during loading do
        // not disturb the expected count of 1.
        bool HandleMessage(XLogger::Message m) override {
            if (m.exception) ++count;
            return true;
        }
        int count = 0;
    };
    auto errors = std::make_shared<Errors>();
    XLogger::Regist(errors);
    // Registered just around this call, the logger hears the load and nothing else. Five weapons
    // go in; the fifth has no slot, and slot 3 must keep weapon 4 and still be evaluated.
    Make(50, {Weapon(1, 1, 1, 0), Weapon(2, 1, 1, 0), Weapon(3, 1, 1, 0), Weapon(4, 1, 1, 0),
              Weapon(5, 1, 1, 0)});
    XLogger::Unregist(errors);
    EXPECT_EQ(errors->count, 1);
    EXPECT_EQ(Slot(3).WeaponId(), 4);
    EXPECT_EQ(Slot(3).State(), S::EnoughNum);
}

}  // namespace
}  // namespace qx::generaltest
