// The recruitment host and its visit and ward pages over the built content: the map taken from
// the opening goto, the map steps, the pages' requests through the visit manager, the cards of a
// full load, the visit action and its cost check, and the icon flights of an update.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/Routes.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "features/army/recruit/AlehouseView.h"
#include "features/army/recruit/GeneralInteractiveView.h"
#include "features/army/recruit/VisitManager.h"
#include "features/army/recruit/VisitPages.h"
#include "features/army/tests/ArmyFixture.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_GeneralLotteryRequest.h"
#include "protocol/QX8_GeneralVisitRequest.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/PlayerStateService.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"
#include "widgets/TextMetrics.h"

namespace qx::features::army::test {
namespace {

using Ext = QXRefDataExtension;
using Entry = std::shared_ptr<msg::QX8_GeneralVisitResponse>;
using Host = GeneralInteractiveView;

Entry VisitOf(int32_t icon, int32_t num, int32_t state = 1) {
    auto e = std::make_shared<msg::QX8_GeneralVisitResponse>();
    e->set_General_id(icon + 5000);
    e->set_Icon(icon);
    e->set_Name("V" + std::to_string(icon));
    e->set_Num(num);
    e->set_Max_num(5);
    e->set_State(static_cast<int8_t>(state));
    e->set_CurrentDegree(2);
    e->set_MaxDegree(0);  // a zero maximum: an empty bar, not a division by zero
    e->set_Adam_war_num(3);
    e->set_Adam_war_max_num(6);
    return e;
}

std::shared_ptr<msg::QX8_ResourceResponse> Gold(int32_t num) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(2));
    r->set_Num(num);
    r->set_Resource("Gold");
    return r;
}

// Takes the grid's cells out of it as the grid goes, as their pool takes them back.
class CellPool final : public engine::Behaviour {
  public:
    std::vector<engine::Ref<ItemData6>> cells;
    engine::Ref<engine::GameObject> holder;

  protected:
    void OnDestroy() override {
        for (auto& cell : cells)
            if (cell && holder) cell->transform().SetParent(&holder->transform());
    }
};

