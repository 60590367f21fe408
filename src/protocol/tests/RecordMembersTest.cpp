// Member tables, access by property name, walking, the registry, deep copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordTestWire.h"
#include "recordtest/Account.h"
#include "recordtest/Bag.h"
#include "recordtest/Colour.h"
#include "recordtest/Empty.h"
#include "recordtest/Item.h"
#include "recordtest/Keywords.h"
#include "recordtest/Mixed.h"
#include "recordtest/Server.h"
#include "recordtest/TestRecordRegistry.h"
#include "thrift/Members.h"
#include "thrift/Protocol.h"

namespace qx::recordtest {
namespace {

using qx::thrift::Kind;

std::string Describe(const qx::thrift::FieldInfo& f) {
    return std::to_string(f.id) + " " + f.wireName + " " + f.propertyName + " " +
           qx::thrift::KindName(f.type->kind) + (f.required ? " required" : " optional") +
           (f.hidden ? " hidden" : "");
}

TEST(RecordMembers, TableListsPropertiesInDeclarationOrder) {
    std::vector<std::string> fields;
    for (const auto& f : Mixed::Info().Fields()) fields.push_back(Describe(f));
    EXPECT_EQ(fields, (std::vector<std::string>{
                          "3 small Small i16 optional", "1 big Big i64 required",
                          "2 ratio Ratio double optional", "5 item Item struct required",
                          "4 colour Colour enum optional", "6 blob Blob binary optional"}));
    EXPECT_EQ(&Mixed::Info().FindProperty("Item")->type->record(), &Item::Info());
    EXPECT_STREQ(Account::Info().FindWireName("password")->propertyName, "Password");
    EXPECT_TRUE(Account::Info().FindId(2)->hidden);
    EXPECT_EQ(Empty::Info().Fields().size(), 0u);

    const auto& groups = *Bag::Info().FindProperty("Groups")->type;
    EXPECT_EQ(groups.kind, Kind::Map);
    EXPECT_EQ(groups.key->kind, Kind::String);
    EXPECT_EQ(groups.element->kind, Kind::List);
    EXPECT_EQ(&groups.element->element->record(), &Item::Info());
    EXPECT_FALSE(groups.recordKeys);
    const auto& byItem = *Bag::Info().FindProperty("ByItem")->type;
    EXPECT_TRUE(byItem.recordKeys);
    EXPECT_EQ(byItem.key->kind, Kind::Struct);
    EXPECT_EQ(qx::thrift::WireType(Bag::Info().FindProperty("Unique")->type->kind), 14);

    std::size_t count = 0;
    EXPECT_EQ(Bag::Info().FindProperty("Unique")->type->element->enumValues, nullptr);
    const auto* colours = Mixed::Info().FindProperty("Colour")->type->enumValues(&count);
    ASSERT_EQ(count, 3u);
    EXPECT_STREQ(colours[2].name, "delete");
    EXPECT_EQ(colours[2].value, 7);
}

TEST(RecordMembers, ScalarsAndTextsByPropertyName) {
    Server s(7, "ab", -2, true);
    struct Case {
        const char* property;
        int64_t value;
        int width;
    } cases[] = {{"Server_id", 7, 4}, {"State", -2, 1}, {"IsHasRole", 1, 1}, {"IsNewServer", 0, 1}};
    for (const Case& c : cases) {
        int width = 0;
        EXPECT_EQ(qx::thrift::GetInteger(s, c.property, &width), c.value) << c.property;
        EXPECT_EQ(width, c.width) << c.property;
    }
    EXPECT_FALSE(qx::thrift::GetInteger(s, "Server_name"));
    EXPECT_FALSE(qx::thrift::GetInteger(s, "server_id")) << "property names, not wire names";
    EXPECT_EQ(*qx::thrift::GetText(s, "Server_name"), "ab");
    EXPECT_EQ(qx::thrift::GetText(s, "State"), nullptr);

    Mixed m(1 << 30, nullptr);
    int width = 0;
    EXPECT_EQ(qx::thrift::GetInteger(m, "Big", &width), 1 << 30);
    EXPECT_EQ(width, 8);
    m.set_Colour(Colour::GREEN);
    EXPECT_EQ(qx::thrift::GetInteger(m, "Colour", &width), 2);
    EXPECT_EQ(width, 4);
}

TEST(RecordMembers, WritesGoThroughTheSetters) {
    Account a("u", "p");
    EXPECT_TRUE(qx::thrift::SetText(a, "Email", std::string("x@y")));
    EXPECT_TRUE(a.__isset.email);
    EXPECT_EQ(a.get_Email(), "x@y");
    EXPECT_TRUE(qx::thrift::SetText(a, "UserName", std::nullopt));
    EXPECT_FALSE(a.get_UserName());
    EXPECT_FALSE(qx::thrift::SetText(a, "RespType", std::string("1")));
    EXPECT_FALSE(a.__isset.respType);

    Mixed m;
    EXPECT_TRUE(qx::thrift::SetInteger(m, "Small", -32768));
    EXPECT_EQ(m.get_Small(), -32768);
    EXPECT_TRUE(m.__isset.small);
    EXPECT_FALSE(qx::thrift::SetInteger(m, "Small", 40000)) << "out of the i16 range";
    EXPECT_EQ(m.get_Small(), -32768);
    EXPECT_TRUE(qx::thrift::SetInteger(m, "Colour", 7));
    EXPECT_EQ(m.get_Colour(), Colour::delete_);
    EXPECT_TRUE(qx::thrift::SetDouble(m, "Ratio", 2.5));
    EXPECT_TRUE(m.__isset.ratio);
    EXPECT_FALSE(qx::thrift::SetDouble(m, "Big", 2.5));

    EXPECT_FALSE(qx::thrift::SetRecord(m, "Item", std::make_shared<Empty>())) << "another class";
    EXPECT_EQ(m.get_Item(), nullptr);
    auto item = std::make_shared<Item>(3);
    EXPECT_TRUE(qx::thrift::SetRecord(m, "Item", item));
    EXPECT_EQ(m.get_Item(), item);
    EXPECT_EQ(qx::thrift::GetRecord(m, "Item"), item.get());

    Keywords k;
    EXPECT_TRUE(qx::thrift::SetRecord(k, "Empty", std::make_shared<Empty>()));
    EXPECT_TRUE(k.__isset.Empty);
    EXPECT_TRUE(qx::thrift::SetInteger(k, "Class", 4));
    EXPECT_TRUE(k.__isset.class_);
}

TEST(RecordMembers, WalksIntoNestedRecordsListsAndMaps) {
    Bag b(std::make_shared<std::vector<std::string>>(std::vector<std::string>{"#t", "plain"}));
    auto named = std::make_shared<Item>(1);
    named->set_Name("#n");
    b.set_Items(std::make_shared<std::vector<std::shared_ptr<Item>>>(
        std::vector<std::shared_ptr<Item>>{named, std::make_shared<Item>(2)}));
    auto names = std::make_shared<qx::OrderedMap<int32_t, std::string>>();
    (*names)[1] = "#one";
    b.set_Names(names);
    auto groups = std::make_shared<
        qx::OrderedMap<std::string, std::shared_ptr<std::vector<std::shared_ptr<Item>>>>>();
    auto grouped = std::make_shared<Item>(3);
    grouped->set_Name("#g");
    (*groups)["#key"] = std::make_shared<std::vector<std::shared_ptr<Item>>>(
        std::vector<std::shared_ptr<Item>>{grouped});
    b.set_Groups(groups);
    b.set_Nested(std::make_shared<std::vector<std::shared_ptr<std::vector<std::string>>>>(
        std::vector<std::shared_ptr<std::vector<std::string>>>{
            std::make_shared<std::vector<std::string>>(std::vector<std::string>{"#deep"})}));

    std::vector<std::string> seen;
    qx::thrift::ReplaceTexts(b, [&](const std::string& text) -> std::optional<std::string> {
        seen.push_back(text);
        if (text.rfind('#', 0) != 0) return std::nullopt;
        return "T(" + text.substr(1) + ")";
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"#n", "#one", "#g", "#deep", "#t", "plain"}));
    EXPECT_EQ(named->get_Name(), "T(n)");
    EXPECT_EQ(names->at(1), "T(one)");
    EXPECT_EQ(grouped->get_Name(), "T(g)");
    EXPECT_TRUE(groups->contains("#key")) << "map keys stay";
    EXPECT_EQ(b.get_Nested()->at(0)->at(0), "T(deep)");
    EXPECT_EQ(b.get_Tags()->at(0), "T(t)");

