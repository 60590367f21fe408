// The element table: building from the authored list, look-ups by id and alias, engine-element
// resolution, arrays, searches, the authoring operations and the template form.
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "framework/MissingContent.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/RegisterElementTable.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace qx {

// Calm is zero, the value the enum look-ups give for a missing id. Angry is 3 and not 1, so an int
// element holding 3 has the same number as a member, and EnumElements can show that the number is
// not converted.
enum class Mood { Calm = 0, Angry = 3 };
// The enum look-ups and AutoAddItem go between text and Mood through this specialisation. Parse
// matches the exact spelling, so "angry" gives nullopt, which EnumElements sees as a thrown
// ArgumentException.
template <>
struct QXRefEnum<Mood> {
    static std::optional<Mood> Parse(std::string_view name) {
        if (name == "Calm") return Mood::Calm;
        if (name == "Angry") return Mood::Angry;
        return std::nullopt;
    }
    static std::string Name(Mood m) { return m == Mood::Angry ? "Angry" : "Calm"; }
};

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using Ty = QXRefElementType;

// Sets id, type and alias and leaves each value field at its default. A test that needs a value
// must fill the field that belongs to the type; the cases of empty texts and arrays rely on the
// defaults.
QXRefElement Element(int id, Ty type, std::string alias = {}) {
    QXRefElement e;
    e.id = id;
    e.elementType = type;
    e.alias = std::move(alias);
    return e;
}
QXRefElement IntElement(int id, int32_t v, std::string alias = {}) {
    auto e = Element(id, Ty::Int, std::move(alias));
    e.intVal = v;
    return e;
}
QXRefElement ObjElement(int id, QXRefObject o, std::string alias = {}) {
    auto e = Element(id, Ty::UObject, std::move(alias));
    e.uObj = std::move(o);
    return e;
}

// Each test starts with a "view" object that carries an empty, unbuilt table and has two children.
// "title" has a Label, while "icon" is given no widget, which makes it the object for tests of a
// kind that is not there.
class RefDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = GameObject::Create("view");
        table_ = root_->AddComponent<QXRefData>();
        titleObj_ = GameObject::Create("title");
        titleObj_->transform().SetParent(&root_->transform(), false);
        title_ = titleObj_->AddComponent<widgets::Label>();
        iconObj_ = GameObject::Create("icon");
        iconObj_->transform().SetParent(&root_->transform(), false);
    }
    // Must run before the first look-up, because the build drops the list and AuthoredList then
    // returns null. The ASSERT leaves just this helper, so the calling test would still go on
    // after the failure.
    void Author(std::vector<QXRefElement> elements) {
        auto* list = table_->AuthoredList();
        ASSERT_NE(list, nullptr);
        for (auto& e : elements) list->push_back(std::move(e));
    }

    Ref<GameObject> root_, titleObj_, iconObj_;
    Ref<QXRefData> table_;
    Ref<widgets::Label> title_;
};

