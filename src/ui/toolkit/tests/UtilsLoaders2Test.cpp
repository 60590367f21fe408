// The shared template loaders, the item tips of tapped cells, the mail screen and the dungeon
// buttons, over the screen stack and a loader that serves the content's templates.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerMgr.h"
#include "testing/feed/ResponseFeed.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/framework/tests/TestGeneralCard.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/QXItemDesc.h"
#include "ui/toolkit/items/ItemViewer.h"
#include "ui/toolkit/items/ItemViewerSeams.h"
#include "ui/toolkit/tests/ConsumableTestSupport.h"
#include "ui/toolkit/tests/ItemCellTestSupport.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

using namespace scenetest;
using engine::GameObject;
using engine::Ref;
using engine::Transform;

constexpr int32_t kScreen = 61000;
// Must equal the element id that TitledScreen writes into its table.
constexpr int32_t kTitle = 7;

// Replaces the service through which the tips learn about generals. Tests fill recruited and slots
// through Add, and opened records which general screens were asked for, in order.
struct FakeTipGenerals : IItemViewerGenerals {
    std::vector<GeneralPtr> recruited;
    std::map<int32_t, std::vector<WeaponDetailPtr>> slots;
    std::vector<int32_t> opened;
    // Recruits a general and, if a material is given, adds one weapon slot that needs 3 of it.
    // Without a material the id gets no entry in slots, so WeaponSlots answers nullopt for it
    // rather than an empty list.
    void Add(int32_t id, std::optional<int32_t> material) {
        auto g = std::make_shared<msg::QX8_GeneralResponse>();
        g->set_General_id(id);
        recruited.push_back(g);
        if (!material) return;
        auto d = std::make_shared<msg::WeaponDetailResponse>();
        d->set_ItemId(*material);
        d->set_ItemNum(3);
        slots[id].push_back(d);
    }
    std::vector<GeneralPtr> GetGenerals() override { return recruited; }
    std::optional<std::vector<WeaponDetailPtr>> WeaponSlots(int32_t id) override {
        auto it = slots.find(id);
        if (it == slots.end()) return std::nullopt;
        return it->second;
    }
    GeneralPtr GetGeneralResponse(int32_t id) override {
        for (auto& g : recruited)
            if (g->get_General_id() == id) return g;
        return nullptr;
    }
    void OpenGeneralView(GeneralPtr general) override {
        // A null general is noted as -1, so an opening without a general still leaves a trace in
        // the list.
        opened.push_back(general ? general->get_General_id() : -1);
    }
};

// The mail screen as the stack opens it; it notes whom it was addressed to.
class MailProbe : public ProbeScreen, public IEmailWriteView {
  public:
    // The name has to match the component type that the screen's template asks for.
    static void Register() { engine::ComponentTypes::Register<MailProbe>("MailProbe"); }
    std::string name;
    int32_t userId = 0;
    void Init(const std::string& userName, int32_t id) override {
        name = userName;
        userId = id;
    }
};

