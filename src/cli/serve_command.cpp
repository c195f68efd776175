// kweave serve: the command line of the control service in src/serve.
#include "command_table.h"
#include "fleet_args.h"
#include "cli_options.h"
#include "service.h"
#include "shared_help.h"

namespace kweave::cli {
namespace {

// Rejects any positional argument, a malformed --listen, and a --rescan or --time outside its
// bounds, setting `error` in each case.
bool parseServeArgs(const ArgList& args, serve::ServeOptions& options, std::string& error) {
    if (!args.positionals.empty()) {
        error = "serve takes no arguments, got \"" + args.positionals.front() + "\"";
        return false;
    }
    // Parsing into a local copy and assigning only at the end means a failure partway never leaves
    // `options` half-filled.
    serve::ServeOptions parsed;
    // Without --listen, host and port keep the defaults of a default-built ServeOptions.
    if (const std::string* listen = args.value("--listen"))
        if (!serve::parseListen(*listen, parsed.host, parsed.port, error)) return false;
    if (const std::string* file = args.value("--token-file")) parsed.tokenFile = *file;
    if (const std::string* file = args.value("--file")) parsed.modeFile = *file;
    // --rescan must be a whole number of seconds from 5 to 86400, and --time from kMinScanSeconds
    // to 60.
    if (!wholeOption(args, "--rescan", 5, 86400, parsed.rescanSeconds, error)) return false;
    if (!wholeOption(args, "--time", kMinScanSeconds, 60, parsed.scanSeconds, error)) return false;
    parsed.verbose = args.has("--verbose");
    options = parsed;
    return true;
}

// The defaults quoted in these texts are not set in this file; changing a default means changing
// its text here as well.
constexpr OptionHelp kServeOptions[] = {
    {"--listen ADDR:PORT",
     "where to take requests (default 127.0.0.1:9080); any address other\n"
     "than 127.x.x.x needs --token-file"},
    {"--token-file PATH",
     "the token callers must show to change anything; created with a random\n"
     "token, readable by you only, when missing (default\n"
     "~/.config/kweave/serve.token)"},
    {"--rescan SECONDS", "scan again every SECONDS, 5 to 86400 (default 60)"},
    {"--time N", "listen N whole seconds for answers in each scan, 1 to 60 (default 3)"},
    {"--file PATH", "the mode file (default: the window's)"},
    {"--verbose", kVerboseText},
};
constexpr ExampleHelp kServeExamples[] = {
    {"kweave serve", "serve on 127.0.0.1:9080; open that address in a browser"},
    {"kweave serve --listen 0.0.0.0:9080 --token-file /etc/kweave/token", "for a control system on the LAN"},
    {"curl -X POST -H \"Authorization: Bearer $(cat ~/.config/kweave/serve.token)\" \\\n"
     "  -d '{\"rx\":\"Foyer\",\"tx\":\"Stage\"}' http://127.0.0.1:9080/api/route",
     "route a receiver from a script"},
};

}  // namespace

// The long help text is where the command lists its API routes, so a route added to the service
// needs adding here too.
extern const CommandSpec kServeCommand = {
    .help = {"serve",
             "kweave serve [--listen ADDR:PORT] [--token-file PATH] [--rescan SECONDS] [--time N] [--file PATH] "
             "[--verbose]",
             "a control service for other systems: an HTTP/JSON API with live\n"
             "events and a routing page in the browser",
             "Scans at start and every --rescan seconds and serves, until Ctrl-C or\n"
             "SIGTERM: GET /api/devices, /api/devices/MAC, /api/check, /api/modes,\n"
             "/api/modes/NAME, /api/modes/NAME/diff and /api/events (Server-Sent\n"
             "Events); POST /api/route, /api/modes/NAME/apply and /api/scan; and the\n"
             "routing page at /. Every POST needs the header \"Authorization: Bearer\n"
             "TOKEN\"; one change runs at a time (another gets 409). Each change is\n"
             "written to standard output: time, caller's address, what, result.",
             kServeOptions, kServeExamples},
    .run = [](const CommandCall& call) { return parseThenRun(call, parseServeArgs, serve::runService); },
};

}  // namespace kweave::cli
