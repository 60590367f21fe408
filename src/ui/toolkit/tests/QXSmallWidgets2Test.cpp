// The cooldown line, delayed renderers, size followers, texture loaders, timed effect objects,
// sprite-item effects and the signal and trigger helpers, driven by engine frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CDTimeManager.h"
#include "data/ConstDict.h"
#include "engine/Assets.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Loop.h"
#include "engine/Messages.h"
#include "engine/ParticleSystem.h"
#include "engine/Transform.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "network/ResponseParseHelper.h"
#include "testing/LogCapture.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/QXSmallWidgets.h"
#include "ui/toolkit/QXSmallWidgets2.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
namespace msg = com::tolvo::messages;
using Texts = OrderedMap<int32_t, std::string>;

// Runs one engine frame. The tests below count time as the sum of the deltas passed here, not as
// real time.
void Frame(float delta = 0.02f) { engine::Loop::Step(delta); }

Ref<GameObject> Child(const Ref<GameObject>& parent, const std::string& name) {
    auto go = GameObject::Create(name);
    go->transform().SetParent(&parent->transform(), false);
    return go;
}

// A loader that answers at once: textures for image kinds, copies of a small effect template
// for particles; it keeps what it was asked.
class InstantLoader final : public IQXL {
  public:
    struct Request {
        int32_t id;
        QXLResType type;
        int32_t priority;
        bool firstPool;
        // Kept as a bare address for identity checks only; it does not keep the user object alive.
        engine::Object* user;
    };
    std::vector<Request> requests;
    std::vector<Ref<GameObject>> effects;
    // When set, Load still records the request but calls back with an empty object and true as the
    // failure flag.
    bool fail = false;

    // The callback runs inside Load, before the caller gets the empty return value. A caller
    // therefore cannot count on having stored anything from the return when its callback starts,
    // and the tests need no frame between asking and checking.
    Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType resType, engine::Vector3,
                             engine::Quaternion, engine::Transform*, Ref<engine::Object> user,
                             OnLoaded onLoaded, int32_t priority, bool firstPool, bool) override {
        requests.push_back({id, resType, priority, firstPool, user.Get()});
        if (fail) {
            InvokeGuarded(onLoaded, Ref<engine::Object>{}, true);
            return {};
        }
        if (resType == QXLResType::TemplateUIParticle) {
            auto fx = GameObject::Create("fx" + std::to_string(id));
            // A position away from zero, so that the sprite-item test can tell a reset to the
            // origin from an effect that was simply left alone.
            fx->transform().set_localPosition({5, 6, 7});
            effects.push_back(fx);
            InvokeGuarded(onLoaded, Ref<engine::Object>(fx), false);
            return {};
        }
        auto texture = engine::Texture2D::Create(4, 4);
        texture->set_name("image" + std::to_string(id));
        InvokeGuarded(onLoaded, Ref<engine::Object>(texture), false);
        return {};
    }
};

struct LoaderFixture : ::testing::Test {
    std::shared_ptr<InstantLoader> loader = std::make_shared<InstantLoader>();
    // The loader is a process-wide slot: it is filled before each test body and emptied
    // afterwards, so a later test cannot reach this fixture's loader by accident.
    void SetUp() override { QXLoader::Loader() = loader; }
    void TearDown() override { QXLoader::Loader().reset(); }
};

// ---- cooldown line

CDTimeResponsePtr Cooldown(int32_t id, int32_t seconds, bool canUse, int8_t color = 1) {
    // Builds one record. The description is the same in each record, so a label reading "ready"
    // shows that the description was chosen over the time.
    auto r = std::make_shared<msg::CDTimeResponse>();
    r->set_Id(id);
    r->set_CdTime(seconds);
    r->set_IsCanUse(canUse);
    r->set_Desc("ready");
    r->set_Color(color);
    return r;
}

struct CDTimeFixture : ::testing::Test {
    Ref<GameObject> root;
    Ref<widgets::Label> label;
    Ref<QXCDTimeItem> item;

