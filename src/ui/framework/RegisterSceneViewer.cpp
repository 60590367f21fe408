/*
 * Maps the component name "QXSceneViewer" to QXSceneViewerNoneResponse, a class whose own name
 * differs.
 */
#include "engine/ComponentTypes.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {

void RegisterSceneViewerComponents() {
    engine::ComponentTypes::Register<QXSceneViewerNoneResponse>("QXSceneViewer");
}

}  // namespace qx
