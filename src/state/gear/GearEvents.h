#pragma once
// The value types the equipment bag and the technique cache put on the game event bus, so that
// every screen asking them (generals, heirs, shops, gear) reads the same types.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace com::tolvo::messages {
class Artifice;
class ArtificeChild;
class ArtificePart;
class QX8_WuQiBagResponse;
}  // namespace com::tolvo::messages

namespace qx {

// REFRESH_EQUIP_UI's second parameter.
enum class CharacterEquipOperation : int32_t { Add = 0, Remove = 1 };

// The bag screen's tabs, OPEN_EQUIP_BAG's first parameter and its result's first.
enum class EquipBagTab : int8_t { None = 0, Chip = 1, Product = 2, Decompose = 3 };

using EquipBagEntry = std::shared_ptr<com::tolvo::messages::QX8_WuQiBagResponse>;
using EquipBagList = std::shared_ptr<std::vector<EquipBagEntry>>;
// Fragment instance id -> enough pieces to combine. One map, handed out as it is.
using EquipRedDots = std::shared_ptr<std::map<int32_t, bool>>;

using TechniqueList = std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::Artifice>>>;
using TechniquePartList =
    std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::ArtificePart>>>;
using TechniqueChildList =
    std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::ArtificeChild>>>;
// UPDATE_TECHINIQUE_DATA's first parameter: the cached child -> its parts just merged. Keyed by
// the cached object, which the pages hold too.
using TechniqueChildParts =
    std::shared_ptr<std::map<std::shared_ptr<com::tolvo::messages::ArtificeChild>,
                             std::vector<std::shared_ptr<com::tolvo::messages::ArtificePart>>>>;

// Event parameter types, by index:
//   OPEN_EQUIP_BAG          in  [0] EquipBagTab [1] int32_t kind      out [0] EquipBagTab
//                                                                         [1] EquipBagList
//                                                                         [2] EquipRedDots
//   OPEN_SELECT_EQUIP       in  [0] int32_t part [1] EquipBagEntry worn out [0] list [1] int32_t
//   OPEN_SELECT_GEM         in  [0] int32_t part                      out [0] EquipBagList
//   OPEN_COMPSE_GEM                                                   out [0] EquipBagList
//   HAVE_PART_EQUIP         in  [0] int32_t part [1] int32_t kind     out [0] bool
//   HAVE_PART_ADVANCE_EQUIP in  [0] int8_t trait [1] int32_t part [2] int32_t kind  out [0] bool
//   GET_EQUIP_ITEM_NUMBER   in  [0] int8_t kind [1] int32_t item id   out [0] EquipBagEntry
//   GET_EQUIP_ALL_TYPE_PART in  [0] int32_t kind [1] int32_t part     out [0] EquipBagList
//   GET_GODHEAD_WEAPON_ALL_TYPE_KEY in [0] int32_t kind [1] int32_t key (9999: all)  out [0] list
//   GET_EQUIP_ALL_TYPE_SUITE in [0] int32_t kind [1] int32_t suit     out [0] EquipBagList
//   ADD_EQUIP, UPDATE_EQUIP, REMOVE_EQUIP  [0] EquipBagEntry
//   REFRESH_EQUIP_UI        [0] EquipBagEntry [1] CharacterEquipOperation
//   GET_EQUIP_REDDOT        [0] EquipRedDots
//   GET_TECHINIQUE_ALL_DATA       out [0] TechniqueList (null before the first list)
//   GET_TECHINIQUE_ALL_PART_DATA  out [0] TechniquePartList (never null)
//   UPDATE_TECHINIQUE_DATA  [0] TechniqueChildParts [1] TechniqueChildList (complete)
//                           [2] TechniqueList (named) [3] shared_ptr<RenownInfo> [4] int8_t

}  // namespace qx
