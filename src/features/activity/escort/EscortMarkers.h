#pragma once
// What stands on the convoy map: a marker per convoy moving along its line once a second, with
// its protection countdown and its slide back; a marker per fallen escort troop; both may say a
// short line.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Math.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_EscortTroops.h"
#include "protocol/QX8_PlayerEscortTroops.h"

namespace qx::features::activity {

using EscortPosition = std::function<engine::Vector3(int32_t line, int32_t travelled, int32_t all)>;
// The line a speaker says, empty for none; it stays valid until the map's talk table changes.
using TalkText = std::function<const std::string&(int32_t type, int32_t troops, int32_t cost)>;
using TalkLabel = std::function<void(const std::string&, engine::Ref<engine::Transform>)>;

template <class T1>
class EscortMapTalkItem : public QXRefThriftBehaviour<T1> {
  public:
    static constexpr int32_t kTalkAnchor = 50;
    TalkText onTalk;
    TalkLabel onLoadTalkLabel;
    virtual int32_t TalkType() const { return 0; }
    virtual int32_t TroopNum() const { return 0; }
    virtual int32_t Cost() const { return 0; }
    virtual void OnTalk() {
        if (!onTalk) return;
        const std::string& text = onTalk(TalkType(), TroopNum(), Cost());
        if (!text.empty() && onLoadTalkLabel) onLoadTalkLabel(text, TalkParent());
    }
    engine::Ref<engine::Transform> TalkParent() {
        if (!talkParent) {
            auto t = this->RefData();
            talkParent =
                t ? t->GetEngineElementTransform(kTalkAnchor) : engine::Ref<engine::Transform>();
            if (!talkParent) talkParent = engine::Ref<engine::Transform>(&this->transform());
        }
        return talkParent;
    }

  private:
    engine::Ref<engine::Transform> talkParent;
};

class EscortProtectCDTimeItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kLabel = 1, kAppear = 100, kDisappear = 101;
    int32_t mSeconds = 0;
    std::string mFormat;
    void SetData(const std::string& format, int32_t seconds);
    void OnUpdate();

  protected:
    void _OnDestroy() override;

  private:
    void Show();
    void TimeOut();
};

class EscortPlayerItem : public EscortMapTalkItem<com::tolvo::messages::QX8_PlayerEscortTroops> {
  public:
    static constexpr int32_t kName = 1, kTypeSprite = 2, kTypeLabel = 3, kFirstIcon = 10,
                             kIcons = 5, kStrip = 20, kForward = 21, kBack = 22, kHit = 23,
                             kCountdownAnchor = 51, kNameX = 100, kNameY = 101,
                             kNameYProtected = 102;
    static constexpr int32_t kTypeSprites = 26022, kTypeTexts = 26013, kProtectFormat = 26016;

    EscortPosition onGetPosition;
    std::function<void(EscortPlayerItem&)> onRemove;
    std::function<void(const std::shared_ptr<com::tolvo::messages::QX8_PlayerEscortTroops>&,
                       const std::shared_ptr<com::tolvo::messages::QX8_EscortTroops>&)>
        onUpdateTomb;
    std::function<float()> onGetAnimDuration;
    // Makes the protection countdown under the given anchor (from the map's template 103).
    std::function<engine::Ref<EscortProtectCDTimeItem>(engine::Ref<engine::Transform>)>
        onMakeCountdown;

    int32_t surplusTime = 0, allSurplusTime = 0, protectCDTime = 0, lineIndex = 0;
    bool mInited = false, mPlayingAnim = false;
    engine::Ref<EscortProtectCDTimeItem> protectCDItem;
    // While an update is applied: whether it sets the protection time.
    std::optional<bool> protectInUpdate_;

    int32_t TalkType() const override { return 1; }
    // A convoy update: the fields it sets go into the record shown, the others stay.
    void ApplyUpdate(const std::shared_ptr<com::tolvo::messages::QX8_PlayerEscortTroops>& update);
    int32_t TroopNum() const override;
    int32_t Cost() const override;
    void OnUpdateTime();
    void OnFunction();

  protected:
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void UpdateProtectState(bool isProtected);
    void ShowName();
    void PlayBackAnim();
    void Slide();
    GameEventHandler nameHandler_;
    // The marker's own transform, moved each second.
    engine::Transform* own_ = nullptr;
    engine::Vector3 from_, to_;
    float t_ = 0, duration_ = 0;
    engine::RoutineHandle slide_;
};

class EscortTombItem : public EscortMapTalkItem<com::tolvo::messages::QX8_EscortTroops> {
  public:
    static constexpr int32_t kName = 1, kTypeSprite = 2, kTypeLabel = 3, kBody = 60;
    std::shared_ptr<com::tolvo::messages::QX8_PlayerEscortTroops> Player;
    EscortPosition onGetPosition;
    int32_t TalkType() const override { return 2; }
    void OnFunction();

  protected:
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    GameEventHandler nameHandler_, tombHandler_;
};

void RegisterEscortMarkers();

}  // namespace qx::features::activity
