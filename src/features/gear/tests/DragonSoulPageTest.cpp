// The dragon soul page over the dev world and with answers of its edges: the level, experience and
// bar, the last bonus line of this level and the next, level 0 showing the next bonuses at zero,
// the last level repeating its own, an answer of another kind kept without a redraw.
#include <gtest/gtest.h>

#include "features/gear/dragonsoul/DragonSoulView.h"
#include "features/gear/tests/GrowthPageFixture.h"
#include "protocol/QX8_LoongSoulRequest.h"
#include "protocol/QX8_LoongSoulResponse.h"
#include "ui/framework/QXRefDataExtension.h"

namespace qx::features::gear::test {
namespace {

using Ext = QXRefDataExtension;
using Lines = std::vector<std::string>;
using World = devserver::GearWorld;
using Map = OrderedMap<int8_t, int32_t>;

class DragonSoulPageTest : public GrowthPageFixture {
  protected:
    static constexpr int32_t kTab = 1508, kPage = 6803100;
    void SetUp() override {
        GrowthPageFixture::SetUp();
        loader->Add(kPage, uitest::ContentTemplate(kPage));
    }
    engine::Ref<DragonSoulView1> Open() {
        auto page = OpenPage<DragonSoulView1>(kTab, kPage);
        if (page)
            for (const auto& rw : Serve(World::kSoulRequest))
                if (auto r = std::dynamic_pointer_cast<msg::QX8_LoongSoulRequest>(rw->request))
                    asked.push_back(r->get_ReqType());
        return page;
    }
    // Level, experience, bar, this level's line, the next level's line.
    static Lines Shown(DragonSoulView1& page) {
        auto& t = *page.RefData();
        return {Ext::GetText(t, DragonSoulView1::kLevel), Ext::GetText(t, DragonSoulView1::kExp),
                std::to_string(Ext::GetSliderValue(t, DragonSoulView1::kBar)),
                Ext::GetText(t, DragonSoulView1::kLine),
                Ext::GetText(t, DragonSoulView1::kNextLine)};
    }
    std::vector<int8_t> asked;
};

TEST_F(DragonSoulPageTest, ShowsTheSoulAndItsBonusesAtEachEdge) {
    auto page = Open();
    ASSERT_TRUE(page);
    EXPECT_EQ(asked, (std::vector<int8_t>{0}));
    EXPECT_FALSE(Ext::GetVisiable(*page->RefData(), DragonSoulView1::kHidden));
    // Level 0 of the dev world: no bonuses yet, so the next level's at zero.
    EXPECT_EQ(Shown(*page),
              (Lines{"Dragon soul Lv.0", "0/100", std::to_string(0.f), "Troops: 0", "Troops: 50"}));

    struct Case {
        const char* name;
        int8_t kind;
        int32_t level, exp, upgrade;
        std::shared_ptr<Map> now, next;
        Lines shown;  // empty: as before
    };
    const std::vector<Case> cases = {
        {"between levels",
         1,
         3,
         25,
         100,
         std::make_shared<Map>(Map{{1, 60}, {2, 30}}),
         std::make_shared<Map>(Map{{1, 80}, {2, 40}}),
         {"Dragon soul Lv.3", "25/100", std::to_string(0.25f), "Defence: 30", "Defence: 40"}},
        // The last level: no next map and no maximum; its own bonuses repeat, the bar is full.
        {"last level",
         0,
         9,
         7,
         0,
         std::make_shared<Map>(Map{{3, 450}}),
         nullptr,
         {"Dragon soul Lv.9", "7/0", std::to_string(1.f), "Troops: 450", "Troops: 450"}},
        {"another kind", 2, 1, 1, 10, nullptr, std::make_shared<Map>(Map{{1, 5}}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Lines before = Shown(*page);
        msg::QX8_LoongSoulResponse answer;
        answer.set_RespType(c.kind);
        answer.set_Level(c.level);
        answer.set_Exp(c.exp);
        answer.set_Upgrade(c.upgrade);
        if (c.now) answer.set_AttributeMap(c.now);
        if (c.next) answer.set_NextAttributeMap(c.next);
        Answer(answer, World::kSoulResponse);
        EXPECT_EQ(Shown(*page), c.shown.empty() ? before : c.shown);
        ASSERT_TRUE(page->resp);
        EXPECT_EQ(page->resp->get_Level(), c.level) << "kept whatever its kind";
    }
}

}  // namespace
}  // namespace qx::features::gear::test
