// The tutorial's tables: the steps with their trigger conditions and dialog lines, the rows that
// repair a saved position that no longer fits the steps, and the evaluation texts.

/** One trigger condition of a step. */
struct GuideConditionItem {
  1: required byte ConditionType;
  2: required i32 ConditionValue;
  3: optional byte AdvanceValue;
  4: optional bool Attained;
} (qx.role = "element")

/** One line of a dialog step. */
struct GuideDialogItem {
  1: optional i32 Icon;
  2: optional byte Position;
  3: optional i32 AudioId;
  4: optional string DialogContent;
  5: optional string RoleName;
} (qx.role = "element")

/** One tutorial step. */
struct GuideItem {
  1: required i32 GuideId;
  2: required i32 TemplateId;
  3: optional list<GuideConditionItem> Conditions;
  4: optional i32 FunctionId;
  5: optional string Message;
  6: optional i32 Icon;
  7: optional byte SaveState;
  8: optional i32 AudioId;
  9: optional i32 AutoCloseDelay;
  10: optional list<GuideDialogItem> DialogContents;
  11: optional i32 FunctionType;
  12: optional string Description;
  13: optional byte GuideOpType;
  14: optional i32 NextGuidId;
  15: optional double EditorColorR;
  16: optional double EditorColorG;
  17: optional double EditorColorB;
  18: optional bool IsActived;
  19: optional map<byte, GuideConditionItem> ConditionDict;
  20: optional string GotoCmd;
  21: optional i32 ExtraTemplateId;
  22: optional bool ShowMainUI;
  23: optional string ExtraMsg;
  24: optional i32 ExtraData;
  25: optional i32 LockDuration;
} (qx.role = "element")

struct GuideItemList {
  1: required list<GuideItem> Items;
} (qx.role = "element")

/** One repair row; a range is tested only when both of its bounds are given. */
struct GuideIdRectifyItem {
  1: required i32 Id;
  2: optional i32 MinGuideId;
  3: optional i32 MaxGuideId;
  4: optional i32 MinPlayerLevel;
  5: optional i32 MaxPlayerLevel;
  6: optional i32 MinDungeonGeneralId;
  7: optional i32 MaxDungeonGeneralId;
  8: optional i32 CorrectGuideId;
  9: optional string GotoCmd;
} (qx.role = "element")

struct GuideIdRectifyItemList {
  1: required list<GuideIdRectifyItem> Items;
} (qx.role = "element")

/** One evaluation text and the range of numbers that selects its group. */
struct EvaluateItem {
  1: required i16 Id;
  2: optional string Content;
  3: required byte GroupId;
  4: optional i16 RangeMin;
  5: optional i16 RangeMax;
} (qx.role = "element")

struct EvaluateItemList {
  1: required list<EvaluateItem> Items;
} (qx.role = "element")
