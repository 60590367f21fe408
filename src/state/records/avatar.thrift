// recordgen: tostring=plain

// The avatar template table: the parts of the player's figure, in attachment order.

/** One part of a figure: the model and where it attaches. */
struct QXFModelItem {
  1: required i32 id;
  2: required i32 childPosId;
} (qx.role = "element")

struct QXFRoleGenerateTemplete {
  1: required list<QXFModelItem> items;
} (qx.role = "element")
