/*
 * Follows the trials screen from its list through a trial's detail panel to the request for a
 * fight. Answers are routed with a kind: 0 fills the list, 1 brings the passes of a trial and 2
 * updates what is already held. The screen's own requests are read back as kind, trial and pass,
 * so {1, 8, 0} asks for the passes of trial 8 and {2, 8, 82} fights pass 82. The fixture opens the
 * screen before each test, which leaves its first request, {0, 0, 0}, waiting in the feed.
 */
#include <string>
#include <vector>

#include "features/campaign/challenges/Trials.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "framework/QXServices.h"
#include "protocol/QX8_DungeonTrialsRequest.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/PressNamed.h"
#include "ui/toolkit/QXMaterial.h"
#include "webdisplay/ScreenCheck.h"
#include "webdisplay/ViewModel.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx::features::campaign::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
// The number the trial answers are routed under, and the attribute holding the player's level,
// against which the levels of the passes are compared.
constexpr int16_t kTrialsAnswer = 492, kLevel = 3;

// State 1 is an open trial and 0 a closed one. The fight numbers 2 and 5 are what the panel shows
// as "2/5".
TrialPtr Trial(int32_t id, int8_t state) {
    auto t = std::make_shared<msg::QX8_DungeonTrialsResponse>();
    t->set_Trials_id(id);
    t->set_Name("Trial " + std::to_string(id));
    t->set_State(state);
    t->set_Fight_num(2);
    t->set_Max_num(5);
    return t;
}

// State 1 is a cleared pass and 0 one still to be fought. The single monster carries the pass id
// in its name, so a test can tell whose monster a card shows.
PassPtr Pass(int32_t trial, int32_t id, int8_t state, int32_t level) {
    auto p = std::make_shared<msg::QX8_DungeonTrialsGeneralResponse>();
    p->set_Trials_id(trial);
    p->set_General_id(id);
    p->set_Name("Pass " + std::to_string(id));
    p->set_State(state);
    p->set_Level(level);
    p->set_ConditionJson(std::string(""));
    auto m = std::make_shared<msg::QX8_DungeonTrialsMonsterResponse>();
    m->set_Name("Monster of " + std::to_string(id));
    m->set_Level(level);
    p->set_MonsterList(
        std::make_shared<std::vector<TrialMonsterPtr>>(std::vector<TrialMonsterPtr>{m}));
    return p;
}

// An empty vector leaves its list unset instead of sending an empty one, so an answer that carries
// only passes says nothing about the trials, and the other way round.
msg::QX8_DungeonTrialsListResponse Trials(int32_t kind, std::vector<TrialPtr> trials,
                                          std::vector<PassPtr> passes = {}) {
    msg::QX8_DungeonTrialsListResponse r(kind);
    if (!trials.empty())
        r.set_TrailsList(std::make_shared<std::vector<TrialPtr>>(std::move(trials)));
    if (!passes.empty())
        r.set_TrailsGeneralList(std::make_shared<std::vector<PassPtr>>(std::move(passes)));
    return r;
}

// Takes the requests out of the feed, so each call sees only what was sent since the last one.
// Requests of other types are taken along and dropped.
std::vector<std::vector<int32_t>> TrialRequests() {
    std::vector<std::vector<int32_t>> out;
    for (const auto& rw : feed::TakeRequests())
        if (auto r = std::dynamic_pointer_cast<msg::QX8_DungeonTrialsRequest>(rw->request))
            out.push_back({r->get_ReqType(), r->get_Trials_id(), r->get_General_id()});
    return out;
}

// The message dialogs asked for.
class MessageWatch : public IDialogMonitor {
  public:
    int messages = 0;
    void OnAppendDialog(const QXDialogItem& item) override {
        // Only dialogs with this component id are counted; others pass by unnoticed.
        if (item.componentId == 50002002) ++messages;
    }
};

// Stands in for the formation panel: it opens nothing and keeps each setup, so that a test can
// look at it and call its onSend as the panel would.
class FakeOpener : public IFormationPanelOpener {
  public:
    std::vector<FormationPanelSetup> opened;
    void Open(FormationPanelSetup setup) override { opened.push_back(std::move(setup)); }
    int64_t LastFightPower() const override { return 0; }
};

