// The window front end: see sdl_window.h.
#include "frontend/sdl_window.h"

#include <SDL.h>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <time.h>
#include <vector>

#include "frontend/frame.h"
#include "machine/code_page.h"
#include "machine/display.h"
#include "machine/dropped_files.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"

enum {
    PUMP_INTERVAL_MS = 3,      // window events at most this often
    FRAME_INTERVAL_MS = 14,    // about 70 frames a second
    AUDIO_RATE = 22050,
    IDLE_POLLS = 2000,         // polls between two pumps that mean "waiting"
    IDLE_AFTER_MS = 100,       // quiet this long before resting
    REST_WAIT_MS = 10,         // longest block in the event wait
    REST_POLLS = 64,           // polls after a rest before the next look
    REST_SPIN_US = 2000,       // ... which a waiting program makes sooner
};

static SDL_Window *window = nullptr;
static SDL_Renderer *renderer = nullptr;
static SDL_Texture *texture = nullptr;
static int texture_w = 0, texture_h = 0;
static uint32_t colour_table[256];
static uint32_t table_dac_version = 0;
static bool table_valid = false;
static uint32_t shown_version = 0;
static bool frame_dirty = true;        // exposed or resized: show again
static long last_pump_ms = -1000;
static long last_activity_ms = 0;      // an event or a screen change
static uint32_t polls_since_pump = 0;
static bool resting = false;           // blocking in the event wait
static uint64_t rest_woke_us = 0;
static long last_frame_ms = -1000;
static uint32_t warp_serial_seen = 0;
static SDL_AudioDeviceID audio_device = 0;
static bool audio_failed = false;
static bool start_full_screen = false;

static long coarse_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return (long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

static uint64_t precise_us()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000000u + (uint64_t)(ts.tv_nsec / 1000);
}

static uint64_t precise_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000u + (uint64_t)(ts.tv_nsec / 1000000);
}

// The screen's shape on a monitor: 320x200 and 640x400 fill a 4:3 tube.
static void display_aspect(int w, int h, int *aw, int *ah)
{
    *aw = w;
    *ah = (w == 320 && h == 200) || (w == 640 && h == 400) ? w * 3 / 4 : h;
}

// Where the w x h screen goes in a W x H window.
static SDL_Rect fit_rect(int w, int h, int W, int H)
{
    int aw, ah;
    display_aspect(w, h, &aw, &ah);
    int dw, dh;
    int k = W / aw < H / ah ? W / aw : H / ah;
    if (k >= 1) {
        dw = aw * k;
        dh = ah * k;
    } else if ((long)W * ah < (long)H * aw) {
        dw = W;
        dh = (int)((long)W * ah / aw);
    } else {
        dh = H;
        dw = (int)((long)H * aw / ah);
    }
    if (dw < 1)
        dw = 1;
    if (dh < 1)
        dh = 1;
    SDL_Rect r = {(W - dw) / 2, (H - dh) / 2, dw, dh};
    return r;
}

static SDL_Rect screen_rect()
{
    int W = 1, H = 1;
    if (renderer)
        SDL_GetRendererOutputSize(renderer, &W, &H);
    return fit_rect(display.width > 0 ? display.width : 640, display.height > 0 ? display.height : 480,
                    W, H);
}

// The window size a screen of w x h starts with: the largest whole scale
// that fits nine tenths of the desktop.
static void preferred_window_size(int w, int h, int *W, int *H)
{
    int aw, ah;
    display_aspect(w, h, &aw, &ah);
    SDL_Rect desk = {0, 0, 1280, 1024};
    if (SDL_GetDisplayUsableBounds(0, &desk) != 0)
        desk.w = 1280, desk.h = 1024;
    SDL_Rect r = fit_rect(w, h, desk.w * 9 / 10, desk.h * 9 / 10);
    *W = r.w;
    *H = r.h;
}

static void window_to_screen(int wx, int wy, int *x, int *y)
{
    SDL_Rect r = screen_rect();
    int w = display.width > 0 ? display.width : 640;
    int h = display.height > 0 ? display.height : 480;
    long sx = wx < r.x ? 0 : (long)(wx - r.x) * w / r.w;
    long sy = wy < r.y ? 0 : (long)(wy - r.y) * h / r.h;
    *x = sx >= w ? w - 1 : (int)sx;
    *y = sy >= h ? h - 1 : (int)sy;
}

