#pragma once
// The cross-server contest's road: every answer 374 comes here. An answer of kind 0 opens (or
// refreshes) the stage screen its showType names and hands it the stage's record; every other
// answer goes to the stage screen opened last, while it lives.
#include <cstdint>
#include <functional>
#include <memory>

#include "dispatch/TableTargets.h"
#include "engine/Object.h"
#include "framework/ResponseWrapper.h"

namespace com::tolvo::messages {
class QX8_CrossServiceFightResponse;
}  // namespace com::tolvo::messages

namespace qx::features::tournament {

// A stage screen of the contest.
class IView {
  public:
    virtual ~IView() = default;
    // The stage's own record (registration, preliminaries or finals).
    virtual void InitData(const TBasePtr& data) = 0;
    // A later answer, whole.
    virtual void UpdateData(
        int32_t respType,
        const std::shared_ptr<com::tolvo::messages::QX8_CrossServiceFightResponse>& resp) = 0;
};

class LegendOfEmpireManager final : public dispatch::ILegendOfEmpireManager,
                                    public std::enable_shared_from_this<LegendOfEmpireManager> {
  public:
    using Response = std::shared_ptr<com::tolvo::messages::QX8_CrossServiceFightResponse>;
    static constexpr int8_t kRegistration = 1, kPreliminaries = 2, kFinals = 3;
    static constexpr int32_t kRegistrationScreen = 68094, kPreliminariesScreen = 68095,
                             kFinalsScreen = 68098;

    // The screen of a stage, 0 for none.
    static int32_t ScreenOf(int8_t showType);
    // The record the stage's screen is given.
    static TBasePtr GetTypeData(const Response& resp);

    void Process(const Response& resp) override;
    // Opens the stage's screen (or brings back the open one) and hands it on once loaded.
    void ShowView(int8_t showType, std::function<void(IView&)> onFinish);
    // The stage screen opened last, null once it is gone.
    IView* View() const;

  private:
    // The screen framework owns the screen: a reference that dies with it.
    engine::Ref<engine::Object> view_;
};

void RegisterLegendOfEmpireManager();

}  // namespace qx::features::tournament
