#pragma once
// The views' static text and collection helpers: durations, amounts with units, byte sizes,
// attribute names and lines, star rows, the colour palette, random picks and id lists. Words come
// from the constant dictionary, so texts follow the configured language. Main thread only.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/OrderedMap.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "framework/IQXRefData.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/QX8_ResourceResponse.h"
#include "thrift/Record.h"
#include "ui/framework/QXColorDict.h"

namespace widgets {
class Label;
class Panel;
class Sprite;
class Texture;
}  // namespace widgets

namespace qx {

class QXRefData;
class ResourceTemplateContrl;
class ConsumableTemplateContrl;
class ItemData6;

// The mail-writing screen: told whom the mail goes to once it is open.
class IEmailWriteView {
  public:
    virtual ~IEmailWriteView() = default;
    virtual void Init(const std::string& userName, int32_t userId) = 0;
};

// The mail-writing panel a screen loads into itself (UI component 6801902): a profile or an
// alliance screen fixes the recipient and has the panel close once the mail went.
class IEmailWritePanel {
  public:
    static constexpr int32_t ComponentId = 6801902;
    virtual ~IEmailWritePanel() = default;
    virtual void Init(const std::string& userName, int32_t userId) = 0;
    virtual void NameReadOnly(bool isReadOnly) = 0;
    virtual void HideContactsButton(bool isHide) = 0;
    virtual void SendClose(bool close) = 0;
};

// The contacts picker a screen loads (UI component 6801903) to have one contact confirmed.
class IEmailContactsPanel {
  public:
    static constexpr int32_t ComponentId = 6801903;
    virtual ~IEmailContactsPanel() = default;
    // The user id and name of the contact confirmed.
    virtual void SetConfirm(std::function<void(int32_t userId, const std::string& name)> f) = 0;
    virtual void ConfiromButton(bool isShow) = 0;
    virtual void Open() = 0;
};

enum class GameColorEnum : int32_t {
    Mine = 0,
    Other = 1,
    Freend = 2,
    Gray = 3,
    _CC8D3F = 4,
    _736965 = 5,
    _371900 = 6,
    FEFEFE = 7,
    DBDBDB = 8,
    _006300 = 9,
    _BE4B18 = 10,
    _FF6969 = 11,
    _E8D6CA = 12,
};

class Utils {
  public:
    enum class CalendarBySecond : int32_t { None = -1, Second = 0, Miunte = 1, Hour = 2, Day = 3 };

    static constexpr int64_t KB = 1024;
    static constexpr int64_t MB = 1048576;
    static constexpr int64_t GB = 1073741824;
    // Constant texts of the unit words and the dates.
    static constexpr int32_t DayText = 7003, HourText = 7004, MinuteText = 7005, SecondText = 7006,
                             MonthDayText = 7007, MonthNames = 70071;
    // Constant maps of the amount units: divisor to unit text, divisor to decimals.
    static constexpr int32_t UnitTexts = 400, UnitDecimals = 401;
    static constexpr int32_t AttributeNames = 100011, AttributeIcons = 100057;

    // Durations are whole seconds; server times and spans milliseconds since 1970 (UTC).
    static std::string GetTimeHHMMSS(int32_t duration, bool keepHour = false, int32_t minDay = 1,
                                     bool isNeglectDay = false);
    static std::string GetTimeMMSS(int32_t duration);
    static std::string GetTimeResidue(int32_t time, bool ignoreSecond = false);
    static CalendarBySecond GetTimeResidueUnit(int32_t time);
    static std::string GetTimeDDHH(int64_t milliseconds);
    static std::string GetTimeDDHHMMSS(int64_t milliseconds);
    static int32_t GetCalendarBySecond(int32_t totalSecond, CalendarBySecond calendarType);
    static int64_t GetTimeSpan(int64_t serverTime);
    static int64_t GetTimeSpanReverse(int64_t serverTime);
    static std::string GetCalendar(int64_t serverTime);
    static std::string GetMonthAndDay(int64_t serverTime);
    // The value in full up to minVal, above it shortened with the unit of the largest divisor of
    // the configured units not above it.
    static std::string GetValString(int64_t value, int64_t minVal = 99999);
    static std::string GetFileSize(int64_t length);