// The result is an index into the list, or -1 where nothing can be selected. An uncleared pass
// counts as open once the player's level reaches its own; while it is out of reach, the last
// cleared pass is selected.
TEST(TrialRulesTest, ThePanelSelectsTheOpenPassOrTheLastClearedOne) {
    struct Case {
        std::vector<std::pair<int8_t, int32_t>> passes;  // state, level
        int32_t level, selected;
    };
    // With passes at 10 and 20 cleared and 30 and 40 not, level 25 falls back to index 1, while
    // level 30 reaches the third pass exactly and gives 2. At level 5 nothing is cleared or within
    // reach, hence -1. Cleared passes stay selectable whatever the level: level 1 still gives
    // index 1.
    for (const auto& c :
         {Case{{{1, 10}, {1, 20}, {0, 30}, {0, 40}}, 25, 1},
          Case{{{1, 10}, {1, 20}, {0, 30}, {0, 40}}, 30, 2}, Case{{{0, 10}, {0, 20}}, 5, -1},
          Case{{{0, 10}}, 10, 0}, Case{{{1, 10}, {1, 20}}, 1, 1}, Case{{}, 50, -1}}) {
        std::vector<PassPtr> list;
        for (const auto& [state, level] : c.passes)
            list.push_back(Pass(1, static_cast<int32_t>(list.size()), state, level));
        EXPECT_EQ(TrialPassToSelect(list, c.level), c.selected) << c.level << " " << list.size();
    }
}

class TrialsTest : public CampaignFixture {
  protected:
    void SetUp() override {
        CampaignFixture::SetUp();
        // The templates are added before the view is opened below, so that the loader already has
        // them when a screen or panel asks.
        for (int32_t id : {JungleDungoneView::SceneId, JungleDungoneDetailPanel::TemplateId, 69030,
                           9999998, 100010000})
            loader->Add(id, uitest::ContentTemplate(id));
        // Puts a test card behind the monster item's card template; the monster test casts to it
        // to read the record it was given.
        UseTestHalfImageCard(JungleMonsterItem::kCardTemplate);
        opener_ = std::make_shared<FakeOpener>();
        // Registered before the view opens and kept in opener_ as well, so that a test reads the
        // very object the panel calls.
        QXServices::Instance().Regist<IFormationPanelOpener>(opener_);
        Attribute(kLevel, 25);
        // The feed is emptied before the view opens and not after, so that the request made by
        // opening stays for the tests to check.
        feed::DropRequests();
        view_ = Open<JungleDungoneView>(JungleDungoneView::SceneId);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests may
        // use view_ without checking it again.
        ASSERT_TRUE(view_);
    }
    std::shared_ptr<FakeOpener> opener_;
    Ref<JungleDungoneView> view_;
};

