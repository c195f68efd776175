#include "strict_json.h"

#include <set>
#include <vector>

namespace kweave::cli {
namespace {

struct Refusal {
    std::string reason;
};

// Checks every key and value as the parser meets them; throws Refusal at the
// first thing the reader does not accept.
class StrictnessCheck {
public:
    explicit StrictnessCheck(int maxDepth) : maxDepth_(maxDepth) {}

    bool operator()(int depth, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
                checkDepth(depth);
                keys_.emplace_back();
                break;
            case Json::parse_event_t::array_start: checkDepth(depth); break;
            case Json::parse_event_t::object_end: keys_.pop_back(); break;
            case Json::parse_event_t::key: {
                const auto& key = parsed.get_ref<const std::string&>();
                checkText(key);
                if (!keys_.back().insert(key).second) throw Refusal{"the key \"" + key + "\" occurs twice"};
                break;
            }
            case Json::parse_event_t::value:
                if (parsed.is_string()) checkText(parsed.get_ref<const std::string&>());
                break;
            case Json::parse_event_t::array_end: break;
        }
        return true;
    }

private:
    void checkDepth(int depth) const {
        if (depth > maxDepth_) throw Refusal{"nested too deeply (more than " + std::to_string(maxDepth_) + " levels)"};
    }
    static void checkText(const std::string& text) {
        if (text.find('\0') != std::string::npos) throw Refusal{"text cannot hold U+0000"};
    }

    int maxDepth_;
    std::vector<std::set<std::string>> keys_;
};

// "line 2, column 7" of the byte at index, counting UTF-8 characters.
std::string place(std::string_view text, size_t index) {
    int line = 1, column = 1;
    for (size_t i = 0; i < index && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// nlohmann's own words after its "[json.exception.parse_error.101] parse
// error at line 1, column 5: " (which counts bytes).
std::string description(const Json::parse_error& failure) {
    const std::string what = failure.what();
    const size_t colon = what.find(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

bool readStrictJson(std::string_view text, int maxDepth, Json& out, std::string& error) {
    try {
        out = Json::parse(text.begin(), text.end(), StrictnessCheck(maxDepth));
        return true;
    } catch (const Refusal& refusal) {
        error = refusal.reason;
    } catch (const Json::parse_error& failure) {
        // byte is the 1-based index of the last character read: the one that failed.
        error = place(text, failure.byte == 0 ? 0 : failure.byte - 1) + ": " + description(failure);
    }
    return false;
}

}  // namespace kweave::cli