class RecruitPagesTest : public ArmyFixture {
  protected:
    void SetUp() override {
        ArmyFixture::SetUp();
        for (int32_t id :
             {Host::SceneId, Host::kTabTemplate, VisitView1::TemplateId, WardView1::TemplateId,
              VisitPageBase::FlightTemplate, AlehouseView1::TemplateId,
              ConsumableTemplateContrl::BarTemplate, ConsumableTemplateContrl::DefaultCellTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        QXServices::Instance().GetService<qx::IVisitManager>()->Start();
        QXServices::Instance().Regist<IConstData>(ConstDict::InstancePtr());
        ui::RegisterPlayerStateService();
        // Reached up to map 7: the multi-player maps 3 and 6 (constant 20402 marks 3, 6, 9).
        Attribute(static_cast<int16_t>(PlayerAttribute::dungeon_id), 7);
        Attribute(static_cast<int16_t>(PlayerAttribute::gold), 100);
        // 1001, 1002 recruited (potentials 4, 9); 1003 not yet.
        Mirror({{1001}, {1002}, {1003}});
        for (auto [id, potential] : {std::pair{1001, 4}, {1002, 9}, {1003, 6}}) {
            auto g = GeneralMgr::Instance().GetGeneralResponse(id);
            auto list = std::make_shared<
                std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>>();
            auto a =
                std::make_shared<msg::UpdateGeneralAttributeResponse>(id, static_cast<int16_t>(7));
            a->set_Attribute_value(potential);
            list->push_back(a);
            g->set_AttributeList(list);
            if (id == 1003) g->set_State(1);
        }
    }
    void TearDown() override {
        VisitManager::VisitToggleState() = false;
        ArmyFixture::TearDown();
    }
    static void Attribute(int16_t id, int32_t value) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(id);
        r->set_Attribute_value(value);
        PlayerMgr::Instance().Update(id, r, true);
    }
    engine::Ref<Host> OpenHost(const std::string& msgText) {
        GotoRunner::Goto(
            R"({"Items":[{"Sid":6801500,"Msg":")" + msgText + R"(","functionId":1701}]})",
            GotoSource::Server, nullptr);
        engine::Ref<Host> got;
        ::qx::testing::StepUntil(
            [&] {
                got = SceneMgr::Instance().Get<Host>(Host::SceneId);
                return static_cast<bool>(got);
            },
            30, scenetest::kFrame);
        Frames(10);
        return got;
    }
    // The visit page's cost grid builds its cells from these templates.
    void ServeCostCells() {
        for (int32_t id : {ResourceTemplateContrl::TemplateId, ItemData6::TemplateId})
            loader->Add(id, uitest::ContentTemplate(id));
    }
    template <class Page>
    engine::Ref<Page> PageOf(Host& host, int32_t id) {
        auto it = host.components.find(id);
        if (it == host.components.end() || !it->second) return {};
        return it->second->template GetComponent<Page>();
    }
    static std::vector<std::shared_ptr<msg::QX8_GeneralVisitRequest>> Visits() {
        return SentOf<msg::QX8_GeneralVisitRequest>();
    }
    static void Answer(int8_t kind, int32_t map, std::vector<Entry> entries, Entry changed = {},
                       std::vector<std::shared_ptr<msg::QX8_ResourceResponse>> costs = {Gold(10)}) {
        msg::QX8_GeneralVisitAllResponse r;
        r.set_RespType(kind);
        r.set_Dungeon_id(map);
        if (!entries.empty())
            r.set_VisitList(std::make_shared<std::vector<Entry>>(std::move(entries)));
        if (changed) r.set_VisitResponse(changed);
        r.set_Tips("The gold shown pays for {0}");
        r.set_ConditionList(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(costs));
        feed::Route(321, r);
        Frames(2);
    }
    template <class B>
    static std::string LabelOf(B& b, int32_t id) {
        auto t = b.RefData();
        auto l = t ? t->template GetEngineElement<widgets::Label>(id, false) : nullptr;
        return l ? l->text() : std::string("<none>");
    }
    static std::vector<int32_t> Shown(const std::vector<engine::Ref<VisitCard>>& cards) {
        std::vector<int32_t> icons;
        for (const auto& c : cards)
            if (c && c->gameObject().activeSelf() && c->Entry())
                icons.push_back(c->Entry()->get_Icon());
        return icons;
    }
};

TEST_F(RecruitPagesTest, TheHostTakesItsMapFromTheGotoAndStepsBetweenReachedMaps) {
    struct Case {
        std::string msg;
        int32_t map;
        std::string name;
    };
    // "0" is the highest reached multi-player map; text that is no number leaves the map at 0.
    const Case cases[] = {{"0", 6, "Twin Lakes"}, {"3", 3, "Three Rivers"}, {"x1", 0, ""}};
    for (const auto& c : cases) {
        auto host = OpenHost(c.msg);
        ASSERT_TRUE(host) << c.msg;
        EXPECT_EQ(host->CurrentDungeonId, c.map) << c.msg;
        EXPECT_EQ(host->MapName(), c.name) << c.msg;
        EXPECT_EQ(LabelOf(*host, Host::kMapName), c.name) << c.msg;
        Stack().ClearAll();
        Frames();
        Visits();
    }

    auto host = OpenHost("0");
    ASSERT_TRUE(host);
    ASSERT_EQ(host->uINavigationItems.size(), 4u)
        << "visit, ward, tavern and banquet: function group 17";
    // The first tab's page asked for map 6 through the visit manager.
    auto sent = Visits();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 0);
    EXPECT_EQ(sent[0]->get_Dungeon_id(), 6);
    // Next: none reached beyond 6; the map and the label stay.
    host->OnFunction(Host::kNextCode);
    Frames(2);
    EXPECT_EQ(host->CurrentDungeonId, 6);
    EXPECT_TRUE(Visits().empty());
    // Previous: map 3, and the page shown asks again for it.
    host->OnFunction(Host::kPrevCode);
    Frames(2);
    EXPECT_EQ(host->CurrentDungeonId, 3);
    EXPECT_EQ(LabelOf(*host, Host::kMapName), "Three Rivers");
    sent = Visits();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_Dungeon_id(), 3);
    host->OnFunction(Host::kPrevCode);
    EXPECT_EQ(host->CurrentDungeonId, 3) << "no multi-player map before 3";
}

