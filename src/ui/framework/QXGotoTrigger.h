#pragma once
// A button that runs a goto command list written in its template, with no view code.
#include <string>

#include "framework/QXBaseBehaviour.h"

namespace qx {

class QXGotoTrigger : public QXBehaviour {
  public:
    std::string cmdText;

    // Runs cmdText, as client configuration, when it is set.
    void OnFunction();

    void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace qx