// The record is compared as a whole set, so an extra entry fails the test just as a missing one
// does. The hits and probes come first, while the record must still be empty.
TEST_F(RefDataTest, TypedLookUpsThatMissAreRecordedWithThePathProbesAreNot) {
    // A parent above the view gives the recorded path two parts, "screen/view", which shows that
    // the path runs from the top of the scene down to the table's object.
    auto screen = GameObject::Create("screen");
    root_->transform().SetParent(&screen->transform(), false);
    // The three object elements differ in what they hold: 1 a component, 2 an object without a
    // widget, 5 an object that has a Label. Each is described in its own way in the messages
    // below. Id 9 is left out on purpose for the absent case.
    Author({ObjElement(1, QXRefObject(title_)), ObjElement(2, QXRefObject(iconObj_)),
            IntElement(3, 7), ObjElement(5, QXRefObject(titleObj_))});
    // Found as asked: nothing recorded.
    EXPECT_TRUE(table_->GetEngineElement<widgets::Label>(1));
    // Element 5 holds the scene object, not the Label, so this hit depends on the look-up going on
    // to the object's components.
    EXPECT_TRUE(table_->GetEngineElement<widgets::Label>(5));
    EXPECT_EQ(table_->GetElement<int32_t>(3), 7);
    // Probes.
    EXPECT_FALSE(table_->Exist(9));
    EXPECT_FALSE(table_->IsThat<widgets::Sprite>(1));
    EXPECT_FALSE(table_->ProbeEngineElement<widgets::Sprite>(2));
    EXPECT_TRUE(MissingContent().empty());

    EXPECT_FALSE(table_->GetEngineElement<widgets::Sprite>(1));
    EXPECT_FALSE(table_->GetEngineElement<widgets::Sprite>(2));
    EXPECT_FALSE(table_->GetEngineElement<widgets::Sprite>(5));
    // The stored 7 would fit in 64 bits, but the kinds must match exactly, so the result is 0 and
    // the miss is recorded.
    EXPECT_EQ(table_->GetElement<int64_t>(3), 0);
    EXPECT_EQ(table_->GetElement<int32_t>(9), 0);
    // A miss by alias is recorded with the alias in quotes where a miss by id has "#" and the
    // number.
    EXPECT_FALSE(table_->GetEngineElement<widgets::Label>("caption"));
    EXPECT_FALSE(table_->GetArrayElement<int32_t>(3));
    EXPECT_EQ(MissingContent(),
              (std::set<std::string>{
                  "element #1 of screen/view: asked for Sprite, found a Label",
                  "element #2 of screen/view: asked for Sprite, found a scene object",
                  "element #5 of screen/view: asked for Sprite, found a scene object with Label",
                  "element #3 of screen/view: asked for long, found an i32",
                  "element #9 of screen/view: asked for int, found absent",
                  "element 'caption' of screen/view: asked for Label, found absent",
                  "element #3 of screen/view: asked for a list of int, found an i32",
              }));
    // An object destroyed since is the scene's doing, not the template's.
    engine::DestroyImmediate(Ref<engine::Object>(titleObj_));
    // Taken after the destruction, so the comparison covers nothing but the look-up of element 1,
    // whose Label went with its object.
    const auto before = MissingContent();
    EXPECT_FALSE(table_->GetEngineElement<widgets::Label>(1));
    EXPECT_EQ(MissingContent(), before);
}

