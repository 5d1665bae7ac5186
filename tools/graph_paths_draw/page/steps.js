"use strict";
// Shows one breadth-first search, step by step. The drawer worked the search out and wrote its
// facts into the search-data element: the dequeue order; discovered[k], how many vertices had
// been queued after step k, so that the queue after step k is order[k .. discovered[k] - 1]
// and the vertices that step k reached are order[discovered[k - 1] .. discovered[k] - 1];
// every vertex's parent (the dump, -1 for the root and the vertices never reached) and
// distance; each step's --steps line and the closing line. This script works nothing out
// about the search: it shows those facts.
//
// Everything that can change is in one object, `state`: the step (mirrored in the address with
// the speed, as #step=K&speed=S, and &practice=1 in practice), the clicked vertex, the timer
// that plays, the speed, the zoom, and the practice's question, answers and score. render()
// brings the page in line with it, and only render() writes to the page's looks. It repaints what differs from what it drew last: the vertices and edges whose look
// changes between the two steps, so that a step costs what it changes, not the graph's size.
(() => {
  const data = JSON.parse(document.getElementById("search-data").textContent);
  const { root, n, order, discovered, parent, distance, lines, notReached, xy, radius,
          shown } = data;
  const last = order.length; // steps 0 (the root's enqueue) to last (the last dequeue)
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
  const edges = [...svg.querySelectorAll("line[data-edge]")].map((line) => {
    const [u, v] = line.dataset.edge.split("-").map(Number);
    return { u, v, line, child: parent[v] === u ? v : parent[u] === v ? u : -1 };
  });
  const incident = Array.from({ length: n }, () => []);
  edges.forEach(({ u, v }, e) => { incident[u].push(e); incident[v].push(e); });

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
  const state = { step: 0, pathTo: null, timer: null, speed: 1, zoom: 1,
                  practice: false, phase: "revealed", revealed: 0, chosen: new Set(),
                  missed: new Set(), feedback: null };
  const drawn = { step: -1, path: new Set(), chosen: new Set(), vertex: new Array(n).fill(""),
                  edge: new Int8Array(edges.length).fill(-1), zoom: 0 };

  const known = (v, k) => position[v] >= 0 && position[v] < discovered[k];
  const newFrom = (k) => (k === 0 ? 0 : discovered[k - 1]);
  function stateOf(v, k) {
    const i = position[v];
    if (i < 0) return k === last ? "unreached" : "undiscovered";
    if (i >= discovered[k]) return "undiscovered";
    if (i >= k) return "queued";
    return i === k - 1 ? "current" : "done";
  }
  // The path from the root to v, known from v's discovery on; null before it.
  function pathAt(v, k) {
    if (!known(v, k)) return null;
    const path = [v];
    while (path[path.length - 1] !== root) path.push(parent[path[path.length - 1]]);
    return path.reverse();
  }
  function pathText(v, k) {
    const path = pathAt(v, k);
    if (path !== null) {
      const count = path.length - 1;
      return `path from ${root} to ${v}: ${path.join(", ")} (${count} edge` +
             `${count === 1 ? "" : "s"})`;
    }
    return k === last ? `${v} is not reached from ${root}`
                      : `${v} is not discovered yet at step ${k}`;
  }
  const WORDS = { undiscovered: "not discovered yet", queued: "in the queue",
                  current: "being taken out of the queue now", done: "finished",
                  unreached: "never reached" };
  const flag = (el, name, on) => {
    if (on) el.dataset[name] = "yes";
    else if (name in el.dataset) delete el.dataset[name];
  };

  // One vertex's looks at step k, on the page's drawing or on a handout panel's.
  function paintVertex(g, v, k, onPath, withName) {
    const look = stateOf(v, k);
    const isNew = position[v] >= newFrom(k) && position[v] < discovered[k];
    const isKnown = known(v, k);
    g.dataset.state = look;
    flag(g, "new", isNew);
    flag(g, "path", onPath);
    if (isKnown) g.dataset.distance = String(distance[v]);
    else delete g.dataset.distance;
    if (withName) {
      g.setAttribute("aria-label", `vertex ${v}${v === root ? ", the root" : ""}, ` +
        `${WORDS[look]}${isKnown ? `, distance ${distance[v]}` : ""}` +
        `${isNew && k > 0 ? ", queued at this step" : ""}${onPath ? ", on the path" : ""}`);
    }
    return look;
  }
  function edgeLook(e, k, path) {
    const { u, v, child } = edges[e];
    const current = k >= 1 ? order[k - 1] : -1;
    return (child >= 0 && known(child, k) ? 1 : 0) + (u === current || v === current ? 2 : 0) +
           (path.has(u) && path.has(v) && (parent[u] === v || parent[v] === u) ? 4 : 0);
  }
  function paintEdge(line, look) {
    line.dataset.tree = look & 1 ? "yes" : "no";
    flag(line, "current", look & 2);
    flag(line, "path", look & 4);
  }

  // The vertices whose look may differ between steps a and b: those taken out in between, the
  // two current ones, those queued in between, those each step reached, and the vertices
  // never reached when one of the two steps is the last.
  function touched(a, b) {
    const out = new Set();
    const add = (from, to) => {
      for (let i = Math.max(0, from); i < Math.min(to, last); i++) out.add(order[i]);
    };
    add(Math.min(a, b) - 1, Math.max(a, b));
    add(Math.min(discovered[a], discovered[b]), Math.max(discovered[a], discovered[b]));
    add(newFrom(a), discovered[a]);
    add(newFrom(b), discovered[b]);
    if ((a === last) !== (b === last)) for (const v of unreached) out.add(v);
    return out;
  }

  // The queue after step k, front first, as list items: whole up to twice `shown` vertices,
  // else its two ends and, between them, its length; those queued at step k marked new.
  function queueItems(k) {
    const front = k;
    const back = discovered[k];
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
    const k = state.step;
    const path = new Set(state.pathTo === null ? [] : pathAt(state.pathTo, k) || []);
    const vertices = drawn.step < 0 ? new Set(vertexEls.keys()) : touched(drawn.step, k);
    for (const v of drawn.path) vertices.add(v);
    for (const v of path) vertices.add(v);
    for (const v of drawn.chosen) vertices.add(v);
    for (const v of state.chosen) vertices.add(v);
    const edgeSet = new Set();
    for (const v of vertices) {
      for (const e of incident[v]) edgeSet.add(e);
      const isKnown = known(v, k);
      const key = `${stateOf(v, k)} ${isKnown} ${path.has(v)} ${state.chosen.has(v)} ` +
                  `${position[v] >= newFrom(k) && position[v] < discovered[k]}`;
      if (drawn.vertex[v] === key) continue;
      drawn.vertex[v] = key;
      const look = paintVertex(vertexEls[v], v, k, path.has(v), true);
      flag(vertexEls[v], "chosen", state.chosen.has(v));
      flag(cells.d[v], "shown", isKnown);
      flag(cells.fromVertex[v], "shown", isKnown || k === last);
      for (const row of ["head", "d", "fromVertex"]) flag(cells[row][v], "current", look === "current");
    }
    for (const e of edgeSet) {
      const look = edgeLook(e, k, path);
      if (drawn.edge[e] !== look) paintEdge(edges[e].line, (drawn.edge[e] = look));
    }
    if (piece) piece.dataset.shown = k === last ? "yes" : "no";
    $("queue").replaceChildren(...queueItems(k));
    const moved = drawn.step !== k;
    drawn.step = k;
    drawn.path = path;
    drawn.chosen = new Set(state.chosen);
    renderPractice(k);

    $("caption").textContent = lines[k];
    $("not-reached").textContent = k === last ? notReached : "";
    $("counter").textContent = `step ${k} of ${last}`;
    $("path").textContent = state.pathTo === null ? "" : pathText(state.pathTo, k);
    slider.value = String(k);
    slider.setAttribute("aria-valuetext", `step ${k} of ${last}`);
    speedControl.value = String(state.speed);
    const focused = document.activeElement;
    $("first").disabled = $("back").disabled = k === 0;
    $("forward").disabled = k === last || (state.practice && state.phase !== "revealed");
    $("last").disabled = k === (state.practice ? state.revealed : last);
    if (focused && focused.disabled) { // keep the focus on the toolbar, never on the body
      $(focused.id === "first" || focused.id === "back" ? "forward" : "back").focus();
    }
    $("play").textContent = state.timer === null ? "\u25B6 Play" : "\u275A\u275A Pause";
    const address = `#step=${k}&speed=${state.speed}${state.practice ? "&practice=1" : ""}`;
    if (location.hash !== address) history.replaceState(null, "", address);
    if (drawn.zoom !== state.zoom) {
      svg.setAttribute("width", String(box.width * state.zoom));
      svg.setAttribute("height", String(box.height * state.zoom));
      $("zoom-level").textContent = `${Math.round(state.zoom * 100)}%`;
      drawn.zoom = state.zoom;
    }
    if (moved) bringIntoView(k);
  }

  // The current vertex and the vertices it reached are scrolled into the drawing's view when
  // they are not in it: all of them when they fit, else the current vertex in the middle.
  function bringIntoView(k) {
    const focus = k === 0 ? [root] : order.slice(k - 1, k).concat(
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
      if (k > state.revealed && state.phase === "revealed" && state.revealed < last) {
        state.phase = "ask-dequeue";
        state.feedback = null;
      }
      k = Math.min(k, state.revealed);
      if (k < state.revealed && state.phase !== "finished") state.phase = "revealed";
    }
    state.step = Math.max(0, Math.min(last, k));
    if (state.step === last) stopPlaying();
    render();
  }

  // Practice: at step K the page asks which vertex step K + 1 takes out, then which vertices
  // it discovers, and says why a wrong answer is wrong, by the rules of the search.
  const adjacent = (u, v) => incident[u].some((e) => edges[e].u === v || edges[e].v === v);
  const discoveredAt = (v) => (v === root ? 0 : position[parent[v]] + 1);
  function setPractice(on) {
    stopPlaying();
    state.practice = on;
    state.revealed = on ? state.step : last;
    state.missed = new Set();
    state.chosen = new Set();
    state.feedback = null;
    state.phase = !on ? "revealed" : state.step < last ? "ask-dequeue" : "finished";
    render();
  }
  function answerDequeue(v) {
    const k = state.step;
    const i = position[v];
    if (v === order[k]) {
      state.phase = "ask-discovered";
      state.feedback = { verdict: "right", text: `right: ${v} is at the front of the queue` };
    } else {
      state.missed.add(k + 1);
      let why = `${v} is not in the queue yet: it has not been discovered`;
      if (i >= 0 && i < k) why = `${v} was taken out at step ${i + 1} and is finished`;
      else if (i >= k && i < discovered[k]) {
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
  function reveal(feedback) {
    state.revealed = state.step = state.step + 1;
    state.chosen = new Set();
    state.feedback = feedback;
    state.phase = state.step === last ? "finished" : "revealed";
    render();
  }
  function renderPractice(k) {
    const panel = $("practice-state");
    const phase = state.practice ? state.phase : "off";
    panel.dataset.phase = phase;
    $("practice").setAttribute("aria-pressed", String(state.practice));
    const questions = {
      "ask-dequeue": `step ${k + 1}: which vertex is taken out of the queue next? Click it.`,
      "ask-discovered": `step ${k + 1}: which vertices does ${order[k]} discover? Choose ` +
        "them, then Check (none, if it discovers nothing new).",
      revealed: "Forward asks the next step.",
      finished: "The search is over.",
    };
    $("question").textContent = state.practice ? questions[phase] : "";
    const feedback = $("feedback");
    feedback.textContent = state.feedback ? state.feedback.text : "";
    if (state.feedback) feedback.dataset.verdict = state.feedback.verdict;
    else delete feedback.dataset.verdict;
    const score = $("score");
    if (state.practice && phase === "finished" && state.revealed === last) {
      const right = last - state.missed.size;
      const missed = [...state.missed].sort((a, b) => a - b);
      const text = `${right} of ${last} steps right at the first try`;
      if (score.dataset.text !== text) {
        score.dataset.text = text;
        score.replaceChildren(text + (missed.length ? "; not right: " : ""),
          ...missed.flatMap((m, i) => [i ? ", " : "", Object.assign(
            document.createElement("a"), { href: `#step=${m}&practice=1`,
                                          textContent: `step ${m}` })]));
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
      if (state.step === last) state.step = 0;
      state.timer = setTimeout(tick, state.speed * 1000);
      render();
    }
  }
  function showPath(v) {
    state.pathTo = v;
    render();
  }
  const speeds = [...speedControl.options].map((o) => Number(o.value));
  function readAddress() {
    const fields = new URLSearchParams(location.hash.slice(1));
    state.addressPractice = fields.get("practice") === "1";
    const speed = Number(fields.get("speed"));
    if (speeds.includes(speed)) state.speed = speed;
    const step = fields.get("step");
    return step !== null && /^\d+$/.test(step) ? Number(step) : 0;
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
      copy.querySelectorAll("g[data-vertex]").forEach((g, v) => paintVertex(g, v, k, false));
      copy.querySelectorAll("line[data-edge]").forEach((line, e) =>
        paintEdge(line, edgeLook(e, k, noPath)));
      const copiedPiece = copy.querySelector(".not-reached-piece");
      if (copiedPiece) copiedPiece.dataset.shown = k === last ? "yes" : "no";
      const queue = document.createElement("ol");
      queue.className = "queue";
      queue.append(...queueItems(k));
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
  $("last").addEventListener("click", () => go(last));
  slider.addEventListener("input", () => go(Number(slider.value)));
  speedControl.addEventListener("change", () => {
    state.speed = Number(speedControl.value);
    render();
  });
  window.addEventListener("hashchange", () => {
    const k = readAddress();
    if (state.addressPractice !== state.practice) setPractice(state.addressPractice);
    go(k);
  });
  graph.addEventListener("click", (event) => {
    if (dragged) return; // the end of a drag, not a click
    const g = event.target.closest("g[data-vertex]");
    if (g && state.practice) practiseOn(Number(g.dataset.vertex));
    else showPath(g ? Number(g.dataset.vertex) : null);
  });
  $("practice").addEventListener("click", () => setPractice(!state.practice));
  $("check").addEventListener("click", check);
  $("reveal").addEventListener("click", () => {
    state.missed.add(state.step + 1);
    reveal({ verdict: "wrong", text: `shown: ${lines[state.step + 1]}` });
  });

  // Keys. A key with Ctrl, Alt or Meta (Shift too, but for + and -) is the browser's; Space
  // and Enter on a button press it, and the slider and the speed take their own keys.
  const KEYS = {
    ArrowLeft: () => go(state.step - 1), ArrowRight: () => go(state.step + 1),
    Home: () => go(0), End: () => go(last), " ": togglePlay,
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

  state.step = Math.max(0, Math.min(last, readAddress()));
  if (state.addressPractice) {
    state.practice = true;
    state.revealed = state.step;
    state.phase = state.step < last ? "ask-dequeue" : "finished";
  } else {
    state.revealed = last;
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
