// Records that reach the client as JSON text: the conditions that bar generals from teaching an
// heir, and the positions of a clan-war formation.

/** One condition: the values of a general attribute that bar a general. */
struct ChildStudySkillConditionItem {
  1: required i32 key;
  2: optional list<i32> values;
  3: optional string desc;
} (qx.role = "element")

struct ChildStudySkillConditionItemList {
  1: required list<ChildStudySkillConditionItem> items;
} (qx.role = "element")

/** One position of a clan-war formation; opRate in thousandths. */
struct ClanFightEmbattleCell {
  1: required byte index;
  2: optional string cellName;
  3: optional i32 opRate;
} (qx.role = "element")
