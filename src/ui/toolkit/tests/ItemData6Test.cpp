// The item cell over its content template, with constants and mirrors the tests fill.
#include <gtest/gtest.h>

#include <any>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "network/GameEventManager.h"
#include "network/tests/TableFiles.h"
#include "testing/LogCapture.h"
#include "thrift/Protocol.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/item/ItemCellSeams.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "ui/toolkit/tests/ItemCellTestSupport.h"
#include "ui/toolkit/utils/Utils.h"
#include "webdisplay/ViewModel.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/Tween.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
namespace msg = com::tolvo::messages;
using Mode = ItemData6::Mode;
using itemtest::Constants;
using itemtest::ContentTemplate;

// Makes a server item record of quality 3, the one quality the constants give a colour to. The 12
// comes back as the cell's ItemLevel(). A goodsType of 0 leaves the field unset rather than
// writing a zero.
std::shared_ptr<msg::QX8_ItemDetailResponse> ItemDetail(int32_t id, int32_t icon,
                                                        int8_t goodsType = 0) {
    auto d = std::make_shared<msg::QX8_ItemDetailResponse>(1, id, "Item " + std::to_string(id), 3,
                                                           1, icon, 10, 12, "desc");
    if (goodsType != 0) d->set_SingleGoodsType(goodsType);
    return d;
}

class FakeCellPlayer final : public IItemCellPlayer {
  public:
    int32_t GetAttributeType(int32_t id) override {
        // The known ids map to themselves and any other falls back to account_id, so 77 from the
        // constants becomes account_id. That fallback is how the tests spot an id that the player
        // does not know.
        return id == 8 || id == 9 || id == 153 ? id : AttributeId(PlayerAttribute::account_id);
    }
};

class FakeCellGenerals final : public IItemCellGenerals {
  public:
    // Filled by the tests after SetUp. The cell sees the change because the registered service is
    // this same object.
    std::map<int32_t, GeneralSoulNeed> generals;
    // A general nobody put in the map gives nullopt, which differs from an entry with state 0.
    std::optional<GeneralSoulNeed> GetSoulNeed(int32_t generalId) override {
        auto it = generals.find(generalId);
        if (it == generals.end()) return std::nullopt;
        return it->second;
    }
};

// Gives each test one cell made from the real content template, with the constants, player and
// generals replaced. Tests act through the cell and read the outcome from the template's parts by
// number through the reference table.
class ItemData6Test : public ::testing::Test {
  protected:
    testing::StateFakes state;
    std::shared_ptr<FakeCellPlayer> player = std::make_shared<FakeCellPlayer>();
    std::shared_ptr<FakeCellGenerals> generals = std::make_shared<FakeCellGenerals>();
    Ref<GameObject> root;
    Ref<ItemData6> cell;
    QXRefData* table = nullptr;

