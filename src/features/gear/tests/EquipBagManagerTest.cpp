/*
 * Drives the equipment bag from outside, by routing server answers into it and dispatching game
 * events at it, then checks the bag's order, the events raised and the lists handed back. The bag
 * and the event manager are singletons, so state outlives a step unless it is cleared, and the
 * tests destroy the bag or release the loader where they need a fresh start. Queries are answered
 * once the bag has been started, either directly or through the loader. Compact strings describe
 * entries and expected events, so that a table row reads as one whole scenario.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "app/BusinessCenterLoaderManager.h"
#include "features/gear/GearAreas.h"
#include "features/gear/equipment/EquipBagManager.h"
#include "features/gear/tests/GearTestSupport.h"
#include "framework/QXSingletonHelper.h"
#include "protocol/QX8_ArtificeRequest.h"
#include "protocol/QX8_WuQiRequest.h"

namespace qx::features::gear {
namespace {

using namespace testsupport;

class EquipBagManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        feed::UseContentResponseTypes();
        RegisterAll();
    }
    // Looks the singleton up at each call, so no test holds a reference across a Destroy or a
    // release of the loader.
    EquipBagManager& Bag() { return EquipBagManager::Instance(); }
};

// "1 2 3" -> {1, 2, 3}.
std::vector<int32_t> Ints(const std::string& text) {
    std::vector<int32_t> out;
    std::istringstream in(text);
    // Extraction stops at the end of the text or at the first word that is no number, so "" gives
    // an empty vector.
    for (int32_t v; in >> v;) out.push_back(v);
    return out;
}

// Entries of count 1 but those written "id:count".
std::vector<EntrySpec> Specs(const std::string& text) {
    std::vector<EntrySpec> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        const auto colon = word.find(':');
        // Without a colon the find gives npos and substr takes the whole word: "5" becomes id 5
        // with the default count, "2:0" becomes id 2 with count 0. A word that does not start with
        // a number makes stoi throw, so the "-" marker must be caught before this is called.
        EntrySpec entry{.id = std::stoi(word.substr(0, colon))};
        if (colon != std::string::npos) entry.num = std::stoi(word.substr(colon + 1));
        out.push_back(entry);
    }
    return out;
}

// The two markers for none differ: a list of "" would be sent as an empty list, while "-" sends no
// list at all. An entry must use "", because "-" there would reach stoi and throw.
struct MergeCase {
    const char* name;
    const char* before;  // "absent", or the instance ids the bag holds
    int32_t respType;
    const char* entry;  // the single entry, "" for none
    const char* list;   // the list, "-" for none
    const char* deletes;
    const char* events;  // the events raised, joined by ", "
    const char* after;
};

// Every answer ends with the row's red-dot rebuild; an entry or a list merged rebuilds once more.
TEST_F(EquipBagManagerTest, AnswersOf325MergeIntoTheBagWithTheirEvents) {
    // In the events, "n" is the count of the record handed over: "remove 2 n0" carries the new
    // record from the answer, "remove 3 n1" the one the bag held. In the row with entry 6 and list
    // 1:3, bag 1 first grows to 1 6 and rebuilds the dots, then the update moves 1 to the end,
    // giving 6 1 and a second rebuild, and the closing rebuild makes the third.
    const MergeCase cases[] = {
        {"first list on an absent bag raises no change", "absent", 7, "", "1 2 3", "",
         "reddot, reddot", "1 2 3"},
        {"the same entries on a loaded bag update and move to the end", "1 2 3", 7, "", "2 1", "",
         "update 2, update 1, reddot, reddot", "3 2 1"},
        {"a new entry is added and refreshes the equipment", "1", 4, "5", "-", "",
         "add 5, refresh 5, reddot, reddot", "1 5"},
        {"count 0 of a known entry removes it with the new record", "1 2", 4, "2:0", "-", "",
         "remove 2 n0, reddot, reddot", "1"},
        {"count 0 of an unknown entry still adds it", "1", 4, "9:0", "-", "",
         "add 9, refresh 9, reddot, reddot", "1 9"},
        {"entry then list in one answer", "1", 4, "6", "1:3", "",
         "add 6, refresh 6, reddot, update 1, reddot, reddot", "6 1"},
        {"a single entry on an absent bag makes a bag of one", "absent", 4, "4", "-", "",
         "reddot, reddot", "4"},
        {"a piece put on leaves the bag without an event", "1 2", 1, "1", "-", "", "reddot", "2"},
        {"a piece taken off that the bag holds moves to the end silently", "1 2", 2, "1", "-", "",
         "reddot", "2 1"},
        {"a new piece taken off refreshes the equipment", "1", 2, "7", "-", "", "refresh 7, reddot",
         "1 7"},
        {"deletes remove known entries in order and skip unknown ones", "1 2 3", 3, "", "-",
         "3 8 1", "remove 3 n1, remove 1 n1, reddot", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one bag, so each starts from the absent state; a row marked "absent"
        // stays there because Init is skipped.
        Bag().Destroy();
        if (std::string(c.before) != "absent") {
            std::vector<EntrySpec> specs;
            for (int32_t id : Ints(c.before)) specs.push_back({.id = id});
            Bag().Init(List(specs));
        }
        // Created after Init, so that only the events of the routed answer are compared.
        BagEvents events;
        const auto entry = Specs(c.entry);
        Route(325, BagAnswer(c.respType, entry.empty() ? nullptr : Entry(entry.front()),
                             std::string(c.list) == "-" ? nullptr : List(Specs(c.list)),
                             Ints(c.deletes)));
        std::string raised;
        for (const auto& line : events.Take()) raised += (raised.empty() ? "" : ", ") + line;
        EXPECT_EQ(raised, c.events);
        EXPECT_EQ(Ids(Bag().GetAllEquipData()), Ints(c.after));
        // The event manager outlives the row, so handlers are cleared before the next one
        // registers its own.
        GameEventManager::Instance().ClearAll();
    }
}

TEST_F(EquipBagManagerTest, FragmentsGetTheirRedDotAtTheCountNeeded) {
    Bag().Start();
    BagEvents events;
    // The dot is 1 once the count reaches the synthesis number: 4 of 5 gives 0, 5 of 5 and 6 of 5
    // give 1. Entry 3 has 9 of 1 but kind 0, so it gets no place in the map at all.
    Bag().Init(List({{.id = 1, .kind = 1, .num = 4, .synthesis = 5},
                     {.id = 2, .kind = 1, .num = 5, .synthesis = 5},
                     {.id = 3, .kind = 0, .num = 9, .synthesis = 1},
                     {.id = 4, .kind = 1, .num = 6, .synthesis = 5}}));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"reddot 1=0 2=1 4=1"}));
    // The fragment tab announces the dots before its list is handed back.
    std::vector<std::string> order;
    // Registered after Init, so the rebuild made there is not counted in the order.
    GameEventManager::Instance().Register(GameEventConst::GET_EQUIP_REDDOT,
                                          GameEventHandler([&](const InputPtr&) {
                                              order.push_back("reddot");
                                              return OutPtr();
                                          }));
    GameEventManager::Instance().Dispatch(
        GameEventConst::OPEN_EQUIP_BAG,
        std::make_shared<InputEventParam>(std::vector<std::any>{EquipBagTab::Chip, 0}),
        [&](const OutPtr& out) {
            order.push_back("answer");
            EXPECT_EQ(Ids(out->GetParam<EquipBagList>(1)), (std::vector<int32_t>{1, 2, 4}));
            EXPECT_EQ(out->GetParam<EquipRedDots>(2), Bag().RedDots()) << "the very map";
        });
    // Checked right after the dispatch, so the answer must come synchronously; the single "reddot"
    // also shows that opening the tab rebuilds once.
    EXPECT_EQ(order, (std::vector<std::string>{"reddot", "answer"}));
}

TEST_F(EquipBagManagerTest, QueriesAnswerFromTheBag) {
    Bag().Start();
    // Entries 2 and 9 tie on part and trait to show that sorting keeps bag order among equals.
    // Entry 6 mixes empty and foreign parts into its soldier list, and entry 7 has no list.
    Bag().Init(List({
        {.id = 1, .kind = 0, .bodyPart = 2, .trait = 3},
        {.id = 2, .kind = 0, .bodyPart = 2, .trait = 5},
        {.id = 3, .kind = 0, .bodyPart = 4, .trait = 6},
        {.id = 4, .kind = 2, .bodyPart = 2, .level = 1},
        {.id = 5, .kind = 2, .bodyPart = 2, .level = 4},
        {.id = 6, .kind = 101, .soldiers = "11;;x;12"},
        {.id = 7, .kind = 101},
        {.id = 8, .kind = 1, .itemId = 77},
        {.id = 9, .kind = 0, .bodyPart = 2, .trait = 5},
    }));
    struct Query {
        const char* name;
        int32_t event;
        std::vector<std::any> input;
        std::vector<int32_t> ids;
    };
    // Part 2 by quality gives traits 5, 5, 3, hence 2, 9, 1, while the query by kind and part
    // leaves the same pieces in bag order. Soldier 9999 matches even entry 7, which names no
    // soldier. Soldier 0 must match nothing: if an empty or foreign part were read as 0, entry 6
    // would turn up.
    const Query lists[] = {
        {"pieces of a part by quality", GameEventConst::OPEN_SELECT_EQUIP, {2}, {2, 9, 1}},
        {"gems of a part by level", GameEventConst::OPEN_SELECT_GEM, {2}, {5, 4}},
        {"every gem in bag order", GameEventConst::OPEN_COMPSE_GEM, {}, {4, 5}},
        {"kind and part", GameEventConst::GET_EQUIP_ALL_TYPE_PART, {0, 2}, {1, 2, 9}},
        {"godheads for every soldier",
         GameEventConst::GET_GODHEAD_WEAPON_ALL_TYPE_KEY,
         {101, 9999},
         {6, 7}},
        {"godheads for one soldier",
         GameEventConst::GET_GODHEAD_WEAPON_ALL_TYPE_KEY,
         {101, 12},
         {6}},
        {"a soldier no list names", GameEventConst::GET_GODHEAD_WEAPON_ALL_TYPE_KEY, {101, 0}, {}},
        {"decompose tab by kind",
         GameEventConst::OPEN_EQUIP_BAG,
         {EquipBagTab::Decompose, int32_t{2}},
         {4, 5}},
        {"product tab", GameEventConst::OPEN_EQUIP_BAG, {EquipBagTab::Product}, {1, 2, 3, 9}},
    };
    for (const auto& q : lists) {
        SCOPED_TRACE(q.name);
        auto out = Ask(q.event, q.input);
        ASSERT_TRUE(out);
        // The answer to opening the bag carries its list in slot 1, the other queries in slot 0.
        const size_t at = q.event == GameEventConst::OPEN_EQUIP_BAG ? 1 : 0;
        EXPECT_EQ(Ids(out->GetParam<EquipBagList>(at)), q.ids);
    }

    // Recommended: the candidates above the piece now worn.
    EXPECT_EQ(Ask(GameEventConst::OPEN_SELECT_EQUIP, {2})->GetParam<int32_t>(1), 3);
    // Part 2 holds traits 3, 5 and 5. With nothing worn all three count; against a worn 3 only the
    // two 5s do, since an equal trait is not above; against a 9 none do.
    EXPECT_EQ(Ask(GameEventConst::OPEN_SELECT_EQUIP, {2, Entry({.id = 50, .trait = 3})})
                  ->GetParam<int32_t>(1),
              2);
    EXPECT_EQ(Ask(GameEventConst::OPEN_SELECT_EQUIP, {2, Entry({.id = 50, .trait = 9})})
                  ->GetParam<int32_t>(1),
              0);
    // Part 4 holds entry 3 of kind 0 but no gem, so the same part fails for kind 2.
    EXPECT_TRUE(Ask(GameEventConst::HAVE_PART_EQUIP, {4, 0})->GetParam<bool>(0));
    EXPECT_FALSE(Ask(GameEventConst::HAVE_PART_EQUIP, {4, 2})->GetParam<bool>(0));
    // std::any keeps the exact type it was given, so the int8_t here is part of the input and a
    // plain 4 would be a different one. Only the part changes between the two calls: entry 3 sits
    // on part 4, nothing on part 5.
    EXPECT_TRUE(Ask(GameEventConst::HAVE_PART_ADVANCE_EQUIP, {int8_t{4}, 2, 0})->GetParam<bool>(0));
    EXPECT_FALSE(
        Ask(GameEventConst::HAVE_PART_ADVANCE_EQUIP, {int8_t{5}, 2, 0})->GetParam<bool>(0));
    // Kind and item id must both match: item 77 is found as kind 1 and not as kind 0.
    auto found = Ask(GameEventConst::GET_EQUIP_ITEM_NUMBER, {int8_t{1}, 77});
    ASSERT_TRUE(found->GetParam<EquipBagEntry>(0));
    EXPECT_EQ(found->GetParam<EquipBagEntry>(0)->get_Instance_id(), 8);
    EXPECT_FALSE(
        Ask(GameEventConst::GET_EQUIP_ITEM_NUMBER, {int8_t{0}, 77})->GetParam<EquipBagEntry>(0));
    // An unhandled tab still gets an answer with its slot 1 present but empty.
    EXPECT_FALSE(Ask(GameEventConst::OPEN_EQUIP_BAG, {EquipBagTab::None})->param[1].has_value());
}

TEST_F(EquipBagManagerTest, SoldierIdListsSkipEmptyAndForeignParts) {
    // A part counts only if the whole of it is a number that fits int32_t: "5y" is dropped rather
    // than read as 5, " 7" fails on its space, and 99999999999 is too large, while the valid parts
    // around them stay.
    const std::pair<const char*, std::vector<int32_t>> cases[] = {
        {"", {}},     {"5", {5}},           {"1;;2", {1, 2}},
        {";3;", {3}}, {"x;4;5y;6", {4, 6}}, {"-2;99999999999", {-2}},
        {" 7", {}},
    };
    for (const auto& [text, ids] : cases) EXPECT_EQ(ParseIdList(text), ids) << '"' << text << '"';
}

TEST_F(EquipBagManagerTest, DestroyDropsEveryHandlerOfTheBagsQueriesAndTheBag) {
    Bag().Start();
    int others = 0;
    // Registered by the test, not by the bag, to show that Destroy clears the whole event id,
    // outside handlers included.
    GameEventManager::Instance().Register(GameEventConst::OPEN_SELECT_EQUIP,
                                          GameEventHandler([&](const InputPtr&) {
                                              ++others;
                                              return OutPtr();
                                          }));
    // An id the bag does not answer keeps its handlers.
    GameEventManager::Instance().Register(GameEventConst::ADD_EQUIP,
                                          GameEventHandler([&](const InputPtr&) {
                                              ++others;
                                              return OutPtr();
                                          }));
    // Count 2 of 1 needed puts a dot in the map, so the empty map after Destroy proves something.
    Bag().Init(List({{.id = 1, .kind = 1, .num = 2, .synthesis = 1}}));
    ASSERT_FALSE(Bag().RedDots()->empty());
    Bag().Destroy();
    EXPECT_FALSE(Bag().GetAllEquipData()) << "absent again";
    EXPECT_TRUE(Bag().RedDots()->empty());
    for (int32_t id : {GameEventConst::OPEN_EQUIP_BAG, GameEventConst::OPEN_SELECT_EQUIP,
                       GameEventConst::GET_EQUIP_ALL_TYPE_SUITE})
        EXPECT_EQ(GameEventManager::Instance().Count(id), 0u) << id;
    GameEventManager::Instance().Dispatch(GameEventConst::OPEN_SELECT_EQUIP);
    GameEventManager::Instance().Dispatch(GameEventConst::ADD_EQUIP);
    // Only the ADD_EQUIP handler ran; had the one on OPEN_SELECT_EQUIP survived, this would be 2.
    EXPECT_EQ(others, 1);
    // Started again, the bag answers its queries again.
    Bag().Start();
    EXPECT_EQ(GameEventManager::Instance().Count(GameEventConst::OPEN_SELECT_EQUIP), 1u);
}

TEST_F(EquipBagManagerTest, TheLoaderStartsBothManagersAndARestartKeepsNothing) {
    // Takes off the requests sent so far, so the list below holds only what creating the loader
    // sends.
    Sent();
    BusinessCenterLoaderManager::Create();
    std::vector<std::string> asked;
    for (const auto& rw : Sent()) {
        if (auto r = std::dynamic_pointer_cast<msg::QX8_WuQiRequest>(rw->request))
            asked.push_back("164 " + std::to_string(r->get_ReqType()));
        if (auto r = std::dynamic_pointer_cast<msg::QX8_ArtificeRequest>(rw->request))
            asked.push_back("208 " + std::to_string(r->get_ReqType()));
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"164 7", "208 0"})) << "bag first, techniques after";
    Route(325, BagAnswer(7, nullptr, List({{.id = 1}, {.id = 2}})));
    EXPECT_EQ(Ids(Bag().GetAllEquipData()), (std::vector<int32_t>{1, 2}));
    // Start is not called in this test, so an answer here shows that the loader did it. Both
    // entries were built from an id alone and match kind 0 and part 0 by their defaults.
    EXPECT_EQ(Ids(Ask(GameEventConst::GET_EQUIP_ALL_TYPE_PART, {0, 0})->GetParam<EquipBagList>(0)),
              (std::vector<int32_t>{1, 2}));

    // Relogin: the loader goes and comes back for the next account.
    QXSingletonHelper::Release(BusinessCenterLoaderManager::InstancePtr());
    EXPECT_FALSE(Bag().GetAllEquipData());
    EXPECT_FALSE(Ask(GameEventConst::GET_EQUIP_ALL_TYPE_PART, {0, 0})) << "no handler left";
    BusinessCenterLoaderManager::Create();
    // Creating the loader again does not bring the old entries back; the bag stays absent until
    // the next list arrives.
    EXPECT_FALSE(Bag().GetAllEquipData());
    // Exactly one handler, so the restart neither lost the registration nor doubled it.
    EXPECT_EQ(GameEventManager::Instance().Count(GameEventConst::OPEN_EQUIP_BAG), 1u);
    Route(325, BagAnswer(7, nullptr, List({{.id = 5}})));
    // Had 1 and 2 survived the relogin, the new list would have been merged behind them.
    EXPECT_EQ(Ids(Bag().GetAllEquipData()), (std::vector<int32_t>{5}));
}

}  // namespace
}  // namespace qx::features::gear