    // The same walk by hand: entries with their keys.
    auto ref = qx::thrift::Property(b, "Names");
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->Size(), 1u);
    ref->ForEach([](const qx::thrift::ValueRef* key, const qx::thrift::ValueRef& value) {
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->Integer(), 1);
        EXPECT_FALSE(key->SetInteger(2)) << "keys are read-only";
        EXPECT_EQ(*value.Text(), "T(one)");
    });
}

TEST(RecordMembers, BuildsContainersByName) {
    // What a JSON-to-record conversion does: the same Bag as the golden bytes, built by name.
    auto made = TestRecordRegistry().Create("qx.recordtest.Bag");
    ASSERT_TRUE(made);
    qx::thrift::Record& bag = *made;
    auto tags = qx::thrift::Property(bag, "Tags");
    ASSERT_TRUE(tags->Append()->SetText(std::string("x")));
    auto numbers = qx::thrift::Property(bag, "Numbers");
    ASSERT_TRUE(numbers->Append()->SetInteger(1));
    ASSERT_TRUE(numbers->Append()->SetInteger(2));
    auto names = qx::thrift::Property(bag, "Names");
    ASSERT_TRUE(names->PutInteger(3)->SetText(std::string("b")));
    ASSERT_TRUE(names->PutInteger(3)->SetText(std::string("c"))) << "the same key's entry again";
    auto byItem = qx::thrift::Property(bag, "ByItem");
    EXPECT_FALSE(byItem->PutRecord(std::make_shared<Empty>())) << "a key of another class";
    auto key = std::make_shared<Item>(1);
    auto values = byItem->PutRecord(key);
    ASSERT_TRUE(values);
    ASSERT_TRUE(values->Append()->SetInteger(7));
    EXPECT_EQ(Hex(qx::thrift::Serialize(bag)),
              "0f 00 01 08 00 00 00 02 00 00 00 01 00 00 00 02 "
              "0d 00 03 08 0b 00 00 00 01 00 00 00 03 00 00 00 01 63 "
              "0d 00 06 0c 0f 00 00 00 01 08 00 01 00 00 00 01 00 08 00 00 00 01 00 00 00 07 "
              "0f 00 09 0b 00 00 00 01 00 00 00 01 78 00");
    const Bag& typed = static_cast<const Bag&>(bag);
    EXPECT_TRUE(typed.__isset.numbers && typed.__isset.names && typed.__isset.byItem);
    EXPECT_EQ(typed.get_ByItem()->at(0).first, key);

    auto items = qx::thrift::Property(bag, "Items");
    auto first = items->Append();
    ASSERT_TRUE(first && first->GetRecord());
    EXPECT_TRUE(qx::thrift::SetText(*first->GetRecord(), "Name", std::string("n")));
    EXPECT_TRUE(items->AppendRecord(std::make_shared<Item>(5)));
    EXPECT_FALSE(items->AppendRecord(std::make_shared<Empty>()));
    EXPECT_EQ(typed.get_Items()->size(), 2u);
    EXPECT_EQ(typed.get_Items()->at(1)->get_Id(), 5);
    auto groups = qx::thrift::Property(bag, "Groups");
    auto group = groups->PutText("g");
    ASSERT_TRUE(group && group->Append());
    EXPECT_EQ(typed.get_Groups()->at("g")->size(), 1u);
    EXPECT_FALSE(groups->PutInteger(1)) << "text keys";
    EXPECT_FALSE(qx::thrift::Property(bag, "Flags")->Append()) << "bool lists take AppendBool";
    EXPECT_TRUE(qx::thrift::Property(bag, "Flags")->AppendBool(true));
    auto nested = qx::thrift::Property(bag, "Nested")->Append();
    ASSERT_TRUE(nested && nested->Append()->SetText(std::string("deep")));
    EXPECT_EQ(typed.get_Nested()->at(0)->at(0), "deep");
    EXPECT_TRUE(qx::thrift::Property(bag, "Unique")->MakeEmpty());
    EXPECT_TRUE(typed.__isset.unique && typed.get_Unique()->empty());
}

