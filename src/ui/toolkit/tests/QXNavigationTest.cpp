// Tab bars built from a function group, and the tabs of tabbed container screens.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "framework/QXServices.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXNavigation.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
using X = QXRefDataExtension;

std::shared_ptr<FunctionItem> Function(int32_t id, int8_t type, const std::string& name) {
    auto f = std::make_shared<FunctionItem>();
    f->set_Id(id);
    f->set_Type(type);
    f->set_FuncName(name);
    return f;
}

// Stands in for the function table and notes each group asked for, so a test can tell a real
// rebuild from a call that returned early.
class GroupTable : public IQXFunctionTable {
  public:
    std::map<int8_t, std::vector<std::shared_ptr<FunctionItem>>> groups;
    std::vector<int8_t> asked;
    std::vector<std::shared_ptr<FunctionItem>> getFunctions(int8_t type) override {
        asked.push_back(type);
        // Indexing the map adds an empty group for an unknown type, so such a request yields an
        // empty list and not an error.
        return groups[type];
    }
};

Ref<GameObject> Child(const std::string& name, const Ref<GameObject>& parent) {
    auto go = GameObject::Create(name);
    go->transform().SetParent(&parent->transform(), false);
    return go;
}

// Files the element's transform under the id by which the code under test looks it up. The owner
// must already have its QXRefData, because the result of GetComponent is used directly.
void Element(const Ref<GameObject>& owner, int id, const Ref<GameObject>& element) {
    owner->GetComponent<QXRefData>()->AddItem<GameObject>(
        id, Ref<engine::Transform>(&element->transform()));
}

// Builds a bar with a list, a panel and one inactive template button. The button carries a tab
// sprite, a toggle and a second sprite, each filed by id, and the bar makes its tabs from it.
class NavigationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        functions_ = std::make_shared<GroupTable>();
        functions_->groups[15] = {Function(1501, 15, "Rank"), Function(1502, 15, "Estate"),
                                  Function(1503, 15, "Court")};
        functions_->groups[16] = {Function(1601, 16, "Other")};
        // The bar gets its functions through the service registry, so the table has to be there
        // before InitNavigationButton is called.
        QXServices::Instance().Regist<IQXFunctionTable>(functions_);

        root_ = GameObject::Create("bar");
        root_->AddComponent<QXRefData>();
        nav_ = root_->AddComponent<UINavigation>();
        Element(root_, UINavigation::kList, Child("list", root_));
        auto panelObject = Child("panel", root_);
        panel_ = panelObject->AddComponent<widgets::Panel>();
        Element(root_, UINavigation::kPanel, panelObject);

        auto button = Child("button", root_);
        button->AddComponent<QXRefData>();
        auto sprite = Child("tab", button);
        // A number on purpose: the second sprite's name is derived from it, 7 giving 8.
        sprite->AddComponent<widgets::Sprite>()->set_spriteName("7");
        Element(button, UINavigation::kTabSprite, sprite);
        auto toggle = Child("toggle", button);
        toggle->AddComponent<widgets::Toggle>();
        Element(button, UINavigation::kToggle, toggle);
        auto second = Child("second", button);
        // A name that no calculation yields, so finding it later proves that the second sprite was
        // left alone.
        second->AddComponent<widgets::Sprite>()->set_spriteName("keep");
        Element(button, UINavigation::kSecondSprite, second);
        button->AddComponent<QXMenuItem>();
        // The template itself is never shown. Names and Toggles count active buttons only, so
        // anything switched off stays out of their results.
        button->SetActive(false);
        Element(root_, UINavigation::kButton, button);
        template_ = button;
    }
    // The registry outlives the test, so the table is taken out again and cannot serve a later
    // one.
    void TearDown() override { QXServices::Instance().Regist<IQXFunctionTable>(nullptr); }

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& b : nav_->menuItems) {
            if (!b->gameObject().activeSelf()) continue;
            auto f = b->QXThriftData();
            // A button without function data shows up as "?", which makes the list comparison fail
            // visibly where skipping it would hide the problem.
            out.push_back(f ? f->get_FuncName().value_or("") : "?");
        }
        return out;
    }
    std::vector<bool> Toggles() const {
        std::vector<bool> out;
        for (const auto& b : nav_->menuItems)
            if (b->gameObject().activeSelf()) out.push_back(X::GetToggleValue(*b->RefData(), 2));
        return out;
    }
    // Changes the template, so it affects buttons built afterwards and not those already in the
    // bar.
    void TabSprite(const std::string& name) {
        template_->GetComponent<QXRefData>()
            ->GetEngineElement<widgets::Sprite>(UINavigation::kTabSprite, false)
            ->set_spriteName(name);
    }

    std::shared_ptr<GroupTable> functions_;
    Ref<GameObject> root_, template_;
    Ref<UINavigation> nav_;
    Ref<widgets::Panel> panel_;
};

