// kweave's help as a roff man page, from the same command table as the
// plain-text help, so the two never drift apart.
#include <string>
#include <string_view>

#include "command_table.h"
#include "kweave_version.h"
#include "setting_codec.h"
#include "usage.h"

namespace kweave::cli {
namespace {

// One line of text made safe for roff: backslashes and hyphens escaped, a
// leading dot or quote kept from being read as a request.
std::string roffLine(std::string_view line) {
    std::string out;
    // The zero-width escape \& keeps a line that begins with a dot or a quote from being read as a
    // roff request.
    if (!line.empty() && (line.front() == '.' || line.front() == '\'')) out += "\\&";
    for (const char c : line) {
        // \e prints a literal backslash and \- a minus sign rather than a hyphen, the form roff
        // expects for option dashes.
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    return out;
}

// Text lines as roff source; an empty line starts a new paragraph.
void printText(std::FILE* stream, std::string_view text) {
    while (true) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // An empty line becomes .PP, so "\n\n" in help text is a paragraph break; an empty text
        // yields a lone .PP.
        if (line.empty()) std::fputs(".PP\n", stream);
        else std::fprintf(stream, "%s\n", roffLine(line).c_str());
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
    }
}

void printVerbatim(std::FILE* stream, std::string_view text) {
    // .nf turns off filling so each synopsis line stays on its own output line; .fi restores it
    // for the text that follows.
    std::fputs(".nf\n", stream);
    printText(stream, text);
    std::fputs(".fi\n", stream);
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Only ASCII a to z are raised; note titles become the capitalised .SH headings.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

void printCommand(std::FILE* stream, const CommandHelp& help) {
    std::fprintf(stream, ".SS %s\n", roffLine(help.name).c_str());
    printVerbatim(stream, help.synopsis);
    std::fputs(".PP\n", stream);
    printText(stream, help.description);
    for (const OptionHelp& option : help.options) {
        // .TP with .B sets the flag in bold as a tag, with the option text indented beneath it.
        std::fprintf(stream, ".TP\n.B %s\n", roffLine(option.flag).c_str());
        printText(stream, option.text);
    }
    if (help.examples.empty()) return;
    std::fputs(".PP\nExamples:\n", stream);
    for (const ExampleHelp& example : help.examples) {
        std::fputs(".RS\n", stream);
        printVerbatim(stream, example.line);
        // The example's command line is indented once; its explanation gets a further indent of 8
        // so it reads as belonging to that line.
        std::fputs(".RE\n.RS 8\n", stream);
        printText(stream, example.text);
        std::fputs(".RE\n", stream);
    }
}

void printSettings(std::FILE* stream) {
    std::fputs(".SH SETTINGS\nWhat get and set reach (Tx: transmitters only, Rx: receivers only).\n", stream);
    for (const core::Setting& setting : core::allSettings()) {
        std::fprintf(stream, ".TP\n.B %s\n%s\n", roffLine(setting.name).c_str(), roffLine(setting.summary).c_str());
        // Uses the same read-only and Text rules as the plain-text help, so both list the same
        // values lines.
        const bool readOnly = setting.tx.set == nullptr && setting.rx.set == nullptr;
        if (!readOnly && setting.type != core::ValueType::Text) {
            std::fprintf(stream, ".br\nvalues: %s\n", roffLine(core::describeValues(setting)).c_str());
        }
        for (const core::ChoiceWord& word : setting.words) {
            if (word.meaning.empty()) continue;
            std::fprintf(stream, ".br\n%s: %s\n", roffLine(word.word).c_str(), roffLine(word.meaning).c_str());
        }
    }
}

}  // namespace

void printManPage(std::FILE* stream) {
    // .TH marks a section 1 command page; the manual title escapes its hyphen by hand, since it
    // does not pass through roffLine.
    std::fprintf(stream, ".TH KWEAVE 1 \"\" \"kweave %s\" \"K\\-Weave Control Center\"\n.SH NAME\n", kVersion);
    std::fprintf(stream, "kweave \\- %s\n.SH SYNOPSIS\n.nf\n", roffLine(toolSummary()).c_str());
    // Every command's synopsis shares one no-fill block; printText still escapes each line.
    for (const CommandSpec* command : allCommands()) printText(stream, command->help.synopsis);
    std::fputs(".fi\n.SH COMMANDS\n", stream);
    for (const CommandHelp* page : helpPages()) printCommand(stream, *page);
    printSettings(stream);
    // General notes follow the settings as sections of their own, titled in capitals.
    for (const NoteHelp& note : generalNotes()) {
        std::fprintf(stream, ".SH %s\n", roffLine(upper(note.title)).c_str());
        printText(stream, note.text);
    }
}

}  // namespace kweave::cli
