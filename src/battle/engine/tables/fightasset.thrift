// The fight asset table: the effects and sounds to load ahead for a unit's skill.

struct QXFFightAssetData {
  1: required i32 skillId;
  2: optional list<i32> effects;
  3: optional list<i32> audios;
  4: required i32 generalId;
} (qx.role = "element")

/** The root of the fight asset table: per unit id, one record per skill. */
struct QXFFightAssetDatas {
  1: required map<i32, list<QXFFightAssetData>> skillAssets;
} (qx.role = "element")
