// The market as the client runs it: the built template and scene row, answers through the
// response parser, the requests as they leave: the first tab chosen by itself, the shelf, the
// refresh control, buying and the replaced entry, the groups with the goto message's pointer,
// the renewal countdown, and the discount and money helpers.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "dispatch/ResponseParser.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/market/MarketView.h"
#include "framework/PoolMgr.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "network/ResponseParseHelper.h"
#include "protocol/ArtificePart.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_ShopInfoResponse.h"
#include "protocol/QX8_ShopRequest.h"
#include "protocol/QX8_ShopResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "state/gear/GearEvents.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/FeatureWorld.h"
#include "testing/feed/ResponseFeed.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/TabMarks.h"
#include "ui/toolkit/ObtainGuide.h"
#include "webdisplay/ViewModel.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// The look the UI atlas gives a sprite name ("button", "frame", ...), empty for none.
std::string UiLook(const std::string& name) {
    // The atlas is read from the content's source tree. Parsing runs without exceptions, so a
    // missing or broken file yields a discarded value and an empty look.
    std::ifstream in(std::string(QX_CONTENT_SOURCE_DIR) + "/art/atlases/ui.json");
    const auto atlas = nlohmann::json::parse(in, nullptr, false);
    if (atlas.is_discarded()) return {};
    for (const auto& sprite : atlas.value("sprites", nlohmann::json::array()))
        if (sprite.value("name", "") == name) return sprite.value("look", "");
    return {};
}

// The four request fields the tests compare. Equality is defaulted, so lists of expected requests
// can be compared whole.
struct Sent {
    int8_t reqType, shopType;
    int32_t id, site;
    bool operator==(const Sent&) const = default;
};
// Lets a failed comparison print readable requests. The int8_t fields are widened to int because a
// stream would print them as characters.
std::ostream& operator<<(std::ostream& o, const Sent& s) {
    return o << "{" << int(s.reqType) << " type " << int(s.shopType) << " id " << s.id << " site "
             << s.site << "}";
}

// Runs the market on two prepared answers and reads back both what is on show and what was asked
// for. A type 420 answer fills the shelf when its shop type is the one the view is on; otherwise
// just its tabs are taken. The opening helpers differ in how they reach that match: OpenOn sets
// the type itself, while OpenShelf waits for the first tab to be chosen.
class MarketViewTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        devserver::ReadWorldFile("shop_market_1.json", plain_);
        devserver::ReadWorldFile("shop_market_2.json", grouped_);
    }
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override {
        return {MarketView::SceneId, ItemData6::TemplateId, 3001, FindView::FindSceneId,
                FindView::GroupTemplate};
    }
    // The tests send a whole shop as type 420 and a single sold entry as type 421. The call is
    // qualified because this overload hides the base's.
    static void Route(int16_t type, const thrift::Record& record) {
        FeatureScreenFixture::Route(type, record, 3);
    }
    // Taking empties the feed, so consecutive calls in a test see separate batches. Requests other
    // than shop requests fail the cast and are skipped.
    static std::vector<Sent> Requests() {
        std::vector<Sent> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ShopRequest>(rw->request))
                out.push_back({r->get_ReqType(), r->get_Shop_type(), r->get_Id(), r->get_Site()});
        return out;
    }
    // The market opened as the Shop button opens it: no shop type chosen.
    Ref<MarketView> Open() {
        Ref<MarketView> got;
        // The shop type is set inside the load callback, before the test steps any further frames
        // of its own. Loading is asynchronous, so the helper steps until the callback has
        // delivered the view; if it never does, the result is null.
        Stack().LoadAsync<MarketView>(MarketView::SceneId, [&got](Ref<MarketView> v) {
            got = v;
            v->SetShopType(static_cast<int8_t>(MarketView::kNoShopType));
        });
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        Frames(3);
        return got;
    }
    // Opened on a shop type with its answer shown.
    Ref<MarketView> OpenOn(const msg::QX8_ShopResponse& answer) {
        auto view = Open();
        if (!view) return view;
        // The type must match the answer before it is routed, or the view would take the tabs and
        // leave the shelf empty.
        view->SetShopType(answer.get_ShopType()->get_Shop_type());
        Route(420, answer);
        Frames(12);
        // Discards what opening sent, so a test's first call to Requests holds just the effects of
        // its own actions.
        Requests();
        return view;
    }
    // Ids come in the order of the items. Slots that are null, hidden or without a record are
    // passed over.
    static std::vector<int32_t> ShownIds(MarketView& view) {
        std::vector<int32_t> out;
        for (const auto& e : view.items)
            if (e && e->gameObject().activeSelf() && e->QXThriftData())
                out.push_back(e->QXThriftData()->get_Id());
        return out;
    }
    // Opened on the plain shelf, its entries laid out once their fade-in has run.
    Ref<MarketView> OpenShelf() {
        auto view = Open();
        if (!view) return view;
        // The same answer is needed twice. The first time the view is on no shop type, so it takes
        // the tabs; within the next 0.4 seconds it chooses the first tab by itself, and the second
        // answer then matches and fills the shelf.
        Route(420, plain_);
        ::qx::testing::StepSeconds(0.4);
        Route(420, plain_);
        Frames(3);
        return view;
    }
    // The drawn node of an object in a captured view; null when it draws nothing.
    static const webdisplay::ViewNode* NodeOf(const webdisplay::ViewState& shown,
                                              const engine::GameObject& go) {
        // Matches by instance id and ignores nodes without a box. The returned pointer points into
        // the capture, so the capture must outlive it.
        for (const auto& n : shown.nodes)
            if (n.id == go.GetInstanceID() && n.box) return &n;
        return nullptr;
    }
    // Reads the element's own active flag, not its parents': an element counts as shown here even
    // under a hidden parent.
    static bool Shown(MarketView& view, int32_t element) {
        return view.RefData()->GetEngineElementSceneObject(element)->activeSelf();
    }

    // plain_ is shop type 1 with an ungrouped shelf; grouped_ is opened as shop type 2 and has its
    // goods in groups. Tests that alter an answer work on a deep copy.
    msg::QX8_ShopResponse plain_, grouped_;
};

