// The weapon detail screen (its material held against the need, the level it asks, and what its
// button does by material and money) and the star result's delayed cards, rows and skill section.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "features/generals/cards/GeneralCardVariants.h"
#include "features/generals/results/GeneralWeaponInfoView.h"
#include "features/generals/results/GeneralWeaponUpgradeView.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/PlayerWeaponRequest.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/DialogLog.h"
#include "ui/toolkit/ObtainGuide.h"
#include "widgets/Events.h"
#include "widgets/Sprite.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;
using Info = GeneralWeaponInfoView;
using Result = GeneralWeaponUpgradeView;
// Checks two weapon screens by opening them with built messages and pressing their keys. The
// detail screen gets a weapon from Weapon and a general through OpenInfo, while bag and money are
// changed beforehand by feeding server messages to their managers; its button then sends a
// request, calls OnCompound, opens the find screen or warns. The star result is opened through its
// service and fills itself after a delay, so its tests count frames before looking. Its before
// card depends on the static OldGeneral, which has to be set before opening.
constexpr int32_t kMaterial = 20060;

// need is the amount of material 20060, cost the money and level the general's level asked for.
// The remaining values are fixed, and the id 601 is the one the request has to name later.
std::shared_ptr<msg::WeaponDetailResponse> Weapon(int32_t need, int32_t cost, int32_t level) {
    auto w = std::make_shared<msg::WeaponDetailResponse>(601, "Spear", 6, int8_t{2}, int8_t{1}, 601,
                                                         0, level, "a spear", 601);
    w->set_ItemId(kMaterial);
    w->set_ItemNum(need);
    w->set_GoodsName("Iron");
    w->set_Cost(cost);
    auto bonus = std::make_shared<OrderedMap<int8_t, int32_t>>();
    bonus->insert_or_assign(int8_t{1}, 40);
    w->set_AttributeMap(bonus);
    return w;
}

class GeneralWeaponScreensTest : public GeneralsFixture {
  protected:
    std::vector<QXDialogItem> asked;
    uitest::DialogLog dialogs_;

    void SetUp() override {
        GeneralsFixture::SetUp();
        // Screens are built from the templates in the loader, so these are added before a test
        // opens one. The find screen and the item cell are here because the detail screen brings
        // them up itself.
        for (int32_t id :
             {Info::SceneId, Result::SceneId, FindView::FindSceneId, ItemData6::TemplateId})
            loader->Add(id, uitest::ContentTemplate(id));
        dialogs_.Start(&asked);
        Mirror({{1001}});
    }
    void TearDown() override {
        dialogs_.Stop();
        // OldGeneral is static and outlives the fixture. A copy left by a test that ended early
        // would otherwise give the next result cards it should not have.
        Result::OldGeneral = nullptr;
        GeneralsFixture::TearDown();
    }
    // Money is player attribute 8 and is carried in the long field. The id is passed twice, once
    // in the message and once to Update, and the two have to agree.
    static void Money(int64_t value) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(static_cast<int16_t>(8));
        r->set_Attribute_value_long(value);
        PlayerMgr::Instance().Update(8, r, true);
    }
    // The weapon is handed over before the general, and the frames let the screen take in both.
    // Returns an empty Ref when the screen does not open, which the callers assert on.
    engine::Ref<Info> OpenInfo(const std::shared_ptr<msg::WeaponDetailResponse>& w, int32_t level) {
        auto view = OpenScreen<Info>(Info::SceneId);
        if (!view) return view;
        view->SetQXThriftData(w);
        auto g = General({1001});
        g->set_Level(level);
        view->SetQXThriftData2(g);
        Frames(3);
        return view;
    }
    static bool IsOpen(int32_t id) { return static_cast<bool>(SceneMgr::Instance().Get(id)); }
};