    static engine::Color GetGameColor(GameColorEnum color);
    static engine::Color GetMineNameColor() { return GetGameColor(GameColorEnum::Mine); }
    static engine::Color GetOtherNameColor() { return GetGameColor(GameColorEnum::Other); }
    static engine::Color GetFreendNameColor() { return GetGameColor(GameColorEnum::Freend); }
    static engine::Color GetGrayColor() { return GetGameColor(GameColorEnum::Gray); }
    // Grey (176/255) with the gradient off; nothing for a missing label.
    static void SetLabelGray(const engine::Ref<widgets::Label>& label);
    // Back to the colour the label's template gave it; the gradient stays as it is.
    static void SetLabelNomal(const engine::Ref<widgets::Label>& label);

    // "" when the attribute has no name, whatever the prefix.
    static std::string GetAttributeName(int32_t id, std::optional<std::string_view> prefix = {});
    static int32_t GetAttributeIcon(int32_t id);
    // Template text templateId with {0} the attribute's name and {1} the value.
    static std::string GetAttribute(int32_t id, int64_t value, int32_t templateId);
    static std::optional<std::string> GetAttribute(const OrderedMap<int8_t, int32_t>* attributes,
                                                   int32_t templateId);
    static std::vector<std::string> GetAttributes(const OrderedMap<int8_t, int32_t>* attributes,
                                                  int32_t templateId);
    // Star rows in tiers of five; a sprite id + 50 is the filled form of that star.
    static void FillChildStar(int32_t level, const std::vector<engine::Ref<widgets::Sprite>>* stars,
                              int32_t mapId);
    // Plain and bracketed pieces: "a[b]c{d}" gives a, b, c{d}.
    static void ParseString(std::string_view text, std::vector<std::string>& list);
    // Columns of `rows` characters from right to left, read row by row.
    static std::string VerticalText(std::string_view text, int32_t rows, int32_t columns);

    // [min, max] from the shared generator; max when both are equal, min when max is below.
    static int32_t GetRand(int32_t min, int32_t max);
    // [min, max] from the engine's generator.
    static float GetRandF(float min, float max);
    template <class T>
    static T GetRand(const std::vector<T>* list) {
        if (!list || list->empty()) return T{};
        if (list->size() == 1) return list->front();
        return (*list)[GetRand(0, static_cast<int32_t>(list->size()) - 1)];
    }
    template <class T>
    static void Shuffle(std::vector<T>* list) {
        if (!list || list->size() < 2) return;
        const auto last = static_cast<int32_t>(list->size()) - 1;
        for (int32_t i = 0; i < last; ++i) std::swap((*list)[i], (*list)[GetRand(0, last)]);
    }
    // A lower-case letter, then up to max - 1 letters (or letters and digits).
    static std::string GetRandString(int32_t min, int32_t max, bool containsNumeric);
    // The integers between separators; empty parts and parts that are no integer are skipped.
    static std::vector<int32_t> StringToIntList(std::string_view content, char separator = ',');

    template <class K, class V, class Map>
    static std::vector<GenericType::DictToList<K, V>> DictToList(const Map* dictionary) {
        std::vector<GenericType::DictToList<K, V>> list;
        if (!dictionary) return list;
        for (const auto& [k, v] : *dictionary) list.emplace_back(k, v);
        return list;
    }
    // Attribute maps in key order: code 1 ascending, 2 descending, else the map's own order.
    template <class T>
    static OrderedMap<int8_t, T> SotredDictionary(const OrderedMap<int8_t, T>* attributes,
                                                  int32_t code) {
        OrderedMap<int8_t, T> sorted;
        if (!attributes) return sorted;
        std::vector<int8_t> keys;
        for (const auto& entry : *attributes) keys.push_back(entry.first);
        if (code == 1) std::sort(keys.begin(), keys.end());
        if (code == 2) std::sort(keys.begin(), keys.end(), std::greater<>());
        for (auto key : keys) sorted.insert_or_assign(key, attributes->at(key));
        return sorted;
    }

