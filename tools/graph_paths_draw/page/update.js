"use strict";
// The page's state and the one function that changes it: update(state, message) returns the
// new state for every message, and no other code changes the state (view.js only paints it
// and turns events into messages). No DOM here.
//
// The state: search (model.js's), the step (a position of the mode: a step, or one neighbour
// at a time a sub-step), detail (one neighbour at a time), pathTo (the vertex whose path is
// shown, or null), playing, speed (seconds a step), zoom; and for practice: practice, phase
// (practice.js), revealed (the last position shown so far), chosen (the vertices picked as
// discovered, in increasing order), asked (the positions asked in this practice) and missed
// (those not right at the first try), both in increasing order, and feedback ({ verdict,
// text } or null). focus is the vertex that holds the drawing's one tab stop (the root at
// first), found what #find-vertex says of the last id typed into it ("" for nothing).
//
// The messages, as { type, ... }:
//   first, back, forward, last         the buttons;  go { to }: the slider, a position
//   play                               play or pause (nothing in practice: Play is disabled)
//   tick                               the timer of play: one step on
//   key { key }                        a key pressed anywhere on the page (keys.js: ArrowLeft,
//                                      ArrowRight, Home, End, " ", Escape, and Enter: Check,
//                                      while asking which vertices are found)
//   vertex { v }                       a click or Enter on a vertex; v null: the background
//   speed { speed }   zoom { zoom }    the speed control; the zoom the view worked out
//   address { hash }                   the address changed, or the page opened at it
//   practice, detail                   the two mode buttons
//   check, answer { yes }, reveal      practice: Check, Yes or No, Show me
//   search { search }                  show another search (model.js's), from its step 0
//   focus { v }                        vertex v took the focus (a click, Tab, the keys below)
//   focusBy { by }                     a key on a vertex: the focus to the vertex by ids on
//   find { text }                      #find-vertex: the vertex whose id text is takes the focus
//   what-if-edit { text }, what-if-root { root }, what-if-run, what-if-back
//                                      the what-if's text, root chooser, Search and Back, in
//                                      state.whatIf (whatif-state.js; null on a page without
//                                      one)
//   question { index }                 #questions: the walk back of question index (null: none)
//   log { to }                         #log: a line chosen, the position it names
//   layers                             the layers' switch
//
// state.lesson is the lesson's part (lesson-state.js): while a question is chosen, the steps'
// messages (the buttons, the slider, Play and its timer, and so the keys) move along its walk
// back, the search standing at its end, and Escape leaves it.
const graphPathsUpdate = ((practice, whatIf, Address, Keys, lesson) => {
  const SPEEDS = [0.25, 0.5, 1, 2, 3];

  const end = (state) => state.search.end(state.detail);
  const sorted = (values) => [...new Set(values)].sort((a, b) => a - b);
  const withAsked = (state, p) => ({ ...state, asked: sorted([...state.asked, p]) });

  // Practice switched on (or off) where the page stands: it asks about the next position.
  function setPractice(state, on) {
    const next = { ...state, playing: false, practice: on, revealed: on ? state.step : end(state),
                   chosen: [], asked: [], missed: [], feedback: null,
                   phase: on ? practice.phaseAfter(state.search, state.step, state.detail)
                             : "revealed" };
    return practice.asking(next.phase) ? withAsked(next, state.step + 1) : next;
  }

  // A move to position to. In practice only what is revealed can be shown, and Forward from
  // the last revealed position asks the next one; any move closes the question open and
  // clears the last feedback.
  function go(state, to) {
    let next = { ...state };
    if (next.practice) {
      if (to > next.revealed && next.phase === "revealed" && next.revealed < end(next)) {
        next.phase = practice.phaseAfter(next.search, next.revealed, next.detail);
        next = withAsked(next, next.revealed + 1);
      } else if (to < next.revealed && practice.asking(next.phase)) {
        next.phase = "revealed";
        next.chosen = [];
      }
      to = Math.min(to, next.revealed);
    }
    next.step = Math.max(0, Math.min(end(next), to));
    if (next.step === end(next)) next.playing = false;
    if (next.step !== state.step || next.phase !== state.phase) next.feedback = null;
    return next;
  }

  // A right answer, or Show me: the next position is revealed and shown.
  function reveal(state, feedback) {
    const step = state.step + 1;
    return { ...state, step, revealed: step, chosen: [], feedback,
             phase: step === end(state) ? "finished" : "revealed" };
  }
  const miss = (state) => ({ ...state, missed: sorted([...state.missed, state.step + 1]) });

  function vertex(state, v) {
    if (!state.practice || v === null) return { ...state, pathTo: v };
    if (state.phase === "ask-dequeue") {
      const verdict = practice.judgeDequeue(state.search, state, v);
      if (verdict.verdict === "wrong") return { ...miss(state), feedback: verdict };
      if (state.detail) return reveal(state, verdict);
      return { ...state, phase: "ask-discovered", feedback: verdict };
    }
    if (state.phase === "ask-discovered") {
      const chosen = state.chosen.includes(v) ? state.chosen.filter((c) => c !== v)
                                              : sorted([...state.chosen, v]);
      return { ...state, chosen };
    }
    return { ...state, pathTo: v };
  }

  function check(state) {
    if (!state.practice || state.phase !== "ask-discovered") return state;
    const verdict = practice.judgeDiscovered(state.search, state);
    return verdict.verdict === "right" ? reveal(state, verdict)
                                       : { ...miss(state), feedback: verdict };
  }

  function answer(state, yes) {
    if (!state.practice || state.phase !== "ask-look") return state;
    const verdict = practice.judgeLook(state.search, state, yes);
    return verdict.verdict === "right" ? reveal(state, verdict)
                                       : { ...miss(state), feedback: verdict };
  }

  function showMe(state) {
    if (!state.practice || !practice.asking(state.phase)) return state;
    const next = state.search.viewAt(state.step + 1, state.detail);
    return reveal(miss(state), { verdict: "wrong", text: state.search.fill(
      "shown_step", { caption: state.search.caption(next) }) });
  }

  function play(state) {
    if (state.practice) return state;
    if (state.playing) return { ...state, playing: false };
    return { ...state, playing: true, step: state.step === end(state) ? 0 : state.step };
  }

  // Each neighbour, or the whole step: the page stays where the search is (a step K is the
  // end of its list, K.L).
  function setDetail(state, on) {
    const { k } = state.search.viewAt(state.step, state.detail);
    const step = on ? state.search.positionOf(k, Infinity) : k;
    const next = { ...state, playing: false, detail: on, step };
    return next.practice ? setPractice(next, true) : { ...next, revealed: end(next) };
  }

  // The address (address.js): the step K (K.J one neighbour at a time), the speed, detail and
  // practice. A step out of range is the nearest; a step K.J asks for one neighbour at a time.
  function readAddress(search, fields) {
    const { step: asked, speed } = fields;
    const detail = fields.detail || (asked !== null && asked.j !== undefined);
    let step = 0;
    if (asked !== null) {
      const k = Math.min(search.last, asked.k);
      step = detail ? search.positionOf(k, asked.j === undefined ? Infinity : asked.j) : k;
    }
    return { step, detail, practice: fields.practice,
             speed: SPEEDS.includes(speed) ? speed : null };
  }
  function address(state) {
    const l = state.lesson;
    return Address.print({ ...whatIf.fields(state.whatIf),
                           step: Address.stepOf(state.search.viewAt(state.step, state.detail)),
                           speed: state.speed, detail: state.detail,
                           practice: state.practice, layers: l !== null && l.layers,
                           exercise: l !== null && l.exercise !== null ? l.exercise.seed
                                                                       : null });
  }
  function fromAddress(state, hash) {
    const fields = Address.parse(hash);
    const moved = state.whatIf ? whatIf.fromAddress(state.whatIf, fields) : null;
    if (moved && moved !== state.whatIf) {
      const search = whatIf.searchOf(moved);
      state = search === state.search ? { ...state, whatIf: moved }
        : setPractice({ ...state, whatIf: moved, search, step: 0, pathTo: null, playing: false },
                      state.practice);
    }
    if (state.lesson && fields.layers !== state.lesson.layers) {
      state = { ...state, lesson: { ...state.lesson, layers: fields.layers } };
    }
    const wanted = readAddress(state.search, fields);
    let next = { ...state, speed: wanted.speed ?? state.speed };
    if (wanted.detail !== next.detail || wanted.practice !== next.practice) {
      next = { ...next, detail: wanted.detail, step: wanted.step, playing: false };
      return wanted.practice ? setPractice(next, true) : { ...setPractice(next, false) };
    }
    return go(next, wanted.step);
  }

  // The state of a page opened at the address hash; pairs, when given, the session's pairs as
  // its listings show them added, for the what-if; questions, the session's questions, and
  // exercise, the exercise the session is, if any (lesson-state.js).
  function initial(session, hash = "", pairs = null, { questions = [], exercise = null } = {}) {
    const fields = Address.parse(hash);
    const opened = pairs === null ? null
                                  : whatIf.fromAddress(whatIf.open(session, pairs), fields);
    const search = opened === null ? session : whatIf.searchOf(opened);
    const base = { search, step: 0, detail: false, pathTo: null, playing: false, speed: 1,
                   zoom: 1, practice: false, phase: "revealed", revealed: 0, chosen: [],
                   asked: [], missed: [], feedback: null, whatIf: opened, focus: search.root,
                   found: "", lesson: lesson.open(session, questions, exercise, fields.layers) };
    const wanted = readAddress(search, fields);
    const state = { ...base, detail: wanted.detail, step: wanted.step, speed: wanted.speed ?? 1 };
    return setPractice(state, wanted.practice);
  }

  // The drawing's tab stop, kept on a vertex; an id typed into #find-vertex moves it there.
  const focusOn = (state, v) => (Number.isInteger(v) && v >= 0 && v < state.search.n
    ? { ...state, focus: v } : state);
  function find(state, text) {
    const id = text.trim();
    if (/^\d+$/.test(id) && Number(id) < state.search.n) {
      return { ...state, focus: Number(id),
               found: state.search.fill("find_found", { v: Number(id) }) };
    }
    return { ...state, found: id === "" ? "" : state.search.fill(
      "find_none", { text: id, last: state.search.n - 1 }) };
  }

  // A question's walk back: the steps' messages move along it.
  const walking = (state) => state.lesson !== null && state.lesson.chosen !== null;
  function walk(state, message) {
    const l = state.lesson;
    const at = { first: 0, back: l.at - 1, forward: l.at + 1, last: lesson.walkEnd(l),
                 go: message.to, tick: state.playing ? l.at + 1 : l.at }[message.type];
    if (message.type === "play") {
      if (state.playing) return { ...state, playing: false };
      return { ...state, playing: true,
               lesson: l.at === lesson.walkEnd(l) ? lesson.walkTo(l, 0) : l };
    }
    const next = lesson.walkTo(l, at);
    return { ...state, lesson: next, playing: state.playing && next.at < lesson.walkEnd(next) };
  }
  // A question chosen (or none): the search shown at its end, in practice once it is over.
  function question(state, index) {
    if (state.lesson === null || (state.practice && state.phase !== "finished") ||
        (state.whatIf && state.whatIf.shown)) return state;
    const chosen = lesson.choose(state.lesson, index);
    if (chosen.chosen === null) return { ...state, lesson: chosen, playing: false };
    return { ...go({ ...state, playing: false }, end(state)), lesson: chosen, pathTo: null };
  }
  const WALK_MESSAGES = new Set(["first", "back", "forward", "last", "go", "tick", "play"]);

  function update(state, message) {
    if (message.type.startsWith("what-if-") && !state.whatIf) return state;
    if (walking(state) && WALK_MESSAGES.has(message.type)) return walk(state, message);
    if (walking(state) && message.type === "vertex" && message.v === null) {
      return question(state, null);
    }
    switch (message.type) {
      case "first": return go(state, 0);
      case "back": return go(state, state.step - 1);
      case "forward": return go(state, state.step + 1);
      case "last": return go(state, end(state));
      case "go": return go(state, message.to);
      case "play": return play(state);
      case "tick": return state.playing ? go(state, state.step + 1) : state;
      case "key": {
        const keyed = Keys.message(message.key);
        return keyed ? update(state, keyed) : state;
      }
      case "vertex": return vertex(state, message.v);
      case "speed":
        return SPEEDS.includes(message.speed) ? { ...state, speed: message.speed } : state;
      case "zoom": return { ...state, zoom: message.zoom };
      case "address": return fromAddress(state, message.hash);
      case "practice": return setPractice(state, !state.practice);
      case "detail": return setDetail(state, !state.detail);
      case "check": return check(state);
      case "answer": return answer(state, message.yes);
      case "reveal": return showMe(state);
      case "focus": return focusOn(state, message.v);
      case "focusBy": return focusOn(state, state.focus + message.by);
      case "find": return find(state, message.text);
      case "search":
        return setPractice({ ...state, search: message.search, step: 0, pathTo: null,
                             focus: message.search.root, found: "" }, state.practice);
      case "what-if-edit": return { ...state, whatIf: whatIf.edit(state.whatIf, message.text) };
      case "what-if-root": return { ...state, whatIf: whatIf.choose(state.whatIf, message.root) };
      case "what-if-run": return showWhatIf(state, whatIf.run(state.whatIf));
      case "what-if-back": return showWhatIf(state, whatIf.back(state.whatIf));
      case "question": return question(state, message.index);
      case "log": return go({ ...state, lesson: state.lesson && lesson.choose(state.lesson, null) },
                            message.to);
      case "layers":
        return state.lesson ? { ...state, lesson: { ...state.lesson,
                                                    layers: !state.lesson.layers } } : state;
      default: return state;
    }
  }

  // The what-if's state after Search or Back, and the search it shows, from its step 0 when
  // that is another search.
  function showWhatIf(state, w) {
    const search = whatIf.searchOf(w);
    const next = { ...state, whatIf: w };
    if (search === state.search) return next;
    return setPractice({ ...next, search, step: 0, pathTo: null, playing: false,
                         focus: search.root, found: "" }, state.practice);
  }

  // What the page's controls show, worked out from the state: which buttons are disabled.
  function disabled(state) {
    if (walking(state)) {
      const { at } = state.lesson;
      const last = lesson.walkEnd(state.lesson);
      return { first: at === 0, back: at === 0, forward: at === last, last: at === last,
               play: false };
    }
    const last = end(state);
    return { first: state.step === 0, back: state.step === 0,
             forward: state.step === last || (state.practice && state.step === state.revealed &&
                                              state.phase !== "revealed"),
             last: state.step === (state.practice ? state.revealed : last),
             play: state.practice };
  }

  return { SPEEDS, initial, update, address, disabled, walking };
})(...(typeof module === "object"
  ? [require("./practice.js"), require("./whatif-state.js"), require("./address.js"),
     require("./keys.js"), require("./lesson-state.js")]
  : [graphPathsPractice, graphPathsWhatIf, graphPathsAddress, graphPathsKeys,
     graphPathsLessonState]));
if (typeof module === "object") module.exports = graphPathsUpdate;