TEST_F(TrialsTest, AGotoChoosesATrialOnceAndItsPassesFollowTheFights) {
    EXPECT_EQ(TrialRequests(), (std::vector<std::vector<int32_t>>{{0, 0, 0}}));
    // extraId counts trials from 1, so 4 finds nothing in a list of three. It is set back to 0 all
    // the same, so that a later list does not act on it.
    view_->extraId = 4;  // beyond three trials: nothing opens
    Route(kTrialsAnswer, Trials(0, {Trial(7, 1), Trial(8, 1), Trial(9, 0)}));
    Frames(5);
    EXPECT_TRUE(TrialRequests().empty());
    EXPECT_EQ(view_->extraId, 0);
    // The second trial of the list is number 8. Ten frames pass, and exactly one request for its
    // passes must have gone out.
    view_->extraId = 2;
    auto marked = Trial(8, 1);
    marked->set_Clan_image_id(6906022);
    marked->set_ConditionDesc("Opens at level 10");
    Route(kTrialsAnswer, Trials(0, {Trial(7, 1), marked, Trial(9, 0)}));
    Frames(10);
    EXPECT_EQ(TrialRequests(), (std::vector<std::vector<int32_t>>{{1, 8, 0}}));
    ASSERT_TRUE(view_->detailPanel);
    // The open trial's panel does not tell what opens it.
    EXPECT_EQ(Ext::GetText(*view_->detailPanel->RefData(), JungleDungoneDetailPanel::kCondition),
              "");
    // Before its passes come the panel says neither "Cleared" nor "To fight" (one over the other).
    for (int32_t mark : {JungleDungoneDetailPanel::kCleared, JungleDungoneDetailPanel::kOpen})
        EXPECT_FALSE(Ext::GetVisiable(*view_->detailPanel->RefData(), mark)) << mark;
    // Nor an empty clan mark in its header.
    EXPECT_FALSE(
        Ext::GetVisiable(*view_->detailPanel->RefData(), JungleDungoneDetailPanel::kClanSprite));

    Route(kTrialsAnswer,
          Trials(1, {},
                 {Pass(8, 81, 1, 10), Pass(8, 82, 1, 20), Pass(8, 83, 0, 30), Pass(8, 84, 0, 40)}));
    Frames(5);
    auto& panel = *view_->detailPanel;
    ASSERT_TRUE(panel.current);
    // At level 25 pass 83, which needs 30, is out of reach, so the last cleared one, 82, is
    // current.
    EXPECT_EQ(panel.current->Response->get_General_id(), 82);
    auto table = panel.RefData();
    EXPECT_EQ(Ext::GetText(*table, JungleDungoneDetailPanel::kCounts), "2/5");
    EXPECT_EQ(CaptionBefore(panel.gameObject(), *table->GetEngineElement<widgets::Label>(
                                                    JungleDungoneDetailPanel::kCounts)),
              "Fights");
    EXPECT_TRUE(Ext::GetVisiable(*table, JungleDungoneDetailPanel::kClanSprite));
    EXPECT_EQ(Ext::GetSpriteName(*table, JungleDungoneDetailPanel::kClanSprite), "6906022");
    EXPECT_EQ(Ext::GetText(*panel.passItems[2]->RefData(), JunglePassItem::kLevel),
              "Needs level 30");
    EXPECT_EQ(Ext::GetText(*panel.passItems[1]->RefData(), JunglePassItem::kTitle), "Trial 8");
    EXPECT_TRUE(Ext::GetVisiable(*table, JungleDungoneDetailPanel::kCleared));

    // Pressing only hands a setup to the opener. The fight request goes out when the setup's
    // onSend is called, which the test does in the panel's place.
    panel.OnFunction(100);
    ASSERT_EQ(opener_->opened.size(), 1u);
    EXPECT_EQ(opener_->opened[0].embattleType, 18);
    opener_->opened[0].onSend();
    EXPECT_EQ(TrialRequests(), (std::vector<std::vector<int32_t>>{{2, 8, 82}}));

    // The player levelled: the update moves on to the next pass; the last one stays chosen.
    Attribute(kLevel, 35);
    auto changed = Trial(8, 1);
    changed->set_Fight_num(1);
    // The update names only trial 8 and pass 82; the other passes must survive it, since at level
    // 35 the panel now moves to 83, which needs 30.
    Route(kTrialsAnswer, Trials(2, {changed}, {Pass(8, 82, 1, 20)}));
    EXPECT_EQ(panel.current->Response->get_General_id(), 83);
    EXPECT_EQ(Ext::GetText(*table, JungleDungoneDetailPanel::kCounts), "1/5");
    // The update names no clan mark: none is shown rather than an empty one.
    EXPECT_FALSE(Ext::GetVisiable(*table, JungleDungoneDetailPanel::kClanSprite));
    // Pass 83 was not reported as cleared in this test and level 35 reaches it, yet an update for
    // the last pass, 84, makes 84 current.
    Route(kTrialsAnswer, Trials(2, {}, {Pass(8, 84, 1, 40)}));
    EXPECT_EQ(panel.current->Response->get_General_id(), 84);
}

TEST_F(TrialsTest, AGotosTrialArrivingAfterTheListStillOpens) {
    // The goto's command runs some frames after the screen opens; a quick answer comes first.
    EXPECT_EQ(TrialRequests(), (std::vector<std::vector<int32_t>>{{0, 0, 0}}));
    Route(kTrialsAnswer, Trials(0, {Trial(7, 1), Trial(8, 1)}));
    Frames(5);
    EXPECT_TRUE(TrialRequests().empty());
    // The list is already filled here, so the goto itself has to open the second trial instead of
    // waiting for another list answer. Afterwards extraId is 0, as when the goto comes first.
    view_->HandleGotoExtraEvent(2);
    Frames(10);
    EXPECT_EQ(TrialRequests(), (std::vector<std::vector<int32_t>>{{1, 8, 0}}));
    EXPECT_EQ(view_->extraId, 0);
}

