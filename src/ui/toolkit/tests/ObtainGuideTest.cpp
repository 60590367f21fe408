// The obtain guide: the shown resource and its amounts, the find request, the bag follow-up, the
// sources grouped by kind into pooled group views, and what one source shows and does.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "engine/GameObject.h"
#include "network/GameCache.h"
#include "network/NetMgr.h"
#include "network/Wrappers.h"
#include "network/tests/TableFiles.h"
#include "protocol/QX8_FindRequest.h"
#include "protocol/item/ItemRules.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoSeams.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/tests/ConsumableTestSupport.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

using consumabletest::PartShown;
using engine::GameObject;
using engine::Ref;
using X = QXRefDataExtension;
namespace msg = com::tolvo::messages;

// The find requests NetMgr is handed, as "type id".
struct SentFinds : IMonitor {
    std::vector<std::string> sent;
    bool OnMonitorRequest(const RequestWrapper& rw) override {
        // Requests of other kinds fail the cast and are not listed, so the expected lists below
        // hold find requests alone.
        if (auto r = std::dynamic_pointer_cast<msg::QX8_FindRequest>(rw.request))
            sent.push_back(std::to_string(r->get_ReqType()) + " " + std::to_string(r->get_Id()));
        return false;
    }
    bool OnMonitorResponse(const ResponseWrapper&) override { return false; }
};

// The title is derived from the type, so "kind 1" in a group's heading shows which sources the
// group was built from.
std::shared_ptr<msg::QX8_FindResponse> Source(int16_t type, const std::string& name,
                                              bool open = true) {
    auto f = std::make_shared<msg::QX8_FindResponse>(type);
    f->set_Title("kind " + std::to_string(type));
    f->set_FindName(name);
    f->set_IsOpen(open);
    return f;
}

// A source view: labels 1, 3, 4, 5, 6, sprite 2 and marker 7.
std::string SourceJson(const std::string& id) {
    // The id is put in front of each inner reference, as in "slot0l1" or "slot0m7". That keeps the
    // references distinct when GroupJson() places four of these sources in one template.
    std::string s = R"({"name": ")" + id + R"(", "id": ")" + id +
                    R"(", "components": [{"type": "QXRefData", "fields": {"elements": [)";
    const int labels[] = {1, 3, 4, 5, 6};
    // Each entry may end in a comma because elements 2 and 7 follow the labels; element 7 closes
    // the list.
    for (int l : labels)
        s += R"({"id": )" + std::to_string(l) + R"(, "elementType": 200, "uObj": {"$ref": ")" + id +
             "l" + std::to_string(l) + R"("}},)";
    s += R"({"id": 2, "elementType": 200, "uObj": {"$ref": ")" + id + R"(s2"}},)";
    s += R"({"id": 7, "elementType": 200, "uObj": {"$ref": ")" + id + R"(m7"}}]}},)";
    s += R"({"type": "FindItemView"}], "children": [)";
    // The children repeat the ids used in the element list above, so both loops must run over the
    // same labels.
    for (int l : labels)
        s += R"({"name": "L", "id": ")" + id + "l" + std::to_string(l) +
             R"(", "components": [{"type": "Label"}]},)";
    s += R"({"name": "S", "id": ")" + id + R"(s2", "components": [{"type": "Sprite"}]},)";
    s += R"({"name": "M", "id": ")" + id + R"(m7"}]})";
    return s;
}

