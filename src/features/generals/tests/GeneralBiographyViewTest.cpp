// The biography screen from its content template: the first choice, the rows' backgrounds, the
// countdown on its deadline, claimed rows sliding away, the fight through the formation panel
// and the screen closing with its last row.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/generals/biography/GeneralBiographyView.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "protocol/QX8_BiographiesEventRequest.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;
using View = GeneralBiographyView;
using Left = GeneralBiographyItem;
using Right = GeneralBiographyOpertaionItem;

BiographyEvent Event(int32_t id, int8_t state, std::optional<int64_t> times = std::nullopt) {
    auto e = std::make_shared<msg::BiographiesEvent>(id, "Story " + std::to_string(id));
    e->set_State(state);
    e->set_EventPassName("Pass " + std::to_string(id));
    e->set_Not_soldiers_type("No cavalry");
    e->set_Not_clan("No Wu");
    e->set_Prohibit_json("{\"soldiers\":[" + std::to_string(id) + "]}");
    auto award = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    award->set_Resource("Silver");
    award->set_Num(100);
    e->set_ResourceList(std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
        std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{award}));
    if (times) e->set_Times(*times);
    return e;
}

class FakeOpener : public IFormationPanelOpener {
  public:
    std::vector<FormationPanelSetup> opened;
    void Open(FormationPanelSetup setup) override { opened.push_back(std::move(setup)); }
    int64_t LastFightPower() const override { return 0; }
};

bool Shown(const engine::Ref<Right>& row, int32_t id) {
    auto go = row->RefData()->GetEngineElementSceneObject(id);
    return go && go->activeSelf();
}

QXUITriggerState Trigger(const engine::Ref<Right>& row) {
    auto trigger = row->RefData()->ProbeEngineElement<QXUIEventTrigger>(Right::kChallenge);
    return trigger ? trigger->State() : QXUITriggerState::Hide;
}