// Each case goes into the tables or stays out as a whole: id, alias and alias count must agree. An
// empty text or array is still a value and enters, while an object reference that was never set
// does not.
TEST_F(RefDataTest, WhichAuthoredElementsEnterTheTables) {
    struct Case {
        const char* what;
        QXRefElement element;
        bool entered;
    };
    auto text = Element(1, Ty::String, "a");
    auto empties = Element(1, Ty::ArrayI32, "a");
    auto absentObj = ObjElement(1, {}, "a");
    auto enumName = Element(1, Ty::Enum, "a");
    enumName.stringVal = "Angry";
    auto serialised = Element(1, Ty::SerializaString, "a");
    serialised.stringVal = "{}";
    // Every element has id 1 and alias "a", so the checks in the loop can be the same for all
    // rows.
    const Case cases[] = {
        {"an int", IntElement(1, 4, "a"), true},
        {"an empty text", text, true},
        {"an empty array", empties, true},
        {"an enum member name", enumName, true},
        {"an object reference never set", absentObj, false},
        {"type None", Element(1, Ty::None, "a"), false},
        {"a serialised text", serialised, false},
        {"an unknown type number", Element(1, static_cast<Ty>(7), "a"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for each case, since the first look-up builds the table and drops its list,
        // after which no further case could be authored.
        auto go = GameObject::Create("t");
        auto t = go->AddComponent<QXRefData>();
        t->AuthoredList()->push_back(c.element);
        // Exist is the first call on the table, so it has to trigger the build itself in order to
        // see the authored element.
        EXPECT_EQ(t->Exist(1), c.entered);
        EXPECT_EQ(t->GetElement("a").HasValue(), c.entered);
        EXPECT_EQ(t->SizeOfAlias(), c.entered ? 1 : 0);
    }
}

TEST_F(RefDataTest, BuildsOnFirstLookUpAndDropsTheList) {
    Author({IntElement(1, 10)});
    // Adding to the list does not build the table; the look-up on the next line does.
    EXPECT_FALSE(table_->IsBuilt());
    EXPECT_EQ(table_->GetElement<int32_t>(1), 10);
    EXPECT_TRUE(table_->IsBuilt());
    EXPECT_EQ(table_->AuthoredList(), nullptr);
    // Authoring after the build reaches nothing the look-ups read.
    table_->RemoveElement(1);
    EXPECT_TRUE(table_->Exist(1));
    // An empty result means that there is no error text, not that something was added: the size
    // stays 1.
    EXPECT_FALSE(table_->AutoAddItem(int32_t{5}).has_value());
    EXPECT_EQ(table_->size(), 1);
}

// The list 5, 2, 5, 7, 8 becomes the order 5, 2, 7, 8, with id 5 holding the later value 3. Ids
// and aliases are resolved apart: "seven" goes to the value of id 8, the later holder of the
// alias, yet id 7 stays in the table.
TEST_F(RefDataTest, LaterDuplicateWinsAndKeepsTheFirstPosition) {
    Author({IntElement(5, 1, "five"), IntElement(2, 2), IntElement(5, 3, "five"),
            IntElement(7, 4, "seven"), IntElement(8, 5, "seven")});
    EXPECT_EQ(table_->GetElement<int32_t>(5), 3);
    EXPECT_EQ(table_->KeyEnumerator(), (std::vector<int>{5, 2, 7, 8}));
    EXPECT_EQ(table_->GetElement<int32_t>("five"), 3);
    EXPECT_EQ(table_->GetElement<int32_t>("seven"), 5);
    EXPECT_EQ(table_->SizeOfAlias(), 2);
}

TEST_F(RefDataTest, SetElementReplacesByIdOnlyAndAppendsNewIds) {
    Author({IntElement(9, 1, "nine"), IntElement(3, 2)});
    table_->SetElement(9, int32_t{42});
    EXPECT_EQ(table_->GetElement<int32_t>(9), 42);
    // The alias still gives the authored 1 after id 9 became 42, so a write by id must not be
    // expected to show through the alias.
    EXPECT_EQ(table_->GetElement<int32_t>("nine"), 1);

    table_->SetElement(1, int32_t{7});
    // Id 1 comes after 9 and 3 because new ids go to the end; in id order the list would be 7, 2,
    // 42.
    EXPECT_EQ(table_->GetElementList<int32_t>(), (std::vector<int32_t>{42, 2, 7}));

    // An absent value keeps the id without a value: the searches pass over it.
    table_->SetElement(3, Ref<widgets::Label>());
    EXPECT_TRUE(table_->Exist(3));
    EXPECT_FALSE(table_->GetElement(3).HasValue());
    EXPECT_EQ(table_->GetElementList<int32_t>(), (std::vector<int32_t>{42, 7}));
    EXPECT_TRUE(table_->IsNotExist(4));
}

// A typed look-up compares kinds and does not convert. A float of 2.5 read as an int gives 0,
// where a conversion would give 2, and read as text it gives an empty string.
TEST_F(RefDataTest, TypedLookUpsGiveDefaultsForOtherKinds) {
    auto f = Element(1, Ty::Float, "f");
    f.floatVal = 2.5f;
    auto v3 = Element(2, Ty::Vector3);
    v3.vect3Val = {1, 2, 3};
    auto v4 = Element(3, Ty::Vector4);
    v4.vect4Val = {1, 2, 3, 4};
    auto l = Element(4, Ty::Long);
    l.longVal = int64_t{1} << 40;
    Author({f, v3, v4, l, ObjElement(5, QXRefObject(title_))});

    EXPECT_EQ(table_->GetElement<int32_t>(1), 0);
    EXPECT_EQ(table_->GetElement<std::string>(1), "");
    EXPECT_FLOAT_EQ(table_->GetElement(1).As<float>(), 2.5f);
    EXPECT_TRUE(table_->IsThat<float>(1));
    // IsThat is as strict as the look-ups: a float does not count as an int or a bool.
    EXPECT_FALSE(table_->IsThat<int32_t>(1) || table_->IsThat<bool>(1));
    EXPECT_EQ(table_->GetElement<engine::Vector3>(2), engine::Vector3(1, 2, 3));
    EXPECT_EQ(table_->GetElement<QXRefVector4>(3), (QXRefVector4{1, 2, 3, 4}));
    // A 64-bit value is not a 32-bit one.
    EXPECT_EQ(table_->GetElement<int32_t>(4), 0);
    EXPECT_EQ(table_->GetElement<int64_t>(4), int64_t{1} << 40);
    EXPECT_FALSE(table_->GetElement<widgets::Sprite>(5));
    EXPECT_EQ(table_->GetElement<widgets::Label>(5), title_);
    // For objects the match follows inheritance: the stored Label is also found when its base
    // Widget is asked for, while Sprite on the line before finds nothing.
    EXPECT_EQ(table_->GetElement<widgets::Widget>(5), title_);
    EXPECT_FALSE(table_->GetElement<widgets::Label>(99));
    EXPECT_FALSE(table_->GetElement<widgets::Label>("missing"));
}

// The elements hold a scene object, a Label, an int and a Transform, so each starting point of the
// resolution is covered. An object or component leads to its scene object and from there to the
// kind asked for.
TEST_F(RefDataTest, EngineElementResolution) {
    Author({ObjElement(1, QXRefObject(iconObj_), "icon"), ObjElement(2, QXRefObject(title_)),
            IntElement(3, 5), ObjElement(4, QXRefObject(&titleObj_->transform()))});

    // A scene object without the kind: nothing, and nothing added; safe mode adds it.
    EXPECT_FALSE(table_->GetEngineElement<widgets::Sprite>(1));
    EXPECT_FALSE(iconObj_->GetComponent<widgets::Sprite>());
    // The second argument turns on safe mode. It changes the scene: the new Sprite stays on the
    // icon object, so the plain look-up by id below finds the same one.
    auto added = table_->GetEngineElement<widgets::Sprite>("icon", true);
    ASSERT_TRUE(added);
    EXPECT_EQ(iconObj_->GetComponent<widgets::Sprite>(), added);
    EXPECT_EQ(table_->GetEngineElement<widgets::Sprite>(1), added);

    // A component of another kind: the kind on its scene object.
    auto collider = titleObj_->AddComponent<widgets::Sprite>();
    EXPECT_EQ(table_->GetEngineElement<widgets::Sprite>(2), collider);
    // Element 4 holds a Transform, which leads to its object and so to the Label there.
    EXPECT_EQ(table_->GetEngineElement<widgets::Label>(4), title_);
    EXPECT_EQ(table_->GetEngineElement<Transform>(2), Ref<Transform>(&titleObj_->transform()));

    // The scene object kind itself is reached only through its own look-up.
    EXPECT_FALSE(table_->GetEngineElement<GameObject>(2));
    EXPECT_EQ(table_->GetEngineElement<GameObject>(1), iconObj_);
    EXPECT_EQ(table_->GetEngineElementSceneObject(2), titleObj_);
    EXPECT_EQ(table_->GetEngineElementSceneObject(4), titleObj_);
    EXPECT_EQ(table_->GetEngineElementTransform(1), Ref<Transform>(&iconObj_->transform()));

    // Plain values and missing ids resolve to nothing, in every form.
    EXPECT_FALSE(table_->GetEngineElement<widgets::Label>(3, true));
    EXPECT_FALSE(table_->GetEngineElementSceneObject(3));
    EXPECT_FALSE(table_->GetEngineElementTransform(99));
}

// The id outlives its object. After the Label is destroyed Exist still says yes, but every look-up
// by kind treats the value as absent.
TEST_F(RefDataTest, DestroyedComponentsCountAsAbsent) {
    Author({ObjElement(1, QXRefObject(title_)), ObjElement(2, QXRefObject(iconObj_))});
    ASSERT_TRUE(table_->IsThat<widgets::Label>(1));
    engine::DestroyImmediate(Ref<engine::Object>(title_));
    EXPECT_TRUE(table_->Exist(1));
    EXPECT_FALSE(table_->IsThat<widgets::Label>(1));
    EXPECT_FALSE(table_->GetEngineElement<widgets::Label>(1));
    // The "title" object itself is still alive, but the element knew it only through the Label, so
    // the way to it is gone.
    EXPECT_FALSE(table_->GetEngineElementSceneObject(1));
    // The count is 1, not 2: the icon object is counted and the destroyed Label is passed over.
    EXPECT_EQ(table_->GetElementSize<engine::Object>(), 1);
}

// Array look-ups have two kinds of miss. An element that is no array, or is not there, gives null;
// an array of another kind gives a new array of the same length filled with defaults. Callers must
// test for null before they read.
TEST_F(RefDataTest, ArraysAndLists) {
    auto ints = Element(1, Ty::ArrayI32, "ints");
    ints.arrayI32 = {4, 5, 6};
    auto objs = Element(2, Ty::ArrayUObject);
    objs.arrayUObj = {QXRefObject(title_), QXRefObject(), QXRefObject(iconObj_)};
    auto flags = Element(3, Ty::ArrayBool);
    flags.arrayBool = {true, false};
    Author({ints, objs, flags, IntElement(4, 1)});

    auto same = table_->GetArrayElement<int32_t>(1);
    ASSERT_TRUE(same);
    EXPECT_EQ(same, table_->GetArrayElement<int32_t>("ints"));  // the stored array itself
    EXPECT_EQ(*same, (std::vector<int32_t>{4, 5, 6}));
    // Asking the three-slot object array for ints gives three zeros. The int array asked for as
    // int64 on the next line also gives zeros: 4, 5, 6 are not widened.
    EXPECT_EQ(*table_->GetArrayElement<int32_t>(2), (std::vector<int32_t>(3, 0)));
    EXPECT_EQ(*table_->GetArrayElement<int64_t>(1), (std::vector<int64_t>(3, 0)));
    // Slots keep their positions. The stored title, unset reference and icon object give the
    // Label, an empty slot and another empty slot, because the icon has no Label.
    auto labels = table_->GetArrayElement<widgets::Label>(2);
    ASSERT_EQ(labels->size(), 3u);
    EXPECT_EQ((*labels)[0], title_);
    EXPECT_FALSE((*labels)[1]);
    EXPECT_FALSE((*labels)[2]);
    // Two calls give the same pointer, so asking for the base object kind does not make a new
    // array each time.
    EXPECT_EQ(table_->GetArrayElement<engine::Object>(2),
              table_->GetArrayElement<engine::Object>(2));
    EXPECT_EQ(*table_->GetArrayElement<bool>(3), (std::vector<bool>{true, false}));
    EXPECT_FALSE(table_->GetArrayElement<int32_t>(4));
    EXPECT_FALSE(table_->GetArrayElement<int32_t>(99));

    // The list form has the same rules for null and for other kinds, but hands out a copy that the
    // caller may change.
    auto list = table_->GetListElement<int32_t>("ints");
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, (std::vector<int32_t>{4, 5, 6}));
    list->push_back(7);  // a new list: the stored array is untouched
    EXPECT_EQ(same->size(), 3u);
    EXPECT_EQ(*table_->GetListElement<std::string>(1), (std::vector<std::string>(3)));
    EXPECT_FALSE(table_->GetListElement<int32_t>(4));
    EXPECT_FALSE(table_->GetListElement<int32_t>("none"));
}

// An enum is stored as the text of its member name, and plain text elements are read the same way.
// Text that Parse refuses throws, while an int or a missing id gives the zero value.
TEST_F(RefDataTest, EnumElements) {
    auto angry = Element(1, Ty::Enum, "mood");
    angry.stringVal = "Angry";
    auto wrongCase = Element(2, Ty::String);
    wrongCase.stringVal = "angry";
    Author({angry, wrongCase, IntElement(3, 3)});
    EXPECT_EQ(table_->GetEnumElement<Mood>(1), Mood::Angry);
    EXPECT_EQ(table_->GetEnumElement<Mood>("mood"), Mood::Angry);
    // The int 3 equals the number of Angry, yet the result is Calm, since numbers are not read as
    // members.
    EXPECT_EQ(table_->GetEnumElement<Mood>(3), Mood::Calm);
    EXPECT_EQ(table_->GetEnumElement<Mood>(99), Mood::Calm);
    EXPECT_THROW(table_->GetEnumElement<Mood>(2), ArgumentException);
}

TEST_F(RefDataTest, SearchesWalkInTableOrder) {
    Author({IntElement(4, 40), ObjElement(2, QXRefObject(title_)), IntElement(1, 10),
            IntElement(3, 30)});
    // Set after the build, so id 0 goes to the end and the table order is 4, 2, 1, 3, 0. The
    // expected lists below follow this order, not that of the ids, and pass over the Label at id
    // 2.
    table_->SetElement(0, int32_t{5});

    std::vector<int> seen;
    // This form stops at the first match: 10 fails the test and 30 would pass, but 40 comes first.
    table_->QXRefSearch<int32_t>([](int v) { return v > 15; }, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{40}));
    seen.clear();
    table_->QXRefSearchAll<int32_t>([](int v) { return v > 5; }, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{40, 10, 30}));
    seen.clear();
    // Id and value are packed into one number to check both at once: id 1 with 10 gives 110, id 3
    // with 30 gives 330, and id 0 with 5 gives 5. The 40 at id 4 fails the test.
    table_->QXRefSearchAllKV<int32_t>([](int v) { return v < 35; },
                                      [&](int v, int id) { seen.push_back(id * 100 + v); });
    EXPECT_EQ(seen, (std::vector<int>{110, 330, 5}));
    seen.clear();
    table_->QXRefSetAll<int32_t>([&](int id, int) { seen.push_back(id); });
    EXPECT_EQ(seen, (std::vector<int>{4, 1, 3, 0}));

    auto map = table_->GetElements<int32_t>();
    std::vector<int> order;
    for (const auto& [id, v] : map) order.push_back(id);
    EXPECT_EQ(order, (std::vector<int>{4, 1, 3, 0}));
    // Without an id the look-up gives the first element of the kind in table order, here the 40 at
    // id 4.
    EXPECT_EQ(table_->GetElement<int32_t>(), 40);
    EXPECT_EQ(table_->GetElement<widgets::Label>(), title_);
    EXPECT_FALSE(table_->GetElement<widgets::Sprite>());
    EXPECT_EQ(table_->GetElementSize<int32_t>(), 4);

    // The amounts added show which actions ran: 30 from the int at id 3 and 1 from the Label give
    // 31. The text and Sprite actions would add 1000 and 100, but are skipped because the kind
    // does not match.
    int called = 0;
    table_->QXRefSet<int32_t>(3, [&](int v) { called += v; });
    table_->QXRefSet<std::string>(3, [&](const std::string&) { called += 1000; });
    table_->QXRefEngineElementSet<widgets::Label>(2,
                                                  [&](const Ref<widgets::Label>&) { called += 1; });
    table_->QXRefEngineElementSet<widgets::Sprite>(
        2, [&](const Ref<widgets::Sprite>&) { called += 100; });
    EXPECT_EQ(called, 31);
    EXPECT_EQ((table_->QXRefGet<int32_t, int>(1, [](int v) { return v * 2; })), 20);
    // The function is not called for an int element asked for as text, so the result is the
    // default 0 and not 9.
    EXPECT_EQ((table_->QXRefGet<std::string, int>(1, [](const std::string&) { return 9; })), 0);
    // Calling an empty std::function throws std::bad_function_call, so the table has to check the
    // action before it walks the elements.
    std::function<void(int)> none;
    table_->QXRefSetAll<int32_t>(none);  // an absent action is no error
}

