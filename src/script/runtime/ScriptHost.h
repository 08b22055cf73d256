// TScriptHost: the one way the program runs scripts.
//
// How to use: construct; CompileSource(text, compile) compiles the script
// with the compile function its owner supplies (CompileFunction.h) and loads
// the program image into the host's own machine; BindNatives(table)
// binds the natives the owner provides; LookupPublic(name) finds a public
// function; CallPublic(index, n, a0..a7) runs it with n arguments and returns
// its result. Every call is safe without a loaded image (false or -1).
// The host owns its image block and its machine; CallPublic allocates nothing.
// LoadImage loads an already compiled image.
#pragma once

#include "script/runtime/CompileFunction.h"
#include "script/runtime/ScriptMachine.h"

#include <cstddef>
#include <memory>

namespace script {

class TScriptHost {
public:
    TScriptHost();
    virtual ~TScriptHost();
    TScriptHost(const TScriptHost&) = delete;
    TScriptHost& operator=(const TScriptHost&) = delete;

    // Compiles `text` with `compile` and loads the image; false when there
    // is no compile function, the compile wrote no image or it does not
    // load. The compile's messages go to `messages` when it is given.
    bool CompileSource(std::string_view text, const CompileFunction& compile,
                       std::vector<CompileMessage>* messages = nullptr);
    // Loads a compiled image (copied); false when it fails to load.
    bool LoadImage(const uint8_t* bytes, size_t size);
    // Binds every still unbound native named in `table` (ended by a null
    // name); false only when no image is loaded.
    bool BindNatives(const NativeEntry* table);
    // Index of the public `name`, or -1.
    int LookupPublic(const char* name) const;
    // Runs public `index` with the first n of a0..a7 (n in 0..8); the
    // function's result, or -1 when nothing is loaded or the machine stopped
    // with any nonzero code.
    cell CallPublic(int index, int n, cell a0 = 0, cell a1 = 0, cell a2 = 0, cell a3 = 0,
                    cell a4 = 0, cell a5 = 0, cell a6 = 0, cell a7 = 0);
    // How the last CallPublic ended: 0, the machine's code, or ERR_INIT or
    // ERR_INDEX when it could not start. Tells a stop from a returned -1.
    int LastError() const { return lastError_; }

    bool HasImage() const { return image_ != nullptr; }
    ScriptMachine& Machine() { return machine_; }

private:
    void Release();

    std::unique_ptr<uint8_t[]> image_;
    ScriptMachine machine_;
    int lastError_ = ERR_NONE;
};

} // namespace script
