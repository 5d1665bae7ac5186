"use strict";
// The page's what-if reader and search against graph-paths itself.
//
// Every input is given to the program and to readInput: the lines the program prints to
// refuse something (its retry text, the graph's refusals, a refused root, a bad count, input
// ended) must be readInput's notes, in order; readInput stops exactly where the program stops
// (status 1) and otherwise gives the root it searches from; and search() on what readInput
// read gives the program's last listing, its dequeue order, the lists its trace shows and its
// dump. The inputs: the table whatif/cases.tsv (which also says what the reader must read),
// the transcripts' and the examples' inputs, randomized texts full of junk, and one text cut
// at every character. Then randomized sessions with randomized edits (the root changed, pairs
// added, removed, moved, turned round): the text reproduce() writes must make the program run
// the what-if's search, refusing nothing, and graph-paths-draw --steps must show it; the
// address encode() writes must decode to the same what-if. The same sessions go through the
// page's core as the page runs it: the drawer's --html data for the session, the student's
// edits as the core's messages (a text with bad pairs among the good ones, another root
// chosen, Search), #what-if-notes against the program's refusals on that text, and every
// caption of the what-if's search against graph-paths-draw --steps on the #reproduce text,
// line for line; the edges it marks added and removed and whether it says the pairs moved; the
// what-if's address must open the same search, and one without it the session's. Last, a
// table of addresses that decode() must refuse or take.
//
// usage: node whatif_test.js PROGRAM DRAWER [--seed S] [--texts N] [--edits N]

const { spawnSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const WhatIf = require("../tools/graph_paths_draw/page/whatif.js");
const model = require("../tools/graph_paths_draw/page/model.js");
const core = require("../tools/graph_paths_draw/page/update.js");
const Address = require("../tools/graph_paths_draw/page/address.js");

const [program, drawer] = process.argv.slice(2, 4);
// Every timeout is a guard against a hang, scaled for a slow or busy builder by the factor the
// Python tests use, which support/hang.py works out (in thousandths).
const hangScale = (() => {
  const said = spawnSync("python3", ["-B", path.join(__dirname, "support", "hang.py"),
    "--thousandths"], { encoding: "utf8" });
  if (said.status !== 0) throw new Error(`support/hang.py: ${said.stderr || said.error}`);
  return Number(said.stdout) / 1000;
})();
const bound = (milliseconds) => Math.ceil(milliseconds * hangScale);
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at < 0 ? fallback : Number(process.argv[at + 1]);
};
const seed = option("--seed", 29);
const textCount = option("--texts", 400);
const editCount = option("--edits", 60);
if (!program || !drawer) {
  process.stderr.write("usage: node whatif_test.js PROGRAM DRAWER [--seed S] [--texts N] " +
                       "[--edits N]\n");
  process.exit(2);
}
const source = path.resolve(__dirname, "..");
// The page's words (drawings.WORDS), as the drawer hands them to the page.
const WORDS = pageData("2\n0 1\n-1 -1\n0\n").words;

const failures = [];
let cases = 0;
// Runs one case; a thrown error or a list of problems is a failure, reported with the input.
function check(name, input, body) {
  cases++;
  let problems;
  try {
    problems = body();
  } catch (error) {
    problems = [String(error.stack || error)];
  }
  if (problems.length > 0) failures.push({ name, input, problems });
}
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
const differs = (what, got, expected) =>
  same(got, expected) ? [] : [`${what}: ${JSON.stringify(got)}, the program: ` +
                              `${JSON.stringify(expected)}`];

// The program on an input; the text is given to it as UTF-8.
function run(input) {
  const done = spawnSync(program, [],
    { input: Buffer.from(input, "utf8"), timeout: bound(30000) });
  if (done.error) throw done.error;
  return { status: done.status, output: done.stdout.toString("latin1") };
}

// What the program printed to refuse something before its search (or its end), in order.
const REFUSAL = new RegExp([
  "That's not an integer - please try again: ",
  "(?:AddEdge: edge |addAdj|DepthFirstPaths constructor: |The number of nodes must be |" +
  "Input ended before )[^\\n]*",
].join("|"), "g");
const QUERY_PROMPT = "\nWhich vertex would you like to test against ";
function refusals(output) {
  const end = output.indexOf(QUERY_PROMPT);
  return (end < 0 ? output : output.slice(0, end)).match(REFUSAL) || [];
}

