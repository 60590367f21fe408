#pragma once
// One point of the war map: its node button with icon, name and owner colours, the owner's flag,
// and markers (fire, gather mark, fight tag, event enemy, first-capture award, help request) and
// two countdowns, made the first time they are needed and then only shown or hidden. A tap opens
// the point menu; the menu's buttons come back here as key codes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/ClanFightPointResponse.h"

namespace qx::features::clanwar {

class ClanFightMapView;

// A countdown label of a point: shown with its text, counted down once a second, and hidden when
// it reaches 0.
class ClanFightMapItemTips : public QXRefBehaviour {
  public:
    static constexpr int32_t kText = 1, kShowAnim = 100, kHideAnim = 101;
    void SetData(const std::string& format, int32_t seconds);
    void OnUpdate();
    int32_t Seconds() const { return mSeconds; }
    bool Counting() const { return ticking_; }
    // Told once the countdown has run out and hidden itself.
    std::function<void()> onHidden;

  protected:
    void _OnDestroy() override;

  private:
    void WriteText();
    void Timeout();
    void Tick(bool on);
    int32_t mSeconds = 0;
    std::string mFormat;
    bool ticking_ = false;
};

class ClanFightMapItem : public QXRefThriftBehaviour<com::tolvo::messages::ClanFightPointResponse> {
  public:
    using Record = com::tolvo::messages::ClanFightPointResponse;
    // Node elements.
    static constexpr int32_t kTint = 1, kName = 2, kAwardAnchor = 3, kButton = 7, kFlag = 11;
    // The screen's marker templates.
    static constexpr int32_t kFireTemplate = 1001, kMassTemplate = 1002, kTipTemplate = 1003,
                             kFightTagTemplate = 1004, kCdTemplate = 1005, kAwardTemplate = 1006,
                             kHelpTemplate = 1007, kEventNpcTemplate = 1008;
    // Keys from the node and the menu.
    static constexpr int32_t kTap = 1, kFight = 100, kMark = 101, kAward = 102, kNothing = 103,
                             kGoto104 = 104, kGoto200 = 200;
    // Constants.
    static constexpr int32_t kMinLevel = 41002, kLevelHint = 22753, kTipFormats = 22701,
                             kHomePoints = 22727, kClanSprites = 100023, kGotoText104 = 9017,
                             kGotoText200 = 9015, kOtherDungeon = 22801;
    static constexpr int32_t kClanColours = 70004, kRelationColours = 70005;

    ClanFightMapView* Parent = nullptr;

    // The node this item now draws on (a copy of the screen's node template).
    void ChangeCRefNode(engine::Ref<IQXRefData> refData);
    engine::Ref<IQXRefData> RefData() override;
    engine::Ref<engine::Transform> GetMenuRoot();
    void SetFunctionId(int32_t functionId);

    void SetClan(int32_t clanId);
    void UpdateAlliance();
    void UpdateFireState(bool visible);
    void UpdateMassState(bool visible);
    void UpdateFightTag(bool visible);
    void UpdateEventNpcState(bool visible);
    void UpdateFirstFightAward();
    void UpdateHelpTag(bool visible);
    void UpdatePointTips(const std::string& format, int32_t seconds);
    void UpdateCDTime(const std::string& format, int32_t seconds);
    void checkFightTag();

    // The node button's tap.
    void OnFunction();
    void _OnFunction(int keyCode) override;

    engine::Ref<engine::GameObject> Marker(int32_t templateId) const;
    engine::Ref<ClanFightMapItemTips> StateTips() const { return tipObj; }
    engine::Ref<ClanFightMapItemTips> CoolDownTips() const { return cdObj; }

  protected:
    void _OnInit() override;

  private:
    engine::Ref<engine::GameObject>& Slot(int32_t templateId);
    engine::Ref<engine::GameObject> ShowMarker(int32_t templateId, bool visible, int32_t anchor);
    engine::Ref<ClanFightMapItemTips> ShowTips(int32_t templateId, int32_t seconds);
    bool Shown(const engine::Ref<ClanFightMapItemTips>& tips) const;
    void RunGoto(int32_t textId) const;
    // While the state countdown runs the point takes no tap: its button shows it, disabled and
    // grey, until the countdown has run out.
    void ShowLocked();

    engine::Ref<IQXRefData> node_;
    bool locked_ = false;
    engine::Ref<engine::GameObject> fireObj, massObj, fightTagObj, eventNpcObj, ffaObj, helpObj;
    engine::Ref<engine::GameObject> tipNode_, cdNode_;
    engine::Ref<ClanFightMapItemTips> tipObj, cdObj;
};

void RegisterMapItem();

}  // namespace qx::features::clanwar
