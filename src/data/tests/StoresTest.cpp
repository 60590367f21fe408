/*
 * Checks the single-key and double-key record stores mainly through what their listeners are told.
 * Recorders write each call as a short string into one shared journal, and comparing the whole
 * journal checks order, number and absence of calls together. In these strings type 1 goes with an
 * addition and type 3 with an update. The two stores differ on purpose in the tests: the
 * single-key one tells the last registered listener first and drops its listeners on a default
 * Init, while the double-key one tells the first registered first and keeps them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/BaseUpdateManger.h"
#include "data/DoubleKeyUpdateManager.h"
#include "datatest/Sample.h"
#include "framework/QXSingletonHelper.h"

namespace qx {
namespace {

using datatest::Sample;
using SamplePtr = std::shared_ptr<Sample>;

// An empty name is left unset rather than stored as empty text; Bag below then reads the second
// key as 0.
SamplePtr Make(int32_t id, int32_t count = 0, std::string name = {}) {
    auto s = std::make_shared<Sample>(id);
    s->set_Count(count);
    if (!name.empty()) s->set_Name(name);
    return s;
}

// Adds the key function on top of the base's own initialisation. Without it Add(record) has no way
// to find the key and throws, while Add(key, record) still works.
struct Store : BaseUpdateManger<SamplePtr, int32_t, Store> {
    void OnSingletonInit() override {
        BaseUpdateManger::OnSingletonInit();
        onGetKey = [](const SamplePtr& s) { return s->get_Id(); };
    }
};

// Writes what it is told to a shared journal.
struct Recorder : IUpdateListener<SamplePtr, int32_t> {
    std::string name;
    // Not owned. All recorders of a test point to the same vector, so the order between listeners
    // is visible.
    std::vector<std::string>* journal;
    // Runs after the entry is written, so a test can change registrations or read the store in the
    // middle of a pass.
    std::function<void()> onItem;
    Recorder(std::string n, std::vector<std::string>* j) : name(std::move(n)), journal(j) {}
    // An addition with key 1 told to A gives "A item 1 1", an update "A item 1 3". A null record
    // adds " null" to the end.
    void UpdateItem(const SamplePtr& item, const int32_t& key, EUpdateType type) override {
        journal->push_back(name + " item " + std::to_string(key) + " " +
                           std::to_string(static_cast<int>(type)) + (item ? "" : " null"));
        if (onItem) onItem();
    }
    void UpdateItemList(Map& items) override {
        journal->push_back(name + " list " + std::to_string(items.size()));
    }
};

class KeyedStoreTest : public ::testing::Test {
  protected:
    // Bound once when the fixture is built. After a Release, Instance() gives another object and
    // this reference does not follow.
    Store& store_ = Store::Instance();
    std::vector<std::string> journal_;
    Recorder a_{"A", &journal_}, b_{"B", &journal_}, c_{"C", &journal_};
};

TEST_F(KeyedStoreTest, NotifiesLastRegisteredFirst) {
    // By default a new listener gets the current contents at once as a list call, here with 0
    // records.
    store_.Regist(&a_);
    store_.Regist(&b_);
    EXPECT_EQ(journal_, (std::vector<std::string>{"A list 0", "B list 0"}));
    journal_.clear();
    store_.Regist(&a_);  // already there: nothing at all
    EXPECT_TRUE(journal_.empty());

    EXPECT_TRUE(store_.Add(Make(1)));
    store_.CallUpdateAll();
    // The first update finds no key 2 and is announced as type 1. The second takes key 1 from the
    // record, finds it and is announced as type 3; Get(1) then shows the count 5.
    store_.Update(2, Make(2));  // missing key: an addition
    store_.Update(Make(1, 5));
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"B item 1 1", "A item 1 1", "B list 1", "A list 1",
                                        "B item 2 1", "A item 2 1", "B item 1 3", "A item 1 3"}));
    EXPECT_EQ(store_.Get(1)->get_Count(), 5);
}

TEST_F(KeyedStoreTest, AddRemoveAndGet) {
    auto first = Make(1, 3);
    ASSERT_TRUE(store_.Add(first));
    // With false the listener joins without the initial list call, so the journal starts empty.
    store_.Regist(&a_, false);
    EXPECT_FALSE(store_.Add(1, Make(1, 9)));  // present: kept, nobody told
    EXPECT_TRUE(store_.Add(2, Make(2), false));
    EXPECT_TRUE(journal_.empty());
    EXPECT_EQ(store_.Get(1), first);
    // An absent key gives null instead of an exception.
    EXPECT_EQ(store_.Get(42), nullptr);

    // Told before the record leaves, with the caller's object.
    SamplePtr seen;
    // Looks the record up during the Remove notification. Finding first shows that listeners run
    // before the record is erased.
    a_.onItem = [&] { seen = store_.Get(1); };
    // Another object with the same id: Remove goes by the key and not by object identity.
    auto fresh = Make(1);
    EXPECT_TRUE(store_.Remove(fresh));
    EXPECT_EQ(seen, first);
    EXPECT_EQ(store_.Get(1), nullptr);
    EXPECT_FALSE(store_.Remove(fresh));
    EXPECT_TRUE(store_.Remove(2));
    EXPECT_FALSE(store_.Remove(2));
    EXPECT_EQ(store_.Size(), 0);
}

TEST_F(KeyedStoreTest, ListenersChangingDuringAPass) {
    store_.Regist(&a_, false);
    store_.Regist(&b_, false);
    store_.Regist(&c_, false);
    // B leaves during its own call and registers D: the rest are told once, D not at all.
    Recorder d{"D", &journal_};
    b_.onItem = [&] {
        store_.Unregist(&b_);
        store_.Regist(&d, false);
        b_.onItem = nullptr;
    };
    // The order is C, B, A. When B leaves, A must not be skipped, and D waits for the next pass.
    // The listeners are then A, C, D.
    store_.Add(Make(1));
    EXPECT_EQ(journal_, (std::vector<std::string>{"C item 1 1", "B item 1 1", "A item 1 1"}));

    // D, told first, drops both others: neither is told, and nothing is skipped or told twice.
    journal_.clear();
    d.onItem = [&] {
        store_.Unregist(&a_);
        store_.Unregist(&c_);
    };
    // D is now the newest and is told first; both others are gone by the time their turn would
    // come.
    store_.Add(Make(2));
    EXPECT_EQ(journal_, (std::vector<std::string>{"D item 2 1"}));

    // B, told first, drops D, which was not told yet: B is not told a second time.
    d.onItem = nullptr;
    store_.Regist(&a_, false);
    store_.Regist(&b_, false);
    journal_.clear();
    b_.onItem = [&] {
        store_.Unregist(&d);
        b_.onItem = nullptr;
    };
    // The listeners are D, A, B, told from the back. Removing D shifts the positions of the two
    // others, so a pass that walked by plain index could tell B twice.
    store_.Add(Make(3));
    EXPECT_EQ(journal_, (std::vector<std::string>{"B item 3 1", "A item 3 1"}));
    journal_.clear();
    store_.Add(Make(4));
    EXPECT_EQ(journal_, (std::vector<std::string>{"B item 4 1", "A item 4 1"}));
}

TEST_F(KeyedStoreTest, InitFromListAndMap) {
    store_.Regist(&a_, false);
    // False keeps both the listeners and the records already there; new records are added to them.
    store_.Init({Make(1), Make(2)}, false);
    EXPECT_EQ(journal_, (std::vector<std::string>{"A list 2"}));
    journal_.clear();
    // Nothing is added and nothing cleared, so the list call still reports the two earlier
    // records.
    store_.Init(std::vector<SamplePtr>{}, false);  // still one list call
    EXPECT_EQ(journal_, (std::vector<std::string>{"A list 2"}));

    // The default clear drops the listeners too.
    journal_.clear();
    store_.Init({Make(3)});
    EXPECT_TRUE(journal_.empty());
    EXPECT_EQ(store_.Size(), 1);
    EXPECT_EQ(store_.Get(1), nullptr);

    // Init is not all-or-nothing: the first 5 is stored, the second 5 throws, and 6 is never
    // reached.
    EXPECT_THROW(store_.Init({Make(5), Make(5), Make(6)}), ArgumentException);
    EXPECT_NE(store_.Get(5), nullptr);
    EXPECT_EQ(store_.Get(6), nullptr);

    // The store takes over the caller's map itself and not a copy, so a later Add appears in mine
    // as well.
    auto mine = std::make_shared<Store::Map>();
    store_.Init(mine);
    store_.Add(Make(7));
    EXPECT_TRUE(mine->contains(7));
    EXPECT_THROW(store_.Init(std::shared_ptr<Store::Map>{}), ArgumentNullException);
}

TEST_F(KeyedStoreTest, ResetDropsRecordsAndListenersAndTagIsStable) {
    store_.Add(Make(1));
    store_.Regist(&a_, false);
    // Empties the existing instance in place, so store_ stays usable. The Add after it reaches
    // nobody, because the listeners went too.
    QXSingletonHelper::SingletonReset();
    EXPECT_EQ(store_.Size(), 0);
    store_.Add(Make(2));
    EXPECT_TRUE(journal_.empty());
    // The tag is made from the record type, Sample, and not from the store's own name.
    EXPECT_EQ(store_.GetGUID(), "Sample_BaseUpdateManager");
    EXPECT_EQ(store_.GetGUID(), store_.GetGUID());
}

TEST_F(KeyedStoreTest, SoftRestartBuildsAFreshListedInstance) {
    store_.Add(Make(1));
    // Unlike SingletonReset, this makes the next Instance() build a new object. From here only the
    // address of store_ is used.
    QXSingletonHelper::Release();
    Store& fresh = Store::Instance();
    EXPECT_NE(&fresh, &store_);
    EXPECT_EQ(&Store::Instance(), &fresh);
    EXPECT_EQ(fresh.Size(), 0);
    // Gives the reset below something to clear; an empty store would pass even if the reset did
    // not reach it.
    fresh.Add(Make(2));
    // Listed again, so a later reset reaches it.
    QXSingletonHelper::SingletonReset();
    EXPECT_EQ(fresh.Size(), 0);
}

TEST(KeyedStoreKeyTest, NoKeyFunctionIsAnError) {
    // A type of its own, so it has its own singleton and does not pick up the key function of
    // Store.
    struct Bare : BaseUpdateManger<SamplePtr, int32_t, Bare> {};
    auto& bare = Bare::Instance();
    EXPECT_THROW(bare.Add(Make(1)), InvalidOperationException);
    EXPECT_TRUE(bare.Add(1, Make(1)));
    EXPECT_EQ(bare.Size(), 1);
}

// ---- double-key store

struct Bag : DoubleKeyUpdateManager<SamplePtr, int32_t, int32_t> {
    Bag() {
        onGetFirstKey = [](const SamplePtr& s) { return s->get_Id(); };
        // The second key is read from the name, "7" giving 7. It is worked out anew at each call,
        // so renaming a stored record changes the key it reports.
        onGetSecondKey = [](const SamplePtr& s) { return std::stoi(s->get_Name().value_or("0")); };
    }
    // The totals per second key rest on this pair. Single, further down, does not override them
    // and its total stays 0.
    int32_t GetItemNum(const SamplePtr& t) override { return t->get_Count(); }
    void SetItemNum(const SamplePtr& t, int32_t num) override { t->set_Count(num); }
};

struct BagRecorder : IDoubleKeyUpdateListener<SamplePtr, int32_t, int32_t> {
    std::string name;
    std::vector<std::string>* journal;
    std::function<void()> onItem;
    BagRecorder(std::string n, std::vector<std::string>* j) : name(std::move(n)), journal(j) {}
    // Writes both keys: an addition with first key 1 and second key 7 gives "A item 1/7 1".
    void UpdateItem(const SamplePtr&, const int32_t& k1, const int32_t& k2,
                    EUpdateType type) override {
        journal->push_back(name + " item " + std::to_string(k1) + "/" + std::to_string(k2) + " " +
                           std::to_string(static_cast<int>(type)));
        if (onItem) onItem();
    }
    // A full refresh makes two calls to each listener, one per key map, so the journal gets a k1
    // and a k2 entry.
    void UpdateK1ItemList(OrderedMap<int32_t, SamplePtr>& items) override {
        journal->push_back(name + " k1 " + std::to_string(items.size()));
    }
    void UpdateK2ItemList(OrderedMap<int32_t, SamplePtr>& items) override {
        journal->push_back(name + " k2 " + std::to_string(items.size()));
    }
};

// Record with first key id, second key k2 (kept in the name) and number n.
SamplePtr Item(int32_t id, int32_t k2, int32_t n) { return Make(id, n, std::to_string(k2)); }

class DoubleKeyStoreTest : public ::testing::Test {
  protected:
    Bag bag_;
    std::vector<std::string> journal_;
    BagRecorder a_{"A", &journal_}, b_{"B", &journal_};
};

TEST_F(DoubleKeyStoreTest, TotalsPerSecondKey) {
    auto r1 = Item(1, 7, 3), r2 = Item(2, 7, 4);
    bag_.Add(r1);
    bag_.Add(r2);
    EXPECT_EQ(bag_.GetItemNumByK2(7), 7);
    // Two records share second key 7. Add leaves the first one in the second-key lookup, while the
    // total counts both: 3 + 4 = 7.
    EXPECT_EQ(bag_.GetByK2(7), r1);
    bag_.Remove(r1);
    EXPECT_EQ(bag_.GetItemNumByK2(7), 4);
    bag_.Remove(r2);
    EXPECT_EQ(bag_.GetItemNumByK2(7), 0);
    EXPECT_FALSE(bag_.Contains(7));

    bag_.Init({r1, r2});
    EXPECT_EQ(bag_.GetItemNumByK2(7), 7);
    // Init differs from Add here: the later record with the same second key takes over the lookup.
    EXPECT_EQ(bag_.GetByK2(7), r2);

    // Present first key: nothing stored changes, yet the addition is announced.
    bag_.Regist(&a_, false);
    EXPECT_TRUE(bag_.Add(Item(1, 7, 100), false));
    EXPECT_EQ(bag_.GetItemNumByK2(7), 7);
    EXPECT_EQ(journal_, (std::vector<std::string>{"A item 1/7 1"}));

    journal_.clear();
    EXPECT_TRUE(bag_.Remove(Item(9, 7, 1)));  // absent: true, nobody told
    EXPECT_TRUE(journal_.empty());
}

TEST_F(DoubleKeyStoreTest, UpdateMovesTheTotal) {
    auto r1 = Item(1, 7, 3);
    bag_.Add(r1);
    bag_.Add(Item(2, 7, 4));
    // The total moves by the difference between the new number and the stored record's: 7 - 3 + 10
    // = 14.
    bag_.Update(r1, 10);
    EXPECT_EQ(r1->get_Count(), 10);
    EXPECT_EQ(bag_.GetItemNumByK2(7), 14);

    auto fresh = Item(1, 7, 0);
    bag_.Update(fresh, 20);  // the fresh object takes the number, the stored one keeps its own
    EXPECT_EQ(fresh->get_Count(), 20);
    EXPECT_EQ(bag_.GetByK1(1), r1);
    EXPECT_EQ(r1->get_Count(), 10);
    // The old number comes from the stored record, which holds 10, and not from fresh, which held
    // 0: 14 - 10 + 20 = 24.
    EXPECT_EQ(bag_.GetItemNumByK2(7), 24);

    bag_.Regist(&a_, false);
    auto stranger = Item(5, 8, 2);
    bag_.Update(stranger, 6);  // unknown first key: not stored, not counted, still announced
    EXPECT_EQ(bag_.GetByK1(5), nullptr);
    EXPECT_EQ(bag_.GetItemNumByK2(8), 0);
    // The second-key lookup does take the record, although the first-key map and the totals do
    // not. The two lookups can therefore disagree after such an update.
    EXPECT_EQ(bag_.GetByK2(8), stranger);
    EXPECT_EQ(journal_, (std::vector<std::string>{"A item 5/8 3"}));
}

TEST_F(DoubleKeyStoreTest, NotifiesFirstRegisteredFirstAndKeepsListeners) {
    bag_.Regist(&a_);
    bag_.Regist(&b_);
    bag_.Regist(&a_);
    bag_.Add(Item(1, 7, 3));
    // A default Init first clears, which is announced with two empty lists per listener, and then
    // announces the one new record. The listeners stay registered throughout.
    bag_.Init({Item(2, 8, 1)});
    EXPECT_EQ(journal_, (std::vector<std::string>{"A k1 0", "A k2 0", "B k1 0", "B k2 0",
                                                  "A item 1/7 1", "B item 1/7 1", "A k1 0",
                                                  "A k2 0", "B k1 0", "B k2 0",  // the clear
                                                  "A k1 1", "A k2 1", "B k1 1", "B k2 1"}));
    journal_.clear();
    bag_.Clear(false);
    EXPECT_EQ(journal_.size(), 4u);

    // During the Remove notification the record is already gone.
    auto r = Item(3, 9, 1);
    bag_.Add(r);
    // Starts as the record, so a null afterwards proves that the hook ran and found nothing. The
    // single-key store would still find the record at this point.
    SamplePtr seen = r;
    a_.onItem = [&] { seen = bag_.GetByK1(3); };
    bag_.Remove(r);
    EXPECT_EQ(seen, nullptr);

    // The stored entry itself may be handed to Remove; listeners still get that record.
    a_.onItem = nullptr;
    bag_.Add(Item(4, 9, 1));
    struct Keep : BagRecorder {
        using BagRecorder::BagRecorder;
        // Shares ownership of the record, so it can be checked after the store has let it go.
        SamplePtr item;
        void UpdateItem(const SamplePtr& i, const int32_t& k1, const int32_t& k2,
                        EUpdateType type) override {
            item = i;
            BagRecorder::UpdateItem(i, k1, k2, type);
        }
    } keep{"K", &journal_};
    bag_.Regist(&keep, false);
    // The argument may be the map's own pointer, so Remove has to hold the record beyond the
    // erase; otherwise the listeners would get an empty one.
    bag_.Remove(bag_.ValueCollection().at(4));
    ASSERT_NE(keep.item, nullptr);
    EXPECT_EQ(keep.item->get_Id(), 4);
    EXPECT_EQ(bag_.GetByK1(4), nullptr);
}

TEST_F(DoubleKeyStoreTest, ListenersChangingDuringAPassAreToldOnceOrNotAgain) {
    BagRecorder c{"C", &journal_}, d{"D", &journal_};
    bag_.Regist(&a_, false);
    bag_.Regist(&b_, false);
    bag_.Regist(&c, false);
    // B leaves and D joins while B is told; A takes C out before C's turn.
    b_.onItem = [&] {
        bag_.Unregist(&b_);
        bag_.Regist(&d, false);
    };
    bag_.Add(Item(1, 7, 1));
    EXPECT_EQ(journal_, (std::vector<std::string>{"A item 1/7 1", "B item 1/7 1", "C item 1/7 1"}));
    journal_.clear();
    a_.onItem = [&] { bag_.Unregist(&c); };
    // The listeners are A, C, D. A takes C out before its turn, and D must still be told.
    bag_.Add(Item(12, 8, 1));
    EXPECT_EQ(journal_, (std::vector<std::string>{"A item 12/8 1", "D item 12/8 1"}));
    // A listener that leaves and comes back during a pass is still told only once.
    journal_.clear();
    a_.onItem = [&] {
        bag_.Unregist(&a_);
        bag_.Regist(&a_, false);
    };
    bag_.Add(Item(13, 8, 1));
    EXPECT_EQ(journal_, (std::vector<std::string>{"A item 13/8 1", "D item 13/8 1"}));
    a_.onItem = nullptr;
    journal_.clear();
    // Coming back put A at the end, so D is told first from now on.
    bag_.Add(Item(14, 8, 1));
    EXPECT_EQ(journal_, (std::vector<std::string>{"D item 14/8 1", "A item 14/8 1"}));
    // Records 12, 13 and 14 share second key 8 with one each, so the total is 3.
    EXPECT_EQ(bag_.GetItemNumByK2(8), 3);
    a_.onItem = nullptr;
    b_.onItem = nullptr;

    // A second key that was never counted fails after the record left the first map.
    auto odd = Item(2, 7, 1);
    bag_.Add(odd);
    // The second key now reads as 99, for which no total exists. Change such a field only while
    // the record is outside the store.
    odd->set_Name("99");
    EXPECT_THROW(bag_.Remove(odd), KeyNotFoundException);
    EXPECT_EQ(bag_.GetByK1(2), nullptr);
    // The failed Remove did not lower the old total: records 1 and 2 still count as one each,
    // although record 2 can no longer be found by its first key.
    EXPECT_EQ(bag_.GetItemNumByK2(7), 2);
}

TEST(DoubleKeySingletonTest, ResetKeepsListenersAndTagNamesTheRecord) {
    struct Single : DefaultDoubleKeyUpdateManager<SamplePtr, int32_t, int32_t, Single> {
        Single() {
            onGetFirstKey = [](const SamplePtr& s) { return s->get_Id(); };
            // Here the second key is the count, so Make(1, 5) is filed under 5.
            onGetSecondKey = [](const SamplePtr& s) { return s->get_Count(); };
        }
    };
    auto& s = Single::Instance();
    std::vector<std::string> journal;
    BagRecorder a{"A", &journal};
    s.Add(Make(1, 5));
    s.Regist(&a, false);
    EXPECT_EQ(s.GetItemNumByK2(5), 0);  // the singleton form counts nothing
    // Clears the records but tells the listeners with two empty lists, where the single-key store
    // drops its listeners silently.
    QXSingletonHelper::SingletonReset();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"A k1 0", "A k2 0"}));
    EXPECT_EQ(s.GetGUID(), "Sample_DoubleKeyUpdateManager");
}

}  // namespace
}  // namespace qx
