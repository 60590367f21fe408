// Another player's details as the client runs them: opened from the profile, asked for and answered
// by the dev world, the character card and the general list in rows of three (the generals
// feature's strip rows reached through their interface, stand-ins here), heirs for the children,
// and the rows refilled by their real index as the wrapping list recycles them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/QXUserInfo.h"
#include "engine/ComponentTypes.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/player/OtherPlayerDetailInfoView.h"
#include "features/shop/player/OtherPlayerInfoView.h"
#include "framework/MissingContent.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXLoader.h"
#include "protocol/QueryPlayerDetailRequest.h"
#include "protocol/QueryPlayerDetailResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/ShopWorld.h"
#include "ui/framework/GeneralStripSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"
#include "widgets/WrapList.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Details = OtherPlayerDetailInfoView;
using Profile = OtherPlayerInfoView;
using devserver::LoginRoad;

// The generals feature's row as its interface promises it: started once, ready at once, showing
// what it is given.
class StandInStripRow : public QXRefBehaviour, public IGeneralStripRow {
  public:
    void SetCardKind(int8_t k) override { kind = k; }
    void StartRow(const Ref<engine::GameObject>& text, Ready onReady, int32_t index) override {
        ++starts;
        fightText = text;
        if (onReady) onReady(index);
    }
    void ShowGenerals(const Generals& generals) override {
        shown.clear();
        for (const auto& g : generals) shown.push_back(g->get_General_instance_id());
    }
    int8_t kind = -1;
    int starts = 0;
    Ref<engine::GameObject> fightText;
    std::vector<int32_t> shown;
};

// Passes every load on, noting the half-length pictures asked for.
class AskedHalfImages final : public IQXL {
  public:
    explicit AskedHalfImages(std::shared_ptr<IQXL> inner) : inner_(std::move(inner)) {}
    Ref<engine::Object> Load(const std::type_info& type, int32_t id, QXLResType resType,
                             engine::Vector3 position, engine::Quaternion rotation,
                             engine::Transform* parent, Ref<engine::Object> user, OnLoaded onLoaded,
                             int32_t prority, bool firstPool, bool isWorldSpace) override {
        if (resType == QXLResType::TextureRoleHalfImage) asked.push_back(id);
        return inner_->Load(type, id, resType, position, rotation, parent, std::move(user),
                            std::move(onLoaded), prority, firstPool, isWorldSpace);
    }
    std::vector<int32_t> asked;

  private:
    std::shared_ptr<IQXL> inner_;
};

class OtherPlayerDetailTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        QXUserInfo::GameUserId() = LoginRoad::kUserId;
        QXUserInfo::GameRoleName() = LoginRoad::kCaptainRole;
    }
    void RegisterFeature() override {
        RegisterAll();
        engine::ComponentTypes::RegisterOnce<StandInStripRow>("LoopGeneralItem");
    }
    std::vector<int32_t> Templates() const override {
        return {Profile::SceneId,
                Details::SceneId,
                Details::kFrameTemplate,
                OtherPlayerCharaterInfo::TemplateId,
                OtherPlayerGeneralInfo::TemplateId,
                OtherPlayerGeneralInfo::kFightTextTemplate};
    }
    // The profile of `userId` answered by the world, then its button `code` and the details
    // screen it opens, answered too.
    Ref<Details> OpenDetails(int32_t userId, int32_t code) {
        Utils::OpenPlayerInfoView(userId, false);
        Frames(30);
        Serve(world_, LoginRoad::kCaptainRole);
        Frames(3);
        profile = SceneMgr::Instance().Get<Profile>(Profile::SceneId);
        if (!profile) return {};
        profile->OnFunction(code);
        Frames(30);
        sent = Serve(world_, LoginRoad::kCaptainRole);
        Frames(5);
        return SceneMgr::Instance().Get<Details>(Details::SceneId);
    }
    std::vector<std::shared_ptr<msg::QueryPlayerDetailRequest>> Queries() const {
        std::vector<std::shared_ptr<msg::QueryPlayerDetailRequest>> out;
        for (const auto& rw : sent)
            if (auto r = std::dynamic_pointer_cast<msg::QueryPlayerDetailRequest>(rw->request))
                out.push_back(r);
        return out;
    }
    static Ref<StandInStripRow> Row(Details& view, int32_t i) {
        return view.generals->RefData()->ProbeEngineElement<StandInStripRow>(
            OtherPlayerGeneralInfo::kFirstRow + i);
    }
    static bool RowShown(Details& view, int32_t i) {
        return Ext::GetVisiable(*view.generals->RefData(), OtherPlayerGeneralInfo::kFirstRow + i);
    }
    // Instance ids of the world's generals in their order, from `first`.
    static std::vector<int32_t> Ids(int32_t first, int32_t count) {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < count; ++i) out.push_back(first + i);
        return out;
    }

    devserver::GeneralsWorld generals_;
    devserver::ShopWorld world_{&generals_};
    Ref<Profile> profile;
    std::vector<RequestWrapperPtr> sent;
};