TEST_F(TrialsTest, AClosedTrialOnlyTellsSoAndARecycledRowLosesItsGrey) {
    auto closed = Trial(9, 0);
    closed->set_ConditionDesc("Opens at level 70");
    Route(kTrialsAnswer, Trials(0, {closed}));
    Frames(5);
    ASSERT_EQ(view_->jungleItems.size(), 1u);
    auto item = view_->jungleItems[0];
    auto table = item->RefData();
    EXPECT_EQ(Ext::GetText(*table, JungleItem::kCondition), "Opens at level 70");
    // The element's default colour is the measure for both halves of the test: the closed trial's
    // name must differ from it, and the recycled row must return to it.
    const auto normal = Ext::GetDefultColor(*table, JungleItem::kName);
    EXPECT_NE(Ext::GetColor(*table, JungleItem::kName), normal);
    auto watch = std::make_shared<MessageWatch>();
    DialogMgr::Instance().Regist(watch);
    // Drops what opening the screen had sent, so that an empty feed after the press means the
    // press sent nothing.
    feed::DropRequests();
    item->OnFunction();
    // Unregistered right after the press, so that later dialogs cannot raise the count.
    DialogMgr::Instance().Unregist(watch);
    EXPECT_TRUE(TrialRequests().empty());
    EXPECT_EQ(watch->messages, 1);
    EXPECT_FALSE(view_->detailPanel);

    // An open trial does not tell the player what opens it.
    auto open = Trial(7, 1);
    open->set_ConditionDesc("Opens at level 10");
    Route(kTrialsAnswer, Trials(0, {open}));
    Frames(5);
    ASSERT_EQ(view_->jungleItems[0], item);  // the same row, recycled
    EXPECT_EQ(Ext::GetColor(*table, JungleItem::kName), normal);
    EXPECT_EQ(Ext::GetText(*table, JungleItem::kCondition), "");
}

// The screen's clan element is each row's element 21 and the panel's 41; a closed trial greys
// every sprite of its row but that clan element, and an open one takes the grey off again.
TEST_F(TrialsTest, ARowsSpritesGreyWhileClosedAndTheClanElementIsHandedOn) {
    view_->extraId = 1;
    Route(kTrialsAnswer, Trials(0, {Trial(7, 1)}));
    Frames(10);
    ASSERT_EQ(view_->jungleItems.size(), 1u);
    ASSERT_TRUE(view_->detailPanel);
    Route(kTrialsAnswer, Trials(1, {}, {Pass(7, 71, 0, 10)}));
    Frames(5);
    auto clan = view_->RefData()->ProbeEngineElement<QXRefData>(JungleDungoneView::kClan);
    ASSERT_TRUE(clan);
    auto item = view_->jungleItems[0];
    auto& table = *item->RefData();
    // Compares addresses: the row and the panel must refer to the screen's own clan element and
    // not to copies of it.
    EXPECT_EQ(table.ProbeEngineElement<QXRefData>(JungleItem::kClan).Get(), clan.Get());
    EXPECT_EQ(view_->detailPanel->RefData()
                  ->ProbeEngineElement<QXRefData>(JungleDungoneDetailPanel::kClan)
                  .Get(),
              clan.Get());

    // The grey is read from the _Gray_Amount of a sprite's material, so the test sets up a shader
    // with that property and an atlas whose material uses it.
    auto shader = engine::Shader::Register("Unlit/Transparent Colored", {{"_Gray_Amount", 0}});
    auto atlasObject = engine::GameObject::Create("TrialAtlas");
    auto atlas = atlasObject->AddComponent<widgets::Atlas>();
    atlasObject->AddComponent<QXWidgetMaterial>()->material = engine::Material::Create(shader);
    auto back = table.ProbeEngineElement<widgets::Sprite>(8);
    auto clanSprite = clan->ProbeEngineElement<widgets::Sprite>(1);
    ASSERT_TRUE(back);
    ASSERT_TRUE(clanSprite);
    // The clan element's own object carries a sprite too, as a sprite element of the row would.
    auto clanOwn = clan->gameObject().GetComponent<widgets::Sprite>();
    if (!clanOwn) clanOwn = clan->gameObject().AddComponent<widgets::Sprite>();
    // Both sprites get the same atlas, so if only the row's own sprite turns grey, the cause is
    // the exclusion of the clan element and not a lack of material.
    for (auto& s : {back, clanOwn}) s->set_atlas(atlas);
    // A sprite without a material counts as not grey, as does one whose amount is anything but 1.
    auto grey = [](const Ref<widgets::Sprite>& s) {
        auto m = QXWidgetLooks::SpriteMaterial(*s);
        return m && m->GetFloat("_Gray_Amount") == 1;
    };
    // Closed comes first on purpose: the second step then starts from a grey row and shows that
    // opening takes the grey off.
    for (bool closed : {true, false}) {
        item->CheckState(closed);
        EXPECT_EQ(grey(back), closed);
        EXPECT_FALSE(grey(clanOwn));
    }
    // The atlas object was made by the test and belongs to no screen, so the test removes it
    // itself.
    engine::DestroyImmediate(Ref<engine::Object>(atlasObject.Get()));
}

