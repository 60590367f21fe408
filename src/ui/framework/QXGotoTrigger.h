#pragma once
// A button that runs a goto command list written in its template, with no view code.
#include <string>

#include "framework/QXBaseBehaviour.h"
#include "framework/QXServices.h"

namespace qx {

// Runs a goto command list from a template (the goto runner registers it).
class IGotoTriggerRunner : public IService {
  public:
    virtual void Goto(const std::string& cmdText) = 0;
};

class QXGotoTrigger : public QXBehaviour {
  public:
    std::string cmdText;

    // Runs cmdText when it is set; without a registered runner the press is logged and dropped.
    void OnFunction();

    void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace qx
