// The other card layouts from their content templates: the heir icon's extra parts and bars, the
// heirs' star rows, the newer card's quality colours and defeated look, and a weapon slot cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/generals/cards/GeneralCardVariants.h"
#include "features/generals/cards/GeneralWidgets.h"
#include "features/generals/pages/GeneralEquipmentPage.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/UpdateGeneralPropertyListResponse.h"
#include "protocol/UpdateGeneralPropertyResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/QXTriggerTestSupport.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/QXItemDesc.h"
#include "ui/toolkit/item/ItemData6.h"
#include "webdisplay/ScreenCheck.h"
#include "webdisplay/ViewModel.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace qx::features::generals::test {
namespace {

// Builds the card layouts from their template ids. A test may hold several cards at once, all
// under root, and the static helpers read the drawn parts through the element table that the
// layouts share.
class GeneralCardVariantsTest : public GeneralsFixture {
  protected:
    void TearDown() override {
        // The heir icon's relevant nodes are static and would outlive the test, so a formation set
        // here would leak into the next one.
        QXGeneralChildIconItem::ClearRelevantNodes();
        GeneralsFixture::TearDown();
    }
    // T may be a base class: with QXGeneralAbstractItem the same call finds whichever card the
    // template carries. The result can be empty, so callers assert it before use.
    template <class T>
    engine::Ref<T> Make(int32_t templateId) {
        auto go = loader->templates.at(templateId)->Instantiate(&root->transform());
        auto card = go->GetComponent<T>();
        Frames(1);
        return card;
    }
    static std::vector<std::string> Stars(QXGeneralAbstractItem& card) {
        std::vector<std::string> out;
        auto row =
            card.RefData()->ProbeEngineElement<QXGeneralPoints>(QXGeneralAbstractItem::kStars);
        if (!row) return out;
        // An inactive point is listed as "-", which keeps its place in the row and tells a hidden
        // sprite from one that is drawn with some name.
        for (auto& s : row->RefData()->GetElementList<widgets::Sprite>())
            out.push_back(s->gameObject().activeSelf() ? s->spriteName() : "-");
        return out;
    }
    // Reads the element's own switch and ignores its parents; an element that is missing counts as
    // not shown.
    static bool Shown(QXGeneralAbstractItem& card, int32_t id) {
        auto w = card.RefData()->ProbeEngineElement<engine::Transform>(id);
        return w && w->gameObject().activeSelf();
    }
    static float Bar(QXGeneralAbstractItem& card, int32_t id) {
        return QXRefDataExtension::GetSliderValue(*card.RefData(), id);
    }
    // Appends attribute and value pairs to the list the fixture's general already has, in the
    // order given.
    static std::shared_ptr<msg::QX8_GeneralResponse> WithAttributes(
        int32_t id, const std::vector<std::pair<int16_t, int32_t>>& attributes) {
        auto g = General({id});
        for (auto [a, v] : attributes) g->get_AttributeList()->push_back(Attr(id, a, v));
        return g;
    }
};

TEST_F(GeneralCardVariantsTest, HeirIconsShowTheFormationsPartsAndItsBars) {
    struct Case {
        int32_t formation;
        bool shown;  // parts 100 and 101
        float troops, rage;
    };
    // 47 is the board game: the bars come from the general's own values; another formation
    // shows its listed parts only (a part that is no number is skipped), a missing row none.
    for (const Case& c :
         {Case{47, true, 0.25f, 0.5f}, Case{3, false, 0, 0}, Case{9, false, 0, 0}}) {
        SCOPED_TRACE(c.formation);
        // The nodes are static and are read when an icon is bound, so they are set before the icon
        // is made and given its general.
        QXGeneralChildIconItem::SetRelevantNodes(c.formation, nullptr);
        auto icon = Make<QXGeneralChildIconItem>(100020001);
        ASSERT_TRUE(icon);
        // Here 47 is an attribute number, not the formation of the first case. Troops are
        // attribute 47 over 4, so 250 of 1000 gives 0.25; rage is 53 over 6, so 50 of 100 gives
        // 0.5.
        icon->SetGeneral(WithAttributes(1001, {{47, 250}, {4, 1000}, {53, 50}, {6, 100}}), false);
        EXPECT_EQ(Shown(*icon, 100), c.shown);
        EXPECT_EQ(Shown(*icon, 101), c.shown);
        EXPECT_FLOAT_EQ(Bar(*icon, 100), c.troops);
        EXPECT_FLOAT_EQ(Bar(*icon, 101), c.rage);
        icon->OnPoolPush();
        EXPECT_FALSE(Shown(*icon, 100)) << "back to the pool the parts hide again";
    }
    // The loop ended with formation 9, which has no row, so the list is empty and not left over
    // from formation 47.
    EXPECT_EQ(QXGeneralChildIconItem::RelevantNodes(), (std::vector<int32_t>{}));
    // Of the parts listed for formation 3 only the numeric one, 80, remains, which is why parts
    // 100 and 101 stayed hidden for it above.
    QXGeneralChildIconItem::SetRelevantNodes(3, nullptr);
    EXPECT_EQ(QXGeneralChildIconItem::RelevantNodes(), (std::vector<int32_t>{80}));
}

TEST_F(GeneralCardVariantsTest, APushedPropertyListFeedsTheBarsItHoldsBothValuesFor) {
    namespace m = com::tolvo::messages;
    auto entry = std::make_shared<m::UpdateGeneralPropertyResponse>();
    entry->set_General_id(1001);
    auto values = std::make_shared<OrderedMap<int8_t, int32_t>>();
    // Troops without their maximum; rage with a maximum of 0.
    (*values)[47] = 300;
    (*values)[53] = 10;
    (*values)[6] = 0;
    // The map holds 47 without 4, so no troops share can be worked out, and 53 with a 6 of zero,
    // which must not be divided by.
    entry->set_AttributeMap(values);
    auto list = std::make_shared<m::UpdateGeneralPropertyListResponse>();
    list->set_GeneralList(
        std::make_shared<std::vector<std::shared_ptr<m::UpdateGeneralPropertyResponse>>>(
            std::vector<std::shared_ptr<m::UpdateGeneralPropertyResponse>>{entry}));
    // The pushed list travels with the formation and is matched to the icon's general by id, 1001
    // in both.
    QXGeneralChildIconItem::SetRelevantNodes(47, list);
    auto icon = Make<QXGeneralChildIconItem>(100020001);
    ASSERT_TRUE(icon);
    // Both bars start at 0.75, a value that no input here produces, so a bar left alone can be
    // told from one set to 0.
    QXRefDataExtension::SetSliderValue(*icon->RefData(), 100, 0.75f);
    QXRefDataExtension::SetSliderValue(*icon->RefData(), 101, 0.75f);
    // The general's own values would give 250 of 1000, or 0.25. The bar staying at 0.75 shows that
    // the pushed entry is used in their place, even where it is incomplete.
    icon->SetGeneral(WithAttributes(1001, {{47, 250}, {4, 1000}}), false);
    EXPECT_FLOAT_EQ(Bar(*icon, 100), 0.75f) << "hp without maxHp leaves the bar";
    EXPECT_FLOAT_EQ(Bar(*icon, 101), 0.f) << "a maximum of 0 empties the bar";
}

TEST_F(GeneralCardVariantsTest, HeirStarRowsLightTheCurrentGroupOverThePrevious) {
    struct Case {
        int32_t level;
        std::vector<std::string> icon, card;
    };
    // Map 100046: group 1 9100, group 2 9200. Unlit points of the first group are "0", which
    // the icon hides.
    const std::vector<Case> cases = {
        {3, {"9150", "9150", "9150", "-", "-"}, {"9150", "9150", "9150", "0", "0"}},
        {7, {"9250", "9250", "9150", "9150", "9150"}, {"9250", "9250", "9150", "9150", "9150"}},
        {10, {"9250", "9250", "9250", "9250", "9250"}, {"9250", "9250", "9250", "9250", "9250"}},
    };
    // Level 7 lights two points of group 2, and the other three show the lit sprites of the
    // finished group 1: 9250 twice, then 9150 three times. Level 3 has no group beneath it, so its
    // last two points have nothing to show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        auto icon = Make<QXGeneralChildIconItem>(100020001);
        auto half = Make<QXGeneralChildImageItem>(100030005);
        auto newer = Make<QXGeneralChildNewHalfImageItem>(100030006);
        ASSERT_TRUE(icon && half && newer);
        // The three layouts are unrelated as Ref types, so they are cast to their common base to
        // be bound in one loop.
        for (QXGeneralAbstractItem* card : {static_cast<QXGeneralAbstractItem*>(icon.Raw()),
                                            static_cast<QXGeneralAbstractItem*>(half.Raw()),
                                            static_cast<QXGeneralAbstractItem*>(newer.Raw())}) {
            // Each card gets a general of its own, with the star level set before binding, since
            // the row is drawn from the record.
            auto g = General({1001});
            g->set_Star_lvl(c.level);
            card->SetGeneral(g, false);
        }
        // The expectations differ only at level 3: the icon switches its unlit points off, while
        // the two larger cards leave the sprite on with the name "0".
        EXPECT_EQ(Stars(*icon), c.icon);
        EXPECT_EQ(Stars(*half), c.card);
        EXPECT_EQ(Stars(*newer), c.card);
    }
}