    void SetUp() override {
        auto dict = std::make_shared<msg::ConstStringDict>("1");
        auto texts = std::make_shared<Texts>();
        texts->insert_or_assign(7003, "{0} days");  // the day text
        dict->set_StrDicts(texts);
        auto maps = std::make_shared<OrderedMap<int32_t, std::shared_ptr<Texts>>>();
        auto colours = std::make_shared<Texts>();
        // Colours are looked up by the record's colour number: 1 gives red, which Cooldown uses by
        // default, and 2 gives green.
        colours->insert_or_assign(1, "FF0000");
        colours->insert_or_assign(2, "00FF00");
        maps->insert_or_assign(QXCDTimeItem::ColorDictId, colours);
        dict->set_StrDDicts(maps);
        toolkittest::UseConstants(dict);
        QXServices::Instance().Regist<IConstData>(ConstDict::InstancePtr());
        root = GameObject::Create("cooldown");
        auto table = root->AddComponent<QXRefData>();
        label = toolkittest::AddElement(*table, *root, 1)->AddComponent<widgets::Label>();
        item = root->AddComponent<QXCDTimeItem>();
    }
    void TearDown() override { ConstDict::Instance().data = nullptr; }
};

TEST_F(CDTimeFixture, TheLineShowsTheTimeLeftOrTheDescription) {
    struct Case {
        int32_t seconds;
        bool canUse;
        std::string text;
        bool useable;
    };
    // The time is split into hours, minutes and seconds: 3725 is 1 * 3600 + 2 * 60 + 5, so
    // "01:02:05". Below an hour the hour part is dropped, as with 65. 86399 is the last second
    // before a full day, and 90000 holds one whole day of 86400, so only "1 days" is shown. The
    // line is useable when no time is left or when the record allows it, as the row with 65
    // seconds shows.
    const Case cases[] = {
        {0, false, "ready", true},         {3725, false, "01:02:05", false},
        {65, true, "01:05", true},         {9, false, "00:09", false},
        {86399, false, "23:59:59", false}, {90000, false, "1 days", false},
    };
    for (const Case& c : cases) {
        item->SetQXThriftData(Cooldown(4, c.seconds, c.canUse));
        EXPECT_EQ(label->text(), c.text) << c.seconds;
        EXPECT_EQ(item->IsUseable(), c.useable) << c.seconds;
    }
    // The rows all use colour 1, so the label ends up red whatever text it shows.
    EXPECT_EQ(label->color(), engine::Color(1, 0, 0, 1));
}

TEST_F(CDTimeFixture, WithoutARecordItIsUseable) { EXPECT_TRUE(item->IsUseable()); }

// The line is bound to id 7 and shows 100 seconds as "01:40". A record for id 8 must leave it
// alone, while a new one for id 7 replaces the bound record itself, along with text and colour.
TEST_F(CDTimeFixture, StoreUpdatesOfItsIdRebindItUntilItIsDestroyed) {
    auto& store = CDTimeManager::Instance();
    item->SetQXThriftData(Cooldown(7, 100, false));
    store.Add(Cooldown(8, 50, false));
    EXPECT_EQ(label->text(), "01:40") << "another id";
    auto fresh = Cooldown(7, 30, false, 2);
    store.Add(fresh);
    EXPECT_EQ(item->QXThriftData(), fresh);
    EXPECT_EQ(label->text(), "00:30");
    EXPECT_EQ(label->color(), engine::Color(0, 1, 0, 1));
    // Destroyed at once and not at the end of a frame, because the next Add comes with no frame in
    // between and must already find the line unsubscribed.
    engine::DestroyImmediate(Ref<engine::Object>(root.Get()));
    // A destroyed line is no longer told (the sanitizer sees a call into a freed line).
    store.Add(Cooldown(7, 10, false));
    SUCCEED();
}

// ---- delayed renderer

