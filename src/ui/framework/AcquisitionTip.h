#pragma once
// Dialogs that announce something just obtained or raised: a new mount (its model standing
// still), a new cannon (its image), a new concubine with her attribute gains, and a concubine's
// relation level.
#include <cstdint>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "engine/Math.h"
#include "framework/QXBaseBehaviour.h"
#include "ui/framework/AbstractDialogView.h"
#include "ui/framework/QXRefData.h"

namespace qx {

// The mount and cannon dialogs equip the skin: the mount request (163) of type 6.
class GetNewMountTip : public AbstractDialogView {
  public:
    static constexpr int kName = 1;
    static constexpr int kCannonImage = 3;
    static constexpr int kModel = 5;
    static constexpr int kShown = 100;
    static constexpr int16_t kMountRequest = 163;
    static constexpr int8_t kEquipSkin = 6;
    // The model's flight animation, stopped so that it stands still.
    static constexpr const char* kFlightAnimation = "PlaneAni";

    void _OnInit() override;
    // Any code: equips the skin, then closes.
    void OnFunction(int32_t code);

  protected:
    // The model, or for the cannon the image.
    virtual void ShowSkin(int32_t image);
};

class GetNewCannonTip : public GetNewMountTip {
  protected:
    void ShowSkin(int32_t image) override;
};

class GetNewConcubineDialog : public AbstractDialogView {
  public:
    static constexpr int kName = 1;
    static constexpr int kPortrait = 2;
    static constexpr int kGains = 3;

    void _OnInit() override;
};

// What the concubine screen tells the relation dialog: the attribute text it showed last.
class IConcubineRelationSource {
  public:
    virtual ~IConcubineRelationSource() = default;
    virtual std::string LastAttbrite() const = 0;
};

class ConcubineUpLVDialog : public AbstractDialogView {
  public:
    static constexpr int kRelation = 1;
    static constexpr int kAttribute = 2;
    static constexpr int kBack = 3;
    static constexpr int32_t kConcubineScreen = 60902;

    void _OnInit() override;
};

// A weapon resonance upgrade: the current level's attribute lines beside the next level's. A top
// level (no next map) shows its own lines on both sides; a first level (no current map) shows the
// next level's attributes at 0.
class ResonateUpgradeTip : public AbstractDialogView {
  public:
    static constexpr int kName = 1;
    static constexpr int kLineTemplate = 2;
    static constexpr int kCurrentImage = 3;
    static constexpr int kNextImage = 4;
    static constexpr int kCurrentLines = 10;
    static constexpr int kNextLines = 11;
    // Names of resonance types 0 to 3.
    static constexpr int32_t kTypeNames[] = {6086, 6087, 6088, 6089};
    static constexpr int32_t kLineFormat = 7048;
    static constexpr int32_t kHeaderFormat = 7017;
    // Negative values are ratios in ten-thousandths, shown as percentages.
    static constexpr int32_t kRatio = 10000;
    static constexpr const char* kCurrentMark = "[DBDBDBFF]";
    static constexpr const char* kNextMark = "[6EFF6EFF]";

    void _OnInit() override;
    // The back trigger.
    void OnBack() override { OnClose(); }

    // One line per attribute in map order.
    static std::vector<std::string> Lines(const OrderedMap<int8_t, int32_t>& attributes);

  private:
    void ShowSide(int listId, const OrderedMap<int8_t, int32_t>& attributes, int32_t level,
                  const char* mark, std::vector<engine::Ref<QXRefData>>& rows);
    std::vector<engine::Ref<QXRefData>> currentRows_, nextRows_;
};

void RegisterAcquisitionTipComponents();

}  // namespace qx
