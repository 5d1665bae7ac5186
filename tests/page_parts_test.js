"use strict";
// The page's parts that need no search, under Node, each by a table of cases: the address
// codec (address.js), the table of keys (keys.js) and the handout's layout
// (handout-layout.js).
//
// usage: node page_parts_test.js

const path = require("path");
const page = path.resolve(__dirname, "..", "tools", "graph_paths_draw", "page");
const Address = require(path.join(page, "address.js"));
const Keys = require(path.join(page, "keys.js"));
const Layout = require(path.join(page, "handout-layout.js"));
const model = require(path.join(page, "model.js"));
const WhatIf = require(path.join(page, "whatif.js"));

const failures = [];
let cases = 0;
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
function check(name, got, expected) {
  cases++;
  if (!same(got, expected)) {
    failures.push(`${name}: ${JSON.stringify(got)}, expected ${JSON.stringify(expected)}`);
  }
}

// 1. The address: what parse reads of each field (those not named hold their defaults), and
// the address print writes back, the page's order, every default left out.
const DEFAULTS = { root: null, pairs: null, step: null, speed: null, detail: false,
                   practice: false, ask: null, layers: false, exercise: null };
const ADDRESSES = [
  ["", {}, "#"],
  ["#step=4&speed=0.5", { step: { k: 4 }, speed: 0.5 }, "#step=4&speed=0.5"],
  ["#practice=1&detail=1&step=2.1", { step: { k: 2, j: 1 }, detail: true, practice: true },
   "#step=2.1&detail=1&practice=1"],
  ["#step=x&speed=fast&detail=0", {}, "#"],
  ["#step=&speed=", {}, "#"],
  ["#root=3&pairs=0-2,5,1.4&step=0",
   { root: "3", pairs: [{ text: "0-2", first: 0, end: 2 }, { text: "5", first: 5, end: 5 },
                        { text: "1.4", a: 1, b: 4, at: "1", bt: "4" }], step: { k: 0 } },
   "#root=3&pairs=0-2,5,1.4&step=0"],
  ["#pairs=", { pairs: [] }, "#pairs="],
  ["#pairs=1 2,x", { pairs: [{ text: "1 2" }, { text: "x" }] }, null],
  ["#root=-1", { root: "-1" }, "#root=-1"],
  ["#ask=queue,arrays&practice=1&step=3", { ask: ["queue", "arrays"], practice: true,
                                            step: { k: 3 } },
   "#step=3&practice=1&ask=queue,arrays"],
  ["#layers=1&exercise=007&step=2", { layers: true, exercise: "007", step: { k: 2 } },
   "#step=2&layers=1&exercise=007"],
  ["#layers=0&exercise=", { exercise: "" }, "#exercise="],
];
for (const [hash, fields, printed] of ADDRESSES) {
  const parsed = Address.parse(hash);
  check(`parse ${hash}`, parsed, { ...DEFAULTS, ...fields });
  if (printed !== null) check(`print ${hash}`, Address.print(parsed), printed);
}
check("stepOf", [{ k: 0, j: -1 }, { k: 0, j: 0 }, { k: 3, j: -1 }, { k: 3, j: 0 }, { k: 3, j: 2 }]
  .map((view) => Address.print({ step: Address.stepOf(view) })),
      ["#step=0", "#step=0", "#step=3", "#step=3.0", "#step=3.2"]);
// go() replaces the address only when it changes, adding no entry to the history.
{
  const replaced = [];
  global.location = { hash: "#step=1" };
  global.history = {
    replaceState: (state, title, hash) => { replaced.push(hash); location.hash = hash; },
  };
  Address.go("#step=1");
  Address.go("#step=2");
  Address.go("#step=2");
  check("go", [replaced, Address.here()], [["#step=2"], "#step=2"]);
}

