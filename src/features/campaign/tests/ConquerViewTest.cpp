#include <algorithm>
#include <any>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bundles/BundleFormat.h"
#include "engine/Template.h"
#include "features/campaign/conquest/QXConquerView.h"
#include "features/campaign/conquest/SatrapView.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "shell/mainui/QXMainUI.h"
#include "shell/mainui/QXMapType.h"
#include "testing/EngineSteps.h"
#include "ui/framework/BubbleNoticeTip.h"
#include "ui/framework/MainUISeams.h"
#include "ui/framework/NoticeOverlay.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/StageCover.h"
#include "ui/framework/tests/StageTouches.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"
#include "widgets/UIRoot.h"

namespace qx::features::campaign::test {
namespace {

using engine::Ref;
using P = QXConquerProgress;
using Ext = QXRefDataExtension;
constexpr int16_t kRegion = 32, kNext = 147, kOfficials = 163, kResources = 164;

class ConquerViewTest : public CampaignFixture {
  protected:
    void TearDown() override {
        if (recording_)
            GameEventManager::Instance().UnRegister(GameEventConst::CHANGE_RETURN_ICON, recorder_);
        if (overlay_) engine::DestroyImmediate(Ref<engine::Object>(overlay_.Get()));
        engine::Screen::SetResolution(1280, 720);
        Frames(1);
        CampaignFixture::TearDown();
    }
    // The HUD as the game server's entry builds it (the notice overlay, its template), shown.
    Ref<shell::mainui::QXMainUI> Hud() {
        for (int32_t id : {IMainUIView::TemplateId, shell::mainui::QXMainUI::kTracePanelTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        overlay_ = engine::Template::Parse(uitest::ContentTemplate(kOverlayTemplate), "102")
                       ->Instantiate(nullptr);
        auto overlay = overlay_->GetComponent<NoticeSceneView>();
        if (!overlay) return {};
        GameEventManager::Instance().Dispatch(GameEventConst::CREATE_MAINUI);
        ::qx::testing::StepUntil([&] { return overlay->MainUI() != nullptr; }, 20,
                                 scenetest::kFrame);
        Ref<shell::mainui::QXMainUI> hud(dynamic_cast<shell::mainui::QXMainUI*>(overlay->MainUI()));
        if (hud) hud->gameObject().SetActive(true);
        Frames(2);
        return hud;
    }
    // Opens the map on each screen shape and hands it, with its window, to `check`.
    void OnEachScreen(const std::vector<std::pair<int, int>>& shapes,
                      const std::function<void(QXConquerView&, widgets::Panel&)>& check) {
        for (const auto& [width, height] : shapes) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            engine::Screen::SetResolution(width, height);
            Frames(2);
            auto view = OpenMap();
            ASSERT_TRUE(view);
            auto map = view->RefData()->GetEngineElement<widgets::Panel>(QXConquerView::kPanel);
            ASSERT_TRUE(map);
            check(*view, *map);
            Stack().ClearAll();
            Frames(3);
        }
    }
    // Scrolls each shown marker into the window as the map does and lets the drag's release
    // settle, then hands it to `check`.
    static void ForEachMarkerInView(QXConquerView& view, widgets::Panel& map,
                                    const std::function<void(QXConquerItem&)>& check) {
        auto scroll = map.gameObject().GetComponent<widgets::ScrollView>();
        ASSERT_TRUE(scroll);
        const auto markers = view.ShownMarkers();
        EXPECT_FALSE(markers.empty());
        for (const auto& marker : markers) {
            view.MoveTo(marker->GetFocusRoot(), false, nullptr, 0);
            scroll->RestrictWithinBounds(true);
            check(*marker);
        }
    }
    static layouttest::Box BoxOf(const widgets::Widget& w) {
        const auto [lo, hi] = w.LocalRect();
        return layouttest::WorldBox(w, lo, hi);
    }
    static constexpr int32_t kOverlayTemplate = 102;
    Ref<engine::GameObject> overlay_;
    Ref<QXConquerView> OpenMap() { return Open<QXConquerView>(QXConquerView::SceneId); }
    static bool ConditionShown(QXConquerItem& m) {
        auto t = m.RefData()->GetEngineElementTransform(QXConquerItem::kCondition);
        return t && t->gameObject().activeSelf();
    }
    static std::string Condition(QXConquerItem& m) {
        return Ext::GetText(*m.RefData(), QXConquerItem::kCondition);
    }
    static bool Shown(QXConquerItem& m, int32_t id) {
        auto t = m.RefData()->GetEngineElementTransform(id);
        return t && t->gameObject().activeSelf();
    }
    static std::string ConditionOf(int32_t region) {
        return TryFormat(
            ConstDict::Instance().Get(QXConquerView::kConditionFormat),
            *ConstDict::Instance().GetStringDictValue(QXConquerView::kConditions, region));
    }
    void RecordReturnIcons() {
        recording_ = true;
        recorder_ = GameEventHandler(std::weak_ptr<const void>(token_), [this](const InputPtr& in) {
            if (in && !in->param.empty())
                if (const auto* t = std::any_cast<shell::mainui::QXMapType>(&in->param[0]))
                    icons.push_back(*t);
            return OutPtr();
        });
        GameEventManager::Instance().Register(GameEventConst::CHANGE_RETURN_ICON, recorder_);
    }
    std::vector<shell::mainui::QXMapType> icons;
    GameEventHandler recorder_;
    bool recording_ = false;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

// A region without an official shows the vacant portrait, which the content's general icons
// carry: without it the official's frame stood empty on every such marker.
TEST(ConquerItemArtTest, TheVacantOfficialsPortraitIsAmongTheGeneralIcons) {
    std::ifstream in(
        std::filesystem::path(QX_CONTENT_DIR) / "StreamingAssets" / "abs" / "qxroleicons.bytes",
        std::ios::binary);
    ASSERT_TRUE(in);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::string> names;
    for (const auto& e : bundles::ReadBundleIndex(bytes)) names.push_back(e.name);
    EXPECT_NE(
        std::find(names.begin(), names.end(), std::to_string(QXConquerItem::kPlaceholderGeneral)),
        names.end());
}

TEST_F(ConquerViewTest, TheMarkersFollowTheNextRegionOrElseThePlayersOne) {
    struct Case {
        int32_t next, region;
        std::vector<P> states;            // regions 1 to 6
        std::vector<int32_t> conditions;  // the two regions showing theirs
    };
    const std::vector<Case> cases = {
        {0, 1, {P::Current, P::Lock, P::Lock, P::Lock, P::Lock, P::Lock}, {2, 3}},
        {0, 2, {P::Unlock, P::Current, P::Lock, P::Lock, P::Lock, P::Lock}, {3, 4}},
        {4, 2, {P::Unlock, P::Unlock, P::Unlock, P::Current, P::Lock, P::Lock}, {5, 6}},
        {-1, 5, {P::Unlock, P::Unlock, P::Unlock, P::Unlock, P::Current, P::Lock}, {6, 7}},
    };
    for (const auto& c : cases) {
        Attribute(kNext, c.next);
        Attribute(kRegion, c.region);
        auto map = OpenMap();
        ASSERT_TRUE(map);
        EXPECT_EQ(map->CurrentDungeonId(), c.next > 0 ? c.next : c.region);
        for (int32_t region = 1; region <= 6; ++region) {
            auto m = map->GetConquerItem(region);
            ASSERT_TRUE(m) << region;
            EXPECT_EQ(m->State(), c.states[region - 1])
                << "case " << c.region << " region " << region;
            const auto at = std::find(c.conditions.begin(), c.conditions.end(), region);
            EXPECT_EQ(ConditionShown(*m), at != c.conditions.end()) << region;
            if (at != c.conditions.end()) {
                EXPECT_EQ(Condition(*m), ConditionOf(region));
                const int32_t index = static_cast<int32_t>(at - c.conditions.begin()) + 1;
                EXPECT_EQ(Ext::GetColor(*m->RefData(), QXConquerItem::kCondition),
                          ColorDict::GetColor(QXConquerView::kConditionColours, index));
            }
        }
        Stack().ClearAll();
        Frames(2);
    }
}

TEST_F(ConquerViewTest, EveryNamedRegionUpToTheSlotCountIsFoundAndTheRestAreNot) {
    Attribute(kNext, 0);
    Attribute(kRegion, 2);
    auto map = OpenMap();
    ASSERT_TRUE(map);
    const int32_t slots = ConstDict::Instance().GetI32(QXConquerView::kSlots, 0);
    ASSERT_GT(slots, 2);
    // The last region answers too: its official, notice and goto focus reach it.
    for (int32_t id = 1; id <= slots; ++id) {
        auto m = map->GetConquerItem(id);
        ASSERT_TRUE(m) << id;
        EXPECT_EQ(m->id, id);
    }
    EXPECT_FALSE(map->GetConquerItem(0));
    EXPECT_FALSE(map->GetConquerItem(slots + 1));
    auto current = map->GetConquerItem(-1);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->id, 2);

    // Before any official is known no marker shows an empty official's frame.
    for (int32_t id = 1; id <= slots; ++id)
        EXPECT_FALSE(Shown(*map->GetConquerItem(id), QXConquerItem::kOfficialFrame)) << id;
    MapAttribute(kOfficials, {{1, 1001}, {slots, 0}});
    MapAttribute(kResources, {{1, 2}, {2, 1}, {slots, 0}});
    auto first = map->GetConquerItem(1), last = map->GetConquerItem(slots);
    EXPECT_TRUE(Shown(*first, QXConquerItem::kOfficialFrame));
    EXPECT_TRUE(Shown(*last, QXConquerItem::kOfficialFrame));
    EXPECT_FALSE(Shown(*map->GetConquerItem(2), QXConquerItem::kOfficialFrame));
    EXPECT_TRUE(Shown(*first, QXConquerItem::kOfficial));
    EXPECT_EQ(Ext::GetSpriteName(*first->RefData(), QXConquerItem::kOfficialFrame),
              std::to_string(QXConquerItem::kFrameHeld));
    EXPECT_TRUE(Shown(*last, QXConquerItem::kOfficial));
    EXPECT_EQ(Ext::GetSpriteName(*last->RefData(), QXConquerItem::kOfficialFrame),
              std::to_string(QXConquerItem::kFrameEmpty));
    // A waiting resource shows the notice, its state 2 with the second sprite; 0 hides it.
    ASSERT_TRUE(first->Notice());
    EXPECT_TRUE(first->Notice()->gameObject().activeSelf());
    auto notice = first->Notice()->gameObject().GetComponent<IQXRefData>();
    EXPECT_EQ(Ext::GetSpriteName(*notice, 1), std::to_string(notice->GetElement<int32_t>(101)));
    auto second = map->GetConquerItem(2)->Notice()->gameObject().GetComponent<IQXRefData>();
    EXPECT_EQ(Ext::GetSpriteName(*second, 1), std::to_string(second->GetElement<int32_t>(100)));
    EXPECT_FALSE(last->Notice()->gameObject().activeSelf());
}

// Right after a restart the officials arrive before the general icons are cached again: the
// portrait is drawn once they are, not left a bare slot until the map is opened anew.
TEST_F(ConquerViewTest, AnOfficialsPortraitFollowsOnceTheGeneralIconsAreCached) {
    QXGeneralIconLoader::Release();
    Attribute(kNext, 0);
    Attribute(kRegion, 2);
    auto map = OpenMap();
    ASSERT_TRUE(map);
    MapAttribute(kOfficials, {{1, 1001}});
    auto official = map->GetConquerItem(1)->RefData()->GetEngineElement<widgets::Sprite>(
        QXConquerItem::kOfficial);
    ASSERT_TRUE(official);
    const auto unshown = [&] {
        const auto ids = QXGeneralIconLoader::UnshownIcons();
        return std::count(ids.begin(), ids.end(), official->gameObject().GetInstanceID()) > 0;
    };
    EXPECT_TRUE(unshown()) << "no icons cached yet";
    auto faces = engine::GameObject::Create("Faces")->AddComponent<widgets::Atlas>();
    QXGeneralIconLoader::SaveUIAtlas(QXGeneralIconLoader::GetUIAtlasId(1), 1001, faces);
    ::qx::testing::StepSeconds(2 * QXConquerItem::kIconRetry, scenetest::kFrame);
    EXPECT_FALSE(unshown());
    EXPECT_EQ(official->ownAtlas(), faces);
    EXPECT_EQ(official->spriteName(), QXGeneralIconLoader::GENERAL_ICON_SPRITE_NAME);
    QXGeneralIconLoader::Release();
}

// The window and its ground cover the whole stage on every screen shape, and the map scrolls each
// marker to the middle of the screen: the HUD's columns and bars stand over the map's edges, and
// a marker left under them could be neither read nor pressed.
TEST_F(ConquerViewTest, TheMapsWindowCoversTheWholeStageOnAWideScreen) {
    Attribute(kNext, 0);
    Attribute(kRegion, 2);
    OnEachScreen({{1280, 720}, {1600, 720}, {1600, 900}, {1280, 800}}, [&](QXConquerView& view,
                                                                           widgets::Panel& map) {
        EXPECT_TRUE(uitest::CoversStage(map));
        auto ground = view.RefData()->GetEngineElement<widgets::Sprite>(QXConquerView::kGround);
        ASSERT_TRUE(ground);
        const float w = widgets::UIRoot::activeWidth() / 2;
        const float h = widgets::UIRoot::activeHeight() / 2;
        const layouttest::Box stage{-w, -h, w, h};
        ForEachMarkerInView(view, map, [&](QXConquerItem& marker) {
            // After the drag's release the marker stays in the middle and the
            // ground still spans the stage.
            EXPECT_NEAR(marker.GetFocusRoot()->position().x, 0, 1) << "region " << marker.id;
            const auto spans = BoxOf(*ground);
            EXPECT_TRUE(stage.Inside(spans))
                << "region " << marker.id << ": the ground spans " << spans.Text();
        });
    });
}

// The picture a sprite name draws in the UI atlas: its look ("fill", "frame", ...) and colour.
struct UiArt {
    std::string look;
    engine::Color colour;
};
UiArt UiArtOf(const std::string& name) {
    std::ifstream in(std::string(QX_CONTENT_SOURCE_DIR) + "/art/atlases/ui.json");
    const auto atlas = nlohmann::json::parse(in, nullptr, false);
    if (atlas.is_discarded()) return {};
    for (const auto& sprite : atlas.value("sprites", nlohmann::json::array())) {
        if (sprite.value("name", "") != name) continue;
        const std::string hex = sprite.value("colour", "");
        const auto byte = [&hex](size_t at) {
            return static_cast<float>(std::stoi(hex.substr(at, 2), nullptr, 16)) / 255.f;
        };
        UiArt art{sprite.value("look", ""), {}};
        if (hex.size() >= 7 && hex[0] == '#') art.colour = engine::Color(byte(1), byte(3), byte(5));
        return art;
    }
    return {};
}

// The contrast of two colours as a reader's eye weighs it (1 to 21).
float Contrast(const engine::Color& a, const engine::Color& b) {
    const auto channel = [](float c) {
        return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    const auto light = [&](const engine::Color& c) {
        return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
    };
    const float x = light(a), y = light(b);
    return (std::max(x, y) + 0.05f) / (std::min(x, y) + 0.05f);
}

engine::Color Tinted(const engine::Color& art, const engine::Color& tint) {
    return {art.r * tint.r, art.g * tint.g, art.b * tint.b};
}

// The map is the city's ground under the HUD: beside its window the backdrop shows the same
// picture as the ground inside it, a plain fill without an edge of its own, so nothing marks where
// the window ends (a framed ground drew its edge down the middle of the stage).
TEST_F(ConquerViewTest, TheMapsWindowAndTheStageBesideItShowOneGround) {
    Attribute(kNext, 0);
    Attribute(kRegion, 3);
    ASSERT_TRUE(Hud());
    OnEachScreen(
        {{1280, 720}, {1600, 720}, {1600, 900}}, [&](QXConquerView& view, widgets::Panel& map) {
            auto ground = view.RefData()->GetEngineElement<widgets::Sprite>(QXConquerView::kGround);
            auto backdrop = view.transform().Find("Backdrop");
            ASSERT_TRUE(ground && backdrop);
            auto back = backdrop->gameObject().GetComponent<widgets::Sprite>();
            ASSERT_TRUE(back);
            EXPECT_EQ(layouttest::ShortOfScreen(view.gameObject(), "Backdrop"), "");
            EXPECT_EQ(ground->spriteName(), back->spriteName());
            EXPECT_EQ(ground->color(), back->color());
            EXPECT_EQ(UiArtOf(ground->spriteName()).look, "fill") << ground->spriteName();
            const auto window = layouttest::ClipBox(map);
            ForEachMarkerInView(view, map, [&](QXConquerItem& marker) {
                EXPECT_TRUE(window.Inside(BoxOf(*ground)))
                    << "region " << marker.id << ": the ground spans " << BoxOf(*ground).Text()
                    << ", the window " << window.Text();
            });
        });
}

// Each region's name reads on what is drawn under it, whatever the region's state colours it:
// the names are dark, and on the dark ground they could not be read.
TEST_F(ConquerViewTest, EachRegionsNameReadsOnWhatIsDrawnUnderIt) {
    Attribute(kNext, 0);
    Attribute(kRegion, 3);
    auto view = OpenMap();
    ASSERT_TRUE(view);
    std::set<P> states;
    for (const auto& marker : view->ShownMarkers()) {
        auto label = marker->RefData()->GetEngineElement<widgets::Label>(QXConquerItem::kName);
        ASSERT_TRUE(label);
        ASSERT_FALSE(label->text().empty()) << "region " << marker->id;
        states.insert(marker->State());
        const auto text = layouttest::TextBox(*label);
        // What stands right under the text: the highest sprite below the label holding its box.
        Ref<widgets::Sprite> under;
        for (const auto& sprite : marker->gameObject().GetComponentsInChildren<widgets::Sprite>()) {
            if (!sprite->gameObject().activeInHierarchy() || sprite->depth() >= label->depth() ||
                !text.Inside(BoxOf(*sprite)))
                continue;
            if (!under || sprite->depth() > under->depth()) under = sprite;
        }
        ASSERT_TRUE(under) << "region " << marker->id << ": \"" << label->text()
                           << "\" stands on the bare ground";
        const auto art = UiArtOf(under->spriteName());
        EXPECT_GE(Contrast(label->color(), Tinted(art.colour, under->color())), 4.5f)
            << "region " << marker->id << ": \"" << label->text() << "\" on "
            << under->spriteName();
    }
    EXPECT_GE(states.size(), 3u) << "conquered, current and locked regions are all in the list";
}

// The HUD's trace panel stands over the left of the stage beside the markers' row: the map's
// window starts right of it, so that no region scrolls under it, and each region brought into
// view shows whole in the window; the backdrop still covers the stage.
TEST_F(ConquerViewTest, NoRegionScrollsUnderTheHudsTracePanel) {
    Attribute(kNext, 0);
    Attribute(kRegion, 3);
    auto hud = Hud();
    ASSERT_TRUE(hud);
    auto trace =
        hud->RefData()->GetEngineElement<widgets::Widget>(shell::mainui::QXMainUI::kTraceParent);
    ASSERT_TRUE(trace);
    OnEachScreen({{1280, 720}, {1600, 720}}, [&](QXConquerView& view, widgets::Panel& map) {
        const auto window = layouttest::ClipBox(map);
        const auto place = BoxOf(*trace);
        EXPECT_GE(window.x0, place.x1)
            << "the window " << window.Text() << ", the trace panel " << place.Text();
        EXPECT_NEAR(window.x1, widgets::UIRoot::activeWidth() / 2, 0.5f);
        EXPECT_EQ(layouttest::ShortOfScreen(view.gameObject(), "Backdrop"), "");
        ForEachMarkerInView(view, map, [&](QXConquerItem& marker) {
            const auto box = BoxOf(*marker.gameObject().GetComponent<widgets::Widget>());
            EXPECT_TRUE(box.x0 >= window.x0 && box.x1 <= window.x1)
                << "region " << marker.id << " at " << box.Text() << ", the window "
                << window.Text();
        });
    });
}

// The HUD lays its columns out again as its buttons come, after the map opened: a button that
// stood beside the markers' row until then no longer narrows the window once its column has moved
// it (the captain's map was cut short of the stage's right edge by the card flip's button, which
// stood there for the first frames).
TEST_F(ConquerViewTest, TheWindowFollowsTheHudsColumnsLaidOutAfterTheMapOpened) {
    using shell::mainui::QXMainUI;
    Attribute(kNext, 0);
    Attribute(kRegion, 3);
    auto hud = Hud();
    ASSERT_TRUE(hud);
    auto column = hud->RefData()->GetEngineElement<widgets::Table>(QXMainUI::kButtonBase +
                                                                   QXMainUI::kTopRight);
    ASSERT_TRUE(column);
    const float half = widgets::UIRoot::activeWidth() / 2;
    auto view = OpenMap();
    ASSERT_TRUE(view);
    const auto row =
        BoxOf(*view->ShownMarkers().front()->gameObject().GetComponent<widgets::Widget>());
    Stack().ClearAll();
    Frames(3);

    // The button as it stands before its column took it: beside the row, at the right.
    auto late = engine::GameObject::Create("LateButton");
    late->transform().SetParent(Ref<engine::Transform>(&hud->transform()), false);
    auto sprite = late->AddComponent<widgets::Sprite>();
    sprite->set_spriteName("btn_function_bg");
    sprite->set_width(80);
    sprite->set_height(80);
    late->transform().set_position(engine::Vector3(half - 60, (row.y0 + row.y1) / 2, 0));
    view = OpenMap();
    ASSERT_TRUE(view);
    auto map = view->RefData()->GetEngineElement<widgets::Panel>(QXConquerView::kPanel);
    ASSERT_TRUE(map);
    ASSERT_LT(layouttest::ClipBox(*map).x1, half - 60) << "the button beside the row narrows it";

    late->transform().SetParent(Ref<engine::Transform>(&column->transform()), false);
    column->Reposition();
    const auto placed = BoxOf(*sprite);
    ASSERT_FALSE(placed.y0 < row.y1 && placed.y1 > row.y0)
        << "laid out, it stands clear of the row: " << placed.Text();
    EXPECT_NEAR(layouttest::ClipBox(*map).x1, half, 0.5f);
}

// A notice passing in the HUD's bubble stands right of the middle over the markers' row on a wide
// screen; the window is laid out as without it (it was closed to the left of the bubble, and the
// map opened under it showed no region at all).
TEST_F(ConquerViewTest, APassingNoticeLeavesTheWindowAsItIs) {
    Attribute(kNext, 0);
    Attribute(kRegion, 3);
    auto hud = Hud();
    ASSERT_TRUE(hud);
    auto bubble = hud->gameObject().GetComponentInChildren<BubbleNoticeTip>(true);
    ASSERT_TRUE(bubble);
    engine::Screen::SetResolution(1600, 720);
    Frames(2);
    const auto window = [&] {
        auto view = OpenMap();
        auto map = view ? view->RefData()->GetEngineElement<widgets::Panel>(QXConquerView::kPanel)
                        : Ref<widgets::Panel>{};
        const auto box = map ? layouttest::ClipBox(*map) : layouttest::Box{};
        Stack().ClearAll();
        Frames(3);
        return box;
    };
    const auto alone = window();
    bubble->gameObject().SetActive(true);
    bubble->transform().set_localScale(engine::Vector3(1, 1, 1));
    for (const auto& label : bubble->gameObject().GetComponentsInChildren<widgets::Label>())
        label->set_text("Lord Wen's army has taken Pine Pass.");
    auto back = bubble->gameObject().GetComponentInChildren<widgets::Sprite>();
    ASSERT_TRUE(back);
    const auto place = BoxOf(*back);
    ASSERT_GT(place.x0, 0) << "the bubble " << place.Text() << " stands right of the middle";
    const auto passing = window();
    EXPECT_NEAR(passing.x0, alone.x0, 0.5f) << passing.Text() << " against " << alone.Text();
    EXPECT_NEAR(passing.x1, alone.x1, 0.5f) << passing.Text() << " against " << alone.Text();
}

// As the map opens it scrolls the region in play right of its window's middle: what unlocks the
// regions in view beside it reads whole inside the window, not cut by its edge by the HUD.
TEST_F(ConquerViewTest, TheConditionsOfTheRegionsInViewReadWholeAsTheMapOpens) {
    Attribute(kNext, 0);
    Attribute(kRegion, 2);
    auto hud = Hud();
    ASSERT_TRUE(hud);
    OnEachScreen({{1280, 720}, {1600, 720}}, [&](QXConquerView& view, widgets::Panel& map) {
        ::qx::testing::StepSeconds(2, scenetest::kFrame);
        const auto window = layouttest::ClipBox(map);
        int conditions = 0;
        for (const auto& marker : view.ShownMarkers()) {
            const auto box = BoxOf(*marker->gameObject().GetComponent<widgets::Widget>());
            if (box.x0 < window.x0 || box.x1 > window.x1 || !ConditionShown(*marker)) continue;
            ++conditions;
            auto label = marker->RefData()->GetEngineElement<widgets::Label>(
                QXConquerItem::kCondition, true);
            ASSERT_TRUE(label);
            const auto text = layouttest::TextBox(*label);
            EXPECT_TRUE(text.x0 >= window.x0 && text.x1 <= window.x1)
                << "region " << marker->id << ": \"" << label->text() << "\" at " << text.Text()
                << ", the window " << window.Text();
        }
        EXPECT_GE(conditions, 1) << "the next region stands in view";
    });
}

// A window over the campaign's maps takes the touches around it on any screen shape: a press
// beside it must not reach the map's regions and the HUD under it.
TEST_F(ConquerViewTest, EveryWindowOverTheMapsTakesTheTouchesAroundIt) {
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
        engine::Screen::SetResolution(width, height);
        for (int32_t id : {68004, 68008, 68013, 68014, 68025, 68038, 69052}) {
            SCOPED_TRACE(std::to_string(id) + " at " + std::to_string(width));
            auto root = engine::Template::Parse(uitest::ContentTemplate(id), std::to_string(id))
                            ->Instantiate(nullptr);
            ASSERT_TRUE(root);
            EXPECT_TRUE(uitest::TakesTouchesAround(*root));
            engine::DestroyImmediate(Ref<engine::Object>(root));
        }
    }
    engine::Screen::SetResolution(1280, 720);
}

TEST_F(ConquerViewTest, AConqueredRegionOpensItsSatrapAndALockedOneOpensNothing) {
    Attribute(kNext, 0);
    Attribute(kRegion, 3);
    auto map = OpenMap();
    ASSERT_TRUE(map);
    feed::DropRequests();

    map->GetConquerItem(5)->OnFunction();
    Frames(4);
    EXPECT_FALSE(Stack().Contain(SatrapView::SceneId));
    EXPECT_TRUE(Requests().empty());

    map->GetConquerItem(2)->OnFunction();
    ::qx::testing::StepUntil([&] { return Stack().Contain(SatrapView::SceneId); }, 30,
                             scenetest::kFrame);
    Frames(3);
    auto satrap = Stack().Get(SatrapView::SceneId);
    ASSERT_TRUE(satrap);
    EXPECT_EQ(dynamic_cast<SatrapView*>(satrap.Get())->DungeonId(), 2);
    EXPECT_EQ(Requests(), (std::vector<Sent>{{158, SatrapView::kAskState, 2}}));
}

TEST_F(ConquerViewTest, OnTopTheMapPointsTheReturnButtonAtTheCity) {
    RecordReturnIcons();
    auto map = OpenMap();
    ASSERT_TRUE(map);
    ASSERT_FALSE(icons.empty());
    EXPECT_EQ(icons.back(), shell::mainui::QXMapType::Single);

    // Covered by the satrap screen and back on top: the map says so again.
    Attribute(kRegion, 3);
    map->GetConquerItem(1)->OnFunction();
    ::qx::testing::StepUntil([&] { return Stack().Contain(SatrapView::SceneId); }, 30,
                             scenetest::kFrame);
    icons.clear();
    Stack().Get(SatrapView::SceneId)->OnBack();
    ::qx::testing::StepUntil([&] { return !Stack().Contain(SatrapView::SceneId); }, 30,
                             scenetest::kFrame);
    Frames(3);
    ASSERT_FALSE(icons.empty());
    EXPECT_EQ(icons.back(), shell::mainui::QXMapType::Single);
}

TEST_F(ConquerViewTest, TheCaptureScreenNamesTheRegionAndItsHolder) {
    auto capture = Open<QXConquerCapatureView>(QXConquerCapatureView::SceneId,
                                               [](QXConquerCapatureView& v) { v.SetDungeonId(2); });
    ASSERT_TRUE(capture);
    auto& consts = ConstDict::Instance();
    const int32_t holder = consts.GetI32DictValue(QXConquerCapatureView::kHolders, 2, 0);
    EXPECT_EQ(capture->MutilDungeonId(), holder);
    auto name = [&](int32_t id) { return *consts.GetStringDictValue(QXConquerView::kNames, id); };
    EXPECT_EQ(Ext::GetText(*capture->RefData(), 1),
              TryFormat(consts.Get(QXConquerCapatureView::kLine1), name(2)));
    EXPECT_EQ(Ext::GetText(*capture->RefData(), 3),
              TryFormat(consts.Get(QXConquerCapatureView::kLine3), name(holder)));
    feed::DropRequests();
    capture->OnFunction(2);
    ::qx::testing::StepUntil([&] { return Stack().Contain(SatrapView::SceneId); }, 30,
                             scenetest::kFrame);
    Frames(3);
    EXPECT_EQ(Requests(), (std::vector<Sent>{{158, SatrapView::kAskState, 2}}));
}

}  // namespace
}  // namespace qx::features::campaign::test