TEST(RenderDelayActive, TheRendererComesOnAfterTheGivenFrameEnds) {
    struct Case {
        int32_t frames;
        // One less than frames: with frames at 2 the renderer is off after the first step and on
        // after the second.
        int offBefore;  // frames still off
    };
    for (const Case c : {Case{2, 1}, Case{3, 2}}) {
        auto go = GameObject::Create("fx");
        // The object stays inactive while the fields are filled in, so the delay component starts
        // only at SetActive(true), with its renderer and frame count in place.
        go->SetActive(false);
        auto renderer = go->AddComponent<engine::Renderer>();
        renderer->set_enabled(false);
        auto delay = go->AddComponent<QXRenderDelayActive>();
        delay->mRender = renderer;
        delay->frames = c.frames;
        go->SetActive(true);
        for (int i = 0; i < c.offBefore; ++i) {
            Frame();
            EXPECT_FALSE(renderer->enabled()) << c.frames << " frame " << i;
        }
        Frame();
        EXPECT_TRUE(renderer->enabled()) << c.frames;
    }
}

// ---- size follower

struct DimensionsFixture : ::testing::Test {
    // These members are initialised in the order they are declared, and each needs the ones above
    // it: the row hangs under root and the widget sits on the row. Reordering them would use
    // references that are still empty.
    Ref<GameObject> root = GameObject::Create("list");
    Ref<widgets::Table> table = root->AddComponent<widgets::Table>();
    Ref<GameObject> row = Child(root, "row");
    Ref<widgets::Widget> widget = row->AddComponent<widgets::Widget>();
    Ref<QXWidgetDimensionsChangedHelper> helper;

    void SetUp() override {
        // The table's first layout is run off and its mark cleared before the helper is added, so
        // a mark seen later comes from the change under test. The helper gets no fields by hand;
        // it has to find the widget and the table by itself.
        Frame();  // the table's own first layout
        table->repositionNow = false;
        helper = row->AddComponent<QXWidgetDimensionsChangedHelper>();
    }
};

TEST_F(DimensionsFixture, ASizeChangeMarksTheTableAndOtherChangesDoNot) {
    EXPECT_EQ(helper->widget, widget);
    EXPECT_EQ(helper->table, table);
    widget->set_color(engine::Color(1, 0, 0, 1));
    EXPECT_FALSE(table->repositionNow);
    widget->set_width(300);
    EXPECT_TRUE(table->repositionNow);
    // The frame lets the table use up the mark from the width change. Without it the height check
    // would pass on the old mark.
    Frame();
    EXPECT_FALSE(table->repositionNow);
    widget->set_height(40);
    EXPECT_TRUE(table->repositionNow);
}

// Only the helper is destroyed. The widget and table live on, so a callback left behind on the
// widget would still mark the table.
TEST_F(DimensionsFixture, ADestroyedHelperStopsListening) {
    engine::DestroyImmediate(Ref<engine::Object>(helper.Get()));
    widget->set_width(300);
    EXPECT_FALSE(table->repositionNow);
}

// ---- texture loader

TEST_F(LoaderFixture, TextureLoaderPutsTheImageOnItsTexture) {
    struct Case {
        int32_t imageId, resType;
        bool withTexture, fail;
        std::string shown;
    };
    // The first row is complete and each later row takes one thing away: the image id, the
    // resource type, the texture, or the loader's success. The first three of those stop the
    // component before it asks, while a failed load is asked for and then leaves the texture
    // empty.
    const Case cases[] = {
        {33001, 33, true, false, "image33001"},
        {0, 33, true, false, ""},
        {33001, 0, true, false, ""},
        {33001, 33, false, false, ""},
        {33001, 33, true, true, ""},
    };
    for (const Case& c : cases) {
        loader->requests.clear();
        loader->fail = c.fail;
        auto go = GameObject::Create("image");
        // Kept inactive until the fields are set, because the loader component reads them when it
        // starts. The request and its answer both happen within SetActive(true).
        go->SetActive(false);
        auto texture = go->AddComponent<widgets::Texture>();
        auto comp = go->AddComponent<TextureLoader>();
        if (c.withTexture) comp->texture = texture;
        comp->imageId = c.imageId;
        comp->resType = c.resType;
        go->SetActive(true);
        EXPECT_EQ(texture->mainTexture() ? texture->mainTexture()->name() : "", c.shown)
            << c.imageId << "/" << c.resType;
        // Failure is left out of this condition on purpose: a load that fails has still been
        // requested once.
        const bool asked = c.withTexture && c.imageId != 0 && c.resType != 0;
        ASSERT_EQ(loader->requests.size(), asked ? 1u : 0u) << c.imageId;
        if (!asked) continue;
        EXPECT_EQ(loader->requests[0].priority, 50);
        EXPECT_TRUE(loader->requests[0].firstPool);
        // The texture widget is handed over as the user of the image, not the loader component or
        // its object.
        EXPECT_EQ(loader->requests[0].user, texture.Get());
    }
}