TEST_F(MarketViewTest, TheFirstTabIsChosenAndItsShelfAskedFor) {
    auto view = Open();
    ASSERT_TRUE(view);
    // Request type 0 asks for a shelf. The -1 is the "no shop type" value that Open set, cast to
    // int8_t.
    EXPECT_EQ(Requests(), (std::vector<Sent>{{0, -1, 0, 0}}));
    // The first answer names shop type 1, not the -1 on screen: only its tabs are taken.
    Route(420, plain_);
    EXPECT_TRUE(ShownIds(*view).empty());
    Frames(2);
    EXPECT_EQ(uitest::MarkedTabs(view->gameObject()), std::vector<std::string>{"MarketTab1"})
        << "marked before it is pressed";
    ::qx::testing::StepSeconds(0.4);
    ASSERT_EQ(view->menus.size(), 2u);
    // The opening request was already taken above, so this single one for type 1 comes from the
    // tab being chosen, with no press from the test.
    EXPECT_EQ(Requests(), (std::vector<Sent>{{0, 1, 0, 0}}));
    // The very answer that left the shelf empty before now fills it, because the view has moved
    // from -1 to type 1.
    Route(420, plain_);
    EXPECT_EQ(ShownIds(*view), (std::vector<int32_t>{101, 102, 103}));
    EXPECT_EQ(view->menus.size(), 2u);  // built once
    EXPECT_EQ(uitest::MarkedTabs(view->gameObject()), std::vector<std::string>{"MarketTab1"})
        << "the tab chosen by itself shows its mark";
    // Each entry names its goods under their picture (the cell leaves that label to the view).
    std::vector<std::string> names;
    for (const auto& entry : view->items)
        if (entry && entry->item) names.push_back(Ext::GetText(*entry->item->RefData(), 1));
    EXPECT_EQ(names, (std::vector<std::string>{"Iron ore", "Silk bolt", "Hemp rope"}));
    // Each cost cell shows the price as its count, not an owned-against-needed line.
    std::vector<std::string> prices;
    for (const auto& entry : view->items) {
        if (!entry) continue;
        // Element 6 holds the plain count and must be visible, while 8 and 9 must not be. Prices
        // are gathered entry by entry and cost by cost, the order in which the expected list is
        // built.
        for (const auto& cost : entry->consumes) {
            ASSERT_TRUE(cost);
            EXPECT_TRUE(cost->IsVisiable(6));
            EXPECT_FALSE(cost->IsVisiable(8));
            EXPECT_FALSE(cost->IsVisiable(9));
            prices.push_back(Ext::GetText(*cost->RefData(), 6));
        }
    }
    // The expected prices are taken from the world data, so changing a price there needs no change
    // here.
    std::vector<std::string> expected;
    for (const auto& e : *plain_.get_ShopList())
        for (const auto& c : *e->get_ConsumeResource())
            expected.push_back(std::to_string(c->get_Num()));
    EXPECT_EQ(prices, expected);
    EXPECT_TRUE(Shown(*view, MarketView::kMoneyOnly));
    auto total = view->RefData()->ProbeEngineElement<ItemData6>(MarketView::kMoneyTotal);
    // The cell must hold a record as well as exist; the visibility checks below are about a filled
    // total.
    ASSERT_TRUE(total && total->Response());
    EXPECT_TRUE(total->IsVisiable(6));
    EXPECT_FALSE(total->IsVisiable(7));
    EXPECT_FALSE(total->IsVisiable(8));
    EXPECT_EQ(Ext::GetText(*view->RefData(), MarketView::kFreeLabel), "2/5");
}

