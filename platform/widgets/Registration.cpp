#include "engine/ComponentTypes.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace widgets {

void RegisterComponents() {
    engine::ComponentTypes::Register<Widget>("Widget");
    engine::ComponentTypes::Register<Label>("Label");
    engine::ComponentTypes::Register<Sprite>("Sprite");
    engine::ComponentTypes::Register<Texture>("Texture");
    engine::ComponentTypes::Register<Atlas>("Atlas");
    engine::ComponentTypes::Register<Panel>("Panel");
    engine::ComponentTypes::Register<BoxCollider>("BoxCollider");
    engine::ComponentTypes::Register<EventListener>("EventListener");
    engine::ComponentTypes::Register<UICamera>("UICamera");
    engine::ComponentTypes::Register<Toggle>("Toggle");
    engine::ComponentTypes::Register<ProgressBar>("ProgressBar");
    engine::ComponentTypes::Register<Slider>("Slider");
    engine::ComponentTypes::Register<Input>("Input");
    engine::ComponentTypes::Register<PopupList>("PopupList");
}

}  // namespace widgets
