// Profile cards and portraits drawn from another player's attribute list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/EnterPlayerInfo.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/tests/QXAttributeTestSupport.h"
#include "ui/toolkit/tests/QXRoleTestSupport.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"

namespace qx {
namespace {

using engine::Ref;
using toolkittest::Constants;
using toolkittest::ViewUnderTest;
namespace msg = com::tolvo::messages;

// Fills the 32-bit value alone. Which of the three value fields is set matters: the first layout
// takes a gem from here and ignores the same gem given through Long.
std::shared_ptr<msg::UpdatePlayerAttributeResponse> Int(int16_t id, int32_t v) {
    auto a = std::make_shared<msg::UpdatePlayerAttributeResponse>();
    a->set_Attribute_id(id);
    a->set_Attribute_value(v);
    return a;
}

// Fills the text alone, the form in which the second layout takes a player's name.
std::shared_ptr<msg::UpdatePlayerAttributeResponse> Text(int16_t id, const std::string& v) {
    auto a = std::make_shared<msg::UpdatePlayerAttributeResponse>();
    a->set_Attribute_id(id);
    a->set_Attribute_str(v);
    return a;
}

// Fills the 64-bit value alone, used for combat power that may not fit into 32 bits.
std::shared_ptr<msg::UpdatePlayerAttributeResponse> Long(int16_t id, int64_t v) {
    auto a = std::make_shared<msg::UpdatePlayerAttributeResponse>();
    a->set_Attribute_id(id);
    a->set_Attribute_value_long(v);
    return a;
}

// A card (or portrait) with every element its layouts name, and the loads it asks for.
template <class View>
class CardFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        loader_ = std::make_shared<toolkittest::HeldLoader>();
        QXLoader::Loader() = loader_;
        // The clan map has entries for 0 and 3 and none for 9, which gives the badge test its
        // unmapped clan. Tables 400 and 401 are what the combat power is formatted with: a step of
        // 10000, written K, with one decimal.
        Constants()
            .IntMap(PlayerCardLooks::ClanBadgesId, {{0, 7000}, {3, 7003}})
            .TextMap(400, {{10000, "K"}})
            .IntMap(401, {{10000, 1}})
            .Use();
    }
    void TearDown() override {
        // Loader and constants both sit in static slots, so both are emptied for the next test.
        QXLoader::Loader().reset();
        ConstDict::Instance().data = nullptr;
    }
    // Layouts of the grid at id so far.
    int& WatchLayout(int id) {
        auto grid = v_.template Add<widgets::Grid>(id);
        // A std::map keeps its elements in place when others are added, so this reference stays
        // good in the callback and in the test when a second grid is watched.
        int& count = layouts_[id];
        grid->onReposition.Add([&count] { ++count; });
        return count;
    }
    // The (id, kind) of every load asked for so far.
    std::vector<std::pair<int32_t, QXLResType>> Loads() const {
        // Keeps the order of asking, so back() is the latest request even when earlier ones are
        // still in the list.
        std::vector<std::pair<int32_t, QXLResType>> out;
        for (const auto& r : loader_->requests) out.emplace_back(r.id, r.type);
        return out;
    }
    // A general-icon atlas as the loader's cache would hold it.
    Ref<widgets::Atlas> CachedIcon(int32_t type, int32_t iconId) {
        auto go = engine::GameObject::Create("atlas" + std::to_string(iconId));
        auto atlas = go->AddComponent<widgets::Atlas>();
        // Saved under the atlas id of the icon's type together with the icon id. A view that looks
        // up the same pair finds it and asks the loader for nothing, while another type would miss
        // it.
        QXGeneralIconLoader::SaveUIAtlas(QXGeneralIconLoader::GetUIAtlasId(type), iconId, atlas);
        return atlas;
    }

    ViewUnderTest<View> v_;
    // The same object sits in the static loader slot, so requests from any view in the test end up
    // here, not just those of v_.
    std::shared_ptr<toolkittest::HeldLoader> loader_;
    std::map<int, int> layouts_;
};

using PlayerCardTest = CardFixture<PlayerCharaterCard>;