TEST_F(MarketViewTest, AnEntrysDiscountSitsInsideItsEntry) {
    auto view = OpenShelf();
    ASSERT_TRUE(view);
    // One capture serves the whole test, so the rectangles compared belong to the same moment.
    const auto shown = webdisplay::CaptureView();
    auto rectOf = [&](const engine::GameObject& go) -> const webdisplay::ViewRect* {
        const auto* n = NodeOf(shown, go);
        return n ? &n->rect : nullptr;
    };
    int discounts = 0;
    for (const auto& entry : view->items) {
        // Checks the whole parent chain, as an entry under a hidden parent is not drawn and has no
        // rectangle to compare.
        if (!entry || !entry->gameObject().activeInHierarchy()) continue;
        auto label = entry->RefData()->GetEngineElementSceneObject(MarketItemView::kDiscount);
        if (!label || !label->activeInHierarchy()) continue;
        ++discounts;
        const auto* outer = rectOf(entry->gameObject());
        const auto* inner = rectOf(*label);
        ASSERT_TRUE(outer && inner);
        // Edges may coincide: a label ending exactly at the entry's right edge still counts as
        // inside.
        EXPECT_GE(inner->x0, outer->x0);
        EXPECT_LE(inner->x1, outer->x1) << "the discount runs past the entry's right edge";
        EXPECT_GE(inner->y0, outer->y0);
        EXPECT_LE(inner->y1, outer->y1);
    }
    // Without this the test would pass with no discount on show, since the loop would compare
    // nothing.
    EXPECT_GT(discounts, 0) << "the world's shelf holds a discounted entry";
}

