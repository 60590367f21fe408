/*
 * Checks how the asynchronous list and map managers load their table and answer look-ups before
 * and after it arrives. The fixture writes both tables; a request then waits in asyncLoads until
 * CompleteAsync finishes it, which lets a test inspect the loading state. Callbacks append to a
 * journal, so missing, repeated and misordered calls show up in one comparison.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ThriftDataAsyncManager.h"
#include "data/tests/TableFixture.h"
#include "datatest/Sample.h"
#include "datatest/SampleDict.h"
#include "datatest/SampleList.h"
#include "engine/Debug.h"
#include "framework/QXSingletonHelper.h"

namespace qx {
namespace {

using namespace datatest;

std::shared_ptr<Sample> Item(int32_t id, std::string name) {
    auto s = std::make_shared<Sample>(id);
    s->set_Name(std::move(name));
    return s;
}

// Each table type passes itself to its base as the last argument, which tells the base the derived
// type.
struct AsyncList : DefaultThriftListDataAsyncManager<SampleList, Sample, int32_t, AsyncList> {};
struct AsyncDict : DefaultThriftDictDataAsyncManager<SampleDict, Sample, int32_t, AsyncDict> {};

class AsyncTablesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SampleList list;
        // Id 2 occurs twice, which separates answering with the first match from answering with
        // every match.
        list.set_Items(std::make_shared<std::vector<std::shared_ptr<Sample>>>(
            std::vector<std::shared_ptr<Sample>>{Item(1, "one"), Item(2, "two"),
                                                 Item(2, "again")}));
        tables_->Write("SampleList", list);
        SampleDict dict;
        dict.set_Items(std::make_shared<OrderedMap<int32_t, std::shared_ptr<Sample>>>());
        dict.get_Items()->insert({5, Item(5, "five")});
        tables_->Write("SampleDict", dict);
    }
    // The member initialiser runs before SetUp, so the tables are installed when SetUp writes to
    // them.
    std::shared_ptr<data::test::FixtureTables> tables_ = data::test::InstallFixtureTables();
};

TEST_F(AsyncTablesTest, OneRequestServesEveryWaitingCallback) {
    engine::Debug::ClearEntries();
    auto& list = AsyncList::Instance();  // the init hook requests the table
    std::vector<std::string> journal;
    list.Load([&](const std::shared_ptr<SampleList>& root) {
        journal.push_back(root ? "cb1" : "cb1 null");
    });
    // The table is still on its way, so this callback joins the waiting request instead of
    // starting another.
    list.Load([&](const std::shared_ptr<SampleList>&) { journal.push_back("cb2"); });
    EXPECT_EQ(tables_->asyncLoads.size(), 1u);
    EXPECT_EQ(list.GetItem(1), nullptr);  // nothing yet, and nothing requested
    EXPECT_EQ(tables_->asyncLoads.size(), 1u);

    // Still loading: the look-up answers once, with the first match.
    list.GetItemAsync(2, [&](const std::shared_ptr<Sample>& s) {
        journal.push_back("pending " + *s->get_Name());
    });
    tables_->CompleteAsync();
    EXPECT_EQ(journal, (std::vector<std::string>{"cb1", "cb2", "pending two"}));
    int logged = 0;
    // rfind from position 0 can match only at the very start, so this counts the messages that
    // begin with the prefix.
    for (const auto& m : engine::Debug::Messages(engine::LogType::Log))
        logged += m.rfind("LoadList:::[", 0) == 0;
    EXPECT_EQ(logged, 3);

    // Loaded: answers at once, every match in list order; no callback for a missing key.
    journal.clear();
    list.Load([&](const std::shared_ptr<SampleList>&) { journal.push_back("now"); });
    list.GetItemAsync(2,
                      [&](const std::shared_ptr<Sample>& s) { journal.push_back(*s->get_Name()); });
    list.GetItemAsync(9, [&](const std::shared_ptr<Sample>&) { journal.push_back("missing"); });
    EXPECT_EQ(journal, (std::vector<std::string>{"now", "two", "again"}));

    // A reset requests again; the first load's callbacks are not called twice.
    journal.clear();
    QXSingletonHelper::SingletonReset();
    EXPECT_EQ(tables_->asyncLoads.size(), 2u);
    tables_->CompleteAsync();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(*list.GetItem(1)->get_Name(), "one");
}

TEST_F(AsyncTablesTest, MapFormAndMissingKeys) {
    auto& dict = AsyncDict::Instance();
    std::vector<std::string> journal;
    // Key 6 is not in the table. Asked while loading, it is answered with null once the table
    // arrives; asked again afterwards, it gets no callback, so "late" never reaches the journal.
    dict.GetItemAsync(
        6, [&](const std::shared_ptr<Sample>& s) { journal.push_back(s ? "found" : "null"); });
    tables_->CompleteAsync();
    EXPECT_EQ(journal, (std::vector<std::string>{"null"}));
    dict.GetItemAsync(6, [&](const std::shared_ptr<Sample>&) { journal.push_back("late"); });
    dict.GetItemAsync(5,
                      [&](const std::shared_ptr<Sample>& s) { journal.push_back(*s->get_Name()); });
    EXPECT_EQ(journal, (std::vector<std::string>{"null", "five"}));
}

}  // namespace
}  // namespace qx