// 2. The keys: what a key does where it is pressed. null: the browser's, or the control's.
const msg = (type, more = {}) => ({ message: { type, ...more } });
const KEYS = [
  ["ArrowRight", {}, msg("forward")], ["ArrowLeft", {}, msg("back")], ["Home", {}, msg("first")],
  ["End", {}, msg("last")], [" ", {}, msg("play")], ["Escape", {}, msg("vertex", { v: null })],
  ["+", {}, { zoom: "in" }], ["=", {}, { zoom: "in" }], ["-", {}, { zoom: "out" }],
  ["0", {}, { zoom: "fit" }], ["+", { shift: true }, { zoom: "in" }],
  ["ArrowRight", { shift: true }, null], ["ArrowRight", { modified: true }, null],
  ["x", {}, null], ["Enter", {}, null], ["Enter", { asking: true }, msg("check")],
  ["Enter", { place: "answer" }, msg("check")], ["ArrowLeft", { place: "answer" }, null],
  [" ", { place: "answer" }, null], ["ArrowRight", { place: "text" }, null],
  ["Enter", { place: "text" }, null],
  ["Enter", { asking: true, place: "button" }, null], [" ", { place: "button" }, null],
  ["ArrowRight", { place: "button" }, msg("forward")],
  ["ArrowRight", { place: "slider" }, null], ["PageUp", { place: "slider" }, null],
  ["Escape", { place: "slider" }, msg("vertex", { v: null })],
  ["ArrowDown", { place: "scroller" }, null], ["Home", { place: "scroller" }, null],
  ["End", { place: "scroller" }, null], ["+", { place: "scroller" }, { zoom: "in" }],
  ["Escape", { shift: true }, null],
  [" ", { place: "speed" }, null], ["Enter", { place: "speed", asking: true }, msg("check")],
  ["Enter", { place: "find" }, { find: true }], ["Enter", { place: "find", shift: true }, null],
  ["ArrowRight", { place: "find" }, null], ["0", { place: "find" }, null],
  ["Enter", { place: "vertex" }, { vertex: true }], [" ", { place: "vertex" }, { vertex: true }],
  ["ArrowDown", { place: "vertex" }, msg("focusBy", { by: 1 })],
  ["ArrowUp", { place: "vertex" }, msg("focusBy", { by: -1 })],
  ["ArrowUp", { place: "page" }, null], ["ArrowRight", { place: "vertex" }, msg("forward")],
];
for (const [key, where, expected] of KEYS) {
  check(`key ${JSON.stringify(key)} ${JSON.stringify(where)}`, Keys.action(key, where), expected);
}
// update.js's key messages are the same table's.
for (const key of ["ArrowLeft", "ArrowRight", "Home", "End", " ", "Escape", "Enter"]) {
  check(`message ${JSON.stringify(key)}`, Keys.message(key), Keys.STEPS[key]);
}

