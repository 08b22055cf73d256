/*
 * Turns the assembler text left by the code pass into the finished image. WriteImage reads the
 * text back, has Tables gather names, addresses and expected sizes from the symbol table and the
 * code state, and hands both to Assemble. Messages are traced from assembler lines to source lines
 * before anything is written, and a failed assembly writes no image. The assembler text must be
 * complete by then, because reading it rewinds the file.
 */
#include "script/compiler/ImageWriter.h"

#include "script/compiler/Assembler.h"
#include "script/compiler/Context.h"
#include "script/compiler/Diagnostics.h"

#include <algorithm>
#include <string>

namespace script::compiler {

namespace {

// The assembler text as written, read back through the hooks.
std::string ReadAssembly(Context& c)
{
    std::string text;
    // The position is taken before Rewind resets it and only sizes the reserve. A negative result
    // is clamped, since the cast to size_t would turn it into a huge request.
    text.reserve(size_t(std::max<int64_t>(0, c.hooks.Tell(c.assembly))));
    c.hooks.Rewind(c.assembly);
    char line[256];
    while (c.hooks.ReadLine(c.assembly, line, sizeof line))
        text += line;
    return text;
}

AsmSymbols Tables(Context& c)
{
    AsmSymbols tables;
    std::vector<std::string> natives;
    c.symbols.ForEachGlobal([&](const Symbol& s) {
        if (s.kind == Kind::Function && s.Is(U_NATIVE)) {
            if (s.nativeSlot >= 0) {
                // The slot is the index, whatever order the symbols come in: slot 3 arriving first
                // grows the list to four, and slots 0 to 2 hold empty names until their own
                // symbols are met.
                if (natives.size() <= size_t(s.nativeSlot))
                    natives.resize(size_t(s.nativeSlot) + 1);
                natives[size_t(s.nativeSlot)] = s.externalName.empty() ? s.name : s.externalName;
            }
        } else if (s.kind == Kind::Function) {
            // the functions the code pass wrote
            if (s.definedPass == 2 && (s.Is(U_READ) || s.Is(U_PUBLIC)))
                tables.functions.push_back({ s.name, ucell(s.address), s.Is(U_PUBLIC), s.functionLabel });
        } else if ((s.kind == Kind::Variable || s.kind == Kind::Array) && s.Is(U_PUBLIC)) {
            tables.publicVariables.push_back({ s.name, s.address });
        }
    });
    tables.natives = std::move(natives);
    for (const Library& library : c.symbols.Libraries())
        tables.libraries.push_back({ library.name, library.uses });
    for (const Tag& tag : c.symbols.Tags())
        if (tag.exported)
            tables.tags.push_back({ tag.name, tag.number });
    tables.expectedCodeSize = c.code.codeSize;
    tables.expectedDataSize = int64_t(c.code.dataSize) * 4;
    return tables;
}

} // namespace

void WriteImage(Context& c)
{
    const std::string text = ReadAssembly(c);
    AsmOptions options;
    options.compact = c.options.compact;
    options.symbolicRecords = c.options.SymbolicRecords();
    options.char16 = c.options.charBits == 16;
    options.stackCells = uint32_t(c.options.stackCells);
    std::vector<uint8_t> image;
    std::vector<AsmMessage> messages;
    const bool assembled = Assemble(text, Tables(c), options, image, messages);

    for (const AsmMessage& m : messages) {
        // the source line that wrote the instruction
        std::string file = c.options.sourceName;
        int line = c.fe.lineNumber;
        const auto& sources = c.assemblyLineSource;
        auto after = std::upper_bound(sources.begin(), sources.end(), uint32_t(m.line - 1),
                                      [](uint32_t at, const Context::LineSource& s) { return at < s.first; });
        if (m.line > 0 && after != sources.begin()) {
            const Context::LineSource& source = *(after - 1);
            if (size_t(source.file) < c.fileNames.size())
                file = c.fileNames[size_t(source.file)];
            line = source.line;
        }
        if (m.number == 1)
            ErrorAt(c, 1, file.c_str(), line, m.value.c_str(), m.found.c_str());
        else
            ErrorAt(c, m.number, file.c_str(), line, m.value.c_str());
    }
    if (!assembled)
        return;
    if (!c.hooks.WriteBytes(c.image, image.data(), image.size()) || c.writeFailed)
        Error(c, 101, "disk full");
}

} // namespace script::compiler
