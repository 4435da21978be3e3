#!/usr/bin/env python3
"""Throughput and memory of exchange-desk on redirected sessions.

Prints, measured side by side in this one run (the median of --repeat rounds each), for two
sessions of --quotes quotes each: "uniform", all countries in turn, B and S, pounds from 1 to
1,000,000; and "mixed", countries and B or S at random, with pounds 30% small (|p| <= 1000,
either sign), 15% boundary values (0, +-1, the int32 limits and their neighbours, and the
pounds around each rate's switch to the exponent form), 35% uniform over all of int32 and 20%
of a log-uniform magnitude (every digit count, either sign):
  - quotes per second;
  - the ratio of the program's time to the I/O floor: cat of the same input plus cat of the
    program's output, both to /dev/null;
  - the ratio of its throughput to GNU units' (`units -t` fed the same number of
    "N GBP" / "EUR" pairs), when units is installed;
  - with --baseline OTHER, OTHER's quotes per second on the same session and the ratio of the two.
What a quote adds to the time from the first half of the session to all of it, against what it
adds from the first tenth to the half (1 for a time linear in the input). Then peak resident memory for 1,000 and for --quotes quotes and for a 1 GiB line without a line
end, and the time of a one-quote session (the start-up: the program spawned straight from this
script, pinned, the median of 400 runs, beside /bin/true's as the floor and a minimal C program
that reads a line and writes it, built here with cc, as what any program that reads its input
costs), under LC_ALL=C, LANG=C.UTF-8 and LANG=de_DE.UTF-8 in turn. With --instructions, the instructions a quote costs on the mixed session, by callgrind
(a count that does not move with the machine's noise): a 100,000-quote session's count less an
empty session's, divided by 100,000; and the whole one-quote run's count, from the dynamic
loader's first instruction to the exit, under LC_ALL=C, LANG=C.UTF-8 and LANG=de_DE.UTF-8.
Every timed command runs pinned to one core (--cpu), so that ratios hold on a busy machine.

    bench/bench.py [--program build/exchange-desk] [--baseline PROGRAM] [--quotes 1000000]
                   [--repeat 5] [--cpu 0] [--instructions]
"""
import argparse
import gzip
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

GNU_TIME = "/usr/bin/time"
# The countries and each one's buying and selling rate, as the program's table holds them: the
# table of the manual page that the program's build writes beside it (or that is installed with
# it, in ../share/man/man1), which configure makes from src/rate_table.cpp
# (cmake/manual_facts.cmake), its one reader. Filled by load_table.
TABLE = []
COUNTRIES = []
RATES = []


def load_table(program):
    folder = os.path.dirname(program)
    manual = os.path.join(folder, "exchange-desk.1")
    if not os.path.exists(manual):
        manual = os.path.join(folder, "..", "share", "man", "man1", "exchange-desk.1.gz")
    text = (gzip.open(manual, "rt") if manual.endswith(".gz") else open(manual)).read()
    rows = [line.split("\t") for line in text.splitlines()]
    TABLE[:] = [(row[0], float(row[2]), float(row[3])) for row in rows if len(row) == 4 and row[0] != "Country"]
    assert len(TABLE) == 12, f"{manual}: not the twelve rows of the table"
    COUNTRIES[:] = [country for country, _, _ in TABLE]
    RATES[:] = [(buy, sell) for _, buy, sell in TABLE]


def session(quotes, rng):
    lines = []
    for i in range(quotes):
        lines.append(f"{COUNTRIES[i % len(COUNTRIES)]}\n{'BS'[i // len(COUNTRIES) % 2]}\n"
                     f"{rng.randint(1, 1000000)}\n")
    lines.append("*\n\n")
    return "".join(lines)


INT32_MIN, INT32_MAX = -2**31, 2**31 - 1


