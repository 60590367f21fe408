// Any bytes after a selector byte as one of the activity records' encoded texts. Each decoder
// refuses what it cannot read rather than failing, and what it reads lies within the text: a
// consume map's sprite and an icon text's parts are the text's own up to and after its first "#",
// a titled notice without "," is all title, a quiz answer's letter and text are the text up to
// and after its first ".", the typed-out prefixes grow strictly to the whole text, a goto
// template without "{0}" comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/activity/ActivityTexts.h"

namespace {
void Check(bool ok) {
    if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qx::activity;
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string_view view(text);
    const size_t hash = text.find('#');
    switch (data[0] % 10) {
        case 0: {
            auto r = ParseRechargeData(view);
            if (r.ok()) Check(text.find(':') != std::string::npos);
            break;
        }
        case 1: {
            auto r = ParseCountdown(view);
            if (r) Check(!text.empty());
            break;
        }
        case 2: {
            auto r = ParseConsumeMap(view);
            if (r.ok())
                Check(hash != std::string::npos && r->sprite == text.substr(0, hash));
            else
                Check(!r.error().empty());
            break;
        }
        case 3: {
            auto r = ParseIconText(view);
            if (r.ok()) Check(hash != std::string::npos && text.find(r->text) != std::string::npos);
            break;
        }
        case 4: {
            auto r = ParseStoreRowText(view);
            if (r.ok() && hash == std::string::npos) Check(r->shown == text && r->order == 0);
            break;
        }
        case 5: {
            const std::string filled = FillGotoTemplate(view, 42);
            if (text.find("{0}") == std::string::npos) Check(filled == text);
            break;
        }
        case 6: {
            auto r = ParseAwardDesc(view);
            if (r.ok()) Check(r->size() <= text.size() + 1);
            break;
        }
        case 7: {
            auto r = ParseTitledNotify(view);
            if (r.ok() && text.find(',') == std::string::npos)
                Check(r->title == text && !r->notifyId);
            break;
        }
        case 8: {
            auto r = SplitQuizAnswer(view);
            const size_t dot = text.find('.');
            Check(r.has_value() == (dot != std::string::npos));
            if (r) {
                Check(r->letter == text.substr(0, dot));
                Check(r->text.find('.') == std::string::npos);
                Check(text.compare(dot + 1, r->text.size(), r->text) == 0);
            }
            break;
        }
        default: {
            const auto prefixes = Utf8Prefixes(view);
            Check(prefixes.size() <= text.size());
            Check(text.empty() ? prefixes.empty() : prefixes.back() == text.size());
            for (size_t i = 1; i < prefixes.size(); ++i) Check(prefixes[i] > prefixes[i - 1]);
            break;
        }
    }
    return 0;
}
