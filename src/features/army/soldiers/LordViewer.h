#pragma once
// The lord viewer: six pages, one shown at a time. While open it takes every war-drum (318) and
// soldier-training (320) record itself, since no dispatch row routes them, and hands each to its
// page; page 2 and page 6 ask for their data each time they are chosen.
#include <cstdint>
#include <memory>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_FightDrumAllResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainAllResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::army {

class QX8LordViewer final : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 6806000;
    static constexpr int16_t kDrumRequest = 157, kDrumResponse = 318, kTrainResponse = 320;
    static constexpr int32_t kPages = 6, kDrumPage = 2, kTrainPage = 6;

    int32_t CurrentPage() const { return page_; }
    // The last war-drum record, kept for the drum page.
    const std::shared_ptr<com::tolvo::messages::QX8_FightDrumAllResponse>& DrumData() const {
        return drum_;
    }

    void OnSwitchPage(int32_t page);
    void SetDrumData(const std::shared_ptr<com::tolvo::messages::QX8_FightDrumAllResponse>& r);
    void SetSoliderTrainData(
        const std::shared_ptr<com::tolvo::messages::QX8_PlayerSoldiersTrainAllResponse>& r);

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void _OnDestroy() override;
    bool _OnProcessTBase(const std::shared_ptr<thrift::Record>& record) override;

  private:
    int32_t page_ = 0;
    std::shared_ptr<com::tolvo::messages::QX8_FightDrumAllResponse> drum_;
};

// An empty world-map component kept beside the viewer; it shows nothing yet.
class QX8WorldMap final : public QXRefBehaviour {
  public:
    void SetData() {}
};

void RegisterLordViewer();

}  // namespace qx::features::army
