#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/tests/SocialStandIns.h"
#include "shell/tests/ContentScreenFixture.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/framework/tests/StageTouches.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace qx::features::clanwar::test {
namespace {

using engine::GameObject;
using engine::Ref;

void EachPart(GameObject& go, const std::function<void(GameObject&)>& f) {
    f(go);
    for (auto* child : go.transform().ChildrenRaw()) EachPart(child->gameObject(), f);
}

GameObject* NamedPart(GameObject& root, const std::string& name) {
    GameObject* found = nullptr;
    EachPart(root, [&](GameObject& go) {
        if (!found && go.name() == name) found = &go;
    });
    return found;
}

class ClanwarTemplatesTest : public shell::test::ContentScreenFixture {
  protected:
    void SetUp() override {
        ContentScreenFixture::SetUp();
        RegisterAll();
        RegisterMemberListStandIn();
        RegisterCountryNoticeStandIn();
    }
    Ref<GameObject> Make(int32_t id) {
        auto t = engine::Template::Parse(uitest::ContentTemplate(id), std::to_string(id));
        return t ? t->Instantiate() : Ref<GameObject>();
    }
    // A template part with only the named children shown (each given text when it is a label),
    // and what a reader would find wrong in it.
    std::vector<std::string> Shown(int32_t id, const std::string& part,
                                   const std::set<std::string>& shown) {
        auto root = Make(id);
        auto* go = root ? NamedPart(*root, part) : nullptr;
        if (!go) return {"no " + part};
        go->SetActive(true);
        EachPart(*go, [&](GameObject& o) {
            if (&o == go || !o.GetComponent<widgets::Widget>()) return;
            const bool on = shown.count(o.name()) > 0 ||
                            (o.transform().parent() &&
                             shown.count(o.transform().parent()->gameObject().name()) > 0);
            o.SetActive(on);
            if (auto label = o.GetComponent<widgets::Label>(); label && on)
                label->set_text(o.name() == "Label" ? "Recall" : "Point 12");
        });
        auto faults = layouttest::LayoutFaults(*go);
        auto [lo, hi] = go->GetComponent<widgets::Widget>()->LocalRect();
        const auto back = layouttest::WorldBox(*go->GetComponent<widgets::Widget>(), lo, hi);
        for (const auto& p : layouttest::ShownParts(*go))
            if (p.go != go && !p.box.Inside(back))
                faults.push_back(p.name + " " + p.box.Text() + " lies outside " + back.Text());
        engine::DestroyImmediate(Ref<engine::Object>(root));
        return faults;
    }
};

// A part drawn by two widgets shows only the first: a bare holder before a sprite hides its back.
TEST_F(ClanwarTemplatesTest, EveryPartOfTheWarScreensIsDrawnByOneWidget) {
    for (int32_t id : {68069, 68070, 68071, 68072, 68073, 68074, 68076, 68077, 68078, 68084, 68090,
                       68092, 68093, 6810301, 6810302, 68108}) {
        SCOPED_TRACE(id);
        auto root = Make(id);
        ASSERT_TRUE(root);
        EachPart(*root, [](GameObject& go) {
            EXPECT_LE(go.GetComponents<widgets::Widget>().size(), 1u) << go.name();
        });
        engine::DestroyImmediate(Ref<engine::Object>(root));
    }
}

// A screen that is not a window over the map draws a back of its own over the whole design
// screen, and what it lays on a back draws above that back.
TEST_F(ClanwarTemplatesTest, FullScreensDrawTheirOwnBackAndTheirCardsOverTheirGroupsBack) {
    for (int32_t id : {68071, 68090}) {
        SCOPED_TRACE(id);
        auto root = Make(id);
        ASSERT_TRUE(root);
        bool backed = false;
        for (auto* child : root->transform().ChildrenRaw())
            if (auto back = child->gameObject().GetComponent<widgets::Sprite>()) {
                // A back anchored to the stage takes the screen's size.
                if (back->isAnchored()) back->UpdateAnchors();
                backed = backed || (back->width() >= 1280 && back->height() >= 720);
            }
        EXPECT_TRUE(backed);
        engine::DestroyImmediate(Ref<engine::Object>(root));
    }
    auto copy = Make(68090);
    ASSERT_TRUE(copy);
    auto* card = NamedPart(*copy, "Instance");
    auto* group = NamedPart(*copy, "JoinedBack");
    ASSERT_TRUE(card && group);
    EXPECT_GT(card->GetComponent<widgets::Sprite>()->depth(),
              group->GetComponent<widgets::Sprite>()->depth())
        << "a joined copy's card shows over the group's back";
    engine::DestroyImmediate(Ref<engine::Object>(copy));
}

// A window over the map takes the touches around it on any screen shape: a press beside it must
// not reach the map's points and bar under it.
TEST_F(ClanwarTemplatesTest, EveryWindowOverTheMapTakesTheTouchesAroundIt) {
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
        engine::Screen::SetResolution(width, height);
        for (int32_t id :
             {68072, 68073, 68076, 68077, 68078, 68079, 68080, 68081, 68082, 68083, 68084,  68085,
              68086, 68087, 68088, 68089, 68091, 68092, 68093, 68103, 68108, 68109, 6807001}) {
            SCOPED_TRACE(std::to_string(id) + " at " + std::to_string(width));
            auto root = Make(id);
            ASSERT_TRUE(root);
            EXPECT_TRUE(uitest::TakesTouchesAround(*root));
            engine::DestroyImmediate(Ref<engine::Object>(root));
        }
    }
    engine::Screen::SetResolution(1280, 720);
}

