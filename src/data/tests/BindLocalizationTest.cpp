/*
 * Checks that bound widgets show the text of the current language. SetUp writes a table that maps
 * a bind id and a language id to a text; Bound wakes a widget with such an id; the test then
 * switches languages through QXLocalizationMgr and reads what the fake components were given.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/QXBindLocalization.h"
#include "data/tests/TableFixture.h"
#include "engine/GameObject.h"
#include "framework/QXPath.h"
#include "tables/LocalizationData.h"

namespace qx {
namespace {

struct Label : engine::Component, ILocalizedLabel {
    std::string text;
    void set_text(const std::string& t) override { text = t; }
};
struct Input : engine::Component, ILocalizedInputField {
    std::string value;
    void set_value(const std::string& v) override { value = v; }
};
struct Other : engine::Component {};

constexpr int32_t kEnglish = static_cast<int32_t>(SystemLanguage::English);

class BindLocalizationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        com::tolvo::messages::LocalizationData table;
        using Texts = OrderedMap<int32_t, std::string>;
        table.set_Items(std::make_shared<OrderedMap<int32_t, std::shared_ptr<Texts>>>());
        // Bind id 3 has two texts: "Hello" under the English id and "Hallo" under language id 0,
        // which the test switches to last.
        table.get_Items()->insert(
            {3,
             std::make_shared<Texts>(std::initializer_list<std::pair<const int32_t, std::string>>{
                 {kEnglish, "Hello"}, {0, "Hallo"}})});
        table.set_Languages(std::make_shared<OrderedMap<std::string, int32_t>>());
        tables_->Write("LocalizationData", table);
    }
    // A bound widget woken with the given bind id, driving the component.
    template <class W>
    std::pair<engine::Ref<QXBindLocalization>, engine::Ref<W>> Bound(int32_t id) {
        auto go = engine::GameObject::Create("bound");
        // The object stays inactive while it is put together, so the bind component wakes only
        // after its id and target are set.
        go->SetActive(false);
        auto widget = go->AddComponent<W>();
        auto bind = go->AddComponent<QXBindLocalization>();
        bind->id = id;
        bind->bindComp = engine::Ref<engine::Component>(widget.Get());
        go->SetActive(true);
        return {bind, widget};
    }
    std::shared_ptr<data::test::FixtureTables> tables_ = data::test::InstallFixtureTables();
};

TEST_F(BindLocalizationTest, WidgetsFollowTheLanguage) {
    auto& mgr = QXLocalizationMgr::Instance();
    mgr.SetLocalization("English");
    // The language id is still unknown: nothing to show yet.
    auto [labelBind, label] = Bound<Label>(3);
    EXPECT_EQ(labelBind->localization, "English");
    EXPECT_EQ(label->text, "");
    auto [inputBind, input] = Bound<Input>(3);
    // This component implements neither text interface; binding it has to pass without an error.
    auto [otherBind, other] = Bound<Other>(3);
    auto [zeroBind, zeroLabel] = Bound<Label>(0);  // id 0 never registers

    // Changing the language (no database is needed for bound texts) updates the widgets.
    QXPath::StreamingAssetsPath() = "/nonexistent";
    // The switch throws because there is no database to install, but only after the widgets were
    // told; the checks below depend on that order.
    EXPECT_THROW(mgr.SetCurrentLanguage(kEnglish), ArgumentNullException);
    EXPECT_EQ(label->text, "Hello");
    EXPECT_EQ(input->value, "Hello");
    // Not registered, so the switch to English did not reach it.
    EXPECT_EQ(zeroBind->localization, "zh-CN");
    EXPECT_EQ(zeroLabel->text, "");

    // Destroyed widgets are no longer told.
    engine::DestroyImmediate(engine::Ref<engine::Object>(&label->gameObject()));
    EXPECT_THROW(mgr.SetCurrentLanguage(0), ArgumentNullException);
    EXPECT_EQ(input->value, "Hallo");
}

}  // namespace
}  // namespace qx