// The search the program ran, from its own output: its root, its last listing before it, the
// lists its trace shows for each dequeued vertex, the dequeue order and the dump; null when it
// ran none.
const DUMP = "The fromVertex[ ] array data member of the Path instance contains: \n";
const BUILDING = "Building Path Object to study vertex # ";
const LISTING = "\nAdjacencies: All Vertices and their respective adj lists:\n";
const ids = (text) => text.split(", ").filter((id) => id !== "").map(Number);
function whatTheProgramDid(output) {
  const dump = output.lastIndexOf(DUMP);
  if (dump < 0) return null;
  const parent = ids(output.slice(dump + DUMP.length).split("\n")[0]);
  const n = parent.length;
  const building = output.lastIndexOf(BUILDING, dump);
  const root = Number(output.slice(building + BUILDING.length).split("\n")[0]);
  const trace = output.slice(building, dump);
  const order = [...trace.matchAll(/^Dequeue {2}(\d+)$/gm)].map((m) => Number(m[1]));
  const traced = [...trace.matchAll(/^getAdjVertices\(\) find vertices adjacent to (\d+): (.*)$/gm)]
    .map((m) => [Number(m[1]), ids(m[2])]);
  let lists = Array.from({ length: n }, () => []);
  const listing = output.lastIndexOf(LISTING, building);
  if (listing >= 0) {
    lists = output.slice(listing + LISTING.length).split("\n", n)
      .map((line, v) => (line.startsWith(`${v}: `) ? ids(line.slice(`${v}: `.length)) : null));
  }
  return { n, root, lists, order, parent, traced };
}

// The model against the program's own search.
function compareSearch(model, did) {
  if (did === null) return ["the program ran no search"];
  const problems = [
    ...differs("n", model.n, did.n), ...differs("root", model.root, did.root),
    ...differs("lists", model.lists, did.lists), ...differs("order", model.order, did.order),
    ...differs("parent", model.parent, did.parent),
  ];
  problems.push(...differs("traced lists", model.order.map((v) => [v, model.lists[v]]),
                           did.traced));
  return problems;
}

// readInput against the program on one input; expected, when given, is what the table says
// the reader reads.
function compareReading(input, expected) {
  const read = WhatIf.readInput(input, WORDS);
  const { status, output } = run(input);
  const problems = differs("notes", read.notes, refusals(output));
  if (read.stop === null) {
    if (status !== 0) problems.push(`a search, but the program ended with status ${status}`);
    problems.push(...compareSearch(WhatIf.search(read.n, read.pairs, read.root),
                                   whatTheProgramDid(output)));
  } else {
    if (status !== 1) problems.push(`stop ${read.stop.reason}, but the program's status ${status}`);
    if (output.includes(DUMP)) problems.push(`stop ${read.stop.reason}, but the program searched`);
    if (read.stop.reason !== "root" && read.notes[read.notes.length - 1] !== read.stop.text) {
      problems.push(`stop ${JSON.stringify(read.stop)} is not the program's last line`);
    }
  }
  if (expected !== undefined) {
    const got = [`pairs=${read.pairs.map((p) => p.join(".")).join(",")}`,
                 read.stop === null ? `root=${read.root}` : `stop=${read.stop.reason}`];
    if (!expected.startsWith("pairs=")) got.shift();
    if (got.join(" ") !== expected) problems.push(`read ${got.join(" ")}, the table: ${expected}`);
  }
  return problems;
}

const unescape = (text) => text.replace(/\\(x[0-9a-fA-F]{2}|u[0-9a-fA-F]{4}|.)/g, (whole, c) => {
  if (c.length > 1) return String.fromCharCode(parseInt(c.slice(1), 16));
  return { n: "\n", r: "\r", t: "\t", v: "\v", f: "\f", 0: "\0", "\\": "\\" }[c];
});

