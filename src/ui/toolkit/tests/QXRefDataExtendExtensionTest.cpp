// Labels of an element table filled from the constant dictionary.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Exception.h"
#include "data/ConstDict.h"
#include "engine/GameObject.h"
#include "ui/framework/QXRefData.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
using X = QXRefDataExtendExtension;
namespace msg = com::tolvo::messages;

// A bare table that is not the element table component.
struct OtherTable : IQXRefData {
    const QXRefValue* FindValue(int) override { return nullptr; }
    const QXRefValue* FindValue(std::string_view) override { return nullptr; }
    void SetValue(int, QXRefValue) override {}
    void WalkValues(const std::function<bool(int, const QXRefValue&)>&) override {}
    void RemoveElement(int) override {}
    void RemoveElementWhere(const std::function<bool(const QXRefObject&)>&) override {}
};

// Element 1 carries a label and element 2 a sprite, while 7 is never added, so the tests cover a
// label, an element without one and a missing element.
class ConstTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto dict = std::make_shared<msg::ConstStringDict>("1");
        auto texts = std::make_shared<OrderedMap<int32_t, std::string>>();
        texts->insert_or_assign(10, "Gold");
        texts->insert_or_assign(11, "{0} of {1}");
        // Asks for a fourth argument, so formatting it with a single one throws.
        texts->insert_or_assign(12, "{3}");
        dict->set_StrDicts(texts);
        toolkittest::UseConstants(dict);

        root_ = GameObject::Create("view");
        table_ = root_->AddComponent<QXRefData>();
        label_ = Child(1)->AddComponent<widgets::Label>();
        label_->set_text("before");
        sprite_ = Child(2)->AddComponent<widgets::Sprite>();
    }
    // The dictionary is shared state; dropping it keeps these constants from reaching other tests.
    void TearDown() override { ConstDict::Instance().data = nullptr; }
    Ref<GameObject> Child(int id) { return toolkittest::AddElement(*table_, *root_, id); }

    Ref<GameObject> root_;
    Ref<QXRefData> table_;
    Ref<widgets::Label> label_;
    Ref<widgets::Sprite> sprite_;
};

TEST_F(ConstTextTest, AsFindsOnlyTheElementTableComponent) {
    EXPECT_EQ(X::As(*table_).Get(), table_.Get());
    OtherTable other;
    EXPECT_FALSE(X::As(other));
}

TEST_F(ConstTextTest, LabelTakesTheConstantText) {
    struct Case {
        int32_t key;
        std::string text;
    };
    // A missing constant is the empty text, which still replaces the label's.
    for (const Case& c : {Case{10, "Gold"}, Case{11, "{0} of {1}"}, Case{99, ""}}) {
        // The plain setter copies the text as it is: constant 11 shows its placeholders unfilled.
        IQXRefData& chained = X::SetConstText(*table_, 1, c.key);
        // The returned reference is the table that was passed in, which is what lets calls be
        // chained.
        EXPECT_EQ(&chained, static_cast<IQXRefData*>(table_.Get()));
        EXPECT_EQ(label_->text(), c.text) << c.key;
    }
}

TEST_F(ConstTextTest, ElementsWithoutALabelAreLeftAlone) {
    // Element 2 exists but holds a sprite, and element 7 does not exist; both must end without a
    // change or an exception.
    for (int id : {2, 7}) {
        X::SetConstText(*table_, id, 10);
        // A malformed constant format is never applied where there is no label.
        EXPECT_NO_THROW(X::SetConstTextFormat(*table_, id, 12, 1));
    }
    EXPECT_EQ(label_->text(), "before");
}

TEST_F(ConstTextTest, ConstantTextIsTheFormat) {
    // Constant 11 is "{0} of {1}", so 3 and "five" give "3 of five".
    X::SetConstTextFormat(*table_, 1, 11, 3, "five");
    EXPECT_EQ(label_->text(), "3 of five");
    EXPECT_THROW(X::SetConstTextFormat(*table_, 1, 12, 1), FormatException);
    // Formatting throws before the label is written, so the earlier text survives a bad format.
    EXPECT_EQ(label_->text(), "3 of five");
}

}  // namespace
}  // namespace qx