TEST_F(GeneralCardVariantsTest, TheNewerCardColoursByQualityAndGreysWhenFallen) {
    Mirror({{1001, 1}});
    auto card = Make<QXGeneralNewHalfImageItem>(100030003);
    ASSERT_TRUE(card);
    auto g = General({1001, 1});
    // Quality 3 is the key for the colours below, in dictionary 101000 for the name's outline and
    // 101002 for the frame's gradient.
    g->set_Trait(3);
    card->SetGeneral(g, false);
    auto table = card->RefData();
    auto name = table->ProbeEngineElement<widgets::Label>(2);
    auto frame = table->ProbeEngineElement<widgets::Sprite>(3);
    ASSERT_TRUE(name && frame);
    EXPECT_EQ(name->effectColor, ColorDict::GetColor(101000, 3, 1.f));
    EXPECT_EQ(frame->gradientBottom(), ColorDict::GetColor(101002, 3, 1.f));
    EXPECT_EQ(table->ProbeEngineElement<widgets::Sprite>(61)->spriteName(), "9413");
    EXPECT_FALSE(Shown(*card, 40)) << "the recruitment state is not drawn on this card";
    // The same general on the plain half-length card does show part 40, so it is the layout and
    // not the record that hides it on the newer one.
    auto plain = Make<QXGeneralHalfImageItem>(100030002);
    plain->SetGeneral(g, false);
    EXPECT_TRUE(Shown(*plain, 40));

    // The cast goes from the card's class to an interface by way of the object's real type, the
    // way a caller that knows only the interface would reach it.
    auto* state = dynamic_cast<battle::presentation::results::IQXGeneralCardState*>(card.Raw());
    ASSERT_NE(state, nullptr) << "the fight results find the look through their seam";
    // A fallen general takes the colours of quality -1 in both dictionaries.
    state->SetCardState(false);
    EXPECT_EQ(name->effectColor, ColorDict::GetColor(101000, -1, 1.f));
    EXPECT_EQ(frame->gradientBottom(), ColorDict::GetColor(101002, -1, 1.f));
    // Setting the state back to alive does not bring back the colours of quality 3; the call
    // leaves whatever is there.
    state->SetCardState(true);
    EXPECT_EQ(name->effectColor, ColorDict::GetColor(101000, -1, 1.f)) << "alive keeps the colours";
}

