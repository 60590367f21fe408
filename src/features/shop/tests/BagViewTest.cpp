// The bag as the client runs it: the built content's template and scene row, the bag fed through
// the response parser, the equipment bag answered on the event bus, and the requests as they
// leave: the tabs' lists, live pushes, selling (one, confirmed; all, timed) and touching entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "dispatch/ResponseParser.h"
#include "dispatch/StepTargets.h"
#include "engine/ComponentTypes.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/bag/PlayerPackageViewer.h"
#include "features/shop/bag/PropSelectView.h"
#include "features/shop/tests/ScreenStandIns.h"
#include "framework/PoolMgr.h"
#include "network/GameEventManager.h"
#include "network/ResponseParseHelper.h"
#include "protocol/QX8_ArtifactMakeRequest.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_PlayerBagItemUpdateResponse.h"
#include "protocol/QX8_PlayerBagRequest.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/gear/GearEvents.h"
#include "testing/EngineSteps.h"
#include "testing/feed/ResponseFeed.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/EquipScreenSeams.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/PressNamed.h"
#include "ui/framework/tests/TabMarks.h"
#include "ui/framework/tests/TestGeneralCard.h"
#include "ui/toolkit/items/ItemViewer.h"
#include "widgets/Sprite.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;

// Short form of a bag entry for the test tables. The defaults describe a sellable item that cannot
// be used and has no command, so most rows need four values.
struct Item {
    int32_t instance, itemId, nums;
    std::optional<int8_t> goodsType;  // none: no item detail
    bool canSell = true, canUse = false;
    std::string cmd = {};
};

// The count push that tests send on route 310. A count of 0 takes the entry out of the bag.
msg::QX8_PlayerBagItemUpdateResponse Count(int32_t index, int32_t nums, int32_t instance) {
    msg::QX8_PlayerBagItemUpdateResponse r(index, nums);
    r.set_Instance_id(instance);
    return r;
}

BagEntry MakeBag(const Item& i) {
    // The slot index is the instance id modulo 100, and the Count calls must repeat it: 502 has
    // index 2, 607 has index 7. Ids that are equal modulo 100 share an index.
    auto e = std::make_shared<msg::QX8_BagResponse>(i.instance, 90001, i.itemId, 1, i.nums,
                                                    i.instance % 100, 0, 0);
    // Without a goods type the entry gets no detail at all, which is how the tests cover items
    // that are in no kind's tab and can be neither used nor sold.
    if (i.goodsType) {
        auto d = std::make_shared<msg::QX8_ItemDetailResponse>(
            i.instance, i.itemId, "Item " + std::to_string(i.itemId), 1, 1, i.itemId, 10, 1, "");
        d->set_GoodsType(*i.goodsType);
        d->set_IsCanSellNpc(i.canSell);
        d->set_IsCanUse(i.canUse);
        if (!i.cmd.empty()) d->set_CmdGoTo(i.cmd);
        e->set_ItemDetail(d);
    }
    return e;
}

// Builds a single piece of equipment. The type picks the tab: the cases below list 0 and 1 on tab
// 14, 2 on tab 15, and 100 and 101 on tab 18.
ArmsEntry MakeArms(int32_t instance, int32_t wuqi, int8_t type, int32_t level = 1,
                   int8_t trait = 1) {
    auto e = std::make_shared<msg::QX8_WuQiBagResponse>();
    e->set_Instance_id(instance);
    e->set_Wuqi_id(wuqi);
    e->set_Num(1);
    auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
    d->set_Type(type);
    d->set_Level(level);
    d->set_Trait(trait);
    e->set_Detail(d);
    return e;
}

// The item ids (wuqi ids for equipment) of a list, in order.
std::vector<int32_t> Ids(const std::vector<Entry>& list) {
    std::vector<int32_t> out;
    for (const auto& e : list) {
        // An entry of neither kind adds no id, so it shows up as a list shorter than expected.
        if (auto b = std::dynamic_pointer_cast<msg::QX8_BagResponse>(e))
            out.push_back(b->get_ItemId());
        else if (auto a = std::dynamic_pointer_cast<msg::QX8_WuQiBagResponse>(e))
            out.push_back(a->get_Wuqi_id());
    }
    return out;
}

