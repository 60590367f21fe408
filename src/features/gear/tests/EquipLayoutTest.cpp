// Where the equipment page's pop-up panels sit: each tab's slot panel and the combine panel clear
// of the slots, tabs, buttons and texts they do not own, on the screen and below the window
// frame's top bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/gear/equipment/EquipFeatureCombinePanel.h"
#include "features/gear/equipment/EquipListPanels.h"
#include "features/gear/equipment/EquipSlotInlayPanel.h"
#include "features/gear/equipment/EquipSlotIntensifyPanel.h"
#include "features/gear/equipment/EquipSlotPanel.h"
#include "features/gear/equipment/EquipSlotRefinePanel.h"
#include "features/gear/tests/EquipPageFixture.h"
#include "testing/EngineSteps.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "webdisplay/PageFonts.h"
#include "widgets/Events.h"
#include "widgets/Panel.h"
#include "widgets/TextMetrics.h"

namespace qx::features::gear::test {
namespace {

using layouttest::Part;

class EquipLayoutTest : public EquipPageTest {
  protected:
    // The window frame's top bar (title, back button, counters) starts here.
    static constexpr float kFrameTop = 280;

    // The faults of the panel under `panel` against everything else shown on the screen.
    std::vector<std::string> Faults(engine::GameObject& panel) {
        const auto all = layouttest::ShownParts(screen->transform().root()->gameObject());
        std::vector<Part> mine, others;
        for (const auto& p : all)
            (p.go == &panel || layouttest::IsAbove(panel, *p.go) ? mine : others).push_back(p);
        std::vector<std::string> faults;
        if (mine.empty()) faults.push_back("nothing of the panel is shown");
        const float w = static_cast<float>(engine::Screen::width()) / 2;
        const float h = static_cast<float>(engine::Screen::height()) / 2;
        for (const auto& p : mine) {
            if (!p.box.Inside({-w, -h, w, kFrameTop}))
                faults.push_back(p.name + " " + p.box.Text() + " leaves the page's area");
            for (const auto& o : others) {
                // The window frame's back lies beneath everything.
                if (layouttest::CoversScreen(o)) continue;
                const bool slot = o.name.rfind("#slot-", 0) == 0;
                if ((slot || o.touchable || o.label) && p.box.Overlaps(o.box))
                    faults.push_back(p.name + " " + p.box.Text() + " lies over " + o.name + " " +
                                     o.box.Text());
            }
        }
        return faults;
    }
};

TEST_F(EquipLayoutTest, EachTabsSlotPanelLiesBelowTheSlotsAndBesideThePageButtons) {
    ASSERT_TRUE(OpenEquipment());
    auto& view = *Page()->equipOperationView;
    // The list the empty weapon slot opened is a pop-up of its own.
    if (Page()->equipListView) Page()->equipListView->gameObject().SetActive(false);
    struct Case {
        const char* tab;
        void (EquipOperationView::*open)();
        engine::GameObject* (*panel)(EquipOperationView&);
    };
    const Case cases[] = {
        {"equip", &EquipOperationView::OnEquip,
         [](EquipOperationView& v) { return v.esp ? &v.esp->gameObject() : nullptr; }},
        {"strengthen", &EquipOperationView::OnIntensify,
         [](EquipOperationView& v) { return v.esip ? &v.esip->gameObject() : nullptr; }},
        {"refine", &EquipOperationView::OnRefine,
         [](EquipOperationView& v) { return v.esrp ? &v.esrp->gameObject() : nullptr; }},
        {"inlay", &EquipOperationView::OnInlay,
         [](EquipOperationView& v) { return v.esip1 ? &v.esip1->gameObject() : nullptr; }},
    };
    for (const auto& c : cases) {
        (view.*c.open)();
        Frames(4);
        // The weapon slot: strengthened, refined, with a gem, so every row and the cost show.
        view.PitchOn(view.slots[0]);
        Frames(3);
        auto* panel = c.panel(view);
        ASSERT_TRUE(panel) << c.tab;
        EXPECT_EQ(Faults(*panel), std::vector<std::string>{}) << c.tab;
    }
}

// What a panel shows that runs out of its own back, and its texts lying on each other.
std::vector<std::string> OwnFaults(engine::GameObject& panel) {
    std::vector<std::string> faults;
    auto back = panel.GetComponent<widgets::Widget>();
    if (!back) return {"the panel has no back"};
    auto [lo, hi] = back->LocalRect();
    const auto box = layouttest::WorldBox(*back, lo, hi);
    const auto parts = layouttest::ShownParts(panel);
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto& p = parts[i];
        if (p.go != &panel && !p.box.Inside(box))
            faults.push_back(p.name + " " + p.box.Text() + " runs out of " + box.Text());
        for (size_t j = i + 1; j < parts.size(); ++j)
            if (p.label && parts[j].label && p.box.Overlaps(parts[j].box))
                faults.push_back(p.name + " " + p.box.Text() + " lies on " + parts[j].name + " " +
                                 parts[j].box.Text());
    }
    return faults;
}

// What keeps a button's caption from reading at its own size with room at both ends: the
// caption shrunk to fit, or closer than 4 units to an edge of its back.
std::string CaptionFault(engine::GameObject& button) {
    auto back = button.GetComponent<widgets::Widget>();
    auto label = button.GetComponentInChildren<widgets::Label>(true);
    if (!back || !label) return button.name() + " has no back or caption";
    if (label->finalFontSize() != label->fontSize())
        return button.name() + " shrunk to " + std::to_string(label->finalFontSize());
    auto [lo, hi] = back->LocalRect();
    const auto on = layouttest::WorldBox(*back, lo, hi);
    const auto text = layouttest::TextBox(*label);
    if (text.x0 - on.x0 < 4.0f || on.x1 - text.x1 < 4.0f)
        return button.name() + " " + text.Text() + " on " + on.Text();
    return "";
}

engine::GameObject* Named(engine::GameObject& root, const std::string& name) {
    for (auto& w : root.GetComponentsInChildren<widgets::Widget>(true))
        if (w->gameObject().name() == name) return &w->gameObject();
    return nullptr;
}

// The operation view's tab buttons and the combine panel's buttons read at their own size, each
// caption inside its button with room at both ends rather than squeezed from edge to edge.
TEST_F(EquipLayoutTest, TheSlotAndSetTabsAndCombineButtonsCaptionsFitTheirButtons) {
    // Measured with the faces the pictures draw: the default advance is narrower than most.
    struct PageFonts {
        PageFonts() { webdisplay::LayOutWithPageFonts(); }
        ~PageFonts() { widgets::TextMetrics::SetAdvanceSource({}); }
    } fonts;
    ASSERT_TRUE(OpenEquipment());
    Frames(2);
    auto& view = Page()->equipOperationView->gameObject();
    for (const char* name : {"EquipTab", "IntensifyTab", "RefineTab", "InlayTab", "SetTab1",
                             "SetTab2", "SetTab3", "SetTab4"}) {
        auto* button = Named(view, name);
        ASSERT_TRUE(button) << name;
        EXPECT_EQ(CaptionFault(*button), "");
    }
    if (Page()->equipListView) Page()->equipListView->gameObject().SetActive(false);
    Slot(11)->OnFunction();  // the worn helm opens the combine panel
    Frames(12);
    ASSERT_TRUE(Page()->equipOperationView->equipFeatureCombinePanel);
    auto& panel = Page()->equipOperationView->equipFeatureCombinePanel->gameObject();
    for (const char* name : {"Change", "TakeOff", "Strengthen", "Refine"}) {
        // The panel's sections hold widgets of the same names; the buttons have colliders.
        engine::GameObject* button = nullptr;
        for (auto& c : panel.GetComponentsInChildren<widgets::BoxCollider>(true))
            if (c->gameObject().name() == name) button = &c->gameObject();
        ASSERT_TRUE(button) << name;
        EXPECT_EQ(CaptionFault(*button), "");
    }
}

// The list of pieces, the attribute totals, the resonance information and the strengthen and
// refine panels keep their rows inside themselves, no text on another.
TEST_F(EquipLayoutTest, ThePopUpsAndSlotPanelsKeepTheirRowsInsideThem) {
    ASSERT_TRUE(OpenEquipment());
    Slot(10)->OnFunction();  // the empty weapon slot lists its pieces
    Frames(10);
    ASSERT_TRUE(Page()->equipListView);
    EXPECT_EQ(OwnFaults(Page()->equipListView->gameObject()), std::vector<std::string>{});
    Page()->equipListView->gameObject().SetActive(false);

    Page()->OnFunction(EquipView1::kAttributesCode);
    Frames(4);
    Serve();
    Frames(10);
    ASSERT_TRUE(Page()->equipAttributeInfoView);
    EXPECT_EQ(OwnFaults(Page()->equipAttributeInfoView->gameObject()), std::vector<std::string>{});
    Page()->equipAttributeInfoView->gameObject().SetActive(false);

    auto& view = *Page()->equipOperationView;
    Page()->OnFunction(EquipView1::kResonanceCode);
    Serve();
    Frames(10);
    auto resonance = View().GetEngineElementTransform(EquipOperationView::kResonatePanel);
    ASSERT_TRUE(resonance);
    // The gem grade (the top level, nothing next) and the strengthening grade (a next level).
    EXPECT_EQ(OwnFaults(resonance->gameObject()), std::vector<std::string>{}) << "gems";
    view.OnResonateIntensify();
    Frames(2);
    EXPECT_EQ(OwnFaults(resonance->gameObject()), std::vector<std::string>{}) << "strengthening";
    view.Hide();
    Frames(10);

    view.PitchOn(view.slots[0]);
    for (auto open : {&EquipOperationView::OnIntensify, &EquipOperationView::OnRefine}) {
        (view.*open)();
        Frames(12);
        engine::GameObject* panel = open == &EquipOperationView::OnIntensify
                                        ? &view.esip->gameObject()
                                        : &view.esrp->gameObject();
        EXPECT_EQ(OwnFaults(*panel), std::vector<std::string>{}) << panel->name();
    }
}

TEST_F(EquipLayoutTest, TheCombinePanelLiesBesideTheSlotsAndTabsBelowTheFrame) {
    ASSERT_TRUE(OpenEquipment());
    auto& view = *Page()->equipOperationView;
    if (Page()->equipListView) Page()->equipListView->gameObject().SetActive(false);
    for (int set : {1, 2, 3, 4}) {
        view.OnFunction(set);
        Frames(2);
        // The helm slot wears a piece: a click opens the combine panel.
        Slot(11 + 10 * (set - 1))->OnFunction();
        Frames(4);
        ASSERT_TRUE(view.equipFeatureCombinePanel) << set;
        EXPECT_EQ(Faults(view.equipFeatureCombinePanel->gameObject()), std::vector<std::string>{})
            << "set " << set;
    }
}

TEST_F(EquipLayoutTest, TheCharacterTabsLieInTheirStripClearOfThePageAndItsTabs) {
    ASSERT_TRUE(OpenEquipment());
    if (Page()->equipListView) Page()->equipListView->gameObject().SetActive(false);
    Frames(2);
    const auto all = layouttest::ShownParts(screen->transform().root()->gameObject());
    int tabs = 0;
    for (const auto& tab : all) {
        if (tab.name.rfind("#tab-", 0) != 0) continue;
        ++tabs;
        // The strip's clip: 160 wide at x -560.
        EXPECT_TRUE(tab.box.Inside({-640, -360, -480, 360})) << tab.name << " " << tab.box.Text();
        for (const auto& o : all) {
            if (o.go == tab.go || !o.touchable || layouttest::CoversScreen(o) ||
                layouttest::IsAbove(*tab.go, *o.go) || layouttest::IsAbove(*o.go, *tab.go))
                continue;
            EXPECT_FALSE(tab.box.Overlaps(o.box))
                << tab.name << " " << tab.box.Text() << " under " << o.name << " " << o.box.Text();
        }
    }
    EXPECT_GE(tabs, 2) << "the equipment and technique tabs";
}

// The forge's goto as the main city runs it, the first time and again once the screen waits in
// the cache (scrolled down meanwhile): every tab lies in its strip and a press on it reaches it.
TEST_F(EquipLayoutTest, AfterTheForgeGotoEveryTabLiesInItsStripAndTakesItsPress) {
    auto forge = [&] {
        ASSERT_TRUE(GotoRunner::Goto(R"({"Items":[{"Sid":6802000,"functionId":1501}]})",
                                     GotoSource::Server, nullptr));
        ::qx::testing::StepUntil(
            [&] {
                screen = SceneMgr::Instance().Get<CharacterView>(CharacterView::SceneId);
                return screen && screen->gameObject().activeInHierarchy() && Page();
            },
            60, scenetest::kFrame);
        ASSERT_TRUE(Page());
        if (Page()->equipListView) Page()->equipListView->gameObject().SetActive(false);
        // Past the focus spring and the delayed relayout.
        ::qx::testing::StepSeconds(2.0, scenetest::kFrame);
    };
    for (int round : {1, 2}) {
        forge();
        int tabs = 0;
        for (const auto& tab : layouttest::ShownParts(screen->transform().root()->gameObject())) {
            if (tab.name.rfind("#tab-", 0) != 0) continue;
            ++tabs;
            EXPECT_TRUE(tab.box.Inside({-640, -280, -480, 280}))
                << "round " << round << " " << tab.name << " " << tab.box.Text();
        }
        EXPECT_GE(tabs, 2) << "round " << round;
        for (const char* id : {"#tab-1502", "#tab-1501"}) {
            const auto r = widgets::SimulatedInput::Click(id);
            EXPECT_TRUE(r && r.blockedBy.empty())
                << "round " << round << " " << id << ": " << r.blockedBy;
            Frames(4);
        }
        // The player drags the strip a little, then leaves; the screen stays cached.
        if (auto panel =
                screen->RefData()->GetEngineElement<widgets::Panel>(CharacterView::kScroll))
            panel->MoveContent(engine::Vector3(0, 30, 0));
        screen->OnClose();
        Frames(6);
    }
}

}  // namespace
}  // namespace qx::features::gear::test
