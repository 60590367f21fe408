// The frame's counters over hand-built element tables: the displays of attributes with a look of
// their own, the number animation, the id mapping, configuration from JSON, the "+" button, and
// the attribute-change row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Template.h"
#include "framework/MissingContent.h"
#include "framework/QXLoader.h"
#include "testing/LogCapture.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/QXTriggerTestSupport.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/ConsumableSeams.h"
#include "ui/toolkit/QXAttributeDiffItem.h"
#include "ui/toolkit/QXUIBackground.h"
#include "ui/toolkit/QXUIBackgroundCounters.h"
#include "ui/toolkit/item/ItemCellSeams.h"
#include "ui/toolkit/tests/QXAttributeTestSupport.h"
#include "ui/toolkit/tween/LabelAnimation.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Events.h"
#include "widgets/Sprite.h"
#include "widgets/SpriteAnimation.h"

namespace qx {
namespace {

using engine::Ref;
using toolkittest::Constants;
using toolkittest::ViewUnderTest;
using X = QXRefDataExtension;
using Item = QXPlayerAttributeItem;

// Table ids 1000 and up stand for attribute id - 1000; others are their own attribute.
struct OffsetIds : IItemCellPlayer {
    // For example 1008 becomes 8 and 1009 becomes 9, while 8 stays 8.
    int32_t GetAttributeType(int32_t id) override { return id >= 1000 ? id - 1000 : id; }
};

struct Shortcuts : IVirtualMoneyShortcut {
    std::vector<int32_t> asked;
    void OnAddVirtualMoney(int32_t attribute) override { asked.push_back(attribute); }
};

struct ImageRequests : IQXL {
    struct Request {
        int32_t id;
        QXLResType type;
        int32_t prority;
    };
    std::vector<Request> requests;
    // Records the request and does not call back, so the tests see what was asked for while no
    // image ever arrives.
    Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType type, engine::Vector3,
                             engine::Quaternion, engine::Transform*, Ref<engine::Object>, OnLoaded,
                             int32_t prority, bool, bool) override {
        requests.push_back({id, type, prority});
        return {};
    }
};

class CounterTest : public ::testing::Test {
  protected:
    static constexpr int32_t Silver = 8;
    void SetUp() override {
        // The unit step is 10000 with the text "K", so 120000 is shown as "12K" and 150000 as
        // "15K". Silver has icon 77 in the icon map, the number the icon tests look for.
        Constants()
            .Text(Item::PrivilegeOnText, "privileged{0}")
            .Text(Item::PrivilegeOffText, "plain{0}")
            .Text(QXAttributeDiffItem::RiseText, "up {0}")
            .Text(QXAttributeDiffItem::FallText, "down {0}")
            .TextMap(Utils::AttributeNames, {{Silver, "Silver"}})
            .TextMap(Utils::UnitTexts, {{10000, "K"}})
            .IntMap(Utils::UnitDecimals, {{10000, 1}})
            .IntMap(Item::IconMap, {{Silver, 77}})
            .Use();
        QXLoader::Loader() = loader_;
    }
    // Some tests register services of their own; clearing them here as well keeps, for example, an
    // id mapping from changing the attributes of the next test.
    void TearDown() override {
        QXServices::Instance().Regist<IItemCellPlayer>(nullptr);
        QXServices::Instance().Regist<IVirtualMoneyShortcut>(nullptr);
        QXLoader::Loader().reset();
        ConstDict::Instance().data = nullptr;
    }
    static std::string Text(ViewUnderTest<Item>& row, int id) {
        return X::GetText(row.table(), id);
    }
    // A missing element counts as not shown, the same as an inactive one.
    static bool Shown(ViewUnderTest<Item>& row, int id) {
        auto go = row.table().GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    }
    // Configures a row as server data would. A maximum of 0 means none, and the field is then left
    // unset. The record is a local, so its address is good only for the length of the SetConfigure
    // call.
    static void Configure(Item& item, int32_t attribute, int32_t maxAttribute = 0) {
        com::tolvo::messages::QXPlayerAttribute record;
        record.set_AttributeId(attribute);
        if (maxAttribute != 0) record.set_MaxAttributeId(maxAttribute);
        item.SetConfigure(&record);
    }