// ---- timed effect objects

struct Receiver : engine::Behaviour {
    std::vector<int32_t> got;
    void OnLine(int32_t index) { got.push_back(index); }
};

TEST(TimedEffects, DestroyThisTimedTellsTheReceiverThenGoes) {
    // The component knows its handler only by the string in callWhenFinish, so the name has to be
    // registered before the first case runs.
    engine::Messages::Register<Receiver, int32_t>("OnLine", &Receiver::OnLine);
    auto target = GameObject::Create("target");
    auto receiver = target->AddComponent<Receiver>();
    auto silent = GameObject::Create("silent");
    // The receiver is told only if there is a target, a name is given and the target has a handler
    // for it. The other three cases each lack one of these and must pass silently.
    struct Case {
        Ref<GameObject> to;
        std::string call;
        bool told;
    };
    for (const Case& c :
         {Case{target, "OnLine", true}, Case{target, "", false},
          Case{Ref<GameObject>{}, "OnLine", false}, Case{silent, "OnLine", false}}) {
        // The receiver and the error log are shared by the cases, so both are emptied to keep one
        // case's result out of the next.
        receiver->got.clear();
        engine::Debug::ClearEntries();
        auto fx = GameObject::Create("fx");
        fx->SetActive(false);
        auto timed = fx->AddComponent<SM_destroyThisTimedC>();
        timed->destroyTime = 0.5f;
        timed->skill_wait_time = 0.2f;
        timed->eventReceiver = c.to;
        timed->callWhenFinish = c.call;
        timed->lineIndex = 4;
        fx->SetActive(true);
        // Frames of 0.03 s are placed around the two limits. Five give 0.15 s, short of the 0.2 s
        // wait; ten more give 0.45 s, past the wait but before the 0.5 s end; three more give 0.54
        // s, when the object must be gone.
        for (int i = 0; i < 5; ++i) Frame(0.03f);
        EXPECT_TRUE(receiver->got.empty()) << "not before the wait";
        for (int i = 0; i < 10; ++i) Frame(0.03f);
        EXPECT_EQ(receiver->got, c.told ? std::vector<int32_t>{4} : std::vector<int32_t>{})
            << c.call;
        EXPECT_TRUE(fx) << "still there at 0.45 s";
        for (int i = 0; i < 3; ++i) Frame(0.03f);
        // A Ref tests false once its object has been destroyed, so the local variable itself shows
        // that the effect is gone.
        EXPECT_FALSE(fx) << "gone after 0.5 s";
        EXPECT_TRUE(engine::Debug::Messages(engine::LogType::Error).empty())
            << "a receiver without the handler is fine";
    }
}

// Three systems cover the object itself, an active child and a child switched off after the start,
// so the search below the object must include inactive ones. At 0.05 s the limit of 0.1 s is not
// reached and the effect still plays; after four frames, at 0.2 s, all three are paused.
TEST(TimedEffects, StopEffectPausesEveryParticleSystemBelow) {
    auto fx = GameObject::Create("fx");
    fx->SetActive(false);
    auto own = fx->AddComponent<engine::ParticleSystem>();
    auto child = Child(fx, "spark")->AddComponent<engine::ParticleSystem>();
    auto hidden = Child(fx, "smoke");
    auto inactive = hidden->AddComponent<engine::ParticleSystem>();
    auto stop = fx->AddComponent<SM_StopEffect>();
    stop->time = 0.1f;
    fx->SetActive(true);
    hidden->SetActive(false);
    for (auto& ps : {own, child, inactive}) ps->Play(false);
    Frame(0.05f);
    EXPECT_TRUE(own->isPlaying());
    for (int i = 0; i < 3; ++i) Frame(0.05f);
    for (auto& ps : {own, child, inactive}) EXPECT_TRUE(ps->isPaused());
}

