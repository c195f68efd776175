// Splits the words after the command name into positional arguments and
// --options, so every command parses its line the same way.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kweave::cli {

struct OptionRule {
    std::string_view name;  // with the leading "--"
    bool takesValue = false;
    bool repeatable = false;  // may be given more than once; every value is kept
};

struct ArgList {
    std::vector<std::string> positionals;
    std::map<std::string, std::string, std::less<>> options;               // flags map to ""; the first value
    std::map<std::string, std::vector<std::string>, std::less<>> repeats;  // every value of a repeatable option
    bool help = false;                                                     // --help or -h anywhere

    bool has(std::string_view name) const { return options.find(name) != options.end(); }
    const std::string* value(std::string_view name) const;
    // Every value of a repeatable option, in the order given.
    std::vector<std::string> values(std::string_view name) const;
};

// Words from argv[first] on. "--name value" and "--name=value" both work for
// options that take a value; an option given twice, an unknown one or a
// missing value is an error.
bool splitArgs(int argc, char** argv, int first, const std::vector<OptionRule>& rules, ArgList& out,
               std::string& error);

}  // namespace kweave::cli