TEST_F(RecruitPagesTest, PagesSplitTheMapAndAVisitPaysItsCostFirst) {
    auto host = OpenHost("0");
    ASSERT_TRUE(host);
    Visits();
    // The general icon cached for 1001 only: its card's icon texture shows it, the other stays.
    auto icons = engine::GameObject::Create("Icons")->AddComponent<widgets::Atlas>();
    icons->texture = engine::Texture2D::Create(4, 4);
    QXGeneralIconLoader::SaveUIAtlas(QXGeneralIconLoader::GetUIAtlasId(0), 1001, icons);
    Answer(0, 6, {VisitOf(1001, 3), VisitOf(1002, 0, 2), VisitOf(1003, 4), VisitOf(4444, 5)});
    auto visit = PageOf<VisitView1>(*host, VisitView1::TemplateId);
    ASSERT_TRUE(visit);
    // Recruited generals only, ordered by potential; the unknown one shows nowhere.
    EXPECT_EQ(Shown(visit->items), (std::vector<int32_t>{1002, 1001}));
    EXPECT_EQ(LabelOf(*visit, VisitPageBase::kCount), "2");
    EXPECT_EQ(LabelOf(*visit, VisitPageBase::kTips), "The gold shown pays for a visit");
    auto& second = *visit->items[1];
    auto iconOf = [](VisitCard& card) {
        auto texture = card.RefData()->GetEngineElement<widgets::Texture>(VisitItem::kIconTexture);
        return texture ? texture->mainTexture() : engine::Ref<engine::Texture2D>();
    };
    EXPECT_EQ(iconOf(second), icons->texture);
    EXPECT_FALSE(iconOf(*visit->items[0]));
    // The icon sprite draws from the cached general's own atlas, not a shared one's "1001".
    auto spriteOf = [](VisitCard& card) {
        return card.RefData()->GetEngineElement<widgets::Sprite>(VisitItem::kIcon);
    };
    ASSERT_TRUE(spriteOf(second));
    EXPECT_EQ(spriteOf(second)->ownAtlas(), icons);
    EXPECT_EQ(spriteOf(second)->spriteName(), QXGeneralIconLoader::GENERAL_ICON_SPRITE_NAME);
    EXPECT_FALSE(spriteOf(*visit->items[0])->ownAtlas());
    EXPECT_EQ(LabelOf(second, VisitItem::kName), "V1001");
    EXPECT_EQ(LabelOf(second, VisitItem::kVisits), "Visits 3/5");
    EXPECT_EQ(LabelOf(second, VisitItem::kDegree), "2/0");
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(*second.RefData(), VisitItem::kDegreeBar), 0.f);

    struct Case {
        int32_t gold;
        bool toggle;
        int32_t button;
        std::vector<int32_t> sent;  // visit_num of each request; empty: none
    };
    // Short of the cost: nothing goes out; the toggle makes any button ask for ten.
    const Case cases[] = {
        {5, false, 1, {}}, {100, false, 1, {1}}, {100, true, 1, {10}}, {100, true, 3, {10}}};
    for (const auto& c : cases) {
        Attribute(static_cast<int16_t>(PlayerAttribute::gold), c.gold);
        if (visit->Toggle() != c.toggle) visit->OnTogglePress();
        second.UpdateVisitNumber(c.button);
        std::vector<int32_t> got;
        for (const auto& r : Visits()) {
            EXPECT_EQ(r->get_ReqType(), 1);
            EXPECT_EQ(r->get_Dungeon_id(), 6);
            EXPECT_EQ(r->get_General_id(), 6001);
            EXPECT_TRUE(r->get_Yijian_visit());
            got.push_back(r->get_Visit_num());
        }
        EXPECT_EQ(got, c.sent) << "gold " << c.gold << " toggle " << c.toggle;
    }

    // The ward page on its tab: the one general not yet recruited and fillers up to eight.
    for (auto& tab : host->uINavigationItems)
        if (tab->Data && tab->Data->get_Id() == 1702) host->ShowSubComponent(*tab);
    Frames(4);
    auto sent = Visits();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_Dungeon_id(), 6);
    Answer(0, 6, {VisitOf(1001, 3), VisitOf(1003, 4)});
    auto ward = PageOf<WardView1>(*host, WardView1::TemplateId);
    ASSERT_TRUE(ward);
    EXPECT_EQ(Shown(ward->items), (std::vector<int32_t>{1003}));
    EXPECT_EQ(ward->irons.size(), 7u);
    EXPECT_EQ(LabelOf(*ward->items[0], WardItem::kWardCount), "3/6");
    Answer(0, 6, {VisitOf(1003, 4)});
    EXPECT_EQ(ward->irons.size(), 7u) << "earlier fillers go before new ones come";
}