static void present_frame()
{
    if (!renderer || display.mode == DISPLAY_TEXT_MODE || !display.pixels)
        return;
    if (!texture || texture_w != display.width || texture_h != display.height) {
        // A new mode: only the screen inside the window changes; the window
        // keeps the size and place the user gave it.
        if (texture)
            SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    display.width, display.height);
        if (!texture)
            return;
        texture_w = display.width;
        texture_h = display.height;
    }
    if (!table_valid || table_dac_version != display.dac_version) {
        frame_colour_table(display.dac, colour_table);
        table_dac_version = display.dac_version;
        table_valid = true;
    }
    void *out;
    int pitch;
    if (SDL_LockTexture(texture, nullptr, &out, &pitch) == 0) {
        for (int y = 0; y < texture_h; y++)
            frame_to_argb(display.pixels + (size_t)y * texture_w, (size_t)texture_w, colour_table,
                          (uint32_t *)((uint8_t *)out + (size_t)y * pitch));
        SDL_UnlockTexture(texture);
    }
    SDL_Rect dst = screen_rect();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    SDL_RenderPresent(renderer);
    shown_version = display.version;
    frame_dirty = false;
}

static int extended_key(SDL_Keycode sym)
{
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KEY_ENTER;
    case SDLK_ESCAPE: return KEY_ESC;
    case SDLK_BACKSPACE: return KEY_BACKSPACE;
    case SDLK_TAB: return KEY_TAB;
    case SDLK_LEFT: return KEY_LEFT;
    case SDLK_RIGHT: return KEY_RIGHT;
    case SDLK_UP: return KEY_UP;
    case SDLK_DOWN: return KEY_DOWN;
    case SDLK_PAGEUP: return KEY_PGUP;
    case SDLK_PAGEDOWN: return KEY_PGDN;
    case SDLK_HOME: return KEY_HOME;
    case SDLK_END: return KEY_END;
    case SDLK_INSERT: return KEY_INS;
    case SDLK_DELETE: return KEY_DEL;
    default: break;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F10)
        return KEY_F1 + (int)(sym - SDLK_F1);
    return 0;
}

static void toggle_full_screen()
{
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    frame_dirty = true;
}

static void key_down(const SDL_KeyboardEvent &key)
{
    SDL_Keycode sym = key.keysym.sym;
    if ((key.keysym.mod & KMOD_ALT) && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) {
        if (window)
            toggle_full_screen();
        return;
    }
    bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    if (ctrl && (sym == SDLK_c || sym == SDLK_PAUSE || sym == SDLK_CANCEL)) {
        machine_request_break();
        return;
    }
    int code = extended_key(sym);
    if (code == 0 && ctrl && sym >= SDLK_a && sym <= SDLK_z)
        code = (int)(sym - SDLK_a) + 1;   // control codes, as the BIOS gives them
    if (code)
        kbd_host_key(code);
}

// Typed text reaches the machine as its keyboard gives it: each character
// as its code page 437 byte (so "é" is 130), one the code page lacks not
// at all, as no key of a PC types it.
static void text_input(const char *utf8)
{
    while (*utf8) {
        int code = unicode_to_cp437(utf8_next(&utf8));
        if (code >= 32 && code != 127)
            kbd_host_key(code);
    }
}