    void SetUp() override {
        RegisterUIComponents();
        // The constants and the three services go in before the template is instantiated, so the
        // cell can reach them from its first call.
        toolkittest::UseConstants(Constants());
        QXServices::Instance().Regist<IConstData>(ConstDict::InstancePtr());
        QXServices::Instance().Regist<IItemCellPlayer>(player);
        QXServices::Instance().Regist<IItemCellGenerals>(generals);
        root = GameObject::Create("Root");
        auto tpl = engine::Template::Parse(ContentTemplate(ItemData6::TemplateId), "100010000");
        auto obj = tpl->Instantiate(&root->transform());
        cell = obj->GetComponent<ItemData6>();
        // A fatal failure here keeps the test body from running, so the tests use the cell and
        // table without checking them again.
        ASSERT_TRUE(cell);
        table = obj->GetComponent<QXRefData>().Get();
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override {
        // The service registry is a singleton and outlives the fixture. Clearing the entries keeps
        // this test's fakes from reaching the next one.
        QXServices::Instance().Regist<IConstData>(nullptr);
        QXServices::Instance().Regist<IItemCellPlayer>(nullptr);
        QXServices::Instance().Regist<IItemCellGenerals>(nullptr);
    }

    std::string Text(int id) { return table->GetEngineElement<widgets::Label>(id)->text(); }
    void SetText(int id, const std::string& s) {
        table->GetEngineElement<widgets::Label>(id)->set_text(s);
    }
    Ref<widgets::Sprite> Sprite(int id) { return table->GetEngineElement<widgets::Sprite>(id); }
    // Reads the part's own active flag, so a hidden parent does not show up here.
    bool Shown(int id) { return table->GetEngineElementSceneObject(id)->activeSelf(); }
    float Bar() { return table->GetEngineElement<widgets::Slider>(9)->value(); }
    void Frames(int n) {
        // Each step advances the engine by 0.05, so Frames(20) covers 1.0 in all, which is enough
        // for the bar's tween to end.
        for (int i = 0; i < n; ++i) engine::Loop::Step(0.05f);
    }
};

// After SetMode the cell still remembers the name it is given but no longer writes it to label 1.
// A later response must not overwrite the text that the view put there either.
TEST_F(ItemData6Test, TheNameLabelBelongsToTheViewOnceAModeIsSet) {
    cell->SetMode(Mode::Normal);
    cell->SetItemName("Sword");
    EXPECT_EQ(Text(1), "");
    EXPECT_EQ(cell->ItemName(), "Sword");
    SetText(1, "view's own");
    cell->SetResponse(ItemDetail(5, 50));
    EXPECT_EQ(Text(1), "view's own");
    // The quality still colours it.
    EXPECT_EQ(table->GetEngineElement<widgets::Label>(1)->color(), engine::Color(0, 1, 0, 1));
}

// Changing the mode applies another list of hidden parts and also empties the cell, so a count or
// icon set for the old mode does not carry over.
TEST_F(ItemData6Test, ModesHideTheirPartsAndResetTheContent) {
    cell->SetMode(Mode::Cost);
    EXPECT_FALSE(Shown(6));
    EXPECT_TRUE(Shown(7));
    EXPECT_TRUE(Shown(9));
    EXPECT_FALSE(cell->IsVisiable(1));  // taken over by the view
    // Part 6 is hidden in the Cost mode, so the count is not drawn into its label.
    cell->SetItemNum(4);
    EXPECT_EQ(Text(6), "");
    cell->SetMode(Mode::Normal);
    EXPECT_TRUE(Shown(6));
    EXPECT_FALSE(Shown(8));
    EXPECT_FALSE(Shown(9));
    EXPECT_EQ(cell->ItemNum(), 0);
    // An icon of -1 stands for no icon set; 0 is not used for that.
    EXPECT_EQ(cell->ItemIcon(), -1);
    cell->AddInvisiable(false, {6});
    EXPECT_FALSE(Shown(6));
    // The new list replaces the old one in spite of the method's name: an empty list brings part 6
    // back.
    cell->AddInvisiable({});
    EXPECT_TRUE(Shown(6));
}

// With a needed count of 0 there is no fraction to fill. The text takes the plain form "5/0"
// without the red tags, the bar stays at 0 and the tween is left disabled.
TEST_F(ItemData6Test, HaveNeedTextWithoutNeededCountLeavesTheBar) {
    cell->AddInvisiable({});
    cell->SetItemNumReq(0);
    cell->SetItemNum(5);
    EXPECT_EQ(Text(8), "5/0");
    EXPECT_EQ(Bar(), 0);
    EXPECT_FALSE(table->GetEngineElement<widgets::Tweener>(15)->enabled());
}

TEST_F(ItemData6Test, SameCountsDoNotRedrawUntilReset) {
    // With part 15, which carries the tween, hidden, the bar takes its value at once. That is why
    // this test reads 0.3 without running any frames.
    cell->AddInvisiable({15});
    cell->SetItemNum(3);
    cell->SetItemNumReq(10);
    // 3 is less than 10, so the red form 8005 is used, and the bar shows 3 / 10 = 0.3.
    EXPECT_EQ(Text(8), "[ff0000]3[-]/10");
    EXPECT_FLOAT_EQ(Bar(), 0.3f);
    // The marker and the zeroed bar are planted behind the cell's back. If the same pair of counts
    // were drawn again, both would be overwritten.
    SetText(8, "marker");
    table->GetEngineElement<widgets::Slider>(9)->set_value(0);
    cell->SetItemNum(3);
    cell->SetItemNumReq(10);
    EXPECT_EQ(Text(8), "marker");
    EXPECT_EQ(Bar(), 0);
    // ResetNum makes the cell forget the last counts, so the same 3 and 10 are drawn once more.
    cell->ResetNum();
    cell->SetItemNum(3);
    cell->SetItemNumReq(10);
    EXPECT_EQ(Text(8), "[ff0000]3[-]/10");
    EXPECT_FLOAT_EQ(Bar(), 0.3f);
    EXPECT_TRUE(cell->IsLess());
    EXPECT_EQ(table->GetEngineElement<widgets::Label>(7)->color(), engine::Color(1, 0, 0, 1));
}

// 9 of 4 would be 2.25, but the bar stops at 1. The comparison is exact, so a tween that ends just
// short of full fails here.
TEST_F(ItemData6Test, MoreThanNeededFillsTheBarExactlyThroughItsTween) {
    cell->AddInvisiable({});
    int ended = 0;
    cell->SetEndSliderAction(ItemData6::OnEndSlider(cell.Token(), [&ended] { ++ended; }));
    cell->SetItemNumReq(4);
    cell->SetItemNum(9);
    EXPECT_EQ(Text(8), "9/4");
    EXPECT_FALSE(cell->IsLess());
    Frames(20);
    // The end callback must run once for the whole fill, not once per frame after the bar is full.
    EXPECT_EQ(Bar(), 1.0f);
    EXPECT_EQ(ended, 1);
}

TEST_F(ItemData6Test, IconSetTwiceKeepsTheSpriteAndPortraitsGiveTheAtlasBack) {
    cell->AddInvisiable({});
    // The icon draws from the shared atlases: it names none of its own.
    ASSERT_FALSE(Sprite(2)->ownAtlas());
    cell->SetItemIcon(41);
    EXPECT_EQ(Sprite(2)->spriteName(), "41");
    // A planted name shows whether the second SetItemIcon(41) touches the sprite. The same icon
    // must be skipped, so "changed" survives.
    Sprite(2)->set_spriteName("changed");
    cell->SetItemIcon(41);
    EXPECT_EQ(Sprite(2)->spriteName(), "changed");

    auto portraits = GameObject::Create("Portraits")->AddComponent<widgets::Atlas>();
    // The atlas is stored under icon id 7 before the response arrives, so the sprite can take it
    // within SetResponse; no frame runs in between.
    QXGeneralIconLoader::SaveUIAtlas(QXGeneralIconLoader::GetUIAtlasId(0), 7, portraits);
    cell->SetResponse(ItemDetail(7, 7, 10));
    EXPECT_TRUE(cell->IsGeneralIcon());
    EXPECT_EQ(Sprite(2)->atlas(), portraits);
    // Without a goods type the record is plain goods. The sprite must let go of the portrait
    // atlas, or icon "8" would be looked up in the wrong one.
    cell->SetResponse(ItemDetail(8, 8));
    EXPECT_FALSE(Sprite(2)->ownAtlas());
    EXPECT_EQ(Sprite(2)->spriteName(), "8");
}

// A part's box in the cell's own units (labels and sprites are centred on their position).
struct Box {
    float left, bottom, right, top;
    // The comparisons are strict, so boxes that just touch do not overlap: one ending at 10 and
    // one starting at 10 are clear of each other.
    bool Overlaps(const Box& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
};

TEST_F(ItemData6Test, CountsStayClearOfTheUseMarkAndOfAPortraitsNameBand) {
    // A part with neither a label nor a sprite gets a box of zero size, and a sprite's size wins
    // where a part has both.
    auto box = [&](int id) {
        auto go = table->GetEngineElementSceneObject(id);
        // The position is relative to the direct parent, so two boxes can be compared only where
        // their parents share the same origin and scale.
        const auto at = go->transform().localPosition();
        float w = 0, h = 0;
        if (auto l = go->GetComponent<widgets::Label>()) w = l->width(), h = l->height();
        if (auto sp = go->GetComponent<widgets::Sprite>()) w = sp->width(), h = sp->height();
        return Box{at.x - w / 2, at.y - h / 2, at.x + w / 2, at.y + h / 2};
    };
    const Box icon = box(2);
    // The name band is the lowest fifth of the icon. For an icon from -50 to 50 the band ends at
    // -30, and the middle half below runs from -25 to 25.
    const float band = icon.bottom + (icon.top - icon.bottom) * 0.2f;
    // The use mark stands in a corner of the picture, above its middle half, where a picture
    // (or its stand-in's word) shows what the item is.
    const float quarter = (icon.top - icon.bottom) / 4;
    const Box middle{icon.left, icon.bottom + quarter, icon.right, icon.top - quarter};
    EXPECT_FALSE(box(30).Overlaps(middle));
    cell->SetMode(Mode::Package);
    auto portraits = GameObject::Create("Portraits")->AddComponent<widgets::Atlas>();
    QXGeneralIconLoader::SaveUIAtlas(QXGeneralIconLoader::GetUIAtlasId(0), 7, portraits);
    struct Case {
        const char* what;
        std::shared_ptr<msg::QX8_ItemDetailResponse> item;
        bool portrait;
    };
    // The cases share one cell and their order matters. The last one proves that counts raised for
    // a portrait go back down when goods follow.
    for (const Case& c :
         {Case{"goods", ItemDetail(5, 50), false}, Case{"general", ItemDetail(7, 7, 10), true},
          Case{"goods after a general", ItemDetail(8, 8), false}}) {
        SCOPED_TRACE(c.what);
        cell->SetResponse(c.item);
        EXPECT_FALSE(box(6).Overlaps(box(30)));
        EXPECT_FALSE(box(4).Overlaps(box(30)));
        if (c.portrait) {
            // For a portrait the whole text box has to start at or above the band's upper edge, so
            // the bottom of the box is what counts.
            EXPECT_GE(box(6).bottom, band);
            EXPECT_GE(box(4).bottom, band);
        } else {
            // Plain icons keep their counts in the corners.
            EXPECT_LT(box(6).bottom, band);
        }
    }
}

// The needed count, the have/need text and the bar share no line with a name the cell shows
// (the weapon screen names its material under the cell), and keep the template's spots in the
// looks without a name.
TEST_F(ItemData6Test, ANameAndTheNeededCountsEachKeepALineOfTheirOwn) {
    auto box = [&](int id) {
        auto go = table->GetEngineElementSceneObject(id);
        const auto at = go->transform().localPosition();
        auto w = go->GetComponent<widgets::Widget>();
        // Dividing by 2.0f keeps the half unit of an odd size: 25 gives 12.5, not 12.
        const float hw = w->width() / 2.0f, hh = w->height() / 2.0f;
        return Box{at.x - hw, at.y - hh, at.x + hw, at.y + hh};
    };
    auto spot = [&](int id) {
        return table->GetEngineElementSceneObject(id)->transform().localPosition();
    };
    // Taken before any mode or response is applied, so these are the template's own positions.
    // They are the reference for the looks without a name.
    const auto reqSpot = spot(7), haveNeedSpot = spot(8), barSpot = spot(9);
    auto material = std::make_shared<msg::QX8_ResourceResponse>(0);
    material->set_Resource("Iron ore");
    material->set_ItemDetail(ItemDetail(20103, 20103));
    struct Case {
        const char* what;
        // These lists go to AddInvisiable, so they name the parts to hide, not the ones to show.
        std::vector<int32_t> hidden;  // empty: the cost mode
        bool named;
    };
    const std::vector<Case> cases = {
        {"weapon material", {4, 5, 8, 9, 15, 16, 21}, true},
        {"cost mode", {}, true},
        {"needed count only", ItemData6::NoBackslashNodeIds, false},
        {"have/need only", ItemData6::BackslashNodeIds, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.hidden.empty())
            cell->SetMode(Mode::Cost);
        else
            cell->AddInvisiable(c.hidden);
        cell->SetResponse(material);
        cell->SetItemNumReq(30);
        cell->SetItemNum(20);
        // In the cost mode the label belongs to the view, so the cell would leave it empty.
        // Writing it here plays the view's part.
        SetText(1, "Iron ore");
        // Being taken over by the view does not hide the label: in the cost mode part 1 is still
        // shown.
        ASSERT_EQ(Shown(1), c.named);
        std::vector<int> shown;
        for (int id : {6, 7, 8, 9})
            if (Shown(id)) shown.push_back(id);
        // Without this the overlap loop could pass by having nothing to compare.
        ASSERT_FALSE(shown.empty());
        if (c.named) {
            for (int id : shown) EXPECT_FALSE(box(1).Overlaps(box(id))) << "part " << id;
        } else {
            // Only the height is compared with the template; a sideways move would not fail the
            // test.
            EXPECT_EQ(spot(7).y, reqSpot.y);
            EXPECT_EQ(spot(8).y, haveNeedSpot.y);
            EXPECT_EQ(spot(9).y, barSpot.y);
        }
        // Owned on the cell and needed under it read apart.
        if (Shown(6) && Shown(7)) {
            // This matters for the cost mode's neighbours as much as for the weapon look, where
            // both 6 and 7 are left visible.
            EXPECT_FALSE(box(6).Overlaps(box(7)));
        }
        // The bar stays under the have/need text it fills for.
        if (Shown(8) && Shown(9)) {
            EXPECT_LT(spot(9).y, spot(8).y);
        }
    }
}

// The client and server records have different types but should be read alike. They part at goods
// type 99, which is a portrait for the server record and not for the client one. Type 8 is both a
// soul and a portrait, and item 12 then yields general 90012.
TEST_F(ItemData6Test, GoodsTypesOfEachRecordFamily) {
    struct Case {
        bool client;
        int8_t goods;
        bool soul, portrait;
        int32_t generalId;
    } cases[] = {
        {false, 0, false, false, 0},  {false, 8, true, true, 90012}, {false, 10, false, true, 0},
        {false, 15, false, true, 0},  {false, 99, false, true, 0},   {true, 0, false, false, 0},
        {true, 8, true, true, 90012}, {true, 10, false, true, 0},    {true, 15, false, true, 0},
        {true, 99, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.client) + " " + std::to_string(c.goods));
        // Shows every part before the next record is bound, so a case does not depend on what the
        // one before it left hidden.
        cell->AddInvisiable({});
        if (c.client) {
            auto d = std::make_shared<msg::Client_ItemDetailResponse>(1, 12, "Soul", 2, 1, 12, 0, 3,
                                                                      "d");
            // Goods type 0 leaves the field unset, the same as ItemDetail does for the server
            // record.
            if (c.goods) d->set_SingleGoodsType(c.goods);
            cell->SetResponse(d);
        } else {
            cell->SetResponse(ItemDetail(12, 12, c.goods));
        }
        EXPECT_EQ(cell->IsGeneralSoul(), c.soul);
        EXPECT_EQ(cell->IsGeneralIcon(), c.portrait);
        EXPECT_EQ(cell->GeneralId(), c.generalId);
        EXPECT_EQ(cell->ItemId(), 12);
    }
}

// One cell takes three records in a row, so each step checks both what the new record fills in and
// what is left of the previous one.
TEST_F(ItemData6Test, ResourceFillTakesTheFirstDetailThenItsCounts) {
    cell->SetMode(Mode::Award);
    auto both = std::make_shared<msg::QX8_ResourceResponse>(0);
    both->set_ItemDetail(ItemDetail(3, 30));
    // The record carries two details at once. The item detail wins, so id 3 and icon 30 are
    // expected and the weapon's 4 and 40 are ignored.
    both->set_WeaponDetail(
        std::make_shared<msg::WeaponDetailResponse>(4, "Blade", 1, 2, 1, 40, 0, 5, "w", 41));
    both->set_Num(250000);
    both->set_FootMarkId(66);
    both->set_ExpandStr("x2");
    cell->SetResponse(both);
    EXPECT_EQ(cell->ItemId(), 3);
    EXPECT_EQ(cell->ItemIcon(), 30);
    // 250000 reaches the 10000 unit, so it is divided to 25 and followed by "W".
    EXPECT_EQ(Text(6), "25W");
    EXPECT_EQ(Sprite(12)->spriteName(), "66");
    EXPECT_EQ(Sprite(12)->alpha(), 1);
    EXPECT_TRUE(Shown(40));
    EXPECT_EQ(Text(40), "x2");

    auto arms = std::make_shared<msg::Client_ResourceResponse>(0);
    auto detail = std::make_shared<msg::Client_WuQiDetailResponse>();
    detail->set_Id(55);
    detail->set_IconID(550);
    // The trait is used as the quality here: 3000 + 4 names the frame "3004".
    detail->set_Trait(4);
    arms->set_WuqiDetail(detail);
    cell->SetResponse(arms);
    EXPECT_EQ(cell->ItemId(), 55);
    EXPECT_EQ(cell->ItemIcon(), 550);
    EXPECT_EQ(Sprite(3)->spriteName(), "3004");
    EXPECT_EQ(Sprite(12)->alpha(), 0);  // a new record clears the mark
    EXPECT_FALSE(Shown(40));

    // With no detail and no icon of its own, this record leaves icon 550 in place, while the trail
    // and the quality fall back to 0 and the frame to "3000".
    auto bare = std::make_shared<msg::QX8_ResourceResponse>(1);
    cell->SetResponse(bare);
    EXPECT_EQ(cell->ItemIcon(), 550);
    EXPECT_EQ(cell->ItemTrail(), 0);
    EXPECT_EQ(Sprite(3)->spriteName(), "3000");
}

// A record without a detail has no level to write over the old one, so the cell must empty label 4
// itself. Otherwise the currency would appear with the item's 7.
TEST_F(ItemData6Test, ABareResourceKeepsNoLevelOfTheRecordTheCellShowedBefore) {
    // A pooled cell that showed a bag item with its level, bound next to a currency award.
    cell->SetMode(Mode::Normal);
    auto item = std::make_shared<msg::QX8_ResourceResponse>(0);
    auto detail = ItemDetail(3, 30);
    detail->set_RequiredLevel(7);
    item->set_ItemDetail(detail);
    cell->SetResponse(item);
    ASSERT_EQ(Text(4), "7");
    auto gold = std::make_shared<msg::QX8_ResourceResponse>(1);
    gold->set_Resource("Gold");
    gold->set_Icon(7201);
    gold->set_Num(100);
    cell->SetResponse(gold);
    EXPECT_EQ(Text(4), "");
    EXPECT_EQ(cell->ItemIcon(), 7201);
}

TEST_F(ItemData6Test, BagTimeLimit) {
    // The extra 5000 ms keeps the second case above two whole days while the test runs, so it
    // reads "2d" and not a day less. Half an hour still reads "1h" rather than "0h".
    struct Case {
        int64_t offsetMs;
        std::string text;
    } cases[] = {{-5000, "expired"}, {2LL * 86400000 + 5000, "2d"}, {1800000, "1h"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        cell->SetMode(Mode::Package);
        auto bag = std::make_shared<msg::QX8_BagResponse>(1, 2, 3, 1, 7, 0, 1, 0);
        bag->set_ItemDetail(ItemDetail(3, 30));
        // Now, as the server counts.
        const int64_t now = -Utils::GetTimeSpanReverse(0);
        // The reversed span of 0 is minus the current time, hence the sign change above. Adding
        // the offset gives an end time on the same clock that the cell compares with.
        bag->set_EffectiveTime(now + c.offsetMs);
        cell->SetResponse(bag);
        EXPECT_TRUE(Shown(100));
        EXPECT_EQ(Text(100), c.text);
        EXPECT_EQ(Text(6), "7");
    }
    // A bag record with no end time must hide the label that the last case left showing.
    cell->SetResponse(std::make_shared<msg::QX8_BagResponse>(1, 2, 3, 1, 7, 0, 1, 0));
    EXPECT_FALSE(Shown(100));
}

TEST_F(ItemData6Test, UnknownRecordsAndNullLeaveTheCell) {
    cell->AddInvisiable({});
    cell->SetResponse(ItemDetail(3, 30));
    // A constants dictionary is a valid record type but not one the cell can display, so the icon
    // stays at 30.
    cell->SetResponse(std::make_shared<msg::ConstStringDict>("2"));
    EXPECT_EQ(cell->ItemIcon(), 30);
    cell->SetResponse(nullptr);
    EXPECT_EQ(cell->ItemIcon(), 30);
    // Null leaves the picture alone but still clears the stored response, so callers must not take
    // a visible icon as proof that there is a response.
    EXPECT_EQ(cell->Response(), nullptr);
}

// Follows a cell through use and back into the pool. Whatever one user set, namely the callback,
// use mark, hidden parts and scale, must be gone before another screen takes the cell.
TEST_F(ItemData6Test, ClickScaleAndPoolReturn) {
    std::vector<ItemData6*> clicks;
    cell->SetClickEvent(
        ItemData6::OnClick(cell.Token(), [&](ItemData6* c) { clicks.push_back(c); }));
    // The click area appears once a callback is set and disappears with it on the return to the
    // pool.
    EXPECT_TRUE(Shown(21));
    cell->OnFunction();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], cell.Get());
    cell->SetScale(0.7f);
    EXPECT_EQ(table->GetEngineElementTransform(20)->localScale(), engine::Vector3(0.7f, 0.7f, 1));
    cell->SetIsCanUse(true);
    EXPECT_TRUE(Shown(30));

