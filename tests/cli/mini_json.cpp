/*
 * A recursive-descent reader for the JSON subset kweave prints, plus a UTF-8 checker, both
 * separate from kweave's own writer. parseJson builds a Reader over the text, and document()
 * parses one value and then requires that only whitespace remains. parseValue picks a parser from
 * the first non-space character: array, object, string, one of the three literals, and otherwise
 * an integer. Arrays and objects call back into parseValue for each element, and strings decode
 * escapes into UTF-8 through appendUtf8. Every failure returns nullopt or false back up the chain,
 * with no error position.
 */
#include "mini_json.h"

namespace kweave::clitest {
namespace {

// Writes cp as one to four UTF-8 bytes, for example U+00E9 as 0xC3 0xA9. The callers never pass
// more than 0x10FFFF, because a surrogate pair joins to at most that, and they reject lone
// surrogates before calling.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<JsonValue> document() {
        auto value = parseValue();
        skipSpace();
        // Only whitespace may follow the value, so "1 2" or "{} x" fails here.
        if (!value || pos_ != text_.size()) return std::nullopt;
        return value;
    }

private:
    // Only the four whitespace characters JSON allows are skipped.
    void skipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' ||
                                       text_[pos_] == '\t')) {
            ++pos_;
        }
    }

    // Skips whitespace before looking, so commas, colons and closing brackets may have spaces
    // around them.
    bool take(char c) {
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    std::optional<JsonValue> parseValue() {
        skipSpace();
        if (pos_ >= text_.size()) return std::nullopt;
        const char c = text_[pos_];
        if (c == '[') return parseArray();
        if (c == '{') return parseObject();
        if (c == '"') {
            JsonValue value;
            if (!parseString(value.text)) return std::nullopt;
            return value;
        }
        // Literals are tried before integers. Anything else falls through to parseInteger, which
        // rejects it because it finds no digits.
        if (const auto literal = parseLiteral()) return literal;
        return parseInteger();
    }

    std::optional<JsonValue> parseLiteral() {
        struct Literal {
            std::string_view word;
            JsonValue::Type type;
            bool boolean;
        };
        for (const Literal& l : {Literal{"null", JsonValue::Type::Null, false}, Literal{"true", JsonValue::Type::Bool, true},
                                 Literal{"false", JsonValue::Type::Bool, false}}) {
            // Only the word itself is matched, so "nullx" takes "null" and leaves "x" for the
            // caller, which then fails on it.
            if (text_.substr(pos_, l.word.size()) != l.word) continue;
            pos_ += l.word.size();
            JsonValue value;
            value.type = l.type;
            value.boolean = l.boolean;
            return value;
        }
        return std::nullopt;
    }

    // No fraction or exponent is read. "1.5" yields 1 and leaves ".5", which makes the enclosing
    // parse fail.
    std::optional<JsonValue> parseInteger() {
        JsonValue value;
        value.type = JsonValue::Type::Integer;
        const bool negative = pos_ < text_.size() && text_[pos_] == '-';
        if (negative) ++pos_;
        const size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            value.integer = value.integer * 10 + (text_[pos_++] - '0');
        }
        const size_t digits = pos_ - start;
        // At most 18 digits keeps the value inside int64. A leading zero is refused, so "0"
        // passes, "01" fails, and a bare "-" fails because it has no digits.
        if (digits == 0 || digits > 18 || (digits > 1 && text_[start] == '0')) return std::nullopt;
        if (negative) value.integer = -value.integer;
        return value;
    }

    std::optional<JsonValue> parseArray() {
        JsonValue value;
        value.type = JsonValue::Type::Array;
        // Steps over the '[' that parseValue saw.
        ++pos_;
        // "[]" is an empty array. "[1,]" fails because the value after the comma starts with ']'
        // and reads as an integer with no digits.
        if (take(']')) return value;
        do {
            auto item = parseValue();
            if (!item) return std::nullopt;
            value.items.push_back(std::move(*item));
        } while (take(','));
        if (!take(']')) return std::nullopt;
        return value;
    }

    std::optional<JsonValue> parseObject() {
        JsonValue value;
        value.type = JsonValue::Type::Object;
        ++pos_;
        if (take('}')) return value;
        do {
            std::string key;
            skipSpace();
            // Keys must be strings.
            if (pos_ >= text_.size() || text_[pos_] != '"' || !parseString(key) || !take(':')) return std::nullopt;
            auto member = parseValue();
            // emplace reports false for a key already present, so a duplicate key rejects the
            // whole document. members is a std::map, so the keys come back sorted, not in document
            // order.
            if (!member || !value.members.emplace(key, std::move(*member)).second) return std::nullopt;
        } while (take(','));
        if (!take('}')) return std::nullopt;
        return value;
    }

    // Reads exactly four hex digits in either case. pos_ moves on even when this fails, which does
    // not matter because any failure ends the parse.
    bool hex4(uint32_t& out) {
        if (pos_ + 4 > text_.size()) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) return false;
            out = out * 16 + static_cast<uint32_t>(digit);
        }
        return true;
    }

    bool unicodeEscape(std::string& out) {
        uint32_t cp = 0;
        if (!hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t low = 0;
            if (text_.substr(pos_, 2) != "\\u") return false;
            pos_ += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, cp);
        return true;
    }

    bool escape(std::string& out) {
        if (pos_ >= text_.size()) return false;
        switch (const char c = text_[pos_++]) {
            // These eight letters after a backslash are the only escapes accepted. Anything else,
            // such as \x or \', fails.
            case '"': case '\\': case '/': out += c; return true;
            case 'b': out += '\b'; return true;
            case 'f': out += '\f'; return true;
            case 'n': out += '\n'; return true;
            case 'r': out += '\r'; return true;
            case 't': out += '\t'; return true;
            case 'u': return unicodeEscape(out);
            default: return false;
        }
    }

    bool parseString(std::string& out) {
        // Callers call this only when the current character is '"'.
        ++pos_;  // opening quote
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            // A quote that is escaped is consumed by escape(), so a raw quote always ends the
            // string.
            if (c == '"') return true;
            // Control bytes must be escaped. Bytes at 0x80 and above are copied without any UTF-8
            // check; isValidUtf8 is the separate check for them.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c == '\\') {
                if (!escape(out)) return false;
            } else {
                out += c;
            }
        }
        // The input ran out before a closing quote was found.
        return false;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace

std::optional<JsonValue> parseJson(std::string_view text) { return Reader(text).document(); }

// Decodes each sequence and checks it, without building any output.
bool isValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i++]);
        if (lead < 0x80) continue;
        int extra = 0;
        uint32_t cp = 0;
        uint32_t min = 0;
        // Leads 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms.
        if (lead >= 0xC2 && lead <= 0xDF) extra = 1, cp = lead & 0x1F, min = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF) extra = 2, cp = lead & 0x0F, min = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4) extra = 3, cp = lead & 0x07, min = 0x10000;
        else return false;
        for (int k = 0; k < extra; ++k) {
            // A sequence cut short by the end of the input, or broken by a byte that is not a
            // continuation, fails here.
            if (i >= bytes.size() || (static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (static_cast<unsigned char>(bytes[i++]) & 0x3F);
        }
        // min catches overlong forms such as E0 80 80, which decodes to 0. The surrogate test
        // catches ED A0 80, which decodes to 0xD800. The upper bound catches F4 90 80 80, which
        // decodes to 0x110000.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    }
    return true;
}

}  // namespace kweave::clitest
