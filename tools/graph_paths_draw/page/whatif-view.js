"use strict";
// The what-if's DOM: it paints state.whatIf (whatif-state.js) into #what-if and the banner,
// draws the edges a what-if adds and removes over the session's drawing, and turns the
// section's events into messages. view.js makes it with its dispatch and calls render(state)
// before it paints the rest, so that the drawing holds the search's edges when it reads them.
//
// The drawing keeps the session's positions: an edge the what-if adds is a new line between
// its two vertices, with data-added and the mark "added" at its middle; an edge it removes
// keeps its line, marked data-removed (view.js leaves such lines alone), drawn faint with the
// mark "removed". The part of the drawing that the session's search never reaches is the
// session's, so a what-if hides its box.
function graphPathsWhatIfView(dispatch, data) { // eslint-disable-line no-unused-vars
  const $ = (id) => document.getElementById(id);
  const SVG = "http://www.w3.org/2000/svg";
  const section = $("what-if");
  const chooser = $("what-if-root");
  const input = $("what-if-input");
  const notes = $("what-if-notes");
  const banner = $("what-if-banner");
  const reproduce = $("reproduce");
  const save = $("reproduce-save");
  const svg = $("drawing");
  const { xy } = data;
  let drawn = null; // the what-if state painted last
  let current = null; // the page's state painted last

  if (!data.whatIf) {
    section.hidden = true;
    return { render: () => {} };
  }
  const n = data.search.n;
  chooser.append(...Array.from({ length: n }, (_, v) =>
    Object.assign(document.createElement("option"), { value: String(v), textContent: String(v) })));
  const title = document.title;

  const lineOf = new Map();
  for (const line of svg.querySelectorAll("line[data-edge]")) lineOf.set(line.dataset.edge, line);
  const edgeGroup = $("edges");
  const marks = document.createElementNS(SVG, "g");
  marks.setAttribute("class", "what-if-marks");
  edgeGroup.after(marks);
  const mark = (edge, word) => {
    const [u, v] = edge.split("-").map(Number);
    const text = document.createElementNS(SVG, "text");
    text.setAttribute("class", "edge-mark");
    text.setAttribute("x", ((xy[2 * u] + xy[2 * v]) / 2).toFixed(1));
    text.setAttribute("y", ((xy[2 * u + 1] + xy[2 * v + 1]) / 2).toFixed(1));
    text.textContent = word;
    marks.append(text);
  };

  // The root's double outline, on the root of the search shown.
  const rootMark = svg.querySelector(".root-mark");
  function markRoot(root) {
    const g = svg.querySelector(`g[data-vertex="${root}"]`);
    if (rootMark && g) g.querySelector(".body").before(rootMark);
  }

  // The drawing's edges for the what-if shown (null: the session's own).
  function paintEdges(shown) {
    for (const line of edgeGroup.querySelectorAll("line[data-added]")) line.remove();
    for (const line of edgeGroup.querySelectorAll("line[data-removed]")) delete line.dataset.removed;
    marks.replaceChildren();
    if (shown === null) {
      delete svg.dataset.whatIf;
      return;
    }
    svg.dataset.whatIf = "yes";
    for (const edge of shown.removed) {
      const line = lineOf.get(edge);
      for (const name of ["tree", "current", "path", "looking"]) delete line.dataset[name];
      line.dataset.removed = "yes";
      mark(edge, "removed");
    }
    for (const edge of shown.added) {
      const [u, v] = edge.split("-").map(Number);
      const line = document.createElementNS(SVG, "line");
      line.dataset.edge = edge;
      line.dataset.added = "yes";
      for (const [name, value] of [["x1", xy[2 * u]], ["y1", xy[2 * u + 1]],
                                   ["x2", xy[2 * v]], ["y2", xy[2 * v + 1]]]) {
        line.setAttribute(name, value.toFixed(1));
      }
      edgeGroup.append(line);
      mark(edge, "added");
    }
  }

  function bannerText(shown) {
    const { fill } = WhatIf;
    const counted = (name, count) => fill(name, { count, s: count === 1 ? "" : "s" });
    const parts = [];
    if (shown.added.length) parts.push(counted("bannerAdded", shown.added.length));
    if (shown.removed.length) parts.push(counted("bannerRemoved", shown.removed.length));
    let changes = parts.length ? fill("bannerEdges", { list: parts.join(" and ") }) : "";
    if (shown.moved) changes += WhatIf.TEXT.bannerOrder;
    return fill("banner", { root: shown.root, changes });
  }

  function render(state) {
    current = state;
    const w = state.whatIf;
    if (drawn === w) return;
    if (chooser.value !== String(w.root)) chooser.value = String(w.root);
    if (input.value !== w.text) input.value = w.text;
    if (drawn === null || drawn.notes !== w.notes) {
      notes.replaceChildren(...w.notes.map((note) =>
        Object.assign(document.createElement("li"), { textContent: note })));
    }
    if (drawn === null || drawn.reproduce !== w.reproduce) {
      reproduce.value = w.reproduce;
      save.href = `data:text/plain;charset=utf-8,${encodeURIComponent(w.reproduce)}`;
    }
    if (drawn === null || drawn.shown !== w.shown) {
      paintEdges(w.shown);
      markRoot(w.shown === null ? data.search.root : w.shown.root);
      banner.hidden = w.shown === null;
      $("what-if-says").textContent = w.shown === null ? "" : bannerText(w.shown);
      document.title = w.shown === null ? title : WhatIf.fill("title", { root: w.shown.root });
      document.querySelector("header h1").textContent = document.title;
      if (w.shown !== null) section.open = true;
    }
    if (w.notes.length) section.open = true;
    drawn = w;
  }

  chooser.addEventListener("change", () => dispatch({ type: "what-if-root",
                                                      root: Number(chooser.value) }));
  input.addEventListener("input", () => dispatch({ type: "what-if-edit", text: input.value }));
  $("what-if-run").addEventListener("click", () => dispatch({ type: "what-if-run" }));
  $("what-if-back").addEventListener("click", () => dispatch({ type: "what-if-back" }));
  $("reproduce-copy").addEventListener("click", () => {
    reproduce.select();
    if (navigator.clipboard) navigator.clipboard.writeText(reproduce.value).catch(() => {});
  });
  // The keys of the text and the chooser are theirs, not the page's steps.
  section.addEventListener("keydown", (event) => {
    if (event.target === input || event.target === chooser || event.target === reproduce) {
      event.stopPropagation();
    }
  });
  // The score's links ask a step of the search shown: in a what-if, of the what-if.
  document.addEventListener("click", (event) => {
    const link = event.target instanceof Element ? event.target.closest("#score a") : null;
    const shown = current && current.whatIf.shown;
    if (!link || !shown) return;
    event.preventDefault();
    location.hash = `#${shown.fields}&${link.getAttribute("href").slice(1)}`;
  });

  return { render };
}