// A group view: title 1, table 2, part 10 and the four slots.
std::string GroupJson() {
    std::string s =
        R"({"name": "Group", "components": [{"type": "QXRefData", "fields": {"elements": [
        {"id": 1, "elementType": 200, "uObj": {"$ref": "title"}},
        {"id": 2, "elementType": 200, "uObj": {"$ref": "table"}},
        {"id": 10, "elementType": 200, "uObj": {"$ref": "filled"}})";
    // Here the comma leads, since element 10 was written without one. The slots get element ids 20
    // to 23 and point to "slot0" to "slot3".
    for (int i = 0; i < 4; ++i)
        s += R"(, {"id": )" + std::to_string(20 + i) +
             R"(, "elementType": 200, "uObj": {"$ref": "slot)" + std::to_string(i) + R"("}})";
    s += R"(]}}, {"type": "FindItemListView"}], "children": [
        {"name": "Title", "id": "title", "components": [{"type": "Label"}]},
        {"name": "Filled", "id": "filled"},
        {"name": "Table", "id": "table", "components": [{"type": "Table"}], "children": [)";
    // The sources are children of the table, and their ids have to match the slot references
    // written above.
    for (int i = 0; i < 4; ++i) s += (i ? "," : "") + SourceJson("slot" + std::to_string(i));
    s += "]}]}";
    return s;
}

// Builds a FindView by hand on a bare object with just the elements it reads, so amounts, texts
// and grouping can be tested without a screen stack. The group template still comes through the
// loader, as the pooled groups are made from it.
class ObtainGuideTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterUIComponents();
        QXLoader::Loader() = loader_;
        loader_->Add(FindView::GroupTemplate, GroupJson());
        // Text 1005 is the "2/5" form of the counts, and 2011 names a soul resource.
        constants_.texts = {{1005, "{0}/{1}"}, {2011, "Soul"}, {50013, "Not open yet"}};
        // The first map is keyed by currency type and gives the format of the owned text. Type 3
        // is left out on purpose for OwnedAndCapTexts, which expects empty labels for it.
        constants_.textMaps = {{100047, {{1, "Owned {0}"}, {5, "Name {0}"}}},
                               {100044, {{1, "Silver"}}}};
        // Also keyed by currency type. For type 1 the owned amount is read from player attribute 8
        // and the cap from attribute 60; type 5 reads attribute 156 and has no cap entry.
        // OwnedAndCapTexts writes those same attributes, so the numbers must agree.
        constants_.intMaps = {{100048, {{1, 8}, {5, 156}}},
                              {100018, {{1, 8}}},
                              {100049, {{1, 60}}},
                              {100043, {{1, 41}}}};
        constants_.Install();
        NetMgr::Instance().Regist(sent_);
        // Starts from an empty target, so a test that finds one knows its own SetData() put it
        // there.
        GameCache::findTarget = nullptr;

        root_ = GameObject::Create("FindView");
        table_ = root_->AddComponent<QXRefData>();
        cell_ = consumabletest::MakeCell(root_.Get());
        // The cell is registered through its game object; the view then finds the ItemData6 on it.
        table_->SetElement(FindView::CellElement, Ref<GameObject>(&cell_->gameObject()));
        for (int id : {2, 3})
            toolkittest::AddElement(*table_, *root_, id)->AddComponent<widgets::Label>();
        list_ = toolkittest::AddElement(*table_, *root_, FindView::ListElement);
        list_->AddComponent<widgets::Table>();
        toolkittest::AddElement(*table_, *root_, FindView::PanelElement)
            ->AddComponent<widgets::Panel>();
        // Added last, when the table, cell, labels, list and panel are already in place for it.
        view_ = root_->AddComponent<FindView>();
    }
    // The monitor, the loader and the target are reached through globals, so they are undone here;
    // the scene objects are held by the fixture's Refs.
    void TearDown() override {
        NetMgr::Instance().Unregist(sent_);
        QXLoader::Loader() = nullptr;
        GameCache::findTarget = nullptr;
    }
    std::string Text(int id) { return X::GetText(*table_, id); }

    consumabletest::Constants constants_;
    testing::StateFakes state_;
    std::shared_ptr<consumabletest::FrameLoader> loader_ =
        std::make_shared<consumabletest::FrameLoader>();
    std::shared_ptr<SentFinds> sent_ = std::make_shared<SentFinds>();
    Ref<GameObject> root_, list_;
    Ref<QXRefData> table_;
    Ref<ItemData6> cell_;
    Ref<FindView> view_;
};

// A need given by the caller wins over the resource's extra number: 3 against 5 shows 3. With 0
// from the caller the 5 is used, and with 0 from both the amount parts 8 and 9 are hidden.
TEST_F(ObtainGuideTest, RequiredAmountComesFromTheCallerOrTheResource) {
    struct Case {
        int32_t required, extra;
        int64_t shown;
        bool parts;
    } cases[] = {{3, 5, 3, true}, {0, 5, 5, true}, {0, 0, 0, false}};
    for (const auto& c : cases) {
        auto res = consumabletest::Item(700, 1);
        res->set_Extra_num(c.extra);
        // The cell is shared by the cases, so the need of the last one is wiped before the next is
        // bound.
        cell_->SetItemNumReq(0);
        view_->SetData(res, c.required);
        EXPECT_EQ(cell_->Response(), res);
        EXPECT_EQ(cell_->ItemNumReq(), c.shown) << c.required << "/" << c.extra;
        EXPECT_EQ(PartShown(*cell_, 8), c.parts);
        EXPECT_EQ(PartShown(*cell_, 9), c.parts);
    }
}

