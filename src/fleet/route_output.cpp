/*
 * Builds the words kweave route and the service print: routeLine picks one of four sentences from
 * a route outcome, and lookupProblem explains why a name or MAC matched no usable device.
 */
#include "route_output.h"

#include "mac_text.h"

namespace kweave::fleet {
namespace {

std::string quotedName(std::string_view name) { return "\"" + std::string(name) + "\""; }

const char* kindNoun(int kind, bool plural) {
    // Any kind other than DeviceKindTx is called a receiver.
    if (kind == DeviceKindTx) return plural ? "transmitters" : "transmitter";
    return plural ? "receivers" : "receiver";
}

}  // namespace

std::string routeLine(const core::RouteOutcome& o) {
    const std::string rx = quotedName(o.rxName) + " (" + core::macText(o.rxMac.data()) + ")";
    const std::string tx = quotedName(o.txName) + " (" + core::macText(o.txMac.data()) + ")";
    // Checked in order: the route took, then a send that did not return 0, then no read-back, and
    // last a read-back whose group ID differs from the one sent.
    if (o.took()) return rx + " now shows " + tx + ", group ID " + std::to_string(o.groupId) + "\n";
    if (o.sendResult != 0) return rx + " did not confirm group ID " + std::to_string(o.groupId) + "\n";
    if (!o.readBack)
        return rx + " confirmed group ID " + std::to_string(o.groupId) + " but did not answer the read-back\n";
    return rx + " reports group ID " + std::to_string(o.readGroupId) + " after being set to " +
           std::to_string(o.groupId) + "\n";
}

std::string lookupProblem(const core::DeviceMatch& match, std::string_view who, int kind) {
    switch (match.lookup) {
        case core::Lookup::Found: return "";
        case core::Lookup::Unknown:
            return std::string("no ") + kindNoun(kind, false) + " named or with MAC " + quotedName(who) +
                   " answered the scan";
        case core::Lookup::WrongKind: return quotedName(who) + " is not a " + kindNoun(kind, false);
        // The candidates' MACs follow the colon, comma-separated: two candidates give ": A, B;
        // name one by its MAC".
        case core::Lookup::Ambiguous: {
            std::string out = std::to_string(match.candidates.size()) + " " + kindNoun(kind, true) + " are named " +
                              quotedName(who) + ":";
            for (size_t i = 0; i < match.candidates.size(); ++i)
                out += (i == 0 ? " " : ", ") + core::macText(match.candidates[i].mac);
            return out + "; name one by its MAC";
        }
    }
    // Reached only for a lookup value outside the four cases; the empty text then reports no
    // problem.
    return "";
}

}  // namespace kweave::fleet
