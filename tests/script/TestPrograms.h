// Helpers shared by the script tests: assembling fixture text and the
// natives the fixture programs call.
#pragma once

#include "script/compiler/AssemblerSource.h"
#include "script/runtime/ScriptMachine.h"

#include <string>
#include <vector>

namespace scripttest {

// Assembles `text`; fails the current test with the messages when it does not assemble.
std::vector<uint8_t> AssembleOrFail(const std::string& text, bool compact = true);

// Native tables by name: "first" (add2, argbytes), "second" (fail, poke),
// "all" (both), "none" (empty). Null for an unknown name.
const script::NativeEntry* NativeTable(const std::string& name);

} // namespace scripttest
