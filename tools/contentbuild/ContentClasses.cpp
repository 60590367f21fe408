/*
 * Fills a new RecordClasses with one registry after another and returns it by value, so each
 * caller owns its list and no state is shared between calls. A records library whose registry is
 * not added here stays unknown to the table readers that are handed this list, so a new library
 * needs its own line.
 */
#include "tools/contentbuild/ContentClasses.h"

#include "apprecords/AppRegistry.h"
#include "battlerecords/BattleRecordRegistry.h"
#include "netframework/NetFrameworkRegistry.h"
#include "netrecords/NetworkRegistry.h"
#include "protocol/ProtocolRegistry.h"
#include "staterecords/StateRecordRegistry.h"
#include "tables/TableRegistry.h"
#include "uirecords/UIFrameworkRegistry.h"
#include "updaterecords/PreloadPoolRegistry.h"
#include "updaterecords/ResourceDescRegistry.h"

namespace qx::contentbuild {

RecordClasses ClientRecordClasses() {
    RecordClasses classes;
    classes.Add(com::tolvo::messages::NetworkRegistry());
    classes.Add(com::tolvo::messages::TableRegistry());
    classes.Add(com::tolvo::messages::AppRegistry());
    classes.Add(com::tolvo::messages::ProtocolRegistry());
    classes.Add(com::tolvo::messages::UIFrameworkRegistry());
    classes.Add(com::tolvo::messages::StateRecordRegistry());
    classes.Add(com::tolvo::messages::BattleRecordRegistry());
    classes.Add(com::tolvo::messages::PreloadPoolRegistry());
    classes.Add(com::tolvo::messages::ResourceDescRegistry());
    classes.Add(com::vantrel::framework::messages::NetFrameworkRegistry());
    return classes;
}

}  // namespace qx::contentbuild
