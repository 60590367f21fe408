// The acquisition tips over templates built in code: models and images from a loader that answers
// at once, requests seen by a monitor of the real network manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentTypes.h"
#include "network/NetMgr.h"
#include "network/Wrappers.h"
#include "protocol/BelleData.h"
#include "protocol/QX8_FamilyResponse.h"
#include "protocol/QX8_MountsRequest.h"
#include "protocol/QX8_MountsSkinResponse.h"
#include "protocol/QX8_WuQiResonateResponse.h"
#include "ui/framework/AcquisitionTip.h"
#include "ui/framework/tests/TipTestSupport.h"
#include "ui/toolkit/FeedbackInformationContrl.h"

namespace qx {
namespace {

using namespace tiptest;
namespace msg = com::tolvo::messages;

// Stands in for the model's flight animation, under the name the tip looks for.
class FlightAnimation final : public engine::Behaviour {};
// Counterpart to FlightAnimation: it sits on the model's root and must stay enabled while the
// flight behaviour is switched off. That tells a tip that stops one behaviour from a tip that
// stops them all.
class Idle final : public engine::Behaviour {};

// Records each request the network manager shows it as one string,
// "type:ReqType,Mounts_id,Skill_id", for example "163:6,77,0". A test can then compare all the
// traffic with a single equality.
struct SentMounts : IMonitor {
    std::vector<std::string> sent;
    bool OnMonitorRequest(const RequestWrapper& rw) override {
        // A request of another class casts to null and is recorded as its type followed by "?". An
        // unexpected request therefore still breaks the comparison instead of going unnoticed.
        auto r = std::dynamic_pointer_cast<msg::QX8_MountsRequest>(rw.request);
        sent.push_back(std::to_string(rw.requestType) + ":" +
                       (r ? std::to_string(r->get_ReqType()) + "," +
                                std::to_string(r->get_Mounts_id()) + "," +
                                std::to_string(r->get_Skill_id())
                          : "?"));
        return false;
    }
    bool OnMonitorResponse(const ResponseWrapper&) override { return false; }
};

// The loader and the monitor are installed in process-wide places, so what SetUp puts there
// TearDown has to take out. The member tip serves tests that build one template; tests that loop
// over cases make a new TipTemplate for each case.
struct AcquisitionTipTest : ::testing::Test {
    std::shared_ptr<TipLoader> loader = std::make_shared<TipLoader>();
    std::shared_ptr<SentMounts> sent = std::make_shared<SentMounts>();
    TipTemplate tip;

