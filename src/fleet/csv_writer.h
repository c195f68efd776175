// The one way kweave writes CSV (RFC 4180): a header line, fields quoted
// where they need it, CRLF line ends. A field without a value stays empty.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kweave::fleet {

using CsvRow = std::vector<std::optional<std::string>>;

std::string csvDocument(const std::vector<std::string>& header, const std::vector<CsvRow>& rows);

}  // namespace kweave::fleet