// Works on the authored list alone and must not make a look-up that builds the table, since that
// would drop the list. The additions before AddItem take ids 1 to 7 in turn, which the id list
// further down relies on.
TEST_F(RefDataTest, AuthoringOperations) {
    EXPECT_EQ(table_->GetNextElementId(), 1);
    EXPECT_EQ(table_->AutoAddItem(int32_t{3}, "count"), std::nullopt);
    EXPECT_EQ(table_->AutoAddItem(std::string("x"), "count"), std::nullopt);  // alias taken
    EXPECT_EQ(table_->AuthoredList()->size(), 1u);
    // An empty vector has no first item to take a kind from, so an error text comes back with the
    // alias joined to its end. The element is still added, with type None, and uses up id 2.
    EXPECT_EQ(table_->AutoAddItem(std::vector<std::any>{}, "rows"),
              "AddItem Error [std::vector<std::any, std::allocator<std::any> >] Is Nullrows");
    // A reference into the list, so it is read before the next addition, which may move the
    // elements.
    const auto& failed = table_->AuthoredList()->back();
    EXPECT_EQ(failed.id, 2);
    EXPECT_EQ(failed.elementType, Ty::None);

    // The first item decides the kind of the array. The int32 2 is not an int64, so its slot gets
    // 0 and the array keeps its length.
    EXPECT_EQ(table_->AutoAddItem(std::vector<std::any>{int64_t{1}, int32_t{2}}), std::nullopt);
    EXPECT_EQ(table_->AuthoredList()->back().elementType, Ty::ArrayI64);
    EXPECT_EQ(table_->AuthoredList()->back().arrayI64, (std::vector<int64_t>{1, 0}));
    // The name comes from QXRefEnum<Mood>::Name, the same text that Parse reads back.
    EXPECT_EQ(table_->AutoAddItem(Mood::Angry), std::nullopt);
    EXPECT_EQ(table_->AuthoredList()->back().stringVal, "Angry");
    EXPECT_EQ(table_->AutoAddItem(engine::Color::white()), std::nullopt);
    EXPECT_EQ(table_->AuthoredList()->back().elementType, Ty::None);
    EXPECT_EQ(table_->AutoAddItem(title_), std::nullopt);
    EXPECT_EQ(table_->AuthoredList()->back().elementType, Ty::UObject);
    // The check covers just the start and the end of the text, where the alias follows a slash.
    // The element still enters the list as id 7, as the id list below shows.
    auto odd = table_->AutoAddItem(engine::Vector2(1, 2), "v2");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->rfind("Obj =", 0), 0u);
    EXPECT_EQ(odd->substr(odd->size() - 3), "/v2");

    // AddItem refuses ids below 1, absent transforms and taken ids, and keeps the list sorted.
    table_->AddItem<widgets::Label>(0, Ref<Transform>(&titleObj_->transform()));
    table_->AddItem<widgets::Label>(3, Ref<Transform>(&titleObj_->transform()));
    table_->AddItem<widgets::Label>(40, Ref<Transform>());
    // The ids are added as 20, 15, 16 and must come out as 15, 16, 20. For GameObject the element
    // holds the transform's object, for Transform the transform itself.
    table_->AddItem<GameObject>(20, Ref<Transform>(&iconObj_->transform()));
    table_->AddItem<Transform>(15, Ref<Transform>(&iconObj_->transform()));
    // The icon object has no Sprite and none is added, but the element is listed all the same,
    // with nothing in it.
    table_->AddItem<widgets::Sprite>(16, Ref<Transform>(&iconObj_->transform()));
    std::vector<int> ids;
    for (const auto& e : *table_->AuthoredList()) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 15, 16, 20}));
    EXPECT_EQ(table_->GetEditorElement<GameObject>(20), iconObj_);
    EXPECT_EQ(table_->GetEditorElement<Transform>(15), Ref<Transform>(&iconObj_->transform()));
    EXPECT_FALSE(table_->GetEditorElement<engine::Object>(16));  // no sprite there
    // The next id is one past the highest, 20 + 1; the gap from 8 to 14 is not filled.
    EXPECT_EQ(table_->GetNextElementId(), 21);

    // Removal by kind takes out id 6, the Label added from title_. Removing 20 drops the icon
    // object, and the unknown id 99 changes nothing.
    table_->RemoveElement<widgets::Label>();
    table_->RemoveElement(20);
    table_->RemoveElement(99);
    ids.clear();
    for (const auto& e : *table_->AuthoredList()) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 7, 15, 16}));
}

