// The quantity panel as its openers load it: the built component template, the callbacks an
// opener sets, the controls and the typed number, and the closing tween that removes the panel.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "features/shop/ShopAreas.h"
#include "features/shop/market/ShopInputPanel.h"
#include "framework/QXLoader.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "testing/EngineSteps.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"

namespace qx::features::shop::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;

// Fixture that plays the opener of the panel. Load puts a fresh panel into host and sets callbacks
// that note each number offered in asked and the number bought in bought. The tests press controls
// or type, then compare the panel's value, the visible text and those notes.
class QuantityPanelTest : public shell::test::FeatureScreenFixture {
  protected:
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override { return {ShopInputPanel::TemplateId}; }
    // The panel goes before the base fixture takes the rest down. After a panel has closed itself
    // host reads as empty, so it is not destroyed a second time.
    void TearDown() override {
        if (host) engine::DestroyImmediate(Ref<engine::Object>(host));
        FeatureScreenFixture::TearDown();
    }
    // Loaded as the groceries shop loads it; plus allows up to `top`.
    Ref<ShopInputPanel> Load(int32_t top = 5) {
        QXLoader::Load<engine::GameObject>(
            ShopInputPanel::TemplateId, QXLResType::TemplateUIComponent,
            QXLoader::OnLoaded<engine::GameObject>(
                [this](Ref<engine::GameObject> go, bool) { host = go; }));
        Frames(3);
        // If the load has not delivered an object by now, the result is an empty Ref and the
        // caller's assertion stops the test.
        auto panel = host ? host->GetComponent<ShopInputPanel>() : Ref<ShopInputPanel>{};
        if (!panel) return panel;
        // The callback is offered the number the panel would change to, not the present one, and
        // its answer decides whether the change happens. From 3, a press on plus offers 4.
        panel->AddCallBack = [this, top](int32_t n) {
            asked.push_back(n);
            return n <= top;
        };
        panel->MinusCallBack = [this](int32_t n) {
            asked.push_back(n);
            return n >= 1;
        };
        // Typing may reach 0, while the minus callback above refuses anything below 1.
        panel->InputCallBack = [this, top](int32_t n) {
            asked.push_back(n);
            return n >= 0 && n <= top;
        };
        // Notes nothing in asked: the maximum is fetched, not offered for approval.
        panel->MaxCallBack = [top] { return top; };
        panel->BuyCallBack = [this](int32_t n) { bought = n; };
        return panel;
    }
    // The number as the player sees it: the field's own label.
    static std::string Field(ShopInputPanel& panel) {
        auto field = panel.RefData()->ProbeEngineElement<widgets::Input>(ShopInputPanel::kNumber);
        // A missing field or label is reported as a failure and read as empty text, so the test
        // goes on without touching a null label.
        EXPECT_TRUE(field && field->label);
        return field && field->label ? field->label->text() : std::string();
    }
    // Setting the field's value offers nothing by itself; OnInput makes the panel read it. That is
    // why asked holds a single entry for an accepted or refused number.
    static void Type(ShopInputPanel& panel, const std::string& text) {
        Ext::SetInputValue(*panel.RefData(), ShopInputPanel::kNumber, text);
        panel.OnInput();
    }

    Ref<engine::GameObject> host;
    std::vector<int32_t> asked;
    std::optional<int32_t> bought;
};

TEST_F(QuantityPanelTest, TheControlsAskTheOpenerAndShowTheNumber) {
    struct Case {
        const char* name;
        int32_t start;
        std::vector<int32_t> codes;
        int32_t value;
        std::vector<int32_t> asked;
    };
    // Codes 1, 2 and 3 are plus, minus and maximum. Minus twice from 2 offers 1, which is
    // accepted, then 0, which is refused, so the value stays 1 and asked is {1, 0}.
    for (const auto& c : {Case{"plus within the range", 3, {1, 1}, 5, {4, 5}},
                          Case{"plus stops at the top", 5, {1}, 5, {6}},
                          Case{"minus stops at 1", 2, {2, 2}, 1, {1, 0}},
                          Case{"maximum asks nothing", 1, {3}, 5, {}},
                          Case{"other codes do nothing", 2, {7, 0}, 2, {}}}) {
        SCOPED_TRACE(c.name);
        asked.clear();
        auto panel = Load();
        ASSERT_TRUE(panel);
        panel->Init(c.start);
        EXPECT_EQ(Field(*panel), std::to_string(c.start));
        for (int32_t code : c.codes) panel->OnFunction(code);
        EXPECT_EQ(panel->numberValue, c.value);
        EXPECT_EQ(Field(*panel), std::to_string(c.value));
        EXPECT_EQ(asked, c.asked);
        // Load overwrites host, so the panel of this case must go first, or nothing would be left
        // to destroy it by.
        engine::DestroyImmediate(Ref<engine::Object>(host));
        host = nullptr;
    }
}

TEST_F(QuantityPanelTest, ATypedNumberIsOfferedAndWhatDoesNotReadKeepsTheOldOne) {
    struct Case {
        const char* name;
        std::string text;
        int32_t value;
        std::vector<int32_t> asked;
    };
    // The panel starts at 2, so a 2 in the value column means the old number was kept. "12" reads
    // as a number and is offered but refused, while "99999999999" is above 2147483647 and never
    // reaches the opener.
    for (const auto& c :
         {Case{"accepted", "4", 4, {4}}, Case{"refused by the opener", "12", 2, {12}},
          Case{"cleared: 0 without asking", "", 0, {}}, Case{"not a number", "3a", 2, {}},
          Case{"beyond 32 bits", "99999999999", 2, {}}, Case{"a sign alone", "-", 2, {}}}) {
        SCOPED_TRACE(c.name);
        asked.clear();
        auto panel = Load();
        ASSERT_TRUE(panel);
        panel->Init(2);
        Type(*panel, c.text);
        EXPECT_EQ(panel->numberValue, c.value);
        // The field is written back as well: after "3a" the player sees "2" again, and after
        // clearing it "0".
        EXPECT_EQ(Field(*panel), std::to_string(c.value));
        EXPECT_EQ(asked, c.asked);
        engine::DestroyImmediate(Ref<engine::Object>(host));
        host = nullptr;
    }
}

TEST_F(QuantityPanelTest, BuyingCallsTheOpenerAndThePanelIsGoneAfterItsTween) {
    auto panel = Load();
    ASSERT_TRUE(panel);
    panel->Init(3);
    panel->OnFunction(4);
    EXPECT_EQ(bought, 3);
    EXPECT_TRUE(host);  // still closing
    ::qx::testing::StepSeconds(0.5);
    EXPECT_FALSE(host);
    // Without callbacks nothing changes and buy does not close.
    panel = Load();
    ASSERT_TRUE(panel);
    panel->AddCallBack = nullptr;
    panel->BuyCallBack = nullptr;
    panel->InputCallBack = nullptr;
    panel->Init(2);
    panel->OnFunction(1);
    panel->OnFunction(4);
    // With no input callback to accept it, the typed 4 is dropped and the field returns to 2.
    Type(*panel, "4");
    ::qx::testing::StepSeconds(0.5);
    // The same wait that removed the first panel has passed, so a close started by the buy press
    // would show here.
    ASSERT_TRUE(host);
    EXPECT_EQ(panel->numberValue, 2);
    EXPECT_EQ(Field(*panel), "2");
}

}  // namespace
}  // namespace qx::features::shop::test
