// The files of the routing page, embedded at build time from src/serve/page.
#pragma once

#include <span>
#include <string_view>

namespace kweave::serve {

struct PageFile {
    std::string_view path;  // "index.html", "app.js", "app.css"
    std::string_view contentType;
    std::string_view body;
};

std::span<const PageFile> pageFiles();

}  // namespace kweave::serve