def boundary_values():
    values = {0, 1, -1, INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 1}
    for rates in RATES:
        for rate in rates:
            switch = int(99999999.5 / rate)  # about where 8 integer digits become 9
            for pounds in range(switch - 3, switch + 4):
                values.update({pounds, -pounds})
    return sorted(v for v in values if INT32_MIN <= v <= INT32_MAX)


def mixed_pounds(rng, boundaries):
    draw = rng.random()
    if draw < 0.30:
        return rng.randint(-1000, 1000)
    if draw < 0.45:
        return rng.choice(boundaries)
    if draw < 0.80:
        return rng.randint(INT32_MIN, INT32_MAX)
    magnitude = int(10 ** rng.uniform(0, 9.33))  # 1 to about 2^31, every digit count alike
    return min(magnitude, INT32_MAX) * rng.choice((1, -1))


def mixed_session(quotes, rng):
    boundaries = boundary_values()
    lines = [f"{rng.choice(COUNTRIES)}\n{rng.choice('BS')}\n{mixed_pounds(rng, boundaries)}\n"
             for _ in range(quotes)]
    lines.append("*\n\n")
    return "".join(lines)


CPU = ["taskset", "-c", "0"]


def timed(command, stdin_path, stdout_path=os.devnull):
    """Runs command once, pinned to the chosen core; returns its wall-clock seconds."""
    with open(stdin_path, "rb") as source, open(stdout_path, "wb") as sink:
        start = time.perf_counter()
        subprocess.run(CPU + command, stdin=source, stdout=sink, check=True)
        return time.perf_counter() - start


def started(command, stdin_path, cpu, env=None):
    """Runs command once, spawned straight from this process (no taskset, no shell in between)
    while this process is pinned to the chosen core, which the child inherits; returns the
    wall-clock seconds from the spawn to the child's end: the program's start-up, its run and
    its exit, with as little of anything else as a spawn allows."""
    previous = os.sched_getaffinity(0)
    os.sched_setaffinity(0, {cpu})
    try:
        with open(stdin_path, "rb") as source, open(os.devnull, "wb") as sink:
            actions = [(os.POSIX_SPAWN_DUP2, source.fileno(), 0), (os.POSIX_SPAWN_DUP2, sink.fileno(), 1)]
            start = time.perf_counter()
            pid = os.posix_spawn(command[0], command, env or os.environ, file_actions=actions)
            _, status = os.waitpid(pid, 0)
            elapsed = time.perf_counter() - start
    finally:
        os.sched_setaffinity(0, previous)
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{command[0]} ended with status {os.waitstatus_to_exitcode(status)}")
    return elapsed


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


def callgrind_count(program, stdin_path, scratch, env=None):
    """The instructions of one whole run of program, from the loader's first one, by callgrind."""
    log = os.path.join(scratch, "callgrind.log")
    with open(stdin_path, "rb") as source:
        subprocess.run(["valgrind", "--tool=callgrind", f"--log-file={log}",
                        f"--callgrind-out-file={os.path.join(scratch, 'callgrind.out')}", program],
                       stdin=source, stdout=subprocess.DEVNULL, check=True, env=env)
    with open(log) as f:
        return int(next(line for line in f if "Collected" in line).split()[-1])


# The one-quote run's locales: the C locale, and two that the program loads a separator from.
START_UP_LOCALES = [("LC_ALL=C", {"LC_ALL": "C"}), ("LANG=C.UTF-8", {"LANG": "C.UTF-8"}),
                    ("LANG=de_DE.UTF-8", {"LANG": "de_DE.UTF-8"})]


def locale_environment(variables):
    env = {name: value for name, value in os.environ.items()
           if name not in ("LC_ALL", "LC_NUMERIC", "LANG")}
    env.update(variables)
    return env


# A minimal C program that reads its input: one line read and written, through stdio.
C_READER = """#include <stdio.h>
int main(void) { char line[512]; if (fgets(line, sizeof line, stdin)) fputs(line, stdout); return 0; }
"""