    // Loads template id of `kind` under mountPoint (transform reset, its layer) and hands its T
    // (or the object itself) to onFinish and, with the id, to onComplete. An object that arrives
    // after the mount point went, or without a T, is destroyed; that and a failed load call
    // onFailed alone. The load is always asked for, so the answer is true.
    template <class T>
    static bool LoadComponent(int32_t id, engine::Ref<engine::Transform> mountPoint,
                              std::function<void(engine::Ref<T>)> onFinish,
                              QXLResType kind = QXLResType::TemplateUIComponent,
                              std::function<void(int32_t, engine::Ref<T>)> onComplete = {},
                              std::function<void()> onFailed = {}) {
        auto failed = [onFailed] {
            if (onFailed) onFailed();
        };
        auto loaded = [id, mountPoint, onFinish, onComplete, failed](
                          engine::Ref<engine::GameObject> go, bool error) {
            if (!go || error) return failed();
            if (!mountPoint) {
                engine::Destroy(engine::Ref<engine::Object>(go));
                return failed();
            }
            engine::Ref<T> target;
            if constexpr (std::is_same_v<T, engine::GameObject>)
                target = go;
            else
                target = go->GetComponent<T>();
            if (!target) {
                engine::Destroy(engine::Ref<engine::Object>(go));
                return failed();
            }
            TransformExtension::Default(engine::Ref<engine::Transform>(&go->transform()),
                                        mountPoint, true);
            if (onFinish) onFinish(target);
            if (onComplete && target) onComplete(id, target);
        };
        try {
            QXLoader::Load<engine::GameObject>(id, kind,
                                               QXLoader::OnLoaded<engine::GameObject>(loaded), {},
                                               QXLoader::DefaultPrority, true);
        } catch (const std::exception& e) {
            XLogger::LogException(e);
            failed();
        }
        return true;
    }

    // The shared generator of the random helpers; tests seed it.
    static std::mt19937& Rand();

    // ---- scroll limits and entrance animations (UtilsScroll.cpp)
    // Entrance styles: the sequencer's step kinds position, alpha and visibility.
    static constexpr int32_t TweenInPosition = 0, TweenInAlpha = 3, TweenInVisiable = 10;

    // Whether all active entries fit into the panel's view height (heights only, whatever the
    // axis); false without entries, current, panel or scroll view. The entry height is `height`,
    // else the height of current's widget bounds in the panel's space.
    template <class T>
    static bool ScrollViewDragCountLimit(const std::vector<engine::Ref<T>>* entries,
                                         const engine::Ref<T>& current,
                                         const engine::Ref<widgets::Panel>& panel,
                                         std::optional<float> height = {}) {
        return ScrollViewDragCountLimit(SceneObjects(entries), SceneObjectOf(current), panel,
                                        height);
    }
    // Whether the panel should be centred on current: in the middle of a longer list always,
    // near its ends only when an entry there is out of view. False for a current entry that is
    // not in the list.
    template <class T>
    static bool ScrollViewDragLimit(const std::vector<engine::Ref<T>>* entries,
                                    const engine::Ref<T>& current,
                                    const engine::Ref<widgets::Panel>& panel,
                                    std::optional<float> height = {}) {
        return ScrollViewDragLimit(SceneObjects(entries), SceneObjectOf(current), panel, height);
    }
    static bool ScrollViewDragCountLimit(
        const std::optional<std::vector<engine::Ref<engine::GameObject>>>& entries,
        const engine::Ref<engine::GameObject>& current, const engine::Ref<widgets::Panel>& panel,
        std::optional<float> height);
    static bool ScrollViewDragLimit(
        const std::optional<std::vector<engine::Ref<engine::GameObject>>>& entries,
        const engine::Ref<engine::GameObject>& current, const engine::Ref<widgets::Panel>& panel,
        std::optional<float> height);

