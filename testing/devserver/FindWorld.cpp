/*
 * Loads one list of sources at construction and answers every readable request with all of it,
 * echoing the type and id asked for.
 */
#include "testing/devserver/FindWorld.h"

#include "protocol/QX8_FindAllResponse.h"
#include "protocol/QX8_FindRequest.h"
#include "protocol/QX8_FindResponse.h"
#include "testing/devserver/DevServer.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

FindWorld::FindWorld() {
    msg::QX8_FindAllResponse file;
    // Throws when the file cannot be read, so the world is then not created.
    ReadWorldFile("finds.json", file);
    if (file.get_Finds())
        for (const auto& find : *file.get_Finds())
            if (find) sources_.push_back(find);
}

bool FindWorld::OnRequest(const std::string&, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_FindRequest>(request);
    // Nothing is sent for an unreadable body; false reports it to the caller.
    if (!asked) return false;
    // The kind is the resource's type (0 an item, else a currency): every kind has its sources.
    msg::QX8_FindAllResponse answer;
    answer.set_RespType(asked->get_ReqType());
    answer.set_Id(asked->get_Id());
    auto list = std::make_shared<Sources>();
    // Copies each entry, so the answer shares no record with sources_.
    for (const auto& s : sources_) list->push_back(std::make_shared<msg::QX8_FindResponse>(*s));
    answer.set_Finds(list);
    reply({{kFindAnswer, RecordBytes(answer)}});
    return true;
}

}  // namespace qx::devserver
