// Reads arbitrary text as an engine template with the widget components known, and builds and
// destroys what parses: a bad template must fail with a template error, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "engine/Template.h"
#include "widgets/Widget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (widgets::RegisterComponents(), true);
    (void)registered;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<const engine::Template> tpl;
    try {
        tpl = engine::Template::Parse(text, "fuzz");
    } catch (const engine::TemplateError&) {
        return 0;
    }
    try {
        auto go = tpl->Instantiate();
        if (go) engine::DestroyImmediate(engine::Ref<engine::Object>(go.Get()));
    } catch (const engine::TemplateError&) {
    }
    return 0;
}
