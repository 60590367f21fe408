// The bag mirror fed with bag responses decoded along the real response path.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ResponseFeed.h"
#include "framework/QXSingletonHelper.h"
#include "framework/XLogger.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "state/bag/PlayerBagMgr.h"

namespace qx {
namespace {
namespace msg = com::tolvo::messages;

BagRecord Stack(int32_t instance, int32_t itemId, int32_t nums) {
    return std::make_shared<msg::QX8_BagResponse>(instance, 77, itemId, 1, nums, 0, 0, 0);
}

template <class T>
std::shared_ptr<std::vector<std::shared_ptr<T>>> ListOf(std::vector<std::shared_ptr<T>> items) {
    return std::make_shared<std::vector<std::shared_ptr<T>>>(std::move(items));
}

// Sets only the PlayerBag field, which the bag takes as a complete replacement of its contents. A
// single stack to be added travels in the BagResponse field instead.
std::shared_ptr<msg::QX8_PlayerBagResponse> FullList(std::vector<BagRecord> stacks) {
    msg::QX8_PlayerBagResponse r;
    r.set_PlayerBag(ListOf(std::move(stacks)));
    return feed::Decode(307, r);
}

// The number is the stack's new count, not a change to it: CountOf(1, 1) turns a stack of 3 into a
// stack of 1, and a count of 0 removes the stack.
std::shared_ptr<msg::QX8_PlayerBagItemUpdateResponse> CountOf(int32_t instance, int32_t nums) {
    msg::QX8_PlayerBagItemUpdateResponse r(0, nums);
    r.set_Instance_id(instance);
    return feed::Decode(310, r);
}

// Journals every notice it gets, as "<name> <what> <numbers>".
struct Recorder : IPackageUpdateListener<BagRecord> {
    std::string name;
    // Not owned. Several recorders write into the same journal, so a test can check the order
    // between listeners as well as what each one heard.
    std::vector<std::string>* journal;
    // Runs inside the per-kind notice, after the line is journaled, so a test can change the
    // listener lists or the bag while the bag is still telling its listeners.
    std::function<void()> onNum;
    Recorder(std::string n, std::vector<std::string>* j) : name(std::move(n)), journal(j) {}
    void Note(const std::string& s) { journal->push_back(name + " " + s); }
    void UpdateItem(const BagRecord& r, const int32_t& k1, const int32_t& k2,
                    EUpdateType type) override {
        // The count here is read from the record in the notice, so it is the stack's own count,
        // whereas the num and kind lines carry the total of the item id.
        Note("item " + std::to_string(k1) + "/" + std::to_string(k2) + " " +
             std::to_string(static_cast<int>(type)) + " n" + std::to_string(r->get_Nums()));
    }
    void UpdateK1ItemList(OrderedMap<int32_t, BagRecord>& m) override {
        // The size is taken at the moment of the notice, which is how the tests see a full list
        // first empty the maps (0) and then fill them.
        Note("k1 " + std::to_string(m.size()));
    }
    void UpdateK2ItemList(OrderedMap<int32_t, BagRecord>& m) override {
        Note("k2 " + std::to_string(m.size()));
    }
    void UpdatePackageNum(int32_t n, int32_t k1, int32_t k2, const BagRecord&) override {
        Note("num " + std::to_string(n) + " " + std::to_string(k1) + "/" + std::to_string(k2));
    }
    // The record can be null when no stack of the kind is held, so it is tested before its
    // instance id is read; such a notice is journaled as "none".
    void UpdatePackageNum(int32_t n, int32_t itemId, const BagRecord& r) override {
        Note("kind " + std::to_string(n) + " " + std::to_string(itemId) +
             (r ? " #" + std::to_string(r->get_InstanceID()) : " none"));
        if (onNum) onNum();
    }
};

class BagStoreTest : public ::testing::Test {
  protected:
    // Must run before any decoding. The relog test calls it a second time, because it decodes
    // again after the singletons were reset.
    void SetUp() override { feed::UseContentResponseTypes(); }
    PlayerBagMgr& bag_ = PlayerBagMgr::Instance();
    std::vector<std::string> journal_;
    Recorder common_{"C", &journal_}, five_{"F", &journal_}, other_{"O", &journal_};
};

// Follows the total of kind 5 through every step: 3 + 4 = 7, then stack 1 drops from 3 to 1 and
// leaves 5, then stack 2 goes and leaves 1, then stack 1 goes and the kind disappears.
TEST_F(BagStoreTest, CountsOfTwoStacksFollowCountChangesAndRemoval) {
    bag_.Update(*FullList({Stack(1, 5, 3), Stack(2, 5, 4), Stack(3, 6, 1)}));
    EXPECT_EQ(bag_.GetItemNumByK2(5), 7);
    EXPECT_EQ(bag_.GetItemNumByK1(2), 4);
    EXPECT_EQ(bag_.GetItemNumByK1(99), 0);
    EXPECT_EQ(bag_.GetByK2(5)->get_InstanceID(), 2) << "the last of a full list represents it";
    // With false the listener is not told the current total on registering, so the journal starts
    // with the first count change.
    bag_.Regist(&five_, 5, false);

    bag_.UpdateItemNum(*CountOf(1, 1));
    EXPECT_EQ(bag_.GetItemNumByK2(5), 5);
    EXPECT_EQ(bag_.GetByK1(1)->get_Nums(), 1) << "the stored stack takes the count";
    bag_.UpdateItemNum(*CountOf(2, 0));
    EXPECT_EQ(bag_.GetItemNumByK2(5), 1);
    EXPECT_EQ(bag_.GetByK1(2), nullptr);
    bag_.UpdateItemNum(*CountOf(42, 9));  // unknown instance: ignored
    // The notice for a removal still carries the removed record (#2) next to the total that
    // remains. The unknown instance 42 leaves no entry.
    EXPECT_EQ(journal_, (std::vector<std::string>{"F kind 5 5 #1", "F kind 1 5 #2"}));

    // The last stack of a kind takes the kind with it.
    journal_.clear();
    bag_.UpdateItemNum(*CountOf(1, 0));
    EXPECT_EQ(bag_.GetItemNumByK2(5), 0);
    EXPECT_FALSE(bag_.Contains(5));
    // Asking for the current state of a kind that is gone reports 0 without a record, unlike the
    // removal notice just before it, which still named stack 1.
    bag_.CallUpdateDesignatedAll(&five_, 5);
    EXPECT_EQ(journal_, (std::vector<std::string>{"F kind 0 5 #1", "F kind 0 5 none"}));
    // Kind 6 was never touched, so its stored total must still equal the sum of its stacks.
    EXPECT_TRUE(bag_.CheckItemNum(6));
}

TEST_F(BagStoreTest, NoticesGoCommonThenTotalsThenTheItemIdList) {
    bag_.Update(*FullList({Stack(1, 5, 3)}));
    bag_.Regist(&common_, false);
    // With true the listener is told at once, giving "F kind 3 5 #1" before anything changes.
    bag_.Regist(&five_, 5, true);
    bag_.Regist(&other_, 6, true);  // absent kind: 0 and no record
    bag_.Regist(&five_, 5, false);  // no duplicate
    EXPECT_EQ(bag_.DesignatedCount(5), 1u);

    msg::QX8_PlayerBagResponse added;
    added.set_BagResponse(Stack(2, 5, 2));
    auto count = std::make_shared<msg::QX8_PlayerBagItemUpdateResponse>(0, 4);
    count->set_Instance_id(1);
    // One response carries both an addition and a count change. The addition is applied first: 3 +
    // 2 = 5, and then stack 1 going from 3 to 4 makes 6. Applied the other way round, the first
    // total would be 4.
    added.set_ItemsList(ListOf(std::vector{count}));
    bag_.Update(*feed::Decode(307, added));
    EXPECT_EQ(journal_, (std::vector<std::string>{
                            "F kind 3 5 #1", "O kind 0 6 none",                 // registration
                            "C item 2/5 1 n2", "C num 5 2/5", "F kind 5 5 #2",  // the addition
                            "C item 1/5 3 n4", "C num 6 1/5", "F kind 6 5 #1",  // the count
                        }));

    // An instance already held: nothing counted, the addition still announced.
    journal_.clear();
    // Only the item notice shows the 100, since it reads the record passed in; the total stays at
    // 4 + 2 = 6.
    bag_.Add(Stack(2, 5, 100));
    EXPECT_EQ(bag_.GetItemNumByK2(5), 6);
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"C item 2/5 1 n100", "C num 6 2/5", "F kind 6 5 #2"}));
}

