#!/usr/bin/python3
"""Frame rate of the saver beside a peer and a bare loop, in one run.

Starts its own Xvfb of the given size and runs, in turn and for several rounds
of equal length: `skyloom /s` (its own private settings), the peer glplanet
from xscreensaver (`--root --delay 0 --mode globe`) and a bare full-screen GLX
loop that only clears and swaps. Every shown frame is timed by a preloaded
library (libswap_clock.so) at glXSwapBuffers / eglSwapBuffers. Prints, per
program, frames per second, median and 99th-percentile frame time, their ratio
and peak resident memory, and the processor time a frame costs (all threads;
steadier than the frame rate on a busy machine), then the ratios of Skyloom
to the others.

    bench/peer_frames.py [--size 1920x1080] [--rounds 3] [--seconds 20]
    bench/peer_frames.py --seeds [--seed-range 1-20] [--size 160x90] [--seconds 8]
    bench/peer_frames.py --changes [--size 1920x1080] [--seconds 60]
    bench/peer_frames.py --battery [--size 1920x1080] [--seconds 30]

--seeds runs the first scene of each seed in the range one after the other (no
scene changes) and prints each seed's median frame time beside the peer's.
--changes runs the saver twice in one home (Seed 7 unless --set gives another),
with a new scene every 10 seconds, and prints the worst frame within a second
of each scene change on the first run (empty shader cache) and on the second
(the renderer's compiled shaders kept on disk by the first), with the times
llvmpipe ran LLVM's passes to compile a shader, in all and near each change.
--battery runs the saver on a fake battery (its battery screen) and prints the
share of one processor core it uses, and the display server's share.
--set NAME=VALUE (repeatable) sets a saver setting for the runs.
"""
import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

from private_xvfb import start_xvfb

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.environ.get("SKYLOOM_BIN", os.path.join(ROOT, "build", "bin"))
PEER = "/usr/libexec/xscreensaver/glplanet"
WARM_UP = 1.0  # seconds of each run left out: start-up is not a frame


