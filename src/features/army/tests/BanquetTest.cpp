// The banquet page on the recruitment host's fourth tab and its preview panel, fed records as the
// server sends them: guests from the roster, locks taken from the server's list and by taps (two
// at most), the count-down to the free banquets, the price bars, awards per guest, the preview.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "features/army/recruit/EntertainView.h"
#include "features/army/recruit/GeneralInteractiveView.h"
#include "features/army/tests/ArmyFixture.h"
#include "protocol/EntertainRequest.h"
#include "protocol/EntertainResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "widgets/Label.h"

namespace qx::features::army::test {
namespace {

using Ext = QXRefDataExtension;
using Host = GeneralInteractiveView;
using Ids = std::vector<int32_t>;

std::shared_ptr<msg::QX8_ResourceResponse> Gold(int32_t num) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(2));
    r->set_Num(num);
    r->set_Resource("Gold");
    return r;
}

class BanquetTest : public ArmyFixture {
  protected:
    void SetUp() override {
        ArmyFixture::SetUp();
        for (int32_t id :
             {Host::SceneId, Host::kTabTemplate, EntertainView1::TemplateId,
              EntertainPreviewPanel::TemplateId, 6801600, ConsumableTemplateContrl::BarTemplate,
              ConsumableTemplateContrl::DefaultCellTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        // The portrait card is the generals feature's; the test card stands in on its pool.
        loader->Add(EntertainPreviewPanel::CardTemplate,
                    uitest::ContentTemplate(QXGeneralCardTemplate));
        Mirror({{1001}, {1002}, {1003}, {1004}});
        GeneralMgr::Instance().GetGeneralResponse(1004)->set_State(1);
    }

    engine::Ref<EntertainView1> OpenPage() {
        GotoRunner::Goto(R"({"Items":[{"Sid":6801500,"Msg":"0","functionId":1704}]})",
                         GotoSource::Server, nullptr);
        engine::Ref<EntertainView1> page;
        ::qx::testing::StepUntil(
            [&] {
                auto host = SceneMgr::Instance().Get<Host>(Host::SceneId);
                if (!host) return false;
                auto it = host->components.find(EntertainView1::TemplateId);
                if (it != host->components.end() && it->second)
                    page = it->second->GetComponent<EntertainView1>();
                return static_cast<bool>(page);
            },
            60, scenetest::kFrame);
        Frames(4);
        return page;
    }
    // The requests sent since the last look: (kind, locks).
    static std::vector<std::pair<int8_t, Ids>> Sent() {
        std::vector<std::pair<int8_t, Ids>> out;
        for (const auto& r : SentOf<msg::EntertainRequest>())
            out.emplace_back(r->get_ReqType(), r->get_Lock_general_id_list()
                                                   ? *r->get_Lock_general_id_list()
                                                   : Ids{});
        return out;
    }
    static void Feed(const msg::EntertainResponse& r) {
        const auto decoded = feed::Frame({{EntertainView1::kBanquetResponse, &r}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(3);
    }
    static msg::EntertainResponse Load(const Ids& guests, const Ids& locks) {
        msg::EntertainResponse r(0);
        r.set_General_id_list(std::make_shared<Ids>(guests));
        r.set_Lock_general_id_list(std::make_shared<Ids>(locks));
        r.set_Free_refesh_times(2);
        r.set_Free_times(1);
        r.set_Need_gold(Gold(100));
        r.set_Refesh_gold(Gold(20));
        r.set_Tip_1("Meet the guests");
        return r;
    }
    template <class B>
    static std::string LabelOf(B& b, int32_t id) {
        auto t = b.RefData();
        auto l = t ? t->template GetEngineElement<widgets::Label>(id, false) : nullptr;
        return l ? l->text() : std::string("<none>");
    }
    static bool Marked(EntertainItem& card) {
        auto t = card.RefData();
        return t && t->GetEngineElementSceneObject(EntertainItem::kLockMark)->activeSelf();
    }
    static std::vector<int32_t> Guests(EntertainView1& page) {
        std::vector<int32_t> ids;
        for (const auto& c : page.heroListItems)
            if (c && c->gameObject().activeSelf() && c->Response)
                ids.push_back(c->Response->get_General_id());
        return ids;
    }
    static EntertainItem& Card(EntertainView1& page, int32_t id) {
        for (const auto& c : page.heroListItems)
            if (c && c->Response && c->Response->get_General_id() == id) return *c;
        ADD_FAILURE() << "no card for " << id;
        return *page.heroListItems.front();
    }
};

TEST_F(BanquetTest, LocksComeFromTheServersListOnceEachAndReloadsKeepThem) {
    auto page = OpenPage();
    ASSERT_TRUE(page);
    auto sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().first, EntertainView1::kLoad);

    struct Case {
        const char* what;
        Ids guests, listed, locks;
    };
    // A guest the roster does not hold gets no card; a listed id twice, one not among the
    // guests and a third lock are left out.
    const Case cases[] = {
        {"plain", {1001, 1002, 1003}, {1002}, {1002}},
        {"twice and a stranger",
         {1001, 9999, 1002, 1003},
         {1003, 1003, 8888, 1001, 1002},
         {1003, 1001}},
        {"reload with the same locks", {1001, 9999, 1002, 1003}, {1003, 1001}, {1003, 1001}},
        {"none", {1002, 1001}, {}, {}},
    };
    for (const auto& c : cases) {
        Feed(Load(c.guests, c.listed));
        EXPECT_EQ(page->lockGenerals, c.locks) << c.what;
        Ids want;
        for (int32_t id : c.guests)
            if (id < 9000) want.push_back(id);
        EXPECT_EQ(Guests(*page), want) << c.what;
        for (int32_t id : want) {
            const bool locked = std::find(c.locks.begin(), c.locks.end(), id) != c.locks.end();
            EXPECT_EQ(Marked(Card(*page, id)), locked) << c.what << " " << id;
            EXPECT_EQ(Card(*page, id).isClick, locked) << c.what << " " << id;
        }
        // The restored locks are reported once, never toggled off.
        sent = Sent();
        if (c.locks.empty()) {
            EXPECT_TRUE(sent.empty()) << c.what;
        } else {
            ASSERT_EQ(sent.size(), 1u) << c.what;
            EXPECT_EQ(sent[0].first, EntertainView1::kReportLocks);
            EXPECT_EQ(sent[0].second, c.locks) << c.what;
        }
    }
    EXPECT_EQ(LabelOf(*page, EntertainView1::kTip1), "Meet the guests");
    EXPECT_EQ(LabelOf(*page, EntertainView1::kFreeRefreshes), "Free: 2");
    EXPECT_EQ(LabelOf(*page, EntertainView1::kFreeFeasts), "Free: 1");
}

TEST_F(BanquetTest, TapsLockTwoGuestsAtMostAndEveryTapReportsTheLocks) {
    auto page = OpenPage();
    ASSERT_TRUE(page);
    Feed(Load({1001, 1002, 1003, 1004}, {}));
    Sent();
    struct Tap {
        int32_t guest;
        bool locked;  // the card's state after the tap
        Ids reported;
        bool refused;
    };
    const Tap taps[] = {{1001, true, {1001}, false},
                        {1004, true, {1001, 1004}, false},
                        {1002, false, {1001, 1004}, true},
                        {1001, false, {1004}, false},
                        {1002, true, {1004, 1002}, false}};
    for (const auto& t : taps) {
        auto& card = Card(*page, t.guest);
        const bool before = DialogMgr::Instance().Contains(50002002);
        card.OnFunction(EntertainItem::LockCode);
        Frames(1);
        EXPECT_EQ(card.isClick, t.locked) << t.guest;
        EXPECT_EQ(Marked(card), t.locked) << t.guest;
        auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u) << t.guest;
        EXPECT_EQ(sent[0].first, EntertainView1::kReportLocks);
        EXPECT_EQ(sent[0].second, t.reported) << t.guest;
        if (t.refused) {
            EXPECT_TRUE(before || DialogMgr::Instance().Contains(50002002));
        }
    }
    // The refresh carries the locks; the banquet and the preview carry none.
    page->OnFunction(EntertainView1::RefreshCode);
    page->OnFunction(EntertainView1::FeastCode);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (std::pair<int8_t, Ids>{EntertainView1::kRefresh, {1004, 1002}}));
    EXPECT_EQ(sent[1], (std::pair<int8_t, Ids>{EntertainView1::kFeast, {}}));
}

TEST_F(BanquetTest, TheCountDownRunsOnTheWholeWaitThenReloads) {
    auto page = OpenPage();
    ASSERT_TRUE(page);
    auto r = Load({1001}, {});
    r.set_Free_time(3);
    Feed(r);
    Sent();
    std::vector<std::string> shown;
    for (int s = 0; s < 3; ++s) {
        page->CountDown();
        shown.push_back(LabelOf(*page, EntertainView1::kCountDown));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"00:03", "00:02", "00:01"}));
    EXPECT_TRUE(Sent().empty());
    page->CountDown();
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, EntertainView1::kLoad);
    EXPECT_EQ(LabelOf(*page, EntertainView1::kCountDown), "");
    EXPECT_EQ(page->tickTime, -1);
    page->CountDown();
    EXPECT_TRUE(Sent().empty()) << "no count-down runs";

    // A wait beyond 32 bits is kept whole, not cut to a negative or short one.
    const int64_t far = (int64_t{1} << 33) + 5;
    r.set_Free_time(far);
    Feed(r);
    EXPECT_EQ(page->tickTime, far);
    page->CountDown();
    EXPECT_EQ(page->tickTime, far - 1);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(BanquetTest, AGuestsTokenCountShowsOnceOnItsCard) {
    // 1004 collects his tokens: the card's own count says it, the portrait's soul bar stands
    // aside; the others count nothing and keep what their portrait shows.
    auto token = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(0));
    token->set_Num(30);
    auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
    detail->set_ItemId(91004);
    token->set_ItemDetail(detail);
    GeneralMgr::Instance().GetGeneralResponse(1004)->set_ItemResource(token);
    auto page = OpenPage();
    ASSERT_TRUE(page);
    Feed(Load({1001, 1004}, {}));
    Frames(10);
    auto& collecting = Card(*page, 1004);
    ASSERT_TRUE(collecting.generalItem);
    EXPECT_EQ(LabelOf(collecting, EntertainItem::kTokens), "0/30");
    auto soulBar = [](EntertainItem& c) {
        return Ext::GetVisiable(*c.generalItem->RefData(), EntertainItem::kCardSoulBar);
    };
    // The generals' card shows its soul bar for a general not recruited, as each redraw does.
    Ext::SetVisiable(*collecting.generalItem->RefData(), EntertainItem::kCardSoulBar, true);
    collecting.UpdateState();
    EXPECT_FALSE(soulBar(collecting)) << "the count shows twice";
    EXPECT_EQ(LabelOf(Card(*page, 1001), EntertainItem::kTokens), "");
}

