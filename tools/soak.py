#!/usr/bin/env python3
"""Seeded random sessions of the headless binary in hostile configurations.

Each session picks a configuration (screen mode, UNDO BEFORE PAINT, far heap
size, EMS/XMS or none, and a temporary directory that works, is missing,
lies under a regular file, is a read-only or a full tmpfs) and a script: it
first refuses one operation that asks "Do you want to accept the changes
you made?" and checks, pixel for pixel, that the screen is as before; then
random menu choices, clicks, drags and keys follow.

A session fails on a crash or a non-zero exit, a sanitizer report, a
temporary file left behind, or a refused operation that changed the screen.
Stops through the program's own out-of-memory exit and scripts that could
not be delivered (a colour cycle that never lets the screen rest) are
counted apart.

    tools/soak.py --binary build-test/vesperix --sessions 2000 -P 2
"""
import argparse
import collections
import multiprocessing
import os
import random
import shutil
import subprocess
import sys
import tempfile

TITLES = [20, 60, 100, 140, 200, 255, 290]   # title x in the 320x200 layout
COLUMNS = [0, 5, 10, 15, 21, 27, 34]          # pull-down column of each title
MODES = [(320, 200), (640, 400), (640, 480), (800, 600), (1024, 768)]
KEYS = ["ESC", "ENTER", "SPACE", "PGUP", "PGDN", "LEFT", "RIGHT", "UP", "DOWN", "BACKSPACE",
        "a", "S", "s", "<", ">", ",", ".", "1", "9", "x", "TAB", "DEL"]
TEMP_KINDS = ["ok", "missing", "under-file", "read-only", "full"]

# Operations that save a rectangle and ask the accept question:
# (title index, item path); the last item runs the operation.
REFUSABLE = [
    ("HalfTone", 3, [5, 1]),
    ("Col2Grey", 3, [5, 0]),
    ("Sharpen", 4, [7, 1]),
    ("Lplcian", 4, [7, 2]),
    ("Horiz", 4, [7, 3]),
    ("Vertic", 4, [7, 4]),
    ("Avrge", 4, [7, 5]),
    ("Mdian", 4, [7, 6]),
    ("Relief", 4, [8, 0]),
    ("Reverse", 4, [8, 1]),
    ("Solarize", 4, [8, 2]),
    ("Bentley", 4, [8, 4]),
    ("Oil", 4, [8, 5]),
    ("Cntr Strtch", 4, [4]),
    ("Cntr VStch", 4, [5]),
]

LEFTOVER_PREFIXES = ("BIGXX", "clipfile", "clip0", "TEMPFIL")


def title_click(t, s):
    return "click %d %d\n" % (TITLES[t] << s, 10 << s)


def item_click(t, i, s):
    return "click %d %d\n" % ((COLUMNS[t] * 8 + 6) << s, ((3 + i) * 8 + 3) << s)


def random_step(rng, w, h, s):
    r = rng.random()
    if r < 0.30:
        t = rng.randrange(len(TITLES))
        return title_click(t, s) + item_click(t, rng.randrange(11), s)
    if r < 0.50:
        return "click %d %d%s\n" % (rng.randrange(w), rng.randrange(h),
                                    " right" if rng.random() < 0.3 else "")
    if r < 0.72:
        return "key %s\n" % rng.choice(KEYS)
    if r < 0.80:
        return "type %s\n" % "".join(rng.choice("abcXYZ019.") for _ in range(rng.randrange(1, 6)))
    if r < 0.90:
        x, y = rng.randrange(w), rng.randrange(h)
        return "move %d %d\npress\nmove %d %d\nrelease\n" % (
            x, y, rng.randrange(w), rng.randrange(h))
    return "wait %d\n" % rng.choice([10, 50, 200])


def make_session(seed, temp_dirs):
    rng = random.Random(seed)
    mode = rng.randrange(5)
    w, h = MODES[mode]
    s = 0 if mode == 0 else 1
    config = {
        "mode": mode,
        "undo": rng.randrange(2),
        "farheap": rng.choice([90, 120, 160, 200, 400]),
        "xmem": rng.random() < 0.25,
        "temp": rng.choice([k for k in TEMP_KINDS if k in temp_dirs or k in ("ok", "missing", "under-file")]),
    }
    name, t, path = rng.choice(REFUSABLE)
    script = title_click(t, s)
    for i in path[:-1]:
        script += item_click(t, i, s)
    script += "wait 100\ndump before.pgm\n" + item_click(t, path[-1], s)
    # NO to the question, or OK to a message (ESC does not close one, and
    # ENTER does nothing in a pull-down). No wait before the ESC: a step
    # lands only once the screen rests, so not while the operation runs
    # (where ESC would stop it early and ENTER would accept the rest).
    script += "key ESC\nkey ENTER\nwait 100\ndump after.pgm\n"
    for _ in range(rng.randrange(10, 40)):
        script += random_step(rng, w, h, s)
    return config, name, script


def read_pgm(path):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    parts = data.split(b"\n", 3)
    return parts[3] if len(parts) == 4 else None


