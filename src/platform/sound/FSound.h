// The music stream: MP3 files played through caller-supplied file callbacks,
// with the play position as a clock.
//
//   FSOUND_Init(44100, 32, 0);                        // the output device opens
//   FSOUND_File_SetCallbacks(open, close, read, seek, tell);
//   FSOUND_STREAM* s = FSOUND_Stream_OpenFile("data/music.mp3", FSOUND_LOOP_OFF, 0);
//   FSOUND_Stream_SetTime(s, 72000);                  // optional: start later in the music
//   int channel = FSOUND_Stream_Play(FSOUND_FREE, s);
//   int ms = FSOUND_Stream_GetTime(s);                // each frame
//   bool on = FSOUND_IsPlaying(channel);              // false once it has played out
//   FSOUND_Stream_Close(s);
//   FSOUND_Close();
//
// Every failing call sets the code FSOUND_GetError returns (the FSOUND_ERR_
// values below; successful Init, SetOutput, SetCallbacks, OpenFile, Play and
// Stream_SetTime, Stream_Close set FSOUND_ERR_NONE). Streams decode in the output's thread
// and play once, as 16-bit stereo at the mixing rate. The play position counts
// only the samples handed to the output, not those decoded ahead, and stays
// at the stream's length once it has played to the end.
//
// Output: the default audio device through SDL; where none can be opened,
// a silent output that consumes samples in real time keeps the clocks
// running, and a warning goes to standard error. FSOUND_SetOutput before
// FSOUND_Init chooses the silent output outright.
//
// Call these from one thread. The open streams belong to the layer:
// FSOUND_Close closes any the caller left open.
#pragma once

#include "platform/sound/FileCallbacks.h"

struct FSOUND_STREAM;

// Stream_Play's channel: the first free channel.
constexpr int FSOUND_FREE = -1;

// Stream modes. Playback is always once, 16-bit stereo at the mixing rate:
// the 8-bit and mono bits are accepted and change nothing. Any other bit is
// refused.
constexpr unsigned FSOUND_LOOP_OFF = 0x1;
constexpr unsigned FSOUND_8BITS = 0x8;
constexpr unsigned FSOUND_MONO = 0x20;

// Outputs for FSOUND_SetOutput.
constexpr int FSOUND_OUTPUT_DEVICE = 0;   // the audio device, else silent
constexpr int FSOUND_OUTPUT_SILENT = 1;   // silent, consuming in real time

// Error codes; each one indexes the user's text for it.
enum FSOUND_ERROR : int {
    FSOUND_ERR_NONE = 0,               // no errors
    FSOUND_ERR_AFTER_INIT = 1,         // not allowed after FSOUND_Init
    FSOUND_ERR_NOT_INITIALISED = 2,    // FSOUND_Init was not called
    FSOUND_ERR_OUTPUT_INIT = 3,        // the output could not be started
    FSOUND_ERR_OUTPUT_IN_USE = 4,
    FSOUND_ERR_PLAY = 5,               // playing the sound failed
    FSOUND_ERR_OUTPUT_FORMAT = 6,
    FSOUND_ERR_COOPERATIVE_LEVEL = 7,
    FSOUND_ERR_HARDWARE_BUFFER = 8,
    FSOUND_ERR_FILE_NOT_FOUND = 9,     // the open callback failed
    FSOUND_ERR_UNKNOWN_FORMAT = 10,    // no MP3 audio in the file
    FSOUND_ERR_LOADING = 11,           // the read callback reported an error
    FSOUND_ERR_MEMORY = 12,
    FSOUND_ERR_FILE_VERSION = 13,
    FSOUND_ERR_INVALID_PARAM = 14,
    FSOUND_ERR_EFFECTS = 15,
    FSOUND_ERR_CHANNEL_ALLOC = 16,     // no free channel
    FSOUND_ERR_RECORDING = 17,
    FSOUND_ERR_CODEC = 18,
};

// The interface version this layer implements: 3.5.
float FSOUND_GetVersion();

// Chooses the output; only before FSOUND_Init.
bool FSOUND_SetOutput(int output);

// Starts the output at `mixrate` Hz (8000 to 192000) with `maxchannels`
// channels (1 to 256); `flags` must be 0. Fails when already initialised.
// A missing audio device is no failure (see Output above).
bool FSOUND_Init(int mixrate, int maxchannels, unsigned flags);

// Installs the file callbacks (all five are needed); streams opened later use
// them. May be called before or after FSOUND_Init.
bool FSOUND_File_SetCallbacks(FSOUND_OPENCALLBACK open, FSOUND_CLOSECALLBACK close,
                              FSOUND_READCALLBACK read, FSOUND_SEEKCALLBACK seek,
                              FSOUND_TELLCALLBACK tell);

// Opens an MP3 stream through the callbacks and reads up to its first audio
// frame; null on failure (file not found, unknown format, error loading,
// memory, invalid parameter). `length` is not used: pass 0.
FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* name, unsigned mode, int length);

// Starts a stream on `channel` (FSOUND_FREE or 0 to maxchannels - 1; a stream
// already on that channel is stopped) and returns the channel, or -1. A
// stream that played to its end starts again from the beginning; a stream
// that is playing cannot be started twice.
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);

// The stream's play position: milliseconds of the stream handed to the
// output so far, counted from where it started (0, or the time set).
int FSOUND_Stream_GetTime(FSOUND_STREAM* stream);

// Moves the play position to `ms`, whether the stream is playing or not:
// the stream goes on from there and its position reads `ms` at once. A time
// at or past the stream's end leaves nothing to play: a playing stream ends,
// one started later ends at once. Fails for a stream that is not open, a
// negative time, or a file that cannot seek (FSOUND_ERR_INVALID_PARAM,
// FSOUND_ERR_LOADING).
bool FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int ms);

// Whether a stream is playing on `channel`: false once it has played to its
// end or was closed, and for a channel out of range.
bool FSOUND_IsPlaying(int channel);

// Stops and closes a stream, closing its file.
bool FSOUND_Stream_Close(FSOUND_STREAM* stream);

// Stops the output and closes every open stream.
void FSOUND_Close();

// The code of the last failure.
int FSOUND_GetError();
