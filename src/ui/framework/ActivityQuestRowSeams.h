#pragma once
// The activity feature's quest row (OperationConcreteActivityItem, UI component 670100201) as
// other features' panels fill it without including it: a row template carrying that component
// is copied and handed its quest.
#include <cstdint>
#include <memory>

namespace com::tolvo::messages {
class ActivityQuestMsgResponse;
}  // namespace com::tolvo::messages

namespace qx {

class IActivityQuestRow {
  public:
    static constexpr int32_t TemplateId = 670100201;
    using Quest = std::shared_ptr<com::tolvo::messages::ActivityQuestMsgResponse>;
    virtual ~IActivityQuestRow() = default;
    // Shows the quest: description, rewards, progress, and the button of its state (its go,
    // claim or recharge runs as the row's own).
    virtual void ShowQuest(const Quest& quest) = 0;
    // The quest on show; null before any.
    virtual Quest ShownQuest() const = 0;
};

}  // namespace qx
