/*
 * Exercises the scene helpers on small object trees: activation, cloning under a parent, placement
 * and layers, component look-up and tree walks. Later tests cover instantiation, both immediate
 * and through a queue that works in batches, then render queues and a callback for a finished
 * animation state. Tests that depend on time step the engine loop by hand, so batches and
 * animation states fall on known frames. Where a helper takes optional arguments, the tests call
 * it with and without them, since the default decides between world and local position or whose
 * layer is used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "framework/ObjectInstantiate.h"
#include "framework/QXSingletonHelper.h"
#include "framework/SceneExtensions.h"

namespace qx {
namespace {

// Counts the enable and disable hooks, so a test can tell a real change of state from a call that
// changed nothing.
struct Counter : engine::Behaviour {
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};
struct Marker : engine::Behaviour {};

// With the default empty parent the object stays at the top of the scene.
Ref<GameObject> make(const char* name, Ref<GameObject> parent = {}) {
    auto go = GameObject::Create(name);
    if (parent) go->transform().SetParent(&parent->transform(), false);
    return go;
}

TEST(SceneExtensionsTest, ActivationChangesOnlyWhenItDiffers) {
    auto go = make("a");
    auto counter = go->AddComponent<Counter>();
    SceneObjectExtension::Show(go);
    SceneObjectExtension::SetActiveSafe(go, true);
    // The one enable comes from adding the component to an active object; the two calls above
    // found it active and changed nothing.
    EXPECT_EQ(counter->enables, 1);
    SceneObjectExtension::Hide(go);
    SceneObjectExtension::Hide(go);
    EXPECT_EQ(counter->disables, 1);

    auto parent = make("p");
    auto child = make("c", parent);
    parent->SetActive(false);
    // Only the parent is inactive. By default the child's own flag is read, which is still set;
    // passing false asks whether it is active in the tree, where the parent counts.
    EXPECT_TRUE(SceneObjectExtension::IsShow(child));
    EXPECT_FALSE(SceneObjectExtension::IsShow(child, false));
    EXPECT_TRUE(SceneObjectExtension::IsHide(child, false));
}

TEST(SceneExtensionsTest, InstantiateChildTakesTheParentsLayerUnlessToldNot) {
    auto parent = make("parent");
    parent->set_layer(5);
    auto templ = make("row");
    make("cell", templ);
    // The template is switched off to show that the clone is activated even so.
    templ->SetActive(false);
    auto clone = SceneObjectExtension::InstantiateChild(parent, templ);
    EXPECT_TRUE(clone->activeSelf());
    EXPECT_EQ(clone->transform().parent().Get(), &parent->transform());
    EXPECT_EQ(clone->layer(), 5);
    // The layer is passed down: the cell below the clone gets 5 as well.
    EXPECT_EQ(clone->transform().GetChild(0)->gameObject().layer(), 5);
    // The final false keeps the template's layer 0, where the short form above took the parent's
    // 5.
    auto kept = SceneObjectExtension::InstantiateChild(parent, templ, engine::Vector3(1, 2, 3),
                                                       engine::Vector3::one(),
                                                       engine::Quaternion::identity(), false);
    EXPECT_EQ(kept->layer(), 0);
    EXPECT_EQ(kept->transform().localPosition(), engine::Vector3(1, 2, 3));
    // The typed long form from the parent's transform: placed, layer kept, the component added.
    auto marker = TransformExtension::InstantiateChild<Marker>(
        Ref<Transform>(&parent->transform()), templ, engine::Vector3(4, 5, 6),
        engine::Vector3::one(), engine::Quaternion::identity(), false);
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->gameObject().layer(), 0);
    EXPECT_EQ(marker->transform().localPosition(), engine::Vector3(4, 5, 6));
    EXPECT_EQ(marker->transform().parent().Get(), &parent->transform());
}

TEST(SceneExtensionsTest, DefaultPlacementAndLayer) {
    auto parent = make("parent");
    parent->set_layer(7);
    auto t = make("t");
    make("below", t);
    t->transform().set_localPosition({4, 4, 4});
    t->transform().set_localScale({2, 2, 2});
    // Resets the local position from (4, 4, 4) to zero and the scale from (2, 2, 2) to one, and
    // gives the parent's layer 7 to the whole subtree.
    TransformExtension::Default(Ref<Transform>(&t->transform()),
                                Ref<Transform>(&parent->transform()));
    EXPECT_EQ(t->transform().localPosition(), engine::Vector3::zero());
    EXPECT_EQ(t->transform().localScale(), engine::Vector3::one());
    EXPECT_EQ(t->transform().GetChild(0)->gameObject().layer(), 7);

    auto lone = make("lone");
    lone->set_layer(3);
    lone->transform().set_localPosition({1, 1, 1});
    TransformExtension::Default(Ref<Transform>(&lone->transform()));
    // Without a parent there is no layer to take over, so 3 stays; the position is still reset.
    EXPECT_EQ(lone->layer(), 3);
    EXPECT_EQ(lone->transform().localPosition(), engine::Vector3::zero());
}

TEST(SceneExtensionsTest, ComponentLookUpsAndWalks) {
    auto root = make("root");
    auto a = make("a", root);
    make("b", root);
    make("a1", a);
    // With false the look-up only looks. It has to come first, because the default form in the
    // next statement adds the missing component.
    EXPECT_FALSE(SceneObjectExtension::GetComponentSafe<Marker>(root, false));
    auto added = SceneObjectExtension::GetComponentSafe<Marker>(root);
    EXPECT_TRUE(added);
    // The component is there now, so the same one is returned and no second is added.
    EXPECT_EQ(SceneObjectExtension::GetComponentSafe<Marker>(root), added);

    auto rt = Ref<Transform>(&root->transform());
    auto direct = TransformExtension::ListChildren(rt, false);
    ASSERT_EQ(direct.size(), 2u);
    auto all = TransformExtension::ListChildren(rt);
    // The default includes the start and all levels: root, a, b, a1.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all.front()->gameObject().name(), "root");
    // a1 comes after b although it hangs below a, so the walk goes level by level. Going down each
    // branch first would end with b.
    EXPECT_EQ(all.back()->gameObject().name(), "a1");

    // An object at the top yields an empty optional, not an empty list.
    EXPECT_FALSE(TransformExtension::GetParents(rt).has_value());
    auto parents = TransformExtension::GetParents(all.back());
    ASSERT_TRUE(parents.has_value());
    ASSERT_EQ(parents->size(), 2u);
    // Nearest first: a, then root. The object itself is not among them.
    EXPECT_EQ((*parents)[0]->gameObject().name(), "a");
    const std::string path = TransformExtension::ToDebug(all.back());
    EXPECT_EQ(path.substr(0, 6), "[root ");
    // Three names from root down to a1 need two separators.
    EXPECT_EQ(std::count(path.begin(), path.end(), '>'), 2);
    EXPECT_EQ(path.back(), ']');

    TransformExtension::ClearChildren(rt);
    // Checked without stepping a frame, so the children must be detached by the time the call
    // returns.
    EXPECT_EQ(root->transform().childCount(), 0);
}

TEST(SceneExtensionsTest, PositionDefaultsDiffer) {
    auto parent = make("p");
    parent->transform().set_position({10, 0, 0});
    auto child = make("c", parent);
    // Here the default is world space: the child ends at (1, 0, 0) although its parent stands at x
    // = 10.
    SceneObjectExtension::SetPosition(child, {1, 0, 0});
    EXPECT_TRUE(engine::Vector3::Approximately(child->transform().position(), {1, 0, 0}));
    // Here the default is local space, so the same argument gives 10 + 1 = 11 in the world.
    // Swapping one helper for the other moves objects under a displaced parent.
    TransformExtension::SetPosistion(Ref<Transform>(&child->transform()), {1, 0, 0});
    EXPECT_TRUE(engine::Vector3::Approximately(child->transform().position(), {11, 0, 0}));
}

TEST(ObjectInstantiateTest, ImmediateFormPlacesUnderTheParentWithItsLayer) {
    auto parent = make("p");
    parent->set_layer(4);
    auto templ = make("t");
    templ->transform().set_localScale({2, 2, 2});
    auto owner = std::make_shared<int>(0);
    Ref<engine::Object> got;
    // Starts as true, so the false expected below must have been written by the callback.
    bool error = true;
    // The callback is bound to the owner through a weak pointer, so the owner is kept in a local
    // for the length of the test.
    ObjectInstantiateHelper::OnComplete done(std::weak_ptr<const void>(owner),
                                             [&](Ref<engine::Object> o, bool e) {
                                                 got = o;
                                                 error = e;
                                             });
    ObjectInstantiateHelper::Instantiate(Ref<engine::Object>(templ), done, {1, 0, 0},
                                         engine::Quaternion::identity(), &parent->transform());
    auto go = got.As<GameObject>();
    ASSERT_TRUE(go);
    EXPECT_FALSE(error);
    EXPECT_EQ(go->layer(), 4);
    // The scale comes from the template and is not reset, unlike in TransformExtension::Default.
    EXPECT_EQ(go->transform().localScale(), engine::Vector3(2, 2, 2));
    EXPECT_EQ(go->transform().localPosition(), engine::Vector3(1, 0, 0));

    ObjectInstantiateHelper::Instantiate(Ref<engine::Object>(templ), done);
    auto top = got.As<GameObject>();
    // Without a parent argument the clone stands at the top and keeps layer 0.
    EXPECT_FALSE(top->transform().parent());
    EXPECT_EQ(top->layer(), 0);
}

TEST(ObjectInstantiateTest, TheQueueMakesFiveEveryThreeSecondsInOrder) {
    auto templ = make("t");
    auto owner = std::make_shared<int>(0);
    std::vector<int> made;
    auto& queue = ObjectInstantiateAsyncHelper::Instance();
    for (int i = 0; i < 12; ++i) {
        queue.Instantiate(Ref<engine::Object>(templ),
                          ObjectInstantiateHelper::OnComplete(
                              std::weak_ptr<const void>(owner),
                              [&, i](Ref<engine::Object>, bool) { made.push_back(i); }));
    }
    // The first batch needs no waiting: one step makes five of the twelve.
    engine::Loop::Step(0.5f);
    EXPECT_EQ(made.size(), 5u);
    engine::Loop::StepFrames(5, 0.5f);  // 2.5 s more: the next batch is not due yet
    EXPECT_EQ(made.size(), 5u);
    // The countdown starts at 3 s. Five steps of 0.5 s leave 0.5, the sixth leaves 0 and the
    // seventh takes it below, which makes the next five. A batch thus takes seven such steps, not
    // six.
    engine::Loop::StepFrames(2, 0.5f);
    EXPECT_EQ(made.size(), 10u);
    engine::Loop::StepFrames(6, 0.5f);  // exactly 3 s: the countdown is at 0, not below
    EXPECT_EQ(made.size(), 10u);
    engine::Loop::Step(0.5f);
    // Only two requests are left for the third batch, so it is a short one.
    ASSERT_EQ(made.size(), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(made[static_cast<std::size_t>(i)], i);
}

TEST(ObjectInstantiateTest, ReleaseDropsWaitingRequestsWithoutCallingThem) {
    auto templ = make("t");
    auto owner = std::make_shared<int>(0);
    int calls = 0;
    auto& queue = ObjectInstantiateAsyncHelper::Instance();
    queue.Instantiate(Ref<engine::Object>(templ), ObjectInstantiateHelper::OnComplete(
                                                      std::weak_ptr<const void>(owner),
                                                      [&](Ref<engine::Object>, bool) { ++calls; }));
    // No frame has run since the request, so it is still waiting when the queue is released.
    QXSingletonHelper::Release(ObjectInstantiateAsyncHelper::InstancePtr());
    // The first batch would have been made on the first of these steps, so a zero count means the
    // request was dropped.
    engine::Loop::StepFrames(3, 1.0f);
    EXPECT_EQ(calls, 0);
    // Instance() builds a new queue here, and the old requests are not carried over.
    EXPECT_EQ(ObjectInstantiateAsyncHelper::Instance().Pending(), 0u);
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

TEST(SceneExtensionsTest, RenderQueueReachesOwnMaterialsOfActiveRenderers) {
    auto shader = engine::Shader::Register("test/unlit");
    auto shared = engine::Material::Create(shader);
    auto root = make("root");
    auto hidden = make("hidden", root);
    auto r1 = root->AddComponent<engine::Renderer>();
    auto r2 = hidden->AddComponent<engine::Renderer>();
    // Both renderers share one material, so a change made to the shared object would show up in
    // both.
    r1->set_sharedMaterials({shared});
    r2->set_sharedMaterials({shared});
    hidden->SetActive(false);
    SceneObjectExtension::SetRenderQueue(root, 3100);
    // materials() gives the renderer's own materials, and the new value is found there. The
    // inactive object's renderer is passed over.
    EXPECT_EQ(r1->materials()[0]->renderQueue(), 3100);
    EXPECT_NE(shared->renderQueue(), 3100);  // the shared material keeps its own
    EXPECT_NE(r2->materials()[0]->renderQueue(), 3100);
}

TEST(RxAnimatorExtensionTest, CallsBackOnceAfterThePassUnlessInTransition) {
    auto go = make("anim");
    auto animator = go->AddComponent<engine::Animator>();
    animator->AddState("idle", 1.0f, true);
    animator->AddState("walk", 1.0f, true);
    int calls = 0;
    RxAnimatorExtension::OnCurrentStateComplete(animator, [&] { ++calls; });
    // Three steps of 0.25 s reach 0.75 s of a state that lasts 1 s, so no call is due yet.
    engine::Loop::StepFrames(3, 0.25f);
    EXPECT_EQ(calls, 0);
    engine::Loop::StepFrames(10, 0.25f);
    EXPECT_EQ(calls, 1);  // once, although the state loops on

    int other = 0;
    animator->Play("idle");
    // The transition lasts 10 s while the twenty steps below cover 5 s, so it is under way
    // throughout and the callback stays out.
    animator->CrossFade("walk", 10.0f);  // a long transition from now on
    RxAnimatorExtension::OnCurrentStateComplete(animator, [&] { ++other; });
    engine::Loop::StepFrames(20, 0.25f);
    EXPECT_EQ(other, 0);

    int gone = 0;
    RxAnimatorExtension::OnCurrentStateComplete(animator, [&] { ++gone; });
    // The animator goes while the request is still open; the steps after it run without a call.
    engine::DestroyImmediate(engine::Ref<engine::Object>(go));
    engine::Loop::StepFrames(10, 0.25f);
    EXPECT_EQ(gone, 0);
}

}  // namespace
}  // namespace qx
