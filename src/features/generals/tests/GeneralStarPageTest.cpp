// The star page from its content template: its values now and after the next star, the advance
// item counted with its substitutes, the request and the card held for its answer, and the small
// star row.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "features/generals/cards/GeneralCardVariants.h"
#include "features/generals/detail/GeneralInfomationView.h"
#include "features/generals/pages/GeneralStarPage.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GeneralAdvanceAllResponse.h"
#include "protocol/QX8_GeneralAdvanceRequest.h"
#include "protocol/WarningResponse.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GeneralStarTips.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/DialogLog.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;
using Page = QXGeneralUpgradeStarPageComp;
// The cost built by Advance and the bag stacks both use this id, which is how the page matches
// what is held to what is needed.
constexpr int32_t kAdvanceItem = 20050;

// Builds the record the page draws from. Trait is the current star and next the one after it, with
// 0 for next meaning that the top star is reached. The numbers are chosen for their formatting: 14
// must read "14.00" and 9.999 must round up to "10.00".
std::shared_ptr<msg::QX8_GeneralAdvanceInfoResponse> Advance(int32_t general, int32_t trait,
                                                             int32_t next, int32_t need) {
    auto a = std::make_shared<msg::QX8_GeneralAdvanceInfoResponse>(1, 100.5, 12.25, 8.0);
    a->set_General_id(general);
    a->set_Trait(trait);
    a->set_Next_trait(next);
    a->set_Next_addHp(120.25);
    a->set_Next_physicsAttack(14);
    a->set_Next_physicsDefense(9.999);
    // Both powers are above 2147483647, the largest 32-bit signed value, so a page that narrowed
    // them would print other digits.
    a->set_Fighting_long(5000000000LL);
    a->set_Next_fighting_long(5000000100LL);
    // A single cost entry: need units of the advance item. A need of 0 is allowed and has its own
    // case in the slider test.
    auto cost = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    cost->set_Resource_id(kAdvanceItem);
    cost->set_Num(need);
    a->set_ItemConditionList(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
            std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{cost}));
    return a;
}