    cell->OnPoolPush();
    EXPECT_FALSE(Shown(21));
    EXPECT_FALSE(Shown(30));
    EXPECT_TRUE(cell->Invisiables().empty());
    EXPECT_EQ(cell->Scale(), 1);
    // The callback is dropped as well as the area hidden: calling the handler directly still adds
    // no second click.
    cell->OnFunction();
    EXPECT_EQ(clicks.size(), 1u);
}

// A cell shrunk below a readable count (an award grid's or a price's half-size cell, by its own
// scale or its parents') still draws its counts at a readable size; at its own size they are
// drawn as the template made them.
TEST_F(ItemData6Test, ACellShrunkBelowAReadableCountDrawsItsCountsReadable) {
    // Finds the part in the captured view by its instance id and returns the size it is really
    // drawn at, font size times text scale. A part missing from the view is reported as a failure
    // and counts as 0.
    const auto drawn = [&](int id) {
        const auto view = webdisplay::CaptureView();
        const int want = table->GetEngineElementSceneObject(id)->GetInstanceID();
        for (const auto& n : view.nodes)
            if (n.id == want) return static_cast<float>(n.fontSize) * n.textScale;
        ADD_FAILURE() << "element " << id << " is not drawn";
        return 0.f;
    };
    struct Case {
        float own, parents, drawn;
    };
    // The template's size is 18 and the floor is 12. 18 x 0.5 = 9 and 18 x 0.7 x 0.7 = 8.82 are
    // both raised to 12, so the scales of cell and parent multiply. 18 x 0.8 = 14.4 is above the
    // floor and stays.
    for (const Case& c : {Case{1, 1, 18}, Case{0.5f, 1, 12}, Case{1, 0.4f, 12},
                          Case{0.7f, 0.7f, 12}, Case{0.8f, 1, 14.4f}}) {
        SCOPED_TRACE(::testing::Message() << c.own << " in " << c.parents);
        cell->SetScale(c.own);
        root->transform().set_localScale({c.parents, c.parents, 1});
        for (int id : {6, 7, 8}) {
            SetText(id, "1200");
            // Some of these parts may be hidden by the template, and a hidden part would not be in
            // the captured view.
            table->GetEngineElementSceneObject(id)->SetActive(true);
            EXPECT_NEAR(drawn(id), c.drawn, 0.01f) << id;
        }
    }
}