// Adds to the scene fixture what the shared loaders depend on: registered component types,
// constants, a generals service and the content's templates. Loads finish over later frames, so
// tests ask first, then step frames until the result is there.
class UtilsLoaders2Test : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        RegisterUIComponents();
        MailProbe::Register();
        consumabletest::Constants constants;
        constants.texts = {{1005, "{0}/{1}"}};
        // Dungeons 3, 4 and 7 are the multi-player ones.
        constants.intMaps[PlayerMgr::MultiDungeonMap] = {{3, 1}, {4, 1}, {5, 2}, {7, 1}};
        constants.Install();
        QXServices::Instance().Regist<IItemViewerGenerals>(generals_);
        // The loader serves only what is added to it. The generals' tip is left out here because
        // its template needs the card type that ItemTipTest registers first.
        for (int32_t id : {ItemData6::TemplateId, ResourceTemplateContrl::TemplateId,
                           ConsumableTemplateContrl::BarTemplate, Utils::ItemTip})
            loader->Add(id, consumabletest::ContentTemplate(id));
        mount_ = GameObject::Create("Mount");
        // The mount sits off the origin so that the way of attaching shows. An object that kept
        // its world position at the origin would end up at local (-5, -5), while the tests expect
        // (0, 0).
        mount_->transform().set_localPosition({5, 5, 0});
    }
    void TearDown() override {
        // The service registry is shared by the whole process, so the fake is taken out again
        // before the base fixture goes down.
        QXServices::Instance().Regist<IItemViewerGenerals>(nullptr);
        SceneFixture::TearDown();
    }
    Ref<Transform> Mount() { return Ref<Transform>(&mount_->transform()); }
    // Runs frames until the condition holds, but gives up at a limit and returns false, so a load
    // that never arrives fails the test instead of hanging it.
    static bool Step(const std::function<bool()>& until) {
        return ::qx::testing::StepUntil(until, 30, kFrame);
    }
    void OpenScreen() {
        Screens({{.id = kScreen}});
        Stack().LoadAsync(kScreen, nullptr, false, false);
        ASSERT_TRUE(Step([] { return Stack().TopSceneId() == kScreen; }));
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Loop::Step(kFrame);
    }
    template <class T>
    static std::vector<Ref<T>> Alive() {
        // The true includes inactive objects, so a leftover that is merely hidden still counts as
        // alive.
        return engine::FindObjectsOfType<T>(true);
    }

    testing::StateFakes state_;
    std::shared_ptr<FakeTipGenerals> generals_ = std::make_shared<FakeTipGenerals>();
    Ref<GameObject> mount_;
};

TEST_F(UtilsLoaders2Test, GridAndBarArriveUnderTheMountWithTheirCellScale) {
    bool loading = false;
    Ref<ResourceTemplateContrl> grid;
    Ref<ConsumableTemplateContrl> bar;
    // The flag is raised during the call, while the grid itself only comes in a later frame. A
    // caller can therefore test the flag to avoid asking twice.
    Utils::LoadAwards(Mount(), loading, [&](Ref<ResourceTemplateContrl> g) { grid = g; });
    EXPECT_TRUE(loading) << "set before the template arrives";
    EXPECT_FALSE(grid);
    Utils::LoadConsumable(Mount(), [&](Ref<ConsumableTemplateContrl> b) { bar = b; });
    ASSERT_TRUE(Step([&] { return grid && bar; }));
    EXPECT_FLOAT_EQ(grid->itemScale, 0.8f);
    EXPECT_FLOAT_EQ(bar->itemScale, 0.5f);
    for (Transform* t : {&grid->transform(), &bar->transform()}) {
        EXPECT_EQ(t->parent().Get(), &mount_->transform()) << "attached under the mount";
        EXPECT_EQ(t->localPosition().x, 0);
        EXPECT_EQ(t->localPosition().y, 0);
    }
}

TEST_F(UtilsLoaders2Test, AMountGoneOrAFailedLoadCallsNothing) {
    struct Case {
        const char* what;
        int32_t id;
        bool destroyMount;
    };
    // Each loader is tried against both ways a load can come to nothing: the mount disappears
    // while the load is under way, or the load itself fails.
    for (const Case& c : {Case{"grid, mount gone", ResourceTemplateContrl::TemplateId, true},
                          Case{"bar, mount gone", ConsumableTemplateContrl::BarTemplate, true},
                          Case{"grid, load fails", ResourceTemplateContrl::TemplateId, false},
                          Case{"bar, load fails", ConsumableTemplateContrl::BarTemplate, false}}) {
        SCOPED_TRACE(c.what);
        auto mount = GameObject::Create("Mount");
        Ref<Transform> at(&mount->transform());
        if (!c.destroyMount) loader->failing.insert(c.id);
        int calls = 0;
        bool loading = false;
        if (c.id == ResourceTemplateContrl::TemplateId)
            Utils::LoadAwards(at, loading, [&](Ref<ResourceTemplateContrl>) { ++calls; });
        else
            Utils::LoadConsumable(at, [&](Ref<ConsumableTemplateContrl>) { ++calls; });
        // The mount goes only after the request is made, so the loader has to check it again when
        // the template arrives. Checking at the time of the call would not be enough.
        if (c.destroyMount) engine::DestroyImmediate(Ref<engine::Object>(mount));
        // Nothing is expected to happen, so there is no condition to wait for. A few frames give a
        // pending load the time to finish and do harm if it could.
        Frames(5);
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(Alive<ResourceTemplateContrl>().empty());
        EXPECT_TRUE(Alive<ConsumableTemplateContrl>().empty());
        // Only LoadAwards takes the flag; the bar's loader has none, so its cases have nothing to
        // check here.
        if (c.id == ResourceTemplateContrl::TemplateId) {
            EXPECT_TRUE(loading) << "never reset";
        }
        loader->failing.clear();
        // A Ref to a destroyed object tests false, so the mount is not destroyed a second time in
        // the cases that already removed it.
        if (mount) engine::DestroyImmediate(Ref<engine::Object>(mount));
    }
}

