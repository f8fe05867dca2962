// The browser front end: see web.h. Only the web build compiles it; the
// native build's glob over this folder finds it empty.
#ifdef __EMSCRIPTEN__
#include "frontend/web.h"

#include <emscripten.h>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "frontend/frame.h"
#include "frontend/headless.h"
#include "frontend/script.h"
#include "frontend/sdl_window.h"
#include "machine/display.h"
#include "machine/dropped_files.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"

static const double yield_interval_ms = 16;
static const double frame_interval_ms = 14;   // about 70 frames a second
static const double idle_after_ms = 250;
static const int idle_rest_ms = 50;
enum { IDLE_POLLS = 200 };   // polls between two services that mean "waiting"

// Page side (web/page.js): Module.vx* functions.
EM_ASYNC_JS(void, page_yield, (), { await Module.vxYield(); });
EM_ASYNC_JS(void, page_rest, (int ms), { await Module.vxRest(ms); });
EM_JS(void, page_show, (const uint8_t *rgba, int w, int h), {
    Module.vxShow(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h);
});
EM_JS(void, page_screen, (int on), { Module.vxScreen(on); });
EM_JS(void, page_beep, (int hz, int ms), { Module.vxBeep(hz, ms); });

static Script page_script;
static std::string page_script_name;
static bool script_set = false;
static bool script_running = false;
static int script_lines = 0;
static HostHooks script_hooks;     // the headless runner's

static double last_yield_ms = 0;
static double last_frame_ms = -1000;
static double last_activity_ms = 0;
static uint32_t shown_version = 0;
static bool frame_dirty = true;
static uint32_t polls_since_service = 0;
static bool input_seen = false;
static uint32_t clock_base_ms = 0;     // the clock when the page took over
static double clock_start_ms = 0;
static std::vector<uint32_t> rgba;
static uint32_t colour_table[256];
static uint32_t table_dac_version = 0;
static bool table_valid = false;

static void present_frame()
{
    if (display.mode == DISPLAY_TEXT_MODE || !display.pixels)
        return;
    if (!table_valid || table_dac_version != display.dac_version) {
        // Canvas pixels are bytes R, G, B, A: little-endian 0xAABBGGRR.
        for (int i = 0; i < 256; i++)
            colour_table[i] = 0xFF000000u | (uint32_t)dac_to_8bit(display.dac[i][2]) << 16 |
                              (uint32_t)dac_to_8bit(display.dac[i][1]) << 8 |
                              dac_to_8bit(display.dac[i][0]);
        table_dac_version = display.dac_version;
        table_valid = true;
    }
    size_t count = (size_t)display.width * display.height;
    rgba.resize(count);
    frame_to_argb(display.pixels, count, colour_table, rgba.data());
    page_show((const uint8_t *)rgba.data(), display.width, display.height);
    shown_version = display.version;
    frame_dirty = false;
}

// Shows a changed screen when a frame is due, then lets the page run:
// briefly while the program works, longer while it only waits.
static void service_page(bool may_rest)
{
    double now = emscripten_get_now();
    bool spinning = polls_since_service > IDLE_POLLS;
    polls_since_service = 0;
    if ((frame_dirty || display.version != shown_version) && now - last_frame_ms >= frame_interval_ms) {
        last_frame_ms = now;
        present_frame();
    }
    if (input_seen || display.version != shown_version)
        last_activity_ms = now;
    input_seen = false;
    if (may_rest && spinning && now - last_activity_ms >= idle_after_ms) {
        page_rest(idle_rest_ms);
        last_yield_ms = emscripten_get_now();
    } else if (now - last_yield_ms >= yield_interval_ms) {
        page_yield();
        last_yield_ms = emscripten_get_now();
    }
}

static void page_poll()
{
    polls_since_service++;
    if (emscripten_get_now() - last_yield_ms >= yield_interval_ms || polls_since_service > IDLE_POLLS)
        service_page(true);
}

static uint32_t page_now_ms() { return clock_base_ms + (uint32_t)(emscripten_get_now() - clock_start_ms); }

