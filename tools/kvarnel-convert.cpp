// Converts a 3D Studio ASCII file, or a mesh of another program fitted into the limits, into
// a Tumblor point list, as the window saves it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "geometry/Alerts.h"
#include "geometry/DefaultColors.h"
#include "geometry/ModelLoad.h"
#include "geometry/Writer.h"
#include "platform/storage/Entry.h"
#include "platform/storage/ReplacingFile.h"
#include "platform/storage/SameFile.h"
#include "platform/support/StatusText.h"
#include "tools/ThumbnailFile.h"
#include "view/Thumbnail.h"

namespace {

// Goes to standard output for --help and to standard error after a usage error. The exit statuses
// and the largest picture size are spelled out here as plain text, so a change to Exit or
// kMaxThumbnailSize needs the same change here.
constexpr const char* kUsage =
    "usage: kvarnel-convert [--plain] [--start RRGGBB] [--end RRGGBB] [--all-objects] [--center]\n"
    "                       [--fit] [--verbose] INPUT OUTPUT\n"
    "       kvarnel-convert --thumbnail SIZE [--all-objects] [--center] INPUT OUTPUT.png\n"
    "\n"
    "Reads the first mesh of a 3D Studio ASCII file, scales it into -1..1 and writes it\n"
    "as a Tumblor point list. OUTPUT - means standard output.\n"
    "INPUT may also be a mesh file (.obj, .stl, .ply, .gltf, .glb, .3ds, .dae, .off): its\n"
    "whole scene is read and fitted into at most 3000 of its vertices and 5000 faces.\n"
    "\n"
    "  --plain         every vertex in the end colour (no fade)\n"
    "  --start RRGGBB  colour of the first vertex of the fade (default FFFFFF)\n"
    "  --end RRGGBB    colour the fade runs towards, and the plain colour (default FF00FF)\n"
    "  --all-objects   every mesh of the file, one after another, as one model\n"
    "  --center        the middle of the model's extent moved to 0 on each axis before scaling\n"
    "  --fit           a 3D Studio model over 3000 vertices or 5000 faces fitted into them,\n"
    "                  as the other formats always are, instead of refused\n"
    "  --verbose       the reader's and the writer's diagnostic lines on standard error\n"
    "  --thumbnail SIZE  instead, a PNG of the model as the window's first frame shows it,\n"
    "                  SIZE (1 to 4096) pixels on its longer side; with --all-objects, a\n"
    "                  scene too large to read whole is drawn from its first mesh\n"
    "  --help          this text\n"
    "  --version       the version\n"
    "\n"
    "Exit status: 0 written, 1 input refused, 2 usage error, 3 output not written.\n";

// These are the process's exit statuses, which scripts can test. ParseArguments' -1 stays outside
// them, and main turns it into kWritten.
enum Exit { kWritten = 0, kRefused = 1, kUsageError = 2, kNotWritten = 3 };

struct Options {
    bool fade = true;
    rgb_color start = kDefaultStartColor;
    rgb_color end = kDefaultEndColor;
    bool verbose = false;
    int32 thumbnail = 0;  // the picture's size, 0 for a point list
    LoadRequest load;
    // Both point into argv, so nothing has to be copied or freed. Once ParseArguments has returned
    // 0 neither is null.
    const char* input = nullptr;
    const char* output = nullptr;
};

// An argument inside a message: in single quotes, or in QuotedName's double quotes when it
// holds characters that would break the line.
std::string Shown(const std::string& argument) {
    const std::string quoted = QuotedName(argument);
    return quoted == argument ? "'" + argument + "'" : quoted;
}

// Returns the status as well as printing, so ParseArguments can end with its result directly. The
// text is used only during the call, which lets callers pass the c_str() of a temporary string.
int UsageError(const char* problem) {
    std::fprintf(stderr, "kvarnel-convert: %s\n%s", problem, kUsage);
    return kUsageError;
}

// Gives 0 to 15, or -1 for any other character, so that a caller can tell a bad digit from the
// digit 0.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Takes six hexadecimal digits in either case, with or without a leading '#'. The colour is stored
// only once all three channels are good, so a refused argument leaves the old one in place.
bool ParseColor(const char* text, rgb_color* color) {
    if (text[0] == '#')
        text++;
    // The loop below reads text[0] to text[5] without looking for the end, so the length has to be
    // settled first.
    if (std::strlen(text) != 6)
        return false;
    uint8 channels[3];
    for (int i = 0; i < 3; i++) {
        int high = HexDigit(text[2 * i]);
        int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        // For the channel "80" this is 8 * 16 + 0 = 128, and for "FF" 15 * 16 + 15 = 255, so the
        // result always fits in a byte.
        channels[i] = static_cast<uint8>(high * 16 + low);
    }
    *color = make_color(channels[0], channels[1], channels[2]);
    return true;
}

// Letting through only one to four digits means std::stoi can neither throw nor overflow, and
// signs and spaces are refused. "0512" is read as 512, while "00512" is too long.
bool ParseSize(const std::string& text, int32* size) {
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *size = std::stoi(text);
    // The number is already stored when the range is checked, so "0" returns false but leaves 0 in
    // *size. The value counts only when the result is true.
    return *size >= 1 && *size <= kMaxThumbnailSize;
}

// 0 when parsed, otherwise the exit status (help and version included, as -1 for 0).
int ParseArguments(int argc, char** argv, Options* options) {
    const char* positional[2] = {nullptr, nullptr};
    int count = 0;
    bool optionsDone = false;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        // A lone "-" and an empty argument count as file names, and so does everything after "--":
        // with "-- --fit out.txt" the input is a file called --fit.
        if (optionsDone || arg == "-" || arg.empty() || arg[0] != '-') {
            // Checked before the store, so a third name never lands past the end of positional.
            if (count == 2)
                return UsageError("too many arguments");
            positional[count++] = argv[i];
            continue;
        }
        if (arg == "--") {
            optionsDone = true;
        } else if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return -1;
        } else if (arg == "--version") {
            std::puts("kvarnel-convert 0.4b");
            return -1;
        } else if (arg == "--plain") {
            options->fade = false;
        } else if (arg == "--all-objects") {
            options->load.reader.allObjects = true;
        } else if (arg == "--center") {
            options->load.reader.center = true;
        } else if (arg == "--fit") {
            options->load.fit = true;
        } else if (arg == "--verbose") {
            options->verbose = true;
        } else if (arg == "--thumbnail" || arg.starts_with("--thumbnail=")) {
            std::string value;
            // "--thumbnail" itself has 11 characters, so a longer argument is the "=" form and its
            // value starts at index 12. "--thumbnail=256" gives "256"; "--thumbnail=" gives an
            // empty value, which ParseSize refuses.
            if (arg.size() > 11) {
                value = arg.substr(12);
            } else if (i + 1 < argc) {
                // The next argument is taken whatever it looks like, and the increment keeps the
                // loop from seeing it again. "--thumbnail --fit" is therefore refused as a bad
                // size, not read as two options.
                value = argv[++i];
            } else {
                return UsageError("--thumbnail needs a SIZE");
            }
            if (!ParseSize(value, &options->thumbnail)) {
                return UsageError(("--thumbnail: SIZE must be a whole number from 1 to " +
                                   std::to_string(kMaxThumbnailSize) + ": " + Shown(value))
                                      .c_str());
            }
        } else if (arg == "--start" || arg == "--end" || arg.starts_with("--start=") ||
                   arg.starts_with("--end=")) {
            // The prefix is enough to tell the two apart, since the condition above admits only
            // the exact names and their "=" forms.
            const bool isStart = arg.starts_with("--start");
            std::string name = isStart ? "--start" : "--end";
            std::string value;
            if (arg.size() > name.size()) {
                // Skips the name and the "=": for "--start=00FF00" the name is 7 characters long
                // and the value begins at index 8.
                value = arg.substr(name.size() + 1);
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                return UsageError((name + " needs a colour RRGGBB").c_str());
            }
            // When an option is repeated the last one wins, as each overwrites the colour before
            // it.
            if (!ParseColor(value.c_str(), isStart ? &options->start : &options->end)) {
                return UsageError((name + ": not a colour RRGGBB: " + Shown(value)).c_str());
            }
        } else {
            return UsageError(("unknown option " + Shown(arg)).c_str());
        }
    }
    // Reached only after the whole command line has been read, so a bad option is reported ahead
    // of a missing file name.
    if (count < 2)
        return UsageError("INPUT and OUTPUT are needed");
    options->input = positional[0];
    options->output = positional[1];
    return 0;
}

