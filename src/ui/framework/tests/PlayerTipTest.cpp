// The player tips over templates built in code: award cells served by the loader, attribute and
// goto rows copied from the row template, constants of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentTypes.h"
#include "protocol/PlayerUpgradeHintListResponse.h"
#include "protocol/QX8_playerUpdateNotify.h"
#include "protocol/QX8_playerUpdateNotifyResponse.h"
#include "ui/framework/PlayerTip.h"
#include "ui/framework/TipDialogSupport.h"
#include "ui/framework/tests/GotoFakes.h"
#include "ui/framework/tests/TipTestSupport.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx {
namespace {

using namespace tiptest;
namespace msg = com::tolvo::messages;

// Serves the tests that need a single dialog through the shared tip member. Tests that loop over
// cases build a TipTemplate for each one instead, so that no labels, rows or playing groups carry
// over from the case before.
struct PlayerTipTest : ::testing::Test {
    std::shared_ptr<TipLoader> loader = std::make_shared<TipLoader>();
    std::shared_ptr<gototest::Stack> stack = std::make_shared<gototest::Stack>();
    TipTemplate tip;

    // A row template under id whose own table holds labels at `labels` (authored, so copies
    // carry them).
    static GameObject& RowTemplate(TipTemplate& t, int id, std::vector<int> labels) {
        auto row = t.Child(id);
        auto own = row->AddComponent<QXRefData>();
        for (int l : labels) {
            auto label = GameObject::Create("l" + std::to_string(l));
            label->transform().SetParent(&row->transform(), false);
            label->AddComponent<widgets::Label>();
            // Files the label under its number in the row's own table, where RowText looks it up.
            // A label that was merely a child would not be found by number.
            own->AddItem<GameObject>(l, Ref<engine::Transform>(&label->transform()));
        }
        // The template itself is inactive, so Rows, which skips inactive children, does not take
        // it for a filled row.
        row->SetActive(false);
        return *row;
    }
    template <class R>
    static std::string RowText(const Ref<R>& row, int id) {
        auto l = row->RefData()->template GetEngineElement<widgets::Label>(id, false);
        return l ? l->text() : "<none>";
    }

    void SetUp() override {
        QXLoader::Loader() = loader;
        QXServices::Instance().Regist<IGotoSceneStack>(stack);
        // Each request for the award cell builds a fresh object, so cells never share state. The
        // reference table is added before the cell component.
        loader->templates[ItemData6::TemplateId] = [] {
            auto go = GameObject::Create("Cell");
            go->AddComponent<QXRefData>();
            go->AddComponent<ItemData6>();
            return go;
        };
        // The attribute names end in a space because the value follows them directly: "Attack "
        // and 100 become "Attack 100". The level format turns 10 into "Prestige 10".
        Constants()
            .Text(PlayerPrestigeTip::kLevelFormat, "Prestige {0}")
            .TextMap(Utils::AttributeNames, {{1, "Attack "}, {2, "Defence "}})
            .Use();
    }
    void TearDown() override { QXLoader::Loader().reset(); }

