/*
 * Keeps a locked set of entries for content that was not found. RecordMissingContent builds a line
 * and inserts it, and a static reset empties the set.
 */
#include "framework/MissingContent.h"

#include <mutex>

#include "base/StaticReset.h"

namespace qx {
namespace {

struct Recorded {
    std::mutex lock;
    std::set<std::string> entries;
    Recorded() {
        RegisterStaticReset([this] {
            std::lock_guard guard(lock);
            entries.clear();
        });
    }
};

Recorded& recorded() {
    static Recorded s;
    return s;
}

const char* KindName(MissingKind kind) {
    switch (kind) {
        case MissingKind::Resource:
            return "resource";
        case MissingKind::Element:
            return "element";
        case MissingKind::Text:
            return "text";
        case MissingKind::Table:
            return "table";
    }
    return "content";
}

}  // namespace

void RecordMissingContent(MissingKind kind, std::string_view what, std::string_view where) {
    // Table "items" with where "shop" gives "table items: shop"; with an empty where it gives
    // "table items".
    std::string entry = std::string(KindName(kind)) + " " + std::string(what);
    if (!where.empty()) entry += ": " + std::string(where);
    auto& s = recorded();
    std::lock_guard guard(s.lock);
    s.entries.insert(std::move(entry));
}

std::set<std::string> MissingContent() {
    auto& s = recorded();
    // The copy is made under the lock, so the caller can walk it while other threads record.
    std::lock_guard guard(s.lock);
    return s.entries;
}

}  // namespace qx
