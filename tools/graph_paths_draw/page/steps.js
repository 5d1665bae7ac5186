"use strict";
// Shows one breadth-first search, step by step. The drawer worked the search out and wrote its
// facts into the search-data element: the dequeue order; discovered[k], how many vertices had
// been queued after step k, so that the queue after step k is order[k .. discovered[k] - 1]
// and the vertices that step k reached are order[discovered[k - 1] .. discovered[k] - 1];
// every vertex's parent (the dump, -1 for the root and the vertices never reached) and
// distance; each step's --steps line and the closing line; and, for the mode that looks at
// one neighbour at a time, every dequeued vertex's list in the trace's order one after the
// other (entries, the k-th dequeue's from ends[k - 1] to ends[k] - 1), whether each entry is
// discovered where it is looked at (found) and the words of those sub-steps. This script works
// nothing out about the search: it shows those facts.
//
// Everything that can change is in one object, `state`: the step (mirrored in the address with
// the speed, as #step=K&speed=S, #step=K.J&detail=1 one neighbour at a time, and &practice=1
// in practice), the clicked vertex, the timer that plays, the speed, the zoom, and the
// practice's question, answers and score. render() brings the page in line with it, and only
// render() writes to the page's looks. It repaints what differs from what it drew last: the
// vertices and edges whose look changes between the two steps, so that a step costs what it
// changes, not the graph's size.
//
// A step is shown as a view: k vertices taken out, q queued so far, and w, the entry looked
// at (-1 when none). A step K of the watching mode is the view (K, discovered[K], -1); the
// sub-step K.J looks at the J-th entry of the K-th dequeued vertex's list.
(() => {
  const data = JSON.parse(document.getElementById("search-data").textContent);
  const { root, n, order, discovered, parent, distance, lines, notReached, xy, radius,
          shown, entries, ends, found, words } = data;
  const last = order.length; // steps 0 (the root's enqueue) to last (the last dequeue)
  // One neighbour at a time the steps are numbered by position: 0 is step 0, then K.0 (the
  // K-th dequeue), K.1 ... K.L (its list's L entries) for every K.
  const foundBefore = new Int32Array(entries.length + 1);
  for (let i = 0; i < entries.length; i++) foundBefore[i + 1] = foundBefore[i] + (found[i] === "1");
  const subFirst = (k) => k + ends[k - 1]; // the position of K.0
  const listSize = (k) => ends[k] - ends[k - 1];
  const subLast = last + ends[last];
  const position = new Int32Array(n).fill(-1); // index in order; -1 for never reached
  order.forEach((v, i) => { position[v] = i; });
  const unreached = [];
  for (let v = 0; v < n; v++) if (position[v] < 0) unreached.push(v);

  const $ = (id) => document.getElementById(id);
  const svg = $("drawing");
  const box = svg.viewBox.baseVal;
  const graph = $("graph");
  const slider = $("slider");
  const speedControl = $("speed");
  const piece = $("not-reached-piece");
  slider.max = String(last);

  // The drawing's elements, by vertex id and by edge, in the order the drawer wrote them.
  const vertexEls = [...svg.querySelectorAll("g[data-vertex]")];
  const edgeOf = new Map(); // u * n + v, u < v, to the edge's index
  const edges = [...svg.querySelectorAll("line[data-edge]")].map((line, e) => {
    const [u, v] = line.dataset.edge.split("-").map(Number);
    edgeOf.set(Math.min(u, v) * n + Math.max(u, v), e);
    return { u, v, line, child: parent[v] === u ? v : parent[u] === v ? u : -1 };
  });
  const incident = Array.from({ length: n }, () => []);
  edges.forEach(({ u, v }, e) => { incident[u].push(e); incident[v].push(e); });

  // The code's lines, by name.
  const codeLines = {};
  for (const li of $("code").querySelectorAll("[data-line]")) codeLines[li.dataset.line] = li;

  // The arrays, one column per vertex in id order.
  const table = $("arrays");
  const cells = { head: [], d: [], fromVertex: [] };
  for (const row of ["head", "d", "fromVertex"]) {
    const tr = document.createElement("tr");
    const th = document.createElement("th");
    th.scope = "row";
    th.textContent = row === "head" ? "vertex" : row;
    tr.append(th);
    for (let v = 0; v < n; v++) {
      const cell = document.createElement(row === "head" ? "th" : "td");
      if (row === "head") {
        cell.scope = "col";
        cell.textContent = String(v);
      } else {
        cell.dataset.row = row;
        const value = row === "d" ? distance[v] : parent[v];
        cell.append(Object.assign(document.createElement("span"),
                                  { textContent: value < 0 && row === "d" ? "" : String(value) }));
      }
      cell.dataset.vertex = String(v);
      cells[row].push(cell);
      tr.append(cell);
    }
    (row === "head" ? table.createTHead() : table.tBodies[0] || table.createTBody()).append(tr);
  }

  // In practice, `phase` is what the page asks about step + 1 (ask-dequeue, ask-discovered),
  // or revealed, or finished after the last step; `revealed` is the last step shown so far,
  // `chosen` the vertices picked as discovered, `missed` the steps not right at the first try.
  const state = { step: 0, pathTo: null, timer: null, speed: 1, zoom: 1, detail: false,
                  practice: false, phase: "revealed", revealed: 0, chosen: new Set(),
                  missed: new Set(), feedback: null };
  const drawn = { view: null, at: "", path: new Set(), chosen: new Set(),
                  vertex: new Array(n).fill(""), edge: new Int8Array(edges.length).fill(-1),
                  zoom: 0, line: null };

  const end = () => (state.detail ? subLast : last); // the last position of the mode
  const stepView = (k) => ({ k, q: discovered[k], j: -1, w: -1, found: false });
  // The K and J of a position one neighbour at a time.
  function subAt(p) {
    if (p === 0) return [0, 0];
    let lo = 1;
    let hi = last; // the largest K whose K.0 is at p or before
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (subFirst(mid) <= p) lo = mid;
      else hi = mid - 1;
    }
    return [lo, p - subFirst(lo)];
  }
  function viewOf(p, detail = state.detail) {
    if (!detail) return stepView(p);
    const [k, j] = subAt(p);
    if (k === 0) return stepView(0);
    const at = ends[k - 1];
    return { k, j, q: discovered[k - 1] + foundBefore[at + j] - foundBefore[at],
             w: j > 0 ? entries[at + j - 1] : -1, found: j > 0 && found[at + j - 1] === "1" };
  }
  // The step as the page names it: K, or K.J one neighbour at a time (0 for step 0).
  function label(p, detail = state.detail) {
    if (!detail) return String(p);
    const [k, j] = subAt(p);
    return k === 0 ? "0" : `${k}.${j}`;
  }
  const known = (v, view) => position[v] >= 0 && position[v] < view.q;
  const newFrom = (k) => (k === 0 ? 0 : discovered[k - 1]);
  const isNew = (v, view) => position[v] >= newFrom(view.k) && position[v] < view.q;
  function stateOf(v, view) {
    const i = position[v];
    const k = view.k;
    if (i < 0) return k === last ? "unreached" : "undiscovered";
    if (i >= view.q) return "undiscovered";
    if (i >= k) return "queued";
    return i === k - 1 ? "current" : "done";
  }
  // The path from the root to v, known from v's discovery on; null before it.
  function pathAt(v, view) {
    if (!known(v, view)) return null;
    const path = [v];
    while (path[path.length - 1] !== root) path.push(parent[path[path.length - 1]]);
    return path.reverse();
  }
  function pathText(v, view) {
    const k = view.k;
    const path = pathAt(v, view);
    if (path !== null) {
      const count = path.length - 1;
      return `path from ${root} to ${v}: ${path.join(", ")} (${count} edge` +
             `${count === 1 ? "" : "s"})`;
    }
    return k === last ? `${v} is not reached from ${root}`
                      : `${v} is not discovered yet at step ${label(state.step)}`;
  }
  // What a step says: its --steps line, or one neighbour at a time, the drawer's words filled.
  const fill = (template, values) => template.replace(/\{(\w+)\}/g, (_, name) =>
    String(values[name]));
  function queueWords(front, back) {
    const size = back - front;
    const list = (a, b) => order.slice(a, b).join(", ");
    if (size === 0) return words["queue-empty"];
    if (size <= 2 * shown) return fill(words["queue-short"], { list: list(front, back) });
    return fill(words["queue-long"], { front: list(front, front + shown), size,
                                      back: list(back - shown, back) });
  }
  function captionOf(view) {
    const { k, j, w } = view;
    if (j < 0 || k === 0) return lines[k];
    const v = order[k - 1];
    const queue = queueWords(k, view.q);
    if (j === 0) return fill(words.take, { k, v, d: distance[v], queue });
    return fill(words[view.found ? "found" : "seen"], { k, j, v, w, d: distance[w], queue });
  }
  // The line of the code that a step carries out.
  function codeLine(view) {
    if (view.k === 0) return "start";
    if (view.j <= 0) return "dequeue";
    return view.found ? "discover" : "check";
  }
  const WORDS = { undiscovered: "not discovered yet", queued: "in the queue",
                  current: "being taken out of the queue now", done: "finished",
                  unreached: "never reached" };
  const flag = (el, name, on) => {
    if (on) el.dataset[name] = "yes";
    else if (name in el.dataset) delete el.dataset[name];
  };

  // One vertex's looks at step k, on the page's drawing or on a handout panel's.
  function paintVertex(g, v, view, onPath, withName) {
    const look = stateOf(v, view);
    const fresh = isNew(v, view);
    const isKnown = known(v, view);
    const looking = v === view.w;
    g.dataset.state = look;
    flag(g, "new", fresh);
    flag(g, "path", onPath);
    flag(g, "looking", looking);
    if (isKnown) g.dataset.distance = String(distance[v]);
    else delete g.dataset.distance;
    if (withName) {
      g.setAttribute("aria-label", `vertex ${v}${v === root ? ", the root" : ""}, ` +
        `${WORDS[look]}${isKnown ? `, distance ${distance[v]}` : ""}` +
        `${fresh && view.k > 0 ? ", queued at this step" : ""}` +
        `${looking ? ", being looked at" : ""}${onPath ? ", on the path" : ""}`);
    }
    return look;
  }
  function edgeLook(e, view, path) {
    const { u, v, child } = edges[e];
    const current = view.k >= 1 ? order[view.k - 1] : -1;
    const looked = view.w >= 0 && (u === current ? v : v === current ? u : -1) === view.w;
    return (child >= 0 && known(child, view) ? 1 : 0) +
           (u === current || v === current ? 2 : 0) +
           (path.has(u) && path.has(v) && (parent[u] === v || parent[v] === u) ? 4 : 0) +
           (looked ? 8 : 0);
  }
  function paintEdge(line, look) {
    line.dataset.tree = look & 1 ? "yes" : "no";
    flag(line, "current", look & 2);
    flag(line, "path", look & 4);
    flag(line, "looking", look & 8);
  }

  // The vertices whose look may differ between views a and b: those taken out in between, the
  // two current ones, those queued in between, those each step reached, the two looked at,
  // and the vertices never reached when one of the two steps is the last.
  function touched(a, b) {
    const out = new Set();
    const add = (from, to) => {
      for (let i = Math.max(0, from); i < Math.min(to, last); i++) out.add(order[i]);
    };
    add(Math.min(a.k, b.k) - 1, Math.max(a.k, b.k));
    add(Math.min(a.q, b.q), Math.max(a.q, b.q));
    add(newFrom(a.k), a.q);
    add(newFrom(b.k), b.q);
    if (a.w >= 0) out.add(a.w);
    if (b.w >= 0) out.add(b.w);
    if ((a.k === last) !== (b.k === last)) for (const v of unreached) out.add(v);
    return out;
  }

  // The queue after step k, front first, as list items: whole up to twice `shown` vertices,
  // else its two ends and, between them, its length; those queued at step k marked new.
  function queueItems(view) {
    const k = view.k;
    const front = k;
    const back = view.q;
    const items = [];
    const add = (from, to) => {
      for (let i = from; i < to; i++) {
        const item = document.createElement("li");
        item.dataset.vertex = String(order[i]);
        item.textContent = String(order[i]);
        if (i >= newFrom(k)) item.dataset.new = "yes";
        items.push(item);
      }
    };
    if (back - front <= 2 * shown) {
      add(front, back);
    } else {
      add(front, front + shown);
      items.push(Object.assign(document.createElement("li"), { className: "gap",
        textContent: `\u2026 ${back - front} in the queue \u2026` }));
      add(back - shown, back);
    }
    return items;
  }

  function render() {
    const p = state.step;
    const view = viewOf(p);
    const k = view.k;
    const path = new Set(state.pathTo === null ? [] : pathAt(state.pathTo, view) || []);
    const vertices = drawn.view === null ? new Set(vertexEls.keys()) : touched(drawn.view, view);
    for (const v of drawn.path) vertices.add(v);
    for (const v of path) vertices.add(v);
    for (const v of drawn.chosen) vertices.add(v);
    for (const v of state.chosen) vertices.add(v);
    const edgeSet = new Set();
    for (const v of vertices) {
      for (const e of incident[v]) edgeSet.add(e);
      const isKnown = known(v, view);
      const key = `${stateOf(v, view)} ${isKnown} ${path.has(v)} ${state.chosen.has(v)} ` +
                  `${isNew(v, view)} ${v === view.w}`;
      if (drawn.vertex[v] === key) continue;
      drawn.vertex[v] = key;
      const look = paintVertex(vertexEls[v], v, view, path.has(v), true);
      flag(vertexEls[v], "chosen", state.chosen.has(v));
      flag(cells.d[v], "shown", isKnown);
      flag(cells.fromVertex[v], "shown", isKnown || k === last);
      for (const row of ["head", "d", "fromVertex"]) flag(cells[row][v], "current", look === "current");
    }
    for (const e of edgeSet) {
      const look = edgeLook(e, view, path);
      if (drawn.edge[e] !== look) paintEdge(edges[e].line, (drawn.edge[e] = look));
    }
    if (piece) piece.dataset.shown = k === last ? "yes" : "no";
    $("queue").replaceChildren(...queueItems(view));
    const at = `${state.detail} ${p}`;
    const moved = drawn.at !== at;
    drawn.view = view;
    drawn.at = at;
    drawn.path = path;
    drawn.chosen = new Set(state.chosen);
    renderPractice(p);

    const line = codeLine(view);
    if (drawn.line !== line) {
      if (drawn.line !== null) delete codeLines[drawn.line].dataset.current;
      codeLines[line].dataset.current = "yes";
      drawn.line = line;
    }
    const name = label(p);
    $("caption").textContent = captionOf(view);
    $("not-reached").textContent = k === last ? notReached : "";
    $("counter").textContent = `step ${name} of ${last}`;
    $("path").textContent = state.pathTo === null ? "" : pathText(state.pathTo, view);
    slider.max = String(end());
    slider.value = String(p);
    slider.setAttribute("aria-valuetext", `step ${name} of ${last}`);
    slider.setAttribute("aria-label", state.detail ? "sub-step" : "step");
    speedControl.value = String(state.speed);
    $("detail").setAttribute("aria-pressed", String(state.detail));
    const focused = document.activeElement;
    $("first").disabled = $("back").disabled = p === 0;
    $("forward").disabled = p === end() || (state.practice && state.phase !== "revealed");
    $("last").disabled = p === (state.practice ? state.revealed : end());
    if (focused && focused.disabled) { // keep the focus on the toolbar, never on the body
      $(focused.id === "first" || focused.id === "back" ? "forward" : "back").focus();
    }
    $("play").textContent = state.timer === null ? "\u25B6 Play" : "\u275A\u275A Pause";
    const address = `#step=${name}&speed=${state.speed}${state.detail ? "&detail=1" : ""}` +
                    `${state.practice ? "&practice=1" : ""}`;
    if (location.hash !== address) history.replaceState(null, "", address);
    if (drawn.zoom !== state.zoom) {
      svg.setAttribute("width", String(box.width * state.zoom));
      svg.setAttribute("height", String(box.height * state.zoom));
      $("zoom-level").textContent = `${Math.round(state.zoom * 100)}%`;
      drawn.zoom = state.zoom;
    }
    if (moved) bringIntoView(view);
  }

  // The current vertex and the vertices it reached are scrolled into the drawing's view when
  // they are not in it: all of them when they fit, else the current vertex in the middle; one
  // neighbour at a time, the current vertex and the one looked at.
  function bringIntoView(view) {
    const k = view.k;
    const focus = k === 0 ? [root] : view.j >= 0 ? order.slice(k - 1, k).concat(
      view.w >= 0 ? [view.w] : []) : order.slice(k - 1, k).concat(
      order.slice(newFrom(k), discovered[k]));
    const z = state.zoom;
    const at = (v, axis) => (xy[2 * v + axis] - (axis ? box.y : box.x)) * z;
    const r = (radius + 8) * z;
    const inside = (v) => at(v, 0) - r >= graph.scrollLeft && at(v, 1) - r >= graph.scrollTop &&
      at(v, 0) + r <= graph.scrollLeft + graph.clientWidth &&
      at(v, 1) + r <= graph.scrollTop + graph.clientHeight;
    if (focus.every(inside)) return;
    let [x0, y0, x1, y1] = [Infinity, Infinity, -Infinity, -Infinity];
    for (const v of focus) {
      x0 = Math.min(x0, at(v, 0) - r); x1 = Math.max(x1, at(v, 0) + r);
      y0 = Math.min(y0, at(v, 1) - r); y1 = Math.max(y1, at(v, 1) + r);
    }
    if (x1 - x0 > graph.clientWidth || y1 - y0 > graph.clientHeight) {
      if (inside(focus[0])) return;
      x0 = x1 = at(focus[0], 0);
      y0 = y1 = at(focus[0], 1);
    }
    graph.scrollTo((x0 + x1 - graph.clientWidth) / 2, (y0 + y1 - graph.clientHeight) / 2);
  }

  function go(k) {
    if (state.practice) { // only the steps answered so far; Forward from the last asks
      if (k > state.revealed && state.phase === "revealed" && state.revealed < end()) {
        state.phase = askAbout(state.revealed + 1);
        state.feedback = null;
      }
      k = Math.min(k, state.revealed);
      if (k < state.revealed && state.phase !== "finished") state.phase = "revealed";
    }
    state.step = Math.max(0, Math.min(end(), k));
    if (state.step === end()) stopPlaying();
    render();
  }

  // Practice: at step K the page asks which vertex step K + 1 takes out, then which vertices
  // it discovers, and says why a wrong answer is wrong, by the rules of the search. One
  // neighbour at a time it asks about each sub-step: which vertex K.0 takes out, and at K.J
  // whether the entry looked at is discovered there.
  const adjacent = (u, v) => incident[u].some((e) => edges[e].u === v || edges[e].v === v);
  const discoveredAt = (v) => (v === root ? 0 : position[parent[v]] + 1);
  function askAbout(p) {
    if (!state.detail) return "ask-dequeue";
    return viewOf(p).j === 0 ? "ask-dequeue" : "ask-look";
  }
  function setPractice(on) {
    stopPlaying();
    state.practice = on;
    state.revealed = on ? state.step : end();
    state.missed = new Set();
    state.chosen = new Set();
    state.feedback = null;
    state.phase = !on ? "revealed" : state.step < end() ? askAbout(state.step + 1) : "finished";
    render();
  }
  function answerDequeue(v) {
    const { k, q } = viewOf(state.step);
    const i = position[v];
    if (v === order[k]) {
      const right = { verdict: "right", text: `right: ${v} is at the front of the queue` };
      if (state.detail) {
        reveal(right);
        return;
      }
      state.phase = "ask-discovered";
      state.feedback = right;
    } else {
      state.missed.add(state.step + 1);
      let why = `${v} is not in the queue yet: it has not been discovered`;
      if (i >= 0 && i < k) why = `${v} was taken out at step ${i + 1} and is finished`;
      else if (i >= k && i < q) {
        why = `${v} is in the queue, but ${order[k]} is at its front: the queue is first in, ` +
              "first out";
      }
      state.feedback = { verdict: "wrong", text: why };
    }
    render();
  }
  function check() {
    const k = state.step;
    const current = order[k];
    const want = new Set(order.slice(discovered[k], discovered[k + 1]));
    const reasons = [];
    for (const v of [...state.chosen].sort((a, b) => a - b)) {
      if (want.has(v)) continue;
      if (!adjacent(current, v)) reasons.push(`${v} is not in the list of ${current}`);
      else {
        const where = position[v] < k ? "it is finished" : position[v] === k
          ? "it is being taken out" : "it is in the queue";
        reasons.push(`${v} was already discovered at step ${discoveredAt(v)} (${where})`);
      }
    }
    for (const v of [...want].sort((a, b) => a - b)) {
      if (!state.chosen.has(v)) {
        reasons.push(`you missed ${v}: it is in the list of ${current} and not yet discovered`);
      }
    }
    if (reasons.length) {
      state.missed.add(k + 1);
      state.feedback = { verdict: "wrong", text: reasons.join("; ") };
      render();
    } else {
      reveal({ verdict: "right", text: `right: step ${k + 1} discovers ` +
               `${want.size ? [...want].join(", ") : "nothing new"}` });
    }
  }
  // One neighbour at a time: is the entry looked at next discovered there?
  function answerLook(yes) {
    const now = viewOf(state.step);
    const next = viewOf(state.step + 1);
    const v = order[next.k - 1];
    const w = next.w;
    if (yes === next.found) {
      reveal({ verdict: "right", text: next.found
        ? `right: ${w} is not yet discovered, so ${v} discovers it`
        : `right: ${w} was already discovered` });
      return;
    }
    state.missed.add(state.step + 1);
    let why = `you missed it: ${w} is not yet discovered, so ${v} discovers it here`;
    if (!next.found) {
      let when = String(discoveredAt(w));
      if (parent[w] === v) { // discovered by this very dequeue, at an earlier entry
        const at = ends[next.k - 1];
        for (let i = at; i < at + next.j; i++) if (entries[i] === w) when = `${next.k}.${i - at + 1}`;
      }
      const where = position[w] < now.k - 1 ? "it is finished" : position[w] === now.k - 1
        ? "it is being taken out" : "it is in the queue";
      why = `${w} was already discovered at step ${when} (${where})`;
    }
    state.feedback = { verdict: "wrong", text: why };
    render();
  }
  function reveal(feedback) {
    state.revealed = state.step = state.step + 1;
    state.chosen = new Set();
    state.feedback = feedback;
    state.phase = state.step === end() ? "finished" : "revealed";
    render();
  }
  function renderPractice(p) {
    const panel = $("practice-state");
    const phase = state.practice ? state.phase : "off";
    panel.dataset.phase = phase;
    $("practice").setAttribute("aria-pressed", String(state.practice));
    const next = phase === "ask-look" ? viewOf(p + 1) : null;
    const questions = {
      "ask-dequeue": `step ${label(p + 1)}: which vertex is taken out of the queue next? ` +
        "Click it.",
      "ask-discovered": `step ${p + 1}: which vertices does ${order[p]} discover? Choose ` +
        "them, then Check (none, if it discovers nothing new).",
      "ask-look": next && `step ${label(p + 1)}: ${order[next.k - 1]} looks at ${next.w}, ` +
        `entry ${next.j} of its list. Is ${next.w} discovered here?`,
      revealed: "Forward asks the next step.",
      finished: "The search is over.",
    };
    $("question").textContent = state.practice ? questions[phase] : "";
    const feedback = $("feedback");
    feedback.textContent = state.feedback ? state.feedback.text : "";
    if (state.feedback) feedback.dataset.verdict = state.feedback.verdict;
    else delete feedback.dataset.verdict;
    const score = $("score");
    const total = end();
    if (state.practice && phase === "finished" && state.revealed === total) {
      const right = total - state.missed.size;
      const missed = [...state.missed].sort((a, b) => a - b);
      const text = `${right} of ${total} ${state.detail ? "sub-steps" : "steps"} right at the ` +
                   "first try";
      const mode = state.detail ? "&detail=1" : "";
      if (score.dataset.text !== text) {
        score.dataset.text = text;
        score.replaceChildren(text + (missed.length ? "; not right: " : ""),
          ...missed.flatMap((m, i) => [i ? ", " : "", Object.assign(
            document.createElement("a"), { href: `#step=${label(m)}${mode}&practice=1`,
                                          textContent: `step ${label(m)}` })]));
      }
    } else if (score.dataset.text) {
      delete score.dataset.text;
      score.replaceChildren();
    }
  }
  function practiseOn(v) {
    if (state.phase === "ask-dequeue") answerDequeue(v);
    else if (state.phase === "ask-discovered") {
      if (state.chosen.has(v)) state.chosen.delete(v);
      else state.chosen.add(v);
      render();
    } else showPath(v);
  }
  // Each neighbour, or the whole step: the page stays where the search is.
  function setDetail(on) {
    stopPlaying();
    const { k } = viewOf(state.step);
    state.detail = on;
    state.step = on && k > 0 ? subFirst(k) + listSize(k) : k;
    if (state.practice) setPractice(true);
    else render();
  }
  function stopPlaying() {
    if (state.timer !== null) clearTimeout(state.timer);
    state.timer = null;
  }
  function tick() {
    state.timer = setTimeout(tick, state.speed * 1000);
    go(state.step + 1);
  }
  function togglePlay() {
    if (state.timer !== null) {
      stopPlaying();
      render();
    } else {
      if (state.step === end()) state.step = 0;
      state.timer = setTimeout(tick, state.speed * 1000);
      render();
    }
  }
  function showPath(v) {
    state.pathTo = v;
    render();
  }
  const speeds = [...speedControl.options].map((o) => Number(o.value));
  // The step in the address, as a position of the mode the address asks for (one neighbour
  // at a time with detail=1 or a step K.J); out of range, the nearest.
  function readAddress() {
    const fields = new URLSearchParams(location.hash.slice(1));
    state.addressPractice = fields.get("practice") === "1";
    const speed = Number(fields.get("speed"));
    if (speeds.includes(speed)) state.speed = speed;
    const step = fields.get("step") || "";
    const parts = /^(\d+)(?:\.(\d+))?$/.exec(step);
    state.addressDetail = fields.get("detail") === "1" || (parts !== null && parts[2] !== undefined);
    if (parts === null) return 0;
    const k = Math.min(last, Number(parts[1]));
    if (!state.addressDetail) return k;
    if (k === 0) return 0;
    return subFirst(k) + Math.min(listSize(k), parts[2] === undefined ? listSize(k)
                                                                      : Number(parts[2]));
  }

  // Zoom and pan. The zoom keeps the point (x, y) of the drawing's box where it is.
  const fitZoom = () => Math.min(graph.clientWidth / box.width, graph.clientHeight / box.height);
  function zoomTo(z, x = graph.clientWidth / 2, y = graph.clientHeight / 2) {
    const old = state.zoom;
    state.zoom = Math.max(Math.min(0.05, fitZoom()), Math.min(4, z));
    const px = (graph.scrollLeft + x) / old;
    const py = (graph.scrollTop + y) / old;
    render();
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
  // arrays at the last step. Made once, when the page is first printed.
  const PANELS = 48;
  function handoutSteps() {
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
  function buildHandout() {
    const handout = $("handout");
    if (handout.childElementCount) return;
    const title = document.createElement("h1");
    title.textContent = document.title;
    const legend = $("legend").cloneNode(true);
    legend.removeAttribute("id");
    legend.className = "legend";
    const steps = handoutSteps();
    const panels = document.createElement("div");
    panels.className = "panels";
    for (const k of steps) {
      const figure = document.createElement("figure");
      figure.className = "panel";
      const copy = svg.cloneNode(true);
      for (const el of copy.querySelectorAll("[id], [tabindex]")) {
        el.removeAttribute("id");
        el.removeAttribute("tabindex");
        el.removeAttribute("role");
      }
      copy.removeAttribute("id");
      copy.removeAttribute("width");
      copy.removeAttribute("height");
      copy.setAttribute("aria-hidden", "true");
      const noPath = new Set();
      const view = stepView(k);
      copy.querySelectorAll("g[data-vertex]").forEach((g, v) => paintVertex(g, v, view, false));
      copy.querySelectorAll("line[data-edge]").forEach((line, e) =>
        paintEdge(line, edgeLook(e, view, noPath)));
      const copiedPiece = copy.querySelector(".not-reached-piece");
      if (copiedPiece) copiedPiece.dataset.shown = k === last ? "yes" : "no";
      const queue = document.createElement("ol");
      queue.className = "queue";
      queue.append(...queueItems(view));
      const caption = document.createElement("figcaption");
      caption.textContent = lines[k] + (k === last && notReached ? `; ${notReached}` : "");
      figure.append(copy, queue, caption);
      panels.append(figure);
    }
    const parts = [title];
    if (steps.length < last + 1) {
      const shown = new Set(steps);
      const left = [...Array(last + 1).keys()].filter((k) => !shown.has(k));
      parts.push(Object.assign(document.createElement("p"), { className: "left-out",
        textContent: `${steps.length} of the ${last + 1} steps are shown; left out: ` +
                     `steps ${ranges(left)}.` }));
    }
    parts.push(legend, panels);
    const arrays = document.createElement("section");
    arrays.className = "handout-arrays";
    arrays.append(Object.assign(document.createElement("h2"),
                                { textContent: `The arrays after step ${last}` }));
    for (let from = 0; from < n; from += 16) {
      const chunk = document.createElement("table");
      for (const [name, value] of [["vertex", (v) => v], ["d", (v) => (distance[v] < 0 ? ""
                                      : distance[v])], ["fromVertex", (v) => parent[v]]]) {
        const tr = chunk.insertRow();
        tr.append(Object.assign(document.createElement("th"), { textContent: name }));
        for (let v = from; v < Math.min(n, from + 16); v++) {
          tr.insertCell().textContent = String(value(v));
        }
      }
      arrays.append(chunk);
    }
    parts.push(arrays);
    handout.append(...parts);
  }
  window.addEventListener("beforeprint", buildHandout);
  $("print").addEventListener("click", () => { buildHandout(); window.print(); });

  // Buttons, slider, speed, address and clicks.
  $("first").addEventListener("click", () => go(0));
  $("back").addEventListener("click", () => go(state.step - 1));
  $("play").addEventListener("click", togglePlay);
  $("forward").addEventListener("click", () => go(state.step + 1));
  $("last").addEventListener("click", () => go(end()));
  slider.addEventListener("input", () => go(Number(slider.value)));
  speedControl.addEventListener("change", () => {
    state.speed = Number(speedControl.value);
    render();
  });
  window.addEventListener("hashchange", () => {
    const k = readAddress();
    if (state.addressDetail !== state.detail || state.addressPractice !== state.practice) {
      state.detail = state.addressDetail;
      state.step = k;
      setPractice(state.addressPractice);
    }
    go(k);
  });
  graph.addEventListener("click", (event) => {
    if (dragged) return; // the end of a drag, not a click
    const g = event.target.closest("g[data-vertex]");
    if (g && state.practice) practiseOn(Number(g.dataset.vertex));
    else showPath(g ? Number(g.dataset.vertex) : null);
  });
  $("practice").addEventListener("click", () => setPractice(!state.practice));
  $("detail").addEventListener("click", () => setDetail(!state.detail));
  $("check").addEventListener("click", check);
  $("yes").addEventListener("click", () => answerLook(true));
  $("no").addEventListener("click", () => answerLook(false));
  $("reveal").addEventListener("click", () => {
    state.missed.add(state.step + 1);
    reveal({ verdict: "wrong", text: `shown: ${captionOf(viewOf(state.step + 1))}` });
  });

  // Keys. A key with Ctrl, Alt or Meta (Shift too, but for + and -) is the browser's; Space
  // and Enter on a button press it, and the slider and the speed take their own keys.
  const KEYS = {
    ArrowLeft: () => go(state.step - 1), ArrowRight: () => go(state.step + 1),
    Home: () => go(0), End: () => go(end()), " ": togglePlay,
    Escape: () => showPath(null),
    "+": () => zoomTo(state.zoom * 1.25), "=": () => zoomTo(state.zoom * 1.25),
    "-": () => zoomTo(state.zoom / 1.25), "0": () => zoomTo(fitZoom(), 0, 0),
  };
  document.addEventListener("keydown", (event) => {
    const key = event.key;
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    if (event.shiftKey && key !== "+" && key !== "-" && key !== "=") return;
    const target = event.target;
    const vertex = target instanceof Element ? target.closest("g[data-vertex]") : null;
    if (vertex && (key === "Enter" || key === " ")) {
      event.preventDefault();
      if (state.practice) practiseOn(Number(vertex.dataset.vertex));
      else showPath(Number(vertex.dataset.vertex));
      return;
    }
    if (key === "Enter" && state.practice && state.phase === "ask-discovered" &&
        !(target instanceof HTMLButtonElement)) {
      event.preventDefault();
      check();
      return;
    }
    if (target instanceof HTMLButtonElement && (key === "Enter" || key === " ")) return;
    if (target === slider && /^(Arrow|Home|End|Page)/.test(key)) return;
    if (target === speedControl && /^(Arrow|Home|End|Page|Enter| )/.test(key)) return;
    const action = KEYS[key];
    if (action) {
      event.preventDefault();
      action();
    }
  });

  state.step = readAddress();
  state.detail = state.addressDetail;
  if (state.addressPractice) {
    state.practice = true;
    state.revealed = state.step;
    state.phase = state.step < end() ? askAbout(state.step + 1) : "finished";
  } else {
    state.revealed = end();
  }
  // A drawing larger than the window opens at zoom 1, without laying the page out first to
  // measure its box; a smaller one is enlarged to fill its box, up to 1.5.
  if (box.width <= innerWidth && box.height <= innerHeight) {
    state.zoom = Math.min(1.5, Math.max(1, fitZoom()));
  }
  render();
  // Changes of look are eased from here on; the first paint is not.
  requestAnimationFrame(() => requestAnimationFrame(() => svg.classList.add("animated")));
})();