TEST_F(RecruitPagesTest, TheCostGridNamesItsCellsOnceAndTheTokenItemMovesTheDegreeBar) {
    ServeCostCells();
    // 91001's token item is 1001 (the icon less 90000).
    Mirror({{91001}});
    auto host = OpenHost("0");
    ASSERT_TRUE(host);
    auto entry = VisitOf(91001, 3);
    entry->set_MaxDegree(8);
    auto silver = Gold(4);
    silver->set_Resource("Silver");
    Answer(0, 6, {entry}, {}, {Gold(10), silver});
    Frames(6);
    auto visit = PageOf<VisitView1>(*host, VisitView1::TemplateId);
    ASSERT_TRUE(visit);
    ASSERT_TRUE(visit->CostGrid());
    auto texts = [&] {
        std::vector<std::string> out;
        for (const auto& label : visit->CostLabels())
            if (label) out.push_back(label->GetComponent<widgets::Label>()->text());
        return out;
    };
    std::vector<std::string> expected;
    for (const auto& cell : visit->CostGrid()->resourceTemplates)
        if (cell && cell->gameObject().activeSelf()) {
            expected.push_back(cell->ItemName());
            expected.push_back(":" + std::to_string(cell->ItemNum()));
        }
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(texts(), expected);
    // The count sits right of the name, both left-anchored in the cell.
    auto name = visit->CostLabels()[0]->GetComponent<widgets::Label>();
    auto count = visit->CostLabels()[1]->GetComponent<widgets::Label>();
    EXPECT_EQ(name->pivot(), widgets::Pivot::Left);
    EXPECT_EQ(name->fontSize(), VisitPageBase::CostFontSize);
    // Right after the name as it prints, not after the slot the name was copied from.
    float printed = 0;
    for (char c : name->text())
        printed += widgets::TextMetrics::Advance(static_cast<char16_t>(c), name->fontSize());
    const float nameEnd = name->transform().localPosition().x + std::ceil(printed);
    EXPECT_NEAR(count->transform().localPosition().x, nameEnd, 2.0f);

    // Another full load rebuilds the grid: its labels replace the last ones.
    Answer(0, 6, {entry}, {}, {Gold(10), silver});
    Frames(6);
    EXPECT_EQ(texts(), expected);

    // The bag's count of the token item is the degree, before the server says so.
    auto& card = *visit->items[0];
    EXPECT_EQ(LabelOf(card, VisitItem::kDegree), "2/8");
    msg::QX8_PlayerBagResponse added;
    added.set_BagResponse(std::make_shared<msg::QX8_BagResponse>(1001, 77, 1001, 1, 6, 0, 0, 0));
    auto decoded = feed::Decode(307, added);
    ASSERT_TRUE(decoded);
    PlayerBagMgr::Instance().Update(*decoded);
    Frames(4);
    EXPECT_EQ(LabelOf(card, VisitItem::kDegree), "6/8");
    EXPECT_NEAR(Ext::GetSliderValue(*card.RefData(), VisitItem::kDegreeBar), 0.75f, 0.01f);
    // Another item's count leaves the card alone.
    added.set_BagResponse(std::make_shared<msg::QX8_BagResponse>(1002, 78, 1002, 1, 1, 0, 0, 0));
    decoded = feed::Decode(307, added);
    ASSERT_TRUE(decoded);
    PlayerBagMgr::Instance().Update(*decoded);
    Frames(4);
    EXPECT_EQ(LabelOf(card, VisitItem::kDegree), "6/8");
    PlayerBagMgr::Instance().Clear();
}