// Each value goes in alone, first 305 and then 0. The zero is still written as the sprite's name,
// but the part is switched off.
TEST_F(PlayerCardTest, FirstLayoutSpritesShowWhenPositiveAndRelayTheRow) {
    struct Case {
        int16_t attribute;
        int sprite;
    } cases[] = {{AttributeId(PlayerAttribute::player_signals), 1},
                 {AttributeId(PlayerAttribute::player_mounts_image), 2},
                 {AttributeId(PlayerAttribute::player_equip), 3},
                 {AttributeId(PlayerAttribute::player_gem), 4},
                 {AttributeId(PlayerAttribute::player_popularity), 5}};
    std::map<int, Ref<widgets::Sprite>> sprites;
    for (const auto& c : cases) sprites[c.sprite] = v_.Sprite(c.sprite);
    int& row = WatchLayout(7);
    int& grid999 = WatchLayout(999);
    // The count is taken as it stands before the first value, so that layouts from setting up are
    // not counted.
    const int before = row;
    for (const auto& c : cases) {
        const int layouts = row;
        v_.view().Init({Int(c.attribute, 305)}, false);
        EXPECT_EQ(sprites[c.sprite]->spriteName(), "305") << c.attribute;
        EXPECT_TRUE(sprites[c.sprite]->gameObject().activeSelf()) << c.attribute;
        v_.view().Init({Int(c.attribute, 0)}, false);
        EXPECT_EQ(sprites[c.sprite]->spriteName(), "0") << c.attribute;
        EXPECT_FALSE(sprites[c.sprite]->gameObject().activeSelf())
            << c.attribute << ": a zero hides the part";
        // Showing and hiding both change the width of the row, so 305 and 0 each lay it out once.
        // Five attributes with two values make the 10 checked below.
        EXPECT_EQ(row - layouts, 2) << c.attribute << ": each value relays the row";
    }
    EXPECT_EQ(row - before, 10);
    EXPECT_EQ(grid999, 0) << "the first layout never touches the second's row";
    EXPECT_TRUE(loader_->requests.empty());
}

// Textures are separate from the row of sprites, so neither setting nor hiding them may lay out
// grid 7.
TEST_F(PlayerCardTest, FirstLayoutImagesAndPortraitsDoNotRelay) {
    auto plane = v_.Add<widgets::Texture>(6);
    int& row = WatchLayout(7);
    const int before = row;
    // The name's id comes with a 32-bit value here. It must have no effect, which leaves the
    // plane's picture as the one load.
    v_.view().Init({Int(AttributeId(PlayerAttribute::player_plane_image), 812),
                    Int(AttributeId(PlayerAttribute::userName), 4)},
                   false);
    EXPECT_EQ(Loads(),
              (std::vector<std::pair<int32_t, QXLResType>>{{812, QXLResType::TextureUIImage}}));
    EXPECT_TRUE(plane->gameObject().activeSelf());
    // A negative id hides the picture just as a zero hides a sprite.
    v_.view().Init({Int(AttributeId(PlayerAttribute::player_plane_image), -1)}, false);
    EXPECT_FALSE(plane->gameObject().activeSelf());
    EXPECT_EQ(row, before);

    // The portrait at 8: a half-length image on a texture.
    auto portrait = v_.Add<widgets::Texture>(8);
    v_.view().Init({Int(AttributeId(PlayerAttribute::icon), 40001)}, false);
    // The plane's request is still in the list, so only the last entry belongs to the portrait.
    EXPECT_EQ(Loads().back(), std::make_pair(40001, QXLResType::TextureRoleHalfImage));
    EXPECT_EQ(row, before);
}

// The widget at element 8 decides the way: a texture loads a half-length image, a sprite takes an
// atlas from the general icons.
TEST_F(PlayerCardTest, FirstLayoutPortraitOnASpriteIsTheGeneralIconOfTheCardsType) {
    auto icon = v_.Sprite(8);
    auto atlas = CachedIcon(2, 40001);
    // The type must be set before Init, which looks the atlas up under it. The atlas above was
    // saved under type 2, so any other type would not find it.
    v_.view().IconShowType = 2;
    v_.view().Init({Int(AttributeId(PlayerAttribute::icon), 40001)}, false);
    EXPECT_EQ(icon->atlas(), atlas);
    EXPECT_TRUE(icon->gameObject().activeSelf());
    v_.view().Init({Int(AttributeId(PlayerAttribute::icon), 0)}, false);
    EXPECT_FALSE(icon->gameObject().activeSelf());
    EXPECT_TRUE(loader_->requests.empty());
}