def c_reader(scratch):
    """Builds the minimal C reader with cc; None when there is no cc."""
    if not shutil.which("cc"):
        return None
    source = os.path.join(scratch, "reader.c")
    with open(source, "w") as f:
        f.write(C_READER)
    reader = os.path.join(scratch, "reader")
    subprocess.run(["cc", "-O2", "-o", reader, source], check=True)
    return reader


def instructions(program, scratch, quotes=100000):
    """Instructions a quote costs on the mixed session, by callgrind."""
    def count(stdin_path):
        return callgrind_count(program, stdin_path, scratch)
    session_in = os.path.join(scratch, "callgrind.in")
    empty_in = os.path.join(scratch, "empty.in")
    with open(session_in, "w") as f:
        f.write(mixed_session(quotes, random.Random(20261220)))
    open(empty_in, "w").close()
    return (count(session_in) - count(empty_in)) / quotes


def measure(name, text, args, program, scratch, rng):
    """Times the program, the I/O floor, the baseline and units on one session; prints them."""
    session_in = os.path.join(scratch, f"{name}.in")
    session_out = os.path.join(scratch, f"{name}.out")
    units_in = os.path.join(scratch, f"{name}.units")
    with open(session_in, "w") as f:
        f.write(text)
    # The first tenth and the first half of the quotes: what a quote adds from one to the other,
    # and from the half to the whole, are alike where the time is linear in the input.
    lines = text.splitlines(keepends=True)
    parts = {"a tenth": args.quotes // 10, "a half": args.quotes // 2}
    for part, count in parts.items():
        with open(os.path.join(scratch, f"{name}.{part}.in"), "w") as f:
            f.write("".join(lines[:3 * count]) + "*\n\n")
    timed([program], session_in, session_out)  # also warms the page cache

    # Every command once a round, round after round, in turn forwards and backwards, so that a
    # slow spell of this shared machine falls on all of them alike; the median of the rounds
    # counts for each.
    runs = {"program": ([program], session_in), "cat in": (["cat"], session_in),
            "cat out": (["cat"], session_out)}
    for part in parts:
        runs[part] = ([program], os.path.join(scratch, f"{name}.{part}.in"))
    if args.baseline:
        runs["baseline"] = ([os.path.abspath(args.baseline)], session_in)
    if shutil.which("units"):
        with open(units_in, "w") as f:
            f.writelines(f"{rng.randint(1, 1000000)} GBP\nEUR\n" for _ in range(args.quotes))
        runs["units"] = (["units", "-t"], units_in)
    times = {name: [] for name in runs}
    for round_ in range(args.repeat):
        order = list(runs.items())
        for run, (command, stdin_path) in order if round_ % 2 == 0 else reversed(order):
            times[run].append(timed(command, stdin_path))
    median = {run: statistics.median(values) for run, values in times.items()}

    program_time = median["program"]
    floor = median["cat in"] + median["cat out"]
    print(f"{name} session: {args.quotes} quotes, {os.path.getsize(session_in)} B in, "
          f"{os.path.getsize(session_out)} B out")
    print(f"  quotes per second:          {args.quotes / program_time:,.0f}")
    print(f"  time / I/O floor (cat):     {program_time / floor:.2f}")
    tenth, half = parts["a tenth"], parts["a half"]
    if tenth < half < args.quotes:
        later = (program_time - median["a half"]) / (args.quotes - half)
        earlier = (median["a half"] - median["a tenth"]) / (half - tenth)
        print(f"  a quote's time, half to all / a tenth to half: {later / earlier:.2f} (linear: 1)")
    if args.baseline:
        print(f"  baseline quotes per second: {args.quotes / median['baseline']:,.0f}")
        print(f"  throughput / baseline's:    {median['baseline'] / program_time:.2f}")
    if "units" in runs:
        print(f"  throughput / GNU units':    {median['units'] / program_time:.1f}")
    else:
        print("  throughput / GNU units':    (units not installed: apt-get install units)")
    return session_in


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default="build/exchange-desk")
    parser.add_argument("--quotes", type=int, default=1000000)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--baseline", help="another build of the program to measure beside it")
    parser.add_argument("--cpu", type=int, default=0, help="the core every timed command runs on")
    parser.add_argument("--instructions", action="store_true",
                        help="also count a quote's instructions with callgrind (valgrind)")
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    load_table(program)
    CPU[-1] = str(args.cpu)
    rng = random.Random(20261220)

    with tempfile.TemporaryDirectory() as scratch:
        uniform_in = measure("uniform", session(args.quotes, rng), args, program, scratch, rng)
        measure("mixed", mixed_session(args.quotes, rng), args, program, scratch, rng)

        one_in = os.path.join(scratch, "one.in")
        with open(one_in, "w") as f:
            f.write("Austria\nB\n100\n*\n\n")
        if args.instructions:
            print(f"instructions a quote (mixed, callgrind): {instructions(program, scratch):.0f}")
            if args.baseline:
                baseline = instructions(os.path.abspath(args.baseline), scratch)
                print(f"baseline's instructions a quote:         {baseline:.0f}")
            for name, variables in START_UP_LOCALES:
                env = locale_environment(variables)
                line = f"one-quote run, whole process, {name}: {callgrind_count(program, one_in, scratch, env):,}"
                if args.baseline:
                    line += f", baseline {callgrind_count(os.path.abspath(args.baseline), one_in, scratch, env):,}"
                print(line + " instructions")

        # A few milliseconds each, so many runs, the commands in turn: a slow spell of the
        # machine then falls on all alike. /bin/true is the floor: what starting and ending any
        # program costs here; the C reader what a program that reads its input costs.
        commands = {"program": [program], "/bin/true": ["/bin/true"]}
        reader = c_reader(scratch)
        if reader:
            commands["C reader"] = [reader]
        if args.baseline:
            commands["baseline"] = [os.path.abspath(args.baseline)]
        # Under each locale, as the separator is loaded from it: every command with the same
        # environment.
        for locale, variables in START_UP_LOCALES:
            env = locale_environment(variables)
            starts = {name: [] for name in commands}
            for _ in range(400):
                for name, command in commands.items():
                    starts[name].append(started(command, one_in, args.cpu, env))
            start_up = {name: statistics.median(values) * 1e3 for name, values in starts.items()}
            print(f"one-quote session (start-up), {locale}: {start_up['program']:.3f} ms, "
                  f"/bin/true {start_up['/bin/true']:.3f} ms (the floor): "
                  f"{start_up['program'] / start_up['/bin/true']:.2f}x /bin/true")
            if reader:
                print(f"  the minimal C reader:       {start_up['C reader']:.3f} ms: "
                      f"the program takes {start_up['program'] / start_up['C reader']:.2f}x its time")
            if args.baseline:
                print(f"  baseline:                   {start_up['baseline']:.3f} ms: "
                      f"{start_up['baseline'] / start_up['/bin/true']:.2f}x /bin/true")

        if not os.access(GNU_TIME, os.X_OK):
            print("peak memory:                (GNU time not installed: apt-get install time)")
            return
        small_in = os.path.join(scratch, "small.in")
        with open(small_in, "w") as f:
            f.write(session(1000, rng))
        print(f"peak memory, cat (floor):   {peak_memory_of_file(['cat'], small_in)} KiB")
        print(f"peak memory, 1000 quotes:   {peak_memory_of_file([program], small_in)} KiB")
        print(f"peak memory, {args.quotes} quotes: "
              f"{peak_memory_of_file([program], uniform_in)} KiB")
        print(f"peak memory, 1 GiB line:    {peak_memory_of_huge_line(program)} KiB")


if __name__ == "__main__":
    main()