// A list that shrinks its icons (escort rows, pick lists) gets them drawn at its scale, frame,
// portrait, name and touch area alike, and a pooled card comes back at full size.
TEST_F(GeneralCardVariantsTest, AnIconCardIsDrawnAtTheScaleItsListGivesIt) {
    for (const int32_t templateId : {100020000, 100020001}) {
        SCOPED_TRACE(templateId);
        auto card = Make<QXGeneralAbstractItem>(templateId);
        ASSERT_TRUE(card);
        card->SetGeneral(General({8101}), false);
        // Measured before SetScale and used as the divisor, so the scale of the parents cancels
        // out and drawn gives the part's size against an unscaled card. A missing part gives 0,
        // which fails both the 0.6 and the 1 expected below.
        const float root = card->transform().lossyScale().x;
        auto drawn = [&](int32_t id) {
            auto t = card->RefData()->ProbeEngineElement<engine::Transform>(id);
            return t ? t->lossyScale().x / root : 0.f;
        };
        card->SetScale(0.6f);
        for (const int32_t id : {QXGeneralAbstractItem::kPortrait, QXGeneralAbstractItem::kName,
                                 QXGeneralAbstractItem::kFrame})
            EXPECT_FLOAT_EQ(drawn(id), 0.6f) << "element " << id;
        // The touch area is checked on the first template only.
        if (templateId == 100020000) {
            EXPECT_FLOAT_EQ(drawn(QXGeneralAbstractItem::kClickArea), 0.6f);
        }
        // The scale belongs to the list that gave it, so the reset has to undo it before another
        // list takes the card.
        card->OnPoolPush();
        EXPECT_FLOAT_EQ(drawn(QXGeneralAbstractItem::kPortrait), 1.f);
    }
}

