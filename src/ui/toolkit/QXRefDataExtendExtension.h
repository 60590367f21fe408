#pragma once
// Element-table helpers that reach the constant dictionary: labels filled from constant texts.
#include <cstdint>
#include <memory>
#include <string>

#include "base/Format.h"
#include "base/OrderedMap.h"
#include "data/ConstDict.h"
#include "engine/GameObject.h"
#include "framework/IQXRefData.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "widgets/Label.h"

namespace qx {

class QXRefDataExtendExtension {
  public:
    using Table = IQXRefData;

    // The table as the element table component when it is one, otherwise none.
    static engine::Ref<QXRefData> As(Table& data);

    static Table& SetConstText(Table& data, int id, int32_t key);
    // The sprite at id shows the general's icon through the general icon loader.
    static Table& SetGeneralSpriteIcon(Table& data, int id, int32_t icon, int32_t type = 0,
                                       bool grey = false);
    // A player's titles: the title sprites 401 and 402 cleared and the second's frames stopped,
    // then each entry's element (of those the table has) shows its sprite and plays the frames
    // named after it.
    static constexpr int32_t kTitle1 = 401, kTitle2 = 402;
    static Table& SetTitles(Table& data,
                            const std::shared_ptr<OrderedMap<int32_t, int32_t>>& titles);
    // The constant text is the format; without a label nothing is formatted, so a malformed
    // constant cannot throw for a view that lacks the element.
    template <class... Args>
    static Table& SetConstTextFormat(Table& data, int id, int32_t key, const Args&... values) {
        if (!data.GetEngineElement<widgets::Label>(id, false)) return data;
        return QXRefDataExtension::SetText(data, id,
                                           qx::Format(ConstDict::Instance().Get(key), values...));
    }
};

}  // namespace qx
