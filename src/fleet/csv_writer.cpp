/*
 * Builds a whole CSV document in memory: the header becomes a row of present values, and each
 * row's fields are joined with commas and ended with CRLF.
 */
#include "csv_writer.h"

namespace kweave::fleet {
namespace {

std::string field(const std::optional<std::string>& value) {
    if (!value) return "";
    // A field with no comma, quote, CR or LF is written bare; otherwise it is wrapped in quotes
    // with each quote doubled, so a"b becomes "a""b".
    if (value->find_first_of(",\"\r\n") == std::string::npos) return *value;
    std::string out = "\"";
    for (const char c : *value) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

void appendLine(std::string& out, const CsvRow& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ',';
        out += field(fields[i]);
    }
    out += "\r\n";
}

}  // namespace

std::string csvDocument(const std::vector<std::string>& header, const std::vector<CsvRow>& rows) {
    std::string out;
    appendLine(out, CsvRow(header.begin(), header.end()));
    for (const CsvRow& row : rows) appendLine(out, row);
    return out;
}

}  // namespace kweave::fleet
