"use strict";
// Practice, without a DOM: the questions, the verdicts with their reasons, the score, and the
// controls each phase shows. The state is update.js's; these functions only read it.
//
// At step K the page asks about step K + 1, by the kinds chosen (state.kinds, in this order):
// which vertex it takes out of the queue (ask-dequeue), which vertices that vertex discovers
// (ask-discovered), the queue after it, front to back (ask-queue), and the entries of d and
// fromVertex it changes (ask-arrays); after the first, the drawing shows the vertex taken
// out, as K + 1.0. One neighbour at a time it asks at K.0 which vertex is taken out, and at
// K.J whether the entry looked at is discovered there (ask-look). Between questions the phase
// is revealed, and finished once the last step is revealed. Every wrong answer is told why by
// the rules of the search and reveals nothing; a typed answer that is not one (a word where a
// vertex goes) is told so and counts as no answer.
const graphPathsPractice = ((Address, record) => {
  // The question about the position after p.
  function phaseAfter(search, p, detail, kinds) {
    if (p >= search.end(detail)) return "finished";
    if (!detail) return `ask-${kinds[0]}`;
    return search.viewAt(p + 1, true).j === 0 ? "ask-dequeue" : "ask-look";
  }
  const asking = (phase) => phase.startsWith("ask-");
  // The question after a right answer to the one of phase, by steps: the next kind chosen, or
  // null when the step is answered.
  function nextPhase(phase, kinds) {
    const next = kinds[kinds.indexOf(phase.slice(4)) + 1];
    return next === undefined ? null : `ask-${next}`;
  }
  const TAKEN = new Set(["ask-discovered", "ask-queue", "ask-arrays"]);
  // What the drawing shows: the step, or while asking which vertices a dequeue discovers,
  // that dequeue's vertex just taken out.
  function shownView(search, state) {
    if (state.practice && TAKEN.has(state.phase)) {
      return search.subView(state.step + 1, 0);
    }
    return search.viewAt(state.step, state.detail);
  }
  // The practice controls that each phase shows.
  function controls(phase) {
    return { check: TAKEN.has(phase), yes: phase === "ask-look", no: phase === "ask-look",
             reveal: asking(phase), queue: phase === "ask-queue", arrays: phase === "ask-arrays" };
  }
  function question(search, state) {
    if (!state.practice) return "";
    const { words } = search;
    const next = state.phase === "finished" ? null : search.viewAt(state.step + 1, state.detail);
    switch (state.phase) {
      case "ask-dequeue":
        return search.fill("ask_dequeue", { label: search.label(next) });
      case "ask-discovered":
        return search.fill("ask_discovered", { k: next.k, v: search.order[next.k - 1] });
      case "ask-queue":
        return search.fill("ask_queue", { k: next.k });
      case "ask-arrays":
        return search.fill("ask_arrays", { k: next.k });
      case "ask-look":
        return search.fill("ask_look", { label: search.label(next), v: search.order[next.k - 1],
                                         w: next.w, j: next.j });
      case "revealed":
        return words.ask_revealed;
      default:
        return words.ask_finished;
    }
  }
  const right = (text) => ({ verdict: "right", text });
  const wrong = (text) => ({ verdict: "wrong", text });
  // The vertex v named as the one taken out after position p.
  function judgeDequeue(search, state, v) {
    const now = search.viewAt(state.step, state.detail);
    const front = search.order[now.k];
    if (v === front) return right(search.fill("right_front", { v }));
    const i = search.position[v];
    if (i >= 0 && i < now.k) return wrong(search.fill("wrong_finished", { v, when: i + 1 }));
    if (i >= now.k && i < now.q) return wrong(search.fill("wrong_queued", { v, front }));
    // One the search never reaches is not known to be so before its end: not discovered yet.
    if (i < 0) return wrong(search.fill("wrong_not_discovered", { v }));
    return wrong(search.fill("wrong_undiscovered", { v }));
  }
  // The vertices chosen as those that the dequeue after step p discovers.
  function judgeDiscovered(search, state) {
    const k = state.step + 1;
    const taken = search.subView(k, 0);
    const u = search.order[k - 1];
    const want = search.order.slice(search.discovered[k - 1], search.discovered[k]);
    const wanted = new Set(want);
    const chosen = new Set(state.chosen);
    const listed = new Set(search.lists[u]);
    const reasons = [];
    for (const v of [...chosen].sort((a, b) => a - b)) {
      if (wanted.has(v)) continue;
      if (v === u) reasons.push(search.fill("wrong_current", { v }));
      else if (!listed.has(v)) reasons.push(search.fill("wrong_unlisted", { v, u }));
      else reasons.push(search.fill("wrong_already", { v, already: search.already(v, taken) }));
    }
    for (const v of [...want].sort((a, b) => a - b)) {
      if (!chosen.has(v)) reasons.push(search.fill("wrong_missed", { v, u }));
    }
    if (reasons.length) return wrong(reasons.join("; "));
    return want.length ? right(search.fill("right_discovered", { k, list: want.join(", ") }))
                       : right(search.fill("right_nothing", { k }));
  }
  // The answer yes or no to whether the entry looked at after position p is discovered there.
  function judgeLook(search, state, yes) {
    const next = search.viewAt(state.step + 1, true);
    const v = search.order[next.k - 1];
    const w = next.w;
    if (next.found) {
      return yes ? right(search.fill("right_found", { w, v }))
                 : wrong(search.fill("wrong_found", { w, v }));
    }
    const already = search.already(w, next);
    return yes ? wrong(search.fill("wrong_seen", { w, already }))
               : right(search.fill("right_seen", { w, already }));
  }
  // The queue typed, front to back: { vertices } or { note } for a text that is no list of
  // vertices. Ids go apart by commas or spaces.
  function readQueue(search, text) {
    const vertices = [];
    for (const item of text.split(/[\s,]+/).filter((t) => t !== "")) {
      if (!/^\d{1,9}$/.test(item) || Number(item) >= search.n) {
        return { note: search.fill("note_vertex", { text: item, last: search.n - 1 }) };
      }
      vertices.push(Number(item));
    }
    return { vertices };
  }
  // The entries typed for d and for fromVertex, each as vertex=value: { entries } (d's first,
  // each array's by vertex) or { note }.
  function readArrays(search, dText, fromText) {
    const entries = [];
    for (const [array, text] of [["d", dText], ["fromVertex", fromText]]) {
      const seen = new Set();
      const mine = [];
      for (const item of text.split(/[\s,]+/).filter((t) => t !== "")) {
        const m = /^(\d{1,9})=(-?\d{1,9})$/.exec(item);
        if (m === null) return { note: search.fill("note_entry", { text: item }) };
        const v = Number(m[1]);
        if (v >= search.n) {
          return { note: search.fill("note_vertex", { text: m[1], last: search.n - 1 }) };
        }
        if (seen.has(v)) return { note: search.fill("note_twice", { array, v }) };
        seen.add(v);
        mine.push({ array, v, value: Number(m[2]) });
      }
      entries.push(...mine.sort((a, b) => a.v - b.v));
    }
    return { entries };
  }
  // The queue after step K + 1 given front to back: the first place that is wrong, and why.
  function judgeQueue(search, state, vertices) {
    const k = state.step + 1;
    const want = search.order.slice(k, search.discovered[k]);
    for (let i = 0; i < Math.max(want.length, vertices.length); i++) {
      const place = i + 1;
      const v = vertices[i];
      const w = want[i];
      if (v === w) continue;
      if (v === undefined) return wrong(search.fill("wrong_queue_short", { w, place }));
      const at = want.indexOf(v);
      if (at >= 0 && at < i) return wrong(search.fill("wrong_queue_twice", { v, place: at + 1 }));
      if (at > i) return wrong(search.fill("wrong_queue_order", { place, v, w }));
      const p = search.position[v];
      if (p >= 0 && p < k) return wrong(search.fill("wrong_queue_done", { v, when: p + 1 }));
      return wrong(search.fill("wrong_queue_undiscovered", { v, k }));
    }
    return want.length ? right(search.fill("right_queue", { k, list: want.join(", ") }))
                       : right(search.fill("right_queue_empty", { k }));
  }
  // The entries of d and fromVertex that step K + 1 changes: each wrong or missing entry with
  // its true value and why, in the order of the arrays and the vertices.
  function judgeArrays(search, state, entries) {
    const k = state.step + 1;
    const u = search.order[k - 1];
    const taken = search.subView(k, 0);
    const fresh = search.order.slice(search.discovered[k - 1], search.discovered[k]);
    const isFresh = new Set(fresh);
    const given = { d: new Map(), fromVertex: new Map() };
    for (const { array, v, value } of entries) given[array].set(v, value);
    const reasons = [];
    for (const array of ["d", "fromVertex"]) {
      const vertices = [...new Set([...given[array].keys(), ...fresh])].sort((a, b) => a - b);
      for (const v of vertices) {
        const value = given[array].get(v);
        if (isFresh.has(v)) {
          const truth = array === "d" ? search.distance[v] : u;
          if (value === truth) continue;
          reasons.push(search.fill(array === "d" ? "wrong_d" : "wrong_from",
                                   { w: v, u, d: search.distance[v] }));
        } else if (search.known(v, taken)) {
          reasons.push(search.fill("wrong_unchanged", { array, v, k,
                                                       already: search.already(v, taken) }));
        } else {
          reasons.push(search.fill("wrong_unchanged_unlisted", { array, v, k, u }));
        }
      }
    }
    if (reasons.length) return wrong(reasons.join("; "));
    if (!fresh.length) return right(search.fill("right_arrays_none", { k }));
    const list = [...fresh.map((w) => search.fill("arrays_d", { w, d: search.distance[w] })),
                  ...fresh.map((w) => search.fill("arrays_from", { w, u }))];
    return right(search.fill("right_arrays", { k, list: list.join(", ") }));
  }
  // The search as the record's score reads it: positions by the names the page gives them.
  function positions(search) {
    return {
      end: (detail) => search.end(detail),
      label: (p, detail) => search.label(search.viewAt(p, detail)),
      position(label, detail) {
        if (!detail) {
          return /^\d{1,9}$/.test(label) && Number(label) <= search.last ? Number(label) : -1;
        }
        if (label === "0") return 0;
        const m = /^(\d{1,9})\.(\d{1,9})$/.exec(label);
        if (m === null) return -1;
        const [kk, j] = [Number(m[1]), Number(m[2])];
        return kk >= 1 && kk <= search.last && j <= search.lists[search.order[kk - 1]].length
          ? search.positionOf(kk, j) : -1;
      },
    };
  }
  // The score of the practice so far, from its record alone, or null when nothing was asked:
  // its text, and each position not right at the first try with the address that asks it
  // again.
  function recordScore(search, state) {
    const scored = record.score(state.record, positions(search), search.words);
    if (scored === null) return null;
    const at = positions(search);
    const ask = state.kinds.join() === record.DEFAULT_KINDS.join() ? null : state.kinds;
    const missed = scored.missed.map(({ label, detail }) => ({
      text: search.fill("score_step", { label }),
      address: Address.print({ step: Address.stepOf(search.viewAt(at.position(label, detail),
                                                                  detail)),
                               detail, practice: true, ask: detail ? null : ask }) }));
    return { text: scored.text, missed, joiner: missed.length ? search.words.score_missed : "" };
  }
  // The score the practice panel shows once the search is over in practice.
  function score(search, state) {
    if (!state.practice || state.phase !== "finished") return null;
    return recordScore(search, state);
  }
  return { phaseAfter, asking, nextPhase, shownView, controls, question, judgeDequeue,
           judgeDiscovered, judgeLook, readQueue, readArrays, judgeQueue, judgeArrays, positions,
           recordScore, score };
})(...(typeof module === "object" ? [require("./address.js"), require("./record.js")]
                                   : [graphPathsAddress, graphPathsRecord]));
if (typeof module === "object") module.exports = graphPathsPractice;
