// The general screen's fighting-spirit page over the built content, hosted as the general screen
// hosts it: the soul's title, attributes, costs and eight skill slots from records 315, the raise
// with its unlock picture and hint, and the skill tip and consume panel reached through their
// interfaces (test components stand in for the general screens' own).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "features/army/soldiers/FightingSpiritPage.h"
#include "features/army/tests/ArmyFixture.h"
#include "framework/QXLoader.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_GeneralSoulRequest.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "state/bag/PlayerBagMgr.h"
#include "ui/framework/PlayerStateService.h"
#include "ui/framework/QXRefDataExtension.h"
#include "uirecords/UIHintItem.h"
#include "widgets/Label.h"

namespace qx::features::army::test {
namespace {

using Page = QX8FightingSpiritPage;
using Ask = std::tuple<int8_t, int32_t, int32_t>;

// Records what the page hands to the tip, so a test can read the skill and soul level and run the
// stored action as the tip's own button would. The page reaches it only through the interface it
// implements.
class TestSoulTip final : public QXRefBehaviour, public ISoulSkillUpgradeTip {
  public:
    SoulSkill shown;
    // Counts how often the tip is filled: once when a skill is chosen and again when that skill's
    // upgrade is answered.
    int32_t level = 0, calls = 0;
    std::function<void()> upgrade;
    void SetSoulSkill(const SoulSkill& skill, int32_t soulLevel,
                      std::function<void()> action) override {
        shown = skill;
        level = soulLevel;
        upgrade = std::move(action);
        ++calls;
    }
};

// Keeps the view it is given and counts the Show calls, so a test can tell the load of the panel
// from a later showing of it.
class TestConsumePanel final : public QXRefBehaviour, public IGeneralSoulConsumePanel {
  public:
    std::shared_ptr<msg::SoulFullView> view;
    int32_t shows = 0;
    void Init(const std::shared_ptr<msg::SoulFullView>& v) override { view = v; }
    void Show() override { ++shows; }
};

// Builds one cost record. Type 1 is measured against the player's money and type 0 against a bag
// count; `resource` is the item id and matters for type 0 only, so money costs leave it at 0.
std::shared_ptr<msg::QX8_ResourceResponse> Cost(int8_t type, int32_t num, int32_t resource = 0) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(type);
    r->set_Num(num);
    r->set_Resource_id(resource);
    r->set_Icon(4070050);
    return r;
}

// Checks the page's free functions alone, so it needs neither the fixture nor a loaded template.
TEST(FightingSpiritRules, CostLinesAttributeSlotsAndUnlockSlots) {
    // Money lines show only the amount owned, red when short: 20 of 500 gives "[FF1111]20[-]".
    // Item lines show owned and needed, where only the owned part turns red: 3 of 5 is red and 5
    // of 5 is plain, as an exact match is enough. Type 2 is unknown and gives an empty text
    // however much is owned.
    struct Case {
        int8_t type;
        int32_t num;
        int64_t money;
        int32_t bag;
        CostLine line;
    } cases[] = {
        {1, 500, 1000, 0, {true, false, "1000"}},
        {1, 500, 20, 0, {true, false, "[FF1111]20[-]"}},
        {0, 5, 0, 3, {true, true, "[FF1111]3[-]/5"}},
        {0, 5, 0, 5, {true, true, "5/5"}},
        {2, 5, 99, 99, {false, false, ""}},
    };
    for (const auto& c : cases) {
        const auto got = SoulCostLine(*Cost(c.type, c.num), c.money, c.bag);
        // Tying the three fields compares them in one go and needs no equality operator on
        // CostLine.
        EXPECT_EQ(std::tie(got.known, got.item, got.text),
                  std::tie(c.line.known, c.line.item, c.line.text))
            << int(c.type) << " " << c.num;
    }
    // Each row is an attribute id followed by its value element, its name element and its key. The
    // key equals the attribute id except for 13, which has key 31.
    const std::tuple<int8_t, int32_t, int32_t, int32_t> slots[] = {
        {4, 6, 30, 4},   {9, 4, 28, 9},   {10, 5, 29, 10},
        {12, 7, 31, 12}, {15, 8, 32, 15}, {13, 9, 33, 31}};
    for (auto [attribute, value, name, key] : slots) {
        const auto s = SoulAttributeElements(attribute);
        EXPECT_EQ(std::tie(s.value, s.name, s.key), std::tie(value, name, key)) << int(attribute);
    }
    // The result is the index of the first skill whose unlock level equals the new soul level
    // exactly. With {1, 3, 5, 5} and level 5 that is index 2, not 3. Level 4 matches nothing, and
    // neither does an empty list, so both give -1.
    EXPECT_EQ(UnlockedSlot({1, 3, 5, 5}, 5), 2);
    EXPECT_EQ(UnlockedSlot({1, 3, 5}, 4), -1);
    EXPECT_EQ(UnlockedSlot({}, 1), -1);
}

// Hosts the page in a loaded object, collects the hints it raises and reads requests back from the
// network queue. Tests load the page, set the general, then feed records as if the server had
// answered.
class FightingSpiritPageTest : public ArmyFixture {
  protected:
    // The base set-up comes first because the steps after it use its `loader`. The component types
    // are registered before the templates that name them are added.
    void SetUp() override {
        ArmyFixture::SetUp();
        engine::ComponentTypes::RegisterOnce<TestSoulTip>("TestSoulTip");
        engine::ComponentTypes::RegisterOnce<TestConsumePanel>("TestConsumePanel");
        // The page and its skill slot use the built content, so the element ids in the tests are
        // checked against the real layout.
        for (int32_t id : {Page::ComponentId, Page::SkillTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        loader->Add(ISoulSkillUpgradeTip::TemplateId,
                    R"({"name": "Tip", "components": [{"type": "TestSoulTip"}]})");
        loader->Add(IGeneralSoulConsumePanel::TemplateId,
                    R"({"name": "Panel", "components": [{"type": "TestConsumePanel"}]})");
        // General 1 is the one shown on the page; general 2 gives the tests a soul that the page
        // must ignore.
        Mirror({{1}, {2}});
        general = GeneralMgr::Instance().GetGeneralResponse(1);
        // 1000 covers the soul's cost of 500, and is the amount the first cost label is expected
        // to show.
        Money(1000);
        GameEventManager::Instance().Register(GameEventConst::ADD_HINT, hintEar, false);
    }
    // The hint handler captures this fixture, so it is unregistered before anything is destroyed.
    // The host is empty when a test never loaded the page or the load failed.
    void TearDown() override {
        GameEventManager::Instance().UnRegister(GameEventConst::ADD_HINT, hintEar);
        if (host) engine::Destroy(engine::Ref<engine::Object>(host));
        ArmyFixture::TearDown();
    }
    // Sets the player's money, which is attribute 8, by the same update path a server record
    // takes.
    static void Money(int64_t value) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(static_cast<int16_t>(8));
        r->set_Attribute_value_long(value);
        PlayerMgr::Instance().Update(8, r, true);
    }
    // The loader hands over the object in a callback, and the frames after it let the page start.
    // A failed load gives an empty reference, so callers assert on it before use.
    engine::Ref<Page> Load() {
        QXLoader::Load<engine::GameObject>(
            Page::ComponentId, QXLResType::TemplateUIComponent,
            QXLoader::OnLoaded<engine::GameObject>(
                [this](engine::Ref<engine::GameObject> go, bool) { host = go; }));
        Frames(3);
        return host ? host->GetComponent<Page>() : engine::Ref<Page>{};
    }
    // Empties the request queue and returns the soul requests as type, general id and skill id.
    // Other requests are taken out and dropped, so a bare call is the way to forget what was sent
    // so far.
    static std::vector<Ask> Asks() {
        std::vector<Ask> out;
        while (auto rw = NetMgr::Instance().TakeRequest())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_GeneralSoulRequest>(rw->request))
                out.emplace_back(r->get_ReqType(), r->get_General_id(), r->get_Skill_id());
        return out;
    }
    // Sends the record through encoding, decoding and the response dispatcher rather than calling
    // the page, then runs frames so the redraw is done. The ASSERT leaves only this function, not
    // the calling test.
    static void Feed(const SoulAll& r) {
        const auto decoded = feed::Frame({{Page::kResponse, &r}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(4);
    }
    // Skill k has id 500 + k and unlocks at level k + 1: for k = 2 that is id 502 at level 3. Its
    // upgrade costs 10 money.
    static SoulSkill Skill(int32_t k, int32_t level = 1) {
        auto s = std::make_shared<msg::QX8_GeneralSoulSkillResponse>();
        s->set_Skill_id(500 + k);
        s->set_Skill_level(level);
        s->set_UnlockLevel(k + 1);
        s->set_RequiredLevel(1);
        // Only the first skill gets type 1, which is the one whose tag text is checked.
        s->set_SkillType(static_cast<int8_t>(k == 0 ? 1 : 0));
        auto costs = std::make_shared<std::vector<SoulCost>>();
        costs->push_back(Cost(1, 10));
        s->set_ItemConditionList(costs);
        return s;
    }
    // The soul at `level` with `skills` skills (unlock levels 1, 2, 3 ...).
    static SoulAll Soul(int8_t kind, int32_t generalId, int32_t level, int skills) {
        SoulAll r;
        r.set_RespType(kind);
        auto soul = std::make_shared<msg::QX8_GeneralSoulResponse>();
        soul->set_General_id(generalId);
        soul->set_Soul_level(level);
        auto attrs = std::make_shared<OrderedMap<int8_t, int32_t>>();
        // Attribute 9 is drawn in element 4 and 13 in element 9, so tests look for "120" and "7"
        // there.
        attrs->insert({9, 120});
        attrs->insert({13, 7});
        soul->set_AttributeMap(attrs);
        auto costs = std::make_shared<std::vector<SoulCost>>();
        // The order matters: the money cost fills the first amount label and the token cost the
        // second. Removing the last entry leaves the money cost.
        costs->push_back(Cost(1, 500));
        costs->push_back(Cost(0, 5, 5526));
        soul->set_ItemConditionList(costs);
        auto list = std::make_shared<std::vector<SoulSkill>>();
        for (int k = 0; k < skills; ++k) list->push_back(Skill(k));
        soul->set_SkillList(list);
        r.set_GeneralSoul(soul);
        return r;
    }
    // True only when the element and all its parents are active. A missing element also gives
    // false, so a negative check alone does not prove that the id exists.
    template <class B>
    static bool Shown(B& b, int32_t id) {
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
    // The search includes inactive children, so a tip that is loaded but hidden is found too.
    engine::Ref<TestSoulTip> Tip() {
        auto t = host ? host->GetComponentInChildren<TestSoulTip>(true) : nullptr;
        return t;
    }

    engine::Ref<engine::GameObject> host;
    GeneralRecordPtr general;
    std::vector<std::string> hints;
    // The handler holds this token weakly. It must be declared before `hintEar`, because members
    // are initialised in declaration order and the handler's initialiser reads it.
    std::shared_ptr<int> earToken = std::make_shared<int>(0);
    // Collects the text of each hint event. Events without a hint are skipped, and a hint without
    // a message is recorded as an empty string, so the count still matches the number of hints.
    GameEventHandler hintEar{
        std::weak_ptr<const void>(earToken), [this](const InputPtr& in) -> OutPtr {
            if (auto hint = in ? in->GetParam<std::shared_ptr<msg::UIHintItem>>(0) : nullptr)
                hints.push_back(hint->get_Message().value_or(""));
            return nullptr;
        }};
};

TEST_F(FightingSpiritPageTest, ASoulFillsTitleAttributesCostsAndEightSlots) {
    auto page = Load();
    ASSERT_TRUE(page);
    // Drops whatever loading sent, so that the next comparison sees only the request SetGeneral
    // makes.
    Asks();
    page->SetGeneral(general);
    EXPECT_EQ(Asks(), (std::vector<Ask>{{Page::Load, 1, 0}}));
    // Sex 0 shows the second variant, through either entry.
    EXPECT_FALSE(Shown(*page, Page::kMale));
    EXPECT_TRUE(Shown(*page, Page::kFemale));
    page->SetGeneralData(general);
    EXPECT_FALSE(Shown(*page, Page::kMale));
    EXPECT_TRUE(Shown(*page, Page::kFemale));
    // Nine skills: the ninth has no slot.
    Feed(Soul(Page::Load, 1, 3, 9));
    ASSERT_EQ(page->spiritSkills.size(), 8u);
    for (size_t k = 0; k < 8; ++k) {
        auto& w = page->spiritSkills[k];
        ASSERT_TRUE(w && w->mData);
        EXPECT_EQ(w->mData->get_Skill_id(), 500 + static_cast<int32_t>(k));
        EXPECT_TRUE(w->gameObject().activeInHierarchy());
        EXPECT_EQ(w->GuideId, SpiritSkillItem::FirstGuide + static_cast<int32_t>(k) + 1);
        // Unlock level k + 1 against soul level 3.
        EXPECT_EQ(w->IsLock, k >= 3) << k;
        // The skill at k = 2 unlocks at level 3 and is open at soul level 3; the one at k = 3
        // needs 4 and is the first locked. A locked slot shows its condition and leaves its level
        // blank.
        EXPECT_EQ(Shown(*w, SpiritSkillItem::kCondition), k >= 3) << k;
        EXPECT_EQ(LabelOf(*w, SpiritSkillItem::kLevel), k >= 3 ? "" : "1") << k;
    }
    EXPECT_EQ(LabelOf(*page->spiritSkills[0], SpiritSkillItem::kTagText),
              ConstDict::Instance().Get(SpiritSkillItem::TagText));
    // The unlock levels are kept for all nine skills, although only eight have a slot.
    EXPECT_EQ(page->unlockLvs.size(), 9u);
    const std::string title = LabelOf(*page, Page::kTitle);
    EXPECT_EQ(title, SafeFormat(ConstDict::Instance().Get(Page::TitleText), {"G1", "3"}));
    EXPECT_EQ(LabelOf(*page, 4), "120");
    EXPECT_EQ(LabelOf(*page, 9), "7");
    // Money 1000 of 500; none of five tokens.
    EXPECT_EQ(LabelOf(*page, Page::kAmount1), "1000");
    EXPECT_TRUE(Shown(*page, Page::kMoneyLine));
    EXPECT_FALSE(Shown(*page, Page::kItemLine));
    // The bag is empty here, so the owned part is a red 0.
    EXPECT_EQ(LabelOf(*page, Page::kAmount2), "[FF1111]0[-]/5");
    EXPECT_TRUE(Shown(*page, Page::kIcon1));
    EXPECT_FALSE(Shown(*page, Page::kIcon2));
    // A soul of another general changes nothing.
    Feed(Soul(Page::Load, 2, 9, 8));
    // The title would show level 9 if the page took the record of general 2.
    EXPECT_EQ(LabelOf(*page, Page::kTitle), title);
    // The same general again asks again, without the open animation next time.
    page->SetGeneral(general);
    EXPECT_EQ(Asks(), (std::vector<Ask>{{Page::Load, 1, 0}}));
    EXPECT_FALSE(page->startAnimation);
}

TEST_F(FightingSpiritPageTest, TheCostBarTakesTheTemplatesPlaceForOneOrMoreCosts) {
    auto page = Load();
    ASSERT_TRUE(page);
    page->SetGeneral(general);
    auto& t = *page->RefData();
    // Reads the mount's position afresh at each call, so the same lambda serves before and after a
    // new record.
    const auto at = [&] { return QXRefDataExtension::GetPosition(t, Page::kCostMount); };
    // The template's layout values, as the page reads them.
    const auto value = [&](int32_t id) {
        return static_cast<float>(t.GetElement(id).As<int32_t>());
    };
    const float y = value(Page::kCostY);
    // If both places were equal, the checks below would pass even when the page never moved the
    // bar.
    ASSERT_NE(value(Page::kCostX1), value(Page::kCostX2)) << "the two places differ";
    Feed(Soul(Page::Load, 1, 3, 2));
    EXPECT_EQ(at(), engine::Vector3(value(Page::kCostX2), y, 0)) << "two costs: element 34";
    auto one = Soul(Page::Load, 1, 3, 2);
    // Each Soul call builds its own lists, so shortening this one does not touch the soul already
    // fed.
    one.get_GeneralSoul()->get_ItemConditionList()->pop_back();
    Feed(one);
    EXPECT_EQ(at(), engine::Vector3(value(Page::kCostX1), y, 0)) << "one cost: element 35";
}

TEST_F(FightingSpiritPageTest, TheSummaryFormMarksPayableUpgradesAndTheNextUnlock) {
    ui::RegisterPlayerStateService();  // the cost checks read the player and the bag through it
    auto page = Load();
    ASSERT_TRUE(page);
    page->SetGeneral(general);
    Feed(Soul(Page::Load, 1, 3, 2));
    ASSERT_FALSE(page->spiritSkills.empty());
    // The first slot is reused for each row by calling its Init directly, which leaves the page's
    // own fill out of the way.
    auto& w = *page->spiritSkills[0];
    // Puts items into the bag through a decoded record 307, the way the bag normally changes.
    const auto bag = [](int32_t item, int32_t count) {
        msg::QX8_PlayerBagResponse added;
        added.set_BagResponse(
            std::make_shared<msg::QX8_BagResponse>(item, item + 1, item, 1, count, 0, 0, 0));
        auto decoded = feed::Decode(307, added);
        ASSERT_TRUE(decoded);
        PlayerBagMgr::Instance().Update(*decoded);
    };
    // A cost of the token kind: item 700, five of them, general tokens (5526) counting too.
    const auto tokenCost = [] {
        auto c = Cost(0, 5, 700);
        auto detail =
            std::make_shared<msg::QX8_ItemDetailResponse>(0, 700, "Seal", 1, 0, 0, 0, 0, "A seal");
        // The goods type in the item detail is what marks a cost as the token kind. The last row
        // below has the same item and amount without it, and gets no mark.
        detail->set_SingleGoodsType(SpiritSkillItem::kTokenGoods);
        c->set_ItemDetail(detail);
        return c;
    };
    // The soul is at level 3 and the player has 1000 money in each row. An upgrade cost of 10 is
    // payable and 5000 is not. Unlock level 4 is the next level, where 3 tokens and 2 seals make
    // the needed five but 2 and 2 do not.
    struct Case {
        const char* what;
        int32_t unlock;
        int32_t skillCost;  // money the skill's upgrade needs
        bool tokenKind;     // the soul's cost holds a cost of the token kind
        int32_t tokens, seals;
        bool upgradeMark, nextMark;
    };
    const Case cases[] = {
        {"unlocked, upgrade paid", 1, 10, true, 0, 0, true, false},
        {"unlocked, upgrade short", 1, 5000, true, 0, 0, false, false},
        {"next level unlocks it, tokens and seals make five", 4, 10, true, 3, 2, false, true},
        {"next level unlocks it, four of five", 4, 10, true, 2, 2, false, false},
        {"two levels away", 5, 10, true, 3, 2, false, false},
        {"no cost of the token kind", 4, 10, false, 3, 2, false, false},
    };
    for (const auto& c : cases) {
        // The bag outlives a row, so without this the counts of earlier rows would add up.
        PlayerBagMgr::Instance().Clear();
        if (c.tokens) bag(SpiritSkillItem::kTokenItem, c.tokens);
        if (c.seals) bag(700, c.seals);
        auto soul = std::make_shared<SoulAll>(Soul(Page::Load, 1, 3, 0));
        auto costs = std::make_shared<std::vector<SoulCost>>();
        costs->push_back(Cost(1, 500));
        costs->push_back(c.tokenKind ? tokenCost() : Cost(0, 5, 700));
        soul->get_GeneralSoul()->set_ItemConditionList(costs);
        auto skill = Skill(0);
        skill->set_UnlockLevel(c.unlock);
        skill->get_ItemConditionList()->at(0)->set_Num(c.skillCost);
        w.Init(skill, soul);
        EXPECT_EQ(Shown(w, SpiritSkillItem::kUpgradeMark), c.upgradeMark) << c.what;
        EXPECT_EQ(Shown(w, SpiritSkillItem::kNextMark), c.nextMark) << c.what;
        EXPECT_EQ(LabelOf(w, SpiritSkillItem::kLevel), c.unlock <= 3 ? "1" : "") << c.what;
    }
    // The bag manager is shared by the whole process, so the items must not reach later tests.
    PlayerBagMgr::Instance().Clear();
}

TEST_F(FightingSpiritPageTest, ARaiseUnlocksItsSkillAndTheTipUpgradesTheChosenSkill) {
    auto page = Load();
    ASSERT_TRUE(page);
    page->SetGeneral(general);
    Feed(Soul(Page::Load, 1, 3, 8));
    Asks();
    page->OnClickUpgrade();
    EXPECT_EQ(Asks(), (std::vector<Ask>{{Page::Raise, 1, 0}}));
    Feed(Soul(Page::Raise, 1, 4, 8));
    // The soul went from level 3 to 4, and the skill that unlocks at 4 has index 3.
    EXPECT_EQ(page->unlockSlot, 3);
    EXPECT_TRUE(Shown(*page, Page::kUnlockPicture));
    EXPECT_EQ(hints, std::vector<std::string>{ConstDict::Instance().Get(Page::RaisedText)});
    // The picture flies to the unlocked skill's slot, where the flight's end hides it.
    Frames(60);
    EXPECT_FALSE(Shown(*page, Page::kUnlockPicture));
    EXPECT_EQ(page->unlockSlot, -1);
    auto& t = *page->RefData();
    const auto landed = QXRefDataExtension::GetPosition(t, Page::kUnlockPicture);
    // The fourth slot, counted from the first slot's element, is where the picture must have
    // landed; half a unit is allowed for rounding.
    const auto slot = QXRefDataExtension::GetPosition(t, Page::kFirstSlot + 3);
    EXPECT_NEAR(landed.x, slot.x, 0.5f);
    EXPECT_NEAR(landed.y, slot.y, 0.5f);
    // A raise to a level that unlocks nothing: the hint, no picture.
    Feed(Soul(Page::Raise, 1, 20, 8));
    // The skills unlock at levels 1 to 8, so none matches 20.
    EXPECT_EQ(page->unlockSlot, -1);
    EXPECT_EQ(hints.size(), 2u);
    // Nothing is sent before a skill is chosen; then the tip's action upgrades it.
    page->OnUpgradeSoulSkill();
    EXPECT_TRUE(Asks().empty());
    page->spiritSkills[2]->OnClickItem();
    Frames(3);
    auto tip = Tip();
    ASSERT_TRUE(tip);
    ASSERT_TRUE(tip->shown);
    EXPECT_EQ(tip->shown->get_Skill_id(), 502);
    EXPECT_EQ(tip->level, 20);
    ASSERT_TRUE(tip->upgrade);
    // Runs the action the page gave the tip, which sends the request for the skill chosen last.
    tip->upgrade();
    EXPECT_EQ(Asks(), (std::vector<Ask>{{Page::UpgradeSkill, 1, 502}}));
    SoulAll answer;
    answer.set_RespType(Page::UpgradeSkill);
    // The answer carries the one skill and no soul, so the page has to find the slot by itself and
    // refresh the open tip as well.
    answer.set_GeneralSoulSkill(Skill(2, 5));
    Feed(answer);
    EXPECT_EQ(LabelOf(*page->spiritSkills[2], SpiritSkillItem::kLevel), "5");
    EXPECT_EQ(tip->calls, 2);
    page->OnOnceKeyUpgradeSoulSkill();
    // Upgrading everything names no skill, so the skill id is 0.
    EXPECT_EQ(Asks(), (std::vector<Ask>{{Page::UpgradeAll, 1, 0}}));
}

TEST_F(FightingSpiritPageTest, TheConsumePanelLoadsOnceAndTakesTheFullView) {
    auto page = Load();
    ASSERT_TRUE(page);
    page->SetGeneral(general);
    Asks();
    // The first press both asks for the view and starts loading the panel, which the frames below
    // let finish.
    page->OnFunction(Page::ConsumeCode);
    Frames(3);
    EXPECT_EQ(Asks(), (std::vector<Ask>{{Page::Consume, 1, 0}}));
    auto panel = host->GetComponentInChildren<TestConsumePanel>(true);
    ASSERT_TRUE(panel);
    SoulAll answer;
    answer.set_RespType(Page::Consume);
    auto view = std::make_shared<msg::SoulFullView>();
    view->set_HaveDesc("Fed: 3");
    answer.set_FullView(view);
    Feed(answer);
    ASSERT_TRUE(panel->view);
    EXPECT_EQ(panel->view->get_HaveDesc().value_or(""), "Fed: 3");
    page->OnFunction(Page::ConsumeCode);
    EXPECT_EQ(Asks(), (std::vector<Ask>{{Page::Consume, 1, 0}}));
    // Two presses give one Show: the panel loaded by the first is reused by the second, while the
    // request is sent each time.
    EXPECT_EQ(panel->shows, 1);
    // A code the page does not know sends nothing.
    page->OnFunction(7);
    EXPECT_TRUE(Asks().empty());
}

}  // namespace
}  // namespace qx::features::army::test
