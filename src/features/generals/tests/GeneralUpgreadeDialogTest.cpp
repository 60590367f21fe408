// The level-up dialog from its content template: thresholds up to the player's level, books taken
// by press and asked for on release, the player's level and an empty stack refusing presses, and
// the rebuild on every level change from the server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "features/generals/detail/GeneralInfomationView.h"
#include "features/generals/dialogs/GeneralUpgreadeDialog.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_PlayerBagRequest.h"
#include "protocol/QX8_PlayerResponse.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "uirecords/UIHintItem.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"

namespace qx::features::generals::test {
namespace {

using Dialog = GeneralUpgreadeDialog;
// Drives the level-up dialog through its selection, press and release handlers, and compares the
// state it simulates with its labels and with the bag requests it sends. Open sets up the player's
// level, the bag and general 1001 before the dialog gets its data. Presses only change the
// dialog's own counts; the release turns them into one request, and the server's reply is played
// by changing the bag and pushing attributes. The expected sums rest on 150 experience a book and
// on needs that start at 600 for level 10 and grow by 100 a level.
constexpr int32_t kBook = 20901, kBookExp = 150;

class GeneralUpgreadeDialogTest : public GeneralsFixture {
  protected:
    engine::Ref<Dialog> dialog;
    std::vector<std::string> hints;
    // Captures this, and no lifetime token goes with it, so TearDown must take it off the bus
    // before the fixture is destroyed.
    GameEventHandler hintEar{[this](const InputPtr& in) -> OutPtr {
        if (auto hint = in ? in->GetParam<std::shared_ptr<msg::UIHintItem>>(0) : nullptr)
            hints.push_back(hint->get_Message().value_or(""));
        return nullptr;
    }};

