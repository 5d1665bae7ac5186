"use strict";
// Practice, without a DOM: the questions, the verdicts with their reasons, the score, and the
// controls each phase shows. The state is update.js's; these functions only read it.
//
// At step K the page asks about step K + 1: which vertex it takes out of the queue
// (ask-dequeue), then which vertices that vertex discovers (ask-discovered, while the drawing
// shows it taken out, as K + 1.0). One neighbour at a time it asks at K.0 which vertex is taken
// out, and at K.J whether the entry looked at is discovered there (ask-look). Between
// questions the phase is revealed, and finished once the last step is revealed. Every wrong
// answer is told why by the rules of the search and reveals nothing.
const graphPathsPractice = ((Address) => {
  // The question about the position after p.
  function phaseAfter(search, p, detail) {
    if (p >= search.end(detail)) return "finished";
    if (!detail) return "ask-dequeue";
    return search.viewAt(p + 1, true).j === 0 ? "ask-dequeue" : "ask-look";
  }
  const asking = (phase) => phase.startsWith("ask-");
  // What the drawing shows: the step, or while asking which vertices a dequeue discovers,
  // that dequeue's vertex just taken out.
  function shownView(search, state) {
    if (state.practice && state.phase === "ask-discovered") {
      return search.subView(state.step + 1, 0);
    }
    return search.viewAt(state.step, state.detail);
  }
  // The practice controls that each phase shows.
  function controls(phase) {
    return { check: phase === "ask-discovered", yes: phase === "ask-look",
             no: phase === "ask-look", reveal: asking(phase) };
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
  // The score, once the search is over in practice and something was asked: the steps (or
  // sub-steps) asked in this practice and those not right at the first try, each with the
  // address that asks it again.
  function score(search, state) {
    if (!state.practice || state.phase !== "finished" || state.asked.length === 0) return null;
    const total = state.asked.length;
    const text = search.fill(state.detail ? "score_sub" : "score",
                             { right: total - state.missed.length, total });
    const missed = state.missed.map((p) => {
      const view = search.viewAt(p, state.detail);
      return { text: search.fill("score_step", { label: search.label(view) }),
               address: Address.print({ step: Address.stepOf(view), detail: state.detail,
                                        practice: true }) };
    });
    return { text, missed, joiner: missed.length ? search.words.score_missed : "" };
  }
  return { phaseAfter, asking, shownView, controls, question, judgeDequeue, judgeDiscovered,
           judgeLook, score };
})(typeof module === "object" ? require("./address.js") : graphPathsAddress);
if (typeof module === "object") module.exports = graphPathsPractice;
