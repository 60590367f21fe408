/*
 * Checks views that hold one kind of record: assigning a record runs a preprocessing hook and then
 * init, and responses can assign it through a handler table. The table here stands in for the
 * network side and is installed as a service, which is where a view's registration finds it.
 * Records carry no content and are told apart by pointer and by type. The last test covers a view
 * destroyed while still registered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "framework/QXRefThriftBehaviour.h"
#include "thrift/RecordInfo.h"

namespace qx {
namespace {

// Two small records standing for protocol messages.
template <int N>
struct TestRecord : thrift::Record {
    uint32_t read(apache::thrift::protocol::TProtocol*) override { return 0; }
    uint32_t write(apache::thrift::protocol::TProtocol*) const override { return 0; }
    // N makes Hero and Other unrelated types despite equal bodies, which lets a view of Hero turn
    // an Other away.
    std::string ToString() const override { return "TestRecord" + std::to_string(N); }
    std::shared_ptr<thrift::Record> DeepCopyRecord() const override {
        return std::make_shared<TestRecord>(*this);
    }
    const thrift::RecordInfo& GetInfo() const override {
        static const thrift::RecordInfo info{};
        return info;
    }
};
using Hero = TestRecord<1>;
using Other = TestRecord<2>;

// The response handler table as the network layer keeps it: last registered called first.
struct Table : IResponseParseHelper {
    // Raw pointers that the table does not own: a handler has to be taken out before it is freed.
    std::map<int16_t, std::vector<IResponseParser*>> dict;
    void Regist(int16_t type, IResponseParser* h) override {
        auto& list = dict[type];
        // A repeated registration is dropped and the handler keeps its first place in the order.
        if (std::find(list.begin(), list.end(), h) == list.end()) list.push_back(h);
    }
    void Unregist(int16_t type, IResponseParser* h) override {
        auto& list = dict[type];
        // The key stays with an empty list when the last handler goes.
        list.erase(std::remove(list.begin(), list.end(), h), list.end());
    }
    void OnParse(const ResponseWrapper& resp) {
        // find rather than [], so an unknown type adds no entry.
        auto it = dict.find(resp.responseType);
        if (it == dict.end()) return;
        // The size is cast to int because the loop ends at -1, which an unsigned index cannot
        // reach. Walking from the back also means a handler that removes itself shifts only
        // entries already called.
        for (auto i = static_cast<int>(it->second.size()) - 1; i >= 0; --i)
            it->second[i]->OnParseResponse(resp);
    }
};

struct HeroView : QXRefThriftBehaviour<Hero> {
    std::vector<std::string> journal;
    bool skipNext = false;
    void _OnPreprocesseData(const std::shared_ptr<Hero>& next) override {
        QXRefThriftBehaviour<Hero>::_OnPreprocesseData(next);
        // The new record is not stored yet at this point, so QXThriftData() still gives the old
        // one.
        journal.push_back(std::string("pre ") + (next ? "record" : "null") + " old " +
                          (QXThriftData() ? "record" : "null"));
        // Placed after the base hook, so it overrides whatever that left in the flag. skipNext is
        // not reset here and acts until the test clears it.
        if (skipNext) ___IsValidThriftData = false;
    }
    void _OnInit() override { journal.push_back("init"); }
    void Listen(int16_t type) { _OnRegistResponseHandler(type); }
    void Stop(int16_t type) { _OnUnregistResponseHandler(type); }
};

struct HeroCell : QXRefThriftPoolBehaviour<Hero> {
    int inits = 0;
    void _OnInit() override { ++inits; }
};

TEST(QXRefThriftBehaviourTest, AssignmentRunsThePreProcessingHookThenInit) {
    auto view = engine::GameObject::Create("view")->AddComponent<HeroView>();
    auto hero = std::make_shared<Hero>();
    view->SetQXThriftData(hero);
    view->SetQXThriftData(hero);
    view->SetQXThriftData(nullptr);
    // Assigning the same record again and assigning null both go through the full sequence;
    // neither is treated as no change.
    EXPECT_EQ(view->journal,
              (std::vector<std::string>{"pre record old null", "init", "pre record old record",
                                        "init", "pre null old record", "init"}));
    EXPECT_EQ(view->QXThriftData(), nullptr);
    // A cleared validity flag skips init for that one assignment; the record is still stored.
    view->journal.clear();
    view->skipNext = true;
    view->SetQXThriftData(hero);
    EXPECT_EQ(view->journal, (std::vector<std::string>{"pre record old null"}));
    // Clearing the flag holds back init, not the assignment.
    EXPECT_EQ(view->QXThriftData(), hero);
    // Any other record kind is ignored.
    view->SetTBase(std::make_shared<Other>());
    EXPECT_EQ(view->QXThriftData(), hero);

    auto cell = engine::GameObject::Create("cell")->AddComponent<HeroCell>();
    cell->SetQXThriftData(hero);
    cell->SetQXThriftData(nullptr);
    // The pooled variant also runs init for null.
    EXPECT_EQ(cell->inits, 2);
}

TEST(QXRefThriftBehaviourTest, RegisteredViewsTakeResponsesOfTheirType) {
    auto table = std::make_shared<Table>();
    // Installed before Listen, so the view's registration goes to this table.
    QXServices::Instance().Regist<IResponseParseHelper>(table);
    auto view = engine::GameObject::Create("view")->AddComponent<HeroView>();
    view->Listen(12);
    view->Listen(12);  // listed once
    auto hero = std::make_shared<Hero>();
    table->OnParse({12, hero});
    EXPECT_EQ(view->QXThriftData(), hero);
    // Two Listen calls lead to one delivery, hence one init.
    EXPECT_EQ(std::count(view->journal.begin(), view->journal.end(), std::string("init")), 1);
    // Type 12 carrying another record kind: the old record stays, no init.
    table->OnParse({12, std::make_shared<Other>()});
    EXPECT_EQ(view->QXThriftData(), hero);
    EXPECT_EQ(std::count(view->journal.begin(), view->journal.end(), std::string("init")), 1);
    view->Stop(12);
    // A new record, so an unchanged pointer proves that nothing was delivered after Stop.
    table->OnParse({12, std::make_shared<Hero>()});
    EXPECT_EQ(view->QXThriftData(), hero);
}

TEST(QXRefThriftBehaviourTest, AViewThatGoesWhileRegisteredLeavesTheTable) {
    auto table = std::make_shared<Table>();
    QXServices::Instance().Regist<IResponseParseHelper>(table);
    auto kept = engine::GameObject::Create("kept")->AddComponent<HeroView>();
    kept->Listen(12);
    auto gone = engine::GameObject::Create("gone");
    auto view = gone->AddComponent<HeroView>();
    view->Listen(12);
    view->Listen(30);
    view->Stop(30);
    // Leaves the view registered for 12 and 31 but no longer for 30, so its removal has to follow
    // what it listens to now.
    view->Listen(31);
    engine::DestroyImmediate(gone.Get());
    engine::Loop::Step(0.02f);  // the frame's end frees what was destroyed
    // The remaining entry is kept's: the departing view removes itself and not other handlers of
    // the same type.
    EXPECT_EQ(table->dict[12].size(), 1u);
    EXPECT_TRUE(table->dict[31].empty());
    // Under ASan a stale entry would be a use after free here.
    auto hero = std::make_shared<Hero>();
    table->OnParse({12, hero});
    table->OnParse({31, hero});
    EXPECT_EQ(kept->QXThriftData(), hero);
}

}  // namespace
}  // namespace qx
