// The real window on a virtual X server: Xvfb, the host pointer moved and
// clicked with xdotool, the X screen photographed with ImageMagick's
// import, and the window's close button pressed by sending the message a
// window manager would. Skips only when Xvfb cannot start.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/e2e.h"

// After the test headers: Xlib's macros (None, Bool) would break them.
#include <X11/Xlib.h>

static const char *const mode2_config = "4 0 2 1 1";   // start in 640x480

static void sleep_ms(int ms)
{
    struct timespec ts = {ms / 1000, (long)(ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

static double seconds_now()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + ts.tv_nsec / 1e9;
}

// Runs a shell command, yields its standard output.
static std::string shell(const std::string &command)
{
    std::string out;
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// The few Xlib calls the tests make as a window manager or a file manager
// would, loaded at run time: the tests are not linked against X.
struct Xlib {
    Display *(*open_display)(const char *);
    Atom (*intern)(Display *, const char *, Bool);
    Status (*send)(Display *, Window, Bool, long, XEvent *);
    int (*flush)(Display *);
    int (*pending)(Display *);
    int (*next_event)(Display *, XEvent *);
    Window (*root_of)(Display *);
    Window (*create)(Display *, Window, int, int, unsigned, unsigned, unsigned, unsigned long, unsigned long);
    int (*own)(Display *, Atom, Window, Time);
    int (*change)(Display *, Window, Atom, Atom, int, int, const unsigned char *, int);
    int (*close_display)(Display *);
};

// False when the library or one of the calls is missing.
static bool load_xlib(Xlib *x)
{
    void *lib = dlopen("libX11.so.6", RTLD_NOW);
    if (!lib)
        return false;
    struct {
        void **slot;
        const char *name;
    } calls[] = {
        {(void **)&x->open_display, "XOpenDisplay"}, {(void **)&x->intern, "XInternAtom"},
        {(void **)&x->send, "XSendEvent"},           {(void **)&x->flush, "XFlush"},
        {(void **)&x->pending, "XPending"},          {(void **)&x->next_event, "XNextEvent"},
        {(void **)&x->root_of, "XDefaultRootWindow"}, {(void **)&x->create, "XCreateSimpleWindow"},
        {(void **)&x->own, "XSetSelectionOwner"},    {(void **)&x->change, "XChangeProperty"},
        {(void **)&x->close_display, "XCloseDisplay"},
    };
    for (const auto &c : calls)
        if (!(*c.slot = dlsym(lib, c.name)))
            return false;
    return true;
}

class WindowRun : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = make_temp_dir("vesperix-window");
        ASSERT_FALSE(dir.empty());
        if (!start_xvfb())
            GTEST_SKIP() << "Xvfb could not start a virtual X server; the window was not tested";
    }
    void TearDown() override
    {
        if (program > 0) {
            kill(program, SIGKILL);
            waitpid(program, nullptr, 0);
        }
        if (window_manager > 0) {
            kill(window_manager, SIGTERM);
            waitpid(window_manager, nullptr, 0);
        }
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
    }

    // Xvfb picks a free display itself and writes its number to a pipe.
    bool start_xvfb()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        xvfb = fork();
        if (xvfb == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", (char *)nullptr);
            _exit(127);
        }
        close(fds[1]);
        if (xvfb < 0) {
            close(fds[0]);
            return false;
        }
        std::string number;
        struct pollfd p = {fds[0], POLLIN, 0};
        double end = seconds_now() + 15;
        while (seconds_now() < end && number.find('\n') == std::string::npos) {
            if (poll(&p, 1, 200) > 0) {
                char c;
                if (read(fds[0], &c, 1) != 1)
                    break;
                number += c;
            }
        }
        close(fds[0]);
        if (number.empty() || number.find('\n') == std::string::npos)
            return false;
        display_name = ":" + number.substr(0, number.find('\n'));
        return true;
    }

    void start_program(const std::vector<std::string> &args, const char *config = mode2_config)
    {
        if (config)
            write_file(dir + "/VESPERIX.CFG", config);
        std::vector<std::string> words = {VESPERIX_BINARY};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char *> argv;
        for (auto &w : words)
            argv.push_back(&w[0]);
        argv.push_back(nullptr);
        program = fork();
        if (program == 0) {
            if (chdir(dir.c_str()) != 0)
                _exit(126);
            int out = open((dir + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            int err = open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            dup2(out, 1);
            dup2(err, 2);
            setenv("DISPLAY", display_name.c_str(), 1);
            setenv("VESPERIX_HOME", dir.c_str(), 1);
            setenv("TMP", dir.c_str(), 1);
            unsetenv("TEMP");
            unsetenv("TMPDIR");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // X and SDL keep memory to the end on purpose.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }

    // The program's exit code, or -1 when it has not ended in time.
    int wait_for_exit(double seconds)
    {
        double end = seconds_now() + seconds;
        while (seconds_now() < end) {
            int status;
            if (waitpid(program, &status, WNOHANG) == program) {
                program = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            sleep_ms(20);
        }
        return -1;
    }

    std::string x_command(const std::string &command)
    {
        return shell("DISPLAY=" + display_name + " " + command + " 2>/dev/null");
    }

    bool find_window()
    {
        std::string id = x_command("timeout 60 xdotool search --sync --onlyvisible --name '^VESPERIX$'");
        window_id = strtoul(id.c_str(), nullptr, 10);
        if (!window_id)
            return false;
        std::string geometry = x_command("xdotool getwindowgeometry --shell " + std::to_string(window_id));
        const char *x = strstr(geometry.c_str(), "X="), *y = strstr(geometry.c_str(), "Y=");
        const char *w = strstr(geometry.c_str(), "WIDTH="), *h = strstr(geometry.c_str(), "HEIGHT=");
        if (!x || !y || !w || !h)
            return false;
        win_x = atoi(x + 2);
        win_y = atoi(y + 2);
        win_w = atoi(w + 6);
        win_h = atoi(h + 7);
        return true;
    }

    bool screenshot(RgbImage *image)
    {
        std::string path = dir + "/x-screen.png";
        unlink(path.c_str());
        x_command("import -window root -depth 8 PNG24:" + path);
        return read_png_rgb(path, image);
    }

    // Screenshots until `ok` holds for the window's part (or 10 seconds pass).
    template <typename Check> bool screen_until(Check ok, RgbImage *image)
    {
        double end = seconds_now() + 10;
        while (seconds_now() < end) {
            if (screenshot(image) && ok(*image))
                return true;
            sleep_ms(100);
        }
        return false;
    }

    // Presses the window's close button as a window manager would: the
    // WM_DELETE_WINDOW message.
    bool press_close_button()
    {
        Xlib x;
        Display *d = load_xlib(&x) ? x.open_display(display_name.c_str()) : nullptr;
        if (!d)
            return false;
        XEvent e;
        memset(&e, 0, sizeof e);
        e.xclient.type = ClientMessage;
        e.xclient.window = (Window)window_id;
        e.xclient.message_type = x.intern(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long)x.intern(d, "WM_DELETE_WINDOW", False);
        e.xclient.data.l[1] = CurrentTime;
        x.send(d, (Window)window_id, False, NoEventMask, &e);
        x.flush(d);
        x.close_display(d);
        return true;
    }

    void move_pointer(int x, int y)
    {
        x_command("xdotool mousemove " + std::to_string(win_x + x) + " " + std::to_string(win_y + y));
    }

    // Clicks at (x, y) of the window and waits until the window's part
    // (x1, y1)-(x2, y2), away from the pointer, has changed: the click has
    // been taken however busy the machine is.
    bool click_until_changed(int x, int y, int x1, int y1, int x2, int y2)
    {
        RgbImage before, screen;
        if (!screenshot(&before))
            return false;
        move_pointer(x, y);
        x_command("xdotool click 1");
        return screen_until([&](const RgbImage &s) {
            long changed = 0;
            for (int sy = y1; sy <= y2; sy++)
                for (int sx = x1; sx <= x2; sx++)
                    changed += memcmp(s.at(win_x + sx, win_y + sy), before.at(win_x + sx, win_y + sy), 3) != 0;
            return changed > 500;
        }, &screen);
    }

    // Color -> Set Color at 640x480: the pull-down, then the colour editor
    // over the upper left.
    bool open_colour_editor()
    {
        return click_until_changed(280, 20, 240, 40, 400, 140) && click_until_changed(252, 54, 0, 100, 230, 250);
    }

    // Full screen is the window manager's to grant: openbox, on this
    // display. False when it cannot run.
    bool start_window_manager()
    {
        window_manager = fork();
        if (window_manager == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            setenv("DISPLAY", display_name.c_str(), 1);
            execlp("openbox", "openbox", (char *)nullptr);
            _exit(127);
        }
        if (window_manager < 0)
            return false;
        // It is up once it has claimed the screen's window manager selection.
        for (int i = 0; i < 100; i++) {
            if (x_command("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos)
                return true;
            sleep_ms(100);
        }
        return false;
    }

    std::string dir, display_name;
    pid_t xvfb = 0, program = 0, window_manager = 0;
    unsigned long window_id = 0;
    int win_x = 0, win_y = 0, win_w = 0, win_h = 0;
};

static bool is_white(const RgbImage &image, int x, int y)
{
    const uint8_t *p = image.at(x, y);
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

// Pixels of the window's part of the X screen that differ from the headless
// reference, outside the 9x9 box at the pointer.
static long differences(const RgbImage &screen, int wx, int wy, const RgbImage &reference, int px, int py)
{
    long n = 0;
    for (int y = 0; y < reference.height; y++)
        for (int x = 0; x < reference.width; x++) {
            if (x >= px && x < px + 9 && y >= py && y < py + 9)
                continue;
            n += memcmp(screen.at(wx + x, wy + y), reference.at(x, y), 3) != 0;
        }
    return n;
}

TEST_F(WindowRun, PointerFollowsTheHostMouseClicksArriveAndCloseQuits)
{
    // What the screen should show, pointer left out: the same start headless.
    RunResult ref = run_script("shot ref.png\n", {}, {{"VESPERIX.CFG", mode2_config}});
    ASSERT_EQ(ref.exit_code, 0) << ref.err;
    RgbImage reference;
    ASSERT_TRUE(read_png_rgb(ref.dir + "/ref.png", &reference));
    ASSERT_EQ(reference.width, 640);

    start_program({});
    ASSERT_TRUE(find_window()) << "no window appeared; program said:\n" << shell("cat " + dir + "/std*.txt");
    // 640x480 fits the 1280x1024 screen once: shown pixel for pixel.
    EXPECT_EQ(win_w, 640);
    EXPECT_EQ(win_h, 480);

    RgbImage screen;
    move_pointer(300, 250);
    ASSERT_TRUE(screen_until([&](const RgbImage &s) { return is_white(s, win_x + 300, win_y + 250); }, &screen))
        << "the program's pointer did not appear at the host pointer";
    // The arrow: its tip and left edge in white, the black edge beside it.
    EXPECT_TRUE(is_white(screen, win_x + 300, win_y + 254));
    EXPECT_TRUE(is_white(screen, win_x + 302, win_y + 254));
    EXPECT_EQ(differences(screen, win_x, win_y, reference, 300, 250), 0);

    move_pointer(400, 300);
    ASSERT_TRUE(screen_until([&](const RgbImage &s) { return is_white(s, win_x + 400, win_y + 300); }, &screen));
    EXPECT_EQ(differences(screen, win_x, win_y, reference, 400, 300), 0)
        << "the screen under the old pointer place was not restored";

    // Right click: the menu bar goes away and the plain view is shown.
    x_command("xdotool click 3");
    ASSERT_TRUE(screen_until([&](const RgbImage &s) {
        return differences(s, win_x, win_y, reference, 400, 300) > 1000;
    }, &screen)) << "the right click did not dismiss the menu bar";
    const uint8_t *background = screen.at(win_x + 200, win_y + 200);
    bool pointer_seen = false;
    for (int y = 300; y < 304; y++)
        pointer_seen |= memcmp(screen.at(win_x + 400, win_y + y), background, 3) != 0;

    // Left click in the plain view: the pointer hides.
    x_command("xdotool click 1");
    auto pointer_gone = [&](const RgbImage &s) {
        const uint8_t *bg = s.at(win_x + 200, win_y + 200);
        for (int y = 300; y < 309; y++)
            for (int x = 400; x < 409; x++)
                if (memcmp(s.at(win_x + x, win_y + y), bg, 3) != 0)
                    return false;
        return true;
    };
    EXPECT_TRUE(pointer_seen) << "no pointer in the plain view";
    EXPECT_TRUE(screen_until(pointer_gone, &screen)) << "the left click did not hide the pointer";

    ASSERT_TRUE(press_close_button());
    EXPECT_EQ(wait_for_exit(30), 0) << shell("cat " + dir + "/std*.txt");
}

TEST_F(WindowRun, CtrlCInTheWindowIsCtrlBreak)
{
    start_program({});
    ASSERT_TRUE(find_window());
    move_pointer(100, 100);
    sleep_ms(300);
    x_command("xdotool key --window " + std::to_string(window_id) + " ctrl+c");
    int code = wait_for_exit(30);
    EXPECT_NE(code, -1);
    std::string out;
    read_file(dir + "/stdout.txt", &out);
    EXPECT_NE(out.find("Ctrl-C hit, VESPERIX aborting....\n"), std::string::npos) << out;
}

// Without a configuration the screen is 320x200, shown at 4:3: three
// window pixels across and 3.6 down per screen pixel on this X screen.
TEST_F(WindowRun, NarrowModeIsShownAtFourToThree)
{
    start_program({}, nullptr);
    ASSERT_TRUE(find_window());
    EXPECT_EQ(win_w, 960);
    EXPECT_EQ(win_h, 720);
    move_pointer(301, 361);   // screen pixel (100, 100)
    RgbImage screen;
    EXPECT_TRUE(screen_until([&](const RgbImage &s) {
        return is_white(s, win_x + 300, win_y + 360) && is_white(s, win_x + 302, win_y + 362);
    }, &screen)) << "the pointer's tip is not where the host pointer is";
    // Left of the tip and above it lies the screen's black, not the pointer.
    EXPECT_FALSE(is_white(screen, win_x + 298, win_y + 365));
    EXPECT_FALSE(is_white(screen, win_x + 301, win_y + 358));
    ASSERT_TRUE(press_close_button());
    EXPECT_EQ(wait_for_exit(30), 0);
}

// Started straight in 1024x768 from VESPERIX.CFG: shown pixel for pixel,
// and the pointer follows the host mouse into the lower right part of the
// screen, beyond what a 640x480 mouse range would allow.
TEST_F(WindowRun, LargeModeReachesTheLowerRightCorner)
{
    start_program({}, "4 0 4 1 1");
    ASSERT_TRUE(find_window());
    EXPECT_EQ(win_w, 1024);
    EXPECT_EQ(win_h, 768);
    struct {
        int x, y;
    } places[] = {{1000, 700}, {700, 600}, {1015, 759}};
    for (const auto &p : places) {
        move_pointer(p.x, p.y);
        RgbImage screen;
        EXPECT_TRUE(screen_until([&](const RgbImage &s) {
            return is_white(s, win_x + p.x, win_y + p.y) && is_white(s, win_x + p.x, win_y + p.y + 4);
        }, &screen)) << "no pointer at " << p.x << "," << p.y;
    }
    ASSERT_TRUE(press_close_button());
    EXPECT_EQ(wait_for_exit(30), 0);
}

// The program's processor time (user and system) in seconds.
static double cpu_seconds(pid_t pid)
{
    std::string stat;
    if (!read_file("/proc/" + std::to_string(pid) + "/stat", &stat))
        return -1;
    // Fields after the command's closing parenthesis; utime and stime are
    // the 12th and 13th of them.
    const char *p = strrchr(stat.c_str(), ')');
    if (!p)
        return -1;
    unsigned long utime = 0, stime = 0;
    if (sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return (double)(utime + stime) / (double)sysconf(_SC_CLK_TCK);
}

// Waiting for input costs next to nothing: at the menu bar and in the
// colour editor the program uses a small share of one core (the aim is far
// lower; the bound leaves room for a busy machine), and a click still
// reaches the screen at once.
TEST_F(WindowRun, WaitingForInputLeavesTheProcessorAlone)
{
    start_program({});
    ASSERT_TRUE(find_window());
    auto share_over = [&](double seconds) {
        move_pointer(600, 440);
        sleep_ms(1000);
        double c0 = cpu_seconds(program), t0 = seconds_now();
        sleep_ms((int)(seconds * 1000));
        double c1 = cpu_seconds(program), t1 = seconds_now();
        return (c1 - c0) / (t1 - t0);
    };
    EXPECT_LT(share_over(5), 0.10) << "at the menu bar";

    ASSERT_TRUE(open_colour_editor()) << "the colour editor did not open";
    EXPECT_LT(share_over(5), 0.10) << "in the colour editor";
    ASSERT_TRUE(press_close_button());
    EXPECT_EQ(wait_for_exit(30), 0);
}

// A mode switch changes the screen inside the window, never the window:
// moved and resized by the user first, it keeps its place, its size and
// its identity, and the 1024x768 screen is scaled into it.
TEST_F(WindowRun, ModeSwitchKeepsTheWindowsPlaceAndSize)
{
    start_program({});
    ASSERT_TRUE(find_window());
    unsigned long first = window_id;
    std::string id = std::to_string(window_id);
    x_command("xdotool windowsize " + id + " 800 600 windowmove " + id + " 100 80");
    sleep_ms(500);
    ASSERT_TRUE(find_window());
    ASSERT_EQ(win_w, 800);
    ASSERT_EQ(win_h, 600);
    // The 640x480 screen sits in the middle, its bar reaching x 719.
    RgbImage screen;
    ASSERT_TRUE(screen_until([&](const RgbImage &s) { return is_white(s, win_x + 700, win_y + 60 + 12); }, &screen))
        << "the 640x480 screen is not in the middle of the window";

    // Mode -> 1024x768, clicked at the 640x480 screen's places.
    move_pointer(80 + 500, 60 + 20);
    x_command("xdotool click 1");
    sleep_ms(500);
    move_pointer(80 + 476, 60 + 118);
    x_command("xdotool click 1");
    // Scaled to 800x600, the bar of the 1024x768 screen ends at x 500: the
    // upper right of the window goes dark.
    auto upper_right_dark = [&](const RgbImage &s) {
        for (int y = 0; y < 150; y++)
            for (int x = 520; x < 800; x++)
                if (s.at(win_x + x, win_y + y)[0] || s.at(win_x + x, win_y + y)[1] || s.at(win_x + x, win_y + y)[2])
                    return false;
        return true;
    };
    EXPECT_TRUE(screen_until(upper_right_dark, &screen)) << "the mode did not change";
    ASSERT_TRUE(find_window());
    EXPECT_EQ(window_id, first) << "a new window was made";
    EXPECT_EQ(win_x, 100);
    EXPECT_EQ(win_y, 80);
    EXPECT_EQ(win_w, 800);
    EXPECT_EQ(win_h, 600);
    ASSERT_TRUE(press_close_button());
    EXPECT_EQ(wait_for_exit(30), 0);
}

// A session in the real window under --record: a picture opened from the
// command line, Sharpen, the airbrush, a Shaggy gradient fill, a terrain,
// colour cycling for a while, Reduce with its arrow held down, a save, and
// the window killed. The recording
// replayed headless from the same files saves the same file and ends on
// the same screen.
TEST_F(WindowRun, RecordedSessionReplaysHeadlessToTheSameFilesAndScreen)
{
    // Two squares on black, in colours 40 and 90 of the test palette.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            pixels.push_back(x >= 100 && x <= 300 && y >= 200 && y <= 400   ? 40
                             : x >= 350 && x <= 600 && y >= 250 && y <= 450 ? 90
                                                                            : 0);
    std::string picture = test_pcx(640, 480, pixels);
    const char *config = "4 0 2 0 0";
    ASSERT_TRUE(write_file(dir + "/pic.pcx", picture));
    start_program({"--record", "rec.txt", "pic.pcx"}, config);
    ASSERT_TRUE(find_window()) << shell("cat " + dir + "/std*.txt");
    ASSERT_EQ(win_w, 640);

    auto click = [&](int x, int y, int button = 1) {
        move_pointer(x, y);
        sleep_ms(150);
        x_command("xdotool click " + std::to_string(button));
        sleep_ms(350);
    };
    const int right = 3;
    RgbImage screen;
    ASSERT_TRUE(screen_until([&](const RgbImage &s) { return is_white(s, win_x + 271, win_y + 285); }, &screen))
        << "no information window";
    sleep_ms(500);
    click(271, 295);                                    // the information window's CONTINUE
    click(410, 20), click(348, 166), click(400, 70);    // Enhance -> Filters... -> Sharpen
    x_command("xdotool key Return");                    // accepted
    sleep_ms(300);
    for (int i = 0; i < 4; i++)
        click(5, 300, right);                           // the menus closed, the bar back
    x_command("xdotool key space");                     // paint mode
    sleep_ms(500);
    click(160, 12);                                     // the first brush; AIR is on
    click(420, 300);                                    // the pen goes down and follows
    for (int i = 0; i <= 40; i++) {
        move_pointer(420 + i * 4, 300 + (i % 10) * 5);
        sleep_ms(25);
    }
    sleep_ms(300);
    click(580, 345, right), click(580, 345, right);     // pen up, tool ended
    click(148, 230), click(260, 86), click(280, 230);   // FLD FILL: Gradient, Shaggy on
    click(200, 300);                                    // into the first square
    sleep_ms(1000);
    click(480, 340, right), click(480, 340, right);     // tool ended, paint mode left
    click(210, 20), click(225, 150);                    // Tool -> Terrain
    click(20, 120), click(400, 180), click(305, 22);    // its area, the range's DONE
    sleep_ms(1000);
    click(5, 300, right);
    click(300, 20), click(300, 86), click(305, 22);     // Color -> Cycle, the range's DONE
    sleep_ms(1500);
    x_command("xdotool key Escape");
    sleep_ms(300);
    click(300, 118), click(300, 54);                    // Reduce... -> Reduce
    move_pointer(342, 165);                             // its up arrow held down
    sleep_ms(150);
    x_command("xdotool mousedown 1");
    sleep_ms(1500);
    x_command("xdotool mouseup 1");
    sleep_ms(300);
    click(230, 215);                                    // DONE
    x_command("xdotool key Return");                    // the changes kept
    sleep_ms(500);
    click(5, 300, right), click(5, 300, right);
    click(30, 20), click(40, 54), click(40, 70);        // File -> Save... -> Save PCX
    x_command("xdotool type --delay 100 out1");
    x_command("xdotool key Return");
    sleep_ms(1500);
    move_pointer(630, 470);
    sleep_ms(500);
    ASSERT_TRUE(screenshot(&screen));
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    program = 0;

    std::string recording, saved, side;
    ASSERT_TRUE(read_file(dir + "/rec.txt", &recording));
    ASSERT_TRUE(read_file(dir + "/out1.pcx", &saved)) << recording;
    ASSERT_TRUE(read_file(dir + "/out1.ccl", &side));
    // The brush, the fill and the terrain each took a seed; the key that
    // stopped the cycling and the release of the arrow came behind waits.
    int seeds = 0;
    for (size_t at = recording.find("\nseed "); at != std::string::npos; at = recording.find("\nseed ", at + 1))
        seeds++;
    EXPECT_EQ(seeds, 3) << recording;
    size_t esc = recording.find("\nkey ESC\n");
    ASSERT_NE(esc, std::string::npos) << recording;
    EXPECT_EQ(recording.rfind("\nwait ", esc), recording.rfind("\n", esc - 1)) << recording;
    size_t held = recording.find("\nrelease\n", recording.find("\nmove 342 165\n", esc));
    ASSERT_NE(held, std::string::npos) << recording;
    EXPECT_EQ(recording.rfind("\nwait ", held), recording.rfind("\n", held - 1)) << recording;
    EXPECT_EQ(recording.find("\nclose"), std::string::npos);

    RunOptions options;
    options.args = {"pic.pcx"};
    options.files = {{"VESPERIX.CFG", config}, {"pic.pcx", picture}};
    RunResult replay = run_script_with(recording + "shot final.png\n", options);
    ASSERT_EQ(replay.exit_code, 0) << replay.err;
    std::string replayed, replayed_side;
    ASSERT_TRUE(read_file(replay.dir + "/out1.pcx", &replayed));
    ASSERT_TRUE(read_file(replay.dir + "/out1.ccl", &replayed_side));
    EXPECT_TRUE(replayed == saved) << "the saved pictures differ";
    EXPECT_EQ(replayed_side, side);
    RgbImage final_screen;
    ASSERT_TRUE(read_png_rgb(replay.dir + "/final.png", &final_screen));
    EXPECT_EQ(differences(screen, win_x, win_y, final_screen, 630, 470), 0);
}

// Letters beyond ASCII typed into a name prompt reach the program as the
// code page's characters (é is 130): the file gets the UTF-8 name, the
// recording the key codes; a character the code page lacks is not typed.
TEST_F(WindowRun, AccentedLettersTypedNameTheSavedFile)
{
    std::string picture = test_pcx(640, 480, std::vector<uint8_t>(640 * 480, 40));
    ASSERT_TRUE(write_file(dir + "/pic.pcx", picture));
    start_program({"--record", "rec.txt", "pic.pcx"});
    ASSERT_TRUE(find_window()) << shell("cat " + dir + "/std*.txt");
    RgbImage screen;
    ASSERT_TRUE(screen_until([&](const RgbImage &s) { return is_white(s, win_x + 271, win_y + 285); }, &screen))
        << "no information window";
    sleep_ms(500);
    for (int xy : {271 * 1000 + 295, 30 * 1000 + 20, 40 * 1000 + 54, 40 * 1000 + 70}) {   // CONTINUE, Save PCX
        move_pointer(xy / 1000, xy % 1000);
        sleep_ms(150);
        x_command("xdotool click 1");
        sleep_ms(350);
    }
    x_command("xdotool type --delay 100 'café€ü'");
    x_command("xdotool key Return");
    bool saved = false;
    for (int i = 0; i < 100 && !saved; i++) {
        saved = access((dir + "/caf\xc3\xa9\xc3\xbc.pcx").c_str(), F_OK) == 0;
        sleep_ms(100);
    }
    std::string recording;
    ASSERT_TRUE(read_file(dir + "/rec.txt", &recording));
    EXPECT_TRUE(saved) << shell("LC_ALL=C ls " + dir) << recording;
    EXPECT_NE(recording.find("\nkey 130\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("\nkey 129\n"), std::string::npos) << recording;
}

// SIGTERM or SIGHUP (the terminal closed) while the colour editor holds the
// screen under it in a spill file: the program ends as by the close button,
// exit code 0, and the directory (its TMP too) is left as it was.
TEST_F(WindowRun, TerminateOrHangUpInADialogEndsCleanly)
{
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        start_program({"--farheap-kb", "200", "--ems-kb", "0", "--xms-kb", "0"}, "4 0 2 0 0");
        ASSERT_TRUE(find_window());
        ASSERT_TRUE(open_colour_editor()) << "the colour editor did not open";
        bool spilled = false;
        for (int i = 0; i < 100 && !spilled; i++) {
            spilled = shell("LC_ALL=C ls " + dir).find("BIG") != std::string::npos;
            sleep_ms(100);
        }
        ASSERT_TRUE(spilled) << "the colour editor did not put the screen under it on disk";
        kill(program, sig);
        EXPECT_EQ(wait_for_exit(30), 0) << shell("cat " + dir + "/std*.txt");
        // Besides the program's files, only the test's own screenshot.
        EXPECT_EQ(shell("LC_ALL=C ls " + dir), "VESPERIX.CFG\nstderr.txt\nstdout.txt\nx-screen.png\n");
    }
}

// --fullscreen starts in desktop full screen; Alt+Enter leaves it for a
// window of the screen's natural size and goes back.
TEST_F(WindowRun, FullScreenFromTheCommandLineAndAltEnter)
{
    ASSERT_TRUE(start_window_manager()) << "openbox did not start";
    start_program({"--fullscreen"});
    ASSERT_TRUE(find_window());
    EXPECT_EQ(win_w, 1280);
    EXPECT_EQ(win_h, 1024);
    std::string key = "xdotool key --window " + std::to_string(window_id) + " alt+Return";
    struct {
        int w, h;
    } steps[] = {{640, 480}, {1280, 1024}};
    for (const auto &step : steps) {
        x_command(key);
        bool reached = false;
        for (int i = 0; i < 50 && !reached; i++) {
            sleep_ms(100);
            reached = find_window() && win_w == step.w && win_h == step.h;
        }
        EXPECT_TRUE(reached) << "Alt+Enter gave " << win_w << "x" << win_h << ", not " << step.w << "x" << step.h;
    }
    ASSERT_TRUE(press_close_button());
    EXPECT_EQ(wait_for_exit(30), 0);
}

// Drops a file onto a window as a file manager does, by the drag-and-drop
// protocol of X (version 5): enter with the "text/uri-list" type, a
// position at (at_x, at_y) on the screen, the drop, then the file's URI
// handed over when the window asks for the selection. False when the window
// never took the drop.
static bool drop_file_on(const std::string &display_name, unsigned long target, int at_x, int at_y,
                         const std::string &path)
{
    Xlib x;
    Display *d = load_xlib(&x) ? x.open_display(display_name.c_str()) : nullptr;
    if (!d)
        return false;
    Window source = x.create(d, x.root_of(d), 0, 0, 1, 1, 0, 0, 0);
    Atom selection = x.intern(d, "XdndSelection", False), uri_list = x.intern(d, "text/uri-list", False);
    x.own(d, selection, source, CurrentTime);

    auto message = [&](const char *type, long l1, long l2, long l3, long l4) {
        XEvent e;
        memset(&e, 0, sizeof e);
        e.xclient.type = ClientMessage;
        e.xclient.window = (Window)target;
        e.xclient.message_type = x.intern(d, type, False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long)source;
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        x.send(d, (Window)target, False, NoEventMask, &e);
        x.flush(d);
    };
    message("XdndEnter", 5L << 24, (long)uri_list, 0, 0);
    message("XdndPosition", 0, ((long)at_x << 16) | at_y, CurrentTime, (long)x.intern(d, "XdndActionCopy", False));

    // The window answers the position, then asks for the data after the
    // drop and says when it is done.
    bool dropped = false, finished = false;
    std::string uri = "file://" + path + "\r\n";
    double end = seconds_now() + 10;
    while (!finished && seconds_now() < end) {
        if (!x.pending(d)) {
            sleep_ms(10);
            continue;
        }
        XEvent e;
        x.next_event(d, &e);
        if (e.type == ClientMessage && e.xclient.message_type == x.intern(d, "XdndStatus", False) && !dropped) {
            dropped = true;
            message("XdndDrop", 0, CurrentTime, 0, 0);
        } else if (e.type == ClientMessage && e.xclient.message_type == x.intern(d, "XdndFinished", False)) {
            finished = true;
        } else if (e.type == SelectionRequest) {
            XSelectionRequestEvent &r = e.xselectionrequest;
            x.change(d, r.requestor, r.property, uri_list, 8, PropModeReplace,
                     (const unsigned char *)uri.data(), (int)uri.size());
            XEvent reply;
            memset(&reply, 0, sizeof reply);
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = r.requestor;
            reply.xselection.selection = r.selection;
            reply.xselection.target = r.target;
            reply.xselection.property = r.property;
            reply.xselection.time = r.time;
            x.send(d, r.requestor, False, NoEventMask, &reply);
            x.flush(d);
        }
    }
    x.close_display(d);
    return finished;
}

// A file dropped onto the window while the menu bar waits opens as File ->
// Open opens it: the information window, then the picture, as headless.
TEST_F(WindowRun, DroppedFileOpensThePicture)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 150; y++)
        for (int x = 0; x < 200; x++)
            pixels.push_back((uint8_t)((x * 3 + y * 7) % 254 + 1));
    std::string pcx = test_pcx(200, 150, pixels);
    RunResult ref = run_script("drop pic.pcx\nshot info.png\nclick 271 295\nshot picture.png\n", {},
                               {{"VESPERIX.CFG", mode2_config}, {"pic.pcx", pcx}});
    ASSERT_EQ(ref.exit_code, 0) << ref.err;
    RgbImage info, picture;
    ASSERT_TRUE(read_png_rgb(ref.dir + "/info.png", &info));
    ASSERT_TRUE(read_png_rgb(ref.dir + "/picture.png", &picture));

    write_file(dir + "/pic.pcx", pcx);
    start_program({});
    ASSERT_TRUE(find_window());
    ASSERT_TRUE(drop_file_on(display_name, window_id, win_x + 100, win_y + 100, dir + "/pic.pcx"))
        << "the window did not take the drop";
    // The information window puts the pointer on its default button, and the
    // host pointer follows: compare around wherever it is.
    RgbImage screen;
    ASSERT_TRUE(screen_until([&](const RgbImage &s) {
        std::string where = x_command("xdotool getmouselocation --shell");
        const char *px = strstr(where.c_str(), "X="), *py = strstr(where.c_str(), "Y=");
        return px && py && differences(s, win_x, win_y, info, atoi(px + 2) - win_x, atoi(py + 2) - win_y) == 0;
    }, &screen)) << "no information window";
    move_pointer(271, 295);
    sleep_ms(300);
    x_command("xdotool click 1");
    EXPECT_TRUE(screen_until([&](const RgbImage &s) { return differences(s, win_x, win_y, picture, 271, 295) == 0; },
                             &screen)) << "the picture did not come";
    ASSERT_TRUE(press_close_button());
    EXPECT_EQ(wait_for_exit(30), 0);
}