TEST_F(UtilsLoaders2Test, AComponentLoadHandsOverTheObjectOrItsComponentWithItsId) {
    std::vector<std::string> calls;
    EXPECT_TRUE(Utils::LoadComponent<GameObject>(
        Utils::ItemTip, Mount(), [&](Ref<GameObject>) { calls.push_back("object"); },
        QXLResType::TemplateUIComponent,
        [&](int32_t id, Ref<GameObject> go) {
            calls.push_back("object " + std::to_string(id));
            EXPECT_EQ(go->transform().parent().Get(), &mount_->transform());
        }));
    Utils::LoadComponent<ItemDescription>(
        Utils::ItemTip, Mount(), [&](Ref<ItemDescription>) { calls.push_back("desc"); },
        QXLResType::TemplateUIComponent,
        [&](int32_t id, Ref<ItemDescription>) { calls.push_back("desc " + std::to_string(id)); });
    // Two loads with two callbacks each make four calls. Within a load the plain callback runs
    // before the one that also receives the id, and the loads are handed over in the order they
    // were asked for.
    ASSERT_TRUE(Step([&] { return calls.size() == 4; }));
    EXPECT_EQ(calls,
              (std::vector<std::string>{"object", "object 6000701", "desc", "desc 6000701"}));
}

TEST_F(UtilsLoaders2Test, AComponentLoadThatCannotBeHandedOverIsDestroyedAndOnlyFailureCalled) {
    struct Case {
        const char* what;
        bool destroyMount, fail, wrongType;
    };
    for (const Case& c :
         {Case{"mount gone", true, false, false}, Case{"load fails", false, true, false},
          Case{"no such component", false, false, true}}) {
        SCOPED_TRACE(c.what);
        auto mount = GameObject::Create("Mount");
        if (c.fail) loader->failing.insert(Utils::ItemTip);
        int calls = 0, failures = 0;
        // The generic parameters let one counter serve as both callbacks, the one with the
        // component alone and the one with the id in front.
        auto count = [&](auto&&...) { ++calls; };
        auto failed = [&] { ++failures; };
        if (c.wrongType)
            Utils::LoadComponent<ItemGeneralDescription>(
                Utils::ItemTip, Ref<Transform>(&mount->transform()), count,
                QXLResType::TemplateUIComponent, count, failed);
        else
            Utils::LoadComponent<ItemDescription>(Utils::ItemTip,
                                                  Ref<Transform>(&mount->transform()), count,
                                                  QXLResType::TemplateUIComponent, count, failed);
        if (c.destroyMount) engine::DestroyImmediate(Ref<engine::Object>(mount));
        Frames(5);
        EXPECT_EQ(calls, 0);
        // Exactly one failure call for each cause, and no success call beside it. A caller can
        // rely on getting one outcome.
        EXPECT_EQ(failures, 1);
        // In the wrong type case the object did arrive with its ItemDescription, so an empty
        // search shows that it was destroyed and not left under the mount.
        EXPECT_TRUE(Alive<ItemDescription>().empty());
        loader->failing.clear();
        if (mount) engine::DestroyImmediate(Ref<engine::Object>(mount));
    }
}

