#!/usr/bin/env python3
"""Drives the olvane program with hostile command lines.

Lines of the commands that take numbers, files and moves, with random and
boundary arguments (huge numbers, negatives, INT_MIN, nothing, words where
numbers belong, long tokens, odd paths), run in batches, each batch a fresh
engine in a fresh directory. A batch fails when the engine does not end by
itself with status 0 after its last line, prints without end, or prints a
sanitizer report.
Built with -DOLVANE_SANITIZE=ON the engine aborts on any overflow or bad
memory access, so a clean sweep shows there is none on these paths.

  sweep.py OLVANE [--lines N] [--batch N] [--seed N]

Paths stay inside the batch's directory (or are devices that take or refuse
anything: /dev/null, /dev/full), so that a root user's sweep writes nowhere
else.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

NUMBERS = [
    "0", "1", "-1", "2", "7", "60", "99", "100", "127", "128", "255", "256", "300", "1000",
    "9999", "10000", "32767", "32768", "-32768", "65536", "2147483647", "2147483648",
    "-2147483648", "-2147483649", "4294967295", "4294967296", "99999999999",
    "-99999999999", "9223372036854775807", "9223372036854775808",
    "-9223372036854775808", "999999999999999999999999", "1e999", "-1e999", "1e-999",
    "nan", "-nan", "inf", "-inf", "0x7fffffff", "0.5", "-0.75", "1.5", "3.14159",
    "007", "+5", "--5", "5-", "5K", "5M", "-5K", "99999999999M", "1k", "8K", "48K", "1M",
]
WORDS = [
    "", "x", "abc", "on", "off", "*", "-", "=", ";", "/", "//", "K", "M", "(", ")", "()",
    "(a;b)", "+", "+x", "-x", "clear", "save", "load", "list", "exit", "accept", "offer",
    "tournament", "normal", "match", "freq", "eval", "learn", "ANA", "check", "onerep",
    "recapture", "mate", "SP", "GM", "book", "personality", "1-0", "0-1", "1/2-1/2",
    "\t", "%", "$1", "!", "?", "#x",
]
MOVES = [
    "e4", "e5", "d4", "Nf3", "Nc6", "0-0", "0-0+", "0-0-0#", "O-O", "O-O-O", "0-0?!",
    "4.0-0", "Ke2", "a8=Q", "exd5", "e2e4", "e7e5", "e1g1", "h7h8q", "Qxf7#", "12...Bb4",
    "zz9", "e9", "K", "pass", "exit", "--", "1.", "1...",
]
PATHS = [
    "", ".", "..", "dir", "dir/", "dir/sub/x", "missing/x", "plain.txt/x", "plain.txt",
    "out.pgn", "out.fen", "game.001", "log.001", "./game.001", "./log.001", "dir/../game.001",
    "x;y", "a=b", "/dev/full", "/dev/null", "p.cpf", "p", "(dir;missing)", "(dir", "dir)",
    "in.pgn", "bom.pgn", "castles.pgn", "black.pgn", "moves.txt",
    "n" * 120, "n" * 127, "n" * 128, "n" * 300,
]
FENS = [
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3",
    "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",
    "4k3/8/8/8/8/8/8/4K2R b K -",
    "8/8/8/8/8/8/8/8 w - -",
    "4k3/8/8/8/8/8/8/4K1KR w - -",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",
    "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "k7/8/8/8/8/8/8/7K w KQkq e9",
    "////////",
    "K7/8/8/8/8/8/8/7k b - - 99999999999 -5",
]

# "exit" alone at the console empties the input that waits: the rest of the
# batch. Inside other lines it ends a "read" from the console.
STANDALONE_MOVES = [move for move in MOVES if move != "exit"]

# Commands that take what the lists above hold, by how they take it.
NUMBER_COMMANDS = [
    "sd", "depth", "sn", "selective", "resign", "mn", "learn", "drawscore", "reset",
    "smpmin", "smpgroup", "smproot", "egtb", "rating", "noise", "trace", "extensions check",
    "extensions onerep", "extensions", "evaluation", "bookw freq", "book width", "cache",
    "log", "wild", "adaptive", "kibitz", "whisper", "channel", "ping",
    "protover", "list GM", "pgn Round", "pgn WhiteElo", "store", "mode",
]
# Readers never get /dev/full (it reads as endless zeros); the savers that
# add ".cpf" never get a device (they would make a file beside it).
READ_COMMANDS = ["read", "reada", "personality load", "load", "input"]
WRITE_COMMANDS = ["savegame", "savepos", "log 3", "log 9999999999", "log -5", "logpath",
                  "perspath"]
CPF_COMMANDS = ["personality save", "evaluation save"]
MOVE_COMMANDS = ["search", "ponder", "force"]
PLAIN_COMMANDS = [
    "history", "tags", "undo", "remove", "white", "black", "flip", "flop", "score", "hint",
    "log on", "log off", "new", "go", "easy", "hard", "computer", "name", "name kim",
    "list SP +kim personality p", "list SP", "bookw", "display", "clock",
    "evaluation list", "savepos *", "result 1-0", "result", "draw", "resign",
]


# Before a line that may start a search: under the limits the lines before
# left, a search would take its time.
BOUNDED_SEARCH = "sn 2000\n"


# The end closes what a batch may leave open (a comment or variation of a
# "read" from the console, the read itself, an edit session), then shows
# that every line was taken.
END_OF_BATCH = "} } ) ) ) ) ) ) exit\n.\npgn Event end-of-batch\ntags\nquit\n"


def token(rng):
    pick = rng.random()
    if pick < 0.55:
        return rng.choice(NUMBERS)
    if pick < 0.75:
        return rng.choice(WORDS)
    if pick < 0.85:
        return rng.choice(MOVES)
    if pick < 0.92:
        return "7" * rng.choice([126, 127, 128, 200])
    return "".join(rng.choice("0123456789-+.eEkKmM") for _ in range(rng.randint(1, 30)))


def line(rng):
    pick = rng.random()
    if pick < 0.45:
        words = [rng.choice(NUMBER_COMMANDS)]
        words += [token(rng) for _ in range(rng.choice([0, 1, 1, 2, 2, 3, 5, 70]))]
        return " ".join(words)
    if pick < 0.62:
        kind = rng.random()
        if kind < 0.4:
            command = rng.choice(READ_COMMANDS)
            # The personality file ends in "quit": as a script it would end
            # the batch.
            paths = [p for p in PATHS if p != "/dev/full" and (command != "input" or p[0:1] != "p")]
            return command + " " + rng.choice(paths)
        if kind < 0.8:
            return rng.choice(WRITE_COMMANDS) + " " + rng.choice(PATHS)
        paths = [p for p in PATHS if not p.startswith("/dev")]
        return rng.choice(CPF_COMMANDS) + " " + rng.choice(paths)
    if pick < 0.72:
        return rng.choice(MOVE_COMMANDS) + " " + rng.choice(MOVES)
    if pick < 0.80:
        return rng.choice(["setboard ", ""]) + rng.choice(FENS)
    if pick < 0.86:
        return BOUNDED_SEARCH + rng.choice(STANDALONE_MOVES)
    if pick < 0.90:
        # An edit session, closed or left for the next lines to close.
        body = [rng.choice(["#", "c", "white", "Ke1", "ke8", "Qd4", "xe2", "e9", "zz", "d"])
                for _ in range(rng.randint(0, 6))]
        return "\n".join(["edit"] + body + ([rng.choice([".", "end"])] if rng.random() < 0.8 else []))
    if pick < 0.97:
        command = rng.choice(PLAIN_COMMANDS)
        return BOUNDED_SEARCH + command if command in ("go", "white", "black") else command
    return "x" * rng.choice([300, 510, 511, 512, 600])


def prepare(directory, rng):
    os.makedirs(os.path.join(directory, "dir", "sub"))
    with open(os.path.join(directory, "plain.txt"), "w") as f:
        f.write("not a directory\n")
    with open(os.path.join(directory, "in.pgn"), "w") as f:
        f.write('[Event "x"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. 0-0+ Nf6 *\n')
    with open(os.path.join(directory, "bom.pgn"), "wb") as f:
        f.write(b'\xef\xbb\xbf[Event "bom"]\n\n1. d4 d5 *\n')
    with open(os.path.join(directory, "castles.pgn"), "w") as f:
        f.write('[FEN "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"]\n\n1... 0-0-0+ 2. 0-0?! Kb8 *\n')
    with open(os.path.join(directory, "black.pgn"), "w") as f:
        f.write("e5 Nf3 Nc6 Bb5 a6\n")
    with open(os.path.join(directory, "moves.txt"), "w") as f:
        f.write("sd 3\nselective 99999999 99999999\nexit\n")
    # A personality file of hostile lines: only its settings may run.
    with open(os.path.join(directory, "p.cpf"), "w") as f:
        for _ in range(20):
            f.write(line(rng).replace("\n", " ") + "\n")
        f.write("quit\nevaluation 1 2147483647\nselective -2147483648 2147483647\n")


# Far more than any batch prints; beyond it the engine prints without end.
kMaxOutput = 64 << 20


def feed_and_watch(engine, text, log, timeout):
    """Writes text to the engine and waits for its end: None when it ended,
    else why it was stopped."""
    try:
        engine.stdin.write(text)
        engine.stdin.close()
    except BrokenPipeError:
        pass
    waited = 0.0
    while engine.poll() is None:
        if os.path.getsize(log) > kMaxOutput:
            engine.kill()
            engine.wait()
            return "output without end (more than %d bytes)" % kMaxOutput
        if waited > timeout:
            engine.kill()
            engine.wait()
            return "no end within %d seconds" % timeout
        time.sleep(0.05)
        waited += 0.05
    return None


def run_batch(olvane, lines, timeout):
    directory = tempfile.mkdtemp(prefix="olvane-sweep-")
    work = os.path.join(directory, "run")
    os.mkdir(work)
    try:
        prepare(work, random.Random(len(lines)))
        text = "easy\nsn 3000\nsd 3\n" + "\n".join(lines) + "\n" + END_OF_BATCH
        env = dict(os.environ)
        env.setdefault("ASAN_OPTIONS", "allocator_may_return_null=1")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")
        log = os.path.join(directory, "output")
        with open(log, "wb") as sink:
            engine = subprocess.Popen([olvane], stdin=subprocess.PIPE, stdout=sink,
                                      stderr=subprocess.STDOUT, cwd=work, env=env)
            failure = feed_and_watch(engine, text.encode("latin-1"), log, timeout)
        with open(log, "rb") as f:
            output = f.read(kMaxOutput).decode("latin-1")
        if failure is not None:
            return failure + "\n" + output[-3000:]
        for report in ("ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer"):
            at = output.find(report)
            if at >= 0:
                return output[max(0, at - 2000):at + 3000]
        if engine.returncode != 0:
            return "exit status %d\n%s" % (engine.returncode, output[-3000:])
        if '[Event "end-of-batch ' not in output:
            return "the engine ended before the last line\n" + output[-3000:]
        return None
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("olvane")
    parser.add_argument("--lines", type=int, default=3000)
    parser.add_argument("--batch", type=int, default=250)
    parser.add_argument("--seed", type=int, default=30)
    parser.add_argument("--timeout", type=int, default=300)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    tried = 0
    batches = 0
    while tried < args.lines:
        lines = [line(rng) for _ in range(min(args.batch, args.lines - tried))]
        count = sum(1 + entry.count("\n") for entry in lines)
        failure = run_batch(args.olvane, lines, args.timeout)
        batches += 1
        if failure is not None:
            print("FAIL: batch %d (seed %d) after %d lines:\n%s" % (batches, args.seed, tried, failure))
            with open("sweep-failed-batch.txt", "w", encoding="latin-1") as f:
                f.write("\n".join(lines) + "\n")
            return 1
        tried += count
    print("PASS: %d hostile lines in %d batches, no report" % (tried, batches))
    return 0


if __name__ == "__main__":
    sys.exit(main())