    void SetUp() override {
        GeneralsFixture::SetUp();
        GameEventManager::Instance().Register(GameEventConst::ADD_HINT, hintEar, false);
    }
    void TearDown() override {
        GameEventManager::Instance().UnRegister(GameEventConst::ADD_HINT, hintEar);
        GeneralsFixture::TearDown();
    }
    // General 1001 at level 10 with `exp` experience, the player at `playerLevel`, `books` books.
    void Open(int32_t playerLevel, int32_t books, int64_t exp = 0) {
        msg::QX8_PlayerResponse player;
        player.set_PlayerLevel(playerLevel);
        PlayerMgr::Instance().Init(player);
        if (books > 0) BagHolds(kBook, books);
        Mirror({{1001}});
        // Experience is an attribute of a general, so it is pushed after Mirror has put 1001 in
        // place. With 0 nothing is pushed and the mirrored value stands.
        if (exp > 0) PushExp(exp);
        dialog = OpenScreen<Dialog>(Dialog::SceneId);
        // A failing ASSERT here returns from Open only, not from the test that called it.
        ASSERT_TRUE(dialog);
        dialog->SetQXThriftData(GeneralMgr::Instance().GetGeneralResponse(1001));
        Frames(3);
        (void)SentOf<msg::QX8_PlayerBagRequest>();
    }
    // Attribute 25 is the experience. Its value travels in the long field, so the int argument
    // stays 0.
    static void PushExp(int64_t exp) {
        auto a = Attr(1001, 25, 0);
        a->set_Attribute_value_long(exp);
        GeneralMgr::Instance().UpdateAttribute(a);
    }
    std::string BookCountText() {
        auto book = dialog->RefData()->ProbeEngineElement<QXRefData>(kBook);
        return book ? QXRefDataExtension::GetText(*book, 2) : "<none>";
    }
    std::string ExpText() { return QXRefDataExtension::GetText(*dialog->RefData(), 3); }
    // Packs type and amount into one number, type * 1000 + amount: 7005 is a type 7 request for 5
    // books, 8001 a type 8 request with 1. This stays unambiguous while the amount is below 1000.
    // Reading also uses the requests up, so a second call sees only newer ones.
    std::vector<int32_t> SentBooks() {
        std::vector<int32_t> out;
        for (auto& r : SentOf<msg::QX8_PlayerBagRequest>()) {
            EXPECT_EQ(r->get_General_id(), 1001);
            out.push_back(r->get_ReqType() * 1000 + r->get_Num());
        }
        return out;
    }
};

// The dialog has a way out of its own: its Close leaves the screen.
TEST_F(GeneralUpgreadeDialogTest, TheDialogsCloseLeavesItsScreen) {
    Open(20, 3);
    ASSERT_TRUE(PressNamed(dialog->gameObject(), "Close")) << "the dialog's template has a Close";
    Frames(6);
    EXPECT_FALSE(SceneMgr::Instance().Get<Dialog>(Dialog::SceneId)) << "the close leaves it";
}

TEST_F(GeneralUpgreadeDialogTest, ThresholdsRunUpToThePlayersLevel) {
    struct Case {
        int32_t player;
        std::vector<int64_t> thresholds;
        int64_t last;
    };
    // Map 100042: 10 -> 600, 11 -> 700, 12 -> 800.
    for (const Case& c :
         {Case{10, {}, 600}, Case{11, {600}, 700}, Case{13, {600, 700, 800}, 900}}) {
        SCOPED_TRACE(c.player);
        Open(c.player, 3);
        // The list holds the need of each level from the general's 10 up to the one below the
        // player's, and LastExp the need at the player's own level. For player 13 that is 600,
        // 700, 800 and then 900; for player 10 the list is empty and 600 is last.
        EXPECT_EQ(dialog->ExpList(), c.thresholds);
        EXPECT_EQ(dialog->LastExp(), c.last);
        EXPECT_EQ(dialog->BookCount(kBook), 3);
        EXPECT_EQ(BookCountText(), "3");
        // Screen and bag are emptied for each case; otherwise the next Open would add its 3 books
        // to those already held.
        Stack().ClearAll();
        Frames(2);
        PlayerBagMgr::Instance().Clear();
    }
}

// The experience bar moves to each new share over a quarter second instead of jumping there, and
// comes to rest at it, a share past the end resting full.
TEST_F(GeneralUpgreadeDialogTest, TheBarMovesToItsNewShareAndRestsWithinItsEnds) {
    Open(20, 5);
    auto bar = dialog->RefData()->ProbeEngineElement<widgets::Slider>(Dialog::kSlider);
    ASSERT_TRUE(bar);
    ::qx::testing::StepSeconds(0.5, 0.02f);
    // Read after half a second, so the movement caused by opening has ended and any further change
    // comes from the presses.
    const float before = bar->value();
    dialog->OnSelectItem(kBook);
    dialog->OnHandleLongPress(2);  // 300 of the 600 level 10 needs
    ::qx::testing::StepSeconds(0.1, 0.02f);
    // A tenth of a second into a movement of a quarter, the bar must have left its old place
    // without having reached 300 / 600 = 0.5.
    EXPECT_GT(bar->value(), before);
    EXPECT_LT(bar->value(), 0.5f) << "still on its way";
    ::qx::testing::StepSeconds(0.4, 0.02f);
    EXPECT_NEAR(bar->value(), 0.5f, 0.01f);
    dialog->OnHandleLongPress(9);  // the last three books: 750 in all, past level 10
    ::qx::testing::StepSeconds(0.5, 0.02f);
    EXPECT_NEAR(bar->value(), 150.f / 700.f, 0.01f) << "the rest against level 11's need";
    EXPECT_GE(bar->value(), 0.f);
    EXPECT_LE(bar->value(), 1.f);
}

TEST_F(GeneralUpgreadeDialogTest, APressTakesAtMostTheBooksLeftAndTheReleaseAsksForThem) {
    Open(20, 5);
    dialog->OnSelectItem(kBook);
    dialog->OnHandleLongPress(2);
    // Nine are asked for but only 5 - 2 = 3 are left, so the press takes three and the cost ends
    // at 5, not 11.
    dialog->OnHandleLongPress(9);
    EXPECT_EQ(dialog->BookCount(kBook), 0);
    EXPECT_EQ(BookCountText(), "0");
    EXPECT_EQ(dialog->CostCount(), 5);
    // 5 books: 750 experience, one level crossed (600) with 150 into the next (700).
    EXPECT_EQ(dialog->CurLv(), 11);
    EXPECT_EQ(dialog->CurExp(), 150);
    EXPECT_EQ(ExpText(), "150/700");
    EXPECT_TRUE(SentBooks().empty()) << "nothing before the release";
    // The argument does not set the amount: 99 is passed and the request names the 5 books taken.
    // The first release clears the cost, so the second has nothing to send.
    dialog->OnHandleRelease(99);
    dialog->OnHandleRelease(99);
    EXPECT_EQ(SentBooks(), (std::vector<int32_t>{7005})) << "the books taken, once";
    // Nothing left: the press stops, tells so and asks for nothing.
    dialog->OnHandleLongPress(1);
    dialog->OnHandleRelease(1);
    EXPECT_TRUE(SentBooks().empty());
    // Stops the test when no hint came, since back() on an empty vector is undefined.
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(hints.back(), ConstDict::Instance().Get(Dialog::kNoBookLeft));
}

TEST_F(GeneralUpgreadeDialogTest, PassingTheLastThresholdSwitchesToThePlayersLevelAndStops) {
    // One level below the player: four books pass 600, the label shows the rest against 700.
    Open(11, 10);
    dialog->OnSelectItem(kBook);
    // The fourth book reaches 4 * 150 = 600, which uses up the only threshold and lifts the
    // general to the player's level 11. The fifth still counts and leaves 750 - 600 = 150 against
    // the need of 700.
    dialog->OnHandleLongPress(5);
    EXPECT_TRUE(dialog->ExpList().empty());
    EXPECT_EQ(dialog->CurLv(), 11);
    EXPECT_EQ(ExpText(), "150/700");
    dialog->OnHandleLongPress(3);
    EXPECT_EQ(dialog->BookCount(kBook), 5) << "at the player's level nothing more is taken";
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(hints.back(), ConstDict::Instance().Get(Dialog::kAtPlayerLevel));
    // The refused press added nothing, so the request still names 5 books although 5 + 3 = 8 were
    // pressed for.
    dialog->OnHandleRelease(8);
    EXPECT_EQ(SentBooks(), (std::vector<int32_t>{7005}));
}

TEST_F(GeneralUpgreadeDialogTest, SelectingAgainResetsThePressAndNoBookTakesNoPress) {
    Open(20, 6);
    dialog->OnHandleLongPress(2);
    EXPECT_EQ(dialog->CostCount(), 0) << "no book chosen yet";
    dialog->OnSelectItem(kBook);
    dialog->OnHandleLongPress(2);
    EXPECT_EQ(dialog->CurExp(), 2 * kBookExp);
    // Choosing the book again starts a new count but leaves the simulated experience alone: 300
    // stays, and one more book makes 450. The release then asks for the one book counted since,
    // not for three.
    dialog->OnSelectItem(kBook);
    EXPECT_EQ(dialog->CostCount(), 0);
    dialog->OnHandleLongPress(1);
    EXPECT_EQ(dialog->CurExp(), 3 * kBookExp) << "the same book keeps its experience";
    dialog->OnHandleRelease(3);
    EXPECT_EQ(SentBooks(), (std::vector<int32_t>{7001}));
    dialog->OnSelectItem(4242);
    dialog->OnHandleLongPress(1);
    EXPECT_EQ(dialog->CostCount(), 0) << "a book the dialog does not hold";
}

TEST_F(GeneralUpgreadeDialogTest, EffectsAreCappedAndTheServersLevelRebuildsTheDialog) {
    // The effect is loaded from its own template, so it has to be in the loader before the presses
    // start any.
    loader->Add(books::SpendEffects::kBookEffect,
                uitest::ContentTemplate(books::SpendEffects::kBookEffect));
    Open(60, 20);
    dialog->OnSelectItem(kBook);
    // Twelve separate presses try to start twelve effects. Player level 60 and 20 books keep both
    // limits away: 12 * 150 = 1800 passes 600 and 700 and stops at level 12 with 500.
    for (int i = 0; i < 12; ++i) dialog->OnHandleLongPress(1);
    // While at most seven play, one more starts: eight at once, each drawn at the icon's mount.
    EXPECT_EQ(dialog->PlayingEffects(), 8);
    Frames(2);  // the effects load
    ASSERT_EQ(dialog->ShownEffects().size(), 8u);
    auto mount = dialog->RefData()->GetEngineElementTransform(Dialog::kIconMount);
    for (const auto& effect : dialog->ShownEffects()) {
        ASSERT_TRUE(effect);
        EXPECT_EQ(effect->transform().parent(), mount.Get());
        EXPECT_TRUE(effect->activeInHierarchy());
    }
    // Kept aside because ShownEffects is empty once they end, while the check below still needs
    // the object to see that it is inactive.
    const auto first = dialog->ShownEffects().front();
    Frames(40);
    EXPECT_EQ(dialog->PlayingEffects(), 0);
    EXPECT_TRUE(dialog->ShownEffects().empty());
    EXPECT_TRUE(!first || !first->activeInHierarchy()) << "back in its pool after 0.4 s";
    dialog->OnHandleRelease(12);
    (void)SentBooks();
    // The server's answer: level 12, 50 experience, 8 books left.
    PlayerBagMgr::Instance().Clear();
    BagHolds(kBook, 8);
    // Experience goes in ahead of attribute 23, the level, so that the rebuild on the level change
    // finds both new values.
    PushExp(50);
    Push(1001, 23, 12);
    Frames(2);
    EXPECT_EQ(dialog->CurLv(), 12);
    EXPECT_EQ(dialog->CurExp(), 50);
    // The thresholds are built anew from the server's level, so the first is the need of level 12
    // and no longer the 600 of level 10.
    EXPECT_EQ(dialog->ExpList().front(), 800);
    EXPECT_EQ(dialog->BookCount(kBook), 8);
    ASSERT_TRUE(dialog->Icon());
    EXPECT_EQ(dialog->Icon()->Level(), 12);
    dialog->OnFunction(Dialog::kOneKey);
    EXPECT_EQ(SentBooks(), (std::vector<int32_t>{8001}));
    // Eight more books simulate level 13 on the card; the server's answer keeps 12, and the card
    // shows the server's level again.
    dialog->OnSelectItem(kBook);
    // 50 + 8 * 150 = 1250 passes the 800 of level 12 and leaves 450, short of the 900 of level 13,
    // so the card shows 13 while the general itself is still at 12.
    dialog->OnHandleLongPress(8);
    auto iconTable = dialog->Icon()->RefData();
    ASSERT_TRUE(iconTable);
    EXPECT_EQ(QXRefDataExtension::GetText(*iconTable, Dialog::kIconLevel), "13");
    // Only the experience is pushed, with no level change, and yet the simulated level has to be
    // dropped from the card.
    PushExp(100);
    Frames(2);
    EXPECT_EQ(dialog->CurLv(), 12);
    EXPECT_EQ(QXRefDataExtension::GetText(*iconTable, Dialog::kIconLevel), "12");
}

TEST_F(GeneralUpgreadeDialogTest, ClosingTakesOnlyTheDialogsOwnLevelHandlerAway) {
    auto& bus = GameEventManager::Instance();
    // Others may listen to this event as well, so the checks compare with the count before opening
    // and not with zero. Ending below it would mean that closing took a foreign handler away.
    const size_t before = bus.Count(GameEventConst::UPDATE_GENERAL_LEVEL);
    Open(20, 5);
    EXPECT_EQ(bus.Count(GameEventConst::UPDATE_GENERAL_LEVEL), before + 1);
    SceneMgr::Instance().Remove(Dialog::SceneId, false, true);
    Frames(4);
    ASSERT_FALSE(SceneMgr::Instance().Get(Dialog::SceneId));
    EXPECT_EQ(bus.Count(GameEventConst::UPDATE_GENERAL_LEVEL), before);
    Open(20, 5);
    EXPECT_EQ(bus.Count(GameEventConst::UPDATE_GENERAL_LEVEL), before + 1) << "one per dialog";
}

TEST_F(GeneralUpgreadeDialogTest, TheDetailScreensKeyOpensTheDialogOnItsGeneral) {
    msg::QX8_PlayerResponse player;
    player.set_PlayerLevel(20);
    PlayerMgr::Instance().Init(player);
    Mirror({{1001}, {1002}});
    auto screen = OpenScreen<GeneralInfomationView>(GeneralInfomationView::SceneId);
    ASSERT_TRUE(screen);
    auto walk = GeneralMgr::Instance().GetGenerals();
    // The second general is shown on purpose: with the first, a dialog that simply took the first
    // in the list would pass too.
    screen->Init(walk, walk[1], true, 0);
    Frames(4);
    screen->OnFunction(GeneralInfomationView::kLevelUpDialog);
    Frames(6);
    auto opened = SceneMgr::Instance().Get(Dialog::SceneId);
    auto* shown = dynamic_cast<Dialog*>(opened.Get());
    // Null covers both a dialog that did not open and a screen of another class under its id, and
    // has to stop the test before shown is used.
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->QXThriftData());
    EXPECT_EQ(shown->QXThriftData()->get_General_id(), 1002);
}

}  // namespace
}  // namespace qx::features::generals::test
