// kweave's bash completion, written from the same command table as the help
// and the man page: a command, option or setting added there completes
// without anyone touching this file.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_table.h"
#include "settings_table.h"
#include "usage.h"

namespace kweave::cli {
namespace {

// Words in first-seen order without repeats.
class WordList {
public:
    void add(std::string_view word) {
        if (seen_.insert(std::string(word)).second) words_.emplace_back(word);
    }
    bool empty() const { return words_.empty(); }
    std::string joined() const {
        std::string out;
        for (const std::string& word : words_) out += (out.empty() ? "" : " ") + word;
        return out;
    }

private:
    std::vector<std::string> words_;
    std::set<std::string> seen_;
};

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const size_t end = text.find(separator);
        if (!text.substr(0, end).empty()) parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return parts;
        text.remove_prefix(end + 1);
    }
}

std::string_view firstWord(std::string_view text) { return text.substr(0, text.find(' ')); }

// "tx|encoder|rx", "list": literal words the user types, as opposed to
// placeholders such as <ip>, NAME or N.
bool isLiteralChoice(std::string_view token) {
    if (token.empty() || token.front() < 'a' || token.front() > 'z') return false;
    for (const char c : token) {
        if (!((c >= 'a' && c <= 'z') || c == '-' || c == '|')) return false;
    }
    return true;
}

bool isFilePlaceholder(std::string_view token) { return token == "<file>" || token == "FILE" || token == "PATH"; }

// What may follow an option that takes a value.
struct OptionValue {
    WordList words;
    bool files = false;
};

// What may stand at one positional place of a command line.
struct Place {
    WordList words;
    bool files = false;
};

struct Grammar {
    WordList commands;                                    // kweave COMMAND
    WordList topLevelOptions;                             // kweave --version
    std::map<std::string, WordList> options;              // command -> its options
    std::map<std::string, OptionValue> valueFlags;        // option -> what its value may be
    std::map<std::pair<std::string, int>, Place> places;  // (command, position) -> words
};

// "--all-tx, --all-rx" and "--kind tx|rx": every flag of one row and the
// value it takes, if any.
void addOptionRow(Grammar& grammar, const std::string& command, std::string_view row) {
    for (std::string_view form : split(row, ',')) {
        while (!form.empty() && form.front() == ' ') form.remove_prefix(1);
        const std::string_view flag = firstWord(form);
        grammar.options[command].add(flag);
        if (flag.size() == form.size()) continue;
        const std::string_view argument = form.substr(flag.size() + 1);
        OptionValue& value = grammar.valueFlags[std::string(flag)];
        if (isLiteralChoice(argument)) {
            for (std::string_view word : split(argument, '|')) value.words.add(word);
        } else if (isFilePlaceholder(argument)) {
            value.files = true;
        }
    }
}

// One synopsis line, "kweave mode show|delete|export NAME [--file PATH]":
// the positional words up to the first optional or grouped part. Position 1
// is the command itself.
void addSynopsisLine(Grammar& grammar, std::string_view line) {
    const std::vector<std::string_view> tokens = split(line, ' ');
    if (tokens.size() < 2) return;
    if (tokens[1].starts_with("-")) {
        grammar.topLevelOptions.add(tokens[1]);
        return;
    }
    const std::string command(tokens[1]);
    int position = 2;
    for (size_t i = 2; i < tokens.size(); ++i) {
        const std::string_view token = tokens[i];
        if (token.starts_with("[") || token.starts_with("(")) return;
        if (token.starts_with("-")) {
            if (grammar.valueFlags.count(std::string(firstWord(token)))) ++i;  // its value is no place of its own
            continue;
        }
        Place& place = grammar.places[{command, position++}];
        if (token == "<setting>") {
            for (const core::Setting& setting : core::allSettings()) place.words.add(setting.name);
        } else if (isLiteralChoice(token)) {
            for (std::string_view word : split(token, '|')) place.words.add(word);
        } else if (isFilePlaceholder(token)) {
            place.files = true;
        }
    }
}