// True when the output, followed through links, is the input file itself, also as another
// hard link or as standard output appended to it (kvarnel-convert m.asc - >> m.asc). One
// check for the point list and the thumbnail, made before either writes a byte.
bool WritesOverTheInput(const Options& options) {
    // Standard output has no path of its own to compare, so the open descriptor is checked, which
    // also finds a file the shell redirected it to.
    if (std::strcmp(options.output, "-") == 0)
        return same_regular_file(STDOUT_FILENO, options.input);
    return same_regular_file(options.output, options.input);
}

// The status is kNotWritten and not kRefused, because by now the input has been read successfully
// and it is the output that can't be used.
int RefuseTheInput(const Options& options) {
    const std::string output =
        std::strcmp(options.output, "-") == 0 ? "-" : QuotedName(options.output);
    if (options.thumbnail > 0) {
        std::fprintf(stderr, "kvarnel-convert: %s: Is the input file\n", output.c_str());
    } else {
        std::fprintf(stderr,
                     "kvarnel-convert: %s: Couldn't write the point list: Is the input file\n",
                     output.c_str());
    }
    return kNotWritten;
}

PointColors Colors(const Options& options) {
    return {options.fade, options.start, options.end};
}

// The whole list is built in memory first, so a model that can't be formatted puts nothing on
// standard output. A write that fails halfway may still leave part of the list there.
int WriteToStandardOutput(const Model& model, const Options& options, FILE* log) {
    std::string content;
    status_t status = FormatPointList(model, Colors(options), &content, log);
    if (status == B_OK) {
        // A successful fwrite may only have filled stdio's buffer. Flushing here brings out an
        // error such as a full disk while the exit status can still report it.
        if (std::fwrite(content.data(), 1, content.size(), stdout) == content.size() &&
            std::fflush(stdout) == 0) {
            return kWritten;
        }
        std::fprintf(stderr, "kvarnel-convert: -: %s\n", std::strerror(errno));
        return kNotWritten;
    }
    std::fprintf(stderr, "kvarnel-convert: -: %s\n", OneLine(SaveAlert(status).text).c_str());
    return kNotWritten;
}