    // Entry i starts after i x delayAddition (every position counts, skipped ones too).
    static void TweenInScreen(const std::vector<engine::Ref<engine::Transform>>* items,
                              bool isHorizontal, float fromPos, float duration, float delayAddition,
                              int32_t style);
    template <class T>
    static void TweenInScreen(const std::vector<engine::Ref<T>>* items, bool isHorizontal,
                              float fromPos, float duration, float delayAddition, int32_t style) {
        if (!items || items->empty()) return;
        std::vector<engine::Ref<engine::Transform>> transforms;
        for (const auto& item : *items)
            transforms.push_back(item ? engine::Ref<engine::Transform>(&item->transform())
                                      : engine::Ref<engine::Transform>());
        TweenInScreen(&transforms, isHorizontal, fromPos, duration, delayAddition, style);
    }
    // 0.1 plus the longest step of each stage of the sequence at the element; 0.1 when the
    // element is no sequence. Delays, speed and loops are not counted.
    static float GetnTweenGroupMaxWaitTime(IQXRefData* refData, int32_t id);

    // ---- loaders, tips and navigation (UtilsLoaders.cpp)
    // Constant ids: the player-information goto text ("{0}" the user id), the cost map (cost id
    // to a text list of "kind|value" entries) and the languages with the special layout.
    static constexpr int32_t PlayerInfoGoto = 21902, CostConfigMap = 110000, SpecialLanguages = 372;
    // Player attributes of the campaign progress.
    static constexpr int32_t DungeonIdAttribute = 32, NextDungeonIdAttribute = 147;

    // Whether uId is the logged-in player's game user id.
    static bool IsMine(int32_t uId);
    // Runs the player-information goto for userId; nothing for the player himself with filterMe.
    static void OpenPlayerInfoView(int32_t userId, bool filterMe);
    // One record per currency type (kind 0) and per item id (kind 1), in entry order, without
    // amounts; entries of another kind, too few parts or no integers are skipped.
    static std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>> GetCostConfig(
        int32_t cId);
    // next_dungeon_id, or dungeon_id while it is 0.
    static int32_t CurrentPassProgress();
    static bool IsCurrentUseSpecialLanguage();

    // ---- template loaders, item tips and mail (UtilsLoaders2.cpp)
    // Item tips, the mail-writing screen, and the local depth of a tip in front of its screen.
    static constexpr int32_t ItemGeneralTip = 60010, ItemTip = 6000701, EmailWriteScene = 6801902;
    static constexpr float ItemTipDepth = -950;
    static constexpr float AwardItemScale = 0.8f, ConsumableItemScale = 0.5f;

    // The award grid under mountPoint. The flag is set as soon as the load is asked for. One grid
    // loads per mount at a time: a call while that mount's grid is still on its way starts no
    // second load and only replaces onFinish, so the grid that arrives gets the newest caller's
    // awards. A failed load or a grid without its controller calls nothing.
    static void LoadAwards(engine::Ref<engine::Transform> mountPoint, bool& loading,
                           std::function<void(engine::Ref<ResourceTemplateContrl>)> onFinish);
    static void LoadAwards(engine::Ref<engine::Transform> mountPoint,
                           std::function<void(engine::Ref<ResourceTemplateContrl>)> onFinish);
    // The currency bar under mountPoint with cell scale 0.5; one that arrives after the mount
    // point went goes back to its pool.
    static void LoadConsumable(engine::Ref<engine::Transform> mountPoint,
                               std::function<void(engine::Ref<ConsumableTemplateContrl>)> onFinish);
    // Texture iconId of `folder` becomes the widget's texture; a failed load changes nothing.
    static void SetTextrueIcon(int32_t iconId, engine::Ref<widgets::Texture> texture,
                               QXLResType folder);
    // The tip of a tapped cell on the top screen (taken now, not when the tip arrives): the
    // generals' tip when generals need the item, the general's screen for one of the player's
    // generals, else the plain tip under element nodeId (0 or missing: the screen's root).
    static void ShowItemTip(ItemData6* item, int32_t nodeId);
    // Opens the mail-writing screen addressed to the player.
    static void OpenWriteEmaliView(const std::string& userName, int32_t userId);
    // Previous/next buttons of a multi-player dungeon view: next while a further multi-player
    // dungeon lies within the progress, previous above dungeon 1; the other is hidden disabled.
    static void CheckPassMultipleDungeonCity(IQXRefData* refData, int32_t dungeonId,
                                             int32_t preButtonId, int32_t nextButtonId);
    // Serves the cells' item tips (IItemTips) through ShowItemTip.
    static void RegisterItemTips();

