// The visit manager over the client's real response path (321) and event bus: the split into
// the visit and ward pages by roster state, the order by potential, the single-map cache, the
// merge of single-entry updates and the request a page's event sends.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "dispatch/Routes.h"
#include "features/army/ArmyAreas.h"
#include "features/army/recruit/VisitManager.h"
#include "network/GameEventConst.h"
#include "network/NetMgr.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GeneralVisitRequest.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "state/generals/GeneralMgr.h"
#include "testing/feed/ResponseFeed.h"
#include "testing/feed/RouteFeed.h"

namespace qx::features::army {
namespace {

namespace msg = com::tolvo::messages;
using Entry = std::shared_ptr<msg::QX8_GeneralVisitResponse>;

// The roster number goes in as the icon and the general id is set 5000 higher: Visit(2) has icon 2
// and General_id 5002. A test can therefore tell which of the two fields a lookup or merge went
// by.
Entry Visit(int32_t icon, int32_t num = 3) {
    auto e = std::make_shared<msg::QX8_GeneralVisitResponse>();
    e->set_General_id(icon + 5000);
    e->set_Icon(icon);
    e->set_Num(num);
    e->set_Max_num(5);
    e->set_Clan(1);
    return e;
}

// Builds the answer that carries a map's whole list (RespType 0), as opposed to the single-entry
// updates (RespType 1) that the tests build by hand.
msg::QX8_GeneralVisitAllResponse Full(int32_t map, std::vector<Entry> entries) {
    msg::QX8_GeneralVisitAllResponse r;
    r.set_RespType(0);
    r.set_Dungeon_id(map);
    r.set_Tips("{0} visits left");
    r.set_VisitList(std::make_shared<std::vector<Entry>>(std::move(entries)));
    return r;
}

// Sends the record through framing and decoding, then hands the decoded copy to the route
// registered for its response type. The manager therefore never sees the test's own objects, only
// what survived the wire. A missing route makes at() throw.
void Route(const thrift::Record& record) {
    const auto decoded = feed::Frame({{321, &record}});
    ASSERT_EQ(decoded.size(), 1u);
    dispatch::AllRoutes().at(decoded.front()->responseType)(*decoded.front());
}

class VisitManagerTest : public ::testing::Test {
  protected:
    // What each page was told: the icons of the record's entries, in order.
    std::vector<std::vector<int32_t>> visits, wards;
    // Kept whole, for the visit page only, so that a test can check fields beyond the icons.
    std::vector<VisitRecord> visitRecords;

