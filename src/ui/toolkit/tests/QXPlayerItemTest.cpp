// The player card other features' layouts place: what it is given, and its profile key.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "framework/QXLoader.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/GotoFakes.h"
#include "ui/toolkit/QXPlayerItem.h"
#include "ui/toolkit/tests/QXAttributeTestSupport.h"
#include "ui/toolkit/tests/QXRoleTestSupport.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx {
namespace {

using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

// Two different ids, so that the profile key can tell the player's own card from another's.
constexpr int32_t kSelf = 77, kOther = 1234;

class QXPlayerItemTest : public gototest::GotoFixture {
  protected:
    // The base fixture goes first, then the constants and the loader are put in their static
    // slots. The card gets just the three elements its setters write to.
    void SetUp() override {
        GotoFixture::SetUp();
        auto dict = toolkittest::PlayerInfoGotoDict();
        ConstDict::Instance().data = dict;
        QXLoader::Loader() = std::make_shared<toolkittest::HeldLoader>();
        // This is the id the card's user is compared with when the profile key is pressed.
        QXUserInfo::GameUserId() = kSelf;
        card_.Sprite(QXPlayerItem::kIcon);
        card_.Label(QXPlayerItem::kName);
        card_.Label(QXPlayerItem::kFightOp);
    }
    void TearDown() override {
        QXLoader::Loader().reset();
        GotoFixture::TearDown();
    }
    // Reads the element's own active flag, whatever its parents are set to.
    bool Shown(int32_t id) { return card_.table().GetEngineElementSceneObject(id)->activeSelf(); }
    // Goes in through the base behaviour, so the way from a key to the item's handling is covered
    // too.
    void Press(int32_t key) { static_cast<QXRefBehaviour&>(card_.view())._OnFunction(key); }

    std::shared_ptr<toolkittest::HeldLoader> loader_ = std::make_shared<toolkittest::HeldLoader>();
    toolkittest::ViewUnderTest<QXPlayerItem> card_;
};

// The doubled bracket keeps a name from being read as a colour tag, and 4200 is written out in
// full. An icon of 0 and an empty name hide their elements.
TEST_F(QXPlayerItemTest, ItShowsTheIconNameAndFightPowerItIsGivenAndHidesWhatIsEmpty) {
    auto& card = card_.view();
    card.SetIconValue(1001);
    card.SetNameValue("[FF0000]Ann");
    card.SetFightOpValue(4200);
    EXPECT_TRUE(Shown(QXPlayerItem::kIcon));
    EXPECT_TRUE(Shown(QXPlayerItem::kName));
    EXPECT_EQ(Ext::GetText(card_.table(), QXPlayerItem::kName), "[[FF0000]Ann")
        << "a player's name is never markup";
    EXPECT_EQ(Ext::GetText(card_.table(), QXPlayerItem::kFightOp), "4200");
    card.SetIconValue(0);
    card.SetNameValue("");
    EXPECT_FALSE(Shown(QXPlayerItem::kIcon));
    EXPECT_FALSE(Shown(QXPlayerItem::kName));
    // The getter returns the 0 that was set, not the last icon shown.
    EXPECT_EQ(card.Icon(), 0);
}

TEST_F(QXPlayerItemTest, KeyOneOpensAnotherPlayersProfileButNotOnesOwn) {
    struct Case {
        int32_t user, key;
        size_t loads;
    };
    // Key 1 loads a screen for user 1234 but not for 77, the player's own id, and key 2 loads
    // nothing even for another player.
    for (const Case& c : {Case{kSelf, QXPlayerItem::kProfileKey, 0},
                          Case{kOther, QXPlayerItem::kProfileKey, 1}, Case{kOther, 2, 0}}) {
        // The stack is shared by the cases, so the load from one must not be counted in the next.
        stack_->loads.clear();
        card_.view().SetUserId(c.user);
        Press(c.key);
        EXPECT_EQ(stack_->loads.size(), c.loads) << c.user << " key " << c.key;
    }
}

}  // namespace
}  // namespace qx
