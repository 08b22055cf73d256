// What a compile hands back, and the shape of a function that compiles: the
// words the script runtime shares with whoever supplies the compiler, so that
// the runtime and its users (the particle shader) take a compiler as a value
// instead of reaching for one.
//
//   script::CompiledScript out = compile(sourceText);
//   if (out.image.empty()) show(out.messages);
//
// A compile function takes the source text and returns the image (empty when
// the compile failed) and every message of that compile, in order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace script {

struct CompileMessage {
    int number = 0;         // 1..: numbered message; 0: a notice without a number ("Compilation aborted.")
    std::string kind;       // "Error", "Fatal", "Warning"; empty for a notice
    std::string text;       // the message itself, without its place
    std::string file;       // the source file named; empty when none
    int firstLine = -1;     // first line of a statement over several lines, else -1
    int line = 0;           // the (last) line

    bool IsWarning() const { return kind == "Warning"; }
    // "FILE(LINE) Kind [NNN]: text", "FILE(A -- B) ...", "Kind [NNN]: text"
    // without a file, or the text alone for a notice.
    std::string Format() const;
};

struct CompiledScript {
    int result = 3;                        // 0 clean, 1 warnings only, 2 errors, 3 not compiled (usage)
    std::vector<uint8_t> image;            // the program image; empty when the compile failed
    std::vector<CompileMessage> messages;  // in the order they were found
};

using CompileFunction = std::function<CompiledScript(std::string_view source)>;

} // namespace script
