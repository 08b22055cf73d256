/*
 * Turns the argument list into a ShowOptions, or into a message about the first thing wrong with
 * it. ParseCommandLine starts from the defaults, splits each argument into a name and an optional
 * inline value, and reads numbers through ParseInt and ParseSize, which write their results only
 * when the whole text is valid. The time range and the clash of benchmark and capture are judged
 * after the loop, so the order of those options does not matter. CheckTimeRange is a separate step
 * because it needs the length of the show, which the command line does not tell.
 */
#include "shell/CommandLine.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace shell {

namespace {

// Accepts the text only if all of it is one decimal number within minimum and maximum, both
// included. Empty text and a number too large for an int come back from from_chars as an error,
// and "60fps" fails because parsing stops before the end of the text. On failure `out` keeps its
// old value.
bool ParseInt(std::string_view text, int minimum, int maximum, int& out)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum)
        return false;
    out = value;
    return true;
}

// Splits at the first lower-case 'x', so "640x480" gives 640 and 480, while "640x480x2" fails
// because its second part, "480x2", is not a number.
bool ParseSize(std::string_view text, int& width, int& height)
{
    size_t x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    int w = 0, h = 0;
    if (!ParseInt(text.substr(0, x), 16, 8192, w) || !ParseInt(text.substr(x + 1), 16, 8192, h))
        return false;
    // Stored only after both halves have passed, so a bad height cannot leave a new width beside
    // the old height.
    width = w;
    height = h;
    return true;
}

} // namespace

// The defaults quoted in this text repeat those in ShowOptions, so change both together. The
// string is a literal: the caller must not free it.
const char* UsageText()
{
    return "Usage: haloparvi [options]\n"
           "Plays the show. Without options it asks whether to run full screen.\n"
           "\n"
           "  --window            play in a window without asking\n"
           "  --fullscreen        play full screen without asking\n"
           "  --capture OUT       render offline, clocked by frame number: OUT.mp4, .mkv,\n"
           "                      .webm or .mov is a video with the music; any other name\n"
           "                      is a directory that gets one PNG per frame\n"
           "  --fps N             capture frame rate (default 60)\n"
           "  --size WxH          render at this size (default 640x480; full screen: the\n"
           "                      largest 4:3 picture the screen holds)\n"
           "  --from MS, --to MS  play, capture or benchmark only this range of show\n"
           "                      time, in milliseconds; live play starts the music at\n"
           "                      --from and ends at --to\n"
           "  --benchmark         render every section windowless as fast as possible, no\n"
           "                      sound; print start-up time and frames per second\n"
           "  --data FILE         read the show's data from FILE\n"
           "  --no-sound          play without audio output (the clock still runs)\n"
           "  --help              show this text\n"
           "  --version           show the version\n";
}

// Reads the arguments from left to right and stops at the first error. On false, `options` holds
// whatever was stored up to then and should not be used. A repeated value option simply overwrites
// the earlier one, so the last --fps counts.
bool ParseCommandLine(int argc, const char* const* argv, ShowOptions& options, std::string& error)
{
    // Resets everything, so nothing the caller had set in `options` beforehand survives.
    options = ShowOptions();
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Options that take a value accept "--opt value" and "--opt=value".
        std::string_view value;
        bool hasInlineValue = false;
        // The split is at the first '=', so "--data=a=b" gives the value "a=b". Only names
        // starting with "--" are split.
        if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInlineValue = true;
        }
        // Captures by reference: taking the next argument advances the loop's own `i`, so the
        // value is not read again as an option. An inline value may be empty, as in "--capture=",
        // which is why the options that need a name test for that themselves.
        auto takeValue = [&](std::string_view& out) {
            if (hasInlineValue) {
                out = value;
                return true;
            }
            if (i + 1 >= argc) {
                error = std::string("option ") + std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto noValue = [&]() {
            if (hasInlineValue) {
                error = std::string("option ") + std::string(arg) + " takes no value";
                return false;
            }
            return true;
        };

        std::string_view v;
        if (arg == "--window" || arg == "--fullscreen") {
            if (!noValue())
                return false;
            DisplayChoice choice = arg == "--window" ? DisplayChoice::Window : DisplayChoice::Fullscreen;
            // Giving the same choice twice is accepted; only a change from one choice to the other
            // is an error.
            if (options.display != DisplayChoice::Ask && options.display != choice) {
                error = "--window and --fullscreen exclude each other";
                return false;
            }
            options.display = choice;
        } else if (arg == "--capture") {
            if (!takeValue(v))
                return false;
            if (v.empty()) {
                error = "--capture needs a file or directory name";
                return false;
            }
            options.capture = std::string(v);
        } else if (arg == "--fps") {
            if (!takeValue(v))
                return false;
            // Writes straight into options.fps, which keeps its previous value when the text is
            // refused.
            if (!ParseInt(v, 1, 1000, options.fps)) {
                error = "--fps wants a whole number of frames per second from 1 to 1000, not \"" + std::string(v) + "\"";
                return false;
            }
        } else if (arg == "--size") {
            if (!takeValue(v))
                return false;
            if (!ParseSize(v, options.width, options.height)) {
                error = "--size wants WIDTHxHEIGHT, each from 16 to 8192, not \"" + std::string(v) + "\"";
                return false;
            }
            // The flag tells a size that was asked for from the default, even when --size names
            // 640x480 itself.
            options.sizeGiven = true;
        } else if (arg == "--from" || arg == "--to") {
            if (!takeValue(v))
                return false;
            int ms = 0;
            // The limit is 600000 ms, ten minutes. Negative numbers are refused, so the -1 that
            // marks "no end given" in toMs cannot come from the user.
            if (!ParseInt(v, 0, 10 * 60 * 1000, ms)) {
                error = std::string(arg) + " wants milliseconds of show time, not \"" + std::string(v) + "\"";
                return false;
            }
            (arg == "--from" ? options.fromMs : options.toMs) = ms;
        } else if (arg == "--benchmark") {
            if (!noValue())
                return false;
            options.benchmark = true;
        } else if (arg == "--data") {
            if (!takeValue(v))
                return false;
            if (v.empty()) {
                error = "--data needs a file name";
                return false;
            }
            options.dataFile = std::string(v);
        } else if (arg == "--no-sound") {
            if (!noValue())
                return false;
            options.noSound = true;
        } else if (arg == "--help" || arg == "-h") {
            // Only recorded here: the remaining arguments are still parsed, so an unknown option
            // after --help still makes the call fail.
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else {
            // Quotes argv[i] rather than `arg`, so the user sees the argument as typed, with any
            // "=value" that was split off.
            error = "unknown option \"" + std::string(argv[i]) + "\" (try --help)";
            return false;
        }
    }
    // Skipped while toMs is still -1. An empty range is refused too: --from 5000 --to 5000 fails,
    // and so does --to 0 with the default start of 0.
    if (options.toMs >= 0 && options.toMs <= options.fromMs) {
        error = "--to must be later than --from";
        return false;
    }
    if (options.benchmark && !options.capture.empty()) {
        error = "--benchmark and --capture exclude each other";
        return false;
    }
    return true;
}

// Looks at the start only: a --to beyond the end of the show passes. `error` is written only when
// the result is false.
bool CheckTimeRange(const ShowOptions& options, int32_t showEndMs, std::string& error)
{
    if (options.fromMs < showEndMs)
        return true;
    error = "--from " + std::to_string(options.fromMs) + " is past the end of the show (" + std::to_string(showEndMs) +
            " ms)";
    return false;
}

} // namespace shell
