// Text forms: the separator between fields only, hidden fields, every kind of value.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "recordtest/Account.h"
#include "recordtest/Bag.h"
#include "recordtest/Colour.h"
#include "recordtest/Empty.h"
#include "recordtest/Item.h"
#include "recordtest/Keywords.h"
#include "recordtest/LeadOptional.h"
#include "recordtest/LeadRequest.h"
#include "recordtest/Mixed.h"
#include "recordtest/Server.h"

namespace qx::recordtest {
namespace {

struct TextCase {
    const char* what;
    std::function<std::string()> text;
    const char* expected;
};

TEST(RecordText, Forms) {
    const TextCase cases[] = {
        {"required first, plain", [] { return Server(7, "ab", -1, false).ToString(); },
         "Server(Server_id: 7, Server_name: ab, State: -1, IsHasRole: False)"},
        {"optional set through its setter",
         [] {
             Server s;
             s.set_IsNewServer(true);
             return s.ToString();
         },
         "Server(Server_id: 0, Server_name: , State: 0, IsHasRole: False, IsNewServer: True)"},
        {"optional unset first field follows the parenthesis",
         [] { return LeadOptional().ToString(); }, "LeadOptional(Second: 0)"},
        {"optional first field set",
         [] {
             LeadOptional r;
             r.set_First(1);
             r.set_Third(3);
             return r.ToString();
         },
         "LeadOptional(First: 1, Second: 0, Third: 3)"},
        {"required first field: no separator before it",
         [] {
             LeadRequest r(1, "x");
             r.set_ActivityId(3);
             return r.ToString();
         },
         "LeadRequest(ReqType: 1, ActivityId: 3, Name: x)"},
        {"hidden field, flagged or not",
         [] {
             Account a("u", "secret");
             a.set_RespType(0);
             a.set_Email("e@x");
             return a.ToString();
         },
         "Account(UserName: u, RespType: 0, Email: e@x)"},
        {"null optional text is flagged but not printed",
         [] {
             Account a("u", "p");
             a.set_Email(std::nullopt);
             return a.ToString();
         },
         "Account(UserName: u)"},
        {"field-less record", [] { return Empty().ToString(); }, "Empty()"},
        {"declaration order, null required record, enum name, binary",
         [] {
             Mixed m;
             m.set_Small(-3);
             m.set_Colour(Colour::delete_);
             m.set_Blob(std::string("\x01\x02", 2));
             return m.ToString();
         },
         "Mixed(Small: -3, Big: 0, Item: <null>, Colour: delete, Blob: binary)"},
        {"nested record and an enum value without a name",
         [] {
             Mixed m(5, std::make_shared<Item>(2));
             m.set_Colour(static_cast<Colour>(99));
             return m.ToString();
         },
         "Mixed(Big: 5, Item: Item(Id: 2), Colour: 99)"},
        {"collections print a label",
         [] {
             Bag b(std::make_shared<std::vector<std::string>>());
             b.set_Numbers(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1}));
             b.set_ByItem(nullptr);
             b.set_Groups(std::make_shared<qx::OrderedMap<
                              std::string, std::shared_ptr<std::vector<std::shared_ptr<Item>>>>>());
             return b.ToString();
         },
         "Bag(Numbers: list<i32>, Groups: map<string,list<Item>>, Tags: list<string>)"},
        {"keywords, capitals and class names as wire names",
         [] {
             Keywords k;
             k.set_Class(1);
             k.set_Delete("d");
             k.set_New(true);
             k.set_ResType(2);
             k.set_Item(std::make_shared<Item>(4));
             k.set_Empty(std::make_shared<Empty>());
             k.set_Isset(5);
             EXPECT_TRUE(k.__isset.class_ && k.__isset.delete_ && k.__isset.new_ &&
                         k.__isset.ResType && k.__isset.Item && k.__isset.Empty &&
                         k.__isset.Isset_);
             return k.ToString();
         },
         "Keywords(Class: 1, Delete: d, New: True, ResType: 2, Item: Item(Id: 4), Empty: Empty(), "
         "Isset: 5)"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(c.text(), c.expected) << c.what;
}

TEST(RecordText, Doubles) {
    const std::pair<double, const char*> cases[] = {
        {1.5, "1.5"},
        {0.1, "0.1"},
        {-2, "-2"},
        {-0.0, "0"},
        {1e20, "1E+20"},
        {1.5e-5, "1.5E-05"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {1.0 / 3, "0.333333333333333"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::nan(""), "NaN"},
    };
    for (const auto& [value, text] : cases) {
        Mixed m(0, std::make_shared<Item>());
        m.set_Ratio(value);
        EXPECT_EQ(m.ToString(),
                  std::string("Mixed(Big: 0, Ratio: ") + text + ", Item: Item(Id: 0))")
            << text;
    }
}

}  // namespace
}  // namespace qx::recordtest
