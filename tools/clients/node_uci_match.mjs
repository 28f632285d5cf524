// Plays timed games between two UCI engines through the node-uci client library, as a
// node.js front end or bot bridge would: a real clock charged by wall time, every move
// checked by chess.js, the game ended by the rules (mate, stalemate, threefold repetition,
// the fifty-move rule, bare material) or after 400 plies. A forfeit is an illegal or missing
// move, a clock below zero or an engine that stops answering; the run fails on any forfeit
// of the first engine.
//
// Usage: node tools/clients/node_uci_match.mjs ENGINE OPPONENT GAMES BASE_MS INC_MS OPENINGS
//                                              [OPTION=VALUE ...] [--opponent OPTION=VALUE ...]
//   OPENINGS: a file of FEN lines; each is played twice with colours reversed.
//   Options before --opponent go to ENGINE, the ones after it to OPPONENT.
import { readFileSync } from "node:fs";
import { Chess } from "chess.js";
import uci from "node-uci";

const { Engine } = uci;
const [enginePath, opponentPath, gamesText, baseText, incText, openingsPath, ...rest] =
    process.argv.slice(2);
const split = rest.indexOf("--opponent");
const ownOptions = split < 0 ? rest : rest.slice(0, split);
const opponentOptions = split < 0 ? [] : rest.slice(split + 1);
const games = Number(gamesText);
const baseMs = Number(baseText);
const incMs = Number(incText);
const openings = readFileSync(openingsPath, "utf8")
    .split("\n")
    .map((line) => line.trim().split(/\s+/).slice(0, 6).join(" "))
    .filter((line) => line.length > 0)
    .map((fen) => (fen.split(" ").length === 4 ? fen + " 0 1" : fen));
const SLACK_MS = 5000; // an engine silent this long past its clock has hung

function within(promise, ms, what) {
    let timer;
    const timeout = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error("no answer to " + what)), ms);
    });
    return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

async function start(path, options) {
    const engine = new Engine(path);
    await within(engine.init(), 10000, "uci");
    for (const option of options) {
        const at = option.indexOf("=");
        await within(engine.setoption(option.slice(0, at), option.slice(at + 1)), 10000, option);
    }
    await within(engine.isready(), 10000, "isready");
    return engine;
}

function ruleEnd(board) {
    if (board.isCheckmate()) return board.turn() === "w" ? "0-1" : "1-0";
    if (board.isDraw() || board.isStalemate()) return "1/2-1/2";
    return null;
}

// One game; `ours` is 0 when the first engine plays white. Returns the result from white's
// side and, on a forfeit, who forfeited and why.
async function playGame(engines, fen, ours) {
    const board = new Chess(fen);
    const moves = [];
    const clock = [baseMs, baseMs]; // white, black
    for (const engine of engines) await within(engine.ucinewgame(), 10000, "ucinewgame");
    for (let ply = 0; ply < 400; ply++) {
        const end = ruleEnd(board);
        if (end) return { result: end, plies: ply };
        const side = board.turn() === "w" ? 0 : 1;
        const engine = engines[side === 0 ? ours : 1 - ours];
        const who = (side === 0) === (ours === 0) ? "ours" : "opponent";
        await within(engine.position(fen, moves), 10000, "position");
        const begun = Date.now();
        let answer;
        try {
            answer = await within(
                engine.go({ wtime: clock[0], btime: clock[1], winc: incMs, binc: incMs }),
                clock[side] + SLACK_MS,
                "go"
            );
        } catch (error) {
            return { result: side === 0 ? "0-1" : "1-0", forfeit: who, why: error.message };
        }
        clock[side] -= Date.now() - begun;
        if (clock[side] < 0) {
            return { result: side === 0 ? "0-1" : "1-0", forfeit: who, why: "time " + clock[side] };
        }
        clock[side] += incMs;
        const text = answer.bestmove || "";
        let played = null;
        try {
            played = board.move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] });
        } catch {
            played = null;
        }
        if (!played) {
            const why = "illegal move " + text + " in " + board.fen();
            return { result: side === 0 ? "0-1" : "1-0", forfeit: who, why };
        }
        moves.push(text);
    }
    return { result: "1/2-1/2", plies: 400, adjudicated: true };
}

async function main() {
    const engines = [await start(enginePath, ownOptions), await start(opponentPath, opponentOptions)];
    let points = 0;
    const tally = { win: 0, draw: 0, loss: 0 };
    let ownForfeits = 0;
    for (let game = 0; game < games; game++) {
        const fen = openings[Math.floor(game / 2) % openings.length];
        const ours = game % 2; // 0: we play white
        const outcome = await playGame(engines, fen, ours);
        const ourScore =
            outcome.result === "1/2-1/2" ? 0.5 : (outcome.result === "1-0") === (ours === 0) ? 1 : 0;
        points += ourScore;
        tally[ourScore === 1 ? "win" : ourScore === 0 ? "loss" : "draw"] += 1;
        const note = outcome.forfeit ? ` forfeit by ${outcome.forfeit}: ${outcome.why}` : "";
        if (outcome.forfeit === "ours") ownForfeits += 1;
        console.log(
            `game ${game + 1}: ${ours === 0 ? "white" : "black"} ${outcome.result} (${ourScore})${note}`
        );
        if (outcome.forfeit) {
            // A forfeiting engine may be in any state: start both afresh.
            for (const engine of engines) engine.proc && engine.proc.kill();
            engines[0] = await start(enginePath, ownOptions);
            engines[1] = await start(opponentPath, opponentOptions);
        }
    }
    console.log(
        `score ${points}/${games} +${tally.win} =${tally.draw} -${tally.loss}; forfeits of ours: ${ownForfeits}`
    );
    for (const engine of engines) await within(engine.quit(), 10000, "quit").catch(() => {});
    process.exit(ownForfeits === 0 ? 0 : 1);
}

main().catch((error) => {
    console.error("FAILED: " + error.message);
    process.exit(2);
});