// Serves a texture for every id of one folder at once, and notes what was asked for.
class TextureLoader final : public IQXL {
  public:
    std::vector<std::pair<int32_t, QXLResType>> requests;
    Ref<engine::Texture2D> texture = engine::Texture2D::Create(4, 4);
    QXLResType folder = QXLResType::TextureRoleHalfImage;
    Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType type, engine::Vector3,
                             engine::Quaternion, Transform*, Ref<engine::Object>, OnLoaded onLoaded,
                             int32_t, bool, bool) override {
        // The request is noted before the answer, so failed requests are in the list too.
        requests.emplace_back(id, type);
        // The callback runs inside Load, so the test can check the widget right after the call
        // without stepping a frame. Any folder but the chosen one is answered with no object and
        // the error flag set.
        if (type == folder)
            InvokeGuarded(onLoaded, Ref<engine::Object>(texture), false);
        else
            InvokeGuarded(onLoaded, Ref<engine::Object>{}, true);
        return {};
    }
};

TEST_F(UtilsLoaders2Test, TheLoadedTextureIsShownAndAFailedOneChangesNothing) {
    auto textures = std::make_shared<TextureLoader>();
    // Takes the place of the fixture's loader, which answers over frames and serves templates.
    QXLoader::Loader() = textures;
    auto widget = GameObject::Create("Icon")->AddComponent<widgets::Texture>();
    Utils::SetTextrueIcon(31, widget, QXLResType::TextureRoleHalfImage);
    EXPECT_EQ(widget->mainTexture(), textures->texture);
    auto shown = widget->mainTexture();
    // The folder, not the id, makes this request fail, as the loader serves only the half images.
    Utils::SetTextrueIcon(32, widget, QXLResType::TemplateUIComponent);
    EXPECT_EQ(widget->mainTexture(), shown) << "an error leaves the texture";
    EXPECT_EQ(textures->requests,
              (std::vector<std::pair<int32_t, QXLResType>>{{31, QXLResType::TextureRoleHalfImage},
                                                           {32, QXLResType::TemplateUIComponent}}));
}

// A screen whose element table holds its title at element 7, placed off the screen's origin.
std::string TitledScreen() {
    // The table lists element 7 alone and points it at the Title child. Asking for any other
    // element, such as 99, therefore finds nothing in it.
    return R"({"name": "Screen", "layer": 5, "components": [
    {"type": "ProbeScreen", "id": "screen"},
    {"type": "QXRefData", "fields": {"elements": [
      {"id": 7, "elementType": 200, "uObj": {"$ref": "title"}}]}}],
  "children": [
    {"name": "Camera", "layer": 5, "components": [{"type": "Camera"}, {"type": "UICamera"}]},
    {"name": "Title", "position": [30, 40, 0],
     "components": [{"type": "Widget", "id": "title"}]}
  ]})";
}

// Makes a cell that shows one item named Iron. The goods type decides what the id means: with the
// default 1 it is the item itself, while with type 8 the cell also yields a general's id derived
// from it.
Ref<ItemData6> Cell(int32_t itemId, int8_t goodsType = 1) {
    auto cell = consumabletest::MakeCell();
    auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
    detail->set_ItemId(itemId);
    detail->set_SingleGoodsType(goodsType);
    detail->set_GoodsName("Iron");
    cell->SetResponse(detail);
    return cell;
}

// Prepares a screen with a title element and both tip templates, but leaves opening it to the
// tests. They can thus add generals first, or call ShowItemTip while no screen is open.
class ItemTipTest : public UtilsLoaders2Test {
  protected:
    void SetUp() override {
        UtilsLoaders2Test::SetUp();
        // The generals' tip holds the roster's icon card, which the generals feature serves.
        uitest::TestGeneralCard::Register();
        loader->Add(Utils::ItemGeneralTip, consumabletest::ContentTemplate(Utils::ItemGeneralTip));
        rows.push_back(MakeRow({.id = kScreen}));
        WriteRows();
        loader->Add(kScreen, TitledScreen());
    }
    void Open() {
        Stack().LoadAsync(kScreen, nullptr, false, false);
        ASSERT_TRUE(Step([] { return Stack().TopSceneId() == kScreen; }));
    }
    Ref<Transform> ScreenRoot() { return Stack().TopScene()->GetTransform(0); }
    // A search by type also returns components of derived types. The comparison of exact types
    // keeps a more special tip from being taken for the plain one.
    template <class T>
    Ref<T> Tip() {
        for (auto& d : Alive<T>())
            if (typeid(*d.Get()) == typeid(T)) return d;
        return {};
    }
};