// Putting 5 in its place alone would leave 9 ahead of 3. The expected order shows that all entries
// are sorted, including those authored earlier.
TEST_F(RefDataTest, AnAdditionToAListAuthoredOutOfOrderSortsTheWholeList) {
    Author({IntElement(9, 1), IntElement(3, 2), IntElement(12, 3)});
    table_->AddItem<Transform>(5, Ref<Transform>(&iconObj_->transform()));
    std::vector<int> ids;
    for (const auto& e : *table_->AuthoredList()) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<int>{3, 5, 9, 12}));
}

// The templates name their components by type, so the kinds must be registered before one is
// parsed or instantiated. SetUp runs for each test, so both registrations have to bear being
// repeated in one process.
class RefDataTemplateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        widgets::RegisterComponents();
        RegisterElementTable();
    }
};

// The references point to ids declared further down, under "children", so they can be resolved
// only once the children are known. Element 7 is authored with a null object, so the table ends up
// with six of the seven elements.
constexpr const char* kCell = R"({
  "name": "Cell", "id": "cell",
  "components": [{"type": "QXRefData", "fields": {"elements": [
    {"id": 1, "alias": "title", "elementType": 200, "uObj": {"$ref": "label"}},
    {"id": 2, "elementType": 200, "uObj": {"$ref": "icon"}},
    {"id": 3, "elementType": 1, "intVal": 7},
    {"id": 4, "elementType": 304, "arrayBool": [true, false, true]},
    {"id": 5, "elementType": 402, "arrayVector4": [[1, 2, 3, 4]]},
    {"id": 6, "elementType": 500, "arrayUObj": [{"$ref": "icon"}, null]},
    {"id": 7, "elementType": 200, "uObj": null}
  ]}}],
  "children": [
    {"name": "Title", "components": [{"type": "Label", "id": "label"}]},
    {"name": "Icon", "id": "icon"}
  ]
})";

