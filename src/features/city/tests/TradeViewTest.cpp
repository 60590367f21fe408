/*
 * Checks the trade page and its single places from outside: answers are built by hand, passed
 * through the response parser or bound with Init, and the tests then read the requests sent and
 * the elements shown. TradeViewTest loads a page for each test, and TradeItemTest adds one
 * standalone place on top of it. A page test first calls ComponentLoadFinish to choose the region,
 * then feeds answers with Show. Loading is asynchronous, so a loaded object is awaited with
 * StepUntil before it is used. Requests are read back per step, which is why earlier ones are
 * drained before an expectation on them.
 */
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "features/city/pages/DungeonCityTradeView.h"
#include "features/city/tests/CityFixture.h"
#include "framework/QXLoader.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_TradeCaravanListResponse.h"
#include "protocol/QX8_TradeCaravanRequest.h"
#include "protocol/QX8_TradeCaravanResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/QXItemDesc.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"

namespace qx::features::city::test {
namespace {

using Ext = QXRefDataExtension;
using Page = DungeonCityTradeView;
using CaravanPtr = std::shared_ptr<msg::QX8_TradeCaravanResponse>;
using Ask = std::pair<int8_t, int32_t>;  // kind, region

// Builds one caravan record of kRegion. An owner of 0 leaves the ally player null, which is how a
// free place looks; any other owner is named after its id, so 11 becomes "P11", the text that
// Owners() is compared with.
CaravanPtr Caravan(int32_t owner, int8_t state, int32_t times = 0, int32_t award = 0) {
    auto c = std::make_shared<msg::QX8_TradeCaravanResponse>();
    c->set_Dungeon_id(kRegion);
    c->set_State(state);
    c->set_Times(times);
    if (owner != 0) {
        auto u = std::make_shared<msg::QX8_DungeonAllyUserResponse>();
        u->set_User_id(owner);
        u->set_User_name(std::string("P") + std::to_string(owner));
        c->set_AllyPlayer(u);
    }
    // An award of 0 leaves the resource list null instead of empty, and Awards() reads both as 0.
    if (award != 0) {
        auto r = std::make_shared<msg::QX8_ResourceResponse>(1);
        r->set_Num(award);
        c->set_AwardResource(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{r}));
    }
    return c;
}

// Fills the list field and the region's name and leaves the single caravan unset. An empty vector
// still gives a list that is present but has no entries, the case of the empty list test.
std::shared_ptr<msg::QX8_TradeCaravanListResponse> ListAnswer(int8_t kind,
                                                              std::vector<CaravanPtr> list) {
    auto r = std::make_shared<msg::QX8_TradeCaravanListResponse>();
    r->set_RespType(kind);
    r->set_Dungeon_id(kRegion);
    r->set_Dungeon_name(std::string("Three Rivers"));
    r->set_TradeCaravanResponseList(std::make_shared<std::vector<CaravanPtr>>(std::move(list)));
    return r;
}

// The counterpart of ListAnswer for one caravan: the list and the region's name stay unset, so a
// page that shows it has to keep what an earlier list brought.
std::shared_ptr<msg::QX8_TradeCaravanListResponse> OneAnswer(int8_t kind, CaravanPtr c) {
    auto r = std::make_shared<msg::QX8_TradeCaravanListResponse>();
    r->set_RespType(kind);
    r->set_Dungeon_id(kRegion);
    r->set_TradeCaravanResponse(std::move(c));
    return r;
}

// Owns the loaded page for the length of one test. The page is loaded again for each test, so the
// chosen region and the first awards never carry over from one test to the next.
class TradeViewTest : public CityFixture {
  protected:
    engine::Ref<Page> page;
    void SetUp() override {
        CityFixture::SetUp();
        // The templates go into the loader before the page is requested, because the page's
        // places, their award grids and cells and the item tip are loaded by id as well.
        for (int32_t id : {Page::TemplateId, Page::kEntryTemplate, ItemData6::TemplateId,
                           ResourceTemplateContrl::TemplateId, Utils::ItemTip})
            loader->Add(id, uitest::ContentTemplate(id));
        // The loader hands the object over in a callback, so the page is kept in a member and
        // frames are stepped until it is set or the limit of 30 is reached.
        QXLoader::Load<engine::GameObject>(
            Page::TemplateId, QXLResType::TemplateUIComponent,
            QXLoader::OnLoaded<engine::GameObject>(
                [this](const engine::Ref<engine::GameObject>& o, bool) {
                    if (o) page = o->GetComponent<Page>();
                }));
        ::qx::testing::StepUntil([&] { return static_cast<bool>(page); }, 30, scenetest::kFrame);
        // A fatal failure in SetUp skips the test body, so the tests may use the page without a
        // check. TearDown still runs then, which is why it tests the reference first.
        ASSERT_TRUE(page);
        // The frames let the page settle, and the drain keeps requests made while loading out of
        // the first Asks() of a test.
        Frames(2);
        Drain();
    }
    void TearDown() override {
        if (page) engine::DestroyImmediate(engine::Ref<engine::Object>(&page->gameObject()));
        CityFixture::TearDown();
    }
    // Sends the answer through feed::Frame and the response parser instead of calling the page, so
    // the dispatch by ResponseType is covered too. The assertion inside returns from Show alone;
    // the calling test goes on.
    void Show(const std::shared_ptr<msg::QX8_TradeCaravanListResponse>& r) {
        const auto decoded = feed::Frame({{Page::ResponseType, r.get()}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(3);
    }
    // Reduces each sent caravan request to its kind and region, in sending order. The tests
    // compare the whole vector, so an extra request fails them just as an absent one does.
    static std::vector<Ask> Asks() {
        std::vector<Ask> out;
        for (const auto& r : SentOf<msg::QX8_TradeCaravanRequest>())
            out.emplace_back(r->get_ReqType(), r->get_Dungeon_id());
        return out;
    }
    // Names on the active places, in page order. A free place still counts and adds an empty name,
    // while an inactive entry adds nothing, so the length of the result is the number of places
    // shown.
    std::vector<std::string> Owners() const {
        std::vector<std::string> out;
        for (const auto& e : page->Entries())
            if (e && e->gameObject().activeSelf())
                out.push_back(Ext::GetText(*e->RefData(), DungeonCityTradeItem::kOwner));
        return out;
    }
    // Unlike Owners(), this walks inactive entries too and adds a 0 for an entry without a record
    // or awards. Positions therefore match Entries(), but the length need not match the places
    // shown.
    std::vector<int32_t> Awards() const {
        std::vector<int32_t> out;
        for (const auto& e : page->Entries()) {
            // The conditional yields a temporary shared pointer, which the const reference keeps
            // alive until the end of the iteration.
            const auto& a =
                e && e->caravanResponse ? e->caravanResponse->get_AwardResource() : nullptr;
            out.push_back(a && !a->empty() ? a->front()->get_Num() : 0);
        }
        return out;
    }
    // Reads the element's own active flag; an element that cannot be found counts as not shown.
    bool CollectShown() const {
        auto t = page->RefData()->GetEngineElementTransform(Page::kCollectAll);
        return t && t->gameObject().activeSelf();
    }
};

TEST_F(TradeViewTest, TheHostsRegionIsAskedOnceChosen) {
    page->ComponentLoadFinish(kRegion);
    // The second call names another region, yet both requests carry kRegion: a region once chosen
    // is kept, and the call only asks for its list again.
    page->ComponentLoadFinish(kRegion + 3);
    EXPECT_EQ(Asks(), (std::vector<Ask>{{Page::kList, kRegion}, {Page::kList, kRegion}}));
    EXPECT_EQ(page->CurrentShowDungeonId(), kRegion);
}

TEST_F(TradeViewTest, AListPutsEmptyPlacesLastAndKeepsTheRegionsFirstAwards) {
    page->ComponentLoadFinish(kRegion);
    // Drops the list request made by ComponentLoadFinish, so that the later check for no requests
    // sees only what the answer caused.
    Drain();
    Show(ListAnswer(Page::kList, {Caravan(11, 1, 30, 500), Caravan(0, 0), Caravan(12, 1, 20, 9),
                                  Caravan(0, 0)}));
    // The answer came as 11, free, 12, free. The held places move to the front in their own order
    // and the two free ones follow.
    EXPECT_EQ(Owners(), (std::vector<std::string>{"P11", "P12", "", ""}));
    // Only the first caravan carries 500. The second one's own 9 is replaced, and the free places,
    // which came without awards, read 500 as well.
    EXPECT_EQ(Awards(), (std::vector<int32_t>{500, 500, 500, 500}));
    EXPECT_FALSE(page->CanCollectAll());
    EXPECT_FALSE(CollectShown());
    EXPECT_EQ(Ext::GetText(*page->RefData(), Page::kTitle), "Three Rivers");
    // A list answer asks nothing more.
    EXPECT_TRUE(Asks().empty());
    // A later list of the same region keeps the first awards.
    Show(ListAnswer(Page::kList, {Caravan(11, 3, 0, 77), Caravan(12, 1, 20, 88)}));
    // Two places are shown after four. The awards are then checked by index, since Awards() would
    // also report inactive entries if the page keeps any.
    EXPECT_EQ(Owners(), (std::vector<std::string>{"P11", "P12"}));
    EXPECT_EQ(Awards()[0], 500);
    EXPECT_EQ(Awards()[1], 500);
    // The caravan of 11 is now in state 3, which is enough for collecting; in the first list no
    // caravan was in that state.
    EXPECT_TRUE(page->CanCollectAll());
}

TEST_F(TradeViewTest, OneCaravanAnswersUpdateTheirPlaceAndAskTheMapsRegion) {
    page->ComponentLoadFinish(kRegion);
    // The player's caravan comes first, so it sits at index 0, where its time is read after the
    // cases.
    Show(ListAnswer(Page::kList, {Caravan(kPlayer, 1, 30), Caravan(11, 1, 20)}));
    Drain();
    struct Case {
        const char* what;
        int8_t kind;
        CaravanPtr caravan;
        std::vector<Ask> asks;
        bool canCollect;
    };
    // The cases run in order on the same page, so each starts from what the one before left. Owner
    // 99 holds no place here: its state 3 makes nothing collectable, but the map is still asked.
    // Without an owner there is no place to match and no request. The last case sets the player's
    // time from 30 to 0 while the state stays 1, and that counts as arrived.
    const std::vector<Case> cases = {
        {"an ally's caravan unknown here",
         Page::kAllyOne,
         Caravan(99, 3),
         {{Page::kAskMap, 0}},
         false},
        {"no owner", Page::kOne, Caravan(0, 3), {}, false},
        {"the own caravan arrived", Page::kOne, Caravan(kPlayer, 1, 0), {{Page::kAskMap, 0}}, true},
    };
    for (const auto& c : cases) {
        Show(OneAnswer(c.kind, c.caravan));
        // Reading the requests has to consume them: the second case expects none right after the
        // first one expected one.
        EXPECT_EQ(Asks(), c.asks) << c.what;
        EXPECT_EQ(page->CanCollectAll(), c.canCollect) << c.what;
        // Even in the last case, where CanCollectAll() is true, the element for collecting stays
        // hidden after a one-caravan answer.
        EXPECT_FALSE(CollectShown()) << c.what;
    }
    EXPECT_EQ(page->Entries()[0]->caravanResponse->get_Times(), 0);
    // Collect all asks, and its answer refreshes the places and asks the map's region.
    page->OnFunction(Page::kCollectKey);
    // Collecting names the region on show, whereas the question about the map carries region 0.
    EXPECT_EQ(Asks(), (std::vector<Ask>{{Page::kCollected, kRegion}}));
    Show(ListAnswer(Page::kCollected, {Caravan(kPlayer, 0)}));
    EXPECT_EQ(Asks(), (std::vector<Ask>{{Page::kAskMap, 0}}));
    // The player's caravan came back in state 0, so nothing is left to collect.
    EXPECT_FALSE(page->CanCollectAll());
}

TEST_F(TradeViewTest, AnEmptyListShowsNoPlacesAndSetsNoAwards) {
    page->ComponentLoadFinish(kRegion);
    Show(ListAnswer(Page::kList, {}));
    EXPECT_TRUE(Owners().empty());
    // With no first caravan there is nothing to take the region's awards from, so the list stays
    // null. The title is still set, as it comes from the answer and not from a caravan.
    EXPECT_FALSE(page->AwardResourceList());
    EXPECT_EQ(Ext::GetText(*page->RefData(), Page::kTitle), "Three Rivers");
}

// ---- one place

using Entry = DungeonCityTradeItem;

// Adds a single place that stands outside the page, so a test can bind any record to it with Init
// and call its keys and ticks directly. The page of the base fixture is loaded as well and stays
// unused here.
class TradeItemTest : public TradeViewTest {
  protected:
    engine::Ref<Entry> entry;
    void SetUp() override {
        TradeViewTest::SetUp();
        QXLoader::Load<engine::GameObject>(
            Page::kEntryTemplate, QXLResType::TemplateUIComponent,
            QXLoader::OnLoaded<engine::GameObject>(
                [this](const engine::Ref<engine::GameObject>& o, bool) {
                    if (o) entry = o->GetComponent<Entry>();
                }));
        ::qx::testing::StepUntil([&] { return static_cast<bool>(entry); }, 30, scenetest::kFrame);
        // Same pattern as for the page: a failed load ends the test before its body runs.
        ASSERT_TRUE(entry);
    }
    void TearDown() override {
        // The place goes first, then the base destroys the page and tears down the shared fixture,
        // the reverse of the order of loading.
        if (entry) engine::DestroyImmediate(engine::Ref<engine::Object>(&entry->gameObject()));
        TradeViewTest::TearDown();
    }
    // Looks at the element's own flag only, so an element switched on under a hidden parent counts
    // as shown. An id without an object counts as hidden.
    bool Shown(int32_t id) const {
        auto go = entry->RefData()->GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    }
    // Gives a set so that a test can compare the full picture at once: an element left on by
    // mistake fails the comparison just like one that is off.
    std::set<int32_t> ShownOf(const std::vector<int32_t>& ids) const {
        std::set<int32_t> out;
        for (int32_t id : ids)
            if (Shown(id)) out.insert(id);
        return out;
    }
    // Falls back to Normal when the element or its trigger is not found, so only the
    // ShowButDisable expectations prove that a trigger was read.
    QXUITriggerState AllyButton() const {
        auto go = entry->RefData()->GetEngineElementSceneObject(Entry::kAllyButton);
        auto t = go ? go->GetComponent<QXUIEventTrigger>() : engine::Ref<QXUIEventTrigger>{};
        return t ? t->State() : QXUITriggerState::Normal;
    }
};

// Every element that depends on the place's kind or on the caravan's state.
const std::vector<int32_t> kSwitched = {3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18};

// One place is bound again and again through the table, so each row also proves that Init switches
// off what the row before had switched on.
TEST_F(TradeItemTest, EachKindOfPlaceAndEachStateShowsItsOwnElements) {
    struct Case {
        const char* what;
        CaravanPtr caravan;
        std::set<int32_t> shown;
        std::string time;
    };
    // Caravan() always sets a time, 0 by default. Clearing the isset flag afterwards makes a
    // record that carries no time at all, which differs from one with a time of 0.
    auto timesUnset = [](CaravanPtr c) {
        c->__isset.times = false;
        return c;
    };
    // Needs a caravan with an owner, since the card is set on the ally player.
    auto privileged = [](CaravanPtr c, int8_t card) {
        c->get_AllyPlayer()->set_IsPrivilegeCard(card);
        return c;
    };
    // The player's place always shows 6, 7, 13, 14 and 17, and the state adds at most one more: 3
    // for state 3, 4 for state 2, 5 for state 1 with time left, nothing for state 0. State 1 with
    // a time of 0, or with none, adds 3 like an arrived caravan. An ally's place shows 6, 8, 11,
    // 14 and 18, a privilege card of 2 adds 15 and 16, and a free place shows 12 alone.
    const std::vector<Case> cases = {
        {"own, home with goods", Caravan(kPlayer, 3, 0, 5), {3, 6, 7, 13, 14, 17}, ""},
        {"own, under way",
         Caravan(kPlayer, 1, 75, 5),
         {5, 6, 7, 13, 14, 17},
         Utils::GetTimeHHMMSS(75, false, 1, false)},
        {"own, under way with no time left", Caravan(kPlayer, 1, 0), {3, 6, 7, 13, 14, 17}, ""},
        {"own, at home", Caravan(kPlayer, 0, 0), {6, 7, 13, 14, 17}, ""},
        {"own, resting, no time", timesUnset(Caravan(kPlayer, 2)), {4, 6, 7, 13, 14, 17}, ""},
        {"own, under way, no time", timesUnset(Caravan(kPlayer, 1)), {3, 6, 7, 13, 14, 17}, ""},
        {"an ally's", Caravan(11, 1, 30, 5), {6, 8, 11, 14, 18}, ""},
        {"a privileged ally", privileged(Caravan(11, 1, 30), 2), {6, 8, 11, 14, 15, 16, 18}, ""},
        {"a free place", Caravan(0, 0), {12}, ""},
    };
    for (const auto& c : cases) {
        entry->Init(c.caravan);
        EXPECT_EQ(ShownOf(kSwitched), c.shown) << c.what;
        // The clock's text is compared only for the row that has time left; in the others element
        // 5 is hidden.
        if (!c.time.empty()) {
            EXPECT_EQ(Ext::GetText(*entry->RefData(), Entry::kTime), c.time) << c.what;
        }
        const auto& owner = c.caravan->get_AllyPlayer();
        EXPECT_EQ(Ext::GetText(*entry->RefData(), Entry::kOwner),
                  owner ? owner->get_User_name().value_or("") : "")
            << c.what;
        // A free place has no owner and so must never count as the player's own.
        EXPECT_EQ(entry->isMine, owner && owner->get_User_id() == kPlayer) << c.what;
        // The profile key (103) stands only on a place somebody holds.
        bool profile = false;
        // The search takes in inactive children and then reads activeInHierarchy, so a key that is
        // on by itself but lies under a hidden parent counts as not standing there.
        for (auto& t : entry->gameObject().GetComponentsInChildren<QXUIEventTrigger>(true))
            for (const auto& e : t->triggers)
                if (e.arg == 103) profile = t->gameObject().activeInHierarchy();
        EXPECT_EQ(profile, owner != nullptr) << c.what;
    }
}

// Whose caravan a place shows reads in words on its mark, one word for the own and another for an
// ally's (a squeezed "new" tag and a bare dark frame said nothing).
TEST_F(TradeItemTest, ThePlacesMarkSaysWhoseCaravanItIs) {
    std::vector<std::string> words;
    for (const auto& [caravan, mark] : {std::pair{Caravan(kPlayer, 3), Entry::kOwnMark},
                                        std::pair{Caravan(11, 1, 30), Entry::kOtherMark}}) {
        entry->Init(caravan);
        auto go = entry->RefData()->GetEngineElementSceneObject(mark);
        // Fatal, because the mark is dereferenced right below.
        ASSERT_TRUE(go && go->activeSelf()) << mark;
        std::string said;
        // Joins only the labels visible in the hierarchy, so words under a hidden child do not
        // make the mark pass.
        for (const auto& label : go->GetComponentsInChildren<widgets::Label>())
            if (label->gameObject().activeInHierarchy()) said += label->text();
        EXPECT_FALSE(said.empty()) << mark << " says nothing";
        words.push_back(said);
    }
    EXPECT_NE(words.front(), words.back());
}

TEST_F(TradeItemTest, TheOwnTextsAndTheAllysButtonFollowTheRecord) {
    auto own = Caravan(kPlayer, 3);
    own->set_Dungeon_name(std::string("Three Rivers"));
    own->set_Desc(std::string("Grain [b]east[/b]"));
    own->set_Time_desc(std::string("Back at dusk"));
    // A name that begins with a colour tag makes the escaping visible: its opening bracket is
    // doubled, while the tags in the description above come through unchanged.
    own->get_AllyPlayer()->set_User_name(std::string("[ff0000]Cap"));
    entry->Init(own);
    EXPECT_EQ(Ext::GetText(*entry->RefData(), Entry::kRegionName), "Three Rivers");
    EXPECT_EQ(Ext::GetText(*entry->RefData(), Entry::kTimeDesc), "Back at dusk");
    EXPECT_EQ(Ext::GetText(*entry->RefData(), Entry::kDesc), "Grain [b]east[/b]");
    // The player's name is escaped; the server's texts are its own.
    EXPECT_EQ(Ext::GetText(*entry->RefData(), Entry::kOwner), "[[ff0000]Cap");
    struct Case {
        int8_t allyState;
        QXUITriggerState button;
    };
    // Only ally state 1 leaves the button usable. The states on both sides of it, 0 and 2, must
    // keep it disabled, so a test for nonzero would not do.
    for (const auto& c : std::vector<Case>{{1, QXUITriggerState::Normal},
                                           {0, QXUITriggerState::ShowButDisable},
                                           {2, QXUITriggerState::ShowButDisable}}) {
        auto theirs = Caravan(11, 1, 30);
        theirs->set_AllyState(c.allyState);
        theirs->set_AllyDesc(std::string("Escort"));
        entry->Init(theirs);
        // The cast makes the message print a number; an int8_t would be streamed as a character.
        EXPECT_EQ(AllyButton(), c.button) << int(c.allyState);
        EXPECT_EQ(Ext::GetText(*entry->RefData(), Entry::kAllyDesc), "Escort");
    }
}

TEST_F(TradeItemTest, TheOwnCaravanCountsDownToItsGoodsAndOthersStand) {
    // The ticks are called by hand, so no real second has to pass. The time goes from 2 to 1 with
    // the clock still on, then to 0, where the clock gives way to the ready mark without a new
    // answer.
    entry->Init(Caravan(kPlayer, 1, 2));
    entry->SecondTick();
    EXPECT_EQ(entry->caravanResponse->get_Times(), 1);
    EXPECT_TRUE(Shown(Entry::kTime));
    EXPECT_FALSE(Shown(Entry::kReady));
    entry->SecondTick();
    EXPECT_EQ(entry->caravanResponse->get_Times(), 0);
    EXPECT_FALSE(Shown(Entry::kTime));
    EXPECT_TRUE(Shown(Entry::kReady));
    entry->SecondTick();
    EXPECT_EQ(entry->caravanResponse->get_Times(), 0) << "never below zero";
    // An ally's caravan and the own one at home do not count.
    for (const auto& c : {Caravan(11, 1, 5), Caravan(kPlayer, 3, 5)}) {
        entry->Init(c);
        entry->SecondTick();
        EXPECT_EQ(entry->caravanResponse->get_Times(), 5);
    }
}

TEST_F(TradeItemTest, KeysActOnlyWithARecordAndSendTheirRequests) {
    int found = 0;
    entry->FindAllyCallBack = [&found](Entry&) { ++found; };
    // The place has no record yet, so all three keys must do nothing: no request goes out and the
    // callback is not called.
    for (int32_t key : {Entry::kStartKey, Entry::kFindKey, Entry::kAllyKey}) entry->OnFunction(key);
    EXPECT_TRUE(Asks().empty());
    EXPECT_EQ(found, 0);

    entry->Init(Caravan(kPlayer, 0));
    entry->OnFunction(Entry::kStartKey);
    entry->Init(Caravan(11, 1, 30));
    entry->OnFunction(Entry::kAllyKey);
    entry->Init(Caravan(0, 0));
    entry->OnFunction(Entry::kFindKey);
    entry->OnFunction(Entry::kAllyKey);
    const auto sent = SentOf<msg::QX8_TradeCaravanRequest>();
    // Four keys are pressed below a record but three requests go out, because the find key calls
    // FindAllyCallBack instead of sending. The check is fatal since the entries are indexed next.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0]->get_ReqType(), 2);
    EXPECT_EQ(sent[0]->get_Dungeon_id(), kRegion);
    EXPECT_EQ(sent[1]->get_ReqType(), 5);
    EXPECT_EQ(sent[1]->get_User_id(), 11);
    // A free place has no owner: the escort names nobody.
    EXPECT_EQ(sent[2]->get_User_id(), 0);
    EXPECT_EQ(found, 1);
}

TEST_F(TradeItemTest, TheAwardGridLoadsOnceAndShowsEachCaravansAwards) {
    // The first Init starts loading the grid and the second binds another caravan before it has
    // arrived. The grid must then show 40; a loader that kept the record of its start would show
    // 500.
    entry->Init(Caravan(kPlayer, 1, 30, 500));
    entry->Init(Caravan(11, 1, 30, 40));
    ::qx::testing::StepUntil([&] { return static_cast<bool>(entry->resourceTemplateContrl); }, 30,
                             scenetest::kFrame);
    ASSERT_TRUE(entry->resourceTemplateContrl);
    auto grid = entry->resourceTemplateContrl;
    Frames(3);
    // Reads the amounts from the active cells only, so a cell kept but switched off for a shorter
    // list does not count.
    auto amounts = [&] {
        std::vector<int32_t> out;
        for (const auto& cell : grid->resourceTemplates)
            if (cell && cell->gameObject().activeSelf())
                if (auto r = cell->GetResponse<msg::QX8_ResourceResponse>())
                    out.push_back(r->get_Num());
        return out;
    };
    // The caravan bound while the grid loaded is the one it shows.
    EXPECT_EQ(amounts(), std::vector<int32_t>{40});
    entry->Init(Caravan(kPlayer, 3, 0, 7));
    Frames(3);
    // The same grid object serves the next caravan; binding must refill it instead of loading
    // another.
    EXPECT_EQ(entry->resourceTemplateContrl, grid);
    EXPECT_EQ(amounts(), std::vector<int32_t>{7});
    // A cell's tap goes to the page's award action.
    ItemData6* tapped = nullptr;
    entry->AwardClick = [&tapped](ItemData6* cell) { tapped = cell; };
    ASSERT_FALSE(grid->resourceTemplates.empty());
    grid->ShowItemTip(grid->resourceTemplates.front().Get());
    EXPECT_EQ(tapped, grid->resourceTemplates.front().Get());
}

// The place's texts read clear of its portrait and of its award cells, for the own caravan home
// with its goods and for an ally's under way.
TEST_F(TradeItemTest, ThePlacesTextsLieClearOfItsPortraitAndAwards) {
    auto own = Caravan(kPlayer, 3, 0, 5);
    own->set_Dungeon_name(std::string("Three Rivers"));
    own->set_Desc(std::string("Grain to the hill towns"));
    own->set_Time_desc(std::string("Back with goods"));
    auto ally = Caravan(11, 1, 30, 5);
    ally->set_Desc(std::string("Salt to the coast"));
    ally->set_Time_desc(std::string("Out for an hour"));
    for (const auto& c : {own, ally}) {
        entry->Init(c);
        ::qx::testing::StepUntil(
            [&] {
                // The first pass waits for the grid and its cells. On the second pass they are
                // already there and the wait ends at once, so the frames that follow are what lets
                // the new texts settle.
                return entry->resourceTemplateContrl &&
                       !entry->resourceTemplateContrl->resourceTemplates.empty();
            },
            30, scenetest::kFrame);
        Frames(2);
        std::vector<layouttest::Part> texts, pictures;
        for (auto& part : layouttest::ShownParts(entry->gameObject())) {
            bool award = false;
            // Climbs from the part's parent to the root, so anything below TradeAwards belongs to
            // the awards, however deep it lies.
            for (auto t = part.go->transform().parent(); t; t = t->parent())
                award |= t->gameObject().name() == "TradeAwards";
            // A label inside an award cell, such as its amount, counts as part of the picture and
            // not as a text, or it would be reported as lying over its own cell. Parts that are
            // neither are left out.
            if (part.label && !award)
                texts.push_back(part);
            else if (award || part.go->name() == "TradePortrait")
                pictures.push_back(part);
        }
        // Without these minimums an empty list would let the overlap loops run over nothing and
        // pass.
        ASSERT_GE(texts.size(), 3u) << c->get_State();
        ASSERT_GE(pictures.size(), 2u) << c->get_State();
        for (const auto& t : texts)
            for (const auto& p : pictures)
                EXPECT_FALSE(t.box.Overlaps(p.box))
                    << t.name << " " << t.box.Text() << " over " << p.name << " " << p.box.Text();
    }
}

TEST_F(TradeItemTest, FlagsCoverTheNamedAwardsAndGreyTheCellsOfAnIdleCaravan) {
    // Three awards; the list names the first and the third, one past the end and a negative one.
    auto caravan = [](int8_t state, std::vector<int32_t> indices) {
        auto c = Caravan(kPlayer, state, 0, 10);
        // The shared pointer leads to the record's own vector, so pushing 20 and 30 extends the
        // award of 10 already in the caravan to 10, 20, 30.
        auto awards = c->get_AwardResource();
        for (int32_t n : {20, 30}) {
            auto r = std::make_shared<msg::QX8_ResourceResponse>(1);
            r->set_Num(n);
            awards->push_back(r);
        }
        c->set_IndexList(std::make_shared<std::vector<int32_t>>(std::move(indices)));
        return c;
    };
    auto source = engine::GameObject::Create("Flag");
    entry->SetSource(source);
    // Of the indices 0, 2, 3 and -1 only the first two lie within three awards. They name 10 and
    // 30, the amounts expected below.
    entry->Init(caravan(0, {0, 2, 3, -1}));
    ::qx::testing::StepUntil(
        [&] {
            return entry->resourceTemplateContrl &&
                   entry->resourceTemplateContrl->resourceTemplates.size() == 3;
        },
        30, scenetest::kFrame);
    ASSERT_TRUE(entry->resourceTemplateContrl);
    const auto cells = entry->resourceTemplateContrl->resourceTemplates;
    ASSERT_EQ(cells.size(), 3u);
    // Reads the amount from each flagged cell's data, so the result tells which awards have a flag
    // and in what order.
    auto flagged = [&] {
        std::vector<int32_t> out;
        for (const auto& [cell, flag] : entry->ItemMapping())
            if (auto r = cell->GetResponse<msg::QX8_ResourceResponse>())
                out.push_back(r->get_Num());
        return out;
    };
    entry->AttachFlag(cells);
    EXPECT_EQ(flagged(), (std::vector<int32_t>{10, 30}));
    for (const auto& cell : cells) EXPECT_TRUE(cell->IsGray()) << "an idle caravan's awards";
    // Hidden until the delay has passed, then on their cells.
    for (const auto& [cell, flag] : entry->ItemMapping()) {
        // Each flag hangs under the place itself and not under its cell, so it does not get the
        // cell's position by itself; that is why the positions are compared after the delay.
        EXPECT_FALSE(flag->activeSelf());
        EXPECT_EQ(flag->transform().parent().Get(), &entry->transform());
    }
    ::qx::testing::StepSeconds(0.3);
    for (const auto& [cell, flag] : entry->ItemMapping()) {
        EXPECT_TRUE(flag->activeSelf());
        const auto at = flag->transform().position(), want = cell->transform().position();
        EXPECT_FLOAT_EQ(at.x, want.x);
        EXPECT_FLOAT_EQ(at.y, want.y);
    }
    // Attached again for a caravan under way: the first flags go, the cells are not grey.
    auto first = entry->ItemMapping().front().second;
    // Index 1 names the award of 20, and state 1 replaces the idle state 0 that made the cells
    // grey.
    entry->Init(caravan(1, {1}));
    Frames(3);
    entry->AttachFlag(entry->resourceTemplateContrl->resourceTemplates);
    // The kept reference turns false once its object is destroyed, which shows that the old flag
    // is gone and not merely dropped from the mapping.
    EXPECT_FALSE(first);
    EXPECT_EQ(flagged(), (std::vector<int32_t>{20}));
    for (const auto& cell : entry->resourceTemplateContrl->resourceTemplates)
        EXPECT_FALSE(cell->IsGray());
    // Without a source nothing is placed.
    entry->SetSource({});
    // The mapping still holds the flag on 20 here, so the call must clear the old flags even
    // though it places no new ones.
    entry->AttachFlag(entry->resourceTemplateContrl->resourceTemplates);
    EXPECT_TRUE(entry->ItemMapping().empty());
    // The source was created by this test and belongs to no place, so the test destroys it.
    engine::DestroyImmediate(engine::Ref<engine::Object>(source.Get()));
}

TEST_F(TradeViewTest, AnAwardTappedOnAPlaceShowsItsDescriptionUnderThePage) {
    page->ComponentLoadFinish(kRegion);
    Show(ListAnswer(Page::kList, {Caravan(11, 1, 30, 500)}));
    ASSERT_EQ(page->Entries().size(), 1u);
    // The place is taken from the page and not loaded alone, because it is the page that gives it
    // the award action and the source.
    auto entry = page->Entries().front();
    ::qx::testing::StepUntil([&] { return static_cast<bool>(entry->resourceTemplateContrl); }, 30,
                             scenetest::kFrame);
    ASSERT_TRUE(entry->resourceTemplateContrl);
    Frames(3);
    ASSERT_FALSE(entry->resourceTemplateContrl->resourceTemplates.empty());
    auto cell = entry->resourceTemplateContrl->resourceTemplates.front();
    // Two taps in a row, with no frame between them, ask for the second panel before the first can
    // have settled.
    entry->resourceTemplateContrl->ShowItemTip(cell.Get());
    entry->resourceTemplateContrl->ShowItemTip(cell.Get());
    Frames(4);
    auto mount = page->RefData()->GetEngineElementTransform(Page::kDescMount);
    ASSERT_TRUE(mount);
    int panels = 0;
    // Counts only direct children that carry an ItemDescription, so other objects under the mount
    // do not matter.
    for (int i = 0; i < mount->childCount(); ++i)
        if (mount->GetChild(i)->gameObject().GetComponent<ItemDescription>()) ++panels;
    // Two taps, the latest panel only.
    EXPECT_EQ(panels, 1);
    // Every place has the page's award source.
    EXPECT_TRUE(entry->source);
}

}  // namespace
}  // namespace qx::features::city::test
