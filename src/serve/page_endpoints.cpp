// GET /: the routing page, built into the program (no files to install, no
// outside fetches), with a policy that lets it load nothing but itself.
#include "endpoints.h"
#include "page_files.h"

namespace kweave::serve {

void addPageEndpoints(httplib::Server& server) {
    for (const PageFile& file : pageFiles()) {
        const std::string path = file.path == "index.html" ? "/" : "/" + std::string(file.path);
        server.Get(path, [file](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Security-Policy",
                           "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
                           "img-src 'self' data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
            res.set_header("X-Content-Type-Options", "nosniff");
            res.set_header("Referrer-Policy", "no-referrer");
            res.set_header("Cache-Control", "no-cache");
            res.set_content(std::string(file.body), std::string(file.contentType));
        });
    }
}

}  // namespace kweave::serve
