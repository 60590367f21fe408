#pragma once
// Why a general may not join this fight (screen 69095): one row per failed condition with its
// description and, when the condition names one, a button running its goto command for the
// general.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "staterecords/EmbattleConditionItem.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::army {

class EmbattleConditionItemView : public QXRefBehaviour {
  public:
    static constexpr int32_t kDesc = 1, kGoto = 2;
    std::string command;
    void Set(const std::string& desc, const std::string& gotoCmd);
    // The row's goto button.
    void OnFunction();
};

class EmbattleConditionView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 69095;
    static constexpr int32_t kList = 1, kRow = 100;

    void Init(int32_t generalId,
              const std::vector<std::shared_ptr<com::tolvo::messages::EmbattleConditionItem>>& c);
    // The rows in use, first to last; rows past them are hidden for reuse.
    std::vector<engine::Ref<EmbattleConditionItemView>> Rows() const {
        return {rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(shown_)};
    }

    // "#" in a command stands for the general.
    static std::string CommandFor(const std::string& gotoCmd, int32_t generalId);

  private:
    std::vector<engine::Ref<EmbattleConditionItemView>> rows_;
    size_t shown_ = 0;
};

void RegisterConditionView();

}  // namespace qx::features::army
