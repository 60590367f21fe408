// The name-part table random names are drawn from: each row offers a first, a second and a
// third part; an empty part is not offered.

struct PlayerNameItemList {
  1: required string firstName;
  2: required string secondName;
  3: required string thirdName;
} (qx.role = "element")

struct PlayerNameItemDataList {
  1: required list<PlayerNameItemList> items;
} (qx.role = "element")