// A seeded generator, so that a failure can be run again.
function generator(start) {
  let s = start >>> 0;
  const next = () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const below = (k) => Math.floor(next() * k);
  const pick = (items) => items[below(items.length)];
  return { next, below, pick };
}

// 1. The table.
const table = fs.readFileSync(path.join(__dirname, "whatif", "cases.tsv"), "utf8");
for (const row of table.split("\n")) {
  if (row === "" || row.startsWith("#")) continue;
  const [name, input, expected] = row.split("\t");
  const text = unescape(input);
  check(`table ${name}`, text, () => compareReading(text, expected));
}

// 2. The inputs of the transcripts (but the one that needs an address-space limit) and of the
// shipped examples.
const transcripts = path.join(source, "tests", "transcripts");
for (const row of fs.readFileSync(path.join(transcripts, "cases.tsv"), "utf8").split("\n")) {
  const [name, , limit, stdin] = row.split("\t");
  if (row.startsWith("#") || limit !== "-" || !stdin) continue;
  let file;
  if (stdin === "NAME.in") file = path.join(transcripts, `${name}.in`);
  else if (stdin.startsWith("examples/")) file = path.join(source, stdin);
  else continue;
  const text = fs.readFileSync(file, "latin1");
  check(`transcript ${name}`, text, () => compareReading(text));
}

// 3. Randomized texts: counts, ids in and out of range, negative values, junk of every kind,
// white space of every kind, cut short anywhere.
const random = generator(seed);
const JUNK = ["x", "abc", "3x", "1.5", "-", "+", "+4", "--2", "0x1", "99999999999",
              "2147483648", "-2147483649", "\u00e9", "\0", "#", "-0", "+0"];
const SPACES = [" ", " ", " ", "  ", "\t", "\n", "\n", "\r\n", "\n\n", "\v", "\f"];
function randomText() {
  const n = random.pick([0, 1, 2, 3, 3, 4, 5, 5, 6, 8]);
  const tokens = [];
  const id = () => {
    const roll = random.next();
    if (roll < 0.7) return String(random.below(Math.max(n, 1)));
    if (roll < 0.8) return String(n + random.below(3));
    if (roll < 0.9) return random.pick(JUNK);
    return random.pick(["-1", "-3", "-2147483648"]);
  };
  tokens.push(random.next() < 0.9 ? String(n) : random.pick(["-1", "x", "+3", "99999999999",
                                                             `${n}x`]));
  for (let i = random.below(16); i > 0; i--) tokens.push(id());
  if (random.next() < 0.85) tokens.push("-1", random.pick(["-1", "0", "x"]));
  for (let i = random.below(3) + 1; i > 0; i--) tokens.push(id());
  let text = tokens.map((t) => t + random.pick(SPACES)).join("");
  if (random.next() < 0.3) text = text.slice(0, random.below(text.length + 1));
  return text;
}
for (let i = 0; i < textCount; i++) {
  const text = randomText();
  check(`random text ${i}`, text, () => compareReading(text));
}

// 4. End of input at every point of one text that goes through every kind of refusal.
const full = "4\n0 1 x 5\n1 2 1 2\n3 3\n2 -1x\n9\nroot\n2\n";
for (let end = 0; end <= full.length; end++) {
  const text = full.slice(0, end);
  check(`cut at ${end}`, text, () => compareReading(text));
}

// 5. Randomized sessions and randomized edits, reproduced and drawn.
const STEP =
  /^step (\d+): dequeue (\d+) \(distance (\d+)\), reaches (.*); (queue: (.*)|queue empty)$/;
