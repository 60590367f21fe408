// The detail screen and its level-up page from their content templates over the general mirror:
// walking the list, the page following the shown general, the freeze and simulated-level events,
// and spending experience books by holding one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/probes/QXMemoryMonitor.h"
#include "data/ConstDict.h"
#include "features/generals/biography/GeneralBiographyView.h"
#include "features/generals/cards/GeneralWidgets.h"
#include "features/generals/detail/GeneralInfomationView.h"
#include "features/generals/pages/GeneralUpgradePage.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameEventManager.h"
#include "network/ResponseParseHelper.h"
#include "protocol/QX8_PlayerBagRequest.h"
#include "protocol/QX8_PlayerResponse.h"
#include "state/player/PlayerAttribute.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/QXLongPress.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/PressNamed.h"
#include "ui/framework/tests/TabMarks.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"

namespace qx::features::generals::test {
namespace {

using Screen = GeneralInfomationView;
using Ext = QXRefDataExtension;
using A = ::qx::GeneralAttribute;
constexpr int32_t kBook = 20901, kBookExp = 150;

class GeneralDetailTest : public GeneralsFixture {
  protected:
    engine::Ref<Screen> screen;
    std::vector<GeneralRecordPtr> walk;

    // Three recruited generals at level 10, the player at `playerLevel`, `books` experience books
    // in the bag; the screen opened on `first`.
    void Open(int32_t first, int32_t playerLevel = 20, int32_t books = 3) {
        msg::QX8_PlayerResponse player;
        player.set_PlayerLevel(playerLevel);
        PlayerMgr::Instance().Init(player);
        if (books > 0) BagHolds(kBook, books);
        Mirror({{1001}, {1002}, {1003}});
        walk = GeneralMgr::Instance().GetGenerals();
        screen = OpenScreen<Screen>(Screen::SceneId);
        ASSERT_TRUE(screen);
        GeneralRecordPtr clicked;
        for (auto& g : walk)
            if (g->get_General_id() == first) clicked = g;
        screen->Init(walk, clicked, true, 0);
        Frames(6);
        ASSERT_TRUE(screen->generalHalfItem) << "the big card loads";
        (void)SentOf<msg::QX8_PlayerBagRequest>();
    }
    engine::Ref<QX8GeneralUpgradePage> Page() {
        return screen->RefData()->ProbeEngineElement<QX8GeneralUpgradePage>(111);
    }
    engine::Ref<QX8ExpBookItem> Book() {
        auto page = Page();
        return page ? page->gameObject().GetComponentInChildren<QX8ExpBookItem>(true) : nullptr;
    }
    int32_t CardLevel() { return screen->generalHalfItem->Level(); }
    static void Dispatch(int32_t id, int32_t value) {
        GameEventManager::Instance().Dispatch(
            id, std::make_shared<InputEventParam>(std::vector<std::any>{value}));
    }
};

TEST_F(GeneralDetailTest, PreviousAndNextWrapAndHandTheOpenPageTheGeneral) {
    Open(1001);
    ASSERT_TRUE(Page()) << "the default tab opened the level-up page";
    EXPECT_EQ(screen->currentPage, Page().As<IGeneralPage>());
    struct Case {
        int32_t key;
        int32_t expected;
    };
    // From 1001 (index 0): previous wraps to the last, next walks back round.
    for (const Case c :
         {Case{1, 1003}, Case{2, 1001}, Case{2, 1002}, Case{2, 1003}, Case{2, 1001}}) {
        screen->OnFunction(c.key);
        Frames(2);
        EXPECT_EQ(screen->currentGeneral->get_General_id(), c.expected) << "key " << c.key;
        EXPECT_EQ(screen->generalHalfItem->GeneralId(), c.expected);
        ASSERT_TRUE(Page()->General);
        EXPECT_EQ(Page()->General->get_General_id(), c.expected) << "the open page follows";
    }
}

// Behind the big card the quality's picture frames it: every quality the content lists names a
// picture the client can load (a bundle of the built content); a quality it lists not asks for
// none.
TEST_F(GeneralDetailTest, EachQualityFramesTheCardWithAPictureOfTheContent) {
    Open(1001);
    for (const int8_t trait : {0, 1, 2, 3, 4, 5, 6, 9}) {
        SCOPED_TRACE(static_cast<int>(trait));
        walk[1]->set_Trait(trait);
        loader->requests.clear();
        screen->CurrentSelectGeneralInfo(walk[1], true, true, 0);
        Frames(3);
        ASSERT_EQ(screen->currentGeneral, walk[1]);
        std::vector<int32_t> pictures;
        for (const auto& [id, kind] : loader->requests)
            if (kind == QXLResType::TextureUIImage) pictures.push_back(id);
        const int32_t expected =
            ConstDict::Instance().GetI32DictValue(Screen::kQualityTextures, trait, 0);
        if (trait == 9) {
            EXPECT_EQ(expected, 0);
            EXPECT_EQ(std::count(pictures.begin(), pictures.end(), 0), 0) << "picture 0 asked for";
            continue;
        }
        ASSERT_GT(expected, 0) << "the content gives the quality a picture";
        EXPECT_NE(std::find(pictures.begin(), pictures.end(), expected), pictures.end());
        EXPECT_TRUE(ContentHoldsUiImage(expected)) << "picture " << expected;
    }
}

// A page of its own (here the equipment-and-advance panel) takes the base page's place: the base
// pages park out of sight and keep their state; a base page's tab brings its page back alone.
TEST_F(GeneralDetailTest, AnOwnPageParksTheBasePagesAndABaseTabBringsOneBack) {
    Open(1001);
    auto& table = *screen->RefData();
    const auto at = [&](int32_t id) { return QXRefDataExtension::GetPosition(table, id).x; };
    const float hidden = 90000;
    ASSERT_TRUE(Page());
    EXPECT_NE(at(Screen::kFirstBasePage), hidden) << "the level-up page shows at first";
    screen->OnFunction(Screen::kCombine);
    Frames(2);
    for (int32_t id = Screen::kFirstBasePage; id <= Screen::kLastBasePage; ++id) {
        if (table.Exist(id)) {
            EXPECT_EQ(at(id), hidden) << "base page " << id;
        }
    }
    EXPECT_TRUE(Page()) << "parked, not destroyed";
    screen->OnFunction(Screen::kFirstBasePage + 1);
    Frames(2);
    EXPECT_EQ(at(Screen::kFirstBasePage + 1), 0) << "the equipment page";
    EXPECT_EQ(at(Screen::kFirstBasePage), hidden);
    EXPECT_FALSE(QXRefDataExtension::GetVisiable(table, Screen::kCombine));
}

TEST_F(GeneralDetailTest, TheShortcutsFollowTheShownGeneralAndOneOpensTheBiography) {
    Open(1001);
    walk[1]->set_Potential(14);  // 1002; the others stay at the threshold or below
    walk[2]->set_Potential(10);
    auto table = screen->RefData();
    // A layout's function button for generals of high potential (this screen's own has none:
    // every page it could open has its tab).
    auto potential = engine::GameObject::Create("PotentialShortcut");
    potential->transform().SetParent(&screen->transform(), false);
    table->SetElement(Screen::kPotentialButton, potential);
    ASSERT_TRUE(table->Exist(Screen::kPotentialButton));
    auto shownCaptions = [&](const std::string& caption) {
        int n = 0;
        for (auto& label : screen->gameObject().GetComponentsInChildren<widgets::Label>())
            if (label && label->gameObject().activeInHierarchy() && label->text() == caption) ++n;
        return n;
    };
    struct Case {
        int32_t key;
        int32_t general;
        bool potential;  // shown only above potential 10
    };
    for (const Case c : {Case{2, 1002, true}, Case{2, 1003, false}, Case{2, 1001, false}}) {
        screen->OnFunction(c.key);
        Frames(2);
        ASSERT_EQ(screen->currentGeneral->get_General_id(), c.general);
        EXPECT_EQ(Ext::GetVisiable(*table, Screen::kPotentialButton), c.potential) << c.general;
        EXPECT_TRUE(Ext::GetVisiable(*table, Screen::kGeneralButton)) << c.general;
        EXPECT_EQ(shownCaptions("Godheads"), 1) << c.general << ": the godhead tab only";
    }
    loader->Add(GeneralBiographyView::SceneId,
                uitest::ContentTemplate(GeneralBiographyView::SceneId));
    screen->OnFunction(Screen::kBiography);
    Frames(6);
    EXPECT_TRUE(SceneMgr::Instance().Get(GeneralBiographyView::SceneId)) << "the biography opens";
    EXPECT_TRUE(SceneMgr::Instance().Get(Screen::SceneId))
        << "over the detail screen, which its close comes back to";
}

TEST_F(GeneralDetailTest, AGotoOfAGeneralNotHeldChangesNothing) {
    Open(1002);
    screen->HandleGotoExtraEvent(4242);
    EXPECT_EQ(screen->currentGeneral->get_General_id(), 1002);
    screen->HandleGotoExtraEvent(1003);
    EXPECT_EQ(screen->currentGeneral->get_General_id(), 1003);
}

TEST_F(GeneralDetailTest, FreezeHoldsPushesBackUntilAnyRelease) {
    struct Case {
        int32_t release;
        const char* what;
    };
    Open(1001);
    for (const Case c : {Case{0, "plain unfreeze"}, Case{2, "release after a star upgrade"}}) {
        const int32_t before = CardLevel();
        Dispatch(GameEventConst::General_Frozen, 1);
        EXPECT_TRUE(screen->generalHalfItem->Frozen()) << c.what;
        Push(1001, static_cast<int16_t>(A::level), before + 1);
        EXPECT_EQ(CardLevel(), before) << c.what << ": held back";
        Dispatch(GameEventConst::General_Frozen, c.release);
        EXPECT_FALSE(screen->generalHalfItem->Frozen()) << c.what;
        EXPECT_EQ(CardLevel(), before + 1) << c.what << ": replayed";
    }
}

// A click on the big card turns it over to the general's story, hiding the shortcuts and the
// quality picture, and takes no second click until it has turned; a second click turns it back.
// Another general comes on the front face.
TEST_F(GeneralDetailTest, TheBigCardTurnsToItsBackAndFrontAndANewGeneralShowsItsFront) {
    Open(1001);
    auto& table = *screen->RefData();
    auto card = screen->generalHalfItem;
    auto& face = *card->RefData();
    constexpr int32_t kFrontName = 60, kIntro = 17, kClick = 21;
    const auto onBack = [&] {
        return !Ext::GetVisiable(face, kFrontName) && Ext::GetVisiable(face, kIntro, false);
    };
    ASSERT_TRUE(face.Exist(Screen::kCardFlipForward) && face.Exist(Screen::kCardFlipBack));
    ASSERT_FALSE(onBack());
    ASSERT_TRUE(Ext::GetVisiable(face, kClick));
    struct Case {
        bool back;
        bool framed;  // the quality picture behind the card
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        card->OnFunction();
        EXPECT_FALSE(Ext::GetVisiable(face, kClick)) << "no click while it turns";
        if (c.back) {
            EXPECT_FALSE(Ext::GetVisiable(table, Screen::kPotentialButton));
            EXPECT_FALSE(Ext::GetVisiable(table, Screen::kGeneralButton));
        }
        ::qx::testing::StepSeconds(0.6, 0.02f);
        EXPECT_EQ(onBack(), c.back);
        EXPECT_TRUE(Ext::GetVisiable(face, kClick)) << "it takes clicks again";
        EXPECT_EQ(Ext::GetVisiable(table, Screen::kQualityTexture), c.framed);
    }
    EXPECT_TRUE(Ext::GetVisiable(table, Screen::kGeneralButton)) << "the shortcuts come back";
    card->OnFunction();
    ::qx::testing::StepSeconds(0.6, 0.02f);
    ASSERT_TRUE(onBack());
    screen->OnFunction(Screen::kNext);
    Frames(3);
    EXPECT_FALSE(onBack()) << "the next general shows on the front";
    EXPECT_EQ(card->GeneralId(), 1002);
}

// The big card's numbers read under captions of their own: the level always, the power while
// there is one to show.
TEST_F(GeneralDetailTest, TheBigCardsLevelAndPowerReadUnderCaptions) {
    Open(1001);
    auto card = screen->generalHalfItem;
    auto shown = [&](const std::string& text) {
        for (auto& label : card->gameObject().GetComponentsInChildren<widgets::Label>(true))
            if (label->text() == text && label->gameObject().activeInHierarchy()) return true;
        return false;
    };
    EXPECT_TRUE(shown("Level"));
    card->SetFightOpValue(5200);
    EXPECT_TRUE(shown("5200"));
    EXPECT_TRUE(shown("Power"));
    card->SetFightOpValue(0);
    EXPECT_FALSE(shown("Power")) << "no caption over no number";
}

TEST_F(GeneralDetailTest, ReleaseResetsEquipmentOnlyForTheUpgradedGeneral) {
    Open(1001);
    int32_t resets = 0;
    GameEventHandler counter([&resets](const InputPtr&) -> OutPtr {
        ++resets;
        return nullptr;
    });
    GameEventManager::Instance().Register(GameEventConst::General_ResetEquip, counter, false);
    screen->upgradeGeneralId = 1002;
    Dispatch(GameEventConst::General_Frozen, 2);
    EXPECT_EQ(resets, 0) << "another general's upgrade";
    screen->upgradeGeneralId = 1001;
    Dispatch(GameEventConst::General_Frozen, 2);
    Dispatch(GameEventConst::General_Frozen, 2);
    EXPECT_EQ(resets, 1) << "once, then the mark is spent";
    // Each release plays the finish effect over the card (the quality picture in it), and the
    // effect goes again.
    auto& table = *screen->RefData();
    ASSERT_TRUE(table.Exist(Screen::kStarEffect) && table.Exist(Screen::kStarQualityTexture));
    EXPECT_TRUE(Ext::GetVisiable(table, Screen::kStarEffect));
    ::qx::testing::StepSeconds(1.5, 0.02f);
    EXPECT_FALSE(Ext::GetVisiable(table, Screen::kStarEffect)) << "the effect ended";
    GameEventManager::Instance().UnRegister(GameEventConst::General_ResetEquip, counter);
}

// Low on memory, a screen waiting in the cache lets go of the pages it loads again on their next
// key; the medal, skill-review and godhead pages stay, and a screen on top keeps everything.
TEST_F(GeneralDetailTest, UnderMemoryPressureTheCachedScreenLetsGoOfThePagesItLoadsAgain) {
    loader->source = scenetest::BuiltTemplate;
    Open(1001);
    constexpr int32_t kFetters = 12, kMedals = 18;
    for (int32_t key : {kFetters, kMedals}) {
        screen->OnFunction(key);
        Frames(4);
        ASSERT_TRUE(screen->loadedPages.count(key)) << key;
    }
    auto fetters = screen->loadedPages[kFetters];
    auto pressure = [](QXGCMemLevel level) {
        QXSimpleSignals::Instance().SendValue(level);
        Frames(2);
    };
    pressure(QXGCMemLevel::GC_Low);
    EXPECT_TRUE(fetters) << "the screen on top keeps its pages";
    screen->IsInCache = true;
    pressure(QXGCMemLevel::GC);
    EXPECT_TRUE(fetters) << "only the low level lets go";
    pressure(QXGCMemLevel::GC_Low);
    EXPECT_FALSE(fetters) << "destroyed";
    EXPECT_FALSE(screen->loadedPages.count(kFetters));
    EXPECT_TRUE(screen->loadedPages.count(kMedals) && screen->loadedPages[kMedals]);
    screen->IsInCache = false;
    // A page that fails to load leaves the open page as it was and is asked for again.
    const auto open = screen->currentPage;
    loader->failing.insert(16000202);
    screen->OnFunction(kFetters);
    Frames(4);
    EXPECT_EQ(screen->currentPage, open);
    loader->failing.clear();
    const int asked = loader->Count(16000202);
    screen->OnFunction(kFetters);
    Frames(4);
    EXPECT_EQ(loader->Count(16000202), asked + 1) << "the next press loads it again";
    EXPECT_TRUE(screen->loadedPages.count(kFetters));
}

TEST_F(GeneralDetailTest, LeavingRemovesOnlyTheScreensOwnHandlers) {
    Open(1001);
    int32_t heard = 0;
    GameEventHandler other([&heard](const InputPtr&) -> OutPtr {
        ++heard;
        return nullptr;
    });
    GameEventManager::Instance().Register(GameEventConst::General_Frozen, other, false);
    Stack().ClearAll();
    Frames(3);
    Dispatch(GameEventConst::General_Frozen, 1);
    EXPECT_EQ(heard, 1) << "a page's handler of the same id survives the screen";
    GameEventManager::Instance().UnRegister(GameEventConst::General_Frozen, other);
}

// Books spent past a level fill the page's experience bar step by step: up to the full bar of the
// level left, then the rest against the next level's need, each step moving rather than jumping.
TEST_F(GeneralDetailTest, SpentBooksFillTheBarStepByStepAcrossALevel) {
    Open(1001, 20, 5);
    auto book = Book();
    ASSERT_TRUE(book);
    auto bar = Page()->RefData()->ProbeEngineElement<QXGeneralAttributeItem>(
        QX8GeneralUpgradePage::kExpBar);
    ASSERT_TRUE(bar);
    auto slider = bar->RefData()->ProbeEngineElement<widgets::Slider>(QXGeneralAttributeItem::kBar);
    ASSERT_TRUE(slider);
    ::qx::testing::StepSeconds(0.5, 0.02f);
    const float start = slider->value();
    book->OnHandleLongPress(5);  // 750: the 600 of level 10, then 150 of level 11's 700
    ::qx::testing::StepSeconds(0.02, 0.02f);
    EXPECT_LT(slider->value(), 0.99f) << "the first step moves, it does not jump";
    float highest = start;
    for (int i = 0; i < 40; ++i) {
        ::qx::testing::StepSeconds(0.02, 0.02f);
        highest = std::max(highest, slider->value());
    }
    EXPECT_GT(highest, 0.99f) << "the level left fills the bar";
    EXPECT_NEAR(slider->value(), 150.f / 700.f, 0.01f) << "then the rest of the next level";
    EXPECT_EQ(Page()->generalLevel, 11);
}

TEST_F(GeneralDetailTest, HoldingABookSpendsWhatIsHeldAndReleaseAsksForThose) {
    struct Case {
        int32_t held;
        std::vector<int32_t> presses;
        int32_t spent;
        int32_t countLeft;
    };
    // 10 -> 11 needs 600 experience: four books. Counts larger than the books held take them all.
    for (const Case& c : {Case{3, {1, 5}, 3, 0}, Case{8, {1, 2, 2}, 5, 3}}) {
        SCOPED_TRACE(c.held);
        Open(1001, 20, c.held);
        auto book = Book();
        ASSERT_TRUE(book);
        ASSERT_EQ(book->BookCount(), c.held);
        for (int32_t n : c.presses) book->OnHandleLongPress(n);
        EXPECT_EQ(book->BookCount(), c.countLeft);
        EXPECT_TRUE(SentOf<msg::QX8_PlayerBagRequest>().empty()) << "nothing before the release";
        book->OnHandleRelease(99);
        book->OnHandleRelease(99);
        auto sent = SentOf<msg::QX8_PlayerBagRequest>();
        ASSERT_EQ(sent.size(), 1u) << "one request per press";
        EXPECT_EQ(sent[0]->get_ReqType(), 7);
        EXPECT_EQ(sent[0]->get_General_id(), 1001);
        EXPECT_EQ(sent[0]->get_Instance_id(), kBook);
        EXPECT_EQ(sent[0]->get_Num(), c.spent) << "the books spent, not the handler's total";
        EXPECT_EQ(Page()->generalExp + (Page()->generalLevel > 10 ? 600 : 0),
                  int64_t{c.spent} * kBookExp);
        Stack().ClearAll();
        Frames(3);
        PlayerBagMgr::Instance().Clear();
    }
}

TEST_F(GeneralDetailTest, CrossingLevelsShowsEachOnTheCardsAndStopsAtThePlayersLevel) {
    // The player at 12: 10 -> 11 needs 600, 11 -> 12 needs 700; eight books give 1200.
    Open(1001, 12, 20);
    std::vector<int32_t> fake;
    GameEventHandler seen([&fake](const InputPtr& in) -> OutPtr {
        fake.push_back(in->GetParam<int32_t>(0));
        return nullptr;
    });
    GameEventManager::Instance().Register(GameEventConst::General_UpdateFakeLevel, seen, false);
    auto book = Book();
    ASSERT_TRUE(book);
    book->OnHandleLongPress(4);
    EXPECT_EQ(fake, (std::vector<int32_t>{11}));
    EXPECT_EQ(CardLevel(), 11) << "the big card shows the simulated level";
    book->OnHandleLongPress(5);
    EXPECT_EQ(fake, (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(Page()->generalLevel, 12);
    // At the player's level nothing more is spent.
    book->OnHandleLongPress(3);
    EXPECT_EQ(book->BookCount(), 11);
    book->OnHandleRelease(12);
    auto sent = SentOf<msg::QX8_PlayerBagRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_Num(), 9);
    GameEventManager::Instance().UnRegister(GameEventConst::General_UpdateFakeLevel, seen);
}

TEST_F(GeneralDetailTest, OneKeyAsksTheServerToLevelAsFarAsItCan) {
    Open(1002);
    Page()->OnFunction(100);
    Page()->OnFunction(7);
    auto sent = SentOf<msg::QX8_PlayerBagRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 8);
    EXPECT_EQ(sent[0]->get_General_id(), 1002);
    EXPECT_EQ(sent[0]->get_Num(), 1);
}

// The manuals dialog, the level tab and the quick level-up do three things; a player tells them
// apart by their captions, which no other button of the screen shares.
TEST_F(GeneralDetailTest, TheLevelButtonsEachReadACaptionOfTheirOwn) {
    Open(1001);
    std::vector<std::pair<std::string, std::string>> buttons;  // object name, caption
    for (auto& trigger : screen->gameObject().GetComponentsInChildren<QXUIEventTrigger>()) {
        if (!trigger) continue;
        auto label = trigger->gameObject().GetComponentInChildren<widgets::Label>();
        if (label && !label->text().empty())
            buttons.emplace_back(trigger->gameObject().name(), label->text());
    }
    for (const char* name : {"LevelUpDialog", "LevelUpTab", "OneKey"}) {
        SCOPED_TRACE(name);
        const auto it = std::find_if(buttons.begin(), buttons.end(),
                                     [&](const auto& b) { return b.first == name; });
        ASSERT_NE(it, buttons.end()) << "shown with a caption";
        const auto same = std::count_if(buttons.begin(), buttons.end(),
                                        [&](const auto& b) { return b.second == it->second; });
        EXPECT_EQ(same, 1) << "\"" << it->second << "\" on more than one button";
    }
}

// The tab bar shows which page is open, however it was opened: the default page, a tab pressed,
// a page opened by its key.
TEST_F(GeneralDetailTest, TheTabOfTheOpenPageIsMarked) {
    Open(1001);
    EXPECT_EQ(uitest::MarkedTabs(screen->gameObject()), (std::vector<std::string>{"LevelUpTab"}));
    struct Case {
        const char* press;  // a button pressed, or none for the key
        int32_t key;
        const char* marked;
    };
    const std::vector<Case> cases = {
        {"SoulTab", 0, "SoulTab"}, {nullptr, 112, "EquipmentTab"}, {"GodheadTab", 0, "GodheadTab"},
        {"StarTab", 0, "StarTab"}, {nullptr, 111, "LevelUpTab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marked);
        if (c.press)
            ASSERT_TRUE(uitest::PressNamed(screen->gameObject(), c.press));
        else
            screen->OnFunction(c.key);
        Frames(4);
        EXPECT_EQ(uitest::MarkedTabs(screen->gameObject()), (std::vector<std::string>{c.marked}));
    }
}

}  // namespace
}  // namespace qx::features::generals::test