TEST_F(BagStoreTest, AFullListKeepsItemIdListenersAndTellsThemTheirNewTotals) {
    // Views register once for their kinds (a general's weapon materials when the general list
    // comes); a later full bag list must not silence them.
    bag_.Update(*FullList({Stack(1, 5, 3), Stack(2, 8, 4)}));
    bag_.Regist(&common_, false);
    bag_.Regist(&five_, 5, false);
    bag_.Regist(&other_, 8, false);
    // The replacement is told in two rounds. First the maps are emptied and each listened kind
    // hears 0; then the new stacks are in and the totals go out, the common list before the kinds.
    bag_.Update(*FullList({Stack(7, 5, 2), Stack(9, 6, 1)}));
    EXPECT_EQ(journal_, (std::vector<std::string>{
                            "C k1 0", "C k2 0", "F kind 0 5 none", "O kind 0 8 none",  // emptied
                            "C k1 2", "C k2 2", "C num 2 7/5", "C num 1 9/6", "F kind 2 5 #7"}))
        << "kind 8 is gone: its listener keeps the 0";
    EXPECT_EQ(bag_.DesignatedCount(5), 1u);
    journal_.clear();
    // The listener from before the full list still hears this change: the new stack 7 goes from 2
    // to 9, and it is the only stack of kind 5.
    bag_.UpdateItemNum(*CountOf(7, 9));
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"C item 7/5 3 n9", "C num 9 7/5", "F kind 9 5 #7"}));

    // A new account starts without them.
    bag_.OnSingletonReset();
    EXPECT_EQ(bag_.DesignatedCount(5), 0u);
}