  private:
    template <class T>
    static engine::Ref<engine::GameObject> SceneObjectOf(const engine::Ref<T>& entry) {
        if (!entry) return {};
        if constexpr (std::is_same_v<T, engine::GameObject>)
            return entry;
        else
            return engine::Ref<engine::GameObject>(&entry->gameObject());
    }
    template <class T>
    static std::optional<std::vector<engine::Ref<engine::GameObject>>> SceneObjects(
        const std::vector<engine::Ref<T>>* entries) {
        if (!entries) return std::nullopt;
        std::vector<engine::Ref<engine::GameObject>> objects;
        for (const auto& entry : *entries) objects.push_back(SceneObjectOf(entry));
        return objects;
    }

  public:
    // ---- attribute rows and copies (UtilsFill.cpp)
    // One row per line of content (lines end at a line break or at the two characters "\\n" of
    // configuration texts; empty lines are dropped), bound under element parentId of view with
    // copies of element templateId; each row shows its line in its label element 2.
    static constexpr int32_t FillAttLabel = 2;
    static void FillAtt(std::string_view content, IQXRefData* view,
                        std::vector<engine::Ref<QXRefData>>& rows, int32_t parentId,
                        int32_t templateId);
    static std::vector<std::string> SplitAttLines(std::string_view content);

    // The elements in order; empty for a missing array.
    template <class Array>
    static std::vector<typename Array::value_type> ArrayToList(const Array* array) {
        if (!array) return {};
        return std::vector<typename Array::value_type>(array->begin(), array->end());
    }

    // A copy that shares nothing with value: records, lists and maps are copied all the way
    // down, so a view may edit it freely. A missing value stays missing.
    template <class T>
    static T DeepCopyByBin(const T& value) {
        if constexpr (IsSharedPtr<T>::value) {
            using E = std::remove_const_t<typename T::element_type>;
            if (!value) return T{};
            if constexpr (std::is_base_of_v<thrift::Record, E>)
                return std::static_pointer_cast<E>(value->DeepCopyRecord());
            else
                return std::make_shared<E>(DeepCopyByBin<E>(*value));
        } else if constexpr (IsMap<T>::value) {
            T copy;
            for (const auto& [k, v] : value) copy.insert_or_assign(k, DeepCopyByBin(v));
            return copy;
        } else if constexpr (IsList<T>::value) {
            T copy;
            copy.reserve(value.size());
            for (const auto& v : value) copy.push_back(DeepCopyByBin(v));
            return copy;
        } else {
            static_assert(!std::is_pointer_v<T>, "raw pointers have no owner to copy");
            return value;
        }
    }

    // Fills list (made when missing) with the dictionary's entries, in its order, and hands it
    // back; a missing dictionary leaves the list as it was.
    template <class K, class V, class Map>
    static std::shared_ptr<std::vector<GenericType::DictToList<K, V>>> DictToListRef(
        const Map* dictionary, std::shared_ptr<std::vector<GenericType::DictToList<K, V>>>& list) {
        if (!list) list = std::make_shared<std::vector<GenericType::DictToList<K, V>>>();
        if (!dictionary) return list;
        list->clear();
        for (const auto& [k, v] : *dictionary) list->emplace_back(k, v);
        return list;
    }

  private:
    template <class T>
    struct IsSharedPtr : std::false_type {};
    template <class T>
    struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
    template <class T, class = void>
    struct IsMap : std::false_type {};
    template <class T>
    struct IsMap<T, std::void_t<typename T::key_type, typename T::mapped_type>> : std::true_type {};
    template <class T>
    struct IsList : std::false_type {};
    template <class T, class A>
    struct IsList<std::vector<T, A>> : std::true_type {};
};

}  // namespace qx
