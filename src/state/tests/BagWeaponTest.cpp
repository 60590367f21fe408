// The weapon bag fed with weapon responses decoded along the real response path.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ResponseFeed.h"
#include "framework/QXSingletonHelper.h"
#include "protocol/PlayerWeaponBagResponse.h"
#include "state/bag/PlayerWeaponBagMgr.h"

namespace qx {
namespace {
namespace msg = com::tolvo::messages;

// A general of 0 marks a loose weapon, which belongs in the bag; another value means the weapon is
// worn and stays out.
WeaponRecord Weapon(int32_t instance, int32_t weaponId, int32_t num, int32_t general = 0) {
    auto w = std::make_shared<msg::WeaponBagResponse>(instance, 77, weaponId, general, 0, 0);
    w->set_Num(num);
    return w;
}

// Despite the name this carries the count that remains: 5 sets the weapon's count to 5, and 0
// removes it.
WeaponDeletion Deletion(int32_t instance, int32_t num) {
    auto d = std::make_shared<msg::DeletePlayerGeneralWeaponBagResponse>();
    d->set_Instance_id(instance);
    d->set_Num(num);
    return d;
}

struct Totals : IPackageUpdateListener<WeaponRecord> {
    std::vector<std::string> heard;
    void UpdatePackageNum(int32_t n, int32_t itemId, const WeaponRecord& r) override {
        // Entries read "<kind>:<total>#<instance>", so "500:6#1" is a total of 6 for kind 500
        // caused by weapon 1.
        heard.push_back(std::to_string(itemId) + ":" + std::to_string(n) +
                        (r ? "#" + std::to_string(r->get_Instance_id()) : ""));
    }
};

class BagWeaponTest : public ::testing::Test {
  protected:
    void SetUp() override {
        feed::UseContentResponseTypes();
        // Every test starts with a total of 2 + 1 = 3 for kind 500 and 1 for kind 600.
        msg::PlayerWeaponResponse full(1);
        full.set_WeaponBag(std::make_shared<msg::PlayerWeaponBagResponse>(
            3, std::make_shared<std::vector<WeaponRecord>>(
                   std::vector{Weapon(1, 500, 2), Weapon(2, 500, 1), Weapon(3, 600, 1)})));
        bag_.InitBag(*feed::Decode(245, full));
        // Registered after the bag is filled and without an immediate notice, so heard holds only
        // what the test itself causes.
        bag_.Regist(&w500_, 500, false);
    }
    // One weapon response with the given parts, decoded; then its bag half applied in order.
    void Apply(std::vector<WeaponDeletion> deletions, const WeaponRecord& weapon,
               std::vector<WeaponRecord> list = {}) {
        msg::PlayerWeaponResponse r(2);
        // Empty parts are left unset instead of being sent as empty lists, so each test decodes a
        // response with just the parts it names.
        if (!deletions.empty())
            r.set_DeleteList(std::make_shared<std::vector<WeaponDeletion>>(std::move(deletions)));
        if (weapon) r.set_Weapon(weapon);
        if (!list.empty())
            r.set_WeaponList(std::make_shared<std::vector<WeaponRecord>>(std::move(list)));
        const auto decoded = feed::Decode(245, r);
        ASSERT_TRUE(decoded);
        bag_.InitBag(*decoded);  // no weapon bag in it: nothing
        bag_.ApplyDeletions(*decoded);
        bag_.ApplyBagWeapons(*decoded);
    }
    PlayerWeaponBagMgr& bag_ = PlayerWeaponBagMgr::Instance();
    Totals w500_;
};

TEST_F(BagWeaponTest, DeletionsSetOrRemoveHeldWeapons) {
    EXPECT_EQ(bag_.GetItemNumByK2(500), 3);
    // Weapon 1 goes from 2 to 5, making the total 6; the unknown weapon 99 is passed over without
    // a notice; weapon 2 goes with its 1, leaving 5. The kind's listener hears both steps in list
    // order.
    Apply({Deletion(1, 2 + 3), Deletion(99, 0), Deletion(2, 0)}, nullptr);
    EXPECT_EQ(bag_.GetByK1(1)->get_Num(), 5);
    EXPECT_TRUE(bag_.GetByK1(1)->__isset.num);
    EXPECT_EQ(bag_.GetByK1(2), nullptr);
    EXPECT_EQ(bag_.GetItemNumByK2(500), 5);
    EXPECT_EQ(bag_.Size(), 2);
    EXPECT_EQ(w500_.heard, (std::vector<std::string>{"500:6#1", "500:5#2"}));
}

TEST_F(BagWeaponTest, LooseWeaponsEnterOrReplaceTheBagAndWornOnesStayOut) {
    // A weapon taken off a general comes back without a general: it is in the bag now.
    Apply({}, Weapon(7, 500, 1), {Weapon(1, 500, 4), Weapon(8, 500, 1, 31), Weapon(9, 700, 2)});
    ASSERT_NE(bag_.GetByK1(7), nullptr);
    EXPECT_EQ(bag_.GetByK1(1)->get_Num(), 4) << "the held record is the one sent";
    EXPECT_EQ(bag_.GetByK1(8), nullptr) << "worn by general 31";
    // Written as the starting 2 + 1, plus the incoming 4 and 1, minus the 2 that weapon 1 held
    // before. Without that subtraction the total would be 8.
    EXPECT_EQ(bag_.GetItemNumByK2(500), 2 + 1 + 4 + 1 - 2);
    EXPECT_EQ(bag_.GetItemNumByK2(700), 2);
    EXPECT_EQ(bag_.GetByK2(700), bag_.GetByK1(9));
    EXPECT_EQ(w500_.heard, (std::vector<std::string>{"500:4#7", "500:6#1"}));

    // Counts that follow balance against the records held.
    Apply({Deletion(1, 0), Deletion(7, 0), Deletion(2, 0)}, nullptr);
    EXPECT_FALSE(bag_.Contains(500));
    EXPECT_EQ(bag_.GetItemNumByK2(500), 0);
    // The result is false because a worn weapon that is not held changes nothing, so the kind does
    // not come back.
    EXPECT_FALSE(bag_.UpdateBagWeapon(Weapon(10, 500, 1, 4)));
    EXPECT_FALSE(bag_.Contains(500));
}

TEST_F(BagWeaponTest, ARelogLeavesNothingOfThePreviousAccount) {
    QXSingletonHelper::SingletonReset();
    auto& next = PlayerWeaponBagMgr::Instance();
    EXPECT_EQ(next.Size(), 0);
    EXPECT_EQ(next.DesignatedCount(500), 0u);
    // Weapon 1 was held before the reset; now it counts as new and gives a total of 1, not one
    // added to the old 3. The listener stays silent because its registration was dropped too.
    next.UpdateBagWeapon(Weapon(1, 500, 1));
    EXPECT_TRUE(w500_.heard.empty());
    EXPECT_EQ(next.GetItemNumByK2(500), 1);
}

}  // namespace
}  // namespace qx