TEST_F(BagStoreTest, DetailRefreshCopiesFieldsAndKeepsTotalsInBalance) {
    auto held = Stack(1, 5, 3);
    auto detail = std::make_shared<msg::QX8_ItemDetailResponse>(1, 5, "old", 1, 1, 10, 5, 1, "d");
    // Exp is set on the held detail only and StackNums, further down, on the pushed one only, so
    // the test can tell a field-by-field merge from a replacement of the whole detail.
    detail->set_Exp(4);
    held->set_ItemDetail(detail);
    bag_.Update(*FullList({held, Stack(2, 5, 4), Stack(3, 8, 1)}));
    bag_.Regist(&common_, false);
    bag_.Regist(&five_, 5, false);
    // Kept to show that the refresh writes into the stored record, so code that already holds the
    // pointer sees the new values.
    const auto before = bag_.GetByK1(1);

    auto fresh = Stack(1, 5, 3);
    fresh->set_Index(12);
    fresh->set_GeneralID(9);
    fresh->set_IsNew(1);
    auto freshDetail =
        std::make_shared<msg::QX8_ItemDetailResponse>(1, 5, "new", 3, 1, 11, 6, 2, "e");
    freshDetail->set_StackNums(99);
    fresh->set_ItemDetail(freshDetail);
    msg::QX8_PlayerBagUpdateResponse push;
    // Instance 50 is not in the bag. A detail refresh changes held stacks and must not add one, or
    // kind 5 would grow to 8.
    push.set_PlayerBag(ListOf(std::vector{fresh, Stack(50, 5, 1)}));
    bag_.UpdateDetail(*feed::Decode(404, push));
    const auto s = bag_.GetByK1(1);
    EXPECT_EQ(s, before) << "the stored object stays";
    EXPECT_EQ(s->get_Index(), 12);
    EXPECT_EQ(s->get_GeneralID(), 9);
    EXPECT_TRUE(s->__isset.isNew);
    EXPECT_FALSE(s->__isset.effectiveTime);
    EXPECT_EQ(s->get_ItemDetail()->get_GoodsName().value_or(""), "new");
    EXPECT_EQ(s->get_ItemDetail()->get_IconID(), 11);
    EXPECT_EQ(s->get_ItemDetail()->get_StackNums(), 99);
    EXPECT_EQ(s->get_ItemDetail()->get_Exp(), 4) << "unset in the push: kept";
    EXPECT_EQ(journal_, (std::vector<std::string>{"C item 1/5 3 n3"}))
        << "same kind and count: only the common list hears, the unknown instance is skipped";

    // A push that moves a stack to another kind or count moves its share of the totals, so the
    // counts that follow still balance.
    journal_.clear();
    // Stack 1 leaves kind 5 with its 3 and joins kind 8 with 6: kind 5 goes from 7 to 4 and kind 8
    // from 1 to 7. Stack 2 is then the only one left to represent kind 5.
    auto moved = Stack(1, 8, 6);
    push.set_PlayerBag(ListOf(std::vector{moved}));
    bag_.UpdateDetail(*feed::Decode(404, push));
    EXPECT_EQ(bag_.GetItemNumByK2(5), 4);
    EXPECT_EQ(bag_.GetItemNumByK2(8), 7);
    EXPECT_EQ(bag_.GetByK2(5)->get_InstanceID(), 2);
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"C item 1/8 3 n6", "C num 7 1/8", "F kind 4 5 #2"}));
    // Removing the moved stack takes 6 from kind 8, giving 7 - 6 = 1. Had its share not moved
    // along with it, the total would have become 1 - 6 = -5.
    bag_.UpdateItemNum(*CountOf(1, 0));
    bag_.UpdateItemNum(*CountOf(2, 0));
    EXPECT_EQ(bag_.GetItemNumByK2(8), 1);
    EXPECT_FALSE(bag_.Contains(5));
    EXPECT_TRUE(bag_.CheckItemNum(8));
}

