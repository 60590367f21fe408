#include <algorithm>
#include <string>
#include <vector>

#include "features/campaign/conquest/SatrapView.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/OutputData.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "widgets/Markup.h"

namespace qx::features::campaign::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using View = SatrapView;
constexpr int32_t kRegion = 1;

std::shared_ptr<msg::OutputData> Output(int32_t id, int8_t state) {
    auto o = std::make_shared<msg::OutputData>();
    o->set_Id(id);
    o->set_Name("Output " + std::to_string(id));
    o->set_State(state);
    return o;
}

// The region record as request 19 answers it.
std::shared_ptr<msg::QX8_DungeonAllResponse> Region(int8_t state, int32_t satrap,
                                                    std::vector<int8_t> outputs = {1, 2}) {
    auto d = std::make_shared<msg::QX8_DungeonResponse>();
    d->set_Dungeon_id(kRegion);
    d->set_Dungeon_name(std::string("Stone Ford"));
    d->set_State(state);
    d->set_General_id(satrap);
    d->set_General_icon(satrap);
    d->set_General_name(std::string("Raider"));
    d->set_User_name(std::string("[FF0000]Captain"));
    d->set_Max_forces(800);
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::OutputData>>>();
    for (size_t i = 0; i < outputs.size(); ++i)
        list->push_back(Output(static_cast<int32_t>(i + 1), outputs[i]));
    d->set_OutputList(list);
    auto r = std::make_shared<msg::QX8_DungeonAllResponse>();
    r->set_RespType(19);
    r->set_DungeonResponse(d);
    return r;
}

class SatrapViewTest : public CampaignFixture {
  protected:
    Ref<View> OpenSatrap() {
        auto view = Open<View>(View::SceneId, [](View& v) { v.SetDungeonId(kRegion); });
        return view;
    }
    static bool Shown(View& v, int32_t id) {
        auto t = v.RefData()->GetEngineElementTransform(id);
        return t && t->gameObject().activeSelf();
    }
    void WaitForCards(View& v) {
        ::qx::testing::StepUntil([&] { return v.AllCardsMade(); }, 30, scenetest::kFrame);
    }
    Ref<SatrapGeneralItem> Card(View& v, int32_t general) {
        for (auto& c : v.Cards())
            if (c && c->General() && c->General()->GeneralId() == general) return c;
        return {};
    }
};

TEST_F(SatrapViewTest, ItAsksForItsRegionAndShowsTheGroupsOfTheStateThatComesBack) {
    Generals({{1001, "Vanguard", 3}, {1002, "Archer", 5}});
    auto view = OpenSatrap();
    ASSERT_TRUE(view);
    EXPECT_EQ(Requests(), (std::vector<Sent>{{158, View::kAskState, kRegion}}));
    // Nothing to show before the answer.
    for (int32_t id : {View::kDriveOut, View::kChange, View::kAppoint})
        EXPECT_FALSE(Shown(*view, id));

    struct Case {
        int8_t state;
        int32_t satrap;
        bool driveOut, change, appoint, portrait;
        int32_t btnFlag;
    };
    for (const Case& c :
         {Case{1, 1001, false, true, false, true, 2}, Case{1, 0, false, false, true, false, 1},
          Case{0, 3001, true, false, false, true, 1}}) {
        Route(319, *Region(c.state, c.satrap));
        Frames(2);
        EXPECT_EQ(Shown(*view, View::kDriveOut), c.driveOut) << int(c.state) << " " << c.satrap;
        EXPECT_EQ(Shown(*view, View::kChange), c.change) << int(c.state) << " " << c.satrap;
        EXPECT_EQ(Shown(*view, View::kAppoint), c.appoint) << int(c.state) << " " << c.satrap;
        EXPECT_EQ(Shown(*view, View::kPortrait), c.portrait) << int(c.state) << " " << c.satrap;
        EXPECT_EQ(view->BtnFlag(), c.btnFlag);
    }
    EXPECT_EQ(Ext::GetText(*view->RefData(), View::kSatrapName), "Raider");
    // The holder's name is the player's text: shown as written, not as markup.
    EXPECT_EQ(
        Ext::GetText(*view->RefData(), View::kHolder),
        ConstDict::Instance().Get(View::kHolderPrefix) + widgets::EscapeMarkup("[FF0000]Captain"));
}

