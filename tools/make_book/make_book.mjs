// Builds the engine's default opening book, quodrelmasters.book, from the public-domain
// master games of book_1.02.pgn: one game a line, its first plies in coordinate notation run
// together (e2e4, e7e8q), lines sorted in byte order and each written once.
//
// Usage: node make_book.mjs BOOK_PGN OUTPUT_BOOK
//
// Choice of games and plies (the engine picks uniformly among the distinct lines that follow
// the game so far, so the weight of a move is the number of distinct games that play it):
// - A game goes to one colour's table by its position in the source (alternately), and is cut
//   to WHITE_PLIES (odd: the white table) or BLACK_PLIES (even: the black table) plies, so both
//   colours get book lines of about a dozen moves each.
// - Games that end before their cut, or whose SAN does not replay legally up to it, are left
//   out (very short games, damaged scores).
// The lines are replayed on one board in sorted order, taking back only what differs from the
// line before, which keeps the run to a few minutes.
// - Rare lines are left out: a game whose first RARE_PLIES plies no other game of the source
//   plays. Games the source holds twice count once.
// Every move written is replayed once more from its coordinates to prove it legal.
import { readFileSync, writeFileSync } from 'node:fs';
import { Chess } from 'chess.js';

const WHITE_PLIES = 23;
const BLACK_PLIES = 24;
const RARE_PLIES = 12;
const RARE_MIN_GAMES = 2;

// The SAN moves of each game of a PGN text, in order.
function sanGames(text) {
    const games = [];
    let moves = null;
    let movetext = [];
    const finish = () => {
        if (moves !== null || movetext.length > 0) {
            games.push(sanTokens(movetext.join(' ')));
        }
        movetext = [];
        moves = null;
    };
    let inHeaders = false;
    for (const line of text.split(/\r?\n/)) {
        if (line.startsWith('[')) {
            if (!inHeaders) {
                finish();
                inHeaders = true;
            }
            continue;
        }
        inHeaders = false;
        movetext.push(line);
    }
    finish();
    return games.filter((game) => game.length > 0);
}

function sanTokens(movetext) {
    let text = movetext.replace(/\{[^}]*\}/g, ' ').replace(/;[^\n]*/g, ' ');
    // Variations may nest: remove innermost first.
    for (let before = ''; before !== text; ) {
        before = text;
        text = text.replace(/\([^()]*\)/g, ' ');
    }
    const tokens = [];
    for (let token of text.split(/\s+/)) {
        token = token.replace(/^\d+\.+/, '');
        if (token === '' || token.startsWith('$') || /^(1-0|0-1|1\/2-1\/2|\*)$/.test(token)) {
            continue;
        }
        tokens.push(token);
    }
    return tokens;
}

// Plays each line (an array of moves chess.js accepts) on one board, taking back only the moves
// after the part shared with the line before; lines must come sorted so that shared parts
// follow each other. `play` gets the board and a move and returns what to collect, or throws
// when the move is not legal. Returns, per line, the collected values or null when a move of
// the line failed.
function walkLines(lines, play) {
    const board = new Chess();
    let current = [];
    let collected = [];
    const results = [];
    for (const line of lines) {
        let shared = 0;
        while (shared < current.length && shared < line.length && current[shared] === line[shared]) {
            ++shared;
        }
        while (current.length > shared) {
            board.undo();
            current.pop();
            collected.pop();
        }
        let failed = false;
        for (let i = shared; i < line.length; ++i) {
            try {
                collected.push(play(board, line[i]));
            } catch {
                failed = true;
                break;
            }
            current.push(line[i]);
        }
        results.push(failed ? null : collected.slice());
    }
    return results;
}

function compareArrays(a, b) {
    const common = Math.min(a.length, b.length);
    for (let i = 0; i < common; ++i) {
        if (a[i] !== b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return a.length - b.length;
}

function coordinateText(move) {
    return move.from + move.to + (move.promotion ?? '');
}

function main() {
    const [source, output] = process.argv.slice(2);
    if (!source || !output) {
        console.error('usage: node make_book.mjs BOOK_PGN OUTPUT_BOOK');
        process.exit(2);
    }
    // The source holds some games twice: count each game once.
    const read = sanGames(readFileSync(source, 'latin1'));
    const seen = new Set();
    const games = read.filter((sans) => {
        const key = sans.join(' ');
        return seen.has(key) ? false : (seen.add(key), true);
    });

    const prefixCount = new Map();
    for (const sans of games) {
        const key = sans.slice(0, RARE_PLIES).join(' ');
        prefixCount.set(key, (prefixCount.get(key) ?? 0) + 1);
    }

    let short = 0;
    let rare = 0;
    const chosen = new Map();
    games.forEach((sans, index) => {
        const plies = index % 2 === 0 ? WHITE_PLIES : BLACK_PLIES;
        if (sans.length < plies) {
            ++short;
        } else if (prefixCount.get(sans.slice(0, RARE_PLIES).join(' ')) < RARE_MIN_GAMES) {
            ++rare;
        } else {
            const line = sans.slice(0, plies);
            chosen.set(line.join(' '), line);
        }
    });

    const sanLines = [...chosen.values()].sort(compareArrays);
    const converted = walkLines(sanLines, (board, san) => coordinateText(board.move(san)));
    const damaged = converted.filter((line) => line === null).length;
    const bookLines = [...new Set(converted.filter((line) => line !== null).map((l) => l.join('')))];
    bookLines.sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));

    // Proof: every line, split into moves as the engine splits it (a b after a move is a bishop
    // promotion unless a digit follows it), replays from its coordinates alone.
    const coordinateLines = bookLines.map(
        (line) => line.match(/[a-h][1-8][a-h][1-8](?:[qrn]|b(?![1-8]))?/g) ?? []
    );
    coordinateLines.forEach((moves, i) => {
        if (moves.join('') !== bookLines[i]) {
            throw new Error(`line ${i} does not split into moves: ${bookLines[i]}`);
        }
    });
    const proof = walkLines(coordinateLines, (board, text) => {
        const move = { from: text.slice(0, 2), to: text.slice(2, 4) };
        if (text.length > 4) {
            move.promotion = text[4];
        }
        return coordinateText(board.move(move, { strict: true }));
    });
    proof.forEach((moves, i) => {
        if (moves === null || moves.join('') !== bookLines[i]) {
            throw new Error(`line ${i} is not legal: ${bookLines[i]}`);
        }
    });

    writeFileSync(output, bookLines.map((line) => line + '\n').join(''));
    console.log(
        `${read.length} games read, ${read.length - games.length} repeated, ${short} too short, ` +
            `${rare} rare, ${damaged} damaged, ${bookLines.length} lines written`
    );
}

main();
