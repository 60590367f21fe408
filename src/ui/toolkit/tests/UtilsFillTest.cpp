// Attribute rows from configuration texts, and the copy and list helpers views edit data with.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/RegisterUI.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"

namespace qx {
namespace {

using com::tolvo::messages::QX8_GeneralResponse;
using com::tolvo::messages::UpdateGeneralAttributeResponse;
using engine::GameObject;
using engine::Ref;
using Lines = std::vector<std::string>;

TEST(UtilsFill, SplitsAtBothLineBreaksAndDropsEmptyLines) {
    struct Case {
        std::string content;
        Lines lines;
    };
    // In these literals "\\n" is two characters, a backslash and an n, as configuration texts
    // carry it, while "\n" is a real line break. A backslash before any other letter stays in the
    // text, and so does one at the very end, where there is no next character to look at.
    const Case cases[] = {
        {"A\\nB", {"A", "B"}},
        {"A\nB", {"A", "B"}},
        {"A\\n\\nB\n\nC\\n", {"A", "B", "C"}},
        {"\\nA", {"A"}},
        {"back\\slash", {"back\\slash"}},
        {"trail\\", {"trail\\"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::SplitAttLines(c.content), c.lines) << c.content;
}

// Holds a view whose element table gives FillAtt its two inputs: element 1 is the parent that rows
// go under, element 2 the row to copy. The vector rows_ lives across calls, so a later FillAtt
// finds the rows that an earlier one made.
class FillAttTest : public ::testing::Test {
  protected:
    static constexpr int32_t kRows = 1, kRow = 2;
    void SetUp() override {
        root_ = GameObject::Create("view");
        table_ = root_->AddComponent<QXRefData>();
        list_ = Child("rows", root_);
        table_->SetElement(kRows, list_);
        // The row as templates author it: its label is element 2 of its own table.
        RegisterUIComponents();
        // The text names its component types, so they have to be registered before it is parsed
        // and instantiated. The row is authored inactive and hangs under the view, not under the
        // list, so it neither shows nor counts among the list's children.
        auto row = engine::Template::Parse(R"({"name": "Row", "active": false, "components": [
              {"type": "QXRefData", "fields": {"elements": [
                {"id": 2, "elementType": 200, "uObj": {"$ref": "label"}}]}}],
              "children": [{"name": "Label", "components": [
                {"type": "Label", "id": "label", "fields": {"text": ""}}]}]})",
                                           "row")
                       ->Instantiate(&root_->transform());
        table_->SetElement(kRow, row);
    }
    // Destroying the root takes the list, the authored row and the copies made under the list with
    // it.
    void TearDown() override { engine::DestroyImmediate(Ref<engine::Object>(root_)); }
    static Ref<GameObject> Child(const std::string& name, const Ref<GameObject>& parent) {
        auto go = GameObject::Create(name);
        go->transform().SetParent(&parent->transform(), false);
        return go;
    }
    // Sums up the rows in one comparable list: a hidden row gives "-", a visible one its label's
    // text, and "?" marks a visible row whose table has no label, so that it can't pass for an
    // empty text.
    Lines Shown() const {
        Lines out;
        for (const auto& row : rows_) {
            if (!row->gameObject().activeSelf()) {
                out.push_back("-");
                continue;
            }
            auto label = row->GetEngineElement<widgets::Label>(Utils::FillAttLabel, false);
            out.push_back(label ? label->text() : "?");
        }
        return out;
    }
    Ref<GameObject> root_, list_;
    Ref<QXRefData> table_;
    std::vector<Ref<QXRefData>> rows_;
};

TEST_F(FillAttTest, OneRowPerConfiguredLineSurplusRowsHidden) {
    Utils::FillAtt("Attack +5\\nDefence +3\\nSpeed +1", table_.Get(), rows_, kRows, kRow);
    EXPECT_EQ(Shown(), (Lines{"Attack +5", "Defence +3", "Speed +1"}));
    EXPECT_EQ(rows_[0]->transform().parent(), &list_->transform());

    // Two lines against three existing rows: the first two are given new texts and the third is
    // hidden, not destroyed. The child count therefore stays 3, with no new copies made.
    Utils::FillAtt("A\\nB", table_.Get(), rows_, kRows, kRow);
    EXPECT_EQ(Shown(), (Lines{"A", "B", "-"}));
    EXPECT_EQ(list_->transform().childCount(), 3);

    // Nothing to show leaves the rows as they are.
    Utils::FillAtt("", table_.Get(), rows_, kRows, kRow);
    EXPECT_EQ(Shown(), (Lines{"A", "B", "-"}));
}

TEST(UtilsCopies, ArrayToListCopiesInOrder) {
    const std::array<int32_t, 3> array{3, 1, 2};
    EXPECT_EQ(Utils::ArrayToList(&array), (std::vector<int32_t>{3, 1, 2}));
    // A null array is valid input and gives an empty list.
    const std::vector<std::string>* missing = nullptr;
    EXPECT_TRUE(Utils::ArrayToList(missing).empty());
}

TEST(UtilsCopies, DeepCopyOfARecordSharesNothing) {
    // The record nests a list of records, so the copy has three levels to separate: the outer
    // record, the list and the element inside it.
    auto attribute = std::make_shared<UpdateGeneralAttributeResponse>();
    attribute->set_Attribute_id(23);
    attribute->set_Attribute_value(40);
    auto general = std::make_shared<QX8_GeneralResponse>();
    general->set_General_id(1203);
    general->set_Name(std::string("Ada"));
    general->set_AttributeList(
        std::make_shared<std::vector<std::shared_ptr<UpdateGeneralAttributeResponse>>>(
            std::vector{attribute}));

    auto copy = Utils::DeepCopyByBin(general);
    ASSERT_TRUE(copy);
    ASSERT_NE(copy, general);
    EXPECT_EQ(copy->get_General_id(), 1203);
    EXPECT_EQ(copy->get_Name(), std::optional<std::string>("Ada"));
    ASSERT_TRUE(copy->get_AttributeList());
    ASSERT_EQ(copy->get_AttributeList()->size(), 1u);
    // One change goes to the copied element and one to the copied list. If the copy shared the
    // element, the original would read 99 instead of 40; if it shared the list, the original's
    // size would be 2.
    copy->get_AttributeList()->front()->set_Attribute_value(99);
    copy->get_AttributeList()->push_back(std::make_shared<UpdateGeneralAttributeResponse>());
    EXPECT_EQ(general->get_AttributeList()->size(), 1u);
    EXPECT_EQ(attribute->get_Attribute_value(), 40);

    // A null record copies to null.
    EXPECT_FALSE(Utils::DeepCopyByBin(std::shared_ptr<QX8_GeneralResponse>()));
}

TEST(UtilsCopies, DeepCopyOfListsAndMapsOfRecords) {
    using List = std::vector<std::shared_ptr<UpdateGeneralAttributeResponse>>;
    auto list = std::make_shared<List>(List{std::make_shared<UpdateGeneralAttributeResponse>()});
    auto listCopy = Utils::DeepCopyByBin(list);
    ASSERT_NE(listCopy, list);
    ASSERT_NE(listCopy->front(), list->front());
    listCopy->front()->set_Attribute_value(7);
    // A new record's own value isn't set here, so the check is only that the 7 written to the copy
    // did not reach the original.
    EXPECT_NE(list->front()->get_Attribute_value(), 7);

    OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>> map;
    // Key 5 goes in before key 2, so a copy that sorted its keys would begin with 2. The null
    // under key 2 must come through as null, not as an empty list.
    map.insert_or_assign(5, std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1}));
    map.insert_or_assign(2, nullptr);
    auto mapCopy = Utils::DeepCopyByBin(map);
    ASSERT_EQ(mapCopy.size(), 2u);
    EXPECT_EQ(mapCopy.begin()->first, 5) << "the map's order is kept";
    mapCopy.at(5)->push_back(2);
    EXPECT_EQ(map.at(5)->size(), 1u);
    EXPECT_FALSE(mapCopy.at(2));

    const std::map<int32_t, std::string> texts{{1, "a"}};
    EXPECT_EQ(Utils::DeepCopyByBin(texts), texts);
}

