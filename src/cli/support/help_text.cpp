// kweave's help as plain text, from the command table.
#include <string>
#include <string_view>

#include "command_table.h"
#include "setting_codec.h"
#include "usage.h"

namespace kweave::cli {
namespace {

// Wrapped lines are kept within this width including their indent, so callers pass kLineWidth
// minus the indent they print before each line.
constexpr size_t kLineWidth = 79;
// The name is padded to this width after two spaces plus one space, so summary text starts at
// column 17.
constexpr int kNameColumn = 14;    // "  factory-reset  summary"
// Option text starts at column 22: two spaces, the flag padded to 19, one space.
constexpr int kOptionColumn = 19;  // "  --all-tx, --all-rx  text"

// The words of text (line breaks count as spaces) in lines of at most
// width characters; an empty line in text starts a new paragraph.
std::string wrapped(std::string_view text, size_t width) {
    std::string out;
    size_t lineLength = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        // Two newlines give a paragraph break; a third newline right after is then skipped like a
        // space.
        if (text.substr(pos, 2) == "\n\n") {
            out += "\n\n";
            lineLength = 0;
            pos += 2;
            continue;
        }
        if (text[pos] == ' ' || text[pos] == '\n') {
            ++pos;
            continue;
        }
        size_t end = text.find_first_of(" \n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(pos, end - pos);
        // With width 10 and "abcd" on the line, the word "efghij" needs 4 + 1 + 6 = 11 > 10, so it
        // starts a new line; a word longer than width is still written whole on a line of its own.
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            out += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            out += ' ';
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
        pos = end;
    }
    return out;
}

// Prints text line by line: the first after `first`, the others after `rest`.
void printLines(std::FILE* stream, std::string_view text, std::string_view first, std::string_view rest) {
    std::string_view prefix = first;
    while (true) {
        const size_t end = text.find('\n');
        // "a\nb" prints first+"a" then rest+"b"; a trailing newline prints a final line holding
        // only the prefix.
        const std::string_view line = text.substr(0, end);
        std::fprintf(stream, "%.*s%.*s\n", static_cast<int>(prefix.size()), prefix.data(),
                     static_cast<int>(line.size()), line.data());
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
        prefix = rest;
    }
}

std::string padded(std::string_view text, int width) {
    std::string out(text);
    // Text already at or beyond width is returned unchanged, with no truncation.
    if (static_cast<int>(out.size()) < width) out.append(static_cast<size_t>(width) - out.size(), ' ');
    return out;
}

void printSynopsis(std::FILE* stream, std::string_view synopsis, bool first) {
    printLines(stream, synopsis, first ? "usage: " : "       ", "       ");
}

void printSettings(std::FILE* stream) {
    for (const core::Setting& setting : core::allSettings()) {
        const std::string name(setting.name);
        const std::string summary(setting.summary);
        std::fprintf(stream, "  %-17s %s\n", name.c_str(), summary.c_str());
        // A setting with a setter on neither tx nor rx is read-only and gets no values line; Text
        // settings get none either.
        const bool readOnly = setting.tx.set == nullptr && setting.rx.set == nullptr;
        if (!readOnly && setting.type != core::ValueType::Text) {
            std::fprintf(stream, "  %-17s   values: %s\n", "", core::describeValues(setting).c_str());
        }
        for (const core::ChoiceWord& word : setting.words) {
            // Choice words without a meaning are left out of the listing.
            if (word.meaning.empty()) continue;
            std::fprintf(stream, "  %-17s     %s: %s\n", "", std::string(word.word).c_str(),
                         std::string(word.meaning).c_str());
        }
    }
}

void printOptions(std::FILE* stream, std::span<const OptionHelp> options) {
    const std::string indent(2 + kOptionColumn + 1, ' ');
    for (const OptionHelp& option : options) {
        const std::string text = wrapped(option.text, kLineWidth - indent.size());
        // A flag of up to 19 characters shares its line with the text; a longer one gets a line of
        // its own, with the text below at the same 22-column indent.
        if (static_cast<int>(option.flag.size()) <= kOptionColumn) {
            printLines(stream, text, "  " + padded(option.flag, kOptionColumn) + " ", indent);
        } else {
            std::fprintf(stream, "  %.*s\n", static_cast<int>(option.flag.size()), option.flag.data());
            printLines(stream, text, indent, indent);
        }
    }
}

}  // namespace

void printUsage(std::FILE* stream) {
    bool first = true;
    for (const CommandSpec* command : allCommands()) {
        printSynopsis(stream, command->help.synopsis, first);
        first = false;
    }
    std::fputs("\nCommands:\n", stream);
    const std::string indent(2 + kNameColumn + 1, ' ');
    for (const CommandSpec* command : allCommands()) {
        const CommandHelp& help = command->help;
        printLines(stream, wrapped(help.summary, kLineWidth - indent.size()),
                   "  " + padded(help.name, kNameColumn) + " ", indent);
    }
    std::fputs("\n", stream);
    for (const NoteHelp& note : generalNotes()) {
        std::fprintf(stream, "%.*s:\n", static_cast<int>(note.title.size()), note.title.data());
        // Notes are indented by two, so they wrap at 77.
        printLines(stream, wrapped(note.text, kLineWidth - 2), "  ", "  ");
    }
    std::fputs("\nkweave help COMMAND explains a command and its options with examples.\n", stream);
    std::fputs("\nSettings (Tx: transmitters only, Rx: receivers only):\n", stream);
    printSettings(stream);
}

void printCommandUsage(const CommandHelp* page, std::FILE* stream) {
    // With no page, the whole overview stands in for the synopsis.
    if (page == nullptr) {
        printUsage(stream);
        return;
    }
    printSynopsis(stream, page->synopsis, true);
    std::fprintf(stream, "(kweave help %.*s explains it with examples)\n", static_cast<int>(page->name.size()),
                 page->name.data());
}

void printCommandHelp(const CommandHelp& help, std::FILE* stream) {
    printSynopsis(stream, help.synopsis, true);
    std::fputs("\n", stream);
    // The description has no indent, so it wraps at the full 79 columns and keeps its blank-line
    // paragraph breaks.
    printLines(stream, wrapped(help.description, kLineWidth), "", "");
    if (!help.options.empty()) {
        std::fputs("\nOptions:\n", stream);
        printOptions(stream, help.options);
    }
    if (!help.examples.empty()) {
        std::fputs("\nExamples:\n", stream);
        for (const ExampleHelp& example : help.examples) {
            std::fprintf(stream, "  %.*s\n", static_cast<int>(example.line.size()), example.line.data());
            // Example text sits six spaces in, so it wraps at 73.
            printLines(stream, wrapped(example.text, kLineWidth - 6), "      ", "      ");
        }
    }
}

int finishHelp(std::FILE* out, std::FILE* err) {
    // Returns 0 only when the flush succeeded and the stream shows no error; otherwise returns 1
    // after the message on err.
    if (std::fflush(out) == 0 && !std::ferror(out)) return 0;
    std::fprintf(err, "kweave: cannot write the help\n");
    return 1;
}

}  // namespace kweave::cli
