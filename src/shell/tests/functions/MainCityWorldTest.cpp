// The HUD's parts that reach beyond the city screen: the help row of the world map's city
// component, the mini chat and the change effects of its attribute counters. The HUD is the
// content's template, with its own counters and effect template, and a mini-chat host and the
// help-row marker added, as a HUD that carries them would have.
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/ComponentTypes.h"
#include "shell/mainui/MainUIChat.h"
#include "shell/tests/functions/MainCityFixture.h"
#include "ui/toolkit/QXUIBackgroundCounters.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "webdisplay/ViewModel.h"

namespace qx::shell::functiontest {
namespace {

using engine::GameObject;
using engine::Ref;
using mainui::IMainUIChat;
using mainui::QXMapType;

class RecordingChat final : public IMainUIChat {
  public:
    int channelInits = 0, clears = 0;
    std::vector<std::pair<engine::Transform*, engine::Transform*>> created;
    void InitChannelData() override { ++channelInits; }
    void CreateMiniChat(Ref<engine::Transform> root, Ref<engine::Transform> box) override {
        created.emplace_back(root.Get(), box.Get());
    }
    void ClearMiniChat() override { ++clears; }
    void PushMiniChatParent(Ref<engine::Transform>) override {}
    void PopMiniChatParent() override {}
};

// The world map's multi-city component as the dungeon city screen sets it.
class CityComponent final : public QXRefBehaviour {};

// The content's HUD with the parts the tests need added to its element table.
std::string HudTemplate() {
    auto hud = nlohmann::json::parse(uitest::ContentTemplate(IMainUIView::TemplateId));
    for (auto& c : hud["components"]) {
        if (c["type"] != "QXRefData") continue;
        auto& e = c["fields"]["elements"];
        e.push_back({{"id", QXMainUI::kWorldHelpMarker}, {"elementType", 1}, {"intVal", 1}});
        e.push_back(
            {{"id", QXMainUI::kMiniChat}, {"elementType", 200}, {"uObj", {{"$ref", "chat"}}}});
    }
    hud["children"].push_back(nlohmann::json::parse(R"({"name": "MiniChat", "id": "chat",
        "children": [{"name": "ChatBox"}]})"));
    return hud.dump();
}

class MainCityWorldTest : public MainCityFixture {
  protected:
    std::shared_ptr<RecordingChat> chat = std::make_shared<RecordingChat>();

    void SetUp() override {
        MainCityFixture::SetUp();
        loader->Add(IMainUIView::TemplateId, HudTemplate());
        QXServices::Instance().Regist<IMainUIChat>(chat);
        engine::ComponentTypes::RegisterOnce<CityComponent>("TestCityComponent");
    }
    static void MapType(QXMapType type) {
        GameEventManager::Instance().Dispatch(
            GameEventConst::CHANGE_RETURN_ICON,
            std::make_shared<InputEventParam>(std::vector<std::any>{type}), nullptr, true);
    }
    static void AddHelp(int32_t functionId) {
        Route(125, Push(1, {}, Entry(functionId, QXMainUI::kHelp)));
    }
    // Element 1 holds the help buttons, element 33 anchors the row beside the other buttons.
    Ref<CityComponent> MakeCity() {
        auto tpl = engine::Template::Parse(R"({"name": "City", "components": [
            {"type": "QXRefData", "fields": {"elements": [
                {"id": 1, "elementType": 200, "uObj": {"$ref": "help"}},
                {"id": 33, "elementType": 200, "uObj": {"$ref": "anchor"}}]}},
            {"type": "TestCityComponent"}],
            "children": [{"name": "Help", "id": "help"},
                         {"name": "Row", "children": [
                             {"name": "Anchor", "id": "anchor", "position": [300, 40, 0]}]}]})",
                                           "city");
        city_ = tpl->Instantiate(nullptr);
        return city_->GetComponent<CityComponent>();
    }
    void TearDown() override {
        if (city_) engine::DestroyImmediate(Ref<engine::Object>(city_.Get()));
        QXServices::Instance().Regist<IMainUIChat>(nullptr);
        MainCityFixture::TearDown();
    }
    Ref<GameObject> city_;
};

