/*
 * Runs QXUIBackground on the content's own frame template, placed under a test UI root. Each test
 * passes a QXUIBackgroundData record to SetBackgroundData and then reads the outcome mostly
 * through the frame's element table: what is active, its text, tint or size. Player and bag
 * amounts come from fakes, and setting one updates the counters that listen to it without the
 * record being applied again. OnPoolPush undoes this binding, dropping counters, listeners and the
 * guide id. The image loader and the constants are global, so the fixture installs them before
 * each test and clears them afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "framework/QXLoader.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/QXTriggerTestSupport.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/QXUIBackground.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Widget.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Type = QXUIBackground::AttributeType;

// Silver and Gold are attribute ids, while SilverResource is a resource type, a separate set of
// numbers. The constant map built in SetUp joins them: type 2 leads to attribute 8.
constexpr int32_t Silver = 8;
constexpr int32_t Gold = 9;
constexpr int8_t SilverResource = 2;

// A file that can't be opened gives an empty string here, so the trouble shows only when the text
// is parsed.
std::string FrameTemplate() {
    std::ifstream in(std::filesystem::path(QX_CONTENT_DIR) / "templates" / "3001.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A templateId of 0 leaves the field unset, which lets the left bar pick its own counter model.
// Any other value is written to the record and names the model to use.
std::shared_ptr<msg::QXPlayerAttribute> Attribute(int32_t id, int32_t templateId = 0) {
    auto a = std::make_shared<msg::QXPlayerAttribute>();
    a->set_AttributeId(id);
    if (templateId != 0) a->set_TemplateId(templateId);
    return a;
}

// Every call makes a new record. Two calls with the same arguments are alike in content but are
// different objects, and the bag counter test relies on that difference.
std::shared_ptr<msg::QX8_ResourceResponse> BagResource(int32_t itemId, const std::string& name) {
    auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
    detail->set_ItemId(itemId);
    auto r = std::make_shared<msg::QX8_ResourceResponse>();
    r->set_Type(1);
    r->set_Resource(name);
    r->set_ItemDetail(detail);
    return r;
}

// No item detail is set, so the frame can use this record for an attribute counter but not for a
// bag counter.
std::shared_ptr<msg::QX8_ResourceResponse> CurrencyResource(int8_t type) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>();
    r->set_Type(type);
    return r;
}

// Keeps the image requests; none is answered.
struct ImageRequests : IQXL {
    struct Request {
        int32_t id;
        QXLResType type;
        int32_t prority;
    };
    std::vector<Request> requests;
    // Returns an empty ref and never calls OnLoaded. What the tests see of the background texture
    // is therefore the state while its image is still awaited.
    Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType type, engine::Vector3,
                             engine::Quaternion, engine::Transform*, Ref<engine::Object>, OnLoaded,
                             int32_t prority, bool, bool) override {
        requests.push_back({id, type, prority});
        return {};
    }
};

// The frame template of the content, standing under a UI root, with the mirrors and a constant
// map from resource type to attribute.
class FrameTest : public ::testing::Test {
  protected:
    // Components are registered before the template is instantiated, because a template names its
    // components by type and they must be known by then. A failed ASSERT here keeps the test body
    // from running, so tests can use frame_ and table_ without checking them.
    void SetUp() override {
        RegisterUIComponents();
        auto dict = std::make_shared<msg::ConstStringDict>("1");
        auto maps =
            std::make_shared<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>>();
        auto byType = std::make_shared<OrderedMap<int32_t, int32_t>>();
        byType->insert_or_assign(SilverResource, Silver);
        // The outer key selects the map and the inner one goes from resource type to attribute id,
        // here 2 to 8.
        maps->insert_or_assign(QXUIBackground::ResourceAttributeMap, byType);
        dict->set_I32DDicts(maps);
        toolkittest::UseConstants(dict);
        // Loader() gives a reference to the shared slot, so this assignment swaps the loader for
        // all code that asks for it until TearDown resets it.
        QXLoader::Loader() = loader_;
        auto go = engine::Template::Parse(FrameTemplate(), "3001")
                      ->Instantiate(&scene_.root->transform());
        // As the screen puts the frame on its own layer.
        sceneviewer::ProcessLayer(go->transform(), test::UIScene::kUI, nullptr);
        frame_ = go->GetComponent<QXUIBackground>();
        ASSERT_TRUE(frame_);
        table_ = frame_->RefData();
    }
    // Runs before the fixture's members are destroyed, so the scene and its frame go away when the
    // constants and the loader are already cleared.
    void TearDown() override {
        ConstDict::Instance().data = nullptr;
        QXLoader::Loader().reset();
    }

    // Gives a fresh record with only the scene id filled in. A test sets just the field it is
    // about, and what stays unset stands for a row without it.
    std::shared_ptr<msg::QXUIBackgroundData> Record(int32_t sceneId = 68020) {
        return std::make_shared<msg::QXUIBackgroundData>(sceneId);
    }
    // Looks at the element's own active flag, not at its parents. An id that the table doesn't
    // hold counts as not shown.
    bool Shown(int id) {
        auto go = table_->GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    }
    std::string Text(int id, IQXRefData* table = nullptr) {
        auto go = (table ? table : table_.Get())->GetEngineElementSceneObject(id);
        auto label = go ? go->GetComponent<widgets::Label>() : Ref<widgets::Label>();
        return label ? label->text() : "<none>";
    }
    // Gives -1 when there is no element or no notify component, so it can't be confused with the 0
    // that a pooled frame leaves behind.
    int32_t Guid(int id) {
        auto go = table_->GetEngineElementSceneObject(id);
        auto notify = go ? go->GetComponent<IQXGuideNotify>() : Ref<IQXGuideNotify>();
        return notify ? notify->Guid() : -1;
    }
    // Names come in child order, so a comparison checks the place of each counter as well as its
    // model.
    std::vector<std::string> RightBarChildren() {
        std::vector<std::string> names;
        auto bar = table_->GetEngineElementTransform(QXUIBackground::RightBar);
        for (int i = 0; i < bar->childCount(); ++i) names.push_back(bar->GetChild(i)->name());
        return names;
    }

    // Members are destroyed from last to first: the two refs, then the scene with its frame, and
    // only then the fakes that the counters listen to.
    std::shared_ptr<ImageRequests> loader_ = std::make_shared<ImageRequests>();
    testing::StateFakes state_;
    test::UIScene scene_;
    Ref<QXUIBackground> frame_;
    Ref<IQXRefData> table_;
};

// One frame takes all the cases in turn, so each also checks that nothing remains of the one
// before. With an image the texture is shown and tinted; with image 0 the plain background is.
TEST_F(FrameTest, BackgroundImageOrPlainTakesTheColour) {
    struct Case {
        int32_t image;
        const char* colour;
        bool textureShown;
        int tinted;  // 0: none
    };
    const Case cases[] = {
        {700, "FF0000", true, QXUIBackground::BackgroundTexture},
        {0, "00FF00", false, QXUIBackground::PlainBackground},
        // The same frame used again without a colour: the last one's tint is gone.
        {0, nullptr, false, QXUIBackground::PlainBackground},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        auto record = Record();
        record->set_BackgroundImage(c.image);
        if (c.colour) record->set_BackgroundColor(std::string(c.colour));
        frame_->SetBackgroundData(record);
        EXPECT_EQ(Shown(QXUIBackground::BackgroundTexture), c.textureShown);
        EXPECT_EQ(Shown(QXUIBackground::PlainBackground), !c.textureShown);
        if (c.image != 0) {
            ASSERT_FALSE(loader_->requests.empty());
            // The image id goes to the loader unchanged, as a UI texture with priority 50.
            EXPECT_EQ(loader_->requests.back().id, c.image);
            EXPECT_EQ(loader_->requests.back().type, QXLResType::TextureUIImage);
            EXPECT_EQ(loader_->requests.back().prority, 50);
        }
        if (c.tinted == 0) continue;
        auto widget =
            table_->GetEngineElementSceneObject(c.tinted)->GetComponent<widgets::Widget>();
        // Without a colour the widget must be white again, although the case before it made the
        // same widget green.
        const auto expected =
            c.colour ? ColorDict::GetColor(std::string_view(c.colour)) : engine::Color::white();
        EXPECT_EQ(widget->color(), expected);
    }
}

// The second record holds a title that is set but empty. It must hide the label that the first
// record has just shown.
TEST_F(FrameTest, TitleShowsOnlyWithText) {
    auto record = Record();
    record->set_Title(std::string("Barracks"));
    frame_->SetBackgroundData(record);
    EXPECT_TRUE(Shown(QXUIBackground::TitleLabel));
    EXPECT_EQ(Text(QXUIBackground::TitleLabel), "Barracks");
    record = Record();
    record->set_Title(std::string());
    frame_->SetBackgroundData(record);
    EXPECT_FALSE(Shown(QXUIBackground::TitleLabel));
}

// Exactly one of the three buttons may be active. Window support wins when the device reports both
// kinds, and the ordinary button is used when it reports neither.
TEST_F(FrameTest, BackButtonFollowsTheDeviceAndCarriesTheGuideIdUntilPooled) {
    struct Case {
        bool window, left;
        int shown;
    };
    const Case cases[] = {
        {false, false, QXUIBackground::BackButton},
        {true, false, QXUIBackground::WindowBackButton},
        {false, true, QXUIBackground::LeftBackButton},
        {true, true, QXUIBackground::WindowBackButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The device flags are set first because SetBackgroundData chooses the button while it
        // runs.
        QXDeviceInfo::SetIsSupportWindowBackButton(c.window);
        QXDeviceInfo::SetIsSupportLeftBackButton(c.left);
        frame_->SetBackgroundData(Record(68020));
        for (int id : {QXUIBackground::BackButton, QXUIBackground::LeftBackButton,
                       QXUIBackground::WindowBackButton})
            EXPECT_EQ(Shown(id), id == c.shown) << id;
        // Scene id times 10000 plus 9999: 68020 becomes 680209999. Going back to the pool sets it
        // to 0, so a pooled frame no longer answers to the guide id of its last screen.
        EXPECT_EQ(Guid(c.shown), 680209999);
        frame_->OnPoolPush();
        EXPECT_EQ(Guid(c.shown), 0);
    }
}

TEST_F(FrameTest, FrameworkRectangle) {
    struct Case {
        std::function<void(msg::QXUIRect&)> fill;
        engine::Vector3 position;
        engine::Vector3 scale;
        int width;
    };
    const Case cases[] = {
        {[](msg::QXUIRect& r) { r.set_S(500); }, {0, 0, 0}, {0.5f, 0.5f, 1}, 1200},
        {[](msg::QXUIRect& r) { r.set_X(1500); }, {1.5f, 0, 0}, {1, 1, 1}, 1200},
        {[](msg::QXUIRect& r) {
             r.set_W(300);
             r.set_Y(-250);
         },
         {0, -0.25f, 0},
         {1, 1, 1},
         300},
    };
    for (const auto& c : cases) {
        auto framework = table_->GetEngineElementSceneObject(QXUIBackground::Framework);
        // The frame is shared by the cases, so position, scale and width are put back by hand. A
        // field that a case leaves out can then be seen to keep its starting value, such as the
        // width of 1200.
        framework->transform().set_localPosition({0, 0, 0});
        framework->transform().set_localScale({1, 1, 1});
        framework->GetComponent<widgets::Widget>()->set_width(1200);
        auto record = Record();
        auto rect = std::make_shared<msg::QXUIRect>();
        c.fill(*rect);
        record->set_FrameworkInfo(rect);
        frame_->SetBackgroundData(record);
        EXPECT_TRUE(Shown(QXUIBackground::Framework));
        EXPECT_EQ(framework->transform().localPosition(), c.position);
        EXPECT_EQ(framework->transform().localScale(), c.scale);
        EXPECT_EQ(framework->GetComponent<widgets::Widget>()->width(), c.width);
    }
    // A record without a rectangle hides the element again after the cases above had it shown.
    frame_->SetBackgroundData(Record());
    EXPECT_FALSE(Shown(QXUIBackground::Framework));
}

// In the left bar the entry's template id chooses the model: Silver has none and gets the left
// counter, Gold names the attribute model and gets the one called RightCounter.
TEST_F(FrameTest, LeftBarCountersTrackTheirAttributes) {
    state_.player->Set(Silver, int64_t{1000});
    auto record = Record();
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::QXPlayerAttribute>>>();
    list->push_back(Attribute(Silver));
    list->push_back(Attribute(Gold, QXUIBackground::AttributeCounterModel));
    record->set_LeftAttributes(list);
    frame_->SetBackgroundData(record);
    EXPECT_TRUE(Shown(QXUIBackground::LeftBar));
    EXPECT_FALSE(Shown(QXUIBackground::RightBar));
    ASSERT_EQ(frame_->leftAttributes.size(), 2u);
    auto& silver = *frame_->leftAttributes[0];
    EXPECT_EQ(silver.gameObject().name(), "LeftCounter(Clone)");
    EXPECT_EQ(frame_->leftAttributes[1]->gameObject().name(), "RightCounter(Clone)");
    EXPECT_EQ(Text(1, silver.RefData().Get()), "1000");
    // The change label stays empty after the first fill, since there is no earlier amount to
    // compare with.
    EXPECT_EQ(Text(10, silver.RefData().Get()), "");
    state_.player->Set(Silver, int64_t{1200});
    EXPECT_EQ(Text(1, silver.RefData().Get()), "1200");
    EXPECT_EQ(Text(10, silver.RefData().Get()), "+200");
    // The change is measured from the amount shown last, not from the first one: 900 after 1200
    // gives -300, where the starting 1000 would give -100.
    state_.player->Set(Silver, int64_t{900});
    EXPECT_EQ(Text(10, silver.RefData().Get()), "-300");

    frame_->OnPoolPush();
    EXPECT_TRUE(frame_->leftAttributes.empty());
    // The listener has to go together with the counter; otherwise a later change of Silver would
    // still call into a counter that has left the bar.
    EXPECT_EQ(state_.player->ListenerCount(Silver), 0u);
    EXPECT_EQ(table_->GetEngineElementTransform(QXUIBackground::LeftBar)->childCount(), 0);
}

// The counter listens to both attributes, so a new maximum alone redraws the text. The amount
// changes colour when it is above the maximum: 120 of 100 has the warning tint, 120 of 150 has the
// same tint as the maximum.
TEST_F(FrameTest, ACounterWithAMaximumShowsBoth) {
    constexpr int32_t MaxSilver = 13;
    state_.player->Set(Silver, int64_t{120});
    state_.player->Set(MaxSilver, int64_t{100});
    auto record = Record();
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::QXPlayerAttribute>>>();
    auto entry = Attribute(Silver);
    entry->set_MaxAttributeId(MaxSilver);
    list->push_back(entry);
    record->set_LeftAttributes(list);
    frame_->SetBackgroundData(record);
    ASSERT_EQ(frame_->leftAttributes.size(), 1u);
    auto& item = *frame_->leftAttributes[0];
    int changes = 0;
    // Hooked up after the record is applied, so the first fill isn't counted and the numbers below
    // cover later changes only.
    item.OnChange = [&](QXPlayerAttributeItem&) { ++changes; };
    auto* table = item.RefData().Get();
    EXPECT_EQ(Text(1, table), "[ff7843ff]120[-][E1D19BFF]/100[-]");
    state_.player->Set(MaxSilver, int64_t{150});
    EXPECT_EQ(Text(1, table), "[E1D19BFF]120[-][E1D19BFF]/150[-]");
    EXPECT_EQ(changes, 1);
    // Setting the maximum to the value it already has must not report a change.
    state_.player->Set(MaxSilver, int64_t{150});
    EXPECT_EQ(changes, 1);
    // Short numbers off: the configured text.
    auto texts = std::make_shared<OrderedMap<int32_t, std::string>>();
    // With the flag off the configured text is filled in, {0} with the amount and {1} with the
    // maximum, and the colour tags are gone. Setting Silver to 140 has the text made anew from
    // both settings.
    texts->insert_or_assign(QXPlayerAttributeItem::ValueOfMaxText, "{0} of {1}");
    ConstDict::Instance().data->set_StrDicts(texts);
    table->SetElement(QXPlayerAttributeItem::ShortNumbersFlag, false);
    state_.player->Set(Silver, int64_t{140});
    EXPECT_EQ(Text(1, table), "140 of 150");
}

// Unlike the left bar, this one gives every entry the same model. Counters follow the order of the
// list, so index 0 is Gold with its 5.
TEST_F(FrameTest, RightBarIsBoundToTheRecordsList) {
    state_.player->Set(Gold, int64_t{5});
    auto record = Record();
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::QXPlayerAttribute>>>();
    // The entry's model is not used in the right bar.
    list->push_back(Attribute(Gold, QXUIBackground::LeftCounterModel));
    list->push_back(Attribute(Silver));
    record->set_RightAttributes(list);
    frame_->SetBackgroundData(record);
    EXPECT_TRUE(Shown(QXUIBackground::RightBar));
    EXPECT_FALSE(Shown(QXUIBackground::LeftBar));
    EXPECT_EQ(RightBarChildren(),
              (std::vector<std::string>{"RightCounter(Clone)", "RightCounter(Clone)"}));
    ASSERT_EQ(frame_->rightAttributes.size(), 2u);
    EXPECT_EQ(Text(1, frame_->rightAttributes[0]->RefData().Get()), "5");
}

// The currency counter is added first, yet the bag counter must stand before it in the bar. The
// record brings no right list, so it is the adding that makes the bar visible.
TEST_F(FrameTest, AddedBagCountersAreOnePerItemFirstInTheBar) {
    state_.bag->Set(501, 10);
    frame_->SetBackgroundData(Record());
    auto first = BagResource(501, "Scroll");
    frame_->AddRightAttribute(Type::PlayerAttribute, CurrencyResource(SilverResource));
    frame_->AddRightAttribute(Type::BagItem, first);
    EXPECT_TRUE(Shown(QXUIBackground::RightBar));
    EXPECT_EQ(RightBarChildren(),
              (std::vector<std::string>{"BagCounter(Clone)", "RightCounter(Clone)"}));
    // The lookup goes by the record object that was added, not by its item id.
    auto counter = frame_->GetRightAttributeItem(first);
    ASSERT_TRUE(counter);
    auto bag = counter->GetComponent<QXPlayerBagItem>();
    EXPECT_EQ(Text(1, bag->RefData().Get()), "10");

    // The same item again refreshes the counter it has.
    auto second = BagResource(501, "Scroll");
    // Item 501 already has a counter, so the count stays at 2 and that counter takes over the new
    // record. From then on the first record finds nothing.
    frame_->AddRightAttribute(Type::BagItem, second);
    EXPECT_EQ(frame_->rightAttributes.size(), 2u);
    EXPECT_EQ(bag->Response, second);
    EXPECT_FALSE(frame_->GetRightAttributeItem(first));
    state_.bag->Set(501, 7);
    // For a bag item the change is written after the resource's name: 10 down to 7 reads
    // "Scroll-3".
    EXPECT_EQ(Text(10, bag->RefData().Get()), "Scroll-3");

    // Only the very record removes it.
    frame_->RemoveRightAttribute(Type::BagItem, BagResource(501, "Scroll"));
    EXPECT_EQ(frame_->rightAttributes.size(), 2u);
    frame_->RemoveRightAttribute(Type::BagItem, second);
    EXPECT_EQ(RightBarChildren(), (std::vector<std::string>{"RightCounter(Clone)"}));
    EXPECT_EQ(state_.bag->ListenerCount(501), 0u);
}

// The counter is found through the attribute that the resource type maps to: type 2 gives Silver.
// Adding the type twice makes one counter, and a newly made record is enough to remove it, unlike
// for bag items.
TEST_F(FrameTest, AddedAttributeCountersFollowTheResourceTypeMap) {
    frame_->SetBackgroundData(Record());
    frame_->AddRightAttribute(Type::PlayerAttribute, CurrencyResource(SilverResource));
    frame_->AddRightAttribute(Type::PlayerAttribute, CurrencyResource(SilverResource));
    ASSERT_EQ(frame_->rightAttributes.size(), 1u);
    // The list holds bag and attribute counters under a common type, so the cast also checks which
    // kind was made.
    auto* item = dynamic_cast<QXPlayerAttributeItem*>(frame_->rightAttributes[0].Get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->attribute, Silver);
    // A bag record without an item detail adds nothing.
    frame_->AddRightAttribute(Type::BagItem, CurrencyResource(SilverResource));
    EXPECT_EQ(frame_->rightAttributes.size(), 1u);
    frame_->RemoveRightAttribute(Type::PlayerAttribute, CurrencyResource(SilverResource));
    EXPECT_TRUE(frame_->rightAttributes.empty());
    EXPECT_TRUE(RightBarChildren().empty());
}

// Setting a handler replaces the one before: one click gives 10, where running both would give 11.
// The handlers are set before the record is applied and must outlast it.
TEST_F(FrameTest, BackButtonRunsTheScreensBackHandler) {
    int backs = 0, helps = 0;
    frame_->SetBackEvent([&] { ++backs; });
    frame_->SetBackEvent([&] { backs += 10; });
    frame_->SetHelpEvent([&] { ++helps; });
    frame_->SetBackgroundData(Record());
    // The click goes through simulated input, so it also fails when something else covers the
    // button; blockedBy then tells what. Help is called directly.
    auto touch = widgets::SimulatedInput::Click("UIRoot/WindowFrame/Content/Back");
    ASSERT_TRUE(touch) << touch.blockedBy;
    EXPECT_EQ(backs, 10);
    frame_->OnHelp();
    EXPECT_EQ(helps, 1);
}

// With no step in between, the callback must already have run when PlayAnimOff returns.
TEST_F(FrameTest, ClosingRestoresTheFadedElement) {
    bool called = false;
    frame_->SetBackgroundData(Record());
    frame_->PlayAnimOff([&] { called = true; });
    EXPECT_TRUE(called);
    auto content = table_->GetEngineElementSceneObject(QXUIBackground::FadedElement)
                       ->GetComponent<widgets::Widget>();
    // Thirty steps of 1/30 make one second, after which the faded element must be fully opaque
    // again, ready for the frame's next use.
    for (int i = 0; i < 30; ++i) engine::Loop::Step(1.0f / 30);
    EXPECT_FLOAT_EQ(content->alpha(), 1.0f);
    // Opening accepts an empty callback.
    frame_->PlayAnimOn(nullptr);
    frame_->DisableBackgroundCloseEvent();
    // Both backgrounds are checked, although only the plain one is shown for this record, so the
    // closing touch is off whichever of them a record selects.
    for (int id : {QXUIBackground::BackgroundTexture, QXUIBackground::PlainBackground})
        EXPECT_FALSE(table_->GetEngineElementSceneObject(id)
                         ->GetComponent<widgets::BoxCollider>()
                         ->enabled());
}

}  // namespace
}  // namespace qx
