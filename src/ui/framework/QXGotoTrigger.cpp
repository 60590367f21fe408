/*
 * Passes the command text from the template's fields to the goto runner as configuration, and
 * ignores an empty text.
 */
#include "ui/framework/QXGotoTrigger.h"

#include "engine/Fields.h"
#include "ui/framework/GotoRunner.h"

namespace qx {

void QXGotoTrigger::OnFunction() {
    if (cmdText.empty()) return;
    GotoRunner::Goto(cmdText, GotoSource::Config, nullptr);
}

void QXGotoTrigger::VisitFields(engine::FieldVisitor& v) {
    QXBehaviour::VisitFields(v);
    v.Field("cmdText", cmdText);
}

}  // namespace qx