TEST_F(OtherPlayerDetailTest, DetailsOrChildrenAreAskedForAndShownInRowsOfThree) {
    struct Case {
        const char* name;
        int32_t user, code;
        int8_t generalType;
        std::vector<std::vector<int32_t>> rows;
    };
    for (const auto& c : {
             Case{"seven generals: 3, 3, 1",
                  5150,
                  102,
                  0,
                  {Ids(51501, 3), Ids(51504, 3), Ids(51507, 1)}},
             Case{"two heirs: one row", 5150, 106, 1, {Ids(81501, 2)}},
             Case{"two generals: one row", 5151, 102, 0, {Ids(51511, 2)}},
         }) {
        SCOPED_TRACE(c.name);
        auto view = OpenDetails(c.user, c.code);
        ASSERT_TRUE(view);
        const auto asked = Queries();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0]->get_ReqType(), 0);
        EXPECT_EQ(asked[0]->get_User_id(), c.user);
        EXPECT_EQ(asked[0]->get_GeneralType(), c.generalType);
        EXPECT_EQ(view->GeneralType(), c.generalType);
        ASSERT_TRUE(view->generals);
        ASSERT_TRUE(view->character);
        const int32_t rows = static_cast<int32_t>(c.rows.size());
        EXPECT_EQ(view->generals->Rows(), rows);
        auto wrap = view->generals->RefData()->ProbeEngineElement<widgets::WrapList>(
            OtherPlayerGeneralInfo::kWrap);
        ASSERT_TRUE(wrap);
        EXPECT_EQ(wrap->minIndex, rows == 1 ? -1 : 1 - rows);
        EXPECT_EQ(wrap->maxIndex, 0);
        for (int32_t i = 0; i < OtherPlayerGeneralInfo::kRowCount; ++i) {
            SCOPED_TRACE(i);
            auto row = Row(*view, i);
            ASSERT_TRUE(row);
            EXPECT_EQ(RowShown(*view, i), i < rows);
            if (i >= rows) {
                EXPECT_EQ(row->starts, 0) << "a row not needed is not started";
                continue;
            }
            EXPECT_EQ(row->starts, 1);
            EXPECT_EQ(row->kind, c.generalType);
            ASSERT_TRUE(row->fightText);
            EXPECT_FALSE(row->fightText->activeSelf()) << "the fight-power template stays hidden";
            EXPECT_EQ(row->shown, c.rows[i]);
            // The row's cards draw each one's half-length picture from the record's icon.
            for (const auto& g : view->generals->RowGenerals(i))
                EXPECT_GT(g->get_Icon(), 0) << "general " << g->get_General_instance_id();
        }
        EXPECT_EQ(refusals, 0);
        Stack().ClearAll();
        Frames(2);
    }
}

