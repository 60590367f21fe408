#pragma once
// What the recording screens and services of the row tests were asked, in order; emptied by the
// static reset between tests.
#include <string>
#include <vector>

#include "base/StaticReset.h"

namespace qx::dispatch::testsupport {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    static bool registered = [] {
        RegisterStaticReset([] { journal.clear(); });
        return true;
    }();
    (void)registered;
    return journal;
}
inline void Note(const std::string& line) { Journal().push_back(line); }
inline std::vector<std::string> TakeJournal() {
    auto out = std::move(Journal());
    Journal().clear();
    return out;
}

}  // namespace qx::dispatch::testsupport
