// The general mirror behind the views' seams: reads, attribute listeners across a relogin, the
// item cell's soul need, the tips' owned generals and the general dialog.
#include <gtest/gtest.h>

#include <filesystem>

#include "ResponseFeed.h"
#include "framework/QXServices.h"
#include "framework/QXSingletonHelper.h"
#include "network/tests/TableFiles.h"
#include "protocol/GeneralStarResponse.h"
#include "protocol/QX8_GeneralListResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/framework/StateSeams.h"
#include "ui/framework/TipPortraits.h"
#include "ui/toolkit/item/ItemCellSeams.h"
#include "ui/toolkit/items/ItemViewerSeams.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

// Checks the services through which views reach the mirror of the player's generals. Test messages
// pass through feed::Decode into GeneralMgr, and the results are read back through the interfaces
// that views use, so encoding, mirror and service are covered together. SetUp resets the
// singletons, registers the services and then loads generals 1 and 2. A singleton reset empties
// the manager and drops its attribute listeners while the registered services stay usable, which
// is how a relogin is played through; TearDown therefore has to unregister the services
// separately.
std::shared_ptr<msg::QX8_GeneralResponse> General(int32_t id, int32_t state, int32_t need) {
    auto g = std::make_shared<msg::QX8_GeneralResponse>();
    g->set_General_id(id);
    g->set_Name("g" + std::to_string(id));
    // Read back in the first test as attribute 23.
    g->set_Level(7);
    g->set_State(state);
    // A need of 0 leaves the general without a soul resource, as for general 1.
    if (need > 0) {
        auto soul = std::make_shared<msg::QX8_ResourceResponse>();
        soul->set_Type(1);
        soul->set_Resource_id(90000 + id);
        soul->set_Num(need);
        g->set_ItemResource(soul);
    }
    return g;
}

struct View final : IGeneralUpdateListener {
    void UpdateGeneralAttribute(const AttributeValue& value, const AttributeValue&, int32_t general,
                                int32_t attribute, AttributeValueType) override {
        heard.push_back({general, attribute, AttributeNumber(value)});
        // Runs after the push is recorded, so the notice during which a view leaves still counts
        // as heard.
        if (leave) leave();
    }
    std::vector<std::tuple<int32_t, int32_t, int64_t>> heard;
    std::function<void()> leave;
};

class GeneralStateServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        feed::UseContentResponseTypes();
        // Comes before registering and loading, so each test starts from a mirror that holds
        // nothing of the previous one.
        QXSingletonHelper::SingletonReset();
        ui::RegisterGeneralStateService();
        Load();
    }
    void TearDown() override {
        QXSingletonHelper::SingletonReset();
        auto& s = QXServices::Instance();
        s.Regist<IUIGeneralState>(nullptr);
        s.Regist<IItemCellGenerals>(nullptr);
        s.Regist<ITipGenerals>(nullptr);
        s.Regist<IGeneralScreens>(nullptr);
        s.Regist<IItemViewerGenerals>(nullptr);
    }
    void Load() {
        msg::QX8_GeneralListResponse list;
        // General 1 has state 0 and no soul need; general 2 has state 1 and needs 30 souls.
        list.set_GeneralList(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>>(
                std::vector{General(1, 0, 0), General(2, 1, 30)}));
        auto decoded = feed::Decode(305, list);
        ASSERT_TRUE(decoded);
        GeneralMgr::Instance().Init(decoded->get_GeneralList());
    }
    // Sends one attribute change along the same path as a real push. A failed assertion here ends
    // only this helper, and the calling test goes on.
    void Push(int32_t general, int16_t attribute, int32_t value) {
        msg::UpdateGeneralAttributeResponse u(general, attribute);
        u.set_Attribute_value(value);
        auto decoded = feed::Decode(41, u);
        ASSERT_TRUE(decoded);
        GeneralMgr::Instance().UpdateAttribute(*decoded);
    }
};

TEST_F(GeneralStateServiceTest, ViewsReadTheMirrorThroughTheirSeams) {
    auto state = ui::state::Generals();
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->IsGeneral(2));
    EXPECT_FALSE(state->IsGeneral(3));
    EXPECT_EQ(state->GetAttributeI32(1, 23), 7);
    // An unknown general reads as 0 and not as an error, so a caller can't tell it from a real 0.
    EXPECT_EQ(state->GetAttributeI32(3, 23), 0);
    {
        // The inner block limits the life of `tables` to the checks that read the table files.
        auto tables = nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) /
                                                 "Configure" / "thrift");
        // 10001 is not among the loaded generals, so the information comes from the table and not
        // from the mirror.
        auto info = state->GetGeneralInfo(10001);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->GeneralId, 10001);
        EXPECT_FALSE(info->generalName.empty());
        EXPECT_FALSE(state->GetGeneralInfo(424242)) << "a general the table does not describe";
    }

    auto cell = QXServices::Instance().GetService<IItemCellGenerals>();
    ASSERT_TRUE(cell);
    auto need = cell->GetSoulNeed(2);
    ASSERT_TRUE(need);
    EXPECT_EQ(need->state, 1);
    EXPECT_EQ(need->soulsNeeded, 30);
    EXPECT_FALSE(cell->GetSoulNeed(3));

    auto tips = QXServices::Instance().GetService<ITipGenerals>();
    ASSERT_TRUE(tips);
    EXPECT_TRUE(tips->IsGeneral(1));
    EXPECT_FALSE(tips->IsGeneral(5));
}

