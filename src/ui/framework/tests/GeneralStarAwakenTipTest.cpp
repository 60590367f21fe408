// The star-upgrade and awakening dialogs over templates built in code; the roster's card is a
// fake behaviour on the pooled card template that records what the dialog asks of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/QXServices.h"
#include "protocol/QX8_GeneralAdvanceInfoResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/GeneralStarTips.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/framework/tests/TipTestSupport.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx {
namespace {

using namespace tiptest;
namespace msg = com::tolvo::messages;
using Texts = OrderedMap<std::string, std::string>;

// Checks the star-upgrade, awakening and shown-general dialogs by the cards they load, the rows
// they build and the moment they animate or open. Card factories stored in the loader's templates
// create an object when a view asks for one; those that add a FakeCard also keep it in the
// fixture's `cards`, where its recorded calls can be read. Rows and stars are counted under their
// parent elements with Children() and RowTexts(). Templates, labels and factories have to be ready
// before SetData, and the upgrade's animation also needs StartAnimation and time passed with
// Seconds().
struct FakeCard final : QXGeneralCard {
    std::vector<std::string> calls;
    void SetMode(int32_t mode) override { calls.push_back("mode " + std::to_string(mode)); }
    void AddHiddenParts(const std::vector<int32_t>& parts) override {
        std::string s = "hide";
        for (int32_t p : parts) s += " " + std::to_string(p);
        calls.push_back(s);
    }
    void SetInvisiableConfig(const std::vector<int32_t>&) override { calls.push_back("config"); }
    void SetGeneralId(int32_t id, bool listen) override {
        calls.push_back("id " + std::to_string(id) + (listen ? " listen" : ""));
    }
    void SetGeneral(std::shared_ptr<msg::QX8_GeneralResponse> g, bool listen) override {
        calls.push_back("general " + std::to_string(g ? g->get_General_id() : -1) +
                        (listen ? " listen" : ""));
    }
    void SetStarLevel(int32_t level) override { calls.push_back("stars " + std::to_string(level)); }
};

// A row template with its own element table of labels 1 to `labels`.
void AddRowTemplate(TipTemplate& t, int id, int labels) {
    auto row = t.Child(id);
    auto table = row->AddComponent<QXRefData>();
    // Keys start at 1; a count of 0 leaves the table empty, which is enough for the star template.
    for (int i = 1; i <= labels; ++i) {
        auto label = GameObject::Create("Text" + std::to_string(i));
        label->transform().SetParent(&row->transform(), false);
        label->AddComponent<widgets::Label>();
        table->AddItem<GameObject>(i, Ref<engine::Transform>(&label->transform()));
    }
    // The template stays inactive, as a pattern for rows and not a row on show.
    row->SetActive(false);
}

int Children(TipTemplate& t, int id) {
    auto at = t.table->GetEngineElementTransform(id);
    // -1 marks an element that is missing from the table, so a check for 0 children fails if the
    // test forgot to create the parent.
    return at ? at->childCount() : -1;
}

// Label `label` of each row under `id`, in order.
std::vector<std::string> RowTexts(TipTemplate& t, int id, int label) {
    std::vector<std::string> texts;
    auto at = t.table->GetEngineElementTransform(id);
    // A missing parent gives an empty list, the same as a parent without rows.
    for (int i = 0; at && i < at->childCount(); ++i) {
        auto table = at->GetChild(i)->gameObject().GetComponent<QXRefData>();
        auto l = table ? table->GetEngineElement<widgets::Label>(label, false) : nullptr;
        // The placeholder keeps one entry per row, so a row without the label shows up in the
        // comparison instead of shifting the others.
        texts.push_back(l ? l->text() : "<none>");
    }
    return texts;
}

struct StarTipTest : ::testing::Test {
    std::shared_ptr<TipLoader> loader = std::make_shared<TipLoader>();
    // In order of loading; for the upgrade dialog cards[0] is the old card and cards[1] the new
    // one.
    std::vector<Ref<FakeCard>> cards;
    TipTemplate tip;

