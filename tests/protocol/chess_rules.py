"""A small, independent implementation of the rules of chess for checking the engine from
outside: legal moves in coordinate notation, check, mate, stalemate and the draw rules as a
front end such as xboard judges them. It shares no code with the engine; run this file to
check it against published perft counts.
"""

FILES = "abcdefgh"
START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"

KNIGHT_STEPS = ((1, 2), (2, 1), (2, -1), (1, -2), (-1, -2), (-2, -1), (-2, 1), (-1, 2))
KING_STEPS = ((1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1))
ROOK_DIRS = ((1, 0), (-1, 0), (0, 1), (0, -1))
BISHOP_DIRS = ((1, 1), (1, -1), (-1, 1), (-1, -1))


def square_name(sq):
    return FILES[sq % 8] + str(sq // 8 + 1)


def parse_square(text):
    if len(text) != 2 or text[0] not in FILES or text[1] not in "12345678":
        return None
    return FILES.index(text[0]) + 8 * (int(text[1]) - 1)


def on_board(f, r):
    return 0 <= f < 8 and 0 <= r < 8


def is_white(piece):
    return piece.isupper()


class Board:
    """A position: 64 squares (index file + 8 * rank, '.' for empty), the side to move,
    castling rights, en passant target square, the halfmove clock and a record of the
    positions since the game or set-up began, for the repetition rule."""

    def __init__(self, fen=START_FEN):
        fields = fen.split()
        if len(fields) < 4:
            raise ValueError("FEN needs at least four fields: " + fen)
        self.squares = ["."] * 64
        rank, file = 7, 0
        for ch in fields[0]:
            if ch == "/":
                rank, file = rank - 1, 0
            elif ch.isdigit():
                file += int(ch)
            else:
                if ch not in "PNBRQKpnbrqk" or not on_board(file, rank):
                    raise ValueError("bad placement: " + fields[0])
                self.squares[file + 8 * rank] = ch
                file += 1
        self.white_to_move = fields[1] == "w"
        self.castling = "" if fields[2] == "-" else fields[2]
        self.ep = None if fields[3] == "-" else parse_square(fields[3])
        self.halfmove = int(fields[4]) if len(fields) > 4 else 0
        self.history = [self.repetition_key()]

    def fen(self):
        rows = []
        for rank in range(7, -1, -1):
            row, empty = "", 0
            for file in range(8):
                piece = self.squares[file + 8 * rank]
                if piece == ".":
                    empty += 1
                    continue
                row += (str(empty) if empty else "") + piece
                empty = 0
            rows.append(row + (str(empty) if empty else ""))
        ep = square_name(self.ep) if self.ep is not None else "-"
        return "%s %s %s %s %d 1" % ("/".join(rows), "w" if self.white_to_move else "b",
                                     self.castling or "-", ep, self.halfmove)

    def copy(self):
        other = Board.__new__(Board)
        other.squares = list(self.squares)
        other.white_to_move = self.white_to_move
        other.castling = self.castling
        other.ep = self.ep
        other.halfmove = self.halfmove
        other.history = list(self.history)
        return other

    def own(self, piece):
        return piece != "." and is_white(piece) == self.white_to_move

    def king_square(self, white):
        king = "K" if white else "k"
        return self.squares.index(king) if king in self.squares else None

    def is_attacked(self, sq, by_white):
        """Whether a piece of the given colour attacks square `sq`."""
        f, r = sq % 8, sq // 8

        def piece_at(df, dr):
            if not on_board(f + df, r + dr):
                return None
            return self.squares[f + df + 8 * (r + dr)]

        pawn = "P" if by_white else "p"
        pawn_rank = -1 if by_white else 1
        if piece_at(-1, pawn_rank) == pawn or piece_at(1, pawn_rank) == pawn:
            return True
        knight, king = ("N", "K") if by_white else ("n", "k")
        if any(piece_at(df, dr) == knight for df, dr in KNIGHT_STEPS):
            return True
        if any(piece_at(df, dr) == king for df, dr in KING_STEPS):
            return True
        rook_like = "RQ" if by_white else "rq"
        bishop_like = "BQ" if by_white else "bq"
        for dirs, attackers in ((ROOK_DIRS, rook_like), (BISHOP_DIRS, bishop_like)):
            for df, dr in dirs:
                nf, nr = f + df, r + dr
                while on_board(nf, nr):
                    piece = self.squares[nf + 8 * nr]
                    if piece != ".":
                        if piece in attackers:
                            return True
                        break
                    nf, nr = nf + df, nr + dr
        return False

    def in_check(self):
        king = self.king_square(self.white_to_move)
        return king is not None and self.is_attacked(king, not self.white_to_move)

    def pseudo_moves(self):
        moves = []
        white = self.white_to_move
        for sq, piece in enumerate(self.squares):
            if not self.own(piece):
                continue
            f, r = sq % 8, sq // 8
            kind = piece.upper()
            if kind == "P":
                self._pawn_moves(sq, f, r, white, moves)
            elif kind in "NK":
                steps = KNIGHT_STEPS if kind == "N" else KING_STEPS
                for df, dr in steps:
                    if on_board(f + df, r + dr):
                        to = f + df + 8 * (r + dr)
                        if not self.own(self.squares[to]):
                            moves.append(square_name(sq) + square_name(to))
            else:
                dirs = {"R": ROOK_DIRS, "B": BISHOP_DIRS, "Q": ROOK_DIRS + BISHOP_DIRS}[kind]
                for df, dr in dirs:
                    nf, nr = f + df, r + dr
                    while on_board(nf, nr):
                        to = nf + 8 * nr
                        if self.own(self.squares[to]):
                            break
                        moves.append(square_name(sq) + square_name(to))
                        if self.squares[to] != ".":
                            break
                        nf, nr = nf + df, nr + dr
        moves.extend(self._castling_moves())
        return moves

    def _pawn_moves(self, sq, f, r, white, moves):
        step = 1 if white else -1
        start_rank, last_rank = (1, 7) if white else (6, 0)

        def add(to):
            text = square_name(sq) + square_name(to)
            if to // 8 == last_rank:
                moves.extend(text + p for p in "qrbn")
            else:
                moves.append(text)

        ahead = sq + 8 * step
        if 0 <= ahead < 64 and self.squares[ahead] == ".":
            add(ahead)
            two = ahead + 8 * step
            if r == start_rank and self.squares[two] == ".":
                add(two)
        for df in (-1, 1):
            if not on_board(f + df, r + step):
                continue
            to = f + df + 8 * (r + step)
            target = self.squares[to]
            if (target != "." and not self.own(target)) or to == self.ep:
                add(to)

    def _castling_moves(self):
        white = self.white_to_move
        rank = 0 if white else 7
        king, rook = ("K", "R") if white else ("k", "r")
        rights = ("K", "Q") if white else ("k", "q")
        if self.squares[4 + 8 * rank] != king or self.in_check():
            return []
        moves = []
        # King side: f and g empty, f not attacked (g is tested with the other moves).
        if rights[0] in self.castling and self.squares[7 + 8 * rank] == rook:
            if all(self.squares[f + 8 * rank] == "." for f in (5, 6)):
                if not self.is_attacked(5 + 8 * rank, not white):
                    moves.append("e%dg%d" % (rank + 1, rank + 1))
        if rights[1] in self.castling and self.squares[0 + 8 * rank] == rook:
            if all(self.squares[f + 8 * rank] == "." for f in (1, 2, 3)):
                if not self.is_attacked(3 + 8 * rank, not white):
                    moves.append("e%dc%d" % (rank + 1, rank + 1))
        return moves

    def _apply(self, move):
        """Plays a move without any test (the caller knows it is pseudo-legal)."""
        frm, to = parse_square(move[0:2]), parse_square(move[2:4])
        piece = self.squares[frm]
        captured = self.squares[to]
        white = self.white_to_move
        irreversible = piece.upper() == "P" or captured != "."
        if piece.upper() == "P" and to == self.ep and captured == ".":
            self.squares[to + (-8 if white else 8)] = "."
        self.squares[to] = piece
        self.squares[frm] = "."
        if len(move) == 5:
            self.squares[to] = move[4].upper() if white else move[4].lower()
        if piece.upper() == "K" and abs(frm - to) == 2:
            rank = frm // 8
            rook_from, rook_to = (7, 5) if to % 8 == 6 else (0, 3)
            self.squares[rook_to + 8 * rank] = self.squares[rook_from + 8 * rank]
            self.squares[rook_from + 8 * rank] = "."
        # Rights go when the king or a rook leaves its square, or a rook is taken there.
        for sq, right in ((4, "KQ"), (60, "kq"), (7, "K"), (0, "Q"), (63, "k"), (56, "q")):
            if frm == sq or to == sq:
                self.castling = "".join(c for c in self.castling if c not in right)
        self.ep = None
        if piece.upper() == "P" and abs(frm - to) == 16:
            self.ep = (frm + to) // 2
        self.white_to_move = not white
        self.halfmove = 0 if irreversible else self.halfmove + 1
        if irreversible:
            self.history = []
        self.history.append(self.repetition_key())

    def legal_moves(self):
        legal = []
        for move in self.pseudo_moves():
            after = self.copy()
            after._apply(move)
            king = after.king_square(self.white_to_move)
            if king is None or not after.is_attacked(king, after.white_to_move):
                legal.append(move)
        return legal

    def is_legal(self, move):
        return move.lower() in self.legal_moves()

    def push(self, move):
        """Plays a legal move given in coordinate notation; raises ValueError otherwise."""
        move = move.lower()
        if move not in self.legal_moves():
            raise ValueError("illegal move " + move)
        self._apply(move)

    def repetition_key(self):
        # En passant counts only when a capture there is possible, as the rule says.
        ep = None
        if self.ep is not None:
            pawn = "P" if self.white_to_move else "p"
            f, r = self.ep % 8, self.ep // 8 + (-1 if self.white_to_move else 1)
            if any(on_board(f + df, r) and self.squares[f + df + 8 * r] == pawn for df in (-1, 1)):
                ep = self.ep
        return ("".join(self.squares), self.white_to_move, "".join(sorted(self.castling)), ep)

    def repetitions(self):
        return self.history.count(self.history[-1])

    def material_is_insufficient(self):
        """Neither side can ever mate: bare kings, a lone minor piece, or bishops of one
        square colour only."""
        others = [(sq, p) for sq, p in enumerate(self.squares) if p not in ".Kk"]
        if any(p.upper() in "PRQ" for _, p in others):
            return False
        if len(others) <= 1:
            return True
        if all(p.upper() == "B" for _, p in others):
            colours = {(sq % 8 + sq // 8) % 2 for sq, _ in others}
            return len(colours) == 1
        return False

    def outcome(self):
        """The result the rules give the position now, or None while play goes on:
        '1-0', '0-1' or '1/2-1/2' with a reason."""
        if not self.legal_moves():
            if self.in_check():
                return ("0-1", "mate") if self.white_to_move else ("1-0", "mate")
            return ("1/2-1/2", "stalemate")
        if self.material_is_insufficient():
            return ("1/2-1/2", "material")
        if self.halfmove >= 100:
            return ("1/2-1/2", "fifty")
        if self.repetitions() >= 3:
            return ("1/2-1/2", "repetition")
        return None


def perft(board, depth):
    if depth == 0:
        return 1
    total = 0
    for move in board.legal_moves():
        after = board.copy()
        after._apply(move)
        total += perft(after, depth - 1)
    return total


# Published perft counts, at depths that take a few seconds here.
PERFT_CASES = (
    (START_FEN, 3, 8902),
    ("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2, 2039),
    ("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3, 2812),
    ("r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467),
    ("rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2, 1486),
    ("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 2, 2079),
)


def self_test():
    failures = 0
    for fen, depth, expected in PERFT_CASES:
        got = perft(Board(fen), depth)
        status = "ok" if got == expected else "FAILED"
        failures += got != expected
        print("perft %d %s: %d (expected %d) %s" % (depth, fen, got, expected, status))
    return failures


if __name__ == "__main__":
    raise SystemExit(1 if self_test() else 0)
