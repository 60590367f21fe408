#pragma once
// Dialogs that announce something just obtained or raised: a new mount (its model standing
// still), a new cannon (its image), a new concubine with her attribute gains, and a concubine's
// relation level.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "framework/QXBaseBehaviour.h"
#include "ui/framework/AbstractDialogView.h"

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

// The floating feedback texts a concubine's gains rise in; the toolkit's feedback view takes
// this part.
class AcquisitionTipFeedback : public QXRefBehaviour {
  public:
    virtual void AddInfo(const std::vector<std::string>& texts, engine::Transform& at,
                         engine::Color color) = 0;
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

void RegisterAcquisitionTipComponents();

}  // namespace qx