    void SetUp() override {
        QXLoader::Loader() = loader;
        // The factory runs when a view loads the card, so an empty `cards` means that no card was
        // asked for.
        loader->templates[GeneralUpStarTip::kIconCard] = [this] {
            auto go = GameObject::Create("Card");
            cards.push_back(go->AddComponent<FakeCard>());
            return go;
        };
        Constants()
            .Text(GeneralUpStarTip::kNameSuffix, ":")
            .Text(GeneralUpStarTip::kStarTitle, "Stars")
            .Text(GeneralUpStarTip::kRise, "up {0}")
            .Text(GeneralUpStarTip::kFall, "down {0}")
            .TextMap(Utils::AttributeNames, {{7, "Atk"}, {8, "Def"}, {5, "HP"}})
            .TextMap(GeneralAwakenTip::kRankNames, {{1, "Blue"}, {2, "Gold"}, {3, "Red"}})
            .Use();
    }
    void TearDown() override { QXLoader::Loader().reset(); }

    // Both records of an upgrade describe general 31; they differ in star level and figures.
    static std::shared_ptr<msg::QX8_GeneralAdvanceInfoResponse> Advance(int32_t level,
                                                                        int32_t fighting,
                                                                        double attack,
                                                                        double defense, double hp) {
        auto r = std::make_shared<msg::QX8_GeneralAdvanceInfoResponse>();
        r->set_General_id(31);
        r->set_Advance_level(level);
        r->set_Fighting(fighting);
        r->set_PhysicsAttack(attack);
        r->set_PhysicsDefense(defense);
        r->set_AddHp(hp);
        return r;
    }
    static std::shared_ptr<msg::QX8_GeneralResponse> General(int32_t id, int32_t stars) {
        auto g = std::make_shared<msg::QX8_GeneralResponse>();
        g->set_General_id(id);
        g->set_Star_lvl(stars);
        return g;
    }
    // Builds the full template and hands over both records but does not start the animation, so a
    // test can look at the state before it.
    Ref<GeneralUpStarTip> OpenUpStar() {
        for (int id : {3, 4}) tip.Label(id);
        for (int id : {1, 2, 20, 21, 22, 23}) tip.Child(id);
        // Five slots for each card: 50 to 54 for the old stars and 60 to 64 for the new.
        for (int i = 0; i < 5; ++i) tip.Child(50 + i), tip.Child(60 + i);
        // Starts transparent, so an alpha of 1 later can only come from the fade.
        tip.Widget(GeneralUpStarTip::kDone)->set_alpha(0);
        // An attribute row has four labels: the name in 1 and 4, the old value in 2 and the new
        // one in 3. The star row needs two.
        AddRowTemplate(tip, GeneralUpStarTip::kRowTemplate, 4);
        AddRowTemplate(tip, GeneralUpStarTip::kStarTemplate, 0);
        AddRowTemplate(tip, GeneralUpStarTip::kStarRowTemplate, 2);
        auto view = tip.Wake<GeneralUpStarTip>();
        auto item = std::make_shared<QXDialogItem>();
        // The old record comes first, then the new. The figures cover the three outcomes: attack
        // rises from 100 to 130.5, defense falls from 50 to 40 and HP stays at 900.
        item->extra = {Advance(3, 1200, 100, 50, 900), Advance(5, 1500, 130.5, 40, 900)};
        view->SetData(item);
        return view;
    }
};

TEST_F(StarTipTest, TheUpgradeShowsFightingAndBothCardsWithoutListening) {
    OpenUpStar();
    EXPECT_EQ(tip.Text(GeneralUpStarTip::kOldFighting), "1200");
    EXPECT_EQ(tip.Text(GeneralUpStarTip::kNewFighting), "1500");
    ASSERT_EQ(cards.size(), 2u);
    // "id 31" without " listen" shows that the card was not asked to follow later changes of the
    // general.
    const std::vector<std::string> old = {"mode 10", "hide 21 50 51 52 53 54", "id 31", "stars 3"};
    EXPECT_EQ(cards[0]->calls, old);
    EXPECT_EQ(cards[1]->calls.back(), "stars 5");
    // Ties the first loaded card to the old-card slot, so the order of `cards` can be relied on
    // above.
    EXPECT_EQ(&cards[0]->transform().parent()->gameObject(),
              tip.table->GetEngineElementSceneObject(GeneralUpStarTip::kOldCard).Get());
}

// From 3 to 5 stars: a star a step under 60 to 64, old ones under 50 to 52 only, the attribute
// rows one a step, and element 5 fading in after the fifth star.
TEST_F(StarTipTest, TheUpgradeBringsStarsAndRowsInOneAfterTheOther) {
    auto view = OpenUpStar();
    Seconds(0.5);
    EXPECT_EQ(Children(tip, 60), 0) << "nothing before StartAnimation";
    view->StartAnimation();
    // The waits add up: one new star after 0.07 s, two after 0.12 s and all five after 0.27 s,
    // which fits a step of 0.05 s. The star row is there with the first star, and the attack row
    // comes after it.
    Seconds(0.07);
    EXPECT_EQ(Children(tip, 60), 1);
    EXPECT_EQ(Children(tip, 61), 0);
    EXPECT_EQ(Children(tip, GeneralUpStarTip::kAttackRow), 0);
    EXPECT_EQ(RowTexts(tip, GeneralUpStarTip::kStarRow, 1), std::vector<std::string>{"Stars"});
    EXPECT_EQ(RowTexts(tip, GeneralUpStarTip::kStarRow, 2), std::vector<std::string>{"Stars"});
    Seconds(0.05);
    EXPECT_EQ(Children(tip, 61), 1);
    EXPECT_EQ(Children(tip, GeneralUpStarTip::kAttackRow), 1);
    EXPECT_EQ(Children(tip, GeneralUpStarTip::kDefenseRow), 0);
    Seconds(0.15);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Children(tip, 60 + i), 1) << i;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Children(tip, 50 + i), i < 3 ? 1 : 0) << i;
    // At 0.27 s the last star is in but the fade has not begun; by 0.97 s it has finished.
    EXPECT_EQ(tip.Alpha(GeneralUpStarTip::kDone), 0.0f);
    Seconds(0.7);
    EXPECT_FLOAT_EQ(tip.Alpha(GeneralUpStarTip::kDone), 1.0f);
    // Counted again after the end, so a sequence that kept adding stars would be caught.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Children(tip, 60 + i), 1) << i;

    struct Row {
        int parent;
        std::string name, from, to;
    };
    // The right-hand text holds the new value, not the difference: 50 to 40 reads "down 40". An
    // unchanged value takes the rising format, so 900 to 900 reads "up 900". A fraction is kept,
    // as in 130.5, and whole numbers show none.
    for (const auto& r : std::vector<Row>{{GeneralUpStarTip::kAttackRow, "Atk:", "100", "up 130.5"},
                                          {GeneralUpStarTip::kDefenseRow, "Def:", "50", "down 40"},
                                          {GeneralUpStarTip::kHpRow, "HP:", "900", "up 900"}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(RowTexts(tip, r.parent, 1), std::vector<std::string>{r.name});
        EXPECT_EQ(RowTexts(tip, r.parent, 4), std::vector<std::string>{r.name});
        EXPECT_EQ(RowTexts(tip, r.parent, 2), std::vector<std::string>{r.from});
        EXPECT_EQ(RowTexts(tip, r.parent, 3), std::vector<std::string>{r.to});
    }
}