class GeneralBiographyViewTest : public GeneralsFixture {
  protected:
    engine::Ref<View> view;

    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id : {View::SceneId, AwardReview::ReviewSceneId,
                           ResourceTemplateContrl::TemplateId, ItemData6::TemplateId})
            loader->Add(id, uitest::ContentTemplate(id));
        view = OpenScreen<View>(View::SceneId);
    }
    static std::vector<std::shared_ptr<msg::QX8_BiographiesEventRequest>> Sent() {
        return SentOf<msg::QX8_BiographiesEventRequest>();
    }
    static void Answer(std::optional<int8_t> type, std::vector<BiographyEvent> parents,
                       std::optional<std::vector<BiographyEvent>> subs,
                       std::optional<int32_t> eventId = std::nullopt, int frames = 4) {
        msg::QX8_BiographiesEventResponse a;
        if (type) a.set_RespType(*type);
        if (!parents.empty())
            a.set_ParentList(std::make_shared<std::vector<BiographyEvent>>(std::move(parents)));
        if (subs) a.set_SubList(std::make_shared<std::vector<BiographyEvent>>(std::move(*subs)));
        if (eventId) a.set_EventId(*eventId);
        const auto decoded = feed::Frame({{View::kAnswer, &a}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(frames);
    }
    static void List(std::vector<BiographyEvent> parents) {
        Answer(View::kOpList, std::move(parents), std::nullopt);
    }
    // One frame only: the slide it starts takes longer.
    static void Claimed(int32_t id) { Answer(View::kOpClaim, {}, std::nullopt, id, 1); }
    std::string Text(int32_t id) { return Ext::GetText(*view->RefData(), id); }
    std::vector<int32_t> ShownLeft() {
        std::vector<int32_t> ids;
        for (auto& r : view->biographyItems)
            if (r && r->gameObject().activeSelf()) ids.push_back(r->Response->get_EventId());
        return ids;
    }
    int32_t SelectedId() {
        return view->Selected() ? view->Selected()->Response->get_EventId() : -1;
    }
    // The ids of the sub-event requests sent since the last look.
    std::vector<int32_t> SubsAsked() {
        std::vector<int32_t> ids;
        for (const auto& r : Sent())
            if (r->get_ReqType() == View::kOpSubs) ids.push_back(r->get_EventId());
        return ids;
    }
};

// The constants' texts only.
class BiographyTexts : public GeneralsFixture {};

TEST_F(BiographyTexts, CountdownsRestrictionsAndDeadlines) {
    // Below a day and a second the clock form; from there text 7003's days and the rest.
    for (auto [s, text] :
         std::vector<std::pair<int64_t, std::string>>{{90061, "1d01:01:01"},
                                                      {90060, "1d01:01:00"},
                                                      {86401, "1d00:01"},
                                                      {3600, Utils::GetTimeHHMMSS(3600, false, 1)},
                                                      {59, Utils::GetTimeHHMMSS(59, false, 1)},
                                                      {3 * 86400 + 3600, "3d01:00:00"},
                                                      {-5, Utils::GetTimeHHMMSS(0, false, 1)}})
        EXPECT_EQ(biography::Countdown(s), text) << s;

    struct Case {
        std::optional<std::string> soldiers, clan;
        std::string line;
    };
    for (const auto& c : {Case{"No cavalry", "No Wu", "Not allowed: No cavalry, No Wu"},
                          Case{std::nullopt, "No Wu", "Not allowed: No Wu"},
                          Case{"No cavalry", std::nullopt, "Not allowed: No cavalry, "},
                          Case{std::nullopt, std::nullopt, "Not allowed: "}}) {
        msg::BiographiesEvent e(1, "E");
        if (c.soldiers) e.set_Not_soldiers_type(*c.soldiers);
        if (c.clan) e.set_Not_clan(*c.clan);
        EXPECT_EQ(biography::Restrictions(e), c.line);
    }

    EXPECT_EQ(biography::SecondsLeft(100.0, 40.5), 60);
    EXPECT_EQ(biography::SecondsLeft(100.0, 99.2), 1);
    EXPECT_EQ(biography::SecondsLeft(100.0, 100.0), 0);
    EXPECT_EQ(biography::SecondsLeft(100.0, 250.0), 0);
}

// Nothing shows an empty picture frame: the half portrait waits for a chosen event, and each
// row background is a picture the content has.
TEST_F(GeneralBiographyViewTest,
       ThePortraitWaitsForAChoiceAndTheBackgroundsArePicturesOfTheContent) {
    ASSERT_TRUE(view);
    auto portrait = view->RefData()->GetEngineElementSceneObject(View::kPortrait);
    ASSERT_TRUE(portrait);
    EXPECT_FALSE(portrait->activeSelf()) << "no event chosen yet";
    List({});
    EXPECT_FALSE(portrait->activeSelf()) << "an empty list chooses nothing";
    List({Event(1, 1)});
    EXPECT_TRUE(portrait->activeSelf());
    constexpr int64_t kResourceBase = 100000000000000000LL;  // a bundle's name: type x base + id
    const auto abs = std::filesystem::path(QX_CONTENT_DIR) / "StreamingAssets" / "abs";
    for (int32_t k = 0; k < 4; ++k) {
        const int64_t id = View::kFirstBack + View::kBackStep * k;
        EXPECT_TRUE(std::filesystem::exists(
            abs /
            (std::to_string(static_cast<int64_t>(QXLResType::TextureUIImage) * kResourceBase + id) +
             ".bytes")))
            << "background " << id;
    }
}

TEST_F(GeneralBiographyViewTest, TheListPicksTheFirstInProgressWithItsRestrictionsAndBackgrounds) {
    ASSERT_TRUE(view);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u) << "the list is asked on opening";
    EXPECT_EQ(sent[0]->get_ReqType(), View::kOpList);

    loader->requests.clear();
    loader->users.clear();
    List({Event(1, 2), Event(2, 1), Event(3, 0), Event(4, 3), Event(5, 2)});
    ASSERT_EQ(view->biographyItems.size(), 5u);
    EXPECT_EQ(SelectedId(), 2);
    EXPECT_EQ(SubsAsked(), std::vector<int32_t>{2});
    EXPECT_EQ(Text(View::kPassName), "Pass 2");
    EXPECT_EQ(Text(View::kRestrictions), "Not allowed: No cavalry, No Wu");
    // Backgrounds in turn, the fifth starting again.
    std::vector<int32_t> backs;
    for (auto& row : view->biographyItems) {
        auto back = row->RefData()->GetEngineElementSceneObject(Left::kBack);
        ASSERT_TRUE(back);
        for (size_t i = 0; i < loader->requests.size(); ++i)
            if (loader->requests[i].second == QXLResType::TextureUIImage &&
                loader->users[i] == back->GetComponent<widgets::Texture>())
                backs.push_back(loader->requests[i].first);
    }
    EXPECT_EQ(backs, (std::vector<int32_t>{4010090, 4010100, 4010110, 4010120, 4010090}));
    // The effect of a waiting reward only on the rows in state 2.
    for (auto& row : view->biographyItems) {
        auto effect = row->RefData()->GetEngineElementSceneObject(Left::kWaiting);
        EXPECT_EQ(effect->activeSelf(), row->Response->get_State() == 2)
            << row->Response->get_EventId();
    }

    struct Case {
        std::optional<int8_t> type;
        std::vector<BiographyEvent> parents;
        int32_t selected;
        std::vector<int32_t> asked;
    };
    for (auto& c : std::vector<Case>{
             // None in progress: the first; no answer type reads as the list.
             {View::kOpList, {Event(7, 2), Event(8, 0)}, 7, {7}},
             {std::nullopt, {Event(9, 0), Event(10, 1)}, 10, {10}},
         }) {
        Answer(c.type, c.parents, std::nullopt);
        EXPECT_EQ(SelectedId(), c.selected);
        EXPECT_EQ(SubsAsked(), c.asked);
        EXPECT_EQ(ShownLeft().size(), c.parents.size());
    }
    // An empty list shows no rows and asks nothing.
    Answer(View::kOpList, {}, std::nullopt);
    msg::QX8_BiographiesEventResponse empty;
    empty.set_RespType(View::kOpList);
    empty.set_ParentList(std::make_shared<std::vector<BiographyEvent>>());
    const auto decoded = feed::Frame({{View::kAnswer, &empty}});
    dispatch::ResponseParser::Instance().parse(*decoded.front());
    Frames(4);
    EXPECT_TRUE(ShownLeft().empty());
    EXPECT_TRUE(Sent().empty());
}

