/*
 * Builds the compile function for particle scripts and the text shown when one fails.
 * PlayerParticleScripts reads the options file once and picks one of three functions: one that
 * fails each time with the stored reason, the plain compiler, or the compiler with its messages
 * also appended to a file. What the chosen function needs is captured in it, so it outlives the
 * call that made it.
 */
#include "shell/ParticleScripts.h"

#include "particlesystems/ParticleSystemBuilder.h"
#include "script/compiler/ScriptCompiler.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace shell {

namespace {

// The full path of a file in the current directory, for telling where it is.
std::string FullPath(const char* name)
{
    // Given a null buffer, realpath allocates the result, which is copied into the string before
    // it is freed. If the path cannot be resolved, the name is returned as given.
    char* full = ::realpath(name, nullptr);
    if (!full)
        return name;
    std::string path = full;
    std::free(full);
    return path;
}

// Appends the messages of one compile to the error file; says once on `log`
// when it cannot.
void AppendToErrorFile(const std::string& name, const std::vector<script::CompileMessage>& messages, FILE* log,
                       bool& failedBefore)
{
    // Opened for appending and closed again at each compile, so messages of earlier scripts stay
    // in the file.
    FILE* out = std::fopen(name.c_str(), "a");
    if (out) {
        // Messages numbered 0 are left out of the file.
        for (const script::CompileMessage& m : messages)
            if (m.number != 0)
                std::fprintf(out, "%s\n", m.Format().c_str());
        // Buffered text may reach the disk only at the close, so success is judged here; a failed
        // close falls through to the same report as a failed open.
        if (std::fclose(out) == 0)
            return;
    }
    if (!failedBefore)
        std::fprintf(log, "haloparvi: cannot write the compiler's error file \"%s\": %s\n", name.c_str(),
                     std::strerror(errno));
    failedBefore = true;
}

} // namespace

ParticleScripts PlayerParticleScripts(FILE* log)
{
    script::compiler::Options options;
    std::vector<script::CompileMessage> messages;
    std::string refused;
    struct stat info;
    int read = 0;
    // Without the file, read stays 0 and the default options are used.
    if (::stat(kCompilerOptionsFile, &info) == 0) {
        std::fprintf(log, "haloparvi: compiler options read from %s\n", FullPath(kCompilerOptionsFile).c_str());
        read = script::compiler::ReadOptionsFile(options, kCompilerOptionsFile, true, messages, refused);
        // Checked only after a successful read. Setting 3 sends this case down the same path as an
        // option the reader refused, with its own reason.
        if (read == 0 && options.assemblerOnly) {
            refused = std::string("option \"-a\" in options file \"") + kCompilerOptionsFile +
                      "\": the player needs the image, not the assembler text";
            read = 3;
        }
        for (const script::CompileMessage& m : messages)
            std::fprintf(log, "haloparvi: %s\n", m.Format().c_str());
        if (read == 3)
            std::fprintf(log, "haloparvi: %s; particle scripts will not compile\n", refused.c_str());
        else if (read == 2)
            std::fprintf(log, "haloparvi: the options file cannot be used; particle scripts will not compile\n");
        else if (!options.errorFile.empty())
            std::fprintf(log, "haloparvi: messages of particle scripts are also appended to %s\n",
                         options.errorFile.c_str());
    }
    ParticleScripts scripts;
    // The captures are copies, since the locals are gone by the time a script is compiled.
    if (read != 0) {
        // every compile fails, with the reason the options file gave
        scripts.compile = [messages, refused, read](std::string_view) {
            script::CompiledScript out;
            out.result = read;
            out.messages = messages;
            // For result 3 the reason is held in refused, so it is added as a message of its own,
            // after those from reading the file.
            if (read == 3) {
                script::CompileMessage m;
                m.text = "usage error: " + refused;
                out.messages.push_back(std::move(m));
            }
            return out;
        };
        return scripts;
    }
    if (options.errorFile.empty()) {
        scripts.compile = script::compiler::MakeCompileFunction(options);
        return scripts;
    }
    // Shared, so that copies of the function use one flag and the write failure is logged once
    // among them.
    auto failedBefore = std::make_shared<bool>(false);
    // The options are copied but log is kept as a pointer, so the stream must stay open as long as
    // this function is in use.
    scripts.compile = [options, log, failedBefore](std::string_view text) {
        script::CompiledScript out = script::compiler::CompileText(text, options);
        // A failed write is only logged; the compile result is returned unchanged.
        AppendToErrorFile(options.errorFile, out.messages, log, *failedBefore);
        return out;
    };
    return scripts;
}

std::string ScriptErrorText(const std::vector<script::CompileMessage>& messages, const std::string& failure)
{
    std::string text;
    for (const script::CompileMessage& m : messages) {
        // Messages that yield no text are skipped, so they leave no blank lines.
        const std::string line = particlesystems::ParticleScriptMessageText(m);
        if (!line.empty())
            text += line + "\n";
    }
    // The full stop is added here, so failure is passed without one. With no messages, this
    // sentence is the whole text.
    return text + "The particle system was not built: " + failure + ".";
}

} // namespace shell
