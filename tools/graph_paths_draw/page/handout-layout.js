"use strict";
// The handout's layout, without a DOM: which steps are drawn and on which page, the panels'
// size and scale, the type's size in points, and whether the graph is too large to draw at
// every step (then its steps are a table). handout.js prints what plan() returns.
//
// The handout draws one panel per step (at most PANELS: the first, the last and evenly spaced
// ones between), each the drawing in that step's looks with its queue and its line, then the
// arrays at the last step. The panels are as small as vertex ids of 8 pt and distance labels
// of 7 pt allow (on A4 and on Letter alike), the vertices' discs grown on paper to hold their
// ids where the drawing leaves room between them, and as many go on a page as fit. A graph of
// more than TABLE_BOUND vertices prints the search tree itself instead, as an outline (each
// vertex under the one it was reached from, with its distance), and a table of the steps,
// each in blocks side by side, so that a few thousand vertices take a few tens of pages.
const graphPathsHandoutLayout = (() => {
  const PANELS = 48;
  const TABLE_BOUND = 150;
  // The paper, in CSS pixels: the smaller of A4 and Letter in each direction, less the margins
  // of 12 mm, and less room for the heading and the legend on every page.
  const PAPER = { width: 703, height: 964 - 120, gap: 15, pad: 10, below: 62 };
  const PT = 96 / 72; // CSS pixels a point

  // The steps drawn, of a search of steps 0 to last.
  function shownSteps(last) {
    if (last + 1 <= PANELS) return [...Array(last + 1).keys()];
    const steps = new Set();
    for (let i = 0; i < PANELS; i++) steps.add(Math.round(i * last / (PANELS - 1)));
    return [...steps];
  }
  // Increasing values as runs: "1, 3-5".
  function ranges(values) {
    const out = [];
    for (const v of values) {
      const run = out[out.length - 1];
      if (run && run[1] === v - 1) run[1] = v;
      else out.push([v, v]);
    }
    return out.map(([a, b]) => (a === b ? `${a}` : `${a}-${b}`)).join(", ");
  }
  // The least scale of a drawing whose vertices have discs of radius, ids of 14 units, and
  // centres spacing apart at the least: ids of 8 pt at 0.8, or smaller where the discs can
  // grow to hold ids of 8 pt and still stand apart.
  const ID = 8.2 * PT; // an id's size on paper, in CSS pixels: a little over 8 pt
  function leastScale({ radius, spacing }) {
    if (!(radius > 0 && spacing > 0)) return 0.8;
    return Math.min(0.8, Math.max(0.3, ID * 2 * radius / (14 * 0.9 * spacing)));
  }
  // How the panels go on paper, for a drawing of box's width and height, its vertices as
  // geometry says ({ radius, spacing }), and room taken on the first page above them: the
  // columns a row and rows a page, the drawing's scale and a panel's height; in the drawing's
  // units, the labels' sizes that print at 8 and 7 pt and the discs' radius that holds them.
  function sizes(box, room, geometry = {}) {
    const { width, height, gap, pad, below } = PAPER;
    const least = leastScale(geometry);
    const columns = Math.max(1, Math.min(4, Math.floor((width + gap) /
                                                      (box.width * least + 2 * pad + gap))));
    const inner = (width - (columns - 1) * gap) / columns - 2 * pad;
    // As many rows as fit at the least scale, drawn as large as those rows leave room for;
    // the first page, which holds the legend too, as many of those as fit below it.
    const rowsIn = (room, tall) => Math.max(1, Math.floor((height - room + gap) / (tall + gap)));
    const rows = rowsIn(0, box.height * Math.min(least, inner / box.width) + below + 2 * pad);
    const scale = Math.min(inner / box.width, 1.1,
                           ((height + gap) / rows - gap - below - 2 * pad) / box.height);
    const tall = box.height * scale + below + 2 * pad;
    const label = Math.max(14, ID / scale);
    return { columns, rows, rowsFirst: rowsIn(room, tall), scale, tall, label,
             distance: Math.max(12, 7.2 * PT / scale),
             radius: geometry.radius ? geometry.radius * label / 14 : 0 };
  }

  // The search tree as an outline: every reached vertex, the root first, each followed by the
  // vertices it reached, in the order it reached them (a depth-first walk), with its depth,
  // which is its distance.
  function outline(search) {
    const { order, parent, root } = search;
    const children = new Map(order.map((v) => [v, []]));
    for (const v of order) if (v !== root) children.get(parent[v]).push(v);
    const lines = [];
    const stack = [[root, 0]];
    while (stack.length) {
      const [v, depth] = stack.pop();
      lines.push({ v, depth });
      const kids = children.get(v);
      for (let i = kids.length - 1; i >= 0; i--) stack.push([kids[i], depth + 1]);
    }
    return lines;
  }
  // A large graph's handout: blocks of LINES lines of the outline, TREE_BLOCKS a page, then
  // blocks of ROWS steps of the table, TABLE_BLOCKS a page; each item a vertex's line or a
  // step, as pages of blocks.
  // An outline's line is 8 pt at a line height of 1.2 (12.8 px), a table's row 8 pt at 1.1
  // with its border (12.8 px too), one line each in blocks wide enough for them: the blocks
  // fit the page's height with room for a heading.
  const LARGE = { lines: 56, treeBlocks: 5, rows: 56, tableBlocks: 2 };
  function paged(items, size, perPage) {
    const blocks = [];
    for (let i = 0; i < items.length; i += size) blocks.push(items.slice(i, i + size));
    const pages = [];
    for (let i = 0; i < blocks.length; i += perPage) pages.push(blocks.slice(i, i + perPage));
    return pages;
  }

  // The handout of a search (model.js's, or { n, last } and for a large one order, parent and
  // root) whose drawing is box ({ width, height }) with its vertices as geometry says
  // ({ radius, spacing }), with a legend of legendLines looks:
  //   { table: true, bound, tree, steps, columns }: a large graph's, tree the outline's pages
  //   of blocks of { v, depth }, steps the table's pages of blocks of steps, columns the
  //   blocks a page of each;
  //   { table: false, sizes, pages, perPage, firstPage, leftOut, arraysOwnPage }: pages, the
  //   steps drawn on each page; perPage, the panels a page holds, firstPage those of the
  //   first, under the legend; leftOut, null or { shown, total,
  //   ranges } of the steps left out; arraysOwnPage, whether the arrays go on a page of their
  //   own, when the last panels' page has no room left for them.
  function plan(search, box, legendLines, geometry = {}) {
    const { n, last } = search;
    if (n > TABLE_BOUND) {
      return { table: true, bound: TABLE_BOUND,
               tree: paged(outline(search), LARGE.lines, LARGE.treeBlocks),
               steps: paged([...Array(last + 1).keys()], LARGE.rows, LARGE.tableBlocks),
               columns: { tree: LARGE.treeBlocks, steps: LARGE.tableBlocks } };
    }
    // Above the first page's panels, the legend: a line for every two of its looks, about.
    const room = 24 * Math.ceil(legendLines / 2) + 12;
    const fit = sizes(box, room, geometry);
    const steps = shownSteps(last);
    const per = fit.columns * fit.rows;
    const first = fit.columns * fit.rowsFirst;
    const pages = [steps.slice(0, first)];
    for (let i = first; i < steps.length; i += per) pages.push(steps.slice(i, i + per));
    let leftOut = null;
    if (steps.length < last + 1) {
      const shown = new Set(steps);
      leftOut = { shown: steps.length, total: last + 1,
                  ranges: ranges([...Array(last + 1).keys()].filter((k) => !shown.has(k))) };
    }
    const rows = Math.ceil(pages[pages.length - 1].length / fit.columns);
    const used = (pages.length === 1 ? room : 0) + rows * (fit.tall + PAPER.gap);
    const needed = 40 + Math.ceil(n / 16) * 75;
    return { table: false, sizes: fit, pages, perPage: Math.min(per, steps.length),
             firstPage: pages[0].length, leftOut,
             arraysOwnPage: used + needed > PAPER.height };
  }

  return { PANELS, TABLE_BOUND, PAPER, PT, LARGE, shownSteps, ranges, leastScale, sizes,
           outline, plan };
})();
if (typeof module === "object") module.exports = graphPathsHandoutLayout;
