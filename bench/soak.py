#!/usr/bin/python3
"""Long run of the saver: resident memory over time, OpenGL errors, crashes.

Starts its own Xvfb of the given size and runs `skyloom /s` with private
settings (a new scene every second by default: the most uploads, worker tasks
and crossfades per hour) for the given time. Every 10 seconds it records the
saver's resident memory. Mesa reports every OpenGL error the saver makes
(MESA_DEBUG), the saver itself fails with its report on an error left at the
end of a frame, and any end of the saver before the time is up counts as a
crash. Prints the samples as CSV (or into --csv), then a summary:

    RSS at 5, 20 and 60 minutes (those reached), the growth after the first
    five minutes (the median of the last five minutes against the median of
    minutes 5 to 10; then the last sample and the highest one against the
    5-minute sample), OpenGL errors, crash.

Scenes that build many textures at once hold 20-30 MB more for a few seconds;
a single sample may catch that, so the trend is judged on medians and the
highest sample is shown beside it.

    bench/soak.py [--minutes 60] [--size 1280x720] [--interval 1]
                  [--music] [--overlays] [--heap] [--csv FILE]

--music plays the built-in soundtrack into SDL's disk audio driver (written to
/dev/null); --overlays switches on the time, frame rate and statistics
displays. --heap preloads the heap probe (libheap_probe.so) and adds the C
library allocator's figures to the samples and the summary: memory in use by
the program against what the allocator's arenas hold, which tells a leak from
fragmentation. Exit status 0 when the run met its targets (growth of the
median after five minutes at most 1 MB, no OpenGL error, no crash), 1
otherwise.
"""
import argparse
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

from private_xvfb import start_xvfb

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.environ.get("SKYLOOM_BIN", os.path.join(ROOT, "build", "bin"))
SAMPLE_SECONDS = 10
GROWTH_LIMIT_KB = 1024
FAILURE_TEXT = "Skyloom has encountered a problem and needs to close."
# Mesa's own report of an error the program made (MESA_DEBUG set).
MESA_ERROR = re.compile(r"Mesa: User error|GL_INVALID_|GL_OUT_OF_MEMORY|GL_STACK_")


def private_environment(folder, display):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": display, "MESA_DEBUG": "1",
           "SKYLOOM_POWER_SUPPLY_DIR": os.path.join(folder, "mains-power"), "SDL_AUDIODRIVER": "dummy"}
    # llvmpipe's thread count, to share a busy machine; the C library's
    # allocator settings, to compare its policies.
    for name in ("LP_NUM_THREADS", "GLIBC_TUNABLES"):
        if name in os.environ:
            env[name] = os.environ[name]
    for name, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_CACHE_HOME", "cache"),
                      ("XDG_DATA_HOME", "data"), ("XDG_STATE_HOME", "state"), ("XDG_RUNTIME_DIR", "runtime")):
        env[name] = os.path.join(folder, sub)
        os.makedirs(env[name], mode=0o700)
    os.makedirs(env["SKYLOOM_POWER_SUPPLY_DIR"])
    return env


