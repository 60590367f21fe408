// The general-soul page's components served from the general screens: the skill-upgrade tip and
// the consume panel found through their interfaces, the panel's order, reuse, choice and costs,
// and the general rows' soul skills.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "features/generals/pages/GeneralAbilityPage.h"
#include "features/generals/pages/GeneralConsumePanel.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameEventManager.h"
#include "protocol/NewGeneralRequest.h"
#include "protocol/QX8_GeneralListResponse.h"
#include "protocol/QX8_GeneralSoulResponse.h"
#include "protocol/QX8_GeneralSoulSkillResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "thrift/Protocol.h"
#include "ui/framework/BagStateService.h"
#include "ui/framework/GeneralSoulSeams.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "webdisplay/ScreenCheck.h"
#include "webdisplay/ViewModel.h"
#include "widgets/Markup.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;

// Skill i gets id 100 + i, level i + 1 and unlock level 2 * i, so three skills unlock at 0, 2 and
// 4. With zero skills the list is empty but still set, which is a different case from a soul
// without a list.
std::shared_ptr<msg::QX8_GeneralSoulResponse> Soul(int32_t general, int32_t level, int skills) {
    auto soul = std::make_shared<msg::QX8_GeneralSoulResponse>();
    soul->set_General_id(general);
    soul->set_Soul_level(level);
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralSoulSkillResponse>>>();
    for (int i = 0; i < skills; ++i) {
        auto s = std::make_shared<msg::QX8_GeneralSoulSkillResponse>();
        s->set_Skill_id(100 + i);
        s->set_Skill_level(i + 1);
        s->set_Name("Skill " + std::to_string(i));
        s->set_UnlockLevel(i * 2);
        list->push_back(s);
    }
    soul->set_SkillList(list);
    return soul;
}

// Item i gets id 20001 + i, count i + 1 and the name "Item i", so two items are 1 of 20001 and 2
// of 20002. Passing nullopt as help leaves the field unset instead of setting it empty, which is
// how a test makes an answer that carries no help text.
std::shared_ptr<msg::SoulFullView> View(std::vector<std::string> descs, int items,
                                        std::optional<std::string> help) {
    auto v = std::make_shared<msg::SoulFullView>();
    if (help) v->set_HaveDesc(*help);
    v->set_GeneralsSoulDesc(std::make_shared<std::vector<std::string>>(std::move(descs)));
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
    for (int i = 0; i < items; ++i) {
        auto r = std::make_shared<msg::QX8_ResourceResponse>();
        r->set_Type(0);
        r->set_Resource_id(20001 + i);
        r->set_Num(i + 1);
        r->set_Resource("Item " + std::to_string(i));
        list->push_back(r);
    }
    v->set_ItemList(list);
    return v;
}

// Every test here loads its components by template id under one root object, so the templates must
// be in the loader and the bag service registered before the first Load. TearDown undoes this in
// the opposite direction and leaves the base fixture for last.
class GeneralConsumePanelTest : public GeneralsFixture {
  protected:
    engine::Ref<engine::GameObject> root;