TEST(UtilsCopies, DictToListRefRefillsOrKeepsTheList) {
    using Entry = GenericType::DictToList<int32_t, std::string>;
    OrderedMap<int32_t, std::string> dict;
    dict.insert_or_assign(9, "nine");
    dict.insert_or_assign(1, "one");
    // Reduces a list to its keys, so that one comparison covers both content and order.
    auto keys = [](const std::shared_ptr<std::vector<Entry>>& list) {
        std::vector<int32_t> out;
        for (const auto& e : *list) out.push_back(e.k());
        return out;
    };

    std::shared_ptr<std::vector<Entry>> list;
    // The list is passed by reference: the call replaces the null pointer with a new list, fills
    // it in the dictionary's order (9 before 1) and returns that same list.
    auto given = Utils::DictToListRef<int32_t, std::string>(&dict, list);
    ASSERT_TRUE(list) << "a missing list is made";
    EXPECT_EQ(given, list);
    EXPECT_EQ(keys(list), (std::vector<int32_t>{9, 1}));
    EXPECT_EQ(list->front().v(), "nine");

    const decltype(dict)* missing = nullptr;
    auto same = list;
    Utils::DictToListRef<int32_t, std::string>(missing, list);
    EXPECT_EQ(list, same);
    EXPECT_EQ(keys(list), (std::vector<int32_t>{9, 1})) << "a missing dictionary keeps the list";

    OrderedMap<int32_t, std::string> other;
    other.insert_or_assign(4, "four");
    // A present dictionary replaces the old entries: the result is 4 alone, not 9, 1 and 4.
    Utils::DictToListRef<int32_t, std::string>(&other, list);
    EXPECT_EQ(keys(list), (std::vector<int32_t>{4}));
}

}  // namespace
}  // namespace qx
