// The godhead pop-up from its content template: the texts of a godhead, the commands and the
// requests they send, the attribute panel's toggle and the answers 391 that reach it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "dispatch/StepTargets.h"
#include "features/generals/godhead/GodheadOpertaionView.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ArtifactMakeRequest.h"
#include "protocol/QX8_ArtifactMakeResponse.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/DialogLog.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "uirecords/UIHintItem.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"

namespace qx::features::generals::test {
namespace {

using View = GodheadOpertaionView;
using Detail = msg::QX8_WuQiDetailResponse;

// Expected texts are looked up in the dictionary by id, so the tests hold whatever wording the
// content has.
const std::string& T(int32_t id) { return ConstDict::Instance().Get(id); }

// The identify state is optional, because the pop-up treats a state that was never set differently
// from one set to 0 or 1. The attribute text carries a colour tag and a separator, so binding it
// also runs the text helpers.
std::shared_ptr<msg::QX8_WuQiBagResponse> Godhead(int32_t instance, int8_t trait,
                                                  std::optional<int8_t> identify) {
    auto d = std::make_shared<Detail>();
    d->set_Name("Godhead " + std::to_string(instance));
    d->set_Trait(trait);
    d->set_RequiredLevel(30);
    d->set_NeedStr("Vanguard");
    d->set_ArmsName("Blade");
    d->set_BodyPartStr("Head");
    d->set_AttributeStr("[FF0000]Attack +5#Defence +3");
    if (identify) d->set_IdentifyState(*identify);
    auto e = std::make_shared<msg::QX8_WuQiBagResponse>();
    e->set_Instance_id(instance);
    e->set_Detail(d);
    return e;
}

// Opens the pop-up with no godhead bound and listens to all it can cause: dialogs, hints, put-in
// events and requests.
class GodheadOpertaionViewTest : public GeneralsFixture {
  protected:
    engine::Ref<View> view;
    // Dialogs are collected here and a test answers them itself through the callback, with true or
    // false.
    std::vector<QXDialogItem> asked;
    std::vector<std::string> hints;
    // Both put-in events land in this one list in the order they are raised, so a test tells them
    // apart by the godhead they carry.
    std::vector<std::vector<std::any>> handed;
    uitest::DialogLog dialogs_;
    // Declared ahead of the two handlers, which are built from it and hold it weakly.
    std::shared_ptr<int> earToken = std::make_shared<int>(0);
    GameEventHandler hintEar{
        std::weak_ptr<const void>(earToken), [this](const InputPtr& in) -> OutPtr {
            // An event without input, or one whose first parameter isn't a hint, is left out, so
            // the list holds messages alone.
            if (auto hint = in ? in->GetParam<std::shared_ptr<msg::UIHintItem>>(0) : nullptr)
                hints.push_back(hint->get_Message().value_or(""));
            return nullptr;
        }};
    GameEventHandler handEar{std::weak_ptr<const void>(earToken),
                             [this](const InputPtr& in) -> OutPtr {
                                 if (in) handed.push_back(in->param);
                                 return nullptr;
                             }};

    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id :
             {View::SceneId, ItemData6::TemplateId, ConsumableTemplateContrl::BarTemplate,
              ConsumableTemplateContrl::DefaultCellTemplate, View::kForgeCellTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        dialogs_.Start(&asked);
        auto& events = GameEventManager::Instance();
        // The listeners are in place before the screen opens, so anything raised while it opens is
        // caught as well.
        events.Register(GameEventConst::ADD_HINT, hintEar, false);
        events.Register(GameEventConst::GODHEAD_PLAN_PUT_IN_FURNACE, handEar, false);
        events.Register(GameEventConst::GODHEAD_PLAN_PUT_IN_FITTING, handEar, false);
        QXUserInfo::GameUserId() = 555;
        view = OpenScreen<View>(View::SceneId);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests may
        // use the view without asking again. TearDown still runs.
        ASSERT_TRUE(view);
        (void)SentOf<msg::QX8_ArtifactMakeRequest>();
    }
    void TearDown() override {
        auto& events = GameEventManager::Instance();
        events.UnRegister(GameEventConst::ADD_HINT, hintEar);
        events.UnRegister(GameEventConst::GODHEAD_PLAN_PUT_IN_FURNACE, handEar);
        events.UnRegister(GameEventConst::GODHEAD_PLAN_PUT_IN_FITTING, handEar);
        dialogs_.Stop();
        GeneralsFixture::TearDown();
    }
    std::string TextOf(int32_t id) {
        auto label = view->RefData()->GetEngineElement<widgets::Label>(id);
        return label ? label->text() : "<none>";
    }
    bool Shown(int32_t id) {
        auto go = view->RefData()->GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    }
    // Asks the scene manager and not the view member, since a test may still hold its reference
    // after the pop-up has closed.
    static bool Open() { return static_cast<bool>(SceneMgr::Instance().Get(View::SceneId)); }
    // Passes the answer through encoding and parsing, so it reaches the pop-up the way a received
    // 391 does.
    void Answer(const msg::QX8_ArtifactMakeResponse& answer) {
        const auto decoded = feed::Frame({{391, &answer}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(4);
    }
    // The amounts count up from 5, so Cost(2) holds 5 and 6. Tests give different lengths to costs
    // from different sources and recognise a list by its size.
    static std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>> Cost(int n) {
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
        for (int i = 0; i < n; ++i) {
            auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
            r->set_Num(5 + i);
            r->set_Resource("silver");
            list->push_back(r);
        }
        return list;
    }
    // Counts the cost rows below a mount, which shows whether a new answer replaced the row or
    // added another. A mount that doesn't exist counts as none.
    size_t Bars(int32_t mount) {
        auto at = view->RefData()->GetEngineElementSceneObject(mount);
        return at ? at->GetComponentsInChildren<ConsumableTemplateContrl>(true).size() : 0;
    }
};

// The two helpers differ on purpose: AttributePieces splits at "#" and takes the leading colour
// tag off, while ObtainPieces leaves tags in place and prefers the comma as its separator.
TEST_F(GodheadOpertaionViewTest, TextPiecesKeepTheirTextAndDropTagsAndEmptyPieces) {
    struct Case {
        std::string in;
        std::vector<std::string> attributes, obtained;
    };
    // In the first case the doubled and the trailing "#" leave no empty pieces, and the tag
    // disappears from the attributes alone. An empty input gives no attributes but a single empty
    // obtained piece, so callers of ObtainPieces can't take an empty list as the sign of an empty
    // text.
    const std::vector<Case> cases = {
        {"[FF00FF]Attack +5##Defence +3#",
         {"Attack +5", "Defence +3"},
         {"[FF00FF]Attack +5", "Defence +3"}},
        {"Attack +5#Defence", {"Attack +5", "Defence"}, {"Attack +5", "Defence"}},
        // Too short to carry its colour tag: the piece goes, the rest stays.
        {"[FF]#Speed", {"Speed"}, {"[FF]", "Speed"}},
        {"[F", {}, {"[F"}},
        // The tag is looked for in the first piece as split: an empty one has none.
        {"#[FF00FF]Attack +5", {"[FF00FF]Attack +5"}, {"[FF00FF]Attack +5"}},
        // Both separators: split at the comma only, so the pieces keep their "#".
        {"a#b,c#d,,", {"a", "b,c", "d,,"}, {"a#b", "c#d"}},
        {"", {}, {""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(godhead::AttributePieces(c.in), c.attributes) << c.in;
        EXPECT_EQ(godhead::ObtainPieces(c.in), c.obtained) << c.in;
    }
}

TEST_F(GodheadOpertaionViewTest, MainAndSpecialTextsLineUpTheirParts) {
    Detail d;
    d.set_RequiredLevel(42);
    d.set_NeedStr("Archer");
    d.set_AttributeStr("[00FF00]Attack +5##Defence +3");
    d.set_ObtainAttributeStr("Fire#Ice");
    const std::string main = godhead::MainAttributeText(d);
    // The godhead's own 00FF00 is dropped and each attribute line is coloured 7CE1D9 instead, so
    // the second piece, which had no tag, looks like the first. The obtained pieces get a line
    // each and no colour.
    EXPECT_EQ(main, T(6236) + ": [E9E3D5]42[-]\n" + T(6237) + ": [E9E3D5]Archer[-]\n" +
                        "[7CE1D9]Attack +5\n[7CE1D9]Defence +3\n" + T(6238) + ":\nFire\nIce");
    // With nothing obtained the heading stays and the placeholder text stands below it. Just that
    // part is searched for, as the lines above are checked already.
    d.set_ObtainAttributeStr("");
    EXPECT_NE(godhead::MainAttributeText(d).find(T(6238) + ":\n[E9E3D5]" + T(21407) + "[-]"),
              std::string::npos);
    // No special attributes: the placeholder follows the heading with no line break after it.
    EXPECT_EQ(godhead::SpecialAttributeText(d), T(6240) + ":\n[DCF7FF]" + T(21407) + "[-]");
    // Leading, doubled and trailing separators must not turn into blank lines, so four "#" around
    // two words give two lines.
    d.set_SpecialAttributeStr("#Burn##Freeze#");
    EXPECT_EQ(godhead::SpecialAttributeText(d), T(6240) + ":\nBurn\nFreeze");
}

TEST_F(GodheadOpertaionViewTest, AFreshScreenShowsOnlyTheSingleLayoutAndBindsAGodhead) {
    // The opener turns buttons on one by one, so all sixteen have to start hidden. A template
    // saved with one of them active would fail here.
    for (int32_t id = 1; id <= 16; ++id) EXPECT_FALSE(Shown(id)) << "button " << id;
    EXPECT_FALSE(Shown(View::kPanel));
    EXPECT_TRUE(Shown(View::kSingle));
    EXPECT_FALSE(Shown(View::kCompare));

    auto entry = Godhead(7, 2, std::nullopt);
    entry->get_Detail()->set_BuildName("Forged");
    view->SetItem(entry);
    // First a null entry, then one that has no detail. Neither may clear what is shown, and the
    // text checks below still read godhead 7.
    view->SetItem(std::shared_ptr<msg::QX8_WuQiBagResponse>());
    view->SetItem(std::make_shared<msg::QX8_WuQiBagResponse>());
    Frames(3);
    EXPECT_EQ(view->ItemData(), entry) << "an empty entry keeps the godhead bound";
    EXPECT_EQ(TextOf(View::kName), "Godhead 7");
    // Bracketed texts show their brackets as they are, not as a markup tag.
    EXPECT_EQ(TextOf(View::kArms), "[[Blade]");
    EXPECT_EQ(widgets::StripMarkup(TextOf(View::kArms)), "[Blade]");
    EXPECT_EQ(widgets::StripMarkup(TextOf(View::kBodyPart)), "[Head]");
    EXPECT_EQ(TextOf(View::kState), "") << "no identification state: no state text";
    EXPECT_TRUE(Shown(View::kBuildNode));
    EXPECT_EQ(TextOf(View::kBuildName), "Forged");
    EXPECT_FALSE(Shown(View::kIdentifyNode));
    EXPECT_EQ(TextOf(View::kMainText), godhead::MainAttributeText(*entry->get_Detail()));

    // The second godhead counts a missing state as unidentified.
    view->SetRecastItem(Godhead(8, 2, std::nullopt));
    // Same missing state as on the first godhead, whose state text stayed empty: the two sides of
    // the comparison don't share this rule.
    EXPECT_EQ(widgets::StripMarkup(TextOf(View::kState2)), "[" + T(View::kUnidentified) + "]");
    // Godhead 9 has a state and no build name, so the state text must appear and the build node,
    // shown for 7, must hide again.
    view->SetItem(Godhead(9, 2, int8_t{1}));
    EXPECT_EQ(widgets::StripMarkup(TextOf(View::kState)), "[" + T(View::kIdentified) + "]");
    EXPECT_FALSE(Shown(View::kBuildNode));
}

// One table drives the commands. A row gives the request expected, the user it names, and whether
// the pop-up closes and tells its opener.
TEST_F(GodheadOpertaionViewTest, CommandsSendTheirOperationsAndCloseWhenTheyShould) {
    struct Case {
        int32_t code;
        int8_t trait, identify;
        std::optional<int32_t> target;
        int reqType;  // -1: nothing sent
        int32_t generalId, userId;
        bool closes;
    };
    // Commands 3 and 9 go to the target user once one is set, command 8 goes to the player, 555,
    // even with target 888. With trait 0 command 8 sends nothing and gives a hint instead. Command
    // 12 sends and closes, 4, 7 and 14 close without a request. Command 10 does neither, although
    // the template's button 10 closes, so the numbers of commands and buttons can't be taken for
    // each other.
    const std::vector<Case> cases = {
        {3, 1, 1, std::nullopt, 16, 0, 555, false},
        {3, 1, 1, 777, 16, 0, 777, false},
        {9, 1, 1, 888, 8, 0, 888, false},
        {8, 1, 1, 888, 11, 0, 555, false},
        {15, 2, 1, std::nullopt, 11, 0, 555, false},
        {8, 0, 1, std::nullopt, -1, 0, 0, false},
        {12, 1, 1, std::nullopt, 12, 0, 0, true},
        {4, 1, 1, std::nullopt, -1, 0, 0, true},
        {7, 1, 1, std::nullopt, -1, 0, 0, true},
        {14, 1, 1, std::nullopt, -1, 0, 0, true},
        {10, 1, 1, std::nullopt, -1, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.code));
        // A row that doesn't close leaves the same view to the next one, together with its target
        // user. The row that expects 555 from command 3 must therefore stay ahead of those that
        // set a target.
        if (!view) view = OpenScreen<View>(View::SceneId);
        ASSERT_TRUE(view);
        int closed = 0, changed = 0;
        // Set again for every row, because the callbacks count into variables that belong to this
        // round.
        view->OnCloseInvoke = [&closed](const View::Entry&) { ++closed; };
        view->OnChange = [&changed](const View::Entry&) { ++changed; };
        if (c.target) view->SetTargetUsereId(*c.target);
        // The id is 40 plus the command, so a request or a put-in event can be traced back to the
        // row that caused it.
        view->SetItem(Godhead(40 + c.code, c.trait, c.identify));
        view->OnFunction(c.code);
        Frames(6);
        auto sent = SentOf<msg::QX8_ArtifactMakeRequest>();
        if (c.reqType < 0) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0]->get_ReqType(), c.reqType);
            EXPECT_EQ(sent[0]->get_InstanceId(), 40 + c.code);
            EXPECT_EQ(sent[0]->get_UserId(), c.userId);
            EXPECT_EQ(sent[0]->get_General_id(), c.generalId);
        }
        EXPECT_EQ(closed, c.closes ? 1 : 0);
        EXPECT_EQ(Open(), !c.closes);
        // Of the commands in the table 14 alone reports a change.
        EXPECT_EQ(changed, c.code == 14 ? 1 : 0);
        // Dropping the reference makes the next row open a fresh pop-up with no target user.
        if (c.closes) view = nullptr;
    }
    // Handed over to the furnace and the fitting: the godhead, its costs and the odds.
    ASSERT_EQ(handed.size(), 2u);
    // 44 comes from command 4, for the furnace, and 47 from command 7, for the fitting, in the
    // order of the table.
    EXPECT_EQ(std::any_cast<View::Entry>(handed[0][0])->get_Instance_id(), 44);
    EXPECT_EQ(std::any_cast<View::Entry>(handed[1][0])->get_Instance_id(), 47);
    // The one hint of the whole run comes from the row with command 8 and trait 0.
    EXPECT_EQ(hints, std::vector<std::string>{T(View::kNotIdentifiable)});
}

TEST_F(GodheadOpertaionViewTest, EquipInItsGreyStateShowsTheTipAndTheConfirmedDropCloses) {
    int equipped = 0, closed = 0;
    view->OnEquip = [&equipped](const View::Entry&) { ++equipped; };
    view->OnCloseInvoke = [&closed](const View::Entry&) { ++closed; };
    view->SetItem(Godhead(5, 1, int8_t{1}));
    view->Tip = "Too low a level";
    // In this state the button is shown and can be pressed, but the press must give the tip as a
    // hint, leave OnEquip uncalled and keep the pop-up open.
    view->SetButtonState(2, static_cast<int32_t>(QXUITriggerState::GrayButEnable));
    EXPECT_TRUE(Shown(2));
    view->OnFunction(2);
    Frames(3);
    EXPECT_EQ(equipped, 0);
    EXPECT_EQ(hints, std::vector<std::string>{"Too low a level"});
    EXPECT_TRUE(Open());

    // Dropping asks first. A refusal sends nothing and leaves the pop-up as it was, so the second
    // press has to bring up a new dialog, found at index 1.
    view->OnFunction(13);
    ASSERT_EQ(asked.size(), 1u);
    asked[0].callback(false);
    EXPECT_TRUE(SentOf<msg::QX8_ArtifactMakeRequest>().empty());
    view->OnFunction(13);
    ASSERT_EQ(asked.size(), 2u);
    // Confirming sends type 13 for this godhead, tells the opener once and closes.
    asked[1].callback(true);
    Frames(6);
    auto sent = SentOf<msg::QX8_ArtifactMakeRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 13);
    EXPECT_EQ(sent[0]->get_InstanceId(), 5);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Open());
}

