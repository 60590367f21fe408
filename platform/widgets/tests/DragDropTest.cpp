/*
 * Drives draggable items with simulated touches through a small UI tree: a panel with two cells, a
 * cover drawn over the second cell, and one item to drag. The item appends each handler it runs to
 * `log` and the surfaces append the drops they receive to `heard`, so a case is checked by
 * comparing strings, which fixes the order of events as well as their presence. Several cases
 * share one fixture inside a loop, so every loop puts the item back at its start and clears `log`
 * before the next drag.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Transform.h"
#include "widgets/DragDrop.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/ScreenDump.h"
#include "widgets/tests/UITestSupport.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using widgets::DragDropItem;
using widgets::SimulatedInput;
using widgets::testsupport::kUI;

namespace {

// Writes every handler it runs to `log`, as a subclass on a formation grid would see them.
class LoggedItem : public DragDropItem {
  public:
    // Not owned. It has to be set before the first event, because Say dereferences it without a
    // check.
    std::string* log = nullptr;

  protected:
    // Every entry ends in a space, which is why the expected strings do too.
    void Say(const std::string& what) { *log += what + " "; }
    // A null surface is written as "-", so "over:-" means the item has left a surface for empty
    // space.
    static std::string Name(const Ref<GameObject>& go) { return go ? go->name() : "-"; }
    // The base runs first, so handlers it calls on the way are logged ahead of this entry. The
    // expected strings rely on that: "drop" and "end" come before "release".
    void OnPress(bool pressed) override {
        DragDropItem::OnPress(pressed);
        Say(pressed ? "press" : "release");
    }
    void OnDragDropStart() override { Say("start"); }
    void OnDragDropOver(Ref<GameObject> surface) override { Say("over:" + Name(surface)); }
    // Like OnPress, this calls the base before logging; the start, over, end and cancel overrides
    // only log.
    void OnDragDropRelease(Ref<GameObject> surface) override {
        DragDropItem::OnDragDropRelease(surface);
        Say("drop:" + Name(surface));
    }
    void OnDragDropEnd(Ref<GameObject> surface) override { Say("end:" + Name(surface)); }
    void OnDragDropCancel() override { Say("cancel"); }
};

// The item covers -40 to 40 on both axes and CellA covers 150 to 250 in x, so at the start the
// item lies clear of every surface. CellB and Cover share one place and differ only in depth, 0
// against 5.
class DragDrop : public ::testing::Test {
  protected:
    void SetUp() override {
        root = widgets::testsupport::MakeUIRoot();
        panel = Add("Panel", root, {0, 0, 0});
        panel->AddComponent<widgets::Panel>();
        Surface("CellA", {200, 0, 0}, 0);
        Surface("CellB", {400, 0, 0}, 0);
        Surface("Cover", {400, 0, 0}, 5);  // drawn over CellB
        item = Add("Item", panel, {0, 0, 0});
        item->AddComponent<widgets::Label>()->set_text("Item");
        item->AddComponent<widgets::BoxCollider>()->size = {80, 80};
        drag = item->AddComponent<LoggedItem>();
        // Set as soon as the component exists and before any touch is sent. The string is a member
        // of the fixture, so it is there for the whole test.
        drag->log = &log;
    }
    // The parent is dereferenced and so must not be null. It is attached before the position is
    // set, which makes `at` an offset from the parent.
    Ref<GameObject> Add(const std::string& name, const Ref<GameObject>& parent,
                        engine::Vector3 at) {
        auto go = GameObject::Create(name);
        go->set_layer(kUI);
        go->transform().SetParent(&parent->transform());
        go->transform().set_localPosition(at);
        return go;
    }
    void Surface(const std::string& name, engine::Vector3 at, int depth) {
        auto go = Add(name, panel, at);
        go->AddComponent<widgets::Label>()->set_depth(depth);
        go->AddComponent<widgets::BoxCollider>()->size = {100, 100};
        // The name is captured by copy because the parameter may refer to a temporary that is gone
        // long before anything is dropped.
        go->AddComponent<widgets::EventListener>()->onDrop = [this, name](GameObject& dropped) {
            heard += name + " got " + dropped.name() + " ";
        };
    }
    // Reads the world position while the tests reset the local one; the two agree here because the
    // expected places assume a panel at the world origin.
    Vector2 ItemAt() const {
        const auto p = item->transform().position();
        return {p.x, p.y};
    }
    Ref<GameObject> root, panel, item;
    Ref<LoggedItem> drag;
    std::string log, heard;
};

// Each row drags the item from the origin to `to` and states the events, what the surfaces heard
// and where the item rests. In the row ending at x = 400 the path crosses CellA, then the gap
// after x = 250, logged as "over:-", and ends on Cover, while CellB beneath it hears nothing.
TEST_F(DragDrop, DraggedOntoSurfacesInDepthOrderAndPutBackAsConfigured) {
    using Restore = DragDropItem::Restore;
    struct Case {
        const char* what;
        Vector2 to;
        Restore restore;
        const char* events;
        const char* heard;
        Vector2 endsAt;
    };
    const Case cases[] = {
        {"onto a surface: it stays where it was dropped",
         {200, 0},
         Restore::WhenDroppedOnNothing,
         "press start over:CellA drop:CellA end:CellA release ",
         "CellA got Item ",
         {200, 0}},
        {"onto nothing: back to its place",
         {0, 300},
         Restore::WhenDroppedOnNothing,
         "press start drop:- end:- release ",
         "",
         {0, 0}},
        {"the surface drawn on top takes the drop",
         {400, 0},
         Restore::WhenDroppedOnNothing,
         "press start over:CellA over:- over:Cover drop:Cover end:Cover release ",
         "Cover got Item ",
         {400, 0}},
        {"always put back",
         {200, 0},
         Restore::Always,
         "press start over:CellA drop:CellA end:CellA release ",
         "CellA got Item ",
         {0, 0}},
        {"never put back",
         {0, 300},
         Restore::Never,
         "press start drop:- end:- release ",
         "",
         {0, 300}},
        {"a move within the threshold is no drag",
         {3, 0},
         Restore::Never,
         "press release ",
         "",
         {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows that leave the item where it was dropped, such as the one ending at (200, 0), would
        // otherwise shift the start of the next row.
        item->transform().set_localPosition({0, 0, 0});
        log.clear();
        heard.clear();
        drag->restore = c.restore;
        auto r = SimulatedInput::DragTo("UIRoot/Panel/Item", c.to);
        // The item receives the touch even in the row where the move is too short to become a
        // drag.
        EXPECT_EQ(r.receiver.Get(), item.Get());
        EXPECT_EQ(log, c.events);
        EXPECT_EQ(heard, c.heard);
        EXPECT_NEAR(ItemAt().x, c.endsAt.x, 0.01f);
        EXPECT_NEAR(ItemAt().y, c.endsAt.y, 0.01f);
        EXPECT_FALSE(drag->isDragging());
        EXPECT_FALSE(drag->isPressed());
    }
}

// The target may also be given by path. No object called Nowhere is made by the fixture, so that
// drag fails with a reason instead of dropping at some default point. `log` is compared before the
// failing calls, as it is not cleared between them.
TEST_F(DragDrop, DragToAnotherObjectEndsOnItsColliderAndNeedsOneThere) {
    auto r = SimulatedInput::DragTo("UIRoot/Panel/Item", "UIRoot/Panel/CellA");
    EXPECT_EQ(log, "press start over:CellA drop:CellA end:CellA release ");
    r = SimulatedInput::DragTo("UIRoot/Panel/Item", "UIRoot/Panel/Nowhere");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.blockedBy, "nothing to drop onto");
    widgets::UICamera::SetInputLocked(true);
    r = SimulatedInput::DragTo("UIRoot/Panel/Item", "UIRoot/Panel/CellB");
    EXPECT_EQ(r.blockedBy, "input locked");
    // The lock is set through a static call, not on an object of this fixture, so the test
    // releases it itself.
    widgets::UICamera::SetInputLocked(false);
}

// With a limit of 0.5 s, holds of 0 and 0.3 s fall short, and the 200 unit move that follows
// starts nothing; 0.6 s passes the limit and gives the full drag.
TEST_F(DragDrop, ALongPressStartsItWhenConfigured) {
    drag->startOnLongPress = true;
    drag->longPressSeconds = 0.5f;
    struct Case {
        float hold;
        const char* events;
    };
    const Case cases[] = {
        {0, "press release "},
        {0.3f, "press release "},
        {0.6f, "press start over:CellA drop:CellA end:CellA release "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hold);
        item->transform().set_localPosition({0, 0, 0});
        log.clear();
        widgets::DragSteps how;
        how.holdSeconds = c.hold;
        // The 0.3 s row has only 0.2 s to spare before the limit, and frames spent moving count
        // toward the press, so more steps could turn it into a long press.
        how.steps = 1;  // the press lasts the hold and two frames
        SimulatedInput::DragTo("UIRoot/Panel/Item", {200, 0}, how);
        EXPECT_EQ(log, c.events);
    }
}

// Breaks off a drag while the item is over CellA. However it is interrupted, the log must show
// "cancel", then an end with no surface, then the release, and no surface may hear of a drop.
TEST_F(DragDrop, ADragThatCannotFinishIsCancelledAndPutBack) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture; they reach the
        // item through the argument.
        void (*interrupt)(DragDropItem&);
        const char* events;
    };
    const Case cases[] = {
        {"input locked", [](DragDropItem&) { widgets::UICamera::SetInputLocked(true); },
         "press start over:CellA cancel end:- release "},
        {"item disabled", [](DragDropItem& d) { d.set_enabled(false); },
         "press start over:CellA cancel end:- release "},
        {"object hidden", [](DragDropItem& d) { d.gameObject().SetActive(false); },
         "press start over:CellA cancel end:- release "},
        {"cancelled", [](DragDropItem& d) { d.Cancel(); },
         "press start over:CellA cancel end:- release "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier rows disable the component or hide the object, and both must be undone before
        // the next press.
        item->SetActive(true);
        drag->set_enabled(true);
        item->transform().set_localPosition({0, 0, 0});
        log.clear();
        auto r = SimulatedInput::Press("UIRoot/Panel/Item");
        // Four moves of 50 add up to 200, the centre of CellA.
        for (int i = 0; i < 4; ++i) SimulatedInput::SendDrag(r, {50, 0});
        // Confirms that the drag is really under way, so the checks below cannot pass on an item
        // that never moved.
        EXPECT_EQ(widgets::DumpLine(*item),
                  "Label \"Item\" text=\"Item\" dragging over CellA input");
        c.interrupt(*drag);
        // Gives the item a frame in which to notice the interruption before its state is checked.
        engine::Loop::Step(1.0f / 30);
        widgets::UICamera::SetInputLocked(false);
        EXPECT_FALSE(drag->isDragging());
        EXPECT_NEAR(ItemAt().x, 0, 0.01f) << "back in its place";
        // The finger lifts later: the press ends (unless the item is already out of it).
        SimulatedInput::SendPress(r, false);
        EXPECT_EQ(log, c.events);
        // Never cleared in this loop, so a drop heard in any row fails the test.
        EXPECT_TRUE(heard.empty());
    }
}

}  // namespace