// A pass's monsters are the roster's half-length cards, taken once and drawn again for the next
// pass: the monster as a general record, with the card's parts this list hides and the
// profession sprite.
TEST_F(TrialsTest, TheListLeavesByItsOwnClose) {
    ASSERT_TRUE(Stack().Contain(JungleDungoneView::SceneId));
    // The list's button is named "TrialsClose" and the detail's "TrialClose"; a mixed-up name
    // would press for the other one.
    ASSERT_TRUE(uitest::PressNamed(view_->gameObject(), "TrialsClose"));
    EXPECT_TRUE(::qx::testing::StepUntil(
        [&] { return !Stack().Contain(JungleDungoneView::SceneId); }, 60, scenetest::kFrame));
}

// The trial's detail leaves by its X, back to the list; the list stays, and the next trial's
// press shows the detail again.
TEST_F(TrialsTest, TheDetailLeavesByItsXAndTheListStays) {
    view_->extraId = 1;
    Route(kTrialsAnswer, Trials(0, {Trial(7, 1), Trial(8, 1)}));
    Frames(10);
    ASSERT_TRUE(view_->detailPanel);
    Route(kTrialsAnswer, Trials(1, {}, {Pass(7, 71, 0, 10)}));
    Frames(10);
    // The reference is used again after the X. Leaving the detail only makes its object inactive,
    // and the next trial shows the same one.
    auto& detail = view_->detailPanel->gameObject();
    ASSERT_TRUE(detail.activeInHierarchy());
    ASSERT_TRUE(uitest::PressNamed(detail, "TrialClose"));
    EXPECT_TRUE(::qx::testing::StepUntil([&] { return !detail.activeInHierarchy(); }, 120,
                                         scenetest::kFrame))
        << "the detail stays after its X";
    EXPECT_TRUE(Stack().Contain(JungleDungoneView::SceneId));
    // Row 1 is the second trial, number 8, so the detail has to come back for another trial than
    // the one it was left on.
    view_->ItemClick(view_->jungleItems.at(1));
    Frames(2);
    EXPECT_TRUE(detail.activeInHierarchy()) << "the next trial's press does not show it again";
}

