/*
 * Checks how object trees are described, built and copied: a Template comes from JSON text, a
 * file, a TemplateBuilder or a live object, and Instantiate turns it into GameObjects. The small
 * behaviours defined here expose their members through VisitFields, which is the route by which
 * fields are filled, copied and written out as text. References inside a tree are given as ids and
 * must end up pointing into the new copy, while references to objects outside it keep their
 * target. Types have to be registered by name before a description that uses them is built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Behaviour.h"
#include "engine/ComponentTypes.h"
#include "engine/Template.h"

using engine::FieldValue;
using engine::FieldVisitor;
using engine::GameObject;
using engine::Ref;
using engine::Template;
using engine::TemplateBuilder;
using engine::TemplateError;

namespace {

// Holds a text, a whole number and a vector, so the tests can cover plain field kinds and ask for
// one of them with the wrong type.
struct Label : engine::Behaviour {
    std::string text;
    int size = 0;
    engine::Vector3 offset;
    void VisitFields(FieldVisitor& v) override {
        // The base call comes first so that the fields of Behaviour itself take part too; every
        // override here does the same.
        Behaviour::VisitFields(v);
        v.Field("text", text);
        v.Field("size", size);
        v.Field("offset", offset);
    }
};

// Gathers the harder field kinds: a list of records, single references, a list of references and a
// reference to an object outside the tree.
struct Table : engine::Behaviour {
    struct Entry {
        int id = 0;
        // The base type lets an entry point at any engine object, whereas title and labels accept
        // only a Label.
        Ref<engine::Object> target;
    };
    std::vector<Entry> entries;
    Ref<Label> title;
    Ref<GameObject> outside;
    std::vector<Ref<Label>> labels;
    // Left out of VisitFields on purpose of the checks: it is not carried over to a copy, so
    // whatever a copy holds here was written by its own Awake.
    std::string seenInAwake;
    void Awake() override { seenInAwake = title ? title->text : "<none>"; }
    void VisitFields(FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        v.StructList("entries", entries, [](FieldVisitor& e, Entry& entry) {
            e.Field("id", entry.id);
            e.Field("target", entry.target);
        });
        v.Field("title", title);
        v.Field("outside", outside);
        v.Field("labels", labels);
    }
};

// Each test that needs these types calls this itself, so it can run alone. In a full run the same
// names are registered several times over, which must therefore be harmless.
void RegisterTypes() {
    engine::ComponentTypes::Register<Label>("Label");
    engine::ComponentTypes::Register<Table>("Table");
}

size_t ObjectCount() { return engine::FindObjectsOfType<engine::Transform>(true).size(); }

// "title" and "row" are ids of elements, while "rowLabel" is the id of a component, so both kinds
// of reference target are covered. The root refers to ids that appear only further down, which
// means references cannot be resolved in a single pass from the top. The row starts inactive.
const char* kPanel = R"({
  "name": "Panel", "layer": 5, "tag": "Ui",
  "components": [
    {"type": "Table", "fields": {
      "title": {"$ref": "title"},
      "labels": [{"$ref": "title"}, {"$ref": "row"}],
      "entries": [{"id": 1, "target": {"$ref": "title"}}, {"id": 2, "target": {"$ref": "rowLabel"}}]
    }}
  ],
  "children": [
    {"name": "Title", "id": "title", "position": [1, 2, 3],
     "components": [{"type": "Label", "fields": {"text": "Hello", "size": 24}}]},
    {"name": "Row", "id": "row", "active": false,
     "components": [{"type": "Label", "id": "rowLabel", "fields": {"text": "row", "offset": [0, 5]}}]}
  ]
})";

TEST(Templates, JsonTemplateBuildsATreeWithReferencesIntoItself) {
    RegisterTypes();
    auto tpl = Template::Parse(kPanel, "ui/panel.json");
    // Building twice from one template lets the last checks show that the two trees do not share
    // their labels.
    auto a = tpl->Instantiate();
    auto b = tpl->Instantiate();
    for (auto& root : {a, b}) {
        auto table = root->GetComponent<Table>();
        ASSERT_TRUE(table);
        EXPECT_EQ(table->seenInAwake, "Hello") << "Awake runs after the fields are set";
        EXPECT_EQ(root->layer(), 5);
        EXPECT_EQ(root->tag(), "Ui");
        auto title = root->transform().Find("Title");
        auto row = root->transform().Find("Row");
        ASSERT_TRUE(title && row);
        EXPECT_EQ(title->localPosition(), engine::Vector3(1, 2, 3));
        EXPECT_FALSE(row->gameObject().activeSelf());
        // Awake waits for an active object, so the label on the inactive row has its fields but
        // has not been woken.
        EXPECT_FALSE(row->gameObject().GetComponent<Label>()->IsAwake());
        EXPECT_TRUE(table->title == title->gameObject().GetComponent<Label>());
        ASSERT_EQ(table->labels.size(), 2u);
        EXPECT_TRUE(table->labels[1] == row->gameObject().GetComponent<Label>())
            << "a reference to an element fits a field of its component's type";
        ASSERT_EQ(table->entries.size(), 2u);
        EXPECT_EQ(table->entries[1].id, 2);
        EXPECT_TRUE(table->entries[1].target == row->gameObject().GetComponent<Label>());
        // The description gives only two numbers, [0, 5]; the missing z becomes 0.
        EXPECT_EQ(row->gameObject().GetComponent<Label>()->offset, engine::Vector3(0, 5, 0));
    }
    EXPECT_FALSE(a->GetComponent<Table>()->title == b->GetComponent<Table>()->title);
    // The template is written out and parsed again. "Hello" in the new tree's Awake shows that
    // both the ids and the field values survived the text form.
    auto again = Template::Parse(tpl->ToJson(), "round trip")->Instantiate();
    EXPECT_EQ(again->GetComponent<Table>()->seenInAwake, "Hello");
}

TEST(Templates, InstantiatingALiveObjectRemapsInsideReferencesOnly) {
    RegisterTypes();
    auto outside = GameObject::Create("Outside");
    auto tpl = TemplateBuilder("Card")
                   .Component<Table>(FieldValue::Record({{"title", FieldValue::LocalRef("t")}}))
                   .Child(TemplateBuilder("Title").Id("t").Component<Label>(
                       FieldValue::Record({{"text", FieldValue::String("A")}})))
                   .Build();
    auto original = tpl->Instantiate();
    auto table = original->GetComponent<Table>();
    // These changes are made to the live object after it was built, so a copy that shows them was
    // taken from the object and not from the template.
    table->outside = outside;
    original->GetComponentInChildren<Label>()->text = "changed";
    original->transform().set_localPosition({4, 0, 0});
    auto parent = GameObject::Create("Parent");
    parent->transform().set_localPosition({10, 0, 0});

    // Instantiating a component copies the whole object that carries it, children included, and
    // gives back the matching component of the copy.
    auto copyTable = engine::Instantiate(table, &parent->transform());
    ASSERT_TRUE(copyTable);
    GameObject& copy = copyTable->gameObject();
    EXPECT_EQ(copy.name(), "Card(Clone)");
    // The local position is carried over unchanged, so under a parent at x = 10 the copy stands at
    // x = 14 in the world.
    EXPECT_EQ(copy.transform().localPosition(), engine::Vector3(4, 0, 0));
    EXPECT_TRUE(copy.transform().parent() == Ref<engine::Transform>(&parent->transform()));
    auto copyLabel = copy.GetComponentInChildren<Label>();
    EXPECT_EQ(copyLabel->text, "changed");
    EXPECT_TRUE(copyTable->title == copyLabel) << "inside reference follows the copy";
    EXPECT_FALSE(copyTable->title == original->GetComponentInChildren<Label>());
    EXPECT_TRUE(copyTable->outside == outside) << "outside reference keeps its target";
    // The original's Awake saw "A". Here it is "changed", so the copy's Awake ran after its fields
    // were filled and its title pointed at its own label.
    EXPECT_EQ(copyTable->seenInAwake, "changed");

    original->SetActive(false);
    auto inactiveCopy = engine::Instantiate(Ref<engine::Object>(original)).As<GameObject>();
    // A copy takes over the inactive state of its original, and its components stay unwoken for
    // the same reason.
    EXPECT_FALSE(inactiveCopy->activeSelf());
    EXPECT_FALSE(inactiveCopy->GetComponent<Table>()->IsAwake());
}

// Every message names the template, then the path of element names from the root, then the
// component and the field, so a mistake can be found in a large description.
TEST(Templates, BadInputIsRefusedNamingTheTemplateAndElementAndLeavesNothing) {
    RegisterTypes();
    auto dir = std::filesystem::temp_directory_path() / "qx-engine-template-test";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string expected;  // part of the message
    };
    auto parseAndBuild = [](std::string json) {
        // The text is captured by value because the returned function runs later, when the
        // parameter of the outer one is gone. Parsing and building share one function, since some
        // mistakes show up only while building.
        return [json] { Template::Parse(json, "t.json")->Instantiate(); };
    };
    const std::vector<Case> cases = {
        {"unknown type",
         parseAndBuild(R"({"name":"A","children":[{"name":"B","components":[{"type":"Nope"}]}]})"),
         "template 't.json', element 'A/B', component 'Nope': unknown component type 'Nope'"},
        {"malformed json", parseAndBuild(R"({"name": "A",)"), "template 't.json': malformed JSON"},
        {"missing file", [&] { Template::LoadFile((dir / "absent.json").string()); },
         "absent.json': file not found"},
        {"unknown reference",
         parseAndBuild(
             R"({"name":"A","components":[{"type":"Table","fields":{"title":{"$ref":"x"}}}]})"),
         "element 'A', component 'Table': reference to the unknown id 'x'"},
        {"unexpected key", parseAndBuild(R"({"name":"A","colour":1})"),
         "element 'A': unexpected key 'colour'"},
        {"field of the wrong type (found while building)",
         parseAndBuild(
             R"({"name":"A","children":[{"name":"B","components":[{"type":"Label","fields":{"size":"big"}}]}]})"),
         "element 'A/B', component 'Label', field 'size': expected a whole number"},
        {"reference of the wrong type",
         parseAndBuild(
             R"({"name":"A","id":"a","components":[{"type":"Table","fields":{"labels":[{"$ref":"a"}]}}]})"),
         "field 'labels[0]': the referenced element 'a' has nothing of the field's type"},
        {"member of a list's record",
         parseAndBuild(
             R"({"name":"A","children":[{"name":"B","children":[{"name":"C","components":[{"type":"Table","fields":{"entries":[{"id":1},{"id":"two"}]}}]}]}]})"),
         "element 'A/B/C', component 'Table', field 'entries[1].id': expected a whole number"},
    };
    // The count is taken before and after each case. In a case such as 'A/B/C' the fault sits deep
    // in the tree, so anything already built above it must be destroyed again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t before = ObjectCount();
        try {
            c.run();
            // Reached only when the bad input raised nothing. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        EXPECT_EQ(ObjectCount(), before);
    }
    std::filesystem::remove_all(dir);
}

TEST(Templates, CopiesArePlacedInWorldOrLocalSpace) {
    auto original = GameObject::Create("o");
    original->transform().set_localPosition({1, 2, 3});
    auto parent = GameObject::Create("p");
    parent->transform().set_localPosition({10, 0, 0});
    struct Case {
        const char* name;
        std::function<Ref<engine::Object>()> make;
        engine::Vector3 world;
    };
    const std::vector<Case> cases = {
        {"local placement kept",
         [&] { return engine::Instantiate(Ref<engine::Object>(original), &parent->transform()); },
         {11, 2, 3}},
        {"world placement kept",
         [&] {
             // With true the copy keeps its world position (1, 2, 3), so its local position under
             // the parent at x = 10 has to become (-9, 2, 3). Without it, the local (1, 2, 3) is
             // kept and the world position is (11, 2, 3).
             return engine::Instantiate(Ref<engine::Object>(original), &parent->transform(), true);
         },
         {1, 2, 3}},
        {"given world placement",
         [&] {
             // A position passed in is read as world space even though a parent is given, so the
             // local position comes out as (-5, 5, 5).
             return engine::Instantiate(Ref<engine::Object>(original), {5, 5, 5},
                                        engine::Quaternion(), &parent->transform());
         },
         {5, 5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto copy = c.make().As<GameObject>();
        ASSERT_TRUE(copy);
        EXPECT_TRUE(engine::Vector3::Approximately(copy->transform().position(), c.world));
    }
}

// Refers to transforms, which the description has no component entry for in these tests, so they
// need checking apart from ordinary component references.
struct Mover : engine::Behaviour {
    Ref<engine::Transform> target;
    Ref<engine::Transform> anchor;
    void VisitFields(FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        v.Field("target", target);
        v.Field("anchor", anchor);
    }
};

TEST(Templates, TransformReferencesAndTransformOriginalsCopyLikeTheirObjects) {
    engine::ComponentTypes::Register<Mover>("Mover");
    auto root = GameObject::Create("Root");
    auto arm = GameObject::Create("Arm");
    arm->transform().SetParent(&root->transform());
    auto world = GameObject::Create("World");
    auto mover = root->AddComponent<Mover>();
    // One reference leads to a child inside the copied tree and the other to an object outside it,
    // so each copy has to treat the two differently.
    mover->target = Ref<engine::Transform>(&arm->transform());
    mover->anchor = Ref<engine::Transform>(&world->transform());

    struct Case {
        const char* name;
        // The functions below spell out the reference return type, because a lambda's deduced type
        // would drop the reference and try to copy the object.
        std::function<GameObject&()> copy;  // the root of the copy
        bool outsideKept;                   // the text form writes outside references as null
    };
    const std::vector<Case> cases = {
        {"copy of the component",
         [&]() -> GameObject& { return engine::Instantiate(mover)->gameObject(); }, true},
        {"copy of the transform",
         [&]() -> GameObject& {
             auto t = engine::Instantiate(Ref<engine::Transform>(&root->transform()));
             EXPECT_TRUE(t) << "a transform original gives back the copy's transform";
             return t->gameObject();
         },
         true},
        {"through the text form",
         [&]() -> GameObject& {
             auto json = Template::FromObject(*root)->ToJson();
             // The Ref returned here is a temporary, yet the object stays alive after it: a Ref is
             // a handle and the scene keeps the object.
             return *Template::Parse(json, "mover.json")->Instantiate();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& copy = c.copy();
        auto copied = copy.GetComponent<Mover>();
        ASSERT_TRUE(copied);
        ASSERT_EQ(copy.transform().childCount(), 1);
        EXPECT_TRUE(copied->target == copy.transform().GetChild(0)) << "inside: the copy's arm";
        // Copies made directly keep the outside target. The text form can name only ids within its
        // own tree, so the anchor comes back null there.
        EXPECT_TRUE(copied->anchor == (c.outsideKept ? mover->anchor : nullptr));
    }
}

TEST(Templates, LoadsFromAFile) {
    RegisterTypes();
    auto path = std::filesystem::temp_directory_path() / "qx-engine-panel.json";
    // The unnamed stream is closed at the end of this statement, so the whole text is on disk
    // before LoadFile opens it.
    std::ofstream(path) << kPanel;
    auto root = Template::LoadFile(path.string())->Instantiate();
    EXPECT_EQ(root->GetComponent<Table>()->seenInAwake, "Hello");
    std::filesystem::remove(path);
}

}  // namespace