TEST_F(GeneralStateServiceTest,
       AttributeListenersHearPushesLeaveSafelyAndRegisterAgainAfterRelogin) {
    auto state = ui::state::Generals();
    View view, other;
    state->Regist(&view, false);
    // Registering twice on purpose: the single entry in `heard` after the push shows that a view
    // is notified once.
    state->Regist(&view, false);
    state->Regist(&other, false);
    Push(1, 7, 12);
    EXPECT_EQ(view.heard, (std::vector<std::tuple<int32_t, int32_t, int64_t>>{{1, 7, 12}}));

    // The view takes itself off during the notice of 13, so it has heard 12 and 13. The other view
    // also hears 14, which shows that leaving in the middle of a notice does not cost the
    // remaining listeners theirs.
    view.leave = [&] { state->Unregist(&view); };
    Push(1, 7, 13);
    Push(1, 7, 14);
    EXPECT_EQ(view.heard.size(), 2u) << "a view that leaves inside its notice hears no more";
    EXPECT_EQ(other.heard.size(), 3u);

    // The same `state` object is used on both sides of the reset, but views have to register again
    // to hear pushes.
    QXSingletonHelper::SingletonReset();
    Load();
    Push(1, 7, 15);
    EXPECT_EQ(other.heard.size(), 3u) << "the relogin dropped the previous account's listeners";
    // Cleared first, or the view would take itself off again at the next push.
    view.leave = nullptr;
    state->Regist(&view, false);
    Push(1, 7, 16);
    EXPECT_EQ(std::get<2>(view.heard.back()), 16);
    // Listeners are registered by plain pointer and both views are locals, so they must be off the
    // list before the test returns.
    state->Unregist(&view);
    state->Unregist(&other);
}

TEST_F(GeneralStateServiceTest, TheGeneralDialogIsQueued) {
    auto screens = QXServices::Instance().GetService<IGeneralScreens>();
    ASSERT_TRUE(screens);
    auto general = GeneralMgr::Instance().GetGeneralResponse(2);
    // The dialog manager is shared, so the check is on the growth of the queue and not on its
    // absolute size.
    const auto before = DialogMgr::Instance().Items().size();
    screens->QueueGeneralDialog(general, 80000, "Show", 0);
    ASSERT_EQ(DialogMgr::Instance().Items().size(), before + 1);
    EXPECT_TRUE(DialogMgr::Instance().Contains(80000));
    DialogMgr::Instance().OnSingletonReset();
}

TEST_F(GeneralStateServiceTest, TheItemPopupSeesRecruitedGeneralsAndTheWeaponsTheirSlotsNeed) {
    auto weapon = std::make_shared<msg::WeaponDetailResponse>();
    weapon->set_WeaponId(501);
    weapon->set_Name("spear");
    weapon->set_Description("");
    weapon->set_ItemId(7001);
    weapon->set_ItemNum(4);
    auto star = std::make_shared<msg::GeneralStarResponse>();
    star->set_RequiredWeapon(
        std::make_shared<std::vector<std::shared_ptr<msg::WeaponDetailResponse>>>(
            std::vector{weapon}));
    auto armed = General(3, 0, 0);
    armed->set_GeneralStarWeapon(star);
    auto decoded = feed::Decode(309, *armed);
    ASSERT_TRUE(decoded);
    // General 3 was not in the loaded list; Update adds it to the mirror beside 1 and 2.
    GeneralMgr::Instance().Update(decoded);

    auto popup = QXServices::Instance().GetService<IItemViewerGenerals>();
    ASSERT_TRUE(popup);
    std::vector<int32_t> recruited;
    for (const auto& g : popup->GetGenerals()) recruited.push_back(g->get_General_id());
    // State 0 counts as recruited and state 1 does not, so general 2 is left out here although
    // GetGeneralResponse still finds it below.
    EXPECT_EQ(recruited, (std::vector<int32_t>{1, 3})) << "general 2 is not recruited";
    auto slots = popup->WeaponSlots(3);
    // These checks are fatal because the line after them dereferences the list and its first
    // entry.
    ASSERT_TRUE(slots);
    ASSERT_FALSE(slots->empty());
    ASSERT_TRUE(slots->front());
    EXPECT_EQ(slots->front()->get_ItemId(), 7001);
    EXPECT_FALSE(popup->WeaponSlots(42)) << "a general the mirror does not hold";
    ASSERT_TRUE(popup->GetGeneralResponse(2));
    EXPECT_EQ(*popup->GetGeneralResponse(2)->get_Name(), "g2");
}

}  // namespace
}  // namespace qx