def run_session(job):
    seed, binary, temp_dirs, keep = job
    config, refused, script = make_session(seed, temp_dirs)
    work = tempfile.mkdtemp(prefix="vx-soak-%d-" % seed)
    with open(os.path.join(work, "script.txt"), "w") as f:
        f.write(script)
    with open(os.path.join(work, "VESPERIX.CFG"), "w") as f:
        f.write("4 %d %d %d %d" % (config["undo"], config["mode"], 1, 1))
    if config["temp"] == "ok":
        temp = os.path.join(work, "temp")
        os.mkdir(temp)
    elif config["temp"] == "missing":
        temp = os.path.join(work, "missing")
    elif config["temp"] == "under-file":
        with open(os.path.join(work, "plain"), "w") as f:
            f.write("a file")
        temp = os.path.join(work, "plain", "sub")
    else:
        temp = temp_dirs[config["temp"]]
    before_temp = set(os.listdir(temp)) if os.path.isdir(temp) else set()
    args = [binary, "--headless", "--script", "script.txt", "--farheap-kb", str(config["farheap"])]
    if not config["xmem"]:
        args += ["--ems-kb", "0", "--xms-kb", "0"]
    env = dict(os.environ)
    for v in ("TEMP", "TMPDIR", "VESPERIX_DRIVES"):
        env.pop(v, None)
    env.update({"VESPERIX_HOME": work, "TMP": temp})
    try:
        p = subprocess.run(args, cwd=work, env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
        code, out, err = p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")
    except subprocess.TimeoutExpired:
        code, out, err = -1, "", "timed out"
    problems = []
    outcome = "ok"
    if "Sanitizer" in err or "runtime error" in err:
        problems.append("sanitizer report")
    if code == 3 and "stalled" in err:
        outcome = "stalled"
    elif code != 0:
        problems.append("exit code %d" % code)
    elif "ABORT" in out or "bad alloc" in out.lower() or "Alloc error" in out:
        outcome = "fatal stop"
    left = []
    if os.path.isdir(temp):
        left += [n for n in set(os.listdir(temp)) - before_temp]
    left += [n for n in os.listdir(work) if n.upper().endswith(".WND") or n.startswith(LEFTOVER_PREFIXES)]
    if left:
        problems.append("left behind: " + " ".join(sorted(left)))
    before, after = read_pgm(os.path.join(work, "before.pgm")), read_pgm(os.path.join(work, "after.pgm"))
    refusal = "unchecked"
    if before is not None and after is not None:
        if before == after:
            refusal = "kept"
        else:
            problems.append("refused %s changed %d pixels" % (
                refused, sum(1 for a, b in zip(before, after) if a != b)))
            refusal = "changed"
    if problems:
        outcome = "FAILED"
    if not problems and not keep:
        shutil.rmtree(work, ignore_errors=True)
    for n in left:
        try:
            os.remove(os.path.join(temp, n))
        except OSError:
            pass
    return seed, config, refused, outcome, refusal, problems, work, (out + err)[-2000:]


def mount_tmpfs(options):
    d = tempfile.mkdtemp(prefix="vx-soak-tmpfs-")
    if subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", d],
                      stderr=subprocess.DEVNULL).returncode != 0:
        os.rmdir(d)
        return None
    return d


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default="build-test/vesperix")
    ap.add_argument("--sessions", type=int, default=2000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("-P", type=int, default=2)
    ap.add_argument("--keep", action="store_true", help="keep every session's directory")
    a = ap.parse_args()
    binary = os.path.abspath(a.binary)

    temp_dirs = {}
    mounts = []
    full = mount_tmpfs("size=64k")
    if full:
        mounts.append(full)
        try:
            with open(os.path.join(full, "filler"), "wb", buffering=0) as f:
                while True:
                    f.write(b"x" * 512)
        except OSError:
            pass
        temp_dirs["full"] = full
    ro = mount_tmpfs("size=64k,ro")
    if ro:
        mounts.append(ro)
        temp_dirs["read-only"] = ro
    if not mounts:
        print("no tmpfs could be mounted: the read-only and full directories are left out")

    counts = collections.Counter()
    refusals = collections.Counter()
    by_temp = collections.Counter()
    failures = []
    jobs = [(a.seed + i, binary, temp_dirs, a.keep) for i in range(a.sessions)]
    try:
        with multiprocessing.Pool(a.P) as pool:
            for n, r in enumerate(pool.imap_unordered(run_session, jobs), 1):
                seed, config, refused, outcome, refusal, problems, work, tail = r
                counts[outcome] += 1
                refusals[refusal] += 1
                by_temp[config["temp"]] += 1
                if problems:
                    failures.append(r)
                    print("seed %d %s: %s (kept in %s)" % (seed, config, "; ".join(problems), work))
                    print(tail)
                if n % 100 == 0:
                    print("%d sessions: %s" % (n, dict(counts)), flush=True)
    finally:
        for m in mounts:
            subprocess.run(["umount", m])
            os.rmdir(m)

    print("sessions: %d" % a.sessions)
    print("outcomes: %s" % dict(counts))
    print("refused operations: %s" % dict(refusals))
    print("temporary directories: %s" % dict(by_temp))
    print("failed: %d" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
