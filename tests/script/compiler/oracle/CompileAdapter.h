// The one place where the oracle calls the compiler: source text and
// command-line options in, the result code, the image and the messages out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oracle {

struct Compiled {
    int code = -1;              // 0 clean, 1 warnings only, 2 errors, 3 usage
    std::vector<uint8_t> image; // empty unless the compile succeeded
    std::vector<std::string> messages;
};

Compiled CompileScript(const std::string& source, const std::vector<std::string>& options);

} // namespace oracle
