// Any bytes as a mail answer (149): the read fails cleanly, or every message it carries (the
// page's list and the single changed one) gets buttons of its kind from the box's own set, each
// once; a message with awards not claimed wants attention; and a change copied into a stored
// message copies what it sets (a second copy changes nothing more).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "features/social/mail/EmailView.h"
#include "protocol/ShortMsgListResponse.h"
#include "protocol/ShortMsgResponse.h"
#include "thrift/Protocol.h"

namespace {

namespace msg = com::tolvo::messages;
using qx::features::social::EmailView;

void Check(bool ok) {
    if (!ok) std::abort();
}

void Rules(const msg::ShortMsgResponse& mail, msg::ShortMsgResponse& stored) {
    using V = EmailView;
    static const std::set<int32_t> known = {V::kOk,     V::kCancel,   V::kReply, V::kClaim,
                                            V::kReplay, V::kArtifact, V::kMark};
    std::set<int32_t> seen;
    for (int32_t id : qx::features::social::MailButtons(mail))
        Check(known.contains(id) && seen.insert(id).second);
    if (qx::features::social::MailHasUnclaimedAwards(mail))
        Check(qx::features::social::MailNeedsAttention(mail));
    qx::features::social::UpdateShortMsgData(stored, mail);
    if (mail.__isset.msgID) Check(stored.get_MsgID() == mail.get_MsgID());
    if (mail.__isset.state) Check(stored.get_State() == mail.get_State());
    const auto once = stored.ToString();
    qx::features::social::UpdateShortMsgData(stored, mail);
    Check(stored.ToString() == once);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    msg::ShortMsgListResponse answer;
    auto in = qx::thrift::BinaryProtocol::Reader(data, size);
    try {
        answer.read(in.get());
    } catch (const apache::thrift::TException&) {
        return 0;
    }
    msg::ShortMsgResponse stored;
    if (const auto& list = answer.get_ShortMsgResponseList())
        for (const auto& mail : *list)
            if (mail) Rules(*mail, stored);
    if (const auto& one = answer.get_ShortMsgResponse()) Rules(*one, stored);
    return 0;
}
