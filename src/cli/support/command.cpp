/*
 * Turns help-page option rows into parser rules, so the help text is also the grammar, and reports
 * command-line misuse as "kweave: message" plus a synopsis, returning exit code 2.
 */
#include "command.h"

#include "usage.h"

namespace kweave::cli {

std::vector<OptionRule> optionRules(std::span<const OptionHelp> options) {
    std::vector<OptionRule> rules;
    for (const OptionHelp& option : options) {
        std::string_view row = option.flag;
        while (!row.empty()) {
            const size_t comma = row.find(", ");
            const std::string_view form = row.substr(0, comma);
            const size_t space = form.find(' ');
            // "--time N" yields {"--time", takes a value}; "--all-tx, --all-rx" yields two
            // valueless rules, both with the row's repeatable flag.
            rules.push_back({form.substr(0, space), space != std::string_view::npos, option.repeatable});
            // Forms must be separated by exactly ", "; a comma with no space after it stays inside
            // the form.
            row = comma == std::string_view::npos ? std::string_view() : row.substr(comma + 2);
        }
    }
    return rules;
}

int usageError(std::string_view message, const CommandHelp* page, std::FILE* err) {
    std::fprintf(err, "kweave: %.*s\n", static_cast<int>(message.size()), message.data());
    printCommandUsage(page, err);
    return 2;
}

int CommandCall::usageError(std::string_view message) const { return cli::usageError(message, &command.help, err); }

}  // namespace kweave::cli
