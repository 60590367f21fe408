// The main city's buttons over time: the return button by map kind, the help and hint buttons,
// the top-right offsets, the periodic checks on the engine loop, the count-down, the badges, the
// more group's layout, the trace panel and the return to login.
#include <string>

#include "engine/Camera.h"
#include "engine/ParticleSystem.h"
#include "framework/QXSingletonHelper.h"
#include "network/NetMgr.h"
#include "shell/tests/functions/MainCityFixture.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/QXNewTagView.h"

namespace qx::shell::functiontest {
namespace {

using Ids = std::vector<int32_t>;
using mainui::QXMapType;
using X = QXRefDataExtension;

class MainCityButtonsTest : public MainCityFixture {
  protected:
    static void MapType(QXMapType type) {
        GameEventManager::Instance().Dispatch(
            GameEventConst::CHANGE_RETURN_ICON,
            std::make_shared<InputEventParam>(std::vector<std::any>{type}), nullptr, true);
    }
    // Back to no game server: the HUD and the screens go, the pushes with them.
    static void Leave() {
        GameEventManager::Instance().Dispatch(GameEventConst::DELETE_MAINUI);
        Stack().ClearAll();
        Frames(2);
        // The manager outlives the HUD. Pairs left in it would make the next round's Add of the
        // same ids a push that changes nothing.
        FunctionManager::Instance().Unload();
    }
    // Takes the path of a server push, so an entry whose type and id are already stored is ignored
    // and the HUD hears nothing of it. A further button needs a new id, or a Leave in between.
    static void Add(std::shared_ptr<msg::OprationNotifyResponse> e) { Route(125, Push(1, {}, e)); }
    static std::string Label(QXMainMenuItem& item, int id) {
        return X::GetText(*item.RefData(), id);
    }
    // Empties the whole queue and returns only the requests of the asked type; the others are
    // gone. A call whose result is dropped therefore serves to start from an empty queue.
    static std::vector<RequestWrapperPtr> Sent(int16_t type) {
        std::vector<RequestWrapperPtr> out;
        while (auto rw = NetMgr::Instance().TakeRequest())
            if (rw->requestType == type) out.push_back(rw);
        return out;
    }
};

TEST_F(MainCityButtonsTest, TheMapKindDecidesTheReturnFunctionAndTheHintButton) {
    auto hud = EnterShown();
    ASSERT_TRUE(hud);
    auto hint = Entry(7001, 28);
    hint->set_TemplateId(103);
    Add(hint);
    ASSERT_TRUE(hud->multipleBuildHintButton());
    struct Case {
        QXMapType type;
        int32_t returnTo;
        bool hintShown;
        std::string caption;
    };
    for (const auto& c : std::vector<Case>{{QXMapType::World, 110, false, "Map"},
                                           {QXMapType::Single, 111, true, "City"},
                                           {QXMapType::Multiple, 112, false, "Back"}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        MapType(c.type);
        // Looked up by the fixed key and not by 110, 111 or 112: the key stays the same while the
        // function bound to the button changes with the map kind.
        auto back = hud->GetFunc(QXMainUI::kReturnFunction);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->QXThriftData()->get_Id(), c.returnTo);
        // Each kind's button is drawn with its own icon and caption.
        EXPECT_TRUE(back->gameObject().activeInHierarchy());
        EXPECT_EQ(Label(*back, 2), c.caption);
        EXPECT_EQ(X::GetSpriteName(*back->RefData(), 1),
                  std::to_string(back->QXThriftData()->get_Icon()));
        EXPECT_EQ(hud->multipleBuildHintButton()->gameObject().activeSelf(), c.hintShown);
    }
    // A kind without a return function leaves the button as it was.
    MapType(QXMapType::Special);
    // 112 is what Multiple, the last kind of the loop, had set.
    EXPECT_EQ(hud->GetFunc(QXMainUI::kReturnFunction)->QXThriftData()->get_Id(), 112);
}

TEST_F(MainCityButtonsTest, AHelpOperationRebindsItsButtonAndDuplicatesAreDestroyed) {
    auto hud = EnterShown();
    ASSERT_TRUE(hud);
    Add(Entry(QXMainUI::AIDBUILDBUTTONID, 29));
    auto aid = hud->HelpButton(QXMainUI::AIDBUILDBUTTONID);
    ASSERT_TRUE(aid);
    // Another push of the same help function rebinds the button; no second one appears.
    auto again = Entry(QXMainUI::AIDBUILDBUTTONID + 0, 29);
    again->set_FuncName("Aid again");
    // Goes to the HUD directly, since the manager would drop a second add of this pair and the
    // rebinding would never be reached.
    hud->AddFunctionButton(FunctionManager::translate(*again));
    EXPECT_EQ(hud->HelpButton(QXMainUI::AIDBUILDBUTTONID), aid);
    EXPECT_EQ(aid->QXThriftData()->get_FuncName().value_or(""), "Aid again");
    EXPECT_EQ(BarIds(*hud, 29), (Ids{QXMainUI::AIDBUILDBUTTONID}));

    // Two views of one help function under the column: the periodic check keeps the last.
    auto column = hud->RefData()->GetEngineElementTransform(QXMainUI::kHelpTable);
    ASSERT_TRUE(column);
    auto templ = hud->RefData()->GetEngineElementSceneObject(QXMainUI::kDefaultTemplate);
    std::vector<engine::Ref<QXMainMenuItem>> views;
    // Clones the template by hand, because AddFunctionButton rebinds an existing help button and
    // so yields no duplicate.
    for (int i = 0; i < 2; ++i) {
        auto go = engine::Instantiate(templ, column.Get());
        go->SetActive(true);
        auto view = go->GetComponent<QXMainMenuItem>();
        view->SetQXThriftData(
            FunctionManager::translate(*Entry(QXMainUI::DESTROYDISASTERBUTTONID, 29)));
        views.push_back(view);
    }
    Seconds(0.4f);
    // A Ref to a destroyed object tests false, so this shows that the first view was destroyed and
    // not merely hidden.
    EXPECT_FALSE(views[0]);
    EXPECT_TRUE(views[1]);
    EXPECT_EQ(hud->HelpButton(QXMainUI::DESTROYDISASTERBUTTONID), views[1]);
}

TEST_F(MainCityButtonsTest, TopRightButtonsKeepTheirXUnlessTheOffsetFunctionIsAmongThem) {
    for (bool withOffsetFunction : {false, true}) {
        SCOPED_TRACE(withOffsetFunction);
        auto hud = EnterShown();
        ASSERT_TRUE(hud);
        if (withOffsetFunction) Add(Entry(QXMainUI::kOffsetFunction, 22));
        auto signIn = hud->GetFunc(3002);
        ASSERT_TRUE(signIn);
        // Both rounds start the button at (500, 7) and let the table lay it out. With
        // kOffsetFunction in the bar it ends at (90, 0), the row's offset; without it y still
        // becomes 0, but x is not 90.
        signIn->transform().set_localPosition(engine::Vector3(500, 7, 0));
        hud->RefData()->GetEngineElement<widgets::Table>(QXMainUI::kButtonBase + 22)->Reposition();
        // The row's offset is "90&0".
        const auto p = signIn->transform().localPosition();
        if (withOffsetFunction)
            EXPECT_EQ(p.x, 90);
        else
            EXPECT_NE(p.x, 90);
        EXPECT_EQ(p.y, 0);
        Leave();
    }
}

TEST_F(MainCityButtonsTest, DuplicatesUnderAWatchedBarLeaveOnlyTheLastOfTheList) {
    auto hud = EnterShown();
    ASSERT_TRUE(hud);
    // Unlike a help button, a button of type 20 is not rebound when its id is added again, so this
    // makes two views.
    for (int i = 0; i < 2; ++i)
        hud->AddFunctionButton(FunctionManager::translate(*Entry(8001, 20)));
    const auto& list = hud->funcDict().at(20);
    std::vector<engine::Ref<QXMainMenuItem>> copies;
    for (const auto& v : list)
        if (v && v->QXThriftData()->get_Id() == 8001) copies.push_back(v);
    ASSERT_EQ(copies.size(), 2u);
    Seconds(0.4f);
    // The surplus copy is switched off and not destroyed, unlike the one in the help column, so it
    // can still be read here.
    EXPECT_FALSE(copies[0]->gameObject().activeSelf());
    EXPECT_TRUE(copies[1]->gameObject().activeSelf());
}

TEST_F(MainCityButtonsTest, ACountDownShowsEachSecondAndTellsTheServerOnceAtTheEnd) {
    auto hud = EnterShown();
    ASSERT_TRUE(hud);
    Sent(195);
    struct Case {
        int32_t seconds;
        std::vector<std::string> shown;  // element 5 at 0 s, 1 s, 2 s
    };
    // 3661 seconds are 1 hour, 1 minute and 1 second, so hours are shown. 90000 seconds exceed the
    // 86400 of a day, so only the whole day is shown, and it does not change over the readings.
    for (const auto& c : std::vector<Case>{{3, {"00:03", "00:02", "00:01"}},
                                           {90000, {"1d", "1d", "1d"}},
                                           {3661, {"01:01:01", "01:01:00", "01:00:59"}}}) {
        SCOPED_TRACE(c.seconds);
        // Gives 9003, 9000 and 9661: different ids, as an add of a stored pair would make no new
        // button.
        auto e = Entry(9000 + c.seconds % 1000, 24);
        e->set_DownTime(c.seconds);
        Add(e);
        auto button = hud->GetFunc(e->get_Id());
        ASSERT_TRUE(button);
        std::vector<std::string> shown;
        for (int i = 0; i < 3; ++i) {
            // One frame lets the button write its label before it is read. The three waits of a
            // second then add up to 3 seconds, enough for the shortest count to end.
            Frames(1);
            shown.push_back(Label(*button, QXMainMenuItem::kDownTimeLabel));
            Seconds(1);
        }
        EXPECT_EQ(shown, c.shown);
        const auto sent = Sent(195);
        // Only the count of 3 has ended by now. Its button stays in the bar during the later
        // rounds, so their expected 0 also shows that it does not tell the server again.
        EXPECT_EQ(sent.size(), c.seconds == 3 ? 1u : 0u);
        if (!sent.empty()) {
            EXPECT_FALSE(button->CountingDown());
        }
    }
}

TEST_F(MainCityButtonsTest, TheBadgeFollowsTheCountTheRowCarries) {
    auto hud = EnterShown();
    ASSERT_TRUE(hud);
    struct Case {
        const char* name;
        std::optional<int8_t> hint;
        bool badge;
    };
    auto e = Entry(9500, 24);
    e->set_HintNum(3);
    Add(e);
    auto button = hud->GetFunc(9500);
    ASSERT_TRUE(button);
    // The order matters, as one button goes through all three rows: the badge shown for 2 has to
    // disappear at 0, and the row without a count then starts from a hidden badge.
    for (const auto& c : std::vector<Case>{{"a count shows it", 2, true},
                                           {"zero hides it", 0, false},
                                           {"none keeps none", {}, false}}) {
        SCOPED_TRACE(c.name);
        auto row = FunctionManager::translate(*Entry(9500, 24));
        if (c.hint) row->set_HintNum(*c.hint);
        button->SetQXThriftData(row);
        Frames(3);
        auto tag = button->Trigger()->GetQXNewTagView();
        // A button may have no tag view at all; that counts as no badge, the same as a hidden one.
        EXPECT_EQ(tag && tag->gameObject().activeInHierarchy(), c.badge);
    }
}

TEST_F(MainCityButtonsTest, TheTracePanelFoldsAndUnfoldsAsTheDailyTraceReports) {
    auto hud = EnterShown();
    ASSERT_TRUE(hud);
    // The first flag folds the panel, the second unfolds it, and with neither set it stays as it
    // is.
    auto report = [](bool nothing, bool added) {
        GameEventManager::Instance().Dispatch(
            GameEventConst::ON_OFF_TRACE_PANEL,
            std::make_shared<InputEventParam>(std::vector<std::any>{nothing, added}));
    };
    EXPECT_TRUE(hud->isMoreBtn());
    report(true, false);
    EXPECT_FALSE(hud->isMoreBtn());
    report(false, true);  // while the fold still plays: ignored
    EXPECT_FALSE(hud->isMoreBtn());
    Seconds(0.5f);
    report(false, true);
    EXPECT_TRUE(hud->isMoreBtn());
    Seconds(0.5f);
    report(false, false);
    EXPECT_TRUE(hud->isMoreBtn());
}

TEST_F(MainCityButtonsTest, TheMoreGroupTakesOneColumnLessOnANarrowScreen) {
    struct Case {
        int width, height;
        int columns;
    };
    // 1280x720 is about 1.78 times as wide as high and keeps five columns; 1024x768 is about 1.33
    // and gets four.
    for (const auto& c : std::vector<Case>{{1280, 720, 5}, {1024, 768, 4}}) {
        SCOPED_TRACE(c.width);
        engine::Screen::SetResolution(c.width, c.height);
        auto hud = EnterShown();
        ASSERT_TRUE(hud);
        for (int i = 0; i < 6; ++i) Add(Entry(9600 + i, 25, i));
        // The layout waits for the start delay, counted in frame times per check.
        Seconds(2.5f);
        auto table = hud->RefData()->GetEngineElement<widgets::Table>(QXMainUI::kMoreTable);
        EXPECT_EQ(table->columns, c.columns);
        // Six buttons do not fit one row: the more button shows.
        EXPECT_TRUE(X::GetVisiable(*hud->RefData(), QXMainUI::kMoreButton));
        Leave();
    }
}

TEST_F(MainCityButtonsTest, ClosingTheMoreGroupFadesTheSecondRowOutAndOpeningBringsItBack) {
    engine::Screen::SetResolution(1280, 720);
    auto hud = EnterShown();
    ASSERT_TRUE(hud);
    // With five columns, 9700 to 9704 fill the first row and 9705 and 9706 the second, which is
    // the part that fades.
    for (int i = 0; i < 7; ++i) Add(Entry(9700 + i, 25, i));
    Seconds(2.5f);
    auto table = hud->RefData()->GetEngineElement<widgets::Table>(QXMainUI::kMoreTable);
    ASSERT_EQ(table->columns, 5);
    auto alphaOf = [&](int32_t id) {
        return hud->GetFunc(id)->gameObject().GetComponent<widgets::Widget>()->alpha();
    };
    auto secondRow = [&] { return std::vector<float>{alphaOf(9705), alphaOf(9706)}; };
    ASSERT_EQ(secondRow(), (std::vector<float>{1, 1}));
    // Closing runs from the last button to the first: the last one first reaches 0.5.
    hud->OnFunction(QXMainUI::kMoreKey);
    // Long enough for 9706 to start fading and short enough that 9705 has not; a longer wait would
    // lose the order being checked.
    Seconds(0.1f);
    EXPECT_LT(alphaOf(9706), 1.0f);
    EXPECT_EQ(alphaOf(9705), 1.0f);
    Seconds(1);
    EXPECT_EQ(secondRow(), (std::vector<float>{0, 0}));
    EXPECT_EQ(alphaOf(9700), 1.0f);
    hud->OnFunction(QXMainUI::kMoreKey);
    Seconds(1);
    EXPECT_EQ(secondRow(), (std::vector<float>{1, 1}));
}

// The badges' effect (element 180, a particle system): closing stops and hides it on the buttons
// from the row's size on in the fade order, opening loops and shows every one.
TEST_F(MainCityButtonsTest, ClosingTheMoreGroupStopsTheBadgeEffectsPastTheRowSize) {
    engine::Screen::SetResolution(1280, 720);
    auto hud = EnterShown();
    ASSERT_TRUE(hud);
    constexpr int kCount = 12;
    for (int i = 0; i < kCount; ++i) Add(Entry(9800 + i, 25, i));
    Seconds(2.5f);
    for (int i = 0; i < kCount; ++i) {
        auto trigger = hud->GetFunc(9800 + i)->Trigger();
        ASSERT_TRUE(trigger);
        // The tag view has to exist before the next loop can hang an effect on it, hence also the
        // frames that follow.
        trigger->OnTagNew(1);
    }
    Frames(3);
    std::vector<engine::Ref<engine::ParticleSystem>> effects;
    for (int i = 0; i < kCount; ++i) {
        auto tag = hud->GetFunc(9800 + i)->Trigger()->GetQXNewTagView();
        ASSERT_TRUE(tag && tag->RefData()) << i;
        auto go = engine::GameObject::Create("Effect");
        go->transform().SetParent(&tag->transform(), false);
        effects.push_back(go->AddComponent<engine::ParticleSystem>());
        // Binds the object under the id by which the badge's effect is found; parenting it to the
        // tag would not be enough.
        tag->RefData()->SetElement(QXNewTagView::kDelayed, engine::Ref<engine::Object>(go.Get()));
    }
    // Writes two characters per button in id order: S for shown or h for hidden, then L for
    // looping or - for not looping.
    auto state = [&] {
        std::string out;
        for (auto& e : effects)
            out += std::string(e->gameObject().activeSelf() ? "S" : "h") + (e->loop ? "L" : "-");
        return out;
    };
    // Five a row; closing fades 9811 down to 9805: the positions 5 and 6 of that order (9806,
    // 9805) stop; the third row (from child 10 on) loses its effect while closed.
    hud->OnFunction(QXMainUI::kMoreKey);
    Seconds(2);
    // By button: 9800 to 9804 are untouched, 9805 and 9806 are hidden with looping off, 9807 to
    // 9809 keep their effect although they fade, and 9810 and 9811 are hidden but still set to
    // loop.
    EXPECT_EQ(state(),
              "SLSLSLSLSL"
              "h-h-"
              "SLSLSL"
              "hLhL");
    hud->OnFunction(QXMainUI::kMoreKey);
    Seconds(2);
    EXPECT_EQ(state(), "SLSLSLSLSLSLSLSLSLSLSLSL");
    Leave();
}

TEST_F(MainCityButtonsTest, TheReturnToLoginDropsThePreviousAccountsButtons) {
    Route(125, Push(0, {Entry(1, 21)}));
    // Nobody listens for additions here, so 21:2 also waits in the queue. Without it the null
    // check below would hold even if the reset left the queue alone.
    Route(125, Push(1, {}, Entry(2, 21)));
    ASSERT_EQ(FunctionManager::Instance().oprations().size(), 2u);
    QXSingletonHelper::SingletonReset();
    EXPECT_TRUE(FunctionManager::Instance().oprations().empty());
    EXPECT_EQ(FunctionManager::Instance().GetMissingData(), nullptr);
    // The function table is content and not account data, so it has to be readable after the
    // reset.
    EXPECT_FALSE(FunctionManager::Instance().getFunctions(20).empty());
}

}  // namespace
}  // namespace qx::shell::functiontest