// Loads the star page under a root of its own and records the dialogs asked for meanwhile, so that
// tests can count star-up tips.
class GeneralStarPageTest : public GeneralsFixture {
  protected:
    engine::Ref<engine::GameObject> root;
    // Set by Open. A test that destroys the page clears this itself before opening another.
    engine::Ref<Page> page;
    // Filled by dialogs_ between Start and Stop. It is declared ahead of the log that holds its
    // address, so it is also destroyed after it.
    std::vector<QXDialogItem> asked;
    uitest::DialogLog dialogs_;

    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id :
             {Page::TemplateId, GeneralStarView::TemplateId, ConsumableTemplateContrl::BarTemplate,
              ConsumableTemplateContrl::DefaultCellTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        dialogs_.Start(&asked);
        root = engine::GameObject::Create("Root");
    }
    void TearDown() override {
        // The log stops first, so dialogs raised while the root is torn down are not recorded.
        dialogs_.Stop();
        if (root) engine::Destroy(engine::Ref<engine::Object>(root));
        GeneralsFixture::TearDown();
    }
    // General 1001 of the given potential with its advance record, on a loaded page.
    void Open(int32_t potential, int32_t trait = 3, int32_t next = 4, int32_t need = 10) {
        auto g = General({1001});
        g->set_Potential(potential);
        g->set_GeneralAdvanceInfoResponse(Advance(1001, trait, next, need));
        // The record goes into the manager first because the page is handed the manager's general
        // below, not this local one.
        GeneralMgr::Instance().Update(g);
        Utils::LoadComponent<Page>(Page::TemplateId,
                                   engine::Ref<engine::Transform>(&root->transform()),
                                   [this](engine::Ref<Page> p) { page = p; });
        // These frames let the load call back and set page; the four after SetGeneral give the
        // page time to fill in, its star icons included.
        Frames(4);
        ASSERT_TRUE(page);
        page->SetGeneral(GeneralMgr::Instance().GetGeneralResponse(1001));
        Frames(4);
    }
    std::string Text(int32_t id) { return Ext::GetText(*page->RefData(), id); }
    // Reads the element's own active flag, not that of its parents; a missing element counts as
    // not shown.
    bool Shown(int32_t id) {
        auto go = page->RefData()->GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    }
    int32_t ButtonState() {
        auto trigger = page->RefData()->ProbeEngineElement<QXUIEventTrigger>(Page::kButton);
        return trigger ? static_cast<int32_t>(trigger->State()) : 1;
    }
    float Slider() { return Ext::GetSliderValue(*page->RefData(), Page::kSlider); }
    // Sends a record through the feed helper and the response parser, so an answer reaches the
    // page by the program's own dispatch instead of a direct call. Exactly one decoded message is
    // required, as only the first is parsed.
    static void Route(int16_t type, const thrift::Record& record) {
        const auto decoded = feed::Frame({{type, &record}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
    }
    // Answers for general 1001 with the star it has after the request. Passing the star it already
    // had makes an answer that changes nothing.
    static void AnswerStar(int32_t trait, int32_t next) {
        msg::QX8_GeneralAdvanceAllResponse answer(1);
        answer.set_GeneralAdvance(Advance(1001, trait, next, 10));
        Route(313, answer);
    }
    // Counts over everything logged since SetUp, so tests compare two readings instead of one
    // total.
    size_t Tips() const {
        size_t n = 0;
        for (const auto& a : asked) n += a.componentId == DialogMgr::UpStarComponentId;
        return n;
    }
};

// A tier has five positions, and each tier has an unlit and a lit entry: 0 and 1, then 2 and 3,
// then 4 and 5. Level 6 is one star into the second tier, giving 3, 2, 2, 2, 2. Levels 5 and 10
// stay as full rows of their own tier and do not start the next one empty.
TEST_F(GeneralStarPageTest, AStarRowLightsAsManyPositionsAsItsLevelWithinItsTier) {
    struct Case {
        int32_t level;
        std::vector<int32_t> entries;  // of list 100020, positions 1 to 5
    };
    const std::vector<Case> cases = {
        {0, {0, 0, 0, 0, 0}},  {1, {1, 0, 0, 0, 0}},  {5, {1, 1, 1, 1, 1}},  {6, {3, 2, 2, 2, 2}},
        {10, {3, 3, 3, 3, 3}}, {11, {5, 4, 4, 4, 4}}, {15, {5, 5, 5, 5, 5}}, {14, {5, 5, 5, 5, 4}},
    };
    engine::Ref<GeneralStarView> row;
    Utils::LoadComponent<GeneralStarView>(GeneralStarView::TemplateId,
                                          engine::Ref<engine::Transform>(&root->transform()),
                                          [&row](engine::Ref<GeneralStarView> r) { row = r; });
    Frames(4);
    ASSERT_TRUE(row);
    auto& dict = ConstDict::Instance();
    // The same row is redrawn for each level, and the last step goes down from 15 to 14, so a
    // position must also be able to go dark again.
    for (const auto& c : cases) {
        row->SetStarLevel(c.level);
        for (int32_t p = 1; p <= 5; ++p) {
            // Positions count from 1 and the entries from 0, hence p - 1.
            const int32_t want =
                dict.GetI32ListValue(GeneralStarView::kTierSprites, c.entries[p - 1], -1);
            EXPECT_EQ(Ext::GetSpriteName(*row->RefData(), p), std::to_string(want))
                << "level " << c.level << " position " << p;
        }
    }
}

TEST_F(GeneralStarPageTest, ThePageShowsTheValuesNowAndAfterAndTheTopStarDisablesTheButton) {
    Open(9);
    EXPECT_EQ(Text(Page::kAttackNow), "12.25");
    EXPECT_EQ(Text(Page::kAttackNext), "14.00");
    EXPECT_EQ(Text(Page::kDefenceNext), "10.00");
    EXPECT_EQ(Text(Page::kHpNow), "100.50");
    EXPECT_EQ(Text(Page::kFightNow), "5000000000");
    EXPECT_EQ(Text(Page::kFightNext), "5000000100");
    EXPECT_TRUE(Shown(Page::kCanGroup));
    EXPECT_FALSE(Shown(Page::kTopGroup));
    EXPECT_EQ(ButtonState(), static_cast<int32_t>(QXUITriggerState::Normal));
    ASSERT_TRUE(page->currentIcon && page->nextIcon);
    EXPECT_EQ(page->nextIcon->StarLevel(), 4);

    // Only the page goes; the root stays for the next Open. Clearing the reference makes sure that
    // the assert in Open sees the new page and not this one.
    engine::Destroy(engine::Ref<engine::Object>(&page->gameObject()));
    page = nullptr;
    Frames(2);
    // Star 5 with no next star: the two groups swap, the button stays visible but disabled, and
    // the next icon falls back to the current star because there is none to preview.
    Open(9, 5, 0);
    EXPECT_FALSE(Shown(Page::kCanGroup));
    EXPECT_TRUE(Shown(Page::kTopGroup));
    EXPECT_EQ(ButtonState(), static_cast<int32_t>(QXUITriggerState::ShowButDisable));
    ASSERT_TRUE(page->nextIcon);
    EXPECT_EQ(page->nextIcon->StarLevel(), 5) << "the top star shows the current level";
}

// The star-up and the obtain show greyed, each by a caption of its own, when there is no cost to
// raise the star with or to look for.
TEST_F(GeneralStarPageTest, WithoutACostBothButtonsAreGreyed) {
    Open(9);
    // Looks up the trigger and checks that it has its own label. A missing trigger reads as Hide,
    // which matches neither state expected below.
    auto state = [this](int32_t id) {
        auto trigger = page->RefData()->ProbeEngineElement<QXUIEventTrigger>(id);
        EXPECT_TRUE(
            trigger && trigger->RefData() &&
            trigger->RefData()->ProbeEngineElement<widgets::Label>(QXUIEventTrigger::kLabel))
            << id << ": a caption of its own to grey";
        return trigger ? trigger->State() : QXUITriggerState::Hide;
    };
    for (int32_t id : {Page::kButton, Page::kFindButton})
        EXPECT_EQ(state(id), QXUITriggerState::Normal) << id;
    // Without an advance record there is no cost, and the buttons that were Normal a moment ago
    // must both turn, which shows that the greying is not simply how the template starts.
    page->SetData(nullptr);
    for (int32_t id : {Page::kButton, Page::kFindButton})
        EXPECT_EQ(state(id), QXUITriggerState::ShowButDisable) << id;
}

// The lower the potential, the more substitutes count: 999 for all three potentials, 998 for 9 and
// 10, and 997 only for 9. With 4 of the item itself that makes 4 + 1 + 2 + 3 = 10, 4 + 2 + 3 = 9
// and 4 + 3 = 7. The different amounts make each sum show which ones were included.
TEST_F(GeneralStarPageTest, TheAdvanceItemCountsItsSubstitutesByPotential) {
    BagHolds(kAdvanceItem, 4);
    BagHolds(997, 1);
    BagHolds(998, 2);
    BagHolds(999, 3);
    struct Case {
        int32_t potential;
        int64_t have;
    };
    for (const auto& c : std::vector<Case>{{9, 4 + 6}, {10, 4 + 5}, {11, 4 + 3}}) {
        SCOPED_TRACE(c.potential);
        Open(c.potential);
        EXPECT_EQ(page->Have(), c.have);
        EXPECT_EQ(page->Need(), 10);
        EXPECT_EQ(Text(Page::kCount),
                  Format(ConstDict::Instance().Get(Page::kCountFormat), c.have, 10));
        // With a need of 10 the bar reads 1.0, 0.9 and 0.7.
        EXPECT_FLOAT_EQ(Slider(), static_cast<float>(c.have) / 10.f);
        // Open loads a new page each time, so the old one is removed to leave one page per
        // potential.
        engine::Destroy(engine::Ref<engine::Object>(&page->gameObject()));
        page = nullptr;
        Frames(2);
    }
    // A need of 0 reads as a full bar.
    Open(11, 3, 4, 0);
    // Dividing the 7 held by a need of 0 has no usable result, so the bar is expected at 1 here.
    EXPECT_FLOAT_EQ(Slider(), 1.f);
}

TEST_F(GeneralStarPageTest, OnlyABagChangeOfTheAdvanceItemRecounts) {
    BagHolds(kAdvanceItem, 4);
    // At potential 11 only 999 counts as a substitute. None is held yet, so the count starts at
    // the 4 of the item itself.
    Open(11);
    EXPECT_EQ(page->Have(), 4);
    BagHolds(999, 5);
    EXPECT_EQ(page->Have(), 4) << "a substitute is counted with the advance item's changes";
    // A second stack of the advance item.
    msg::QX8_PlayerBagResponse added;
    // This stack of 2 carries the advance item's id and sets off the recount, which then also
    // picks up the five of 999 added earlier: 4 + 2 + 5 = 11.
    added.set_BagResponse(
        std::make_shared<msg::QX8_BagResponse>(kAdvanceItem + 1, 77, kAdvanceItem, 1, 2, 0, 0, 0));
    auto decoded = feed::Decode(307, added);
    ASSERT_TRUE(decoded);
    PlayerBagMgr::Instance().Update(*decoded);
    EXPECT_EQ(page->Have(), 4 + 2 + 5);
}

TEST_F(GeneralStarPageTest, TheStarRequestHoldsTheCardUntilAnyAnswerOrRefusal) {
    Open(9);
    ASSERT_TRUE(page->currentIcon);
    (void)SentOf<msg::QX8_GeneralAdvanceRequest>();
    // The second press comes while the first still waits for its answer and must send nothing.
    page->OnFunction(1);
    page->OnFunction(1);
    auto sent = SentOf<msg::QX8_GeneralAdvanceRequest>();
    ASSERT_EQ(sent.size(), 1u) << "one request while its answer is out";
    EXPECT_EQ(sent[0]->get_ReqType(), 1);
    EXPECT_EQ(sent[0]->get_General_id(), 1001);
    EXPECT_EQ(sent[0]->get_IsUse(), 0);
    EXPECT_TRUE(page->currentIcon->Frozen());

    // The same star: redrawn and let go.
    const size_t before = Tips();
    // The answer repeats star 3 with next star 4, so the card has to be let go by the answer
    // itself and not by a change of star.
    AnswerStar(3, 4);
    Frames(2);
    EXPECT_FALSE(page->currentIcon->Frozen());
    // Tips added by an answer that changes nothing, kept to compare with a real star-up at the
    // end.
    const size_t unchanged = Tips() - before;

    // A refusal lets it go as well.
    page->OnFunction(1);
    // That the card freezes again also shows that the last answer ended the wait; otherwise this
    // press would have been ignored like the double press above.
    ASSERT_TRUE(page->currentIcon->Frozen());
    msg::WarningResponse warning;
    warning.set_WarningContent("Not enough material.");
    // A warning names neither the request nor the general, yet it must end the wait.
    Route(27, warning);
    Frames(2);
    EXPECT_FALSE(page->currentIcon->Frozen());
    EXPECT_FALSE(page->AwaitingStar());

    // So does no answer at all.
    page->OnFunction(1);
    // Runs the whole answer time, counted at thirty frames a second, and thirty frames more, so
    // the check does not fall on the very edge of the timeout.
    Frames(static_cast<int>(Page::kAnswerSeconds * 30) + 30);
    EXPECT_FALSE(page->currentIcon->Frozen());

    // A new star: the page adds its tip exactly once and shows the new values.
    page->OnFunction(1);
    // Read after the press and before the answer, so only tips caused by the answer are counted.
    const size_t mark = Tips();
    AnswerStar(4, 5);
    Frames(2);
    EXPECT_EQ(Tips() - mark, 1u) << "one tip a star-up: the response road's, not a second copy";
    // The unchanged star gave one tip too, so the tip comes with handling the answer and not with
    // the page noticing a higher star.
    EXPECT_EQ(Tips() - mark, unchanged);
    // The page now works from the answer's record: star 4 is the current one and 5 the next.
    EXPECT_EQ(page->cacheStarLevel, 4);
    EXPECT_EQ(page->nextIcon->StarLevel(), 5);
    EXPECT_FALSE(page->currentIcon->Frozen());
}

// A second handler listens to the same event as the page. If the page cleared the whole event on
// leaving instead of its own entry, this handler would hear nothing and heard would stay 0.
TEST_F(GeneralStarPageTest, LeavingRemovesOnlyThePagesOwnCostHandler) {
    int heard = 0;
    // The handler takes its owner as a weak pointer, so this shared one has to live until the
    // event has been dispatched.
    auto token = std::make_shared<int>(0);
    GameEventHandler other(std::weak_ptr<const void>(token), [&heard](const InputPtr&) -> OutPtr {
        ++heard;
        return nullptr;
    });
    GameEventManager::Instance().Register(GameEventConst::UPDATE_GENERAL_UP_STAR_COST, other,
                                          false);
    Open(9);
    engine::Destroy(engine::Ref<engine::Object>(&page->gameObject()));
    page = nullptr;
    Frames(2);
    GameEventManager::Instance().Dispatch(GameEventConst::UPDATE_GENERAL_UP_STAR_COST,
                                          std::make_shared<InputEventParam>());
    EXPECT_EQ(heard, 1);
    // The manager is a singleton that outlasts the test, while the handler refers to a local
    // counter, so it must be taken out before the test returns.
    GameEventManager::Instance().UnRegister(GameEventConst::UPDATE_GENERAL_UP_STAR_COST, other);
}

// The detail screen's star tab loads the page under its base element once and hands it the
// shown general, then the next one; another base tab parks it and the star tab brings it back.
TEST_F(GeneralStarPageTest, TheDetailScreensStarTabLoadsThePageOnceOnTheShownGeneral) {
    // The two generals have stars 3 and 5, so the cached star alone tells which of them the page
    // is showing.
    auto a = General({1001});
    a->set_GeneralAdvanceInfoResponse(Advance(1001, 3, 4, 10));
    auto b = General({1002});
    b->set_GeneralAdvanceInfoResponse(Advance(1002, 5, 6, 10));
    auto list = std::make_shared<GeneralMgr::RecordList>();
    list->push_back(a);
    list->push_back(b);
    // The list order matters: 1002 follows 1001 and is therefore the one that moving on must
    // reach.
    GeneralMgr::Instance().Init(list);
    auto screen = OpenDetailOn(1001);
    ASSERT_TRUE(screen);
    auto shown = PressTab<Page>(*screen, GeneralInfomationView::kStarPage);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GeneralId(), 1001);
    EXPECT_EQ(shown->cacheStarLevel, 3);
    auto table = screen->RefData();
    auto mount = table->GetEngineElementTransform(GeneralInfomationView::kStarPage);
    ASSERT_TRUE(mount);
    // The page has to hang on the base element itself, since the screen shows and parks it by
    // moving that element.
    EXPECT_EQ(shown->transform().parent(), mount.Get());
    EXPECT_EQ(mount->localPosition().x, 0.f);

    // Parking shifts the element more than 1000 units sideways and keeps the page alive, so coming
    // back needs no second load.
    screen->OnFunction(113);
    Frames(2);
    EXPECT_GT(mount->localPosition().x, 1000.f) << "another base page parks the star page";
    screen->OnFunction(GeneralInfomationView::kStarPage);
    Frames(4);
    EXPECT_EQ(mount->localPosition().x, 0.f);
    // Passing true also counts inactive children, so a second copy that was merely hidden would be
    // found.
    EXPECT_EQ(screen->gameObject().GetComponentsInChildren<Page>(true).size(), 1u)
        << "one page, loaded once";

    // Moves the screen on to the next general. The reference from the first press is read again
    // below, so the same page must take the new general.
    screen->OnFunction(2);
    Frames(4);
    EXPECT_EQ(shown->GeneralId(), 1002);
    EXPECT_EQ(shown->cacheStarLevel, 5);
}

// The star-up tip the answer queues, from its content template: both cards and fighting powers,
// the star and attribute rows one after the other once its opening ends, and its close asks the
// pages to recount (event 6000205).
TEST_F(GeneralStarPageTest, TheStarUpTipOfTheContentFillsInAndItsCloseRecounts) {
    // SetUp does not register this template, so it is added here, ahead of the load.
    loader->Add(DialogMgr::UpStarComponentId,
                uitest::ContentTemplate(DialogMgr::UpStarComponentId));
    Mirror({{1001}});
    engine::Ref<GeneralUpStarTip> tip;
    Utils::LoadComponent<GeneralUpStarTip>(DialogMgr::UpStarComponentId,
                                           engine::Ref<engine::Transform>(&root->transform()),
                                           [&tip](engine::Ref<GeneralUpStarTip> t) { tip = t; });
    Frames(4);
    ASSERT_TRUE(tip);
    auto before = Advance(1001, 3, 4, 10);
    before->set_Advance_level(1);
    // The tip is expected to print this value and not the Fighting_long of 5000000000 that Advance
    // also sets.
    before->set_Fighting(5200);
    auto after = Advance(1001, 4, 5, 10);
    after->set_Advance_level(2);
    after->set_Fighting(5720);
    auto item = std::make_shared<QXDialogItem>();
    // The order is the contract: the record before the star-up first, the one after it second.
    // Swapped, the old and new powers would change places.
    item->extra = {before, after};
    tip->SetData(item);
    // The rows appear in turn after the opening, so sixty frames are run to let the whole sequence
    // finish before anything is counted.
    Frames(60);
    auto table = tip->RefData();
    ASSERT_TRUE(table);
    EXPECT_EQ(Ext::GetText(*table, GeneralUpStarTip::kOldFighting), "5200");
    EXPECT_EQ(Ext::GetText(*table, GeneralUpStarTip::kNewFighting), "5720");
    // Exactly one child under each parent means that the row came and that it was not added twice.
    for (int32_t parent : {GeneralUpStarTip::kStarRow, GeneralUpStarTip::kAttackRow,
                           GeneralUpStarTip::kDefenseRow, GeneralUpStarTip::kHpRow}) {
        auto at = table->GetEngineElementTransform(parent);
        ASSERT_TRUE(at);
        EXPECT_EQ(at->childCount(), 1) << "a row under " << parent;
    }
    // The new record has advance level 2, so the first two star positions, at kNewStars and
    // kNewStars + 1, each hold one star.
    for (int32_t i = 0; i < 2; ++i) {
        auto star = table->GetEngineElementTransform(GeneralUpStarTip::kNewStars + i);
        ASSERT_TRUE(star);
        EXPECT_EQ(star->childCount(), 1) << "a star at " << i;
    }

    int recounts = 0;
    auto token = std::make_shared<int>(0);
    GameEventHandler heard(std::weak_ptr<const void>(token),
                           [&recounts](const InputPtr&) -> OutPtr {
                               ++recounts;
                               return nullptr;
                           });
    // Registered only once the tip is filled in, so the count covers the close and nothing raised
    // during the opening.
    GameEventManager::Instance().Register(GameEventConst::UPDATE_GENERAL_UP_STAR_COST, heard,
                                          false);
    tip->OnClose();
    Frames(2);
    EXPECT_EQ(recounts, 1);
    // Removed for the same reason as in the cost handler test: the callback refers to a local that
    // ends with this test.
    GameEventManager::Instance().UnRegister(GameEventConst::UPDATE_GENERAL_UP_STAR_COST, heard);
}

}  // namespace
}  // namespace qx::features::generals::test
