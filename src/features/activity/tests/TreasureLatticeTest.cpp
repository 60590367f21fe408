// The treasure ring's lattices on a board of our own: the cell each one holds, the tiny icon laid
// on the lattice, and the prize picture a stop puts into the lattice's tween.
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "features/activity/hall/TreasureView.h"
#include "features/activity/tests/ActivityFixture.h"
#include "protocol/LatticeItemResponse.h"
#include "protocol/MainItemResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_TreasureResponse.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Sprite.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;

// The three ids differ so that a sprite name tells which field it came from: 7201 is the plain
// prize's icon, 5001 the soul's icon and the key its atlas is saved under, 7301 the soul's second
// icon.
constexpr int32_t kPlainIcon = 7201, kSoulIcon = 5001, kSoulTiny = 7301;

// Carries no item detail, so there is no second icon to lay over the lattice that gets it.
std::shared_ptr<msg::QX8_ResourceResponse> Plain() {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(1);
    r->set_Resource("Gold");
    r->set_Num(10);
    r->set_Icon(kPlainIcon);
    return r;
}

// A general's soul: its cell names general 90001 and carries a tiny icon.
std::shared_ptr<msg::QX8_ResourceResponse> Soul() {
    auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
    detail->set_InstanceID(1);
    detail->set_ItemId(1);
    detail->set_GoodsName("Soul");
    detail->set_Trait(1);
    detail->set_Type(1);
    detail->set_IconID(kSoulIcon);
    detail->set_IconID2(kSoulTiny);
    detail->set_SingleGoodsType(8);
    detail->set_Price(0);
    detail->set_RequiredLevel(1);
    detail->set_Description("A general's soul");
    auto r = std::make_shared<msg::QX8_ResourceResponse>(2);
    r->set_Resource("Soul");
    r->set_Num(1);
    r->set_Icon(kSoulIcon);
    r->set_ItemDetail(detail);
    return r;
}

// Puts `first` on lattice 1 and `second` on lattice 2. The main prize is left unset, so a test
// that needs one adds it to the returned value before routing it.
msg::QX8_TreasureResponse Board(std::shared_ptr<msg::QX8_ResourceResponse> first,
                                std::shared_ptr<msg::QX8_ResourceResponse> second) {
    msg::QX8_TreasureResponse board(TreasureView::kBoard);
    auto lattices = std::make_shared<std::vector<std::shared_ptr<msg::LatticeItemResponse>>>();
    int32_t id = 1;
    for (const auto& r : {first, second}) {
        auto l = std::make_shared<msg::LatticeItemResponse>();
        l->set_GridId(id++);
        l->set_Response(r);
        lattices->push_back(l);
    }
    board.set_LatticeItemList(lattices);
    return board;
}

class TreasureLatticeTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override {
        return {TreasureView::SceneId, ItemData6::TemplateId};
    }
    // The icon loader is reached through static calls and so is shared between tests; what a test
    // saves in it has to be let go before the next one runs.
    void TearDown() override {
        QXGeneralIconLoader::Release();
        ActivityFixture::TearDown();
    }
    Ref<TreasureView> view;
    // Opens the view first and routes the board after, so that the view is there to take it; three
    // frames let the binding run. The view comes back through the member because ASSERT_TRUE needs
    // a function that returns void.
    void OpenWith(const msg::QX8_TreasureResponse& board) {
        view = Open<TreasureView>(TreasureView::SceneId);
        ASSERT_TRUE(view);
        FeatureScreenFixture::Route(devserver::ActivityWorld::kTreasureResponse, board);
        Frames(3);
    }
    // The prize picture is taken as a sprite under the lattice's first tween group. A lattice
    // without such a group gives a null Ref, which the caller asserts on before it reads the
    // sprite.
    static Ref<widgets::Sprite> PrizeSprite(TreasurePointItem& lattice) {
        auto groups = lattice.gameObject().GetComponentsInChildren<nTweenGroup>(true);
        return groups.empty()
                   ? Ref<widgets::Sprite>()
                   : groups.front()->gameObject().GetComponentInChildren<widgets::Sprite>(true);
    }
};