// Takes one view through an item, a currency and the item again, to show that rebinding drops the
// old listener and that destroying the view drops the last one.
TEST_F(ObtainGuideTest, AnItemIsCountedFollowedAndPublishedACurrencyIsNot) {
    // The count is set before binding, so the 4 expected below must be read by SetData() itself
    // and not arrive as a change.
    state_.bag->Set(700, 4);
    auto item = consumabletest::Item(700, 1);
    view_->SetData(item, 2);
    EXPECT_EQ(cell_->ItemNum(), 4);
    EXPECT_EQ(GameCache::findTarget, item);
    EXPECT_EQ(state_.bag->ListenerCount(700), 1u);
    // The 9 must reach the cell through the listener, as nothing is bound again. The change to 701
    // comes afterwards, so a view that took any id would show 1.
    state_.bag->Set(700, 9);
    state_.bag->Set(701, 1);
    EXPECT_EQ(cell_->ItemNum(), 9) << "other ids are ignored";

    // A stand-alone item put in as the target makes the difference visible between leaving it
    // alone and clearing it.
    auto marker = consumabletest::Item(1, 1);
    GameCache::findTarget = marker;
    view_->SetData(consumabletest::Currency(1, 0), 0);
    EXPECT_EQ(GameCache::findTarget, marker) << "a currency leaves the target alone";
    EXPECT_EQ(state_.bag->ListenerCount(700), 0u) << "the earlier item is no longer followed";
    // The item is asked for by its id with type 0, the currency by its type with id 0. Two entries
    // also prove that the bag changes in between sent no further request.
    EXPECT_EQ(sent_->sent, (std::vector<std::string>{"0 700", "1 0"}));

    // Follows the item once more, so that there is a listener and a target for the destruction to
    // clear.
    view_->SetData(item, 2);
    engine::Destroy(Ref<engine::Object>(root_));
    // One frame is run before the checks, giving the destruction time to be carried out.
    consumabletest::Frames(1);
    EXPECT_EQ(state_.bag->ListenerCount(700), 0u);
    EXPECT_EQ(GameCache::findTarget, nullptr);
}

// Checks the owned text in label 2 and the amount against its cap in label 3. The amount changes
// colour when it is over the cap, not when it reaches it: 120 of 100 differs from 100 of 100.
TEST_F(ObtainGuideTest, OwnedAndCapTexts) {
    struct Case {
        int8_t type;
        AttributeValue owned, cap;
        std::string text2, text3;
    } cases[] = {
        {1, int32_t{120}, int32_t{100}, "Owned 120", ": [ff7843ff]120[-]/[E1D19BFF]100[-]"},
        {1, int32_t{100}, int32_t{100}, "Owned 100", ": [E1D19BFF]100[-]/[E1D19BFF]100[-]"},
        // The 32-bit value reads 0, so the 64-bit one shows.
        {1, int64_t{4294967296}, int32_t{100}, "Owned ",
         ": [ff7843ff]4294967296[-]/[E1D19BFF]100[-]"},
        // No cap attribute for the type: no second text; a 0 value shows the text value.
        {5, int32_t{0}, int32_t{0}, "Name Bob", ""},
        // No format for the type: both stay empty.
        {3, int32_t{7}, int32_t{9}, "", ""},
    };
    // Set on attribute 156, which type 5 reads. It shows as "Name Bob", while the other types
    // never touch it.
    state_.player->Set(156, std::string("Bob"));
    for (const auto& c : cases) {
        // Both attributes are written for each case, so no amount or cap of the case before can
        // show through.
        state_.player->Set(8, c.owned);
        state_.player->Set(60, c.cap);
        view_->SetData(consumabletest::Currency(c.type, 0), 0);
        EXPECT_EQ(Text(2), c.text2) << int(c.type);
        EXPECT_EQ(Text(3), c.text3) << int(c.type);
    }
}

// Groups stand in the order in which their type first appears, not in numeric order, and the
// sources inside a group keep their own order: 3, 1, 3, 2 becomes 3 with "ac", then 1, then 2.
TEST_F(ObtainGuideTest, SourcesGroupByKindInFirstSeenOrder) {
    auto groups =
        FindView::GroupByType({Source(3, "a"), Source(1, "b"), Source(3, "c"), Source(2, "d")});
    std::vector<std::string> seen;
    for (const auto& g : groups) {
        std::string names;
        for (const auto& f : g) names += *f->get_FindName();
        seen.push_back(std::to_string(g.front()->get_Type()) + ":" + names);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"3:ac", "1:b", "2:d"}));
}