TEST_F(ItemTipTest, APlainTipGoesUnderTheElementOrTheRootInFrontOfTheScreen) {
    Open();
    auto title = Stack().TopScene()->GetTransform(kTitle);
    ASSERT_TRUE(title);
    struct Case {
        int32_t node;
        Transform* parent;
    };
    // Element 7 exists, so the tip goes under the title. Node 0 means the screen's root, and 99 is
    // in no table entry, so it falls back to the root as well.
    for (const Case& c :
         {Case{kTitle, title.Get()}, Case{0, ScreenRoot().Get()}, Case{99, ScreenRoot().Get()}}) {
        SCOPED_TRACE(c.node);
        auto cell = Cell(700);
        Utils::ShowItemTip(cell.Get(), c.node);
        ASSERT_TRUE(Step([&] { return static_cast<bool>(Tip<ItemDescription>()); }));
        auto tip = Tip<ItemDescription>();
        EXPECT_EQ(tip->transform().parent().Get(), c.parent);
        EXPECT_FLOAT_EQ(tip->transform().localPosition().z, Utils::ItemTipDepth);
        // The tip takes on the layer of the object it hangs under.
        EXPECT_EQ(tip->gameObject().layer(), c.parent->gameObject().layer());
        EXPECT_FALSE(Tip<ItemGeneralDescription>());
        // The tip must be gone before the next case, or the wait there would end at once on this
        // old one and check it against the wrong parent.
        engine::DestroyImmediate(Ref<engine::Object>(&tip->gameObject()));
        engine::DestroyImmediate(Ref<engine::Object>(&cell->gameObject()));
    }
    // With no general recruited no item is needed by anyone, so the generals' tip is not even
    // requested.
    EXPECT_EQ(loader->Count(Utils::ItemGeneralTip), 0);
}

TEST_F(ItemTipTest, AnItemTwoGeneralsNeedOpensTheGeneralsTip) {
    // Generals 1 and 2 need item 700 and general 3 needs 800, so the third one shows whether the
    // tip filters by the tapped item.
    generals_->Add(1, 700);
    generals_->Add(2, 700);
    generals_->Add(3, 800);
    Open();
    auto cell = Cell(700);
    // The title is passed as the node, yet the generals' tip is expected under the root: it
    // ignores the node that a plain tip would follow.
    Utils::ShowItemTip(cell.Get(), kTitle);
    ASSERT_TRUE(Step([&] { return static_cast<bool>(Tip<ItemGeneralDescription>()); }));
    auto tip = Tip<ItemGeneralDescription>();
    EXPECT_EQ(tip->transform().parent().Get(), ScreenRoot().Get()) << "always the screen's root";
    EXPECT_FLOAT_EQ(tip->transform().localPosition().z, Utils::ItemTipDepth);
    EXPECT_EQ(loader->Count(Utils::ItemTip), 0);
    EXPECT_TRUE(generals_->opened.empty());

    // The tip names the item and shows a card for each of the two generals, with what the player
    // owns of the item against what the weapon needs.
    Frames(5);
    auto table = tip->RefData();
    EXPECT_EQ(QXRefDataExtension::GetText(*table, ItemDescription::kName), "Iron");
    std::vector<int32_t> shown;
    std::vector<std::string> counts;
    // Every card position must hold a card, and those beyond the matching generals are switched
    // off. Here two stay active, for generals 1 and 2.
    for (int i = 0; i < ItemGeneralDescription::kCardCount; ++i) {
        auto card = table->GetEngineElementSceneObject(ItemGeneralDescription::kFirstCard + i);
        ASSERT_TRUE(card) << "card " << i << " was never made";
        if (!card->activeInHierarchy()) continue;
        shown.push_back(card->GetComponent<uitest::TestGeneralCard>()->generalId);
        auto holder = card->GetComponent<QXRefData>()->GetEngineElementTransform(
            ItemGeneralDescription::kCardCountHolder);
        ASSERT_TRUE(holder);
        counts.push_back(holder->gameObject().GetComponentInChildren<widgets::Label>(true)->text());
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{1, 2}));
    // The player owns none of item 700 and the fake's slots need 3 each, which gives "0/3" on both
    // cards.
    EXPECT_EQ(counts, (std::vector<std::string>{"0/3", "0/3"}));

    // Its cross closes it.
    for (auto& t : tip->gameObject().GetComponentsInChildren<QXUIEventTrigger>(true))
        if (t->gameObject().name() == "CloseButton") t->_onClick();
    // The tip need not vanish within the click itself, so the check allows some frames for it.
    EXPECT_TRUE(Step([&] { return !Tip<ItemGeneralDescription>(); })) << "the cross closes nothing";
}