TEST_F(MainCityWorldTest, OnTheWorldMapHelpButtonsLineUpLeftOfTheCityComponentsAnchor) {
    auto hud = EnterShown();
    ASSERT_TRUE(hud);
    MapType(QXMapType::World);
    AddHelp(QXMainUI::AIDBUILDBUTTONID);
    auto aid = hud->HelpButton(QXMainUI::AIDBUILDBUTTONID);
    ASSERT_TRUE(aid);
    auto* column = hud->RefData()->GetEngineElementTransform(QXMainUI::kHelpTable).Get();
    // No city component yet: the button stays in the HUD's column.
    Seconds(0.4f);
    EXPECT_TRUE(aid->transform().IsChildOf(*column));

    auto city = MakeCity();
    hud->SetMultipleCityComponent(city);
    AddHelp(QXMainUI::DESTROYDISASTERBUTTONID);
    auto destroy = hud->HelpButton(QXMainUI::DESTROYDISASTERBUTTONID);
    ASSERT_TRUE(destroy);
    // Added on the world map with a city: first under the component's element 1.
    EXPECT_EQ(destroy->transform().parent()->gameObject().name(), "Help");
    Seconds(0.4f);
    auto* anchor = city->RefData()->GetEngineElementTransform(33).Get();
    struct Case {
        const char* name;
        bool anchorShown;
        float aidX, destroyX;
    };
    const Case cases[] = {{"anchor shown", true, 200, 100}, {"anchor hidden", false, 300, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        anchor->gameObject().SetActive(c.anchorShown);
        Seconds(0.4f);
        for (auto* b : {aid.Get(), destroy.Get()}) {
            EXPECT_EQ(b->transform().parent(), anchor->parent());
            EXPECT_EQ(b->transform().localPosition().y, 40);
        }
        EXPECT_EQ(aid->transform().localPosition().x, c.aidX);
        EXPECT_EQ(destroy->transform().localPosition().x, c.destroyX);
    }
    // A hidden city component holds the row where it is.
    aid->transform().set_localPosition({7, 7, 0});
    city->gameObject().SetActive(false);
    Seconds(0.4f);
    EXPECT_EQ(aid->transform().localPosition(), engine::Vector3(7, 7, 0));
}

TEST_F(MainCityWorldTest, TheChatGetsItsChannelsAndTheMiniChatLivesWithTheHud) {
    auto hud = EnterShown();
    ASSERT_TRUE(hud);
    Frames(2);  // the HUD's first shown frame
    EXPECT_EQ(chat->channelInits, 1);
    auto host = hud->RefData()->GetEngineElementTransform(QXMainUI::kMiniChat);
    ASSERT_EQ(chat->created.size(), 1u);
    EXPECT_EQ(chat->created[0].first, host.Get());
    EXPECT_EQ(chat->created[0].second, host->GetChild(0).Get());
    EXPECT_EQ(chat->clears, 0);
    GameEventManager::Instance().Dispatch(GameEventConst::DELETE_MAINUI);
    Frames(2);
    EXPECT_EQ(chat->clears, 1);
}

TEST_F(MainCityWorldTest, EachCountersCaptionStandsApartFromItsValue) {
    auto hud = EnterShown();
    ASSERT_TRUE(hud);
    Frames(2);
    const auto shown = webdisplay::CaptureView();
    auto rectOf = [&](const GameObject& go) -> const webdisplay::ViewRect* {
        for (const auto& n : shown.nodes)
            if (n.id == go.GetInstanceID() && n.box) return &n.rect;
        return nullptr;
    };
    for (int id : QXMainUI::kEffectCounters) {
        SCOPED_TRACE(id);
        auto counter = hud->RefData()->GetEngineElement<QXPlayerAttributeItem>(id);
        ASSERT_TRUE(counter);
        const webdisplay::ViewRect *caption = nullptr, *value = nullptr;
        for (int i = 0; i < counter->transform().childCount(); ++i) {
            auto& child = counter->transform().GetChild(i)->gameObject();
            if (child.name() == "Caption") caption = rectOf(child);
            if (child.name() == "Value") value = rectOf(child);
        }
        ASSERT_TRUE(caption && value);
        // "Troops" and its count read as two words, not one.
        EXPECT_LE(caption->x1, value->x0);
    }
}

TEST_F(MainCityWorldTest, ACounterWhoseLimitChangesPlaysItsOwnCopyOfTheEffect) {
    auto hud = EnterShown();
    ASSERT_TRUE(hud);
    Frames(2);  // the HUD's first shown frame
    // Each of the content's six counters holds a copy of its own under its anchor.
    std::set<const engine::GameObject*> copies;
    for (int id : QXMainUI::kEffectCounters) {
        SCOPED_TRACE(id);
        auto c = hud->RefData()->GetEngineElement<QXPlayerAttributeItem>(id);
        ASSERT_TRUE(c);
        auto copy = hud->ChangeEffect(id);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->transform().parent(),
                  c->RefData()->GetEngineElementTransform(QXMainUI::kCounterAnchor).Get());
        copies.insert(&copy->gameObject());
    }
    EXPECT_EQ(copies.size(), std::size(QXMainUI::kEffectCounters));
    auto counter = hud->RefData()->GetEngineElement<QXPlayerAttributeItem>(200);
    ASSERT_TRUE(counter);
    auto effect = hud->ChangeEffect(200);
    ASSERT_TRUE(effect);
    auto* anchor = counter->RefData()->GetEngineElementTransform(QXMainUI::kCounterAnchor).Get();
    auto& fx = effect->gameObject();
    fx.transform().set_localScale({1, 1, 1});

    counter->attribute = 12;
    counter->maxAttribute = 13;
    // The first limit shown is no change; a later different one is.
    counter->UpdatePlayerAttribute(AttributeValue(int32_t{100}), 13, AttributeValueType::I32);
    Frames(1);
    EXPECT_FALSE(effect->mStarted);
    counter->UpdatePlayerAttribute(AttributeValue(int32_t{120}), 13, AttributeValueType::I32);
    EXPECT_TRUE(effect->mStarted);
    EXPECT_FLOAT_EQ(fx.transform().localScale().x, 1.5f) << "reset to its beginning";
    Seconds(0.4f);
    EXPECT_TRUE(effect->mFinished);
    EXPECT_FLOAT_EQ(fx.transform().localScale().x, 1);

    // Listening again replaces the copy.
    hud->ListenUpperLimit(200, QXMainUI::kCounterAnchor);
    Frames(1);
    EXPECT_FALSE(effect);
    EXPECT_EQ(anchor->childCount(), 1);
    EXPECT_TRUE(hud->ChangeEffect(200));
}

}  // namespace
}  // namespace qx::shell::functiontest
