/*
 * Ties the class QXRefData to the string that names it in templates.
 */
#include "ui/framework/RegisterElementTable.h"

#include "engine/ComponentTypes.h"
#include "ui/framework/QXRefData.h"

namespace qx {

void RegisterElementTable() { engine::ComponentTypes::Register<QXRefData>("QXRefData"); }

}  // namespace qx
