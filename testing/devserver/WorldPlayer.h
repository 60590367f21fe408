#pragma once
// What the worlds' screens say of the player agrees with the player the road entered: his name,
// his level and his VIP level. Quests that name a level ("Reach level 30") count it from there.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace qx::devserver {

struct WorldPlayer {
    std::string name;
    int32_t level = 0;
    int32_t vipLevel = 0;
};

// The level a quest's text asks for ("Reach level 12 ..."); none when it names none.
inline std::optional<int32_t> LevelTarget(const std::string& text) {
    static constexpr const char* kReach = "Reach level ";
    const auto at = text.find(kReach);
    if (at == std::string::npos) return std::nullopt;
    size_t i = at + std::char_traits<char>::length(kReach);
    int32_t n = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        any = true;
    }
    if (!any) return std::nullopt;
    return n;
}

// "have/target" for a level quest of a player at `level`.
inline std::string LevelProgress(int32_t level, int32_t target) {
    return std::to_string(std::min(level, target)) + "/" + std::to_string(target);
}

}  // namespace qx::devserver
