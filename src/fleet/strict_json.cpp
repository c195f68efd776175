#include "strict_json.h"

#include <cstddef>
#include <iterator>
#include <set>
#include <vector>

namespace kweave::fleet {
namespace {

struct Refusal {
    std::string reason;
    size_t byte;  // how far the parser had read
};

// Hands the text to nlohmann's lexer and remembers how far it has read, so a
// refusal from the check below can name its place as a syntax error does.
class CountingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    CountingIterator(const char* at, const char* start, size_t* read) : at_(at), start_(start), read_(read) {}
    reference operator*() const { return *at_; }
    CountingIterator& operator++() {
        ++at_;
        *read_ = static_cast<size_t>(at_ - start_);
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

private:
    const char* at_ = nullptr;
    const char* start_ = nullptr;
    size_t* read_ = nullptr;
};

// Checks every key and value as the parser meets them; throws Refusal at the
// first thing the reader does not accept.
class StrictnessCheck {
public:
    StrictnessCheck(int maxDepth, const size_t& read) : maxDepth_(maxDepth), read_(&read) {}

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
                if (!keys_.back().insert(key).second) refuse("the key \"" + key + "\" occurs twice");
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
    [[noreturn]] void refuse(std::string reason) const { throw Refusal{std::move(reason), *read_}; }
    void checkDepth(int depth) const {
        if (depth > maxDepth_) refuse("nested too deeply (more than " + std::to_string(maxDepth_) + " levels)");
    }
    void checkText(const std::string& text) const {
        if (text.find('\0') != std::string::npos) refuse("text cannot hold U+0000");
    }

    int maxDepth_;
    const size_t* read_;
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
    size_t read = 0;
    const CountingIterator begin(text.data(), text.data(), &read);
    const CountingIterator end(text.data() + text.size(), text.data(), &read);
    try {
        out = Json::parse(begin, end, StrictnessCheck(maxDepth, read));
        return true;
    } catch (const Refusal& refusal) {
        error = place(text, refusal.byte) + ": " + refusal.reason;
    } catch (const Json::parse_error& failure) {
        // byte is the 1-based index of the last character read: the one that failed.
        error = place(text, failure.byte == 0 ? 0 : failure.byte - 1) + ": " + description(failure);
    }
    return false;
}

}  // namespace kweave::fleet
