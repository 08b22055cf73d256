/*
 * Writes each message to standard error and then, when a display exists, shows it as a modal SDL
 * box. The style bits pick a row of buttons whose ids are the results callers test for, so SDL's
 * answer is passed back without translation. The display check comes before the box is built, so a
 * run without a screen gets 0 at once.
 */
#include "platform/os/MessageBox.h"

#include "platform/os/VideoDriver.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace os {

namespace {

bool IsSet(const char* variable)
{
    // A variable set to an empty string counts as unset.
    const char* value = std::getenv(variable);
    return value && *value;
}

void WriteToStandardError(const char* text, const char* caption)
{
    std::string line = caption ? caption : "";
    line += ": ";
    line += text ? text : "";
    // The text's own line endings go, so "hi\n\n" still ends in one; the limit of 2 keeps the ": "
    // itself.
    while (line.size() > 2 && line.back() == '\n')
        line.pop_back();
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

struct ButtonSet {
    int ids[3];
    const char* labels[3];
    int count;
};

ButtonSet Buttons(UINT style)
{
    switch (style & 0xF) {
    case MB_OKCANCEL: return {{IDOK, IDCANCEL}, {"OK", "Cancel"}, 2};
    case MB_YESNOCANCEL: return {{IDYES, IDNO, IDCANCEL}, {"Yes", "No", "Cancel"}, 3};
    case MB_YESNO: return {{IDYES, IDNO}, {"Yes", "No"}, 2};
    default: return {{IDOK}, {"OK"}, 1};
    }
}

Uint32 IconFlags(UINT style)
{
    switch (style & 0xF0) {
    case MB_ICONERROR: return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

} // namespace

bool HasDisplay()
{
    // Once video runs, the driver in use decides; the environment is only a forecast before that.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return !IsHeadlessVideoDriver(SDL_GetCurrentVideoDriver());
    if (IsHeadlessVideoDriver(std::getenv("SDL_VIDEODRIVER")))
        return false;
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

int MessageBox(const char* text, const char* caption, UINT style)
{
    WriteToStandardError(text, caption);
    if (!HasDisplay())
        return 0;

    ButtonSet set = Buttons(style);
    SDL_MessageBoxButtonData buttons[3] = {};
    for (int i = 0; i < set.count; ++i) {
        buttons[i].buttonid = set.ids[i];
        buttons[i].text = set.labels[i];
    }
    // Closing the box counts as its last button: IDCANCEL for MB_OKCANCEL, IDNO for MB_YESNO.
    int escapeId = set.ids[set.count - 1];
    buttons[0].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // With a single button both flags land on entry 0, hence the |=.
    buttons[set.count - 1].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

    SDL_MessageBoxData data = {};
    data.flags = IconFlags(style) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.title = caption ? caption : "";
    data.message = text ? text : "";
    data.numbuttons = set.count;
    data.buttons = buttons;

    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
        return 0;
    // SDL leaves -1 when the box was closed without a button.
    return pressed < 0 ? escapeId : pressed;
}

} // namespace os
