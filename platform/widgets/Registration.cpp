/*
 * Registers the widget library's component types with the engine, pairing each class with a name.
 * It is one flat list, with a line for each type.
 */
#include "engine/ComponentTypes.h"
#include "widgets/Controls.h"
#include "widgets/DragDrop.h"
#include "widgets/Events.h"
#include "widgets/FollowTarget.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/LeastTextSize.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/SkeletonFigure.h"
#include "widgets/Sprite.h"
#include "widgets/SpriteAnimation.h"
#include "widgets/Widget.h"
#include "widgets/WrapList.h"

namespace widgets {

// The class and the string are separate arguments, so the compiler does not notice when they
// disagree; renaming a class leaves its string as it was. A new component needs both its header
// included above and a line here.
void RegisterComponents() {
    engine::ComponentTypes::Register<Widget>("Widget");
    engine::ComponentTypes::Register<Label>("Label");
    engine::ComponentTypes::Register<LeastTextSize>("LeastTextSize");
    engine::ComponentTypes::Register<Sprite>("Sprite");
    engine::ComponentTypes::Register<Texture>("Texture");
    engine::ComponentTypes::Register<Atlas>("Atlas");
    engine::ComponentTypes::Register<SpriteAnimation>("SpriteAnimation");
    engine::ComponentTypes::Register<SkeletonFigure>("SkeletonFigure");
    engine::ComponentTypes::Register<Panel>("Panel");
    engine::ComponentTypes::Register<BoxCollider>("BoxCollider");
    engine::ComponentTypes::Register<EventListener>("EventListener");
    engine::ComponentTypes::Register<UICamera>("UICamera");
    engine::ComponentTypes::Register<Toggle>("Toggle");
    engine::ComponentTypes::Register<ProgressBar>("ProgressBar");
    engine::ComponentTypes::Register<Slider>("Slider");
    engine::ComponentTypes::Register<Input>("Input");
    engine::ComponentTypes::Register<PopupList>("PopupList");
    engine::ComponentTypes::Register<DragDropItem>("DragDropItem");
    // LayoutBase itself has no entry: its Layout is pure virtual, so no object of that type can
    // exist. Grid and Table, which implement Layout, are listed instead, and their VisitFields
    // pass through LayoutBase's for the fields they share.
    engine::ComponentTypes::Register<Grid>("Grid");
    engine::ComponentTypes::Register<Table>("Table");
    engine::ComponentTypes::Register<ScrollView>("ScrollView");
    engine::ComponentTypes::Register<SpringPanel>("SpringPanel");
    engine::ComponentTypes::Register<SpringPosition>("SpringPosition");
    engine::ComponentTypes::Register<DragScrollView>("DragScrollView");
    engine::ComponentTypes::Register<WrapList>("WrapList");
    engine::ComponentTypes::Register<FollowTarget>("FollowTarget");
}

}  // namespace widgets
