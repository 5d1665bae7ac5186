"use strict";
// The page's core under Node, without a browser: reads sessions as JSON on standard input and
// writes, as JSON on standard output, what the core makes of each, for page_core_test.py to
// compare with its own replay of the search.
//
// usage: node core.js PAGE_FOLDER < runs.json > views.json
//
// Input: { sessions: [{ search, words }], runs: [{ session, address, messages, pairs,
// exercise }], texts }, a message as update.js takes it, pairs (when given) the session's for
// its what-if, exercise (when given) the exercise it is. Output: { sessions: [{ error } or
// { distance, watching, detail, cells }], runs: [[snapshot after opening, after each
// message]], hashes (the SHA-256 of each of texts), digests (each session's) }, where watching
// and detail hold every position of the mode and cells the handout's table of the steps.
const path = require("path");

const folder = path.resolve(process.argv[2]);
const model = require(path.join(folder, "model.js"));
const practice = require(path.join(folder, "practice.js"));
const record = require(path.join(folder, "record.js"));
const { initial, update, address, disabled } = require(path.join(folder, "update.js"));

const LETTERS = { undiscovered: "u", queued: "q", current: "c", done: "d", unreached: "x" };

function seen(search, view) {
  let states = "";
  for (let v = 0; v < search.n; v++) states += LETTERS[search.stateOf(v, view)];
  return {
    label: search.label(view), k: view.k, j: view.j, w: view.w, found: view.found,
    over: view.over, states, caption: search.caption(view), queue: search.queueWords(view),
    strip: search.queueItems(view).map((item) => (item.gap === undefined
      ? `${item.v}${item.fresh ? "*" : ""}` : `gap ${item.text}`)),
    code: search.codeLines(view), closing: search.notReached(view),
    lists: search.listMarks(view),
  };
}

function positions(search, detail) {
  const out = [];
  for (let p = 0; p <= search.end(detail); p++) out.push(seen(search, search.viewAt(p, detail)));
  return out;
}

// The record's text read back: the same record, and the same score from it; else why not.
function roundTrip(state) {
  const text = record.text(state.record);
  const read = record.parse(text);
  if (!read.ok) return `line ${read.line}: ${read.why}`;
  if (JSON.stringify(read.record) !== JSON.stringify(state.record)) return "another record";
  const scoreOf = (r) => JSON.stringify(record.score(r, practice.positions(state.search),
                                                     state.search.words));
  if (scoreOf(read.record) !== scoreOf(state.record)) return "another score";
  const misfit = record.misfit(read.record, practice.positions(state.search));
  return misfit === null ? "same" : `event ${misfit.event + 1}: ${misfit.why}`;
}

function snapshot(state, full) {
  const { search } = state;
  const view = practice.shownView(search, state);
  const score = practice.score(search, state);
  const recordScore = practice.recordScore(search, state);
  return {
    record: state.record.events.map(record.eventLine).join(" / "),
    name: state.record.name,
    roundTrip: full ? roundTrip(state) : null,
    recordScore: recordScore === null ? null : recordScore.text,
    recordText: full ? record.text(state.record) : null,
    typed: `${state.typed.queue}|${state.typed.d}|${state.typed.from}`,
    address: address(state), phase: state.practice ? state.phase : "off",
    shown: search.label(view), states: seen(search, view).states, playing: state.playing,
    question: practice.question(search, state), feedback: state.feedback,
    score: score === null ? null : score.text + score.joiner +
      score.missed.map((m) => `${m.text} <${m.address}>`).join(", "),
    chosen: state.chosen, controls: practice.controls(state.practice ? state.phase : "off"),
    disabled: disabled(state),
    path: state.pathTo === null ? null : search.pathText(state.pathTo, view),
  };
}

const input = JSON.parse(require("fs").readFileSync(0, "utf8"));
const searches = [];
const sessions = input.sessions.map(({ search, words }) => {
  try {
    const made = model.makeSearch(search, words);
    searches.push(made);
    const cells = [];
    for (let k = 0; k <= made.last; k++) cells.push(made.stepCells(k));
    return { distance: [...made.distance], watching: positions(made, false),
             detail: positions(made, true), cells };
  } catch (error) {
    searches.push(null);
    return { error: String(error.message) };
  }
});
const runs = (input.runs || []).map(({ session, address: hash, messages, pairs, exercise }) => {
  let state = initial(searches[session], hash, pairs ?? null, { exercise: exercise ?? null });
  const out = [snapshot(state, messages.length === 0)];
  messages.forEach((message, i) => {
    state = update(state, message);
    out.push(snapshot(state, i === messages.length - 1));
  });
  return out;
});
// SHA-256 of texts, and the digests of sessions, for the Python side's own.
const hashes = (input.texts || []).map(record.sha256);
const digests = searches.map((made) => (made === null ? null : record.sessionDigest(made)));
process.stdout.write(JSON.stringify({ sessions, runs, hashes, digests }));