// Commands 5 and 16 both work the panel, and a press during the animation is dropped and not
// queued.
TEST_F(GodheadOpertaionViewTest, ThePanelTogglesOncePerAnimation) {
    view->SetItem(Godhead(5, 1, int8_t{1}));
    view->OnFunction(5);
    EXPECT_TRUE(view->IsOpening());
    EXPECT_TRUE(Shown(View::kPanel));
    view->OnFunction(5);  // ignored while it opens
    // If the second press had counted, the panel would be closed again after these frames, or
    // still moving.
    Frames(30);
    EXPECT_TRUE(view->IsOpen());
    EXPECT_FALSE(view->IsOpening());
    view->OnFunction(16);  // open: closes, the title stays
    Frames(30);
    EXPECT_FALSE(view->IsOpen());
    EXPECT_FALSE(Shown(View::kPanel));
    // Opening with 16 puts the attributes title on both headings at once, which is why they are
    // read before the animation has run.
    view->OnFunction(16);
    EXPECT_EQ(TextOf(View::kTitle2a), T(View::kAttributesTitle));
    EXPECT_EQ(TextOf(View::kTitle2b), T(View::kAttributesTitle));
    Frames(30);
    EXPECT_TRUE(view->IsOpen());
}

TEST_F(GodheadOpertaionViewTest, AnswersKeepCostsAndOddsAndSwitchToTheComparison) {
    view->SetItem(Godhead(5, 1, int8_t{1}));
    // Type 3 brings the forge costs and the odds. It is answered twice to show that the old cost
    // row is replaced.
    msg::QX8_ArtifactMakeResponse forge(3);
    forge.set_ConsumeResource(Cost(2));
    forge.set_BuildOddsStr("50%");
    Answer(forge);
    Answer(forge);
    EXPECT_EQ(Bars(View::kForgeCost), 1u) << "one forge cost row, rebuilt";
    ASSERT_TRUE(view->ForgeConsume());
    EXPECT_EQ(view->ForgeConsume()->itemTemplateId, View::kForgeCellTemplate);
    EXPECT_EQ(view->SuccessRatio(), "50%");

    // A recast answer with a second godhead and one cost but no odds. It has to switch the layout,
    // the titles and the buttons by itself, as no command is given here.
    msg::QX8_ArtifactMakeResponse recast(10);
    recast.set_ConsumeResource(Cost(1));
    recast.set_IdentifyResource(Godhead(6, 1, int8_t{1}));
    Answer(recast);
    EXPECT_EQ(view->SuccessRatio(), "50%") << "an answer without odds keeps them";
    EXPECT_EQ(TextOf(View::kTitle1), T(View::kRecastTitle1));
    EXPECT_EQ(TextOf(View::kTitle2a), T(View::kRecastTitle2));
    EXPECT_EQ(TextOf(View::kName2), "Godhead 6");
    EXPECT_TRUE(Shown(View::kCompare));
    EXPECT_FALSE(Shown(View::kSingle));
    // These three are what the comparison offers; the buttons of the single view, listed next,
    // have to be off at the same time.
    for (int32_t id : {12, 13, 8}) EXPECT_TRUE(Shown(id)) << id;
    for (int32_t id : {5, 7, 14, 15, 16, 3, 10}) EXPECT_FALSE(Shown(id)) << id;
    EXPECT_EQ(Bars(View::kCostMount1), 1u);
    // The answer opened the panel too, and after its animation it must count as open.
    Frames(30);
    EXPECT_TRUE(view->IsOpen());
    // Moved, not made again.
    view->SetBottomConsume(Cost(2), View::kCostMount2);
    Frames(3);
    EXPECT_EQ(Bars(View::kCostMount1), 0u);
    EXPECT_EQ(Bars(View::kCostMount2), 1u);
    // The row's costs are the opener's; the fitting is handed the last answer's.
    ASSERT_TRUE(view->ConsumeList());
    EXPECT_EQ(view->ConsumeList()->size(), 1u);
    // The fitting gets the one cost of the recast answer and the 50% of the forge answer before
    // it. Costs and odds are kept apart, and each stays until an answer brings a new one.
    view->OnFunction(7);
    Frames(3);
    ASSERT_EQ(handed.size(), 1u);
    const auto costs = std::any_cast<View::Resources>(handed[0][1]);
    ASSERT_TRUE(costs);
    EXPECT_EQ(costs->size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(handed[0][2]), "50%");
}

