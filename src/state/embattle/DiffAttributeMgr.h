#pragma once
// Changes of pushed attributes (of a general or of the player) handed to the screens that show
// them as short floating texts. Nothing is kept: a change nobody listens to is dropped.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/QXSingleton.h"

namespace qx {

struct DiffAttribute {
    enum class ParentType : int32_t { None = 0, Player = 1, General = 2 };

    // Constant texts: the names of the difference ids, the increase and the decrease formats.
    static constexpr int32_t NameMap = 100011;
    static constexpr int32_t IncreaseFormat = 1015;
    static constexpr int32_t DecreaseFormat = 1016;

    ParentType parent = ParentType::None;
    int32_t generalId = 0;
    int32_t attributeId = 0;
    int64_t oldVal = 0;
    int64_t newVal = 0;
    int32_t diffVal = 0;
    std::optional<std::string> desc;

    // The display text, made on first use; "" (and not kept) while the id has no name.
    std::string GetText();
};

class IDiffAttributeListener {
  public:
    virtual ~IDiffAttributeListener() = default;
    virtual void UpdateDiffAttribute(DiffAttribute& diff) = 0;
};

class DiffAttributeMgr : public QXSingleton<DiffAttributeMgr> {
  public:
    void Regist(IDiffAttributeListener* listener);
    void Unregist(IDiffAttributeListener* listener);
    // Nothing for an unchanged value or while nobody listens.
    void Push(DiffAttribute::ParentType parent, int32_t attributeId, int32_t oldVal, int32_t newVal,
              int32_t generalId);
    void Push(DiffAttribute::ParentType parent, int32_t attributeId, int64_t oldVal, int64_t newVal,
              int32_t generalId);
    // Tells every listener, in registration order, this one record.
    void Push(DiffAttribute& diff);

    void OnSingletonReset() override;
    size_t ListenerCount() const;

  private:
    // Registration order; a slot emptied during a pass is dropped after it.
    std::vector<IDiffAttributeListener*> listeners;
    int32_t passDepth_ = 0;
    bool dirty_ = false;
};

}  // namespace qx