def read_clock(path):
    if not os.path.exists(path):
        return []
    data = open(path, "rb").read()
    return [v / 1e9 for v in struct.unpack("<%dq" % (len(data) // 8), data)]


def peak_memory_mb(pid):
    try:
        for line in open("/proc/%d/status" % pid):
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return 0.0


def cpu_seconds(pid):
    """Processor time used so far by the process, all its threads."""
    try:
        fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / float(os.sysconf("SC_CLK_TCK"))
    except (OSError, IndexError, ValueError):
        return 0.0


class Run:
    def __init__(self, frames, copies, peak, cpu_window, compiles=()):
        self.frames, self.copies, self.peak, self.compiles = frames, copies, peak, compiles
        # (start, end, processor seconds) over the measured part of the run
        self.cpu_window = cpu_window

    def cpu_per_frame_ms(self):
        start, end, cpu = self.cpu_window
        count = sum(1 for t in self.frames if start <= t <= end)
        return cpu * 1000.0 / count if count else 0.0


def run(argv, env, seconds, folder, name):
    frames = os.path.join(folder, name + ".frames")
    copies = os.path.join(folder, name + ".copies")
    compiles = os.path.join(folder, name + ".compiles")
    names = os.path.join(folder, name + ".compiled")
    for path in (frames, copies, compiles, names):
        if os.path.exists(path):
            os.remove(path)
    env = dict(env, LD_PRELOAD=os.path.join(BIN, "libswap_clock.so"), SKYLOOM_SWAP_CLOCK=frames,
               SKYLOOM_SWAP_CLOCK_COPIES=copies, SKYLOOM_SWAP_CLOCK_COMPILES=compiles,
               SKYLOOM_SWAP_CLOCK_COMPILE_NAMES=names)
    process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    time.sleep(WARM_UP)
    start, cpu_start = time.monotonic(), cpu_seconds(process.pid)
    time.sleep(max(0.0, seconds - WARM_UP))
    end, cpu_end = time.monotonic(), cpu_seconds(process.pid)
    peak = peak_memory_mb(process.pid)
    os.killpg(process.pid, signal.SIGTERM)
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
    return Run(read_clock(frames), read_clock(copies), peak, (start, end, cpu_end - cpu_start), read_clock(compiles))


def percentile(values, p):
    ordered = sorted(values)
    if not ordered:
        return 0.0
    return ordered[min(len(ordered) - 1, int(round(p / 100.0 * (len(ordered) - 1))))]


def frame_times(run_):
    """Frame times in ms after the warm-up, and (end time, frame time) pairs."""
    if len(run_.frames) < 2:
        return [], []
    start = run_.frames[0] + WARM_UP
    pairs = [(b, (b - a) * 1000.0) for a, b in zip(run_.frames, run_.frames[1:]) if a >= start]
    return [t for _, t in pairs], pairs


class Figures:
    def __init__(self, runs):
        self.times, self.fps_list, self.worst_after_change = [], [], []
        for r in runs:
            times, pairs = frame_times(r)
            self.times += times
            if pairs:
                self.fps_list.append(len(pairs) / (pairs[-1][0] - pairs[0][0] + pairs[0][1] / 1000.0))
            for change in r.copies:
                near = [t for end, t in pairs if change <= end <= change + 1.0]
                if near:
                    self.worst_after_change.append(max(near))
        self.peak = max((r.peak for r in runs), default=0.0)
        cpu = [r.cpu_per_frame_ms() for r in runs if r.cpu_per_frame_ms() > 0]
        # Processor time a frame costs, all threads together: unlike the frame
        # rate it hardly moves when other work shares the machine.
        self.cpu = sum(cpu) / len(cpu) if cpu else 0.0
        self.fps = sum(self.fps_list) / len(self.fps_list) if self.fps_list else 0.0
        self.median = percentile(self.times, 50)
        self.p99 = percentile(self.times, 99)
        self.ratio = self.p99 / self.median if self.median else 0.0


def saver_environment(folder, settings):
    home = os.path.join(folder, "home")
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_STATE_HOME=os.path.join(home, "state"))
    env.pop("XSCREENSAVER_WINDOW", None)
    # Past the first runs' checks: a slow frame rate must not end the run.
    for name, value in [("UCS", "10")] + settings:
        subprocess.run([os.path.join(BIN, "skyloom-lab"), "set", name, value], env=env, check=True,
                       stdout=subprocess.DEVNULL)
    return env


def compare(args, folder, env):
    programs = [
        ("Skyloom", [os.path.join(BIN, "skyloom"), "/s"], saver_environment(folder, args.set)),
        ("glplanet", [PEER, "--root", "--delay", "0", "--mode", "globe"], env),
        ("bare loop", [os.path.join(BIN, "bare_swap_loop")], env),
    ]
    runs = {name: [] for name, _, _ in programs}
    for round_ in range(args.rounds):
        for name, argv, program_env in programs:
            runs[name].append(run(argv, program_env, args.seconds, folder, name.replace(" ", "_")))
    figures = {name: Figures(r) for name, r in runs.items()}
    print("%s, %d rounds of %g s" % (args.size, args.rounds, args.seconds))
    print("%-10s %8s %10s %10s %9s %9s %12s" % ("program", "frames/s", "median ms", "p99 ms", "p99/med", "peak MB",
                                               "CPU ms/frame"))
    for name, f in figures.items():
        print("%-10s %8.1f %10.2f %10.2f %9.2f %9.0f %12.2f" % (name, f.fps, f.median, f.p99, f.ratio, f.peak, f.cpu))
    s, p, b = figures["Skyloom"], figures["glplanet"], figures["bare loop"]
    if p.fps and b.fps and b.ratio:
        print("Skyloom/peer: frames/s %.2f x; processor time a frame %.2f x" % (s.fps / p.fps, s.cpu / p.cpu if p.cpu else 0))
        print("Skyloom/bare: frames/s %.3f x, p99/median %.2f x" % (s.fps / b.fps, s.ratio / b.ratio))
        print("Skyloom's own memory (peak - bare loop's): %.0f MB; glplanet's %.0f MB" % (s.peak - b.peak, p.peak - b.peak))
    if s.worst_after_change:
        print("worst frame within 1 s of a scene change: %.1f ms = %.2f x the median (%d changes)" %
              (max(s.worst_after_change), max(s.worst_after_change) / s.median, len(s.worst_after_change)))


def seeds(args, folder, env):
    print("%s, first scene of each seed, median frame time over %g s" % (args.size, args.seconds - WARM_UP))
    peer = Figures([run([PEER, "--root", "--delay", "0", "--mode", "globe"], env, args.seconds, folder, "glplanet")])
    print("%-6s %10s %10s %8s %12s %12s" % ("seed", "Skyloom ms", "peer ms", "ratio", "CPU ms/frame", "peer CPU ms"))
    first, last = (int(n) for n in args.seed_range.split("-", 1))
    for seed in range(first, last + 1):
        saver_env = saver_environment(os.path.join(folder, "seed%d" % seed),
                                      [("Seed", str(seed)), ("SceneIntervalEnum", "3"), ("SceneIntervalS", "0")] +
                                      args.set)
        f = Figures([run([os.path.join(BIN, "skyloom"), "/s"], saver_env, args.seconds, folder, "seed%d" % seed)])
        print("%-6d %10.2f %10.2f %8.2f %12.2f %12.2f" % (seed, f.median, peer.median,
                                                       f.median / peer.median if peer.median else 0, f.cpu, peer.cpu))


def changes(args, folder, env):
    # One seed for both runs, so that the second meets the same scenes.
    saver_env = saver_environment(folder, [("Seed", "7"), ("SceneIntervalS", "10")] + args.set)
    print("%s, scene changes every 10 s for %g s, worst frame within 1 s of each change" % (args.size, args.seconds))
    print("%-12s %10s %10s %10s %8s %10s" % ("run", "median ms", "worst ms", "x median", "changes", "compiles"))
    for name in ("first run", "second run"):
        r = run([os.path.join(BIN, "skyloom"), "/s"], saver_env, args.seconds, folder, "changes")
        f = Figures([r])
        worst = max(f.worst_after_change, default=0.0)
        near = [sum(1 for t in r.compiles if change <= t <= change + 1.0) for change in r.copies]
        print("%-12s %10.2f %10.1f %10.2f %8d %10d" % (name, f.median, worst, worst / f.median if f.median else 0,
                                                       len(f.worst_after_change), len(r.compiles)))
        print("  each change: worst ms " + " ".join("%.0f" % t for t in f.worst_after_change) +
              "; compiler runs within 1 s " + " ".join(str(n) for n in near))
        compiled = os.path.join(folder, "changes.compiled")
        if os.path.exists(compiled):
            kinds = {}
            for line in open(compiled, errors="replace"):
                kind = line.strip().rstrip("0123456789_")
                kinds[kind] = kinds.get(kind, 0) + 1
            print("  compiled: " + ", ".join("%s %d" % (k, n) for k, n in sorted(kinds.items(), key=lambda kv: -kv[1])))


def battery(args, folder, env, xvfb):
    power = os.path.join(folder, "power")
    for name, content in [("AC/type", "Mains"), ("AC/online", "0"), ("BAT0/type", "Battery"),
                          ("BAT0/capacity", "80"), ("BAT0/status", "Discharging")]:
        os.makedirs(os.path.dirname(os.path.join(power, name)), exist_ok=True)
        with open(os.path.join(power, name), "w") as f:
            f.write(content + "\n")
    saver_env = dict(saver_environment(folder, args.set), SKYLOOM_POWER_SUPPLY_DIR=power)
    process = subprocess.Popen([os.path.join(BIN, "skyloom"), "/s"], env=saver_env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    time.sleep(5.0)  # the first power check, and start-up, out of the figure
    cpu0, server0, t0 = cpu_seconds(process.pid), cpu_seconds(xvfb.pid), time.monotonic()
    time.sleep(args.seconds)
    cpu1, server1, t1 = cpu_seconds(process.pid), cpu_seconds(xvfb.pid), time.monotonic()
    os.killpg(process.pid, signal.SIGTERM)
    process.wait()
    print("%s, battery screen for %g s: Skyloom %.2f %% of a core, the display server %.2f %%" %
          (args.size, t1 - t0, 100.0 * (cpu1 - cpu0) / (t1 - t0), 100.0 * (server1 - server0) / (t1 - t0)))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--size", default=None)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=None)
    parser.add_argument("--seeds", action="store_true")
    parser.add_argument("--seed-range", default="1-20")
    parser.add_argument("--changes", action="store_true")
    parser.add_argument("--battery", action="store_true")
    parser.add_argument("--set", action="append", default=[], type=lambda s: tuple(s.split("=", 1)))
    args = parser.parse_args()
    args.size = args.size or ("160x90" if args.seeds else "1920x1080")
    args.seconds = args.seconds or (8.0 if args.seeds else 30.0 if args.battery else 60.0 if args.changes else 20.0)
    if not os.path.exists(PEER) and not args.battery:
        sys.exit("peer_frames: the peer %s is missing (apt-get install xscreensaver-gl-extra)" % PEER)
    folder = tempfile.mkdtemp(prefix="peer-frames-")
    xvfb, display = start_xvfb(args.size, "peer_frames")
    try:
        env = dict(os.environ, DISPLAY=display)
        os.environ["DISPLAY"] = display
        if args.battery:
            battery(args, folder, env, xvfb)
        elif args.changes:
            changes(args, folder, env)
        else:
            (seeds if args.seeds else compare)(args, folder, env)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