// The template's Close (10) and Back (11) leave the pop-up, telling the opener once; the
// comparison shows the first godhead beside the second, both within the stage.
TEST_F(GodheadOpertaionViewTest, CloseAndBackLeaveAndTheComparisonShowsBothGodheads) {
    // 0: the pop-up's own Close, shown whichever buttons the opener turns on.
    for (int32_t button : {10, 11, 0}) {
        SCOPED_TRACE(button);
        if (!view) view = OpenScreen<View>(View::SceneId);
        ASSERT_TRUE(view);
        int closed = 0;
        view->OnCloseInvoke = [&closed](const View::Entry&) { ++closed; };
        view->SetItem(Godhead(60 + button, 2, int8_t{1}));
        // Buttons start hidden, so the opener's part is played here before the button is pressed.
        if (button != 0) view->Button(button, true);
        engine::Ref<QXUIEventTrigger> trigger;
        if (button != 0) {
            trigger = view->RefData()->GetEngineElement<QXUIEventTrigger>(button);
        } else {
            // The pop-up's own Close is found by its object name, so renaming it in the template
            // breaks this search. It must be visible without any button having been turned on.
            for (auto& t : view->gameObject().GetComponentsInChildren<QXUIEventTrigger>(true))
                if (t->gameObject().name() == "GodheadClose") trigger = t;
            ASSERT_TRUE(trigger);
            EXPECT_TRUE(trigger->gameObject().activeInHierarchy());
        }
        ASSERT_TRUE(trigger);
        // Calls the click callback of the trigger itself, so the link from the template's button
        // to the command is tested and not just the command.
        trigger->_onClick();
        Frames(6);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(Open());
        // The pop-up is gone, so the next round opens another one.
        view = nullptr;
    }
    view = OpenScreen<View>(View::SceneId);
    ASSERT_TRUE(view);
    view->SetItem(Godhead(71, 2, int8_t{1}));
    view->SetRecastItem(Godhead(72, 2, int8_t{1}));
    // The layout is switched by hand here, while a recast answer makes the pop-up do it alone.
    view->SwitchNode300(false);
    view->SwitchNode301(true);
    Frames(2);
    auto table = view->RefData();
    for (int32_t id : {View::kName, View::kMainText, View::kName2, View::kMainText2}) {
        SCOPED_TRACE(id);
        auto go = table->GetEngineElementSceneObject(id);
        ASSERT_TRUE(go);
        EXPECT_TRUE(go->activeInHierarchy());
    }
    // World positions are used, since the two texts may hang below different parents and their
    // local values couldn't be compared.
    const auto x = [&table](int32_t id) {
        return table->GetEngineElementTransform(id)->position().x;
    };
    EXPECT_LT(x(View::kMainText), x(View::kMainText2));
    for (int32_t id = View::kFirstButton; id <= View::kLastButton; ++id) {
        SCOPED_TRACE(id);
        const float y = table->GetEngineElementTransform(id)->localPosition().y;
        // With 22 taken off, the local y has to stay above -360, so a button placed at -338 or
        // lower fails.
        EXPECT_GT(y - 22, -360.f);
    }
}

