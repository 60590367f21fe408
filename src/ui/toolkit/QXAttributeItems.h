#pragma once
// Attribute lists as display lines, and the row widgets that show attribute texts and icons.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "base/OrderedMap.h"
#include "framework/QXBaseBehaviour.h"

namespace qx {

// Attribute id to value, in insertion order. A negative value is a ratio (|v| / ratio).
using AttributeMap = OrderedMap<int8_t, int32_t>;

// One sortable display entry of an attribute.
struct AttributeEntity {
    std::string AttributeName;
    float AttributeValue = 0;
    int32_t Index = 0;
    float NextAttributeValue = 0;
    std::string AttributeValueText;
    std::string NextAttributeValueText;

    AttributeEntity() = default;
    AttributeEntity(std::string name, int32_t value)
        : AttributeName(std::move(name)),
          AttributeValue(static_cast<float>(value)),
          NextAttributeValue(static_cast<float>(value)) {}

    // -1, 0 or 1 by Index, ascending.
    int CompareTo(const AttributeEntity& other) const;
    // Ascending by Index; entries of equal Index keep their order.
    static void Sort(std::vector<AttributeEntity>& entities);
};

class AttributeCtrl {
  public:
    using Lines = std::vector<std::string>;
    static constexpr int32_t DefaultCode = 7048;

    // One line per entry: constant text `code` formatted with the name and the short value.
    static Lines AttributeDictToList(const AttributeMap& attributeMap, int32_t code = DefaultCode);
    // As above, but a ratio shows as the percentage |v| / ratio x 100 followed by "%". Empty for
    // no map.
    static Lines AttributeDictToListSupportFloat(const AttributeMap* attributeMap,
                                                 int32_t code = DefaultCode,
                                                 double ratio = 10000.0);
    static void MakeAttributeItem(const AttributeMap& attributeMap,
                                  const Callback<void(const Lines&)>& CallBack,
                                  int32_t code = DefaultCode);
    // Name, flag and decimal value per entry of each map; lists of unequal length are logged.
    static void MakeAttributeItem(const AttributeMap& current, const AttributeMap& next,
                                  const std::string& extendFlag1 = {},
                                  const std::string& extendFlag2 = {},
                                  const Callback<void(const Lines&, const Lines&)>& CallBack = {});
    // The entries of every map added up; a ratio already summed up to is kept as it is.
    static AttributeMap SumCalculate(const std::vector<AttributeMap>& sources);
};

// A row: 1 title (or the image sprite of InitImage), 2 current value (or name), 3 next value (or
// attribute text), 4 image sprite.
class AttributeItem : public QXRefBehaviour {
  public:
    void Init(const std::string& current, const std::string& next,
              const std::string& imgId = "12020000");
    void InitTitle(const std::string& title, const std::string& current, const std::string& next,
                   const std::string& imgId = "12020000");
    void InitImage(const std::string& name, const std::string& attribute,
                   const std::string& imgId = "4070000");
    void InitCurrent(const std::string& current);
    void InitNext(const std::string& next);
};

// A label row: 1 name, 2 icon sprite or the "+" part, 3 value or the first character, 100 and
// 101 extra values.
class AttributeLabelItem : public QXRefBehaviour {
  public:
    // type 1 with a "+" in the text splits "Name+5" into N / ame / +5 (elements 3, 1, 2).
    void Init(const std::string& attribute, int32_t type = 0);
    void SetName(const std::string& name);
    void SetIcon(int32_t icon);
    void SetValue(const std::string& value);
    void SetValue100(const std::string& value);
    void SetValue101(const std::string& value);
};

}  // namespace qx