TEST_F(GeneralWeaponScreensTest, TheButtonFollowsTheMaterialHeldAndTheLevelLabelTheGeneral) {
    struct Case {
        int32_t add, need, generalLevel;
        bool enough;
        float levelAlpha;
    };
    // The held count adds up across the cases: 4, then 5, then 5.
    const std::vector<Case> cases = {
        {4, 5, 29, false, 1.f},
        {1, 5, 30, true, 0.f},
        {0, 4, 31, true, 0.f},
    };
    // Raised before each use, so every addition is a new bag entry, 901 and then 902, of the same
    // material. The held count is the sum over entries: 4 + 1 = 5.
    int32_t instance = 900;
    for (const auto& c : cases) {
        SCOPED_TRACE("need " + std::to_string(c.need) + " level " + std::to_string(c.generalLevel));
        // The last case adds nothing and lowers the need to 4 instead, so holding more than needed
        // is covered as well as the exact amount.
        if (c.add > 0) {
            msg::QX8_PlayerBagResponse added;
            added.set_BagResponse(std::make_shared<msg::QX8_BagResponse>(++instance, 77, kMaterial,
                                                                         1, c.add, 0, 0, 0));
            auto decoded = feed::Decode(307, added);
            ASSERT_TRUE(decoded);
            PlayerBagMgr::Instance().Update(*decoded);
        }
        // The weapon asks for level 30, and the generals stand at 29, 30 and 31. The level label
        // shows only at 29, so reaching the level exactly is enough. The first case also lacks
        // material, 4 of 5.
        auto view = OpenInfo(Weapon(c.need, 300, 30), c.generalLevel);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->canWear, c.enough);
        auto table = view->RefData();
        auto trigger = table->ProbeEngineElement<QXUIEventTrigger>(Info::kButton);
        ASSERT_TRUE(trigger);
        EXPECT_EQ(trigger->State(),
                  c.enough ? QXUITriggerState::EnableAndHightLight : QXUITriggerState::Normal);
        EXPECT_FLOAT_EQ(Ext::GetAlpha(*table, Info::kLevel), c.levelAlpha);
        ASSERT_TRUE(view->res);
        EXPECT_EQ(view->res->get_Resource_id(), kMaterial);
        EXPECT_EQ(view->res->get_Num(), PlayerBagMgr::Instance().GetItemNumByK2(kMaterial));
        ASSERT_TRUE(view->MaterialCell());
        // The cell must show what is held and not what is needed; in the first case that is 4,
        // although the weapon asks for 5.
        EXPECT_EQ(view->MaterialCell()->ItemNum(), view->res->get_Num());
        Stack().ClearAll();
        Frames(3);
    }
}

