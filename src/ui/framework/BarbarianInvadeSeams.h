#pragma once
// The city's barbarian invasion story (6807002) as the clan war's battle screen opens it without
// including the city: it tells the story and runs the caller's next step on its key.
#include <cstdint>
#include <functional>
#include <string>

namespace qx {

class IBarbarianInvadeStory {
  public:
    static constexpr int32_t ScreenId = 6807002;
    virtual ~IBarbarianInvadeStory() = default;
    // Shows the story panel with its text and tips.
    virtual void ShowStoryDialog(const std::string& content, const std::string& tips) = 0;
    // Run after the story closes on its key; replaces any earlier one.
    virtual void SetOnCallback(std::function<void()> next) = 0;
};

}  // namespace qx