// The gear and generals screens the bag's buttons open, as their features serve them: what the bag
// hands them once they are loaded.
class GemCombineStandIn final : public QXSceneViewerNoneResponse, public IGemCombineScreen {
  public:
    // Keeps every call, not just the last, so a test also notices a screen that was handed its
    // data twice.
    std::vector<Gems> given;
    void Init(const Gems& gems) override { given.push_back(gems); }
};
class EquipBagStandIn final : public QXSceneViewerNoneResponse, public IEquipBagScreen {
  public:
    std::vector<int32_t> kinds;
    std::vector<std::string> tips;
    void SetDecomposeType(int32_t kind) override { kinds.push_back(kind); }
    void SetTip(const std::string& text) override { tips.push_back(text); }
};
class BagViewTest : public shell::test::FeatureScreenFixture {
  protected:
    // The equipment query has to be in place before a view opens, since the view asks for
    // equipment while building its lists. The handler reads equipment_ when asked, so a test can
    // fill it after this has run.
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        PoolMgr::CreatePool(ItemData6::TemplateId, QXLResType::TemplateUIComponent, 40);
        // The equipment bag as its manager answers the bag's query: the entries of one kind.
        equipQuery_.Set(GameEventConst::OPEN_EQUIP_BAG,
                        GameEventHandler(std::weak_ptr<const void>(token_),
                                         [this](const InputPtr& in) -> OutPtr {
                                             // A query without a kind becomes -1, which none of
                                             // the test equipment has, so the answer is an empty
                                             // list.
                                             const int64_t kind = in->IntegerAt(1).value_or(-1);
                                             auto list = std::make_shared<std::vector<ArmsEntry>>();
                                             for (const auto& e : equipment_)
                                                 if (e->get_Detail()->get_Type() == kind)
                                                     list->push_back(e);
                                             // The answer repeats the first query parameter ahead
                                             // of the list.
                                             return std::make_shared<OutEventParam>(
                                                 std::vector<std::any>{in->param[0], list});
                                         }));
    }
    // The listener goes first, as its handler points at this fixture. Then the screens are closed
    // and given frames to finish, and requests they sent are dropped. The bag manager is a
    // singleton, so its entries would otherwise carry over into the next test.
    void TearDown() override {
        equipQuery_.Reset();
        Stack().ClearAll();
        Frames();
        feed::DropRequests();
        PlayerBagMgr::Instance().Clear(false);
        SceneFixture::TearDown();
    }
    void RegisterFeature() override {
        RegisterAll();
        // The item popup's strip holds the roster's icon card.
        uitest::TestGeneralCard::Register();
    }
    std::vector<int32_t> Templates() const override {
        return {PlayerPackageViewer::SceneId, ItemData6::TemplateId, ItemViewer::ViewerSceneId,
                3001, 50002001};
    }

    static void Route(int16_t type, const thrift::Record& record) {
        FeatureScreenFixture::Route(type, record, 2);
    }
    // Type 0 delivers a whole bag; the tests use type 1 to add one entry. The answer takes the
    // normal route into PlayerBagMgr, and filling again replaces the held entries with new
    // objects.
    static void Fill(const std::vector<Item>& bag) {
        msg::QX8_PlayerBagResponse answer;
        answer.set_Type(0);
        answer.set_Size(100);
        auto list = std::make_shared<std::vector<BagEntry>>();
        for (const auto& i : bag) list->push_back(MakeBag(i));
        answer.set_PlayerBag(list);
        Route(307, answer);
    }
    // Loading is asynchronous, so frames are stepped until the callback delivers the view, then
    // six more for the rows to be drawn. The result is null if the load never finishes, which is
    // why callers assert it.
    Ref<PlayerPackageViewer> Open() {
        Ref<PlayerPackageViewer> got;
        Stack().LoadAsync<PlayerPackageViewer>(PlayerPackageViewer::SceneId,
                                               [&got](Ref<PlayerPackageViewer> v) { got = v; });
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        Frames(6);
        return got;
    }
    // Fires the trigger directly, inactive ones included, without going through a touch; the
    // greyed button test therefore uses PressNamed instead. The frames afterwards outlast the
    // trigger's lock, so the same button can be pressed again.
    static void Press(engine::GameObject& root, const std::string& name) {
        for (auto& t : root.GetComponentsInChildren<QXUIEventTrigger>(true))
            if (t->gameObject().name() == name) {
                t->HandleTriggers(true, true);
                Frames(QXUIEventTrigger::kLockFrames + 1);
                return;
            }
        ADD_FAILURE() << "no button " << name;
    }
    // The records the rows show, row by row, cell by cell.
    static std::vector<Entry> ShownCells(PlayerPackageViewer& view) {
        // Reads the screen, where view->items is only the list behind it. Hidden rows and cells
        // are skipped because a cell that is no longer needed may still hold an earlier record.
        std::vector<Entry> out;
        for (int r = 0; r < PlayerPackageViewer::WrapCount; ++r) {
            auto row =
                view.RefData()->ProbeEngineElement<ItemCellList>(PlayerPackageViewer::FirstRow + r);
            if (!row || !row->gameObject().activeSelf()) continue;
            for (const auto& c : row->Datas())
                if (c && c->gameObject().activeSelf() && c->Response())
                    out.push_back(c->Response());
        }
        return out;
    }
    // The defaulted comparison lets whole lists of requests be checked in one expectation. In the
    // tests request type 3 sells and type 6 uses.
    struct Sale {
        int8_t reqType;
        int32_t instance, num;
        bool operator==(const Sale&) const = default;
    };
    // Takes the waiting requests out of the feed, so every call returns only what was sent since
    // the last one. Requests of other kinds are removed as well and are not reported.
    static std::vector<Sale> BagRequests() {
        std::vector<Sale> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_PlayerBagRequest>(rw->request))
                out.push_back({r->get_ReqType(), r->get_Instance_id(), r->get_Num()});
        return out;
    }

    std::vector<ArmsEntry> equipment_;
    // Handlers hold this weakly as their owner, so it must live as long as the fixture.
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
    GameEventListen equipQuery_;
};