// Gold, grain or another award that names no item (id 0) is needed by no general, even where a
// general's slot holds a weapon that names no item either: its plain tip opens.
TEST_F(ItemTipTest, AnAwardThatIsNoItemOpensThePlainTip) {
    generals_->Add(1, 0);
    Open();
    auto cell = Cell(0);
    Utils::ShowItemTip(cell.Get(), 0);
    ASSERT_TRUE(Step([&] { return static_cast<bool>(Tip<ItemDescription>()); }));
    EXPECT_FALSE(Tip<ItemGeneralDescription>());
    EXPECT_EQ(loader->Count(Utils::ItemGeneralTip), 0);
}

TEST_F(ItemTipTest, OneOfThePlayersGeneralsOpensHisScreenInstead) {
    // The cell turns item 5 of goods type 8 into this general's id by adding the same offset,
    // which the assertion below confirms before the tap is tried.
    const int32_t general = 5 + ItemViewer::SoulGeneralOffset;
    // Marks the general as owned by the player. Recruiting him in the fake as well lets the lookup
    // by id find a response to open the screen with.
    state_.generals->owned[general][0] = 1;
    generals_->Add(general, std::nullopt);
    Open();
    auto cell = Cell(5, 8);
    ASSERT_EQ(cell->GeneralId(), general);
    Utils::ShowItemTip(cell.Get(), 0);
    // The screen is asked for within the call, with no frame in between. The frames after it only
    // give a wrongly requested tip time to appear in the loader's counts.
    EXPECT_EQ(generals_->opened, (std::vector<int32_t>{general}));
    Frames(3);
    EXPECT_EQ(loader->Count(Utils::ItemTip) + loader->Count(Utils::ItemGeneralTip), 0);
}

TEST_F(ItemTipTest, NoCellOrNoScreenShowsNothing) {
    auto cell = Cell(700);
    // The first call has a cell but no screen on the stack, the second a screen but a null cell.
    // Both must return without requesting a template.
    Utils::ShowItemTip(cell.Get(), 0);
    Open();
    Utils::ShowItemTip(nullptr, 0);
    Frames(3);
    EXPECT_EQ(loader->Count(Utils::ItemTip) + loader->Count(Utils::ItemGeneralTip), 0);
}

TEST_F(ItemTipTest, TheGridsCellsReachTheTipsThroughTheService) {
    Utils::RegisterItemTips();
    Open();
    auto cell = Cell(700);
    // Cells reach the tips through this interface and not through Utils directly, and pass
    // themselves by reference.
    auto tips = QXServices::Instance().GetService<IItemTips>();
    ASSERT_TRUE(tips);
    tips->ShowItemTip(*cell, 0);
    EXPECT_TRUE(Step([&] { return static_cast<bool>(Tip<ItemDescription>()); }));
    // The fixture's TearDown removes only the generals service, so this registration has to be
    // undone here.
    QXServices::Instance().Regist<IItemTips>(nullptr);
}

TEST_F(UtilsLoaders2Test, TheMailScreenOpensAddressedToThePlayer) {
    rows.push_back(MakeRow({.id = Utils::EmailWriteScene}));
    WriteRows();
    // The screen's template carries the probe, so the code under test finds an IEmailWriteView on
    // it and can address the mail.
    loader->Add(Utils::EmailWriteScene, ScreenJson("MailProbe"));
    Utils::OpenWriteEmaliView("Ada", 7001);
    ASSERT_TRUE(Step([] { return Stack().TopSceneId() == Utils::EmailWriteScene; }));
    auto mail = Stack().Get<MailProbe>(Utils::EmailWriteScene);
    ASSERT_TRUE(mail);
    // Checked as soon as the screen is on top, so Init must have been called by then.
    EXPECT_EQ(mail->name, "Ada");
    EXPECT_EQ(mail->userId, 7001);
}

