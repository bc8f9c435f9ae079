#!/usr/bin/env python3
"""Frame figures of a window run, per scene, from the preloaded frame timer.

    bench/frame_report.py TIMER_FILE PROBE_LOG

TIMER_FILE is what bench/frame_timer.so wrote (one line per present); PROBE_LOG
the app's standard error with TARIMBO_FRAME_TIMES=all, which names each frame's
scene (the n-th probe frame is the n-th present). The first present is counted
from exec and left out of the rest. Own work is a frame's time
between presents less its sleeps, in wall time and in the thread's processor
time ("cpu": on a busy machine wall time also counts waiting for a processor);
a gap over 20 ms is "not from work" when the work before it was within 16 ms.
Those gaps are then told apart by what the timer saw in the frame (when it
wrote the columns for it): a sleep that woke 2 ms or more after the time it
asked for, a present of 4 ms or more (the copy to the X server waiting for it),
wall-clock work 3 ms or more over its processor time (waiting for a processor
mid-work), or none of these.
"""
import re
import sys

WORK_LIMIT, GAP_LIMIT = 16.0, 20.0


def pct(v, p):
    v = sorted(v)
    return v[min(len(v) - 1, int(p * len(v)))] if v else 0.0


def main(timer_path, probe_path):
    frames = []
    first = None
    for line in open(timer_path):
        fields = line.split()
        if line.startswith("#") or len(fields) < 7:
            continue
        n, ret, work, slept, present, gap, cpu = fields[:7]
        woke_late = float(fields[8]) if len(fields) > 8 else 0.0
        frames.append((int(n), float(ret), float(work), float(present), float(gap), float(cpu), woke_late))
    scenes = {}
    probe = re.compile(r"^frame-times: frame (\d+) at [\d.]+ ms \(([^)]*)\)")
    for line in open(probe_path):
        m = probe.match(line)
        if m:
            scenes[int(m.group(1))] = m.group(2) or "(none)"
        elif line.startswith("frame-times: first"):
            print(line.strip())
    by = {}
    worst = []
    causes = {}
    for n, ret, work, present, gap, cpu, woke_late in frames:
        if n not in scenes:
            continue  # the probe's calibration after the run
        if first is None:
            first = ret
            continue  # its "work" is the start-up
        by.setdefault(scenes[n], []).append((work, present, gap, cpu))
        worst.append((cpu, work, n, ret, scenes[n]))
        if gap > GAP_LIMIT and work <= WORK_LIMIT:
            why = [name for name, seen in (("woke late", woke_late >= 2), ("present", present >= 4),
                                           ("waited for a processor", work - cpu >= 3)) if seen]
            key = " + ".join(why) or "none of these"
            causes[key] = causes.get(key, 0) + 1
    if first is not None:
        print(f"first present {first:.1f} ms after exec (frame timer)")
    rows = [("all", [f for v in by.values() for f in v])] + sorted(by.items())
    print(f"{'scene':<16} {'frames':>6} {'work p50':>8} {'p95':>6} {'p99':>6} {'max':>6} {'>16ms':>5} "
          f"{'cpu p95':>7} {'max':>6} {'>16ms':>5} {'present p50':>11} {'gap max':>7} {'gaps>20':>7} {'not work':>8}")
    for name, v in rows:
        work = [f[0] for f in v]
        cpu = [f[3] for f in v]
        gaps = [f[2] for f in v]
        late = sum(1 for w, _, g, _ in v if g > GAP_LIMIT and w <= WORK_LIMIT)
        print(f"{name:<16} {len(v):>6} {pct(work, .5):>8.2f} {pct(work, .95):>6.2f} {pct(work, .99):>6.2f} "
              f"{max(work):>6.1f} {sum(1 for w in work if w > WORK_LIMIT):>5} "
              f"{pct(cpu, .95):>7.2f} {max(cpu):>6.1f} {sum(1 for c in cpu if c > WORK_LIMIT):>5} "
              f"{pct([f[1] for f in v], .5):>11.2f} {max(gaps):>7.1f} "
              f"{sum(1 for g in gaps if g > GAP_LIMIT):>7} {late:>8}")
    print("gaps over 20 ms not from work, by what the frame saw:",
          ", ".join(f"{k} {v}" for k, v in sorted(causes.items(), key=lambda kv: -kv[1])) or "none")
    print("most processor time:", ", ".join(f"{c:.1f} ms ({w:.1f} wall) frame {n} at {r / 1000:.1f} s in {sc}"
                                           for c, w, n, r, sc in sorted(worst, reverse=True)[:6]))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