// The --steps lines against the model: each step takes out the next vertex of the dequeue
// order at its distance, reaches the vertices it is the parent of, and leaves the rest of the
// queue; then the vertices never reached.
function compareSteps(model, steps) {
  const { root, order, parent } = model;
  const lines = steps.replace(/\n$/, "").split("\n");
  const problems = [];
  const distance = new Map([[root, 0]]);
  for (const v of order.slice(1)) distance.set(v, distance.get(parent[v]) + 1);
  if (lines[0] !== `step 0: enqueue ${root}; queue: ${root}`) problems.push(`line 0: ${lines[0]}`);
  let queued = 1;
  order.forEach((v, k) => {
    const reached = order.filter((w) => w !== root && parent[w] === v);
    queued += reached.length;
    const queue = order.slice(k + 1, queued);
    const expected = [k + 1, v, distance.get(v),
                      reached.length ? reached.join(", ") : "nothing new", queue.join(", ")];
    const match = STEP.exec(lines[k + 1] || "");
    const got = match && [Number(match[1]), Number(match[2]), Number(match[3]), match[4],
                          match[6] || ""];
    if (!same(got, expected)) problems.push(`step ${k + 1}: ${lines[k + 1]}`);
  });
  const unreached = [...Array(model.n).keys()].filter((v) => !distance.has(v));
  const closing = unreached.length ? [`not reached: ${unreached.join(", ")}`] : [];
  problems.push(...differs("after the steps", lines.slice(order.length + 1), closing));
  return problems;
}

function randomSession() {
  const n = 1 + random.below(14);
  const possible = [];
  for (let a = 0; a < n; a++) for (let b = a + 1; b < n; b++) possible.push([a, b]);
  const pairs = [];
  for (const pair of possible) {
    if (random.next() < 2.2 / n) pairs.push(random.next() < 0.5 ? pair : [pair[1], pair[0]]);
  }
  for (let i = pairs.length - 1; i > 0; i--) {
    const j = random.below(i + 1);
    [pairs[i], pairs[j]] = [pairs[j], pairs[i]];
  }
  return { n, pairs, root: random.below(n), possible };
}
function randomEdits(session) {
  const { n, possible } = session;
  const whatIf = { n, pairs: session.pairs.map((p) => [...p]), root: session.root };
  for (let count = 1 + random.below(3); count > 0; count--) {
    const kind = random.pick(["root", "add", "remove", "move", "turn"]);
    const { pairs } = whatIf;
    const has = (a, b) => pairs.some(([x, y]) => (x === a && y === b) || (x === b && y === a));
    const free = possible.filter(([a, b]) => !has(a, b));
    if (kind === "root") {
      whatIf.root = random.below(n);
    } else if (kind === "add" && free.length) {
      pairs.splice(random.below(pairs.length + 1), 0, random.pick(free));
    } else if (kind === "remove" && pairs.length) {
      pairs.splice(random.below(pairs.length), 1);
    } else if (kind === "move" && pairs.length > 1) {
      const [pair] = pairs.splice(random.below(pairs.length), 1);
      pairs.splice(random.below(pairs.length + 1), 0, pair);
    } else if (kind === "turn" && pairs.length) {
      pairs[random.below(pairs.length)].reverse();
    }
  }
  return whatIf;
}
// The page's data for the session that the text makes the program run, as the drawer writes
// it into --html.
function pageData(text) {
  const drawn = spawnSync(drawer, ["--html"], { input: run(text).output, timeout: bound(60000) });
  if (drawn.status !== 0) throw new Error(`--html: status ${drawn.status} ${drawn.stderr}`);
  const data = /<script type="application\/json" id="search-data">(.*?)<\/script>/s
    .exec(drawn.stdout.toString());
  return JSON.parse(data[1]);
}
// The page's captions of every step of a search, and its closing line, as --steps writes them.
function captions(search) {
  const lines = [];
  for (let k = 0; k <= search.last; k++) lines.push(search.caption(search.stepView(k)));
  const closing = search.notReached(search.stepView(search.last));
  return closing ? [...lines, closing] : lines;
}
// A text with the what-if's pairs and the session's root, and bad pairs among them: each
// refused by the program and left out by the page.
function editedText(session, whatIf) {
  const { n } = whatIf;
  const lines = whatIf.pairs.map(([a, b]) => `${a} ${b}`);
  for (let bad = random.below(4); bad > 0; bad--) {
    const kind = random.pick(["range", "loop", "repeat", "junk"]);
    const v = random.below(n);
    if (kind === "repeat") { // after the pair it repeats, turned round or not
      if (whatIf.pairs.length === 0) continue;
      const [a, b] = random.pick(whatIf.pairs);
      lines.push(random.next() < 0.5 ? `${a} ${b}` : `${b} ${a}`);
      continue;
    }
    const line = { range: `${v} ${n + random.below(3)}`, loop: `${v} ${v}`,
                   junk: random.pick(["x", "abc 0", "?"]) }[kind];
    lines.splice(random.below(lines.length + 1), 0, line);
  }
  return `${n}\n${lines.join("\n")}${lines.length ? "\n" : ""}-1 -1\n${session.root}\n`;
}
function throughTheCore(session, whatIf) {
  const { n, root } = whatIf;
  const data = pageData(WhatIf.reproduce(session.n, session.pairs, session.root, WORDS));
  const problems = [];
  const rebuilt = WhatIf.search(n, data.whatIf.pairs, session.root);
  problems.push(...differs("the lists of the page's pairs", rebuilt.lists, data.search.lists));
  let state = core.initial(model.makeSearch(data.search, data.words), "", data.whatIf.pairs);
  const text = editedText(session, whatIf);
  state = core.update(state, { type: "what-if-edit", text });
  if (root !== session.root) state = core.update(state, { type: "what-if-root", root });
  state = core.update(state, { type: "what-if-run" });
  const w = state.whatIf;
  const asked = refusals(run(w.text).output);
  const mine = WhatIf.encode({ n, pairs: data.whatIf.pairs, root: session.root }, whatIf);
  if (WhatIf.own(mine)) {
    problems.push(...differs("#what-if-notes", w.notes, [...asked, WORDS.whatif_same_search]));
    if (w.shown !== null || state.search !== w.session.search) problems.push("not the session's");
    return problems;
  }
  problems.push(...differs("#what-if-notes", w.notes, asked));
  if (w.shown === null) return [...problems, "no what-if shown"];
  const { status, output } = run(w.reproduce);
  if (status !== 0 || refusals(output).length) problems.push("the #reproduce text is refused");
  const drawn = spawnSync(drawer, ["--steps"], { input: output, timeout: bound(60000) });
  problems.push(...differs("captions", captions(state.search),
                           drawn.stdout.toString().replace(/\n$/, "").split("\n")));
  const opened = core.initial(model.makeSearch(data.search, data.words),
                              core.address(state), data.whatIf.pairs);
  problems.push(...differs("the address's search", [opened.search.order, opened.search.lists],
                           [state.search.order, state.search.lists]));
  // The edges it marks added and removed, and whether the pairs both have come in another
  // order; an address without a what-if goes back to the session's search.
  const edge = ([a, b]) => `${Math.min(a, b)}-${Math.max(a, b)}`;
  const before = data.whatIf.pairs.map(edge);
  const after = whatIf.pairs.map(edge);
  const common = (list, other) => list.filter((e) => other.includes(e)).join();
  problems.push(...differs("the marks", [[...w.shown.added].sort(), [...w.shown.removed].sort(),
                                         w.shown.moved],
                           [after.filter((e) => !before.includes(e)).sort(),
                            before.filter((e) => !after.includes(e)).sort(),
                            common(after, before) !== common(before, after)]));
  const home = core.update(state, { type: "address", hash: "#step=0&speed=1" });
  if (home.search !== w.session.search) problems.push("#step=0 keeps the what-if");
  return problems;
}

