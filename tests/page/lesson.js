"use strict";
// The lesson's views under Node: reads sessions as JSON on standard input and writes, as JSON
// on standard output, what page/lesson.js makes of each, for lesson_core_test.py to compare
// with its own replay and with the program's answers.
//
// usage: node lesson.js PAGE_FOLDER < sessions.json > views.json
//
// Input: [{ search, words, room, questions }]. Output: [{ error } or { watching, detail, walks,
// questions }]: for each mode, at every position, the layers and their places, the log's size
// and its line there; walks, walkBack of every id from -1 to n, with walkEdges at every entry;
// questions, lesson-state.js's lines of each question and its walk as the drawing shows it,
// entry by entry (from one past each end too).
const path = require("path");

const folder = path.resolve(process.argv[2]);
const model = require(path.join(folder, "model.js"));
const lesson = require(path.join(folder, "lesson.js"));
const LessonState = require(path.join(folder, "lesson-state.js"));
const { initial, update, address, disabled } = require(path.join(folder, "update.js"));

// The page's state through the lesson's messages, a snapshot after each: every question chosen
// and walked to its end by Forward, then Back, First, Last, Play and its ticks, Escape; a line
// of the log; the layers' switch and the address; a question asked in practice.
function messages(search, questions) {
  const snap = (state) => ({ chosen: state.lesson.chosen, at: state.lesson.at, step: state.step,
                             playing: state.playing, layers: state.lesson.layers,
                             address: address(state), disabled: disabled(state),
                             practice: state.practice });
  let state = initial(search, "#step=1", null, { questions });
  const out = [snap(state)];
  const send = (message) => { state = update(state, message); out.push(snap(state)); };
  questions.forEach((_, index) => {
    send({ type: "question", index });
    for (let i = 0; i <= search.n; i++) send({ type: "forward" });
    send({ type: "back" });
    send({ type: "first" });
    send({ type: "last" });
    send({ type: "play" });
    for (let i = 0; i <= search.n + 1; i++) send({ type: "tick" });
    send({ type: "key", key: "Escape" });
  });
  send({ type: "question", index: 0 });
  send({ type: "log", to: 1 });
  send({ type: "layers" });
  send({ type: "address", hash: "#step=2&layers=0" });
  send({ type: "address", hash: "#step=2&layers=1" });
  send({ type: "practice" });
  send({ type: "question", index: 0 });
  return out;
}

function mode(search, detail, room) {
  const out = [];
  for (let p = 0; p <= search.end(detail); p++) {
    const view = search.viewAt(p, detail);
    out.push({ layers: lesson.layers(search, view),
               places: lesson.layerPlaces(search, view, room),
               logSize: lesson.logSize(search, p, detail), line: lesson.logLine(search, p, detail) });
  }
  out.push({ logSize: lesson.logSize(search, search.end(detail) + 5, detail) });
  return out;
}

const input = JSON.parse(require("fs").readFileSync(0, "utf8"));
const output = input.map(({ search: facts, words, room, questions }) => {
  try {
    const search = model.makeSearch(facts, words);
    const walks = [];
    for (let v = -1; v <= search.n; v++) {
      const { answer, walk } = lesson.walkBack(search, v);
      walks.push({ answer, walk, edges: walk.map((_, i) => lesson.walkEdges(walk, i)) });
    }
    let state = LessonState.open(search, questions);
    const asked = state.questions.map((question, i) => {
      state = LessonState.choose(state, i);
      const shown = [];
      for (let at = -1; at <= LessonState.walkEnd(state) + 1; at++) {
        const view = LessonState.walkView(LessonState.walkTo(state, at));
        shown.push({ ...view, path: [...view.path] });
      }
      return { lines: question.lines, shown };
    });
    return { watching: mode(search, false, room), detail: mode(search, true, room), walks,
             questions: asked, runs: questions.length ? messages(search, questions) : [] };
  } catch (error) {
    return { error: String(error.stack || error) };
  }
});
process.stdout.write(JSON.stringify(output));
