#!/usr/bin/env python3
"""Training positions for the evaluation network, labelled by a reference engine.

The reference engine (a UCI engine, Stockfish by default) plays games against itself from
openings of random legal moves, searching a fixed number of nodes a move. Every position
whose best move is quiet and that is not in check is written as one line:

    FEN | score | result

score: the reference search's score in centipawns from White's view; result: the game's end
from White's view (1, 0.5, 0), by mate, stalemate, repetition, the fifty-move rule or
adjudication on the reference score.

    gen_data.py OUT GAMES SEED [--engine PATH] [--nodes N] [--random-plies K]
"""
import argparse
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from engine_pipe import EnginePipe  # noqa: E402


class Engine(EnginePipe):
    def __init__(self, path):
        super().__init__([path])
        self.uci([("Hash", "16"), ("Threads", "1")])

    def until(self, start):
        return self.read_until(start)

    def set_position(self, fen, move=None):
        self.send("position fen " + fen + (" moves " + move if move else ""))

    def fen_and_check(self):
        self.send("d")
        fen, checkers = None, ""
        for line in self.until("Checkers:"):
            if line.startswith("Fen: "):
                fen = line[5:].strip()
            if line.startswith("Checkers:"):
                checkers = line[9:].strip()
        return fen, checkers != ""

    def legal_moves(self):
        self.send("go perft 1")
        moves = []
        for line in self.until("Nodes searched"):
            if ":" in line and not line.startswith("Nodes"):
                moves.append(line.split(":")[0].strip())
        return moves

    def search(self, nodes):
        self.send("go nodes %d" % nodes)
        score, mate = 0, None
        for line in self.until("bestmove"):
            words = line.split()
            if words[0] == "info" and "score" in words and "lowerbound" not in words \
                    and "upperbound" not in words:
                i = words.index("score")
                if words[i + 1] == "cp":
                    score, mate = int(words[i + 2]), None
                elif words[i + 1] == "mate":
                    mate = int(words[i + 2])
            if words[0] == "bestmove":
                return words[1], score, mate


def piece_at(fen, square):
    rows = fen.split()[0].split("/")
    file, rank = ord(square[0]) - 97, int(square[1])
    row = rows[8 - rank]
    col = 0
    for c in row:
        if c.isdigit():
            col += int(c)
        else:
            if col == file:
                return c
            col += 1
    return None


def is_capture(fen, move):
    if piece_at(fen, move[2:4]) is not None:
        return True
    mover = piece_at(fen, move[0:2])
    return mover in ("P", "p") and move[0] != move[2]  # en passant


def play_game(engine, rng, nodes, random_plies):
    fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
    engine.send("ucinewgame")
    engine.set_position(fen)
    for _ in range(random_plies):
        moves = engine.legal_moves()
        if not moves:
            return []
        engine.set_position(fen, rng.choice(moves))
        fen, check = engine.fen_and_check()
    if random_plies == 0:
        _, check = engine.fen_and_check()
    seen = {}
    samples = []
    result = None
    big = {1: 0, -1: 0}
    quiet_draw = 0
    for ply in range(400):
        key = " ".join(fen.split()[:4])
        seen[key] = seen.get(key, 0) + 1
        white = fen.split()[1] == "w"
        if seen[key] >= 3 or int(fen.split()[4]) >= 100:
            result = 0.5
            break
        move, score, mate = engine.search(nodes)
        if move == "(none)":
            result = (0.0 if white else 1.0) if check else 0.5
            break
        white_score = score if white else -score
        if mate is None:
            if not check and not is_capture(fen, move) and abs(score) < 3000:
                samples.append((fen, white_score))
            lead = 1 if white_score > 0 else -1
            if abs(white_score) > 1000:
                big[lead] += 1
                big[-lead] = 0
            else:
                big = {1: 0, -1: 0}
            quiet_draw = quiet_draw + 1 if abs(white_score) <= 8 and ply > 60 else 0
        else:
            big = {1: 0, -1: 0}
            lead = 1 if (mate > 0) == white else -1
            big[lead] = 8
        if big[1] >= 8 or big[-1] >= 8:
            result = 1.0 if big[1] >= 8 else 0.0
            break
        if quiet_draw >= 12:
            result = 0.5
            break
        engine.set_position(fen, move)
        fen, check = engine.fen_and_check()
    if result is None:
        result = 0.5
    return [(f, s, result) for f, s in samples]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("games", type=int)
    ap.add_argument("seed", type=int)
    ap.add_argument("--engine", default="/usr/games/stockfish")
    ap.add_argument("--nodes", type=int, default=5000)
    ap.add_argument("--random-plies", type=int, default=8)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    engine = Engine(args.engine)
    with open(args.out, "a") as out:
        for g in range(args.games):
            plies = args.random_plies + rng.choice((0, 1))
            for fen, score, result in play_game(engine, rng, args.nodes, plies):
                out.write("%s | %d | %s\n" % (fen, score, result))
            out.flush()
    engine.quit()


if __name__ == "__main__":
    sys.exit(main())