// An entry's price reads at the size of its name, beside the currency's icon and clear of Buy: a
// count inside the half-size cell was drawn too small to make out.
TEST_F(MarketViewTest, AnEntrysPriceReadsBesideItsCurrencyClearOfBuy) {
    auto view = OpenShelf();
    ASSERT_TRUE(view);
    const auto shown = webdisplay::CaptureView();
    auto nodeOf = [&](const engine::GameObject& go) { return NodeOf(shown, go); };
    // The comparisons are strict, so rectangles that merely touch do not meet: one spanning 0 to
    // 10 and another 10 to 20 fail 10 < 10.
    auto meet = [](const webdisplay::ViewRect& a, const webdisplay::ViewRect& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    int prices = 0;
    for (const auto& entry : view->items) {
        if (!entry || !entry->gameObject().activeInHierarchy()) continue;
        auto buy = entry->RefData()->GetEngineElementSceneObject(MarketItemView::kBuy);
        ASSERT_TRUE(buy && nodeOf(*buy));
        // Labels are found by the object name "Num", which the goods' own count shares with the
        // prices. The climb through the parents below tells the two apart.
        for (const auto& label : entry->gameObject().GetComponentsInChildren<widgets::Label>()) {
            if (label->gameObject().name() != "Num" || label->text().empty() ||
                !label->gameObject().activeInHierarchy())
                continue;
            // Walks up until it reaches the cost cell. A label outside any cost cell runs out of
            // parents and ends with null.
            auto cell = label->transform().parent();
            while (cell && cell->gameObject().name() != "CostTemplate(Clone)")
                cell = cell->parent();
            if (!cell) continue;  // the goods' own count
            ++prices;
            const auto* price = nodeOf(label->gameObject());
            ASSERT_TRUE(price);
            // The size on screen is the font size times the text scale. A font of 32 at scale 0.5
            // gives 16 and just passes; 30 at the same scale gives 15 and fails.
            EXPECT_GE(static_cast<float>(price->fontSize) * price->textScale, 16.f)
                << label->text();
            EXPECT_FALSE(meet(price->rect, nodeOf(*buy)->rect)) << label->text() << " under Buy";
            for (const auto& sprite :
                 cell->gameObject().GetComponentsInChildren<widgets::Sprite>()) {
                // An icon that draws nothing has no rectangle, so it is skipped before its node is
                // read.
                if (sprite->gameObject().name() != "Icon" || !nodeOf(sprite->gameObject()))
                    continue;
                EXPECT_FALSE(meet(price->rect, nodeOf(sprite->gameObject())->rect))
                    << label->text() << " over its currency";
            }
        }
    }
    EXPECT_GT(prices, 0) << "the world's shelf prices its entries";
}

TEST_F(MarketViewTest, AnotherTabFadesTheShelfOutAndItsAnswerShowsItAtOnce) {
    auto view = OpenOn(plain_);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->menus.size(), 2u);
    auto& table = *view->RefData();
    EXPECT_FLOAT_EQ(Ext::GetAlpha(table, MarketView::kShelfPanel), 1.f);
    // Each goods name is in its quality's colour (the cell colours its name label).
    for (const auto& entry : view->items) {
        if (!entry || !entry->item || !entry->QXThriftData()) continue;
        const auto& goods = entry->QXThriftData()->get_Resource();
        ASSERT_TRUE(goods);
        // The expected colour is looked up by the goods' trait in the same map the cell class
        // provides, so no colour values are repeated here.
        EXPECT_EQ(Ext::GetColor(*entry->item->RefData(), 1),
                  ColorDict::GetColor(ItemData6::NameColorMap, goods->get_Trait()));
    }
    // Calls the tab's handler directly. One frame later the shelf must still be partly visible,
    // and after a further 0.3 seconds fully transparent.
    view->menus[1]->OnFunction();
    Frames(1);
    const float early = Ext::GetAlpha(table, MarketView::kShelfPanel);
    EXPECT_GT(early, 0.f) << "the shelf fades, it does not vanish";
    ::qx::testing::StepSeconds(0.3);
    EXPECT_FLOAT_EQ(Ext::GetAlpha(table, MarketView::kShelfPanel), 0.f);
    // Taking the requests also proves that pressing the tab asked for something before any answer
    // came.
    const auto asked = Requests();
    ASSERT_FALSE(asked.empty());
    // The new shelf shows at once, also when its answer comes while the fade still runs.
    view->menus[0]->OnFunction();
    Frames(1);
    auto answer = plain_.DeepCopy();
    Route(420, *answer);
    EXPECT_FLOAT_EQ(Ext::GetAlpha(table, MarketView::kShelfPanel), 1.f);
    ::qx::testing::StepSeconds(0.4);
    // The 0.4 seconds waited exceed the 0.3 that was enough for the earlier fade, so a leftover
    // fade would have reached zero by now.
    EXPECT_FLOAT_EQ(Ext::GetAlpha(table, MarketView::kShelfPanel), 1.f)
        << "the fade that was running does not hide it afterwards";
}

