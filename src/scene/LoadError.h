// Why a world did not load.
//
// `reason` is one line for logs and tools: the file, where in it and what
// was wrong. The caller reports the failure to the user. One failure also
// has a message of its own that the user sees first, before the caller's
// report (an opacity map whose size differs from its diffuse map): then
// `noticeText` and `noticeCaption` name that message box.
#pragma once

#include <string>

namespace scene {

struct LoadError {
    std::string reason;
    const char* noticeText = nullptr;     // null: no message of its own
    const char* noticeCaption = nullptr;
};

} // namespace scene