// ---- sprite-item effects

TEST_F(LoaderFixture, SpriteItemEffectsLoadUnderTheItemAndClearAway) {
    auto item = GameObject::Create("item");
    item->set_layer(5);
    item->AddComponent<QXRefData>();
    auto sprite = item->AddComponent<SpriteItem>();
    std::vector<Ref<GameObject>> finished;
    sprite->EffectLoad(801, [&](Ref<GameObject> fx) { finished.push_back(fx); });
    // This load passes no callback, so three effects arrive but only two are reported in finished.
    // The effect without a callback must still be placed under the item.
    sprite->EffectLoad(802);
    sprite->EffectLoad(803, [&](Ref<GameObject> fx) { finished.push_back(fx); });
    ASSERT_EQ(loader->requests.size(), 3u);
    for (const auto& r : loader->requests) {
        EXPECT_EQ(r.type, QXLResType::TemplateUIParticle);
        EXPECT_EQ(r.priority, 50);
        EXPECT_TRUE(r.firstPool);
    }
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(item->transform().childCount(), 3);
    // The loader hands over each effect without a parent and away from the origin. Attaching it is
    // therefore the item's job: set the parent, zero the local position and pass on the item's
    // layer, here 5.
    for (const auto& fx : loader->effects) {
        EXPECT_EQ(fx->transform().parent().Get(), &item->transform());
        EXPECT_EQ(fx->transform().localPosition(), engine::Vector3(0, 0, 0));
        EXPECT_EQ(fx->layer(), 5);
    }
    // The checks follow with no frame in between, so clearing must destroy the effects at once,
    // not just detach them or wait for the end of the frame.
    sprite->EffectClear();
    EXPECT_EQ(item->transform().childCount(), 0);
    for (const auto& fx : loader->effects) EXPECT_FALSE(fx);
}

TEST_F(LoaderFixture, AnEffectThatArrivesAfterItsItemWentIsNotLeftBehind) {
    auto item = GameObject::Create("item");
    auto sprite = item->AddComponent<SpriteItem>();
    // Hold the answer until the item is gone.
    struct Late final : IQXL {
        OnLoaded pending;
        Ref<engine::Object> Load(const std::type_info&, int32_t, QXLResType, engine::Vector3,
                                 engine::Quaternion, engine::Transform*, Ref<engine::Object>,
                                 OnLoaded onLoaded, int32_t, bool, bool) override {
            // Keeps only the latest callback, which is enough for the single request made here.
            pending = onLoaded;
            return {};
        }
    };
    auto late = std::make_shared<Late>();
    QXLoader::Loader() = late;
    sprite->EffectLoad(801);
    // The item goes while its request is still open, so the callback later runs for a component
    // that no longer exists. It must notice this and get rid of the effect it receives, since
    // nobody else holds it. The frame afterwards leaves time for a delayed destroy.
    engine::DestroyImmediate(Ref<engine::Object>(item.Get()));
    auto fx = GameObject::Create("fx");
    InvokeGuarded(late->pending, Ref<engine::Object>(fx), false);
    Frame();
    EXPECT_FALSE(fx);
}

// ---- signal helper

struct Alpha {};
struct Beta {};

// Declares two signal types through its base but has one handler, so a signal of either kind adds
// to the same counter.
struct TwoKinds : SignalReceiverOf<Alpha, Beta> {
    int calls = 0;
    void OnHandleSignal(const std::any&) override { ++calls; }
};

// Implements the receiver interface without declaring any types, so the helper finds nothing to
// subscribe.
struct Plain : ISignalReciever {
    void OnHandleSignal(const std::any&) override {}
};

