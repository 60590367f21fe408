/*
 * Exercises the satrap screen of one region: its button groups, output rows, general cards,
 * drive-out effect and speech bubble. The view asks for its region when opened; a test then builds
 * a region record, routes it as answer 319 and steps frames or seconds until the view has caught
 * up. What the view sends is read back through Requests, hints through a listener the fixture
 * registers, and tutorial calls through a recording service. Several answers are often routed into
 * one open view, because much of the behaviour depends on what the previous record held.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "app/AppProbeSeams.h"
#include "engine/Assets.h"
#include "engine/ComponentTypes.h"
#include "features/campaign/conquest/SatrapView.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/OutputData.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "testing/screenhost/HeldImages.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/FeedbackInformationContrl.h"
#include "ui/toolkit/QXMaterial.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "uirecords/UIHintItem.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"

namespace qx::features::campaign::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using View = SatrapView;
constexpr int32_t kRegion = 1;

// Names, titles and details are built from the id, so a check such as Title 1 also tells which
// output reached the panel. State 1 is an output that can be lit, 2 one that stays dark.
std::shared_ptr<msg::OutputData> Output(int32_t id, int8_t state) {
    auto o = std::make_shared<msg::OutputData>();
    o->set_Id(id);
    o->set_Name("Output " + std::to_string(id));
    o->set_State(state);
    o->set_Icon(9100 + id);
    o->set_Title("Title " + std::to_string(id));
    o->set_Special_output_desc("Detail " + std::to_string(id));
    return o;
}

// The region record as request 19 answers it.
std::shared_ptr<msg::QX8_DungeonAllResponse> Region(int8_t state, int32_t satrap,
                                                    std::vector<int8_t> outputs = {1, 2}) {
    // State 1 with a satrap id is a held region with an officer, state 1 with 0 one without, state
    // 0 a region still to be won. The satrap id serves as icon id too, which lets the portrait
    // test expect an image request for that same number.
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

// Flattens a call into one line with the flags as words at the end: kind 30, value 1, advance 5,
// two zeros and once set read as "30 1 5 0 0 once". Comparing the whole list then checks both the
// arguments and the number of calls.
struct RecordingConditions final : IGuideConditions {
    std::vector<std::string> calls;
    void UpdateGuideCondition(int32_t kind, int32_t value, int32_t advance, int32_t op,
                              int32_t other, bool once, bool next) override {
        calls.push_back(std::to_string(kind) + " " + std::to_string(value) + " " +
                        std::to_string(advance) + " " + std::to_string(op) + " " +
                        std::to_string(other) + (once ? " once" : "") + (next ? " next" : ""));
    }
};

class SatrapViewTest : public CampaignFixture {
  protected:
    void SetUp() override {
        CampaignFixture::SetUp();
        UseTestHalfImageCard(SatrapGeneralItem::kCardTemplate);
        for (int32_t id : {View::kDetailTemplate, View::kSuccessEffect, View::kOutputTemplate,
                           FeedbackInformationContrl::EntryTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        GameEventManager::Instance().Register(GameEventConst::ADD_HINT, hintEar, false);
    }
    void TearDown() override {
        // The listener refers to this fixture, so it leaves the shared event manager before the
        // fixture is torn down.
        GameEventManager::Instance().UnRegister(GameEventConst::ADD_HINT, hintEar);
        CampaignFixture::TearDown();
    }
    std::vector<std::string> hints;
    // Must stay above hintEar: members are initialised in the order they are declared, and the
    // handler takes its weak reference from this token.
    std::shared_ptr<int> earToken = std::make_shared<int>(0);
    GameEventHandler hintEar{
        std::weak_ptr<const void>(earToken), [this](const InputPtr& in) -> OutPtr {
            if (auto hint = in ? in->GetParam<std::shared_ptr<msg::UIHintItem>>(0) : nullptr)
                hints.push_back(hint->get_Message().value_or(""));
            return nullptr;
        }};
    // Goes straight to the general manager, which passes the change on to the cards, without a
    // routed message.
    static void PushPrefect(int32_t general, int32_t attribute, int32_t value) {
        msg::UpdateGeneralAttributeResponse push(general, attribute);
        push.set_Attribute_value(value);
        GeneralMgr::Instance().UpdateAttribute(push);
    }
    static std::vector<std::string> LabelsUnder(const Ref<engine::Transform>& at) {
        std::vector<std::string> out;
        if (!at) return out;
        for (auto& l : at->gameObject().GetComponentsInChildren<widgets::Label>(true))
            if (l && !l->text().empty()) out.push_back(l->text());
        return out;
    }
    // The region id goes in through Open's callback, so that the view knows it by the time it asks
    // for its record.
    Ref<View> OpenSatrap() {
        auto view = Open<View>(View::SceneId, [](View& v) { v.SetDungeonId(kRegion); });
        return view;
    }
    static bool Shown(View& v, int32_t id) { return Shown(*v.RefData(), id); }
    // Reads the object's own active flag, so a shown child of a hidden parent counts as shown. An
    // id without a transform counts as hidden.
    static bool Shown(IQXRefData& table, int32_t id) {
        auto t = table.GetEngineElementTransform(id);
        return t && t->gameObject().activeSelf();
    }
    // Gives up silently after 30 steps; callers that need the full list check its size themselves.
    void WaitForCards(View& v) {
        ::qx::testing::StepUntil([&] { return v.AllCardsMade(); }, 30, scenetest::kFrame);
    }
    // Cards not yet bound to a general are skipped, and an empty Ref means that the general has no
    // card.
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
    // The cases share one view, so the later ones also check that the groups of the case before
    // are hidden again. Flag 2 belongs only to the held region with a satrap, where the change
    // group shows.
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
    // Row 1 is dark and takes no turn in the sequence: row 2 is second to light, 0.5 s after row
    // 0, so 0.6 s is enough. Were row 1 counted, it would need 1.0 s.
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
    // Since 7 and 17 share no factor, i * 7 % 17 gives each potential from 0 to 16 once and out of
    // order: 0, 7, 14, 4 and so on. The order checked below therefore has to come from sorting.
    for (int32_t i = 0; i < 17; ++i) shapes.push_back({2000 + i, "G", (i * 7) % 17});
    Generals(shapes);
    auto view = OpenSatrap();
    ASSERT_TRUE(view);
    Route(319, *Region(1, 0));
    // The first eight are made while the answer is handled, before any frame is stepped; the other
    // nine need more frames.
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
    // Clears the opening request, so the checks below see the appointments alone.
    feed::DropRequests();
    view->OnFunction(3);
    EXPECT_TRUE(Shown(*view, View::kList));
    Card(*view, 1001)->OnAppoint();
    EXPECT_TRUE(Shown(*view, View::kConfirm));
    EXPECT_EQ(Ext::GetText(*view->RefData(), View::kConfirmLabel),
              ConstDict::Instance().Get(View::kDismissText));
    // Confirming on the satrap's own card sends general 0, which means dismissal; for anyone else
    // the last field is the chosen general's id.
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
    // Routing a region record raises the drive-out event even with the screen gone, so the second
    // listener must hear it once and the destroyed view must not be reached.
    Route(319, *Region(1, 1001));
    EXPECT_EQ(heard, 1);
    GameEventManager::Instance().UnRegister(GameEventConst::SATRAP_DRIVEOUT, other);
}

TEST_F(SatrapViewTest, EachCardCarriesTheHalfImageCardAndItsMarksFollowTheGovernedRegion) {
    Generals({{1001, "Vanguard", 3}, {1002, "Archer", 5}});
    auto view = OpenSatrap();
    ASSERT_TRUE(view);
    Route(319, *Region(1, 1001));
    WaitForCards(*view);
    Frames(3);
    auto card = Card(*view, 1002);
    ASSERT_TRUE(card);
    auto portrait = card->PortraitCard();
    ASSERT_TRUE(portrait);
    // The cast shows that the card is the test one set up by the fixture, and gives access to the
    // mode and id it was bound with.
    auto* half = dynamic_cast<TestHalfImageCard*>(portrait.Get());
    ASSERT_TRUE(half);
    EXPECT_EQ(half->mode, QXGeneralCard::OtherPlayerGeneralListMode);
    EXPECT_EQ(half->generalId, 1002);
    EXPECT_FLOAT_EQ(portrait->transform().localScale().x, SatrapGeneralItem::kCardScale);
    EXPECT_EQ(portrait->transform().parent().Get(),
              card->RefData()->GetEngineElementTransform(SatrapGeneralItem::kPortrait).Get());
    // A tutorial step finds the card by the general's guide id.
    EXPECT_EQ(Ext::GetEventTriggerFunctionId(*card->RefData(), SatrapGeneralItem::kTrigger),
              1002 + SatrapGeneralItem::kGuideBase);

    // The server moves the archer into this region, then elsewhere, then out of office; a push
    // of another attribute or for another general leaves the card alone.
    const std::string governs = "Stone Ford" + ConstDict::Instance().Get(6017);
    struct Case {
        int32_t general, attribute, value;
        bool mark, named;
        std::string label;
    };
    // The cases run in order on one card and build on each other: the second and third must leave
    // the result of the first untouched. Attribute 36 is the region a general governs. Region 2
    // names Reed Marsh but gives no mark, since the mark is for this screen's region; 0 clears
    // both.
    for (const Case& c :
         {Case{1002, 36, kRegion, true, true, governs}, Case{1002, 29, 0, true, true, governs},
          Case{1001, 36, 0, true, true, governs},
          Case{1002, 36, 2, false, true, "Reed Marsh" + ConstDict::Instance().Get(6017)},
          Case{1002, 36, 0, false, false, ""}}) {
        PushPrefect(c.general, c.attribute, c.value);
        auto& t = *card->RefData();
        EXPECT_EQ(Shown(t, SatrapGeneralItem::kSatrapMark), c.mark)
            << c.attribute << " " << c.value;
        EXPECT_EQ(Shown(t, SatrapGeneralItem::kGoverns), c.named) << c.attribute << " " << c.value;
        if (c.named) {
            EXPECT_EQ(Ext::GetText(t, SatrapGeneralItem::kGoverns), c.label);
        }
    }
    // Once the card is gone the mirror no longer reaches it.
    engine::DestroyImmediate(Ref<engine::Object>(&card->gameObject()));
    // There is no check after this: the push must simply not touch the destroyed card.
    PushPrefect(1002, 36, kRegion);
}

TEST_F(SatrapViewTest, AnActiveOutputOpensItsDetailAndAnInactiveOneHints) {
    Generals({{1001, "Vanguard", 3}});
    auto view = OpenSatrap();
    ASSERT_TRUE(view);
    Route(319, *Region(1, 1001, {1, 2, 2}));
    Frames(2);
    ASSERT_EQ(view->Outputs().size(), 3u);
    // A tap while the panel loads and the one after it: the panel shows the last.
    view->Outputs()[0]->OnFunction();
    Frames(3);
    auto panel = view->DetailPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->transform().parent().Get(),
              view->RefData()->GetEngineElementTransform(View::kAnimations).Get());
    auto& t = *panel->RefData();
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_EQ(Ext::GetText(t, SatrapOutPutDetailPanel::kTitle), "Title 1");
    EXPECT_EQ(Ext::GetText(t, SatrapOutPutDetailPanel::kDetail), "Detail 1");
    EXPECT_EQ(Ext::GetText(t, SatrapOutPutDetailPanel::kTimes), "");
    // The panel is switched off and emptied some time after Hide, hence the half second of
    // stepping.
    panel->Hide();
    ::qx::testing::StepSeconds(0.5);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(Ext::GetText(t, SatrapOutPutDetailPanel::kTitle), "");

    // Inactive rows hint by their place; with nothing that can yield, the one general hint.
    struct Case {
        std::vector<int8_t> outputs;
        size_t row;
        int32_t hint;  // 0: none
    };
    // Which hint comes depends on the row and on whether some output has state 1. With {1, 2, 2}
    // rows 1 and 2 have a hint each; with {2, 2, 2} even row 0 gives the general one; with {2, 1,
    // 2} row 0 gives none.
    for (const Case& c :
         {Case{{1, 2, 2}, 1, View::kOutputHint1}, Case{{1, 2, 2}, 2, View::kOutputHint2},
          Case{{2, 2, 2}, 0, View::kNoOutputHint}, Case{{2, 1, 2}, 0, 0}}) {
        // Routed without a satrap, so all rows are dark, those of state 1 included.
        Route(319, *Region(1, 0, c.outputs));
        Frames(1);
        hints.clear();
        view->Outputs()[c.row]->OnFunction();
        if (c.hint == 0) {
            EXPECT_TRUE(hints.empty()) << c.row;
        } else {
            ASSERT_EQ(hints.size(), 1u) << c.row;
            EXPECT_EQ(hints[0], ConstDict::Instance().Get(c.hint));
        }
        // The panel stays as it was.
        EXPECT_FALSE(panel->gameObject().activeSelf());
    }
}

TEST_F(SatrapViewTest, AwardsOfTheRecordFloatAtTheirMount) {
    Generals({{1001, "Vanguard", 3}});
    auto view = OpenSatrap();
    ASSERT_TRUE(view);
    auto record = Region(1, 1001);
    auto gold = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(2));
    gold->set_Num(300);
    auto awards = std::make_shared<msg::QX8_AwardResponse>();
    awards->set_ListResponse(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
            std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{gold}));
    record->get_DungeonResponse()->set_AwardResponse(awards);
    Route(319, *record);
    ::qx::testing::StepSeconds(0.3);
    const auto lines = LabelsUnder(view->RefData()->GetEngineElementTransform(View::kAwards));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], FeedbackInformationContrl::AwardText(*gold));
    // The line expected above comes from AwardText itself, so the amount is looked for separately,
    // as plain digits.
    EXPECT_NE(lines[0].find("300"), std::string::npos);
}

// A drive-out reported for a region on show: the effect once, the tutorial's condition at its
// end, and the region's offer asked for on leaving when a general was lent.
TEST_F(SatrapViewTest, ADriveOutPlaysItsEffectOnceAndALentGeneralAsksForTheOfferOnLeaving) {
    struct Case {
        int32_t prosperity;
        bool offer;
    };
    // Each round opens a new view with a new recorder, so the counts start from zero. Prosperity 5
    // is the case of a lent general, 0 the case without one.
    for (const Case& c : {Case{5, true}, Case{0, false}}) {
        auto guide = std::make_shared<RecordingConditions>();
        QXServices::Instance().Regist<IGuideConditions>(guide);
        Generals({{1001, "Vanguard", 3}});
        auto view = OpenSatrap();
        ASSERT_TRUE(view);
        // The effect needs a change from state 0 to state 1 on an open view. This first record
        // sets the starting state and plays nothing.
        Route(319, *Region(0, 3001));
        Frames(2);
        EXPECT_TRUE(view->DriveAnimations().empty());
        feed::DropRequests();
        auto won = Region(1, 0);
        won->get_DungeonResponse()->set_Prosperity(c.prosperity);
        Route(319, *won);
        Frames(3);
        ASSERT_EQ(view->DriveAnimations().size(), 1u) << c.prosperity;
        // The Ref taken here turns false when the effect object is destroyed, which is checked
        // after its run.
        auto effect = view->DriveAnimations()[0];
        EXPECT_EQ(effect->transform().parent().Get(),
                  view->RefData()->GetEngineElementTransform(View::kAnimations).Get());
        EXPECT_EQ(view->IsBorrowGeneral(), c.offer);
        // The same state again plays nothing more.
        Route(319, *won);
        Frames(2);
        EXPECT_EQ(view->DriveAnimations().size(), 1u);
        ::qx::testing::StepSeconds(1.5);
        Frames(2);
        EXPECT_TRUE(view->DriveAnimations().empty());
        EXPECT_FALSE(effect);
        // The tutorial hears of the won region once, as its effect ends.
        EXPECT_EQ(guide->calls, std::vector<std::string>{"30 1 5 0 0 once"});

        view->OnBack();
        ::qx::testing::StepUntil([&] { return !view; }, 60, scenetest::kFrame);
        Frames(2);
        // Other requests may have gone out since the feed was cleared; type 213 is the offer.
        std::vector<Sent> offers;
        for (const auto& r : Requests())
            if (r.type == 213) offers.push_back(r);
        EXPECT_EQ(offers.size(), c.offer ? 1u : 0u) << c.prosperity;
    }
}

// The bubble speaks for the portrait: it waits for the half-length image, and an image that does
// not load says nothing.
TEST_F(SatrapViewTest, TheSatrapSpeaksOnlyOnceThePortraitHasLoaded) {
    // Stands in front of the current loader and holds back half-length images until Deliver is
    // called, which opens a gap in which the bubble can be seen to wait.
    auto images = std::make_shared<::qx::testing::HeldImages>(
        QXLoader::Loader(), QXLResType::TextureRoleHalfImage, 64, 96);
    QXLoader::Loader() = images;
    Generals({{1001, "Vanguard", 3}});
    auto view = OpenSatrap();
    ASSERT_TRUE(view);
    struct Case {
        int8_t state;
        int32_t satrap;
        bool loads;
    };
    for (const Case& c : {Case{1, 1001, true}, Case{0, 3001, true}, Case{0, 3001, false}}) {
        // Hides the bubble by hand and clears the log of asked images, so that nothing from the
        // case before can satisfy the checks.
        Ext::SetVisiable(*view->RefData(), View::kBubble, false);
        images->asked.clear();
        Route(319, *Region(c.state, c.satrap));
        Frames(2);
        EXPECT_EQ(images->Ids(), std::vector<int32_t>{c.satrap}) << int(c.state);
        EXPECT_FALSE(Shown(*view, View::kBubble)) << int(c.state);
        images->Deliver(!c.loads);
        Frames(1);
        EXPECT_EQ(Shown(*view, View::kBubble), c.loads) << int(c.state) << " " << c.loads;
        auto portrait = view->RefData()->ProbeEngineElement<widgets::Texture>(View::kPortrait);
        ASSERT_TRUE(portrait);
        // After the failed load in state 0 the portrait still has a texture, so a texture alone is
        // no reason for the bubble to appear.
        EXPECT_EQ(static_cast<bool>(portrait->mainTexture()), c.loads || c.state == 0);
    }
    // The loader slot is global: the fixture's own loader goes back in, or later users would go
    // through the held images.
    QXLoader::Loader() = loader;
}

// A row that lights again takes back every label's own colour and its sprites' own material,
// not only those of its name and description.
TEST_F(SatrapViewTest, ARowThatLightsAgainLosesTheGreyOfAllItsParts) {
    Generals({{1001, "Vanguard", 3}});
    auto view = OpenSatrap();
    ASSERT_TRUE(view);
    auto record = Region(1, 1001, {1});
    (*record->get_DungeonResponse()->get_OutputList())[0]->set_Str(std::string("Every hour"));
    Route(319, *record);
    Frames(1);
    ASSERT_EQ(view->Outputs().size(), 1u);
    auto& row = *view->Outputs()[0];
    auto labels = row.gameObject().GetComponentsInChildren<widgets::Label>(true);
    auto sprites = row.gameObject().GetComponentsInChildren<widgets::Sprite>(true);
    // More than the name and the description, so the loop below also reaches a label beyond those
    // two.
    ASSERT_GE(labels.size(), 3u);
    ASSERT_FALSE(sprites.empty());
    // Each sprite draws with an atlas whose material can turn grey.
    auto shader = engine::Shader::Register("Unlit/Transparent Colored", {{"_Gray_Amount", 0}});
    auto atlasObject = engine::GameObject::Create("RowAtlas");
    auto atlas = atlasObject->AddComponent<widgets::Atlas>();
    atlasObject->AddComponent<QXWidgetMaterial>()->material = engine::Material::Create(shader);
    for (auto& s : sprites) s->set_atlas(atlas);
    auto grey = [](const Ref<widgets::Sprite>& s) {
        auto m = QXWidgetLooks::SpriteMaterial(*s);
        return m && m->GetFloat("_Gray_Amount") == 1;
    };
    // Two full rounds, because a row that saves its colours on going dark could the second time
    // save grey instead of its own.
    for (bool active : {false, true, false, true}) {
        row.SetActive(active);
        for (auto& l : labels)
            EXPECT_EQ(l->color(), active ? l->defaultColor() : engine::Color(0.5f, 0.5f, 0.5f, 1))
                << l->gameObject().name() << " " << active;
        for (auto& s : sprites) EXPECT_EQ(grey(s), !active) << s->gameObject().name();
    }
    EXPECT_EQ(Ext::GetText(*row.RefData(), SatrapOutputItem::kName), "Output 1");
    engine::DestroyImmediate(Ref<engine::Object>(atlasObject.Get()));
}

TEST_F(SatrapViewTest, TheChangeKeyLaysTheCardsOutAndANewOutputListScrollsBackToTheTop) {
    std::vector<GeneralShape> shapes;
    // Potentials fall from 20 to 12, so sorting leaves the generals in this order, and nine cards
    // are enough for a second line.
    for (int32_t i = 0; i < 9; ++i) shapes.push_back({2000 + i, "G", 20 - i});
    Generals(shapes);
    auto view = OpenSatrap();
    ASSERT_TRUE(view);
    Route(319, *Region(1, 2000, {1, 2, 1, 1, 1, 1}));
    WaitForCards(*view);
    view->OnFunction(3);
    ASSERT_EQ(view->Cards().size(), 9u);
    // Seven a line, in the order they were made.
    for (size_t i = 0; i < view->Cards().size(); ++i) {
        // Index 8 is the second card of the second line: x = 160 * (8 % 7) = 160, y = -230 * (8 /
        // 7) = -230. The division must stay in integers, before the cast to float.
        const auto at = view->Cards()[i]->transform().localPosition();
        EXPECT_FLOAT_EQ(at.x, 160.0f * static_cast<float>(i % 7)) << i;
        EXPECT_FLOAT_EQ(at.y, -230.0f * static_cast<float>(i / 7)) << i;
    }

    auto scroll = view->RefData()->ProbeEngineElement<widgets::ScrollView>(View::kOutputScroll);
    ASSERT_TRUE(scroll);
    const auto top = scroll->transform().localPosition();
    scroll->MoveRelative(engine::Vector3(0, 200, 0));
    // Without a real move first, the final check would hold even if the list were not scrolled
    // back.
    ASSERT_NE(scroll->transform().localPosition().y, top.y);
    Route(319, *Region(1, 2000, {1, 2}));
    Frames(1);
    EXPECT_FLOAT_EQ(scroll->transform().localPosition().y, top.y);
}

}  // namespace
}  // namespace qx::features::campaign::test
