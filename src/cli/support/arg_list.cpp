/*
 * Splits argv into an ArgList using the caller's OptionRules. --help or -h sets a flag, a word not
 * starting with "--" becomes a positional, and each option is checked against its rule for whether
 * it takes a value and whether it may repeat. value() reads a single option, and values() reads
 * every occurrence of a repeatable one.
 */
#include "arg_list.h"

namespace kweave::cli {
namespace {

const OptionRule* findRule(const std::vector<OptionRule>& rules, std::string_view name) {
    for (const OptionRule& rule : rules) {
        if (rule.name == name) return &rule;
    }
    return nullptr;
}

// A repeatable option is appended to `repeats` in order and also emplaced in `options`. Since
// emplace keeps an existing key, value() returns the first occurrence. A second occurrence of a
// non-repeatable option is an error.
bool addOption(ArgList& out, const OptionRule& rule, std::string value, std::string& error) {
    const std::string_view name = rule.name;
    if (rule.repeatable) {
        out.repeats[std::string(name)].push_back(value);
        out.options.emplace(std::string(name), std::move(value));
        return true;
    }
    if (out.has(name)) {
        error = std::string(name) + " given more than once";
        return false;
    }
    out.options.emplace(std::string(name), std::move(value));
    return true;
}

}  // namespace

const std::string* ArgList::value(std::string_view name) const {
    const auto it = options.find(name);
    return it == options.end() ? nullptr : &it->second;
}

// "--interface a --interface b" gives {a, b}. A non-repeatable option gives one element, and an
// absent option gives an empty vector.
std::vector<std::string> ArgList::values(std::string_view name) const {
    const auto it = repeats.find(name);
    if (it != repeats.end()) return it->second;
    const std::string* single = value(name);
    return single != nullptr ? std::vector<std::string>{*single} : std::vector<std::string>{};
}

bool splitArgs(int argc, char** argv, int first, const std::vector<OptionRule>& rules, ArgList& out,
               std::string& error) {
    for (int i = first; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // --help sets the flag wherever it appears, and parsing continues, so later errors still
        // fail the split.
        if (arg == "--help" || arg == "-h") {
            out.help = true;
            continue;
        }
        // A lone "-" or "-x" is a positional, because only a "--" prefix marks an option.
        if (!arg.starts_with("--")) {
            out.positionals.emplace_back(arg);
            continue;
        }
        const size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const OptionRule* rule = findRule(rules, name);
        if (rule == nullptr) {
            error = "unknown option \"" + std::string(name) + "\"";
            return false;
        }
        if (!rule->takesValue) {
            if (equals != std::string_view::npos) {
                error = std::string(name) + " takes no value";
                return false;
            }
            if (!addOption(out, *rule, "", error)) return false;
            continue;
        }
        if (equals != std::string_view::npos) {
            if (!addOption(out, *rule, std::string(arg.substr(equals + 1)), error)) return false;
        } else if (i + 1 < argc) {
            // The next argument is taken as the value even when it starts with "--", so "--file
            // --verbose" sets the file to "--verbose".
            if (!addOption(out, *rule, argv[++i], error)) return false;
        } else {
            error = std::string(name) + " needs a value";
            return false;
        }
    }
    return true;
}

}  // namespace kweave::cli