TEST_F(GeneralWeaponScreensTest, TheButtonAsksFindsOrWarnsByMaterialAndMoney) {
    msg::QX8_PlayerBagResponse added;
    added.set_BagResponse(
        std::make_shared<msg::QX8_BagResponse>(950, 77, kMaterial, 1, 5, 0, 0, 0));
    auto decoded = feed::Decode(307, added);
    ASSERT_TRUE(decoded);
    PlayerBagMgr::Instance().Update(*decoded);
    // Read from the bag instead of written as 5, so that held + 1 is always one short and held is
    // exactly enough.
    const int32_t held = PlayerBagMgr::Instance().GetItemNumByK2(kMaterial);
    // The four results are told apart by what the press leaves behind: a request sent, the find
    // screen open, a warning dialog asked, or the detail screen closed. compound gives the view an
    // OnCompound callback.
    struct Case {
        const char* name;
        int32_t need;
        int64_t money;
        bool compound;
        bool sends, finds, warns, closes;
    };
    // The cost is 300 throughout: 299 warns and 300 passes, so the exact sum is enough. Material
    // runs short in the first case only, with money to spare, so there the find screen can come
    // from nothing but the material.
    const std::vector<Case> cases = {
        {"short of material", held + 1, 1000, false, false, true, false, false},
        {"short of money", held, 299, false, false, false, true, false},
        {"money exactly the cost", held, 300, false, true, false, false, true},
        {"the opener makes it", held, 300, true, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Money(c.money);
        asked.clear();
        // The weapon asks level 1 of a general at level 10, which keeps the level out of these
        // cases.
        auto view = OpenInfo(Weapon(c.need, 300, 1), 10);
        ASSERT_TRUE(view);
        int compounded = 0;
        // The callback stands in for the request: with it set, the press calls it once, sends
        // nothing and still closes the screen. It refers to a local of this pass, and the screens
        // are cleared before that local ends.
        if (c.compound) view->OnCompound = [&compounded] { ++compounded; };
        (void)SentOf<msg::PlayerWeaponRequest>();
        view->OnFunction();
        Frames(8);
        auto sent = SentOf<msg::PlayerWeaponRequest>();
        EXPECT_EQ(sent.size(), c.sends ? 1u : 0u);
        // The count above is an EXPECT and does not stop the test, so an empty list has to be
        // ruled out before sent[0] is read.
        if (c.sends && !sent.empty()) {
            EXPECT_EQ(sent[0]->get_ReqType(), Info::kMake);
            EXPECT_EQ(sent[0]->get_General_id(), 1001);
            EXPECT_EQ(sent[0]->get_Weapon_id(), 601);
        }
        EXPECT_EQ(compounded, c.compound ? 1 : 0);
        EXPECT_EQ(IsOpen(FindView::FindSceneId), c.finds);
        const bool warned = !asked.empty() && asked.back().componentId == Info::kMessageDialog;
        EXPECT_EQ(warned, c.warns);
        // Finding material and warning about money both leave the detail screen open; it closes
        // once the press has gone through.
        EXPECT_EQ(IsOpen(Info::SceneId), !c.closes);
        Stack().ClearAll();
        Frames(3);
    }
}

TEST_F(GeneralWeaponScreensTest, TheResultFillsItsCardsRowsAndSkillAMomentAfterOpening) {
    auto star = std::make_shared<msg::GeneralStarResponse>(1001, 7, int8_t{0}, 0, 1);
    auto before = std::make_shared<OrderedMap<int8_t, int32_t>>();
    before->insert_or_assign(int8_t{1}, 400);
    before->insert_or_assign(int8_t{2}, 90);
    auto after = std::make_shared<OrderedMap<int8_t, int32_t>>();
    after->insert_or_assign(int8_t{1}, 440);
    after->insert_or_assign(int8_t{2}, 99);
    star->set_AttributeMap(before);
    star->set_NextAttributeMap(after);
    star->set_Skill_id(7001);
    star->set_Skill_name("Charge");
    // The general as it was before the star was gained. Setting it is what gives this result its
    // cards, as the second opening below shows without it.
    Result::OldGeneral = General({1001});
    auto* service = QXServices::Instance().GetService<dispatch::IGeneralWeaponUpgradeView>().get();
    ASSERT_TRUE(service);
    service->Open(star, true);
    // Three frames fall short of the delay and the twelve further down carry the screen past it.
    // The later openings run 15 in one go for the same reason.
    Frames(3);
    auto open = SceneMgr::Instance().Get(Result::SceneId);
    engine::Ref<Result> view(dynamic_cast<Result*>(open.Get()));
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->BeforeCard()) << "not before the delay";
    EXPECT_TRUE(view->IsInvoking("DelayInvoke"));
    EXPECT_FALSE(view->RefData()->GetEngineElementSceneObject(Result::kSkill)->activeSelf())
        << "no empty skill line before the delay";
    Frames(12);
    ASSERT_TRUE(view->BeforeCard());
    ASSERT_TRUE(view->AfterCard());
    EXPECT_FALSE(Result::OldGeneral) << "the kept copy is used up";
    // One row for each attribute in the maps: 1 goes from 400 to 440 and 2 from 90 to 99.
    ASSERT_EQ(view->Rows().size(), 2u);
    auto table = view->RefData();
    EXPECT_TRUE(table->GetEngineElementSceneObject(Result::kSkill)->activeSelf());
    EXPECT_EQ(Ext::GetText(*table, Result::kSkillName),
              Format(ConstDict::Instance().Get(Result::kSkillFormat), "Charge"));
    auto frame = table->ProbeEngineElement<widgets::Sprite>(Result::kFrame);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->height(), table->GetElement<int32_t>(Result::kTallHeight));
    // The frame is the back of the whole result: title, rows and the skill line lie on it.
    const auto onFrame = [&](const decltype(table)& t, int32_t id) {
        // The frame is centred on the skill node, so an element lies on it when its y is within
        // half the frame's height of that node: with the centre at 0 and a height of 400, between
        // -200 and 200, the edges excluded. Local positions are compared, which holds only for
        // elements under the same parent.
        const float centre = t->GetEngineElementTransform(Result::kSkillNode)->localPosition().y;
        const float half =
            static_cast<float>(t->ProbeEngineElement<widgets::Sprite>(Result::kFrame)->height()) /
            2;
        const float y = t->GetEngineElementTransform(id)->localPosition().y;
        return y < centre + half && y > centre - half;
    };
    EXPECT_TRUE(onFrame(table, Result::kTitle));
    EXPECT_TRUE(onFrame(table, Result::kSkill));
    // The collider has to move with the layout, or the area that takes touches would no longer
    // match the tall frame.
    EXPECT_FLOAT_EQ(frame->gameObject().GetComponent<widgets::BoxCollider>()->center.y,
                    static_cast<float>(table->GetElement<int32_t>(Result::kTallCentre)));
    // The skill's frame leaves the close free to press.
    auto close = widgets::SimulatedInput::Click("#star-result-close");
    EXPECT_TRUE(close && close.blockedBy.empty()) << close.blockedBy;
    Frames(5);
    EXPECT_FALSE(IsOpen(Result::SceneId));

    // A second result: no kept copy, so no cards; no skill, so the short layout.
    Stack().ClearAll();
    Frames(3);
    // Neither a skill id nor a name is set on this one, and that alone selects the short layout;
    // the attribute maps are the same as before.
    auto plain = std::make_shared<msg::GeneralStarResponse>(1001, 8, int8_t{0}, 0, 1);
    plain->set_AttributeMap(before);
    plain->set_NextAttributeMap(after);
    service->Open(plain, false);
    Frames(15);
    open = SceneMgr::Instance().Get(Result::SceneId);
    view = engine::Ref<Result>(dynamic_cast<Result*>(open.Get()));
    ASSERT_TRUE(view);
    // OldGeneral was used up by the first result and not set again, so the delay has passed here
    // without making cards.
    EXPECT_FALSE(view->BeforeCard());
    EXPECT_FALSE(view->AfterCard());
    table = view->RefData();
    EXPECT_FALSE(table->GetEngineElementSceneObject(Result::kSkill)->activeSelf());
    frame = table->ProbeEngineElement<widgets::Sprite>(Result::kFrame);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->height(), table->GetElement<int32_t>(Result::kShortHeight));
    EXPECT_TRUE(onFrame(table, Result::kTitle));
    EXPECT_TRUE(onFrame(table, Result::kRows));
    EXPECT_FALSE(onFrame(table, Result::kSkill)) << "no bare skill space without a skill";
}

