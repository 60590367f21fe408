// The views' bag service over the real bag mirror, fed with decoded bag responses.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ResponseFeed.h"
#include "ui/framework/BagStateService.h"

namespace qx {
namespace {
namespace msg = com::tolvo::messages;

// Checks which listeners hear which item totals when the bag mirror changes. FullList and Count
// pass a response through the feed's encoding and into the PlayerBagMgr singleton, and the
// service's forwarders carry the new totals on to the Counter views. SetUp has to register the
// service before fetching it, and it fills the bag with item 5 as 3 + 4 and item 6 as 1, so the
// expected strings start from those totals. Both counters write into one list, which makes the
// order of notices across views testable.
BagRecord Stack(int32_t instance, int32_t itemId, int32_t nums) {
    return std::make_shared<msg::QX8_BagResponse>(instance, 1, itemId, 0, nums, 0, 0, 0);
}

void FullList(std::vector<BagRecord> stacks) {
    msg::QX8_PlayerBagResponse r;
    r.set_PlayerBag(std::make_shared<std::vector<BagRecord>>(std::move(stacks)));
    PlayerBagMgr::Instance().Update(*feed::Decode(307, r));
}

void Count(int32_t instance, int32_t nums) {
    msg::QX8_PlayerBagItemUpdateResponse r(0, nums);
    r.set_Instance_id(instance);
    PlayerBagMgr::Instance().UpdateItemNum(*feed::Decode(310, r));
}

struct Counter : IBagCountListener {
    std::string name;
    std::vector<std::string>* heard;
    // Runs after the notice has been recorded, so a test can change registrations while the
    // service is still delivering.
    std::function<void()> then;
    Counter(std::string n, std::vector<std::string>* h) : name(std::move(n)), heard(h) {}
    void UpdatePackageNum(int64_t itemNum, int32_t itemId) override {
        heard->push_back(name + " " + std::to_string(itemId) + ":" + std::to_string(itemNum));
        if (then) then();
    }
};

class BagStateServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        feed::UseContentResponseTypes();
        ui::RegisterBagStateService();
        service_ = std::dynamic_pointer_cast<ui::BagStateService>(ui::state::Bag());
        ASSERT_TRUE(service_);
        FullList({Stack(1, 5, 3), Stack(2, 5, 4), Stack(3, 6, 1)});
    }
    std::shared_ptr<ui::BagStateService> service_;
    std::vector<std::string> heard_;
    Counter a_{"A", &heard_}, b_{"B", &heard_};
};

TEST_F(BagStateServiceTest, CountsReachTheViewsOfTheirItemUntilTheyLeave) {
    EXPECT_EQ(ui::state::BagCount(5), 7);
    EXPECT_EQ(ui::state::BagCount(9), 0);
    service_->Regist(&a_, 5, true);
    service_->Regist(&a_, 5, true);  // one forwarder per view and item
    service_->Regist(&a_, 9, true);
    service_->Regist(&b_, 6, false);
    EXPECT_EQ(service_->ForwarderCount(), 3u);
    EXPECT_EQ(PlayerBagMgr::Instance().DesignatedCount(5), 1u);
    Count(1, 1);
    Count(3, 0);
    // Registering with true reports at once, so the repeated call gives a second 5:7 and the
    // absent item 9 gives 0, while B, registered with false, stays silent. Stack 1 going from 3 to
    // 1 leaves 1 + 4 = 5, and stack 3 at zero gives 6:0.
    EXPECT_EQ(heard_, (std::vector<std::string>{"A 5:7", "A 5:7", "A 9:0", "A 5:5", "B 6:0"}));

    heard_.clear();
    service_->Unregist(&a_, 5);
    service_->Unregist(&a_, 5);
    service_->Unregist(&b_, 77);  // never registered: nothing
    EXPECT_EQ(service_->ForwarderCount(), 2u);
    EXPECT_EQ(PlayerBagMgr::Instance().DesignatedCount(5), 0u);
    Count(2, 1);
    EXPECT_TRUE(heard_.empty());
    service_->Unregist(&a_, 9);
    service_->Unregist(&b_, 6);
    EXPECT_EQ(service_->ForwarderCount(), 0u);
}

TEST_F(BagStateServiceTest, AViewMayLeaveFromInsideItsNotice) {
    service_->Regist(&a_, 5, false);
    service_->Regist(&b_, 5, false);
    // The first notice removes both views in the middle of the delivery. B was registered when the
    // delivery began and still must not be told, so the list holds just A with 2 + 4 = 6.
    a_.then = [&] {
        service_->Unregist(&a_, 5);
        service_->Unregist(&b_, 5);
    };
    Count(1, 2);
    EXPECT_EQ(heard_, (std::vector<std::string>{"A 5:6"}));
    EXPECT_EQ(service_->ForwarderCount(), 0u);
}

TEST_F(BagStateServiceTest, AViewKeepsListeningAcrossAFullListWithItsOneForwarder) {
    service_->Regist(&a_, 5, false);
    FullList({Stack(8, 5, 2)});
    Count(8, 3);
    EXPECT_EQ(heard_, (std::vector<std::string>{"A 5:0", "A 5:2", "A 5:3"}))
        << "emptied, then the list's total, then the change";
    heard_.clear();
    service_->Regist(&a_, 5, true);  // again: told at once, still one forwarder
    Count(8, 4);
    EXPECT_EQ(heard_, (std::vector<std::string>{"A 5:3", "A 5:4"}));
    EXPECT_EQ(service_->ForwarderCount(), 1u);
}

}  // namespace
}  // namespace qx
