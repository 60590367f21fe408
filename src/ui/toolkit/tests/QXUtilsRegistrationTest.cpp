/*
 * Registers the widget and toolkit components, builds an object tree from a JSON template and
 * checks that the components named there exist and carry the field values given. Registration
 * comes first because the template refers to components by type name.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Template.h"
#include "ui/framework/TipsCtrl.h"
#include "ui/toolkit/QXBounds.h"
#include "ui/toolkit/QXLayout.h"
#include "ui/toolkit/QXUtilsRegistration.h"
#include "widgets/Widget.h"

namespace qx {
namespace {

TEST(QXUtilsRegistrationTest, TemplatesNameTheComponentsAndSetTheirFields) {
    widgets::RegisterComponents();
    RegisterToolkitUtilities();
    const auto tpl = engine::Template::Parse(R"({
        "name": "Root", "components": [{"type": "Panel"}, {"type": "TipsCtrl", "fields": {"MaxCount": 3}}],
        "children": [
          {"name": "Fit", "components": [{"type": "Widget"},
              {"type": "AdaptationUIResolution", "fields": {"left": -4, "top": 6}}]},
          {"name": "Curve", "id": "c", "components": [{"type": "BezierCurvePointRenderer",
              "fields": {"vertexCount": 8, "point1": {"$ref": "c"}}}]},
          {"name": "Box", "components": [{"type": "QXBounds", "fields": {"isDynamic": true}},
              {"type": "ModelPhysics"}, {"type": "MaterialGray"}, {"type": "QXWidgetMaterial"},
              {"type": "CustomUIClipper"}, {"type": "SkeletonUIDrawCall"}]}
        ]})",
                                             "registration");
    // Instantiating with a null parent makes the tree a root of its own.
    auto root = tpl->Instantiate(nullptr);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetComponent<TipsCtrl>()->MaxCount(), 3);
    auto fit = root->transform().Find("Fit")->gameObject().GetComponent<AdaptationUIResolution>();
    EXPECT_EQ(fit->left, -4);
    EXPECT_EQ(fit->top, 6);
    auto curve =
        root->transform().Find("Curve")->gameObject().GetComponent<BezierCurvePointRenderer>();
    EXPECT_EQ(curve->vertexCount, 8);
    // The "$ref" names the id "c", which belongs to the object holding the curve itself, so the
    // reference must resolve to that object's own transform.
    EXPECT_EQ(curve->point1.Get(), &curve->transform());
    // Box also lists five components that are not queried; naming them checks that the template
    // still instantiates with them.
    EXPECT_TRUE(root->transform().Find("Box")->gameObject().GetComponent<QXBounds>()->isDynamic);
}

}  // namespace
}  // namespace qx
