/*
 * Keeps the nickname and the quit permission in one static state, which a registered reset puts
 * back to its defaults. Both are handed out by reference, so callers change them by assignment,
 * while the frame rate is passed straight to the engine.
 */
#include "framework/QXConfigure.h"

#include <algorithm>
#include <cctype>

#include "base/StaticReset.h"
#include "engine/Time.h"

namespace qx {
namespace {

constexpr const char* kFirstNickName = "QX-8";

struct State {
    std::string nickName = kFirstNickName;
    bool canQuit = true;
    State() {
        RegisterStaticReset([this] {
            nickName = kFirstNickName;
            canQuit = true;
        });
    }
};

State& state() {
    static State s;
    return s;
}

std::string withoutHyphens(std::string text, int (*convert)(int)) {
    // For "QX-8" the hyphen goes first, giving "QX8", and tolower then makes it "qx8".
    text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
    // The cast to unsigned char is required because the C conversion functions are undefined for
    // negative values other than EOF.
    for (char& c : text) c = static_cast<char>(convert(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string& QXConfigure::ProjectNickName() { return state().nickName; }
bool& QXConfigure::IsCanQuit() { return state().canQuit; }

std::string QXConfigure::ProjectNickNameSimpleLower() {
    return withoutHyphens(state().nickName, [](int c) { return std::tolower(c); });
}

std::string QXConfigure::ProjectNickNameSimpleUpper() {
    return withoutHyphens(state().nickName, [](int c) { return std::toupper(c); });
}

int QXConfigure::FrameRate() { return engine::Time::targetFrameRate(); }
void QXConfigure::SetFrameRate(int rate) { engine::Time::set_targetFrameRate(rate); }

}  // namespace qx