// The chosen row reads as chosen: its toggle is the one on, the others off, as the choice moves.
TEST_F(GeneralBiographyViewTest, TheChosenRowIsTheOneToggleOn) {
    ASSERT_TRUE(view);
    List({Event(1, 2), Event(2, 1), Event(3, 0)});
    ASSERT_EQ(view->biographyItems.size(), 3u);
    auto on = [this] {
        std::vector<int32_t> ids;
        for (auto& row : view->biographyItems) {
            auto toggle = row->gameObject().GetComponent<widgets::Toggle>();
            EXPECT_TRUE(toggle) << "each row is a toggle";
            if (toggle && toggle->value()) ids.push_back(row->Response->get_EventId());
            EXPECT_TRUE(toggle && toggle->activeSprite) << "a mark of its own";
            if (toggle && toggle->activeSprite) {
                EXPECT_EQ(toggle->activeSprite->alpha(), toggle->value() ? 1.f : 0.f);
            }
        }
        return ids;
    };
    EXPECT_EQ(on(), std::vector<int32_t>{2});
    for (size_t pick : {2u, 0u}) {
        view->biographyItems[pick]->OnFunction(Left::kSelect);
        EXPECT_EQ(on(), std::vector<int32_t>{view->biographyItems[pick]->Response->get_EventId()});
    }
}

