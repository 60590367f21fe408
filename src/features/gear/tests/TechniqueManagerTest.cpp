/*
 * Sends technique lists and updates through the message route and checks what the manager keeps
 * and what it reports. An answer of kind 0 fills or replaces the cache, while kinds 3 and 4 merge
 * part states into the records already there and raise one event with the result. The small trees
 * written in the tests are turned into protocol records, and the fixture flattens each event back
 * into plain ids, so both ends can be compared by value. The manager is a single shared instance,
 * so a test that depends on the cache routes a full list first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "features/gear/GearAreas.h"
#include "features/gear/techniques/TechniqueManager.h"
#include "features/gear/tests/GearTestSupport.h"
#include "protocol/Artifice.h"
#include "protocol/ArtificeChild.h"
#include "protocol/ArtificePart.h"
#include "protocol/QX8_ArtificeResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/RenownInfo.h"

namespace qx::features::gear {
namespace {

using namespace testsupport;

// technique id -> child id -> (material id, state) parts.
using Tree = std::map<int32_t, std::map<int32_t, std::vector<std::pair<int32_t, int8_t>>>>;

// Both levels of the tree are sorted maps, so techniques and children come out in rising id order
// however a test writes them. The parts stay in the order written. Only the ids and part states
// are filled in, and a material id sits two records below its part, under the resource and its
// detail.
TechniqueList Build(const Tree& tree) {
    auto list = std::make_shared<TechniqueList::element_type>();
    for (const auto& [id, children] : tree) {
        auto t = std::make_shared<msg::Artifice>();
        t->set_Id(id);
        auto childList = std::make_shared<std::vector<std::shared_ptr<msg::ArtificeChild>>>();
        for (const auto& [childId, parts] : children) {
            auto c = std::make_shared<msg::ArtificeChild>();
            c->set_ChildId(childId);
            auto partList = std::make_shared<std::vector<std::shared_ptr<msg::ArtificePart>>>();
            for (auto [material, state] : parts) {
                auto detail = std::make_shared<msg::QX8_WuQiDetailResponse>();
                detail->set_Id(material);
                auto resource = std::make_shared<msg::QX8_ResourceResponse>();
                resource->set_WuqiDetail(detail);
                auto p = std::make_shared<msg::ArtificePart>();
                p->set_ResourceResponse(resource);
                p->set_PartState(state);
                partList->push_back(p);
            }
            c->set_ArtificePartList(partList);
            childList->push_back(c);
        }
        t->set_ArtificeChildList(childList);
        list->push_back(t);
    }
    return list;
}

// Each answer carries renown level 3, so a test can tell a renown that was passed on from the 0 an
// update starts with.
msg::QX8_ArtificeResponse Answer(int8_t respType, const Tree& tree) {
    msg::QX8_ArtificeResponse r;
    r.set_RespType(respType);
    r.set_ArtificeList(Build(tree));
    auto renown = std::make_shared<msg::RenownInfo>();
    renown->set_Level(3);
    r.set_RenownInfo(renown);
    return r;
}

// Follows the path that the builder fills, without checks, so it is meant for parts made by these
// tests.
int32_t MaterialOf(const std::shared_ptr<msg::ArtificePart>& p) {
    return p->get_ResourceResponse()->get_WuqiDetail()->get_Id();
}

// One event reduced to plain values, which can be compared after the manager has changed its
// records again.
struct Update {
    std::vector<std::string> parts;  // "child:material" in order
    std::vector<int32_t> completed;  // child ids
    std::vector<int32_t> named;      // technique ids
    int8_t respType = 0;
    int32_t renownLevel = 0;
};

class TechniqueManagerTest : public ::testing::Test {
  protected:
    // The message types and handlers are registered before the manager starts, and the listener is
    // added last. From then on, each update event adds one entry to the list that the tests read.
    void SetUp() override {
        feed::UseContentResponseTypes();
        RegisterAll();
        TechniqueManager::Instance().Start();
        GameEventManager::Instance().Register(
            GameEventConst::UPDATE_TECHINIQUE_DATA, GameEventHandler([this](const InputPtr& in) {
                Update u;
                // The three lists are read without a check, so the event has to carry them even
                // when nothing matched; the first case of the merge test, with nothing known,
                // relies on this.
                for (const auto& [child, parts] : *in->GetParam<TechniqueChildParts>(0))
                    for (const auto& p : parts)
                        u.parts.push_back(std::to_string(child->get_ChildId()) + ":" +
                                          std::to_string(MaterialOf(p)));
                for (const auto& c : *in->GetParam<TechniqueChildList>(1))
                    u.completed.push_back(c->get_ChildId());
                for (const auto& t : *in->GetParam<TechniqueList>(2))
                    u.named.push_back(t->get_Id());
                u.respType = in->GetParam<int8_t>(4);
                // The renown is the one parameter that may be missing here; the level then stays
                // 0.
                if (auto r = in->GetParam<std::shared_ptr<msg::RenownInfo>>(3))
                    u.renownLevel = r->get_Level();
                updates.push_back(u);
                return OutPtr();
            }));
    }
    // Holds one entry per event, so its size shows whether an update was reported at all and
    // whether it was reported once.
    std::vector<Update> updates;
};

// Child 10 is half done, child 11 complete and child 20 untouched, which covers the starting
// points the cases need. Taken in order, the parts are 100, 101, 110, 200 and 201, so index 3 is
// material 200.
const Tree kCached = {
    {1, {{10, {{100, 0}, {101, 1}}}, {11, {{110, 1}}}}},
    {2, {{20, {{200, 0}, {201, 0}}}}},
};

TEST_F(TechniqueManagerTest, UpdatesMergePartStatesIntoTheCachedRecords) {
    struct Case {
        const char* name;
        int8_t respType;
        Tree update;
        std::vector<std::string> parts;
        std::vector<int32_t> completed;
        std::vector<int32_t> named;
    };
    // Each case starts from the cached tree above. Child 10 holds 100 at 0 and 101 at 1, so
    // setting 100 to 1 completes it, while setting 101 to 0 leaves both inactive. Child 11 is
    // reported as completed again although its state does not change. A technique is named as soon
    // as its id is known, even when none of its children is.
    const Case cases[] = {
        {"nothing known", 3, {{9, {{10, {{100, 1}}}}}}, {}, {}, {}},
        {"a known technique, no known child", 3, {{1, {{99, {{100, 1}}}}}}, {}, {}, {1}},
        {"the last inactive part completes its child",
         3,
         {{1, {{10, {{100, 1}}}}}},
         {"10:100"},
         {10},
         {1}},
        {"a part of a complete child listed again",
         4,
         {{1, {{11, {{110, 1}}}}}},
         {"11:110"},
         {11},
         {1}},
        {"a part set back to 0 leaves its child incomplete",
         3,
         {{1, {{10, {{101, 0}}}}}},
         {"10:101"},
         {},
         {1}},
        {"unknown parts skipped, the rest merged",
         4,
         {{2, {{20, {{999, 1}, {200, 1}, {201, 1}}}}}, {1, {{10, {{100, 1}}}}}},
         {"10:100", "20:200", "20:201"},
         {10, 20},
         {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A merge changes the cached records themselves, so each case loads the full list anew and
        // does not inherit the states of the case before.
        Route(372, Answer(0, kCached));
        auto before = TechniqueManager::Instance().AllParts();
        // Cleared after the full list has been routed, so the count of one below is for the update
        // alone.
        updates.clear();
        Route(372, Answer(c.respType, c.update));
        ASSERT_EQ(updates.size(), 1u);
        auto parts = updates[0].parts;
        // The parts are grouped by child and the order of the groups is not promised, so parts and
        // completed children are sorted first. The techniques are compared as they come.
        std::sort(parts.begin(), parts.end());
        EXPECT_EQ(parts, c.parts);
        auto completed = updates[0].completed;
        std::sort(completed.begin(), completed.end());
        EXPECT_EQ(completed, c.completed);
        EXPECT_EQ(updates[0].named, c.named);
        EXPECT_EQ(updates[0].respType, c.respType);
        EXPECT_EQ(updates[0].renownLevel, 3);
        // Merged in place: the same part objects as before the update.
        auto after = TechniqueManager::Instance().AllParts();
        // The comparison below reads as many elements from the old list as the new one has, so the
        // sizes have to match before it runs.
        ASSERT_EQ(after->size(), before->size());
        EXPECT_TRUE(std::equal(after->begin(), after->end(), before->begin()));
    }
    // Looks at the cache itself after the last case: index 1 is technique 2, whose first part,
    // material 200, went from 0 to 1.
    const auto& cached = *TechniqueManager::Instance().LocalData();
    EXPECT_EQ(
        cached[1]->get_ArtificeChildList()->at(0)->get_ArtificePartList()->at(0)->get_PartState(),
        1);
}

TEST_F(TechniqueManagerTest, UpdatesBeforeTheListAreDroppedAndQueriesAnswerEmpty) {
    // An update needs cached records to merge into. With none there it is dropped whole: no event
    // is raised and its tree does not become the cache.
    Route(372, Answer(3, kCached));
    EXPECT_TRUE(updates.empty());
    auto all = Ask(GameEventConst::GET_TECHINIQUE_ALL_DATA);
    // The query is answered, but the list inside the answer is empty. After the manager is
    // destroyed there is no answer at all, which the end of this test checks.
    ASSERT_TRUE(all);
    EXPECT_FALSE(all->GetParam<TechniqueList>(0));
    auto parts = Ask(GameEventConst::GET_TECHINIQUE_ALL_PART_DATA)->GetParam<TechniquePartList>(0);
    ASSERT_TRUE(parts) << "an empty list, never none";
    EXPECT_TRUE(parts->empty());

    // The same query now gives the parts of all children as one flat list, technique by technique
    // and child by child.
    Route(372, Answer(0, kCached));
    parts = Ask(GameEventConst::GET_TECHINIQUE_ALL_PART_DATA)->GetParam<TechniquePartList>(0);
    std::vector<int32_t> materials;
    for (const auto& p : *parts) materials.push_back(MaterialOf(p));
    EXPECT_EQ(materials, (std::vector<int32_t>{100, 101, 110, 200, 201}));

    // Leaving the server: nothing cached, no handler of ours left.
    TechniqueManager::Instance().Destroy();
    EXPECT_FALSE(TechniqueManager::Instance().LocalData());
    EXPECT_FALSE(Ask(GameEventConst::GET_TECHINIQUE_ALL_DATA));
}

TEST_F(TechniqueManagerTest, ASecondFullListReplacesTheCache) {
    Route(372, Answer(0, kCached));
    // This list shares ownership of its parts, so the first set of records can still be read after
    // the cache has moved on to the second.
    auto old = TechniqueManager::Instance().AllParts();
    Route(372, Answer(0, kCached));
    // Sets material 200 to 1. Both lists have it at index 3, so the old one staying at 0 shows
    // that the second full list brought new records and did not reuse the first.
    Route(372, Answer(3, {{2, {{20, {{200, 1}}}}}}));
    EXPECT_EQ(old->at(3)->get_PartState(), 0) << "records of the old list are not merged";
    EXPECT_EQ(TechniqueManager::Instance().AllParts()->at(3)->get_PartState(), 1);
}

}  // namespace
}  // namespace qx::features::gear