// One entry per rule: 501 and 502 are an ordinary good and material, 503 is usable, 504 has no
// detail, 505 may not be sold. The ids are out of order on purpose, so a list that was not sorted
// shows.
const std::vector<Item> kBag = {
    {501, 20005, 5, 0},
    {502, 20002, 12, 1},
    {503, 20001, 3, 0, true, true},
    {504, 20009, 1, std::nullopt},
    {505, 20003, 2, 1, false},
};

TEST_F(BagViewTest, EachTabListsItsKindInItsOrder) {
    Fill(kBag);
    // Covers each kind the tabs tell apart, with ids below those of the bag items. On the first
    // tab the usable 20001 still comes ahead of 600, so being usable outweighs the id.
    equipment_ = {MakeArms(1, 700, 0),         MakeArms(2, 600, 1),
                  MakeArms(3, 650, 2),         MakeArms(4, 820, 100, 2, 1),
                  MakeArms(5, 810, 101, 5, 1), MakeArms(6, 800, 100, 5, 3)};
    auto view = Open();
    ASSERT_TRUE(view);
    struct Case {
        int32_t tab;
        std::vector<int32_t> ids;
        int32_t strip;  // the tool strip shown, 0 for none
    };
    const Case cases[] = {
        // Usable first, then by id; the equipment follows the bag and is sorted in.
        {1, {20001, 600, 650, 700, 800, 810, 820, 20002, 20003, 20005, 20009}, 0},
        {5, {20001, 20005}, 0},
        {6, {20002, 20003}, 0},
        {14, {600, 700}, 100},
        {15, {650}, 101},
        {18, {800, 810, 820}, 104},
        {4, {}, 0},
    };
    // One view goes through all the tabs in turn, so anything a tab leaves behind spoils the next
    // case. The list and the drawn cells are compared separately, because either could be stale
    // alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        view->SetPackageType(c.tab);
        Frames(6);
        EXPECT_EQ(Ids(view->items), c.ids);
        EXPECT_EQ(Ids(ShownCells(*view)), c.ids);
        // All five strips are checked each time, so one left over from the tab before is caught
        // too.
        for (int32_t strip = 100; strip <= 104; ++strip)
            EXPECT_EQ(view->RefData()->GetEngineElementSceneObject(strip)->activeSelf(),
                      strip == c.strip)
                << strip;
    }
}

// Whether a sprite, as the art describes it, paints its middle: a frame or fill of a clear colour
// paints no more than its edge, which reads faint on a tab.
bool PaintsItsMiddle(const std::string& sprite) {
    std::ifstream in(std::filesystem::path(QX_CONTENT_SOURCE_DIR) / "art" / "atlases" / "ui.json");
    // Parsing without exceptions turns a missing or broken atlas into a value that is not an
    // object, and the function then answers false.
    const auto atlas = nlohmann::json::parse(in, nullptr, false);
    if (!atlas.is_object() || !atlas.contains("sprites")) return false;
    for (const auto& entry : atlas["sprites"]) {
        if (entry.value("name", "") != sprite) continue;
        const std::string colour = entry.value("colour", "");
        // Nine characters mean # with red, green, blue and alpha; any other form carries no alpha
        // and counts as opaque. The last two digits decide: #FFFFFF20 has alpha 32, below the
        // limit of 64, and gives false, while #FFFFFF80 has 128 and gives true.
        if (colour.size() != 9 || colour[0] != '#') return true;
        return std::stoi(colour.substr(7), nullptr, 16) >= 0x40;
    }
    return false;
}

TEST_F(BagViewTest, TheChosenTabAndOnlyItShowsItsMark) {
    Fill(kBag);
    auto view = Open();
    ASSERT_TRUE(view);
    EXPECT_EQ(uitest::MarkedTabs(view->gameObject()), (std::vector<std::string>{"BagTab1"}));
    // Checks what the mark looks like as well as that it is there: a mark may be active and still
    // be hard to see.
    for (auto& tab : view->gameObject().GetComponentsInChildren<widgets::Toggle>(false)) {
        if (tab->gameObject().name() != "BagTab1") continue;
        auto mark = tab->activeSprite.As<widgets::Sprite>();
        ASSERT_TRUE(mark);
        EXPECT_TRUE(PaintsItsMiddle(mark->spriteName()))
            << "the chosen tab's mark " << mark->spriteName() << " is a bare outline";
    }
    for (auto& tab : view->gameObject().GetComponentsInChildren<widgets::Toggle>(false))
        if (tab->gameObject().name() == "BagTab6") tab->OnTouchClick();
    // After the touch the whole list of marked tabs is compared, so the test fails if the first
    // tab keeps its mark beside the new one.
    Frames(6);
    EXPECT_EQ(view->mCurrentPackageType, 6);
    EXPECT_EQ(uitest::MarkedTabs(view->gameObject()), (std::vector<std::string>{"BagTab6"}));
}