TEST_F(GodheadOpertaionViewTest, TheRecastAnswerOfTheBagOpensTheComparisonThroughTheRoute) {
    // The pop-up opened by SetUp is removed first, so the one found later can only have been
    // opened by the answer.
    Stack().ClearAll();
    Frames(6);
    msg::QX8_ArtifactMakeResponse bag(22);
    // OrgResource becomes the first godhead and IdentifyResource the one beside it. The ids 11 and
    // 12 show that they aren't swapped.
    bag.set_OrgResource(Godhead(11, 1, int8_t{1}));
    bag.set_IdentifyResource(Godhead(12, 1, int8_t{1}));
    bag.set_ConsumeResource(Cost(1));
    Answer(bag);
    Frames(10);
    auto open = SceneMgr::Instance().Get(View::SceneId);
    // Puts the newly opened pop-up into the member, because TextOf, Shown and Bars all read from
    // it.
    view = engine::Ref<View>(dynamic_cast<View*>(open.Get()));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->ItemData()->get_Instance_id(), 11);
    EXPECT_EQ(TextOf(View::kName2), "Godhead 12");
    EXPECT_TRUE(Shown(View::kCompare));
    // Button 8 must be ready for another recast although no opener has turned it on.
    EXPECT_EQ(view->GetButtonState(8), static_cast<int32_t>(QXUITriggerState::Normal));
    EXPECT_EQ(Bars(View::kCostMount1), 1u);
}

}  // namespace
}  // namespace qx::features::generals::test
