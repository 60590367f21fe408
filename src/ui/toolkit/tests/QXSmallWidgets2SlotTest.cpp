// An equipment slot showing its item in a pooled item cell from the content template.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "data/ConstDict.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/QXSmallWidgets.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "ui/toolkit/tests/ItemCellTestSupport.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
namespace msg = com::tolvo::messages;

// Serves the item cell when released.
class CellLoader final : public IQXL {
  public:
    std::shared_ptr<const engine::Template> cell;
    std::vector<std::function<void()>> held;
    int requests = 0;

    // Counts the request but answers nothing yet: the returned reference is empty and the callback
    // waits in held. The parent is kept as a Ref until Release instantiates the cell under it. The
    // stored closure uses this, so it must run while the loader is alive.
    Ref<engine::Object> Load(const std::type_info&, int32_t, QXLResType, engine::Vector3,
                             engine::Quaternion, engine::Transform* parent, Ref<engine::Object>,
                             OnLoaded onLoaded, int32_t, bool, bool) override {
        ++requests;
        Ref<engine::Transform> under(parent);
        held.push_back([this, under, onLoaded] {
            auto go = cell->Instantiate(under.Get());
            InvokeGuarded(onLoaded, Ref<engine::Object>(go), false);
        });
        return {};
    }
    // Moves the list out before running it, so a callback that calls Load again adds to the
    // emptied held list without disturbing the loop. Such a request then waits for the next
    // Release.
    void Release() {
        auto due = std::move(held);
        held.clear();
        for (auto& d : due) d();
    }
};

std::shared_ptr<msg::QX8_ResourceResponse> Resource(int32_t num) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>();
    r->set_Num(num);
    return r;
}

struct SlotFixture : ::testing::Test {
    testing::StateFakes state;
    std::shared_ptr<CellLoader> loader = std::make_shared<CellLoader>();
    Ref<GameObject> root;
    Ref<GameObject> holder;
    Ref<SlotUIItem> slot;

    // Component types are registered before the cell template is parsed, and the loader is
    // installed before the slot exists. The slot is added last, when the table already has
    // elements 1 and 2. Element 2 is the holder under which the tests expect the cell.
    void SetUp() override {
        RegisterUIComponents();
        auto constants = itemtest::Constants();
        // A list of its own for the package mode, so the test sees which mode the cell is in.
        constants->get_I32LDicts()->insert_or_assign(
            100104, std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{5}));
        toolkittest::UseConstants(constants);
        QXServices::Instance().Regist<IConstData>(ConstDict::InstancePtr());
        loader->cell =
            engine::Template::Parse(itemtest::ContentTemplate(ItemData6::TemplateId), "100010000");
        QXLoader::Loader() = loader;
        root = GameObject::Create("slot");
        auto table = root->AddComponent<QXRefData>();
        toolkittest::AddElement(*table, *root, 1);
        holder = toolkittest::AddElement(*table, *root, 2);
        slot = root->AddComponent<SlotUIItem>();
    }
    // The loader and the constants service are process-wide, so they are cleared here to keep them
    // from reaching the next test.
    void TearDown() override {
        QXLoader::Loader().reset();
        QXServices::Instance().Regist<IConstData>(nullptr);
    }
};

TEST_F(SlotFixture, TheFirstItemMakesOnePackageCellAndLaterItemsRebindIt) {
    auto first = Resource(11);
    slot->ShowItem(first);
    EXPECT_FALSE(slot->Item());
    loader->Release();
    auto cell = slot->Item();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->transform().parent().Get(), &holder->transform());
    EXPECT_EQ(cell->Response(), first);
    // The fixture's list for this mode holds only 5, so 5 is hidden while 16 still shows. Another
    // mode's list would give a different pair of answers.
    EXPECT_FALSE(cell->IsVisiable(5)) << "package mode";
    EXPECT_TRUE(cell->IsVisiable(16)) << "not the normal mode";
    auto second = Resource(12);
    slot->ShowItem(second);
    EXPECT_EQ(loader->requests, 1);
    EXPECT_EQ(slot->Item(), cell);
    EXPECT_EQ(cell->Response(), second);
}

// Both calls come before any cell exists, so the slot has to remember the newest item and bind it
// on arrival. Cells are counted after one frame, so a surplus one only has to be gone by then.
TEST_F(SlotFixture, ItemsAskedForBeforeTheCellArrivesLeaveOneCellWithTheLatest) {
    auto latest = Resource(13);
    slot->ShowItem(Resource(12));
    slot->ShowItem(latest);
    loader->Release();
    engine::Loop::Step(0.02f);
    ASSERT_TRUE(slot->Item());
    EXPECT_EQ(slot->Item()->Response(), latest);
    int cells = 0;
    // Only direct children that carry ItemData6 count, so other objects under the holder do not
    // matter.
    for (int i = 0; i < holder->transform().childCount(); ++i)
        cells += holder->transform().GetChild(i)->gameObject().GetComponent<ItemData6>() ? 1 : 0;
    EXPECT_EQ(cells, 1);
}

}  // namespace
}  // namespace qx