    void SetUp() override {
        GeneralsFixture::SetUp();
        // Load asks by id, so the content templates are handed to the loader before any test body
        // runs.
        for (int32_t id : {ISoulSkillUpgradeTip::TemplateId, IGeneralSoulConsumePanel::TemplateId,
                           ConsumableTemplateContrl::BarTemplate,
                           ConsumableTemplateContrl::DefaultCellTemplate, ItemData6::TemplateId})
            loader->Add(id, uitest::ContentTemplate(id));
        root = engine::GameObject::Create("Root");
        ui::RegisterBagStateService();
    }
    void TearDown() override {
        // The service registry is a singleton that outlives the test, so the entry made in SetUp
        // is replaced with null to keep it from reaching the next one.
        QXServices::Instance().Regist<IUIBagState>(nullptr);
        if (root) engine::Destroy(engine::Ref<engine::Object>(root));
        GeneralsFixture::TearDown();
    }
    template <class T>
    engine::Ref<T> Load(int32_t id) {
        engine::Ref<T> got;
        // The callback writes into a local by reference, so it has to run within the four frames
        // below. If it has not, the result stays null, and the callers assert on that.
        Utils::LoadComponent<T>(id, engine::Ref<engine::Transform>(&root->transform()),
                                [&got](engine::Ref<T> t) { got = t; });
        Frames(4);
        return got;
    }
    // The mirror's generals with these fight capacities, each with a soul of `skills` skills.
    static void Roster(const std::vector<std::pair<int32_t, int64_t>>& generals, int skills = 3) {
        // The mirror is filled before the souls are attached, because each soul is set on the
        // record that GetGeneralResponse finds by id, and that result is used without a null
        // check. Every soul has level 3.
        std::vector<GeneralShape> shapes;
        for (auto [id, fight] : generals) shapes.push_back({.id = id, .fight = fight});
        Mirror(shapes);
        for (auto [id, fight] : generals)
            GeneralMgr::Instance().GetGeneralResponse(id)->set_GeneralSoulResponse(
                Soul(id, 3, skills));
    }
    engine::Ref<GeneralConsumePanel> OpenPanel() {
        // The panel is requested through its interface, as the screens do, and then cast to the
        // concrete class so tests can read its rows. A component of another type, or none, comes
        // out as null.
        auto served = Load<IGeneralSoulConsumePanel>(IGeneralSoulConsumePanel::TemplateId);
        return engine::Ref<GeneralConsumePanel>(dynamic_cast<GeneralConsumePanel*>(served.Get()));
    }
    // Reads the rows in panel order and skips those that are null, hidden or without a general.
    // Rows kept for reuse but hidden therefore do not count, and the result is what a player would
    // see from top to bottom.
    static std::vector<int32_t> RowGenerals(GeneralConsumePanel& panel) {
        std::vector<int32_t> ids;
        for (auto& row : panel.miniItems)
            if (row && row->gameObject().activeSelf() && row->General())
                ids.push_back(row->General()->get_General_id());
        return ids;
    }
};

// The panel lists the generals' soul skills by their pictures: each one the dev world sends is a
// picture the content has, so no row shows an empty icon.
TEST(GeneralConsumeWorld, TheCaptainsSoulSkillsNamePicturesOfTheContent) {
    // This test needs no fixture: it serializes a list request, passes it straight to the dev
    // world and decodes the answer.
    devserver::GeneralsWorld world;
    msg::NewGeneralRequest request(devserver::GeneralsWorld::kList);
    request.set_Id(0);
    request.set_General_id(0);
    request.set_Page(0);
    ParsedRequest parsed;
    parsed.type = devserver::GeneralsWorld::kGeneralRequest;
    parsed.body = thrift::Serialize(request);
    std::vector<std::pair<int16_t, std::string>> got;
    ASSERT_TRUE(world.OnRequest(devserver::LoginRoad::kCaptainRole, parsed,
                                [&got](const auto& records) { got = records; }));
    // The records are read right after OnRequest, so the world must answer within the call. The
    // second half of the pair holds the serialized body that is decoded below.
    ASSERT_EQ(got.size(), 1u);
    msg::QX8_GeneralListResponse list;
    thrift::Deserialize(list, got[0].second.data(), got[0].second.size());
    ASSERT_TRUE(list.get_GeneralList());
    // For example, type 2 with id 345 gives 200000000000000345. A signed 64-bit value has room for
    // types up to 92 in this scheme.
    constexpr int64_t kResourceBase = 100000000000000000LL;  // a bundle's name: type x base + id
    const auto abs = std::filesystem::path(QX_CONTENT_DIR) / "StreamingAssets" / "abs";
    size_t skills = 0;
    for (const auto& general : *list.get_GeneralList()) {
        const auto& soul = general ? general->get_GeneralSoulResponse() : nullptr;
        if (!soul || !soul->get_SkillList()) continue;
        for (const auto& skill : *soul->get_SkillList()) {
            ++skills;
            SCOPED_TRACE(skill->get_Name().value_or(""));
            // An id of zero would build a name out of the type alone, so the test stops here
            // before looking for a file.
            ASSERT_GT(skill->get_Image_id(), 0);
            EXPECT_TRUE(std::filesystem::exists(
                abs /
                (std::to_string(static_cast<int64_t>(QXLResType::TextureUIImage) * kResourceBase +
                                skill->get_Image_id()) +
                 ".bytes")));
        }
    }
    // Generals without a soul or a skill list are skipped above, so without this count an answer
    // with no skills at all would pass.
    EXPECT_GT(skills, 0u);
}