// A card's backs (the frame, the quality backdrop) lie under its portrait as their depths say:
// under the card's own widget a lower depth does not draw first, its place in the tree does, so
// a back listed after the portrait darkened it (the other player's heirs, the newer cards).
TEST_F(GeneralCardVariantsTest, EveryHalfLengthCardDrawsItsPortraitOverItsBacks) {
    for (const int32_t templateId :
         {100030000, 100030002, 100030003, 100030004, 100030005, 100030006}) {
        SCOPED_TRACE(templateId);
        auto card = Make<QXGeneralAbstractItem>(templateId);
        ASSERT_TRUE(card);
        card->SetGeneral(General({8101}), false);
        Frames(1);
        auto portrait =
            card->RefData()->ProbeEngineElement<widgets::Widget>(QXGeneralAbstractItem::kPortrait);
        ASSERT_TRUE(portrait);
        // A capture of the whole view, not of this card alone, so nothing of an earlier card may
        // still be there.
        const auto shown = webdisplay::CaptureView();
        const auto order = webdisplay::DrawOrder(shown);
        // The size of the order stands for "not found"; the assertion after the search turns it
        // into a failure before it is used as a position.
        size_t at = order.size();
        for (size_t k = 0; k < order.size(); ++k)
            if (shown.nodes[order[k]].id == portrait->gameObject().GetInstanceID()) at = k;
        ASSERT_LT(at, order.size()) << "the portrait is drawn";
        std::vector<std::string> over;
        for (size_t k = at + 1; k < order.size(); ++k) {
            const auto& n = shown.nodes[order[k]];
            // Later in the order means drawn on top. A widget is reported when its depth puts it
            // below the portrait but it is drawn after it: with the portrait at depth 5, a
            // backdrop at 3 that comes later is listed and a badge at 7 is not. Labels are exempt.
            if (n.depth < portrait->depth() && n.kind != "Label") over.push_back(n.name);
        }
        EXPECT_EQ(over, std::vector<std::string>{}) << "backs drawn over the portrait";
        // Destroyed at once and not at the end of a frame, so the next template's capture holds
        // only its own card.
        engine::DestroyImmediate(engine::Ref<engine::Object>(&card->gameObject()));
    }
}