TEST(RecordMembers, RegistryFindsClassesByFullNameAndType) {
    const auto& registry = TestRecordRegistry();
    const auto* server = registry.Find("qx.recordtest.Server");
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server, &Server::Info());
    EXPECT_STREQ(server->role, "response");
    EXPECT_EQ(server->typeId, 2);
    auto made = registry.Create("qx.recordtest.Account");
    ASSERT_TRUE(made);
    EXPECT_NE(dynamic_cast<Account*>(made.get()), nullptr);
    EXPECT_EQ(made->ToString(), "Account(UserName: )");
    EXPECT_EQ(registry.Create("qx.recordtest.Nothing"), nullptr);
    EXPECT_EQ(registry.Find("Server"), nullptr);
    EXPECT_EQ(registry.FindByType("response", 4), &Account::Info());
    EXPECT_EQ(registry.FindByType("request", 9), &Mixed::Info());
    EXPECT_EQ(registry.FindByType("request", 2), nullptr)
        << "requests and responses are separate spaces";
    EXPECT_EQ(Item::Info().typeId, -1);
    EXPECT_NE(registry.Find("qx.recordtest.LeadRequest"), nullptr)
        << "every IDL file is in the registry";
}

TEST(RecordMembers, DeepCopyCopiesEveryFieldAndFlag) {
    Bag b(std::make_shared<std::vector<std::string>>(std::vector<std::string>{"t"}));
    b.set_Items(std::make_shared<std::vector<std::shared_ptr<Item>>>(
        std::vector<std::shared_ptr<Item>>{std::make_shared<Item>(1)}));
    auto byItem = std::make_shared<
        std::vector<std::pair<std::shared_ptr<Item>, std::shared_ptr<std::vector<int32_t>>>>>();
    byItem->emplace_back(std::make_shared<Item>(2),
                         std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{3}));
    b.set_ByItem(byItem);
    b.set_Names(nullptr);

    auto copy = b.DeepCopy();
    EXPECT_EQ(qx::thrift::Serialize(*copy), qx::thrift::Serialize(b));
    EXPECT_EQ(copy->ToString(), b.ToString());
    EXPECT_TRUE(copy->__isset.names) << "a flag set with a null value is copied too";
    EXPECT_FALSE(copy->__isset.numbers);
    EXPECT_NE(copy->get_Items(), b.get_Items());
    EXPECT_NE(copy->get_Items()->at(0), b.get_Items()->at(0));
    EXPECT_NE(copy->get_ByItem()->at(0).first, byItem->at(0).first);
    copy->get_Items()->at(0)->set_Name("changed");
    EXPECT_FALSE(b.get_Items()->at(0)->__isset.name);

    std::shared_ptr<qx::thrift::Record> base = Server(1, "s", 2, true).DeepCopyRecord();
    EXPECT_EQ(base->ToString(), "Server(Server_id: 1, Server_name: s, State: 2, IsHasRole: True)");
}

TEST(RecordMembers, RequiredFieldsConstructorSetsNoFlag) {
    Mixed m(4, std::make_shared<Item>(1));
    EXPECT_EQ(m.get_Big(), 4);
    EXPECT_FALSE(m.__isset.small || m.__isset.ratio || m.__isset.colour || m.__isset.blob);
}

}  // namespace
}  // namespace qx::recordtest