TEST_F(RecruitPagesTest, ClosingTheScreenTakesTheCostLabelsOffTheCellsTheirPoolTakesBack) {
    ServeCostCells();
    Mirror({{91001}});
    auto host = OpenHost("0");
    ASSERT_TRUE(host);
    Answer(0, 6, {VisitOf(91001, 3)}, {}, {Gold(10)});
    Frames(6);
    auto visit = PageOf<VisitView1>(*host, VisitView1::TemplateId);
    ASSERT_TRUE(visit && visit->CostGrid());
    const std::vector<engine::Ref<engine::GameObject>> labels = visit->CostLabels();
    ASSERT_EQ(labels.size(), 2u);
    auto holder = engine::GameObject::Create("Pool");
    auto pool = visit->CostGrid()->gameObject().AddComponent<CellPool>();
    const std::vector<engine::Ref<ItemData6>> cells = visit->CostGrid()->resourceTemplates;
    ASSERT_FALSE(cells.empty());
    pool->cells = cells;
    pool->holder = holder;

    host->OnBack();
    Frames(10);
    EXPECT_FALSE(host);
    for (const auto& cell : cells) {
        ASSERT_TRUE(cell) << "the pool keeps its cell";
        EXPECT_EQ(cell->transform().parent(), &holder->transform());
    }
    for (const auto& label : labels) EXPECT_FALSE(label) << "a cost label came back with its cell";
    engine::DestroyImmediate(Ref<engine::Object>(holder));
}

TEST_F(RecruitPagesTest, SpentVisitsFlyTheIconOncePerVisit) {
    auto host = OpenHost("0");
    ASSERT_TRUE(host);
    Answer(0, 6, {VisitOf(1001, 5)});
    auto visit = PageOf<VisitView1>(*host, VisitView1::TemplateId);
    ASSERT_TRUE(visit && !visit->items.empty());
    auto changed = VisitOf(1001, 2);
    Answer(1, 6, {}, changed);
    // Three spent: one flight at once, then one each 0.18 s.
    EXPECT_TRUE(visit->Flying(1001));
    EXPECT_LE(visit->FlightsLeft(1001), 2);
    // A second update while flying only adds to the count.
    Answer(1, 6, {}, VisitOf(1001, 1));
    EXPECT_GE(visit->FlightsLeft(1001), 2);
    Frames(120);
    EXPECT_FALSE(visit->Flying(1001));
    EXPECT_EQ(visit->FlightsLeft(1001), 0);
    EXPECT_FALSE(visit->allAnimations.empty());
    EXPECT_EQ(LabelOf(*visit->items[0], VisitItem::kVisits), "Visits 1/5");
    // An update that spends nothing changes nothing.
    const auto made = visit->allAnimations.size();
    Answer(1, 6, {}, VisitOf(1001, 1));
    EXPECT_FALSE(visit->Flying(1001));
    EXPECT_EQ(visit->allAnimations.size(), made);
    // Visits given back (a new day) still redraw the card, with no flight.
    Answer(1, 6, {}, VisitOf(1001, 4));
    EXPECT_FALSE(visit->Flying(1001));
    EXPECT_EQ(LabelOf(*visit->items[0], VisitItem::kVisits), "Visits 4/5");
    // A count far below zero flies at most the general's five visits.
    Answer(1, 6, {}, VisitOf(1001, -2000000000));
    EXPECT_LE(visit->FlightsLeft(1001), 5);
    EXPECT_GE(visit->FlightsLeft(1001), 4);
    Frames(120);
    EXPECT_EQ(visit->FlightsLeft(1001), 0);
    EXPECT_LE(visit->allAnimations.size(), made + 5);
}