TEST_F(MarketViewTest, EquipmentIsMarkedWhileAnOpenTechniquePartHoldsItsKind) {
    auto answer = plain_.DeepCopy();
    // A reference into the copied answer's list, so the changes below reach the record that is
    // routed later.
    auto& entry = (*answer->get_ShopList())[0];
    auto goods = entry->get_Resource()->DeepCopy();
    // The item detail is removed and a weapon detail with id 7301 put in its place, which makes
    // the goods equipment. That id is what the parts are compared with.
    goods->set_ItemDetail(nullptr);
    auto piece = std::make_shared<msg::QX8_WuQiDetailResponse>();
    piece->set_Id(7301);
    goods->set_WuqiDetail(piece);
    entry->set_Resource(goods);
    // Rarity is set for all the cases. The two that expect no mark therefore show that an answer
    // about the parts overrides it, and the last case shows it deciding alone.
    entry->set_IsRarity(true);
    // "answered" says whether a handler is registered at all; state 0 is an open part and 1 is
    // not; "held" is the id of the piece in that part.
    struct Case {
        const char* what;
        bool answered;
        int8_t state;
        int32_t held;
        bool mark;
    };
    const Case cases[] = {
        {"an open part holds the same piece", true, 0, 7301, true},
        {"the part holding it is not open", true, 1, 7301, false},
        {"an open part holds another piece", true, 0, 7302, false},
        {"nobody answers: the rarity stands", false, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto part = std::make_shared<msg::ArtificePart>();
        part->set_PartState(c.state);
        auto held = std::make_shared<msg::QX8_ResourceResponse>();
        auto detail = std::make_shared<msg::QX8_WuQiDetailResponse>();
        detail->set_Id(c.held);
        held->set_WuqiDetail(detail);
        part->set_ResourceResponse(held);
        // The handler keeps just a weak reference to this token, so the local variable has to live
        // for as long as the handler is registered.
        auto token = std::make_shared<int>(0);
        GameEventHandler parts{
            std::weak_ptr<const void>(token), [part](const InputPtr&) -> OutPtr {
                // The reply is one std::any holding a TechniquePartList. An any is read back by
                // its exact type, so the list is wrapped in that type and not passed as a bare
                // shared pointer.
                auto list = std::make_shared<std::vector<std::shared_ptr<msg::ArtificePart>>>();
                list->push_back(part);
                return std::make_shared<OutEventParam>(
                    std::vector<std::any>{TechniquePartList(list)});
            }};
        // Registered before the view opens, because the mark is already settled when OpenOn
        // returns.
        if (c.answered)
            GameEventManager::Instance().Register(GameEventConst::GET_TECHINIQUE_ALL_PART_DATA,
                                                  parts);
        auto view = OpenOn(*answer);
        ASSERT_TRUE(view);
        ASSERT_FALSE(view->items.empty());
        EXPECT_EQ(Ext::GetVisiable(*view->items[0]->RefData(), MarketItemView::kMark), c.mark);
        // The event manager is shared between cases. A handler left behind would answer in the
        // last case, which depends on nobody answering.
        if (c.answered)
            GameEventManager::Instance().UnRegister(GameEventConst::GET_TECHINIQUE_ALL_PART_DATA,
                                                    parts);
        Stack().ClearAll();
        Frames(2);
    }
}

TEST_F(MarketViewTest, TheRefreshControlFollowsTheFreeRefreshes) {
    {
        // Until the shown shop's answer names a price, no empty price cell stands by the control.
        auto view = Open();
        ASSERT_TRUE(view);
        EXPECT_FALSE(Shown(*view, MarketView::kRefreshPrice));
        Route(420, plain_);
        EXPECT_FALSE(Shown(*view, MarketView::kRefreshPrice)) << "an answer for the tabs only";
        Stack().ClearAll();
        Frames();
    }
    // The first two fields are the input, a number of free refreshes and whether a price is named;
    // the last three say which elements should be on show.
    struct Case {
        int32_t free;
        bool price;
        bool control, freeLabel, priceCell;
    };
    // With 2 free refreshes the free label shows and the price stays hidden; with 0 and a price
    // they swap; with 0 and no price the whole control goes.
    for (const auto& c : {Case{2, true, true, true, false}, Case{0, true, true, false, true},
                          Case{0, false, false, false, false}}) {
        // Folds both inputs into one number for the failure message: 2 with a price reads 21, 0
        // with a price 1, and 0 without one 0.
        SCOPED_TRACE(c.free * 10 + c.price);
        auto answer = plain_.DeepCopy();
        answer->set_Free_refresh_num(c.free);
        if (!c.price) answer->set_RefreshResource(nullptr);
        auto view = OpenOn(*answer);
        ASSERT_TRUE(view);
        EXPECT_EQ(Shown(*view, MarketView::kRefresh), c.control);
        EXPECT_EQ(Shown(*view, MarketView::kFreeLabel), c.freeLabel);
        EXPECT_EQ(Shown(*view, MarketView::kRefreshPrice), c.priceCell);
        if (c.priceCell) {
            // The price and its count: no have/need or needed-count line over them.
            auto cell = view->RefData()->ProbeEngineElement<ItemData6>(MarketView::kRefreshPrice);
            ASSERT_TRUE(cell);
            EXPECT_TRUE(cell->IsVisiable(6));
            EXPECT_FALSE(cell->IsVisiable(7));
            EXPECT_FALSE(cell->IsVisiable(8));
        }
        Stack().ClearAll();
        Frames();
    }
}

TEST_F(MarketViewTest, BuyingSendsTheEntryAndItsAnswerReplacesIt) {
    auto view = OpenOn(plain_);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->items.size(), 3u);
    // The argument travels as the request's site: entry 102 of shop type 1 is asked for with
    // request type 1 and site 2.
    view->items[1]->OnFunction(2);
    EXPECT_EQ(Requests(), (std::vector<Sent>{{1, 1, 102, 2}}));
    // A copy is marked as sold, so the world's record stays unsold and the stamp can come only
    // from the routed answer.
    auto sold = (*plain_.get_ShopList())[1]->DeepCopy();
    sold->set_State(1);
    sold->set_IsSaleOff(true);
    Route(421, *sold);
    // The entry must hold the very record the view keeps from the answer, not one with equal
    // fields. The check on the shelf list further down asks the same of the stored slot.
    EXPECT_EQ(view->items[1]->QXThriftData(), view->QXThriftData2());
    EXPECT_TRUE(view->items[1]
                    ->RefData()
                    ->GetEngineElementSceneObject(MarketItemView::kStamp)
                    ->activeSelf());
    EXPECT_FALSE(view->items[0]
                     ->RefData()
                     ->GetEngineElementSceneObject(MarketItemView::kStamp)
                     ->activeSelf());
    EXPECT_EQ((*view->QXThriftData()->get_ShopList())[1], view->QXThriftData2());
    // What the player sees of it: a stamp that is no button over the goods, and its Buy greyed
    // by its trigger beside the other entries' Buy at full colour.
    const auto stamp = Ext::GetSpriteName(*view->items[1]->RefData(), MarketItemView::kStamp);
    EXPECT_NE(UiLook(stamp), "button") << stamp;
    // An unknown sprite name gives an empty look, which would satisfy the check against "button",
    // so the name must also be found in the atlas.
    EXPECT_FALSE(UiLook(stamp).empty()) << stamp;
    for (size_t i : {0u, 1u}) {
        auto buy = view->items[i]->RefData()->GetEngineElement<QXUIEventTrigger>(
            MarketItemView::kBuy, false);
        ASSERT_TRUE(buy && buy->RefData()) << i;
        auto caption =
            buy->RefData()->GetEngineElement<widgets::Label>(QXUIEventTrigger::kLabel, false);
        ASSERT_TRUE(caption) << i;
        // The greyed state is read from the caption's outline effect: expected on the sold entry,
        // index 1, and absent on the unsold one, index 0.
        EXPECT_EQ(caption->effectStyle == widgets::Effect::Outline, i == 1) << i;
    }
}

