// Runs text as a player might type it through the label markup reader and a label's layout,
// raw and escaped, and types it into an input field; the escaped form must show exactly as
// typed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/GameObject.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// The label under layout test and the input field's label are two components on one object, so
// laying out the first leaves the field's text alone. The field takes at most 64 characters.
struct Form {
    engine::Ref<widgets::Label> label;
    engine::Ref<widgets::Input> input;
    Form() {
        auto go = engine::GameObject::Create("Form");
        label = go->AddComponent<widgets::Label>();
        label->set_width(120);
        label->set_height(60);
        input = go->AddComponent<widgets::Input>();
        input->label = go->AddComponent<widgets::Label>();
        input->characterLimit = 64;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One form serves all inputs, so whatever an input changes on it has to be set again before
    // use.
    static Form form;
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string shown;
    // The runs joined in order must equal the stripped text, so both readers agree on what counts
    // as markup.
    for (const auto& run : widgets::ParseMarkup(text, engine::Color::white())) shown += run.text;
    Check(shown == widgets::StripMarkup(text));
    Check(shown.size() <= text.size());

    const std::string escaped = widgets::EscapeMarkup(text);
    auto runs = widgets::ParseMarkup(escaped, engine::Color::white());
    // Escaped text may not open a style or a link, so it comes back as a single plain white run,
    // or as none.
    Check(runs.size() <= 1);
    if (!runs.empty()) {
        Check(runs[0].text == text && runs[0].url.empty() && !runs[0].bold);
        Check(runs[0].color == engine::Color::white());
    }

    for (auto overflow : {widgets::Overflow::ShrinkContent, widgets::Overflow::ClampContent,
                          widgets::Overflow::ResizeHeight, widgets::Overflow::ResizeFreely}) {
        form.label->set_overflowMethod(overflow);
        // The size is set again in each pass because a resizing mode may have changed it in the
        // one before.
        form.label->set_width(120);
        form.label->set_height(60);
        form.label->set_text(text);
        (void)form.label->processedText();
        for (const auto& p : form.label->characterPositions()) {
            (void)form.label->CharacterAt(p);
            (void)form.label->UrlAt(p);
        }
    }

    // Insert adds to the present value, so the previous input's text goes first.
    form.input->set_value("");
    form.input->Insert(text);
    // Compared with the value rather than the typed text, which the character limit may have cut.
    Check(widgets::StripMarkup(form.input->label->text()) == form.input->value());
    return 0;
}