def set_setting(env, name, value):
    result = subprocess.run([os.path.join(BIN, "skyloom-lab"), "set", name, str(value)], env=env,
                            capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("soak: could not set %s: %s" % (name, result.stderr.strip()))


def resident_kb(pid):
    try:
        for line in open("/proc/%d/status" % pid):
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    except OSError:
        pass
    return None


def count_gl_errors(text):
    return sum(1 for line in text.splitlines() if MESA_ERROR.search(line))


def sample_at(samples, seconds):
    """The first sample at or after `seconds` (the last one counts for the end of
    a run of exactly that length), or None when the run was shorter."""
    for t, kb in samples:
        if t >= seconds - SAMPLE_SECONDS:
            return t, kb
    return None


def median(values):
    values = sorted(values)
    return values[len(values) // 2] if values else None


def read_heap_samples(path):
    """The heap probe's lines so far: (seconds, heap, in use, free, mapped in KB, compiles)."""
    try:
        return [tuple(int(v) for v in line.split(",")) for line in open(path) if line.count(",") == 5]
    except OSError:
        return []


def summarise_heap(lines):
    base = sample_at([(t, values) for t, *values in lines], 300)
    if base is None or not lines:
        return
    (heap0, use0, free0, _, compiles0), (heap1, use1, free1, _, compiles1) = base[1], lines[-1][1:]
    print("  allocator, 5 min -> end: in use %.1f -> %.1f MB (%+.2f), arenas hold %.1f -> %.1f MB (%+.2f), "
          "free inside them %.1f -> %.1f MB" % (use0 / 1024, use1 / 1024, (use1 - use0) / 1024, heap0 / 1024,
                                                heap1 / 1024, (heap1 - heap0) / 1024, free0 / 1024, free1 / 1024))
    print("  renderer's shader compiles: %d in the first 5 min, %d after" % (compiles0, compiles1 - compiles0))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--minutes", type=float, default=60)
    parser.add_argument("--size", default="1280x720")
    parser.add_argument("--interval", default="1", help="SceneIntervalS, seconds between scenes")
    parser.add_argument("--music", action="store_true")
    parser.add_argument("--overlays", action="store_true")
    parser.add_argument("--heap", action="store_true", help="record the allocator's figures as well")
    parser.add_argument("--csv", help="write the samples here instead of stdout")
    args = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="skyloom-soak-")
    xvfb, display = start_xvfb(args.size, "soak")
    saver = None
    try:
        env = private_environment(folder, display)
        settings = {"Seed": 0, "UCS": 10, "SceneIntervalS": args.interval, "MusicType": 1 if args.music else 0,
                    "ShowTime": 0, "ShowFramerate": 0, "SD": 0}
        if args.overlays:
            settings.update({"ShowTime": 1, "ShowFramerate": 1, "SD": 1})
        for name, value in settings.items():
            set_setting(env, name, value)
        if args.music:
            env.update({"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": "/dev/null"})
        heap_path = os.path.join(folder, "heap.csv")
        if args.heap:
            env.update({"LD_PRELOAD": os.path.join(BIN, "libheap_probe.so"), "SKYLOOM_HEAP_PROBE": heap_path})
        log_path = os.path.join(folder, "saver.log")
        log = open(log_path, "w")
        started = time.monotonic()
        saver = subprocess.Popen([os.path.join(BIN, "skyloom"), "/s"], env=env, stdout=log, stderr=log,
                                 start_new_session=True)
        samples = []
        crash = None
        out = open(args.csv, "w") if args.csv else sys.stdout
        out.write("seconds,rss_kb%s\n" % (",heap_kb,in_use_kb,free_kb,mapped_kb,compiles" if args.heap else ""))
        next_sample = started + SAMPLE_SECONDS
        end = started + args.minutes * 60
        reader = open(log_path, errors="replace")
        text = ""
        while True:
            code = saver.poll()
            text += reader.read()
            if code is not None:
                crash = "the saver ended with code %d" % code
                break
            if FAILURE_TEXT in text:
                crash = "the saver failed: " + text[text.find(FAILURE_TEXT):].strip().replace("\n", " | ")[:300]
                break
            now = time.monotonic()
            if now >= end:
                break
            if now >= next_sample:
                kb = resident_kb(saver.pid)
                if kb is not None:
                    heap = ""
                    if args.heap:
                        heap_lines = read_heap_samples(heap_path)
                        heap = "," + ",".join(map(str, heap_lines[-1][1:])) if heap_lines else ",,,,,"
                    samples.append((now - started, kb))
                    out.write("%.0f,%d%s\n" % (now - started, kb, heap))
                    out.flush()
                next_sample += SAMPLE_SECONDS
            time.sleep(0.5)
        if crash is None:
            saver.send_signal(signal.SIGTERM)
            try:
                code = saver.wait(60)
                if code != 0:
                    crash = "the saver ended with code %d on SIGTERM" % code
            except subprocess.TimeoutExpired:
                crash = "the saver did not end on SIGTERM"
        text += reader.read()
        gl_errors = count_gl_errors(text)
        if args.csv:
            out.close()

        print("soak: %s, scene every %s s, music %s, overlays %s, %.1f minutes" %
              (args.size, args.interval, "on" if args.music else "off", "on" if args.overlays else "off",
               (samples[-1][0] if samples else 0) / 60))
        for minute in (5, 20, 60):
            at = sample_at(samples, minute * 60)
            if at is not None:
                print("  RSS at %2d min: %7.1f MB" % (minute, at[1] / 1024))
        growth_ok = True
        base = sample_at(samples, 300)
        if base is not None:
            last_growth = samples[-1][1] - base[1]
            peak_growth = max(kb for t, kb in samples if t >= base[0]) - base[1]
            end = samples[-1][0]
            early = median([kb for t, kb in samples if base[0] <= t < base[0] + 300])
            late = median([kb for t, kb in samples if t > max(end - 300, base[0] + 300)])
            if late is not None:
                growth_ok = late - early <= GROWTH_LIMIT_KB
                print("  growth after 5 min: median %.1f -> %.1f MB (%+.2f); against the 5-minute sample %+.2f MB "
                      "at the end, %+.2f MB at the highest sample" %
                      (early / 1024, late / 1024, (late - early) / 1024, last_growth / 1024, peak_growth / 1024))
        if args.heap:
            summarise_heap(read_heap_samples(heap_path))
        print("  OpenGL errors: %d" % gl_errors)
        if gl_errors:
            for line in text.splitlines():
                if MESA_ERROR.search(line):
                    print("    " + line)
                    break
        print("  crash: %s" % (crash or "none"))
        if crash:
            print("  saver output (%s):\n%s" % (log_path, text[-3000:]))
        return 0 if growth_ok and not gl_errors and not crash else 1
    finally:
        if saver is not None and saver.poll() is None:
            os.killpg(saver.pid, signal.SIGKILL)
            saver.wait()
        elif saver is not None:
            # A report process the failed saver started.
            try:
                os.killpg(saver.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