TEST_F(TrialsTest, MonstersAreHalfLengthCardsTakenOnceAndDrawnAgain) {
    view_->extraId = 1;
    Route(kTrialsAnswer, Trials(0, {Trial(7, 1)}));
    Frames(10);
    ASSERT_TRUE(view_->detailPanel);
    auto& panel = *view_->detailPanel;
    auto first = Pass(7, 71, 0, 10);
    // Refers to the monster inside the pass's list, so the values set here travel with the pass
    // when it is routed below.
    auto& m = *(*first->get_MonsterList())[0];
    m.set_General_id(5001);
    m.set_Star(3);
    m.set_Trait(4);
    m.set_ImageID(310004);
    m.set_Profession(2001);
    Route(kTrialsAnswer, Trials(1, {}, {first}));
    Frames(5);
    ASSERT_EQ(panel.monsterItems.size(), 1u);
    auto item = panel.monsterItems[0];
    auto card = item->generalHalfImageItem;
    ASSERT_TRUE(card);
    EXPECT_EQ(card->transform().parent().Get(),
              item->RefData()->GetEngineElementTransform(JungleMonsterItem::kCardMount).Get());
    EXPECT_FLOAT_EQ(card->transform().localScale().x, JungleMonsterItem::kCardScale);
    // The test card keeps the last record it was given and counts how often it was shown; both are
    // read again after the next pass.
    auto* half = dynamic_cast<TestHalfImageCard*>(card.Get());
    ASSERT_TRUE(half && half->record);
    // The monster reaches the card as a general record, with its fields moved over: Star becomes
    // Star_lvl and ImageID becomes Icon, while name, level and trait keep their names.
    EXPECT_EQ(half->record->get_Name().value_or(""), "Monster of 71");
    EXPECT_EQ(half->record->get_Level(), 10);
    EXPECT_EQ(half->record->get_Star_lvl(), 3);
    EXPECT_EQ(half->record->get_Trait(), 4);
    EXPECT_EQ(half->record->get_Icon(), 310004);
    auto profession =
        card->RefData()->GetEngineElement<widgets::Sprite>(JungleMonsterItem::kCardProfession);
    ASSERT_TRUE(profession);
    EXPECT_EQ(profession->spriteName(), std::to_string(ConstDict::Instance().GetI32DictValue(
                                            JungleMonsterItem::kProfessions, 1, 0)));
    // A monster has neither a fragment bar nor weapon slots to show as empty squares.
    for (int32_t part : {40, 50}) {
        auto t = card->RefData()->GetEngineElementTransform(part);
        ASSERT_TRUE(t) << part;
        EXPECT_FALSE(t->gameObject().activeSelf()) << part;
    }

    // The next pass reuses the card.
    Route(kTrialsAnswer, Trials(1, {}, {Pass(7, 72, 0, 12)}));
    Frames(5);
    ASSERT_EQ(panel.monsterItems.size(), 1u);
    // The same card object must serve the next pass. That is also why half, taken from the first
    // card, may still be read afterwards.
    EXPECT_EQ(panel.monsterItems[0]->generalHalfImageItem.Get(), card.Get());
    EXPECT_EQ(half->record->get_Name().value_or(""), "Monster of 72");
    // One show for each of the two passes: redrawing neither skips the card nor draws it twice.
    EXPECT_EQ(half->shows, 2) << "drawn as records of their own, the mirror not asked";
}

// The chosen pass's awards lie over the panel's back, where a player sees them, not under it.
TEST_F(TrialsTest, APassesAwardsAreDrawnOverThePanelsBack) {
    view_->extraId = 1;
    Route(kTrialsAnswer, Trials(0, {Trial(7, 1)}));
    Frames(10);
    ASSERT_TRUE(view_->detailPanel);
    auto pass = Pass(7, 71, 0, 10);
    auto gold = std::make_shared<msg::QX8_ResourceResponse>();
    gold->set_Type(1);
    // The icon's number doubles as its sprite name, by which the award's sprite is found below.
    gold->set_Icon(7205);
    gold->set_Num(3);
    pass->set_AwardList(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(1, gold));
    Route(kTrialsAnswer, Trials(1, {}, {pass}));
    Frames(10);
    auto awards =
        view_->detailPanel->RefData()->GetEngineElementTransform(JungleDungoneDetailPanel::kAwards);
    ASSERT_TRUE(awards);
    // Zero stands for "not found" and is ruled out before the drawing order is searched.
    int iconId = 0;
    for (auto& sprite : awards->gameObject().GetComponentsInChildren<widgets::Sprite>(false))
        if (sprite->spriteName() == "7205") iconId = sprite->gameObject().GetInstanceID();
    ASSERT_NE(iconId, 0) << "the award shows no icon";
    // The order is a list of indices into the nodes of this one capture, so both have to come from
    // the same snapshot.
    const auto shown = webdisplay::CaptureView();
    const auto order = webdisplay::DrawOrder(shown);
    // Both start one past the end, which means "not drawn"; the asserts after the loop rule that
    // out, since otherwise a missing icon would compare as lying on top.
    size_t back = order.size(), icon = order.size();
    for (size_t k = 0; k < order.size(); ++k) {
        const auto& n = shown.nodes[order[k]];
        if (n.name == "DetailBg") back = k;
        if (n.id == iconId) icon = k;
    }
    ASSERT_LT(back, order.size());
    ASSERT_LT(icon, order.size());
    // A later place in the order is drawn over an earlier one, so the icon needs the greater index
    // to be seen.
    EXPECT_GT(icon, back) << "the panel's back is drawn over its pass's award";
}

}  // namespace
}  // namespace qx::features::campaign::test