TEST_F(GeneralBiographyViewTest, KeysOfTheRowsClaimPreviewAndFightThroughTheFormationPanel) {
    ASSERT_TRUE(view);
    auto opener = std::make_shared<FakeOpener>();
    QXServices::Instance().Regist<IFormationPanelOpener>(opener);
    List({Event(1, 2), Event(2, 1)});
    Answer(View::kOpSubs, {}, std::vector<BiographyEvent>{Event(11, 1), Event(12, 2)});
    (void)Sent();

    // A parent waiting for its reward claims it and hides its effect; another previews.
    auto& lefts = view->biographyItems;
    lefts[0]->OnFunction(Left::kClaim);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), View::kOpClaim);
    EXPECT_EQ(sent[0]->get_EventId(), 1);
    EXPECT_FALSE(lefts[0]->RefData()->GetEngineElementSceneObject(Left::kWaiting)->activeSelf());
    lefts[1]->OnFunction(Left::kClaim);
    Frames(6);
    EXPECT_TRUE(Sent().empty());
    auto preview = SceneMgr::Instance().Get<AwardReview>(AwardReview::ReviewSceneId);
    ASSERT_TRUE(preview) << "the reward preview";
    EXPECT_EQ(preview->Cells().size(), 1u);

    // The fight opens the panel with the event's conditions; its send is the fight request.
    auto& rights = view->biographyOpertaionItems;
    rights[0]->OnFunction(Right::kFight);
    ASSERT_EQ(opener->opened.size(), 1u);
    const auto& setup = opener->opened[0];
    EXPECT_EQ(setup.screenId, FormationPanelSetup::GeneralsScreenId);
    EXPECT_EQ(setup.embattleType, Right::kEmbattleType);
    EXPECT_EQ(setup.conditionText, "{\"soldiers\":[11]}");
    EXPECT_TRUE(Sent().empty()) << "nothing until the panel sends";
    ASSERT_TRUE(setup.onSend);
    setup.onSend();
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), View::kOpFight);
    EXPECT_EQ(sent[0]->get_EventId(), 11);

    // A sub-event's claim sends and hides its claim element; without a panel the fight is a
    // logged no-op.
    rights[1]->OnFunction(Right::kTake);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), View::kOpClaim);
    EXPECT_EQ(sent[0]->get_EventId(), 12);
    EXPECT_FALSE(Shown(rights[1], Right::kClaim));
    QXServices::Instance().Regist<IFormationPanelOpener>(nullptr);
    rights[0]->OnFunction(Right::kFight);
    EXPECT_EQ(opener->opened.size(), 1u);
    EXPECT_TRUE(Sent().empty());
}

// The panel opens at the roster's level and so closes the biography: left without a fight it
// leads back to the biography; sent, the fight takes the player on.
// A player with no story to follow is told so, with no lone marker standing on the screen.
TEST_F(GeneralBiographyViewTest, NoStoryAtAllIsSaidAndNoMarkerShows) {
    ASSERT_TRUE(view);
    auto marker = view->RefData()->GetEngineElementSceneObject(View::kMarker);
    ASSERT_TRUE(marker);
    msg::QX8_BiographiesEventResponse none;
    none.set_RespType(View::kOpList);
    none.set_ParentList(std::make_shared<std::vector<BiographyEvent>>());
    const auto decoded = feed::Frame({{View::kAnswer, &none}});
    ASSERT_EQ(decoded.size(), 1u);
    dispatch::ResponseParser::Instance().parse(*decoded.front());
    Frames(4);
    EXPECT_EQ(Text(View::kEmpty), "No stories of your generals to follow yet");
    EXPECT_FALSE(marker->activeInHierarchy());
    List({Event(1, 1)});
    EXPECT_TRUE(marker->activeInHierarchy()) << "on the chosen row";
}

