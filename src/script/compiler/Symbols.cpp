/*
 * Keeps each symbol in an owning container and finds it through a second index by name. Globals
 * are grouped by name, so that same-named ones of different files can coexist; locals form a
 * stack, with a smaller stack per name for shadowing. The name indexes hold views and raw pointers
 * into the owning containers, so both sides have to change together and in the right order. Tags
 * and libraries sit in vectors that only grow until a reset.
 */
#include "script/compiler/Symbols.h"

#include <algorithm>

namespace script::compiler {

// Tags have to match in order, and a default variable has to be the same symbol object, not just
// one of the same name.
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
    // Each row has one indirection cell ahead of the data: 3 rows of 4 cells take 3 + 3 * 4 = 15.
    if (dims == 2)
        return length + length * subLength;
    return length;
}

uint32_t NameHash(std::string_view name)
{
    // Without this, byte(length - 1) would index far outside the name.
    if (name.empty())
        return 0;
    const uint32_t length = uint32_t(name.size());
    const auto byte = [&](size_t i) { return uint32_t(static_cast<unsigned char>(name[i])); };
    // Length, first, last and middle character, one byte each: "abc" gives 0x03616362. Different
    // names can share a hash.
    return (length << 24) + (byte(0) << 16) + (byte(length - 1) << 8) + byte(length / 2);
}

void SymbolTable::Reset()
{
    globals_.clear();
    globalsByName_.clear();
    ClearLocals();
    tags_.clear();
    tagsByName_.clear();
    tagsByNumber_.clear();
    highestTag_ = 0;
    libraries_.clear();
    // "_" has to come first: only the first tag of an empty table gets 0. "bool" then gets 1.
    AddTag("_");
    AddTag("bool");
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
        auto it = globalsByName_.find(name);
        if (it == globalsByName_.end()) {
            auto node = globals_.emplace(std::string(name), GlobalList{}).first;
            it = globalsByName_.emplace(std::string_view(node->first), &node->second).first;
        }
        it->second->push_back(std::move(symbol));
    } else {
        locals_.push_back(std::move(symbol));
        // The key views the string inside the heap-allocated symbol, which stays put when locals_
        // grows.
        localsByName_[raw->name].push_back(raw);
    }
    return raw;
}

void SymbolTable::PopLocal()
{
    // Needs at least one local. The index entry goes first, because its key may view the name that
    // locals_.pop_back() destroys.
    const Symbol* last = locals_.back().get();
    auto it = localsByName_.find(last->name);
    if (it != localsByName_.end()) {
        it->second.pop_back();
        if (it->second.empty())
            localsByName_.erase(it);
    }
    locals_.pop_back();
}

Symbol* SymbolTable::FindLocal(std::string_view name) const
{
    auto it = localsByName_.find(name);
    // back() needs a non-empty list, which holds because PopLocal erases a list once it runs
    // empty.
    return it == localsByName_.end() ? nullptr : it->second.back();
}

Symbol* SymbolTable::FindLabel(std::string_view name) const
{
    auto it = localsByName_.find(name);
    if (it == localsByName_.end())
        return nullptr;
    // Newer locals of the same name that are not labels are passed over.
    for (auto s = it->second.rbegin(); s != it->second.rend(); ++s)
        if ((*s)->kind == Kind::Label)
            return *s;
    return nullptr;
}

Symbol* SymbolTable::FindGlobal(std::string_view name, int fileNumber) const
{
    auto it = globalsByName_.find(name);
    if (it == globalsByName_.end())
        return nullptr;
    // A negative fileNumber means visible from all files. If several symbols qualify, the one
    // added first wins.
    for (const auto& symbol : *it->second)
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
    // "_" is 0; every other new tag is one above the highest so far
    int number = tags_.empty() ? 0 : highestTag_ + 1;
    // Recorded before TAG_UPPER is set, so that the bit does not leak into later numbers. After
    // Reset, "Float" becomes 2 | TAG_UPPER and the next new tag still counts from 3.
    highestTag_ = std::max(highestTag_, number);
    if (!name.empty() && name[0] >= 'A' && name[0] <= 'Z')
        number |= TAG_UPPER;
    // The size before push_back is the index the new tag will get.
    tagsByName_.emplace(std::string(name), tags_.size());
    tagsByNumber_.emplace(number, tags_.size());
    tags_.push_back({ std::string(name), number, false });
    return number;
}

int SymbolTable::FindTag(std::string_view name) const
{
    auto it = tagsByName_.find(name);
    return it == tagsByName_.end() ? -1 : tags_[it->second].number;
}

// The number must include TAG_UPPER where the tag has it. The pointer may dangle once another tag
// is added, since tags_ can reallocate.
const char* SymbolTable::TagName(int number) const
{
    auto it = tagsByNumber_.find(number);
    return it == tagsByNumber_.end() ? "" : tags_[it->second].name.c_str();
}

void SymbolTable::ExportTag(int number)
{
    auto it = tagsByNumber_.find(number);
    if (it != tagsByNumber_.end())
        tags_[it->second].exported = true;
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