TEST_F(RefDataTemplateTest, ElementsReferToTheTemplatesOwnObjects) {
    auto tpl = engine::Template::Parse(kCell, "cell");
    auto cell = tpl->Instantiate();
    // The component is found through its interface, so code that reads the table need not name the
    // class behind it.
    auto table = cell->GetComponent<IQXRefData>();
    ASSERT_TRUE(table);
    auto label = table->GetEngineElement<widgets::Label>("title");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->gameObject().name(), "Title");
    // The parent check ties the Label to this instance; the name alone would also fit a Label from
    // another copy.
    EXPECT_EQ(label->transform().parent(), &cell->transform());
    EXPECT_EQ(table->GetEngineElementSceneObject(2)->name(), "Icon");
    EXPECT_EQ(table->GetElement<int32_t>(3), 7);
    EXPECT_EQ(*table->GetArrayElement<bool>(4), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(*table->GetArrayElement<QXRefVector4>(5), (std::vector<QXRefVector4>{{1, 2, 3, 4}}));
    auto objs = table->GetArrayElement<GameObject>(6);
    // The null inside the array keeps its slot, unlike the null of element 7, which keeps the
    // whole element out.
    ASSERT_EQ(objs->size(), 2u);
    EXPECT_EQ((*objs)[0]->name(), "Icon");
    EXPECT_FALSE(table->Exist(7));
}