// Sets up a view with a previous and a next button in its element table, and feeds the player's
// dungeon progress through PlayerMgr. CheckPassMultipleDungeonCity compares that progress with the
// map of multi-player dungeons from the constants.
class DungeonButtonsTest : public UtilsLoaders2Test {
  protected:
    static constexpr int kPrev = 3, kNext = 4;
    void SetUp() override {
        UtilsLoaders2Test::SetUp();
        feed::UseContentResponseTypes();
        // PlayerMgr is a single shared instance, so it is cleared both before and after each test
        // to keep progress from carrying over.
        PlayerMgr::Instance().Clear(false);
        QXServices::Instance().Regist<IConstData>(ConstDict::InstancePtr());
        view_ = GameObject::Create("View");
        table_ = view_->AddComponent<QXRefData>();
        for (int id : {kPrev, kNext}) {
            auto button = GameObject::Create("Button");
            button->transform().SetParent(&view_->transform(), false);
            buttons_[id] = button->AddComponent<QXUIEventTrigger>();
            table_->AddItem<engine::GameObject>(id, Ref<Transform>(&button->transform()));
        }
    }
    void TearDown() override {
        PlayerMgr::Instance().Clear(false);
        QXServices::Instance().Regist<IConstData>(nullptr);
        UtilsLoaders2Test::TearDown();
    }
    // Sends the progress the way the game receives it: an attribute update is put through the
    // feed's decoding and then handed to PlayerMgr. Each call overwrites the earlier value, so
    // progress can also go down between cases.
    void Progress(int32_t dungeon) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>();
        r->set_Attribute_id(Utils::DungeonIdAttribute);
        r->set_Attribute_value(dungeon);
        auto decoded = feed::Decode(37, *r);
        ASSERT_TRUE(decoded);
        PlayerMgr::Instance().Update(decoded);
    }
    bool Shown(int id) { return buttons_[id]->gameObject().activeSelf(); }
    QXUITriggerState State(int id) { return buttons_[id]->State(); }

    Ref<GameObject> view_;
    Ref<QXRefData> table_;
    std::map<int, Ref<QXUIEventTrigger>> buttons_;
};

TEST_F(DungeonButtonsTest, ButtonsFollowTheNextMultiDungeonWithinTheProgress) {
    using S = QXUITriggerState;
    struct Case {
        int32_t progress, dungeon;
        bool prev, next;
    };
    // The multi-player dungeons are 3, 4 and 7; 5 is in the map with another value and is skipped.
    // From 4 at progress 6, previous finds 3, but next would be 7, which is beyond 6. At progress
    // 9 the same step to 7 is allowed. From 1 at progress 2, the next is 3 and still out of reach.
    for (const Case& c :
         {Case{6, 1, false, true}, Case{6, 3, false, true}, Case{6, 4, true, false},
          Case{2, 1, false, false}, Case{0, 1, false, false}, Case{9, 4, true, true}}) {
        SCOPED_TRACE(std::to_string(c.progress) + " " + std::to_string(c.dungeon));
        Progress(c.progress);
        Utils::CheckPassMultipleDungeonCity(table_.Get(), c.dungeon, kPrev, kNext);
        EXPECT_EQ(Shown(kPrev), c.prev);
        // A button without a target is both hidden and put in the disabled state, and one with a
        // target gets both back. The cases share the buttons, so each call has to set the two in
        // full.
        EXPECT_EQ(State(kPrev), c.prev ? S::Normal : S::ShowButDisable);
        EXPECT_EQ(Shown(kNext), c.next);
        EXPECT_EQ(State(kNext), c.next ? S::Normal : S::ShowButDisable);
    }
    // Missing buttons are passed over.
    Utils::CheckPassMultipleDungeonCity(table_.Get(), 3, 90, 91);
    // A null table is accepted too and changes nothing.
    Utils::CheckPassMultipleDungeonCity(nullptr, 3, kPrev, kNext);
}

}  // namespace
}  // namespace qx