TEST_F(BagStoreTest, CheckItemNumLogsATotalThatIsNotTheSum) {
    struct Lines : IXLogger {
        std::vector<std::string> texts;
        bool HandleMessage(XLogger::Message m) override {
            texts.push_back(m.text);
            return true;
        }
    };
    auto lines = std::make_shared<Lines>();
    XLogger::Regist(lines);
    bag_.Update(*FullList({Stack(1, 5, 3), Stack(2, 5, 4)}));
    EXPECT_TRUE(bag_.CheckItemNum(5));
    // The record is edited directly, so the stored total stays 7 while the stacks now sum to 3 +
    // 10 = 13, which is what the log line reports as [7->13].
    bag_.GetByK1(2)->set_Nums(10);  // changed behind the store's back
    EXPECT_FALSE(bag_.CheckItemNum(5));
    // Done before the ASSERT below, which leaves the test at once on failure and would otherwise
    // leave the logger registered.
    XLogger::Unregist(lines);
    // Exactly one line: the earlier check, whose total was right, logged nothing.
    ASSERT_EQ(lines->texts.size(), 1u);
    EXPECT_NE(lines->texts[0].find("ItemNum Error ItemId=[5] [7->13]"), std::string::npos);
}

TEST_F(BagStoreTest, ItemIdListenersChangingDuringANoticeAreToldOnce) {
    bag_.Update(*FullList({Stack(1, 5, 3)}));
    Recorder late{"L", &journal_};
    bag_.Regist(&five_, 5, false);
    bag_.Regist(&other_, 5, false);
    // F leaves and L joins while F is told: O is not skipped, L waits for the next change.
    five_.onNum = [&] {
        bag_.Unregist(&five_, 5);
        bag_.Regist(&late, 5, false);
    };
    bag_.UpdateItemNum(*CountOf(1, 2));
    // O keeps its turn although F, ahead of it in the list, removed itself; L joined too late for
    // this round.
    EXPECT_EQ(journal_, (std::vector<std::string>{"F kind 2 5 #1", "O kind 2 5 #1"}));
    // O takes L out before L's turn; a full list from inside a notice keeps the lists.
    journal_.clear();
    // L is still in the list when the round begins, so the bag has to notice the removal before it
    // reaches L, whose object might already be gone.
    other_.onNum = [&] { bag_.Unregist(&late, 5); };
    bag_.UpdateItemNum(*CountOf(1, 4));
    EXPECT_EQ(journal_, (std::vector<std::string>{"O kind 4 5 #1"}));
    journal_.clear();
    bag_.Regist(&late, 5, false);
    other_.onNum = [&] {
        other_.onNum = nullptr;
        bag_.Update(*FullList({Stack(1, 5, 1)}));
    };
    bag_.UpdateItemNum(*CountOf(1, 6));
    // The outer notice of 6 must come first. The inner full list then tells both listeners 1; only
    // the presence of those lines is checked, not their exact place among the rest.
    ASSERT_FALSE(journal_.empty());
    EXPECT_EQ(journal_.front(), "O kind 6 5 #1");
    for (const char* heard : {"O kind 1 5 #1", "L kind 1 5 #1"})
        EXPECT_NE(std::find(journal_.begin(), journal_.end(), heard), journal_.end()) << heard;
    // O and L remain; F left in the first round, and the full list loaded from inside the notice
    // dropped nobody.
    EXPECT_EQ(bag_.DesignatedCount(5), 2u);
    EXPECT_EQ(bag_.GetItemNumByK2(5), 1);
}

TEST_F(BagStoreTest, ARelogEmptiesTheBagAndItsItemIdListsAndTellsTheCommonList) {
    bag_.Update(*FullList({Stack(1, 5, 3)}));
    bag_.Regist(&common_, false);
    bag_.Regist(&five_, 5, false);
    QXSingletonHelper::SingletonReset();
    auto& next = PlayerBagMgr::Instance();
    EXPECT_EQ(next.Size(), 0);
    EXPECT_EQ(next.GetItemNumByK2(5), 0);
    EXPECT_FALSE(next.Contains(5));
    EXPECT_EQ(next.DesignatedCount(5), 0u);
    EXPECT_EQ(journal_, (std::vector<std::string>{"C k1 0", "C k2 0"}))
        << "the common list hears the empty bag; the kind's list is gone untold";
    journal_.clear();
    feed::UseContentResponseTypes();
    next.Update(*FullList({Stack(2, 5, 1)}));
    // A full list announces the emptying even when the bag is already empty, so the two zero lines
    // appear again before the new sizes.
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"C k1 0", "C k2 0", "C k1 1", "C k2 1", "C num 1 2/5"}));
    EXPECT_EQ(next.GetItemNumByK2(5), 1);
    // The common list outlives the reset, so without this the bag would keep a pointer to a
    // recorder that dies with the test.
    next.Unregist(&common_);
}

}  // namespace
}  // namespace qx