TEST_F(BanquetTest, PricesAwardsAndThePreview) {
    auto page = OpenPage();
    ASSERT_TRUE(page);
    auto mounted = [&](int32_t mount) {
        auto at = page->RefData()->GetEngineElementTransform(mount);
        return at && at->gameObject().GetComponentInChildren<ConsumableTemplateContrl>();
    };
    Feed(Load({1001, 1002, 1003}, {}));
    Frames(10);
    EXPECT_TRUE(mounted(EntertainView1::kFeastCost));
    EXPECT_FALSE(mounted(EntertainView1::kRefreshCost)) << "free refreshes left";
    // The price bars are for reading: a press on them opens nothing.
    auto feastAt = page->RefData()->GetEngineElementTransform(EntertainView1::kFeastCost);
    auto feastBar = feastAt
                        ? feastAt->gameObject().GetComponentInChildren<ConsumableTemplateContrl>()
                        : engine::Ref<ConsumableTemplateContrl>{};
    ASSERT_TRUE(feastBar);
    EXPECT_FALSE(feastBar->IsEnableClickEvent);
    msg::EntertainResponse refreshed(2);
    refreshed.set_General_id_list(std::make_shared<Ids>(Ids{1003, 1002, 1001}));
    refreshed.set_Free_refesh_times(0);
    refreshed.set_Refesh_gold(Gold(20));
    Feed(refreshed);
    Frames(10);
    EXPECT_TRUE(mounted(EntertainView1::kRefreshCost));
    EXPECT_EQ(LabelOf(*page, EntertainView1::kFreeRefreshes), "");
    EXPECT_EQ(Guests(*page), (Ids{1003, 1002, 1001}));

    // Five awards for three guests: three cells filled, nothing read past the row.
    msg::EntertainResponse feast(1);
    auto awards = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
    for (int32_t n : {1, 2, 3, 4, 5}) awards->push_back(Gold(n));
    feast.set_AwardResourceList(awards);
    feast.set_Free_times(0);
    Feed(feast);
    int filled = 0;
    for (const auto& c : page->heroListItems)
        if (auto t = c->RefData();
            t && t->GetEngineElementSceneObject(EntertainItem::kAward)->activeSelf())
            ++filled;
    EXPECT_EQ(filled, 3);
    EXPECT_EQ(LabelOf(*page, EntertainView1::kFreeFeasts), "");
    // Each award reads on its own: no part over another, its name left to the portrait's, the
    // cell on the portrait's area.
    for (const auto& c : page->heroListItems) {
        auto& cell = *c->RefData()->GetEngineElementSceneObject(EntertainItem::kAward);
        if (!cell.activeSelf()) continue;
        EXPECT_THAT(layouttest::LayoutFaults(cell), ::testing::IsEmpty());
        std::vector<std::string> texts;
        for (const auto& part : layouttest::ShownParts(cell))
            if (part.label)
                texts.push_back(part.go->GetComponent<widgets::Label>()->processedText());
        EXPECT_EQ(texts, std::vector<std::string>{"1"}) << "the count alone";
        const auto* portrait =
            c->RefData()->GetEngineElementSceneObject(EntertainItem::kPortraitMount).Get();
        auto area = portrait->GetComponent<widgets::Widget>();
        auto [lo, hi] = area->LocalRect();
        const auto on = layouttest::WorldBox(*area, lo, hi);
        for (const auto& part : layouttest::ShownParts(cell))
            EXPECT_TRUE(part.box.Inside(on))
                << part.name << " " << part.box.Text() << " off " << on.Text();
        break;
    }

    // The preview loads once, asks for its list and shows the roster's generals of it. It takes
    // the layer of the page it opens over, so the page's camera draws it on top.
    Sent();
    auto mount = page->RefData()->GetEngineElementSceneObject(EntertainView1::kPreviewMount);
    ASSERT_TRUE(mount);
    mount->set_layer(9);
    page->OnFunction(EntertainView1::PreviewCode);
    Frames(10);
    ASSERT_TRUE(page->previewPanel);
    EXPECT_EQ(page->previewPanel->gameObject().layer(), 9);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, EntertainView1::kPreview);
    msg::EntertainResponse preview(3);
    preview.set_General_id_list(std::make_shared<Ids>(Ids{1001, 7777, 1002, 1004}));
    Feed(preview);
    Frames(10);
    auto& panel = *page->previewPanel;
    auto shownCards = [&] {
        Ids ids;
        for (const auto& c : panel.heroListItems)
            if (c && c->gameObject().activeSelf()) ids.push_back(c->GeneralId());
        return ids;
    };
    EXPECT_EQ(shownCards(), (Ids{1001, 1002, 1004}));
    panel.Init(Ids{1002});
    Frames(3);
    EXPECT_EQ(shownCards(), (Ids{1002})) << "surplus cards hidden";
    // The banquet gives no title: the template's shows as it is, without a bare placeholder.
    EXPECT_EQ(LabelOf(panel, EntertainPreviewPanel::kTitle), "Generals a banquet can bring");
    // A title pattern takes the title.
    Ext::SetText(*panel.RefData(), EntertainPreviewPanel::kTitle, "Generals of {0}");
    panel.SetTitle("all");
    EXPECT_EQ(LabelOf(panel, EntertainPreviewPanel::kTitle), "Generals of all");
    Ext::SetText(*panel.RefData(), EntertainPreviewPanel::kTitle, "");
    panel.SetTitle("x");
    EXPECT_EQ(LabelOf(panel, EntertainPreviewPanel::kTitle), "");
    // A tap on the panel hides it; the next preview shows it again and asks again.
    panel.OnFunction(0);
    Frames(30);
    EXPECT_FALSE(panel.gameObject().activeSelf());
    page->OnFunction(EntertainView1::PreviewCode);
    EXPECT_TRUE(panel.gameObject().activeSelf());
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, EntertainView1::kPreview);
}

TEST(BanquetRulesTest, FreeCountsAndLocksToRestore) {
    EXPECT_EQ(FreeCountText(0), "");
    EXPECT_EQ(FreeCountText(-3), "");
    struct Case {
        Ids listed, guests, want;
    };
    const Case cases[] = {{{}, {1, 2}, {}},
                          {{2, 2, 1}, {1, 2}, {2, 1}},
                          {{5, 1, 2, 3}, {1, 2, 3}, {1, 2}},
                          {{9}, {1}, {}}};
    for (const auto& c : cases) EXPECT_EQ(LocksToRestore(c.listed, c.guests, 2), c.want);
}

}  // namespace
}  // namespace qx::features::army::test