TEST_F(ItemData6Test, ATapOnTheClickAreaReachesTheCallback) {
    auto camera = GameObject::Create("Camera");
    camera->set_layer(5);
    camera->AddComponent<engine::Camera>();
    camera->AddComponent<widgets::UICamera>();
    // The same layer as the camera, so that the simulated tap is tested against the cell.
    root->set_layer(5);
    int taps = 0;
    // Without a callback there is nothing to tap.
    EXPECT_FALSE(widgets::SimulatedInput::Click("Root/ItemCell/Click"));
    cell->SetClickEvent(ItemData6::OnClick(cell.Token(), [&](ItemData6* c) {
        EXPECT_EQ(c, cell.Get());
        ++taps;
    }));
    // The path starts at the object that SetUp names "Root", so renaming it there breaks this
    // test.
    ASSERT_TRUE(widgets::SimulatedInput::Click("Root/ItemCell/Click"));
    EXPECT_EQ(taps, 1);
}

// The progress shown for a soul is what the player owns against what the general needs, not the
// amount of the award.
TEST_F(ItemData6Test, SoulAwardShowsRecruitmentProgress) {
    // Item 12 stands for general 90012. Its entry has to exist before SetAwardData looks it up.
    generals->generals[90012] = {.state = 1, .soulsNeeded = 10};
    state.bag->Set(12, 12);
    cell->AddInvisiable({});
    auto award = std::make_shared<msg::QX8_ResourceResponse>(0);
    award->set_ItemDetail(ItemDetail(12, 12, 8));
    award->set_Num(1);
    auto portraits = GameObject::Create("Portraits")->AddComponent<widgets::Atlas>();
    QXGeneralIconLoader::SaveUIAtlas(QXGeneralIconLoader::GetUIAtlasId(0), 12, portraits);
    cell->SetAwardData(award);
    EXPECT_TRUE(cell->IsEnoughReq());
    // The 12 comes from the bag and the 10 from the general; the award's own count of 1 does not
    // appear.
    EXPECT_EQ(Text(8), "12/10");
    // The tip waits for the bar: it is still empty here although the souls suffice, and is set
    // once the tween has ended.
    EXPECT_EQ(cell->ItemTipMessage(), "");
    Frames(20);
    EXPECT_EQ(Bar(), 1.0f);
    EXPECT_EQ(cell->ItemTipMessage(), "can recruit");
    EXPECT_TRUE(Shown(16));

    // Recruited: no progress.
    generals->generals[90012].state = 0;
    cell->AddInvisiable({});
    cell->SetAwardData(award);
    // With state 0 the cell falls back to the award's own count, 1, and a needed count of 0.
    EXPECT_EQ(Text(8), "1/0");
}