// Element 4 is the gem's sprite in the first layout and the name's label in the second. With a
// label there, neither the name's text nor the 64-bit gem may touch it, and the unrelated id 3
// must pass without effect.
TEST_F(PlayerCardTest, FirstLayoutIgnoresTextsAndOtherKinds) {
    auto name = v_.Label(4);
    name->set_text("kept");
    int& row = WatchLayout(7);
    const int before = row;
    v_.view().Init({Text(AttributeId(PlayerAttribute::userName), "Bob"),
                    Long(AttributeId(PlayerAttribute::player_gem), 5), Int(3, 9)},
                   false);
    EXPECT_EQ(name->text(), "kept");
    EXPECT_EQ(row, before);
}

// The same attributes go to other elements when the second argument is true, 20 to 24 for the
// sprites, and the row to lay out is grid 999.
TEST_F(PlayerCardTest, SecondLayoutSpritesImagesAndTheName) {
    struct Case {
        int16_t attribute;
        int sprite;
    } cases[] = {{AttributeId(PlayerAttribute::player_signals), 20},
                 {AttributeId(PlayerAttribute::player_mounts_image), 21},
                 {AttributeId(PlayerAttribute::player_equip), 22},
                 {AttributeId(PlayerAttribute::player_gem), 23},
                 {AttributeId(PlayerAttribute::player_popularity), 24}};
    std::map<int, Ref<widgets::Sprite>> sprites;
    for (const auto& c : cases) sprites[c.sprite] = v_.Sprite(c.sprite);
    auto plane = v_.Add<widgets::Texture>(2);
    auto portrait = v_.Add<widgets::Texture>(3);
    auto name = v_.Label(4);
    int& row = WatchLayout(999);
    int& first = WatchLayout(7);
    const int before = row, firstBefore = first;
    for (const auto& c : cases) {
        // Zero comes first here, so the 61 that follows also shows that a hidden part is switched
        // on again.
        v_.view().Init({Int(c.attribute, 0)}, true);
        EXPECT_FALSE(sprites[c.sprite]->gameObject().activeSelf()) << c.attribute;
        v_.view().Init({Int(c.attribute, 61)}, true);
        EXPECT_EQ(sprites[c.sprite]->spriteName(), "61") << c.attribute;
        EXPECT_TRUE(sprites[c.sprite]->gameObject().activeSelf()) << c.attribute;
    }
    // One list carries four kinds at once: a picture with id 0, a portrait, a text and a number
    // that has no element of its own.
    v_.view().Init({Int(AttributeId(PlayerAttribute::player_plane_image), 0),
                    Int(AttributeId(PlayerAttribute::icon), 900),
                    Text(AttributeId(PlayerAttribute::userName), "[ff0000]Bob"),
                    Int(AttributeId(PlayerAttribute::total_fighting), 5)},
                   true);
    EXPECT_FALSE(plane->gameObject().activeSelf());
    EXPECT_TRUE(portrait->gameObject().activeSelf());
    // No plane picture (0) asks for nothing; the portrait loads.
    EXPECT_EQ(
        Loads(),
        (std::vector<std::pair<int32_t, QXLResType>>{{900, QXLResType::TextureRoleHalfImage}}));
    // The opening bracket is doubled so that the label does not take the player's text for a
    // colour tag.
    EXPECT_EQ(name->text(), "[[ff0000]Bob") << "a player's name shows as typed";
    // Five sprites with two values give 10. The plane, the portrait and the combat power add 3,
    // the last although nothing is drawn for it. The name is a text and adds none.
    EXPECT_EQ(row - before, 13) << "every 32-bit value relays the row, other ones too";
    EXPECT_EQ(first, firstBefore);
}