// Six sources of type 1 and one of type 2 give two groups. The first has more sources than its
// four slots, so s4 and s5 find no place in it.
TEST_F(ObtainGuideTest, TheAnswerFillsPooledGroupsOfAtMostFourSources) {
    auto answer = std::make_shared<msg::QX8_FindAllResponse>();
    auto finds = std::make_shared<std::vector<std::shared_ptr<msg::QX8_FindResponse>>>();
    for (int i = 0; i < 6; ++i) finds->push_back(Source(1, "s" + std::to_string(i)));
    finds->push_back(Source(2, "other"));
    answer->set_Finds(finds);
    // The answer is given straight to the view; its way through the response parser is tested with
    // the real screen.
    view_->SetQXThriftData(answer);
    consumabletest::Frames(2);
    ASSERT_EQ(view_->items.size(), 2u);
    auto first = view_->items[0]->RefData();
    EXPECT_EQ(X::GetText(*first, 1), "kind 1");
    std::vector<bool> shown;
    for (int slot = 20; slot < 24; ++slot)
        shown.push_back(first->GetEngineElementSceneObject(slot)->activeSelf());
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(first->GetEngineElementSceneObject(10)->activeSelf());
    auto second = view_->items[1]->RefData();
    // The second group has one source, so slot 20 is shown and the slots after it must be switched
    // off.
    EXPECT_TRUE(second->GetEngineElementSceneObject(20)->activeSelf());
    EXPECT_FALSE(second->GetEngineElementSceneObject(21)->activeSelf());
    EXPECT_EQ(X::GetText(*second->GetEngineElement<FindItemView>(20)->RefData(), 1), "other");

    // A group goes back to the pool with its slots hidden, so its next use cannot show a source
    // from the last one.
    view_->items[0]->OnPoolPush();
    EXPECT_FALSE(first->GetEngineElementSceneObject(20)->activeSelf()) << "hidden when pooled";
}

// Adds a single source view to the guide's fixture, whose constants are needed here too, for
// instance the format behind "2/5".
class FindItemViewTest : public ObtainGuideTest {
  protected:
    void SetUp() override {
        ObtainGuideTest::SetUp();
        auto t = engine::Template::Parse(SourceJson("one"), "source");
        source_ = t->Instantiate(nullptr)->GetComponent<FindItemView>();
        // A fatal failure in SetUp() keeps the test body from running, so the tests can use
        // source_ without checking it again.
        ASSERT_TRUE(source_);
        table2_ = source_->RefData();
    }
    bool Shown(int id) { return table2_->GetEngineElementSceneObject(id)->activeSelf(); }
    // Labels 4 and 5 are checked by alpha, whereas marker 7 is switched on and off as an object.
    float Alpha(int id) { return X::GetAlpha(*table2_, id); }
    Ref<FindItemView> source_;
    Ref<IQXRefData> table2_;
};

// The marker depends on the bracket, not on the text inside it: "Market()" has an empty detail and
// still shows it.
TEST_F(FindItemViewTest, NameSplitsAtTheBracket) {
    struct Case {
        std::string findName, name, detail;
        bool marker;
    } cases[] = {{"Market(Daily)", "Market", "Daily", true},
                 {"Market", "Market", "", false},
                 {"Market()", "Market", "", true}};
    // One view serves all cases, so "Market" must also clear the detail and marker left by
    // "Market(Daily)".
    for (const auto& c : cases) {
        source_->SetQXThriftData(Source(1, c.findName));
        EXPECT_EQ(X::GetText(*table2_, 1), c.name) << c.findName;
        EXPECT_EQ(X::GetText(*table2_, 6), c.detail) << c.findName;
        EXPECT_EQ(Shown(7), c.marker) << c.findName;
    }
}

// Label 5 shows the reason a source is closed, unless the name carries a detail. Label 4 shows the
// count and is hidden when the maximum is 0.
TEST_F(FindItemViewTest, ClosedSourcesAndCounts) {
    auto closed = Source(1, "Arena", false);
    closed->set_NotOpenMsg("Level 30");
    closed->set_MaxNum(0);
    source_->SetQXThriftData(closed);
    EXPECT_EQ(X::GetText(*table2_, 5), "Level 30");
    EXPECT_EQ(Alpha(5), 1.0f);
    EXPECT_EQ(Alpha(4), 0.0f);

    // Closed with a message as before, but the "(Hard)" detail now hides label 5, and a maximum of
    // 5 brings the count back.
    auto detailed = Source(1, "Arena(Hard)", false);
    detailed->set_NotOpenMsg("Level 30");
    detailed->set_Num(2);
    detailed->set_MaxNum(5);
    source_->SetQXThriftData(detailed);
    EXPECT_EQ(Alpha(5), 0.0f) << "the detail takes the place of the message";
    EXPECT_EQ(Alpha(4), 1.0f);
    EXPECT_EQ(X::GetText(*table2_, 4), "2/5");

    // Without a message or a detail, an open source leaves label 5 hidden.
    source_->SetQXThriftData(Source(1, "Shop", true));
    EXPECT_EQ(Alpha(5), 0.0f);
}