// 3. The handout's layout: for a search of n vertices and steps 0 to last, whose drawing has
// the box given, with a legend of 14 looks: the pages drawn (their steps' counts), the panels
// a row, and whether the arrays go on a page of their own; a graph beyond the bound a table.
const LAYOUTS = [
  // n, last, box, pages' panels, columns, arrays on their own page
  [6, 6, [300, 200], [4, 3], 2, false],
  [6, 3, [300, 200], [4], 2, true], // one page, the legend above its panels: no room left
  [12, 12, [500, 400], [1, 2, 2, 2, 2, 2, 2], 1, true],
  [3, 1, [120, 120], [2], 4, false],
  [100, 100, [1500, 1500], Array(48).fill(1), 1, true],
];
for (const [n, last, [width, height], pages, columns, own] of LAYOUTS) {
  const plan = Layout.plan({ n, last }, { width, height }, 14);
  check(`handout ${n} ${last} ${width}x${height}`,
        [plan.table, plan.pages.map((p) => p.length), plan.sizes.columns, plan.arraysOwnPage],
        [false, pages, columns, own]);
  // Every step is drawn once, in order, or left out and said so.
  const drawn = plan.pages.flat();
  check(`handout ${n} ${last}: steps`, [drawn[0], drawn[drawn.length - 1],
                                        drawn.every((k, i) => i === 0 || k > drawn[i - 1]),
                                        plan.leftOut === null ? drawn.length : plan.leftOut.total],
        [0, last, true, last + 1]);
}
// A drawing whose vertices stand apart prints smaller than one whose discs touch, as small
// as ids of 8 pt allow, its discs grown to hold them and still apart: several panels a page
// for the 41 vertices of a star, whose drawing is about 600 units wide.
const PT = 96 / 72;
for (const [box, radius, spacing] of [[[600, 600], 14, 48], [[600, 600], 14, 28],
                                      [[900, 500], 17.4, 55], [[300, 300], 21.9, 64]]) {
  const plan = Layout.plan({ n: 41, last: 41 }, { width: box[0], height: box[1] }, 14,
                           { radius, spacing });
  const { label, distance, scale } = plan.sizes;
  const name = `handout ${box} r=${radius} apart ${spacing}`;
  check(`${name}: ids of 8 pt, labels of 7`, [label * scale >= 8 * PT, distance * scale >= 7 * PT],
        [true, true]);
  check(`${name}: discs hold their ids and stand apart`,
        [plan.sizes.radius >= radius * label / 14 - 1e-9, 2 * plan.sizes.radius <= spacing ||
         scale >= 0.8], [true, true]);
  if (spacing >= 48) check(`${name}: several a page`, plan.perPage >= 2, true);
}
// Beyond the bound: the tree as an outline, every reached vertex once, under the one it was
// reached from, at its distance; the table of every step; 3,000 vertices in a few tens of
// pages.
const words = { shown: 10 };
const tree = (n, seed) => {
  let x = seed;
  const random = (m) => { x = (x * 1103515245 + 12345) % 2147483648; return x % m; };
  const pairs = [];
  for (let v = 1; v < n; v++) pairs.push([v, random(v)]);
  for (let i = 0; i < n / 4; i++) pairs.push([random(n), random(n)]);
  return model.makeSearch(WhatIf.search(n, pairs, 0), words);
};
for (const search of [tree(151, 7), tree(3000, 3)]) {
  const plan = Layout.plan(search, { width: 3000, height: 3000 }, 14, { radius: 22, spacing: 64 });
  const lines = plan.tree.flat(2);
  const steps = plan.steps.flat(2);
  const above = [];
  const wrong = lines.filter(({ v, depth }) => {
    above[depth] = v;
    return depth !== search.distance[v] || (depth > 0 && above[depth - 1] !== search.parent[v]);
  });
  check(`large handout of ${search.n}: the outline`, [plan.table, lines.length, wrong.length,
                                                      new Set(lines.map((l) => l.v)).size],
        [true, search.order.length, 0, search.order.length]);
  check(`large handout of ${search.n}: the steps`, steps, [...Array(search.last + 1).keys()]);
  if (search.n === 3000) {
    check("3,000 vertices in a few tens of pages", plan.tree.length + plan.steps.length <= 40,
          true);
  }
}
check("left out", Layout.plan({ n: 100, last: 99 }, { width: 300, height: 200 }, 14).leftOut,
      { shown: 48, total: 100, ranges: "1, 3, 5, 7, 9-10, 12, 14, 16, 18, 20, 22, 24, 26, 28, " +
        "30-31, 33, 35, 37, 39, 41, 43, 45, 47, 49-50, 52, 54, 56, 58, 60, 62, 64, 66, 68-69, " +
        "71, 73, 75, 77, 79, 81, 83, 85, 87, 89-90, 92, 94, 96, 98" });

for (const failure of failures) process.stdout.write(`FAIL ${failure}\n`);
process.stdout.write(`${cases} cases, ${failures.length} failed\n`);
process.exit(failures.length ? 1 : 0);