TEST_F(BagViewTest, TheDefaultTabOpensAndRowsFollowTheListLength) {
    struct Case {
        int n;
        int32_t rows, lower;
    };
    // Rows are the count divided by 8, rounded up: 8 items fill 1, 9 need 2, 60 need 8. The lower
    // index is 1 minus the rows, so 0 rows give 1 and 8 give -7; one row is the exception, with -1
    // where the sum would give 0, the same as maxIndex.
    for (const auto& c : {Case{0, 0, 1}, Case{8, 1, -1}, Case{9, 2, -1}, Case{60, 8, -7}}) {
        SCOPED_TRACE(c.n);
        std::vector<Item> bag;
        // Consecutive instance ids keep the slot indices apart, as there are fewer than 100 items.
        for (int i = 0; i < c.n; ++i) bag.push_back({1000 + i, 30000 + i, 1, 0});
        Fill(bag);
        auto view = Open();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->mCurrentPackageType, PlayerPackageViewer::All);
        EXPECT_EQ(view->mRealRows, c.rows);
        EXPECT_EQ(view->mWrap->minIndex, c.lower);
        EXPECT_EQ(view->mWrap->maxIndex, 0);
        // Seven rows hold at most 56 cells; the rest come as the list scrolls.
        EXPECT_EQ(ShownCells(*view).size(), static_cast<size_t>(std::min(c.n, 56)));
        // Closes the view so that the next count is met by a newly opened one.
        Stack().ClearAll();
        Frames();
    }
}

TEST_F(BagViewTest, PushesAddUpdateAndRemoveByTab) {
    Fill(kBag);
    auto view = Open();
    ASSERT_TRUE(view);
    struct Case {
        int32_t tab;
        Item added;
        bool listed;
    };
    // The first tab takes anything; 5 takes type 0 and 6 takes type 1. The rejected pushes are a
    // material on the goods tab, a good on the equipment tab, and an item with no detail on the
    // goods tab.
    const Case cases[] = {
        {1, {601, 21000, 1, 1}, true},   {5, {602, 21001, 1, 0}, true},
        {5, {603, 21002, 1, 1}, false},  {6, {604, 21003, 1, 1}, true},
        {14, {605, 21004, 1, 0}, false}, {5, {606, 21005, 1, std::nullopt}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.added.instance);
        view->SetPackageType(c.tab);
        Frames(4);
        msg::QX8_PlayerBagResponse push;
        push.set_Type(1);
        push.set_BagResponse(MakeBag(c.added));
        Route(307, push);
        Frames(4);
        const auto ids = Ids(ShownCells(*view));
        EXPECT_EQ(std::count(ids.begin(), ids.end(), c.added.itemId), c.listed ? 1 : 0);
        // An accepted push is expected at the very end of the list: it is appended and not sorted
        // in, so its high id is not what puts it there.
        const auto listed = Ids(view->items);
        EXPECT_EQ(!listed.empty() && listed.back() == c.added.itemId, c.listed);
    }
    // Only the first tab shows 502 together with the pushed entries. By now 602 has slot index 2
    // as well, so the count change below can reach 502 only by its instance id.
    view->SetPackageType(PlayerPackageViewer::All);
    Frames(4);
    // A count change redraws the cell; 0 takes the entry away and leaves its cell hidden.
    Route(310, Count(2, 7, 502));
    auto cells = ShownCells(*view);
    auto it = std::find_if(cells.begin(), cells.end(), [](const Entry& e) {
        return std::dynamic_pointer_cast<msg::QX8_BagResponse>(e)->get_InstanceID() == 502;
    });
    ASSERT_NE(it, cells.end());
    EXPECT_EQ(std::dynamic_pointer_cast<msg::QX8_BagResponse>(*it)->get_Nums(), 7);
    Route(310, Count(2, 0, 502));
    // The removed item must be gone from the cells and from the list behind them, or the next
    // redraw would bring it back.
    const auto after = Ids(ShownCells(*view));
    EXPECT_EQ(std::count(after.begin(), after.end(), 20002), 0);
    const auto kept = Ids(view->items);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), 20002), 0);
}

TEST_F(BagViewTest, SellAllSellsWhatIsStillHeldAndSellableOnTheClock) {
    Fill(kBag);
    auto view = Open();
    ASSERT_TRUE(view);
    view->SetPackageType(PlayerPackageViewer::Goods);
    Frames(4);
    // Changing tabs may send requests of its own; they are dropped so that what is collected later
    // comes from the sale.
    feed::DropRequests();
    view->SetPackageType(PlayerPackageViewer::All);
    Frames(4);
    feed::DropRequests();
    // Read before the press, because Press steps frames and the sale's clock is already running
    // during them.
    const double start = engine::Time::unscaledTimeAsDouble();
    Press(view->gameObject(), "BagSellAll");
    // 504 has no detail and 505 may not be sold: neither leaves. 503 goes while queued.
    Route(310, Count(3, 0, 503));
    std::vector<std::pair<double, Sale>> sent;
    // Steps one frame at a time and collects after each, so every request is timed to within a
    // frame. Three seconds also leave room for an unwanted extra sale after the last expected one.
    while (engine::Time::unscaledTimeAsDouble() - start < 3.0) {
        engine::Loop::Step(scenetest::kFrame);
        for (const auto& s : BagRequests())
            sent.emplace_back(engine::Time::unscaledTimeAsDouble() - start, s);
    }
    // The queue follows the list: 503, 502, 501. Turns come at 1.5, 2.0 and 2.5 seconds, and each
    // sale asks for the full count held, 12 and then 5.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].second, (Sale{3, 502, 12}));
    EXPECT_EQ(sent[1].second, (Sale{3, 501, 5}));
    // 503's turn, the first at 1.5 s, passed unsent.
    EXPECT_NEAR(sent[0].first, 2.0, 0.1);
    EXPECT_NEAR(sent[1].first, 2.5, 0.1);
    EXPECT_EQ(view->SellQueueSize(), 0u);
}

