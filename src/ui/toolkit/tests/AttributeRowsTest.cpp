// Attribute rows showing player texts: markup a player typed into a name or signature shows as
// typed and cannot colour the row.
#include <gtest/gtest.h>

#include <string>

#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/QXUIBackgroundCounters.h"
#include "ui/toolkit/tests/QXAttributeTestSupport.h"
#include "widgets/Markup.h"

namespace qx {
namespace {

using Item = QXPlayerAttributeItem;

TEST(AttributeRows, PlayerTextsShowLiterally) {
    RegisterUIComponents();
    toolkittest::Constants().Use();
    testing::StateFakes state;
    struct Case {
        std::string typed;
        std::string plain;
    };
    for (const Case& c : {Case{"[ff0000]Red[-] King", "[ff0000]Red[-] King"},
                          Case{"[url=x]link[/url]", "[url=x]link[/url]"}, Case{"Plain", "Plain"}}) {
        SCOPED_TRACE(c.typed);
        toolkittest::ViewUnderTest<Item> row;
        auto label = row.Label(Item::ValueLabel);
        com::tolvo::messages::QXPlayerAttribute record;
        record.set_AttributeId(AttributeId(PlayerAttribute::userName));
        row.view().SetConfigure(&record);
        state.player->Set(AttributeId(PlayerAttribute::userName), c.typed);
        EXPECT_EQ(widgets::StripMarkup(label->text()), c.plain);
    }
    ConstDict::Instance().data = nullptr;
}

}  // namespace
}  // namespace qx