TEST_F(MarketViewTest, GroupsAreOrderedAndTheGotoMessagePicksOne) {
    // The goto message, the group that should end up chosen, and the ids that group puts on the
    // shelf.
    struct Case {
        std::string message;
        int32_t group;
        std::vector<int32_t> shelf;
    };
    const Case cases[] = {
        {"", 1, {202, 203}},
        {"2&7218", 2, {201}},
        // Not two whole numbers: the first group, and no pointer left behind.
        {"2&x", 1, {202, 203}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto view = Open();
        ASSERT_TRUE(view);
        // Given before the shop type and the answer. The groups arrive with the answer, so the
        // view has to hold on to the message until then.
        view->HandleGotoMsg(c.message);
        view->SetShopType(2);
        Route(420, grouped_);
        Frames(12);
        std::vector<int32_t> keys;
        for (const auto& t : view->childToggleItems) keys.push_back(t->Numeration);
        EXPECT_EQ(keys, (std::vector<int32_t>{1, 2}));
        EXPECT_EQ(ShownIds(*view), c.shelf);
        // Counting the marks catches two groups marked at once, which the comparison inside the
        // loop would not describe by itself.
        int marked = 0;
        for (const auto& t : view->childToggleItems)
            if (!uitest::MarkedTabs(t->gameObject()).empty()) {
                ++marked;
                EXPECT_EQ(t->Numeration, c.group) << "the group shown is the one marked";
            }
        EXPECT_EQ(marked, 1);
        // The message is used up by the first layout. With the text cleared and the item id back
        // at -1, it cannot steer a later shelf.
        EXPECT_TRUE(view->clickData.empty());
        EXPECT_EQ(view->itemId, -1);
        Stack().ClearAll();
        Frames();
    }
}

TEST_F(MarketViewTest, TabAndGroupNamesKeepTheServersMarkup) {
    // Holds a closed colour and a bold tag that is never closed, so stripping or repairing the
    // markup would change the text and be noticed.
    const std::string raw = "[ff0000]Rare[-] [b]goods";
    auto answer = grouped_.DeepCopy();
    for (const auto& type : *answer->get_ShopTypeList()) type->set_Name(raw);
    // Plain, coloured, and colours that do not read.
    answer->set_GroupMap(std::make_shared<OrderedMap<int32_t, std::string>>(
        OrderedMap<int32_t, std::string>{{1, raw}, {2, raw + ";FFD700;FF8C00"}, {3, raw + ";zz"}}));
    auto view = Open();
    ASSERT_TRUE(view);
    view->SetShopType(2);
    Route(420, *answer);
    Frames(12);
    ASSERT_FALSE(view->menus.empty());
    for (const auto& menu : view->menus)
        EXPECT_EQ(Ext::GetText(*menu->RefData(), MarketMenuItemView::kName), raw);
    // A group's value is its name followed by optional colours after semicolons. Three values must
    // give three tabs with the same label: the colour part is cut off, and "zz", which is no
    // colour, costs neither the tab nor its name.
    ASSERT_EQ(view->childToggleItems.size(), 3u);
    for (const auto& tab : view->childToggleItems)
        EXPECT_EQ(Ext::GetText(*tab->RefData(), ChildToggleItem::kLabel), raw) << tab->Numeration;
}

TEST_F(MarketViewTest, TheCountdownRunsOutAndAsksAgain) {
    auto answer = plain_.DeepCopy();
    answer->set_Times(3);
    auto view = OpenOn(*answer);
    ASSERT_TRUE(view);
    std::vector<std::string> labels;
    // Each step is slightly longer than a second, so a label is read just past its change.
    // Counting the steps alone, 1.05 leaves 00:02, 2.10 leaves 00:01, and 3.15 is past the 3
    // seconds, where the label is empty.
    for (int i = 0; i < 3; ++i) {
        ::qx::testing::StepSeconds(1.05);
        labels.push_back(Ext::GetText(*view->RefData(), MarketView::kCountdown));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"00:02", "00:01", ""}));
    // OpenOn had emptied the feed, so this is the request sent when the time ran out: once, for
    // the shop type on show.
    EXPECT_EQ(Requests(), (std::vector<Sent>{{0, 1, 0, 0}}));
}

