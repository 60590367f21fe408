#include "ui/framework/QXGotoTrigger.h"

#include "app/AppSeams.h"
#include "engine/Fields.h"

namespace qx {

void QXGotoTrigger::OnFunction() {
    if (cmdText.empty()) return;
    if (auto runner = app::Seam<IGotoTriggerRunner>("QXGotoTrigger::OnFunction"))
        runner->Goto(cmdText);
}

void QXGotoTrigger::VisitFields(engine::FieldVisitor& v) {
    QXBehaviour::VisitFields(v);
    v.Field("cmdText", cmdText);
}

}  // namespace qx