// The clan id is not the picture id but goes through the map: 3 becomes 7003, 0 is a real entry
// with 7000, and 9 has no entry and becomes 0.
TEST_F(PlayerCardTest, SecondLayoutBadgeComesFromTheClanMap) {
    auto badge = v_.Add<widgets::Texture>(1);
    auto number = v_.Sprite(100);
    int& row = WatchLayout(999);
    const int before = row;
    struct Case {
        int32_t clan, badge;
    } cases[] = {{3, 7003}, {0, 7000}, {9, 0}};
    for (const auto& c : cases) {
        const auto loadsBefore = Loads().size();
        v_.view().Init({Int(AttributeId(PlayerAttribute::clan), c.clan)}, true);
        // A clan without a badge (0) asks for no picture.
        if (c.badge == 0) {
            EXPECT_EQ(Loads().size(), loadsBefore) << c.clan;
        } else {
            ASSERT_EQ(Loads().size(), loadsBefore + 1) << c.clan;
            EXPECT_EQ(Loads().back(), std::make_pair(c.badge, QXLResType::TextureUIImage))
                << c.clan;
        }
        // The sprite at 100 takes the mapped badge as its name, so an unmapped clan writes 0 there
        // even though no picture is requested.
        EXPECT_EQ(number->spriteName(), std::to_string(c.badge)) << c.clan;
    }
    // The clan without a badge lays out the row as well, hence three.
    EXPECT_EQ(row - before, 3);
}

TEST_F(PlayerCardTest, ShowAndHideTheCard) {
    v_.view().Hide();
    EXPECT_FALSE(v_.root().activeSelf());
    // Neither element was added to this card, so ids that are not in the table must be tolerated.
    v_.view().InVisiableNode({1, 2});
    v_.view().Show();
    EXPECT_TRUE(v_.root().activeSelf());
}

using PlayerPotoItemTest = CardFixture<PlayerPotoItem>;

// The fourth argument is the stage. At 0 and -4 the sprite takes a cached general icon, and the
// third argument picks its type, 1 for true and 0 for false. At stage 1 a portrait is loaded.
TEST_F(PlayerPotoItemTest, BelowStageOneTheIconIsAGeneralIconElseAPortrait) {
    auto icon = v_.Sprite(1);
    auto circle = CachedIcon(1, 3001);
    auto square = CachedIcon(0, 3002);
    v_.view().Init(3001, "Ann", true, 0, "", nullptr, 0);
    EXPECT_EQ(icon->atlas(), circle);
    v_.view().Init(3002, "Ann", false, -4, "", nullptr, 0);
    EXPECT_EQ(icon->atlas(), square);
    EXPECT_TRUE(loader_->requests.empty());

    // A second view is needed because element 1 has to be a texture for the portrait. It shares
    // the static loader, so its request shows in Loads().
    ViewUnderTest<PlayerPotoItem> portrait;
    auto texture = portrait.template Add<widgets::Texture>(1);
    portrait.view().Init(3003, "Ann", true, 1, "", nullptr, 0);
    EXPECT_EQ(
        Loads(),
        (std::vector<std::pair<int32_t, QXLResType>>{{3003, QXLResType::TextureRoleHalfImage}}));
    // The request names the texture as its user, which ties the picture to that widget.
    EXPECT_EQ(loader_->requests[0].user, Ref<engine::Object>(texture));
}

// The colour goes in front as real markup, while a bracket inside the name is doubled: [00ff00]
// and [ff0000]Eve become [00ff00][[ff0000]Eve. In state 2 the colour is left out.
TEST_F(PlayerPotoItemTest, TheNameTakesItsColourExceptInStateTwoAndShowsAsTyped) {
    auto name = v_.Label(2);
    struct Case {
        const char *name, *colour;
        int32_t state;
        const char* shown;
    } cases[] = {
        {"Ann", "[00ff00]", 0, "[00ff00]Ann"},
        {"Ann", "[00ff00]", 1, "[00ff00]Ann"},
        {"Ann", "[00ff00]", 2, "Ann"},
        {"Ann", "", 3, "Ann"},
        {"[ff0000]Eve", "[00ff00]", 0, "[00ff00][[ff0000]Eve"},
    };
    for (const auto& c : cases) {
        v_.view().Init(1, c.name, false, 0, c.colour, nullptr, c.state);
        EXPECT_EQ(name->text(), c.shown) << c.name << " state " << c.state;
    }
}

