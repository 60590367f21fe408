// The official-rank rows: the last bonus of a rank's map, a rank not attained turning the page's
// upgrade button plain, and the skill rank's icon, name and press.
#include <gtest/gtest.h>

#include "features/generals/tests/GeneralsFixture.h"
#include "features/generals/widgets/OfficialRankItems.h"
#include "protocol/QX8_GeneralOfficialResponse.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;

// Stands in for the page a row reports to. Calls are kept in order rather than as one flag, so a
// test can tell "never called" from "called with false".
class ProbePage : public QXRefBehaviour, public IOfficialRankPage {
  public:
    std::vector<bool> calls;
    void SetHighLightUpgrade(bool highlighted) override { calls.push_back(highlighted); }
};

// Elements 1-6 of both rows: 1 icon (a texture on the skill row), 2 name, 3 mark, 4 bonus name,
// 5 value, 6 image.
std::string RowJson(const char* behaviour, bool skillRow) {
    // The raw string is cut wherever the two row kinds differ: the behaviour's type name, element
    // 1 (Texture or Sprite) and element 3 (Sprite or Label). The behaviour sits on the same object
    // as the QXRefData, and each "$ref" must match the "id" of a child further down. The joined
    // pieces have to stay valid JSON, so quotes and brackets at the cuts belong to both sides.
    return std::string(R"({"name": "Row", "layer": 5, "components": [
        {"type": "QXRefData", "fields": {"elements": [
          {"id": 1, "elementType": 200, "uObj": {"$ref": "e1"}},
          {"id": 2, "elementType": 200, "uObj": {"$ref": "e2"}},
          {"id": 3, "elementType": 200, "uObj": {"$ref": "e3"}},
          {"id": 4, "elementType": 200, "uObj": {"$ref": "e4"}},
          {"id": 5, "elementType": 200, "uObj": {"$ref": "e5"}},
          {"id": 6, "elementType": 200, "uObj": {"$ref": "e6"}}]}},
        {"type": ")") +
           behaviour + R"("}],
      "children": [
        {"name": "E1", "id": "e1", "components": [{"type": ")" +
           (skillRow ? "Texture" : "Sprite") + R"("}]},
        {"name": "E2", "id": "e2", "components": [{"type": "Label"}]},
        {"name": "E3", "id": "e3", "components": [{"type": ")" +
           (skillRow ? "Sprite" : "Label") + R"("}]},
        {"name": "E4", "id": "e4", "components": [{"type": "Label"}]},
        {"name": "E5", "id": "e5", "components": [{"type": "Label"}]},
        {"name": "E6", "id": "e6", "components": [{"type": "Sprite"}]}]})";
}

// Builds one rank record. Bonuses go into the map in the order given, and a repeated key would
// keep a single entry with the later value. Without the skill flag the Skill field is never set,
// which is the state the skill row's second half relies on. The square brackets in the name are
// deliberate test data: the skill row is expected to show them unchanged.
std::shared_ptr<OfficialRecord> Rank(int8_t state, std::vector<std::pair<int8_t, int32_t>> bonus,
                                     bool skill = false) {
    auto r = std::make_shared<OfficialRecord>();
    r->set_Name("Marshal [b]");
    r->set_Image(4100);
    r->set_State(state);
    auto map = std::make_shared<OrderedMap<int8_t, int32_t>>();
    for (auto [k, v] : bonus) map->insert_or_assign(k, v);
    r->set_AttributeMap(map);
    if (skill) {
        auto s = std::make_shared<com::tolvo::messages::QX8_GeneralSkillResponse>();
        s->set_Skill_icon(40001);
        s->set_Skill_name("Charge");
        r->set_Skill(s);
    }
    return r;
}

class OfficialRankItemsTest : public GeneralsFixture {
  protected:
    engine::Ref<engine::GameObject> root;
    engine::Ref<ProbePage> page;