TEST_F(RecruitPagesTest, AFullLoadPutsTheVisitListBackToItsStart) {
    // Enough recruited generals for rows past the page's height.
    std::vector<GeneralShape> roster;
    std::vector<Entry> many;
    for (int32_t id = 2001; id <= 2040; ++id) {
        roster.push_back({id});
        many.push_back(VisitOf(id, 5));
    }
    Mirror(roster);
    auto host = OpenHost("0");
    ASSERT_TRUE(host);
    Answer(0, 6, many);
    auto visit = PageOf<VisitView1>(*host, VisitView1::TemplateId);
    ASSERT_TRUE(visit);
    auto cards = visit->RefData()->GetEngineElementTransform(VisitPageBase::kCards);
    ASSERT_TRUE(cards && cards->parent());
    auto scroll = cards->parent()->gameObject().GetComponent<widgets::ScrollView>();
    ASSERT_TRUE(scroll);
    const engine::Vector3 start = scroll->transform().localPosition();
    // The player scrolled away; the next map's list starts at its beginning again.
    scroll->MoveRelative(engine::Vector3(-150, 0, 0));
    ASSERT_NE(scroll->transform().localPosition().x, start.x);
    Answer(0, 3, many);
    EXPECT_FLOAT_EQ(scroll->transform().localPosition().x, start.x);
    EXPECT_FLOAT_EQ(scroll->transform().localPosition().y, start.y);
}

TEST_F(RecruitPagesTest, TheWardCardFollowsItsTokenItemAndFliesFromItself) {
    // 91003 is not recruited yet; his token item is 1003.
    Mirror({{91003}});
    GeneralMgr::Instance().GetGeneralResponse(91003)->set_State(1);
    auto host = OpenHost("0");
    ASSERT_TRUE(host);
    for (auto& tab : host->uINavigationItems)
        if (tab->Data && tab->Data->get_Id() == 1702) host->ShowSubComponent(*tab);
    Frames(4);
    Answer(0, 6, {VisitOf(91003, 5)});
    auto ward = PageOf<WardView1>(*host, WardView1::TemplateId);
    ASSERT_TRUE(ward);
    ASSERT_EQ(Shown(ward->items), (std::vector<int32_t>{91003}));
    auto& card = *ward->items[0];
    EXPECT_EQ(LabelOf(card, WardItem::kWardCount), "3/6");

    // The bag's count of the token item is the ward progress, before the server says so.
    msg::QX8_PlayerBagResponse added;
    added.set_BagResponse(std::make_shared<msg::QX8_BagResponse>(1003, 79, 1003, 1, 4, 0, 0, 0));
    auto decoded = feed::Decode(307, added);
    ASSERT_TRUE(decoded);
    PlayerBagMgr::Instance().Update(*decoded);
    Frames(4);
    EXPECT_EQ(LabelOf(card, WardItem::kWardCount), "4/6");
    EXPECT_NEAR(Ext::GetSliderValue(*card.RefData(), WardItem::kWardBar), 4.f / 6, 0.01f);
    PlayerBagMgr::Instance().Clear();

    // Two visits spent: the icons fly from the card itself, at its own place.
    Answer(1, 6, {}, VisitOf(91003, 3));
    Frames(30);
    std::vector<engine::Ref<engine::GameObject>> flights;
    for (int i = 0; i < card.transform().childCount(); ++i) {
        auto child = card.transform().GetChild(i);
        if (child && child->gameObject().name().find("VisitFlight") != std::string::npos)
            flights.push_back(engine::Ref<engine::GameObject>(&child->gameObject()));
    }
    ASSERT_FALSE(flights.empty());
    for (const auto& f : flights) EXPECT_FLOAT_EQ(f->transform().localPosition().x, 0.f);
    EXPECT_TRUE(ward->allAnimations.empty()) << "the ward page keeps no list of every flight";
}

