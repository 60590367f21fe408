// Server texts of the shop's records through their readers, and the composite formatter with
// any format and any arguments. Byte 0 picks the case: below 0x80 a reader from the table (the
// rest is the text), else the formatter (the rest is the format, a zero byte, then arguments).
// Every reader answers or refuses without throwing, and what it answers keeps its promises;
// the formatter throws only its format error, and its forgiving form never throws.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/Exception.h"
#include "base/Format.h"
#include "protocol/item/ItemTexts.h"
#include "protocol/item/ShopTexts.h"
#include "protocol/item/TextResult.h"

namespace {

using namespace qx;

void Check(bool ok) {
    if (!ok) std::abort();
}

// Accepts one optional minus and then at least one ASCII digit: "-12" passes, while "-", "+1" and
// an empty text do not.
bool IsDigits(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A whole number read back from its own text is the same number.
void RoundTrips(int64_t v) {
    auto again = protocol::ParseDecimal64(std::to_string(v));
    Check(again && *again == v);
}

using Reader = void (*)(std::string_view);

// The position in this table is part of the input format: byte 22 picks entry 22 % 20 = 2, the
// split on "#". Adding or removing an entry changes the reader that saved inputs reach.
const Reader kReaders[] = {
    [](std::string_view t) {
        auto r = protocol::ParseDecimal32(t);
        if (r) RoundTrips(*r);
        // Holds in one direction only: digits may still be refused, as 9999999999 does not fit 32
        // bits.
        Check(!r || IsDigits(t));
    },
    [](std::string_view t) {
        auto r = protocol::ParseDecimal64(t);
        if (r) RoundTrips(*r);
        Check(!r || IsDigits(t));
    },
    [](std::string_view t) {
        auto parts = protocol::SplitText(t, "#");
        // Splitting loses nothing: n parts stand for n - 1 separators, so "a##b" gives 3 parts, 2
        // separators and 2 letters, 4 bytes in all. An empty result would wrap the subtraction and
        // fail the check.
        size_t total = parts.size() - 1;
        for (auto p : parts) total += p.size();
        Check(total == t.size());
    },
    [](std::string_view t) {
        auto r = item::ParseIdList(t);
        if (r) Check(r->size() <= t.size());
    },
    [](std::string_view t) {
        auto r = item::ParseChestImages(t);
        // An accepted text yields at least one image; a text with none has to be refused.
        if (r) Check(!r->empty() && r->size() <= t.size());
    },
    [](std::string_view t) {
        auto r = item::ParseRgb(t);
        if (r) Check(*r <= 0xFFFFFFu && t.size() >= 6);
    },
    [](std::string_view t) {
        auto r = item::ParseShopGroupTab(t);
        if (!r) return;
        Check(r->label.size() <= t.size());
        // Either colour may be absent, and one that is present fits 24 bits.
        for (const auto& c : {r->colour1, r->colour2})
            if (c) Check(*c <= 0xFFFFFFu);
    },
    [](std::string_view t) {
        auto r = item::ParseQuantityPrice(t);
        if (r) Check(r->priceLabel.size() + r->stockLabel.size() <= t.size());
    },
    [](std::string_view t) {
        auto lines = item::SplitTextLines(t);
        for (const auto& l : lines) Check(!l.empty() && l.find('\n') == std::string::npos);
    },
    [](std::string_view t) { Check(item::ExpandLineBreaks(t).size() <= t.size()); },
    [](std::string_view t) {
        for (const auto& l : item::SplitAttributeLines(t)) Check(l.size() <= t.size());
    },
    [](std::string_view t) {
        for (const auto& e : item::SplitObtainedAttributes(t)) Check(!e.empty());
    },
    [](std::string_view t) {
        auto n = item::SplitFindName(t);
        Check(n.name.size() + n.second.size() <= t.size());
        // The flag tells a missing second name from an empty one, so the second may hold text only
        // when the flag is set.
        Check(n.hasSecond || n.second.empty());
    },
    [](std::string_view t) {
        auto two = item::SplitTwoTexts(t);
        Check(two.first.size() <= t.size());
        // Strictly less, because the separator between the two texts takes at least one byte and
        // belongs to neither.
        if (two.second) Check(two.first.size() + two.second->size() < t.size());
    },
    [](std::string_view t) { item::FillGeneralGoto(t, 1234); },
    [](std::string_view t) {
        // No property to check here, but an exception would leave through the entry point, which
        // catches nothing, and end the run.
        auto r = item::ParseShopPointer(t);
        (void)r;
    },
    [](std::string_view t) {
        auto r = item::ParseGiftPrice(t);
        if (r) Check(r->text.size() < t.size());
    },
    [](std::string_view t) {
        // The text serves as the format for a negative amount too large for 32 bits.
        auto r = item::FormatPrice(t, -1234567890123LL);
        (void)r;
    },
    [](std::string_view t) { item::ParseLimitLeft(t); },
    [](std::string_view t) { item::ParseGroceryQuantity(t); },
};

// Arguments from the bytes after the format: a kind byte, then the value's bytes.
std::vector<FormatArg> Arguments(std::string_view bytes) {
    std::vector<FormatArg> args;
    // Takes up to n bytes off the front; when fewer are left, the missing ones stay zero, so a
    // cut-off input still gives a value.
    const auto take = [&bytes](size_t n) {
        uint64_t v = 0;
        n = std::min(n, bytes.size());
        std::memcpy(&v, bytes.data(), n);
        bytes.remove_prefix(n);
        return v;
    };
    while (!bytes.empty() && args.size() < 12) {
        // Byte 12 gives kind 12 % 9 = 3, a 32-bit integer. Kinds 0 to 7 use up 8 bytes whatever
        // their width, even null; kind 8 reads one length byte.
        const auto kind = static_cast<uint8_t>(bytes.front()) % 9;
        bytes.remove_prefix(1);
        const uint64_t v = take(kind == 8 ? 1 : 8);
        switch (kind) {
            case 0:
                args.emplace_back(nullptr);
                break;
            case 1:
                args.emplace_back((v & 1) != 0);
                break;
            case 2:
                args.emplace_back(static_cast<char>(v));
                break;
            case 3:
                args.emplace_back(static_cast<int32_t>(v));
                break;
            case 4:
                args.emplace_back(static_cast<int64_t>(v));
                break;
            case 5:
                args.emplace_back(static_cast<uint16_t>(v));
                break;
            case 6: {
                double d;
                // Copying the bits lets the input produce NaN, infinities and denormals, which a
                // conversion from an integer could not.
                std::memcpy(&d, &v, sizeof d);
                args.emplace_back(d);
                break;
            }
            case 7: {
                float f;
                const auto bits = static_cast<uint32_t>(v);
                std::memcpy(&f, &bits, sizeof f);
                args.emplace_back(f);
                break;
            }
            default: {
                // Length byte 37 gives 37 % 16 = 5 characters, or fewer if the input ends first.
                const size_t n = std::min<size_t>(v % 16, bytes.size());
                args.emplace_back(std::string(bytes.substr(0, n)));
                bytes.remove_prefix(n);
            }
        }
    }
    return args;
}

void Formats(std::string_view input) {
    const auto zero = input.find('\0');
    const std::string_view format = input.substr(0, zero);
    // Without a zero byte the whole input is the format and there are no arguments. The test is
    // needed because npos + 1 wraps to 0 and would pass the format off as arguments as well.
    const auto args =
        Arguments(zero == std::string_view::npos ? std::string_view{} : input.substr(zero + 1));
    try {
        FormatList(format, args);
    } catch (const FormatException&) {
    }
    // Stands outside the try block on purpose: an exception from this form must end the run.
    TryFormatList(format, args);
    for (const auto& a : args) {
        // Caught for each argument, so one that refuses the specifier, the format's first 12
        // bytes, does not keep the others from being tried.
        try {
            FormatValue(a, format.substr(0, 12));
        } catch (const FormatException&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // A view into the fuzzer's buffer, not a copy, so it holds only for the length of this call.
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] >= 0x80) {
        Formats(rest);
        return 0;
    }
    kReaders[data[0] % std::size(kReaders)](rest);
    return 0;
}