TEST_F(NavigationTest, BuildsOneButtonPerFunctionAndSwitchesTheActiveOneOn) {
    EXPECT_EQ(nav_->currentActive, UINavigation::kNone);
    nav_->InitNavigationButton(15, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Rank", "Estate", "Court"}));
    // The active index counts from 0 within the group: 1 switches on Estate, the second function.
    EXPECT_EQ(Toggles(), (std::vector<bool>{false, true, false}));
    std::vector<int32_t> indexes;
    for (const auto& b : nav_->menuItems) {
        indexes.push_back(b->Index);
        EXPECT_EQ(b->RefData()->GetEngineElement<widgets::Sprite>(11, false)->spriteName(), "8");
    }
    EXPECT_EQ(indexes, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(nav_->currentActive, 1);
    // One entry means that the whole row was built from a single request to the table.
    EXPECT_EQ(functions_->asked, (std::vector<int8_t>{15}));
}

TEST_F(NavigationTest, RebuildsOnlyWhenTheActiveIndexChanges) {
    nav_->InitNavigationButton(15, 0);
    // Another group but the same index, 0. The index alone decides on a rebuild, so the old tabs
    // stay and the table is not asked for group 16.
    nav_->InitNavigationButton(16, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Rank", "Estate", "Court"}));
    EXPECT_EQ(functions_->asked, (std::vector<int8_t>{15}));

    // 0 + 256 is 256, which cut to eight bits is 0 again, so it equals the current index and
    // nothing is rebuilt.
    nav_->InitNavigationButton(16, 0 + 256);  // the same index as an unsigned byte
    EXPECT_EQ(functions_->asked.size(), 1u);

    // 3 differs from 0, so group 16 is read at last. Its single function replaces the three old
    // tabs, and 3 is stored although only index 0 exists.
    nav_->InitNavigationButton(16, 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Other"}));
    EXPECT_EQ(nav_->currentActive, 3);
}

TEST_F(NavigationTest, AnActiveIndexBeyondTheFunctionsSwitchesNoTabOn) {
    nav_->InitNavigationButton(15, 9);
    EXPECT_EQ(Names().size(), 3u);
    EXPECT_EQ(Toggles(), (std::vector<bool>{false, false, false}));
    // The index is kept as given and not clamped to the last of the three functions, so a later
    // call with 9 counts as unchanged.
    EXPECT_EQ(nav_->currentActive, 9);
}

// The whole text must be a number for the second sprite to become that number plus one: "41" gives
// "42" and "-2" gives "-1". "4a" merely starts with a digit, so "keep" stays.
TEST_F(NavigationTest, SecondSpriteFollowsOnlyANumericTabSprite) {
    struct Case {
        const char* tab;
        const char* second;
    };
    const Case cases[] = {
        {"41", "42"}, {"-2", "-1"}, {"tab", "keep"}, {"4a", "keep"}, {"", "keep"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        TabSprite(c.tab);
        // Both resets are needed in each round. After the first one the active index is 0, and a
        // further call with 0 would keep the old button, built from the earlier sprite name.
        nav_->menuItems.clear();
        nav_->currentActive = UINavigation::kNone;
        nav_->InitNavigationButton(16, 0);
        ASSERT_EQ(nav_->menuItems.size(), 1u);
        EXPECT_EQ(nav_->menuItems[0]
                      ->RefData()
                      ->GetEngineElement<widgets::Sprite>(11, false)
                      ->spriteName(),
                  c.second);
    }
}

// The offset replaces the position and is not added to it: y goes from 2 to 392. The clip offset
// becomes the opposite, -392, so the visible window stays in place (392 - 392 = 0) while the
// content moves.
TEST_F(NavigationTest, OffsetMovesOnlyASoftlyClippingPanel) {
    struct Case {
        widgets::Clipping clipping;
        bool moves;
    };
    const Case cases[] = {{widgets::Clipping::SoftClip, true},
                          {widgets::Clipping::None, false},
                          {widgets::Clipping::ConstrainButDontClip, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.clipping));
        panel_->clipping = c.clipping;
        // Set anew in each round, since the soft clipping case has already moved the panel.
        panel_->transform().set_localPosition(engine::Vector3(1, 2, 3));
        panel_->clipOffset = engine::Vector2(5, 6);
        nav_->Offset(0, 392, 0);
        const auto pos = panel_->transform().localPosition();
        if (c.moves) {
            EXPECT_EQ(pos, engine::Vector3(0, 392, 0));
            EXPECT_EQ(panel_->clipOffset, engine::Vector2(0, -392));
        } else {
            EXPECT_EQ(pos, engine::Vector3(1, 2, 3));
            EXPECT_EQ(panel_->clipOffset, engine::Vector2(5, 6));
        }
    }
}

// Builds a single tab by hand, with two labels, a toggle, the item under test and a trigger that
// calls the item when the toggle becomes active. Clicks are collected as function ids.
class NavigationItemTest : public ::testing::Test {
  protected:
    // A template, so that the same tab can carry either item type. Each call replaces tab_ and
    // toggle_, and Text then reads the newest tab.
    template <class Item>
    Ref<Item> Make() {
        tab_ = GameObject::Create("tab");
        tab_->AddComponent<QXRefData>();
        // Both labels start as "old", so a label that Init does not touch can be told from one it
        // fills.
        for (int id : {UINavigationItem::kName, UINavigationLabelItem::kSecondName}) {
            auto label = Child("label" + std::to_string(id), tab_);
            label->AddComponent<widgets::Label>()->set_text("old");
            Element(tab_, id, label);
        }
        toggle_ = tab_->AddComponent<widgets::Toggle>();
        // Emptied before the trigger is added, so no listener from the toggle's own setup takes
        // part in the test.
        toggle_->onChange.clear();
        auto item = tab_->AddComponent<Item>();
        auto trigger = tab_->AddComponent<QXUIEventTrigger>();
        trigger->lockSelf = false;
        QXUIEventTrigger::EventTrigger entry;
        entry.type = QXUIEventTrigger::EventType::OnToggleActive;
        Ref<Item> held = item;
        // The lambda outlives this method, so it holds its own counted reference to the item and
        // not a reference to the local variable.
        entry.delegates.emplace_back(
            QXTriggerDelegate::Function([held](const TriggerCallArgs&) { held->OnFunction(); }));
        trigger->triggers.push_back(entry);
        trigger->Preprocess();
        item->Data = Function(7, 3, "Ledger");
        // Captures the fixture, which the test keeps alive for as long as clicks can arrive.
        item->OnItemClick = [this](UINavigationItem& clicked) {
            clicked_.push_back(clicked.QXThriftData()->get_Id());
        };
        return item;
    }
    std::string Text(int id) {
        return tab_->GetComponent<QXRefData>()->GetEngineElement<widgets::Label>(id, false)->text();
    }

    Ref<GameObject> tab_;
    Ref<widgets::Toggle> toggle_;
    std::vector<int32_t> clicked_;
};

TEST_F(NavigationItemTest, InitShowsTheFunctionName) {
    auto plain = Make<UINavigationItem>();
    plain->Init();
    EXPECT_EQ(plain->QXThriftData(), plain->Data);
    EXPECT_EQ(Text(2), "Ledger");
    // The plain item fills label 2 only; the label item below writes the same name into label 12
    // too.
    EXPECT_EQ(Text(12), "old");

    auto label = Make<UINavigationLabelItem>();
    label->Init();
    EXPECT_EQ(Text(2), "Ledger");
    EXPECT_EQ(Text(12), "Ledger");
}

TEST_F(NavigationItemTest, OnlyAPressThatLeavesTheToggleOnReportsTheClick) {
    auto item = Make<UINavigationLabelItem>();
    item->Init();
    toggle_->Set(false, false);
    // Called directly with the toggle off. The item checks the toggle's state itself, so a press
    // that switches a tab off reports nothing.
    item->OnFunction();
    EXPECT_TRUE(clicked_.empty());

    // The press switches the toggle on, and the trigger set up in Make then runs OnFunction. The
    // single 7 shows that the click is reported once and carries the function's id.
    item->OnSelectionToggle();
    EXPECT_TRUE(toggle_->value());
    EXPECT_EQ(clicked_, (std::vector<int32_t>{7}));
}

}  // namespace
}  // namespace qx
