// The growth pages bound to hostile answers: the dev world's own answers to every kind the pages
// send, cut short, with bytes flipped and spliced, framed and routed as the client's parser does.
// Whatever reads, the pages (and the dragon soul's feeding panel) keep running, their bars finite
// and within 0..1, and their rows no more than the answers held.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "features/gear/dragonsoul/DragonSoulSelectPanel.h"
#include "features/gear/dragonsoul/DragonSoulView.h"
#include "features/gear/formation/ZhenfaSubPanel.h"
#include "features/gear/formation/ZhenfaView.h"
#include "features/gear/mounts/MountView.h"
#include "features/gear/nobility/DesignationView.h"
#include "features/gear/nobility/NobilityView.h"
#include "features/gear/tests/GrowthPageFixture.h"
#include "features/gear/warflag/WarFlagView.h"
#include "protocol/QX8_BannerRequest.h"
#include "protocol/QX8_FormationRequset.h"
#include "protocol/QX8_LoongSoulRequest.h"
#include "protocol/QX8_MountsRequest.h"
#include "protocol/QX8_NobilityRequest.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/TestGeneralCard.h"

namespace qx::features::gear::test {
namespace {

using uitest::TestGeneralCard;

using Ext = QXRefDataExtension;
using World = devserver::GearWorld;

// Seeds takes well-formed answer bytes from the world, Mutate damages a copy, Deliver sends the
// result through the client's network queue and parser, and ExpectFinite reads the bars at the
// end. The pages must be open before the first Deliver, since the test is about how pages already
// on screen stand the answers, not whether they load.
class HostileRecordsTest : public GrowthPageFixture {
  protected:
    struct Tab {
        int32_t tab, page;
    };
    // Each pair is a navigation item's id and the template of the page it opens; the test finds
    // the pages among the screen's components by the second number.
    static constexpr Tab kTabs[] = {{1503, 6802200}, {1504, 6802100}, {1506, 6803000},
                                    {1507, 6803001}, {1508, 6803100}, {1509, 6803200}};
    void SetUp() override {
        GrowthPageFixture::SetUp();
        TestGeneralCard::Register();
        for (const auto& t : kTabs) loader->Add(t.page, uitest::ContentTemplate(t.page));
        for (int32_t id :
             {MountAddPanel::Template, WarFlagItemDetailPanel::Template, NobilityAllTip::Template,
              DragonSoulSelectPanel::Template, ZhenfaView1::kSidePanel,
              ZhenfaSubPanel::kFloatTemplate, ZhenfaSubPanel::kIconTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
    }
    // The world's answers of `type` to `request`.
    std::vector<std::string> Seeds(int16_t type, const thrift::Record& request) {
        // `type` is the request's type and does not filter the answers. The world is called
        // directly, without the client's network, and `out` is captured by reference and returned
        // right after, so the answers have to arrive before OnRequest returns.
        ParsedRequest parsed;
        parsed.type = type;
        parsed.body = thrift::Serialize(request);
        std::vector<std::string> out;
        world.OnRequest("seed", parsed, [&](const auto& answers) {
            // Warnings and attribute lists are other records than the page's own answer; kept as
            // seeds, they would be delivered under the wrong response type.
            for (const auto& [t, bytes] : answers)
                if (t != kWarning && t != kAttributeList) out.push_back(bytes);
        });
        return out;
    }
    static void Deliver(int16_t type, const std::string& bytes) {
        // The frame is built around bytes that are already damaged, so the harm sits in the record
        // and not in the framing. A frame that AddInData refuses delivers nothing; otherwise the
        // queue is drained before the pages get their two frames.
        const auto frame = ResponseFrameBuilder::Build({{type, bytes}}, 0);
        if (!NetMgr::Instance().AddInData(frame.data(), 0, frame.size())) return;
        while (auto in = NetMgr::Instance().Dequeue())
            dispatch::ResponseParser::Instance().parse(*in);
        Frames(2);
    }
    static std::string Mutate(std::string bytes, std::mt19937& rng) {
        std::uniform_int_distribution<int> byte(0, 255);
        switch (rng() % 4) {
            case 0:
                // The remainder runs from 0 to size - 1, so a non-empty answer loses at least its
                // last byte; the empty check keeps the modulo from dividing by zero.
                bytes.resize(bytes.empty() ? 0 : rng() % bytes.size());
                break;
            case 1:
                // Positions may repeat and a new byte may equal the old one, so between none and
                // four bytes really change; the length stays.
                for (int i = 0; i < 4 && !bytes.empty(); ++i)
                    bytes[rng() % bytes.size()] = static_cast<char>(byte(rng));
                break;
            case 2:
                // A copy of a random tail goes in at a random place: ten bytes with the tail from
                // 7 become thirteen. Whatever lies behind the insertion shifts by the tail's
                // length.
                if (!bytes.empty())
                    bytes.insert(rng() % bytes.size(), bytes.substr(rng() % bytes.size()));
                break;
            default:
                for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>(byte(rng)));
                break;
        }
        return bytes;
    }
    template <class Table>
    static void ExpectFinite(const char* what, const engine::Ref<Table>& table,
                             std::initializer_list<int32_t> bars) {
        // A page without a table has no bars to read, so nothing is checked for it.
        if (!table) return;
        for (int32_t id : bars) {
            const float v = Ext::GetSliderValue(*table, id);
            EXPECT_TRUE(std::isfinite(v) && v >= 0.f && v <= 1.f)
                << what << " bar " << id << " " << v;
        }
    }
};

TEST_F(HostileRecordsTest, PagesSurviveMangledAnswersWithTheirBarsInRange) {
    screen = OpenCharacter();
    ASSERT_TRUE(screen);
    for (const auto& t : kTabs)
        for (auto& item : screen->uINavigationItems)
            if (item->Data && item->Data->get_Id() == t.tab) {
                // The page gets a few frames to load before its requests are answered, so the
                // damaged answers later fall on pages that were opened and served normally.
                screen->ShowSubComponent(*item);
                Frames(4);
                Serve(0);
            }
    auto page = [&](int32_t id) {
        auto it = screen->components.find(id);
        return it == screen->components.end() ? engine::Ref<engine::GameObject>{} : it->second;
    };
    ASSERT_TRUE(page(6803100)) << "every page opened";
    auto soul = page(6803100)->GetComponent<DragonSoulView1>();
    ASSERT_TRUE(soul);
    soul->OnFunction();
    Frames(6);
    ASSERT_TRUE(soul->selectPanel) << "the feeding panel takes the soul answers too";
    auto formations = page(6803200)->GetComponent<ZhenfaView1>();
    ASSERT_TRUE(formations && !formations->items.empty());
    formations->items.front()->OnFunction();
    Frames(6);
    ASSERT_TRUE(formations->_zhenfaSubPanel) << "the side panel plays the formation answers";

    struct Feed {
        int16_t type;
        std::vector<std::string> seeds;
    };
    std::vector<Feed> feeds;
    {
        Feed mount{World::kMountResponse, {}}, banner{World::kBannerResponse, {}};
        // This `soul` hides the view of the same name until the block closes; the uses after the
        // feeding loop mean the view again.
        Feed nobility{World::kNobilityResponse, {}}, soul{World::kSoulResponse, {}};
        // Kind and id of each request. The answers to all six go into one pool, because they are
        // delivered under the same mount response type.
        for (auto [kind, id] :
             {std::pair<int8_t, int32_t>{0, 101}, {1, 101}, {4, 0}, {2, 0}, {3, 3}, {6, 1}}) {
            msg::QX8_MountsRequest r;
            r.set_ReqType(kind);
            r.set_Mounts_id(id);
            auto more = Seeds(World::kMountRequest, r);
            mount.seeds.insert(mount.seeds.end(), more.begin(), more.end());
        }
        for (int8_t kind : {int8_t{0}, int8_t{1}}) {
            msg::QX8_BannerRequest r;
            r.set_ReqType(kind);
            r.set_Banner_id(1);
            auto more = Seeds(World::kBannerRequest, r);
            banner.seeds.insert(banner.seeds.end(), more.begin(), more.end());
        }
        for (auto [kind, id] :
             {std::pair<int8_t, int32_t>{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 3}, {5, 2}, {6, 0}}) {
            msg::QX8_NobilityRequest r;
            r.set_ReqType(kind);
            r.set_Id(id);
            auto more = Seeds(World::kNobilityRequest, r);
            nobility.seeds.insert(nobility.seeds.end(), more.begin(), more.end());
        }
        msg::QX8_LoongSoulRequest r;
        r.set_ReqType(0);
        soul.seeds = Seeds(World::kSoulRequest, r);
        Feed formation{World::kFormationResponse, {}};
        for (int8_t kind : {int8_t{0}, int8_t{2}, int8_t{3}, int8_t{5}}) {
            msg::QX8_FormationRequset f;
            f.set_ReqType(kind);
            f.set_Id(1);
            using Teams = OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>;
            // Kind 5 alone carries a team map, here key 1 with the single id 1001.
            if (kind == 5)
                f.set_GenrealMap(std::make_shared<Teams>(
                    Teams{{1, std::make_shared<std::vector<int32_t>>(std::vector{1001})}}));
            auto more = Seeds(World::kFormationRequest, f);
            formation.seeds.insert(formation.seeds.end(), more.begin(), more.end());
        }
        feeds = {mount, banner, nobility, soul, formation};
    }
    // The fixed seed repeats the same damage on every run, so a failure can be replayed. The
    // engine's sequence is set by the standard, but the byte distribution's is not, so another
    // standard library may give other bytes.
    std::mt19937 rng(20261230);
    for (const auto& feed : feeds) {
        // An empty pool would make the modulo below divide by zero, and would mean that the world
        // did not answer the request at all.
        ASSERT_FALSE(feed.seeds.empty()) << feed.type;
        for (int i = 0; i < 150; ++i) {
            const auto& seed = feed.seeds[rng() % feed.seeds.size()];
            // Rounds 0, 10, 20 and so on deliver the seed untouched: 15 good answers among 135
            // mangled ones per feed. The good ones also show the pages taking normal data after
            // damaged data.
            Deliver(feed.type, i % 10 == 0 ? seed : Mutate(seed, rng));
        }
    }
    Frames(60);
    auto tableOf = [&](int32_t id) {
        auto go = page(id);
        return go ? go->GetComponent<QXRefData>() : engine::Ref<QXRefData>{};
    };
    ExpectFinite("mount", tableOf(6802200), {MountView1::kBar});
    ExpectFinite("war flag", tableOf(6802100), {WarFlagView1::kBar});
    ExpectFinite("nobility", tableOf(6803001), {NobilityView1::kBar});
    ExpectFinite("dragon soul", tableOf(6803100), {DragonSoulView1::kBar});
    ExpectFinite("formation panel", formations->_zhenfaSubPanel->RefData(), {ZhenfaSubPanel::kBar});
    for (auto& card : formations->items)
        ExpectFinite("formation card", card->RefData(), {ZhenfaItem::kBar});
    EXPECT_LE(formations->items.size(), 4u) << "cards only from the first list's slots";
    // The panel drawn again from the last answer kept, whatever it held.
    soul->OnFunction();
    Frames(60);
    ExpectFinite("feeding panel", soul->selectPanel->RefData(),
                 {DragonSoulSelectPanel::kBar, DragonSoulSelectPanel::kPreview});
    // Unlike the pages asserted above, this one may be absent, and then its rows are not checked;
    // if it is there, it must carry its view.
    if (auto go = page(6803000)) {
        auto badges = go->GetComponent<DesignationView>();
        ASSERT_TRUE(badges);
        // 64 is a ceiling that a garbled list must not push the rows past, not the number of rows
        // expected.
        EXPECT_LE(badges->signetItems.size(), 64u) << "rows only for what the answers held";
    }
}

}  // namespace
}  // namespace qx::features::gear::test