// The helpers need no scene, so this test runs without the fixture.
TEST(MarketHelpersTest, DiscountsAndTheMoneyTotal) {
    // The formula is worked out with x replaced by the second argument: 100 - 8 * 10 is 20.
    // Division drops the remainder, so 10 / 3 is 3, and dividing by zero gives no value instead of
    // a number.
    EXPECT_EQ(market::DiscountValue("100-x*10", 8), 20);
    EXPECT_EQ(market::DiscountValue("x/3", 10), 3);
    EXPECT_EQ(market::DiscountValue("x/0", 1), std::nullopt);

    auto cost = [](int8_t type, int32_t num) {
        auto r = std::make_shared<msg::QX8_ResourceResponse>(type);
        r->set_Num(num);
        return r;
    };
    auto entry = [](std::vector<ResourcePtr> costs) {
        auto e = std::make_shared<msg::QX8_ShopInfoResponse>(1);
        e->set_ConsumeResource(std::make_shared<std::vector<ResourcePtr>>(std::move(costs)));
        return e;
    };
    const auto first = cost(1, 100);
    // Costs of type 1 are added across the entries, 100 + 50 = 150, and the 7 of type 2 is left
    // out. When no entry has a type 1 cost, as in the last check, the result is null and not a
    // zero total.
    auto total = market::MoneyTotal({entry({first}), entry({cost(2, 7), cost(1, 50)})});
    ASSERT_TRUE(total);
    EXPECT_EQ(total->get_Num(), 150);
    EXPECT_EQ(first->get_Num(), 100);  // a copy is summed, not the entry's cost
    EXPECT_FALSE(market::MoneyTotal({entry({cost(2, 7)})}));
}