TEST_F(SatrapViewTest, TheFirstRecordLightsHeldOutputsAtOnceAndLaterOnesOneByOne) {
    Generals({{1001, "Vanguard", 3}});
    auto view = OpenSatrap();
    ASSERT_TRUE(view);
    Route(319, *Region(1, 1001, {1, 2, 1}));
    Frames(1);
    ASSERT_EQ(view->Outputs().size(), 3u);
    EXPECT_TRUE(view->Outputs()[0]->IsActive());
    EXPECT_FALSE(view->Outputs()[1]->IsActive());
    EXPECT_TRUE(view->Outputs()[2]->IsActive());

    // Without a satrap every row goes dark; with one again they light up 0.5 s apart.
    Route(319, *Region(1, 0, {1, 2, 1}));
    Frames(1);
    for (auto& row : view->Outputs()) EXPECT_FALSE(row->IsActive());
    Route(319, *Region(1, 1001, {1, 2, 1}));
    Frames(1);
    EXPECT_TRUE(view->Outputs()[0]->IsActive());
    EXPECT_FALSE(view->Outputs()[2]->IsActive());
    ::qx::testing::StepSeconds(0.6);
    Frames(1);
    EXPECT_TRUE(view->Outputs()[2]->IsActive());
}

TEST_F(SatrapViewTest, CardsComeEightAFrameSortedByPotential) {
    std::vector<GeneralShape> shapes;
    for (int32_t i = 0; i < 17; ++i) shapes.push_back({2000 + i, "G", (i * 7) % 17});
    Generals(shapes);
    auto view = OpenSatrap();
    ASSERT_TRUE(view);
    Route(319, *Region(1, 0));
    EXPECT_EQ(view->Cards().size(), 8u);
    EXPECT_FALSE(view->AllCardsMade());
    WaitForCards(*view);
    ASSERT_EQ(view->Cards().size(), 17u);
    for (size_t i = 1; i < view->Cards().size(); ++i)
        EXPECT_GE(view->Cards()[i - 1]->General()->Data()->get_Potential(),
                  view->Cards()[i]->General()->Data()->get_Potential());
}

TEST_F(SatrapViewTest, AppointingSendsTheChosenGeneralAndTheSatrapsOwnCardDismisses) {
    // The satrap in office governs this region.
    Generals({{1001, "Vanguard", 3, 0, kRegion}, {1002, "Archer", 5}, {1003, "Busy", 9, 1}});
    auto view = OpenSatrap();
    ASSERT_TRUE(view);
    Route(319, *Region(1, 1001));
    WaitForCards(*view);
    feed::DropRequests();
    view->OnFunction(3);
    EXPECT_TRUE(Shown(*view, View::kList));
    Card(*view, 1001)->OnAppoint();
    EXPECT_TRUE(Shown(*view, View::kConfirm));
    EXPECT_EQ(Ext::GetText(*view->RefData(), View::kConfirmLabel),
              ConstDict::Instance().Get(View::kDismissText));
    view->OnFunction(6);
    EXPECT_EQ(Requests(), (std::vector<Sent>{{158, View::kAppointKind, kRegion, 0, 0}}));

    // The list again (its cards bound anew), another general, who is not the satrap.
    view->OnFunction(2);
    // A general who is not free is not on the list.
    EXPECT_FALSE(Card(*view, 1003));
    Card(*view, 1002)->OnAppoint();
    EXPECT_EQ(Ext::GetText(*view->RefData(), View::kConfirmLabel),
              ConstDict::Instance().Get(View::kAppointText));
    view->OnFunction(6);
    EXPECT_EQ(Requests(), (std::vector<Sent>{{158, View::kAppointKind, kRegion, 0, 1002}}));
}

TEST_F(SatrapViewTest, LeavingDropsOnlyItsOwnDriveOutHandler) {
    int heard = 0;
    auto token = std::make_shared<int>(0);
    GameEventHandler other(std::weak_ptr<const void>(token), [&heard](const InputPtr&) {
        ++heard;
        return OutPtr();
    });
    GameEventManager::Instance().Register(GameEventConst::SATRAP_DRIVEOUT, other);
    auto view = OpenSatrap();
    ASSERT_TRUE(view);
    view->OnBack();
    ::qx::testing::StepUntil([&] { return !Stack().Contain(View::SceneId); }, 30,
                             scenetest::kFrame);
    Frames(2);
    Route(319, *Region(1, 1001));
    EXPECT_EQ(heard, 1);
    GameEventManager::Instance().UnRegister(GameEventConst::SATRAP_DRIVEOUT, other);
}

}  // namespace
}  // namespace qx::features::campaign::test
