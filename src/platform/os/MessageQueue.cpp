/*
 * Feeds window procedures from two sources, a ring of posted messages and SDL's event queue.
 * PeekMessage hands out one held message, which NextMessage refills from the ring first and from
 * SDL only when the ring is empty. DispatchMessage then finds the procedure through the window
 * handle, and a procedure can pass a close request on to DefWindowProc, which destroys the window.
 * The ring and the held message are plain globals without a lock.
 */
#include "platform/os/MessageQueue.h"

#include "platform/os/Window.h"

#include <SDL2/SDL.h>

namespace os {

namespace {

constexpr int kPostedCapacity = 16;

MSG g_posted[kPostedCapacity];
int g_postedHead = 0;
int g_postedCount = 0;

// The message left by PM_NOREMOVE, handed out again by the next peek.
MSG g_peeked;
bool g_hasPeeked = false;

WPARAM VirtualKey(SDL_Keycode key)
{
    // SDL's letter keycodes are lower-case ASCII: SDLK_c is 2 past SDLK_a and becomes 'C'.
    if (key >= SDLK_a && key <= SDLK_z)
        return WPARAM(key - SDLK_a + 'A');
    if (key >= SDLK_0 && key <= SDLK_9)
        return WPARAM(key);
    // Both ranges are consecutive, so F5 becomes 0x70 + 4 = 0x74.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + WPARAM(key - SDLK_F1);
    switch (key) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    default: return VK_OTHER;
    }
}

// Turns an SDL event into the message a window procedure acts on; false for
// the events no procedure handles.
bool Translate(const SDL_Event& event, MSG& msg)
{
    switch (event.type) {
    case SDL_KEYDOWN: {
        // A key event whose id matches no open window goes to the first window rather than being
        // lost.
        HWND window = WindowFromId(event.key.windowID);
        if (!window)
            window = FirstWindow();
        if (!window)
            return false;
        msg = {window, WM_KEYDOWN, VirtualKey(event.key.keysym.sym),
               event.key.repeat ? KEY_REPEAT_BIT : 0};
        return true;
    }
    case SDL_WINDOWEVENT: {
        if (event.window.event != SDL_WINDOWEVENT_CLOSE)
            return false;
        HWND window = WindowFromId(event.window.windowID);
        if (!window)
            return false;
        msg = {window, WM_CLOSE, 0, 0};
        return true;
    }
    case SDL_QUIT: {
        // The quit event names no window, so the first one gets the close request.
        HWND window = FirstWindow();
        if (!window)
            return false;
        msg = {window, WM_CLOSE, 0, 0};
        return true;
    }
    default:
        return false;
    }
}

bool NextMessage(MSG& msg)
{
    if (g_postedCount > 0) {
        msg = g_posted[g_postedHead];
        g_postedHead = (g_postedHead + 1) % kPostedCapacity;
        --g_postedCount;
        return true;
    }
    // Posted messages work without SDL; its queue is read only once the event subsystem runs.
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return false;
    SDL_PumpEvents();
    SDL_Event event;
    // Events without a translation are discarded here; the loop stops at the first that has one
    // and leaves the rest queued.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (Translate(event, msg))
            return true;
    }
    return false;
}

} // namespace

bool PeekMessage(MSG& msg, UINT removeFlags)
{
    // A message held by an earlier PM_NOREMOVE goes out before anything posted since.
    if (!g_hasPeeked) {
        if (!NextMessage(g_peeked))
            return false;
        g_hasPeeked = true;
    }
    msg = g_peeked;
    if (removeFlags & PM_REMOVE)
        g_hasPeeked = false;
    return true;
}

LRESULT DispatchMessage(const MSG& msg)
{
    // The lookup gives null for a handle not among the open windows, so a late message is dropped.
    WNDPROC procedure = WindowProcedure(msg.window);
    return procedure ? procedure(msg.window, msg.message, msg.wParam, msg.lParam) : 0;
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_postedCount == kPostedCapacity)
        return false;
    // The free slot follows the last one used, wrapping: head 14 with 3 waiting gives 17 % 16 =
    // slot 1.
    g_posted[(g_postedHead + g_postedCount) % kPostedCapacity] = {window, message, wParam, lParam};
    ++g_postedCount;
    return true;
}

void PostQuitMessage(int exitCode)
{
    PostMessage(nullptr, WM_QUIT, WPARAM(exitCode), 0);
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return 0;
}

} // namespace os
