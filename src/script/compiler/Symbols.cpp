#include "script/compiler/Symbols.h"

#include <algorithm>

namespace script::compiler {

bool Arg::operator==(const Arg& other) const
{
    // the names may differ: a definition need not repeat its prototype's
    return kind == other.kind && tags == other.tags && isConst == other.isConst &&
           dims == other.dims && length[0] == other.length[0] && length[1] == other.length[1] &&
           def.type == other.def.type && def.value == other.def.value && def.cells == other.def.cells &&
           def.variable == other.def.variable;
}

cell Symbol::Cells() const
{
    if (kind != Kind::Array && kind != Kind::RefArray)
        return 1;
    if (dims == 2)
        return length + length * subLength;
    return length;
}

uint32_t NameHash(std::string_view name)
{
    if (name.empty())
        return 0;
    const uint32_t length = uint32_t(name.size());
    const auto byte = [&](size_t i) { return uint32_t(static_cast<unsigned char>(name[i])); };
    return (length << 24) + (byte(0) << 16) + (byte(length - 1) << 8) + byte(length / 2);
}

void SymbolTable::Reset()
{
    globals_.clear();
    locals_.clear();
    tags_.clear();
    libraries_.clear();
    tags_.push_back({ "_", 0, false });
    tags_.push_back({ "bool", 1, false });
}

Symbol* SymbolTable::Add(std::string_view name, Kind kind, Scope scope, int tag, cell address, uint32_t usage)
{
    auto symbol = std::make_unique<Symbol>();
    symbol->name = std::string(name);
    symbol->hash = NameHash(name);
    symbol->kind = kind;
    symbol->scope = scope;
    symbol->tag = tag;
    symbol->address = address;
    symbol->usage = usage;
    Symbol* raw = symbol.get();
    if (scope == Scope::Global) {
        auto it = globals_.find(name);
        if (it == globals_.end())
            it = globals_.emplace(std::string(name), std::vector<std::unique_ptr<Symbol>>{}).first;
        it->second.push_back(std::move(symbol));
    } else {
        locals_.push_back(std::move(symbol));
    }
    return raw;
}

Symbol* SymbolTable::FindLocal(std::string_view name) const
{
    const uint32_t hash = NameHash(name);
    for (auto it = locals_.rbegin(); it != locals_.rend(); ++it)
        if ((*it)->hash == hash && (*it)->name == name)
            return it->get();
    return nullptr;
}

Symbol* SymbolTable::FindGlobal(std::string_view name, int fileNumber) const
{
    auto it = globals_.find(name);
    if (it == globals_.end())
        return nullptr;
    for (const auto& symbol : it->second)
        if (symbol->fileNumber < 0 || symbol->fileNumber == fileNumber)
            return symbol.get();
    return nullptr;
}

Symbol* SymbolTable::Find(std::string_view name, int fileNumber) const
{
    if (Symbol* local = FindLocal(name))
        return local;
    return FindGlobal(name, fileNumber);
}

int SymbolTable::AddTag(std::string_view name)
{
    const int found = FindTag(name);
    if (found >= 0)
        return found;
    int highest = 0;
    for (const Tag& tag : tags_)
        highest = std::max(highest, tag.number & ~TAG_UPPER);
    int number = highest + 1;
    if (!name.empty() && name[0] >= 'A' && name[0] <= 'Z')
        number |= TAG_UPPER;
    tags_.push_back({ std::string(name), number, false });
    return number;
}

int SymbolTable::FindTag(std::string_view name) const
{
    for (const Tag& tag : tags_)
        if (tag.name == name)
            return tag.number;
    return -1;
}

const char* SymbolTable::TagName(int number) const
{
    for (const Tag& tag : tags_)
        if (tag.number == number)
            return tag.name.c_str();
    return "";
}

void SymbolTable::ExportTag(int number)
{
    for (Tag& tag : tags_)
        if (tag.number == number)
            tag.exported = true;
}

int SymbolTable::AddLibrary(std::string_view name)
{
    for (size_t i = 0; i < libraries_.size(); ++i)
        if (libraries_[i].name == name)
            return int(i);
    libraries_.push_back({ std::string(name), 0 });
    return int(libraries_.size() - 1);
}

} // namespace script::compiler
