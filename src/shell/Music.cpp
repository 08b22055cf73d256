#include "shell/Music.h"

#include "archive/CFLArchive.h"
#include "archive/MemoryFile.h"
#include "platform/os/MessageBox.h"
#include "platform/os/System.h"
#include "platform/sound/FSound.h"

namespace shell {

namespace {

// The archive the music is read from. The sound layer's file callbacks
// carry no context of their own, so they find it here; it is set before the
// stream opens and read-only while it plays.
const CFLArchive* g_musicArchive = nullptr;

const char* const kErrorTexts[] = {
    "No errors",
    "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
    "This command failed because FSOUND_Init was not called",
    "Error initializing output device.",
    "The output device is already in use and cannot be reused.",
    "Playing the sound failed.",
    "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
    "Error setting cooperative level for hardware.",
    "Error creating hardware sound buffer.",
    "File not found",
    "Unknown file format",
    "Error loading file",
    "Not enough memory ",
    "The version number of this file format is not supported",
    "An invalid parameter was passed to this function",
    "Tried to use an EAX command on a non EAX enabled channel or output.",
    "Failed to allocate a new channel",
    "Recording not supported on this device",
    "Required Mediaplayer codec is not installed",
};

// The file callbacks: thin wrappers over the archive's memory files. The
// sound layer calls them from its own thread; each touches only its handle
// and the archive's read-only index.
FSOUND_FILE_HANDLE OpenCallback(const char* name)
{
    return reinterpret_cast<FSOUND_FILE_HANDLE>(g_musicArchive ? MemoryFileOpen(*g_musicArchive, name) : nullptr);
}

void CloseCallback(FSOUND_FILE_HANDLE handle)
{
    MemoryFileClose(reinterpret_cast<MemoryFile*>(handle));
}

int ReadCallback(void* buffer, int size, FSOUND_FILE_HANDLE handle)
{
    if (size <= 0)
        return 0;
    return static_cast<int>(MemoryFileRead(buffer, 1, static_cast<size_t>(size), reinterpret_cast<MemoryFile*>(handle)));
}

int SeekCallback(FSOUND_FILE_HANDLE handle, int position, signed char origin)
{
    return MemoryFileSeek(reinterpret_cast<MemoryFile*>(handle), position, origin);
}

int TellCallback(FSOUND_FILE_HANDLE handle)
{
    return MemoryFileTell(reinterpret_cast<MemoryFile*>(handle));
}

} // namespace

const char* SoundErrorText(int code)
{
    constexpr int count = static_cast<int>(sizeof kErrorTexts / sizeof kErrorTexts[0]);
    return code >= 0 && code < count ? kErrorTexts[code] : "Unknown error";
}

std::optional<Failure> InitMusic(Music& music, const CFLArchive& archive, bool silent)
{
    if (FSOUND_GetVersion() != 3.5f)
        os::MessageBox("You are using wrong version of FMOD.DLL!", "FMOD Warning!", os::MB_OK);
    if (silent)
        FSOUND_SetOutput(FSOUND_OUTPUT_SILENT);
    if (!FSOUND_Init(44100, 32, 0))
        return SoundFailure("FMOD Error!", SoundErrorText(FSOUND_GetError()));
    music.initialised = true;
    g_musicArchive = &archive;
    FSOUND_File_SetCallbacks(OpenCallback, CloseCallback, ReadCallback, SeekCallback, TellCallback);
    music.stream = FSOUND_Stream_OpenFile(kMusicEntry, FSOUND_LOOP_OFF | FSOUND_8BITS | FSOUND_MONO, 0);
    if (!music.stream)
        return SoundFailure("FMOD Load Error!", SoundErrorText(FSOUND_GetError()));
    return std::nullopt;
}

std::optional<Failure> StartMusic(Music& music, int32_t fromMs)
{
    if (fromMs > 0 && !FSOUND_Stream_SetTime(music.stream, fromMs))
        return SoundFailure("FMOD Playing Error!", SoundErrorText(FSOUND_GetError()));
    music.channel = FSOUND_Stream_Play(FSOUND_FREE, music.stream);
    if (music.channel == -1)
        return SoundFailure("FMOD Playing Error!", SoundErrorText(FSOUND_GetError()));
    music.tickBase = static_cast<int32_t>(os::GetTickCount());
    music.ended = false;
    return std::nullopt;
}

int32_t ShowTime(Music& music)
{
    if (music.tickBase == -1)
        return 0;
    if (!music.ended) {
        // Asked in this order, a stream seen playing may end just after;
        // its position is still right. One seen stopped has its last
        // position counted.
        const bool playing = FSOUND_IsPlaying(music.channel);
        const int32_t position = FSOUND_Stream_GetTime(music.stream);
        if (playing)
            return position;
        music.ended = true;
        music.endTime = position;
        music.endTick = os::GetTickCount();
    }
    return music.endTime + static_cast<int32_t>(os::GetTickCount() - music.endTick);
}

void CloseMusic(Music& music)
{
    music.tickBase = -1;
    music.ended = false;
    music.channel = -1;
    if (!music.initialised)
        return;
    if (music.stream)
        FSOUND_Stream_Close(music.stream);
    music.stream = nullptr;
    FSOUND_Close();
    music.initialised = false;
    g_musicArchive = nullptr;
}

} // namespace shell
