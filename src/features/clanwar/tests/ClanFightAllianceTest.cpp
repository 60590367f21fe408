// The alliance screen (68079) from its content template: the two other clans in order, the
// partner's state and button drawn from decoded war answers, and what each button asks or sends.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/map/ClanFightAllianceView.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = ClanFightAllianceView;

// A key without a text gives an empty string rather than a null dereference, so a failed lookup
// shows up as a failed comparison against the label.
std::string MapText(int32_t map, int32_t key) {
    const std::string* text = ConstDict::Instance().GetStringDictValue(map, key);
    return text ? *text : std::string();
}

// The two request fields in which the alliance buttons differ. The defaulted equality lets a whole
// list of sent requests be compared in one expectation.
struct Sent {
    int8_t kind;
    int32_t clan;
    bool operator==(const Sent&) const = default;
};
// The cast matters because an int8_t streams as a character: without it kind 10 would print as a
// line break. With it, {10, 1} reads "{10 clan 1}".
std::ostream& operator<<(std::ostream& o, const Sent& s) {
    return o << "{" << int(s.kind) << " clan " << s.clan << "}";
}

class ClanFightAllianceTest : public shell::test::FeatureScreenFixture {
  protected:
    // The base sets up first, then the controller enters the war. Requests are dropped last, so
    // whatever entering has queued is not counted as sent by a button.
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        ClanFightCtrl::Instance().OnEnter();
        feed::DropRequests();
    }
    void TearDown() override {
        ClanFightCtrl::Instance().OnExit();
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override { return {View::SceneId}; }
    static void Clan(int32_t clan) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(ClanFightCtrl::PlayerClan);
        r->set_Attribute_value(clan);
        PlayerMgr::Instance().Update(ClanFightCtrl::PlayerClan, r);
    }
    // The alliance goes in as a map answer of type 11 under the controller's response id, not by
    // setting state directly, so the controller's own handling runs too. Partner 0 with state 0
    // stands for no alliance.
    static void Alliance(int8_t partner, int8_t state) {
        msg::QX8_ClanFightMapResponse r;
        r.set_RespType(11);
        r.set_Ally_clan_id(partner);
        r.set_Ally_state(state);
        Route(ClanFightCtrl::kMapResponse, r);
    }
    // Taking the requests empties the feed, so a second call reports just what was sent in
    // between. Requests of other classes are taken as well but left out of the result.
    static std::vector<Sent> Requests() {
        std::vector<Sent> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightRequest>(rw->request))
                out.push_back({r->get_ReqType(), r->get_Clan_id()});
        return out;
    }
    static std::string Label(const Ref<View>& v, int32_t el) {
        auto o = v->RefData()->GetEngineElementSceneObject(el);
        auto label = o ? o->GetComponentInChildren<widgets::Label>() : Ref<widgets::Label>();
        return label ? label->text() : std::string("<none>");
    }
    // A button element carries a reference table of its own: entry 2 is its text here, and entry 1
    // is the object with the skin sprite that Skin reads.
    static std::string ButtonLabel(const Ref<View>& v, int32_t el) {
        auto o = v->RefData()->GetEngineElementSceneObject(el);
        auto table = o ? o->GetComponent<QXRefData>() : Ref<QXRefData>();
        return table ? Ext::GetText(*table, 2) : std::string("<none>");
    }
    static std::string Skin(const Ref<View>& v, int32_t el) {
        auto o = v->RefData()->GetEngineElementSceneObject(el);
        auto table = o ? o->GetComponent<QXRefData>() : Ref<QXRefData>();
        auto skin = table ? table->GetEngineElementSceneObject(1) : Ref<engine::GameObject>();
        auto sprite = skin ? skin->GetComponent<widgets::Sprite>() : Ref<widgets::Sprite>();
        return sprite ? sprite->spriteName() : std::string("<none>");
    }
    // Reads the element's own active flag and not its parents' state. A missing element counts as
    // hidden.
    static bool Shown(const Ref<View>& v, int32_t el) {
        auto o = v->RefData()->GetEngineElementSceneObject(el);
        return o && o->activeSelf();
    }
    static QXDialogItemPtr LastDialog() {
        const auto& items = DialogMgr::Instance().Items();
        return items.empty() ? nullptr : items.back();
    }
};