static void handle_event(const SDL_Event &e)
{
    int x, y;
    switch (e.type) {
    case SDL_QUIT:
        machine_request_close();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            machine_request_close();
        else
            frame_dirty = true;
        break;
    case SDL_DROPFILE:
        machine_drop_file(e.drop.file);
        SDL_free(e.drop.file);
        break;
    case SDL_KEYDOWN:
        key_down(e.key);
        break;
    case SDL_TEXTINPUT:
        text_input(e.text.text);
        break;
    case SDL_MOUSEMOTION:
        window_to_screen(e.motion.x, e.motion.y, &x, &y);
        mouse_host_move(x, y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT) {
            window_to_screen(e.button.x, e.button.y, &x, &y);
            mouse_host_move(x, y);
            mouse_host_button(e.button.button == SDL_BUTTON_LEFT ? 0 : 1,
                              e.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
    default:
        break;
    }
}

// Events, the program's pointer placement, and the frame when one is due.
// may_rest: the program has been polling as only a waiting program does;
// once nothing has changed for a while, it blocks in the event wait here
// (woken by any event) instead of spinning.
static void service_window(long now, bool may_rest)
{
    last_pump_ms = now;
    polls_since_pump = 0;
    SDL_Event e;
    bool any = false;
    while (SDL_PollEvent(&e)) {
        handle_event(e);
        any = true;
    }
    if (any || display.version != shown_version)
        last_activity_ms = now;
    int wx, wy;
    uint32_t serial;
    mouse_warp_target(&wx, &wy, &serial);
    if (serial != warp_serial_seen) {
        warp_serial_seen = serial;
        if (window && display.width > 0 && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS)) {
            SDL_Rect r = screen_rect();
            SDL_WarpMouseInWindow(window, r.x + (int)(((long)wx * r.w + r.w / 2) / display.width),
                                  r.y + (int)(((long)wy * r.h + r.h / 2) / display.height));
        }
    }
    if ((frame_dirty || display.version != shown_version) && now - last_frame_ms >= FRAME_INTERVAL_MS) {
        last_frame_ms = now;
        present_frame();
    }
    // Nothing to show and nothing new: no frame can be due before the
    // next change, so the wait only bounds how late a clock-watching
    // program looks at its clock again.
    resting = may_rest && !frame_dirty && display.version == shown_version &&
              now - last_activity_ms >= IDLE_AFTER_MS;
    if (!resting)
        return;
    if (SDL_WaitEventTimeout(&e, REST_WAIT_MS)) {
        handle_event(e);
        resting = false;
        last_activity_ms = coarse_ms();
    }
    last_pump_ms = coarse_ms();
    rest_woke_us = precise_us();
}

static void window_poll()
{
    polls_since_pump++;
    if (resting) {
        // A handful of polls straight after a rest: still waiting, rest
        // again. Polls that came slowly are work being done: back to the
        // ordinary pace.
        long now = coarse_ms();
        if (polls_since_pump < REST_POLLS && now - last_pump_ms < PUMP_INTERVAL_MS)
            return;
        bool waiting = polls_since_pump >= REST_POLLS && precise_us() - rest_woke_us < REST_SPIN_US;
        service_window(now, waiting);
        return;
    }
    long now = coarse_ms();
    if (now - last_pump_ms >= PUMP_INTERVAL_MS)
        service_window(now, polls_since_pump > IDLE_POLLS);
}

static uint64_t start_ms = 0;

static uint32_t window_now_ms() { return (uint32_t)(precise_ms() - start_ms); }

static void window_sleep_ms(uint32_t ms)
{
    uint64_t end = precise_ms() + ms;
    for (;;) {
        service_window(coarse_ms(), false);
        uint64_t now = precise_ms();
        if (now >= end)
            break;
        uint64_t left = end - now;
        SDL_Delay(left > (uint64_t)PUMP_INTERVAL_MS ? (Uint32)PUMP_INTERVAL_MS : (Uint32)left);
    }
}

static long window_wall_seconds() { return (long)time(nullptr); }

// The window is made once, for the first graphics mode; later modes are
// scaled into it.
static bool window_open_screen()
{
    if (!window) {
        int W, H;
        preferred_window_size(display.width, display.height, &W, &H);
        Uint32 flags = SDL_WINDOW_RESIZABLE | (start_full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        window = SDL_CreateWindow("VESPERIX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W, H, flags);
        if (!window)
            return false;
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer)
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) {
            SDL_DestroyWindow(window);
            window = nullptr;
            return false;
        }
        SDL_ShowCursor(SDL_DISABLE);
    }
    table_valid = false;
    frame_dirty = true;
    last_frame_ms = -1000;
    present_frame();
    return true;
}

// Text mode: between two graphics modes, or on the way out (the window
// goes with the process). The window stays, black, so that the next mode
// finds it where the user left it.
static void window_close_screen()
{
    if (texture)
        SDL_DestroyTexture(texture);
    texture = nullptr;
    texture_w = texture_h = 0;
    if (renderer) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
}

static bool open_audio()
{
    if (audio_device)
        return true;
    if (audio_failed)
        return false;
    SDL_AudioSpec want, have;
    SDL_zero(want);
    want.freq = AUDIO_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        (audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0)) == 0) {
        audio_failed = true;
        return false;
    }
    SDL_PauseAudioDevice(audio_device, 0);
    return true;
}

// The speaker sounds for ms milliseconds, and the program waits that long,
// as it would between switching the speaker on and off.
static void window_tone(int hz, int ms)
{
    if (ms <= 0)
        return;
    if (hz > 0 && open_audio()) {
        std::vector<int16_t> samples((size_t)AUDIO_RATE * (size_t)ms / 1000);
        long half = hz > AUDIO_RATE / 2 ? 1 : AUDIO_RATE / (2L * hz);
        for (size_t i = 0; i < samples.size(); i++)
            samples[i] = (int16_t)(((long)i / half) % 2 ? -3000 : 3000);
        SDL_ClearQueuedAudio(audio_device);
        SDL_QueueAudio(audio_device, samples.data(), (Uint32)(samples.size() * sizeof(int16_t)));
    }
    window_sleep_ms((uint32_t)ms);
}

bool window_install(bool full_screen)
{
    start_full_screen = full_screen;
    // Ctrl+C in the terminal is the machine's Ctrl-Break, not a close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return false;
    // SDL falls back on drivers that show nothing; unless asked for by
    // name, they mean there is no display.
    const char *driver = SDL_GetCurrentVideoDriver();
    const char *wanted = SDL_getenv("SDL_VIDEODRIVER");
    if ((!wanted || !*wanted) && driver &&
        (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy") || !strcmp(driver, "evdev"))) {
        SDL_Quit();
        return false;
    }
    start_ms = precise_ms();
    host.poll = window_poll;
    host.now_ms = window_now_ms;
    host.sleep_ms = window_sleep_ms;
    host.wall_seconds = window_wall_seconds;
    host.open_screen = window_open_screen;
    host.close_screen = window_close_screen;
    host.tone = window_tone;
    return true;
}
