#pragma once
// The record classes the client's content may name: every records library of the client, in one
// list, so the builder and the tests that read the content source see the same classes.
#include "tools/contentbuild/ContentTables.h"

namespace qx::contentbuild {

RecordClasses ClientRecordClasses();

}  // namespace qx::contentbuild