TEST_F(GeneralWeaponScreensTest, TheResultTellsItsEndOnceWithOrWithoutDispatch) {
    std::vector<int32_t> heard;
    // The handler holds this token weakly, so it lasts no longer than the test body that owns both
    // the token and heard.
    auto token = std::make_shared<int>(0);
    GameEventHandler ear{std::weak_ptr<const void>(token), [&heard](const InputPtr& in) -> OutPtr {
                             if (in) heard.push_back(in->GetParam<int32_t>(0));
                             return nullptr;
                         }};
    GameEventManager::Instance().Register(GameEventConst::General_Frozen, ear, false);
    auto* service = QXServices::Instance().GetService<dispatch::IGeneralWeaponUpgradeView>().get();
    ASSERT_TRUE(service);
    for (const bool dispatch : {true, false}) {
        SCOPED_TRACE(dispatch);
        // The ear stays registered over both passes, so what the first one heard must not count in
        // the second.
        heard.clear();
        service->Open(std::make_shared<msg::GeneralStarResponse>(1001, 7, int8_t{0}, 0, 1),
                      dispatch);
        Frames(15);
        engine::Ref<Result> view(
            dynamic_cast<Result*>(SceneMgr::Instance().Get(Result::SceneId).Get()));
        ASSERT_TRUE(view);
        EXPECT_TRUE(heard.empty()) << "nothing before it closes";
        view->OnBack();
        // With dispatch the event comes straight from the back key, before any frame runs. Without
        // it nothing is checked at this point; the event only has to have arrived once the screen
        // has closed.
        if (dispatch) {
            EXPECT_EQ(heard, std::vector<int32_t>{2}) << "told at the back key";
        }
        Frames(5);
        EXPECT_FALSE(IsOpen(Result::SceneId));
        // Comparing the whole list and not just its last value also catches a second event, which
        // would give {2, 2}.
        EXPECT_EQ(heard, std::vector<int32_t>{2}) << "told once in all";
    }
    // The ear writes to heard, a local, so it leaves the bus before the test returns.
    GameEventManager::Instance().UnRegister(GameEventConst::General_Frozen, ear);
}

}  // namespace
}  // namespace qx::features::generals::test