TEST_F(GeneralConsumePanelTest, TheSoulPagesComponentsAreFoundByTheirInterfaces) {
    auto tip = Load<ISoulSkillUpgradeTip>(ISoulSkillUpgradeTip::TemplateId);
    ASSERT_TRUE(tip);
    auto* concrete = dynamic_cast<QX8GeneralUpgradeSkillTip*>(tip.Get());
    ASSERT_NE(concrete, nullptr);
    auto skill = std::make_shared<msg::QX8_GeneralSoulSkillResponse>();
    skill->set_Skill_id(7);
    skill->set_Skill_level(2);
    skill->set_Name("Iron Will");
    // The required level of 1 lies below the 4 passed to SetSoulSkill, which is why the level
    // condition is expected to hold.
    skill->set_RequiredLevel(1);
    int upgrades = 0;
    tip->SetSoulSkill(skill, 4, [&upgrades] { ++upgrades; });
    // This compares pointers: the tip must keep the very object it was given, not a copy with
    // equal fields.
    EXPECT_EQ(concrete->mSoulrSKillData, skill);
    EXPECT_TRUE(concrete->lvCondition);
    ASSERT_TRUE(concrete->mUpgradeAction);
    concrete->mUpgradeAction();
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(Ext::GetText(*concrete->RefData(), QX8GeneralUpgradeSkillTip::kName), "Iron Will");

    EXPECT_TRUE(OpenPanel());
    // The ability page's view tip keeps an id of its own.
    EXPECT_NE(QX8GeneralAbilityPage::ViewTipTemplate, IGeneralSoulConsumePanel::TemplateId);
}

TEST_F(GeneralConsumePanelTest, InitListsTheStrongestFirstOneRowAFrameAndReusesRowsLater) {
    // The strengths 300, 900 and 500 make the expected order 1002, 1003, 1001. That differs from
    // both the id order and the order given here, so an unsorted list cannot pass.
    Roster({{1001, 300}, {1002, 900}, {1003, 500}});
    auto panel = OpenPanel();
    ASSERT_TRUE(panel);
    panel->Init(View({"Feeds the soul.", "Needs [b]souls[/b]."}, 2, "What souls do"));
    // No frame may run between Init and these two checks, since they look at the panel while its
    // rows are still being made. The six frames after them are enough for three rows.
    EXPECT_TRUE(panel->Instancing());
    EXPECT_LT(panel->miniItems.size(), 3u) << "the rows come one a frame";
    Frames(6);
    EXPECT_FALSE(panel->Instancing());
    EXPECT_EQ(RowGenerals(*panel), (std::vector<int32_t>{1002, 1003, 1001}));
    EXPECT_EQ(panel->helpText, "What souls do");
    ASSERT_EQ(panel->items.size(), 2u);
    EXPECT_EQ(Ext::GetText(*panel->items[1]->RefData(), GeneralConsumeDescItem::kText),
              "Needs [b]souls[/b].")
        << "the server's text keeps its markup";
    ASSERT_EQ(panel->costs.size(), 2u);
    EXPECT_EQ(Ext::GetText(*panel->costs[1]->RefData(), 1), "Item 1");

    // A later answer: the rows are bound again at once, no routine; fewer entries hide the rest.
    const auto rows = panel->miniItems;
    // Raising 1001 from 300 to 1000 puts it above 900 and 500, so the second Init has to sort
    // again and move it from last to first.
    GeneralMgr::Instance().GetGeneralResponse(1001)->set_General_fighting_capacity_long(1000);
    panel->Init(View({"Only one."}, 1, std::nullopt));
    // Checked without running a frame, so the rebinding must be finished inside Init itself.
    EXPECT_FALSE(panel->Instancing());
    // Compares the row references themselves, so rows destroyed and made anew would fail even if
    // their number were the same.
    EXPECT_EQ(panel->miniItems, rows);
    EXPECT_EQ(RowGenerals(*panel), (std::vector<int32_t>{1001, 1002, 1003}));
    EXPECT_EQ(panel->helpText, "What souls do") << "an answer without help keeps the last";
    EXPECT_TRUE(panel->items[0]->gameObject().activeSelf());
    // The second answer has one description and one cost where the first had two. The second
    // entries are still reachable by index, only inactive.
    EXPECT_FALSE(panel->items[1]->gameObject().activeSelf());
    EXPECT_FALSE(panel->costs[1]->gameObject().activeSelf());
}