    // The manager is started and both listeners are in place before the roster is loaded, and the
    // roster is ready before a test routes its first record, since the split into pages reads it.
    void SetUp() override {
        feed::UseContentResponseTypes();
        RegisterAll();
        QXServices::Instance().GetService<qx::IVisitManager>()->Start();
        for (const auto& listened : {std::pair{GameEventConst::REFRESH_VISIT, &visits},
                                     std::pair{GameEventConst::REFRESH_WARD, &wards}}) {
            // Copied out of the loop variable because the handler is called long after the loop
            // has ended. The pointer leads to a fixture member, which lives as long as the test.
            const int32_t event = listened.first;
            auto* into = listened.second;
            GameEventManager::Instance().Register(
                event, GameEventHandler([this, into, event](const InputPtr& in) {
                    // A record without a list still adds an empty row, so the number of rows
                    // equals the number of events heard.
                    auto record = in->GetParam<VisitRecord>(0);
                    std::vector<int32_t> icons;
                    if (record && record->get_VisitList())
                        for (const auto& e : *record->get_VisitList())
                            icons.push_back(e->get_Icon());
                    into->push_back(icons);
                    if (event == GameEventConst::REFRESH_VISIT) visitRecords.push_back(record);
                    return OutPtr();
                }));
        }
        // 1, 2, 3 recruited (potentials 5, 9, 7); 4 and 5 not yet (potentials 1, 8); 6 in a
        // third state; 7 not in the roster.
        auto list = std::make_shared<GeneralMgr::RecordList>();
        // Each row is roster number, state, potential. The general is built with ten times the
        // number as its first argument, so neither that nor the visit's General_id equals the
        // icon, and only the second argument can link the two.
        const int32_t shapes[][3] = {{1, 0, 5}, {2, 0, 9}, {3, 0, 7},
                                     {4, 1, 1}, {5, 1, 8}, {6, 2, 3}};
        for (auto [id, state, potential] : shapes) {
            auto g = std::make_shared<msg::QX8_GeneralResponse>(id * 10, id, "G");
            g->set_State(state);
            auto attr = std::make_shared<msg::UpdateGeneralAttributeResponse>(id, 7);
            attr->set_Attribute_value(potential);
            g->set_AttributeList(
                std::make_shared<std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>>(
                    std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>{attr}));
            list->push_back(g);
        }
        GeneralMgr::Instance().Init(list);
    }
    void TearDown() override {
        QXServices::Instance().GetService<qx::IVisitManager>()->Destroy();
        feed::DropRequests();
    }
};

TEST_F(VisitManagerTest, AFullLoadSplitsByRosterStateOrderedByPotential) {
    // State 0 gives 2 (9), 3 (7), 1 (5) for the visit page, and state 1 gives 5 (8), 4 (1) for the
    // ward page. Entries 6 and 7 reach neither page. The input order is mixed so that an unsorted
    // result would fail.
    Route(Full(11, {Visit(1), Visit(4), Visit(2), Visit(6), Visit(7), Visit(3), Visit(5)}));
    ASSERT_EQ(visits.size(), 1u);
    ASSERT_EQ(wards.size(), 1u);
    EXPECT_EQ(visits[0], (std::vector<int32_t>{2, 3, 1}));
    EXPECT_EQ(wards[0], (std::vector<int32_t>{5, 4}));
    const auto& page = visitRecords[0];
    EXPECT_EQ(page->get_RespType(), 0);
    // The page gets a record of its own, filled with type, tips and list but without the map id.
    EXPECT_FALSE(page->__isset.dungeon_id);
    EXPECT_EQ(page->get_Tips(), std::string("{0} visits left"));
    // The page's entries are the cache's own.
    EXPECT_EQ(page->get_VisitList()->front(),
              VisitManager::Instance().Cached().at(11)->get_VisitList()->at(2));
}

TEST_F(VisitManagerTest, OneMapIsCachedAndUpdatesMergeOnlyWhatTheyCarry) {
    Route(Full(11, {Visit(1)}));
    Route(Full(12, {Visit(2, 4), Visit(3)}));
    // Loading map 12 dropped map 11, so the cache holds a single map.
    EXPECT_EQ(VisitManager::Instance().Cached().size(), 1u);
    visits.clear();
    wards.clear();

    // An update for the map no longer held changes nothing and says nothing.
    msg::QX8_GeneralVisitAllResponse stale;
    // Had this been merged, the count of general 1 would have become 0 and both pages would have
    // been told.
    stale.set_RespType(1);
    stale.set_Dungeon_id(11);
    stale.set_VisitResponse(Visit(1, 0));
    Route(stale);
    EXPECT_TRUE(visits.empty());

    // Only the fields marked present change; clan is never merged.
    auto only = std::make_shared<msg::QX8_GeneralVisitResponse>();
    // The icon finds the entry. Num goes from 4 to 1, while General_id and Max_num are not set
    // here and so must keep 5002 and 5.
    only->set_Icon(2);
    only->set_Num(1);
    only->set_Clan(9);
    msg::QX8_GeneralVisitAllResponse update;
    update.set_RespType(1);
    update.set_Dungeon_id(12);
    update.set_VisitResponse(only);
    Route(update);
    auto cached = VisitManager::Instance().Cached().at(12);
    const auto& entry = cached->get_VisitList()->at(0);
    EXPECT_EQ(entry->get_Num(), 1);
    EXPECT_EQ(entry->get_Max_num(), 5);
    EXPECT_EQ(entry->get_General_id(), 5002);
    EXPECT_EQ(entry->get_Clan(), 1);
    // The record points at the merged entry in the list, not at the object that arrived.
    EXPECT_EQ(cached->get_VisitResponse(), entry);
    EXPECT_EQ(cached->get_RespType(), 1);
    // The lists were cleared after the full loads and the stale update added nothing, so this row
    // comes from the merge alone.
    ASSERT_EQ(visits.size(), 1u);
    ASSERT_EQ(wards.size(), 1u);

    // A new entry grows the list and becomes the record's entry.
    update.set_VisitResponse(Visit(5));
    // Icon 5 is not in the list of two, so it is appended. The record fetched before this call
    // shows the growth, which means the merge works in place.
    Route(update);
    EXPECT_EQ(cached->get_VisitList()->size(), 3u);
    EXPECT_EQ(cached->get_VisitResponse()->get_Icon(), 5);
}

TEST_F(VisitManagerTest, APageAsksForItsMapAndTheManagerLetsOthersListen) {
    int othersHeard = 0;
    GameEventManager::Instance().Register(GameEventConst::VISIT_DATA,
                                          GameEventHandler([&](const InputPtr&) -> OutPtr {
                                              ++othersHeard;
                                              return nullptr;
                                          }));
    for (int32_t event : {GameEventConst::VISIT_DATA, GameEventConst::WARD_DATA})
        GameEventManager::Instance().Dispatch(
            event, std::make_shared<InputEventParam>(std::vector<std::any>{int32_t{12}}));
    std::vector<std::shared_ptr<msg::QX8_GeneralVisitRequest>> sent;
    // Empties the queue, passing over requests of other types, so the last check of this test
    // starts with nothing waiting.
    while (auto rw = NetMgr::Instance().TakeRequest())
        if (auto r = std::dynamic_pointer_cast<msg::QX8_GeneralVisitRequest>(rw->request))
            sent.push_back(r);
    ASSERT_EQ(sent.size(), 2u);
    // Both pages' events lead to the same request: the full list (type 0) of the map given as the
    // event's first parameter.
    for (const auto& r : sent) {
        EXPECT_EQ(r->get_ReqType(), 0);
        EXPECT_EQ(r->get_Dungeon_id(), 12);
        EXPECT_EQ(r->get_Visit_num(), 0);
    }
    QXServices::Instance().GetService<qx::IVisitManager>()->Destroy();
    EXPECT_TRUE(VisitManager::Instance().Cached().empty());
    GameEventManager::Instance().Dispatch(
        GameEventConst::VISIT_DATA,
        std::make_shared<InputEventParam>(std::vector<std::any>{int32_t{12}}));
    // One call from before the teardown and one from after it. The second event reaches this
    // handler but no longer causes a request.
    EXPECT_EQ(othersHeard, 2) << "the manager's teardown keeps other handlers";
    EXPECT_FALSE(NetMgr::Instance().TakeRequest());
}

}  // namespace
}  // namespace qx::features::army