// Building drops the list, yet a copy has to start from the authored elements. If it took over the
// built table instead, its references would lead to the objects of the first cell.
TEST_F(RefDataTemplateTest, CopiesOfABuiltTableReachTheirOwnObjects) {
    auto cell = engine::Template::Parse(kCell, "cell")->Instantiate();
    auto table = cell->GetComponent<QXRefData>();
    table->SetElement(3, int32_t{99});  // builds the table
    ASSERT_TRUE(table->IsBuilt());

    auto copy = engine::Instantiate(Ref<engine::Object>(cell)).As<GameObject>();
    auto copied = copy->GetComponent<QXRefData>();
    auto label = copied->GetEngineElement<widgets::Label>(1);
    ASSERT_TRUE(label);
    // The Label must hang under the copy and not under the original cell.
    EXPECT_EQ(label->transform().parent(), &copy->transform());
    EXPECT_EQ(copied->GetElement<int32_t>(3), 7);  // the authored value, not a later write

    // The writer gives the authored elements back, so a snapshot reads as the original.
    auto again = engine::Template::FromObject(*cell)->Instantiate();
    // Seven elements are authored, and the one with the null object is left out again, which gives
    // 6.
    EXPECT_EQ(again->GetComponent<QXRefData>()->size(), 6);
}

// Parse and Instantiate stand in one expression, so the test holds whichever of the two finds the
// text where a number belongs.
TEST_F(RefDataTemplateTest, MalformedElementsAreRefusedWithTheTemplate) {
    const char* bad = R"({"components": [{"type": "QXRefData", "fields": {"elements": [
        {"id": 1, "elementType": 1, "intVal": "seven"}]}}]})";
    EXPECT_THROW(engine::Template::Parse(bad, "bad")->Instantiate(), engine::TemplateError);
}

}  // namespace
}  // namespace qx