// Every half-length card names the two numbers of its top row: the level and the fight power
// each have a caption on their left, on their row, inside the card, and nothing of the row lies
// over anything else. A record without a fight power shows neither the number nor its caption.
TEST_F(GeneralCardVariantsTest, EveryHalfLengthCardCaptionsItsLevelAndFightPower) {
    // Captions and numbers are told apart by text alone: digits only is a number, and an empty
    // text is not.
    auto isNumber = [](const std::string& t) {
        return !t.empty() &&
               std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    for (const int32_t templateId :
         {100030000, 100030002, 100030003, 100030004, 100030005, 100030006}) {
        for (const bool withPower : {true, false}) {
            SCOPED_TRACE(std::to_string(templateId) + (withPower ? " general" : " monster"));
            auto card = Make<QXGeneralAbstractItem>(templateId);
            ASSERT_TRUE(card);
            auto record = std::make_shared<msg::QX8_GeneralResponse>();
            record->set_General_id(8101);
            record->set_Name("Little Hu");
            record->set_Level(12);
            // Left unset for the monster, which is different from setting it to 0.
            if (withPower) record->set_General_fighting_capacity_long(5200);
            card->ShowRecord(record);
            Frames(1);
            auto& table = *card->RefData();
            const int cardId = card->gameObject().GetInstanceID();
            const int level =
                table.GetEngineElementSceneObject(QXGeneralAbstractItem::kLevel)->GetInstanceID();
            const int power =
                table.GetEngineElementSceneObject(QXGeneralAbstractItem::kFightOp)->GetInstanceID();
            const auto shown = webdisplay::CaptureView();
            // Optional, because a label that is not drawn never gets a rectangle; that absence is
            // what the check on the fight power looks for.
            std::optional<webdisplay::ViewRect> frame, levelRect, powerRect;
            std::vector<webdisplay::ViewNode> labels;
            int under = -1;
            for (const auto& n : shown.nodes) {
                // The nodes come in tree order, so indentation marks the card's subtree. With the
                // card at indent 3, the nodes after it at 4 or more belong to it, and the next one
                // at 3 or less ends it. This test runs before the card is looked for, so a node
                // that closes one subtree can still open another.
                if (under >= 0 && n.indent <= under) under = -1;
                if (n.id == cardId) {
                    under = n.indent;
                    frame = n.rect;
                    continue;
                }
                // Keeps the card's labels that have both a box and a text. An empty fight power
                // label is dropped here, so powerRect stays unset for it.
                if (under < 0 || !n.box || n.kind != "Label" || n.source.empty()) continue;
                if (n.id == level) levelRect = n.rect;
                if (n.id == power) powerRect = n.rect;
                labels.push_back(n);
            }
            // The frame and the level rectangle are dereferenced below, so the test stops here if
            // either is missing.
            ASSERT_TRUE(frame && levelRect);
            EXPECT_EQ(powerRect.has_value(), withPower);
            std::vector<webdisplay::ViewRect> numbers = {*levelRect};
            if (powerRect) numbers.push_back(*powerRect);
            for (const auto& number : numbers) {
                const float mid = (number.y0 + number.y1) / 2;
                // A caption is a label with some text other than digits that ends no more than
                // half a unit past the number's left edge and whose height spans the number's
                // middle line.
                const auto caption = std::find_if(labels.begin(), labels.end(), [&](const auto& l) {
                    return !isNumber(l.source) && l.rect.x1 <= number.x0 + 0.5f &&
                           l.rect.y0 < mid && mid < l.rect.y1;
                });
                ASSERT_NE(caption, labels.end()) << "a bare number at x " << number.x0;
                EXPECT_GE(caption->rect.x0, frame->x0) << caption->source << " leaves the card";
            }
            // The row's texts and the words of the card lie clear of each other.
            for (size_t i = 0; i < labels.size(); ++i)
                for (size_t j = i + 1; j < labels.size(); ++j) {
                    const auto &a = labels[i].rect, &b = labels[j].rect;
                    // Two boxes are clear of each other when they are apart on at least one axis.
                    // Shared edges count as clear.
                    EXPECT_TRUE(a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0)
                        << labels[i].source << " over " << labels[j].source;
                }
            // The level's row holds the numbers and their captions only.
            const float row = (levelRect->y0 + levelRect->y1) / 2;
            // Counts the labels that the level's middle line passes through, whatever they say, so
            // a stray text on the row is caught even if it overlaps nothing.
            const auto onRow = std::count_if(labels.begin(), labels.end(), [&](const auto& l) {
                return l.rect.y0 < row && row < l.rect.y1;
            });
            // Each number has one caption, so the row holds four labels with a fight power and two
            // without.
            EXPECT_EQ(onRow, static_cast<long>(2 * numbers.size()));
            // The capture covers the whole view, so the card has to go before the next combination
            // is made.
            engine::DestroyImmediate(engine::Ref<engine::Object>(&card->gameObject()));
        }
    }
}

// The fight power a record carries is shown, 0 too; a record without one (a trial's monster, drawn
// as it stands) shows no bare number in its place.
TEST_F(GeneralCardVariantsTest, AHalfLengthCardShowsTheFightPowerOnlyOfARecordThatCarriesIt) {
    struct Case {
        const char* name;
        // An empty optional means the setter is never called, which keeps "no value" apart from a
        // value of 0.
        std::optional<int64_t> fight;
        bool shown;
        std::string text;
    };
    // One card serves the three cases, so the monster is drawn on a card that has just shown a
    // number.
    auto card = Make<QXGeneralAbstractItem>(100030000);
    ASSERT_TRUE(card);
    for (const Case& c : {Case{"a general's power", 5200, true, "5200"},
                          Case{"a general without power yet", 0, true, "0"},
                          Case{"a monster", std::nullopt, false, ""}}) {
        SCOPED_TRACE(c.name);
        auto record = std::make_shared<msg::QX8_GeneralResponse>();
        record->set_General_id(9001);
        record->set_Name("Bandit");
        record->set_Level(12);
        if (c.fight) record->set_General_fighting_capacity_long(*c.fight);
        // Each record starts from a reset card, as it would when taken from the pool.
        card->OnPoolPush();
        card->ShowRecord(record);
        Frames(1);
        EXPECT_EQ(Shown(*card, QXGeneralAbstractItem::kFightOp), c.shown);
        // The text is compared only when the label is on; what a hidden label still holds does not
        // matter.
        if (c.shown) {
            EXPECT_EQ(
                QXRefDataExtension::GetText(*card->RefData(), QXGeneralAbstractItem::kFightOp),
                c.text);
        }
    }
}

// A mode that leaves the fight power out (the roster's) leaves its caption out too; the level
// keeps its own.
TEST_F(GeneralCardVariantsTest, ACardWithoutItsPowerShowsNoPowerCaption) {
    struct Case {
        int32_t mode;
        bool power;
    };
    for (const Case c :
         {Case{QXGeneralCard::GeneralListMode, false}, Case{QXGeneralCard::NormalMode, true}}) {
        SCOPED_TRACE(c.mode);
        auto card = Make<QXGeneralAbstractItem>(100030000);
        ASSERT_TRUE(card);
        // The mode comes before the general, so its hidden parts are known when the card is first
        // drawn.
        card->SetMode(c.mode);
        // The record carries a fight power of 5200 in both cases, so the mode alone decides
        // whether it appears.
        card->SetGeneral(General({8101, 0, 1, 0, 5200}), false);
        Frames(1);
        auto& table = *card->RefData();
        // Unlike Shown, this follows the parents too, so a part inside a group that is switched
        // off counts as not shown.
        auto shown = [&](int32_t id) {
            auto o = table.GetEngineElementSceneObject(id);
            return o && o->activeInHierarchy();
        };
        // The number counts as drawn when its label is active and has a text; an active but empty
        // label is as good as none.
        const bool powerDrawn =
            shown(QXGeneralAbstractItem::kFightOp) &&
            !QXRefDataExtension::GetText(table, QXGeneralAbstractItem::kFightOp).empty();
        EXPECT_EQ(powerDrawn, c.power);
        EXPECT_EQ(shown(QXGeneralHalfImageItem::kFightMark), c.power);
        EXPECT_TRUE(shown(QXGeneralAbstractItem::kLevel));
        engine::DestroyImmediate(engine::Ref<engine::Object>(&card->gameObject()));
    }
}

// The newer cards' quality star stands beside their second name instead of on its letters.
TEST_F(GeneralCardVariantsTest, TheNewerCardsQualityStarLeavesTheirSecondNameReadable) {
    for (const int32_t templateId : {100030003, 100030006}) {
        SCOPED_TRACE(templateId);
        auto card = Make<QXGeneralAbstractItem>(templateId);
        ASSERT_TRUE(card);
        auto general = General({8101});
        general->set_Name("Aldric");
        // The star depends on the quality, so one is set before binding.
        general->set_Trait(3);
        card->SetGeneral(general, false);
        Frames(1);
        auto& table = *card->RefData();
        auto name = table.ProbeEngineElement<widgets::Label>(QXGeneralAbstractItem::kName2);
        auto star =
            table.ProbeEngineElement<widgets::Sprite>(QXGeneralNewHalfImageItem::kNewQuality);
        ASSERT_TRUE(name && star);
        // An empty name or a hidden star would overlap nothing and let the check below pass
        // without testing anything, so both are ruled out first.
        ASSERT_FALSE(name->processedText().empty());
        ASSERT_TRUE(star->gameObject().activeInHierarchy());
        // The star's rectangle is in its own space and has to be turned into a world box before it
        // can be compared with the text's.
        auto [lo, hi] = star->LocalRect();
        EXPECT_FALSE(layouttest::TextBox(*name).Overlaps(layouttest::WorldBox(*star, lo, hi)))
            << name->processedText();
        engine::DestroyImmediate(engine::Ref<engine::Object>(&card->gameObject()));
    }
}

// A card drawn from a record reads the troops its caller gives it through the card seam against
// the record's most, instead of none of its most.
TEST_F(GeneralCardVariantsTest, ACardFromARecordShowsTheTroopsItsCallerGives) {
    auto card = Make<QXGeneralAbstractItem>(100030003);
    ASSERT_TRUE(card);
    auto record = std::make_shared<msg::QX8_GeneralResponse>();
    record->set_General_id(9001);
    record->set_Name("Vanguard");
    // The record's most troops, as a server writes them: in the attribute's 64-bit value.
    auto most = std::make_shared<msg::UpdateGeneralAttributeResponse>(
        9001, static_cast<int16_t>(::qx::GeneralAttribute::maxHp));
    // Only the 64-bit value is set, so a card that read the narrower one would not find the 4000.
    most->set_Attribute_value_long(4000);
    record->set_AttributeList(
        std::make_shared<std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>>(
            std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>{most}));
    card->ShowRecord(record);
    Frames(1);
    // The troops are given through the QXGeneralCard reference, as by a caller that knows nothing
    // of the layout, and after ShowRecord, so the record's own state does not overwrite them.
    QXGeneralCard& seam = *card;
    seam.SetHp(2500);
    const std::string troops =
        QXRefDataExtension::GetText(*card->RefData(), QXGeneralAbstractItem::kTroops);
    // Both numbers are looked for separately, so the test does not depend on the sign or colour
    // codes between them.
    EXPECT_NE(troops.find("2500"), std::string::npos) << troops;
    EXPECT_NE(troops.find("4000"), std::string::npos) << troops;
}

// The tip of an item the generals' weapons need, as a player reads it: the item's name and
// description, and under them the generals' icon cards, each with its name and what is owned
// against what the weapon needs, nothing on top of anything else.
TEST_F(GeneralCardVariantsTest, TheItemTipOfAWeaponMaterialShowsItsGeneralsReadably) {
    // The tip's templates are added to the loader before the tip is instantiated, since the lookup
    // below expects 60010 to be there.
    for (int32_t id : {60010, 100010000}) loader->Add(id, uitest::ContentTemplate(id));
    auto go = loader->templates.at(60010)->Instantiate(&root->transform());
    auto tip = go->GetComponent<ItemGeneralDescription>();
    ASSERT_TRUE(tip);
    auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
    detail->set_ItemId(20103);
    detail->set_GoodsName("Iron ore");
    detail->set_Description("Ore for the forge, smelted into the spears of the guard.");
    detail->set_IconID(20103);
    // The item's own text is filled in first and the generals are added under it.
    tip->Init(detail);
    auto needing = std::make_shared<std::vector<WeaponCostItem>>();
    for (int32_t general : {1001, 1002}) needing->push_back({General({general}), 20, 30});
    tip->ShowGenerals(needing);
    Frames(6);

    std::vector<std::string> names;
    // All the card places are visited, not just the first two. Two generals must leave the other
    // places inactive, so the exact list of names also proves that no spare card is showing.
    for (int i = 0; i < ItemGeneralDescription::kCardCount; ++i) {
        auto card =
            tip->RefData()->GetEngineElementSceneObject(ItemGeneralDescription::kFirstCard + i);
        ASSERT_TRUE(card);
        if (card->activeInHierarchy())
            names.push_back(QXRefDataExtension::GetText(*card->GetComponent<QXRefData>(),
                                                        QXGeneralAbstractItem::kName));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"G1001", "G1002"}));
    webdisplay::CheckOptions options;
    options.screen = "60010";
    std::vector<std::string> faults;
    // Of all the faults the screen check can report, only those that make the tip unreadable count
    // here: covered or overlapping texts and parts cut off by a clip or the stage.
    for (const auto& f : webdisplay::CheckScreen(webdisplay::CaptureView(), options))
        if (f.kind == "label over label" || f.kind == "covered" || f.kind == "outside its clip" ||
            f.kind == "outside the stage")
            faults.push_back(f.Line());
    EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST_F(GeneralCardVariantsTest, AnIconCardShowsItsGeneralThroughTheIconLoadersAtlasCopy) {
    // No atlas holds a general's id as a sprite name: the portrait is the loader's copy.
    auto holder = engine::GameObject::Create("general-icon-8101");
    auto atlas = holder->AddComponent<widgets::Atlas>();
    // The copy is stored under its kind and icon number before any card is bound, so the card
    // finds it at once. Kind 0 is the square icon and kind 1, used further down, the circular one.
    QXGeneralIconLoader::SaveUIAtlas(QXGeneralIconLoader::GetUIAtlasId(0), 8101, atlas);
    auto card = Make<QXGeneralIconItem>(100020000);
    ASSERT_TRUE(card);
    auto g = General({8101});
    // The icon number is what links the record to the stored copy; it is set apart from the
    // general's id.
    g->set_Icon(8101);
    card->SetGeneral(g, false);
    auto portrait = card->RefData()->ProbeEngineElement<widgets::Sprite>(1);
    ASSERT_TRUE(portrait);
    EXPECT_EQ(portrait->atlas(), atlas);
    // Each copy holds its picture under one fixed sprite name, so the atlas and not the name tells
    // one general from another.
    EXPECT_EQ(portrait->spriteName(), QXGeneralIconLoader::GENERAL_ICON_SPRITE_NAME);

    // A circular icon (the template's mask type) shows the circular copy, not the square one.
    auto roundHolder = engine::GameObject::Create("general-round-icon-8101");
    auto round = roundHolder->AddComponent<widgets::Atlas>();
    QXGeneralIconLoader::SaveUIAtlas(QXGeneralIconLoader::GetUIAtlasId(1), 8101, round);
    auto circle = Make<QXGeneralIconItem>(100020000);
    ASSERT_TRUE(circle);
    // Set before binding, because the mask type decides which of the two copies is asked for. Both
    // exist for 8101, so a wrong choice would show up as the wrong atlas.
    circle->maskType = QXGeneralIconItem::Circle;
    circle->SetGeneral(g, false);
    EXPECT_EQ(circle->RefData()->ProbeEngineElement<widgets::Sprite>(1)->atlas(), round);

    auto uncached = Make<QXGeneralIconItem>(100020000);
    auto h = General({8102});
    // No copy was stored for 8102, so this card has no portrait to show and its sprite should be
    // listed as unshown.
    h->set_Icon(8102);
    uncached->SetGeneral(h, false);
    auto missing = uncached->RefData()->ProbeEngineElement<widgets::Sprite>(1);
    EXPECT_NE(missing->spriteName(), "8102") << "never a sprite name no atlas has";
    const auto unshown = QXGeneralIconLoader::UnshownIcons();
    EXPECT_NE(std::find(unshown.begin(), unshown.end(), missing->gameObject().GetInstanceID()),
              unshown.end())
        << "the screen check hears of the icon the loader could not have";
    // The loader's copies are static, so they are let go here to keep 8101 from being found by a
    // later test.
    QXGeneralIconLoader::Release();
}