for (let i = 0; i < editCount; i++) {
  const session = randomSession();
  const whatIf = randomEdits(session);
  const { n, pairs, root } = whatIf;
  let text = "";
  check(`edit ${i}`, JSON.stringify({ session, whatIf }), () => {
    text = WhatIf.reproduce(n, pairs, root, WORDS);
    const problems = differs("read back", WhatIf.readInput(text, WORDS),
                             { n, pairs, root, notes: [], stop: null });
    const { status, output } = run(text);
    if (status !== 0) problems.push(`the program ended with status ${status}`);
    problems.push(...differs("refusals", refusals(output), []));
    const model = WhatIf.search(n, pairs, root);
    problems.push(...compareSearch(model, whatTheProgramDid(output)));
    const drawn = spawnSync(drawer, ["--steps"], { input: output, timeout: bound(60000) });
    if (drawn.status !== 0) problems.push(`--steps: status ${drawn.status} ${drawn.stderr}`);
    else problems.push(...compareSteps(model, drawn.stdout.toString()));
    const address = Address.print(WhatIf.encode(session, whatIf));
    const decoded = WhatIf.decode(Address.parse(address), session, WORDS);
    const expected = address === "#" ? null : { ok: true, root, pairs };
    problems.push(...differs(`address ${address}`, decoded, expected));
    return problems;
  });
  check(`core ${i}`, JSON.stringify({ session, whatIf }), () => throughTheCore(session, whatIf));
}

