#pragma once
// Content that code asked for and did not find, since the process started or the statics were
// last reset: a template or bundle the loader was asked for, an element a view read from its
// element table (absent, or not of the kind asked for), a text key of the language database, a
// table. Each entry is one line, "<kind> <what>[: <where>]"; a later success does not take it
// out. The client prints them with --missing-seams ("missing content: <entry>").
#include <set>
#include <string>
#include <string_view>

namespace qx {

enum class MissingKind { Resource, Element, Text, Table };

// Records an entry once. Nothing is logged: a look-up that may miss logs for itself when it must.
void RecordMissingContent(MissingKind kind, std::string_view what, std::string_view where = {});

std::set<std::string> MissingContent();

}  // namespace qx
