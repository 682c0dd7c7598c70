#!/usr/bin/env node
// How the engine spends its clock at a fast time control. Plays it against
// an xboard opponent with the clocks kept here, as an interface keeps them
// (time and otim before each move, the increment after it), and prints the
// time each of the engine's moves took and the clock it had left after moves
// 10, 20, 40 and 60. The times are wall-clock times, pipes included.
//
//   node bench/clock_use.mjs [--engine CMD] [--init 'hash 64M;...']
//                            [--opponent CMD] [--tc 10+0.1] [--games 2]
//                            [--moves 70] [--each]
//
// --engine defaults to build/olvane beside this folder, --opponent to
// /usr/games/phalanx (or a second copy of the engine when it is missing).
// Games start from short opening lines, each played with both colours.
// --each prints every move of the engine, not only the summary.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const marks = [10, 20, 40, 60];
const openings = [
  'e4 e5 Nf3 Nc6', 'd4 d5 c4 e6', 'e4 c5 Nf3 d6', 'd4 Nf6 c4 g6', 'c4 e5 Nc3 Nf6',
  'e4 e6 d4 d5', 'e4 c6 d4 d5', 'Nf3 d5 g3 Nf6',
];

function parseArgs(argv) {
  const o = {
    engine: path.join(here, '..', 'build', 'olvane'), init: 'hash 64M',
    opponent: fs.existsSync('/usr/games/phalanx') ? '/usr/games/phalanx' : null,
    tc: '10+0.1', games: 2, moves: 70, each: false,
  };
  for (let i = 0; i < argv.length; i++) {
    const k = argv[i];
    const take = () => argv[++i];
    if (k === '--engine') o.engine = take();
    else if (k === '--init') o.init = take();
    else if (k === '--opponent') o.opponent = take();
    else if (k === '--tc') o.tc = take();
    else if (k === '--games') o.games = +take();
    else if (k === '--moves') o.moves = +take();
    else if (k === '--each') o.each = true;
    else throw new Error(`unknown option ${k}`);
  }
  if (!o.opponent) o.opponent = o.engine;
  // BASE+INC in seconds, or MOVES/BASE for a clock refilled every MOVES moves.
  const perMoves = o.tc.match(/^(\d+)\/(.+)$/);
  const [base, inc] = (perMoves ? perMoves[2] : o.tc).split('+');
  o.controlMoves = perMoves ? +perMoves[1] : 0;
  o.baseMs = Math.round(parseFloat(base) * 1000);
  o.incMs = Math.round(parseFloat(inc || '0') * 1000);
  return o;
}

// The engines write their game records and logs into the folder they start
// in: a scratch folder keeps them out of the tree.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'clock-use-'));
process.on('exit', () => fs.rmSync(scratch, { recursive: true, force: true }));

// One engine on pipes; wait() resolves with the first line that matches.
class Engine {
  constructor(cmd) {
    const [file, ...args] = cmd.split(/\s+/);
    // A path is taken from here; a bare name is looked up on PATH.
    const program = file.includes('/') ? path.resolve(file) : file;
    this.proc = spawn(program, args, { cwd: scratch, stdio: ['pipe', 'pipe', 'ignore'] });
    this.buf = '';
    this.lines = [];
    this.waiter = null;
    this.dead = false;
    this.proc.stdout.on('data', d => {
      this.buf += d;
      let i;
      while ((i = this.buf.indexOf('\n')) >= 0) {
        this.lines.push(this.buf.slice(0, i).replace(/\r$/, ''));
        this.buf = this.buf.slice(i + 1);
      }
      this.pump();
    });
    this.proc.on('exit', () => { this.dead = true; this.pump(); });
    this.proc.stdin.on('error', () => {});
  }
  send(line) { if (!this.dead) this.proc.stdin.write(line + '\n'); }
  pump() {
    const w = this.waiter;
    if (!w) return;
    while (this.lines.length) {
      const line = this.lines.shift();
      if (w.pred(line)) { this.waiter = null; clearTimeout(w.timer); w.resolve(line); return; }
    }
    if (this.dead) { this.waiter = null; clearTimeout(w.timer); w.resolve(null); }
  }
  wait(pred, ms) {
    return new Promise(resolve => {
      this.waiter = { pred, resolve, timer: setTimeout(() => { this.waiter = null; resolve(null); }, ms) };
      this.pump();
    });
  }
  async start(init) {
    this.send('xboard');
    this.send('protover 2');
    // Engines of protocol 1 send no features; give them a moment.
    let ping = false;
    await this.wait(l => { if (/feature.*ping=1/.test(l)) ping = true; return /feature.*done=1/.test(l); }, 2000);
    for (const c of init) this.send(c);
    if (ping) {
      this.send('ping 1');
      await this.wait(l => l.trim() === 'pong 1', 60000);
    }
  }
  quit() { this.send('quit'); setTimeout(() => { try { this.proc.kill('SIGKILL'); } catch {} }, 500); }
}