TEST_F(StarTipTest, AnUpgradeWithoutBothRecordsShowsNothingAndNeverAnimates) {
    // The dash is a marker: if it is still there at the end, the view never wrote the label.
    for (int id : {3, 4}) tip.Label(id, "-");
    // Created so that Children() returns 0 and not -1, which makes the last check about stars and
    // not about a missing element.
    tip.Child(60);
    AddRowTemplate(tip, GeneralUpStarTip::kStarTemplate, 0);
    auto view = tip.Wake<GeneralUpStarTip>();
    auto item = std::make_shared<QXDialogItem>();
    // One record instead of two; the view has nothing to compare it with.
    item->extra = {Advance(3, 1, 1, 1, 1)};
    view->SetData(item);
    view->StartAnimation();
    Seconds(0.5);
    EXPECT_EQ(tip.Text(GeneralUpStarTip::kOldFighting), "-");
    EXPECT_TRUE(cards.empty());
    EXPECT_EQ(Children(tip, 60), 0);
}

// "level" gives no line, "talent" comes last; line feeds around a value are trimmed; a value
// without '+' gives a title only, so later titles pair with the next values.
TEST_F(StarTipTest, AttributeTextsSplitIntoTitlesAndValues) {
    struct Case {
        Texts texts;
        std::vector<std::string> titles, values;
    };
    // In the first case "HP+\n100\n" splits at the plus into "HP" and "100", the level entry is
    // dropped and the talent moves behind HP although it came first. In the second, "Plain" has no
    // value, so "7" ends up at index 0 beside it and not beside "Atk".
    const std::vector<Case> cases = {
        {{{"talent", "Talent+3"}, {"level", "Lv+5"}, {"hp", "HP+\n100\n"}},
         {"HP", "Talent"},
         {"100", "3"}},
        {{{"a", "Plain"}, {"b", "Atk+7"}}, {"Plain", "Atk"}, {"7"}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        const auto lines = GeneralAwakenTip::SplitLines(c.texts);
        EXPECT_EQ(lines.titles, c.titles);
        EXPECT_EQ(lines.values, c.values);
    }
}

TEST_F(StarTipTest, TheAwakeningShowsCardsRankAndOneRowPerLine) {
    struct Case {
        int32_t stars;
        std::string rank;
    };
    // 7 and 3 stars both give the name of rank 2, and 15 gives that of rank 3.
    for (const auto& c : std::vector<Case>{{7, "Rank Gold"}, {15, "Rank Red"}, {3, "Rank Gold"}}) {
        SCOPED_TRACE(c.stars);
        // `cards` belongs to the fixture; without this the second case would count four cards
        // instead of two.
        cards.clear();
        TipTemplate t;
        // The label's own starting text serves as the format, so "Rank {0}" becomes "Rank Gold".
        t.Label(GeneralAwakenTip::kRank, "Rank {0}");
        for (int id : {1, 2, 20}) t.Child(id);
        for (int i = 0; i < 5; ++i) t.Sprite(50 + i), t.Sprite(60 + i);
        AddRowTemplate(t, GeneralAwakenTip::kRowTemplate, 3);
        auto view = t.Wake<GeneralAwakenTip>();
        auto item = std::make_shared<QXDialogItem>();
        // The two maps hold the same keys in a different order and with line feeds in different
        // places. The rows must still pair 100 with 120 and 3 with 4, which works because the
        // level is dropped and the talent goes last on both sides.
        auto before = std::make_shared<Texts>(
            Texts{{"level", "Lv+5"}, {"hp", "HP+\n100"}, {"talent", "Talent+3"}});
        auto after = std::make_shared<Texts>(
            Texts{{"talent", "Talent+4"}, {"level", "Lv+6"}, {"hp", "HP+120\n"}});
        // The order is fixed: general before, general after, texts before, texts after.
        item->extra = {General(31, c.stars - 1), General(31, c.stars), before, after};
        view->SetData(item);
        EXPECT_EQ(t.Text(GeneralAwakenTip::kRank), c.rank);
        ASSERT_EQ(cards.size(), 2u);
        // Here the card gets the whole general in one call, while the upgrade passes an id and a
        // star level.
        EXPECT_EQ(cards[0]->calls, std::vector<std::string>{"general 31"});
        EXPECT_EQ(RowTexts(t, GeneralAwakenTip::kRows, 1),
                  (std::vector<std::string>{"HP", "Talent"}));
        EXPECT_EQ(RowTexts(t, GeneralAwakenTip::kRows, 2), (std::vector<std::string>{"100", "3"}));
        EXPECT_EQ(RowTexts(t, GeneralAwakenTip::kRows, 3), (std::vector<std::string>{"120", "4"}));
    }
}

// The general-information row of general 31, in the general mirror.
void AddInfos(testing::StateFakes& state) {
    // Only 31 gets a row, which leaves 32 free to stand for a general without one.
    state.generals->infos[31] = GeneralInfoItem{31, "Aldo", 7001, "A wanderer"};
}

// Serves as TipLoader does, except that every image load fails.
struct NoImages final : IQXL {
    // Has to be set before the first load, since other resource types are passed on to it.
    std::shared_ptr<TipLoader> inner;
    Ref<engine::Object> Load(const std::type_info& type, int32_t id, QXLResType resType,
                             engine::Vector3 p, engine::Quaternion r, engine::Transform* parent,
                             Ref<engine::Object> holder, OnLoaded onLoaded, int32_t prority, bool a,
                             bool b) override {
        if (resType == QXLResType::TextureRoleHalfImage) {
            // The failure is reported through the callback with a null object. The dialog waits
            // for the portrait to report, so a load that stayed silent would keep it closed.
            InvokeGuarded(onLoaded, Ref<engine::Object>{}, true);
            return {};
        }
        return inner->Load(type, id, resType, p, r, parent, holder, onLoaded, prority, a, b);
    }
};

TEST_F(StarTipTest, AFailedPortraitStillLetsTheShownGeneralOpen) {
    auto failing = std::make_shared<NoImages>();
    failing->inner = loader;
    QXLoader::Loader() = failing;
    testing::StateFakes state;
    AddInfos(state);
    // A bare object without a card behaviour; the dialog must open with it all the same.
    loader->templates[GeneralShowView::kHalfCard] = [] { return GameObject::Create("Card"); };
    tip.Child(GeneralShowView::kCard);
    tip.Texture(GeneralShowView::kPortrait);
    auto view = tip.Wake<GeneralShowView>();
    // Set before SetData, because the loads can report inside that call and the opening animation
    // is then played at once.
    view->openAnim = tip.Group(900);
    auto item = std::make_shared<QXDialogItem>();
    item->data = General(31, 2);
    view->SetData(item);
    EXPECT_TRUE(tip.Playing(900));
    EXPECT_EQ(tip.Image(GeneralShowView::kPortrait), "");
}

// The dialog opens only once both the card and the portrait (or the missing row) have reported.
TEST_F(StarTipTest, TheShownGeneralOpensOnceCardAndPortraitAreIn) {
    struct Case {
        int32_t general;
        bool card, opens;
        std::string name;
    };
    // Declared outside the loop so that the fake state outlives the template and view of each
    // case.
    testing::StateFakes state;
    AddInfos(state);
    // General 31 opens with its name; 32 has no information row, yet opens with an empty name; 31
    // without a card template stays closed, though its name is already written.
    for (const auto& c : std::vector<Case>{
             {31, true, true, "Aldo"}, {32, true, true, ""}, {31, false, false, "Aldo"}}) {
        SCOPED_TRACE(c.general);
        cards.clear();
        // Removes the factory left by the previous case, so the last case really has no card to
        // load.
        loader->templates.clear();
        if (c.card)
            loader->templates[GeneralShowView::kHalfCard] = [this] {
                auto go = GameObject::Create("Card");
                cards.push_back(go->AddComponent<FakeCard>());
                return go;
            };
        TipTemplate t;
        t.Child(GeneralShowView::kCard);
        t.Texture(GeneralShowView::kPortrait);
        for (int id : {11, 12}) t.Label(id);
        auto view = t.Wake<GeneralShowView>();
        view->openAnim = t.Group(900);
        auto item = std::make_shared<QXDialogItem>();
        item->data = General(c.general, 2);
        view->SetData(item);
        EXPECT_EQ(t.Playing(900), c.opens);
        EXPECT_EQ(t.Text(GeneralShowView::kName), c.name);
        if (c.card) {
            ASSERT_EQ(cards.size(), 1u);
            EXPECT_EQ(cards[0]->calls.back(), "general " + std::to_string(c.general));
            // The factory sets no scale, so 0.86 comes from the view.
            EXPECT_FLOAT_EQ(cards[0]->transform().localScale().x, 0.86f);
        }
    }
}

}  // namespace
}  // namespace qx