static void page_sleep_ms(uint32_t ms)
{
    double end = emscripten_get_now() + ms;
    for (;;) {
        service_page(false);
        double left = end - emscripten_get_now();
        if (left <= 0)
            break;
        page_rest(left < idle_rest_ms ? (int)left + 1 : idle_rest_ms);
    }
}

static long page_wall_seconds() { return (long)time(nullptr); }

static bool page_open_screen()
{
    frame_dirty = true;
    table_valid = false;
    page_screen(1);
    return true;
}

static void page_close_screen() { page_screen(0); }

// The speaker sounds for ms milliseconds, and the program waits that long.
static void page_tone(int hz, int ms)
{
    if (ms <= 0)
        return;
    if (hz > 0)
        page_beep(hz, ms);
    page_sleep_ms((uint32_t)ms);
}

static void install_page_hooks()
{
    clock_base_ms = host.now_ms ? host.now_ms() : 0;
    clock_start_ms = emscripten_get_now();
    last_activity_ms = clock_start_ms;
    host.poll = page_poll;
    host.now_ms = page_now_ms;
    host.sleep_ms = page_sleep_ms;
    host.wall_seconds = page_wall_seconds;
    host.open_screen = page_open_screen;
    host.close_screen = page_close_screen;
    host.tone = page_tone;
}

// The script's hooks, with the page kept alive: frames shown and the page
// let run now and then, and the page's hooks taking over once the steps
// are used up.
static void script_poll()
{
    script_hooks.poll();
    if (headless_pending_line() > script_lines + 1) {
        script_running = false;
        install_page_hooks();
        return;
    }
    double now = emscripten_get_now();
    if (now - last_yield_ms >= yield_interval_ms) {
        if (display.version != shown_version)
            present_frame();
        page_yield();
        last_yield_ms = emscripten_get_now();
    }
}

bool window_install(bool full_screen)
{
    (void)full_screen;   // the page decides the canvas's size
    if (!script_set) {
        install_page_hooks();
        return true;
    }
    // A last step that does nothing marks the end: once it has begun, every
    // real step (a closing wait too) has taken effect. The runner would ask
    // to close after it; the page takes over before that.
    script_lines = page_script.line_count;
    ScriptStep end;
    end.op = SCRIPT_WAIT;
    end.ms = 0;
    end.line = script_lines + 1;
    page_script.steps.push_back(end);
    page_script.line_count++;
    headless_install(page_script, page_script_name.c_str());
    script_hooks = host;
    script_running = true;
    host.poll = script_poll;
    host.open_screen = page_open_screen;
    host.close_screen = page_close_screen;
    return true;
}

extern "C" {

EMSCRIPTEN_KEEPALIVE int web_set_script(const char *text, const char *name)
{
    std::string error;
    if (!parse_script(text, name, &page_script, &error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    page_script_name = name;
    script_set = true;
    return 0;
}

EMSCRIPTEN_KEEPALIVE void web_mouse_move(int x, int y)
{
    if (script_running)
        return;
    input_seen = true;
    mouse_host_move(x, y);
}

EMSCRIPTEN_KEEPALIVE void web_mouse_button(int button, int down)
{
    if (script_running)
        return;
    input_seen = true;
    mouse_host_button(button, down != 0);
}

EMSCRIPTEN_KEEPALIVE void web_key(int code)
{
    if (script_running)
        return;
    input_seen = true;
    kbd_host_key(code);
}

EMSCRIPTEN_KEEPALIVE void web_drop_file(const char *path)
{
    if (script_running)
        return;
    input_seen = true;
    machine_drop_file(path);
}

EMSCRIPTEN_KEEPALIVE void web_break()
{
    if (!script_running)
        machine_request_break();
}

EMSCRIPTEN_KEEPALIVE int web_script_running() { return script_running; }

EMSCRIPTEN_KEEPALIVE uint32_t web_screen_version() { return display.version; }

EMSCRIPTEN_KEEPALIVE int web_overlay(int i)
{
    const int values[5] = {display.overlay_on, display.overlay_x, display.overlay_y, display.overlay_w,
                           display.overlay_h};
    return i >= 0 && i < 5 ? values[i] : 0;
}

}

#endif
