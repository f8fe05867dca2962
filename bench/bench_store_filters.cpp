// Timings of the region store and the whole-screen pixel operations on a
// 1024 x 768 screen: big_save + big_copy + big_free through each medium,
// Sharpen, Mdian 3x3 and HalfTone. Prints the best of several runs.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/settings.h"
#include "enhance/filters.h"
#include "machine/display.h"
#include "machine/host.h"
#include "machine/memory.h"
#include "palette/colour_maps.h"
#include "storage/region_store.h"
#include "ui/pointer.h"

// A fake clock stands in for the host: sleep_ms only advances fake_ms and now_ms returns it, so
// any wait inside the store or filters costs no real time. main sets up a 1024x768 screen with a
// fixed pattern. For each memory setup it runs one trial save to record which medium each slot
// landed in, then times the save, copy and free cycle. It then times the three filters on a
// smaller heap, refilling the pattern before Mdian and HalfTone.
static uint32_t fake_ms = 0;
static void quiet_poll() {}
static uint32_t fake_now() { return fake_ms; }
static void fake_sleep(uint32_t ms) { fake_ms += ms; }

static void fill_pattern()
{
    for (int y = 0; y < display.height; y++)
        for (int x = 0; x < display.width; x++)
            display.pixels[y * display.width + x] = (uint8_t)((x * 7 + y * 13 + (x * y) % 17) & 255);
}

// Keeps the shortest of the runs, in milliseconds.
static double best_ms(void (*job)(), int runs)
{
    double best = 1e9;
    for (int i = 0; i < runs; i++) {
        auto start = std::chrono::steady_clock::now();
        job();
        std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - start;
        if (d.count() < best)
            best = d.count();
    }
    return best;
}

static void store_round_trip()
{
    big_save(0, 0, 1023, 767);
    big_copy(0, 0);
    big_free();
}

static const int16_t sharpen[9] = {-1, -1, -1, -1, 9, -1, -1, -1, -1};
static int16_t tables[9][256];
static void run_sharpen() { filter_pass(FILTER_CONVOLVE, tables, 0, 0, 1023, 767); }
static void run_median() { filter_pass(FILTER_MEDIAN, nullptr, 0, 0, 1023, 767); }
static void run_halftone() { halftone_screen(); }

// Joins the medium name of each store slot with commas, e.g. two slots on the far heap and EMS
// give "far,EMS". The text is static, so the pointer stays valid only until the next call.
static const char *media_text()
{
    static std::string text;
    text.clear();
    const RegionStore &st = general_store_state();
    const char *names[] = {"", "far", "XMS", "EMS", "disk"};
    for (int i = 0; i < st.slot_count; i++) {
        text += names[st.slots[i].medium];
        text += i + 1 < st.slot_count ? "," : "";
    }
    return text.c_str();
}

int main()
{
    host.poll = quiet_poll;
    host.now_ms = fake_now;
    host.sleep_ms = fake_sleep;
    display_set_mode(4);
    max_x = 1023;
    max_y = 767;
    snprintf(temp_directory, sizeof temp_directory, "/tmp");
    fill_pattern();
    // Lets the store choose EMS or XMS as well as the far heap.
    use_ems = use_xms = 1;

    struct Setup {
        const char *name;
        uint32_t heap_kb, ems_kb, xms_kb;
    } setups[] = {
        {"far heap + EMS", 2048, 4096, 0},
        {"EMS only", 100, 4096, 0},
        {"XMS only", 120, 0, 4096},
    };
    for (const Setup &s : setups) {
        far_heap_init(s.heap_kb);
        ems_driver_init(s.ems_kb);
        xms_driver_init(s.xms_kb);
        big_save(0, 0, 1023, 767);
        // Copied before big_free, because the medium names are read from the slots that big_free
        // releases.
        std::string media = media_text();
        big_free();
        printf("store 1024x768 save+copy+free, %-15s %7.3f ms  [%s]\n", s.name,
               best_ms(store_round_trip, 20), media.c_str());
    }

    far_heap_init(400);
    // The Sharpen weights are built once from the 3x3 kernel, whose centre 9 and eight -1 weights
    // sum to 1, at factor 1.0. run_sharpen reads these tables.
    build_weight_tables(sharpen, 1.0f, tables);
    printf("Sharpen 1024x768                        %7.3f ms\n", best_ms(run_sharpen, 10));
    fill_pattern();
    printf("Mdian 3x3 1024x768                      %7.3f ms\n", best_ms(run_median, 10));
    fill_pattern();
    printf("HalfTone 1024x768                       %7.3f ms\n", best_ms(run_halftone, 10));
    return 0;
}
