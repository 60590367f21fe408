#pragma once
// What the content builder's tests share: the record classes the tables of the content use.
#include "apprecords/AppRegistry.h"
#include "netrecords/NetworkRegistry.h"
#include "tables/TableRegistry.h"
#include "tools/contentbuild/ContentTables.h"

namespace qx::contentbuild {

inline RecordClasses Classes() {
    RecordClasses classes;
    classes.Add(com::tolvo::messages::NetworkRegistry());
    classes.Add(com::tolvo::messages::TableRegistry());
    classes.Add(com::tolvo::messages::AppRegistry());
    return classes;
}

}  // namespace qx::contentbuild