// Whether the built content's icon atlas holds a picture named `name`.
bool IconsHold(const std::string& name) {
    // Searches the built atlas as text, so it relies on one space after the colon. The closing
    // quote keeps a name from matching a longer one that begins with it. A missing file reads as
    // empty text and gives false, as does an empty name.
    std::ifstream file(std::filesystem::path(QX_CONTENT_DIR) / "templates" / "icons.json");
    const std::string atlas((std::istreambuf_iterator<char>(file)), {});
    return !name.empty() && atlas.find("\"name\": \"" + name + "\"") != std::string::npos;
}

// The currency counters' plus opens the obtain guide on the currency: its cell shows the
// currency's picture, one the content's icons hold.
TEST_F(MarketViewTest, ACurrencysObtainGuideShowsItsPicture) {
    for (const int32_t currency : {1, 7, 14}) {
        SCOPED_TRACE(currency);
        // The call hands back no view here, so the test looks for the guide among the live objects
        // until an active one turns up.
        FindView::OpenFindVirtualMoney(currency);
        Ref<FindView> guide;
        ::qx::testing::StepUntil(
            [&] {
                for (auto& v : engine::FindObjectsOfType<FindView>())
                    if (v->gameObject().activeInHierarchy()) guide = v;
                return static_cast<bool>(guide);
            },
            30, scenetest::kFrame);
        ASSERT_TRUE(guide);
        Frames(3);
        auto cell = guide->RefData()->GetEngineElementSceneObject(FindView::CellElement);
        ASSERT_TRUE(cell);
        std::string shown;
        // Children are filtered by active state because a cell can carry an icon that is not on
        // show. If none is active, the name stays empty and the check below fails.
        for (auto& sprite : cell->GetComponentsInChildren<widgets::Sprite>(true))
            if (sprite->gameObject().name() == "Icon" && sprite->gameObject().activeInHierarchy())
                shown = sprite->spriteName();
        EXPECT_TRUE(IconsHold(shown)) << "the cell's icon \"" << shown << "\" is no picture";
        // Clears the guide away, so the search for the next currency cannot find this one.
        Stack().ClearAll();
        Frames(3);
    }
}

// Each shelf of the dev world sells goods whose icon is that item's own picture: the art's item
// list names the icon as the goods are named, so no cell shows another item's picture.
TEST(MarketShelvesTest, EveryGoodsIconIsThePictureOfItsOwnItem) {
    std::ifstream art(std::string(QX_CONTENT_SOURCE_DIR) + "/art/lists/items.json");
    const auto items = nlohmann::json::parse(art, nullptr, false);
    ASSERT_FALSE(items.is_discarded());
    // Maps an icon id to the name of the item it pictures. If two rows share an icon, the later
    // name replaces the earlier.
    std::map<int32_t, std::string> pictured;
    for (const auto& row : items.value("rows", nlohmann::json::array()))
        pictured[row.value("icon", 0)] = row.value("name", "");
    auto lower = [](std::string t) {
        // The cast matters because tolower is undefined for negative values, which a plain char
        // can hold for bytes outside ASCII.
        for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    int goods = 0;
    for (const char* file : {"shop_market_1.json", "shop_market_2.json"}) {
        msg::QX8_ShopResponse shelf;
        devserver::ReadWorldFile(file, shelf);
        ASSERT_TRUE(shelf.get_ShopList()) << file;
        for (const auto& entry : *shelf.get_ShopList()) {
            const auto& r = entry->get_Resource();
            // Goods without an item detail have no icon id or name to compare, so they are left
            // out of the count as well.
            if (!r || !r->get_ItemDetail()) continue;
            const auto& d = *r->get_ItemDetail();
            ++goods;
            // Looking up an unlisted icon yields an empty name, so goods that have a name fail
            // here instead of being passed over. Case is ignored on both sides.
            EXPECT_EQ(lower(pictured[d.get_IconID()]), lower(d.get_GoodsName().value_or("")))
                << file << ": goods " << entry->get_Id() << " shows icon " << d.get_IconID();
        }
    }
    // A lower limit for both shelves together, so the test cannot pass by finding hardly any goods
    // to compare.
    EXPECT_GE(goods, 6);
}

}  // namespace
}  // namespace qx::features::shop::test