TEST(QXSimpleSignalsHelper, SubscribesOncePerDeclaredTypeAndUnsubscribesAll) {
    // The hub is shared by the whole process, and the exact counts hold only if no other receiver
    // of Alpha or Beta is left in it. The receiver lives on the stack and is passed by address, so
    // it has to be removed before the test ends.
    auto& hub = QXSimpleSignals::Instance();
    TwoKinds receiver;
    QXSimpleSignalsHelper::Add(&receiver);
    EXPECT_EQ(hub.Count(typeid(Alpha)), 1u);
    EXPECT_EQ(hub.Count(typeid(Beta)), 1u);
    hub.SendValue(Alpha{});
    hub.SendValue(Beta{});
    EXPECT_EQ(receiver.calls, 2);
    QXSimpleSignalsHelper::Remove(&receiver);
    EXPECT_EQ(hub.Count(typeid(Alpha)), 0u);
    EXPECT_EQ(hub.Count(typeid(Beta)), 0u);
    hub.SendValue(Alpha{});
    EXPECT_EQ(receiver.calls, 2);
    Plain plain;
    QXSimpleSignalsHelper::Add(&plain);
    // A null receiver is accepted and ignored.
    QXSimpleSignalsHelper::Add(nullptr);
    EXPECT_EQ(hub.Count(typeid(Alpha)), 0u);
}

// ---- trigger helpers

TEST(QXUIEventTriggerExtension, WithoutAScreenFocusCallsBackAndThereIsNoScreenPoint) {
    // The button has no parent, so there is no screen above it to find. Focus must not lose the
    // callback in that case and runs it once, before returning.
    auto button = GameObject::Create("button");
    button->set_layer(31);
    auto trigger = button->AddComponent<QXUIEventTrigger>();
    EXPECT_EQ(QXUIEventTriggerExtension::GetParentScene(*trigger), nullptr);
    int called = 0;
    QXUIEventTriggerExtension::Focus(*trigger, [&] { ++called; });
    EXPECT_EQ(called, 1);
    testing::LogCapture log;
    // With no camera found, the answer is the zero vector plus a log entry. The entry is what
    // tells this apart from a real point at the origin.
    EXPECT_EQ(QXUIEventTriggerExtension::GetScreenPoint(*trigger), engine::Vector3(0, 0, 0));
    EXPECT_NE(log.All().find("Find Camera Error"), std::string::npos);
}

TEST(QXRefDataExtendExtension, GeneralSpriteIconGoesThroughTheIconLoader) {
    auto root = GameObject::Create("cell");
    auto table = root->AddComponent<QXRefData>();
    auto sprite = toolkittest::AddElement(*table, *root, 1)->AddComponent<widgets::Sprite>();
    toolkittest::AddElement(*table, *root, 2);
    auto atlas = GameObject::Create("Icons1201")->AddComponent<widgets::Atlas>();
    // Puts the atlas into the icon cache under set 0 and icon 1201, the same pair the call below
    // asks for, so it is found without a load.
    QXGeneralIconLoader::SaveUIAtlas(QXGeneralIconLoader::GetUIAtlasId(0), 1201, atlas);
    testing::LogCapture log;
    IQXRefData& same = QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, 1, 1201, 0, false);
    // The call returns the table it was given, so that calls can be chained.
    EXPECT_EQ(&same, table.Get());
    EXPECT_EQ(sprite->atlas(), atlas);
    // Element 2 holds no sprite and 3 is missing: nothing is asked.
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, 2, 1202);
    // Icon 1202 is not in the cache, so asking for it would write to the log. That gives the
    // silence after elements 2 and 3 its meaning, and the same icon on element 1 then shows that
    // the message does appear.
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, 3, 1202);
    EXPECT_TRUE(log.Texts().empty()) << log.All();
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, 1, 1202);
    EXPECT_NE(log.All().find("Not found cache generalIcon [1202]"), std::string::npos);
}

}  // namespace
}  // namespace qx
