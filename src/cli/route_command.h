// kweave route: a receiver shows a transmitter, both named by name or MAC.
#pragma once

#include <cstdio>
#include <string>

#include "arg_list.h"

namespace kweave::cli {

struct RouteOptions {
    std::string rx;
    std::string tx;
    int seconds = 3;
    bool json = false;
    bool verbose = false;
};

bool parseRouteArgs(const ArgList& args, RouteOptions& options, std::string& error);
// 0 when the receiver holds the transmitter's group ID afterwards; 1 when a
// name named no single device of its kind or the receiver did not take it.
int runRoute(const RouteOptions& options, std::FILE* out, std::FILE* err);

}  // namespace kweave::cli
