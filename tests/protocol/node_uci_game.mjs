// A second UCI client: the node-uci library (installed with "npm install" in this folder)
// drives a short game of the engine against itself, as a node.js front end would, with a
// go infinite / stop in the middle. The moves are then checked for legality by the rules
// of tests/protocol/chess_rules.py.
//
// Usage: node tests/protocol/node_uci_game.mjs ENGINE [PLIES]
import { spawnSync } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import uci from "node-uci";

const { Engine } = uci;
const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "..", "..");
const BASE_MS = 10000;
const INC_MS = 100;
const STEP_SECONDS = 30; // ceiling for any one exchange with the engine

function fail(message) {
    console.error("FAILED: " + message);
    process.exit(1);
}

function within(promise, what) {
    let timer;
    const timeout = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error("no answer to " + what)), STEP_SECONDS * 1000);
    });
    return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// Legality of the whole game by the rules module of its own: exit status 0 when legal.
function checkLegal(moves) {
    const program = [
        "import sys",
        "sys.path.insert(0, sys.argv[1])",
        "from chess_rules import Board",
        "board = Board()",
        "for number, move in enumerate(sys.argv[2:], 1):",
        "    if not board.is_legal(move):",
        "        sys.exit('ply %d: %s is illegal in %s' % (number, move, board.fen()))",
        "    board.push(move)",
    ].join("\n");
    const run = spawnSync("python3", ["-c", program, here, ...moves], { encoding: "utf8" });
    if (run.status !== 0) {
        fail("illegal game: " + (run.stderr || run.stdout).trim());
    }
}

function checkResult(result, what) {
    if (!/^[a-h][1-8][a-h][1-8][qrbn]?$/.test(result.bestmove || "")) {
        fail(what + ": bestmove " + result.bestmove);
    }
    // A move from the engine's book is announced by an info string instead of a search.
    const fromBook = result.info.some((info) => /book move/.test(info.string || ""));
    const scored = result.info.filter((info) => info.score && info.depth >= 1 && info.pv);
    if (scored.length === 0 && !fromBook) {
        fail(what + ": no info line with depth, score and pv");
    }
}

async function main() {
    const program = process.argv[2];
    const plies = Number(process.argv[3] || 16);
    if (!program) {
        fail("usage: node_uci_game.mjs ENGINE [PLIES]");
    }
    const engineFile = path.resolve(program);
    const work = mkdtempSync(path.join(tmpdir(), "quodrel-node-uci-"));
    const book = path.join(root, "data", "quodrelmasters.book");
    if (existsSync(book)) {
        copyFileSync(book, path.join(work, "quodrelmasters.book"));
    }
    process.chdir(work); // the engine keeps its files in its working directory

    const engine = new Engine(engineFile);
    await within(engine.init(), "uci");
    if (!/^Quodrel/.test(engine.id.name || "")) {
        fail("id name " + engine.id.name);
    }
    // A strict client sets only declared options, as a set-up copied from another engine's
    // would ask for them.
    const wanted = ["Hash", "OwnBook", "Move Overhead", "Style", "UCI_ShowWDL", "Debug Log File",
                    "UCI_Chess960", "MultiPV", "Threads", "Ponder"];
    for (const name of wanted) {
        if (!engine.options.has(name)) {
            fail("option " + name + " is not offered");
        }
    }
    if (engine.options.get("Debug Log File").default !== "<empty>") {
        fail("Debug Log File's default " + engine.options.get("Debug Log File").default);
    }
    await within(engine.setoption("Hash", "8"), "setoption");
    await within(engine.setoption("UCI_ShowWDL", "true"), "setoption");
    await within(engine.isready(), "isready");
    await within(engine.ucinewgame(), "ucinewgame");

    const moves = [];
    let searched = 0;
    const clock = [BASE_MS, BASE_MS];
    for (let ply = 0; ply < plies; ++ply) {
        await within(engine.position("startpos", moves), "position");
        if (ply === plies / 2) {
            // Analysis in the middle of the game: an infinite search stopped by the client.
            // Its info lines come as events; stop's result holds only what follows "stop".
            const seen = [];
            engine.goInfinite().on("data", (data) => seen.push(data));
            await new Promise((resolve) => setTimeout(resolve, 300));
            const stopped = await within(engine.stop(), "stop");
            checkResult({ bestmove: stopped.bestmove, info: seen }, "stop after go infinite");
        }
        const side = ply % 2;
        const started = Date.now();
        const result = await within(
            engine.go({ wtime: clock[0], btime: clock[1], winc: INC_MS, binc: INC_MS }),
            "go at ply " + ply,
        );
        clock[side] -= Date.now() - started;
        if (clock[side] <= 0) {
            fail("lost on time at ply " + ply);
        }
        clock[side] += INC_MS;
        checkResult(result, "ply " + ply);
        searched += result.info.some((info) => info.pv) ? 1 : 0;
        moves.push(result.bestmove);
    }
    checkLegal(moves);
    await within(engine.quit(), "quit");
    process.chdir(root);
    rmSync(work, { recursive: true, force: true });
    console.log("node-uci game passed: " + moves.join(" ") + "; clocks " + clock.join(" / ") +
        " ms; " + searched + " moves searched");
}

main().catch((error) => fail(error.message));