// The case table covers a player in each of the three clans. With self 2, partner 3 and state 1,
// the others are {1, 3} and the partner is the second of them, so state text 11 and button text 3
// are expected there, while clan 1 keeps a hidden state and button text 1. State 2 changes the
// partner to texts 10 and 2 and the allied skin.
TEST_F(ClanFightAllianceTest, TheOtherTwoClansShowInOrderWithThePartnersState) {
    struct Case {
        int32_t self;
        int8_t partner, state;
        std::array<int32_t, 2> others;
        // Per shown clan: the state label (empty: hidden), the button text key, the skin.
        std::array<int32_t, 2> stateKey, buttonKey, skin;
    };
    const Case cases[] = {
        {2, 0, 0, {1, 3}, {0, 0}, {1, 1}, {View::kPlainSkin, View::kPlainSkin}},
        {2, 3, 1, {1, 3}, {0, 11}, {1, 3}, {View::kPlainSkin, View::kPlainSkin}},
        {1, 2, 2, {2, 3}, {10, 0}, {2, 1}, {View::kAlliedSkin, View::kPlainSkin}},
        {3, 1, 2, {1, 2}, {10, 0}, {2, 1}, {View::kAlliedSkin, View::kPlainSkin}},
    };
    for (const auto& c : cases) {
        // Packs the case into one number for the failure output: self 2, partner 3, state 1 reads
        // 231.
        SCOPED_TRACE(c.self * 100 + c.partner * 10 + c.state);
        Clan(c.self);
        Alliance(c.partner, c.state);
        auto view = Open<View>(View::SceneId);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->OtherClanIds(), c.others);
        for (size_t i = 0; i < 2; ++i) {
            // The elements of a shown clan sit at fixed offsets from its base, and the second
            // clan's base is kStep further on: +1 is the state label, +2 the button, +3 the name.
            const int32_t b = View::kEmblem + View::kStep * static_cast<int32_t>(i);
            // The clan's name, as every screen names it (its motto is the country page's).
            EXPECT_EQ(Label(view, b + 3), MapText(PlayerMgr::ClanNameMap, c.others[i]));
            EXPECT_EQ(Shown(view, b + 1), c.stateKey[i] != 0);
            if (c.stateKey[i] != 0) {
                EXPECT_EQ(Label(view, b + 1), MapText(View::kTexts, c.stateKey[i]));
            }
            EXPECT_EQ(ButtonLabel(view, b + 2), MapText(View::kTexts, c.buttonKey[i]));
            EXPECT_EQ(Skin(view, b + 2), std::to_string(c.skin[i]));
        }
        view->OnBack();
        Frames(5);
    }
}

// One view stays open through all cases while the alliance changes beneath it, so a button must
// act on the current state and not on the one at opening. With own clan 2, key 100 belongs to clan
// 1 and key 200 to clan 3.
TEST_F(ClanFightAllianceTest, EachButtonAsksFirstAndSendsOnlyWhenConfirmed) {
    Clan(2);
    auto view = Open<View>(View::SceneId);
    ASSERT_TRUE(view);
    struct Case {
        const char* name;
        int8_t partner, state;
        int32_t key;
        // The dialog's text (empty: a message instead), and what a confirmation sends.
        std::string dialog, message;
        std::vector<Sent> confirmed;
    };
    const std::string jade = MapText(View::kRealmNames, 3), azure = MapText(View::kRealmNames, 1);
    // Confirming sends type 10 to ask, 26 to answer and 25 to break off, with the clan of the
    // pressed button. In the last case clan 1 is pressed while clan 3 is the partner: the message
    // names clan 3 and nothing is sent.
    const std::vector<Case> cases = {
        {"no partner: ask", 0, 0, 100, Format(MapText(View::kAsk, 1), azure), "", {{10, 1}}},
        {"asked partner: answer", 3, 1, 200, Format(MapText(View::kAsk, 3), jade), "", {{26, 3}}},
        {"ally: break off", 3, 2, 200, Format(MapText(View::kAsk, 2), jade), "", {{25, 3}}},
        {"another partner", 3, 1, 100, "", Format(MapText(View::kOtherAlliance, 1), jade), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Alliance(c.partner, c.state);
        feed::DropRequests();
        // The count is compared with the one before the press, since the cases do not close their
        // dialogs and earlier ones may still be listed.
        const size_t before = DialogMgr::Instance().Items().size();
        view->OnFunction(c.key);
        ASSERT_EQ(DialogMgr::Instance().Items().size(), before + 1);
        auto item = LastDialog();
        const std::string text = item->ToString();
        EXPECT_NE(text.find(c.dialog.empty() ? c.message : c.dialog), std::string::npos) << text;
        EXPECT_EQ(item->componentId,
                  c.dialog.empty() ? View::kMessageComponent : View::kDialogComponent);
        EXPECT_TRUE(Requests().empty()) << "nothing before the answer";
        if (c.dialog.empty()) continue;
        // The callback is called directly, first declined and then accepted on the same item, so
        // the request that follows can come only from the acceptance.
        item->callback(false);
        EXPECT_TRUE(Requests().empty()) << "cancelled";
        item->callback(true);
        EXPECT_EQ(Requests(), c.confirmed);
    }
    // Key 5 belongs to neither clan's button and must send nothing.
    view->OnFunction(5);
    EXPECT_TRUE(Requests().empty());
}

}  // namespace
}  // namespace qx::features::clanwar::test
