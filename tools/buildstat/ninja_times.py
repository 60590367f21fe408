#!/usr/bin/env python3
"""Figures of one build from ninja's log: its wall time, the jobs' time added up, and both by kind
of job (module objects, test objects, generated records, links and the rest), the longest jobs
last. Usage: ninja_times.py <build folder or .ninja_log> [how many of the longest jobs]"""
import collections
import os
import sys


def jobs_of(log):
    seen = {}
    with open(log) as f:
        for line in f:
            if line.startswith("#"):
                continue
            start, end, _mtime, path, digest = line.rstrip("\n").split("\t")
            # A command with several outputs has one line per output.
            seen.setdefault((start, end, digest), path)
    return [(int(s), int(e), p) for (s, e, _), p in seen.items()]


def kind(path):
    if not path.endswith(".o"):
        return "links and the rest"
    if "_tests.dir" in path:
        return "test objects"
    if "_records" in path:
        return "record objects"
    if path.startswith("bench/"):
        return "benchmark objects"
    return "module objects"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    log = sys.argv[1]
    if os.path.isdir(log):
        log = os.path.join(log, ".ninja_log")
    jobs = jobs_of(log)
    if not jobs:
        sys.exit(f"{log}: no jobs")
    wall = (max(e for _, e, _ in jobs) - min(s for s, _, _ in jobs)) / 1000
    total = sum(e - s for s, e, _ in jobs) / 1000
    print(f"{len(jobs)} jobs in {wall:.0f} s of wall time, {total:.0f} s of job time")
    by = collections.defaultdict(lambda: [0, 0.0])
    for s, e, p in jobs:
        k = by[kind(p)]
        k[0] += 1
        k[1] += (e - s) / 1000
    for name, (count, seconds) in sorted(by.items(), key=lambda kv: -kv[1][1]):
        print(f"  {name:20} {count:5} jobs {seconds:8.0f} s")
    longest = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    for s, e, p in sorted(jobs, key=lambda j: j[0] - j[1])[:longest]:
        print(f"  {(e - s) / 1000:7.1f} s  {p}")


if __name__ == "__main__":
    main()