// A second press while a sale runs takes a fresh list for the running sale: each stack is
// asked for once, not once a press.
TEST_F(BagViewTest, SellAllPressedTwiceSellsEachStackOnce) {
    Fill(kBag);
    auto view = Open();
    ASSERT_TRUE(view);
    view->SetPackageType(PlayerPackageViewer::All);
    Frames(4);
    feed::DropRequests();
    Press(view->gameObject(), "BagSellAll");
    // Still ahead of the first sale, so the second press meets a queue in which nothing has been
    // sold.
    Frames(10);
    Press(view->gameObject(), "BagSellAll");
    std::vector<Sale> sent;
    const double start = engine::Time::unscaledTimeAsDouble();
    // Four seconds are enough for a full run of three sales and for repeats from a second queue,
    // if there were one.
    while (engine::Time::unscaledTimeAsDouble() - start < 4.0) {
        engine::Loop::Step(scenetest::kFrame);
        for (const auto& sale : BagRequests()) sent.push_back(sale);
    }
    std::vector<int32_t> stacks;
    for (const auto& sale : sent) stacks.push_back(sale.instance);
    // Sorting brings equal ids together, so adjacent_find reports any stack that was asked for
    // twice.
    std::sort(stacks.begin(), stacks.end());
    EXPECT_EQ(std::adjacent_find(stacks.begin(), stacks.end()), stacks.end())
        << "a stack was asked for twice";
    // Without this the test would also pass if nothing had been sold at all.
    EXPECT_FALSE(stacks.empty());
}

// With nothing on the list that may be sold, sell-all shows greyed and takes no touch; it comes
// back as soon as a sellable item arrives and goes grey again once it leaves.
TEST_F(BagViewTest, SellAllShowsDisabledWhileNothingListedCanBeSold) {
    Fill({{504, 20009, 1, std::nullopt}, {505, 20003, 2, 1, false}, {506, 20004, 4, 0}});
    auto view = Open();
    ASSERT_TRUE(view);
    // A button that cannot be found reads as Hide, which no case expects, so its absence fails the
    // test.
    const auto state = [&] {
        auto button = view->RefData()->ProbeEngineElement<QXUIEventTrigger>(
            PlayerPackageViewer::SellAllButton);
        return button ? button->State() : QXUITriggerState::Hide;
    };
    struct Case {
        int32_t tab;
        QXUITriggerState shown;
    };
    // 506 sells (a good); the materials tab holds only 505, which may not be sold.
    const Case cases[] = {
        {PlayerPackageViewer::All, QXUITriggerState::Normal},
        {PlayerPackageViewer::Materials, QXUITriggerState::ShowButDisable},
        {PlayerPackageViewer::Equipment, QXUITriggerState::ShowButDisable},
        {PlayerPackageViewer::Goods, QXUITriggerState::Normal},
    };
    // The equipment tab is empty here because no equipment was set, and an empty list has to grey
    // the button just like the unsellable 505. Returning to the goods at the end shows that the
    // button recovers.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        view->SetPackageType(c.tab);
        Frames(4);
        EXPECT_EQ(state(), c.shown);
    }
    view->SetPackageType(PlayerPackageViewer::Materials);
    Frames(4);
    feed::DropRequests();
    // A player's touch on the greyed button sells nothing.
    ASSERT_TRUE(uitest::PressNamed(view->gameObject(), "BagSellAll"));
    // Three seconds' worth of frames, twice the 1.5 seconds before a first sale, so a sale started
    // by mistake would have shown.
    Frames(static_cast<int>(3.0 / scenetest::kFrame));
    EXPECT_TRUE(BagRequests().empty());
    msg::QX8_PlayerBagResponse push;
    push.set_Type(1);
    // A sellable material lands on the open tab, and the button must wake without a change of tab.
    push.set_BagResponse(MakeBag({607, 21006, 3, 1}));
    Route(307, push);
    Frames(4);
    EXPECT_EQ(state(), QXUITriggerState::Normal);
    // Slot index 7 belongs to 607. Once it has left, only the unsellable 505 remains on this tab.
    Route(310, Count(7, 0, 607));
    Frames(4);
    EXPECT_EQ(state(), QXUITriggerState::ShowButDisable);
}