TEST_F(GeneralConsumePanelTest, ChoosingAGeneralClosesThePanelBeforeTheScreenSwitches) {
    Roster({{1001, 300}, {1002, 900}});
    auto panel = OpenPanel();
    ASSERT_TRUE(panel);
    panel->Init(View({}, 0, std::nullopt));
    Frames(8);
    ASSERT_EQ(panel->miniItems.size(), 2u);
    std::vector<int32_t> chosen;
    bool closingWhenChosen = false;
    auto owner = std::make_shared<int>(0);
    GameEventHandler h(owner, [&](const InputPtr& in) -> OutPtr {
        chosen.push_back(in->GetParam<GeneralPtr>(0)->get_General_id());
        // The closing state is sampled inside the handler because a check after OnFunction returns
        // could not tell which came first.
        closingWhenChosen = panel->Closing();
        return nullptr;
    });
    GameEventManager::Instance().Register(GameEventConst::GENERAL_SOUL_CHANGE, h);
    // With strengths 300 and 900 the stronger 1002 takes row 0, so row 1 belongs to 1001, the id
    // expected below.
    auto second = panel->miniItems[1];
    ASSERT_TRUE(second->Poto);
    second->OnFunction(1);  // not the choose key
    EXPECT_TRUE(chosen.empty());
    second->OnFunction(GeneralSoulMiniItem::kChooseKey);
    EXPECT_EQ(chosen, (std::vector<int32_t>{1001}));
    EXPECT_TRUE(closingWhenChosen);
    Frames(30);
    EXPECT_FALSE(panel->gameObject().activeSelf()) << "hidden, kept for the next opening";
    // The row objects outlive the closing and only their cards are given up, so the reopened panel
    // has to fetch cards again for the same rows.
    for (auto& row : panel->miniItems) EXPECT_FALSE(row->Poto) << "cards back to their pool";
    // The handler captures locals of this test by reference, so it must be gone before they are.
    GameEventManager::Instance().UnRegister(GameEventConst::GENERAL_SOUL_CHANGE, h);

    // The hidden panel is shown again before Init binds it, and the same instance is used with no
    // second load.
    panel->Show();
    panel->Init(View({}, 0, std::nullopt));
    Frames(6);
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_EQ(RowGenerals(*panel), (std::vector<int32_t>{1002, 1001}));
    for (auto& row : panel->miniItems) EXPECT_TRUE(row->Poto) << "a new card on reopening";
}

