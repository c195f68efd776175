// The service's endpoints, one group per file.
#pragma once

#include <httplib.h>

namespace kweave::serve {

struct ServiceState;

void addDeviceEndpoints(httplib::Server& server, ServiceState& state);  // devices, check, scan
void addRouteEndpoint(httplib::Server& server, ServiceState& state);    // POST /api/route
void addModeEndpoints(httplib::Server& server, ServiceState& state);    // modes, diff, apply
void addEventEndpoint(httplib::Server& server, ServiceState& state);    // GET /api/events
void addPageEndpoints(httplib::Server& server);                         // GET / and its script and style

}  // namespace kweave::serve