    testing::StateFakes state_;
    std::shared_ptr<ImageRequests> loader_ = std::make_shared<ImageRequests>();
};

TEST_F(CounterTest, NumberAnimationRunsOnlyWhenNoChangeIsFlashed) {
    ViewUnderTest<Item> row;
    row.Label(1);
    row.Label(Item::FlashLabel);
    // A hidden animated label takes each new value at once.
    auto animated = row.Object(Item::NumberAnim);
    // Inactive on purpose: the animated label then takes its value directly and the test needs no
    // frames.
    animated->SetActive(false);
    auto anim = animated->AddComponent<LabelAnimation>();
    anim->mLabel = animated->AddComponent<widgets::Label>();
    state_.player->Set(Silver, int64_t{1000});
    Configure(row.view(), Silver);
    EXPECT_EQ(anim->mLabel->text(), "1000");
    // A rise from 1000 to 1200 is flashed as "+200", and the animated label is left at the old
    // number.
    state_.player->Set(Silver, int64_t{1200});
    EXPECT_EQ(Text(row, Item::FlashLabel), "+200");
    EXPECT_EQ(anim->mLabel->text(), "1000");
    // Blanks the label before the same value is set again. There is no difference to flash this
    // time, so the number goes to the animated label, and seeing "1200" shows that it was written
    // anew.
    anim->mLabel->set_text("");
    state_.player->Set(Silver, int64_t{1200});
    EXPECT_EQ(anim->mLabel->text(), "1200");
    EXPECT_EQ(Text(row, 1), "1200");
}

TEST_F(CounterTest, RecordIdsAreMappedToAttributesAndTheIconShowsInBothElements) {
    // Registered before Configure, since that is where the ids are translated.
    QXServices::Instance().Regist<IItemCellPlayer>(std::make_shared<OffsetIds>());
    ViewUnderTest<Item> row;
    row.Label(1);
    auto icon = row.Sprite(Item::IconSprite);
    row.Add<widgets::Texture>(Item::HalfImage);
    state_.player->Set(Silver, int64_t{5});
    state_.player->Set(9, int64_t{50});
    Configure(row.view(), 1000 + Silver, 1009);
    EXPECT_EQ(row.view().attribute, Silver);
    EXPECT_EQ(row.view().maxAttribute, 9);
    // The row must listen on the translated id 8. Listening on 1008 would miss each update, as the
    // player state is keyed by attribute.
    EXPECT_EQ(state_.player->ListenerCount(Silver), 1u);
    EXPECT_EQ(icon->spriteName(), "77");
    // The sprite takes 77 as its name straight away, while the half image has to be loaded, so
    // there is one request and not two.
    ASSERT_EQ(loader_->requests.size(), 1u);
    EXPECT_EQ(loader_->requests[0].id, 77);
    EXPECT_EQ(loader_->requests[0].type, QXLResType::TextureRoleHalfImage);
    EXPECT_EQ(loader_->requests[0].prority, Item::ImagePrority);
}

// A row whose look has the icon sprite and no half image (the main city's counters) shows the
// icon and asks for nothing it lacks.
TEST_F(CounterTest, TheIconGoesOnlyToTheElementsTheRowHas) {
    ViewUnderTest<Item> row;
    row.Label(1);
    auto icon = row.Sprite(Item::IconSprite);
    state_.player->Set(Silver, int64_t{5});
    // The missing-content report is shared by the process, so it is compared with its state before
    // the call and not with empty.
    const auto before = MissingContent();
    Configure(row.view(), Silver);
    EXPECT_EQ(icon->spriteName(), "77");
    EXPECT_TRUE(loader_->requests.empty());
    EXPECT_EQ(MissingContent(), before);
}

TEST_F(CounterTest, ConfigurationFromJsonText) {
    struct Case {
        const char* text;
        int32_t attribute;
        int32_t maxAttribute;
        bool logged;
    };
    // Either spelling of the first letter is read, and a field the row does not use, such as
    // templateId, is no error. Bad syntax, a missing attribute id or a top level that is not an
    // object leaves both ids at 0 and is logged. 4294967304 is 2^32 + 8 and would turn into 8 if
    // it were cut to 32 bits. -2147483649 is one below the smallest value, and it makes the whole
    // record fail, though its attribute id is good. 2147483647 is the largest value and passes.
    const Case cases[] = {
        {R"({"attributeId": 8, "maxAttributeId": 13, "templateId": 101})", 8, 13, false},
        {R"({"AttributeId": 9})", 9, 0, false},
        {R"({"attributeId": )", 0, 0, true},
        {R"({"maxAttributeId": 13})", 0, 0, true},
        {R"([8])", 0, 0, true},
        // Numbers that are no 32-bit integer are refused, never converted.
        {R"({"attributeId": 3e9})", 0, 0, true},
        {R"({"attributeId": 6e23})", 0, 0, true},
        {R"({"attributeId": 4294967304})", 0, 0, true},
        {R"({"attributeId": 8.5})", 0, 0, true},
        {R"({"attributeId": 8, "maxAttributeId": -2147483649})", 0, 0, true},
        {R"({"attributeId": 2147483647})", 2147483647, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ViewUnderTest<Item> row;
        testing::LogCapture log;
        row.view().SetConfigure(std::string(c.text));
        EXPECT_EQ(row.view().attribute, c.attribute);
        EXPECT_EQ(row.view().maxAttribute, c.maxAttribute);
        EXPECT_EQ(!log.Messages().empty(), c.logged);
        // An accepted record must also start the listening, not merely fill in the ids.
        if (c.attribute != 0) {
            EXPECT_EQ(state_.player->ListenerCount(c.attribute), 1u);
        }
    }
}

TEST_F(CounterTest, PlusButtonAsksForTheShownCurrency) {
    auto shortcuts = std::make_shared<Shortcuts>();
    ViewUnderTest<Item> row;
    Configure(row.view(), Silver);
    // The first press comes with no shortcut service registered and must do nothing. Only the
    // second reaches the service, so one entry is expected: the first is not kept for later.
    row.view().OnFunction();
    QXServices::Instance().Regist<IVirtualMoneyShortcut>(shortcuts);
    row.view().OnFunction();
    EXPECT_EQ(shortcuts->asked, (std::vector<int32_t>{Silver}));
}

TEST_F(CounterTest, PlayerIconFollowsThePlayerType) {
    // Both player types must give the same request. The loader is shared by the two rounds, so its
    // list is emptied at the start of each.
    for (int32_t playerType : {1, 2}) {
        SCOPED_TRACE(playerType);
        loader_->requests.clear();
        ViewUnderTest<Item> row;
        row.Sprite(Item::IconSprite);
        row.Add<widgets::Texture>(Item::HalfImage);
        row.Label(1);
        row.view().playerType = playerType;
        state_.player->Set(Item::IconAttribute, int32_t{3005});
        Configure(row.view(), Item::IconAttribute);
        ASSERT_EQ(loader_->requests.size(), 1u);
        // The id is the player's value itself, 3005, and is not looked up in the icon map as a
        // currency's icon is.
        EXPECT_EQ(loader_->requests[0].id, 3005);
        EXPECT_EQ(loader_->requests[0].type, QXLResType::TextureRoleHalfImage);
        // The icon is no counter.
        EXPECT_EQ(Text(row, 1), "");
        EXPECT_EQ(row.view().curVal, 0);
    }
}

TEST_F(CounterTest, PrivilegeMarks) {
    struct Case {
        int32_t p;
        bool first;
        bool second;
        const char* text;
    };
    // The marks add up: 2 shows both, 1 only the first and 0 none. The text knows just two forms,
    // so 1 and 2 read the same. The {0} in the constants is filled with nothing here, which leaves
    // the bare word.
    for (const Case& c : {Case{2, true, true, "privileged"}, Case{1, true, false, "privileged"},
                          Case{0, false, false, "plain"}}) {
        SCOPED_TRACE(c.p);
        ViewUnderTest<Item> row;
        row.Label(1);
        row.Object(Item::PrivilegeMark);
        row.Object(Item::SecondPrivilegeMark);
        state_.player->Set(Item::PrivilegeAttribute, c.p);
        Configure(row.view(), Item::PrivilegeAttribute);
        EXPECT_EQ(Shown(row, Item::PrivilegeMark), c.first);
        EXPECT_EQ(Shown(row, Item::SecondPrivilegeMark), c.second);
        EXPECT_EQ(Text(row, 1), c.text);
    }
}

TEST_F(CounterTest, IdSpritesAndTitleMapShowTheirSprites) {
    struct Case {
        int32_t attribute;
        int element;
    };
    for (const Case& c : {Case{Item::QihuIconAttribute, Item::QihuSprite},
                          Case{Item::QqIconAttribute, Item::QqSprite},
                          Case{Item::QqTileAttribute, Item::QqTileSprite}}) {
        SCOPED_TRACE(c.attribute);
        ViewUnderTest<Item> row;
        auto sprite = row.Sprite(c.element);
        row.Label(1);
        // The value is set before the row is configured, so the sprite must be filled from the
        // current state without waiting for a change.
        state_.player->Set(c.attribute, int32_t{42});
        Configure(row.view(), c.attribute);
        EXPECT_EQ(sprite->spriteName(), "42");
        // The row has a label, and it must stay empty: these values are sprite names, not amounts
        // to print.
        EXPECT_EQ(Text(row, 1), "");
    }
    ViewUnderTest<Item> row;
    auto a = row.Sprite(30);
    auto b = row.Sprite(31);
    Configure(row.view(), Item::TitleMapAttribute);
    // Each key is an element id and each value the sprite name for it, so {30, 501} puts "501" on
    // element 30. The map arrives after Configure and so comes through the listener.
    state_.player->Set(Item::TitleMapAttribute, std::map<int32_t, int32_t>{{30, 501}, {31, 502}});
    EXPECT_EQ(a->spriteName(), "501");
    EXPECT_EQ(b->spriteName(), "502");
    // A map on any other row shows nothing.
    ViewUnderTest<Item> other;
    auto c = other.Sprite(30);
    Configure(other.view(), Silver);
    state_.player->Set(Silver, std::map<int32_t, int32_t>{{30, 503}});
    EXPECT_EQ(c->spriteName(), "");
}

// The tile and the title sprites animate the frames named after their value; the id icons do
// not, even when their sprite carries an animation.
TEST_F(CounterTest, TileAndTitleSpritesAnimateTheFramesOfTheirValue) {
    auto atlasObject = engine::GameObject::Create("Titles");
    auto atlas = atlasObject->AddComponent<widgets::Atlas>();
    // The names are out of order, and "420" shares the start "42" with the frames of value 42. The
    // expected lists show that frames are chosen by that start and then sorted by character code,
    // where '0' comes before '_'; so "420" is first.
    atlas->sprites = {{"42_1", 4, 4},  {"42_0", 4, 4},  {"7_0", 2, 2}, {"501_0", 5, 5},
                      {"501_1", 5, 5}, {"502_0", 6, 6}, {"420", 1, 1}};
    auto animated = [&](Ref<widgets::Sprite> sprite) {
        // The atlas is put on the sprite before the animation is added, because the frames are
        // picked from the sprite's atlas.
        sprite->set_atlas(atlas);
        return sprite->gameObject().AddComponent<widgets::SpriteAnimation>();
    };
    struct Case {
        int32_t attribute;
        int element;
        std::vector<std::string> frames;
    };
    for (const Case& c : {Case{Item::QqTileAttribute, Item::QqTileSprite, {"420", "42_0", "42_1"}},
                          Case{Item::QihuIconAttribute, Item::QihuSprite, {}}}) {
        SCOPED_TRACE(c.attribute);
        ViewUnderTest<Item> row;
        auto sprite = row.Sprite(c.element);
        auto anim = animated(sprite);
        state_.player->Set(c.attribute, int32_t{42});
        Configure(row.view(), c.attribute);
        EXPECT_EQ(anim->frames(), c.frames);
        // An animated sprite shows the first of its frames, here "420". Without frames the plain
        // value "42" is the name, even though the atlas has no such entry.
        EXPECT_EQ(sprite->spriteName(), c.frames.empty() ? "42" : c.frames.front());
    }
    ViewUnderTest<Item> row;
    auto a = animated(row.Sprite(30));
    auto b = animated(row.Sprite(31));
    Configure(row.view(), Item::TitleMapAttribute);
    state_.player->Set(Item::TitleMapAttribute, std::map<int32_t, int32_t>{{30, 501}, {31, 7}});
    EXPECT_EQ(a->frames(), (std::vector<std::string>{"501_0", "501_1"}));
    EXPECT_EQ(b->frames(), (std::vector<std::string>{"7_0"}));
    // The second map has only element 30. Its animation must drop the frames of 501 and collect
    // those of 502, not add them to the old list.
    state_.player->Set(Item::TitleMapAttribute, std::map<int32_t, int32_t>{{30, 502}});
    EXPECT_EQ(a->frames(), (std::vector<std::string>{"502_0"})) << "a new title, new frames";
    engine::DestroyImmediate(atlasObject);
}

TEST_F(CounterTest, HourlyProductionText) {
    ViewUnderTest<Item> row;
    auto label = row.Label(1);
    int changes = 0;
    row.view().OnChange = [&](Item&) { ++changes; };
    constexpr int32_t MoneyHour = 159;
    Configure(row.view(), MoneyHour);
    // Red is set so that the change to white can be seen: the colours now come from the tags
    // inside the text.
    label->set_color({1, 0, 0, 1});
    // The text is split at the bracket: the amount goes into its own colour tag and the rest
    // follows in green. No change is reported for the first text.
    state_.player->Set(MoneyHour, std::string("12345(+5%)"));
    EXPECT_EQ(label->text(), "[6AA5BB]12345[-][00FF00](+5%)");
    EXPECT_EQ(label->color(), (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(changes, 0);
    // The three escaped bytes are one UTF-8 character, and the text is cut where it begins, so
    // "more)" is dropped along with the closing bracket. The amount is long enough to be shortened
    // to "15K".
    state_.player->Set(MoneyHour, std::string("150000(+6%\xE3\x80\x82"
                                              "more)"));
    EXPECT_EQ(label->text(), "[6AA5BB]15K[-][00FF00](+6%");
    EXPECT_EQ(changes, 1);
    // This text differs from the last one only after the cut, so what is shown stays the same and
    // OnChange is not called again.
    state_.player->Set(MoneyHour, std::string("150000(+6%\xE3\x80\x82"
                                              "other)"));
    EXPECT_EQ(changes, 1);
    // Without a bracket the text is left as it was.
    state_.player->Set(MoneyHour, std::string("none"));
    EXPECT_EQ(label->text(), "[6AA5BB]15K[-][00FF00](+6%");
    // Other attributes show their text as it comes.
    ViewUnderTest<Item> plain;
    Configure(plain.view(), 300);
    plain.Label(1);
    state_.player->Set(300, std::string("a(b)"));
    EXPECT_EQ(X::GetText(plain.table(), 1), "a(b)");
}

TEST_F(CounterTest, AttributeDiffRow) {
    struct Case {
        int32_t oldVal;
        int32_t newVal;
        const char* oldText;
        const char* newText;
    };
    // The third label shows the new value, not the difference, and the direction only picks the
    // wording. Equal values count as a rise, so 100 to 100 reads "up 100". Large values are
    // shortened, as in "up 12K".
    for (const Case& c : {Case{100, 80, "100", "down 80"}, Case{100, 100, "100", "up 100"},
                          Case{100, 120000, "100", "up 12K"}}) {
        SCOPED_TRACE(c.newVal);
        ViewUnderTest<QXAttributeDiffItem> row;
        for (int id : {1, 2, 3}) row.Label(id);
        row.view().SetData(Silver, c.oldVal, c.newVal);
        EXPECT_EQ(X::GetText(row.table(), 1), "Silver");
        EXPECT_EQ(X::GetText(row.table(), 2), c.oldText);
        EXPECT_EQ(X::GetText(row.table(), 3), c.newText);
    }
    ViewUnderTest<QXAttributeDiffItem> row;
    for (int id : {1, 2, 3}) row.Label(id);
    // The overload for ready texts writes the three strings as they are, with no name lookup and
    // no rise or fall wording.
    row.view().SetData(std::string("Speed"), std::string("1"), std::string("2"));
    EXPECT_EQ(X::GetText(row.table(), 1), "Speed");
    EXPECT_EQ(X::GetText(row.table(), 2), "1");
    EXPECT_EQ(X::GetText(row.table(), 3), "2");
}

TEST_F(CounterTest, TheFramesRightCountersCarryAPlusButton) {
    // The component types must be known before the template is parsed and instantiated; otherwise
    // the frame lookup below would have nothing to find.
    RegisterUIComponents();
    auto shortcuts = std::make_shared<Shortcuts>();
    QXServices::Instance().Regist<IVirtualMoneyShortcut>(shortcuts);
    test::UIScene scene;
    auto go = engine::Template::Parse(uitest::ContentTemplate(3001), "3001")
                  ->Instantiate(&scene.root->transform());
    sceneviewer::ProcessLayer(go->transform(), test::UIScene::kUI, nullptr);
    auto frame = go->GetComponent<QXUIBackground>();
    ASSERT_TRUE(frame);
    auto record = std::make_shared<com::tolvo::messages::QXUIBackgroundData>(68020);
    auto list =
        std::make_shared<std::vector<std::shared_ptr<com::tolvo::messages::QXPlayerAttribute>>>();
    auto silver = std::make_shared<com::tolvo::messages::QXPlayerAttribute>();
    silver->set_AttributeId(Silver);
    list->push_back(silver);
    record->set_RightAttributes(list);
    // The frame makes one counter for each record in the right-hand list. The "(Clone)" in the
    // click path is such a counter, so the click has a target only after this call.
    frame->SetBackgroundData(record);
    auto touch = widgets::SimulatedInput::Click(
        "UIRoot/WindowFrame/Content/RightBar/RightCounter(Clone)/Plus");
    // If something lies over the button, the message names what took the click.
    ASSERT_TRUE(touch) << touch.blockedBy;
    EXPECT_EQ(shortcuts->asked, (std::vector<int32_t>{Silver}));
    // Destroyed while the scene it hangs under still exists, as the scene is a local of this test.
    engine::DestroyImmediate(engine::Ref<engine::Object>(go));
}

}  // namespace
}  // namespace qx