    void SetUp() override {
        GeneralsFixture::SetUp();
        root = engine::GameObject::Create("Page");
        page = root->AddComponent<ProbePage>();
    }
    // The rows are instantiated under root and the page is a component on it, so destroying root
    // is enough to clear them, and it happens before the base fixture is torn down.
    void TearDown() override {
        if (root) engine::Destroy(engine::Ref<engine::Object>(root));
        GeneralsFixture::TearDown();
    }
    template <class T>
    engine::Ref<T> Row(const char* behaviour, bool skillRow) {
        auto go = engine::Template::Parse(RowJson(behaviour, skillRow), behaviour)
                      ->Instantiate(&root->transform());
        // A template that fails to instantiate gives an empty reference here instead of a null
        // access, and the caller's ASSERT_TRUE(row) then stops the test.
        auto row = go ? go->GetComponent<T>() : engine::Ref<T>();
        // Set before the caller can run SetData, so the row already has its page when the first
        // rank is filled in.
        if (row) row->ParentView = engine::Ref<engine::Component>(page.Raw());
        return row;
    }
};

TEST_F(OfficialRankItemsTest, AnAttributeRankShowsItsLastBonusAndGreysUntilAttained) {
    auto row = Row<OfficialRankAttrItem>("OfficialRankAttrItem", false);
    ASSERT_TRUE(row);
    auto table = row->RefData();
    // One row is refilled for each case, so a case also proves that the text of the one before is
    // replaced. Bonuses {1, 30} and {2, 45} must give "Defence" and "+45", the second entry and
    // not the first. The empty map must give a blank name and "+0" instead of keeping "Troops" and
    // "+120".
    struct Case {
        int8_t state;
        std::vector<std::pair<int8_t, int32_t>> bonus;
        const char *name, *value;
        std::vector<bool> pageCalls;
    } cases[] = {
        {1, {{1, 30}, {2, 45}}, "Defence", "+45", {}},
        {0, {{3, 120}}, "Troops", "+120", {false}},
        {0, {}, "", "+0", {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The page outlives the cases. Without this the third case would find {false, false}, its
        // own call and the second case's.
        page->calls.clear();
        row->SetData(Rank(c.state, c.bonus));
        EXPECT_EQ(Ext::GetText(*table, OfficialRankAttrItem::kName), c.name);
        EXPECT_EQ(Ext::GetText(*table, OfficialRankAttrItem::kValue), c.value);
        // An attained rank (state 1) expects no call at all, not a call with true; state 0 expects
        // exactly one false.
        EXPECT_EQ(page->calls, c.pageCalls);
    }
}

TEST_F(OfficialRankItemsTest, TheSkillRankShowsItsSkillAndOnlyThenOpensTheTip) {
    auto row = Row<OfficialRankSkillItem>("OfficialRankSkillItem", true);
    ASSERT_TRUE(row);
    auto table = row->RefData();
    std::vector<engine::Ref<OfficialRankSkillItem>> opened;
    row->CallBack = [&opened](engine::Ref<OfficialRankSkillItem> r) { opened.push_back(r); };

    // The record carries a bonus as well as a skill, so the checks below show that the skill wins
    // when both are present.
    row->SetData(Rank(1, {{1, 30}}, true));
    EXPECT_EQ(Ext::GetText(*table, OfficialRankSkillItem::kName), "Marshal [b]");
    EXPECT_EQ(Ext::GetText(*table, OfficialRankSkillItem::kValue), "Charge")
        << "the skill's name in place of the bonus";
    EXPECT_TRUE(Ext::GetVisiable(*table, OfficialRankSkillItem::kSkillIcon));
    EXPECT_FALSE(Ext::GetVisiable(*table, OfficialRankSkillItem::kBonusName));
    EXPECT_EQ(
        table->ProbeEngineElement<widgets::Sprite>(OfficialRankSkillItem::kImage)->spriteName(),
        "4100");
    row->OnFunction();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], row);

    // The same row now gets a rank without a skill: the icon must be hidden again and the bonus
    // name brought back, not left as the skill rank set them. State 0 also matters for the last
    // check, since on the attribute row it would have called the page.
    row->SetData(Rank(0, {{1, 30}}));
    EXPECT_EQ(Ext::GetText(*table, OfficialRankSkillItem::kValue), "+30");
    EXPECT_FALSE(Ext::GetVisiable(*table, OfficialRankSkillItem::kSkillIcon));
    EXPECT_TRUE(Ext::GetVisiable(*table, OfficialRankSkillItem::kBonusName));
    row->OnFunction();
    EXPECT_EQ(opened.size(), 1u) << "a rank without a skill ignores presses";
    EXPECT_TRUE(page->calls.empty()) << "the skill row leaves the page's button alone";
}

}  // namespace
}  // namespace qx::features::generals::test
