// Arbitrary text as one of the activity texts the server encodes or the convoy map's tables hold,
// the reader chosen by the first byte: each reads it or refuses it without crashing, and what it
// reads keeps its promises (the parts come from the text, the numbers read back, the prefixes of a
// typed-out label grow to the whole text, a talk line's speaker fits its bounds).
// Inputs starting with byte 0xF5 are answers on the activity screens instead (ActivityScreens.cpp).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "features/activity/escort/EscortCtrl.h"
#include "features/activity/escort/EscortMapView.h"
#include "protocol/activity/ActivityTexts.h"
#include "testing/screenhost/InputHistory.h"

namespace {

namespace act = qx::activity;
namespace escort = qx::features::activity;

void Check(bool ok) {
    if (!ok) std::abort();
}

bool Within(std::string_view part, std::string_view text) {
    return part.size() <= text.size() && text.find(part) != std::string_view::npos;
}

void Decode(uint8_t selector, std::string_view text) {
    switch (selector % 12) {
        case 0:
            if (auto r = act::ParseRechargeData(text))
                Check(text.find(':') != std::string_view::npos);
            break;
        case 1:
            if (auto n = act::ParseCountdown(text)) Check(!text.empty());
            break;
        case 2:
            if (auto r = act::ParseConsumeMap(text)) {
                Check(text.find('#') != std::string_view::npos);
                Check(Within(r->sprite, text));
            }
            break;
        case 3:
            if (auto r = act::ParseIconText(text)) Check(Within(r->text, text));
            break;
        case 4:
            if (auto r = act::ParseStoreRowText(text)) Check(r->shown.size() <= text.size());
            break;
        case 5: {
            // Every "{0}" becomes the id; nothing else changes.
            const int32_t id = text.empty() ? 0 : static_cast<int8_t>(text[0]);
            const std::string filled = act::FillGotoTemplate(text, id);
            size_t marks = 0;
            for (size_t at = text.find("{0}"); at != std::string_view::npos;
                 at = text.find("{0}", at + 3))
                ++marks;
            Check(filled.size() == text.size() - 3 * marks + marks * std::to_string(id).size());
            break;
        }
        case 6:
            if (auto r = act::ParseAwardDesc(text))
                for (const auto& piece : *r) Check(piece.text.size() <= text.size());
            break;
        case 7:
            if (auto r = act::ParseTitledNotify(text)) Check(Within(r->title, text));
            break;
        case 8:
            if (auto r = act::SplitQuizAnswer(text))
                Check(r->letter.size() + r->text.size() < text.size() + 1 &&
                      Within(r->letter, text) && Within(r->text, text));
            break;
        case 10: {
            // The talk table: six parts a line, each kept line's message a part of the text; the
            // speaker the text's last bytes describe hears only lines whose bounds hold it.
            const auto lines = escort::ParseTalkLines(text);
            Check(lines.size() <= text.size() / 5 + 1);
            for (const auto& line : lines) Check(Within(line.Message, text));
            const auto at = [&](size_t back) -> int32_t {
                return text.size() > back ? static_cast<int8_t>(text[text.size() - 1 - back]) : 0;
            };
            for (const auto* line : escort::TalkCandidates(lines, at(0) & 0xff, at(1), at(2)))
                Check(line->TalkType == (at(0) & 0xff) && line->MinTroop <= at(1) &&
                      at(1) < line->MaxTroop && line->MinCost <= at(2) && at(2) < line->MaxCost);
            break;
        }
        case 11:
            // A leaderboard number: read only when the whole text is one, and it reads back.
            if (auto n = escort::ParseEscortNumber(text)) {
                Check(!text.empty());
                Check(escort::ParseEscortNumber(std::to_string(*n)) == n);
                for (size_t i = 0; i < text.size(); ++i)
                    Check((text[i] >= '0' && text[i] <= '9') || (i == 0 && text[i] == '-'));
            }
            break;
        default: {
            const auto prefixes = act::Utf8Prefixes(text);
            size_t last = 0;
            for (size_t p : prefixes) {
                Check(p > last && p <= text.size());
                last = p;
            }
            Check(last == text.size());
            break;
        }
    }
}

}  // namespace

void RunActivityScreens(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Kept for a finding that stands on what the inputs before it left on the host.
    qx::scenetest::NoteInput(data, size);
    if (size < 1) return 0;
    if (data[0] == 0xF5) {
        RunActivityScreens(data + 1, size - 1);
        return 0;
    }
    Decode(data[0], std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
}
