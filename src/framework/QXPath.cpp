/*
 * Keeps both paths in one function-local state, built on first use, which registers a reset that
 * empties them; callers read and write through the returned references.
 */
#include "framework/QXPath.h"

#include "base/StaticReset.h"

namespace qx {
namespace {

struct State {
    std::string downloadRoot;
    std::string streaming;
    State() {
        RegisterStaticReset([this] {
            downloadRoot.clear();
            streaming.clear();
        });
    }
};

State& state() {
    static State s;
    return s;
}

}  // namespace

std::string& QXPath::DownloadRootPath() { return state().downloadRoot; }
std::string& QXPath::StreamingAssetsPath() { return state().streaming; }

}  // namespace qx