Pool PoolOf(int32_t type, int32_t cd, int32_t left, bool vip) {
    auto p = std::make_shared<msg::QX8_GeneralLotteryResponse>();
    p->set_Lottery_type(type);
    p->set_Cd_time(cd);
    p->set_Surplus_lottery_num(left);
    p->set_OneResource(Gold(20));
    p->set_TenResource(Gold(200));
    if (vip) {
        p->set_VipTenResource(Gold(160));
        p->set_Discount(20);
    }
    return p;
}

TEST_F(RecruitPagesTest, TheTavernCountsDownDrawsAndQueuesANoticePerGeneral) {
    auto host = OpenHost("0");
    ASSERT_TRUE(host);
    for (auto& tab : host->uINavigationItems)
        if (tab->Data && tab->Data->get_Id() == 1703) host->ShowSubComponent(*tab);
    Frames(4);
    auto asked = SentOf<msg::QX8_GeneralLotteryRequest>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]->get_ReqType(), 0);
    EXPECT_EQ(asked[0]->get_Dungeon_id(), 6);
    auto page = PageOf<AlehouseView1>(*host, AlehouseView1::TemplateId);
    ASSERT_TRUE(page);

    auto parse = [](const msg::QX8_GeneralLotteryAllResponse& r) {
        const auto decoded = feed::Frame({{AlehouseView1::kLotteryResponse, &r}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
    };
    msg::QX8_GeneralLotteryAllResponse pools;
    pools.set_RespType(0);
    pools.set_Msg("Draw on this map#How the tavern works");
    pools.set_ListResponse(std::make_shared<std::vector<Pool>>(
        std::vector<Pool>{PoolOf(1, 2, 0, false), PoolOf(2, 0, 7, true)}));
    parse(pools);
    // The same record again before the price bars arrive: still one bar under each price.
    parse(pools);
    Frames(3);
    for (int32_t mount : {AlehouseView1::kLeftCost, AlehouseView1::kRightCost}) {
        auto at = page->RefData()->GetEngineElementTransform(mount);
        ASSERT_TRUE(at);
        EXPECT_EQ(at->gameObject().GetComponentsInChildren<ConsumableTemplateContrl>(true).size(),
                  1u)
            << "price " << mount;
    }
    EXPECT_EQ(LabelOf(*page, AlehouseView1::kText), "Draw on this map");
    EXPECT_EQ(page->message, "How the tavern works");
    EXPECT_EQ(LabelOf(*page, AlehouseView1::kRightLeft), "7");
    EXPECT_EQ(LabelOf(*page, AlehouseView1::kRightTimer), "Free draw");
    EXPECT_NE(LabelOf(*page, AlehouseView1::kLeftTimer), "Free draw");
    // Two seconds on, the left pool is free too; its price stays shown until the next record.
    Frames(static_cast<int>(3.5f / scenetest::kFrame));
    EXPECT_EQ(page->left->get_Cd_time(), 0);
    EXPECT_EQ(LabelOf(*page, AlehouseView1::kLeftTimer), "Free draw");
    EXPECT_TRUE(
        page->RefData()->GetEngineElementSceneObject(AlehouseView1::kLeftCost)->activeSelf());

    // The right pool's panel: the VIP price with its discount (100 - 20), the draws ask by pool.
    page->OnFunction(AlehouseView1::kRightPanel);
    auto right = page->RefData()->GetEngineElement<LotteryRightPanel>(AlehouseView1::kRightPanel);
    ASSERT_TRUE(right);
    EXPECT_EQ(LabelOf(*right, LotteryRightPanel::kDiscount), "80% off");
    EXPECT_EQ(LabelOf(*right, LotteryRightPanel::kUndiscounted), "200");
    right->OnFunction(LotteryPanelBase::TenDraws);
    right->OnFunction(LotteryPanelBase::OneDraw);
    auto draws = SentOf<msg::QX8_GeneralLotteryRequest>();
    ASSERT_EQ(draws.size(), 2u);
    for (const auto& d : draws) {
        EXPECT_EQ(d->get_ReqType(), 1);
        EXPECT_EQ(d->get_Lottery_type(), 2);
        EXPECT_EQ(d->get_Dungeon_id(), 6);
    }
    EXPECT_EQ(draws[0]->get_Lottery_num(), 10);
    EXPECT_EQ(draws[1]->get_Lottery_num(), 1);

    // A single pool: the right one is absent, nothing reads past the list.
    msg::QX8_GeneralLotteryAllResponse one;
    one.set_RespType(0);
    one.set_Msg("Only one");
    one.set_ListResponse(
        std::make_shared<std::vector<Pool>>(std::vector<Pool>{PoolOf(1, 0, 0, false)}));
    parse(one);
    EXPECT_FALSE(page->right);
    EXPECT_EQ(page->message, "How the tavern works") << "no help part keeps the last one";

    // Three drawn generals: three recruit notices, in order.
    msg::QX8_GeneralLotteryAllResponse drawn;
    drawn.set_RespType(AlehouseView1::kDrawn);
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>>();
    for (int32_t id : {1001, 1002, 1003}) list->push_back(General({id}));
    drawn.set_GeneralResponseList(list);
    parse(drawn);
    std::vector<int32_t> noticed;
    auto& dialogs = DialogMgr::Instance();
    if (dialogs.PopingItem() && dialogs.PopingItem()->componentId == AlehouseView1::RecruitNotice)
        noticed.push_back(1);
    for (const auto& item : dialogs.Items())
        if (item && item->componentId == AlehouseView1::RecruitNotice) noticed.push_back(1);
    EXPECT_EQ(noticed.size(), 3u);
}

// Each pool's panel is hidden again by its own close (the panels had no way out but the device's
// back key, which left the tavern).
TEST_F(RecruitPagesTest, EachPoolPanelIsLeftByItsOwnClose) {
    auto host = OpenHost("0");
    ASSERT_TRUE(host);
    for (auto& tab : host->uINavigationItems)
        if (tab->Data && tab->Data->get_Id() == 1703) host->ShowSubComponent(*tab);
    Frames(4);
    auto page = PageOf<AlehouseView1>(*host, AlehouseView1::TemplateId);
    ASSERT_TRUE(page);
    msg::QX8_GeneralLotteryAllResponse pools;
    pools.set_RespType(0);
    pools.set_Msg("Draw on this map#How the tavern works");
    pools.set_ListResponse(std::make_shared<std::vector<Pool>>(
        std::vector<Pool>{PoolOf(1, 2, 0, false), PoolOf(2, 0, 7, true)}));
    const auto decoded = feed::Frame({{AlehouseView1::kLotteryResponse, &pools}});
    ASSERT_EQ(decoded.size(), 1u);
    dispatch::ResponseParser::Instance().parse(*decoded.front());
    Frames(3);
    struct Case {
        const char *open, *close;
        int32_t panel;
    };
    for (const Case c : {Case{"#left-pool", "#left-pool-close", AlehouseView1::kLeftPanel},
                         Case{"#right-pool", "#right-pool-close", AlehouseView1::kRightPanel}}) {
        SCOPED_TRACE(c.open);
        ASSERT_TRUE(widgets::SimulatedInput::Click(c.open));
        Frames(10);
        auto panel = page->RefData()->GetEngineElementSceneObject(c.panel);
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->activeSelf());
        ASSERT_TRUE(widgets::SimulatedInput::Click(c.close));
        Frames(30);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_TRUE(host->gameObject().activeInHierarchy()) << "the tavern stays";
    }
}

TEST(TavernRulesTest, DiscountFiguresCutTowardZeroAndBadFormulasShowNone) {
    struct Case {
        std::string pattern;
        int32_t discount;
        std::optional<int32_t> want;
    };
    const Case cases[] = {{"100-x", 20, 80},
                          {"x/10*7.9", 10, 7},
                          {"x*0.79", 10, 7},
                          {"x/0", 5, std::nullopt},
                          {"", 5, 0},
                          // Outside the formula's grammar: none, never an escaping error.
                          {"abcdefghijk+x", 5, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(DiscountValue(c.pattern, c.discount), c.want) << c.pattern;
}

}  // namespace
}  // namespace qx::features::army::test
