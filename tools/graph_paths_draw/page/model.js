"use strict";
// The search that the page shows, worked out in the page from five facts. This is the core of
// the page's logic: it uses no DOM, and Node loads it as it is (see the last lines).
//
// What the drawer works out: it reads the session, proves the search by its trace, lays the
// graph out with Graphviz (the drawing, in the page's SVG) and hands the page, as JSON, the
// search in its minimal form and the table of words (drawings.WORDS) that --steps writes its
// lines with. Everything else the page says is worked out here and in practice.js:
//
//   makeSearch({ n, root, lists, order, parent }, words)
//     n       the number of vertices, ids 0 .. n - 1;
//     root    the vertex the search started from;
//     lists   every vertex's adjacency list, n arrays of ids in the listing's order (the order
//             the search takes them in);
//     order   the reached vertices in the order they were dequeued, the root first;
//     parent  the fromVertex dump: the vertex each was first reached from, -1 for the root
//             and for the vertices never reached;
//     words   the phrases, as {name} templates, and `shown`: a queue or a list of more than
//             twice `shown` is written by its two ends and its length.
//
// A search worked out in the page (another root, another graph) is handed over in the same
// shape. makeSearch replays the breadth-first search over the lists and throws an Error when
// order and parent are not what it does.
//
// A position of the page is a view: k, the dequeues begun (0 at step 0); j, the entry of the
// k-th dequeued vertex's list looked at (-1 when the whole step is shown, 0 at K.0, where the
// vertex is only taken out); q, how many vertices have been queued so far; w, the entry looked
// at (-1 for none) and found, whether it is discovered there; over, whether the search has
// ended: the last list has been looked at to its end. Step K of the watching mode is the view
// (K, -1, discovered[K]); one neighbour at a time the positions are 0 (step 0), then K.0,
// K.1 ... K.L for every dequeue K of a list of L entries.
const graphPathsModel = (() => {
  const fill = (template, values) => template.replace(/\{(\w+)\}/g, (all, name) =>
    (name in values ? String(values[name]) : all));

  function makeSearch({ n, root, lists, order, parent }, words) {
    const last = order.length; // steps 0 (the root's enqueue) to last (the last dequeue)
    const position = new Int32Array(n).fill(-1); // index in order; -1 for never reached
    order.forEach((v, i) => { position[v] = i; });
    const distance = new Int32Array(n).fill(-1);
    // The replay. ends[k]: where the lists of the first k dequeues end, one after the other,
    // in entries; found[i]: whether entries[i] is discovered where it is looked at;
    // discovered[k]: how many vertices are queued after step k.
    let size = 0;
    for (const v of order) size += lists[v].length;
    const entries = new Int32Array(size);
    const found = new Uint8Array(size);
    const foundBefore = new Int32Array(size + 1);
    const ends = new Int32Array(last + 1);
    const discovered = new Int32Array(last + 1);
    const fail = (why) => { throw new Error(`the search from ${root} does not follow its ` +
                                            `lists: ${why}`); };
    if (last === 0 || order[0] !== root || parent[root] !== -1) {
      fail("it does not start at the root");
    }
    distance[root] = 0;
    discovered[0] = 1;
    let queued = 1;
    let at = 0;
    for (let k = 1; k <= last; k++) {
      const v = order[k - 1];
      if (k > queued) fail(`${v} is taken out of an empty queue`);
      for (const w of lists[v]) {
        entries[at] = w;
        if (distance[w] < 0) {
          if (order[queued] !== w || parent[w] !== v) fail(`${v} discovers ${w}`);
          distance[w] = distance[v] + 1;
          queued += 1;
          found[at] = 1;
        }
        foundBefore[at + 1] = foundBefore[at] + found[at];
        at += 1;
      }
      ends[k] = at;
      discovered[k] = queued;
    }
    const unreached = [];
    for (let v = 0; v < n; v++) {
      if (position[v] < 0) {
        if (parent[v] !== -1) fail(`${v} is never reached but has a parent`);
        unreached.push(v);
      }
    }
    const shown = words.shown;
    const listSize = (k) => ends[k] - ends[k - 1];
    const subFirst = (k) => k + ends[k - 1]; // the position of K.0 one neighbour at a time
    const subLast = last + ends[last];
    const end = (detail) => (detail ? subLast : last);

    function stepView(k) {
      return { k, j: -1, q: discovered[k], w: -1, found: false, over: k === last, detail: false };
    }
    // The sub-step K.J, with J clamped to the list.
    function subView(k, j) {
      if (k === 0) return { ...stepView(0), detail: true };
      const J = Math.max(0, Math.min(j, listSize(k)));
      const from = ends[k - 1];
      return { k, j: J, q: discovered[k - 1] + foundBefore[from + J] - foundBefore[from],
               w: J > 0 ? entries[from + J - 1] : -1, found: J > 0 && found[from + J - 1] === 1,
               over: k === last && J === listSize(k), detail: true };
    }
    // The K and J of a position one neighbour at a time.
    function subAt(p) {
      if (p <= 0) return [0, 0];
      let lo = 1;
      let hi = last; // the largest K whose K.0 is at p or before
      while (lo < hi) {
        const mid = (lo + hi + 1) >> 1;
        if (subFirst(mid) <= p) lo = mid;
        else hi = mid - 1;
      }
      return [lo, Math.min(p - subFirst(lo), listSize(lo))];
    }
    function viewAt(p, detail) {
      const at = Math.max(0, Math.min(p, end(detail)));
      if (!detail) return stepView(at);
      const [k, j] = subAt(at);
      return subView(k, j);
    }
    const positionOf = (k, j) => (k === 0 ? 0
                                          : subFirst(k) + Math.max(0, Math.min(j, listSize(k))));
    // The step as the page names it: K, or K.J one neighbour at a time (0 for step 0).
    const label = (view) => (view.j < 0 || view.k === 0 ? String(view.k) : `${view.k}.${view.j}`);

    const known = (v, view) => position[v] >= 0 && position[v] < view.q;
    const newFrom = (view) => (view.k === 0 ? 0 : discovered[view.k - 1]);
    // Queued at this step (one neighbour at a time: by this dequeue, so far).
    const isNew = (v, view) => position[v] >= newFrom(view) && position[v] < view.q;
    function stateOf(v, view) {
      const i = position[v];
      if (i < 0) return view.over ? "unreached" : "undiscovered";
      if (i >= view.q) return "undiscovered";
      if (view.over) return "done";
      if (i >= view.k) return "queued";
      return i === view.k - 1 ? "current" : "done";
    }
    const current = (view) => (view.k >= 1 && !view.over ? order[view.k - 1] : -1);
    // The vertex whose list the view scans, even at the end (the lists panel marks it).
    const scanning = (view) => (view.k >= 1 ? order[view.k - 1] : -1);

    // The path from the root to v, known from v's discovery on; null before it.
    function pathTo(v, view) {
      if (!known(v, view)) return null;
      const path = [v];
      while (path[path.length - 1] !== root) path.push(parent[path[path.length - 1]]);
      return path.reverse();
    }
    function pathText(v, view) {
      const path = pathTo(v, view);
      if (path !== null) {
        const count = path.length - 1;
        return fill(words[count === 1 ? "path_one" : "path"], { root, v, count,
                                                                path: path.join(", ") });
      }
      return view.over ? fill(words.path_unreached, { v, root })
                       : fill(words.path_unknown, { v, label: label(view) });
    }

    // A run of order, whole up to twice `shown`, else by its two ends and its length.
    const listed = (a, b) => order.slice(a, b).join(", ");
    function shortened(front, back, short, long) {
      const count = back - front;
      if (count <= 2 * shown) return fill(words[short], { list: listed(front, back) });
      return fill(words[long], { front: listed(front, front + shown), size: count,
                                 back: listed(back - shown, back) });
    }
    // The queue after a view is order[k .. q - 1], front first.
    const queueFront = (view) => view.k;
    function queueWords(view) {
      if (view.q === queueFront(view)) return words.queue_empty;
      return shortened(queueFront(view), view.q, "queue", "queue_long");
    }
    // The queue as the strip shows it: its vertices, or, when it is longer than twice ends
    // (`shown` unless told), its ends first and last vertices and the gap between, each
    // { v, fresh } or { gap: the count of those left out, text }.
    function queueItems(view, ends = shown) {
      const front = queueFront(view);
      const back = view.q;
      const items = [];
      const from = newFrom(view);
      const add = (a, b) => {
        for (let i = a; i < b; i++) items.push({ v: order[i], fresh: i >= from });
      };
      const side = Math.max(1, ends);
      if (back - front <= 2 * side) {
        add(front, back);
      } else {
        const hidden = back - front - 2 * side;
        add(front, front + side);
        items.push({ gap: hidden, text: fill(words.strip_gap, { hidden }) });
        add(back - side, back);
      }
      return items;
    }
    // Where w stands when it is looked at again, and the step that discovered it (0 for the
    // root; a step of the watching mode, the dequeue of its parent).
    const discoveredAt = (w) => (w === root ? 0 : position[parent[w]] + 1);
    function already(w, view) {
      const i = position[w];
      const where = i < view.k - 1 ? "where_done" : i === view.k - 1 ? "where_current"
                                                                        : "where_queued";
      return fill(words.already, { when: discoveredAt(w), where: words[where] });
    }
    function caption(view) {
      const { k, j, w } = view;
      const queue = queueWords(view);
      if (k === 0) return fill(words.start, { v: root, queue });
      const v = order[k - 1];
      if (j < 0) {
        const reaches = view.q > discovered[k - 1]
          ? shortened(discovered[k - 1], view.q, "reaches", "reaches_long") : words.reaches_nothing;
        return fill(words.step, { k, v, d: distance[v], reaches, queue });
      }
      if (j === 0) return fill(words.take, { k, v, d: distance[v], queue });
      if (view.found) return fill(words.found, { k, j, v, w, d: distance[w], queue });
      return fill(words.seen, { k, j, v, w, already: already(w, view) });
    }
    // Step k as a row of the handout's table: step, the vertex enqueued or dequeued, its
    // distance, what it reaches and the queue after it, each as --steps says it.
    function stepCells(k) {
      const view = stepView(k);
      const queue = view.q === view.k ? words.cells_empty
                                      : shortened(view.k, view.q, "cells_list", "cells_list_long");
      if (k === 0) return ["0", String(root), "0", String(root), queue];
      const v = order[k - 1];
      const reached = view.q > discovered[k - 1]
        ? shortened(discovered[k - 1], view.q, "cells_list", "cells_list_long") : words.cells_none;
      return [String(k), String(v), String(distance[v]), reached, queue];
    }
    // The closing line, once the search is over and some vertex was never reached.
    function notReached(view) {
      return view.over && unreached.length ? fill(words.not_reached, { list: unreached.join(", ") })
                                           : "";
    }
    // The lines of the pseudo-code that a view carries out.
    function codeLines(view) {
      const { k, j } = view;
      if (k === 0) return ["start"];
      const size = listSize(k);
      if (j < 0) {
        return ["while", "dequeue", "for", ...(size ? ["check"] : []),
                ...(discovered[k] > discovered[k - 1] ? ["mark", "enqueue"] : [])];
      }
      if (j === 0) return size ? ["while", "dequeue"] : ["while", "dequeue", "for"];
      return ["for", "check", ...(view.found ? ["mark", "enqueue"] : [])];
    }
    // A vertex's accessible name.
    function vertexName(v, view, { path = false, chosen = false } = {}) {
      const look = stateOf(v, view);
      const parts = [fill(words.name, { v })];
      if (v === root) parts.push(words.name_root);
      parts.push(fill(words.name_state, { state: words[look] }));
      if (known(v, view)) parts.push(fill(words.name_distance, { d: distance[v] }));
      if (isNew(v, view) && view.k > 0) parts.push(words.name_new);
      if (v === view.w) parts.push(words.name_looking);
      if (path) parts.push(words.name_path);
      if (chosen) parts.push(words.name_chosen);
      return parts.join("");
    }
    // A vertex's accessible description: its list, as the listing gives it.
    const describe = (v) => (lists[v].length ? fill(words.describe, { list: lists[v].join(", ") })
                                             : words.describe_empty);
    // What the lists panel marks at a view: the row of the vertex whose list the view scans
    // (the vertex taken out; none once the whole last step is shown, where no vertex is being
    // taken out, but at the last sub-step the one taken out last), and one neighbour at a time
    // the index in it of the entry looked at (-1 for none).
    const listMarks = (view) => ({ row: view.over && view.j < 0 ? -1 : scanning(view),
                                   entry: view.j > 0 ? view.j - 1 : -1 });
    // An edge's look, as bits: 1 a tree edge known at the view, 2 in the list of the vertex
    // taken out, 4 on the path shown (onPath: a Set of its vertices), 8 the edge to the entry
    // looked at (at the last sub-step too, where the search is over), 16 a tree edge made at
    // this step (one neighbour at a time: by this dequeue, so far).
    function edgeLook(u, v, view, onPath) {
      const child = parent[v] === u ? v : parent[u] === v ? u : -1;
      const taking = current(view);
      const listed = u === taking || v === taking;
      const scanned = scanning(view); // the look at the last entry ends the search
      const looked = view.w >= 0 && (u === scanned ? v : v === scanned ? u : -1) === view.w;
      return (child >= 0 && known(child, view) ? 1 : 0) + (listed ? 2 : 0) +
             (child >= 0 && onPath.has(u) && onPath.has(v) ? 4 : 0) + (looked ? 8 : 0) +
             (child >= 0 && view.k > 0 && isNew(child, view) ? 16 : 0);
    }
    // The vertices whose look may differ between the views a and b: those taken out in
    // between and the two current ones, those queued in between, those each step reached, the
    // two looked at, and every vertex when the search ends or starts again between the two.
    function touched(a, b) {
      if (a.over !== b.over) return null; // null: all of them
      const out = new Set();
      const add = (from, to) => {
        for (let i = Math.max(0, from); i < Math.min(to, last); i++) out.add(order[i]);
      };
      add(Math.min(a.k, b.k) - 1, Math.max(a.k, b.k));
      add(Math.min(a.q, b.q), Math.max(a.q, b.q));
      add(newFrom(a), a.q);
      add(newFrom(b), b.q);
      if (a.w >= 0) out.add(a.w);
      if (b.w >= 0) out.add(b.w);
      return out;
    }

    return { n, root, lists, order, parent, words, shown, last, position, distance, discovered,
             unreached, end, viewAt, stepView, subView, positionOf, label, known, isNew,
             stateOf, pathTo, pathText, queueWords, queueItems, caption, stepCells, notReached,
             codeLines, vertexName, describe, listMarks, edgeLook, touched, already,
             fill: (name, values) => fill(words[name], values) };
  }

  return { makeSearch };
})();
if (typeof module === "object") module.exports = graphPathsModel;