TEST_F(GeneralConsumePanelTest, AGeneralRowShowsItsSoulSkillsAndHoldsOneCard) {
    // Seven skills is the largest number used in this test, so the later cases never need more
    // skill rows than the first Init made.
    Roster({{1001, 300}}, 7);
    auto panel = OpenPanel();
    ASSERT_TRUE(panel);
    panel->Init(View({}, 0, std::nullopt));
    Frames(6);
    ASSERT_EQ(panel->miniItems.size(), 1u);
    auto row = panel->miniItems[0];
    auto visible = [&row] {
        int n = 0;
        for (auto& s : row->spiritSkillItems) n += s && s->gameObject().activeSelf();
        return n;
    };
    EXPECT_EQ(visible(), 7);
    // Kept as a copy, so that later checks compare against the first card even if the row were to
    // replace its own.
    const auto card = row->Poto;
    ASSERT_TRUE(card);
    // Soul level 3: unlock levels 0 and 2 are open, 4 is not.
    auto locked = [&row](size_t i) {
        return Ext::GetVisiable(*row->spiritSkillItems[i]->RefData(), GeneralSoulSkillRow::kLocked);
    };
    EXPECT_FALSE(locked(1));
    EXPECT_TRUE(locked(2));

    struct Case {
        int skills;
        int shown;
    } cases[] = {{5, 5}, {7, 7}, {2, 2}};
    // The counts go from 7 to 5, back to 7 and then to 2, so rows are hidden, shown again and
    // hidden once more while their number stays 7.
    for (const auto& c : cases) {
        // The soul is swapped on the shared record and the row is bound directly, without going
        // through the panel's Init.
        GeneralMgr::Instance().GetGeneralResponse(1001)->set_GeneralSoulResponse(
            Soul(1001, 3, c.skills));
        row->Init(GeneralMgr::Instance().GetGeneralResponse(1001));
        Frames(3);
        EXPECT_EQ(visible(), c.shown) << c.skills;
        EXPECT_EQ(row->spiritSkillItems.size(), 7u) << "rows are made once and hidden";
        EXPECT_EQ(row->Poto, card) << "one card a row, whatever the Init count";
    }
    // No soul, no skills: the row stays as it was.
    auto bare = General({.id = 1001});
    row->Init(bare);
    // The last case left 1001 with two skills, so a size of 2 shows that the row still holds the
    // earlier general and not the bare one. Changing the last case changes this number.
    EXPECT_EQ(row->General()->get_GeneralSoulResponse()->get_SkillList()->size(), 2u);
    row->Recycle();
    EXPECT_FALSE(row->Poto);
}

