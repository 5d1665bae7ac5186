"use strict";
// The handout's layout, without a DOM: which steps are drawn and on which page, the panels'
// size and scale, the type's size in points, and whether the graph is too large to draw at
// every step (then its steps are a table). handout.js prints what plan() returns.
//
// The handout draws one panel per step (at most PANELS: the first, the last and evenly spaced
// ones between), each the drawing in that step's looks with its queue and its line, then the
// arrays at the last step. The panels are as large as the paper needs for vertex ids of 8 pt
// and distance labels of 7 pt (on A4 and on Letter alike), and as many go on a page as fit:
// one a page for a large drawing. A graph of more than TABLE_BOUND vertices prints a table of
// the steps instead, with one drawing of the finished search tree.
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
  // How the panels go on paper, for a drawing of box's width and height and room taken on the
  // first page above them: the columns a row and rows a page, the drawing's scale and a
  // panel's height; the labels' sizes, in the drawing's units, that print at 8 and 7 pt.
  function sizes(box, room) {
    const { width, gap, pad, below } = PAPER;
    const height = PAPER.height - room; // the first page holds the legend too
    const least = 0.8; // the scale at which ids of 14 units print at 8 pt and more
    const columns = Math.max(1, Math.min(4, Math.floor((width + gap) /
                                                      (box.width * least + 2 * pad + gap))));
    const inner = (width - (columns - 1) * gap) / columns - 2 * pad;
    // As many rows as fit at the least scale, drawn as large as those rows leave room for.
    const rowsAt = (scale) => Math.max(1, Math.floor((height + gap) /
                                                     (box.height * scale + below + 2 * pad + gap)));
    const rows = rowsAt(Math.min(least, inner / box.width));
    const scale = Math.min(inner / box.width, 1.1,
                           ((height + gap) / rows - gap - below - 2 * pad) / box.height);
    const tall = box.height * scale + below + 2 * pad;
    return { columns, rows, scale, tall, label: Math.max(14, 8.2 * PT / scale),
             distance: Math.max(12, 7.2 * PT / scale) };
  }

  // The handout of a search ({ n, last }) whose drawing is box ({ width, height }), with a
  // legend of legendLines looks:
  //   { table: true, bound, sizes }: the steps as a table, the tree drawn once at sizes;
  //   { table: false, sizes, pages, perPage, leftOut, arraysOwnPage }: pages, the steps drawn
  //   on each page; perPage, the panels a page says it holds; leftOut, null or { shown, total,
  //   ranges } of the steps left out; arraysOwnPage, whether the arrays go on a page of their
  //   own, when the last panels' page has no room left for them.
  function plan({ n, last }, box, legendLines) {
    // Above the first page's panels, the legend: a line for every two of its looks, about.
    const room = 24 * Math.ceil(legendLines / 2) + 12;
    const fit = sizes(box, room);
    if (n > TABLE_BOUND) return { table: true, bound: TABLE_BOUND, sizes: fit };
    const steps = shownSteps(last);
    const per = fit.columns * fit.rows;
    const pages = [];
    for (let i = 0; i < steps.length; i += per) pages.push(steps.slice(i, i + per));
    let leftOut = null;
    if (steps.length < last + 1) {
      const shown = new Set(steps);
      leftOut = { shown: steps.length, total: last + 1,
                  ranges: ranges([...Array(last + 1).keys()].filter((k) => !shown.has(k))) };
    }
    const rows = Math.ceil(pages[pages.length - 1].length / fit.columns);
    const used = (pages.length === 1 ? room : 0) + rows * (fit.tall + PAPER.gap);
    const needed = 40 + Math.ceil(n / 16) * 75;
    return { table: false, sizes: fit, pages, perPage: Math.min(per, steps.length), leftOut,
             arraysOwnPage: used + needed > PAPER.height };
  }

  return { PANELS, TABLE_BOUND, PAPER, PT, shownSteps, ranges, sizes, plan };
})();
if (typeof module === "object") module.exports = graphPathsHandoutLayout;
