#pragma once
// The on-screen frame-rate meter of test builds: every `interval` seconds of game time it shows
// the frame rate since the last sample and since it woke, measured in unscaled time.
#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Transform.h"
#include "widgets/Label.h"

namespace qx {

class QXRuntimeTracker : public engine::Behaviour {
  public:
    static constexpr int32_t TemplateId = 302;
    static constexpr const char* S_T_FPS = "FPS:{0} Average:{1}";

    engine::Ref<widgets::Label> labelInfo;
    float interval = 1;
    float fps = 0;
    float averageFps = 0;
    int32_t startFrames = 0;
    int32_t frames = 0;
    float duration = 0;
    float startTime = 0;

    // Loads the meter's scene template under root (placement reset, root's layer) and keeps it
    // across scene loads. Nothing when the load fails or root has gone meanwhile.
    static void Load(engine::Ref<engine::Transform> root);

    // Whether the meter was asked for (the client's settings); off by default, since its line
    // would lie over the game's screens.
    static bool& Asked();

    // One sample now; nothing when no unscaled time passed since the last one.
    void Sample();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    engine::Routine Run();
    engine::RoutineHandle running_;
};

// Carried by templates for their materials; it has no behaviour of its own.
class QXFixShader : public engine::Behaviour {};

}  // namespace qx