TEST_F(OtherPlayerDetailTest, TheCharacterCardShowsThePlayerAsTheServerWroteIt) {
    struct Restore {
        std::shared_ptr<IQXL> was;
        ~Restore() { QXLoader::Loader() = was; }
    } restore{QXLoader::Loader()};
    auto halfImages = std::make_shared<AskedHalfImages>(QXLoader::Loader());
    QXLoader::Loader() = halfImages;
    auto view = OpenDetails(5150, 102);
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->character);
    auto& t = *view->character->RefData();
    using C = OtherPlayerCharaterInfo;
    EXPECT_EQ(Ext::GetText(t, C::kName), widgets::EscapeMarkup("Rival [b]Knight[/b]"));
    EXPECT_EQ(Ext::GetText(t, C::kFighting), "15100");
    EXPECT_EQ(Ext::GetText(t, C::kNobility), "Baron");
    EXPECT_EQ(Ext::GetText(t, C::kFirstDesc), "Keeper of Harbor 1");
    EXPECT_EQ(Ext::GetText(t, C::kFirstDesc + 1), "Three times champion");
    EXPECT_EQ(Ext::GetText(t, C::kFirstDesc + 2), "") << "a line the list does not hold";
    auto card = t.ProbeEngineElement<PlayerCharaterCard>(C::kCard);
    ASSERT_TRUE(card);
    // The parts the player shows stand in one row that the card lays out; the others stay hidden.
    auto& parts = *card->RefData();
    ASSERT_TRUE(parts.ProbeEngineElement<widgets::Table>(7));
    std::vector<float> shownAt;
    for (int32_t part = 1; part <= 5; ++part)
        if (auto go = parts.GetEngineElementSceneObject(part); go && go->activeSelf())
            shownAt.push_back(go->transform().localPosition().x);
    ASSERT_EQ(shownAt.size(), 2u) << "the world's detail carries a banner and a popularity";
    EXPECT_LT(shownAt[0], shownAt[1]);
    // The row stands under the portrait, not over it, and a caption says what the card shows.
    auto portraitAt = widgets::CalculateRelativeWidgetBounds(
        card->transform(), *parts.ProbeEngineElement<widgets::Texture>(8));
    for (int32_t part = 1; part <= 5; ++part)
        if (auto go = parts.GetEngineElementSceneObject(part); go && go->activeSelf()) {
            EXPECT_LE(widgets::CalculateRelativeWidgetBounds(card->transform(),
                                                             *go->GetComponent<widgets::Widget>())
                          .max.y,
                      portraitAt.min.y)
                << "part " << part;
        }
    bool captioned = false;
    for (auto& label : card->gameObject().GetComponentsInChildren<widgets::Label>(false))
        captioned = captioned || !label->text().empty();
    EXPECT_TRUE(captioned);
    for (const auto& entry : MissingContent())
        EXPECT_EQ(entry.find("element #7 of"), std::string::npos) << entry;
    // The portrait asks for the player's half-length picture; the rival flies no aircraft, so
    // the aircraft's frame is not drawn empty.
    auto portrait = parts.ProbeEngineElement<widgets::Texture>(8);
    ASSERT_TRUE(portrait);
    EXPECT_TRUE(portrait->gameObject().activeSelf());
    EXPECT_NE(std::find(halfImages->asked.begin(), halfImages->asked.end(), 1002),
              halfImages->asked.end());
    auto plane = parts.GetEngineElementSceneObject(6);
    ASSERT_TRUE(plane);
    EXPECT_FALSE(plane->activeSelf());
}

// The size the built content's icon atlas draws a picture at, {0, 0} for none.
std::pair<int, int> IconSize(const std::string& name) {
    std::ifstream in(std::filesystem::path(QX_CONTENT_DIR) / "templates" / "icons.json");
    const auto atlas = nlohmann::json::parse(in, nullptr, false);
    if (!atlas.is_discarded())
        for (const auto& c : atlas.value("components", nlohmann::json::array()))
            for (const auto& sprite : c["fields"].value("sprites", nlohmann::json::array()))
                if (sprite.value("name", "") == name)
                    return {sprite.value("width", 0), sprite.value("height", 0)};
    return {0, 0};
}

