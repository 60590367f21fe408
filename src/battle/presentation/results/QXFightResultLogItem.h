#pragma once
// One line of the fight log page: the text (1) and the side mark (2).
#include <string>

#include "framework/QXBaseBehaviour.h"

namespace qx::battle::presentation::results {

class QXFightResultLogItem : public QXRefBehaviour {
  public:
    static constexpr int kText = 1, kSide = 2;
    static constexpr int32_t kAttackerSprite = 11020080, kTargetSprite = 11020090;

    void SetData(const std::string& text, bool isAttacker);
    void SetData(const std::string& text);
};

}  // namespace qx::battle::presentation::results
