#include <string>
#include <tuple>
#include <vector>

#include "features/city/pages/DungeonCityTradeView.h"
#include "features/city/tests/CityFixture.h"
#include "framework/QXLoader.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_TradeCaravanListResponse.h"
#include "protocol/QX8_TradeCaravanRequest.h"
#include "protocol/QX8_TradeCaravanResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"

namespace qx::features::city::test {
namespace {

using Ext = QXRefDataExtension;
using Page = DungeonCityTradeView;
using CaravanPtr = std::shared_ptr<msg::QX8_TradeCaravanResponse>;
using Ask = std::pair<int8_t, int32_t>;  // kind, region

CaravanPtr Caravan(int32_t owner, int8_t state, int32_t times = 0, int32_t award = 0) {
    auto c = std::make_shared<msg::QX8_TradeCaravanResponse>();
    c->set_Dungeon_id(kRegion);
    c->set_State(state);
    c->set_Times(times);
    if (owner != 0) {
        auto u = std::make_shared<msg::QX8_DungeonAllyUserResponse>();
        u->set_User_id(owner);
        u->set_User_name(std::string("P") + std::to_string(owner));
        c->set_AllyPlayer(u);
    }
    if (award != 0) {
        auto r = std::make_shared<msg::QX8_ResourceResponse>(1);
        r->set_Num(award);
        c->set_AwardResource(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{r}));
    }
    return c;
}

std::shared_ptr<msg::QX8_TradeCaravanListResponse> ListAnswer(int8_t kind,
                                                              std::vector<CaravanPtr> list) {
    auto r = std::make_shared<msg::QX8_TradeCaravanListResponse>();
    r->set_RespType(kind);
    r->set_Dungeon_id(kRegion);
    r->set_Dungeon_name(std::string("Three Rivers"));
    r->set_TradeCaravanResponseList(std::make_shared<std::vector<CaravanPtr>>(std::move(list)));
    return r;
}

std::shared_ptr<msg::QX8_TradeCaravanListResponse> OneAnswer(int8_t kind, CaravanPtr c) {
    auto r = std::make_shared<msg::QX8_TradeCaravanListResponse>();
    r->set_RespType(kind);
    r->set_Dungeon_id(kRegion);
    r->set_TradeCaravanResponse(std::move(c));
    return r;
}

class TradeViewTest : public CityFixture {
  protected:
    engine::Ref<Page> page;
    void SetUp() override {
        CityFixture::SetUp();
        for (int32_t id : {Page::TemplateId, Page::kEntryTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        QXLoader::Load<engine::GameObject>(
            Page::TemplateId, QXLResType::TemplateUIComponent,
            QXLoader::OnLoaded<engine::GameObject>([this](engine::Ref<engine::GameObject> o, bool) {
                if (o) page = o->GetComponent<Page>();
            }));
        ::qx::testing::StepUntil([&] { return static_cast<bool>(page); }, 30, scenetest::kFrame);
        ASSERT_TRUE(page);
        Frames(2);
        Drain();
    }
    void TearDown() override {
        if (page) engine::DestroyImmediate(engine::Ref<engine::Object>(&page->gameObject()));
        CityFixture::TearDown();
    }
    void Show(const std::shared_ptr<msg::QX8_TradeCaravanListResponse>& r) {
        const auto decoded = feed::Frame({{Page::ResponseType, r.get()}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(3);
    }
    static std::vector<Ask> Asks() {
        std::vector<Ask> out;
        for (const auto& r : SentOf<msg::QX8_TradeCaravanRequest>())
            out.emplace_back(r->get_ReqType(), r->get_Dungeon_id());
        return out;
    }
    std::vector<std::string> Owners() const {
        std::vector<std::string> out;
        for (const auto& e : page->Entries())
            if (e && e->gameObject().activeSelf())
                out.push_back(Ext::GetText(*e->RefData(), DungeonCityTradeItem::kOwner));
        return out;
    }
    std::vector<int32_t> Awards() const {
        std::vector<int32_t> out;
        for (const auto& e : page->Entries()) {
            const auto& a =
                e && e->caravanResponse ? e->caravanResponse->get_AwardResource() : nullptr;
            out.push_back(a && !a->empty() ? a->front()->get_Num() : 0);
        }
        return out;
    }
    bool CollectShown() const {
        auto t = page->RefData()->GetEngineElementTransform(Page::kCollectAll);
        return t && t->gameObject().activeSelf();
    }
};

TEST_F(TradeViewTest, TheHostsRegionIsAskedOnceChosen) {
    page->ComponentLoadFinish(kRegion);
    page->ComponentLoadFinish(kRegion + 3);
    EXPECT_EQ(Asks(), (std::vector<Ask>{{Page::kList, kRegion}, {Page::kList, kRegion}}));
    EXPECT_EQ(page->CurrentShowDungeonId(), kRegion);
}

TEST_F(TradeViewTest, AListPutsEmptyPlacesLastAndKeepsTheRegionsFirstAwards) {
    page->ComponentLoadFinish(kRegion);
    Drain();
    Show(ListAnswer(Page::kList, {Caravan(11, 1, 30, 500), Caravan(0, 0), Caravan(12, 1, 20, 9),
                                  Caravan(0, 0)}));
    EXPECT_EQ(Owners(), (std::vector<std::string>{"P11", "P12", "", ""}));
    EXPECT_EQ(Awards(), (std::vector<int32_t>{500, 500, 500, 500}));
    EXPECT_FALSE(page->CanCollectAll());
    EXPECT_FALSE(CollectShown());
    EXPECT_EQ(Ext::GetText(*page->RefData(), Page::kTitle), "Three Rivers");
    // A list answer asks nothing more.
    EXPECT_TRUE(Asks().empty());
    // A later list of the same region keeps the first awards.
    Show(ListAnswer(Page::kList, {Caravan(11, 3, 0, 77), Caravan(12, 1, 20, 88)}));
    EXPECT_EQ(Owners(), (std::vector<std::string>{"P11", "P12"}));
    EXPECT_EQ(Awards()[0], 500);
    EXPECT_EQ(Awards()[1], 500);
    EXPECT_TRUE(page->CanCollectAll());
}

TEST_F(TradeViewTest, OneCaravanAnswersUpdateTheirPlaceAndAskTheMapsRegion) {
    page->ComponentLoadFinish(kRegion);
    Show(ListAnswer(Page::kList, {Caravan(kPlayer, 1, 30), Caravan(11, 1, 20)}));
    Drain();
    struct Case {
        const char* what;
        int8_t kind;
        CaravanPtr caravan;
        std::vector<Ask> asks;
        bool canCollect;
    };
    const std::vector<Case> cases = {
        {"an ally's caravan unknown here",
         Page::kAllyOne,
         Caravan(99, 3),
         {{Page::kAskMap, 0}},
         false},
        {"no owner", Page::kOne, Caravan(0, 3), {}, false},
        {"the own caravan arrived", Page::kOne, Caravan(kPlayer, 1, 0), {{Page::kAskMap, 0}}, true},
    };
    for (const auto& c : cases) {
        Show(OneAnswer(c.kind, c.caravan));
        EXPECT_EQ(Asks(), c.asks) << c.what;
        EXPECT_EQ(page->CanCollectAll(), c.canCollect) << c.what;
        EXPECT_FALSE(CollectShown()) << c.what;
    }
    EXPECT_EQ(page->Entries()[0]->caravanResponse->get_Times(), 0);
    // Collect all asks, and its answer refreshes the places and asks the map's region.
    page->OnFunction(Page::kCollectKey);
    EXPECT_EQ(Asks(), (std::vector<Ask>{{Page::kCollected, kRegion}}));
    Show(ListAnswer(Page::kCollected, {Caravan(kPlayer, 0)}));
    EXPECT_EQ(Asks(), (std::vector<Ask>{{Page::kAskMap, 0}}));
    EXPECT_FALSE(page->CanCollectAll());
}

TEST_F(TradeViewTest, AnEmptyListShowsNoPlacesAndSetsNoAwards) {
    page->ComponentLoadFinish(kRegion);
    Show(ListAnswer(Page::kList, {}));
    EXPECT_TRUE(Owners().empty());
    EXPECT_FALSE(page->AwardResourceList());
    EXPECT_EQ(Ext::GetText(*page->RefData(), Page::kTitle), "Three Rivers");
}

}  // namespace
}  // namespace qx::features::city::test