TEST_F(BagViewTest, SellAllHiddenMidSaleSellsAgainOnceShown) {
    Fill(kBag);
    auto view = Open();
    ASSERT_TRUE(view);
    feed::DropRequests();
    Press(view->gameObject(), "BagSellAll");
    Frames(10);
    // Hidden before the first sale: the queue goes with the stopped routine.
    view->gameObject().SetActive(false);
    Frames(4);
    // An empty queue alone is not proof of a clean stop; the second sale below shows that the view
    // does not still believe a sale is running.
    EXPECT_EQ(view->SellQueueSize(), 0u);
    view->gameObject().SetActive(true);
    Frames(6);
    // Anything sent while the view was hidden or shown again is left out of the count.
    feed::DropRequests();
    Press(view->gameObject(), "BagSellAll");
    const double start = engine::Time::unscaledTimeAsDouble();
    std::vector<Sale> sold;
    // The turns at 1.5, 2.0 and 2.5 seconds all fall within this window.
    while (engine::Time::unscaledTimeAsDouble() - start < 3.5) {
        engine::Loop::Step(scenetest::kFrame);
        for (const auto& s : BagRequests())
            if (s.reqType == 3) sold.push_back(s);
    }
    // The stacks 501, 502 and 503, each once. 504 has no detail and 505 may not be sold.
    EXPECT_EQ(sold.size(), 3u);
}

TEST_F(BagViewTest, TouchingAnEntryOpensItsPopupAndSellingAsksFirst) {
    Fill(kBag);
    auto view = Open();
    ASSERT_TRUE(view);
    feed::DropRequests();
    // Taken from the manager rather than built here, so that the popup can be checked for holding
    // the very same object.
    auto entry = PlayerBagMgr::Instance().ValueCollection().find(502)->second;
    view->OnSelection(entry);
    Frames(8);
    auto popup = Stack().Get<ItemViewer>(ItemViewer::ViewerSceneId);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->Response(), entry);
    // Selling from the popup only stores the count and asks the player; no request may leave yet.
    popup->leftAction(4);
    Frames(8);
    EXPECT_TRUE(BagRequests().empty());
    EXPECT_EQ(view->cachenum, 4);
    // Stands for the player's yes: the request goes out now, with the stored count of 4.
    view->Onsel();
    EXPECT_EQ(BagRequests(), (std::vector<Sale>{{3, 502, 4}}));

    view->OnSelection(entry);
    Frames(8);
    popup = Stack().Get<ItemViewer>(ItemViewer::ViewerSceneId);
    ASSERT_TRUE(popup);
    // Using, in contrast to selling, is sent straight away, as type 6 with the chosen count.
    popup->rightAction(2);
    Frames(4);
    EXPECT_EQ(BagRequests(), (std::vector<Sale>{{6, 502, 2}}));
    // The item operation asks only above trait 1, and keeps the whole count.
    view->OnItemOp(entry, 4, 70000);
    // 70000 does not fit into 16 bits, so a count narrowed on its way would show here.
    EXPECT_EQ(BagRequests(), (std::vector<Sale>{{3, 502, 70000}}));
    // The same operation on the same entry, now with trait 2: it has to wait for an answer, so
    // just the stored count changes.
    entry->get_ItemDetail()->set_Trait(2);
    view->OnItemOp(entry, 4, 3);
    Frames(4);
    EXPECT_TRUE(BagRequests().empty());
    EXPECT_EQ(view->cachenum, 3);
    view->OnItemOp(entry, 5, 3);
    // Operation 5 must leave no entry behind from the question before, or a later confirmation
    // would act on it.
    EXPECT_FALSE(view->cacheresponse);
}

TEST_F(BagViewTest, APackageRunsItsServerCommandInsteadOfThePopup) {
    // 701 carries a real command, while 702 carries the text 0, which has to count as no command
    // and lead to the ordinary popup.
    Fill({{701, 25000, 1, 0, true, true, R"({"Items":[{"Sid":60008}]})"},
          {702, 25001, 1, 0, true, true, "0"}});
    auto view = Open();
    ASSERT_TRUE(view);
    // A reference to the manager's own map, so the entries found in it are those the view shows.
    const auto& held = PlayerBagMgr::Instance().ValueCollection();
    view->OnSelection(held.find(701)->second);
    Frames(8);
    EXPECT_EQ(PropSelectView::ItemInstanceId, 701);
    // The slot index, 701 % 100, which MakeBag gave the entry.
    EXPECT_EQ(PropSelectView::ItemIndex, 1);
    auto popup = Stack().Get<ItemViewer>(ItemViewer::ViewerSceneId);
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->Response());  // the command's screen, not the item's popup
    // Both cases end up in the same scene id. Without removing the first screen, the lookup below
    // could find it and not the popup of 702.
    Stack().Remove(ItemViewer::ViewerSceneId, true, true);
    Frames(4);
    view->OnSelection(held.find(702)->second);
    Frames(8);
    popup = Stack().Get<ItemViewer>(ItemViewer::ViewerSceneId);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->Response(), held.find(702)->second);
}