TEST_F(GeneralBiographyViewTest, ThePanelLeftWithoutAFightLeadsBackToTheBiography) {
    ASSERT_TRUE(view);
    auto opener = std::make_shared<FakeOpener>();
    QXServices::Instance().Regist<IFormationPanelOpener>(opener);
    List({Event(1, 1)});
    Answer(View::kOpSubs, {}, std::vector<BiographyEvent>{Event(11, 1)});
    for (bool sent : {true, false}) {
        SCOPED_TRACE(sent ? "fought" : "left");
        opener->opened.clear();
        view->biographyOpertaionItems[0]->OnFunction(Right::kFight);
        ASSERT_EQ(opener->opened.size(), 1u);
        auto setup = opener->opened[0];
        ASSERT_TRUE(setup.onBack);
        SceneMgr::Instance().Remove(View::SceneId, true, true);
        Frames(4);
        ASSERT_FALSE(SceneMgr::Instance().Contain(View::SceneId));
        setup.onBack(sent, false);
        Frames(6);
        EXPECT_EQ(SceneMgr::Instance().Contain(View::SceneId), !sent);
        if (sent) {
            view = OpenScreen<View>(View::SceneId);
            ASSERT_TRUE(view);
            List({Event(1, 1)});
            Answer(View::kOpSubs, {}, std::vector<BiographyEvent>{Event(11, 1)});
        }
    }
    QXServices::Instance().Regist<IFormationPanelOpener>(nullptr);
}

TEST_F(GeneralBiographyViewTest, SubEventsTakeTheirStatesAndClaimedOnesSlideAway) {
    ASSERT_TRUE(view);
    List({Event(1, 1), Event(12, 1)});
    (void)Sent();
    Answer(View::kOpSubs, {},
           std::vector<BiographyEvent>{Event(11, 1), Event(12, 2), Event(13, 0)});
    ASSERT_EQ(view->biographyOpertaionItems.size(), 3u);
    auto& rows = view->biographyOpertaionItems;
    struct Case {
        size_t row;
        bool challenge, claim;
        QXUITriggerState trigger;
    };
    for (const auto& c : {Case{0, true, false, QXUITriggerState::Normal},
                          Case{1, false, true, QXUITriggerState::ShowButDisable},
                          Case{2, true, false, QXUITriggerState::ShowButDisable}}) {
        EXPECT_EQ(Shown(rows[c.row], Right::kChallenge), c.challenge) << c.row;
        EXPECT_EQ(Shown(rows[c.row], Right::kClaim), c.claim) << c.row;
        EXPECT_EQ(Trigger(rows[c.row]), c.trigger) << c.row;
    }
    // A fight not open yet looks so: its caption greys.
    const auto caption = [&](size_t row) {
        auto go = rows[row]->RefData()->GetEngineElementSceneObject(Right::kChallenge);
        auto label = go ? go->GetComponentInChildren<widgets::Label>(true) : nullptr;
        return label ? label->color() : engine::Color::clear();
    };
    EXPECT_NE(caption(2), caption(0)) << "the locked fight's caption is grey";

    // The slide starts where the row stands and ends hidden; a claim naming both a sub and a
    // parent takes only the sub.
    const auto stands = rows[1]->transform().localPosition();
    auto group = rows[1]->RefData()->ProbeEngineElement<nTweenGroup>(biography::RowSlide::kGroup);
    ASSERT_TRUE(group);
    const TweenVector4 from = group->GetTweener(1)->tweener.from;
    Claimed(12);
    EXPECT_EQ(view->rightDeleteCount, 1);
    EXPECT_EQ(group->GetTweener(1)->tweener.from.y, from.y + stands.y);
    Claimed(12);
    EXPECT_EQ(view->rightDeleteCount, 1) << "a repeated answer slides nothing again";
    Frames(30);
    EXPECT_EQ(view->rightDeleteCount, 0);
    EXPECT_FALSE(rows[1]->gameObject().activeSelf());
    EXPECT_EQ(ShownLeft(), (std::vector<int32_t>{1, 12}));
    EXPECT_EQ(Text(View::kEmpty), "") << "two rows still shown";

    // States change; the last rows claimed: the empty text.
    Answer(View::kOpFight, {}, std::vector<BiographyEvent>{Event(11, 2), Event(13, 1)});
    EXPECT_TRUE(Shown(rows[0], Right::kClaim));
    EXPECT_FALSE(Shown(rows[0], Right::kChallenge));
    EXPECT_EQ(Trigger(rows[2]), QXUITriggerState::Normal);
    Claimed(11);
    Claimed(13);
    EXPECT_EQ(view->rightDeleteCount, 2);
    Frames(30);
    EXPECT_EQ(view->rightDeleteCount, 0);
    EXPECT_EQ(Text(View::kEmpty), "No fights left in this story");

    // Bound again, the rows show and their slide has the template's values back.
    Answer(View::kOpSubs, {}, std::vector<BiographyEvent>{Event(21, 1), Event(22, 1)});
    EXPECT_EQ(Text(View::kEmpty), "");
    EXPECT_TRUE(rows[1]->gameObject().activeSelf());
    EXPECT_EQ(group->GetTweener(1)->tweener.from, from);
    // No sub-events: every row hidden and the empty text.
    Answer(View::kOpSubs, {}, std::nullopt);
    for (auto& row : rows) EXPECT_FALSE(row->gameObject().activeSelf());
    EXPECT_EQ(Text(View::kEmpty), "No fights left in this story");
}