// Records the presses a goto list asks for.
struct Presses : IGotoGuide {
    std::vector<int32_t> ids;
    bool PressFunction(int32_t guideId) override {
        ids.push_back(guideId);
        return true;
    }
};

TEST_F(FindItemViewTest, AnOpenSourceGoesAClosedOneOnlyShowsAMessage) {
    auto presses = std::make_shared<Presses>();
    QXServices::Instance().Regist<IGotoGuide>(presses);
    for (bool open : {true, false}) {
        auto source = Source(1, "Arena", open);
        // The two sources carry different ids, so the recorded list tells which of them was
        // followed: 5 from the open one, never 6.
        source->set_Find(open ? R"({"Items":[{"Guid":5}]})" : R"({"Items":[{"Guid":6}]})");
        source_->SetQXThriftData(source);
        source_->OnFunction(1);
    }
    EXPECT_EQ(presses->ids, (std::vector<int32_t>{5}));
    // Exactly one dialog after two taps: the closed source raised its message and the open one
    // raised none.
    ASSERT_EQ(DialogMgr::Instance().Items().size(), 1u);
    const auto& item = DialogMgr::Instance().Items().back();
    EXPECT_EQ(item->componentId, 50002002);
    EXPECT_EQ(item->priority, 60);
    // Takes the recorder out of the global services, so later tests do not press through it.
    QXServices::Instance().Regist<IGotoGuide>(nullptr);
}

// Runs without the fixture, since both builders need nothing but constants. The soul's id is its
// icon id less 90000, so 90123 gives 123, while the icon keeps the full number.
TEST(ObtainGuideOpeners, SoulAndCurrencyResources) {
    consumabletest::Constants constants;
    constants.texts = {{2011, "Soul"}};
    constants.textMaps = {{100044, {{7, "Food"}}}};
    constants.intMaps = {{100043, {{7, 77}}}};
    constants.Install();
    auto soul = FindView::SoulResource(90123);
    EXPECT_EQ(soul->get_Resource_id(), 123);
    EXPECT_EQ(soul->get_Resource(), "Soul");
    EXPECT_EQ(soul->get_Icon(), 90123);
    EXPECT_EQ(soul->get_ItemDetail()->get_SingleGoodsType(), 8);
    EXPECT_EQ(soul->get_ItemDetail()->get_ItemId(), 123);
    EXPECT_EQ(soul->get_ItemDetail()->get_IconID(), 90123);
    auto food = FindView::VirtualMoneyResource(7);
    EXPECT_EQ(food->get_Type(), 7);
    EXPECT_EQ(food->get_Resource_id(), 0);
    EXPECT_EQ(food->get_Icon(), 77);
    EXPECT_EQ(food->get_Resource(), "Food");
    // Type 9 is in neither map. The builder must still return a resource, because the result is
    // used without a check.
    EXPECT_EQ(FindView::VirtualMoneyResource(9)->get_Icon(), 0) << "missing entries give 0";
}

// The guide opened for a currency names it as the built content names it under the client's own
// resource codes: the money the HUD calls silver, and gold.
TEST(ObtainGuideContentTest, ACurrencysGuideNamesThatCurrency) {
    // Uses the content's own tables rather than typed-in constants, so a wrong mapping in the
    // content itself makes this fail.
    auto tables =
        nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift");
    auto versions = std::make_shared<nettest::TableVersions>(tables);
    // The provider must be set before Load(). The lambda holds a share of the versions, which
    // keeps them alive as long as it is installed.
    IVersionManager::SetProvider([versions] { return versions; });
    ConstDict::Instance().Load();
    EXPECT_EQ(FindView::VirtualMoneyResource(item::kResourceMoney)->get_Resource(), "Silver");
    EXPECT_EQ(FindView::VirtualMoneyResource(item::kResourceGold)->get_Resource(), "Gold");
    // The provider is global, so it is removed for the tests that follow.
    IVersionManager::SetProvider(nullptr);
}

}  // namespace
}  // namespace qx
