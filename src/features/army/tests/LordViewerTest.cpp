// The lord viewer over the built content: its page switches and their requests, the records 318
// and 320 it takes while open, and soldier training on its sixth page driven by those records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "features/army/lord/DrumPage.h"
#include "features/army/soldiers/LordViewer.h"
#include "features/army/soldiers/SoliderTrain.h"
#include "features/army/tests/ArmyFixture.h"
#include "framework/QXRefDataBaseExtension.h"
#include "protocol/QX8_FightDrumAllResponse.h"
#include "protocol/QX8_FightDrumRequest.h"
#include "protocol/QX8_PlayerSoldiersTrainRequest.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/item/ItemTexts.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Pointer.h"
#include "widgets/Sprite.h"

namespace qx::features::army::test {
namespace {

using Ext = QXRefDataExtension;
using Viewer = QX8LordViewer;
using Page = SoliderTrainPage;
using Dialog = SoliderTrainDialog;
using Triple = std::tuple<int8_t, int32_t, int32_t>;

// Builds a soldier type record. A level above the maximum, such as 11 of 10, stands for a type
// trained past its top level.
TrainType TypeOf(int32_t id, int32_t level, int32_t maxLevel = 10, bool upgrade = false) {
    auto t = std::make_shared<msg::QX8_PlayerSoldiersTrainTypeResponse>();
    t->set_Soldiers_id(id);
    t->set_Level(level);
    t->set_Max_level(maxLevel);
    t->set_Name("Type" + std::to_string(id));
    t->set_IsCanUpgrade(upgrade);
    return t;
}

// Builds a level's items with the first `trained` of them done. Item k has id 100 + k and costs 10
// * (k + 1) and k + 1, so the fourth (k = 3) has id 103 and costs 40 and 4.
std::vector<TrainItemRecord> ItemsOf(int trained, int count = 10) {
    std::vector<TrainItemRecord> items;
    for (int k = 0; k < count; ++k) {
        auto i = std::make_shared<msg::QX8_PlayerSoldiersTrainResponse>();
        i->set_Train_id(100 + k);
        // The name holds a backslash and an n as two characters, not a line break, so the item has
        // to expand it before drawing.
        i->set_Name("Drill\\n" + std::to_string(k + 1));
        i->set_State(static_cast<int8_t>(k < trained ? 1 : 0));
        auto costs = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
        // Both costs are of type 1, so they draw on the same money and have to be covered
        // together.
        for (int32_t n : {10 * (k + 1), k + 1}) {
            auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
            r->set_Num(n);
            costs->push_back(r);
        }
        i->set_UpgradeConditionList(costs);
        items.push_back(i);
    }
    return items;
}

// Opens the viewer from its built scene and drives it with page switches, button codes and fed
// records, reading the effects from its elements and from the request queue.
class LordViewerTest : public ArmyFixture {
  protected:
    void SetUp() override {
        ArmyFixture::SetUp();
        loader->Add(Viewer::SceneId, uitest::ContentTemplate(Viewer::SceneId));
        Money(1000);
    }
    static void Money(int64_t value) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(static_cast<int16_t>(8));
        r->set_Attribute_value_long(value);
        PlayerMgr::Instance().Update(8, r, true);
    }
    // Opens the viewer by a goto, as the server would ask for it, and steps until the scene
    // manager has it. When the step limit runs out first, the reference is empty and the caller's
    // assert reports it.
    engine::Ref<Viewer> OpenViewer() {
        GotoRunner::Goto(R"({"Items":[{"Sid":6806000}]})", GotoSource::Server, nullptr);
        engine::Ref<Viewer> got;
        ::qx::testing::StepUntil(
            [&] {
                got = SceneMgr::Instance().Get<Viewer>(Viewer::SceneId);
                return static_cast<bool>(got);
            },
            30, scenetest::kFrame);
        Frames(4);
        return got;
    }
    // Empties the request queue and returns the training requests as kind, soldier type and level.
    // Drum requests are dropped on the way, so a test that needs both must read the queue itself.
    static std::vector<Triple> Trains() {
        std::vector<Triple> out;
        while (auto rw = NetMgr::Instance().TakeRequest())
            if (auto r =
                    std::dynamic_pointer_cast<msg::QX8_PlayerSoldiersTrainRequest>(rw->request))
                out.emplace_back(r->get_ReqType(), r->get_Soldiers_id(), r->get_Level());
        return out;
    }
    // Runs a training record through encoding, decoding and the dispatcher, so the viewer receives
    // it as it would from the network and passes it to its page.
    static void Feed(const msg::QX8_PlayerSoldiersTrainAllResponse& r) {
        const auto decoded = feed::Frame({{Viewer::kTrainResponse, &r}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(2);
    }
    static msg::QX8_PlayerSoldiersTrainAllResponse Items(int8_t kind,
                                                         std::vector<TrainItemRecord> items) {
        msg::QX8_PlayerSoldiersTrainAllResponse r;
        r.set_RespType(kind);
        r.set_ListResponse(std::make_shared<std::vector<TrainItemRecord>>(std::move(items)));
        return r;
    }
    // False for a missing element as well as for a hidden one or one under a hidden parent.
    static bool Shown(QXRefBehaviour& b, int32_t id) {
        auto t = b.RefData();
        auto go = t ? t->GetEngineElementSceneObject(id) : engine::Ref<engine::GameObject>{};
        return go && go->activeInHierarchy();
    }
    template <class B>
    static std::string LabelOf(B& b, int32_t id) {
        auto t = b.RefData();
        auto l = t ? t->template GetEngineElement<widgets::Label>(id, false) : nullptr;
        return l ? l->text() : std::string("<none>");
    }
    static engine::Ref<Page> TrainPageOf(Viewer& v) {
        return v.RefData()->GetEngineElement<Page>(Viewer::kTrainPage, false);
    }
    // Lists the items carrying the active mark, counted from 1. Places without an item are
    // skipped, so a short level can be asked as well.
    static std::vector<int32_t> Marks(Dialog& d) {
        std::vector<int32_t> marked;
        for (size_t k = 0; k < 10; ++k)
            if (auto item = d.Item(k); item && Shown(*item, SoliderTrainItem::kActiveMark))
                marked.push_back(static_cast<int32_t>(k) + 1);
        return marked;
    }
};

TEST_F(LordViewerTest, PagesSwitchAndAskForTheirDataEachTime) {
    auto viewer = OpenViewer();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->CurrentPage(), 1);
    Trains();
    // The rows share one viewer and run in order, so `shown` depends on the row before: pages 0
    // and 7 are refused and leave page 6 in place. The flags tell which request the switch must
    // send.
    struct Case {
        int32_t page, shown;
        bool drum, train;
    };
    // Out of range changes nothing; 2 and 6 ask again when already shown.
    const Case cases[] = {{3, 3, false, false}, {2, 2, true, false}, {2, 2, true, false},
                          {6, 6, false, true},  {6, 6, false, true}, {0, 6, false, false},
                          {7, 6, false, false}, {1, 1, false, false}};
    for (const auto& c : cases) {
        viewer->OnSwitchPage(c.page);
        // Each page element is checked, which proves that exactly one is visible and not just that
        // the wanted one is.
        for (int32_t k = 1; k <= Viewer::kPages; ++k)
            EXPECT_EQ(QXRefDataBaseExtension::GetVisiable(*viewer->RefData(), k), k == c.shown)
                << "page " << c.page << " element " << k;
        // Both kinds are counted in one pass because reading the queue empties it.
        size_t drums = 0;
        std::vector<Triple> trains;
        while (auto rw = NetMgr::Instance().TakeRequest()) {
            if (std::dynamic_pointer_cast<msg::QX8_FightDrumRequest>(rw->request)) ++drums;
            if (auto r =
                    std::dynamic_pointer_cast<msg::QX8_PlayerSoldiersTrainRequest>(rw->request))
                trains.emplace_back(r->get_ReqType(), r->get_Soldiers_id(), r->get_Level());
        }
        EXPECT_EQ(drums, c.drum ? 1u : 0u) << c.page;
        // The request for the list of types carries neither a soldier type nor a level, so all
        // three numbers are 0.
        const std::vector<Triple> want =
            c.train ? std::vector<Triple>{Triple{0, 0, 0}} : std::vector<Triple>{};
        EXPECT_EQ(trains, want) << c.page;
    }
    // Shown again after hiding on page 6: page 1, no request.
    viewer->OnSwitchPage(6);
    // Forgets the request the switch itself sent, so the check below speaks only of showing the
    // viewer again.
    Trains();
    viewer->gameObject().SetActive(false);
    viewer->gameObject().SetActive(true);
    EXPECT_EQ(viewer->CurrentPage(), 1);
    EXPECT_TRUE(Trains().empty());
    // A drum record reaches the viewer while it is open.
    msg::QX8_FightDrumAllResponse drum;
    drum.set_RespType(0);
    drum.set_Level(4);
    const auto decoded = feed::Frame({{Viewer::kDrumResponse, &drum}});
    ASSERT_EQ(decoded.size(), 1u);
    dispatch::ResponseParser::Instance().parse(*decoded.front());
    // No frames are run in between: the viewer takes the record during the dispatch.
    ASSERT_TRUE(viewer->DrumData());
    EXPECT_EQ(viewer->DrumData()->get_Level(), 4);
}

// The viewer has a close of its own that leaves it as the back key does (it had none).
TEST_F(LordViewerTest, TheViewersCloseLeavesIt) {
    auto viewer = OpenViewer();
    ASSERT_TRUE(viewer);
    // Clicks through simulated input instead of calling a method, so the button's wiring is tested
    // too.
    ASSERT_TRUE(widgets::SimulatedInput::Click("#lord-close"));
    Frames(10);
    EXPECT_FALSE(SceneMgr::Instance().Get<Viewer>(Viewer::SceneId));
}

TEST_F(LordViewerTest, TrainingFillsTheTypesThenTrainsItemByItemAndLevelByLevel) {
    auto viewer = OpenViewer();
    ASSERT_TRUE(viewer);
    viewer->OnSwitchPage(6);
    auto page = TrainPageOf(*viewer);
    ASSERT_TRUE(page);
    // Page 6 asks for the types when it is shown; that request is dropped here.
    Trains();

    // The types: buttons only, no dialog; a response of kind 2 without a dialog is dropped.
    msg::QX8_PlayerSoldiersTrainAllResponse types;
    types.set_RespType(Page::kTypesList);
    // The first type is at level 3 with an upgrade ready, and the second is already past its top
    // level of 10.
    types.set_TypeListResponse(std::make_shared<std::vector<TrainType>>(
        std::vector<TrainType>{TypeOf(1, 3, 10, true), TypeOf(2, 11, 10)}));
    Feed(types);
    // The button is an element of the training page's own data, so it takes one lookup for the
    // page and a second for the button.
    auto button = viewer->RefData()
                      ->GetEngineElement<Page>(6)
                      ->RefData()
                      ->GetEngineElement<SoliderTrainButton>(1);
    ASSERT_TRUE(button);
    EXPECT_EQ(LabelOf(*button, SoliderTrainButton::kLevel), "3");
    EXPECT_TRUE(Shown(*button, SoliderTrainButton::kUpgradeMark));
    EXPECT_FALSE(page->trainDialog);
    msg::QX8_PlayerSoldiersTrainAllResponse stray;
    stray.set_RespType(Page::kTrained);
    stray.set_TrainResponse(ItemsOf(1)[0]);
    Feed(stray);
    EXPECT_FALSE(page->trainDialog);

    // The first type's items: three trained, the fourth's costs held, the mark on the third.
    button->OnFunction(0);
    // The press asks for the items of type 1 at its current level 3.
    EXPECT_EQ(Trains(), (std::vector<Triple>{{1, 1, 3}}));
    Feed(Items(Page::kLevelItems, ItemsOf(3)));
    ASSERT_TRUE(page->trainDialog);
    auto& dialog = *page->trainDialog;
    EXPECT_EQ(dialog.tmpObjs.size(), 10u);
    // The costs shown are those of the first untrained item, the fourth: 10 * 4 and 4.
    EXPECT_EQ(LabelOf(dialog, Dialog::kCost1), "40");
    EXPECT_EQ(LabelOf(dialog, Dialog::kCost2), "4");
    EXPECT_EQ(Marks(dialog), (std::vector<int32_t>{3}));
    EXPECT_EQ(LabelOf(*dialog.Item(0), SoliderTrainItem::kName), "Drill\n1");
    std::vector<int8_t> states;
    for (const auto& go : dialog.tmpObjs)
        states.push_back(go->GetComponent<SoliderTrainLevelItem>()->States);
    // Against the current level 3, lower levels have state 1, the level itself 0 and higher ones
    // 2.
    EXPECT_EQ(states, (std::vector<int8_t>{1, 1, 0, 2, 2, 2, 2, 2, 2, 2}));

    // Training needs both costs in money: short, a message and no request.
    struct Press {
        int64_t money;
        size_t sent;
    };
    // The fourth item costs 40 and 4, so 43 is one short and 44 is just enough. Covering each cost
    // separately would not do.
    for (const auto& p : {Press{43, 0}, Press{44, 1}}) {
        Money(p.money);
        dialog.OnFunction(Dialog::TrainCode);
        auto sent = Trains();
        ASSERT_EQ(sent.size(), p.sent) << p.money;
        if (p.sent) {
            EXPECT_EQ(sent[0], (Triple{2, 1, 3}));
        }
    }
    // The fourth trained: highlighted, the fifth's costs come.
    msg::QX8_PlayerSoldiersTrainAllResponse one;
    one.set_RespType(Page::kTrained);
    // The fourth item with its state set to trained, as the server returns it after a single
    // training.
    auto fourth = ItemsOf(4)[3];
    one.set_TrainResponse(fourth);
    Feed(one);
    // The next untrained item is now the fifth, which costs 10 * 5.
    EXPECT_EQ(LabelOf(dialog, Dialog::kCost1), "50");
    EXPECT_TRUE(Shown(*dialog.Item(3), SoliderTrainItem::kActiveMark));
    EXPECT_FALSE(Shown(*dialog.Item(2), SoliderTrainItem::kActiveMark));
    // The tenth trained completes the level: the dialog's level rises and asks for the next.
    one.set_TrainResponse(ItemsOf(10)[9]);
    // The last item alone completes the level here: the fifth to the ninth were never reported as
    // trained to this dialog.
    Feed(one);
    EXPECT_EQ(dialog.Data->get_Level(), 4);
    EXPECT_EQ(Trains(), (std::vector<Triple>{{1, 1, 4}}));
    // The items of level 4 have been asked for but not received, so there is nothing to train yet.
    EXPECT_FALSE(Shown(dialog, Dialog::kTrainButton));

    // All ten trained in a plain fill: the tip, no costs or buttons, the mark on the tenth.
    Feed(Items(Page::kLevelItems, ItemsOf(10)));
    EXPECT_TRUE(Shown(dialog, Dialog::kTip));
    EXPECT_FALSE(Shown(dialog, Dialog::kCostLine1));
    EXPECT_FALSE(Shown(dialog, Dialog::kQuickButton));
    // The mark belongs to the last trained item, which in a full level is the tenth.
    EXPECT_EQ(Marks(dialog), (std::vector<int32_t>{10}));
    // A level short of ten items is no complete level and reads nothing past its end.
    Feed(Items(Page::kLevelItems, ItemsOf(4, 5)));
    EXPECT_FALSE(Shown(dialog, Dialog::kTip));
    // Four of five are trained, so the fifth's cost of 50 is shown. The level counts as complete
    // only with ten items.
    EXPECT_EQ(LabelOf(dialog, Dialog::kCost1), "50");
}

TEST_F(LordViewerTest, QuickTrainingPlaysItsStepsAndTheAttributeDialogChecksItsType) {
    auto viewer = OpenViewer();
    ASSERT_TRUE(viewer);
    viewer->OnSwitchPage(6);
    auto page = TrainPageOf(*viewer);
    ASSERT_TRUE(page);
    // Chooses type 3 at level 11 of 10. The dialog is there once the items below have arrived.
    page->OnClickSoliderTrainItem(TypeOf(3, 11, 10));
    Feed(Items(Page::kLevelItems, ItemsOf(10)));
    ASSERT_TRUE(page->trainDialog);
    // Drops the request for the items, so the next check sees only what the quick button sends.
    Trains();
    page->trainDialog->OnFunction(Dialog::QuickCode);
    EXPECT_TRUE(Trains().empty()) << "no quick training past the top level";

    // Changes the dialog's own record in place, which brings the same dialog under the top level
    // without opening another.
    page->trainDialog->Data->set_Level(5);
    page->trainDialog->OnFunction(Dialog::QuickCode);
    // Quick training names the type but no level, hence the 0.
    EXPECT_EQ(Trains(), (std::vector<Triple>{{4, 3, 0}}));
    Feed(Items(Page::kQuick, ItemsOf(10)));
    auto& dialog = *page->trainDialog;
    // A quick answer is not drawn at once: its items are played one after another, and the flag
    // stays set until the last.
    EXPECT_TRUE(dialog.IsQuickUpdating);
    // With this much money a missing request can only come from the running sequence, not from the
    // costs.
    Money(1000000);
    dialog.OnFunction(Dialog::TrainCode);
    EXPECT_TRUE(Trains().empty()) << "a press while the steps play does nothing";
    // Three seconds of frames, which is enough for all ten steps.
    Frames(static_cast<int>(3.f / scenetest::kFrame));
    EXPECT_FALSE(dialog.IsQuickUpdating);
    // The level rises from 5 to 6 only when the sequence has played to its end.
    EXPECT_EQ(dialog.Data->get_Level(), 6);
    EXPECT_EQ(Marks(dialog), (std::vector<int32_t>{10}));
    EXPECT_FALSE(Shown(dialog, Dialog::kTrainButton));

    // The attribute dialog: one at a time; a short description falls back to 6039.
    dialog.OnFunction(Dialog::ShowAttrCode);
    // This copy of the reference is kept to find out what happens to the first dialog: it tests
    // false once that object is destroyed, which the frames below allow for.
    auto first = page->attrDialog;
    dialog.OnFunction(Dialog::ShowAttrCode);
    Frames(2);
    EXPECT_FALSE(first) << "the earlier attribute dialog is gone";
    ASSERT_TRUE(page->attrDialog);
    // Each opening asks for the attributes of type 3 again, though the first dialog was replaced
    // at once.
    EXPECT_EQ(Trains(), (std::vector<Triple>{{3, 3, 0}, {3, 3, 0}}));
    const std::string fallback =
        ConstDict::Instance().Get(SoliderTrainAttrDialog::NoAttributesText);
    struct Case {
        int32_t type;
        std::optional<std::string> desc;
        std::string shown;
    };
    // A missing description and the two characters "ab" give the fallback text, while the eight of
    // "Hardened" are shown as they are. Types 9 and 4 are drawn although the dialog was opened for
    // type 3.
    const Case cases[] = {{2, std::nullopt, fallback},
                          {2, "ab", fallback},
                          {9, "Hardened", "Hardened"},
                          {4, "Hardened troops", "Hardened troops"}};
    for (const auto& c : cases) {
        msg::QX8_PlayerSoldiersTrainAllResponse r;
        r.set_RespType(Page::kAttributes);
        auto att = std::make_shared<msg::QX8_PlayerSoldiersTrainAttResponse>();
        att->set_Soldiers_id(c.type);
        // Leaves the field unset for the first row, which is a different input from an empty or
        // short text.
        if (c.desc) att->set_All_desc(*c.desc);
        auto props = std::make_shared<OrderedMap<int8_t, int32_t>>();
        props->insert({9, 120});
        att->set_Total_property(props);
        r.set_AttResponse(att);
        Feed(r);
        EXPECT_EQ(LabelOf(*page->attrDialog, SoliderTrainAttrDialog::kTotal), c.shown) << c.type;
        EXPECT_NE(LabelOf(*page->attrDialog, SoliderTrainAttrDialog::kFirstAttribute), "");
    }
    page->attrDialog->OnClickToggle(9);
    EXPECT_TRUE(Trains().empty()) << "a type outside 1 to 5 asks nothing";
    // The refused type also clears the attribute lines, so the values of the last answer do not
    // stay under it.
    EXPECT_EQ(LabelOf(*page->attrDialog, SoliderTrainAttrDialog::kFirstAttribute), "");
    page->attrDialog->OnClickToggle(2);
    // Type 2 is within 1 to 5, so its attributes are asked for.
    EXPECT_EQ(Trains(), (std::vector<Triple>{{3, 2, 0}}));

    // Closing the dialog asks for the types again; a closed viewer hears no more records.
    dialog.OnFunction(Dialog::BackCode);
    EXPECT_EQ(Trains(), (std::vector<Triple>{{0, 0, 0}}));
    // Closes the viewer, so the record fed below arrives with nobody to take it. No check follows:
    // the test passes if the dispatch does not touch the closed viewer.
    Stack().ClearAll();
    Frames();
    Feed(Items(Page::kLevelItems, ItemsOf(1)));
}

// An answer that comes while a quick sequence plays ends it: a short list is not read past
// its end, and the level rises once, by the sequence that finishes.
TEST_F(LordViewerTest, AnAnswerDuringAQuickSequenceEndsThePendingSteps) {
    // `trained` and `count` shape the second answer. `level` and `tip` are what must hold once
    // everything has settled, starting from level 5.
    struct Case {
        const char* name;
        int8_t kind;
        int trained, count;
        int32_t level;
        bool tip;
    };
    // A plain fill only draws, so the level stays 5 and a full one shows the tip. A quick answer
    // of two items completes no level. Ten quick items do, so the level becomes 6, and not 7,
    // because the first sequence was cut off before its end.
    const Case cases[] = {
        {"a short plain fill", Page::kLevelItems, 1, 2, 5, false},
        {"a full plain fill", Page::kLevelItems, 10, 10, 5, true},
        {"a short quick answer", Page::kQuick, 1, 2, 5, false},
        {"a second full quick answer", Page::kQuick, 10, 10, 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto viewer = OpenViewer();
        ASSERT_TRUE(viewer);
        viewer->OnSwitchPage(6);
        auto page = TrainPageOf(*viewer);
        ASSERT_TRUE(page);
        // Level 5 of 10 leaves room for the rise, so a second rise would be seen too.
        page->OnClickSoliderTrainItem(TypeOf(3, 5, 10));
        Feed(Items(Page::kLevelItems, ItemsOf(4)));
        ASSERT_TRUE(page->trainDialog);
        auto& dialog = *page->trainDialog;
        Feed(Items(Page::kQuick, ItemsOf(10)));
        // Stops part of the way through the first sequence; the assert below confirms that it is
        // still running.
        Frames(static_cast<int>(0.6f / scenetest::kFrame));
        ASSERT_TRUE(dialog.IsQuickUpdating) << "the first sequence is still playing";
        Feed(Items(c.kind, ItemsOf(c.trained, c.count)));
        // Long enough for either sequence to finish, so a step left over from the first would have
        // shown its effect by now.
        Frames(static_cast<int>(4.f / scenetest::kFrame));
        EXPECT_FALSE(dialog.IsQuickUpdating);
        EXPECT_EQ(dialog.Data->get_Level(), c.level);
        EXPECT_EQ(Shown(dialog, Dialog::kTip), c.tip);
        // The items show the new answer, not the steps of the old one.
        for (int k = 0; k < c.count; ++k) {
            auto item = dialog.Item(static_cast<size_t>(k));
            ASSERT_TRUE(item && item->Data);
            // A step of the old answer would have marked an item as trained beyond the new
            // answer's count.
            EXPECT_EQ(item->Trained(), k < c.trained) << k;
        }
        // Empties the queue and closes the viewer, so the next row begins with a fresh one.
        Trains();
        Stack().ClearAll();
        Frames();
    }
}

// Builds a drum record whose list has `ladder` levels, independent of `maxLevel`, so the two can
// disagree. Level l costs 100 * l, which makes 500 the price at level 5.
std::shared_ptr<msg::QX8_FightDrumAllResponse> DrumOf(int8_t kind, int32_t level, int32_t maxLevel,
                                                      size_t ladder) {
    auto r = std::make_shared<msg::QX8_FightDrumAllResponse>();
    r->set_RespType(kind);
    r->set_Level(level);
    r->set_Max_level(maxLevel);
    auto list = std::make_shared<std::vector<DrumLevel>>();
    for (size_t l = 1; l <= ladder; ++l) {
        auto d = std::make_shared<msg::QX8_FightDrumResponse>();
        d->set_Level(static_cast<int32_t>(l));
        d->set_Name("Drum " + std::to_string(l));
        // The first description holds a backslash and an n as separate characters, which its row
        // has to turn into a line break.
        d->set_Desc(l == 1 ? "two\\nlines" : "one line");
        auto costs = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
        auto c = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(2));
        c->set_Num(static_cast<int32_t>(100 * l));
        costs->push_back(c);
        d->set_UpgradeConditionList(costs);
        list->push_back(d);
    }
    r->set_DrumList(list);
    return r;
}

TEST_F(LordViewerTest, TheDrumPageDrawsTheLadderAndItsDrumsByLevel) {
    auto viewer = OpenViewer();
    ASSERT_TRUE(viewer);
    viewer->OnSwitchPage(2);
    auto page = viewer->RefData()->GetEngineElement<DrumPage>(Viewer::kDrumPage, false);
    ASSERT_TRUE(page);
    // The lambda has the same name as the namespace used inside it. This compiles because a name
    // before :: is looked up among namespaces and types only.
    const auto feed = [&](const std::shared_ptr<msg::QX8_FightDrumAllResponse>& r) {
        const auto decoded = feed::Frame({{Viewer::kDrumResponse, r.get()}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(2);
    };
    // A star counts as lit by its sprite name; unlit stars are in the same list, so its size alone
    // says nothing about the level.
    const auto lit = [&] {
        int n = 0;
        for (const auto& s : page->StarObjs)
            if (s->GetComponent<widgets::Sprite>()->spriteName() == DrumPage::kStarOn) ++n;
        return n;
    };
    // Nine stars and rows, five lit; a max level past the ladder makes no more than it has.
    feed(DrumOf(0, 5, 9, 9));
    EXPECT_EQ(page->StarObjs.size(), 9u);
    EXPECT_EQ(page->AttrsObjs.size(), 9u);
    EXPECT_EQ(lit(), 5);
    // The price is read from the ladder entry of the current level: 100 * 5.
    EXPECT_EQ(page->CurrentGold, 500);
    EXPECT_EQ(LabelOf(*page, DrumPage::kPrice), "500");
    auto first = page->AttrsObjs[0]->GetComponent<DrumAttrsItem>();
    EXPECT_EQ(LabelOf(*first, DrumAttrsItem::kDesc), "two\nlines");
    feed(DrumOf(0, 2, 40, 6));
    EXPECT_EQ(page->StarObjs.size(), 6u)
        << "no stars of the first answer left, none past the ladder";
    // All six stars are new, and two are lit for level 2.
    EXPECT_EQ(lit(), 2);

    // `drums` is how many drums are visible and `stand` the first place they take. One drum uses
    // place 0, two use 1 and 2, three use 3 to 5, so each arrangement has its own places. `looks`
    // has one sprite for each visible drum.
    struct Case {
        int32_t level, drums, stand;
        std::vector<std::string> looks;
    };
    // Level 3 has a single drum at look 7030003. Level 4 adds a second at 7030001, and level 7 a
    // third. At level 12 all three are at 7030003 and no fourth appears.
    const Case cases[] = {{3, 1, 0, {"7030003"}},
                          {4, 2, 1, {"7030003", "7030001"}},
                          {7, 3, 3, {"7030003", "7030003", "7030001"}},
                          {12, 3, 3, {"7030003", "7030003", "7030003"}}};
    for (const auto& c : cases) {
        feed(DrumOf(0, c.level, 15, 15));
        auto& t = *page->RefData();
        for (int32_t d = 0; d < 3; ++d) {
            const bool shown = d < c.drums;
            EXPECT_EQ(QXRefDataBaseExtension::GetVisiable(t, DrumPage::kFirstDrum + d), shown)
                << c.level << " drum " << d;
            // `looks` has no entries for hidden drums, so reading on would go past its end.
            if (!shown) continue;
            EXPECT_EQ(Ext::GetSpriteName(t, DrumPage::kFirstDrum + d), c.looks[d]) << c.level;
            // Only x is compared, as the drum takes its stand's horizontal place.
            EXPECT_EQ(
                t.GetEngineElementTransform(DrumPage::kFirstDrum + d)->localPosition().x,
                t.GetEngineElementTransform(DrumPage::kFirstStand + c.stand + d)->localPosition().x)
                << c.level;
        }
    }

    // A press on a drum plays that drum alone, through the camera that sees it; a press beside
    // the drums plays none.
    {
        auto& t = *page->RefData();
        // The last row above left three drums visible, so all three can be pressed here.
        auto drum = [&](int32_t d) {
            return t.GetEngineElementTransform(DrumPage::kFirstDrum + d)
                ->gameObject()
                .GetComponent<engine::Animator>();
        };
        auto ui = widgets::UICamera::ForLayer(drum(1)->gameObject().layer());
        ASSERT_TRUE(ui);
        auto camera = ui->gameObject().GetComponent<engine::Camera>();
        ASSERT_TRUE(camera);
        // As the client's UI cameras are: one unit a pixel.
        camera->orthographic = true;
        // The size is half the height of the view, so a screen 720 pixels high sees 720 units. The
        // offset of 400 used below is therefore 400 pixels.
        camera->orthographicSize = static_cast<float>(engine::Screen::height()) / 2;
        // Turns a world position into a screen point and holds the press there for two frames, so
        // that the input is processed before the release at the same point.
        const auto pressAt = [&](engine::Vector3 world) {
            const auto screen = camera->WorldToScreenPoint(world);
            widgets::Pointer::Press({screen.x, screen.y});
            Frames(2);
            widgets::Pointer::Release({screen.x, screen.y});
            Frames(1);
        };
        pressAt(drum(1)->transform().position());
        EXPECT_EQ(
            (std::vector<bool>{drum(0)->GetTrigger("Interact"), drum(1)->GetTrigger("Interact"),
                               drum(2)->GetTrigger("Interact")}),
            (std::vector<bool>{false, true, false}));
        // The trigger stays set after the first press and would make the check of the missed press
        // fail.
        drum(1)->ResetTrigger("Interact");
        pressAt(drum(1)->transform().position() + engine::Vector3(0, 400, 0));
        EXPECT_FALSE(drum(0)->GetTrigger("Interact") || drum(1)->GetTrigger("Interact") ||
                     drum(2)->GetTrigger("Interact"));
    }

    // The upgrade: short of gold a message; at the top, as an upgrade answer reports it, none.
    feed(DrumOf(0, 8, 9, 9));
    // Drops the requests sent so far, among them the one for opening page 2.
    SentOf<msg::QX8_FightDrumRequest>();
    // Level 8 costs 800, so 10 gold is short and 900 is enough. Gold is attribute 9, apart from
    // the money in attribute 8.
    for (auto [gold, sent] : {std::pair{int64_t{10}, 0u}, {int64_t{900}, 1u}}) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(static_cast<int16_t>(9));
        r->set_Attribute_value_long(gold);
        PlayerMgr::Instance().Update(9, r, true);
        page->OnClickUpgrade();
        EXPECT_EQ(SentOf<msg::QX8_FightDrumRequest>().size(), sent) << gold;
    }
    // An upgrade answer brings no ladder, so the page must keep the stars it has and only light
    // them anew.
    feed(DrumOf(1, 9, 9, 0));
    EXPECT_EQ(lit(), 9);
    EXPECT_EQ(page->StarObjs.size(), 9u) << "an upgrade answer redraws, it makes nothing";
    page->OnClickUpgrade();
    EXPECT_TRUE(SentOf<msg::QX8_FightDrumRequest>().empty()) << "the top level sends nothing";

    // Not unlocked: the offer's own amounts.
    auto offer = DrumOf(0, 0, 9, 0);
    // Level 0 means the drum is not unlocked. With an amount but no original amount or time, the
    // offer shows one plain price and hides its time line.
    offer->set_Goods_id(13);
    offer->set_Amount(60);
    feed(offer);
    EXPECT_TRUE(QXRefDataBaseExtension::GetVisiable(*page->RefData(), DrumPage::kLocked));
    EXPECT_EQ(LabelOf(*page, DrumPage::kOfferPrice), "Price: [FFAA00]60[-]");
    EXPECT_FALSE(QXRefDataBaseExtension::GetVisiable(*page->RefData(), DrumPage::kOfferTime));
    offer->set_Goods_id(14);
    offer->set_Amount(30);
    // An original amount switches the text to the form with the old price struck through, and the
    // time given below makes the time line appear.
    offer->set_OriginalAmount(60);
    offer->set_Time("2 days left");
    feed(offer);
    EXPECT_EQ(LabelOf(*page, DrumPage::kOfferPrice), "Now: [FFAA00]30[-] (was [s]60[/s])");
    EXPECT_EQ(LabelOf(*page, DrumPage::kOfferTime), "2 days left");

    // A template button plays its drum: the animation gets its trigger; other indexes nothing.
    auto drum = page->RefData()->GetEngineElementTransform(DrumPage::kFirstDrum);
    auto anim = drum->gameObject().GetComponent<engine::Animator>();
    ASSERT_TRUE(anim);
    // Index 9 belongs to no drum. The check after it also shows that the presses above left the
    // first drum's trigger unset.
    page->DrumInteractive(9);
    EXPECT_FALSE(anim->GetTrigger("Interact"));
    // Index 2 is the one that plays the first drum, so the argument is not a count from zero.
    page->DrumInteractive(2);
    EXPECT_TRUE(anim->GetTrigger("Interact"));
}

// Checks the layout, level state and line break rules as plain functions, without a viewer.
TEST(SoldierTrainingRulesTest, LevelStatesAndLineBreaks) {
    // Zero and negative levels draw no drums, and a level far above the ladder stops at three
    // drums, each in its last look (index 2).
    EXPECT_EQ(LayoutForLevel(0).drums, 0);
    EXPECT_EQ(LayoutForLevel(-4).drums, 0);
    EXPECT_EQ(LayoutForLevel(100).looks, (std::vector<int32_t>{2, 2, 2}));
    // The first argument is the level asked about and the second the current one: equal gives 0,
    // below gives 1 and above gives 2.
    EXPECT_EQ(LevelState(3, 3), 0);
    EXPECT_EQ(LevelState(2, 3), 1);
    EXPECT_EQ(LevelState(4, 3), 2);
    // Only a backslash followed by n becomes a line break; a lone backslash at the end stays and
    // nothing is read beyond it.
    EXPECT_EQ(item::ExpandLineBreaks("a\\nb\\"), "a\nb\\");
    EXPECT_EQ(item::ExpandLineBreaks("\\n\\n"), "\n\n");
}

}  // namespace
}  // namespace qx::features::army::test