    void SetUp() override {
        // Component classes are found by name, so both have to be registered before a test wakes a
        // tip and hands it data.
        engine::ComponentTypes::Register<FlightAnimation>(GetNewMountTip::kFlightAnimation);
        engine::ComponentTypes::Register<Idle>("Idle");
        QXLoader::Loader() = loader;
        NetMgr::Instance().Regist(sent);
        // The entry is a factory, and each call builds a new Model. The flight behaviour sits on
        // the child Wing and Idle on the root, so a search of the root alone would miss the one
        // that has to be stopped.
        loader->templates[9001] = [] {
            auto go = GameObject::Create("Model");
            auto wing = GameObject::Create("Wing");
            wing->transform().SetParent(&go->transform(), false);
            wing->AddComponent<FlightAnimation>();
            go->AddComponent<Idle>();
            return go;
        };
    }
    void TearDown() override {
        // NetMgr::Instance() and the loader slot outlast the fixture. Without these two lines a
        // later test would run with this test's monitor and loader still in place.
        NetMgr::Instance().Unregist(sent);
        QXLoader::Loader().reset();
    }
    // Wraps a record in the dialog item that SetData takes. Only data is filled; the item's other
    // fields keep their defaults.
    static QXDialogItemPtr Item(std::shared_ptr<thrift::Record> data) {
        auto item = std::make_shared<QXDialogItem>();
        item->data = std::move(data);
        return item;
    }
    // One record serves the mount and the cannon tips. Image 9001 is the key of the template added
    // in SetUp, and id 77 has to come back in the equip request.
    static std::shared_ptr<msg::QX8_MountsSkinResponse> Skin() {
        auto skin = std::make_shared<msg::QX8_MountsSkinResponse>();
        skin->set_Mounts_skin_id(77);
        skin->set_Name("Storm");
        skin->set_Image(9001);
        return skin;
    }
};

// Follows one record through the tip: the name goes to the label, image 9001 becomes a request for
// a role template, the loaded model is placed under kModel, and the group plays. No frames are run
// between SetData and the checks, because the loader answers within the call.
TEST_F(AcquisitionTipTest, ANewMountStandsStillInItsPlaceAndThenTheGroupPlays) {
    tip.Label(GetNewMountTip::kName);
    auto under = tip.Child(GetNewMountTip::kModel);
    tip.Group(GetNewMountTip::kShown);
    auto view = tip.Wake<GetNewMountTip>();
    view->SetData(Item(Skin()));
    EXPECT_EQ(tip.Text(GetNewMountTip::kName), "Storm");
    // Asserted rather than expected, because GetChild(0) on the next line needs the child to
    // exist.
    ASSERT_EQ(under->transform().childCount(), 1);
    auto& model = under->transform().GetChild(0)->gameObject();
    EXPECT_FALSE(model.GetComponentInChildren<FlightAnimation>(true)->enabled());
    EXPECT_TRUE(model.GetComponent<Idle>()->enabled());
    EXPECT_TRUE(tip.Playing(GetNewMountTip::kShown));
    // The size is asserted first so that requests[0] is valid. It also shows that the whole tip
    // costs a single load.
    ASSERT_EQ(loader->requests.size(), 1u);
    EXPECT_EQ(loader->requests[0].type, QXLResType::TemplateRole);
    EXPECT_EQ(loader->requests[0].priority, 50);
}

// SetUp adds a template for 9001 only, so image 404 brings no model. The group must then stay
// silent, which ties its start to the model's arrival and not to SetData itself.
TEST_F(AcquisitionTipTest, AMountThatDoesNotLoadPlaysNothing) {
    tip.Child(GetNewMountTip::kModel);
    tip.Group(GetNewMountTip::kShown);
    auto view = tip.Wake<GetNewMountTip>();
    auto skin = Skin();
    skin->set_Image(404);
    view->SetData(Item(skin));
    EXPECT_FALSE(tip.Playing(GetNewMountTip::kShown));
}

// The cannon tip takes the same record and uses the ids of GetNewMountTip, but loads the image as
// a texture: 9001 is asked for once as TextureUIImage and not at all as TemplateRole. The kModel
// child is present here too, so the absence of a model request does not come from a missing place
// for it.
TEST_F(AcquisitionTipTest, ANewCannonShowsItsImage) {
    tip.Texture(GetNewMountTip::kCannonImage);
    tip.Child(GetNewMountTip::kModel);
    tip.Group(GetNewMountTip::kShown);
    auto view = tip.Wake<GetNewCannonTip>();
    view->SetData(Item(Skin()));
    EXPECT_EQ(tip.Image(GetNewMountTip::kCannonImage), "image9001");
    EXPECT_EQ(loader->Count(9001, QXLResType::TextureUIImage), 1);
    EXPECT_EQ(loader->Count(9001, QXLResType::TemplateRole), 0);
    EXPECT_TRUE(tip.Playing(GetNewMountTip::kShown));
}

// Two tips times three codes gives six runs with the same expected result: one equip request, and
// the closing group playing. The code passed to OnFunction must make no difference.
TEST_F(AcquisitionTipTest, AnyCodeEquipsTheSkinOnceAndCloses) {
    for (bool cannon : {false, true}) {
        for (int32_t code : {1, 2, 9}) {
            SCOPED_TRACE(::testing::Message() << cannon << " " << code);
            TipTemplate t;
            auto close = t.Group(90);
            // Both arms of the conditional need one common type, so the cannon tip is held as its
            // base GetNewMountTip. The rest of the loop then treats both tips alike.
            Ref<GetNewMountTip> view =
                cannon ? Ref<GetNewMountTip>(t.Wake<GetNewCannonTip>()) : t.Wake<GetNewMountTip>();
            view->closeAnim = close;
            view->SetData(Item(Skin()));
            // The monitor is shared by all six runs. Clearing it here removes the request of the
            // run before and anything SetData sent, so the comparison below covers OnFunction
            // alone.
            sent->sent.clear();
            view->OnFunction(code);
            // Request type 163 with ReqType 6, mount 77 from Skin() and skill 0. Comparing with a
            // vector of one entry also rules out a second request.
            EXPECT_EQ(sent->sent, std::vector<std::string>{"163:6,77,0"});
            EXPECT_TRUE(close->IsPlaying());
        }
    }
}

// Nothing in this test adds a FeedbackInformationContrl, so finding one on the gains child after
// SetData shows that the tip put it there.
TEST_F(AcquisitionTipTest, ANewConcubineShowsHerPortraitAndRisesHerGains) {
    tip.Label(GetNewConcubineDialog::kName);
    tip.Texture(GetNewConcubineDialog::kPortrait);
    auto gains = tip.Child(GetNewConcubineDialog::kGains, "Gains");
    auto view = tip.Wake<GetNewConcubineDialog>();
    auto belle = std::make_shared<msg::BelleData>(5);
    belle->set_Name("Lin");
    belle->set_Image(321);
    auto family = std::make_shared<msg::QX8_FamilyResponse>();
    family->set_BelleData(belle);
    family->set_AttrUpdateList(
        std::make_shared<std::vector<std::string>>(std::vector<std::string>{"+5 wit", "+3 charm"}));
    view->SetData(Item(family));
    EXPECT_EQ(tip.Text(GetNewConcubineDialog::kName), "Lin");
    EXPECT_EQ(loader->Count(321, QXLResType::TextureRoleHalfImage), 1);
    auto feedback = gains->GetComponent<FeedbackInformationContrl>();
    ASSERT_TRUE(feedback) << "the gains get a feedback view";
    EXPECT_TRUE(feedback->IsPlaying());
    // Two gains go in. At least one must still be queued right after SetData, so they are not all
    // released at once; the bound is loose enough to allow the first to have left the queue
    // already.
    EXPECT_GE(feedback->bubbleTips.size(), 1u) << "the gains wait their turn";
}

TEST_F(AcquisitionTipTest, ARelationLevelWithoutTheConcubineScreenShowsNoAttributeText) {
    tip.Label(ConcubineUpLVDialog::kRelation);
    // The label starts with a text of its own, so the empty string expected below shows that the
    // tip cleared it. A label that began empty would prove nothing.
    tip.Label(ConcubineUpLVDialog::kAttribute, "template");
    tip.Texture(ConcubineUpLVDialog::kBack);
    auto view = tip.Wake<ConcubineUpLVDialog>();
    auto belle = std::make_shared<msg::BelleData>(5);
    belle->set_RelationName("Beloved");
    belle->set_Back_img(654);
    view->SetData(Item(belle));
    EXPECT_EQ(tip.Text(ConcubineUpLVDialog::kRelation), "Beloved");
    EXPECT_EQ(tip.Text(ConcubineUpLVDialog::kAttribute), "");
    EXPECT_EQ(tip.Image(ConcubineUpLVDialog::kBack), "image654");
}

// ---- weapon resonance

struct ResonanceTest : AcquisitionTipTest {
    using Map = OrderedMap<int8_t, int32_t>;
    void SetUp() override {
        AcquisitionTipTest::SetUp();
        // Text 6086 is the title expected for resonance type 0 and 6088 the one for type 2. Type 7
        // finds no text here and has to give an empty title. Map 100011 names the attributes by
        // key: 1 is "Atk", 2 is "Def".
        Constants()
            .Text(6086, "Edge")
            .Text(6088, "Storm")
            .Text(ResonateUpgradeTip::kLineFormat, "{0}+{1}")
            .Text(ResonateUpgradeTip::kHeaderFormat, "Lv{0}")
            .TextMap(100011, {{1, "Atk"}, {2, "Def"}})
            .Use();
    }
    // A line template with its own element table, label 1 the line.
    static void AddLineTemplate(TipTemplate& t) {
        auto row = t.Child(ResonateUpgradeTip::kLineTemplate);
        auto label = GameObject::Create("Text");
        label->transform().SetParent(&row->transform(), false);
        label->AddComponent<widgets::Label>();
        // Authored, so that copies of the row carry it.
        row->AddComponent<QXRefData>()->AddItem<GameObject>(
            1, Ref<engine::Transform>(&label->transform()));
        // The template row starts switched off and Lines() counts active rows only, so a copy the
        // tip forgot to switch on would be missing from the result.
        row->SetActive(false);
    }
    // Reads the visible rows of a list in child order, taking each text through entry 1 of the
    // row's own element table, where AddLineTemplate put the label. A list that cannot be found
    // gives an empty vector, because the loop condition tests parent before using it.
    static std::vector<std::string> Lines(TipTemplate& t, int list) {
        std::vector<std::string> lines;
        auto parent = t.table->GetEngineElementTransform(list);
        for (int i = 0; parent && i < parent->childCount(); ++i) {
            auto& row = parent->GetChild(i)->gameObject();
            if (!row.activeSelf()) continue;
            lines.push_back(
                row.GetComponent<QXRefData>()->GetEngineElement<widgets::Label>(1, false)->text());
        }
        return lines;
    }
};

TEST_F(ResonanceTest, EachSideShowsItsLevelAndLines) {
    // A null map means that side has no attributes: current is null before the first level, next
    // is null at the top level. The expected left and right lines begin with the level header,
    // followed by one line per attribute.
    struct Case {
        std::string name;
        std::shared_ptr<Map> current, next;
        int8_t type;
        std::string title;
        std::vector<std::string> left, right;
    };
    // Positive values are shown as they are; negative ones are percentages in hundredths with the
    // sign dropped, so -1550 gives "15.5%" and -2000 gives "20%". Through "{0}+{1}" and the left
    // colour, key 2 becomes "[DBDBDBFF]Def+15.5%". A missing current map lists the next level's
    // attributes at 0, as in "Atk+0", and a missing next map repeats the current values on the
    // right.
    const std::vector<Case> cases = {
        {"both",
         std::make_shared<Map>(Map{{1, 10}, {2, -1550}}),
         std::make_shared<Map>(Map{{1, 20}, {2, -2000}}),
         0,
         "Edge",
         {"[DBDBDBFF]Lv3", "[DBDBDBFF]Atk+10", "[DBDBDBFF]Def+15.5%"},
         {"[6EFF6EFF]Lv4", "[6EFF6EFF]Atk+20", "[6EFF6EFF]Def+20%"}},
        {"first level",
         nullptr,
         std::make_shared<Map>(Map{{1, 20}}),
         2,
         "Storm",
         {"[DBDBDBFF]Lv3", "[DBDBDBFF]Atk+0"},
         {"[6EFF6EFF]Lv4", "[6EFF6EFF]Atk+20"}},
        {"top level",
         std::make_shared<Map>(Map{{1, 10}}),
         nullptr,
         7,
         "",
         {"[DBDBDBFF]Lv3", "[DBDBDBFF]Atk+10"},
         {"[6EFF6EFF]Lv4", "[6EFF6EFF]Atk+10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new template for each case keeps the rows copied in one case from being counted in the
        // next.
        TipTemplate t;
        t.Label(ResonateUpgradeTip::kName, "template");
        t.Sprite(ResonateUpgradeTip::kCurrentImage);
        t.Sprite(ResonateUpgradeTip::kNextImage);
        t.Widget(ResonateUpgradeTip::kCurrentLines);
        t.Widget(ResonateUpgradeTip::kNextLines);
        AddLineTemplate(t);
        auto view = t.Wake<ResonateUpgradeTip>();
        auto record = std::make_shared<msg::QX8_WuQiResonateResponse>();
        record->set_Resonate_type(c.type);
        record->set_Level(3);
        record->set_NextLevel(4);
        record->set_CurrentImg(11);
        record->set_NextImg(12);
        // A null map is left unset instead of being set to null, so the record looks like one that
        // arrived without that field.
        if (c.current) record->set_AttributeMap(c.current);
        if (c.next) record->set_NextAttributeMap(c.next);
        view->SetData(Item(record));
        EXPECT_EQ(t.Text(ResonateUpgradeTip::kName), c.title);
        EXPECT_EQ(Lines(t, ResonateUpgradeTip::kCurrentLines), c.left);
        EXPECT_EQ(Lines(t, ResonateUpgradeTip::kNextLines), c.right);
    }
}

}  // namespace
}  // namespace qx