// The member list a leader is picked from names its columns: bare numbers in a row do not tell
// power from efficacy.
TEST_F(ClanwarTemplatesTest, EveryColumnOfTheMemberListHasAHeadingOverIt) {
    auto root = Make(68085);
    ASSERT_TRUE(root);
    auto* row = NamedPart(*root, "MemberTemplate");
    auto* headings = NamedPart(*root, "Headings");
    ASSERT_TRUE(row && headings);
    const auto columns = layouttest::UnheadedColumns(*row, *headings);
    EXPECT_EQ(columns.unheaded, std::vector<std::string>{});
    EXPECT_EQ(columns.count, 6);
    engine::DestroyImmediate(Ref<engine::Object>(root));
}

// A full bar's fill is as wide as the bar was drawn: not a sliver short, not past its end; a part
// filled starts at the bar's left end, not shrunk about its middle.
TEST_F(ClanwarTemplatesTest, EveryFullBarFillsItsDrawnWidth) {
    for (int32_t id : {68069, 68070, 68071, 68091}) {
        SCOPED_TRACE(id);
        auto root = Make(id);
        ASSERT_TRUE(root);
        int bars = 0;
        EachPart(*root, [&](GameObject& go) {
            auto bar = go.GetComponent<widgets::ProgressBar>();
            if (!bar || !bar->foreground) return;
            ++bars;
            const int drawn = bar->foreground->width();
            const auto left = [&] {
                const auto [lo, hi] = bar->foreground->LocalRect();
                return layouttest::WorldBox(*bar->foreground, lo, hi).x0;
            };
            bar->set_value(1);
            const float full = left();
            bar->set_value(0.4f);
            EXPECT_NEAR(left(), full, 0.5f) << go.name();
            bar->set_value(1);
            EXPECT_EQ(bar->foreground->width(), drawn) << go.name();
        });
        EXPECT_GT(bars, 0);
        engine::DestroyImmediate(Ref<engine::Object>(root));
    }
}

TEST_F(ClanwarTemplatesTest, CardsAndSeatsHoldTheirPartsApartInsideTheirBack) {
    struct Case {
        const char* what;
        int32_t id;
        const char* part;
        std::set<std::string> shown;
    };
    const std::set<std::string> troop{"Troop",     "GeneralIcon", "Name",      "Fighting",
                                      "Status",    "PointIcon",   "PointName", "Action",
                                      "Elsewhere", "Selected",    "Count"};
    const Case cases[] = {
        {"an own troop at a point", 68072, "TroopCard", troop},
        {"a clan mate's troop at a point", 68073, "TroopCard", troop},
        {"a held seat",
         6810301,
         "Seat",
         {"Title", "Name", "HeldMark", "HeldMark2", "Details", "FightHeld"}},
        {"a vacant seat",
         6810301,
         "Seat",
         {"Title", "Name", "VacantMark", "FightVacant", "Appoint"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Shown(c.id, c.part, c.shown), std::vector<std::string>{});
    }
}

// A window's award row holds its cells inside the window's back: a cell hanging below the back
// stood over the map's buttons under the window.
TEST_F(ClanwarTemplatesTest, AwardRowsHoldTheirCellsInsideTheWindowsBack) {
    for (int32_t id : {68083}) {
        SCOPED_TRACE(id);
        auto root = Make(id);
        ASSERT_TRUE(root);
        auto* back = NamedPart(*root, "Back");
        auto* awards = NamedPart(*root, "Awards");
        ASSERT_TRUE(back && awards);
        auto sprite = back->GetComponent<widgets::Sprite>();
        auto grid = awards->GetComponent<widgets::Grid>();
        ASSERT_TRUE(sprite && grid);
        const float bottom = back->transform().localPosition().y - sprite->height() / 2.0f;
        const float cells = awards->transform().localPosition().y - grid->cellHeight / 2.0f;
        EXPECT_GE(cells, bottom) << "the award cells reach " << cells << ", the back ends at "
                                 << bottom;
        engine::DestroyImmediate(Ref<engine::Object>(root));
    }
}

}  // namespace
}  // namespace qx::features::clanwar::test