// A fifo is written once something reads it, as a shell's redirection waits; the descriptor
// is held until the point list is written. -1 when output is no fifo.
int WaitForReader(const char* output) {
    struct stat st;
    // A path that doesn't exist yet also ends here with -1, since stat fails on it, and is left to
    // WritePointList.
    if (stat(output, &st) != 0 || !S_ISFIFO(st.st_mode))
        return -1;
    int fd;
    // Opening a fifo for writing blocks until a reader opens it. A signal handled in the meantime
    // ends the call with EINTR, and the wait is then taken up again.
    do {
        fd = open(output, O_WRONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    // After any other failure this is -1 as well, and the caller goes on to WritePointList just as
    // for an ordinary file.
    return fd;
}

int WriteToFile(const Model& model, const Options& options, FILE* log) {
    const std::string output = QuotedName(options.output);
    status_t reason = B_OK;
    // Kept open across WritePointList, because a fifo's reader sees end of file as soon as the
    // last writer closes it.
    const int reader = WaitForReader(options.output);
    const status_t status = WritePointList(options.output, model, Colors(options), log, &reason);
    if (reader >= 0)
        close(reader);
    if (status == B_OK)
        return kWritten;
    std::fprintf(stderr, "kvarnel-convert: %s: %s\n", output.c_str(),
                 SaveProblem(status, reason).c_str());
    return kNotWritten;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    int parsed = ParseArguments(argc, argv, &options);
    // Negative means the help or the version has been printed, which counts as success; a positive
    // value is already the exit status.
    if (parsed != 0)
        return parsed < 0 ? kWritten : parsed;

    remove_pending_temporary_file_on_signals();
    // A null log leaves out the diagnostic lines only. The messages that explain a failure go to
    // standard error either way.
    FILE* log = options.verbose ? stderr : nullptr;
    ModelLoad load = LoadAnyModel(options.input, options.load, log);
    // A file manager asks for whole scenes; one too large to read whole previews its
    // first mesh rather than nothing.
    if (load.result.status == MODEL_TOO_LARGE && options.thumbnail > 0 &&
        options.load.reader.allObjects) {
        // Nothing else in the request changes, so --center and --fit hold for the second load too.
        options.load.reader.allObjects = false;
        load = LoadAnyModel(options.input, options.load, log);
    }
    const LoadResult& read = load.result;
    if (!read.HasModel()) {
        // An import that was refused brings its own reason; for the other statuses the text is
        // made from the status and the counts.
        std::fprintf(stderr, "kvarnel-convert: %s: %s\n", QuotedName(options.input).c_str(),
                     read.status == IMPORT_REFUSED ? load.reason.c_str()
                                                   : LoadProblem(read.status, read.counts).c_str());
        return kRefused;
    }
    // Coming after the load, this leaves an input that can't be read reported as such, with status
    // 1, even when both names are the same file.
    if (WritesOverTheInput(options))
        return RefuseTheInput(options);
    // The thumbnail draws through the tables, as the window's view does.
    Model model;
    HandOver(read.model, model.Fields());
    if (options.thumbnail > 0) {
        // Only wireframe is kept from the first frame's look. The other three fields come from the
        // options, so --plain, --start and --end affect the picture too.
        FrameLook look = FirstFrameLook(model);
        look.fadeColors = options.fade;
        look.start = options.start;
        look.end = options.end;
        // WriteThumbnail handles "-" itself, so the choice between a file and standard output made
        // below is needed for point lists only.
        const status_t status = WriteThumbnail(model, options.thumbnail, look, options.output);
        if (status != B_OK) {
            std::fprintf(stderr, "kvarnel-convert: %s: %s\n", QuotedName(options.output).c_str(),
                         status_text(status));
            return kNotWritten;
        }
        return kWritten;
    }
    if (std::strcmp(options.output, "-") == 0)
        return WriteToStandardOutput(model, options, log);
    return WriteToFile(model, options, log);
}