const MOVE = /^(?:move\s+(\S+)|\d+\.\s*\.\.\.\s*(\S+))$/;
const END = /^(resign|tellics resign|1-0|0-1|1\/2-1\/2)/;

function levelLine(o) {
  const seconds = Math.floor(o.baseMs / 1000);
  return `level ${o.controlMoves} ${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')} ${o.incMs / 1000}`;
}

// One game; returns the engine's moves as {number, used, clock} in ms.
async function playGame(o, opening, engineWhite) {
  const engine = new Engine(o.engine);
  const opponent = new Engine(o.opponent);
  await engine.start(o.init ? o.init.split(';') : []);
  await opponent.start([]);
  const players = engineWhite ? [engine, opponent] : [opponent, engine];
  for (const p of players) {
    for (const c of ['new', 'random', 'computer', 'easy', 'post', 'force', levelLine(o)]) p.send(c);
    for (const m of opening) p.send(m);
  }
  const clock = [o.baseMs, o.baseMs];
  const started = [false, false];
  const pending = [null, null];
  const moves = [];
  let side = opening.length % 2;
  let ply = opening.length;
  let end = 'move limit';
  while (ply < 2 * o.moves) {
    const p = players[side];
    p.send(`time ${Math.max(0, Math.floor(clock[side] / 10))}`);
    p.send(`otim ${Math.max(0, Math.floor(clock[1 - side] / 10))}`);
    if (pending[side]) { p.send(pending[side]); pending[side] = null; }
    if (!started[side]) { p.send('go'); started[side] = true; }
    const t0 = process.hrtime.bigint();
    const line = await p.wait(l => MOVE.test(l.trim()) || END.test(l.trim()), clock[side] + 5000);
    const used = Number(process.hrtime.bigint() - t0) / 1e6;
    if (line === null) { end = p.dead ? 'an engine exited' : 'an engine did not move'; break; }
    const text = line.trim();
    const m = text.match(MOVE);
    if (!m) { end = text; break; }
    clock[side] -= used;
    const lost = clock[side] < 0;
    clock[side] = Math.max(clock[side], 0) + o.incMs;
    const number = Math.floor(ply / 2) + 1;
    if (o.controlMoves && number % o.controlMoves === 0) clock[side] += o.baseMs;
    if (p === engine) moves.push({ number, used, clock: clock[side], lost });
    if (lost) { end = p === engine ? 'engine lost on time' : 'opponent lost on time'; break; }
    pending[1 - side] = m[1] || m[2];
    side = 1 - side;
    ply++;
  }
  engine.send('result * {end of measurement}');
  opponent.send('result * {end of measurement}');
  engine.quit();
  opponent.quit();
  return { moves, end };
}

const seconds = ms => (ms / 1000).toFixed(2);

async function main() {
  const o = parseArgs(process.argv.slice(2));
  console.log(`clock use at ${o.tc}: ${o.engine} (${o.init}) against ${o.opponent}`);
  const header = ['game', 'colour', 'moves', ...marks.map(n => `left@${n}`),
                  'used/move 1-10', '11-20', '21-40', '41-60', 'end'];
  const rows = [];
  for (let g = 0; g < o.games; g++) {
    const opening = openings[Math.floor(g / 2) % openings.length].split(' ');
    const white = g % 2 === 0;
    const { moves, end } = await playGame(o, opening, white);
    if (o.each) {
      console.log(`game ${g + 1} (${white ? 'White' : 'Black'}), ${end}`);
      console.log('  move   used s  clock s');
      for (const mv of moves) console.log(`  ${String(mv.number).padStart(4)}  ${seconds(mv.used).padStart(7)}  ${seconds(mv.clock).padStart(7)}`);
    }
    const at = n => { const mv = moves.filter(x => x.number <= n).pop(); return mv && moves[moves.length - 1].number >= n ? seconds(mv.clock) : '-'; };
    const mean = (a, b) => {
      const r = moves.filter(x => x.number >= a && x.number <= b);
      return r.length ? seconds(r.reduce((t, x) => t + x.used, 0) / r.length) : '-';
    };
    rows.push([g + 1, white ? 'White' : 'Black', moves.length ? moves[moves.length - 1].number : 0,
               ...marks.map(at), mean(1, 10), mean(11, 20), mean(21, 40), mean(41, 60), end]);
  }
  const widths = header.map((h, i) => Math.max(String(h).length, ...rows.map(r => String(r[i]).length)));
  const show = r => r.map((c, i) => String(c).padStart(widths[i])).join('  ');
  console.log(show(header));
  for (const r of rows) console.log(show(r));
}
main().catch(err => { console.error(err.stack || String(err)); process.exit(2); });