// The rank plate names the office in its own picture: the profile and the details draw it at the
// picture's size, since a plate drawn smaller cannot be read.
TEST_F(OtherPlayerDetailTest, TheRankPlateStandsAtItsPicturesSizeOnBothScreens) {
    auto view = OpenDetails(5150, 102);
    ASSERT_TRUE(view && view->character && profile);
    struct Case {
        const char* screen;
        Ref<widgets::Sprite> plate;
    };
    const Case cases[] = {
        {"profile", profile->RefData()->ProbeEngineElement<widgets::Sprite>(Profile::kOfficial)},
        {"details", view->character->RefData()->ProbeEngineElement<widgets::Sprite>(
                        OtherPlayerCharaterInfo::kOfficial)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        ASSERT_TRUE(c.plate);
        EXPECT_EQ(c.plate->spriteName(), "68203");
        const auto [width, height] = IconSize(c.plate->spriteName());
        ASSERT_GT(width, 0) << "the icons hold no such picture";
        EXPECT_EQ(c.plate->width(), width);
        EXPECT_EQ(c.plate->height(), height);
    }
}

TEST_F(OtherPlayerDetailTest,
       RecycledRowsTakeTheGeneralsOfTheirRealIndexAndAnotherAnswerReusesThem) {
    auto view = OpenDetails(5150, 102);
    ASSERT_TRUE(view);
    auto wrap = view->generals->RefData()->ProbeEngineElement<widgets::WrapList>(
        OtherPlayerGeneralInfo::kWrap);
    ASSERT_TRUE(wrap && wrap->onInitializeItem);
    // The list reports row 0's object at real index -2 (the third row), then at -3, past the end.
    auto row = Row(*view, 0);
    wrap->onInitializeItem(row->gameObject(), 0, -2);
    EXPECT_EQ(row->shown, Ids(51507, 1));
    wrap->onInitializeItem(row->gameObject(), 0, -3);
    EXPECT_EQ(row->shown, Ids(51507, 1)) << "an index past the rows is ignored";
    // A second later the rows are sorted by name and each shows its own generals again.
    ::qx::testing::StepSeconds(1.2);
    EXPECT_EQ(Row(*view, 0)->shown, Ids(51501, 3));

    // Another answer of fewer generals: the rows are filled again, never started twice.
    msg::QueryPlayerDetailResponse fewer(5150);
    fewer.set_RespType(0);
    fewer.set_UserName("Rival");
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>>();
    for (int32_t id : {90001, 90002, 90003, 90004})
        list->push_back(std::make_shared<msg::QX8_GeneralResponse>(id, 1001, "Spare"));
    fewer.set_GeneralList(list);
    Route(569, fewer);
    EXPECT_EQ(view->generals->Rows(), 2);
    EXPECT_EQ(Row(*view, 0)->shown, (std::vector<int32_t>{90001, 90002, 90003}));
    EXPECT_EQ(Row(*view, 1)->shown, (std::vector<int32_t>{90004}));
    EXPECT_FALSE(RowShown(*view, 2));
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Row(*view, i)->starts, 1) << i;
}

TEST_F(OtherPlayerDetailTest, EachScreenKeepsOnlyItsOwnKindOfAnswer) {
    auto view = OpenDetails(5150, 102);
    ASSERT_TRUE(view);
    ASSERT_TRUE(profile);
    // The details answer did not replace the profile's record: the friend's chat is still there.
    ASSERT_TRUE(profile->QXThriftData());
    EXPECT_EQ(profile->QXThriftData()->get_RespType(), Profile::kProfile);
    EXPECT_TRUE(profile->QXThriftData()->get_Friend());
    // A profile answer leaves the details as they are.
    msg::QueryPlayerDetailResponse card(5151);
    card.set_RespType(1);
    card.set_UserName("Wanderer");
    Route(569, card);
    ASSERT_TRUE(view->QXThriftData());
    EXPECT_EQ(view->QXThriftData()->get_RespType(), Details::kDetails);
    EXPECT_EQ(Ext::GetText(*view->character->RefData(), OtherPlayerCharaterInfo::kName),
              widgets::EscapeMarkup("Rival [b]Knight[/b]"));
    EXPECT_EQ(view->generals->Rows(), 3);
}

TEST_F(OtherPlayerDetailTest, TheWorldRefusesDetailsItDoesNotHold) {
    auto view = OpenDetails(5151, 106);
    ASSERT_TRUE(view);
    EXPECT_EQ(refusals, 1) << "5151 has no heirs in the world";
    EXPECT_EQ(view->generals->Rows(), 0);
    for (int32_t i = 0; i < OtherPlayerGeneralInfo::kRowCount; ++i)
        EXPECT_EQ(Row(*view, i)->starts, 0) << i;
}

}  // namespace
}  // namespace qx::features::shop::test
