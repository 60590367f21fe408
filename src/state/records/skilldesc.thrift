// Skill descriptions: per skill a format text, per star level and skill level the values that
// fill it, as fixed numbers (ten-thousandths) or as formulas in the skill level.

struct SkillDescLevelItem {
  1: optional list<i32> i32Vals;
  2: optional list<string> strVals;
  3: optional i32 cost;
} (qx.role = "element")

struct SkillDescStarLevelItem {
  1: optional map<i32, SkillDescLevelItem> levels;
} (qx.role = "element")

struct SkillDescItem {
  1: optional string desc;
  2: optional map<i32, SkillDescStarLevelItem> stars;
} (qx.role = "element")

/** The current table. */
struct SkillDescItemList2 {
  1: required map<i32, SkillDescItem> items;
} (qx.role = "element")

/** The older table of the same rows. */
struct SkillDescItemList {
  1: required map<i32, SkillDescItem> items;
} (qx.role = "element")
