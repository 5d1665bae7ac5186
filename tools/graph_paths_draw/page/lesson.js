"use strict";
// The lesson's three views of a search (model.js's), without a DOM: the layers of the textbook
// figure at a view, the steps so far, and the walk back of a question from a vertex to the
// root. Every text comes from the drawer's table of words (search.words).
//
// layers(search, view): { rows, waiting }: rows[d] the vertices discovered by the view at
//   distance d, in the order they were discovered (their order in the queue); waiting the
//   vertices not discovered yet, by id, in no row.
// layerPlaces(search, view, room): every vertex's place [x, y] in that arrangement, room the
//   distance between two neighbours of a row and between two rows: each row centred on x = 0,
//   row d at y = d * room, the vertices waiting in rows of their own under a gap of one more
//   row, as many to a row as the widest row of the layers holds (at least 8).
// logSize(search, p, detail) and logLine(search, i, detail): the steps so far at the position p
//   of a mode: p + 1 lines, line i the position i, as { p, label, text }, text its caption
//   (at a step, the line --steps writes for it).
// walkBack(search, v): the question about v, as the program answers it and walked back:
//   { answer, walk }: answer, the program's lines for v (a bounds message first for an id
//   out of 0 .. n - 1); walk, for a vertex reached, the path from v back to the root, one
//   entry a vertex { v, from, text }, from its fromVertex (-1 for the root), text the
//   program's line that says so; [] for a vertex never reached or out of range.
// walkEdges(walk, i): the edges marked at entry i of a walk, each [u, v] with u < v.
const graphPathsLesson = (() => {
  function layers(search, view) {
    const rows = [];
    for (let i = 0; i < view.q; i++) {  // order[0 .. q - 1], by distance then by discovery
      const v = search.order[i];
      const d = search.distance[v];
      while (rows.length <= d) rows.push([]);
      rows[d].push(v);
    }
    const waiting = [];
    for (let v = 0; v < search.n; v++) if (!search.known(v, view)) waiting.push(v);
    return { rows, waiting };
  }

  function layerPlaces(search, view, room) {
    const { rows, waiting } = layers(search, view);
    const places = new Array(search.n);
    const across = (count, i) => (i - (count - 1) / 2) * room;
    rows.forEach((row, d) => {
      row.forEach((v, i) => { places[v] = [across(row.length, i), d * room]; });
    });
    const width = Math.max(8, ...rows.map((row) => row.length));
    const top = (rows.length + 1) * room;
    for (let i = 0; i < waiting.length; i += width) {
      const row = waiting.slice(i, i + width);
      row.forEach((v, j) => { places[v] = [across(row.length, j), top + (i / width) * room]; });
    }
    return places;
  }

  const logSize = (search, p, detail) => Math.max(0, Math.min(p, search.end(detail))) + 1;
  function logLine(search, i, detail) {
    const view = search.viewAt(i, detail);
    return { p: i, label: search.label(view), text: search.caption(view) };
  }

  function walkBack(search, v) {
    const { n, root, parent } = search;
    const answer = [];
    if (!(v >= 0 && v < n)) {
      answer.push(search.fill("answer_bounds", { v, last: n - 1 }),
                  search.fill("answer_no", { root, v }));
      return { answer, walk: [] };
    }
    if (search.position[v] < 0) {
      return { answer: [search.fill("answer_no", { root, v })], walk: [] };
    }
    answer.push(search.fill("answer_yes", { root, v }),
                search.fill("answer_from", { v, parent: parent[v] }));
    const walk = [];
    for (let u = v; ; u = parent[u]) {
      walk.push({ v: u, from: parent[u],
                  text: search.fill("answer_from", { v: u, parent: parent[u] }) });
      if (u === root) break;
    }
    return { answer, walk };
  }

  function walkEdges(walk, i) {
    const edges = [];
    for (let j = 0; j < Math.min(i, walk.length - 1); j++) {
      const a = walk[j].v;
      const b = walk[j + 1].v;
      edges.push(a < b ? [a, b] : [b, a]);
    }
    return edges;
  }

  return { layers, layerPlaces, logSize, logLine, walkBack, walkEdges };
})();
if (typeof module === "object") module.exports = graphPathsLesson;