TEST_F(GeneralBiographyViewTest, RemovedParentsHandTheChoiceOnAndTheLastClosesTheScreen) {
    ASSERT_TRUE(view);
    List({Event(1, 1, 2), Event(2, 2), Event(3, 1, 90061), Event(4, 0)});
    (void)Sent();
    auto row = view->biographyItems[0];
    auto day = view->biographyItems[2];
    const auto countdown = [](const engine::Ref<Left>& r) {
        return Ext::GetText(*r->RefData(), Left::kCountdown);
    };
    EXPECT_EQ(countdown(row), biography::Countdown(2));
    EXPECT_EQ(countdown(day), "1d01:01:01");
    EXPECT_EQ(countdown(view->biographyItems[1]), "") << "no time set";

    // Ticks count the deadline down, not themselves: a second tick at once takes nothing more.
    Frames(static_cast<int>(1.05f / scenetest::kFrame) + 1);
    day->TimeTick();
    day->TimeTick();
    EXPECT_EQ(countdown(day), "1d01:01:00");
    EXPECT_EQ(day->Response->get_Times(), 90060) << "the record itself counts down";
    // Within a tick of its deadline the first row goes, and the choice moves to the next.
    Frames(static_cast<int>(2.1f / scenetest::kFrame));
    Frames(30);
    EXPECT_EQ(ShownLeft(), (std::vector<int32_t>{2, 3, 4})) << "its countdown ended";
    EXPECT_EQ(SelectedId(), 2) << "the next shown row";
    EXPECT_EQ(SubsAsked(), std::vector<int32_t>{2});

    // The last row goes: the one before it is chosen. A claim answered twice (or after its
    // countdown) slides once.
    Claimed(4);
    Claimed(4);
    EXPECT_EQ(view->leftDeleteCount, 1);
    Frames(30);
    EXPECT_EQ(view->leftDeleteCount, 0);
    EXPECT_EQ(SelectedId(), 3);
    EXPECT_EQ(SubsAsked(), std::vector<int32_t>{3});

    // Two at once: the choice moves once, after the last of them.
    Claimed(2);
    Claimed(3);
    EXPECT_EQ(view->leftDeleteCount, 2);
    Frames(30);
    EXPECT_FALSE(SceneMgr::Instance().Get(View::SceneId)) << "the last row closed the screen";
}

TEST_F(GeneralBiographyViewTest, ANewListStopsTheSlidesOfTheOldOne) {
    ASSERT_TRUE(view);
    List({Event(1, 2), Event(2, 1)});
    Claimed(1);
    EXPECT_EQ(view->leftDeleteCount, 1);
    // The list comes again before the slide ended: its rows keep their new events.
    List({Event(5, 1), Event(6, 1)});
    EXPECT_EQ(view->leftDeleteCount, 0);
    Frames(30);
    EXPECT_EQ(ShownLeft(), (std::vector<int32_t>{5, 6}));
    EXPECT_TRUE(SceneMgr::Instance().Get(View::SceneId));
    // And a row can slide again from where the new layout put it.
    Claimed(6);
    Frames(30);
    EXPECT_EQ(ShownLeft(), std::vector<int32_t>{5});
    EXPECT_EQ(SelectedId(), 5);
}

}  // namespace
}  // namespace qx::features::generals::test