TEST_F(PlayerPotoItemTest, PlayerInfoFillsTheCardAndTheCombatPower) {
    auto cardObject = v_.Object(200);
    cardObject->AddComponent<QXRefData>();
    auto card = cardObject->AddComponent<PlayerCharaterCard>();
    auto gemGo = engine::GameObject::Create("gem");
    gemGo->transform().SetParent(&cardObject->transform(), false);
    auto gem = gemGo->AddComponent<widgets::Sprite>();
    // The card has a table of its own, and the gem belongs in that one. In the portrait's table
    // the card would not find it.
    cardObject->GetComponent<QXRefData>()->SetElement(4, gemGo);
    auto power13 = v_.Label(13);
    auto power19 = v_.Label(19);
    std::vector<Ref<IQXRefData>> called;
    v_.view().AttachCallBack([&](Ref<IQXRefData> t) { called.push_back(t); });

    // The info is present but has no list. That must leave the texts as they are and still run the
    // callback, which is called once per Init.
    v_.view().Init(1, "Ann", false, 0, "", std::make_shared<msg::EnterPlayerInfo>(), 0);
    EXPECT_EQ(power13->text(), "") << "no attribute list: the card and texts stay";
    EXPECT_EQ(called.size(), 1u);

    auto info = std::make_shared<msg::EnterPlayerInfo>();
    info->set_AttributeList(std::make_shared<PlayerAttributeList>(
        PlayerAttributeList{Int(AttributeId(PlayerAttribute::player_gem), 77),
                            Long(AttributeId(PlayerAttribute::total_fighting), 1234567)}));
    v_.view().Init(1, "Ann", false, 0, "", info, 0);
    EXPECT_EQ(gem->spriteName(), "77") << "the card takes its first layout";
    // 1234567 / 10000 = 123.4567, which with one decimal and the unit reads 123.5K. Both labels
    // get the same text.
    EXPECT_EQ(power13->text(), "123.5K");
    EXPECT_EQ(power19->text(), "123.5K");
    ASSERT_EQ(called.size(), 2u);
    EXPECT_EQ(called[1], Ref<IQXRefData>(&v_.table()));

    info->set_AttributeList(std::make_shared<PlayerAttributeList>(
        PlayerAttributeList{Int(AttributeId(PlayerAttribute::player_gem), 5)}));
    // A list without combat power is not the same as no list: the labels go to 0 and do not keep
    // the 123.5K from before.
    v_.view().Init(1, "Ann", false, 0, "", info, 0);
    EXPECT_EQ(power13->text(), "0") << "no combat power in the list";

    // Beyond 32 bits the server sends the power's 64-bit value under -105, after a 32-bit entry.
    constexpr int64_t kPower = 5'000'000'000;
    const int16_t power = AttributeId(PlayerAttribute::total_fighting);
    // 5000000000 does not fit into 32 bits; the cast leaves 5000000000 - 4294967296 = 705032704.
    // The 64-bit entry under the negated id must win over that number although it comes second.
    info->set_AttributeList(std::make_shared<PlayerAttributeList>(
        PlayerAttributeList{Int(power, static_cast<int32_t>(kPower)), Long(-power, kPower)}));
    v_.view().Init(1, "Ann", false, 0, "", info, 0);
    // The expected text comes from the same formatter, so this checks which value was chosen and
    // not how it is written.
    EXPECT_EQ(power13->text(), Utils::GetValString(kPower, 99999));
    EXPECT_EQ(power19->text(), power13->text());
    EXPECT_NE(power13->text(), Utils::GetValString(static_cast<int32_t>(kPower), 99999));
}

TEST_F(PlayerPotoItemTest, ClicksReachTheirHandlers) {
    std::vector<std::string> calls;
    // Presses without a handler must do nothing. They are not kept for later either, since exactly
    // two calls are recorded after binding.
    v_.view().OnFunction();
    v_.view().OnFunctionEx(3);
    v_.view().BindClick([&](Ref<PlayerPotoItem> item) {
        EXPECT_EQ(item, v_.ref());
        calls.push_back("click");
    });
    v_.view().BindClickExtend([&](int32_t code, Ref<PlayerPotoItem> item) {
        EXPECT_EQ(item, v_.ref());
        calls.push_back("click " + std::to_string(code));
    });
    v_.view().OnFunction();
    v_.view().OnFunctionEx(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"click", "click 3"}));
}

}  // namespace
}  // namespace qx