TEST_F(BagViewTest, ATabDrawnAgainKeepsItsCellsAndFillsTheChangedOnes) {
    Fill(kBag);
    auto view = Open();
    ASSERT_TRUE(view);
    // The cells by the entry they show.
    const auto cells = [&view] {
        // Pairs the address of each visible cell with its entry, so comparing two snapshots shows
        // whether an entry moved to another cell even when the screen looks the same.
        std::vector<std::pair<ItemData6*, Entry>> out;
        for (int r = 0; r < PlayerPackageViewer::WrapCount; ++r)
            if (auto row = view->RefData()->ProbeEngineElement<ItemCellList>(
                    PlayerPackageViewer::FirstRow + r))
                for (const auto& c : row->Datas())
                    if (c && c->gameObject().activeSelf()) out.emplace_back(c.Get(), c->Response());
        return out;
    };
    const auto cellOf = [&cells](int32_t instance) -> ItemData6* {
        for (const auto& [cell, e] : cells())
            if (auto b = std::dynamic_pointer_cast<msg::QX8_BagResponse>(e))
                if (b->get_InstanceID() == instance) return cell;
        return nullptr;
    };
    const auto before = cells();
    // One visible cell per item, so there is no active cell without an entry behind it.
    ASSERT_EQ(before.size(), kBag.size());
    view->InitPackage();
    EXPECT_EQ(cells(), before) << "the same entries stay in the same cells";

    // The usable 503 keeps its mark through a redraw even when something took it off.
    ItemData6* usable = cellOf(503);
    ASSERT_TRUE(usable);
    // Changes the cell behind the view's back while its entry stays the same. A redraw that
    // skipped cells with an unchanged entry altogether would not put the mark back.
    usable->SetIsCanUse(false);
    view->InitPackage();
    EXPECT_TRUE(usable->IsCanUse());

    // A count changed in place reaches its cell, and a redraw keeps it.
    Route(310, Count(2, 7, 502));
    ASSERT_TRUE(cellOf(502));
    // The push alone must update the cell; the redraw after it then checks that the older count
    // does not return.
    EXPECT_EQ(cellOf(502)->ItemNum(), 7);
    view->InitPackage();
    EXPECT_EQ(cellOf(502)->ItemNum(), 7);

    // A bag answered anew holds new entries: every cell is filled from them.
    auto again = kBag;
    again[0].nums = 40;  // 501
    // Creates new objects for all five entries, though only 501 differs in value. A cell that kept
    // its old entry because the values matched would miss later changes to the new one.
    Fill(again);
    view->InitPackage();
    const auto& held = PlayerBagMgr::Instance().ValueCollection();
    for (const auto& [cell, e] : cells()) {
        auto b = std::dynamic_pointer_cast<msg::QX8_BagResponse>(e);
        ASSERT_TRUE(b);
        // Compares pointers, not contents: each cell must hold the object the manager holds now.
        EXPECT_EQ(e, held.find(b->get_InstanceID())->second);
        EXPECT_EQ(cell->ItemNum(), b->get_Nums());
    }
    ASSERT_TRUE(cellOf(501));
    EXPECT_EQ(cellOf(501)->ItemNum(), 40);
}

TEST(BagOrder, UsableFirstThenByItemIdTiesInTheirOrder) {
    struct Case {
        const char* name;
        std::vector<Entry> in;
        // Item ids repeat in some cases, so only the instance ids can tell which of two equal
        // entries came first.
        std::vector<int32_t> instances;  // the order expected, by instance id
    };
    const auto bag = [](int32_t instance, int32_t itemId, bool usable) -> Entry {
        return MakeBag({instance, itemId, 1, 0, true, usable});
    };
    const auto bare = [](int32_t instance, int32_t itemId) -> Entry {
        return MakeBag({instance, itemId, 1, std::nullopt});
    };
    const auto arms = [](int32_t instance, int32_t wuqi) -> Entry {
        return MakeArms(instance, wuqi, 0);
    };
    // The extreme ids rule out a comparison by subtraction, which would overflow. With equal ids
    // the usable 2 and 4 lead and 1, 3, 5 follow as they came, so the sort has to be stable. In
    // the last case the usable 3 leads and the rest go by id 10, 20, 30, whether equipment or bag
    // item.
    const Case cases[] = {
        {"empty", {}, {}},
        {"usable first", {bag(1, 5, false), bag(2, 9, true), bag(3, 1, false)}, {2, 3, 1}},
        {"negative and extreme ids",
         {bag(1, 0, false), bag(2, -3, false), bag(3, INT32_MAX, false), bag(4, INT32_MIN, false)},
         {4, 2, 1, 3}},
        {"equal keys keep their order",
         {bag(1, 7, false), bag(2, 7, true), bag(3, 7, false), bag(4, 7, true), bag(5, 7, false)},
         {2, 4, 1, 3, 5}},
        {"no detail is not usable; equipment by its id",
         {arms(1, 30), bare(2, 20), bag(3, 40, true), arms(4, 10)},
         {3, 4, 2, 1}},
    };
    const auto instanceOf = [](const Entry& e) {
        if (auto b = std::dynamic_pointer_cast<msg::QX8_BagResponse>(e)) return b->get_InstanceID();
        return std::dynamic_pointer_cast<msg::QX8_WuQiBagResponse>(e)->get_Instance_id();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy because the sort changes the list in place and the case is const.
        auto items = c.in;
        bagorder::SortGeneral(items);
        std::vector<int32_t> got;
        for (const auto& e : items) got.push_back(instanceOf(e));
        EXPECT_EQ(got, c.instances);
    }
}

