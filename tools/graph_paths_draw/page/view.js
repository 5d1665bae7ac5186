"use strict";
// The page's DOM layer: it reads the drawer's data, paints the state (render), turns events
// into messages (dispatch = update, then one render), zooms and pans the drawing, and makes
// the handout. It works nothing out about the search: model.js does, and update.js alone
// changes the state.
//
// render() repaints only what differs from what it painted last: the vertices and edges whose
// look changes between the two views (model.touched), the texts that changed, the code lines
// marked, so that a step costs what it changes, not the graph's size.
(() => {
  const model = graphPathsModel;
  const practice = graphPathsPractice;
  const { update, address, disabled } = graphPathsUpdate;
  const data = JSON.parse(document.getElementById("search-data").textContent);
  const { xy, radius } = data;
  const words = data.words;

  const $ = (id) => document.getElementById(id);
  const svg = $("drawing");
  const box = svg.viewBox.baseVal;
  const graph = $("graph");
  const slider = $("slider");
  const speedControl = $("speed");
  const piece = $("not-reached-piece");

  // The drawing's elements, by vertex id and by edge, in the order the drawer wrote them. The
  // edges are those of the search shown: a what-if adds lines and marks some removed
  // (whatif-view.js), and they are read again for each search.
  const vertexEls = [...svg.querySelectorAll("g[data-vertex]")];
  const EDGES = "line[data-edge]:not([data-removed])";
  let edges = [];
  let incident = [];
  function readEdges() {
    edges = [...svg.querySelectorAll(EDGES)].map((line) => {
      const [u, v] = line.dataset.edge.split("-").map(Number);
      return { u, v, line };
    });
    incident = Array.from({ length: vertexEls.length }, () => []);
    edges.forEach(({ u, v }, e) => { incident[u].push(e); incident[v].push(e); });
  }
  const codeLines = {};
  for (const li of $("code").querySelectorAll("[data-line]")) codeLines[li.dataset.line] = li;

  const flag = (el, name, on) => {
    if (on) el.dataset[name] = "yes";
    else if (name in el.dataset) delete el.dataset[name];
  };
  const setText = (el, text) => { if (el.textContent !== text) el.textContent = text; };

  // What render painted last; null: nothing yet, or another search.
  let drawn = null;
  let cells = null;

  // The arrays, one column per vertex in id order. Up to WINDOWED vertices the table holds
  // every column; beyond, only the columns in its scrolled view and a margin either side, with
  // a spacer cell for those left out on each side, made again as it scrolls: a table of
  // thousands of columns is laid out again whole when one cell changes. cells[row][v] is the
  // cell of v, or undefined while v's column is not in the table.
  const WINDOWED = 400;
  const MARGIN = 24; // columns made beyond each side of the view
  const ROWS = ["head", "d", "fromVertex"];
  let columns = { from: 0, to: 0, width: 0 };
  function arrayCell(search, row, v) {
    const cell = document.createElement(row === "head" ? "th" : "td");
    if (row === "head") {
      cell.scope = "col";
      cell.textContent = String(v);
    } else {
      cell.dataset.row = row;
      const value = row === "d" ? search.distance[v] : search.parent[v];
      cell.append(Object.assign(document.createElement("span"), {
        textContent: row === "d" && value < 0 ? "" : String(value) }));
    }
    cell.dataset.vertex = String(v);
    return cell;
  }
  // The marks of v's column at view: its values once known, outlined while v is taken out.
  function paintColumn(search, v, view) {
    if (cells.d[v] === undefined) return;
    flag(cells.d[v], "shown", search.known(v, view));
    flag(cells.fromVertex[v], "shown", search.known(v, view) || view.over);
    const current = search.stateOf(v, view) === "current";
    for (const row of ROWS) flag(cells[row][v], "current", current);
  }
  // The table with the columns from to to (excluded), and spacers for the others.
  function makeColumns(search, from, to) {
    const table = $("arrays");
    cells = { head: [], d: [], fromVertex: [] };
    const parts = ROWS.map((row) => {
      const tr = document.createElement("tr");
      const th = document.createElement("th");
      th.scope = "row";
      th.textContent = row === "head" ? "vertex" : row;
      tr.append(th);
      const spacer = (count) => {
        if (count <= 0) return;
        const cell = document.createElement("td");
        cell.className = "spacer";
        cell.style.width = `${count * columns.width}px`;
        cell.style.minWidth = cell.style.width;
        tr.append(cell);
      };
      spacer(from);
      for (let v = from; v < to; v++) tr.append((cells[row][v] = arrayCell(search, row, v)));
      spacer(search.n - to);
      return tr;
    });
    const head = document.createElement("thead");
    const body = document.createElement("tbody");
    head.append(parts[0]);
    body.append(parts[1], parts[2]);
    table.replaceChildren(head, body);
    columns = { ...columns, from, to };
  }
  // The columns in the table's scrolled view, and the margins, when the table is windowed.
  function columnsInView(search) {
    const scroller = $("arrays-scroll");
    const first = Math.floor(scroller.scrollLeft / columns.width);
    const count = Math.ceil(scroller.clientWidth / columns.width) + 1;
    return [Math.max(0, first - MARGIN), Math.min(search.n, first + count + MARGIN)];
  }
  function paintSearch(search) {
    const windowed = search.n > WINDOWED;
    $("arrays").classList.toggle("windowed", windowed);
    columns = { from: 0, to: 0, width: 0 };
    makeColumns(search, 0, windowed ? Math.min(search.n, 2 * MARGIN) : search.n);
    if (windowed) {
      columns.width = cells.d[0].getBoundingClientRect().width || 40;
      makeColumns(search, ...columnsInView(search)); // with spacers of that width
    }
    vertexEls.forEach((g, v) => {
      const d = search.distance[v];
      setText(g.querySelector("text.distance"), d < 0 ? "" : search.fill("distance_label", { d }));
      g.setAttribute("aria-description", search.describe(v));
    });
    paintLists(search);
  }

  // The lists panel: a row per vertex in id order, its text the listing's line ("2: 1, 3, "),
  // each entry a span. Written once for each search; renderLists then touches only the rows
  // and the entries whose marks change. Beyond WINDOWED vertices the panel holds only the rows
  // in its scrolled view and a margin either side, the others' room kept by the list's
  // padding, made again as it scrolls (as the arrays' columns are): rows that do not wrap, so
  // that each is one line high. listRows[v] is v's row, or undefined while it is not made.
  let listRows = [];
  let rows = { from: 0, to: 0, height: 0, view: 0, top: 0, scroll: 0 };
  let rowToShow = -1; // the row render scrolls the panel to, at its end
  function listRow(search, v) {
    const li = document.createElement("li");
    li.dataset.vertex = String(v);
    li.append(`${v}: `);
    for (const w of search.lists[v]) {
      const entry = document.createElement("span");
      entry.textContent = String(w);
      li.append(entry, ", ");
    }
    return li;
  }
  function makeRows(search, from, to) {
    const list = $("lists-rows");
    listRows = [];
    const made = document.createDocumentFragment();
    for (let v = from; v < to; v++) made.append((listRows[v] = listRow(search, v)));
    list.replaceChildren(made);
    if (rows.height) {
      list.style.paddingTop = `${rows.top + from * rows.height}px`;
      list.style.paddingBottom = `${rows.top + (search.n - to) * rows.height}px`;
    }
    rows = { ...rows, from, to };
    if (drawn && drawn.search === search) markRow(drawn.lists, true);
  }
  function rowsInView(search, scroll) {
    const first = Math.floor(Math.max(0, scroll - rows.top) / rows.height);
    const count = Math.ceil(rows.view / rows.height) + 1;
    return [Math.max(0, first - MARGIN), Math.min(search.n, first + count + MARGIN)];
  }
  function paintLists(search) {
    const windowed = search.n > WINDOWED;
    const list = $("lists-rows");
    list.classList.toggle("windowed", windowed);
    list.style.paddingTop = list.style.paddingBottom = "";
    rows = { from: 0, to: 0, height: 0, view: 0, top: 0, scroll: 0 };
    makeRows(search, 0, windowed ? Math.min(search.n, 2 * MARGIN) : search.n);
    if (windowed) {
      const panel = $("lists");
      panel.scrollTop = 0;
      const made = listRows.filter(Boolean);
      const first = made[0].getBoundingClientRect();
      const last = made[made.length - 1].getBoundingClientRect();
      rows.top = first.top - panel.getBoundingClientRect().top - panel.clientTop;
      rows.height = (last.bottom - first.top) / made.length; // as laid out, not rounded
      rows.view = panel.clientHeight;
      if (rows.height > 0) makeRows(search, ...rowsInView(search, 0)); // with the padding
      else makeRows(search, 0, search.n); // a panel not laid out: every row, as in a small one
    }
  }
  function markRow(marks, on) {
    const row = listRows[marks.row];
    if (marks.row < 0 || !row) return;
    flag(row, "current", on);
    if (marks.entry >= 0) flag(row.querySelectorAll("span")[marks.entry], "looking", on);
  }
  function renderLists(search, view) {
    const marks = search.listMarks(view);
    const was = drawn.lists;
    if (was.row === marks.row && was.entry === marks.entry) return;
    markRow(was, false);
    drawn.lists = marks;
    markRow(marks, true);
    if (marks.row >= 0 && was.row !== marks.row) rowToShow = marks.row;
  }
  // The row marked is scrolled into the panel's view, never the page: at the end of render,
  // once all is written. A windowed panel works it out from what it measured when it was
  // painted and makes the rows there; a small one reads the layout (a read between writes
  // lays out twice).
  function keepRowInView(search) {
    const v = rowToShow;
    rowToShow = -1;
    if (v < 0) return;
    const panel = $("lists");
    if (rows.height) {
      const top = rows.top + v * rows.height;
      if (top >= rows.scroll && top + rows.height <= rows.scroll + rows.view) return;
      rows.scroll = Math.max(0, top - rows.view / 3);
      const [from, to] = rowsInView(search, rows.scroll);
      if (from !== rows.from || to !== rows.to) makeRows(search, from, to);
      panel.scrollTop = rows.scroll;
      return;
    }
    const row = listRows[v];
    const top = row.offsetTop - panel.offsetTop;
    if (top < panel.scrollTop || top + row.offsetHeight > panel.scrollTop + panel.clientHeight) {
      panel.scrollTop = top - panel.clientHeight / 3;
    }
  }

  // The drawing's one tab stop, on state.focus; the focus follows it when it is in the drawing
  // or in #find-vertex. The keys that move it bring the vertex into view (focusIntoView), a
  // click never: a scroll between a press and its release would move the click elsewhere.
  function renderFocus() {
    if (drawn.focus === state.focus) return;
    if (drawn.focus >= 0 && vertexEls[drawn.focus]) vertexEls[drawn.focus].tabIndex = -1;
    const g = vertexEls[state.focus];
    g.tabIndex = 0;
    placeMark(g, focusMark);
    drawn.focus = state.focus;
    const active = document.activeElement;
    if (active && (active.id === "find-vertex" || active.closest("#graph"))) {
      g.focus({ preventScroll: true });
    }
  }
  function focusIntoView(v) {
    const z = state.zoom;
    const x = (xy[2 * v] - box.x) * z;
    const y = (xy[2 * v + 1] - box.y) * z;
    const r = (radius + 20) * z;
    if (x - r < graph.scrollLeft || x + r > graph.scrollLeft + graph.clientWidth ||
        y - r < graph.scrollTop || y + r > graph.scrollTop + graph.clientHeight) {
      graph.scrollTo(x - graph.clientWidth / 2, y - graph.clientHeight / 2);
    }
  }

  // The marks a vertex has only now and then, around it from the outside in: the focus ring
  // (one, on the vertex with the tab stop), "looked at", chosen in practice, queued at this
  // step. Each is made on a vertex when it gets the mark and taken away when it loses it (the
  // chosen square is only hidden: practice chooses the same few vertices again), so that the
  // drawing holds no thousands of hidden elements, which every repaint of it would cost.
  const SVG_NS = "http://www.w3.org/2000/svg";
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

  // One vertex's looks at a view, on the page's drawing or on a handout panel's.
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
  function stripItems(search, view) {
    return search.queueItems(view).map((item) => {
      const li = document.createElement("li");
      if (item.gap !== undefined) {
        li.className = "gap";
        li.textContent = item.text;
      } else {
        li.dataset.vertex = String(item.v);
        li.textContent = String(item.v);
        if (item.fresh) li.dataset.new = "yes";
      }
      return li;
    });
  }

  // A vertex and an edge in the looks of the view drawn (drawn.view, drawn.path, drawn.chosen),
  // where they differ from what was painted.
  function paintVertexNow(search, v) {
    const view = drawn.view;
    const marks = { path: drawn.path.has(v), chosen: drawn.chosen.has(v), name: true };
    const key = `${search.stateOf(v, view)} ${search.known(v, view)} ${marks.path} ` +
                `${marks.chosen} ${search.isNew(v, view)} ${v === view.w}`;
    if (drawn.vertex[v] === key) return;
    drawn.vertex[v] = key;
    paintVertex(search, vertexEls[v], v, view, marks);
    paintColumn(search, v, view);
  }
  function paintEdgeNow(search, e) {
    const look = search.edgeLook(edges[e].u, edges[e].v, drawn.view, drawn.path);
    if (drawn.edge[e] !== look) paintEdge(edges[e].line, (drawn.edge[e] = look));
  }
  // Whether the box of the points (x0, y0) and (x1, y1) meets the box seen.
  const within = (seen, x0, y0, x1, y1) =>
    Math.max(x0, x1) + radius >= seen[0] && Math.min(x0, x1) - radius <= seen[2] &&
    Math.max(y0, y1) + radius >= seen[1] && Math.min(y0, y1) - radius <= seen[3];

  // A change of the looks of many vertices of a large graph (a jump, Home, End) paints at once
  // only the vertices and edges in the drawing's view, and half a view around it; the others
  // follow, LATER vertices and their edges a frame, in the looks of the view drawn by then.
  // The view shows the whole change in the frame it goes into, and no frame waits for
  // thousands of vertices out of sight. The first paint of a search paints every vertex: one
  // frame for all costs less than a repaint of the drawing for each part.
  const LATER = 300;
  const later = { vertices: new Set(), edges: new Set(), pending: false };
  function paintLater() {
    if (later.pending) return;
    later.pending = true;
    requestAnimationFrame(() => {
      later.pending = false;
      paintPending(LATER);
      if (later.vertices.size || later.edges.size) paintLater();
    });
  }
  // Up to count of the vertices waiting, with their edges, and the edges alone once no
  // vertex waits.
  function paintPending(count) {
    const search = state.search;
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

  function render() {
    const search = state.search;
    whatIfView.render(state);
    if (drawn === null || drawn.search !== search) {
      readEdges();
      later.vertices.clear();
      later.edges.clear();
      paintSearch(search);
      drawn = { search, view: null, key: "", path: new Set(), chosen: new Set(),
                vertex: new Array(search.n).fill(""), edge: new Int8Array(edges.length).fill(-1),
                lines: [], zoom: 0, score: "", lists: { row: -1, entry: -1 }, focus: -1 };
    }
    const view = practice.shownView(search, state);
    const key = `${view.k} ${view.j} ${view.q}`;
    const moved = drawn.key !== key;
    const target = moved ? scrollTarget(search, view) : null;
    const path = new Set(state.pathTo === null ? [] : search.pathTo(state.pathTo, view) || []);
    const chosen = new Set(state.chosen);
    const first = drawn.view === null; // the first paint of this search
    const changed = first ? null : search.touched(drawn.view, view);
    const vertices = changed === null ? new Set(vertexEls.keys()) : changed;
    for (const set of [drawn.path, path, drawn.chosen, chosen]) {
      for (const v of set) vertices.add(v);
    }
    drawn.view = view;
    drawn.path = path;
    drawn.chosen = chosen;
    const seen = !first && search.n > WINDOWED && vertices.size > LATER
      ? sight(target) : null;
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
    if (moved) $("queue").replaceChildren(...stripItems(search, view));
    const lines = search.codeLines(view);
    if (lines.join() !== drawn.lines.join()) {
      for (const name of drawn.lines) delete codeLines[name].dataset.current;
      for (const name of lines) codeLines[name].dataset.current = "yes";
    }
    drawn.key = key;
    drawn.lines = lines;
    renderLists(search, view);
    renderFocus();
    setText($("find-result"), state.found);
    renderPractice(search);

    const counter = search.fill("counter", { label: search.label(search.viewAt(state.step,
                                             state.detail)), last: search.last });
    setText($("caption"), search.caption(view));
    setText($("not-reached"), search.notReached(view));
    setText($("counter"), counter);
    setText($("path"), state.pathTo === null ? "" : search.pathText(state.pathTo, view));
    slider.max = String(search.end(state.detail));
    slider.value = String(state.step);
    slider.setAttribute("aria-valuetext", counter);
    slider.setAttribute("aria-label", state.detail ? "sub-step" : "step");
    speedControl.value = String(state.speed);
    $("detail").setAttribute("aria-pressed", String(state.detail));
    const focused = document.activeElement;
    const off = disabled(state);
    for (const name of ["first", "back", "forward", "last", "play"]) $(name).disabled = off[name];
    if (focused && focused.disabled) { // keep the focus on the toolbar, never on the body
      $(focused.id === "first" || focused.id === "back" ? "forward" : "back").focus();
    }
    setText($("play"), state.playing ? "\u275A\u275A Pause" : "\u25B6 Play");
    const hash = address(state);
    if (location.hash !== hash) history.replaceState(null, "", hash);
    if (drawn.zoom !== state.zoom) {
      svg.setAttribute("width", String(box.width * state.zoom));
      svg.setAttribute("height", String(box.height * state.zoom));
      setText($("zoom-level"), `${Math.round(state.zoom * 100)}%`);
      drawn.zoom = state.zoom;
    }
    if (target) graph.scrollTo(...target);
    keepRowInView(search);
    keepTimer();
  }

  function renderPractice(search) {
    const phase = state.practice ? state.phase : "off";
    $("practice-state").dataset.phase = phase;
    $("practice").setAttribute("aria-pressed", String(state.practice));
    const shown = practice.controls(phase);
    for (const name of ["check", "yes", "no", "reveal"]) $(name).hidden = !shown[name];
    setText($("question"), practice.question(search, state));
    const feedback = $("feedback");
    setText(feedback, state.feedback ? state.feedback.text : "");
    if (state.feedback) feedback.dataset.verdict = state.feedback.verdict;
    else delete feedback.dataset.verdict;
    const score = practice.score(search, state);
    const text = score === null ? "" : score.text + score.joiner + score.missed.map(
      (m) => m.text).join(", ");
    if (drawn.score !== text) {
      drawn.score = text;
      $("score").replaceChildren(...(score === null ? [] : [score.text + score.joiner,
        ...score.missed.flatMap((m, i) => [i ? ", " : "", Object.assign(
          document.createElement("a"), { href: m.address, textContent: m.text })])]));
    }
  }

  // The current vertex and the vertices it reached are scrolled into the drawing's view when
  // they are not in it: all of them when they fit, else the current vertex in the middle; one
  // neighbour at a time, the current vertex and the one looked at. The scroll that does it,
  // [left, top], or null; read before render writes anything, so that reading the layout
  // costs nothing.
  function scrollTarget(search, view) {
    const { k, order } = { k: view.k, order: search.order };
    let focus = [search.root];
    if (k > 0) {
      focus = [order[k - 1]];
      if (view.j >= 0) focus.push(...(view.w >= 0 ? [view.w] : []));
      else focus.push(...order.slice(search.discovered[k - 1], search.discovered[k]));
    }
    const z = state.zoom;
    const at = (v, axis) => (xy[2 * v + axis] - (axis ? box.y : box.x)) * z;
    const r = (radius + 8) * z;
    const inside = (v) => at(v, 0) - r >= graph.scrollLeft && at(v, 1) - r >= graph.scrollTop &&
      at(v, 0) + r <= graph.scrollLeft + graph.clientWidth &&
      at(v, 1) + r <= graph.scrollTop + graph.clientHeight;
    if (focus.every(inside)) return null;
    let [x0, y0, x1, y1] = [Infinity, Infinity, -Infinity, -Infinity];
    for (const v of focus) {
      x0 = Math.min(x0, at(v, 0) - r); x1 = Math.max(x1, at(v, 0) + r);
      y0 = Math.min(y0, at(v, 1) - r); y1 = Math.max(y1, at(v, 1) + r);
    }
    if (x1 - x0 > graph.clientWidth || y1 - y0 > graph.clientHeight) {
      if (inside(focus[0])) return null;
      x0 = x1 = at(focus[0], 0);
      y0 = y1 = at(focus[0], 1);
    }
    return [(x0 + x1 - graph.clientWidth) / 2, (y0 + y1 - graph.clientHeight) / 2];
  }
  // The part of the drawing in its view once scrolled to target (or where it is), in the
  // drawing's units, with half a view more on every side.
  function sight(target) {
    const z = state.zoom;
    const [left, top] = target || [graph.scrollLeft, graph.scrollTop];
    const [w, h] = [graph.clientWidth / z, graph.clientHeight / z];
    const x = box.x + Math.max(0, left) / z;
    const y = box.y + Math.max(0, top) / z;
    return [x - w / 2, y - h / 2, x + 1.5 * w, y + 1.5 * h];
  }

  // Play: a timer runs while the state plays, one tick a step.
  let timer = null;
  function keepTimer() {
    if (state.playing && timer === null) {
      timer = setTimeout(() => { timer = null; dispatch({ type: "tick" }); }, state.speed * 1000);
    } else if (!state.playing && timer !== null) {
      clearTimeout(timer);
      timer = null;
    }
  }

  let state = graphPathsUpdate.initial(model.makeSearch(data.search, words), location.hash,
                                       data.whatIf ? data.whatIf.pairs : null);
  function dispatch(message) {
    const before = state.feedback;
    state = update(state, message);
    render();
    if (state.feedback && state.feedback !== before) showAnswer();
  }
  // In the narrow layout the drawing stands above the practice panel: after every answer the
  // panel, its question and the feedback, is scrolled into view (without moving the focus).
  const narrow = matchMedia("(max-width: 900px)");
  const calm = matchMedia("(prefers-reduced-motion: reduce)");
  function showAnswer() {
    const panel = $("practice-state");
    const r = panel.getBoundingClientRect();
    if (!narrow.matches || (r.top >= 0 && r.bottom <= innerHeight)) return;
    panel.scrollIntoView({ block: "nearest", behavior: calm.matches ? "auto" : "smooth" });
  }
  const whatIfView = graphPathsWhatIfView(dispatch, data);

  // A windowed table makes the columns that scrolled into view, once a frame at most.
  let columnsPending = false;
  $("arrays-scroll").addEventListener("scroll", () => {
    if (columnsPending || columns.width === 0) return;
    columnsPending = true;
    requestAnimationFrame(() => {
      columnsPending = false;
      const search = state.search;
      const [from, to] = columnsInView(search);
      if (from === columns.from && to === columns.to) return;
      makeColumns(search, from, to);
      for (let v = from; v < to; v++) paintColumn(search, v, drawn.view);
    });
  }, { passive: true });

  // A windowed lists panel makes the rows that scrolled into view, once a frame at most.
  let rowsPending = false;
  $("lists").addEventListener("scroll", () => {
    if (!rows.height) return;
    rows.scroll = $("lists").scrollTop;
    if (rowsPending) return;
    rowsPending = true;
    requestAnimationFrame(() => {
      rowsPending = false;
      const [from, to] = rowsInView(state.search, rows.scroll);
      if (from !== rows.from || to !== rows.to) makeRows(state.search, from, to);
    });
  }, { passive: true });

  // Zoom and pan. The zoom keeps the point (x, y) of the drawing's box where it is.
  const fitZoom = () => Math.min(graph.clientWidth / box.width, graph.clientHeight / box.height);
  function zoomTo(z, x = graph.clientWidth / 2, y = graph.clientHeight / 2) {
    const old = state.zoom;
    const px = (graph.scrollLeft + x) / old;
    const py = (graph.scrollTop + y) / old;
    dispatch({ type: "zoom", zoom: Math.max(Math.min(0.05, fitZoom()), Math.min(4, z)) });
    graph.scrollTo(px * state.zoom - x, py * state.zoom - y);
  }
  $("zoom-in").addEventListener("click", () => zoomTo(state.zoom * 1.25));
  $("zoom-out").addEventListener("click", () => zoomTo(state.zoom / 1.25));
  $("fit").addEventListener("click", () => zoomTo(fitZoom(), 0, 0));
  graph.addEventListener("wheel", (event) => {
    if (!event.ctrlKey) return;
    event.preventDefault();
    const rect = graph.getBoundingClientRect();
    zoomTo(state.zoom * Math.exp(-event.deltaY / 300), event.clientX - rect.left,
           event.clientY - rect.top);
  }, { passive: false });
  const pointers = new Map(); // the pointers down on the drawing: where each was last
  let dragged = false; // set once a pointer moved more than a few pixels: a drag, not a click
  let downAt = [0, 0];
  graph.addEventListener("pointerdown", (event) => {
    pointers.set(event.pointerId, [event.clientX, event.clientY]);
    downAt = [event.clientX, event.clientY];
    dragged = false;
    if (event.pointerType === "mouse" && event.button === 0) graph.classList.add("dragging");
  });
  graph.addEventListener("pointermove", (event) => {
    const was = pointers.get(event.pointerId);
    if (!was) return;
    const now = [event.clientX, event.clientY];
    if (pointers.size === 2) { // a pinch: zoom by the change of the two fingers' distance
      const other = [...pointers].find(([id]) => id !== event.pointerId)[1];
      const before = Math.hypot(was[0] - other[0], was[1] - other[1]);
      const after = Math.hypot(now[0] - other[0], now[1] - other[1]);
      const rect = graph.getBoundingClientRect();
      if (before > 0) {
        zoomTo(state.zoom * after / before, (now[0] + other[0]) / 2 - rect.left,
               (now[1] + other[1]) / 2 - rect.top);
      }
    } else if (event.pointerType === "mouse" && graph.classList.contains("dragging")) {
      graph.scrollBy(was[0] - now[0], was[1] - now[1]);
    }
    if (Math.abs(now[0] - downAt[0]) + Math.abs(now[1] - downAt[1]) > 4) dragged = true;
    pointers.set(event.pointerId, now);
  });
  const release = (event) => {
    pointers.delete(event.pointerId);
    graph.classList.remove("dragging");
  };
  graph.addEventListener("pointerup", release);
  graph.addEventListener("pointercancel", release);

  // The handout: one panel per step (at most 48: the first, the last and evenly spaced ones
  // between), each the drawing in that step's looks with its queue and its line, then the
  // arrays at the last step. Made when the page is printed, for the search shown. The panels
  // are as large as the paper needs for vertex ids of 8 pt and distance labels of 7 pt (on A4
  // and on Letter alike), and as many go on a page as fit: one a page for a large drawing. A
  // graph of more than TABLE_BOUND vertices prints a table of the steps instead, with one
  // drawing of the finished search tree.
  const PANELS = 48;
  const TABLE_BOUND = 150;
  // The paper, in CSS pixels: the smaller of A4 and Letter in each direction, less the margins
  // of 12 mm, and less room for the heading and the legend on every page.
  const PAPER = { width: 703, height: 964 - 120, gap: 15, pad: 10, below: 62 };
  const PT = 96 / 72; // CSS pixels a point
  function handoutSteps(last) {
    if (last + 1 <= PANELS) return [...Array(last + 1).keys()];
    const steps = new Set();
    for (let i = 0; i < PANELS; i++) steps.add(Math.round(i * last / (PANELS - 1)));
    return [...steps];
  }
  function ranges(values) {
    const out = [];
    for (const v of values) {
      const run = out[out.length - 1];
      if (run && run[1] === v - 1) run[1] = v;
      else out.push([v, v]);
    }
    return out.map(([a, b]) => (a === b ? `${a}` : `${a}-${b}`)).join(", ");
  }
  // How the panels go on paper: the columns a row and rows a page, and the drawing's scale,
  // from the drawing's box; the labels' sizes, in the drawing's units, that print at 8 and 7 pt.
  function handoutLayout(room) {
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
  // A copy of the drawing in the looks of view, for paper: no ids, no tab stops, no names.
  function paperDrawing(search, view, layout) {
    const copy = svg.cloneNode(true);
    for (const el of copy.querySelectorAll("[id], [tabindex]")) {
      el.removeAttribute("id");
      el.removeAttribute("tabindex");
      el.removeAttribute("role");
    }
    copy.removeAttribute("id");
    copy.removeAttribute("width");
    copy.removeAttribute("height");
    copy.removeAttribute("role");
    copy.removeAttribute("aria-label");
    copy.setAttribute("aria-hidden", "true");
    copy.style.setProperty("--label-size", `${layout.label.toFixed(1)}px`);
    copy.style.setProperty("--distance-size", `${layout.distance.toFixed(1)}px`);
    copy.querySelectorAll("g[data-vertex]").forEach((g, v) => {
      g.removeAttribute("aria-label");
      g.removeAttribute("aria-description");
      paintVertex(search, g, v, view, { path: false, chosen: false, name: false });
    });
    const noPath = new Set();
    copy.querySelectorAll(EDGES).forEach((line, e) =>
      paintEdge(line, search.edgeLook(edges[e].u, edges[e].v, view, noPath)));
    const copiedPiece = copy.querySelector(".not-reached-piece");
    if (copiedPiece) copiedPiece.dataset.shown = view.over ? "yes" : "no";
    return copy;
  }
  // The printed legend: the looks that print (no marks of a pointer, a key or practice, and
  // the unreached only where some vertex is never reached).
  function paperLegend(search) {
    const legend = $("legend").cloneNode(true);
    legend.removeAttribute("id");
    legend.className = "legend";
    for (const li of legend.querySelectorAll('[data-print="no"]')) li.remove();
    if (!search.unreached.length) {
      for (const li of legend.querySelectorAll('[data-print="unreached"]')) li.remove();
    }
    return legend;
  }
  const element = (tag, props) => Object.assign(document.createElement(tag), props);
  function stepsTable(search) {
    const table = element("table", { className: "handout-steps" });
    const head = table.createTHead().insertRow();
    for (const name of search.words.handout_columns.split("|")) {
      head.append(element("th", { scope: "col", textContent: name }));
    }
    const body = table.createTBody();
    for (let k = 0; k <= search.last; k++) {
      const tr = body.insertRow();
      for (const cell of search.stepCells(k)) tr.insertCell().textContent = cell;
    }
    return table;
  }
  function arraysSection(search) {
    const { last, n } = search;
    const arrays = element("section", { className: "handout-arrays" });
    arrays.append(element("h2", { textContent: search.fill("handout_arrays", { last }) }));
    const rows = [["vertex", (v) => String(v)],
                  ["d", (v) => (search.distance[v] < 0 ? "" : String(search.distance[v]))],
                  ["fromVertex", (v) => String(search.parent[v])]];
    for (let from = 0; from < n; from += 16) {
      const chunk = document.createElement("table");
      for (const [name, value] of rows) {
        const tr = chunk.insertRow();
        tr.append(element("th", { textContent: name }));
        for (let v = from; v < Math.min(n, from + 16); v++) tr.insertCell().textContent = value(v);
      }
      arrays.append(chunk);
    }
    return arrays;
  }
  let handoutOf = null;
  function buildHandout() {
    const search = state.search;
    if (handoutOf === search) return;
    handoutOf = search;
    const { last, n } = search;
    const legend = paperLegend(search);
    // Above the first page's panels, the legend: a line for every two of its looks, about.
    const room = 24 * Math.ceil(legend.children.length / 2) + 12;
    const layout = handoutLayout(room);
    const parts = [element("h1", { textContent: document.title })];
    const arrays = arraysSection(search);
    if (n > TABLE_BOUND) {
      parts.push(element("p", { className: "per-page", textContent: search.fill(
        "handout_table", { n, bound: TABLE_BOUND }) }), stepsTable(search));
      const tree = element("figure", { className: "panel tree" });
      const drawing = paperDrawing(search, search.stepView(last), layout);
      drawing.classList.add("tree-only");
      const caption = search.notReached(search.stepView(last));
      tree.append(drawing, element("figcaption", { textContent: search.caption(
        search.stepView(last)) + (caption ? `; ${caption}` : "") }));
      parts.push(legend, tree, arrays);
      $("handout").replaceChildren(...parts);
      return;
    }
    const steps = handoutSteps(last);
    const per = layout.columns * layout.rows;
    const said = Math.min(per, steps.length); // a short search fills less than a page
    parts.push(element("p", { className: "per-page", textContent: said === 1
      ? search.words.handout_one_a_page
      : search.fill("handout_per_page", { per: said, columns: layout.columns }) }));
    if (steps.length < last + 1) {
      const shown = new Set(steps);
      const left = [...Array(last + 1).keys()].filter((k) => !shown.has(k));
      parts.push(element("p", { className: "left-out",
        textContent: search.fill("handout_left_out", { shown: steps.length, total: last + 1,
                                                       ranges: ranges(left) }) }));
    }
    parts.push(legend);
    let sheet = null;
    const sheets = [];
    steps.forEach((k, i) => {
      if (i % per === 0) {
        sheet = element("div", { className: "panels" });
        sheet.style.setProperty("--columns", String(layout.columns));
        sheets.push(sheet);
      }
      const view = search.stepView(k);
      const figure = element("figure", { className: "panel" });
      const drawing = paperDrawing(search, view, layout);
      drawing.style.setProperty("width", `${(box.width * layout.scale).toFixed(1)}px`);
      const queue = element("ol", { className: "queue" });
      queue.append(...stripItems(search, view));
      const closing = search.notReached(view);
      figure.append(drawing, queue, element("figcaption", {
        textContent: search.caption(view) + (closing ? `; ${closing}` : "") }));
      sheet.append(figure);
    });
    // The arrays go on the last panels' page when the room left there holds them.
    const rows = Math.ceil(sheet.children.length / layout.columns);
    const used = (sheets.length === 1 ? room : 0) + rows * (layout.tall + PAPER.gap);
    const needed = 40 + Math.ceil(n / 16) * 75;
    if (used + needed > PAPER.height) arrays.classList.add("own-page");
    parts.push(...sheets, arrays);
    $("handout").replaceChildren(...parts);
  }
  window.addEventListener("beforeprint", buildHandout);
  window.addEventListener("beforeprint", () => paintPending(Infinity)); // the drawing, whole
  $("print").addEventListener("click", () => { buildHandout(); window.print(); });

  // Buttons, slider, speed, address and clicks, each one message.
  for (const name of ["first", "back", "play", "forward", "last", "practice", "detail", "check",
                      "reveal"]) {
    $(name).addEventListener("click", () => dispatch({ type: name }));
  }
  $("yes").addEventListener("click", () => dispatch({ type: "answer", yes: true }));
  $("no").addEventListener("click", () => dispatch({ type: "answer", yes: false }));
  slider.addEventListener("input", () => dispatch({ type: "go", to: Number(slider.value) }));
  speedControl.addEventListener("change", () => dispatch({ type: "speed",
                                                           speed: Number(speedControl.value) }));
  window.addEventListener("hashchange", () => dispatch({ type: "address", hash: location.hash }));
  graph.addEventListener("focusin", (event) => {
    const g = event.target.closest("g[data-vertex]");
    if (g && Number(g.dataset.vertex) !== state.focus) {
      dispatch({ type: "focus", v: Number(g.dataset.vertex) });
    }
  });
  graph.addEventListener("click", (event) => {
    if (dragged) return; // the end of a drag, not a click
    const g = event.target.closest("g[data-vertex]");
    dispatch({ type: "vertex", v: g ? Number(g.dataset.vertex) : null });
  });

  // Keys. A key with Ctrl, Alt or Meta (Shift too, but for + and -) is the browser's; Space
  // and Enter on a button press it, and the slider and the speed take their own keys.
  const ZOOMS = { "+": () => zoomTo(state.zoom * 1.25), "=": () => zoomTo(state.zoom * 1.25),
                  "-": () => zoomTo(state.zoom / 1.25), 0: () => zoomTo(fitZoom(), 0, 0) };
  const STEP_KEYS = new Set(["ArrowLeft", "ArrowRight", "Home", "End", " ", "Escape"]);
  const GRAPH_KEYS = new Set(["ArrowDown", "ArrowUp"]);
  const SCROLLERS = "#queue-strip, #lists, #code, #arrays-scroll";
  const finder = $("find-vertex");
  document.addEventListener("keydown", (event) => {
    const key = event.key;
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    // What is typed into #find-vertex is its own, but Enter, which finds the vertex.
    if (event.target === finder) {
      if (key === "Enter" && !event.shiftKey) {
        event.preventDefault();
        dispatch({ type: "find", text: finder.value });
        focusIntoView(state.focus);
      }
      return;
    }
    if (event.shiftKey && key !== "+" && key !== "-" && key !== "=") return;
    const target = event.target;
    const vertex = target instanceof Element ? target.closest("g[data-vertex]") : null;
    if (vertex && (key === "Enter" || key === " ")) {
      event.preventDefault();
      dispatch({ type: "vertex", v: Number(vertex.dataset.vertex) });
      return;
    }
    if (vertex && GRAPH_KEYS.has(key)) {
      event.preventDefault();
      dispatch({ type: "graphKey", key });
      focusIntoView(state.focus);
      return;
    }
    if (key === "Enter" && state.practice && state.phase === "ask-discovered" &&
        !(target instanceof HTMLButtonElement)) {
      event.preventDefault();
      dispatch({ type: "key", key });
      return;
    }
    if (target instanceof HTMLButtonElement && (key === "Enter" || key === " ")) return;
    if (target === slider && /^(Arrow|Home|End|Page)/.test(key)) return;
    // The panels that scroll take the keys that scroll them.
    if (target instanceof Element && target.matches(SCROLLERS) &&
        /^(Arrow|Home|End|Page)/.test(key)) return;
    if (target === speedControl && /^(Arrow|Home|End|Page|Enter| )/.test(key)) return;
    if (ZOOMS[key]) {
      event.preventDefault();
      ZOOMS[key]();
    } else if (STEP_KEYS.has(key)) {
      event.preventDefault();
      dispatch({ type: "key", key });
    }
  });

  // The page opens on the reached piece, in the box the drawer gives it (with the room around
  // its vertices for their labels and marks): a piece larger than the window opens at zoom 1, without laying the page
  // out first to measure its box; a smaller one is enlarged to fill the drawing's box, up to 4
  // times (the drawer puts it at the drawing's top left), so that a root in a small piece
  // beside a large one never opens squeezed into a corner. Fit shows the whole drawing.
  const reached = data.reached;
  const [rw, rh] = [reached[2] - reached[0], reached[3] - reached[1]];
  const small = rw <= innerWidth && rh <= innerHeight;
  if (small) {
    const fits = Math.min(graph.clientWidth / rw, graph.clientHeight / rh);
    state = update(state, { type: "zoom", zoom: Math.min(4, Math.max(1, fits)) });
  }
  render();
  // Changes of look are eased from here on; the first paint is not.
  requestAnimationFrame(() => requestAnimationFrame(() => svg.classList.add("animated")));
})();