    // Wraps a view's input as the dialog item it expects: a protocol record in data, or loose
    // values in extra for the tips that take no record.
    static QXDialogItemPtr Item(std::shared_ptr<thrift::Record> data,
                                std::vector<std::any> extra = {}) {
        auto item = std::make_shared<QXDialogItem>();
        item->data = std::move(data);
        item->extra = std::move(extra);
        return item;
    }
    // Collects the active children that carry the component, in sibling order, so an index in the
    // result is the row's position on screen. A parent id that is not in the table gives an empty
    // list.
    template <class R>
    std::vector<Ref<R>> Rows(int parent) const {
        std::vector<Ref<R>> rows;
        auto t = tip.table->GetEngineElementTransform(parent);
        for (int i = 0; t && i < t->childCount(); ++i) {
            auto& child = t->GetChild(i)->gameObject();
            if (auto r = child.GetComponent<R>(); r && child.activeSelf()) rows.push_back(r);
        }
        return rows;
    }
};

// ---- level-up

TEST_F(PlayerTipTest, LevelUpPlaysTheGroupsOfItsKindAndShowsOnlyWholeClanLines) {
    struct Case {
        std::shared_ptr<std::vector<std::string>> info;
        int open, close;
        std::vector<float> alphas;  // rows 10, 20, 30
    };
    // The clan info picks the pair of groups: 102 and 103 without it, 100 and 101 with it. A line
    // is shown when it splits at '#', so "Clan#Wolves" puts "Clan" in label 10 and "Wolves" in
    // label 11. "no mark" has no second half, and its row stays hidden.
    const std::vector<Case> cases = {
        {nullptr, 102, 103, {0, 0, 0}},
        {std::make_shared<std::vector<std::string>>(
             std::vector<std::string>{"Clan#Wolves", "no mark", "Rank#3"}),
         100,
         101,
         {1, 0, 1}},
    };
    for (const auto& c : cases) {
        TipTemplate t;
        for (int id : {100, 101, 102, 103}) t.Group(id);
        t.Label(1);
        t.Widget(2);
        for (int e : {10, 20, 30}) {
            t.Label(e, "-");
            t.Label(e + 1, "-");
        }
        auto close = t.Group(90);
        auto view = t.Wake<PlayerLevelUpView>();
        view->closeAnim = close;
        SCOPED_TRACE(c.open);
        // The rows must be transparent as soon as the view wakes, before any data arrives, or the
        // placeholder texts would show for a moment.
        for (int e : {10, 20, 30}) EXPECT_EQ(t.Alpha(e), 0) << e;
        auto record = std::make_shared<msg::PlayerUpgradeHintListResponse>();
        record->set_New_level(42);
        if (c.info) record->set_ClanFingInfo(c.info);
        view->SetData(Item(record));
        EXPECT_TRUE(t.Playing(c.open));
        // Checks the opening group of the other kind, so that starting both would fail.
        EXPECT_FALSE(t.Playing(c.open == 100 ? 102 : 100));
        EXPECT_EQ(t.Text(1), "42");
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(t.Alpha(10 + 10 * i), c.alphas[i]) << i;
        if (c.info) {
            EXPECT_EQ(t.Text(10), "Clan");
            EXPECT_EQ(t.Text(11), "Wolves");
            // The broken line leaves its label untouched but still uses up its position: "Rank#3"
            // is third in the list and lands in row 30, not in the gap at 20.
            EXPECT_EQ(t.Text(21), "-");
            EXPECT_EQ(t.Text(31), "3");
        }
        // Closing takes two steps. OnClose starts the view's own closing group at once, and the
        // dialog's closeAnim follows by itself after a delay that 0.6 seconds is enough to cover.
        view->OnClose();
        EXPECT_TRUE(t.Playing(c.close));
        EXPECT_FALSE(close->IsPlaying()) << "the dialog closes after its own group";
        Seconds(0.6);
        EXPECT_TRUE(close->IsPlaying());
    }
}

TEST_F(PlayerTipTest, LevelUpAwardsBecomeCellsInOrder) {
    tip.Widget(PlayerLevelUpView::kAwards);
    auto view = tip.Wake<PlayerLevelUpView>();
    auto awards = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
    for (int8_t type : {3, 5}) awards->push_back(std::make_shared<msg::QX8_ResourceResponse>(type));
    auto record = std::make_shared<msg::PlayerUpgradeHintListResponse>();
    record->set_AwardResourceList(awards);
    view->SetData(Item(record));
    auto cells = Rows<ItemData6>(PlayerLevelUpView::kAwards);
    ASSERT_EQ(cells.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Compares pointers, so each cell has to show the very record from the list, in list
        // order.
        EXPECT_EQ(cells[i]->Response(), (*awards)[i]);
        EXPECT_EQ(cells[i]->Scale(), 1.0f);
    }
    EXPECT_EQ(loader->Count(ItemData6::TemplateId, QXLResType::TemplateUIComponent), 2);
}

// ---- prestige

using Attributes = PlayerPrestigeTip::Attributes;
// Builds the nested map a prestige tip takes, one shared attribute table for each level. The list
// is taken by value so that its tables can be moved out instead of copied.
PlayerPrestigeTip::PrestigeMap Prestige(std::vector<std::pair<int32_t, Attributes>> levels) {
    auto map = std::make_shared<OrderedMap<int32_t, std::shared_ptr<Attributes>>>();
    for (auto& [level, attributes] : levels)
        map->insert_or_assign(level, std::make_shared<Attributes>(std::move(attributes)));
    return map;
}

TEST_F(PlayerTipTest, PrestigeShowsThisLevelBesideTheNext) {
    struct Row {
        std::string current, next;
    };
    struct Case {
        std::string name;
        PlayerPrestigeTip::PrestigeMap map;
        std::string label1, label5;
        std::vector<Row> rows;
    };
    // Key 50 carries the level number and makes no row of its own. With {50, 10} the next title is
    // 10 + 1, "Prestige 11", even when the map has no level 11, and the second column is then
    // empty. Keys 60 to 62 add no rows either. A table without key 50 leaves both titles as they
    // were and fills the second column.
    const std::vector<Case> cases = {
        {"both levels",
         Prestige({{10, {{50, 10}, {1, 100}, {2, 50}}}, {11, {{50, 11}, {1, 120}, {2, 60}}}}),
         "Prestige 10",
         "Prestige 11",
         {{"Attack 100", "Attack 120"}, {"Defence 50", "Defence 60"}}},
        {"current alone",
         Prestige({{10, {{50, 10}, {1, 100}, {60, 7}, {61, 8}, {62, 9}}}}),
         "Prestige 10",
         "Prestige 11",
         {{"Attack 100", ""}}},
        {"no level key", Prestige({{3, {{2, 5}}}}), "template", "template", {{"", "Defence 5"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TipTemplate t;
        t.Label(PlayerPrestigeTip::kCurrentLevel, "template");
        t.Label(PlayerPrestigeTip::kNextLevel, "template");
        t.Widget(PlayerPrestigeTip::kRows);
        // Label 2 of a row takes the current level's text and label 3 the next level's.
        RowTemplate(t, PlayerPrestigeTip::kRowTemplate, {2, 3}).AddComponent<AttributeItem>();
        auto view = t.Wake<PlayerPrestigeTip>();
        // An unrelated string comes before the map, so the view has to pick the map by its type
        // and not by taking the first extra.
        view->SetData(Item(nullptr, {std::string("other"), c.map}));
        EXPECT_EQ(t.Text(PlayerPrestigeTip::kCurrentLevel), c.label1);
        EXPECT_EQ(t.Text(PlayerPrestigeTip::kNextLevel), c.label5);
        std::vector<Ref<AttributeItem>> rows;
        // The view's list may hold empty or inactive entries, so just the rows a player would see
        // are compared.
        for (const auto& r : view->attributeItems)
            if (r && r->gameObject().activeSelf()) rows.push_back(r);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(RowText(rows[i], 2), c.rows[i].current) << i;
            EXPECT_EQ(RowText(rows[i], 3), c.rows[i].next) << i;
        }
    }
}

TEST_F(PlayerTipTest, PrestigeWithoutAMapFillsNothing) {
    tip.Label(PlayerPrestigeTip::kCurrentLevel, "template");
    auto view = tip.Wake<PlayerPrestigeTip>();
    // The extra has the right type but is a null pointer, so finding the map is not enough: the
    // view must also test it before reading. Titles and rows stay as they were.
    view->SetData(Item(nullptr, {PlayerPrestigeTip::PrestigeMap()}));
    EXPECT_EQ(tip.Text(PlayerPrestigeTip::kCurrentLevel), "template");
    EXPECT_TRUE(view->attributeItems.empty());
}

// ---- character upgrade

TEST_F(PlayerTipTest, UpgradeRowsCloseTheDialogWhenPressed) {
    tip.Label(CharaterUpgradeTip::kTips);
    tip.Widget(CharaterUpgradeTip::kRows);
    // The rows are copies of this template, so the label and the ActionGotoItem put on it here
    // turn up in each of them.
    RowTemplate(tip, CharaterUpgradeTip::kRowTemplate, {2}).AddComponent<ActionGotoItem>();
    auto close = tip.Group(90);
    auto view = tip.Wake<CharaterUpgradeTip>();
    view->closeAnim = close;
    auto record = std::make_shared<msg::QX8_playerUpdateNotifyResponse>(int8_t{1});
    record->set_TipsText("Grow stronger");
    auto entries = std::make_shared<std::vector<std::shared_ptr<msg::QX8_playerUpdateNotify>>>();
    for (int i = 0; i < 2; ++i) {
        auto e = std::make_shared<msg::QX8_playerUpdateNotify>();
        e->set_Describe("way " + std::to_string(i));
        // The quest target is JSON text, and its sid is the scene the press must lead to: 61001
        // turns up in the stack's loads at the end.
        e->set_QuestTarget(R"({"Items":[{"sid":61001}]})");
        entries->push_back(e);
    }
    record->set_PlayerUpdateNotifyList(entries);
    view->SetData(Item(record));
    EXPECT_EQ(tip.Text(CharaterUpgradeTip::kTips), "Grow stronger");
    auto rows = Rows<ActionGotoItem>(CharaterUpgradeTip::kRows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->Response, (*entries)[0]);
    EXPECT_EQ(rows[1]->Response, (*entries)[1]);
    EXPECT_EQ(RowText(rows[1], 2), "way 1");
    // The second row is pressed, not the first, so a row that does not know its own dialog would
    // show up. One press both starts the closing group and loads the scene.
    rows[1]->OnFunction();
    EXPECT_TRUE(close->IsPlaying());
    EXPECT_EQ(stack->loads, std::vector<int32_t>{61001}) << "then the row leads on";
}

}  // namespace
}  // namespace qx
