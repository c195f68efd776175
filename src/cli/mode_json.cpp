/*
 * Converts a Mode to and from JSON text. modeJson writes one object holding "name", "tx" and "rx",
 * with each row as an object of four text cells, and modeNameJson writes a name on its own as a
 * JSON string. parseModeJson first runs JsonReader over the text to build a JsonNode tree. It then
 * checks that the tree has exactly the expected keys and kinds before it fills a fresh Mode. The
 * reader accepts only what a mode needs (objects, arrays, strings and whole numbers), and it
 * records the byte offset of its first failure so that the error can name a line and a column.
 */
#include "mode_json.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "json_text.h"
#include "utf8.h"

namespace kweave::cli {
namespace {

// ---------------------------------------------------------------------------
// Writing

// A file edited by hand may hold bytes that are not UTF-8; JSON may not.
std::string validUtf8(const std::string& text) { return utf16ToUtf8(utf8ToUtf16(text)); }

// Writes the rows as a JSON array with one object per row. Each cell's key is picked from kKeys by
// the cell's column index, and every cell is written as a string, even the numeric ids.
void appendRows(std::string& out, const ModeRows& rows) {
    out += '[';
    static constexpr const char* kKeys[] = {"deviceId", "name", "groupId", "mac"};
    bool firstRow = true;
    for (const ModeRow& row : rows.rows()) {
        if (!firstRow) out += ',';
        firstRow = false;
        out += '{';
        for (size_t col = 0; col < row.size(); ++col) {
            if (col > 0) out += ',';
            out += '"';
            out += kKeys[col];
            out += "\":";
            appendJsonString(out, validUtf8(row[col]));
        }
        out += '}';
    }
    out += ']';
}

// ---------------------------------------------------------------------------
// Reading: objects, arrays, strings and whole numbers; nothing else occurs
// in a mode.

struct JsonNode {
    // Only the field that matches kind is filled: text for String and Integer, items for Array,
    // and members for Object. Members keep the order they have in the document.
    enum class Kind { String, Integer, Array, Object } kind = Kind::String;
    std::string text;  // String: UTF-8; Integer: its digits as written
    std::vector<JsonNode> items;
    std::vector<std::pair<std::string, JsonNode>> members;
};

// readDocument starts the root at depth 0, and each array or object adds one level. A mode's cells
// sit at depth 3 (root, then tx, then row, then cell), so a value deeper than 8 fails.
constexpr int kMaxDepth = 8;  // a mode is three levels deep

class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    // Reads a single value, with blanks allowed on either side, and treats anything left after it
    // as an error. On failure, report turns the recorded offset into a line and column.
    bool readDocument(JsonNode& out, std::string& error) {
        skipBlanks();
        if (!readValue(out, 0)) return report(error);
        skipBlanks();
        if (pos_ != text_.size()) {
            fail("unexpected text after the mode");
            return report(error);
        }
        return true;
    }

private:
    bool report(std::string& error) const {
        int line = 1, column = 1;
        for (size_t i = 0; i < failedAt_ && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) {
                ++column;
            }
        }
        error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message_;
        return false;
    }

    // Keeps only the first message and its offset, so the error points at where reading first went
    // wrong. Always returns false, so callers can write return fail(...).
    bool fail(std::string message) {
        if (message_.empty()) {
            message_ = std::move(message);
            failedAt_ = pos_;
        }
        return false;
    }

