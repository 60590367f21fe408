/*
 * Checks the helpers that look up elements by id, clone rows under a list and bring in pooled
 * resources. The fixture builds a view whose table maps 1 to a list and 2 to a hidden row, and
 * installs a loader that holds requests back until Deliver is called. That gap lets a test destroy
 * the parent or the owner between request and arrival. Results are read from the callbacks, the
 * number of cached units in the pool and the captured log texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "framework/PoolUnit.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefDataBaseExtension.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;

// An element table over a plain id map (the UI framework builds the real one from templates).
struct Table : engine::Behaviour, IQXRefData {
    std::map<int, QXRefValue> elements;
    // The pointer leads into the map and stays valid until that element is erased; a missing id
    // gives nullptr, which the helpers must handle.
    const QXRefValue* FindValue(int id) override {
        auto it = elements.find(id);
        return it == elements.end() ? nullptr : &it->second;
    }
    const QXRefValue* FindValue(std::string_view) override { return nullptr; }
    void SetValue(int id, QXRefValue value) override { elements[id] = std::move(value); }
    // Visits in ascending id order, as the map is sorted, and stops at the first visit that
    // returns false.
    void WalkValues(const std::function<bool(int, const QXRefValue&)>& visit) override {
        for (const auto& [id, value] : elements) {
            if (!visit(id, value)) return;
        }
    }
    void RemoveElement(int) override {}
    void RemoveElementWhere(const std::function<bool(const QXRefObject&)>&) override {}
};

// Neither the row nor the loader's resource carries a Cell, so a Cell that comes back was attached
// by the helper.
struct Cell : engine::Behaviour {};
struct Owner : QXRefBehaviour {};

struct Messages : IXLogger {
    std::vector<std::string> texts;
    bool HandleMessage(XLogger::Message m) override {
        // Gives "Level:text" with the prefix up to the first ']' removed. Later brackets, such as
        // those in "[99] is null", are kept.
        texts.push_back(std::string(LogLevelName(m.type)) + ":" +
                        m.text.substr(m.text.find(']') + 1));
        return false;
    }
};

struct DeferredLoader : IQXL {
    // The closures hold the loader by raw pointer, so it must still exist when they run.
    std::vector<std::function<void()>> pending;
    Ref<GameObject> templ;
    Ref<engine::Object> Load(const std::type_info&, int32_t, QXLResType, engine::Vector3,
                             engine::Quaternion, engine::Transform* parent, Ref<engine::Object>,
                             OnLoaded onLoaded, int32_t, bool, bool) override {
        // Held as a Ref because the parent may be destroyed before delivery; a raw pointer could
        // not tell.
        Ref<Transform> p(parent);
        pending.push_back([this, p, onLoaded] {
            // Read at delivery, not at request, so a test can decide in between whether the load
            // succeeds.
            if (!templ) {  // the resource cannot be had
                InvokeGuarded(onLoaded, Ref<engine::Object>{}, true);
                return;
            }
            InvokeGuarded(onLoaded, engine::Instantiate(Ref<engine::Object>(templ), p.Get(), false),
                          false);
        });
        // Empty on purpose: the outcome comes through onLoaded alone.
        return {};
    }
    void Deliver() {
        // Taken out before running, so a callback that loads again adds to a fresh list instead of
        // the one being walked. Such a request waits for the next Deliver.
        auto now = std::move(pending);
        // A moved-from vector is valid but its content is unspecified; clearing makes it certainly
        // empty.
        pending.clear();
        for (auto& f : now) f();
    }
};

class RefDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = GameObject::Create("view");
        owner_ = root_->AddComponent<Owner>();
        table_ = root_->AddComponent<Table>();
        list_ = GameObject::Create("list");
        list_->transform().SetParent(&root_->transform(), false);
        row_ = GameObject::Create("row");
        row_->transform().SetParent(&root_->transform(), false);
        // Hidden, so that a visible clone proves the helper switched it on.
        row_->SetActive(false);
        table_->elements = {{1, QXRefValue(list_)}, {2, QXRefValue(row_)}};
        XLogger::Regist(messages_);
        loader_ = std::make_shared<DeferredLoader>();
        loader_->templ = GameObject::Create("resource");
        // Replaces the shared loader for every test, so no request left over from an earlier one
        // can be delivered.
        QXLoader::Loader() = loader_;
        alive_ = std::make_shared<int>(0);
    }
    Ref<GameObject> root_, list_, row_;
    Ref<Owner> owner_;
    Ref<Table> table_;
    std::shared_ptr<Messages> messages_ = std::make_shared<Messages>();
    std::shared_ptr<DeferredLoader> loader_;
    // Callbacks are tied to this token through a weak_ptr. It lives as long as the fixture, so a
    // callback that does not run was held back for another reason.
    std::shared_ptr<int> alive_;
};

TEST_F(RefDataTest, MissingElementsAreLoggedWithTheirTexts) {
    auto none =
        QXRefDataBaseExtension::Instantiate<Cell>(*table_, Ref<Transform>(&list_->transform()), 99);
    EXPECT_FALSE(none);
    // Two messages for one miss: the lookup warns, then the clone step reports the missing child.
    // The trailing space in the first is part of the text.
    EXPECT_EQ(messages_->texts, (std::vector<std::string>{
                                    "Warning:RefData:::Instantiate:::[99] is null ",
                                    "Error:QXRefData:::Instantiate:::Error child is null [99]"}));
    int calls = 0;
    bool sawNone = false;
    QXRefDataBaseExtension::InstantiateRef<Cell, int>(
        *owner_, 1, 99, 7, Callback<void(Ref<Cell>, int)>([&](Ref<Cell> c, int k) {
            ++calls;
            sawNone = !c;
            EXPECT_EQ(k, 7);
        }));
    // A missing template still calls back, once, with an empty cell and the caller's argument 7
    // passed through.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(sawNone);
}

TEST_F(RefDataTest, RowsAreClonedUnderTheirListShownAndPlaced) {
    auto cell = QXRefDataBaseExtension::Instantiate<Cell>(*table_, 1, 2);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->gameObject().activeSelf());
    EXPECT_EQ(cell->transform().parent().Get(), &list_->transform());

    Ref<Cell> async;
    QXRefDataBaseExtension::InstantiateAsync<Cell>(
        *table_, 1, 2, Callback<void(Ref<Cell>)>([&](Ref<Cell> c) { async = c; }));
    ASSERT_TRUE(async);  // ran before the call returned
    // One clone from the direct call and one from the async call.
    EXPECT_EQ(list_->transform().childCount(), 2);

    // A count of 1 leaves index 0 visible and hides index 1; a count of 0 hides both.
    QXRefDataBaseExtension::SetChildVisiableNum(*table_, 1, 1);
    EXPECT_TRUE(list_->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_FALSE(list_->transform().GetChild(1)->gameObject().activeSelf());
    QXRefDataBaseExtension::SetChildVisiableNum(*table_, 1, 0);
    EXPECT_FALSE(list_->transform().GetChild(0)->gameObject().activeSelf());
    QXRefDataBaseExtension::DestroyChild(*table_, 1);
    // No frame is stepped, so the children must leave the list within the call.
    EXPECT_EQ(list_->transform().childCount(), 0);

    EXPECT_EQ(QXRefDataBaseExtension::GetPosition(*table_, 42), engine::Vector3::zero());
    // An unknown id gives zero for the scale as well, not one.
    EXPECT_EQ(QXRefDataBaseExtension::GetScale(*table_, 42), engine::Vector3::zero());
    // Showing the clones has left the row itself hidden.
    EXPECT_FALSE(QXRefDataBaseExtension::GetVisiable(*table_, 2));
    QXRefDataBaseExtension::SetVisiableX(*table_, 2, true);
    EXPECT_TRUE(QXRefDataBaseExtension::GetVisiable(*table_, 2));
}

TEST_F(RefDataTest, PooledResourcesArriveAtOnceFromACacheOrLaterFromTheLoader) {
    std::vector<Ref<Cell>> got;
    Callback<void(Ref<Cell>)> onInst(std::weak_ptr<const void>(alive_),
                                     [&](Ref<Cell> c) { got.push_back(c); });
    // No pool: through the loader, when it delivers.
    QXRefDataBaseExtension::InstantiatePoolUnit<Cell>(*table_, 1, 5,
                                                      QXLResType::TemplateUIComponent, onInst);
    EXPECT_TRUE(got.empty());
    loader_->Deliver();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->transform().parent().Get(), &list_->transform());

    // A pool with a cached unit serves before the call returns.
    auto pool = PoolMgr::CreatePool(5, QXLResType::TemplateUIComponent, 0);
    auto unitObject = GameObject::Create("cached");
    auto unit = unitObject->AddComponent<PoolUnit>();
    // Handing the unit to the pool puts it into the cache rather than ending it.
    pool->Destroy(Ref<IPoolUnit>(unit.Get()));
    QXRefDataBaseExtension::InstantiatePoolUnit<Cell>(*table_, 1, 5,
                                                      QXLResType::TemplateUIComponent, onInst);
    ASSERT_EQ(got.size(), 2u);
    // The cached object itself, not a copy, and with no Deliver in between.
    EXPECT_EQ(&got[1]->gameObject(), unitObject.Get());
}

TEST_F(RefDataTest, AUnitArrivingAfterItsParentIsGoneGoesBackToItsPool) {
    auto pool = PoolMgr::CreatePool(6, QXLResType::TemplateUIComponent, 0);
    int calls = 0;
    QXRefDataBaseExtension::InstantiatePoolUnitRef<Cell, int>(
        *owner_, 1, 6, QXLResType::TemplateUIComponent, 0,
        Callback<void(Ref<Cell>, int)>(std::weak_ptr<const void>(alive_),
                                       [&](Ref<Cell>, int) { ++calls; }));
    // The request is still pending here; the pool had nothing cached, so it had to go to the
    // loader.
    engine::DestroyImmediate(Ref<engine::Object>(list_));
    loader_->Deliver();  // the template arrives; the clone finds its parent gone
    EXPECT_EQ(calls, 0);
    // The unit is not lost with its parent: it ends up in the cache, ready for the next request.
    EXPECT_EQ(pool->Cached(), 1);
}

TEST_F(RefDataTest, AUnitArrivingAfterItsOwnerIsGoneGoesBackToItsPool) {
    // The owner would keep the unit for good (it gives its units back only when destroyed).
    auto pool = PoolMgr::CreatePool(8, QXLResType::TemplateUIComponent, 0);
    auto other = GameObject::Create("other view");
    auto owner = other->AddComponent<Owner>();
    auto table = other->AddComponent<Table>();
    // Points at the fixture's list, which outlives this owner, so the missing owner is the one
    // thing that can turn the unit away.
    table->elements = {{1, QXRefValue(list_)}};
    int calls = 0;
    QXRefDataBaseExtension::InstantiatePoolUnitRef<Cell, int>(
        *owner, 1, 8, QXLResType::TemplateUIComponent, 0,
        Callback<void(Ref<Cell>, int)>(std::weak_ptr<const void>(alive_),
                                       [&](Ref<Cell>, int) { ++calls; }));
    // Destroys the component alone; its game object and table stay.
    engine::DestroyImmediate(Ref<engine::Object>(owner));
    loader_->Deliver();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(pool->Cached(), 1);
    // The unit must also have left the list, not merely be counted as cached.
    EXPECT_EQ(list_->transform().childCount(), 0);
}

TEST_F(RefDataTest, ResourcesThatCannotBeHadAreReportedWithTheirTexts) {
    // With no template each delivery reports failure.
    loader_->templ = {};
    struct Case {
        bool withPool;
        bool ref;              // InstantiatePoolUnitRef, else InstantiatePoolUnitArgs
        const char* expected;  // nullptr: nothing of this kind is logged
    };
    // With a pool the two entry points differ in level and wording. Without one, the Args form
    // warns and the Ref form logs nothing about it.
    const Case cases[] = {
        {false, false, "Warning:InstantiatePoolUnit error id=[6]/[TemplateUIComponent]"},
        {true, false, "Warning:InstantiatePoolUnit error id=[6]/[TemplateUIComponent]"},
        {true, true, "Error:InstantiatePoolUnit error id=6, type=TemplateUIComponent"},
        {false, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.withPool ? "pool " : "loader ") + (c.ref ? "ref" : "args"));
        const int64_t rid = QXLOp::GetResId(6, QXLResType::TemplateUIComponent);
        // Removes the pool a previous case made under the same key; otherwise the cases without a
        // pool would find one.
        PoolMgr::Instance().GetPools().erase(rid);
        if (c.withPool) PoolMgr::CreatePool(rid, 0);
        // Cleared after the pool is set up, so what is counted comes from the request.
        messages_->texts.clear();
        int calls = 0;
        if (c.ref) {
            QXRefDataBaseExtension::InstantiatePoolUnitRef<Cell, int>(
                *owner_, 1, 6, QXLResType::TemplateUIComponent, 0,
                Callback<void(Ref<Cell>, int)>(std::weak_ptr<const void>(alive_),
                                               [&](Ref<Cell>, int) { ++calls; }));
        } else {
            QXRefDataBaseExtension::InstantiatePoolUnitArgs<Cell, int>(
                *table_, 1, 6, QXLResType::TemplateUIComponent, 0,
                Callback<void(Ref<Cell>, int)>(std::weak_ptr<const void>(alive_),
                                               [&](Ref<Cell>, int) { ++calls; }));
        }
        loader_->Deliver();
        // In all four cases a failed load leaves the callback uncalled.
        EXPECT_EQ(calls, 0);
        const auto hit = [&](const std::string& prefix) {
            return std::count_if(messages_->texts.begin(), messages_->texts.end(),
                                 [&](const std::string& t) {
                                     // rfind with position 0 can match only at the start, which
                                     // makes this a prefix test.
                                     return t.rfind(prefix, 0) == 0 &&
                                            t.find("InstantiatePoolUnit") != std::string::npos;
                                 });
        };
        if (c.expected) {
            EXPECT_EQ(std::count(messages_->texts.begin(), messages_->texts.end(),
                                 std::string(c.expected)),
                      1);
        } else {
            EXPECT_EQ(hit("Warning:") + hit("Error:"), 0);
        }
    }
}

}  // namespace
}  // namespace qx