TEST_F(TreasureLatticeTest, EachLatticeHoldsItsSquareCellAndLaysTheTinyIconOverItself) {
    OpenWith(Board(Plain(), Soul()));
    struct Case {
        int32_t lattice;
        bool tiny;
    } cases[] = {{1, false}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lattice);
        auto lattice = view->Lattice(c.lattice);
        ASSERT_TRUE(lattice);
        ASSERT_EQ(lattice->cells.size(), 1u);
        auto& cell = *lattice->cells[0];
        EXPECT_EQ(cell.IsCircleIcon, 0);
        // Hidden on the first bind already, as the cell arrives from its pool.
        for (int32_t part : TreasurePointItem::kHiddenParts)
            EXPECT_FALSE(cell.IsVisiable(part)) << "part " << part;
        ASSERT_EQ(static_cast<bool>(lattice->tinyIcon), c.tiny);
        if (!c.tiny) continue;
        // The copy hangs on the lattice and not on the cell, at scale 1, so the cell's own scale
        // has no part in its size.
        EXPECT_EQ(lattice->tinyIcon->transform().parent(), &lattice->transform());
        const auto scale = lattice->tinyIcon->transform().localScale();
        EXPECT_FLOAT_EQ(scale.x, 1.f);
        EXPECT_FLOAT_EQ(scale.y, 1.f);
        auto sprite = lattice->tinyIcon->GetComponent<widgets::Sprite>();
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->spriteName(), std::to_string(kSoulTiny));
    }
    // A later board replaces the copy rather than adding another.
    FeatureScreenFixture::Route(devserver::ActivityWorld::kTreasureResponse,
                                Board(Plain(), Soul()));
    Frames(3);
    auto lattice = view->Lattice(2);
    int copies = 0;
    for (int k = 0; k < lattice->transform().childCount(); ++k)
        copies += lattice->transform().GetChild(k)->gameObject().name() == "TinyIcon";
    // Both boards put the soul on lattice 2, so it has been bound twice; a copy left over from the
    // first bind would make this 2.
    EXPECT_EQ(copies, 1);
}

// A general's or figure's cell only holds the prize's data; a plain item, which has no picture of
// its own on the card, shows through its cell.
TEST_F(TreasureLatticeTest, TheMainPrizesCellOnlyHoldsItsDataUnlessItIsTheCardsPicture) {
    struct Case {
        std::shared_ptr<msg::QX8_ResourceResponse> prize;
        float scale;
    } cases[] = {{Soul(), 0.f}, {Plain(), ThemeTreasureItem::kItemCellScale}};
    for (const auto& c : cases) {
        auto board = Board(Plain(), Soul());
        auto main = std::make_shared<msg::MainItemResponse>();
        main->set_Response(c.prize);
        main->set_MaxNum(10);
        main->set_HaveNum(3);
        board.set_MainItem(main);
        OpenWith(board);
        auto prize = view->MainPrize();
        ASSERT_TRUE(prize);
        ASSERT_EQ(prize->cells.size(), 1u);
        EXPECT_FLOAT_EQ(prize->cells[0]->Scale(), c.scale);
        for (int32_t part : ThemeTreasureItem::kCellHiddenParts)
            EXPECT_FALSE(prize->cells[0]->IsVisiable(part)) << "part " << part;
        // Each pass opens a view of its own and overwrites the member, so the old one is closed
        // and given five frames before the next OpenWith.
        view->OnClose();
        Frames(5);
    }
}

TEST_F(TreasureLatticeTest, AStopPutsThePrizesPictureIntoTheLatticesTween) {
    auto portraits = engine::GameObject::Create("Portraits")->AddComponent<widgets::Atlas>();
    // Saved under the soul's icon id before any board arrives, so that the general's icon can be
    // found when the stop shows the soul.
    QXGeneralIconLoader::SaveUIAtlas(QXGeneralIconLoader::GetUIAtlasId(0), kSoulIcon, portraits);
    OpenWith(Board(Plain(), Soul()));
    auto plain = view->Lattice(1);
    ASSERT_TRUE(plain);
    auto sprite = PrizeSprite(*plain);
    ASSERT_TRUE(sprite);
    // Read before the first animation, while the sprite still has the atlas it came with; the last
    // step compares against it.
    const auto ownAtlas = sprite->ownAtlas();
    plain->ShowPrizesAnimation();
    EXPECT_EQ(sprite->spriteName(), std::to_string(kPlainIcon));
    EXPECT_EQ(sprite->depth(), TreasurePointItem::kPrizeDepth);
    // A general's item shows the general's icon, and the lattice's next plain prize gets the
    // sprite's own atlas back.
    plain->Init(Board(Soul(), Plain()).get_LatticeItemList()->front());
    Frames(3);
    plain->ShowPrizesAnimation();
    EXPECT_EQ(sprite->ownAtlas(), portraits);
    EXPECT_EQ(sprite->spriteName(), QXGeneralIconLoader::GENERAL_ICON_SPRITE_NAME);
    // Init goes straight to the lattice, past the view. The sprite now holds the portraits atlas,
    // so going back to 7201 takes both the old atlas and the new name.
    plain->Init(Board(Plain(), Soul()).get_LatticeItemList()->front());
    Frames(3);
    plain->ShowPrizesAnimation();
    EXPECT_EQ(sprite->ownAtlas(), ownAtlas);
    EXPECT_EQ(sprite->spriteName(), std::to_string(kPlainIcon));
}

}  // namespace
}  // namespace qx::features::activity::test
