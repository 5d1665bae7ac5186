"use strict";
// Steps through one breadth-first search. The page holds the session once (the search-data
// element); everything shown at a step is worked out from it and from the step number, which
// is the page's only state besides the clicked vertex, and is mirrored in the address
// (#step=K). render() draws everything from those two.
(() => {
  const data = JSON.parse(document.getElementById("search-data").textContent);
  const { root, n, order, parent, shown } = data;
  const last = order.length; // steps 0 (the root's enqueue) to last (the last dequeue)

  // Every reached vertex is queued once, in the order the trace dequeues them, so the queue
  // after step k is order[discovered[k]..] from k: discovered[k] is how many vertices were
  // queued by then. The vertices first reached from order[k-1] are the run of order whose
  // parent it is.
  const position = new Int32Array(n).fill(-1); // index in order, -1 for never reached
  order.forEach((v, i) => { position[v] = i; });
  const distance = new Int32Array(n).fill(-1);
  distance[root] = 0;
  const discovered = [1];
  for (let k = 1, queued = 1; k <= last; k++) {
    const v = order[k - 1];
    while (queued < last && parent[order[queued]] === v) {
      distance[order[queued]] = distance[v] + 1;
      queued++;
    }
    discovered.push(queued);
  }

  const svg = document.querySelector("#graph svg");
  // Room above and to the right of the drawing for the distance labels of the outer vertices.
  const { x, y, width, height } = svg.viewBox.baseVal;
  const pad = 24;
  svg.setAttribute("viewBox", `${x} ${y - pad / 2} ${width + pad} ${height + pad / 2}`);
  svg.setAttribute("width", `${width + pad}pt`);
  svg.setAttribute("height", `${height + pad / 2}pt`);
  const vertexEls = [];
  for (const g of svg.querySelectorAll("g.node")) {
    const v = Number(g.id.slice(1));
    g.dataset.vertex = String(v);
    const ellipse = g.querySelector("ellipse");
    const label = document.createElementNS("http://www.w3.org/2000/svg", "text");
    label.setAttribute("class", "distance");
    label.setAttribute("x", String(Number(ellipse.getAttribute("cx")) +
                                   Number(ellipse.getAttribute("rx")) * 0.7));
    label.setAttribute("y", String(Number(ellipse.getAttribute("cy")) -
                                   Number(ellipse.getAttribute("ry")) * 0.8));
    g.appendChild(label);
    vertexEls.push({ v, g, label });
  }
  const edgeEls = [];
  for (const g of svg.querySelectorAll("g.edge")) {
    const [u, v] = g.id.slice(1).split("-").map(Number);
    g.dataset.edge = `${u}-${v}`;
    const child = parent[v] === u ? v : parent[u] === v ? u : -1;
    edgeEls.push({ u, v, g, child });
  }

  const $ = (id) => document.getElementById(id);
  const slider = $("slider");
  slider.max = String(last);
  let step = 0;
  let pathTo = null; // the clicked vertex, or null
  let timer = null;

  const listed = (values) => values.join(", ");
  function queueText(queue) {
    if (queue.length === 0) return "queue empty";
    if (queue.length <= 2 * shown) return `queue: ${listed(queue)}`;
    return `queue: ${listed(queue.slice(0, shown))}, ..., ${listed(queue.slice(-shown))} ` +
           `(${queue.length} in the queue)`;
  }
  function stepLine(k) {
    if (k === 0) return `step 0: enqueue ${root}; queue: ${root}`;
    const v = order[k - 1];
    const reached = order.slice(discovered[k - 1], discovered[k]);
    const what = reached.length ? `reaches ${listed(reached)}` : "reaches nothing new";
    return `step ${k}: dequeue ${v} (distance ${distance[v]}), ${what}; ` +
           queueText(order.slice(k, discovered[k]));
  }
  function pathFromRoot(v) {
    if (v !== root && parent[v] === -1) return null;
    const path = [v];
    while (path[path.length - 1] !== root) path.push(parent[path[path.length - 1]]);
    return path.reverse();
  }
  function pathText(v) {
    const path = pathFromRoot(v);
    if (path === null) return `${v} is not reached from ${root}`;
    const count = path.length - 1;
    return `path from ${root} to ${v}: ${listed(path)} (${count} edge${count === 1 ? "" : "s"})`;
  }
  function stateAt(v, k) {
    const i = position[v];
    if (i < 0) return k === last ? "unreached" : "undiscovered";
    if (i >= discovered[k]) return "undiscovered";
    if (i >= k) return "queued";
    return i === k - 1 ? "current" : "done";
  }
  const set = (el, name, value) => {
    if (value === null) {
      if (name in el.dataset) delete el.dataset[name];
    } else if (el.dataset[name] !== value) {
      el.dataset[name] = value;
    }
  };

  function render() {
    const k = step;
    const current = k >= 1 ? order[k - 1] : -1;
    const onPath = new Set(pathTo === null ? [] : pathFromRoot(pathTo) || []);
    for (const { v, g, label } of vertexEls) {
      const state = stateAt(v, k);
      set(g, "state", state);
      const known = position[v] >= 0 && position[v] < discovered[k];
      set(g, "distance", known ? String(distance[v]) : null);
      label.textContent = known ? `d=${distance[v]}` : "";
      set(g, "path", onPath.has(v) ? "yes" : null);
    }
    for (const { u, v, g, child } of edgeEls) {
      set(g, "tree", child >= 0 && position[child] < discovered[k] ? "yes" : "no");
      set(g, "current", u === current || v === current ? "yes" : null);
      const pathEdge = onPath.has(u) && onPath.has(v) && (parent[u] === v || parent[v] === u);
      set(g, "path", pathEdge ? "yes" : null);
    }
    const queue = $("queue");
    queue.replaceChildren(...order.slice(k, discovered[k]).map((v) => {
      const item = document.createElement("li");
      item.dataset.vertex = String(v);
      item.textContent = String(v);
      return item;
    }));
    $("caption").textContent = stepLine(k);
    $("counter").textContent = `step ${k} of ${last}`;
    $("path").textContent = pathTo === null ? "" : pathText(pathTo);
    slider.value = String(k);
    $("first").disabled = $("back").disabled = k === 0;
    $("forward").disabled = $("last").disabled = k === last;
    $("play").textContent = timer === null ? "\u25B6 Play" : "\u275A\u275A Pause";
    if (location.hash !== `#step=${k}`) history.replaceState(null, "", `#step=${k}`);
  }

  function go(k) {
    step = Math.max(0, Math.min(last, k));
    if (step === last) stopPlaying();
    render();
  }
  function stopPlaying() {
    if (timer !== null) clearInterval(timer);
    timer = null;
  }
  function togglePlay() {
    if (timer !== null) {
      stopPlaying();
    } else {
      if (step === last) step = 0;
      timer = setInterval(() => go(step + 1), 900);
    }
    render();
  }
  function stepFromAddress() {
    const match = /^#step=(\d+)$/.exec(location.hash);
    return match ? Number(match[1]) : 0;
  }

  $("first").addEventListener("click", () => go(0));
  $("back").addEventListener("click", () => go(step - 1));
  $("play").addEventListener("click", togglePlay);
  $("forward").addEventListener("click", () => go(step + 1));
  $("last").addEventListener("click", () => go(last));
  slider.addEventListener("input", () => go(Number(slider.value)));
  window.addEventListener("hashchange", () => go(stepFromAddress()));
  svg.addEventListener("click", (event) => {
    const g = event.target.closest("g.node");
    pathTo = g ? Number(g.dataset.vertex) : null;
    render();
  });
  document.addEventListener("keydown", (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const actions = {
      ArrowLeft: () => go(step - 1), ArrowRight: () => go(step + 1),
      Home: () => go(0), End: () => go(last), " ": togglePlay,
      Escape: () => { pathTo = null; render(); },
    };
    const action = actions[event.key];
    if (action) {
      event.preventDefault(); // the slider and the buttons must not take the key a second time
      action();
    }
  });

  go(stepFromAddress());
})();
