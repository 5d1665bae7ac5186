"use strict";
// Zoom and pan of the drawing: the buttons, Ctrl and the wheel, a pinch, a mouse's drag, and
// the scrolls that bring what a step is about into view. view.js makes it with its dispatch
// and a way to read the state; the zoom is state.zoom, set by a zoom message.
function graphPathsZoom(data, dispatch, current) { // eslint-disable-line no-unused-vars
  const $ = (id) => document.getElementById(id);
  const svg = $("drawing");
  const box = svg.viewBox.baseVal;
  const graph = $("graph");
  const { xy, radius } = data;

  // The zoom keeps the point (x, y) of the drawing's box where it is.
  const fit = () => Math.min(graph.clientWidth / box.width, graph.clientHeight / box.height);
  function zoomTo(z, x = graph.clientWidth / 2, y = graph.clientHeight / 2) {
    const old = current().zoom;
    const px = (graph.scrollLeft + x) / old;
    const py = (graph.scrollTop + y) / old;
    dispatch({ type: "zoom", zoom: Math.max(Math.min(0.05, fit()), Math.min(4, z)) });
    graph.scrollTo(px * current().zoom - x, py * current().zoom - y);
  }
  const BY = { in: () => zoomTo(current().zoom * 1.25), out: () => zoomTo(current().zoom / 1.25),
               fit: () => zoomTo(fit(), 0, 0) };
  const by = (how) => BY[how]();
  $("zoom-in").addEventListener("click", BY.in);
  $("zoom-out").addEventListener("click", BY.out);
  $("fit").addEventListener("click", BY.fit);
  graph.addEventListener("wheel", (event) => {
    if (!event.ctrlKey) return;
    event.preventDefault();
    const rect = graph.getBoundingClientRect();
    zoomTo(current().zoom * Math.exp(-event.deltaY / 300), event.clientX - rect.left,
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
        zoomTo(current().zoom * after / before, (now[0] + other[0]) / 2 - rect.left,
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

  // The drawing's scroll and the size of its view, as laid out now. Render reads it before it
  // writes anything, when reading costs nothing: read after the writes of a large change (a
  // jump, Home, End), it would lay the whole page out at once, and the frame again.
  const viewport = () => ({ left: graph.scrollLeft, top: graph.scrollTop,
                            width: graph.clientWidth, height: graph.clientHeight });
  // Whether a box [x0, y0, x1, y1] of the scrolled drawing, in pixels, stands whole in the
  // view seen (a viewport()); and the scroll that puts its centre in the middle of the view.
  const shows = (seen, [x0, y0, x1, y1]) => x0 >= seen.left && y0 >= seen.top &&
    x1 <= seen.left + seen.width && y1 <= seen.top + seen.height;
  const centring = (seen, [x0, y0, x1, y1]) =>
    [(x0 + x1 - seen.width) / 2, (y0 + y1 - seen.height) / 2];

  // The keys that move the focus bring its vertex into view; a click never: a scroll between
  // a press and its release would move the click elsewhere.
  function focusIntoView(v) {
    const z = current().zoom;
    const x = (xy[2 * v] - box.x) * z;
    const y = (xy[2 * v + 1] - box.y) * z;
    const r = (radius + 20) * z;
    const seen = viewport();
    const spot = [x - r, y - r, x + r, y + r];
    if (!shows(seen, spot)) graph.scrollTo(...centring(seen, spot));
  }

  // The current vertex and the vertices it reached are scrolled into the drawing's view when
  // they are not in it: all of them when they fit, else the current vertex in the middle; one
  // neighbour at a time, the current vertex and the one looked at. The scroll that does it,
  // [left, top], or null, for the drawing's view seen (a viewport()).
  function target(search, view, seen) {
    const whole = view.over ? endBox() : null;
    if (whole) return boxTarget(whole, seen);
    const { k } = view;
    const { order } = search;
    let focus = [search.root];
    if (k > 0) {
      focus = [order[k - 1]];
      if (view.j >= 0) focus.push(...(view.w >= 0 ? [view.w] : []));
      else focus.push(...order.slice(search.discovered[k - 1], search.discovered[k]));
    }
    const z = current().zoom;
    const at = (v, axis) => (xy[2 * v + axis] - (axis ? box.y : box.x)) * z;
    const r = (radius + 8) * z;
    const around = (v) => [at(v, 0) - r, at(v, 1) - r, at(v, 0) + r, at(v, 1) + r];
    if (focus.every((v) => shows(seen, around(v)))) return null;
    let [x0, y0, x1, y1] = [Infinity, Infinity, -Infinity, -Infinity];
    for (const v of focus) {
      x0 = Math.min(x0, at(v, 0) - r); x1 = Math.max(x1, at(v, 0) + r);
      y0 = Math.min(y0, at(v, 1) - r); y1 = Math.max(y1, at(v, 1) + r);
    }
    if (x1 - x0 > seen.width || y1 - y0 > seen.height) {
      const first = around(focus[0]);
      return shows(seen, first) ? null : centring(seen, first);
    }
    return centring(seen, [x0, y0, x1, y1]);
  }
  // Once the search is over, the part of the drawing it must show whole: the reached piece and
  // the box of the pieces never reached, with its label; null without such a box (or in a
  // what-if, or in layers, which hide it). In the drawing's units, as [x0, y0, x1, y1].
  function endBox() {
    const piece = $("not-reached-piece");
    if (!piece || svg.dataset.whatIf || piece.style.display === "none") return null;
    const rect = piece.querySelector("rect");
    const label = piece.querySelector("text");
    const [x, y] = ["x", "y"].map((name) => Number(rect.getAttribute(name)));
    const [w, h] = ["width", "height"].map((name) => Number(rect.getAttribute(name)));
    const text = label ? Number(label.getAttribute("x")) + 8 * label.textContent.length : x;
    const [r0, r1, r2, r3] = data.reached;
    return [Math.min(x, r0), Math.min(y, r1), Math.max(x + Math.max(w, text - x), r2),
            Math.max(y + h, r3)];
  }
  // The zoom at which a box of the drawing fits the drawing's view, up to 4.
  const fitting = ([x0, y0, x1, y1]) =>
    Math.min(4, graph.clientWidth / (x1 - x0 + 2 * radius),
             graph.clientHeight / (y1 - y0 + 2 * radius));
  // The scroll that shows the box whole when it is not, or null.
  function boxTarget([x0, y0, x1, y1], seen) {
    const z = current().zoom;
    const scrolled = [(x0 - box.x - radius) * z, (y0 - box.y - radius) * z,
                      (x1 - box.x + radius) * z, (y1 - box.y + radius) * z];
    return shows(seen, scrolled) ? null : centring(seen, scrolled);
  }
  // The zoom that a move to view needs so that the end shows whole, when the zoom of the state
  // is too large for it, or null.
  function ending(view) {
    const whole = view.over ? endBox() : null;
    if (!whole) return null;
    const z = fitting(whole);
    return z < current().zoom ? z : null;
  }

  // The part of the drawing in its view seen (a viewport()) once scrolled to target (or where
  // it is), in the drawing's units, with half a view more on every side.
  function sight(to, seen) {
    const z = current().zoom;
    const [left, top] = to || [seen.left, seen.top];
    const [w, h] = [seen.width / z, seen.height / z];
    const x = box.x + Math.max(0, left) / z;
    const y = box.y + Math.max(0, top) / z;
    return [x - w / 2, y - h / 2, x + 1.5 * w, y + 1.5 * h];
  }

  // The drawing's size at the zoom of the state, and the scroll worked out before the render.
  let zoomed = 0;
  function paint(zoom, to) {
    if (zoomed !== zoom) {
      svg.setAttribute("width", String(box.width * zoom));
      svg.setAttribute("height", String(box.height * zoom));
      const level = $("zoom-level");
      const text = `${Math.round(zoom * 100)}%`;
      if (level.textContent !== text) level.textContent = text;
      zoomed = zoom;
    }
    if (to) graph.scrollTo(...to);
  }

  // The zoom the page opens at view: the reached piece, in the box the drawer gives it (with
  // the room around its vertices for their labels and marks). A piece larger than the window
  // opens at zoom 1, without laying the page out first to measure its box; a smaller one is
  // enlarged to fill the drawing's box, up to 4 times (the drawer puts it at the drawing's top
  // left), so that a root in a small piece beside a large one never opens squeezed into a
  // corner. Once the search is over the box of the pieces never reached is shown whole too,
  // as at every move to the end (ending). Fit shows the whole drawing.
  function opening(view) {
    const whole = view.over ? endBox() : null;
    if (whole) return fitting(whole);
    const reached = data.reached;
    const [rw, rh] = [reached[2] - reached[0], reached[3] - reached[1]];
    if (rw > innerWidth || rh > innerHeight) return null;
    return Math.min(4, Math.max(1, Math.min(graph.clientWidth / rw, graph.clientHeight / rh)));
  }

  // The drawing's box changed (the layers): the next paint sizes it again.
  const resized = () => { zoomed = 0; };

  return { by, viewport, target, sight, paint, focusIntoView, opening, ending, resized,
           dragged: () => dragged };
}
