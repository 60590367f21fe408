/*
 * Wakes panels built in code under chosen device flags and checks which back buttons remain
 * active. The flags are shared state and are read on waking, so a test sets them before it builds
 * its panel. Panel's constructor fills the element table on an inactive root and activates it
 * last; Shown then finds the buttons by name, without going through the table.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/QXUserInfo.h"
#include "engine/GameObject.h"
#include "ui/framework/AbstractDialogView.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/SupportWindowBackButtonView.h"

namespace qx {
namespace {

using engine::Ref;
using View = SupportWindowBackButtonView;

// A panel whose table holds the three back-button variants, all shown or all hidden at first;
// the view wakes when the panel is shown.
template <class T>
struct Panel {
    explicit Panel(bool startShown, bool withWindow = true) {
        root = engine::GameObject::Create("Panel");
        // Kept inactive so that adding the view does not wake it before its elements are in the
        // table.
        root->SetActive(false);
        auto table = root->AddComponent<QXRefData>();
        for (int id : {View::WindowBackButton, View::LeftBackButton, View::RightBackButton}) {
            // Leaves the variant out of both the panel and the table, so the view has to cope with
            // a missing element.
            if (id == View::WindowBackButton && !withWindow) continue;
            auto go = engine::GameObject::Create("b" + std::to_string(id));
            go->transform().SetParent(&root->transform(), false);
            go->SetActive(startShown);
            table->SetElement(id, go);
        }
        view = root->AddComponent<T>();
        root->SetActive(true);
    }
    bool Shown(int id) {
        auto t = root->transform().Find("b" + std::to_string(id));
        // A button that was never created reads as not shown.
        return t && t->gameObject().activeSelf();
    }
    Ref<engine::GameObject> root;
    Ref<T> view;
};

TEST(SupportWindowBackButtonView, ShowsTheVariantsTheDeviceReports) {
    struct Case {
        bool window, left;
        bool windowShown, leftShown, rightShown;
    };
    // The right button is shown exactly when the left one is not, and the window button follows
    // its own flag, so with both flags set two buttons are visible.
    const Case cases[] = {
        {false, false, false, false, true},
        {true, false, true, false, true},
        {false, true, false, true, false},
        {true, true, true, true, false},
    };
    // Starting from all shown and from all hidden proves that the view both hides and shows, and
    // does not rely on how the template was saved.
    for (bool startShown : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.window) + std::to_string(c.left) +
                         std::to_string(startShown));
            QXDeviceInfo::SetIsSupportWindowBackButton(c.window);
            QXDeviceInfo::SetIsSupportLeftBackButton(c.left);
            Panel<View> panel(startShown);
            EXPECT_EQ(panel.Shown(View::WindowBackButton), c.windowShown);
            EXPECT_EQ(panel.Shown(View::LeftBackButton), c.leftShown);
            EXPECT_EQ(panel.Shown(View::RightBackButton), c.rightShown);
        }
    }
}

TEST(SupportWindowBackButtonView, DialogsChooseTheirBackButtonsOnWaking) {
    QXDeviceInfo::SetIsSupportLeftBackButton(true);
    Panel<AbstractDialogView> dialog(true, false);
    EXPECT_TRUE(dialog.Shown(View::LeftBackButton));
    EXPECT_FALSE(dialog.Shown(View::RightBackButton));
}

TEST(SupportWindowBackButtonView, APanelWithoutATableIsLeftAlone) {
    auto go = engine::GameObject::Create("Bare");
    auto child = engine::GameObject::Create("b3333");
    child->transform().SetParent(&go->transform(), false);
    QXDeviceInfo::SetIsSupportLeftBackButton(true);
    // The object is already active, so the view wakes as it is added and finds no table; the child
    // must stay as it was.
    go->AddComponent<View>();
    EXPECT_TRUE(child->activeSelf());
}

}  // namespace
}  // namespace qx
