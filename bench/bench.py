#!/usr/bin/env python3
"""Throughput and memory of exchange-desk on redirected sessions.

Prints, measured side by side in this one run (best of --repeat runs each):
  - quotes per second over a session of --quotes quotes across all countries, B and S;
  - the ratio of the program's time to the I/O floor: cat of the same input plus cat of the
    program's output, both to /dev/null;
  - the ratio of its throughput to GNU units' (`units -t` fed the same number of
    "N GBP" / "EUR" pairs), when units is installed;
  - peak resident memory for 1,000 and for --quotes quotes and for a 1 GiB line without a line end;
  - with --baseline OTHER, OTHER's quotes per second on the same session and the ratio of the two.
Every timed command runs pinned to one core (--cpu), so that ratios hold on a busy machine.

    bench/bench.py [--program build/exchange-desk] [--baseline PROGRAM] [--quotes 1000000]
                   [--repeat 3] [--cpu 0]
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

GNU_TIME = "/usr/bin/time"
COUNTRIES = ["Austria", "Denmark", "Finland", "France", "Germany", "Greece", "Italy",
             "Netherlands", "Portugal", "Spain", "Sweden", "Turkey"]


def session(quotes, rng):
    lines = []
    for i in range(quotes):
        lines.append(f"{COUNTRIES[i % len(COUNTRIES)]}\n{'BS'[i // len(COUNTRIES) % 2]}\n"
                     f"{rng.randint(1, 1000000)}\n")
    lines.append("*\n\n")
    return "".join(lines)


CPU = ["taskset", "-c", "0"]


def timed(command, stdin_path, stdout_path=os.devnull):
    """Runs command once, pinned to the chosen core; returns its wall-clock seconds."""
    with open(stdin_path, "rb") as source, open(stdout_path, "wb") as sink:
        start = time.perf_counter()
        subprocess.run(CPU + command, stdin=source, stdout=sink, check=True)
        return time.perf_counter() - start


def peak_memory(command, stdin):
    """Peak resident KiB of command, through GNU time: a child forked from this Python process
    would report Python's own high-water mark, which Linux keeps across exec."""
    result = subprocess.run([GNU_TIME, "-f", "%M", *command], stdin=stdin,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    return int(result.stderr.split()[-1])


def peak_memory_of_file(command, path):
    with open(path, "rb") as source:
        return peak_memory(command, source)


def peak_memory_of_huge_line(program, size=1 << 30):
    """Feeds one line of `size` bytes with no line end, made by head and tr, not held here."""
    maker = subprocess.Popen(["sh", "-c", f"head -c {size} /dev/zero | tr '\\0' A"],
                             stdout=subprocess.PIPE)
    peak = peak_memory([program], maker.stdout)
    maker.stdout.close()
    maker.wait()
    return peak


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default="build/exchange-desk")
    parser.add_argument("--quotes", type=int, default=1000000)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--baseline", help="another build of the program to measure beside it")
    parser.add_argument("--cpu", type=int, default=0, help="the core every timed command runs on")
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    CPU[-1] = str(args.cpu)
    rng = random.Random(20261220)

    with tempfile.TemporaryDirectory() as scratch:
        small_in = os.path.join(scratch, "small.in")
        large_in = os.path.join(scratch, "large.in")
        large_out = os.path.join(scratch, "large.out")
        units_in = os.path.join(scratch, "units.in")
        with open(small_in, "w") as f:
            f.write(session(1000, rng))
        with open(large_in, "w") as f:
            f.write(session(args.quotes, rng))
        timed([program], large_in, large_out)  # also warms the page cache

        # Every command once a round, round after round, so that a slow spell of this shared
        # machine falls on all of them alike; the best of the rounds counts for each.
        runs = {"program": ([program], large_in), "cat in": (["cat"], large_in),
                "cat out": (["cat"], large_out)}
        if args.baseline:
            runs["baseline"] = ([os.path.abspath(args.baseline)], large_in)
        if shutil.which("units"):
            with open(units_in, "w") as f:
                f.writelines(f"{rng.randint(1, 1000000)} GBP\nEUR\n" for _ in range(args.quotes))
            runs["units"] = (["units", "-t"], units_in)
        fastest = {name: float("inf") for name in runs}
        for _ in range(args.repeat):
            for name, (command, stdin_path) in runs.items():
                fastest[name] = min(fastest[name], timed(command, stdin_path))

        program_time = fastest["program"]
        floor = fastest["cat in"] + fastest["cat out"]
        print(f"quotes:                     {args.quotes}")
        print(f"input, output:              {os.path.getsize(large_in)} B, "
              f"{os.path.getsize(large_out)} B")
        print(f"quotes per second:          {args.quotes / program_time:,.0f}")
        print(f"time / I/O floor (cat):     {program_time / floor:.2f}")
        if args.baseline:
            print(f"baseline quotes per second: {args.quotes / fastest['baseline']:,.0f}")
            print(f"throughput / baseline's:    {fastest['baseline'] / program_time:.2f}")
        if "units" in runs:
            print(f"throughput / GNU units':    {fastest['units'] / program_time:.1f}")
        else:
            print("throughput / GNU units':    (units not installed: apt-get install units)")

        if not os.access(GNU_TIME, os.X_OK):
            print("peak memory:                (GNU time not installed: apt-get install time)")
            return
        print(f"peak memory, cat (floor):   {peak_memory_of_file(['cat'], small_in)} KiB")
        print(f"peak memory, 1000 quotes:   {peak_memory_of_file([program], small_in)} KiB")
        print(f"peak memory, {args.quotes} quotes: "
              f"{peak_memory_of_file([program], large_in)} KiB")
        print(f"peak memory, 1 GiB line:    {peak_memory_of_huge_line(program)} KiB")


if __name__ == "__main__":
    main()