TEST_F(GeneralCardVariantsTest, AWeaponSlotCellFollowsItsSlotAndOutlivesItsGeneral) {
    auto host = Make<QXGeneralIconItem>(100020000);
    ASSERT_TRUE(host);
    // The cell is added to an icon card's object and so works on that card's element table, where
    // label 2 serves as its mark.
    auto cell = host->gameObject().AddComponent<QXGeneralInventoryItem>();
    auto general = std::make_shared<QXGeneralItem>();
    // A plain reference into the general, valid only until the reset further down; after that just
    // the cell is asked.
    auto& slot = *general->Weapons()[1];
    cell->SetItem(general, 1);
    EXPECT_EQ(cell->Item(), &slot);
    auto mark = [&] { return host->RefData()->ProbeEngineElement<widgets::Label>(2)->alpha(); };
    slot.SetState(GeneralWeaponItemState::EnoughNum);
    EXPECT_FLOAT_EQ(mark(), 1.f) << "without a weapon record the cell is left as it was";
    slot.SetData(std::make_shared<com::tolvo::messages::WeaponDetailResponse>());
    // Going through Wear first takes the mark to 0, so the 1 that follows has to be written.
    // Without this step the label's starting alpha of 1 would already satisfy it.
    slot.SetState(GeneralWeaponItemState::Wear);
    EXPECT_FLOAT_EQ(mark(), 0.f);
    slot.SetState(GeneralWeaponItemState::EnoughNum);
    EXPECT_FLOAT_EQ(mark(), 1.f) << "a slot that can be made is marked";
    // The test holds the only owner apart from what the cell might keep, so an empty Item
    // afterwards shows that the cell does not keep the general alive and does not return a
    // dangling slot.
    general.reset();
    EXPECT_EQ(cell->Item(), nullptr) << "a general gone takes its slot with it";
    cell->SetItem(nullptr, 0);
}

