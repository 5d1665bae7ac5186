"use strict";
// The drawing's painter: the vertices and edges of the search shown, in the looks of a view,
// with the marks a vertex has only now and then, the drawing's one tab stop, and copies of the
// drawing for paper. view.js makes it with the drawer's data and calls it from its render.
//
// The edges are those of the search in the state (its lists), each drawn by a line at the
// session's positions: the drawer's line where the session has the edge; a line the painter
// makes, with data-added, for an edge only a what-if has; and a session's line that the
// search shown lacks is kept, marked data-removed, and left alone.
//
// paint() repaints only what differs from what it painted last: the vertices and edges whose
// look changes between the two views (model.touched), so that a step costs what it changes,
// not the graph's size.
function graphPathsDrawing(data, { onVertex }) { // eslint-disable-line no-unused-vars
  const $ = (id) => document.getElementById(id);
  const SVG_NS = "http://www.w3.org/2000/svg";
  const svg = $("drawing");
  const { radius, xy } = data; // where every vertex stands now: the drawer's places, or
  const home = xy.slice();     // arrange()'s, written into data.xy for the other painters
  const vertexEls = [...svg.querySelectorAll("g[data-vertex]")];
  const edgeGroup = $("edges");
  const piece = $("not-reached-piece");
  const rootMark = svg.querySelector(".root-mark");
  const flag = (el, name, on) => {
    if (on) el.dataset[name] = "yes";
    else if (name in el.dataset) delete el.dataset[name];
  };
  const setText = (el, text) => { if (el.textContent !== text) el.textContent = text; };

  // The session's lines by edge ("u-v", u < v), and the lines made for a what-if's edges.
  const sessionLines = new Map();
  for (const line of svg.querySelectorAll("line[data-edge]")) {
    sessionLines.set(line.dataset.edge, line);
  }
  const madeLines = new Map();
  // Every edge of a search once, u < v, in the order of the lists, as its key and ends.
  function edgesOf(search) {
    const out = [];
    search.lists.forEach((list, u) => {
      for (const v of list) if (u < v) out.push({ u, v, key: `${u}-${v}` });
    });
    return out;
  }
  let edges = []; // { u, v, line } of the search painted
  let incident = []; // incident[v]: the indexes in edges of v's edges
  function lineFor(key, u, v) {
    if (sessionLines.has(key)) return sessionLines.get(key);
    let line = madeLines.get(key);
    if (!line) {
      line = document.createElementNS(SVG_NS, "line");
      line.dataset.edge = key;
      line.dataset.added = "yes";
      for (const [name, value] of [["x1", xy[2 * u]], ["y1", xy[2 * u + 1]],
                                   ["x2", xy[2 * v]], ["y2", xy[2 * v + 1]]]) {
        line.setAttribute(name, value.toFixed(1));
      }
      edgeGroup.append(line);
      madeLines.set(key, line);
    }
    return line;
  }
  function setEdges(search) {
    const found = edgesOf(search);
    const keys = new Set(found.map((e) => e.key));
    for (const [key, line] of sessionLines) {
      if (keys.has(key)) {
        delete line.dataset.removed;
      } else if (!line.dataset.removed) {
        for (const name of ["tree", "current", "path", "looking", "new"]) delete line.dataset[name];
        line.dataset.removed = "yes";
      }
    }
    for (const [key, line] of madeLines) {
      if (!keys.has(key)) {
        line.remove();
        madeLines.delete(key);
      }
    }
    edges = found.map(({ u, v, key }) => ({ u, v, line: lineFor(key, u, v) }));
    incident = Array.from({ length: vertexEls.length }, () => []);
    edges.forEach(({ u, v }, e) => { incident[u].push(e); incident[v].push(e); });
  }

  // The marks a vertex has only now and then, around it from the outside in: the focus ring
  // (one, on the vertex with the tab stop), "looked at", chosen in practice, queued at this
  // step. Each is made on a vertex when it gets the mark and taken away when it loses it (the
  // chosen square is only hidden: practice chooses the same few vertices again), so that the
  // drawing holds no thousands of hidden elements, which every repaint of it would cost.
  const MARKS = ["focus-mark", "look-mark", "chosen-mark", "new-mark"];
  const RINGS = { "focus-mark": 16, "look-mark": 11, "new-mark": 7 };
  function makeMark(kind) {
    const side = radius + 9;
    const square = kind === "chosen-mark";
    const el = document.createElementNS(SVG_NS, square ? "rect" : "circle");
    const sizes = square ? { width: 2 * side, height: 2 * side } : { r: radius + RINGS[kind] };
    el.setAttribute("class", kind);
    for (const [name, value] of Object.entries(sizes)) el.setAttribute(name, value.toFixed(1));
    if (square) el.setAttribute("rx", "3");
    return el;
  }
  // A mark goes at its vertex's centre: a vertex's parts stand at their own coordinates.
  function placeMark(g, el) {
    const v = Number(g.dataset.vertex);
    const [x, y] = [xy[2 * v], xy[2 * v + 1]];
    if (el.tagName === "rect") {
      const side = radius + 9;
      el.setAttribute("x", (x - side).toFixed(1));
      el.setAttribute("y", (y - side).toFixed(1));
    } else {
      el.setAttribute("cx", x.toFixed(1));
      el.setAttribute("cy", y.toFixed(1));
    }
    const at = MARKS.indexOf(el.getAttribute("class"));
    let next = g.firstElementChild;
    while (next && MARKS.indexOf(next.getAttribute("class")) >= 0 &&
           MARKS.indexOf(next.getAttribute("class")) < at) next = next.nextElementSibling;
    g.insertBefore(el, next);
  }
  function showMark(g, kind, on) {
    const el = g.querySelector(`:scope > .${kind}`);
    if (on && !el) placeMark(g, makeMark(kind));
    else if (!on && el && kind !== "chosen-mark") el.remove();
  }
  const focusMark = makeMark("focus-mark");

  // One vertex's looks at a view, on the page's drawing or on a copy for paper.
  function paintVertex(search, g, v, view, marks) {
    const look = search.stateOf(v, view);
    g.dataset.state = look;
    const fresh = search.isNew(v, view);
    flag(g, "new", fresh);
    showMark(g, "new-mark", fresh);
    flag(g, "path", marks.path);
    flag(g, "looking", v === view.w);
    showMark(g, "look-mark", v === view.w);
    flag(g, "chosen", marks.chosen);
    if (marks.chosen) showMark(g, "chosen-mark", true);
    if (marks.name) {
      if (marks.chosen) g.setAttribute("aria-pressed", "true");
      else g.removeAttribute("aria-pressed");
    }
    if (search.known(v, view)) g.dataset.distance = String(search.distance[v]);
    else delete g.dataset.distance;
    if (marks.name) g.setAttribute("aria-label", search.vertexName(v, view, marks));
    return look;
  }
  function paintEdge(line, look) {
    line.dataset.tree = look & 1 ? "yes" : "no";
    flag(line, "current", look & 2);
    flag(line, "path", look & 4);
    flag(line, "looking", look & 8);
    flag(line, "new", look & 16);
  }

  // What paint painted last; null: nothing yet, or another search.
  let drawn = null;
  function paintVertexNow(search, v) {
    const view = drawn.view;
    const marks = { path: drawn.path.has(v), chosen: drawn.chosen.has(v), name: true };
    const key = `${search.stateOf(v, view)} ${search.known(v, view)} ${marks.path} ` +
                `${marks.chosen} ${search.isNew(v, view)} ${v === view.w}`;
    if (drawn.vertex[v] === key) return;
    drawn.vertex[v] = key;
    paintVertex(search, vertexEls[v], v, view, marks);
    onVertex(search, v, view);
  }
  function paintEdgeNow(search, e) {
    const look = search.edgeLook(edges[e].u, edges[e].v, drawn.view, drawn.path);
    if (drawn.edge[e] !== look) paintEdge(edges[e].line, (drawn.edge[e] = look));
  }
  // Whether the box of the points (x0, y0) and (x1, y1) meets the box seen.
  const within = (seen, x0, y0, x1, y1) =>
    Math.max(x0, x1) + radius >= seen[0] && Math.min(x0, x1) - radius <= seen[2] &&
    Math.max(y0, y1) + radius >= seen[1] && Math.min(y0, y1) - radius <= seen[3];

  // A change of the looks of many vertices (over MANY) of a large graph (a jump, Home, End)
  // paints at once only the vertices and edges in the drawing's view, and half a view around
  // it; the others follow from the frame after the one the change goes into, LATER vertices
  // and their edges a frame, in the looks of the view drawn by then. The view shows the whole
  // change in the frame it goes into, alone, and no frame waits for more than LATER vertices
  // out of sight; yet each frame repaints the whole drawing, so the rest goes in as few frames
  // as it can: at 3,000 vertices, in one (the rest in two frames of 1,500 took a fifth more of
  // the main thread to the end of an End or a Home, and frames of 300 a third more again). The
  // first paint of a search paints every vertex: one frame for all costs less than a repaint
  // for each part.
  const MANY = 300;
  const LATER = 5000;
  const later = { vertices: new Set(), edges: new Set(), pending: false };
  function paintLater(next = false) {
    if (later.pending) return;
    later.pending = true;
    const batch = () => {
      later.pending = false;
      paintPending(LATER);
      if (later.vertices.size || later.edges.size) paintLater(true);
    };
    requestAnimationFrame(next ? batch : () => requestAnimationFrame(batch));
  }
  // Up to count of the vertices waiting, with their edges, and the edges alone once no
  // vertex waits.
  function paintPending(count) {
    if (drawn === null) return;
    const { search } = drawn;
    for (const v of later.vertices) {
      if (count-- === 0) return;
      later.vertices.delete(v);
      paintVertexNow(search, v);
      for (const e of incident[v]) {
        later.edges.delete(e);
        paintEdgeNow(search, e);
      }
    }
    for (const e of later.edges) paintEdgeNow(search, e);
    later.edges.clear();
  }

  // Another search: its edges, the root's double outline, the distance labels and the lists
  // the vertices' descriptions read.
  function paintSearch(search) {
    setEdges(search);
    later.vertices.clear();
    later.edges.clear();
    const g = vertexEls[search.root];
    if (rootMark && g) g.querySelector(".body").before(rootMark);
    vertexEls.forEach((el, v) => {
      const d = search.distance[v];
      setText(el.querySelector("text.distance"), d < 0 ? "" : search.fill("distance_label", { d }));
      el.setAttribute("aria-description", search.describe(v));
    });
    drawn = { search, view: null, path: new Set(), chosen: new Set(),
              vertex: new Array(search.n).fill(""), edge: new Int8Array(edges.length).fill(-1),
              focus: drawn ? drawn.focus : -1 };
  }

  // The search in the looks of view, with the path shown and the vertices chosen (each a Set).
  // sight() gives the part of the drawing soon in view, in the drawing's units, for a large
  // change of a large graph (see MANY).
  function paint(search, view, path, chosen, sight) {
    if (drawn === null || drawn.search !== search) paintSearch(search);
    const first = drawn.view === null; // the first paint of this search
    const changed = first ? null : search.touched(drawn.view, view);
    const vertices = changed === null ? new Set(vertexEls.keys()) : changed;
    for (const set of [drawn.path, path, drawn.chosen, chosen]) {
      for (const v of set) vertices.add(v);
    }
    drawn.view = view;
    drawn.path = path;
    drawn.chosen = chosen;
    const seen = !first && search.n > graphPathsPanels.WINDOWED && vertices.size > MANY
      ? sight() : null;
    const edgeSet = new Set();
    for (const v of vertices) {
      for (const e of incident[v]) edgeSet.add(e);
      if (seen && !within(seen, xy[2 * v], xy[2 * v + 1], xy[2 * v], xy[2 * v + 1])) {
        later.vertices.add(v);
      } else {
        later.vertices.delete(v);
        paintVertexNow(search, v);
      }
    }
    for (const e of edgeSet) {
      const { u, v } = edges[e];
      if (seen && !within(seen, xy[2 * u], xy[2 * u + 1], xy[2 * v], xy[2 * v + 1])) {
        later.edges.add(e);
      } else {
        later.edges.delete(e);
        paintEdgeNow(search, e);
      }
    }
    if (later.vertices.size || later.edges.size) paintLater();
    if (piece) piece.dataset.shown = view.over ? "yes" : "no";
  }

  // The distance label of the vertex with the focus ring stands clear of the ring, out along
  // its own direction, while the vertex has the focus: the ring, wide, would cross it.
  const CLEAR = RINGS["focus-mark"] + 4; // the ring's outer edge and a little, from the disc
  let moved = null; // { label, v, dx, dy }: the label moved out, and where it stood from v
  function putBack() {
    if (moved) {
      moved.label.setAttribute("x", (xy[2 * moved.v] + moved.dx).toFixed(1));
      moved.label.setAttribute("y", (xy[2 * moved.v + 1] + moved.dy).toFixed(1));
      moved = null;
    }
  }
  function clearLabel(v) {
    putBack();
    const label = vertexEls[v].querySelector("text.distance");
    if (!label) return;
    const [x, y] = [xy[2 * v], xy[2 * v + 1]];
    const [lx, ly] = [Number(label.getAttribute("x")), Number(label.getAttribute("y"))];
    const away = Math.hypot(lx - x, ly - y);
    if (away === 0) return;
    const [ux, uy] = [(lx - x) / away, (ly - y) / away];
    // How far the label's box reaches back towards the vertex from its centre, at its size.
    const half = { w: LABEL.width * Math.max(4, label.textContent.length) / 2, h: LABEL.height };
    const needed = radius + CLEAR + half.w * Math.abs(ux) + half.h * Math.abs(uy);
    if (away >= needed) return;
    moved = { label, v, dx: lx - x, dy: ly - y };
    label.setAttribute("x", (x + ux * needed).toFixed(1));
    label.setAttribute("y", (y + uy * needed).toFixed(1));
  }
  // A distance label's size in the drawing's units: a character's width at most, and half its
  // height (as the drawer places them).
  const LABEL = { width: 8.5, height: 8 };
  // Heard on the drawing's frame, not on the svg: Chromium makes an SVG element with a focus
  // listener a tab stop of its own.
  const frame = svg.parentElement; // #graph
  frame.addEventListener("focusin", (event) => {
    const g = event.target.closest("g[data-vertex]");
    if (g) clearLabel(Number(g.dataset.vertex));
  });
  frame.addEventListener("focusout", putBack);

  // The drawing's one tab stop, on vertex v; the focus follows it when it is in the drawing or
  // in #find-vertex.
  function focus(v) {
    if (drawn.focus === v) return;
    if (drawn.focus >= 0 && vertexEls[drawn.focus]) vertexEls[drawn.focus].tabIndex = -1;
    const g = vertexEls[v];
    g.tabIndex = 0;
    placeMark(g, focusMark);
    drawn.focus = v;
    const active = document.activeElement;
    if (active && (active.id === "find-vertex" || active.closest("#graph"))) {
      g.focus({ preventScroll: true });
    }
  }

  // The focus itself on vertex v, the drawing's tab stop.
  function take(v) {
    focus(v);
    vertexEls[v].focus({ preventScroll: true });
  }

  // A copy of the drawing in the looks of view, for paper: no ids, no tab stops, no names;
  // sizes gives its labels' sizes, label and distance, and the discs' radius that holds its
  // ids (0: the drawing's own), in the drawing's units. Larger discs push each distance label
  // out along its own direction.
  function copy(search, view, sizes) {
    const out = svg.cloneNode(true);
    for (const el of out.querySelectorAll("[id], [tabindex]")) {
      el.removeAttribute("id");
      el.removeAttribute("tabindex");
      el.removeAttribute("role");
    }
    for (const name of ["id", "width", "height", "role", "aria-label"]) out.removeAttribute(name);
    out.setAttribute("aria-hidden", "true");
    out.style.setProperty("--label-size", `${sizes.label.toFixed(1)}px`);
    out.style.setProperty("--distance-size", `${sizes.distance.toFixed(1)}px`);
    const grown = Math.max(0, (sizes.radius || radius) - radius);
    const further = grown + Math.max(0, sizes.distance - 12) / 2;
    out.querySelectorAll("g[data-vertex]").forEach((g, v) => {
      g.removeAttribute("aria-label");
      g.removeAttribute("aria-description");
      paintVertex(search, g, v, view, { path: false, chosen: false, name: false });
      if (!grown) return;
      for (const circle of g.querySelectorAll("circle")) {
        circle.setAttribute("r", (Number(circle.getAttribute("r")) + grown).toFixed(1));
      }
      const label = g.querySelector("text.distance");
      const [x, y] = [xy[2 * v], xy[2 * v + 1]];
      const dx = Number(label.getAttribute("x")) - x;
      const dy = Number(label.getAttribute("y")) - y;
      const away = Math.hypot(dx, dy) || 1;
      label.setAttribute("x", (x + dx * (away + further) / away).toFixed(1));
      label.setAttribute("y", (y + dy * (away + further) / away).toFixed(1));
    });
    const noPath = new Set();
    for (const line of out.querySelectorAll("line[data-edge]:not([data-removed])")) {
      const [u, v] = line.dataset.edge.split("-").map(Number);
      paintEdge(line, search.edgeLook(u, v, view, noPath));
    }
    const copiedPiece = out.querySelector(".not-reached-piece");
    if (copiedPiece) copiedPiece.dataset.shown = view.over ? "yes" : "no";
    return out;
  }

  // Every vertex moved to places (xy's shape: x and y of each vertex in turn), or back to the
  // drawer's places for null, with its parts, its marks and its edges; the box of the pieces
  // never reached only shows at the drawer's places.
  const offsets = vertexEls.map((g, v) => {
    const label = g.querySelector("text.distance");
    return [Number(label.getAttribute("x")) - home[2 * v],
            Number(label.getAttribute("y")) - home[2 * v + 1]];
  });
  const homeBox = svg.getAttribute("viewBox");
  // Returns whether the drawing's box changed: it holds the drawer's box and the places.
  function arrange(places) {
    const to = places || home;
    const moved = [];
    vertexEls.forEach((g, v) => {
      const x = to[2 * v];
      const y = to[2 * v + 1];
      if (x === xy[2 * v] && y === xy[2 * v + 1]) return;
      moved.push(v);
      const fixed = (value) => value.toFixed(1);
      for (const circle of g.querySelectorAll(":scope > circle")) {
        circle.setAttribute("cx", fixed(x));
        circle.setAttribute("cy", fixed(y));
      }
      const label = g.querySelector("text.label");
      label.setAttribute("x", fixed(x));
      label.setAttribute("y", fixed(y));
      const distance = g.querySelector("text.distance");
      distance.setAttribute("x", fixed(x + offsets[v][0]));
      distance.setAttribute("y", fixed(y + offsets[v][1]));
    });
    for (const v of moved) {
      xy[2 * v] = to[2 * v];
      xy[2 * v + 1] = to[2 * v + 1];
    }
    if (moved.length === 0) return false;
    for (const v of moved) {
      const chosen = vertexEls[v].querySelector(":scope > rect.chosen-mark");
      if (chosen) placeMark(vertexEls[v], chosen);
    }
    for (const { u, v, line } of edges) {
      line.setAttribute("x1", xy[2 * u].toFixed(1));
      line.setAttribute("y1", xy[2 * u + 1].toFixed(1));
      line.setAttribute("x2", xy[2 * v].toFixed(1));
      line.setAttribute("y2", xy[2 * v + 1].toFixed(1));
    }
    if (piece) piece.style.display = places ? "none" : "";
    let box = homeBox;
    if (places) {
      const [x, y, w, h] = homeBox.split(" ").map(Number);
      let [x0, y0, x1, y1] = [x, y, x + w, y + h];
      const margin = radius + 30;
      for (let v = 0; v < vertexEls.length; v++) {
        x0 = Math.min(x0, xy[2 * v] - margin);
        x1 = Math.max(x1, xy[2 * v] + margin);
        y0 = Math.min(y0, xy[2 * v + 1] - margin);
        y1 = Math.max(y1, xy[2 * v + 1] + margin);
      }
      box = [x0, y0, x1 - x0, y1 - y0].map((c) => c.toFixed(1)).join(" ");
    }
    if (svg.getAttribute("viewBox") === box) return false;
    svg.setAttribute("viewBox", box);
    return true;
  }
  // Where vertex v stands now.
  const at = (v) => [xy[2 * v], xy[2 * v + 1]];

  return { paint, focus, take, copy, finish: () => paintPending(Infinity), vertexEls, arrange, at };
}
