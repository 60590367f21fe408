/*
 * Checks the escort map from its talk-line parser up to the opened EscortMapView: convoy
 * positions, partial updates, limits, cooling, tombs, talk labels and the chat anchor. Data
 * reaches the view as serialized 415 records through Route or as convoy objects handed to the
 * EscortCtrl singleton, and the results are read from the view's players and tombs and from the
 * elements of its ref data. OpenMap has to run before a test touches the view, and the tests let
 * time pass by running frames. Stored preferences and the registered opener outlive a test, so
 * they are put back.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "engine/GameObject.h"
#include "features/activity/escort/EscortCtrl.h"
#include "features/activity/escort/EscortLineup.h"
#include "features/activity/escort/EscortMapView.h"
#include "features/activity/tests/ActivityFixture.h"
#include "framework/QXServices.h"
#include "protocol/QX8_PlayerEscortRequest.h"
#include "protocol/QX8_PlayerEscortResponse.h"
#include "shell/tests/LentChat.h"
#include "testing/devserver/WorldCalls.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/utils/Utils.h"
#include "utility/QXPrefs.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = EscortMapView;

// Six comma-separated parts make one line. The second case has 14 parts, so it gives two lines and
// drops the last two parts. A part that should be a number but isn't, such as "ten", costs its own
// group only, and the next group is still read.
TEST(TalkLinesTest, SixPartGroupsMakeLinesAndMalformedOnesAreDropped) {
    struct Case {
        const char* text;
        std::vector<std::string> messages;
    } cases[] = {
        {"1,Onward,10,0,100,0", {"Onward"}},
        {"1,a,10,0,100,0,2,b,1,0,1,0,9,left over", {"a", "b"}},
        {"1,a,10,0", {}},
        {"1,a,ten,0,100,0,2,b,1,0,1,0", {"b"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& l : ParseTalkLines(c.text)) got.push_back(l.Message);
        EXPECT_EQ(got, c.messages) << c.text;
    }
    const auto lines = ParseTalkLines("1,fits,10,0,100,0");
    // The line is for type 1 with upper limits of 10 troops and 100 cost, both exclusive: 9 and 99
    // fit, while 10 troops or a cost of 100 do not. The last speaker is refused for its type.
    struct Speaker {
        int32_t type, troops, cost;
        bool fits;
    } speakers[] = {{1, 9, 99, true}, {1, 10, 99, false}, {1, 9, 100, false}, {2, 0, 0, false}};
    for (const auto& s : speakers)
        EXPECT_EQ(TalkCandidates(lines, s.type, s.troops, s.cost).size(), s.fits ? 1u : 0u)
            << s.troops << " troops, cost " << s.cost;
}

class EscortMapTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override { return {View::SceneId}; }
    Ref<View> view;
    void SetUp() override {
        ActivityFixture::SetUp();
        // The served convoy list has the own convoy under this id, and the view's own-journey
        // status depends on the match.
        QXUserInfo::GameUserId() = 90001;
    }
    // The tomb switch is a stored preference that some tests turn on, so it is reset here to keep
    // it from reaching the next test.
    void TearDown() override {
        utility::Prefs::SetBoolean(EscortCtrl::PP_SHOW_TOMB, false);
        ActivityFixture::TearDown();
    }
    // Opens the scene, has the world answer its requests and runs three frames so the view can
    // take the answers in. The map's request, type 248, must be the first one sent, so no earlier
    // request may still be queued when this is called.
    void OpenMap() {
        view = Open<View>(View::SceneId);
        ASSERT_TRUE(view);
        auto sent = Serve();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0].first, 248);
        Frames(3);
    }
    // The frame count for a second is rounded up and one frame is added, so each step covers at
    // least a full second and a once-a-second update is not missed through rounding. A step
    // therefore runs slightly over a second.
    void Seconds(int n) {
        for (int i = 0; i < n; ++i)
            Frames(static_cast<int>(std::ceil(1.f / scenetest::kFrame)) + 1);
    }
    // Places a journey proportionally between the two anchor elements: 100 of 1800 is one
    // eighteenth of the way from the first line to the line's end.
    float LineX(int32_t travelled, int32_t all) {
        auto& t = *view->RefData();
        const float start = t.GetEngineElementTransform(View::kFirstLine)->localPosition().x;
        const float end = t.GetEngineElementTransform(View::kLineEnd)->localPosition().x;
        return start + (end - start) * static_cast<float>(travelled) / static_cast<float>(all);
    }
    // A small record without goods. The troop count is passed on unchecked so that tests can send
    // values such as 99 or -3.
    static EscortCtrl::Troops Convoy(int32_t user, int32_t troops) {
        auto c = std::make_shared<msg::QX8_PlayerEscortTroops>(
            user, std::string("P") + std::to_string(user));
        c->set_TroopsNum(troops);
        c->set_SurplusTime(1);
        c->set_AllSurplusTime(1000);
        return c;
    }
};

TEST_F(EscortMapTest, ConvoysStandOnTheirLinesByTimeAndMoveEachSecond) {
    OpenMap();
    ASSERT_EQ(view->players.size(), 3u);
    auto own = view->players.at(90001);
    // The own convoy has covered 100 of 1800 seconds, which is why the status below reads 1700.
    // Three seconds later the same sums give 103 and 1697.
    EXPECT_NEAR(own->transform().localPosition().x, LineX(100, 1800), 0.01f);
    auto other = view->players.at(91001);
    auto& name = *other->RefData();
    EXPECT_EQ(Ext::GetText(name, EscortPlayerItem::kName), "Lady Qiu");
    // The name is changed on a copy and handed over through the setter, so the marker redraws from
    // a new record and the one it held stays as it was.
    auto typed = std::make_shared<msg::QX8_PlayerEscortTroops>(*other->QXThriftData());
    typed->set_User_name("Lady [FF0000]Qiu");
    other->SetQXThriftData(typed);
    // The opening bracket is doubled, which keeps [FF0000] from being read as a colour tag.
    EXPECT_EQ(Ext::GetText(name, EscortPlayerItem::kName), "Lady [[FF0000]Qiu")
        << "another player's name is shown as written, not as markup";
    ASSERT_EQ(view->tombs.count(91002), 1u);
    EXPECT_EQ(view->tombs.at(91002).count(31), 1u) << "the fallen troop's tomb";
    auto& t = *view->RefData();
    EXPECT_EQ(Ext::GetText(t, View::kStatus), Utils::GetTimeHHMMSS(1700));
    Seconds(3);
    EXPECT_NEAR(own->transform().localPosition().x, LineX(103, 1800), 0.01f);
    EXPECT_EQ(Ext::GetText(t, View::kStatus), Utils::GetTimeHHMMSS(1697));
}

// A convoy and a tomb show their goods' type as an icon of its own, not a button's bare back.
TEST_F(EscortMapTest, EveryConvoyAndTombShowsItsTypesIcon) {
    // Has to be stored before the map opens, because the view takes the switch's state from the
    // preference at that point.
    utility::Prefs::SetBoolean(EscortCtrl::PP_SHOW_TOMB, true);
    OpenMap();
    std::vector<IQXRefData*> markers;
    for (const auto& [user, convoy] : view->players) markers.push_back(convoy->RefData().Get());
    for (const auto& [user, fallen] : view->tombs)
        for (const auto& [troop, tomb] : fallen) markers.push_back(tomb->RefData().Get());
    // Three convoys and at least one tomb. Without this check an empty map would pass the loop
    // below untested.
    ASSERT_GE(markers.size(), 4u);
    for (auto* t : markers) {
        ASSERT_TRUE(t);
        // Tombs are looked up with the convoy item's element key too, so both kinds of marker must
        // keep their type sprite under the same key.
        auto sprite = t->GetEngineElement<widgets::Sprite>(EscortPlayerItem::kTypeSprite, false);
        ASSERT_TRUE(sprite);
        SCOPED_TRACE(Ext::GetText(*t, EscortPlayerItem::kTypeLabel));
        EXPECT_FALSE(sprite->spriteName().empty());
        EXPECT_NE(sprite->spriteName(), "btn") << "a button's bare back";
    }
}

TEST_F(EscortMapTest, APartialUpdateMovesTheConvoyAndKeepsWhatItDoesNotSay) {
    OpenMap();
    auto marker = view->players.at(91001);
    auto& m = *marker->RefData();
    const auto y = marker->transform().localPosition().y;
    const auto name = Ext::GetText(m, EscortPlayerItem::kName);
    // The update below names no troop count. Comparing the icons before and after shows that the
    // missing count is not taken for zero.
    std::vector<bool> icons;
    for (int32_t i = 0; i < EscortPlayerItem::kIcons; ++i)
        icons.push_back(Shown(m, EscortPlayerItem::kFirstIcon + i));
    // Each update has only a user id, an empty name and a time. One goes to another player's
    // convoy and one to the own convoy, since only the latter drives the status text.
    for (int32_t user : {91001, 90001}) {
        msg::QX8_PlayerEscortResponse r(0);
        auto u = std::make_shared<msg::QX8_PlayerEscortTroops>(user, std::string());
        u->set_SurplusTime(900);
        r.set_PlayerEscortTroops(u);
        // Sent in serialized form, so fields that were not set arrive as absent, just as in a
        // message from the server.
        Route(415, thrift::Serialize(r));
    }
    EXPECT_EQ(Ext::GetText(m, EscortPlayerItem::kName), name);
    std::vector<bool> after;
    for (int32_t i = 0; i < EscortPlayerItem::kIcons; ++i)
        after.push_back(Shown(m, EscortPlayerItem::kFirstIcon + i));
    EXPECT_EQ(after, icons);
    EXPECT_FLOAT_EQ(marker->transform().localPosition().y, y) << "its line is kept";
    // The own convoy's time left comes from its whole journey, which the update did not name.
    EXPECT_EQ(Ext::GetText(*view->RefData(), View::kStatus), Utils::GetTimeHHMMSS(900));
}

TEST_F(EscortMapTest, TheTroopStripHoldsNoneToFiveWhateverTheRecordSays) {
    OpenMap();
    struct Case {
        int32_t user, troops, shown;
    };
    for (const auto& c : {Case{7001, 2, 2}, Case{7002, 99, 5}, Case{7003, -3, 0}}) {
        EscortCtrl::Instance().UpdatePlayer(Convoy(c.user, c.troops));
        ASSERT_EQ(view->players.count(c.user), 1u) << c.troops;
        auto& m = *view->players.at(c.user)->RefData();
        // The strip is 33 wide plus 55 for each icon shown: 143 for two, 308 for five and 33 for
        // none. The counts 99 and -3 are held to 5 and 0.
        EXPECT_EQ(m.GetEngineElement<widgets::Widget>(EscortPlayerItem::kStrip)->width(),
                  c.shown * 55 + 33)
            << c.troops;
        int icons = 0;
        // Shown counts as 1 or 0 here, so the sum is the number of visible icons.
        for (int32_t i = 0; i < EscortPlayerItem::kIcons; ++i)
            icons += Shown(m, EscortPlayerItem::kFirstIcon + i);
        EXPECT_EQ(icons, c.shown) << c.troops;
    }
}

// The limit is checked against the markers already standing: with the limit standing one more
// comes, with one past it none does.
TEST_F(EscortMapTest, TheMapTakesOneConvoyPastTheShownLimitAndNoConvoyWithoutTroops) {
    OpenMap();
    const int32_t limit = EscortCtrl::Instance().MaxShowPlayer();
    int32_t user = 1000;
    // Fills the map up to one below the limit. New ids count up from 1001, so they replace none of
    // the served convoys, whose ids start at 90001.
    while (static_cast<int32_t>(view->players.size()) < limit - 1)
        EscortCtrl::Instance().UpdatePlayer(Convoy(++user, 1));
    struct Case {
        int32_t standing;
        bool added;
    };
    // The rows build on each other: each accepted convoy raises the count to the next row's
    // starting value, so they can't be reordered or run alone.
    for (const auto& c : {Case{limit - 1, true}, Case{limit, true}, Case{limit + 1, false}}) {
        SCOPED_TRACE(c.standing);
        ASSERT_EQ(static_cast<int32_t>(view->players.size()), c.standing);
        EscortCtrl::Instance().UpdatePlayer(Convoy(++user, 1));
        EXPECT_EQ(view->players.count(user), c.added ? 1u : 0u);
    }
    EscortCtrl::Instance().UpdatePlayer(Convoy(5000, 0));
    EXPECT_EQ(view->players.count(5000), 0u);
}

TEST_F(EscortMapTest, CoolingCountsDownAndAsksOnceAndTheClosedStateDisablesTheButton) {
    OpenMap();
    msg::QX8_PlayerEscortResponse cooling(0);
    cooling.set_EscortState(3);
    cooling.set_CoolingTime(2);
    Route(415, thrift::Serialize(cooling));
    // Empties the queue so that only requests sent during the countdown are counted.
    feed::TakeRequests();
    // The cooling lasts two seconds and four are run, which leaves time for a second request to
    // show up if the view asked again after reaching zero.
    Seconds(4);
    int asks = 0;
    // Requests of other types fail the cast and are skipped; a matching one adds 1.
    for (const auto& rw : feed::TakeRequests())
        if (auto r = std::dynamic_pointer_cast<msg::QX8_PlayerEscortRequest>(rw->request))
            asks += r->get_ReqType() == EscortCtrl::Cooled;
    EXPECT_EQ(asks, 1);
    auto& t = *view->RefData();
    EXPECT_FALSE(Shown(t, View::kStatus));
    msg::QX8_PlayerEscortResponse closed(0);
    closed.set_EscortState(4);
    Route(415, thrift::Serialize(closed));
    auto button = t.GetEngineElement<QXUIEventTrigger>(View::kMainButton, false);
    ASSERT_TRUE(button);
    // In the closed state the button stays visible with its usual text but can't be used.
    EXPECT_EQ(button->State(), QXUITriggerState::ShowButDisable);
    EXPECT_EQ(Ext::GetText(*button->RefData(), 2), "Start escort");
}

// Talks to the test world directly and opens no view. Reporting the arrival changes the world's
// own state: the next list lacks 90001, and the state of 3 is still there when asked again.
TEST_F(EscortMapTest, TheWorldTakesAnArrivedConvoyOffTheMap) {
    // Every ask collects into a fresh record list, so an earlier answer can't be found by mistake.
    // The result is null when no escort response came back, so callers check it before reading.
    const auto ask = [&](int8_t kind) {
        devserver::WorldRecords got;
        EXPECT_TRUE(devserver::AskWorld(world, "Captain", devserver::ActivityWorld::kEscortRequest,
                                        msg::QX8_PlayerEscortRequest(kind), got));
        return devserver::FindRecord<msg::QX8_PlayerEscortResponse>(
            got, devserver::ActivityWorld::kEscortResponse);
    };
    const auto users = [](const msg::QX8_PlayerEscortResponse& r) {
        std::vector<int32_t> out;
        for (const auto& c : *r.get_PlayerEscortTroopsList()) out.push_back(c->get_User_id());
        return out;
    };
    auto before = ask(0);
    ASSERT_TRUE(before);
    EXPECT_EQ(users(*before), (std::vector<int32_t>{90001, 91001, 91002}));
    auto arrived = ask(EscortCtrl::Arrived);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->get_EscortState(), 3);
    auto after = ask(0);
    ASSERT_TRUE(after);
    EXPECT_EQ(users(*after), (std::vector<int32_t>{91001, 91002}));
    EXPECT_EQ(after->get_EscortState(), 3);
}

// The map has its line-up button (key 5): the troops are set there before the first escort.
TEST_F(EscortMapTest, TheLineUpButtonOpensTheEditor) {
    // Notes the screen id and leaves the ready callback uncalled, so no editor is needed.
    struct Opener final : IMultiEmbattleEditorOpener {
        std::vector<int32_t> opened;
        void Open(int32_t screenId, std::function<void(IMultiEmbattleEditor&)>) override {
            opened.push_back(screenId);
        }
    };
    auto opener = std::make_shared<Opener>();
    QXServices::Instance().Regist<IMultiEmbattleEditorOpener>(opener);
    OpenMap();
    Ref<QXUIEventTrigger> button;
    // The button is found by its game object's name among all live triggers, so renaming that
    // object breaks this test.
    for (const auto& t : engine::FindObjectsOfType<QXUIEventTrigger>())
        if (t && t->gameObject().name() == "EscortLineup") button = t;
    ASSERT_TRUE(button) << "the map shows a line-up button";
    // Runs the click handler directly, with no pointer event.
    button->_onClick();
    QXServices::Instance().Regist<IMultiEmbattleEditorOpener>(nullptr);
    EXPECT_EQ(opener->opened, std::vector<int32_t>{EscortLineup::ScreenId});
}

TEST_F(EscortMapTest, BothSwitchesOpenAsStored) {
    utility::Prefs::SetBoolean(EscortCtrl::PP_SHOW_TOMB, true);
    OpenMap();
    auto& t = *view->RefData();
    EXPECT_TRUE(Ext::GetToggleValue(t, View::kTombs));
    // Nothing was stored for the names switch in this test, so it opens as off.
    EXPECT_FALSE(Ext::GetToggleValue(t, View::kNames));
    auto tomb = view->tombs.at(91002).at(31);
    EXPECT_TRUE(Shown(*tomb->RefData(), EscortTombItem::kBody));
    // The switch must reach tombs that already stand. No frame is run before the next check, so
    // the change has to take effect within this call.
    EscortCtrl::Instance().SetIsShowTomb(false);
    EXPECT_FALSE(Shown(*tomb->RefData(), EscortTombItem::kBody));
}

TEST_F(EscortMapTest, ATalkLineShowsForTwoSecondsAndItsLabelServesTheNextLine) {
    OpenMap();
    view->talkRandTime = 0;  // the map's own turns stay out of it
    // Hidden labels are collected as well as shown ones, so the size tells whether a label was
    // reused or a new one was made.
    auto labels = [] {
        std::vector<Ref<engine::GameObject>> out;
        engine::detail::ForEachGameObject([&](engine::GameObject& go) {
            if (go.name() == "TalkLabel") out.emplace_back(&go);
            return true;
        });
        return out;
    };
    auto text = [](const Ref<engine::GameObject>& label) {
        auto l = label->GetComponentInChildren<widgets::Label>(true);
        return l ? l->text() : std::string();
    };
    auto& first = view->players.at(91001)->transform();
    auto& second = view->players.at(91002)->transform();
    // No label waits yet, so each of these two lines makes one.
    view->OnLoadTalkLabel("Onward to the market!", Ref<engine::Transform>(&first));
    view->OnLoadTalkLabel("Guard the goods!", Ref<engine::Transform>(&second));
    auto shown = labels();
    ASSERT_EQ(shown.size(), 2u);
    for (auto& l : shown) EXPECT_TRUE(l->activeSelf());
    Seconds(1);
    for (auto& l : shown) EXPECT_TRUE(l->activeSelf()) << "still within its two seconds";
    // Three seconds have passed since the lines were said. The labels are now switched off but
    // still exist, ready for reuse.
    Seconds(2);
    for (auto& l : shown) EXPECT_FALSE(l->activeSelf()) << "hidden once its time is over";
    // Later lines take the hidden labels, wherever they are said.
    view->OnLoadTalkLabel("Remember me...", Ref<engine::Transform>(&second));
    auto again = labels();
    ASSERT_EQ(again.size(), 2u) << "no new label while one waits";
    int reused = 0;
    for (auto& l : again)
        if (l->activeSelf()) {
            ++reused;
            EXPECT_EQ(text(l), "Remember me...");
            // Showing the text is not enough: the label must also hang under the new speaker, or
            // it would appear at the wrong marker.
            EXPECT_EQ(l->transform().parent().Get(), &second);
        }
    EXPECT_EQ(reused, 1);
    // A marker leaving takes the label it holds; a line where no label waits makes one anew.
    view->OnLoadTalkLabel("Onward to the market!", Ref<engine::Transform>(&first));
    // The label under this marker goes with it, leaving one. The reference first points to the
    // removed marker's transform and must not be used from here on.
    view->OnRemovePlayer(*view->players.at(91001));
    // Gives the removal time to take effect before the objects are counted.
    Frames(2);
    EXPECT_EQ(labels().size(), 1u);
    view->OnLoadTalkLabel("Guard the goods!", Ref<engine::Transform>(&second));
    EXPECT_EQ(labels().size(), 1u) << "the speaker's own label takes its new line";
    auto& third = view->players.at(QXUserInfo::GameUserId())->transform();
    // The only label left is in use under second, so this speaker can't borrow it and a new one is
    // made.
    view->OnLoadTalkLabel("Onward to the market!", Ref<engine::Transform>(&third));
    EXPECT_EQ(labels().size(), 2u);
    Seconds(3);
    // Both labels have run out by now, so this line finds one waiting and the count stays at two.
    view->OnLoadTalkLabel("Guard the goods!", Ref<engine::Transform>(&second));
    EXPECT_EQ(labels().size(), 2u);
}

TEST_F(EscortMapTest, ASpeakersNewLineReplacesTheOneStillShownUnderIt) {
    OpenMap();
    view->talkRandTime = 0;
    // Returns the texts of active labels that hang directly under the speaker. Two entries would
    // mean that an old line and a new one are shown on top of each other.
    auto shownUnder = [](const engine::Transform& speaker) {
        std::vector<std::string> out;
        engine::detail::ForEachGameObject([&](engine::GameObject& go) {
            if (go.name() == "TalkLabel" && go.activeSelf() &&
                go.transform().parent().Get() == &speaker)
                if (auto l = go.GetComponentInChildren<widgets::Label>(true))
                    out.push_back(l->text());
            return true;
        });
        return out;
    };
    auto& first = view->players.at(91001)->transform();
    auto& second = view->players.at(91002)->transform();
    view->OnLoadTalkLabel("Onward to the market!", Ref<engine::Transform>(&first));
    view->OnLoadTalkLabel("Guard the goods!", Ref<engine::Transform>(&second));
    Seconds(1);
    // The next turn comes before the first line's time is over.
    view->OnLoadTalkLabel("Remember me...", Ref<engine::Transform>(&first));
    EXPECT_EQ(shownUnder(first), std::vector<std::string>{"Remember me..."});
    // Replacing one speaker's line must leave the other speaker's label alone.
    EXPECT_EQ(shownUnder(second), std::vector<std::string>{"Guard the goods!"});
    // The first line's time ending leaves the new one up for its own two seconds.
    Seconds(1);
    EXPECT_EQ(shownUnder(first), std::vector<std::string>{"Remember me..."});
    // The replacement is now two seconds old, so it ends on its own count and not on that of the
    // line it replaced.
    Seconds(1);
    EXPECT_TRUE(shownUnder(first).empty());
}

TEST_F(EscortMapTest, ATalkTurnsLabelsEndTogetherAndAWaitingLabelStaysWithItsSpeaker) {
    OpenMap();
    view->talkRandTime = 0;
    auto labels = [] {
        std::vector<Ref<engine::GameObject>> out;
        engine::detail::ForEachGameObject([&](engine::GameObject& go) {
            if (go.name() == "TalkLabel") out.emplace_back(&go);
            return true;
        });
        return out;
    };
    auto shownCount = [&] {
        const auto all = labels();
        return std::count_if(all.begin(), all.end(), [](const auto& l) { return l->activeSelf(); });
    };
    // A turn: every marker may speak, each line under its speaker.
    view->talkRandTime = 1;
    // Called by hand to run exactly one turn. The interval is set back to 0 straight after, so no
    // further turn adds labels while the seconds are counted.
    view->OnUpdateTime();
    view->talkRandTime = 0;
    // How many markers speak is not fixed, so at least one is required and the number is kept for
    // the check a second later.
    const auto spoke = shownCount();
    EXPECT_GE(spoke, 1);
    // Under the marker or the tomb that said it.
    auto under = [](const engine::Transform* at, const engine::Transform& speaker) {
        return at && at->IsChildOf(speaker);
    };
    for (const auto& l : labels()) {
        const auto* parent = l->transform().parent().Get();
        bool found = false;
        for (const auto& [user, marker] : view->players)
            found = found || (marker && under(parent, marker->transform()));
        for (const auto& [user, owned] : view->tombs)
            for (const auto& [troop, tomb] : owned)
                found = found || (tomb && under(parent, tomb->transform()));
        EXPECT_TRUE(found);
    }
    Seconds(1);
    EXPECT_EQ(shownCount(), spoke);
    Seconds(2);
    EXPECT_EQ(shownCount(), 0) << "all of the turn's labels are hidden once their time is over";

    // A line said where a label waits takes that one; the others stay where they are.
    auto& first = view->players.at(91001)->transform();
    auto& second = view->players.at(91002)->transform();
    view->OnLoadTalkLabel("Guard the goods!", Ref<engine::Transform>(&second));
    view->OnLoadTalkLabel("Onward to the market!", Ref<engine::Transform>(&first));
    Seconds(3);
    const auto waiting = labels();
    // Holds the label waiting under the first speaker, to prove later that it was neither moved
    // nor shown.
    Ref<engine::GameObject> underFirst;
    for (const auto& l : waiting)
        if (l->transform().parent().Get() == &first) underFirst = l;
    ASSERT_TRUE(underFirst);
    // A label waits under both speakers here. Taking just any free one could pull the first
    // speaker's label away, which the checks on underFirst would catch.
    view->OnLoadTalkLabel("Remember me...", Ref<engine::Transform>(&second));
    EXPECT_EQ(labels().size(), waiting.size()) << "no new label while one waits";
    EXPECT_EQ(underFirst->transform().parent().Get(), &first);
    EXPECT_FALSE(underFirst->activeSelf());
    EXPECT_EQ(shownCount(), 1);
}

TEST_F(EscortMapTest, TheMapLendsTheMiniChatItsAnchorWhileItShowsAndTakesItBackOnce) {
    struct Case {
        const char* what;
        bool cached;
    };
    for (const Case& c : {Case{"opened and closed", false}, Case{"cached and shown again", true}}) {
        SCOPED_TRACE(c.what);
        // Made anew for each case so its counts start at zero, and made before the map opens
        // because opening is what lends the anchor.
        shell::test::ChatStandIn stand;
        OpenMap();
        auto anchor = view->RefData()->GetEngineElementTransform(View::kChatMount);
        ASSERT_TRUE(anchor);
        EXPECT_EQ(stand.chat->lent, std::vector<engine::Transform*>{anchor.Get()});
        int lent = 1;
        if (c.cached) {
            // The cache hooks are called directly on the scene's base type. Pushing gives the
            // anchor back and popping lends it again, so the cached case ends with two loans and
            // two returns, the other with one of each.
            IQXSceneViewer& screen = *view;
            screen._OnCachePush();
            EXPECT_EQ(stand.chat->takenBack, 1) << "a cached map gives it back";
            screen._OnCachePop();
            ++lent;
        }
        Stack().ClearAll();
        Frames(3);
        EXPECT_EQ(stand.chat->lent.size(), static_cast<size_t>(lent));
        // Equal numbers show that every loan was returned once; a second return on closing would
        // make this one too many.
        EXPECT_EQ(stand.chat->takenBack, lent);
        // Answers whatever the closed map still had queued. Otherwise the next round's OpenMap
        // could find an old request ahead of its own.
        Serve();
    }
}

}  // namespace
}  // namespace qx::features::activity::test