TEST_F(GeneralCardVariantsTest, AMiniSlotShowsItsWeaponsIconAndMarksAWearableOne) {
    auto host = engine::GameObject::Create("MiniSlot");
    auto icon = engine::GameObject::Create("Icon");
    icon->AddComponent<widgets::Sprite>();
    icon->transform().SetParent(&host->transform(), false);
    auto mark = engine::GameObject::Create("Mark");
    mark->AddComponent<widgets::Sprite>();
    mark->transform().SetParent(&host->transform(), false);
    // The icon and mark are entered in the host's element table before the component is added, and
    // the component reaches them by these ids.
    qx::test::AddElement(host, QX8GeneralInventoryMiniItem::kIcon, icon);
    qx::test::AddElement(host, QX8GeneralInventoryMiniItem::kMark, mark);
    auto mini = host->AddComponent<QX8GeneralInventoryMiniItem>();
    auto general = std::make_shared<QXGeneralItem>();
    auto& slot = *general->Weapons()[0];
    mini->SetItem(general, 0);
    auto markAlpha = [&] { return mark->GetComponent<widgets::Sprite>()->alpha(); };
    auto iconName = [&] { return icon->GetComponent<widgets::Sprite>()->spriteName(); };
    // Remembered so that the check without a record compares with the untouched sprite and not
    // with an assumed name.
    const std::string before = iconName();
    slot.SetState(GeneralWeaponItemState::EnoughNum);
    EXPECT_EQ(iconName(), before) << "no weapon record: nothing drawn";
    auto detail = std::make_shared<com::tolvo::messages::WeaponDetailResponse>();
    detail->set_IconID(70012);
    // From here on the slot has a record, and its icon number becomes the sprite's name in every
    // state below.
    slot.SetData(detail);
    using WS = GeneralWeaponItemState;
    // The mark belongs to EnoughNum alone. It comes first, so the states after it have to clear a
    // mark that is already showing.
    const std::vector<std::pair<WS, float>> cases = {
        {WS::EnoughNum, 1.f}, {WS::LessNum, 0.f}, {WS::Wear, 0.f}, {WS::LimitLevel, 0.f}};
    for (const auto& [state, alpha] : cases) {
        SCOPED_TRACE(static_cast<int>(state));
        slot.SetState(state);
        EXPECT_EQ(iconName(), "70012");
        EXPECT_FLOAT_EQ(markAlpha(), alpha);
    }
    // The cell lets go of its slot before its object is destroyed. The host was created on its own
    // and not under root, so the test has to destroy it itself.
    mini->SetItem(nullptr, 0);
    engine::Destroy(engine::Ref<engine::Object>(host));
}

}  // namespace
}  // namespace qx::features::generals::test