// 6. Addresses, for the session of examples/cycle.txt: 6 vertices, 6 pairs, root 0.
const cycle = { n: 6, pairs: [[0, 1], [1, 2], [2, 3], [3, 4], [4, 5], [0, 5]], root: 0 };
const refused = (why) => ({ ok: false, note: WORDS.whatif_address_refused.replace("{why}", why) });
const ADDRESSES = [
  ["#step=3&practice=1", null],
  ["", null],
  ["#root=3", { ok: true, root: 3, pairs: cycle.pairs }],
  ["#step=2&root=5&speed=1", { ok: true, root: 5, pairs: cycle.pairs }],
  ["#pairs=", { ok: true, root: 0, pairs: [] }],
  ["#root=2&pairs=5,0-3,1.4", { ok: true, root: 2,
                                pairs: [[0, 5], [0, 1], [1, 2], [2, 3], [3, 4], [1, 4]] }],
  ["#root=6", refused("root 6 is not one of its vertices 0 to 5")],
  ["#root=-1", refused("root -1 is not one of its vertices 0 to 5")],
  ["#root=", refused("root  is not one of its vertices 0 to 5")],
  ["#pairs=0-6", refused("the session has no pair number 6 (it has 6, counted from 0)")],
  ["#pairs=0.9", refused("vertex 9 is not one of its vertices 0 to 5")],
  ["#pairs=6.1", refused("vertex 6 is not one of its vertices 0 to 5")],
  ["#pairs=2.2", refused("2.2 joins a vertex to itself")],
  ["#pairs=0-2,1.0", refused("1.0 repeats the pair 1 0")],
  ["#pairs=0,0", refused("0 repeats the pair 0 1")],
  ["#pairs=3-1", refused("'3-1' is not a pair")],
  ["#pairs=0-1,,2", refused("'' is not a pair")],
  ["#pairs=1 2", refused("'1 2' is not a pair")],
];
for (const [address, expected] of ADDRESSES) {
  check(`address ${address}`, address, () => differs(
    "decoded", WhatIf.decode(Address.parse(address), cycle, WORDS), expected));
}
// encode writes nothing for the session's own search, and nothing for another vertex count.
check("encode", "", () => [
  ...differs("own search", Address.print(WhatIf.encode(cycle, { ...cycle })), "#"),
  ...differs("another count", WhatIf.encode(cycle, { ...cycle, n: 7 }), null),
  ...differs("reversed pair", Address.print(
    WhatIf.encode(cycle, { ...cycle, pairs: [[1, 0], ...cycle.pairs.slice(1)] })),
             "#pairs=1.0,1-5"),
]);
// reproduce refuses what the program would not take as it is.
check("reproduce refuses", "", () => [[6, [[0, 6]], 0], [6, [[2, 2]], 0], [6, [[0, 1], [1, 0]], 0],
                                      [6, [[0, -1]], 0], [6, [], 6], [0, [], 0]]
  .filter(([n, pairs, root]) => {
    try {
      WhatIf.reproduce(n, pairs, root, WORDS);
      return true;
    } catch (error) {
      return !(error instanceof RangeError);
    }
  }).map((args) => `reproduce(${JSON.stringify(args)}) did not refuse`));

for (const { name, input, problems } of failures) {
  process.stdout.write(`FAIL ${name}\n  input ${JSON.stringify(input)}\n`);
  for (const problem of problems) process.stdout.write(`  ${problem}\n`);
}
process.stdout.write(`${cases} cases, ${failures.length} failed (seed ${seed})\n`);
process.exit(failures.length ? 1 : 0);
