/*
 * Registers the tween components with the engine's component registry, each under the name of its
 * class.
 */
#include "engine/ComponentTypes.h"
#include "widgets/TweenKinds.h"

namespace widgets {

// Must run before a template that names one of these types is built. A new tweener needs its own
// line here, and changing a string breaks the templates that use the old name.
void RegisterTweenComponents() {
    engine::ComponentTypes::Register<TweenPosition>("TweenPosition");
    engine::ComponentTypes::Register<TweenScale>("TweenScale");
    engine::ComponentTypes::Register<TweenRotation>("TweenRotation");
    engine::ComponentTypes::Register<TweenAlpha>("TweenAlpha");
    engine::ComponentTypes::Register<TweenColor>("TweenColor");
    engine::ComponentTypes::Register<TweenWidth>("TweenWidth");
    engine::ComponentTypes::Register<TweenHeight>("TweenHeight");
    engine::ComponentTypes::Register<TweenFill>("TweenFill");
    engine::ComponentTypes::Register<TweenSlider>("TweenSlider");
    engine::ComponentTypes::Register<TweenOrthoSize>("TweenOrthoSize");
    engine::ComponentTypes::Register<TweenClipSize>("TweenClipSize");
}

}  // namespace widgets
