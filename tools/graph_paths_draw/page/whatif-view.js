"use strict";
// The what-if's DOM: it paints state.whatIf (whatif-state.js) into #what-if and the banner,
// marks over the drawing the edges a what-if adds and removes (the drawing's painter draws
// the lines of the search in the state), and turns the section's events into messages.
// view.js makes it with its dispatch and calls render(state) from its own.
//
// The drawing keeps the session's positions: an edge the what-if adds has the mark "added" at
// its middle, an edge it removes is drawn faint with the mark "removed". The part of the
// drawing that the session's search never reaches is the session's, so a what-if hides its
// box.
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
  const { xy, words } = data;
  let drawn = null; // the what-if state painted last

  if (!data.whatIf) {
    section.hidden = true;
    $("what-if-region").hidden = true;
    return { render: () => {} };
  }
  const n = data.search.n;
  chooser.append(...Array.from({ length: n }, (_, v) =>
    Object.assign(document.createElement("option"), { value: String(v), textContent: String(v) })));
  const title = document.title;

  const marks = document.createElementNS(SVG, "g");
  marks.setAttribute("class", "what-if-marks");
  $("edges").after(marks);
  const mark = (edge, word) => {
    const [u, v] = edge.split("-").map(Number);
    const text = document.createElementNS(SVG, "text");
    text.setAttribute("class", "edge-mark");
    text.setAttribute("x", ((xy[2 * u] + xy[2 * v]) / 2).toFixed(1));
    text.setAttribute("y", ((xy[2 * u + 1] + xy[2 * v + 1]) / 2).toFixed(1));
    text.textContent = word;
    marks.append(text);
  };
  // The marks of the what-if shown (null: the session's own search, which has none).
  function paintMarks(shown) {
    marks.replaceChildren();
    if (shown === null) {
      delete svg.dataset.whatIf;
      return;
    }
    svg.dataset.whatIf = "yes";
    for (const edge of shown.removed) mark(edge, words.whatif_mark_removed);
    for (const edge of shown.added) mark(edge, words.whatif_mark_added);
  }

  function bannerText(shown) {
    const fill = (name, values) => WhatIf.fill(words, name, values);
    const counted = (name, count) => fill(name, { count, s: count === 1 ? "" : "s" });
    const parts = [];
    if (shown.added.length) parts.push(counted("banner_added", shown.added.length));
    if (shown.removed.length) parts.push(counted("banner_removed", shown.removed.length));
    let changes = parts.length ? fill("banner_edges", { list: parts.join(" and ") }) : "";
    if (shown.moved) changes += WhatIf.say(words, "banner_order");
    return fill("banner", { root: shown.root, changes });
  }

  function render(state) {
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
      paintMarks(w.shown);
      banner.hidden = w.shown === null;
      $("what-if-says").textContent = w.shown === null ? "" : bannerText(w.shown);
      document.title = w.shown === null ? title
                                        : WhatIf.fill(words, "title", { root: w.shown.root });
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
  return { render };
}
