/*
 * Builds the Failure value for each way the player can fail, choosing its exit code, texts and
 * boxes; nothing is shown or released here, so a caller can still add to the value, as LoadContent
 * does with a script's box.
 */
#include "shell/Failure.h"

#include "scene/LoadError.h"

namespace shell {

Failure ArchiveNotFound(const std::string& reason)
{
    return Failure(1).Reason(reason).Box("Data File Not Found!", kTitle, os::MB_OK);
}

Failure SoundFailure(const char* caption, const char* errorText)
{
    return Failure(1).Box(errorText, caption, os::MB_ICONERROR);
}

Failure QuestionCancelled()
{
    return Failure(5);
}

Failure QuestionNotShown()
{
    return Failure(10).Debug("Couldn't open MessageBox, dying");
}

Failure WindowFailure(const std::string& message)
{
    return Failure(5).ReleaseFirst().Debug(message + "\n").Box(message, kTitle, os::MB_OK);
}

Failure SceneFailure(const char* fileName, const scene::LoadError& error)
{
    Failure failure(20);
    failure.Reason(error.reason);
    // The loader's notice goes in front of the box with the file name. A missing caption becomes
    // "", because a std::string must not be built from a null pointer.
    if (error.noticeText)
        failure.Box(error.noticeText, error.noticeCaption ? error.noticeCaption : "", os::MB_OK);
    return failure.Box(fileName, "Error Loading File!", os::MB_OK);
}

Failure TextureFailure(const char* entryName, const std::string& reason)
{
    return Failure(1).Reason(reason).Box(entryName, "Cannot Load Texture!", os::MB_ICONERROR);
}

Failure RunFailure(const std::string& reason)
{
    return Failure(1).Reason(reason);
}

} // namespace shell