// The soul page mounts the panel deep in the detail screen: at every screen width its shade is an
// opaque fill over the whole screen, and every widget of the screen behind, a star glow of a
// higher depth too, draws under it. The shade was a stretched round dot that left the corners and
// edges bare, so the tabs and the close beside the panel read at full strength.
TEST_F(GeneralConsumePanelTest, ThePanelHidesTheWholeDetailScreenBehindItAtEveryWidth) {
    std::ifstream in(std::filesystem::path(QX_CONTENT_SOURCE_DIR) / "art" / "atlases" / "ui.json");
    // With exceptions turned off, a missing or malformed file gives a discarded value, which is
    // not an object, so the assertion below reports it.
    const auto atlas = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(atlas.is_object() && atlas.contains("sprites"));
    auto opaqueFill = [&](const std::string& sprite) {
        for (const auto& entry : atlas["sprites"])
            if (entry.value("name", "") == sprite)
                return entry.value("look", "") == "fill" && entry.value("colour", "").size() == 9 &&
                       entry.value("colour", "").substr(7) == "ff";
        return false;
    };
    Roster({{1001, 300}, {1002, 900}});
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // The size is set before the screen opens, so the screen and the panel are both built at
        // the width under test.
        engine::Screen::SetResolution(width, height);
        auto screen = OpenDetailOn(1001);
        ASSERT_TRUE(screen);
        auto& table = *screen->RefData();
        auto mount = table.GetEngineElementTransform(14);
        ASSERT_TRUE(mount);
        mount->gameObject().SetActive(true);
        // This 1001 is an id in the screen's element table, unrelated to general 1001. The glow is
        // switched on so that a widget of higher depth takes part in the comparison.
        if (auto glow = table.GetEngineElementSceneObject(1001)) glow->SetActive(true);
        engine::Ref<IGeneralSoulConsumePanel> served;
        Utils::LoadComponent<IGeneralSoulConsumePanel>(
            IGeneralSoulConsumePanel::TemplateId, mount,
            [&served](engine::Ref<IGeneralSoulConsumePanel> p) { served = p; });
        Frames(4);
        ASSERT_TRUE(served);
        served->Init(View({"Feeding souls raises the soul level."}, 1, std::nullopt));
        Frames(10);
        auto* panel = dynamic_cast<GeneralConsumePanel*>(served.Get());
        ASSERT_TRUE(panel);

        const auto view = webdisplay::CaptureView();
        const auto order = webdisplay::DrawOrder(view);
        // Finds a captured node by its object's instance id. An object that was not captured gives
        // the node count, which the two range assertions below turn into a failure.
        auto nodeOf = [&](const engine::GameObject& go) {
            for (size_t i = 0; i < view.nodes.size(); ++i)
                if (view.nodes[i].id == go.GetInstanceID()) return i;
            return view.nodes.size();
        };
        // From here to the end of the loop this index hides the fixture's root object of the same
        // name.
        const size_t root = nodeOf(panel->gameObject());
        auto shadeGo = panel->RefData()->GetEngineElementSceneObject(GeneralConsumePanel::kShade);
        ASSERT_TRUE(shadeGo);
        const size_t shade = nodeOf(*shadeGo);
        ASSERT_LT(root, view.nodes.size());
        ASSERT_LT(shade, view.nodes.size());
        const auto& s = view.nodes[shade];
        EXPECT_TRUE(opaqueFill(s.sprite)) << s.sprite;
        EXPECT_GE(s.alpha, 1.0f);
        // The rectangle is measured from the screen's centre: at 1280x720 it must reach at least
        // 640 to either side and 360 up and down, and at 1600x720 at least 800 to either side.
        EXPECT_LE(s.rect.x0, -width / 2.0f);
        EXPECT_GE(s.rect.x1, width / 2.0f);
        EXPECT_LE(s.rect.y0, -height / 2.0f);
        EXPECT_GE(s.rect.y1, height / 2.0f);

        // A node's descendants follow it directly with a larger indent, so the panel's subtree is
        // the range from root up to end. With root at 10 and indents 3, 4, 5, 4, 3 from there on,
        // end stops at 14.
        size_t end = root + 1;
        while (end < view.nodes.size() && view.nodes[end].indent > view.nodes[root].indent) ++end;
        // The rank is a node's place in the draw order, and a lower one is drawn earlier and so
        // lies underneath. A node missing from the order ranks last.
        const auto rank = [&](size_t node) {
            return static_cast<size_t>(std::find(order.begin(), order.end(), node) - order.begin());
        };
        size_t behind = 0;
        for (size_t i = 0; i < view.nodes.size(); ++i) {
            const auto& n = view.nodes[i];
            // Left out are nodes without a box, the panel's own subtree, and nodes whose camera
            // depth differs from the shade's.
            if (!n.box || (i >= root && i < end) || n.cameraDepth != s.cameraDepth) continue;
            ++behind;
            EXPECT_LT(rank(i), rank(shade)) << n.name << " draws over the shade";
        }
        // Without this minimum, a capture that missed the detail screen would pass with nothing
        // compared.
        EXPECT_GT(behind, 20u) << "the detail screen's widgets were looked at";
        // The screen is closed so that the next width starts from a newly opened one.
        Stack().ClearAll();
        Frames(2);
    }
    // The resolution is static state shared by the whole test program, so it goes back to 1280x720
    // for the tests that follow.
    engine::Screen::SetResolution(1280, 720);
}

}  // namespace
}  // namespace qx::features::generals::test