Grammar readGrammar() {
    Grammar grammar;
    const std::vector<const CommandHelp*> pages = helpPages();
    for (const CommandHelp* page : pages) {
        const std::string command(firstWord(page->name));
        grammar.commands.add(command);
        for (const OptionHelp& option : page->options) addOptionRow(grammar, command, option.flag);
    }
    // Options first: a synopsis skips the value of an option it names.
    for (const CommandHelp* page : pages) {
        for (std::string_view line : split(page->synopsis, '\n')) addSynopsisLine(grammar, line);
    }
    // kweave help COMMAND
    Place& topics = grammar.places[{"help", 2}];
    for (const CommandHelp* page : pages) topics.words.add(firstWord(page->name));
    return grammar;
}

std::string compgen(const WordList& words, bool files) {
    std::string out = "COMPREPLY=(";
    if (!words.empty()) out += "$(compgen -W \"" + words.joined() + "\" -- \"$cur\")";
    if (files) out += std::string(words.empty() ? "" : " ") + "$(compgen -f -- \"$cur\")";
    return out + ")";
}

void printValueCases(std::FILE* stream, const Grammar& grammar) {
    WordList freeValues;  // N, NAME, addresses: nothing to offer
    for (const auto& [flag, value] : grammar.valueFlags) {
        if (value.words.empty() && !value.files) {
            freeValues.add(flag);
            continue;
        }
        std::fprintf(stream, "        %s) %s; return 0 ;;\n", flag.c_str(), compgen(value.words, value.files).c_str());
    }
    if (!freeValues.empty()) {
        std::string alternatives = freeValues.joined();
        for (char& c : alternatives) c = c == ' ' ? '|' : c;
        std::fprintf(stream, "        %s) return 0 ;;\n", alternatives.c_str());
    }
}

std::string valueFlagPattern(const Grammar& grammar) {
    std::string pattern;
    for (const auto& [flag, value] : grammar.valueFlags) pattern += (pattern.empty() ? "" : "|") + flag;
    return pattern;
}

}  // namespace

void printBashCompletion(std::FILE* stream) {
    const Grammar grammar = readGrammar();
    std::fputs(
        "# bash completion for kweave; written by `kweave help --bash-completion`\n"
        "_kweave() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        "    COMPREPLY=()\n"
        "    case \"$prev\" in\n",
        stream);
    printValueCases(stream, grammar);
    std::fprintf(stream,
                 "    esac\n"
                 "    # Which positional word is being typed: options and their values do not count.\n"
                 "    local i command= position=1\n"
                 "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
                 "        case \"${COMP_WORDS[i]}\" in\n"
                 "            %s) ((i++)) ;;\n"
                 "            -*) ;;\n"
                 "            *) [ -z \"$command\" ] && command=${COMP_WORDS[i]}; ((position++)) ;;\n"
                 "        esac\n"
                 "    done\n"
                 "    if [[ $cur == -* ]]; then\n"
                 "        case \"$command\" in\n"
                 "            \"\") %s ;;\n",
                 valueFlagPattern(grammar).c_str(), compgen(grammar.topLevelOptions, false).c_str());
    for (const auto& [command, options] : grammar.options) {
        std::fprintf(stream, "            %s) %s ;;\n", command.c_str(), compgen(options, false).c_str());
    }
    std::fprintf(stream,
                 "        esac\n"
                 "        return 0\n"
                 "    fi\n"
                 "    case \"$command $position\" in\n"
                 "        \" 1\") %s ;;\n",
                 compgen(grammar.commands, false).c_str());
    for (const auto& [key, place] : grammar.places) {
        if (place.words.empty() && !place.files) continue;
        std::fprintf(stream, "        \"%s %d\") %s ;;\n", key.first.c_str(), key.second,
                     compgen(place.words, place.files).c_str());
    }
    std::fputs(
        "    esac\n"
        "    return 0\n"
        "}\n"
        "complete -F _kweave kweave\n",
        stream);
}

}  // namespace kweave::cli