TEST_F(BagViewTest, ButtonsAndArtifactsHandTheirScreensWhatTheyNeed) {
    // The names must equal those in the JSON given to the loader below, and both have to be in
    // place before a button asks for the screen.
    engine::ComponentTypes::RegisterOnce<GemCombineStandIn>("GemCombineStandIn");
    engine::ComponentTypes::RegisterOnce<EquipBagStandIn>("EquipBagStandIn");
    engine::ComponentTypes::RegisterOnce<ArtifactStandIn>("ArtifactStandIn");
    loader->Add(IGemCombineScreen::ScreenId, StandInJson("GemCombineStandIn"));
    loader->Add(IEquipBagScreen::ScreenId, StandInJson("EquipBagStandIn"));
    loader->Add(PlayerPackageViewer::kArtifactScene, StandInJson("ArtifactStandIn"));
    // The equipment bag's manager answers the gem query with the stacks it holds.
    auto gems = std::make_shared<std::vector<ArmsEntry>>(
        std::vector<ArmsEntry>{MakeArms(31, 5001, 3), MakeArms(32, 5002, 3)});
    // Answers with the prepared list itself, so the test can later recognise it on the gem screen.
    GameEventListen gemQuery;
    gemQuery.Set(GameEventConst::OPEN_COMPSE_GEM,
                 GameEventHandler(std::weak_ptr<const void>(token_), [gems](const InputPtr&) {
                     return std::make_shared<OutEventParam>(std::vector<std::any>{gems});
                 }));
    Fill(kBag);
    equipment_ = {MakeArms(6, 800, 100, 5, 3)};
    auto view = Open();
    ASSERT_TRUE(view);
    // Waits for the screen to appear, then a few frames more so that the bag's load callback can
    // hand over its data. The result may be null, which the casts below allow for.
    auto opened = [&](int32_t id) {
        ::qx::testing::StepUntil([&] { return static_cast<bool>(Stack().Get(id)); }, 30,
                                 scenetest::kFrame);
        Frames(3);
        return Stack().Get(id);
    };

    view->OnFunction(103);
    auto gemScreen = opened(IGemCombineScreen::ScreenId);
    auto* combine = gemScreen ? dynamic_cast<GemCombineStandIn*>(gemScreen.Get()) : nullptr;
    ASSERT_TRUE(combine);
    // Exactly one call, with the list the query answered.
    EXPECT_EQ(combine->given, std::vector<IGemCombineScreen::Gems>{gems});

    struct Case {
        int32_t button;
        std::vector<int32_t> kinds;
        std::vector<std::string> tips;
    };
    // Button 101 opens the equipment bag and sets nothing, 107 sets kind 5 and a tip, 109 sets
    // kind 101 alone.
    const Case cases[] = {
        {101, {}, {}},
        {107, {5}, {ConstDict::Instance().Get(PlayerPackageViewer::kEquipBagTip)}},
        {109, {101}, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Stack().Remove(IEquipBagScreen::ScreenId, true, true);
        Frames(3);
        view->OnFunction(c.button);
        auto bagScreen = opened(IEquipBagScreen::ScreenId);
        auto* bag = bagScreen ? dynamic_cast<EquipBagStandIn*>(bagScreen.Get()) : nullptr;
        ASSERT_TRUE(bag);
        EXPECT_EQ(bag->kinds, c.kinds);
        EXPECT_EQ(bag->tips, c.tips);
    }
    // If the text were empty, the tip comparison above would prove little.
    EXPECT_FALSE(ConstDict::Instance().Get(PlayerPackageViewer::kEquipBagTip).empty());

    // An artifact of kind 100 on the artifact tab: the screen is set up, then asked for.
    view->SetPackageType(PlayerPackageViewer::Artifacts);
    Frames(6);
    // Leaves only requests caused by the selection for the count at the end.
    feed::DropRequests();
    view->OnSelection(equipment_[0]);
    auto artifactScreen = opened(PlayerPackageViewer::kArtifactScene);
    auto* artifact =
        artifactScreen ? dynamic_cast<ArtifactStandIn*>(artifactScreen.Get()) : nullptr;
    ASSERT_TRUE(artifact);
    // The log is compared as a whole, so the order counts too: the 102 call, then the title, then
    // the item.
    EXPECT_EQ(
        artifact->calls,
        (std::vector<std::string>{
            "102 on", "title " + ConstDict::Instance().Get(PlayerPackageViewer::kArtifactTitle),
            "item"}));
    EXPECT_EQ(artifact->item, equipment_[0]);
    auto& table = *artifact->RefData();
    // Elements 1 and 2 of the artifact screen have to be hidden when it is opened from the bag.
    for (int32_t button : {1, 2})
        EXPECT_FALSE(table.GetEngineElementSceneObject(button)->activeSelf()) << button;
    // The artifact is asked for exactly once, by the instance id of the equipment selected above.
    int asks = 0;
    for (const auto& rw : feed::TakeRequests())
        if (auto r = std::dynamic_pointer_cast<msg::QX8_ArtifactMakeRequest>(rw->request)) {
            ++asks;
            EXPECT_EQ(r->get_ReqType(), 3);
            EXPECT_EQ(r->get_InstanceId(), 6);
        }
    EXPECT_EQ(asks, 1);
    gemQuery.Reset();
}

}  // namespace
}  // namespace qx::features::shop::test