    // Skips only the four blank characters that JSON allows; comments are not accepted.
    void skipBlanks() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }

    bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

    // Reports the end of the text separately from a wrong character, so a truncated file gets a
    // clearer message.
    bool expect(char c) {
        if (pos_ >= text_.size()) return fail(std::string("the text ends too early (expected '") + c + "')");
        if (!at(c)) return fail(std::string("expected '") + c + "'");
        ++pos_;
        return true;
    }

    // Chooses the reader from the first character. The literals true, false and null fall through
    // to the final error, since a mode holds none of them.
    bool readValue(JsonNode& out, int depth) {
        if (depth > kMaxDepth) return fail("nested too deeply for a mode");
        if (pos_ >= text_.size()) return fail("the text ends too early");
        const char c = text_[pos_];
        if (c == '{') return readObject(out, depth);
        if (c == '[') return readArray(out, depth);
        if (c == '"') {
            out.kind = JsonNode::Kind::String;
            return readString(out.text);
        }
        if (c == '-' || (c >= '0' && c <= '9')) return readInteger(out);
        return fail("expected text in double quotes, a number, [ or {");
    }

    // Expects pos_ on the '{'. A trailing comma fails, because after ',' the loop requires a
    // quoted key; "{\"a\":1,}" gives "expected a key in double quotes".
    bool readObject(JsonNode& out, int depth) {
        out.kind = JsonNode::Kind::Object;
        ++pos_;
        skipBlanks();
        if (at('}')) {
            ++pos_;
            return true;
        }
        for (;;) {
            skipBlanks();
            if (!at('"')) return fail("expected a key in double quotes");
            std::string key;
            if (!readString(key)) return false;
            // A repeated key is rejected before its value is read. This lets member() later take
            // the first match without any ambiguity.
            for (const auto& member : out.members) {
                if (member.first == key) return fail("the key \"" + key + "\" occurs twice");
            }
            skipBlanks();
            if (!expect(':')) return false;
            skipBlanks();
            JsonNode value;
            if (!readValue(value, depth + 1)) return false;
            out.members.emplace_back(std::move(key), std::move(value));
            skipBlanks();
            if (at(',')) {
                ++pos_;
                continue;
            }
            return expect('}');
        }
    }

    // Expects pos_ on the '['. A trailing comma fails, because readValue then sees ']' and reports
    // that it expected a value.
    bool readArray(JsonNode& out, int depth) {
        out.kind = JsonNode::Kind::Array;
        ++pos_;
        skipBlanks();
        if (at(']')) {
            ++pos_;
            return true;
        }
        for (;;) {
            skipBlanks();
            JsonNode item;
            if (!readValue(item, depth + 1)) return false;
            out.items.push_back(std::move(item));
            skipBlanks();
            if (at(',')) {
                ++pos_;
                continue;
            }
            return expect(']');
        }
    }

    // Keeps the digits as written rather than converting them, so no size limit or overflow
    // applies. Examples: "0" and "-0" pass; "012", "-", "1.5" and "1e3" fail.
    bool readInteger(JsonNode& out) {
        out.kind = JsonNode::Kind::Integer;
        const size_t start = pos_;
        if (at('-')) ++pos_;
        const size_t digits = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
        if (pos_ == digits) return fail("expected digits");
        if (at('.') || at('e') || at('E')) return fail("only whole numbers occur in a mode");
        if (pos_ - digits > 1 && text_[digits] == '0') return fail("a number may not start with 0");
        out.text.assign(text_.substr(start, pos_ - start));
        return true;
    }

    // Reads exactly four hex digits in either case, most significant first, shifting 4 bits per
    // digit. For example, "00e9" gives 0xE9.
    bool readHex4(uint32_t& out) {
        if (pos_ + 4 > text_.size()) return fail("\\u needs four hex digits");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            out <<= 4;
            if (c >= '0' && c <= '9')
                out |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                out |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                out |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return fail("\\u needs four hex digits");
        }
        return true;
    }

    // Called with pos_ just past the backslash. For an unknown escape, pos_ steps back so that the
    // error's column lands on the escape letter.
    bool readEscape(std::string& out) {
        if (pos_ >= text_.size()) return fail("the text ends inside an escape");
        const char c = text_[pos_++];
        switch (c) {
            case '"': out += '"'; return true;
            case '\\': out += '\\'; return true;
            case '/': out += '/'; return true;
            case 'b': out += '\b'; return true;
            case 'f': out += '\f'; return true;
            case 'n': out += '\n'; return true;
            case 'r': out += '\r'; return true;
            case 't': out += '\t'; return true;
            case 'u': break;
            default: --pos_; return fail(std::string("unknown escape \\") + c);
        }
        uint32_t cp = 0;
        if (!readHex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("a lone low surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t low = 0;
            if (text_.substr(pos_, 2) != "\\u") return fail("a high surrogate without its low half");
            pos_ += 2;
            if (!readHex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return fail("a high surrogate without its low half");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        if (cp == 0) return fail("text cannot hold U+0000");
        appendUtf8(out, cp);
        return true;
    }

    // Length of the well-formed UTF-8 sequence at pos_, 0 when it is not.
    size_t utf8SequenceLength() const {
        // The caller guarantees that pos_ is inside the text before byte(0) is read. The lead-byte
        // ranges already exclude C0, C1 and bytes from F5 up. The check after the loop rejects
        // overlong forms (E0 80 80 decodes to 0, which is below 0x800), surrogates and values
        // above 0x10FFFF.
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(text_[pos_ + i]); };
        const unsigned char lead = byte(0);
        size_t length = 0;
        uint32_t cp = 0, min = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, cp = lead & 0x1F, min = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, cp = lead & 0x0F, min = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, cp = lead & 0x07, min = 0x10000;
        else
            return 0;
        // A sequence cut off by the end of the text counts as invalid, not as a partial character.
        if (pos_ + length > text_.size()) return 0;
        for (size_t i = 1; i < length; ++i) {
            if ((byte(i) & 0xC0) != 0x80) return 0;
            cp = (cp << 6) | (byte(i) & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
        return length;
    }

    // Expects pos_ on the opening quote. Raw bytes below 0x20 must be written as escapes, ASCII is
    // copied as is, and multibyte sequences are copied unchanged only after they are validated.
    bool readString(std::string& out) {
        ++pos_;  // the opening quote
        out.clear();
        while (pos_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c == '\\') {
                ++pos_;
                if (!readEscape(out)) return false;
            } else if (c < 0x20) {
                return fail("a control character inside text (write it as an escape)");
            } else if (c < 0x80) {
                out += static_cast<char>(c);
                ++pos_;
            } else {
                const size_t length = utf8SequenceLength();
                if (length == 0) return fail("text that is not valid UTF-8");
                out.append(text_.substr(pos_, length));
                pos_ += length;
            }
        }
        return fail("text without its closing quote");
    }

    // A view, not a copy: the text given to the constructor must outlive the reader. parseModeJson
    // uses the reader only within a single expression.
    std::string_view text_;
    size_t pos_ = 0;
    std::string message_;
    size_t failedAt_ = 0;
};

// ---------------------------------------------------------------------------
// From the JSON tree to a mode

const JsonNode* member(const JsonNode& object, std::string_view key) {
    // Returns the first member with that key, or null when there is none. The reader rejects
    // duplicate keys, so there is at most one match.
    for (const auto& [name, value] : object.members) {
        if (name == key) return &value;
    }
    return nullptr;
}

// Checks in two passes: any key not in the list fails first, then any listed key that is absent.
// Example: a row with "id" in place of "deviceId" reports the unknown "id". After success, every
// listed key can be dereferenced through member().
bool onlyKnownKeys(const JsonNode& object, std::initializer_list<std::string_view> keys, const std::string& where,
                   std::string& error) {
    for (const auto& [name, value] : object.members) {
        bool known = false;
        for (std::string_view key : keys) known = known || key == name;
        if (!known) {
            error = where + ": unknown key \"" + name + "\"";
            return false;
        }
    }
    for (std::string_view key : keys) {
        if (member(object, key) == nullptr) {
            error = where + ": \"" + std::string(key) + "\" is missing";
            return false;
        }
    }
    return true;
}

// A number keeps its digits as written, so 7 and "7" give the same cell text when numbers are
// allowed.
bool cellText(const JsonNode& value, bool numberAllowed, const std::string& where, std::string& out,
              std::string& error) {
    if (value.kind == JsonNode::Kind::String || (numberAllowed && value.kind == JsonNode::Kind::Integer)) {
        out = value.text;
        return true;
    }
    error = where + (numberAllowed ? " must be a number or text" : " must be text in double quotes");
    return false;
}

// Row numbers in errors start at 1. Each row is added with its device id first, and then the other
// three cells are set on the new last row.
bool readRows(const JsonNode& array, const std::string& section, ModeRows& rows, std::string& error) {
    if (array.kind != JsonNode::Kind::Array) {
        error = "\"" + section + "\" must be a list of devices in [ ]";
        return false;
    }
    for (size_t i = 0; i < array.items.size(); ++i) {
        const JsonNode& item = array.items[i];
        const std::string where = section + " row " + std::to_string(i + 1);
        if (item.kind != JsonNode::Kind::Object) {
            error = where + " must be an object in { }";
            return false;
        }
        if (!onlyKnownKeys(item, {"deviceId", "name", "groupId", "mac"}, where, error)) return false;
        ModeRow row;
        if (!cellText(*member(item, "deviceId"), true, where + " deviceId", row[0], error) ||
            !cellText(*member(item, "name"), false, where + " name", row[1], error) ||
            !cellText(*member(item, "groupId"), true, where + " groupId", row[2], error) ||
            !cellText(*member(item, "mac"), false, where + " mac", row[3], error))
            return false;
        rows.appendRow(row[0]);
        for (int col = 1; col < 4; ++col) rows.setCellText(rows.rowCount() - 1, col, row[col]);
    }
    return true;
}

}  // namespace

std::string modeNameJson(const std::string& name) {
    std::string out;
    appendJsonString(out, validUtf8(name));
    return out;
}

// Writes the keys in the order name, tx, rx, with no blanks. This is the same layout that
// parseModeJson reads.
std::string modeJson(const Mode& mode) {
    std::string out = "{\"name\":";
    appendJsonString(out, validUtf8(mode.name));
    out += ",\"tx\":";
    appendRows(out, mode.tx);
    out += ",\"rx\":";
    appendRows(out, mode.rx);
    out += '}';
    return out;
}

// Builds into a local Mode, so any failure leaves the caller's mode untouched.
bool parseModeJson(std::string_view text, Mode& mode, std::string& error) {
    JsonNode root;
    if (!JsonReader(text).readDocument(root, error)) return false;
    if (root.kind != JsonNode::Kind::Object) {
        error = "a mode is one object in { }";
        return false;
    }
    if (!onlyKnownKeys(root, {"name", "tx", "rx"}, "the mode", error)) return false;
    Mode parsed;
    if (!cellText(*member(root, "name"), false, "the mode's name", parsed.name, error)) return false;
    if (!readRows(*member(root, "tx"), "tx", parsed.tx, error)) return false;
    if (!readRows(*member(root, "rx"), "rx", parsed.rx, error)) return false;
    mode = std::move(parsed);
    return true;
}

}  // namespace kweave::cli