TEST_F(ItemData6Test, OwnedAmountByResourceType) {
    state.bag->Set(21, 33);
    // Above the range of 32 bits, so any narrowing on the way to the result would show. Gold below
    // is stored as a 32-bit value, so both widths have to be read.
    state.player->Set(8, int64_t{5'000'000'000});
    state.player->Set(9, int32_t{77});
    // Resource type 7 maps to 77, which the fake player turns into account_id. The expected amount
    // is 0, so this 1234 must never be reported as an owned amount.
    state.player->Set(AttributeId(PlayerAttribute::account_id), int32_t{1234});
    GameEventManager::Instance().Register(
        GameEventConst::GET_EQUIP_ITEM_NUMBER, GameEventHandler([](const InputPtr& in) -> OutPtr {
            auto entry = std::make_shared<msg::QX8_WuQiBagResponse>();
            // Packs both event parameters into the count: type 3 and id 7 give 3 * 100 + 7 = 307.
            // Swapped or missing parameters would give another number.
            entry->set_Num(in->GetParam<int8_t>(0) * 100 + in->GetParam<int32_t>(1));
            return std::make_shared<OutEventParam>(std::vector<std::any>{entry});
        }));
    auto resource = [](int8_t type) { return std::make_shared<msg::QX8_ResourceResponse>(type); };
    auto item = resource(0);
    item->set_ItemDetail(ItemDetail(21, 1));
    item->set_Resource_id(21);
    auto weapon = resource(0);
    weapon->set_WeaponDetail(
        std::make_shared<msg::WeaponDetailResponse>(4, "Blade", 1, 2, 1, 40, 0, 5, "w", 41));
    auto arms = resource(0);
    auto armsDetail = std::make_shared<msg::QX8_WuQiDetailResponse>();
    armsDetail->set_Type(3);
    armsDetail->set_Id(7);
    arms->set_WuqiDetail(armsDetail);
    struct Case {
        const char* name;
        std::shared_ptr<msg::QX8_ResourceResponse> r;
        int32_t type;
        int64_t owned;
    } cases[] = {
        {"item", item, 1, 33},           {"weapon", weapon, 2, 0},
        {"arms", arms, 3, 307},          {"money", resource(1), 0, 5'000'000'000},
        {"gold", resource(2), 0, 77},    {"unknown attribute", resource(7), 0, 0},
        {"unmapped", resource(4), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ItemData6::GetResourceType(*c.r), c.type);
        EXPECT_EQ(ItemData6::GetQX8_ResourceNum(*c.r), c.owned);
    }
}

TEST_F(ItemData6Test, Affordability) {
    state.bag->Set(21, 3);
    state.player->Set(8, int64_t{100});
    state.player->Set(9, int32_t{5});
    state.player->Set(153, int32_t{2});
    auto cost = [](int8_t type, int32_t num, int32_t id = 0) {
        auto r = std::make_shared<msg::QX8_ResourceResponse>(type);
        r->set_Num(num);
        r->set_Resource_id(id);
        r->set_Resource("R" + std::to_string(type));
        return r;
    };
    // Each pair sits on either side of the limit: owning 3, a cost of 3 passes and 4 does not.
    // Type 8 is not in the currency map and is checked against attribute 153, which holds 2.
    struct Case {
        std::shared_ptr<msg::QX8_ResourceResponse> r;
        bool ok;
    } cases[] = {{cost(0, 3, 21), true}, {cost(0, 4, 21), false}, {cost(1, 100), true},
                 {cost(1, 101), false},  {cost(2, 5), true},      {cost(2, 6), false},
                 {cost(8, 2), true},     {cost(8, 3), false}};
    for (const auto& c : cases) {
        std::vector<std::string> messages;
        EXPECT_EQ(ItemData6::CheckSelfResources(
                      c.r, [&](const std::string& m, const auto&) { messages.push_back(m); }),
                  c.ok);
        // A refusal sends exactly one message and a pass sends none.
        EXPECT_EQ(messages.size(), c.ok ? 0u : 1u);
        if (!c.ok) {
            EXPECT_EQ(messages[0], "not enough " + *c.r->get_Resource());
        }
    }

    // An empty list of costs counts as not affordable, which a caller with a free action has to
    // handle itself. The missing callback does no harm here.
    EXPECT_FALSE(ItemData6::CheckSelfResources(std::vector<ItemData6::ResourcePtr>{}, nullptr));
    std::vector<std::string> messages;
    auto record = [&](const std::string& m, const auto&) { messages.push_back(m); };
    // The check stops at the first cost that falls short. 500 of type 1 exceeds the 100 owned, so
    // the 99 gold, also too much, adds no second message.
    EXPECT_FALSE(ItemData6::CheckSelfResources({cost(2, 1), cost(1, 500), cost(2, 99)}, record));
    EXPECT_EQ(messages, std::vector<std::string>{"not enough R1"});
    EXPECT_TRUE(ItemData6::CheckSelfResources({cost(2, 1), cost(1, 50)}, nullptr));

    testing::LogCapture log;
    messages.clear();
    // A type with no check is refused. It goes to the log, not to the player, so the message list
    // stays empty.
    EXPECT_FALSE(ItemData6::CheckSelfResources(cost(5, 1), record));
    EXPECT_EQ(log.Count("No Implement Check"), 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ItemData6Test, CostNodesAndClickableIcons) {
    auto plain = std::make_shared<msg::QX8_ResourceResponse>(1);
    plain->set_Icon(5);
    EXPECT_EQ(ItemData6::GetItem6CostShowNodes(*plain), ItemData6::NoBackslashNodeIds);
    // Icon 801 is in list 100027, which alone moves the same currency record to the other set of
    // nodes. A record with an item detail gets that set without any such entry.
    plain->set_Icon(801);
    EXPECT_EQ(ItemData6::GetItem6CostShowNodes(*plain), ItemData6::BackslashNodeIds);
    auto item = std::make_shared<msg::QX8_ResourceResponse>(0);
    item->set_ItemDetail(ItemDetail(1, 2));
    EXPECT_EQ(ItemData6::GetItem6CostShowNodes(*item), ItemData6::BackslashNodeIds);

    cell->AddInvisiable({});
    // Icon 900 is in list 100019 and cannot be clicked; 901 is not in it and can.
    cell->SetItemIcon(900);
    EXPECT_FALSE(ItemData6::CanClickCostItem(*cell));
    cell->SetItemIcon(901);
    EXPECT_TRUE(ItemData6::CanClickCostItem(*cell));
}

// The cell over the built content's constants.
class ItemCellContentTest : public ItemData6Test {
  protected:
    void SetUp() override {
        // The base goes first because it installs the test constants. Load() at the end then reads
        // the content's tables, so it has to come after both the table files and the version
        // provider are in place.
        ItemData6Test::SetUp();
        tables = nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" /
                                            "thrift");
        auto versions = std::make_shared<nettest::TableVersions>(tables);
        IVersionManager::SetProvider([versions] { return versions; });
        ConstDict::Instance().Load();
    }
    void TearDown() override {
        // The provider and the loader are taken away before the base clears its services, the
        // reverse of SetUp.
        IVersionManager::SetProvider(nullptr);
        QXServices::Instance().Regist<IThriftDataLoad>(nullptr);
        ItemData6Test::TearDown();
    }
    std::shared_ptr<nettest::TableFiles> tables;
};

// No look of the cell shows an item's required level: beside the count it reads as a bare
// number nobody takes for a level (the item's popup names the level).
TEST_F(ItemCellContentTest, NoModeShowsTheRequiredLevelBesideTheCount) {
    for (Mode m : {Mode::Normal, Mode::Cost, Mode::Award, Mode::Package, Mode::Simple}) {
        SCOPED_TRACE(static_cast<int>(m));
        cell->SetMode(m);
        auto award = std::make_shared<msg::QX8_ResourceResponse>(0);
        award->set_ItemDetail(ItemDetail(5, 50));
        award->set_Num(10);
        cell->SetResponse(award);
        // Proves that the cell did read the level, so an empty label below means it was withheld
        // and not that it never arrived.
        ASSERT_EQ(cell->ItemLevel(), 12);
        // Either way of keeping it off the screen is accepted, a hidden part or an empty label.
        EXPECT_TRUE(!Shown(4) || Text(4).empty()) << "the level reads " << Text(4);
        if (Shown(6)) {
            EXPECT_EQ(Text(6), "10");
        }
    }
}

// Checks the required fields in both directions: writing fails on the first case, reading on the
// second, and a record without required fields passes both ways.
TEST(ClientItemRecordsTest, RequiredFieldsOnTheWire) {
    // An item detail without its description does not read.
    auto full = std::make_shared<msg::Client_ItemDetailResponse>(1, 2, "n", 3, 1, 4, 5, 6, "d");
    auto resource = msg::Client_ResourceResponse(1);
    resource.set_ItemDetail(full);
    auto bytes = thrift::Serialize(resource);
    msg::Client_ResourceResponse back;
    thrift::Deserialize(back, bytes.data(), bytes.size());
    ASSERT_TRUE(back.get_ItemDetail());
    EXPECT_EQ(back.get_ItemDetail()->get_GoodsName(), "n");

    msg::Client_ItemDetailResponse noName;
    try {
        // Serialize must throw here. If it returns, FAIL ends the test with its own message.
        thrift::Serialize(noName);
        FAIL() << "written without its name";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "required field GoodsName not set");
    }

    // Every required field but the description, as a writer of an older table would send it.
    auto writer = thrift::BinaryProtocol::Writer();
    using apache::thrift::protocol::T_BYTE;
    using apache::thrift::protocol::T_I32;
    using apache::thrift::protocol::T_STRING;
    writer->writeStructBegin("Client_ItemDetailResponse");
    // The binary protocol sends a field's type and id but not its name, so the empty name loses
    // nothing.
    auto i32 = [&](int16_t id, int32_t v) {
        writer->writeFieldBegin("", T_I32, id);
        writer->writeI32(v);
        writer->writeFieldEnd();
    };
    // The ids are those of the record's required fields, with gaps where other fields would sit.
    // The description is left out on purpose, so it is the one thing the reader can miss.
    i32(1, 1);
    i32(2, 2);
    writer->writeFieldBegin("", T_STRING, 3);
    writer->writeString(std::string("n"));
    writer->writeFieldEnd();
    for (int16_t id : {4, 5}) {
        writer->writeFieldBegin("", T_BYTE, id);
        writer->writeByte(1);
        writer->writeFieldEnd();
    }
    i32(8, 4);
    i32(11, 5);
    i32(12, 6);
    // The stop mark ends the field list. Without it the reader would look for another field past
    // the end and fail for a different reason than the one tested.
    writer->writeFieldStop();
    writer->writeStructEnd();
    auto partial = writer->Written();
    msg::Client_ItemDetailResponse partialBack;
    try {
        thrift::Deserialize(partialBack, partial.data(), partial.size());
        FAIL() << "read without its description";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "required field Description not set");
    }

    // The arms detail has no required field at all.
    msg::Client_WuQiDetailResponse empty;
    // Nothing is set, so this writes a record with no required values, which must be read back
    // without an error.
    auto emptyBytes = thrift::Serialize(empty);
    msg::Client_WuQiDetailResponse emptyBack;
    EXPECT_NO_THROW(thrift::Deserialize(emptyBack, emptyBytes.data(), emptyBytes.size()));
}

}  // namespace
}  // namespace qx
