#!/usr/bin/env python3
"""Builds mate_fixture.txt: positions of the WAC suite with a forced mate in
1 to 5 moves, each confirmed by Stockfish's own mate search.

Usage: make_mate_fixture.py WAC_EPD STOCKFISH > mate_fixture.txt
Each output line: FEN fields; mate distance in moves; Stockfish's first move.
"""
import re
import subprocess
import sys


def stockfish_mate(engine, fen, moves):
    engine.stdin.write(f"position fen {fen}\ngo mate {moves}\n")
    engine.stdin.flush()
    score, best = None, None
    for line in engine.stdout:
        m = re.search(r"score mate (-?\d+)", line)
        if m:
            score = int(m.group(1))
        if line.startswith("bestmove"):
            best = line.split()[1]
            break
    return score, best


EXTRA = [
    ("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -", 1),
    ("3r2k1/5ppp/8/8/8/8/5PPP/6K1 b - -", 1),
    ("k7/8/1K6/8/8/8/8/6Q1 w - -", 1),
    ("6k1/8/8/8/8/2r5/5PPP/6K1 b - -", 1),
    ("r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -", 1),
    ("rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq -", 1),
]


def main():
    epd, binary = sys.argv[1], sys.argv[2]
    engine = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    engine.stdin.write("uci\nsetoption name Threads value 4\nisready\n")
    engine.stdin.flush()
    for line in engine.stdout:
        if line.startswith("readyok"):
            break
    print("# WAC positions with a forced mate, confirmed by Stockfish 'go mate N'.")
    print("# fen fields; moves to mate; Stockfish's best move (coordinates)")
    for line in open(epd):
        m = re.search(r"\bdm (\d+);", line)
        if not m or int(m.group(1)) > 5:
            continue
        fen = " ".join(line.split()[:4]) + " 0 1"
        moves = int(m.group(1))
        score, best = stockfish_mate(engine, fen, moves)
        if score == moves:
            print(f"{' '.join(line.split()[:4])}; {moves}; {best}")
        else:
            print(f"# skipped {line.split()[:4]}: stockfish says {score}", file=sys.stderr)
    # Mates in one, which the suite lacks; either side to move.
    for fen, moves in EXTRA:
        score, best = stockfish_mate(engine, fen + " 0 1", moves)
        if score == moves:
            print(f"{fen}; {moves}; {best}")
        else:
            print(f"# skipped {fen}: stockfish says {score}", file=sys.stderr)
    engine.stdin.write("quit\n")
    engine.stdin.flush()


main()
